/*
 * Shared helpers for datasets: key texts, saved positions, row snapshots, disabling controls
 * across nested datasets, parameter packing, field checks and integer arrays stored as bytes. The
 * control functions share one static map of holders: a recursive disable records which details it
 * touched, and the matching enable walks that record and frees it. Snapshots describe the fields
 * first, then copy rows recursively, and are replayed by appending the master row before its
 * details. Parameter and integer packing each come with a reverse function that relies on the same
 * layout. Functions that change a dataset's state generally undo it on an exception and rethrow.
 */
#include "clientdata/pulDBUtils.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "runtime/pulCodePage.h"
#include "runtime/pulFormat.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulXmlValues.h"

namespace {

bool HasListSeparator(const std::string& Names) { return Names.find(';') != std::string::npos; }

// Copies the elements of the first dimension into a list, whatever the array's lower bound; a
// value that is not an array gives an empty list.
std::vector<Variant> ElementsOf(const Variant& V) {
  std::vector<Variant> out;
  const Variant& v = V.Deref();
  if (!v.IsArray()) return out;
  for (int32_t i = VarArrayLowBound(v, 1); i <= VarArrayHighBound(v, 1); ++i) out.push_back(v.GetElement(i));
  return out;
}

}  // namespace

// Arrays are never empty here, even with no elements. Empty strings count as empty just like Null,
// and so does a date equal to NoDate, which KeyValueToText and the integer array readers below
// depend on.
bool IsEmptyValue(const Variant& V) {
  const Variant& v = V.Deref();
  if (v.IsArray()) return false;
  switch (v.VarType()) {
    case varEmpty: case varNull: return true;
    case varDate: return v.RawDouble() == double(NoDate);
    case varDispatch: case varUnknown: return VarIsClear(v);
    case varString: return v.RawAnsi().empty();
    case varOleStr: return v.RawWide().empty();
    default: return false;
  }
}

// ---- changed-record keys -----------------------------------------------------------------------

namespace {
// Hands the list the address of the key inside an item, so the comparison sees a Variant pointer
// on both sides. That is why Contains can search with a bare key instead of building an item.
const void* UpdateKeyOf(const void* Item, void*) { return &static_cast<const TpulUpdateStatusKey*>(Item)->Key; }
}  // namespace

// The list is sorted by key through UpdateKeyOf and CompareVariants, with dupError as its policy
// for equal keys; lookups rely on that order.
TpulUpdateStatusKeyList::TpulUpdateStatusKeyList(uint8_t Kind)
    : FKind(Kind), FList(TpulObjectList::CreateSorted(true, CompareVariants, UpdateKeyOf, nullptr, dupError, true)) {}

TpulUpdateStatusKeyList::~TpulUpdateStatusKeyList() = default;

int TpulUpdateStatusKeyList::Count() const { return FList->Count(); }

void TpulUpdateStatusKeyList::Add(const Variant& Key, uint8_t Status) {
  FList->AddObject(std::make_unique<TpulUpdateStatusKey>(Key, Status));
}

bool TpulUpdateStatusKeyList::Contains(const Variant& Key) const {
  int32_t index;
  return FList->Find(&Key, index);
}

// StatusSet holds one bit per status: 5 (binary 101) selects statuses 0 and 2. The walk goes in
// key order and stops when the callback answers true; the result tells whether that happened, so
// false means the list was walked to its end.
bool TpulUpdateStatusKeyList::ForEachWithStatus(
    const std::function<bool(const Variant& Key, uint8_t Status)>& Callback, uint8_t StatusSet) const {
  for (int32_t i = 0; i < FList->Count(); ++i) {
    const auto* k = static_cast<const TpulUpdateStatusKey*>(FList->Objects(i));
    // The set has eight bits, so a status of 8 or more cannot be selected and is skipped before
    // the shift.
    if (k->Status < 8 && (StatusSet >> k->Status & 1) && Callback(k->Key, k->Status)) return true;
  }
  return false;
}

// ---- key texts -----------------------------------------------------------------------------------

std::string KeyValueToText(const Variant& V) {
  const Variant& v = V.Deref();
  // An empty string is caught here too, so it becomes null without quotes and the string case
  // below sees at least one character.
  if (IsEmptyValue(v)) return "null";
  if (v.IsArray()) {
    // A one-dimensional byte array is treated as one binary value and written as two hex digits
    // per byte: bytes 31 and 160 give 1FA0.
    if (VarArrayDimCount(v) == 1 && (VarArrayElementType(v) & varTypeMask) == varByte) {
      static const char hex[] = "0123456789ABCDEF";
      const size_t n = VarArrayElementCount(v);
      const auto* p = static_cast<const unsigned char*>(VarArrayData(v));
      std::string out;
      for (size_t i = 0; i < n; ++i) out += hex[p[i] >> 4], out += hex[p[i] & 15];
      return out;
    }
    return "unknown";
  }
  switch (v.VarType()) {
    case varBoolean: return v.AsBoolean() ? "1" : "0";
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord:
    case varLongWord: case varInt64: case varUInt64:
      return v.AsString();
    case varString: case varOleStr: {
      std::string text = v.AsString(), out = "'";
      for (char c : text) {
        out += c;
        // A quote inside the text is doubled, so O'Neil becomes 'O''Neil' and the closing quote
        // stays unambiguous.
        if (c == '\'') out += '\'';
      }
      return out + "'";
    }
    case varSingle: case varDouble: case varCurrency: {
      const TFormatSettings& fs = FormatSettings();
      std::string text = v.VarType() == varCurrency ? CurrToStr(v.AsCurrency()) : FloatToStr(v.AsDouble());
      // The conversion uses the current decimal separator; replacing it with a point keeps the key
      // text the same under different regional settings.
      std::replace(text.begin(), text.end(), fs.DecimalSeparator, '.');
      return text;
    }
    // Fixed-width digits down to the millisecond, without separators: 5 March 2024 14:07:09.045
    // gives 20240305140709045.
    case varDate: return FormatDateTime("yyyymmddhhnnsszzz", v.AsDateTime());
    default: return "unknown";
  }
}

// A byte array goes through KeyValueToText as a single value, while other arrays are composite
// keys joined with semicolons. A key made of 7 and an empty string gives 7;null, so the number of
// parts is kept.
std::string KeyToText(const Variant& Key) {
  const Variant& k = Key.Deref();
  if (!k.IsArray() || (VarArrayDimCount(k) == 1 && (VarArrayElementType(k) & varTypeMask) == varByte))
    return KeyValueToText(k);
  std::string out;
  for (int32_t i = VarArrayLowBound(k, 1); i <= VarArrayHighBound(k, 1); ++i) {
    if (!out.empty() || i > VarArrayLowBound(k, 1)) out += ';';
    out += KeyValueToText(k.GetElement(i));
  }
  return out;
}

