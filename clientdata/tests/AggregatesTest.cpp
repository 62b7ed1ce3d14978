// Aggregates of the client dataset: values over the records in view, following edits, posts
// and filters; texts that do not compile; inactive aggregates.
#include <gtest/gtest.h>

#include "clientdata/pulDB.h"
#include "clientdata/pulDBClient.h"

namespace {

// Builds and opens a dataset of Id, Name and Price with one posted record for each price, so {10,
// 30} gives (1, N1, 10) and (2, N2, 30). The cursor is left on the last record appended. The
// dataset name matters: the error texts checked below start with "Prices: ".
void MakePrices(TpulClientDataSet& ds, std::initializer_list<int> Prices) {
  ds.SetName("Prices");
  ds.FieldDefs().Add("Id", ftInteger);
  ds.FieldDefs().Add("Name", ftString, 20);
  ds.FieldDefs().Add("Price", ftInteger);
  ds.CreateDataSet();
  int id = 0;
  for (int p : Prices) {
    ds.Append();
    ds.FieldByName("Id")->SetAsInteger(++id);
    ds.FieldByName("Name")->SetAsString("N" + std::to_string(id));
    ds.FieldByName("Price")->SetAsInteger(p);
    ds.Post();
  }
}

// Adds an aggregate and switches it on as the last step, once its text is in place. On an open
// dataset with aggregates active, a bad text raises from SetActive; on a closed one the call
// succeeds and the error waits for the open. The reference points at the collection's own item, so
// it must not be used after Delete or Clear removes that item.
TAggregate& AddAgg(TpulClientDataSet& ds, const char* Name, const char* Text) {
  TAggregate& a = ds.Aggregates().Add();
  a.SetAggregateName(Name);
  a.SetExpression(Text);
  a.SetActive(true);
  return a;
}

// Lets integer and fractional results be compared the same way. Null results are checked with
// IsNull instead.
double Num(const Variant& V) { return V.AsDouble(); }

}  // namespace

// Here the aggregates are added before the dataset's switch goes on, so one SetAggregatesActive
// call has to bring all seven to life. Prices 10, 30, 20, 40 give a sum of 100 over 4 records and
// an average of 25.
TEST(Aggregates, FunctionsOverTheRecordsInView) {
  TpulClientDataSet ds;
  MakePrices(ds, {10, 30, 20, 40});
  AddAgg(ds, "Total", "SUM(Price)");
  AddAgg(ds, "Cnt", "COUNT(*)");
  AddAgg(ds, "Lo", "MIN(Price)");
  AddAgg(ds, "Hi", "MAX(Price)");
  AddAgg(ds, "Avg", "AVG(Price)");
  // An expression may combine several functions: 40 - 10 = 30.
  AddAgg(ds, "Spread", "MAX(Price) - MIN(Price)");
  // MAX also works on strings: the greatest of N1 to N4 is N4.
  AddAgg(ds, "LastName", "MAX(Name)");
  // Off until the dataset's switch is on.
  EXPECT_TRUE(ds.Aggregates().Find("total")->Value().IsNull());
  ds.SetAggregatesActive(true);
  // Names are found without regard to case: "total", "TOTAL" and "Total" all reach the same
  // aggregate.
  EXPECT_EQ(Num(ds.Aggregates().Find("TOTAL")->Value()), 100);
  EXPECT_EQ(Num(ds.Aggregates().Find("Cnt")->Value()), 4);
  EXPECT_EQ(Num(ds.Aggregates().Find("Lo")->Value()), 10);
  EXPECT_EQ(Num(ds.Aggregates().Find("Hi")->Value()), 40);
  EXPECT_EQ(Num(ds.Aggregates().Find("Avg")->Value()), 25);
  EXPECT_EQ(Num(ds.Aggregates().Find("Spread")->Value()), 30);
  EXPECT_EQ(ds.Aggregates().Find("LastName")->Value().AsString(), "N4");
  // An unknown name gives nullptr rather than an exception, so a caller has to check before
  // reading Value.
  EXPECT_EQ(ds.Aggregates().Find("missing"), nullptr);
  // The same wherever the dataset stands.
  ds.Last();
  EXPECT_EQ(Num(ds.Aggregates().Find("Total")->Value()), 100);
}

