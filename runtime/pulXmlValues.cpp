/*
 * Converts values to XML text and back, and stores that text in child elements or attributes found
 * by local name and namespace. Writers first build the text, then either reuse the matching node
 * or add a new one. Readers take the caller's default when the node is missing or the element is
 * marked nil, and raise EpulXMLReadError with the node's path when the text does not parse. Binary
 * data has two forms that must stay paired: the stream functions use hex, the buffer and byte
 * array functions use Base64. The rest looks up, removes and copies nodes on the same lookup
 * helpers.
 */
#include "runtime/pulXmlValues.h"

#include "runtime/pulBase64.h"
#include "runtime/pulFormat.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulUnicode.h"

#include <cmath>
#include <cstdio>
#include <istream>
#include <ostream>
#include <vector>

namespace {

// Text for bad arguments from the caller, thrown as a plain Exception; bad document content goes
// through RaiseReadError instead.
const char* const SInvalidValue = "Неверное значение параметра";

// Tests the ASCII range directly, so the result depends neither on the locale nor on char being
// signed when UTF-8 bytes are passed in.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Returns 0 to 15 for a hex digit in either case and -1 for anything else; callers must test for
// the negative value before shifting it into a byte.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool EqualIgnoringCase(const std::string& A, const std::string& B) {
  return A.size() == B.size() && pulCompareTextIgnoreCase(A, B) == 0;
}

// The path of a node of the element for the read error: "%s/%s" or "%s/@%s".
std::string ChildPath(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace,
                      bool IsAttribute) {
  std::string parent = GetXMLNodePath(Element);
  // The caller's prefix is cut from Name first, so the name in the message is rebuilt from the
  // local part and Namespace alone.
  std::string name = FormatXMLQualifiedName(XMLLocalNameOf(Name), Namespace);
  return parent + (IsAttribute ? "/@" : "/") + name;
}

// Being noreturn, it lets the readers end on this call without a return statement after it.
[[noreturn]] void RaiseReadError(const std::string& Path) {
  throw EpulXMLReadError("Ошибка чтения данных узла '" + Path + "' XML документа");
}

// The node read: the attribute, or the child element unless it is nil.
TpulXMLNode ReadNode(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace,
                     bool IsAttribute) {
  // A nil element comes back as a null node, so every reader treats it exactly like a missing one
  // and yields its default. An attribute has no nil state and is returned as found. A matching
  // child that is not an element raises the read error inside FindXMLChildElement.
  std::string local = XMLLocalNameOf(Name);
  if (IsAttribute) return FindXMLAttribute(Element, local, Namespace);
  TpulXMLNode child = FindXMLChildElement(Element, Name, Namespace);
  if (child && IsXMLNil(child)) return TpulXMLNode();
  return child;
}

// Reads "digits" of exactly N characters at P.
bool Digits(const std::string& S, size_t& P, size_t N, int& Value) {
  // P moves only on success, while Value may be left half built on failure, so callers must not
  // use it after false. The length test comes first and keeps S[P + i] inside the string. For "07"
  // Value goes 0, 7.
  if (P + N > S.size()) return false;
  Value = 0;
  for (size_t i = 0; i < N; ++i) {
    if (!IsDigit(S[P + i])) return false;
    Value = Value * 10 + (S[P + i] - '0');
  }
  P += N;
  return true;
}

// Reads "yyyy-mm-dd" from P and leaves P just after the day, so the caller can go on with a time
// or an offset. After false P may stand anywhere, and callers give up at once.
bool ParseDatePart(const std::string& S, size_t& P, TDateTime& Date) {
  size_t start = P;
  while (P < S.size() && IsDigit(S[P])) ++P;
  size_t yearDigits = P - start;
  // Nine digits at most keep std::stoi within a 32-bit int (999999999 fits). Longer years are let
  // through here only for leading zeros: "02024" becomes 2024, while "12024" fails the 9999 limit
  // below.
  if (yearDigits < 4 || yearDigits > 9) return false;
  int year = std::stoi(S.substr(start, yearDigits));
  int month, day;
  // The order inside the condition matters: the bounds test guards S[P], the P++ then steps over
  // the hyphen, and only after that are the two digits read.
  if (P >= S.size() || S[P++] != '-' || !Digits(S, P, 2, month)) return false;
  if (P >= S.size() || S[P++] != '-' || !Digits(S, P, 2, day)) return false;
  return year >= 1 && year <= 9999 && TryEncodeDate(year, month, day, Date);
}

