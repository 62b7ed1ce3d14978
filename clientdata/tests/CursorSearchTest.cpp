// Searches on a second engine cursor of the caller, reading values of any record with its
// calculated fields, and the searches that never move around an edit in progress.
#include <gtest/gtest.h>

#include "clientdata/tests/OrderLinesDocument.h"
#include "clientdata/pulDBClient.h"
#include "runtime/pulFormat.h"

namespace {

// Checks that searches find the right record without disturbing the dataset they run on: a test
// fills a small table, searches it, then looks at the values returned as well as the current
// record, the state or the scroll events. Some searches run on a cursor the test creates itself,
// others are left to the dataset, and Locate, by contrast, is expected to move it. The rows here
// are posted before the calculated field is added, and the dataset is left on its first record. No
// row is given an Id, yet the tests count on 1 to 5 in insertion order.
struct Tours {
  TpulClientDataSet DS;
  int Calcs = 0;
  Tours() {
    DS.SetName("Tours");
    DS.FieldDefs().Add("Id", ftInteger).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
    DS.FieldDefs().Add("Country", ftString, 20);
    DS.FieldDefs().Add("Name", ftString, 30);
    DS.FieldDefs().Add("Price", ftInteger);
    DS.CreateDataSet();
    struct Row {
      const char* Country;
      const char* Name;
      int Price;
    };
    for (const Row& r : std::vector<Row>{{"IT", "Рим", 100}, {"NO", "Осло", 250}, {"IT", "Венеция", 80},
                                        {"AT", "Вена", 90}, {"IT", nullptr, 70}}) {
      DS.Append();
      DS.FieldByName("Country")->SetAsString(r.Country);
      // The last row keeps a null Name, which the searches for a null key and the reads of a null
      // result depend on.
      if (r.Name) DS.FieldByName("Name")->SetAsString(r.Name);
      DS.FieldByName("Price")->SetAsInteger(r.Price);
      DS.Post();
    }
    auto twice = std::make_unique<TIntegerField>();
    twice->SetFieldName("Twice");
    twice->SetFieldKind(fkCalculated);
    DS.AddField(std::move(twice));
    // The handler captures this, so a Tours must stay where it was built and not be copied or
    // moved. In row order Twice comes to 200, 500, 160, 180 and 140.
    DS.OnCalcFields = [this](TDataSet* D) {
      ++Calcs;
      D->FieldByName("Twice")->SetAsInteger(2 * D->FieldByName("Price")->AsInteger());
    };
    DS.MergeChangeLog();
    DS.First();
  }
};

struct TSearchDocument : TOrderLinesDocument {
  TSearchDocument() : TOrderLinesDocument(false) {}
};

}  // namespace

TEST(CursorSearch, LookupsLeaveAnEditAndThePositionAlone) {
  Tours t;
  t.DS.Next();
  t.DS.Edit();
  // From here the edit buffer says "Oslo" while the stored record 2 still says "Осло", so the
  // lookup below shows which of the two it reads.
  t.DS.FieldByName("Name")->SetAsString("Oslo");
  int scrolls = 0;
  // Attached after Next, so the count covers only what the lookup itself might fire.
  t.DS.AfterScroll = [&](TDataSet*) { ++scrolls; };
  Variant v;
  // The lookup targets the very record being edited. Results come back as an array in the order of
  // the names in the list, Name at 0 and Twice at 1.
  ASSERT_TRUE(t.DS.LookupValues("Id", Variant(2), "Name;Twice", 0, v));
  EXPECT_EQ(v.GetElement(0).AsString(), "Осло");  // the stored value
  EXPECT_EQ(v.GetElement(1).AsInteger(), 500);     // computed for the found record
  EXPECT_EQ(t.DS.State(), dsEdit);
  EXPECT_EQ(t.DS.FieldByName("Name")->AsString(), "Oslo");
  EXPECT_EQ(t.DS.FieldByName("Twice")->AsInteger(), 500);
  EXPECT_EQ(t.DS.RecNo(), 2);
  EXPECT_EQ(scrolls, 0);
  // Posting afterwards proves that the pending change survived the lookup and not just its
  // display.
  t.DS.Post();
  EXPECT_EQ(t.DS.FieldByName("Name")->AsString(), "Oslo");
}

