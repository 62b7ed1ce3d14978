// The framework's editors and controls: typed input and posting, read-only switching, the
// framework's editor actions, context menus, list refresh handlers, the image combo box's
// drop-down filter, and the look-and-feel wrappers; with a render of a form of editors.
#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "controls/tests/TestHelpers.h"
#include "controls/grid/garCtrls.h"
#include "controls/grid/garDateEditLook.h"
#include "controls/grid/garRepositoryItemRefresh.h"
#include "controls/grid/garDropDownEdit.h"
#include "controls/grid/garEditorRegistry.h"
#include "controls/pulActions.h"
#include "controls/pulApplication.h"
#include "controls/pulBar.h"
#include "controls/pulDialogs.h"
#include "controls/pulFormRender.h"
#include "runtime/pulFormat.h"
#include "runtime/pulVariants.h"
#include "controls/pulVclUtils.h"

namespace {

// A form that offers the framework's popup menus, as the application form does.
class TMenuForm : public TpulForm, public IgarEditorPopupMenuProvider {
public:
  // Makes three separate menus, so a test can tell by comparing pointers which kind an editor
  // asked for. The layout set here is the one Add puts its editors into.
  TMenuForm() {
    resize(420, 300);
    new QVBoxLayout(this);
    auto* Bars = new TpulBarManager(this);
    EditMenu = new TpulBarPopupMenu(this, Bars);
    LookupMenu = new TpulBarPopupMenu(this, Bars);
    ImageMenu = new TpulBarPopupMenu(this, Bars);
  }
  // Kinds the form has no menu for get null.
  TpulBarPopupMenu* GetPopupMenu(int Kind) override {
    switch (Kind) {
      case pmkEdit: return EditMenu;
      case pmkLookupEdit: return LookupMenu;
      case pmkImage: return ImageMenu;
      default: return nullptr;
    }
  }
  template <class E>
  E* Add(const char* Name) {
    // The form is the parent and deletes the editor, so tests hold plain pointers that are valid
    // as long as the form.
    auto* Ed = new E(this);
    Ed->setObjectName(Name);
    layout()->addWidget(Ed);
    return Ed;
  }
  // Keyboard focus works only in the active window. Activation is therefore forced through
  // QApplication, and pending events are processed before a test goes on to move the focus.
  void ShowActive() {
    show();
    activateWindow();
    QApplication::setActiveWindow(this);
    QApplication::processEvents();
  }
  TpulBarPopupMenu *EditMenu, *LookupMenu, *ImageMenu;
};

// Focus goes to the inner control, while the check asks the outer editor. The wait is needed
// because focus may arrive only after events have been processed.
void Focus(TgarCustomEdit* E) {
  E->InnerControl()->setFocus();
  ASSERT_TRUE(SpinUntil([&] { return E->Focused(); }));
}

// Types text as key presses (any letters, not only those QTest knows).
void TypeText(QWidget* W, const QString& Text) {
  for (QChar C : Text) {
    QKeyEvent Press(QEvent::KeyPress, 0, Qt::NoModifier, QString(C));
    QApplication::sendEvent(W, &Press);
    QKeyEvent Release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(C));
    QApplication::sendEvent(W, &Release);
  }
}

// A framework action with an event, as the application form's actions are.
struct TEventAction {
  // Must stay declared before Action: members are initialised in declaration order, and the action
  // is constructed with the address of this list.
  TpulActionList List;
  TpulAction* Action;
  explicit TEventAction(int Event) : Action(new TpulAction(&List)) { Action->SetEvent(Event); }
};

}  // namespace

TEST(Editors, TypedTextBecomesTheValueWhenTheEditorIsLeft) {
  TMenuForm F;
  auto* Name = F.Add<TgarTextEdit>("eName");
  auto* Other = F.Add<TgarTextEdit>("eOther");
  F.ShowActive();
  int Changes = 0;
  // Counts value changes, not key presses. Setting the value in code gives the first change, and
  // leaving the editor after six typed letters gives just one more.
  Name->OnEditValueChanged = [&](TgarCustomEdit*) { ++Changes; };
  Name->SetEditValue(Variant("Иванов"));
  EXPECT_EQ(Changes, 1);
  Focus(Name);
  Name->InnerEdit()->selectAll();
  TypeText(Name->InnerEdit(), QStringLiteral("Петров"));
  EXPECT_TRUE(Name->EditModified());
  EXPECT_EQ(VarToStr(Name->EditValue()), "Иванов");  // not posted yet
  // Moving the focus away is what posts the text; until then EditValue still returns the old name.
  Focus(Other);
  EXPECT_FALSE(Name->EditModified());
  EXPECT_EQ(VarToStr(Name->EditValue()), "Петров");
  EXPECT_EQ(Changes, 2);
  // An empty text is no value.
  Focus(Name);
  Name->InnerEdit()->selectAll();
  QTest::keyClick(Name->InnerEdit(), Qt::Key_Backspace);
  Focus(Other);
  // The cleared editor yields null and not an empty string.
  EXPECT_TRUE(Name->EditValue().IsNull());
}

