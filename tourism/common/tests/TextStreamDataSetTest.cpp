// Display names, text helpers, stream primitives and dataset helpers.
#include <gtest/gtest.h>

#include "tourism/common/tests/TourismTables.h"
#include "clientdata/pulDB.h"
#include "runtime/pulStreams.h"
#include "tourism/common/vkcDataSetUtils.h"
#include "tourism/common/vkcStreamUtils.h"
#include "tourism/common/vkcTextUtils.h"

namespace {

// The explicit size keeps zero bytes in the comparison, and the copy starts at the buffer's
// beginning whatever the stream position is.
std::string Bytes(TpulMemoryStream& S) { return std::string(static_cast<const char*>(S.Memory()), size_t(S.Size())); }

}  // namespace

// The worker gives two results: the text to show and, through its last argument, the name itself.
// They differ for partner 1, where an internally owned record shows "ВИП" while the name is still
// "ВИП Сервис".
TEST(DisplayNames, OfReferenceRecords) {
  TTourismTables T;
  TTestLookup& Partners = T.Make("Partners", {{"Id", ftInteger}, {"ShortName", ftString, 10}, {"Name_MultiLanguage", ftBlob}, {"ExternalOwned", ftBoolean}});
  Partners.Add({Variant(1), Variant("ВИП"), ML({{"RU", "ВИП Сервис"}, {"EN", "VIP Service"}}), Variant(false)});
  Partners.Add({Variant(2), Variant("AC"), ML({{"EN", "Avia Center"}}), Variant(true)});
  // With a Null name on an external record, ShortWhenEmpty decides: true shows "X", false shows
  // nothing. The reported name is empty both ways.
  Partners.Add({Variant(3), Variant("X"), Variant::Null(), Variant(true)});
  struct Case {
    int Id;
    bool ShortWhenEmpty;
    const char *Text, *Name;
  };
  const Case Cases[] = {
      {1, false, "ВИП", "ВИП Сервис"},  // internally owned: the short name
      {2, false, "Avia Center", "Avia Center"},  // external: the name, falling back to English
      {3, true, "X", ""},
      {3, false, "", ""},
      {9, false, "(Удалено)", ""},
  };
  for (const Case& C : Cases) {
    std::string Name;
    EXPECT_EQ(GetReferenceRecordDisplayNameWorker(Partners.Lookup, Variant(C.Id), RU, C.ShortWhenEmpty, "Name_MultiLanguage",
                                                  "ShortName", "ExternalOwned", Name),
              C.Text)
        << C.Id;
    EXPECT_EQ(Name, C.Name) << C.Id;
  }
  // A Null key gives an empty text even with the short-name option on, unlike the unknown key 9,
  // which gives the marker text.
  EXPECT_EQ(GetReferenceRecordDisplayName(Partners.Lookup, Variant::Null(), RU, true, "Name_MultiLanguage"), "");
  // Without the external-owned field every record shows its short name.
  EXPECT_EQ(GetReferenceRecordDisplayName(Partners.Lookup, Variant(2), RU, true, "Name_MultiLanguage", "ShortName", "NoFlag"), "AC");
  // A plain name field is the name in every language.
  TTestLookup& Plain = T.Make("PlainPartners", {{"Id", ftInteger}, {"ShortName", ftString, 10}, {"Name", ftString, 60}, {"ExternalOwned", ftBoolean}});
  Plain.Add({Variant(46), Variant("Глобус"), Variant("ООО «Глобус Трэвел»"), Variant(true)});
  Plain.Add({Variant(47), Variant("Старт"), Variant("ООО «Старт»"), Variant(false)});
  Plain.Add({Variant(48), Variant("Пусто"), Variant::Null(), Variant(true)});
  const Case PlainCases[] = {{46, false, "ООО «Глобус Трэвел»", "ООО «Глобус Трэвел»"}, {47, false, "Старт", "ООО «Старт»"}, {48, true, "Пусто", ""}};
  for (const Case& C : PlainCases) {
    std::string Name;
    EXPECT_EQ(GetReferenceRecordDisplayNameWorker(Plain.Lookup, Variant(C.Id), RU, C.ShortWhenEmpty, "Name", "ShortName", "ExternalOwned", Name),
              C.Text)
        << C.Id;
    EXPECT_EQ(Name, C.Name) << C.Id;
  }
}

