// The tourism layer's change-log functions: registered at start (special offers and touragency
// contracts named, the hotel contract's visit lists given the integer list editor) and removed at
// exit.
#include <gtest/gtest.h>

#include "TourismTables.h"
#include "garLogFuncs.h"
#include "vkcStartup.h"

namespace {

// A one-row delta packet of the given columns.
struct TOneRow {
  TpulClientDataSet Table, Delta;
  TOneRow(const std::vector<TCol>& Cols, const std::vector<Variant>& Values) {
    DefineCols(Table.FieldDefs(), Cols, true);
    Table.CreateDataSet();
    AppendRow(Table, Values);
    Delta.SetData(Table.Delta());
  }
};

}  // namespace

TEST(TourismLogHooks, RegisteredAtStartAndRemovedAtExit) {
  InitializeVkc();
  TgarLogObjectFunctions F;
  GetLogObjectFunctions("vkc_SPO", F);
  EXPECT_NE(F.GetDeltaIdentityFunc, nullptr);
  GetLogObjectFunctions("vkc_HotelContract", F);
  EXPECT_NE(F.GetEditPropertiesFunc, nullptr);

  // A touragency contract is named by its number, else by the log's default.
  TOneRow Contract({{"Id", ftInteger}, {"TouragencyContractDocNumber", ftString, 20}}, {7, "ТА-15"});
  std::string Text;
  GetLogDeltaIdentity("vko_TouragencyContract", &Contract.Delta, Text);
  EXPECT_EQ(Text, "№ ТА-15");
  TOneRow Card({{"Id", ftInteger}, {"DocNumber", ftInteger}}, {8, 42});
  GetLogDeltaIdentity("vko_TouragencyContract", &Card.Delta, Text);
  EXPECT_EQ(Text, "№ 42");
  // Without the tourism module a special offer has no name of its own: the default.
  TOneRow Offer({{"Id", ftInteger}, {"ShortName", ftString, 20}}, {1, "СПО"});
  GetLogDeltaIdentity("vkc_SPO", &Offer.Delta, Text);
  EXPECT_EQ(Text, "СПО");

  FinalizeVkc();
  GetLogObjectFunctions("vkc_SPO", F);
  EXPECT_EQ(F.GetDeltaIdentityFunc, nullptr);
  GetLogObjectFunctions("vko_TouragencyContract", F);
  EXPECT_EQ(F.GetDeltaIdentityFunc, nullptr);
  GetLogObjectFunctions("vkc_HotelContract", F);
  EXPECT_EQ(F.GetEditPropertiesFunc, nullptr);
  FinalizeLogFuncs();
}

TEST(TourismLogHooks, HotelContractVisitListsGetTheIntegerListEditor) {
  TgarEditProperties* const IntegerList = reinterpret_cast<TgarEditProperties*>(0x4000);
  VkcIntegerNumberListProperties() = IntegerList;
  TpulClientDataSet Contract;
  DefineCols(Contract.FieldDefs(),
             {{"Id", ftInteger}, {"VisitSteps", ftVarBytes, 64}, {"VisitDurations", ftVarBytes, 64},
              {"VisitNote", ftVarBytes, 64}, {"visitsteps2", ftString, 10}},
             true);
  Contract.CreateDataSet();
  const struct {
    const char* Field;
    bool Editor;
  } Cases[] = {{"VisitSteps", true}, {"VisitDurations", true}, {"VisitNote", false}, {"Id", false}, {"visitsteps2", false}};
  for (const auto& C : Cases)
    EXPECT_EQ(HotelContractLogFieldEditor(Contract.FieldByName(C.Field)), C.Editor ? IntegerList : nullptr) << C.Field;
  VkcIntegerNumberListProperties() = nullptr;
  EXPECT_EQ(HotelContractLogFieldEditor(Contract.FieldByName("VisitSteps")), nullptr);
}
