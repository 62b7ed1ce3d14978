/*
 * Builds a client data packet one value at a time, either as a binary stream in a growable block
 * or as XML text, depending on FXMLMode. Init writes the header, AddColumnDesc and AddAttribute
 * describe the data, and PutField then supplies the rows. The first PutField call of a row carries
 * its status byte, and each later call carries the next column. A nested-table value moves the
 * writer down one level; its rows go through the same calls until EndOfNestedRows restores the
 * enclosing position. FLevel, FPosition and FRowStart hold that place in both forms, so calls must
 * follow the order in which the columns were described.
 */
#include "engine/DSWriter.h"

#include <cstring>

#include "runtime/Variant.h"
#include "engine/XMLPacket.h"
#include "engine/oxBcd.h"
#include "engine/oxDBError.h"
#include "engine/oxFieldTypes.h"
#include "runtime/pulLargeBlocks.h"

const uint8_t DataPacketMagic[21] = {'O', 'x', 'b', 'a', 's', 'e', ' ', 'd', 'a', 't', 'a',
                                     ' ', 's', 't', 'r', 'e', 'a', 'm', 13, 10, 0};

namespace {

constexpr uint8_t tagColumn = 251;
constexpr uint8_t tagParam = 252;
constexpr uint8_t tagRows = 253;
constexpr uint8_t tagEndNested = 254;
constexpr uint8_t tagEnd = 255;

// A name that fills all 32 bytes has no terminator, so the length is bounded by the array.
std::string ColumnName(const char (&Name)[32]) { return std::string(Name, strnlen(Name, 32)); }

bool IsNested(uint32_t TypeWord) { return TypeCodeOf(TypeWord) == dsfldEMBEDDEDTBL; }

[[noreturn]] void Invalid() { RaiseEngineCode(DBERR_INVALIDPARAM); }

}  // namespace

TDSWriter::TDSWriter() : FXML(std::make_unique<TXMLWriter>(FText)) {}

TDSWriter::~TDSWriter() { LargeBlockFree(FBuf, FCap); }

// Moves the packet to a larger block. Normal growth doubles from at least 8192, so a need of 20000
// bytes gives 32768; Exact gives just what is needed. Pointers into the old block die here, which
// is why null areas are remembered as offsets, not addresses.
void TDSWriter::Grow(size_t Extra, bool Exact) {
  size_t Need = FSize + Extra;
  size_t Cap = FCap < 8192 ? 8192 : FCap;
  if (Exact) Cap = Need;
  while (Cap < Need) Cap *= 2;
  auto* Fresh = static_cast<uint8_t*>(LargeBlockAlloc(Cap));
  if (FSize) std::memcpy(Fresh, FBuf, FSize);
  LargeBlockFree(FBuf, FCap);
  FBuf = Fresh;
  FCap = Cap;
}

void TDSWriter::ReserveMore(size_t Bytes) {
  if (FXMLMode) FText.reserve(FText.size() + Bytes);
  else if (FSize + Bytes > FCap) Grow(Bytes, true);
}

// Data must not point into FBuf: growing frees the old block before the bytes are copied.
void TDSWriter::Append(const void* Data, size_t Size) {
  if (FSize + Size > FCap) Grow(Size);
  if (Size) std::memcpy(&FBuf[FSize], Data, Size);
  FSize += Size;
}

// Gives direct access to the row area, writing the rows tag first if no row has been started.
// FSize does not move, so the Count bytes at the returned address are not yet part of the packet,
// and the address holds only until the next growth.
uint8_t* TDSWriter::RawRows(size_t Count) {
  if (!FRowsTag) {
    AppendByte(tagRows);
    FRowsTag = true;
  }
  if (FSize + Count > FCap) Grow(Count);
  return FBuf + FSize;
}

// The XML counterpart of RawRows: leaves the metadata, keeps the outermost element open and opens
// ROWDATA once. FRowsTag is shared with XMLPutField, so the two ways of adding rows do not open it
// twice.
TXMLText& TDSWriter::RawXMLRows() {
  if (!FRowsTag) {
    FXML->CloseTo(1);
    FXML->OpenElement("ROWDATA");
    FRowsTag = true;
  }
  return FXML->ChildText();
}

