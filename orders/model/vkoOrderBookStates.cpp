/*
 * Derives the confirmation and avoidance state of orders from their nested rows, then the state of
 * the whole book from its orders. A state is True or False when the rows agree, Null when they
 * disagree or are undecided, and Empty when there are no rows to judge. Because Null has several
 * causes, separate need flags tell whether there was anything to decide. The Calc functions store
 * states and flags in the order's fields, and the book functions read those fields, so orders must
 * be calculated before the book. Walking a master dataset also changes which nested rows are seen.
 */
#include "orders/model/vkoOrderBookStates.h"
#include "orders/model/vkoFieldShortcuts.h"

#include "clientdata/pulDBClient.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcDataSetUtils.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "protocol/protOrderBookData.h"

namespace BookField = protOrderBook::Field;

namespace {

bool Exists(TpulCustomClientDataSet& DataSet, const char* Expression, const std::vector<Variant>& Values = {}) {
  return RowExists(DataSet, Expression, Values);
}

// A closed dataset counts as empty, so callers need not open it or test for that first.
bool IsEmptySet(TpulCustomClientDataSet& DataSet) { return !DataSet.Active() || DataSet.IsEmpty(); }

bool HasAvoidedValue(TpulCustomClientDataSet& DataSet, bool Value) {
  return Exists(DataSet, Value ? "IsAvoided = True" : "IsAvoided = False");
}

using vko_fields::IsTrue;
// Empty is not Null here: Empty means there were no rows, Null means no clear answer.
bool IsNullState(const Variant& V) { return V.IsNull(); }

// Takes whether a True row and a False row exist. Exactly one of them gives that Boolean; both or
// neither give Null.
Variant StateOf(bool True, bool False) {
  if (True && !False) return Variant(true);
  if (False && !True) return Variant(false);
  return Variant::Null();
}

// Fields hold no Empty, so a state without rows is written as Null, and the difference between the
// two ends here.
void Store(TDataSet& Row, const char* Name, const Variant& State) {
  Row.FieldByName(Name)->SetValue(State.IsEmpty() ? Variant::Null() : State);
}

// The abode order's accumulators: Null, a Boolean, or mixed (two rows disagreed).
const Variant Mixed = Variant(1000);
// The type is tested first, so a Null or Boolean accumulator is not read as an integer.
bool IsMixed(const Variant& V) { return V.VarType() == varInteger && V.AsInteger() == 1000; }

// Folds one dataset into Acc. With Total set, avoided rows count too; otherwise only rows with
// IsAvoided False do. Undecided rows are passed over, so Acc stays Null until some dataset has a
// decided row. Mixed is final: once reached, later datasets are not read.
void Accumulate(TpulCustomClientDataSet& DataSet, Variant& Acc, bool Total) {
  if (IsMixed(Acc) || IsEmptySet(DataSet)) return;
  const char* First = Total ? "IsConfirmed is not Null" : "IsConfirmed is not Null and IsAvoided = False";
  const char* Other = Total ? "IsConfirmed is not Null and IsConfirmed = ?"
                            : "IsConfirmed is not Null and IsConfirmed = ? and IsAvoided = False";
  if (Acc.IsNull()) {
    Variant Value;
    if (!DataSet.LookupExpression(First, {}, BookField::IsConfirmed, 0, Value)) Value = Variant::Null();
    Acc = Value.IsNull() ? Variant::Null() : Variant(VarToBoolOrFalse(Value));
  }
  // This runs right after the first value is taken as well, so a single dataset holding both True
  // and False becomes Mixed in one call. With Acc True from the rooms, one service with False does
  // the same.
  if (!Acc.IsNull() && Exists(DataSet, Other, {Variant(!Acc.AsBoolean())})) Acc = Mixed;
}

}  // namespace

