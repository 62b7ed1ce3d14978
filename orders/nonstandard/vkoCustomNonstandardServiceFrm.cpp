/*
 * Holds the editors and the apply sequence shared by the frames that define a non-standard service
 * and order it at once. The service's own fields are bound through FSource to the linked dataset
 * of services, while dates, amount, prices and the voucher mark live in unbound editors until
 * AppendServiceRow copies them into an order row. A host links the frame of services, calls Init,
 * then New; Apply validates, posts the service and, while FWithOrder holds, calls AddOrderRows.
 * Changes in the date and method editors reach DatesChanged and MethodChanged unless FLoading or
 * FUpdating is set.
 */
#include "orders/nonstandard/vkoCustomNonstandardServiceFrm.h"
#include "orders/services/vkoServiceOrderRules.h"

#include <QCheckBox>
#include <algorithm>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include <climits>
#include <cmath>

#include "clientdata/DB.h"
#include "clientdata/pulDBUtils.h"
#include "clientdata/pulDataFrame.h"
#include "controls/grid/garCtrls.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garDBMLCtrls.h"
#include "controls/grid/garDropDownEdit.h"
#include "controls/grid/garEditProperties.h"
#include "protocol/protOrderBookData.h"
#include "runtime/pulVariants.h"
#include "tourism/cards/vkcCardEditors.h"
#include "tourism/common/vkcCodeTexts.h"
#include "tourism/common/vkcCommonUtils.h"
#include "tourism/common/vkcMoneyValues.h"
#include "tourism/common/vkcValuePackets.h"

namespace BookField = protOrderBook::Field;

namespace {

double DayOf(const Variant& V) { return std::floor(VarToFloatOrZero(V)); }

QLabel* AddLabel(QWidget* Parent, QGridLayout* L, const char* Name, const char* Text, int Row, int Column) {
  auto* Label = new QLabel(QString::fromUtf8(Text), Parent);
  Label->setObjectName(Name);
  L->addWidget(Label, Row, Column);
  return Label;
}

TvkcPriceEdit* AddPrice(QWidget* Parent, QGridLayout* L, const char* Name, TvkcPriceBoxKind Kind, int Row, int Column) {
  auto* E = new TvkcPriceEdit(Parent);
  E->setObjectName(Name);
  E->GetProperties()->SetKind(Kind);
  L->addWidget(E, Row, Column);
  return E;
}

}  // namespace

// The state is saved on construction and restored by the destructor, so a scope that walks or
// locates rows leaves the frame as it was, also on an early return or exception. The frame must
// outlive the keeper.
TvkoFrameStateKeeper::TvkoFrameStateKeeper(TpulCustomDataFrame* Frame)
    : FFrame(Frame), FSaved(TpulCustomDataFrame::SaveFrameStateForUpdate(Frame)) {}

TvkoFrameStateKeeper::~TvkoFrameStateKeeper() { TpulCustomDataFrame::RestoreFrameStateAfterUpdate(FFrame, FSaved); }

bool CheckDateInOrderPeriod(bool Begin, const Variant& CurrentBegin, const Variant& CurrentEnd, const Variant& NewDate,
                            double PeriodBegin, double PeriodEnd) {
  const bool HasBegin = !VarIsEmptyValue(CurrentBegin), HasEnd = !VarIsEmptyValue(CurrentEnd);
  // The pair already in the editors is tested first: with 5 June as begin and 4 June as end, a new
  // end of 6 June is refused too.
  if (HasBegin && HasEnd && DayOf(CurrentBegin) > DayOf(CurrentEnd)) return false;
  // An empty date passes so that an editor can be cleared; Validate is what later insists on a
  // value.
  if (VarIsEmptyValue(NewDate)) return true;
  const double Day = DayOf(NewDate);
  if (Day < std::floor(PeriodBegin) || Day > std::floor(PeriodEnd)) return false;
  // Just the opposite date counts, not the one being replaced; equal days pass, so a service may
  // begin and end on one day.
  if (Begin) return !HasEnd || Day <= DayOf(CurrentEnd);
  return !HasBegin || Day >= DayOf(CurrentBegin);
}