// Returns all writing state to the start of a packet but keeps the allocated block for reuse. The
// binary header is 27 bytes: 21 of magic, 4 of version and 2 of column count.
void TDSWriter::WriteHeader() {
  FSize = 0;
  FText.clear();
  FRowStart = true;
  FRowsTag = false;
  FLevel = 0;
  FPosition = 0;
  FTopCounter = 0;
  FDescribing = -1;
  FMetadataWritten = false;
  if (FXMLMode) {
    XMLHeader();
    return;
  }
  Append(DataPacketMagic, sizeof(DataPacketMagic));
  Append(&FVersion, 4);
  Append(&FColumns, 2);
}

DBResult TDSWriter::Init_Sequential(uint32_t Version, uint16_t Columns) {
  FVersion = Version;
  FColumns = Columns;
  FInfos.clear();
  FFixedSize.clear();
  FTopSlots = 0;
  WriteHeader();
  return DBERR_NONE;
}

// Columns must also count the columns inside nested tables, because positions at the top level
// step over them. ColumnDescs may be null when the descriptions follow through AddColumnDesc. The
// first description that fails ends the loop, with the earlier ones already added.
DBResult TDSWriter::Init(uint32_t Version, uint16_t Columns, const DSDataPacketFldDesc* ColumnDescs) {
  Init_Sequential(Version, Columns);
  for (uint32_t i = 0; i < Columns && ColumnDescs; ++i) {
    DBResult R = AddColumnDesc(ColumnDescs[i]);
    if (R) return R;
  }
  return DBERR_NONE;
}

// Starts a new packet with the same column layout: FInfos, FFixedSize and FTopSlots survive, but
// the descriptions are not written again. The counters are cleared because a row abandoned midway
// could leave an array partly counted.
DBResult TDSWriter::Reset() {
  WriteHeader();
  for (TFldInfo& I : FInfos) I.Counter = 0;
  return DBERR_NONE;
}

DBResult TDSWriter::AddColumnDesc(const DSDataPacketFldDesc& Desc) {
  return EngineGuard([&]() -> DBResult {
    // Keeps every column index below 0xFFFF, the value that stands for "no enclosing table" in the
    // parent link below.
    if (FInfos.size() >= 0xFFFE) RaiseEngineCode(DBERR_TOOMANYFIELDS);
    if (FXMLMode) XMLAddColumnDesc(Desc);
    else {
      AppendByte(tagColumn);
      // The structure goes out as its memory image, so its layout is part of the packet format.
      Append(&Desc, sizeof(Desc));
    }
    TFldInfo Info{};
    std::memcpy(Info.Name, Desc.szFieldName, 32);
    Info.TypeWord = Desc.iFieldType;
    Info.Attributes = Desc.iAttributes;
    // The column after an array column describes its elements. It receives as many values as the
    // array's size says, all under one column position.
    if (!FInfos.empty() && TypeCodeOf(FInfos.back().TypeWord) == dsfldARRAY) {
      Info.ArrayElement = 1;
      Info.Count = ValueSizeOf(FInfos.back().TypeWord);
    }
    // Null slots are counted per table, one for each value a row will receive. A plain column, an
    // array of 3 with its element column, and another plain column need 1 + 1 + 3 + 1 = 6 slots.
    uint32_t Slots = Info.ArrayElement ? Info.Count : 1;
    if (FDescribing < 0) FTopSlots += Slots;
    else FInfos[FDescribing].Count += Slots;
    bool Nested = IsNested(Info.TypeWord);
    if (Nested) {
      // For a nested table, Attributes is reused as the index of the enclosing nested table, and
      // Count as the number of null slots in its own rows. Count starts at 0 and grows as its
      // columns are added.
      Info.Attributes = FDescribing < 0 ? 0xFFFF : uint16_t(FDescribing);
      Info.Count = 0;
    }
    FInfos.push_back(Info);
    uint32_t Code = TypeCodeOf(Info.TypeWord), Size = ValueSizeOf(Info.TypeWord);
    // A nonzero entry lets PutField copy the value directly. Array elements are kept out because
    // that path moves to the next column after a single value.
    bool Plain = !(Info.TypeWord & dsVaryingFldType) && !Info.ArrayElement && Size > 0 &&
                 ((Code >= dsfldINT && Code <= dsfldFLOATIEEE) || (Code >= dsfldDATE && Code <= dsfldTIMESTAMP) ||
                  Code == dsfldBYTES);
    FFixedSize.push_back(Plain ? Size : 0);
    // Columns added from now on belong to this table until AddAttribute receives an empty name.
    if (Nested) FDescribing = int32_t(FInfos.size() - 1);
    return DBERR_NONE;
  });
}

