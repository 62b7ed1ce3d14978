// Dataset helpers: key texts, changed keys, parameter packing, key parameters, checks,
// snapshots, saved bookmarks and the controls switched through nested datasets.
#include <gtest/gtest.h>

#include <functional>

#include "clientdata/tests/TestDataSet.h"
#include "clientdata/pulDBUtils.h"
#include "clientdata/pulDB.h"
#include "runtime/pulFormat.h"
#include "runtime/pulRestore.h"
#include "runtime/pulXmlUtils.h"

namespace {
// Checks the dataset helpers against a small table of hotels kept in memory, whose Rows a test can
// inspect directly to see what was really stored. Some helpers only convert values, such as keys
// to text or parameters to an array and back. Others change a dataset for a while, its position,
// its controls or a read-only flag, and the tests confirm that this is undone, also after an
// exception. For nested datasets a test binds one table to a dataset field added to another, and
// the helpers reach the detail through its master.
struct TUtilsHotels : TTestDataSet {
  TUtilsHotels() {
    SetName("Hotels");
    AddColumn("Id", ftInteger, 0, false, pfInKey);
    AddColumn("Name", ftString, 20);
    AddColumn("Notes", ftMemo);
    AddRow({Variant(1), Variant("Альфа"), Variant::FromAnsi("x")});
    AddRow({Variant(2), Variant("Бета"), Variant::Null()});
  }
};
}  // namespace

TEST(DBUtils, KeyTexts) {
  struct Case {
    Variant V;
    const char* Text;
  };
  // Parts are joined by semicolons, and an empty string or NoDate reads the same as null, whereas
  // an empty array gives no text at all. Strings are quoted with inner quotes doubled. A date
  // becomes year to milliseconds without separators, so 3 February 2026 at 04:05:06.007 is
  // 20260203040506007. The raw currency value 12345 has four implied decimals and reads 1.2345.
  const std::vector<Case> cases = {
      {VarArrayOf({Variant(5), Variant::Null(), Variant(true)}), "5;null;1"},
      {Variant(""), "null"},
      {Variant(TDateTime(NoDate)), "null"},
      {Variant(1.5), "1.5"},
      {Variant(Currency::FromRaw(12345)), "1.2345"},
      {Variant(false), "0"},
      {Variant("O'Hara"), "'O''Hara'"},
      {Variant(TDateTime(EncodeDate(2026, 2, 3) + EncodeTime(4, 5, 6, 7))), "20260203040506007"},
      {VarArrayCreate({0, -1}, varVariant), ""},
      {VarArrayOf({Variant(12), Variant("O'Hara"), Variant(TDateTime(EncodeDate(2001, 1, 1)))}), "12;'O''Hara';20010101000000000"},
  };
  for (const auto& c : cases) EXPECT_EQ(KeyToText(c.V), c.Text);
  // An array of bytes is one binary value and not a list of key parts, so it turns into
  // hexadecimal digits without semicolons.
  Variant bytes = VarArrayCreate({0, 1}, varByte);
  bytes.PutElement(0, Variant((unsigned char)0xAB));
  bytes.PutElement(1, Variant((unsigned char)0x01));
  EXPECT_EQ(KeyToText(bytes), "AB01");
}

TEST(DBUtils, UpdateStatusKeys) {
  TpulUpdateStatusKeyList list(3);
  list.Add(Variant(5), 1);
  list.Add(Variant(2), 2);
  list.Add(VarArrayOf({Variant(1), Variant("a")}), 4);
  // A key may occur once, whatever status comes with it.
  EXPECT_THROW(list.Add(Variant(5), 0), EListError);
  EXPECT_TRUE(list.Contains(Variant(2)));
  EXPECT_FALSE(list.Contains(Variant(3)));
  std::vector<int> seen;
  // The mask has one bit per status, counted from bit 0: 0x06 sets bits 1 and 2 and so selects
  // statuses 1 and 2, leaving out the composite key with status 4. Key 2 is visited before 5
  // although it was added later. The callback returns false throughout, so the walk runs to its
  // end and returns false.
  EXPECT_FALSE(list.ForEachWithStatus([&](const Variant& k, uint8_t) { seen.push_back(k.IsArray() ? -1 : k.AsInteger()); return false; }, 0x06));
  EXPECT_EQ(seen, (std::vector<int>{2, 5}));
  // 0xFF includes bit 4, so the composite key is reached, and the callback's true becomes the
  // result.
  EXPECT_TRUE(list.ForEachWithStatus([](const Variant&, uint8_t s) { return s == 4; }, 0xFF));
}