// The row already has an answer, True or False, and is not avoided; undecided rows do not count.
bool HasConfirmableRow(TpulCustomClientDataSet& DataSet) { return Exists(DataSet, "IsConfirmed is not null and IsAvoided = False"); }
bool HasConfirmableTouristRow(TpulCustomClientDataSet& Tourists) { return HasConfirmableRow(Tourists); }
bool HasConfirmationRow(TpulCustomClientDataSet& DataSet) { return Exists(DataSet, "IsConfirmed is not null"); }
// A row refused with False has nothing to avoid, so only undecided and confirmed rows qualify.
bool HasAvoidableRow(TpulCustomClientDataSet& DataSet) {
  return Exists(DataSet, "((IsConfirmed is null) or (IsConfirmed = True)) and (IsAvoided = False)");
}
// IsNeedConfirm is a flag the Calc functions store on orders, so the answer is as fresh as the
// last calculation.
bool HasOpenNeedConfirmRow(TpulCustomClientDataSet& DataSet) { return Exists(DataSet, "IsNeedConfirm = True and IsAvoided <> True"); }
bool HasOpenNeedAvoidanceRow(TpulCustomClientDataSet& DataSet) {
  return Exists(DataSet, "IsNeedAvoidance = True and IsAvoided <> True");
}

Variant GetConfirmedState(TpulCustomClientDataSet& DataSet) {
  // Empty means no rows at all. If rows exist but none that is not avoided has an answer, the
  // result is Null, the same as for a disagreement; callers pair it with HasConfirmableRow to tell
  // the two apart.
  if (IsEmptySet(DataSet)) return Variant();
  return StateOf(Exists(DataSet, "IsAvoided = False and IsConfirmed = True"), Exists(DataSet, "IsAvoided = False and IsConfirmed = False"));
}

Variant GetTotalConfirmedState(TpulCustomClientDataSet& DataSet) {
  // Avoided rows count here, so a refused and later avoided row still turns a True into Null.
  if (IsEmptySet(DataSet)) return Variant();
  return StateOf(Exists(DataSet, "IsConfirmed = True"), Exists(DataSet, "IsConfirmed = False"));
}

Variant GetConfirmedStateEx(TpulCustomClientDataSet& DataSet, bool NeedOnly) {
  if (IsEmptySet(DataSet)) return Variant();
  const bool C1 = Exists(DataSet, "IsAvoided = False and IsConfirmed = True");
  const bool C0 = Exists(DataSet, "IsAvoided = False and IsConfirmed = False");
  // U marks something still open. With NeedOnly, an undecided row counts only if it needs
  // confirmation.
  bool U = Exists(DataSet, NeedOnly ? "IsAvoided = False and IsConfirmed is null and IsNeedConfirm = True"
                                    : "IsAvoided = False and IsConfirmed is null");
  // When no row has IsAvoided False there is nothing left to judge, and that also counts as open.
  if (!U) U = !HasAvoidedValue(DataSet, false);
  // With NeedOnly an open row outweighs the answers already given. For one True row and one
  // undecided row that needs confirmation the result is Null; without NeedOnly the same rows give
  // True, because the decided rows are tested before U.
  if (NeedOnly && U) return Variant::Null();
  if (C0 && !C1) return Variant(false);
  if (C1 && !C0) return Variant(true);
  if (C1 && C0) return Variant::Null();
  if (U) return Variant::Null();
  // Reached with NeedOnly when the remaining rows are undecided but need no confirmation: the
  // dataset has no say.
  return Variant();
}

Variant GetTotalConfirmedStateEx(TpulCustomClientDataSet& DataSet) {
  if (IsEmptySet(DataSet)) return Variant();
  // A single undecided row makes the total undecided, whatever the others say.
  if (Exists(DataSet, "IsConfirmed is null")) return Variant::Null();
  const bool C1 = Exists(DataSet, "IsConfirmed = True"), C0 = Exists(DataSet, "IsConfirmed = False");
  if (!C1 && !C0) return Variant();
  return StateOf(C1, C0);
}

Variant GetAvoidedState(TpulCustomClientDataSet& DataSet) {
  // True only if there are avoided rows and none with False; some of both give Null.
  if (IsEmptySet(DataSet)) return Variant();
  return StateOf(HasAvoidedValue(DataSet, true), HasAvoidedValue(DataSet, false));
}