// "+hh:mm" or "-hh:mm" at P; minutes east of UTC.
bool ParseOffset(const std::string& S, size_t& P, int& Minutes) {
  if (P >= S.size() || (S[P] != '+' && S[P] != '-')) return false;
  // The sign covers hours and minutes together: "-05:30" gives -(5 * 60 + 30) = -330.
  int sign = S[P++] == '-' ? -1 : 1;
  int h, m;
  if (!Digits(S, P, 2, h) || P >= S.size() || S[P++] != ':' || !Digits(S, P, 2, m)) return false;
  if (h > 23 || m > 59) return false;
  Minutes = sign * (h * 60 + m);
  return true;
}

// Two uppercase digits per byte, high half first, with no separators: the byte 0x1F becomes "1F".
// ReadXMLStream decodes this form.
std::string Hex(const uint8_t* Data, size_t N) {
  static const char digits[] = "0123456789ABCDEF";
  std::string s;
  s.reserve(N * 2);
  for (size_t i = 0; i < N; ++i) {
    s.push_back(digits[Data[i] >> 4]);
    s.push_back(digits[Data[i] & 15]);
  }
  return s;
}

// Store step of the Write functions: an existing node is reused and its value replaced, so
// repeated writes leave one node. Passing true for ClearNil matters, since an element still marked
// nil would be read back as missing. Text is complete before this runs, so a failed conversion
// leaves the tree as it was.
TpulXMLNode SetNodeText(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace,
                        const std::string& Text, bool IsAttribute) {
  TpulXMLNode node = GetOrAddXMLNode(Element, Name, Namespace, true, IsAttribute);
  SetXMLNodeValue(node, Text);
  return node;
}

// Store step of the Add functions: it does not look for an existing node, so adding an element
// twice under one name gives two siblings. Use it for repeated elements and SetNodeText for single
// ones.
TpulXMLNode AddNodeText(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace,
                        const std::string& Text, bool IsAttribute) {
  TpulXMLNode node = AddXMLNode(Element, Name, Namespace, IsAttribute);
  SetXMLNodeValue(node, Text);
  return node;
}

std::string BoolText(bool Value) { return Value ? "true" : "false"; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Value texts

std::string XMLDateTimeToText(TDateTime Value) {
  // Writes no zone mark and always three millisecond digits, as in "2024-05-01T09:05:00.000".
  // TryXMLTextToDateTime reads text without an offset unshifted, so the value survives a round
  // trip to the millisecond.
  int y, mo, d, h, mi, s, ms;
  DecodeDate(Value, y, mo, d);
  DecodeTime(Value, h, mi, s, ms);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", y, mo, d, h, mi, s, ms);
  return buf;
}

// The time of day in Value is dropped; only year, month and day reach the text.
std::string XMLDateToText(TDateTime Value) {
  int y, mo, d;
  DecodeDate(Value, y, mo, d);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, mo, d);
  return buf;
}

// Produces the braced form with uppercase digits, 38 characters plus the terminating zero, which
// fits the buffer of 40.
std::string XMLGUIDToText(const TGUID& G) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", G.Data1, G.Data2, G.Data3,
                G.Data4[0], G.Data4[1], G.Data4[2], G.Data4[3], G.Data4[4], G.Data4[5], G.Data4[6], G.Data4[7]);
  return buf;
}

// An offset after the date must be well formed but does not move the date: "2024-05-01+03:00"
// gives 1 May 2024. A "Z" suffix is refused, since ParseOffset wants a sign. Value is assigned
// only on success.
bool TryXMLTextToDate(const std::string& Text, TDateTime& Value) {
  size_t p = 0;
  TDateTime date;
  if (!ParseDatePart(Text, p, date)) return false;
  if (p < Text.size()) {
    int offset;
    if (!ParseOffset(Text, p, offset) || p != Text.size()) return false;
  }
  Value = date;
  return true;
}

