// The change history of hotel contracts in words: icon hints by kind and descriptions built from
// a change's parts, as a table.
#include <gtest/gtest.h>

#include "clientdata/pulDBClient.h"
#include "runtime/pulFormat.h"
#include "runtime/pulMultiLanguage.h"
#include "tourism/common/vkcCommonLookups.h"
#include "runtime/pulVariants.h"
#include "tourism/common/tests/TourismTables.h"
#include "tourism/common/vkcContractChangeTexts.h"

TEST(HotelContractChanges, EveryKindHasItsHint) {
  // Kind 11, just past the last known one, and a null kind both get the text for an unknown change
  // and raise nothing.
  const std::pair<Variant, const char*> Cases[] = {{Variant(1), "Добавление номеров"},
                                                   {Variant(4), "Разделение графика"},
                                                   {Variant(10), "Изменение сопоставлений в таблице трансляций"},
                                                   {Variant(11), "Неизвестное изменение"},
                                                   {Variant::Null(), "Неизвестное изменение"}};
  for (const auto& [Kind, Text] : Cases) EXPECT_EQ(HotelContractChangeKindText(Kind), Text) << VarToStr(Kind);
}

TEST(HotelContractChanges, ADescriptionJoinsTheChangesParts) {
  const Variant B = Variant(EncodeDate(2026, 6, 1)), E = Variant(EncodeDate(2026, 6, 30)), N = Variant::Null();
  const struct {
    // The kind decides which parts appear. Kind 1 puts a plus before the quantity and kind 2 a
    // minus, kind 3 joins source and destination with an arrow, and kind 5 names only the
    // destination. Kind 4 leaves out the quantity even though it is 4, and kinds 7 and 10 ignore
    // the parts and give a fixed text.
    TvkcContractChange Change;
    const char* Text;
  } Cases[] = {
      {{1, "График А", "", B, E, Variant(2), true, "DBL", "Двухместный"},
       "График А, 01.06.2026 - 30.06.2026, +2(/?), DBL(Двухместный)"},
      {{2, "График А", "", N, E, Variant(3), false, "", ""}, "График А, -3"},
      {{3, "График А", "График Б", B, E, Variant(1), false, "", ""}, "График А->График Б, 01.06.2026 - 30.06.2026, 1"},
      {{5, "График В", "", N, N, Variant(0), false, "", ""}, "+ График В"},
      {{4, "График А", "", N, N, Variant(4), false, "", ""}, "График А"},
      {{7, "График А", "", B, E, Variant(2), true, "DBL", "Двухместный"}, "Синхронизация тарифов"},
      {{9, "График А", "", B, E, N, false, "", ""}, "Продление графика График А с 01.06.2026 по 30.06.2026"},
      {{10, "", "", N, N, N, false, "", ""}, "Изменение сопоставлений в таблице трансляций"},
  };
  // The "(/?)" after +2 comes from the by-request flag. In the kind 2 case the begin is null, so
  // the period is left out although an end is set.
  for (const auto& C : Cases) EXPECT_EQ(HotelContractChangeDescription(C.Change), C.Text) << C.Change.Kind;
}

TEST(HotelContractChanges, AChangeIsReadFromItsRecord) {
  TpulClientDataSet Categories, RoomTypes, D;
  for (TpulClientDataSet* L : {&Categories, &RoomTypes}) {
    // Lookups find records by their key.
    DefineCols(L->FieldDefs(), {{"Id", ftInteger}, {"ShortName", ftString, 20}, {"Name", ftString, 40}}, true);
    L->CreateDataSet();
    // Both tables use key 4 with different short names, so an id looked up in the wrong table
    // would show in the text.
    AppendRow(*L, {Variant(4), Variant(L == &Categories ? "SUP" : "DBL")});
  }
  // The registry is given the addresses of local data sets, so both names must be unregistered
  // before the test ends.
  RegisterVkcLookup("cdsHotelRoomCategoryLookup", &Categories);
  RegisterVkcLookup("cdsRoomTypeLookup", &RoomTypes);
  const uint32_t Ru = LanguageCodeToId("RUS");
  D.FieldDefs().Add("ChangeKind", ftInteger);
  D.FieldDefs().Add("SourceVTTName_multilanguage", ftBlob);
  D.FieldDefs().Add("SourceVisitTimetableShortName", ftString, 20);
  D.FieldDefs().Add("DestVisitTimetableShortName", ftString, 20);
  D.FieldDefs().Add("RoomQuantity", ftInteger);
  D.FieldDefs().Add("ByRequest", ftBoolean);
  D.FieldDefs().Add("RoomCategoryId", ftInteger);
  D.FieldDefs().Add("RoomTypeId", ftInteger);
  D.CreateDataSet();
  D.Append();
  D.FieldByName("ChangeKind")->SetAsInteger(3);
  Variant Name;
  SetMLText(Name, Ru, u"Летний график");
  D.FieldByName("SourceVTTName_multilanguage")->SetValue(Name);
  // The source has both a multilanguage name and the short name S1, and the multilanguage one
  // wins. The destination has only S2, which is used as it is.
  D.FieldByName("SourceVisitTimetableShortName")->SetAsString("S1");
  D.FieldByName("DestVisitTimetableShortName")->SetAsString("S2");
  D.FieldByName("RoomQuantity")->SetAsInteger(2);
  D.FieldByName("RoomCategoryId")->SetAsInteger(4);
  D.FieldByName("RoomTypeId")->SetAsInteger(4);
  D.Post();
  // Kind 3 gives the arrow and a bare quantity of 2. The record has no date fields and ByRequest
  // was left unset, so neither a period nor a request mark appears.
  EXPECT_EQ(HotelContractChangeDescription(ReadHotelContractChange(D, Ru)), "Летний график->S2, 2, SUP(DBL)");
  UnregisterVkcLookup("cdsHotelRoomCategoryLookup");
  UnregisterVkcLookup("cdsRoomTypeLookup");
}
