/*
 * Implements two drop-down editors and a slider editor, whose properties objects turn a Variant
 * value into text, marks or a position. The combo boxes fill their list when the popup opens and
 * write the value back through SetEditValueAsTyped when it closes. The check combo box works on a
 * copy of the marks, indexed by the full item list, while a filter may temporarily shorten the
 * items in the properties. FFilling and FDisplaying keep changes made by the code itself from
 * being taken for the user's. InitializeExtControls must run before these classes can be created
 * by name.
 */
#include "controls/grid/garExtCtrls.h"
#include "controls/pulUIText.h"

#include <QAction>
#include <QColor>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>
#include <cstdio>

#include "controls/grid/garEditorRegistry.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"

namespace {
QIcon SwatchIcon(int32_t Color) {
  QPixmap P(16, 12);
  P.fill(QColorOfValue(Color));
  QPainter Painter(&P);
  Painter.setPen(Qt::black);
  // With a one-pixel pen, drawRect covers one pixel more than the given width and height, so 15 by
  // 11 frames the whole 16 by 12 pixmap.
  Painter.drawRect(0, 0, 15, 11);
  return QIcon(P);
}
}  // namespace

// Pure blue (0, 0, 255) becomes 0xFF0000. Alpha is dropped.
int32_t ColorValueOf(const QColor& Color) { return Color.red() | (Color.green() << 8) | (Color.blue() << 16); }

// The inverse of ColorValueOf: 0x0000FF gives red. Bits above the low 24 are ignored.
QColor QColorOfValue(int32_t Value) { return QColor(Value & 0xFF, (Value >> 8) & 0xFF, (Value >> 16) & 0xFF); }

// ---- colour combo box ---------------------------------------------------------------------------------------

TgarColorComboBoxProperties::TgarColorComboBoxProperties(QObject* Owner) : TgarCustomDropDownEditProperties(Owner) {
  SetEditingStyle(esFixedList);
  // The numbers have blue in the high byte, the reverse of the usual RGB notation: 0x000080 is a
  // dark red, 0x800000 a dark blue.
  const TgarColorComboBoxItem Standard[] = {
      {0x000000, "Black"},  {0x000080, "Maroon"}, {0x008000, "Green"},   {0x008080, "Olive"},
      {0x800000, "Navy"},   {0x800080, "Purple"}, {0x808000, "Teal"},    {0x808080, "Gray"},
      {0xC0C0C0, "Silver"}, {0x0000FF, "Red"},    {0x00FF00, "Lime"},    {0x00FFFF, "Yellow"},
      {0xFF0000, "Blue"},   {0xFF00FF, "Fuchsia"}, {0xFFFF00, "Aqua"},   {0xFFFFFF, "White"}};
  FItems.assign(std::begin(Standard), std::end(Standard));
}

// A source of another class passes on only what the base class takes from it. The own fields are
// copied first, so whatever the base call sets off already finds the new items.
void TgarColorComboBoxProperties::Assign(const TgarEditProperties& Source) {
  if (auto* S = dynamic_cast<const TgarColorComboBoxProperties*>(&Source)) {
    FItems = S->FItems;
    FDefaultDescription = S->FDefaultDescription;
  }
  TgarCustomDropDownEditProperties::Assign(Source);
}

// Gives -1 for Null, an empty value or a colour not in the list. Where two items share a colour,
// the first one wins.
int TgarColorComboBoxProperties::IndexOf(const Variant& Value) const {
  if (Value.IsNull() || Value.IsEmpty()) return -1;
  const int32_t C = VarToIntDef(Value, -1);
  for (size_t I = 0; I < FItems.size(); ++I)
    if (FItems[I].Color == C) return int(I);
  return -1;
}

std::string TgarColorComboBoxProperties::GetDisplayText(const Variant& Value, bool) const {
  if (Value.IsNull() || Value.IsEmpty()) return FDefaultDescription;
  if (const int I = IndexOf(Value); I >= 0) return FItems[size_t(I)].Description;
  // The longest text is "$" and eight digits with the closing zero, ten characters, so 16 are
  // enough. A colour 0x123456 outside the list shows as "$00123456".
  char Buf[16];
  std::snprintf(Buf, sizeof Buf, "$%08X", unsigned(VarToIntDef(Value, 0)));
  return Buf;
}

