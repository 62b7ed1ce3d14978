/*
 * Converts field values between their binary packet form and XML attribute text, and supplies the
 * writer and the token scanner for the markup around them. XMLTypeName and XMLTypeWord map type
 * words to names and back, while XMLValueText and XMLParseValue do the same for values, sharing
 * the number, hex and date helpers. TXMLWriter keeps a stack of open elements and can hold back an
 * element's children so that attributes may still be added to its start tag. TXMLParser hands out
 * one token at a time as views into the input, with lookahead and a single saved position. Value
 * parsers report bad text by returning false, whereas the formatter and the parser's Expect
 * methods raise a mismatch.
 */
#include "engine/XMLPacket.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "engine/CanExpr.h"
#include "engine/PacketReader_p.h"
#include "engine/oxBcd.h"
#include "engine/oxDBError.h"
#include "engine/oxFieldTypes.h"

const char XMLPacketPrologue[] = "<?xml version=\"1.0\" standalone=\"yes\"?>";
// Ties the length constant to the text without its terminating zero, so changing one alone fails
// to compile.
static_assert(sizeof(XMLPacketPrologue) - 1 == XMLPacketPrologueLength);

namespace {

using PacketReaderDetail::Mismatch;

// Copies instead of casting the pointer, because packet values may lie at unaligned addresses.
template <typename T>
T Load(const uint8_t* P) {
  T V;
  std::memcpy(&V, P, sizeof(T));
  return V;
}

// Takes one UTF-16 unit, so c must not exceed 0xFFFF; there is no 4-byte form. 0x20AC becomes E2
// 82 AC, and half of a surrogate pair becomes a 3-byte sequence of its own.
void AppendUtf8Unit(std::string& Out, uint32_t c) {
  if (c < 0x80) Out += char(c);
  else if (c < 0x800) { Out += char(0xC0 | (c >> 6)); Out += char(0x80 | (c & 0x3F)); }
  else { Out += char(0xE0 | (c >> 12)); Out += char(0x80 | ((c >> 6) & 0x3F)); Out += char(0x80 | (c & 0x3F)); }
}

// UTF-8 to UTF-16 code units; surrogates written as 3-byte sequences are taken as they stand.
void Utf8ToUtf16(std::string_view S, std::vector<uint8_t>& Out) {
  // Low byte first, whatever the byte order of the machine.
  auto Put = [&](uint32_t u) { Out.push_back(uint8_t(u)); Out.push_back(uint8_t(u >> 8)); };
  for (size_t i = 0; i < S.size();) {
    unsigned char c = static_cast<unsigned char>(S[i]);
    uint32_t cp;
    size_t n;
    if (c < 0x80) { cp = c; n = 1; }
    else if ((c >> 5) == 6) { cp = c & 0x1F; n = 2; }
    else if ((c >> 4) == 14) { cp = c & 0x0F; n = 3; }
    else if ((c >> 3) == 30) { cp = c & 0x07; n = 4; }
    else { Put(0xFFFD); ++i; continue; }
    // A sequence cut off by the end of the text gives one replacement character and ends the
    // conversion.
    if (i + n > S.size()) { Put(0xFFFD); break; }
    for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(S[i + k]) & 0x3F);
    i += n;
    // Above 0xFFFF a surrogate pair is needed: 0x1F600 less 0x10000 is 0xF600, which gives D83D
    // and DE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      Put(0xD800 + (cp >> 10));
      Put(0xDC00 + (cp & 0x3FF));
    } else {
      Put(cp);
    }
  }
}

// Writes 15 significant digits, so 0.30000000000000004 comes out as 0.3. The exponent is rewritten
// without plus sign or leading zeros: 1e+20 becomes 1E20 and 1e-07 becomes 1E-7.
void FloatText(double D, std::string& Out) {
  char Buf[64];
  auto R = std::to_chars(Buf, Buf + sizeof(Buf), D, std::chars_format::general, 15);
  std::string T(Buf, R.ptr);
  size_t e = T.find('e');
  if (e != std::string::npos) {
    std::string Mant = T.substr(0, e), Exp = T.substr(e + 1);
    bool Neg = !Exp.empty() && Exp[0] == '-';
    if (!Exp.empty() && (Exp[0] == '+' || Exp[0] == '-')) Exp.erase(0, 1);
    size_t z = Exp.find_first_not_of('0');
    Exp = z == std::string::npos ? "0" : Exp.substr(z);
    T = Mant + "E" + (Neg ? "-" : "") + Exp;
  }
  Out += T;
}

