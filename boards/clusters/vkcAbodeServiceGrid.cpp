/*
 * Carries hotel services on the accommodation cluster board: rows know the service behind them,
 * cells turn order limits into hints, and runs move amounts, costs and the voucher flag between
 * data set and board. The row's service method steers most branches: twenty-four-hour services
 * keep the base class's periods, other services work in whole calendar days cut to the stay, and
 * daily services take their amount from the day count. Cells and runs find their row record
 * through their storage and its grid, so they have to be attached to a storage first. Where the
 * amount is free, one spin box per grid edits it; opening it ends the storage's own edit, and
 * applying it marks the run and sends a notice.
 */
#include "boards/clusters/vkcClusterFields_p.h"
#include "boards/clusters/vkcAbodeServiceGrid.h"

#include <QEvent>
#include <QKeyEvent>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"
#include "controls/pulDialogs.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcCommonUtils.h"
#include "tourism/common/vkcDisplayTexts.h"
#include "tourism/common/vkcNameTexts.h"

namespace {
using vkc_cluster_fields::Given;
using vkc_cluster_fields::AddLine;
using vkc_cluster_fields::FieldValue;
using vkc_cluster_fields::SetField;
const char* const NoRowInfo = "Не найден AbodeServiceRecordInfo";
// Zero and negative values come out as 1, which is why GetAmountStep can be used as a divisor in
// CheckAmount.
int32_t AtLeastOne(const Variant& V) { return std::max(1, VarToIntOrZero(V)); }
std::string DayCountText(int32_t N) { return SelectPluralForm(N, "сутки|суток|суток", true); }
Currency ToCurrency(const Variant& V) { return Given(V) ? V.AsCurrency() : Currency(); }
// Goes from the item to its storage and from there to the grid. An item without a storage, or one
// on another kind of board, gives null; the cells mostly fall back to base behaviour then, while
// the runs' ServiceInfo raises.
TvkcAbodeServiceGrid* ServiceGridOf(const TgarDateIntervalItem* I) {
  auto* S = I ? dynamic_cast<TvkcClasterDateGridItemStorage*>(I->Storage) : nullptr;
  return S ? dynamic_cast<TvkcAbodeServiceGrid*>(S->ClasterGrid) : nullptr;
}
// The end of the last day, both ends inside the stay.
void DayBoundPeriod(IvkcAbodeDatetimeTools& Tools, TgarDate& Begin, TgarDate& End) {
  // End arrives as the midnight that starts the last day and is moved to one second before the
  // next midnight: 45000.0 becomes 45000.99999, that is 23:59:59. An End that already had a time
  // of day would run into the following day.
  End = End + 1 - 1.0 / 86400;
  TgarDate StayBegin = 0, StayEnd = 0;
  Tools.GetStayPeriod(StayBegin, StayEnd);
  // A stay that starts at 14:00 on day 45000 moves Begin from 45000.0 to about 45000.583; the end
  // is cut in the same way when the guests leave before midnight.
  Begin = std::max(Begin, StayBegin);
  End = std::min(End, StayEnd);
}
}  // namespace

// ---- rows ------------------------------------------------------------------------------------------

void TvkcAbodeServiceRecordInfo::Load(TDataSet* Rows) {
  TvkcAbodeRecordInfo::Load(Rows);
  // Read before anything else because it is the key for the lookup below.
  ServiceId = VarToIntOrZero(FieldValue(Rows, "ServiceId"));
  const Variant Method = FieldValue(Rows, "ServiceMethod"), Type = FieldValue(Rows, "ServiceTypeId");
  // The rows' own data set wins, but only if it gives both values. With one of them missing, both
  // are taken from the lookup, so method and type come from the same source.
  if (!Method.IsNull() && !Type.IsNull() && !Method.IsEmpty() && !Type.IsEmpty()) {
    ServiceMethod = VarToIntOrZero(Method), ServiceTypeId = VarToIntOrZero(Type);
    return;
  }
  TpulCustomClientDataSet* Services = FindVkcLookup("cdsServiceLookup");
  Variant Values;
  // Loading stops with an exception both when there is no lookup and when the service is not in
  // it. Otherwise the row would keep method 0 and every later test of the service method would
  // answer from that.
  if (!Services) throw Exception(NoRowInfo);
  if (!Services->Active()) Services->Open();
  if (!Services->LookupValues("Id", Variant(ServiceId), "ServiceMethod;ServiceTypeId", 0, Values))
    throw Exception(NoRowInfo);
  // The elements follow the order of the names in the "ServiceMethod;ServiceTypeId" request;
  // changing one means changing the other.
  ServiceMethod = VarToIntOrZero(Values.GetElement(0));
  ServiceTypeId = VarToIntOrZero(Values.GetElement(1));
}