TEST(DBUtils, PackAndUnpackParams) {
  TParams params;
  EXPECT_TRUE(PackParams(params).IsNull());
  params.CreateParam(ftInteger, "Id", ptInput).SetAsInteger(7);
  // The length is given explicitly because the data starts with a zero byte, which would otherwise
  // end the string at once.
  params.CreateParam(ftBlob, "Data", ptInput).SetValue(Variant::FromAnsi(std::string("\0\1\2", 3)));
  params.CreateParam(ftString, "Out", ptOutput);
  params.ParamByName("Data").SetDataType(ftBlob);
  // The mask has a bit for each parameter type; with only ptInput set, "Out" is left out and two
  // entries remain.
  const Variant packed = PackParams(params, 1 << ptInput, true, true);
  ASSERT_EQ(VarArrayHighBound(packed, 1), 1);
  const Variant first = packed.GetElement(0);
  EXPECT_EQ(first.GetElement(0).AsString(), "Id");
  EXPECT_EQ(first.GetElement(1).AsInteger(), 7);
  EXPECT_EQ(first.GetElement(2).VarType(), varShortInt);
  EXPECT_EQ(first.GetElement(2).AsInteger(), int(ftInteger));
  EXPECT_EQ(first.GetElement(3).AsInteger(), int(ptInput));
  EXPECT_EQ(VarArrayHighBound(first, 1), 4);  // size, no precision for an integer
  EXPECT_TRUE(packed.GetElement(1).GetElement(1).IsArray());  // blob as bytes

  TParams back;
  // An empty list receives both parameters with their types, and the blob returns from its byte
  // array unchanged.
  UnpackParams(packed, back, false);
  ASSERT_EQ(back.Count(), 2);
  EXPECT_EQ(back.ParamByName("data").Value().RawAnsi(), std::string("\0\1\2", 3));
  EXPECT_EQ(back.ParamByName("Id").DataType(), ftInteger);
  back.ParamByName("Id").SetAsInteger(9);
  // Unpacking into a filled list updates parameters by name: Id changes from 7 to 9, and "Out",
  // absent from the packed data, stays.
  UnpackParams(PackParams(back), params, true);
  EXPECT_EQ(params.ParamByName("Id").AsInteger(), 9);
  EXPECT_EQ(params.Count(), 3);
  // Null means nothing to unpack, so the list is left as it is and not emptied.
  UnpackParams(Variant::Null(), params, false);
  EXPECT_EQ(params.Count(), 3);

  Variant desc;
  PackParamDescriptors(back, desc);
  // Four elements once, then six for each parameter plus one for each character of its name: "Id"
  // takes 8 and "Data" 10, which makes 22.
  EXPECT_EQ(VarArrayElementCount(desc), size_t(4 + (6 + 2) + (6 + 4)));
}

TEST(DBUtils, KeyParamsAndApplyDataSetParams) {
  TUtilsHotels ds;
  ds.Open();
  TParams params;
  // A key field without a parameter of its name is an error that names the field, since the key
  // would otherwise be lost without notice.
  try {
    SetKeyParams(params, &ds, Variant(1));
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Hotels: Не найден параметр соответствующий ключевому полю 'Id'");
  }
  // The name differs from the field's in case only, and is still matched.
  params.CreateParam(ftInteger, "ID", ptInput);
  SetKeyParams(params, &ds, Variant(4));
  EXPECT_EQ(params[0].AsInteger(), 4);
  ClearKeyParams(params, &ds);
  EXPECT_TRUE(params[0].IsNull());
  // Takes the key from the current record, the first one, where SetKeyParams took it from its
  // argument.
  AssignKeyParams(params, &ds);
  EXPECT_EQ(params[0].AsInteger(), 1);
  EXPECT_EQ(GetKeyFieldNames(&ds), "Id");

  ds.Params.CreateParam(ftInteger, "City", ptInput).SetAsInteger(3);
  // An unchanged value returns false and leaves the dataset open. A changed one, as below, is
  // stored, closes the dataset and returns true; opening it again is left to the caller.
  EXPECT_FALSE(ApplyDataSetParams(&ds, "City", Variant(3)));
  EXPECT_TRUE(ds.Active());
  EXPECT_TRUE(ApplyDataSetParams(&ds, "city", Variant(4)));
  EXPECT_FALSE(ds.Active());
  EXPECT_EQ(ds.Params.ParamByName("City").AsInteger(), 4);
  EXPECT_FALSE(ds.ControlsDisabled());
}

