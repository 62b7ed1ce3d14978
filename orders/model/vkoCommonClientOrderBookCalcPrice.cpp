/*
 * Turns an order's pricing parameters and its lines into the variant arrays and byte streams of a
 * price calculation, and keeps a list of extra values per line. The parameters sit in a fixed
 * array of slots that is filled from the book and order datasets and packed or unpacked as a
 * whole. The lines go into separate streams for the line data, the costs and the keys; each record
 * starts with its NumberLine, which ties the streams and the line info together. When a list of
 * avoided services is given, it selects which lines enter the first two streams. The small writers
 * in between fix how null and empty values are encoded, so a change there alters the byte format.
 */
#include "orders/model/vkoCommonClientOrderBookCalcPrice.h"

#include <cmath>

#include "clientdata/pulDBClient.h"
#include "runtime/pulFormat.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulStreams.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcMoneyValues.h"
#include "tourism/common/vkcStreamUtils.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "protocol/protOrderBookData.h"

namespace BookField = protOrderBook::Field;

// ---- header -------------------------------------------------------------------------------------------

Variant PackOrderCalcParams(const TvkoOrderCalcParams& Params) {
  // The position in the array is the slot number, so the order of the slots is part of the format.
  return VarArrayOf(std::vector<Variant>(Params.begin(), Params.end()));
}

// Builds the result aside and assigns it last, so Params keeps its old values if anything raises.
// An array longer than the slots is accepted and its surplus ignored; a shorter one raises.
void UnpackOrderCalcParams(const Variant& Packed, TvkoOrderCalcParams& Params) {
  const Variant& A = Packed.Deref();
  if (!VarIsArray(A) || VarArrayDimCount(A) != 1 || VarArrayElementCount(A) < size_t(OrderCalcParamCount))
    throw EVariantBadIndexError("Индекс массива вариантов вне границ");
  TvkoOrderCalcParams Result{};
  // Slots are counted from the array's own lower bound: with a bound of 1, slot 0 is read from
  // element 1.
  const int32_t Low = VarArrayLowBound(A, 1);
  for (int I = 0; I < OrderCalcParamCount; ++I) {
    const Variant V = VarArrayGet(A, {Low + I});
    // The two dates and the order type are brought to a fixed type here, while the other slots
    // keep the variant they came with.
    if (I == cpBeginDate || I == cpEndDate) Result[size_t(I)] = Variant(VarToDateOrNoDate(V));
    else if (I == cpOrderType) Result[size_t(I)] = Variant(int32_t(VarToIntOrZero(V)));
    else Result[size_t(I)] = V;
  }
  Params = Result;
}

// Fills the slots from the current rows of both datasets. The slots listed first are reset to
// Null, so nothing stays from an earlier order; slots neither listed nor set below keep what the
// caller put there. Fields are looked up softly, and a missing one leaves its slot Null.
void FillOrderCalcParams(TDataSet& Book, TDataSet& Orders, TvkoOrderCalcParams& P) {
  for (int Slot : {cpId, cpInitialTariffId, cpNominalTariffId, cpSaleTariffId, cpDiscountTariffId, cpCommissionTariffId,
                   cpSpecCommissionTariffId, cpAgencyCommissionTariffId, cpOrderDateTime, cpReservationDateTime,
                   cpCustomerPenaltyScheduleId, cpSupplierPenaltyScheduleId})
    P[size_t(Slot)] = Variant::Null();
  TField* Subagency = Book.FindField(BookField::SubagencyId);
  TField* Discount = Book.FindField(BookField::DiscountTariffId);
  TField* Commission = Book.FindField(BookField::CommissionTariffId);
  TField* SubagencyCommission = Book.FindField(BookField::SubagencyCommissionTariffId);
  // False both when the book has no such field and when the field is null.
  P[cpHasSubagency] = Variant(Subagency && !Subagency->IsNull());
  struct TCopy {
    const char* Field;
    int Slot;
  };
  for (const TCopy& C : {TCopy{"Id", cpId}, TCopy{"ReservationDateTime", cpReservationDateTime},
                         TCopy{BookField::OrderDateTime, cpOrderDateTime}, TCopy{BookField::InitialTariffId, cpInitialTariffId},
                         TCopy{BookField::NominalTariffId, cpNominalTariffId}, TCopy{BookField::SaleTariffId, cpSaleTariffId}})
    if (TField* F = Orders.FindField(C.Field)) P[size_t(C.Slot)] = F->Value();
  // A special discount tariff on the order wins over the book's; the book's is taken when the
  // special one is missing or null.
  if (TField* Spec = Orders.FindField(BookField::SpecDiscountTariffId); Spec && !Spec->IsNull())
    P[cpDiscountTariffId] = Spec->Value();
  else if (Discount)
    P[cpDiscountTariffId] = Discount->Value();
  // A special commission tariff fills two slots and leaves the agency commission slot Null,
  // whether or not there is a subagency.
  if (TField* Spec = Orders.FindField(BookField::SpecCommissionTariffId); Spec && !Spec->IsNull()) {
    P[cpSpecCommissionTariffId] = Spec->Value();
    P[cpCommissionTariffId] = Spec->Value();
  } else if (Subagency && Commission && SubagencyCommission) {
    // Without a subagency the book's commission tariff applies directly. With one, the subagency's
    // tariff takes that slot and the book's moves to the agency slot: tariffs 10 (book) and 20
    // (subagency) give commission 20 and agency commission 10. All three fields must exist in the
    // book, else both slots stay Null.
    if (Subagency->IsNull()) {
      P[cpCommissionTariffId] = Commission->Value();
    } else {
      P[cpCommissionTariffId] = SubagencyCommission->Value();
      P[cpAgencyCommissionTariffId] = Commission->Value();
    }
  }
  if (TField* F = Orders.FindField(BookField::SupplierPenaltyScheduleId)) P[cpSupplierPenaltyScheduleId] = F->Value();
  if (TField* F = Orders.FindField(BookField::CustomerPenaltyScheduleId)) P[cpCustomerPenaltyScheduleId] = F->Value();
}

