// Seeds of the pickers' readers: document containers and check tree values.
#include "FuzzSeeds.h"
#include "garCheckedKeyValues.h"
#include "garOleCtrls.h"
#include "pulVariants.h"

void WriteSelectSeeds() {
  WriteSeed("fuzz_bdoc_stream", "text", MakeBDocStream("Договор поставки, редакция 2\n"));
  WriteSeed("fuzz_bdoc_stream", "empty", MakeBDocStream(""));
  std::string Binary = MakeBDocStream(std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0\0\0", 12));
  WriteSeed("fuzz_bdoc_stream", "compound", Binary);
  TgarCheckedKeyValues Keys;
  auto Write = [&](const std::string& Name) {
    const std::string_view B = VarByteArrayBytes(CheckedKeyValuesToEditValue(Keys));
    WriteSeed("fuzz_checked_keys", Name, std::string(B));
  };
  Write("empty");
  for (int Id : {17, 3, 250}) Keys.Add(Variant(Id));
  Write("integers");
  Keys.Clear();
  Keys.Add(Variant(std::string("Гостиница")));
  Keys.Add(Variant(std::string("{A82E7978-008F-478F-95E1-6157A6E26CE4}")));
  Write("texts");
}
