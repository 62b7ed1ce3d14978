// The tour services engine: which services of an order book's tour can be ordered on which days,
// under which contract, for which tourist types and hotels, and which necessary services the
// server proposes for the book's tourists. Pure logic, no Qt and no datasets: the loader
// (vkoTourServicesLoad.h) reads the server's service packet and the book's datasets into the
// structures below, runs the engine, and writes what it decided back through the book's frames.
//
//   TvkoTourServices E(Reference);          // the reference lookups and the timetable ranking
//   E.SetPacket(Packet);                     // the packet of vko_TourService_Load
//   E.SetDailyPeriod(Begin, End);            // builds the daily availability list
//   E.SetTourPeriod(Book, Begin, End, ...);  // the reservation table of the necessary services
//   E.StoreOrders(Book);                     // the rows to store become service orders
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "orders/model/vkoTourServicesLoadIntf.h"
#include "runtime/pulMultiLanguage.h"

using TvkoOptInt = std::optional<int32_t>;
using TvkoOptDate = std::optional<double>;

// The whole day of a date (days from 30 December 1899).
int32_t VkoSvcDay(double Date);

// ---- the service packet ----

// Attributes a service row and its availability records share.
struct TvkoSvcAttrs {
  bool IsAnyAbodeNecessary = false;
  bool IsNeedConfirm = false;
  TvkoOptInt OrderStep, MinOrderPeriod, MaxOrderPeriod, MinOrderAmount;
  bool IsNecessary = false;
  int16_t FirstLast = 0;  // 1: not on the last day, 2: not on the first day
  TvkoOptInt MaxGroup;
};

// An availability record of a service (a date grid row with its attributes).
struct TvkoSvcAvail {
  int32_t Id = 0;
  int32_t DateGridId = 0;
  bool Voided = false;
  TvkoOptInt EventId;
  bool OrderFixedDate = false;
  TvkoOptDate BeginDate, EndDate;
  TvkoSvcAttrs Attrs;
  std::vector<int32_t> TouristTypes;
  std::vector<TvkoOptInt> Hotels;
  // What the timetable ranking reads (season, day rule); opaque to the engine.
  TvkoOptInt SeasonId;
  int32_t Type = 0, Mask = 0;
};

struct TvkoSvcPreliminaryTourist {
  int32_t TouristId = 0;
  int32_t TouristTypeId = 1;
};

// A service order the server proposes for necessary services.
struct TvkoSvcPreliminary {
  int32_t TourPointId = 0, ServiceSetId = 0, ServiceId = 0;
  TvkoOptInt OrderNumber;  // the book's hotel order the service belongs to
  double BeginDate = 0, EndDate = 0;
  int32_t OrderAmount = 0;
  TvkoOptInt MaxGroup, MaxOrderPeriod, ContractId;
  bool IsConfirm = false;
  std::string VoucherNumberPrefix;
  std::vector<TvkoSvcPreliminaryTourist> Tourists;
};

struct TvkoSvcService {
  int32_t ServiceSetId = 0;
  TvkoOptInt ServiceSetGroupId;
  int32_t ServiceId = 0;
  int32_t TourPointId = 0;
  std::string VoucherNumberPrefix;  // a number template with date macros
  bool Inactive = false;
  bool DefaultAvailable = false;
  bool IncludeToVoucher = true;
  std::optional<bool> IsAbodeLinked;
  TvkoSvcAttrs Attrs;
  std::vector<int32_t> TouristTypes;
  std::vector<TvkoOptInt> Hotels;
  std::vector<TvkoSvcAvail> Avail;
  std::vector<TvkoSvcPreliminary> Preliminary;
};

// A sale row: a contract of a service with its sale period and tariffs.
struct TvkoSvcSale {
  int32_t TourPointId = 0, ServiceSetId = 0, ServiceId = 0;
  TvkoOptInt ContractId;
  TvkoOptDate ContractBeginDate, ContractEndDate, SaleBeginDate, SaleEndDate;
  TvkoOptInt ServiceStopSalePeriod;  // hours
  bool ByRequestAfterStopSale = false;
  TvkoOptInt InitialTariffId, NominalTariffId, SaleTariffId;
  std::string ContractDocNumber;
  TvkoOptDate ContractDocDate;
  TvkoOptInt SupplierId, OrgId;
};

