// The binary packet reader, a template over its sink so that the store's loader receives each
// value through a direct call. PacketReader.cpp instantiates it for IDSPacketSink.
#pragma once

#include <cstring>
#include <vector>

#include "engine/DSWriter.h"
#include "engine/PacketReader.h"
#include "engine/oxDBError.h"
#include "engine/oxFieldTypes.h"

namespace PacketReaderDetail {

[[noreturn]] inline void Mismatch() { RaiseEngineCode(DBERR_DATAPACKETMISMATCH); }

// The columns of a packet grouped by level.
struct TLayout {
  // kNone covers ADT and array columns, which own a state slot but take no value bytes.
  enum TKind : uint8_t { kFixed, kVarying, kNone, kNested, kRefused };
  struct TColumn {
    DSDataPacketFldDesc Desc;
    uint32_t Repeat = 1;  // value slots: the element count for an array's element column
    TKind Kind = kFixed;
    uint32_t Size = 0;    // fixed: value size; varying: prefix width
    // The code ReadRows raises at the first value with state 0. A refused column whose slots are
    // all non-zero therefore does not stop the packet from being read.
    DBResult Refusal = 0;
  };
  std::vector<TColumn> Columns;
  // Add appends one level per column, nested or not, so Levels and Slots stay one entry longer
  // than Columns and column index + 1 is a valid level.
  std::vector<std::vector<uint32_t>> Levels;  // level 0 top; level k + 1 for nested column k
  // State slots in a row of each level: the sum of Repeat over its columns, which fixes the size
  // of the row's state area.
  std::vector<uint64_t> Slots;
  std::vector<int32_t> Describing;            // stack of nested columns being described

  void Clear() { Columns.clear(); Levels.assign(1, {}); Slots.assign(1, 0); Describing.clear(); }

  void Add(const DSDataPacketFldDesc& D, uint32_t MaxNesting) {
    if (Columns.size() >= 0xFFFE) Mismatch();
    TColumn C;
    C.Desc = D;
    // The column right after an array describes its elements and takes the array's size bits as
    // its count: an array of 5 gives the next column five state slots per row.
    if (!Columns.empty() && TypeCodeOf(Columns.back().Desc.iFieldType) == dsfldARRAY)
      C.Repeat = ValueSizeOf(Columns.back().Desc.iFieldType);
    Classify(C);
    uint32_t Index = uint32_t(Columns.size());
    Columns.push_back(C);
    size_t Level = Describing.empty() ? 0 : size_t(Describing.back()) + 1;
    Levels[Level].push_back(Index);
    Slots[Level] += C.Repeat;
    Levels.emplace_back();
    Slots.push_back(0);
    // Pushed only after the column itself is placed, so it belongs to the outer level and the
    // columns after it to its own: nested column 2 sends them to level 3.
    if (TypeCodeOf(D.iFieldType) == dsfldEMBEDDEDTBL) {
      if (Describing.size() >= MaxNesting) Mismatch();
      Describing.push_back(int32_t(Index));
    }
  }
  // Records a refusal instead of raising it. The varying test stands before the ADT, array and
  // nested tests, so the varying bit decides for those codes too, and a prefix must be 1, 2 or 4
  // bytes wide.
  static void Classify(TColumn& C) {
    uint32_t Tw = C.Desc.iFieldType, Code = TypeCodeOf(Tw);
    C.Size = ValueSizeOf(Tw);
    bool Varying = Tw & dsVaryingFldType;
    if (Code == dsfldUNKNOWN || Code > dsfldFMTBCD) { C.Kind = kRefused; C.Refusal = DBERR_NOTSUFFTABLERIGHTS; }
    else if (((Code == dsfldZSTRING || Code == dsfldUNICODE) && !Varying) || Code == dsfldREF || Code == dsfldNONE16 ||
             Code == dsfldSQLTIMESTAMP) { C.Kind = kRefused; C.Refusal = DBERR_NOTIMPLEMENTED; }
    else if (Varying) {
      C.Kind = kVarying;
      if (C.Size != 1 && C.Size != 2 && C.Size != 4) { C.Kind = kRefused; C.Refusal = DBERR_DATAPACKETMISMATCH; }
    }
    else if (Code == dsfldADT || Code == dsfldARRAY) C.Kind = kNone;
    else if (Code == dsfldEMBEDDEDTBL) C.Kind = kNested;
    else C.Kind = kFixed;
  }
  void EndLevel() {
    if (!Describing.empty()) Describing.pop_back();
  }
  // Known columns carry no end markers: a nested column's size bits count the descriptors below it.
  void AddKnown(const std::vector<DSDataPacketFldDesc>& Descs, uint32_t MaxNesting) {
    // How many direct descriptors each open nested column still expects. Only the innermost count
    // goes down, so with N1(2), N2(1), x, y the column x belongs to N2 and y again to N1.
    std::vector<uint32_t> Remaining;
    for (const DSDataPacketFldDesc& D : Descs) {
      // A loop, since one descriptor may follow the end of several nested columns at once.
      while (!Remaining.empty() && Remaining.back() == 0) { Remaining.pop_back(); EndLevel(); }
      if (!Remaining.empty()) --Remaining.back();
      Add(D, MaxNesting);
      if (TypeCodeOf(D.iFieldType) == dsfldEMBEDDEDTBL) Remaining.push_back(ValueSizeOf(D.iFieldType));
    }
    // Nested columns that end with the list have no later descriptor to close them.
    Describing.clear();
  }
};

// Refuses the same type codes as TLayout::Classify, but raises at once and does not look at the
// prefix width.
inline void CheckReadableType(uint32_t TypeWord) {
  uint32_t Code = TypeCodeOf(TypeWord);
  bool Varying = TypeWord & dsVaryingFldType;
  if (Code == dsfldUNKNOWN || Code > dsfldFMTBCD) RaiseEngineCode(DBERR_NOTSUFFTABLERIGHTS);
  if (((Code == dsfldZSTRING || Code == dsfldUNICODE) && !Varying) || Code == dsfldREF || Code == dsfldNONE16 ||
      Code == dsfldSQLTIMESTAMP)
    RaiseEngineCode(DBERR_NOTIMPLEMENTED);
}

template <class TSink>
class TBinaryReader {
public:
  // Data, Sink and Options are kept by pointer or reference and must outlive the reader.
  TBinaryReader(const uint8_t* Data, size_t Size, TSink& Sink, const TDSPacketReadOptions& Options)
      : P(Data), N(Size), FSink(Sink), FOptions(Options) {}

