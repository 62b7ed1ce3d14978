/*
 * Finds the text for a lookup's key, offers the list to choose from and turns a chosen row or a
 * typed text back into a key. The properties hold the sources and field names and answer
 * GetDisplayText; the editor builds one list view on demand and keeps it between openings. An
 * opening passes through PopupOpening, PrepareList and SetupListView, and an accepted closing
 * writes the focused record's key into the editor. Styles, filters and list setups can also be
 * registered per repository item, in maps that the editors consult by their item. The action
 * functions at the end route expand, collapse and refresh to the list of the focused editor.
 */
#include "controls/grid/garLookupComboBox.h"

#include <functional>

#include <QScrollBar>

#include <QApplication>
#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>

#include <map>

#include "clientdata/DB.h"
#include "clientdata/pulDB.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garLookupStyles.h"
#include "controls/pulActions.h"
#include "controls/pulApplication.h"
#include "clientdata/pulDataFrame.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"
#include "controls/pulVclUtils.h"

// ---- properties -------------------------------------------------------------------------------------

TgarCustomLookupProperties::TgarCustomLookupProperties(QObject* Owner) : TgarCustomDropDownEditProperties(Owner) {
  SetEditingStyle(esEditList);
  SetImmediateDropDown(true);
}

void TgarCustomLookupProperties::Assign(const TgarEditProperties& Source) {
  // A source of another class leaves these fields as they are and passes on just what the base
  // class can copy.
  if (auto* S = dynamic_cast<const TgarCustomLookupProperties*>(&Source)) {
    FKeyFieldNames = S->FKeyFieldNames;
    FViewFieldName = S->FViewFieldName;
    FListAutoRefresh = S->FListAutoRefresh;
    OnRefresh = S->OnRefresh;
    OnLookupKeyConvert = S->OnLookupKeyConvert;
    OnGetDisplayText = S->OnGetDisplayText;
  }
  TgarCustomDropDownEditProperties::Assign(Source);
}

void TgarCustomLookupProperties::SetKeyFieldNames(const std::string& V) {
  FKeyFieldNames = V;
  // The remembered key was missed under the old key fields, so it says nothing about the new ones
  // and has to be looked for again.
  FNotFoundKey = Variant();
  Changed();
}

// Searches the list, refreshes it once if the key is missing and auto refresh is on, then searches
// again. A key still missing is shown as deleted and remembered, so that repainting the same cell
// does not refresh the list each time.
std::string TgarCustomLookupProperties::GetDisplayText(const Variant& Value, bool) const {
  // The list's own text, then the owner's word on it.
  std::string Shown = [&]() -> std::string {
    // The converter may change the key, so it works on a copy and the caller's value stays as it
    // was.
    Variant Key = Value;
    if (OnLookupKeyConvert) OnLookupKeyConvert(const_cast<TgarCustomLookupProperties*>(this), Key);
    // An empty value has no text and must not cause a refresh. An array is a key of several fields
    // and goes on to the search.
    if (VarIsEmptyValue(Key) && !Key.IsArray()) return {};
    std::string Text;
    if (FindKeyText(Key, Text)) return Text;
    // The remembered key is not looked for again.
    if (!FNotFoundKey.IsEmpty() && VarSameValues(FNotFoundKey, Key)) return "(Удалено)";
    // Without auto refresh a missing key gives an empty text, not the deleted mark, and is not
    // remembered, so a later call searches the list again.
    if (!FListAutoRefresh) return {};
    auto* Self = const_cast<TgarCustomLookupProperties*>(this);
    // The refresh handler goes first; the dataset's own refresh runs when there is no handler. An
    // exception is reported here and the second search still takes place, so drawing a text does
    // not fail because of the refresh.
    try {
      if (!Self->RefreshList())
        if (TDataSet* D = ListDataSet(); D && D->Active() && CanRefreshListDataSet(D)) D->Refresh();
    } catch (...) {
      ApplicationHandleCurrentException();
    }
    if (FindKeyText(Key, Text)) return Text;
    // One key is remembered at a time. With 7 and 9 both missing, 9 replaces 7, and the next
    // request for 7 refreshes the list again.
    FNotFoundKey = Key;
    return "(Удалено)";
  }();
  // The handler gets the value as passed in, before key conversion, and runs for empty and deleted
  // values too, so it can replace those texts as well.
  if (OnGetDisplayText) OnGetDisplayText(Value, Shown);
  return Shown;
}

