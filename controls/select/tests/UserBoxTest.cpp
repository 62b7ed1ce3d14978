// The user box on the in-memory provider: the search frame's start page, a user chosen through a
// user column's button written into the data frame and applied at once, and the box's columns
// manager giving the grid view back its own handler when the box goes.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <gtest/gtest.h>

#include <memory>

#include "controls/select/tests/TestUsers.h"
#include "clientdata/DB.h"
#include "framework/tests/TestServer.h"
#include "controls/grid/garCustomEdit.h"
#include "framework/garDataFrame.h"
#include "controls/grid/garDataGrid.h"
#include "controls/grid/garGridDBTableView.h"
#include "framework/select/garUserBx.h"
#include "framework/select/garUserEditExFrame.h"
#include "runtime/pulCodePage.h"
#include "controls/pulControls.h"
#include "controls/pulForms.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulVariants.h"

namespace {


// Multi-language fields are filled with a variant rather than a plain string. This starts from
// Null and stores the text under the Russian language id, converting the UTF-8 literal to wide
// characters first.
Variant RussianML(const char* Text) {
  Variant V = Variant::Null();
  SetMLText(V, LanguageCodeToId("RUS"), Utf8ToWide(Text));
  return V;
}

struct TUserBoxFixture : ::testing::Test {
  // The users the search frame lists, and notices whose receiver is a user.
  TpulClientDataSet Users, Notices;
  std::shared_ptr<TTestServer> Provider = std::make_shared<TTestServer>();
  // Declared last and so destroyed first, while the provider and the data sets behind it still
  // exist.
  TgarClientDataFrame Frame;

