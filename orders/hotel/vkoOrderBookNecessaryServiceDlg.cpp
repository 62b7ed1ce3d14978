/*
 * Shows a snapshot of necessary services as a two-level check tree and writes the user's refusals
 * back into it. Setup ties each row to its data through Qt::UserRole: an order row holds its
 * record's index, a tourist row the tourist's id. Clicks, the space key and ToggleSelection change
 * checks through UpdateRow, and MarkChosenServices later reads them. The snapshot is held by
 * pointer, so it must outlive that call and keep its record order from Setup until then.
 */
#include "orders/hotel/vkoOrderBookNecessaryServiceDlg.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "orders/model/vkoNecessaryServicesDiff.h"
#include "tourism/ui/vkcGridStyles.h"

TvkoOrderBookNecessaryServiceDialog::TvkoOrderBookNecessaryServiceDialog(QWidget* Parent) : QDialog(Parent) {
  setObjectName("vkoOrderBookNecessaryServiceDialog");
  setWindowTitle("Добавление обязательных услуг");
  resize(500, 390);
  setMinimumSize(516, 428);
  auto* L = new QVBoxLayout(this);
  auto* Top = new QHBoxLayout();
  auto* Icon = new QLabel(this);
  Icon->setObjectName("iIcon");
  Icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
  Top->addWidget(Icon);
  lCaption = new QLabel("Для сохранения необходимо заказать следующие услуги", this);
  lCaption->setObjectName("lCaption");
  Top->addWidget(lCaption, 1);
  L->addLayout(Top);
  gOrders = new QTreeWidget(this);
  gOrders->setObjectName("gOrders");
  gOrders->setColumnCount(2);
  gOrders->setHeaderLabels({"", "Заказ ДУ"});
  gOrders->header()->setStretchLastSection(true);
  gOrders->header()->setSectionResizeMode(colSelected, QHeaderView::ResizeToContents);
  L->addWidget(gOrders, 1);
  auto* Buttons = new QWidget(this);
  Buttons->setObjectName("pnlButtons");
  Buttons->setFixedHeight(36);
  bOK = new QPushButton("ОК", Buttons);
  bOK->setObjectName("bOK");
  bCancel = new QPushButton("Отмена", Buttons);
  bCancel->setObjectName("bCancel");
  L->addWidget(Buttons);
  connect(bOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
  // Only a click on the check column toggles; the order's text does not.
  connect(gOrders, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* Item, int Column) {
    if (FCanDelete && Item && Column == colSelected) UpdateRow(Item, Item->checkState(colSelected) != Qt::Checked);
  });
  // FCanDelete is still false here, so OK starts out centred; Setup places the buttons again once
  // the right is known.
  PlaceButtons();
}

void TvkoOrderBookNecessaryServiceDialog::Setup(TvkoCustomOrderBookNecessaryServicesSnapshot& Snapshot,
                                                const std::function<std::string(int32_t)>& TouristName, bool CanDelete) {
  FSnapshot = &Snapshot;
  FCanDelete = CanDelete;
  bCancel->setVisible(CanDelete);
  PlaceButtons();
  gOrders->clear();
  const TgarContentStyle& NotDeleted = VkcStyles().srNotDeleted;
  auto Look = [&](QTreeWidgetItem* Item) {
    // Without Qt::ItemIsUserCheckable the box is drawn but Qt does not toggle it itself, so a
    // change has to pass the FCanDelete test and keep order and tourists in agreement.
    Item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    Item->setCheckState(colSelected, Qt::Checked);
    if (CanDelete) return;
    for (int C = 0; C < 2; ++C) {
      // A zero colour counts as not set and leaves the row's default look.
      if (NotDeleted.Color) Item->setBackground(C, QColor::fromRgba(NotDeleted.Color));
      if (NotDeleted.TextColor) Item->setForeground(C, QColor::fromRgba(NotDeleted.TextColor));
    }
  };
  for (int32_t I = 0; I < Snapshot.GetCount(); ++I) {
    const auto& Record = Snapshot.GetItem(I);
    auto* Item = new QTreeWidgetItem(gOrders);
    Item->setText(colText, QString::fromStdString(GetOrderText(Record)));
    Item->setData(colText, Qt::UserRole, I);
    Look(Item);
    for (int32_t Tourist : Record.Tourists()) {
      auto* Child = new QTreeWidgetItem(Item);
      // Without a naming function the tourist's id is shown as the text.
      Child->setText(colText, QString::fromStdString(TouristName ? TouristName(Tourist) : std::to_string(Tourist)));
      Child->setData(colText, Qt::UserRole, Tourist);
      Look(Child);
    }
  }
  gOrders->expandAll();
}

