// The automatic annulment date box over a book of the stand-in: its mode by the row's dates, the
// manual date proposed as the rule's next day (or the rule's date when that reaches the trip's
// start), a cleared manual date cancelling the annulment, the way back to the rule's date, and a
// manual date within the rule's date refused with its text; without the right nothing is editable.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QToolButton>
#include <gtest/gtest.h>

#include "testkit/EmployeeTestKit.h"
#include "testkit/OrderBookServerTest.h"
#include "clientdata/DB.h"
#include "controls/grid/garDropDownEdit.h"
#include "controls/pulControls.h"
#include "controls/pulFormRender.h"
#include "controls/pulForms.h"
#include "runtime/pulVariants.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/editor/vkoAutoAvoidDateBox.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/editor/vkoOrderBookEditorBook.h"
#include "orders/model/vkoOrderBookFrameTree.h"
#include "framework/garDataFrame.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulImageList.h"
#include "controls/pulVclUtils.h"
#include "orders/model/vkoOrderBookTexts.h"
#include "orders/model/vkoOrderStatusStyles.h"
#include "orders/model/vkoOrderStatusTexts.h"
#include "tourism/boxes/vkoOrderBookStatusImages.h"

namespace {

bool IsNull(TDataSet* D, const char* F) { return D->FieldByName(F)->IsNull(); }

struct TAutoAvoidTest : ::testing::Test {
  // The editors' employee: the administrator, whose rules open every demo book.
  TAdministratorEmployee Employee;
  TStandInServer Server{"auto_avoid"};
  std::unique_ptr<TvkoOrderBookEditFrame> Editor;
  bool Right = true;
  void SetUp() override {
    OrderBookConnectHook() = [P = Server.Providers](TvkoOrderBookFrameTree& Book) { Book.SetAppServer(P); };
    TvkoAutoAvoidDateBox::RightHook() = [this](const std::string& Name) { return Right && Name == "asoOrderBookAutoAvoidDate"; };
    // The user's zone is UTC here: the shown dates are the stored ones.
    TvkoAutoAvoidDateBox::UtcToLocalHook() = [](TDateTime T) { return T; };
    TvkoAutoAvoidDateBox::LocalToUtcHook() = [](TDateTime T) { return T; };
    Editor = std::make_unique<TvkoOrderBookEditFrame>();
    Editor->resize(1200, 760);
    SetModalFormTestHook([](TpulForm& F) {
      auto* L = F.findChild<QLabel*>("Message");
      ADD_FAILURE() << "unexpected message: " << (L ? L->text().toStdString() : F.objectName().toStdString());
    });
  }
  void TearDown() override {
    if (Editor && Editor->Book().BookFrame().GetActive()) Editor->Book().BookFrame().Cancel();
    Editor.reset();
    OrderBookConnectHook() = nullptr;
    TvkoAutoAvoidDateBox::RightHook() = nullptr;
    TvkoAutoAvoidDateBox::UtcToLocalHook() = [](TDateTime T) { return T; };
    TvkoAutoAvoidDateBox::LocalToUtcHook() = [](TDateTime T) { return T; };
    SetModalFormTestHook([](TpulForm& F) { ADD_FAILURE() << "unanswered modal form: " << F.objectName().toStdString(); });
  }
  TDataSet* Book() { return Editor->Book().BookFrame().GetDataSet(); }
  TvkoAutoAvoidDateBox* Box() { return Editor->vkoAutoAvoidDateBox; }
  // The book's rule date and its hotel order's start (the trip's start), then the box bound again.
  void Prepare(const Variant& Rule, const Variant& Override, const Variant& Start) {
    Book()->FieldByName("AutoAvoidDate")->SetValue(Rule);
    Book()->FieldByName("OverrideAvoidDate")->SetValue(Override);
    TpulCustomDataFrame* Abode = Editor->Book().GetAbodeOrderDataFrame();
    ASSERT_TRUE(Abode->Edit());
    Abode->GetDataSet()->FieldByName("BeginDate")->SetValue(Start);
    ASSERT_TRUE(Abode->Apply());
    Box()->BindDataFrame(&Editor->Book().BookFrame(), "vko_OrderBook");
  }
};

}  // namespace