TEST(DBUtils, FieldChecks) {
  TUtilsHotels ds;
  ds.AddColumn("From", ftDateTime);
  ds.AddColumn("To", ftDateTime);
  // The two columns were added after the rows, so each row is widened from three values to five
  // before opening.
  for (auto& r : ds.Rows) r.Values.resize(5, Variant::Null());
  ds.Open();
  ds.Edit();
  // The check looks at the value in the edit buffer, so the field is cleared without posting.
  ds.FieldByName("Name")->Clear();
  try {
    CheckFieldByNameNotEmpty(&ds, "Name");
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Поле не может быть пустым");
  }
  ds.FieldByName("From")->SetAsDateTime(EncodeDate(2026, 5, 2));
  CheckFieldInterval(ds.FieldByName("From"), ds.FieldByName("To"));  // a null end accepts any start
  // The end now lies a day before the start, which is refused.
  ds.FieldByName("To")->SetAsDateTime(EncodeDate(2026, 5, 1));
  EXPECT_THROW(CheckFieldInterval(ds.FieldByName("From"), ds.FieldByName("To")), EDatabaseError);
  CheckFieldDate(ds.FieldByName("From"));
  // CheckFieldDate has a lower limit: the last day of 1899 falls below it, while 2026 passed.
  ds.FieldByName("From")->SetAsDateTime(EncodeDate(1899, 12, 31));
  EXPECT_THROW(CheckFieldDate(ds.FieldByName("From")), EDatabaseError);
  ds.Cancel();
}

TEST(DBUtils, IntegerArraysAndNameLists) {
  EXPECT_TRUE(IntegerArrayToVarString({}).IsNull());
  const Variant s = IntegerArrayToVarString({1, -2});
  // Each integer takes four bytes. Reading back uses whole groups of four only, so the six bytes
  // of "abcdef" below give one integer and the last two are dropped.
  EXPECT_EQ(s.RawAnsi().size(), 8u);
  EXPECT_EQ(VarStringToIntegerArray(s), (std::vector<int32_t>{1, -2}));
  EXPECT_EQ(VarStringToIntegerArray(Variant::FromAnsi("abcdef")).size(), 1u);
  EXPECT_EQ(VarIntegerArrayToText(IntegerArrayToVarBytes({3, 4, 5}), ", "), "3, 4, 5");
  EXPECT_TRUE(VarBytesToIntegerArray(Variant::Null()).empty());

  int index, start, stop;
  // Case and the spaces around a name are ignored. The index counts from 0, but start and stop
  // count characters from 1, both inclusive: in "Id; Name ;Notes" the name covers 5 to 8.
  EXPECT_TRUE(FindNameInList("name", "Id; Name ;Notes", index, start, stop));
  EXPECT_EQ(index, 1);
  EXPECT_EQ(start, 5);
  EXPECT_EQ(stop, 8);
  // A name must match in full, so neither a shorter nor a longer one is taken for "Name".
  EXPECT_EQ(IndexOfNameInList("Nam", "Id;Name"), -1);
  EXPECT_EQ(IndexOfNameInList("Names", "Id;Name"), -1);
}

