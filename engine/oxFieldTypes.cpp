/*
 * Translates field descriptions between the record-buffer form (DSFLDDesc) and the packet form
 * (DSDataPacketFldDesc), with the type tests, comparisons and text cuts that go with them. A
 * packet column packs type code, size and flags into one type word; width, decimals and subtype
 * name travel as parameters in a TAttrInfos list under the column number. FieldDescToPacketDesc
 * writes both and PacketDescToFieldDesc reads both, so a change to one needs its mirror in the
 * other. Types without a counterpart raise an engine code.
 */
#include "engine/oxFieldTypes.h"

#include "engine/oxDBError.h"

#include <cstring>
#include <strings.h>

bool IsStringKind(uint32_t t) { return t == fldZSTRING || t == fldUNICODE; }
bool IsNumericKind(uint32_t t) {
  switch (t) {
    case fldINT16: case fldINT32: case fldFLOAT: case fldBCD: case fldUINT16: case fldUINT32:
    case fldINT64: case fldUINT64: case fldFMTBCD: return true;
    default: return false;
  }
}
bool IsIntegerKind(uint32_t t) {
  switch (t) {
    case fldINT16: case fldINT32: case fldUINT16: case fldUINT32: case fldINT64: case fldUINT64: return true;
    default: return false;
  }
}
bool IsBcdKind(uint32_t t) { return t == fldBCD || t == fldFMTBCD; }

int CompareInt64(int64_t A, int64_t B) { return A < B ? 1 : A > B ? -1 : 0; }
int CompareUInt64(uint64_t A, uint64_t B) { return A < B ? 1 : A > B ? -1 : 0; }

// Several field types share one packet code, so the code alone does not lead back: fldBLOB,
// fldBYTES and fldVARBYTES become dsfldBYTES and are told apart by the varying flag and the size,
// while fldREF and fldTABLE both return as fldTABLE.
uint32_t PacketCodeOfFieldType(uint32_t t) {
  switch (t) {
    case fldZSTRING: return dsfldZSTRING;
    case fldDATE: return dsfldDATE;
    case fldBLOB: return dsfldBYTES;
    case fldBOOL: return dsfldBOOL;
    case fldINT16: case fldINT32: case fldINT64: return dsfldINT;
    case fldFLOAT: case fldFLOATIEEE: return dsfldFLOATIEEE;
    case fldBCD: return dsfldBCD;
    case fldBYTES: case fldVARBYTES: return dsfldBYTES;
    case fldTIME: return dsfldTIME;
    case fldTIMESTAMP: return dsfldTIMESTAMP;
    case fldUINT16: case fldUINT32: case fldUINT64: return dsfldUINT;
    case fldADT: return dsfldADT;
    case fldARRAY: return dsfldARRAY;
    case fldREF: case fldTABLE: return dsfldEMBEDDEDTBL;
    case fldDATETIME: return dsfldSQLTIMESTAMP;
    case fldFMTBCD: return dsfldFMTBCD;
    case fldUNICODE: return dsfldUNICODE;
    default: return dsfldUNKNOWN;
  }
}

namespace {

struct TSubTypeName {
  uint32_t Code;
  const char* Name;
};

constexpr TSubTypeName StringSubTypes[] = {{fldstFIXED, "FixedChar"}, {fldstGUID, "Guid"}};
constexpr TSubTypeName BlobSubTypes[] = {
    {fldstBINARY, "Binary"},   {fldstMEMO, "Text"},        {fldstFMTMEMO, "Formatted"},
    {fldstOLEOBJ, "Ole"},      {fldstGRAPHIC, "Graphics"}, {fldstDBSOLEOBJ, "dBASEOle"},
    {fldstTYPEDBINARY, "TypedBinary"}, {fldstFIXED, "FixedChar"}, {fldstHMEMO, "HMemo"},
    {fldstHBINARY, "HBinary"}};
constexpr TSubTypeName IntSubTypes[] = {{fldstAUTOINC, "Autoinc"}};
constexpr TSubTypeName FloatSubTypes[] = {{fldstMONEY, "Money"}};
constexpr TSubTypeName AdtSubTypes[] = {{fldstADTNESTEDTABLE, "ADTNestedTable"}};
constexpr TSubTypeName TableSubTypes[] = {{fldstREFERENCE, "Reference"}};

template <size_t N>
uint32_t FindCode(const TSubTypeName (&t)[N], const char* Name) {
  for (const auto& e : t)
    if (std::strcmp(e.Name, Name) == 0) return e.Code;
  return 0;
}
template <size_t N>
const char* FindName(const TSubTypeName (&t)[N], uint32_t Code) {
  for (const auto& e : t)
    if (e.Code == Code) return e.Name;
  return nullptr;
}

}  // namespace