TEST(Editors, InputThatIsNoValueStaysAndIsRefused) {
  TMenuForm F;
  auto* Date = F.Add<TgarDateEdit>("eDate");
  F.ShowActive();
  // Dates are day counts, so 45000 is 15.03.2023. The other dates in these tests follow from it:
  // 45005 is 20.03 and 45017 is 01.04.
  Date->SetEditValue(Variant(TDateTime(45000)));
  EXPECT_EQ(Date->InnerEdit()->text().toStdString(), "15.03.2023");
  Focus(Date);
  Date->InnerEdit()->setText(QStringLiteral("31.02.2023"));
  // QLineEdit does not emit textEdited for setText, so the signal is sent by hand to make the text
  // count as typed.
  Date->InnerEdit()->textEdited(Date->InnerEdit()->text());
  // The argument chooses how a refusal is reported: true throws, false only returns false. Neither
  // call may change the text or the value.
  EXPECT_THROW(Date->ValidateEdit(true), Exception);
  EXPECT_FALSE(Date->ValidateEdit(false));
  // Nothing lost: the typed text is still there, the value unchanged.
  EXPECT_EQ(Date->InnerEdit()->text().toStdString(), "31.02.2023");
  EXPECT_EQ(Date->EditValue().AsDateTime().Value, 45000);
  // Day and month without leading zeros are accepted: 1.4.2023 becomes 45017, 17 days after the
  // first value.
  Date->InnerEdit()->setText(QStringLiteral("1.4.2023"));
  EXPECT_TRUE(Date->ValidateEdit(true));
  EXPECT_EQ(Date->EditValue().AsDateTime().Value, 45017);
}

// A day picked in the calendar goes through the editor's check as a typed one does, while the
// calendar is still dropped down; a refused day leaves the value as it was and is told.
TEST(Editors, ADayPickedInTheCalendarIsCheckedAsATypedOne) {
  TMenuForm F;
  auto* Date = F.Add<TgarDateEdit>("eDate");
  F.ShowActive();
  Date->SetEditValue(Variant(TDateTime(45000)));
  std::vector<bool> Dropped;
  // Notes at each check whether the calendar is still open, and refuses one day, 45010, which is
  // 25.03.2023.
  Date->GetProperties()->OnValidate = [&](QObject*, Variant& Value, std::string& ErrorText, bool& Error) {
    Dropped.push_back(Date->DroppedDown());
    if (Value.AsDateTime().Value == 45010) {
      Error = true;
      ErrorText = "Этот день не продается";
    }
  };
  std::vector<std::string> Told;
  // A refused pick is reported through the application's exception handler and is not thrown to
  // the caller of CloseUp. The exception is rethrown here only to read its message.
  SetOnApplicationException([&Told](const void*, std::exception_ptr E) {
    try {
      std::rethrow_exception(E);
    } catch (const std::exception& X) {
      Told.push_back(X.what());
    }
  });
  // The order of the cases matters. The first moves the value from 45000 to 45005, and the second
  // is refused, so it must leave that 45005 in place.
  const struct {
    QDate Picked;
    double Kept;
    std::string Told;
  } Cases[] = {{QDate(2023, 3, 20), 45005, ""}, {QDate(2023, 3, 25), 45005, "Этот день не продается"}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Picked.toString().toStdString());
    Dropped.clear();
    Told.clear();
    Focus(Date);
    Date->DropDown();
    ASSERT_TRUE(Date->DroppedDown());
    // Selecting a date does not close the calendar; CloseUp(true) then takes the selected day as
    // the user's choice.
    Date->Calendar()->setSelectedDate(C.Picked);
    Date->CloseUp(true);
    EXPECT_FALSE(Date->DroppedDown());
    EXPECT_EQ(Dropped, std::vector<bool>{true}) << "checked once, while picked";
    EXPECT_EQ(Date->EditValue().AsDateTime().Value, C.Kept);
    EXPECT_EQ(Told, C.Told.empty() ? std::vector<std::string>{} : std::vector<std::string>{C.Told});
  }
  // The handler refers to the local Told, so it is removed before the test returns.
  SetOnApplicationException(nullptr);
}