TEST(DBUtils, SnapshotLeavesReadOnlyFieldsOut) {
  TUtilsHotels ds;
  ds.Open();
  // Set before the snapshot is taken, so that Id is not copied.
  ds.FieldByName("Id")->SetReadOnly(true);
  ds.First();
  {
    // One of the two records is taken, and reading it does not move the dataset.
    TpulStoredDataSet snap(&ds, 1);
    EXPECT_EQ(snap.RecordCount(), 1);
    EXPECT_EQ(ds.FieldByName("Id")->AsInteger(), 1);  // position unchanged
    // The copy goes back into the same dataset as a third row, with Name and Notes filled and the
    // read-only Id left null.
    snap.AppendStoredRecords(&ds);
  }
  ASSERT_EQ(ds.Rows.size(), 3u);
  EXPECT_TRUE(ds.Rows[2].Values[0].IsNull());
  EXPECT_EQ(ds.Rows[2].Values[1].AsString(), "Альфа");
  EXPECT_EQ(ds.Rows[2].Values[2].RawAnsi(), "x");

  TUtilsHotels empty;
  empty.Rows.clear();
  empty.Open();
  TpulStoredDataSet none(&empty, 0);
  EXPECT_EQ(none.RecordCount(), 0);
}

TEST(DBUtils, BookmarksAndControlsThroughNestedDataSets) {
  TUtilsHotels master, detail;
  master.Open();
  detail.Open();
  // Bind the detail as nested under a dataset field of the master.
  auto field = std::make_unique<TDataSetField>();
  field->SetFieldName("Rooms");
  // AddField takes over the field and returns a plain pointer to it, which stays usable while the
  // master owns the field.
  TDataSetField* rooms = static_cast<TDataSetField*>(master.AddField(std::move(field)));
  detail.SetDataSetField(rooms);
  ASSERT_EQ(master.NestedDataSets().size(), 1u);
  EXPECT_EQ(detail.ParentDataSet(), &master);

  master.Last();
  detail.Last();
  {
    // Both datasets stand on record 2 here, and both are moved away before Restore, so a position
    // kept for the master alone would fail below.
    TpulSaveBookmarksObject saved(&master, false, true);
    master.First();
    detail.First();
    saved.Restore();
  }
  EXPECT_EQ(master.FieldByName("Id")->AsInteger(), 2);
  EXPECT_EQ(detail.FieldByName("Id")->AsInteger(), 2);

  // Disabling and enabling are paired calls, made with the same nested flag so that the detail is
  // released together with its master.
  DisableNestedDataSetControls(&master, true);
  EXPECT_TRUE(master.ControlsDisabled());
  EXPECT_TRUE(detail.ControlsDisabled());
  EnableNestedDataSetControls(&master, true);
  EXPECT_FALSE(master.ControlsDisabled());
  EXPECT_FALSE(detail.ControlsDisabled());

  // A nested dataset destroyed in between: the others are still re-enabled.
  auto gone = std::make_unique<TUtilsHotels>();
  gone->Open();
  auto field2 = std::make_unique<TDataSetField>();
  field2->SetFieldName("Gone");
  gone->SetDataSetField(static_cast<TDataSetField*>(master.AddField(std::move(field2))));
  DisableDataSetControls(&master, true);
  EXPECT_TRUE(gone->ControlsDisabled());
  // Destroyed while its controls are off: the enabling call must no longer reach this dataset, yet
  // still release the remaining ones.
  gone.reset();
  EnableDataSetControls(&master, true);
  EXPECT_FALSE(detail.ControlsDisabled());
  EXPECT_FALSE(master.ControlsDisabled());

  EXPECT_FALSE(IsDataSetOrParentEditing(&detail));
  master.Edit();
  EXPECT_TRUE(IsDataSetOrParentEditing(&detail));
  // Only the master is being edited; the check without parents looks at the detail alone.
  EXPECT_FALSE(IsDataSetEditing(&detail));
  master.Cancel();
  detail.SetDataSetField(nullptr);
}