// Parses date, "T", time, optional fraction and optional zone, then converts to UTC if an offset
// is given. Text with "Z" and text with no zone give the same result, taken as written. Value is
// assigned only when the whole text is accepted.
bool TryXMLTextToDateTime(const std::string& Text, TDateTime& Value) {
  size_t p = 0;
  TDateTime date;
  if (!ParseDatePart(Text, p, date)) return false;
  int h, mi, s;
  if (p >= Text.size() || Text[p++] != 'T') return false;
  if (!Digits(Text, p, 2, h) || p >= Text.size() || Text[p++] != ':' || !Digits(Text, p, 2, mi) ||
      p >= Text.size() || Text[p++] != ':' || !Digits(Text, p, 2, s))
    return false;
  // Fractional seconds as XML Schema reads them: ".5" is 500 ms; digits past the third are cut.
  int ms = 0;
  if (p < Text.size() && Text[p] == '.') {
    ++p;
    size_t start = p;
    while (p < Text.size() && IsDigit(Text[p])) ++p;
    // A point with no digit after it, as in "10:00:00.", is refused.
    if (p == start) return false;
    for (size_t k = 0; k < 3; ++k) ms = ms * 10 + (start + k < p ? Text[start + k] - '0' : 0);
  }
  int offset = 0;
  if (p < Text.size()) {
    if (Text[p] == 'Z')
      ++p;
    else if (!ParseOffset(Text, p, offset))
      return false;
  }
  // Anything left after the zone makes the whole text invalid.
  if (p != Text.size()) return false;
  TDateTime time;
  // This call is here for its range check; the encoded time is replaced below. Without it the
  // arithmetic that follows would quietly carry a minute of 75 into the next hour instead of
  // refusing it.
  if (!TryEncodeTime(h, mi, s, ms, time)) return false;
  // Date + time - offset, carried over midnight in whole days.
  int64_t msOfDay = ((static_cast<int64_t>(h) * 60 + mi) * 60 + s) * 1000 + ms - static_cast<int64_t>(offset) * 60000;
  // Example: 2024-01-01T01:00:00+03:00 gives 3600000 - 10800000 = -7200000 ms. One day is added,
  // leaving 79200000 ms, and dayShift becomes -1, so the result is 22:00 on 2023-12-31. An offset
  // is always shorter than a day, so one step is enough either way.
  int64_t dayShift = 0;
  while (msOfDay < 0) {
    msOfDay += 86400000;
    --dayShift;
  }
  while (msOfDay >= 86400000) {
    msOfDay -= 86400000;
    ++dayShift;
  }
  TDateTime shiftedDate(date.Value + static_cast<double>(dayShift));
  // The shift can push a date at the edge of the range outside it, so the limits are checked again
  // before the value is composed.
  if (shiftedDate.Value < MinDateTime || shiftedDate.Value > MaxDateTime) return false;
  int hh = static_cast<int>(msOfDay / 3600000), nn = static_cast<int>(msOfDay / 60000 % 60),
      ss = static_cast<int>(msOfDay / 1000 % 60), zz = static_cast<int>(msOfDay % 1000);
  if (!TryEncodeTime(hh, nn, ss, zz, time)) return false;
  Value = ComposeDateTime(shiftedDate, time);
  return true;
}

// A variant that is not a string uses its own conversion, and a failure there becomes false rather
// than an exception. A string goes through the XML parser, after its fraction has been looked at.
bool TryXMLVariantToDateTime(const Variant& Value, TDateTime& DateTime) {
  if (!VarIsStr(Value)) {
    try {
      DateTime = Value.AsDateTime();
      return true;
    } catch (const std::exception&) {
      return false;
    }
  }
  std::string text = Value.AsString();
  // Milliseconds are one to three digits; a longer fraction is read as none.
  const size_t t = text.find('T');
  // The point is searched only after "T", so text without a time part passes on unchanged.
  const size_t dot = t == std::string::npos ? std::string::npos : text.find('.', t);
  if (dot != std::string::npos) {
    size_t end = dot + 1;
    while (end < text.size() && IsDigit(text[end])) ++end;
    // Differs from calling TryXMLTextToDateTime directly, which keeps the first three digits. Here
    // "T12:00:00.1234567+03:00" loses the point and all seven digits and is parsed as
    // "T12:00:00+03:00"; the offset survives because only the digit run is erased.
    if (end - dot - 1 > 3) text.erase(dot, end - dot);
  }
  return TryXMLTextToDateTime(text, DateTime);
}

