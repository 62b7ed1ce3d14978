/*
 * Implements the base of value editors and the concrete text, mask, spin, currency, time, memo,
 * check box, radio group and image editors on top of it. An editor holds a stored value and wraps
 * one inner Qt control; the user's changes go from that control through InnerContentChanged, which
 * only marks them as pending. ValidateEdit then turns the pending input into a value with
 * InputValue, lets the handlers refuse it, stores it and shows it again through DisplayValue.
 * FEditModified (input pending) and FDisplaying (code is filling the control) are the shared state
 * that keeps the two directions apart. A derived constructor has to hand over its inner control
 * with SetInner before it calls PropertiesChanged, because the overrides write into that control.
 */
#include "controls/grid/garCustomEdit.h"
#include "controls/pulSystemDialogs.h"
#include "controls/pulUIText.h"
#include "runtime/pulCodePage.h"

#include <QApplication>
#include <QBuffer>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

#include "controls/grid/garCtrls.h"
#include "controls/grid/garImageComboLook.h"
#include "controls/pulImageList.h"
#include "controls/pulApplication.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulFormat.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"

namespace {
// The result is UTF-8, so its length in bytes differs from the QString's length as soon as the
// text is not plain ASCII.
std::string S(const QString& Q) { return Q.toStdString(); }
}  // namespace

// ---- the base editor ------------------------------------------------------------------------------------

TgarCustomEdit::TgarCustomEdit(TgarEditProperties* Properties, QWidget* Parent)
    : QWidget(Parent), FProperties(Properties), FLayout(new QHBoxLayout(this)) {
  // The editor becomes the parent and so the owner of the properties object: it is destroyed with
  // the editor.
  FProperties->setParent(this);
  FLayout->setContentsMargins(0, 0, 0, 0);
  FLayout->setSpacing(0);
  setFocusPolicy(Qt::StrongFocus);
  // The lambda makes a virtual call, so a later change reaches the most derived override. While
  // this constructor runs, no override can be reached yet, hence the explicit PropertiesChanged
  // calls in the derived constructors.
  connect(FProperties, &TgarEditProperties::PropertiesChanged, this, [this] { PropertiesChanged(); });
  FEditValue = Variant::Null();
}

TgarCustomEdit::~TgarCustomEdit() = default;

// Puts the inner control first in the row with the only stretch, so it takes the free width and
// the buttons stay at its right. The event filter is how the editor learns of focus and keys,
// which Qt delivers to the inner control; the focus proxy passes focus given to the editor on to
// it.
void TgarCustomEdit::SetInner(QWidget* Inner) {
  FInner = Inner;
  FLayout->insertWidget(0, Inner, 1);
  Inner->installEventFilter(this);
  setFocusProxy(Inner);
  RebuildButtons();
}

// Copies the item's settings into the editor and keeps following the item's later changes. With a
// null item the link ends, but the settings copied last stay in force.
void TgarCustomEdit::SetRepositoryItem(TgarEditRepositoryItem* Item) {
  // Must run before FRepositoryItem is replaced: afterwards the old item's properties could no
  // longer be reached, and their changes would go on triggering copies here.
  if (FRepositoryItem) disconnect(FRepositoryItem->Properties(), nullptr, this, nullptr);
  FRepositoryItem = Item;
  if (!Item) return;
  const TgarEditProperties* Source = Item->Properties();
  const QMetaObject* Own = FProperties->metaObject();
  // inherits() is also true for the class itself, so the first test limits this branch to real
  // descendants. The same class or an unrelated one goes to the plain Assign below.
  if (Source->metaObject() != Own && Source->metaObject()->inherits(Own)) {
    // The item's class derives from the editor's: the editor takes that class, so that what the
    // class adds (its texts, its look) holds in a form's editor as in the item's own. The former
    // properties stay, unused, for whoever still holds them.
    TgarEditProperties* Taken = Source->CreateCopy(this);
    // This field setting belongs to the editor rather than to the item, so it is carried over from
    // the properties being replaced.
    Taken->SetDefaultValuesField(FProperties->DefaultValuesField());
    // Without this a change of the former object, which stays alive, would still rebuild the
    // editor.
    disconnect(FProperties, nullptr, this, nullptr);
    FProperties = Taken;
    connect(FProperties, &TgarEditProperties::PropertiesChanged, this, [this] { PropertiesChanged(); });
    PropertiesChanged();
  } else {
    FProperties->Assign(*Source);
  }
  connect(Item->Properties(), &TgarEditProperties::PropertiesChanged, this, [this] { RepositoryItemChanged(); });
}

// Copies the whole set again on a change in the item, so settings made directly on the editor's
// own properties can be overwritten by it.
void TgarCustomEdit::RepositoryItemChanged() {
  if (FRepositoryItem) FProperties->Assign(*FRepositoryItem->Properties());
}

// Sets the value from code: input still pending is dropped, and neither CanChangeValue nor
// OnValidate is asked, so it works on a read-only editor too. The change events are raised even
// when the new value equals the old one.
void TgarCustomEdit::SetEditValue(const Variant& Value) {
  FEditValue = Value;
  FEditModified = false;
  DisplayValue();
  EditValueSet(false);
}

// Sets a value on the user's behalf, as the spin buttons and the image commands do. Unlike
// SetEditValue it does nothing when the value may not be changed, and it marks the editor as
// modified since it was entered.
void TgarCustomEdit::SetEditValueAsTyped(const Variant& Value, bool Validate) {
  if (!CanChangeValue()) return;
  FEditValue = Value;
  FEditModified = false;
  FModifiedAfterEnter = true;
  DisplayValue();
  EditValueSet(true);
  if (Validate) ValidateEdit(false);
}