struct TvkoSvcGroup {
  int32_t Id = 0;
  std::string ShortName, Name;
  bool ExternalOwned = false;
};

struct TvkoSvcPacket {
  std::vector<TvkoSvcService> Services;
  std::vector<TvkoSvcSale> Sales;
  std::vector<TvkoSvcGroup> Groups;
};

// ---- the reference data the engine asks ----

struct TvkoSvcServiceInfo {
  int32_t ServiceMethod = 1;  // 2 days, 3 twenty-four-hour days, 4/6 hours, 5/7 minutes
  bool IsIndividual = false;
  int32_t ServiceTypeId = 100;
  bool Active = true;  // listed among the active services (not inactive, not bound to a hotel)
};
struct TvkoSvcServiceSetInfo {
  TvkoOptInt CalendarId;
  TvkoOptInt NoSeatAge, InitialAge;
};
struct TvkoSvcReference {
  std::map<int32_t, TvkoSvcServiceInfo> Services;
  std::map<int32_t, TvkoSvcServiceSetInfo> ServiceSets;
  std::map<int32_t, std::pair<double, double>> Events;  // Id -> begin, end
  // The rank of an availability record on a day (lower is better; NoRank: does not apply).
  std::function<int32_t(const TvkoSvcAvail& Record, TvkoOptInt CalendarId, double Day)> Rank;
  // A voucher prefix template expanded for a date.
  std::function<std::string(const std::string& Template, double Date)> ExpandPrefix;
  static constexpr int32_t NoRank = 100000;
};

// The ranking the engine uses without one of its own: a record applies on the days between its
// dates (open ends allowed); a single day outranks both dates, both dates an open end, an open
// end no dates; of equal ranks the first record wins.
int32_t VkoSvcDefaultRank(const TvkoSvcAvail& Record, TvkoOptInt CalendarId, double Day);

// ---- the order book as the engine sees it ----

struct TvkoSvcBookTourist {
  int32_t Id = 0;
  TvkoOptDate BirthDate;
};
struct TvkoSvcBookPlace {
  TvkoOptInt TouristId;
  std::optional<bool> RoomIsAvoided;
};
struct TvkoSvcBookHotelOrder {
  TvkoOptInt Id, OrderNumber, HotelId;
  double BeginDate = 0, EndDate = 0;
  TvkoOptInt OrderAmount;
  std::optional<bool> IsAvoided;
  std::vector<TvkoSvcBookPlace> Places;
};
// A transport seat or a transfer tourist.
struct TvkoSvcBookSeat {
  TvkoOptInt TouristId;
  std::optional<bool> IsAvoided;
};
struct TvkoSvcVoidedService {
  int32_t ServiceId = 0;
  bool IsNecessary = false;
  TvkoOptDate BeginDate, EndDate;
  bool IncludeToVoucher = true;
  TvkoOptInt OrderAmount;
  double AvoidanceDateTime = 0;
};
struct TvkoSvcOrderTourist {
  int32_t Id = 0;
  TvkoOptInt TouristId, TouristTypeId;
  std::optional<bool> IsAvoided, IsConfirmed;
  std::vector<TvkoSvcVoidedService> Voided;
};
struct TvkoSvcOrderLine {
  int32_t Id = 0;
  int32_t ServiceId = 0;
  TvkoOptDate BeginDate, EndDate;
  TvkoOptInt OrderAmount;
  bool IsNecessary = false;
  bool IncludeToVoucher = true;
  bool IsNeedConfirm = false;
  TvkoOptInt ServiceTypeId;
};
struct TvkoSvcContractData {
  TvkoOptInt GiveByContractId, InitialTariffId, NominalTariffId, SaleTariffId, SupplierId, OrgId;
  std::string ContractDocNumber;
  TvkoOptDate ContractBeginDate, ContractEndDate, ContractDocDate;
};
struct TvkoSvcOrder {
  int32_t Id = 0;
  int32_t OrderNumber = 0;
  int32_t TourPointId = 0, ServiceSetId = 0;
  TvkoOptInt LinkedAbodeOrderId;
  bool SentToSupplier = false;
  std::optional<bool> IsAvoided;
  bool Inserted = false;  // added since the book was loaded
  double OrderDateTime = 0;
  std::string VoucherNumberPrefix, OrderWishes;
  TvkoSvcContractData Contract;
  int32_t TouristQuantity = 0;
  std::vector<TvkoSvcOrderLine> Lines;
  std::vector<TvkoSvcOrderTourist> Tourists;
  // The order's period: its lines' earliest begin and latest end.
  TvkoOptDate BeginDate() const;
  TvkoOptDate EndDate() const;
  bool IsNecessaryOrder() const;
};
struct TvkoSvcBook {
  TvkoOptDate BeginDate, EndDate;
  std::vector<TvkoSvcBookTourist> Tourists;
  std::vector<TvkoSvcBookHotelOrder> HotelOrders;  // in the order of the book's dataset
  std::vector<TvkoSvcBookSeat> Seats, TransferTourists;
  std::vector<TvkoSvcOrder> Orders;
  std::vector<TvkoSvcOrder> DeletedOrders;  // service orders deleted since the book was loaded
  int32_t NextOrderNumber = 1;
  bool IsNew = false;
  int32_t Status = 1, StatusBefore = 1;
  int32_t NextRowId = -1;  // ids of rows the engine adds (negative: not stored yet)
};

