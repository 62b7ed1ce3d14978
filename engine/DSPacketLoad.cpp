// Loading a data packet into a store (AppendData). The reader reports the packet item by item and
// the loader writes every row straight into a record of its store as the values come: a row's
// record is appended when its status arrives and filled in place, a detail row links to the record
// id its master row received. The reader checks every length against the end of the packet; what
// the loader finds wrong (a change log that does not fit the rows, refused widths) fails the load,
// and a failed load takes back everything it appended.
#include "engine/DSPackets.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "engine/DSBase.h"
#include "engine/DSPackets_p.h"
#include "engine/PacketReader.h"
#include "engine/PacketReader_p.h"
#include "engine/oxBcd.h"
#include "engine/oxDBError.h"
#include "engine/oxFieldTypes.h"

using namespace DSPacketDetail;

namespace {

using PacketReaderDetail::Mismatch;

// How a present value of a packet column goes into its field.
enum class TPutKind : uint8_t { Fixed, Sized, String, Wide, VarBytes, Bcd, Blob, None };

struct TColumnPut {
  TPutKind Kind = TPutKind::None;
  uint32_t FieldNo = 0;
  uint32_t Offset = 0;      // of the value in the record
  uint32_t NullOffset = 0;  // of the null indicator
  uint32_t Length = 0;      // the field's value length
};

struct TLevel {
  TDSBase* Store = nullptr;
  bool KnowsFields = false;
  int32_t ParentLevel = -1;
  std::vector<uint32_t> Columns;  // packet columns of this level, in order
  std::vector<uint8_t> Blank;     // a blank record of the store
  TDSBase::TLoadMark Mark{};
  size_t Rows = 0;                // rows of this packet appended so far
  uint8_t* Current = nullptr;     // the row being filled
  std::vector<TDSChangeEntry> ChangeLog;
  std::unordered_map<int32_t, int32_t> ModifiedFrom;  // row -> the row whose version it is
};

class TStoreLoader final : public IDSPacketSink {
public:
  explicit TStoreLoader(TDSBase& Store) : S(Store), Knows(Store.FieldCount() > 0) {
    if (Knows) {
      DescribeKnown(S, 0);
      BuildLevels();
    }
  }

  const std::vector<DSDataPacketFldDesc>* KnownColumns() const { return Knows ? &Descs : nullptr; }

  void AddColumnDesc(const DSDataPacketFldDesc& D) override {
    const uint32_t Index = uint32_t(PacketColumns++);
    if (!Knows) {
      Descs.push_back(D);
      LevelOfColumn.push_back(Describing.back());
    }
    if (TypeCodeOf(D.iFieldType) == dsfldEMBEDDEDTBL) Describing.push_back(int32_t(Index) + 1);
  }

  void AddParameter(uint32_t Area, const char* Name, uint32_t TypeWord, uint32_t Length, const void* Value) override {
    if (!*Name) {
      if (Describing.size() > 1) Describing.pop_back();
      return;
    }
    const auto* V = static_cast<const uint8_t*>(Value);
    if (Area == 0) {
      if (!Knows && !Descs.empty()) ColumnParams.Add(uint32_t(Descs.size()), Name, TypeWord, Length, V);
      return;
    }
    // A store that has its fields keeps its own parameters; only the change log comes with the rows.
    if (Knows && std::strcmp(Name, "CHANGE_LOG") != 0) return;
    Pending.push_back({Describing.back(), Name, TypeWord, std::vector<uint8_t>(V, V + Length)});
  }

  void RowStart(int32_t Level, uint8_t Status) override {
    if (!Built) Build();
    if (Level < 0 || size_t(Level) >= Levels.size()) Mismatch();
    TLevel& L = Levels[size_t(Level)];
    if (!L.Store) Mismatch();
    int32_t Link = -1;
    if (L.ParentLevel >= 0) {
      const uint8_t* Parent = Levels[size_t(L.ParentLevel)].Current;
      if (!Parent) Mismatch();
      Link = TDSBase::RecId(Parent);
    }
    TDSBase& T = *L.Store;
    const int32_t Row = int32_t(L.Rows);
    int32_t Id;
    if (L.ModifiedFrom.empty()) {
      Id = T.NextRecordId();
      T.SetNextRecordId(Id + 1);
    } else if (auto M = L.ModifiedFrom.find(Row); M != L.ModifiedFrom.end()) {
      // A modified row shares the record id of the version it replaces, which came before it.
      if (M->second < 0 || M->second >= Row) Mismatch();
      Id = TDSBase::RecId(T.Records()[L.Mark.Records + size_t(M->second)]);
      if (Id >= T.NextRecordId()) T.SetNextRecordId(Id + 1);
    } else {
      Id = T.NextRecordId();
      T.SetNextRecordId(Id + 1);
    }
    uint8_t* Rec = T.AppendRecordForLoad(L.Blank.data());
    ++L.Rows;
    Rec[0] = Status;
    TDSBase::SetRecId(Rec, Id);
    if (Link >= 0 && T.LinkField()) {
      const uint32_t Value = uint32_t(Link);
      std::memcpy(T.FieldValue(Rec, T.LinkField()), &Value, 4);
      T.FieldIndicator(Rec, T.LinkField()) = dsIndValue;
    }
    L.Current = Rec;
  }

