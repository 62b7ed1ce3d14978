/*
 * Orders, filters and groups the records of a grid's data controller into a tree of row nodes, and
 * works out the footer summaries. garBuildGridRows drops the records the filters reject, sorts the
 * rest by keys prepared per column, cuts the sorted list into nested groups, and maps records back
 * to their row and parent node. The controller's setters change column or text order settings and
 * then call ColumnsChanged, or ResetRows for group footers. The footer methods read the finished
 * tree and keep their results in FSummaries and FGroupSummaries, so later calls can reuse them.
 */
#include "controls/grid/garGridRows.h"

#include <QString>

#include <algorithm>
#include <cstring>
#include <optional>
#include <set>
#include <unordered_set>

#include "controls/grid/garDataCommon.h"
#include "controls/grid/garGridDBDataController.h"
#include "engine/oxCollation.h"
#include "clientdata/pulDB.h"
#include "runtime/pulVariants.h"

namespace {

bool IsNumericField(const TField* F) {
  switch (F->DataType()) {
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint: case ftFloat: case ftCurrency:
    case ftBCD: case ftFMTBcd: case ftBoolean: case ftDate: case ftTime: case ftDateTime: case ftTimeStamp:
      return true;
    default: return false;
  }
}

// A column whose rows order by the text they show (lookups, multi-language and display-text fields).
bool OrdersByText(const TgarGridColumn* C) {
  return C->LookupDataSet || IsDisplayTextField(C->Field) || dynamic_cast<const TpulMultiLanguageField*>(C->Field) ||
         !IsNumericField(C->Field);
}

// The sort keys of one column, by record index. Texts order as the dataset's own indexes do (the
// locale's string order without regard to case): each text becomes a binary key whose byte order
// is that order; its first eight bytes, as a number, decide most comparisons alone.
struct TKeyColumn {
  TKeyColumn(const TgarGridDBDataController& G, const TgarGridColumn* C, bool D) : Controller(&G), Column(C), Descending(D) {}
  const TgarGridDBDataController* Controller;
  const TgarGridColumn* Column;
  bool Descending;
  bool ByText = false;
  std::vector<uint8_t> Null;      // by record
  std::vector<double> Number;     // numbers
  std::vector<uint64_t> Prefix;   // texts: the key's first bytes, big-endian
  std::vector<uint32_t> Offset;   // texts: where the key's remaining bytes start in Bytes
  std::vector<uint32_t> Length;
  std::vector<uint8_t> Bytes;

