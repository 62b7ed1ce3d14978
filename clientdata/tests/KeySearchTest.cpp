// Key searches on the order's leading fields, bookmark checks and read-only datasets.
#include <gtest/gtest.h>

#include "clientdata/pulDBClient.h"

namespace {

struct Tours : TpulClientDataSet {
  Tours() {
    SetName("Tours");
    FieldDefs().Add("Id", ftInteger);
    FieldDefs().Add("Name", ftString, 20);
    CreateDataSet();
    for (auto [id, name] : std::vector<std::pair<int, const char*>>{{20, "Рим"}, {10, "Париж"}, {30, "Вена"}}) {
      Append();
      FieldByName("Id")->SetAsInteger(id);
      FieldByName("Name")->SetAsString(name);
      Post();
    }
    SetIndexFieldNames("Id");
    First();
  }
  int Id() const { return FieldByName("Id")->AsInteger(); }
};

}  // namespace

TEST(KeySearch, NearestKeyLandsOnTheNextRecordOrTheLast) {
  struct Case { int Key; bool Exclusive; int Expected; };
  const Case cases[] = {{5, false, 10}, {20, false, 20}, {20, true, 30}, {25, false, 30}, {99, false, 30}, {30, true, 30}};
  for (const Case& c : cases) {
    Tours t;
    t.SetKeyExclusive(c.Exclusive);
    t.SetKey();
    t.FieldByName("Id")->SetAsInteger(c.Key);
    t.GotoNearest();
    EXPECT_EQ(t.State(), dsBrowse);
    EXPECT_EQ(t.Id(), c.Expected) << c.Key << (c.Exclusive ? " exclusive" : "");
  }
}

TEST(KeySearch, GotoKeyFindsEqualRecordsAndStaysWhenNoneMatches) {
  Tours t;
  EXPECT_TRUE(t.FindKey({Variant(30)}));
  EXPECT_EQ(t.FieldByName("Name")->AsString(), "Вена");
  int scrolls = 0;
  t.AfterScroll = [&](TDataSet*) { ++scrolls; };
  EXPECT_FALSE(t.FindKey({Variant(25)}));
  EXPECT_EQ(t.Id(), 30);
  EXPECT_EQ(scrolls, 0);
  t.SetKey();
  t.FieldByName("Id")->SetAsInteger(10);
  EXPECT_TRUE(t.GotoKey());
  EXPECT_EQ(t.Id(), 10);
  EXPECT_EQ(scrolls, 1);
}

TEST(KeySearch, ANullKeySearchesForNullAndWithoutAnOrderTheSearchFails) {
  Tours t;
  t.Next();
  t.SetKey();  // Id left Null: no record has a null Id
  EXPECT_FALSE(t.GotoKey());
  EXPECT_EQ(t.State(), dsBrowse);
  EXPECT_EQ(t.Id(), 20);
  t.SetIndexFieldNames("");
  try {
    t.FindKey({Variant(10)});
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Tours: Нет активного индекса");
  }
  EXPECT_EQ(t.State(), dsBrowse);
  EXPECT_EQ(t.RecordCount(), 3);
}

TEST(KeySearch, BookmarkOfADeletedRecordIsInvalidAndNothingMoves) {
  Tours t;
  t.Last();
  const TBookmark gone = t.GetBookmark();
  t.Delete();
  t.First();
  EXPECT_FALSE(t.BookmarkValid(gone));
  EXPECT_EQ(t.Id(), 10);
  t.Next();
  EXPECT_EQ(t.Id(), 20);
}

TEST(KeySearch, ReadOnlyRefusesEditingButRecordWritesBySequenceNumberWork) {
  Tours t;
  t.SetReadOnly(true);
  EXPECT_FALSE(t.CanModify());
  EXPECT_THROW(t.Edit(), EDatabaseError);
  t.SetRecordValue(2, "Name", Variant(std::string("Милан")));
  EXPECT_EQ(t.GetRecordValues(2, "Name").AsString(), "Милан");
}
