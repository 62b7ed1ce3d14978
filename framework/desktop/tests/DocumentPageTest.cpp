/*
 * Opens documents as pages of a desktop window and checks how a page applies, closes, asks about
 * changes and passes popups and mouse moves to the edit frame inside it. That frame does no data
 * work: it writes its calls to a static log and answers from static flags, so a test can check
 * their order or force a failure. Pages are opened through the desktop's own document functions,
 * by class name. Modal questions are answered by a hook, which has to be set before the action
 * that raises them. The last test checks the text input form without a desktop.
 */
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <gtest/gtest.h>

#include "framework/desktop/bifClientApplication.h"

#include "framework/desktop/bifDesktopForm.h"
#include "framework/desktop/bifExecEditFrame.h"
#include "controls/grid/garCustomEdit.h"
#include "framework/garAppFramework.h"
#include "framework/ui/garWinAppFramework.h"
#include "controls/pulDialogs.h"
#include "controls/pulApplication.h"
#include "controls/pulForms.h"
#include "runtime/pulSysUtils.h"

namespace {

// Stands in for a real document editor. The page creates it, so its behaviour is set through
// statics, which reach the instance already open as well.
class TPageEditFrame : public TgarEditFrame {
public:
  explicit TPageEditFrame(QWidget* Owner) : TgarEditFrame(Owner) { resize(300, 200); }
  static inline std::vector<std::string> Log;
  static inline bool Modified = false, CloseRaises = false, ApplyResult = true;
  std::string GetCaption() override { return "Заявка"; }
  std::string GetIdentityText() override { return "№ 7"; }
  void SetApplicationDocument(TgarApplicationDocument*) override {}
  TgarApplicationDocument* GetApplicationDocument() override { return nullptr; }
  std::string GetKeyFieldNames() override { return "Id"; }
  Variant GetIdentityValue() override { return Variant(7); }
  bool New() override {
    Log.push_back("New");
    SetState(TgarDataFrameState::dsNew);
    return true;
  }
  bool Copy(const Variant&) override { return true; }
  // New, Edit and Open each leave a different state behind, as a real editor would; after this one
  // the page counts as being edited.
  bool Edit(const Variant&, bool) override {
    Log.push_back("Edit");
    SetState(TgarDataFrameState::dsEdit);
    return true;
  }
  bool Open(const Variant&, bool, bool) override {
    Log.push_back("Open");
    SetState(TgarDataFrameState::dsBrowse);
    return true;
  }
  bool IsModified() override { return Modified; }
  bool Apply() override {
    Log.push_back("Apply");
    return ApplyResult;
  }
  bool Close() override {
    Log.push_back("Close");
    // The call is logged before it raises, so a failed close is still seen in the log.
    if (CloseRaises) throw Exception("нет связи");
    return true;
  }
};

// A page's edit frame that takes popup requests and follows the navigation menu.
class TMenuEditFrame : public TPageEditFrame, public IbifNavigationMenuClient {
public:
  explicit TMenuEditFrame(QWidget* Owner) : TPageEditFrame(Owner) {
    // A child at an offset, owned by the frame, so that moves it receives can be told from moves
    // sent to the frame itself.
    Follower = new TFollower(this);
    Follower->setGeometry(10, 10, 50, 50);
  }
  struct TFollower : QWidget {
    using QWidget::QWidget;
    int Moves = 0;
    void mouseMoveEvent(QMouseEvent*) override { ++Moves; }
  };
  TFollower* Follower;
  TbifNavBarGroup* Group = nullptr;
  std::vector<QPoint> Popups;
  QWidget* GetNavigationMouseControl() override { return Follower; }
  void SetNavigationMenuGroup(TbifNavBarGroup* G) override { Group = G; }

protected:
  void contextMenuEvent(QContextMenuEvent* e) override {
    Popups.push_back(e->pos());
    e->accept();
  }
};

// Uses a bare framework with no module: documents are opened by class name and need no menu items.
struct TPages : ::testing::Test {
  TgarWinApplicationFramework Fw;
  TbifDesktopForm* Form = nullptr;
  void SetUp() override {
    RegisterEditFrameClass<TPageEditFrame>("TPageEditFrame");
    RegisterEditFrameClass<TMenuEditFrame>("TMenuEditFrame");
    TPageEditFrame::Log.clear();
    TPageEditFrame::Modified = TPageEditFrame::CloseRaises = false;
    TPageEditFrame::ApplyResult = true;
    SetApplicationFrameworkAccessor([this] { return &Fw; });
    WelcomeViewClassName().clear();
    Form = CreateDesktop(nullptr, nullptr);
  }
  void TearDown() override {
    SetModalFormTestHook(nullptr);
    // The window, with any page left open, is destroyed while the framework accessor still works.
    delete Form;
    SetApplicationFrameworkAccessor(nullptr);
    WelcomeViewClassName() = "TbifWelcomeViewFrame";
  }
  // Opens document 7 and returns its page, or null if the desktop made some other kind of frame.
  TbifExecutiveEditFrame* Open(bool AsEdit, const char* Class = "TPageEditFrame") {
    IbifExecutiveFrame* Page = nullptr;
    EXPECT_TRUE(EditDocumentInDesktopEx(Form, Class, Variant(7), nullptr, nullptr, AsEdit, false, false,
                                        false, false, nullptr, nullptr, Page));
    return dynamic_cast<TbifExecutiveEditFrame*>(Page);
  }
};

}  // namespace

