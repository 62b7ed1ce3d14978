// The dataset layer: states, navigation, editing, typed fields, events, links and params.
#include <gtest/gtest.h>

#include "clientdata/tests/TestDataSet.h"
#include "runtime/pulCodePage.h"

namespace {

// The gaps are deliberate: tour 2 has no start date and tour 3 no price, so null values are
// present too. Name is limited to 10 characters and is required, which the tests of bad values and
// failed posts rely on.
struct Tours : TTestDataSet {
  Tours() {
    // The name appears as the prefix of error messages, as in "Tours: Поле 'Nope' не найдено".
    SetName("Tours");
    AddColumn("TourId", ftInteger, 0, false, pfInKey | pfInUpdate | pfInWhere);
    AddColumn("Name", ftString, 10, true);
    AddColumn("Price", ftBCD);
    AddColumn("Start", ftDate);
    AddRow({Variant(1), Variant("Рим"), Variant(Currency::FromInt(100)), Variant(TDateTime(46000))});
    AddRow({Variant(2), Variant("Париж"), Variant(Currency::FromInt(250)), Variant::Null()});
    AddRow({Variant(3), Variant("Осло"), Variant::Null(), Variant(TDateTime(46100))});
  }
};

// Collects the ids the dataset lets through, so an active filter shortens the list. The walk
// starts at First and leaves the dataset on the last record with Eof set; a caller that needs
// another position must move afterwards.
std::vector<int> Ids(TDataSet& ds) {
  std::vector<int> ids;
  for (ds.First(); !ds.Eof(); ds.Next()) ids.push_back(ds.FieldByName("tourid")->AsInteger());
  return ids;
}

}  // namespace