bool TvkcAbodeServiceRecordInfo::IsDaily() const { return IsDailyServiceMethod(Variant(ServiceMethod)); }
bool TvkcAbodeServiceRecordInfo::IsTwentyFourHour() const {
  return IsTwentyFourHourServiceMethod(Variant(ServiceMethod));
}

// ---- cells ---------------------------------------------------------------------------------------

TvkcAbodeServiceRecordInfo* TvkcAbodeServiceGridItem::ServiceInfo() const {
  TvkcAbodeServiceGrid* G = ServiceGridOf(this);
  return G ? G->GetServiceRowInfo(RowId) : nullptr;
}

// Answers from the row's service method, not from the cell's OrderStep value. A missing row record
// raises here, whereas AdjustPeriod and GetEditHint fall back to the base class.
bool TvkcAbodeServiceGridItem::HasOrderStep() const {
  TvkcAbodeServiceRecordInfo* I = ServiceInfo();
  if (!I) throw Exception(NoRowInfo);
  return I->IsDaily();
}

void TvkcAbodeServiceGridItem::AdjustPeriod(TgarDate& Begin, TgarDate& End) const {
  TvkcAbodeServiceRecordInfo* I = ServiceInfo();
  // A cell whose row record is not found is treated like a twenty-four-hour one and keeps the base
  // period.
  if (!I || I->IsTwentyFourHour()) return TvkcAbodeDateGridItem::AdjustPeriod(Begin, End);
  if (TvkcAbodeDateGrid* G = AbodeGrid()) DayBoundPeriod(G->GetDatetimeTools(), Begin, End);
}

std::string TvkcAbodeServiceGridItem::GetEditHint() const {
  TvkcAbodeServiceRecordInfo* I = ServiceInfo();
  if (!I || I->IsTwentyFourHour()) return TvkcAbodeDateGridItem::GetEditHint();
  TvkcAbodeDateGrid* G = AbodeGrid();
  auto* First = G ? dynamic_cast<TvkcAbodeDateGridItem*>(G->GetSelectedItem()) : nullptr;
  auto* Last = G ? dynamic_cast<TvkcAbodeDateGridItem*>(G->GetLastSelectedItem()) : nullptr;
  if (!First || !Last) return {};
  // The dates come from the selection range, whose end carries a time that is cut off. The day
  // count uses the stored day values instead, both ends included: the 10th to the 12th is 12 - 10
  // + 1 = 3 days.
  const TgarPeriod P = G->GetSelectionRange();
  const std::string Text = FormatDateText(P.Begin) + " - " + FormatDateText(std::trunc(P.End)) + " (" +
                           DayCountText(int32_t(std::trunc(Last->DayEnd) - std::trunc(First->DayBegin)) + 1) + ")";
  return Text + "\nДля завершения нажмите Enter";
}

std::string TvkcAbodeServiceGridItem::GetHintText() const {
  // A selected cell shows the period being chosen; the order limits appear only while it is not
  // selected.
  if (IsSelected()) return GetEditHint();
  TvkcAbodeServiceRecordInfo* I = ServiceInfo();
  // With no row record the quantity texts get a null service instead of failing, so the hint still
  // shows its limits.
  const Variant Service = I ? Variant(I->ServiceId) : Variant::Null();
  std::string Text;
  if (Given(MinOrderPeriod)) AddLine(Text, "Минимальный срок услуги: " + DayCountText(AtLeastOne(MinOrderPeriod)));
  if (Given(MaxOrderPeriod)) AddLine(Text, "Максимальный срок услуги: " + DayCountText(AtLeastOne(MaxOrderPeriod)));
  if (Given(MinOrderAmount))
    AddLine(Text, "Минимальный заказ: " + FormatServiceQuantity(AtLeastOne(MinOrderAmount), Service, true));
  if (Given(OrderStep)) AddLine(Text, "Шаг заказа: " + FormatServiceQuantity(AtLeastOne(OrderStep), Service, true));
  if (OrderFixedDate) AddLine(Text, "Заказ услуги только на указанные даты");
  if (IsNecessary) AddLine(Text, "Заказ услуги обязателен");
  return Text;
}

