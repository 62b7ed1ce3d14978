// The rules of a hotel accommodation order that its edit box follows, without the box: the header
// cascade (each change clears what depends on it), the check of a hotel set's hours against a
// same-day stay, the age rules of a set kept per set and stay, which tourist fits which place, the
// places a placing gives a room and their necessary packets.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runtime/Variant.h"

class TDataSet;
class TpulCustomClientDataSet;
class TvkcHotelSetLoad;

// ---- the header cascade -----------------------------------------------------------------------------

enum class TvkoAbodeHeaderChange { Hotel, RoomCategory, DateFrom, DateTill, Quota, HotelSet };

// The fields a change clears (in this order), each only when the order has the field.
const std::vector<const char*>& AbodeHeaderClearedFields(TvkoAbodeHeaderChange Change);
// Clears them on the order row (in edit); answers the names cleared.
std::vector<std::string> ApplyAbodeHeaderChange(TDataSet& Order, TvkoAbodeHeaderChange Change);
// The nights between the stay's dates (whole days); Null when either is empty or the end is not
// after the begin.
Variant AbodeOrderNights(const Variant& BeginDate, const Variant& EndDate);

// The stay of rooms booked without a contract: the begin day takes the set's check-in time, the end
// day its check-out time CheckOut (a day offset with the hour: 1.5 is noon of the next day, whose
// whole days are extra days), and the nights follow: d(End) - d(Begin) when CheckOut >= 1, one more
// when the guest leaves on the end day itself.
struct TvkoAbodeStay {
  double BeginDate = 0, EndDate = 0;
  int32_t OrderAmount = 0;
};
TvkoAbodeStay NonContractStay(double BeginDate, double EndDate, double CheckIn, double CheckOut);

// A hotel set chosen for a stay of one calendar day must let the guest leave that day: raises
// "Даты проживания не соответствуют расчетному часу заезда/выезда набора услуг" otherwise.
void CheckHotelSetStay(TvkcHotelSetLoad& Loader, const Variant& HotelSetId, const Variant& BeginDate,
                       const Variant& EndDate);

// A date typed or picked in the header's from (IsEndDate false) or till editor, checked against the
// book's tour and then, under contract, the board's stay check. A refusal gives the error text and
// PutBack, the date the editor shows again (empty: the editor keeps its own); the no-date value is
// not checked.
struct TvkoAbodeStayDateCheck {
  bool IsEndDate = false;
  bool Typed = true;  // typed, not picked from the editor's calendar
  // The book's tour as the tour lookup gives it (TourFound false: not found).
  bool TourFound = false;
  Variant TourBeginDate, TourEndDate, TourEventId, TourSeasonId;
  Variant OrderBeginDate, OrderEndDate, BookBeginDate, BookEndDate;
  bool NonStandard = false;
  // The board's stay check of the order's category (begin and end without their time, whether the
  // end is checked); none without a board (the booking from the quota checks the stay then).
  std::function<bool(const Variant& BeginDate, const Variant& EndDate, bool CheckEnd)> IsStayAllowed;
};
bool CheckAbodeStayDate(const TvkoAbodeStayDateCheck& C, const Variant& Date, std::string& ErrorText, Variant& PutBack);

// ---- age rules of hotel sets --------------------------------------------------------------------------

struct TvkoHotelSetTouristAgeInfo {
  Variant TouristAgeMethod = Variant::Null(), InitialAge = Variant::Null(), NoSeatAge = Variant::Null();
};

// The age rules read per set and stay: a set's rules can change on the server, and an order's
// stay decides which rules are in force, so an entry serves only the same set and the same days;
// the box clears the cache when it shows another book or refreshes the order.
class TvkoHotelSetTouristAgeDataList {
public:
  int32_t IndexOf(int32_t HotelSetId, double BeginDay, double EndDay) const;
  // An existing entry keeps its values; its index is answered.
  int32_t Add(int32_t HotelSetId, double BeginDay, double EndDay, const TvkoHotelSetTouristAgeInfo& Info);
  // All Null outside the list.
  TvkoHotelSetTouristAgeInfo GetInfo(int32_t Index) const;
  void Clear() { FItems.clear(); }
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }

private:
  struct TEntry {
    int32_t HotelSetId;
    double BeginDay, EndDay;
    TvkoHotelSetTouristAgeInfo Info;
  };
  std::vector<TEntry> FItems;
};

// The set's age rules for the stay, through the cache (a set that does not load is not cached).
TvkoHotelSetTouristAgeInfo GetHotelSetTouristAgeData(TvkoHotelSetTouristAgeDataList& Cache, TvkcHotelSetLoad& Loader,
                                                     const Variant& HotelSetId, const Variant& BeginDate,
                                                     const Variant& EndDate);

// ---- tourists and places ------------------------------------------------------------------------------

struct TvkoTouristPlaceCheck {
  Variant BirthDate;
  bool PlacedElsewhere = false;      // another place of the room holds the tourist
  bool NoAdditionalPlace = false;    // the room has no additional place (double placing allowed)
  Variant TouristTypeId;             // the place's type (2: without a place)
  Variant BeginDate, EndDate;        // the order's stay
  TvkoHotelSetTouristAgeInfo Ages;
};
// Whether the tourist may take the place; TouristTypes: Id, AgeFrom, AgeTo.
bool CheckTouristForPlace(const TvkoTouristPlaceCheck& C, TpulCustomClientDataSet& TouristTypes);
bool IsTouristInNoPlaceAgeRange(const Variant& BirthDate, const TvkoHotelSetTouristAgeInfo& Ages,
                                const Variant& BeginDate, const Variant& EndDate);

// The places a placing gives a room, in its order: main places first, then additional ones.
struct TvkoPlaceRow {
  int32_t TouristTypeId = 0;
  bool IsAdditional = false;
};
std::vector<TvkoPlaceRow> PlacesOfPlacing(TpulCustomClientDataSet& RoomPlacings, const Variant& RoomPlacingId);

// ---- group-sold services -------------------------------------------------------------------------------

// The groups a service sold per group of at most MaxTourists needs for Tourists tourists: at least
// one, else the tourists divided by the group size rounded up (MaxTourists of 0 or less: one).
int32_t ServiceGroupCount(int32_t Tourists, int32_t MaxTourists);
// The price of one group's share when Tourists share a price sold per group of MaxGroup: the price
// divided by ServiceGroupCount (never by zero).
Currency DivideGroupPrice(Currency Price, int32_t Tourists, int32_t MaxGroup);

// ---- single service lines -----------------------------------------------------------------------------

// The value a service line's date takes when the user edits it to Value (an empty value stays
// empty): its day, and for the methods that carry the hotel's hours (3, 6, 7 and 8) the check-in
// hour of a begin day; an end day takes its check-out hour, or, when the check-out of the moment
// typed falls after a whole day (1.5 is noon of the next day), the day before with its check-out.
Variant ServiceLineDate(int32_t ServiceMethod, bool Begin, const Variant& Value,
                        const std::function<double(double)>& CheckInTime,
                        const std::function<double(double)>& CheckOutTime);
// The amount of a line of a daily method: its days counted inclusively, for method 3 less the
// whole days of its end day's check-out time (EndDayCheckOut); 0 when a date is empty.
int32_t ServicePeriodAmount(int32_t ServiceMethod, const Variant& BeginDate, const Variant& EndDate,
                            double EndDayCheckOut);
// A date typed for a service line lies within the order's days, both included; the empty date
// (none, or -700000) always does.
bool IsServiceDateWithinOrder(const Variant& Date, const Variant& OrderBegin, const Variant& OrderEnd);