TEST(Editors, DisplayTextsOfTheProperties) {
  TgarCurrencyEditProperties Money;
  // Rounds to two decimals, so ,006 becomes ,01, and separates the thousands with spaces.
  EXPECT_EQ(Money.GetDisplayText(Variant(1234567.006)), "1 234 567,01");
  // A negative amount that rounds to zero loses its minus sign.
  EXPECT_EQ(Money.GetDisplayText(Variant(-0.004)), "0,00");
  EXPECT_EQ(Money.GetDisplayText(Variant(12.5), true), "12,5");  // while typing: the plain number
  Money.SetDisplayFormat(",0.## руб.");
  // The ## decimals are optional: for a whole amount both the digits and the decimal separator
  // disappear.
  EXPECT_EQ(Money.GetDisplayText(Variant(1500.0)), "1 500 руб.");
  TgarCheckBoxProperties Check;
  Check.SetValueChecked(Variant("Y"));
  Check.SetValueUnchecked(Variant("N"));
  EXPECT_EQ(Check.StateOf(Variant("Y")), 1);
  EXPECT_EQ(Check.StateOf(Variant("N")), 0);
  // Null matches neither stored value and gives the third state, -1, not unchecked.
  EXPECT_EQ(Check.StateOf(Variant::Null()), -1);
  TgarImageComboBoxProperties Kinds;
  Kinds.Items() = {{Variant(1), "Отель", -1}, {Variant(2), "Авиаперелет", -1}, {Variant(3), "автобус", -1}};
  EXPECT_EQ(Kinds.GetDisplayText(Variant(2)), "Авиаперелет");
  // A value without an item shows as empty text, not as the number itself.
  EXPECT_EQ(Kinds.GetDisplayText(Variant(9)), "");
  SortImageComboBoxItems(Kinds.Items());
  EXPECT_EQ(Kinds.Items()[0].Description, "Авиаперелет");
  // Shows that sorting ignores case. By character code the lower-case "автобус" would come after
  // "Отель"; here it comes second.
  EXPECT_EQ(Kinds.Items()[1].Description, "автобус");
  // A moment with its seconds, or in the short time (hours and minutes) that copies keep.
  TgarDateEditProperties Moment;
  Moment.SetShowTime(true);
  // The time is a fraction of a day: 14:30:15 is 52215 seconds out of 86400.
  const Variant At(TDateTime(EncodeDate(2027, 5, 1).Value + (14 * 3600 + 30 * 60 + 15) / 86400.0));
  EXPECT_EQ(Moment.GetDisplayText(At), "01.05.2027 14:30:15");
  SetDateEditShortTime(&Moment, true);
  EXPECT_EQ(Moment.GetDisplayText(At), "01.05.2027 14:30");
  // A moment at midnight shows the date alone, although ShowTime is on.
  EXPECT_EQ(Moment.GetDisplayText(Variant(EncodeDate(2027, 5, 1))), "01.05.2027");
  TgarDateEditProperties Copy;
  // The short-time setting travels with Assign, so a copied editor shows the same text.
  Copy.Assign(Moment);
  EXPECT_TRUE(DateEditShortTime(&Copy));
  EXPECT_EQ(Copy.GetDisplayText(At), "01.05.2027 14:30");
}

TEST(Editors, RegisteredItemsAreRefreshedUntilTheyOrTheirOwnersGo) {
  std::vector<std::string> Runs;
  QObject Owner;
  auto* A = new QObject;
  auto* B = new QObject;
  RegisterRepositoryItemRefresh(A, [&Runs] { Runs.push_back("A"); }, &Owner);
  RegisterRepositoryItemRefresh(B, [&Runs] { Runs.push_back("B"); }, &Owner);
  // An item has one handler at most. Registering it again drops the old handler and puts the new
  // one at the end, which is why B runs before A2 below.
  RegisterRepositoryItemRefresh(A, [&Runs] { Runs.push_back("A2"); }, &Owner);  // replaces A's
  EXPECT_EQ(RefreshRepositoryItems(), 2);
  EXPECT_EQ(Runs, (std::vector<std::string>{"B", "A2"}));
  delete B;  // an item that goes is dropped
  // Only the address of the deleted object is looked up; the object itself is not touched.
  EXPECT_FALSE(IsRepositoryItemRefreshRegistered(B));
  RefreshRepositoryItemsOnLanguageChange(0, 0, 0, 0);
  EXPECT_EQ(Runs.back(), "A2");
  // One refresh ran B and A2 and the language change ran A2 once more, which makes three. B did
  // not run again after its deletion.
  EXPECT_EQ(Runs.size(), 3u);
  {
    QObject Short;
    // The item's parent is Owner, while its registration belongs to Short. When the block ends,
    // the registration goes and the object stays.
    auto* C = new QObject(&Owner);
    RegisterRepositoryItemRefresh(C, [&Runs] { Runs.push_back("C"); }, &Short);
    EXPECT_TRUE(IsRepositoryItemRefreshRegistered(C));
  }  // its owner went: C is dropped though it lives
  // Only A is left to refresh.
  EXPECT_EQ(RefreshRepositoryItems(), 1);
  UnregisterRepositoryItemRefresh(A);
  EXPECT_EQ(RefreshRepositoryItems(), 0);
  // Created without a parent, so the test has to delete it.
  delete A;
}