TgarColorComboBox::TgarColorComboBox(QWidget* Parent)
    : TgarCustomDropDownEdit(new TgarColorComboBoxProperties, Parent), FSwatch(new QAction(this)) {
  // The colour is shown as a swatch in front of its name.
  InnerEdit()->addAction(FSwatch, QLineEdit::LeadingPosition);
  // While the base constructor runs, virtual calls do not reach this class's DisplayValue, so the
  // swatch gets its first state here.
  DisplayValue();
}

QWidget* TgarColorComboBox::PopupControl() {
  // The list is made on first use and kept for later openings. FList is a QPointer and turns null
  // if the list is destroyed, in which case a new one is built.
  if (!FList) {
    FList = new QListWidget;
    FList->setObjectName(QStringLiteral("List"));
    connect(FList, &QListWidget::itemClicked, this, [this] { CloseUp(true); });
  }
  return FList;
}

// The rows are built anew at each opening, since the items can be changed freely through Items().
// They stand in item order, so a row number is also an item index, on which PopupClosing relies.
void TgarColorComboBox::PopupOpening() {
  FList->clear();
  for (const TgarColorComboBoxItem& It : GetProperties()->Items())
    new QListWidgetItem(SwatchIcon(It.Color), UIText(It.Description), FList);
  // An index of -1 leaves no row current, so accepting without a choice changes nothing.
  FList->setCurrentRow(GetProperties()->IndexOf(EditValue()));
  // Between one row and DropDownRows are shown: with a limit of 8, three items give 3 rows and
  // sixteen give 8. An empty list has no row height to ask for (-1), hence the lower bound of 1.
  const int Rows = std::clamp(FList->count(), 1, std::max(1, DropDownProperties()->DropDownRows()));
  FList->setFixedHeight(Rows * std::max(1, FList->sizeHintForRow(0)) + 2 * FList->frameWidth());
}

void TgarColorComboBox::PopupClosing(bool Accept) {
  const int Row = FList->currentRow();
  // The row is checked against the items as they are now, because they may have been changed while
  // the list was open.
  if (Accept && Row >= 0 && Row < int(GetProperties()->Items().size()) && CanModify())
    SetEditValueAsTyped(Variant(GetProperties()->Items()[size_t(Row)].Color), true);
}

QSize TgarColorComboBox::PopupSize() {
  // The window is as high as the list the rows were counted for.
  QSize Size = TgarCustomDropDownEdit::PopupSize();
  // PopupOpening must have run before: its setFixedHeight call is what sets the maximum height
  // read here.
  Size.setHeight(FList->maximumHeight() + 4);
  return Size;
}

void TgarColorComboBox::DisplayValue() {
  TgarCustomDropDownEdit::DisplayValue();
  const Variant& V = EditValue();
  const bool HasColor = !V.IsNull() && !V.IsEmpty();
  FSwatch->setVisible(HasColor);
  // A value that is no number is drawn as 0, black.
  if (HasColor) FSwatch->setIcon(SwatchIcon(VarToIntDef(V, 0)));
}

// The match is exact, including case. Text that names no item leaves the current value in place.
Variant TgarColorComboBox::ValueOfText(const std::string& Text) const {
  for (const TgarColorComboBoxItem& It : GetProperties()->Items())
    if (It.Description == Text) return Variant(It.Color);
  return EditValue();
}

void TgarColorComboBox::keyPressEvent(QKeyEvent* Event) {
  if ((Event->key() == Qt::Key_Up || Event->key() == Qt::Key_Down) && !(Event->modifiers() & Qt::AltModifier)) {
    const auto& Items = GetProperties()->Items();
    if (!Items.empty() && CanModify()) {
      // With no listed colour the index is -1, so Down gives 0 and Up gives -2, which is clamped
      // to 0: both choose the first item. At either end of the list the value stays where it is.
      const int I = std::clamp(GetProperties()->IndexOf(EditValue()) + (Event->key() == Qt::Key_Down ? 1 : -1), 0,
                               int(Items.size()) - 1);
      SetEditValueAsTyped(Variant(Items[size_t(I)].Color), true);
    }
    // The arrow keys end here even when the value may not be changed; with Alt held they go on to
    // the base class.
    return;
  }
  TgarCustomDropDownEdit::keyPressEvent(Event);
}

// ---- check combo box ------------------------------------------------------------------------------------------