// The properties' own handler wins over the one of their repository item. The result points into
// the properties that hold the handler, so use it at once and do not store it.
const std::function<void(QObject*)>* TgarCustomLookupProperties::RefreshHandler() {
  if (OnRefresh) return &OnRefresh;
  if (RepositoryItem())
    if (auto* P = dynamic_cast<TgarCustomLookupProperties*>(RepositoryItem()->Properties()); P && P != this && P->OnRefresh)
      return &P->OnRefresh;
  return nullptr;
}

bool TgarCustomLookupProperties::CanRefreshList() { return RefreshHandler() != nullptr; }

// False means there was no handler to run, which callers take as the sign to refresh the dataset
// themselves. The handler receives these properties even when it was found on the repository item.
bool TgarCustomLookupProperties::RefreshList() {
  const auto* H = RefreshHandler();
  if (!H) return false;
  (*H)(this);
  return true;
}

void TgarLookupComboBoxProperties::Assign(const TgarEditProperties& Source) {
  if (auto* S = dynamic_cast<const TgarLookupComboBoxProperties*>(&Source)) {
    FListSource = S->FListSource;
    FDropDownListSource = S->FDropDownListSource;
    FListFieldNames = S->FListFieldNames;
    FListFieldIndex = S->FListFieldIndex;
    FListOptions = S->FListOptions;
  }
  TgarCustomLookupProperties::Assign(Source);
}

void TgarLookupComboBoxProperties::SetListSource(TDataSource* V) {
  FListSource = V;
  Changed();
}

void TgarLookupComboBoxProperties::SetListFieldNames(const std::string& V) {
  FListFieldNames = V;
  Changed();
}

std::string TgarLookupComboBoxProperties::ListFieldName() const {
  std::vector<std::string> Names;
  size_t P = 0;
  // The comparison lets P reach the size, so a trailing semicolon counts as one more, empty name:
  // "Code;" gives "Code" and "".
  while (P <= FListFieldNames.size()) {
    const size_t S = FListFieldNames.find(';', P);
    Names.push_back(Trim(FListFieldNames.substr(P, S == std::string::npos ? std::string::npos : S - P)));
    if (S == std::string::npos) break;
    P = S + 1;
  }
  if (Names.empty()) return {};
  // The index is clamped to the names there are. For "Code;Name" index 1 gives "Name", 5 also
  // gives "Name", and -1 gives "Code".
  return Names[size_t(std::clamp(FListFieldIndex, 0, int(Names.size()) - 1))];
}

TDataSet* TgarLookupComboBoxProperties::ListDataSet() const { return FListSource ? FListSource->DataSet() : nullptr; }

// The result tells whether the record exists, not whether it has a text: a record with a null text
// returns true with an empty Text, so it is not shown as deleted. A closed list or missing field
// names return false.
bool TgarLookupComboBoxProperties::FindKeyText(const Variant& Key, std::string& Text) const {
  TDataSet* D = ListDataSet();
  const std::string Field = ListFieldName();
  if (!D || !D->Active() || KeyFieldNames().empty() || Field.empty()) return false;
  const Variant V = D->Lookup(KeyFieldNames(), Key, Field);
  if (!V.IsNull() && !V.IsEmpty()) {
    // A multi-language field gives its text in the field's language, not its stored form.
    if (auto* ML = dynamic_cast<TpulMultiLanguageField*>(D->FindField(Field)))
      Text = WideToUtf8(GetMLText(V, ML->GetLanguage()));
    else
      Text = VarToStr(V);
    return true;
  }
  // Null: no such record, or a record without a text.
  const Variant K = D->Lookup(KeyFieldNames(), Key, KeyFieldNames());
  // With several key fields the lookup gives an array, which counts as a record found.
  if (VarIsEmptyValue(K) && !K.IsArray()) return false;
  Text.clear();
  return true;
}

void TgarExtLookupComboBoxProperties::Assign(const TgarEditProperties& Source) {
  if (auto* S = dynamic_cast<const TgarExtLookupComboBoxProperties*>(&Source)) {
    FView = S->FView;
    FListFieldItem = S->FListFieldItem;
  }
  TgarCustomLookupProperties::Assign(Source);
}

void TgarExtLookupComboBoxProperties::SetView(TgarGridDBTableView* V) {
  FView = V;
  Changed();
}

TDataSet* TgarExtLookupComboBoxProperties::ListDataSet() const {
  return FView ? FView->DataController()->DataSet() : nullptr;
}