TEST(Editors, ReadOnlySwitchLeavesAnEditorInThatStateAlone) {
  TMenuForm F;
  auto* Edit = F.Add<TgarButtonEdit>("eButton");
  F.ShowActive();
  TgarButtonEditProperties* P = Edit->GetProperties();
  // The new button comes after the one the editor already has, so the checks below use indexes 0
  // and 1.
  P->AddButton(TgarEditButton{bkText, true, true, false, "…", "", {}});
  SetEditorReadOnly(Edit, true);
  EXPECT_TRUE(P->ReadOnly());
  EXPECT_FALSE(P->Buttons()[0].Visible);
  EXPECT_FALSE(P->Buttons()[1].Visible);
  // A read-only editor also drops out of the Tab order, and it returns there when it becomes
  // editable again.
  EXPECT_FALSE(Edit->InnerControl()->focusPolicy() & Qt::TabFocus);
  // Buttons changed by hand stay as they are when the state does not change.
  P->ButtonsForUpdate()[0].Visible = true;
  // The state is already read-only, so the call does nothing. If the state were applied again,
  // button 0, shown by hand above, would be hidden.
  SetEditorReadOnly(Edit, true);
  EXPECT_TRUE(P->Buttons()[0].Visible);
  SetEditorReadOnly(Edit, false);
  EXPECT_TRUE(P->Buttons()[1].Visible);
  EXPECT_TRUE(Edit->InnerControl()->focusPolicy() & Qt::TabFocus);

  // A drop-down editor with DropDownButtonOnly hides only its drop-down button; an index outside
  // the button list hides nothing.
  auto* Combo = F.Add<TgarComboBox>("eCombo");
  TgarComboBoxProperties* C = Combo->GetProperties();
  // Index 0 is the combo box's drop-down button; this second one must stay visible while the first
  // is hidden.
  C->AddButton(TgarEditButton{bkEllipsis, true, true, false, "", "", {}});
  SetEditorReadOnly(Combo, true, true, true);
  EXPECT_FALSE(C->Buttons()[0].Visible);
  EXPECT_TRUE(C->Buttons()[1].Visible);
  // The switch acts only on a change of state, so the editor is made editable before the next
  // read-only call.
  SetEditorReadOnly(Combo, false, true, true);
  // The list has two buttons, at indexes 0 and 1, so 5 points at none of them.
  C->SetDropDownButtonIndex(5);
  SetEditorReadOnly(Combo, true, true, true);
  EXPECT_TRUE(C->Buttons()[0].Visible);
  EXPECT_TRUE(C->Buttons()[1].Visible);
}