// A negative result becomes 0, which keeps the amount editor's maximum from falling below its
// minimum of 0. Method 4 from 10:30 to 18:00 on an order that lasts just that day gives 24 - 10 -
// 1 - 6 = 7.
int32_t MaxOrderAmount(int32_t Method, double Begin, double End, double OrderBegin, double OrderEnd) {
  // The service order's own rule (its last day ends at the order's end minute too).
  return std::max(0, ServiceLineAmountMaximum(Method, Begin, End, OrderBegin, OrderEnd));
}

TvkoCustomNonstandardServiceFrame::TvkoCustomNonstandardServiceFrame(QWidget* Owner)
    : TgarClientEditSubFrame(Owner), FSource(new TDataSource) {
  setObjectName("TvkoCustomNonstandardServiceFrame");
  auto* Layout = new QVBoxLayout(this);
  gMain = new QGroupBox(this);
  gMain->setObjectName("gMain");
  auto* ML = new QGridLayout(gMain);
  ML->setColumnStretch(1, 1);
  TvkcCardEditors E(gMain, ML, FSource);
  eName_multilanguage = E.MLText(BookField::Name_multilanguage, "Название:", "eName_multilanguage");
  eServicetypeid = E.Lookup(BookField::ServiceTypeId, "Тип услуги:", "cdsServiceTypeLookup", "ShortName", "eServicetypeid");
  std::vector<std::pair<Variant, std::string>> Methods;
  // Methods run from 1 to 8, the same range RefreshOrderText accepts, so a new method has to be
  // added in both places.
  for (int32_t M = 1; M <= 8; ++M) Methods.emplace_back(Variant(M), GetServiceMethodText(Variant(M)));
  eServicemethod = E.Choice(BookField::ServiceMethod, "Метод предоставления:", Methods, "eServicemethod");
  eTaxschemeid = E.Lookup(BookField::TaxSchemeId, "Схема налогообложения:", "cdsTaxSchemeLookup", "ShortName", "eTaxschemeid");
  Layout->addWidget(gMain);

  auto* Order = new QWidget(this);
  Order->setObjectName("pnlOrder");
  FOrderLayout = new QGridLayout(Order);
  FOrderLayout->setContentsMargins(0, 0, 0, 0);
  FOrderLayout->setColumnStretch(1, 1);
  FOrderLayout->setColumnStretch(3, 1);
  lBeginDate = AddLabel(Order, FOrderLayout, "lBeginDate", "Дата с:", 0, 0);
  eBeginDate = new TgarDateEdit(Order);
  eBeginDate->setObjectName("eBeginDate");
  FOrderLayout->addWidget(eBeginDate, 0, 1);
  lEndDate = AddLabel(Order, FOrderLayout, "lEndDate", "Дата по:", 0, 2);
  eEndDate = new TgarDateEdit(Order);
  eEndDate->setObjectName("eEndDate");
  FOrderLayout->addWidget(eEndDate, 0, 3);
  lOrder = AddLabel(Order, FOrderLayout, "lOrder", "Заказ:", 1, 0);
  eOrder = new TgarSpinEdit(Order);
  eOrder->setObjectName("eOrder");
  // The maximum here is only a start; CanEditAmount narrows it once the method and the dates are
  // known.
  if (auto* P = dynamic_cast<TgarSpinEditProperties*>(eOrder->Properties())) {
    P->SetMinValue(0);
    P->SetMaxValue(INT32_MAX);
  }
  eOrder->SetEditValue(Variant(1));
  FOrderLayout->addWidget(eOrder, 1, 1);
  lOrderText = new QLabel(Order);
  lOrderText->setObjectName("lOrderText");
  FOrderLayout->addWidget(lOrderText, 1, 2, 1, 2);
  lCostValue = AddLabel(Order, FOrderLayout, "lCostValue", "Стоимость:", 2, 0);
  eCostValue = AddPrice(Order, FOrderLayout, "eCostValue", pbkPrice, 2, 1);
  lCommissionValue = AddLabel(Order, FOrderLayout, "lCommissionValue", "Комиссия:", 2, 2);
  eCommissionValue = AddPrice(Order, FOrderLayout, "eCommissionValue", pbkCommission, 2, 3);
  lNominalCostValue = AddLabel(Order, FOrderLayout, "lNominalCostValue", "Номинал. стоимость:", 3, 0);
  eNominalCostValue = AddPrice(Order, FOrderLayout, "eNominalCostValue", pbkPrice, 3, 1);
  lInitialCostValue = AddLabel(Order, FOrderLayout, "lInitialCostValue", "Исходная стоимость:", 3, 2);
  eInitialCostValue = AddPrice(Order, FOrderLayout, "eInitialCostValue", pbkPrice, 3, 3);
  eIncludeToVoucher = new QCheckBox(QString::fromUtf8("Включать в ваучер"), Order);
  eIncludeToVoucher->setObjectName("eIncludeToVoucher");
  eIncludeToVoucher->setChecked(true);
  FOrderLayout->addWidget(eIncludeToVoucher, 4, 0, 1, 2);
  Layout->addWidget(Order);
  // The stretch must stay the last item of the layout, because SetExtra inserts in front of it.
  Layout->addStretch(1);

  // The service's own fields change only on a new service.
  for (TgarCustomEdit* Main : std::initializer_list<TgarCustomEdit*>{eName_multilanguage, eServicetypeid, eServicemethod, eTaxschemeid})
    SetEditorReadOnly(Main, true);
  // The handlers are set after the amount got its first value, so building the frame runs none of
  // them. A change made while loading, or by DatesChanged itself, is not a user's change and is
  // passed over.
  eBeginDate->OnEditValueChanged = [this](TgarCustomEdit*) {
    if (!FLoading && !FUpdating) DatesChanged(true);
  };
  eEndDate->OnEditValueChanged = [this](TgarCustomEdit*) {
    if (!FLoading && !FUpdating) DatesChanged(false);
  };
  eServicemethod->OnEditValueChanged = [this](TgarCustomEdit*) {
    if (!FLoading && !FUpdating) MethodChanged();
    RefreshOrderText();
  };
  eOrder->OnEditValueChanged = [this](TgarCustomEdit*) { RefreshOrderText(); };
  UpdateOrderControls();
}

