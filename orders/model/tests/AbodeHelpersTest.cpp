// Helpers of hotel accommodation orders: the periods of a place's packets and the gaps between
// them, and the short name lists.
#include "orders/model/tests/OrderBookFixture.h"
#include "tourism/common/vkcIdLists.h"
#include "orders/model/vkoAbodeOrderHelpers.h"

namespace {
int32_t Day(const Variant& V) { return int32_t(V.AsDateTime().Value); }
}  // namespace

TEST(AbodeHelpers, PacketPeriodsAndTheGapsBetweenThem) {
  TpulClientDataSet Packets;
  Packets.FieldDefs().Add("AbodePacketId", ftInteger);
  Packets.FieldDefs().Add("BeginDate", ftDateTime);
  Packets.FieldDefs().Add("OrderAmount", ftInteger);
  Packets.FieldDefs().Add("IsAvoided", ftBoolean);
  Packets.CreateDataSet();
  const int32_t First = Day(D(2024, 6, 1));
  // A packet on days 3 and 4 of a 7-day stay, and an annulled one on day 6.
  TOrderBookFixture::Add(Packets, {{"AbodePacketId", V(40)}, {"BeginDate", D(2024, 6, 3)}, {"OrderAmount", V(2)}, {"IsAvoided", B(false)}});
  TOrderBookFixture::Add(Packets, {{"AbodePacketId", V(41)}, {"BeginDate", D(2024, 6, 6)}, {"OrderAmount", V(1)}, {"IsAvoided", B(true)}});
  TvkoPacketPeriodDynArray Periods;
  BuildPacketPeriods(Packets, D(2024, 6, 1), 7, false, false, Periods);
  ASSERT_EQ(Periods.size(), 3u);
  // The gaps end on the day before the covered day, or on the stay's last day.
  EXPECT_EQ(Day(Periods[0].BeginDate) - First + 1, 1);
  EXPECT_EQ(Day(Periods[0].EndDate) - First + 1, 2);
  EXPECT_TRUE(VarIsNull(Periods[0].AbodePacketId));
  EXPECT_EQ(Day(Periods[1].BeginDate) - First + 1, 5);
  EXPECT_EQ(Day(Periods[1].EndDate) - First + 1, 7);
  EXPECT_EQ(Day(Periods[2].BeginDate) - First + 1, 3);
  EXPECT_EQ(Day(Periods[2].EndDate) - First + 1, 4);
  EXPECT_EQ(Periods[2].AbodePacketId.AsInteger(), 40);
  Periods.clear();
  BuildPacketPeriods(Packets, D(2024, 6, 1), 7, false, true, Periods);
  EXPECT_TRUE(Periods.empty());
}

TEST(AbodeHelpers, ShortNameLists) {
  TpulClientDataSet Lookup;
  Lookup.FieldDefs().Add("Id", ftInteger);
  Lookup.FieldDefs().Add("ShortName", ftString, 20);
  Lookup.FieldDefs().Add("Inactive", ftBoolean);
  Lookup.CreateDataSet();
  TOrderBookFixture::Add(Lookup, {{"Id", V(1)}, {"ShortName", Variant(std::string("BB"))}, {"Inactive", B(false)}});
  TOrderBookFixture::Add(Lookup, {{"Id", V(2)}, {"ShortName", Variant(std::string("HB"))}, {"Inactive", B(true)}});
  std::string Text;
  FormatShortNameListText(Lookup, PackedIdsToText({1, 2, 3}), Text);
  EXPECT_EQ(Text, "BB,~HB");
  FormatShortNameListText(Lookup, Null(), Text);
  EXPECT_EQ(Text, "");
}
