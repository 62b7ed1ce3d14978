// The annulment of one detail of an order book (a hotel room, a place's packet, a room or tourist
// service, a transport seat or seat service, a transfer tourist, a service order, its service or
// its tourists): the parameters the penalty request needs, the annulment line set (one row per
// cancelled line: what is priced, shown and written back), and the run of the steps (prepare,
// check, gather, calculate, confirm, write back) with its result code. No Qt: the confirmation is
// a step the caller passes (orders/verify/ui shows the annulment dialog in line mode).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/Variant.h"
#include "runtime/pulExceptions.h"

class TDataSet;
class TpulCustomClientDataSet;
class TpulClientDataSet;
class TpulCustomDataFrame;
class IvkoCDSLookup;

// The server could not compute an annulment penalty.
class EvkoCalcAvoidSumNoAvailException : public Exception {
public:
  using Exception::Exception;
};

// Result codes of a run.
enum : uint8_t { arcDone = 0, arcNotMade = 1, arcNoRight = 2, arcOperatorOnly3 = 3, arcPastDates = 5, arcOperatorOnly = 6 };

inline constexpr const char* SvkoAvoidNoRight = "Недостаточно привилегий для выполнения требуемой операции";
inline constexpr const char* SvkoAvoidPastDates = "Редактирование заказа на прошедшие даты запрещено.";
inline constexpr const char* SvkoAvoidOperatorOnly = "Аннуляция возможна только через компанию туроператор.";
inline constexpr const char* SvkoAvoidCannotCalc = "Невозможно рассчитать сумму штрафа за аннулирование.";
inline constexpr const char* SvkoAvoidAskOperator = "Для получения более подробной информации обратитесь в компанию туроператор.";
inline constexpr const char* SvkoAvoidPositionError = "ошибка позиционирования в заказе";

class TvkoOrderAvoidParam;

// The hooks of a parameter object.
using TvkoAvoidCheckCostValue = std::function<void(TpulCustomDataFrame* Frame, TDataSet& Lines)>;
using TvkoAvoidDescribeLine = std::function<std::string(TpulCustomDataFrame* Frame, TDataSet& Lines, int32_t Kind)>;
using TvkoAvoidRequestCalc = std::function<void(const Variant& Requests, TpulClientDataSet& Results)>;

// What the penalty request needs of the order book row and the order row. One object for one
// annulment; the kinds' classes below differ in OrderType and the rows they read.
class TvkoOrderAvoidParam {
public:
  virtual ~TvkoOrderAvoidParam() = default;
  IvkoCDSLookup* Lookup = nullptr;
  std::string Caption;
  Variant DocNumber, OrderNumber, OrderType, TourId, CustomerExists, ExchangeRuleId, CurrencyId, EventSetId, CalendarId,
      TimeZone;
  bool SupplierRuleAllows = false;
  TvkoAvoidCheckCostValue OnCheckCostValue, OnCheckNominalCostValue;
  TvkoAvoidDescribeLine OnDescribeLine;
  TvkoAvoidRequestCalc OnRequestCalc;
  Variant SaleTariffId, InitialTariffId, NominalTariffId, DiscountTariffId, CommissionTariffId;
  TDateTime AvoidMoment;
  Variant ReservationDateTime;
  TpulCustomClientDataSet* LinesDataSet = nullptr;  // ready lines some callers give (not owned)

