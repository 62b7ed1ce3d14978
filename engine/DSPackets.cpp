/*
 * Copies the structure of stores, collects their changes into a delta, settles the answer to that
 * delta, evaluates expressions on records, and requests and refreshes single rows. A delta and its
 * reconcile meet through WalkDelta: the same walk over the change list builds the delta rows and
 * later leads from a delta row back to its store record, so the store must not change in between.
 * Reconciling first gathers a decision per failed row and only then touches the store.
 * RegisterEnginePacketServices offers these operations to the store through a table of functions.
 */
#include "engine/DSPackets.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>
#include <map>
#include <string>
#include <unordered_map>

#include "engine/DSBase.h"
#include "engine/DSCursor.h"
#include "engine/DSPacketServices.h"
#include "engine/DSPackets_p.h"
#include "engine/DSWriter.h"
#include "engine/PacketReader.h"
#include "runtime/Variant.h"
#include "engine/oxBcd.h"
#include "engine/oxDBError.h"
#include "engine/oxFieldTypes.h"

using namespace DSPacketDetail;

namespace {

// An error store has these six fields in front of the copied ones at each level. Its field k + 6
// therefore belongs to field k of the source, and the number is added wherever fields of the two
// are matched.
constexpr uint32_t ErrorFieldCount = 6;
const char* const ErrorFieldNames[ErrorFieldCount] = {"ERROR_RECORDNO", "ERROR_RESPONSE", "ERROR_MESSAGE",
                                                      "ERROR_CONTEXT",  "ERROR_CATEGORY", "ERROR_CODE"};


}  // namespace

// The value holds a 4-byte count followed by field numbers of 2 or 4 bytes. A value that does not
// fit this form is ignored without an error, and no index is made.
void DSPacketDetail::CreateKeyIndex(TDSBase& S, const std::string& Name, const std::vector<uint8_t>& Value,
                                    uint32_t TypeWord) {
  if (Value.size() < 4) return;
  uint32_t Count = Load<uint32_t>(Value.data()), Size = ValueSizeOf(TypeWord);
  if (Size != 2 && Size != 4) return;
  // The 64-bit product keeps a large count from wrapping round. Two numbers of 2 bytes need 4 + 4
  // = 8 bytes of value.
  if (Count == 0 || Count > dsMaxKeyFields || 4 + uint64_t(Count) * Size > Value.size()) return;
  DSIDXDesc D{};
  std::string IndexName = Name == "PRIMARY_KEY" ? Name : std::string();
  for (uint32_t i = 0; i < Count; ++i) {
    uint32_t No = Size == 2 ? Load<uint16_t>(&Value[4 + i * 2]) : Load<uint32_t>(&Value[4 + i * 4]);
    // One number outside the store's fields drops the whole key, rather than making an index over
    // fewer fields.
    if (No < 1 || No > S.FieldCount()) return;
    D.iKeyFields[i] = int32_t(No);
    // A unique key is named after its fields, joined by semicolons, so fields A and B give "A;B".
    if (Name != "PRIMARY_KEY") {
      if (!IndexName.empty()) IndexName += ";";
      IndexName += DescName(S.Field(No).szName);
    }
  }
  SetDescName(D.szName, IndexName.c_str());
  D.iFields = int32_t(Count);
  D.bUnique = 1;
  S.CreateIndex(D);  // an index that already exists stays as it is
}


// ---------------------------------------------------------------- cloning

namespace {

// Produces a flat list in which the descriptors of a nested table follow their table field
// directly, level by level. Calculated fields are left out, since they are not data of the source.
void CloneDescs(const TDSBase& S, bool Recurse, bool ErrorFields, std::vector<DSFLDDesc>& Out) {
  if (ErrorFields) {
    for (uint32_t i = 0; i < ErrorFieldCount; ++i) {
      DSFLDDesc E{};
      SetDescName(E.szName, ErrorFieldNames[i]);
      // The message and the context, at index 2 and 3, are texts of 255 and 127 units; the other
      // four are 32-bit integers.
      E.iFldType = (i == 2 || i == 3) ? int32_t(fldZSTRING) : int32_t(fldINT32);
      E.iUnits1 = i == 2 ? 255 : i == 3 ? 127 : 4;
      Out.push_back(E);
    }
  }
  for (const DSFLDDesc& F : S.Fields()) {
    if (F.bCalculated) continue;
    DSFLDDesc D{};
    std::memcpy(D.szName, F.szName, 32);
    D.iFldType = F.iFldType;
    D.iFldSubType = F.iFldSubType;
    D.iUnits1 = F.iUnits1;
    D.iUnits2 = F.iUnits2;
    D.iFldAttr = F.iFldAttr;
    // Error rows may hold just some of the fields, so copies there are neither read-only nor
    // required.
    if (ErrorFields) D.iFldAttr &= ~int32_t(fldAttrREADONLY | fldAttrREQUIRED);
    // The place is kept as an index because the recursion below appends to the same vector and
    // could move its elements.
    size_t At = Out.size();
    Out.push_back(D);
    if (IsTable(F)) {
      TDSBase* Nested = S.NestedStoreOfField(F.iFieldID);
      // Holds the number of direct fields of the nested table. It stays 0 when the nested store is
      // not copied, which matches the list, as no descriptors follow then.
      int32_t Children = 0;
      if (Recurse && Nested) {
        size_t Before = Out.size();
        CloneDescs(*Nested, true, ErrorFields, Out);
        // Count the nested store's own (direct) fields among what was added.
        for (const DSFLDDesc& NF : Nested->Fields())
          if (!NF.bCalculated) ++Children;
        if (ErrorFields) Children += int32_t(ErrorFieldCount);
        uint32_t NonLink = 0;
        // This counts the added descriptors of all deeper levels except link fields. A nested
        // store with 4 fields, one of them the link, and no tables gives 10 children with the
        // error fields, and 9 here.
        for (size_t k = Before; k < Out.size(); ++k)
          if (!(Out[k].iFldAttr & fldAttrLINK)) ++NonLink;
        if (ErrorFields) Out[At].iUnits2 = int32_t(NonLink);
      }
      Out[At].iUnits1 = Children;
    }
  }
}

// Copies the parameters, makes indexes from the key lists among them, and does the same for each
// pair of nested stores. It needs the finished fields of C, so it runs after Create.
void CopyParamsAndKeys(const TDSBase& S, TDSBase& C, uint32_t Kind, bool ErrorFields) {
  for (const TAttrInfo& P : S.Params().Items()) {
    // With kind 1 only parameters marked dsIncInDelta are taken over.
    if (Kind == 1 && !(P.TypeWord & dsIncInDelta)) continue;
    // Key 0 belongs to the dataset and stays 0; a field's key moves along with the field.
    uint32_t Key = P.Key ? P.Key + (ErrorFields ? ErrorFieldCount : 0) : 0;
    C.Params().Add(Key, P.Name.c_str(), P.TypeWord, uint32_t(P.Value.size()), P.Value.data());
    if (P.Key == 0 && (P.Name == "PRIMARY_KEY" || P.Name == "UNIQUE_KEY")) {
      std::vector<uint8_t> V = P.Value;
      // The index of an error store must name the shifted fields, so key field 1 becomes 7. The
      // work is done on a copy and leaves the source's parameter alone.
      if (ErrorFields && V.size() >= 4) {
        uint32_t Count = Load<uint32_t>(V.data()), Size = ValueSizeOf(P.TypeWord);
        for (uint32_t i = 0; i < Count && 4 + (i + 1) * Size <= V.size(); ++i) {
          if (Size == 2) { uint16_t n = uint16_t(Load<uint16_t>(&V[4 + i * 2]) + ErrorFieldCount); std::memcpy(&V[4 + i * 2], &n, 2); }
          else if (Size == 4) { uint32_t n = Load<uint32_t>(&V[4 + i * 4]) + ErrorFieldCount; std::memcpy(&V[4 + i * 4], &n, 4); }
        }
      }
      CreateKeyIndex(C, P.Name, V, P.TypeWord);
    }
  }
  for (const DSFLDDesc& F : S.Fields()) {
    if (!IsTable(F) || F.bCalculated) continue;
    TDSBase* From = S.NestedStoreOfField(F.iFieldID);
    TDSBase* To = C.NestedStoreOfField(F.iFieldID + (ErrorFields ? ErrorFieldCount : 0));
    if (From && To) CopyParamsAndKeys(*From, *To, Kind, ErrorFields);
  }
}

}  // namespace