// Collects 32 hex digits in the usual 8-4-4-4-12 grouping, then packs them into the fields. The
// opening brace and the hyphens between groups are optional, so 32 bare digits are accepted too.
// Parsing ends at the last digit, and Value is untouched on failure.
bool TryXMLTextToGUID(const std::string& Text, TGUID& Value) {
  size_t p = 0;
  if (p < Text.size() && Text[p] == '{') ++p;
  uint8_t nibbles[32];
  static const int groups[] = {8, 4, 4, 4, 12};
  int n = 0;
  for (int g = 0; g < 5; ++g) {
    if (g > 0 && p < Text.size() && Text[p] == '-') ++p;
    for (int k = 0; k < groups[g]; ++k) {
      if (p >= Text.size()) return false;
      int v = HexValue(Text[p++]);
      if (v < 0) return false;
      nibbles[n++] = static_cast<uint8_t>(v);
    }
  }
  // Joins count half-bytes starting at from, most significant first: 0xA and 0x1 give 0xA1. At
  // most eight are taken, which fills 32 bits exactly.
  auto take = [&](int from, int count) {
    uint32_t v = 0;
    for (int i = 0; i < count; ++i) v = (v << 4) | nibbles[from + i];
    return v;
  };
  TGUID g;
  g.Data1 = take(0, 8);
  g.Data2 = static_cast<uint16_t>(take(8, 4));
  g.Data3 = static_cast<uint16_t>(take(12, 4));
  // The first 16 digits went into Data1 to Data3; each byte here takes the next two, so Data4[0]
  // uses digits 16 and 17 and Data4[7] uses 30 and 31.
  for (int i = 0; i < 8; ++i) g.Data4[i] = static_cast<uint8_t>(take(16 + 2 * i, 2));
  Value = g;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Creating nodes

TpulXMLNode AddXMLNode(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace,
                       bool IsAttribute) {
  // Adds a node without checking for one of the same name; a null Element is refused here, before
  // its document is asked for.
  if (!Element) throw Exception(SInvalidValue);
  if (IsAttribute) {
    // In XML an attribute without a prefix belongs to no namespace, even when its element has a
    // default one. So when the caller passes the element's own namespace with an unprefixed name,
    // the attribute is created with an empty namespace.
    bool own = XMLPrefixOf(Name).empty() && Namespace == Element.NamespaceURI();
    return const_cast<TpulXMLNode&>(Element).AddAttribute(Name, own ? std::string() : Namespace, std::string());
  }
  TpulXMLDocument doc = Element.OwnerDocument();
  return const_cast<TpulXMLNode&>(Element).AppendChild(doc.CreateElement(Name, Namespace));
}

// Looks up by local name and namespace, so a node stored under a different prefix is still found.
// The full Name, prefix included, is used only when a new node is created. An existing node keeps
// its content; only the nil mark is removed, if ClearNil asks for it.
TpulXMLNode GetOrAddXMLNode(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace,
                            bool ClearNil, bool IsAttribute) {
  std::string local = XMLLocalNameOf(Name);
  TpulXMLNode node = IsAttribute ? FindXMLAttribute(Element, local, Namespace) : FindXMLChild(Element, local, Namespace);
  if (!node) return AddXMLNode(Element, Name, Namespace, IsAttribute);
  if (ClearNil && node.IsElement()) RemoveXMLNil(node);
  return node;
}

TpulXMLNode AddXMLChild(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace) {
  return AddXMLNode(Element, Name, Namespace, false);
}

TpulXMLNode GetOrAddXMLChildElement(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace) {
  TpulXMLNode node = GetOrAddXMLNode(Element, Name, Namespace, true, false);
  // The lookup may return a matching node that is not an element; callers of this function rely on
  // getting one, so that case is a read error.
  if (!node.IsElement()) RaiseReadError(ChildPath(Element, Name, Namespace, false));
  return node;
}

// ---------------------------------------------------------------------------------------------
// Writing and adding

TpulXMLNode WriteXMLInteger(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace,
                            int32_t Value, bool IsAttribute) {
  return SetNodeText(Element, Name, Namespace, std::to_string(Value), IsAttribute);
}

TpulXMLNode WriteXMLInt64(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace,
                          int64_t Value, bool IsAttribute) {
  return SetNodeText(Element, Name, Namespace, std::to_string(Value), IsAttribute);
}

TpulXMLNode WriteXMLDateTime(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace,
                             TDateTime Value, bool IsAttribute) {
  return SetNodeText(Element, Name, Namespace, XMLDateTimeToText(Value), IsAttribute);
}

TpulXMLNode WriteXMLDate(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace,
                         TDateTime Value, bool IsAttribute) {
  return SetNodeText(Element, Name, Namespace, XMLDateToText(Value), IsAttribute);
}

// Value is a date here: it is written as "yyyy-mm-dd" through WriteXMLDate, and ReadXMLFloat reads
// the same form.
TpulXMLNode WriteXMLFloat(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace,
                          TDateTime Value, bool IsAttribute) {
  return WriteXMLDate(Element, Name, Namespace, Value, IsAttribute);
}

TpulXMLNode WriteXMLBoolean(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace,
                            bool Value, bool IsAttribute) {
  return SetNodeText(Element, Name, Namespace, BoolText(Value), IsAttribute);
}

TpulXMLNode WriteXMLString(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace,
                           const std::string& Value, bool IsAttribute) {
  return SetNodeText(Element, Name, Namespace, Value, IsAttribute);
}

TpulXMLNode WriteXMLGUID(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace,
                         const TGUID& Value, bool IsAttribute) {
  return SetNodeText(Element, Name, Namespace, XMLGUIDToText(Value), IsAttribute);
}

// A positive Count reads exactly that many bytes from the current position and throws if the
// stream is shorter. Count 0 means the whole stream from its beginning, wherever it stands now.
// The bytes are gathered before the tree is touched, so a failed read changes no node.
TpulXMLNode WriteXMLStream(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace,
                           int64_t Count, std::istream& Stream, bool IsAttribute) {
  if (Count < 0) throw Exception(SInvalidValue);
  std::vector<uint8_t> bytes;
  if (Count == 0) {
    // A stream already read to its end carries state flags that would make the seek or the reads
    // fail, so they are cleared first.
    Stream.clear();
    Stream.seekg(0, std::ios::beg);
    char buf[4096];
    // The last block is usually short: read then reports failure but gcount still holds the bytes
    // received. For 5000 bytes the passes give 4096, then 904, then 0, which ends the loop.
    while (Stream.read(buf, sizeof buf) || Stream.gcount() > 0)
      bytes.insert(bytes.end(), buf, buf + Stream.gcount());
  } else {
    bytes.resize(static_cast<size_t>(Count));
    if (!Stream.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(Count)))
      throw EReadError("Ошибка чтения потока");
  }
  return SetNodeText(Element, Name, Namespace, Hex(bytes.data(), bytes.size()), IsAttribute);
}