  // Of the order (TvkoExtOrderAvoidParam).
  int32_t Id = 0;
  Variant OrderDateTime, PeriodBegin, PeriodEnd, OrderBegin, OrderEnd, CostValue, InitialCostValue, NominalCostValue,
      CommissionValue;
  int32_t BeforeVisitPeriod = 0, AfterOrderPeriod = 0;
  bool SupplierExists = false;
  // Hotel.
  Variant OrderAmount, HotelId, HotelSetId, RoomCategoryId, HotelQuotaId, CalcByFirstDayPrice;
  std::string RoomName;
  Variant RoomId, RoomPlacingId, RoomPlacingNameId, RoomPlacingName, PricePerRoom, RoomIsConfirmed;
  TpulCustomClientDataSet* PacketDataSet = nullptr;
  bool IsAdditional = false;
  Variant PlaceId, TouristId, TouristTypeId;
  // Transport.
  Variant TranspQuotaId, TripTimetableId, CarrierId, TripId, TransportClassId, DeparturePointId, DeparturePortId,
      ArrivalPointId, ArrivalPortId;
  bool IsBackTranspOrder = false;
  TDataSet* BackOrderDataSet = nullptr;
  Variant BackTripId, BackDepartureDate;
  TpulCustomClientDataSet* BackSeatDataSet = nullptr;
  Variant IsRoundTripTicket, SeatId;
  // Transfer.
  Variant TransferId;
  bool Individual = false;
  Variant DepartureTransferZoneId, ArrivalTransferZoneId, OnceOnlySupplierId, DepartureDateTime, TaxSchemeId,
      DepartureHotelId, DepartHotelName_multilanguage, ArrivalHotelId, ArrivalHotelName_multilanguage;
  // Service order.
  Variant ServiceSetId;
  bool IsAvoidTourists = false, UseLineOrderNumber = false;
  Variant LinkedAbodeOrderId;

  virtual void GetEventSetId(Variant& Value);
  virtual void GetCalendarId(Variant& Value);
  virtual void GetTimeZone(Variant& Value);
  virtual void ReadOrderBook(TDataSet& OrderBook);
  // The order's own members (the kind's keys first), then the periods.
  virtual void ReadOrder(TDataSet& Order);
  virtual void ReadDetail(TDataSet& Detail);
  void Assign(const TvkoOrderAvoidParam& Source) { *this = Source; }
  // ReadOrderBook, then ReadOrder and the order's special tariffs.
  void Init(TDataSet& OrderBook, TDataSet& Order);
  // A room row: its desired-room text, Id and placing.
  void ReadRoom(TDataSet& Room);
  // The linked return order of a transport seat (nullptr clears it).
  void SetBackOrderDataSet(TDataSet* DataSet);
  virtual void GetStartMomentUTC(TDataSet& Order, Variant& Value);
  virtual void GetPeriodBegin(TDataSet& Order, Variant& Value);
  virtual void GetPeriodEnd(TDataSet& Order, Variant& Value);
  virtual void GetOrderBegin(TDataSet& Order, Variant& Value);
  virtual void GetOrderEnd(TDataSet& Order, Variant& Value);

protected:
  TvkoOrderAvoidParam& operator=(const TvkoOrderAvoidParam&) = default;
  // Reads the kind's members of the order row (before the lookups that need them).
  virtual void ReadKindMembers(TDataSet&) {}
  // The record of a lookup (Null when the lookup or the key is missing).
  Variant LookupField(const char* LookupName, const Variant& Key, const char* Field);
  // A local start of the order in the kind's time zone, as UTC (Null for an empty start; the machine's zone when
  // the kind has none or names one the table lacks).
  Variant StartToUTC(const Variant& Local) const;
  std::string LocalField(TDataSet& Order, const char* Name) const;
};

