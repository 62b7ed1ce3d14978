// Identifier lists that travel to the server in one parameter: exact bytes.
#include <gtest/gtest.h>

#include "clientdata/pulDBClient.h"
#include "runtime/pulVariants.h"

namespace {

std::string Hex(const Variant& V) {
  static const char* d = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : VarByteArrayBytes(V)) out += std::string{d[c >> 4], d[c & 15]};
  return out;
}

struct TValueListTable : TpulClientDataSet {
  TValueListTable() {
    FieldDefs().Add("Id", ftInteger).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
    FieldDefs().Add("City", ftInteger);
    FieldDefs().Add("Big", ftLargeint);
    FieldDefs().Add("Ref", ftGuid, 38);
    FieldDefs().Add("Name", ftString, 10);
    CreateDataSet();
  }
  void Add(int Id, Variant City, int64_t Big, const char* Ref) {
    Append();
    FieldByName("Id")->SetAsInteger(Id);
    FieldByName("City")->SetAsVariant(City);
    FieldByName("Big")->SetAsVariant(Variant(Big));
    if (Ref) FieldByName("Ref")->SetAsString(Ref);
    Post();
  }
};

}  // namespace

TEST(FieldValueList, ExactBytesByFieldType) {
  TValueListTable t;
  t.Add(3, Variant(5), -1, "{00112233-4455-6677-8899-AABBCCDDEEFF}");
  t.Add(1, Variant(2), 2, nullptr);
  t.Add(2, Variant(5), 2, "{00000001-0000-0000-0000-000000000000}");
  t.Add(4, Variant::Null(), -1, nullptr);
  struct Case { const char* Field; const char* Bytes; };
  const Case cases[] = {
      {"Id", "03000000010000000200000004000000"},  // a key: record order, every value
      {"", "03000000010000000200000004000000"},    // no name: the key field
      {"City", "0200000005000000"},                // sorted, no duplicates, no Nulls
      {"Big", "FFFFFFFFFFFFFFFF0200000000000000"},
      {"Ref", "0100000000000000000000000000000033221100554477668899AABBCCDDEEFF"},
  };
  for (const Case& c : cases) {
    Variant v;
    t.GetFieldValueList(c.Field, false, v);
    EXPECT_EQ(Hex(v), c.Bytes) << c.Field;
  }
  TParam p(nullptr, "Ids");
  t.SetParamFromFieldValues(p, "City", false);
  EXPECT_EQ(p.DataType(), ftBlob);
  EXPECT_EQ(Hex(p.Value()), "0200000005000000");
  Variant v;
  try {
    t.GetFieldValueList("Name", false, v);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Возможность не поддерживается");
  }
}

TEST(FieldValueList, NoRecordsGiveNullAndClearTheParameter) {
  TValueListTable t;
  Variant v(1);
  t.GetFieldValueList("Id", false, v);
  EXPECT_TRUE(v.IsNull());
  TParam p(nullptr, "Ids");
  p.SetValue(Variant(7));
  t.SetParamFromFieldValues(p, "Id", false);
  EXPECT_TRUE(p.Value().IsNull());
}
