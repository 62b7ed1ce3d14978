// Clones (datasets showing one store through cursors of their own), the datasets that share a
// store, change notification between them, and opening by clone.
#include "clientdata/pulDBClient.h"
#include "clientdata/DBImpl.h"
#include "clientdata/pulDBClientImpl.h"

#include <algorithm>

#include "engine/DSCursor.h"
#include "engine/oxDBError.h"
#include "runtime/pulMainThread.h"
#include "runtime/pulRestore.h"

using namespace pul_dbclient;

namespace {
const char* const kCyclicLinks = "Циклические связи данных не разрешены";

// Sets a flag for the duration of a scope.
struct TFlagScope {
  // A reference to the caller's own flag, so the flag must outlive the scope object.
  bool& Flag;
  bool Saved;
  explicit TFlagScope(bool& F) : Flag(F), Saved(F) { Flag = true; }
  // Puts back the value found on entry, not false: an inner scope that ends inside an outer one
  // leaves the flag set.
  ~TFlagScope() { Flag = Saved; }
};
}  // namespace

// ---- opening -------------------------------------------------------------------------------------

void TpulCustomClientDataSet::SetActive(bool V) {
  // Closing, and setting an already open dataset active again, go straight to the base class. The
  // routes below apply to a real opening: local database first, then the clone source, then the
  // ordinary open.
  if (!V || Active()) {
    TDataSet::SetActive(V);
    return;
  }
  if (OpenFromLocalDatabase()) return;
  // FCloning is set while CloneCursor is at work, so an opening that happens inside it does not
  // start a second clone.
  if (FCloneDataSet && !FCloning) {
    // A source half-way through its own opening is not opened again.
    if (!FCloneDataSet->Active() && !FCloneDataSet->FOpening) FCloneDataSet->Open();
    // KeepSettings is true here: the filter, order and provider set on this dataset stay as they
    // are and are not overwritten by the source's.
    CloneCursor(FCloneDataSet, false, true);
    // CloneCursor leaves the clone on the source's current record; an ordinary open starts at the
    // first one.
    First();
    return;
  }
  if (FOpening)
    DatabaseError("Обнаружена повторная попытка открыть источник данных (DataSet), открытие которого еще не было завершено",
                  this);
  // Clones read this flag on their source: while it is set they do not call Open on it again.
  const TpulRestoreValue Opening(FOpening, true);
  TDataSet::SetActive(true);
}

void TpulCustomClientDataSet::SetCloneDataSet(TpulCustomClientDataSet* V) {
  if (V == FCloneDataSet) return;
  if (V == this) DatabaseError(kCyclicLinks, this);
  // The open cursor may belong to the old source, so the dataset closes before the link changes.
  // It is not reopened here.
  Close();
  TpulCustomClientDataSet* old = FCloneDataSet;
  FCloneDataSet = V;
  // Must follow the assignment above, because ReleaseNotification keeps the listener as long as
  // one of the link fields still names the dataset.
  ReleaseNotification(old);
  if (V) V->AddDestroyListener(this, [this](TDataSet* D) { SourceDestroyed(D); });
}

// One listener serves all three links, and the same dataset may fill several of them, so each is
// compared by itself. The pointers are only cleared; the dying dataset is not called.
void TpulCustomClientDataSet::SourceDestroyed(TDataSet* DataSet) {
  if (DataSet == FCloneDataSet) FCloneDataSet = nullptr;
  if (DataSet == FCloneSource) FCloneSource = nullptr;
  if (DataSet == FDataSetDataSet) FDataSetDataSet = nullptr;
}

// Drops the destroy listener once no link needs it. Callers clear or replace their own link first.
// If one dataset is both clone source and master by name, clearing the first link leaves the
// listener in place for the second.
void TpulCustomClientDataSet::ReleaseNotification(TpulCustomClientDataSet* DataSet) {
  if (DataSet && DataSet != FCloneDataSet && DataSet != FCloneSource && DataSet != FDataSetDataSet)
    DataSet->RemoveDestroyListener(this);
}