// ---- the request of the packet ----

// The OrderData parameter of vko_TourService_Load: trip days, the tourists with their birth days
// (-1 without one), and each hotel order with its stay and the tourists of its places whose room
// is not annulled. A tourist or hotel order without its numbers refuses the stream
// (EvkoSvcStreamError): no request is sent then.
std::vector<uint8_t> BuildOrderDataStream(const TvkoSvcBook& Book);
struct EvkoSvcStreamError : EvkoTourServicesBookNotDescribed {
  using EvkoTourServicesBookNotDescribed::EvkoTourServicesBookNotDescribed;
};

// ---- the daily availability list ----

struct TvkoSvcDateRow {
  int32_t Id = 0;
  int32_t ServiceSetId = 0, ServiceId = 0, TourPointId = 0;
  double BeginDate = 0, EndDate = 0;
  TvkoOptInt MinOrderPeriod, MaxOrderPeriod, MinOrderAmount, OrderStep;
  bool IsNeedConfirm = false, OrderFixedDate = false, IsNecessary = false;
  int16_t FirstLast = 0;
  int32_t ServiceMethod = 1;
  bool IsIndividual = false;
  TvkoOptInt ContractId, OptionId, MaxTouristCount;
  std::string VoucherNumberPrefix;
  bool Inactive = false, IsAnyAbodeNecessary = false;
  std::optional<bool> IsAbodeLinked;
  uint32_t ContractMask = 0;
  bool CheckVoid = false;
  std::vector<int32_t> TouristTypes, VoidedTouristTypes;
  std::vector<TvkoOptInt> Hotels, VoidedHotels;
};

// ---- the reservation table ----

struct TvkoSvcReservationRow {
  int32_t Id = 0;
  int32_t OrderNumber = 0;  // the preliminary group
  TvkoOptInt OrderBookOrderNumber;
  int32_t TourPointId = 0, ServiceSetId = 0, ServiceId = 0;
  int32_t TouristId = 0, TouristTypeId = 1;
  TvkoOptInt LinkedAbodeOrderId;
  double BeginDate = 0, EndDate = 0;
  int32_t OrderAmount = 0;
  TvkoOptInt MaxGroup, MaxOrderPeriod, ContractId;
  bool IsNecessary = true, NeedStore = true, IsOrder = false, IsRejection = false, IsNeedConfirm = false;
  std::string VoucherNumberPrefix, OrderWishes;
  TvkoOptInt TouristServiceRowId, PlaceRowId;
  int32_t GroupForTourist = 0;
};

struct TvkoSvcPreliminaryOrder {
  int32_t Id = 0;
  int32_t TourPointId = 0, ServiceSetId = 0, ServiceId = 0;
  double BeginDate = 0, EndDate = 0;
  int32_t OrderAmount = 0;
  TvkoOptInt LinkedAbodeOrderId;
  std::vector<std::pair<int32_t, int32_t>> Tourists;  // row Id, TouristId
};

// ---- the service choice of a service order ----

