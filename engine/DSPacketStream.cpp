// Streaming a store into a data packet (StreamDS): metadata, dataset parameters, then every record
// of the record list, nested rows under their master.
#include "engine/DSPackets.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <unordered_map>

#include "engine/DSBase.h"
#include "engine/DSPackets_p.h"
#include "engine/CanExpr.h"
#include "engine/DSWriter.h"
#include "runtime/Variant.h"
#include "engine/XMLPacket.h"
#include "engine/oxBcd.h"
#include "engine/oxDBError.h"
#include "engine/oxFieldTypes.h"

using namespace DSPacketDetail;

namespace {

// ---------------------------------------------------------------- streaming

void WriteParams(const TAttrInfos& Params, uint32_t Key, IDSWriter& W) { Check(Params.WriteTo(W, Key)); }

// Declared ahead because WriteMetadata below writes the change log of nested stores, and it in
// turn sits above the definition.
void WriteChangeLog(const TDSBase& S, TDSWriter& W);

// The dataset parameters the store keeps as properties, for the store and each nested store.
void WriteDatasetFlags(const TDSBase& S, TDSWriter& W) {
  // A flag is written only when the property is on, and with the value -1. The locale id follows
  // the same idea with another default: 0x0419 is left out and other ids are written.
  if (S.IsDelta()) { int16_t T = -1; Check(W.AddAttribute(1, "DATASET_DELTA", 0x00030002, 2, &T)); }
  if (S.ReadOnly()) { int16_t T = -1; Check(W.AddAttribute(1, "READONLY", 0x00030002, 2, &T)); }
  if (S.ConstraintsFlag()) { int16_t T = -1; Check(W.AddAttribute(1, "CONSTRAINTS", 0x00030002, 2, &T)); }
  if (S.MDSemantics()) { int32_t V = S.MDSemantics(); Check(W.AddAttribute(1, "MD_SEMANTICS", 0x00010004, 4, &V)); }
  if (S.LocaleId() != 0x0419) { int32_t V = int32_t(S.LocaleId()); Check(W.AddAttribute(1, "LCID", 0x00010004, 4, &V)); }
}

// Writes the columns depth first: a column's descriptor, then its field attributes, then for a
// nested table that store's columns and dataset parameters. The recursion has to follow the
// table's own descriptor directly, since nothing else in the stream says which table the inner
// columns belong to.
void WriteMetadata(TDSBase& S, TDSWriter& W) {
  for (const DSFLDDesc& F : S.Fields()) {
    if (!Streamed(F)) continue;
    DSDataPacketFldDesc D{};
    TAttrInfos Own;
    FieldDescToPacketDesc(F, F.iFieldID, D, Own);
    TDSBase* Nested = IsTable(F) ? S.NestedStoreOfField(F.iFieldID) : nullptr;
    // The size bits of a nested table count the descriptors below it, whatever the field says.
    if (IsTable(F)) D.iFieldType = (D.iFieldType & ~dsSizeBitsMask) | (Nested ? CountColumns(*Nested) : 0);
    Check(W.AddColumnDesc(D));
    // Attributes derived from the descriptor give way to a parameter of the same name that the
    // store holds for this field. Without the test the name would be written twice, here and by
    // WriteParams below.
    for (const TAttrInfo& P : Own.Items())
      if (P.Key == F.iFieldID && S.Params().Find(F.iFieldID, P.Name.c_str()) < 0)
        Check(W.AddAttribute(0, P.Name.c_str(), P.TypeWord, uint32_t(P.Value.size()), P.Value.data()));
    WriteParams(S.Params(), F.iFieldID, W);
    if (IsTable(F)) {
      if (Nested) {
        WriteMetadata(*Nested, W);
        WriteDatasetFlags(*Nested, W);
        WriteChangeLog(*Nested, W);
        WriteParams(Nested->Params(), 0, W);
      }
      // The nameless, empty attribute closes the parameters of the nested table. It is written
      // also when the field has no nested store, so that each table column gets its end.
      Check(W.AddAttribute(1, nullptr, 0, 0, nullptr));
    }
  }
}

// Builds one attribute value: a 4-byte count, then the entries as raw memory, so the memory layout
// of TDSChangeEntry is also its packet layout. Detail entries are left out; with three entries of
// which one is a detail, the count is 2.
void WriteChangeLog(const TDSBase& S, TDSWriter& W) {
  // The first four bytes are kept free for the count, which is known only after the loop.
  std::vector<uint8_t> V(4);
  uint32_t Count = 0;
  for (const auto& E : S.ChangeLog()) {
    if (E->Kind == dsChangeDetail) continue;
    const uint8_t* P = reinterpret_cast<const uint8_t*>(E);
    V.insert(V.end(), P, P + sizeof(TDSChangeEntry));
    ++Count;
  }
  if (!Count) return;
  std::memcpy(V.data(), &Count, 4);
  Check(W.AddAttribute(1, "CHANGE_LOG", 0x008B000C, uint32_t(V.size()), V.data()));
}

// Lookups shared by the rows of one streaming run, built when first asked for. They hold record
// positions and record pointers, so the record lists of the stores must not change while a run is
// going on.
struct TStreamState {
  // Per nested store: its record positions ordered by link value, then position.
  std::unordered_map<const TDSBase*, std::vector<int32_t>> Sorted;
  // Per store with nested tables: the newest version of each record id. Only that version carries
  // the detail rows; loading would otherwise duplicate them under every version of a changed master.
  std::unordered_map<const TDSBase*, std::unordered_map<int32_t, const uint8_t*>> Newest;