// ---- runs ----------------------------------------------------------------------------------------

TvkcAbodeServiceRecordInfo& TvkcAbodeServiceClasterItem::ServiceInfo() const {
  // Unlike the cell's method of the same name this one never returns null. Callers use the
  // reference unchecked, so a run must sit in a known row before its amount, caption or period is
  // asked for.
  TvkcAbodeServiceGrid* G = ServiceGridOf(this);
  TvkcAbodeServiceRecordInfo* I = G ? G->GetServiceRowInfo(RowId) : nullptr;
  if (!I) throw Exception(NoRowInfo);
  return *I;
}

// Finds the cell that covers the run's first day. The order limits of a run are those of this cell
// alone; cells further along do not count. Null means the run has no storage or starts on a day
// without a cell.
TvkcAbodeServiceGridItem* TvkcAbodeServiceClasterItem::FirstCell() const {
  TvkcAbodeClasterItemStorage* S = AbodeStorage();
  if (!S) return nullptr;
  // Compares stored day values, not the shown moments, which may have been cut to the stay and
  // could miss each other on the first day.
  for (TvkcAbodeDateGridItem* C : S->RowCells(RowId))
    if (C->DayBegin <= DayBegin && DayBegin <= C->DayEnd) return dynamic_cast<TvkcAbodeServiceGridItem*>(C);
  return nullptr;
}

Variant TvkcAbodeServiceClasterItem::GetOrderAmount() const {
  // Daily services ignore the stored OrderAmount, so the amount cannot disagree with the period
  // after the run has been stretched.
  return ServiceInfo().IsDaily() ? Variant(DayCount()) : OrderAmount;
}

int32_t TvkcAbodeServiceClasterItem::GetMinOrderAmount() const {
  const TvkcAbodeServiceGridItem* C = FirstCell();
  if (!C) return 1;
  // The cell's minimum comes first, then its step, then 1: with no minimum and a step of 5 the
  // smallest order is 5. ApplyCells uses the same sequence, and the two have to stay alike or the
  // editor would start from another value than a new run.
  if (Given(C->MinOrderAmount)) return VarToIntOrZero(C->MinOrderAmount);
  if (Given(C->OrderStep)) return VarToIntOrZero(C->OrderStep);
  return 1;
}

int32_t TvkcAbodeServiceClasterItem::GetAmountStep() const {
  const TvkcAbodeServiceGridItem* C = FirstCell();
  return C ? AtLeastOne(C->OrderStep) : 1;
}

bool TvkcAbodeServiceClasterItem::CheckAmount(const Variant& Value) const {
  if (!Given(Value)) return false;
  const int32_t Step = GetAmountStep();
  // Steps are counted from the minimum, not from zero. With a minimum of 3 and a step of 2, the
  // amounts 3, 5 and 7 pass, while 6 leaves (6 - 3) % 2 = 1 and is refused with a message. The
  // lower bound itself is held by the spin box's minimum, not here.
  if ((VarToIntOrZero(Value) - GetMinOrderAmount()) % Step == 0) return true;
  ShowError("Введенное значение не соответствует шагу заказа (" +
            FormatServiceQuantity(Step, Variant(ServiceInfo().ServiceId), true) + ")");
  return false;
}

bool TvkcAbodeServiceClasterItem::HasAmountEditor() const {
  if (ServiceInfo().IsDaily()) return false;
  TvkcAbodeClasterItemStorage* S = AbodeStorage();
  if (!S) return false;
  // The cells are looked up afresh, so a run over a disabled cell, or one with no cells under it,
  // gets no editor even though its amount is free.
  const TvkcCellList Cells = S->CellsUnder(RowId, GetBeginDate(), GetEndDate());
  return !Cells.empty() && S->IsValidCellRange(Cells.front(), Cells.back());
}

std::string TvkcAbodeServiceClasterItem::GetCaption() const {
  const Variant A = GetOrderAmount();
  return Given(A) ? FormatServiceQuantity(VarToIntOrZero(A), Variant(ServiceInfo().ServiceId), true) : std::string();
}