// Posts the pending input; true means nothing is left pending, which includes the case that
// nothing was. A conversion failure thrown by InputValue skips OnValidate and is treated like a
// refusal. On refusal the old value and the pending mark both stay, so the next call tries the
// same text again; RaiseOnError chooses between an exception and a plain false.
bool TgarCustomEdit::ValidateEdit(bool RaiseOnError) {
  if (!FEditModified) return true;
  Variant V;
  std::string ErrorText;
  bool Error = false;
  try {
    V = InputValue();
  } catch (const Exception& E) {
    Error = true;
    ErrorText = E.what();
  }
  if (!Error && FProperties->OnValidate) FProperties->OnValidate(this, V, ErrorText, Error);
  if (Error) {
    // The typed text stays, so that nothing is lost; the value is not changed.
    if (RaiseOnError) throw EpulError(ErrorText.empty() ? std::string("Неверное значение") : ErrorText);
    return false;
  }
  FEditValue = V;
  // Has to be cleared before DisplayValue: the text editors leave their text alone while input is
  // pending, and the normalised value would not appear.
  FEditModified = false;
  DisplayValue();
  EditValueSet(true);
  return true;
}

// Gives up the pending input and shows the stored value again, without raising change events.
// Escape leads here.
void TgarCustomEdit::Reset() {
  FEditModified = false;
  DisplayValue();
}

bool TgarCustomEdit::CanModify() const { return !FProperties->ReadOnly(); }

// The focus normally sits in the inner control, so a focused descendant counts as well. A child
// that is a window of its own does not, since isAncestorOf stops at window borders.
bool TgarCustomEdit::Focused() const {
  QWidget* F = QApplication::focusWidget();
  return F && (F == this || isAncestorOf(F));
}

QAbstractButton* TgarCustomEdit::ButtonWidget(int Index) const {
  return Index >= 0 && Index < int(FButtons.size()) ? FButtons[size_t(Index)] : nullptr;
}

// Runs the handler of the shared properties, then the editor's own, then the class's built-in
// reaction. An exception skips the steps after it; EAbort does so silently, and others are shown
// here because they must not travel through Qt's signal delivery.
void TgarCustomEdit::ClickButton(int Index) {
  if (Index < 0 || Index >= int(FProperties->Buttons().size())) return;
  try {
    if (FProperties->OnButtonClick) FProperties->OnButtonClick(this, Index);
    if (OnButtonClick) OnButtonClick(this, Index);
    DoButtonClick(Index);
  } catch (const EAbort&) {
  } catch (...) {
    ApplicationHandleCurrentException();
  }
}

void TgarCustomEdit::DoButtonClick(int) {}

// Neutral answers for editors without text, so that the action routines can call these on any
// editor; the text and memo editors override them.
std::string TgarCustomEdit::EditingText() const { return {}; }
int TgarCustomEdit::SelLength() const { return 0; }
int TgarCustomEdit::CursorPosition() const { return 0; }
void TgarCustomEdit::Undo() {}
void TgarCustomEdit::Cut() {}
void TgarCustomEdit::CopyToClipboard() {}
void TgarCustomEdit::Paste() {}
void TgarCustomEdit::ClearSelection() {}
void TgarCustomEdit::SelectAll() {}
void TgarCustomEdit::Deselect() {}
void TgarCustomEdit::SendDeleteKey() {}

bool TgarCustomEdit::UpdateAction(QAction* Action) { return UpdateEditorAction(this, Action); }
bool TgarCustomEdit::ExecuteAction(QAction* Action) { return ExecuteEditorAction(this, Action); }

void TgarCustomEdit::DisplayValue() {}
// An editor without an override posts its current value back unchanged.
Variant TgarCustomEdit::InputValue() { return FEditValue; }

// Overrides set up their own control first and call this last, because it ends by displaying the
// value with the new settings.
void TgarCustomEdit::PropertiesChanged() {
  RebuildButtons();
  DisplayValue();
}

// Matches the button widgets to the properties, reusing those that exist. Widgets are added and
// removed only at the end, so the index each one captured stays right: going from three buttons to
// one deletes number 2, then number 1, and button 0 keeps its connection.
void TgarCustomEdit::RebuildButtons() {
  const auto& Buttons = FProperties->Buttons();
  while (FButtons.size() > Buttons.size()) {
    delete FButtons.back();
    FButtons.pop_back();
  }
  while (FButtons.size() < Buttons.size()) {
    auto* B = new QToolButton(this);
    // A click must not take the focus from the inner control: that would run ExitEditor and post
    // the typed text before the button's handler sees it.
    B->setFocusPolicy(Qt::NoFocus);
    B->setObjectName(QStringLiteral("Button%1").arg(FButtons.size()));
    const int Index = int(FButtons.size());
    connect(B, &QToolButton::clicked, this, [this, Index] { ClickButton(Index); });
    FLayout->addWidget(B);
    FButtons.push_back(B);
  }
  for (size_t I = 0; I < Buttons.size(); ++I) {
    const TgarEditButton& D = Buttons[I];
    QToolButton* B = FButtons[I];
    // Each look is set or cleared on every pass, since a reused widget may have shown another kind
    // before.
    B->setArrowType(D.Kind == bkDown ? Qt::DownArrow : Qt::NoArrow);
    B->setText(D.Kind == bkEllipsis ? QStringLiteral("…") : D.Kind == bkText ? UIText(D.Caption) : QString());
    B->setIcon(D.Kind == bkGlyph && !D.Glyph.isNull() ? QIcon(D.Glyph) : QIcon());
    B->setToolTip(UIText(D.Hint));
    // Combines the button's own setting with the editor's state. That makes it an explicit
    // disable, which Qt does not undo when the editor is enabled again; changeEvent therefore
    // calls this method anew.
    B->setEnabled(D.Enabled && isEnabled());
    B->setVisible(D.Visible);
  }
}

// Displays again because the text of a value may differ between a focused and an unfocused editor.
void TgarCustomEdit::EnterEditor() {
  FModifiedAfterEnter = false;
  DisplayValue();
}

// Posts on leaving. A refusal is reported but does not hold the focus; the typed text then remains
// pending, and the final DisplayValue leaves it in place.
void TgarCustomEdit::ExitEditor() {
  try {
    ValidateEdit(true);
  } catch (const EAbort&) {
  } catch (...) {
    ApplicationHandleCurrentException();
  }
  DisplayValue();
}

bool TgarCustomEdit::CanChangeValue() { return CanModify(); }

// Listeners hear of a new value in a fixed order: the signal, the editor's handler, then the
// handler shared through the properties. The flag, true for the user's input, is not used at this
// level.
void TgarCustomEdit::EditValueSet(bool) {
  emit EditValueChanged();
  if (OnEditValueChanged) OnEditValueChanged(this);
  if (FProperties->OnEditValueChanged) FProperties->OnEditValueChanged(this);
}