// Copies the structure without records. Kind 2 on a delta gives an error store with its extra
// fields; kind 1 limits the parameters to those meant for a delta.
std::shared_ptr<TDSBase> CloneStore(TDSBase& S, uint32_t Kind, bool Recurse, bool CopyParams) {
  bool ErrorFields = S.IsDelta() && Kind == 2;
  std::vector<DSFLDDesc> Descs;
  CloneDescs(S, Recurse, ErrorFields, Descs);
  std::shared_ptr<TDSBase> C = TDSBase::New();
  Check(C->Create(uint32_t(Descs.size()), Descs.data(), nullptr));
  if (CopyParams) CopyParamsAndKeys(S, *C, Kind, ErrorFields);
  return C;
}

// ---------------------------------------------------------------- delta

namespace {

// The change items of a store in the order in which they become rows of its delta, per store
// of the tree. The same walk builds the delta and finds, when reconciling, the store record
// behind each delta row (so decisions land on the right record also when droppable items were
// left out of the delta).
struct TDeltaItem {
  TDSChangeItem Item;
  int32_t ParentRow;  // index of the parent's delta item in its store's list, -1 at the top
  bool Keep;
};
using TDeltaOrder = std::map<const TDSBase*, std::vector<TDeltaItem>>;

// Lists the changes under one parent record, -1 meaning the top level, and descends into the
// details of each. The result tells the caller whether a row was added, which decides if an
// otherwise unchanged master must stay.
bool WalkDelta(const TDSBase& S, int32_t ParentRecId, int32_t ParentRow, TDeltaOrder& Order) {
  // The reference survives the recursion because a std::map does not move its elements when lists
  // of other stores are added.
  std::vector<TDeltaItem>& List = Order[&S];
  bool Added = false;
  for (const TDSChangeItem& It : S.BuildChangeList(false, ParentRecId)) {
    // The index is taken before descending, since the detail items store it as their ParentRow.
    size_t At = List.size();
    List.push_back({It, ParentRow, false});
    bool Included = It.Kind == dsChangeDelete || It.Kind == dsChangeInsert || It.Kind == dsChangeModify;
    // Details are not looked for under a modify. FillDelta has the same test, and the two must
    // agree or detail rows would lose their parent.
    if (It.Kind != dsChangeModify) {
      for (const auto& N : S.NestedStores()) {
        // With the lowest bit of MDSemantics set, the details of a deleted master are left out of
        // the delta.
        if (It.Kind == dsChangeDelete && (N->MDSemantics() & 1)) continue;
        if (WalkDelta(*N, TDSBase::RecId(It.Record), int32_t(At), Order)) Included = true;
      }
    }
    // A droppable item without a change of its own or below it leaves the list again. An unchanged
    // master therefore stays only if one of its details changed.
    if (!Included && It.Droppable) {
      // Left out: its nested walk added nothing either.
      List.pop_back();
      continue;
    }
    List[At].Keep = true;
    Added = true;
  }
  return Added;
}

// Turns the listed items of one parent into delta rows and then calls itself for their details.
// Rows are appended in list order; reconciling relies on that order to pair rows and items by
// index.
void FillDelta(TDSBase& S, TDSBase& D, const TDeltaOrder& Order, int32_t ParentRow, uint32_t ParentDeltaId,
               std::map<const TDSBase*, std::vector<int32_t>>& DeltaIds) {
  auto It = Order.find(&S);
  if (It == Order.end()) return;
  const std::vector<TDeltaItem>& List = It->second;
  std::vector<int32_t>& Ids = DeltaIds[&S];
  if (Ids.size() < List.size()) Ids.resize(List.size(), -1);
  const uint8_t* PrevUnchanged = nullptr;
  for (size_t i = 0; i < List.size(); ++i) {
    const TDeltaItem& DI = List[i];
    if (DI.ParentRow != ParentRow) continue;
    const TDSChangeItem& Item = DI.Item;
    // The record belongs to this function until AppendLoadedRecord takes it, so a failing copy
    // must release the blobs and free it here.
    uint8_t* Rec = D.AllocRecord();
    std::memcpy(Rec, Item.Record, 5);  // status and record id
    try {
      for (const DSFLDDesc& F : D.Fields()) S.CopyField(Item.Record, Rec, F.iFieldID);
    } catch (...) {
      D.ReleaseRecordBlobs(Rec);
      D.FreeRecord(Rec);
      throw;
    }
    Rec[0] = Item.Kind;
    // A modify follows the unchanged version of its record. Fields equal in both become blank, so
    // the row shows just what changed: if Name alone was edited, Name keeps its value and the
    // other plain fields are blank.
    if (Item.Kind == dsChangeModify && PrevUnchanged) {
      for (const DSFLDDesc& F : D.Fields()) {
        uint32_t No = F.iFieldID;
        if (IsTable(F) || IsLink(F) || F.iFldType == int32_t(fldADT) || F.iFldType == int32_t(fldARRAY)) continue;
        uint8_t A = D.FieldIndicator(Rec, No), B = S.FieldIndicator(PrevUnchanged, No);
        // Two fields without a value are equal if their indicators agree; a value against a null
        // counts as a change.
        bool Same = (A != dsIndValue && A == B) || (A == dsIndValue && B == dsIndValue && S.CompareFields(Item.Record, PrevUnchanged, No, false) == 0);
        if (Same) {
          // The blob data is let go first, so that a blank field holds none.
          if (F.iFldType == int32_t(fldBLOB)) D.PutBlobValue(Rec, No, 0, nullptr);
          D.FieldIndicator(Rec, No) = dsIndBlank;
        }
      }
    }
    if (Item.Kind == 0) PrevUnchanged = Item.Record;
    // The copied link holds the master's id in the source store. The delta gives its rows ids of
    // its own, so the link is set to the new id of the parent row.
    if (ParentRow >= 0 && D.LinkField()) {
      std::memcpy(D.FieldValue(Rec, D.LinkField()), &ParentDeltaId, 4);
      D.FieldIndicator(Rec, D.LinkField()) = dsIndValue;
    }
    uint32_t Max = S.MaxBlobSize();
    // A limit of 0 means no limit. In a modify, a blob above the limit goes out as null; the
    // not-fetched flag is masked out before its length is compared.
    if (Item.Kind == dsChangeModify && Max > 0) {
      for (const DSFLDDesc& F : D.Fields()) {
        if (F.iFldType != int32_t(fldBLOB) || D.FieldIndicator(Rec, F.iFieldID) != dsIndValue) continue;
        DSBlobSlot Slot = Load<DSBlobSlot>(D.FieldValue(Rec, F.iFieldID));
        uint32_t Len = Slot.bPending ? Slot.iPendingLen : Slot.iCommittedLen;
        if ((Len & ~dsBlobNotFetched) > Max) {
          D.PutBlobValue(Rec, F.iFieldID, 0, nullptr);
          D.FieldIndicator(Rec, F.iFieldID) = dsIndNull;
        }
      }
    }
    // Table fields start with marker 0 and a value, whatever the source record held, so that their
    // detail rows can follow.
    for (const DSFLDDesc& F : D.Fields())
      if (IsTable(F)) {
        int32_t Zero = 0;
        std::memcpy(D.FieldValue(Rec, F.iFieldID), &Zero, 4);
        D.FieldIndicator(Rec, F.iFieldID) = dsIndValue;
      }
    int32_t Pos = D.AppendLoadedRecord(Rec, true);
    // The id is read back from the stored record, since the detail rows need the one the delta
    // gave it.
    uint32_t Id = uint32_t(TDSBase::RecId(D.Records()[size_t(Pos)]));
    Ids[i] = int32_t(Id);
    if (Item.Kind != dsChangeModify) {
      for (size_t n = 0; n < S.NestedStores().size() && n < D.NestedStores().size(); ++n)
        FillDelta(*S.NestedStores()[n], *D.NestedStores()[n], Order, int32_t(i), Id, DeltaIds);
    }
  }
}

}  // namespace