  // The positions of the detail rows of one master record in its nested store (none when the
  // record is an older version of its master).
  std::pair<const int32_t*, const int32_t*> DetailRows(TDSBase& S, const uint8_t* Rec, TDSBase& Nested) {
    auto& newest = Newest[&S];
    if (newest.empty())
      for (const uint8_t* R : S.Records()) newest[TDSBase::RecId(R)] = R;
    // The map was filled in list order, so the last record with an id won. If id 7 stands at
    // positions 2 and 5, the record at 5 gets the detail rows and the one at 2 gets none.
    if (newest[TDSBase::RecId(Rec)] != Rec) return {nullptr, nullptr};
    std::vector<int32_t>& sorted = Sorted[&Nested];
    const uint32_t link = Nested.LinkField();
    const auto& recs = Nested.Records();
    auto linkOf = [&](int32_t p) { return Load<uint32_t>(Nested.FieldValue(recs[size_t(p)], link)); };
    // Sorting once per nested store lets each master find its rows by binary search instead of a
    // pass over all detail records. The stable sort keeps rows with the same link value in record
    // order.
    if (sorted.empty() && !recs.empty()) {
      sorted.resize(recs.size());
      for (size_t i = 0; i < sorted.size(); ++i) sorted[i] = int32_t(i);
      std::stable_sort(sorted.begin(), sorted.end(), [&](int32_t a, int32_t b) { return linkOf(a) < linkOf(b); });
    }
    const uint32_t id = uint32_t(TDSBase::RecId(Rec));
    // The two searches bound a half-open range. With sorted links 3, 3, 5, 9 and id 5, lo is 2 and
    // hi is 3, one row; with id 4 both are 2 and the range is empty.
    auto lo = std::partition_point(sorted.begin(), sorted.end(), [&](int32_t p) { return linkOf(p) < id; });
    auto hi = std::partition_point(lo, sorted.end(), [&](int32_t p) { return linkOf(p) <= id; });
    // The pointers lead into a vector owned by the map. Callers go deeper and add entries for
    // other stores while they walk the range; an unordered_map keeps its elements in place then,
    // so the range stays valid.
    return {sorted.data() + (lo - sorted.begin()), sorted.data() + (hi - sorted.begin())};
  }
};

// ---- rows through the writer's value interface (XML rows of stores with nested tables)

void WriteRows(TDSBase& S, TDSWriter& W, const int32_t* From, const int32_t* To, TStreamState& State);

// Hands a record to the writer as its status followed by one PutField per streamed field. No field
// number is passed, so a field without a value must still make its call, or later values would
// land in the wrong column.
void WriteRecord(TDSBase& S, TDSWriter& W, uint8_t* Rec, TStreamState& State) {
  uint8_t Status = Rec[0];
  Check(W.PutField(0, 1, &Status));
  for (const DSFLDDesc& F : S.Fields()) {
    if (!Streamed(F)) continue;
    uint32_t No = F.iFieldID;
    uint8_t Ind = S.FieldIndicator(Rec, No);
    // A table field without a value ends here as well: neither rows nor an end of nested rows
    // follow it.
    if (Ind != dsIndValue) {
      Check(W.PutField(Ind, 0, nullptr));
      continue;
    }
    const uint8_t* V = S.FieldValue(Rec, No);
    switch (uint32_t(F.iFldType)) {
      case fldZSTRING:
        Check(W.PutField(0, uint32_t(strnlen(reinterpret_cast<const char*>(V), F.iFldLen)), V));
        break;
      case fldBLOB: {
        // Only the committed part of the slot is streamed. A dsBlobNotFetched bit stays in the
        // length and reaches the writer with it.
        DSBlobSlot Slot = Load<DSBlobSlot>(V);
        Check(W.PutField(0, Slot.iCommittedLen, Slot.pCommitted));
        break;
      }
      case fldVARBYTES:
      case fldUNICODE: {
        // The first two bytes of the field hold the length, so the data can take iFldLen - 2 at
        // most. A length word of 20 in a field of 12 bytes is cut to 10.
        uint16_t N = std::min<uint16_t>(Load<uint16_t>(V), uint16_t(F.iFldLen - 2));
        Check(W.PutField(0, N, V + 2));
        break;
      }
      case fldTABLE: {
        int32_t Marker = Load<int32_t>(V);
        Check(W.PutField(0, 4, &Marker));
        // A negative marker other than -1 stands alone: no rows and no end follow it. TBinaryRows
        // keeps the same rule for binary packets.
        if (Marker < 0 && Marker != -1) break;
        if (TDSBase* Nested = S.NestedStoreOfField(No)) {
          auto [From, To] = State.DetailRows(S, Rec, *Nested);
          WriteRows(*Nested, W, From, To, State);
        }
        // The end is written even if the master has no rows or the field has no nested store.
        Check(W.EndOfNestedRows());
        break;
      }
      default:
        Check(W.PutField(0, F.iFldLen, V));
        break;
    }
  }
}

void WriteRows(TDSBase& S, TDSWriter& W, const int32_t* From, const int32_t* To, TStreamState& State) {
  for (const int32_t* P = From; P != To; ++P) WriteRecord(S, W, S.Records()[size_t(*P)], State);
}

// ---- binary rows written straight from the records

enum class TOutKind : uint8_t { Fixed, String, Var, Bcd, Blob, Table };

// What the row loop needs from a field descriptor, worked out once per store so that no descriptor
// is looked at again for each row.
struct TOutField {
  TOutKind Kind;
  uint8_t Prefix;       // length prefix width of varying values
  uint32_t NullOffset;
  uint32_t Offset;
  uint32_t Length;      // the field's value length
  uint32_t Size;        // fixed and BCD: the packet value size
  TDSBase* Nested;
};

struct TOutLayout {
  std::vector<TOutField> Fields;
  size_t Area = 0;      // bytes of the null-flag area
  size_t MaxRow = 0;    // the most a row writes outside blob data and nested rows
};

// Prepares the binary row layout and the upper bound MaxRow. Row reserves that many bytes once and
// then writes most fields without another check, so a new field kind must add its largest size
// here.
TOutLayout MakeLayout(TDSBase& S) {
  TOutLayout L;
  for (const DSFLDDesc& F : S.Fields()) {
    if (!Streamed(F)) continue;
    TOutField O{};
    O.NullOffset = F.iNullOffsInRec;
    O.Offset = F.iFldOffsInRec;
    O.Length = F.iFldLen;
    O.Prefix = F.iUnits1 < 255 ? 1 : 2;
    switch (uint32_t(F.iFldType)) {
      // Two bytes for the widest prefix plus the whole field length; the whole-field copies of
      // short texts in Row depend on the latter.
      case fldZSTRING: O.Kind = TOutKind::String; L.MaxRow += 2 + F.iFldLen; break;
      // The field length already includes its two-byte length word, which leaves enough for a
      // prefix of one or two bytes.
      case fldVARBYTES: case fldUNICODE: O.Kind = TOutKind::Var; L.MaxRow += F.iFldLen; break;
      case fldBCD: case fldFMTBCD: {
        // Half the units in bytes, rounded up to an even number, plus 2. For 18 units, w is 9 and
        // the size 9 + 1 + 2 = 12. Negative units give a size below 2 or, as an unsigned number, a
        // huge one, and both are refused below.
        int32_t w = F.iUnits1 / 2;
        O.Kind = TOutKind::Bcd;
        O.Size = uint32_t(w + (w % 2) + 2);
        if (O.Size < 2 || O.Size > sizeof(TBcd)) RaiseEngineCode(DBERR_INVALIDPARAM);
        L.MaxRow += O.Size;
        break;
      }
      // Covers the length alone; Row asks for the room of the blob data itself when it meets the
      // value.
      case fldBLOB: O.Kind = TOutKind::Blob; L.MaxRow += 4; break;
      case fldTABLE: O.Kind = TOutKind::Table; O.Nested = S.NestedStoreOfField(F.iFieldID); L.MaxRow += 4; break;
      case fldADT: case fldARRAY: RaiseEngineCode(DBERR_NOTSUFFTABLERIGHTS);
      default: O.Kind = TOutKind::Fixed; O.Size = F.iFldLen; L.MaxRow += F.iFldLen; break;
    }
    L.Fields.push_back(O);
  }
  // Two bits per field, four fields to a byte, rounded up: 5 fields take 2 bytes.
  L.Area = (L.Fields.size() + 3) / 4;
  L.MaxRow += 1 + L.Area;
  return L;
}

// Writes rows straight into the writer's buffer. Bytes from Start to P are written but not yet
// counted by the writer, so Sync must run before the writer's size is read or its buffer is asked
// for again.
class TBinaryRows {
public:
  TBinaryRows(TDSWriter& Writer, TStreamState& State) : W(Writer), FState(State) {}
  // Hands over the last rows. The packet is complete only after this object is gone, which is why
  // StreamInto uses it as a temporary.
  ~TBinaryRows() { Sync(); }