// Keeps the same two aggregates through the whole test, so each value must come from following the
// change and not from a new activation. The sum runs 60, 65, 70, 65, then 50 under the filter and
// 65 again without it.
TEST(Aggregates, FollowEditsPostsDeletesAndFilters) {
  TpulClientDataSet ds;
  MakePrices(ds, {10, 30, 20});
  ds.SetAggregatesActive(true);
  // The opposite order to the previous test: the dataset's switch is already on, so each aggregate
  // goes live inside SetActive.
  TAggregate& total = AddAgg(ds, "Total", "SUM(Price)");
  TAggregate& count = AddAgg(ds, "Cnt", "COUNT(Price)");
  EXPECT_EQ(Num(total.Value()), 60);
  ds.First();
  ds.Edit();
  // 10 becomes 15, so the sum grows by 5 to 65.
  ds.FieldByName("Price")->SetAsInteger(15);
  ds.Post();
  EXPECT_EQ(Num(total.Value()), 65);
  // Only Price is filled in; Id and Name stay blank, which does not matter to SUM(Price) or
  // COUNT(Price).
  ds.Append();
  ds.FieldByName("Price")->SetAsInteger(5);
  ds.Post();
  EXPECT_EQ(Num(total.Value()), 70);
  EXPECT_EQ(Num(count.Value()), 4);
  // Last lands on the record just appended, so the delete takes 5 off again: 70 - 5 = 65.
  ds.Last();
  ds.Delete();
  EXPECT_EQ(Num(total.Value()), 65);
  // Of the remaining 15, 30 and 20 the filter passes two, so the sum is 50 and the count 2.
  ds.SetFilter("Price >= 20");
  ds.SetFiltered(true);
  EXPECT_EQ(Num(total.Value()), 50);
  EXPECT_EQ(Num(count.Value()), 2);
  ds.SetFiltered(false);
  EXPECT_EQ(Num(total.Value()), 65);
  // An empty view has no sum.
  ds.SetFilter("Price > 1000");
  ds.SetFiltered(true);
  // The sum over no records is Null, not 0, so callers must test for it before converting.
  EXPECT_TRUE(total.Value().IsNull());
}

// Tells two states apart: Active is what was asked of the aggregate, InUse whether it is working
// in an open dataset. A value needs the aggregate's own switch, the dataset's switch and an open
// cursor; without one of them it reads Null.
TEST(Aggregates, InactiveAndClosedGiveNull) {
  TpulClientDataSet ds;
  MakePrices(ds, {1, 2});
  ds.SetAggregatesActive(true);
  TAggregate& a = AddAgg(ds, "Total", "SUM(Price)");
  EXPECT_TRUE(a.InUse());
  a.SetActive(false);
  EXPECT_FALSE(a.InUse());
  EXPECT_TRUE(a.Value().IsNull());
  a.SetActive(true);
  EXPECT_EQ(Num(a.Value()), 3);
  ds.SetAggregatesActive(false);
  EXPECT_TRUE(a.Value().IsNull());
  ds.SetAggregatesActive(true);
  EXPECT_EQ(Num(a.Value()), 3);
  // The packet has to be taken before Close, as it is what the dataset is filled from again below.
  const Variant data = ds.Data();
  ds.Close();
  EXPECT_FALSE(a.InUse());
  EXPECT_TRUE(a.Value().IsNull());
  // Opened again, the aggregate goes back into the new cursor.
  ds.SetData(data);
  // Opens the dataset only if SetData has not done so already. The aggregate gets no new SetActive
  // call: its setting outlived the close.
  if (!ds.Active()) ds.Open();
  EXPECT_EQ(Num(a.Value()), 3);
  // A new text on an active aggregate takes effect at once: (1 + 2) * 10 = 30.
  a.SetExpression("SUM(Price) * 10");
  EXPECT_EQ(Num(a.Value()), 30);
  ds.Aggregates().Clear();
  EXPECT_EQ(ds.Aggregates().Count(), 0);
  ds.Close();
}

