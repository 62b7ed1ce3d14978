// The remote interaction lists of a save: the info list's wire form, the error list read from the
// server's rows (rows that are no arrays skipped, short rows loaded as far as they go), the kinds
// the order book registers, and the remote systems' line breaks.
#include <gtest/gtest.h>

#include "connection/rotConnectionConfiguration.h"
#include "orders/model/vkoRemotingLists.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulVariants.h"

TEST(RemotingLists, AnInfoListPacksItsItemsOrNull) {
  TvkoRemotingOrderInfoLiteList Empty;
  EXPECT_TRUE(Empty.ToVariant().IsNull());
  TvkoRemotingOrderInfoLiteList List;
  List.Add(StringToGUID("{DBB03910-C71A-4A10-9567-BFECAEEF7F3B}"), u"EV-77");
  const Variant V = List.ToVariant();
  ASSERT_TRUE(VarIsArray(V));
  EXPECT_EQ(VarArrayLowBound(V, 1), 0);
  EXPECT_EQ(VarArrayHighBound(V, 1), 0);
  const Variant Item = VarArrayGet(V, {0});
  EXPECT_EQ(VarToStr(VarArrayGet(Item, {0})), "{DBB03910-C71A-4A10-9567-BFECAEEF7F3B}");
  EXPECT_EQ(VarToStr(VarArrayGet(Item, {1})), "EV-77");
}

TEST(RemotingLists, AnErrorListReadsTheServersRows) {
  const Variant Rows = VarArrayOf({
      VarArrayOf({Variant(0), Variant(std::string("1521/2")), Variant(std::string("R-9")),
                  Variant(std::string("{ECE2CEE8-E30E-43D9-8EEF-53828646A718}")), Variant(),
                  Variant(std::string("Заказ уже оплачен"))}),
      Variant(std::string("не строка ошибок")),
      VarArrayOf({Variant(1), Variant(std::string("1521/3"))}),
  });
  TvkoRemotingErrorItemList List;
  List.Add(0, "x", "y", GUID_NULL, GUID_NULL, u"z");
  List.LoadFromVariant(Rows);
  ASSERT_EQ(List.Count(), 2);
  const TvkoRemotingErrorItem First = List.GetItem(0);
  EXPECT_EQ(First.Kind, 0);
  EXPECT_EQ(First.OrderNumber, "1521/2");
  EXPECT_EQ(WideToUtf8(First.RemoteNumber), "R-9");
  EXPECT_EQ(GUIDToString(First.FirstGuid), "{ECE2CEE8-E30E-43D9-8EEF-53828646A718}");
  EXPECT_TRUE(IsNullGUID(First.SecondGuid));
  EXPECT_EQ(First.ErrorDescription, "Заказ уже оплачен");
  const TvkoRemotingErrorItem Short = List.GetItem(1);
  EXPECT_EQ(Short.Kind, 1);
  EXPECT_EQ(Short.OrderNumber, "1521/3");
  EXPECT_EQ(Short.ErrorDescription, "");
  // Out of range: the empty item.
  const TvkoRemotingErrorItem None = List.GetItem(5);
  EXPECT_EQ(None.Kind, 1);
  EXPECT_EQ(None.OrderNumber, "");
  List.LoadFromVariant(Variant(std::string("нет списка")));
  EXPECT_EQ(List.Count(), 0);
}

// A damaged answer (an array where a text or the kind goes, a text where the kind goes) loads
// those values as empty instead of raising after the save went through.
TEST(RemotingLists, AnErrorRowsValuesOfOtherTypesLoadAsEmpty) {
  const Variant Nested = VarArrayOf({Variant(1), Variant(2)});
  const Variant Rows = VarArrayOf({
      VarArrayOf({Nested, Nested, Nested, Nested, Nested, Nested}),
      VarArrayOf({Variant(std::string("два")), Variant(std::string("1521/4")), Variant(), Variant(), Variant(),
                  Variant(std::string("Отказ"))}),
  });
  TvkoRemotingErrorItemList List;
  ASSERT_NO_THROW(List.LoadFromVariant(Rows));
  ASSERT_EQ(List.Count(), 2);
  const TvkoRemotingErrorItem First = List.GetItem(0);
  EXPECT_EQ(First.Kind, 0);
  EXPECT_EQ(First.OrderNumber, "");
  EXPECT_EQ(First.ErrorDescription, "");
  EXPECT_TRUE(First.RemoteNumber.empty());
  EXPECT_TRUE(IsNullGUID(First.FirstGuid) && IsNullGUID(First.SecondGuid));
  const TvkoRemotingErrorItem Second = List.GetItem(1);
  EXPECT_EQ(Second.Kind, 0);
  EXPECT_EQ(Second.OrderNumber, "1521/4");
  EXPECT_EQ(Second.ErrorDescription, "Отказ");
}

TEST(RemotingLists, TheOrderBookRegistersItsInteractionKindsOnce) {
  const TGUID Custom = StringToGUID("{ECE2CEE8-E30E-43D9-8EEF-53828646A718}");
  RegisterRemotingClass(Custom, false, false, "своё");
  RegisterOrderBookRemotingClasses();
  int Found = 0;
  for (const auto& R : RegisteredRemotingClasses()) {
    if (SameGUID(R.GUID, Custom)) {
      EXPECT_EQ(R.Name, "своё");
    }
    if (SameGUID(R.GUID, StringToGUID("{5DF05779-B1E9-4854-9320-C2387B57BC2A}"))) {
      ++Found;
      EXPECT_EQ(R.Name, "Взаимодействие с постащиком перевозки");
      EXPECT_TRUE(R.Flag1 && R.Flag2);
    }
  }
  EXPECT_EQ(Found, 1);
  UnregisterOrderBookRemotingClasses();
  for (const auto& R : RegisteredRemotingClasses())
    EXPECT_FALSE(SameGUID(R.GUID, StringToGUID("{5DF05779-B1E9-4854-9320-C2387B57BC2A}")));
  UnregisterRemotingClass(Custom);
}

TEST(RemotingLists, RemoteLineBreaks) {
  struct Case {
    const char* In;
    const char* Out;
  };
  const Case Cases[] = {{"a\n\rb", "a\nb"}, {"a\r\nb", "a\nb"}, {"a\rb", "a\nb"}, {"a\nb", "a\nb"}, {"", ""}, {"\n\r", "\n"}};
  for (const Case& C : Cases) EXPECT_EQ(NormalizeRemoteMessageText(C.In), C.Out) << C.In;
}
