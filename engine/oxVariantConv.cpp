/*
 * Converts single values between variants and two byte layouts, that of a record buffer and that
 * of an optional parameter. Each layout has a reader and a writer here that must change together,
 * because bytes written by one are read back by the other. The record writer answers false for a
 * value that does not convert, while the parameter writer raises an engine code for a kind it
 * cannot store. TAttrInfos puts the parameter pair behind a lookup by key and name, and
 * TDSBase::ApplyDefaultValues evaluates stored expressions and writes their results through
 * VariantToFieldValue.
 */
#include "engine/oxVariantConv.h"

#include "engine/AttrInfos.h"
#include "engine/DSBase.h"
#include "engine/DSPacketServices.h"
#include "runtime/Variant.h"
#include "engine/oxBcd.h"
#include "engine/oxDBError.h"
#include "engine/oxFieldTypes.h"
#include "runtime/pulVariants.h"

#include <cmath>
#include <cstring>

// Splits a date-time into an engine day and a time of day that is never negative. The fraction
// counts by its size alone: -1.25 gives day 693593 and 21600000 ms, a quarter of a day.
void DateTimeToDayAndTime(double DateTime, int32_t& Day, int32_t& MSecs) {
  double whole = std::trunc(DateTime);
  double ms = std::round(std::fabs(DateTime - whole) * MSecsPerDay);
  Day = int32_t(whole) + DateDelta;
  // Rounding can reach a full day, which is no valid time of day, so it is carried over.
  // 1.9999999999 rounds to 86400000 ms and becomes day 693596 with 0 ms; below zero the carry
  // moves the day further down.
  if (ms >= MSecsPerDay) {
    ms -= MSecsPerDay;
    Day += DateTime < 0 ? -1 : 1;
  }
  MSecs = int32_t(ms);
}

Variant CopyToByteArray(const void* Data, size_t Size) { return BufferToVarByteArray(Data, Size); }

// ---------------------------------------------------------------- record buffers

void FieldValueToVariant(const DSFLDDesc& Field, const void* Value, Variant& Result) {
  const auto* p = static_cast<const uint8_t*>(Value);
  // The argument only supplies the type, and so the number of bytes read. Copying instead of
  // casting the pointer lets the value lie at an unaligned address.
  auto get = [&](auto v) {
    std::memcpy(&v, p, sizeof v);
    return v;
  };
  switch (uint32_t(Field.iFldType)) {
    // The length is capped by the field length, so text that fills the field without a terminator
    // does not read on into the next field.
    case fldZSTRING: Result = Variant(std::string(reinterpret_cast<const char*>(p), strnlen(reinterpret_cast<const char*>(p), Field.iFldLen))); break;
    // Day 693595 less DateDelta is 1, the date-time of 31 December 1899.
    case fldDATE: Result = Variant(TDateTime(double(get(int32_t()) - DateDelta))); break;
    case fldBOOL: Result = Variant(get(uint16_t()) != 0); break;
    case fldINT16: Result = Variant(get(int16_t())); break;
    case fldINT32: Result = Variant(get(int32_t())); break;
    case fldFLOAT: case fldFLOATIEEE: Result = Variant(get(double())); break;
    // The variant carries the raw TBcd bytes in an ANSI string, not readable digits. ToBcd
    // recognises such a string by its exact size, so the two must agree.
    case fldBCD: case fldFMTBCD: Result = Variant::FromAnsi(std::string(reinterpret_cast<const char*>(p), sizeof(TBcd))); break;
    case fldTIME: Result = Variant(TDateTime(get(int32_t()) / MSecsPerDay)); break;
    // The stored double counts milliseconds from engine day 0; rounding drops any part of a
    // millisecond before the division.
    case fldTIMESTAMP: Result = Variant(TDateTime(std::round(get(double())) / MSecsPerDay - DateDelta)); break;
    case fldUINT16: Result = Variant(get(uint16_t())); break;
    case fldUINT32: Result = Variant(get(uint32_t())); break;
    case fldINT64: Result = Variant(static_cast<long long>(get(int64_t()))); break;
    case fldUINT64: Result = Variant(static_cast<unsigned long long>(get(uint64_t()))); break;
    case fldUNICODE: {
      uint16_t n = get(uint16_t());
      // The prefix counts bytes, not characters, and is cut to the room behind it, so a damaged
      // length cannot read past the field: with a field length of 22 at most 20 bytes, or 10
      // characters, are taken.
      if (Field.iFldLen >= 2 && n > Field.iFldLen - 2) n = uint16_t(Field.iFldLen - 2);
      std::u16string w(n / 2, u'\0');
      std::memcpy(w.data(), p + 2, w.size() * 2);
      Result = Variant(std::move(w));
      break;
    }
    case fldBLOB: case fldBYTES: case fldVARBYTES: RaiseEngineCode(DBERR_NOTIMPLEMENTED);
    default: RaiseEngineCode(DBERR_NOTSUFFTABLERIGHTS);
  }
}

