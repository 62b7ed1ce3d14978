// Typed values in XML: one operation per type that finds (or creates) the child element or the
// attribute of an element by local name and namespace and converts between the value and its
// text. A missing or nil node reads as the default; a present node whose text does not convert
// raises "Ошибка чтения данных узла '%s' XML документа" with the node's path.
//
//   WriteXMLDateTime(Root, "Created", Ns, Now);            // <Created>2024-03-05T07:08:09.010</Created>
//   TDateTime Created = ReadXMLDateTime(Root, "Created", Ns, false, NoDate);
//   WriteXMLInteger(Root, "Count", Ns, 5, true);           // Count="5"
#pragma once

#include "runtime/Variant.h"
#include "runtime/pulXmlUtils.h"

#include <cstdint>
#include <iosfwd>
#include <string>

// Raised for a node whose text does not convert; the message names the node's path.
class EpulXMLReadError : public Exception {
public:
  using Exception::Exception;
};

// Creating nodes. An attribute named without prefix in the element's own namespace is created
// without namespace.
TpulXMLNode AddXMLNode(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace,
                       bool IsAttribute = false);
TpulXMLNode GetOrAddXMLNode(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace,
                            bool ClearNil, bool IsAttribute = false);
TpulXMLNode AddXMLChild(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace);
TpulXMLNode GetOrAddXMLChildElement(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace);

// Writing: the node is found or created (a nil mark removed), then given the value's text.
TpulXMLNode WriteXMLInteger(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace,
                            int32_t Value, bool IsAttribute = false);
TpulXMLNode WriteXMLInt64(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace,
                          int64_t Value, bool IsAttribute = false);
// "yyyy-mm-ddThh:nn:ss.zzz", no zone.
TpulXMLNode WriteXMLDateTime(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace,
                             TDateTime Value, bool IsAttribute = false);
// "yyyy-mm-dd" of the date part.
TpulXMLNode WriteXMLDate(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace,
                         TDateTime Value, bool IsAttribute = false);
TpulXMLNode WriteXMLBoolean(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace,
                            bool Value, bool IsAttribute = false);
TpulXMLNode WriteXMLString(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace,
                           const std::string& Value, bool IsAttribute = false);
// Braced, upper-case digits.
TpulXMLNode WriteXMLGUID(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace,
                         const TGUID& Value, bool IsAttribute = false);
// Count bytes of the stream from its position as hexadecimal; Count 0: the whole stream from 0.
TpulXMLNode WriteXMLStream(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace,
                           int64_t Count, std::istream& Stream, bool IsAttribute = false);
// A memory block as Base64.
TpulXMLNode WriteXMLBuffer(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace,
                           const void* Data, size_t Size, bool IsAttribute = false);
// A one-dimensional byte array as Base64; anything else raises "Неверное значение параметра".
TpulXMLNode WriteXMLBytes(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace,
                          const Variant& Bytes, bool IsAttribute = false);
// The element holds one MLText child (attributes Lang and Text) per entry, nothing else.
TpulXMLNode WriteXMLMLText(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace,
                           const Variant& Value);
// The date text of a date-time value (the date part), as the profiles write dates.
TpulXMLNode WriteXMLFloat(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace,
                          TDateTime Value, bool IsAttribute = false);

// Adding: always a new node (an attribute of the same name is replaced).
TpulXMLNode AddXMLInteger(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace,
                          int32_t Value, bool IsAttribute = false);
TpulXMLNode AddXMLBoolean(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace,
                          bool Value, bool IsAttribute = false);
TpulXMLNode AddXMLString(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace,
                         const std::string& Value, bool IsAttribute = false);
TpulXMLNode AddXMLGUID(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace,
                       const TGUID& Value, bool IsAttribute = false);
TpulXMLNode AddXMLBuffer(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace,
                         const void* Data, size_t Size, bool IsAttribute = false);

// Reading.
int32_t ReadXMLInteger(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace,
                       bool IsAttribute, int32_t Default);
Currency ReadXMLCurrency(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace,
                         bool IsAttribute, Currency Default);
// XML Schema date-time; a zone offset is applied (the result is then UTC).
TDateTime ReadXMLDateTime(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace,
                          bool IsAttribute, TDateTime Default);
// XML Schema date; a zone offset must be well formed and is not applied.
TDateTime ReadXMLDate(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace,
                      bool IsAttribute, TDateTime Default);
// The date text "yyyy-mm-dd" (optional zone offset) as the profiles keep dates.
TDateTime ReadXMLFloat(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace,
                       bool IsAttribute, TDateTime Default);
// "true" or "false" ignoring case, nothing else.
bool ReadXMLBoolean(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace,
                    bool IsAttribute, bool Default);
std::string ReadXMLString(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace,
                          bool IsAttribute, const std::string& Default = std::string());
// Braces and hyphens optional, digits of either case.
TGUID ReadXMLGUID(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace,
                  bool IsAttribute, const TGUID& Default = GUID_NULL);
// Hexadecimal digit pairs (white space skipped) written into the stream at its position; the
// number of bytes, 0 for a missing node (the stream untouched).
int64_t ReadXMLStream(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace,
                      bool IsAttribute, std::ostream& Stream);
// Base64 as a byte array; an empty array for a missing node or one without text.
Variant ReadXMLBytes(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace,
                     bool IsAttribute);
// The multi-language value of the element's MLText children; Default (Null when none) for a
// missing or nil element.
Variant ReadXMLMLText(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace,
                      const Variant* Default = nullptr);

// Texts of the values, as written.
std::string XMLDateTimeToText(TDateTime Value);
std::string XMLDateToText(TDateTime Value);
std::string XMLGUIDToText(const TGUID& Value);
// Parsers of the texts; false when the text is not acceptable.
bool TryXMLTextToDateTime(const std::string& Text, TDateTime& Value);
bool TryXMLTextToDate(const std::string& Text, TDateTime& Value);
// A text value read as an XML Schema date-time (the time minus its zone offset; a fraction of more
// than three digits counts as 0 ms); a value of another type by the variant date conversion.
bool TryXMLVariantToDateTime(const Variant& Value, TDateTime& DateTime);
bool TryXMLTextToGUID(const std::string& Text, TGUID& Value);

// Lookup and removal.
bool HasXMLChild(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace, TpulXMLNode& Child);
TpulXMLNode FindXMLChildElement(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace);
// The child element, or the read error with its path ("%s/%s") when it is missing.
TpulXMLNode GetXMLChild(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace);
TpulXMLNode FindXMLTextNode(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace,
                            bool IsAttribute);
void RemoveXMLChildNode(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace,
                        bool IsAttribute);
// With Present false removes the attribute or child element (nothing when there is none).
void SetXMLChildPresent(const TpulXMLNode& Element, const std::string& Name, const std::string& Namespace,
                        bool IsAttribute, bool Present = false);
void RemoveXMLNode(const TpulXMLNode& Node);
void RemoveXMLChildren(const TpulXMLNode& Element);
void ClearXMLElement(const TpulXMLNode& Element);

// Copying content.
void CopyXMLContent(const TpulXMLNode& Element, const TpulXMLNode& Source, bool WithAttributes);
void SetXMLContentFromXML(const TpulXMLNode& Element, const std::string& XMLText, bool WithAttributes);
void AppendXMLContent(const TpulXMLNode& Node, const TpulXMLNode& Source, bool WithAttributes);
