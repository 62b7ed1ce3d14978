// Price and penalty calculation requests: the 27-slot header of one order, its lines, the three
// line streams that travel in slots 11, 12 and 14, the builders per order kind, and the line info
// list from which the price details name each calculated line. A variant array of packed headers
// goes to the server with dispatch identifier 318; the answer is two data packets (element 0 the
// order totals, element 1 the results per line, keyed by NumberLine).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Variant.h"

class TDataSet;
class TStream;
class TpulCustomClientDataSet;

// ---- the header ---------------------------------------------------------------------------------
enum TvkoCalcSlot : int {
  cpId = 0, cpBeginDate = 1, cpEndDate = 2, cpOrderType = 3, cpInitialTariffId = 4, cpNominalTariffId = 5,
  cpSaleTariffId = 6, cpDiscountTariffId = 7, cpCommissionTariffId = 8, cpSpecCommissionTariffId = 9,
  cpAgencyCommissionTariffId = 10, cpLineData = 11, cpLineCostData = 12, cpCustomTariffData = 13, cpLineKeyData = 14,
  cpEventSetId = 15, cpCalendarId = 16, cpOrderDateTime = 17, cpCurrencyId = 18, cpExchangeRuleId = 19, cpSlot20 = 20,
  cpReservationDateTime = 21, cpCustomerPenaltyScheduleId = 22, cpSupplierPenaltyScheduleId = 23, cpAvoidance = 24,
  cpHasSubagency = 25, cpTouragencyId = 26
};
inline constexpr int OrderCalcParamCount = 27;
// Slots a builder never assigns stay Empty; a cleared slot is Null.
using TvkoOrderCalcParams = std::array<Variant, OrderCalcParamCount>;

Variant PackOrderCalcParams(const TvkoOrderCalcParams& Params);
// Elements 1 and 2 become dates (NoDate for Empty or Null), element 3 a 32-bit integer (0 for
// Empty); the rest are copied. A value that is not an array of at least 27 elements raises.
void UnpackOrderCalcParams(const Variant& Packed, TvkoOrderCalcParams& Params);
// The slots every kind takes from the book row and the order's current row.
void FillOrderCalcParams(TDataSet& Book, TDataSet& Orders, TvkoOrderCalcParams& Params);

// ---- lines ---------------------------------------------------------------------------------------
struct TvkoOrderLineRecord {
  std::string DataSetFieldName;
  Variant NumberLine, GroupLineId, LineId, LineSubId, BeginDateTime, BeginDate, EndDate, Amount, UnitCount, IsConfirmed,
      LineCalcFlag, TourId, TaxSchemeId, CalcByFirstDayPrice, HotelId, HotelSetId, RoomCategoryId, RoomPlacingId,
      RoomPlacingNameId, IsAdditional, AbodePacketId, IsPacketLine, CarrierId, TripId, DirectTripLinkId, DeparturePointId,
      ArrivalPointId, TransportClassId, IsRoundTrip, TranspQuotaId, TripTimetableId, Refundable, Timelimit, TransferId,
      DepartureTransferZoneId, ArrivalTransferZoneId, ServiceSetId, ServiceId, NonStandardServiceId, ServiceTypeId,
      TouristTypeId, KeyText, LineFlags, InitialCost, InitialCurrencyId, NominalCost, NominalCurrencyId, Cost,
      CostCurrencyId, CommissionSum, CommissionCurrencyId, CommissionPercent, TimeZone, IsAvoided, CustomerPenaltySum,
      CustomerPenaltyCurrencyId, SupplierPenaltySum, SupplierPenaltyCurrencyId;
};
using TvkoOrderLineArray = std::vector<TvkoOrderLineRecord>;
// Appends the line; its index.
int32_t AddOrderLine(TvkoOrderLineArray& Lines, const TvkoOrderLineRecord& Line);

// One service of an order to cancel: the lines it matches are sent only while their penalty is
// still missing, and learn the number of the line they matched.
struct TvkoAvoidService {
  std::string DataSetFieldName;
  Variant LineKey, SecondKey, BeginDate, EndDate;
  int32_t NumberLine = 0;
};
using TvkoAvoidServiceList = std::vector<TvkoAvoidService>;

