/*
 * Lets the user pick a node in a copy of the applications tree and finds the matching node in the
 * original. The constructor clones the nodes and ties the OK button to the current item.
 * ExecuteAddShortcutDialog runs the dialog, then searches the source tree for the data stored
 * under Qt::UserRole, since the chosen clone is deleted with the dialog.
 */
#include "framework/desktop/garAddShortcutDlg.h"

#include <QLabel>
#include <QResizeEvent>
#include <QTreeWidget>

#include <memory>

#include "controls/pulControls.h"

TgarAddShortcutDialog::TgarAddShortcutDialog(QTreeWidget* Source, QWidget* Owner) : TpulResizeableDialog(Owner) {
  setObjectName("garAddShortcutDialog");
  setWindowTitle("Добавить к панели избранного");
  resize(340, 420);
  lApplications = new QLabel("&Список приложений:", this);
  lApplications->setObjectName("lApplications");
  lApplications->setGeometry(8, 8, 320, 16);
  tvApplications = new QTreeWidget(this);
  tvApplications->setObjectName("tvApplications");
  tvApplications->setHeaderHidden(true);
  tvApplications->setIconSize(Source->iconSize());
  lApplications->setBuddy(tvApplications);
  // clone copies the children and their data too; the source tree keeps its own nodes.
  for (int i = 0; i < Source->topLevelItemCount(); ++i) tvApplications->addTopLevelItem(Source->topLevelItem(i)->clone());
  if (tvApplications->topLevelItemCount() > 0) tvApplications->topLevelItem(0)->setExpanded(true);
  bOK = new TpulButton(this);
  bOK->setObjectName("bOK");
  bOK->setText("ОК");
  bOK->setDefault(true);
  bOK->setEnabled(false);
  bCancel = new TpulButton(this);
  bCancel->setObjectName("bCancel");
  bCancel->setText("Отмена");
  SetCancelButton(bCancel);
  connect(bOK, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
  connect(bCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
  connect(tvApplications, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* Now) { bOK->setEnabled(Now != nullptr); });
  // A double click goes through the OK button, so both ways of accepting share one path.
  connect(tvApplications, &QTreeWidget::itemDoubleClicked, this, [this] {
    if (bOK->isEnabled()) bOK->click();
  });
  PlaceButtons();
}

void TgarAddShortcutDialog::PlaceButtons() {
  // The two buttons stay a centred pair.
  const int W = 75, H = 25, Gap = 8;
  // At 340 by 420 Left is (340 - 150 - 8) / 2 = 91 and Top is 387. The tree is then 351 high and
  // ends at y 379, 8 above the buttons, and Cancel ends at 249, leaving 91 on the right as well.
  const int Left = (width() - 2 * W - Gap) / 2, Top = height() - H - 8;
  tvApplications->setGeometry(8, 28, width() - 16, Top - 36);
  bOK->setGeometry(Left, Top, W, H);
  bCancel->setGeometry(Left + W + Gap, Top, W, H);
}

void TgarAddShortcutDialog::resizeEvent(QResizeEvent* e) {
  TpulResizeableDialog::resizeEvent(e);
  PlaceButtons();
}

QTreeWidgetItem* ExecuteAddShortcutDialog(QTreeWidget* Tree) {
  std::unique_ptr<TgarAddShortcutDialog> D(TpulForm::Create<TgarAddShortcutDialog>(Tree));
  if (D->ShowModal() != mrOk || !D->tvApplications->currentItem()) return nullptr;
  // The dialog's node and the desktop's node hold the same item.
  const QVariant Wanted = D->tvApplications->currentItem()->data(0, Qt::UserRole);
  std::vector<QTreeWidgetItem*> Stack;
  for (int i = 0; i < Tree->topLevelItemCount(); ++i) Stack.push_back(Tree->topLevelItem(i));
  // Visits a node before its children, without recursion. Siblings are taken last to first, so of
  // two siblings with equal data the later one is returned.
  while (!Stack.empty()) {
    QTreeWidgetItem* N = Stack.back();
    Stack.pop_back();
    if (N->data(0, Qt::UserRole) == Wanted) return N;
    for (int i = 0; i < N->childCount(); ++i) Stack.push_back(N->child(i));
  }
  return nullptr;
}