// Writes one named parameter. An empty or null name is also the signal that the columns of the
// current nested table are complete, so it must be sent before the next column of the enclosing
// table is added.
DBResult TDSWriter::AddAttribute(uint32_t Area, const char* Name, uint32_t TypeWord, uint32_t Length, const void* Value) {
  if (Length && !Value) Invalid();
  if (FXMLMode) {
    XMLAddAttribute(Area, Name, TypeWord, Length, Value);
  } else {
    AppendByte(tagParam);
    Append(&Area, 4);
    Append(&TypeWord, 4);
    // The stored length includes the terminator: "LCID" gives 5. A null name is written as length
    // 1 and a zero byte, the same as an empty one.
    uint32_t NameLen = Name ? uint32_t(std::strlen(Name)) + 1 : 1;
    Append(&NameLen, 4);
    if (Name) Append(Name, NameLen);
    else AppendByte(0);
    Append(&Length, 4);
    Append(Value, Length);
  }
  if (!Name || !*Name) {
    // End of the columns of the nested table being described.
    if (FDescribing >= 0) {
      uint16_t Parent = FInfos[FDescribing].Attributes;
      FDescribing = Parent == 0xFFFF ? -1 : int32_t(Parent);
    }
  }
  return DBERR_NONE;
}

// Number of column positions in a row at this level. Level 0 is the top; level n is the nested
// table described by FInfos[n - 1], whose type word carries its column count.
uint32_t TDSWriter::LevelWidth(int32_t Level) const {
  return Level == 0 ? FColumns : ValueSizeOf(FInfos[size_t(Level - 1)].TypeWord);
}

// Stores a two-bit state, four slots to a byte from the low bits up. Slot 5 lands in byte 1 at
// bits 2 and 3; the neighbouring slots keep their values.
void TDSWriter::SetSlot(size_t AreaPos, uint32_t Slot, uint32_t State) {
  uint8_t& B = FBuf[AreaPos + Slot / 4];
  uint32_t Shift = (Slot % 4) * 2;
  B = uint8_t((B & ~(3u << Shift)) | ((State & 3u) << Shift));
}

// Goes back to the column after the nested table, stepping over the table's own columns. With
// columns A, N, two inside N, then B, N is index 1, so the position becomes (1 + 1 + 2 - 0) % 5 =
// 4, which is B. Without B the width is 4 and the result wraps to 0: the enclosing row is
// complete.
void TDSWriter::ReturnToEnclosing() {
  if (FLevel == 0) Invalid();
  uint32_t K = uint32_t(FLevel - 1);
  uint16_t P16 = FInfos[K].Attributes;
  int32_t P = P16 == 0xFFFF ? -1 : int32_t(P16);
  int32_t Enclosing = P + 1;
  uint32_t Width = LevelWidth(Enclosing);
  if (Width == 0) Invalid();
  FPosition = (K + 1 + ValueSizeOf(FInfos[K].TypeWord) - uint32_t(P + 1)) % Width;
  FRowStart = FPosition == 0;
  FLevel = Enclosing;
}