// Searches the records of the view's controller instead of the dataset, so the text comes out as
// that column shows it. Without a view, a list field or active data the key counts as not found.
bool TgarExtLookupComboBoxProperties::FindKeyText(const Variant& Key, std::string& Text) const {
  if (!FView || !FListFieldItem) return false;
  TgarGridDBDataController* C = FView->DataController();
  if (!C->Active()) return false;
  // The controller looks for the key by its own key fields, which are the lookup's.
  if (C->KeyFieldNames().empty()) C->SetKeyFieldNames(KeyFieldNames());
  const int R = C->FindRecordIndexByKey(Key);
  if (R < 0) return false;
  Text = C->GetDisplayText(R, FListFieldItem);
  return true;
}

// ---- editors ----------------------------------------------------------------------------------------

TgarCustomLookupComboBox::TgarCustomLookupComboBox(TgarCustomLookupProperties* Properties, QWidget* Parent)
    : TgarCustomDropDownEdit(Properties, Parent) {}

// The view of a lookup's drop-down: a grid view that draws the grid lines of the list options.
class TgarLookupListView : public TgarGridDBTableView {
public:
  explicit TgarLookupListView(TgarCustomLookupComboBox* Box) : FBox(Box) {}

protected:
  // The lines go over the finished row, at its bottom edge and at the right edge of the visible
  // columns. The option is read at each drawing, so a change shows at the next repaint.
  void drawRow(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    TgarGridDBTableView::drawRow(Painter, Option, Index);
    // The options as they are now (an ext lookup's view brings its own look: none).
    auto* Box = dynamic_cast<TgarLookupComboBox*>(FBox.data());
    const TgarGridLines GridLines = Box ? Box->GetProperties()->ListOptions().GridLines : glNone;
    if (GridLines == glNone) return;
    Painter->save();
    Painter->setPen(palette().color(QPalette::Mid));
    const QRect R = Option.rect;
    if (GridLines == glBoth || GridLines == glHorizontal) Painter->drawLine(R.left(), R.bottom(), R.right(), R.bottom());
    if (GridLines == glBoth || GridLines == glVertical)
      for (int Visual = 0; Visual < header()->count(); ++Visual) {
        const int Logical = header()->logicalIndex(Visual);
        if (header()->isSectionHidden(Logical)) continue;
        // The last pixel inside the section: a column at 100 that is 80 wide gets its line at 179.
        // Positions follow horizontal scrolling, so lines outside the row's rectangle are skipped
        // below.
        const int X = header()->sectionViewportPosition(Logical) + header()->sectionSize(Logical) - 1;
        if (X >= R.left() && X <= R.right()) Painter->drawLine(X, R.top(), X, R.bottom());
      }
    Painter->restore();
  }

private:
  // A guarded pointer: once the editor is gone it reads as null and the rows are drawn without
  // lines.
  QPointer<TgarCustomLookupComboBox> FBox;
};

// Builds the view at first use and returns the same one afterwards. Setup and styling run here
// too, because a typed text may need the list before it has been dropped down.
TgarGridDBTableView* TgarCustomLookupComboBox::ListView() {
  if (!FListView) {
    auto* V = new TgarLookupListView(this);
    V->setObjectName(QStringLiteral("ListView"));
    V->setEditTriggers(QAbstractItemView::NoEditTriggers);
    V->OptionsData.Editing = false;
    V->OptionsData.Inserting = V->OptionsData.Appending = V->OptionsData.Deleting = false;
    // The list follows the dataset without moving it: a lookup only reads.
    V->DataController()->SetSyncWithDataSet(false);
    connect(V, &QAbstractItemView::clicked, this, [this] { CloseUp(true); });
    // Stored before the setup: setup handlers receive this editor, and a call to ListView from one
    // of them must find this view instead of building another.
    FListView = V;
    SetupListView(V);
    ApplyLookupStyle(V);
  }
  return FListView;
}

// One shared object that lives as long as the program, so a style handler can return its address.
const TgarContentStyle& GarForeignStyle() {
  static const TgarContentStyle Style{0xFF8C8C8C, 0, false, false, false, false};
  return Style;
}

namespace {

// Created at the first call, so registration works from another file's static initialisation as
// well. The keys are addresses and do not keep the items alive.
std::map<const QObject*, TgarLookupStyleHandler>& ItemStyles() {
  static std::map<const QObject*, TgarLookupStyleHandler> Styles;
  return Styles;
}

}  // namespace

// A second registration replaces the handler but does not connect again. The entry goes when the
// item is destroyed, otherwise a new object at the same address would inherit the style.
void RegisterLookupItemStyle(const QObject* Item, TgarLookupStyleHandler Handler) {
  if (!Item) return;
  const bool Known = ItemStyles().count(Item) > 0;
  ItemStyles()[Item] = std::move(Handler);
  if (!Known) QObject::connect(Item, &QObject::destroyed, [Item] { ItemStyles().erase(Item); });
}