// ---- bookmarks -------------------------------------------------------------------------------------

TpulSaveBookmarksObject::TpulSaveBookmarksObject(TDataSet* DataSet, bool NestedOnly, bool SkipEditing) {
  // NestedOnly is passed on inverted, as Save's Self flag: when it is set, the dataset itself is
  // left out and the walk starts with its nested datasets.
  Save(DataSet, SkipEditing, !NestedOnly);
}

// Controls are disabled before the bookmark is taken, and the destructor works in reverse:
// position first, controls second. Bound controls are thus enabled again after the dataset is back
// on its row. The dataset is held by reference and must outlive this object.
TpulKeepPosition::TpulKeepPosition(TDataSet& DataSet, TpulKeepControls Controls)
    : FDataSet(DataSet), FControls(Controls) {
  if (FControls == TpulKeepControls::Disable) FDataSet.DisableControls();
  else if (FControls == TpulKeepControls::DisableNested) DisableDataSetControls(&FDataSet, true);
  FBookmark = FDataSet.GetBookmark();
}

TpulKeepPosition::~TpulKeepPosition() {
  // An exception leaving a destructor would end the program, so a failed return to the row is
  // swallowed. The controls are still enabled afterwards, because that step stands after the
  // handler.
  try {
    if (!FBookmark.empty() && FDataSet.BookmarkValid(FBookmark)) FDataSet.GotoBookmark(FBookmark);
  } catch (...) {
  }
  if (FControls == TpulKeepControls::Disable) FDataSet.EnableControls();
  else if (FControls == TpulKeepControls::DisableNested) EnableDataSetControls(&FDataSet, true);
}

// The listeners registered in Save capture this object, so they have to be removed before it goes;
// otherwise a dataset destroyed later would call into freed memory.
TpulSaveBookmarksObject::~TpulSaveBookmarksObject() {
  for (auto& e : FEntries) e.DataSet->RemoveDestroyListener(this);
}

// Adds the dataset itself when Self is set, then recurses into its nested datasets with Self on. A
// dataset skipped because it is being edited still has its nested datasets visited.
void TpulSaveBookmarksObject::Save(TDataSet* DataSet, bool SkipEditing, bool Self) {
  if (Self) {
    const TDataSetState s = DataSet->State();
    if (!(SkipEditing && (s == dsEdit || s == dsInsert || s == dsSetKey))) {
      const TBookmark bm = DataSet->GetBookmark();
      // An entry with an empty bookmark is kept only for an empty dataset, and Restore answers it
      // with Resync. A dataset that has rows but gave no bookmark is left out.
      if (!bm.empty() || DataSet->IsEmpty()) {
        FEntries.push_back({bm, DataSet});
        // A dataset freed meanwhile is left out of the restore.
        DataSet->AddDestroyListener(this, [this](TDataSet* gone) {
          FEntries.erase(std::remove_if(FEntries.begin(), FEntries.end(), [&](const TEntry& e) { return e.DataSet == gone; }),
                         FEntries.end());
        });
      }
    }
  }
  for (TDataSet* nested : DataSet->NestedDataSets()) Save(nested, SkipEditing, true);
}

// Entries are in the order Save found them, a master before its details, so the master moves first
// and a detail's position is set after that move. Closed datasets and bookmarks that are no longer
// valid are passed over.
void TpulSaveBookmarksObject::Restore() {
  for (auto& e : FEntries) {
    if (!e.DataSet->Active()) continue;
    if (!e.Bookmark.empty()) {
      if (e.DataSet->BookmarkValid(e.Bookmark)) e.DataSet->GotoBookmark(e.Bookmark);
    } else {
      e.DataSet->Resync();
    }
  }
}

// ---- snapshots ----------------------------------------------------------------------------------------

