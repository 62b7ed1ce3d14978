/*
 * Lays a tree over the flat record list of FRecords, which supplies values, editing and columns.
 * BuildTree turns key and parent values into a TTree of record numbers, and FTree holds the tree
 * that views currently see. A QModelIndex carries the row among siblings and, as internal id, the
 * parent's record number plus 1; RecordIndexOf turns it back into a record, and SourceIndex hands
 * that record to FRecords for data, setData and flags. FTree is replaced only between
 * beginResetModel and endResetModel, since the indexes are numbers into it.
 */
#include "controls/select/garTreeDBDataController.h"

#include <QPixmap>
#include <QString>

#include <algorithm>
#include <map>

#include "controls/pulImageList.h"
#include "runtime/pulLists.h"
#include "runtime/pulVariants.h"

namespace {

struct TVariantLess {
  bool operator()(const Variant& A, const Variant& B) const { return CompareVariants(&A, &B, nullptr) < 0; }
};

const std::vector<int> NoChildren;

// Compares position by position, because a TTree refers to records by number: keys 1, 2 against 2,
// 1 count as changed even though the set is the same.
bool SameKeys(const std::vector<Variant>& A, const std::vector<Variant>& B) {
  if (A.size() != B.size()) return false;
  for (size_t I = 0; I < A.size(); ++I)
    if (!VarSameValues(A[I], B[I])) return false;
  return true;
}

}  // namespace

TgarTreeDBDataController::TgarTreeDBDataController(QObject* Parent)
    : QAbstractItemModel(Parent), FRecords(new TgarGridDBDataController(this)) {
  // The records' model resets on every move of the dataset: the nodes reset only when the
  // hierarchy itself changed, so that expansion and focus stay where the user left them.
  connect(FRecords, &QAbstractItemModel::modelAboutToBeReset, this, [this] { FResetting = true; });
  connect(FRecords, &QAbstractItemModel::modelReset, this, [this] {
    // BuildTree leaves FTree alone, so the old and new hierarchies can be compared here.
    // FResetting stays true until the build is done, which keeps SourceDataChanged from mapping
    // new records through old nodes.
    TTree Next = BuildTree();
    FResetting = false;
    if (SameKeys(Next.Keys, FTree.Keys) && Next.Parent == FTree.Parent && Next.Children == FTree.Children &&
        Next.Roots == FTree.Roots) {
      // The layout signals make views read the cells again, while persistent indexes stay valid
      // because no row or parent has changed.
      emit layoutAboutToBeChanged();
      emit layoutChanged();
      // A move of the dataset arrives as such a reset: the focus follows it.
      if (FRecords->CurrentRecordIndex() >= 0) emit CurrentRecordMoved(FRecords->CurrentRecordIndex());
      return;
    }
    beginResetModel();
    FTree = std::move(Next);
    endResetModel();
    emit TreeRebuilt();
  });
  connect(FRecords, &QAbstractItemModel::dataChanged, this,
          [this](const QModelIndex& A, const QModelIndex& B) { SourceDataChanged(A, B); });
  connect(FRecords, &TgarGridDBDataController::CurrentRecordMoved, this,
          [this](int R) { emit CurrentRecordMoved(R); });
  // columnCount() reads FRecords directly, so the begin and end notices are passed on separately
  // to enclose the moment at which the count changes.
  connect(FRecords, &QAbstractItemModel::columnsAboutToBeInserted, this,
          [this](const QModelIndex&, int F, int L) { beginInsertColumns({}, F, L); });
  connect(FRecords, &QAbstractItemModel::columnsInserted, this, [this] { endInsertColumns(); });
  connect(FRecords, &QAbstractItemModel::columnsAboutToBeRemoved, this,
          [this](const QModelIndex&, int F, int L) { beginRemoveColumns({}, F, L); });
  connect(FRecords, &QAbstractItemModel::columnsRemoved, this, [this] { endRemoveColumns(); });
}

TgarTreeDBDataController::~TgarTreeDBDataController() {
  // FRecords outlives this body and FTree, as the QObject base deletes it as a child. From here on
  // none of its signals reaches the lambdas, which use members about to be destroyed.
  FRecords->disconnect(this);
  blockSignals(true);
}

void TgarTreeDBDataController::SetKeyField(const std::string& V) {
  if (V == FRecords->KeyFieldNames()) return;
  FRecords->SetKeyFieldNames(V);
  Rebuild();
}

void TgarTreeDBDataController::SetParentField(const std::string& V) {
  if (V == FParentField) return;
  FParentField = V;
  Rebuild();
}

