#include <gtest/gtest.h>

#include "AppServerPackets.h"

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

  Variant errors = MakeErrorPacket({{2, "Конфликт", 7}}, rs.Columns);
  auto e = ReadErrorPacket(errors);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].RecordNo, 2);
  EXPECT_EQ(e[0].Message, "Конфликт");
  EXPECT_EQ(e[0].Code, 7);

  Variant junk = VarArrayCreate({0, 9}, varByte);
  EXPECT_THROW(ReadDeltaPacket(junk, rs.Columns), Exception);
}