namespace {

// Builds the description that both storing and appending follow, so the two agree on field order.
// Calculated, lookup and read-only fields are left out, as they could not simply be assigned when
// the rows are appended.
void DescribeFields(TDataSet* DataSet, TpulStoredFields& Out) {
  for (const auto& f : DataSet->Fields()) {
    if (f->FieldKind() != fkData || f->ReadOnly()) continue;
    TpulStoredField sf;
    sf.FieldNo = f->FieldNo();
    sf.FieldName = f->FieldName();
    if (auto* ds = dynamic_cast<TDataSetField*>(f.get())) {
      // A non-null NestedFields is what marks a nested field later on, so it is created even when
      // there is no dataset to describe.
      sf.NestedFields = std::make_unique<TpulStoredFields>();
      if (ds->NestedDataSet()) DescribeFields(ds->NestedDataSet(), *sf.NestedFields);
      ++Out.NestedCount;
    } else if (f->IsBlob()) {
      sf.IsBlob = true;
      ++Out.BlobCount;
    }
    Out.Fields.push_back(std::move(sf));
  }
}

void StoreRows(TDataSet* DataSet, const TpulStoredFields& Fields, int Count,
               std::vector<std::unique_ptr<TpulStoredRecord>>& Out);

// Copies the current row. Values and Nulls get one entry per described field, nested ones
// included, so both can be indexed by field position; Nested gets entries for nested fields alone
// and needs its own counter.
std::unique_ptr<TpulStoredRecord> StoreCurrent(TDataSet* DataSet, const TpulStoredFields& Fields) {
  auto rec = std::make_unique<TpulStoredRecord>();
  for (const auto& sf : Fields.Fields) {
    TField* f = DataSet->FieldByName(sf.FieldName);
    if (sf.NestedFields) {
      // The slot is added before the dataset is looked at, so a missing or closed detail leaves an
      // empty row list and later nested fields keep their index.
      rec->Nested.emplace_back();
      auto* nf = static_cast<TDataSetField*>(f);
      // A count of 0 makes StoreRows take every detail row from the first one on.
      if (nf->NestedDataSet() && nf->NestedDataSet()->Active())
        StoreRows(nf->NestedDataSet(), *sf.NestedFields, 0, rec->Nested.back());
      rec->Values.push_back(Variant::Null());
      rec->Nulls.push_back(true);
      continue;
    }
    const bool isNull = f->IsNull();
    rec->Nulls.push_back(isNull);
    // For a null blob the Nulls flag just stored is what counts: AppendRecords looks at it first
    // and clears the field without using these bytes.
    if (sf.IsBlob) rec->Values.push_back(Variant::FromAnsi(static_cast<TBlobField*>(f)->BlobBytes()));
    else rec->Values.push_back(isNull ? Variant::Null() : f->AsVariant());
  }
  return rec;
}

// With Count 0 the walk starts at the first row and takes them all. A positive Count starts at the
// current row instead: Count 3 on row 5 of 10 stores rows 5, 6 and 7. Keep returns the dataset to
// its row when the function leaves, also on an exception.
void StoreRows(TDataSet* DataSet, const TpulStoredFields& Fields, int Count,
               std::vector<std::unique_ptr<TpulStoredRecord>>& Out) {
  if (DataSet->IsEmpty()) return;
  TpulKeepPosition Keep(*DataSet);
  if (Count == 0) DataSet->First();
  while (!DataSet->Eof()) {
    Out.push_back(StoreCurrent(DataSet, Fields));
    if (Count > 0 && int(Out.size()) >= Count) break;
    DataSet->Next();
  }
}

// Replays stored rows into the target, matching fields by name, and calls itself for the detail
// rows. On an exception the pending row is cancelled and the error passed on; rows posted before
// it stay in the target.
void AppendRecords(TDataSet* Target, const TpulStoredFields& Fields,
                   const std::vector<std::unique_ptr<TpulStoredRecord>>& Records) {
  for (const auto& rec : Records) {
    Target->Append();
    try {
      std::vector<std::pair<TDataSet*, const std::vector<std::unique_ptr<TpulStoredRecord>>*>> nested;
      // Here i runs over all described fields and n over the nested ones alone. With fields A,
      // nested B, C, nested D, the rows of B are Nested[0] and those of D are Nested[1], so n must
      // advance even when the target has no dataset for the field.
      for (size_t i = 0, n = 0; i < Fields.Fields.size(); ++i) {
        const TpulStoredField& sf = Fields.Fields[i];
        TField* f = Target->FieldByName(sf.FieldName);
        if (sf.NestedFields) {
          auto* nf = static_cast<TDataSetField*>(f);
          if (nf->NestedDataSet()) nested.emplace_back(nf->NestedDataSet(), &rec->Nested[n]);
          ++n;
          continue;
        }
        if (rec->Nulls[i]) f->Clear();
        else f->SetAsVariant(rec->Values[i]);
      }
      // Detail rows go in once the master row exists.
      Target->Post();
      for (auto& [ds, rows] : nested) {
        // The collected pairs carry no description, so the field is found again by comparing its
        // nested dataset with the one to be filled.
        const TpulStoredField* sf = nullptr;
        for (const auto& x : Fields.Fields)
          if (x.NestedFields && static_cast<TDataSetField*>(Target->FieldByName(x.FieldName))->NestedDataSet() == ds) sf = &x;
        if (sf) AppendRecords(ds, *sf->NestedFields, *rows);
      }
    } catch (...) {
      Target->Cancel();
      throw;
    }
  }
}

}  // namespace

// Fields are described first, then rows are read with controls disabled over the whole nested
// tree, since reading moves the cursors. The enable call stands on both the normal and the failing
// path; without it the disable counts would stay raised.
TpulStoredDataSet::TpulStoredDataSet(TDataSet* DataSet, int Count) {
  DescribeFields(DataSet, FFields);
  DisableNestedDataSetControls(DataSet, true);
  try {
    StoreRows(DataSet, FFields, Count, FRecords);
  } catch (...) {
    EnableNestedDataSetControls(DataSet, true);
    throw;
  }
  EnableNestedDataSetControls(DataSet, true);
}

TpulStoredDataSet::~TpulStoredDataSet() = default;

void TpulStoredDataSet::AppendStoredRecords(TDataSet* Target) { AppendRecords(Target, FFields, FRecords); }

// ---- nested datasets and controls ------------------------------------------------------------------

const std::vector<TDataSet*>* GetNestedDataSets(TDataSet* DataSet) {
  return DataSet->NestedDataSets().empty() ? nullptr : &DataSet->NestedDataSets();
}

// Replaces List with the direct nested datasets plus the bound details of a dataset that offers
// IpulBoundDetails. One found both ways is listed once, so callers do not handle it twice. Deeper
// levels are reached by the callers' own recursion.
void GetAllNestedDataSets(TDataSet* DataSet, std::vector<TDataSet*>& List) {
  List = DataSet->NestedDataSets();
  if (auto* bound = dynamic_cast<IpulBoundDetails*>(DataSet))
    if (const auto* details = bound->GetBoundDetailDataSets())
      for (TDataSet* d : *details)
        if (std::find(List.begin(), List.end(), d) == List.end()) List.push_back(d);
}

namespace {

// Created on first use. A std::map keeps its elements at fixed addresses while others come and go,
// which matters because the address of an element serves as the listener's identity below.
std::map<TDataSet*, std::unique_ptr<TpulNestedDataSetsHolder>>& Holders() {
  static std::map<TDataSet*, std::unique_ptr<TpulNestedDataSetsHolder>> holders;
  return holders;
}

TpulNestedDataSetsHolder* FindHolder(TDataSet* DataSet) { return FindNestedDataSetsHolder(DataSet); }
TpulNestedDataSetsHolder& CreateHolder(TDataSet* DataSet) { return CreateNestedDataSetsHolder(DataSet); }
void FreeHolder(TDataSet* DataSet) { FreeNestedDataSetsHolder(DataSet); }

// Walks the details as they are now instead of following the holders, because after an interrupted
// SendPending the upper holders may already be gone while lower ones remain.
void FreeHoldersBelow(TDataSet* DataSet) {
  std::vector<TDataSet*> all;
  GetAllNestedDataSets(DataSet, all);
  for (TDataSet* d : all) {
    FreeHoldersBelow(d);
    FreeHolder(d);
  }
}

}  // namespace

// Takes a snapshot of the details present at this moment. Details attached later do not enter it
// by themselves, while destroyed ones drop out through their listener.
TpulNestedDataSetsHolder::TpulNestedDataSetsHolder(TDataSet* DataSet) : FDataSet(DataSet) {
  std::vector<TDataSet*> list;
  GetAllNestedDataSets(DataSet, list);
  for (TDataSet* d : list) Add(d);
}

TpulNestedDataSetsHolder::~TpulNestedDataSetsHolder() {
  for (TDataSet* d : FDataSets) d->RemoveDestroyListener(this);
}