class TvkoExtOrderAvoidParam : public TvkoOrderAvoidParam {};
class TvkoAbodeOrderAvoidParam : public TvkoExtOrderAvoidParam {
public:
  TvkoAbodeOrderAvoidParam() { OrderType = Variant(101); }
  void GetEventSetId(Variant& Value) override;
  void GetCalendarId(Variant& Value) override;
  void GetTimeZone(Variant& Value) override;
  void GetPeriodBegin(TDataSet& Order, Variant& Value) override;
  void GetPeriodEnd(TDataSet& Order, Variant& Value) override;

protected:
  void ReadKindMembers(TDataSet& Order) override;
};
class TvkoAbodeOrderRoomAvoidParam : public TvkoAbodeOrderAvoidParam {};
class TvkoAbodeOrderRoomServiceAvoidParam : public TvkoAbodeOrderRoomAvoidParam {};
class TvkoAbodeOrderPlaceAvoidParam : public TvkoAbodeOrderRoomAvoidParam {};
class TvkoAbodeOrderPlaceServiceAvoidParam : public TvkoAbodeOrderPlaceAvoidParam {
public:
  void ReadDetail(TDataSet& Detail) override;
};
class TvkoTripOrderAvoidParam : public TvkoExtOrderAvoidParam {
public:
  TvkoTripOrderAvoidParam() { OrderType = Variant(102); }
  void GetEventSetId(Variant& Value) override;
  void GetCalendarId(Variant& Value) override;
  void GetTimeZone(Variant& Value) override;
  void GetPeriodBegin(TDataSet& Order, Variant& Value) override;
  void GetPeriodEnd(TDataSet& Order, Variant& Value) override;
  void GetOrderBegin(TDataSet& Order, Variant& Value) override;
  void GetOrderEnd(TDataSet& Order, Variant& Value) override;
  void GetStartMomentUTC(TDataSet& Order, Variant& Value) override;

protected:
  void ReadKindMembers(TDataSet& Order) override;
};
class TvkoTripOrderSeatAvoidParam : public TvkoTripOrderAvoidParam {};
class TvkoTripOrderSeatServiceAvoidParam : public TvkoTripOrderSeatAvoidParam {
public:
  void ReadDetail(TDataSet& Detail) override;
};
class TvkoTransferOrderAvoidParam : public TvkoExtOrderAvoidParam {
public:
  TvkoTransferOrderAvoidParam() { OrderType = Variant(103); }
  void GetEventSetId(Variant& Value) override;
  void GetCalendarId(Variant& Value) override;
  void GetTimeZone(Variant& Value) override;
  void GetPeriodBegin(TDataSet& Order, Variant& Value) override;
  void GetPeriodEnd(TDataSet& Order, Variant& Value) override;
  void GetOrderBegin(TDataSet& Order, Variant& Value) override;
  void GetOrderEnd(TDataSet& Order, Variant& Value) override;
  void GetStartMomentUTC(TDataSet& Order, Variant& Value) override;

protected:
  void ReadKindMembers(TDataSet& Order) override;
};
class TvkoServiceOrderAvoidParam : public TvkoExtOrderAvoidParam {
public:
  TvkoServiceOrderAvoidParam() { OrderType = Variant(104); }
  void GetEventSetId(Variant& Value) override;
  void GetCalendarId(Variant& Value) override;
  void GetTimeZone(Variant& Value) override;

protected:
  void ReadKindMembers(TDataSet& Order) override;
};

// ---- the line set ----------------------------------------------------------------------------------

// Adds the 109 field definitions of the annulment line set.
void DefineAvoidLineFields(TpulCustomClientDataSet& DataSet);
// A new, open, empty line set.
std::unique_ptr<TpulClientDataSet> CreateAvoidLines();

// ---- the steps ------------------------------------------------------------------------------------

using TvkoAvoidPrepareStep = std::function<bool(TpulCustomDataFrame* Frame, TpulClientDataSet& Lines)>;
using TvkoAvoidCheckStep = std::function<uint8_t(TpulCustomDataFrame* Frame, TvkoOrderAvoidParam& Param)>;
using TvkoAvoidGatherStep = std::function<bool(TDataSet& Source, TpulClientDataSet& Lines, TvkoOrderAvoidParam& Param)>;
using TvkoAvoidCalcStep = std::function<bool(TpulCustomClientDataSet* ServiceLookup, TpulCustomClientDataSet* CurrencyLookup,
                                             TpulClientDataSet& Lines, const TvkoAvoidRequestCalc& RequestCalc)>;
using TvkoAvoidConfirmStep = std::function<bool(TpulClientDataSet& Lines, TvkoOrderAvoidParam& Param, TDateTime Moment,
                                                TpulCustomClientDataSet* SourceLines)>;