TEST(DataSet, OpenNavigateAndNamesIgnoreCase) {
  Tours ds;
  ds.Open();
  EXPECT_EQ(ds.State(), dsBrowse);
  EXPECT_TRUE(ds.Bof());
  EXPECT_EQ(ds.FieldByName("TOURID"), ds.FieldByName("Tourid"));
  EXPECT_EQ(ds.FieldByName("name")->AsString(), "Рим");
  EXPECT_EQ(Ids(ds), (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(ds.Eof());
  EXPECT_EQ(ds.FieldByName("Name")->AsString(), "Осло");  // Eof stays on the last record
  ds.Last();
  EXPECT_EQ(ds.RecNo(), 3);
  // From record 3 only two steps back are possible, so a request for -5 returns -2, the distance
  // really moved, and sets Bof.
  EXPECT_EQ(ds.MoveBy(-5), -2);
  EXPECT_TRUE(ds.Bof());
  EXPECT_EQ(ds.RecordCount(), 3);
  try {
    ds.FieldByName("Nope");
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Tours: Поле 'Nope' не найдено");
  }
  ds.Close();
  EXPECT_EQ(ds.Fields().Count(), 0);  // default fields go with the close
}

TEST(DataSet, EditPostCancelInsertDelete) {
  Tours ds;
  ds.Open();
  ds.Next();
  ds.Edit();
  ds.FieldByName("Name")->SetAsString("Лион");
  // During an edit OldValue still gives the stored text, which is also what Cancel brings back.
  EXPECT_EQ(ds.FieldByName("Name")->OldValue().AsString(), "Париж");
  ds.Cancel();
  EXPECT_EQ(ds.FieldByName("Name")->AsString(), "Париж");
  ds.Edit();
  ds.FieldByName("Name")->SetAsString("Лион");
  ds.Post();
  // Reads the table's storage directly: the post must have reached it, not just the record buffer.
  EXPECT_EQ(ds.Rows[1].Values[1].AsString(), "Лион");

  ds.Append();
  EXPECT_EQ(ds.State(), dsInsert);
  EXPECT_TRUE(ds.FieldByName("TourId")->IsNull());
  ds.FieldByName("TourId")->SetAsInteger(9);
  ds.FieldByName("Name")->SetAsString("Вена");
  ds.Post();
  EXPECT_EQ(ds.FieldByName("TourId")->AsInteger(), 9);
  EXPECT_EQ(Ids(ds), (std::vector<int>{1, 2, 3, 9}));

  ds.First();
  // Insert starts a blank record before the current one; cancelling returns to the record that was
  // current, Id 1.
  ds.Insert();
  ds.Cancel();  // nothing was added
  EXPECT_EQ(ds.RecordCount(), 4);
  EXPECT_EQ(ds.FieldByName("TourId")->AsInteger(), 1);

  ds.Last();
  ds.Delete();
  EXPECT_EQ(ds.FieldByName("TourId")->AsInteger(), 3);  // the one before the deleted last
  // A deletion in front of other records moves to the next one: 1 goes and 2 becomes current. Two
  // more deletions remove 2 and 3, so the next one finds nothing and throws.
  ds.First();
  ds.Delete();
  EXPECT_EQ(ds.FieldByName("TourId")->AsInteger(), 2);
  ds.Delete();
  ds.Delete();
  EXPECT_TRUE(ds.IsEmpty());
  EXPECT_THROW(ds.Delete(), EDatabaseError);
}

TEST(DataSet, BadValuesRaiseAndLoseNothing) {
  Tours ds;
  ds.Open();
  ds.Edit();
  // A null Message means that only the exception type is checked, not the text.
  struct Case {
    const char* Field;
    Variant Value;
    const char* Message;
  };
  const std::vector<Case> cases = {
      {"TourId", Variant("abc"), "Tours: 'abc' не является допустимым целым значением для поля 'TourId'"},
      {"TourId", Variant(1.5), "Tours: '1,5' не является допустимым целым значением для поля 'TourId'"},
      {"Name", Variant("очень длинное название"), nullptr},
      {"Price", Variant("дорого"), nullptr},
      {"Start", Variant("32.13.2020"), nullptr},
  };
  for (const auto& c : cases) {
    // The value is kept before the attempt, so the comparison after the exception shows that a
    // refused value leaves the field unchanged and the dataset still in edit.
    const Variant before = ds.FieldByName(c.Field)->AsVariant();
    try {
      ds.FieldByName(c.Field)->SetAsVariant(c.Value);
      // ADD_FAILURE records the failure without leaving the loop, so the remaining cases still
      // run; the field name tells them apart.
      ADD_FAILURE() << c.Field;
    } catch (const EDatabaseError& e) {
      if (c.Message) {
        EXPECT_STREQ(e.what(), c.Message);
      }
    }
    EXPECT_EQ(VarCompareValue(ds.FieldByName(c.Field)->AsVariant(), before), 0) << c.Field;
    EXPECT_EQ(ds.State(), dsEdit);
  }
  EXPECT_THROW(ds.FieldByName("TourId")->SetText("x1"), EDatabaseError);
  // Spaces around the number are ignored, so " 42 " is stored as 42.
  ds.FieldByName("TourId")->SetText(" 42 ");
  EXPECT_EQ(ds.FieldByName("TourId")->AsInteger(), 42);

  // A required field left empty: the post fails, the edit stays, the value can be fixed.
  ds.FieldByName("Name")->Clear();
  EXPECT_THROW(ds.Post(), EDatabaseError);
  EXPECT_EQ(ds.State(), dsEdit);
  ds.FieldByName("Name")->SetAsString("Рим-2");
  ds.Post();
  EXPECT_EQ(ds.Rows[0].Values[1].AsString(), "Рим-2");

  // Writing in browse state is refused.
  EXPECT_THROW(ds.FieldByName("Name")->SetAsString("x"), EDatabaseError);
}

TEST(DataSet, PostErrorEventCanRetryOrAbort) {
  Tours ds;
  ds.Open();
  int calls = 0;
  ds.OnPostError = [&](TDataSet*, const EDatabaseError& e, TDataAction& a) {
    ++calls;
    EXPECT_STREQ(e.what(), "Tours: отказ записи");
    a = daRetry;
  };
  ds.Edit();
  ds.FieldByName("Name")->SetAsString("Рига");
  // The flag fails a single post. daRetry repeats the post within the same call, the second
  // attempt succeeds, and the handler has run just once.
  ds.FailNextPost = true;
  ds.Post();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(ds.State(), dsBrowse);
  // daAbort replaces the database error with EAbort and leaves the record in edit. The exception
  // still has to be caught by whoever called Post.
  ds.OnPostError = [](TDataSet*, const EDatabaseError&, TDataAction& a) { a = daAbort; };
  ds.Edit();
  ds.FailNextPost = true;
  EXPECT_THROW(ds.Post(), EAbort);
  EXPECT_EQ(ds.State(), dsEdit);
}

TEST(DataSet, TextsOfTypedFields) {
  Tours ds;
  ds.Open();
  EXPECT_EQ(ds.FieldByName("Price")->DisplayText(), "100");
  ds.FieldByName("Price")->SetDisplayFormat("#,##0.00");
  ds.Edit();
  ds.FieldByName("Price")->SetAsFloat(12345.5);
  EXPECT_EQ(ds.FieldByName("Price")->DisplayText(), "12 345,50");
  ds.FieldByName("Price")->SetText("7,25");
  // The raw value counts ten-thousandths, so 7.25 is 72500.
  EXPECT_EQ(ds.FieldByName("Price")->AsCurrency(), Currency::FromRaw(72500));
  ds.FieldByName("Start")->SetText("01.02.2026");
  EXPECT_EQ(ds.FieldByName("Start")->Text(), "01.02.2026");
  // Empty text stores null and is not treated as a bad date.
  ds.FieldByName("Start")->SetText("");
  EXPECT_TRUE(ds.FieldByName("Start")->IsNull());
  // The display flag separates the text that is shown from the text being edited: the brackets
  // appear in DisplayText, while Text stays as stored, so an editor would not write them back.
  ds.FieldByName("Name")->OnGetText = [](TField*, std::string& t, bool display) { if (display) t = "[" + t + "]"; };
  EXPECT_EQ(ds.FieldByName("Name")->DisplayText(), "[Рим]");
  EXPECT_EQ(ds.FieldByName("Name")->Text(), "Рим");
  ds.Cancel();
}

TEST(DataSet, CalculatedAndLookupFields) {
  Tours tours;
  tours.Open();
  // Order 1 points to tour 2 with a quantity of 3, so its lookup gives "Париж" and its total 3 *
  // 10 = 30.
  struct Orders : TTestDataSet {
    Orders() {
      AddColumn("Id", ftInteger);
      AddColumn("TourId", ftInteger);
      AddColumn("Qty", ftInteger);
      AddRow({Variant(1), Variant(2), Variant(3)});
      AddRow({Variant(2), Variant(3), Variant(1)});
    }
  } orders;
  // The stored columns get explicit fields too, because the lookup reads TourId and the total
  // reads Qty through them. Each field is moved into the dataset, which owns it from then on.
  for (const char* name : {"Id", "TourId", "Qty"}) {
    auto f = std::make_unique<TIntegerField>();
    f->SetFieldName(name);
    orders.AddField(std::move(f));
  }
  auto tourName = std::make_unique<TStringField>(20);
  tourName->SetFieldName("TourName");
  tourName->SetFieldKind(fkLookup);
  tourName->SetLookupDataSet(&tours);
  tourName->SetKeyFields("TourId");
  // Matches TourId of the order with TourId of the tour; the lower case does not matter. The tours
  // dataset is only pointed to and is declared first, so it outlives orders.
  tourName->SetLookupKeyFields("tourid");
  tourName->SetLookupResultField("Name");
  orders.AddField(std::move(tourName));
  auto total = std::make_unique<TFloatField>();
  total->SetFieldName("Total");
  total->SetFieldKind(fkCalculated);
  orders.AddField(std::move(total));
  orders.OnCalcFields = [](TDataSet* ds) {
    ds->FieldByName("Total")->SetAsFloat(ds->FieldByName("Qty")->AsInteger() * 10.0);
  };
  orders.Open();
  // Moving tours to record 3 beforehand makes any movement caused by the lookup visible.
  tours.Last();
  EXPECT_EQ(orders.FieldByName("TourName")->AsString(), "Париж");
  EXPECT_EQ(orders.FieldByName("Total")->AsFloat(), 30.0);
  EXPECT_EQ(tours.FieldByName("TourId")->AsInteger(), 3);  // the lookup did not move it
  orders.Edit();
  orders.FieldByName("Qty")->SetAsInteger(5);
  orders.FieldByName("TourId")->SetAsInteger(1);
  // Calculated and lookup fields follow the unposted values: a quantity of 5 gives 50, and tour 1
  // gives "Рим". Cancel takes both back, so the combined read below finds "Париж" again.
  EXPECT_EQ(orders.FieldByName("Total")->AsFloat(), 50.0);
  EXPECT_EQ(orders.FieldByName("TourName")->AsString(), "Рим");
  orders.Cancel();
  // Several names in one string return an array in the same order; the space after the semicolon
  // is ignored.
  const Variant both = orders.FieldValues("Id; TourName");
  ASSERT_TRUE(both.IsArray());
  EXPECT_EQ(both.GetElement(1).AsString(), "Париж");
}

TEST(DataSet, FilterLocateLookupBookmarks) {
  Tours ds;
  ds.Open();
  ds.OnFilterRecord = [](TDataSet* d, bool& accept) { accept = d->FieldByName("TourId")->AsInteger() != 2; };
  ds.SetFiltered(true);
  EXPECT_EQ(Ids(ds), (std::vector<int>{1, 3}));
  EXPECT_EQ(ds.RecordCount(), 2);
  // The full set is needed again, as the searches below look for record 2, which the filter hides.
  ds.SetFiltered(false);

  ds.First();
  const TBookmark first = ds.GetBookmark();
  int scrolls = 0;
  ds.AfterScroll = [&](TDataSet*) { ++scrolls; };
  // "пар" finds "Париж" only because of both options: one ignores case, the other accepts the
  // beginning of the value. The move fires AfterScroll once.
  EXPECT_TRUE(ds.Locate("name", Variant("пар"), loCaseInsensitive | loPartialKey));
  EXPECT_EQ(ds.FieldByName("TourId")->AsInteger(), 2);
  EXPECT_EQ(scrolls, 1);
  // A search without a match returns false and leaves the current record alone.
  EXPECT_FALSE(ds.Locate("Name", Variant("Лондон"), 0));
  EXPECT_EQ(ds.FieldByName("TourId")->AsInteger(), 2);
  // With several key fields the values come as an array and are matched by position: 3 with
  // TourId, "Осло" with Name.
  EXPECT_TRUE(ds.Locate("TourId;Name", VarArrayOf({Variant(3), Variant("Осло")}), 0));
  EXPECT_EQ(ds.Lookup("TourId", Variant(1), "Name").AsString(), "Рим");
  EXPECT_TRUE(ds.Lookup("TourId", Variant(7), "Name").IsNull());
  EXPECT_EQ(ds.FieldByName("TourId")->AsInteger(), 3);  // Lookup never moves
  ds.GotoBookmark(first);
  EXPECT_EQ(ds.FieldByName("TourId")->AsInteger(), 1);
  EXPECT_TRUE(ds.BookmarkValid(first));
  ds.Delete();
  // A bookmark stands for the record, not for its place: record 2 is now the first one, yet the
  // bookmark of the deleted record is invalid. Going to it throws and leaves the position
  // unchanged.
  EXPECT_FALSE(ds.BookmarkValid(first));
  EXPECT_THROW(ds.GotoBookmark(first), EDatabaseError);
  EXPECT_EQ(ds.FieldByName("TourId")->AsInteger(), 2);
}

namespace {
// Logs each notification as text, so the tests can check both which ones arrive and in what order.
// Bound and Pending play the part of an edit control: the field it shows and the text typed but
// not yet stored.
struct RecordingLink : TDataLink {
  std::vector<std::string> Log;
  std::string Pending;
  TField* Bound = nullptr;
  void ActiveChanged() override { Log.push_back(Active() ? "active" : "inactive"); }
  void DataSetChanged() override { Log.push_back("changed"); }
  void DataSetScrolled(int d) override { Log.push_back("scrolled " + std::to_string(d)); }
  void EditingChanged() override { Log.push_back(Editing() ? "editing" : "browsing"); }
  void RecordChanged(TField* f) override { Log.push_back(f ? "field " + f->FieldName() : "record"); }
  void UpdateData() override {
    // The comma keeps both actions under the one condition: the text is cleared once it is handed
    // over, so another request writes nothing. An empty Pending means that nothing was typed.
    if (Bound && !Pending.empty()) Bound->SetAsString(Pending), Pending.clear();
  }
};
}  // namespace

TEST(DataSet, DataSourceAndLinksFollowTheDataSet) {
  Tours ds;
  TDataSource src;
  RecordingLink link;
  link.SetDataSource(&src);
  src.SetDataSet(&ds);
  ds.Open();
  EXPECT_EQ(link.Log.front(), "active");
  link.Log.clear();
  ds.Next();
  EXPECT_EQ(link.Log, (std::vector<std::string>{"scrolled 1"}));
  link.Log.clear();
  // A control edits: the source starts the edit; its pending text goes in at the post.
  link.Bound = ds.FieldByName("Name");
  EXPECT_TRUE(link.Edit());
  link.Pending = "Лион";
  // Post asks the links for pending data before it writes the record, which is how "Лион" gets
  // there without a direct assignment to the field.
  ds.Post();
  EXPECT_EQ(ds.FieldByName("Name")->AsString(), "Лион");
  EXPECT_EQ(link.Log.front(), "editing");
  EXPECT_NE(std::find(link.Log.begin(), link.Log.end(), "browsing"), link.Log.end());

  link.Log.clear();
  // Two moves happen while notifications are held back; enabling them again sends a single
  // "changed" in place of one message per move.
  ds.DisableControls();
  ds.First();
  ds.Next();
  EXPECT_TRUE(link.Log.empty());
  ds.EnableControls();
  EXPECT_EQ(link.Log, (std::vector<std::string>{"changed"}));

  link.Log.clear();
  // Disabling the source makes the link inactive although the dataset itself stays open.
  src.SetEnabled(false);
  EXPECT_EQ(link.Log, (std::vector<std::string>{"inactive"}));
  src.SetEnabled(true);
  ds.Close();
  EXPECT_EQ(link.Log.back(), "inactive");
}

TEST(Params, ByNameTypedValuesAndFieldAssignment) {
  TParams params;
  params.CreateParam(ftInteger, "TourId", ptInput);
  params.AddParam("Name");
  params.ParamByName("tourid").SetAsInteger(5);
  // AddParam gave no type, so the parameter takes ftString from the value assigned here.
  params.SetParamValues("Name", Variant("Рим"));
  EXPECT_EQ(params.ParamByName("NAME").DataType(), ftString);
  const Variant both = params.ParamValues("TourId;Name");
  EXPECT_EQ(both.GetElement(0).AsInteger(), 5);
  try {
    params.ParamByName("Nope");
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Параметр 'Nope' не найден");
  }
  // The copy has its own parameters: a new value in it makes the two unequal and does not reach
  // the original.
  TParams copy(params);
  EXPECT_TRUE(copy.IsEqual(params));
  copy.ParamByName("TourId").SetAsInteger(6);
  EXPECT_FALSE(copy.IsEqual(params));

  // A memo stays a memo whatever its size; Null clears; the size comes along.
  TMemoField memo;
  memo.SetFieldName("Notes");
  TParam p(nullptr, "P");
  // The type comes from the field and not from the value: 300 characters of plain text still give
  // ftMemo.
  p.AssignFieldValue(&memo, Variant(std::string(300, 'x')));
  EXPECT_EQ(p.DataType(), ftMemo);
  EXPECT_TRUE(p.Bound());
  TStringField fixed(5);
  fixed.SetFixedChar(true);
  // Null clears the value but still takes the type and the size, 5, from the field.
  p.AssignFieldValue(&fixed, Variant::Null());
  EXPECT_EQ(p.DataType(), ftFixedChar);
  EXPECT_TRUE(p.IsNull());
  EXPECT_EQ(p.Size(), 5);
  // Without a field there is no type to take, so the parameter keeps ftFixedChar even though the
  // value is an integer.
  p.AssignFieldValue(nullptr, Variant(1));
  EXPECT_EQ(p.DataType(), ftFixedChar);
}

TEST(DataSet, FieldTypeOfVariantKinds) {
  struct Case {
    Variant V;
    TFieldType T;
  };
  // The last cases mark the limits: a byte array with one dimension is ftVarBytes, while the same
  // element type in two dimensions has no matching field type, and neither has Null.
  const std::vector<Case> cases = {
      {Variant(short(1)), ftSmallint}, {Variant(1), ftInteger},       {Variant(1.0), ftFloat},
      {Variant(Currency()), ftBCD},    {Variant(TDateTime(1)), ftDateTime},
      {Variant(u"w"), ftWideString},   {Variant(true), ftBoolean},    {Variant(int64_t(1)), ftLargeint},
      {Variant("s"), ftString},        {VarArrayCreate({0, 3}, varByte), ftVarBytes},
      {VarArrayCreate({0, 1, 0, 1}, varByte), ftUnknown},             {Variant::Null(), ftUnknown},
  };
  for (const auto& c : cases) EXPECT_EQ(VarTypeToDataType(c.V), c.T) << VarTypeAsText(c.V.VarType());
  // Spaces and tabs around a name are cut off, and the empty piece after the last semicolon is
  // dropped.
  EXPECT_EQ(SplitFieldNames(" A ;\tB;"), (std::vector<std::string>{"A", "B"}));
}

TEST(DataSet, FieldDataLinkOfAnEditor) {
  Tours ds;
  TDataSource src;
  TFieldDataLink link;
  std::string shown;
  std::string typed;
  // The handler can also be called when there is no field, such as after a close, so it has to
  // check before reading the text.
  link.OnDataChange = [&](TFieldDataLink* l) { shown = l->Field() ? l->Field()->DisplayText() : "<none>"; };
  link.OnUpdateData = [&](TFieldDataLink* l) { l->Field()->SetText(typed); };
  int focused = 0;
  link.OnFocusControl = [&](TFieldDataLink*) { ++focused; };
  link.SetDataSource(&src);
  // The name is set before there is a dataset; the link finds the field once the dataset is
  // attached and opened.
  link.SetFieldName("name");
  src.SetDataSet(&ds);
  ds.Open();
  EXPECT_EQ(shown, "Рим");
  ds.Next();
  EXPECT_EQ(shown, "Париж");
  // The user types: the editor starts the edit, marks its value and the post takes it.
  EXPECT_TRUE(link.Edit());
  typed = "Лион";
  // Marks the editor's value as changed. The post then calls OnUpdateData, which stores the typed
  // text, and the mark is cleared afterwards.
  link.Modified();
  ds.Post();
  EXPECT_EQ(ds.FieldByName("Name")->AsString(), "Лион");
  EXPECT_FALSE(link.IsModified());
  // A required-field error moves the focus to the field's editor.
  ds.Edit();
  ds.FieldByName("Name")->Clear();
  // Name is required, so the post fails and the link bound to that field is asked once to take the
  // focus.
  EXPECT_THROW(ds.Post(), EDatabaseError);
  EXPECT_EQ(focused, 1);
  ds.Cancel();
  ds.Close();
  // The field is destroyed with the close, so the link must let go of its pointer.
  EXPECT_EQ(link.Field(), nullptr);
}

TEST(FieldNames, AreComparedWithoutRegardToCaseInLatinAndRussian) {
  struct Case {
    const char *A, *B;
    bool Same;
  };
  // Ё lies outside the continuous А to Я range, so case conversion by a fixed offset alone would
  // miss it. The pairs expected to differ check the last letter, a longer name, and a digit
  // against a letter.
  const Case Cases[] = {{"OrderNumber", "ORDERNUMBER", true}, {"Id", "id", true},         {"Id", "Ib", false},
                        {"Имя", "ИМЯ", true},                 {"Ёлка_1", "ёлка_1", true}, {"ЁлкаA", "ёлкаb", false},
                        {"NameЯ", "nameя", true},             {"Name", "Names", false},   {"Поле", "Пол1", false}};
  for (const Case& C : Cases) EXPECT_EQ(SameName(C.A, C.B), C.Same) << C.A << " " << C.B;
}

TEST(CodePage, TheFirstCharacterOutsideTheCodePage) {
  EXPECT_EQ(FirstNonAnsiChar("Москва № 1 «Центр»"), "");
  // The result is the whole character in UTF-8, not its first byte, and only the first of the two.
  // An empty result means that every character fits, which also holds for empty input.
  EXPECT_EQ(FirstNonAnsiChar("Пляж ☀ и 😀"), "☀");
  EXPECT_EQ(FirstNonAnsiChar(""), "");
}