TEST(DBUtils, AKeptPositionComesBackAfterAWalkThatFailsOrEndsWithTheControlsOn) {
  TUtilsHotels hotels;
  hotels.Open();
  hotels.Last();
  for (const TpulKeepControls mode : {TpulKeepControls::Leave, TpulKeepControls::Disable, TpulKeepControls::DisableNested}) {
    try {
      // The destructor puts the position back while the exception unwinds, before the handler
      // runs. Every pass thus starts again from record 2, and controls that were switched off are
      // on again.
      TpulKeepPosition keep(hotels, mode);
      EXPECT_EQ(hotels.ControlsDisabled(), mode != TpulKeepControls::Leave);
      hotels.First();
      throw Exception("сбой посреди обхода");
    } catch (const Exception&) {
    }
    EXPECT_EQ(hotels.FieldByName("Id")->AsInteger(), 2);
    EXPECT_FALSE(hotels.ControlsDisabled());
  }
  // The kept record deleted meanwhile: no error, the dataset stays where the walk left it.
  {
    TpulKeepPosition keep(hotels);
    // The last record goes, and with it the place to return to.
    hotels.Delete();
    hotels.First();
  }
  EXPECT_EQ(hotels.FieldByName("Id")->AsInteger(), 1);
  std::string text;
  // A single row is left, so the text holds no separator.
  ConcatFieldTexts(&hotels, "Name", ", ", text, true);
  EXPECT_EQ(text, "Альфа");
}

TEST(DBUtils, ARestoredValueComesBackOnReturnAndOnException) {
  bool busy = false;
  int32_t count = 3;
  {
    TpulRestoreValue flag(busy, true);
    // Without a second argument the present value is only remembered: count stays 3 until it is
    // set to 7, and is 3 again after the block. With one, as for flag, the new value is assigned
    // at once.
    TpulRestoreValue kept(count);
    EXPECT_TRUE(busy);
    count = 7;
  }
  EXPECT_FALSE(busy);
  EXPECT_EQ(count, 3);
  try {
    TpulRestoreValue flag(busy, true);
    throw Exception("сбой");
  } catch (const Exception&) {
  }
  EXPECT_FALSE(busy);
}

TEST(DBUtils, SetFieldValueAndPostCancelsOnError) {
  TUtilsHotels ds;
  ds.Open();
  // "x" does not convert to an integer. The edit already begun must be cancelled before the error
  // leaves the helper, or the dataset would remain in edit state.
  EXPECT_THROW(SetFieldValueAndPost(&ds, "Id", Variant("x")), EDatabaseError);
  EXPECT_EQ(ds.State(), dsBrowse);
  SetFieldValueAndPost(&ds, "Name", Variant("Гамма"));
  EXPECT_EQ(ds.Rows[0].Values[1].AsString(), "Гамма");
  // AppendKeyRecord has to write a key field that refuses writing, so the flag is lifted for the
  // append and must be set again afterwards.
  ds.FieldByName("Id")->SetReadOnly(true);
  AppendKeyRecord(&ds, Variant(10));
  EXPECT_EQ(ds.Rows.back().Values[0].AsInteger(), 10);
  EXPECT_TRUE(ds.FieldByName("Id")->ReadOnly());
}

TEST(DBUtils, FormattedErrorsNameTheDataSet) {
  TUtilsHotels ds;
  ds.Open();
  struct Case {
    // Each call is wrapped in a function so that it raises inside the loop, where its text can be
    // compared.
    std::function<void()> Raise;
    const char* Text;
  } Cases[] = {
      {[&] { DatabaseErrorFmt("Поле '%s' не найдено", {Variant("Город")}, &ds); }, "Hotels: Поле 'Город' не найдено"},
      {[&] { DatabaseErrorFmt("Записей: %d", {Variant(3)}, ds.FieldByName("Id")); }, "Hotels: Записей: 3"},
      {[&] { DatabaseErrorFmt("%s и %s", {Variant("a"), Variant("b")}); }, "a и b"},
      {[&] { FieldErrorFmt(ds.FieldByName("Name"), "Поле %s: %d", {Variant("Name"), Variant(7)}); }, "Поле Name: 7"},
  };
  for (const auto& c : Cases) {
    try {
      c.Raise();
      FAIL() << c.Text;
    } catch (const EDatabaseError& e) {
      EXPECT_STREQ(e.what(), c.Text);
    }
  }
}

