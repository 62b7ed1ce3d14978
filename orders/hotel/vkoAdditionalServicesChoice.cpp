/*
 * Applies ticks to the load's datasets and derives totals and refusals from them. Rows belong to a
 * line through OrderId, and a line's Ordered field has three states: True, False, and Null for
 * partly ticked, which counts as chosen. Both tick functions write the rows first, recount them
 * with CountTicks, and then post the line with its new state and its cost or group count. Other
 * walks use cloned cursors, so the records shown in the dialog stay current.
 */
#include "orders/hotel/vkoAdditionalServicesChoice.h"

#include <cmath>

#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"
#include "orders/hotel/vkoAdditionalServicesLoad.h"
#include "runtime/pulVariants.h"

namespace {

constexpr int32_t NoSeatTouristType = 2;


// The emptiness test comes first: Null means partly ticked and counts as chosen, and AsBoolean is
// then asked only of a real value.
bool Chosen(const Variant& Ordered) { return VarIsEmptyValue(Ordered) || Ordered.AsBoolean(); }

// Rows and accommodation lines follow the ticked rows' costs; transfers and group-sold services
// are priced per group.
bool CostFollowsRows(TvkoAdditionalServicesLoad& L, TvkoServiceKind K) {
  if (K == TvkoServiceKind::Abode) return true;
  if (K == TvkoServiceKind::Transfer) return false;
  // Reads the service of the current additional line, so the caller must have placed the line
  // dataset on the right record first.
  return L.ServiceInfo(L.AdditionalServices().FieldByName("ServiceId")->Value()).IsIndividual;
}

// An unknown amount makes the whole sum unknown instead of counting as zero. The sum is rounded to
// four decimals to drop floating-point residue, so 0.1 + 0.2 gives exactly what 0.3 does.
Variant Add(const Variant& A, const Variant& B) {
  if (VarIsEmptyValue(A) || VarIsEmptyValue(B)) return Variant::Null();
  return Variant(std::round((A.AsDouble() + B.AsDouble()) * 10000.0) / 10000.0);
}

// Walks the rows of the current line (on a cursor of their own).
template <class Fn>
void ForRows(TvkoAdditionalServicesLoad& L, TvkoServiceKind K, Fn Work) {
  // The order is taken from the current line once, before the walk starts. The clone works on the
  // same records, so what Work posts is seen by the next count.
  const Variant Order = ServiceLinesOf(L, K).FieldByName("OrderId")->Value();
  TpulClientDataSet C;
  C.CloneCursor(&ServiceRowsOf(L, K), true);
  for (C.First(); !C.Eof(); C.Next())
    if (VarSameValues(C.FieldByName("OrderId")->Value(), Order)) Work(C);
}

struct TTicks {
  int32_t Ticked = 0, All = 0;
  Variant Cost = Variant(0.0);
};
// With rows of 100 and 50 ticked and one of 30 not, this gives Ticked 2, All 3 and Cost 150. No
// ticked row gives a Cost of 0, and one ticked row without a cost makes it Null.
TTicks CountTicks(TvkoAdditionalServicesLoad& L, TvkoServiceKind K) {
  TTicks T;
  ForRows(L, K, [&](TDataSet& R) {
    ++T.All;
    if (!VarToBoolDef(R.FieldByName("Ordered")->Value(), false)) return;
    ++T.Ticked;
    T.Cost = Add(T.Cost, R.FieldByName("Cost")->Value());
  });
  return T;
}

// Starts editing only when the record is not being edited already, so changes pending in the grid
// are kept and posted together with the tick.
void EditLine(TDataSet& D) {
  if (D.State() != dsEdit && D.State() != dsInsert) D.Edit();
}

}  // namespace

TpulClientDataSet& ServiceLinesOf(TvkoAdditionalServicesLoad& L, TvkoServiceKind K) {
  return K == TvkoServiceKind::Abode ? L.AbodeServices() : K == TvkoServiceKind::Transfer ? L.TransferServices() : L.AdditionalServices();
}

