// The user search frame as the user controls need it: a find page over the provider
// "AS_User_View" (name and alias patterns, "_" one character, "%" any sequence) and the page of
// one user. What is chosen there is the frame's user info. The users' administration brings the
// full card under the same class name; this frame is registered only while no other one is.
#pragma once

#include <QPointer>

#include <memory>

#include "framework/ui/garEdFrame.h"
#include "framework/select/garUserBx.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class TgarClientDataFrame;
class TgarGridDBTableView;

class TgarUserEditExFrame : public TgarEditFrame, public IgarUserInfoProvider, public IgarUserSelectFrame {
  Q_OBJECT
public:
  explicit TgarUserEditExFrame(QWidget* Owner = nullptr);
  ~TgarUserEditExFrame() override;

  QStackedWidget* pcPages;
  QWidget* tsUser;
  QWidget* tsFind;
  QLabel* lUserName;
  QLabel* lUserDescription;
  QLineEdit* eFindName;
  QLineEdit* eFindAlias;
  QPushButton* bFind;
  TgarGridDBTableView* gvFind;

  TgarClientDataFrame* FindDataFrame() const { return FFind.get(); }
  TgarClientDataFrame* UserDataFrame() const { return FUser.get(); }
  int StartPage() const { return FStartPage; }
  // "Найти": the find list loaded for the patterns.
  void Find();
  // The focused user of the find list becomes the frame's user.
  bool ChooseFocused();

  // IgarUserInfoProvider: the user chosen.
  void GetUserInfo(TgarUserInfo& Info) override { Info = FChosen; }
  bool SetUserInfo(const TgarUserInfo& Info) override;
  // IgarUserSelectFrame
  void SetStartPage(int Page) override;
  void SetFindFilter(TgarUserFindFilterEvent Handler) override;
  void InitFindDataFrame(TgarInitFindDataFrameEvent Handler) override;

  std::string GetCaption() override { return "Пользователь"; }
  std::string GetIdentityText() override;
  void SetApplicationDocument(TgarApplicationDocument* Document) override { FDocument = Document; }
  TgarApplicationDocument* GetApplicationDocument() override { return FDocument; }
  bool CanNew() override { return true; }
  std::string GetKeyFieldNames() override { return "guid"; }
  Variant GetIdentityValue() override { return FChosen.UserGUID; }
  bool New() override;
  bool Copy(const Variant&) override { return false; }
  bool Edit(const Variant& KeyValues, bool NoCreate) override;
  bool Open(const Variant& KeyValues, bool ReadOnly, bool NoCreate) override;
  bool Apply() override;
  bool IsModified() override { return FModified; }

  // OK with a user whose account is closed asks "Учетная запись выбранного пользователя
  // неактивна. Продолжить?" first (set by modules that configure the search).
  bool ConfirmClosedAccount() const { return FConfirmClosedAccount; }
  void SetConfirmClosedAccount(bool V) { FConfirmClosedAccount = V; }
  // Whether the chosen user's account is closed.
  bool ChosenAccountClosed() const { return FChosenClosed; }
  // The live search frame whose find data frame this is (nullptr for none).
  static TgarUserEditExFrame* OfFindDataFrame(const TgarCustomDataFrame* DataFrame);

private:
  bool LoadUser(const Variant& Key);
  void ShowUser();
  void ReadRecord(TDataSet* D, TgarUserInfo& Info);
  std::unique_ptr<TgarClientDataFrame> FFind, FUser;
  std::unique_ptr<class TDataSource> FFindSource;
  TgarApplicationDocument* FDocument = nullptr;
  TgarUserInfo FChosen;
  TgarUserFindFilterEvent FFindFilter;
  int FStartPage = 3;
  bool FReadOnly = false, FModified = false, FConfirmClosedAccount = false, FChosenClosed = false;
};

// Registers the frame under "TgarUserEditExFrame" unless a frame of that name is registered
// already; the unregistration removes only what it registered.
void RegisterUserEditExFrame();
void UnregisterUserEditExFrame();
