// Store record numbers of the view's records and records replaced by a packet.
#include <gtest/gtest.h>

#include "clientdata/pulDBClient.h"

namespace {

// Leaves an open dataset with an empty change log. An empty list is allowed and gives the columns
// without records.
void Fill(TpulClientDataSet& T, std::initializer_list<std::pair<int, const char*>> Rows) {
  T.FieldDefs().Add("Id", ftInteger);
  T.FieldDefs().Add("Name", ftString, 20);
  T.CreateDataSet();
  for (auto [id, name] : Rows) {
    T.Append();
    T.FieldByName("Id")->SetAsInteger(id);
    T.FieldByName("Name")->SetAsString(name);
    T.Post();
  }
  T.MergeChangeLog();
}

}  // namespace

TEST(StoreRecord, NumbersFollowTheStoreNotTheOrder) {
  TpulClientDataSet t;
  Fill(t, {{30, "Вена"}, {10, "Рим"}, {20, "Париж"}});
  // The store keeps the order of appending (30, 10, 20) while the view sorts by Id. View record 1
  // is therefore store record 2, and view record 3, with Id 30, is store record 1.
  t.SetIndexFieldNames("Id");
  t.First();
  EXPECT_EQ(t.FieldByName("Id")->AsInteger(), 10);
  EXPECT_EQ(t.GetStoreRecNo(), 2);
  EXPECT_EQ(t.RecNoToStoreRecNo(3), 1);
  // A number that names no record comes back as -1, and so does the current record of an empty
  // dataset below.
  EXPECT_EQ(t.RecNoToStoreRecNo(-1), -1);
  EXPECT_EQ(t.GetStoreRecordValues(t.GetStoreRecNo(), "Name").AsString(), "Рим");
  TpulClientDataSet empty;
  Fill(empty, {});
  EXPECT_EQ(empty.GetStoreRecNo(), -1);
}

TEST(StoreRecord, ReplaceCurrentRecordKeepsThePlaceAndLogsNothing) {
  TpulClientDataSet t;
  Fill(t, {{10, "Рим"}, {20, "Париж"}, {30, "Вена"}});
  t.SetIndexFieldNames("Id");
  t.First();
  t.Next();
  TpulClientDataSet fresh;
  Fill(fresh, {{20, "Париж-2"}});
  // The fresh row has the same Id, so under the index it takes position 2 again. Neither the
  // removal of the old row nor the arrival of the new one counts as a change.
  t.ReplaceCurrentRecord(fresh.Data());
  EXPECT_EQ(t.RecordCount(), 3);
  EXPECT_EQ(t.RecNo(), 2);
  EXPECT_EQ(t.FieldByName("Name")->AsString(), "Париж-2");
  EXPECT_EQ(t.ChangeCount(), 0);

  // A value that is no packet must fail before the current record is given up, otherwise a bad
  // answer would cost a row.
  EXPECT_ANY_THROW(t.ReplaceCurrentRecord(Variant(std::string("not a packet"))));
  EXPECT_EQ(t.RecordCount(), 3);  // nothing deleted
  EXPECT_EQ(t.FieldByName("Name")->AsString(), "Париж-2");

  TpulClientDataSet more;
  Fill(more, {{40, "Прага"}});
  t.AppendPacket(more.Data());
  EXPECT_EQ(t.RecordCount(), 4);
}

TEST(StoreRecord, CompareStoreRecordsByOneField) {
  TpulClientDataSet t;
  Fill(t, {{10, "рим"}, {20, "РИМ"}, {5, "Вена"}});
  TField* name = t.FieldByName("Name");
  // The two names differ only in case, and the last argument says whether case is ignored.
  EXPECT_NE(t.CompareStoreRecords(1, 2, name, false), 0);
  EXPECT_EQ(t.CompareStoreRecords(1, 2, name, true), 0);
  // Store record 1 has Id 10 and record 3 has Id 5, so the first is the greater.
  EXPECT_GT(t.CompareStoreRecords(1, 3, t.FieldByName("Id"), false), 0);
  int calls = 0;
  // The names differ, yet the result is 0: a comparer passed in decides alone. The comma
  // expression counts the call and then returns 0.
  EXPECT_EQ(t.CompareStoreRecords(1, 3, name, false,
                                  [&](const void*, const void*, uint32_t, uint32_t, bool) { return ++calls, 0; }),
            0);
  EXPECT_EQ(calls, 1);
  EXPECT_THROW(t.CompareStoreRecords(1, 99, name, false), EDatabaseError);
  TpulClientDataSet other;
  Fill(other, {{1, "x"}});
  // The other dataset has an Id field too, but a field must belong to the dataset whose records
  // are compared.
  EXPECT_THROW(t.CompareStoreRecords(1, 2, other.FieldByName("Id"), false), EDatabaseError);
}

TEST(StoreRecord, DetailsWantedNeedsAnOpenDataSet) {
  TpulClientDataSet t;
  // On a closed dataset the question is answered with false, while setting the flag raises an
  // error.
  EXPECT_FALSE(t.DetailsNotFetched());
  try {
    t.SetDetailsWanted(true);
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_NE(std::string(e.what()).find("Не могу выполнить эту операцию для закрытого набора данных (dataset)"),
              std::string::npos);
  }
  Fill(t, {{1, "Рим"}});
  t.SetDetailsWanted(true);
  EXPECT_TRUE(t.GetDetailsWanted());
  t.SetDetailsWanted(false);
  EXPECT_FALSE(t.GetDetailsWanted());
  EXPECT_FALSE(t.DetailsNotFetched());
}