  // Gives -1, 0 or 1 in ascending order; Descending is left to the caller. Both records must have
  // been among those given to FillKeys, unless the column has its own OnCompare.
  int Compare(int A, int B) const {
    if (Column->OnCompare) {
      const int R = Column->OnCompare(Controller, A, B);
      return R < 0 ? -1 : R > 0 ? 1 : 0;
    }
    const size_t a = size_t(A), b = size_t(B);
    // Empty values equal one another and come before everything else, so a descending sort puts
    // them last.
    if (Null[a] || Null[b]) return Null[a] == Null[b] ? 0 : Null[a] ? -1 : 1;
    if (!ByText) return Number[a] < Number[b] ? -1 : Number[a] > Number[b] ? 1 : 0;
    if (Prefix[a] != Prefix[b]) return Prefix[a] < Prefix[b] ? -1 : 1;
    const uint32_t La = Length[a], Lb = Length[b];
    // No remaining bytes compare equal; Bytes may then be empty and have no data to point into.
    const int R = std::min(La, Lb) ? std::memcmp(Bytes.data() + Offset[a], Bytes.data() + Offset[b], std::min(La, Lb)) : 0;
    if (R) return R < 0 ? -1 : 1;
    return La == Lb ? 0 : La < Lb ? -1 : 1;
  }
};

void FillKeys(const TgarGridDBDataController& C, TKeyColumn& K, const std::vector<int>& Records, int Count) {
  if (K.Column->OnCompare) return;  // the column compares its records itself
  K.ByText = C.SortByDisplayText() || OrdersByText(K.Column);
  K.Null.assign(size_t(Count), 1);
  if (!K.ByText) {
    std::vector<Variant> Values;
    C.ReadColumn(K.Column, Records, nullptr, &Values);
    K.Number.assign(size_t(Count), 0);
    for (size_t I = 0; I < Records.size(); ++I) {
      const Variant& V = Values[I];
      const size_t R = size_t(Records[I]);
      K.Null[R] = V.IsNull() || V.IsEmpty();
      // A mark orders False before True (a true variant is -1 as a number).
      if (!K.Null[R]) K.Number[R] = V.VarType() == varBoolean ? (V.AsBoolean() ? 1.0 : 0.0) : V.AsDouble();
    }
    return;
  }
  std::vector<std::string> Texts;
  C.ReadColumn(K.Column, Records, &Texts, nullptr);
  K.Prefix.assign(size_t(Count), 0);
  K.Offset.assign(size_t(Count), 0);
  K.Length.assign(size_t(Count), 0);
  std::vector<uint8_t> Key;
  for (size_t I = 0; I < Records.size(); ++I) {
    const std::string& T = Texts[I];
    const size_t R = size_t(Records[I]);
    K.Null[R] = T.empty();
    if (T.empty()) continue;
    Key.clear();
    if (C.AnsiSort()) {
      AppendStringSortKey(T.data(), T.size(), C.CaseInsensitiveSort(), Key);
    } else {
      // Code points: UTF-8 bytes order as their code points do (lower case first when case does
      // not count); a terminator keeps a key from being a proper prefix of another.
      const std::string Text = C.CaseInsensitiveSort() ? QString::fromStdString(T).toLower().toStdString() : T;
      for (const char Ch : Text) {
        const uint8_t B = static_cast<uint8_t>(Ch);
        // Adding one frees the value 0 for the terminator; UTF-8 has no byte 255, so nothing
        // wraps. "ab" becomes 62 63 00 and "abc" 62 63 64 00 in hex, and the third byte puts "ab"
        // first.
        Key.push_back(static_cast<uint8_t>(B + 1));
      }
      Key.push_back(0);
    }
    uint64_t P = 0;
    const size_t Head = std::min<size_t>(8, Key.size());
    // Packs the first byte highest, so comparing two numbers is the same as comparing the bytes in
    // order; a short key is filled up with zeros. The key 62 63 00 gives 6263000000000000 in hex.
    for (size_t B = 0; B < 8; ++B) P = (P << 8) | (B < Head ? Key[B] : 0);
    K.Prefix[R] = P;
    // No key is a proper prefix of another: equal first bytes of a shorter key mean equal keys.
    K.Offset[R] = uint32_t(K.Bytes.size());
    K.Length[R] = uint32_t(Key.size() - Head);
    K.Bytes.insert(K.Bytes.end(), Key.begin() + long(Head), Key.end());
  }
}

// Records must already be sorted by Keys, whose first GroupLevels entries are the group columns,
// so that equal values lie side by side. Recursion cuts each run by the next level; past the last
// one a node holds records instead of groups. With one level and the values A A B, the runs are
// entries 0 to 1 and entry 2, giving two groups.
void BuildGroups(const TgarGridDBDataController& C, TgarGridRowNode& Node, const std::vector<int>& Records,
                 const std::vector<TKeyColumn>& Keys, size_t Level, size_t GroupLevels) {
  Node.RecordTotal = int(Records.size());
  if (Level >= GroupLevels) {
    Node.Records = Records;
    return;
  }
  const TKeyColumn& K = Keys[Level];
  size_t Start = 0;
  while (Start < Records.size()) {
    size_t End = Start + 1;
    while (End < Records.size() && K.Compare(Records[Start], Records[End]) == 0) ++End;
    auto G = std::make_unique<TgarGridRowNode>();
    G->Parent = &Node;
    // With group footers on, each group takes two rows, its own and the one after it for the
    // footer: groups stand at 0, 2, 4.
    G->Row = int(Node.Groups.size()) * (C.GroupFooters() ? 2 : 1);
    G->Level = int(Level);
    G->GroupColumn = C.IndexOfColumn(K.Column);
    G->Text = C.GetDisplayText(Records[Start], K.Column);
    BuildGroups(C, *G, std::vector<int>(Records.begin() + long(Start), Records.begin() + long(End)), Keys, Level + 1,
                GroupLevels);
    Node.Groups.push_back(std::move(G));
    Start = End;
  }
}

void MapRecords(TgarGridRowNode& Node, int Stride, std::vector<int>& RowOf, std::vector<TgarGridRowNode*>& ParentOf) {
  for (auto& G : Node.Groups) MapRecords(*G, Stride, RowOf, ParentOf);
  // A node's own records come after its groups. With three groups and a stride of 2, the first
  // record is at row 6.
  const int Offset = int(Node.Groups.size()) * Stride;
  for (size_t I = 0; I < Node.Records.size(); ++I) {
    const int R = Node.Records[I];
    if (R < 0 || size_t(R) >= RowOf.size()) continue;
    RowOf[size_t(R)] = Offset + int(I);
    ParentOf[size_t(R)] = &Node;
  }
}

}  // namespace