void TgarTreeDBDataController::Rebuild() {
  beginResetModel();
  FTree = BuildTree();
  endResetModel();
  emit TreeRebuilt();
}

TgarTreeDBDataController::TTree TgarTreeDBDataController::BuildTree() const {
  const int Count = FRecords->RecordCount();
  TTree T;
  std::vector<int>& Parents = T.Parent;
  std::vector<std::vector<int>>& Children = T.Children;
  std::vector<int>& Rows = T.Row;
  std::vector<int>& Roots = T.Roots;
  Parents.assign(size_t(Count), -1);
  Children.assign(size_t(Count), {});
  Rows.assign(size_t(Count), 0);
  T.Keys.reserve(size_t(Count));
  for (int R = 0; R < Count; ++R) T.Keys.push_back(FRecords->GetRecordKey(R));
  TDataSet* D = FRecords->DataSet();
  // Without an active dataset, a known parent field and a key field, every parent stays -1 and the
  // shown records form a flat list of roots.
  TField* ParentField = D && D->Active() && !FParentField.empty() ? D->FindField(FParentField) : nullptr;
  if (ParentField && !FRecords->KeyFieldNames().empty()) {
    std::map<Variant, int, TVariantLess> ByKey;
    for (int R = 0; R < Count; ++R) {
      const Variant& K = T.Keys[size_t(R)];
      // emplace keeps the first entry, so of several records with the same key the earliest one
      // gets the children. Null and empty keys are left out and can never be a parent.
      if (!K.IsNull() && !K.IsEmpty()) ByKey.emplace(K, R);
    }
    for (int R = 0; R < Count; ++R) {
      const Variant P = FRecords->GetFieldValue(R, ParentField);
      if (P.IsNull() || P.IsEmpty()) continue;
      auto It = ByKey.find(P);
      if (It != ByKey.end() && It->second != R) Parents[size_t(R)] = It->second;
    }
    // A record that is its own ancestor would never be shown: the loop is cut where it is met.
    std::vector<char> State(size_t(Count), 0);
    // State is 0 for unvisited, 1 for on the current path and 2 for finished. If 0 has parent 1, 1
    // has parent 2 and 2 has parent 0, the walk from 0 collects 0, 1, 2 and meets 0 again in state
    // 1, so record 2, the last on the path, becomes a root with 1 below it and 0 below 1. Meeting
    // state 2 means that an earlier walk has checked the rest.
    for (int R = 0; R < Count; ++R) {
      std::vector<int> Path;
      int N = R;
      while (N >= 0 && State[size_t(N)] == 0) {
        State[size_t(N)] = 1;
        Path.push_back(N);
        N = Parents[size_t(N)];
      }
      if (N >= 0 && State[size_t(N)] == 1) Parents[size_t(Path.back())] = -1;
      for (int P : Path) State[size_t(P)] = 2;
    }
  }
  // A record the records' filter refuses is no node: its children hang from its nearest ancestor
  // that is one.
  auto Shown = [this](int R) { return !FRecords->RecordFilter || FRecords->RecordFilter(FRecords, R); };
  for (int R = 0; R < Count; ++R) {
    if (!Shown(R)) continue;
    // The climb ends because loops are already cut. If 2 lies under 1, 1 under 0, and only 1 is
    // refused, then 2 joins Children[0]; with 0 refused as well it joins Roots.
    int P = Parents[size_t(R)];
    while (P >= 0 && !Shown(P)) P = Parents[size_t(P)];
    (P < 0 ? Roots : Children[size_t(P)]).push_back(R);
  }
  if (FSortColumn && FSortOrder != soNone) {
    const bool Desc = FSortOrder == soDescending;
    std::vector<QString> Texts(static_cast<size_t>(Count));
    // Values stays empty when sorting by display text, which is how Less knows to compare Texts.
    std::vector<Variant> Values(FSortByDisplayText ? 0 : static_cast<size_t>(Count));
    for (int R = 0; R < Count; ++R) {
      if (!FSortByDisplayText && FSortColumn->Field) {
        Values[size_t(R)] = FRecords->GetFieldValue(R, FSortColumn->Field);
        // Texts among the values still follow the case and locale options.
        if (VarIsStr(Values[size_t(R)])) Texts[size_t(R)] = QString::fromStdString(VarToStr(Values[size_t(R)]));
      } else {
        Texts[size_t(R)] = QString::fromStdString(FRecords->GetDisplayText(R, FSortColumn));
      }
      if (FCaseInsensitive) Texts[size_t(R)] = Texts[size_t(R)].toLower();
    }
    auto Less = [&](int A, int B) {
      int C = 0;
      if (!Values.empty() && !VarIsStr(Values[size_t(A)]) && !VarIsStr(Values[size_t(B)]))
        C = CompareVariants(&Values[size_t(A)], &Values[size_t(B)], nullptr);
      else if (FAnsiSort)
        C = QString::localeAwareCompare(Texts[size_t(A)], Texts[size_t(B)]);
      else
        C = QString::compare(Texts[size_t(A)], Texts[size_t(B)], Qt::CaseSensitive);
      // Swapping the test instead of reversing the result keeps ties in dataset order both ways:
      // texts b, a, b of records 0, 1, 2 give 1, 0, 2 ascending and 0, 2, 1 descending.
      return Desc ? C > 0 : C < 0;
    };
    std::stable_sort(Roots.begin(), Roots.end(), Less);
    for (auto& L : Children) std::stable_sort(L.begin(), L.end(), Less);
  }
  // Rows are positions in the sorted lists, so they can be numbered only after the sort.
  for (size_t I = 0; I < Roots.size(); ++I) Rows[size_t(Roots[I])] = int(I);
  for (const auto& L : Children)
    for (size_t I = 0; I < L.size(); ++I) Rows[size_t(L[I])] = int(I);
  return T;
}