TEST(TextHelpers, JoinCollapseContainsSpo) {
  EXPECT_EQ(JoinNonEmpty("", "b", ", "), "b");
  EXPECT_EQ(JoinNonEmpty("a", "", ", "), "a");
  EXPECT_EQ(JoinNonEmpty("a", "b", ", "), "a, b");
  std::string S;
  // The first append finds S empty and adds no separator; the second puts "; " between the parts.
  AppendNonEmpty(S, "x", "; ");
  AppendNonEmpty(S, "y", "; ");
  EXPECT_EQ(S, "x; y");
  EXPECT_EQ(CollapseBlanks(u"  a   b  c "), u"a b c");
  EXPECT_EQ(CollapseBlanks(u"   "), u"");
  // Control characters go at both ends like blanks; inside, only blanks are collapsed.
  struct Case {
    std::u16string In, Out;
  };
  // The character 0x7F is not trimmed, so the blanks beside it are no longer at the ends and stay
  // as well.
  const Case Cases[] = {{u"\t\r\n a  b\n", u"a b"},      {u"\x01x\x1f", u"x"},    {u"a\t\tb", u"a\t\tb"},
                        {u" \t \n ", u""},               {u"", u""},               {u"Звёзды  :  3", u"Звёзды : 3"},
                        {u"\x7f a \x7f", u"\x7f a \x7f"}};
  for (const Case& C : Cases) EXPECT_EQ(CollapseBlanks(C.In), C.Out);

  // The last argument of the search names a language to leave out, and 0 leaves none out. The tab
  // stands only in the Russian text, so without Russian no blank is found.
  const Variant Names = ML({{"RU", "Иван\tИванов"}, {"EN", "Ivan"}});
  EXPECT_TRUE(MultiLanguageTextContains(Names, u" ", 0));    // a tab counts as a blank
  EXPECT_FALSE(MultiLanguageTextContains(Names, u" ", RU));  // Russian left out
  EXPECT_TRUE(MultiLanguageTextContains(Names, u"Iv", RU));
  EXPECT_FALSE(MultiLanguageTextContains(Variant::Null(), u"a", 0));

  // Mode 1 adds the prefix, while 0 and 2 below do not. Each forbidden file name character used
  // here turns into one blank.
  EXPECT_EQ(MakeSpoIdentity("A/B", 1), "SPO_A B");
  EXPECT_EQ(MakeSpoIdentity("a*b?c|d\"e<f>g:h\\i", 0), "a b c d e f g h i");
  EXPECT_EQ(MakeSpoIdentity("Спец", 2), "Спец");
}

TEST(TextHelpers, PersonFullName) {
  TpulClientDataSet P;
  DefineCols(P.FieldDefs(), {{"LastName_multilanguage", ftBlob}, {"FirstName_multilanguage", ftBlob},
                             {"MiddleName_multilanguage", ftBlob}, {"FullName", ftBlob}}, false);
  P.CreateDataSet();
  // There is no English middle name, so the English full name must come out as two words, without
  // a trailing blank or the Russian middle name.
  AppendRow(P, {ML({{"RU", "Иванов"}, {"EN", "Ivanov"}}), ML({{"RU", "Иван"}, {"EN", "Ivan"}}), ML({{"RU", "Петрович"}})});
  P.Edit();
  UpdatePersonFullNameField(P, "FullName");
  P.Post();
  const Variant Full = GetFieldMLValue(P.FieldByName("FullName"));
  EXPECT_EQ(GetMLText(Full, RU, true), u"Иванов Иван Петрович");
  EXPECT_EQ(GetMLText(Full, EN, true), u"Ivanov Ivan");
  // Merging the change log makes the posted full name the base value, so a modified field
  // afterwards could only come from the second update.
  P.MergeChangeLog();
  P.Edit();
  UpdatePersonFullNameField(P, "FullName");  // the same value: the field is not written
  EXPECT_FALSE(IsFieldModified(P.FieldByName("FullName")));
  P.Cancel();
}

