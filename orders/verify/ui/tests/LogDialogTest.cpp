// The protocol dialogs driven through their real widgets: buttons by the protocol's kinds and the
// user's right, answers, links, re-check, sorting, and renders of what the user sees.
#include <QApplication>
#include <QLabel>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/pulControls.h"
#include "controls/pulFormRender.h"
#include "controls/pulForms.h"
#include "orders/model/vkoOrderBookIntf.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "orders/verify/ui/vkoOrderBookErrorLogger.h"
#include "orders/verify/ui/vkoOrderBookLogDlg.h"
#include "orders/verify/vkoOrderBookVerifyGUI.h"

namespace {

// Pumps events until Done holds, for at most 500 rounds of up to 10 ms each, and returns Done's
// last value, so a condition that never comes true ends in false instead of a hang.
bool Spin(const std::function<bool()>& Done) {
  for (int I = 0; I < 500 && !Done(); ++I) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return Done();
}

// Answers the modal forms shown in its scope, then restores the hook that fails unanswered ones.
class TModalAnswerScope {
public:
  explicit TModalAnswerScope(std::function<void(TpulForm&)> Answer) { SetModalFormTestHook(std::move(Answer)); }
  // Installs the failing hook outright and does not bring back an earlier answer, so scopes must
  // follow one another and not nest.
  ~TModalAnswerScope() {
    SetModalFormTestHook([](TpulForm& Form) { ADD_FAILURE() << "unanswered modal form: " << Form.objectName().toStdString(); });
  }
};

// A check whose records say what they are; its fix action notes the record.
class TTextCheck : public TvkcCustomProtocolRecordProcessor {
public:
  // Texts of the records whose fix action ran, in call order; the link tests read it to see which
  // record was reached and when.
  std::vector<std::string> Fixed;
  void Execute() override {}
  // Reads back the value that the fixture's Add stored under the same name.
  void GetRecordText(TvkcProtocolRecord& R, const std::string&, std::string& Text) override { Text = VarToStr(R.Value("Text")); }
  void GetCaption(TvkcProtocolRecord&, const std::string&, std::string& Text) override { Text = "Исправить"; }
  void ExecuteFixAction(TvkcProtocolRecord& R, const std::shared_ptr<IvkcLogDlgNavigation>&) override {
    Fixed.push_back(VarToStr(R.Value("Text")));
  }
};

// Plays the opener: ShowProtocolDialog stores the dialog here and finds it again on the next show,
// and a closing dialog sets the pointer back to null.
class TOpener : public IvkcLogDlgNavigation {
public:
  TvkcLogDialog* Dialog = nullptr;
  int ReChecks = 0;
  // Runs inside ReCheck, while the grid is detached from the protocol, so a test may refill the
  // records here.
  std::function<void()> OnReCheck;
  TvkcLogDialog* GetLogDialog() override { return Dialog; }
  void ReCheck() override {
    ++ReChecks;
    if (OnReCheck) OnReCheck();
  }
  void SetLogDialog(TvkcLogDialog* D) override { Dialog = D; }
};

class LogDialog : public ::testing::Test {
protected:
  // The lambda captures the fixture and reads Right at each call, so a test can change the right
  // between two shows.
  void SetUp() override { TvkoOrderBookLogDialog::ErrorsIgnoreRightHook() = [this] { return Right; }; }
  void TearDown() override {
    // The dialog has to go while P and Check still exist, because it points at the protocol
    // without owning it.
    if (Opener->Dialog) Opener->Dialog->Free();
    Opener->Dialog = nullptr;
    QCoreApplication::processEvents();
    TvkoOrderBookLogDialog::ErrorsIgnoreRightHook() = nullptr;
    ApplicationEnvironmentKindHook() = nullptr;
  }
  void Add(uint8_t Kind, const std::string& Text) { P.AddRecord(Kind, &Check)->SetValue("Text", Variant(Text)); }
  static TvkcLogDialog* Make() { return TpulForm::Create<TvkoOrderBookLogDialog>(); }
  // Passes an empty title, so any heading a test sees was set by the dialog itself during Refresh.
  uint8_t Show(bool CancelMode, bool Modal) {
    return ShowProtocolDialog(Make, &P, "Протокол проверки заявки - заявка №1520", CancelMode, Opener, "", Modal);
  }
  TvkcLogDialog* D() { return Opener->Dialog; }
  bool Right = false;
  // Declared before P so that it is destroyed after it: the records in P refer to this check.
  TTextCheck Check;
  TvkcProtocol P;
  std::shared_ptr<TOpener> Opener = std::make_shared<TOpener>();
};

}  // namespace