// Null when nothing is registered or the handler is empty, so callers can call the result without
// a further check. The pointer stays valid while other items register, until this item's entry is
// erased.
const TgarLookupStyleHandler* FindLookupItemStyle(const QObject* Item) {
  auto It = Item ? ItemStyles().find(Item) : ItemStyles().end();
  return It == ItemStyles().end() || !It->second ? nullptr : &It->second;
}

namespace {

std::map<const QObject*, TgarLookupFilterHandler>& ItemFilters() {
  static std::map<const QObject*, TgarLookupFilterHandler> Filters;
  return Filters;
}

}  // namespace

// Replaces an earlier filter of the item and lasts until the item is destroyed, as the styles do.
// Registering an empty handler switches the filter off.
void RegisterLookupItemFilter(const QObject* Item, TgarLookupFilterHandler Handler) {
  if (!Item) return;
  const bool Known = ItemFilters().count(Item) > 0;
  ItemFilters()[Item] = std::move(Handler);
  if (!Known) QObject::connect(Item, &QObject::destroyed, [Item] { ItemFilters().erase(Item); });
}

const TgarLookupFilterHandler* FindLookupItemFilter(const QObject* Item) {
  auto It = Item ? ItemFilters().find(Item) : ItemFilters().end();
  return It == ItemFilters().end() || !It->second ? nullptr : &It->second;
}

namespace {

std::map<const QObject*, TgarLookupListSetupHandler>& ItemListSetups() {
  static std::map<const QObject*, TgarLookupListSetupHandler> Setups;
  return Setups;
}

}  // namespace

// Kept per item in the same way; the handler runs at the end of a plain lookup's SetupListView,
// thus possibly several times for the same view, and should bear repetition.
void RegisterLookupItemListSetup(const QObject* Item, TgarLookupListSetupHandler Handler) {
  if (!Item) return;
  const bool Known = ItemListSetups().count(Item) > 0;
  ItemListSetups()[Item] = std::move(Handler);
  if (!Known) QObject::connect(Item, &QObject::destroyed, [Item] { ItemListSetups().erase(Item); });
}

const TgarLookupListSetupHandler* FindLookupItemListSetup(const QObject* Item) {
  auto It = Item ? ItemListSetups().find(Item) : ItemListSetups().end();
  return It == ItemListSetups().end() || !It->second ? nullptr : &It->second;
}

// Must follow SetupListView, since the style handlers sit on the columns and setup may replace
// those. An editor without a filter or style of its own or its item's leaves the view untouched.
void TgarCustomLookupComboBox::ApplyLookupStyle(TgarGridDBTableView* View) {
  TgarGridDBDataController* C = View->DataController();
  if (FindLookupItemFilter(RepositoryItem())) {
    // Asked again for every record: the answer may follow the edited record. A list shared by
    // several editors outlives this one: once it is gone its filter lets every record through.
    C->RecordFilter = [Self = QPointer<TgarCustomLookupComboBox>(this)](TgarGridDBDataController* Sender, int RecordIndex) {
      if (!Self) return true;
      const TgarLookupFilterHandler* Filter = FindLookupItemFilter(Self->RepositoryItem());
      return !Filter || (*Filter)(Self.data(), Sender, RecordIndex);
    };
    // Rows already built do not know the new filter until they are rebuilt.
    C->Rebuild();
  }
  if (!OnGetLookupStyle && !FindLookupItemStyle(RepositoryItem())) return;
  for (int I = 0; I < C->ColumnCount(); ++I)
    C->Column(I)->OnGetContentStyle = [Self = QPointer<TgarCustomLookupComboBox>(this), View](
                                          const TgarGridDBDataController* Controller, int RecordIndex,
                                          const TgarGridColumn*) -> const TgarContentStyle* {
      // The focused record gets no style from here, nor does a list whose editor is gone.
      if (!Self || RecordIndex == View->FocusedRecordIndex()) return nullptr;
      // The editor's own handler is asked first; the item's style fills in when it returns null.
      const TgarContentStyle* Style = Self->OnGetLookupStyle ? Self->OnGetLookupStyle(Controller, RecordIndex) : nullptr;
      if (!Style)
        if (const TgarLookupStyleHandler* ItemStyle = FindLookupItemStyle(Self->RepositoryItem()))
          Style = (*ItemStyle)(Controller, RecordIndex);
      return Style;
    };
}

