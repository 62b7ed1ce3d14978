/*
 * Implements the client datasets that work against server providers, with the save, lock and
 * refresh protocol around them. Requests wrap their owner data in a named-value list that also
 * carries session data, locks, parameters and numbers, and the answer is unwrapped afterwards; in
 * the root dataset of a frame, FCall decides what is added and what is read back. ApplyUpdates
 * saves and then announces the saved keys on the auto-refresh bus, where other open datasets take
 * them in AutoRefreshHandler. Lock conflicts travel as EgarLockRetry and EgarLockCancel, which
 * loops around the calls turn into another attempt or a stop.
 */
#include "framework/garDBClient.h"

#include <algorithm>
#include <map>

#include "clientdata/pulDBUtils.h"
#include "framework/garDataFrame.h"
#include "connection/pulConnectionBroker.h"
#include "clientdata/pulDataFrame.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "connection/rotInterchangeErrors.h"

namespace {

// Stored in FAutoRefreshTag to mean "no auto-refresh". An empty field can't say that, because
// empty already means "use the default tag".
const std::string kNoRefreshTag(1, '\x15');

bool IsArray(const Variant& V) { return VarIsArray(V); }

// Name of an odk value present in a named-value list.
bool HasNamedValue(const Variant& List, const std::string& Name) { return FindNamedValue(List, Name) >= 0; }

}  // namespace

// One set of hooks for the whole program. Each hook is optional: the code here tests it before
// calling, so a program that sets none still works, without session data, conflict dialogs or
// local synchronisation.
TgarSessionHooks& SessionHooks() {
  static TgarSessionHooks Hooks;
  return Hooks;
}

// ---- EgarUpdateError ---------------------------------------------------------------------------

void EgarUpdateError::Add(const std::string& Line, int32_t Code) {
  // The message is rebuilt from all lines on each call, with the final line breaks cut off: after
  // "A" and "B" it reads "A", a line break, "B". The codes stay beside their lines in FLines.
  FLines.emplace_back(Line, Code);
  std::string Text;
  for (const auto& L : FLines) Text += L.first + "\n";
  while (!Text.empty() && (Text.back() == '\n' || Text.back() == '\r')) Text.pop_back();
  SetMessage(Text);
}

// ---- TgarCustomClientDataSet -------------------------------------------------------------------

// Framework datasets fetch only what they are asked for (held-back details wait for a request).
TgarCustomClientDataSet::TgarCustomClientDataSet() { SetFetchOnDemand(false); }

// The registered handler captures this, so the entry must be gone before the object is.
// UnregisterRefresh does nothing if closing has already removed it.
TgarCustomClientDataSet::~TgarCustomClientDataSet() { UnregisterRefresh(); }

void TgarCustomClientDataSet::GetConnectionIdentity(const void*& Broker, const void*& Child,
                                                    std::string& ChildName) const {
  if (!FConnectionBroker && !FChildConnection) {
    TpulCustomClientDataSet::GetConnectionIdentity(Broker, Child, ChildName);
    return;
  }
  Broker = FConnectionBroker;
  Child = FChildConnection;
  ChildName = FChildConnection ? FChildConnection->ChildName : std::string();
}

void TgarCustomClientDataSet::NotifyLayoutChanged(bool Nested) {
  DataEvent(deLayoutChange, 0);
  if (Nested)
    for (TDataSet* D : NestedDataSets()) D->DataEvent(deLayoutChange, 0);
}

// The tag is the provider name up to its last underscore, so providers that differ only in their
// ending share one: "AS_Job_LookupEx" gives "AS_Job". A name without an underscore is taken whole.
// Nested datasets and those without a server or provider have no tag and so take no part in
// auto-refresh.
std::string TgarCustomClientDataSet::DefaultAutoRefreshTag() const {
  // A server dropped after open still counts while its connection can give it again.
  const bool Served = AppServer() || (FServerFromConnection && (FConnectionBroker || FChildConnection));
  if (!Served || ProviderName().empty() || DataSetField()) return {};
  const std::string& Name = ProviderName();
  const size_t Pos = Name.rfind('_');
  return Pos == std::string::npos ? Name : Name.substr(0, Pos);
}

std::string TgarCustomClientDataSet::AutoRefreshTag() const {
  if (FAutoRefreshTag.empty()) return DefaultAutoRefreshTag();
  if (FAutoRefreshTag == kNoRefreshTag) return {};
  return FAutoRefreshTag;
}

// An empty value or "X" switches auto-refresh off. A value equal to the default is stored as
// empty, so the tag goes on following the provider name if that changes later; anything else is
// kept as given.
void TgarCustomClientDataSet::SetAutoRefreshTag(const std::string& V) {
  if (V.empty() || AnsiSameText(V, "X"))
    FAutoRefreshTag = kNoRefreshTag;
  else if (AnsiSameText(V, DefaultAutoRefreshTag()))
    FAutoRefreshTag.clear();
  else
    FAutoRefreshTag = V;
}

// The way to the server for calls that can't do without one: it raises an error when the provider
// name is empty or no server can be had, so callers use the result without a test. The const_cast
// is there because NeedAppServer may obtain the server and is not const.
IAppServer& TgarCustomClientDataSet::Provider() const {
  if (ProviderName().empty() || !const_cast<TgarCustomClientDataSet*>(this)->NeedAppServer())
    DatabaseError("Отсутствует поставщик данных или пакет данных", this);
  return *AppServer();
}

// The cached table name was learnt from the old provider, so it goes with it and GetTableName asks
// again.
void TgarCustomClientDataSet::SetProviderName(const std::string& V) {
  TpulCustomClientDataSet::SetProviderName(V);
  FTableName.clear();
}

namespace {

// The server of a connection, asked for on every call: the connection opens on the first one
// and a reconnect is followed.
class TgarConnectionAppServer : public IAppServer {
public:
  explicit TgarConnectionAppServer(TgarCustomClientDataSet* DataSet) : FDataSet(DataSet) {}
  Variant AS_ApplyUpdates(const std::string& ProviderName, const Variant& Delta, int32_t MaxErrors,
                          int32_t& ErrorCount, Variant& OwnerData) override {
    return Server()->AS_ApplyUpdates(ProviderName, Delta, MaxErrors, ErrorCount, OwnerData);
  }
  Variant AS_GetRecords(const std::string& ProviderName, int32_t Count, int32_t& RecsOut, int32_t Options,
                        const std::string& CommandText, Variant& Params, Variant& OwnerData) override {
    return Server()->AS_GetRecords(ProviderName, Count, RecsOut, Options, CommandText, Params, OwnerData);
  }
  Variant AS_DataRequest(const std::string& ProviderName, const Variant& Data) override {
    return Server()->AS_DataRequest(ProviderName, Data);
  }
  Variant AS_GetProviderNames() override { return Server()->AS_GetProviderNames(); }
  Variant AS_GetParams(const std::string& ProviderName, Variant& OwnerData) override {
    return Server()->AS_GetParams(ProviderName, OwnerData);
  }
  Variant AS_RowRequest(const std::string& ProviderName, const Variant& Row, int32_t RequestType,
                        Variant& OwnerData) override {
    return Server()->AS_RowRequest(ProviderName, Row, RequestType, OwnerData);
  }
  void AS_Execute(const std::string& ProviderName, const std::string& CommandText, Variant& Params,
                  Variant& OwnerData) override {
    Server()->AS_Execute(ProviderName, CommandText, Params, OwnerData);
  }

private:
  // Each call holds the server it was given until it returns.
  std::shared_ptr<IAppServer> Server() {
    std::shared_ptr<IAppServer> S;
    if (FDataSet->ConnectionBroker())
      S = FDataSet->ConnectionBroker()->GetServer();
    else if (FDataSet->ChildConnection())
      S = FDataSet->ChildConnection()->GetServer();
    // Reached with an empty pointer when the dataset has neither connection or the connection gave
    // no server; the error keeps the callers above from using a null one.
    if (!S) DatabaseError("Отсутствует поставщик данных или пакет данных", FDataSet);
    return S;
  }
  TgarCustomClientDataSet* FDataSet;
};

}  // namespace

void TgarCustomClientDataSet::SetConnectionBroker(TgarConnectionBroker* V) {
  FConnectionBroker = V;
  ConnectionChanged();
}

void TgarCustomClientDataSet::SetChildConnection(TgarChildConnection* V) {
  FChildConnection = V;
  ConnectionChanged();
}

void TgarCustomClientDataSet::ConnectionChanged() {
  if (FConnectionBroker || FChildConnection) {
    if (!FServerFromConnection) TpulCustomClientDataSet::SetAppServer(std::make_shared<TgarConnectionAppServer>(this));
    FServerFromConnection = true;
  } else if (FServerFromConnection) {
    TpulCustomClientDataSet::SetAppServer(nullptr);
    FServerFromConnection = false;
  }
  FTableName.clear();
}

std::shared_ptr<IAppServer> TgarCustomClientDataSet::SupplyAppServer() {
  if (!FServerFromConnection || (!FConnectionBroker && !FChildConnection)) return nullptr;
  return std::make_shared<TgarConnectionAppServer>(this);
}

// Lets the connection close if nobody else needs it. A server set directly has no connection to
// close, hence the early return.
void TgarCustomClientDataSet::ServerReleased() {
  if (!FServerFromConnection) return;
  if (FConnectionBroker)
    FConnectionBroker->DisconnectIfUnused();
  else if (FChildConnection)
    FChildConnection->DisconnectIfUnused();
}

// A directly given server and a connection exclude each other. The connection fields are cleared
// here by hand, since going through their setters would run ConnectionChanged and touch the server
// as well.
void TgarCustomClientDataSet::SetAppServer(std::shared_ptr<IAppServer> V) {
  FServerFromConnection = false;
  FConnectionBroker = nullptr;
  FChildConnection = nullptr;
  TpulCustomClientDataSet::SetAppServer(std::move(V));
  FTableName.clear();
}

// Turns the caller's owner data into one entry of a named-value list, under odkInnerOwnerData,
// beside the entries the framework adds. UnwrapOwnerData does the reverse, so event handlers see
// only their own data. Callers add further entries after this call, never before it, or they would
// end up inside the inner value.
void TgarCustomClientDataSet::WrapOwnerData(Variant& OwnerData) {
  const Variant Inner = OwnerData;
  OwnerData = Variant::Null();
  // The link tag serves one request only. The reset runs on leaving, also after an error, so a
  // later request can't carry the tag of an earlier save; ApplyUpdates therefore sets it again for
  // each attempt.
  struct TResetTag {
    TGUID& Tag;
    ~TResetTag() { Tag = GUID_NULL; }
  } Reset{FLinkTag};
  if (FDesigning) {
    AddNamedValue(OwnerData, odkDesignTime, Variant(true));
  } else if (SessionHooks().GetSessionLinkData) {
    TrotLinkData LinkData;
    SessionHooks().GetSessionLinkData(LinkData);
    LinkData.RequestGUID = FLinkTag;
    AddNamedValue(OwnerData, odkLinkData, WriteLinkData(LinkData));
  }
  // During an auto-refresh the record has only just been changed, and a replica might not have it
  // yet, so the request asks that none be used.
  if (FProhibitUseRepl || IsAutoRefreshing()) AddNamedValue(OwnerData, odkNoReplica, Variant(true));
  AddNamedValue(OwnerData, odkInnerOwnerData, Inner);
}

