// Tab bars of dataset records: one tab per record in record order, renamed and dropped as the
// records change, the current record's tab selected, a dataset in edit refused, and the search
// through the tabs' captions.
#include <QApplication>
#include <gtest/gtest.h>

#include "clientdata/pulDBClient.h"
#include "clientdata/pulDataFrame.h"
#include "controls/pulFormRender.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulVariants.h"
#include "testkit/pulThrownText.h"
#include "tourism/ui/vkcDataTabs.h"

namespace {

struct TDataTabs : testing::Test {
  TpulClientDataSet D;
  QTabBar Tabs;
  const uint32_t Ru = LanguageCodeToId("RUS");
  void SetUp() override {
    D.FieldDefs().Add("Id", ftInteger);
    D.FieldDefs().Add("ShortName", ftString, 20);
    D.FieldDefs().Add("Name_multilanguage", ftBlob);
    D.CreateDataSet();
    const std::tuple<int, const char*, const char*> Rows[] = {
        {7, "Q1", "Квота основная"}, {3, "Q2", ""}, {12, "Q3", "Блок на август"}};
    for (const auto& [Id, Short, Name] : Rows) {
      D.Append();
      D.FieldByName("Id")->SetAsInteger(Id);
      D.FieldByName("ShortName")->SetAsString(Short);
      if (*Name) {
        Variant ML;
        SetMLText(ML, Ru, VarToWideStr(Variant(Name)));
        D.FieldByName("Name_multilanguage")->SetValue(ML);
      }
      D.Post();
    }
  }
  std::vector<std::pair<std::string, int>> Shown() const {
    std::vector<std::pair<std::string, int>> R;
    for (int I = 0; I < Tabs.count(); ++I) R.push_back({Tabs.tabText(I).toStdString(), Tabs.tabData(I).toInt()});
    return R;
  }
  void Fill(bool ClearFirst) { FillTabsFromDataSet(&Tabs, D, Ru, "Id", "Name_multilanguage", "ShortName", "", ClearFirst); }
};

using TTabs = std::vector<std::pair<std::string, int>>;

}  // namespace

TEST_F(TDataTabs, TabsFollowTheRecords) {
  D.First();
  D.Next();  // the record of id 3 is current
  Fill(false);
  EXPECT_EQ(Shown(), (TTabs{{"Квота основная", 7}, {"Q2", 3}, {"Блок на август", 12}}));
  EXPECT_EQ(Tabs.currentIndex(), 1);
  EXPECT_EQ(D.FieldByName("Id")->AsInteger(), 3);  // the dataset stays where it was
  // A deleted record's tab goes, a renamed one is renamed in place.
  D.First();
  D.Delete();
  D.Edit();
  D.FieldByName("ShortName")->SetAsString("Q2a");
  D.Post();
  Fill(false);
  EXPECT_EQ(Shown(), (TTabs{{"Q2a", 3}, {"Блок на август", 12}}));
  // A dataset being edited is refused and the tabs stay.
  D.Edit();
  EXPECT_NE(What([&] { Fill(true); }).find("Источник данных не в состоянии просмотра"), std::string::npos);
  EXPECT_EQ(Tabs.count(), 2);
  D.Cancel();
  Tabs.resize(360, 30);
  Tabs.show();
  EXPECT_FALSE(RenderWidgetToPng(&Tabs, "TourismDataTabs").empty());
}

TEST_F(TDataTabs, CaptionsByFormatAndCallbackAndSearch) {
  EXPECT_EQ(FormatTabCaption("Квота", "Период %d", 2), "Квота");
  EXPECT_EQ(FormatTabCaption("", "Период %d", 2), "Период 2");
  EXPECT_EQ(FormatTabCaption("", "", 2), "");
  FillTabsFromDataSet(&Tabs, D, Ru, "Id", "", "", "", true,
                      [](TDataSet& S, std::string& Caption) { Caption = "№" + S.FieldByName("Id")->AsString(); });
  EXPECT_EQ(Shown(), (TTabs{{"№7", 7}, {"№3", 3}, {"№12", 12}}));
  SetTabCaption(&Tabs, "", 20, "Новая %d");
  EXPECT_EQ(Tabs.tabText(3).toStdString(), "Новая 3");
  EXPECT_EQ(Tabs.currentIndex(), 3);
  SelectTabByObject(&Tabs, 3);
  EXPECT_EQ(Tabs.currentIndex(), 1);
  RemoveTabByObject(&Tabs, 20);
  EXPECT_EQ(Tabs.count(), 3);
  const struct {
    int Start;
    const char* Text;
    bool Forward;
    Variant Found;
  } Cases[] = {{0, "№1", true, Variant(12)},  {2, "№", true, Variant(7)},   {0, "№", false, Variant(12)},
               {1, "№3", true, Variant::Null()},  // the start tab itself is not searched
               {0, "", true, Variant::Null()},    {0, "нет", false, Variant::Null()}};
  for (const auto& C : Cases) {
    const Variant Found = FindTabByText(&Tabs, C.Start, C.Text, C.Forward);
    EXPECT_TRUE(VarSameValues(Found, C.Found)) << C.Start << " " << C.Text << " " << VarToStr(Found);
  }
}

namespace {

// A data frame over the fixture's records.
struct TRecordsFrame : TpulCustomDataFrame {
  explicit TRecordsFrame(TDataSet& D) { SetDataSet(&D, false); }

protected:
  std::unique_ptr<TDataSet> CreateDataSet() override { return nullptr; }
};

}  // namespace

// From a frame's open handler: the tabs follow the records while the frame browses and goes on
// browsing or starts editing; a frame about to take a new record changes nothing, and the frame
// stays on its record.
TEST_F(TDataTabs, AFramesTabsAreFilledOnlyWhileItBrowses) {
  TRecordsFrame Frame(D);
  ASSERT_TRUE(Frame.Open());
  ASSERT_EQ(Frame.State(), TpulDataFrameState::dsBrowse);
  D.Locate("Id", Variant(3), 0);
  auto FillFrom = [&](TpulDataFrameState NewState) {
    FillTabsFromFrame(&Tabs, Frame, NewState, Ru, "Id", "Name_multilanguage", "ShortName", "", true);
  };
  FillFrom(TpulDataFrameState::dsNew);
  EXPECT_EQ(Tabs.count(), 0);
  FillFrom(TpulDataFrameState::dsEdit);
  EXPECT_EQ(Shown(), (TTabs{{"Квота основная", 7}, {"Q2", 3}, {"Блок на август", 12}}));
  EXPECT_EQ(Tabs.currentIndex(), 1);
  EXPECT_EQ(D.FieldByName("Id")->AsInteger(), 3);
  ASSERT_TRUE(Frame.Edit());
  D.FieldByName("ShortName")->SetAsString("Q2a");
  FillFrom(TpulDataFrameState::dsBrowse);
  EXPECT_EQ(Tabs.count(), 3);
  Frame.Cancel();
}