TpulClientDataSet& ServiceRowsOf(TvkoAdditionalServicesLoad& L, TvkoServiceKind K) {
  return K == TvkoServiceKind::Abode      ? L.AbodeServicePlaces()
         : K == TvkoServiceKind::Transfer ? L.TransferServiceTourists()
                                          : L.AdditionalServiceTourists();
}

void TickServiceLine(TvkoAdditionalServicesLoad& L, TvkoServiceKind K, bool Ticked) {
  TpulClientDataSet& Lines = ServiceLinesOf(L, K);
  if (Lines.IsEmpty()) return;
  ForRows(L, K, [&](TDataSet& R) {
    R.Edit();
    R.FieldByName("Ordered")->SetValue(Variant(Ticked));
    R.Post();
  });
  // Counted only after all rows are posted; counting earlier would sum the old ticks.
  const TTicks T = CountTicks(L, K);
  EditLine(Lines);
  Lines.FieldByName("Ordered")->SetValue(Variant(Ticked));
  // A cost that follows the rows becomes their sum, or Null when the line is unticked. A
  // group-priced line keeps its cost per group and only its number of groups changes.
  if (CostFollowsRows(L, K)) Lines.FieldByName("Cost")->SetValue(Ticked ? T.Cost : Variant::Null());
  else TvkoAdditionalServicesLoad::UpdateGroupCount(Lines, T.Ticked);
  Lines.Post();
}

void TickServiceRow(TvkoAdditionalServicesLoad& L, TvkoServiceKind K, bool Ticked) {
  TpulClientDataSet& Rows = ServiceRowsOf(L, K);
  TpulClientDataSet& Lines = ServiceLinesOf(L, K);
  // The line is made current before anything is written, because CountTicks and CostFollowsRows
  // both work from the current line. A row whose line is not found is left alone.
  if (Rows.IsEmpty() || !Lines.Locate("OrderId", Rows.FieldByName("OrderId")->Value(), 0)) return;
  EditLine(Rows);
  Rows.FieldByName("Ordered")->SetValue(Variant(Ticked));
  Rows.Post();
  const TTicks T = CountTicks(L, K);
  EditLine(Lines);
  // Of three rows, none ticked gives False, all three True, and one or two Null. Testing for zero
  // first makes a line without ticked rows unticked in every case.
  Lines.FieldByName("Ordered")->SetValue(T.Ticked == 0 ? Variant(false) : T.Ticked == T.All ? Variant(true) : Variant::Null());
  if (CostFollowsRows(L, K)) Lines.FieldByName("Cost")->SetValue(T.Cost);
  else TvkoAdditionalServicesLoad::UpdateGroupCount(Lines, T.Ticked);
  Lines.Post();
}

// Sums Price and not Cost, so group counts and amounts are already included, and partly ticked
// lines take part. With nothing chosen the total is 0, which differs from Null.
Variant ServiceChoiceTotal(TvkoAdditionalServicesLoad& L, int32_t TransferRoute) {
  Variant Sum(0.0);
  for (TvkoServiceKind K : {TvkoServiceKind::Abode, TvkoServiceKind::Transfer, TvkoServiceKind::Additional}) {
    TpulClientDataSet C;
    C.CloneCursor(&ServiceLinesOf(L, K), true);
    for (C.First(); !C.Eof(); C.Next()) {
      if (K == TvkoServiceKind::Transfer && VarToIntOrZero(C.FieldByName("TransferRoute")->Value()) != TransferRoute) continue;
      if (!Chosen(C.FieldByName("Ordered")->Value())) continue;
      Sum = Add(Sum, C.FieldByName("Price")->Value());
      // Once Null, the sum cannot become a number again, so the walk stops here.
      if (VarIsEmptyValue(Sum)) return Sum;
    }
  }
  return Sum;
}