// Base64 text, unlike the hex of WriteXMLStream; ReadXMLBytes is the reader that matches it.
TpulXMLNode WriteXMLBuffer(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace,
                           const void* Data, size_t Size, bool IsAttribute) {
  return SetNodeText(Element, Name, Namespace, Base64EncodeToString(Data, Size), IsAttribute);
}

TpulXMLNode WriteXMLBytes(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace,
                          const Variant& Bytes, bool IsAttribute) {
  const Variant& v = Bytes.Deref();
  // Only a one-dimensional array of bytes is accepted; other element types are refused rather than
  // converted.
  if (v.VarType() != (varArray | varByte) || VarArrayDimCount(v) != 1) throw Exception(SInvalidValue);
  int32_t high = VarArrayHighBound(v, 1), low = VarArrayLowBound(v, 1);
  // (high bound + 1) bytes, never past the array's own elements.
  size_t n = high < 0 ? 0 : static_cast<size_t>(high) + 1;
  // Bounds 0..3 give 4 bytes. Bounds 1..3 also give 4 at first, but the array holds three
  // elements, so n drops to 3. An empty array with bounds 0..-1 gives 0.
  n = std::min(n, static_cast<size_t>(high - low + 1));
  return SetNodeText(Element, Name, Namespace, Base64EncodeToString(VarArrayData(v), n), IsAttribute);
}

TpulXMLNode WriteXMLMLText(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace,
                           const Variant& Value) {
  TpulXMLNode node = GetOrAddXMLChildElement(Element, Name, Namespace);
  // Clearing first removes entries of languages no longer present in Value, along with the
  // element's attributes. If Value yields no texts, the element stays behind empty.
  ClearXMLElement(node);
  // Entries go into the namespace of the node itself, one "MLText" element per language with the
  // code and the text in attributes. The loop ends when GetMLTextByIndex returns false for the
  // next index.
  std::string ns = node.NamespaceURI();
  TpulLanguageId id;
  std::u16string text;
  for (int i = 0; GetMLTextByIndex(Value, i, id, text); ++i) {
    TpulXMLNode entry = AddXMLNode(node, "MLText", ns, false);
    entry.AddAttribute("Lang", std::string(), LanguageIdToCode(id));
    entry.AddAttribute("Text", std::string(), WideToUtf8(text));
  }
  return node;
}

TpulXMLNode AddXMLInteger(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace,
                          int32_t Value, bool IsAttribute) {
  return AddNodeText(Element, Name, Namespace, std::to_string(Value), IsAttribute);
}