TEST(CursorSearch, KeysOptionsAndNulls) {
  Tours t;
  // With this order the walk goes AT (4), then the three IT records, then NO (2), so "first found"
  // means first by country and not by Id.
  t.DS.SetIndexFieldNames("Country");
  struct Case {
    const char* Fields;
    Variant Key;
    TLocateOptions Options;
    Variant Id;  // Null: not found
  };
  // Partial and case-insensitive matching are separate options. "вене" with both skips "Вена",
  // whose fourth letter differs, and stops at "Венеция" (3), while "Вен" without the partial
  // option must equal a whole name and finds nothing. A null inside a key matches a null field:
  // "IT" with null gives record 5.
  const std::vector<Case> cases = {
      // In the order of countries "Вена" (AT) comes before "Венеция" (IT).
      {"Name", Variant("Вен"), loPartialKey, Variant(4)},
      {"Name", Variant("вен"), loPartialKey, Variant::Null()},
      {"Name", Variant("вене"), loPartialKey | loCaseInsensitive, Variant(3)},
      {"Name", Variant("Вен"), 0, Variant::Null()},
      {"Name", Variant("ВЕНА"), loCaseInsensitive, Variant(4)},
      // The order finds the first "IT"; the second field is compared from there on.
      {"Country;Name", VarArrayOf({Variant("IT"), Variant("Венеция")}), 0, Variant(3)},
      {"Country;Name", VarArrayOf({Variant("IT"), Variant("Осло")}), 0, Variant::Null()},
      {"Country;Name", VarArrayOf({Variant("IT"), Variant::Null()}), 0, Variant(5)},
      {"Name", Variant::Null(), 0, Variant(5)},
      {"\x06", Variant(4), 0, Variant(4)},
  };
  for (const auto& c : cases) {
    Variant v;
    const bool found = t.DS.LookupValues(c.Fields, c.Key, "Id", c.Options, v);
    EXPECT_EQ(found, !c.Id.IsNull()) << c.Fields;
    if (found) EXPECT_EQ(v.AsInteger(), c.Id.AsInteger()) << c.Fields;
    else EXPECT_TRUE(v.IsNull()) << c.Fields;
    std::shared_ptr<IDSCursor> cursor;
    // A new cursor for each case keeps the position left by the previous search out of the result.
    // The search on it must agree with the dataset's own lookup on whether the key exists.
    t.DS.CreateCursor(false, cursor);
    EXPECT_EQ(t.DS.FindKeyOnCursor(cursor.get(), c.Fields, c.Key, c.Options), found) << c.Fields;
  }
  // An unknown field name is an error, not a "not found", whereas the missing Id 42 below just
  // gives Null.
  EXPECT_THROW(t.DS.RecordExists("Nothing", Variant(1), 0), EDatabaseError);
  EXPECT_TRUE(t.DS.Lookup("Id", Variant(42), "Name").IsNull());
}