TEST_F(TAutoAvoidTest, TheModeAndTheProposedManualDate) {
  ASSERT_TRUE(Editor->Edit(Variant(1001), false));
  Editor->show();
  QApplication::processEvents();
  struct Case {
    const char* Name;
    Variant Rule, Override, Start;
    int Mode;
    bool Toggle;
    double Proposed;  // the manual date after the toggle (0: no toggle)
  };
  const Case Cases[] = {
      {"no dates", Variant::Null(), Variant::Null(), Variant(46600.0), 0, false, 0},
      {"a rule date", Variant(46590.5), Variant::Null(), Variant(46600.0), 0, true, 46591.5},
      {"the next day reaches the start", Variant(46599.5), Variant::Null(), Variant(46600.0), 0, true, 46599.5},
      {"a later manual date", Variant(46590.5), Variant(46595.0), Variant(46600.0), 1, true, 0},
      {"an earlier manual date", Variant(46590.5), Variant(46580.0), Variant(46600.0), 0, true, 0},
  };
  for (const Case& C : Cases) {
    Prepare(C.Rule, C.Override, C.Start);
    EXPECT_EQ(Box()->Mode(), C.Mode) << C.Name;
    EXPECT_EQ(Box()->bOverride->isVisibleTo(Editor.get()), C.Toggle) << C.Name;
    if (!C.Toggle) {
      EXPECT_EQ(Box()->GetHintText(), "На заявку не распространяется автоматическая аннуляция") << C.Name;
    }
    if (C.Proposed != 0) {
      Box()->bOverride->click();
      EXPECT_EQ(Box()->Mode(), 1) << C.Name;
      EXPECT_DOUBLE_EQ(Book()->FieldByName("OverrideAvoidDate")->AsFloat(), C.Proposed) << C.Name;
      EXPECT_DOUBLE_EQ(VarToDateOrNoDate(Box()->GetAvoidDateValue()).Value, C.Proposed) << C.Name;
      EXPECT_FALSE(Box()->deAutoAvoidDate->Properties()->ReadOnly()) << C.Name;
    }
  }
}

TEST_F(TAutoAvoidTest, ACancelTheWayBackAndARefusedDate) {
  ASSERT_TRUE(Editor->Edit(Variant(1001), false));
  Editor->show();
  Prepare(Variant(46590.5), Variant::Null(), Variant(46600.0));
  Box()->bOverride->click();
  ASSERT_EQ(Box()->Mode(), 1);
  EXPECT_EQ(Box()->GetHintText(), "При нажатии кнопки дата автоматической аннуляции будет определена по правилу предоплаты и аннуляции.");
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "OrderBookEditorManualAvoidDate").empty());
  // A cleared manual date cancels the automatic annulment.
  Box()->deAutoAvoidDate->SetEditValueAsTyped(Variant::Null(), true);
  EXPECT_TRUE(Book()->FieldByName("CancelAvoid")->AsBoolean());
  EXPECT_TRUE(IsNull(Book(), "OverrideAvoidDate"));
  // A date within the rule's date or at the trip's start is refused with its text.
  struct Case {
    double Typed;
    bool Accepted;
  };
  const Case Cases[] = {{46590.5, false}, {46589.0, false}, {46600.0, false}, {46601.0, false}, {46595.25, true}};
  for (const Case& C : Cases) {
    std::string Error;
    EXPECT_EQ(Box()->ValidateEnteredDate(Variant(C.Typed), Error), C.Accepted) << C.Typed;
    if (!C.Accepted) {
      EXPECT_EQ(Error, vkoAutoAvoidBookOutOfRangeText) << C.Typed;
      EXPECT_DOUBLE_EQ(VarToDateOrNoDate(Box()->GetAvoidDateValue()).Value, 46590.0) << C.Typed;
    }
  }
  Box()->deAutoAvoidDate->SetEditValueAsTyped(Variant(46595.25), true);
  EXPECT_DOUBLE_EQ(Book()->FieldByName("OverrideAvoidDate")->AsFloat(), 46595.25);
  EXPECT_FALSE(Book()->FieldByName("CancelAvoid")->AsBoolean());
  // Back to the rule's date: the manual date and the cancel go.
  Box()->bOverride->click();
  EXPECT_EQ(Box()->Mode(), 0);
  EXPECT_TRUE(IsNull(Book(), "OverrideAvoidDate"));
  EXPECT_TRUE(IsNull(Book(), "CancelAvoid"));
  EXPECT_DOUBLE_EQ(VarToDateOrNoDate(Box()->GetAvoidDateValue()).Value, 46590.5);
  EXPECT_TRUE(Box()->deAutoAvoidDate->Properties()->ReadOnly());
}