  void Top(TDSBase& S) {
    const TOutLayout& L = Layout(S);
    const auto& recs = S.Records();
    const size_t start = W.Size();
    for (size_t i = 0; i < recs.size(); ++i) {
      Row(S, L, recs[i]);
      // After a sample of the rows, room for the rest at once: the packet is not copied to grow.
      if (i == 255 && recs.size() > 1024) {
        Sync();
        // The average includes nested rows and blob data of the sample. If 256 rows took 25600
        // bytes, perRow is 101; the room asked for is a sixteenth more than the estimate, plus
        // 65536 bytes.
        const size_t perRow = (W.Size() - start) / 256 + 1;
        W.ReserveMore(perRow * (recs.size() - 256) / 16 * 17 + 65536);
        P = Start = End = nullptr;  // the buffer may have moved
      }
    }
  }

private:
  // The reference stays valid while layouts of nested stores are added, since the map does not
  // move its elements. Row relies on this when it recurses.
  const TOutLayout& Layout(TDSBase& S) {
    auto it = FLayouts.find(&S);
    if (it == FLayouts.end()) it = FLayouts.emplace(&S, MakeLayout(S)).first;
    return it->second;
  }
  // The bytes written since the last sync become part of the packet.
  void Sync() {
    if (P != Start) W.RawAdvance(size_t(P - Start));
    Start = P;
  }
  void Room(size_t Count) {
    if (size_t(End - P) >= Count) return;
    Sync();
    // Asks for at least 64 KB, so that small rows share one call to the writer. The old buffer may
    // be gone afterwards; pointers taken before a call of Room must not be used after it.
    const size_t Want = std::max<size_t>(Count, 1 << 16);
    P = Start = W.RawRows(Want);
    End = P + Want;
  }

