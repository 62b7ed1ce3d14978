/*
 * Holds the decisions behind a hotel order as free functions over values and data sets, with no
 * user interface. Dates are doubles whose whole part is the day and whose fraction is the hour, so
 * most functions cut the fraction before comparing or counting days. A date counts as missing when
 * it is empty or holds the no-date value, and each function settles for itself what that means.
 * Age rules are read through a cache keyed by set and stay, and then feed the checks of tourists
 * against places. The remaining functions judge typed dates and work out group prices, stays and
 * service line dates.
 */
#include "orders/hotel/vkoAbodeOrderRules.h"

#include <cmath>

#include "clientdata/pulDBClient.h"
#include "tourism/hotelset/vkcHotelSetLoad.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonUtils.h"
#include "tourism/common/vkcPeriodValidation.h"
#include "protocol/protOrderBookData.h"

namespace BookField = protOrderBook::Field;

namespace {

// Both forms of a missing date are caught. The empty test comes first, so AsDouble is not called
// on an empty value.
bool HasDate(const Variant& V) { return !VarIsEmptyValue(V) && V.AsDouble() != NoDate.Value; }

}  // namespace

// The lists are static, so the returned reference stays valid for the whole run. Order matters,
// because ApplyAbodeHeaderChange clears fields and answers names in this sequence.
const std::vector<const char*>& AbodeHeaderClearedFields(TvkoAbodeHeaderChange Change) {
  static const std::vector<const char*> Hotel = {BookField::RoomCategoryId, BookField::HotelSetId};
  static const std::vector<const char*> Category = {BookField::RoomCount, BookField::BeginDate, BookField::OrderAmount, BookField::EndDate, BookField::HotelQuotaId,
                                                    "RemotingInteractID", "HotelQuotaShortName", "GroupBlockShortName",
                                                    "AbodeBlockGroupId"};
  static const std::vector<const char*> From = {"EndDate", "OrderAmount", "HotelQuotaId", "RemotingInteractID",
                                                "HotelQuotaShortName", "AbodeBlockGroupId", "GroupBlockShortName"};
  static const std::vector<const char*> Till = {"OrderAmount", "RemotingInteractID", "HotelSetId", "HotelQuotaShortName",
                                                "AbodeBlockGroupId"};
  static const std::vector<const char*> Quota = {BookField::OrderAmount};
  static const std::vector<const char*> Set = {"OnceOnlySupplierId", "OnceOnlyContractId"};
  switch (Change) {
    case TvkoAbodeHeaderChange::Hotel: return Hotel;
    case TvkoAbodeHeaderChange::RoomCategory: return Category;
    case TvkoAbodeHeaderChange::DateFrom: return From;
    case TvkoAbodeHeaderChange::DateTill: return Till;
    case TvkoAbodeHeaderChange::Quota: return Quota;
    case TvkoAbodeHeaderChange::HotelSet: return Set;
  }
  // Reached only by a value outside the enumeration, which is treated like a hotel set change.
  return Set;
}

// Applies the list of this one change only; clearing HotelSetId for a new hotel does not make this
// loop go on to the HotelSet list.
std::vector<std::string> ApplyAbodeHeaderChange(TDataSet& Order, TvkoAbodeHeaderChange Change) {
  std::vector<std::string> Cleared;
  for (const char* Name : AbodeHeaderClearedFields(Change))
    if (TField* F = Order.FindField(Name)) {
      // A field that is already null is not written again, but its name is still answered, so the
      // result names every listed field the order has.
      if (!F->IsNull()) F->Clear();
      Cleared.emplace_back(Name);
    }
  return Cleared;
}

Variant AbodeOrderNights(const Variant& BeginDate, const Variant& EndDate) {
  if (!HasDate(BeginDate) || !HasDate(EndDate)) return Variant::Null();
  // Each date is cut to its day before subtracting. From 100.9 to 102.1 is 2 nights, whereas
  // cutting the difference of 1.2 would give 1.
  const double N = std::trunc(EndDate.AsDouble()) - std::trunc(BeginDate.AsDouble());
  return N > 0 ? Variant(static_cast<int32_t>(N)) : Variant::Null();
}

