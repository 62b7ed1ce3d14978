/*
 * Builds desktop windows over a small in-memory module and checks what a user would meet there:
 * menu links, views that open, close or wait in the task bar, toolbar items, column width and the
 * closing of windows. The TDesktop fixture registers view classes, adds items, attaches the module
 * and creates the window, in that order, because the menu is filled from what is registered and
 * attached by then. The desktop creates views by class name, so a test steers them through static
 * flags instead of an instance. Results are read from the form, its frame storage and its
 * navigation bar. Tests outside the fixture cover the caption registry, start-up requests and the
 * application-wide event handling.
 */
#include <QApplication>

#include <algorithm>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusTipEvent>
#include <QTest>
#include <QToolButton>

#include "controls/pulForms.h"
#include <gtest/gtest.h>

#include "framework/desktop/tests/DesktopModuleFixture.h"
#include "framework/desktop/bifAppEvents.h"
#include "framework/desktop/bifAutomation.h"
#include "framework/desktop/bifDesktopForm.h"
#include "framework/desktop/bifDesktopTree.h"
#include "framework/desktop/bifExctvFrame.h"
#include "framework/desktop/bifNavBar.h"
#include "framework/garAppFramework.h"
#include "framework/ui/garWinAppFramework.h"
#include "controls/pulFormRender.h"

namespace {

// A view asked to close when left; it may refuse.
class TClosingView : public TbifBaseExecutiveFrame {
public:
  explicit TClosingView(QWidget* Owner) : TbifBaseExecutiveFrame(Owner) {
    // Refuse is read when the close is asked, not when the view is made, so a test can change the
    // answer of a view that is already open.
    OnClose = [](QObject*, bool& CanClose) { CanClose = !Refuse; };
  }
  static inline bool Refuse = false;
};

// A view the desktop keeps in its task bar; reusable on request.
class TKeptView : public TbifExecutiveFrame {
public:
  using TbifExecutiveFrame::TbifExecutiveFrame;
  std::string GetCaption() override { return "Отложенный вид"; }
  void GetFrameInfo(TbifExctvFrameInfo& Info) override {
    // The base call comes first, so that the two values set below stand over whatever it fills in.
    TbifExecutiveFrame::GetFrameInfo(Info);
    Info.Reusable = Reusable;
    Info.HeaderStyle = 1;
  }
  uint16_t GetToolbarFlags() override { return Flags; }
  // Static, so one change reaches every TKeptView at once, including those already open, the next
  // time the desktop asks them.
  static inline bool Reusable = false;
  static inline uint16_t Flags = 0;
};

// A view the user may not open: its open is refused by the server's rights.
class TDeniedView : public TbifBaseExecutiveFrame {
public:
  explicit TDeniedView(QWidget* Owner) : TbifBaseExecutiveFrame(Owner) {
    // Raises from inside the open, after the frame object exists, so the desktop has a half-opened
    // view to get rid of.
    OnOpen = [](QObject*) { throw EgarAccessDenied(); };
  }
};

// Registered like the others but derived from the framework's own frame class, so it lacks the
// IbifExecutiveFrame interface that the menu and the storage require.
class TPlainFrame : public TgarExecutiveFrame {
public:
  using TgarExecutiveFrame::TgarExecutiveFrame;
};

// Keeps the two listed executives at hand for tests that change their rights; Module owns them,
// Form is deleted in TearDown. A test that replaces the window must assign Form again, as MenuItem
// and the tests go through it.
struct TDesktop : TDesktopModule {
  TgarApplicationExecutive *eClosing = nullptr, *eKept = nullptr;
  TbifDesktopForm* Form = nullptr;

