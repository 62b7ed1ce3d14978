#include "PacketReader.h"

#include <cstring>
#include <string>

#include "DSWriter.h"
#include "Variant.h"
#include "XMLPacket.h"
#include "oxDBError.h"
#include "oxFieldTypes.h"

namespace {

[[noreturn]] void Mismatch() { RaiseEngineCode(DBERR_DATAPACKETMISMATCH); }

// The columns of a packet grouped by level.
struct TLayout {
  enum TKind : uint8_t { kFixed, kVarying, kNone, kNested, kRefused };
  struct TColumn {
    DSDataPacketFldDesc Desc;
    uint32_t Repeat = 1;  // value slots: the element count for an array's element column
    TKind Kind = kFixed;
    uint32_t Size = 0;    // fixed: value size; varying: prefix width
    DBResult Refusal = 0;
  };
  std::vector<TColumn> Columns;
  std::vector<std::vector<uint32_t>> Levels;  // level 0 top; level k + 1 for nested column k
  std::vector<uint64_t> Slots;
  std::vector<int32_t> Describing;            // stack of nested columns being described

  void Clear() { Columns.clear(); Levels.assign(1, {}); Slots.assign(1, 0); Describing.clear(); }

  void Add(const DSDataPacketFldDesc& D, uint32_t MaxNesting) {
    if (Columns.size() >= 0xFFFE) Mismatch();
    TColumn C;
    C.Desc = D;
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
    if (TypeCodeOf(D.iFieldType) == dsfldEMBEDDEDTBL) {
      if (Describing.size() >= MaxNesting) Mismatch();
      Describing.push_back(int32_t(Index));
    }
  }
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
    std::vector<uint32_t> Remaining;
    for (const DSDataPacketFldDesc& D : Descs) {
      while (!Remaining.empty() && Remaining.back() == 0) { Remaining.pop_back(); EndLevel(); }
      if (!Remaining.empty()) --Remaining.back();
      Add(D, MaxNesting);
      if (TypeCodeOf(D.iFieldType) == dsfldEMBEDDEDTBL) Remaining.push_back(ValueSizeOf(D.iFieldType));
    }
    Describing.clear();
  }
};

void CheckReadableType(uint32_t TypeWord) {
  uint32_t Code = TypeCodeOf(TypeWord);
  bool Varying = TypeWord & dsVaryingFldType;
  if (Code == dsfldUNKNOWN || Code > dsfldFMTBCD) RaiseEngineCode(DBERR_NOTSUFFTABLERIGHTS);
  if (((Code == dsfldZSTRING || Code == dsfldUNICODE) && !Varying) || Code == dsfldREF || Code == dsfldNONE16 ||
      Code == dsfldSQLTIMESTAMP)
    RaiseEngineCode(DBERR_NOTIMPLEMENTED);
}

class TBinaryReader {
public:
  TBinaryReader(const uint8_t* Data, size_t Size, IDSPacketSink& Sink, const TDSPacketReadOptions& Options)
      : P(Data), N(Size), FSink(Sink), FOptions(Options) {}

  void Read() {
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
        if (Name[NameLen - 1] != 0) Mismatch();
        Pos += NameLen;
        uint32_t ValueLen = Get<uint32_t>();
        Need(ValueLen);
        const uint8_t* Value = P + Pos;
        Pos += ValueLen;
        FSink.AddParameter(Area, Name, TypeWord, ValueLen, Value);
        if (!*Name) L.EndLevel();
      } else if (Tag == 253) {
        break;
      } else if (Tag == 255) {
        return;
      } else {
        Mismatch();
      }
    }
    if (!HaveColumns) {
      if (!FOptions.KnownColumns || FOptions.KnownColumns->empty()) RaiseEngineCode(DBERR_NOMETADATA);
      L.Clear();
      L.AddKnown(*FOptions.KnownColumns, FOptions.MaxNesting);
    }
    ReadRows(0, 0);
  }