// Raises only for a stay that begins and ends on the same day. A missing date, a longer stay or a
// set that does not load passes silently.
void CheckHotelSetStay(TvkcHotelSetLoad& Loader, const Variant& HotelSetId, const Variant& BeginDate,
                       const Variant& EndDate) {
  if (!HasDate(BeginDate) || !HasDate(EndDate)) return;
  const double B = BeginDate.AsDouble(), E = EndDate.AsDouble();
  if (std::trunc(B) != std::trunc(E)) return;
  if (!Loader.LoadHotelSet(HotelSetId, B, E)) return;
  // The loader answers for the set it loaded last, so this question has to follow the successful
  // load above.
  if (Loader.GetOverDayCount(B) > 0)
    throw EpulError("Даты проживания не соответствуют расчетному часу заезда/выезда набора услуг");
}

// Days are compared as exact doubles, so callers must pass whole days: 100.25 would not find an
// entry stored under 100.
int32_t TvkoHotelSetTouristAgeDataList::IndexOf(int32_t HotelSetId, double BeginDay, double EndDay) const {
  for (size_t I = 0; I < FItems.size(); ++I)
    if (FItems[I].HotelSetId == HotelSetId && FItems[I].BeginDay == BeginDay && FItems[I].EndDay == EndDay)
      return static_cast<int32_t>(I);
  return -1;
}

// The first entry for a key wins. Info is ignored when the set and stay are already listed, and
// new values need a Clear first.
int32_t TvkoHotelSetTouristAgeDataList::Add(int32_t HotelSetId, double BeginDay, double EndDay,
                                            const TvkoHotelSetTouristAgeInfo& Info) {
  const int32_t I = IndexOf(HotelSetId, BeginDay, EndDay);
  if (I >= 0) return I;
  FItems.push_back({HotelSetId, BeginDay, EndDay, Info});
  return Count() - 1;
}

// An index out of range, including the -1 that IndexOf answers, gives an entry with all values
// Null.
TvkoHotelSetTouristAgeInfo TvkoHotelSetTouristAgeDataList::GetInfo(int32_t Index) const {
  if (Index < 0 || Index >= Count()) return {};
  return FItems[static_cast<size_t>(Index)].Info;
}

// Looks in the cache, loads on a miss and stores what was read. A missing set id or a failed load
// gives all Null values.
TvkoHotelSetTouristAgeInfo GetHotelSetTouristAgeData(TvkoHotelSetTouristAgeDataList& Cache, TvkcHotelSetLoad& Loader,
                                                     const Variant& HotelSetId, const Variant& BeginDate,
                                                     const Variant& EndDate) {
  if (VarIsEmptyValue(HotelSetId)) return {};
  // Cutting the time lets all hours of a day share one entry. A missing date becomes day 0, both
  // in the key and in the load.
  const double B = HasDate(BeginDate) ? std::trunc(BeginDate.AsDouble()) : 0;
  const double E = HasDate(EndDate) ? std::trunc(EndDate.AsDouble()) : 0;
  const int32_t Id = VarToIntOrZero(HotelSetId);
  const int32_t I = Cache.IndexOf(Id, B, E);
  if (I >= 0) return Cache.GetInfo(I);
  // Returns before anything is stored, so the next call tries the load again instead of finding an
  // empty entry.
  if (!Loader.LoadHotelSet(HotelSetId, B, E)) return {};
  auto Value = [](const Variant& V) { return VarIsEmptyValue(V) ? Variant::Null() : V; };
  TvkoHotelSetTouristAgeInfo Info{Value(Loader.GetTouristAgeMethod()), Value(Loader.GetInitialAge()),
                                  Value(Loader.GetNoSeatAge())};
  return Cache.GetInfo(Cache.Add(Id, B, E, Info));
}