// A save point of 0 is reported as an empty delta. Otherwise an empty copy of the structure is
// filled in two steps, first the list of changes and then the rows, because whether a master stays
// depends on its details.
std::shared_ptr<TDSBase> BuildDelta(TDSBase& S) {
  if (S.SavePoint() == 0) RaiseEngineCode(DBERR_DELTAISEMPTY);
  std::shared_ptr<TDSBase> D = CloneStore(S, 1, true, true);
  D->SetIsDelta(true);
  // Logging is off before rows are added, so filling the delta does not log its rows as changes.
  D->SetLogChanges(false);
  TDeltaOrder Order;
  WalkDelta(S, -1, -1, Order);
  std::map<const TDSBase*, std::vector<int32_t>> Ids;
  FillDelta(S, *D, Order, -1, 0, Ids);
  D->FinishLoad();
  return D;
}

// ---------------------------------------------------------------- reconcile

namespace {

struct TDecision {
  int32_t Position;  // the store record the decision is for (first version for a modify)
  int32_t Action;
};

// The state of one reconcile: Process fills Decisions with the help of Order, and Apply carries
// them out. Callback may be null, in which case the first failed row ends the run.
struct TReconcile {
  void* ClientData;
  pfDSReconcile_MD Callback;
  TDeltaOrder Order;
  std::map<const TDSBase*, std::vector<TDecision>> Decisions;
  // Delta rows of each source store, in delta order (loaded delta store -> its rows in order).
  bool Aborted = false;
};

// Returns 0 when there is no such field, which is free for this use because field numbers start at
// 1.
int32_t FieldNoByName(const TDSBase& S, const char* Name) {
  for (const DSFLDDesc& F : S.Fields())
    if (DescName(F.szName) == Name) return F.iFieldID;
  return 0;
}

// Present tells a stored 0 from a missing field or value. Four bytes are read, so the field has to
// be a 32-bit integer.
int32_t IntField(const TDSBase& S, const uint8_t* Rec, int32_t No, bool& Present) {
  Present = No > 0 && S.FieldIndicator(Rec, uint32_t(No)) == dsIndValue;
  if (!Present) return 0;
  return Load<int32_t>(S.FieldValue(Rec, uint32_t(No)));
}

std::string TextField(const TDSBase& S, const uint8_t* Rec, int32_t No) {
  if (No <= 0 || S.FieldIndicator(Rec, uint32_t(No)) != dsIndValue) return {};
  const DSFLDDesc& F = S.Field(uint32_t(No));
  const char* P = reinterpret_cast<const char*>(S.FieldValue(Rec, uint32_t(No)));
  return std::string(P, strnlen(P, F.iFldLen));
}

// Copies one field between stores with the same field type (blob data duplicated).
void CopyFieldAcross(const TDSBase& From, const uint8_t* Src, uint32_t FromNo, TDSBase& To, uint8_t* Dest, uint32_t ToNo) {
  const DSFLDDesc& FF = From.Field(FromNo);
  const DSFLDDesc& TF = To.Field(ToNo);
  uint8_t Ind = From.FieldIndicator(Src, FromNo);
  // Fields of different types are left as they are, indicator included.
  if (FF.iFldType != TF.iFldType) return;
  if (TF.iFldType == int32_t(fldBLOB)) {
    if (Ind == dsIndValue) {
      DSBlobSlot Slot = Load<DSBlobSlot>(From.FieldValue(Src, FromNo));
      // A blob still being edited counts with its pending data. If it was not fetched, only the
      // flag is handed on as the length.
      uint32_t Len = Slot.bPending ? Slot.iPendingLen : Slot.iCommittedLen;
      const uint8_t* Data = Slot.bPending ? Slot.pPending : Slot.pCommitted;
      To.PutBlobValue(Dest, ToNo, (Len & dsBlobNotFetched) ? dsBlobNotFetched : Len, Data);
    } else {
      To.PutBlobValue(Dest, ToNo, 0, nullptr);
    }
    // The copy is committed at once. The indicator is set last, so that it ends up as in the
    // source whatever the steps before did to it.
    To.CommitBlobs(Dest);
    To.FieldIndicator(Dest, ToNo) = Ind;
    return;
  }
  // The shorter length limits the copy when the two fields were declared with different sizes.
  std::memcpy(To.FieldValue(Dest, ToNo), From.FieldValue(Src, FromNo), std::min(FF.iFldLen, TF.iFldLen));
  To.FieldIndicator(Dest, ToNo) = Ind;
}

// Rows of a store in record order, optionally only those linked to a parent id.
std::vector<int32_t> RowsOf(const TDSBase& S, int32_t ParentId) {
  std::vector<int32_t> Rows;
  for (size_t i = 0; i < S.Records().size(); ++i) {
    if (ParentId >= 0) {
      if (!S.LinkField()) continue;
      if (Load<int32_t>(S.FieldValue(S.Records()[i], S.LinkField())) != ParentId) continue;
    }
    Rows.push_back(int32_t(i));
  }
  return Rows;
}

// Goes through the error rows of one level, details before their master, and records a decision
// for each row with a response. Store records are left alone here; conflict values go into the
// loaded delta, from which Apply copies them.
void Process(TReconcile& R, TDSBase& S, TDSBase& D, TDSBase& E, int32_t EParentId, std::vector<int32_t>& Path) {
  int32_t NoRecNo = FieldNoByName(E, "ERROR_RECORDNO"), NoResp = FieldNoByName(E, "ERROR_RESPONSE");
  int32_t NoMsg = FieldNoByName(E, "ERROR_MESSAGE"), NoCtx = FieldNoByName(E, "ERROR_CONTEXT");
  int32_t NoCode = FieldNoByName(E, "ERROR_CODE");
  // Record number, response and code are needed; without message or context fields the texts are
  // just empty.
  if (!NoRecNo || !NoResp || !NoCode) RaiseEngineCode(DBERR_DATAPACKETMISMATCH);
  // Delta rows of S in delta order, and the store record each stands for.
  const std::vector<TDeltaItem>& Items = R.Order[&S];
  std::vector<const TDeltaItem*> Kept;
  for (const TDeltaItem& I : Items)
    if (I.Keep) Kept.push_back(&I);
  int32_t PrevAction = 0;
  for (int32_t ERow : RowsOf(E, EParentId)) {
    uint8_t* ERec = E.Records()[size_t(ERow)];
    bool Has = false;
    int32_t RecNo = IntField(E, ERec, NoRecNo, Has);
    // The delta row with record id RecNo - 1 (ids follow packet order in a freshly loaded store).
    int32_t DPos = -1;
    // Error rows count from 1 and record ids from 0, so record number 3 means the delta row with
    // id 2.
    for (size_t i = 0; i < D.Records().size(); ++i)
      if (TDSBase::RecId(D.Records()[i]) == RecNo - 1) { DPos = int32_t(i); break; }
    if (!Has || DPos < 0) RaiseEngineCode(DBERR_RECNOTFOUND);
    uint8_t* Upd = D.Records()[size_t(DPos)];
    for (size_t n = 0; n < S.NestedStores().size() && n < D.NestedStores().size() && n < E.NestedStores().size(); ++n) {
      // The path holds the table field numbers from the top down to the level being worked on, and
      // is passed to the callback.
      Path.push_back(int32_t(S.NestedStores()[n]->ParentFieldNo()));
      Process(R, *S.NestedStores()[n], *D.NestedStores()[n], *E.NestedStores()[n], TDSBase::RecId(ERec), Path);
      Path.pop_back();
      if (R.Aborted) return;
    }
    bool HasResp = false;
    int32_t Response = IntField(E, ERec, NoResp, HasResp);
    // A row without a response exists just to carry errors of its details, which have been handled
    // above.
    if (!HasResp) continue;
    bool HasCode = false;
    int32_t Code = IntField(E, ERec, NoCode, HasCode);
    std::string Message = TextField(E, ERec, NoMsg), Context = TextField(E, ERec, NoCtx);
    // Conflict values: E's field k + 6 into S's field k.
    uint8_t* Conflict = S.AllocRecord();
    std::vector<uint32_t> Copied;
    try {
      for (const DSFLDDesc& F : S.Fields()) {
        uint32_t EN = F.iFieldID + ErrorFieldCount;
        if (EN > E.FieldCount() || IsTable(F) || IsLink(F) || F.bCalculated) continue;
        // Blank means that no value was sent. A null is a real conflict value and is copied.
        if (E.FieldIndicator(ERec, EN) == dsIndBlank) continue;
        CopyFieldAcross(E, ERec, EN, S, Conflict, F.iFieldID);
        Copied.push_back(F.iFieldID);
      }
      uint8_t Kind = Upd[0] & 14;
      // The store record behind the row: delta row DPos is the DPos-th kept change item.
      int32_t KeyIndex = DPos;
      // The original version stands right before a modify in the delta. With the original in row 0
      // and the change in row 1, the decision is filed under item 0, where Apply looks for it.
      if (Kind == dsChangeModify && DPos > 0) KeyIndex = DPos - 1;
      if (KeyIndex >= int32_t(Kept.size())) RaiseEngineCode(DBERR_DATAPACKETMISMATCH);
      int32_t KeyPosition = Kept[size_t(KeyIndex)]->Item.Position;
      uint8_t* Org = nullptr;
      if (Kind == dsChangeDelete) Org = Upd;
      else if (Kind == dsChangeModify && DPos > 0) Org = D.Records()[size_t(DPos - 1)];
      int32_t Action;
      // Code 0 is accepted without asking. Without a callback the answer is 2, which aborts.
      if (HasCode && Code == 0) Action = 4;
      else if (R.Callback)
        Action = R.Callback(R.ClientData, PrevAction, Kind, Response, Code, Message.c_str(), Context.c_str(), Upd, Org,
                            Copied.empty() ? nullptr : Conflict, int32_t(Path.size()), Path.data());
      else Action = 2;
      PrevAction = Action;
      // Merging or refreshing needs conflict values. With none sent, the action becomes 1, and
      // Apply leaves such a record as it is.
      if (Copied.empty() && (Action == 3 || Action == 6)) Action = 1;
      if (Action == 2) {
        R.Aborted = true;
        S.ReleaseRecordBlobs(Conflict);
        S.FreeRecord(Conflict);
        return;
      }
      // A merge puts the conflict values into the original row, a refresh or an accepted row into
      // the updated one. An insert has no original, so neither merge nor refresh writes there.
      uint8_t* Target = nullptr;
      if (Action == 3 && Kind != dsChangeInsert) Target = Org;
      else if (Action == 4 && HasCode && Code == 0) Target = Upd;
      else if (Action == 6 && Kind != dsChangeInsert) Target = Upd;
      if (Target)
        for (uint32_t No : Copied) CopyFieldAcross(S, Conflict, No, D, Target, No);
      R.Decisions[&S].push_back({KeyPosition, Action});
    } catch (...) {
      S.ReleaseRecordBlobs(Conflict);
      S.FreeRecord(Conflict);
      throw;
    }
    S.ReleaseRecordBlobs(Conflict);
    S.FreeRecord(Conflict);
  }
}

// Blank fields are passed over, so a modify row changes just the fields it carries and the record
// keeps the rest.
void CopyDeltaRow(TDSBase& D, const uint8_t* Row, TDSBase& S, uint8_t* Rec) {
  for (const DSFLDDesc& F : D.Fields()) {
    if (IsLink(F) || IsTable(F) || D.FieldIndicator(Row, F.iFieldID) == dsIndBlank) continue;
    if (F.iFieldID > S.FieldCount()) continue;
    CopyFieldAcross(D, Row, F.iFieldID, S, Rec, F.iFieldID);
  }
}

// Carries out the decisions, nested stores first while their masters are still in place. Items and
// delta rows are paired by index, and the steps are collected before the first record changes.
void Apply(TReconcile& R, TDSBase& S, TDSBase& D) {
  // (Records change in place below before any cursor hears of it.)
  S.MergeHeldInserts();
  for (size_t n = 0; n < S.NestedStores().size() && n < D.NestedStores().size(); ++n)
    Apply(R, *S.NestedStores()[n], *D.NestedStores()[n]);
  const std::vector<TDeltaItem>& Items = R.Order[&S];
  std::vector<const TDeltaItem*> Kept;
  for (const TDeltaItem& I : Items)
    if (I.Keep) Kept.push_back(&I);
  const std::vector<TDecision>& Decisions = R.Decisions[&S];
  struct TStep {
    int32_t Position;
    uint8_t Kind;
    int32_t Action;
    uint8_t* Row;
  };
  std::vector<TStep> Steps;
  for (size_t i = 0; i < Kept.size() && i < D.Records().size(); ++i) {
    const TDSChangeItem& It = Kept[i]->Item;
    // Unchanged rows are versions or masters of other rows and need no step of their own.
    if (It.Kind == 0) continue;
    // A modify is decided on its first version: the record the change log keeps as it was.
    const bool Modify = It.Kind == dsChangeModify && i > 0;
    const TDSChangeItem& T = Modify ? Kept[i - 1]->Item : It;
    // A change without a decision is treated as a merge. It copies back values the record already
    // has and accepts nothing, so the change stays open.
    int32_t Action = 3;
    // The search runs to the end, so the last decision for a position counts.
    for (const TDecision& Dc : Decisions)
      if (Dc.Position == T.Position) Action = Dc.Action;
    // The delta row that took the conflict values: a merge's is the original row.
    uint8_t* Row = Action == 3 && Modify ? D.Records()[i - 1] : D.Records()[i];
    Steps.push_back({T.Position, It.Kind, Action, Row});
  }
  // A record kept after its refused delete keeps one version: a later one that was deleted goes.
  auto KeepAlone = [&S](uint8_t* Rec) {
    const int32_t Id = TDSBase::RecId(Rec);
    // Runs from the end, so a removal does not shift the records still to be looked at.
    for (int32_t i = int32_t(S.RecordCount()) - 1; i >= 0; --i)
      if (S.Records()[size_t(i)] != Rec && TDSBase::RecId(S.Records()[size_t(i)]) == Id) S.RemoveRecordAt(i);
  };
  // Highest positions first, so that records leaving the list do not move the ones still to do.
  std::stable_sort(Steps.begin(), Steps.end(), [](const TStep& a, const TStep& b) { return a.Position > b.Position; });
  for (const TStep& St : Steps) {
    // An earlier step may have removed records, so the position is checked again.
    if (St.Position < 0 || St.Position >= int32_t(S.RecordCount())) continue;
    uint8_t* Rec = S.Records()[size_t(St.Position)];
    switch (St.Action) {
      case 3:
        // The first version gets the new original values while the user's change stays in the log.
        if (St.Kind != dsChangeInsert) CopyDeltaRow(D, St.Row, S, Rec);
        break;
      case 4:
        // An accepted delete removes the record, so there are no values to copy for it.
        if (St.Kind != dsChangeDelete) CopyDeltaRow(D, St.Row, S, Rec);
        S.AcceptOneRecord(St.Kind, St.Position, Rec);
        break;
      case 5:
        // Cancel: the record as it was before the change (an insert goes, a deleted record
        // comes back, a modified one keeps its first version).
        S.AcceptOneRecord(St.Kind == dsChangeInsert ? uint8_t(dsChangeDelete) : uint8_t(dsChangeModify), St.Position, Rec);
        if (St.Kind == dsChangeDelete) KeepAlone(Rec);
        break;
      case 6:
        // Refresh: the server's values; a record whose delete was refused stays with them.
        if (St.Kind != dsChangeInsert) CopyDeltaRow(D, St.Row, S, Rec);
        S.AcceptOneRecord(St.Kind == dsChangeDelete ? uint8_t(dsChangeModify) : St.Kind, St.Position, Rec);
        if (St.Kind == dsChangeDelete) KeepAlone(Rec);
        break;
      default:
        break;
    }
  }
  // Cursors hear of the change once, after the last step.
  S.NotifyCursors(evEndOfChange, 0, 0);
}

std::shared_ptr<TDSBase> LoadPacketStore(const Variant& Packet) {
  const uint8_t* Data;
  size_t Size;
  PacketBytes(Packet, Data, Size);
  std::shared_ptr<TDSBase> S = TDSBase::New();
  LoadStore(*S, Data, Size);
  return S;
}

// Loads both packets and repeats the walk that built the delta. If the callback aborts, the
// function returns 0 before Apply, and decisions made up to then have no effect.
DBResult ReconcileMD(TDSBase& S, IDSBase*, const Variant& Delta, const Variant& Errors, void* ClientData,
                     pfDSReconcile_MD Callback) {
  return EngineGuard([&]() -> DBResult {
    std::shared_ptr<TDSBase> D = LoadPacketStore(Delta);
    std::shared_ptr<TDSBase> E = LoadPacketStore(Errors);
    TReconcile R{ClientData, Callback, {}, {}, false};
    WalkDelta(S, -1, -1, R.Order);
    std::vector<int32_t> Path;
    Process(R, S, *D, *E, -1, Path);
    if (R.Aborted) return 0;
    Apply(R, S, *D);
    S.FinishLoad();
    return 0;
  });
}

struct TPlainReconcile {
  void* ClientData;
  pfDSReconcile Callback;
};

// Fits a callback without path arguments to the interface of Process. Since Process sees this
// adapter and not a null pointer, a missing callback is handled here: response 1 skips the row,
// other responses abort.
int32_t PlainAdapter(void* ClientData, int32_t PrevAction, uint32_t UpdateKind, int32_t ErrResponse, int32_t ErrCode,
                     const char* ErrMessage, const char* ErrContext, TRecBuf RecUpd, TRecBuf RecOrg, TRecBuf RecConflict,
                     int32_t, const int32_t*) {
  auto* P = static_cast<TPlainReconcile*>(ClientData);
  if (!P->Callback) return ErrResponse == 1 ? 1 : 2;
  return P->Callback(P->ClientData, PrevAction, UpdateKind, ErrResponse, ErrCode, ErrMessage, ErrContext, RecUpd, RecOrg,
                     RecConflict);
}

// ---------------------------------------------------------------- expression services

void* NewEvaluator(TDSBase& Store, const void* CanExpr, uint32_t Length) {
  // Holds the evaluator until the expression is set, so a failure there frees it. After release
  // the caller owns it and must give it back to FreeEvaluator.
  auto E = std::make_unique<TDSExprEvaluator>(Store);
  try {
    E->SetExpression(static_cast<const uint8_t*>(CanExpr), CanExpr ? Length : 0);
  } catch (const EExprError&) {
    RaiseEngineCode(DBERR_INVALIDPARAM);
  }
  return E.release();
}

void FreeEvaluator(void* Evaluator) { delete static_cast<TDSExprEvaluator*>(Evaluator); }

bool EvalFilter(void* Evaluator, const uint8_t* RecBuf) {
  return static_cast<TDSExprEvaluator*>(Evaluator)->EvaluateOnRecord(RecBuf);
}

size_t FilterPositions(void* Evaluator, const uint8_t* const* Records, int32_t* Positions, size_t Count) {
  return static_cast<TDSExprEvaluator*>(Evaluator)->KeepAccepted(Records, Positions, Count);
}

void EvalValue(void* Evaluator, const uint8_t* RecBuf, Variant& Result) {
  auto* E = static_cast<TDSExprEvaluator*>(Evaluator);
  // The record has to be bound first, since field values are read from it during Evaluate.
  E->Bind(RecBuf);
  try {
    ExprValueToVariant(E->Evaluate(), Result);
  } catch (const EOXDBError&) {
    // Engine errors keep their own code; other exceptions are reported as a failed constraint.
    throw;
  } catch (const std::exception&) {
    RaiseEngineCode(DBERR_CONSTRAINTFAILED);
  }
}

}  // namespace