TpulXMLNode AddXMLBoolean(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace,
                          bool Value, bool IsAttribute) {
  return AddNodeText(Element, Name, Namespace, BoolText(Value), IsAttribute);
}

TpulXMLNode AddXMLString(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace,
                         const std::string& Value, bool IsAttribute) {
  return AddNodeText(Element, Name, Namespace, Value, IsAttribute);
}

TpulXMLNode AddXMLGUID(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace,
                       const TGUID& Value, bool IsAttribute) {
  return AddNodeText(Element, Name, Namespace, XMLGUIDToText(Value), IsAttribute);
}

TpulXMLNode AddXMLBuffer(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace,
                         const void* Data, size_t Size, bool IsAttribute) {
  return AddNodeText(Element, Name, Namespace, Base64EncodeToString(Data, Size), IsAttribute);
}

// ---------------------------------------------------------------------------------------------
// Reading

int32_t ReadXMLInteger(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace,
                       bool IsAttribute, int32_t Default) {
  TpulXMLNode node = ReadNode(Element, Name, Namespace, IsAttribute);
  if (!node) return Default;
  try {
    // The text is converted by the variant's own string-to-integer rules; an Exception from them
    // is turned into a read error that names the node.
    return Variant(Utf8ToWide(GetXMLNodeValue(node))).AsInteger();
  } catch (const Exception&) {
    RaiseReadError(ChildPath(Element, Name, Namespace, IsAttribute));
  }
}

Currency ReadXMLCurrency(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace,
                         bool IsAttribute, Currency Default) {
  TpulXMLNode node = ReadNode(Element, Name, Namespace, IsAttribute);
  if (!node) return Default;
  std::string text = GetXMLNodeValue(node);
  char sep = FormatSettings().DecimalSeparator;
  // XML text uses a point, but TryStrToFloat is given text with the separator from the format
  // settings. With a comma set there, "1234.50" becomes "1234,50". Only the last point is
  // replaced.
  if (sep != '.') {
    auto p = text.rfind('.');
    if (p != std::string::npos) text[p] = sep;
  }
  double d;
  try {
    // An Exception from the parsing or from the conversion to Currency falls through to the same
    // read error as a false result.
    if (TryStrToFloat(text, d)) return Currency::FromDouble(d);
  } catch (const Exception&) {
  }
  RaiseReadError(ChildPath(Element, Name, Namespace, IsAttribute));
}

TDateTime ReadXMLDateTime(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace,
                          bool IsAttribute, TDateTime Default) {
  TpulXMLNode node = ReadNode(Element, Name, Namespace, IsAttribute);
  if (!node) return Default;
  TDateTime v;
  // Only a missing or nil node gives Default; a node that is present but empty fails to parse and
  // raises the error.
  if (!TryXMLTextToDateTime(GetXMLNodeValue(node), v)) RaiseReadError(ChildPath(Element, Name, Namespace, IsAttribute));
  return v;
}

TDateTime ReadXMLDate(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace,
                      bool IsAttribute, TDateTime Default) {
  TpulXMLNode node = ReadNode(Element, Name, Namespace, IsAttribute);
  if (!node) return Default;
  TDateTime v;
  if (!TryXMLTextToDate(GetXMLNodeValue(node), v)) RaiseReadError(ChildPath(Element, Name, Namespace, IsAttribute));
  return v;
}

TDateTime ReadXMLFloat(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace,
                       bool IsAttribute, TDateTime Default) {
  return ReadXMLDate(Element, Name, Namespace, IsAttribute, Default);
}

// Accepts "true" and "false" in any letter case. Other text, including "1", "0" and an empty
// value, raises the read error rather than giving Default.
bool ReadXMLBoolean(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace,
                    bool IsAttribute, bool Default) {
  TpulXMLNode node = ReadNode(Element, Name, Namespace, IsAttribute);
  if (!node) return Default;
  std::string text = GetXMLNodeValue(node);
  if (EqualIgnoringCase(text, "true")) return true;
  if (EqualIgnoringCase(text, "false")) return false;
  RaiseReadError(ChildPath(Element, Name, Namespace, IsAttribute));
}

std::string ReadXMLString(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace,
                          bool IsAttribute, const std::string& Default) {
  TpulXMLNode node = ReadNode(Element, Name, Namespace, IsAttribute);
  // An element that is present but empty returns its own value, not Default.
  return node ? GetXMLNodeValue(node) : Default;
}