// Moves on after a value has been stored. A nested table opens its own level, and is left at once
// when no rows will follow; an array element keeps its position until its last value; other
// columns advance by one and wrap at the end of the row.
void TDSWriter::AdvanceAfterValue(uint32_t Column, bool NestedWithoutRows) {
  TFldInfo& Info = FInfos[Column];
  if (IsNested(Info.TypeWord)) {
    FLevel = int32_t(Column) + 1;
    FPosition = 0;
    FRowStart = true;
    if (NestedWithoutRows) ReturnToEnclosing();
    return;
  }
  if (Info.ArrayElement) {
    if (++Info.Counter < Info.Count) return;
    Info.Counter = 0;
  }
  uint32_t Width = LevelWidth(FLevel);
  if (Width == 0) Invalid();
  if (++FPosition >= Width) {
    FPosition = 0;
    FRowStart = true;
  }
}

DBResult TDSWriter::PutField(uint32_t FieldStatus, uint32_t Length, const void* Value) {
  // Quick start for top-level rows after the first. The first row takes the slow path, which
  // writes the rows tag.
  if (FRowStart && FLevel == 0 && FRowsTag && !FXMLMode && Length == 1 && Value) {
    size_t Area = (size_t(FTopSlots) + 3) / 4;
    if (FSize + 1 + Area > FCap) Grow(1 + Area);
    uint8_t* Out = FBuf + FSize;
    Out[0] = *static_cast<const uint8_t*>(Value);
    if (Area <= 8) {
      for (size_t i = 1; i <= Area; ++i) Out[i] = 0;
    } else {
      std::memset(Out + 1, 0, Area);
    }
    FTopNullPos = FSize + 1;
    FSize += 1 + Area;
    FTopCounter = 0;
    FRowStart = false;
    return DBERR_NONE;
  }
  // The common case first: a present fixed-size value of a top-level row. Its two null bits are
  // already 0 (the area is cleared when the row starts).
  if (!FRowStart && FLevel == 0 && FieldStatus == 0 && !FXMLMode && Value) {
    uint32_t Column = FPosition;
    // The slot counter advances even though no bits are written, since later columns take their
    // slots from it. It is separate from FPosition because an array uses several slots for one
    // element column.
    if (Column < FFixedSize.size() && FFixedSize[Column] == Length && Length != 0 && FTopCounter < FTopSlots) {
      ++FTopCounter;
      if (FSize + Length > FCap) Grow(Length);
      uint8_t* Out = FBuf + FSize;
      switch (Length) {
        case 4: std::memcpy(Out, Value, 4); break;
        case 8: std::memcpy(Out, Value, 8); break;
        case 2: std::memcpy(Out, Value, 2); break;
        default: std::memcpy(Out, Value, Length); break;
      }
      FSize += Length;
      if (++FPosition >= FColumns) {
        FPosition = 0;
        FRowStart = true;
      }
      return DBERR_NONE;
    }
  }
  return PutFieldSlow(FieldStatus, Length, Value);
}