TvkoCustomNonstandardServiceFrame::~TvkoCustomNonstandardServiceFrame() {
  // The child editors are deleted by QWidget's destructor, after this body, so they are released
  // before FSource goes.
  ReleaseCardControls(this);
  delete FSource;
}

// Has to be called before New, Apply or ServiceRow are of use: the data frame drives editing and
// posting, and FSource gives the bound editors and ServiceRow the same dataset. A null frame
// leaves ServiceRow null.
void TvkoCustomNonstandardServiceFrame::LinkServiceFrame(TpulCustomDataFrame* Services) {
  SetDataFrame(Services);
  FSource->SetDataSet(Services ? Services->GetDataSet() : nullptr);
}

TDataSet* TvkoCustomNonstandardServiceFrame::ServiceRow() const { return FSource->DataSet(); }

// With the group, the order panel and the stretch the layout counts 3 items, so the extra widget
// goes in at index 2, below the panel and above the stretch. The cast relies on the QVBoxLayout
// made in the constructor.
void TvkoCustomNonstandardServiceFrame::SetExtra(QWidget* Extra) {
  auto* L = static_cast<QVBoxLayout*>(layout());
  L->insertWidget(L->count() - 1, Extra, 1);
}

void TvkoCustomNonstandardServiceFrame::LoadValues(const Variant& BeginDate, const Variant& EndDate, bool ShowNominal,
                                                   bool ShowInitial, const Variant& IncludeToVoucher,
                                                   const Variant& Commission, const Variant& NominalCost,
                                                   const Variant& InitialCost, const Variant& Cost, const Variant& Amount) {
  {
  // While FLoading is set the date handlers do nothing, so the amount handed in is not replaced by
  // one computed from the dates. The block ends before RefreshOrderText, which returns at once
  // during loading.
  TvkoFlagScope Loading(FLoading);
  eBeginDate->SetEditValue(BeginDate);
  eEndDate->SetEditValue(EndDate);
  eOrder->SetEditValue(Amount);
  eCostValue->SetEditValue(Cost);
  eInitialCostValue->SetEditValue(InitialCost);
  lInitialCostValue->setVisible(ShowInitial);
  eInitialCostValue->setVisible(ShowInitial);
  lNominalCostValue->setVisible(ShowNominal);
  eNominalCostValue->setVisible(ShowNominal);
  // Without the initial cost the voucher mark takes its place.
  FOrderLayout->removeWidget(eIncludeToVoucher);
  if (ShowInitial) FOrderLayout->addWidget(eIncludeToVoucher, 4, 0, 1, 2);
  else FOrderLayout->addWidget(eIncludeToVoucher, 3, 2, 1, 2);
  eNominalCostValue->SetEditValue(NominalCost);
  eCommissionValue->SetEditValue(Commission);
  eIncludeToVoucher->setChecked(VarIsEmptyValue(IncludeToVoucher) || VarToBoolDef(IncludeToVoucher, true));
  }
  RefreshOrderText();
}