void TgarCustomLookupComboBox::PrepareList() {
  TgarGridDBTableView* V = ListView();
  if (FPrepared) return;
  // Set before the handler runs, so a nested call to PrepareList returns instead of starting over.
  FPrepared = true;
  if (OnInitPopup) OnInitPopup(this);
  // Set up again after OnInitPopup, which may have changed the sources or fields that ListView
  // used when it first built the list.
  SetupListView(V);
  ApplyLookupStyle(V);
}

// Just marks the list as unprepared; the view, its columns and its data stay for the next use.
void TgarCustomLookupComboBox::ReleaseList() { FPrepared = false; }

// A negative index, as with the default call, means the focused record. Null is returned when no
// record is focused, for example in an empty list.
Variant TgarCustomLookupComboBox::ListKey(int RecordIndex) {
  TgarGridDBTableView* V = ListView();
  const int R = RecordIndex >= 0 ? RecordIndex : V->FocusedRecordIndex();
  if (R < 0) return Variant::Null();
  TgarGridDBDataController* C = V->DataController();
  if (C->KeyFieldNames().empty()) C->SetKeyFieldNames(LookupProperties()->KeyFieldNames());
  return C->GetRecordKey(R);
}

QWidget* TgarCustomLookupComboBox::PopupControl() { return ListView(); }

void TgarCustomLookupComboBox::PopupOpening() {
  // Cleared first so that PrepareList does its work at this opening even if the list was prepared
  // earlier.
  FPrepared = false;
  PrepareList();
  TgarGridDBTableView* V = ListView();
  TgarGridDBDataController* C = V->DataController();
  if (C->KeyFieldNames().empty()) C->SetKeyFieldNames(LookupProperties()->KeyFieldNames());
  const int R = C->FindRecordIndexByKey(EditValue());
  // When the value is not in the list the focus is left where it was.
  if (R >= 0) V->FocusRecord(R);
  // A grouped list shows its group rows and the rows of the groups it has opened.
  std::function<int(const QModelIndex&)> Shown = [&](const QModelIndex& Parent) {
    int N = 0;
    for (int Row = 0; Row < C->rowCount(Parent); ++Row) {
      if (V->isRowHidden(Row, Parent)) continue;
      ++N;
      const QModelIndex I = C->index(Row, 0, Parent);
      // A closed group counts as one row; an open one adds its visible children. One open group
      // with 3 records and one closed group give 5.
      if (V->isExpanded(I)) N += Shown(I);
    }
    return N;
  };
  const int ShownRows = Shown({});
  // With DropDownRows at 8, 3 rows give 3, 20 give 8 and an empty list gives 1. The inner max
  // keeps the upper bound from falling below the lower, which clamp does not allow.
  const int Rows = std::clamp(ShownRows, 1, std::max(1, DropDownProperties()->DropDownRows()));
  // The list is measured before its window first shows: its rows and its header have no size of
  // their own yet (the list was squeezed to a strip), so the font gives the rows', the header's
  // hint its own.
  int RowH = V->sizeHintForRow(0);
  if (RowH <= 0) RowH = V->fontMetrics().height() + 4;
  const int HeaderH = V->header()->isHidden() ? 0 : std::max(V->header()->height(), V->header()->sizeHint().height());
  // The list is as wide as its texts need, so that no name it offers is cut: a column narrower
  // than its longest shown text widens (none narrows), and the window takes the columns whole,
  // with the scroll bar beside the rows, up to the screen's width.
  const int Screen = screen() ? screen()->availableGeometry().width() : 0;
  // Fitting overwrites the widths, so the present ones are kept aside: a column of 120 whose texts
  // need 90 goes back to 120, and one that needs 200 stays at 200.
  std::vector<int> Designed;
  for (int I = 0; I < C->ColumnCount(); ++I) Designed.push_back(C->Column(I)->Width);
  V->FitColumnsToTexts(200, Screen > 0 ? Screen : 1000);
  for (int I = 0; I < C->ColumnCount(); ++I) C->Column(I)->Width = std::max(C->Column(I)->Width, Designed[size_t(I)]);
  // The header must take over the new widths before its length is measured below.
  V->SyncHeader();
  const int RowsScroll = ShownRows > Rows ? V->verticalScrollBar()->sizeHint().width() : 0;
  const int Needed = V->header()->length() + 2 * V->frameWidth() + RowsScroll;
  // On a screen 1920 wide a list that needs 2500 gets 1918.
  V->setMinimumWidth(Screen > 0 ? std::min(Needed, Screen - 2) : Needed);
  // Columns wider than the window add the horizontal scroll bar below the rows.
  const int Width = std::max({width(), DropDownProperties()->DropDownWidth(), V->minimumWidth()});
  // The columns must fit into the width less the frame and the vertical scroll bar. With columns
  // of 2000, a width of 1918 and a frame of 1 they do not, so room for the horizontal bar is
  // added.
  const int ScrollH = V->header()->length() + RowsScroll > Width - 2 * V->frameWidth() ? V->horizontalScrollBar()->sizeHint().height() : 0;
  // For example, 8 rows of 20, a header of 24, no scroll bar and a frame of 1 make 160 + 24 + 0 +
  // 2 = 186.
  V->setFixedHeight(Rows * RowH + HeaderH + ScrollH + 2 * V->frameWidth());
}