// ---- lines ---------------------------------------------------------------------------------------------------

int32_t AddOrderLine(TvkoOrderLineArray& Lines, const TvkoOrderLineRecord& Line) {
  // Stores a copy; the returned index stays valid as long as no earlier line is removed.
  Lines.push_back(Line);
  return int32_t(Lines.size()) - 1;
}

namespace {

// Null and Empty both give the default; other values are converted to an integer.
int32_t IntOr(const Variant& V, int32_t Default) { return (V.IsNull() || V.IsEmpty()) ? Default : V.AsInteger(); }

void W32(TStream& S, int32_t V) { StreamWriteInteger(S, V); }
void W16(TStream& S, int16_t V) { StreamWriteWord(S, uint16_t(V)); }
void W64(TStream& S, int64_t V) { StreamWriteInt64(S, V); }
void ZeroForm(TStream& S, const Variant& V) { W32(S, IntOr(V, 0)); }
// Null becomes -1 but Empty becomes 0, unlike ZeroForm, which writes 0 for both.
void MinusOneForm(TStream& S, const Variant& V) { W32(S, V.IsNull() ? -1 : IntOr(V, 0)); }
// Takes 16 bits, where the other flag writers take 32: -1 for Null, else 1 or 0.
void NullableBool(TStream& S, const Variant& V) { W16(S, V.IsNull() ? int16_t(-1) : int16_t(VarToBoolOrFalse(V) ? 1 : 0)); }
// 32 bits: -1 for unknown, else 1 or 0. EmptyIsNull decides whether a value that was never set
// counts as unknown or is converted like a known one.
void ThreeState(TStream& S, const Variant& V, bool EmptyIsNull) {
  if (V.IsNull() || (EmptyIsNull && V.IsEmpty())) W32(S, -1);
  else W32(S, VarToBoolOrFalse(V) ? 1 : 0);
}
void PlainBool(TStream& S, const Variant& V) { W32(S, (!V.IsNull() && VarToBoolOrFalse(V)) ? 1 : 0); }
// Keeps the whole days of the date and drops the time: 45000.75 is written as 45000. No date is
// written as 0.
void DayNumber(TStream& S, const Variant& V) {
  W32(S, VarIsEmptyValue(V) ? 0 : int32_t(std::trunc(V.AsDateTime().Value)));
}
void DateTimeWords(TStream& S, const Variant& V) { StreamWriteDateTime(S, VarIsEmptyValue(V) ? TDateTime(0) : V.AsDateTime()); }

// Rounds to the digits of the given currency. Without a lookup or a currency the amount passes
// unrounded. A closed lookup is opened here and stays open.
Currency RoundedMoney(TpulCustomClientDataSet* Currencies, const Variant& Amount, const Variant& CurrencyId) {
  const Currency Value = VarToCurrOrZero(Amount);
  if (!Currencies || VarIsEmptyValue(CurrencyId)) return Value;
  if (!Currencies->Active()) Currencies->Open();
  return RoundToCurrencyDigits(*Currencies, CurrencyId, Value);
}
// Writes the Currency's raw 64-bit integer, not a floating-point number, so no precision is lost.
void Money(TStream& S, TpulCustomClientDataSet* Currencies, const Variant& Amount, const Variant& CurrencyId) {
  W64(S, RoundedMoney(Currencies, Amount, CurrencyId).Value);
}
void Text(TStream& S, const Variant& V) { StreamWriteWideString(S, VarIsEmptyValue(V) ? std::u16string() : VarToWideStr(V)); }
// Always takes 16 bytes, so a missing value does not shift the fields after it.
void Guid(TStream& S, const Variant& V) {
  TGUID G{};
  if (!VarIsEmptyValue(V)) G = VarToGUIDOrNull(V);
  StreamWriteBuffer(S, &G, 16);
}

// The list record a line matches (in list order), or nullptr.
TvkoAvoidService* MatchAvoidService(const TvkoOrderLineRecord& Line, TvkoAvoidServiceList& List) {
  // The first record that fits wins. A line without a LineSubId matches on field name and LineId
  // alone, whatever the record's second key. The match also writes the line's number into the
  // record, so the list is changed by looking a line up.
  for (auto& R : List)
    if (AnsiSameText(R.DataSetFieldName, Line.DataSetFieldName) && VarSameValues(R.LineKey, Line.LineId) &&
        (VarSameValues(R.SecondKey, Line.LineSubId) || Line.LineSubId.IsNull())) {
      R.NumberLine = IntOr(Line.NumberLine, 0);
      return &R;
    }
  return nullptr;
}

// Writes one record as an unmarked run of fields, in which a reader can tell them apart by
// position alone; order and widths must not change on one side only. The two dates come as
// parameters because BuildLineStream may replace the line's own.
void WriteLine(TStream& S, const TvkoOrderLineRecord& L, TpulCustomClientDataSet* Currencies, const Variant& BeginDate,
               const Variant& EndDate) {
  W32(S, IntOr(L.NumberLine, 0));
  W32(S, IntOr(L.GroupLineId, 0));
  W32(S, 0);
  DateTimeWords(S, L.BeginDateTime);
  DayNumber(S, BeginDate);
  DayNumber(S, EndDate);
  W32(S, IntOr(L.Amount, 0));
  W32(S, IntOr(L.UnitCount, 0));
  NullableBool(S, L.IsConfirmed);
  PlainBool(S, L.LineCalcFlag);
  ThreeState(S, L.CalcByFirstDayPrice, false);
  for (const Variant* V : {&L.HotelId, &L.HotelSetId, &L.RoomCategoryId, &L.RoomPlacingId, &L.RoomPlacingNameId})
    ZeroForm(S, *V);
  // An unset IsAdditional is written as -1 here, whereas CalcByFirstDayPrice above treats just
  // Null that way.
  ThreeState(S, L.IsAdditional, true);
  W32(S, IntOr(L.AbodePacketId, 0));
  ZeroForm(S, L.CarrierId);
  ZeroForm(S, L.TripId);
  MinusOneForm(S, L.DirectTripLinkId);
  ZeroForm(S, L.DeparturePointId);
  ZeroForm(S, L.ArrivalPointId);
  ZeroForm(S, L.TransportClassId);
  PlainBool(S, L.IsRoundTrip);
  ZeroForm(S, L.TranspQuotaId);
  ZeroForm(S, L.TripTimetableId);
  NullableBool(S, L.Refundable);
  DateTimeWords(S, L.Timelimit);
  for (const Variant* V : {&L.TransferId, &L.DepartureTransferZoneId, &L.ArrivalTransferZoneId, &L.ServiceSetId, &L.ServiceId,
                           &L.NonStandardServiceId, &L.ServiceTypeId, &L.TouristTypeId, &L.TourId})
    ZeroForm(S, *V);
  // Rounded before use, so that a percentage commission is taken from the same cost that is
  // written.
  const Currency Cost = RoundedMoney(Currencies, L.Cost, L.CostCurrencyId);
  W64(S, Cost.Value);
  ZeroForm(S, L.CostCurrencyId);
  const bool Percent = !L.CommissionPercent.IsNull() && !L.CommissionPercent.IsEmpty();
  // The percentage is scaled to an integer, 7.5 becoming 75000000000; with no percentage -10000 is
  // written.
  W64(S, Percent ? int64_t(std::llround(L.CommissionPercent.AsDouble() * 1e10)) : int64_t(-10000));
  if (Percent) {
    // A percentage takes precedence over a given commission sum, and the commission is in the
    // cost's currency. A raw cost of 1000000 at 7.5 percent gives a raw commission of 75000, which
    // is then rounded to the currency's digits. Both branches write a 64-bit amount and a 32-bit
    // currency, so the record keeps its shape.
    const long double Amount = static_cast<long double>(Cost.Value) * L.CommissionPercent.AsDouble() / 100.0L;
    const Currency Commission = Currency::FromRaw(int64_t(std::llround(Amount)));
    W64(S, RoundedMoney(Currencies, Variant(Commission), L.CostCurrencyId).Value);
    ZeroForm(S, L.CostCurrencyId);
  } else {
    Money(S, Currencies, L.CommissionSum, L.CommissionCurrencyId);
    ZeroForm(S, L.CommissionCurrencyId);
  }
  Guid(S, L.TimeZone);
  NullableBool(S, L.IsAvoided);
  Money(S, Currencies, L.CustomerPenaltySum, L.CustomerPenaltyCurrencyId);
  ZeroForm(S, L.CustomerPenaltyCurrencyId);
  ZeroForm(S, L.TaxSchemeId);
  PlainBool(S, L.IsPacketLine);
}

}  // namespace