TEST(CursorSearch, ASecondCursorMovesAloneAndSeesEveryRecord) {
  Tours t;
  t.DS.SetFilter("Country = 'IT'");
  t.DS.SetFiltered(true);
  // The filter leaves records 1, 3 and 5, so Next puts the dataset on record 3 with RecNo 2. The
  // end of the test compares against this position.
  t.DS.Next();
  std::shared_ptr<IDSCursor> cursor;
  t.DS.CreateCursor(false, cursor);
  EXPECT_EQ(t.DS.GetCursorRecordCount(cursor.get()), 5);  // no filter on it
  // A new cursor stands before its first record and reports 0; after the end it reports -1.
  EXPECT_EQ(t.DS.GetCursorRecNo(cursor.get()), 0);
  cursor->MoveToEOF();
  EXPECT_EQ(t.DS.GetCursorRecNo(cursor.get()), -1);
  Variant v;
  // After the last record the last one is read, and the cursor stays after it.
  t.DS.GetCursorFieldValues(cursor.get(), "Name;Twice", true, nullptr, true, v);
  EXPECT_EQ(v.GetElement(0).IsNull(), true);
  EXPECT_EQ(v.GetElement(1).AsInteger(), 140);
  EXPECT_EQ(t.DS.GetCursorRecNo(cursor.get()), -1);

  // The cursor stands after the last record, yet record 2 is found, so the search does not depend
  // on where the cursor was.
  ASSERT_TRUE(t.DS.LookupValuesOnCursor(cursor.get(), "Name", Variant("Осло"), "Id;Twice", v));
  EXPECT_EQ(v.GetElement(0).AsInteger(), 2);
  EXPECT_EQ(v.GetElement(1).AsInteger(), 500);
  EXPECT_TRUE(t.DS.LookupCursorKeyValues(cursor.get(), Variant(4), "Name", 0, v));
  EXPECT_EQ(v.AsString(), "Вена");
  // A failed lookup also clears v, which still held "Вена" from the call before.
  EXPECT_FALSE(t.DS.LookupCursorValues(cursor.get(), "Name", Variant("Париж"), "Id", 0, v));
  EXPECT_TRUE(v.IsNull());
  // Values fill the question marks from left to right. Record 1 costs 100 but is in IT, so record
  // 2 (NO, 250) is the first to satisfy both conditions; record 4 would match too, but comes
  // later.
  ASSERT_TRUE(t.DS.LookupExpressionOnCursor(cursor.get(), "Price > ? and Country <> ?", {Variant(85), Variant("IT")},
                                            "Name", 0, v));
  EXPECT_EQ(v.AsString(), "Осло");
  // This search returns no values and leaves the cursor on the match, where the next call reads
  // the name.
  ASSERT_TRUE(t.DS.FindExpressionOnCursor(cursor.get(), "Country = ?", {Variant("AT")}));
  EXPECT_EQ(t.DS.GetCursorRecNo(cursor.get()), 4);
  t.DS.GetCursorFieldValues(cursor.get(), "Name", false, nullptr, true, v);
  EXPECT_EQ(v.AsString(), "Вена");

  std::vector<int32_t> seen;
  // The walk starts at record 1 although the cursor stood on 4. A callback that returns true ends
  // the walk, and the result tells whether that happened: true after three records here, false
  // below where no record stops it.
  EXPECT_TRUE(t.DS.ForEachCursorRecord(cursor.get(), [&](IDSCursor* c) {
    seen.push_back(t.DS.GetCursorRecNo(c));
    return seen.size() == 3;
  }));
  EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_FALSE(t.DS.ForEachCursorRecord(cursor.get(), [](IDSCursor*) { return false; }));

  // The dataset did not move.
  EXPECT_EQ(t.DS.RecNo(), 2);
  EXPECT_EQ(t.DS.FieldByName("Name")->AsString(), "Венеция");
}

TEST(CursorSearch, NestedCursorsLinkedOrNot) {
  TSearchDocument d;
  std::shared_ptr<IDSCursor> linked, all;
  d.Lines.CreateCursor(true, linked);
  d.Lines.CreateCursor(false, all);
  // The current order owns two lines and the other order one, so the linked cursor sees 2 and the
  // unlinked one 3. The line priced 50 belongs to the second order.
  EXPECT_EQ(d.Lines.GetCursorRecordCount(linked.get()), 2);
  EXPECT_EQ(d.Lines.GetCursorRecordCount(all.get()), 3);
  // The unlinked cursor finds the detail of another master.
  EXPECT_FALSE(d.Lines.FindKeyOnCursor(linked.get(), "Price", Variant(50)));
  EXPECT_TRUE(d.Lines.FindKeyOnCursor(all.get(), "Price", Variant(50)));
  // The linked one follows the master.
  d.Orders.Next();
  EXPECT_EQ(d.Lines.GetCursorRecordCount(linked.get()), 1);
  EXPECT_TRUE(d.Lines.FindKeyOnCursor(linked.get(), "Price", Variant(50)));
}