Variant GetAvoidedStateEx(TpulCustomClientDataSet& DataSet) {
  if (IsEmptySet(DataSet)) return Variant();
  // A row without a value gives Null at once, before the True and False rows are compared.
  if (Exists(DataSet, "IsAvoided is null")) return Variant::Null();
  return GetAvoidedState(DataSet);
}

Variant MergeConfirmationStates(const Variant& A, bool NeedA, const Variant& B, bool NeedB) {
  // The need flags say which side has a voice. True with need and False without need give True; if
  // both have need, the same pair gives Null, and two equal answers stay as they are. A Null on
  // either side then makes the result Null.
  if (NeedA && NeedB) {
    if (IsNullState(A) || IsNullState(B)) return Variant::Null();
    const bool TA = IsTrue(A), TB = IsTrue(B);
    if (!TA && !TB) return Variant(false);
    if (TA && TB) return Variant(true);
    return Variant::Null();
  }
  if (NeedA) return A;
  if (NeedB) return B;
  return Variant::Null();
}

// ---- dates ---------------------------------------------------------------------------------------------

void MaxDateField(TField* Field, const Variant& Other) {
  // An empty date is ignored, so it can never clear the field.
  if (!Field || VarIsEmptyValue(Other)) return;
  const Variant Current = Field->Value();
  // The field only moves forward, or takes its first date. A caller that wants a fresh maximum
  // must set the starting value before the first call.
  if (VarIsEmptyValue(Current) || Other.AsDateTime() > Current.AsDateTime()) Field->SetValue(Other);
}

void MaxDateOverRows(TField* Field, TpulCustomClientDataSet& DataSet, const char* SourceField) {
  // A dataset without the source field is skipped, so the same call suits row kinds that do not
  // record that date.
  if (!Field || IsEmptySet(DataSet) || !DataSet.FindField(SourceField)) return;
  // Record numbers run from 1 to RecordCount, both included.
  for (int32_t I = 1; I <= DataSet.RecordCount(); ++I) MaxDateField(Field, DataSet.GetRecordValues(I, SourceField));
}

void MaxConfirmationDateTime(TField* Field, TpulCustomClientDataSet& DataSet) {
  MaxDateOverRows(Field, DataSet, "ConfirmationDateTime");
}

// ---- abode orders ----------------------------------------------------------------------------------------