struct TvkoSvcCharacteristic {
  bool IsIncludeIndividualService = false;
  int32_t CountGroupService = 0;
  TvkoOptInt MaxTouristCount;
  bool IsDefineNoSeatAge = false;
};
struct TvkoSvcContract {
  TvkoOptInt ContractId;
  int32_t StopSalePeriod = 0;
  bool ByRequestAfterStopSale = false;
  TvkoOptInt SupplierId, OrgId, InitialTariffId, NominalTariffId, SaleTariffId;
  std::string ContractDocNumber;
  TvkoOptDate ContractDocDate, ContractBeginDate, ContractEndDate, SaleBeginDate, SaleEndDate;
};
struct TvkoSvcLineRef {
  TvkoOptInt ServiceId;
  TvkoOptDate BeginDate, EndDate;
};
struct TvkoSvcStopSale {
  int32_t ServiceStopSalePeriod = 0;
  bool ByRequestAfterStopSale = false;
};
// The stay of a linked hotel order as the board reads it.
struct TvkoSvcStay {
  TvkoOptInt HotelId;
  int32_t BeginDay = 0, EndDay = 0;
  double CheckInTime = 0, CheckOutTime = 0;
  bool IsAdditionalDay = false;
};
// A service of the service board, one per contract mask, service set and service.
struct TvkoSvcBoardService {
  int32_t Id = 0;
  int32_t ServiceId = 0, ServiceSetId = 0;
  uint32_t ContractMask = 0;
  int32_t ServiceMethod = 1;
  TvkoOptDate TimeCheckIn, TimeCheckOut;
  bool IsAdditionalDay = false;
  int32_t ServiceTypeId = 100;
  TvkoOptInt ServiceSetGroupId;
  bool IncludeToVoucher = true;
  std::string VoucherNumberPrefix;
  TvkoOptInt ServiceStopSalePeriod;
  bool ByRequestAfterStopSale = false;
  TvkoOptDate ServiceNow;
  bool Filtered = false;
};
struct TvkoSvcBoardDate {
  int32_t Id = 0, MasterId = 0;
  double BeginDate = 0, EndDate = 0;
  bool OrderFixedDate = false;
  TvkoOptInt MinOrderPeriod, MaxOrderPeriod, MinOrderAmount, OrderStep;
  bool IsNeedConfirm = false, IsNecessary = false;
};

inline constexpr const char* SvkoNecessaryModeOnly = "Вызов возможен только в режиме заказа обязательных услуг";
struct EvkoSvcModeError {
  std::string Message = SvkoNecessaryModeOnly;
};

// The engine. One instance per open order book.
class TvkoTourServices {
public:
  explicit TvkoTourServices(TvkoSvcReference Reference);

  TvkoSvcReference& Reference() { return FRef; }
  const TvkoSvcPacket& Packet() const { return FPacket; }
  bool HasPacket() const { return FHasPacket; }

  // The load mode (1: necessary services).
  void SetMode(uint8_t Mode) { FMode = Mode; }
  uint8_t Mode() const { return FMode; }
  bool IsNecessaryMode() const { return FMode == 1; }

  // Whether a new packet must be asked for the tour: a new tour, Force, or changed request
  // (the caller compares parameters and stream). The tour is remembered only once the packet
  // arrived (SetPacket), so a failed request does not keep the next call from asking again.
  bool NeedsLoad(int32_t TourId, bool Force) const { return Force || !FTourId || *FTourId != TourId; }
  std::optional<int32_t> LoadedTourId() const { return FTourId; }
  // The packet arrived for the tour: the daily list is rebuilt over the given period.
  void SetPacket(int32_t TourId, TvkoSvcPacket Packet, double BeginDate, double EndDate);
  // LoadTourServices' second half: the daily list is rebuilt when forced or when the period
  // reaches outside the stored one. True when it was rebuilt.
  bool SetDailyPeriod(double BeginDate, double EndDate, bool Force);
  // The hotel filter and the daily period; any change rebuilds the daily list. HotelOrdersPresent
  // counts only hotel orders that are not annulled (HasActiveHotelOrders).
  bool SetHotelContext(bool HotelOrdersPresent, TvkoOptInt HotelId, double BeginDate, double EndDate);
  static bool HasActiveHotelOrders(const TvkoSvcBook& Book);

  // Contract list (index 0 is 0) and the masks.
  const std::vector<int32_t>& ContractList() const { return FContracts; }
  static uint32_t ContractBit(int32_t Index) { return 1u << (static_cast<uint32_t>(Index) % 32u); }
  // The contract and mask of a window (both ends in the contract and sale periods).
  void FindServiceContract(int32_t TourPointId, int32_t ServiceSetId, int32_t ServiceId, double BeginDate,
                           double EndDate, TvkoOptInt& ContractId, uint32_t& Mask) const;
  const std::vector<TvkoSvcDateRow>& DateList() const { return FDates; }
  bool RebuildPending() const { return FRebuild; }