// A dataset already in the list is ignored, so it has one entry and one listener, which Remove and
// the destructor take off with a single call.
void TpulNestedDataSetsHolder::Add(TDataSet* DataSet) {
  if (std::find(FDataSets.begin(), FDataSets.end(), DataSet) != FDataSets.end()) return;
  FDataSets.push_back(DataSet);
  // The listener keeps the list free of dangling pointers when a detail is destroyed between
  // disable and enable.
  DataSet->AddDestroyListener(this, [this](TDataSet* gone) {
    FDataSets.erase(std::remove(FDataSets.begin(), FDataSets.end(), gone), FDataSets.end());
  });
}

void TpulNestedDataSetsHolder::Remove(TDataSet* DataSet) {
  auto it = std::find(FDataSets.begin(), FDataSets.end(), DataSet);
  if (it == FDataSets.end()) return;
  DataSet->RemoveDestroyListener(this);
  FDataSets.erase(it);
}

// A holder left from before is freed first, so its destroy listener goes with it and a dataset has
// at most one holder. The returned reference is valid until the holder is freed or the dataset
// destroyed.
TpulNestedDataSetsHolder& CreateNestedDataSetsHolder(TDataSet* DataSet) {
  FreeNestedDataSetsHolder(DataSet);
  auto& slot = Holders()[DataSet];
  slot = std::make_unique<TpulNestedDataSetsHolder>(DataSet);
  // The holder goes with its dataset.
  DataSet->AddDestroyListener(&slot, [](TDataSet* gone) { Holders().erase(gone); });
  return *slot;
}

TpulNestedDataSetsHolder* FindNestedDataSetsHolder(TDataSet* DataSet) {
  auto it = Holders().find(DataSet);
  return it == Holders().end() ? nullptr : it->second.get();
}

void FreeNestedDataSetsHolder(TDataSet* DataSet) {
  auto it = Holders().find(DataSet);
  if (it == Holders().end()) return;
  // Must come before the erase, since the listener is identified by the address of the element
  // about to disappear.
  DataSet->RemoveDestroyListener(&it->second);
  Holders().erase(it);
}

// Raises the disable count and, when recursive, records the details in a holder before going down.
// EnableDataSetControls then works on the recorded details, not on whatever is attached by that
// time. If a detail fails, this dataset's holder is dropped before the exception goes on.
void DisableDataSetControls(TDataSet* DataSet, bool Recursive) {
  DataSet->ChangeDisableCount(1);
  if (!Recursive) return;
  TpulNestedDataSetsHolder& holder = CreateHolder(DataSet);
  try {
    for (TDataSet* d : holder.DataSets()) DisableDataSetControls(d, true);
  } catch (...) {
    FreeHolder(DataSet);
    throw;
  }
}

void EnableDataSetControls(TDataSet* DataSet, bool Recursive) {
  // The count is lowered only from above zero, so an enable without a matching disable cannot make
  // it negative.
  if (DataSet->DisableCount() > 0) DataSet->ChangeDisableCount(-1);
  if (!Recursive) return;
  if (TpulNestedDataSetsHolder* holder = FindHolder(DataSet)) {
    // Copied because FreeHolder destroys the holder that owns the list, while the loop still needs
    // it. Without a holder the recursion ends here.
    const std::vector<TDataSet*> list = holder->DataSets();
    FreeHolder(DataSet);
    for (TDataSet* d : list) EnableDataSetControls(d, true);
  }
}

// Counterpart of EnableNestedDataSetControls. It differs from DisableDataSetControls in going
// through DisableControls instead of changing the count directly.
void DisableNestedDataSetControls(TDataSet* DataSet, bool Recursive) {
  DataSet->DisableControls();
  if (!Recursive) return;
  TpulNestedDataSetsHolder& holder = CreateHolder(DataSet);
  try {
    for (TDataSet* d : holder.DataSets()) DisableNestedDataSetControls(d, true);
  } catch (...) {
    FreeHolder(DataSet);
    throw;
  }
}

namespace {
// First phase of enabling: lowers the counts down the tree but leaves the holders in place,
// because SendPending needs them to find the same datasets.
void LowerCounts(TDataSet* DataSet, bool Recursive) {
  if (DataSet->DisableCount() > 0) DataSet->ChangeDisableCount(-1);
  if (!Recursive) return;
  if (TpulNestedDataSetsHolder* holder = FindHolder(DataSet))
    for (TDataSet* d : std::vector<TDataSet*>(holder->DataSets())) LowerCounts(d, true);
}

// Second phase: sends what was held back and frees the holders on the way down. The list is copied
// first, since the holder is gone before its details are visited.
void SendPending(TDataSet* DataSet, bool Recursive) {
  DataSet->SendPendingNotifications();
  if (!Recursive) return;
  if (TpulNestedDataSetsHolder* holder = FindHolder(DataSet)) {
    const std::vector<TDataSet*> list = holder->DataSets();
    FreeHolder(DataSet);
    for (TDataSet* d : list) SendPending(d, true);
  }
}
}  // namespace

// Works in two passes so that the counts of the whole recorded tree are lowered before the first
// notification goes out. A handler reacting to the master can then read details whose counts are
// already down; a single pass would reach it while they were still raised.
void EnableNestedDataSetControls(TDataSet* DataSet, bool Recursive) {
  LowerCounts(DataSet, Recursive);
  try {
    SendPending(DataSet, Recursive);
  } catch (...) {
    // SendPending may stop halfway with some holders freed and others not, so the rest are cleared
    // before the error is passed on.
    FreeHoldersBelow(DataSet);
    FreeHolder(DataSet);
    throw;
  }
}

// Reaches details through the holders, so the recursive form has an effect below this dataset only
// between a recursive disable and its enable.
void SetDataSetEnableEvent(TDataSet* DataSet, TDataEvent Event, bool Recursive) {
  DataSet->SetEnableEvent(Event);
  if (!Recursive) return;
  if (TpulNestedDataSetsHolder* holder = FindHolder(DataSet))
    for (TDataSet* d : holder->DataSets()) SetDataSetEnableEvent(d, Event, true);
}

// Skips a dataset whose controls are disabled but still goes on to its details. It reads the
// details attached now and needs no holder.
void RefreshDataSetControls(TDataSet* DataSet, bool Recursive) {
  if (DataSet->DisableCount() == 0) DataSet->SendPendingNotifications();
  if (!Recursive) return;
  std::vector<TDataSet*> all;
  GetAllNestedDataSets(DataSet, all);
  for (TDataSet* d : all) RefreshDataSetControls(d, true);
}

