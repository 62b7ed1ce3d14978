/*
 * Connects controls and detail datasets to a dataset through a data source that passes events on.
 * An event enters TDataSource::DataEvent, goes to each registered link, and TDataLink::DataEvent
 * turns it into a virtual call that the field and master links answer with their handlers. State
 * events are treated apart: the source compares states, and each link works out its active and
 * editing flags again. Sources and links hold plain pointers to each other, so both destructors
 * have to unregister.
 */
#include "clientdata/DB.h"

#include <algorithm>

#include "clientdata/DBImpl.h"
#include "runtime/pulRestore.h"

using namespace pul_db;

// ---- data links and sources -------------------------------------------------------------------

TDataLink::~TDataLink() {
  // Unregisters directly instead of through SetDataSource(nullptr), whose state update could make
  // virtual calls when the derived part is already gone.
  if (FDataSource) FDataSource->RemoveDataLink(this);
}

void TDataLink::SetDataSource(TDataSource* V) {
  if (V == FDataSource) return;
  if (FDataSource) FDataSource->RemoveDataLink(this);
  FDataSource = V;
  if (FDataSource) FDataSource->AddDataLink(this);
  UpdateState();
}

TDataSet* TDataLink::DataSet() const { return FDataSource ? FDataSource->DataSet() : nullptr; }

void TDataLink::SetReadOnly(bool V) {
  if (V == FReadOnly) return;
  FReadOnly = V;
  UpdateState();
}

// Asks the source to start editing, then reports FEditing, which UpdateState sets when the state
// event arrives. A read-only link makes no request.
bool TDataLink::Edit() {
  if (!FReadOnly && FDataSource) FDataSource->Edit();
  return FEditing;
}

void TDataLink::UpdateRecord() {
  // While the flag is set, DataEvent drops the change events caused by the link's own write. The
  // guard restores the old value even when UpdateData raises.
  const TpulRestoreValue Updating(FUpdating, true);
  UpdateData();
}

void TDataLink::SetActive(bool V) {
  if (V == FActive) return;
  FActive = V;
  ActiveChanged();
}

void TDataLink::SetEditing(bool V) {
  if (V == FEditing) return;
  FEditing = V;
  EditingChanged();
}

void TDataLink::UpdateState() {
  TDataSet* ds = DataSet();
  const bool active = FDataSource && FDataSource->Enabled() && ds && ds->Active();
  // Activity is settled before editing, so EditingChanged already finds the link in its new active
  // state.
  SetActive(active);
  const TDataSetState s = active ? ds->State() : dsInactive;
  SetEditing(active && !FReadOnly && (s == dsEdit || s == dsInsert || s == dsSetKey));
}

void TDataLink::DataEvent(TDataEvent Event, intptr_t Info) {
  // Handled before the FActive test, because this is the event that makes an inactive link active.
  if (Event == deUpdateState) {
    UpdateState();
    return;
  }
  if (!FActive) return;
  switch (Event) {
    case deFieldChange: case deRecordChange:
      // Info carries the changed field, or null when the whole record changed.
      if (!FUpdating) RecordChanged(reinterpret_cast<TField*>(Info));
      break;
    case deDataSetChange: DataSetChanged(); break;
    case deDataSetScroll: DataSetScrolled(int(Info)); break;
    case deLayoutChange: LayoutChanged(); break;
    case deUpdateRecord: UpdateRecord(); break;
    case deCheckBrowseMode: CheckBrowseMode(); break;
    case deFocusControl: FocusControl(reinterpret_cast<TField*>(Info)); break;
    default: break;
  }
}

void TFieldDataLink::SetFieldName(const std::string& V) {
  if (V == FFieldName) return;
  FFieldName = V;
  UpdateField();
}

void TFieldDataLink::UpdateField() {
  TField* f = nullptr;
  // An unknown name raises an error here, whereas ActiveChanged uses FindField and leaves the link
  // without a field.
  if (Active() && !FFieldName.empty()) f = DataSet()->FieldByName(FFieldName);
  if (f != FField) {
    FField = f;
    FModified = false;
  }
  if (OnDataChange) OnDataChange(this);
}

bool TFieldDataLink::CanModify() const {
  return !ReadOnly() && FField && FField->CanModify();
}

void TFieldDataLink::Reset() {
  FModified = false;
  if (OnDataChange) OnDataChange(this);
}

void TFieldDataLink::ActiveChanged() {
  // The old pointer may belong to a dataset that has closed or been replaced, so it is dropped
  // before the new lookup.
  FField = nullptr;
  if (Active() && !FFieldName.empty()) FField = DataSet()->FindField(FFieldName);
  FModified = false;
  if (OnActiveChange) OnActiveChange(this);
  if (OnDataChange) OnDataChange(this);
}

void TFieldDataLink::LayoutChanged() { UpdateField(); }

void TFieldDataLink::RecordChanged(TField* Field) {
  // Changes of other fields are ignored, but a null field means the whole record and always
  // refreshes.
  if (Field && Field != FField) return;
  FModified = false;
  if (OnDataChange) OnDataChange(this);
}