// Must run last on an answer: the final assignment replaces the whole list by the inner value, and
// named entries not read before are gone. The session's link data and a confirmation request are
// handled on the way; a confirmation number of zero or below, or none, asks for nothing.
void TgarCustomClientDataSet::UnwrapOwnerData(Variant& OwnerData) {
  if (!FDesigning && SessionHooks().SetSessionLinkData) {
    const Variant Data = GetNamedValue(OwnerData, odkLinkData);
    if (IsArray(Data)) {
      TrotLinkData LinkData;
      ReadLinkData(Data, LinkData);
      SessionHooks().SetSessionLinkData(LinkData);
    }
  }
  const int32_t Confirm = VarToIntDef(GetNamedValue(OwnerData, odkConfirmRequest), 0);
  if (Confirm > 0 && SessionHooks().ConfirmServerRequest) SessionHooks().ConfirmServerRequest(Confirm);
  OwnerData = GetNamedValue(OwnerData, odkInnerOwnerData);
}

namespace {

// Rows that take a server key by their "Id" alone: the top rows by the keys of tables that are none
// of its nested datasets, a nested dataset's rows by the keys of the dataset's name (lower case).
void RemapIds(TpulCustomClientDataSet& D, const std::string& Table,
              const std::map<std::string, std::map<int64_t, int64_t>>& Maps, bool Top) {
  std::vector<TDataSetField*> Details;
  for (const auto& Owned : D.Fields())
    if (auto* Nested = dynamic_cast<TDataSetField*>(Owned.get())) Details.push_back(Nested);
  TField* Id = D.FindField("Id");
  for (D.First(); !D.Eof(); D.Next()) {
    // A new row without a key of its own was saved under the temporary key 0.
    const int64_t Temporary = Id && !Id->IsNull() ? Id->AsLargeInt() : 0;
    if (Id)
      for (const auto& [Name, Map] : Maps) {
        bool Nested = false;
        for (TDataSetField* F : Details) Nested = Nested || AsciiLowerCase(F->FieldName()) == Name;
        // For top rows a map is skipped if its table is one of the nested datasets; for nested
        // rows it is skipped unless it is their own. A detail row with temporary key -1 therefore
        // doesn't take the key meant for a master row that also has -1.
        if (Top ? Nested : Name != Table) continue;
        const auto Key = Map.find(Temporary);
        if (Key == Map.end()) continue;
        // The key field may be read-only to the user, so the flag is lifted for this one
        // assignment and put back before the post.
        const bool ReadOnly = Id->ReadOnly();
        D.Edit();
        Id->SetReadOnly(false);
        Id->SetValue(Variant(static_cast<long long>(Key->second)));
        Id->SetReadOnly(ReadOnly);
        D.Post();
        // One key per row: without the break a key just written could be looked up in the next map
        // and replaced again.
        break;
      }
    for (TDataSetField* F : Details) {
      // A temporary dataset opened on the nested field shows the details of the current row only,
      // so it is opened and detached again for every master row.
      TpulClientDataSet Detail;
      Detail.SetDataSetField(F);
      Detail.Open();
      RemapIds(Detail, AsciiLowerCase(F->FieldName()), Maps, false);
      Detail.Close();
      Detail.SetDataSetField(nullptr);
    }
  }
}

// The keys a save's answer gives, taken by the rows' "Id" (the default when a dataset has no
// OnNewKeys of its own).
void ApplyNewKeysById(TpulCustomClientDataSet& Top, const std::vector<TprotNewKey>& Keys) {
  // Groups the keys by table and temporary key, for instance "job", -1 to 57, then lets RemapIds
  // walk a clone of the top dataset. If one table names the same temporary key twice, the later
  // entry counts.
  if (Keys.empty() || !Top.Active()) return;
  std::map<std::string, std::map<int64_t, int64_t>> Maps;
  for (const TprotNewKey& K : Keys) Maps[AsciiLowerCase(K.Table)][K.Temporary] = K.Key;
  // A private cursor on the dataset's store: its own cursor keeps its place and its events.
  TpulClientDataSet Root;
  Root.CloneCursor(&Top, true);
  RemapIds(Root, std::string(), Maps, true);
  Root.Close();
}

}  // namespace

// Reads the answer to a save. True means everything was saved and the change log is merged; false
// means the answer is not in a form known here and is left to the caller. An answer that reports
// errors never returns normally: it ends in EgarUpdateError or in Abort.
bool TgarCustomClientDataSet::HandleUpdateResults(const Variant& Results) {
  std::vector<TprotNewKey> Keys;
  if (ReadNewKeysAnswer(Results, Keys)) {
    // Everything was saved: the new rows take the server's keys before the log is merged (a card's
    // new record took none, and so was saved under a key the server never gave it).
    TpulCustomClientDataSet* Top = this;
    while (auto* Parent = dynamic_cast<TpulCustomClientDataSet*>(Top->ParentDataSet())) Top = Parent;
    if (OnNewKeys) OnNewKeys(Top, Keys);
    else ApplyNewKeysById(*Top, Keys);
    Top->MergeChangeLog();
    return true;
  }
  // An error answer is a one-dimensional array of at least two elements: a byte array equal to
  // odkUpdateErrors, then the list of entries. High minus low below 1 means fewer than two
  // elements, which can't be such an answer.
  if (!IsArray(Results) || VarArrayDimCount(Results) != 1 ||
      VarArrayHighBound(Results, 1) - VarArrayLowBound(Results, 1) < 1)
    return false;
  const int32_t Low = VarArrayLowBound(Results, 1);
  const Variant Marker = VarArrayGet(Results, {Low});
  if (!IsArray(Marker) || VarArrayElementType(Marker) != varByte) return false;
  if (std::string(VarByteArrayBytes(Marker)) != odkUpdateErrors) return false;
  const Variant Entries = VarArrayGet(Results, {Low + 1});
  std::unique_ptr<EgarUpdateError> Error;
  if (IsArray(Entries))
    for (int32_t I = VarArrayLowBound(Entries, 1); I <= VarArrayHighBound(Entries, 1); ++I) {
      const Variant Entry = VarArrayGet(Entries, {I});
      // An entry is an identifier, a message and error data; anything shorter is skipped, as the
      // reads below need all three.
      if (!IsArray(Entry) || VarArrayElementCount(Entry) < 3) continue;
      const int32_t L = VarArrayLowBound(Entry, 1);
      const std::string ErrorId = VarToStr(VarArrayGet(Entry, {L}));
      std::string Message = VarToStr(VarArrayGet(Entry, {L + 1}));
      const Variant ErrorData = VarArrayGet(Entry, {L + 2});
      bool Handled = false;
      // The handler may change the message or mark the entry as handled. Handled entries are left
      // out of the exception, and the others are gathered so that the user sees them together.
      if (OnUpdateError) OnUpdateError(this, ErrorId, Message, ErrorData, Handled);
      if (Handled) continue;
      if (!Error) Error = std::make_unique<EgarUpdateError>();
      // Only an entry identified by odkErrorCode carries a number in its data. The others, and
      // data that is not a number, get code 1.
      const int32_t Code = AnsiSameText(ErrorId, odkErrorCode) ? VarToIntDef(ErrorData, 1) : 1;
      ReplaceInterchangeErrorIds(Message);
      Error->Add(Message, Code);
    }
  if (Error) throw EgarUpdateError(*Error);
  // Nothing is left to report, as with every entry handled by OnUpdateError, yet the save did not
  // succeed. Leaving through Abort keeps the caller from taking this for success.
  Abort();
}

// An open dataset answers from its own data. A closed one asks the server and keeps the name in
// FTableName until the provider or the connection changes. An answer without a name is not kept,
// so the next call asks again.
void TgarCustomClientDataSet::GetTableName(std::string& Name) {
  if (Active()) {
    TpulCustomClientDataSet::GetTableName(Name);
    return;
  }
  if (FTableName.empty() && !ProviderName().empty() && NeedAppServer()) {
    Variant OwnerData;
    WrapOwnerData(OwnerData);
    AddNamedValue(OwnerData, odkTableName, Variant(true));
    Variant Sent = OwnerData;
    const Variant Answer = AppServer()->AS_DataRequest(ProviderName(), OwnerData);
    UnwrapOwnerData(Sent);
    const Variant Value = GetNamedValue(Answer, odkTableName);
    if (!VarIsEmpty(Value)) FTableName = VarToStr(Value);
  }
  Name = FTableName;
}

// Sends one row with the current parameters to the provider. BeforeRowRequest fills the plain
// owner data before it is wrapped, and AfterRowRequest gets the provider's own part after
// unwrapping, so neither sees the framework's entries.
Variant TgarCustomClientDataSet::DoRowRequest(const Variant& Row, int32_t RequestType, Variant& OwnerData) {
  if (BeforeRowRequest) BeforeRowRequest(this, OwnerData);
  WrapOwnerData(OwnerData);
  Variant Packed;
  PackProviderParams(Params(), Packed);
  AddNamedValue(OwnerData, odkRowParams, Packed);
  const Variant Result = Provider().AS_RowRequest(ProviderName(), Row, RequestType, OwnerData);
  // Parameters returned by the provider go back into the dataset's own. They must be taken before
  // UnwrapOwnerData, which drops the named list.
  const Variant Returned = GetNamedValue(OwnerData, odkRowParams);
  if (!VarIsEmpty(Returned)) UnpackProviderParams(Returned, Params());
  UnwrapOwnerData(OwnerData);
  if (AfterRowRequest) AfterRowRequest(this, OwnerData);
  return Result;
}

// ---- layout changes ------------------------------------------------------------------------------

namespace {
struct TFlag {
  bool& Flag;
  explicit TFlag(bool& F) : Flag(F) { Flag = true; }
  ~TFlag() { Flag = false; }
};
}  // namespace

// Spreads a layout change to the datasets that share these rows. A clone passes it to its root,
// the root tells its own links and then the sharing datasets that are browsing; those in an edit
// are left in peace. FBeingNotified on the receiver stops it from spreading the event further,
// which would otherwise go round in circles.
void TgarCustomClientDataSet::DataEvent(TDataEvent Event, intptr_t Info) {
  if (Event != deLayoutChange || FBeingNotified || FNotifying) {
    TpulCustomClientDataSet::DataEvent(Event, Info);
    return;
  }
  // If the root can't take the event, because it is of another class or is not browsing, the clone
  // tells at least its own links.
  if (CloneSource()) {
    auto* Root = dynamic_cast<TgarCustomClientDataSet*>(GetRootSource());
    if (Root && Root != this && Root->State() == dsBrowse) {
      Root->DataEvent(Event, Info);
      return;
    }
    TpulCustomClientDataSet::DataEvent(Event, Info);
    return;
  }
  TpulCustomClientDataSet::DataEvent(Event, Info);
  std::vector<TpulCustomClientDataSet*> Sharing;
  GetSharingDataSets(Sharing);
  for (TpulCustomClientDataSet* S : Sharing)
    if (auto* G = dynamic_cast<TgarCustomClientDataSet*>(S); G && G != this && G->State() == dsBrowse) {
      TFlag Mark(G->FBeingNotified);
      G->DataEvent(Event, Info);
    }
}