TGUID ReadXMLGUID(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace, bool IsAttribute,
                  const TGUID& Default) {
  TpulXMLNode node = ReadNode(Element, Name, Namespace, IsAttribute);
  if (!node) return Default;
  TGUID g;
  if (!TryXMLTextToGUID(GetXMLNodeValue(node), g)) RaiseReadError(ChildPath(Element, Name, Namespace, IsAttribute));
  return g;
}

// Decodes the hex text into memory in full and writes to Stream only at the end, so a bad digit
// leaves Stream untouched. Returns the number of bytes; 0 stands for a missing node as well as for
// an empty one.
int64_t ReadXMLStream(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace,
                      bool IsAttribute, std::ostream& Stream) {
  TpulXMLNode node = ReadNode(Element, Name, Namespace, IsAttribute);
  if (!node) return 0;
  std::string text = GetXMLNodeValue(node);
  std::vector<uint8_t> bytes;
  bytes.reserve(text.size() / 2);
  // Holds the first digit of a pair until the second arrives, with -1 meaning none is waiting.
  // Whitespace is skipped even inside a pair: "4 1" gives 4 << 4 | 1 = 0x41.
  int high = -1;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    int v = HexValue(c);
    if (v < 0) RaiseReadError(ChildPath(Element, Name, Namespace, IsAttribute));
    if (high < 0) {
      high = v;
    } else {
      bytes.push_back(static_cast<uint8_t>((high << 4) | v));
      high = -1;
    }
  }
  // An unpaired last digit is not a byte: the text is refused.
  if (high >= 0) RaiseReadError(ChildPath(Element, Name, Namespace, IsAttribute));
  Stream.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<int64_t>(bytes.size());
}

Variant ReadXMLBytes(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace,
                     bool IsAttribute) {
  TpulXMLNode node = ReadNode(Element, Name, Namespace, IsAttribute);
  std::vector<uint8_t> bytes;
  if (node) {
    std::string text = GetXMLNodeValue(node);
    if (!Base64DecodeString(text, bytes)) RaiseReadError(ChildPath(Element, Name, Namespace, IsAttribute));
  }
  // A missing node and an empty value both give an empty array with bounds 0..-1, never Null.
  // Three bytes give bounds 0..2.
  Variant a = VarArrayCreate({0, static_cast<int32_t>(bytes.size()) - 1}, varByte);
  if (!bytes.empty()) {
    // The guard keeps the array data locked while the bytes are copied and releases it at the end
    // of this block, before the array is returned.
    TVarArrayLockGuard lock(a);
    std::copy(bytes.begin(), bytes.end(), lock.Bytes());
  }
  return a;
}

Variant ReadXMLMLText(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace,
                      const Variant* Default) {
  TpulXMLNode node = ReadNode(Element, Name, Namespace, false);
  if (!node) return Default ? *Default : Variant::Null();
  // Default serves only a missing or nil node. An element that is present but has no usable
  // entries returns Null.
  Variant value = Variant::Null();
  for (const TpulXMLNode& child : node.ChildElements()) {
    // The full node name is compared, so child elements with another name or with a prefix are
    // passed over without an error.
    if (child.NodeName() != "MLText") continue;
    std::string code = ReadXMLString(child, "Lang", Namespace, true);
    // The language is checked before the text is looked at, so an entry with a bad code raises the
    // error even if its text is empty. Codes longer than three bytes are refused without a lookup.
    // An empty text adds nothing for its language.
    TpulLanguageId id = code.size() > 3 ? 0 : LanguageCodeToId(code);
    if (id == 0) RaiseReadError(ChildPath(child, "Lang", Namespace, true));
    std::string text = ReadXMLString(child, "Text", Namespace, true);
    if (!text.empty()) SetMLText(value, id, Utf8ToWide(text));
  }
  return value;
}

// ---------------------------------------------------------------------------------------------
// Lookup and removal

bool HasXMLChild(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace, TpulXMLNode& Child) {
  // Child is overwritten in both cases and is null when the result is false. A match that is not
  // an element raises a read error instead of returning false.
  Child = FindXMLChildElement(Element, Name, Namespace);
  return !Child.IsNull();
}

TpulXMLNode FindXMLChildElement(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace) {
  TpulXMLNode node = FindXMLChild(Element, XMLLocalNameOf(Name), Namespace);
  if (node && !node.IsElement()) RaiseReadError(ChildPath(Element, Name, Namespace, false));
  return node;
}

