/*
 * Feeds a transport seat board from its load parameters and turns the trips picked on it into a
 * booking. The parameters are widened by the extra days into the board's query, and the board
 * widget reads and holds the result. Row lookups then scan the line records nested in that
 * widget's dataset, so they find nothing until a board is attached and its dataset is active.
 * Booking runs separately: a dialog made by a replaceable factory takes the route from the current
 * parameters, and its result stays in the box until the next run.
 */
#include "orders/transport/vkoTranspReservationBoardLoadBx.h"

#include <QDialog>

#include <cmath>

#include "clientdata/DB.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "protocol/protOrderBookData.h"
#include "protocol/protTransport.h"
#include "runtime/pulVariants.h"

// Tour, seat class and ports may stay empty; only the transport type and both points are required
// on top of the base check.
bool TvkoTranspReservationLoadBoxParams::IsValid() const {
  return TvkcResourceLoadBoxParams::IsValid() && !VarIsEmptyValue(TransportTypeId) && !VarIsEmptyValue(DeparturePointId) &&
         !VarIsEmptyValue(ArrivalPointId);
}

void TvkoTranspReservationLoadBoxParams::Clear() {
  // The extra days and the book being made stay.
  TvkoOrderBookCommonInfo* Info = CommonInfo;
  *this = TvkoTranspReservationLoadBoxParams(Variant::Null(), AdditionalDays, Variant::Null());
  // The assignment above replaces the whole object, this pointer included, so the saved value is
  // put back afterwards.
  CommonInfo = Info;
}

// For a source of this class, Changed is overwritten rather than accumulated, and nothing is
// copied when all compared values match. CommonInfo is not compared, so a source differing only in
// that pointer leaves this object as it was.
void TvkoTranspReservationLoadBoxParams::AssignIfChanged(const TvkcResourceLoadBoxParams& Source, bool& Changed) {
  const auto* S = dynamic_cast<const TvkoTranspReservationLoadBoxParams*>(&Source);
  if (!S) {
    TvkcResourceLoadBoxParams::AssignIfChanged(Source, Changed);
    return;
  }
  // Mine and Theirs are paired by index: a new field has to go into both at the same position, or
  // unrelated values get compared.
  const Variant* Mine[] = {&BeginDate,       &EndDate,      &TourId,        &TourPointId,  &TourProductType,
                           &TransportTypeId, &TransportClassId, &DeparturePointId, &DeparturePortId, &ArrivalPointId,
                           &ArrivalPortId,   &TouragencyId, &BaggageValue,  &PriceListId,  &CurrencyId,
                           &ExchangeRuleId,  &PartnerOrgId};
  const Variant* Theirs[] = {&S->BeginDate,       &S->EndDate,      &S->TourId,        &S->TourPointId,  &S->TourProductType,
                             &S->TransportTypeId, &S->TransportClassId, &S->DeparturePointId, &S->DeparturePortId,
                             &S->ArrivalPointId,  &S->ArrivalPortId, &S->TouragencyId, &S->BaggageValue, &S->PriceListId,
                             &S->CurrencyId,      &S->ExchangeRuleId, &S->PartnerOrgId};
  Changed = AdditionalDays != S->AdditionalDays || RoundTrip != S->RoundTrip || TableView != S->TableView ||
            CustomerType != S->CustomerType;
  for (size_t I = 0; I < std::size(Mine) && !Changed; ++I) Changed = !VarSameValues(*Mine[I], *Theirs[I]);
  if (!Changed) return;
  TvkoOrderBookCommonInfo* Info = CommonInfo;
  *this = *S;
  // A source without a book keeps the one already held here.
  CommonInfo = S->CommonInfo ? S->CommonInfo : Info;
}

TvkoTranspBoardParams TvkoTranspReservationLoadBoxParams::BoardParams() const {
  TvkoTranspBoardParams B;
  B.TourId = TourId, B.TourPointId = TourPointId, B.TransportTypeId = TransportTypeId;
  B.DeparturePointId = DeparturePointId, B.ArrivalPointId = ArrivalPointId, B.TouragencyId = TouragencyId;
  B.TransportClassId = TransportClassId, B.DeparturePortId = DeparturePortId, B.ArrivalPortId = ArrivalPortId;
  // Times are cut off before widening: with 3 extra days, 45000.75 to 45010.5 becomes 44997 to
  // 45013.
  B.BeginDate = std::floor(VarToDateDef(BeginDate, 0)) - AdditionalDays;
  B.EndDate = std::floor(VarToDateDef(EndDate, 0)) + AdditionalDays;
  return B;
}

TvkoTranspReservationBoardLoadBox::TvkoTranspReservationBoardLoadBox() {
  Init();
  ReservationDialogClass = [] { return std::make_unique<TvkoTranspReservationDialog>(); };
}

// The cast is unchecked and relies on CreateParams making this very type.
TvkoTranspReservationLoadBoxParams& TvkoTranspReservationBoardLoadBox::TranspParams() const {
  return static_cast<TvkoTranspReservationLoadBoxParams&>(*Params);
}

std::unique_ptr<TvkcResourceLoadBoxParams> TvkoTranspReservationBoardLoadBox::CreateParams() {
  return std::make_unique<TvkoTranspReservationLoadBoxParams>(Variant::Null(), 3, Variant::Null());
}

