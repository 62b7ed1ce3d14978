// Multi-language and wide-memo fields: language choice, companion marks, whole values.
#include <gtest/gtest.h>

#include "clientdata/tests/TestDataSet.h"
#include "clientdata/pulDB.h"
#include "clientdata/pulDBClient.h"
#include "clientdata/pulFieldText.h"
#include "runtime/tests/TestLanguages.h"
#include "runtime/pulCodePage.h"

namespace {


// Row 1 has a name in two languages and the mark 5; row 2 has nothing but its Id. Name and Memo
// point to fields the dataset owns, so they are valid only while it lives.
struct Cities : TTestDataSet {
  TpulMultiLanguageField* Name = nullptr;
  TpulWideMemoField* Memo = nullptr;
  Cities() {
    AddColumn("Id", ftInteger);
    AddColumn("Name_multilanguage", ftBlob);
    AddColumn("NameChanged", ftInteger);
    AddColumn("Notes", ftMemo);
    Variant v;
    // Both calls work on the same variant: the second adds the EN entry beside the RUS one.
    SetMLText(v, RUS, u"Рим");
    SetMLText(v, EN, u"Rome");
    AddRow({Variant(1), v, Variant(5), Variant::Null()});
    AddRow({Variant(2), Variant::Null(), Variant::Null(), Variant::Null()});
    auto id = std::make_unique<TIntegerField>();
    id->SetFieldName("Id");
    AddField(std::move(id));
    auto name = std::make_unique<TpulMultiLanguageField>();
    name->SetFieldName("Name_multilanguage");
    // Ties the name to the integer column that the field updates when its text changes.
    name->SetCompanionFieldName("NameChanged");
    Name = static_cast<TpulMultiLanguageField*>(AddField(std::move(name)));
    auto mark = std::make_unique<TIntegerField>();
    mark->SetFieldName("NameChanged");
    AddField(std::move(mark));
    auto memo = std::make_unique<TpulWideMemoField>();
    memo->SetFieldName("Notes");
    Memo = static_cast<TpulWideMemoField*>(AddField(std::move(memo)));
  }
};

// The hooks are global and outlive a test, so they are cleared on the way out, also when an
// assertion returns early. Declare it before the dataset, so that the dataset is destroyed first.
struct HookGuard {
  ~HookGuard() {
    SetDataLanguageHook(nullptr);
    SetUILanguageHook(nullptr);
  }
};

}  // namespace

TEST(MultiLanguageField, LanguageChoice) {
  HookGuard guard;
  Cities ds;
  ds.Open();
  EXPECT_EQ(ds.Name->AsString(), "Rome");  // no hooks: the default language
  SetDataLanguageHook([] { return LanguageCodeToId("RUS"); });
  EXPECT_EQ(ds.Name->AsString(), "Рим");
  EXPECT_EQ(ds.Name->DisplayText(), "Рим");
  const void* asked = nullptr;
  // The data hook still answers RUS, so the Rome below shows that the UI hook is asked in
  // preference to it. The hook also receives the field being read, which is checked through asked.
  SetUILanguageHook([&](const void* c, const std::string&) { asked = c; return LanguageCodeToId("DEU"); });
  EXPECT_EQ(ds.Name->AsString(), "Rome");  // DEU falls back to EN
  EXPECT_EQ(asked, ds.Name);
  // A language set on the field itself outranks both hooks.
  ds.Name->SetLanguage(RUS);
  EXPECT_EQ(ds.Name->AsString(), "Рим");
  ds.Next();
  // Row 2 has no name: the value is Null, while its text forms are empty strings.
  EXPECT_TRUE(ds.Name->AsVariant().IsNull());
  EXPECT_EQ(ds.Name->AsString(), "");
  EXPECT_EQ(ds.Name->Text(), "");
}