bool ParseDouble(std::string_view T, double& D) {
  while (!T.empty() && T.front() == ' ') T.remove_prefix(1);
  while (!T.empty() && T.back() == ' ') T.remove_suffix(1);
  // std::from_chars does not accept a leading plus sign.
  if (!T.empty() && T.front() == '+') T.remove_prefix(1);
  auto R = std::from_chars(T.data(), T.data() + T.size(), D, std::chars_format::general);
  // The whole text must be used up, so "12x" fails although a number was read from it.
  return R.ec == std::errc() && R.ptr == T.data() + T.size() && !T.empty();
}

template <typename I>
bool ParseInt(std::string_view T, I& V) {
  while (!T.empty() && T.front() == ' ') T.remove_prefix(1);
  while (!T.empty() && T.back() == ' ') T.remove_suffix(1);
  if (!T.empty() && T.front() == '+') T.remove_prefix(1);
  auto R = std::from_chars(T.data(), T.data() + T.size(), V);
  return R.ec == std::errc() && R.ptr == T.data() + T.size() && !T.empty();
}

void HexText(const uint8_t* P, size_t N, std::string& Out) {
  static const char Digits[] = "0123456789ABCDEF";
  for (size_t i = 0; i < N; ++i) { Out += Digits[P[i] >> 4]; Out += Digits[P[i] & 15]; }
}

// Appends to Out, so callers can reserve a length or count in front. Empty text succeeds and adds
// nothing; after a failure Out may hold the bytes read so far.
bool ParseHex(std::string_view T, std::vector<uint8_t>& Out) {
  if (T.size() % 2) return false;
  auto Nib = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  for (size_t i = 0; i < T.size(); i += 2) {
    int a = Nib(T[i]), b = Nib(T[i + 1]);
    if (a < 0 || b < 0) return false;
    Out.push_back(uint8_t(a * 16 + b));
  }
  return true;
}

// Date and time texts from a day number and the milliseconds of the day.
void DayMsText(int64_t DayNumber, int64_t Ms, std::string& Out) {
  char Buf[32];
  bool HasDate = false;
  int32_t Y = 0, M = 0, D = 0;
  // Every valid date except 30 December 1899 itself carries its date part, so that dates before
  // 1900 survive the round trip.
  if (DayNumber != DATE_DELTA) HasDate = ExprDecodeDate(double(DayNumber - DATE_DELTA), Y, M, D);
  bool HasTime = Ms > 0;
  if (HasDate) {
    std::snprintf(Buf, sizeof(Buf), "%.4d%.2d%.2d", Y, M, D);
    Out += Buf;
  }
  if (HasTime) {
    if (HasDate) Out += 'T';
    // Seconds and milliseconds share one five-digit field: 49530250 ms is written as 13:45:30250.
    int32_t h = int32_t(Ms / 3600000), n = int32_t(Ms / 60000 % 60), s = int32_t(Ms % 60000);
    std::snprintf(Buf, sizeof(Buf), "%.2d:%.2d:%.5d", h, n, s);
    Out += Buf;
  }
}

// Accepts nothing but digits, without sign or blanks, and checks the range first so callers may
// pass any offset.
bool Digits(std::string_view T, size_t From, size_t Count, int32_t& V) {
  if (From + Count > T.size()) return false;
  V = 0;
  for (size_t i = From; i < From + Count; ++i) {
    if (T[i] < '0' || T[i] > '9') return false;
    V = V * 10 + (T[i] - '0');
  }
  return true;
}

bool ParseDayMs(std::string_view Text, int64_t& DayNumber, int64_t& Ms) {
  std::string T;
  // Upper-casing the copy lets a lower-case t separate date and time.
  for (char c : Text) T += (c >= 'a' && c <= 'z') ? char(c - 32) : c;
  while (!T.empty() && (T.front() == ' ' || T.front() == '\t')) T.erase(0, 1);
  while (!T.empty() && (T.back() == ' ' || T.back() == '\t')) T.pop_back();
  std::string_view DatePart, TimePart;
  // Position 8 holds the T after an eight-digit date and position 2 the first colon of a lone
  // time; other text must be a plain date.
  if (T.size() >= 9 && T[8] == 'T') { DatePart = std::string_view(T).substr(0, 8); TimePart = std::string_view(T).substr(9); }
  else if (T.size() >= 3 && T[2] == ':') TimePart = T;
  else DatePart = T;
  // A missing date means day DATE_DELTA and a missing time means midnight, so blank text is valid.
  DayNumber = DATE_DELTA;
  Ms = 0;
  if (!DatePart.empty()) {
    int32_t Y, M, D;
    if (DatePart.size() != 8 || !Digits(DatePart, 0, 4, Y) || !Digits(DatePart, 4, 2, M) || !Digits(DatePart, 6, 2, D)) return false;
    double DT;
    if (!ExprEncodeDate(Y, M, D, DT)) return false;
    DayNumber = int64_t(DT) + DATE_DELTA;
  }
  if (!TimePart.empty()) {
    int32_t H, N, S;
    if (TimePart.size() != 11 || TimePart[2] != ':' || TimePart[5] != ':' || !Digits(TimePart, 0, 2, H) ||
        !Digits(TimePart, 3, 2, N) || !Digits(TimePart, 6, 5, S) || H > 23 || N > 59 || S > 59999)
      return false;
    // For 13:45:30250 this is 46800000 + 2700000 + 30250 = 49530250.
    Ms = H * 3600000LL + N * 60000LL + S;
  }
  return true;
}

}  // namespace