// ---- the master by name ------------------------------------------------------------------------------

void TpulCustomClientDataSet::SetDataSetDataSet(TpulCustomClientDataSet* V) {
  if (V == FDataSetDataSet) return;
  if (V == this) DatabaseError(kCyclicLinks, this);
  if (TpulCustomClientDataSet* old = FDataSetDataSet) {
    // Cleared before the release below, which would otherwise still count this link as in use.
    FDataSetDataSet = nullptr;
    old->FBoundDetails.erase(std::remove(old->FBoundDetails.begin(), old->FBoundDetails.end(), this),
                             old->FBoundDetails.end());
    ReleaseNotification(old);
  }
  FDataSetDataSet = V;
  if (V) {
    V->AddDestroyListener(this, [this](TDataSet* D) { SourceDestroyed(D); });
    // The master's list holds a detail once, so RebindBoundDetails does not bind it twice.
    if (std::find(V->FBoundDetails.begin(), V->FBoundDetails.end(), this) == V->FBoundDetails.end())
      V->FBoundDetails.push_back(this);
  }
  // Also runs for a null master: no field is found then, and the old nested field is let go.
  BindDataSetField();
}

void TpulCustomClientDataSet::SetDataSetFieldName(const std::string& V) {
  if (V == FDataSetFieldName) return;
  FDataSetFieldName = V;
  BindDataSetField();
}

// Turns the master and field name into an actual field link. The result is null, which unbinds,
// while the master is missing, closed or without fields, or the name is empty; the names are kept,
// so a later call can bind. A field of another kind raises an error.
void TpulCustomClientDataSet::BindDataSetField() {
  TDataSetField* field = nullptr;
  if (FDataSetDataSet && !FDataSetFieldName.empty() && FDataSetDataSet->Active() && FDataSetDataSet->Fields().Count()) {
    TField* f = FDataSetDataSet->FieldByName(FDataSetFieldName);
    field = dynamic_cast<TDataSetField*>(f);
    if (!field) throw EInvalidCast("Неверное приведение типа класса");
  }
  // An unchanged field is not assigned again, so repeated calls from the setters and from the
  // master's opening cost nothing.
  if (field != DataSetField()) SetDataSetField(field);
}

void TpulCustomClientDataSet::RebindBoundDetails() {
  // Iterates over a copy, since binding a detail can run code that changes the list.
  for (TDataSet* d : std::vector<TDataSet*>(FBoundDetails)) {
    auto* detail = dynamic_cast<TpulCustomClientDataSet*>(d);
    if (!detail || !detail->FDataSetDataSet || detail->FDataSetFieldName.empty()) continue;
    try {
      detail->BindDataSetField();
    } catch (...) {
      // One detail that cannot be bound must not stop the master's open.
      HandleExceptionProc(std::current_exception());
    }
  }
}

void TpulCustomClientDataSet::CreateFields() {
  TDataSet::CreateFields();
  CreateMultiLanguageFields();
  CreateExtraFields();
  // Comes last: the details look their field up by name and find nothing until the fields exist.
  RebindBoundDetails();
}