void CalcAbodeOrderStates(TpulCustomClientDataSet& Orders) {
  // The nested sets hang on one another: services and places belong to the current room, packets
  // and tourist services to the current place. They must be read inside the walks below to cover
  // the whole order.
  TpulCustomClientDataSet* Rooms = GetAbodeOrderRoomDataSet(Orders);
  TpulCustomClientDataSet* Places = GetNestedDataSet(*Rooms, dfnAbodeOrderPlace);
  TpulCustomClientDataSet* RoomServices = GetNestedDataSet(*Rooms, dfnAbodeOrderRoomService);
  TpulCustomClientDataSet* TouristServices = GetNestedDataSet(*Places, dfnAbodeOrderTouristService);
  TpulCustomClientDataSet* Packets = GetNestedDataSet(*Places, dfnAbodeOrderPacket);
  Variant Conf = Variant::Null(), Total = Variant::Null();
  // An order is avoided only if it has rooms and all of them are avoided. No rooms gives False,
  // and a room without a value counts as not avoided.
  bool IsAvoided = !IsEmptySet(*Rooms);
  if (Exists(*Rooms, "IsAvoided is null or IsAvoided = False")) IsAvoided = false;
  TField* Reservation = Orders.FindField("ReservationDateTime");
  TField* Avoidance = Orders.FindField(BookField::AvoidanceDateTime);
  // The date restarts from the order date on each run. Since MaxDateField only raises it, a later
  // date from an earlier run would otherwise stay.
  if (Reservation) Reservation->SetValue(Orders.FieldByName(BookField::OrderDateTime)->Value());
  bool NeedAvoidance = HasAvoidableRow(*Rooms);
  Accumulate(*Rooms, Conf, false);
  Accumulate(*Rooms, Total, true);
  ForEachRow(*Rooms, [&] {
    if (Rooms->FindField(BookField::AvoidanceDateTime)) MaxDateField(Avoidance, Rooms->FieldByName(BookField::AvoidanceDateTime)->Value());
    // Total also takes in what belongs to avoided rooms, so these calls stand outside the
    // IsAvoided test below.
    Accumulate(*RoomServices, Total, true);
    if (Rooms->FindField(BookField::ConfirmationDateTime)) MaxDateField(Reservation, Rooms->FieldByName(BookField::ConfirmationDateTime)->Value());
    ForEachRow(*Places, [&] {
      MaxConfirmationDateTime(Reservation, *Packets);
      MaxConfirmationDateTime(Reservation, *TouristServices);
      Accumulate(*Packets, Total, true);
      Accumulate(*TouristServices, Total, true);
      MaxDateOverRows(Avoidance, *Packets, "AvoidanceDateTime");
      MaxDateOverRows(Avoidance, *TouristServices, "AvoidanceDateTime");
    });
    // Inside an avoided room, services and packets no longer affect Conf or NeedAvoidance, even if
    // their own rows are not marked avoided.
    if (!VarToBoolOrFalse(Rooms->FieldByName(BookField::IsAvoided)->Value())) {
      MaxConfirmationDateTime(Reservation, *RoomServices);
      Accumulate(*RoomServices, Conf, false);
      NeedAvoidance = NeedAvoidance || HasAvoidableRow(*RoomServices);
      ForEachRow(*Places, [&] {
        Accumulate(*Packets, Conf, false);
        Accumulate(*TouristServices, Conf, false);
        NeedAvoidance = NeedAvoidance || HasAvoidableRow(*Packets) || HasAvoidableRow(*TouristServices);
      });
    }
  });
  // The flags must be taken before Mixed is turned into Null. One True and one False row give
  // IsConfirmed Null with need True; no decided row gives IsConfirmed Null with need False. After
  // the conversion the two cases would look alike.
  const bool NeedConfirm = !Conf.IsNull(), NeedTotal = !Total.IsNull();
  if (IsMixed(Conf)) Conf = Variant::Null();
  if (IsMixed(Total)) Total = Variant::Null();
  Store(Orders, BookField::IsConfirmed, Conf);
  Store(Orders, BookField::IsTotalConfirmed, Total);
  Store(Orders, BookField::IsAvoided, Variant(IsAvoided));
  Store(Orders, "IsNeedConfirm", Variant(NeedConfirm));
  Store(Orders, BookField::IsNeedTotalConfirmed, Variant(NeedTotal));
  Store(Orders, BookField::IsNeedAvoidance, Variant(NeedAvoidance));
}

// ---- transport orders ------------------------------------------------------------------------------------