// Entry point for the user's changes in the inner control. Permission is asked only at the first
// change of an edit; once FEditModified is set, further changes pass until the input is posted or
// reset.
void TgarCustomEdit::InnerContentChanged() {
  // Filling the control from code can raise the same signals as typing; without this the displayed
  // value would count as input.
  if (FDisplaying) return;
  if (!FEditModified && !CanChangeValue()) {
    // Refused (read-only, or the record may not be edited): the value shows again.
    DisplayValue();
    return;
  }
  FEditModified = true;
  FModifiedAfterEnter = true;
  if (OnChange) OnChange(this);
  if (FProperties->OnChange) FProperties->OnChange(this);
  // Posts without raising, so half-typed input that is refused simply stays pending.
  if (FProperties->ImmediatePost()) ValidateEdit(false);
}

// An own popup menu takes precedence over the application form's menus. Handled tells the inner
// control whether to fall back to Qt's standard menu.
void TgarCustomEdit::ShowContextMenu(const QPoint& GlobalPos, bool& Handled) {
  Handled = false;
  if (FPopupMenu) {
    FPopupMenu->exec(GlobalPos);
    Handled = true;
    return;
  }
  // The inner controls send (-1, -1) for a menu called from the keyboard; it is passed on
  // unmapped, because the menu routine takes it as the centre of the control.
  const QPoint Local = GlobalPos.x() < 0 ? QPoint(-1, -1) : mapFromGlobal(GlobalPos);
  if (FProperties->IsDropDown())
    ShowDropDownEditorPopupMenu(this, Local, Handled);
  else
    ShowEditorPopupMenu(this, ContextMenuKind(), Local, Handled);
}

bool TgarCustomEdit::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == FInner) {
    switch (Event->type()) {
      case QEvent::FocusIn:
        // Keeps EnterEditor to one call per visit. Opening a popup and returning brings a second
        // FocusIn, which must not clear FModifiedAfterEnter.
        if (!FHadFocus) {
          FHadFocus = true;
          EnterEditor();
        }
        break;
      case QEvent::FocusOut: {
        const auto Reason = static_cast<QFocusEvent*>(Event)->reason();
        // A popup or a switch to another window is not leaving the editor, so the input is not
        // posted and FHadFocus stays set.
        if (Reason == Qt::PopupFocusReason || Reason == Qt::ActiveWindowFocusReason) break;
        FHadFocus = false;
        ExitEditor();
        break;
      }
      case QEvent::KeyPress: {
        auto* K = static_cast<QKeyEvent*>(Event);
        // The keypad flag is dropped so that keypad keys compare equal. The numeric Enter is a
        // separate key in Qt and is accepted by the second test: with Ctrl+Return as click key,
        // Ctrl and keypad Enter matches through its key and its equal modifiers.
        const int Combined = int(K->modifiers() & ~Qt::KeypadModifier) | K->key();
        const int ClickKey = FProperties->ClickKey();
        if (Combined == ClickKey || (K->key() == Qt::Key_Enter && (ClickKey & ~int(Qt::KeyboardModifierMask)) == Qt::Key_Return &&
                                     int(K->modifiers() & ~Qt::KeypadModifier) == (ClickKey & int(Qt::KeyboardModifierMask)))) {
          const auto& Buttons = FProperties->Buttons();
          // The first default button that is visible and enabled takes the key. If there is none,
          // the key goes on to the inner control.
          for (size_t I = 0; I < Buttons.size(); ++I)
            if (Buttons[I].Default && Buttons[I].Visible && Buttons[I].Enabled) {
              ClickButton(int(I));
              return true;
            }
        }
        // Escape is consumed only when there is input to discard; otherwise it passes on and can,
        // for example, close a dialog.
        if (K->key() == Qt::Key_Escape && FEditModified) {
          Reset();
          return true;
        }
        break;
      }
      default: break;
    }
  }
  return QWidget::eventFilter(Watched, Event);
}

void TgarCustomEdit::keyPressEvent(QKeyEvent* Event) { QWidget::keyPressEvent(Event); }

void TgarCustomEdit::changeEvent(QEvent* Event) {
  QWidget::changeEvent(Event);
  if (Event->type() == QEvent::EnabledChange) RebuildButtons();
}

// ---- inner controls -----------------------------------------------------------------------------------------

TgarCustomInnerTextEdit::TgarCustomInnerTextEdit(TgarCustomEdit* Editor) : QLineEdit(Editor), FEditor(Editor) {
  setObjectName(QStringLiteral("InnerEdit"));
}

// Lets the editor choose the menu first; Qt's own menu appears only if the editor showed none.
void TgarCustomInnerTextEdit::contextMenuEvent(QContextMenuEvent* Event) {
  bool Handled = false;
  FEditor->ShowContextMenu(Event->reason() == QContextMenuEvent::Keyboard ? QPoint(-1, -1) : Event->globalPos(),
                           Handled);
  if (!Handled) QLineEdit::contextMenuEvent(Event);
}

TgarCustomInnerMemo::TgarCustomInnerMemo(TgarCustomEdit* Editor) : QPlainTextEdit(Editor), FEditor(Editor) {
  setObjectName(QStringLiteral("InnerMemo"));
}

void TgarCustomInnerMemo::contextMenuEvent(QContextMenuEvent* Event) {
  bool Handled = false;
  FEditor->ShowContextMenu(Event->reason() == QContextMenuEvent::Keyboard ? QPoint(-1, -1) : Event->globalPos(),
                           Handled);
  if (!Handled) QPlainTextEdit::contextMenuEvent(Event);
}

// ---- text editors ------------------------------------------------------------------------------------------