private:
  void Need(size_t Count) {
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
    uint64_t AreaSize = (Slots + 3) / 4;
    while (true) {
      uint8_t Status = Byte();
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
  IDSPacketSink& FSink;
  const TDSPacketReadOptions& FOptions;
  TLayout L;
};

bool TextToBool(std::string_view T, bool& B) {
  std::string U;
  for (char c : T) U += (c >= 'a' && c <= 'z') ? char(c - 32) : c;
  if (U == "TRUE") { B = true; return true; }
  if (U == "FALSE") { B = false; return true; }
  std::vector<uint8_t> V;
  if (!XMLParseValue(0x00010008, T, false, V)) return false;
  int64_t I;
  std::memcpy(&I, V.data(), 8);
  B = I != 0;
  return true;
}

class TXMLReader {
public:
  TXMLReader(const uint8_t* Data, size_t Size, IDSPacketSink& Sink, const TDSPacketReadOptions& Options)
      : X(Data, Size, XMLPacketPrologueLength), FSink(Sink), FOptions(Options) {}

  void Read() {
    L.Clear();
    X.ExpectStart("DATAPACKET");
    X.Expect(TXMLToken::Name, "Version");
    X.Expect(TXMLToken::Equals);
    X.Expect(TXMLToken::Value);
    uint32_t Version = 0;
    if (!ParseU32(X.Text(), Version) || Version > 3) Mismatch();
    X.Expect(TXMLToken::Name, "Columns");
    X.Expect(TXMLToken::Equals);
    X.Expect(TXMLToken::Value);
    X.Expect(TXMLToken::GreaterThan);
    bool HaveColumns = false;
    if (X.PeekStart("METADATA")) {
      X.Expect(TXMLToken::GreaterThan);
      ReadColumnList(0);
      X.ExpectEnd("METADATA");
      HaveColumns = !L.Columns.empty();
    }
    if (X.PeekStart("ROWDATA")) {
      X.Expect(TXMLToken::GreaterThan);
      if (!HaveColumns) {
        if (!FOptions.KnownColumns || FOptions.KnownColumns->empty()) RaiseEngineCode(DBERR_NOMETADATA);
        L.Clear();
        L.AddKnown(*FOptions.KnownColumns, FOptions.MaxNesting);
      }
      Values.resize(L.Columns.size());
      while (X.PeekStart("ROW")) ReadRow(0, 0, "ROW");
      X.ExpectEnd("ROWDATA");
    }
    X.ExpectEnd("DATAPACKET");
  }

private:
  static bool ParseU32(std::string_view T, uint32_t& V) {
    std::vector<uint8_t> B;
    if (!XMLParseValue(0x00020004, T, false, B)) return false;
    std::memcpy(&V, B.data(), 4);
    return true;
  }

  void Attr(std::string_view& Name, std::string_view& Value) {
    Name = X.Text();
    X.Expect(TXMLToken::Equals);
    X.Expect(TXMLToken::Value);
    Value = X.Text();
  }

  void ReadColumnList(uint32_t Depth) {
    if (Depth > FOptions.MaxNesting) Mismatch();
    X.ExpectStart("FIELDS");
    X.Expect(TXMLToken::GreaterThan);
    while (true) {
      if (X.PeekStart("FIELD")) ReadField(Depth);
      else if (X.PeekStart("PARAM")) ReadParam(0);
      else break;
    }
    X.ExpectEnd("FIELDS");
    if (X.PeekStart("PARAMS")) ReadParams();
  }

  void ReadField(uint32_t Depth) {
    DSDataPacketFldDesc D{};
    uint32_t TypeWord = 0, FieldSize = 0;
    bool HaveType = false;
    std::string_view Name, Value;
    while (X.PeekAttribute()) {
      Attr(Name, Value);
      bool B = false;
      if (Name == "FieldName") {
        std::memset(D.szFieldName, 0, 32);
        std::memcpy(D.szFieldName, Value.data(), std::min<size_t>(Value.size(), 32));
      } else if (Name == "FieldType") {
        if (!XMLTypeWord(Value, TypeWord)) RaiseEngineCode(DBERR_NOTSUFFTABLERIGHTS);
        HaveType = true;
      } else if (Name == "Hidden" || Name == "Readonly" || Name == "Required") {
        if (!TextToBool(Value, B)) Mismatch();
        uint16_t Flag = Name == "Hidden" ? 1 : Name == "Readonly" ? 2 : 4;
        if (B) D.iAttributes |= Flag;
      } else if (Name == "FieldSize") {
        if (!ParseU32(Value, FieldSize) || FieldSize > 0xFFFF) Mismatch();
      } else {
        Mismatch();
      }
    }
    if (!HaveType) Mismatch();
    D.iFieldType = TypeWord | FieldSize;
    L.Add(D, FOptions.MaxNesting);
    FSink.AddColumnDesc(D);
    bool Nested = TypeCodeOf(D.iFieldType) == dsfldEMBEDDEDTBL;
    X.Next();
    if (X.Kind() == TXMLToken::Slash) {
      X.Expect(TXMLToken::GreaterThan);
      if (Nested) EndNestedLevel();
      return;
    }
    if (X.Kind() != TXMLToken::GreaterThan) Mismatch();
    while (X.PeekStart("PARAM")) ReadParam(0);
    if (Nested) {
      ReadColumnList(Depth + 1);
      EndNestedLevel();
      while (X.PeekStart("PARAM")) ReadParam(0);
    }
    X.ExpectEnd("FIELD");
  }

  void EndNestedLevel() {
    FSink.AddParameter(1, "", 0, 0, nullptr);
    L.EndLevel();
  }

  void ReadParams() {
    std::string_view Name, Value;
    while (X.PeekAttribute()) {
      Attr(Name, Value);
      std::string N(Name);
      std::vector<uint8_t> Bytes;
      if (Name == "DATASET_DELTA" || Name == "READONLY" || Name == "CONSTRAINTS") {
        bool B;
        if (!TextToBool(Value, B)) Mismatch();
        int16_t V = B ? -1 : 0;
        FSink.AddParameter(1, N.c_str(), 0x00030002, 2, &V);
      } else if (Name == "MD_SEMANTICS" || Name == "LCID") {
        if (!XMLParseValue(0x00010004, Value, false, Bytes)) Mismatch();
        FSink.AddParameter(1, N.c_str(), 0x00010004, 4, Bytes.data());
      } else if (Name == "CHANGE_LOG") {
        if (!XMLParseValue(0x008B000C, Value, true, Bytes)) Mismatch();
        uint32_t Len;
        std::memcpy(&Len, Bytes.data(), 4);
        if (Len % 12) Mismatch();
        uint32_t Count = Len / 12;
        std::memcpy(Bytes.data(), &Count, 4);
        FSink.AddParameter(1, N.c_str(), 0x008B000C, uint32_t(Bytes.size()), Bytes.data());
      } else {
        Mismatch();
      }
    }
    X.Next();
    if (X.Kind() == TXMLToken::Slash) {
      X.Expect(TXMLToken::GreaterThan);
      return;
    }
    if (X.Kind() != TXMLToken::GreaterThan) Mismatch();
    while (X.PeekStart("PARAM")) ReadParam(1);
    X.ExpectEnd("PARAMS");
  }

  void ReadParam(uint32_t Area) {
    std::string_view Name, Value, PName, PType, PValue;
    bool HaveValue = false, HaveType = false, IncInDelta = false;
    uint32_t ElemSize = 0;
    while (X.PeekAttribute()) {
      Attr(Name, Value);
      if (Name == "ParamName") PName = Value;
      else if (Name == "ParamType") { PType = Value; HaveType = true; }
      else if (Name == "ParamValue") { PValue = Value; HaveValue = true; }
      else if (Name == "IncInDelta") { if (!TextToBool(Value, IncInDelta)) Mismatch(); }
      else if (Name == "ElemSize") { if (!ParseU32(Value, ElemSize) || ElemSize > 0xFFFF) Mismatch(); }
      else Mismatch();
    }
    X.ExpectEnd();
    if (!HaveType || PName.empty()) Mismatch();
    uint32_t TypeWord;
    if (!XMLTypeWord(PType, TypeWord)) RaiseEngineCode(DBERR_NOTSUFFTABLERIGHTS);
    TypeWord |= ElemSize;
    if (IncInDelta) TypeWord |= dsIncInDelta;
    if (!XMLHasTextForm(TypeWord)) return;
    std::vector<uint8_t> Bytes;
    if (HaveValue && !XMLParseValue(TypeWord, PValue, true, Bytes)) Mismatch();
    std::string N(PName);
    FSink.AddParameter(Area, N.c_str(), TypeWord, uint32_t(Bytes.size()), Bytes.data());
  }

  // A row element whose name has been read.
  void ReadRow(int32_t Level, uint32_t Depth, const std::string& RowName) {
    if (Depth > FOptions.MaxNesting) Mismatch();
    const std::vector<uint32_t>& Cols = L.Levels[size_t(Level)];
    std::string_view Name, Value;
    bool Pending = X.PeekAttribute();
    if (Pending) Attr(Name, Value);
    uint8_t Status = 0;
    if (Pending && Name == "RowState") {
      uint32_t S;
      if (!ParseU32(Value, S) || S > 255) Mismatch();
      Status = uint8_t(S);
      Pending = X.PeekAttribute();
      if (Pending) Attr(Name, Value);
    }
    FSink.RowStart(Level, Status);
    // The start tag holds the plain columns (in column order); nested tables are child elements.
    bool HasNested = false;
    for (uint32_t C : Cols) {
      const DSDataPacketFldDesc& D = L.Columns[C].Desc;
      TValue& V = Values[C];
      if (TypeCodeOf(D.iFieldType) == dsfldEMBEDDEDTBL) { HasNested = true; continue; }
      V.Present = false;
      if (!Pending || Name.size() > 32 || std::string_view(D.szFieldName, strnlen(D.szFieldName, 32)) != Name) continue;
      V.Present = true;
      V.Delayed = false;
      if (Value == "'Delayed'") {
        if (!(TypeCodeOf(D.iFieldType) == dsfldBYTES && (D.iFieldType & dsVaryingFldType) && ValueSizeOf(D.iFieldType) == 4)) Mismatch();
        V.Delayed = true;
      } else {
        CheckReadableType(D.iFieldType);
        if (!XMLParseValue(D.iFieldType, Value, false, V.Bytes)) Mismatch();
      }
      Pending = X.PeekAttribute();
      if (Pending) Attr(Name, Value);
    }
    if (Pending) Mismatch();  // an attribute that follows no column
    X.Next();
    bool Open = X.Kind() == TXMLToken::GreaterThan;
    if (!Open) {
      if (X.Kind() != TXMLToken::Slash || HasNested) Mismatch();
      X.Expect(TXMLToken::GreaterThan);
    }
    for (uint32_t C : Cols) {
      const DSDataPacketFldDesc& D = L.Columns[C].Desc;
      if (TypeCodeOf(D.iFieldType) != dsfldEMBEDDEDTBL) {
        const TValue& V = Values[C];
        if (!V.Present) FSink.PutValue(C, 1, 0, nullptr);
        else if (V.Delayed) FSink.PutValue(C, 0, 0x80000000u, nullptr);
        else FSink.PutValue(C, 0, uint32_t(V.Bytes.size()), V.Bytes.data());
        continue;
      }
      std::string Col(D.szFieldName, strnlen(D.szFieldName, 32));
      X.ExpectStart(Col);
      bool IsNull = false, IsDelayed = false, Any = false;
      while (X.PeekAttribute()) {
        std::string_view N2, V2;
        Attr(N2, V2);
        bool B = false;
        if (!TextToBool(V2, B)) Mismatch();
        if (N2 == "IsNull") IsNull = B;
        else if (N2 == "IsDelayed") IsDelayed = B;
        else Mismatch();
        Any = true;
      }
      if (Any) {
        X.ExpectEnd();
        if (IsNull) FSink.PutValue(C, 1, 0, nullptr);
        else {
          int32_t Marker = IsDelayed ? INT32_MIN : -1;
          FSink.PutValue(C, 0, 4, reinterpret_cast<const uint8_t*>(&Marker));
          if (!IsDelayed) FSink.EndOfNestedRows(int32_t(C) + 1);
        }
        continue;
      }
      int32_t Marker = -1;
      FSink.PutValue(C, 0, 4, reinterpret_cast<const uint8_t*>(&Marker));
      X.Next();
      if (X.Kind() == TXMLToken::Slash) {
        X.Expect(TXMLToken::GreaterThan);
      } else {
        if (X.Kind() != TXMLToken::GreaterThan) Mismatch();
        std::string Child = "ROW" + Col;
        while (X.PeekStart(Child)) ReadRow(int32_t(C) + 1, Depth + 1, Child);
        X.ExpectEnd(Col);
      }
      FSink.EndOfNestedRows(int32_t(C) + 1);
    }
    if (Open) X.ExpectEnd(RowName);
  }

  struct TValue {
    bool Present = false;
    bool Delayed = false;
    std::vector<uint8_t> Bytes;
  };

  TXMLParser X;
  IDSPacketSink& FSink;
  const TDSPacketReadOptions& FOptions;
  TLayout L;
  std::vector<TValue> Values;  // per column, reused row after row
};

}  // namespace

