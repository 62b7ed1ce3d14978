#include "availability/ui/zepOrderBookAbodeOrderEditBx.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>

#include "availability/ui/vkoReservationBoardLoadBx.h"
#include "clientdata/DB.h"
#include "clientdata/pulDataFrame.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/grid/garLookupComboBox.h"
#include "orders/boxes/vkoOrderCalcPriceBx.h"
#include "orders/boxes/vkoOrderItemEditBox.h"
#include "orders/editor/vkoOrderEditBox.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "runtime/pulClassRegistry.h"
#include "runtime/pulVariants.h"
#include "protocol/protAvailability.h"
#include "protocol/protOrderBookData.h"

namespace AvailField = protAvailability::Field;
namespace BookField = protOrderBook::Field;

TzepOrderBookAbodeOrderEditBox::TzepOrderBookAbodeOrderEditBox(QWidget* Owner) : TvkoOrderBookAbodeOrderEditBox(Owner) {
  setObjectName("zepOrderBookAbodeOrderEditBox");
  resize(800, height());
  BoardLoadBox = std::make_unique<TvkoReservationBoardLoadBox>();
  BoardLoadBox->AgencyMode = true;
  // An agency books from the board: no quota booking, no hotel set of its own choice.
  bReserve->hide();
  bReservationsInfo->hide();
  eHotelSetId->hide();
  if (QWidget* L = gbTop->findChild<QLabel*>("lHotelSetId")) L->hide();
  // The supplier (read only) and the block of the order, on a row of their own.
  auto* Row = new QHBoxLayout();
  lJuridicalPersonId = new QLabel("Поставщик:", gbTop);
  lJuridicalPersonId->setObjectName("lJuridicalPersonId");
  eJuridicalPersonId = new TgarDBTextEdit(gbTop);
  eJuridicalPersonId->setObjectName("eJuridicalPersonId");
  eJuridicalPersonId->Properties()->SetReadOnly(true);
  lGroupBlockId = new QLabel("Блок:", gbTop);
  lGroupBlockId->setObjectName("lGroupBlockId");
  eGroupBlockId = new TgarDBTextEdit(gbTop);
  eGroupBlockId->setObjectName("eGroupBlockId");
  eGroupBlockId->setMaximumWidth(120);
  Row->addWidget(lJuridicalPersonId);
  Row->addWidget(eJuridicalPersonId, 1);
  // The promo action box follows the supplier, or takes his place when the order hides him.
  FPromoGap = new QSpacerItem(8, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
  FSupplierRow = Row;
  Row->addItem(FPromoGap);
  if (vkcPromoActionBox) Row->addWidget(vkcPromoActionBox);
  Row->addSpacing(8);
  Row->addWidget(lGroupBlockId);
  Row->addWidget(eGroupBlockId);
  // The no-seat tourist button follows the block editor (at its place when there is no block).
  Row->addSpacing(8);
  Row->addWidget(bAddTouristNP);
  // Under the room commands (they shared a row and were drawn over each other).
  if (auto* G = qobject_cast<QGridLayout*>(gbTop->layout())) G->addLayout(Row, G->rowCount(), 0, 1, 8);
  // The supplier's order and invoice numbers and whether the order went to the supplier are the
  // operator's.
  for (QWidget* W : std::initializer_list<QWidget*>{eSupplierOrderNumber, eSupplierInvoiceNumber, eSentToSupplier})
    if (W) W->hide();
  if (pMain)
    for (QLabel* L : pMain->findChildren<QLabel*>())
      if (L->text() == "№№ поставщика:") L->hide();
  ApplyAgencyPriceView();
}

void TzepOrderBookAbodeOrderEditBox::ApplyAgencyPriceView() {
  TvkoOrderCalcPriceBox* P = vkoOrderCalcPriceBox;
  if (!P) return;
  for (TgarGridDBTableView* V : {P->gvCost, P->gvServiceCost}) {
    if (!V) continue;
    TgarGridDBDataController* C = V->DataController();
    const std::string Prefix = V == P->gvCost ? "gvCost" : "gvServiceCost";
    if (TgarGridColumn* Penalty = C->ColumnByName(Prefix + "CustomerPenaltyValue")) Penalty->Caption = "Штраф";
    std::vector<std::string> Hidden = {"NominalTariffValue", "SupplierPenaltyValue"};
    if (V == P->gvServiceCost) Hidden.push_back("InitialTariffValue");
    for (const std::string& F : Hidden)
      if (TgarGridColumn* Column = C->ColumnByName(Prefix + F); Column && Column->Visible) V->SetColumnVisible(Column, false);
    V->viewport()->update();
  }
  // The levels' tabs are no agency's business.
  if (P->gCost) P->gCost->tabBar()->hide();
  for (QWidget* W : std::initializer_list<QWidget*>{P->eSaleTariffId, P->eDiscountTariffId, P->eCommissionTariffId,
                                                    P->eSpecDiscountTariffId, P->eSpecCommissionTariffId,
                                                    P->chSpecDiscountTariff, P->chSpecCommissionTariff, P->eCurrency,
                                                    P->eDate, P->eConvertationRuleId, P->bRecalc})
    if (W) W->hide();
  if (P->gbBottom)
    for (QLabel* L : P->gbBottom->findChildren<QLabel*>()) {
      const QString T = L->text().trimmed();
      if (T == "Тариф продажи:" || T == "Скидки:" || T == "Комиссионный:" || T == "Валюта:" ||
          T == "Правило конвертации:" || T == "Дата курса:")
        L->hide();
    }
}

TzepOrderBookAbodeOrderEditBox::~TzepOrderBookAbodeOrderEditBox() = default;

Variant TzepOrderBookAbodeOrderEditBox::OrderValue(const char* Name) {
  TpulCustomDataFrame* F = GetDataFrame();
  TDataSet* D = F ? F->GetDataSet() : nullptr;
  TField* Field = D && D->Active() ? D->FindField(Name) : nullptr;
  return Field ? Field->Value() : Variant::Null();
}

void TzepOrderBookAbodeOrderEditBox::ApplySupplier() {
  const bool Hide = VarToBoolOrFalse(OrderValue("HideSupplier"));
  lJuridicalPersonId->setVisible(!Hide);
  eJuridicalPersonId->setVisible(!Hide);
  // 8 pixels after the supplier, the row's own spacing counted.
  FPromoGap->changeSize(Hide ? 0 : std::max(0, 8 - FSupplierRow->spacing()), 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
  FSupplierRow->invalidate();
  eJuridicalPersonId->SetEditValue(OrderValue(BookField::JuridicalPersonId));
}

void TzepOrderBookAbodeOrderEditBox::RefreshOrderView() {
  TvkoOrderBookAbodeOrderEditBox::RefreshOrderView();
  ApplySupplier();
  // The price box's own rules show its tariff editors again: hidden once more.
  ApplyAgencyPriceView();
}

bool TzepOrderBookAbodeOrderEditBox::AddOrder() {
  const bool Added = TvkoOrderBookAbodeOrderEditBox::AddOrder();
  ApplySupplier();
  return Added;
}

bool TzepOrderBookAbodeOrderEditBox::LocateOrder(const Variant& OrderNumber) {
  const bool Found = TvkoOrderBookAbodeOrderEditBox::LocateOrder(OrderNumber);
  ApplySupplier();
  return Found;
}

void TzepOrderBookAbodeOrderEditBox::UpdateReservedState() {
  // The base keeps the room commands and the no-seat tourist button up to date; the booking data
  // are then locked as an agency sees them.
  TvkoOrderBookAbodeOrderEditBox::UpdateReservedState();
  if (!eJuridicalPersonId) return;  // the base's constructor runs before this box exists
  const bool Rooms = RoomCount() > 0;
  if (!VarIsEmptyValue(OrderValue(AvailField::HotelId)) && !Rooms) {
    ++BoardReloads;
    if (OnReloadBoard) OnReloadBoard();
    else if (BoardLoadBox->Params && BoardLoadBox->Params->IsValid()) BoardLoadBox->LoadResources();
  }
  eHotelId->Properties()->SetReadOnly(Rooms);
  for (TgarCustomEdit* E : std::initializer_list<TgarCustomEdit*>{deDateFrom, deDateTill, eRoomCategoryId, eRoomCount})
    E->Properties()->SetReadOnly(true);
  eGroupBlockId->Properties()->SetReadOnly(true);
  // An agency books by contract from the board only: no booking without contract, no one-off
  // supplier (the base shows them by the order's mode).
  eIsNonStandard->hide();
  pOnceOnly->hide();
  const Variant Block = OrderValue(AvailField::GroupBlockId);
  eGroupBlockId->SetEditValue(Block);
  const bool HasBlock = !VarIsEmptyValue(Block);
  lGroupBlockId->setVisible(HasBlock);
  eGroupBlockId->setVisible(HasBlock);
  ApplySupplier();
}

void RegisterAgencyAbodeOrderEditBox() {
  RegisterClass<TzepOrderBookAbodeOrderEditBox, QWidget, QWidget>("TzepOrderBookAbodeOrderEditBox");
  TvkoOrderBoxFactory Previous = OrderBoxFactory();
  OrderBoxFactory() = [Previous](int32_t OrderType, QWidget* Parent) -> TvkoOrderBookServiceLinkBox* {
    if (OrderType == 101 && GetApplicationEnvironmentKind() == 1) return new TzepOrderBookAbodeOrderEditBox(Parent);
    return Previous ? Previous(OrderType, Parent) : nullptr;
  };
}

void UnregisterAgencyAbodeOrderEditBox() { UnregisterClassFactory("TzepOrderBookAbodeOrderEditBox"); }
