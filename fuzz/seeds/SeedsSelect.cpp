// Seeds of the pickers' readers: document containers and check tree values.
#include "fuzz/seeds/FuzzSeeds.h"
#include "controls/select/garCheckedKeyValues.h"
#include "framework/select/garOleCtrls.h"
#include "runtime/pulVariants.h"

void WriteSelectSeeds() {
  WriteSeed("fuzz_bdoc_stream", "text", MakeBDocStream("Договор поставки, редакция 2\n"));
  WriteSeed("fuzz_bdoc_stream", "empty", MakeBDocStream(""));
  std::string Binary = MakeBDocStream(std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0\0\0", 12));
  WriteSeed("fuzz_bdoc_stream", "compound", Binary);
  TgarCheckedKeyValues Keys;
  auto Write = [&](const std::string& Name) {
    const Variant Value = CheckedKeyValuesToEditValue(Keys);  // the bytes live as long as the value
    WriteSeed("fuzz_checked_keys", Name, std::string(VarByteArrayBytes(Value)));
  };
  Write("empty");
  for (int Id : {17, 3, 250}) Keys.Add(Variant(Id));
  Write("integers");
  Keys.Clear();
  Keys.Add(Variant(std::string("Гостиница")));
  Keys.Add(Variant(std::string("{A82E7978-008F-478F-95E1-6157A6E26CE4}")));
  Write("texts");
  // Typed texts of the tree lookup: the first byte opens the drop-down (odd) or not.
  WriteSeed("fuzz_lookup_tree_text", "closed", std::string("\0\xD0\x9C\xD0\xBE\xD1\x81\n\xD1\x82\xD1\x83\xD1\x80\n", 15));
  WriteSeed("fuzz_lookup_tree_text", "open", "\x01\xD0\x90\xD0\xBB\nzz\n\xD1\x80\xD0\xBE\xD1\x81\n");
  WriteSeed("fuzz_lookup_tree_text", "latin", "\x01\xC3\xA9\n\xC3\x89tat\n\n");
}