// For changes that concern this cursor alone, such as its filter. FNotifying makes DataEvent stay
// with the inherited behaviour, so clones and the root, which have filters of their own, are not
// disturbed.
void TgarCustomClientDataSet::NotifyOwnLinks() {
  TFlag Mark(FNotifying);
  DataEvent(deLayoutChange, 0);
}

// Setting the same value again causes no notification, and a closed dataset has no rows whose
// layout could change.
void TgarCustomClientDataSet::SetFiltered(bool V) {
  const bool Changed = V != Filtered();
  TpulCustomClientDataSet::SetFiltered(V);
  if (Changed && Active()) NotifyOwnLinks();
}

void TgarCustomClientDataSet::Refilter() {
  TpulCustomClientDataSet::Refilter();
  if (Active()) NotifyOwnLinks();
}

// Only a dataset that owns its rows notifies here: clones hear of it through DataEvent, nested
// datasets through the flag passed along. The inherited call with its events comes last, when the
// grids already know the new layout.
void TgarCustomClientDataSet::DoAfterRefresh() {
  if (Active() && !CloneSource() && !DataSetField()) NotifyLayoutChanged(true);
  TpulCustomClientDataSet::DoAfterRefresh();
}

// ---- tree-list index and grid access -----------------------------------------------------------

void TgarCustomClientDataSet::SetParentChildIndex(const std::string& KeyFieldNames, const std::string& ParentFieldName) {
  if (FIndexSaved) return;
  const std::string List = KeyFieldNames.empty() ? ParentFieldName : ParentFieldName + ";" + KeyFieldNames;
  const std::string& Current = IndexFieldNames();
  // An order that begins with the wanted fields will do. For "ParentId;Id" the order
  // "ParentId;Id;Name" is accepted, but "ParentId;Id2" is not: the text matches for 11 characters,
  // yet the next one is no semicolon.
  if (Current.size() >= List.size() && AnsiSameText(Current.substr(0, List.size()), List) &&
      (Current.size() == List.size() || Current[List.size()] == ';'))
    return;
  const std::string Saved = GetIndexState();
  if (IsDesigning()) {
    FSavedIndexState = Saved;
    FIndexSaved = true;
    SetIndexFieldNames(List);
    return;
  }
  // At run time the tree's order is a named one, kept among the dataset's orders for the next time.
  std::string Name;
  for (const TIndexDef& Def : IndexDefs())
    if (AnsiSameText(Def.Fields, List)) {
      Name = Def.Name;
      break;
    }
  // Takes the first free number. If GAR_PARENTCHILD_1 is already used for other fields, the new
  // order becomes GAR_PARENTCHILD_2. A definition with the same fields was looked for above, so
  // repeated calls don't pile up orders.
  if (Name.empty()) {
    for (int32_t N = 1; Name.empty(); ++N) {
      const std::string Candidate = Format("GAR_PARENTCHILD_%d", {N});
      bool Taken = false;
      for (const TIndexDef& Def : IndexDefs()) Taken = Taken || AnsiSameText(Def.Name, Candidate);
      if (!Taken) Name = Candidate;
    }
    IndexDefs().push_back({Name, List, "", "", 0});
  }
  FSavedIndexState = Saved;
  FIndexSaved = true;
  SetIndexName(Name);
}

// The saved state is copied and cleared before it is put back, so SetParentChildIndex may be
// called again as soon as this returns.
void TgarCustomClientDataSet::RestoreIndex() {
  if (!FIndexSaved) return;
  const std::string Saved = FSavedIndexState;
  FIndexSaved = false;
  FSavedIndexState.clear();
  SetIndexState(Saved);
}

// Translates a row number of the view, which depends on filter and order, into the number of the
// record in the store, which the other grid methods take. A result of -1 stands for no record.
int32_t TgarCustomClientDataSet::GridStoreRecNo(int32_t ViewRecNo) {
  if (ViewRecNo == -1 || !Active()) return -1;
  return RecNoToStoreRecNo(ViewRecNo);
}

// Reads the current record through the field, so a value still being edited shows up, and other
// records straight from the store without moving the cursor. Numbers outside 1 to the record count
// give Null.
Variant TgarCustomClientDataSet::GridValue(TField* Field, int32_t StoreRecNo) {
  if (!Active() || !Field) return Variant::Null();
  if (!IsEmpty() && StoreRecNo == GetStoreRecNo()) return Field->Value();
  if (StoreRecNo >= 1 && StoreRecNo <= GetStoreRecordCount()) return GetStoreRecordValues(StoreRecNo, Field->FieldName());
  return Variant::Null();
}

std::string TgarCustomClientDataSet::GridDisplayText(TField* Field, int32_t StoreRecNo) {
  if (!Active() || !Field) return {};
  if (!IsEmpty() && StoreRecNo == GetStoreRecNo()) return Field->DisplayText();
  if (StoreRecNo >= 1 && StoreRecNo <= GetStoreRecordCount()) {
    // The field's own display text (formats, OnGetText), not the bare value.
    const Variant V = GetStoreRecordDisplayTexts(StoreRecNo, std::vector<TField*>{Field});
    return V.IsNull() || V.IsEmpty() ? std::string() : VarToStr(V);
  }
  return {};
}

// Record numbers out of range are drawn to the nearest valid one, so a grid holding old numbers
// after a deletion still gets a comparison: with 10 records, 0 counts as 1 and 12 as 10. An empty
// or closed dataset calls everything equal.
int32_t TgarCustomClientDataSet::GridCompare(TField* Field, int32_t StoreRecNo1, int32_t StoreRecNo2) {
  if (!Active()) return 0;
  const int32_t Count = GetStoreRecordCount();
  if (Count <= 0) return 0;
  auto Clamp = [Count](int32_t N) { return N < 1 ? 1 : N > Count ? Count : N; };
  return CompareStoreRecords(Clamp(StoreRecNo1), Clamp(StoreRecNo2), Field, false);
}

// ---- datasets with their own data source ----------------------------------------------------------

TgarCustomClientDataSource::TgarCustomClientDataSource()
    : FDataSource(std::make_unique<TgarInternalClientDataSource>(this)) {
  FDataSource->SetDataSet(this);
}

// The data source is detached while this dataset is still whole; left to the members' own
// destruction, it would point at a dataset already half gone.
TgarCustomClientDataSource::~TgarCustomClientDataSource() {
  FDataSource->SetDataSet(nullptr);
  FDataSource.reset();
}

void TgarCustomClientDataSource::SetComponentName(const std::string& V) {
  const std::string Old = Name();
  SetName(V);
  if (!Designing()) return;
  // While designing, the data source follows a rename only if its name was empty or derived from
  // the old one: renaming "dsA" to "dsB" turns "dsADataSource" into "dsBDataSource", but a name
  // chosen by hand stays.
  if (FDataSource->Name().empty() || FDataSource->Name() == Old + "DataSource")
    FDataSource->SetName(V.empty() ? std::string() : V + "DataSource");
}

// ---- detail rows for a grid ------------------------------------------------------------------------

void TgarCDSProviderDetailFilterAdapter::PrepareDetail(TgarCustomClientDataSet* Detail, TDataSet* Master,
                                                       const std::string& DetailKeyFieldName,
                                                       const Variant& MasterKeyValue, bool FetchByList) {
  // Noted at the start because the dataset may be open by the time the frame's turn comes, and the
  // frame is opened only if the dataset was closed.
  const bool WasClosed = !Detail->Active();
  auto* FrameData = dynamic_cast<TgarFrameClientDataset*>(Detail);
  // A selection still being typed in the parameter dataset is posted first, so that the request
  // below goes out with the values the user sees.
  if (WasClosed && FrameData)
    if (auto* Frame = dynamic_cast<TgarClientDataFrame*>(FrameData->DataFrame()))
      if (TgarInternalParamsDataSource* P = Frame->ParamsDataSet();
          P && P->Active() && (P->State() == dsEdit || P->State() == dsInsert))
        P->CheckBrowseMode();
  if (FetchByList) {
    Detail->AppendRecordsByParam(DetailKeyFieldName, MasterKeyValue, false);
  } else {
    if (WasClosed) {
      // The details of every master record in one request: the masters' keys as one list.
      if (auto* M = dynamic_cast<TpulCustomClientDataSet*>(Master); M && !DetailKeyFieldName.empty())
        M->SetParamFromFieldValues(Detail->Params().ParamByName(DetailKeyFieldName), "", false);
      Detail->Open();
    }
    Detail->FetchMissingDetails();
  }
  if (WasClosed && FrameData && FrameData->DataFrame()) FrameData->DataFrame()->Open();
  if (!DetailKeyFieldName.empty()) {
    Detail->SetParentChildIndex(GetKeyFieldNames(Detail), DetailKeyFieldName);
    Detail->Locate(DetailKeyFieldName, MasterKeyValue, 0);
  }
}

// ---- auto-refresh --------------------------------------------------------------------------------

void TgarCustomClientDataSet::RegisterRefresh() {
  if (FRefreshRegistered || AutoRefreshTag().empty()) return;
  RegisterAutoRefreshHandler(this, [this](const void* Sender, const std::string& Tag, Variant& Keys,
                                          TgarAutoRefreshKind Kind) { AutoRefreshHandler(Sender, Tag, Keys, Kind); });
  FRefreshRegistered = true;
}

void TgarCustomClientDataSet::UnregisterRefresh() {
  if (!FRefreshRegistered) return;
  UnregisterAutoRefreshHandler(this);
  FRefreshRegistered = false;
}

void TgarCustomClientDataSet::DoAfterOpen() {
  RegisterRefresh();
  TpulCustomClientDataSet::DoAfterOpen();
}

// The inherited part runs first because a handler may refuse the closing by raising an error; the
// dataset then stays open and must stay registered.
void TgarCustomClientDataSet::DoBeforeClose() {
  TpulCustomClientDataSet::DoBeforeClose();
  UnregisterRefresh();
}

// Only a browsing dataset takes a notice, since replacing rows during an edit would lose the
// user's input. A nested dataset leaves it to its master.
bool TgarCustomClientDataSet::MatchesAutoRefreshTag(const std::string& Tag, const Variant&, TgarAutoRefreshKind) {
  return State() == dsBrowse && !DataSetField() && AnsiSameText(AutoRefreshTag(), Tag);
}

// Holds back the attached controls during the exchange of rows. Each call must be matched by one
// EndNestedUpdate, as the handler does also on its error paths.
void TgarCustomClientDataSet::BeginNestedUpdate(TgarAutoRefreshKind) {
  DisableControls();
  for (TDataSet* D : NestedDataSets()) D->DisableControls();
}

void TgarCustomClientDataSet::EndNestedUpdate(TgarAutoRefreshKind) {
  for (TDataSet* D : NestedDataSets()) {
    // Chosen before the controls are switched on again, so that they are told of a layout change,
    // not of a smaller event: rows have come and gone.
    D->SetEnableEvent(deLayoutChange);
    D->EnableControls();
  }
  SetEnableEvent(deLayoutChange);
  EnableControls();
}

void TgarCustomClientDataSet::AfterAutoRefresh(const void*, const std::string&, bool, TgarAutoRefreshKind,
                                               const Variant&) {}

