// The order book list's numbers and extended statuses as the stand-in reads them: any bytes, as a
// typed text or as packed (book, order) pairs and status ids, give a statement whose every value
// is bound (the bytes never reach its text: an input that repeats words of the statement itself
// is none of them), or the list's refusal.
// links: appserverlib
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "appserver/DomainOrderBookList.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulVariants.h"

namespace {

// Runs of digits read as one, and a list of placeholders as one placeholder, so that neither a
// placeholder's or a literal's number nor the count of values does matter.
std::string Shape(const std::string& Text) {
  std::string Out;
  for (char C : Text)
    if (C < '0' || C > '9') Out += C;
    else if (Out.empty() || Out.back() != '0') Out += '0';
  for (size_t At; (At = Out.find(":p0, :p0")) != std::string::npos;) Out.erase(At, 5);
  return Out;
}

// The statements of values the list takes, in each of their forms: the server's own text, which an
// input may well repeat.
const std::vector<std::string>& OwnTexts() {
  static const std::vector<std::string> Texts = [] {
    const int32_t Pair[] = {3101, 1};
    const Variant Packed = BufferToVarByteArray(Pair, sizeof Pair);
    std::vector<std::string> Out;
    for (bool All : {false, true})
      for (const char* Name : {"ExtStatusValue", "DocNumbers"})
        for (const Variant& V : {Variant(std::string("3101-3105,3107")), Packed})
          try {
            Out.push_back(Shape(BuildOrderBookListQuery({{Name, V}, {"AllExtStatusIncluded", Variant(All)}}).Sql));
          } catch (const Exception&) {
          }
    return Out;
  }();
  return Texts;
}

bool InOwnText(const std::string& Bytes) {
  const std::string S = Shape(Bytes);
  for (const std::string& T : OwnTexts())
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
    if (Bytes.size() > 3 && Q.Sql.find(Bytes) != std::string::npos && !InOwnText(Bytes)) std::abort();
    for (const auto& P : Q.Params)
      if (VarIsStr(P.Value) && P.Value.AsString() == Bytes && Bytes.size() > 3) std::abort();
  } catch (const Exception&) {
  }
  return 0;
}