void garBuildGridRows(TgarGridDBDataController& C, TgarGridRowNode& Root, bool& Identity, std::vector<int>& RowOf,
                      std::vector<TgarGridRowNode*>& ParentOf, int& GroupCount) {
  Root.Groups.clear();
  Root.Records.clear();
  Root.DataRows.clear();
  RowOf.clear();
  ParentOf.clear();
  const int Count = C.FRecordCount;
  std::vector<const TgarGridColumn*> GroupCols, SortCols, FilterCols;
  for (int I = 0; I < C.ColumnCount(); ++I) {
    const TgarGridColumn* Col = C.Column(I);
    if (!Col->Field) continue;
    // A grouped column is kept out of SortCols; its SortOrder then sets the direction of the
    // groups.
    if (Col->GroupIndex >= 0)
      GroupCols.push_back(Col);
    else if (Col->SortOrder != soNone)
      SortCols.push_back(Col);
    if (Col->Filtered()) FilterCols.push_back(Col);
  }
  std::stable_sort(GroupCols.begin(), GroupCols.end(),
                   [](auto* A, auto* B) { return A->GroupIndex < B->GroupIndex; });
  std::stable_sort(SortCols.begin(), SortCols.end(), [](auto* A, auto* B) { return A->SortIndex < B->SortIndex; });
  GroupCount = int(GroupCols.size());
  // With nothing to sort, group or filter, a row number is the record number; the tree and both
  // maps stay empty, and callers have to go by Identity.
  Identity = GroupCols.empty() && SortCols.empty() && FilterCols.empty() && !C.RecordFilter;
  if (Identity) return;

  std::vector<int> Records;
  Records.reserve(size_t(Count));
  for (int R = 0; R < Count; ++R)
    if (!C.RecordFilter || C.RecordFilter(&C, R)) Records.push_back(R);
  // Each filtered column is read whole, and keeps the records whose text it accepts.
  std::vector<std::string> Texts;
  for (const auto* Col : FilterCols) {
    const std::unordered_set<std::string> Accepted(Col->FilterValues.begin(), Col->FilterValues.end());
    C.ReadColumn(Col, Records, &Texts, nullptr);
    size_t Kept = 0;
    for (size_t I = 0; I < Records.size(); ++I)
      if (Accepted.count(Texts[I])) Records[Kept++] = Records[I];
    Records.resize(Kept);
  }

  std::vector<TKeyColumn> Keys;
  // Group keys go first: BuildGroups takes Keys[Level] for its level, and the sort must bring
  // equal groups together before the sort columns count.
  for (const auto* Col : GroupCols) Keys.emplace_back(C, Col, Col->SortOrder == soDescending);
  for (const auto* Col : SortCols) Keys.emplace_back(C, Col, Col->SortOrder == soDescending);
  for (auto& K : Keys) FillKeys(C, K, Records, Count);
  if (!Keys.empty())
    std::stable_sort(Records.begin(), Records.end(), [&Keys](int A, int B) {
      for (const auto& K : Keys) {
        const int R = K.Compare(A, B);
        if (R != 0) return K.Descending ? R > 0 : R < 0;
      }
      // Equal on all keys: the stable sort then keeps the records in their own order.
      return false;
    });
  BuildGroups(C, Root, Records, Keys, 0, GroupCols.size());
  // The new record joins after filtering and sorting, so it stands last at the top level whatever
  // the filters say. Root's RecordTotal was set earlier and does not count it.
  if (C.NewRecordIndex() >= 0) Root.Records.push_back(C.NewRecordIndex());
  RowOf.assign(size_t(Count), -1);
  ParentOf.assign(size_t(Count), nullptr);
  MapRecords(Root, C.GroupFooters() ? 2 : 1, RowOf, ParentOf);
}

// ---- the controller's sorting, grouping, filters and summaries ----------------------------------------