TgarCustomTextEdit::TgarCustomTextEdit(TgarEditProperties* Properties, QWidget* Parent)
    : TgarCustomEdit(Properties, Parent), FEdit(new TgarCustomInnerTextEdit(this)) {
  SetInner(FEdit);
  // textEdited is not emitted for setText, so displaying a value does not arrive here as typing.
  connect(FEdit, &QLineEdit::textEdited, this, [this] { InnerContentChanged(); });
  connect(FEdit, &QLineEdit::returnPressed, this, [this] {
    // A grid's cell editor is posted by its grid, which names the column when it refuses the input
    // (told here as well, the refusal came twice).
    if (IsInplace()) return;
    try {
      ValidateEdit(true);
    } catch (...) {
      ApplicationHandleCurrentException();
    }
  });
  // Runs this class's version even when a descendant is being built; a descendant with settings of
  // its own, such as the mask editor, calls it once more.
  PropertiesChanged();
}

std::string TgarCustomTextEdit::TextOfValue(const Variant& Value, bool Focused) const {
  return Properties()->GetDisplayText(Value, Focused);
}

// Emptied text becomes Null, not an empty string.
Variant TgarCustomTextEdit::ValueOfText(const std::string& Text) const {
  if (Text.empty()) return Variant::Null();
  return Variant(Text);
}

namespace {
// An image combo whose look asks for it shows its value's picture beside the text (on the side
// its look names); the empty value shows the picture of its item where it has one.
void ShowValuePicture(QLineEdit* Edit, const TgarEditProperties* Properties, const Variant& Value) {
  QPixmap Picture;
  bool Right = false;
  if (auto* P = dynamic_cast<const TgarImageComboBoxProperties*>(Properties);
      P && P->Images() && (ImageComboLook(P) & ilEditorPicture)) {
    // An empty value matches the first item whose own value is empty; a match without an image
    // index still ends the search and leaves no picture.
    const bool Empty = VarIsEmptyValue(Value);
    for (const TgarImageComboBoxItem& It : P->Items())
      if (Empty ? VarIsEmptyValue(It.Value) : VarSameValues(It.Value, Value)) {
        if (It.ImageIndex >= 0) Picture = P->Images()->GetPixmap(It.ImageIndex);
        break;
      }
    Right = (ImageComboLook(P) & ilPictureRight) != 0;
  }
  // The picture is an action that lives as a child of the line edit and is found again by name.
  // Its side is fixed when it is added, so a change of side means deleting it and adding a new
  // one.
  auto* Shown = Edit->findChild<QAction*>(QStringLiteral("ValuePicture"), Qt::FindDirectChildrenOnly);
  if (Shown && (Picture.isNull() || Shown->property("Right").toBool() != Right)) {
    delete Shown;
    Shown = nullptr;
  }
  if (Picture.isNull()) return;
  if (!Shown) {
    Shown = new QAction(Edit);
    Shown->setObjectName(QStringLiteral("ValuePicture"));
    Shown->setProperty("Right", Right);
    Edit->addAction(Shown, Right ? QLineEdit::TrailingPosition : QLineEdit::LeadingPosition);
  }
  Shown->setIcon(QIcon(Picture));
}
}  // namespace

// Brings the control in line with the stored value. Pending input is left untouched, while the
// picture and the read-only state are updated in either case.
void TgarCustomTextEdit::DisplayValue() {
  FDisplaying = true;
  ShowValuePicture(FEdit, Properties(), EditValue());
  const QString T = UIText(TextOfValue(EditValue(), Focused()));
  if (!EditModified()) {
    // setText moves the cursor and drops the selection and undo history, so it is skipped when the
    // text is already right.
    if (FEdit->text() != T) FEdit->setText(T);
    // A text longer than the box shows its beginning until the user enters it, also once he
    // has left it (the text he saw while in it may be the same).
    if (!Focused()) FEdit->setCursorPosition(0);
  }
  FEdit->setReadOnly(!CanModify() || Properties()->EditingStyle() == esFixedList ||
                     Properties()->EditingStyle() == esNoEdit);
  FDisplaying = false;
}

// The order matters: cleaning and letter case come first, so that the character check and the
// conversion see the text as it will be stored. With CharCase 1, typed \"abc\" is posted as
// \"ABC\"; the box shows that form after posting.
Variant TgarCustomTextEdit::InputValue() {
  std::string T = Properties()->CleanEditingText(S(FEdit->text()));
  if (auto* P = dynamic_cast<TgarTextEditProperties*>(Properties())) {
    if (P->CharCase() == 1) T = AnsiUpperCase(T);
    if (P->CharCase() == 2) T = AnsiLowerCase(T);
  }
  RefuseNonAnsiText(T);
  return ValueOfText(T);
}

// Throwing here leaves InputValue before a value exists, so nothing is stored. The message names
// the first character that does not fit, and the field when its caption is known.
void TgarCustomEdit::RefuseNonAnsiText(const std::string& Text) const {
  if (!FRefuseNonAnsi) return;
  const std::string Bad = FirstNonAnsiChar(Text);
  if (Bad.empty()) return;
  if (!FValueCaption.empty())
    throw EpulError("Поле \"" + FValueCaption + "\" не может хранить символ \"" + Bad + "\": уберите его из текста");
  throw EpulError("Текст не может содержать символ \"" + Bad + "\": уберите его из текста");
}

// Zero stands for no limit, and negative lengths are turned into it. PropertiesChanged carries the
// new limit to the inner control.
void TgarCustomEdit::SetFieldMaxLength(int V) {
  V = std::max(0, V);
  if (V == FFieldMaxLength) return;
  FFieldMaxLength = V;
  PropertiesChanged();
}

// The stricter of two limits, where zero means none: 50 of its own and 30 from the field give 30,
// 0 and 30 give 30, 0 and 0 give 0.
int TgarCustomEdit::EffectiveMaxLength() const {
  const int Own = Properties()->MaxLength();
  if (Own > 0 && FFieldMaxLength > 0) return std::min(Own, FFieldMaxLength);
  return Own > 0 ? Own : FFieldMaxLength;
}

void TgarCustomTextEdit::PropertiesChanged() {
  // Without a limit QLineEdit's default maximum is restored, since a length of 0 would let nothing
  // be typed.
  FEdit->setMaxLength(EffectiveMaxLength() > 0 ? EffectiveMaxLength() : 32767);
  FEdit->setAlignment(Properties()->Alignment());
  if (auto* P = dynamic_cast<TgarTextEditProperties*>(Properties()))
    FEdit->setEchoMode(P->Password() ? QLineEdit::Password : QLineEdit::Normal);
  TgarCustomEdit::PropertiesChanged();
}

