#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "appserver/AppServerPackets.h"
#include "engine/DSWriter.h"
#include "engine/oxFieldTypes.h"

TEST(AppServerPackets, DataDeltaAndErrorRoundTrip) {
  TAppServerResultSet rs;
  rs.Columns = {{"id", "INTEGER"}, {"name", "TEXT"}, {"price", "REAL"}};
  rs.Rows = {{Variant(1), Variant(u"Морская"), Variant(5.5)}, {Variant(2), Variant::Null(), Variant(1.0)}};
  TAppServerProvider p{"P", "t", "", {"id"}, false};
  Variant packet = MakeDataPacket(rs, p);
  std::vector<TAppServerColumn> cols;
  auto rows = ReadPacketRows(packet, cols);
  ASSERT_EQ(rows.size(), 2u);
  ASSERT_EQ(cols.size(), 3u);
  EXPECT_EQ(cols[1].Name, "name");
  EXPECT_EQ(rows[0][1].AsString(), "Морская");
  EXPECT_TRUE(rows[1][1].IsNull());
  EXPECT_DOUBLE_EQ(rows[0][2].AsDouble(), 5.5);

  TAppServerDeltaRow m{8, rows[0], {Variant(), Variant(u"Новое"), Variant()}};
  TAppServerDeltaRow ins{4, {}, {Variant(3), Variant(u"x"), Variant(2.0)}};
  TAppServerDeltaRow del{2, rows[1], {}};
  Variant delta = MakeDeltaPacket(cols, {m, ins, del});
  auto back = ReadDeltaPacket(delta, rs.Columns);
  ASSERT_EQ(back.size(), 3u);
  EXPECT_EQ(back[0].Kind, 8);
  EXPECT_EQ(back[0].Old[1].AsString(), "Морская");
  EXPECT_TRUE(back[0].New[0].IsEmpty());
  EXPECT_EQ(back[0].New[1].AsString(), "Новое");
  EXPECT_EQ(back[1].Kind, 4);
  EXPECT_EQ(back[1].New[0].AsInteger(), 3);
  EXPECT_EQ(back[2].Kind, 2);
  EXPECT_TRUE(back[2].Old[1].IsNull());
  // Errors name the delta's rows: the modify's changed row is the second.
  EXPECT_EQ(back[0].RecordNo, 2);
  EXPECT_EQ(back[1].RecordNo, 3);
  EXPECT_EQ(back[2].RecordNo, 4);

  Variant errors = MakeErrorPacket({{2, "Конфликт", 7}}, rs.Columns);
  auto e = ReadErrorPacket(errors);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].RecordNo, 2);
  EXPECT_EQ(e[0].Message, "Конфликт");
  EXPECT_EQ(e[0].Code, 7);

  Variant junk = VarArrayCreate({0, 9}, varByte);
  EXPECT_THROW(ReadDeltaPacket(junk, rs.Columns), Exception);
}

namespace {

// A delta of one inserted row whose only column has a 4-byte length prefix, as a client may send
// it; the prefix of the value "abcde" is then rewritten to Prefix.
Variant DeltaWithPrefix(uint32_t TypeCode, uint32_t Prefix) {
  TDSWriter w;
  w.Init_Sequential(1, 1);
  DSDataPacketFldDesc d{};
  std::strcpy(d.szFieldName, "name");
  d.iFieldType = MakeTypeWord(TypeCode, 4) | dsVaryingFldType;
  w.AddColumnDesc(d);
  uint8_t status = dsRecNew;
  w.PutField(0, 1, &status);
  w.PutField(0, 6, "abcdef");
  std::vector<uint8_t> bytes;
  w.GetDataPacketBytes(bytes);
  const uint8_t value[] = {6, 0, 0, 0, 'a', 'b', 'c', 'd', 'e', 'f'};
  auto at = std::search(bytes.begin(), bytes.end(), std::begin(value), std::end(value));
  EXPECT_NE(at, bytes.end());
  std::memcpy(&*at, &Prefix, 4);
  Variant packet = VarArrayCreate({0, static_cast<int32_t>(bytes.size()) - 1}, varByte);
  TVarArrayLockGuard g(packet);
  std::memcpy(g.Data(), bytes.data(), bytes.size());
  return packet;
}

} // namespace

// The top bit of a 4-byte length means "not fetched": the value is unknown (left out of the
// insert), and only the lower bits count bytes, so nothing is read or allocated beyond the packet.
TEST(AppServerPackets, DeltaLengthWithNotFetchedBitIsAnUnknownValue) {
  struct Case {
    uint32_t TypeCode, Prefix;
  } cases[] = {{dsfldZSTRING, 0x80000006u}, {dsfldUNICODE, 0x80000006u}, {dsfldBYTES, 0x80000006u},
               {dsfldZSTRING, 0x80000000u}, {dsfldBYTES, 0x80000000u}};
  std::vector<TAppServerColumn> columns = {{"name", "TEXT"}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.Prefix);
    Variant delta = DeltaWithPrefix(c.TypeCode, c.Prefix);
    std::vector<TAppServerDeltaRow> rows;
    try {
      rows = ReadDeltaPacket(delta, columns);
    } catch (const Exception&) {
      continue; // refusing the packet is as good: nothing was read past it
    }
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Kind, 4);
    EXPECT_TRUE(rows[0].New[0].IsEmpty());
  }
  // The same packets with a plain length read their value.
  auto rows = ReadDeltaPacket(DeltaWithPrefix(dsfldZSTRING, 6), columns);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].New[0].AsString(), "abcdef");
}