void TvkoCustomNonstandardServiceFrame::Init(TpulCustomDataFrame* OrderFrame, TpulCustomDataFrame* AbodeOrderFrame,
                                             TDataSet* ServiceDataSet, bool WithOrder, TCostCheck OnValidateCosts,
                                             IvkcHotelSetLoad* HotelSetLoad) {
  FWithOrder = WithOrder;
  FHosted = true;
  UpdateOrderControls();
  // These pointers are borrowed: the destructor frees FSource alone, so the host keeps them alive
  // while the frame is in use.
  FOrderFrame = OrderFrame;
  FAbodeOrderFrame = AbodeOrderFrame;
  FServiceDataSet = ServiceDataSet;
  FOnValidateCosts = std::move(OnValidateCosts);
  FHotelSetLoad = HotelSetLoad;
}

void TvkoCustomNonstandardServiceFrame::UpdateOrderControls() {
  for (QWidget* W : std::initializer_list<QWidget*>{lOrder, eOrder, lOrderText, lCommissionValue, eCommissionValue,
                                                    lNominalCostValue, eNominalCostValue, lBeginDate, eBeginDate, lEndDate,
                                                    eEndDate, lCostValue, eCostValue, lInitialCostValue, eInitialCostValue,
                                                    eIncludeToVoucher})
    W->setEnabled(FWithOrder);
  // A row in insert state is the service being defined. The method can be changed only on such a
  // row and with an order part, while name, type and tax scheme stay open on posted services too,
  // once a host has called Init and MainReadOnly is off.
  const bool NewRow = ServiceRow() && ServiceRow()->State() == dsInsert;
  for (TgarCustomEdit* Main : std::initializer_list<TgarCustomEdit*>{eName_multilanguage, eServicetypeid, eTaxschemeid})
    // Until a host set the frame up nothing is edited; then the host's rule holds.
    SetEditorReadOnly(Main, MainReadOnly || !(NewRow || FHosted));
  SetEditorReadOnly(eServicemethod, !FWithOrder || !NewRow);
}

TDataSet* TvkoCustomNonstandardServiceFrame::PeriodDataSet() const { return FOrderFrame ? FOrderFrame->GetDataSet() : nullptr; }

// No date is accepted until a method is chosen, since an empty method gives false before the
// period is looked at. The period's hours do not matter: CheckDateInOrderPeriod compares whole
// days.
bool TvkoCustomNonstandardServiceFrame::ValidateDate(bool Begin, const Variant& Date) {
  TDataSet* Period = PeriodDataSet();
  TDataSet* Row = ServiceRow();
  if (!Period || !Row || !Period->Active() || !Row->Active()) return false;
  if (VarIsEmptyValue(Row->FieldByName(BookField::ServiceMethod)->Value())) return false;
  return CheckDateInOrderPeriod(Begin, eBeginDate->EditValue(), eEndDate->EditValue(), Date,
                                VarToFloatOrZero(Period->FieldByName(BookField::BeginDate)->Value()),
                                VarToFloatOrZero(Period->FieldByName(BookField::EndDate)->Value()));
}