std::string TgarCustomTextEdit::EditingText() const { return S(FEdit->text()); }
// Counted in QString's UTF-16 units, as is the cursor position, whereas EditingText returns UTF-8.
// Six Cyrillic letters are 6 here but 12 bytes there, so these numbers must not be used as offsets
// into that string.
int TgarCustomTextEdit::SelLength() const { return int(FEdit->selectedText().size()); }
int TgarCustomTextEdit::CursorPosition() const { return FEdit->cursorPosition(); }
void TgarCustomTextEdit::Undo() { FEdit->undo(); }
// Commands that change the text report through InnerContentChanged, so the pending mark, OnChange
// and immediate posting work as for typing.
void TgarCustomTextEdit::Cut() {
  FEdit->cut();
  InnerContentChanged();
}
void TgarCustomTextEdit::CopyToClipboard() { FEdit->copy(); }
void TgarCustomTextEdit::Paste() {
  FEdit->paste();
  InnerContentChanged();
}
void TgarCustomTextEdit::ClearSelection() {
  // QLineEdit::del removes the selection or, when there is none, the character right of the
  // cursor.
  FEdit->del();
  InnerContentChanged();
}
void TgarCustomTextEdit::SelectAll() { FEdit->selectAll(); }
void TgarCustomTextEdit::Deselect() { FEdit->deselect(); }
void TgarCustomTextEdit::SendDeleteKey() {
  QKeyEvent Press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  // sendEvent works synchronously, so the event may live on the stack; it also passes the editor's
  // event filter like a real key.
  QApplication::sendEvent(FEdit, &Press);
  InnerContentChanged();
}

TgarTextEdit::TgarTextEdit(QWidget* Parent) : TgarCustomTextEdit(new TgarTextEditProperties, Parent) {}

TgarMaskEdit::TgarMaskEdit(QWidget* Parent) : TgarCustomTextEdit(new TgarMaskEditProperties, Parent) {
  // Needed a second time: the base constructor's call could not reach this override, so the mask
  // was not set yet.
  PropertiesChanged();
}

void TgarMaskEdit::PropertiesChanged() {
  // The mask goes in before the inherited part, which displays the value and so fits the text into
  // the mask.
  if (auto* P = dynamic_cast<TgarMaskEditProperties*>(Properties())) FEdit->setInputMask(UIText(P->EditMask()));
  TgarCustomTextEdit::PropertiesChanged();
}

Variant TgarMaskEdit::ValueOfText(const std::string& Text) const {
  // A mask that holds no input at all gives no value.
  if (Trim(Text).empty()) return Variant::Null();
  // Trimming serves only the test for emptiness; the value keeps the spaces of the masked text.
  return Variant(Text);
}

TgarButtonEdit::TgarButtonEdit(QWidget* Parent) : TgarCustomTextEdit(new TgarButtonEditProperties, Parent) {}

// Adds a narrow column with two stacked arrow buttons to the ordinary text editor.
TgarSpinEdit::TgarSpinEdit(QWidget* Parent) : TgarCustomTextEdit(new TgarSpinEditProperties, Parent) {
  auto* Box = new QWidget(this);
  auto* L = new QVBoxLayout(Box);
  L->setContentsMargins(0, 0, 0, 0);
  L->setSpacing(0);
  FUp = new QToolButton(Box);
  FDown = new QToolButton(Box);
  FUp->setObjectName(QStringLiteral("SpinUp"));
  FDown->setObjectName(QStringLiteral("SpinDown"));
  for (QToolButton* B : {FUp, FDown}) {
    B->setFocusPolicy(Qt::NoFocus);
    // Holding an arrow down repeats clicked, and with it Step.
    B->setAutoRepeat(true);
    B->setFixedHeight(10);
    L->addWidget(B);
  }
  FUp->setArrowType(Qt::UpArrow);
  FDown->setArrowType(Qt::DownArrow);
  connect(FUp, &QToolButton::clicked, this, [this] { Step(1); });
  connect(FDown, &QToolButton::clicked, this, [this] { Step(-1); });
  // Position 1 is right behind the inner control; RebuildButtons appends, so the properties'
  // buttons stay to the right of the arrows.
  static_cast<QHBoxLayout*>(layout())->insertWidget(1, Box);
}

// Posts the typed text first, so the step starts from what the user sees, and a refused text stops
// it. An empty value counts as 0. With an increment of 1, typed \"7\" is stored as 7 and then
// becomes 8, or whatever Limited makes of 8.
void TgarSpinEdit::Step(int Steps) {
  if (!CanModify()) return;
  try {
    ValidateEdit(true);
  } catch (...) {
    ApplicationHandleCurrentException();
    return;
  }
  TgarSpinEditProperties* P = GetProperties();
  const double Now = VarIsEmptyValue(EditValue()) ? 0 : VarToFloatDef(EditValue(), 0);
  SetEditValueAsTyped(P->Limited(Variant(Now + Steps * P->Increment())), false);
}

// The inner line edit has no use for Up and Down and leaves them to its parent, which is how they
// get here.
void TgarSpinEdit::keyPressEvent(QKeyEvent* Event) {
  if (Event->key() == Qt::Key_Up || Event->key() == Qt::Key_Down) {
    Step(Event->key() == Qt::Key_Up ? 1 : -1);
    return;
  }
  TgarCustomTextEdit::keyPressEvent(Event);
}

void TgarSpinEdit::wheelEvent(QWheelEvent* Event) {
  // Turning the wheel over an editor without focus must not change its value, for example while a
  // form is being scrolled.
  if (Focused()) Step(Event->angleDelta().y() > 0 ? 1 : -1);
}

Variant TgarSpinEdit::ValueOfText(const std::string& Text) const {
  const std::string T = Trim(Text);
  if (T.empty()) return Variant::Null();
  TgarSpinEditProperties* P = GetProperties();
  double D = 0;
  if (!TryStrToFloat(T, D)) throw EConvertError("'" + T + "' - неправильное число");
  // Without FloatValues the number is rounded, halves away from zero: 2.5 gives 3 and -2.5 gives
  // -3. Limited is applied after the rounding.
  return P->Limited(P->FloatValues() ? Variant(D) : Variant(int64_t(std::llround(D))));
}