// Without a list every line is written in order. With one, a line is written if it matches a
// record and has no customer penalty sum yet. No count of records is written ahead of them.
Variant BuildLineStream(const TvkoOrderLineArray& Lines, TvkoAvoidServiceList* AvoidServices,
                        TpulCustomClientDataSet* Currencies) {
  TpulMemoryStream S;
  for (const auto& L : Lines) {
    Variant Begin = L.BeginDate, End = L.EndDate;
    if (AvoidServices) {
      // Done before the penalty check, so the record receives its NumberLine even if the line is
      // then left out.
      TvkoAvoidService* R = MatchAvoidService(L, *AvoidServices);
      if (!R || !L.CustomerPenaltySum.IsNull()) continue;
      // The record's dates replace the line's where they are set, each on its own. They affect the
      // two day numbers; the line itself and its BeginDateTime are unchanged.
      if (!VarIsEmptyValue(R->BeginDate)) Begin = R->BeginDate;
      if (!VarIsEmptyValue(R->EndDate)) End = R->EndDate;
    }
    WriteLine(S, L, Currencies, Begin, End);
  }
  return StreamToVarByteArray(S, 0);
}

Variant BuildLineCostStream(const TvkoOrderLineArray& Lines, TvkoAvoidServiceList* AvoidServices,
                            TpulCustomClientDataSet* Currencies) {
  TpulMemoryStream S;
  for (const auto& L : Lines) {
    if (AvoidServices) {
      TvkoAvoidService* R = MatchAvoidService(L, *AvoidServices);
      // Filters by the supplier penalty, while BuildLineStream filters by the customer penalty.
      // The two streams can thus hold different lines and have to be joined by NumberLine, not by
      // position.
      if (!R || !L.SupplierPenaltySum.IsNull()) continue;
    }
    W32(S, IntOr(L.NumberLine, 0));
    // Each amount is rounded by its own currency, as the initial cost, the nominal cost and the
    // penalty may differ in it.
    Money(S, Currencies, L.InitialCost, L.InitialCurrencyId);
    ZeroForm(S, L.InitialCurrencyId);
    Money(S, Currencies, L.NominalCost, L.NominalCurrencyId);
    ZeroForm(S, L.NominalCurrencyId);
    Money(S, Currencies, L.SupplierPenaltySum, L.SupplierPenaltyCurrencyId);
    ZeroForm(S, L.SupplierPenaltyCurrencyId);
  }
  return StreamToVarByteArray(S, 0);
}