// The name does not keep the full type word: the prefix width of a string is dropped, and integer
// sizes other than 2 and 8 become i4 or ui4, except one-byte arrays, which become bytes.
std::string XMLTypeName(uint32_t TypeWord) {
  uint32_t Code = TypeCodeOf(TypeWord), Size = ValueSizeOf(TypeWord);
  bool Varying = TypeWord & dsVaryingFldType, Array = TypeWord & dsArrayFldType;
  std::string Name;
  switch (Code) {
    case dsfldINT: Name = (Array && Size == 1) ? "bytes" : Size == 2 ? "i2" : Size == 8 ? "i8" : "i4"; break;
    case dsfldUINT: Name = (Array && Size == 1) ? "bytes" : Size == 2 ? "ui2" : Size == 8 ? "ui8" : "ui4"; break;
    case dsfldBOOL: Name = "boolean"; break;
    case dsfldFLOATIEEE: Name = "r8"; break;
    case dsfldBCD: Name = "bcd"; break;
    case dsfldDATE: Name = "date"; break;
    case dsfldTIME: Name = "time"; break;
    case dsfldTIMESTAMP: Name = "datetime"; break;
    case dsfldZSTRING: Name = "string"; break;
    case dsfldUNICODE: Name = "string.uni"; break;
    case dsfldBYTES:
      // For varying bytes the prefix width picks the name: 1 or 2 gives varbytes, 4 gives blob.
      if (!Varying) Name = "bytes";
      else if (Size == 1 || Size == 2) Name = "varbytes";
      else if (Size == 4) Name = "blob";
      else RaiseEngineCode(DBERR_NOTSUFFTABLERIGHTS);
      break;
    case dsfldEMBEDDEDTBL: Name = "nested"; break;
    case dsfldADT:
    case dsfldARRAY:
    case dsfldREF: RaiseEngineCode(DBERR_DATATYPENOTSUPPORTED);
    case dsfldSQLTIMESTAMP:
    case dsfldFMTBCD: RaiseEngineCode(DBERR_NOTIMPLEMENTED);
    default: RaiseEngineCode(DBERR_NOTSUFFTABLERIGHTS);
  }
  if (Array) Name += ".arr";
  return Name;
}

// The match is exact and case-sensitive, and TypeWord is left alone when it fails. Sizes come from
// the table, so string gives 0x00490002 whatever width the column had before. The names fmtbcd and
// timestamp are read here although XMLTypeName produces neither.
bool XMLTypeWord(std::string_view Name, uint32_t& TypeWord) {
  uint32_t Extra = 0;
  if (Name.size() > 4 && Name.substr(Name.size() - 4) == ".arr") {
    Extra = dsArrayFldType;
    Name.remove_suffix(4);
  }
  static const struct { const char* Name; uint32_t Word; } Names[] = {
      {"i4", 0x00010004}, {"date", 0x00060004}, {"time", 0x00070004}, {"ui4", 0x00020004},
      {"string", 0x00490002}, {"varbytes", 0x004B0002}, {"string.uni", 0x004A0002}, {"blob", 0x004B0004},
      {"boolean", 0x00030002}, {"i2", 0x00010002}, {"ui2", 0x00020002}, {"r8", 0x00040008},
      {"datetime", 0x00080008}, {"i8", 0x00010008}, {"ui8", 0x00020008}, {"bcd", 0x00050022},
      {"fmtbcd", 0x00120022}, {"bytes", 0x000B0000}, {"timestamp", 0x00110000},
      {"nested", 0x050E0000},
  };
  for (const auto& N : Names)
    if (Name == N.Name) {
      TypeWord = N.Word | Extra;
      return true;
    }
  return false;
}

