// The group commands of the order book list through the real client against the real stand-in on
// loopback, while a second client's session holds some of the selected books: every command
// reports the held books and changes the others, and afterwards the first client holds no lock.
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "appserver/AppServerDatabase.h"
#include "appserver/AppServerSession.h"
#include "appserver/tests/TestLogin.h"
#include "connection/pulConnectionBroker.h"
#include "connection/rotGuid.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulActions.h"
#include "controls/pulControls.h"
#include "controls/pulFormRender.h"
#include "controls/pulForms.h"
#include "documents/group/vkcGroupRowsGrid.h"
#include "testkit/OtherClient.h"
#include "documents/group/vkoGroupAvoidDlg.h"
#include "documents/group/vkoGroupOperationDialogs.h"
#include "controls/grid/garDataGrid.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garLookupComboBox.h"
#include "tourism/cards/vkcSelectTreeGridDlg.h"
#include "documents/group/vkoGroupPrintDialogs.h"
#include "documents/group/vkoOrderBookGroupOperations.h"
#include "documents/vkoOrderBookView.h"
#include "framework/desktop/bifDesktopForm.h"
#include "framework/desktop/bifNavBar.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulVariants.h"
#include "testkit/DesktopTestKit.h"

namespace {

// Takes one side of the rows for comparison: the document texts, or the first line of each error
// text. Without a line break find returns npos and substr keeps the whole text.
std::vector<std::string> Column(const TvkcGroupUpdateSeimpleErrorList& Rows, bool Document) {
  std::vector<std::string> Out;
  for (const auto& R : Rows) Out.push_back(Document ? R.DocumentText : R.ErrorText.substr(0, R.ErrorText.find("\r\n")));
  return Out;
}

// Starts a client with its own server, opens the order book list and connects a second client to
// the same port. Modal forms are answered by one common hook, which a test extends through
// OnDialog; results are checked in the server's database as well as in the reports.
struct GroupEndToEnd : ::testing::Test {
  TClientOnStandIn Client;
  TvkoOrderBookView* View = nullptr;
  TvkoOrderBookGroupOperations* Ops = nullptr;
  // Created in SetUp, once the server is running and its port is known, and dropped in TearDown
  // while the server still exists.
  std::unique_ptr<TOtherClient> Other;
  // A copy of the shared set of dialog functions, taken before a test replaces entries in it, so
  // that TearDown can put them back.
  TvkoOrderBookGroupOperations::TDialogs Saved = TvkoOrderBookGroupOperations::Dialogs();
  std::vector<std::vector<std::string>> Reports;  // the engine's reports (document | text)
  std::vector<std::string> Messages;
  // A test's own step for each modal form, run before the default answer; it may close the form
  // itself.
  std::function<void(TpulForm&)> OnDialog;