namespace {

void SeatFlags(TpulCustomClientDataSet& Clone, TvkoOrderFlags& F) {
  TpulCustomClientDataSet* Seats = GetTranspOrderSeatDataSet(Clone);
  TpulCustomClientDataSet* Services = GetNestedDataSet(*Seats, dfnTranspOrderService);
  // Total confirmation over the seats' services, then the seats themselves.
  Seats->First();
  // The first seat supplies the starting values. The loop begins at that seat again, which is
  // harmless because merging an answer with itself leaves it unchanged.
  F.IsNeedTotalConfirmed = HasConfirmationRow(*Services);
  F.IsTotalConfirmed = GetTotalConfirmedState(*Services);
  // R stays True once one seat has a decided service, and the last merge uses it as the need flag
  // of all the services.
  bool R = F.IsNeedTotalConfirmed;
  for (Seats->First(); !Seats->Eof(); Seats->Next()) {
    const bool Need = HasConfirmationRow(*Services);
    F.IsTotalConfirmed = MergeConfirmationStates(F.IsTotalConfirmed, F.IsNeedTotalConfirmed,
                                                 GetTotalConfirmedState(*Services), Need);
    F.IsNeedTotalConfirmed = Need;
    R = R || Need;
  }
  // The seats' own rows come in last as the second side of the merge, so a seat can have an answer
  // even when it has no services.
  F.IsTotalConfirmed = MergeConfirmationStates(F.IsTotalConfirmed, R, GetTotalConfirmedState(*Seats),
                                               HasConfirmationRow(*Seats));
  F.IsNeedTotalConfirmed = R || HasConfirmationRow(*Seats);
}

bool ConfirmationFlags(TpulCustomClientDataSet& Clone, TvkoOrderFlags& F) {
  TpulCustomClientDataSet* Seats = GetTranspOrderSeatDataSet(Clone);
  TpulCustomClientDataSet* Services = GetNestedDataSet(*Seats, dfnTranspOrderService);
  // This also places Seats on a seat that is not avoided, where the reading below starts. If there
  // is none, the whole leg is avoided, nothing remains to confirm, and False tells the caller to
  // stop.
  if (!Seats->LocateExpression("(IsAvoided is null) or (IsAvoided = False)", {}, 0) || IsEmptySet(*Seats)) {
    F.IsAvoided = Variant(true);
    F.IsConfirmed = Variant::Null();
    F.IsNeedConfirm = false;
    return false;
  }
  F.IsConfirmed = GetConfirmedState(*Services);
  F.IsAvoided = GetAvoidedState(*Services);
  F.IsNeedConfirm = HasConfirmableRow(*Services);
  F.IsNeedAvoidance = HasAvoidableRow(*Services);
  bool E = F.IsNeedConfirm;
  // There is no First here: the walk goes on from the seat located above.
  for (; !Seats->Eof(); Seats->Next()) {
    F.IsNeedAvoidance = F.IsNeedAvoidance || HasAvoidableRow(*Services);
    const bool Need = HasConfirmableRow(*Services);
    F.IsConfirmed = MergeConfirmationStates(F.IsConfirmed, F.IsNeedConfirm, GetConfirmedState(*Services), Need);
    F.IsAvoided = CombineBooleanVariants(F.IsAvoided, GetAvoidedState(*Services));
    F.IsNeedConfirm = Need;
    E = E || Need;
  }
  F.IsConfirmed = MergeConfirmationStates(F.IsConfirmed, E, GetConfirmedState(*Seats), HasConfirmableRow(*Seats));
  F.IsAvoided = CombineBooleanVariants(F.IsAvoided, GetAvoidedState(*Seats));
  F.IsNeedConfirm = E || HasConfirmableRow(*Seats);
  F.IsNeedAvoidance = F.IsNeedAvoidance || HasAvoidableRow(*Seats);
  // When everything turns out to be avoided, earlier answers are dropped so that the order does
  // not ask for confirmation.
  if (IsTrue(F.IsAvoided)) {
    F.IsConfirmed = Variant::Null();
    F.IsNeedConfirm = false;
  }
  return true;
}

// Computes the return leg's flags in the clone and comes back to the order; false when the clone
// does not find the leg.
bool ReturnLegFlags(TpulCustomClientDataSet& Clone, TvkoOrderFlags& Leg) {
  const Variant BackId = Clone.FieldByName(BookField::BackTranspOrderId)->Value();
  if (VarIsEmptyValue(BackId)) return false;
  // The Id is kept because the next Locate moves the clone to the return leg.
  const Variant Id = Clone.FieldByName(BookField::Id)->Value();
  if (!Clone.Locate(BookField::Id, BackId, 0)) return false;
  SeatFlags(Clone, Leg);
  // The result is not needed: a fully avoided leg still reports IsAvoided True in its flags.
  ConfirmationFlags(Clone, Leg);
  // The caller goes on to read the order's own seats from this clone, so it must stand on the
  // order again.
  Clone.Locate(BookField::Id, Id, 0);
  return true;
}

}  // namespace