TEST_F(TPages, AnEditedDocumentIsAPageWithApplyAndCaption) {
  TbifExecutiveEditFrame* Page = Open(true);
  ASSERT_NE(Page, nullptr);
  EXPECT_EQ(Form->GetCurrentFrame(), Page);
  EXPECT_TRUE(Page->IsEditing());
  // 15 is 8 + 4 + 2 + 1: the four lowest button bits are all set.
  EXPECT_EQ(Page->GetSystemButtons(), 15);
  EXPECT_EQ(Page->GetToolbarFlags(), 151);
  EXPECT_EQ(Page->GetCaption(), "Заявка - № 7 [изменение]");
  // Update makes the action work out its enabled state from the current page before it is read.
  Form->aApply->Update();
  EXPECT_TRUE(Form->aApply->isEnabled());
  EXPECT_EQ(Form->FindDocumentGroup(Page->EditFrame()), Form->bifNavBarFrame->nbgActiveMenu);
  Form->aApply->Execute();
  // Executing Apply saves and then closes the page. Apply is called even though Modified is false
  // here.
  EXPECT_EQ(TPageEditFrame::Log, (std::vector<std::string>{"Edit", "Apply", "Close"}));
  EXPECT_EQ(Form->Storage()->Count(), 0);
}

TEST_F(TPages, NoToTheSaveQuestionClosesEvenWhenCloseFails) {
  TbifExecutiveEditFrame* Page = Open(true);
  TPageEditFrame::Modified = true;
  TPageEditFrame::CloseRaises = true;
  int Questions = 0;
  SetModalFormTestHook([&](TpulForm& F) {
    ++Questions;
    if (Questions == 1) {
      EXPECT_NE(F.findChild<QAbstractButton*>("No"), nullptr);
      F.findChild<QAbstractButton*>("No")->click();
    }  // the second form is the shown close error: closed
  });
  EXPECT_TRUE(Form->CloseFrame(Page));
  // First comes the save question, then the error raised by Close; the page goes away all the
  // same, so a lost connection cannot trap the user in it.
  EXPECT_EQ(Questions, 2);
  EXPECT_EQ(Form->Storage()->Count(), 0);
}

TEST_F(TPages, CancelKeepsThePageAndDiscardingAsksNothing) {
  TbifExecutiveEditFrame* Page = Open(true);
  TPageEditFrame::Modified = true;
  SetModalFormTestHook([&](TpulForm& F) { F.findChild<QAbstractButton*>("Cancel")->click(); });
  EXPECT_FALSE(Form->CloseFrame(Page));
  EXPECT_EQ(Form->Storage()->Count(), 1);
  // From here any modal form fails the test: Modified is still true, yet discarding must not ask.
  SetModalFormTestHook([&](TpulForm& F) { ADD_FAILURE() << F.objectName().toStdString(); });
  Page->CloseDiscarding();
  EXPECT_EQ(Form->Storage()->Count(), 0);
}

TEST_F(TPages, ImpossibleModesFailBeforeAnyPage) {
  IbifExecutiveFrame* Page = nullptr;
  // An empty key with this set of modes cannot be opened; the check comes before a page is made,
  // so Page stays null and the storage empty.
  EXPECT_ANY_THROW(OpenDocumentInDesktop(Form, "TPageEditFrame", Variant(), nullptr, nullptr, false, true, false, true,
                                         false, nullptr, nullptr, Page));
  EXPECT_EQ(Page, nullptr);
  EXPECT_EQ(Form->Storage()->Count(), 0);
}

TEST_F(TPages, ThePageOffersPopupsToItsEditFrameFirst) {
  TbifExecutiveEditFrame* Page = Open(true, "TMenuEditFrame");
  auto* Edit = dynamic_cast<TMenuEditFrame*>(Page->EditFrame());
  ASSERT_NE(Edit, nullptr);
  // An offset from the page's corner, so that untranslated coordinates would show: (20, 30) on the
  // page is (20 - 5, 30 - 7) = (15, 23) in the frame.
  Edit->move(5, 7);
  QContextMenuEvent E(QContextMenuEvent::Mouse, QPoint(20, 30), Page->mapToGlobal(QPoint(20, 30)));
  QCoreApplication::sendEvent(Page, &E);
  ASSERT_EQ(Edit->Popups.size(), 1u);
  EXPECT_EQ(Edit->Popups[0], QPoint(15, 23));  // in the edit frame's own coordinates
  EXPECT_TRUE(E.isAccepted());
}