// Handles what the quick paths decline: XML, the first row, nested levels, nulls, delayed blobs,
// arrays and types that need conversion or a length prefix.
DBResult TDSWriter::PutFieldSlow(uint32_t FieldStatus, uint32_t Length, const void* Value) {
  return EngineGuard([&]() -> DBResult {
    if (FXMLMode) {
      XMLPutField(FieldStatus, Length, Value);
      return DBERR_NONE;
    }
    if (FRowStart) {
      if (Length == 0 || !Value) Invalid();
      uint32_t Slots = FLevel == 0 ? FTopSlots : FInfos[size_t(FLevel - 1)].Count;
      if (!FRowsTag) {
        AppendByte(tagRows);
        FRowsTag = true;
      }
      Append(Value, 1);
      if (FLevel == 0) {
        FTopNullPos = FSize;
        FTopCounter = 0;
      } else {
        // Each nested table keeps the offset of its current row's null area and its own slot
        // counter, so an enclosing row can resume its slots after the inner rows.
        FInfos[size_t(FLevel - 1)].Position = uint32_t(FSize);
        FInfos[size_t(FLevel - 1)].Counter = 0;
      }
      // Two bits per slot, rounded up to whole bytes: 5 slots take 2 bytes. Cleared bits mean a
      // present value.
      size_t Area = (size_t(Slots) + 3) / 4;
      if (FSize + Area > FCap) Grow(Area);
      std::memset(&FBuf[FSize], 0, Area);
      FSize += Area;
      FRowStart = false;
      return DBERR_NONE;
    }
    // A nested table's columns directly follow it in FInfos, so its level, being its index plus
    // one, is also the index of its first column.
    uint32_t Column = uint32_t(FLevel) + FPosition;
    if (Column >= FInfos.size()) Invalid();
    uint32_t Slots, Slot;
    size_t AreaPos;
    if (FLevel == 0) {
      Slots = FTopSlots;
      Slot = FTopCounter++;
      AreaPos = FTopNullPos;
    } else {
      TFldInfo& N = FInfos[size_t(FLevel - 1)];
      Slots = N.Count;
      Slot = N.Counter++;
      AreaPos = N.Position;
    }
    // A slot beyond the area would overwrite bits in the row data that follows it.
    if (Slot >= Slots) Invalid();
    SetSlot(AreaPos, Slot, FieldStatus);
    const TFldInfo& Info = FInfos[Column];
    uint32_t Tw = Info.TypeWord, Code = TypeCodeOf(Tw), Size = ValueSizeOf(Tw);
    bool Varying = Tw & dsVaryingFldType;
    bool NestedWithoutRows = false;
    // The top bit of Length marks a delayed value: the prefix is written with that bit alone and
    // no data follows.
    if (Length & 0x80000000u) {
      // Only blobs (4-byte prefix) may be delayed; anything else would break the row layout.
      if (!(Varying && Size == 4)) Invalid();
      uint32_t Delayed = 0x80000000u;
      Append(&Delayed, 4);
    } else if (FieldStatus == 0) {
      if (Code == dsfldUNKNOWN || Code > dsfldFMTBCD) RaiseEngineCode(DBERR_NOTSUFFTABLERIGHTS);
      if (((Code == dsfldZSTRING || Code == dsfldUNICODE) && !Varying) || Code == dsfldREF || Code == dsfldNONE16 ||
          Code == dsfldSQLTIMESTAMP)
        RaiseEngineCode(DBERR_NOTIMPLEMENTED);
      if (Length && !Value) Invalid();
      if (Varying) {
        // The prefix must be able to hold the length, or the reader would lose its place.
        if (Size != 1 && Size != 2 && Size != 4) Invalid();
        if ((Size == 1 && Length > 0xFF) || (Size == 2 && Length > 0xFFFF)) Invalid();
        Append(&Length, Size);
        Append(Value, Length);
      } else if (Code == dsfldBCD || Code == dsfldFMTBCD) {
        if (Size < 2 || Size > sizeof(TBcd)) Invalid();
        // Input shorter than a TBcd is padded with zeros and longer input is cut. The last
        // argument is two for each byte after the first two, so a Size of 10 gives 16.
        TBcd In{}, Out{};
        std::memcpy(&In, Value, std::min<size_t>(Length, sizeof(TBcd)));
        NormalizeBcdValue(In, Out, int(2 * Size - 4));
        Append(&Out, Size);
      } else if (Code == dsfldADT || Code == dsfldARRAY) {
        // No value of their own.
      } else if (Code == dsfldEMBEDDEDTBL) {
        if (Length != 4) Invalid();
        int32_t Marker;
        std::memcpy(&Marker, Value, 4);
        Append(&Marker, 4);
        // A negative marker other than -1 says that no rows follow. With -1, zero or a positive
        // marker the caller must finish with EndOfNestedRows, even if it adds no row.
        NestedWithoutRows = Marker < 0 && Marker != -1;
      } else {
        if (Length != Size) Invalid();
        Append(Value, Length);
      }
    }
    // A null value writes nothing but its slot, and a null nested table has no rows to wait for.
    // Other column types ignore the flag.
    if (FieldStatus != 0 || (Length & 0x80000000u)) NestedWithoutRows = true;
    AdvanceAfterValue(Column, NestedWithoutRows);
    return DBERR_NONE;
  });
}