TgarCheckComboBoxProperties::TgarCheckComboBoxProperties(QObject* Owner) : TgarCustomDropDownEditProperties(Owner) {
  SetEditingStyle(esFixedList);
}

void TgarCheckComboBoxProperties::Assign(const TgarEditProperties& Source) {
  auto* S = dynamic_cast<const TgarCheckComboBoxProperties*>(&Source);
  if (S) {
    FItems = S->FItems;
    FDelimiter = S->FDelimiter;
    FEmptySelectionText = S->FEmptySelectionText;
    OnEditValueToStates = S->OnEditValueToStates;
    OnStatesToEditValue = S->OnStatesToEditValue;
    OnClickCheck = S->OnClickCheck;
    OnDropDownFilter = S->OnDropDownFilter;
    OnAssign = S->OnAssign;
  }
  TgarCustomDropDownEditProperties::Assign(Source);
  // The handler runs last, when the receiver is complete, and may rebuild its items. Assigning an
  // object to itself does not call it.
  if (S && S->OnAssign && S != this) S->OnAssign(*this);
}

TgarCheckStates TgarCheckComboBoxProperties::ValueToStates(const Variant& Value) const {
  TgarCheckStates States(FItems.size(), false);
  if (OnEditValueToStates) {
    OnEditValueToStates(const_cast<TgarCheckComboBoxProperties*>(this), Value, States);
    // A handler may leave the vector at another length; callers index it by item, so it is brought
    // back to one mark per item.
    States.resize(FItems.size(), false);
    return States;
  }
  const uint64_t Bits = Value.IsNull() || Value.IsEmpty() ? 0 : uint64_t(VarToInt64Def(Value, 0));
  for (size_t I = 0; I < States.size() && I < 64; ++I) States[I] = (Bits >> I) & 1;
  return States;
}

// The reverse of ValueToStates: marks on items 0 and 2 give 1 + 4 = 5. Without a handler, no marks
// at all give 0, not Null; ValueToStates reads both as nothing checked. A handler that sets
// nothing yields Null.
Variant TgarCheckComboBoxProperties::StatesToValue(const TgarCheckStates& States) const {
  if (OnStatesToEditValue) {
    Variant V = Variant::Null();
    OnStatesToEditValue(const_cast<TgarCheckComboBoxProperties*>(this), States, V);
    return V;
  }
  uint64_t Bits = 0;
  for (size_t I = 0; I < States.size() && I < 64; ++I)
    if (States[I]) Bits |= uint64_t(1) << I;
  // Lists of up to 31 items keep the platform's integer.
  if (Bits <= 0x7FFFFFFF) return Variant(int32_t(Bits));
  return Variant(static_cast<long long>(Bits));
}

std::string TgarCheckComboBoxProperties::GetDisplayText(const Variant& Value, bool) const {
  const TgarCheckStates States = ValueToStates(Value);
  std::string Text;
  // Any is kept apart from Text because a checked item may have an empty text. With items A, B and
  // C and the default delimiter, the value 5 reads "A;C".
  bool Any = false;
  for (size_t I = 0; I < FItems.size(); ++I) {
    if (!States[I]) continue;
    if (Any) Text += FDelimiter;
    Text += FItems[I].FieldText();
    Any = true;
  }
  return Any ? Text : FEmptySelectionText;
}

// Items with equal descriptions keep their order. Without handlers the value's bits follow item
// positions, so sorting changes which items an existing value marks.
void SortCheckComboBoxItems(std::vector<TgarCheckComboBoxItem>& Items) {
  std::stable_sort(Items.begin(), Items.end(), [](const TgarCheckComboBoxItem& A, const TgarCheckComboBoxItem& B) {
    return AnsiCompareText(A.Description, B.Description) < 0;
  });
}

TgarCheckComboBox::TgarCheckComboBox(QWidget* Parent) : TgarCustomDropDownEdit(new TgarCheckComboBoxProperties, Parent) {}

QWidget* TgarCheckComboBox::PopupControl() {
  if (!FList) {
    FList = new QListWidget;
    FList->setObjectName(QStringLiteral("List"));
    FList->installEventFilter(this);
    // itemChanged fires for changes made by code as well as by the user, which is why RowChanged
    // looks at FFilling.
    connect(FList, &QListWidget::itemChanged, this, [this](QListWidgetItem* It) { RowChanged(It); });
  }
  return FList;
}

