// The log-in dialog: user, password, connection, and in its extended part the language, the
// profile and the automatic log-in. Lists of languages and profiles are asked from the server when
// they are first opened after a change.
#pragma once

#include <QComboBox>
#include <QLineEdit>

#include <functional>
#include <string>

#include "session/garDsnapSessionData.h"
#include "controls/pulControls.h"
#include "controls/pulForms.h"

class QCheckBox;
class QToolButton;
class QGridLayout;

// A combo box that tells before its list opens (the list is filled then).
class TgarPopupComboBox : public QComboBox {
  Q_OBJECT
public:
  using QComboBox::QComboBox;
  std::function<void()> OnBeforePopup;
  void showPopup() override;
};

// What the log-in dialog shows and hands back.
struct TgarLoginParams {
  std::string UserAlias, Password;
  bool SavePassword = false;
  bool MaySavePassword = true; // in only
  std::string LanguageName;
  int32_t Language = 0;
  std::string ProfileName;
  TGUID Profile{};
};

class TgarLoginDialog : public TpulForm {
  Q_OBJECT
public:
  TgarLoginDialog(TgarDsnapSessionData* Session, QWidget* Owner = nullptr);
  void Fill(const TgarLoginParams& Params);
  void Read(TgarLoginParams& Params) const;
  bool Expanded() const { return FExpanded; }

  TpulLabel* lTitle;
  TpulLabel* lCaption;
  QLineEdit* eName;
  QLineEdit* ePassword;
  TgarPopupComboBox* cbConnection;
  QToolButton* bConnectionSettings;
  TgarPopupComboBox* cbLanguage;
  TgarPopupComboBox* cbProfile;
  QCheckBox* cbAutoLogin;
  TpulButton* bOK;
  TpulButton* bCancel;
  TpulButton* bParams;
  TpulButton* bRestorePassword;

  void bParamsClick();
  void eNameChange();
  void cbLanguagePopup();
  void cbProfilePopup();
  void cbConnectionChange();
  void bConnectionSettingsClick();
  void bRestorePasswordClick();

protected:
  void showEvent(QShowEvent* e) override;

private:
  void FillConnections();
  void ResetLanguages();
  void ResetProfiles();
  // Connects the session's broker when it is not (for the lists of the server).
  void EnsureConnected();
  TgarDsnapSessionData* FSession;
  QWidget* FExtended = nullptr;
  bool FExpanded = true;
  bool FLanguagesStale = true, FProfilesStale = true;
  bool FFilling = false;
};

// Shows the dialog; on OK Params takes what was entered and the result is True.
bool ExecuteLoginDialog(TgarDsnapSessionData* Session, TgarLoginParams& Params);