  void SetUp() override {
    RegisterExecutiveFrameClass<TClosingView>("TClosingView");
    RegisterExecutiveFrameClass<TKeptView>("TKeptView");
    RegisterClass<TPlainFrame, QWidget, QWidget>("TPlainFrame");
    // The flags are static and outlive a test, so each set-up puts them back before any view can
    // read them.
    TClosingView::Refuse = false;
    TKeptView::Reusable = false;
    TKeptView::Flags = 0;
    MakeModule();
    eClosing = Item<TgarApplicationExecutive>(&Module, "aeClosing", "Заявки", Folder);
    eClosing->SetExecutiveFrame("TClosingView");
    // The tag decides how the group starts: a negative one on the folder's first executive makes
    // its menu group expanded.
    eClosing->SetTag(-1);
    eKept = Item<TgarApplicationExecutive>(&Module, "aeKept", "Наличие мест", Folder);
    eKept->SetExecutiveFrame("TKeptView");
    // Not listed: a class that is no desktop view, an unregistered one, one outside a folder.
    Item<TgarApplicationExecutive>(&Module, "aePlain", "Простой", Folder)->SetExecutiveFrame("TPlainFrame");
    Item<TgarApplicationExecutive>(&Module, "aeMissing", "Нет класса", Folder)->SetExecutiveFrame("TNoSuchView");
    Item<TgarApplicationExecutive>(&Module, "aeLoose", "Вне папки", Root)->SetExecutiveFrame("TClosingView");
    // The last moment for a derived fixture to add items: after AttachModule and CreateDesktop
    // they would miss the menu built for the window.
    AddItems();
    AttachModule();
    // With no welcome view the window starts without a current frame, which the tests rely on when
    // they count stored frames or expect a null current frame. The name is global, so TearDown
    // puts it back.
    WelcomeViewClassName().clear();
    Form = CreateDesktop(nullptr, nullptr);
  }
  // What a test adds to the module before it is attached.
  virtual void AddItems() {}
  // Windows go first, while the framework accessor still answers, and only then does the base take
  // the accessor away.
  void TearDown() override {
    for (TbifDesktopForm* D : GetDesktopForms()) delete D;
    TDesktopModule::TearDown();
    WelcomeViewClassName() = "TbifWelcomeViewFrame";
    // Building the menu registers captions by class name in a process-wide table where the first
    // entry wins; left in place, they would decide the captions seen by later tests.
    ClearAppExecutiveInfos();
  }
  // Finds a link by its exact caption, the first one if several match. Null means that the menu
  // does not list it, which the tests use to check hidden views.
  TbifNavBarItem* MenuItem(const std::string& Caption) {
    for (TbifNavBarItem* I : Form->bifNavBarFrame->nbMenu->Items())
      if (I->Caption() == Caption) return I;
    return nullptr;
  }
};

// The desktop with a view the user may not open.
struct TDesktopWithDeniedView : TDesktop {
  // Runs inside SetUp, before the module is attached. The class has to be registered by then,
  // since an executive with an unknown view class gets no link.
  void AddItems() override {
    RegisterExecutiveFrameClass<TDeniedView>("TDeniedView");
    Item<TgarApplicationExecutive>(&Module, "aeDenied", "Закрытый вид", Folder)->SetExecutiveFrame("TDeniedView");
  }
};

}  // namespace

TEST(ExecutiveInfo, FirstRegistrationWinsAndUnknownNamesAreEmpty) {
  RegisterAppExecutiveInfo("TFirst", {"Первый", nullptr, nullptr, 3});
  // The second entry for the same name is dropped whole, not merged: caption and image index stay
  // those of the first, "Первый" and 3.
  RegisterAppExecutiveInfo("TFirst", {"Второй", nullptr, nullptr, 4});
  EXPECT_EQ(GetAppExecutiveCaption("TFirst"), "Первый");
  EXPECT_EQ(GetAppExecutiveImages("TFirst").ImageIndex, 3);
  EXPECT_EQ(GetAppExecutiveCaption("tfirst"), "");  // names keep their case
  const TbifFrameImages None = GetAppExecutiveImages("TUnknown");
  EXPECT_EQ(None.SmallImages, nullptr);
  EXPECT_EQ(None.LargeImages, nullptr);
  // An unknown class answers -1 and not 0, because 0 would point at the first image of a list.
  EXPECT_EQ(None.ImageIndex, -1);
  ClearAppExecutiveInfos();
}