// Follows the mark through its cases: 5 stays when the text is the same, turns to -5 on the first
// real change and then stays, Null becomes 0, and removing the last entry makes it Null again.
TEST(MultiLanguageField, CompanionMarks) {
  Cities ds;
  ds.Open();
  ds.Name->SetLanguage(RUS);
  ds.Edit();
  ds.Name->SetAsString("Рим");  // same text: nothing written
  EXPECT_EQ(ds.FieldByName("NameChanged")->AsInteger(), 5);
  EXPECT_FALSE(ds.Modified());
  // Replaces the RUS entry, the language chosen above, whatever alphabet the text is in.
  ds.Name->SetAsString("Roma");
  EXPECT_EQ(ds.FieldByName("NameChanged")->AsInteger(), -5);
  ds.Name->SetAsString("Рома");
  EXPECT_EQ(ds.FieldByName("NameChanged")->AsInteger(), -5);  // a negative mark stays
  ds.Post();
  ds.Next();
  ds.Edit();
  ds.Name->SetAsString("Осло");
  EXPECT_EQ(ds.FieldByName("NameChanged")->AsInteger(), 0);  // a null mark becomes 0
  EXPECT_FALSE(ds.FieldByName("NameChanged")->IsNull());
  ds.Name->SetAsString("");  // the only entry goes: the field and its mark are cleared
  EXPECT_TRUE(ds.Name->IsNull());
  EXPECT_TRUE(ds.FieldByName("NameChanged")->IsNull());
  // A number is no multi-language value, so it is refused with an exception and not converted to
  // text.
  EXPECT_THROW(ds.Name->SetAsVariant(Variant(5)), EVariantBadVarTypeError);
  ds.Cancel();
}

TEST(MultiLanguageField, WholeValuesAndLists) {
  Cities ds;
  ds.Open();
  const Variant ansi = ds.Name->AsVariant();
  ASSERT_EQ(ansi.VarType(), varString);
  const Variant wide = GetMultiLanguageFieldValue(ds.Name);
  ASSERT_EQ(wide.VarType(), varOleStr);
  // The wide form holds the same bytes packed two to a character, so its length doubled equals the
  // byte length.
  EXPECT_EQ(wide.RawWide().size() * 2, ansi.RawAnsi().size());
  // In a list of several fields the multi-language value comes in its wide form. Asked for alone,
  // as below, it stays a byte string.
  const Variant both = ds.FieldValues("Id;Name_multilanguage");
  EXPECT_EQ(both.GetElement(1).VarType(), varOleStr);
  EXPECT_EQ(ds.FieldValues("Name_multilanguage").VarType(), varString);
  EXPECT_EQ(GetBlobFieldAsString(ds.Name), ansi.RawAnsi());
}

TEST(MultiLanguageField, WideMemo) {
  Cities ds;
  ds.Open();
  ds.Edit();
  ds.Memo->SetAsString("Заметка ✓");
  EXPECT_EQ(ds.Memo->AsString(), "Заметка ✓");
  EXPECT_EQ(ds.Memo->AsVariant().VarType(), varOleStr);
  // The memo is stored as UTF-16: nine characters, 18 bytes.
  EXPECT_EQ(GetBlobFieldAsString(ds.Memo).size(), 2 * std::u16string(u"Заметка ✓").size());
  EXPECT_EQ(GetFieldWideText(ds.Memo), u"Заметка ✓");
  // A field that is not a wide memo gives its ordinary text, widened.
  EXPECT_EQ(GetFieldWideText(ds.FieldByName("Id")), u"1");
  // Empty text is stored as Null, not as an empty value.
  ds.Memo->SetAsVariant(Variant(u""));
  EXPECT_TRUE(ds.Memo->IsNull());
  ds.Cancel();
}

TEST(MultiLanguageField, EmptyTextRemovesOnlyTheCurrentLanguage) {
  HookGuard guard;
  SetDataLanguageHook([] { return LanguageCodeToId("EN"); });
  Cities ds;
  ds.Open();
  ds.Name->SetLanguage(RUS);
  EXPECT_EQ(ds.Name->AsString(), "Рим");  // the field's own language wins over the session's
  ds.Edit();
  ds.Name->SetAsString("");
  // The EN entry remains, so the field keeps a value and its mark goes from 5 to -5. In
  // CompanionMarks the removed entry was the last one, and both became Null.
  EXPECT_FALSE(ds.Name->IsNull());
  EXPECT_EQ(ds.FieldByName("NameChanged")->AsInteger(), -5);
  EXPECT_EQ(ds.Name->AsString(), "Rome");  // no RUS entry left: the EN text is shown
  // With true as the last argument there is no fallback to another language, so the missing RUS
  // entry reads as empty, although AsString above shows Rome.
  EXPECT_EQ(MLGetTextBytes(GetBlobFieldAsString(ds.Name), RUS, true), u"");
  ds.Cancel();
}