TEST(Editors, TheFrameworkActionsReachTheFocusedEditor) {
  TMenuForm F;
  auto* Edit = F.Add<TgarTextEdit>("eText");
  auto* Image = F.Add<TgarImageComboBox>("eKind");
  F.ShowActive();
  Image->GetProperties()->Items() = {{Variant(1), "Отель", -1}};
  Image->SetEditValue(Variant(1));
  Edit->SetEditValue(Variant("Москва"));
  TEventAction Cut(2), Copy(3), Paste(4), Delete(5), SelectAll(12), Unselect(13), Language(37);
  // Not focused: nobody handles.
  Focus(Image);
  // False means that the action was not handled at all. A handled action that cannot run returns
  // true and is disabled, as Unselect is below.
  EXPECT_FALSE(UpdateEditorAction(Edit, Cut.Action));
  Focus(Edit);
  // Selects "Мос", so the cut leaves "ква" and the clipboard can be checked against an exact text.
  Edit->InnerEdit()->setSelection(0, 3);
  ASSERT_TRUE(UpdateEditorAction(Edit, Cut.Action));
  EXPECT_TRUE(Cut.Action->isEnabled());
  ASSERT_TRUE(ExecuteEditorAction(Edit, Cut.Action));
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "Мос");
  EXPECT_EQ(Edit->EditingText(), "ква");
  ASSERT_TRUE(UpdateEditorAction(Edit, Unselect.Action));
  EXPECT_FALSE(Unselect.Action->isEnabled());
  // Paste inserts at the caret, so putting the caret back to the start rebuilds "Москва".
  Edit->InnerEdit()->setCursorPosition(0);
  ASSERT_TRUE(ExecuteEditorAction(Edit, Paste.Action));
  EXPECT_EQ(Edit->EditingText(), "Москва");
  // Delete without a selection is a Delete key at the caret.
  Edit->InnerEdit()->setCursorPosition(0);
  ASSERT_TRUE(UpdateEditorAction(Edit, Delete.Action));
  EXPECT_TRUE(Delete.Action->isEnabled());
  ExecuteEditorAction(Edit, Delete.Action);
  EXPECT_EQ(Edit->EditingText(), "осква");
  ASSERT_TRUE(UpdateEditorAction(Edit, Language.Action));
  EXPECT_FALSE(Language.Action->isVisible());
  // A fixed list copies its whole text, though nothing counts as selected.
  Focus(Image);
  ASSERT_TRUE(UpdateEditorAction(Image, Copy.Action));
  EXPECT_TRUE(Copy.Action->isEnabled());
  // The fixed list handles the cut but disables it: its text can be copied and not removed.
  ASSERT_TRUE(UpdateEditorAction(Image, Cut.Action));
  EXPECT_FALSE(Cut.Action->isEnabled());
  ExecuteEditorAction(Image, Copy.Action);
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "Отель");
  // Actions reach the focused editor through the form's routing.
  QApplication::clipboard()->clear();
  Focus(Edit);
  Edit->InnerEdit()->selectAll();
  // No editor is named here, unlike in the calls above. The focused one is found by the form, and
  // the clipboard was emptied first so that the text must come from this call.
  EXPECT_TRUE(Copy.Action->Execute());
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "осква");
}

TEST(Editors, ContextMenusComeFromTheForm) {
  TMenuForm F;
  auto* Edit = F.Add<TgarTextEdit>("eText");
  auto* Combo = F.Add<TgarComboBox>("eCombo");
  F.ShowActive();
  PopupMenuTrace() = {true, nullptr, {}};
  // The context-menu key: the menu shows at the centre of the editor.
  QContextMenuEvent Key(QContextMenuEvent::Keyboard, QPoint(0, 0), QPoint(0, 0));
  // The event goes to the inner line edit, where a real key press would arrive, and the outer
  // editor has to answer it.
  QApplication::sendEvent(Edit->InnerEdit(), &Key);
  EXPECT_EQ(PopupMenuTrace().LastMenu, F.EditMenu);
  // The event itself carries the point 0,0, so a position taken from it would fail here.
  EXPECT_EQ(PopupMenuTrace().LastPos, Edit->mapToGlobal(Edit->rect().center()));
  // A drop-down editor whose list can be refreshed shows the lookup menu.
  RegisterEditRepositoryItemHandler(Combo, [](TgarCustomEdit*) {});
  QApplication::sendEvent(Combo->InnerEdit(), &Key);
  EXPECT_EQ(PopupMenuTrace().LastMenu, F.LookupMenu);
  UnregisterEditRepositoryItemHandler(Combo);
  QApplication::sendEvent(Combo->InnerEdit(), &Key);
  EXPECT_EQ(PopupMenuTrace().LastMenu, F.EditMenu);
  // The trace is global and is cleared for the tests that follow.
  PopupMenuTrace() = {};
}

TEST(Editors, ListHandlersOfRepositoryItemsRefreshEditors) {
  // Declared before the form, so it is destroyed after the editor that refers to it.
  TgarEditRepositoryImageComboBoxItem Item;
  TMenuForm F;
  auto* Kind = F.Add<TgarImageComboBox>("eKind");
  Kind->SetRepositoryItem(&Item);
  // Having a repository item is not enough; the list can be refreshed only once a handler is
  // registered.
  EXPECT_FALSE(CanRefreshEditorList(Kind));
  int Reloads = 0;
  // Registered for the item, yet the handler receives the editor being refreshed, so one handler
  // can serve every editor that uses the item.
  RegisterEditRepositoryItemHandler(&Item, [&](TgarCustomEdit* E) {
    ++Reloads;
    EXPECT_EQ(E, Kind);
  });
  EXPECT_TRUE(CanRefreshEditorList(Kind));
  EXPECT_TRUE(RefreshEditorList(Kind));
  EXPECT_EQ(Reloads, 1);
  UnregisterEditRepositoryItemHandler(&Item);
  UnregisterEditRepositoryItemHandler(&Item);  // absent: nothing happens
  // With no handler left the call reports false and does not fail.
  EXPECT_FALSE(RefreshEditorList(Kind));
}