// ---------------------------------------------------------------- evaluator on store records

bool TDSExprEvaluator::EvaluateOnRecord(const uint8_t* RecBuf) {
  FRecord = RecBuf;
  return Accepts();
}

// Packs the accepted positions at the front of the same array and returns their number. From 4, 7,
// 9 with 7 refused it makes 4, 9 and returns 2; what lies behind the count has no meaning.
size_t TDSExprEvaluator::KeepAccepted(const uint8_t* const* Records, int32_t* Positions, size_t Count) {
  size_t Kept = 0;
  constexpr size_t Ahead = 8;  // records are asked for ahead of their turn
  for (size_t i = 0; i < Count; ++i) {
    if (i + Ahead < Count) {
      const uint8_t* Next = Records[Positions[i + Ahead]];
      __builtin_prefetch(Next);
      __builtin_prefetch(Next + 64);
    }
    // Read before the write below. Kept is at most i, so no position still to be tested, nor one
    // looked at ahead, is overwritten.
    const int32_t P = Positions[i];
    FRecord = Records[P];
    // Written either way, kept by the count: no branch on the answer.
    Positions[Kept] = P;
    Kept += Accepts();
  }
  return Kept;
}

// Lets the evaluator read simple numbers straight from the record. For other types the answer is
// false, and their values come through GetFieldValue.
bool TDSExprEvaluator::FieldMemory(int32_t FieldNo, TFieldMemory& Memory) const {
  if (FieldNo < 1 || uint32_t(FieldNo) > FStore.FieldCount()) return false;
  const DSFLDDesc& F = FStore.Field(uint32_t(FieldNo));
  switch (uint32_t(F.iFldType)) {
    case fldINT16: Memory.Type = eftInt16; break;
    case fldINT32: Memory.Type = eftInt32; break;
    case fldINT64: Memory.Type = eftInt64; break;
    case fldUINT16: Memory.Type = eftUInt16; break;
    case fldUINT32: Memory.Type = eftUInt32; break;
    case fldFLOAT: Memory.Type = eftFloat; break;
    default: return false;
  }
  // The bound record: a value only when its indicator is 0.
  Memory.Base = &FRecord;
  Memory.Offset = int32_t(F.iFldOffsInRec);
  Memory.NullBase = &FRecord;
  Memory.NullOffset = int32_t(F.iNullOffsInRec);
  return true;
}