// For required children: a missing element raises the read error with the path it should have had,
// so the result is never null.
TpulXMLNode GetXMLChild(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace) {
  TpulXMLNode node = FindXMLChildElement(Element, Name, Namespace);
  if (!node) RaiseReadError(ChildPath(Element, Name, Namespace, false));
  return node;
}

TpulXMLNode FindXMLTextNode(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace,
                            bool IsAttribute) {
  TpulXMLNode node = IsAttribute ? FindXMLAttribute(Element, XMLLocalNameOf(Name), Namespace)
                                 : FindXMLChild(Element, XMLLocalNameOf(Name), Namespace);
  return node ? GetXMLTextChild(node, false) : TpulXMLNode();
}

void RemoveXMLChildNode(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace,
                        bool IsAttribute) {
  TpulXMLNode node = IsAttribute ? FindXMLAttribute(Element, XMLLocalNameOf(Name), Namespace)
                                 : FindXMLChildElement(Element, Name, Namespace);
  if (node) RemoveXMLNode(node);
}

// Makes the node exist or not exist without writing a value. With Present set, an existing node
// keeps its content and loses only its nil mark; otherwise a missing node is simply left missing.
void SetXMLChildPresent(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace,
                        bool IsAttribute, bool Present) {
  if (Present)
    GetOrAddXMLNode(Element, Name, Namespace, true, IsAttribute);
  else
    RemoveXMLChildNode(Element, Name, Namespace, IsAttribute);
}

void RemoveXMLNode(const TpulXMLNode& Node) {
  if (!Node) return;
  // In the DOM an attribute has no parent node and is attached through its owner element, so it
  // needs its own way out. A node with no owner or parent is already detached and is left alone.
  if (Node.IsAttribute()) {
    TpulXMLNode owner = Node.OwnerElement();
    if (owner) owner.RemoveAttributeNode(Node);
    return;
  }
  TpulXMLNode parent = Node.ParentNode();
  if (parent) parent.RemoveChild(Node);
}

void RemoveXMLChildren(const TpulXMLNode& Element) {
  // The list is fetched once and walked from the back. It holds child elements only, so unlike
  // ClearXMLElement this leaves the attributes in place.
  auto children = Element.ChildElements();
  for (auto it = children.rbegin(); it != children.rend(); ++it) RemoveXMLNode(*it);
}

void ClearXMLElement(const TpulXMLNode& Element) {
  ClearXMLChildNodes(Element);
  RemoveXMLAttributes(Element);
}

// ---------------------------------------------------------------------------------------------
// Copying content

void AppendXMLContent(const TpulXMLNode& Node, const TpulXMLNode& Source, bool WithAttributes) {
  TpulXMLNode target = Node;
  TpulXMLDocument doc = Node.OwnerDocument();
  if (Source.NodeType() == NODE_DOCUMENT_FRAGMENT) {
    // Nodes are cloned with their whole subtree, so Source keeps its content. Appending a fragment
    // inserts its children rather than the fragment itself.
    target.AppendChild(Source.CloneNode(true));
  } else {
    for (const TpulXMLNode& child : Source.ChildNodes()) {
      // Processing instructions directly under Source are left out; ones deeper down come along
      // with the cloned subtree.
      if (child.NodeType() == NODE_PROCESSING_INSTRUCTION) continue;
      target.AppendChild(child.CloneNode(true));
    }
  }
  if (WithAttributes)
    for (const TpulXMLNode& attr : Source.Attributes())
      target.AddAttribute(attr.NodeName(), attr.NamespaceURI(), attr.NodeValue());
}

// Replaces the content where AppendXMLContent adds to it. Element is emptied before Source is
// read, so Source must not be Element itself. Without WithAttributes, the attributes Element
// already has are kept.
void CopyXMLContent(const TpulXMLNode& Element, const TpulXMLNode& Source, bool WithAttributes) {
  ClearXMLChildNodes(Element);
  if (WithAttributes) RemoveXMLAttributes(Element);
  AppendXMLContent(Element, Source, WithAttributes);
}

void SetXMLContentFromXML(const TpulXMLNode& Element, const std::string& XMLText, bool WithAttributes) {
  // The text is parsed before Element is cleared. What is copied is the content of the root
  // element, not the root: "<a><b/></a>" puts b directly into Element.
  TpulXMLDocument doc = LoadXMLDocumentFromText(XMLText, true);
  CopyXMLContent(Element, doc.DocumentElement(), WithAttributes);
}