// Takes no list of avoided services: every line gets a key record, including those the other two
// streams leave out.
Variant BuildLineKeyStream(const TvkoOrderLineArray& Lines) {
  TpulMemoryStream S;
  for (const auto& L : Lines) {
    W32(S, IntOr(L.NumberLine, 0));
    Text(S, L.KeyText);
    W32(S, IntOr(L.LineFlags, 0));
  }
  return StreamToVarByteArray(S, 0);
}

// ---- line info -----------------------------------------------------------------------------------------------

TvkoCalcLookups TvkoCalcLookups::FromCommonData() {
  TvkoCalcLookups L;
  L.Towns = FindVkcLookup("cdsTownLookup");
  L.Transfers = FindVkcLookup("cdsTransferLookup");
  L.Trips = FindVkcLookup("cdsTripLookup");
  L.ServiceSets = FindVkcLookup("cdsServiceSetLookup");
  L.Services = FindVkcLookup("cdsServiceLookup");
  L.Hotels = FindVkcLookup("cdsHotelLookup");
  L.JuridicalPersons = FindVkcLookup("cdsJuridicalPersonLookup");
  L.PersonWorkRules = FindVkcLookup("cdsPersonWorkRuleLookup");
  L.Currencies = FindVkcLookup("cdsCurrencyLookup");
  L.OnceOnlySupplierCards = FindVkcLookup("cdsOnceOnlySupplierCardLookup");
  // A reference lookup without the calendar fields (EventSetId, CalendarId) prices without them:
  // the request then carries no event set or calendar rather than failing.
  for (TpulCustomClientDataSet** Lookup : {&L.Hotels, &L.Transfers, &L.Trips})
    if (*Lookup && (*Lookup)->Active() && (!(*Lookup)->FindField("EventSetId") || !(*Lookup)->FindField("CalendarId")))
      *Lookup = nullptr;
  return L;
}