bool XMLHasTextForm(uint32_t TypeWord) {
  uint32_t Code = TypeCodeOf(TypeWord);
  // The range test relies on the numeric order of the type codes from dsfldINT to dsfldBYTES.
  return (Code >= dsfldINT && Code <= dsfldBYTES) || Code == dsfldFMTBCD;
}

// Appends the text to Out, already escaped where the type can hold markup characters. Length is
// the number of bytes at V and is checked before fixed-size reads. ParamForm says that strings and
// bytes carry their length in front, as parameter values do.
void XMLValueText(uint32_t TypeWord, const uint8_t* V, uint32_t Length, bool ParamForm, std::string& Out) {
  uint32_t Code = TypeCodeOf(TypeWord), Size = ValueSizeOf(TypeWord);
  bool Array = TypeWord & dsArrayFldType;
  if (Array && (Code == dsfldINT || Code == dsfldUINT)) {
    if (Length < 4) Mismatch();
    uint32_t Count = Load<uint32_t>(V);
    if (Size != 1 && Size != 2 && Size != 4 && Size != 8) RaiseEngineCode(DBERR_NOTSUFFTABLERIGHTS);
    // Multiplied in 64 bits: a count of 0x40000000 with 4-byte elements would wrap to 0 in 32 bits
    // and pass. The check on Length above keeps Length - 4 from wrapping.
    if (uint64_t(Count) * Size > Length - 4) Mismatch();
    const uint8_t* E = V + 4;
    // One-byte elements are written as hex pairs without blanks; wider ones as decimal numbers
    // separated by a blank.
    if (Size == 1) { HexText(E, Count, Out); return; }
    for (uint32_t i = 0; i < Count; ++i) {
      if (i) Out += ' ';
      const uint8_t* P = E + i * Size;
      if (Code == dsfldINT) Out += std::to_string(Size == 2 ? int64_t(Load<int16_t>(P)) : Size == 4 ? int64_t(Load<int32_t>(P)) : Load<int64_t>(P));
      else Out += std::to_string(Size == 2 ? uint64_t(Load<uint16_t>(P)) : Size == 4 ? uint64_t(Load<uint32_t>(P)) : Load<uint64_t>(P));
    }
    return;
  }
  auto Need = [&](uint32_t N) { if (Length < N) Mismatch(); };
  switch (Code) {
    case dsfldINT:
      // The actual length chooses the width here, not the size in the type word.
      switch (Length) {
        case 1: Out += std::to_string(int(int8_t(V[0]))); break;
        case 2: Out += std::to_string(Load<int16_t>(V)); break;
        case 4: Out += std::to_string(Load<int32_t>(V)); break;
        case 8: Out += std::to_string(Load<int64_t>(V)); break;
        default: Mismatch();
      }
      return;
    case dsfldUINT:
      switch (Length) {
        case 1: Out += std::to_string(unsigned(V[0])); break;
        case 2: Out += std::to_string(Load<uint16_t>(V)); break;
        case 4: Out += std::to_string(Load<uint32_t>(V)); break;
        case 8: Out += std::to_string(Load<uint64_t>(V)); break;
        default: Mismatch();
      }
      return;
    case dsfldBOOL: Need(2); Out += Load<int16_t>(V) ? "True" : "False"; return;
    case dsfldFLOATIEEE:
      if (Length == 4) FloatText(Load<float>(V), Out);
      else { Need(8); FloatText(Load<double>(V), Out); }
      return;
    case dsfldBCD:
    case dsfldFMTBCD: {
      TBcd B{};
      // A shorter value leaves the rest of B zero, and bytes beyond the structure are ignored.
      std::memcpy(&B, V, std::min<uint32_t>(Length, sizeof(TBcd)));
      Out += BcdToStr(B);
      return;
    }
    case dsfldDATE: Need(4); DayMsText(Load<int32_t>(V), 0, Out); return;
    // Passing DATE_DELTA as the day suppresses the date part.
    case dsfldTIME: Need(4); DayMsText(DATE_DELTA, Load<int32_t>(V), Out); return;
    case dsfldTIMESTAMP: {
      Need(8);
      double Ms = std::round(Load<double>(V));
      // Checked before the cast, since converting NaN or an out-of-range double to an integer is
      // undefined.
      if (!std::isfinite(Ms) || std::fabs(Ms) > 1e18) Mismatch();
      int64_t T = int64_t(Ms);
      int64_t Day = T / 86400000, Rest = T % 86400000;
      // Division truncates toward zero, so times before day 0 need a step back: -1 ms gives day 0
      // and rest -1, corrected to day -1 and 86399999 ms.
      if (Rest < 0) { Rest += 86400000; --Day; }
      DayMsText(Day, Rest, Out);
      return;
    }
    case dsfldZSTRING: {
      std::string_view S(reinterpret_cast<const char*>(V), Length);
      if (ParamForm) {
        Need(3);
        // Drops the 2-byte length in front and the terminating zero: 6 bytes hold 3 characters.
        S = std::string_view(reinterpret_cast<const char*>(V) + 2, Length - 3);
      }
      XMLEscape(S, Out);
      return;
    }
    case dsfldUNICODE: {
      std::string U;
      // Units are encoded one by one, so a surrogate pair becomes two 3-byte sequences, which
      // Utf8ToUtf16 turns back into the same pair. An odd last byte is ignored.
      for (uint32_t i = 0; i + 1 < Length; i += 2) AppendUtf8Unit(U, Load<uint16_t>(V + i));
      XMLEscape(U, Out);
      return;
    }
    case dsfldBYTES:
      if (ParamForm) {
        Need(4);
        HexText(V + 4, Length - 4, Out);
      } else {
        HexText(V, Length, Out);
      }
      return;
  }
  // For a type without a text form Out is emptied, including anything the caller had put there.
  Out.clear();
}

