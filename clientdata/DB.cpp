/*
 * Supplies the shared base of the dataset layer: name comparison and splitting, error raising,
 * mapping of variant kinds to field types, and the list of field definitions. Name look-up runs
 * from Find through IndexOf to SameName, which falls back to LowerName once a non-ASCII byte turns
 * up. The error helpers funnel into the overload that takes a dataset, so its name is prefixed in
 * one place. Definitions are owned by their list and may own a nested list of their own.
 */
#include "clientdata/DB.h"

#include "clientdata/DBImpl.h"
#include "runtime/pulSysUtils.h"

using namespace pul_db;

// ---- names and small helpers ---------------------------------------------------------------

namespace pul_db {

// Folds ASCII and two-byte Cyrillic letters and copies other bytes as they are. The result has as
// many bytes as the input, and SameName's early size test depends on that.
std::string LowerName(const std::string& S) {
  std::string out;
  out.reserve(S.size());
  for (size_t i = 0; i < S.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(S[i]);
    if (c >= 'A' && c <= 'Z') {
      out += char(c + 32);
    } else if ((c == 0xD0 || c == 0xD1) && i + 1 < S.size()) {
      // The code point is decoded and encoded again because lowering can change the lead byte: D0
      // A0 (U+0420) becomes U+0440, which is D1 80.
      char32_t cp = char32_t(((c & 0x1F) << 6) | (static_cast<unsigned char>(S[i + 1]) & 0x3F));
      if (cp >= 0x410 && cp <= 0x42F) cp += 0x20;
      else if (cp >= 0x400 && cp <= 0x40F) cp += 0x50;
      out += char(0xC0 | (cp >> 6));
      out += char(0x80 | (cp & 0x3F));
      ++i;
    } else {
      out += char(c);
    }
  }
  return out;
}

std::string FmtS(const char* Pattern, std::initializer_list<std::string> Args) {
  std::string out;
  auto arg = Args.begin();
  for (const char* p = Pattern; *p; ++p) {
    // Once the arguments run out, further %s marks stay in the text; surplus arguments are
    // ignored. Inserted text is not scanned for marks.
    if (p[0] == '%' && p[1] == 's' && arg != Args.end()) {
      out += *arg++;
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

}  // namespace pul_db

bool SameName(const std::string& A, const std::string& B) {
  if (A.size() != B.size()) return false;
  // Every field look-up by name asks: Latin names are compared in place, and only from the first
  // other character on are both made lower case (character by character, so the parts compare
  // as the whole names would).
  const size_t n = A.size();
  for (size_t i = 0; i < n; ++i) {
    unsigned char a = static_cast<unsigned char>(A[i]), b = static_cast<unsigned char>(B[i]);
    if (a >= 0x80 || b >= 0x80) return LowerName(A.substr(i)) == LowerName(B.substr(i));
    if (a >= 'A' && a <= 'Z') a = static_cast<unsigned char>(a + 32);
    if (b >= 'A' && b <= 'Z') b = static_cast<unsigned char>(b + 32);
    if (a != b) return false;
  }
  return true;
}

std::vector<std::string> SplitFieldNames(const std::string& Names) {
  std::vector<std::string> out;
  size_t pos = 0;
  while (pos <= Names.size()) {
    size_t end = Names.find(';', pos);
    if (end == std::string::npos) end = Names.size();
    size_t b = pos, e = end;
    while (b < e && static_cast<unsigned char>(Names[b]) <= 32) ++b;
    while (e > b && static_cast<unsigned char>(Names[e - 1]) <= 32) --e;
    // An empty name in the middle is kept so that positions still match a parallel list of values:
    // "A;;B" gives three names, "A;" gives one, and an empty string none.
    if (e > b || end < Names.size()) out.push_back(Names.substr(b, e - b));
    pos = end + 1;
  }
  // A list ending in ";" gives no empty last name.
  return out;
}

void DatabaseError(const std::string& Message, const TDataSet* Component) {
  if (Component && !Component->Name().empty()) throw EDatabaseError(Component->Name() + ": " + Message);
  throw EDatabaseError(Message);
}

void DatabaseError(const std::string& Message, const TField* Component) {
  // This call does not return, so the plain throw below serves a null field or one without a
  // dataset.
  if (Component && Component->DataSet()) DatabaseError(Message, Component->DataSet());
  throw EDatabaseError(Message);
}

void DatabaseErrorFmt(const std::string& Message, std::initializer_list<Variant> Args, const TDataSet* Component) {
  // Formatting comes before the prefix, so a percent sign in the dataset's name is never read as a
  // pattern.
  DatabaseError(Format(Message, Args), Component);
}

void DatabaseErrorFmt(const std::string& Message, std::initializer_list<Variant> Args, const TField* Component) {
  DatabaseError(Format(Message, Args), Component);
}

const char* FieldTypeName(TFieldType Type) {
  // Indexed by the enum's ordinal: a new field type needs its name at the same position, and the
  // bound below must follow the last one.
  static const char* const names[] = {
      "Unknown", "String", "Smallint", "Integer", "Word", "Boolean", "Float", "Currency", "BCD",
      "Date", "Time", "DateTime", "Bytes", "VarBytes", "AutoInc", "Blob", "Memo", "Graphic",
      "FmtMemo", "ParadoxOle", "DBaseOle", "TypedBinary", "Cursor", "FixedChar", "WideString",
      "Largeint", "ADT", "Array", "Reference", "DataSet", "OraBlob", "OraClob", "Variant",
      "Interface", "IDispatch", "Guid", "TimeStamp", "FMTBcd"};
  return Type <= ftFMTBcd ? names[Type] : "Unknown";
}

bool IsBlobType(TFieldType Type) {
  switch (Type) {
    case ftBlob: case ftMemo: case ftGraphic: case ftFmtMemo: case ftParadoxOle: case ftDBaseOle:
    case ftTypedBinary: case ftOraBlob: case ftOraClob:
      return true;
    default:
      return false;
  }
}

TFieldType VarTypeToDataType(TVarType VarType) {
  // Must precede the general array test, which would turn byte arrays into ftUnknown.
  if (VarType == (varArray | varByte)) return ftVarBytes;
  if (VarType & varArray) return ftUnknown;  // only byte arrays have a field type
  switch (VarType & varTypeMask) {
    case varSmallint: case varShortInt: case varByte: return ftSmallint;
    // A word reaches 65535, beyond a signed 16-bit field, hence the wider type; likewise a long
    // word goes to float below.
    case varInteger: case varWord: return ftInteger;
    case varSingle: case varDouble: case varLongWord: return ftFloat;
    case varCurrency: return ftBCD;
    case varDate: return ftDateTime;
    case varOleStr: return ftWideString;
    case varBoolean: return ftBoolean;
    case varInt64: return ftLargeint;
    case varString: return ftString;
    default: return ftUnknown;
  }
}

TFieldType VarTypeToDataType(const Variant& V) {
  const Variant& v = V.Deref();
  // Stricter than the overload by kind: a two-dimensional byte array gives ftUnknown here.
  if (v.IsArray()) return VarArrayDimCount(v) == 1 && (VarArrayElementType(v) & varTypeMask) == varByte ? ftVarBytes : ftUnknown;
  return VarTypeToDataType(v.VarType());
}

// ---- field definitions -------------------------------------------------------------------

TFieldDef::TFieldDef(TFieldDefs* Owner, std::string Name, TFieldType DataType, int32_t Size,
                     bool Required, int32_t FieldNo)
    : FOwner(Owner), FName(std::move(Name)), FDataType(DataType), FSize(Size), FFieldNo(FieldNo) {
  if (Required) FAttributes |= faRequired;
}

// Defined here because the header declares this class while TFieldDefs is still incomplete, and
// the unique_ptr needs the full type to delete it.
TFieldDef::~TFieldDef() = default;

TFieldDefs& TFieldDef::ChildDefs() {
  if (!FChildDefs) FChildDefs = std::make_unique<TFieldDefs>();
  return *FChildDefs;
}

// Tests the count, since merely calling ChildDefs creates an empty list.
bool TFieldDef::HasChildDefs() const { return FChildDefs && FChildDefs->Count() > 0; }

TFieldDef& TFieldDefs::Add(const std::string& Name, TFieldType DataType, int32_t Size, bool Required, int32_t FieldNo) {
  if (Name.empty()) throw EDatabaseError("Отсутствует имя поля");
  if (Find(Name)) throw EDatabaseError(Fmt1("Поле с именем '%s' уже существует", Name));
  // Without a positive FieldNo the number is the count before adding plus one, so the third
  // definition gets 3. Each definition is allocated separately, so references returned earlier
  // survive the vector's growth.
  FItems.push_back(std::make_unique<TFieldDef>(this, Name, DataType, Size, Required,
                                               FieldNo > 0 ? FieldNo : int32_t(FItems.size() + 1)));
  FUpdated = true;
  return *FItems.back();
}

int TFieldDefs::IndexOf(const std::string& Name) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (SameName(FItems[i]->Name(), Name)) return int(i);
  return -1;
}

TFieldDef* TFieldDefs::Find(const std::string& Name) const {
  const int i = IndexOf(Name);
  return i < 0 ? nullptr : FItems[size_t(i)].get();
}