  // ---- reservation table ----
  void SetTourPeriod(const TvkoSvcBook& Book, double BeginDate, double EndDate, bool CheckDeleted, bool Force);
  void RebuildReservationTable(const TvkoSvcBook& Book);
  void MarkExistingOrders(const TvkoSvcBook& Book);
  void BuildPreliminaryOrderList(const TvkoSvcBook& Book);
  void MarkTouristServices(int32_t TourPointId, int32_t ServiceSetId, int32_t ServiceId, double BeginDate,
                           double EndDate, TvkoOptInt LinkedAbodeOrderId, int32_t TouristId, bool Accept);
  std::vector<TvkoSvcReservationRow>& Reservation() { return FRows; }
  const std::vector<TvkoSvcPreliminaryOrder>& PreliminaryOrders() const { return FPrelim; }
  bool HasReservationRows() const { return !FRows.empty(); }
  bool HasPreliminaryOrders() const { return !FPrelim.empty(); }
  bool HasRowsToStore() const;
  bool HasUndecidedRows() const;
  bool HasMissingNecessaryServices(const TvkoSvcBook& Book, TvkoOptInt TourPointId);
  const std::vector<int32_t>& TouristsWithoutOrders() const { return FNoOrderTourists; }
  bool CheckTouristsNecessaryServices(const TvkoSvcBook& Book) const;
  // The id of a service order sent to its supplier whose necessary line no ordered row covers.
  TvkoOptInt FindUncoveredSentOrder(const TvkoSvcBook& Book) const;
  bool IsNeedConfirmForPeriod(int32_t ServiceSetId, int32_t ServiceId, double BeginDate, double EndDate) const;
  static int32_t CountActiveTourists(const TvkoSvcOrder& Order);

  // Whether a line is of the mode's kind.
  bool IsModeKind(const TvkoSvcOrderLine& Line) const { return Line.IsNecessary == IsNecessaryMode(); }
  bool IsTouristCovered(const TvkoSvcBook& Book, int32_t TouristId, TvkoOptInt HotelOrderId) const;
  bool TouristHasOrderOfKind(const TvkoSvcBook& Book, int32_t TouristId) const;

  // ---- storing ----
  // The rows to store (NeedStore and not IsOrder) become service orders of the book. Works on a
  // copy: a stop (False) leaves the book as it was; on success the book takes the result.
  bool StoreOrders(TvkoSvcBook& Book, double UtcNow);
  // An order of the book that already holds the row's tourist takes the row: its point, service
  // set, stay and contract, and its line of the row's service the row's period joined to its own
  // and the amount (a daily service adds the row's days when the period widened).
  void UpdateServiceOrderFromRow(TvkoSvcOrder& Order, const TvkoSvcReservationRow& Row) const;
  // The name a service set group is shown by: "Остальные" for services of no group, the group's
  // display name in the language, "(Удалено)" for a group the packet does not know.
  std::string GetServiceSetGroupName(const TvkoOptInt& GroupId, TpulLanguageId Language) const;
  // The procedure for a stored book (mode 1 only).
  bool CreateNecessaryServiceOrders(TvkoSvcBook& Book, double UtcNow);
  bool ReleaseNecessaryOrders(TvkoSvcBook& Book, double UtcNow);
  // The editor's instance annuls unjustified tourists; the plain engine stores always.
  std::function<bool(TvkoSvcBook& Book)> CanStoreOrders;
  // The tourists of the book's necessary orders whose service no reservation row justifies any
  // more (or who have an order of the kind elsewhere and are not covered for the order's stay):
  // a tourist of a group service in an order of several tourist rows is deleted, any other one is
  // annulled with its penalties. Tourists already annulled are left alone.
  struct TUnjustified {
    int32_t OrderId = 0, TouristRowId = 0, TouristId = 0;
    bool Delete = false;
  };
  std::vector<TUnjustified> UnjustifiedTourists(const TvkoSvcBook& Book) const;
  const std::vector<int32_t>& ReleasedNumbers() const { return FReleased; }