// Deletes the current row without a trace in the change log. The server already knows of the
// deletion, so a logged one would be sent back to it with the next save. The former logging state
// returns even if Delete fails.
void TgarCustomClientDataSet::DeleteRecordUnlogged() {
  const bool Logging = LogChanges();
  SetLogChanges(false);
  try {
    Delete();
  } catch (...) {
    SetLogChanges(Logging);
    throw;
  }
  SetLogChanges(Logging);
}

namespace {
// Whether the parameters name every key field of the dataset (and it has one).
bool TakesKeyParams(TParams& Params, const TDataSet& DataSet) {
  bool Any = false;
  for (const auto& F : DataSet.Fields()) {
    if (!(F->ProviderFlags() & pfInKey)) continue;
    if (!Params.FindParam(F->FieldName())) return false;
    Any = true;
  }
  return Any;
}
}  // namespace

// Brings one changed record up to date without a full refresh. A deletion is carried out locally
// and asks the server nothing. Otherwise the rows are fetched first and only then are old ones
// removed, so a failed request leaves the dataset as it was.
void TgarCustomClientDataSet::AutoRefreshHandler(const void* Sender, const std::string& Tag, Variant& Keys,
                                                 TgarAutoRefreshKind Kind) {
  if (!MatchesAutoRefreshTag(Tag, Keys, Kind)) return;
  const std::string KeyFields = GetKeyFieldNames(this);
  BeginNestedUpdate(Kind);
  Variant Current;
  bool HaveCurrent = false;
  try {
    if (!IsEmpty() && !KeyFields.empty()) {
      // The user's place is remembered by key, because row numbers shift when records are removed
      // and added.
      Current = FieldValues(KeyFields);
      HaveCurrent = true;
    }
    bool Changed = false;
    if (BeforeRefresh) BeforeRefresh(this);
    try {
      if (Kind == arkDeleted) {
        if (Locate(KeyFields, Keys, 0)) {
          DeleteRecordUnlogged();
          Changed = true;
        }
      } else {
        // A provider without key parameters cannot read one record: it answers its whole list, which
        // replaces the rows (asking it for the record failed the refresh of every such list). So does
        // a notice without keys (a new record whose key the saving window did not learn): asked with
        // empty key parameters the provider answers every record, and added they doubled the list.
        const bool Whole = !TakesKeyParams(Params(), *this) || VarIsEmptyValue(Keys);
        TParams Copy;
        // The keys go into a copy of the parameters, so the dataset's own selection stays valid
        // for the next normal refresh.
        Copy.Assign(Params());
        if (!Whole) SetKeyParams(Copy, this, Keys);
        Variant Packed;
        PackProviderParams(Copy, Packed);
        Variant OwnerData;
        WrapOwnerData(OwnerData);
        int32_t RecsOut = 0;
        const Variant Packet = Provider().AS_GetRecords(ProviderName(), -1, RecsOut, 0, "", Packed, OwnerData);
        UnwrapOwnerData(OwnerData);
        if (Whole && IsArray(Packet)) {
          // Counting down from the starting number ends the loop even if a deletion leaves the
          // record count unchanged, and the test for emptiness ends it early.
          for (int Left = RecordCount(); Left > 0 && !IsEmpty(); --Left) {
            First();
            DeleteRecordUnlogged();
          }
          Changed = true;
        } else if (Kind == arkModified && Locate(KeyFields, Keys, 0)) {
          DeleteRecordUnlogged();
          Changed = true;
        }
        if (IsArray(Packet)) {
          const int Before = RecordCount();
          const bool Logging = LogChanges();
          // The fetched rows come from the server and are no changes of the user, so they stay out
          // of the log.
          SetLogChanges(false);
          try {
            AddDataPacket(Packet, true);
          } catch (...) {
            SetLogChanges(Logging);
            throw;
          }
          SetLogChanges(Logging);
          Changed = Whole || RecordCount() > Before;
        }
      }
    } catch (...) {
      // BeforeRefresh has already run, so its counterpart follows on the error path too; handlers
      // that pair the two stay balanced.
      if (AfterRefresh) AfterRefresh(this);
      throw;
    }
    if (AfterRefresh) AfterRefresh(this);
    AfterAutoRefresh(Sender, Tag, Changed, Kind, Keys);
  } catch (...) {
    // Also after a failure the cursor returns to its record and the controls come back before the
    // error passes on; otherwise the grid would stay frozen.
    if (Active() && HaveCurrent) Locate(KeyFields, Current, 0);
    EndNestedUpdate(Kind);
    throw;
  }
  if (Active() && HaveCurrent) Locate(KeyFields, Current, 0);
  EndNestedUpdate(Kind);
}

// ---- applied tags --------------------------------------------------------------------------------

namespace {
// Tags of finished or abandoned saves, waiting to be collected for their session. The list is
// shared by all sessions and guarded by its lock, unlike the refresh registry.
struct TAppliedTags {
  std::mutex Lock;
  std::vector<std::pair<const void*, TGUID>> Entries;
};
TAppliedTags& AppliedTags() {
  static TAppliedTags Tags;
  return Tags;
}
}  // namespace

// Keeps a tag that is already there: a save repeated after a lost answer must go out under the
// same tag as the first attempt.
void EnsureApplyTag(TGUID& Tag) {
  if (IsNullGUID(Tag)) Tag = CreateGUIDValue();
}

void AddAppliedTag(const void* SessionKey, TGUID& Tag) {
  if (IsNullGUID(Tag)) return;
  auto& T = AppliedTags();
  std::lock_guard<std::mutex> G(T.Lock);
  T.Entries.emplace_back(SessionKey, Tag);
  // The tag now belongs to the list. Clearing the caller's copy ends that save, and the next one
  // gets a tag of its own.
  Tag = GUID_NULL;
}

// Hands over the tags of one session and removes them, the last added first. Walking backwards
// means that an erase shifts only entries already visited. Other sessions' tags stay.
std::vector<TGUID> TakeAppliedTags(const void* SessionKey) {
  auto& T = AppliedTags();
  std::lock_guard<std::mutex> G(T.Lock);
  std::vector<TGUID> Result;
  for (size_t I = T.Entries.size(); I-- > 0;)
    if (T.Entries[I].first == SessionKey) {
      Result.push_back(T.Entries[I].second);
      T.Entries.erase(T.Entries.begin() + static_cast<std::ptrdiff_t>(I));
    }
  return Result;
}

void RemoveAppliedTags(const void* SessionKey) { (void)TakeAppliedTags(SessionKey); }

namespace {
// Without the hook the key is null, so all tags then fall under one common session.
const void* CurrentSessionKey() { return SessionHooks().SessionKey ? SessionHooks().SessionKey() : nullptr; }
}  // namespace

// ---- TgarCustomFrameClientDataset ----------------------------------------------------------------

void TgarCustomFrameClientDataset::AddGeneratedNumber(const std::string& Key, const Variant& Value) {
  FGeneratedNumbers.push_back({Key, Value});
}

// Adds this dataset's numbers to Value and then those of the detail frames below, removing them
// from their datasets, so each number is handed over once. Value may be empty or an array begun by
// another dataset.
void TgarCustomFrameClientDataset::TakeGeneratedNumbers(Variant& Value) {
  if (!FGeneratedNumbers.empty()) {
    const int32_t Count = static_cast<int32_t>(FGeneratedNumbers.size());
    int32_t Start = 0;
    if (VarIsEmpty(Value)) {
      Value = VarArrayCreate({0, Count - 1}, varVariant);
    } else {
      // New entries go behind the existing ones. If Value ends at index 2 and two numbers are
      // added, Start is 3 and the array grows to index 4. An entry is a pair of key text and
      // number.
      Start = VarArrayHighBound(Value, 1) + 1;
      VarArrayRedim(Value, Start + Count - 1);
    }
    for (int32_t I = 0; I < Count; ++I)
      VarArrayPut(Value, VarArrayOf({Variant(FGeneratedNumbers[size_t(I)].Key), FGeneratedNumbers[size_t(I)].Value}),
                  {Start + I});
    FreeGeneratedNumbers();
  }
  if (!FDataFrame) return;
  for (int I = 0; I < FDataFrame->GetDetailFrameCount(); ++I)
    if (auto* D = dynamic_cast<TgarCustomFrameClientDataset*>(FDataFrame->GetDetailFrame(I)->GetDataSet()))
      D->TakeGeneratedNumbers(Value);
}

// Forgets the numbers of the whole frame tree without telling the server: they are used by a
// finished save or have been given back already.
void TgarCustomFrameClientDataset::ClearGeneratedNumbers() {
  FreeGeneratedNumbers();
  if (!FDataFrame) return;
  for (int I = 0; I < FDataFrame->GetDetailFrameCount(); ++I)
    if (auto* D = dynamic_cast<TgarCustomFrameClientDataset*>(FDataFrame->GetDetailFrame(I)->GetDataSet()))
      D->ClearGeneratedNumbers();
}

void TgarCustomFrameClientDataset::DataEvent(TDataEvent Event, intptr_t Info) {
  // While the dataset is being edited inside a frame, only the frame may end the edit; it marks
  // its own changes as internal. A request from elsewhere, such as another control on the same
  // data source, is refused with an error instead of posting half a document.
  if (Event == deCheckBrowseMode && FDataFrame && (State() == dsEdit || State() == dsInsert || State() == dsSetKey) &&
      !FDataFrame->IsInternalChange())
    RaiseDataFrameError("Недопустим перевод в состояние просмотра источника данных фрейма данных (DataFrame)",
                        FDataFrame);
  TgarCustomClientDataSet::DataEvent(Event, Info);
}

// Inside an active frame the refresh belongs to the frame, which also has its details to bring up
// to date. FFrameRefreshing breaks the circle: if the frame calls this method again, the inherited
// refresh does the work.
void TgarCustomFrameClientDataset::Refresh() {
  if (!FDataFrame || !FDataFrame->GetActive() || FFrameRefreshing) {
    TgarCustomClientDataSet::Refresh();
    return;
  }
  struct TReset {
    bool& Flag;
    ~TReset() { Flag = false; }
  } Reset{FFrameRefreshing};
  FFrameRefreshing = true;
  CheckBrowseMode();
  if (BeforeRefresh) BeforeRefresh(this);
  FDataFrame->Refresh();
  if (AfterRefresh) AfterRefresh(this);
}

// Visits the nested datasets of all levels, a detail before its own details. A frame whose dataset
// is of another kind is not visited itself, but the walk still goes down through it. A null frame
// is an empty tree.
void ForEachNestedFrameDataset(TpulCustomDataFrame* Frame,
                               const std::function<void(TgarNestedFrameClientDataset*)>& Work) {
  if (!Frame) return;
  for (int I = 0; I < Frame->GetDetailFrameCount(); ++I) {
    TpulCustomDataFrame* Detail = Frame->GetDetailFrame(I);
    if (auto* D = dynamic_cast<TgarNestedFrameClientDataset*>(Detail->GetDataSet())) Work(D);
    ForEachNestedFrameDataset(Detail, Work);
  }
}

// ---- TgarNestedFrameClientDataset ----------------------------------------------------------------

