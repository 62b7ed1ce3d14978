// The restore-password dialog: the user and the contact a temporary password is sent to.
#pragma once

#include <QLineEdit>

#include <string>

#include "controls/pulControls.h"
#include "controls/pulForms.h"

class TgarRestorePasswordDialog : public TpulForm {
  Q_OBJECT
public:
  explicit TgarRestorePasswordDialog(QWidget* Owner = nullptr);
  TpulLabel* lCaption;
  QLineEdit* eName;
  QLineEdit* eEmailPhone;
  TpulButton* bOK;
  TpulButton* bCancel;
  void eChange();
};

bool ExecuteRestorePasswordDialog(std::string& UserAlias, std::string& Contact);
