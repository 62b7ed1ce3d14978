// The group update engine over a real grid view: which records run, the per-document lock and its
// release on every path, the error rows and their report, the actions it takes over, and the
// default operation's and document info's rules.
#include <QApplication>
#include <QLabel>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulActions.h"
#include "controls/pulControls.h"
#include "controls/pulFormRender.h"
#include "controls/pulForms.h"
#include "controls/pulProgressDlg.h"
#include "documents/group/vkcGroupRowsGrid.h"
#include "documents/group/vkcGroupUpdate.h"
#include "documents/group/vkcGroupUpdateHelperBox.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"

namespace {

// A list of books (Id, DocNumber) in a grid view, some rows selected.
struct TBooks {
  TpulClientDataSet Data;
  TDataSource Source;
  TgarGridDBTableView View;
  explicit TBooks(int Count, bool IdColumn = true) {
    Data.FieldDefs().Add("Id", ftInteger, 0);
    Data.FieldDefs().Add("DocNumber", ftInteger, 0);
    Data.CreateDataSet();
    for (int I = 0; I < Count; ++I) {
      Data.Append();
      Data.FieldByName("Id")->SetAsInteger(100 + I);
      Data.FieldByName("DocNumber")->SetAsInteger(2000 + I);
      Data.Post();
    }
    // Without the flag only the view's column is left out. The dataset still has its Id field,
    // which is what the lookup by number relies on.
    if (IdColumn) View.AddColumn("Id");
    View.AddColumn("DocNumber");
    Source.SetDataSet(&Data);
    View.DataController()->SetDataSource(&Source);
    View.SetMultiSelect(true);
  }
  // The body runs while Data, Source and View all still exist, so the view is unbound before the
  // members go in reverse order.
  ~TBooks() { View.DataController()->SetDataSource(nullptr); }
  // Takes record indexes, not view rows, and has the controller turn each one into a model index.
  // The old selection is cleared first, so a call replaces it and an empty list leaves nothing
  // selected.
  void Select(const std::vector<int>& Rows) {
    View.ClearRowSelection();
    for (int R : Rows)
      View.selectionModel()->select(View.DataController()->IndexOfRecord(R),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
};

// The server's locks as the engine sees them: keys refused, every lock and release recorded.
struct TFakeLocks {
  // Refused holds whole keys such as "vko_orderbook:101", which are compared as they stand with
  // the key the engine asks for.
  std::vector<std::string> Refused, Locked;
  std::vector<TGUID> Taken, Released;
  // Copied by the member initializer, so before the constructor body replaces the service's two
  // functions.
  TvkcGroupLockService Saved = GroupLockService();
  TFakeLocks() {
    GroupLockService().Lock = [this](const TvkcDocumentLockInfo& L, const TGUID& G) {
      for (const auto& K : Refused)
        if (K == L.Keys) return false;
      // Reached only for a granted key. A refused one leaves no trace in Locked or Taken, so Taken
      // can be compared directly with Released.
      Locked.push_back(L.Keys);
      Taken.push_back(G);
      return true;
    };
    GroupLockService().Release = [this](const TGUID& G) { Released.push_back(G); };
  }
  // The installed functions capture this object, so they must be gone from the shared service
  // before it dies.
  ~TFakeLocks() { GroupLockService() = Saved; }
};

// Answers every modal form with its OK; keeps the report rows and messages it saw.
struct TModalAnswers {
  std::vector<std::string> Messages;
  std::vector<std::vector<std::string>> Reports;
  TModalAnswers() {
    // The hook reads what the form shows first and clicks afterwards, because the click answers
    // the form.
    SetModalFormTestHook([this](TpulForm& F) {
      if (auto* L = F.findChild<QLabel*>("Message")) Messages.push_back(L->text().toStdString());
      // Each report row becomes "identity | description", for example "№2001 | не сохранено", and
      // each report dialog adds one entry to Reports.
      if (auto* R = dynamic_cast<TvkcGroupUpdateReportDialog*>(&F)) {
        std::vector<std::string> Rows;
        for (int I = 0; I < R->DataGrid->RowCount(); ++I)
          Rows.push_back(VarToStr(R->DataGrid->Value(I, "GridViewDocumentIdentity")) + " | " +
                         VarToStr(R->DataGrid->Value(I, "GridViewDescription")));
        Reports.push_back(Rows);
      }
      // The first button found by name is clicked and ends the search, so a form having both gets
      // its OK. A form with neither falls through to the application dialog's own OK button.
      for (const char* B : {"OK", "Yes"})
        if (auto* Button = F.findChild<TpulButton*>(B)) {
          Button->click();
          return;
        }
      if (auto* D = dynamic_cast<TgarApplicationDialog*>(&F)) D->bOK->click();
    });
  }
  ~TModalAnswers() {
    // The earlier hook is not put back. From here on a modal form that nobody answers fails the
    // test with its object name.
    SetModalFormTestHook([](TpulForm& F) { ADD_FAILURE() << "unanswered modal form: " << F.objectName().toStdString(); });
  }
};

// The row lists hold record indexes from 0. Edited and Report are compared whole and in order, so
// an extra, missing or misplaced entry fails the case.
struct TCase {
  const char* Name;
  std::vector<int> Selected;
  std::vector<int> RefusedRows;   // rows whose lock the server refuses
  std::vector<int> FailingRows;   // rows whose edit answers False
  std::vector<int> RaisingRows;   // rows whose edit raises
  bool StopOnFailure;
  std::vector<int> Edited;        // rows whose edit ran, in order
  std::vector<std::string> Report;  // the report's rows
};

class TRecordingOperation : public TvkcDefaultGroupUpdateOperation {
public:
  using TvkcDefaultGroupUpdateOperation::TvkcDefaultGroupUpdateOperation;
  bool Stop = false;
  // Makes the engine's stop rule a setting of the case. Left at false, a document that fails does
  // not end the run.
  bool StopOnFailure() override { return Stop; }
};

}  // namespace

// Runs the same operation through a table of cases, with fresh books, locks and answers for each
// one, so nothing recorded in one case reaches the next. The edit routine plays the part that the
// case gives each row: it succeeds, answers false with an error row, or throws.
TEST(GroupUpdate, RunsTheSelectedRecordsUnderTheirLocksAndReportsTheOthers) {
  const TCase Cases[] = {
      {"all locked and edited", {0, 1, 2}, {}, {}, {}, false, {0, 1, 2}, {}},
      {"a refused lock is a report row, the others run", {0, 1, 2, 3}, {1, 3}, {}, {}, false, {0, 2},
       {"№2001 | Документ заблокирован", "№2003 | Документ заблокирован"}},
      {"a failed edit does not stop by default", {0, 1, 2}, {}, {0}, {}, false, {0, 1, 2}, {"№2000 | не сохранено"}},
      {"stop on failure ends at the first failed document", {0, 1, 2}, {}, {1}, {}, true, {0, 1}, {"№2001 | не сохранено"}},
      {"a raised edit is shown and the run goes on", {0, 1, 2}, {}, {}, {1}, false, {0, 1, 2}, {}},
      {"only the selection runs", {3}, {}, {}, {}, false, {3}, {}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TBooks Books(5);
    Books.Select(C.Selected);
    TFakeLocks Locks;
    // The key is the table name in lower case, a colon and the Id. Refusing row 1 therefore means
    // "vko_orderbook:101", although the operation is given "vko_OrderBook".
    for (int R : C.RefusedRows) Locks.Refused.push_back("vko_orderbook:" + std::to_string(100 + R));
    TModalAnswers Answers;
    std::vector<int> Edited;
    auto Op = std::make_unique<TRecordingOperation>(
        "", "Документ %s",
        [&](TvkcCustomGroupUpdateOperation&, const TvkcCustomUpdatingDocumentInfo& Info, TvkcUpdateDocumentErrorList& Errors) {
          // The cast to a reference throws if the info is of another type, so a wrong document
          // class cannot pass unnoticed.
          const auto& U = dynamic_cast<const TvkcUpdatingDocumentInfo&>(Info);
          // Turns the Id back into the record index: 102 - 100 gives row 2.
          const int Row = VarToIntOrZero(U.GetDocumentId()) - 100;
          // Recorded before the outcome is chosen, so rows that fail or raise count as edited too.
          // A row whose lock was refused does not get here.
          Edited.push_back(Row);
          // A raise adds nothing to Errors, which is why the case with a raising row expects an
          // empty report and all three rows edited.
          for (int F : C.RaisingRows)
            if (F == Row) throw Exception("сбой сервера");
          for (int F : C.FailingRows)
            if (F == Row) {
              // The error row makes the report line, while the false result is what StopOnFailure
              // acts on. The stop case needs both: row 1 is reported and row 2 is not reached.
              Errors.AddError(&Info, "не сохранено");
              return false;
            }
          return true;
        },
        nullptr, nullptr, "vko_OrderBook");
    Op->Stop = C.StopOnFailure;
    TpulProgressDialog Progress;
    TvkcGroupUpdater Updater(nullptr, &Progress);
    // The updater takes ownership below, so this pointer is kept to name the operation in Execute.
    // It stays valid as long as Updater does.
    TvkcCustomGroupUpdateOperation* Raw = Op.get();
    int Before = 0, After = 0;
    Op->OnBeforeRun = [&](TvkcCustomGroupUpdateOperation*) { ++Before; };
    Op->OnAfterRun = [&](TvkcCustomGroupUpdateOperation*) { ++After; };
    Updater.AddOperation(std::move(Op), &Books.View, nullptr);
    // A raised edit goes to the application's handler, which shows it; the run goes on.
    Updater.Execute(Raw, &Books.View);
    EXPECT_EQ(Edited, C.Edited);
    // Both hooks fire once per run, not once per document, and also in the cases where an edit
    // fails or raises.
    EXPECT_EQ(Before, 1);
    EXPECT_EQ(After, 1);
    // Every lock taken is released, whatever the edit did.
    EXPECT_EQ(Locks.Released.size(), Locks.Taken.size());
    // The order matches as well, because one document's lock is released before the next one is
    // taken. With rows 1 and 3 of four refused, both lists hold two GUIDs.
    EXPECT_EQ(Locks.Released, Locks.Taken);
    // A run without error rows must not open the report dialog at all, rather than open an empty
    // one.
    if (C.Report.empty()) {
      EXPECT_TRUE(Answers.Reports.empty());
    } else {
      ASSERT_EQ(Answers.Reports.size(), 1u);
      EXPECT_EQ(Answers.Reports[0], C.Report);
    }
    EXPECT_FALSE(Progress.IsShowing());
  }
}

// Covers the two ways a run ends up with no work or no lock: an empty selection, and an operation
// whose lock table is an empty string. The updater has no progress dialog here, so the run must
// also manage without one.
TEST(GroupUpdate, NothingSelectedOrNothingToDoRunsNoDocument) {
  TBooks Books(3);
  TFakeLocks Locks;
  TModalAnswers Answers;
  int Edits = 0, Before = 0;
  auto Make = [&] {
    auto Op = std::make_unique<TvkcDefaultGroupUpdateOperation>(
        "Изменить выбранные документы?", "%s",
        [&](TvkcCustomGroupUpdateOperation&, const TvkcCustomUpdatingDocumentInfo&, TvkcUpdateDocumentErrorList&) {
          ++Edits;
          return true;
        },
        nullptr, nullptr, "");
    // Counts runs that really start. The engine calls this hook only once it has at least one
    // document.
    Op->OnBeforeRun = [&](TvkcCustomGroupUpdateOperation*) { ++Before; };
    return Op;
  };
  TvkcGroupUpdater Updater(nullptr, nullptr);
  auto Op = Make();
  TvkcCustomGroupUpdateOperation* Raw = Op.get();
  // Action has no handlers of its own, so what happens below comes from the ones AddOperation
  // installs.
  TpulAction Action;
  Updater.AddOperation(std::move(Op), &Books.View, &Action);
  // No selection: the action is off; a direct run asks, and does nothing else.
  Books.Select({});
  Action.OnUpdate(&Action);
  EXPECT_FALSE(Action.isEnabled());
  Updater.Execute(Raw, &Books.View);
  // The question comes before the selection is looked at, so it is asked even when nothing is
  // selected. Its positive answer still leads to no edit and no OnBeforeRun.
  EXPECT_EQ(Answers.Messages, std::vector<std::string>{"Изменить выбранные документы?"});
  EXPECT_EQ(Edits, 0);
  EXPECT_EQ(Before, 0);
  // With a selection the action runs it, without a lock table no lock is asked.
  Books.Select({1, 2});
  Action.OnUpdate(&Action);
  EXPECT_TRUE(Action.isEnabled());
  // The action's handler goes the same way as a direct Execute, question included, and edits
  // records 1 and 2.
  Action.OnExecute(&Action);
  EXPECT_EQ(Edits, 2);
  EXPECT_TRUE(Locks.Taken.empty());
}

// Checks who decides in two places: the action's earlier OnUpdate overrides the engine's enabling,
// and the privilege check stops a run before it begins.
TEST(GroupUpdate, TheActionsOwnUpdateHasTheLastWord) {
  TBooks Books(3);
  Books.Select({0});
  TpulAction Action;
  // Has to be set before AddOperation, which saves the handler it finds and calls it after its
  // own. One row is selected, so the disabled state checked below comes from this handler.
  Action.OnUpdate = [&Action](QObject*) { Action.setEnabled(false); };
  TvkcGroupUpdater Updater(nullptr, nullptr);
  auto Op = std::make_unique<TvkcDefaultGroupUpdateOperation>("", "%s", nullptr, nullptr, nullptr, "");
  Updater.AddOperation(std::move(Op), &Books.View, &Action);
  Action.OnUpdate(&Action);
  EXPECT_FALSE(Action.isEnabled());
  // A user without the privilege is told so and nothing runs.
  auto Denied = std::make_unique<TvkcDefaultGroupUpdateOperation>("", "%s", nullptr, nullptr, nullptr, "");
  // The run ends at this check, with the message about privileges as the only form shown.
  Denied->PrivilegeCheck = [] { return false; };
  TvkcCustomGroupUpdateOperation* Raw = Denied.get();
  Updater.AddOperation(std::move(Denied), &Books.View, nullptr);
  TModalAnswers Answers;
  Updater.Execute(Raw, &Books.View);
  EXPECT_EQ(Answers.Messages, std::vector<std::string>{"Недостаточно привилегий для выполнения требуемой операции."});
}

// Goes through the default operation with no routines supplied: the error row for a missing edit,
// the form of the lock key, the prompt text and the refusal of a document without an id.
TEST(GroupUpdate, DefaultOperationRules) {
  TBooks Books(3);
  Books.Select({0, 2});
  TFakeLocks Locks;
  TModalAnswers Answers;
  // Without an edit routine every document is reported.
  TvkcGroupUpdater Updater(nullptr, nullptr);
  auto Op = std::make_unique<TvkcDefaultGroupUpdateOperation>("", "Документ %s", nullptr, nullptr, nullptr, "vko_OrderBook");
  TvkcCustomGroupUpdateOperation* Raw = Op.get();
  Updater.AddOperation(std::move(Op), &Books.View, nullptr);
  Updater.Execute(Raw, &Books.View);
  ASSERT_EQ(Answers.Reports.size(), 1u);
  // Two rows in the report show that the first failure did not stop the run, which is the default
  // operation's own rule.
  EXPECT_EQ(Answers.Reports[0], (std::vector<std::string>{"№2000 | Не задана процедура редактирования",
                                                          "№2002 | Не задана процедура редактирования"}));
  // The lock comes before the edit is tried, so both documents were locked even though there was
  // no routine to run. The keys follow the order of the selection, Id 100 and then 102.
  EXPECT_EQ(Locks.Locked, (std::vector<std::string>{"vko_orderbook:100", "vko_orderbook:102"}));
  // The lock key and the progress prompt of one book.
  TvkcDefaultUpdatingDocumentInfo Info;
  // Load takes the record index directly and does not need the record to be selected; record 1
  // gives Id 101 and number 2001.
  ASSERT_TRUE(Info.Load(&Books.View, 1, *Raw));
  TvkcDocumentLockInfo Lock;
  Raw->GetLockInfo(Info, Lock);
  EXPECT_EQ(Lock.Keys, "vko_orderbook:101");
  EXPECT_TRUE(Lock.Flag);
  // The operation's "Документ %s" is filled with the info's own text, "№2001".
  EXPECT_EQ(Raw->GetDocumentText(Info), "Документ №2001");
  // An info without an id cannot be locked.
  TvkcDefaultUpdatingDocumentInfo Empty;
  EXPECT_THROW(Raw->PrepareDocument(Empty), Exception);
}

// The view shows only DocNumber, so the id must come from the dataset: record 2 shows 2002, and
// the dataset's row with that number has Id 102.
TEST(GroupUpdate, DocumentInfoFindsTheIdByNumberWithoutAnIdColumn) {
  TBooks Books(3, false);
  TvkcDefaultGroupUpdateOperation Op("", "%s", nullptr, nullptr, nullptr, "");
  TvkcDefaultUpdatingDocumentInfo Info;
  ASSERT_TRUE(Info.Load(&Books.View, 2, Op));
  EXPECT_EQ(VarToIntOrZero(Info.DocumentId), 102);
  EXPECT_EQ(Info.GetDocumentText(), "№2002");
  // A number that the dataset does not hold.
  Books.Data.Last();
  Books.Data.Edit();
  Books.Data.FieldByName("DocNumber")->Clear();
  Books.Data.Post();
  // The grid must take up the cleared number before Load reads the record through the view again.
  Books.View.DataController()->Rebuild();
  // A plain try block is used because the message is checked, not just the type. Coming back from
  // Load without an exception is a failure of its own.
  try {
    Info.Load(&Books.View, 2, Op);
    ADD_FAILURE() << "no error";
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "TvkcDefaultUpdatingDocumentInfo - отсутствует столбец DocumentId");
  }
}

// An error may be added without a document, and a code that is not given reads back as -1. With
// one item only index 0 is valid, so index 3 raises a message naming both the index and the count.
TEST(GroupUpdate, ErrorListIndexOutOfBounds) {
  TvkcUpdateDocumentErrorList L;
  L.AddError(nullptr, "a");
  EXPECT_EQ(L.Items(0).Code, -1);
  try {
    L.Items(3);
    ADD_FAILURE() << "no error";
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "TvkcUpdateDocumentErrorList - IndexOutOfBounds. Index - 3, Count - 1");
  }
}

// Fills the dialog directly, without a run, using texts of different length. The image is only
// checked for having content, so this test does not judge how the rows look.
TEST(GroupUpdate, TheErrorReportRendersItsRows) {
  TvkcGroupUpdateReportDialog Dialog;
  TvkcGroupUpdateSeimpleErrorList Rows = {
      {"Заявка № 2003", "Операция 'Групповое присвоение дополнительных статусов заявкам' блокирована."},
      {"№2007", "Документ заблокирован"},
      {"№2009", "Указанный ответственный в документе №2009 уже установлен"}};
  Dialog.Fill(Rows);
  EXPECT_EQ(Dialog.DataGrid->RowCount(), 3);
  EXPECT_FALSE(Dialog.bCancel->isVisible());
  Dialog.show();
  EXPECT_FALSE(RenderWidgetToPng(&Dialog, "GroupUpdateReportDialog").empty());
}
