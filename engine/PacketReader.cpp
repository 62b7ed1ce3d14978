/*
 * Decodes a data packet from memory and hands its contents to an IDSPacketSink as it goes: columns
 * and parameters, then rows with their values. ReadDataPacket chooses by the leading magic bytes
 * between the binary reader and TXMLReader, which pulls tokens from X in a single pass. The column
 * descriptions build the layout L, and L then tells how the attributes and child elements of a row
 * are read. Since the sink is called along the way, it may already hold columns and rows when
 * malformed text ends the read.
 */
#include "engine/PacketReader.h"

#include <cstring>
#include <string>

#include "engine/DSWriter.h"
#include "engine/PacketReader_p.h"
#include "runtime/Variant.h"
#include "engine/XMLPacket.h"
#include "engine/oxDBError.h"
#include "engine/oxFieldTypes.h"

namespace {

using namespace PacketReaderDetail;

// Accepts TRUE and FALSE in upper or lower case, else a number, where 0 is false and the rest
// true. B stays untouched when the text is neither.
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
      // Rows without a column list of their own rely on the caller's KnownColumns. These go into
      // the layout only; the sink gets no AddColumnDesc for them.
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

  // Returns views, not copies. ReadParam holds three of them while it moves on to further
  // attributes, so the parser's text has to stay valid for that time.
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
        // A name of 32 bytes has no closing zero, so the code that reads it back measures it with
        // strnlen.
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
    // Joined after the loop because the attributes may come in any order. FieldSize was limited to
    // 16 bits so that it cannot spill into the upper half of the word.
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

  // The unnamed parameter tells the sink that a nested table's column list is over. No parameter
  // from the text can look like it, since ReadParam rejects an empty name. The top level sends
  // none.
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
        // The parsed value starts with its length in bytes, but the sink gets the number of
        // 12-byte entries in that place: 36 becomes 3.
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
    // A parameter whose type has no text form is skipped without telling the sink. One without
    // ParamValue is passed on with length 0.
    if (!XMLHasTextForm(TypeWord)) return;
    std::vector<uint8_t> Bytes;
    if (HaveValue && !XMLParseValue(TypeWord, PValue, true, Bytes)) Mismatch();
    std::string N(PName);
    FSink.AddParameter(Area, N.c_str(), TypeWord, uint32_t(Bytes.size()), Bytes.data());
  }

  // A row element whose name has been read.
  void ReadRow(int32_t Level, uint32_t Depth, const std::string& RowName) {
    // Level picks the column list: 0 for the top, otherwise the nested-table column's index plus
    // 1. Depth counts the recursion.
    if (Depth > FOptions.MaxNesting) Mismatch();
    const std::vector<uint32_t>& Cols = L.Levels[size_t(Level)];
    std::string_view Name, Value;
    // One attribute is read ahead and stays pending until a column claims it. RowState is
    // recognised only as the first one.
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
    // Columns and attributes advance together: with columns A, B, C and attributes A and C, column
    // B finds C pending and is marked absent, then C takes it. An attribute out of order is
    // claimed by no later column and is still pending after the loop.
    for (uint32_t C : Cols) {
      const DSDataPacketFldDesc& D = L.Columns[C].Desc;
      TValue& V = Values[C];
      if (TypeCodeOf(D.iFieldType) == dsfldEMBEDDEDTBL) { HasNested = true; continue; }
      V.Present = false;
      if (!Pending || Name.size() > 32 || std::string_view(D.szFieldName, strnlen(D.szFieldName, 32)) != Name) continue;
      V.Present = true;
      V.Delayed = false;
      // The marker stands in place of the value and is accepted only for variable-length bytes
      // whose size part is 4.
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
      // Each nested table needs a child element, so a row with such columns cannot be an empty
      // element.
      if (X.Kind() != TXMLToken::Slash || HasNested) Mismatch();
      X.Expect(TXMLToken::GreaterThan);
    }
    // Values gathered from the start tag go out only now, so that nested tables, which follow as
    // child elements, take their place in column order. A nested ReadRow fills the slots of its
    // own level's columns, not those still waiting here.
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
      // With an attribute the element carries no rows. Null sends just the status, delayed sends
      // INT32_MIN without an end call, and both false means an empty table, sent as -1 and closed
      // at once.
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
      // -1 announces rows. EndOfNestedRows must follow even when there are none, as with an empty
      // element.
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
  TBinaryReader<IDSPacketSink>(Data, Size, Sink, Options).Read();
}

void ReadXMLPacket(const uint8_t* Data, size_t Size, IDSPacketSink& Sink, const TDSPacketReadOptions& Options) {
  if (!Data || Size < XMLPacketPrologueLength || std::memcmp(Data, XMLPacketPrologue, XMLPacketPrologueLength) != 0)
    Mismatch();
  TXMLReader(Data, Size, Sink, Options).Read();
}

// Data without the full magic is tried as XML, so a binary packet cut short inside the magic is
// reported there for its missing prologue.
void ReadDataPacket(const uint8_t* Data, size_t Size, IDSPacketSink& Sink, const TDSPacketReadOptions& Options) {
  if (Data && Size >= sizeof(DataPacketMagic) && std::memcmp(Data, DataPacketMagic, sizeof(DataPacketMagic)) == 0)
    ReadBinaryPacket(Data, Size, Sink, Options);
  else
    ReadXMLPacket(Data, Size, Sink, Options);
}

// Takes the lower bound to be 0: a high bound of 99 gives 100, and -1, an empty array, gives 0.
int32_t SafeArrayByteCount(const Variant& Packet) { return VarArrayHighBound(Packet, 1) + 1; }

void PacketBytes(const Variant& Packet, const uint8_t*& Data, size_t& Size) {
  if (!VarIsArray(Packet) || VarArrayDimCount(Packet) != 1 || VarArrayElementType(Packet) != varByte) Mismatch();
  size_t Count = VarArrayElementCount(Packet);
  // The smaller count wins: bounds 1 to 10 give 10 bytes, not the 11 that the high bound suggests.
  // Data points into the array, so the Variant must outlive its use.
  size_t Declared = size_t(std::max<int32_t>(SafeArrayByteCount(Packet), 0));
  Size = std::min(Count, Declared);
  Data = static_cast<const uint8_t*>(VarArrayData(Packet));
}