TEST(CursorSearch, ExchangedCursorIsTheDatasetsUntilGivenBack) {
  Tours t;
  t.DS.SetIndexFieldNames("Price");
  t.DS.First();
  EXPECT_EQ(t.DS.FieldByName("Price")->AsInteger(), 70);
  std::shared_ptr<IDSCursor> cursor, previous, back;
  t.DS.CreateCursor(false, cursor);
  // The dataset now reads through the new cursor, and its former one is handed out in previous.
  // That one must be kept, because it carries the order by Price.
  t.DS.ExchangeCursor(cursor, previous);
  t.DS.First();
  EXPECT_EQ(t.DS.FieldByName("Price")->AsInteger(), 100);  // the store's order
  t.DS.ExchangeCursor(previous, back);
  EXPECT_EQ(back, cursor);
  // There is no call to First after the exchange back: the restored cursor brings its own position
  // with it, still on the cheapest tour.
  EXPECT_EQ(t.DS.FieldByName("Price")->AsInteger(), 70);

  TpulClientDataSet closed;
  std::shared_ptr<IDSCursor> none;
  // A cursor needs an open dataset.
  EXPECT_THROW(closed.CreateCursor(false, none), EDatabaseError);
}

TEST(CursorSearch, OtherSearchesOfTheFamily) {
  Tours t;
  Variant v;
  EXPECT_TRUE(t.DS.FindKeyValues(Variant(2), "Name", v));
  EXPECT_EQ(v.AsString(), "Осло");
  EXPECT_FALSE(t.DS.DoLookupValues("Name", Variant("Париж"), "Id", v));
  EXPECT_TRUE(v.IsNull());
  // Only record 5, at 70, is below 75. Its null Name comes back as a null element beside the
  // computed 140.
  ASSERT_TRUE(t.DS.DoLookupExpression("Price < ?", {Variant(75)}, "Name;Twice", v));
  EXPECT_TRUE(v.GetElement(0).IsNull());
  EXPECT_EQ(v.GetElement(1).AsInteger(), 140);
  // The key is matched against the fields of the active order, not against Id, so without an order
  // the existing record 1 is not found.
  t.DS.GetKeyRecordValues(Variant(1), "Name", v);
  EXPECT_TRUE(v.IsNull());  // no order
  t.DS.SetIndexFieldNames("Country;Price");
  t.DS.GetKeyRecordValues(VarArrayOf({Variant("IT"), Variant(80)}), "Name", v);
  EXPECT_EQ(v.AsString(), "Венеция");
  // A key shorter than the order is accepted: "NO" alone matches on Country.
  t.DS.GetKeyRecordValues(Variant("NO"), "Name", v);
  EXPECT_EQ(v.AsString(), "Осло");
  t.DS.GetBufferFieldValues("Name;Twice", true, nullptr, true, v);
  EXPECT_EQ(v.GetElement(0).AsString(), "Вена");  // the first in this order
  EXPECT_EQ(v.GetElement(1).AsInteger(), 180);

  TpulClientDataSet empty;
  empty.FieldDefs().Add("Id", ftInteger);
  empty.CreateDataSet();
  // With no records the result is Empty rather than Null, and the array v held before is gone.
  empty.CollectFieldValues("Id", false, v);
  EXPECT_TRUE(v.IsEmpty());
}

