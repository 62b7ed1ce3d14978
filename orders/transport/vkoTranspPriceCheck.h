// Comparing the prices of a chosen transport reservation with what the remote system answers
// before booking: the local totals of the two reserve tools, the remote costs of their remote
// rows, and whether the user must be asked about a changed cost.
#pragma once
#include "runtime/Variant.h"
#include "runtime/pulMultiLanguage.h"
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TvkoPriceChangedOrderList;

// A chosen row of a reserve tool, as the comparison reads it.
struct TvkoTranspPricedPair {
  int32_t TouristTypeId = 0;
  int32_t Quantity = 0;
  Variant SaleTariffValue;  // Currency, or no value
  bool IsRemote = false;    // the row has a RemotingGuid
  Variant Refundable;
  Variant WithBaggage;
  Variant BaggageInfo;
  std::vector<int32_t> ServiceIds;  // the row's service set
};

// A row of the remote price answer.
struct TvkoTranspRemotePrice {
  int32_t TouristTypeId = 0;
  int32_t TripId = 0;
  Variant Refundable;
  Variant WithBaggage;
  Variant BaggageInfo;
  Variant ServiceId;
  Currency Cost;
  Variant CostCurrencyId;
};

enum class TvkoTranspPriceVerdict {
  Same,          // no question: the costs agree, or there is no local total to compare
  MissingPrice,  // "Отсутствует цена в удаленной системе"
  Changed,       // the user is asked whether to go on at the new cost
};

struct TvkoTranspPriceComparison {
  TvkoTranspPriceVerdict Verdict = TvkoTranspPriceVerdict::Same;
  Variant OutboundCost;  // Currency or Null
  Variant ReturnCost;    // Currency or Null (Null without return pairs)
  Variant CurrencyId;    // of the answer, when a cost was taken from it
};

extern const char* const STranspRemotePriceMissing;  // "Отсутствует цена в удаленной системе"

// The local total of a tool: the sum of SaleTariffValue × quantity; Null when a row has none.
Variant TranspLocalTotal(const std::vector<TvkoTranspPricedPair>& Pairs);

TvkoTranspPriceComparison CompareTranspRemotePrices(const std::vector<TvkoTranspPricedPair>& Outbound,
                                                    int32_t OutboundTripId,
                                                    const std::vector<TvkoTranspPricedPair>& Return,
                                                    int32_t ReturnTripId,
                                                    const std::vector<TvkoTranspRemotePrice>& Answer);

// The question on a changed cost: one amount without return seats, else one line per direction
// ("Рейс <number> - <amount>"). The amounts come formatted in the answer's currency.
std::string TranspPriceChangedQuestion(const std::string& OutboundAmount, const std::string& ReturnAmount,
                                       bool HasReturnSeats, const std::string& OutboundTripNumber,
                                       const std::string& ReturnTripNumber);

// After a booking: the price the server booked the transport order at (the price rows summed when
// the book's first transport order has one) against the expected total the user chose by. Nothing
// when the expected total is empty, the booked rows are in another currency or both agree; else
// one transport item of the booked order (both legs), from the price moment to Now.
std::unique_ptr<TvkoPriceChangedOrderList> BookedTranspPriceChanges(const Variant& BookPacket, const Variant& PricePacket,
                                                                    const Variant& ExpectedPrice, const Variant& CurrencyId,
                                                                    const Variant& PriceMoment, TpulLanguageId Language,
                                                                    double Now);