// Opens this dataset on the store of Source with a cursor of its own. Reset clears filter, order
// and provider; with both flags false they are copied from the source; KeepSettings leaves them
// alone. Reset wins when both are true.
void TpulCustomClientDataSet::CloneCursor(TDataSet* Source, bool Reset, bool KeepSettings) {
  auto* src = dynamic_cast<TpulCustomClientDataSet*>(Source);
  if (!src) throw EInvalidCast("Неверное приведение типа класса");
  if (src == this) DatabaseError(kCyclicLinks, this);
  // The source is checked before Close, so an unusable source leaves this dataset open as it was.
  src->CheckActive();
  if (!src->FDSCursor) DatabaseError(pul_db::kClosedDataSet, src);
  TFlagScope cloning(FCloning);
  Close();
  if (Reset) {
    SetFiltered(false);
    SetFilter("");
    OnFilterRecord = nullptr;
    SetIndexFieldNames("");
    FAppServer.reset();
    FProviderName.clear();
  } else if (!KeepSettings) {
    SetFilter(src->Filter());
    FFilterParams.AssignValues(src->FFilterParams);
    SetFilterOptions(src->FilterOptions());
    SetFiltered(src->Filtered());
    OnFilterRecord = src->OnFilterRecord;
    SetIndexFieldNames(src->IndexFieldNames());
    FAppServer = src->FAppServer;
    FProviderName = src->FProviderName;
  }
  // Set after Close, because CloseClone clears it, and before the activation, because OpenClone
  // reads it.
  FCloneSource = src;
  FCloneReset = Reset;
  try {
    TDataSet::SetActive(true);
  } catch (...) {
    // A failed opening must not leave the dataset looking like a clone to IsRootDataSet and
    // SourceDataSet.
    FCloneSource = nullptr;
    throw;
  }
  if (Reset) {
    // Without the source's filters and order: every record in the store's order.
    DropInheritedFilters();
    ApplyIndex();
    First();
  } else if (const TBookmark bm = src->GetBookmark(); !bm.empty() && BookmarkValid(bm)) {
    // The remembered position is void once the cursor is moved directly; -1 stands for no known
    // record.
    FOnRecord = -1;
    InternalGotoBookmark(bm);
    Resync();
  }
  // Both sides listen, so a change made through either cursor reaches the other. CloseClone undoes
  // both.
  EnableChangeNotification();
  src->EnableChangeNotification();
}

void TpulCustomClientDataSet::OpenClone() {
  TpulCustomClientDataSet* src = FCloneSource;
  // A source closed meanwhile (it was this dataset's own clone) has nothing to show.
  if (!src->FDSCursor || !src->FDSBase) DatabaseError(pul_db::kClosedDataSet, src);
  // Fields computed into the store cannot be computed by a dataset that shares it.
  for (const auto& f : Fields())
    if (f->FieldKind() == fkInternalCalc)
      DatabaseError("Вычисляемые поля типа InternalCalc не могут быть объявлены в источнике данных (DataSet) являющимся клоном",
                    this);
  // The store itself is shared, not copied: an edit through the source or the clone changes the
  // same records.
  FDSBase = src->FDSBase;
  try {
    CreateEngine(src->FDSCursor.get());
    InitFieldDefsFromStore();
  } catch (...) {
    // The cursor works on the store, so it goes first.
    FDSCursor.reset();
    FDSBase.reset();
    throw;
  }
  // The clone shows what the shared store holds and counts its own fetching as finished.
  FProviderEOF = true;
  if (std::find(src->FClones.begin(), src->FClones.end(), this) == src->FClones.end()) src->FClones.push_back(this);
  src->AddDestroyListener(this, [this](TDataSet* D) { SourceDestroyed(D); });
}

// Takes the dataset out of the clone tree: its own clones close first, then its callback goes,
// then it leaves its source. Clones would otherwise be left on a source that has already closed.
void TpulCustomClientDataSet::CloseClone() {
  // The clones of this dataset go first, the last made first.
  while (!FClones.empty()) {
    TpulCustomClientDataSet* clone = FClones.back();
    // Closing normally removes the clone from FClones through its own CloseClone, hence the loop
    // on back() instead of an iterator.
    clone->Close();
    // A clone that could not close must not keep this loop going.
    if (!FClones.empty() && FClones.back() == clone) FClones.pop_back();
  }
  // Set to zero outright instead of counted down, because the cursor that carried the callback is
  // going away.
  FChangeNotifyCount = 0;
  // The engine holds a bare pointer to this dataset, which must be withdrawn while the cursor
  // still exists.
  if (FDSCursor) FDSCursor->SetNotifyCallBack(nullptr, nullptr);
  if (TpulCustomClientDataSet* src = FCloneSource) {
    FCloneSource = nullptr;
    src->FClones.erase(std::remove(src->FClones.begin(), src->FClones.end(), this), src->FClones.end());
    ReleaseNotification(src);
    // Gives back the count CloneCursor took on the source; the source's callback stays while other
    // clones hold theirs.
    src->DisableChangeNotification();
  }
}