// Names match exactly, case included. The field type picks the table because a name can belong to
// more than one: FixedChar is in both the string and the blob table.
uint32_t SubTypeFromName(uint32_t t, const char* Name) {
  if (!Name) return 0;
  switch (t) {
    case fldZSTRING: case fldUNICODE: return FindCode(StringSubTypes, Name);
    case fldBLOB: case fldVARBYTES: return FindCode(BlobSubTypes, Name);
    case fldINT32: return FindCode(IntSubTypes, Name);
    case fldFLOAT: return FindCode(FloatSubTypes, Name);
    case fldADT: return FindCode(AdtSubTypes, Name);
    case fldTABLE: return FindCode(TableSubTypes, Name);
    default: return 0;
  }
}

const char* SubTypeName(uint32_t t, uint32_t SubType) {
  if (SubType == 0) return nullptr;
  switch (t) {
    case fldZSTRING: case fldUNICODE:
      if (SubType == 1) return "FixedChar";
      return FindName(StringSubTypes, SubType);
    case fldBLOB: case fldVARBYTES:
      if (SubType == 1) return "FixedChar";
      return FindName(BlobSubTypes, SubType);
    case fldINT32: return FindName(IntSubTypes, SubType);
    case fldFLOAT: return FindName(FloatSubTypes, SubType);
    case fldADT: return FindName(AdtSubTypes, SubType);
    default: return nullptr;  // the reference subtype of nested tables is not written
  }
}

size_t Utf8CutLength(const char* Text, size_t Length, size_t Max) {
  if (Length <= Max) return Length;
  // Text[n] is the first byte left out. While it is a continuation byte (10xxxxxx) the cut lies
  // inside a character, so it moves back to the lead byte: with a one-byte letter, then a two-byte
  // one, and Max 2, Text[2] is a continuation byte and the result is 1.
  size_t n = Max;
  while (n > 0 && (static_cast<unsigned char>(Text[n]) & 0xC0) == 0x80) --n;
  return n;
}

size_t Utf16CutLength(const uint8_t* Text, size_t Length, size_t Max) {
  // An odd limit loses its last byte first: with Length 6 and Max 5, n becomes 4. If bytes 2 and 3
  // then hold a high surrogate, the result is 2.
  size_t n = (Length <= Max ? Length : Max) & ~size_t(1);
  if (n < Length && n >= 2) {
    uint16_t last = uint16_t(Text[n - 2] | (Text[n - 1] << 8));
    if (last >= 0xD800 && last <= 0xDBFF) n -= 2;  // a high surrogate whose partner was cut off
  }
  return n;
}

void SetDescName(char (&Dest)[32], const char* Name) {
  std::memset(Dest, 0, sizeof Dest);
  // strncpy adds no NUL when Name fills all 32 bytes, so Dest must be read with a bound, as
  // DescName does. A null Name leaves the field all zero.
  if (Name) std::strncpy(Dest, Name, sizeof Dest);
}

std::string DescName(const char (&Src)[32]) { return std::string(Src, strnlen(Src, sizeof Src)); }

