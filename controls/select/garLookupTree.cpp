/*
 * Picks a value from a tree of records: stored keys become display text, typed text becomes a
 * filter or a search, and a chosen node becomes the edit value. The editor builds its tree on
 * first use and sets it up again from the repository item at each opening. Typing and clicks end
 * in moving the tree's focus, and closing with acceptance turns the focused record's key into the
 * value. Keys pass through TreeKeyOf on the way in and EditValueOf on the way out. Hidden rows,
 * focus and the filter text belong to the one editor.
 */
#include "controls/select/garLookupTree.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <functional>
#include <set>

#include "clientdata/DB.h"
#include "controls/grid/garEditorRegistry.h"
#include "controls/grid/garDataCommon.h"
#include "controls/grid/garLookupStyles.h"
#include "controls/pulActions.h"
#include "controls/pulVclUtils.h"
#include "controls/pulApplication.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"

namespace {

// Blank names are dropped: "Id; Name;" gives "Id" and "Name". After the last separator Pos equals
// the size, which substr still accepts, so the loop runs once more, finds an empty name and stops.
std::vector<std::string> SplitNames(const std::string& Names) {
  std::vector<std::string> R;
  for (size_t Pos = 0; Pos <= Names.size();) {
    const size_t S = Names.find(';', Pos);
    const std::string N = Trim(Names.substr(Pos, S == std::string::npos ? std::string::npos : S - Pos));
    if (!N.empty()) R.push_back(N);
    if (S == std::string::npos) break;
    Pos = S + 1;
  }
  return R;
}

// The empty key: Null, or an array of Nulls for several key fields.
bool IsEmptyKey(const Variant& Key) {
  // One filled part is enough to make a composite key usable: {Null, 5} is a key, {Null, Null} is
  // not. An array without elements counts as empty.
  if (Key.IsArray()) {
    for (int I = VarArrayLowBound(Key, 1); I <= VarArrayHighBound(Key, 1); ++I)
      if (!VarIsEmptyValue(VarArrayGet(Key, {I}))) return false;
    return true;
  }
  return Key.IsNull() || Key.IsEmpty();
}

// The comparison goes through QString so that case is ignored for non-Latin letters too, which a
// byte comparison of UTF-8 would not do. An empty Part matches every text, so callers that need
// typed text test for it themselves.
bool StartsWith(const std::string& Text, const std::string& Part) {
  return QString::fromStdString(Text).startsWith(QString::fromStdString(Part), Qt::CaseInsensitive);
}

}  // namespace

// ---- repository ---------------------------------------------------------------------------------------------

TgarTreeRepository::~TgarTreeRepository() {
  while (!FItems.empty()) delete FItems.back();  // the item unregisters itself
}

// An owner that is a repository also gets the item registered; with another owner, or none, the
// item stays outside until SetRepository is called.
TgarTreeRepositoryItem::TgarTreeRepositoryItem(QObject* Owner) : QObject(Owner) {
  if (auto* R = dynamic_cast<TgarTreeRepository*>(Owner)) SetRepository(R);
}

// Leaving the repository here is what shortens its list; the repository's destructor loops until
// that list is empty and depends on it.
TgarTreeRepositoryItem::~TgarTreeRepositoryItem() { SetRepository(nullptr); }

void TgarTreeRepositoryItem::SetRepository(TgarTreeRepository* V) {
  // Setting the same repository again does nothing, so an item is not listed twice and keeps its
  // place in the order.
  if (V == FRepository) return;
  if (FRepository) {
    auto& L = FRepository->FItems;
    L.erase(std::remove(L.begin(), L.end(), this), L.end());
  }
  FRepository = V;
  if (V) V->FItems.push_back(this);
}

// The repository is not copied: the target stays registered where it was. The data source and the
// images are copied as plain pointers, so both items refer to the same objects.
void TgarTreeRepositoryItem::Assign(const TgarTreeRepositoryItem& Source) {
  FDataSource = Source.FDataSource;
  FKeyField = Source.FKeyField;
  FParentField = Source.FParentField;
  FListFieldNames = Source.FListFieldNames;
  OnInitColumn = Source.OnInitColumn;
  NodeImages = Source.NodeImages;
  OnGetNodeImage = Source.OnGetNodeImage;
}

std::vector<std::string> TgarTreeRepositoryItem::ListFields() const { return SplitNames(FListFieldNames); }

// ---- properties -----------------------------------------------------------------------------------------------

TgarTreeLookupEditProperties::TgarTreeLookupEditProperties(QObject* Owner) : TgarCustomLookupProperties(Owner) {
  SetDropDownSizeable(true);
}

