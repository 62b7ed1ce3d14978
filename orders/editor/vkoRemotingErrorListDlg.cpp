/*
 * Shows a modal list of the errors a remote system returned when an order's cancellation or change
 * was sent to it. The constructor builds the fixed texts and an empty three-column tree, SetErrors
 * fills the tree with one group per action, and ShowRemotingErrorsDialog runs the two in that
 * order before showing the window. Error texts are normalised and their registered identifiers
 * replaced before they reach a row.
 */
#include "orders/editor/vkoRemotingErrorListDlg.h"

#include <QApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QTreeWidget>

#include <map>
#include <string>

#include "connection/rotInterchangeErrors.h"
#include "controls/pulControls.h"
#include "controls/pulForms.h"
#include "orders/model/vkoRemotingLists.h"
#include "runtime/pulCodePage.h"

namespace {

QString Q(const std::string& Text) { return QString::fromStdString(Text); }

}  // namespace

TvkoRemotingErrorListDialog::TvkoRemotingErrorListDialog(QWidget* Owner) : TvkcApplicationSizeableDialog(Owner) {
  setObjectName("vkoRemotingErrorListDialog");
  setWindowTitle("Ошибка взаимодействия с удаленной системой");
  auto* L = new QGridLayout(ClientArea());
  lIcon = new QLabel(ClientArea());
  lIcon->setObjectName("lIcon");
  lIcon->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
  lWarning = new QLabel("Внимание! При отправке аннуляции/изменения заказа в удаленную систему произошла ошибка. ",
                        ClientArea());
  lWarning->setObjectName("lWarning");
  lWarning->setWordWrap(true);
  lAdvice = new QLabel("Необходимо сверить заказ с поставщиком для устранения возможных расхождений.", ClientArea());
  lAdvice->setObjectName("lAdvice");
  lAdvice->setWordWrap(true);
  gvData = new QTreeWidget(ClientArea());
  gvData->setObjectName("gvData");
  gvData->setColumnCount(3);
  gvData->setHeaderLabels({"№ заказа", "№ заказа в уд. системе.", "Ошибка в уд. системе"});
  gvData->setColumnWidth(0, 120);
  gvData->setColumnWidth(1, 170);
  gvData->header()->setStretchLastSection(true);
  gvData->setWordWrap(true);
  gvData->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The icon spans both text rows, and the tree below takes all the spare height.
  L->addWidget(lIcon, 0, 0, 2, 1, Qt::AlignTop);
  L->addWidget(lWarning, 0, 1);
  L->addWidget(lAdvice, 1, 1);
  L->addWidget(gvData, 2, 0, 1, 2);
  L->setColumnStretch(1, 1);
  L->setRowStretch(2, 1);
  // Only OK: the errors are told, nothing is decided here.
  bCancel->setVisible(false);
  // The remote systems' texts are long: the error column gets the most of the width.
  resize(900, 360);
}

// Can be called again: the tree is cleared and the group map is local, so no pointer to a deleted
// item survives.
void TvkoRemotingErrorListDialog::SetErrors(const TvkoRemotingErrorItemList& List) {
  gvData->clear();
  std::map<std::string, QTreeWidgetItem*> Groups;
  for (int32_t I = 0; I < List.Count(); ++I) {
    const TvkoRemotingErrorItem E = List.GetItem(I);
    // Any other Kind shares one group whose heading names no action.
    const std::string Action = E.Kind == 0 ? "Аннуляция" : E.Kind == 1 ? "Изменение" : "";
    // A reference into the map: a new key starts as nullptr, and the assignment below stores the
    // group for later rows. Kinds 0, 1, 0 give two groups, the first holding the first and third
    // errors.
    QTreeWidgetItem*& Group = Groups[Action];
    if (!Group) {
      Group = new QTreeWidgetItem(gvData, {Q("Действие: " + Action)});
      // Spanning and expanding work through the tree, so the item has to be created inside it
      // first.
      Group->setFirstColumnSpanned(true);
      Group->setExpanded(true);
    }
    // The server passes a remote system's error on as the error identifier it is registered under.
    std::string Error = NormalizeRemoteMessageText(E.ErrorDescription);
    ReplaceInterchangeErrorIds(Error);
    auto* Row = new QTreeWidgetItem(Group, {Q(E.OrderNumber), Q(WideToUtf8(E.RemoteNumber)), Q(Error)});
    // Keeps the error's position in the list, counted from 1, since grouping changes the order of
    // rows.
    Row->setData(0, Qt::UserRole, I + 1);
    Row->setToolTip(2, Q(Error));
  }
  gvData->expandAll();
}

// True only when the dialog was closed with OK; closing it otherwise gives false.
bool ShowRemotingErrorsDialog(const TvkoRemotingErrorItemList& List) {
  TvkoRemotingErrorListDialog Dialog;
  Dialog.SetErrors(List);
  return Dialog.ShowModal() == mrOk;
}