DBResult TDSWriter::EndOfNestedRows() {
  return EngineGuard([&]() -> DBResult {
    if (FLevel == 0) Invalid();
    if (FXMLMode) {
      XMLEndOfNestedRows();
      return DBERR_NONE;
    }
    AppendByte(tagEndNested);
    ReturnToEnclosing();
    return DBERR_NONE;
  });
}

// Counts the end tag, which is appended only when the packet is fetched.
DBResult TDSWriter::GetSize(uint32_t& Size) {
  if (FXMLMode) return DBERR_NOTSUPPORTED;
  Size = uint32_t(FSize + 1);
  return DBERR_NONE;
}

DBResult TDSWriter::GetDataPacketBytes(std::vector<uint8_t>& Packet) {
  return EngineGuard([&]() -> DBResult {
    if (FXMLMode) {
      FXML->CloseAll();
      Packet.assign(FText.begin(), FText.end());
      return DBERR_NONE;
    }
    AppendByte(tagEnd);
    Packet.assign(FBuf, FBuf + FSize);
    --FSize;  // further rows overwrite the end tag
    return DBERR_NONE;
  });
}

DBResult TDSWriter::GetDataPacket(Variant& Packet) {
  return EngineGuard([&]() -> DBResult {
    if (FXMLMode) {
      FXML->CloseAll();
      Packet = VarArrayOfBytes(FText.data(), FText.size());
      return DBERR_NONE;
    }
    AppendByte(tagEnd);
    // Only the size steps back; the tag byte is still in the block, so FSize + 1 bytes form the
    // complete packet.
    --FSize;  // further rows overwrite the end tag
    Packet = VarArrayOfBytes(FBuf, FSize + 1);
    return DBERR_NONE;
  });
}

// Like GetDataPacket, but can hand over the block itself instead of copying it.
DBResult TDSWriter::TakeDataPacket(Variant& Packet) {
  if (FXMLMode) return GetDataPacket(Packet);
  return EngineGuard([&]() -> DBResult {
    AppendByte(tagEnd);
    // Spare room of up to an eighth is accepted. A packet of 8000 bytes in a block of 8192 has 192
    // spare against a limit of 1000 and is handed over; one of 1000 bytes in that block is copied.
    if (FCap - FSize > FSize / 8) {
      // A block much larger than its packet (a small one in the first blocks) is copied: a packet
      // that is kept holds no more than it needs.
      Packet = VarArrayOfBytes(FBuf, FSize);
      return DBERR_NONE;
    }
    uint8_t* block = FBuf;
    const size_t capacity = FCap, size = FSize;
    // The writer gives up the block, so its destructor must no longer see it. With buffer and
    // header gone, another packet has to begin with Reset or Init.
    FBuf = nullptr;
    FCap = FSize = 0;
    Packet = VarArrayAdoptBytes(block, capacity, size);
    return DBERR_NONE;
  });
}

DBResult TDSWriter::GetColumnCount(uint32_t& Columns) {
  Columns = uint32_t(FInfos.size());
  return DBERR_NONE;
}

DBResult TDSWriter::GetColumnDescs(std::vector<DSDataPacketFldDesc>& ColumnDescs) {
  ColumnDescs.clear();
  for (const TFldInfo& I : FInfos) {
    DSDataPacketFldDesc D{};
    std::memcpy(D.szFieldName, I.Name, 32);
    D.iFieldType = I.TypeWord;
    D.iAttributes = I.Attributes;
    ColumnDescs.push_back(D);
  }
  return DBERR_NONE;
}

DBResult TDSWriter::GetErrorString(DBResult Code, std::string& Text) {
  FormatEngineErrorText(Code, Text);
  return DBERR_NONE;
}