namespace {

bool ToBcd(const Variant& V, TBcd& Out) {
  const Variant& v = V.Deref();
  // A string of exactly this size is taken as the raw bytes FieldValueToVariant made, and is
  // copied without parsing.
  if (v.VarType() == varString && v.RawAnsi().size() == sizeof(TBcd)) {
    std::memcpy(&Out, v.RawAnsi().data(), sizeof Out);
    return true;
  }
  // Uses the scaled integer directly, so a currency amount does not pass through floating point.
  if (v.VarType() == varCurrency) {
    Out = CurrencyToBcd(v.RawInt64());
    return true;
  }
  if (VarIsOrdinal(v)) return TryStrToBcd(std::to_string(v.AsInt64()), Out);
  if (VarIsFloat(v)) {
    char buf[64];
    // Fifteen significant digits hide the binary remainder of a double: 0.1 is parsed as "0.1" and
    // not as a long tail of digits.
    std::snprintf(buf, sizeof buf, "%.15g", v.AsDouble());
    return TryStrToBcd(buf, Out);
  }
  return TryStrToBcd(v.AsString(), Out);
}

}  // namespace

bool VariantToFieldValue(const DSFLDDesc& Field, const Variant& Value, void* Dest) {
  if (Value.IsEmpty() || Value.IsNull()) return false;
  auto* d = static_cast<uint8_t*>(Dest);
  auto put = [&](auto v) { std::memcpy(d, &v, sizeof v); };
  try {
    switch (uint32_t(Field.iFldType)) {
      case fldZSTRING: {
        std::string s = Value.AsString();
        // One byte is kept for the terminator.
        size_t cap = Field.iFldLen ? Field.iFldLen - 1 : 0;
        size_t n = s.size();
        if (n > cap) {
          // s[n] is the first byte dropped. If it continues a UTF-8 character, the cut moves back
          // to where that character starts. "aé" is three bytes; with a field length of 3 the cap
          // is 2, s[2] is a continuation byte, and only "a" is stored.
          n = cap;
          while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
        }
        // Clearing the whole field terminates the text and leaves no bytes of a longer earlier
        // value behind it.
        std::memset(d, 0, Field.iFldLen);
        std::memcpy(d, s.data(), n);
        break;
      }
      case fldDATE: case fldTIME: case fldTIMESTAMP: {
        int32_t day, ms;
        DateTimeToDayAndTime(Value.AsDateTime(), day, ms);
        if (Field.iFldType == int32_t(fldDATE)) put(day);
        else if (Field.iFldType == int32_t(fldTIME)) put(ms);
        else put(double(day) * MSecsPerDay + ms);
        break;
      }
      case fldBOOL: put(uint16_t(Value.AsBoolean() ? 0xFFFF : 0)); break;
      case fldINT16: {
        // The value is read wider than the field and checked before the narrowing, so 40000 is
        // answered with false instead of being stored as a negative number.
        int32_t v = Value.AsInteger();
        if (v < INT16_MIN || v > INT16_MAX) return false;
        put(int16_t(v));
        break;
      }
      case fldINT32: put(Value.AsInteger()); break;
      case fldFLOAT: case fldFLOATIEEE: put(Value.AsDouble()); break;
      case fldBCD: case fldFMTBCD: {
        TBcd b;
        if (!ToBcd(Value, b)) return false;
        put(b);
        break;
      }
      case fldUINT16: {
        int64_t v = Value.AsInt64();
        if (v < 0 || v > 0xFFFF) return false;
        put(uint16_t(v));
        break;
      }
      case fldUINT32: {
        int64_t v = Value.AsInt64();
        if (v < 0 || v > 0xFFFFFFFFLL) return false;
        put(uint32_t(v));
        break;
      }
      case fldINT64: case fldUINT64: put(Value.AsInt64()); break;
      case fldUNICODE: {
        std::u16string w = Value.AsWideString();
        // The first two bytes hold the length, and the remaining room is counted in 16-bit units.
        size_t cap = Field.iFldLen >= 2 ? (Field.iFldLen - 2) / 2 : 0;
        if (w.size() > cap) w.resize(cap);
        std::memset(d, 0, Field.iFldLen);
        put(uint16_t(w.size() * 2));
        std::memcpy(d + 2, w.data(), w.size() * 2);
        break;
      }
      case fldBLOB: case fldBYTES: case fldVARBYTES: RaiseEngineCode(DBERR_NOTIMPLEMENTED);
      default: RaiseEngineCode(DBERR_NOTSUFFTABLERIGHTS);
    }
  } catch (const EVariantError&) {
    return false;  // a value that does not convert writes nothing
  }
  return true;
}

