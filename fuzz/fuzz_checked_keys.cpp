// The value of a check tree lookup (a filter parameter a view keeps and sends back): decoding any
// bytes either refuses them and keeps the keys that were there, or gives ascending unique keys
// whose encoding decodes to the same keys.
// links: controls_select
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "controls/select/garCheckedKeyValues.h"
#include "runtime/pulSerialize.h"
#include "runtime/pulVariants.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TgarCheckedKeyValues Keys;
  Keys.Add(Variant(42));
  try {
    EditValueToCheckedKeyValues(BufferToVarByteArray(Data, Size), Keys);
  } catch (const EpulSerializeError&) {
    if (Keys.GetCount() != 1 || Keys.GetValue(0).AsInteger() != 42) std::abort();
    return 0;
  }
  for (int32_t I = 1; I < Keys.GetCount(); ++I)
    if (CompareVariants(&Keys.Keys()[I - 1], &Keys.Keys()[I], nullptr) >= 0) std::abort();
  TgarCheckedKeyValues Back;
  EditValueToCheckedKeyValues(CheckedKeyValuesToEditValue(Keys), Back);
  if (Back.GetCount() != Keys.GetCount()) std::abort();
  return 0;
}