std::string TvkcAbodeServiceClasterItem::GetHintText() const {
  std::string Text = "Услуга заказана " + GetPeriodText();
  if (IsNecessaryTrue()) Text += "\nЗаказ услуги обязателен";
  // Confirmation has three states: a value that is not given means none is needed, and only a
  // given one is read as yes or no.
  if (!Given(IsConfirmed)) Text += "\nУслуга не требует подтверждения";
  else Text += IsConfirmed.AsBoolean() ? "\nУслуга подтверждена" : "\nУслуга не подтверждена";
  return Text;
}

bool TvkcAbodeServiceClasterItem::Assign(const TgarDateIntervalItem& Other) {
  // The result is the base's answer alone; a difference in amount or cost does not show in it.
  const bool Changed = TvkcAbodeClasterItem::Assign(Other);
  if (const auto* O = dynamic_cast<const TvkcAbodeServiceClasterItem*>(&Other)) {
    // The storage's save point copies runs through Assign, both when it is set and when it is
    // rolled back. A field added to the class but not here would come back with its default value
    // after a rollback.
    OrderAmount = O->OrderAmount, MinAmount = O->MinAmount, AmountStep = O->AmountStep;
    IncludeToVoucher = O->IncludeToVoucher;
    NominalCost = O->NominalCost, NominalCurrencyId = O->NominalCurrencyId;
    Cost = O->Cost, CostCurrencyId = O->CostCurrencyId;
    CommissionSum = O->CommissionSum, CommissionPercent = O->CommissionPercent;
    CommissionCurrencyId = O->CommissionCurrencyId;
    ServiceLineId = O->ServiceLineId;
  }
  return Changed;
}

bool TvkcAbodeServiceClasterItem::ApplyCells(const std::vector<TvkcClasterDateGridItem*>& Cells) {
  // The base has to accept the cells first; on refusal amount, voucher flag and costs stay as they
  // were.
  if (!TvkcAbodeClasterItem::ApplyCells(Cells) || Cells.empty()) return false;
  auto* C = dynamic_cast<TvkcAbodeDateGridItem*>(Cells.front());
  if (!C) return true;
  MinAmount = Given(C->MinOrderAmount) ? VarToIntOrZero(C->MinOrderAmount)
              : Given(C->OrderStep)    ? VarToIntOrZero(C->OrderStep)
                                       : 1;
  // The amount is only ever raised: with a minimum of 3 a new run's default of 1 becomes 3, while
  // an amount of 5 stays. Daily services are left out because their amount is counted from the
  // days.
  if (!ServiceInfo().IsDaily() && VarToIntOrZero(OrderAmount) < MinAmount) OrderAmount = Variant(MinAmount);
  AmountStep = Given(C->OrderStep) && VarToIntOrZero(C->OrderStep) > 0 ? VarToIntOrZero(C->OrderStep) : 1;
  TvkcAbodeServiceGrid* G = ServiceGridOf(this);
  // The callback is optional, and calling an empty std::function would throw. Without it the
  // service stays off the voucher.
  IncludeToVoucher = G && G->IsServiceIncludedToVoucher && G->IsServiceIncludedToVoucher(ServiceInfo().ServiceId);
  // Costs and commission read earlier belong to the former cells, so each new placement clears
  // them. WriteToDataSet then leaves those fields unwritten.
  NominalCost = Cost = CommissionSum = CommissionPercent = Currency();
  NominalCurrencyId = CostCurrencyId = CommissionCurrencyId = 0;
  return true;
}

void TvkcAbodeServiceClasterItem::ReadFromDataSet(TDataSet* D) {
  TvkcAbodeClasterItem::ReadFromDataSet(D);
  // For daily services the field is skipped on purpose, as GetOrderAmount never looks at the
  // stored value for them.
  OrderAmount = ServiceInfo().IsDaily() ? Variant() : FieldValue(D, "OrderAmount");
  const Variant V = FieldValue(D, "IncludeToVoucher");
  IncludeToVoucher = Given(V) && V.AsBoolean();
  NominalCost = ToCurrency(FieldValue(D, "NominalCost"));
  Cost = ToCurrency(FieldValue(D, "Cost"));
  CommissionSum = ToCurrency(FieldValue(D, "CommissionSum"));
  CommissionPercent = ToCurrency(FieldValue(D, "CommissionPercent"));
  NominalCurrencyId = VarToIntOrZero(FieldValue(D, "NominalCurrencyId"));
  CostCurrencyId = VarToIntOrZero(FieldValue(D, "CostCurrencyId"));
  CommissionCurrencyId = VarToIntOrZero(FieldValue(D, "CommissionCurrencyId"));
  // The field is optional in the data set; without it the run keeps the line id it had.
  if (D->FindField("ServiceLineId")) ServiceLineId = FieldValue(D, "ServiceLineId");
}