  void PutValue(uint32_t Column, uint32_t State, uint32_t Length, const uint8_t* Data) override {
    if (Column >= Puts.size()) Mismatch();
    uint8_t* Rec = Levels[size_t(LevelOfColumn[Column])].Current;
    if (!Rec) Mismatch();
    const TColumnPut& P = Puts[Column];
    if (State != 0) {
      Rec[P.NullOffset] = State == 2 ? dsIndBlank : dsIndNull;
      return;
    }
    uint8_t* Dest = Rec + P.Offset;
    // A present value without bytes (an empty text; the XML reader's delayed blob) is empty.
    const uint32_t Len = Data ? Length & 0x7FFFFFFFu : 0;
    switch (P.Kind) {
      case TPutKind::Fixed:
        if (Len == P.Length) {
          // The usual sizes as fixed copies, not calls.
          switch (Len) {
            case 4: std::memcpy(Dest, Data, 4); break;
            case 8: std::memcpy(Dest, Data, 8); break;
            case 2: std::memcpy(Dest, Data, 2); break;
            default: std::memcpy(Dest, Data, Len); break;
          }
          break;
        }
        [[fallthrough]];
      case TPutKind::Sized:
        // A packet value of another size than the field's: zero-extended or cut.
        std::memset(Dest, 0, P.Length);
        if (Len) std::memcpy(Dest, Data, std::min(Len, P.Length));
        break;
      case TPutKind::String: {
        // A text longer than the width is cut on a character boundary.
        const size_t N = Len ? Utf8CutLength(reinterpret_cast<const char*>(Data), Len, P.Length - 1) : 0;
        if (N) std::memcpy(Dest, Data, N);
        Dest[N] = 0;
        break;
      }
      case TPutKind::Wide:
      case TPutKind::VarBytes: {
        const uint16_t N = uint16_t(P.Kind == TPutKind::Wide ? (Len ? Utf16CutLength(Data, Len, P.Length - 2) : 0)
                                                             : std::min<uint32_t>(Len, P.Length - 2));
        std::memcpy(Dest, &N, 2);
        if (N) std::memcpy(Dest + 2, Data, N);
        break;
      }
      case TPutKind::Bcd:
        std::memset(Dest, 0, sizeof(TBcd));
        if (Len) std::memcpy(Dest, Data, std::min<uint32_t>(Len, sizeof(TBcd)));
        break;
      case TPutKind::Blob:
        Levels[size_t(LevelOfColumn[Column])].Store->LoadBlobValue(Rec, P.FieldNo, Length, Data);
        return;  // the blob sets its own indicator
      case TPutKind::None:
        break;
    }
    Rec[P.NullOffset] = dsIndValue;
  }

  void EndOfNestedRows(int32_t) override {}

  // After the reader: the change log, the field calculation, the index orders and cursors.
  uint16_t Finish() {
    if (!Built) Build();
    if (Knows && PacketColumns && PacketColumns != Descs.size()) Mismatch();
    for (TLevel& L : Levels) {
      if (!L.Store) continue;
      for (const TDSChangeEntry& E : L.ChangeLog)
        if (E.OldPos < 0 || E.NewPos < 0 || size_t(E.OldPos) >= L.Rows || size_t(E.NewPos) >= L.Rows) Mismatch();
    }
    S.ClearDuplicateKeys();
    for (TLevel& L : Levels) {
      if (!L.Store) continue;
      const int32_t Base = int32_t(L.Mark.Records);
      for (const TDSChangeEntry& E : L.ChangeLog) L.Store->AddChange(E.Kind, E.OldPos + Base, E.NewPos + Base);
      L.Store->FinishLoadedRecords(L.Mark.Records);
    }
    S.FinishLoad();
    return S.AnyDuplicateKey() ? DBERR_INDEXCORRUPT : 0;
  }