  void Read() {
    // The 6 bytes are the version (4) and the column count (2) that follow the magic.
    if (N < sizeof(DataPacketMagic) + 6 || std::memcmp(P, DataPacketMagic, sizeof(DataPacketMagic)) != 0) Mismatch();
    Pos = sizeof(DataPacketMagic);
    int32_t Version = Get<int32_t>();
    if (Version > 3) Mismatch();
    Get<uint16_t>();  // column count: not needed to read
    L.Clear();
    bool HaveColumns = false;
    while (true) {
      uint8_t Tag = Byte();
      if (Tag == 251) {
        Need(sizeof(DSDataPacketFldDesc));
        DSDataPacketFldDesc D;
        std::memcpy(&D, P + Pos, sizeof(D));
        Pos += sizeof(D);
        L.Add(D, FOptions.MaxNesting);
        HaveColumns = true;
        FSink.AddColumnDesc(D);
      } else if (Tag == 252) {
        uint32_t Area = Get<uint32_t>(), TypeWord = Get<uint32_t>(), NameLen = Get<uint32_t>();
        if (NameLen == 0) Mismatch();
        Need(NameLen);
        const char* Name = reinterpret_cast<const char*>(P + Pos);
        // NameLen counts the terminating zero. Checking that it is there lets the sink take Name
        // as a C string pointing into the packet.
        if (Name[NameLen - 1] != 0) Mismatch();
        Pos += NameLen;
        uint32_t ValueLen = Get<uint32_t>();
        Need(ValueLen);
        const uint8_t* Value = P + Pos;
        Pos += ValueLen;
        FSink.AddParameter(Area, Name, TypeWord, ValueLen, Value);
        // The sink hears of the end marker first, then the level closes and later columns go to
        // the outer table.
        if (!*Name) L.EndLevel();
      } else if (Tag == 253) {
        break;
      } else if (Tag == 255) {
        return;
      } else {
        Mismatch();
      }
    }
    // Known columns only shape the reading of rows; they are not reported through AddColumnDesc.
    if (!HaveColumns) {
      if (!FOptions.KnownColumns || FOptions.KnownColumns->empty()) RaiseEngineCode(DBERR_NOMETADATA);
      L.Clear();
      L.AddKnown(*FOptions.KnownColumns, FOptions.MaxNesting);
    }
    ReadRows(0, 0);
  }

private:
  void Need(size_t Count) {
    // Pos never exceeds N, so the subtraction cannot wrap, whereas Pos + Count could overflow for
    // a huge Count.
    if (Count > N - Pos) Mismatch();
  }
  uint8_t Byte() {
    Need(1);
    return P[Pos++];
  }
  template <typename T>
  T Get() {
    Need(sizeof(T));
    T V;
    std::memcpy(&V, P + Pos, sizeof(T));
    Pos += sizeof(T);
    return V;
  }