bool TgarCheckComboBox::eventFilter(QObject* Watched, QEvent* Event) {
  // Escape in the list gives the new marks up; any other way of closing keeps them.
  if (Watched == FList && Event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Escape)
    FDiscard = true;
  // The mark is set before the event is passed on, so PopupClosed finds it if the base class
  // closes the window on this key.
  return TgarCustomDropDownEdit::eventFilter(Watched, Event);
}

void TgarCheckComboBox::ApplyDropDownFilter() {
  // The handler of the editor's own properties, else the repository item's.
  auto Filter = GetProperties()->OnDropDownFilter;
  if (!Filter && RepositoryItem())
    if (auto* P = dynamic_cast<TgarCheckComboBoxProperties*>(RepositoryItem()->Properties())) Filter = P->OnDropDownFilter;
  const std::vector<TgarCheckComboBoxItem>& Full = FFiltered ? FFullItems : GetProperties()->Items();
  FRows.resize(Full.size());
  for (size_t I = 0; I < Full.size(); ++I) FRows[I] = int(I);
  if (!Filter) return;
  // The full list is saved only once per filtering; while FFiltered is set, the properties hold
  // the shortened list, which must not overwrite it.
  if (!FFiltered) {
    FFullItems = GetProperties()->Items();
    FFiltered = true;
  }
  std::vector<TgarCheckComboBoxItem> Items = FFullItems;
  // Going backwards, an erase moves only items already asked about. Items and FRows are cut in
  // step: with B refused out of A, B and C, FRows becomes {0, 2}.
  for (size_t I = Items.size(); I-- > 0;) {
    bool Accept = true;
    Filter(this, Items[I], Accept);
    if (!Accept) {
      Items.erase(Items.begin() + long(I));
      FRows.erase(FRows.begin() + long(I));
    }
  }
  const QSignalBlocker Block(GetProperties());
  GetProperties()->Items() = Items;
  // Remembered so that ListRefreshed can tell whether someone has reloaded the items since.
  FShownItems = std::move(Items);
}

// Needs FRows to match the current items, so ApplyDropDownFilter has to run just before. FFilling
// is set throughout because setting flags and check states fires itemChanged.
void TgarCheckComboBox::FillList() {
  FFilling = true;
  FList->clear();
  const auto& Items = GetProperties()->Items();
  for (size_t Row = 0; Row < Items.size(); ++Row) {
    auto* W = new QListWidgetItem(UIText(Items[Row].Description), FList);
    Qt::ItemFlags F = Qt::ItemIsUserCheckable | Qt::ItemIsSelectable;
    // In an editor that may not be modified every row is disabled, so the marks can be seen but
    // not changed.
    if (Items[Row].Enabled && CanModify()) F |= Qt::ItemIsEnabled;
    W->setFlags(F);
    const size_t Full = size_t(FRows[Row]);
    W->setCheckState(Full < FStates.size() && FStates[Full] ? Qt::Checked : Qt::Unchecked);
  }
  FList->setCurrentRow(FList->count() > 0 ? 0 : -1);
  const int Rows = std::clamp(FList->count(), 1, std::max(1, DropDownProperties()->DropDownRows()));
  FList->setFixedHeight(Rows * std::max(1, FList->sizeHintForRow(0)) + 2 * FList->frameWidth());
  FFilling = false;
}

void TgarCheckComboBox::PopupOpening() {
  // The marks belong to the full list: they are read before the filter shortens it.
  FStates = GetProperties()->ValueToStates(EditValue());
  FChanged = FDiscard = false;
  ApplyDropDownFilter();
  FillList();
}

void TgarCheckComboBox::ListRefreshed() {
  // A closed editor has nothing to refresh: the next opening reads marks and items afresh.
  if (!DroppedDown()) return;
  if (FFiltered) {
    // A list left as the filter made it is not the full one: the full list (whose marks the
    // states are) comes back before the filter runs again. A reloaded list is the full one.
    const auto& Now = GetProperties()->Items();
    const bool Unchanged = std::equal(Now.begin(), Now.end(), FShownItems.begin(), FShownItems.end(),
                                      [](const auto& X, const auto& Y) {
                                        return X.Description == Y.Description && X.Tag == Y.Tag && X.Enabled == Y.Enabled;
                                      });
    if (Unchanged) {
      const QSignalBlocker Block(GetProperties());
      GetProperties()->Items() = FFullItems;
    }
    // With the flag cleared, ApplyDropDownFilter takes the list now in the properties as the full
    // one and saves it again.
    FFiltered = false;
  }
  // Marks are kept by index, including those not yet written to the value; items added at the end
  // start unmarked.
  FStates.resize(GetProperties()->Items().size(), false);
  ApplyDropDownFilter();
  FillList();
}

