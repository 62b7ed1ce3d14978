/*
 * Implements editors that open a window under their text: a calendar, plain and image lists, a
 * calculator and a control supplied by the form. The shared base validates the typed text, asks
 * the editor for its content through PopupControl, fills it in PopupOpening, then sizes, places
 * and shows the window. On closing, PopupClosing takes the choice over into the value, and hiding
 * the window leads to WindowHidden, which calls OnCloseUp and then PopupClosed for the tidying up.
 * FClosing is shared by these steps so that a choice already taken is not followed by a cancel.
 * The window and its content are kept between openings.
 */
#include "controls/grid/garDropDownEdit.h"
#include "controls/pulQtClock.h"
#include "controls/pulUIText.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSizeGrip>
#include <QVBoxLayout>

#include <cmath>

#include "controls/pulApplication.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulFormat.h"
#include "controls/grid/garImageComboLook.h"
#include "controls/pulImageList.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"
#include "controls/pulVclUtils.h"

namespace {
// Day 0 is 30 December 1899 and the fraction is the time of day, which floor drops: 2.75 gives 1
// January 1900. DateOf goes the other way and always gives midnight.
QDate QDateOf(TDateTime D) { return QDate(1899, 12, 30).addDays(qint64(std::floor(D.Value))); }
TDateTime DateOf(const QDate& D) { return TDateTime(double(QDate(1899, 12, 30).daysTo(D))); }
}  // namespace

// ---- the window -----------------------------------------------------------------------------------------

TgarDropDownWindow::TgarDropDownWindow(TgarCustomDropDownEdit* Editor)
    : QFrame(Editor, Qt::Popup), FEditor(Editor) {
  // The window is a child of the editor, so Qt destroys it together with the editor.
  setObjectName(QStringLiteral("DropDownWindow"));
  setFrameShape(QFrame::Box);
  auto* L = new QVBoxLayout(this);
  L->setContentsMargins(1, 1, 1, 1);
  L->setSpacing(0);
}

void TgarDropDownWindow::SetContent(QWidget* Content, bool Sizeable) {
  if (FContent != Content) {
    // The old content leaves the layout only if it is still the window's child: TgarPopupEdit may
    // have handed it back to the form by now.
    if (FContent && FContent->parentWidget() == this) layout()->removeWidget(FContent);
    FContent = Content;
    Content->setParent(this);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, Content, 1);
  }
  // Qt hides a widget when its parent is set, so the content has to be shown again.
  Content->show();
  // The grip is made the first time a sizeable window is asked for; later calls only show or hide
  // it.
  if (Sizeable && !FGrip) {
    FGrip = new QSizeGrip(this);
    layout()->addWidget(FGrip);
    layout()->setAlignment(FGrip, Qt::AlignRight | Qt::AlignBottom);
  }
  if (FGrip) FGrip->setVisible(Sizeable);
}

// Every way of hiding the window passes here, both CloseUp and a click outside, so the work after
// closing is done in one place.
void TgarDropDownWindow::hideEvent(QHideEvent* Event) {
  QFrame::hideEvent(Event);
  FEditor->WindowHidden();
}

void TgarDropDownWindow::keyPressEvent(QKeyEvent* Event) {
  if (Event->key() == Qt::Key_Escape) {
    FEditor->CloseUp(false);
    return;
  }
  // Enter with Alt held does not accept; it goes on to the frame's own handling.
  if ((Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) && !(Event->modifiers() & Qt::AltModifier)) {
    FEditor->CloseUp(true);
    return;
  }
  QFrame::keyPressEvent(Event);
}

// ---- the drop-down base ---------------------------------------------------------------------------------

TgarCustomDropDownEdit::TgarCustomDropDownEdit(TgarCustomDropDownEditProperties* Properties, QWidget* Parent)
    : TgarCustomTextEdit(Properties, Parent) {}

