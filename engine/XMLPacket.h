// The XML form of data packets: type names, value texts, escapes, the element writer and the
// tokenizer of the reader.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/DSIntf.h"
#include "runtime/pulLargeBlocks.h"

extern const char XMLPacketPrologue[];  // 38 bytes, no byte-order mark
constexpr size_t XMLPacketPrologueLength = 38;

// The XML type name of a packet type word ("i4", "string.uni", "bytes", ...); raises 16416, 12290
// or 12289 for types without an XML form.
std::string XMLTypeName(uint32_t TypeWord);
// The type word of a type name; false for an unknown name.
bool XMLTypeWord(std::string_view Name, uint32_t& TypeWord);

// Value texts. Row form: the value as the row stream carries it (strings without prefix, bytes
// without prefix). Parameter form: strings with their 16-bit prefix and NUL, bytes with a 32-bit
// length, arrays with a 32-bit count. Raises 12289 for unsupported array element sizes.
bool XMLHasTextForm(uint32_t TypeWord);
void XMLValueText(uint32_t TypeWord, const uint8_t* Value, uint32_t Length, bool ParamForm, std::string& Out);
// Reverse; false when the text does not convert.
bool XMLParseValue(uint32_t TypeWord, std::string_view Text, bool ParamForm, std::vector<uint8_t>& Out);

void XMLEscape(std::string_view Text, std::string& Out);
void XMLUnescape(std::string_view Text, std::string& Out);

// Dates as the packets write them.
std::string XMLDateTimeText(double DateTime);
bool XMLParseDateTime(std::string_view Text, double& DateTime);

// The text of an XML packet: a large one grows in reused blocks.
using TXMLText = std::basic_string<char, std::char_traits<char>, TLargeBlockAllocator<char>>;

// Writes elements with two spaces of indentation per level. The children of elements opened with
// Defer go to a side buffer that is emitted when the element closes, so that attributes of the
// element may still be written after its children (rows with nested tables).
class TXMLWriter {
public:
  explicit TXMLWriter(TXMLText& Output) : FOut(Output) {}
  size_t OpenElement(std::string_view Name, bool Defer = false);  // returns the new depth index
  void CloseElement();
  void Attribute(std::string_view Name, std::string_view Value);
  void CloseTo(size_t Depth);
  void CloseAll() { CloseTo(0); }
  void Reset() { FDepth = 0; }
  size_t Depth() const { return FDepth; }
  std::string_view CurrentName() const;
  // The text that children of the innermost element go to, its start tag closed: for elements
  // written as text by the caller (one level deeper, indented by two spaces per open element).
  TXMLText& ChildText();
  std::string_view ParentName() const;

private:
  struct TElement {
    std::string Name;
    bool HasChildren = false;
    bool Defer = false;
    TXMLText* Target = nullptr;     // where the start tag was written
    TXMLText Children;              // deferred children
  };
  TXMLText& ChildTarget();
  TXMLText& FOut;
  std::vector<TElement> FStack;  // entries are reused; FDepth are live
  size_t FDepth = 0;
};

enum class TXMLToken { End, LessThan, GreaterThan, Slash, Equals, Name, Value, Invalid };

// Tokenizer over the packet text; every failure is 16389.
class TXMLParser {
public:
  TXMLParser(const uint8_t* Data, size_t Size, size_t Position = 0) : FData(Data), FSize(Size), FPos(Position) {}
  TXMLToken Next();
  TXMLToken Kind() const { return FKind; }
  std::string_view Text() const { return FText; }
  void Expect(TXMLToken Kind, std::string_view Text = {});
  void ExpectStart(std::string_view Name);
  void ExpectEnd(std::string_view Name = {});
  bool PeekStart(std::string_view Name = {});
  bool PeekAttribute();
  void SavePosition();
  void RestorePosition();
  void DropPosition();

private:
  const uint8_t* FData;
  size_t FSize;
  size_t FPos;
  TXMLToken FKind = TXMLToken::End;
  std::string_view FText;
  bool FSaved = false;
  size_t FSavedPos = 0;
  TXMLToken FSavedKind = TXMLToken::End;
  std::string_view FSavedText;
};
