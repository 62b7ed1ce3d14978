/*
 * Appends the button row to the caller's layout; Cancel ends the dialog with mrCancel, while OK
 * gets no modal result here, so the dialog has to connect the click of OK itself.
 */
#include "connection/ui/garDialogButtons.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "controls/pulControls.h"
#include "controls/pulForms.h"

void AddOKCancelButtons(TpulForm* Form, QVBoxLayout* Main, TpulButton*& OK, TpulButton*& Cancel, const char* OKCaption) {
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  OK = new TpulButton(Form);
  OK->setObjectName("bOK");
  OK->setText(OKCaption);
  OK->setDefault(true);
  Cancel = new TpulButton(Form);
  Cancel->setObjectName("bCancel");
  Cancel->setText("Отмена");
  Cancel->SetModalResult(mrCancel);
  Form->SetCancelButton(Cancel);
  row->addWidget(OK);
  row->addWidget(Cancel);
  Main->addLayout(row);
}
