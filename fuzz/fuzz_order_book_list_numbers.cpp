// The order book list's numbers and extended statuses as the stand-in reads them: any bytes, as a
// typed text or as packed (book, order) pairs and status ids, give a statement whose every value
// is bound (the bytes never reach its text), or the list's refusal.
// links: appserverlib
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "appserver/DomainOrderBookList.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulVariants.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size == 0) return 0;
  // The first byte chooses the parameter and its form; the rest is its value.
  const std::string Bytes(reinterpret_cast<const char*>(Data) + 1, Size - 1);
  const Variant Value = (Data[0] & 1) ? BufferToVarByteArray(Bytes.data(), Bytes.size()) : Variant(Bytes);
  const char* Name = (Data[0] & 2) ? "ExtStatusValue" : "DocNumbers";
  try {
    const TOrderBookListQuery Q =
        BuildOrderBookListQuery({{Name, Value}, {"AllExtStatusIncluded", Variant((Data[0] & 4) != 0)}});
    if (Bytes.size() > 3 && Q.Sql.find(Bytes) != std::string::npos) std::abort();
    for (const auto& P : Q.Params)
      if (VarIsStr(P.Value) && P.Value.AsString() == Bytes && Bytes.size() > 3) std::abort();
  } catch (const Exception&) {
  }
  return 0;
}
