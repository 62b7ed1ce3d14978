#include "orders/services/ui/vkoNecessaryServiceDlg.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

TvkoServiceNecessaryDialog::TvkoServiceNecessaryDialog(QWidget* Parent) : QDialog(Parent) {
  setObjectName("vkoOrderBookNecessaryServiceDialog");
  setWindowTitle("Добавление обязательных услуг");
  resize(640, 390);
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
  gOrders->setColumnCount(1);
  gOrders->setHeaderLabels({"Заказ / Турист"});
  gOrders->header()->setStretchLastSection(true);
  L->addWidget(gOrders, 1);
  auto* Buttons = new QHBoxLayout();
  Buttons->addStretch(1);
  bOK = new QPushButton("ОК", this);
  bOK->setObjectName("bOK");
  bCancel = new QPushButton("Отмена", this);
  bCancel->setObjectName("bCancel");
  Buttons->addWidget(bOK);
  Buttons->addWidget(bCancel);
  L->addLayout(Buttons);
  connect(bOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(gOrders, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* Item, int) { ItemChanged(Item); });
}

void TvkoServiceNecessaryDialog::Setup(const std::vector<TvkoSvcPreliminaryOrder>& Orders,
                                       const std::function<std::string(const TvkoSvcPreliminaryOrder&)>& OrderText,
                                       const std::function<std::string(int32_t)>& TouristName, bool CanDelete) {
  FOrders = Orders;
  FCanDelete = CanDelete;
  // Without the right the user can only confirm.
  bCancel->setVisible(CanDelete);
  FUpdating = true;
  gOrders->clear();
  const Qt::ItemFlags Flags = CanDelete ? Qt::ItemIsEnabled | Qt::ItemIsUserCheckable : Qt::ItemIsEnabled;
  for (const auto& O : FOrders) {
    auto* Item = new QTreeWidgetItem(gOrders, {QString::fromStdString(OrderText(O))});
    Item->setFlags(Flags);
    Item->setCheckState(0, Qt::Checked);
    for (const auto& T : O.Tourists) {
      auto* Child = new QTreeWidgetItem(Item, {QString::fromStdString(TouristName(T.second))});
      Child->setFlags(Flags);
      Child->setCheckState(0, Qt::Checked);
    }
  }
  gOrders->expandAll();
  FUpdating = false;
}

void TvkoServiceNecessaryDialog::ItemChanged(QTreeWidgetItem* Item) {
  if (FUpdating || !Item) return;
  FUpdating = true;
  const bool On = Item->checkState(0) == Qt::Checked;
  if (!Item->parent()) {
    for (int I = 0; I < Item->childCount(); ++I) Item->child(I)->setCheckState(0, On ? Qt::Checked : Qt::Unchecked);
  } else {
    QTreeWidgetItem* Order = Item->parent();
    bool Any = false;
    for (int I = 0; I < Order->childCount(); ++I) Any = Any || Order->child(I)->checkState(0) == Qt::Checked;
    Order->setCheckState(0, Any ? Qt::Checked : Qt::Unchecked);
  }
  FUpdating = false;
}

void TvkoServiceNecessaryDialog::SetChecked(int OrderIndex, int TouristIndex, bool Checked) {
  if (!FCanDelete) return;
  QTreeWidgetItem* Order = gOrders->topLevelItem(OrderIndex);
  if (!Order) return;
  QTreeWidgetItem* Item = TouristIndex < 0 ? Order : Order->child(TouristIndex);
  if (Item) Item->setCheckState(0, Checked ? Qt::Checked : Qt::Unchecked);
}

std::vector<TvkoServiceNecessaryDialog::TChoice> TvkoServiceNecessaryDialog::Choices() const {
  std::vector<TChoice> R;
  for (size_t I = 0; I < FOrders.size(); ++I) {
    QTreeWidgetItem* Order = gOrders->topLevelItem(static_cast<int>(I));
    for (size_t K = 0; K < FOrders[I].Tourists.size(); ++K) {
      QTreeWidgetItem* T = Order ? Order->child(static_cast<int>(K)) : nullptr;
      const bool Accept = Order && Order->checkState(0) == Qt::Checked && T && T->checkState(0) == Qt::Checked;
      R.push_back({I, FOrders[I].Tourists[K].second, Accept});
    }
  }
  return R;
}