// A cancelled closing or an editor that cannot be modified keeps its value, and so does accepting
// with no record focused, as that key is null. The list is released in each of these cases.
void TgarCustomLookupComboBox::PopupClosing(bool Accept) {
  if (Accept && CanModify()) {
    const Variant Key = ListKey();
    if (!Key.IsNull() || Key.IsArray()) SetEditValueAsTyped(Key, true);
  }
  ReleaseList();
}

// Turns typed text into a key. Blank text clears the value, and a text that matches no offered
// record raises an error.
Variant TgarCustomLookupComboBox::ValueOfText(const std::string& Text) const {
  if (Trim(Text).empty()) return Variant::Null();
  auto* Self = const_cast<TgarCustomLookupComboBox*>(this);
  // The shown text of the value itself stands for the value.
  if (Text == LookupProperties()->GetDisplayText(EditValue())) return EditValue();
  TgarGridDBTableView* V = Self->ListView();
  TgarGridDBDataController* C = V->DataController();
  TgarGridColumn* Col = nullptr;
  if (auto* P = dynamic_cast<TgarLookupComboBoxProperties*>(LookupProperties()))
    Col = C->ColumnByFieldName(P->ListFieldName());
  else if (auto* P = dynamic_cast<TgarExtLookupComboBoxProperties*>(LookupProperties()); P && P->ListFieldItem())
    Col = C->ColumnByID(P->ListFieldItem()->ID);
  if (Col) {
    // An exact text first, else the first text that starts with what was typed; both ignore case.
    int Starts = -1;
    for (int R = 0; R < C->RecordCount(); ++R) {
      // Records the drop-down hides by its filter cannot be chosen by typing either.
      if (C->RecordFilter && !C->RecordFilter(C, R)) continue;
      const std::string T = C->GetDisplayText(R, Col);
      if (AnsiSameText(T, Text)) return Self->ListKey(R);
      // The first prefix match is noted but the search goes on, because an exact text may follow.
      // Typing "Ann" over "Anna", "Ann" notes record 0 and then returns the key of record 1.
      if (Starts < 0 && T.size() >= Text.size() && AnsiSameText(T.substr(0, Text.size()), Text)) Starts = R;
    }
    if (Starts >= 0) return Self->ListKey(Starts);
  }
  throw EpulError("Значение '" + Text + "' не найдено в списке");
}

// While the list is open the up and down keys move through it although the focus is in the editor;
// other keys go to the base class.
void TgarCustomLookupComboBox::keyPressEvent(QKeyEvent* Event) {
  if (DroppedDown() && (Event->key() == Qt::Key_Up || Event->key() == Qt::Key_Down)) {
    QApplication::sendEvent(ListView(), Event);
    return;
  }
  TgarCustomDropDownEdit::keyPressEvent(Event);
}

bool TgarCustomLookupComboBox::UpdateAction(QAction* Action) { return UpdateLookupEditorAction(this, Action); }
bool TgarCustomLookupComboBox::ExecuteAction(QAction* Action) { return ExecuteLookupEditorAction(this, Action); }

TgarLookupComboBox::TgarLookupComboBox(QWidget* Parent) : TgarCustomLookupComboBox(new TgarLookupComboBoxProperties, Parent) {}