namespace {

// Status byte and key of every store record (all versions, all master records) through the
// engine; Visit returns nothing, the walk stops on an error.
void WalkStoreRecords(TpulCustomClientDataSet* D, const std::string& KeyNames,
                      const std::function<void(uint8_t Status, const Variant& Key)>& Visit) {
  IDSBase* Base = D->DSBase();
  if (!Base || KeyNames.empty()) return;
  const int32_t Count = D->GetStoreRecordCount();
  for (int32_t No = 1; No <= Count; ++No) {
    // The engine takes the record number and returns the record's address in the same memory,
    // hence the union. The pointer is cleared first and the number written last, because the later
    // write is the one the engine must find.
    union {
      int32_t No;
      TRecBuf Rec;
    } Req;
    Req.Rec = nullptr;
    Req.No = No;
    D->CheckEngineResult(Base->GetProp(dspropGETRECORDBYNUMBER, &Req));
    // The record buffer begins with its status byte. No buffer counts as unused and is passed
    // over, as are the original versions kept beside modified records, so a changed row is visited
    // once.
    const uint8_t Status = Req.Rec ? Req.Rec[0] : uint8_t(dsUnused);
    if (Status & (dsRecOrg | dsUnused)) continue;
    Visit(Status, D->GetStoreRecordValues(No, KeyNames));
  }
}

}  // namespace

TgarNestedFrameClientDataset::TgarNestedFrameClientDataset() = default;
TgarNestedFrameClientDataset::~TgarNestedFrameClientDataset() = default;

void TgarNestedFrameClientDataset::FreeChangeKeys() { FChangeKeys.reset(); }

void TgarNestedFrameClientDataset::DataEvent(TDataEvent Event, intptr_t Info) {
  TgarChildFrameClientDataset::DataEvent(Event, Info);
  // The master moved to another row, so the detail frame shows other records. Its links are
  // refreshed unless the frame is making the move itself and will see to them.
  if (Event == deParentScroll && FDataFrame && !FDataFrame->IsInternalChange())
    TpulCustomDataFrame::RefreshLinks(FDataFrame, false);
}

// Records before a save which rows are unchanged (0), modified (1) or deleted (3). It has to be
// done beforehand, as merging the change log wipes these states out. Unchanged keys are needed
// too: BroadcastChanges recognises new rows by their absence from this list. A list already held
// is kept.
void TgarNestedFrameClientDataset::SaveChangeKeys() {
  if (!FAutoRefreshNotify || FChangeKeys || !Active()) return;
  FChangeKeys = std::make_unique<TpulUpdateStatusKeyList>(0);
  try {
    WalkStoreRecords(this, GetKeyFieldNames(this), [this](uint8_t Status, const Variant& Key) {
      if (Status & dsRecNew) return;  // rows added by the user: found after the save
      if (Status & dsRecDeleted)
        FChangeKeys->Add(Key, 3);
      else
        FChangeKeys->Add(Key, (Status & (dsRecModified | dsDetUpd)) ? 1 : 0);
    });
  } catch (...) {
    FChangeKeys.reset();
    throw;
  }
}

// Announces what the save did to the nested rows, by the list from SaveChangeKeys. Without a list,
// because notices are off or the save failed, nothing is sent.
void TgarNestedFrameClientDataset::BroadcastChanges() {
  if (!FChangeKeys) return;
  // Taken out of the member first, so a handler that leads back here during the broadcast finds no
  // list and can't announce the same changes twice.
  std::unique_ptr<TpulUpdateStatusKeyList> Keys = std::move(FChangeKeys);
  std::string Tag;
  GetTableName(Tag);
  Keys->ForEachWithStatus(
      [&](const Variant& Key, uint8_t Status) {
        BroadcastAutoRefresh(this, Tag, Key, Status == 3 ? arkDeleted : arkModified, true);
        return false;
      },
      uint8_t((1u << 1) | (1u << 3)));
  if (!Active()) return;
  // By now the new rows have the keys the server gave them. Any living row whose key is not in the
  // old list was therefore inserted by this save.
  WalkStoreRecords(this, GetKeyFieldNames(this), [&](uint8_t Status, const Variant& Key) {
    if (!(Status & dsRecDeleted) && !Keys->Contains(Key)) BroadcastAutoRefresh(this, Tag, Key, arkInserted, true);
  });
}

// ---- TgarFrameClientDataset ----------------------------------------------------------------------

TgarFrameClientDataset::TgarFrameClientDataset() { FDataSetId = CreateGUIDValue(); }

TgarFrameClientDataset::~TgarFrameClientDataset() {
  // The detail frames may be gone already: only this dataset's numbers go back.
  FDataFrame = nullptr;
  try {
    // Gives back locks and numbers still held on the server. A lost connection may make this fail,
    // and an error must not leave a destructor, so it is dropped.
    CancelServerUpdates();
  } catch (...) {
  }
  FreeLockDescriptors();
  FreeGeneratedNumbers();
}

void TgarFrameClientDataset::DoBeforeEdit() {
  // A tag still set here belongs to a save whose outcome is unknown. The repeated save must send
  // the same content under that tag, so no new edit may begin before it is settled.
  if (!IsNullGUID(FApplyTag)) throw Exception("Сохранение текущего документа не завершено. Повторите сохранение");
  TgarCustomFrameClientDataset::DoBeforeEdit();
}

// Without a descriptor the lock belongs to the dataset itself. With one, a null identifier means
// that no lock group exists yet; it is created and listed only if Create is set.
TGUID TgarFrameClientDataset::GetLockDescriptor(TgarLockDescriptor* Descriptor, bool Create) {
  if (!Descriptor) return FDataSetId;
  if (IsNullGUID(*Descriptor)) {
    if (!Create) return GUID_NULL;
    *Descriptor = CreateGUIDValue();
    FLockDescriptors.push_back(*Descriptor);
  }
  return *Descriptor;
}

// Takes over a descriptor whose locks already exist on the server, so that the next save or cancel
// releases them. A null one is ignored, and one already listed is not added twice.
void TgarFrameClientDataset::SetLockDescriptor(const TGUID& Descriptor) {
  if (IsNullGUID(Descriptor)) return;
  if (std::find(FLockDescriptors.begin(), FLockDescriptors.end(), Descriptor) == FLockDescriptors.end())
    FLockDescriptors.push_back(Descriptor);
  FLocksHeld = true;
}

// The plain identifier if there are no extra descriptors, otherwise an array with the dataset's
// own at index 0. Two descriptors give three elements, 0 to 2.
void TgarFrameClientDataset::GetLockList(Variant& Value) const {
  if (FLockDescriptors.empty()) {
    Value = GUIDToVarByteArray(FDataSetId);
    return;
  }
  Value = VarArrayCreate({0, static_cast<int32_t>(FLockDescriptors.size())}, varVariant);
  VarArrayPut(Value, GUIDToVarByteArray(FDataSetId), {0});
  for (size_t I = 0; I < FLockDescriptors.size(); ++I)
    VarArrayPut(Value, GUIDToVarByteArray(FLockDescriptors[I]), {static_cast<int32_t>(I + 1)});
}

// Releases the locks of one descriptor on the server while the rest stay held. An unknown or null
// descriptor is an error. It leaves the list only after the request has come back, so after a
// failed call it can still be released by a later save or cancel.
void TgarFrameClientDataset::ReleaseLockDescriptor(TgarLockDescriptor& Descriptor, bool FreeIt) {
  auto It = std::find(FLockDescriptors.begin(), FLockDescriptors.end(), Descriptor);
  if (IsNullGUID(Descriptor) || It == FLockDescriptors.end()) RaiseDataFrameError("Дескриптор блокировок не найден", FDataFrame);
  Variant OwnerData;
  WrapOwnerData(OwnerData);
  AddNamedValue(OwnerData, odkLockRelease, GUIDToVarByteArray(Descriptor));
  Variant Answer = Provider().AS_DataRequest(ProviderName(), OwnerData);
  if (FreeIt) {
    FLockDescriptors.erase(std::find(FLockDescriptors.begin(), FLockDescriptors.end(), Descriptor));
    Descriptor = GUID_NULL;
  }
  UnwrapOwnerData(Answer);
}

// Makes the text that names the document to be locked from its key values, joined by semicolons.
// An open record supplies them from its fields, a dataset not yet opened from its parameters. The
// text is kept until the lock is gone, so it goes on naming the document that was asked for.
void TgarFrameClientDataset::BuildLockKeyText() {
  // A new document or a copy has no key to lock yet.
  const bool Inserting = FDataFrame ? FDataFrame->State() == TpulDataFrameState::dsNew ||
                                          FDataFrame->State() == TpulDataFrameState::dsCopy
                                    : FCall == callApply && FApplyKind == arkInserted;
  if (!FLockKeyText.empty() || Inserting) return;
  std::string Text;
  auto Append = [&Text](const Variant& V) {
    const std::string Part = KeyValueToText(V);
    Text = Text.empty() ? Part : Text + ";" + Part;
  };
  if (Active() && !IsEmpty()) {
    std::vector<TField*> Keys;
    GetFieldList(Keys, GetKeyFieldNames(this));
    for (TField* F : Keys) Append(F->Value());
  } else if (!FKeyParamNames.empty()) {
    size_t Pos = 0;
    while (Pos <= FKeyParamNames.size()) {
      // With FKeyParamNames "Id;Year" the first turn takes "Id" from 0 to 2, the second "Year"
      // from 3 to 7; then Pos is 8, beyond the length of 7, and the loop ends.
      size_t End = FKeyParamNames.find(';', Pos);
      if (End == std::string::npos) End = FKeyParamNames.size();
      Append(Params().ParamByName(FKeyParamNames.substr(Pos, End - Pos)).Value());
      Pos = End + 1;
    }
  }
  FLockKeyText = Text;
}

// Returns only if the answer names no blocked resource. Otherwise it raises EgarLockRetry or
// EgarLockCancel according to the LockConflict hook; without a hook nobody can be asked, and it is
// always the cancel.
void TgarFrameClientDataset::CheckBlockedResources(const Variant& OwnerData, std::string Text, bool Flag) {
  const Variant Data = GetNamedValue(OwnerData, odkBlockedInfo);
  if (VarIsEmpty(Data)) return;
  try {
    // The frame's caption as it is now (a document may have renamed it since the dataset was made).
    if (Text.empty()) Text = DataFrame() ? DataFrame()->Caption() : Caption;
    bool Retry = true;
    if (SessionHooks().LockConflict) {
      TrotBlockedInfo Info;
      ReadBlockedInfo(Data, Info);
      SessionHooks().LockConflict(Info, Text, Flag, Retry);
    } else {
      Retry = false;
    }
    if (Retry) throw EgarLockRetry();
    throw EgarLockCancel();
  } catch (const EgarLockRetry&) {
    throw;
  } catch (...) {
    // Giving up also forgets the key text, so the next attempt builds it for the document current
    // then. A retry keeps it, since it concerns the same document, and so does a lock already
    // held.
    if (!FDocumentLocked) FLockKeyText.clear();
    throw;
  }
}

void TgarFrameClientDataset::ReadLockAnswers(const Variant& OwnerData) {
  CheckBlockedResources(OwnerData, "", false);
  // The server confirms a granted lock by sending the request's name back. The conflict check
  // comes first and raises, so these flags are never set for a refused lock.
  if (HasNamedValue(OwnerData, odkLockRequest)) FDocumentLocked = FLocksHeld = true;
}