TEST(StreamPrimitives, LayoutAndReads) {
  TpulMemoryStream S;
  StreamWriteWideString(S, u"");
  EXPECT_EQ(Bytes(S), std::string(4, '\0'));
  S.Clear();
  // The time is a fraction of a day: the seconds of 10:20:30.25 divided by 86400. It is stored as
  // seven two-byte words, low byte first, from year to millisecond, so the quarter second becomes
  // 250.
  StreamWriteDateTime(S, D(2024, 3, 5) + (10 * 3600 + 20 * 60 + 30 + 0.25) / 86400.0);
  EXPECT_EQ(Bytes(S), std::string("\xE8\x07\x03\x00\x05\x00\x0A\x00\x14\x00\x1E\x00\xFA\x00", 14));
  S.Clear();
  StreamWriteByte(S, 0xAB);
  StreamWriteWord(S, 0x1234);
  StreamWriteInteger(S, -2);
  StreamWriteInt64(S, 0x0102030405060708LL);
  // The length prefix counts bytes, not characters: two UTF-16 units give 4.
  StreamWriteWideString(S, u"Яa");
  EXPECT_EQ(Bytes(S), std::string("\xAB\x34\x12\xFE\xFF\xFF\xFF\x08\x07\x06\x05\x04\x03\x02\x01\x04\0\0\0\x2F\x04\x61\x00", 23));
  // The offsets follow from the sizes written above: 1 + 2 bytes put the integer at 3, and 4 + 8
  // more put the string at 15.
  S.SetPosition(3);
  EXPECT_EQ(StreamReadInteger(S), -2);
  S.SetPosition(15);
  std::u16string Text;
  StreamReadWideString(S, Text);
  EXPECT_EQ(Text, u"Яa");
  EXPECT_THROW(StreamReadInteger(S), EReadError);
  // A length beyond the data is refused without reading.
  TpulMemoryStream Bad;
  StreamWriteInteger(Bad, 0x7FFFFFFF);
  Bad.SetPosition(0);
  EXPECT_THROW(StreamReadWideString(Bad, Text), EReadError);
  char Buffer[2];
  // Only one byte is left after position 3, so a two-byte read must fail rather than return a
  // part.
  Bad.SetPosition(3);
  EXPECT_THROW(StreamReadBuffer(Bad, Buffer, 2), EReadError);
}

