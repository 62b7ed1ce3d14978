/*
 * Reads named values from an XML document and serves them with two ways of treating a document
 * that is not loaded. The helper parses the text, keeps the document and its Variables node, and
 * converts attributes to integers, dates or booleans; every typed read goes through ReadValue,
 * which checks the loaded state first. The environment base wraps the helper with a user and a
 * strict flag. That flag decides whether reading before a successful Load raises or gives an empty
 * answer, and the Get and TryGet methods switch it off for the length of one read.
 */
#include "tourism/common/vkcCustomEnvironment.h"

#include <cmath>
#include <cstdint>

#include "runtime/pulExceptions.h"
#include "runtime/pulFormat.h"
#include "runtime/pulRestore.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"
#include "runtime/pulXmlValues.h"
namespace {

// The OLE conversion of a value to a 32-bit integer: a text must be a number (blanks around it
// allowed, a fraction rounded half to even); the words true and false are no numbers there.
bool TryOleVariantToInt(const Variant& Value, int32_t& Result) {
  // Texts take their own route because the general conversion would be free to accept words. Plain
  // integers are tried first, then fractions: "2.5" gives 2 and "3.5" gives 4.
  if (VarIsStr(Value)) {
    const std::string Text = Trim(VarToStr(Value));
    if (TryStrToInt(Text, Result)) return true;
    double Number = 0;
    if (!TryStrToFloat(Text, Number)) return false;
    Number = std::nearbyint(Number);
    // Written as a negated range test so that NaN fails too. It must precede the cast, which is
    // undefined for a double outside the 32-bit range.
    if (!(Number >= INT32_MIN && Number <= INT32_MAX)) return false;
    Result = static_cast<int32_t>(Number);
    return true;
  }
  try {
    Result = Value.AsInteger();
    return true;
  } catch (const Exception&) {
    return false;
  }
}

// A direct child element with the local name and no namespace.
TpulXMLNode FindPlainChild(const TpulXMLNode& Parent, const std::string& Name) {
  if (!Parent) return TpulXMLNode();
  for (const TpulXMLNode& Child : Parent.ChildElements())
    if (Child.LocalName() == Name && Child.NamespaceURI().empty()) return Child;
  return TpulXMLNode();
}

}  // namespace

// ---- the document reader ---------------------------------------------------------------------

bool TvkcEnvironmentHelper::LoadFromText(const std::string& Text) {
  // Reset before parsing: if the parser raises or the text is empty, the helper counts as not
  // loaded and earlier values can no longer be read.
  FLoaded = false;
  if (Text.empty()) return false;
  FDocument = LoadXMLDocumentFromText(Text, true);
  FVariables = FindPlainChild(FDocument.DocumentElement(), "Variables");
  FLoaded = !FVariables.IsNull();
  return FLoaded;
}

void TvkcEnvironmentHelper::CheckLoaded() const {
  if (!FLoaded) throw Exception("vkcEnvironmentHelper не инициализирован");
}

Variant TvkcEnvironmentHelper::ReadElement(const TpulXMLNode& Element, const std::string& Name) {
  if (!Element) return Variant::Null();
  // The namespace is checked again on the found attribute, so that only an unqualified one is
  // accepted.
  const TpulXMLNode Attribute = FindXMLAttribute(Element, Name, std::string());
  if (!Attribute || !Attribute.NamespaceURI().empty()) return Variant::Null();
  const Variant Text(Attribute.NodeValue());
  int32_t Number = 0;
  // Any numeric text comes back as a number, not in its written form: "007" is returned as 7.
  if (TryOleVariantToInt(Text, Number)) return Variant(Number);
  return Text;
}

Variant TvkcEnvironmentHelper::ReadValue(const std::string& Name, const std::string& Section) const {
  CheckLoaded();
  if (Section.empty()) return ReadElement(FVariables, Name);
  // An unknown section yields an empty node, which ReadElement answers with Null, just like a
  // missing attribute.
  return ReadElement(FindPlainChild(FDocument.DocumentElement(), Section), Name);
}