  // Takes back everything the load appended; a store the load created is emptied.
  void RollBack() noexcept {
    try {
      for (size_t i = Levels.size(); i-- > 0;)
        if (Levels[i].Store && MarksTaken) Levels[i].Store->RollBackLoad(Levels[i].Mark);
      if (Created) S.Create(0, nullptr, nullptr);
    } catch (...) {
    }
  }

private:
  // The columns of a store that has its fields, in the order it streams them.
  void DescribeKnown(TDSBase& T, int32_t Level) {
    for (const DSFLDDesc& F : T.Fields()) {
      if (!Streamed(F)) continue;
      DSDataPacketFldDesc D{};
      TAttrInfos Own;
      FieldDescToPacketDesc(F, F.iFieldID, D, Own);
      TDSBase* Nested = IsTable(F) ? T.NestedStoreOfField(F.iFieldID) : nullptr;
      if (IsTable(F)) D.iFieldType = (D.iFieldType & ~dsSizeBitsMask) | (Nested ? CountColumns(*Nested) : 0);
      Descs.push_back(D);
      LevelOfColumn.push_back(Level);
      if (Nested) DescribeKnown(*Nested, int32_t(Descs.size()));
    }
  }

  // Levels from the column list: each nested column opens the level numbered its index + 1.
  void BuildLevels() {
    Levels.assign(Descs.size() + 1, TLevel());
    for (uint32_t C = 0; C < Descs.size(); ++C) {
      const int32_t Lv = LevelOfColumn[C];
      if (Lv < 0 || size_t(Lv) >= Levels.size()) Mismatch();
      Levels[size_t(Lv)].Columns.push_back(C);
      if (TypeCodeOf(Descs[C].iFieldType) == dsfldEMBEDDEDTBL) Levels[C + 1].ParentLevel = Lv;
    }
  }

  // Field descriptors for Create from the packet's columns of a level (nested ones recursively).
  void CollectFieldDescs(int32_t Level, std::vector<DSFLDDesc>& Out) {
    for (uint32_t C : Levels[size_t(Level)].Columns) {
      DSFLDDesc F{};
      PacketDescToFieldDesc(Descs[C], C + 1, ColumnParams, F);
      F.iFldAttr = Descs[C].iAttributes;
      const size_t At = Out.size();
      Out.push_back(F);
      if (TypeCodeOf(Descs[C].iFieldType) == dsfldEMBEDDEDTBL) {
        CollectFieldDescs(int32_t(C) + 1, Out);
        Out[At].iUnits1 = int32_t(Levels[C + 1].Columns.size());
      }
    }
  }

  // The stores of the levels and the field each column fills, for a store built from the packet
  // (its column parameters become the store's) or one that has its fields.
  void AssignStores(TDSBase& T, int32_t Level, bool Created) {
    TLevel& L = Levels[size_t(Level)];
    L.Store = &T;
    L.KnowsFields = !Created;
    size_t k = 0;
    for (const DSFLDDesc& F : T.Fields()) {
      if (!Streamed(F)) continue;
      if (k >= L.Columns.size()) Mismatch();
      const uint32_t C = L.Columns[k++];
      const uint32_t No = F.iFieldID;
      MapColumn(T, C, No);
      if (Created)
        for (const TAttrInfo& P : ColumnParams.Items())
          if (P.Key == C + 1) {
            T.Params().Delete(No, P.Name.c_str());
            T.Params().Add(No, P.Name.c_str(), P.TypeWord, uint32_t(P.Value.size()), P.Value.data());
          }
      if (IsTable(F)) {
        TDSBase* Nested = T.NestedStoreOfField(No);
        if (!Nested) Mismatch();
        AssignStores(*Nested, int32_t(C) + 1, Created);
        // A loaded nested table counts all its nested store's fields, the link field included.
        if (Created) T.SetFieldUnits1(No, int32_t(Nested->FieldCount()));
      }
    }
    if (k != L.Columns.size()) Mismatch();
  }

  void MapColumn(const TDSBase& T, uint32_t Column, uint32_t FieldNo) {
    const DSFLDDesc& F = T.Field(FieldNo);
    TColumnPut& P = Puts[Column];
    P.FieldNo = FieldNo;
    P.Offset = F.iFldOffsInRec;
    P.NullOffset = F.iNullOffsInRec;
    P.Length = F.iFldLen;
    switch (uint32_t(F.iFldType)) {
      case fldZSTRING: P.Kind = TPutKind::String; break;
      case fldUNICODE: P.Kind = TPutKind::Wide; break;
      case fldVARBYTES: P.Kind = TPutKind::VarBytes; break;
      case fldBCD: case fldFMTBCD: P.Kind = TPutKind::Bcd; break;
      case fldBLOB: P.Kind = TPutKind::Blob; break;
      case fldADT: case fldARRAY: P.Kind = TPutKind::None; break;
      default: P.Kind = TPutKind::Fixed; break;
    }
  }