TEST(CursorSearch, LocateMovesOnlyWhenFound) {
  Tours t;
  t.DS.SetIndexFieldNames("Country;Name");
  t.DS.First();
  t.DS.Next();
  const int at = t.DS.RecNo();
  int before = 0, after = 0;
  t.DS.BeforeScroll = [&](TDataSet*) { ++before; };
  t.DS.AfterScroll = [&](TDataSet*) { ++after; };
  // A failed Locate announces a scroll with BeforeScroll but fires no AfterScroll, and the record
  // stays the same.
  EXPECT_FALSE(t.DS.Locate("Country;Name", VarArrayOf({Variant("IT"), Variant("Осло")}), 0));
  EXPECT_EQ(before, 1);
  EXPECT_EQ(after, 0);
  EXPECT_EQ(t.DS.RecNo(), at);
  EXPECT_TRUE(t.DS.Locate("Name", Variant("осло"), loCaseInsensitive));
  EXPECT_EQ(t.DS.FieldByName("Id")->AsInteger(), 2);
  EXPECT_EQ(t.DS.FieldByName("Twice")->AsInteger(), 500);
  EXPECT_EQ(after, 1);
  EXPECT_TRUE(t.DS.Locate("Country;Name", VarArrayOf({Variant("IT"), Variant("Рим")}), 0));
  EXPECT_EQ(t.DS.FieldByName("Id")->AsInteger(), 1);
  EXPECT_TRUE(t.DS.LocateByKey(Variant(5), 0));
  EXPECT_TRUE(t.DS.FieldByName("Name")->IsNull());
  // A calculated key field is compared by the dataset's own walk.
  EXPECT_TRUE(t.DS.Locate("Twice", Variant(160), 0));
  EXPECT_EQ(t.DS.FieldByName("Id")->AsInteger(), 3);

  // Moving the master by Locate has to bring the detail along: order 2 shows its single line
  // priced 50.
  TSearchDocument d;
  EXPECT_TRUE(d.Orders.Locate("Id", Variant(2), 0));
  EXPECT_EQ(Prices(d.Lines), (std::vector<int>{50}));
}

TEST(CursorSearch, LookupReadsStoredAndCalculatedResults) {
  Tours t;
  t.DS.Next();
  // Taken after Next, since moving the dataset may calculate fields too; the difference below then
  // belongs to the lookup alone.
  const int calcs = t.Calcs;
  const Variant v = t.DS.Lookup("Country;Name", VarArrayOf({Variant("AT"), Variant("Вена")}), "Id;Twice");
  EXPECT_EQ(v.GetElement(0).AsInteger(), 4);
  EXPECT_EQ(v.GetElement(1).AsInteger(), 180);
  EXPECT_EQ(t.Calcs, calcs + 1);  // computed for the found record alone
  EXPECT_EQ(t.DS.FieldByName("Twice")->AsInteger(), 500);
  EXPECT_TRUE(t.DS.Lookup("Name", Variant("Париж"), "Id").IsNull());
  EXPECT_EQ(t.DS.LookupByKey(Variant(3), "Name").AsString(), "Венеция");
  // A calculated key field: the dataset's own walk.
  EXPECT_EQ(t.DS.Lookup("Twice", Variant(200), "Name").AsString(), "Рим");
  // The search by Twice went through the dataset's own records, so this also checks that it came
  // back to where it started.
  EXPECT_EQ(t.DS.RecNo(), 2);
}

TEST(CursorSearch, LookupsDuringAnInsertLeaveItAlone) {
  Tours t;
  t.DS.SetIndexFieldNames("Id");
  t.DS.Next();
  t.DS.Insert();
  t.DS.FieldByName("Name")->SetAsString("Лион");
  Variant v;
  // The same insert is exposed to both ways of searching: Id is the active order, while Name is
  // not part of it.
  EXPECT_TRUE(t.DS.LookupValues("Id", Variant(4), "Name", 0, v));   // through the order
  EXPECT_TRUE(t.DS.LookupValues("Name", Variant("Рим"), "Id", 0, v));  // a walk
  EXPECT_EQ(v.AsInteger(), 1);
  EXPECT_EQ(t.DS.State(), dsInsert);
  t.DS.Post();
  EXPECT_EQ(t.DS.FieldByName("Name")->AsString(), "Лион");
  // The Id was never set during the insert; posting gave it the number after the existing 5.
  EXPECT_EQ(t.DS.FieldByName("Id")->AsInteger(), 6);
  EXPECT_EQ(t.DS.RecordCount(), 6);
}