void TgarTreeLookupEditProperties::Assign(const TgarEditProperties& Source) {
  // The tree settings are taken only from a source of this kind; the inherited settings are handed
  // on for whatever source is given.
  if (auto* S = dynamic_cast<const TgarTreeLookupEditProperties*>(&Source)) {
    FTreeRepositoryItem = S->FTreeRepositoryItem;
    FAutoFullExpand = S->FAutoFullExpand;
    FAutoSearchOnPopup = S->FAutoSearchOnPopup;
    FIncrementalFiltering = S->FIncrementalFiltering;
    FCycling = S->FCycling;
    FListFieldIndex = S->FListFieldIndex;
    FDropDownListSource = S->FDropDownListSource;
    OnCanSelectKey = S->OnCanSelectKey;
    OnFilterKey = S->OnFilterKey;
    OnKeyToEditValue = S->OnKeyToEditValue;
    OnNodeClick = S->OnNodeClick;
  }
  TgarCustomLookupProperties::Assign(Source);
}

void TgarTreeLookupEditProperties::SetTreeRepositoryItem(TgarTreeRepositoryItem* V) {
  FTreeRepositoryItem = V;
  Changed();
}

// An index out of range is brought to the nearest field: with three fields, 7 gives the last and
// -1 the first. Without an item or fields the name is empty, and FindKeyText then finds nothing.
std::string TgarTreeLookupEditProperties::ListFieldName() const {
  if (!FTreeRepositoryItem) return {};
  const std::vector<std::string> L = FTreeRepositoryItem->ListFields();
  if (L.empty()) return {};
  return L[size_t(std::clamp(FListFieldIndex, 0, int(L.size()) - 1))];
}

std::string TgarTreeLookupEditProperties::EffectiveKeyFields() const {
  if (!KeyFieldNames().empty() || !FTreeRepositoryItem) return KeyFieldNames();
  return FTreeRepositoryItem->KeyField();
}

TDataSet* TgarTreeLookupEditProperties::ListDataSet() const {
  return FTreeRepositoryItem && FTreeRepositoryItem->DataSource() ? FTreeRepositoryItem->DataSource()->DataSet() : nullptr;
}

// Two lookups are made so that a missing record and a record with a Null text stay apart: the
// first asks for the key itself, the second for the text. A record found without a text returns
// true and an empty string.
bool TgarTreeLookupEditProperties::FindKeyText(const Variant& Key, std::string& Text) const {
  TDataSet* D = ListDataSet();
  const std::string Keys = EffectiveKeyFields(), Field = ListFieldName();
  if (!D || Keys.empty() || Field.empty()) return false;
  // A list not read yet is read now rather than show every value as deleted.
  if (!D->Active()) {
    try {
      D->Open();
    } catch (...) {
      // A list that can't be opened counts as a key not found; the exception does not reach the
      // code that wants a display text.
      return false;
    }
  }
  const Variant Found = D->Lookup(Keys, Key, Keys);
  // A key of several fields comes back as an array, which is taken as found without testing its
  // parts.
  if (VarIsEmptyValue(Found) && !Found.IsArray()) return false;
  const Variant V = D->Lookup(Keys, Key, Field);
  Text = V.IsNull() || V.IsEmpty() ? std::string() : VarToStr(V);
  return true;
}

// Properties that are themselves the repository item's get nullptr here; otherwise CanSelectKey
// and ShowsKey would call the same handler twice.
const TgarTreeLookupEditProperties* TgarTreeLookupEditProperties::ItemProperties() const {
  if (!RepositoryItem()) return nullptr;
  auto* P = dynamic_cast<const TgarTreeLookupEditProperties*>(RepositoryItem()->Properties());
  return P == this ? nullptr : P;
}

bool TgarTreeLookupEditProperties::CanSelectKey(const Variant& Key) const {
  if (IsEmptyKey(Key) || !ShowsKey(Key)) return false;
  bool Accept = true;
  auto* Self = const_cast<TgarTreeLookupEditProperties*>(this);
  if (const auto* P = ItemProperties(); P && P->OnCanSelectKey) P->OnCanSelectKey(Self, Key, Accept);
  // This handler is asked even when the item's handler has refused, and gets that answer in
  // Accept, so it has the last word and may allow the key again.
  if (OnCanSelectKey) OnCanSelectKey(Self, Key, Accept);
  return Accept;
}

void TgarTreeLookupEditProperties::SetDropDownListSource(TDataSource* V) {
  FDropDownListSource = V;
  Changed();
}

// The empty key is not refused here, so its node may be shown although CanSelectKey turns it down.
bool TgarTreeLookupEditProperties::ShowsKey(const Variant& Key) const {
  bool Accept = true;
  auto* Self = const_cast<TgarTreeLookupEditProperties*>(this);
  if (const auto* P = ItemProperties(); P && P->OnFilterKey) P->OnFilterKey(Self, Key, Accept);
  // Unlike in CanSelectKey, a key the item's filter has hidden is not offered to the second
  // handler and can't be shown again by it.
  if (Accept && OnFilterKey) OnFilterKey(Self, Key, Accept);
  return Accept;
}

