// Packed id lists, id lists as text, integer and text arrays, and frames synchronised with a list.
#include <gtest/gtest.h>

#include "tourism/common/tests/TourismTables.h"
#include "clientdata/pulDataFrame.h"
#include "tourism/common/vkcIdLists.h"

namespace {

// Turns a packed list into plain integers, so that a failed comparison prints readable ids.
std::vector<int32_t> Ints(const Variant& Packed) { return UnpackIds(Packed); }

// A data frame over a dataset the test owns.
struct TIdListFrame : TpulCustomDataFrame {
  explicit TIdListFrame(const std::string& Name, TDataSet* DataSet) {
    SetName(Name);
    SetDataSet(DataSet, false);
  }

protected:
  // The dataset is handed over in the constructor, so there is none for the frame to create.
  std::unique_ptr<TDataSet> CreateDataSet() override { return nullptr; }
};

// Orders, each with a nested list of tourist types.
struct TOrders {
  TpulClientDataSet Orders, Types;
  TOrders(const std::vector<std::vector<int>>& PerOrder) {
    // The nested Items field holds the type rows inside each order. Orders has to exist before
    // Types is bound to that field and opened; from then on Types shows the rows of the current
    // order.
    DefineCols(Orders.FieldDefs(), {{"Id", ftInteger}, {"Items", ftDataSet, 0, {{"TouristTypeId", ftInteger}}}}, true);
    Orders.CreateDataSet();
    Types.SetDataSetDataSet(&Orders);
    Types.SetDataSetFieldName("Items");
    Types.Open();
    int Id = 1;
    for (const auto& List : PerOrder) {
      // Appending makes the new order current, so the type rows that follow land in it. For {{3,
      // 4}, {5}} order 1 gets two rows and order 2 gets one.
      AppendRow(Orders, {Variant(Id++)});
      for (int T : List) AppendRow(Types, {Variant(T)});
    }
    // Folds the inserted rows into the base data, so the tests start without pending changes, and
    // goes back to order 1, whose rows Held then reports.
    Orders.MergeChangeLog();
    Orders.First();
  }
  // Reads the rows of the current order in dataset order and leaves the cursor at the end.
  std::vector<int32_t> Held() {
    std::vector<int32_t> Out;
    for (Types.First(); !Types.Eof(); Types.Next()) Out.push_back(Types.FieldByName("TouristTypeId")->AsInteger());
    return Out;
  }
};

}  // namespace

TEST(IdListText, ParseSplitAndForms) {
  // The text has stray spaces, an empty item, a repeated id and leading zeros. Empty items are
  // skipped and "007" is read as 7.
  const std::string Text = " 5, 3,,5 ,007";
  struct Case {
    bool Sort, Unique;
    std::vector<int32_t> Ids;
  };
  // Sorting drops the second 5 even when Unique is false. Without sorting, Unique keeps the first
  // occurrence, which gives 5, 3, 7. The zeros are removed before the sort; compared as "007" the
  // last id would come first.
  const Case Cases[] = {{true, true, {3, 5, 7}}, {false, false, {5, 3, 5, 7}}, {true, false, {3, 5, 7}}, {false, true, {5, 3, 7}}};
  for (const Case& C : Cases) {
    TIntegerArray Ids;
    ParseIdListText(Text, C.Sort, C.Unique, Ids);
    EXPECT_EQ(Ids, C.Ids) << C.Sort << C.Unique;
  }
  TIntegerArray Ids;
  ParseIdListText("10, 9, 100", true, false, Ids);
  EXPECT_EQ(Ids, (TIntegerArray{10, 100, 9}));  // sorted as texts
  EXPECT_THROW(ParseIdListText("1, x", false, false, Ids), EConvertError);

  TStringArray Items;
  // Spaces and commas both separate items, quotes hold "b c" together, and a doubled quote inside
  // quotes stands for one. With both flags on, items are put in upper case and the second "a" is
  // dropped as a repeat.
  SplitListText(R"(a "b c", ,a  D,"e""f")", Items, true, true);
  EXPECT_EQ(Items, (TStringArray{"A", "B C", "D", "E\"F"}));
  SplitListText("x,", Items, false, false);
  EXPECT_EQ(Items, (TStringArray{"x"}));

  // Empty text gives Null, while a lone comma gives an array without elements. The blob form makes
  // no such difference and returns Null for the comma too.
  EXPECT_TRUE(IdListTextToVarArray("", false, false).IsNull());
  const Variant NoIds = IdListTextToVarArray(",", false, false);
  EXPECT_TRUE(VarIsArray(NoIds));
  EXPECT_EQ(VarArrayElementCount(NoIds), 0u);
  EXPECT_EQ(Ints(IdListTextToVarArray("2,1", true, false)), (TIntegerArray{1, 2}));
  EXPECT_TRUE(IdListTextToBlobVariant(",", false, false).IsNull());
  // Each id takes four bytes, lowest byte first: 258 is 1 * 256 + 2, hence 02 01 00 00.
  const Variant Blob = IdListTextToBlobVariant("258", false, false);
  EXPECT_EQ(Blob.VarType(), varString);
  EXPECT_EQ(Blob.RawAnsi(), std::string("\x02\x01\x00\x00", 4));
}