TEST(CursorSearch, ConditionsForEveryKindOfKeyField) {
  TpulClientDataSet ds;
  ds.SetName("Guests");
  ds.FieldDefs().Add("Id", ftInteger);
  ds.FieldDefs().Add("Name", ftString, 30);
  ds.FieldDefs().Add("Vip", ftBoolean);
  ds.FieldDefs().Add("Arrival", ftDateTime);
  ds.FieldDefs().Add("Rate", ftFloat);
  ds.FieldDefs().Add("Notes", ftMemo);
  ds.CreateDataSet();
  // The rows below bring their own Ids, so automatic numbering is turned off.
  ds.SetAutoAssignKeyValue(false);
  struct Row {
    int Id;
    const char* Name;
    bool Vip;
    TDateTime Arrival;
    double Rate;
  };
  const TDateTime day = EncodeDate(2026, 5, 2);
  // Arrivals are half a day apart, so a comparison by date alone would confuse records 1 and 2.
  // Rate 1.5 occurs twice, which makes the second key field decide: record 1 is not Vip, so 1.5
  // with true must give 3.
  for (const Row& r : {Row{1, "O'Hara", false, day, 1.5}, Row{2, "Ли", true, day + 0.5, 2.25},
                       Row{3, "Ян", true, day + 1, 1.5}}) {
    ds.Append();
    ds.FieldByName("Id")->SetAsInteger(r.Id);
    ds.FieldByName("Name")->SetAsString(r.Name);
    ds.FieldByName("Vip")->SetAsBoolean(r.Vip);
    ds.FieldByName("Arrival")->SetAsDateTime(r.Arrival);
    ds.FieldByName("Rate")->SetAsFloat(r.Rate);
    ds.Post();
  }
  ds.First();
  struct Case {
    const char* Fields;
    Variant Key;
    int Id;  // 0: not found
  } cases[] = {
      {"Name", Variant("O'Hara"), 1},
      {"Vip", Variant(true), 2},
      {"Vip", Variant(false), 1},
      {"Arrival", Variant(TDateTime(day + 0.5)), 2},
      {"Arrival", Variant(TDateTime(day + 1)), 3},
      {"Rate", Variant(2.25), 2},
      {"Rate;Vip", VarArrayOf({Variant(1.5), Variant(true)}), 3},
      {"Vip", Variant::Null(), 0},
  };
  for (const auto& c : cases) {
    Variant id;
    EXPECT_EQ(ds.LookupValues(c.Fields, c.Key, "Id", 0, id), c.Id != 0) << c.Fields;
    if (c.Id) {
      EXPECT_EQ(id.AsInteger(), c.Id) << c.Fields;
    }
  }
  // A memo cannot serve as a key field and an unknown name cannot be resolved; both are refused
  // with a message that begins with the dataset's name.
  struct Refused {
    const char* Fields;
    const char* Text;
  } refused[] = {
      {"Notes", "Guests: Тип поля 'Notes' не поддерживается"},
      {"Nope", "Guests: Поле 'Nope' не найдено"},
  };
  for (const auto& r : refused) {
    try {
      ds.RecordExists(r.Fields, Variant("x"), 0);
      FAIL() << r.Fields;
    } catch (const EDatabaseError& e) {
      EXPECT_STREQ(e.what(), r.Text);
    }
  }
  // Neither the lookups nor the refused searches moved the dataset off the first record.
  EXPECT_EQ(ds.RecNo(), 1);
}
