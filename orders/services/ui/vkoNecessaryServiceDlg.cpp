/*
 * Shows proposed orders and their tourists as a two-level check tree and turns the marks into
 * accept flags. Setup copies the orders and builds one top-level row per order with one child per
 * tourist in the same sequence, so an index into the copied list also addresses the tree row.
 * Clicks, the space key and the index-based calls end in one routine that keeps an order and its
 * tourists agreeing. Choices reads the marks back by index, so the tree must not be sorted or
 * refilled between Setup and Choices.
 */
#include "orders/services/ui/vkoNecessaryServiceDlg.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "tourism/ui/vkcGridStyles.h"

namespace {

QColor Argb(uint32_t C) { return QColor::fromRgba(C); }

}  // namespace

TvkoOrderBookServiceOrderNecessaryServiceDialog::TvkoOrderBookServiceOrderNecessaryServiceDialog(QWidget* Parent)
    : QDialog(Parent) {
  setObjectName("vkoOrderBookNecessaryServiceDialog");
  setWindowTitle("Добавление обязательных услуг");
  resize(640, 390);
  // The minimum height of 428 exceeds the 390 requested just above, so the dialog opens at 640 by
  // 428.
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
  // The order level's caption heads its text column; a tourist row names its tourist there.
  gOrders->setHeaderLabels({"", "Заказ ДУ"});
  gOrders->headerItem()->setToolTip(colText, "Заказ / Турист");
  gOrders->header()->setStretchLastSection(true);
  gOrders->header()->setSectionResizeMode(colSelected, QHeaderView::ResizeToContents);
  gOrders->setRootIsDecorated(true);
  L->addWidget(gOrders, 1);
  // The buttons are placed by hand: without the right OK alone stands in the middle.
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
  // A click on a row inverts its mark (the marks are the dialog's: the check boxes do not toggle
  // by themselves).
  connect(gOrders, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* Item, int) {
    if (FCanDelete && Item) UpdateServiceRow(Item, Item->checkState(colSelected) != Qt::Checked);
  });
  // FCanDelete is still false here, so OK stands alone in the middle until Setup learns the right
  // and places the buttons again.
  PlaceButtons();
}

void TvkoOrderBookServiceOrderNecessaryServiceDialog::Setup(
    const std::vector<TvkoSvcPreliminaryOrder>& Orders, const std::function<std::string(const TvkoSvcPreliminaryOrder&)>& OrderText,
    const std::function<std::string(int32_t)>& TouristName, bool CanDelete,
    const std::function<std::string(const TvkoSvcPreliminaryOrder&)>& OrderHint) {
  // Choices walks this copy later, so the caller's list need not live on once Setup returns.
  FOrders = Orders;
  FCanDelete = CanDelete;
  // Without the right the user can only confirm.
  bCancel->setVisible(CanDelete);
  PlaceButtons();
  gOrders->clear();
  const TgarContentStyle& NotDeleted = VkcStyles().srNotDeleted;
  auto Look = [&](QTreeWidgetItem* Item) {
    // Qt::ItemIsUserCheckable is left out on purpose of the click handler: with it Qt would flip
    // the box on the same click that itemClicked handles, and the mark would be inverted twice.
    Item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    Item->setCheckState(colSelected, Qt::Checked);
    if (CanDelete) return;
    for (int C = 0; C < 2; ++C) {
      // A colour of 0 means the style sets none, and the tree's own colour stays.
      if (NotDeleted.Color) Item->setBackground(C, Argb(NotDeleted.Color));
      if (NotDeleted.TextColor) Item->setForeground(C, Argb(NotDeleted.TextColor));
      QFont F = Item->font(C);
      F.setBold(NotDeleted.Bold), F.setItalic(NotDeleted.Italic);
      Item->setFont(C, F);
    }
  };
  for (const auto& O : FOrders) {
    auto* Item = new QTreeWidgetItem(gOrders);
    Item->setText(colText, QString::fromStdString(OrderText(O)));
    if (OrderHint) Item->setToolTip(colText, QString::fromStdString(OrderHint(O)));
    Look(Item);
    for (const auto& T : O.Tourists) {
      auto* Child = new QTreeWidgetItem(Item);
      Child->setText(colText, QString::fromStdString(TouristName(T.second)));
      Child->setToolTip(colText, "Турист");
      Look(Child);
    }
  }
  gOrders->expandAll();
}