// The reverse of XMLValueText. Out is replaced rather than appended to, and its content is of no
// use after a false result.
bool XMLParseValue(uint32_t TypeWord, std::string_view Text, bool ParamForm, std::vector<uint8_t>& Out) {
  uint32_t Code = TypeCodeOf(TypeWord), Size = ValueSizeOf(TypeWord);
  bool Array = TypeWord & dsArrayFldType;
  Out.clear();
  auto Put = [&](const void* P, size_t N) { Out.insert(Out.end(), static_cast<const uint8_t*>(P), static_cast<const uint8_t*>(P) + N); };
  if (Array && (Code == dsfldINT || Code == dsfldUINT)) {
    // Room for the element count, which is known only after the items are read and is filled in at
    // the end.
    Out.resize(4);
    uint32_t Count = 0;
    if (Size == 1) {
      if (!ParseHex(Text, Out)) return false;
      Count = uint32_t(Out.size() - 4);
    } else if (Size == 2 || Size == 4 || Size == 8) {
      size_t i = 0;
      while (i < Text.size()) {
        while (i < Text.size() && Text[i] == ' ') ++i;
        if (i >= Text.size()) break;
        size_t e = Text.find(' ', i);
        if (e == std::string_view::npos) e = Text.size();
        std::string_view Item = Text.substr(i, e - i);
        int64_t S = 0;
        uint64_t U = 0;
        bool Ok = Code == dsfldINT ? ParseInt(Item, S) : ParseInt(Item, U);
        if (!Ok) return false;
        if (Code == dsfldUINT) S = int64_t(U);
        Put(&S, Size);  // little-endian: the low bytes
        ++Count;
        i = e;
      }
    } else {
      return false;
    }
    std::memcpy(Out.data(), &Count, 4);
    return true;
  }
  switch (Code) {
    case dsfldINT: case dsfldUINT: {
      // A type word without a size is read as a 4-byte integer.
      uint32_t N = Size ? Size : 4;
      if (N != 1 && N != 2 && N != 4 && N != 8) return false;
      if (Code == dsfldINT) {
        int64_t V;
        if (!ParseInt(Text, V)) return false;
        Put(&V, N);
      } else {
        uint64_t V;
        if (!ParseInt(Text, V)) return false;
        Put(&V, N);
      }
      return true;
    }
    case dsfldBOOL: {
      std::string T(Text);
      for (char& c : T) if (c >= 'a' && c <= 'z') c = char(c - 32);
      int16_t V;
      if (T == "TRUE") V = -1;
      else if (T == "FALSE") V = 0;
      else { int64_t I; if (!ParseInt(Text, I)) return false; V = I ? -1 : 0; }
      Put(&V, 2);
      return true;
    }
    case dsfldFLOATIEEE: {
      double D;
      if (!ParseDouble(Text, D)) return false;
      // The result is an 8-byte double whatever size the type word carries.
      Put(&D, 8);
      return true;
    }
    case dsfldBCD: case dsfldFMTBCD: {
      TBcd B;
      if (!TryStrToBcd(std::string(Text), B)) return false;
      Put(&B, sizeof(B));
      return true;
    }
    case dsfldDATE: case dsfldTIME: case dsfldTIMESTAMP: {
      int64_t Day, Ms;
      if (!ParseDayMs(Text, Day, Ms)) return false;
      if (Code == dsfldDATE) { int32_t V = int32_t(Day); Put(&V, 4); }
      else if (Code == dsfldTIME) { int32_t V = int32_t(Ms); Put(&V, 4); }
      else { double V = double(Day) * 86400000.0 + double(Ms); Put(&V, 8); }
      return true;
    }
    case dsfldZSTRING: {
      std::string S;
      XMLUnescape(Text, S);
      if (ParamForm) {
        // The 16-bit length includes the terminating zero, so at most 65534 bytes of text fit.
        if (S.size() + 1 > 0xFFFF) return false;
        uint16_t L = uint16_t(S.size() + 1);
        Put(&L, 2);
        Put(S.data(), S.size());
        Out.push_back(0);
      } else {
        Put(S.data(), S.size());
      }
      return true;
    }
    case dsfldUNICODE: {
      std::string S;
      XMLUnescape(Text, S);
      Utf8ToUtf16(S, Out);
      return true;
    }
    case dsfldBYTES: {
      // Keeps 4 bytes free for the length; ParseHex appends behind them.
      if (ParamForm) Out.resize(4);
      if (!ParseHex(Text, Out)) return false;
      if (ParamForm) { uint32_t L = uint32_t(Out.size() - 4); std::memcpy(Out.data(), &L, 4); }
      return true;
    }
  }
  return false;
}