void GetTranspOrderFlags(TpulCustomClientDataSet& Clone, TvkoOrderFlags& F) {
  // Clears whatever the caller's structure held from an order calculated before.
  F = TvkoOrderFlags();
  SeatFlags(Clone, F);
  TvkoOrderFlags Leg;
  const bool HasLeg = !VarIsEmptyValue(Clone.FieldByName(BookField::BackTranspOrderId)->Value());
  bool LegDone = false;
  if (HasLeg && ReturnLegFlags(Clone, Leg)) {
    LegDone = true;
    F.IsTotalConfirmed = MergeConfirmationStates(F.IsTotalConfirmed, F.IsNeedTotalConfirmed, Leg.IsTotalConfirmed,
                                                 Leg.IsNeedTotalConfirmed);
  }
  // When all seats of the order itself are avoided, the return leg has a say only in the total
  // confirmation merged above.
  if (!ConfirmationFlags(Clone, F)) return;
  // If both states are Null and both needs already True, the leg is left out: the merge would give
  // Null again and the flags cannot rise further.
  if (HasLeg && !(F.IsConfirmed.IsNull() && F.IsAvoided.IsNull() && F.IsNeedAvoidance && F.IsNeedConfirm) && LegDone) {
    // The merge must see the order's own need flag, before the leg's is taken over below. An order
    // with nothing to confirm and a leg with True give True; with the flag raised first, the
    // order's Null would win and the result would be Null.
    F.IsConfirmed = MergeConfirmationStates(F.IsConfirmed, F.IsNeedConfirm, Leg.IsConfirmed, Leg.IsNeedConfirm);
    F.IsAvoided = CombineBooleanVariants(F.IsAvoided, Leg.IsAvoided);
    if (!F.IsNeedAvoidance) F.IsNeedAvoidance = Leg.IsNeedAvoidance;
    if (!F.IsNeedConfirm) F.IsNeedConfirm = Leg.IsNeedConfirm;
  }
}

void CalcTranspOrderStateFlags(TpulCustomClientDataSet& Orders) {
  const Variant Id = Orders.FieldByName(BookField::Id)->Value();
  TvkoClone Clone(Orders);
  // All reading and moving is done on the clone, while Orders stays on the row being written. If
  // the clone does not find that row, nothing is stored.
  if (!Clone->Locate(BookField::Id, Id, 0)) return;
  TpulCustomClientDataSet* Seats = GetTranspOrderSeatDataSet(*Clone);
  TpulCustomClientDataSet* Services = GetNestedDataSet(*Seats, dfnTranspOrderService);
  // Works on the order the clone stands on when it is called, so the same code serves the order
  // and its return leg.
  auto RaiseOverLeg = [&](TField* Field, const char* Source) {
    for (Seats->First(); !Seats->Eof(); Seats->Next()) {
      if (Seats->FindField(Source)) MaxDateField(Field, Seats->FieldByName(Source)->Value());
      MaxDateOverRows(Field, *Services, Source);
    }
  };
  // Avoidance dates come from this order's seats and services only; the return leg adds none.
  if (TField* Avoidance = Orders.FindField(BookField::AvoidanceDateTime)) RaiseOverLeg(Avoidance, "AvoidanceDateTime");
  TvkoOrderFlags F;
  GetTranspOrderFlags(*Clone, F);
  Store(Orders, BookField::IsConfirmed, F.IsConfirmed);
  Store(Orders, BookField::IsTotalConfirmed, F.IsTotalConfirmed);
  Store(Orders, BookField::IsAvoided, F.IsAvoided);
  Store(Orders, "IsNeedConfirm", Variant(F.IsNeedConfirm));
  Store(Orders, BookField::IsNeedTotalConfirmed, Variant(F.IsNeedTotalConfirmed));
  Store(Orders, BookField::IsNeedAvoidance, Variant(F.IsNeedAvoidance));
  if (TField* Reservation = Orders.FindField("ReservationDateTime")) {
    Reservation->SetValue(Orders.FieldByName(BookField::OrderDateTime)->Value());
    RaiseOverLeg(Reservation, "ConfirmationDateTime");
    // The clone is back on the order here, as ReturnLegFlags returns to it after reading the leg.
    // The last Locate may leave it on the leg, since nothing reads it afterwards.
    const Variant BackId = Clone->FieldByName(BookField::BackTranspOrderId)->Value();
    if (!VarIsEmptyValue(BackId) && Clone->Locate(BookField::Id, BackId, 0)) RaiseOverLeg(Reservation, "ConfirmationDateTime");
  }
}

// ---- transfer, service and custom orders -------------------------------------------------------------------

