// The order book list's numbers and extended statuses as the stand-in reads them: any bytes, as a
// typed text or as packed (book, order) pairs and status ids, give a statement whose every value
// is bound (the bytes never reach its text: an input that repeats words of the statement itself,
// as made for a value of as many numbers, is none of them), or the list's refusal.
// links: appserverlib
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "appserver/DomainOrderBookList.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulVariants.h"

namespace {

// Runs of digits read as one, so that a placeholder's or a literal's number does not matter.
std::string Shape(const std::string& Text) {
  std::string Out;
  for (char C : Text)
    if (C < '0' || C > '9') Out += C;
    else if (Out.empty() || Out.back() != '0') Out += '0';
  return Out;
}

// The statements of values the list takes, in each of their forms, with lists of as many values
// as the input's statement binds: the server's own text, which an input may well repeat,
// placeholders and the ends of their lists included.
std::vector<std::string> OwnTexts(size_t Bound) {
  const size_t Count = std::clamp<size_t>(Bound, 1, 1000);
  std::vector<int32_t> Pairs;
  std::string Typed;
  for (size_t I = 0; I < Count; ++I) {
    Pairs.insert(Pairs.end(), {static_cast<int32_t>(3101 + I), 1});
    if (I % 2 == 0) Typed += (Typed.empty() ? "" : ",") + std::to_string(3101 + I) + "-" + std::to_string(3102 + I);
  }
  const Variant Values[] = {Variant(std::string("3101-3105,3107")), Variant(Typed),
                            BufferToVarByteArray(Pairs.data(), Pairs.size() * sizeof(int32_t))};
  std::vector<std::string> Out;
  for (bool All : {false, true})
    for (const char* Name : {"ExtStatusValue", "DocNumbers"})
      for (const Variant& V : Values)
        try {
          Out.push_back(Shape(BuildOrderBookListQuery({{Name, V}, {"AllExtStatusIncluded", Variant(All)}}).Sql));
        } catch (const Exception&) {
        }
  return Out;
}

bool InOwnText(const std::string& Bytes, size_t Bound) {
  const std::string S = Shape(Bytes);
  for (const std::string& T : OwnTexts(Bound))
    if (T.find(S) != std::string::npos) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size == 0) return 0;
  // The first byte chooses the parameter and its form; the rest is its value.
  const std::string Bytes(reinterpret_cast<const char*>(Data) + 1, Size - 1);
  const Variant Value = (Data[0] & 1) ? BufferToVarByteArray(Bytes.data(), Bytes.size()) : Variant(Bytes);
  const char* Name = (Data[0] & 2) ? "ExtStatusValue" : "DocNumbers";
  try {
    const TOrderBookListQuery Q =
        BuildOrderBookListQuery({{Name, Value}, {"AllExtStatusIncluded", Variant((Data[0] & 4) != 0)}});
    if (Bytes.size() > 3 && Q.Sql.find(Bytes) != std::string::npos && !InOwnText(Bytes, Q.Params.size()))
      std::abort();
    for (const auto& P : Q.Params)
      if (VarIsStr(P.Value) && P.Value.AsString() == Bytes && Bytes.size() > 3) std::abort();
  } catch (const Exception&) {
  }
  return 0;
}