TEST_F(TDesktop, TheMenuListsFolderExecutivesWithRegisteredViewClassesOnly) {
  ASSERT_EQ(Form->bifNavBarFrame->nbMenu->GroupCount(), 1);
  TbifNavBarGroup* G = Form->bifNavBarFrame->nbMenu->Group(0);
  EXPECT_EQ(G->Caption(), "Работа");
  EXPECT_TRUE(G->Expanded());  // the first executive's negative tag
  ASSERT_EQ(G->LinkCount(), 2);
  EXPECT_EQ(G->Link(0)->Caption(), "Заявки");
  EXPECT_EQ(G->Link(1)->Caption(), "Наличие мест");
  EXPECT_EQ(GetAppExecutiveCaption("TKeptView"), "Наличие мест");
  // A class left out of the menu gets no caption in the registry either.
  EXPECT_EQ(GetAppExecutiveCaption("TPlainFrame"), "");
  EXPECT_TRUE(Form->IsMainDesktop());
}

TEST_F(TDesktop, InaccessibleItemsAreListedWithoutActionOrLeftOut) {
  // The window from SetUp already has its menu, so it is replaced by one that is built with the
  // restriction in place.
  for (TbifDesktopForm* D : GetDesktopForms()) delete D;
  // A mask of 0 leaves the user no right on this executive.
  Fw.AddPrivileges(eKept->ObjectGUID(), 0);
  Form = CreateDesktop(nullptr, nullptr);
  ASSERT_NE(MenuItem("Наличие мест"), nullptr);
  EXPECT_EQ(MenuItem("Наличие мест")->Action(), nullptr);
  EXPECT_FALSE(MenuItem("Наличие мест")->isEnabled());
  // By default the link stays, disabled and without an action; with this option on, the next build
  // of the menu leaves it out.
  Form->aHideInaccessable->setChecked(true);
  Form->BuildNavBar();
  EXPECT_EQ(MenuItem("Наличие мест"), nullptr);
  EXPECT_NE(MenuItem("Заявки"), nullptr);
}

// A view hidden by a rule (whose answer depends on who logged in, known only after the deferred
// loads) comes back once the rule answers otherwise and the menu is built again.
TEST_F(TDesktop, AViewHiddenByARuleComesBackWhenTheRuleAnswersOtherwise) {
  bool Hidden = true;
  SetDesktopViewHiddenRule("aeKept", [&Hidden] { return Hidden; });
  Form->BuildNavBar();
  EXPECT_EQ(MenuItem("Наличие мест"), nullptr);
  EXPECT_NE(MenuItem("Заявки"), nullptr);
  // Tells whether a rule answers differently from the way it did at the last menu build: false
  // right after a build, true once Hidden flips, false again after the rebuild.
  EXPECT_FALSE(DesktopViewHiddenRulesChanged());
  Hidden = false;
  EXPECT_TRUE(DesktopViewHiddenRulesChanged());
  Form->BuildNavBar();
  EXPECT_NE(MenuItem("Наличие мест"), nullptr);
  EXPECT_FALSE(DesktopViewHiddenRulesChanged());
  // The rule refers to the local Hidden and is kept outside the fixture, so it must be withdrawn
  // before this test returns.
  SetDesktopViewHiddenRule("aeKept", nullptr);
}

