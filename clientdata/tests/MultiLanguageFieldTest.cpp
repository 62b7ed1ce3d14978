// Multi-language and wide-memo fields: language choice, companion marks, whole values.
#include <gtest/gtest.h>

#include "TestDataSet.h"
#include "pulDB.h"

namespace {

const TpulLanguageId RUS = LanguageCodeToId("RUS");
const TpulLanguageId EN = LanguageCodeToId("EN");

struct Cities : TTestDataSet {
  TpulMultiLanguageField* Name = nullptr;
  TpulWideMemoField* Memo = nullptr;
  Cities() {
    AddColumn("Id", ftInteger);
    AddColumn("Name_multilanguage", ftBlob);
    AddColumn("NameChanged", ftInteger);
    AddColumn("Notes", ftMemo);
    Variant v;
    SetMLText(v, RUS, u"Рим");
    SetMLText(v, EN, u"Rome");
    AddRow({Variant(1), v, Variant(5), Variant::Null()});
    AddRow({Variant(2), Variant::Null(), Variant::Null(), Variant::Null()});
    auto id = std::make_unique<TIntegerField>();
    id->SetFieldName("Id");
    AddField(std::move(id));
    auto name = std::make_unique<TpulMultiLanguageField>();
    name->SetFieldName("Name_multilanguage");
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
  SetUILanguageHook([&](const void* c, const std::string&) { asked = c; return LanguageCodeToId("DEU"); });
  EXPECT_EQ(ds.Name->AsString(), "Rome");  // DEU falls back to EN
  EXPECT_EQ(asked, ds.Name);
  ds.Name->SetLanguage(RUS);
  EXPECT_EQ(ds.Name->AsString(), "Рим");
  ds.Next();
  EXPECT_TRUE(ds.Name->AsVariant().IsNull());
  EXPECT_EQ(ds.Name->AsString(), "");
  EXPECT_EQ(ds.Name->Text(), "");
}

TEST(MultiLanguageField, CompanionMarks) {
  Cities ds;
  ds.Open();
  ds.Name->SetLanguage(RUS);
  ds.Edit();
  ds.Name->SetAsString("Рим");  // same text: nothing written
  EXPECT_EQ(ds.FieldByName("NameChanged")->AsInteger(), 5);
  EXPECT_FALSE(ds.Modified());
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
  EXPECT_EQ(wide.RawWide().size() * 2, ansi.RawAnsi().size());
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
  EXPECT_EQ(GetBlobFieldAsString(ds.Memo).size(), 2 * std::u16string(u"Заметка ✓").size());
  EXPECT_EQ(GetFieldWideText(ds.Memo), u"Заметка ✓");
  EXPECT_EQ(GetFieldWideText(ds.FieldByName("Id")), u"1");
  ds.Memo->SetAsVariant(Variant(u""));
  EXPECT_TRUE(ds.Memo->IsNull());
  ds.Cancel();
}
