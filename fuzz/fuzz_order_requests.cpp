// What the stand-in reads of the order book calls: the line streams of price requests (each line
// priced as the server would) and the invoice operation lists of a save. The readers stay inside
// the bytes and refuse damaged input with their own errors.
// links: appserverlib
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "appserver/DomainOrderBook.h"
#include "appserver/OrderBookPricing.h"
#include "runtime/pulVariants.h"

namespace {

void Lines(const uint8_t* Data, size_t Size) {
  std::vector<TOrderCalcLine> Read;
  try {
    Read = ReadOrderCalcLines(std::string_view(reinterpret_cast<const char*>(Data), Size));
  } catch (const EOrderCalcRequestError&) {
    return;
  }
  if (Read.size() * OrderCalcLineSize != Size) std::abort();
  const TDemoPriceLookup Prices = [](int32_t, int32_t Id) -> std::optional<TDemoPrice> {
    if (Id % 3 == 0) return std::nullopt;
    return TDemoPrice{1, Currency::FromInt(99999), Currency::FromInt(123456), Id % 2 == 0};
  };
  const std::vector<TDemoPenaltyRule> Rules = {{1, 100, 100}, {30, 10, 5}};
  for (const TOrderCalcLine& L : Read)
    for (int32_t Type : {101, 102, 103, 104, 105}) try {
        const TOrderCalcLineResult R = PriceOrderCalcLine(Type, L, Prices, Rules, 46000);
        if (R.Priced && R.Sale.Value < 0) std::abort();
      } catch (const EOrderCalcRequestError&) {
      }
}

void Operations(const uint8_t* Data, size_t Size) {
  const Variant List = BufferToVarByteArray(Data, Size);
  const Variant Null = Variant::Null();
  std::string Date;
  try {
    const auto Lists = ReadInvoiceOperations(VarArrayOf({Variant(true), List, Null, List, Null, Null, Null, Null}), Date);
    if (Lists.size() != 6 || Lists[0].OrderNumbers.size() * 4 + (Size ? 8 : 0) != Size) std::abort();
  } catch (const Exception&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size < 1) return 0;
  if (Data[0] & 1)
    Operations(Data + 1, Size - 1);
  else
    Lines(Data + 1, Size - 1);
  return 0;
}