TgarCustomDropDownEdit::~TgarCustomDropDownEdit() {
  // An editor destroyed while its window is open must take the window off the list of open ones,
  // or that list would keep a dangling pointer.
  if (FWindow) UnregisterOpenDropDownWindow(FWindow);
}

// Visibility is the only sign of being open, as FWindow stays in existence after closing.
bool TgarCustomDropDownEdit::DroppedDown() const { return FWindow && FWindow->isVisible(); }

// A set DropDownWidth replaces both the editor's width and the content's hint, but not the
// content's minimum width. With no width set, an editor 120 wide and a hint of 200 give 200; a
// minimum width of 250 then raises it to 252. PopupOpening must have run before this, since the
// lists fix their height there.
QSize TgarCustomDropDownEdit::PopupSize() {
  QWidget* C = FWindow->Content();
  // A content that asks for a width of its own (a list as wide as its texts) gets it, the window's
  // frame beside it.
  const int W = std::max(DropDownProperties()->DropDownWidth() > 0 ? DropDownProperties()->DropDownWidth()
                                                                   : std::max(width(), C ? C->sizeHint().width() : 0),
                         C ? C->minimumWidth() + 2 : 0);
  if (!C) return {W, 100};
  // A list measured to its rows has a fixed height: the window holds it (and its grip) and no more.
  if (C->minimumHeight() == C->maximumHeight())
    return {W, std::max(C->maximumHeight() + 4, FWindow->layout() ? FWindow->layout()->minimumSize().height() : 0)};
  return {W, C->sizeHint().height() + 4};
}

void TgarCustomDropDownEdit::DropDown() {
  if (DroppedDown() || !isEnabled()) return;
  // Typed input first becomes the value the window starts from.
  try {
    // A text that fails validation is reported and the window stays closed, so a popup never
    // starts from input that was refused.
    ValidateEdit(true);
  } catch (...) {
    ApplicationHandleCurrentException();
    return;
  }
  if (!FWindow) FWindow = new TgarDropDownWindow(this);
  QWidget* C = PopupControl();
  // An editor without content, such as an image combo whose look forbids the list, simply does not
  // open.
  if (!C) return;
  FWindow->SetContent(C, DropDownProperties()->DropDownSizeable());
  // The set-up may end the popup before it shows (a silent abort: something else opens instead).
  if (OnInitPopup) {
    try {
      OnInitPopup(this);
    } catch (const EAbort&) {
      return;
    }
  }
  // The content is filled before it is measured: the height of a list depends on its rows.
  PopupOpening();
  const QSize Size = PopupSize();
  QPoint At = mapToGlobal(QPoint(0, height()));
  QSize Fitted = Size;
  // The window is kept within the screen's width and goes above the editor when there is no room
  // below. With the screen's bottom at 1039, an editor from 975 to 1000 and a window 200 high,
  // 1000 + 200 passes the bottom, so the window's top becomes 975 - 200 = 775.
  if (const QScreen* Scr = screen()) {
    const QRect Area = Scr->availableGeometry();
    Fitted.setWidth(std::min(Size.width(), Area.width()));
    if (At.y() + Size.height() > Area.bottom()) At.setY(mapToGlobal(QPoint(0, 0)).y() - Size.height());
    At.setX(std::max(Area.left(), std::min(At.x(), Area.right() - Fitted.width())));
  }
  FWindow->setGeometry(QRect(At, Fitted));
  FWindow->show();
  // This is paired with the unregistering in WindowHidden, which runs whichever way the window
  // closes.
  RegisterOpenDropDownWindow(FWindow);
  C->setFocus(Qt::PopupFocusReason);
}