// Brings the view in line with the properties. It runs when the view is built and at each
// preparation, so it must be repeatable without losing columns that still fit.
void TgarLookupComboBox::SetupListView(TgarGridDBTableView* V) {
  TgarLookupComboBoxProperties* P = GetProperties();
  // A shared item's lists (a session's lookups and their clones) are read at their first use: the
  // list the drop-down offers and the one that names the value are read now when nobody has yet.
  // A form's own lists are the form's to open.
  if (RepositoryItem())
    for (TDataSource* S : {P->DropDownListSource(), P->ListSource()})
      if (TDataSet* D = S ? S->DataSet() : nullptr; D && !D->Active()) {
        // A list that fails to open is reported, and the setup goes on with the other source and
        // the columns.
        try {
          D->Open();
        } catch (...) {
          ApplicationHandleCurrentException();
        }
      }
  TgarGridDBDataController* C = V->DataController();
  std::string Names = P->ListFieldNames();
  // The list's columns are the list fields, in their order.
  std::vector<std::string> Fields;
  for (size_t Pos = 0; Pos <= Names.size();) {
    const size_t S = Names.find(';', Pos);
    const std::string N = Trim(Names.substr(Pos, S == std::string::npos ? std::string::npos : S - Pos));
    if (!N.empty()) Fields.push_back(N);
    if (S == std::string::npos) break;
    Pos = S + 1;
  }
  // Columns are replaced only when their number, order or names differ. Keeping them preserves
  // their widths and the handlers set on them.
  bool Same = C->ColumnCount() == int(Fields.size());
  for (size_t I = 0; Same && I < Fields.size(); ++I) Same = SameName(C->Column(int(I))->FieldName, Fields[I]);
  if (!Same) {
    C->ClearColumns();
    for (const std::string& F : Fields) C->AddColumn(F);
  }
  C->SetKeyFieldNames(P->KeyFieldNames());
  C->SetDataSource(P->DropDownListSource() ? P->DropDownListSource() : P->ListSource());
  // A drop-down list of usable records that holds their keys only shows the texts the list source
  // has for them (a transfer's suppliers by their names), and a typed name finds them.
  TDataSet* Offered = P->DropDownListSource() ? P->DropDownListSource()->DataSet() : nullptr;
  TDataSet* Named = P->ListSource() ? P->ListSource()->DataSet() : nullptr;
  for (int K = 0; K < C->ColumnCount(); ++K) {
    TgarGridColumn* Col = C->Column(K);
    const std::string Field = Col->FieldName;
    // Names are borrowed only if the offered list is open and lacks the field while a different
    // list source has it; a field the offered list does have shows its own data.
    const bool FromNames = Offered && Named && Offered != Named && Offered->Active() && !Offered->FindField(Field) &&
                           Named->FindField(Field);
    if (!FromNames) continue;
    Col->OnGetDisplayText = [P, Field](const TgarGridDBDataController* Ctl, int Record) -> std::string {
      // The source is asked for at each call, so a list source changed or closed later is
      // respected. For an offered record with key 5 the text is the field's value in the list
      // source's record 5.
      TDataSet* Names = P->ListSource() ? P->ListSource()->DataSet() : nullptr;
      if (!Names || !Names->Active()) return {};
      const Variant Text = Names->Lookup(P->KeyFieldNames(), Ctl->GetRecordKey(Record), Field);
      return VarIsEmptyValue(Text) ? std::string() : VarToStr(Text);
    };
  }
  const TgarLookupGridOptions& O = P->ListOptions();
  C->SetTextOrder(O.AnsiSort, O.CaseInsensitive, O.SortByDisplayText);
  // The item's own look of its list (captions, the names behind ids), whatever the editor's class.
  if (const TgarLookupListSetupHandler* Setup = FindLookupItemListSetup(RepositoryItem())) (*Setup)(this, V);
  // Comes after the item's setup, so the ShowHeader option decides even if the setup handler
  // changed the header's visibility.
  V->header()->setVisible(O.ShowHeader);
  V->SyncHeader();
}

TgarExtLookupComboBox::TgarExtLookupComboBox(QWidget* Parent)
    : TgarCustomLookupComboBox(new TgarExtLookupComboBoxProperties, Parent) {}

// Without a view there is nothing to copy, and the list is left as it is.
void TgarExtLookupComboBox::SetupListView(TgarGridDBTableView* V) {
  TgarExtLookupComboBoxProperties* P = GetProperties();
  if (!P->View()) return;
  // A copy of the view the properties name: its columns, options and data.
  if (V->DataController()->ColumnCount() != P->View()->DataController()->ColumnCount()) V->AssignFrom(P->View());
  // Set again after the copy, so the list does not open cell editors whatever the copied view
  // brought with it.
  V->setEditTriggers(QAbstractItemView::NoEditTriggers);
  V->DataController()->SetKeyFieldNames(P->KeyFieldNames());
  V->DataController()->SetDataSource(P->View()->DataController()->DataSource());
}

// ---- actions --------------------------------------------------------------------------------------------