// Adds to the inherited entries what the running call needs, told by FCall. Reading may ask for a
// lock on the document; saving sends parameters and deals with locks and numbers. For any other
// request only the replica entry may be added.
void TgarFrameClientDataset::WrapOwnerData(Variant& OwnerData) {
  TgarCustomFrameClientDataset::WrapOwnerData(OwnerData);
  if (FDocumentLocked) AddNamedValue(OwnerData, odkNoReplica, Variant(true));
  if (FCall == callGetRecords && FLockOnRequest) {
    BuildLockKeyText();
    AddNamedValue(OwnerData, odkLockRequest,
                  VarArrayOf({GUIDToVarByteArray(FDataSetId), Variant(true), Variant(FLockKeyText)}));
  } else if (FCall == callApply) {
    if (FAutoProcessing != dapNone && FApplyKind != arkDeleted) {
      Variant Packed;
      PackProviderParams(Params(), Packed);
      AddNamedValue(OwnerData, odkApplyParams, Packed);
    }
    // Locks held from the opening are released together with the save. If none are held, the save
    // takes the lock and gives it back within the same request, so the document is still protected
    // while it is written.
    if (FLocksHeld) {
      Variant List;
      GetLockList(List);
      AddNamedValue(OwnerData, odkLockRelease, List);
    } else if (FLockOnRequest) {
      BuildLockKeyText();
      AddNamedValue(OwnerData, odkLockRequest,
                    VarArrayOf({GUIDToVarByteArray(FDataSetId), Variant(true), Variant(FLockKeyText)}));
      AddNamedValue(OwnerData, odkLockRelease, Variant(true));
    }
    if (FNumbersPending) AddNamedValue(OwnerData, odkDataSetId, GUIDToVarByteArray(FDataSetId));
  }
}

void TgarFrameClientDataset::UnwrapOwnerData(Variant& OwnerData) {
  // Whatever the lock answers raise, the link data the server sent still reaches the session.
  struct TUnwrap {
    TgarFrameClientDataset* Self;
    Variant& Data;
    // Runs the inherited unwrapping after the lock answers, whether or not they raised. If an
    // error is already on its way, a second one leaving this destructor would end the program, so
    // it is swallowed; otherwise it may pass, which is why the destructor is declared
    // noexcept(false).
    ~TUnwrap() noexcept(false) {
      if (std::uncaught_exceptions() > 0) {
        try {
          Self->TgarCustomFrameClientDataset::UnwrapOwnerData(Data);
        } catch (...) {
        }
      } else {
        Self->TgarCustomFrameClientDataset::UnwrapOwnerData(Data);
      }
    }
  };
  if (FCall == callGetRecords) {
    TUnwrap Finally{this, OwnerData};
    ReadLockAnswers(OwnerData);
  } else if (FCall == callApply && UnwrappingFailedCall()) {
    // The save did not come back: only the link data goes to the session; the apply tag stays
    // for the repeated save.
    TgarCustomFrameClientDataset::UnwrapOwnerData(OwnerData);
  } else if (FCall == callApply) {
    TUnwrap Finally{this, OwnerData};
    // Fetched now, since the inherited unwrapping at the end of this block reduces OwnerData to
    // its inner value. ApplyUpdates picks the answer up from the member.
    FApplyAnswer = GetNamedValue(OwnerData, odkApplyParams);
    const Variant Link = GetNamedValue(OwnerData, odkLinkData);
    TrotLinkData LinkData;
    if (IsArray(Link)) ReadLinkData(Link, LinkData);
    // A null RequestGUID tells that the server has finished with this save. The tag then goes to
    // the list of applied ones and is cleared here, which also lets editing begin again.
    if (IsNullGUID(LinkData.RequestGUID)) {
      AddAppliedTag(CurrentSessionKey(), FApplyTag);
      CheckBlockedResources(OwnerData, "", false);
      if (HasNamedValue(OwnerData, odkLockRequest)) FDocumentLocked = FLocksHeld = true;
      if (HasNamedValue(OwnerData, odkLockRelease)) {
        FreeLockDescriptors();
        FDocumentLocked = FLocksHeld = false;
      }
    } else {
      // The server did not complete this save: the same tag goes with the next one.
      FreeLockDescriptors();
      FDocumentLocked = FLocksHeld = false;
      ClearGeneratedNumbers();
      FNumbersPending = false;
    }
    if (!FDocumentLocked) FLockKeyText.clear();
  } else {
    TgarCustomFrameClientDataset::UnwrapOwnerData(OwnerData);
  }
}

void TgarFrameClientDataset::DoAfterOpen() {
  // The server finds the document by its key parameters, and the lock text and the refresh use the
  // same names, so a difference from the key fields is reported at once. If no names were given,
  // the key fields supply them on the first opening.
  const std::string KeyNames = GetKeyFieldNames(this);
  if (!FKeyParamNames.empty() && !AnsiSameText(FKeyParamNames, KeyNames))
    RaiseDataFrameError("Имена ключевых полей '" + KeyNames + "' и параметров '" + FKeyParamNames +
                            "' должны быть одинаковыми",
                        FDataFrame);
  if (FKeyParamNames.empty()) FKeyParamNames = KeyNames;
  if (Designing())
    if (auto* Frame = dynamic_cast<TgarClientDataFrame*>(FDataFrame)) Frame->RebuildMetadata();
  TgarCustomFrameClientDataset::DoAfterOpen();
}

// Opens the document with a lock on it. A conflict the user wants to try again closes the dataset
// and starts over; giving up leaves it closed and returns false. Other errors pass through, and
// the call state is reset on every way out.
bool TgarFrameClientDataset::OpenForEdit() {
  struct TReset {
    TgarFrameClientDataset* S;
    ~TReset() {
      S->FCall = callNone;
      S->FLockOnRequest = false;
    }
  } Reset{this};
  while (true) {
    FCall = callGetRecords;
    // Decided anew on each turn, because a document that is already locked by this dataset must
    // not ask for its lock again.
    FLockOnRequest = !FDocumentLocked;
    try {
      Open();
      return Active();
    } catch (const EgarLockRetry&) {
      Close();
    } catch (const EgarLockCancel&) {
      Close();
      return false;
    }
  }
}

// Reads the document again under a lock. The present data is kept aside, so that a user who gives
// up on the lock gets back what was shown before, and false tells the caller that no edit may
// begin.
bool TgarFrameClientDataset::ReopenForEdit() {
  const bool WasActive = Active();
  const Variant Kept = WasActive ? Data() : Variant();
  Close();
  if (OpenForEdit()) return true;
  if (WasActive) {
    SetData(Kept);
    Open();
  }
  return false;
}

// Locks and rereads only the current record, leaving the other rows of the list alone. False means
// that the user gave up on the lock and nothing was changed.
bool TgarFrameClientDataset::RereadCurrentForEdit() {
  const std::string KeyNames = GetKeyFieldNames(this);
  const Variant Key = FieldValues(KeyNames);
  TParams Copy;
  Copy.Assign(Params());
  SetKeyParams(Copy, this, Key);
  Variant Packed;
  PackProviderParams(Copy, Packed);
  Variant Wrapped;
  // The inherited version is called by name, because this class adds the lock request only while
  // FCall says so, and here FCall is not set. The entries are therefore added by hand below.
  TgarCustomFrameClientDataset::WrapOwnerData(Wrapped);
  if (FDocumentLocked) AddNamedValue(Wrapped, odkNoReplica, Variant(true));
  if (!FDocumentLocked) {
    BuildLockKeyText();
    AddNamedValue(Wrapped, odkLockRequest,
                  VarArrayOf({GUIDToVarByteArray(FDataSetId), Variant(true), Variant(FLockKeyText)}));
  }
  while (true) {
    // The call may change both values, so each attempt starts from fresh copies of the prepared
    // ones.
    Variant OwnerData = Wrapped;
    Variant SentParams = Packed;
    int32_t RecsOut = 0;
    Variant Packet;
    try {
      std::exception_ptr CallError;
      try {
        Packet = Provider().AS_GetRecords(ProviderName(), -1, RecsOut, 0, "", SentParams, OwnerData);
      } catch (...) {
        // The error is held back until the lock answer has been read. If the call failed because
        // the document is blocked, the user gets the question about the conflict and not the bare
        // server error.
        CallError = std::current_exception();
      }
      {
        // The answer's link data reaches the session even when the lock answer raises.
        struct TUnwrap {
          TgarFrameClientDataset* Self;
          Variant& Data;
          bool Done = false;
          ~TUnwrap() {
            if (!Done) try {
                Self->TgarCustomFrameClientDataset::UnwrapOwnerData(Data);
              } catch (...) {
              }
          }
        } Finally{this, OwnerData};
        ReadLockAnswers(OwnerData);
        if (CallError) std::rethrow_exception(CallError);
        // Set before the call, so that an error from the unwrapping itself doesn't make the
        // destructor run it a second time.
        Finally.Done = true;
        TgarCustomFrameClientDataset::UnwrapOwnerData(OwnerData);
      }
    } catch (const EgarLockRetry&) {
      continue;
    } catch (const EgarLockCancel&) {
      return false;
    }
    // The current record is replaced by the server's, in its place; the frame tree finds its
    // positions again afterwards.
    std::unique_ptr<TpulFrameTreeState> Tree;
    // The state is saved while the old record is still there, since its positions can't be read
    // once the record has been replaced.
    if (FDataFrame) Tree = TpulCustomDataFrame::SaveFrameTreeState(FDataFrame, true);
    if (VarIsArray(Packet)) ReplaceCurrentRecord(Packet);
    if (FDataFrame) {
      TpulCustomDataFrame::CloseFrameLinks(FDataFrame);
      TpulCustomDataFrame::RestoreFrameTreeState(FDataFrame, *Tree);
    }
    return true;
  }
}

namespace {

// The text of a refused save names what the frame was doing.
const char* SaveErrorText(const TpulCustomDataFrame* Frame, TgarAutoRefreshKind Kind) {
  using S = TpulDataFrameState;
  // Without a frame the kind of change decides, so a deletion from a plain dataset still gets the
  // text for deletions.
  const S State = Frame ? Frame->State() : Kind == arkInserted ? S::dsNew : Kind == arkDeleted ? S::dsDelete : S::dsEdit;
  switch (State) {
    case S::dsNew: return "Невозможно создать новый документ. ";
    case S::dsCopy: return "Невозможно создать копию документа. ";
    case S::dsDelete: return "Документ не может быть удален. ";
    default: return "Документ не может быть изменен. ";
  }
}

}  // namespace