void TgarCustomDropDownEdit::CloseUp(bool Accept) {
  // FClosing also stops a second call from inside PopupClosing, where the window is still visible.
  if (!DroppedDown() || FClosing) return;
  FClosing = true;
  try {
    PopupClosing(Accept);
  } catch (...) {
    // FClosing is cleared before hiding, so WindowHidden sees a plain close and calls
    // PopupClosing(false): a choice that failed ends as a cancel. The error is shown only after
    // the popup is gone, as the popup would hold the mouse and keyboard.
    FClosing = false;
    FWindow->hide();
    ApplicationHandleCurrentException();
    return;
  }
  // Hiding calls WindowHidden at once, so OnCloseUp and PopupClosed have run by the time the focus
  // returns to the inner edit. FClosing must still be set here, or the accepted choice would be
  // followed by PopupClosing(false).
  FWindow->hide();
  FClosing = false;
  if (Accept && FEdit) FEdit->setFocus(Qt::PopupFocusReason);
}

void TgarCustomDropDownEdit::WindowHidden() {
  UnregisterOpenDropDownWindow(FWindow);
  if (!FClosing) {
    // Closed by a click elsewhere: no choice.
    FClosing = true;
    try {
      PopupClosing(false);
    } catch (...) {
      ApplicationHandleCurrentException();
    }
    FClosing = false;
  }
  // OnCloseUp comes before PopupClosed, so its handler still finds the popup's state, such as a
  // filtered list, unless PopupClosing has already restored it.
  if (OnCloseUp) OnCloseUp(this);
  PopupClosed();
}

void TgarCustomDropDownEdit::DoButtonClick(int Index) {
  // Only the drop-down button is handled here; a click on it while the window is open closes the
  // window without a choice.
  if (Index != DropDownProperties()->DropDownButtonIndex()) return;
  if (DroppedDown())
    CloseUp(false);
  else
    DropDown();
}

bool TgarCustomDropDownEdit::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == Inner() && Event->type() == QEvent::KeyPress) {
    auto* K = static_cast<QKeyEvent*>(Event);
    if ((K->key() == Qt::Key_Down && (K->modifiers() & Qt::AltModifier)) || K->key() == Qt::Key_F4) {
      DropDown();
      return true;
    }
    // The first printable key opens the window at once, except in a fixed list or an editor that
    // cannot be modified. FResending excludes the key that is sent again below.
    if (DropDownProperties()->ImmediateDropDown() && !K->text().isEmpty() && K->text()[0].isPrint() &&
        CanModify() && !DroppedDown() && DropDownProperties()->EditingStyle() != esFixedList && !FResending) {
      // The key is delivered before the window opens, so that DropDown validates a text that
      // already contains it. Opening first would move the focus to the popup and leave the
      // character out of the edit.
      const bool Result = TgarCustomTextEdit::eventFilter(Watched, Event);
      // The key goes on to the inner edit past this filter (it came back here without end).
      if (!Result) {
        FResending = true;
        QApplication::sendEvent(Inner(), Event);
        FResending = false;
      }
      DropDown();
      // The inner edit has had the key by now, so passing it on would type it twice.
      return true;
    }
  }
  return TgarCustomTextEdit::eventFilter(Watched, Event);
}

void TgarCustomDropDownEdit::ExitEditor() {
  // Opening the window takes the focus from the inner edit; that must not end the editing while
  // the user is still choosing.
  if (DroppedDown()) return;
  TgarCustomTextEdit::ExitEditor();
}

// ---- date -------------------------------------------------------------------------------------------------

TgarDateEdit::TgarDateEdit(QWidget* Parent) : TgarCustomDropDownEdit(new TgarDateEditProperties, Parent) {}

QWidget* TgarDateEdit::PopupControl() {
  if (!FCalendar) {
    FCalendar = new QCalendarWidget;
    FCalendar->setObjectName(QStringLiteral("Calendar"));
    FCalendar->setFirstDayOfWeek(Qt::Monday);
    // One action may raise both signals. The second CloseUp then finds the window hidden and does
    // nothing.
    connect(FCalendar, &QCalendarWidget::activated, this, [this] { CloseUp(true); });
    connect(FCalendar, &QCalendarWidget::clicked, this, [this] { CloseUp(true); });
  }
  return FCalendar;
}