// Keeps only bits 0 and 2, so 7 becomes 5 and 2 becomes 0, which is binary. Set it before Init,
// because the header is written in the form chosen at that moment.
DBResult TDSWriter::SetXMLMode(int32_t Mode) {
  FXMLMode = Mode & 5;
  return DBERR_NONE;
}

int32_t TDSWriter::GetXMLMode() { return FXMLMode; }

// ---- XML

void TDSWriter::XMLHeader() {
  FText.assign(XMLPacketPrologue, XMLPacketPrologueLength);
  FXML->Reset();
  FXML->OpenElement("DATAPACKET");
  FXML->Attribute("Version", std::to_string(FVersion));
  FXML->Attribute("Columns", std::to_string(FColumns));
}

// Leaves the FIELD element open so that parameters can still be added to it; the next column
// closes it. For a nested table a FIELDS element is opened inside, and the following columns land
// there.
void TDSWriter::XMLAddColumnDesc(const DSDataPacketFldDesc& Desc) {
  std::string TypeName = XMLTypeName(Desc.iFieldType);
  if (!FMetadataWritten) {
    FXML->CloseTo(1);
    FXML->OpenElement("METADATA");
    FXML->OpenElement("FIELDS");
    FMetadataWritten = true;
  } else if (FXML->CurrentName() == "FIELD") {
    FXML->CloseElement();
  }
  FXML->OpenElement("FIELD");
  FXML->Attribute("FieldName", ColumnName(Desc.szFieldName));
  FXML->Attribute("FieldType", TypeName);
  if (Desc.iAttributes & fldAttrHIDDEN) FXML->Attribute("Hidden", "True");
  if (Desc.iAttributes & fldAttrREADONLY) FXML->Attribute("Readonly", "True");
  if (Desc.iAttributes & fldAttrREQUIRED) FXML->Attribute("Required", "True");
  uint32_t Code = TypeCodeOf(Desc.iFieldType);
  if ((Code == dsfldBYTES && !(Desc.iFieldType & dsVaryingFldType)) || Code == dsfldEMBEDDEDTBL)
    FXML->Attribute("FieldSize", std::to_string(ValueSizeOf(Desc.iFieldType)));
  if (Code == dsfldEMBEDDEDTBL) FXML->OpenElement("FIELDS");
}

void TDSWriter::XMLAddAttribute(uint32_t Area, const char* Name, uint32_t TypeWord, uint32_t Length, const void* Value) {
  const uint8_t* V = static_cast<const uint8_t*>(Value);
  auto WriteParam = [&]() {
    std::string TypeName = XMLTypeName(TypeWord & ~dsIncInDelta);
    FXML->OpenElement("PARAM");
    FXML->Attribute("ParamName", Name);
    FXML->Attribute("ParamType", TypeName);
    if (XMLHasTextForm(TypeWord)) {
      std::string Text;
      XMLValueText(TypeWord, V, Length, true, Text);
      FXML->Attribute("ParamValue", Text);
    }
    uint32_t Code = TypeCodeOf(TypeWord);
    bool Array = TypeWord & dsArrayFldType;
    if ((Code == dsfldBYTES && !(TypeWord & dsVaryingFldType)) ||
        (Array && (Code == dsfldINT || Code == dsfldUINT) && ValueSizeOf(TypeWord) == 1))
      FXML->Attribute("ElemSize", std::to_string(ValueSizeOf(TypeWord)));
    if (TypeWord & dsIncInDelta) FXML->Attribute("IncInDelta", "True");
    FXML->CloseElement();
  };
  // Area 0 attaches the parameter to the element now open, normally the last column's FIELD. Other
  // areas describe the table as a whole.
  if (Area == 0) {
    if (Name && *Name) WriteParam();
    return;
  }
  if (!Name || !*Name) {
    // When a column is still open, this closes it and its FIELDS list. The next line then closes
    // the nested table's own FIELD, or its PARAMS if parameters were written.
    if (FXML->ParentName() == "FIELDS") FXML->CloseTo(FXML->Depth() - 2);
    if (FXML->Depth() > 1) FXML->CloseElement();
    return;
  }
  if (FXML->ParentName() == "FIELDS") FXML->CloseTo(FXML->Depth() - 2);
  else if (FXML->CurrentName() == "FIELDS") FXML->CloseElement();  // the columns ended with a nested table
  if (FXML->CurrentName() != "PARAMS") FXML->OpenElement("PARAMS");
  static const char* Known[] = {"DATASET_DELTA", "READONLY", "CONSTRAINTS", "MD_SEMANTICS", "LCID", "CHANGE_LOG"};
  // These names become attributes of PARAMS itself when the type has a text form; otherwise they
  // are written as PARAM elements like the rest.
  for (const char* K : Known)
    if (std::strcmp(K, Name) == 0 && XMLHasTextForm(TypeWord)) {
      std::string Text;
      XMLValueText(TypeWord, V, Length, true, Text);
      FXML->Attribute(Name, Text);
      return;
    }
  WriteParam();
}