void TgarCheckComboBox::RowChanged(QListWidgetItem* Item) {
  if (FFilling) return;
  const int Row = FList->row(Item);
  if (Row < 0 || Row >= int(FRows.size())) return;
  // The row is translated to its place in the full list: with FRows {0, 2}, a click on row 1
  // concerns item 2.
  const size_t Full = size_t(FRows[size_t(Row)]);
  const bool Checked = Item->checkState() == Qt::Checked;
  bool Allow = CanModify();
  // The handler is asked before the new mark is stored, so States() still shows the old one. It
  // may change other items through SetItemState.
  if (Allow && GetProperties()->OnClickCheck) GetProperties()->OnClickCheck(GetProperties(), int(Full), Allow);
  if (!Allow) {
    // The list widget has already flipped the mark, so it is put back; FFilling stops this from
    // being handled as another click.
    FFilling = true;
    Item->setCheckState(Checked ? Qt::Unchecked : Qt::Checked);
    FFilling = false;
    return;
  }
  FStates[Full] = Checked;
  FChanged = true;
}

// An index out of range or a mark already in the wanted state does nothing. An item hidden by the
// filter has no row, but its mark changes all the same.
void TgarCheckComboBox::SetItemState(int ItemIndex, bool Checked) {
  if (ItemIndex < 0 || size_t(ItemIndex) >= FStates.size() || FStates[size_t(ItemIndex)] == Checked) return;
  FStates[size_t(ItemIndex)] = Checked;
  FChanged = true;
  if (!FList) return;
  for (size_t Row = 0; Row < FRows.size(); ++Row)
    if (FRows[Row] == ItemIndex && int(Row) < FList->count()) {
      // Under FFilling the row follows without calling OnClickCheck again, which lets that handler
      // call this method without recursion.
      FFilling = true;
      FList->item(int(Row))->setCheckState(Checked ? Qt::Checked : Qt::Unchecked);
      FFilling = false;
    }
}

