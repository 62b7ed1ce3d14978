// The comments of an order book through the real client against the real stand-in: the agency
// user opens "Примечания" of its book 1520 from the list, reads the operator's comments (focusing
// one marks it read on the server), may change its own comment only, and adds one that the server
// stores as the agency's.
#include <QApplication>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "appserver/AppServerDatabase.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulActions.h"
#include "controls/pulFormRender.h"
#include "documents/vkoOrderBookCommentEditFrm.h"
#include "documents/vkoOrderBookView.h"
#include "framework/desktop/bifDesktopForm.h"
#include "framework/desktop/bifNavBar.h"
#include "framework/garDataFrame.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "runtime/pulVariants.h"
#include "testkit/DesktopTestKit.h"
#include "testkit/pulDialogAnswers.h"

namespace {

// The order book list from the navigation bar ("Заказы"; an agent's "Работа с заявками").
TvkoOrderBookView* OpenList(TClientOnStandIn& Client, const std::string& Caption) {
  TbifDesktopForm* D = Client.Desktop();
  TbifNavBarItem* Item = D ? NavItem(D, Caption) : nullptr;
  if (!Item) return nullptr;
  Item->click();
  return dynamic_cast<TvkoOrderBookView*>(D->GetCurrentFrame());
}

TvkoOrderBookCommentEditFrame* OpenCommentWindow() {
  for (QWidget* W : QApplication::topLevelWidgets())
    if (auto* F = W->findChild<TvkoOrderBookCommentEditFrame*>(); F && W->isVisible()) return F;
  return nullptr;
}

int OpenCommentWindows() {
  int Count = 0;
  for (QWidget* W : QApplication::topLevelWidgets())
    if (W->isVisible() && W->findChild<TvkoOrderBookCommentEditFrame*>()) ++Count;
  return Count;
}

std::string Scalar(TClientOnStandIn& Client, const std::string& Sql) {
  TAppServerDatabase Db(Client.Dir.path().toStdString() + "/appserver.db");
  const auto R = Db.Query(Sql);
  return R.Rows.empty() || R.Rows[0][0].IsNull() ? std::string() : VarToStr(R.Rows[0][0]);
}

// Focuses the comment with that Id in the grid as a click would.
bool FocusComment(TvkoOrderBookCommentEditFrame* F, int32_t Id) {
  TgarGridDBDataController* C = F->dgvOrderBookComment->DataController();
  for (int R = 0; R < C->RecordCount(); ++R)
    if (VarToIntOrZero(C->GetRecordKey(R)) == Id) {
      // As a click does: the grid's current row moves the comments' cursor.
      F->dgvOrderBookComment->setCurrentIndex(C->IndexOfRecord(R, 1));
      QApplication::processEvents();
      const bool Done = VarToIntOrZero(F->DataSet()->FieldByName("Id")->Value()) == Id;
      if (!Done) ADD_FAILURE() << "focused " << VarToStr(F->DataSet()->FieldByName("Id")->Value()) << " at record " << R;
      return Done;
    }
  ADD_FAILURE() << "no record " << Id << " among " << C->RecordCount() << ", first key " << (C->RecordCount() ? VarToStr(C->GetRecordKey(0)) : "");
  return false;
}

}  // namespace

