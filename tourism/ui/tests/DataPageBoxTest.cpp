// The buttons that drive a tab bar of detail records: a record added with its tab (named by its
// code or by the format), the selected tab's record made current, a tab whose record cannot be
// saved kept, a copy not saved by a tab change, the last record deleted hiding the bar.
#include <QApplication>
#include <QLabel>
#include <QTabBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

#include "clientdata/pulDBClient.h"
#include "clientdata/pulDataFrame.h"
#include "controls/pulActions.h"
#include "controls/pulFormRender.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulMainThread.h"
#include "runtime/pulVariants.h"
#include "tourism/ui/vkcDataPageBx.h"

namespace {

using S = TpulDataFrameState;

// The options of a hotel set: Id and an optional code; a code "?" cannot be saved.
class TOptionsFrame : public TpulCustomDataFrame {
public:
  int NextId = 10;
  TOptionsFrame() {
    SetName("dfOptions");
    SetAllowedActions(31);  // copies too
    OnNew = [this](TpulCustomDataFrame*, TDataSet* D) { D->FieldByName("Id")->SetAsInteger(NextId++); };
    OnValidate = [](TpulCustomDataFrame*, TDataSet* D, bool& Valid) {
      if (D->FieldByName("ShortName")->AsString() == "?") throw EDatabaseError("Код опции задан неверно");
      Valid = true;
    };
  }
  TDataSet& Data() { return *GetDataSet(); }

protected:
  std::unique_ptr<TDataSet> CreateDataSet() override {
    auto D = std::make_unique<TpulClientDataSet>();
    D->FieldDefs().Add("Id", ftInteger);
    D->FieldDefs().Add("ShortName", ftString, 20);
    D->CreateDataSet();
    return D;
  }
};

struct TDataPageBox : testing::Test {
  QWidget Form;
  QTabBar* Tabs = new QTabBar(&Form);
  QLabel* Empty = new QLabel("Опции не заданы", &Form);
  TvkcDataPageBox* Box = new TvkcDataPageBox(&Form);
  TOptionsFrame Frame;
  std::vector<std::string> Shown;
  void SetUp() override {
    Form.resize(420, 160);
    Tabs->setGeometry(8, 40, 404, 28);
    Box->move(8, 8);
    Frame.Open();
    Box->Bind(&Frame, "Id", Tabs, Empty, "Опции %d", "", false);
    Box->UpdateTabsVisibility();
    SetApplicationExceptionHandler([this](const void*, std::exception_ptr E) {
      try {
        std::rethrow_exception(E);
      } catch (const std::exception& X) {
        Shown.push_back(X.what());
      }
    });
  }
  void TearDown() override { SetApplicationExceptionHandler(nullptr); }
  std::vector<std::pair<std::string, int>> TabList() const {
    std::vector<std::pair<std::string, int>> R;
    for (int I = 0; I < Tabs->count(); ++I) R.push_back({Tabs->tabText(I).toStdString(), Tabs->tabData(I).toInt()});
    return R;
  }
  // A button as the user finds it: its action brought up to date first (the program does it when idle).
  void Click(QToolButton* Button) {
    static_cast<TpulAction*>(Button->defaultAction())->Update();
    Button->click();
  }
  void Add(const char* Code) {
    Click(Box->bAdd);
    if (*Code) Frame.Data().FieldByName("ShortName")->SetAsString(Code);
  }
  int CurrentId() { return Frame.Data().FieldByName("Id")->AsInteger(); }
};

using TTabs = std::vector<std::pair<std::string, int>>;

}  // namespace