  void SetUp() override {
    // A fatal failure here skips the test body, so the tests can use View, Ops and Other without
    // checking them; TearDown still runs.
    ASSERT_TRUE(Client.Started());
    TbifNavBarItem* Orders = NavItem(Client.Desktop(), "Заказы");
    ASSERT_NE(Orders, nullptr);
    Orders->click();
    View = dynamic_cast<TvkoOrderBookView*>(Client.Desktop()->GetCurrentFrame());
    ASSERT_NE(View, nullptr);
    Ops = OrderBookGroupOperations(*View);
    ASSERT_NE(Ops, nullptr);
    Other = std::make_unique<TOtherClient>(Client.Server.Port());
    // The order matters: messages and report rows are recorded first, then OnDialog acts, and only
    // then is a button pressed, which may end the form.
    SetModalFormTestHook([this](TpulForm& F) {
      if (auto* L = F.findChild<QLabel*>("Message")) Messages.push_back(L->text().toStdString());
      if (auto* R = dynamic_cast<TvkcGroupUpdateReportDialog*>(&F)) {
        std::vector<std::string> Rows;
        for (int I = 0; I < R->DataGrid->RowCount(); ++I)
          Rows.push_back(VarToStr(R->DataGrid->Value(I, "GridViewDocumentIdentity")) + " | " +
                         VarToStr(R->DataGrid->Value(I, "GridViewDescription")));
        Reports.push_back(Rows);
      }
      if (OnDialog) OnDialog(F);
      // OnDialog has already closed the form with a result; a further click would run its action a
      // second time.
      if (!F.isVisible() && F.ModalResult() != mrNone) return;
      for (const char* B : {"OK", "Yes"})
        if (auto* Button = F.findChild<TpulButton*>(B)) {
          Button->click();
          return;
        }
      // Covers application dialogs in which no button was found by the names above, unless a
      // result is already set.
      if (auto* D = dynamic_cast<TgarApplicationDialog*>(&F); D && F.ModalResult() == mrNone) D->bOK->click();
    });
  }
  void TearDown() override {
    // The hook from SetUp captures this fixture; left in place, it would point at a destroyed
    // object in the next test.
    SetModalFormTestHook([](TpulForm& F) { ADD_FAILURE() << "unanswered modal form: " << F.objectName().toStdString(); });
    TvkoOrderBookGroupOperations::Dialogs() = Saved;
    Other.reset();
  }
  void ShowBooks(const std::string& Numbers) {
    SetParam(View, "DocNumbers", Variant(Numbers));
    ASSERT_TRUE(View->SetActivePage(View->tsView));
    // The data arrives while the event loop turns, and rows can be selected only once they are
    // there. A failed ASSERT leaves just this function, which is why the tests check the record
    // count after calling it.
    ASSERT_TRUE(WaitUntil([&] { return View->DataSet()->Active(); }));
    View->GridView->SelectAllRows();
  }
  // Reads the server's database file directly, so the checks see what was really stored and not
  // what the client displays.
  TAppServerResultSet Query(const std::string& Sql) {
    TAppServerDatabase Db(Client.Dir.path().toStdString() + "/appserver.db");
    return Db.Query(Sql);
  }
  // First value of the first row as text. No row and a null both read "(null)", so neither can
  // pass for an expected number.
  std::string Scalar(const std::string& Sql) {
    auto R = Query(Sql);
    return R.Rows.empty() || R.Rows[0][0].IsNull() ? std::string("(null)") : VarToStr(R.Rows[0][0]);
  }
  // The user selects the books again after each command (a command refreshes the list).
  void Run(TpulAction* A) {
    View->GridView->SelectAllRows();
    // The action's state is brought up to date with the new selection before it is tested and
    // executed.
    A->Update();
    ASSERT_TRUE(A->isEnabled()) << A->objectName().toStdString();
    A->Execute();
  }
};

// Ids of the books shown as 2001 to 2004, 2011 and 2012: here the number is the id plus 1000.
const std::vector<int32_t> Selected = {1001, 1002, 1003, 1004, 1011, 1012};
const std::vector<std::string> Held = {"№2002 | Документ заблокирован", "№2003 | Документ заблокирован"};

}  // namespace