void XMLEscape(std::string_view Text, std::string& Out) {
  for (char c : Text) {
    switch (c) {
      case '"': Out += "&quot;"; break;
      case '&': Out += "&amp;"; break;
      case '\'': Out += "&apos;"; break;
      case '<': Out += "&lt;"; break;
      case '>': Out += "&gt;"; break;
      default:
        // Control characters become numeric references, a tab for instance &#09;, because the
        // parser rejects raw tabs and line breaks inside a value. The unsigned cast keeps UTF-8
        // bytes from 0x80 up out of this branch.
        if (static_cast<unsigned char>(c) < 32) {
          char Buf[8];
          std::snprintf(Buf, sizeof(Buf), "&#%.2d;", int(c));
          Out += Buf;
        } else {
          Out += c;
        }
    }
  }
}

// Replaces Out. Entity names match in either case and the closing semicolon is optional; an
// ampersand that starts nothing known is kept as text.
void XMLUnescape(std::string_view T, std::string& Out) {
  Out.clear();
  size_t i = 0;
  while (i < T.size()) {
    if (T[i] != '&') { Out += T[i++]; continue; }
    size_t Start = i++;
    std::string Coll;
    bool Done = false;
    if (i < T.size() && T[i] == '#') {
      Coll = "#";
      ++i;
      uint32_t Code = 0;
      bool Any = false;
      // The bound stops the number from growing until it overflows; digits left over are then
      // copied as ordinary text.
      while (i < T.size() && T[i] >= '0' && T[i] <= '9' && Code < 0x110000) { Code = Code * 10 + uint32_t(T[i] - '0'); ++i; Any = true; }
      if (Any) {
        if (Code < 0x80) Out += char(Code);
        else AppendUtf8Unit(Out, Code > 0xFFFF ? 0xFFFD : Code);
        if (i < T.size() && T[i] == ';') ++i;
        continue;
      }
      Out.append(T.substr(Start, i - Start));
      continue;
    }
    static const struct { const char* Name; char Char; } Entities[] = {
        {"LT", '<'}, {"GT", '>'}, {"QUOT", '"'}, {"APOS", '\''}, {"AMP", '&'}};
    while (i < T.size() && !Done) {
      char c = T[i];
      if (c == ' ' || c == '&' || c == ';') break;
      Coll += (c >= 'a' && c <= 'z') ? char(c - 32) : c;
      ++i;
      // Tested after each added character, so a name counts as soon as it is complete: &ltx gives
      // <x.
      for (const auto& E : Entities)
        if (Coll == E.Name) {
          Out += E.Char;
          if (i < T.size() && T[i] == ';') ++i;
          Done = true;
          break;
        }
      // The longest known names have four letters, so a fifth character settles that this is not
      // an entity.
      if (Coll.size() > 4) break;
    }
    if (!Done) Out.append(T.substr(Start, i - Start));
  }
}

// The fraction counts forward from the start of the day even for negative values: -1.25 is day -1
// at 06:00, not 18:00.
std::string XMLDateTimeText(double DateTime) {
  double Whole = std::trunc(DateTime);
  int64_t Ms = int64_t(std::llround(std::fabs(DateTime - Whole) * MSECS_PER_DAY));
  std::string Out;
  DayMsText(int64_t(Whole) + DATE_DELTA, Ms, Out);
  return Out;
}

