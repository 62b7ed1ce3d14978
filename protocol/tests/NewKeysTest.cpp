// A save's answer with the keys of its new rows, and the order book's rules of which columns name
// which rows.
#include <gtest/gtest.h>

#include "protocol/protNewKeys.h"
#include "runtime/pulVariants.h"

// Rows must come back in the same order and with their signs, as the key -2 shows. The empty list
// is read into a vector still holding three rows, which proves that reading replaces earlier
// content.
TEST(NewKeysAnswer, ReadsWhatItWrites) {
  const std::vector<TprotNewKey> Keys = {{"vko_serviceorder", 3, 50401}, {"vko_tourist", -2, 9}, {"vko_orderbook", 7, 8}};
  std::vector<TprotNewKey> Read;
  ASSERT_TRUE(ReadNewKeysAnswer(WriteNewKeysAnswer(Keys), Read));
  EXPECT_EQ(Read, Keys);
  ASSERT_TRUE(ReadNewKeysAnswer(WriteNewKeysAnswer({}), Read));
  EXPECT_TRUE(Read.empty());
  // The table's name is taken in lower case.
  ASSERT_TRUE(ReadNewKeysAnswer(VarArrayOf({StringToVarByteArray(odkUpdateNewKeys),
                                            VarArrayOf({VarArrayOf({Variant("vko_ServiceOrder"), Variant(1), Variant(2)})})}),
                                Read));
  EXPECT_EQ(Read, (std::vector<TprotNewKey>{{"vko_serviceorder", 1, 2}}));
}

// Two outcomes are kept apart: a result of another kind gives false, while one that carries the
// marker but has a malformed list throws.
TEST(NewKeysAnswer, OtherResultsAreNotItAndABrokenOneIsRefused) {
  const Variant Marker = StringToVarByteArray(odkUpdateNewKeys);
  std::vector<TprotNewKey> Read;
  // The marker counts only as a byte array: the same identifier as plain text gives false, and so
  // does the marker without a list after it.
  for (const Variant& Other : {Variant(), Variant::Null(), Variant(5),
                               VarArrayOf({StringToVarByteArray("{4673FF70-DF68-4C90-A30A-119623C13046}"), Variant()}),
                               VarArrayOf({Variant(odkUpdateNewKeys), VarArrayOf(std::vector<Variant>{})}), VarArrayOf({Marker})})
    EXPECT_FALSE(ReadNewKeysAnswer(Other, Read));
  // In turn: a number instead of the list, a row that is no array, a row of two values instead of
  // three, a Null key and a key that is no number.
  for (const Variant& Broken :
       {VarArrayOf({Marker, Variant(3)}), VarArrayOf({Marker, VarArrayOf({Variant(1)})}),
        VarArrayOf({Marker, VarArrayOf({VarArrayOf({Variant("vko_tourist"), Variant(1)})})}),
        VarArrayOf({Marker, VarArrayOf({VarArrayOf({Variant("vko_tourist"), Variant::Null(), Variant(2)})})}),
        VarArrayOf({Marker, VarArrayOf({VarArrayOf({Variant("vko_tourist"), Variant("one"), Variant(2)})})})})
    EXPECT_THROW(ReadNewKeysAnswer(Broken, Read), std::exception);
}

TEST(NewKeysAnswer, TheOrderBooksReferenceRules) {
  struct Case {
    const char* Column;
    const char* Table;
  };
  // Case is ignored, and a leading role such as LinkedDeparture or Back does not hide the table.
  // NonstandardServiceId finds its table though ServiceId alone names none.
  for (const Case& C : std::vector<Case>{{"TouristId", "vko_tourist"},
                                         {"touristid", "vko_tourist"},
                                         {"LinkedDepartureAbodeOrderId", "vko_abodeorder"},
                                         {"BackTranspOrderId", "vko_transporder"},
                                         {"AbodeOrderPacketId", "vko_abodeorderpacket"},
                                         {"ServiceOrderId", "vko_serviceorder"},
                                         {"CustomOrderId", "vko_customorder"},
                                         {"NonstandardServiceId", "vko_nonstandardservice"},
                                         {"ServiceId", nullptr},
                                         {"OrderId", nullptr},
                                         {"Id", nullptr}}) {
    const char* Got = OrderBookReferencedTable(C.Column);
    // A std::string cannot be made from a null pointer, so "no table" becomes "-" on both sides
    // before comparing.
    EXPECT_EQ(Got ? std::string(Got) : std::string("-"), C.Table ? std::string(C.Table) : std::string("-")) << C.Column;
  }
  // In these cases the column is the table's name in lower case, without the prefix up to the
  // underscore and with "id" appended: vko_AbodeOrder gives abodeorderid.
  EXPECT_EQ(OrderBookAncestorColumn("vko_AbodeOrder"), "abodeorderid");
  EXPECT_EQ(OrderBookAncestorColumn("vkc_person"), "personid");
  EXPECT_EQ(OrderBookAncestorColumn("vko_orderbook"), "orderbookid");
  EXPECT_STREQ(OrderBookSummaryOrderTable(100), "vko_serviceorder");
  EXPECT_STREQ(OrderBookSummaryOrderTable(104), "vko_customorder");
  // An unknown number gives a null pointer, so callers must test the result before using it as
  // text.
  EXPECT_EQ(OrderBookSummaryOrderTable(7), nullptr);
}