Variant TvkcEnvironmentHelper::ReadFloat(const std::string& Name, const std::string& Section) const {
  const Variant Value = ReadValue(Name, Section);
  if (Value.IsNull()) return Value;
  // ReadValue has already turned numeric text into an integer, so "45000" arrives here as day
  // 45000 and never reaches the XML parser.
  if (Value.VarType() == varInteger) return Variant(TDateTime(Value.AsInteger()));
  TDateTime Result;
  if (TryXMLTextToDateTime(VarToStr(Value), Result)) return Variant(Result);
  return Variant::Null();
}

Variant TvkcEnvironmentHelper::ReadDate(const std::string& Name, const std::string& Section) const {
  const Variant Value = ReadValue(Name, Section);
  if (Value.IsNull()) return Value;
  if (Value.VarType() == varInteger) return Variant(TDateTime(Value.AsInteger()));
  TDateTime Result;
  if (TryXMLTextToDate(VarToStr(Value), Result)) return Variant(Result);
  return Variant::Null();
}

Variant TvkcEnvironmentHelper::ReadBoolean(const std::string& Name, const std::string& Section) const {
  int32_t Number = 0;
  // The conversion must succeed before Number is tested. "1" gives true, while "0" and the word
  // "true" give false.
  return Variant(TryOleVariantToInt(ReadValue(Name, Section), Number) && Number != 0);
}

// ---- the environment base --------------------------------------------------------------------

void TvkcCustomEnvironment::Load(const TGUID& UserGUID, const std::string& Text) {
  // Cached values go first, since they belong to the previous document and user.
  Clear();
  FUserGUID = UserGUID;
  FHelper.LoadFromText(Text);
}

Variant TvkcCustomEnvironment::ReadVariable(const std::string& Name, const std::string& Section) {
  // With the strict flag on, an unloaded document falls through to the helper, whose CheckLoaded
  // raises. Once loaded, the flag makes no difference.
  if (!IsLoaded() && !FStrict) return Variant::Null();
  return FHelper.ReadValue(Name, Section);
}

Variant TvkcCustomEnvironment::ReadBoolean(const std::string& Name, const std::string& Section) {
  if (!IsLoaded() && !FStrict) return Variant(false);
  return FHelper.ReadBoolean(Name, Section);
}

Variant TvkcCustomEnvironment::ReadFloat(const std::string& Name, const std::string& Section) {
  if (!IsLoaded() && !FStrict) return Variant::Null();
  return FHelper.ReadFloat(Name, Section);
}

Variant TvkcCustomEnvironment::ReadDate(const std::string& Name, const std::string& Section) {
  if (!IsLoaded() && !FStrict) return Variant::Null();
  return FHelper.ReadDate(Name, Section);
}

template <class F>
Variant TvkcCustomEnvironment::Lenient(F&& Read) {
  // The guard puts the old flag back when the scope ends, also when Read raises. The flag belongs
  // to the object, so everything Read does through this object sees it switched off.
  TpulRestoreValue Strict(FStrict, false);
  return Read();
}

Variant TvkcCustomEnvironment::GetVariable(const std::string& Name) {
  return Lenient([&] { return ReadVariable(Name); });
}

Variant TvkcCustomEnvironment::GetBooleanVariable(const std::string& Name) {
  return Lenient([&] { return ReadBoolean(Name); });
}

Variant TvkcCustomEnvironment::GetFloatVariable(const std::string& Name) {
  return Lenient([&] { return ReadFloat(Name); });
}

bool TvkcCustomEnvironment::TryGetVariable(const std::string& Name, Variant& Value) {
  const Variant Result = GetVariable(Name);
  if (VarIsEmptyValue(Result)) return false;
  Value = Result;
  return true;
}

bool TvkcCustomEnvironment::TryGetFloatVariable(const std::string& Name, Variant& Value) {
  const Variant Result = GetFloatVariable(Name);
  if (VarIsEmptyValue(Result)) return false;
  Value = Result;
  return true;
}

bool TvkcCustomEnvironment::TryGetBooleanVariable(const std::string& Name, Variant& Value) {
  // Presence is judged by the raw value, because the boolean read answers false for a missing
  // variable as well. A stored "0" thus returns true with Value false, and a missing one returns
  // false.
  if (VarIsEmptyValue(GetVariable(Name))) return false;
  Value = GetBooleanVariable(Name);
  return true;
}