// An empty key is returned as it is, so handlers needn't deal with Null. This conversion and
// EditValueOf must undo each other: PopupOpening looks for the node by the one, PopupClosing
// stores the value by the other, and a mismatch leaves the chosen node unmarked at the next
// opening.
Variant TgarTreeLookupEditProperties::TreeKeyOf(const Variant& Value) const {
  Variant Key = Value;
  if (!IsEmptyKey(Key) && OnLookupKeyConvert) OnLookupKeyConvert(const_cast<TgarTreeLookupEditProperties*>(this), Key);
  return Key;
}

Variant TgarTreeLookupEditProperties::EditValueOf(const Variant& Key) const {
  Variant Value = Key;
  if (!IsEmptyKey(Value) && OnKeyToEditValue) OnKeyToEditValue(const_cast<TgarTreeLookupEditProperties*>(this), Value);
  return Value;
}

// ---- the drop-down tree ---------------------------------------------------------------------------------------

TgarLookupTreeList::TgarLookupTreeList(TgarCustomTreeLookupEdit* Editor)
    : FEditor(Editor), FController(new TgarTreeDBDataController(this)) {
  setObjectName(QStringLiteral("TreeList"));
  setModel(FController);
  // PopupOpening works out the height of the drop-down from the first row alone, which holds only
  // while all rows are equally high.
  setUniformRowHeights(true);
  setEditTriggers(NoEditTriggers);
  setSelectionBehavior(SelectRows);
  setSelectionMode(SingleSelection);
  setExpandsOnDoubleClick(true);
  setMouseTracking(true);
  header()->setStretchLastSection(true);
  // A lookup only reads its list: the tree follows the records without moving the dataset.
  FController->Records()->SetSyncWithDataSet(false);
}