TEST_F(TDesktop, ViewsOpenFromTheBarAndAreClosedOrKeptWhenLeft) {
  MenuItem("Заявки")->click();
  IbifExecutiveFrame* First = Form->GetCurrentFrame();
  ASSERT_NE(dynamic_cast<TClosingView*>(First), nullptr);
  EXPECT_EQ(Form->bApplicationItem->text().toStdString(), "Заявки");
  EXPECT_TRUE(Form->pToolBar->isVisible());
  // A view that is not kept closes when another opens.
  MenuItem("Наличие мест")->click();
  auto* Kept = dynamic_cast<TKeptView*>(Form->GetCurrentFrame());
  ASSERT_NE(Kept, nullptr);
  // Only the kept view is counted: the closing one has left the storage and was not moved to the
  // task bar.
  EXPECT_EQ(Form->Storage()->Count(), 1);
  // A kept view goes to the task bar; a second click makes a second view (not reusable).
  MenuItem("Наличие мест")->click();
  // One view is shown and the other waits, and both belong to the storage.
  EXPECT_EQ(Form->Storage()->Count(), 2);
  ASSERT_EQ(Form->bifNavBarFrame->nbTaskBar->GroupCount(), 1);
  TbifNavBarGroup* Task = Form->bifNavBarFrame->nbTaskBar->Group(0);
  EXPECT_EQ(Task->Caption(), "Отложенный вид");
  EXPECT_EQ(Task->HeaderStyle(), 1);
  // The link works both ways: a waiting view knows its task-bar group, and the pointer is cleared
  // as soon as the view is shown again.
  EXPECT_EQ(Kept->GetTaskGroup(), Task);
  // Closing the shown view brings back the last task-bar view, not the welcome page.
  Form->aClose->Execute();
  EXPECT_EQ(Form->GetCurrentFrame(), Kept);
  EXPECT_EQ(Form->bifNavBarFrame->nbTaskBar->GroupCount(), 0);
  EXPECT_EQ(Kept->GetTaskGroup(), nullptr);
  // Reusable: the held view is shown again.
  TKeptView::Reusable = true;
  Form->aHide->Execute();
  // Hiding the last view leaves nothing to bring back, so no frame is current, although the
  // storage still holds the hidden one.
  EXPECT_EQ(Form->GetCurrentFrame(), nullptr);
  MenuItem("Наличие мест")->click();
  EXPECT_EQ(Form->GetCurrentFrame(), Kept);
  EXPECT_EQ(Form->Storage()->Count(), 1);
}

TEST_F(TDesktopWithDeniedView, AViewRefusedFromTheBarShowsItsErrorAndTheDesktopGoesOn) {
  std::vector<std::string> Shown;
  // The hook gets each modal form in place of a user. It has to press a button itself, or the form
  // would stay open and the test would hang.
  SetModalFormTestHook([&](TpulForm& F) {
    if (auto* L = F.findChild<QLabel*>("Message")) Shown.push_back(L->text().toStdString());
    if (auto* Ok = F.findChild<QAbstractButton*>("OK")) Ok->click();
  });
  // A key on the bar's item, as a user's: what the view's open raised ends in the error box.
  ASSERT_NE(MenuItem("Закрытый вид"), nullptr);
  QTest::keyClick(MenuItem("Закрытый вид"), Qt::Key_Space);
  SetModalFormTestHook(nullptr);
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_EQ(Shown[0], "Недостаточно привилегий для выполнения требуемой операции.");
  EXPECT_EQ(Form->GetCurrentFrame(), nullptr);
  // The frame whose open failed must not remain in the storage, where it would be asked to close
  // later.
  EXPECT_EQ(Form->Storage()->Count(), 0);
  // The desktop goes on: the next view opens.
  QTest::keyClick(MenuItem("Наличие мест"), Qt::Key_Space);
  EXPECT_NE(dynamic_cast<TKeptView*>(Form->GetCurrentFrame()), nullptr);
}

TEST_F(TDesktop, AViewThatRefusesToCloseStopsTheNextOne) {
  MenuItem("Заявки")->click();
  IbifExecutiveFrame* First = Form->GetCurrentFrame();
  TClosingView::Refuse = true;
  MenuItem("Наличие мест")->click();
  // The shown view is asked before the next one takes its place. It refuses, so it stays current
  // and the count stays 1, with no trace of the second view.
  EXPECT_EQ(Form->GetCurrentFrame(), First);
  EXPECT_EQ(Form->Storage()->Count(), 1);
  // The refusal is passed on as false, and the frame is kept; the same call succeeds once the view
  // agrees.
  EXPECT_FALSE(Form->Storage()->CloseAllFrames());
  TClosingView::Refuse = false;
  EXPECT_TRUE(Form->Storage()->CloseAllFrames());
  EXPECT_EQ(Form->GetCurrentFrame(), nullptr);
}