// Passes a check down from an order to all its tourists, or up from a tourist to the order. With
// tourists A and B checked, unchecking A finds one other checked and leaves the order checked;
// unchecking B then finds none and unchecks the order. Checking either one checks the order again.
void TvkoOrderBookNecessaryServiceDialog::UpdateRow(QTreeWidgetItem* Item, bool Checked) {
  const Qt::CheckState State = Checked ? Qt::Checked : Qt::Unchecked;
  if (!Item->parent()) {
    for (int I = 0; I < Item->childCount(); ++I) Item->child(I)->setCheckState(colSelected, State);
  } else {
    QTreeWidgetItem* Order = Item->parent();
    // Item is left out of the count because its own state is set only at the end and is still the
    // old one here.
    int Others = 0;
    for (int I = 0; I < Order->childCount(); ++I)
      if (Order->child(I) != Item && Order->child(I)->checkState(colSelected) == Qt::Checked) ++Others;
    if (Checked) Order->setCheckState(colSelected, Qt::Checked);
    else if (Others == 0) Order->setCheckState(colSelected, Qt::Unchecked);
  }
  Item->setCheckState(colSelected, State);
}

void TvkoOrderBookNecessaryServiceDialog::ToggleSelection(int OrderIndex, int TouristIndex, bool Checked) {
  QTreeWidgetItem* Order = gOrders->topLevelItem(OrderIndex);
  // A negative TouristIndex picks the order's row; an index out of range gives null, and the call
  // then does nothing.
  QTreeWidgetItem* Item = !Order ? nullptr : TouristIndex < 0 ? Order : Order->child(TouristIndex);
  if (FCanDelete && Item) UpdateRow(Item, Checked);
}

void TvkoOrderBookNecessaryServiceDialog::MarkChosenServices() {
  if (!FSnapshot) return;
  // From the last row to the first: a removed record does not move the ones before it.
  for (int I = gOrders->topLevelItemCount() - 1; I >= 0; --I) {
    QTreeWidgetItem* Order = gOrders->topLevelItem(I);
    const int32_t Index = Order->data(colText, Qt::UserRole).toInt();
    // With records 0, 1 and 2 and orders 0 and 2 unchecked, 2 is deleted first and then 0, so both
    // stored indexes still fit. The tourists of a deleted record need no handling.
    if (Order->checkState(colSelected) != Qt::Checked) {
      FSnapshot->Delete(Index);
      continue;
    }
    auto& Record = FSnapshot->GetItem(Index);
    // Tourists are removed by id, not by position, so the forward order does no harm here.
    for (int K = 0; K < Order->childCount(); ++K)
      if (Order->child(K)->checkState(colSelected) != Qt::Checked) Record.RemoveTouristId(Order->child(K)->data(colText, Qt::UserRole).toInt());
  }
}

void TvkoOrderBookNecessaryServiceDialog::keyPressEvent(QKeyEvent* Event) {
  // Space is consumed even without the right to refuse, so it does not reach QDialog's own key
  // handling.
  if (Event->key() == Qt::Key_Space && gOrders->currentItem()) {
    if (FCanDelete) UpdateRow(gOrders->currentItem(), gOrders->currentItem()->checkState(colSelected) != Qt::Checked);
    return;
  }
  QDialog::keyPressEvent(Event);
}

void TvkoOrderBookNecessaryServiceDialog::resizeEvent(QResizeEvent* Event) {
  QDialog::resizeEvent(Event);
  PlaceButtons();
}

// The buttons are in no layout, so they must be placed again whenever the width or FCanDelete
// changes. With W = 500 and Bw = 80, Cancel starts at 416 and OK at 328, which leaves 8 pixels
// between them; without the right OK starts at 210.
void TvkoOrderBookNecessaryServiceDialog::PlaceButtons() {
  const int W = bOK->parentWidget()->width(), Bw = bOK->sizeHint().width(), H = bOK->sizeHint().height();
  if (FCanDelete) {
    bCancel->setGeometry(W - Bw - 4, 4, Bw, H);
    bOK->setGeometry(W - 2 * Bw - 12, 4, Bw, H);
  } else {
    bOK->setGeometry(W / 2 - Bw / 2, 4, Bw, H);
  }
}

bool RunNecessaryServiceDialog(TvkoOrderBookNecessaryServiceDialog& Dialog, TvkoCustomOrderBookNecessaryServicesSnapshot& Snapshot,
                               const std::function<std::string(int32_t)>& TouristName, bool CanDelete,
                               const std::function<bool(TvkoOrderBookNecessaryServiceDialog&)>& Exec) {
  Dialog.Setup(Snapshot, TouristName, CanDelete);
  const bool Ok = Exec ? Exec(Dialog) : Dialog.exec() == QDialog::Accepted;
  // Checks reach the snapshot only here, so a cancelled dialog leaves it as it was. Without the
  // right every row is still checked and nothing is removed.
  if (Ok) Dialog.MarkChosenServices();
  return Ok;
}