bool XMLParseDateTime(std::string_view Text, double& DateTime) {
  int64_t Day, Ms;
  if (!ParseDayMs(Text, Day, Ms)) return false;
  double D = double(Day - DATE_DELTA);
  // Before day 0 the time is subtracted to keep that convention: day -1 at 06:00 gives -1.25.
  DateTime = D + (D < 0 ? -1 : 1) * double(Ms) / MSECS_PER_DAY;
  return true;
}

// ---- TXMLWriter

TXMLText& TXMLWriter::ChildTarget() {
  // Children of the innermost element go where its deferred buffer or its own tag lives.
  for (size_t d = FDepth; d > 0; --d)
    if (FStack[d - 1].Defer) return FStack[d - 1].Children;
  // No open element is deferred, so the text goes straight to the output.
  return FOut;
}

size_t TXMLWriter::OpenElement(std::string_view Name, bool Defer) {
  if (FDepth > 0) {
    TElement& P = FStack[FDepth - 1];
    if (!P.HasChildren) {
      // The first child ends the parent's start tag. A deferred parent gets its bracket in
      // CloseElement instead, which keeps the tag open for more attributes.
      if (!P.Defer) ChildTarget() += '>';
      P.HasChildren = true;
    }
  }
  TXMLText& T = ChildTarget();
  T += "\r\n";
  T.append(FDepth * 2, ' ');
  T += '<';
  T.append(Name);
  // Entries stay in FStack after their element closes and are reused, so FDepth, not the stack's
  // size, tells how many elements are open.
  if (FStack.size() <= FDepth) FStack.emplace_back();
  TElement& E = FStack[FDepth];
  E.Name.assign(Name);
  E.HasChildren = false;
  E.Defer = Defer;
  E.Children.clear();
  ++FDepth;
  // The depth before this element; passing it to CloseTo closes the element and whatever is open
  // inside it.
  return FDepth - 1;
}

// Needs an open element, and Value must already be escaped, since it is written as it stands.
// Without Defer, attributes must come before the first child, as that child closes the start tag.
void TXMLWriter::Attribute(std::string_view Name, std::string_view Value) {
  // The start tag of the innermost element is in the target of its parent chain.
  TElement& E = FStack[FDepth - 1];
  bool WasDefer = E.Defer;
  E.Defer = false;
  // Steps out of the element for a moment, so that ChildTarget finds the buffer holding its start
  // tag and not the one for its children.
  --FDepth;
  TXMLText& T = ChildTarget();
  ++FDepth;
  E.Defer = WasDefer;
  T += ' ';
  T.append(Name);
  T += "=\"";
  T.append(Value);
  T += '"';
}

void TXMLWriter::CloseElement() {
  if (FDepth == 0) return;
  TElement& E = FStack[FDepth - 1];
  // Lowered first so that ChildTarget yields the buffer the start tag was written to. E stays
  // usable because the entry is not removed.
  --FDepth;
  TXMLText& T = ChildTarget();
  if (!E.HasChildren) {
    T += "/>";
  } else {
    if (E.Defer) {
      // Only now does the start tag end and the held-back content follow it, possibly into the
      // buffer of an outer deferred element.
      T += '>';
      T += E.Children;
      E.Children.clear();
    }
    T += "\r\n";
    T.append(FDepth * 2, ' ');
    T += "</";
    T += E.Name;
    T += '>';
  }
}

// For content the caller appends itself. The element counts as having children from here on, so it
// gets a full end tag even if nothing is added.
TXMLText& TXMLWriter::ChildText() {
  if (FDepth > 0) {
    TElement& P = FStack[FDepth - 1];
    if (!P.HasChildren) {
      if (!P.Defer) ChildTarget() += '>';
      P.HasChildren = true;
    }
  }
  return ChildTarget();
}

// Does nothing when the depth is already at or below the one asked for.
void TXMLWriter::CloseTo(size_t Depth) {
  while (FDepth > Depth) CloseElement();
}

// The view points into the stack entry, which a later OpenElement may overwrite.
std::string_view TXMLWriter::CurrentName() const { return FDepth ? std::string_view(FStack[FDepth - 1].Name) : std::string_view(); }
std::string_view TXMLWriter::ParentName() const { return FDepth > 1 ? std::string_view(FStack[FDepth - 2].Name) : std::string_view(); }

// ---- TXMLParser

