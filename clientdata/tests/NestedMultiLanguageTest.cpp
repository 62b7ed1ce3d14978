// Multi-language and wide-text columns named by a packet's mappings become their field classes at
// every level and whichever way the dataset makes its data fields: by default, or beside the
// calculated fields a dataset declares (as the datasets of data frames do).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "clientdata/pulDB.h"
#include "clientdata/pulDBClient.h"
#include "clientdata/pulDBClientImpl.h"
#include "engine/oxVariantConv.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/tests/TestLanguages.h"

namespace {


void AddMapping(TpulCustomClientDataSet& DataSet, const char* Name, const std::string& Text) {
  uint32_t TypeWord = 0;
  std::vector<uint8_t> Bytes;
  VariantToParamValue(Variant(Text), false, TypeWord, Bytes);
  DataSet.CheckEngineResult(
      DataSet.DSBase()->AddOptParameter(0, Name, TypeWord, static_cast<uint32_t>(Bytes.size() - 2), Bytes.data() + 2));
}

Variant ML(const std::u16string& Text) {
  Variant V;
  SetMLText(V, RUS, Text);
  return V;
}

// A book with a multi-language name, and its tourists with a multi-language full name and a
// wide-text remark, written as the server writes them: each level names its own columns.
Variant BookPacket() {
  TpulClientDataSet Books, Tourists;
  Books.FieldDefs().Add("Id", ftInteger);
  Books.FieldDefs().Add("Name_multilanguage", ftBlob);
  TFieldDef& Nested = Books.FieldDefs().Add("vko_Tourist", ftDataSet);
  Nested.ChildDefs().Add("Id", ftInteger);
  Nested.ChildDefs().Add("FullName_multilanguage", ftBlob);
  Nested.ChildDefs().Add("Remark", ftBlob);
  Books.CreateDataSet();
  AddMapping(Books, pul_dbclient::kMLFieldsParam, "Name_multilanguage=,100");
  Tourists.SetDataSetDataSet(&Books);
  Tourists.SetDataSetFieldName("vko_Tourist");
  Tourists.Open();
  AddMapping(Tourists, pul_dbclient::kMLFieldsParam, "FullName_multilanguage=,100");
  AddMapping(Tourists, pul_dbclient::kWideFieldsParam, "Remark");
  Books.Append();
  Books.FieldByName("Id")->SetAsInteger(1);
  Books.FieldByName("Name_multilanguage")->SetValue(ML(u"Сочи, лето"));
  Books.Post();
  Tourists.Append();
  Tourists.FieldByName("Id")->SetAsInteger(7);
  Tourists.FieldByName("FullName_multilanguage")->SetValue(ML(u"Петров Олег Игоревич"));
  Tourists.Post();
  return Books.Data();
}

void AddCalculated(TDataSet& DataSet, const char* Name) {
  auto F = std::make_unique<TIntegerField>();
  F->SetFieldName(Name);
  F->SetFieldKind(fkCalculated);
  DataSet.AddField(std::move(F));
}

}  // namespace

TEST(NestedMultiLanguage, MappedColumnsGetTheirClassesAtEveryLevelAndEveryWayFieldsAreMade) {
  SetDataLanguageHook([] { return RUS; });
  struct TReset {
    ~TReset() { SetDataLanguageHook(nullptr); }
  } Reset;
  const Variant Packet = BookPacket();
  struct Case {
    const char* What;
    bool MasterCalculated, DetailCalculated;
  };
  const Case Cases[] = {
      {"default fields", false, false},
      {"a detail with a calculated field", false, true},
      {"a master with a calculated field", true, false},
      {"both with calculated fields", true, true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    TpulClientDataSet Books, Tourists;
    if (C.MasterCalculated) AddCalculated(Books, "Nights");
    if (C.DetailCalculated) AddCalculated(Tourists, "Age");
    Books.SetData(Packet);
    Tourists.SetDataSetDataSet(&Books);
    Tourists.SetDataSetFieldName("vko_Tourist");
    Tourists.Open();
    auto* Name = dynamic_cast<TpulMultiLanguageField*>(Books.FieldByName("Name_multilanguage"));
    ASSERT_NE(Name, nullptr);
    EXPECT_EQ(Name->MLSize(), 100);
    EXPECT_EQ(Name->AsString(), "Сочи, лето");
    auto* FullName = dynamic_cast<TpulMultiLanguageField*>(Tourists.FieldByName("FullName_multilanguage"));
    ASSERT_NE(FullName, nullptr);
    EXPECT_EQ(FullName->MLSize(), 100);
    EXPECT_EQ(FullName->AsString(), "Петров Олег Игоревич");
    EXPECT_NE(dynamic_cast<TpulWideMemoField*>(Tourists.FieldByName("Remark")), nullptr);
    // A plain column named in no mapping keeps its own class.
    EXPECT_EQ(dynamic_cast<TpulMultiLanguageField*>(Tourists.FieldByName("Id")), nullptr);
    // The text is edited in the data language and kept as a multi-language value.
    Tourists.Edit();
    FullName->SetAsString("Петрова Анна");
    Tourists.Post();
    EXPECT_EQ(GetMLText(Tourists.FieldByName("FullName_multilanguage")->AsVariant(), RUS), u"Петрова Анна");
  }
}