void TgarTreeDBDataController::SortBy(TgarGridColumn* Column, TgarSortOrder Order) {
  FSortColumn = Order == soNone ? nullptr : Column;
  FSortOrder = Order;
  for (int I = 0; I < FRecords->ColumnCount(); ++I) {
    TgarGridColumn* C = FRecords->Column(I);
    C->SortOrder = C == FSortColumn ? Order : soNone;
    C->SortIndex = C == FSortColumn ? 0 : -1;
  }
  Rebuild();
}

void TgarTreeDBDataController::SetSortOptions(bool AnsiSort, bool CaseInsensitive, bool SortByDisplayText) {
  if (FAnsiSort == AnsiSort && FCaseInsensitive == CaseInsensitive && FSortByDisplayText == SortByDisplayText) return;
  FAnsiSort = AnsiSort;
  FCaseInsensitive = CaseInsensitive;
  FSortByDisplayText = SortByDisplayText;
  if (FSortColumn) Rebuild();
}

// ---- nodes ----------------------------------------------------------------------------------------------

const std::vector<int>& TgarTreeDBDataController::ChildRecords(int RecordIndex) const {
  if (RecordIndex < 0) return FTree.Roots;
  return size_t(RecordIndex) < FTree.Children.size() ? FTree.Children[size_t(RecordIndex)] : NoChildren;
}

int TgarTreeDBDataController::ParentRecord(int RecordIndex) const {
  return RecordIndex >= 0 && size_t(RecordIndex) < FTree.Parent.size() ? FTree.Parent[size_t(RecordIndex)] : -1;
}

int TgarTreeDBDataController::RowOf(int RecordIndex) const {
  return RecordIndex >= 0 && size_t(RecordIndex) < FTree.Row.size() ? FTree.Row[size_t(RecordIndex)] : -1;
}

QModelIndex TgarTreeDBDataController::IndexOfRecord(int RecordIndex, int Column) const {
  const int Row = RowOf(RecordIndex);
  if (Row < 0 || Column < 0 || Column >= columnCount()) return {};
  // The id is unsigned, so parent -1 is stored as 0. Record 7 as third child of record 4 becomes
  // row 2 with id 5, and RecordIndexOf reads ChildRecords(4)[2] to get 7.
  return createIndex(Row, Column, quintptr(ParentRecord(RecordIndex) + 1));
}

int TgarTreeDBDataController::RecordIndexOf(const QModelIndex& Index) const {
  if (!Index.isValid() || Index.model() != this) return -1;
  const std::vector<int>& Siblings = ChildRecords(int(Index.internalId()) - 1);
  return Index.row() >= 0 && size_t(Index.row()) < Siblings.size() ? Siblings[size_t(Index.row())] : -1;
}

void TgarTreeDBDataController::CollectLeaves(int RecordIndex, std::vector<int>& Leaves) const {
  // An explicit stack avoids deep recursion. Children are pushed in reverse so that the first is
  // popped first: with 2 and 3 under 1 and 4 under 2, the leaves come as 4, 3. Starting at -1
  // walks from Roots, and -1 itself is never added. Leaves is appended to, not cleared.
  std::vector<int> Stack{RecordIndex};
  while (!Stack.empty()) {
    const int R = Stack.back();
    Stack.pop_back();
    const std::vector<int>& C = ChildRecords(R);
    if (C.empty() && R >= 0)
      Leaves.push_back(R);
    else
      Stack.insert(Stack.end(), C.rbegin(), C.rend());
  }
}