TEST(Editors, ImageComboDropDownFilterAndRestore) {
  TgarEditRepositoryImageComboBoxItem Item;
  Item.GetProperties()->Items() = {{Variant(1), "Отель", -1}, {Variant(2), "Перелет", -1}, {Variant(3), "Трансфер", -1}};
  // Rejects value 2 only, so two of the three items stay in the dropped-down list.
  Item.GetProperties()->OnDropDownFilter = [](TgarImageComboBox*, const TgarImageComboBoxItem& It, bool& Accept) {
    Accept = It.Value.AsInteger() != 2;
  };
  TMenuForm F;
  auto* Kind = F.Add<TgarImageComboBox>("eKind");
  Kind->SetRepositoryItem(&Item);
  Kind->GetProperties()->OnDropDownFilter = nullptr;  // the item's handler then
  F.ShowActive();
  Kind->SetEditValue(Variant(3));
  Focus(Kind);
  Kind->DropDown();
  ASSERT_TRUE(Kind->DroppedDown());
  ASSERT_EQ(Kind->List()->count(), 2);
  EXPECT_EQ(Kind->List()->item(1)->text().toStdString(), "Трансфер");
  // The selection follows the value, not its place in the full list: value 3 is the third item but
  // sits in row 1 of the filtered list.
  EXPECT_EQ(Kind->List()->currentRow(), 1);
  Kind->List()->setCurrentRow(0);
  // Accepting takes the value of the row in the filtered list, here 1, and then puts the full list
  // back.
  Kind->CloseUp(true);
  EXPECT_EQ(Kind->EditValue().AsInteger(), 1);
  EXPECT_EQ(Kind->GetProperties()->Items().size(), 3u);  // the full list is back
  EXPECT_EQ(Kind->EditingText(), "Отель");
  // The editor's own handler wins over the item's.
  Kind->GetProperties()->OnDropDownFilter = [](TgarImageComboBox*, const TgarImageComboBoxItem& It, bool& Accept) {
    Accept = It.Value.AsInteger() == 2;
  };
  Kind->DropDown();
  ASSERT_EQ(Kind->List()->count(), 1);
  EXPECT_EQ(Kind->List()->item(0)->text().toStdString(), "Перелет");
  // Closing without accepting keeps the value 1, although the filtered list did not even contain
  // it.
  Kind->CloseUp(false);
  EXPECT_EQ(Kind->EditValue().AsInteger(), 1);
}

TEST(Editors, CtrlEnterBelongsToADropDownWithAnotherDefaultButton) {
  TMenuForm F;
  auto* Date = F.Add<TgarDateEdit>("eDate");
  auto* Popup = F.Add<TgarPopupEdit>("ePopup");
  EXPECT_FALSE(EditorOwnsCtrlEnter(Date->InnerControl()));  // its default button is the drop-down
  // Takes the default mark off the drop-down button, so that the button added next, whose fourth
  // field is true, becomes the default.
  Popup->GetProperties()->ButtonsForUpdate()[0].Default = false;
  Popup->GetProperties()->AddButton(TgarEditButton{bkEllipsis, true, true, true, "", "", {}});
  EXPECT_TRUE(EditorOwnsCtrlEnter(Popup->InnerControl()));
  EXPECT_EQ(GetControlEditor(Popup->InnerControl()), Popup);
  // A widget that belongs to no editor gets false.
  EXPECT_FALSE(EditorOwnsCtrlEnter(&F));
}

TEST(Editors, PropertiesWalkVisitsItemsEditorsAndChildren) {
  TMenuForm F;
  auto* Item = new TgarEditRepositoryCurrencyItem(&F);
  auto* Panel = new QWidget(&F);
  // Nested one level down, inside a plain panel, so the walk has to go through widgets that are
  // not editors.
  auto* Inner = new TgarMemo(Panel);
  auto* Top = F.Add<TgarSpinEdit>("eSpin");
  std::vector<TgarEditProperties*> Seen;
  // The callback's result steers the walk: false goes on, true stops and returns the current
  // properties. Here nothing stops it, so the result is null.
  EXPECT_EQ(ForEachEditProperties(&F, [&](TgarEditProperties* P) {
              Seen.push_back(P);
              return false;
            }),
            nullptr);
  ASSERT_EQ(Seen.size(), 3u);
  EXPECT_EQ(Seen[0], Item->Properties());  // owned components come first
  // Only the first position is fixed by this test; the editors may follow in either order.
  EXPECT_TRUE(std::find(Seen.begin(), Seen.end(), Inner->Properties()) != Seen.end());
  EXPECT_EQ(ForEachEditProperties(&F, [&](TgarEditProperties* P) { return P == Top->Properties(); }), Top->Properties());
}