TEST(OrderBookCommentEndToEnd, TheAgencyReadsTheOperatorsCommentsAndAddsItsOwn) {
  // The operator's edition tells a user who is no employee that documents of employees stay closed.
  std::vector<std::string> Told;
  AnswerModalFormsYes(Told);
  TClientOnStandIn Client(u"agency");
  ASSERT_TRUE(Client.Started());
  TvkoOrderBookView* View = OpenList(Client, "Работа с заявками");
  ASSERT_NE(View, nullptr);
  TDataSet* P = View->DataFrameParams();
  if (P->State() != dsEdit && P->State() != dsInsert) P->Edit();
  P->FieldByName("DocNumbers")->SetValue(Variant("1520"));
  ASSERT_TRUE(View->SetActivePage(View->tsView));
  ASSERT_TRUE(WaitUntil([&] { return View->DataSet()->Active(); }));
  ASSERT_TRUE(View->DataSet()->Locate("DocNumber", Variant(1520), 0));
  View->aOrderBookEditComment->Update();
  ASSERT_TRUE(View->aOrderBookEditComment->isVisible());
  ASSERT_TRUE(View->aOrderBookEditComment->isEnabled());
  View->aOrderBookEditComment->trigger();
  TvkoOrderBookCommentEditFrame* F = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (F = OpenCommentWindow()) != nullptr && F->DataSet()->Active(); }, 30000));
  EXPECT_EQ(F->window()->windowTitle().toStdString(), "Примечания к заявке № 1520");
  ASSERT_EQ(F->DataSet()->RecordCount(), 3);

  // The manager's internal comment is the operator's: focused, it is read by the agency at once.
  ASSERT_TRUE(FocusComment(F, 2));
  EXPECT_EQ(VarToIntOrZero(F->DataSet()->FieldByName("ReadTimeFlag")->Value()), 0);
  EXPECT_FALSE(F->DataSet()->FieldByName("ReadTime")->IsNull());
  EXPECT_EQ(Scalar(Client, "SELECT ReaderGuid FROM vko_orderbookcomment WHERE Id = 2"), "{0B6F5C3A-1D2E-4F50-8A9B-C0D1E2F3A4C0}");
  EXPECT_NE(F->DataSet()->FieldByName("rgName_multilanguage")->AsString().find("Солнечный берег"), std::string::npos);
  // Nor may the agency change it, or unmark it.
  EXPECT_FALSE(F->DataFrame()->IsActionAllowed(TpulDataFrameAction::daEdit));
  F->aMarkCommentAsUnread->Update();
  EXPECT_FALSE(F->aMarkCommentAsUnread->isEnabled());
  // Its own question it may change.
  ASSERT_TRUE(FocusComment(F, 3));
  EXPECT_TRUE(F->DataFrame()->IsActionAllowed(TpulDataFrameAction::daEdit));

  // A new comment: importance 1, not internal, now; an empty text is refused and nothing is sent.
  ASSERT_TRUE(F->DataFrame()->New());
  EXPECT_EQ(F->DataSet()->FieldByName("CommentSeverity")->AsInteger(), 1);
  EXPECT_FALSE(F->DataSet()->FieldByName("IsInternal")->AsBoolean());
  EXPECT_FALSE(F->DataSet()->FieldByName("CreationTime")->IsNull());
  {
    std::vector<std::string> Said;
    AnswerModalFormsYes(Said);
    bool Refused = false;
    try {
      Refused = !F->DataFrame()->Apply();
    } catch (const Exception& E) {
      Refused = true;
      Said.push_back(E.what());
    }
    FailUnansweredModalForms();
    EXPECT_TRUE(Refused);
    EXPECT_NE(std::find(Said.begin(), Said.end(), "Поле не может быть пустым"), Said.end());
    EXPECT_EQ(Scalar(Client, "SELECT COUNT(*) FROM vko_orderbookcomment WHERE OrderBookId = 1"), "3");
  }
  F->DataSet()->FieldByName("Comment")->SetAsString("Трансфер нужен на четверых");
  ASSERT_TRUE(F->DataFrame()->Apply());
  EXPECT_EQ(Scalar(Client, "SELECT CreatorGuid || ' ' || IsInternal FROM vko_orderbookcomment WHERE Text = 'Трансфер нужен на четверых'"),
            "{0B6F5C3A-1D2E-4F50-8A9B-C0D1E2F3A4C0} 0");
  F->DataFrame()->Refresh();
  EXPECT_EQ(F->DataSet()->RecordCount(), 4);
  F->window()->resize(1260, 420);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(F->window(), "OrderBookComments").empty());
  F->window()->close();
  QApplication::processEvents();
  FailUnansweredModalForms();
  for (const std::string& T : Told) EXPECT_EQ(T, "Текущий пользователь не соответствует ни одному сотруднику. Будут недоступны документы.");
}

TEST(OrderBookCommentEndToEnd, TheEditorsButtonOpensOneCommentsWindowThatClosesWithTheEditor) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  FailUnansweredModalForms();
  auto Editor = std::make_unique<TvkoOrderBookEditFrame>();
  Editor->resize(1200, 760);
  ASSERT_TRUE(Editor->Edit(Variant(1), false));
  Editor->show();
  QApplication::processEvents();
  ASSERT_TRUE(Editor->bViewComment->isVisible());
  EXPECT_EQ(Editor->bViewComment->text().toStdString(), "Примечания");
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "OrderBookEditorCommentsButton").empty());
  Editor->bViewComment->click();
  TvkoOrderBookCommentEditFrame* F = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (F = OpenCommentWindow()) != nullptr && F->DataSet()->Active(); }, 30000));
  EXPECT_EQ(Editor->Comments(), F);
  EXPECT_EQ(F->window()->windowTitle().toStdString(), "Примечания к заявке № 1520");
  EXPECT_EQ(F->DataSet()->RecordCount(), 3);
  // Authors and readers by kind: employees by their names, the agency's contact person with his
  // position.
  {
    TgarGridDBDataController* C = F->dgvOrderBookComment->DataController();
    TgarGridColumn* Author = C->ColumnByName("dgvOrderBookCommentAuthor");
    TgarGridColumn* Reader = C->ColumnByName("dgvOrderBookCommentReader");
    const struct {
      int32_t Id;
      const char *Author, *Reader;
    } Cases[] = {
        {1, "Администратор", ""},
        {2, "Смирнова Ольга Викторовна", ""},
        {3, "Морозова Ирина(Менеджер)", "Смирнова Ольга Викторовна"},
    };
    for (const auto& Case : Cases) {
      int Row = -1;
      for (int R = 0; R < C->RecordCount(); ++R)
        if (VarToIntOrZero(C->GetRecordKey(R)) == Case.Id) Row = R;
      ASSERT_GE(Row, 0) << Case.Id;
      EXPECT_EQ(C->GetDisplayText(Row, Author), Case.Author) << Case.Id;
      EXPECT_EQ(C->GetDisplayText(Row, Reader), Case.Reader) << Case.Id;
    }
  }
  // A second click brings the same window forward, minimised or not.
  F->window()->showMinimized();
  Editor->bViewComment->click();
  QApplication::processEvents();
  EXPECT_EQ(OpenCommentWindows(), 1);
  EXPECT_EQ(OpenCommentWindow(), F);
  EXPECT_FALSE(F->window()->isMinimized());
  // The editor closes the book's comments with it.
  Editor.reset();
  QApplication::processEvents();
  EXPECT_EQ(OpenCommentWindows(), 0);
}