namespace {
enum : int { evRefreshList = 39 };  // expand and collapse: the data controls' events

// Zero means the action is not for this editor: it is of another class, the editor is in place in
// a grid, or the focus is elsewhere. The callers then return false.
int LookupEvent(TgarCustomLookupComboBox* Editor, QAction* Action) {
  auto* A = dynamic_cast<TpulCustomAction*>(Action);
  if (!A || Editor->IsInplace() || !IsControlFocusedIn(Editor->InnerControl(), false)) return 0;
  return A->Event();
}

}  // namespace

// The state is that of the root frame, so a list in a nested frame counts as being edited while
// the outermost document is edited, new or copied. A source without a parent frame gives false.
bool LookupListFrameEditing(TDataSource* Source) {
  auto* F = dynamic_cast<TpulFrameDataSource*>(Source);
  if (!F || !F->ParentFrame()) return false;
  auto* Root = F->ParentFrame()->GetRootFrame();
  const TpulDataFrameState S = Root ? Root->State() : TpulDataFrameState::dsInactive;
  return S == TpulDataFrameState::dsEdit || S == TpulDataFrameState::dsNew || S == TpulDataFrameState::dsCopy;
}

// True means the action was handled here, even if it ends up disabled. Events not settled in the
// switch go on to the general editor actions.
bool UpdateLookupEditorAction(TgarCustomLookupComboBox* Editor, QAction* Action) {
  const int Event = LookupEvent(Editor, Action);
  if (!Event) return false;
  try {
    switch (Event) {
      case evExpandAll:
      case evCollapseAll: {
        // A plain lookup leaves expand and collapse to the general editor actions.
        if (!dynamic_cast<TgarExtLookupComboBox*>(Editor)) break;
        TgarGridDBDataController* C = Editor->ListView()->DataController();
        Action->setEnabled(Editor->DroppedDown() && C->RecordCount() > 0 && (C->Grouped() || C->HasDetails()));
        return true;
      }
      case evRefreshList: {
        TgarGridDBDataController* C = Editor->ListView()->DataController();
        TDataSet* D = C->DataSet();
        if (D && !C->IsEditing() && CanRefreshListDataSet(D)) {
          // While the list's root frame is being edited, refreshing needs the editor's own
          // refresh; otherwise the dataset's is enough.
          Action->setEnabled(!LookupListFrameEditing(C->DataSource()) || CanRefreshEditorList(Editor));
          return true;
        }
        if (!CanRefreshEditorList(Editor)) return false;
        Action->setEnabled(true);
        return true;
      }
      default: break;
    }
  } catch (...) {
    // The error was reported and the action counts as handled, so the general handling does not
    // run after a failure.
    ApplicationHandleCurrentException();
    return true;
  }
  return UpdateEditorAction(Editor, Action);
}

bool ExecuteLookupEditorAction(TgarCustomLookupComboBox* Editor, QAction* Action) {
  const int Event = LookupEvent(Editor, Action);
  if (!Event) return false;
  try {
    switch (Event) {
      case evExpandAll:
      case evCollapseAll:
        if (!dynamic_cast<TgarExtLookupComboBox*>(Editor)) break;
        if (Event == evExpandAll)
          Editor->ListView()->ExpandAllRows();
        else
          Editor->ListView()->CollapseAllRows();
        return true;
      case evRefreshList: {
        TgarGridDBDataController* C = Editor->ListView()->DataController();
        if (TDataSet* D = C->DataSet()) {
          // Taken before the refresh, since record indexes may change. An empty variant marks that
          // no record was focused and there is nothing to return to.
          const Variant Key = Editor->ListView()->FocusedRecordIndex() >= 0 ? Editor->ListKey() : Variant();
          // The editor's own refresh comes first; the controller's is the fallback when there is
          // none.
          if (!RefreshEditorList(Editor)) C->Refresh();
          C->Rebuild();
          if (!Key.IsEmpty()) {
            // The record may now stand at another index or be gone; in the latter case the focus
            // is not moved.
            const int R = C->FindRecordIndexByKey(Key);
            if (R >= 0) Editor->ListView()->FocusRecord(R);
          }
          (void)D;
        } else {
          // With no dataset yet, preparing the list gives OnInitPopup and the setup a chance to
          // supply one. Releasing it at once makes the next preparation run in full.
          Editor->PrepareList();
          Editor->ReleaseList();
        }
        return true;
      }
      default: break;
    }
  } catch (...) {
    ApplicationHandleCurrentException();
    return true;
  }
  return ExecuteEditorAction(Editor, Action);
}

GAR_EDITOR_OF(TgarLookupComboBoxProperties, TgarLookupComboBox)
GAR_EDITOR_OF(TgarExtLookupComboBoxProperties, TgarExtLookupComboBox)