// An unknown field gives a null without type; an empty field, or no bound record, gives a null
// that still carries the field's type and size.
void TDSExprEvaluator::GetFieldValue(int32_t FieldNo, const std::string&, TExprValue& Value) {
  if (FieldNo < 1 || uint32_t(FieldNo) > FStore.FieldCount()) {
    Value.SetNull();
    return;
  }
  const DSFLDDesc& F = FStore.Field(uint32_t(FieldNo));
  uint16_t Type = uint16_t(F.iFldType);
  uint32_t Size = F.iFldLen;
  if (!FRecord || FStore.FieldIndicator(FRecord, uint32_t(FieldNo)) != dsIndValue) {
    Value.SetNull(Type, Size);
    return;
  }
  const uint8_t* V = FStore.FieldValue(FRecord, uint32_t(FieldNo));
  switch (uint32_t(F.iFldType)) {
    case fldZSTRING: Value.SetString(std::string_view(reinterpret_cast<const char*>(V), strnlen(reinterpret_cast<const char*>(V), Size)), Type, Size); break;
    case fldDATE: Value.SetDateTime(double(Load<int32_t>(V) - DATE_DELTA), Type, 4); break;
    case fldTIME: Value.SetDateTime(Load<int32_t>(V) / MSECS_PER_DAY, Type, 4); break;
    // The milliseconds are rounded to a whole number before they become days, which removes
    // fractions left by the stored double.
    case fldTIMESTAMP: Value.SetDateTime(std::round(Load<double>(V)) / MSECS_PER_DAY - DATE_DELTA, Type, 8); break;
    case fldBOOL: Value.SetBool(Load<int16_t>(V) != 0); break;
    case fldINT16: Value.SetInt(Load<int16_t>(V), Type, 2); break;
    case fldINT32: Value.SetInt(Load<int32_t>(V), Type, 4); break;
    case fldUINT16: Value.SetInt(Load<uint16_t>(V), Type, 2); break;
    case fldUINT32: Value.SetInt(Load<uint32_t>(V), Type, 4); break;
    case fldINT64: Value.SetInt(Load<int64_t>(V), Type, 8); break;
    case fldUINT64: Value.SetInt(int64_t(Load<uint64_t>(V)), Type, 8); break;
    case fldFLOAT:
    case fldFLOATIEEE: Value.SetFloat(Load<double>(V), Type, 8); break;
    case fldBCD:
    case fldFMTBCD: Value.SetBcd(V, Type); break;
    case fldUNICODE: {
      // The length word counts bytes and is limited to the room of the field; an odd last byte is
      // ignored. Code units are turned into UTF-8, so 0xE9 becomes the bytes C3 A9.
      uint16_t Bytes = std::min<uint16_t>(Load<uint16_t>(V), uint16_t(Size - 2));
      std::string U;
      for (uint32_t i = 0; i + 1 < Bytes; i += 2) {
        uint32_t c = Load<uint16_t>(V + 2 + i);
        if (c < 0x80) U += char(c);
        else if (c < 0x800) { U += char(0xC0 | (c >> 6)); U += char(0x80 | (c & 0x3F)); }
        else { U += char(0xE0 | (c >> 12)); U += char(0x80 | ((c >> 6) & 0x3F)); U += char(0x80 | (c & 0x3F)); }
      }
      Value.SetString(U, Type, Size);
      break;
    }
    case fldBLOB:
    case fldBYTES:
    case fldVARBYTES: throw Exception("Not implemented yet");
    default: throw Exception("Capability not supported");
  }
}