TEST_F(TDesktop, StorageRefusesWrongClasses) {
  struct TCase {
    const char* Name;
    const char* Error;
  } Cases[] = {{"", "Не определено имя класса фрейма!"},
               {"TNoSuchView", "Не корректное имя класса фрейма!"},
               {"TPlainFrame", "Фрейм не поддерживает интерфейс IbifExecutiveFrame!"}};
  // A registered widget that is no frame at all; only the kind of the exception is checked for it.
  RegisterClass<QWidget, QWidget, QWidget>("TNotAFrame");
  for (const TCase& C : Cases) {
    try {
      Form->Storage()->CreateFrame(C.Name);
      ADD_FAILURE() << C.Name;
    } catch (const Exception& E) {
      EXPECT_EQ(std::string(E.what()), C.Error) << C.Name;
    }
  }
  EXPECT_THROW(Form->Storage()->CreateFrame("TNotAFrame"), Exception);
  EXPECT_EQ(Form->Storage()->Count(), 0);
  EXPECT_THROW(Form->ShowFrame(nullptr), Exception);
}

TEST_F(TDesktop, ToolbarFlagWordShowsTheDocumentItems) {
  // 151 is 128 + 16 + 4 + 2 + 1, so bits 0, 1, 2, 4 and 7 are set, while 3, 5 and 6 are clear. Bit
  // 3 governs the custom toolbar, hence hidden here.
  TKeptView::Flags = 151;
  MenuItem("Наличие мест")->click();
  auto Shown = [this](const char* N) { return Form->BarButton(N)->Visible(); };
  EXPECT_FALSE(Shown("bbDocumentNew"));  // step 6 hides it; bit 6 is clear
  EXPECT_TRUE(Shown("bbDocumentSave"));
  EXPECT_TRUE(Shown("bbDocumentOpen"));
  EXPECT_TRUE(Shown("bbCut"));
  EXPECT_TRUE(Shown("bbDocumentNewSub"));
  EXPECT_TRUE(Shown("bbDocumentDelete"));
  EXPECT_FALSE(Form->CustomToolBar->Visible());
  // 8 is bit 3 alone: the custom toolbar appears and the document items go. The view's word is
  // asked again by RefreshActions, so changing the flag by itself shows nothing.
  TKeptView::Flags = 8;
  Form->RefreshActions();
  EXPECT_TRUE(Form->CustomToolBar->Visible());
  EXPECT_FALSE(Shown("bbDocumentSave"));
  EXPECT_FALSE(Shown("bbCut"));
}

TEST_F(TDesktop, NewWindowTakesTheCurrentViewAlong) {
  MenuItem("Наличие мест")->click();
  IbifExecutiveFrame* Kept = Form->GetCurrentFrame();
  Form->aNewWindow->Execute();
  ASSERT_EQ(GetDesktopForms().size(), 2u);
  TbifDesktopForm* Second = GetDesktopForms()[1];
  EXPECT_FALSE(Second->IsMainDesktop());
  // The same frame object is moved, not a second one opened: the storage counts go from 1 and 0 to
  // 0 and 1, and the frame then answers with its new desktop.
  EXPECT_EQ(Second->GetCurrentFrame(), Kept);
  EXPECT_EQ(Form->GetCurrentFrame(), nullptr);
  EXPECT_EQ(Form->Storage()->Count(), 0);
  EXPECT_EQ(Second->Storage()->Count(), 1);
  EXPECT_EQ(GetFrameDesktop(Kept->GetFrame()), static_cast<IbifDesktop*>(Second));
}

TEST_F(TDesktop, NavigationColumnFollowsTheWindowWidth) {
  Form->resize(800, 600);
  // The width is read only after the pending resize and layout events have been handled.
  QApplication::processEvents();
  EXPECT_EQ(Form->pApplications->width(), 169);
  Form->resize(1000, 600);
  QApplication::processEvents();
  EXPECT_EQ(Form->pApplications->width(), 220);
  MenuItem("Заявки")->click();
  MenuItem("Наличие мест")->click();
  // The repeated click puts one view in the task bar, so that the picture shows both the menu and
  // a waiting view.
  MenuItem("Наличие мест")->click();
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Form, "DesktopWithViews").empty());
}