namespace {

// Adds one field of each calculated kind, because aggregates treat them differently, and two
// origins: one with a table prefix, one without.
struct CitiesWithCalcs : Cities {
  CitiesWithCalcs() {
    auto twice = std::make_unique<TIntegerField>();
    twice->SetFieldName("Twice");
    twice->SetFieldKind(fkCalculated);
    AddField(std::move(twice));
    auto kept = std::make_unique<TIntegerField>();
    kept->SetFieldName("Kept");
    kept->SetFieldKind(fkInternalCalc);
    AddField(std::move(kept));
    FieldByName("Id")->SetOrigin("CITIES.CITY_ID");
    Name->SetOrigin("NAME");
  }
};

std::string ErrorOf(const std::function<void()>& F) {
  try {
    F();
  } catch (const EDatabaseError& e) {
    return e.what();
  }
  return "<none>";
}

}  // namespace

TEST(ExpressionFields, ReferencesResolveByNameOriginOrGivenField) {
  CitiesWithCalcs ds;
  ds.Open();
  TExprFieldLookup byName;
  // Field names match without regard to case, unlike the origins below.
  EXPECT_EQ(ResolveExpressionField(&ds, "name_multilanguage", byName), ds.Name);
  TExprFieldLookup byOrigin;
  byOrigin.UseOriginNames = true;
  // The stored origin is CITIES.CITY_ID; the part after the dot is enough to find the field.
  EXPECT_EQ(ResolveExpressionField(&ds, "CITY_ID", byOrigin), ds.FieldByName("Id"));
  EXPECT_EQ(ResolveExpressionField(&ds, "NAME", byOrigin), ds.Name);
  // Origins match case-sensitively, and a field's own name is not an origin.
  EXPECT_NE(ErrorOf([&] { ResolveExpressionField(&ds, "city_id", byOrigin); }).find("Поле 'city_id' не найдено"),
            std::string::npos);
  EXPECT_NE(ErrorOf([&] { ResolveExpressionField(&ds, "Id", byOrigin); }).find("Поле 'Id' не найдено"),
            std::string::npos);
  TExprFieldLookup given;
  // A given field name wins over the reference text, which is why "anything" resolves.
  given.FieldName = "NameChanged";
  EXPECT_EQ(ResolveExpressionField(&ds, "anything", given), ds.FieldByName("NameChanged"));
  EXPECT_NE(ErrorOf([&] { ResolveExpressionField(&ds, "Nope", byName); }).find("Поле 'Nope' не найдено"),
            std::string::npos);
}

TEST(ExpressionFields, AggregatesRefuseCalculatedFieldsAndDependenciesAreCollected) {
  CitiesWithCalcs ds;
  ds.Open();
  TExprFieldLookup aggregate;
  aggregate.Aggregate = true;
  EXPECT_NE(ErrorOf([&] { ResolveExpressionField(&ds, "Twice", aggregate); })
                .find("Используется поле 'Twice' неверного типа вычисляемого поля в aggregate, используйте internalcalc"),
            std::string::npos);
  // An internally calculated field is accepted where the calculated one was refused.
  EXPECT_EQ(ResolveExpressionField(&ds, "Kept", aggregate), ds.FieldByName("Kept"));
  EXPECT_EQ(ResolveExpressionField(&ds, "Twice", TExprFieldLookup()), ds.FieldByName("Twice"));  // fine in a filter
  std::vector<bool> deps;
  TExprFieldLookup collect;
  // Each resolved field sets the flag at its FieldNo less one. NameChanged is number 3 and sets
  // index 2, Id is number 1 and sets index 0, and index 1 stays false. The order of the calls does
  // not matter.
  collect.Dependencies = &deps;
  ResolveExpressionField(&ds, "NameChanged", collect);
  ResolveExpressionField(&ds, "Id", collect);
  ASSERT_EQ(ds.FieldByName("NameChanged")->FieldNo(), 3);
  EXPECT_EQ(deps, (std::vector<bool>{true, false, true}));
}