void TvkcAbodeServiceClasterItem::WriteToDataSet(TDataSet* D) const {
  TvkcAbodeClasterItem::WriteToDataSet(D);
  SetField(D, "ServiceTypeId", Variant(ServiceInfo().ServiceTypeId));
  SetField(D, "IncludeToVoucher", Variant(IncludeToVoucher));
  const Currency Zero;
  // A zero sum without a currency counts as not set and is not written, so the record's field is
  // left alone. A zero sum with a currency is written, which keeps an explicit price of nothing.
  if (NominalCost.Value != Zero.Value || NominalCurrencyId != 0) {
    SetField(D, "NominalCost", Variant(NominalCost));
    SetField(D, "NominalCurrencyId", Variant(NominalCurrencyId));
  }
  if (Cost.Value != Zero.Value || CostCurrencyId != 0) {
    SetField(D, "Cost", Variant(Cost));
    SetField(D, "CostCurrencyId", Variant(CostCurrencyId));
  }
  // Percent and sum exclude each other, and the percent wins: with 10 percent set, a commission
  // sum and its currency are not written even if they have values.
  if (CommissionPercent.Value != Zero.Value) SetField(D, "CommissionPercent", Variant(CommissionPercent));
  else if (CommissionSum.Value != Zero.Value || CommissionCurrencyId != 0) {
    SetField(D, "CommissionSum", Variant(CommissionSum));
    SetField(D, "CommissionCurrencyId", Variant(CommissionCurrencyId));
  }
  if (D->FindField("ServiceLineId")) SetField(D, "ServiceLineId", ServiceLineId);
}

void TvkcAbodeServiceClasterItem::AdjustPeriod(TgarDate& Begin, TgarDate& End) const {
  TvkcAbodeServiceGrid* G = ServiceGridOf(this);
  // Without a grid the period is left untouched. The test has to stand before ServiceInfo, which
  // would raise in that case.
  if (!G) return;
  if (ServiceInfo().IsTwentyFourHour()) return TvkcAbodeClasterItem::AdjustPeriod(Begin, End);
  DayBoundPeriod(G->GetDatetimeTools(), Begin, End);
}

void TvkcAbodeServiceClasterItem::GetDayPeriod(TDataSet* D, TgarDate& Begin, TgarDate& End) {
  if (ServiceInfo().IsTwentyFourHour()) return TvkcAbodeClasterItem::GetDayPeriod(D, Begin, End);
  // Times of day are dropped, leaving whole days as DayBoundPeriod expects them. A record without
  // an end date becomes a one-day run that ends where it begins.
  const Variant B = FieldValue(D, "BeginDate"), E = FieldValue(D, "EndDate");
  Begin = Given(B) ? std::trunc(B.AsDateTime()) : 0;
  End = Given(E) ? std::trunc(E.AsDateTime()) : Begin;
}

void TvkcAbodeServiceClasterItem::WriteDayPeriod(TDataSet* D) const {
  const TvkcAbodeServiceRecordInfo& I = ServiceInfo();
  if (I.IsTwentyFourHour()) return TvkcAbodeClasterItem::WriteDayPeriod(D);
  // Both branches write whole days for services not sold by twenty-four hours. They differ in the
  // amount: a daily service stores its day count, so a run from the 10th to the 12th writes 3, and
  // the others store the amount the user ordered.
  if (I.IsDaily()) {
    SetField(D, "BeginDate", Variant(TDateTime(std::trunc(GetBeginDate()))));
    SetField(D, "EndDate", Variant(TDateTime(std::trunc(GetEndDate()))));
    SetField(D, "OrderAmount", Variant(DayCount()));
  } else {
    SetField(D, "BeginDate", Variant(TDateTime(DayBegin)));
    SetField(D, "EndDate", Variant(TDateTime(DayEnd)));
    SetField(D, "OrderAmount", OrderAmount);
  }
}

