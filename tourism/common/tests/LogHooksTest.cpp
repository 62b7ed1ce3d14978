// The tourism layer's change-log functions: registered at start (special offers and touragency
// contracts named, the hotel contract's visit lists given the integer list editor, a subagency
// card's change shown under its touragency contract) and removed at exit.
#include <gtest/gtest.h>

#include "tourism/common/tests/TourismTables.h"
#include "engine/DSIntf.h"
#include "framework/garLogDeltaViewer.h"
#include "framework/garLogFuncs.h"
#include "engine/oxFieldTypes.h"
#include "tourism/common/vkcStartup.h"

namespace {

// A one-row delta packet of the given columns.
struct TOneRow {
  // Table is where the row is entered, and Delta is a second dataset loaded with Table's change
  // packet. Tests pass Delta to the log functions and can attach packet parameters to it without
  // touching Table.
  TpulClientDataSet Table, Delta;
  // Values are given in the order of Cols. The columns must be defined before CreateDataSet and
  // the row appended after it, since the change packet taken at the end holds just that inserted
  // row.
  TOneRow(const std::vector<TCol>& Cols, const std::vector<Variant>& Values) {
    DefineCols(Table.FieldDefs(), Cols, true);
    Table.CreateDataSet();
    AppendRow(Table, Values);
    Delta.SetData(Table.Delta());
  }
};

// The records a viewer of a touragency contract's log shows.
struct TShownRecords : IgarPacketDataSetViewerControls {
  // Bare pointers that this class never deletes, so they can be read only while the viewer that
  // added them is alive.
  std::vector<TgarPacketDataSetRecord*> Records;
  // Record ids are one-based: with two records, 1 and 2 are accepted while 0 and 3 are refused.
  bool FocusRecord(int32_t Id) override { return Id >= 1 && Id <= int32_t(Records.size()); }
  void BeginRecordsUpdate() override {}
  void AddRecord(TgarPacketDataSetRecord* R) override { Records.push_back(R); }
  void ClearRecords() override { Records.clear(); }
  void EndRecordsUpdate() override {}
  void BeginFieldsUpdate() override {}
  void AddFieldValue(const TgarPacketDataSetFieldValue&) override {}
  void ClearFieldValues() override {}
  void EndFieldsUpdate() override {}
  std::string GetObjectName() override { return "vko_TouragencyContract"; }
};

// Finds the field by its exact name and takes the new value at the same index. A field that is not
// there gives an unassigned Variant, not Variant::Null().
Variant ValueOf(const TgarPacketDataSetRecord* R, const std::string& Field) {
  for (int I = 0; I < R->FieldCount(); ++I)
    if (GetFieldValueField(R, I)->FieldName() == Field) return R->Values[size_t(I)].NewValue;
  return Variant();
}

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
  // The contract number column is present, so its text follows the "№ " sign: "ТА-15" gives "№
  // ТА-15".
  GetLogDeltaIdentity("vko_TouragencyContract", &Contract.Delta, Text);
  EXPECT_EQ(Text, "№ ТА-15");
  // This packet lacks TouragencyContractDocNumber, so the name comes from DocNumber, here an
  // integer: 42 gives "№ 42".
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
  // F received a non-null editor function for this same object early in the test. The nullptr
  // expected below therefore also requires that GetLogObjectFunctions clears old contents of F
  // when nothing is registered.
  GetLogObjectFunctions("vkc_HotelContract", F);
  EXPECT_EQ(F.GetEditPropertiesFunc, nullptr);
  FinalizeLogFuncs();
}

TEST(TourismLogHooks, HotelContractVisitListsGetTheIntegerListEditor) {
  // The test only compares this pointer, so no real editor object stands behind the address.
  TgarEditProperties* const IntegerList = reinterpret_cast<TgarEditProperties*>(0x4000);
  VkcIntegerNumberListProperties() = IntegerList;
  TpulClientDataSet Contract;
  DefineCols(Contract.FieldDefs(),
             {{"Id", ftInteger}, {"VisitSteps", ftVarBytes, 64}, {"VisitDurations", ftVarBytes, 64},
              {"VisitNote", ftVarBytes, 64}, {"visitsteps2", ftString, 10}},
             true);
  Contract.CreateDataSet();
  // VisitNote has the same type and size as the two list fields, so the type alone must not select
  // the editor. "visitsteps2" does the same for a name that merely begins like VisitSteps.
  const struct {
    const char* Field;
    bool Editor;
  } Cases[] = {{"VisitSteps", true}, {"VisitDurations", true}, {"VisitNote", false}, {"Id", false}, {"visitsteps2", false}};
  for (const auto& C : Cases)
    EXPECT_EQ(HotelContractLogFieldEditor(Contract.FieldByName(C.Field)), C.Editor ? IntegerList : nullptr) << C.Field;
  // The slot is shared by the whole process, so the made-up address must not outlive the test.
  // With the slot empty, even a visit list field gets no editor.
  VkcIntegerNumberListProperties() = nullptr;
  EXPECT_EQ(HotelContractLogFieldEditor(Contract.FieldByName("VisitSteps")), nullptr);
}