TEST(DataSetHelpers, CopiesKeysAndValues) {
  TpulClientDataSet Items;
  DefineCols(Items.FieldDefs(), {{"Id", ftInteger}, {"BaseDocumentItemId", ftInteger}, {"Name_multilanguage", ftBlob},
                                 {"Amount", ftInteger}, {"Lines", ftDataSet, 0, {{"X", ftInteger}}}}, true);
  Items.CreateDataSet();
  AppendRow(Items, {Variant(1), Variant(10), ML({{"EN", "One"}}), Variant(5)});
  // Having no base document item id, this row is left out of the copy below, which holds the rows
  // with Id 1 and 3.
  AppendRow(Items, {Variant(2), Variant::Null(), ML({{"EN", "Two"}}), Variant(7)});
  AppendRow(Items, {Variant(3), Variant(30), ML({{"EN", "Three"}}), Variant(-1)});
  EXPECT_EQ(PlainCopyFieldName("Name_multilanguage"), "Name_language");
  EXPECT_EQ(PlainCopyFieldName("Name_MultiLanguage"), "Name_Language");

  TpulClientDataSet Copy;
  // Copy starts without columns; the call builds them and leaves the dataset open. The
  // multi-language blob becomes a plain string column under the name PlainCopyFieldName gives.
  CopyBaseDocumentItems(Items, Copy, {"Id", "Name_multilanguage", "Amount"}, true);
  ASSERT_EQ(Copy.RecordCount(), 2);
  Copy.First();
  EXPECT_EQ(Copy.FieldByName("Name_language")->AsString(), "One");
  EXPECT_EQ(Copy.FieldByName("Name_language")->DataType(), ftString);
  Copy.Last();
  EXPECT_EQ(Copy.FieldByName("Amount")->AsInteger(), -1);

  TpulClientDataSet All;
  CopyFieldDefs(Items, All);
  EXPECT_EQ(All.Fields().Count(), 4);  // the nested table is left out
  EXPECT_TRUE(All.Active());

  EXPECT_EQ(GetDataSetKeyFieldNames(Items), "Id");
  Items.First();
  EXPECT_EQ(VarToIntOrZero(GetDataSetKeyValue(Items)), 1);
  EXPECT_TRUE(EnsureOnKey(Items, Variant(3)));
  EXPECT_EQ(Items.RecNo(), 3);
  EXPECT_FALSE(EnsureOnKey(Items, Variant(9)));
  // The largest amount, 7, is in the middle row, so neither the first nor the last row would give
  // it.
  EXPECT_EQ(VarToIntOrZero(GetMaxIntegerFieldValue(Items, "Amount")), 7);
  EXPECT_EQ(GetMaxRecordId(Items, false), 3);
  EXPECT_EQ(GetMaxRecordId(Items, true), 3);
  TpulClientDataSet Empty;
  DefineCols(Empty.FieldDefs(), {{"Id", ftInteger}}, true);
  Empty.CreateDataSet();
  // With no rows the field maximum is Null, while the record id maximum is 0.
  EXPECT_TRUE(GetMaxIntegerFieldValue(Empty, "Id").IsNull());
  EXPECT_EQ(GetMaxRecordId(Empty, false), 0);

  // Merging makes 5 the base amount of the first row, so only the later change to 6 counts as a
  // modification.
  Items.MergeChangeLog();
  Items.First();
  Items.Edit();
  EXPECT_FALSE(IsFieldModified(Items.FieldByName("Amount")));
  Items.FieldByName("Amount")->SetAsInteger(6);
  EXPECT_TRUE(IsFieldModified(Items.FieldByName("Amount")));
  EXPECT_FALSE(IsFieldModified(nullptr));
  Items.Cancel();
}

TEST(DataSetHelpers, CombinedBooleans) {
  // Unassigned (U) and Null (N) differ here: unassigned gives way to the other operand, while Null
  // is the result of a disagreement, such as true with false, and stays Null when combined with
  // true.
  const Variant U, N = Variant::Null(), T = Variant(true), F = Variant(false);
  struct Case {
    Variant A, B, R;
  };
  const Case Cases[] = {{U, U, U}, {U, T, T}, {F, U, F}, {T, T, T}, {F, F, F}, {T, F, N}, {T, N, N}, {N, N, N}};
  for (const Case& C : Cases) {
    const Variant R = CombineBooleanVariants(C.A, C.B);
    // The types are compared first, since only a real boolean result has a value to compare.
    EXPECT_EQ(R.VarType(), C.R.VarType());
    if (!C.R.IsEmpty() && !C.R.IsNull()) {
      EXPECT_EQ(R.AsBoolean(), C.R.AsBoolean());
    }
  }
  EXPECT_EQ(IfThenVar(true, Variant(1), Variant(2)).AsInteger(), 1);
  EXPECT_EQ(IfThenVar(false, Variant(1), Variant(2)).AsInteger(), 2);
}