// Buttons by the protocol's kinds, the right and the edition (a save: not cancel mode).
TEST_F(LogDialog, ButtonsFollowKindsRightsAndEdition) {
  // Kinds fill the protocol, Right and Agency feed the two hooks, and the four flags are the
  // expected button states.
  struct Case {
    std::vector<uint8_t> Kinds;
    bool Right;
    int32_t Agency;
    bool IgnoreVisible, IgnoreEnabled, OkVisible, OkEnabled;
  };
  const Case Cases[] = {
      {{1}, false, 0, true, true, false, false},    // warnings only: Ignore
      {{1, 2}, true, 0, true, true, false, true},   // a critical warning and the right
      {{2}, false, 0, true, false, false, false},   // without the right
      {{2}, true, 1, true, false, false, false},    // the agency edition never passes over it
      {{1, 3}, true, 0, false, false, true, false}, // an error: OK shown, disabled
      {{0}, false, 0, true, false, false, true},    // information only
  };
  // The modeless dialog stays open, so the rows share one window and each must undo the state of
  // the row before: {1, 3} hides Ignore and shows OK, then {0} reverses both.
  for (const Case& C : Cases) {
    Right = C.Right;
    ApplicationEnvironmentKindHook() = [A = C.Agency] { return A; };
    P.Clear();
    for (uint8_t K : C.Kinds) Add(K, "запись " + std::to_string(K));
    // A modeless show returns before the user can answer, hence no answer.
    EXPECT_EQ(Show(false, false), ldrNone);
    auto* Dlg = D();
    ASSERT_TRUE(Dlg);
    EXPECT_EQ(Dlg->bIgnore->isVisible(), C.IgnoreVisible);
    EXPECT_EQ(Dlg->bIgnore->isEnabled(), C.IgnoreEnabled);
    EXPECT_EQ(Dlg->bOK->isVisible(), C.OkVisible);
    EXPECT_EQ(Dlg->bOK->isEnabled(), C.OkEnabled);
    EXPECT_TRUE(Dlg->bReCheck->isVisible());
    EXPECT_FALSE(Dlg->bCancel->isVisible());
    // Only kind 3 changes the heading: {1, 3} counts one error and gets the error title, while {2}
    // counts none and gets the warning title.
    EXPECT_EQ(Dlg->lTitle->text().toStdString(), std::count(C.Kinds.begin(), C.Kinds.end(), 3) ? SvkoLogTitleErrors : SvkoLogTitleWarnings);
  }
}

TEST_F(LogDialog, ModalSaveGoesOnOnlyOnItsAnswers) {
  Add(1, "Предупреждение о заказе");
  {
    // The hook answers while the modal form is up; a lone warning lets Ignore close it.
    TModalAnswerScope Answer([](TpulForm& Form) { static_cast<TvkcLogDialog&>(Form).bIgnore->click(); });
    EXPECT_EQ(Show(false, true), ldrIgnore);
  }
  Spin([&] { return Opener->Dialog == nullptr; });
  EXPECT_EQ(Opener->Dialog, nullptr);  // closed and forgotten
  // Closing the window gives no answer: the save stops.
  {
    // The opener forgot the first dialog, so this show builds a new one. Closing the window passes
    // through no button handler, and Result keeps its initial ldrNone.
    TModalAnswerScope Answer([](TpulForm& Form) { Form.close(); });
    EXPECT_EQ(Show(false, true), ldrNone);
  }
}

TEST_F(LogDialog, AnErrorKeepsTheDialogOpen) {
  Add(3, "Ошибка в заказе");
  int Calls = 0;
  {
    TModalAnswerScope Answer([&](TpulForm& Form) {
      ++Calls;
      auto& Dlg = static_cast<TvkcLogDialog&>(Form);
      // Called directly, because with an error Ignore is hidden and OK disabled, so clicks would
      // not get through. Both calls still write Result, and Cancel must overwrite the ldrIgnore
      // left by the second.
      Dlg.aOkExecute();
      Dlg.aIgnoreExecute();
      EXPECT_TRUE(Dlg.isVisible());  // neither closes it
      Dlg.bCancelClick();
    });
    EXPECT_EQ(Show(false, true), ldrCancel);
  }
  EXPECT_EQ(Calls, 1);
}