  void SetUp() override {
    // 38 characters hold a GUID in its braces: 36 for digits and hyphens, plus two.
    Users.FieldDefs().Add("guid", ftString, 38).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
    Users.FieldDefs().Add("alias", ftString, 20);
    Users.AddMultiLanguageFieldDef("name_multilanguage", 40, false);
    Users.AddMultiLanguageFieldDef("description_multilanguage", 40, false);
    Users.CreateDataSet();
    // The order matters: the column test focuses found record 1 and expects Petrov.
    const char* const Rows[][4] = {{Ivanov, "ivanov", "Иванов И.И.", "Менеджер"}, {Petrov, "petrov", "Петров П.П.", "Кассир"}};
    for (const auto& R : Rows) {
      Users.Append();
      Users.FieldByName("guid")->SetAsString(R[0]);
      Users.FieldByName("alias")->SetAsString(R[1]);
      Users.FieldByName("name_multilanguage")->SetAsVariant(RussianML(R[2]));
      Users.FieldByName("description_multilanguage")->SetAsVariant(RussianML(R[3]));
      Users.Post();
    }
    Users.MergeChangeLog();
    Notices.FieldDefs().Add("Id", ftInteger).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
    Notices.FieldDefs().Add("userguid", ftString, 38);
    Notices.AddMultiLanguageFieldDef("ugName", 40, false);
    Notices.AddMultiLanguageFieldDef("ugDescription", 40, false);
    Notices.CreateDataSet();
    for (int Id = 1; Id <= 2; ++Id) {
      Notices.Append();
      Notices.FieldByName("Id")->SetAsInteger(Id);
      // Notice 2 keeps an empty receiver, which gives the column test an empty cell to start from.
      if (Id == 1) {
        Notices.FieldByName("userguid")->SetAsString(Ivanov);
        Notices.FieldByName("ugName")->SetAsVariant(RussianML("Иванов И.И."));
      }
      Notices.Post();
    }
    Notices.MergeChangeLog();
    Provider->AddProvider("AS_User_View", &Users);
    Provider->AddProvider("AS_Notice_View", &Notices);
    Frame.SetName("dfNotices");
    Frame.FrameDataSet()->SetAppServer(Provider);
    Frame.FrameDataSet()->SetProviderName("AS_Notice_View");
    // Paired with the unregistering in TearDown.
    RegisterUserEditExFrame();
  }
  void TearDown() override {
    // Replaces the test's hook, which captures locals of the finished test by reference. A dialog
    // that opens from now on fails the test instead of waiting for an answer.
    SetModalFormTestHook([](TpulForm& F) { ADD_FAILURE() << "unanswered: " << F.objectName().toStdString(); });
    UnregisterUserEditExFrame();
    // Objects released with deleteLater are destroyed here, as no event loop runs between tests to
    // do it.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // The search frame reads the users from the in-memory provider.
  std::function<void(TgarCustomEditFrame*)> ServedFrame() {
    // The callback gets the base frame type, hence the checked cast. Both inner data frames need
    // the provider: one lists the users found, the other serves the user's page. The lambda holds
    // this, so it must not outlive the fixture.
    return [this](TgarCustomEditFrame* F) {
      auto* S = dynamic_cast<TgarUserEditExFrame*>(F);
      ASSERT_NE(S, nullptr);
      S->FindDataFrame()->FrameDataSet()->SetAppServer(Provider);
      S->UserDataFrame()->FrameDataSet()->SetAppServer(Provider);
    };
  }
};

}  // namespace

// Given 0 lets the user decide: page 2 with one, page 3 without. Pages 2 and 3 are swapped when
// they do not fit, so 2 without a user becomes 3 and 3 with a user becomes 2. The cases for 1 and
// 4 keep the given page.
TEST(UserBox, TheStartPageFollowsTheUser) {
  const struct {
    int Given;
    bool HasUser;
    int Page;
  } Cases[] = {{0, false, 3}, {0, true, 2}, {2, false, 3}, {3, true, 2}, {1, false, 1}, {4, true, 4}};
  for (const auto& C : Cases) EXPECT_EQ(UserStartPage(uint8_t(C.Given), C.HasUser), C.Page) << C.Given << C.HasUser;
}

// The whole path runs inside one ClickButton call: the button opens the search form, the hook
// answers it, and the choice is written to the record and applied before the call returns.
TEST_F(TUserBoxFixture, AUserChosenInAColumnIsWrittenAndAppliedAtOnce) {
  ASSERT_TRUE(Frame.Open());
  // The grid's level edits through the frame, as a business view's grid does.
  QWidget Window;
  Window.resize(400, 200);
  auto* Grid = new TgarDataGrid(&Window);
  Grid->setGeometry(0, 0, 400, 200);
  TgarDataGridLevel* Level = Grid->AddLevel();
  Level->SetDataFrame(&Frame);
  TgarGridDBTableView* View = Level->View();
  TgarGridColumn* Col = View->DataController()->ColumnByFieldName("userguid");
  // Added only if the level has not already made a column for the field, so that the field does
  // not appear twice.
  if (!Col) Col = View->AddColumn("userguid");
  auto* Box = new TgarUserBox(&Window);
  auto* Cover = Box->AddDataFrameUserColumn(&Frame, View->DataController(), Col,
                                            MakeUserColumnOptions(0, false, true, ServedFrame(), nullptr, nullptr, true),
                                            "userguid", "ugName", "ugDescription");
  EXPECT_EQ(Cover->DataFrame(), &Frame);
  Window.show();
  QApplication::processEvents();
  int Shown = 0;
  SetModalFormTestHook([&](TpulForm& Form) {
    // Counted before any assertion, so Shown tells that a form opened even if the hook then fails.
    ++Shown;
    auto* F = Form.findChild<TgarUserEditExFrame*>("TgarUserEditExFrame");
    std::string Texts;
    // Collected for the failure message: if another form appears instead, its label texts show
    // what it said.
    for (auto* L : Form.findChildren<QLabel*>()) Texts += " " + L->text().toStdString();
    ASSERT_NE(F, nullptr) << Form.objectName().toStdString() << Texts;
    EXPECT_EQ(F->pcPages->currentWidget(), F->tsFind);  // an empty cell: the find page
    F->Find();
    ASSERT_EQ(F->gvFind->DataController()->RecordCount(), 2);
    // Record 1 is Petrov, and OK takes the focused record.
    F->gvFind->FocusRecord(1);
    Form.findChild<TpulButton*>("bOK")->click();
  });
  ASSERT_TRUE(Frame.Edit());
  TgarGridDBDataController* C = View->DataController();
  // The row is found by the key of notice 2 rather than assumed from its position.
  const QModelIndex Cell = C->IndexOfRecord(C->FindRecordIndexByKey(Variant(2)), C->IndexOfColumn(Col));
  View->setCurrentIndex(Cell);
  static_cast<QAbstractItemView*>(View)->edit(Cell);
  auto* Editor = View->findChild<TgarButtonEdit*>("CellEditor");
  ASSERT_NE(Editor, nullptr);
  // The text cannot be typed over, yet the button still works.
  EXPECT_FALSE(Editor->CanModify());
  Editor->ClickButton(0);
  EXPECT_EQ(Shown, 1);
  EXPECT_FALSE(Editor->CanModify());  // read-only again after the choice
  // Written into the record and applied: the frame browses, the server has the user.
  EXPECT_EQ(Frame.State(), TpulDataFrameState::dsBrowse);
  // Checks the provider's own data set, so a value that stopped in the frame would not pass.
  ASSERT_TRUE(Notices.Locate("Id", Variant(2), 0));
  EXPECT_EQ(Notices.FieldByName("userguid")->AsString(), Petrov);
  EXPECT_EQ(C->GetDisplayText(C->FindRecordIndexByKey(Variant(2)), Col), "Петров П.П.");
}

// The box wraps the view's edit handler while it lives. Deleting it has to restore the handler,
// clear the column's properties and bring back the plain display text.
TEST_F(TUserBoxFixture, FreeingTheBoxGivesTheViewItsHandlerBack) {
  ASSERT_TRUE(Frame.Open());
  TgarGridDBTableView View;
  TgarGridColumn* Col = View.AddColumn("userguid");
  View.DataController()->SetDataSource(Frame.GetDataSource());
  int Own = 0;
  // Set before the column is added, so that the box finds a handler to keep and call.
  View.OnInitEdit = [&](TgarGridDBTableView*, const TgarGridColumn*, TgarCustomEdit*, int) { ++Own; };
  auto* Box = new TgarUserBox;
  Box->AddDataFrameUserColumn(&Frame, View.DataController(), Col, MakeUserColumnOptions(0, true, false, nullptr, nullptr, nullptr, false),
                              "userguid", "ugName", "ugDescription");
  EXPECT_EQ(Box->ColumnsManager()->CoverCount(), 1);
  View.OnInitEdit(&View, Col, nullptr, 0);  // the box's watcher calls the view's own handler first
  EXPECT_EQ(Own, 1);
  delete Box;
  // Checked before the call, so a lost handler is reported here rather than invoked.
  ASSERT_TRUE(static_cast<bool>(View.OnInitEdit));
  View.OnInitEdit(&View, Col, nullptr, 0);
  EXPECT_EQ(Own, 2);
  EXPECT_EQ(Col->Properties, nullptr);
  // Record 0 is notice 1, whose receiver is Ivanov.
  EXPECT_EQ(View.DataController()->GetDisplayText(0, Col), Ivanov);  // the GUID again
  // The view is a local and goes before the fixture's frame, so it lets go of the frame's data
  // source first.
  View.DataController()->SetDataSource(nullptr);
}