void TpulCustomClientDataSet::DropInheritedFilters() {
  if (!FDSCursor) return;
  // The engine copies a source's filters under the source cursor's number; each number's
  // expression filter handle is twice it, its callback filter handle one more.
  for (TpulCustomClientDataSet* src = FCloneSource; src; src = src->FCloneSource) {
    // The walk covers the whole chain, so a clone of a clone also sheds the filters of the first
    // source.
    if (!src->FDSCursor) continue;
    const TDSCursor* cursor = TDSCursor::FromIntf(src->FDSCursor.get());
    if (!cursor) continue;
    // For a source cursor numbered 3 the two handles are 6 and 7.
    FDSCursor->DropFilter(cursor->Id() * 2);
    FDSCursor->DropFilter(cursor->Id() * 2 + 1);
  }
  FOnRecord = -1;
}

void TpulCustomClientDataSet::InitFieldDefs() {
  // Before opening there is no store to read, so the definitions come from the future source,
  // which refreshes its own first.
  if (FCloneDataSet && !FDSCursor) {
    FCloneDataSet->InitFieldDefs();
    FieldDefs().Clear();
    const TFieldDefs& from = FCloneDataSet->FieldDefs();
    std::function<void(const TFieldDefs&, TFieldDefs&)> copy = [&](const TFieldDefs& From, TFieldDefs& To) {
      for (int i = 0; i < From.Count(); ++i) {
        const TFieldDef& d = From[i];
        TFieldDef& n = To.Add(d.Name(), d.DataType(), d.Size(), d.Required(), d.FieldNo());
        n.SetPrecision(d.Precision());
        n.SetAttributes(d.Attributes());
        n.SetInternalCalcField(d.InternalCalcField());
        n.SetProviderFlags(d.ProviderFlags());
        // Nested tables carry definitions of their own, copied by recursion to any depth.
        if (d.HasChildDefs()) copy(const_cast<TFieldDef&>(d).ChildDefs(), n.ChildDefs());
      }
    };
    copy(from, FieldDefs());
    return;
  }
  if (FDSBase) InitFieldDefsFromStore();
}

// ---- datasets that share data --------------------------------------------------------------------

bool TpulCustomClientDataSet::IsRootDataSet() const { return !FCloneSource && !FCloneDataSet && !DataSetField(); }

// Finds the dataset whose data this one shows. For a nested dataset that is the one on the same
// field under its parent's source: if B is a clone of A, the dataset on B's field Lines has A's
// dataset on Lines as its source. Null ends the chain.
TpulCustomClientDataSet* TpulCustomClientDataSet::SourceDataSet() {
  if (FCloneSource) return FCloneSource;
  TDataSetField* field = DataSetField();
  if (!field) return nullptr;
  auto* parent = dynamic_cast<TpulCustomClientDataSet*>(field->DataSet());
  TpulCustomClientDataSet* parentSource = parent ? parent->SourceDataSet() : nullptr;
  if (!parentSource) return nullptr;
  for (TDataSet* n : parentSource->NestedDataSets())
    if (auto* nested = dynamic_cast<TpulCustomClientDataSet*>(n);
        nested && nested->DataSetField() && SameName(nested->DataSetField()->FieldName(), field->FieldName()))
      return nested;
  return nullptr;
}