void TDSWriter::XMLCloseRowIfComplete() {
  if (FRowStart) FXML->CloseElement();
}

// Follows the same call order as the binary path, but needs no null slots: a null column simply
// has no attribute in its row, and a status of 0 gets no RowState.
void TDSWriter::XMLPutField(uint32_t FieldStatus, uint32_t Length, const void* Value) {
  if (FRowStart) {
    if (Length == 0 || !Value) Invalid();
    if (FLevel == 0) {
      if (!FRowsTag) {
        FXML->CloseTo(1);
        FXML->OpenElement("ROWDATA");
        FRowsTag = true;
      }
      FXML->OpenElement("ROW", true);
      FTopCounter = 0;
    } else {
      TFldInfo& N = FInfos[size_t(FLevel - 1)];
      FXML->OpenElement("ROW" + ColumnName(N.Name), true);
      N.Counter = 0;
    }
    uint8_t Status = *static_cast<const uint8_t*>(Value);
    if (Status) FXML->Attribute("RowState", std::to_string(Status));
    FRowStart = false;
    return;
  }
  uint32_t Column = uint32_t(FLevel) + FPosition;
  if (Column >= FInfos.size()) Invalid();
  const TFldInfo& Info = FInfos[Column];
  uint32_t Tw = Info.TypeWord;
  if (IsNested(Tw)) {
    int32_t Marker = 0;
    if (FieldStatus == 0 && !(Length & 0x80000000u)) {
      if (Length != 4 || !Value) Invalid();
      std::memcpy(&Marker, Value, 4);
    }
    bool Delayed = (Length & 0x80000000u) || (FieldStatus == 0 && Marker < 0 && Marker != -1);
    FXML->OpenElement(ColumnName(Info.Name));
    // The level must change before XMLEndOfNestedRows is called below, since that returns from the
    // current level and fails at the top.
    AdvanceAfterValue(Column, false);
    if (FieldStatus != 0 && !Delayed) {
      FXML->Attribute("IsNull", "True");
      XMLEndOfNestedRows();
    } else if (Delayed) {
      FXML->Attribute("IsDelayed", "True");
      XMLEndOfNestedRows();
    }
    // XMLCloseRowIfComplete must not run here: FRowStart may now be set for the first nested row,
    // and the element just opened would be closed.
    return;
  }
  if (FieldStatus == 0 && XMLHasTextForm(Tw)) {
    std::string Text;
    if (Length & 0x80000000u) Text = "'Delayed'";
    else {
      if (Length && !Value) Invalid();
      XMLValueText(Tw, static_cast<const uint8_t*>(Value), Length, false, Text);
    }
    FXML->Attribute(ColumnName(Info.Name), Text);
  }
  AdvanceAfterValue(Column, false);
  XMLCloseRowIfComplete();
}

// If the nested table was the last column, returning also completes the enclosing row, whose
// element is then closed too.
void TDSWriter::XMLEndOfNestedRows() {
  FXML->CloseElement();  // the nested-table element
  ReturnToEnclosing();
  XMLCloseRowIfComplete();
}