namespace {

void PutInt32Param(TAttrInfos& Params, uint32_t Key, const char* Name, int32_t Value) {
  Params.Set(Key, Name, MakeTypeWord(dsfldINT, 4) | dsIncInDelta, 4, &Value, true);
}

void PutStringParam(TAttrInfos& Params, uint32_t Key, const char* Name, const char* Value) {
  // A string parameter: 16-bit (characters + 1), the characters and a NUL.
  size_t n = std::strlen(Value);
  // For "Money" the length word is 6 and the value takes 2 + 5 + 1 = 8 bytes.
  std::vector<uint8_t> v(2 + n + 1, 0);
  uint16_t len = uint16_t(n + 1);
  std::memcpy(v.data(), &len, 2);
  std::memcpy(v.data() + 2, Value, n);
  Params.Set(Key, Name, MakeTypeWord(dsfldZSTRING, 2) | dsVaryingFldType | dsIncInDelta, uint32_t(v.size()),
             v.data(), true);
}

int32_t GetInt32Param(const TAttrInfos& Params, uint32_t Key, const char* Name) {
  int32_t i = Params.Find(Key, Name);
  if (i < 0) return 0;
  const auto& v = Params[i].Value;
  int32_t r = 0;
  // A stored value shorter than 4 bytes fills the first bytes of r and the rest stay 0, so it is
  // not sign-extended; a longer one is cut to 4.
  if (!v.empty()) std::memcpy(&r, v.data(), v.size() < 4 ? v.size() : 4);  // no value reads as 0
  return r;
}

std::string GetStringParam(const TAttrInfos& Params, uint32_t Key, const char* Name) {
  int32_t i = Params.Find(Key, Name);
  if (i < 0) return {};
  const auto& v = Params[i].Value;
  if (v.size() < 3) return {};
  // characters from offset 2, length - 3 of them
  std::string s(reinterpret_cast<const char*>(v.data()) + 2, v.size() - 3);
  // Ends the text at the first embedded NUL. The length word is not consulted; the size of the
  // stored value sets the limit.
  return s.substr(0, strnlen(s.c_str(), s.size()));
}

}  // namespace

void FieldDescToPacketDesc(const DSFLDDesc& Field, uint32_t ColumnNo, DSDataPacketFldDesc& Column,
                           TAttrInfos& Params) {
  std::memset(&Column, 0, sizeof Column);
  std::memcpy(Column.szFieldName, Field.szName, sizeof Column.szFieldName);
  uint32_t t = uint32_t(Field.iFldType);
  uint32_t code = PacketCodeOfFieldType(t);
  // Both refusals come before Params is touched, so a rejected field adds no parameters; Column
  // has by then been cleared and named.
  if (code == dsfldUNKNOWN) RaiseEngineCode(DBERR_NOTSUFFTABLERIGHTS);
  if (code == dsfldSQLTIMESTAMP) RaiseEngineCode(DBERR_NOTIMPLEMENTED);
  int32_t width = Field.iUnits1, scale = Field.iUnits2;
  uint32_t word = 0;
  switch (t) {
    case fldZSTRING: case fldVARBYTES: case fldUNICODE:
      // For varying types the size bits give the size of the length prefix, not of the data: 1
      // byte up to width 254, 2 from 255. The real width therefore has to go into the WIDTH
      // parameter.
      word = MakeTypeWord(code, width < 255 ? 1 : 2) | dsVaryingFldType;
      if (width > 0) PutInt32Param(Params, ColumnNo, szWIDTH, width);
      break;
    case fldBLOB:
      word = MakeTypeWord(code, 4) | dsVaryingFldType;
      if (width > 0) PutInt32Param(Params, ColumnNo, szWIDTH, width);
      break;
    case fldBCD: case fldFMTBCD: {
      // Half the width, rounded up to an even number, plus 2: width 10 gives 5 + 1 + 2 = 8, width
      // 32 gives 16 + 0 + 2 = 18.
      int32_t w = width / 2;
      word = MakeTypeWord(code, uint32_t(w + (w % 2) + 2));
      if (width > 0) PutInt32Param(Params, ColumnNo, szWIDTH, width);
      if (scale != 0) PutInt32Param(Params, ColumnNo, szDECIMALS, scale);
      break;
    }
    case fldADT: word = MakeTypeWord(code, uint32_t(width)) | dsPseudoFldType; break;
    case fldARRAY: word = MakeTypeWord(code, uint32_t(width)) | dsPseudoFldType | dsCompArrayFldType; break;
    case fldREF: case fldTABLE:
      // Embedded tables take their size bits from iUnits2, not iUnits1, and the reverse conversion
      // puts them back there.
      word = MakeTypeWord(code, uint32_t(scale)) | dsPseudoFldType | dsEmbeddedFldType;
      break;
    // The size bits come straight from iUnits1, and the reader depends on them: fldINT16 must come
    // with 2 and fldINT64 with 8, or the column reads back as another integer type.
    default: word = MakeTypeWord(code, uint32_t(width)); break;
  }
  Column.iFieldType = word;
  Column.iAttributes = uint16_t(Field.iFldAttr);
  if (const char* st = SubTypeName(t, uint32_t(Field.iFldSubType))) PutStringParam(Params, ColumnNo, szSUBTYPE, st);
}