// Without an upper age or a birth date there is no range to fall in, so the answer is false. A
// failing age calculation also counts as out of range, and an empty method is taken as 1.
bool IsTouristInNoPlaceAgeRange(const Variant& BirthDate, const TvkoHotelSetTouristAgeInfo& Ages,
                                const Variant& BeginDate, const Variant& EndDate) {
  if (VarIsEmptyValue(Ages.NoSeatAge) || !HasDate(BirthDate)) return false;
  try {
    return IsTouristAgeInRange(BirthDate, Ages.InitialAge, Ages.NoSeatAge, BeginDate, EndDate,
                               VarToIntDef(Ages.TouristAgeMethod, 1));
  } catch (const std::exception&) {
    return false;
  }
}

// The place's type chooses one of three rules, and afterwards the set's minimum age applies to all
// of them.
bool CheckTouristForPlace(const TvkoTouristPlaceCheck& C, TpulCustomClientDataSet& TouristTypes) {
  bool Allowed;
  const int32_t Method = VarToIntDef(C.Ages.TouristAgeMethod, 1);
  // Type 2 demands an age inside the no-place range and a tourist not placed elsewhere;
  // NoAdditionalPlace does not relax this as it does in the other branches.
  if (!VarIsEmptyValue(C.TouristTypeId) && VarToIntOrZero(C.TouristTypeId) == 2) {
    Allowed = IsTouristInNoPlaceAgeRange(C.BirthDate, C.Ages, C.BeginDate, C.EndDate) && !C.PlacedElsewhere;
  } else if (!VarIsEmptyValue(C.TouristTypeId)) {
    // A tourist without a birth date is taken to fit the type, while an age check that throws
    // refuses the place.
    bool Fits = true;
    if (HasDate(C.BirthDate)) {
      try {
        Fits = IsTouristTypeValidForAge(C.BirthDate, C.TouristTypeId, C.BeginDate, C.EndDate, Method, TouristTypes);
      } catch (const std::exception&) {
        Fits = false;
      }
    }
    Allowed = Fits && (C.NoAdditionalPlace || !C.PlacedElsewhere);
  } else {
    Allowed = C.NoAdditionalPlace || !C.PlacedElsewhere;
  }
  // -1 marks an unknown age, which skips the minimum. With InitialAge 2, a tourist aged 1 is
  // refused and one aged 2 passes; an empty InitialAge counts as 0.
  int32_t Age = -1;
  if (HasDate(C.BirthDate)) {
    try {
      Age = CalcTouristAge(C.BeginDate, C.EndDate, Method, C.BirthDate);
    } catch (const std::exception&) {
      // A birth date is present but gives no age, so the tourist is refused whatever the type rule
      // decided.
      return false;
    }
  }
  return Allowed && (Age == -1 || Age >= VarToIntDef(C.Ages.InitialAge, 0));
}

// Leaves RoomPlacings open and positioned on the placing found. An unknown placing, or a data set
// without the nested rows, gives no places.
std::vector<TvkoPlaceRow> PlacesOfPlacing(TpulCustomClientDataSet& RoomPlacings, const Variant& RoomPlacingId) {
  std::vector<TvkoPlaceRow> Main, Additional;
  if (!RoomPlacings.Active()) RoomPlacings.Open();
  if (VarIsEmptyValue(RoomPlacingId) || !RoomPlacings.Locate(BookField::Id, RoomPlacingId, 0) ||
      !RoomPlacings.FindField("vkc_RoomTouristPlacing"))
    return {};
  TpulClientDataSet Rows;
  Rows.SetDataSetDataSet(&RoomPlacings);
  Rows.SetDataSetFieldName("vkc_RoomTouristPlacing");
  Rows.Open();
  for (Rows.First(); !Rows.Eof(); Rows.Next()) {
    const int32_t Type = VarToIntDef(Rows.FieldByName(BookField::TouristTypeId)->Value(), 0);
    TField* AddF = Rows.FindField(BookField::IsAdditional);
    const bool Add = AddF && VarToBoolDef(AddF->Value(), false);
    TField* QF = Rows.FindField(BookField::Quantity);
    const int32_t Quantity = QF ? VarToIntDef(QF->Value(), 1) : 1;
    // One place is made per unit of quantity, so 0 or less makes none. An additional row of 1
    // followed by a main row of 2 gives main, main, additional once the lists are joined.
    for (int32_t I = 0; I < Quantity; ++I) (Add ? Additional : Main).push_back({Type, Add});
  }
  Main.insert(Main.end(), Additional.begin(), Additional.end());
  return Main;
}