void ExprValueToVariant(const TExprValue& V, Variant& Result) {
  switch (V.Kind) {
    case TExprKind::Null: Result = Variant::Null(); break;
    case TExprKind::Bool: Result = Variant(V.B); break;
    case TExprKind::Int:
      // Numbers that fit into 32 bits become a 32-bit Variant, larger ones a 64-bit one.
      if (V.I >= INT32_MIN && V.I <= INT32_MAX) Result = Variant(int32_t(V.I));
      else Result = Variant(int64_t(V.I));
      break;
    case TExprKind::Float: Result = Variant(V.D); break;
    case TExprKind::DateTime: Result = Variant(TDateTime(V.D)); break;
    case TExprKind::Currency: Result = Variant(Currency::FromRaw(V.I)); break;
    case TExprKind::String: Result = Variant(V.S); break;
    case TExprKind::Bcd: Result = Variant::FromAnsi(V.S); break;
    case TExprKind::List: Result = Variant::Null(); break;
  }
}

// ---------------------------------------------------------------- row requests and refresh

namespace {

// Two steps: the cursor's position is an index into its view, and the view gives the position in
// the store. Without a current record it raises an error.
int32_t CurrentPosition(const TDSCursor& C) {
  int32_t P = C.Position();
  if (P < 0 || size_t(P) >= C.View().size()) RaiseEngineCode(DBERR_NOCURRREC);
  return C.View()[size_t(P)];
}

const DSIDXDesc* PrimaryKey(const TDSBase& S) {
  for (const DSIDXDesc& D : S.IndexDescs())
    if (strcasecmp(DescName(D.szName).c_str(), "PRIMARY_KEY") == 0) return &D;
  return nullptr;
}

bool IsKeyField(const DSIDXDesc& D, uint32_t No) {
  for (int32_t i = 0; i < D.iFields && i < int32_t(dsMaxKeyFields); ++i)
    if (uint32_t(D.iKeyFields[i]) == No) return true;
  return false;
}

}  // namespace