  void ApplyDatasetParams() {
    for (const TPendingParam& P : Pending) {
      if (P.Level < 0 || size_t(P.Level) >= Levels.size()) continue;
      TLevel& L = Levels[size_t(P.Level)];
      if (!L.Store) continue;
      if (P.Name == "CHANGE_LOG") {
        if (P.Value.size() < 4) Mismatch();
        const uint32_t Count = Load<uint32_t>(P.Value.data());
        if (uint64_t(Count) * sizeof(TDSChangeEntry) > P.Value.size() - 4) Mismatch();
        for (uint32_t i = 0; i < Count; ++i) {
          const TDSChangeEntry E = Load<TDSChangeEntry>(&P.Value[4 + i * 12]);
          L.ChangeLog.push_back(E);
          if (E.Kind == dsChangeModify) L.ModifiedFrom[E.NewPos] = E.OldPos;
        }
        continue;
      }
      if (L.KnowsFields) continue;
      TDSBase& T = *L.Store;
      const bool Flag = P.Value.size() >= 2 && Load<int16_t>(P.Value.data()) != 0;
      const int32_t Int = P.Value.size() >= 4 ? Load<int32_t>(P.Value.data()) : 0;
      if (P.Name == "DATASET_DELTA") T.SetIsDelta(Flag);
      else if (P.Name == "READONLY") T.SetProp(dspropREADONLY, Flag ? -1 : 0);
      else if (P.Name == "CONSTRAINTS") T.SetConstraintsFlag(Flag);
      else if (P.Name == "MD_SEMANTICS") T.SetMDSemantics(Int);
      else if (P.Name == "LCID") T.SetLocaleId(uint32_t(Int));
      else {
        T.Params().Delete(0, P.Name.c_str());
        T.Params().Add(0, P.Name.c_str(), P.TypeWord, uint32_t(P.Value.size()), P.Value.data());
        if (P.Name == "PRIMARY_KEY" || P.Name == "UNIQUE_KEY") CreateKeyIndex(T, P.Name, P.Value, P.TypeWord);
      }
    }
  }

  // Once the columns are known (the first row, or the end of a packet without rows): the fields of
  // a store that has none, the dataset parameters, and what every column fills.
  void Build() {
    Built = true;
    // A store that has its fields reads a packet of other columns as a mismatch.
    if (Knows && PacketColumns && PacketColumns != Descs.size()) Mismatch();
    Puts.assign(Descs.size(), TColumnPut());
    if (!Knows) {
      if (Descs.empty()) RaiseEngineCode(DBERR_NOMETADATA);
      BuildLevels();
      std::vector<DSFLDDesc> Fields;
      CollectFieldDescs(0, Fields);
      Created = true;
      Check(S.Create(uint32_t(Fields.size()), Fields.data(), nullptr));
    }
    AssignStores(S, 0, !Knows);
    ApplyDatasetParams();
    for (TLevel& L : Levels) {
      if (!L.Store) continue;
      L.Blank.resize(L.Store->RecordSize());
      L.Store->BlankRecord(L.Blank.data());
      L.Mark = L.Store->LoadMark();
    }
    MarksTaken = true;
  }

  struct TPendingParam {
    int32_t Level;
    std::string Name;
    uint32_t TypeWord;
    std::vector<uint8_t> Value;
  };

  TDSBase& S;
  const bool Knows;
  bool Built = false;
  bool Created = false;
  bool MarksTaken = false;
  size_t PacketColumns = 0;
  std::vector<DSDataPacketFldDesc> Descs;  // the packet's columns, or the store's own
  std::vector<int32_t> LevelOfColumn;
  std::vector<int32_t> Describing{0};      // levels of the packet's columns being described
  TAttrInfos ColumnParams;                 // keyed by packet column index + 1
  std::vector<TPendingParam> Pending;
  std::vector<TLevel> Levels;              // index: level (0 top, nested column index + 1)
  std::vector<TColumnPut> Puts;            // per column
};

}  // namespace

uint16_t LoadStore(TDSBase& S, const uint8_t* Data, size_t Size) {
  TStoreLoader Loader(S);
  TDSPacketReadOptions Options;
  Options.KnownColumns = Loader.KnownColumns();
  try {
    if (Data && Size >= sizeof(DataPacketMagic) && std::memcmp(Data, DataPacketMagic, sizeof(DataPacketMagic)) == 0)
      PacketReaderDetail::TBinaryReader<TStoreLoader>(Data, Size, Loader, Options).Read();
    else
      ReadXMLPacket(Data, Size, Loader, Options);
    return Loader.Finish();
  } catch (...) {
    Loader.RollBack();
    throw;
  }
}