// ---------------------------------------------------------------- parameters

void ParamValueToVariant(uint32_t TypeWord, uint32_t Length, const void* Value, Variant& Result) {
  const auto* p = static_cast<const uint8_t*>(Value);
  uint32_t code = TypeCodeOf(TypeWord), size = ValueSizeOf(TypeWord);
  // Checks that n bytes are really there before they are read. The 64-bit argument matters for
  // arrays: 0x40000000 elements of 4 bytes would wrap to 0 in 32 bits and pass.
  auto need = [&](uint64_t n) {
    if (Length < n || (n && !p)) RaiseEngineCode(DBERR_INVALIDOPTPARAM);
  };
  auto get = [&](auto v, size_t at = 0) {
    std::memcpy(&v, p + at, sizeof v);
    return v;
  };
  // Cleared first, so that a kind or length not handled below gives an empty variant and not the
  // caller's old value.
  Result = Variant();
  if ((TypeWord & dsArrayFldType) && (code == dsfldINT || code == dsfldUINT)) {
    TVarType kind;
    switch (size) {
      case 1: kind = varByte; break;
      case 2: kind = code == dsfldINT ? varSmallint : varWord; break;
      case 4: kind = code == dsfldINT ? varInteger : varLongWord; break;
      case 8: kind = varInt64; break;
      default: RaiseEngineCode(DBERR_NOTSUFFTABLERIGHTS);
    }
    need(4);
    uint32_t count = get(uint32_t());
    need(4 + uint64_t(count) * size);
    // A count of 0 gives the bounds 0 to -1, an empty array, and the copy below is skipped.
    Variant a = VarArrayCreate({0, int32_t(count) - 1}, kind);
    if (count) {
      TVarArrayLockGuard lock(a);
      std::memcpy(lock.Data(), p + 4, size_t(count) * size);
    }
    Result = a;
    return;
  }
  switch (code) {
    case dsfldINT:
      // Length can never be less than itself, so this call only refuses a null pointer that comes
      // with a nonzero length.
      need(Length);
      switch (Length) {
        case 1: Result = Variant(get(int8_t())); break;
        case 2: Result = Variant(get(int16_t())); break;
        case 4: Result = Variant(get(int32_t())); break;
        case 8: Result = Variant(static_cast<long long>(get(int64_t()))); break;
        default: break;
      }
      break;
    case dsfldUINT:
      switch (Length) {
        case 1: Result = Variant(get(uint8_t())); break;
        case 2: Result = Variant(get(uint16_t())); break;
        case 4: Result = Variant(get(uint32_t())); break;
        case 8: Result = Variant(static_cast<unsigned long long>(get(uint64_t()))); break;
        default: break;
      }
      break;
    case dsfldBOOL: need(2); Result = Variant(get(uint16_t()) != 0); break;
    case dsfldFLOATIEEE:
      if (Length == 4) Result = Variant(get(float()));
      else need(8), Result = Variant(get(double()));
      break;
    // In a parameter this type holds an 8-byte scaled currency integer, not the TBcd of a record
    // field. ScalarCode gives varCurrency the same code and size.
    case dsfldBCD: need(8); Result = Variant(Currency::FromRaw(get(int64_t()))); break;
    case dsfldDATE: need(4); Result = Variant(TDateTime(double(get(int32_t()) - DateDelta))); break;
    case dsfldTIME: need(4); Result = Variant(TDateTime(get(int32_t()) / MSecsPerDay)); break;
    case dsfldTIMESTAMP: need(8); Result = Variant(TDateTime(get(double()) / MSecsPerDay - DateDelta)); break;
    case dsfldZSTRING:
      // Two prefix bytes and a terminator are the least a string can have, which also keeps Length
      // - 3 from wrapping. The prefix itself is not consulted: "ab" has Length 5, so at most 2
      // characters are scanned.
      need(3);
      Result = Variant(std::string(reinterpret_cast<const char*>(p) + 2,
                                   strnlen(reinterpret_cast<const char*>(p) + 2, Length - 3)));
      break;
    case dsfldBYTES: {
      need(4);
      uint32_t n = get(uint32_t());
      need(4 + uint64_t(n));
      Result = CopyToByteArray(p + 4, n);
      break;
    }
    default: break;  // SQL time stamps and the rest have no variant form here
  }
}

