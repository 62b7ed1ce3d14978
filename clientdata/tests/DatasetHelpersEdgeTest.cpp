/*
 * Exercises three dataset helpers at their edges: a snapshot that puts a record with nested rows
 * back as a new record, the mapping from variant types to field types, and the error raised for a
 * filter on an unknown field. Each case builds its own in-memory data and needs no provider.
 */
#include <gtest/gtest.h>

#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"
#include "clientdata/pulDBUtils.h"

TEST(DatasetHelpers, ASnapshotCopiesARecordWithItsNestedRows) {
  TpulClientDataSet orders, lines;
  orders.FieldDefs().Add("Id", ftInteger);
  orders.FieldDefs().Add("Title", ftString, 20);
  TFieldDef& def = orders.FieldDefs().Add("Lines", ftDataSet);
  def.ChildDefs().Add("Price", ftInteger);
  orders.CreateDataSet();
  lines.SetDataSetDataSet(&orders);
  lines.SetDataSetFieldName("Lines");
  lines.Open();
  orders.Append();
  orders.FieldByName("Id")->SetAsInteger(1);
  orders.FieldByName("Title")->SetAsString("Тур");
  orders.Post();
  for (int price : {100, 200}) {
    lines.Append();
    lines.FieldByName("Price")->SetAsInteger(price);
    lines.Post();
  }
  orders.First();
  // Set only after the original has its Id, since the flag is there to keep the snapshot's append
  // from writing this field.
  orders.FieldByName("Id")->SetReadOnly(true);
  {
    TpulStoredDataSet snap(&orders, 1);
    ASSERT_EQ(snap.RecordCount(), 1);
    snap.AppendStoredRecords(&orders);
  }
  ASSERT_EQ(orders.RecordCount(), 2);
  // The copy is the last record; moving to it makes lines show the copy's nested rows, so the loop
  // below does not read the original's.
  orders.Last();
  EXPECT_TRUE(orders.FieldByName("Id")->IsNull());  // a read-only key is left for the new record
  EXPECT_EQ(orders.FieldByName("Title")->AsString(), "Тур");
  std::vector<int> prices;
  for (lines.First(); !lines.Eof(); lines.Next()) prices.push_back(lines.FieldByName("Price")->AsInteger());
  EXPECT_EQ(prices, (std::vector<int>{100, 200}));
}

TEST(DatasetHelpers, FieldTypesOfVariantTypes) {
  struct Case {
    TVarType Type;
    TFieldType Field;
  } cases[] = {
      {varSmallint, ftSmallint}, {varShortInt, ftSmallint}, {varByte, ftSmallint}, {varInteger, ftInteger},
      {varWord, ftInteger},      {varSingle, ftFloat},      {varDouble, ftFloat},  {varLongWord, ftFloat},
      {varCurrency, ftBCD},      {varDate, ftDateTime},     {varOleStr, ftWideString}, {varBoolean, ftBoolean},
      {varInt64, ftLargeint},    {varString, ftString},     {varArray | varByte, ftVarBytes},
      {varArray | varInteger, ftUnknown}, {varArray | varVariant, ftUnknown}, {varNull, ftUnknown},
  };
  // Only a byte array maps to a binary field; the other two arrays give ftUnknown. Unsigned types
  // take a wider field: varWord reaches 65535, beyond ftSmallint's 32767.
  for (const auto& c : cases) EXPECT_EQ(VarTypeToDataType(c.Type), c.Field) << c.Type;
}

TEST(DatasetHelpers, AFilterNamingAnUnknownFieldSaysSo) {
  TpulClientDataSet ds;
  ds.FieldDefs().Add("Id", ftInteger);
  ds.CreateDataSet();
  // Outside the try, so the filter text must be accepted here and the name looked up only when
  // filtering is switched on.
  ds.SetFilter("Nope = 1");
  try {
    ds.SetFiltered(true);
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_NE(std::string(e.what()).find("Поле 'Nope' не найдено"), std::string::npos) << e.what();
  }
}