void SendDataSetEvent(TDataSet* DataSet, TDataEvent Event, intptr_t Info, bool Recursive) {
  DataSet->DataEvent(Event, Info);
  if (!Recursive) return;
  std::vector<TDataSet*> all;
  GetAllNestedDataSets(DataSet, all);
  for (TDataSet* d : all) SendDataSetEvent(d, Event, Info, true);
}

// ---- editing ----------------------------------------------------------------------------------------

bool IsDataSetEditing(const TDataSet* DataSet) {
  // The dsSetKey state does not count as editing here, unlike in IsDataSetOrParentEditing.
  return DataSet->State() == dsEdit || DataSet->State() == dsInsert;
}

// Climbs the chain of parents until one is in edit, insert or set-key state, or there is no
// further parent.
bool IsDataSetOrParentEditing(const TDataSet* DataSet) {
  const TDataSetState s = DataSet->State();
  if (s == dsEdit || s == dsInsert || s == dsSetKey) return true;
  const TDataSet* parent = DataSet->ParentDataSet();
  return parent && IsDataSetOrParentEditing(parent);
}

void SetFieldValueAndPost(TDataSet* DataSet, const std::string& FieldName, const Variant& Value) {
  // Stands outside the try block: if Edit itself fails, there is no edit of this function's to
  // cancel.
  DataSet->Edit();
  try {
    DataSet->FieldByName(FieldName)->SetAsVariant(Value);
    DataSet->Post();
  } catch (...) {
    DataSet->Cancel();
    throw;
  }
}

// Lifts the read-only flag for a single assignment and puts the former value back on both paths,
// so a field that was writable stays writable. AppendKeyRecord uses it because key fields may be
// read-only.
void SetFieldValueForced(TField* Field, const Variant& Value) {
  const bool readOnly = Field->ReadOnly();
  Field->SetReadOnly(false);
  try {
    Field->SetAsVariant(Value);
  } catch (...) {
    Field->SetReadOnly(readOnly);
    throw;
  }
  Field->SetReadOnly(readOnly);
}

// NewInstance supplies the new field and its properties are copied before the dataset takes
// ownership through AddField. Precision and the fixed-char flag are copied only where both fields
// have the matching class.
TField* CloneField(TDataSet* DataSet, const TField* Field) {
  std::unique_ptr<TField> f = Field->NewInstance();
  f->SetSize(Field->Size());
  f->SetFieldName(Field->FieldName());
  f->SetRequired(Field->Required());
  f->SetReadOnly(Field->ReadOnly());
  f->SetDataType(Field->DataType());
  if (auto* from = dynamic_cast<const TBCDField*>(Field))
    if (auto* to = dynamic_cast<TBCDField*>(f.get())) to->SetPrecision(from->Precision());
  if (auto* from = dynamic_cast<const TStringField*>(Field))
    if (auto* to = dynamic_cast<TStringField*>(f.get())) to->SetFixedChar(from->FixedChar());
  f->SetFieldKind(Field->FieldKind());
  return DataSet->AddField(std::move(f));
}

// ---- key fields and parameters ------------------------------------------------------------------

std::string GetKeyFieldNames(const TDataSet* DataSet) {
  // Names follow the order of the dataset's fields. One key field gives a name without a semicolon
  // and none gives an empty string, which is how AppendKeyRecord tells the cases apart.
  std::string names;
  for (const auto& f : DataSet->Fields())
    if (f->ProviderFlags() & pfInKey) {
      if (!names.empty()) names += ';';
      names += f->FieldName();
    }
  return names;
}

void AppendKeyRecord(TDataSet* DataSet, const Variant& KeyValues) {
  const std::string names = GetKeyFieldNames(DataSet);
  DataSet->Append();
  try {
    std::vector<TField*> fields;
    DataSet->GetFieldList(fields, names);
    if (HasListSeparator(names)) {
      const Variant& v = KeyValues.Deref();
      // Elements are taken by position from index 0, so a composite key has to be a zero-based
      // array in the order of GetKeyFieldNames.
      for (size_t i = 0; i < fields.size(); ++i) SetFieldValueForced(fields[i], v.GetElement(int32_t(i)));
    } else if (!fields.empty()) {
      SetFieldValueForced(fields[0], KeyValues);
    }
    DataSet->Post();
  } catch (...) {
    DataSet->Cancel();
    throw;
  }
}

// Key fields take array elements in field order, starting at the array's own lower bound; a single
// value goes to each key parameter as it is. A missing parameter or too few elements raises an
// error, while surplus elements are ignored. Parameters set before the error keep their new
// values.
void SetKeyParams(TParams& Params, const TDataSet* DataSet, const Variant& KeyValues) {
  const Variant& kv = KeyValues.Deref();
  int32_t index = kv.IsArray() ? VarArrayLowBound(kv, 1) : 0;
  for (const auto& f : DataSet->Fields()) {
    if (!(f->ProviderFlags() & pfInKey)) continue;
    TParam* p = Params.FindParam(f->FieldName());
    if (!p) DatabaseErrorFmt("Не найден параметр соответствующий ключевому полю '%s'", {Variant(f->FieldName())}, DataSet);
    if (kv.IsArray()) {
      if (index > VarArrayHighBound(kv, 1))
        DatabaseErrorFmt("Нет значения для ключевого поля '%s'", {Variant(f->FieldName())}, DataSet);
      p->SetValue(kv.GetElement(index++));
    } else {
      p->SetValue(kv);
    }
  }
}

// A key field without a parameter is skipped here and in AssignKeyParams, whereas SetKeyParams
// treats it as an error.
void ClearKeyParams(TParams& Params, const TDataSet* DataSet) {
  for (const auto& f : DataSet->Fields())
    if (f->ProviderFlags() & pfInKey)
      if (TParam* p = Params.FindParam(f->FieldName())) p->Clear();
}

void AssignKeyParams(TParams& Params, const TDataSet* DataSet) {
  for (const auto& f : DataSet->Fields())
    if (f->ProviderFlags() & pfInKey)
      if (TParam* p = Params.FindParam(f->FieldName())) p->AssignFieldValue(f.get(), f->AsVariant());
}

namespace {
// Unassigned and Null are kept apart: each equals only itself. Values that cannot be compared
// count as different, so ApplyDataSetParams assigns the new one instead of failing.
bool SameValue(const Variant& A, const Variant& B) {
  const Variant &a = A.Deref(), &b = B.Deref();
  if (a.IsEmpty() || b.IsEmpty()) return a.IsEmpty() && b.IsEmpty();
  if (a.IsNull() || b.IsNull()) return a.IsNull() && b.IsNull();
  try {
    return VarCompareValue(a, b) == 0;
  } catch (const EVariantError&) {
    return false;
  }
}
}  // namespace