void TvkoTranspReservationBoardLoadBox::LoadData(TvkcResourceLoadBoxParams& P) {
  if (!Board) return;
  auto& T = static_cast<TvkoTranspReservationLoadBoxParams&>(P);
  Board->LoadData(T.BoardParams());
  Board->SetRoundTrip(T.RoundTrip);
}

TgarDataSetArray TvkoTranspReservationBoardLoadBox::GetDataSets() { return Board ? Board->DataSets() : TgarDataSetArray(); }

// The dates already include the extra days, so AdditionalDays passed beside them must not be added
// again.
std::unique_ptr<TgarCalendarReservationBoardParams> TvkoTranspReservationBoardLoadBox::CreateBoardParams() {
  auto B = std::make_unique<TgarCalendarReservationBoardParams>();
  const TvkoTranspBoardParams Days = TranspParams().BoardParams();
  B->BeginDate = Days.BeginDate, B->EndDate = Days.EndDate;
  B->AdditionalDays = TranspParams().AdditionalDays;
  return B;
}

// The scan moves the cursor of the board's own nested dataset and leaves it on the row found, or
// at the end.
std::unique_ptr<TgarMasterRecordInfo> TvkoTranspReservationBoardLoadBox::CreateRowData(int32_t RowKey) {
  if (!Board || !Board->cdsBoard.Active()) return nullptr;
  TDataSet* Lines = GetNestedDataSet(Board->cdsBoard, protTransport::Field::RBlines);
  if (!Lines) return nullptr;
  for (Lines->First(); !Lines->Eof(); Lines->Next()) {
    if (VarToIntOrZero(Lines->FieldByName(protOrderBook::Field::Id)->Value()) != RowKey) continue;
    auto Info = std::make_unique<TvkoTranspMasterRecordInfo>();
    Info->RowId = RowKey;
    Info->TripId = Lines->FieldByName(protOrderBook::Field::TripId)->Value();
    Info->TransportClassId = Lines->FieldByName(protOrderBook::Field::TransportClassId)->Value();
    Info->IsBack = VarToBoolOrFalse(Lines->FieldByName(protTransport::Field::IsBack)->Value());
    Info->Caption = VarToTextDef(Lines->FieldByName("TripName")->Value(), "");
    return Info;
  }
  return nullptr;
}

// Seat class and caption are left out of the comparison. A null or differently typed Other gives
// false.
bool TvkoTranspMasterRecordInfo::IsSameAs(const TgarMasterRecordInfo* Other) const {
  const auto* O = dynamic_cast<const TvkoTranspMasterRecordInfo*>(Other);
  return O && O->RowId == RowId && O->IsBack == IsBack && VarSameValues(O->TripId, TripId);
}

// A source of another type, or null, leaves this record unchanged.
void TvkoTranspMasterRecordInfo::Assign(const TgarMasterRecordInfo* Source) {
  if (const auto* S = dynamic_cast<const TvkoTranspMasterRecordInfo*>(Source)) *this = *S;
}

void TvkoTranspReservationBoardLoadBox::ClearData() {}

int TvkoTranspReservationBoardLoadBox::ExecuteReservationDialog(const TvkoTripRecord& Outbound, const TvkoTripRecord& Return,
                                                                const TvkoTranspCustomer& Customer,
                                                                const std::function<void(TvkoTranspReservationDialog&)>& Prepare,
                                                                const std::function<int(TvkoTranspReservationDialog&)>& Run) {
  // Reset first, so that a run ending without a booking can't leave the previous one's result
  // behind.
  Booked = Variant::Null();
  BookedCustomerType = 0;
  // The dialog lives only for this call, so Prepare and Run must not keep the reference they are
  // given.
  std::unique_ptr<TvkoTranspReservationDialog> Dialog = ReservationDialogClass();
  const TvkoTranspReservationLoadBoxParams& P = TranspParams();
  Dialog->Load(Variant::Null(), P.DeparturePointId, P.ArrivalPointId, Outbound, Return, Customer);
  if (Prepare) Prepare(*Dialog);
  // When a remote trip has no seats at opening, the && stops here: neither Run nor exec is called
  // and Ok is false. A custom Run must return QDialog::Accepted to count as success.
  const bool Ok = !Dialog->NoRemoteSeatsAtOpening() && (Run ? Run(*Dialog) : Dialog->exec()) == QDialog::Accepted;
  const int Answer = TranspReservationAnswer(Ok, Dialog->CloseReason);
  if (Answer == 1) {
    Booked = Dialog->BookedOrderBook;
    BookedCustomerType = Dialog->BookedCustomerType;
  }
  return Answer;
}

// Both outputs are reset before any check, so on false the caller gets a Null trip and an empty
// name, not old values.
bool TvkoTranspReservationBoardLoadBox::GetTripOfMasterRow(const Variant& RowId, Variant& TripId, std::string& Text) const {
  TripId = Variant::Null();
  Text.clear();
  if (!Board || !Board->cdsBoard.Active()) return false;
  TDataSet* Lines = GetNestedDataSet(Board->cdsBoard, protTransport::Field::RBlines);
  if (!Lines) return false;
  for (Lines->First(); !Lines->Eof(); Lines->Next())
    if (VarSameValues(Lines->FieldByName(protOrderBook::Field::Id)->Value(), RowId)) {
      TripId = Lines->FieldByName(protOrderBook::Field::TripId)->Value();
      Text = VarToTextDef(Lines->FieldByName("TripName")->Value(), "");
      return true;
    }
  return false;
}
