/*
 * Completes the base frame for a service order: a per-person checkbox joins the upper group, and
 * the period comes from the order frame's master. Init records once whether the linked
 * accommodation order counts nights. The date and method handlers then cut typed dates to whole
 * days for a daily method and refill the amount through GetDefaultOrderAmount, which reads that
 * record. On apply AddOrderRows appends one row and amends it with the accommodation's hours and
 * the order's id.
 */
#include "orders/nonstandard/vkoServiceNonstandardServiceFrm.h"

#include <QGridLayout>
#include <QGroupBox>

#include <cmath>

#include "clientdata/DB.h"
#include "clientdata/pulDataFrame.h"
#include "controls/grid/garCtrls.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garDropDownEdit.h"
#include "controls/grid/garEditProperties.h"
#include "protocol/protOrderBookData.h"
#include "runtime/pulVariants.h"
#include "tourism/cards/vkcCardEditors.h"
#include "tourism/common/vkcCommonUtils.h"

namespace BookField = protOrderBook::Field;

namespace {

// A closed or absent dataset and an unknown field give Null just as an empty field does, so
// callers need one emptiness test only.
Variant ServiceFieldValue(TDataSet* D, const char* Field) {
  TField* F = D && D->Active() ? D->FindField(Field) : nullptr;
  return F ? F->Value() : Variant::Null();
}

// A date is a day number with the time as its fraction: 46539.75 gives 0.75, which is 18:00. An
// empty value gives 0, midnight.
double TimeOfDay(const Variant& V) {
  const double T = VarToFloatOrZero(V);
  return T - std::floor(T);
}

}  // namespace

TvkoServiceNonstandardServiceFrame::TvkoServiceNonstandardServiceFrame(QWidget* Owner)
    : TvkoCustomNonstandardServiceFrame(Owner) {
  setObjectName("TvkoServiceNonstandardServiceFrame");
  auto* L = static_cast<QGridLayout*>(gMain->layout());
  eIsIndividual = new TgarDBCheckBox(gMain);
  eIsIndividual->setObjectName("eIsIndividual");
  if (auto* P = dynamic_cast<TgarCheckBoxProperties*>(eIsIndividual->Properties())) P->SetCaption("На человека");
  // The same source as the service method's editor, so both edit one service row.
  eIsIndividual->DataBinding()->SetDataSource(eServicemethod->DataBinding()->DataSource());
  eIsIndividual->DataBinding()->SetDataField(BookField::IsIndividual);
  L->addWidget(eIsIndividual, L->rowCount(), 1);
  // A virtual call made while the base is being constructed cannot reach this class's override, so
  // the checkbox gets its read-only state here, once it exists.
  UpdateOrderControls();
}

TDataSet* TvkoServiceNonstandardServiceFrame::PeriodDataSet() const {
  // The service order's days are its book's.
  TpulCustomDataFrame* Book = FOrderFrame ? FOrderFrame->DirectMaster() : nullptr;
  return Book ? Book->GetDataSet() : nullptr;
}

bool TvkoServiceNonstandardServiceFrame::LinkedAbode(Variant& BeginDate, Variant& EndDate, Variant& Amount) const {
  const Variant Linked = ServiceFieldValue(FOrderFrame ? FOrderFrame->GetDataSet() : nullptr, BookField::LinkedAbodeOrderId);
  TDataSet* Abode = FAbodeOrderFrame ? FAbodeOrderFrame->GetDataSet() : nullptr;
  if (VarIsEmptyValue(Linked) || !Abode || !Abode->Active()) return false;
  // Several result fields come back as an array in the order named. Anything else means that no
  // accommodation order has this id, and the three outputs stay untouched.
  const Variant Found = Abode->Lookup(BookField::Id, Linked, "BeginDate;EndDate;OrderAmount");
  if (!Found.IsArray()) return false;
  BeginDate = Found.GetElement(0);
  EndDate = Found.GetElement(1);
  Amount = Found.GetElement(2);
  return true;
}

void TvkoServiceNonstandardServiceFrame::Init(TpulCustomDataFrame* OrderFrame, TpulCustomDataFrame* AbodeOrderFrame,
                                              TDataSet* ServiceDataSet, bool WithOrder, TCostCheck OnValidateCosts,
                                              IvkcHotelSetLoad* HotelSetLoad) {
  // LinkedAbode below reads the frame pointers held by the base, so the base must take them first.
  TvkoCustomNonstandardServiceFrame::Init(OrderFrame, AbodeOrderFrame, ServiceDataSet, WithOrder,
                                          std::move(OnValidateCosts), HotelSetLoad);
  FLinkedAbodeCountsNights = false;
  Variant Begin, End, Amount;
  // Nights are counted when the whole days between begin and end equal the amount: day 10 to day
  // 13 with amount 3 does, with amount 4 it does not. The answer stays as found until the next
  // Init.
  if (LinkedAbode(Begin, End, Amount))
    FLinkedAbodeCountsNights = std::floor(VarToFloatOrZero(End)) - std::floor(VarToFloatOrZero(Begin)) == VarToFloatOrZero(Amount);
}