void TFieldDataLink::EditingChanged() {
  if (OnEditingChange) OnEditingChange(this);
}

// Writes only after a modification. If the handler raises, FModified stays set, so the edit is
// still pending.
void TFieldDataLink::UpdateData() {
  if (!FModified) return;
  if (FField && OnUpdateData) OnUpdateData(this);
  FModified = false;
}

void TFieldDataLink::FocusControl(TField* Field) {
  if (Field && Field == FField && OnFocusControl) OnFocusControl(this);
}

void TMasterDataLink::SetFieldNames(const std::string& V) {
  if (V == FFieldNames) return;
  FFieldNames = V;
  ActiveChanged();
}

void TMasterDataLink::FindFields() {
  FFields.clear();
  if (Active() && !FFieldNames.empty()) DataSet()->GetFieldList(FFields, FFieldNames);
}

// Looks the master fields up again, then reports either a usable master or, when inactive or
// without fields, a disabled one.
void TMasterDataLink::ActiveChanged() {
  FindFields();
  if (Active() && !FFields.empty()) {
    if (OnMasterChange) OnMasterChange();
  } else if (OnMasterDisable) {
    OnMasterDisable();
  }
}

void TMasterDataLink::LayoutChanged() { ActiveChanged(); }

void TMasterDataLink::RecordChanged(TField* Field) {
  if (FFields.empty() || DataSource()->State() == dsSetKey) return;
  // Details depend only on the linked fields, so a change to any other field does not disturb
  // them. A null field counts as a change.
  if (Field && std::find(FFields.begin(), FFields.end(), Field) == FFields.end()) return;
  if (OnMasterChange) OnMasterChange();
}

TDataSource::~TDataSource() {
  SetDataSet(nullptr);
  // Walks a copy, because each SetDataSource(nullptr) removes its link from FDataLinks.
  for (TDataLink* l : std::vector<TDataLink*>(FDataLinks)) l->SetDataSource(nullptr);
}

void TDataSource::SetDataSet(TDataSet* V) {
  if (V == FDataSet) return;
  if (FDataSet) {
    auto& list = FDataSet->FDataSources;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  FDataSet = V;
  if (FDataSet) FDataSet->FDataSources.push_back(this);
  // Sent after both lists are updated, so the state is taken from the new dataset.
  DataEvent(deUpdateState, 0);
}

void TDataSource::SetEnabled(bool V) {
  if (V == FEnabled) return;
  FEnabled = V;
  DataEvent(deUpdateState, 0);
}

void TDataSource::Edit() {
  // Only browsing leads to editing. In other states, such as dsInsert, the call does nothing.
  if (FAutoEdit && FDataSet && FDataSet->State() == dsBrowse) FDataSet->Edit();
}

// Follows the chain of parent datasets, so a nested dataset counts as linked to its owner as well
// as to itself.
bool TDataSource::IsLinkedTo(const TDataSet* DataSet) const {
  for (TDataSet* ds = FDataSet; ds; ds = ds->ParentDataSet())
    if (ds == DataSet) return true;
  return false;
}

void TDataSource::AddDataLink(TDataLink* Link) { FDataLinks.push_back(Link); }

void TDataSource::RemoveDataLink(TDataLink* Link) {
  FDataLinks.erase(std::remove(FDataLinks.begin(), FDataLinks.end(), Link), FDataLinks.end());
}

void TDataSource::NotifyDataLinks(TDataEvent Event, intptr_t Info) {
  // A link may leave the list while being told (a control freed by the event).
  const std::vector<TDataLink*> links = FDataLinks;
  // A link that has left is only compared by address, never called. Links added meanwhile miss
  // this event.
  for (TDataLink* l : links)
    if (std::find(FDataLinks.begin(), FDataLinks.end(), l) != FDataLinks.end()) l->DataEvent(Event, Info);
}

void TDataSource::DataEvent(TDataEvent Event, intptr_t Info) {
  if (Event == deUpdateState) {
    const TDataSetState s = FEnabled && FDataSet ? FDataSet->State() : dsInactive;
    if (s != FState) {
      // Stored before the links are told, so that those asking State() during the event see the
      // new value.
      FState = s;
      NotifyDataLinks(deUpdateState, 0);
      if (OnStateChange) OnStateChange(this);
    }
    return;
  }
  if (!FEnabled) return;
  // Links are told before the source's own handler runs.
  NotifyDataLinks(Event, Info);
  switch (Event) {
    case deFieldChange:
      if (OnDataChange) OnDataChange(this, reinterpret_cast<TField*>(Info));
      break;
    case deRecordChange: case deDataSetChange: case deDataSetScroll: case deLayoutChange:
      if (OnDataChange) OnDataChange(this, nullptr);
      break;
    case deUpdateRecord:
      if (OnUpdateData) OnUpdateData(this);
      break;
    default:
      break;
  }
}