// Covers both moments at which a bad text is noticed: on activation in an open dataset, and on
// opening a dataset whose aggregate was activated while closed. In both cases the good aggregate
// must go on working.
TEST(Aggregates, TextThatDoesNotCompileRaisesAndLeavesTheDataSetUsable) {
  TpulClientDataSet ds;
  MakePrices(ds, {10, 20});
  ds.SetAggregatesActive(true);
  TAggregate& good = AddAgg(ds, "Total", "SUM(Price)");
  // An unknown field, a missing parenthesis and an unknown function: three different failures that
  // must all arrive as EDatabaseError with the same prefix.
  for (const char* text : {"SUM(Nope)", "SUM(Price", "FOO(Price)"}) {
    TAggregate& bad = ds.Aggregates().Add();
    bad.SetAggregateName("Bad");
    bad.SetExpression(text);
    try {
      bad.SetActive(true);
      ADD_FAILURE() << text;
    } catch (const EDatabaseError& e) {
      // Searching backwards from position 0 makes this a prefix check; the rest of the message
      // differs from text to text.
      EXPECT_EQ(std::string(e.what()).rfind("Prices: Ошибка в выражении агрегата 'Bad': ", 0), 0u) << e.what();
    }
    // The failed activation is taken back, so the aggregate is not left marked active with a text
    // that cannot work.
    EXPECT_FALSE(bad.Active());
    EXPECT_TRUE(bad.Value().IsNull());
    // Add puts the new item at the end, so the last index is the bad one and the good aggregate
    // stays for the next round.
    ds.Aggregates().Delete(ds.Aggregates().Count() - 1);
  }
  EXPECT_EQ(Num(good.Value()), 30);
  // At open: the dataset opens, the good aggregates work, the bad one is reported.
  const Variant data = ds.Data();
  ds.Close();
  TAggregate& bad = AddAgg(ds, "Bad", "SUM(Price");
  // Nothing is compiled while the dataset is closed, so the aggregate stays active here, unlike in
  // the loop above.
  EXPECT_TRUE(bad.Active());
  try {
    ds.SetData(data);
    if (!ds.Active()) ds.Open();
    ADD_FAILURE() << "no error";
  } catch (const EDatabaseError& e) {
    // "SUM(Price" has 9 characters, so position 10 is just past its end, where the parenthesis was
    // expected.
    EXPECT_EQ(std::string(e.what()),
              "Prices: Ошибка в выражении агрегата 'Bad': Filter expression error at position 10: ')' expected");
  }
  EXPECT_FALSE(bad.InUse());
  // The error is raised although the dataset has opened, so a caller that catches it holds a
  // usable dataset and need not open it again.
  EXPECT_TRUE(ds.Active());
  EXPECT_EQ(Num(good.Value()), 30);
  ds.Last();
  ds.Edit();
  ds.FieldByName("Price")->SetAsInteger(25);
  ds.Post();
  EXPECT_EQ(Num(good.Value()), 35);
}