TEST_F(TDesktop, NarrowColumnShowsLongLinksWholeOrCutWithAnEllipsis) {
  Form->resize(800, 600);
  QApplication::processEvents();
  TbifNavBarItem* Item = MenuItem("Заявки");
  ASSERT_NE(Item, nullptr);
  // A link wider than 169 pixels widens the narrow column, at most to the wide one's 220; wider
  // still, the link is cut with an ellipsis and its hint holds the whole caption.
  struct Case {
    const char* Caption;
    bool Long;
  };
  for (const Case& C : {Case{"Начальная страница ТО", false},
                        Case{"Начальная страница рабочего места агентства", true}}) {
    Item->SetCaption(C.Caption);
    // The width alternates between 801 and 800 because resizing to the size a widget already has
    // sends no resize event, and the column would not be measured again for the new caption.
    Form->resize(C.Long ? 800 : 801, 600);
    QApplication::processEvents();
    const int Need = Form->bifNavBarFrame->LinksWidth();
    EXPECT_GT(Need, 169) << C.Caption;
    EXPECT_EQ(Need > 220, C.Long) << C.Caption << " " << Need;
    // For example, a need of 200 gives a column of 200, while a need of 260 gives 220.
    EXPECT_EQ(Form->pApplications->width(), std::clamp(Need, 169, 220)) << C.Caption;
    EXPECT_EQ(Item->ShownCaption().toStdString() == C.Caption, !C.Long) << Item->ShownCaption().toStdString();
    EXPECT_EQ(Item->ShownCaption().endsWith(QChar(0x2026)), C.Long);
    EXPECT_EQ(Item->toolTip().toStdString(), C.Caption);
  }
  // The links of an open group stand one under the other, none drawn over another.
  TbifNavBarGroup* G = Form->bifNavBarFrame->nbMenu->Group(0);
  ASSERT_GE(G->LinkCount(), 2);
  for (int I = 1; I < G->LinkCount(); ++I)
    EXPECT_GE(G->Link(I)->geometry().top(), G->Link(I - 1)->geometry().bottom()) << I;
  // Links must keep their full height; squeezing them would also avoid an overlap, but cut the
  // text.
  EXPECT_GE(G->Link(0)->height(), G->Link(0)->sizeHint().height());
  EXPECT_FALSE(RenderWidgetToPng(Form, "DesktopNarrowLongLinks").empty());
}

TEST(Automation, StartupRequestsTakeTheirValues) {
  TbifStartupParams P = MakeStartupParams(u"agent", u"secret", "", "", "");
  EXPECT_EQ(P.ConnectionGUID, GUID_NULL);
  EXPECT_EQ(P.ProfileGUID, GUID_NULL);
  EXPECT_EQ(P.Language, "");
  // The connection text is parsed into a GUID, and the language name is shortened to its first
  // three letters, "russian" to "rus".
  P = MakeStartupParams(u"agent", u"secret", "{6A0E2D11-4B8C-4F5A-9E21-3C7B5D9F0A42}", "russian", "");
  EXPECT_EQ(P.Language, "rus");
  EXPECT_EQ(P.ConnectionGUID, TextToGUID("{6A0E2D11-4B8C-4F5A-9E21-3C7B5D9F0A42}"));
  // Text that is not a GUID raises instead of turning into GUID_NULL, which is what empty text
  // gives.
  EXPECT_ANY_THROW(MakeStartupParams(u"agent", u"", "{not-a-guid}", "", ""));
  TbifApplication App;
  EXPECT_TRUE(App.Ready());
  EXPECT_FALSE(App.Running());
  App.Startup("agent", "", "", "", "");
  EXPECT_EQ(App.Requests().size(), 1u);
  // A waiting request already counts as running, though nothing has carried it out yet.
  EXPECT_TRUE(App.Running());
  // A second start-up while one waits or runs is refused, not queued.
  App.Startup("other", "", "", "", "");
  EXPECT_EQ(App.Requests().size(), 1u);
  App.Requests().clear();
  // The queue is empty now, so the refusal below comes from the running flag alone.
  App.SetRunning(true);
  App.Startup("other", "", "", "", "");
  EXPECT_TRUE(App.Requests().empty());
}

TEST_F(TDesktop, SystemButtonsFollowTheView) {
  MenuItem("Наличие мест")->click();
  // The button panel gets its final width only when the layout has run.
  QApplication::processEvents();
  EXPECT_TRUE(Form->tbClose->isVisible());
  EXPECT_TRUE(Form->tbHide->isVisible());
  EXPECT_FALSE(Form->tbApply->isVisible());
  EXPECT_GT(Form->pSysButtons->width(), 40);
}

