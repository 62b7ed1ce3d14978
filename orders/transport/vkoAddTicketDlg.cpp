/*
 * Asks for a ticket number and an optional ticket file, and hands both back only on acceptance.
 * ExecuteAddTicketDialog fills the editors, runs the dialog and reads them again; OK and Cancel
 * both end in done, which can refuse to close.
 */
#include "orders/transport/vkoAddTicketDlg.h"
#include "controls/pulSystemDialogs.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "controls/pulDialogs.h"

TvkoAddTicketDialog::TvkoAddTicketDialog(QWidget* Parent) : QDialog(Parent) {
  setObjectName("TvkoAddTicketDialog");
  setWindowTitle("Добавление билета");
  auto* Grid = new QGridLayout(this);
  auto* lNumber = new QLabel("№ билета:", this);
  eTicketNumber = new QLineEdit(this);
  eTicketNumber->setObjectName("eTicketNumber");
  eTicketNumber->setAlignment(Qt::AlignLeft);
  lNumber->setBuddy(eTicketNumber);
  auto* lFile = new QLabel("Файл билета:", this);
  eTicketFile = new QLineEdit(this);
  eTicketFile->setObjectName("eTicketFile");
  bTicketFile = new QToolButton(this);
  bTicketFile->setObjectName("bTicketFile");
  bTicketFile->setText("…");
  lFile->setBuddy(eTicketFile);
  auto* File = new QHBoxLayout;
  File->addWidget(eTicketFile, 1);
  File->addWidget(bTicketFile);
  Grid->addWidget(lNumber, 0, 0);
  Grid->addWidget(eTicketNumber, 0, 1);
  Grid->addWidget(lFile, 1, 0);
  Grid->addLayout(File, 1, 1);
  auto* Buttons = new QHBoxLayout;
  Buttons->addStretch(1);
  bOK = new QPushButton("OK", this);
  bOK->setObjectName("bOK");
  bOK->setDefault(true);
  bCancel = new QPushButton("Отмена", this);
  bCancel->setObjectName("bCancel");
  Buttons->addWidget(bOK);
  Buttons->addWidget(bCancel);
  Grid->addLayout(Buttons, 2, 0, 1, 2);
  Grid->setColumnStretch(1, 1);
  resize(420, 127);
  connect(bOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(eTicketNumber, &QLineEdit::editingFinished, this, [this] { eTicketNumber->setText(eTicketNumber->text().trimmed()); });
  connect(bTicketFile, &QToolButton::clicked, this, [this] {
    const QString Name = QFileDialog::getOpenFileName(this, QString(), SystemDialogPath(eTicketFile->text()));
    // A cancelled picker returns an empty string, so the path already entered stays.
    if (!Name.isEmpty()) eTicketFile->setText(Name);
  });
}

// QDialog's accept and reject both call this, so returning before the base call keeps the dialog
// open. With file "a.pdf" and number "  ", the number trims to "" and closing is refused; with
// both empty it closes.
void TvkoAddTicketDialog::done(int Result) {
  eTicketNumber->setText(eTicketNumber->text().trimmed());
  if (!eTicketFile->text().trimmed().isEmpty() && eTicketNumber->text().isEmpty()) {
    ShowError("Не заполнено поле \"№ билета\"");
    eTicketNumber->setFocus();
    return;
  }
  QDialog::done(Result);
}

std::function<void(TvkoAddTicketDialog&)>& AddTicketDialogHook() {
  // One instance for the whole program, returned by reference so that callers can assign it; it
  // stays set until cleared.
  static std::function<void(TvkoAddTicketDialog&)> Hook;
  return Hook;
}

bool ExecuteAddTicketDialog(std::string& TicketNumber, std::string& TicketFile, const std::string& DefaultNumber, QWidget* Parent) {
  TvkoAddTicketDialog Dialog(Parent);
  // An empty number with default "12" shows "12"; an existing "7" stays "7".
  Dialog.eTicketNumber->setText(QString::fromStdString(TicketNumber.empty() ? DefaultNumber : TicketNumber));
  Dialog.eTicketFile->setText(QString::fromStdString(TicketFile));
  int Result = QDialog::Rejected;
  if (AddTicketDialogHook()) {
    Dialog.setModal(true);
    Dialog.show();
    // show does not block, so the hook has to close the dialog before returning; otherwise the
    // result is still Rejected.
    AddTicketDialogHook()(Dialog);
    Result = Dialog.result();
  } else {
    Result = Dialog.exec();
  }
  // Leaves the caller's strings untouched on rejection.
  if (Result != QDialog::Accepted) return false;
  TicketNumber = Dialog.eTicketNumber->text().toStdString();
  TicketFile = Dialog.eTicketFile->text().toStdString();
  return true;
}