void TgarLookupTreeList::FocusRecord(int RecordIndex) {
  const QModelIndex I = FController->IndexOfRecord(RecordIndex);
  if (!I.isValid()) return;
  // The ancestors are opened first, since a node inside a collapsed branch could not be seen as
  // the current one.
  for (QModelIndex P = I.parent(); P.isValid(); P = P.parent()) expand(P);
  selectionModel()->setCurrentIndex(I, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  scrollTo(I);
}

void TgarLookupTreeList::keyPressEvent(QKeyEvent* Event) {
  // The arrow keys of the numeric keypad carry a modifier of their own; without dropping it they
  // would fail the test for plain keys below.
  const auto Mods = Event->modifiers() & ~Qt::KeypadModifier;
  int Kind = -1;
  switch (Event->key()) {
    case Qt::Key_Home: Kind = tnFirst; break;
    case Qt::Key_End: Kind = tnLast; break;
    case Qt::Key_Down: Kind = tnNext; break;
    case Qt::Key_Up: Kind = tnPrior; break;
    case Qt::Key_PageDown: Kind = tnPageDown; break;
    case Qt::Key_PageUp: Kind = tnPageUp; break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      FEditor->NodeClicked(FocusedRecordIndex());
      Event->accept();
      return;
    default: break;
  }
  // Kind starts at -1 because tnFirst is 0 and a valid command. With Shift or Alt held the key is
  // not taken as navigation and goes on to the tests below.
  if (Kind >= 0 && (Mods == Qt::NoModifier || Mods == Qt::ControlModifier)) {
    FEditor->Navigate(TgarTreeNavigation(Kind));
    Event->accept();
    return;
  }
  // Typing goes on in the editor, which filters or searches the tree.
  if (Event->key() == Qt::Key_Backspace || (!Event->text().isEmpty() && Event->text()[0].isPrint())) {
    // The key is passed to the text box while the focus stays in the tree. The edit it causes
    // comes back through textEdited and TextTyped. Backspace has its own test above because its
    // text is not printable.
    QApplication::sendEvent(FEditor->InnerEdit(), Event);
    return;
  }
  QTreeView::keyPressEvent(Event);
}

void TgarLookupTreeList::mouseReleaseEvent(QMouseEvent* Event) {
  const QPoint At = Event->position().toPoint();
  // The node is read before the inherited handler runs, as that may expand or collapse a branch
  // and so move the rows under the mouse.
  const QModelIndex I = indexAt(At);
  QTreeView::mouseReleaseEvent(Event);
  if (Event->button() != Qt::LeftButton || !I.isValid()) return;
  // A release on the expand button only expands or collapses.
  if (I.column() == treePosition() || (treePosition() < 0 && header()->visualIndex(I.column()) == 0))
    if (At.x() < visualRect(I).left()) return;
  FEditor->NodeClicked(FController->RecordIndexOf(I));
}

// ---- editors ----------------------------------------------------------------------------------------------------

TgarCustomTreeLookupEdit::TgarCustomTreeLookupEdit(TgarTreeLookupEditProperties* Properties, QWidget* Parent)
    : TgarCustomDropDownEdit(Properties, Parent) {
  // QLineEdit sends textEdited for the user's edits only, not for setText, so a value shown by the
  // program starts no search.
  connect(InnerEdit(), &QLineEdit::textEdited, this, [this](const QString& T) { TextTyped(T); });
}

TgarLookupTreeList* TgarCustomTreeLookupEdit::TreeList() {
  if (!FTree) {
    // FTree has to be set before SetupTree, which returns at once without a tree. Should the tree
    // be destroyed elsewhere, the QPointer turns null and the next call makes a new one.
    FTree = new TgarLookupTreeList(this);
    SetupTree();
  }
  return FTree;
}

// May be called any number of times: the columns and the data source are replaced only when they
// differ, the other settings are simply written again.
void TgarCustomTreeLookupEdit::SetupTree() {
  TgarTreeRepositoryItem* Item = TreeProperties()->TreeRepositoryItem();
  if (!FTree || !Item) return;
  TgarTreeDBDataController* C = FTree->DataController();
  TgarGridDBDataController* R = C->Records();
  const std::vector<std::string> Fields = Item->ListFields();
  // The columns are kept when their number, order and names agree, ignoring case. Otherwise all
  // are made anew, and only then does OnInitColumn run, so a change of that handler alone does not
  // reach existing columns.
  bool Same = R->ColumnCount() == int(Fields.size());
  for (size_t I = 0; Same && I < Fields.size(); ++I) Same = AnsiSameText(R->Column(int(I))->FieldName, Fields[I]);
  if (!Same) {
    R->ClearColumns();
    for (const std::string& F : Fields) {
      TgarGridColumn* Column = R->AddColumn(F);
      if (Item->OnInitColumn) Item->OnInitColumn(Column);
    }
  }
  C->SetKeyField(TreeProperties()->EffectiveKeyFields());
  C->SetParentField(Item->ParentField());
  TDataSource* Source = TreeProperties()->DropDownListSource() ? TreeProperties()->DropDownListSource() : Item->DataSource();
  if (C->DataSource() != Source) C->SetDataSource(Source);
  FTree->header()->setVisible(Fields.size() > 1);
  // The header takes the widths the item gave its columns (the others keep the header's own).
  for (int L = 0; L < R->ColumnCount() && L < FTree->header()->count(); ++L)
    if (R->Column(L)->Width != TgarGridColumn().Width && FTree->header()->sectionSize(L) != R->Column(L)->Width)
      FTree->header()->resizeSection(L, R->Column(L)->Width);
  // Without a handler to choose an image the list is withheld as well, so no pictures are set up
  // for the nodes.
  C->Images = Item->OnGetNodeImage ? Item->NodeImages : nullptr;
  C->OnGetImageIndex = nullptr;
  // The handler is copied into the lambda; a handler set on the item later takes effect at the
  // next SetupTree.
  if (Item->OnGetNodeImage) C->OnGetImageIndex = [R, Image = Item->OnGetNodeImage](int RecordIndex) { return Image(R, RecordIndex); };
  // Row styles given to the editor's repository item, else to the tree's (fired employees in
  // grey, say); the focused node keeps its selection colours.
  if (FindLookupItemStyle(RepositoryItem()) || FindLookupItemStyle(Item))
    for (int I = 0; I < R->ColumnCount(); ++I)
      R->Column(I)->OnGetContentStyle = [this](const TgarGridDBDataController* Controller, int RecordIndex,
                                               const TgarGridColumn*) -> const TgarContentStyle* {
        if (FTree && FTree->selectionModel()->hasSelection() && RecordIndex == FTree->FocusedRecordIndex()) return nullptr;
        // The style is looked up at each call instead of being kept, so a style replaced later is
        // used without setting up the tree again.
        const TgarLookupStyleHandler* Style = FindLookupItemStyle(RepositoryItem());
        if (!Style && FTree) Style = FindLookupItemStyle(TreeProperties()->TreeRepositoryItem());
        return Style ? (*Style)(Controller, RecordIndex) : nullptr;
      };
}

bool TgarCustomTreeLookupEdit::CanSelectRecord(int RecordIndex) {
  return RecordIndex >= 0 && CanSelectKey(RecordKey(RecordIndex));
}

// No record gives Null, the key that CanSelectKey refuses.
Variant TgarCustomTreeLookupEdit::RecordKey(int RecordIndex) {
  return RecordIndex < 0 ? Variant::Null() : TreeList()->DataController()->GetRecordKey(RecordIndex);
}

// The text as the column displays it, which is what searching and filtering compare with. It is
// empty when the list field has no column.
std::string TgarCustomTreeLookupEdit::RecordText(int RecordIndex) {
  TgarGridDBDataController* R = TreeList()->DataController()->Records();
  TgarGridColumn* C = R->ColumnByFieldName(TreeProperties()->ListFieldName());
  return C && RecordIndex >= 0 ? R->GetDisplayText(RecordIndex, C) : std::string();
}

// With A (children A1, A2) collapsed and B after it, the shown records are A, B and the full order
// is A, A1, A2, B.
std::vector<int> TgarCustomTreeLookupEdit::RecordsInOrder(bool ShownOnly) {
  TgarLookupTreeList* T = TreeList();
  TgarTreeDBDataController* C = T->DataController();
  std::vector<int> Order;
  std::function<void(int)> Walk = [&](int Parent) {
    const QModelIndex PI = Parent < 0 ? QModelIndex() : C->IndexOfRecord(Parent);
    const std::vector<int>& Children = C->ChildRecords(Parent);
    for (size_t Row = 0; Row < Children.size(); ++Row) {
      const int R = Children[Row];
      // Leaving out a hidden node leaves out its whole subtree too, because the step down comes
      // after this test.
      if (ShownOnly && T->isRowHidden(int(Row), PI)) continue;
      Order.push_back(R);
      if (!ShownOnly || T->isExpanded(C->IndexOfRecord(R))) Walk(R);
    }
  };
  Walk(-1);
  return Order;
}

int TgarCustomTreeLookupEdit::Navigate(TgarTreeNavigation Kind) {
  // Positions from here on are places in the list of shown records, not record indexes; they are
  // turned back into records only through Order.
  const std::vector<int> Order = RecordsInOrder(true);
  const int N = int(Order.size());
  if (N == 0) return -1;
  const bool Cycle = TreeProperties()->Cycling();
  const int Page = std::max(1, DropDownProperties()->DropDownRows());
  const int Focused = TreeList()->FocusedRecordIndex();
  const auto It = std::find(Order.begin(), Order.end(), Focused);
  // Stays -1 when nothing is focused or the focused node is not among the shown ones, for instance
  // inside a collapsed branch.
  const int Pos = It == Order.end() ? -1 : int(It - Order.begin());
  int Target = 0, Dir = 1;
  switch (Kind) {
    case tnFirst: Target = 0, Dir = -1; break;
    case tnLast: Target = N - 1, Dir = 1; break;
    // From no position (-1) this gives 0, so the first Down enters the tree at the top; Up from no
    // position enters at the bottom.
    case tnNext: Target = Pos + 1 < N ? Pos + 1 : (Cycle ? 0 : N - 1), Dir = 1; break;
    case tnPrior: Target = Pos > 0 ? Pos - 1 : (Cycle || Pos < 0 ? N - 1 : 0), Dir = -1; break;
    // With 20 records and a page of 8, position 15 goes to min(23, 19) = 19. Only from the last
    // position itself does cycling jump to 0, so the end is reached before going round.
    case tnPageDown: Target = Pos == N - 1 && Cycle ? 0 : std::min(std::max(Pos, 0) + Page, N - 1), Dir = 1; break;
    case tnPageUp: Target = Pos == 0 && Cycle ? N - 1 : std::max(Pos - Page, 0), Dir = -1; break;
  }
  // Past the records that may not be chosen, as far as an end (or round, when cycling).
  for (int I = Target;;) {
    if (CanSelectRecord(Order[size_t(I)])) {
      TreeList()->FocusRecord(Order[size_t(I)]);
      return Order[size_t(I)];
    }
    I += Dir;
    if (I < 0 || I >= N) {
      if (!Cycle) return -1;
      I = I < 0 ? N - 1 : 0;
    }
    // Back at the start after a full round: no record can be chosen. Without this test cycling
    // through refused records would not end.
    if (I == Target) return -1;
  }
}

// From is a place in the depth-first order, not a record index. Collapsed branches and nodes
// hidden by a text filter are searched as well.
int TgarCustomTreeLookupEdit::FindByText(const std::string& Text, int From) {
  const std::vector<int> Order = RecordsInOrder(false);
  for (size_t I = size_t(std::max(From, 0)); I < Order.size(); ++I)
    if (StartsWith(RecordText(Order[I]), Text) && CanSelectRecord(Order[I])) return Order[I];
  return -1;
}

bool TgarCustomTreeLookupEdit::FilterByText(const std::string& Text) {
  TgarLookupTreeList* T = TreeList();
  TgarTreeDBDataController* C = T->DataController();
  std::set<int> Keep;
  if (!Text.empty()) {
    // The matches and every ancestor of theirs, each once, so that a match keeps its path.
    for (int R : RecordsInOrder(false))
      if (StartsWith(RecordText(R), Text))
        for (int P = R; P >= 0 && Keep.insert(P).second;) P = C->ParentRecord(P);
  }
  // The first selectable match is sought before any row is hidden, so a text that is turned down
  // leaves the tree as it was. A text that matches only refused records counts as no match.
  int First = -1;
  for (int R : RecordsInOrder(false))
    if ((Text.empty() || Keep.count(R)) && StartsWith(RecordText(R), Text) && CanSelectRecord(R)) {
      First = R;
      break;
    }
  if (First < 0 && !Text.empty()) {
    // Nothing to choose: the former filter stays, unless typed text may stand for itself.
    if (DropDownProperties()->EditingStyle() != esEditList) {
      // Puts the last accepted filter text back: if "Mo" had matches and "Mox" has none, the box
      // shows "Mo" again and the key has no effect.
      CompleteText(-1, FFilterText);
      return false;
    }
  }
  FFilterText = Text;
  std::function<void(int)> Apply = [&](int Parent) {
    const QModelIndex PI = Parent < 0 ? QModelIndex() : C->IndexOfRecord(Parent);
    const std::vector<int>& Children = C->ChildRecords(Parent);
    for (size_t Row = 0; Row < Children.size(); ++Row) {
      const bool Shown = TreeProperties()->ShowsKey(C->GetRecordKey(Children[Row]));
      // A row is hidden for either reason: its key is filtered out, or a text is given and the
      // node is neither a match nor an ancestor of one. The flag is written for every node, so
      // rows hidden by an earlier text appear again.
      T->setRowHidden(int(Row), PI, !Shown || (!Text.empty() && !Keep.count(Children[Row])));
      Apply(Children[Row]);
    }
  };
  Apply(-1);
  // Matches may lie in collapsed branches, where the filter would leave them out of sight.
  if (!Text.empty()) T->expandAll();
  if (First >= 0) {
    T->FocusRecord(First);
    CompleteText(First, Text);
  }
  return First >= 0;
}

void TgarCustomTreeLookupEdit::CompleteText(int RecordIndex, const std::string& Typed) {
  // Marks the change of text as the editor's own, so that TextTyped ignores it while it lasts.
  FCompleting = true;
  const QString Part = QString::fromStdString(Typed);
  if (RecordIndex < 0) {
    InnerEdit()->setText(Part);
  } else {
    const QString Full = QString::fromStdString(RecordText(RecordIndex));
    InnerEdit()->setText(Full);
    // Only the added part is selected, so the next key replaces it: for "mo" typed and the record
    // "Moscow" the box shows "Moscow" with the 4 characters from position 2 selected.
    InnerEdit()->setSelection(int(Part.size()), int(Full.size() - Part.size()));
  }
  FCompleting = false;
}

void TgarCustomTreeLookupEdit::TextTyped(const QString& Text) {
  if (FCompleting || !CanModify()) return;
  const std::string T = Text.toStdString();
  // This runs inside a Qt signal, and exceptions must not pass through Qt's event handling, so
  // errors are reported here.
  try {
    if (DroppedDown() && TreeProperties()->IncrementalFiltering()) {
      FilterByText(T);
    } else if (!T.empty()) {
      // Without a match the text stays as typed; ValueOfText decides later what it means.
      const int R = FindByText(T);
      if (R >= 0) {
        if (DroppedDown()) TreeList()->FocusRecord(R);
        CompleteText(R, T);
      }
    }
  } catch (...) {
    ApplicationHandleCurrentException();
  }
}

void TgarCustomTreeLookupEdit::NodeClicked(int RecordIndex) {
  if (NodeClickMode()) {
    // In this mode nothing is chosen or closed here. The handler gets the tree as sender, not the
    // record. The repository item's handler runs only when these properties have none.
    QObject* Sender = TreeList();
    if (TreeProperties()->OnNodeClick)
      TreeProperties()->OnNodeClick(Sender);
    else if (RepositoryItem())
      if (auto* P = dynamic_cast<TgarTreeLookupEditProperties*>(RepositoryItem()->Properties()); P && P->OnNodeClick)
        P->OnNodeClick(Sender);
    return;
  }
  if (!CanSelectRecord(RecordIndex)) return;
  // The focus must move before closing, since PopupClosing takes the value from the focused
  // record. A refused record has returned above and the drop-down stays open.
  TreeList()->FocusRecord(RecordIndex);
  CloseUp(true);
}

QWidget* TgarCustomTreeLookupEdit::PopupControl() { return TreeList(); }

void TgarCustomTreeLookupEdit::PopupOpening() {
  // The lists the drop-down shows are read when first needed.
  if (TgarTreeRepositoryItem* Item = TreeProperties()->TreeRepositoryItem())
    for (TDataSource* S : {TreeProperties()->DropDownListSource(), Item->DataSource()})
      if (TDataSet* D = S ? S->DataSet() : nullptr; D && !D->Active()) {
        try {
          D->Open();
        } catch (...) {
          // A failure to open one list is reported, and the opening goes on with the next.
          ApplicationHandleCurrentException();
        }
      }
  TgarLookupTreeList* T = TreeList();
  // TreeList sets up only a tree it has just made; an existing one takes over changed properties
  // here.
  SetupTree();
  TgarTreeDBDataController* C = T->DataController();
  FFilterText.clear();
  FilterByText({});
  if (TreeProperties()->AutoFullExpand()) T->expandAll();
  const int R = IsEmptyKey(EditValue()) ? -1 : C->FindRecordIndexByKey(TreeProperties()->TreeKeyOf(EditValue()));
  if (R >= 0) {
    T->FocusRecord(R);
  } else {
    // No value: no node is marked until the user moves.
    T->selectionModel()->clear();
  }
  if (TreeProperties()->AutoSearchOnPopup() && EditModified()) {
    const std::string Typed = InnerEdit()->text().toStdString();
    if (const int F = FindByText(Typed); F >= 0 && !Typed.empty()) T->FocusRecord(F);
  }
  // Columns the item gave no width take their texts' (the header's default cut the names).
  TgarGridDBDataController* Records = C->Records();
  for (int L = 0; L < Records->ColumnCount() && L < T->header()->count(); ++L)
    if (Records->Column(L)->Width == TgarGridColumn().Width) T->resizeColumnToContents(L);
  // Counted after expanding and focusing, as both change the number of shown rows. With 8
  // drop-down rows, 3 nodes give 3, 200 give 8 and none gives 1. The inner max keeps the upper
  // bound from falling below 1, which std::clamp requires.
  const int Rows = std::clamp(int(RecordsInOrder(true).size()), 1, std::max(1, DropDownProperties()->DropDownRows()));
  // An empty tree has no row to measure and gives a negative hint, hence the lower bound.
  const int RowH = std::max(1, T->sizeHintForRow(0));
  T->setMinimumHeight(Rows * RowH + (T->header()->isVisible() ? T->header()->height() : 0) + 2 * T->frameWidth());
}

void TgarCustomTreeLookupEdit::PopupClosing(bool Accept) {
  if (!Accept || !CanModify() || !FTree) return;
  const int R = FTree->FocusedRecordIndex();
  // With no node marked, or a refused one, the value stays as it was even when the closing is
  // accepted.
  if (FTree->selectionModel()->hasSelection() && CanSelectRecord(R))
    SetEditValueAsTyped(TreeProperties()->EditValueOf(RecordKey(R)), true);
}

void TgarCustomTreeLookupEdit::PopupClosed() {
  if (FTree && !FFilterText.empty()) {
    FFilterText.clear();
    FilterByText({});
  }
}

Variant TgarCustomTreeLookupEdit::ValueOfText(const std::string& Text) const {
  if (Trim(Text).empty()) return Variant::Null();
  // Reading the records may create the tree, so the const method needs a modifiable editor; it
  // works without the drop-down ever having been opened.
  auto* Self = const_cast<TgarCustomTreeLookupEdit*>(this);
  // Unchanged text keeps the present value. Otherwise another record with the same text, earlier
  // in the tree, could replace it.
  if (Text == TreeProperties()->GetDisplayText(EditValue())) return EditValue();
  for (int R : Self->RecordsInOrder(false))
    if (AnsiSameText(Self->RecordText(R), Text) && Self->CanSelectRecord(R)) return TreeProperties()->EditValueOf(Self->RecordKey(R));
  // The beginning of a text counts only after whole texts have been tried: "Paris" must find
  // "Paris" even if "Paris Nord" comes earlier.
  if (const int R = Self->FindByText(Text); R >= 0) return TreeProperties()->EditValueOf(Self->RecordKey(R));
  throw EpulError("Значение '" + Text + "' не найдено в списке");
}

void TgarCustomTreeLookupEdit::keyPressEvent(QKeyEvent* Event) {
  // The text box keeps the focus while the drop-down is open, so these keys are handed to the
  // tree. Home and End are not, and still move the caret.
  if (DroppedDown()) {
    switch (Event->key()) {
      case Qt::Key_Up:
      case Qt::Key_Down:
      case Qt::Key_PageUp:
      case Qt::Key_PageDown:
        QApplication::sendEvent(TreeList(), Event);
        return;
      default: break;
    }
  }
  TgarCustomDropDownEdit::keyPressEvent(Event);
}

namespace {
enum : int { evTreeRefreshList = 39 };

int TreeLookupEvent(TgarCustomTreeLookupEdit* Editor, QAction* Action) {
  auto* A = dynamic_cast<TpulCustomAction*>(Action);
  // The editor or its open drop-down has the focus.
  const bool Focused = IsControlFocusedIn(Editor->InnerControl(), false) ||
                       (Editor->DroppedDown() && IsControlFocusedIn(Editor->TreeList(), false));
  // 0 stands for a command this editor does not handle; both callers then go on to the inherited
  // method.
  if (!A || Editor->IsInplace() || !Focused) return 0;
  return A->Event();
}
}  // namespace

bool TgarCustomTreeLookupEdit::UpdateAction(QAction* Action) {
  const int Event = TreeLookupEvent(this, Action);
  try {
    switch (Event) {
      case evExpandAll:
      case evCollapseAll: {
        bool Expandable = false;
        // With the drop-down closed the command is still answered, but disabled. The loop below
        // stops at the first node with children.
        if (DroppedDown()) {
          TgarTreeDBDataController* C = TreeList()->DataController();
          for (int R = 0; R < C->RecordCount() && !Expandable; ++R) Expandable = C->HasChildren(R);
        }
        Action->setEnabled(Expandable);
        return true;
      }
      case evTreeRefreshList: {
        TgarGridDBDataController* R = TreeList()->DataController()->Records();
        // The tree's own records come first: there must be a dataset that can be refreshed and no
        // edit in progress. Otherwise the answer depends on CanRefreshEditorList alone.
        if (TDataSet* D = R->DataSet(); D && !R->IsEditing() && CanRefreshListDataSet(D)) {
          Action->setEnabled(!LookupListFrameEditing(R->DataSource()) || CanRefreshEditorList(this));
          return true;
        }
        if (!CanRefreshEditorList(this)) return false;
        Action->setEnabled(true);
        return true;
      }
      default: break;
    }
  } catch (...) {
    ApplicationHandleCurrentException();
    // An action that failed counts as handled, so the inherited method is not asked after the
    // error has been reported.
    return true;
  }
  return TgarCustomDropDownEdit::UpdateAction(Action);
}

bool TgarCustomTreeLookupEdit::ExecuteAction(QAction* Action) {
  const int Event = TreeLookupEvent(this, Action);
  try {
    switch (Event) {
      case evExpandAll:
        TreeList()->expandAll();
        return true;
      case evCollapseAll:
        TreeList()->collapseAll();
        return true;
      case evTreeRefreshList: {
        TgarLookupTreeList* T = TreeList();
        SetupTree();
        TgarTreeDBDataController* C = T->DataController();
        const int Focused = T->selectionModel()->hasSelection() ? T->FocusedRecordIndex() : -1;
        // The key is remembered and not the record index, because reloading may put the same
        // record at another index.
        const Variant Key = Focused >= 0 ? C->GetRecordKey(Focused) : Variant();
        // The records are refreshed directly only when RefreshEditorList has not done it. The tree
        // is rebuilt afterwards in either case, as its nodes come from those records.
        if (!RefreshEditorList(this) && C->DataSet()) C->Records()->Refresh();
        C->Rebuild();
        // The key is still empty when no node was selected. If the record is gone after the
        // reload, no node is focused here.
        if (!Key.IsEmpty())
          if (const int R = C->FindRecordIndexByKey(Key); R >= 0) T->FocusRecord(R);
        return true;
      }
      default: break;
    }
  } catch (...) {
    ApplicationHandleCurrentException();
    return true;
  }
  return TgarCustomDropDownEdit::ExecuteAction(Action);
}

TgarTreeLookupEdit::TgarTreeLookupEdit(QWidget* Parent)
    : TgarCustomTreeLookupEdit(new TgarTreeLookupEditProperties, Parent) {}

GAR_EDITOR_OF(TgarTreeLookupEditProperties, TgarTreeLookupEdit)

void RegisterLookupTreeClasses() {
  RegisterClass<TgarTreeRepositoryItem, TgarTreeRepositoryItem, QObject>("TgarTreeRepositoryItem");
  RegisterEditRepositoryItemClass<TgarEditRepositoryTreeLookupItem>("TgarEditRepositoryTreeLookupItem");
  RegisterEditPropertiesClass<TgarTreeLookupEditProperties>("TgarTreeLookupEditProperties");
}

// Undoes the registration in reverse order. The names are the link between the two functions, so a
// name changed in one must be changed in the other.
void UnregisterLookupTreeClasses() {
  UnregisterEditProperties("TgarTreeLookupEditProperties");
  UnregisterClassFactory("TgarEditRepositoryTreeLookupItem");
  UnregisterClassFactory("TgarTreeRepositoryItem");
}