// Builds a packet with one row per level, each linked to the row above it. Chain starts with the
// cursor that asks and ends with the top master, so it is walked from its end.
void BuildRowRequestPacket(const std::vector<TDSCursor*>& Chain, bool KeysOnly, bool FetchedBlobs, bool FetchedDetails,
                           bool InclMetaData, std::vector<uint8_t>& Packet) {
  if (Chain.empty()) RaiseEngineCode(DBERR_INVALIDPARAM);
  TDSBase& Top = *Chain.back()->Store();
  std::shared_ptr<TDSBase> R = CloneStore(Top, 1, true, true);
  R->SetProp(dspropDONTINCLMETADATA, InclMetaData ? 0 : -1);
  TDSBase* Level = R.get();
  int32_t ParentId = -1;
  for (size_t c = Chain.size(); c-- > 0;) {
    TDSCursor& Cur = *Chain[c];
    TDSBase& S = *Cur.Store();
    bool Asking = c == 0;
    if (c + 1 < Chain.size()) {
      // The target goes down one level together with the cursor, through the table field that
      // holds the cursor's store.
      Level = Level->NestedStoreOfField(S.ParentFieldNo());
      if (!Level) RaiseEngineCode(DBERR_INVALIDPARAM);
    }
    int32_t Pos = CurrentPosition(Cur);
    int32_t First = -1;
    try {
      // The request shows the record as it was before local edits, if such a version exists.
      First = S.FindFirstVersion(Pos, nullptr);
    } catch (const EOXDBError&) {
      First = -1;  // no earlier version: the record itself
    }
    const uint8_t* Src = S.Records()[size_t(First >= 0 ? First : Pos)];
    const DSIDXDesc* Key = PrimaryKey(S);
    // The level that asks must have a primary key in this mode. Levels above it without one send
    // their fields in full.
    if (KeysOnly && Asking && !Key) RaiseEngineCode(DBERR_NOSUCHINDEX);
    uint8_t* Row = Level->AllocRecord();
    try {
      Row[0] = 0;
      for (const DSFLDDesc& F : Level->Fields()) {
        uint32_t No = F.iFieldID;
        if (IsLink(F)) {
          // The link is the id that the row one level up received in the new store, not the
          // master's id in the source.
          if (ParentId >= 0) {
            uint32_t Link = uint32_t(ParentId);
            std::memcpy(Level->FieldValue(Row, No), &Link, 4);
            Level->FieldIndicator(Row, No) = dsIndValue;
          }
          continue;
        }
        // Keys only: the key fields of the level's primary key (all fields above the asking
        // level when it has none) and the nested tables.
        if (KeysOnly && !IsTable(F) && Key && !IsKeyField(*Key, No)) continue;
        CopyFieldAcross(S, Src, No, *Level, Row, No);
        // The blob and detail options concern the record being asked about; masters serve only to
        // place it.
        if (!Asking) continue;
        if (FetchedBlobs && F.iFldType == int32_t(fldBLOB)) {
          Level->PutBlobValue(Row, No, 0, nullptr);
          Level->FieldIndicator(Row, No) = dsIndNull;
        }
        if (FetchedDetails && IsTable(F) && Level->FieldIndicator(Row, No) == dsIndValue) {
          int32_t Marker = Load<int32_t>(Level->FieldValue(Row, No));
          TDSBase* Nested = S.NestedStoreOfField(No);
          // Details not fetched yet but wanted are sent as null in place of their marker.
          if (Marker < 0 && Marker != -1 && Nested && Nested->DetailsWanted()) {
            int32_t Zero = 0;
            std::memcpy(Level->FieldValue(Row, No), &Zero, 4);
            Level->FieldIndicator(Row, No) = dsIndNull;
          }
        }
      }
    } catch (...) {
      Level->ReleaseRecordBlobs(Row);
      Level->FreeRecord(Row);
      throw;
    }
    int32_t At = Level->AppendLoadedRecord(Row, true);
    // Remembered for the link of the next level down.
    ParentId = TDSBase::RecId(Level->Records()[size_t(At)]);
  }
  StreamStore(*R, Packet);
}

