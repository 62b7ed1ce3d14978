// Price and penalty calculation of the stand-in (dispatch identifier 318): the client's packed
// calculation requests are read (every byte stream bounds-checked), each line is priced from the
// demo price list and, when cancelled, charged by the demo penalty rules; the answer is the two
// data packets the client loads (order totals, results per line).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Variant.h"
#include "runtime/pulExceptions.h"

class EOrderCalcRequestError : public Exception {
public:
  using Exception::Exception;
};

// One line of a request's line stream (238 bytes), the values the stand-in prices by.
struct TOrderCalcLine {
  int32_t NumberLine = 0;
  int32_t BeginDate = 0, EndDate = 0;  // day numbers
  int32_t Amount = 0;
  int32_t HotelId = 0, TripId = 0, TransferId = 0, ServiceId = 0, NonStandardServiceId = 0;
  int32_t AbodePacketId = 0;
  bool IsPacketLine = false;
  int16_t IsAvoided = -1;  // -1 Null, 0, 1
  // What names the line in the answer (0: none; IsAdditional -1: none).
  int32_t RoomCategoryId = 0, RoomPlacingId = 0, IsAdditional = -1;
  int32_t CarrierId = 0, DeparturePointId = 0, ArrivalPointId = 0, TransportClassId = 0;
  bool IsRoundTrip = false;
  int32_t DepartureTransferZoneId = 0, ArrivalTransferZoneId = 0;
  int32_t ServiceSetId = 0, TouristTypeId = 0;
  // The line's group (a hotel place's room) and, for a line priced by hand (its calculation flag
  // set, with a cost in a currency), that cost: a group's lines share their room's one cost.
  int32_t GroupLineId = 0;
  Currency OwnCost = {};
  int32_t OwnCostCurrencyId = 0;
};

inline constexpr size_t OrderCalcLineSize = 238;

// The lines of a line stream; raises EOrderCalcRequestError for a stream that is not a whole number
// of lines.
std::vector<TOrderCalcLine> ReadOrderCalcLines(std::string_view Bytes);

// One request as the stand-in reads it from its packed header.
struct TOrderCalcRequest {
  Variant OrderId;
  int32_t OrderType = 0;
  Variant CurrencyId;
  // What the price box completes: the discount and commission tariffs (the subagency's in slot
  // 8, the touragency's in slot 10 when priced for a subagency), the exchange rule, the touragency.
  Variant DiscountTariffId, CommissionTariffId, AgencyCommissionTariffId, ExchangeRuleId, TouragencyId;
  std::vector<TOrderCalcLine> Lines;
};
// The requests of a call: a variant array whose elements are packed headers of 27 elements.
std::vector<TOrderCalcRequest> ReadOrderCalcRequests(const Variant& Requests);

struct TDemoPrice {
  int32_t CurrencyId = 0;
  Currency Nominal, Sale;
  bool PerDay = false;
};
// A rule of one order kind (0: of every kind) charges a percent of the price and a fixed amount
// in the price's currency.
struct TDemoPenaltyRule {
  int32_t DaysBefore = 0;
  double CustomerPercent = 0, SupplierPercent = 0;
  int32_t OrderType = 0;
  Currency CustomerAmount = {}, SupplierAmount = {};
};
// Finds the price of an object of an order kind (101 hotel, 102 trip, 103 transfer, 104 service).
using TDemoPriceLookup = std::function<std::optional<TDemoPrice>(int32_t OrderType, int32_t ObjectId)>;

// The priced result of one line.
struct TOrderCalcLineResult {
  int32_t NumberLine = 0;
  bool Priced = false;
  int32_t CurrencyId = 0;
  Currency Initial, Nominal, Sale, Commission, CustomerPenalty, SupplierPenalty;
  bool Penalty = false;
};

// Prices a line: a line priced by hand at its own cost (in its currency); hotel places by the days of their period (first to last night), services by day (or unit) times
// quantity, trips per seat, transfers per tourist; packet lines are part of their place's price.
// A cancelled line is charged by the first rule of its kind or of every kind (fewest days first, the
// kind's own first among equals) whose DaysBefore reaches the days left until the line begins,
// counted from Today (a day number).
TOrderCalcLineResult PriceOrderCalcLine(int32_t OrderType, const TOrderCalcLine& Line, const TDemoPriceLookup& Prices,
                                        const std::vector<TDemoPenaltyRule>& Rules, int32_t Today);

// Amount × Percent / 100, to four decimals, halves away from zero.
Currency DemoPercent(Currency Amount, double Percent);

// What one order costs as the book's calculation prices it (call 318's totals, and what an invoice
// bills): each line priced as PriceOrderCalcLine says, the lines of a group priced by hand costing
// their cost once, the discount and commission tariffs' percents of each line's sale; the totals in
// the request's currency (a line in another at its exchange rule's rate at Today), else, or when a
// line has no such rate, in the currency of the first priced line (the lines of others left out).
struct TOrderPriceLine {
  TOrderCalcLineResult Result;
  Currency Discount;
  bool Skipped = false;  // a packet line inside its place's price: it answers nothing
};
struct TOrderPrice {
  std::vector<TOrderPriceLine> Lines;
  int32_t CurrencyId = 0;  // 0: nothing priced
  Currency Initial, Nominal, Sale, Commission, Discount, CustomerPenalty, SupplierPenalty;
  bool AllPriced = true, Penalty = false;
};
using TOrderRateLookup = std::function<std::optional<double>(int32_t From, int32_t To)>;
TOrderPrice PriceOrderLines(const TOrderCalcRequest& Order, const TDemoPriceLookup& Prices,
                            const std::vector<TDemoPenaltyRule>& Rules, int32_t Today,
                            const std::optional<double>& DiscountPercent, const std::optional<double>& CommissionPercent,
                            const TOrderRateLookup& Rates);

// A result row names its line by the line's own values, under the names of the order rows, so
// that the client describes it as it describes an order's row. AmountField names the line's
// amount (the details rows count days in OrderAmount).
class TFieldDefs;
class TDataSet;
void DefineOrderCalcLineFields(TFieldDefs& Defs, const char* AmountField);
void SetOrderCalcLineFields(TDataSet& Rows, int32_t OrderType, const TOrderCalcLine& Line, const char* AmountField);