TEST(Editors, RepositoryClassesAreRegisteredByName) {
  // The lookup ignores case, and the item still reports its class name in the registered spelling.
  // It is created with a null owner, so the test deletes it.
  auto* Item = CreateEditRepositoryItem("tgareditrepositorycalcitem", nullptr);
  ASSERT_NE(Item, nullptr);
  EXPECT_EQ(Item->ClassName(), "TgarEditRepositoryCalcItem");
  EXPECT_NE(dynamic_cast<TgarCalcEditProperties*>(Item->Properties()), nullptr);
  delete Item;
  bool Found = false;
  for (const auto& R : RegisteredEditProperties())
    if (R.ClassName == "TgarSpinEditProperties") {
      Found = true;
      EXPECT_EQ(R.Description, "Velmar SpinEdit|Represents a numeric editor with spin buttons");
    }
  EXPECT_TRUE(Found);
}

TEST(Controls, StylePropertiesFollowTheLookAndFeel) {
  TgarSeparator Sep;
  EXPECT_EQ(Sep.Shape(), bsTopLine);
  Sep.SetShape(bsSpacer);
  // The spacer shape is ignored without an error, and the previous shape stays.
  EXPECT_EQ(Sep.Shape(), bsTopLine);
  Sep.SetShape(bsLeftLine);
  EXPECT_EQ(Sep.Shape(), bsLeftLine);
  TgarButton B;
  // Written as a try block because the message text is checked as well as the throw.
  try {
    B.SetStyle(bsFlat);
    ADD_FAILURE() << "no error";
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "Свойство только для чтения");
  }
  // The setter refuses calls in normal use but accepts them between BeginLoading and EndLoading,
  // so a form that stores the property can still be read.
  B.BeginLoading();
  EXPECT_NO_THROW(B.SetStyle(bsFlat));  // a stored value loads without error
  B.EndLoading();
  // The kind shows in the style only while the native style is off. Once it is on again, the
  // themed style wins over the flat kind that is still set.
  B.LookAndFeel()->SetNativeStyle(false);
  B.LookAndFeel()->SetKind(lfFlat);
  EXPECT_EQ(B.Style(), bsFlat);
  B.LookAndFeel()->SetNativeStyle(true);
  EXPECT_EQ(B.Style(), bsXPTheme);
}

TEST(Controls, WithoutThemesTheLookIsUltraFlat) {
  // Theme service and visual style are global, so both are saved here and put back at the end of
  // the test.
  const bool Themes = ThemeServicesEnabled();
  const TpulVisualStyle Style = VisualStyle();
  SetThemeServicesEnabled(false);
  // Applies the two global switches to the root look; each change in this test is followed by this
  // call before anything is checked.
  UpdateRootLookAndFeel();
  EXPECT_EQ(VisualStyle(), vsUltraFlat);
  EXPECT_EQ(RootLookAndFeel()->Kind(), lfUltraFlat);
  EXPECT_FALSE(RootLookAndFeel()->NativeStyle());
  TgarPageControl Pages;
  Pages.AddPage("Параметры");
  Pages.show();
  EXPECT_EQ(Pages.Style(), 5);
  SetThemeServicesEnabled(true);
  SetVisualStyle(vsThemed, true);
  UpdateRootLookAndFeel();
  // The control was created under the other look and has not been touched since, so the change
  // must reach it from the root.
  EXPECT_EQ(Pages.Style(), 1);
  SetThemeServicesEnabled(Themes);
  SetVisualStyle(Style, true);
  UpdateRootLookAndFeel();
}

TEST(Controls, ShowingAControlOnAPageMakesThePageActive) {
  TMenuForm F;
  auto* Pages = new TgarPageControl(&F);
  F.layout()->addWidget(Pages);
  Pages->AddPage("Первая");
  TgarTabSheet* Second = Pages->AddPage("Вторая");
  // Lies on the second page, which is hidden while the first is current, so it cannot take the
  // focus until the pages are switched.
  auto* Edit = new TgarTextEdit(Second);
  F.ShowActive();
  EXPECT_EQ(GetParentTabSheet(Edit), Second);
  EXPECT_EQ(Pages->currentIndex(), 0);
  // Gets the inner control and not the editor, so the page has to be found by walking up the
  // parents.
  ShowAndFocusControl(Edit->InnerControl());
  EXPECT_EQ(Pages->currentWidget(), Second);
}