void TvkoServiceNonstandardServiceFrame::UpdateOrderControls() {
  TvkoCustomNonstandardServiceFrame::UpdateOrderControls();
  if (eIsIndividual) SetEditorReadOnly(eIsIndividual, !FWithOrder);
}

// Method 3 beside an accommodation order that counts nights takes one less, so a count of 4 days
// becomes 3.
int32_t TvkoServiceNonstandardServiceFrame::GetDefaultOrderAmount() {
  int32_t Days = CalcPeriodDays(eBeginDate->EditValue(), eEndDate->EditValue(), false, 0);
  const Variant Linked = ServiceFieldValue(FOrderFrame ? FOrderFrame->GetDataSet() : nullptr, BookField::LinkedAbodeOrderId);
  if (VarToIntOrZero(eServicemethod->EditValue()) == 3 && !VarIsEmptyValue(Linked) && FLinkedAbodeCountsNights) --Days;
  return Days;
}

void TvkoServiceNonstandardServiceFrame::DatesChanged(bool Begin) {
  // Setting the editors below changes values again; the flag marks those changes as the frame's
  // own. It clears on the early returns too.
  TvkoFlagScope Updating(FUpdating);
  if (VarIsEmptyValue(eBeginDate->EditValue()) || VarIsEmptyValue(eEndDate->EditValue())) return;
  if (!IsDailyServiceMethod(ServiceFieldValue(ServiceRow(), BookField::ServiceMethod))) return;
  TgarDateEdit* Changed = Begin ? eBeginDate : eEndDate;
  // Only the date just changed loses its hours, and before the amount is computed, since
  // GetDefaultOrderAmount reads the editors.
  Changed->SetEditValue(Variant(TDateTime(std::floor(VarToFloatOrZero(Changed->EditValue())))));
  eOrder->SetEditValue(Variant(GetDefaultOrderAmount()));
}

void TvkoServiceNonstandardServiceFrame::MethodChanged() {
  TvkoFlagScope Updating(FUpdating);
  if (VarIsEmptyValue(eBeginDate->EditValue()) || VarIsEmptyValue(eEndDate->EditValue())) return;
  if (!IsDailyServiceMethod(eServicemethod->EditValue())) return;
  // Under the previous method either date may have carried hours, so both are cut.
  for (TgarDateEdit* E : {eBeginDate, eEndDate}) E->SetEditValue(Variant(TDateTime(std::floor(VarToFloatOrZero(E->EditValue())))));
  eOrder->SetEditValue(Variant(GetDefaultOrderAmount()));
}

void TvkoServiceNonstandardServiceFrame::AddOrderRows() {
  if (!FServiceDataSet || !FOrderFrame) return;
  // Lives to the end of the method, so the order frame's rows return to their place after the last
  // post.
  TvkoFrameStateKeeper Keep(FOrderFrame);
  TDataSet& Services = *FServiceDataSet;
  AppendServiceRow(Services);
  // A service by twenty-four hours keeps the hours of the accommodation it goes with.
  Variant Begin, End, Amount;
  if (VarToIntOrZero(ServiceFieldValue(ServiceRow(), BookField::ServiceMethod)) == 3 && LinkedAbode(Begin, End, Amount)) {
    Services.Edit();
    // The typed day with the stay's hour: day 46539 beside a stay beginning at 14:00 is stored as
    // 46539 + 14/24.
    Services.FieldByName(BookField::BeginDate)->SetValue(
        Variant(TDateTime(std::floor(VarToFloatOrZero(eBeginDate->EditValue())) + TimeOfDay(Begin))));
    Services.FieldByName(BookField::EndDate)->SetValue(
        Variant(TDateTime(std::floor(VarToFloatOrZero(eEndDate->EditValue())) + TimeOfDay(End))));
    Services.Post();
  }
  if (TField* Order = Services.FindField(BookField::ServiceOrderId)) {
    // The row is put into edit mode afresh, as the post above may have ended it.
    Services.Edit();
    Order->SetValue(ServiceFieldValue(FOrderFrame->GetDataSet(), BookField::Id));
    Services.Post();
  }
  SendDataSetLayoutChange(&Services, false);
}