// Saves the changes, takes over the server's version of the document and announces it to other
// datasets. Returns the number of errors, 0 for success, or -1 if the user gave up on a locked
// document. With automatic processing the dataset holds one document, so more than one change is
// refused.
int32_t TgarFrameClientDataset::ApplyUpdates(int32_t MaxErrors, TgarAutoRefreshKind Kind) {
  if (FAutoProcessing != dapNone) {
    if (ChangeCount() > 1)
      RaiseDataFrameError("В корневом фрейме данных записи должны обрабатываться по одной в любом режиме "
                          "автоматической обработки",
                          FDataFrame);
    // One document is saved whole or not at all, so no error is tolerated. A new one has no key
    // yet and therefore asks for no lock.
    MaxErrors = 0;
    if (!FDocumentLocked) FLockOnRequest = Kind != arkInserted;
  }
  int32_t Result = 0;
  struct TReset {
    TgarFrameClientDataset* S;
    ~TReset() {
      S->FCall = callNone;
      S->FLockOnRequest = false;
      S->SetLinkTag(GUID_NULL);
    }
  } Reset{this};
  Variant Keys;
  while (true) {
    FApplyKind = Kind;
    // After a save without an answer FApplyTag still has its tag and is reused; otherwise a new
    // one is made. It is set as link tag on each turn, as wrapping the request clears it.
    if (FAutoProcessing != dapNone && Kind != arkDeleted) EnsureApplyTag(FApplyTag);
    SetLinkTag(FApplyTag);
    // Read before the save as the key to announce. If the server sends the document back, the key
    // from its answer replaces this one further down.
    if (FAutoProcessing != dapNone && Kind != arkDeleted && Active() && !IsEmpty()) Keys = GetKeyValue();
    FCall = callApply;
    try {
      // Each attempt takes its own picture of the nested rows. That is why every failing branch
      // below frees the lists: SaveChangeKeys would otherwise keep the old one.
      if (Kind != arkDeleted) ForEachNestedFrameDataset(FDataFrame, [](TgarNestedFrameClientDataset* D) { D->SaveChangeKeys(); });
      Result = TgarCustomFrameClientDataset::ApplyUpdates(MaxErrors);
      FLastApplyOk = Result == 0;
      if (!FLastApplyOk) FreeNestedChangeKeys();
      break;
    } catch (const EgarLockRetry&) {
      FreeNestedChangeKeys();
      continue;
    } catch (const EgarLockCancel&) {
      FreeNestedChangeKeys();
      FLastApplyOk = false;
      return -1;
    } catch (const EgarUpdateError& E) {
      FreeNestedChangeKeys();
      FLastApplyOk = false;
      if (FAutoProcessing == dapNone) throw;
      EgarUpdateError Again(E);
      // The server's message gets a first sentence saying what could not be done. The lines and
      // codes stay, since the new exception is a copy of the caught one.
      Again.SetMessage(SaveErrorText(FDataFrame, Kind) + std::string(E.what()));
      throw Again;
    } catch (...) {
      FreeNestedChangeKeys();
      FLastApplyOk = false;
      throw;
    }
  }
  if (FLastApplyOk) {
    ClearGeneratedNumbers();
    FNumbersPending = false;
    const Variant Answer = FApplyAnswer;
    FApplyAnswer = Variant();
    // The answer holds three parts in this order: parameters, data packet and key. It comes only
    // from providers that send the saved document back; without it the local rows stay as they
    // are.
    if (VarIsArray(Answer) && VarArrayElementCount(Answer) >= 3) {
      // The saved document as the server has it now: its parameters, its record, its key.
      const int32_t Low = VarArrayLowBound(Answer, 1);
      const Variant OutParams = VarArrayGet(Answer, {Low});
      if (VarIsArray(OutParams)) {
        TParams Returned;
        UnpackParams(OutParams, Returned, false);
        // Only parameters the dataset already has are updated; unknown ones in the answer are
        // ignored.
        for (const auto& P : Returned)
          if (TParam* Own = Params().FindParam(P->Name())) Own->SetValue(P->Value());
      }
      const bool Logging = LogChanges();
      // Replacing the local rows by the server's must not look like a change of the user, or the
      // dataset would have something to save again at once.
      SetLogChanges(false);
      try {
        if (FAutoProcessing == dapDocumentContainer) {
          while (!IsEmpty()) Delete();
        } else {
          // In a list only the current record is replaced. Merging first makes the saved state the
          // base, so the deletion removes the row with its history. A deleted document has no row
          // left to remove.
          MergeChangeLog();
          if (!IsEmpty() && Kind != arkDeleted) Delete();
        }
        const Variant Packet = VarArrayGet(Answer, {Low + 1});
        if (VarIsArray(Packet)) AddDataPacket(Packet, true);
      } catch (...) {
        SetLogChanges(Logging);
        throw;
      }
      SetLogChanges(Logging);
      Keys = VarArrayGet(Answer, {Low + 2});
      const std::string KeyNames = GetKeyFieldNames(this);
      if (!KeyNames.empty() && !VarIsEmptyValue(Keys)) Locate(KeyNames, Keys, 0);
    }
  }
  // Reached with errors left as well, so the result is tested again: parameters are changed and
  // notices sent only after a complete save.
  if (Result == 0) {
    if (FAutoProcessing == dapDocumentContainer && Active()) {
      // The parameters name the saved document from now on (none once it is gone).
      if (IsEmpty()) {
        ClearKeyParams(Params(), this);
      } else {
        AssignKeyParams(Params(), this);
      }
    }
    if (FAutoProcessing != dapNone) SetPendingAutoRefresh(Keys, Kind);
    BroadcastPendingAutoRefresh();
  }
  return Result;
}

// Gives back what an abandoned edit still holds on the server: locks, numbers and an unfinished
// save's tag. The server is called only if there is something to release or BeforeCancelUpdates
// supplied data of its own.
void TgarFrameClientDataset::CancelServerUpdates() {
  AddAppliedTag(CurrentSessionKey(), FApplyTag);
  if (!NeedAppServer()) return;
  Variant OwnerData;
  if (BeforeCancelUpdates) BeforeCancelUpdates(this, OwnerData);
  if (FLocksHeld || FNumbersPending || !VarIsEmpty(OwnerData)) {
    WrapOwnerData(OwnerData);
    if (FLocksHeld) {
      Variant List;
      GetLockList(List);
      AddNamedValue(OwnerData, odkLockRelease, List);
    }
    if (FNumbersPending) {
      Variant Numbers;
      // Collects the numbers of the whole frame tree and empties the lists, so the server can hand
      // them out again. They are read before the flags are cleared below.
      TakeGeneratedNumbers(Numbers);
      if (!VarIsEmpty(Numbers)) AddNamedValue(OwnerData, odkGeneratedNumbers, Numbers);
    }
    (void)AppServer()->AS_DataRequest(ProviderName(), OwnerData);
    FreeLockDescriptors();
    FDocumentLocked = FLocksHeld = false;
    ClearGeneratedNumbers();  // only this dataset's while it is being destroyed (no frame then)
    FNumbersPending = false;
    FLockKeyText.clear();
    UnwrapOwnerData(OwnerData);
  }
  if (AfterCancelUpdates) AfterCancelUpdates(this, OwnerData);
}

// Asks for a lock on any key, apart from the lock on the document itself. It repeats for as long
// as the conflict hook wants another try, and returns false if the user gives up or the server
// doesn't confirm the lock.
bool TgarFrameClientDataset::RequestLock(const Variant& Key, bool Exclusive, const std::string& Message,
                                         const std::string& Comment, bool Flag, TgarLockDescriptor* Descriptor) {
  // Noted before GetLockDescriptor fills it in. A descriptor made for this call is taken back if
  // no lock comes of it; one that existed before may hold other locks and stays.
  const bool Created = Descriptor && IsNullGUID(*Descriptor);
  const TGUID LockId = GetLockDescriptor(Descriptor, true);
  bool Result = false;
  try {
    while (true) {
      Variant OwnerData;
      WrapOwnerData(OwnerData);
      // Five parts here, against three for the document lock in WrapOwnerData; the second part,
      // false here and true there, tells the two forms apart.
      AddNamedValue(OwnerData, odkLockRequest,
                    VarArrayOf({GUIDToVarByteArray(LockId), Variant(false), Key, Variant(Exclusive), Variant(Comment)}));
      try {
        Variant Answer;
        bool Raised = false;
        try {
          Answer = Provider().AS_DataRequest(ProviderName(), OwnerData);
        } catch (...) {
          Raised = true;
          CheckBlockedResources(OwnerData, Message, Flag);
          throw;
        }
        if (!Raised) {
          CheckBlockedResources(Answer, Message, Flag);
          if (HasNamedValue(Answer, odkLockRequest)) {
            Result = true;
            FLocksHeld = true;
          }
          TgarCustomFrameClientDataset::UnwrapOwnerData(Answer);
        }
        break;
      } catch (const EgarLockRetry&) {
        continue;
      } catch (const EgarLockCancel&) {
        Result = false;
        break;
      }
    }
  } catch (...) {
    if (Created) {
      FLockDescriptors.erase(std::remove(FLockDescriptors.begin(), FLockDescriptors.end(), LockId),
                             FLockDescriptors.end());
      *Descriptor = GUID_NULL;
    }
    throw;
  }
  if (Created && !Result) {
    FLockDescriptors.erase(std::remove(FLockDescriptors.begin(), FLockDescriptors.end(), LockId),
                           FLockDescriptors.end());
    *Descriptor = GUID_NULL;
  }
  return Result;
}

// Returns the given numbers to the server without touching locks. The tag is put on the list of
// applied ones first, even if there turns out to be nothing to send.
void TgarFrameClientDataset::ReleaseGeneratedNumbers(const Variant& Numbers) {
  AddAppliedTag(CurrentSessionKey(), FApplyTag);
  if (VarIsEmpty(Numbers) || !NeedAppServer()) return;
  Variant OwnerData;
  WrapOwnerData(OwnerData);
  AddNamedValue(OwnerData, odkGeneratedNumbers, Numbers);
  Variant Answer = AppServer()->AS_DataRequest(ProviderName(), OwnerData);
  UnwrapOwnerData(Answer);
}

// Gets the next number for a key from the server and remembers it, so that it can be given back if
// the document is never saved. Owner may be a detail dataset that keeps the number, but the
// pending flag is set here, because this dataset does the saving and cancelling.
Variant TgarFrameClientDataset::RequestNumberByKey(const std::string& KeyText, TgarCustomFrameClientDataset* Owner) {
  Variant OwnerData;
  WrapOwnerData(OwnerData);
  AddNamedValue(OwnerData, odkNewKeyValue, VarArrayOf({Variant(KeyText)}));
  Variant Answer = Provider().AS_DataRequest(ProviderName(), OwnerData);
  const Variant Number = GetNamedValue(Answer, odkNewKeyValue);
  // Only a single positive number counts as given out. Anything else is returned to the caller as
  // it came, but is not remembered.
  if (!VarIsArray(Number) && VarToIntDef(Number, 0) > 0) {
    (Owner ? Owner : this)->AddGeneratedNumber(KeyText, Number);
    FNumbersPending = true;
  }
  UnwrapOwnerData(Answer);
  return Number;
}

void TgarFrameClientDataset::ReleaseGeneratedNumber(const std::string& KeyText, const Variant& Number) {
  Variant OwnerData;
  WrapOwnerData(OwnerData);
  AddNamedValue(OwnerData, odkUnusedNumber, VarArrayOf({Variant(KeyText), Number}));
  Variant Sent = OwnerData;
  (void)Provider().AS_DataRequest(ProviderName(), OwnerData);
  UnwrapOwnerData(Sent);
}

