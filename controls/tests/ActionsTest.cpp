// Actions with event numbers and templates, and bar items bound to them: template look-up,
// the disabling of actions nobody handles, auto-check groups, routing to the focused frame,
// drop-down buttons and their default items, sub-menus made from action categories.
#include <gtest/gtest.h>

#include "controls/pulActions.h"
#include "controls/pulBar.h"
#include "runtime/pulExceptions.h"
#include "controls/pulForms.h"

namespace {

// Registers the common templates once for the whole suite, since registering a path twice raises.
struct TTemplates : ::testing::Test {
  static void SetUpTestSuite() { RegisterActionTemplates<TpulCommonActions>(); }
  static void TearDownTestSuite() { UnregisterActionTemplates<TpulCommonActions>(); }
};

}  // namespace

// SetEvent looks the template up by number and takes over its caption, short cut, image and
// category. While these are unchanged the action is Default() and its caption is not stored; one
// changed caption reverses both.
TEST_F(TTemplates, AnEventFindsItsTemplate) {
  TpulActionList List;
  auto* A = new TpulAction(&List);
  A->SetEvent(6);
  EXPECT_EQ(A->Template(), "Standard\\View\\Refresh");
  EXPECT_EQ(A->Caption(), "Обновить");
  EXPECT_EQ(A->ShortCut(), "F5");
  EXPECT_EQ(A->ImageIndex(), 6);
  EXPECT_EQ(A->Category(), "View");
  EXPECT_TRUE(A->Default());
  EXPECT_FALSE(A->IsStored("Caption"));
  A->SetCaption("Обновить всё");
  EXPECT_FALSE(A->Default());
  EXPECT_TRUE(A->IsStored("Caption"));
  // An event without a template keeps the action's own values.
  auto* Own = new TpulAction(&List);
  Own->SetCaption("Язык данных");
  // Set after the caption, so a look-up that finds nothing would show if it wiped existing values.
  Own->SetEvent(38);
  EXPECT_EQ(Own->Template(), "");
  EXPECT_EQ(Own->Caption(), "Язык данных");
  // Paths ignore case; unknown paths raise.
  auto* Undo = new TpulAction(&List);
  Undo->SetTemplate("standard\\edit\\undo");
  EXPECT_EQ(Undo->Caption(), "Отменить изменение");
  EXPECT_EQ(Undo->ShortCut(), "Ctrl+Z");
  try {
    Undo->SetTemplate("Standard\\Nothing");
    ADD_FAILURE();
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "Не найден шаблон акции с идентификатором 'Standard\\Nothing'");
  }
  EXPECT_EQ(FindActionByEvent(&List, 6), A);
  EXPECT_EQ(FindActionByEvent(&List, 99), nullptr);
}

// A template is unique in two ways: by path, ignoring case, and by event number. Each clash raises
// its own message.
TEST_F(TTemplates, DuplicateRegistrationsRaise) {
  TpulActionDesc D;
  // Differs from the registered path only in case; the message quotes the new spelling.
  D.Path = "STANDARD\\EDIT\\UNDO";
  try {
    RegisterActionDescription(D, "X");
    ADD_FAILURE();
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "Идентификатор акции 'STANDARD\\EDIT\\UNDO' уже зарегистрирован");
  }
  // The path is new this time, so only event 6, held by Refresh, can cause the error.
  D.Path = "Test\\Other";
  D.Event = 6;
  try {
    RegisterActionDescription(D, "TTest");
    ADD_FAILURE();
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "Событие 6 уже присвоено акции 'Standard\\View\\Refresh'");
  }
  UnregisterActionTemplates("TTest");
  EXPECT_EQ(FindActionTemplate("Test\\Other"), nullptr);
}

// Update returns whether somebody handled the update. With no handler anywhere it returns false
// and disables the action; an OnExecute of the action's own leaves the result false but prevents
// the disabling.
TEST(Actions, AnEventActionNobodyHandlesIsDisabled) {
  TpulForm Form;
  auto* List = new TpulActionList(&Form);
  auto* A = new TpulAction(List);
  A->SetEvent(5);
  EXPECT_FALSE(A->Update());
  EXPECT_FALSE(A->isEnabled());
  // A handler of its own keeps it enabled.
  A->setEnabled(true);
  A->OnExecute = [](QObject*) {};
  EXPECT_FALSE(A->Update());
  EXPECT_TRUE(A->isEnabled());
}

// Both frame handlers report through the Handled reference, and Update and Execute return it. The
// frame claims only action A.
TEST(Actions, TheFocusedFrameHandlesEventActions) {
  TpulForm Form;
  auto* Frame = new TpulFrame(&Form);
  auto* List = new TpulActionList(&Form);
  auto* A = new TpulAction(List);
  A->SetEvent(6);
  int Executed = 0;
  Frame->OnActionUpdate = [&](QAction* Action, bool& Handled) {
    Handled = Action == A;
    Action->setEnabled(true);
  };
  Frame->OnActionExecute = [&](QAction* Action, bool& Handled) {
    Handled = Action == A;
    ++Executed;
  };
  Form.show();
  EXPECT_TRUE(A->Update());
  EXPECT_TRUE(A->Execute());
  EXPECT_EQ(Executed, 1);
  // A suspended list makes Execute return false without reaching the frame. The final count shows
  // it: 1 before, nothing here, 1 from trigger(), 2 in all.
  List->SetSuspended(true);
  EXPECT_FALSE(A->Execute());
  List->SetSuspended(false);
  A->trigger();  // a menu or short cut
  EXPECT_EQ(Executed, 2);
}