// Sets named parameters and tells whether a value really changed. On true the dataset has been
// closed and is left so; reopening it is up to the caller. A dataset with its own
// IpulDataSetParams handles the request itself.
bool ApplyDataSetParams(TDataSet* DataSet, const std::string& Names, const Variant& Values) {
  if (auto* own = dynamic_cast<IpulDataSetParams*>(DataSet)) return own->SetParamValues(Names, Values);
  TParams* current = DataSet->ProviderParams();
  if (!current) DatabaseError("Набор данных не имеет параметров", DataSet);
  // New values go into a copy, so when a later name or value fails the dataset's parameters are
  // untouched.
  TParams copy(*current);
  std::vector<std::pair<std::string, Variant>> assignments;
  if (HasListSeparator(Names)) {
    const auto names = SplitFieldNames(Names);
    const Variant& v = Values.Deref();
    for (size_t i = 0; i < names.size(); ++i) assignments.emplace_back(names[i], v.GetElement(VarArrayLowBound(v, 1) + int32_t(i)));
  } else {
    assignments.emplace_back(Names, Values);
  }
  bool changed = false;
  try {
    for (auto& [name, value] : assignments) {
      TParam& p = copy.ParamByName(name);
      if (SameValue(p.Value(), value)) continue;
      // Closing waits for the first real difference: a call repeating the current values leaves
      // the dataset open and returns false. The flag is set before DisableControls, and the paths
      // below use it to enable the controls again.
      if (!changed) {
        changed = true;
        DataSet->DisableControls();
        DataSet->Close();
      }
      p.SetValue(value);
    }
    if (changed) *current = copy;
  } catch (...) {
    if (changed) DataSet->EnableControls();
    throw;
  }
  if (changed) DataSet->EnableControls();
  return changed;
}

// Compares the definition first and the value last. Two null parameters match without their values
// being compared, even if one is unassigned and the other Null, which SameValue would call
// different.
bool SameParam(const TParam& A, const TParam& B, bool IgnoreValue) {
  if (!SameName(A.Name(), B.Name()) || A.DataType() != B.DataType() || A.ParamType() != B.ParamType() ||
      A.Size() != B.Size() || A.Precision() != B.Precision() || A.NumericScale() != B.NumericScale())
    return false;
  if (IgnoreValue || (A.IsNull() && B.IsNull())) return true;
  return SameValue(A.Value(), B.Value());
}

// Parameters are compared by position, so the same ones in another order do not match.
bool SameParams(const TParams& A, const TParams& B, bool IgnoreValue) {
  if (A.Count() != B.Count()) return false;
  for (int i = 0; i < A.Count(); ++i)
    if (!SameParam(A[i], B[i], IgnoreValue)) return false;
  return true;
}

void AssignParamValue(TParam& Dest, const TParam& Source) {
  if (Source.IsNull()) Dest.Clear();
  else Dest.SetValue(Source.Value());
}

void AssignParamValues(TParams& Dest, const TParams& Source) {
  // Matched by name, so the two lists may differ in order, and parameters of Dest that Source
  // lacks keep their values.
  for (const auto& p : Source) AssignParamValue(Dest.ParamByName(p->Name()), *p);
}

namespace {
// PackParams and UnpackParams both ask this function, so types turned into byte arrays on one side
// are turned back on the other.
bool IsPackedBlobType(TFieldType T) {
  switch (T) {
    case ftBlob: case ftGraphic: case ftFmtMemo: case ftParadoxOle: case ftDBaseOle:
    case ftTypedBinary: case ftOraBlob: case ftOraClob:
      return true;
    default:
      return false;
  }
}

Variant StringToBytes(const std::string& S) {
  // For an empty string the bounds are 0 and -1, an array without elements, and there is nothing
  // to lock or copy.
  Variant a = VarArrayCreate({0, int32_t(S.size()) - 1}, varByte);
  if (!S.empty()) {
    TVarArrayLockGuard lock(a);
    std::copy(S.begin(), S.end(), reinterpret_cast<char*>(lock.Data()));
  }
  return a;
}

std::string BytesToString(const Variant& V) {
  const size_t n = VarArrayElementCount(V);
  return std::string(static_cast<const char*>(VarArrayData(V)), n);
}
}  // namespace

// Builds an array with one inner array per parameter: name, value, data type, parameter type, then
// with Extended the size, and for the two BCD types precision and scale. UnpackParams reads these
// by position, so the order must not change on one side alone. Without WithValues the value slot
// stays unassigned but is still present.
Variant PackParams(const TParams& Params, TParamTypes Types, bool WithValues, bool Extended) {
  std::vector<Variant> elements;
  for (const auto& p : Params) {
    // Types is a bit set indexed by parameter type; a parameter whose bit is clear is left out.
    if (!(Types >> p->ParamType() & 1)) continue;
    Variant value;
    if (WithValues) {
      value = p->Value();
      // Such numbers are packed as wide text with a decimal point, independent of the local
      // separator; UnpackParams puts its own separator back before parsing.
      if (p->DataType() == ftFMTBcd && !IsEmptyValue(value) && value.VarType() != varOleStr) {
        std::string text = VarToStr(value);
        std::replace(text.begin(), text.end(), FormatSettings().DecimalSeparator, '.');
        value = Variant(Utf8ToWide(text));
      }
      if (IsPackedBlobType(p->DataType()) && !value.IsNull() && !value.IsEmpty() && !value.IsArray()) {
        value = StringToBytes(value.VarType() == varString ? value.RawAnsi() : value.AsAnsiString());
      }
    }
    std::vector<Variant> e = {Variant(p->Name()), value, Variant(static_cast<signed char>(p->DataType())),
                              Variant(static_cast<signed char>(p->ParamType()))};
    if (Extended) {
      e.push_back(Variant(p->Size()));
      if (p->DataType() == ftBCD || p->DataType() == ftFMTBcd) {
        e.push_back(Variant(p->Precision()));
        e.push_back(Variant(p->NumericScale()));
      }
    }
    elements.push_back(VarArrayOf(e));
  }
  // No selected parameters give Null instead of an empty array, and UnpackParams returns on that
  // without touching its target.
  if (elements.empty()) return Variant::Null();
  return VarArrayOf(elements);
}