void TgarSpinEdit::PropertiesChanged() { TgarCustomTextEdit::PropertiesChanged(); }

TgarCurrencyEdit::TgarCurrencyEdit(QWidget* Parent) : TgarCustomTextEdit(new TgarCurrencyEditProperties, Parent) {}

Variant TgarCurrencyEdit::ValueOfText(const std::string& Text) const {
  std::string T = Trim(Text);
  // The thousand separators of the display format may stay in an edited text.
  const char Sep = FormatSettings().ThousandSeparator;
  // Separators are removed wherever they stand, without checking the grouping; a text made only of
  // them then counts as empty and gives Null.
  if (Sep) T.erase(std::remove(T.begin(), T.end(), Sep), T.end());
  if (T.empty()) return Variant::Null();
  double D = 0;
  if (!TryStrToFloat(T, D)) throw EConvertError("'" + T + "' - неправильное число");
  // Rounds to the decimal places by scaling. With ',' for thousands, '.' for decimals and two
  // places, \"1,234.567\" becomes 1234.567, then 123456.7, rounded 123457, and finally 1234.57.
  const double Scale = std::pow(10.0, GetProperties()->DecimalPlaces());
  return Variant(std::round(D * Scale) / Scale);
}

TgarTimeEdit::TgarTimeEdit(QWidget* Parent) : TgarCustomTextEdit(new TgarTimeEditProperties, Parent) {}

Variant TgarTimeEdit::ValueOfText(const std::string& Text) const { return GetProperties()->ParseText(Text); }

// ---- memo -----------------------------------------------------------------------------------------------------

TgarMemo::TgarMemo(QWidget* Parent) : TgarMemo(new TgarMemoProperties, Parent) {}

TgarMemo::TgarMemo(TgarEditProperties* Properties, QWidget* Parent)
    : TgarCustomEdit(Properties, Parent), FMemo(new TgarCustomInnerMemo(this)) {
  SetInner(FMemo);
  // textChanged fires for changes by code as well, so both calls rely on FDisplaying to ignore
  // DisplayValue. Trimming comes first, so that the change is reported with the shortened text.
  connect(FMemo, &QPlainTextEdit::textChanged, this, [this] {
    KeepWithinMaxLength();
    InnerContentChanged();
  });
  PropertiesChanged();
}

// Enforces the limit by hand, as QPlainTextEdit has none. With a limit of 10, pasting 5 characters
// at position 3 of an 8-character text gives 13; the cursor is at 8, and positions 5 to 8, the end
// of the pasted part, are removed. A stored value over the limit is displayed whole, because
// nothing is cut while FDisplaying is set.
void TgarMemo::KeepWithinMaxLength() {
  const int Max = EffectiveMaxLength();
  if (Max <= 0 || FDisplaying || FTrimming) return;
  const int Excess = int(FMemo->toPlainText().size()) - Max;
  if (Excess <= 0) return;
  // What was just typed or pasted stands before the cursor: that is what gives way.
  FTrimming = true;
  QTextCursor C = FMemo->textCursor();
  const int End = C.position();
  // With the cursor nearer to the start than the excess, less is removed here: excess 5 and cursor
  // 2 take out 2 characters, and the cut at the end below takes the other 3.
  C.setPosition(std::max(0, End - Excess));
  C.setPosition(End, QTextCursor::KeepAnchor);
  C.removeSelectedText();
  if (FMemo->toPlainText().size() > Max) {
    // Text put in by code at another place: cut at the end.
    C.movePosition(QTextCursor::End);
    C.setPosition(Max, QTextCursor::KeepAnchor);
    C.removeSelectedText();
  }
  FMemo->setTextCursor(C);
  FTrimming = false;
}

std::string TgarMemo::TextOfValue(const Variant& Value, bool) const {
  return Value.IsNull() || Value.IsEmpty() ? std::string() : VarToStr(Value);
}

Variant TgarMemo::ValueOfText(const std::string& Text) const {
  if (Text.empty()) return Variant::Null();
  return Variant(Text);
}

void TgarMemo::DisplayValue() {
  FDisplaying = true;
  const QString T = UIText(TextOfValue(EditValue(), Focused()));
  // setPlainText resets the cursor and the undo history, so equal text is left alone.
  if (!EditModified() && FMemo->toPlainText() != T) FMemo->setPlainText(T);
  FMemo->setReadOnly(!CanModify());
  FDisplaying = false;
}

Variant TgarMemo::InputValue() {
  const std::string T = Properties()->CleanEditingText(S(FMemo->toPlainText()));
  RefuseNonAnsiText(T);
  return ValueOfText(T);
}

void TgarMemo::PropertiesChanged() {
  // When returns are wanted, Tab is typed into the text as well; otherwise it moves to the next
  // control.
  if (auto* P = dynamic_cast<TgarMemoProperties*>(Properties())) FMemo->setTabChangesFocus(!P->WantReturns());
  TgarCustomEdit::PropertiesChanged();
}

std::string TgarMemo::EditingText() const { return S(FMemo->toPlainText()); }
int TgarMemo::SelLength() const { return int(FMemo->textCursor().selectedText().size()); }
int TgarMemo::CursorPosition() const { return FMemo->textCursor().position(); }
void TgarMemo::Undo() { FMemo->undo(); }
// No explicit report as in the line editor: the memo's textChanged connection picks up the changes
// made by these commands.
void TgarMemo::Cut() { FMemo->cut(); }
void TgarMemo::CopyToClipboard() { FMemo->copy(); }
void TgarMemo::Paste() { FMemo->paste(); }
// textCursor() returns a copy, but removing text through it edits the document itself. Deselect
// changes only the cursor and therefore has to set its copy back.
void TgarMemo::ClearSelection() { FMemo->textCursor().removeSelectedText(); }
void TgarMemo::SelectAll() { FMemo->selectAll(); }
void TgarMemo::Deselect() {
  QTextCursor C = FMemo->textCursor();
  C.clearSelection();
  FMemo->setTextCursor(C);
}
void TgarMemo::SendDeleteKey() {
  QKeyEvent Press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QApplication::sendEvent(FMemo, &Press);
}

// ---- check box and radio group --------------------------------------------------------------------------------