TEST_F(GroupEndToEnd, HeldBooksAreReportedTheOthersChangeAndNoLockIsLeft) {
  ShowBooks("2001,2002,2003,2004,2011,2012");
  ASSERT_EQ(View->DataSet()->RecordCount(), 6);
  ASSERT_EQ(View->GridView->SelectedRowCount(), 6);
  // Both locks stay until ReleaseAll near the end, so each command below meets the same two held
  // books.
  ASSERT_TRUE(Other->LockBook(1002));
  ASSERT_TRUE(Other->LockBook(1003));
  // A reference to the shared set: an entry replaced here stays replaced for the following
  // commands until TearDown.
  auto& D = TvkoOrderBookGroupOperations::Dialogs();

  // The responsible: the held books are reported, the others get employee 5 and a history row
  // (2011's is 5 already: a row of its own, no history).
  D.Responsible = [](Variant& Id) {
    Id = Variant(5);
    return true;
  };
  Run(Ops->aGroupChangeResponsible);
  ASSERT_EQ(Reports.size(), 1u);
  EXPECT_EQ(Reports[0], (std::vector<std::string>{Held[0], Held[1], "№2011 | Указанный ответственный в документе №2011 уже установлен"}));
  EXPECT_EQ(Scalar("SELECT count(*) FROM vko_orderbook WHERE Id IN (1001, 1004, 1011, 1012) AND ResponsibleId = 5"), "4");
  EXPECT_EQ(Scalar("SELECT count(*) FROM vko_orderbook WHERE Id IN (1002, 1003) AND ResponsibleId = 5"), "0");
  // Six selected, less two held, less 2011 which already had employee 5, makes 3 rows.
  EXPECT_EQ(Scalar("SELECT count(*) FROM vko_orderbookhistory WHERE Event = 3029"), "3");
  EXPECT_EQ(Scalar("SELECT p.ParamValue FROM vko_orderbookhistoryparam p JOIN vko_orderbookhistory h ON h.Id = p.OrderBookHistoryId "
                   "WHERE h.Event = 3029 AND h.OrderBookId = 1001 AND p.ParamNo = 2"),
            "Волкова Анна Сергеевна");
  // Cancelling the dialog runs nothing and shows nothing.
  Reports.clear();
  D.Responsible = [](Variant&) { return false; };
  Run(Ops->aGroupChangeResponsible);
  EXPECT_TRUE(Reports.empty());

  // The comment.
  Reports.clear();
  D.Comment = [](Variant& S, Variant& I, Variant& C) {
    S = Variant(1);
    I = Variant(false);
    C = Variant("Проверить визы группы");
    return true;
  };
  Run(Ops->aGroupAddComment);
  ASSERT_EQ(Reports.size(), 1u);
  EXPECT_EQ(Reports[0], Held);
  // One comment for each of the four free books.
  EXPECT_EQ(Scalar("SELECT count(*) FROM vko_orderbookcomment WHERE Text = 'Проверить визы группы'"), "4");

  // Extended statuses: 3 assigned, 2 removed, by key locks (call 338).
  D.ExtStatuses = [](std::vector<int32_t>& Ids) {
    Ids = {3, -2};
    return true;
  };
  // From here on the report opens no form: the rows go to LastRows, which the date command below
  // relies on too.
  D.Report = [this](const TvkcGroupUpdateSeimpleErrorList& Rows) { Ops->LastRows = Rows; };
  Run(Ops->aOrderAttrubutes);
  EXPECT_EQ(Column(Ops->LastRows, true), (std::vector<std::string>{"Заявка № 2002", "Заявка № 2003"}));
  EXPECT_EQ(Column(Ops->LastRows, false)[0],
            "Операция 'Групповое присвоение дополнительных статусов заявкам' блокирована.");
  EXPECT_EQ(Scalar("SELECT count(*) FROM vko_orderextstatuslist WHERE ExtStatusId = 3 AND OrderBookId IN (1001, 1004, 1011, 1012)"), "4");
  EXPECT_EQ(Scalar("SELECT count(*) FROM vko_orderextstatuslist WHERE ExtStatusId = 3 AND OrderBookId IN (1002, 1003)"), "0");

  // The automatic-annulment date: the server answers every book (2001, 2002, 2011 and 2012 have one).
  D.AutoAvoidDate = [](const Variant& Latest, const Variant&, Variant& Date) {
    // Half a day after the latest date handed in, for example 46310.25 becomes 46310.75.
    Date = Variant(Latest.AsDouble() + 0.5);
    return true;
  };
  Ops->aGroupChangeAutoAvoidDate->Update();
  ASSERT_TRUE(Ops->aGroupChangeAutoAvoidDate->isVisible());
  Run(Ops->aGroupChangeAutoAvoidDate);
  // This command reports all the books, not just the refused ones, in the order of selection: row
  // 1 is the held 2002 and row 3 is 2004, which has no date to change.
  ASSERT_EQ(Ops->LastRows.size(), 6u);
  EXPECT_EQ(Ops->LastRows[1].DocumentText, "2002");
  EXPECT_EQ(Ops->LastRows[1].ErrorText, "Ресурс заблокирован");
  EXPECT_EQ(Ops->LastRows[3].ErrorText, "Отсуствует дата автоматической аннуляции для изменения");

  // Tickets: the held books first, then the server's rows.
  D.Tickets = [](const TvkoPrepareTicketsSeimpleList&, bool) {};
  Run(Ops->aIssueTickets);
  ASSERT_GE(Ops->LastTickets.size(), 6u);
  EXPECT_EQ(Ops->LastTickets[0].OrderBookNumber, "Заявка № 2002");
  EXPECT_EQ(Ops->LastTickets[1].OrderBookNumber, "Заявка № 2003");

  // The group annulment: the held books are refused by the server, the others annulled.
  std::vector<std::string> Outcomes;
  // Drives the real annulment dialog: tick all rows, press OK, read the outcome of each row,
  // close. Reading comes after OK, when the error column holds the results, and before the dialog
  // is closed.
  OnDialog = [&](TpulForm& F) {
    auto* A = dynamic_cast<TvkoGroupAvoidOrderBookReportDialog*>(&F);
    // Other forms, such as questions asked on the way, are left to the default answer.
    if (!A) return;
    for (int R = 0; R < A->DataGrid->RowCount(); ++R) A->SetChecked(R, true);
    A->resize(1000, 460);
    A->show();
    EXPECT_FALSE(RenderWidgetToPng(A, "GroupAvoidOrderBookDialogPrepared").empty());
    A->bOK->click();
    for (int R = 0; R < A->DataGrid->RowCount(); ++R)
      Outcomes.push_back(VarToStr(A->DataGrid->Value(R, "GridViewDocumentIdentity")) + " | " +
                         VarToStr(A->DataGrid->Value(R, "GridViewError")));
    EXPECT_FALSE(RenderWidgetToPng(A, "GroupAvoidOrderBookDialogDone").empty());
    A->bkClose->click();
  };
  D.Avoid = Saved.Avoid;
  Run(Ops->aGroupAvoidOrderBook);
  // The function refers to the local Outcomes, while the hook that calls it lives until TearDown,
  // so it must be cleared here.
  OnDialog = nullptr;
  ASSERT_EQ(Outcomes.size(), 6u);
  EXPECT_EQ(Outcomes[1], "2002 | Заявка № 2002 не аннулирована: Документ заблокирован другим пользователем.");
  // 2003's seats are priced by their fare now, so it is sent too and refused as 2002 is.
  EXPECT_EQ(Outcomes[2], "2003 | Заявка № 2003 не аннулирована: Документ заблокирован другим пользователем.");
  EXPECT_EQ(Scalar("SELECT count(*) FROM vko_orderbook WHERE Id IN (1002, 1003) AND Status = 5"), "0");
  // Asks for at least one annulled book among the four free ones, not for all four.
  EXPECT_GE(std::stoi(Scalar("SELECT count(*) FROM vko_orderbookstate WHERE OrderBookId IN (1001, 1004, 1011, 1012) AND "
                             "IsAvoided = 1")),
            1);
  // Annulled with penalties, a book is invoiced for them: "Аннулировано без штрафа" only where none is charged.
  EXPECT_EQ(Scalar("SELECT count(*) FROM vko_orderbook b WHERE Id IN (1001, 1004, 1011, 1012) AND Status = 5 AND EXISTS "
                   "(SELECT 1 FROM vko_basedocument d WHERE d.OrderBookId = b.Id AND d.DocumentStatus <> 6 AND d.Total <> 0)"),
            "0");

  // The stand-in holds none of the first client's locks: with the second client's released, it
  // can take every selected book.
  Other->ReleaseAll();
  EXPECT_EQ(Other->LockableBooks(Selected), 6);
}

