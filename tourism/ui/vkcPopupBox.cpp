/*
 * Builds the OK/Cancel bar shared by popup panels and ties a panel to its editor. The editor makes
 * its box on the first request and hooks its own Accept check into it. An OK click runs that check
 * and closes the editor as accepted; a check that returns false leaves the popup open.
 */
#include "tourism/ui/vkcPopupBox.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

TvkcApplicationPopupBox::TvkcApplicationPopupBox(QWidget* Parent) : QFrame(Parent) {
  bOK = new QPushButton(QStringLiteral("ОК"), this);
  bOK->setObjectName("bOK");
  bOK->setDefault(true);
  bCancel = new QPushButton(QStringLiteral("Отмена"), this);
  bCancel->setObjectName("bCancel");
  bCancel->setFocusPolicy(Qt::TabFocus);
  lMessage = new QLabel(this);
  lMessage->setObjectName("Message");
  lMessage->setStyleSheet("color: #A00000");
  lMessage->hide();
}

TvkcApplicationSizeablePopupBox::TvkcApplicationSizeablePopupBox(QWidget* Parent) : TvkcApplicationPopupBox(Parent) {
  connect(bOK, &QPushButton::clicked, this, [this] {
    lMessage->hide();
    // An unset OnAccept counts as agreement. The old refusal is hidden first, so a message seen
    // afterwards belongs to this click.
    if (Edit && (!OnAccept || OnAccept())) Edit->CloseUp(true);
  });
  connect(bCancel, &QPushButton::clicked, this, [this] {
    if (Edit) Edit->CloseUp(false);
  });
}

void TvkcApplicationSizeablePopupBox::AddButtonBar(QGridLayout* Layout, int Row, int Columns) {
  Layout->addWidget(lMessage, Row, 0, 1, Columns);
  auto* Buttons = new QHBoxLayout;
  Buttons->addStretch(1);
  Buttons->addWidget(bOK);
  Buttons->addWidget(bCancel);
  Buttons->addStretch(1);
  Layout->addLayout(Buttons, Row + 1, 0, 1, Columns);
}

void TvkcApplicationPopupBox::Refuse(QWidget* Editor, const std::string& Text) {
  lMessage->setText(QString::fromStdString(Text));
  lMessage->show();
  if (Editor && Editor->isEnabled() && isVisible()) Editor->setFocus();
}

// isHidden looks at the label's own state, so a refusal can be read even while the panel is off
// screen.
std::string TvkcApplicationPopupBox::Message() const { return lMessage->isHidden() ? std::string() : lMessage->text().toStdString(); }

TvkcBoxEdit::TvkcBoxEdit(TgarCustomDropDownEditProperties* Properties, QWidget* Parent)
    : TgarCustomDropDownEdit(Properties, Parent) {}

TvkcApplicationSizeablePopupBox* TvkcBoxEdit::PopupBox() {
  // A QPointer turns null when its box is destroyed, and the next call then builds and hooks up a
  // new one.
  if (!FBox) {
    FBox = CreateBox();
    FBox->hide();
    FBox->OnAccept = [this] { return FBox->Accept(this); };
  }
  return FBox;
}