TEST(PackedIdLists, MembershipAndSets) {
  // Lists are compared as sets: {1, 2, 2} equals {2, 1}, because order and repeats don't count.
  // Null acts as the empty list, so it equals itself and is a subset of itself, but holds no id.
  const Variant A = PackedIdsToText({1, 2, 2}), B = PackedIdsToText({2, 1}), One = PackedIdsToText({1});
  EXPECT_TRUE(SameIdLists(A, B));
  EXPECT_FALSE(SameIdLists(One, Variant::Null()));
  EXPECT_TRUE(SameIdLists(Variant::Null(), Variant::Null()));
  EXPECT_TRUE(SameIdLists(IntegerArrayToBlobVariant({1, 2}), B));  // byte array and text alike
  EXPECT_TRUE(IsIdListSubset(One, B));
  EXPECT_TRUE(IsIdListSubset(Variant::Null(), Variant::Null()));
  EXPECT_FALSE(IsIdListSubset(One, Variant::Null()));
  EXPECT_TRUE(IsIdInPackedList(2, A));
  EXPECT_FALSE(IsIdInPackedList(0, Variant::FromAnsi("\x00\x00\x00")));  // shorter than one id
  EXPECT_TRUE(IntegerArrayToBlobVariant({}).IsNull());
  EXPECT_EQ(PackIds({-1}), std::string("\xFF\xFF\xFF\xFF"));
}