// The tests run in a fixed order: no date, the tour, the other end of the stay, non-standard
// booking, then the board. The first that decides returns, so later ones may rely on the earlier
// outcomes.
bool CheckAbodeStayDate(const TvkoAbodeStayDateCheck& C, const Variant& Date, std::string& ErrorText, Variant& PutBack) {
  PutBack = Variant::Null();
  const TDateTime Day = VarToDateOrNoDate(Date);
  constexpr double NoDateDay = -700000;  // the no-date value
  if (Day.Value == NoDateDay) return true;
  const bool InTour = C.TourFound && IsDateInValidityPeriod(C.TourBeginDate, C.TourEndDate, C.TourEventId,
                                                            C.TourSeasonId, Day, nullptr);
  // Only provisional: the board's consent further down clears this text, so under contract a date
  // outside the tour can still be accepted.
  if (!InTour) ErrorText = "Введенная дата не соответствует периоду действия тура";
  // A typed date past the other end of the stay is the tour's to judge (an empty date lies before
  // every date).
  const Variant& Other = C.IsEndDate ? C.OrderBeginDate : C.OrderEndDate;
  const bool OtherEmpty = VarIsEmptyValue(Other) || VarToDateOrNoDate(Other).Value == NoDateDay;
  // With a begin day of 12, a typed end day of 10 lies beyond it. An empty begin never puts an end
  // date beyond, while an empty end puts every begin date beyond.
  const bool Beyond = C.IsEndDate ? !OtherEmpty && Day.Value < VarToDateOrNoDate(Other).Value
                                  : OtherEmpty || Day.Value > VarToDateOrNoDate(Other).Value;
  if (C.Typed && Beyond) return InTour;
  const Variant& Book = C.IsEndDate ? C.BookEndDate : C.BookBeginDate;
  // A refused date goes back to the book's own date. If the book has none, the no-date value is
  // used instead of Null, because a Null PutBack tells the editor to keep what it shows.
  const Variant Back = VarIsEmptyValue(Book) ? Variant(TDateTime(NoDateDay)) : Book;
  if (C.NonStandard) {
    if (!InTour) PutBack = Back;
    return InTour;
  }
  // Without a board to ask, the booking from the quota checks the stay.
  if (!C.IsStayAllowed) {
    ErrorText.clear();
    return true;
  }
  // The board is asked about whole days, and an empty date reaches it as Null.
  auto Plain = [](const Variant& V) {
    return VarIsEmptyValue(V) ? Variant::Null() : Variant(TDateTime(std::floor(VarToDateOrNoDate(V).Value)));
  };
  const bool Allowed = C.IsEndDate ? C.IsStayAllowed(Plain(C.OrderBeginDate), Plain(Date), true)
                                   : C.IsStayAllowed(Plain(Date), Plain(C.OrderEndDate), false);
  if (Allowed) {
    ErrorText.clear();
    return true;
  }
  ErrorText = "Введенная дата не входит в период действия договора";
  PutBack = Back;
  return false;
}

