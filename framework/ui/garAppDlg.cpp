/*
 * Builds a plain dialog with OK and Cancel and keeps its language in step with the window beneath
 * it. The constructor lays out the content area, separator and buttons and stores a language. When
 * the dialog becomes active again, the stored value is compared with that window's, and a
 * difference is passed to the form and its child widgets. The sizeable variant sets its own window
 * buttons and refreshes the button row on creation and resize.
 */
#include "framework/ui/garAppDlg.h"

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "framework/garLanguageManager.h"

TgarApplicationDialog::TgarApplicationDialog(QWidget* Owner) : TgarApplicationForm(Owner) {
  auto* Layout = new QVBoxLayout(this);
  FClientArea = new QWidget(this);
  FClientArea->setObjectName("ClientArea");
  Layout->addWidget(FClientArea, 1);
  bButtons = new TpulBevel(this);
  bButtons->setObjectName("bButtons");
  bButtons->SetShape(bsTopLine);
  bButtons->setFixedHeight(2);
  Layout->addWidget(bButtons);
  FButtonRow = new QHBoxLayout;
  FButtonRow->addStretch(1);
  bOK = new TpulButton(this);
  bOK->setObjectName("bOK");
  bOK->setText("ОК");
  bOK->SetModalResult(mrOk);
  bOK->setDefault(true);
  bCancel = new TpulButton(this);
  bCancel->setObjectName("bCancel");
  bCancel->setText("Отмена");
  bCancel->SetModalResult(mrCancel);
  FButtonRow->addWidget(bOK);
  FButtonRow->addWidget(bCancel);
  FButtonRow->addStretch(1);
  Layout->addLayout(FButtonRow);
  SetCancelButton(bCancel);
  FLanguage = CurrentLanguage();
}

// The dialog has to leave itself out: the base constructor has already listed it with the newest
// activation stamp, so it would otherwise find itself and read back its own FLanguage.
TpulLanguageId TgarApplicationDialog::CurrentLanguage() {
  // The language of the window the dialog was opened over.
  if (TgarApplicationForm* Top = GetTopApplicationForm(true, this)) return Top->GetLanguage();
  return GetCurrentLanguage();
}

void TgarApplicationDialog::changeEvent(QEvent* e) {
  TgarApplicationForm::changeEvent(e);
  if (e->type() != QEvent::ActivationChange || !isActiveWindow()) return;
  const TpulLanguageId Now = CurrentLanguage();
  if (Now == FLanguage) return;
  // Stored before the notifications, so that GetLanguage already returns the new value to code
  // called from LanguageChanged.
  FLanguage = Now;
  LanguageChanged();
  for (QWidget* W : findChildren<QWidget*>())
    if (auto* M = dynamic_cast<IgarMultiLanguageSupport*>(W)) M->LanguageChanged();
}

TgarApplicationSizeableDialog::TgarApplicationSizeableDialog(QWidget* Owner) : TgarApplicationDialog(Owner) {
  Qt::WindowFlags Flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint;
  setWindowFlags(Flags);
}

void TgarApplicationSizeableDialog::DoCreate() {
  // CanMinimize is virtual, so it is asked here and not in the constructor, where a derived
  // override could not be reached.
  if (CanMinimize()) setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint);
  CenterButtons();
  TgarApplicationDialog::DoCreate();
}

void TgarApplicationSizeableDialog::resizeEvent(QResizeEvent* e) {
  TgarApplicationDialog::resizeEvent(e);
  CenterButtons();
}

void TgarApplicationSizeableDialog::CenterButtons() {
  // The layout's stretches on both sides keep the pair centred; the gap between them stays.
  ButtonRow()->invalidate();
}