// Raw currency values are ten-thousandths, so the rows are 10.25, 5.5, 1.25 and 7, together 24.
TEST(Aggregates, MoneySumsAndGroupsOfTheOrder) {
  TpulClientDataSet ds;
  ds.SetName("Orders");
  ds.FieldDefs().Add("Country", ftString, 10);
  ds.FieldDefs().Add("Amount", ftBCD).SetPrecision(18);
  ds.CreateDataSet();
  const std::pair<const char*, int64_t> rows[] = {{"RU", 102500}, {"TR", 55000}, {"RU", 12500}, {"EG", 70000}};
  for (const auto& [country, amount] : rows) {
    ds.Append();
    ds.FieldByName("Country")->SetAsString(country);
    ds.FieldByName("Amount")->SetAsCurrency(Currency::FromRaw(amount));
    ds.Post();
  }
  // Grouping follows the index: level 1 groups by its first field, which brings the two separated
  // RU rows into one group.
  ds.SetIndexFieldNames("Country");
  ds.SetAggregatesActive(true);
  TAggregate& total = AddAgg(ds, "Total", "SUM(Amount)");
  TAggregate& byCountry = ds.Aggregates().Add();
  byCountry.SetExpression("SUM(Amount)");
  byCountry.SetGroupingLevel(1);
  byCountry.SetActive(true);
  const Variant sum = total.Value();
  // The sum of a money field stays currency instead of turning into a floating-point value.
  EXPECT_EQ(sum.VarType(), varCurrency);
  EXPECT_EQ(sum.AsDouble(), 24);
  // A grouped aggregate answers for the group of the current record, so the test moves first: RU
  // gives 10.25 + 1.25 = 11.5, TR gives 5.5. The ungrouped total does not depend on the position.
  ASSERT_TRUE(ds.Locate("Country", Variant("RU"), 0));
  EXPECT_EQ(byCountry.Value().AsDouble(), 11.5);
  ASSERT_TRUE(ds.Locate("Country", Variant("TR"), 0));
  EXPECT_EQ(byCountry.Value().AsDouble(), 5.5);
  EXPECT_EQ(total.Value().AsDouble(), 24);
}

// Two datasets over the same records each keep their own filter and aggregates: the clone sums 20
// + 30 = 50 while the source sums 60.
TEST(Aggregates, ClonesAndExchangedCursorsKeepTheirOwn) {
  TpulClientDataSet src;
  MakePrices(src, {10, 20, 30});
  src.SetAggregatesActive(true);
  TAggregate& total = AddAgg(src, "Total", "SUM(Price)");
  TpulClientDataSet clone;
  clone.SetAggregatesActive(true);
  TAggregate& cloneTotal = AddAgg(clone, "Total", "SUM(Price)");
  clone.SetFilter("Price > 10");
  clone.SetFiltered(true);
  // The filter and the aggregate were set on the clone before it had any data, and both must
  // survive the cloning.
  clone.CloneCursor(&src, false, true);
  // The first record in the clone's view is the one priced 20, as its filter hides 10. Changing it
  // to 25 makes the source's sum 65.
  clone.First();
  EXPECT_EQ(Num(cloneTotal.Value()), 50);
  EXPECT_EQ(Num(total.Value()), 60);
  // A change through the clone reaches the source's value.
  clone.Edit();
  clone.FieldByName("Price")->SetAsInteger(25);
  clone.Post();
  EXPECT_EQ(Num(total.Value()), 65);
  src.Close();
  // Closing the source closes its clone too, so the clone's aggregate loses its value.
  EXPECT_FALSE(clone.Active());
  EXPECT_TRUE(cloneTotal.Value().IsNull());

  // The aggregates move to the cursor the dataset works on, and back.
  TpulClientDataSet ds;
  MakePrices(ds, {1, 2, 3});
  ds.SetAggregatesActive(true);
  TAggregate& sum = AddAgg(ds, "Total", "SUM(Price)");
  ds.SetFilter("Price > 1");
  ds.SetFiltered(true);
  ds.First();
  EXPECT_EQ(Num(sum.Value()), 5);
  std::shared_ptr<IDSCursor> cursor, previous, back;
  ds.CreateCursor(false, cursor);
  // The old, filtered cursor is handed out in previous and must be kept to be put back. The sum
  // goes from 2 + 3 = 5 to 1 + 2 + 3 = 6, then to 5 again after the second exchange.
  ds.ExchangeCursor(cursor, previous);
  EXPECT_EQ(Num(sum.Value()), 6);  // the new cursor has no filter
  ds.ExchangeCursor(previous, back);
  EXPECT_EQ(Num(sum.Value()), 5);
}

