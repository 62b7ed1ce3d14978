// The change-password dialog of the log-in: the new password with its confirmation.
#pragma once

#include <QLineEdit>

#include <string>

#include "controls/pulControls.h"
#include "controls/pulForms.h"

class QCheckBox;

class TgarChangePasswordDialog : public TpulForm {
  Q_OBJECT
public:
  explicit TgarChangePasswordDialog(QWidget* Owner = nullptr);
  QLineEdit* eUserName;
  QLineEdit* ePassword;
  QLineEdit* eConfirmation;
  QCheckBox* cbAutoLogin;
  TpulButton* bOK;
  TpulButton* bCancel;
  // Passwords are case-sensitive: a confirmation that differs in any way keeps the dialog open.
  void bOKClick();
};

// User names the user (shown read-only); on OK NewPassword and SavePassword take the entries.
bool ExecuteChangePasswordDialog(const std::string& UserText, std::string& NewPassword, bool& SavePassword,
                                 bool MaySavePassword);
