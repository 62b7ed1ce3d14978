/*
 * Builds the multi-line captions for contracts, partners, tourists and transport quotas from
 * variant values and lookup rows. Multi-language values go through Text, which picks the language
 * and turns a missing value into an empty string; Lines then joins the parts so that an empty one
 * takes its line break with it. The contract line goes last. Partner, town and trip texts come
 * from the tourism lookups and the shared hint routines. The code keeps no state of its own, but
 * the quota caption opens its dataset when needed, while the tourist caption gives nothing for a
 * closed one.
 */
#include "tourism/reference/vkcOrderCaptions.h"

#include "clientdata/DB.h"
#include "runtime/pulStrUtils.h"
#include "clientdata/pulDBClient.h"
#include "framework/garReferenceLookup.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcTextUtils.h"
#include "tourism/reference/vkcCommonHints.h"

namespace {

// GetMLText and GetReferenceName take a language id, while the shared hint routines take the code
// itself, so only calls to the former pass through here.
TpulLanguageId CaptionLanguageOf(const std::string& Code) { return Code.empty() ? VkcCurrentLanguage() : LanguageCodeToId(Code); }

bool IsNone(const Variant& V) { return V.IsNull() || V.IsEmpty(); }

std::string Text(const Variant& V, const std::string& Language) {
  return IsNone(V) ? std::string() : WideToUtf8(GetMLText(V, CaptionLanguageOf(Language)));
}

std::string Lines(const std::string& A, const std::string& B) { return JoinNonEmpty(A, B, "\r\n"); }

// The number decides: without one the result is empty even when a date is given, and Lines then
// drops the whole line. The text is tested after conversion, so a number holding an empty string
// counts as none too.
std::string ContractLine(const Variant& DocNumber, const Variant& DocDate) {
  const std::string Number = IsNone(DocNumber) ? std::string() : VarToStr(DocNumber);
  if (Number.empty()) return {};
  if (IsNone(DocDate)) return "Договор №" + Number;
  return "Договор №" + Number + " от " + VarToStr(DocDate);
}

// A partner's name in the language, else its short name.
std::string PartnerName(const Variant& Id, const std::string& Language) {
  std::u16string Name;
  GetReferenceName(FindVkcLookup("cdsPartnerLookup"), Id, CaptionLanguageOf(Language), true, "Name", "shortname", Name);
  return WideToUtf8(Name);
}

}  // namespace

std::string JoinMultiLanguageTexts(const Variant& First, const Variant& Second, const std::string& Language) {
  return Lines(Text(First, Language), Text(Second, Language));
}

std::string FormatGroupBlockCaption(TDataSet& Blocks, const std::string& Language) {
  return JoinMultiLanguageTexts(Blocks.FieldByName("GBName_multilanguage")->Value(),
                                Blocks.FieldByName("GBDescription_multilanguage")->Value(), Language);
}

std::string FormatContractCaption(const Variant& FirstName, const Variant& SecondName, const Variant& DocNumber,
                                  const Variant& DocDate, const std::string& Language) {
  // The names are joined first, so a missing one leaves no blank line: "A", nothing and number 5
  // give "A", CR LF, "Договор №5".
  return Lines(JoinMultiLanguageTexts(FirstName, SecondName, Language), ContractLine(DocNumber, DocDate));
}

std::string FormatContractCaptionEx(const Variant& First, const Variant& Name, const Variant& DocNumber,
                                    const Variant& DocDate, const std::string& Language) {
  return Lines(Lines(IsNone(First) ? std::string() : VarToStr(First), Text(Name, Language)), ContractLine(DocNumber, DocDate));
}

std::string FormatTouragencyCaption(const Variant& PartnerId, const std::string& Language) {
  std::string Hint;
  GetPartnerHint(PartnerId, Language, Hint);
  return "Турагентство: " + Hint;
}

std::string FormatCorporativeClientCaption(const Variant& PartnerId, const std::string& Language) {
  std::string Hint;
  GetPartnerHint(PartnerId, Language, Hint);
  return "Корпоративный клиент: " + Hint;
}

std::string FormatSubagencyCaption(const Variant& SubagencyId, const Variant& TouragencyId, const std::string& Language) {
  if (IsNone(SubagencyId)) return {};
  Variant Row;
  LookupReferenceValues(FindVkcLookup("cdsPartnerLookup"), SubagencyId, "TownId;TypeId", Row);
  // An array comes back only for a row that was found; otherwise Null goes on as the town and the
  // type.
  const bool Found = VarIsArray(Row);
  std::string Town;
  GetGeographyPathText(Found ? VarArrayElement(Row, 0) : Variant::Null(), 4, Language, Town, false);
  std::u16string Type;
  GetReferenceName(FindVkcLookup("cdsPartnerTypeLookup"), Found ? VarArrayElement(Row, 1) : Variant::Null(),
                   CaptionLanguageOf(Language), true, "name_multilanguage", "shortname", Type);
  // Unlike the captions built with Lines, the layout is fixed: an empty town leaves a blank line
  // and "Тип: " stays without a type.
  std::string Out = "Субагентство: ";
  Out += PartnerName(SubagencyId, Language);
  Out += "(";
  Out += PartnerName(TouragencyId, Language);
  Out += ")\r\n";
  Out += Town;
  Out += "\r\nТип: ";
  Out += WideToUtf8(Type);
  return Out;
}

std::string FormatTouristCaption(const Variant& TouristId, TDataSet* Tourists, const std::string& Language) {
  if (IsNone(TouristId) || !Tourists || !Tourists->Active()) return {};
  const Variant Found = Tourists->Lookup("Id", TouristId, "FullName_multilanguage;BirthDate");
  if (!VarIsArray(Found)) return {};
  std::string Out = Text(VarArrayElement(Found, 0), Language);
  const Variant Born = VarArrayElement(Found, 1);
  if (!IsNone(Born)) {
    Out += "\n\r";
    Out += VarToStr(Born);
  }
  return Out;
}

std::string FormatTranspQuotaCaption(TpulCustomClientDataSet& Quotas, const Variant& QuotaId, const std::string& Language) {
  if (QuotaId.IsNull()) return {};
  // The dataset is opened on demand and stays open for the caller.
  if (!Quotas.Active()) Quotas.Open();
  if (Quotas.IsEmpty()) return {};
  const char* Key = Quotas.FindField("TranspQuotaId") ? "TranspQuotaId" : Quotas.FindField("Id") ? "Id" : nullptr;
  if (!Key) return {};
  Variant Row;
  // A quota that is not found still goes on with a Null row: At then yields Null for each column,
  // the name is empty and the trip hint gets Null ids.
  if (!Quotas.LookupValues(Key, QuotaId, "Name_multilanguage;TripId;DeparturePointId;ArrivalPointId", 0, Row)) Row = Variant::Null();
  auto At = [&Row](int I) { return Row.IsNull() ? Variant::Null() : VarArrayElement(Row, I); };
  const std::string Name = Text(At(0), Language);
  std::string Caption = Trim(Name).empty() ? Name : "Квота " + Name + "\r\n";
  std::string Trip;
  GetTripShortHint(At(1), At(2), At(3), Trip, Language);
  return Caption + Trip;
}