void ReadBinaryPacket(const uint8_t* Data, size_t Size, IDSPacketSink& Sink, const TDSPacketReadOptions& Options) {
  if (!Data && Size) Mismatch();
  TBinaryReader(Data, Size, Sink, Options).Read();
}

void ReadXMLPacket(const uint8_t* Data, size_t Size, IDSPacketSink& Sink, const TDSPacketReadOptions& Options) {
  if (!Data || Size < XMLPacketPrologueLength || std::memcmp(Data, XMLPacketPrologue, XMLPacketPrologueLength) != 0)
    Mismatch();
  TXMLReader(Data, Size, Sink, Options).Read();
}

void ReadDataPacket(const uint8_t* Data, size_t Size, IDSPacketSink& Sink, const TDSPacketReadOptions& Options) {
  if (Data && Size >= sizeof(DataPacketMagic) && std::memcmp(Data, DataPacketMagic, sizeof(DataPacketMagic)) == 0)
    ReadBinaryPacket(Data, Size, Sink, Options);
  else
    ReadXMLPacket(Data, Size, Sink, Options);
}

int32_t SafeArrayByteCount(const Variant& Packet) { return VarArrayHighBound(Packet, 1) + 1; }

void PacketBytes(const Variant& Packet, const uint8_t*& Data, size_t& Size) {
  if (!VarIsArray(Packet) || VarArrayDimCount(Packet) != 1 || VarArrayElementType(Packet) != varByte) Mismatch();
  size_t Count = VarArrayElementCount(Packet);
  size_t Declared = size_t(std::max<int32_t>(SafeArrayByteCount(Packet), 0));
  Size = std::min(Count, Declared);
  Data = static_cast<const uint8_t*>(VarArrayData(Packet));
}