// Appends a pair of the line's number and its array of values. It does not check for an earlier
// pair with the same number, and FindCalcLineInfo would go on finding the earlier one.
void AddCalcLineInfo(Variant& LineInfo, const Variant& NumberLine, const std::vector<Variant>& Values) {
  VarArrayAppend(LineInfo, VarArrayOf({NumberLine, VarArrayOf(Values)}));
}

// Values is set to Null first, so it holds no old content when the line is not found. A LineInfo
// that is not an array counts as having no lines.
bool FindCalcLineInfo(const Variant& LineInfo, const Variant& NumberLine, Variant& Values) {
  Values = Variant::Null();
  if (!VarIsArray(LineInfo)) return false;
  for (int32_t I = VarArrayLowBound(LineInfo, 1); I <= VarArrayHighBound(LineInfo, 1); ++I) {
    const Variant Item = VarArrayGet(LineInfo, {I});
    if (VarSameValues(Item.GetElement(0), NumberLine)) {
      Values = Item.GetElement(1);
      return true;
    }
  }
  return false;
}

namespace {

// Gives exactly Count values whatever was stored: missing ones are Null and surplus ones are
// dropped. With Count 4 and two stored values, positions 0 and 1 are filled and 2 and 3 are Null.
// A caller cannot tell a line that was not found from one whose values are all Null.
std::vector<Variant> LineInfoValues(const Variant& LineInfo, const Variant& NumberLine, size_t Count) {
  std::vector<Variant> Result(Count, Variant::Null());
  Variant Values;
  if (!FindCalcLineInfo(LineInfo, NumberLine, Values) || !VarIsArray(Values)) return Result;
  const int32_t Low = VarArrayLowBound(Values, 1), High = VarArrayHighBound(Values, 1);
  for (size_t I = 0; I < Count && Low + int32_t(I) <= High; ++I) Result[I] = VarArrayGet(Values, {Low + int32_t(I)});
  return Result;
}

}  // namespace

// The size is fixed at nine, so positions 0 to 8 can be read without a check. The getters below
// differ just in their number of values, which has to cover what AddCalcLineInfo was given for
// that kind of line, since anything beyond it is cut off.
std::vector<Variant> GetAbodeCalcLineInfo(const Variant& LineInfo, const Variant& NumberLine) {
  return LineInfoValues(LineInfo, NumberLine, 9);
}
std::vector<Variant> GetTranspCalcLineInfo(const Variant& LineInfo, const Variant& NumberLine) {
  return LineInfoValues(LineInfo, NumberLine, 5);
}
std::vector<Variant> GetTransferCalcLineInfo(const Variant& LineInfo, const Variant& NumberLine) {
  return LineInfoValues(LineInfo, NumberLine, 12);
}
std::vector<Variant> GetServiceCalcLineInfo(const Variant& LineInfo, const Variant& NumberLine) {
  return LineInfoValues(LineInfo, NumberLine, 4);
}
std::vector<Variant> GetCustomCalcLineInfo(const Variant& LineInfo, const Variant& NumberLine) {
  return LineInfoValues(LineInfo, NumberLine, 8);
}