TEST(Arrays, IntegersAndTexts) {
  TIntegerArray A{1, 2, 3};
  // The second argument is a change of length, not a new length. 3 - 5 would be negative, so the
  // array ends up empty; adding 2 then gives two zeros.
  ResizeIntegerArray(A, -5);
  EXPECT_TRUE(A.empty());
  ResizeIntegerArray(A, 2);
  EXPECT_EQ(A, (TIntegerArray{0, 0}));
  // The second unique add finds 5 and does nothing, while the plain add appends it again. The
  // search returns the first match, index 2.
  AddIntegerUnique(5, A);
  AddIntegerUnique(5, A);
  AddInteger(5, A);
  EXPECT_EQ(A, (TIntegerArray{0, 0, 5, 5}));
  EXPECT_EQ(IndexOfInteger(5, A), 2);
  EXPECT_FALSE(ContainsInteger(7, A));

  TWideStringArray W{u"Рим", u"Oslo"};
  EXPECT_EQ(IndexOfWideString("Oslo", W), 1);
  EXPECT_EQ(IndexOfWideString("oslo", W), -1);
  // New texts are checked against the array and against those just added, so "Lyon" goes in once.
  AddWideStringsUnique({u"Рим", u"Lyon", u"Lyon"}, W);
  EXPECT_EQ(W, (TWideStringArray{u"Рим", u"Oslo", u"Lyon"}));
  // Again a change of length: three texts minus one leaves two.
  ResizeWideStringArray(W, -1);
  EXPECT_EQ(W.size(), 2u);

  TStringArray C;
  // Texts are matched without regard to case, and the result keeps the spelling and order of the
  // first list. The target is overwritten, so what an earlier call left in it doesn't remain.
  IntersectStringLists({"a", "B", "c"}, {"b", "C"}, C);
  EXPECT_EQ(C, (TStringArray{"B", "c"}));
  IntersectStringLists({"a"}, {}, C);
  EXPECT_TRUE(C.empty());
  SubtractStringLists({"a", "B", "c"}, {"b"}, C);
  EXPECT_EQ(C, (TStringArray{"a", "c"}));

  TStringArray S;
  // Each text is a four-byte length, lowest byte first, followed by that many bytes: 2 with "ab",
  // 0 with nothing, 1 with C0, which is the Cyrillic "А" in Windows-1251. The explicit size of 15
  // is needed because the literal contains zero bytes.
  VarBytesToStringArray(Variant::FromAnsi(std::string("\x02\0\0\0ab\x00\0\0\0\x01\0\0\0\xC0", 15)), S);
  EXPECT_EQ(S, (TStringArray{"ab", "", "А"}));
  VarBytesToStringArray(Variant::FromAnsi(std::string("\x01\0\0\0ax", 6)), S);  // one byte left over: ends
  EXPECT_EQ(S, (TStringArray{"a"}));
  // A length of 9 with two bytes left raises. So does a tail of two bytes, too short to be a
  // length, although a single leftover byte ends the list quietly.
  EXPECT_THROW(VarBytesToStringArray(Variant::FromAnsi(std::string("\x09\0\0\0ab", 6)), S), EReadError);
  EXPECT_THROW(VarBytesToStringArray(Variant::FromAnsi(std::string("\x01\0\0\0a\0\0", 7)), S), EReadError);
}

TEST(PackedIdLists, FieldValuesOfRecords) {
  TOrders Doc({{3, 4}, {5}});
  EXPECT_EQ(PackIntegerFieldValues(Doc.Types, "TouristTypeId"), PackIds({3, 4}));
  Doc.Types.First();
  Variant Value;
  // With true the rows of both orders are collected, past the link to the current one, and the
  // cursor stays on row 1. With false the walk covers order 1 alone and leaves the cursor at the
  // end.
  GetIdListBlobValue(Doc.Types, "TouristTypeId", true, Value);
  EXPECT_EQ(Ints(Value), (TIntegerArray{3, 4, 5}));  // every master's rows
  EXPECT_EQ(Doc.Types.RecNo(), 1);
  GetIdListBlobValue(Doc.Types, "TouristTypeId", false, Value);
  EXPECT_EQ(Ints(Value), (TIntegerArray{3, 4}));
  EXPECT_TRUE(Doc.Types.Eof());
  try {
    GetIdListBlobValue(Doc.Types, "Nope", false, Value);
    FAIL();
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "Ошибка в функции vkcCommonUtils.GetIdListBlobValue: Указанное поле Nope не найдено");
  }
  TpulClientDataSet Texts;
  DefineCols(Texts.FieldDefs(), {{"Code", ftString, 10}}, false);
  Texts.CreateDataSet();
  AppendRow(Texts, {Variant("1")});
  try {
    GetIdListBlobValue(Texts, "Code", false, Value);
    FAIL();
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "Ошибка в функции vkcCommonUtils.GetIdListBlobValue: Значение поля Code должно быть типа Integer");
  }
  Texts.Close();
  Texts.CreateDataSet();  // empty: Null, no error
  // The preset value shows that the result really is overwritten with Null. Without rows the text
  // field is not refused, though one row was enough to raise above.
  Value = Variant(1);
  GetIdListBlobValue(Texts, "Code", false, Value);
  EXPECT_TRUE(Value.IsNull());
}