TEST(DBUtils, CloneFieldCopiesTheShapeOntoAnotherDataSet) {
  TUtilsHotels source;
  auto name = std::make_unique<TStringField>(35);
  name->SetFieldName("Title");
  name->SetFixedChar(true);
  name->SetRequired(true);
  name->SetReadOnly(true);
  TField* title = source.AddField(std::move(name));
  auto price = std::make_unique<TBCDField>();
  price->SetFieldName("Price");
  price->SetPrecision(12);
  price->SetFieldKind(fkCalculated);
  TField* sum = source.AddField(std::move(price));
  auto memo = std::make_unique<TpulWideMemoField>();
  memo->SetFieldName("Memo");
  TField* wide = source.AddField(std::move(memo));

  TTestDataSet target;
  // The clone has to be of the source's own class, since Size, FixedChar and Precision exist only
  // there; the cast gives null if a more general field was created.
  auto* t = dynamic_cast<TStringField*>(CloneField(&target, title));
  ASSERT_TRUE(t);
  EXPECT_EQ(t->DataSet(), &target);
  EXPECT_EQ(t->FieldName(), "Title");
  EXPECT_EQ(t->Size(), 35);
  EXPECT_TRUE(t->FixedChar());
  EXPECT_TRUE(t->Required());
  EXPECT_TRUE(t->ReadOnly());
  auto* p = dynamic_cast<TBCDField*>(CloneField(&target, sum));
  ASSERT_TRUE(p);
  EXPECT_EQ(p->Precision(), 12);
  EXPECT_EQ(p->FieldKind(), fkCalculated);
  // The memo is of a class of the program's own, and must not come back as a standard memo field.
  EXPECT_TRUE(dynamic_cast<TpulWideMemoField*>(CloneField(&target, wide)));
  EXPECT_EQ(target.Fields().Count(), 3);
  EXPECT_THROW(CloneField(&target, title), EDatabaseError);  // the name is taken there now
}

TEST(DBUtils, AHolderKeepsTheDataSetsOfItsDataSetUntilOneGoes) {
  TUtilsHotels master;
  auto detail = std::make_unique<TUtilsHotels>();
  master.Open();
  detail->Open();
  auto field = std::make_unique<TDataSetField>();
  field->SetFieldName("Rooms");
  detail->SetDataSetField(static_cast<TDataSetField*>(master.AddField(std::move(field))));
  TpulNestedDataSetsHolder& holder = CreateNestedDataSetsHolder(&master);
  // The holder is registered with its dataset, so a later search returns the same object and not a
  // new one.
  EXPECT_EQ(FindNestedDataSetsHolder(&master), &holder);
  EXPECT_EQ(holder.DataSet(), &master);
  ASSERT_EQ(holder.DataSets().size(), 1u);
  EXPECT_EQ(holder.DataSets()[0], detail.get());
  // A destroyed detail must leave the holder's list, or the list would keep a dangling pointer.
  detail.reset();
  EXPECT_TRUE(holder.DataSets().empty());
  FreeNestedDataSetsHolder(&master);
  EXPECT_EQ(FindNestedDataSetsHolder(&master), nullptr);
  {
    // The holder goes with its dataset.
    TUtilsHotels gone;
    CreateNestedDataSetsHolder(&gone);
  }
}

TEST(DBUtils, AnsiBytesTravelInXMLAsBase64) {
  TpulXMLDocument doc = CreateXMLDocument("Root", "UTF-8");
  TpulXMLNode node;
  // "Рим" is D0 E8 EC in Windows-1251.
  WriteXMLAnsiBytes(doc.DocumentElement(), "Name", "", node, false, "Рим");
  // Base64 splits the three bytes into the six-bit values 52, 14, 35 and 44, which are "0", "O",
  // "j" and "s". Encoding the UTF-8 bytes would give a longer text.
  EXPECT_EQ(node.Text(), "0Ojs");
  WriteXMLAnsiBytes(doc.DocumentElement(), "Code", "", node, true, "AB");
  EXPECT_TRUE(node.IsAttribute());
  // Two bytes fill only three characters, so one "=" completes the group of four.
  EXPECT_EQ(doc.DocumentElement().GetAttribute("Code"), "QUI=");
  WriteXMLAnsiBytes(doc.DocumentElement(), "Name", "", node, false, "");
  // Writing an empty value empties the element written before instead of leaving the old text in
  // it.
  EXPECT_EQ(node.Text(), "");
  EXPECT_EQ(doc.DocumentElement().ChildElements().size(), 1u);  // found again, not added
}