void TgarCheckComboBox::ClickRow(int Row) {
  if (!FList || Row < 0 || Row >= FList->count()) return;
  QListWidgetItem* It = FList->item(Row);
  if (!(It->flags() & Qt::ItemIsEnabled)) return;
  // The change fires itemChanged, so RowChanged applies the same checks and handler as for a mouse
  // click.
  It->setCheckState(It->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

QSize TgarCheckComboBox::PopupSize() {
  QSize Size = TgarCustomDropDownEdit::PopupSize();
  Size.setHeight(FList->maximumHeight() + 4);
  return Size;
}

void TgarCheckComboBox::PopupClosed() {
  // The full list must be back before the value is made and displayed, because marks and bits
  // count its positions. Against a shortened list of A and C, the value 5 would show only A, since
  // bit 2 has no item there.
  if (FFiltered) {
    FFiltered = false;
    const QSignalBlocker Block(GetProperties());
    GetProperties()->Items() = FFullItems;
    FFullItems.clear();
  }
  // The value is made from the full list's marks.
  if (FChanged && !FDiscard && CanModify()) SetEditValueAsTyped(GetProperties()->StatesToValue(FStates), true);
  FChanged = FDiscard = false;
  DisplayValue();
}

// ---- track bar ---------------------------------------------------------------------------------------------------

void TgarTrackBarProperties::Assign(const TgarEditProperties& Source) {
  if (auto* S = dynamic_cast<const TgarTrackBarProperties*>(&Source)) {
    // The limits are copied as a pair, which is already in order in the source, so the setters'
    // adjustments are not needed.
    FMin = S->FMin;
    FMax = S->FMax;
    FFrequency = S->FFrequency;
    FOrientation = S->FOrientation;
  }
  TgarEditProperties::Assign(Source);
}

// The limit set last wins and pushes the other along: with 0 to 10, SetMin(20) gives 20 to 20. Min
// thus never exceeds Max, which std::clamp in PositionOf requires.
void TgarTrackBarProperties::SetMin(int V) {
  FMin = V;
  if (FMax < FMin) FMax = FMin;
  Changed();
}

void TgarTrackBarProperties::SetMax(int V) {
  FMax = V;
  if (FMin > FMax) FMin = FMax;
  Changed();
}

void TgarTrackBarProperties::SetFrequency(int V) {
  // A negative distance counts as 0, for which the slider shows no ticks.
  FFrequency = std::max(0, V);
  Changed();
}

void TgarTrackBarProperties::SetOrientation(Qt::Orientation V) {
  FOrientation = V;
  Changed();
}

int TgarTrackBarProperties::PositionOf(const Variant& Value) const {
  if (Value.IsNull() || Value.IsEmpty()) return FMin;
  // With 0 to 10, a value of 15 gives 10 and one that is no number gives 0.
  return std::clamp(VarToIntDef(Value, FMin), FMin, FMax);
}

std::string TgarTrackBarProperties::GetDisplayText(const Variant& Value, bool) const {
  // The text is the position the slider shows, not the raw value: 15 in a range of 0 to 10 reads
  // "10".
  return std::to_string(PositionOf(Value));
}

TgarTrackBar::TgarTrackBar(QWidget* Parent) : TgarCustomEdit(new TgarTrackBarProperties, Parent), FSlider(new QSlider(this)) {
  FSlider->setObjectName(QStringLiteral("Slider"));
  SetInner(FSlider);
  connect(FSlider, &QSlider::valueChanged, this, [this] {
    // Without this test, showing a value would count as input, and a value outside the range would
    // be replaced by its clamped position.
    if (FDisplaying) return;
    InnerContentChanged();
    // A move of the slider is a choice, as a click of a check box is.
    ValidateEdit(false);
  });
  // Calls from the base constructor cannot reach this override, so the slider takes its range and
  // ticks from the properties here.
  PropertiesChanged();
}

void TgarTrackBar::DisplayValue() {
  FDisplaying = true;
  FSlider->setValue(GetProperties()->PositionOf(EditValue()));
  FSlider->setEnabled(isEnabled());
  // An editor that may not be modified keeps the slider's normal look but lets mouse events pass
  // through it.
  FSlider->setAttribute(Qt::WA_TransparentForMouseEvents, !CanModify());
  FDisplaying = false;
}

Variant TgarTrackBar::InputValue() { return Variant(FSlider->value()); }

void TgarTrackBar::PropertiesChanged() {
  TgarTrackBarProperties* P = GetProperties();
  // Narrowing the range can move the slider and fire valueChanged, which must not become an edit.
  FDisplaying = true;
  FSlider->setOrientation(P->Orientation());
  FSlider->setRange(P->Min(), P->Max());
  FSlider->setTickInterval(P->Frequency());
  FSlider->setTickPosition(P->Frequency() > 0 ? QSlider::TicksBelow : QSlider::NoTicks);
  // Cleared before the base call: the flag is a plain switch that DisplayValue also clears, so it
  // cannot be held across nested use.
  FDisplaying = false;
  TgarCustomEdit::PropertiesChanged();
}

// ---- the properties' editor classes and registration ------------------------------------------------------------

GAR_EDITOR_OF(TgarColorComboBoxProperties, TgarColorComboBox)
GAR_EDITOR_OF(TgarCheckComboBoxProperties, TgarCheckComboBox)
GAR_EDITOR_OF(TgarTrackBarProperties, TgarTrackBar)

#define GAR_EXT_EDITOR_CLASSES(X)                                  \
  X(TgarEditRepositoryColorComboBox, TgarColorComboBoxProperties) \
  X(TgarEditRepositoryCheckComboBox, TgarCheckComboBoxProperties) \
  X(TgarEditRepositoryTrackBar, TgarTrackBarProperties)

void InitializeExtControls() {
#define GAR_REGISTER(Item, Props)               \
  RegisterEditRepositoryItemClass<Item>(#Item); \
  RegisterEditPropertiesClass<Props>(#Props);
  GAR_EXT_EDITOR_CLASSES(GAR_REGISTER)
#undef GAR_REGISTER
}

// Uses the same table as the registration, so a pair added there is also removed here.
void FinalizeExtControls() {
#define GAR_UNREGISTER(Item, Props) \
  UnregisterEditProperties(#Props); \
  UnregisterClassFactory(#Item);
  GAR_EXT_EDITOR_CLASSES(GAR_UNREGISTER)
#undef GAR_UNREGISTER
}