TpulCustomClientDataSet* TpulCustomClientDataSet::GetRootSource() {
  TpulCustomClientDataSet* ds = this;
  // A chain of sources is finite; the bound only guards against a corrupted one.
  for (int i = 0; i < 1000; ++i) {
    TpulCustomClientDataSet* next = ds->SourceDataSet();
    if (!next || next == ds) break;
    ds = next;
  }
  return ds;
}

// Adds this dataset, its clones and its counterparts under other parents, depth first. The
// membership test ends the recursion, since these links lead back to datasets already visited.
void TpulCustomClientDataSet::CollectSharing(std::vector<TpulCustomClientDataSet*>& List) {
  if (std::find(List.begin(), List.end(), this) != List.end()) return;
  List.push_back(this);
  for (TpulCustomClientDataSet* c : std::vector<TpulCustomClientDataSet*>(FClones)) c->CollectSharing(List);
  // Under every dataset sharing the parent's data, the nested dataset of the same field
  // shows this dataset's data too.
  TDataSetField* field = DataSetField();
  auto* parent = field ? dynamic_cast<TpulCustomClientDataSet*>(field->DataSet()) : nullptr;
  if (!parent) return;
  // A list of its own: the parents share the parent's data, not this dataset's, and must not get
  // into List.
  std::vector<TpulCustomClientDataSet*> parents;
  parent->GetRootSource()->CollectSharing(parents);
  for (TpulCustomClientDataSet* p : parents)
    for (TDataSet* n : p->NestedDataSets())
      if (auto* nested = dynamic_cast<TpulCustomClientDataSet*>(n);
          nested && nested->DataSetField() && SameName(nested->DataSetField()->FieldName(), field->FieldName()))
        nested->CollectSharing(List);
}

void TpulCustomClientDataSet::GetSharingDataSets(std::vector<TpulCustomClientDataSet*>& List) {
  List.clear();
  // Starting at the root also reaches the source and sibling clones, which a walk down from this
  // dataset would miss.
  GetRootSource()->CollectSharing(List);
  List.erase(std::remove(List.begin(), List.end(), this), List.end());
}

// Climbs from nested dataset to parent and from clone to source, the parent first when there are
// both. One closed level, or one in edit, insert or key search, makes the answer false.
bool TpulCustomClientDataSet::IsChainBrowsing() {
  TDataSet* ds = this;
  for (int i = 0; ds && i < 1000; ++i) {
    const TDataSetState s = ds->State();
    if (!ds->Active() || s == dsEdit || s == dsInsert || s == dsSetKey) return false;
    if (TDataSet* parent = ds->ParentDataSet()) {
      ds = parent;
    } else if (auto* c = dynamic_cast<TpulCustomClientDataSet*>(ds); c && c->FCloneSource) {
      ds = c->FCloneSource;
    } else {
      return true;
    }
  }
  return true;
}

// ---- change notification -------------------------------------------------------------------------

void TpulCustomClientDataSet::ChangeCallback(void* ClientData) {
  // ClientData is the dataset InstallChangeCallback registered. NotifyClones calls this function
  // directly too, so errors are swallowed on both paths.
  try {
    static_cast<TpulCustomClientDataSet*>(ClientData)->CursorChangeCallback();
  } catch (...) {
    // A notice must never break the change that caused it.
  }
}

void TpulCustomClientDataSet::InstallChangeCallback(bool On) {
  if (FDSCursor) FDSCursor->SetNotifyCallBack(On ? this : nullptr, On ? &ChangeCallback : nullptr);
}

void TpulCustomClientDataSet::EnableChangeNotification() {
  // Requests are counted. With two clones the count goes from 1 to 2, and closing one leaves 1, so
  // the callback stays until the last has gone.
  if (++FChangeNotifyCount != 1) return;
  InstallChangeCallback(true);
  for (TDataSet* n : std::vector<TDataSet*>(NestedDataSets()))
    if (auto* nested = dynamic_cast<TpulCustomClientDataSet*>(n); nested && nested->Active())
      nested->EnableChangeNotification();
}