namespace {

// Gives the type code and byte width for a plain kind. Strings and dates are absent because
// VariantToParamValue handles them earlier; as array elements they are therefore refused.
bool ScalarCode(TVarType t, uint32_t& Code, uint32_t& Size) {
  switch (t) {
    case varSmallint: Code = dsfldINT, Size = 2; return true;
    case varInteger: Code = dsfldINT, Size = 4; return true;
    case varSingle: Code = dsfldFLOATIEEE, Size = 4; return true;
    case varDouble: Code = dsfldFLOATIEEE, Size = 8; return true;
    case varCurrency: Code = dsfldBCD, Size = 8; return true;
    case varBoolean: Code = dsfldBOOL, Size = 2; return true;
    // Unsigned kinds are written as unsigned so that values with the top bit set read back the same.
    case varByte: Code = dsfldUINT, Size = 1; return true;
    case varWord: Code = dsfldUINT, Size = 2; return true;
    case varLongWord: Code = dsfldUINT, Size = 4; return true;
    case varInt64: Code = dsfldINT, Size = 8; return true;
    default: return false;
  }
}

// Size must be the width ScalarCode gave for the kind of V. Integer kinds copy the first Size
// bytes of a 64-bit value, which are its low bytes on a little-endian machine.
void RawBytes(const Variant& V, uint32_t Size, uint8_t* Out) {
  if (V.VarType() == varDouble) {
    double d = V.RawDouble();
    std::memcpy(Out, &d, 8);
  } else if (V.VarType() == varSingle) {
    float f = float(V.AsDouble());
    std::memcpy(Out, &f, 4);
  } else {
    int64_t i = V.RawInt64();
    std::memcpy(Out, &i, Size);
  }
}

}  // namespace

// Null and empty variants are refused like any other kind without a code. A refusal comes before
// TypeWord is assigned, so the caller's type word stays as it was, but Bytes has already been
// cleared.
void VariantToParamValue(const Variant& Value, bool IncludeInDelta, uint32_t& TypeWord, std::vector<uint8_t>& Bytes) {
  Variant v = Value.Resolved();
  TVarType t = v.VarType();
  Bytes.clear();
  if (t == varString || t == varOleStr) {
    std::string s = v.AsString();
    // The length with its terminator must fit the 16-bit prefix, so 65534 bytes of text is the
    // limit. "ab" is stored as the count 3, the two letters and a zero byte.
    if (s.size() + 1 > 0xFFFF) RaiseEngineCode(DBERR_INVALIDOPTPARAM);
    TypeWord = MakeTypeWord(dsfldZSTRING, 2) | dsVaryingFldType;
    uint16_t n = uint16_t(s.size() + 1);
    Bytes.resize(2 + s.size() + 1, 0);
    std::memcpy(Bytes.data(), &n, 2);
    std::memcpy(Bytes.data() + 2, s.data(), s.size());
  } else if (t == varDate) {
    TypeWord = 0x00080008;
    int32_t day, ms;
    DateTimeToDayAndTime(v.RawDouble(), day, ms);
    // Day and time are joined into one count of milliseconds: 1.5 is day 693595 and 43200000 ms,
    // together 59926651200000.
    double total = double(day) * MSecsPerDay + ms;
    Bytes.resize(8);
    std::memcpy(Bytes.data(), &total, 8);
  } else if (t & varArray) {
    TVarType et = TVarType(t & varTypeMask);
    uint32_t code, size;
    if (!ScalarCode(et, code, size)) RaiseEngineCode(DBERR_INVALIDOPTPARAM);
    bool integer = code == dsfldINT || code == dsfldUINT;
    TypeWord = (integer ? 0x00820000u : 0x008B0000u) + size;
    uint32_t count = uint32_t(VarArrayElementCount(v));
    Bytes.resize(4 + size_t(count) * size);
    std::memcpy(Bytes.data(), &count, 4);
    // Elements are fetched from the array's own lower bound but stored from position 0. The bound
    // is not saved, so an array from 1 to 3 comes back from ParamValueToVariant as 0 to 2.
    int32_t lo = VarArrayLowBound(v, 1);
    for (uint32_t i = 0; i < count; ++i) RawBytes(VarArrayGet(v, {lo + int32_t(i)}), size, Bytes.data() + 4 + i * size);
  } else {
    uint32_t code, size;
    if (!ScalarCode(t, code, size)) RaiseEngineCode(DBERR_INVALIDOPTPARAM);
    TypeWord = MakeTypeWord(code, size);
    Bytes.resize(size);
    RawBytes(v, size, Bytes.data());
  }
  // Added last, because each branch above assigns the whole type word.
  if (IncludeInDelta) TypeWord |= dsIncInDelta;
}