TXMLToken TXMLParser::Next() {
  while (FPos < FSize && (FData[FPos] == ' ' || FData[FPos] == '\t' || FData[FPos] == '\r' || FData[FPos] == '\n')) ++FPos;
  // Token text is a view into the input, which must outlive it; End and Invalid leave it empty.
  FText = {};
  if (FPos >= FSize) return FKind = TXMLToken::End;
  const char* P = reinterpret_cast<const char*>(FData);
  uint8_t c = FData[FPos];
  switch (c) {
    case '<': ++FPos; FText = std::string_view(P + FPos - 1, 1); return FKind = TXMLToken::LessThan;
    case '>': ++FPos; FText = std::string_view(P + FPos - 1, 1); return FKind = TXMLToken::GreaterThan;
    case '/': ++FPos; FText = std::string_view(P + FPos - 1, 1); return FKind = TXMLToken::Slash;
    case '=': ++FPos; FText = std::string_view(P + FPos - 1, 1); return FKind = TXMLToken::Equals;
    // The text excludes the quotes and still holds its entities, so it must pass through
    // XMLUnescape. Only double quotes delimit a value.
    case '"': {
      size_t Start = ++FPos;
      while (FPos < FSize && FData[FPos] != '"') {
        if (FData[FPos] == '\t' || FData[FPos] == '\n' || FData[FPos] == '\r') { ++FPos; return FKind = TXMLToken::Invalid; }
        ++FPos;
      }
      if (FPos >= FSize) return FKind = TXMLToken::Invalid;
      FText = std::string_view(P + Start, FPos - Start);
      ++FPos;
      return FKind = TXMLToken::Value;
    }
  }
  auto IsName = [](uint8_t ch) {
    // Bytes from 0x80 up count as name characters, so UTF-8 names pass without being decoded.
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '-' || ch == '.' ||
           ch == '_' || ch >= 0x80;
  };
  if (IsName(c)) {
    size_t Start = FPos;
    while (FPos < FSize && IsName(FData[FPos])) ++FPos;
    FText = std::string_view(P + Start, FPos - Start);
    return FKind = TXMLToken::Name;
  }
  // Moving past the unknown byte ensures that repeated calls reach the end.
  ++FPos;
  return FKind = TXMLToken::Invalid;
}

// An empty Text accepts any token of the kind, and FText then tells which one it was.
void TXMLParser::Expect(TXMLToken Kind, std::string_view Text) {
  if (Next() != Kind || (!Text.empty() && FText != Text)) Mismatch();
}

void TXMLParser::ExpectStart(std::string_view Name) {
  Expect(TXMLToken::LessThan);
  Expect(TXMLToken::Name, Name);
}

void TXMLParser::ExpectEnd(std::string_view Name) {
  // With no name this expects the "/>" of an element without children, otherwise a complete end
  // tag.
  if (Name.empty()) {
    Expect(TXMLToken::Slash);
    Expect(TXMLToken::GreaterThan);
    return;
  }
  Expect(TXMLToken::LessThan);
  Expect(TXMLToken::Slash);
  Expect(TXMLToken::Name, Name);
  Expect(TXMLToken::GreaterThan);
}

// On a match the parser stays behind the name, with the name in FText; otherwise position, kind
// and text are put back. It uses locals, not the saved position, so it can run while one is held.
bool TXMLParser::PeekStart(std::string_view Name) {
  size_t Pos = FPos;
  TXMLToken K = FKind;
  std::string_view T = FText;
  if (Next() == TXMLToken::LessThan && Next() == TXMLToken::Name && (Name.empty() || FText == Name)) return true;
  FPos = Pos;
  FKind = K;
  FText = T;
  return false;
}

bool TXMLParser::PeekAttribute() {
  size_t Pos = FPos;
  TXMLToken K = FKind;
  std::string_view T = FText;
  // Consumes the attribute name on success; the equals sign and the value are still to be read.
  if (Next() == TXMLToken::Name) return true;
  FPos = Pos;
  FKind = K;
  FText = T;
  return false;
}

// There is one slot only: a second save before RestorePosition or DropPosition raises an error.
void TXMLParser::SavePosition() {
  if (FSaved) RaiseEngineCode(8455);
  FSaved = true;
  FSavedPos = FPos;
  FSavedKind = FKind;
  FSavedText = FText;
}

void TXMLParser::RestorePosition() {
  if (!FSaved) return;
  FPos = FSavedPos;
  FKind = FSavedKind;
  FText = FSavedText;
  // Restoring frees the slot, so going back twice needs a new save.
  FSaved = false;
}

// Keeps the current position and frees the slot for the next save.
void TXMLParser::DropPosition() { FSaved = false; }