TEST(TourismLogHooks, ASubagencyCardsChangeIsShownUnderItsTouragencyContract) {
  InitializeVkc();
  const std::vector<TCol> Card = {{"Id", ftInteger},
                                  {"SubagencyId", ftInteger},
                                  {"TouragencyContractId", ftInteger},
                                  {"TouragencyContractDocNumber", ftString, 20}};
  // The viewer is returned together with the controls because the shown records are bare pointers.
  // Dropping the viewer here would leave the caller nothing valid to read.
  auto Show = [](TDataSet& Delta) {
    auto Controls = std::make_shared<TShownRecords>();
    auto Viewer = std::make_unique<TgarPacketDataSetViewer>(Controls);
    Viewer->ShowDelta(&Delta);
    return std::make_pair(std::move(Viewer), Controls);
  };
  {
    // The card's own fields name the contract.
    TOneRow Packet(Card, {5, 40, 7, "ТА-15"});
    auto [Viewer, Shown] = Show(Packet.Delta);
    ASSERT_EQ(Shown->Records.size(), 2u);
    EXPECT_EQ(Shown->Records[0]->Name, "vko_TouragencyContract");
    // The parent record carries the contract's Id 7 from TouragencyContractId, not the card's own
    // Id 5.
    EXPECT_EQ(ValueOf(Shown->Records[0], "Id").AsInteger(), 7);
    EXPECT_EQ(VarToStr(ValueOf(Shown->Records[0], "DocNumber")), "ТА-15");
    EXPECT_EQ(Shown->Records[1]->Name, "vko_SubagencyCard");
    // ParentId is the one-based id of the contract record that was added first, which is how the
    // card hangs under it.
    EXPECT_EQ(Shown->Records[1]->ParentId, 1);
  }
  {
    // The packet's parameters come first.
    TOneRow Packet(Card, {5, 40, 7, "ТА-15"});
    const int32_t Id = 9;
    // The parameter belongs to the packet and not to its row, and must be added before the packet
    // is shown. It says contract 9 where the row says 7.
    ASSERT_EQ(Packet.Delta.DSBase()->AddOptParameter(0, "OP_LOG_SUBAGENCYCARD_TCID", MakeTypeWord(dsfldINT, 4), 4, &Id), 0);
    auto [Viewer, Shown] = Show(Packet.Delta);
    ASSERT_EQ(Shown->Records.size(), 2u);
    EXPECT_EQ(ValueOf(Shown->Records[0], "Id").AsInteger(), 9);
    // The row's "ТА-15" goes with contract 7. Once the parameter has chosen contract 9, that
    // number must not be shown for it, so it stays Null.
    EXPECT_TRUE(ValueOf(Shown->Records[0], "DocNumber").IsNull());
  }
  {
    // A contract's own change: shown as it is.
    TOneRow Packet({{"Id", ftInteger}, {"TouragencyContractId", ftInteger}}, {7, 7});
    // A contract id alone does not make a row a card's change: without the card's other columns no
    // parent record is added.
    auto [Viewer, Shown] = Show(Packet.Delta);
    ASSERT_EQ(Shown->Records.size(), 1u);
    EXPECT_NE(Shown->Records[0]->Name, "vko_SubagencyCard");
  }
  FinalizeVkc();
  // The same row gave two records while the hooks were registered. Now just the change itself is
  // shown, with no contract above it.
  TOneRow Packet(Card, {5, 40, 7, "ТА-15"});
  auto [Viewer, Shown] = Show(Packet.Delta);
  EXPECT_EQ(Shown->Records.size(), 1u) << "removed at exit";
  FinalizeLogFuncs();
}