void TgarDateEdit::PopupOpening() {
  const Variant& V = EditValue();
  // Today is the starting day for an empty value and for one that cannot be read as a date.
  QDate D = ClockCurrentDate();
  if (!VarIsEmptyValue(V)) try {
      D = QDateOf(V.AsDateTime());
    } catch (const Exception&) {
    }
  FCalendar->setSelectedDate(D);
}

void TgarDateEdit::PopupClosing(bool Accept) {
  // This is also reached with Accept False after a failed check, and then must leave the value
  // alone.
  if (!Accept || !CanModify()) return;
  TDateTime D = DateOf(FCalendar->selectedDate());
  // A value with a time keeps it.
  if (GetProperties()->ShowTime() && !VarIsEmptyValue(EditValue())) try {
      // The calendar gives whole days only, so the old fraction is added back: 45000.25 with day
      // 45010 picked becomes 45010.25, still six in the morning.
      const double Old = EditValue().AsDateTime().Value;
      D.Value += Old - std::floor(Old);
    } catch (const Exception&) {
    }
  // A picked day is checked as a typed one is, while the calendar still shows (its checker may ask
  // whether it was picked); refused, the editor keeps its value and the refusal is told.
  Variant Value(D);
  if (GetProperties()->OnValidate) {
    std::string ErrorText;
    bool Error = false;
    GetProperties()->OnValidate(this, Value, ErrorText, Error);
    // The exception goes to CloseUp, which closes the window and shows the message;
    // SetEditValueAsTyped is not reached.
    if (Error) throw EpulError(ErrorText.empty() ? std::string("Неверное значение") : ErrorText);
  }
  SetEditValueAsTyped(Value, true);
}

Variant TgarDateEdit::ValueOfText(const std::string& Text) const { return GetProperties()->ParseText(Text); }

// ---- combo box --------------------------------------------------------------------------------------------

TgarComboBox::TgarComboBox(QWidget* Parent) : TgarComboBox(new TgarComboBoxProperties, Parent) {}

TgarComboBox::TgarComboBox(TgarCustomDropDownEditProperties* Properties, QWidget* Parent)
    : TgarCustomDropDownEdit(Properties, Parent) {}

// Returns a copy, so the sorting leaves the order in the properties as it was. The comparison
// ignores case, and the stable sort keeps texts that compare equal in their original order.
// ItemIndex and SetItemIndex count in this list, not in Items().
std::vector<std::string> TgarComboBox::ListItems() const {
  std::vector<std::string> L = GetProperties()->Items();
  if (GetProperties()->Sorted())
    std::stable_sort(L.begin(), L.end(), [](const std::string& A, const std::string& B) { return AnsiCompareText(A, B) < 0; });
  return L;
}

// The comparison is exact, case included. Of equal texts the first is found, and a value not in
// the list gives -1.
int TgarComboBox::ItemIndex() const {
  const std::vector<std::string> L = ListItems();
  const std::string T = VarToStr(EditValue());
  for (size_t I = 0; I < L.size(); ++I)
    if (L[I] == T) return int(I);
  return -1;
}

void TgarComboBox::SetItemIndex(int Index) {
  const std::vector<std::string> L = ListItems();
  // An index out of range is ignored; in particular -1 does not clear the value.
  if (Index < 0 || Index >= int(L.size())) return;
  SetEditValueAsTyped(Variant(L[size_t(Index)]), true);
}

QWidget* TgarComboBox::PopupControl() {
  if (!FList) {
    FList = new QListWidget;
    FList->setObjectName(QStringLiteral("List"));
    connect(FList, &QListWidget::itemClicked, this, [this] { CloseUp(true); });
  }
  return FList;
}