std::string TvkcAbodeServiceClasterItem::GetPeriodText() const {
  if (ServiceInfo().IsTwentyFourHour()) return TvkcAbodeClasterItem::GetPeriodText();
  // The end is a moment such as 23:59:59 and is cut to its date before it is shown.
  return "с " + FormatDateText(GetBeginDate()) + " по " + FormatDateText(std::trunc(GetEndDate())) + " (" +
         DayCountText(DayCount()) + ")";
}

// ---- the amount editor ------------------------------------------------------------------------------

namespace {
// Enter applies, Esc and leaving the editor discard.
class TAmountKeys : public QObject {
public:
  // The spin box is the parent, so the filter is destroyed together with it.
  TAmountKeys(QObject* Parent, TvkcAbodeServiceClasterPropertiesEditor* E) : QObject(Parent), FE(E) {}
  bool eventFilter(QObject*, QEvent* Ev) override {
    if (Ev->type() == QEvent::KeyPress) {
      const int K = static_cast<QKeyEvent*>(Ev)->key();
      // Returning true keeps the key from the spin box and from whatever would get it next, so
      // Enter does not act a second time.
      if (K == Qt::Key_Return || K == Qt::Key_Enter) return FE->HideEditor(true), true;
      if (K == Qt::Key_Escape) return FE->HideEditor(false), true;
    } else if (Ev->type() == QEvent::FocusOut)
      FE->HideEditor(false);
    // Everything else, the loss of focus included, still reaches the spin box for its own
    // handling.
    return false;
  }

private:
  TvkcAbodeServiceClasterPropertiesEditor* FE;
};
}  // namespace

TvkcAbodeServiceClasterPropertiesEditor::~TvkcAbodeServiceClasterPropertiesEditor() {
  // Deleting a focused spin box can send a focus-out, which calls HideEditor. With Claster already
  // null that call returns at once and does not touch a run or storage that is going away.
  Claster = nullptr;
  // The viewport owns the box and may have deleted it earlier; the QPointer is null then and the
  // delete does nothing.
  delete Editor.data();
}

void TvkcAbodeServiceClasterPropertiesEditor::ShowEditor(TvkcAbodeServiceClasterItem* C) {
  if (!C || !C->HasAmountEditor()) return;
  // Created on first use and kept for later runs. If the viewport has destroyed the box, the
  // QPointer is null and a new one is made.
  if (!Editor) {
    Editor = new QSpinBox(Grid->View->viewport());
    Editor->setObjectName("AmountEditor");
    Editor->hide();
    Editor->installEventFilter(new TAmountKeys(Editor, this));
    // Scrolling would leave the box away from its run, so it discards the input. Passing Editor as
    // the context ends the connection together with the box.
    QObject::connect(Grid->View->horizontalScrollBar(), &QScrollBar::valueChanged, Editor,
                     [this] { HideEditor(false); });
  }
  // The range has to be set before the value, because a spin box clamps what it is given: within
  // the default range of 0 to 99 an amount of 150 would turn into 99.
  Editor->setMaximum(999999999);
  Editor->setMinimum(C->GetMinOrderAmount());
  Editor->setSingleStep(C->GetAmountStep());
  TgarRect R;
  const TgarRect Item = C->GetBounds(), Client = Grid->GetClientBounds();
  // The box sits two pixels inside the run and is cut to the visible area. A low row still gets
  // the box's minimum height, so the digits stay readable.
  if (IntersectRect(R, Client, {Item.Left + 2, Item.Top + 2, Item.Right - 2, Item.Bottom - 2}) && R.Right > R.Left &&
      R.Bottom > R.Top)
    Editor->setGeometry(R.Left, R.Top, R.Right - R.Left, std::max(R.Bottom - R.Top, Editor->minimumSizeHint().height()));
  Editor->setValue(VarToIntOrZero(C->OrderAmount));
  // Set only once the box is ready, since HideEditor does nothing while Claster is null.
  Claster = C;
  Editor->show();
  Editor->setFocus();
}