TEST_F(TDataPageBox, RecordsComeAndGoWithTheirTabsAndTheBarHidesWithoutThem) {
  EXPECT_TRUE(Tabs->isHidden());
  EXPECT_EQ(Box->parentWidget(), &Form);
  EXPECT_TRUE(Empty->isVisibleTo(&Form));
  Box->actDelete->Update();
  EXPECT_FALSE(Box->actDelete->isEnabled());

  Add("");  // no code yet: the format names the tab
  EXPECT_TRUE(Tabs->isVisibleTo(&Form));
  EXPECT_FALSE(Empty->isVisibleTo(&Form));
  EXPECT_EQ(Frame.State(), S::dsNew);
  Box->actSave->Update();
  EXPECT_TRUE(Box->actSave->isEnabled());
  Click(Box->bSave);
  EXPECT_EQ(Frame.State(), S::dsBrowse);
  Box->actSave->Update();
  EXPECT_FALSE(Box->actSave->isEnabled());
  // Adding while a record is edited saves it first.
  Add("HB");
  Add("AI");
  EXPECT_EQ(TabList(), (TTabs{{"Опции 0", 10}, {"Опции 1", 11}, {"Опции 2", 12}}));
  Click(Box->bSave);
  EXPECT_EQ(Frame.Data().RecordCount(), 3);

  // The selected tab's record becomes the current one.
  Tabs->setCurrentIndex(0);
  EXPECT_EQ(CurrentId(), 10);
  Tabs->setCurrentIndex(2);
  EXPECT_EQ(CurrentId(), 12);
  EXPECT_EQ(Frame.Data().FieldByName("ShortName")->AsString(), "AI");

  for (TpulAction* A : {Box->actAdd, Box->actSave, Box->actDelete}) A->Update();
  Form.show();
  EXPECT_FALSE(RenderWidgetToPng(&Form, "TourismDataPageBox").empty());

  // Deleting the current record drops its tab; the last one hides the bar, the label shows.
  for (int Left = 2; Left >= 0; --Left) {
    const int Id = CurrentId();
    Click(Box->bDelete);
    EXPECT_EQ(Tabs->count(), Left);
    for (const auto& T : TabList()) EXPECT_NE(T.second, Id);
  }
  EXPECT_TRUE(Tabs->isHidden());
  EXPECT_TRUE(Empty->isVisibleTo(&Form));
  EXPECT_TRUE(Shown.empty());
  EXPECT_FALSE(RenderWidgetToPng(&Form, "TourismDataPageBoxEmpty").empty());
}

TEST_F(TDataPageBox, ATabWhoseRecordCannotBeSavedIsNotLeftAndACopyIsNotSaved) {
  Add("A");
  Add("B");
  Click(Box->bSave);
  ASSERT_EQ(Tabs->count(), 2);
  Tabs->setCurrentIndex(1);
  ASSERT_EQ(CurrentId(), 11);
  // A pending change is saved by leaving its tab.
  Frame.Edit();
  Frame.Data().FieldByName("ShortName")->SetAsString("B2");
  Tabs->setCurrentIndex(0);
  EXPECT_EQ(Frame.State(), S::dsBrowse);
  EXPECT_EQ(CurrentId(), 10);
  ASSERT_TRUE(Frame.Data().Locate("Id", Variant(11), {}));
  EXPECT_EQ(Frame.Data().FieldByName("ShortName")->AsString(), "B2");
  Tabs->setCurrentIndex(1);
  // A change that cannot be saved keeps its tab, and the error reaches the user.
  Frame.Edit();
  Frame.Data().FieldByName("ShortName")->SetAsString("?");
  Tabs->setCurrentIndex(0);
  EXPECT_EQ(Tabs->currentIndex(), 1);
  EXPECT_EQ(Frame.State(), S::dsEdit);
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_NE(Shown[0].find("Код опции задан неверно"), std::string::npos);
  Frame.Cancel();
  // While a copy is made, a tab change does not save it.
  ASSERT_TRUE(Frame.Copy());
  EXPECT_EQ(Frame.State(), S::dsCopy);
  Tabs->setCurrentIndex(0);
  EXPECT_EQ(Frame.State(), S::dsCopy);
  Frame.Cancel();
}

// With the follow flag the box rides on the tab bar while the bar shows, and goes back to the
// bar's parent when the last record goes; each time it stays where it stood on the screen.
TEST(DataPageBoxFollow, TheBoxMovesWithTheBarAndKeepsItsPlace) {
  QWidget Form;
  Form.resize(420, 160);
  auto* Tabs = new QTabBar(&Form);
  Tabs->setGeometry(8, 40, 404, 28);
  auto* Box = new TvkcDataPageBox(&Form);
  Box->move(300, 40);
  TOptionsFrame Frame;
  Frame.Open();
  Box->Bind(&Frame, "Id", Tabs, nullptr, "Опции %d", "", true);
  Box->UpdateTabsVisibility();
  Form.show();
  QApplication::processEvents();
  const QPoint Place = Box->mapToGlobal(QPoint(0, 0));
  EXPECT_EQ(Box->parentWidget(), &Form);
  auto Click = [](QToolButton* Button) {
    static_cast<TpulAction*>(Button->defaultAction())->Update();
    Button->click();
  };
  Click(Box->bAdd);
  EXPECT_EQ(Box->parentWidget(), Tabs);
  EXPECT_EQ(Box->mapToGlobal(QPoint(0, 0)), Place);
  Click(Box->bSave);
  Click(Box->bDelete);
  EXPECT_TRUE(Tabs->isHidden());
  EXPECT_EQ(Box->parentWidget(), &Form);
  EXPECT_EQ(Box->mapToGlobal(QPoint(0, 0)), Place);
  EXPECT_TRUE(Box->isVisibleTo(&Form));
}