void TgarComboBox::PopupOpening() {
  FList->clear();
  for (const std::string& T : ListItems()) FList->addItem(UIText(T));
  // A value not in the list gives row -1, so nothing is selected and Enter without a choice
  // changes nothing.
  FList->setCurrentRow(ItemIndex());
  // The list shows at most DropDownRows rows and scrolls for the rest: 30 items with a limit of 8
  // give a height of 8 rows. The fixed height is what PopupSize recognises as a list measured to
  // its rows.
  const int Rows = std::clamp(FList->count(), 1, std::max(1, DropDownProperties()->DropDownRows()));
  FList->setFixedHeight(Rows * FList->sizeHintForRow(0) + 2 * FList->frameWidth());
}

void TgarComboBox::PopupClosing(bool Accept) {
  if (Accept && FList->currentRow() >= 0 && CanModify()) SetEditValueAsTyped(Variant(FList->currentItem()->text().toStdString()), true);
}

void TgarComboBox::keyPressEvent(QKeyEvent* Event) {
  // Up and Down step through the list without opening it.
  if ((Event->key() == Qt::Key_Up || Event->key() == Qt::Key_Down) && !(Event->modifiers() & Qt::AltModifier)) {
    const int Count = int(ListItems().size());
    if (Count > 0) {
      // The ends do not wrap: with 5 items, Down on item 4 stays on 4. A value not in the list has
      // index -1, so either key leads to item 0.
      const int I = std::clamp(ItemIndex() + (Event->key() == Qt::Key_Down ? 1 : -1), 0, Count - 1);
      SetItemIndex(I);
    }
    return;
  }
  TgarCustomDropDownEdit::keyPressEvent(Event);
}

TgarMRUEdit::TgarMRUEdit(QWidget* Parent) : TgarComboBox(new TgarMRUEditProperties, Parent) {}

void TgarMRUEdit::EditValueSet(bool ByUser) {
  // Only values set by the user enter the list; values set by the program and empty ones do not.
  if (ByUser && !VarIsEmptyValue(EditValue())) GetProperties()->AddItem(VarToStr(EditValue()));
  TgarComboBox::EditValueSet(ByUser);
}

// ---- image combo box ---------------------------------------------------------------------------------------

TgarImageComboBox::TgarImageComboBox(QWidget* Parent) : TgarImageComboBox(new TgarImageComboBoxProperties, Parent) {}

TgarImageComboBox::TgarImageComboBox(TgarCustomDropDownEditProperties* Properties, QWidget* Parent)
    : TgarCustomDropDownEdit(Properties, Parent) {}

const std::vector<TgarImageComboBoxItem>& TgarImageComboBox::ShownItems() const { return GetProperties()->Items(); }

QWidget* TgarImageComboBox::PopupControl() {
  // An icon editor's list never opens: its buttons belong to the view that uses it.
  if (ImageComboLook(GetProperties()) & ilNoDropDown) return nullptr;
  if (!FList) {
    FList = new QListWidget;
    FList->setObjectName(QStringLiteral("List"));
    connect(FList, &QListWidget::itemClicked, this, [this] { CloseUp(true); });
  }
  return FList;
}

void TgarImageComboBox::ApplyDropDownFilter() {
  // The handler of the editor's own properties, else the repository item's.
  auto Filter = GetProperties()->OnDropDownFilter;
  if (!Filter && RepositoryItem())
    if (auto* P = dynamic_cast<TgarImageComboBoxProperties*>(RepositoryItem()->Properties())) Filter = P->OnDropDownFilter;
  if (!Filter) return;
  // The full list is saved only once per opening. Saving it on a second run would take the
  // filtered list for the full one and lose the items left out.
  if (!FFiltered) {
    FFullItems = GetProperties()->Items();
    FFiltered = true;
  }
  std::vector<TgarImageComboBoxItem> Items = FFullItems;
  // Going from the end keeps the indexes still to be visited valid after an erase.
  for (size_t I = Items.size(); I-- > 0;) {
    bool Accept = true;
    Filter(this, Items[I], Accept);
    if (!Accept) Items.erase(Items.begin() + long(I));
  }
  // The editor's own list holds the filtered items while the window is open.
  const QSignalBlocker Block(GetProperties());
  GetProperties()->Items() = Items;
  // Kept for ListRefreshed, which compares it with the current list to see whether the items were
  // reloaded meanwhile.
  FShownItems = std::move(Items);
}