TEST_F(TPages, APageThatFollowsTheMenuGetsItsGroupAndTheMouseMoves) {
  Form->show();
  TbifExecutiveEditFrame* Page = Open(true, "TMenuEditFrame");
  auto* Edit = dynamic_cast<TMenuEditFrame*>(Page->EditFrame());
  TbifNavBar* Menu = Form->bifNavBarFrame->nbMain;
  QMouseEvent Move(QEvent::MouseMove, QPointF(3, 3), Menu->mapToGlobal(QPointF(3, 3)), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QCoreApplication::sendEvent(Menu, &Move);
  // The move was sent to the menu, and the page's frame named Follower as the widget that should
  // get it too.
  EXPECT_EQ(Edit->Follower->Moves, 1);
  Form->SetFrameMenu(Form->alApplication, -1);
  EXPECT_EQ(Edit->Group, Form->bifNavBarFrame->nbgActiveMenu);
}

TEST_F(TPages, EndingTheProgramAsksOpenDocumentsAndACancelKeepsItRunning) {
  // Registers the desktop's check, which can veto the end of the program; it is removed below so
  // that it does not act in other tests.
  const int32_t Proc = AddTerminateProc(CanTerminateApplication);
  Open(true);
  TPageEditFrame::Modified = true;
  std::string Asked;
  const char* Answer = "Cancel";
  // Answer is captured by reference, so assigning it later changes the reply without a new hook.
  SetModalFormTestHook([&](TpulForm& F) {
    for (QLabel* L : F.findChildren<QLabel*>()) Asked += L->text().toStdString() + "|";
    F.findChild<QAbstractButton*>(Answer)->click();
  });
  EXPECT_FALSE(TerminateApplication());
  // The refusal must leave the terminated flag unset, or the program would go on running while
  // believing it had ended.
  EXPECT_FALSE(ApplicationTerminated());
  EXPECT_EQ(Form->Storage()->Count(), 1);
  // Only the document asks: the end of the program was already agreed to.
  EXPECT_NE(Asked.find("Сохранить изменения?"), std::string::npos) << Asked;
  EXPECT_EQ(Asked.find("Завершить работу программы?"), std::string::npos) << Asked;
  Answer = "No";
  EXPECT_TRUE(TerminateApplication());
  EXPECT_TRUE(ApplicationTerminated());
  EXPECT_EQ(Form->Storage()->Count(), 0);
  RemoveTerminateProc(Proc);
  // The end was queued: the main loop ends at once.
  QTimer Guard;
  Guard.setSingleShot(true);
  // If the end was not queued, exec would never return; after 20 seconds the timer ends it with
  // 99, which fails the check instead of hanging.
  QObject::connect(&Guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
  Guard.start(20000);
  EXPECT_EQ(QApplication::exec(), 0);
  // The flag belongs to the whole process and would make later tests see a program that has ended.
  SetApplicationTerminated(false);
}

TEST(InputForm, TheProgramAsksWithTheFrameworksTextEditorAndGivesATextBack) {
  UseTextEditInInputForm(true);
  Variant Value(std::string("Профиль 1"));
  SetModalFormTestHook([](TpulForm& F) {
    auto* Edit = F.findChild<TgarTextEdit*>("Editor");
    ASSERT_NE(Edit, nullptr);
    EXPECT_EQ(Edit->EditValue().AsString(), "Профиль 1");
    // Enters the text the way typing does, so the form takes it as the user's input when OK is
    // pressed.
    Edit->SetEditValueAsTyped(Variant(std::string("Мой профиль")), false);
    F.findChild<QAbstractButton*>("OK")->click();
  });
  EXPECT_TRUE(InputValueQuery("Сохранить профиль", "Наименование профиля:", Value));
  EXPECT_EQ(Value.AsString(), "Мой профиль");
  UseTextEditInInputForm(false);
  SetModalFormTestHook([](TpulForm& F) {
    // With the switch off, the form is built without the framework's editor, and Cancel makes the
    // query return false.
    EXPECT_EQ(F.findChild<TgarTextEdit*>(), nullptr);
    F.findChild<QAbstractButton*>("Cancel")->click();
  });
  EXPECT_FALSE(InputValueQuery("Сохранить профиль", "Наименование профиля:", Value));
  SetModalFormTestHook(nullptr);
}