TEST_F(TAutoAvoidTest, WithoutTheRightNothingIsEditable) {
  Right = false;
  ASSERT_TRUE(Editor->Edit(Variant(1001), false));
  Editor->show();
  Prepare(Variant(46590.5), Variant(46595.0), Variant(46600.0));
  EXPECT_EQ(Box()->Mode(), 1);
  EXPECT_FALSE(Box()->bOverride->isVisibleTo(Editor.get()));
  EXPECT_TRUE(Box()->deAutoAvoidDate->Properties()->ReadOnly());
}

// The status shows its picture; a due annulment colours it and the annulment date, and the first
// tourist row posted after that shows the status text once as a hint beside it; a book whose
// annulment day had not come at the first post shows none later either.
TEST_F(TAutoAvoidTest, TheStatusShowsItsPictureItsColourAndItsHintOnce) {
  TvkoOrderBookEditFrame::ClockHook() = [] { return TDateTime(46595.0); };
  struct Case {
    const char* Name;
    double RuleBeforeFirstPost;  // the annulment date when the first tourist row is posted
    bool HintAtFirstPost;
  };
  for (const Case& C : {Case{"due", 46590.5, true}, Case{"not yet due", 46598.5, false}}) {
    Editor = std::make_unique<TvkoOrderBookEditFrame>();
    Editor->resize(1200, 760);
    ASSERT_TRUE(Editor->Edit(Variant(1001), false)) << C.Name;
    Editor->show();
    QApplication::processEvents();
    auto* Status = dynamic_cast<TgarImageComboBox*>(Editor->eStatus);
    ASSERT_NE(Status, nullptr);
    const Variant Shown = Book()->FieldByName("StatusWithCISAbsent")->Value();
    EXPECT_TRUE(VarSameValues(Shown, Book()->FieldByName("Status")->Value())) << C.Name;
    ASSERT_GE(OrderBookStatusImageIndex(Shown), 0) << C.Name;
    const QImage Expected = OrderBookStatusImages()->GetPixmap(OrderBookStatusImageIndex(Shown)).toImage();
    bool Pictured = false;
    for (QAction* A : Status->InnerEdit()->actions())
      Pictured = Pictured || (A->isVisible() && A->icon().pixmap(16, 16).toImage() == Expected);
    EXPECT_TRUE(Pictured) << C.Name;
    EXPECT_EQ(Status->InnerEdit()->text().toStdString(), GetOrderBookStatusText(Shown)) << C.Name;
    Prepare(Variant(C.RuleBeforeFirstPost), Variant::Null(), Variant(46600.0));
    Editor->UpdateStatusColor();
    const QColor Due = QColor::fromRgba(AutoAvoidStyleColor(aasAutoAvoidToday));
    for (QWidget* W : {Editor->eStatus->InnerControl(), Box()->deAutoAvoidDate->InnerControl()})
      EXPECT_EQ(W->palette().color(QPalette::Base) == Due, C.HintAtFirstPost) << C.Name;
    auto PostTourist = [&] {
      TpulCustomDataFrame* Tourists = Editor->Book().GetTouristDataFrame();
      Tourists->GetDataSet()->First();
      ASSERT_TRUE(Tourists->Edit());
      Tourists->GetDataSet()->FieldByName("PassportData")->SetAsString("4510 000001");
      ASSERT_TRUE(Tourists->Apply());
    };
    PostTourist();
    QWidget* Hint = CurrentHintMessageWindow();
    ASSERT_EQ(Hint != nullptr, C.HintAtFirstPost) << C.Name;
    if (Hint) {
      Variant S, Notice, Avoid;
      Editor->GetEffectiveNoticeDate(Notice);
      Editor->GetEffectiveAvoidDate(Avoid);
      EXPECT_EQ(static_cast<QLabel*>(Hint)->text().toStdString(),
                FormatOrderStatusWithAutoAnnulment(Shown, Notice, Avoid, TDateTime(46595.0)));
      QWidget* E = Editor->eStatus;
      EXPECT_EQ(Hint->geometry().topLeft(), E->parentWidget()->mapToGlobal(QPoint(E->x() + E->width() - 10, E->y() + 10)));
      EXPECT_FALSE(RenderWidgetToPng(Hint, "OrderBookStatusHint").empty());
      EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "OrderBookEditorStatusDue").empty());
      HideHintMessage();
    }
    // Due now in either case: the hint is not shown again.
    Prepare(Variant(46590.5), Variant::Null(), Variant(46600.0));
    PostTourist();
    EXPECT_EQ(CurrentHintMessageWindow(), nullptr) << C.Name;
    Editor->Book().BookFrame().Cancel();
  }
  TvkoOrderBookEditFrame::ClockHook() = nullptr;
}
