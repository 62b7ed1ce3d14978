// The client view and the parameter view over orders of the in-memory stand-in provider: closing
// while a row is edited asks once, the language parameter of the grid's datasets, the merge
// command's availability, and the parameter page that keeps the user while its values are invalid.
#include <QApplication>
#include <QLabel>
#include <gtest/gtest.h>

#include "controls/tests/TestHelpers.h"
#include "framework/tests/TestServer.h"
#include "framework/views/garClientVwFrame.h"
#include "controls/pulControls.h"
#include "controls/pulFormRender.h"
#include "runtime/pulVariants.h"

namespace {

// Drives both views over three orders kept in a local dataset, which a test provider serves under
// the name the views ask for. SetUp fills the dataset and the document's settings; MakeView then
// wires a new view to them but leaves it closed, so that a test can add handlers or check its
// state before data is read. Posted edits travel back through the provider, which lets a test
// check the result in Server itself.
struct TViewFixture : ::testing::Test {
  TpulClientDataSet Server;
  std::shared_ptr<TTestServer> Provider = std::make_shared<TTestServer>();
  TgarApplicationDocument Doc;
  void SetUp() override {
    Doc.SetName("docOrder");
    Doc.SetCaption("Заказы");
    Doc.SetDisplayMode(dmInplace);
    Doc.SetAllowedActions(DefaultAllowedActions);
    Server.FieldDefs().Add("Id", ftInteger).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
    Server.FieldDefs().Add("Client", ftString, 30);
    Server.CreateDataSet();
    for (auto [Id, Client] : {std::pair{1, "Иванов"}, {2, "Петрова"}, {3, "Сидоров"}}) {
      Server.Append();
      Server.FieldByName("Id")->SetAsInteger(Id);
      Server.FieldByName("Client")->SetAsString(Client);
      Server.Post();
    }
    // Makes the three rows the dataset's unchanged starting content; otherwise they would remain
    // in its change log as inserts.
    Server.MergeChangeLog();
    Provider->AddProvider("AS_Order_View", &Server);
  }
  template <class F>
  std::unique_ptr<F> MakeView(bool LanguageParam) {
    auto V = std::make_unique<F>();
    TgarFrameClientDataset* D = V->DataSet();
    D->SetAppServer(Provider);
    D->SetProviderName("AS_Order_View");
    D->SetAutoAssignKeyValue(false);
    // The parameter is optional so that one test can compare a view that has it with one that does
    // not.
    if (LanguageParam) D->Params().CreateParam(ftString, "language", ptInput);
    // The document list's key parameter (Null: every order), which the parameter page shows.
    D->Params().CreateParam(ftInteger, "Id", ptInput);
    V->DataFrame->SetAutoProcessing(dapDocumentList);
    V->DataFrame->SetApplicationDocument(&Doc);
    // Every view starts in ENU, the value the language test expects first.
    V->SetLanguage(LanguageCodeToId("ENU"));
    return V;
  }
};

}  // namespace

// Cancel must refuse the close and keep the row in editing; Yes must then allow it and bring the
// new name to the server's dataset.
TEST_F(TViewFixture, ClosingWhileARowIsEditedAsksOnce) {
  auto View = MakeView<TgarClientViewFrame>(false);
  View->Open();
  ASSERT_TRUE(View->IsDataActive());
  auto* C = View->GridView->DataController();
  ASSERT_EQ(C->RecordCount(), 3);
  ASSERT_TRUE(C->StartEditing());
  View->DataSet()->FieldByName("Client")->SetAsString("Иванова");
  // Counts only the questions of the cancelled close, which must be exactly one.
  int Asked = 0;
  {
    // Each answer is confined to its own block, so the Cancel answer is gone before the Yes answer
    // is made.
    TModalAnswer Cancel([&](TpulForm& F) {
      ++Asked;
      EXPECT_EQ(F.findChild<QLabel*>("Message")->text().toStdString(), "Сохранить изменения?");
      F.findChild<TpulButton*>("Cancel")->click();
    });
    EXPECT_FALSE(View->CanClose());
  }
  EXPECT_EQ(Asked, 1);
  EXPECT_TRUE(View->Grid->IsAnyLevelEditing());
  {
    TModalAnswer Yes([](TpulForm& F) { F.findChild<TpulButton*>("Yes")->click(); });
    EXPECT_TRUE(View->CanClose());
  }
  EXPECT_FALSE(View->Grid->IsAnyLevelEditing());
  // Looks in the source dataset rather than the view's, so an edit posted only locally would fail
  // the test.
  EXPECT_EQ(VarToStr(Server.Lookup("Id", Variant(1), "Client")), "Иванова");
}