// Rows are added in the order of the properties' items, filtered or not, so a row number is also
// an index into Items(); PopupClosing relies on that. If several items have the current value, the
// last one is selected.
void TgarImageComboBox::FillList() {
  FList->clear();
  TpulImageList* Images = GetProperties()->Images();
  int Current = -1;
  for (const TgarImageComboBoxItem& It : GetProperties()->Items()) {
    auto* W = new QListWidgetItem(UIText(It.Description), FList);
    if (Images && It.ImageIndex >= 0) W->setIcon(QIcon(Images->GetPixmap(It.ImageIndex)));
    if (VarSameValues(It.Value, EditValue())) Current = FList->count() - 1;
  }
  FList->setCurrentRow(Current);
  const int Rows = std::clamp(FList->count(), 1, std::max(1, DropDownProperties()->DropDownRows()));
  // An empty list has no row to measure and Qt answers -1, so the row height is taken as at least
  // 1.
  FList->setFixedHeight(Rows * std::max(1, FList->sizeHintForRow(0)) + 2 * FList->frameWidth());
}

void TgarImageComboBox::PopupOpening() {
  ApplyDropDownFilter();
  FillList();
}

namespace {
// Passing both ends to std::equal makes lists of different length unequal instead of reading past
// the shorter one.
bool SameItems(const std::vector<TgarImageComboBoxItem>& A, const std::vector<TgarImageComboBoxItem>& B) {
  return std::equal(A.begin(), A.end(), B.begin(), B.end(), [](const auto& X, const auto& Y) {
    return X.Description == Y.Description && X.ImageIndex == Y.ImageIndex && VarSameValues(X.Value, Y.Value);
  });
}
}  // namespace

// Brings an open list up to date after its items may have changed; a closed one is filled at its
// next opening anyway.
void TgarImageComboBox::ListRefreshed() {
  if (!DroppedDown()) return;
  if (FFiltered) {
    // A list left as the filter made it is not the full one: the full list comes back before the
    // filter runs again. A reloaded list is the full one.
    if (SameItems(GetProperties()->Items(), FShownItems)) {
      const QSignalBlocker Block(GetProperties());
      GetProperties()->Items() = FFullItems;
    }
    // Clearing the flag makes ApplyDropDownFilter save the present list as the full one.
    FFiltered = false;
  }
  ApplyDropDownFilter();
  FillList();
}

void TgarImageComboBox::PopupClosing(bool Accept) {
  const int Row = FList->currentRow();
  if (Accept && Row >= 0 && Row < int(GetProperties()->Items().size()) && CanModify()) {
    // The value is copied before PopupClosed restores the full list, because the row counts in the
    // filtered one. If the filter left items 0 and 3, row 1 means item 3, but after the restoring
    // it would mean item 1.
    const Variant V = GetProperties()->Items()[size_t(Row)].Value;
    PopupClosed();  // the full list first, so that the value's text is found
    SetEditValueAsTyped(V, true);
  }
}

void TgarImageComboBox::PopupClosed() {
  // After an accepted choice this runs twice, from PopupClosing and from WindowHidden; the flag
  // makes the second run do nothing.
  if (!FFiltered) return;
  FFiltered = false;
  FShownItems.clear();
  {
    const QSignalBlocker Block(GetProperties());
    GetProperties()->Items() = FFullItems;
  }
  FFullItems.clear();
  // The text is shown anew because the current value may belong to an item that the filter had
  // left out.
  DisplayValue();
}

Variant TgarImageComboBox::ValueOfText(const std::string& Text) const {
  for (const TgarImageComboBoxItem& It : GetProperties()->Items())
    if (It.Description == Text) return It.Value;
  // A text that matches no description keeps the current value rather than raising an error.
  return EditValue();
}