// An order row passes its state down to the tourists. A tourist row works upwards: marking one
// marks the order, unmarking one clears the order once no other tourist is marked. With two marked
// tourists, unmarking the first leaves Others at 1 and the order stays; unmarking the second gives
// 0 and the order goes too.
void TvkoOrderBookServiceOrderNecessaryServiceDialog::UpdateServiceRow(QTreeWidgetItem* Item, bool Checked) {
  const Qt::CheckState State = Checked ? Qt::Checked : Qt::Unchecked;
  if (!Item->parent()) {
    for (int I = 0; I < Item->childCount(); ++I) Item->child(I)->setCheckState(colSelected, State);
  } else {
    QTreeWidgetItem* Order = Item->parent();
    int Others = 0;
    for (int I = 0; I < Order->childCount(); ++I)
      if (Order->child(I) != Item && Order->child(I)->checkState(colSelected) == Qt::Checked) ++Others;
    if (Checked) Order->setCheckState(colSelected, Qt::Checked);
    else if (Others == 0) Order->setCheckState(colSelected, Qt::Unchecked);
  }
  Item->setCheckState(colSelected, State);
}

void TvkoOrderBookServiceOrderNecessaryServiceDialog::SetChecked(int OrderIndex, int TouristIndex, bool Checked) {
  if (!FCanDelete) return;
  QTreeWidgetItem* Order = gOrders->topLevelItem(OrderIndex);
  // A negative TouristIndex means the order's own row. Qt returns null for an index out of range,
  // so a wrong index changes nothing.
  QTreeWidgetItem* Item = !Order ? nullptr : TouristIndex < 0 ? Order : Order->child(TouristIndex);
  if (Item) UpdateServiceRow(Item, Checked);
}

void TvkoOrderBookServiceOrderNecessaryServiceDialog::ToggleRow(int OrderIndex, int TouristIndex) {
  QTreeWidgetItem* Order = gOrders->topLevelItem(OrderIndex);
  QTreeWidgetItem* Item = !Order ? nullptr : TouristIndex < 0 ? Order : Order->child(TouristIndex);
  if (FCanDelete && Item) UpdateServiceRow(Item, Item->checkState(colSelected) != Qt::Checked);
}

void TvkoOrderBookServiceOrderNecessaryServiceDialog::keyPressEvent(QKeyEvent* Event) {
  // Space inverts the focused row's mark.
  if (Event->key() == Qt::Key_Space && gOrders->currentItem()) {
    // The key is consumed even without the right, so it does not reach QDialog.
    if (FCanDelete) UpdateServiceRow(gOrders->currentItem(), gOrders->currentItem()->checkState(colSelected) != Qt::Checked);
    return;
  }
  QDialog::keyPressEvent(Event);
}

void TvkoOrderBookServiceOrderNecessaryServiceDialog::resizeEvent(QResizeEvent* Event) {
  QDialog::resizeEvent(Event);
  PlaceButtons();
}

void TvkoOrderBookServiceOrderNecessaryServiceDialog::PlaceButtons() {
  QWidget* Panel = bOK->parentWidget();
  // With a panel 640 wide and buttons 80 wide, Cancel starts at 640 - 80 - 4 = 556 and OK at 640 -
  // 160 - 12 = 468, which leaves 8 pixels between them. OK alone starts at 320 - 40 = 280.
  const int W = Panel->width(), Bw = bOK->sizeHint().width(), H = bOK->sizeHint().height();
  if (FCanDelete) {
    bCancel->setGeometry(W - Bw - 4, 4, Bw, H);
    bOK->setGeometry(W - 2 * Bw - 12, 4, Bw, H);
  } else {
    // OK alone, centred: half the width less the button's.
    bOK->setGeometry(W / 2 - Bw / 2, 4, Bw, H);
  }
}

// Gives one entry per tourist, so an order without tourists yields none. Order is the index into
// the list handed to Setup, not an order's Id. A tourist is accepted when both the order's row and
// the tourist's own row are marked; a row that is not found counts as refused.
std::vector<TvkoOrderBookServiceOrderNecessaryServiceDialog::TChoice> TvkoOrderBookServiceOrderNecessaryServiceDialog::Choices()
    const {
  std::vector<TChoice> R;
  for (size_t I = 0; I < FOrders.size(); ++I) {
    QTreeWidgetItem* Order = gOrders->topLevelItem(static_cast<int>(I));
    for (size_t K = 0; K < FOrders[I].Tourists.size(); ++K) {
      QTreeWidgetItem* T = Order ? Order->child(static_cast<int>(K)) : nullptr;
      const bool Accept = Order && Order->checkState(colSelected) == Qt::Checked && T && T->checkState(colSelected) == Qt::Checked;
      R.push_back({I, FOrders[I].Tourists[K].second, Accept});
    }
  }
  return R;
}