int TgarTreeDBDataController::LeafCount() const {
  int N = 0;
  for (const auto& C : FTree.Children)
    if (C.empty()) ++N;
  return N;
}

QModelIndex TgarTreeDBDataController::SourceIndex(const QModelIndex& Index) const {
  const int R = RecordIndexOf(Index);
  return R < 0 ? QModelIndex() : FRecords->IndexOfRecord(R, Index.column());
}

void TgarTreeDBDataController::SourceDataChanged(const QModelIndex& From, const QModelIndex& To) {
  if (FResetting) return;
  // Neighbouring rows in FRecords may have different parents here, so each record gets its own
  // dataChanged. Only cells are announced: parents and sibling order stay as built until the next
  // reset or Rebuild.
  for (int Row = From.row(); Row <= To.row(); ++Row) {
    const int R = FRecords->RecordIndexOf(FRecords->index(Row, 0));
    const QModelIndex A = IndexOfRecord(R, From.column()), B = IndexOfRecord(R, To.column());
    if (A.isValid() && B.isValid()) emit dataChanged(A, B);
  }
}

// ---- QAbstractItemModel -----------------------------------------------------------------------------------

QModelIndex TgarTreeDBDataController::index(int Row, int Column, const QModelIndex& Parent) const {
  const int P = Parent.isValid() ? RecordIndexOf(Parent) : -1;
  // Needed because P is -1 for an unresolved parent too, which ChildRecords would take for the top
  // level.
  if (Parent.isValid() && P < 0) return {};
  if (Row < 0 || size_t(Row) >= ChildRecords(P).size() || Column < 0 || Column >= columnCount()) return {};
  return createIndex(Row, Column, quintptr(P + 1));
}

QModelIndex TgarTreeDBDataController::parent(const QModelIndex& Child) const {
  if (!Child.isValid()) return {};
  const int P = int(Child.internalId()) - 1;
  return P < 0 ? QModelIndex() : IndexOfRecord(P, 0);
}

int TgarTreeDBDataController::rowCount(const QModelIndex& Parent) const {
  if (Parent.isValid() && Parent.column() != 0) return 0;
  const int P = Parent.isValid() ? RecordIndexOf(Parent) : -1;
  if (Parent.isValid() && P < 0) return 0;
  return int(ChildRecords(P).size());
}

int TgarTreeDBDataController::columnCount(const QModelIndex&) const { return FRecords->ColumnCount(); }

bool TgarTreeDBDataController::hasChildren(const QModelIndex& Parent) const { return rowCount(Parent) > 0; }

QVariant TgarTreeDBDataController::data(const QModelIndex& Index, int Role) const {
  // Both callbacks run only for the first column; an invalid index has column -1 and falls through
  // to the empty result at the end.
  if (Role == Qt::CheckStateRole && OnGetStateIndex && Index.column() == 0) {
    const int State = OnGetStateIndex(RecordIndexOf(Index));
    if (State < 0) return {};
    return State ? Qt::Checked : Qt::Unchecked;
  }
  if (Role == Qt::DecorationRole && Images && OnGetImageIndex && Index.column() == 0) {
    const int Image = OnGetImageIndex(RecordIndexOf(Index));
    return Image >= 0 ? QVariant(Images->GetPixmap(Image)) : QVariant();
  }
  const QModelIndex S = SourceIndex(Index);
  return S.isValid() ? FRecords->data(S, Role) : QVariant();
}

bool TgarTreeDBDataController::setData(const QModelIndex& Index, const QVariant& Value, int Role) {
  const QModelIndex S = SourceIndex(Index);
  return S.isValid() && FRecords->setData(S, Value, Role);
}

QVariant TgarTreeDBDataController::headerData(int Section, Qt::Orientation Orientation, int Role) const {
  return FRecords->headerData(Section, Orientation, Role);
}

Qt::ItemFlags TgarTreeDBDataController::flags(const QModelIndex& Index) const {
  const QModelIndex S = SourceIndex(Index);
  if (!S.isValid()) return Qt::NoItemFlags;
  // The records' model speaks of detail rows; here a node's children are records.
  const Qt::ItemFlags F = FRecords->flags(S) & ~Qt::ItemNeverHasChildren;
  return HasChildren(RecordIndexOf(Index)) ? F : F | Qt::ItemNeverHasChildren;
}