// The responsible is picked in the employee dialog that the responsible editor's button opens; the
// dialog offers the working employees (a dismissed one is not offered), and to a user without the
// right to name others only himself.
TEST_F(GroupEndToEnd, TheNewResponsibleIsPickedInTheEmployeeDialog) {
  ShowBooks("2001");
  ASSERT_EQ(View->DataSet()->RecordCount(), 1);
  // If employee 6 were responsible from the start, the last check would hold without any change
  // having been made.
  ASSERT_NE(Scalar("SELECT ResponsibleId FROM vko_orderbook WHERE Id = 1001"), "6");
  std::vector<std::set<int>> Offered;  // by each opening of the employee dialog
  int Pick = 0;                        // 0: the dialog is cancelled
  std::string Title;
  OnDialog = [&](TpulForm& F) {
    if (auto* E = dynamic_cast<TvkcEmployeeSelectDialog*>(&F)) {
      Title = E->windowTitle().toStdString();
      TgarGridDBDataController* C = E->Grid->Levels()[0]->View()->DataController();
      TDataSet* D = C->DataSet();
      std::set<int> Ids;
      // Collects just the records the dialog lets through, so the set tells what the user could
      // choose and not all that was loaded.
      for (int R = 0; R < C->RecordCount(); ++R)
        if (E->IsRecordVisible(C, R)) Ids.insert(VarToIntDef(C->GetFieldValue(R, D->FindField("Id")), 0));
      Offered.push_back(Ids);
      if (!Pick) {
        E->bCancel->click();
        return;
      }
      // The ASSERT leaves only this function, not the test.
      ASSERT_TRUE(E->FocusRecordOf(C, C->FindRecordIndexByKey(Variant(Pick))));
      E->resize(760, 460);
      E->show();
      QApplication::processEvents();
      EXPECT_FALSE(RenderWidgetToPng(E, "GroupResponsibleEmployeeDialog").empty());
      // Hidden again after the picture, so that once bOK gives a result the common hook takes the
      // form as answered and presses nothing more.
      E->hide();
      E->aOK->Update();
      E->bOK->click();
      return;
    }
    // This form opens first. Each click on its button opens the employee dialog inside it, which
    // comes back to this same function through the hook, so Offered gains one entry per click.
    if (auto* R = dynamic_cast<TvkcGroupChangeResponsibleDialog*>(&F)) {
      const auto& Buttons = R->eResponsibleid->Properties()->Buttons();
      ASSERT_GE(Buttons.size(), 2u);
      EXPECT_TRUE(Buttons[1].Visible) << "the employee dialog's button";
      // Without the right to name others.
      R->MayChooseOthers = false;
      R->CurrentEmployeeId = Variant(1);
      R->eResponsibleid->ClickButton(1);
      // Pick is still 0, so the dialog was cancelled and must leave the edit empty.
      EXPECT_TRUE(VarIsEmptyValue(R->eResponsibleid->EditValue()));
      R->MayChooseOthers = true;
      // Has to be set before the click, which returns only after the employee dialog has been
      // answered.
      Pick = 6;
      R->eResponsibleid->ClickButton(1);
      EXPECT_EQ(VarToIntDef(R->eResponsibleid->EditValue(), 0), 6);
      R->show();
      QApplication::processEvents();
      EXPECT_FALSE(RenderWidgetToPng(R, "GroupResponsibleDialogPicked").empty());
    }
  };
  Run(Ops->aGroupChangeResponsible);
  OnDialog = nullptr;
  EXPECT_EQ(Title, "Выбор сотрудника");
  ASSERT_EQ(Offered.size(), 2u);
  EXPECT_EQ(Offered[0], std::set<int>{1});
  EXPECT_TRUE(Offered[1].count(6));
  EXPECT_FALSE(Offered[1].count(4)) << "a dismissed employee";
  // After OnDialog returns, the common hook presses OK in the responsible dialog, which is what
  // sends employee 6 to the server.
  EXPECT_EQ(Scalar("SELECT ResponsibleId FROM vko_orderbook WHERE Id = 1001"), "6");
}