// Beyond answering, a true result also sets the amount editor's maximum, so it has to be asked
// again after the dates or the method change.
bool TvkoCustomNonstandardServiceFrame::CanEditAmount() {
  TDataSet* Row = ServiceRow();
  if (!Row || !Row->Active()) return false;
  const Variant Method = Row->FieldByName(BookField::ServiceMethod)->Value();
  if (VarIsEmptyValue(Method) || VarIsEmptyValue(eBeginDate->EditValue()) || VarIsEmptyValue(eEndDate->EditValue())) return false;
  if (IsDailyServiceMethod(Method)) return false;  // the dates decide the amount
  TDataSet* Order = FOrderFrame ? FOrderFrame->GetDataSet() : nullptr;
  const double OrderBegin = Order ? VarToFloatOrZero(Order->FieldByName(BookField::BeginDate)->Value()) : 0;
  const double OrderEnd = Order ? VarToFloatOrZero(Order->FieldByName(BookField::EndDate)->Value()) : 0;
  if (auto* P = dynamic_cast<TgarSpinEditProperties*>(eOrder->Properties()))
    P->SetMaxValue(MaxOrderAmount(VarToIntOrZero(Method), VarToFloatOrZero(eBeginDate->EditValue()),
                                  VarToFloatOrZero(eEndDate->EditValue()), OrderBegin, OrderEnd));
  return true;
}

// An empty commission is shown as going by the tariff, but while it is being edited the text of
// the properties is kept.
std::string TvkoCustomNonstandardServiceFrame::CommissionText(const Variant& Value, bool Editing) const {
  const std::string Text = eCommissionValue->Properties()->GetDisplayText(Value, Editing);
  return !Editing && VarIsEmptyValue(Value) ? std::string("(По тарифу)") : Text;
}

// The label is cleared first, so every early return leaves it empty and not with the text of an
// earlier amount. An amount of 3 with method 1 reads "3 сеанса".
void TvkoCustomNonstandardServiceFrame::RefreshOrderText() {
  lOrderText->clear();
  if (FLoading) return;
  const Variant Method = eServicemethod->EditValue(), Amount = eOrder->EditValue();
  if (VarIsEmptyValue(Method) || VarIsEmptyValue(Amount)) return;
  const int32_t M = VarToIntOrZero(Method);
  if (M < 1 || M > 8) return;
  lOrderText->setText(QString::fromStdString(FormatServiceMethodQuantity(VarToIntOrZero(Amount), M, true)));
}

void TvkoCustomNonstandardServiceFrame::StoreCostValues(TDataSet& Row) {
  struct TPrice {
    TvkcPriceEdit* Editor;
    const char *Sum, *Currency, *Percent, *Packed;
  };
  const TPrice Prices[] = {{eCostValue, BookField::Cost, BookField::CostCurrencyId, nullptr, "CostValue"},
                           {eNominalCostValue, BookField::NominalCost, BookField::NominalCurrencyId, nullptr, "NominalCostValue"},
                           {eCommissionValue, BookField::CommissionSum, BookField::CommissionCurrencyId,
                            BookField::CommissionPercent, "CommissionValue"},
                           {eInitialCostValue, BookField::InitialCost, BookField::InitialCurrencyId, nullptr, "InitialCostValue"}};
  for (const TPrice& P : Prices) {
    const Variant Packet = P.Editor->EditValue();
    // An empty price leaves the row's fields as they are and does not write Nulls over them.
    if (VarIsEmptyValue(Packet)) continue;
    Variant Absolute, Added, Currency, Percent;
    ParseMoneyValuePacket(Packet, Absolute, Added, Currency, Percent);
    // Prices without a percentage pass a null field name, and the dataset need not have every
    // column; both are skipped without error.
    auto Put = [&](const char* Field, const Variant& V) {
      if (TField* F = Field ? Row.FindField(Field) : nullptr) F->SetValue(V);
    };
    Put(P.Sum, Absolute);
    Put(P.Currency, Currency);
    Put(P.Percent, Percent);
    // The added value of a packet is not kept.
    if (TField* Blob = Row.FindField(P.Packed)) StoreMoneyValueBlob(Blob, Absolute, Variant::Null(), P.Percent ? Percent : Variant::Null(), Currency, true);
  }
}