void TgarGridDBDataController::SortBy(TgarGridColumn* Col, TgarSortOrder Order, bool AddToSort) {
  if (!Col) return;
  // Becomes the index after the highest one used by other sorted columns: with 0 and 1 taken, an
  // added column gets 2. Without AddToSort the ungrouped columns lose their sorting, while grouped
  // ones keep their direction.
  int Next = 0;
  for (auto& Other : FColumns) {
    if (Other.get() == Col) continue;
    if (!AddToSort && Other->GroupIndex < 0) {
      Other->SortOrder = soNone;
      Other->SortIndex = -1;
    } else if (Other->SortOrder != soNone) {
      Next = std::max(Next, Other->SortIndex + 1);
    }
  }
  Col->SortOrder = Order;
  Col->SortIndex = Order == soNone ? -1 : Next;
  ColumnsChanged();
}

void TgarGridDBDataController::SetTextOrder(bool AnsiSort, bool CaseInsensitive, bool SortByDisplayText) {
  if (FAnsiSort == AnsiSort && FCaseInsensitive == CaseInsensitive && FSortByDisplayText == SortByDisplayText) return;
  FAnsiSort = AnsiSort;
  FCaseInsensitive = CaseInsensitive;
  FSortByDisplayText = SortByDisplayText;
  ColumnsChanged();
}

void TgarGridDBDataController::GroupBy(TgarGridColumn* Col, int GroupIndex) {
  if (!Col) return;
  Col->GroupIndex = GroupIndex;
  if (GroupIndex >= 0 && Col->SortOrder == soNone) Col->SortOrder = soAscending;
  // Group indexes stay dense: 0, 1, 2 ...
  std::vector<TgarGridColumn*> Grouped;
  for (auto& C : FColumns)
    if (C->GroupIndex >= 0) Grouped.push_back(C.get());
  // On equal indexes the column just placed goes first. With A at 0 and B at 1, grouping C at 1
  // gives A 0, C 1, B 2.
  std::stable_sort(Grouped.begin(), Grouped.end(), [Col](auto* A, auto* B) {
    if (A->GroupIndex != B->GroupIndex) return A->GroupIndex < B->GroupIndex;
    return A == Col;
  });
  for (size_t I = 0; I < Grouped.size(); ++I) Grouped[I]->GroupIndex = int(I);
  ColumnsChanged();
}

void TgarGridDBDataController::SetColumnFilter(TgarGridColumn* Col, const std::vector<std::string>& Values) {
  if (!Col) return;
  Col->FilterValues = Values;
  ColumnsChanged();
}

void TgarGridDBDataController::ClearFilters() {
  for (auto& C : FColumns) C->FilterValues.clear();
  ColumnsChanged();
}

std::vector<std::string> TgarGridDBDataController::ColumnValueTexts(const TgarGridColumn* Col, size_t Limit) const {
  std::vector<int> Records(size_t(std::max(0, FRecordCount)));
  // Reads every record, whether or not a filter hides it, so the values a filter excludes can
  // still be offered.
  for (size_t R = 0; R < Records.size(); ++R) Records[R] = int(R);
  std::vector<std::string> Texts;
  ReadColumn(Col, Records, &Texts, nullptr);
  std::set<std::string> Seen;
  for (const std::string& T : Texts) {
    // Limit counts distinct texts, taken in record order before the sort below; at most Limit are
    // returned, and 0 gives none.
    if (Seen.size() >= Limit) break;
    Seen.insert(T);
  }
  std::vector<std::string> L(Seen.begin(), Seen.end());
  std::sort(L.begin(), L.end(), [](const std::string& A, const std::string& B) {
    return CompareStringSort(A.data(), A.size(), B.data(), B.size(), true) < 0;
  });
  return L;
}

Variant TgarGridDBDataController::Summarize(const std::vector<int>& Records, const TgarGridColumn* Col,
                                            TgarSummaryKind Kind) const {
  if (!Col || !Col->Field) return Variant::Null();
  long long N = 0;
  double Sum = 0;
  Variant Min, Max;
  for (int R : Records) {
    const Variant V = GetFieldValue(R, Col->Field);
    // Nulls do not count towards anything: 10, null and 20 give a count of 2, a sum of 30 and an
    // average of 15. Without values the count and sum are 0 and the other kinds are Null.
    if (V.IsNull() || V.IsEmpty()) continue;
    ++N;
    if (Kind == skSum || Kind == skAverage) Sum += VarToFloatDef(V, 0);
    if (Kind == skMin && (Min.IsEmpty() || VarCompareValue(V, Min) < 0)) Min = V;
    if (Kind == skMax && (Max.IsEmpty() || VarCompareValue(V, Max) > 0)) Max = V;
  }
  switch (Kind) {
    case skCount: return Variant(int64_t(N));
    case skSum: return Variant(Sum);
    case skAverage: return N ? Variant(Sum / double(N)) : Variant::Null();
    case skMin: return Min.IsEmpty() ? Variant::Null() : Min;
    case skMax: return Max.IsEmpty() ? Variant::Null() : Max;
    default: return Variant::Null();
  }
}