void TgarImageComboBox::keyPressEvent(QKeyEvent* Event) {
  if ((Event->key() == Qt::Key_Up || Event->key() == Qt::Key_Down) && !(Event->modifiers() & Qt::AltModifier)) {
    const auto& Items = GetProperties()->Items();
    if (!Items.empty() && CanModify()) {
      // The step stops at the first and the last item. The key counts as handled even when the
      // value cannot be changed.
      const int I = std::clamp(GetProperties()->IndexOf(EditValue()) + (Event->key() == Qt::Key_Down ? 1 : -1), 0,
                               int(Items.size()) - 1);
      SetEditValueAsTyped(Items[size_t(I)].Value, true);
    }
    return;
  }
  TgarCustomDropDownEdit::keyPressEvent(Event);
}

// ---- calculator ----------------------------------------------------------------------------------------------

TgarCalculator::TgarCalculator(QWidget* Parent) : QWidget(Parent), FDisplay(new QLineEdit(this)) {
  setObjectName(QStringLiteral("Calculator"));
  FDisplay->setReadOnly(true);
  FDisplay->setAlignment(Qt::AlignRight);
  FDisplay->setObjectName(QStringLiteral("Display"));
  auto* G = new QGridLayout(this);
  G->setContentsMargins(2, 2, 2, 2);
  G->setSpacing(2);
  G->addWidget(FDisplay, 0, 0, 1, 4);
  const char* Keys[] = {"7", "8", "9", "/", "4", "5", "6", "*", "1", "2", "3", "-", "0", ",", "=", "+"};
  for (int I = 0; I < 16; ++I) {
    auto* B = new QPushButton(QString::fromUtf8(Keys[I]), this);
    // The buttons never take the focus, so it stays where it was when one is clicked.
    B->setFocusPolicy(Qt::NoFocus);
    B->setFixedSize(32, 26);
    connect(B, &QPushButton::clicked, this, [this, K = QString::fromUtf8(Keys[I])] { Press(K); });
    // Four keys to a row below the display: the key at index 6, "6", goes to row 1 + 6 / 4 = 2,
    // column 6 % 4 = 2.
    G->addWidget(B, 1 + I / 4, I % 4);
  }
  auto* C = new QPushButton(QStringLiteral("C"), this);
  C->setFocusPolicy(Qt::NoFocus);
  connect(C, &QPushButton::clicked, this, [this] { Press(QStringLiteral("C")); });
  G->addWidget(C, 5, 0, 1, 4);
  setFocusPolicy(Qt::StrongFocus);
  Show();
}

// Starts a new calculation from V: a pending operation and a half-typed entry are dropped, and the
// next digit begins a new number.
void TgarCalculator::SetValue(double V) {
  FValue = V;
  FOperand = 0;
  FOperation = QChar();
  FEntry.clear();
  FFresh = true;
  Show();
}

QString TgarCalculator::DisplayText() const { return FDisplay->text(); }

void TgarCalculator::Show() {
  // The digits being typed are shown as they are; with no entry the last result is shown.
  FDisplay->setText(FEntry.isEmpty() ? QString::fromStdString(FloatToStr(FValue)) : FEntry);
}