// The first notice wins: keys set before a save, for example for a record about to be deleted, are
// not replaced by those ApplyUpdates offers afterwards. A dataset without a tag keeps none.
void TgarFrameClientDataset::SetPendingAutoRefresh(const Variant& Keys, TgarAutoRefreshKind Kind) {
  if (AutoRefreshTag().empty() || !VarIsEmpty(FPendingRefreshKeys)) return;
  FPendingRefreshKeys = Keys;
  FPendingRefreshKind = Kind;
}

void TgarFrameClientDataset::ClearPendingAutoRefresh() {
  FPendingRefreshKeys = Variant();
  FPendingRefreshKind = arkModified;
}

void TgarFrameClientDataset::BroadcastPendingAutoRefresh() {
  if (!VarIsEmpty(FPendingRefreshKeys)) {
    // Keys and kind are copied and cleared before the broadcast, so a handler that leads back here
    // can't send the same notice again. Errors of other datasets are not allowed to spoil a save
    // that has already succeeded.
    Variant Keys = FPendingRefreshKeys;
    const TgarAutoRefreshKind Kind = FPendingRefreshKind;
    ClearPendingAutoRefresh();
    BroadcastAutoRefresh(this, AutoRefreshTag(), Keys, Kind, true);
  }
  ForEachNestedFrameDataset(FDataFrame, [](TgarNestedFrameClientDataset* D) { D->BroadcastChanges(); });
}

void TgarFrameClientDataset::FreeNestedChangeKeys() {
  ForEachNestedFrameDataset(FDataFrame, [](TgarNestedFrameClientDataset* D) { D->FreeChangeKeys(); });
}

namespace {

// The open clones of a dataset, cloned again once it is back (closing a dataset closes them).
std::vector<TpulCustomClientDataSet*> OpenClones(TpulCustomClientDataSet* D) {
  std::vector<TpulCustomClientDataSet*> List;
  for (TpulCustomClientDataSet* C : D->Clones())
    if (C->Active()) List.push_back(C);
  return List;
}

void Reclone(TpulCustomClientDataSet* D, const std::vector<TpulCustomClientDataSet*>& Clones) {
  if (!D->Active()) return;
  for (TpulCustomClientDataSet* C : Clones) C->CloneCursor(D, false, true);
}

// Reopens each nested dataset that was open and then goes down into its own nested ones. The outer
// level comes first, since the inner rows depend on it.
void ReopenNestedDataSets(TDataSet* DataSet) {
  for (TDataSet* Nested : DataSet->NestedDataSets()) {
    auto* N = dynamic_cast<TpulCustomClientDataSet*>(Nested);
    const std::vector<TpulCustomClientDataSet*> Clones = N ? OpenClones(N) : std::vector<TpulCustomClientDataSet*>();
    if (Nested->Active()) {
      Nested->Close();
      Nested->Open();
    }
    if (N) Reclone(N, Clones);
    ReopenNestedDataSets(Nested);
  }
}

}  // namespace

void TgarFrameClientDataset::DoBeforeOpen() {
  // The selection being edited in the parameter dataset counts for this open.
  if (auto* Frame = dynamic_cast<TgarClientDataFrame*>(FDataFrame))
    if (TgarInternalParamsDataSource* P = Frame->ParamsDataSet();
        P && P->Active() && (P->State() == dsEdit || P->State() == dsInsert))
      P->CheckBrowseMode();
  TgarCustomFrameClientDataset::DoBeforeOpen();
}

Variant TgarFrameClientDataset::DoGetRecords(int32_t Count, int32_t& RecsOut, int32_t Options, bool WithParams) {
  // A plain opening or fetch counts as reading, so that the answer is searched for lock
  // information. A call already marked is left as it is, and the former mark returns at the end,
  // also after an error.
  struct TCallScope {
    TCall& Call;
    TCall Old;
    ~TCallScope() { Call = Old; }
  } Scope{FCall, FCall};
  if (FCall == callNone) FCall = callGetRecords;
  return TgarCustomFrameClientDataset::DoGetRecords(Count, RecsOut, Options, WithParams);
}

void TgarFrameClientDataset::InternalOpen() {
  while (true) {
    try {
      TgarCustomFrameClientDataset::InternalOpen();
      return;
    } catch (const EgarLockRetry&) {
      // Clears away what the failed attempt left half open before trying again. An error in doing
      // so says nothing new and must not stop the retry.
      try {
        InternalClose();
      } catch (...) {
      }
    }
  }
}

// If the frame has metadata, a closed dataset takes that instead of calling Open. The result tells
// whether the dataset is open, which it isn't after a cancelled lock.
bool TgarFrameClientDataset::OpenWithMetadata(bool UseMetadata) {
  auto* Frame = dynamic_cast<TgarClientDataFrame*>(FDataFrame);
  try {
    if (UseMetadata && !Active() && Frame && Frame->HasMetadata())
      SetData(Frame->Metadata());
    else
      Open();
  } catch (const EgarLockCancel&) {
    // The user gave up on a blocked document: it stays closed, with no error of its own.
  }
  return Active();
}

// Returns the rows to the engine's reset state while the dataset stays open. The cursor and the
// buffers are then behind, so the position is read anew before clones and nested datasets are
// attached again.
void TgarFrameClientDataset::ResetData() {
  if (!Active()) return;
  CheckEngineResult(DSBase()->Reset());
  CursorPositionChanged();
  Resync();
  Reclone(this, OpenClones(this));
  ReopenNestedDataSets(this);
}

bool TgarFrameClientDataset::IsProviderStored() const { return !FDataFrame || !FDataFrame->Template(); }

// True only if there were appended records to fetch again, so the caller knows whether a normal
// refresh is still needed.
bool TgarFrameClientDataset::RefetchAppended() {
  if (!Active() || AppendedValues().empty()) return false;
  RefetchAppendedRecords();
  return true;
}

bool TgarFrameClientDataset::MatchesAutoRefreshTag(const std::string& Tag, const Variant& Keys,
                                                   TgarAutoRefreshKind Kind) {
  if (!TgarCustomFrameClientDataset::MatchesAutoRefreshTag(Tag, Keys, Kind)) return false;
  // A list takes any notice with its tag. A dataset holding a single document takes only those for
  // its own key, and never an insertion, which can't concern a document that already exists.
  if (FAutoProcessing != dapDocumentContainer) return true;
  if (FDataFrame && FDataFrame->State() != TpulDataFrameState::dsBrowse) return false;  // not while it is edited
  return Kind != arkInserted && !IsEmpty() && VarSameValues(Keys, GetKeyValue());
}

void TgarFrameClientDataset::BeginNestedUpdate(TgarAutoRefreshKind Kind) {
  if (!FDataFrame) {
    TgarCustomFrameClientDataset::BeginNestedUpdate(Kind);
    return;
  }
  TpulCustomDataFrame::DisableFrameControls(FDataFrame);
  // The positions in the frame tree are needed only if the document is exchanged for a new
  // version; after a deletion there is nothing to return to.
  if (FAutoProcessing == dapDocumentContainer && Kind != arkDeleted) {
    try {
      FRefreshTreeState = TpulCustomDataFrame::SaveFrameTreeState(FDataFrame, true);
    } catch (...) {
      // AutoRefreshHandler calls this before its try block, so EndNestedUpdate won't follow an
      // error from here, and the controls must be released on the spot.
      TpulCustomDataFrame::EnableFrameControlsAndNotify(FDataFrame, deLayoutChange);
      throw;
    }
  }
}

void TgarFrameClientDataset::EndNestedUpdate(TgarAutoRefreshKind Kind) {
  if (!FDataFrame) {
    TgarCustomFrameClientDataset::EndNestedUpdate(Kind);
    return;
  }
  // Moved out of the member, so a state left by this refresh can't be applied to a later one. The
  // tree is restored before the controls are released, and they are released even if that fails.
  std::unique_ptr<TpulFrameTreeState> State = std::move(FRefreshTreeState);
  try {
    if (State) {
      TpulCustomDataFrame::CloseFrameLinks(FDataFrame);
      TpulCustomDataFrame::RestoreFrameTreeState(FDataFrame, *State);
    }
  } catch (...) {
    TpulCustomDataFrame::EnableFrameControlsAndNotify(FDataFrame, deLayoutChange);
    throw;
  }
  TpulCustomDataFrame::EnableFrameControlsAndNotify(FDataFrame, deLayoutChange);
}

void TgarFrameClientDataset::AfterAutoRefresh(const void* Sender, const std::string& Tag, bool Changed,
                                              TgarAutoRefreshKind Kind, const Variant& Keys) {
  TgarCustomFrameClientDataset::AfterAutoRefresh(Sender, Tag, Changed, Kind, Keys);
  // The document shown in the frame has been deleted elsewhere, so the frame itself is told. A
  // list merely loses a row and needs no such notice.
  if (FAutoProcessing == dapDocumentContainer && Kind == arkDeleted && Changed)
    if (auto* Frame = dynamic_cast<TgarCustomDataFrame*>(FDataFrame)) Frame->NotifyRecordDiscarded();
}

// ---- TgarLocalDatabase ---------------------------------------------------------------------------

void TgarLocalDatabase::DoBeforeSynchronize() {
  TpulLocalDatabase::DoBeforeSynchronize();
  // A shared instance synchronises the databases its datasets asked for, not the session's.
  if (!IsSharedInstance() && SessionHooks().LocalDatabaseContext) SessionHooks().LocalDatabaseContext(this);
}

std::unique_ptr<TpulLocalDatabase> TgarLocalDatabase::CreateInstance() const {
  return std::make_unique<TgarLocalDatabase>();
}

void TgarLocalDatabase::GetThreadDatabase(TpulDatabaseSyncContext& Context) { Context = TpulDatabaseSyncContext(); }

namespace {
// The local database's item and the server's wire item, field by field (one list for both directions).
template <class F> void EachSynchroField(TrotLocalProviderSynchro& W, TpulLocalProviderSynchro& L, F Each) {
  // Pairs the fields of the two items, whose names mostly differ: SyncVersion goes with
  // ParamSignature, and SyncStamp with Version. A pair added here is copied in both directions.
  Each(W.ProviderName, L.ProviderName);
  Each(W.SyncVersion, L.ParamSignature);
  Each(W.SyncStamp, L.Version);
  Each(W.SyncCount, L.VersionDetail);
  Each(W.SyncFlag, L.Reset);
  Each(W.SyncKey, L.Data);
  Each(W.SyncParams, L.DeletedKeys);
}
}  // namespace

// Passes the local items to the session's exchange and takes back its answer. Without the hook
// nothing happens and the items stay as they were.
void TgarLocalDatabase::SynchronizeWithServer(const std::string& ConnectionName, TGUID& StorageGUID,
                                              TpulLocalProviderSynchros& Items, int32_t& Stamp) {
  if (!SessionHooks().LocalDatabaseExchange) return;
  TrotLocalProviderSynchros Wire(Items.size());
  for (size_t I = 0; I < Items.size(); ++I)
    EachSynchroField(Wire[I], Items[I], [](auto& W, const auto& L) { W = L; });
  SessionHooks().LocalDatabaseExchange(ConnectionName, StorageGUID, Wire, Stamp);
  // The exchange may return more or fewer items than it was given, so the list takes the new size
  // before the fields are copied back by position.
  Items.resize(Wire.size());
  for (size_t I = 0; I < Wire.size(); ++I)
    EachSynchroField(Wire[I], Items[I], [](const auto& W, auto& L) { L = W; });
}