using TvkoAvoidPostStep = std::function<bool(TpulCustomDataFrame* Frame, TpulClientDataSet& Lines, TDateTime Moment)>;

// Runs the steps over the detail that Frame's current row is; answers the result code.
uint8_t RunAvoidSteps(TpulCustomDataFrame* Frame, TvkoOrderAvoidParam& Param, const TvkoAvoidPrepareStep& Prepare,
                      const TvkoAvoidCheckStep& Check, const TvkoAvoidGatherStep& Gather, const TvkoAvoidCalcStep& Calc,
                      const TvkoAvoidConfirmStep& Confirm, const TvkoAvoidPostStep& Post);

bool PrepareAvoidLines(TpulCustomDataFrame* Frame, TpulClientDataSet& Lines);
uint8_t CheckAvoidAllowed(TpulCustomDataFrame* Frame, TvkoOrderAvoidParam& Param);
uint8_t CheckRoomAvoidAllowed(TpulCustomDataFrame* Frame, TvkoOrderAvoidParam& Param);
bool CalcAvoidPenalties(TpulCustomClientDataSet* ServiceLookup, TpulCustomClientDataSet* CurrencyLookup, TpulClientDataSet& Lines,
                        const TvkoAvoidRequestCalc& RequestCalc);
bool CalcAbodeAvoidPenalties(TpulCustomClientDataSet* ServiceLookup, TpulCustomClientDataSet* CurrencyLookup,
                             TpulClientDataSet& Lines, const TvkoAvoidRequestCalc& RequestCalc);
// For every line, the result rows whose NumberLine is the line's Id summed: one currency gives the
// money value of ValueField and RealValueField, several a text of the amounts in TextField.
void DistributeAvoidPenalties(TDataSet& Lines, TDataSet& Results, const char* ResultField, const char* RealValueField,
                              const char* ValueField, const char* TextField);
// Room lines get the sums of their place lines' penalties.
void SumPlacePenaltiesToRoom(TDataSet& Lines);

// ---- shared gather and write-back routines ----------------------------------------------------------

TpulCustomDataFrame* GetDataSetFrame(TDataSet& DataSet);
std::string AvoidOrderDescription(const Variant& OrderType, const Variant& DocNumber, const Variant& OrderNumber);
bool FillAvoidLineCommon(TDataSet& Source, TDataSet& Lines, TvkoOrderAvoidParam& Param);
void FillLineDescription(TDataSet& Source, TDataSet& Lines, TvkoOrderAvoidParam& Param);
void DuplicateAvoidLine(TDataSet& Lines);
bool GatherLinesFromList(TDataSet& Source, TpulClientDataSet& Lines, TvkoOrderAvoidParam& Param);
bool PostNothing(TpulCustomDataFrame* Frame, TpulClientDataSet& Lines, TDateTime Moment);
bool MarkRowAvoided(TpulCustomDataFrame* Frame, const Variant& CustomerPenalty, const Variant& SupplierPenalty,
                    bool ZeroCustomer, bool ZeroSupplier, TDateTime Moment, const Variant& AvoidNow);
bool InsertAvoidedServiceCopy(TDataSet& Lines, TpulCustomDataFrame* Frame, TDateTime Moment);

// ---- the kinds' steps -----------------------------------------------------------------------------

// Hotel accommodation.
bool GatherRoomLines(TDataSet& Source, TpulClientDataSet& Lines, TvkoOrderAvoidParam& Param);
bool GatherRoomServiceLine(TDataSet& Source, TpulClientDataSet& Lines, TvkoOrderAvoidParam& Param);
bool GatherPacketLine(TDataSet& Source, TpulClientDataSet& Lines, TvkoOrderAvoidParam& Param);
bool GatherTouristServiceLine(TDataSet& Source, TpulClientDataSet& Lines, TvkoOrderAvoidParam& Param);
bool GatherPlaceLines(TDataSet& Place, TpulClientDataSet& Lines, TvkoOrderAvoidParam& Param, bool FirstPlace);
bool PostRoomAvoidance(TpulCustomDataFrame* Frame, TpulClientDataSet& Lines, TDateTime Moment);
bool PostServiceAvoidance(TpulCustomDataFrame* Frame, TpulClientDataSet& Lines, TDateTime Moment);
bool PostPacketAvoidance(TpulCustomDataFrame* Frame, TpulClientDataSet& Lines, TDateTime Moment);
// The periods of a stay in day order (first day, last day; the packet covering them, Null for a
// gap): every day of the stay belongs to exactly one period.
std::vector<std::pair<std::pair<int32_t, int32_t>, Variant>> GetAbodePacketPeriods(TDataSet& Packets, int32_t StayBegin,
                                                                                   int32_t StayAmount);