namespace {

// Two tourists who are not avoided, one confirmed and one undecided, give IsConfirmed True but
// IsTotalConfirmed Null, with all three need flags True.
void TouristStates(TDataSet& Order, TpulCustomClientDataSet& Tourists) {
  Store(Order, BookField::IsConfirmed, GetConfirmedStateEx(Tourists, false));
  Store(Order, BookField::IsTotalConfirmed, GetTotalConfirmedStateEx(Tourists));
  Store(Order, BookField::IsAvoided, GetAvoidedStateEx(Tourists));
  Store(Order, "IsNeedConfirm", Variant(HasConfirmableRow(Tourists)));
  Store(Order, BookField::IsNeedTotalConfirmed, Variant(HasConfirmationRow(Tourists)));
  Store(Order, BookField::IsNeedAvoidance, Variant(HasAvoidableRow(Tourists)));
}

}  // namespace

void CalcTransferOrderStates(TDataSet& TransferOrder, TpulCustomClientDataSet& Tourists) { TouristStates(TransferOrder, Tourists); }
void CalcServiceOrderStates(TDataSet& ServiceOrder, TpulCustomClientDataSet& Tourists) { TouristStates(ServiceOrder, Tourists); }

void CalcCustomOrderStates(TDataSet& CustomOrder) {
  const Variant Confirmed = CustomOrder.FieldByName(BookField::IsConfirmed)->Value();
  const Variant Avoided = CustomOrder.FieldByName(BookField::IsAvoided)->Value();
  // A custom order is judged by its own two fields, so having an answer at all takes the place of
  // the row searches.
  const bool Decided = !Confirmed.IsNull();
  // An undecided order gets False here, not Null; IsNeedTotalConfirmed is what tells it from a
  // refused one.
  Store(CustomOrder, BookField::IsTotalConfirmed, Variant(VarToBoolOrFalse(Confirmed)));
  Store(CustomOrder, "IsNeedConfirm", Variant(Decided));
  Store(CustomOrder, BookField::IsNeedTotalConfirmed, Variant(Decided));
  // Follows the rule of HasAvoidableRow: undecided or confirmed, and not avoided, gives True; a
  // refused order gives False.
  Store(CustomOrder, BookField::IsNeedAvoidance, Variant((!Decided || VarToBoolOrFalse(Confirmed)) && !VarToBoolOrFalse(Avoided)));
}

// ---- the book ------------------------------------------------------------------------------------------------

bool GetOrderBookNeedConfirm(TDataSet& Book) {
  for (const auto& K : OrderKindDataSets)
    if (HasOpenNeedConfirmRow(*GetNestedDataSet(Book, K.FieldName))) return true;
  // Reached only after all order kinds were searched; the first open order found ends the search
  // earlier.
  return false;
}

bool GetOrderBookNeedAvoidance(TDataSet& Book) {
  for (const auto& K : OrderKindDataSets)
    if (HasOpenNeedAvoidanceRow(*GetNestedDataSet(Book, K.FieldName))) return true;
  return false;
}

Variant GetOrderBookConfirmed(TDataSet& Book) {
  Variant Result;
  for (const auto& K : OrderKindDataSets) {
    TpulCustomClientDataSet& Orders = *GetNestedDataSet(Book, K.FieldName);
    // A kind in which no order needs confirmation is left out, so it cannot blur the others.
    // Within a kind, one open order that needs confirmation makes that kind Null even if the rest
    // are True. If no kind takes part, the result stays Empty.
    if (Exists(Orders, "IsNeedConfirm = True")) Result = CombineBooleanVariants(Result, GetConfirmedStateEx(Orders, true));
  }
  return Result;
}

Variant GetOrderBookAvoided(TDataSet& Book) {
  Variant Result;
  for (const auto& K : OrderKindDataSets)
    Result = CombineBooleanVariants(Result, GetAvoidedStateEx(*GetNestedDataSet(Book, K.FieldName)));
  // Unlike the confirmation, all kinds take part here: a kind without orders hands over Empty, and
  // one holding an order with IsAvoided unset hands over Null.
  return Result;
}