void UnpackParams(const Variant& Packed, TParams& Params, bool ValuesOnly) {
  const Variant& packed = Packed.Deref();
  if (!packed.IsArray() || VarArrayHighBound(packed, 1) < VarArrayLowBound(packed, 1)) return;
  // If the first element is not itself an array, this is not a parameter list and Params is left
  // as it was.
  if (!packed.GetElement(VarArrayLowBound(packed, 1)).Deref().IsArray()) return;
  TParams list;
  for (const Variant& item : ElementsOf(packed)) {
    const Variant& e = item.Deref();
    if (!e.IsArray()) continue;
    // After subtracting low, high is the last position counted from zero. An item of four elements
    // gives 3, so both types are read, while size, precision and scale are not; shorter items from
    // a plain PackParams thus unpack too.
    const int32_t low = VarArrayLowBound(e, 1), high = VarArrayHighBound(e, 1) - low;
    if (high < 0) continue;
    TParam& p = list.CreateParam(ftUnknown, e.GetElement(low).AsString(), ptInput);
    if (high > 1) p.SetDataType(TFieldType(e.GetElement(low + 2).AsInteger()));
    if (high > 2) p.SetParamType(TParamType(e.GetElement(low + 3).AsInteger()));
    if (high > 3) p.SetSize(e.GetElement(low + 4).AsInteger());
    if (high > 4) p.SetPrecision(e.GetElement(low + 5).AsInteger());
    if (high > 5) p.SetNumericScale(e.GetElement(low + 6).AsInteger());
    Variant value = high > 0 ? e.GetElement(low + 1) : Variant();
    if (p.DataType() == ftFMTBcd && (value.VarType() == varOleStr || value.VarType() == varString)) {
      std::string text = value.AsString();
      std::replace(text.begin(), text.end(), '.', FormatSettings().DecimalSeparator);
      // Text that does not parse as a number stays in the parameter as text.
      Currency c;
      if (TryStrToCurr(text, c)) value = Variant(c);
    } else if (IsPackedBlobType(p.DataType()) && value.IsArray()) {
      value = Variant::FromAnsi(BytesToString(value));
    }
    const TFieldType type = p.DataType();
    p.SetValue(value);
    // Puts the packed type back in case assigning the value altered it.
    p.SetDataType(type);
  }
  // ValuesOnly keeps the existing definitions and fills them by name; otherwise the whole list is
  // replaced by the unpacked one.
  if (ValuesOnly) AssignParamValues(Params, list);
  else Params.Assign(list);
}

// Writes a byte stream: a four-byte parameter count, then per parameter one byte for its type, one
// for its data type, a four-byte name length and the name. Numbers go lowest byte first, so 258 is
// stored as 2, 1, 0, 0.
void PackParamDescriptors(const TParams& Params, Variant& V) {
  std::string bytes;
  auto put32 = [&](uint32_t n) {
    for (int i = 0; i < 4; ++i) bytes += char((n >> (8 * i)) & 0xFF);
  };
  put32(uint32_t(Params.Count()));
  for (const auto& p : Params) {
    bytes += char(p->ParamType());
    bytes += char(p->DataType());
    const std::string name = Utf8ToAnsi(p->Name());
    // The length is taken after the conversion to ANSI, as it must count the bytes that follow;
    // the UTF-8 name may be longer.
    put32(uint32_t(name.size()));
    bytes += name;
  }
  V = StringToBytes(bytes);
}

// ---- field lists and values ---------------------------------------------------------------------

bool FindNameInList(const std::string& Name, const std::string& List, int& Index, int& Start, int& Stop) {
  // Start and Stop are one-based and inclusive, with surrounding blanks trimmed. Looking for Name
  // in "ID; Name" gives Index 1, Start 5 and Stop 8. Empty items never match but still count
  // towards Index.
  size_t pos = 0;
  int index = 0;
  while (pos <= List.size()) {
    size_t end = List.find(';', pos);
    if (end == std::string::npos) end = List.size();
    size_t b = pos, e = end;
    while (b < e && static_cast<unsigned char>(List[b]) <= 32) ++b;
    while (e > b && static_cast<unsigned char>(List[e - 1]) <= 32) --e;
    // Whole-name comparison: an item that is only the beginning of Name does not match.
    if (e > b && SameName(List.substr(b, e - b), Name)) {
      Index = index;
      Start = int(b) + 1;
      Stop = int(e);
      return true;
    }
    ++index;
    pos = end + 1;
  }
  Index = -1;
  Start = Stop = 0;
  return false;
}

int IndexOfNameInList(const std::string& Name, const std::string& List) {
  // The result is -1 for a missing name, as FindNameInList sets Index in that case too.
  int index, start, stop;
  FindNameInList(Name, List, index, start, stop);
  return index;
}

// A null pointer ends the list, so fields after it are ignored. No field gives Null, one gives its
// plain value, and several give an array in the same order.
Variant GetFieldsValue(const std::vector<TField*>& Fields) {
  std::vector<TField*> fields;
  for (TField* f : Fields) {
    if (!f) break;
    fields.push_back(f);
  }
  if (fields.empty()) return Variant::Null();
  if (fields.size() == 1) return fields[0]->AsVariant();
  std::vector<Variant> values;
  for (TField* f : fields) values.push_back(f->ListValue());
  return VarArrayOf(values);
}

// Follows the same rules as GetFieldsValue, but with the display texts.
Variant GetFieldsDisplayText(const std::vector<TField*>& Fields) {
  std::vector<TField*> fields;
  for (TField* f : Fields) {
    if (!f) break;
    fields.push_back(f);
  }
  if (fields.empty()) return Variant::Null();
  if (fields.size() == 1) return Variant(fields[0]->DisplayText());
  std::vector<Variant> values;
  for (TField* f : fields) values.push_back(Variant(f->DisplayText()));
  return VarArrayOf(values);
}

// Appends to what Text already holds. The row position is restored and controls stay disabled
// during the walk.
void ConcatFieldTexts(TDataSet* DataSet, const std::string& FieldName, const std::string& Separator,
                      std::string& Text, bool SkipEmpty) {
  TField* field = DataSet->FieldByName(FieldName);
  TpulKeepPosition Keep(*DataSet, TpulKeepControls::Disable);
  for (DataSet->First(); !DataSet->Eof(); DataSet->Next()) {
    const std::string t = field->DisplayText();
    if (SkipEmpty && t.empty()) continue;
    // The separator depends on the text gathered so far, not on the row number: with a comma, the
    // rows "" and "a" give "a", while "a" and "" give "a,".
    if (!Text.empty()) Text += Separator;
    Text += t;
  }
}