void TpulCustomClientDataSet::DisableChangeNotification() {
  // CloseClone may already have set the count to zero; a late call must not push it below.
  if (FChangeNotifyCount <= 0) return;
  if (--FChangeNotifyCount != 0) return;
  InstallChangeCallback(false);
  for (TDataSet* n : std::vector<TDataSet*>(NestedDataSets()))
    if (auto* nested = dynamic_cast<TpulCustomClientDataSet*>(n); nested && nested->Active())
      nested->DisableChangeNotification();
}

void TpulCustomClientDataSet::CursorChangeCallback() {
  if (!Active() || !FDSCursor) return;
  // Done even for the dataset's own change, because the remembered position may be stale either
  // way.
  FOnRecord = -1;
  // While the dataset makes the change itself, no Resync may run in the middle of it.
  if (FOwnChange > 0) return;
  switch (State()) {
    case dsBrowse:
      Resync();
      break;
    case dsEdit:
      // The edit buffer keeps its values; its blobs must not point at versions the store
      // has let go.
      if (FDSBase && !FRecBuf.empty()) FDSBase->SetProp(dspropRESETBLOBFIELDS, intptr_t(FRecBuf.data()));
      break;
    default:
      break;
  }
}

void TpulCustomClientDataSet::NotifyClones() {
  // Works on a copy, because a notice can resynchronise a clone and so run code that closes it.
  // This dataset itself gets no notice.
  for (TpulCustomClientDataSet* c : std::vector<TpulCustomClientDataSet*>(FClones)) {
    ChangeCallback(c);
    c->NotifyClones();
  }
}

// ---- the provider connection ------------------------------------------------------------------------

void TpulCustomClientDataSet::SetAppServer(std::shared_ptr<IAppServer> V) {
  // Worked out before the move, which empties V. ServerReleased runs when a connection was really
  // held, not when null replaces null.
  const bool released = !V && FAppServer;
  FAppServer = std::move(V);
  if (released) ServerReleased();
}

bool TpulCustomClientDataSet::NeedAppServer() {
  // The connection is obtained at first need and then reused; false means none could be supplied.
  if (!FAppServer) FAppServer = SupplyAppServer();
  return FAppServer != nullptr;
}

void TpulCustomClientDataSet::SetAutoBriefcase(bool V) {
  if (V == FAutoBriefcase) return;
  FAutoBriefcase = V;
  // Switching the mode off restores no connection here; NeedAppServer asks for one when it is next
  // needed.
  if (V && Active()) SetAppServer(nullptr);
}

void TpulCustomClientDataSet::DoAfterOpen() {
  // CreateFields does this for default fields; other fields exist without it, so their details are
  // bound here.
  if (!DefaultFields()) RebindBoundDetails();
  if (FAutoBriefcase) SetAppServer(nullptr);
  RecalcMastersAfterOpen();
  // The aggregates name fields: they go in once the fields exist. One that does not compile
  // is reported after the open completes; the dataset stays open.
  std::string aggError;
  try {
    UpdateAggregates();
  } catch (const EDatabaseError& e) {
    // Other kinds of exception are not held back and leave the method at once.
    aggError = e.what();
  }
  TDataSet::DoAfterOpen();
  // Thrown after the base class has finished, so the AfterOpen work is done by then.
  if (!aggError.empty()) throw EDatabaseError(aggError);
}

void TpulCustomClientDataSet::ClearKeyCounters() {
  FAutoKeyCounter = Variant();
  std::function<void(TpulCustomClientDataSet*)> clear = [&](TpulCustomClientDataSet* DS) {
    DS->FAutoKeyCounter = Variant();
    for (TDataSet* n : DS->NestedDataSets())
      if (auto* nested = dynamic_cast<TpulCustomClientDataSet*>(n)) clear(nested);
  };
  // The root source and this dataset can have different nested datasets, so both trees are
  // cleared.
  clear(GetRootSource());
  clear(this);
}