void PacketDescToFieldDesc(const DSDataPacketFldDesc& Column, uint32_t ColumnNo, const TAttrInfos& Params,
                           DSFLDDesc& Field) {
  std::memset(&Field, 0, sizeof Field);
  std::memcpy(Field.szName, Column.szFieldName, sizeof Field.szName);
  uint32_t word = Column.iFieldType;
  uint32_t code = TypeCodeOf(word), size = ValueSizeOf(word);
  // Looks the name up in the table of the field type passed in, so t has to be settled before the
  // call. A column without the parameter gets subtype 0.
  auto subtype = [&](uint32_t t) {
    std::string s = GetStringParam(Params, ColumnNo, szSUBTYPE);
    return int32_t(SubTypeFromName(t, s.c_str()));
  };
  int32_t width = GetInt32Param(Params, ColumnNo, szWIDTH);
  uint32_t t = fldUNKNOWN;
  switch (code) {
    case dsfldINT: t = size == 2 ? fldINT16 : size == 8 ? fldINT64 : fldINT32; Field.iFldSubType = subtype(t); break;
    case dsfldUINT: t = size == 2 ? fldUINT16 : size == 8 ? fldUINT64 : fldUINT32; Field.iFldSubType = subtype(t); break;
    case dsfldBOOL: t = fldBOOL; break;
    case dsfldFLOATIEEE: t = fldFLOAT; Field.iFldSubType = subtype(t); break;
    case dsfldBCD: case dsfldFMTBCD:
      t = code == dsfldBCD ? fldBCD : fldFMTBCD;
      Field.iUnits1 = width;
      Field.iUnits2 = GetInt32Param(Params, ColumnNo, szDECIMALS);
      break;
    case dsfldDATE: t = fldDATE; break;
    case dsfldTIME: t = fldTIME; break;
    case dsfldTIMESTAMP: t = fldTIMESTAMP; break;
    case dsfldZSTRING: case dsfldUNICODE:
      t = code == dsfldZSTRING ? fldZSTRING : fldUNICODE;
      Field.iFldSubType = subtype(t);
      Field.iUnits1 = width;
      break;
    case dsfldBYTES:
      if (word & dsVaryingFldType) {
        // The prefix size separates the two kinds, matching what FieldDescToPacketDesc writes.
        // Without the varying flag, the size bits are the length of the field itself.
        if (size == 1 || size == 2) t = fldVARBYTES;
        else if (size == 4) t = fldBLOB;
        else RaiseEngineCode(DBERR_NOTSUFFTABLERIGHTS);
        Field.iFldSubType = subtype(t);
        Field.iUnits1 = width;
      } else {
        t = fldBYTES;
        Field.iUnits1 = int32_t(size);
      }
      break;
    case dsfldADT: t = fldADT; Field.iUnits1 = int32_t(size); break;
    case dsfldARRAY: t = fldARRAY; Field.iUnits1 = int32_t(size); break;
    case dsfldEMBEDDEDTBL: t = fldTABLE; Field.iFldSubType = subtype(t); Field.iUnits2 = int32_t(size); break;
    // RaiseEngineCode does not return, so control cannot fall into the default case and its
    // different code.
    case dsfldREF: case dsfldNONE16: case dsfldSQLTIMESTAMP: RaiseEngineCode(DBERR_NOTIMPLEMENTED);
    default: RaiseEngineCode(DBERR_NOTSUFFTABLERIGHTS);
  }
  Field.iFldType = int32_t(t);
  Field.iFldAttr = Column.iAttributes;
}