// In a non-zero group, executing the checked action leaves it checked, as with a radio button. In
// group 0 each execution toggles it: Execute clears the check and trigger() sets it again.
TEST(Actions, AutoCheckKeepsACheckedGroupMember) {
  TpulActionList List;
  auto* A = new TpulAction(&List);
  A->OnExecute = [](QObject*) {};
  A->SetAutoCheck(true);
  A->SetChecked(true);
  A->SetGroupIndex(2);
  A->Execute();
  EXPECT_TRUE(A->isChecked());
  A->SetGroupIndex(0);
  A->Execute();
  EXPECT_FALSE(A->isChecked());
  A->trigger();
  EXPECT_TRUE(A->isChecked());
}

// The default item is the first one, provided a group break follows it, which is why B begins a
// group. With the flag true the default is clicked directly; with false there is none and the menu
// opens. B is disabled from the start, so disabling A later leaves no enabled item.
TEST(Bars, DropDownDefaultsAndEnabledState) {
  TpulBarManager Manager;
  TpulActionList List;
  auto* Print = new TpulAction(&List);
  Print->SetEvent(7000);
  Print->OnExecute = [](QObject*) {};
  auto* Button = new TpulBarButton(&Manager, &Manager);
  Button->SetButtonStyle(bsDropDown);
  Button->SetAction(Print);
  auto* Menu = new TpulBarPopupMenu(&Manager, &Manager);
  Button->SetDropDownMenu(Menu);
  auto* A = new TpulBarButton(&Manager, &Manager);
  auto* B = new TpulBarButton(&Manager, &Manager);
  int ClickedA = 0;
  A->OnClick = [&](QObject*) { ++ClickedA; };
  B->SetEnabled(false);
  Menu->ItemLinks()->Add(A);
  Menu->ItemLinks()->Add(B)->SetBeginGroup(true);

  EXPECT_EQ(FindDropDownDefaultLink(Menu->ItemLinks(), true), (*Menu->ItemLinks())[0]);
  EXPECT_EQ(FindDropDownDefaultLink(Menu->ItemLinks(), false), nullptr);
  UpdateBarDropDownActions(Print, true);
  EXPECT_TRUE(Print->isEnabled());
  EXPECT_TRUE(Button->CloseSubMenuOnClick());
  ExecuteBarDropDownDefault(Print, true);
  EXPECT_EQ(ClickedA, 1);
  // A was clicked without the menu being opened.
  EXPECT_EQ(Button->DropDownCount(), 0);
  // Without the group break the menu opens instead.
  ExecuteBarDropDownDefault(Print, false);
  EXPECT_EQ(Button->DropDownCount(), 1);
  // Closed before the items change, so the last part starts without an open menu.
  Menu->ClosePopup();
  // All items disabled: the button's action is disabled.
  A->SetEnabled(false);
  UpdateBarDropDownActions(Print, true);
  EXPECT_FALSE(Print->isEnabled());
  EXPECT_FALSE(Button->CloseSubMenuOnClick());
}

// An action whose category equals the name of another action goes into that action's sub-menu. Of
// six actions four name "aLog" and move inside; aLog itself and aOther, whose category matches
// nothing, stay on the bar.
TEST(Bars, ActionsOfACategoryGoIntoItsSubMenu) {
  TpulBarManager Manager;
  TpulBar* Bar = Manager.AddBar("Main");
  TpulActionList List;
  auto Make = [&](const char* Name, const char* Category) {
    auto* A = new TpulAction(&List);
    A->setObjectName(Name);
    A->SetCaption(Name);
    A->SetCategory(Category);
    return A;
  };
  TpulAction* Log = Make("aLog", "");
  std::vector<TpulAction*> Inner = {Make("aLogEnable", "aLog"), Make("aLogView", "aLog"), Make("aLogDeleted", "aLog"),
                                    Make("aLogDisable", "aLog")};
  TpulAction* Other = Make("aOther", "Nowhere");
  TpulBarItemLink* LogLink = AddActionBarItem(Bar->ItemLinks(), Log);
  for (TpulAction* A : Inner) AddActionBarItem(Bar->ItemLinks(), A);
  AddActionBarItem(Bar->ItemLinks(), Other);
  // Read only after the inner actions are added; by then the link's item must be a sub-menu.
  auto* Sub = qobject_cast<TpulBarSubItem*>(LogLink->Item());
  ASSERT_NE(Sub, nullptr);
  // The sub-menu's action has no handler, so disabling it for that reason would make its items
  // unreachable.
  EXPECT_FALSE(Log->DisableIfNoHandler());
  EXPECT_EQ(Sub->ItemLinks()->Count(), 4);
  EXPECT_EQ(Bar->ItemLinks()->Count(), 2);  // the sub-menu and the action whose category names none
  int Items = 0;
  ForEachBarItemOfAction(Inner[1], [&](TpulBarItem*) { ++Items; });
  EXPECT_EQ(Items, 1);
  // A link on the bar is not enough: the answer turns true only once the bar has a control in a
  // host widget, and then also for actions inside the sub-menu.
  EXPECT_FALSE(IsActionOnBarControl(Other));
  QWidget Host;
  Bar->Control(&Host);
  EXPECT_TRUE(IsActionOnBarControl(Other));
  EXPECT_TRUE(IsActionOnBarControl(Inner[0]));
  // Clears by action list; as every item here came from List, the bar ends up empty.
  ClearActionBarItems(&List);
  EXPECT_EQ(Bar->ItemLinks()->Count(), 0);
}