  // Writes the status byte, the null-flag area and then the values in field order, with nested
  // rows placed right behind the marker of their table field.
  void Row(TDSBase& S, const TOutLayout& L, const uint8_t* Rec) {
    Room(L.MaxRow);
    *P++ = Rec[0];
    uint8_t* Area = P;
    std::memset(Area, 0, L.Area);
    P += L.Area;
    const TOutField* Fields = L.Fields.data();
    const size_t Count = L.Fields.size();
    // The flags are filled in a pass of their own, because blob and table values below may move
    // the buffer and leave Area dangling. Field 5 with indicator 1 goes to byte 1, shifted by 2,
    // which adds 4.
    for (size_t k = 0; k < Count; ++k)
      if (uint8_t Ind = Rec[Fields[k].NullOffset]) Area[k >> 2] |= uint8_t((Ind & 3) << ((k & 3) * 2));
    for (size_t k = 0; k < Count; ++k) {
      const TOutField& F = Fields[k];
      if (Rec[F.NullOffset] != dsIndValue) continue;
      const uint8_t* V = Rec + F.Offset;
      switch (F.Kind) {
        case TOutKind::Fixed:
          // The usual sizes as fixed copies, not calls.
          switch (F.Size) {
            case 4: std::memcpy(P, V, 4); break;
            case 8: std::memcpy(P, V, 8); break;
            case 2: std::memcpy(P, V, 2); break;
            default: std::memcpy(P, V, F.Size); break;
          }
          P += F.Size;
          break;
        case TOutKind::String: {
          const size_t N = strnlen(reinterpret_cast<const char*>(V), F.Length);
          PutLength(uint32_t(N), F.Prefix);
          // A short text is copied as a whole 16 or 32 bytes of its field: the row's room holds the
          // field's length, and what lies past the text is written over by what follows.
          if (N <= 16 && F.Length >= 16) std::memcpy(P, V, 16);
          else if (N <= 32 && F.Length >= 32) std::memcpy(P, V, 32);
          else std::memcpy(P, V, N);
          P += N;
          break;
        }
        case TOutKind::Var: {
          const uint16_t N = std::min<uint16_t>(Load<uint16_t>(V), uint16_t(F.Length - 2));
          PutLength(N, F.Prefix);
          std::memcpy(P, V + 2, N);
          P += N;
          break;
        }
        case TOutKind::Bcd: {
          TBcd In, Out{};
          std::memcpy(&In, V, sizeof In);
          // The digit count matches the bytes kept: a size of 12 leaves 10 bytes behind the two of
          // the header, two digits each, so 20.
          NormalizeBcdValue(In, Out, int(2 * F.Size - 4));
          std::memcpy(P, &Out, F.Size);
          P += F.Size;
          break;
        }
        case TOutKind::Blob: {
          const DSBlobSlot Slot = Load<DSBlobSlot>(V);
          // For a blob not yet fetched the flag alone goes out in place of the length, and no data
          // follows.
          if (Slot.iCommittedLen & dsBlobNotFetched) {
            const uint32_t Delayed = dsBlobNotFetched;
            std::memcpy(P, &Delayed, 4);
            P += 4;
            break;
          }
          const uint32_t N = Slot.iCommittedLen;
          if (N && !Slot.pCommitted) RaiseEngineCode(DBERR_INVALIDPARAM);
          // MaxRow is added again because Room may start a new stretch that holds just what was
          // asked for, and the remaining fields of the row still have to fit.
          Room(4 + size_t(N) + L.MaxRow);
          std::memcpy(P, &N, 4);
          if (N) std::memcpy(P + 4, Slot.pCommitted, N);
          P += 4 + size_t(N);
          break;
        }
        case TOutKind::Table: {
          const int32_t Marker = Load<int32_t>(V);
          std::memcpy(P, &Marker, 4);
          P += 4;
          if (Marker < 0 && Marker != -1) break;
          if (F.Nested) {
            auto [From, To] = FState.DetailRows(S, Rec, *F.Nested);
            if (From != To) {
              const TOutLayout& NL = Layout(*F.Nested);
              for (const int32_t* R = From; R != To; ++R) Row(*F.Nested, NL, F.Nested->Records()[size_t(*R)]);
            }
          }
          // Nested rows may have used up the reserved room, so it is renewed for the end byte and
          // the rest of this row.
          Room(1 + L.MaxRow);
          *P++ = 254;
          break;
        }
      }
    }
  }