void CheckServiceChoice(TvkoAdditionalServicesLoad& L, const TvkoTransferTermsOf& Terms) {
  // Always throws, so the checks after a call run only when the earlier ones passed.
  auto Refuse = [&](TvkoServiceKind K, const char* Text, const Variant& OrderId, const char* Field) {
    EvkoServiceChoiceError E(Text, K, OrderId);
    E.Field = Field;
    throw E;
  };
  // Only tourists without a place among the ticked ones of the line.
  auto OnlyNoSeat = [&](TvkoServiceKind K, const Variant& OrderId) {
    bool NoSeat = false, Other = false;
    TpulClientDataSet R;
    R.CloneCursor(&ServiceRowsOf(L, K), true);
    for (R.First(); !R.Eof(); R.Next()) {
      if (!VarSameValues(R.FieldByName("OrderId")->Value(), OrderId) || !VarToBoolDef(R.FieldByName("Ordered")->Value(), false))
        continue;
      (VarToIntOrZero(R.FieldByName("TouristTypeId")->Value()) == NoSeatTouristType ? NoSeat : Other) = true;
    }
    // False as well when no row of the line is ticked: the rule needs at least one ticked tourist
    // without a place and no other.
    return NoSeat && !Other;
  };
  // The lines are walked on cursors of their own: the views that show them keep their places (and
  // a view that reads a line's rows moves the lines for a moment, which stopped a walk of its own).
  TpulClientDataSet Transfers;
  Transfers.CloneCursor(&L.TransferServices(), true);
  for (Transfers.First(); !Transfers.Eof(); Transfers.Next()) {
    if (!Chosen(Transfers.FieldByName("Ordered")->Value())) continue;
    const Variant Order = Transfers.FieldByName("OrderId")->Value();
    if (Transfers.FieldByName("ForConnect")->AsString().empty())
      Refuse(TvkoServiceKind::Transfer, ServiceChoiceEmptyFieldText, Order, "ForConnect");
    // Without a Terms function the transfer counts as not individual, and the name board is never
    // demanded.
    const TvkoTransferTerms T = Terms ? Terms(Transfers.FieldByName("TransferId")->Value()) : TvkoTransferTerms{};
    // A name board is required only when the transfer is individual and its meeting conditions
    // contain a percent sign.
    if (T.Individual && T.MeetingConditions.find('%') != std::string::npos &&
        Transfers.FieldByName("Nameboard")->AsString().empty())
      Refuse(TvkoServiceKind::Transfer, ServiceChoiceEmptyFieldText, Order, "Nameboard");
    if (OnlyNoSeat(TvkoServiceKind::Transfer, Order)) Refuse(TvkoServiceKind::Transfer, ServiceChoiceOnlyNoSeatText, Order, "");
  }
  TpulClientDataSet Extra;
  Extra.CloneCursor(&L.AdditionalServices(), true);
  for (Extra.First(); !Extra.Eof(); Extra.Next()) {
    const Variant Order = Extra.FieldByName("OrderId")->Value();
    if (Chosen(Extra.FieldByName("Ordered")->Value()) && OnlyNoSeat(TvkoServiceKind::Additional, Order))
      Refuse(TvkoServiceKind::Additional, ServiceChoiceOnlyNoSeatText, Order, "");
  }
}

// Times of day are cut off on all three values. With a stay from 45000.58 to 45003.5, a date of
// 45003.9 is accepted because its day is 45003, while 45004.0 is refused.
bool ServiceDateWithinStay(double Date, double StayBegin, double StayEnd) {
  const double Day = std::floor(Date);
  return Day >= std::floor(StayBegin) && Day <= std::floor(StayEnd);
}

// From 45000.25 a change to 45000.99 is kept, and one to 45001.0 is not.
bool TransferTimeKeepsDay(double Current, double Typed) { return std::floor(Current) == std::floor(Typed); }