TgarCheckBox::TgarCheckBox(QWidget* Parent) : TgarCustomEdit(new TgarCheckBoxProperties, Parent), FBox(new QCheckBox(this)) {
  FBox->setObjectName(QStringLiteral("Box"));
  SetInner(FBox);
  // clicked comes from the user or from Toggle, not from setCheckState. If InnerContentChanged
  // refuses the change, it restores the old state and leaves nothing pending, so ValidateEdit has
  // nothing to do.
  connect(FBox, &QCheckBox::clicked, this, [this] {
    if (FDisplaying) return;
    InnerContentChanged();
    // A click is a choice: it is posted at once.
    ValidateEdit(false);
  });
  PropertiesChanged();
}

void TgarCheckBox::Toggle() {
  if (!CanModify()) return;
  // A simulated click takes the same path as the mouse, so the new state is posted and the events
  // are raised.
  FBox->click();
}

void TgarCheckBox::DisplayValue() {
  FDisplaying = true;
  TgarCheckBoxProperties* P = GetProperties();
  FBox->setTristate(P->AllowGrayed());
  const int State = P->StateOf(EditValue());
  // State 1 is checked and 0 unchecked; any other state is shown grayed if that is allowed, else
  // as unchecked.
  FBox->setCheckState(State == 1 ? Qt::Checked : State == 0 || !P->AllowGrayed() ? Qt::Unchecked : Qt::PartiallyChecked);
  FBox->setEnabled(isEnabled());
  // A read-only box ignores the mouse without looking disabled. A change by keyboard still gets
  // through to InnerContentChanged, which refuses it.
  FBox->setAttribute(Qt::WA_TransparentForMouseEvents, !CanModify());
  FDisplaying = false;
}

Variant TgarCheckBox::InputValue() {
  TgarCheckBoxProperties* P = GetProperties();
  switch (FBox->checkState()) {
    case Qt::Checked: return P->ValueChecked();
    case Qt::Unchecked: return P->ValueUnchecked();
    // The grayed state is posted as Null.
    default: return Variant::Null();
  }
}

void TgarCheckBox::PropertiesChanged() {
  FBox->setText(UIText(GetProperties()->Caption()));
  TgarCustomEdit::PropertiesChanged();
}

TgarRadioGroup::TgarRadioGroup(QWidget* Parent)
    : TgarCustomEdit(new TgarRadioGroupProperties, Parent), FPanel(new QWidget(this)) {
  FPanel->setObjectName(QStringLiteral("Items"));
  new QGridLayout(FPanel);
  SetInner(FPanel);
  // The panel is the focus proxy, and a plain QWidget accepts no focus by default.
  FPanel->setFocusPolicy(Qt::StrongFocus);
  PropertiesChanged();
}

int TgarRadioGroup::ItemIndex() const {
  for (size_t I = 0; I < FItems.size(); ++I)
    if (FItems[I]->isChecked()) return int(I);
  return -1;
}

// Chooses an item as a user would, through a click that posts the value. An index out of range or
// a read-only editor is ignored.
void TgarRadioGroup::SetItemIndex(int Index) {
  if (Index < 0 || Index >= int(FItems.size()) || !CanModify()) return;
  FItems[size_t(Index)]->click();
}

void TgarRadioGroup::DisplayValue() {
  FDisplaying = true;
  const int I = GetProperties()->IndexOf(EditValue());
  // A value that matches no item leaves every button unchecked.
  for (size_t K = 0; K < FItems.size(); ++K) FItems[K]->setChecked(int(K) == I);
  for (QAbstractButton* B : FItems) B->setAttribute(Qt::WA_TransparentForMouseEvents, !CanModify());
  FDisplaying = false;
}

Variant TgarRadioGroup::InputValue() {
  const int I = ItemIndex();
  return I < 0 ? Variant::Null() : GetProperties()->Items()[size_t(I)].Value;
}

// Creates the buttons anew on every change; the inherited call at the end then checks the one for
// the current value.
void TgarRadioGroup::PropertiesChanged() {
  for (QAbstractButton* B : FItems) delete B;
  FItems.clear();
  auto* Grid = static_cast<QGridLayout*>(FPanel->layout());
  const auto& Items = GetProperties()->Items();
  const int Columns = GetProperties()->Columns();
  // Rounds up, and needs Columns to be at least 1. Items run down the columns: 7 items in 3
  // columns give (7 + 2) / 3 = 3 rows, and item 4 lands in row 1, column 1, counted from 0.
  const int Rows = int((Items.size() + size_t(Columns) - 1) / size_t(Columns));
  for (size_t I = 0; I < Items.size(); ++I) {
    auto* B = new QRadioButton(UIText(Items[I].Caption), FPanel);
    // Qt's automatic exclusion would not let the last checked button be unchecked, so a value
    // without an item could not be shown.
    B->setAutoExclusive(false);
    B->setObjectName(QStringLiteral("Item%1").arg(I));
    Grid->addWidget(B, Rows ? int(I) % Rows : 0, Rows ? int(I) / Rows : 0);
    connect(B, &QRadioButton::clicked, this, [this, B] {
      if (FDisplaying) return;
      // Does the exclusion by hand. It also checks B again when the click hit the button already
      // chosen and switched it off.
      for (QAbstractButton* O : FItems) O->setChecked(O == B);
      InnerContentChanged();
      ValidateEdit(false);
    });
    FItems.push_back(B);
  }
  TgarCustomEdit::PropertiesChanged();
}

// ---- image ------------------------------------------------------------------------------------------------------

namespace {
QByteArray ImageBytes(const Variant& V) {
  if (V.IsNull() || V.IsEmpty()) return {};
  // A picture is kept as raw bytes in an ANSI string variant; RawAnsi takes them without treating
  // them as text.
  const std::string B = V.VarType() == varString ? V.RawAnsi() : VarToStr(V);
  return QByteArray(B.data(), qsizetype(B.size()));
}
}  // namespace

TgarImage::TgarImage(QWidget* Parent) : TgarCustomEdit(new TgarImageProperties, Parent), FLabel(new QLabel(this)) {
  FLabel->setObjectName(QStringLiteral("Picture"));
  FLabel->setAlignment(Qt::AlignCenter);
  FLabel->setFrameShape(QFrame::StyledPanel);
  FLabel->setFocusPolicy(Qt::StrongFocus);
  SetInner(FLabel);
}