  void ReadRows(int32_t Level, uint32_t Depth) {
    if (Depth > FOptions.MaxNesting) Mismatch();
    const std::vector<uint32_t>& Cols = L.Levels[size_t(Level)];
    uint64_t Slots = L.Slots[size_t(Level)];
    // Two state bits per slot, four slots to a byte, rounded up: 5 slots take 2 bytes.
    uint64_t AreaSize = (Slots + 3) / 4;
    while (true) {
      uint8_t Status = Byte();
      // 254 ends the rows of a nested table and 255 those of the top level; either one at the
      // wrong level is a mismatch.
      if (Status == 254) {
        if (Level == 0) Mismatch();
        FSink.EndOfNestedRows(Level);
        return;
      }
      if (Status == 255) {
        if (Level != 0) Mismatch();
        return;
      }
      FSink.RowStart(Level, Status);
      if (AreaSize > N - Pos) Mismatch();
      size_t Area = Pos;
      Pos += size_t(AreaSize);
      uint64_t Slot = 0;
      for (uint32_t C : Cols) {
        const TLayout::TColumn& Col = L.Columns[C];
        for (uint32_t R = 0; R < Col.Repeat; ++R, ++Slot) {
          // Slot 5 is found in byte 1 of the area, bits 2 and 3.
          uint32_t State = (P[Area + Slot / 4] >> ((Slot % 4) * 2)) & 3;
          if (State != 0) {
            FSink.PutValue(C, State, 0, nullptr);
            continue;
          }
          switch (Col.Kind) {
            case TLayout::kFixed:
              if (Col.Size > N - Pos) Mismatch();
              FSink.PutValue(C, 0, Col.Size, P + Pos);
              Pos += Col.Size;
              break;
            case TLayout::kVarying: {
              uint32_t Len = Col.Size == 1 ? Byte() : Col.Size == 2 ? Get<uint16_t>() : Get<uint32_t>();
              // The top bit of a 4-byte prefix is a flag, not length: 0x80000000 takes no bytes.
              // The sink still receives Len with the flag in it.
              uint32_t Bytes = Col.Size == 4 ? (Len & 0x7FFFFFFFu) : Len;
              Need(Bytes);
              FSink.PutValue(C, 0, Len, P + Pos);
              Pos += Bytes;
              break;
            }
            case TLayout::kNone:
              FSink.PutValue(C, 0, 0, nullptr);
              break;
            case TLayout::kNested: {
              Need(4);
              int32_t Marker;
              std::memcpy(&Marker, P + Pos, 4);
              FSink.PutValue(C, 0, 4, P + Pos);
              Pos += 4;
              // The marker is not used as a row count: nested rows run until their 254 byte.
              // Negative markers other than -1 have no rows after them.
              if (Marker == -1 || Marker >= 0) ReadRows(int32_t(C) + 1, Depth + 1);
              break;
            }
            case TLayout::kRefused:
              RaiseEngineCode(Col.Refusal);
          }
        }
      }
    }
  }

  const uint8_t* P;
  size_t N;
  size_t Pos = 0;
  TSink& FSink;
  const TDSPacketReadOptions& FOptions;
  TLayout L;
};

}  // namespace PacketReaderDetail