namespace {

void CollectNodeRecords(const TgarGridRowNode* Node, std::vector<int>& Records) {
  // An explicit stack takes the place of recursion. Groups come off it last first, so the records
  // are not in the order shown.
  std::vector<const TgarGridRowNode*> Stack{Node};
  while (!Stack.empty()) {
    const TgarGridRowNode* G = Stack.back();
    Stack.pop_back();
    Records.insert(Records.end(), G->Records.begin(), G->Records.end());
    for (const auto& S : G->Groups) Stack.push_back(S.get());
  }
}

std::string SummaryText(const Variant& V, TgarSummaryKind Kind) {
  if (V.IsNull() || V.IsEmpty()) return {};
  return Kind == skCount ? std::to_string(V.AsInt64()) : VarToStr(V);
}

}  // namespace

Variant TgarGridDBDataController::FooterValue(const TgarGridColumn* Col) const {
  if (!Col || (Col->FooterKind == skNone && Col->FooterAggregateName.empty())) return Variant::Null();
  // Keyed by column ID and filled for Null results as well, so a column without a result is not
  // worked out again.
  if (auto It = FSummaries.find(Col->ID); It != FSummaries.end()) return It->second;
  Variant Result = Variant::Null();
  // A named aggregate takes precedence over FooterKind; it is read from the dataset, which has to
  // be an active client dataset, or the result stays Null.
  if (!Col->FooterAggregateName.empty()) {
    if (auto* D = dynamic_cast<TpulCustomClientDataSet*>(DataSet()); D && D->Active())
      if (TAggregate* A = D->Aggregates().Find(Col->FooterAggregateName)) Result = A->Value();
  } else if (Col->Field) {
    std::vector<int> Records;
    if (FIdentity) {
      for (int R = 0; R < RecordCount(); ++R) Records.push_back(R);
    } else {
      CollectNodeRecords(FRoot.get(), Records);
    }
    Result = Summarize(Records, Col, Col->FooterKind);
  }
  FSummaries[Col->ID] = Result;
  return Result;
}

std::string TgarGridDBDataController::FooterText(const TgarGridColumn* Col) const {
  if (Col && Col->OnGetFooterText) return Col->OnGetFooterText(Col);
  const std::string Text = Col ? SummaryText(FooterValue(Col), Col->FooterKind) : std::string();
  // An empty text is returned without its format, so no bare label appears; the test also stops a
  // null Col before FooterFormat is read.
  if (Text.empty() || Col->FooterFormat.empty()) return Text;
  std::string F = Col->FooterFormat;
  // Replaces the first %s and no other: "Total: %s" with 30 gives "Total: 30".
  if (auto P = F.find("%s"); P != std::string::npos) F.replace(P, 2, Text);
  return F;
}

void TgarGridDBDataController::SetGroupFooters(bool V) {
  if (FGroupFooters == V) return;
  FGroupFooters = V;
  ResetRows();
}

Variant TgarGridDBDataController::GroupFooterValue(const QModelIndex& Index, const TgarGridColumn* Col) const {
  const TNode* G = GroupOf(Index);
  if (!G || !Col || Col->GroupFooterKind == skNone) return Variant::Null();
  // The node's address is part of the key, so an entry has meaning only while that tree exists; a
  // rebuild replaces the nodes.
  const auto Key = std::make_pair(G, Col->ID);
  if (auto It = FGroupSummaries.find(Key); It != FGroupSummaries.end()) return It->second;
  std::vector<int> Records;
  CollectNodeRecords(G, Records);
  return FGroupSummaries[Key] = Summarize(Records, Col, Col->GroupFooterKind);
}

std::string TgarGridDBDataController::GroupFooterText(const QModelIndex& Index, const TgarGridColumn* Col) const {
  const TNode* G = GroupOf(Index);
  if (!G || !Col) return {};
  if (Col->OnGetGroupFooterText) {
    std::vector<int> Records;
    CollectNodeRecords(G, Records);
    // CollectNodeRecords gives the records in stack order; the handler gets them by ascending
    // record index.
    std::sort(Records.begin(), Records.end());
    return Col->OnGetGroupFooterText(Col, Records);
  }
  return SummaryText(GroupFooterValue(Index, Col), Col->GroupFooterKind);
}