// Takes the answer to a row request into the asking cursor's current record. The packet is loaded
// into a copy of the structure first, so a packet that cannot be loaded fails before the store is
// touched.
uint16_t RefreshCurrentRecord(const std::vector<TDSCursor*>& Chain, const uint8_t* Data, size_t Size) {
  if (Chain.empty()) RaiseEngineCode(DBERR_INVALIDPARAM);
  TDSBase& Top = *Chain.back()->Store();
  std::shared_ptr<TDSBase> C = CloneStore(Top, 0, true, false);
  LoadStore(*C, Data, Size);
  TDSBase* Level = C.get();
  // Starts at the level below the top. A chain of three cursors goes through indexes 1 and 0; a
  // single cursor skips the loop and uses the top store.
  for (size_t c = Chain.size() - 1; c-- > 0;) {
    Level = Level->NestedStoreOfField(Chain[c]->Store()->ParentFieldNo());
    if (!Level) RaiseEngineCode(DBERR_RECNOTFOUND);
  }
  if (Level->RecordCount() == 0) RaiseEngineCode(DBERR_RECNOTFOUND);
  TDSCursor& Asking = *Chain.front();
  TDSBase& T = *Asking.Store();
  int32_t Pos = CurrentPosition(Asking);
  uint8_t* Q = T.Records()[size_t(Pos)];
  const uint8_t* R = Level->Records()[0];
  // Saved before the record changes and restored after FinishLoad, so the cursors return to their
  // records even if the order has changed.
  auto Saved = T.SaveCursorPositions(true);
  T.MergeHeldInserts();  // (the record changes in place below before any cursor hears of it)
  T.ClearDuplicateKeys();
  for (const DSFLDDesc& F : Level->Fields()) {
    // Blank fields keep the local value. Markers of table fields are copied along with the rest.
    if (IsLink(F) || Level->FieldIndicator(R, F.iFieldID) == dsIndBlank || F.iFieldID > T.FieldCount()) continue;
    CopyFieldAcross(*Level, R, F.iFieldID, T, Q, F.iFieldID);
  }
  // Comes after the new values, since calculated fields may depend on them.
  T.CallFieldCalculation(Q);
  T.CommitBlobs(Q);
  // The detail rows of the answer join the record's details.
  struct TAdd {
    // Appends the detail rows below one answered record and calls itself for their own details;
    // details already in the store are not removed.
    static void Details(TDSBase& From, const uint8_t* FromRec, TDSBase& To, const uint8_t* ToRec) {
      for (const DSFLDDesc& F : To.Fields()) {
        if (!IsTable(F)) continue;
        TDSBase* TN = To.NestedStoreOfField(F.iFieldID);
        TDSBase* FN = From.NestedStoreOfField(F.iFieldID);
        if (!TN || !FN || !FN->LinkField() || !TN->LinkField()) continue;
        for (int32_t P : RowsOf(*FN, TDSBase::RecId(FromRec))) {
          const uint8_t* Src = FN->Records()[size_t(P)];
          uint8_t* Rec = TN->AllocRecord();
          try {
            Rec[0] = 0;
            for (const DSFLDDesc& G : FN->Fields())
              if (!IsLink(G) && G.iFieldID <= TN->FieldCount()) CopyFieldAcross(*FN, Src, G.iFieldID, *TN, Rec, G.iFieldID);
            // The ids of the answer mean nothing in this store, so the link is set to the id of
            // the record the rows now belong to.
            uint32_t Link = uint32_t(TDSBase::RecId(ToRec));
            std::memcpy(TN->FieldValue(Rec, TN->LinkField()), &Link, 4);
            TN->FieldIndicator(Rec, TN->LinkField()) = dsIndValue;
          } catch (...) {
            TN->ReleaseRecordBlobs(Rec);
            TN->FreeRecord(Rec);
            throw;
          }
          int32_t At = TN->AppendLoadedRecord(Rec, true);
          Details(*FN, Src, *TN, TN->Records()[size_t(At)]);
        }
      }
    }
  };
  TAdd::Details(*Level, R, T, Q);
  T.FinishLoad();
  T.RestoreCursorPositions(std::move(Saved));
  // A duplicate key found since ClearDuplicateKeys is reported, but the refreshed values stay in
  // the store.
  return T.AnyDuplicateKey() ? DBERR_INDEXCORRUPT : 0;
}

// ---------------------------------------------------------------- registration

void RegisterEnginePacketServices() {
  TDSPacketServices S;
  S.AppendData = [](TDSBase& Store, const Variant& Packet, bool) -> DBResult {
    return EngineGuard([&]() -> DBResult {
      const uint8_t* Data;
      size_t Size;
      PacketBytes(Packet, Data, Size);
      return LoadStore(Store, Data, Size);
    });
  };
  S.StreamDS = [](TDSBase& Store, Variant& Packet) -> DBResult {
    return EngineGuard([&]() -> DBResult {
      StreamStore(Store, Packet);
      return 0;
    });
  };
  S.Clone = [](TDSBase& Store, uint32_t Kind, bool Recurse, bool CopyParams, std::shared_ptr<IDSBase>& Result) -> DBResult {
    return EngineGuard([&]() -> DBResult {
      Result = CloneStore(Store, Kind, Recurse, CopyParams);
      return 0;
    });
  };
  S.GetDelta = [](TDSBase& Store, std::shared_ptr<IDSBase>& Delta) -> DBResult {
    return EngineGuard([&]() -> DBResult {
      // Assigned only once the delta is complete; an error leaves the caller's pointer unchanged.
      Delta = BuildDelta(Store);
      return 0;
    });
  };
  S.Reconcile_MD = ReconcileMD;
  S.Reconcile = [](TDSBase& Store, const Variant& Delta, const Variant& Errors, void* ClientData,
                   pfDSReconcile Callback) -> DBResult {
    // Lives on the stack, which is enough because the adapter is called only while ReconcileMD
    // runs.
    TPlainReconcile P{ClientData, Callback};
    return ReconcileMD(Store, nullptr, Delta, Errors, &P, PlainAdapter);
  };
  S.BuildRowRequest = [](TDSBase&, const std::vector<TDSCursor*>& Chain, bool KeysOnly, bool FetchedBlobs,
                        bool FetchedDetails, bool InclMetaData, Variant& Packet) -> DBResult {
    return EngineGuard([&]() -> DBResult {
      std::vector<uint8_t> Bytes;
      BuildRowRequestPacket(Chain, KeysOnly, FetchedBlobs, FetchedDetails, InclMetaData, Bytes);
      // The upper bound is inclusive, hence the size minus one: 100 bytes give the bounds 0 to 99.
      Variant A = VarArrayCreate({0, int32_t(Bytes.size()) - 1}, varByte);
      std::memcpy(VarArrayLock(A), Bytes.data(), Bytes.size());
      VarArrayUnlock(A);
      Packet = std::move(A);
      return 0;
    });
  };
  S.RefreshStoreRecord = [](TDSBase&, const Variant& Packet, const std::vector<TDSCursor*>& Chain) -> DBResult {
    return EngineGuard([&]() -> DBResult {
      const uint8_t* Data;
      size_t Size;
      PacketBytes(Packet, Data, Size);
      return RefreshCurrentRecord(Chain, Data, Size);
    });
  };
  S.NewWriter = []() -> std::shared_ptr<IDSWriter> { return std::make_shared<TDSWriter>(); };
  S.NewExprEvaluator = NewEvaluator;
  S.FreeExprEvaluator = FreeEvaluator;
  S.EvalFilter = EvalFilter;
  S.FilterPositions = FilterPositions;
  S.EvalValue = EvalValue;
  RegisterDSPacketServices(S);
}