void TvkcAbodeServiceClasterPropertiesEditor::HideEditor(bool Apply) {
  // A second call after the editor has closed, such as the focus-out caused by hiding it, ends
  // here.
  if (!Claster || FBusy) return;
  TvkcAbodeServiceClasterItem* C = Claster;
  // CancelEdit and the message from CheckAmount can take the focus away and so call HideEditor
  // again from inside. The guard object lowers the flag on each way out, the early return
  // included.
  FBusy = true;
  struct TDone {
    bool& B;
    ~TDone() { B = false; }
  } Done{FBusy};
  TvkcAbodeServiceClasterItemStorage* S = Grid->GetServiceStorage();
  S->CancelEdit();
  if (Apply) {
    // Takes over digits that were typed but not yet turned into a value; without it value() could
    // still return the former number.
    Editor->interpretText();
    const int32_t Value = Editor->value();
    // After a refused amount the editor stays open: the run goes back under edit, the box gets the
    // focus again and Claster is kept, so the next Enter tries again.
    if (!C->CheckAmount(Variant(Value))) {
      S->BeginEditClaster(C);
      Editor->setFocus();
      return;
    }
    // Pressing Enter on an unchanged amount only closes the box. For a real change, a run marked 2
    // was added on the board and keeps that mark, since it has to be saved as new.
    if (VarToIntOrZero(C->OrderAmount) != Value) {
      C->OrderAmount = Variant(Value);
      // The new amount is a change of the run like any other: the host writes it back as changed
      // (it used to reach the run alone, unseen by the order's saving and history).
      if (C->State != 2) C->State = 3;
      C->Invalidate();
      S->NotifyItem(C);
    }
  }
  Claster = nullptr;
  Editor->hide();
}

// ---- storage and grid -----------------------------------------------------------------------------------

TvkcAbodeServiceClasterItemStorage::TvkcAbodeServiceClasterItemStorage(TvkcAbodeServiceGrid* Grid)
    : TvkcAbodeClasterItemStorage(Grid),
      PropertiesEditor(std::make_unique<TvkcAbodeServiceClasterPropertiesEditor>(Grid)) {}

std::string TvkcAbodeServiceClasterItemStorage::GetDeleteQuestion(int32_t Kind) const {
  // Kinds without a text here give an empty string.
  if (Kind == 2) return "Вы действительно хотите удалить обязательную услугу.";
  if (Kind == 3) return "Услуга будет аннулирована.";
  return {};
}

TvkcAbodeServiceRecordInfo* TvkcAbodeServiceGrid::GetServiceRowInfo(int32_t RowKey) const {
  return dynamic_cast<TvkcAbodeServiceRecordInfo*>(GetRecordInfo(RowKey, false));
}

TgarRecordInfoFactory TvkcAbodeServiceGrid::GetRecordInfoClass() const {
  // A factory set on the grid goes before the service board's own. It must still build service row
  // records, or GetServiceRowInfo returns null for each row.
  if (RecordInfoClass) return RecordInfoClass;
  return [](int32_t RowId, TgarAbstractDateGrid* G) { return std::make_unique<TvkcAbodeServiceRecordInfo>(RowId, G); };
}

void TvkcAbodeServiceGrid::RowHeaderClick(TvkcAbodeRecordInfo* Info) {
  if (Info && (Info->RowOrderState & 0xFF) == 1) return;  // a partly ordered service row stays as it is
  TvkcAbodeDateGrid::RowHeaderClick(Info);
}

bool TvkcAbodeServiceGrid::CanEditAmount() {
  auto* C = dynamic_cast<TvkcAbodeServiceClasterItem*>(GetClasterStorage()->GetEditedClaster());
  // Asks the same question as ShowEditor, so the command is offered just where the editor would
  // open.
  return C && C->HasAmountEditor();
}

void TvkcAbodeServiceGrid::EditAmount() {
  // The run is fetched before CancelEdit, because it is the open edit that tells which run is
  // meant.
  auto* C = dynamic_cast<TvkcAbodeServiceClasterItem*>(GetClasterStorage()->GetEditedClaster());
  if (!C) return;
  GetServiceStorage()->CancelEdit();
  GetServiceStorage()->PropertiesEditor->ShowEditor(C);
}

void FillServiceLegend(TvkcLegendManager& M) {
  // Entries are added to those already present, so a second call on the same manager would show
  // each line twice.
  M.AddLegend(AbodeClasterLegendStyle(0), "Услуга подтверждена");
  M.AddLegend(AbodeClasterLegendStyle(1), "Услуга не подтверждена");
  M.AddLegend(AbodeClasterLegendStyle(2), "Услуга не требует подтверждения");
  M.AddLegend(AbodeClasterLegendStyle(3), "Заказ услуги обязателен");
}