TEST_F(LogDialog, ExplicitCheckIsModelessWithReCheckAndCancel) {
  Add(1, "Первое");
  EXPECT_EQ(Show(true, false), ldrNone);
  auto* Dlg = D();
  ASSERT_TRUE(Dlg && Dlg->isVisible());
  EXPECT_FALSE(Dlg->bIgnore->isVisible());
  EXPECT_FALSE(Dlg->bOK->isVisible());
  EXPECT_TRUE(Dlg->bReCheck->isVisible());
  EXPECT_TRUE(Dlg->bCancel->isVisible());
  // Re-check refills the protocol in place.
  Opener->OnReCheck = [this] {
    // Clearing the records is allowed here because the dialog let go of them before calling
    // ReCheck; Refresh attaches the grid again afterwards.
    P.Clear();
    Add(3, "После перепроверки");
  };
  QTest::mouseClick(Dlg->bReCheck, Qt::LeftButton);
  EXPECT_EQ(Opener->ReChecks, 1);
  EXPECT_EQ(Dlg->DataSource()->GetRecordCount(), 1);
  EXPECT_EQ(VarToStr(Dlg->DataSource()->GetValue(0, 2)), "После перепроверки");
  // The same dialog is used again; a stale answer never comes back.
  Dlg->Result = ldrOk;
  EXPECT_EQ(Show(true, false), ldrNone);
  EXPECT_EQ(D(), Dlg);
  QTest::mouseClick(Dlg->bCancel, Qt::LeftButton);
  // Read before events are pumped, since a closed dialog frees itself.
  EXPECT_EQ(Dlg->Result, ldrCancel);
  Spin([&] { return Opener->Dialog == nullptr; });
}

TEST_F(LogDialog, RecordsSortErrorsFirstAndLinksFix) {
  Add(1, "w1");
  Add(3, "e1");
  Add(0, "i1");
  Add(2, "c1");
  Add(1, "w2");
  Add(3, "e2");
  Show(true, false);
  auto* Dlg = D();
  std::vector<std::string> Rows;
  // The records were added with kinds 1, 3, 0, 2, 1, 3, so rows 0 to 5 map to records 1, 5, 3, 0,
  // 4, 2.
  for (int32_t R = 0; R < 6; ++R) Rows.push_back(VarToStr(Dlg->DataSource()->GetValue(Dlg->RecordOfRow(R), 2)));
  EXPECT_EQ(Rows, (std::vector<std::string>{"e1", "e2", "c1", "w1", "w2", "i1"}));
  EXPECT_TRUE(Dlg->DataSource()->GetValue(6, 2).IsNull());
  // GetValue takes record indexes, not grid rows: record 0 is "w1", though the grid shows it
  // fourth.
  EXPECT_EQ(VarToStr(Dlg->DataSource()->GetValue(0, 1)), "Предупреждение");
  EXPECT_EQ(Dlg->DataSource()->GetValue(1, 0).AsInteger(), 48);
  // A link of a modeless dialog: the fix runs after the click, the dialog is minimised.
  const QModelIndex Cell = Dlg->dgLog->model()->index(2, 3);
  Dlg->dgLog->resizeColumnsToContents();
  QTest::mouseClick(Dlg->dgLog->viewport(), Qt::LeftButton, {}, Dlg->dgLog->visualRect(Cell).center());
  EXPECT_EQ(Dlg->Result, ldrLink);
  // Still empty right after the click, because a modeless link postpones its fix until events run.
  EXPECT_TRUE(Check.Fixed.empty());
  EXPECT_TRUE(Spin([&] { return !Check.Fixed.empty(); }));
  EXPECT_EQ(Check.Fixed, std::vector<std::string>{"c1"});
}

TEST_F(LogDialog, ALinkOfAModalDialogFixesAtOnceAndCloses) {
  Add(2, "c1");
  // LinkClicked takes a record index. It runs during the modal show, so the fix is done before
  // Show returns and no pumping is needed.
  TModalAnswerScope Answer([](TpulForm& Form) { static_cast<TvkcLogDialog&>(Form).LinkClicked(0); });
  EXPECT_EQ(Show(false, true), ldrLink);
  EXPECT_EQ(Check.Fixed, std::vector<std::string>{"c1"});
}

TEST_F(LogDialog, EmptyProtocolShowsTheEmptyCaption) {
  Show(true, false);
  auto* Dlg = D();
  EXPECT_FALSE(Dlg->dgLog->isVisible());
  EXPECT_FALSE(Dlg->lTitle->isVisible());
  EXPECT_TRUE(Dlg->lEmptyCaption->isVisible());
  EXPECT_EQ(Dlg->lEmptyCaption->text().toStdString(), "В результате проверки в заявке не обнаружено ни одной ошибки");
  EXPECT_FALSE(RenderWidgetToPng(Dlg, "OrderBookLogDialogEmpty").empty());
}

TEST_F(LogDialog, RendersOfASave) {
  // The check below is an EXPECT, which goes on after a failure, so the matching
  // FinalizeOrderBookVerify is still reached.
  InitializeOrderBookVerify();
  Add(1, "Для заказа №1520/2 не указана Организация или Поставщик");
  Add(3, "Заказ №1520/1 не подтвержден");
  Add(2, "В пункте тура \"Перелёт Москва - Сочи\" не сделано ни одного заказа");
  Add(1, "Турист Сидоров Семён не участвует ни в одном заказе заявки");
  Show(true, false);
  EXPECT_FALSE(RenderWidgetToPng(D(), "OrderBookLogDialogCheck").empty());
  FinalizeOrderBookVerify();
}
