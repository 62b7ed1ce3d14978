// The texts by which orders are shown: in the order summary, invoice lines, price calculation
// details, annulment and verification dialogs. Names come from the tourism lookups.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Variant.h"
#include "runtime/pulMultiLanguage.h"
#include "protocol/protServiceList.h"

class TDataSet;
class TpulCustomClientDataSet;
class TpulCustomDataFrame;

// ---- summary texts ------------------------------------------------------------------------------------
std::string GetAbodeOrderDetailText(bool FullNames, TDataSet& Orders, TpulLanguageId Language);
std::string GetTranspOrderDetailText(bool FullNames, TDataSet& Orders, TpulLanguageId Language);
std::string GetTransferOrderDetailText(bool FullNames, TDataSet& Orders, TpulLanguageId Language);
std::string GetServiceOrderDetailText(bool FullNames, TDataSet& Orders, TpulLanguageId Language);
std::string GetCustomOrderDetailText(bool FullNames, TDataSet& Orders, TpulLanguageId Language);
// By the row's OrderTypeid (1, 2, 3, 100, 104): the kind's text with full names (100: the
// row's service list).
std::string GetOrderDetailTextByType(TDataSet& Row, TpulLanguageId Language);
std::string GetServiceListText(bool FullNames, TDataSet& Row, TpulLanguageId Language);

// The summary rows of one order (its texts with and without full names) and of the whole book.
void FillAbodeOrderSummary(TDataSet& Summary, TpulCustomDataFrame* BookFrame, TpulCustomClientDataSet& Orders,
                           TpulCustomClientDataSet* OnceOnly, bool CheckPrepay);
void FillTranspOrderSummary(TDataSet& Summary, TpulCustomDataFrame* BookFrame, TpulCustomClientDataSet& Orders,
                            TpulCustomClientDataSet* OnceOnly, bool CheckPrepay);
void FillTransferOrderSummary(TDataSet& Summary, TpulCustomDataFrame* BookFrame, TpulCustomClientDataSet& Orders,
                              TpulCustomClientDataSet* OnceOnly, bool CheckPrepay);
void FillServiceOrderSummary(TDataSet& Summary, TpulCustomDataFrame* BookFrame, TpulCustomClientDataSet& Orders,
                             TpulCustomClientDataSet* OnceOnly, bool CheckPrepay);
void FillCustomOrderSummary(TDataSet& Summary, TpulCustomDataFrame* BookFrame, TpulCustomClientDataSet& Orders,
                            TpulCustomClientDataSet* OnceOnly, bool CheckPrepay);
// Empties vko_AllOrder and gives every order of the five kinds its row.
void RebuildOrderBookAllOrders(TpulCustomDataFrame* BookFrame, TpulCustomClientDataSet* OnceOnly, bool CheckPrepay);

// "%s №%s" (or "Аннуляция: %s №%s" for a penalty line) with the kind's name and the full order
// number; empty when a value is missing.
std::string GetOrderLineCaption(const Variant& OrderType, const Variant& OrderNumber, const Variant& OrderBookNumber,
                                const Variant& IsPenalty, const Variant& Prefix = Variant(""));
std::string GetPriceCalcDetailsCaption(const Variant& ServiceTypeId, const Variant& TourId, TpulLanguageId Language);
// The text of one accommodation line for an annulment.
struct TvkoAbodeLineTextParams {
  Variant HotelId, BeginDate, OrderAmount, EndDate, ServiceMethod, IsAdditional, RoomPlacingName, RoomPlacingId, RoomName,
      RoomCategoryId;
  bool MultiLine = false, NoTruncation = false, WholeRoom = false, WithoutRoomName = false, Packet = false,
       ByMethod = false;
};
std::string BuildAbodeLineText(const TvkoAbodeLineTextParams& P, TpulLanguageId Language);
// What a description of one order row takes besides the row itself.
struct TvkoOrderDetailDescriptionParams {
  bool FullNames = false, NoTruncation = false, SingleLine = false;
  TpulLanguageId Language{};
  TpulCustomClientDataSet* NonstandardServices = nullptr;  // ServiceTypeId;ServiceMethod;IsIndividual;Name_multilanguage by Id
  // A custom order: its tourist-reference text, order-data text, service kind (the period's unit) and type.
  Variant CustomTouristText, CustomOrderDataText, CustomServiceKind, CustomServiceTypeId;
  Variant ArrivalHotelName, DepartureHotelName;  // multi-language
  Variant ArrivalHotelId, DepartureHotelId, ArrivalPortId, DeparturePortId;
  Variant OrderEndDate, ReturnTripId;
  Variant TouristName;  // multi-language; joined to the tourist text when names are not cut
  Variant RoomPlacingName;  // multi-language; the placing of a room without RoomPlacingId
  Variant RoomName;  // the room's own name, shown in abode texts when given
  bool WholeRoom = false;
  // The row's field of the line's amount (nullptr: OrderAmount).
  const char* AmountField = nullptr;
};
// A custom order's row is described by the class its order was made with: the order's text, the
// tourist's text, the class's kind and the row's service type (ServiceTypeField). A class this
// program does not know leaves P as it was.
void DescribeCustomOrderRow(TDataSet& Row, const char* ServiceTypeField, TvkoOrderDetailDescriptionParams& P);
// The description of one order row of any kind (the row's OrderType 101 to 105; empty for others).
std::string BuildOrderDetailDescription(TDataSet& Row, const TvkoOrderDetailDescriptionParams& P);
// The same with the lookups of the session's common data.
std::string GetOrderDetailDescription(TDataSet& Row, const TvkoOrderDetailDescriptionParams& P);
// The description of a line of a price calculation: the row holds OrderType, NumberLine (and
// AllNonStandardCostDefined); the line's own values come from the line info of the request
// (LineInfo); Persons, when given, names the tourist by FullName_multilanguage. A failed line is
// marked " (Ошибка расчета!)".
std::string BuildCalcLineDescription(TDataSet& Row, const Variant& LineInfo, TpulCustomClientDataSet* Persons, bool Failed,
                                     const TvkoOrderDetailDescriptionParams& P);
// IsConfirmed and ConfirmationDateTime of an abode place row from its live packets.
void UpdateOrderConfirmationFromLines(TDataSet& Place, TpulCustomClientDataSet& Packets);

// Cancelled services of a service order, one entry per service and period.
struct TvkoServiceOrderVoidedService {
  Variant ServiceId, NonstandardServiceId;
  TDateTime BeginDate, EndDate;
  int32_t OrderAmount = 0;
  TDateTime AvoidanceDateTime;
};
class TvkoServiceOrderVoidedServiceList {
public:
  // A matching entry keeps the row annulled last (by its annulment time).
  void Add(const TvkoServiceOrderVoidedService& Service);
  const std::vector<TvkoServiceOrderVoidedService>& Items() const { return FItems; }

private:
  std::vector<TvkoServiceOrderVoidedService> FItems;
};