// Cuts the service lines of a place (and of its room when priced per room) at the first day and
// after the last day of every packet of the place that is not annulled, so that no line runs
// across a packet's border, and gives every line of the place the packet that covers it (Null
// without one). Of the pieces of a cut the first keeps its costs, later pieces cost 0 (the
// amounts zeroed, the currencies kept); daily lines (methods 2 and 3) count their days again.
// A packet's last day is its EndDate when the packet row has one, else its first day plus its
// nights (the check-out day); a packet that runs to the end of the stay (StayEnd) keeps the
// check-out day. Lines needs Id, BeginDate, EndDate, ServiceMethod, OrderAmount, PlaceId, RoomId
// and AbodePacketId; the cost value blobs are optional.
void SplitLinesByPackets(const Variant& PlaceId, const Variant& RoomId, const Variant& PricePerRoom, TDateTime StayEnd,
                         TpulCustomClientDataSet& Lines, TDataSet* Packets);
// The amounts of the current line's cost values set to 0 (their other parts kept).
void ZeroLineCostAmounts(TDataSet& Lines);
// The whole days from BeginDate to EndDate, both counted.
int32_t InclusiveDayCount(const Variant& EndDate, const Variant& BeginDate);

// Transport and transfer.
bool GatherSeatLines(TDataSet& Source, TpulClientDataSet& Lines, TvkoOrderAvoidParam& Param);
bool GatherSeatServiceLine(TDataSet& Source, TpulClientDataSet& Lines, TvkoOrderAvoidParam& Param);
bool GatherTransferTouristLine(TDataSet& Source, TpulClientDataSet& Lines, TvkoOrderAvoidParam& Param);
bool PostSeatAvoidance(TpulCustomDataFrame* Frame, TpulClientDataSet& Lines, TDateTime Moment);
bool PostSeatServiceAvoidance(TpulCustomDataFrame* Frame, TpulClientDataSet& Lines, TDateTime Moment);
bool PostTransferTouristAvoidance(TpulCustomDataFrame* Frame, TpulClientDataSet& Lines, TDateTime Moment);
// Service orders.
bool GatherServiceOrderLines(TDataSet& Source, TpulClientDataSet& Lines, TvkoOrderAvoidParam& Param);
bool GatherServiceOrderServiceLine(TDataSet& Source, TpulClientDataSet& Lines, TvkoOrderAvoidParam& Param);
bool PostServiceOrderAvoidance(TpulCustomDataFrame* Frame, TpulClientDataSet& Lines, TDateTime Moment);
bool PostServiceOrderTouristAvoidance(TpulCustomDataFrame* Frame, TpulClientDataSet& Lines, TDateTime Moment);
bool PostNecessaryServicePlacesAvoidance(TpulCustomDataFrame* Frame, TpulClientDataSet& Lines, TDateTime Moment);
bool PostServiceOrderServiceAvoidance(TpulCustomDataFrame* Frame, TpulClientDataSet& Lines, TDateTime Moment);
bool PostServiceOrderLinesAvoidance(TpulCustomDataFrame* Frame, TpulClientDataSet& Lines, TDateTime Moment);
void AvoidTouristsWhenNoServices(TpulCustomDataFrame* TouristsFrame, TpulCustomDataFrame* ServicesFrame);