// Operations are worked out strictly from left to right, without precedence. In 2 + 3 * 4 = the
// plus stores 2 as the operand, the star first works out 5 and stores that, and the equals sign
// gives 20.
void TgarCalculator::Press(const QString& Key) {
  auto Apply = [this] {
    double E = FValue;
    if (!FEntry.isEmpty()) {
      TryStrToFloat(FEntry.toStdString(), E);
    }
    // With no operation pending, the entry itself becomes the value, as after the first number.
    if (FOperation.isNull()) {
      FValue = E;
    } else {
      const double A = FOperand;
      switch (FOperation.unicode()) {
        case '+': FValue = A + E; break;
        case '-': FValue = A - E; break;
        case '*': FValue = A * E; break;
        // A division by zero gives 0, so no infinity reaches the display or the edited value.
        case '/': FValue = E == 0 ? 0 : A / E; break;
        default: break;
      }
    }
    FEntry.clear();
  };
  if (Key == QStringLiteral("C")) {
    SetValue(0);
    return;
  }
  if (Key.size() == 1 && (Key[0].isDigit() || Key[0] == ',')) {
    if (FFresh) FEntry.clear();
    FFresh = false;
    if (Key[0] == ',' && FEntry.contains(',')) return;
    FEntry += Key[0] == ',' ? QChar(FormatSettings().DecimalSeparator) : Key[0];
    Show();
    return;
  }
  Apply();
  if (Key == QStringLiteral("=")) {
    FOperation = QChar();
    FFresh = true;
    Show();
    // Emitted last, with the result already stored: TgarCalcEdit closes its window on this signal
    // and reads the value then.
    emit Accepted();
    return;
  }
  // The result so far becomes the left operand of the operation just pressed, which is carried out
  // at the next operator or equals sign.
  FOperand = FValue;
  FOperation = Key[0];
  FFresh = true;
  Show();
}

TgarCalcEdit::TgarCalcEdit(QWidget* Parent) : TgarCustomDropDownEdit(new TgarCalcEditProperties, Parent) {}

QWidget* TgarCalcEdit::PopupControl() {
  if (!FCalculator) {
    auto* C = new TgarCalculator;
    connect(C, &TgarCalculator::Accepted, this, [this] { CloseUp(true); });
    FCalculator = C;
  }
  return FCalculator;
}

void TgarCalcEdit::PopupOpening() {
  // The cast holds because PopupControl, which DropDown calls first, puts nothing but a
  // TgarCalculator here. A value that is not a number starts the calculator at 0.
  static_cast<TgarCalculator*>(FCalculator.data())->SetValue(VarToFloatDef(EditValue(), 0));
}

void TgarCalcEdit::PopupClosing(bool Accept) {
  if (Accept && CanModify())
    SetEditValueAsTyped(Variant(static_cast<TgarCalculator*>(FCalculator.data())->Value()), true);
}

// A blank text means no value and gives Null, not 0. A text that is not a number raises an error,
// which DropDown reports instead of opening the calculator.
Variant TgarCalcEdit::ValueOfText(const std::string& Text) const {
  const std::string T = Trim(Text);
  if (T.empty()) return Variant::Null();
  double D = 0;
  if (!TryStrToFloat(T, D)) throw EConvertError("'" + T + "' - неправильное число");
  return Variant(D);
}

// ---- popup edit ------------------------------------------------------------------------------------------------

TgarPopupEdit::TgarPopupEdit(QWidget* Parent) : TgarCustomDropDownEdit(new TgarPopupEditProperties, Parent) {}

QWidget* TgarPopupEdit::PopupControl() {
  QWidget* C = GetProperties()->PopupControl();
  if (C && C != FShown) {
    FShown = C;
    // The parent has to be noted here, because SetContent moves the control into the window right
    // after this call.
    FFormerParent = C->parentWidget();
  }
  return C;
}

void TgarPopupEdit::PopupClosed() {
  // The control goes back where the form keeps it.
  if (FShown && FFormerParent && FShown->parentWidget() != FFormerParent) {
    FShown->hide();
    FShown->setParent(FFormerParent);
  }
}

// ---- the properties' editor classes ----------------------------------------------------------------------------

GAR_EDITOR_OF(TgarDateEditProperties, TgarDateEdit)
GAR_EDITOR_OF(TgarComboBoxProperties, TgarComboBox)
GAR_EDITOR_OF(TgarMRUEditProperties, TgarMRUEdit)
GAR_EDITOR_OF(TgarImageComboBoxProperties, TgarImageComboBox)
GAR_EDITOR_OF(TgarCalcEditProperties, TgarCalcEdit)
GAR_EDITOR_OF(TgarPopupEditProperties, TgarPopupEdit)