int32_t ServiceGroupCount(int32_t Tourists, int32_t MaxTourists) {
  if (MaxTourists <= 0 || Tourists <= 0) return 1;
  // Adding one less than the group size rounds the division up: 7 tourists in groups of 3 give 9 /
  // 3 = 3, and 6 give 8 / 3 = 2.
  return (Tourists + MaxTourists - 1) / MaxTourists;
}

Currency DivideGroupPrice(Currency Price, int32_t Tourists, int32_t MaxGroup) {
  const int64_t Groups = ServiceGroupCount(Tourists, MaxGroup);
  // Rounded half away from zero to the ten-thousandth.
  const int64_t V = Price.Value;
  // Works on whole raw units, so no floating-point error enters. 20.0000 over 3 groups is 200000 /
  // 3 = 66666 with remainder 2; twice 2 reaches 3, so the result is 6.6667. For a negative price
  // the remainder is negative too, hence its sign is dropped for the test and the step goes
  // downwards.
  const int64_t Q = V / Groups, R = V % Groups;
  return Currency::FromRaw(Q + (2 * (R < 0 ? -R : R) >= Groups ? (V < 0 ? -1 : 1) : 0));
}

// Days 100 to 103 with CheckOut 1.5 give 3 nights, and with CheckOut 0.5 they give 4. Both end at
// 103.5, because the first form takes off the day already contained in its offset.
TvkoAbodeStay NonContractStay(double BeginDate, double EndDate, double CheckIn, double CheckOut) {
  const double B = std::floor(BeginDate), E = std::floor(EndDate);
  TvkoAbodeStay S;
  if (CheckOut >= 1) {
    S.OrderAmount = int32_t(E - B);
    S.EndDate = E + CheckOut - 1;
  } else {
    S.OrderAmount = int32_t(E - B) + 1;
    S.EndDate = E + CheckOut;
  }
  S.BeginDate = B + CheckIn;
  return S;
}

Variant ServiceLineDate(int32_t ServiceMethod, bool Begin, const Variant& Value,
                        const std::function<double(double)>& CheckInTime,
                        const std::function<double(double)>& CheckOutTime) {
  if (!HasDate(Value)) return Variant::Null();
  const double Day = std::floor(Value.AsDouble());
  // For any other method the date is cut to its day and neither time function is called.
  const bool HotelHours = ServiceMethod == 3 || (ServiceMethod >= 6 && ServiceMethod <= 8);
  if (!HotelHours) return Variant(TDateTime(Day));
  if (Begin) return Variant(TDateTime(Day + CheckInTime(Day)));
  // For a typed 103.4 with a check-out of 1.5, the line ends at 102 + 1.5 = 103.5, still on the
  // typed day. The hour is asked again for the day before, since it may differ from day to day.
  if (CheckOutTime(Value.AsDouble()) > 1.0) return Variant(TDateTime(Day - 1 + CheckOutTime(Day - 1)));
  return Variant(TDateTime(Day + CheckOutTime(Day)));
}

int32_t ServicePeriodAmount(int32_t ServiceMethod, const Variant& BeginDate, const Variant& EndDate,
                            double EndDayCheckOut) {
  if (!HasDate(BeginDate) || !HasDate(EndDate)) return 0;
  // Only the whole days of the check-out time are passed on: 1.5 passes 1 and 0.5 passes 0.
  return CalcPeriodDays(BeginDate, EndDate, ServiceMethod == 3, static_cast<int32_t>(std::trunc(EndDayCheckOut)));
}

// Hours play no part: an order ending at 103.5 still includes 103.9. A real date is refused when
// either end of the order is missing.
bool IsServiceDateWithinOrder(const Variant& Date, const Variant& OrderBegin, const Variant& OrderEnd) {
  if (!HasDate(Date)) return true;
  const double Day = std::floor(Date.AsDouble());
  return HasDate(OrderBegin) && HasDate(OrderEnd) && std::floor(OrderBegin.AsDouble()) <= Day &&
         Day <= std::floor(OrderEnd.AsDouble());
}