// The three streams as variant byte arrays: 238 bytes a written line, 40 bytes a written cost line,
// and per line its number, key text and flags. Currencies: the currency lookup for rounding
// amounts to their currency's decimals (nullptr: not rounded).
Variant BuildLineStream(const TvkoOrderLineArray& Lines, TvkoAvoidServiceList* AvoidServices,
                        TpulCustomClientDataSet* Currencies);
Variant BuildLineCostStream(const TvkoOrderLineArray& Lines, TvkoAvoidServiceList* AvoidServices,
                            TpulCustomClientDataSet* Currencies);
Variant BuildLineKeyStream(const TvkoOrderLineArray& Lines);
inline constexpr int32_t LineStreamRecordSize = 238;
inline constexpr int32_t LineCostStreamRecordSize = 40;

// ---- the requests per order kind ------------------------------------------------------------------
// The reference lookups the builders read (by default those of the tourism common data module; a
// hotel, transfer or trip lookup without the calendar fields is left out).
struct TvkoCalcLookups {
  TpulCustomClientDataSet *Towns = nullptr, *Transfers = nullptr, *Trips = nullptr, *ServiceSets = nullptr,
                          *Services = nullptr, *Hotels = nullptr, *JuridicalPersons = nullptr,
                          *PersonWorkRules = nullptr, *Currencies = nullptr, *OnceOnlySupplierCards = nullptr;
  static TvkoCalcLookups FromCommonData();
};

// The line info list: a variant array of [NumberLine, values] in line order.
void AddCalcLineInfo(Variant& LineInfo, const Variant& NumberLine, const std::vector<Variant>& Values);
bool FindCalcLineInfo(const Variant& LineInfo, const Variant& NumberLine, Variant& Values);
// The values of a line of the kind (9 abode, 5 transport, 12 transfer, 4 service, 8 custom), all
// Null when the list has no such line.
std::vector<Variant> GetAbodeCalcLineInfo(const Variant& LineInfo, const Variant& NumberLine);
std::vector<Variant> GetTranspCalcLineInfo(const Variant& LineInfo, const Variant& NumberLine);
std::vector<Variant> GetTransferCalcLineInfo(const Variant& LineInfo, const Variant& NumberLine);
std::vector<Variant> GetServiceCalcLineInfo(const Variant& LineInfo, const Variant& NumberLine);
std::vector<Variant> GetCustomCalcLineInfo(const Variant& LineInfo, const Variant& NumberLine);

// Puts the order dataset on the order by Id; false when it has none.
bool LocateCalcOrder(TpulCustomClientDataSet& Orders, const Variant& OrderId);

// The packed request of one order (Null for a ServiceTypeId other than 1, 2, 3, 100, 104). Works
// on a clone of the order dataset. NumberLine runs on across calls.
Variant BuildAvoidServiceCalcRequest(const TvkoCalcLookups& Lookups, int32_t ServiceTypeId, const Variant& OrderId,
                                     TpulCustomClientDataSet& Orders, const Variant& CurrencyId,
                                     const Variant& ExchangeRuleId, const Variant& Slot20, const Variant& TouragencyId,
                                     TvkoAvoidServiceList* AvoidServices, int32_t& NumberLine, Variant& LineInfo);
// The requests of every order of the book (in OrderNumber order; return transport legs without a
// tour point are left out): an array with one packed header per order taken, or Null when the
// summary is not open or no order is taken.
Variant BuildOrderBookCalcRequests(const TvkoCalcLookups& Lookups, TDataSet& Book, const Variant& CurrencyId,
                                   const Variant& ExchangeRuleId, const Variant& Slot20, const Variant& TouragencyId,
                                   TvkoAvoidServiceList* AvoidServices, Variant& LineInfo);
// The service rule of room, tourist and service order services: first and last day and quantity.
void ApplyServiceRule(TDataSet& Row, TpulCustomClientDataSet* Services, TpulCustomClientDataSet* NonstandardServices,
                      Variant& BeginDate, Variant& EndDate, Variant& Amount);