TEST_F(GroupEndToEnd, TheGroupPrintMakesOnePdfOfTheFreeBooksInvoices) {
  ShowBooks("1601,1602,1603");
  ASSERT_EQ(View->DataSet()->RecordCount(), 3);
  // Book 3002 is the one numbered 1602; it is locked after the list is loaded and so remains among
  // the selected.
  ASSERT_TRUE(Other->LockBook(3002));
  QTemporaryDir Out;
  const std::string File = Out.path().toStdString() + "/group.pdf";
  // Supplies the file name without a save dialog. It refers to a local variable, and TearDown
  // replaces it before another test could call it.
  TvkoOrderBookGroupOperations::Dialogs().PdfFileName = [&] { return File; };
  std::vector<std::string> Blocked, Listed;
  OnDialog = [&](TpulForm& F) {
    auto* P = dynamic_cast<TvkoGroupPrintInvoicesDialog*>(&F);
    if (!P) return;
    for (int R = 0; R < P->DataGrid->RowCount(); ++R) Blocked.push_back(VarToStr(P->DataGrid->Value(R, "GridViewDocumentIdentity")));
    Listed.push_back(P->mInvoiceList->toPlainText().toStdString());
  };
  Run(Ops->aGroupPrintInvoices);
  OnDialog = nullptr;
  EXPECT_EQ(Blocked, std::vector<std::string>{"Заявка № 1602"});
  EXPECT_EQ(Listed, std::vector<std::string>{"1601, 1603"});
  EXPECT_EQ(Ops->LastPdf, File);
  QFile F(QString::fromStdString(File));
  ASSERT_TRUE(F.open(QIODevice::ReadOnly));
  const QByteArray Bytes = F.readAll();
  EXPECT_TRUE(Bytes.startsWith("%PDF"));
  // Two pages for the two free books; the page tree's nodes match the shorter text too and are
  // subtracted.
  EXPECT_EQ(Bytes.count("/Type /Page") - Bytes.count("/Type /Pages"), 2);
  Other->ReleaseAll();
  // All three can be taken, the two printed ones included, so printing has left no lock behind.
  EXPECT_EQ(Other->LockableBooks({3001, 3002, 3003}), 3);
}