// When set, the hook supplies the file name in place of the file dialogs; its argument is false
// for loading and true for saving, and an empty answer cancels.
std::function<std::string(bool Save)>& TgarImage::FileNameHook() {
  static std::function<std::string(bool)> Hook;
  return Hook;
}

// Tells whether there are bytes at all, not whether they can be decoded as an image.
bool TgarImage::HasPicture() const { return !ImageBytes(EditValue()).isEmpty(); }

bool TgarImage::IsIcon() const {
  QByteArray B = ImageBytes(EditValue());
  QBuffer Buf(&B);
  return QImageReader::imageFormat(&Buf) == "ico";
}

void TgarImage::DisplayValue() {
  QPixmap P;
  // With no data or undecodable data the pixmap stays null, and setting it empties the label.
  P.loadFromData(ImageBytes(EditValue()));
  if (!P.isNull() && GetProperties()->Stretch())
    P = P.scaled(FLabel->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
  FLabel->setPixmap(P);
}

// Copies first, while the value is still there. In a read-only editor the picture is copied but
// not removed, because DeletePicture goes through SetEditValueAsTyped.
void TgarImage::CutPicture() {
  CopyPicture();
  DeletePicture();
}

void TgarImage::CopyPicture() {
  QImage I;
  I.loadFromData(ImageBytes(EditValue()));
  // A value that does not decode leaves the clipboard as it was.
  if (!I.isNull()) QApplication::clipboard()->setImage(I);
}

void TgarImage::PastePicture() {
  const QImage I = QApplication::clipboard()->image();
  if (I.isNull()) return;
  QByteArray B;
  QBuffer Buf(&B);
  Buf.open(QIODevice::WriteOnly);
  // The clipboard holds pixels, not a file, so a pasted picture is stored as PNG whatever its
  // source was. The string is built with an explicit length because the data contains zero bytes.
  I.save(&Buf, "PNG");
  SetEditValueAsTyped(Variant::FromAnsi(std::string(B.constData(), size_t(B.size()))), true);
}

void TgarImage::DeletePicture() { SetEditValueAsTyped(Variant::Null(), true); }

// Stores the file's bytes unchanged; the image is decoded only to reject files that are not
// pictures. Each failure throws before the value is touched, and an empty name after asking means
// the user cancelled.
void TgarImage::LoadFromFile(const std::string& FileName) {
  std::string Name = FileName;
  if (Name.empty())
    Name = FileNameHook() ? FileNameHook()(false)
                          : S(QFileDialog::getOpenFileName(this, QString(), DocumentsFolder(),
                                                           QStringLiteral("Изображения (*.png *.jpg *.jpeg *.bmp *.gif *.ico)")));
  if (Name.empty()) return;
  QFile F(UIText(Name));
  if (!F.open(QIODevice::ReadOnly)) throw EFOpenError("Не удается открыть файл " + Name);
  const QByteArray B = F.readAll();
  QImage Check;
  if (!Check.loadFromData(B)) throw EpulError("Файл " + Name + " не содержит изображения");
  SetEditValueAsTyped(Variant::FromAnsi(std::string(B.constData(), size_t(B.size()))), true);
}

void TgarImage::SaveToFile(const std::string& FileName) {
  std::string Name = FileName;
  if (Name.empty())
    Name = FileNameHook() ? FileNameHook()(true) : S(QFileDialog::getSaveFileName(this, QString(), DocumentsFolder()));
  if (Name.empty()) return;
  QFile F(UIText(Name));
  if (!F.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw EFCreateError("Не удается создать файл " + Name);
  // The stored bytes are written as they are, with no conversion to suit the name: a pasted
  // picture is PNG data even in a file named .jpg.
  const QByteArray B = ImageBytes(EditValue());
  if (F.write(B) != B.size()) throw EWriteError("Ошибка записи в файл " + Name);
}

// Sends the framework's actions to the picture routines instead of the text ones of the base
// class.
bool TgarImage::UpdateAction(QAction* Action) { return UpdateImageAction(this, Action); }
bool TgarImage::ExecuteAction(QAction* Action) { return ExecuteImageAction(this, Action); }

void TgarImage::mouseDoubleClickEvent(QMouseEvent* Event) {
  if (CanModify()) {
    // As a keyboard action: the load counts as the user's input.
    SetKeyboardAction(true);
    try {
      LoadFromFile();
    } catch (...) {
      // The mark has to be taken back on both ways out; here that happens before the error is
      // shown.
      SetKeyboardAction(false);
      ApplicationHandleCurrentException();
      return;
    }
    SetKeyboardAction(false);
    return;
  }
  TgarCustomEdit::mouseDoubleClickEvent(Event);
}

void TgarImage::contextMenuEvent(QContextMenuEvent* Event) {
  // The image menu always, not the library's.
  bool Handled = false;
  // Event->pos() is already in the editor's coordinates, which this routine expects. Handled is
  // not looked at, so no other menu follows when none was shown.
  ShowEditorPopupMenu(this, pmkImage,
                      Event->reason() == QContextMenuEvent::Keyboard ? QPoint(-1, -1) : Event->pos(), Handled);
}

// ---- the properties' editor classes -----------------------------------------------------------------------------

GAR_EDITOR_OF(TgarTextEditProperties, TgarTextEdit)
GAR_EDITOR_OF(TgarMaskEditProperties, TgarMaskEdit)
GAR_EDITOR_OF(TgarMemoProperties, TgarMemo)
GAR_EDITOR_OF(TgarButtonEditProperties, TgarButtonEdit)
GAR_EDITOR_OF(TgarSpinEditProperties, TgarSpinEdit)
GAR_EDITOR_OF(TgarCurrencyEditProperties, TgarCurrencyEdit)
GAR_EDITOR_OF(TgarTimeEditProperties, TgarTimeEdit)
GAR_EDITOR_OF(TgarCheckBoxProperties, TgarCheckBox)
GAR_EDITOR_OF(TgarRadioGroupProperties, TgarRadioGroup)
GAR_EDITOR_OF(TgarImageProperties, TgarImage)