TEST(ExpressionFields, AClientFilterGoesThroughTheSameResolution) {
  TpulClientDataSet ds;
  ds.FieldDefs().Add("Id", ftInteger);
  ds.CreateDataSet();
  for (int id : {1, 2}) {
    ds.Append();
    ds.FieldByName("Id")->SetAsInteger(id);
    ds.Post();
  }
  ds.SetFilter("id = 2");
  ds.SetFiltered(true);
  EXPECT_EQ(ds.RecordCount(), 1);
  ds.SetFiltered(false);
  // Setting the text while filtering is off raises nothing; the unknown field is reported when the
  // filter is turned on.
  ds.SetFilter("Nope = 1");
  EXPECT_NE(ErrorOf([&] { ds.SetFiltered(true); }).find("Поле 'Nope' не найдено"), std::string::npos);
}

namespace {

// A name column as a multi-language field, and the same name kept as plain text.
struct Names : TTestDataSet {
  // Row 1 holds the same city in both forms, row 2 is Null in both, so each reader can be compared
  // across the two field classes.
  Names() {
    AddColumn("Name_multilanguage", ftBlob);
    AddColumn("Plain", ftString, 40);
    Variant v;
    SetMLText(v, RUS, u"Рим");
    SetMLText(v, EN, u"Rome");
    AddRow({v, Variant(std::string("Рим"))});
    AddRow({Variant::Null(), Variant::Null()});
    auto name = std::make_unique<TpulMultiLanguageField>();
    name->SetFieldName("Name_multilanguage");
    AddField(std::move(name));
    auto plain = std::make_unique<TStringField>(40);
    plain->SetFieldName("Plain");
    AddField(std::move(plain));
  }
};

}  // namespace

// The one reader of a field's text in a language, the same for the current row and for a value
// read from another row, and the value carried on as multi-language whichever class the field is.
TEST(FieldTextIn, TakesAMultiLanguageFieldsEntryAndAPlainFieldsText) {
  HookGuard guard;
  SetDataLanguageHook([] { return LanguageCodeToId("EN"); });  // the field's own language must not matter
  Names ds;
  ds.Open();
  TField* ML = ds.FieldByName("Name_multilanguage");
  TField* Plain = ds.FieldByName("Plain");
  struct Case {
    TField* Field;
    TpulLanguageId Lang;
    std::string Text;
  };
  // The multi-language field answers by language, the plain one gives Рим whichever is asked, and
  // no field at all gives empty text.
  const Case Cases[] = {{ML, RUS, "Рим"}, {ML, EN, "Rome"}, {Plain, RUS, "Рим"}, {Plain, EN, "Рим"}, {nullptr, RUS, ""}};
  for (const Case& c : Cases) {
    EXPECT_EQ(GetFieldTextIn(c.Field, c.Lang), c.Text) << (c.Field ? c.Field->FieldName() : "none");
    // The checks below read the field's value and name, which the last case does not have.
    if (!c.Field) continue;
    // Here the text comes from a value passed in, as it would for another row, and must equal the
    // current row's text.
    EXPECT_EQ(GetFieldValueTextIn(c.Field, c.Field->Value(), c.Lang), c.Text) << c.Field->FieldName();
    // Carried on as a multi-language value, the text reads back in the language it was taken in.
    EXPECT_EQ(WideToUtf8(GetMLText(GetFieldMLValue(c.Field, c.Lang), c.Lang)), c.Text) << c.Field->FieldName();
  }
  // The plain text becomes the entry of the language asked, and only that.
  const Variant Carried = GetFieldMLValue(Plain, EN);
  // The strict reading matters here: with fallback allowed, the RUS check below could be answered
  // by the EN entry.
  EXPECT_EQ(WideToUtf8(GetMLText(Carried, EN, true)), "Рим");
  EXPECT_EQ(WideToUtf8(GetMLText(Carried, RUS, true)), "");
  // The multi-language field's value is carried whole.
  EXPECT_TRUE(SameMLText(GetFieldMLValue(ML, RUS), ML->Value()));
  ds.Next();
  for (TField* F : {ML, Plain}) {
    EXPECT_EQ(GetFieldTextIn(F, RUS), "") << F->FieldName();
    EXPECT_EQ(GetFieldValueTextIn(F, F->Value(), RUS), "") << F->FieldName();
    // A Null stays Null when carried on; it does not become a multi-language value with an empty
    // entry.
    EXPECT_TRUE(GetFieldMLValue(F, RUS).IsNull()) << F->FieldName();
  }
}