Variant TvkoCustomNonstandardServiceFrame::GetDefaultCurrency(QWidget*) {
  Variant Currency;
  if (!VarIsEmptyValue(eCostValue->EditValue())) GetMoneyValueCurrencyId(eCostValue->EditValue(), Currency);
  return Currency;
}

bool TvkoCustomNonstandardServiceFrame::New() {
  if (!TgarClientEditSubFrame::New()) return false;
  // The constructor and UpdateOrderControls lock these editors; they are opened once the base New
  // has really started a row.
  for (TgarCustomEdit* Main : std::initializer_list<TgarCustomEdit*>{eName_multilanguage, eServicetypeid, eServicemethod, eTaxschemeid})
    SetEditorReadOnly(Main, false);
  if (TField* F = ServiceRow()->FindField(BookField::IsIndividual)) F->SetValue(Variant(IsIndividualService));
  // The service is the one being defined: no further new one and no copy from this frame (the
  // book's frame of services keeps its own actions).
  FNewService = true;
  return true;
}

bool TvkoCustomNonstandardServiceFrame::Close() {
  TpulCustomDataFrame* D = GetDataFrame();
  // Cancelling drops a service that was not applied; the dataset itself stays open, as it belongs
  // to the linked frame.
  if (D && D->IsEditing()) D->Cancel();
  return true;
}

// Checks run from the service's fields to the order part, and an empty field throws before
// anything is posted, which leaves the row in edit. Without an order part dates, amount and prices
// are not looked at.
void TvkoCustomNonstandardServiceFrame::Validate() {
  TDataSet* Row = ServiceRow();
  for (const char* Field : {BookField::Name_multilanguage, BookField::ServiceTypeId, BookField::ServiceMethod})
    CheckFieldNotEmpty(Row->FieldByName(Field));
  if (!FWithOrder) return;
  for (TgarCustomEdit* Required : std::initializer_list<TgarCustomEdit*>{eBeginDate, eEndDate, eOrder})
    GetRequiredEditValue(Required);
  if (FOnValidateCosts) FOnValidateCosts(*Row, eInitialCostValue, eNominalCostValue);
}

bool TvkoCustomNonstandardServiceFrame::Apply() {
  TpulCustomDataFrame* D = GetDataFrame();
  if (!D) return false;
  if (D->IsEditing()) Validate();
  if (!TgarClientEditSubFrame::Apply()) return false;
  if (!FWithOrder) return true;
  // The service is posted by now, so that the order rows can refer to its Id.
  AddOrderRows();
  return true;
}

// Where Services follows a room or a place, the caller has to locate that one first, as the new
// row goes under the current one.
void TvkoCustomNonstandardServiceFrame::AppendServiceRow(TDataSet& Services) {
  TDataSet* Service = ServiceRow();
  Services.Append();
  auto Put = [&](const char* Field, const Variant& V) {
    if (TField* F = Services.FindField(Field)) F->SetValue(V);
  };
  Put(BookField::NonStandardServiceId, Service->FieldByName(BookField::Id)->Value());
  Put(BookField::ServiceTypeId, Service->FieldByName(BookField::ServiceTypeId)->Value());
  Put(BookField::ServiceMethod, Service->FieldByName(BookField::ServiceMethod)->Value());
  Put(BookField::BeginDate, eBeginDate->EditValue());
  Put(BookField::EndDate, eEndDate->EditValue());
  Put(BookField::OrderAmount, eOrder->EditValue());
  Put(BookField::IncludeToVoucher, Variant(eIncludeToVoucher->isChecked()));
  for (const char* Flag : {BookField::IsConfirmed, BookField::IsAvoided, BookField::IsNecessary}) Put(Flag, Variant(false));
  StoreCostValues(Services);
  Services.Post();
}