  // ---- service choice ----
  void ComputeOrderCharacteristic(int32_t ServiceSetId, const std::vector<TvkoSvcLineRef>& Lines);
  const TvkoSvcCharacteristic& Characteristic() const { return FChar; }
  const std::vector<int32_t>& CurrentTouristTypes() const { return FCurTypes; }
  const std::vector<TvkoSvcContract>& CurrentContracts() const { return FCurContracts; }
  bool HasCurrentTouristTypes() const { return !FCurTypes.empty(); }
  // The one current contract valid for the period (its index), or none. Now: the moment now in
  // the days of the period; Today: today's date.
  std::optional<size_t> SelectSingleContract(double BeginDate, double EndDate, double Now) const;
  bool HasOrgContractWithoutSupplier(int32_t OrgId) const;
  bool HasSupplierContract(int32_t SupplierId) const;
  int32_t GetOrgStopSalePeriod(int32_t OrgId) const;
  int32_t GetSupplierStopSalePeriod(int32_t SupplierId) const;
  std::optional<TvkoSvcStopSale> GetServiceStopSale(int32_t ServiceId, int32_t ServiceSetId, double BeginDate,
                                                    double EndDate) const;
  static bool GetLinkedHotelOrderInfo(const TvkoSvcBook& Book, TvkoOptInt AbodeOrderId, TvkoSvcStay& Stay);
  // The services of a tour point for the service board. ZoneNow: the present moment in the
  // service set's time zone (the UTC clock converted to the zone), asked per service set.
  void FillAvailableServices(const TvkoSvcBook& Book, bool ByContract, int32_t TourPointId,
                             TvkoOptInt LinkedAbodeOrderId, const std::function<double(int32_t ServiceSetId)>& ZoneNow,
                             std::vector<TvkoSvcBoardService>& Services, std::vector<TvkoSvcBoardDate>& Dates) const;

  const TvkoSvcService* FindService(int32_t ServiceSetId, int32_t ServiceId) const;
  const TvkoSvcService* FindServiceById(int32_t ServiceId) const;
  bool IsIndividualService(int32_t ServiceId) const;
  bool IsAbodeLinked(int32_t ServiceId) const;

private:
  void RebuildServiceDateList();
  void AddServiceDays(const TvkoSvcService& Service);
  bool IsHotelAllowed(bool IsAnyAbodeNecessary, const std::vector<TvkoOptInt>& Hotels) const;
  const TvkoSvcAvail* BestRecord(const std::vector<const TvkoSvcAvail*>& Records, TvkoOptInt CalendarId,
                                 double Day) const;
  void AddDateRow(const TvkoSvcService& Service, const TvkoSvcAttrs& Attrs, double Begin, double End,
                  bool OrderFixed, TvkoOptInt OptionId, const std::vector<int32_t>& Types,
                  const std::vector<TvkoOptInt>& Hotels, const std::vector<int32_t>* VoidedTypes,
                  const std::vector<TvkoOptInt>* VoidedHotels);
  void FillReservationTable(const TvkoSvcBook& Book);
  void CollectTouristsWithoutOrders(const TvkoSvcBook& Book, TvkoOptInt TourPointId);
  const TvkoSvcSale* ContractSale(TvkoOptInt ContractId) const;
  void ApplyContract(TvkoSvcOrder& Order, TvkoOptInt ContractId) const;

  TvkoSvcReference FRef;
  TvkoSvcPacket FPacket;
  bool FHasPacket = false;
  uint8_t FMode = 0;
  std::optional<int32_t> FTourId;
  TvkoOptInt FHotelId;
  bool FHotelOrdersPresent = false;
  double FDailyBegin = 0, FDailyEnd = -1;
  bool FHasDaily = false;
  TvkoOptDate FTripBegin, FTripEnd;
  bool FCheckDeleted = false;
  bool FRebuild = false;
  int32_t FNextRowId = 0;
  int32_t FOrderGroup = 0;
  std::vector<int32_t> FContracts;
  std::vector<TvkoSvcDateRow> FDates;
  std::vector<TvkoSvcReservationRow> FRows;
  std::vector<TvkoSvcPreliminaryOrder> FPrelim;
  std::vector<int32_t> FNoOrderTourists;
  std::vector<int32_t> FReleased;
  TvkoSvcCharacteristic FChar;
  std::vector<int32_t> FCurTypes;
  std::vector<TvkoSvcContract> FCurContracts;
};
