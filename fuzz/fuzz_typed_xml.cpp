// Feeds arbitrary bytes to the XML loader and every typed reader: a reader may refuse a value
// with its read error, but must never crash or read outside its input.
// links: runtime
#include "runtime/pulXmlValues.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

namespace {

// Reads one value as every type, whatever it holds.
void ReadAll(const TpulXMLNode& Element, const std::string& Name, const std::string& Ns, bool IsAttribute) {
  // Each reader has its own guard, so a refusal by one does not keep the others from running.
  auto guarded = [](auto&& f) {
    try {
      f();
    } catch (const Exception&) {
    }
  };
  guarded([&] { ReadXMLInteger(Element, Name, Ns, IsAttribute, 0); });
  guarded([&] { ReadXMLCurrency(Element, Name, Ns, IsAttribute, Currency()); });
  guarded([&] { ReadXMLDateTime(Element, Name, Ns, IsAttribute, NoDate); });
  guarded([&] { ReadXMLDate(Element, Name, Ns, IsAttribute, NoDate); });
  guarded([&] { ReadXMLFloat(Element, Name, Ns, IsAttribute, NoDate); });
  guarded([&] { ReadXMLBoolean(Element, Name, Ns, IsAttribute, false); });
  guarded([&] { ReadXMLString(Element, Name, Ns, IsAttribute); });
  guarded([&] { ReadXMLGUID(Element, Name, Ns, IsAttribute); });
  guarded([&] { ReadXMLBytes(Element, Name, Ns, IsAttribute); });
  guarded([&] {
    std::ostringstream out;
    ReadXMLStream(Element, Name, Ns, IsAttribute, out);
  });
  // This reader takes no attribute flag, so it runs for elements only.
  if (!IsAttribute) guarded([&] { ReadXMLMLText(Element, Name, Ns); });
}

// The document element is depth 0. Elements at depth 9 are still read through their parent, but
// their own attributes and children are not; the limit bounds the recursion on deeply nested
// input.
void Walk(const TpulXMLNode& Element, int Depth) {
  if (Depth > 8) return;
  for (const TpulXMLNode& attr : Element.Attributes()) ReadAll(Element, attr.LocalName(), attr.NamespaceURI(), true);
  for (const TpulXMLNode& child : Element.ChildElements()) {
    ReadAll(Element, child.LocalName(), child.NamespaceURI(), false);
    // Not guarded: an Exception here would end the whole walk, caught at the entry point.
    GetXMLNodePath(child);
    Walk(child, Depth + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  std::string text(reinterpret_cast<const char*>(Data), Size);
  try {
    // Text that is not XML is refused here, and no typed reader runs.
    TpulXMLDocument doc = LoadXMLDocumentFromAnsiText(text, false);
    Walk(doc.DocumentElement(), 0);
    GetXMLDocumentText(doc);
  } catch (const Exception&) {
  }
  return 0;
}