TEST_F(TDesktop, ClosingTheMainWindowBesideAnotherAsksAndNoHandsOverTheMainRole) {
  TbifDesktopForm* Second = CreateDesktop(nullptr, Form);
  ASSERT_FALSE(Second->IsMainDesktop());
  std::string Asked;
  // Gathers the text of the labels, to recognise the question, and answers No.
  SetModalFormTestHook([&](TpulForm& F) {
    for (QLabel* L : F.findChildren<QLabel*>()) Asked += L->text().toStdString();
    F.findChild<QAbstractButton*>("No")->click();
  });
  // Here No still lets the window close, but without ending the others: the main role passes to
  // Second. CloseQuery only asks, so Form still exists for TearDown.
  EXPECT_TRUE(Form->CloseQuery());
  SetModalFormTestHook(nullptr);
  EXPECT_NE(Asked.find("Вы собираетесь закрыть основное окно рабочего стола"), std::string::npos) << Asked;
  EXPECT_TRUE(Second->IsMainDesktop());
  // A secondary window closes without a question once its views agree.
  EXPECT_TRUE(Second->Storage()->CloseAllFrames());
}

TEST_F(TDesktop, HintsOfActionsAndControlsShowInTheStatusBar) {
  QStatusTipEvent Tip("Открыть в новом окне\nвторая строка");
  QCoreApplication::sendEvent(Form, &Tip);
  // The status bar has one line, so the line break of the hint becomes a space.
  EXPECT_EQ(Form->bsHint->Caption(), "Открыть в новом окне вторая строка");
  // An action's hint is its status tip.
  EXPECT_EQ(Form->aNewWindow->statusTip().toStdString(), "Открыть в новом окне");
}

TEST(ApplicationEvents, AShortcutHookSwallowsItsKeyBeforeTheWindows) {
  std::vector<TbifApplicationEvents::TShortcutHook> Hooks;
  std::vector<int> Seen;
  // Hooks receive modifiers and key packed into one integer, so the expected values are built the
  // same way.
  const int CtrlF5 = QKeyCombination(Qt::ControlModifier, Qt::Key_F5).toCombined();
  const int CtrlF6 = QKeyCombination(Qt::ControlModifier, Qt::Key_F6).toCombined();
  Hooks.push_back([&](int Key) {
    Seen.push_back(Key);
    return Key == CtrlF5;
  });
  TbifApplicationEvents Events(Hooks);
  struct TKeys : QWidget {
    int Presses = 0;
    void keyPressEvent(QKeyEvent*) override { ++Presses; }
  } Target;
  // A key press sent by the program is offered to the shortcuts first, as a typed one is.
  for (int Key : {Qt::Key_F5, Qt::Key_F6}) {
    QKeyEvent Press(QEvent::KeyPress, Key, Qt::ControlModifier);
    QCoreApplication::sendEvent(&Target, &Press);
  }
  // The hook sees both presses and returns true for Ctrl+F5, which ends its delivery; false lets
  // Ctrl+F6 go on to the widget.
  EXPECT_EQ(Seen, (std::vector<int>{CtrlF5, CtrlF6}));
  EXPECT_EQ(Target.Presses, 1);  // only Ctrl+F6 reached the window
}

TEST(ApplicationEvents, ModalWindowsAreCountedFromFirstShownToLastHidden) {
  std::vector<TbifApplicationEvents::TShortcutHook> Hooks;
  TbifApplicationEvents Events(Hooks);
  QWidget A, B;
  // Modality is set before show, as Qt does not apply a change to a window that is already
  // visible.
  for (QWidget* W : {&A, &B}) W->setWindowModality(Qt::ApplicationModal);
  A.show();
  B.show();
  // The depth goes 1, 2 as the windows appear and 1, 0 as they hide; it must come back to 0, or
  // the program would seem to be in a modal window for good.
  EXPECT_EQ(Events.ModalDepth(), 2);
  B.hide();
  A.hide();
  EXPECT_EQ(Events.ModalDepth(), 0);
}
