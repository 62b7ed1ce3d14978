/*
 * Asks the user for a new password typed twice and for whether to remember it.
 * ExecuteChangePasswordDialog fills the form, runs it modally and copies the entries out, while
 * bOKClick lets the form close with OK only when both entries agree. Sending the password to the
 * server is left to the caller.
 */
#include "connection/ui/garChPwdDlg.h"
#include "controls/pulUIText.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "connection/ui/garDialogButtons.h"
#include "controls/pulDialogs.h"
#include "controls/pulGraphics.h"

TgarChangePasswordDialog::TgarChangePasswordDialog(QWidget* Owner) : TpulForm(Owner) {
  setObjectName("TgarChangePasswordDialog");
  setWindowTitle("Смена пароля");
  auto* main = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  eUserName = new QLineEdit(this);
  eUserName->setObjectName("eUserName");
  eUserName->setReadOnly(true);
  form->addRow("&Пользователь:", eUserName);
  ePassword = new QLineEdit(this);
  ePassword->setObjectName("ePassword");
  ePassword->setMaxLength(255);
  ePassword->setEchoMode(QLineEdit::Password);
  form->addRow("&Новый пароль:", ePassword);
  eConfirmation = new QLineEdit(this);
  eConfirmation->setObjectName("eConfirmation");
  eConfirmation->setMaxLength(255);
  eConfirmation->setEchoMode(QLineEdit::Password);
  form->addRow("По&дтверждение:", eConfirmation);
  main->addLayout(form);
  cbAutoLogin = new QCheckBox("&Запомнить введенный пароль пользователя и выполнять автоматический вход в программу", this);
  cbAutoLogin->setObjectName("cbAutoLogin");
  main->addWidget(cbAutoLogin);
  AddOKCancelButtons(this, main, bOK, bCancel, "ОК");
  // Has to follow AddOKCancelButtons, which supplies the bOK button connected here.
  connect(bOK, &QPushButton::clicked, this, &TgarChangePasswordDialog::bOKClick);
}

// On a mismatch the modal result stays unset, so the dialog remains open with the cursor in the
// confirmation field.
void TgarChangePasswordDialog::bOKClick() {
  if (ePassword->text() != eConfirmation->text()) {
    ShowError("Неверное подтверждение пароля");
    eConfirmation->setFocus();
    return;
  }
  SetModalResult(mrOk);
}

// NewPassword and SavePassword are written only after OK; on cancel the caller's values stay as
// they were.
bool ExecuteChangePasswordDialog(const std::string& UserText, std::string& NewPassword, bool& SavePassword,
                                 bool MaySavePassword) {
  auto* d = TpulForm::Create<TgarChangePasswordDialog>();
  // Frees the form on every return, after the fields have been read.
  struct TFree {
    TpulForm* F;
    ~TFree() { F->Free(); }
  } free{d};
  d->eUserName->setText(UIText(UserText));
  d->cbAutoLogin->setEnabled(MaySavePassword);
  // When saving is not permitted the box is both disabled and cleared, so SavePassword comes back
  // false even if it was passed in as true.
  d->cbAutoLogin->setChecked(MaySavePassword && SavePassword);
  d->ePassword->setFocus();
  if (d->ShowModal() != mrOk) return false;
  NewPassword = d->ePassword->text().toStdString();
  SavePassword = d->cbAutoLogin->isChecked();
  return true;
}