// The text is well formed and the field exists; it is refused for the field's kind, because a
// calculated value comes from OnCalcFields.
TEST(Aggregates, ACalculatedFieldCannotBeSummedOver) {
  TpulClientDataSet ds;
  MakePrices(ds, {10, 20});
  auto twice = std::make_unique<TIntegerField>();
  twice->SetFieldName("Twice");
  twice->SetFieldKind(fkCalculated);
  ds.AddField(std::move(twice));
  ds.OnCalcFields = [](TDataSet* D) { D->FieldByName("Twice")->SetAsInteger(2 * D->FieldByName("Price")->AsInteger()); };
  ds.SetAggregatesActive(true);
  TAggregate& a = ds.Aggregates().Add();
  a.SetAggregateName("Total");
  a.SetExpression("SUM(Twice)");
  try {
    a.SetActive(true);
    ADD_FAILURE() << "no error";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(std::string(e.what()).find("Используется поле 'Twice' неверного типа вычисляемого поля в aggregate, "
                                         "используйте internalcalc"),
              std::string::npos)
        << e.what();
  }
  EXPECT_FALSE(a.Active());
  // The same aggregate can be reused after the failure: it is inactive, so the new text is set
  // first and compiled by the SetActive that follows.
  a.SetExpression("SUM(Price)");
  a.SetActive(true);
  EXPECT_EQ(Num(a.Value()), 30);
}

TEST(Aggregates, AggregateFieldsStandApartFromTheRecordFieldsAndFollowTheData) {
  TpulClientDataSet ds;
  auto total = std::make_unique<TAggregateField>();
  total->SetFieldName("Total");
  total->SetExpression("SUM(Price)");
  total->SetActive(true);
  // The dataset takes ownership, so only the plain pointer is kept for the checks below. The field
  // is added before MakePrices creates the dataset, and the three record fields must still appear
  // beside it.
  TField* field = ds.AddField(std::move(total));
  EXPECT_EQ(field->FieldKind(), fkAggregate);
  MakePrices(ds, {10, 30});
  // Not a record field, but found by name; Null until the aggregates are switched on.
  EXPECT_EQ(ds.Fields().FindField("Total"), nullptr);
  EXPECT_EQ(ds.AggFields().Count(), 1);
  EXPECT_EQ(ds.FieldByName("total"), field);
  EXPECT_EQ(ds.Fields().Count(), 3);
  EXPECT_TRUE(field->IsNull());
  ds.SetAggregatesActive(true);
  EXPECT_EQ(field->AsInteger(), 40);
  EXPECT_EQ(field->DisplayText(), "40");
  EXPECT_FALSE(field->CanModify());
  // Every post and delete tells the aggregates in use.
  std::vector<double> told;
  TAggregate& cnt = AddAgg(ds, "Cnt", "COUNT(*)");
  // The handler reads the value while being told, so this also checks that the count is already
  // updated by then: 3 after the append, 2 after the delete.
  cnt.OnUpdate = [&](TAggregate* A) { told.push_back(Num(A->Value())); };
  ds.Append();
  ds.FieldByName("Id")->SetAsInteger(3);
  ds.FieldByName("Price")->SetAsInteger(5);
  ds.Post();
  EXPECT_EQ(field->AsInteger(), 45);
  // The first record holds 10, so deleting it turns 45 into 35.
  ds.First();
  ds.Delete();
  EXPECT_EQ(field->AsInteger(), 35);
  EXPECT_EQ(told, (std::vector<double>{3, 2}));
  // A new text is taken at once; switched off, the field reads Null.
  static_cast<TAggregateField*>(field)->SetExpression("MAX(Price)");
  EXPECT_EQ(field->AsInteger(), 30);
  static_cast<TAggregateField*>(field)->SetActive(false);
  EXPECT_TRUE(field->IsNull());
  cnt.SetActive(false);
  // The records change once more, yet told keeps its two entries.
  ds.Delete();
  EXPECT_EQ(told.size(), 2u);  // an aggregate not in use is not told
}