// Merges one text per row into a single multi-language value; Names must give the language code
// field first and the text field second. No rows give Null. The walk leaves the dataset at its
// end, so a caller that needs the position has to keep it.
Variant MultiLanguageValueFromRows(TDataSet* DataSet, const std::string& Names) {
  const auto names = SplitFieldNames(Names);
  if (names.size() != 2) DatabaseError("Нужны два поля: код языка и текст", DataSet);
  TField* lang = DataSet->FieldByName(names[0]);
  TField* text = DataSet->FieldByName(names[1]);
  Variant result = Variant::Null();
  for (DataSet->First(); !DataSet->Eof(); DataSet->Next())
    SetMLText(result, LanguageCodeToId(Utf8ToAnsi(lang->AsString())), Utf8ToWide(text->AsString()));
  return result;
}

// ---- field checks -----------------------------------------------------------------------------------

void FieldError(TField* Field, const std::string& Message, const TDataSet* Component) {
  // The focus moves before the error is raised, since nothing after DatabaseError would run;
  // without a field just the message is raised.
  if (Field) Field->FocusControl();
  DatabaseError(Message, Component);
}

void FieldErrorFmt(TField* Field, const std::string& Pattern, std::initializer_list<Variant> Arguments,
                   const TDataSet* Component) {
  FieldError(Field, Format(Pattern, Arguments), Component);
}

void CheckFieldNotEmpty(TField* Field) {
  if (Field->Text().empty()) FieldError(Field, "Поле не может быть пустым");
}

void CheckFieldByNameNotEmpty(TDataSet* DataSet, const std::string& FieldName) {
  CheckFieldNotEmpty(DataSet->FieldByName(FieldName));
}

// Both limits belong to the range, so a value equal to Min or Max passes.
void CheckFieldDateRange(TField* Field, TDateTime Min, TDateTime Max) {
  const double v = Field->AsDateTime();
  if (v < double(Min) || v > double(Max))
    FieldErrorFmt(Field, "Значение даты и времени для поля должно быть в диапазоне %s - %s",
                  {Variant(DateTimeToStr(Min)), Variant(DateTimeToStr(Max))});
}

void CheckFieldDate(TField* Field) {
  static const TDateTime min = EncodeDate(1900, 1, 1);
  // The upper limit includes the last millisecond of the day; the bare date would shut out times
  // later on 31 December 9999.
  static const TDateTime max = ComposeDateTime(EncodeDate(9999, 12, 31), EncodeTime(23, 59, 59, 999));
  CheckFieldDateRange(Field, min, max);
}

// An interval with a null end counts as open and passes, as does one whose ends are equal. On
// failure the focus goes to the starting field.
void CheckFieldInterval(TField* FromField, TField* ToField) {
  if (FromField->IsNull() || ToField->IsNull()) return;
  if (VarCompareValue(FromField->AsVariant(), ToField->AsVariant()) > 0)
    FieldErrorFmt(FromField, "Начальное значение интервала %s больше конечного %s",
                  {Variant(FromField->Text()), Variant(ToField->Text())});
}

// ---- integer arrays --------------------------------------------------------------------------------

namespace {
// Each number takes four bytes, lowest first, regardless of the machine's own byte order. Going
// through uint32_t keeps the bit pattern of negative numbers: -1 becomes four bytes of 255.
std::string IntsToBytes(const std::vector<int32_t>& Items) {
  std::string b;
  b.reserve(Items.size() * 4);
  for (int32_t v : Items)
    for (int i = 0; i < 4; ++i) b += char((uint32_t(v) >> (8 * i)) & 0xFF);
  return b;
}

std::vector<int32_t> BytesToInts(const std::string& B) {
  // Whole groups of four are read and a remainder is dropped: 10 bytes give two numbers.
  std::vector<int32_t> out(B.size() / 4);
  for (size_t i = 0; i < out.size(); ++i) {
    uint32_t v = 0;
    // Without the unsigned char cast a byte of 128 or more could be sign-extended and overwrite
    // the higher bytes.
    for (int k = 0; k < 4; ++k) v |= uint32_t(static_cast<unsigned char>(B[4 * i + size_t(k)])) << (8 * k);
    out[i] = int32_t(v);
  }
  return out;
}
}  // namespace

// An empty list is stored as Null, and VarStringToIntegerArray turns Null or an empty string back
// into an empty list.
Variant IntegerArrayToVarString(const std::vector<int32_t>& Items) {
  if (Items.empty()) return Variant::Null();
  return Variant::FromAnsi(IntsToBytes(Items));
}

std::vector<int32_t> VarStringToIntegerArray(const Variant& V) {
  if (IsEmptyValue(V)) return {};
  const Variant& v = V.Deref();
  return BytesToInts(v.VarType() == varString ? v.RawAnsi() : v.AsAnsiString());
}

// Same bytes as IntegerArrayToVarString but in a byte array; the two forms are read back by
// different functions.
Variant IntegerArrayToVarBytes(const std::vector<int32_t>& Items) {
  if (Items.empty()) return Variant::Null();
  return StringToBytes(IntsToBytes(Items));
}

std::vector<int32_t> VarBytesToIntegerArray(const Variant& V) {
  if (IsEmptyValue(V)) return {};
  const Variant& v = V.Deref();
  // A non-empty string is refused here, although VarStringToIntegerArray would accept it.
  if (!v.IsArray()) throw EVariantInvalidArgError("Неверный аргумент: ожидается массив байтов");
  return BytesToInts(BytesToString(v));
}

std::string IntegerArrayToText(const std::vector<int32_t>& Items, const std::string& Separator) {
  std::string out;
  for (size_t i = 0; i < Items.size(); ++i) {
    if (i) out += Separator;
    out += std::to_string(Items[i]);
  }
  return out;
}

// Expects the byte array form; an empty value gives an empty text.
std::string VarIntegerArrayToText(const Variant& V, const std::string& Separator) {
  return IntegerArrayToText(VarBytesToIntegerArray(V), Separator);
}

// ---- XML -------------------------------------------------------------------------------------------

void WriteXMLAnsiBytes(const TpulXMLNode& Parent, const std::string& Name, const std::string& NamespaceURI,
                       TpulXMLNode& Node, bool AsAttribute, const std::string& Text) {
  // Converted first, because the buffer is written with an explicit length and that must count the
  // ANSI bytes, not those of the UTF-8 text.
  const std::string bytes = Utf8ToAnsi(Text);
  Node = WriteXMLBuffer(Parent, Name, NamespaceURI, bytes.data(), bytes.size(), AsAttribute);
}
