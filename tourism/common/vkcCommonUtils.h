// The small questions every order kind asks of the tourism reference data: time zones of towns,
// tourist ages and the tourist type that fits them, whether a promo action applies, dates and
// periods, service methods, tariff groups, reference codes and geography keys. The routines hold
// no state; they take the reference datasets they read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Variant.h"

class TDataSet;
class TpulCustomClientDataSet;

// ---- codes --------------------------------------------------------------------------------------

enum TvkcTourProductType : uint8_t { tptAccommodation = 1, tptPackage = 2, tptTransport = 3, tptCustom = 4 };
enum TvkcDocumentStatus : uint8_t { vdsDraft = 1, vdsInWork = 2, vdsClosed = 3 };
// Sets of them: bit n for the code n.
using TvkcTourProductTypes = uint8_t;
using TvkcDocumentStatuses = uint8_t;
constexpr uint8_t CodeBit(uint8_t Code) { return static_cast<uint8_t>(1u << Code); }

// The code as its value; any other code raises with the error identifier
// "vkc_TourProductType_Unknown_Error" / "vkc_DocumentStatus_Unknown_Error".
TvkcTourProductType RaiseTourProductTypeUnknown(int32_t Code);
TvkcDocumentStatus RaiseDocumentStatusUnknown(int32_t Code);

// Geography tree key: Id + Level * 10^10 (level 1 country, 2 region, 3 area, 4 town).
inline constexpr int64_t GeographyLevelFactor = 10000000000LL;
Variant MakeGeographyCalcId(const Variant& Id, int32_t Level);  // Null for an empty id
Variant GeographyIdFromCalcId(const Variant& CalcId);           // Null for an empty key
int32_t GeographyLevelFromCalcId(const Variant& CalcId);        // 0 for an empty key

// Kind mask bits: 101 → 2, 102 → 4, 103 → 8, 104 → 16, 105 → 32, 106 → 64, 107 → 512,
// 501 → 128, 601 → 256, others 0. A mask below 2 accepts every code.
uint32_t OrderKindMaskBit(int32_t KindCode);
bool OrderKindMatchesMask(int32_t KindCode, uint32_t Mask);
// 18 price columns for an accommodation tariff, else 16.
int32_t GetTariffPriceColumnCount(int32_t TariffTypeAbode);
// Whether the current record's PaymentSystemGuid (GUID text, empty: the null GUID) is the GUID.
bool IsPaymentSystem(TDataSet* DataSet, const TGUID& Guid);

struct TvkcPromoActionMemberVerificationInfo {
  int32_t PromoActionId = 0;
  std::u16string PromoCode, MemberId, VerificationCode;
};
void ClearPromoActionMemberVerificationInfo(TvkcPromoActionMemberVerificationInfo& Info);

// ---- time zones -----------------------------------------------------------------------------------

// The town's TimeZone, else its ParentTimeZone (towns found by "TownId"); Null for none.
Variant GetTownTimeZoneFrom(TpulCustomClientDataSet& Towns, const Variant& TownId);
// The record's own TimeZone, else its town's; Null when the record is not found.
Variant GetRecordTimeZone(TpulCustomClientDataSet& Records, TpulCustomClientDataSet& Towns, const Variant& Key);
// A local time of the town as UTC (the hour repeated when daylight time ends counts as daylight
// time); the time unchanged for a town without a zone; Null for an empty time. TimeZones: the
// server's zone table (the session's when none is given).
Variant ConvertToTownLocalTime(TpulCustomClientDataSet& Towns, const Variant& TownId, const Variant& DateTime,
                               TpulCustomClientDataSet* TimeZones = nullptr);

// ---- tourist ages and types -------------------------------------------------------------------------

// Whole years from the birth date to the date (the birthday itself counts).
int32_t WholeYearsBetween(TDateTime BirthDate, TDateTime Date);
// Mode 1: whole years at Date1, 2: at Date2, 3: calendar years at Date1; -1 when the age is not
// known. A birth date after a given date raises "Неверная дата рождения туриста".
int32_t CalcTouristAge(const Variant& Date1, const Variant& Date2, int32_t Mode, const Variant& BirthDate);
bool IsTouristAgeInRange(const Variant& BirthDate, const Variant& AgeFrom, const Variant& AgeTo, const Variant& Date1,
                         const Variant& Date2, int32_t Mode);