TEST(PackedIdLists, AFirstRowWithoutAValueCountsAsZero) {
  struct Case {
    std::vector<Variant> Values;
    bool AllRecords;
    TIntegerArray Expected;
  };
  // A missing value becomes 0 and keeps its place in the list; skipping it would turn {Null, 7}
  // into {7}. A single Null gives a list with one zero, not Null.
  const Case Cases[] = {
      {{Variant::Null(), Variant(7)}, false, {0, 7}},
      {{Variant::Null(), Variant(7)}, true, {0, 7}},
      {{Variant(7), Variant::Null()}, false, {7, 0}},
      {{Variant::Null()}, false, {0}},
  };
  for (const Case& C : Cases) {
    TpulClientDataSet Orders;
    DefineCols(Orders.FieldDefs(), {{"HotelSetId", ftInteger, 0}}, false);
    Orders.CreateDataSet();
    for (const Variant& V : C.Values) AppendRow(Orders, {V});
    Orders.First();
    Variant Value;
    GetIdListBlobValue(Orders, "HotelSetId", C.AllRecords, Value);
    EXPECT_EQ(Ints(Value), C.Expected);
  }
  // A text field without a value is still refused by its type.
  TpulClientDataSet Texts;
  DefineCols(Texts.FieldDefs(), {{"Code", ftString, 10}}, false);
  Texts.CreateDataSet();
  AppendRow(Texts, {Variant::Null()});
  Variant Value;
  EXPECT_THROW(GetIdListBlobValue(Texts, "Code", false, Value), Exception);
}

TEST(PackedIdLists, SyncFrameWithTheList) {
  TOrders Doc({{2, 3}});
  // The frames are declared after the datasets they use and so are destroyed first. Root owns the
  // child frame, so Child is a plain pointer that lives as long as Root, and Root is opened before
  // it.
  TIdListFrame Root("Orders", &Doc.Orders);
  auto* Child = static_cast<TIdListFrame*>(Root.AddDetailFrame(std::make_unique<TIdListFrame>("Types", &Doc.Types)));
  ASSERT_TRUE(Root.Open());
  ASSERT_TRUE(Child->Open());
  // The order holds 2 and 3 and the list asks for 1 and 2: row 3 is deleted, 2 is kept and 1 is
  // appended. Kept rows stay where they are, so the result is 2, 1 and not the order of the list.
  SyncChildFrameWithIdList(PackedIdsToText({1, 2}), Child, "TouristTypeId");
  EXPECT_EQ(Doc.Held(), (TIntegerArray{2, 1}));
  EXPECT_FALSE(Root.IsEditing());  // the master was applied
  EXPECT_EQ(PackChildFrameIntegerFieldValues(Child, "TouristTypeId"), PackIds({2, 1}));
  // A Null list is an empty list, so the remaining rows are removed.
  SyncChildFrameWithIdList(Variant::Null(), Child, "TouristTypeId");
  EXPECT_TRUE(Doc.Held().empty());
}

TEST(PackedIdLists, NamesOfTheIds) {
  TTourismTables T;
  TTestLookup& Types = T.Make("Types", {{"Id", ftInteger}, {"shortname", ftString, 10}, {"name_multilanguage", ftBlob}, {"externalowned", ftBoolean}});
  // Type 2 alone has no multi-language name, which makes its fall-back to the short name "t2"
  // visible in the middle of the list.
  for (int I = 1; I <= 12; ++I)
    Types.Add({Variant(I), Variant("t" + std::to_string(I)), I == 2 ? Variant::Null() : ML({{"EN", ("Type " + std::to_string(I)).c_str()}}),
               Variant(false)});
  TpulClientDataSet Row;
  DefineCols(Row.FieldDefs(), {{"Types", ftBlob}}, false);
  Row.CreateDataSet();
  AppendRow(Row, {PackedIdsToText({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})});
  // At most ten names are written. Twelve ids therefore end with an ellipsis in place of types 11
  // and 12.
  const std::string Names = FormatIdListNames(Row, "Types", Types.Lookup, false);
  EXPECT_EQ(Names, "Type 1, t2, Type 3, Type 4, Type 5, Type 6, Type 7, Type 8, Type 9, Type 10, \u2026");
  Row.Edit();
  Row.FieldByName("Types")->SetValue(PackedIdsToText({1, 99}));
  Row.Post();
  // With the flag on, short names are used. Id 99 has no row in the lookup and is shown as
  // deleted, not left out, so the reader still sees that the list had two entries.
  EXPECT_EQ(FormatIdListNames(Row, "Types", Types.Lookup, true), "t1, (Удалено)");
}