TEST(Editors, RenderOfAFormOfEditors) {
  TMenuForm F;
  F.resize(360, 330);
  F.Add<TgarTextEdit>("eName")->SetEditValue(Variant("Иванов Иван"));
  F.Add<TgarDateEdit>("eDate")->SetEditValue(Variant(TDateTime(45000)));
  F.Add<TgarCurrencyEdit>("eSum")->SetEditValue(Variant(15300.5));
  auto* Spin = F.Add<TgarSpinEdit>("eNights");
  Spin->SetEditValue(Variant(7));
  auto* Kind = F.Add<TgarImageComboBox>("eKind");
  Kind->GetProperties()->Items() = {{Variant(1), "Отель", -1}};
  Kind->SetEditValue(Variant(1));
  auto* Check = F.Add<TgarCheckBox>("cPaid");
  Check->GetProperties()->SetCaption("Оплачено");
  Check->SetEditValue(Variant(true));
  auto* Memo = F.Add<TgarMemo>("mNote");
  Memo->SetEditValue(Variant("Поздний заезд,\nтрансфер из аэропорта"));
  auto* Button = F.Add<TgarButtonEdit>("eTour");
  Button->SetEditValue(Variant("Анталья, 7 ночей"));
  SetEditorReadOnly(Button, true);
  F.ShowActive();
  // Checks only that a picture was produced, not how it looks.
  EXPECT_FALSE(RenderWidgetToPng(&F, "FrameworkEditors").empty());
}

TEST(Editors, ARefreshOfAnOpenFilteredImageComboKeepsTheFullList) {
  TMenuForm F;
  auto* Kind = F.Add<TgarImageComboBox>("eKind");
  Kind->GetProperties()->Items() = {{Variant(1), "Отель", -1}, {Variant(2), "Перелет", -1}, {Variant(3), "Трансфер", -1}};
  Kind->GetProperties()->OnDropDownFilter = [](TgarImageComboBox*, const TgarImageComboBoxItem& It, bool& Accept) {
    Accept = It.Value.AsInteger() != 2;
  };
  F.ShowActive();
  Focus(Kind);
  struct TCase {
    const char* What;
    std::vector<TgarImageComboBoxItem> Reloaded;  // empty: the list is left as it was (a language switch)
    size_t Shown, Full;
  } Cases[] = {{"left", {}, 2, 3},
               {"reloaded", {{Variant(1), "Hotel", -1}, {Variant(2), "Flight", -1}, {Variant(3), "Transfer", -1},
                             {Variant(4), "Excursion", -1}}, 3, 4}};
  // Both cases run on the same editor, in order: the second opens the three items that the first
  // must have left complete.
  for (const TCase& C : Cases) {
    Kind->DropDown();
    ASSERT_TRUE(Kind->DroppedDown()) << C.What;
    // Replaces the items while the list is open and filtered, as a reload would do under the
    // user's hands.
    if (!C.Reloaded.empty()) Kind->GetProperties()->Items() = C.Reloaded;
    Kind->ListRefreshed();
    Kind->ListRefreshed();  // twice: nothing more is lost
    // Counts what the filter lets through: value 2 is left out, so three items show two and four
    // show three.
    EXPECT_EQ(size_t(Kind->List()->count()), C.Shown) << C.What;
    Kind->CloseUp(false);
    // Closing must bring back the latest full list, including the item the filter hid: three items
    // when nothing was reloaded, four after the reload.
    EXPECT_EQ(Kind->GetProperties()->Items().size(), C.Full) << C.What;
  }
}

// A text longer than its box shows from its beginning once the user has left the box: what he
// saw there (its end, where the caret was) would read as a cut text.
TEST(Editors, ALongTextShowsItsBeginningOnceTheUserHasLeftIt) {
  TMenuForm F;
  auto* Edit = F.Add<TgarTextEdit>("eAccount");
  auto* Other = F.Add<TgarTextEdit>("eOther");
  F.ShowActive();
  Focus(Edit);
  // Set while the editor has the focus, so its text is already too long for the box when the user
  // leaves.
  Edit->SetEditValue(Variant("Рублевый счет, 40702810900000000001, АО «Банк Приморье», г. Владивосток"));
  Focus(Other);
  EXPECT_FALSE(Edit->Focused());
  // With the caret at 0 the line edit scrolls back to the beginning of the text.
  EXPECT_EQ(Edit->InnerEdit()->cursorPosition(), 0);
}