// Tourist types: Id, AgeFrom, AgeTo (AgeTo exclusive). Type 2 never fits.
bool IsTouristTypeValidForAge(const Variant& BirthDate, const Variant& TouristTypeId, const Variant& Date1,
                              const Variant& Date2, int32_t Mode, TpulCustomClientDataSet& TouristTypes);
// The fitting type in the types' record order (Null when none); AllowedTypes (may be null) lists
// the types allowed here by AllowedKeyField.
void FindTouristTypeByAgeIn(const Variant& Date1, const Variant& Date2, int32_t Mode, const Variant& BirthDate,
                            TpulCustomClientDataSet& TouristTypes, TpulCustomClientDataSet* AllowedTypes,
                            const std::string& AllowedKeyField, Variant& TouristTypeId);

// ---- availability of a promo action ---------------------------------------------------------------

// ServiceTypeIds: an id list (bytes of 32-bit ids). An organisation that the tree does not hold
// is refused; a tree that loops back on itself ends the walk.
bool CheckTourAndServiceTypeAvailability(TpulCustomClientDataSet& AvailRecords, TpulCustomClientDataSet& OrgTree,
                                         TpulCustomClientDataSet& OrgAvailRecords, const Variant& AvailId,
                                         const Variant& OrgId, const Variant& OrgAvailId, const Variant& TourId,
                                         const Variant& ServiceTypeIds, const Variant& ClientTypeId);

// ---- dates and periods ------------------------------------------------------------------------------

inline bool IsDateWithin(TDateTime BeginDate, TDateTime EndDate, TDateTime Date) {
  return BeginDate <= Date && Date <= EndDate;
}
inline bool PeriodsIntersect(TDateTime Begin1, TDateTime End1, TDateTime Begin2, TDateTime End2) {
  return End1 >= Begin2 && Begin1 <= End2;
}
// Whole days of the end less whole days of the begin plus 1 (less Offset when asked); 0 when a
// date is empty.
int32_t CalcPeriodDays(const Variant& BeginDate, const Variant& EndDate, bool SubtractOffset, int32_t Offset);
// A date typed into a service's begin or end box against the editors' values and the order's dates.
bool IsServiceDateValid(bool IsBeginDate, const Variant& EditBegin, const Variant& EditEnd, TDateTime Date,
                        TDateTime OrderBegin, TDateTime OrderEnd);

// ---- service methods ----------------------------------------------------------------------------------

bool IsDailyServiceMethod(const Variant& Method);
bool IsTwentyFourHourServiceMethod(const Variant& Method);
// For a service (row "Serviceid", looked up in Services) of method 3: the end at 23:59 of its
// day; CalcServicePeriod also the begin at the start of its day.
void CalcServiceEndDate(TDataSet& Row, TpulCustomClientDataSet& Services);
void CalcServicePeriod(TDataSet& Row, TpulCustomClientDataSet& Services);
// The plural form of the method's unit ("день|дня|дней", ...), with the number when asked;
// a method outside 1 to 8 raises "Не определен метод оказания услуги".
std::string FormatServiceMethodQuantity(int32_t Quantity, int32_t ServiceMethod, bool WithNumber);

// ---- tariffs and trees ------------------------------------------------------------------------------

// The tariff's BaseTariffId when a tariff with that Id and the base type of the tariff's type group
// exists; Null otherwise.
Variant FindBaseTariffOfGroup(TpulCustomClientDataSet& Tariffs, const Variant& TariffId);
// RealInactive of every record: its own Inactive or that of any record above it. Computed along
// the tree whatever the record order; a tree that loops back on itself ends.
void CalcRealInactive(TpulCustomClientDataSet& Tree, const std::string& KeyField, const std::string& ParentField);
