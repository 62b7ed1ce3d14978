#include "connection/ui/garRestorePasswordDlg.h"
#include "controls/pulUIText.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "connection/ui/garDialogButtons.h"
#include "controls/pulDialogs.h"
#include "controls/pulGraphics.h"

TgarRestorePasswordDialog::TgarRestorePasswordDialog(QWidget* Owner) : TpulForm(Owner) {
  setObjectName("TgarRestorePasswordDialog");
  setWindowTitle("Восстановление пароля");
  auto* main = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  auto* icon = new QLabel(this);
  icon->setObjectName("iWarning");
  icon->setPixmap(LoadSystemIconSized(TpulSystemIcon::Exclamation, 32));
  top->addWidget(icon, 0, Qt::AlignTop);
  lCaption = new TpulLabel(this);
  lCaption->setObjectName("lCaption");
  lCaption->setWordWrap(true);
  lCaption->setText("Введите код пользователя, а также номер телефона или адрес электронной почты указанные при регистрации.");
  top->addWidget(lCaption, 1);
  main->addLayout(top);
  auto* form = new QFormLayout;
  eName = new QLineEdit(this);
  eName->setObjectName("eName");
  eName->setMaxLength(80);
  form->addRow("&Пользователь:", eName);
  eEmailPhone = new QLineEdit(this);
  eEmailPhone->setObjectName("eEmailPhone");
  form->addRow("&Телефон или электронная почта:", eEmailPhone);
  main->addLayout(form);
  auto* note = new TpulLabel(this);
  note->setObjectName("lNote");
  note->setWordWrap(true);
  note->setText("При успешном восстановлении пароля на указанный при регистрации телефон или адрес электронной почты "
                "будет выслан временный пароль, который будет необходимо изменить при первом входе в систему.");
  main->addWidget(note);
  AddOKCancelButtons(this, main, bOK, bCancel, "Восстановить пароль");
  bOK->SetModalResult(mrOk);
  bOK->setEnabled(false);
  // The wrapped texts would let the dialog shrink below its buttons.
  bOK->setMinimumWidth(bOK->fontMetrics().horizontalAdvance(bOK->text()) + 24);
  setMinimumWidth(480);
  connect(eName, &QLineEdit::textChanged, this, &TgarRestorePasswordDialog::eChange);
  connect(eEmailPhone, &QLineEdit::textChanged, this, &TgarRestorePasswordDialog::eChange);
}

void TgarRestorePasswordDialog::eChange() { bOK->setEnabled(!eName->text().isEmpty() && !eEmailPhone->text().isEmpty()); }

bool ExecuteRestorePasswordDialog(std::string& UserAlias, std::string& Contact) {
  auto* d = TpulForm::Create<TgarRestorePasswordDialog>();
  struct TFree {
    TpulForm* F;
    ~TFree() { F->Free(); }
  } free{d};
  d->eName->setText(UIText(UserAlias));
  if (!UserAlias.empty()) d->eEmailPhone->setFocus();
  if (d->ShowModal() != mrOk) return false;
  UserAlias = d->eName->text().toStdString();
  Contact = d->eEmailPhone->text().toStdString();
  return true;
}