TEST_F(TViewFixture, TheListTakesTheFocusWhenShown) {
  auto View = MakeView<TgarClientViewFrame>(false);
  View->Open();
  View->show();
  // The focus is read through the view's own focusWidget, which does not need the test window to
  // be the active one.
  View->ShowAndFocus();
  QApplication::processEvents();
  EXPECT_EQ(View->focusWidget(), View->GridView);
}

TEST_F(TViewFixture, LanguageParameterFollowsTheFrame) {
  auto With = MakeView<TgarClientViewFrame>(true);
  EXPECT_TRUE(With->SetLanguageParam());
  EXPECT_EQ(VarToStr(With->DataSet()->Params().ParamByName("language").Value()), "ENU");
  // No second SetLanguageParam call follows: changing the frame's language must update the
  // parameter by itself, from ENU to DEU.
  With->SetLanguage(LanguageCodeToId("DEU"));
  EXPECT_EQ(VarToStr(With->DataSet()->Params().ParamByName("language").Value()), "DEU");
  // Without the parameter nothing is set and nothing is reloaded.
  auto Without = MakeView<TgarClientViewFrame>(false);
  EXPECT_FALSE(Without->SetLanguageParam());
}

TEST_F(TViewFixture, MergeNeedsTheLevelsPermission) {
  auto View = MakeView<TgarClientViewFrame>(false);
  View->Open();
  View->Grid->SetFocusedView(View->GridView);
  EXPECT_EQ(View->GetMergeRowsDialogClass(), "TgarMergeRowsGridDialog");
  EXPECT_EQ(View->GetMergeRowsSource(), View->GridView);
  // The level does not permit merging until AllowMergeRows is set, even though the view is focused
  // and already offered as the source.
  EXPECT_FALSE(View->CanMergeRows());
  View->GridLevel->AllowMergeRows = true;
  EXPECT_TRUE(View->CanMergeRows());
  EXPECT_EQ(View->GetParentContextControl(), View->Grid);
}

// Follows one frame through a refused move, an allowed move and the return to the parameters,
// checking the page and the data at each step.
TEST_F(TViewFixture, InvalidParametersKeepTheParameterPage) {
  auto View = MakeView<TgarClientParamViewFrame>(false);
  View->Open();
  EXPECT_FALSE(View->IsDataActive());  // the data waits for the view page
  EXPECT_EQ(View->GetParentContextControl(), nullptr);
  EXPECT_TRUE(View->CanClearParams());
  bool Valid = false;
  // The handler holds Valid by reference, so setting it to true later changes the answer without a
  // new handler.
  View->DataFrameParams()->OnValidate = [&](TgarInternalParamsDataSource*, TDataSet*, bool& V) { V = Valid; };
  EXPECT_FALSE(View->SetActivePage(View->tsView));
  EXPECT_FALSE(View->ViewPageActive());
  // A refused move must stop before the data is opened, not merely keep the page.
  EXPECT_FALSE(View->IsDataActive());
  Valid = true;
  EXPECT_TRUE(View->SetActivePage(View->tsView));
  EXPECT_TRUE(View->ViewPageActive());
  EXPECT_TRUE(View->IsDataActive());
  EXPECT_EQ(View->GetParentContextControl(), View->Grid);
  View->show();
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(View.get(), "ClientParamViewFrame").empty());
  // Back to the parameters; closing the data closes every level's.
  EXPECT_TRUE(View->SetActivePage(View->tsParams));
  View->CloseData();
  EXPECT_FALSE(View->IsDataActive());
}