  void PutLength(uint32_t N, uint8_t Prefix) {
    if (Prefix == 1) *P++ = uint8_t(N);
    else {
      const uint16_t N16 = uint16_t(N);
      std::memcpy(P, &N16, 2);
      P += 2;
    }
  }

  TDSWriter& W;
  TStreamState& FState;
  std::unordered_map<const TDSBase*, TOutLayout> FLayouts;
  // P is the next byte to write, Start the first byte not yet handed over, End the end of the
  // room. All three are null before the first row and after a reserve, which makes Room fetch a
  // new stretch.
  uint8_t* P = nullptr;
  uint8_t* Start = nullptr;
  uint8_t* End = nullptr;
};

// ---- XML rows of a store without nested tables, written straight from the records

void AppendChars(TXMLText& T, const char* From, const char* To) { T.append(From, size_t(To - From)); }

template <class I>
void AppendInt(TXMLText& T, I Value) {
  // The longest 64-bit number takes 20 characters. to_chars writes no closing zero, so R.ptr marks
  // the end.
  char Buf[24];
  auto R = std::to_chars(Buf, Buf + sizeof Buf, Value);
  AppendChars(T, Buf, R.ptr);
}

// Fills a fixed width from the right with leading zeros, 7 in width 2 giving "07", and moves Out
// past it. Digits beyond the width are dropped, so callers check the range first.
void AppendDigits(char*& Out, int32_t Value, int Width) {
  for (int i = Width - 1; i >= 0; --i) {
    Out[i] = char('0' + Value % 10);
    Value /= 10;
  }
  Out += Width;
}

// The date and time texts of the packets (yyyymmdd, hh:nn:sssss, or both joined by "T"); unusual
// years go the general way.
void AppendDayMs(TXMLText& T, int64_t Day, int64_t Ms, uint32_t TypeWord, const uint8_t* V, uint32_t Length) {
  int32_t Y = 0, M = 0, D = 0;
  // A Day equal to DATE_DELTA means that there is no date; the time fields pass it on purpose.
  const bool HasDate = Day != DATE_DELTA && ExprDecodeDate(double(Day - DATE_DELTA), Y, M, D);
  if ((HasDate && (Y < 0 || Y > 9999)) || Ms >= 100 * 3600000LL) {
    std::string Text;
    XMLValueText(TypeWord, V, Length, false, Text);
    T.append(Text.data(), Text.size());
    return;
  }
  char Buf[32];
  char* Out = Buf;
  if (HasDate) {
    AppendDigits(Out, Y, 4);
    AppendDigits(Out, M, 2);
    AppendDigits(Out, D, 2);
  }
  // 3723004 ms becomes 01:02:03004, the last group being seconds and milliseconds together.
  if (Ms > 0) {
    if (HasDate) *Out++ = 'T';
    AppendDigits(Out, int32_t(Ms / 3600000), 2);
    *Out++ = ':';
    AppendDigits(Out, int32_t(Ms / 60000 % 60), 2);
    *Out++ = ':';
    AppendDigits(Out, int32_t(Ms % 60000), 5);
  }
  AppendChars(T, Buf, Out);
}

void AppendEscaped(TXMLText& T, const char* S, size_t N) {
  size_t Run = 0;
  for (size_t i = 0; i < N; ++i) {
    const unsigned char c = static_cast<unsigned char>(S[i]);
    // Characters that need no escape are passed over and copied later as one run. The unsigned
    // type matters: bytes from 128 up would otherwise be negative and count as control characters.
    if (c >= 32 && c != '"' && c != '&' && c != '\'' && c != '<' && c != '>') continue;
    T.append(S + Run, i - Run);
    std::string E;
    XMLEscape(std::string_view(S + i, 1), E);
    T.append(E.data(), E.size());
    Run = i + 1;
  }
  T.append(S + Run, N - Run);
}

struct TXMLField {
  uint32_t Type;
  uint32_t TypeWord;     // of the packet column
  uint32_t NullOffset;
  uint32_t Offset;
  uint32_t Length;
  std::string Lead;      // ' ' name '="'
};

// Writes one ROW element per record, with an attribute for each field that has a value; a null
// field simply has no attribute. Names and type words are prepared once, before the record loop.
void WriteXMLRows(TDSBase& S, TDSWriter& W) {
  std::vector<TXMLField> Fields;
  for (const DSFLDDesc& F : S.Fields()) {
    if (!Streamed(F)) continue;
    DSDataPacketFldDesc D{};
    TAttrInfos Own;
    FieldDescToPacketDesc(F, F.iFieldID, D, Own);
    if (!XMLHasTextForm(D.iFieldType)) continue;
    Fields.push_back({uint32_t(F.iFldType), D.iFieldType, F.iNullOffsInRec, F.iFldOffsInRec, F.iFldLen,
                      " " + DescName(F.szName) + "=\""});
  }
  const auto& recs = S.Records();
  if (recs.empty()) return;
  TXMLText& T = W.RawXMLRows();
  const size_t start = T.size();
  std::string Text;
  for (size_t i = 0; i < recs.size(); ++i) {
    const uint8_t* Rec = recs[i];
    T.append("\r\n    <ROW", 10);
    if (Rec[0]) {
      T.append(" RowState=\"", 11);
      AppendInt(T, unsigned(Rec[0]));
      T += '"';
    }
    for (const TXMLField& F : Fields) {
      if (Rec[F.NullOffset] != dsIndValue) continue;
      const uint8_t* V = Rec + F.Offset;
      T.append(F.Lead);
      switch (F.Type) {
        case fldINT32: AppendInt(T, Load<int32_t>(V)); break;
        case fldINT16: AppendInt(T, Load<int16_t>(V)); break;
        case fldINT64: AppendInt(T, Load<int64_t>(V)); break;
        case fldUINT16: AppendInt(T, Load<uint16_t>(V)); break;
        case fldUINT32: AppendInt(T, Load<uint32_t>(V)); break;
        case fldUINT64: AppendInt(T, Load<uint64_t>(V)); break;
        case fldBOOL: Load<int16_t>(V) ? T.append("True", 4) : T.append("False", 5); break;
        case fldDATE: AppendDayMs(T, Load<int32_t>(V), 0, F.TypeWord, V, 4); break;
        case fldTIME: AppendDayMs(T, DATE_DELTA, Load<int32_t>(V), F.TypeWord, V, 4); break;
        case fldZSTRING: AppendEscaped(T, reinterpret_cast<const char*>(V), strnlen(reinterpret_cast<const char*>(V), F.Length)); break;
        case fldFLOAT:
        case fldFLOATIEEE: {
          char Buf[32];
          auto R = std::to_chars(Buf, Buf + sizeof Buf, Load<double>(V), std::chars_format::general, 15);
          // The letter e marks an exponent, and n appears in both nan and inf. So 1e15, which 15
          // digits print as 1e+15, takes the general text.
          if (std::find(Buf, R.ptr, 'e') == R.ptr && std::find(Buf, R.ptr, 'n') == R.ptr) {
            AppendChars(T, Buf, R.ptr);
            break;
          }
          [[fallthrough]];  // exponents and special values: the general text
        }
        default: {
          // Every other kind as the writer's value text gives it.
          Text.clear();
          switch (F.Type) {
            case fldVARBYTES:
            case fldUNICODE:
              XMLValueText(F.TypeWord, V + 2, std::min<uint32_t>(Load<uint16_t>(V), F.Length - 2), false, Text);
              break;
            case fldBLOB: {
              const DSBlobSlot Slot = Load<DSBlobSlot>(V);
              if (Slot.iCommittedLen & dsBlobNotFetched) Text = "'Delayed'";
              else XMLValueText(F.TypeWord, Slot.pCommitted, Slot.iCommittedLen, false, Text);
              break;
            }
            default: XMLValueText(F.TypeWord, V, F.Length, false, Text); break;
          }
          T.append(Text.data(), Text.size());
          break;
        }
      }
      T += '"';
    }
    T.append("/>", 2);
    // After 256 rows their average size sets the room for the rest, with a sixteenth to spare.
    if (i == 255 && recs.size() > 1024) T.reserve(T.size() + (T.size() - start) / 256 * (recs.size() - 256) / 16 * 17);
  }
}

bool HasNestedTables(const TDSBase& S) {
  for (const DSFLDDesc& F : S.Fields())
    if (Streamed(F) && IsTable(F)) return true;
  return false;
}

// The writer learns its mode and the number of columns before the first descriptor; the count
// includes the columns of nested tables that WriteMetadata is going to add.
void StartWriter(TDSBase& S, TDSWriter& W) {
  W.SetXMLMode(S.XMLMode());
  Check(W.Init_Sequential(1, uint16_t(CountColumns(S))));
  WriteMetadata(S, W);
}

void StreamHead(TDSBase& S, TDSWriter& W) {
  StartWriter(S, W);
  WriteDatasetFlags(S, W);
  WriteChangeLog(S, W);
  WriteParams(S.Params(), 0, W);
  // The reset comes after the columns and parameters have been given to the writer, not in their
  // place.
  if (S.NoMetadata()) Check(W.Reset());
}

// Binary rows and XML rows without nested tables are written directly; XML with nested tables goes
// through PutField, where the writer handles the nesting.
void StreamInto(TDSBase& S, TDSWriter& W) {
  StreamHead(S, W);
  TStreamState State;
  if (!W.GetXMLMode()) {
    TBinaryRows(W, State).Top(S);
  } else if (!HasNestedTables(S)) {
    WriteXMLRows(S, W);
  } else {
    // A plain list 0, 1, 2 and so on, so that the top level uses the same WriteRows as the detail
    // rows.
    std::vector<int32_t> All(S.RecordCount());
    for (size_t i = 0; i < All.size(); ++i) All[i] = int32_t(i);
    WriteRows(S, W, All.data(), All.data() + All.size(), State);
  }
}

}  // namespace

void StreamStoreHead(TDSBase& S, TDSWriter& W) { StreamHead(S, W); }

void StreamStore(TDSBase& S, std::vector<uint8_t>& Packet) {
  TDSWriter W;
  StreamInto(S, W);
  Check(W.GetDataPacketBytes(Packet));
}

// The packet is taken only after the last row, so an error while streaming leaves the caller's
// Variant as it was.
void StreamStore(TDSBase& S, Variant& Packet) {
  TDSWriter W;
  StreamInto(S, W);
  Check(W.TakeDataPacket(Packet));
}
