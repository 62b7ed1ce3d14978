/*
 * Lays out a modal edit form as frame area, separator and three buttons, and decides what Apply
 * and Escape do. OK and Cancel carry modal results; Apply has none and calls the current frame, so
 * the dialog stays open. Escape works as Cancel when there is no frame or the frame is inactive or
 * browsing.
 */
#include "framework/ui/garAppEditDlg.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "controls/pulApplication.h"

TgarApplicationEditDialog::TgarApplicationEditDialog(QWidget* Owner) : TgarEditForm(Owner) {
  setObjectName("TgarApplicationEditDialog");
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  auto* Layout = new QVBoxLayout(this);
  FFrameArea = new QWidget(this);
  FFrameArea->setObjectName("FrameArea");
  Layout->addWidget(FFrameArea, 1);
  bButtons = new TpulBevel(this);
  bButtons->setObjectName("bButtons");
  bButtons->SetShape(bsTopLine);
  bButtons->setFixedHeight(2);
  Layout->addWidget(bButtons);
  auto* Row = new QHBoxLayout;
  Row->addStretch(1);
  bOK = new TpulButton(this);
  bOK->setObjectName("bOK");
  bOK->setText("ОК");
  bOK->SetModalResult(mrOk);
  bOK->setDefault(true);
  bCancel = new TpulButton(this);
  bCancel->setObjectName("bCancel");
  bCancel->setText("Отмена");
  bCancel->SetModalResult(mrCancel);
  bApply = new TpulButton(this);
  bApply->setObjectName("bApply");
  bApply->setText("Применить");
  // The caption's width plus 24 pixels: a text 70 pixels wide gives a minimum of 94.
  bApply->setMinimumWidth(bApply->fontMetrics().horizontalAdvance(bApply->text()) + 24);
  connect(bApply, &QPushButton::clicked, this, &TgarApplicationEditDialog::bApplyClick);
  for (TpulButton* B : {bOK, bCancel, bApply}) Row->addWidget(B);
  Layout->addLayout(Row);
  SetCancelButton(bCancel);
}

// Runs as a Qt slot, and exceptions must not travel through Qt's signal delivery, so a failed
// Apply is reported here.
void TgarApplicationEditDialog::bApplyClick() {
  try {
    if (EditFrame()) EditFrame()->Apply();
  } catch (...) {
    ApplicationHandleCurrentException();
  }
}

void TgarApplicationEditDialog::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
    using S = TgarDataFrameState;
    if (!EditFrame() || EditFrame()->State() == S::dsInactive || EditFrame()->State() == S::dsBrowse) {
      bCancel->click();
      e->accept();
    } else {
      e->ignore();  // an editor inside cancels its input; the dialog stays
    }
    // Plain Escape does not reach the base handler, whichever branch ran.
    return;
  }
  TgarEditForm::keyPressEvent(e);
}