void TAttrInfos::GetAsVariant(uint32_t Key, const char* Name, bool Required, Variant& Value) const {
  Value = Variant();
  int32_t i = Find(Key, Name);
  if (i >= 0) {
    const TAttrInfo& a = FItems[i];
    ParamValueToVariant(a.TypeWord, uint32_t(a.Value.size()), a.Value.data(), Value);
  }
  // A parameter that exists but has no variant form also leaves Value empty, and so counts as
  // absent here.
  if (Required && Value.IsEmpty()) RaiseEngineCode(DBERR_REQOPTPARAM);
}

void TAttrInfos::PutFromVariant(uint32_t Key, const char* Name, bool Replace, bool IncludeInDelta,
                                const Variant& Value) {
  uint32_t type;
  std::vector<uint8_t> bytes;
  // Conversion comes before Set, so a variant that is refused raises while the table is still
  // untouched.
  VariantToParamValue(Value, IncludeInDelta, type, bytes);
  Set(Key, Name, type, uint32_t(bytes.size()), bytes.data(), Replace);
}

// ---------------------------------------------------------------- default values

void TDSBase::ApplyDefaultValues(uint8_t* RecBuf, const char* ParamName) {
  const TDSPacketServices& sv = DSPacketServices();
  if (!sv.NewExprEvaluator || !sv.EvalValue || !sv.FreeExprEvaluator) return;
  // Several parameters may share the name, so the search resumes behind the last hit. When two
  // name the same field, the later one wins.
  for (int32_t i = FParams.Find(0, ParamName); i >= 0; i = FParams.Find(0, ParamName, i + 1)) {
    const std::vector<uint8_t>& v = FParams[i].Value;
    // A parameter starts with 9 bytes: message length, field number and one more byte. The message
    // and then the expression follow, so with an empty message the expression starts at byte 9.
    if (v.size() < 9) continue;
    uint32_t m, fieldNo;
    std::memcpy(&m, v.data(), 4);
    std::memcpy(&fieldNo, v.data() + 4, 4);
    // The message must end inside the value, or the expression length computed below would wrap.
    // Field numbers count from 1, hence fieldNo - 1 for FFields.
    if (size_t(m) + 9 > v.size() || fieldNo < 1 || fieldNo > FFields.size()) continue;
    // Stays null if creating the evaluator throws, so the release after the try block knows
    // whether there is anything to free.
    void* ev = nullptr;
    try {
      ev = sv.NewExprEvaluator(*this, v.data() + 9 + m, uint32_t(v.size() - 9 - m));
      Variant result;
      sv.EvalValue(ev, RecBuf, result);
      const DSFLDDesc& f = FFields[fieldNo - 1];
      // The indicator is set only after the value was written; a result that does not convert
      // leaves both as they were.
      if (!result.IsNull() && !result.IsEmpty() && VariantToFieldValue(f, result, FieldValue(RecBuf, fieldNo)))
        FieldIndicator(RecBuf, fieldNo) = dsIndValue;
    } catch (...) {
      // A default that cannot be computed leaves the field as it is.
    }
    if (ev) sv.FreeExprEvaluator(ev);
  }
}
