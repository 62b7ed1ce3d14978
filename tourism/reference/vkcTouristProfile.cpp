/*
 * Keeps a registry of profile classes, keeps lists of profile CLSIDs per tourist, and checks a
 * tourist's profile XML. For a check, BuildTouristProfileFieldList turns the XML into a list of
 * fields, each with its value, path, error codes and a test chosen partly by the document or
 * contact type. ValidateTouristProfile lets a pre-check see that list, verifies the fields in
 * order, compares birthday with issue date and ends with a post-check. Problems are collected as
 * code and path pairs rather than thrown; the registry, by contrast, throws on a duplicate or
 * unknown class.
 */
#include "tourism/reference/vkcTouristProfile.h"

#include <algorithm>
#include <memory>

#include "runtime/pulCodePage.h"
#include "runtime/pulFormat.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulTimezone.h"
#include "runtime/pulVariants.h"
#include "runtime/pulXmlValues.h"

// ---- registry -------------------------------------------------------------------------------------

namespace {

// The function-local static is built on first use, so a class may register from another unit's
// static initializer whatever the initialization order. The vector itself appears with the first
// registration, which is why the other routines test for null. It holds plain pointers: a
// registered object must outlive its entry.
std::unique_ptr<std::vector<const TvkcTouristProfile*>>& Registry() {
  static std::unique_ptr<std::vector<const TvkcTouristProfile*>> Classes;
  return Classes;
}

}  // namespace

void RegisterTouristProfileClass(const TvkcTouristProfile* Class) {
  auto& Classes = Registry();
  if (!Classes) Classes = std::make_unique<std::vector<const TvkcTouristProfile*>>();
  // Duplicates are told by object address, not by CLSID. Of two objects with the same CLSID,
  // FindTouristProfileClass returns the one registered first.
  if (std::find(Classes->begin(), Classes->end(), Class) != Classes->end())
    throw Exception("Класс профиля туриста '" + Class->ClassName() + "' уже зарегистрирован");
  Classes->push_back(Class);
}

// Removing a class that was never registered, or before any registration, does nothing.
void UnregisterTouristProfileClass(const TvkcTouristProfile* Class) {
  auto& Classes = Registry();
  if (Classes) Classes->erase(std::remove(Classes->begin(), Classes->end(), Class), Classes->end());
}

const TvkcTouristProfile* FindTouristProfileClass(const TGUID& Clsid) {
  const auto& Classes = Registry();
  if (!Classes) return nullptr;
  for (const TvkcTouristProfile* Class : *Classes)
    if (Class->GetProfileClsid() == Clsid) return Class;
  return nullptr;
}

// For callers that cannot go on without the class: it throws where FindTouristProfileClass returns
// null.
const TvkcTouristProfile& GetTouristProfileClass(const TGUID& Clsid) {
  if (const TvkcTouristProfile* Class = FindTouristProfileClass(Clsid)) return *Class;
  throw Exception("Класс профиля туриста с идентификатором '" + GUIDToBracedString(Clsid) + "' не зарегистрирован");
}

// ---- CLSIDs per tourist ------------------------------------------------------------------------

void AddTouristProfileClsids(int32_t Owner, const TProfileCLSIDArray& Clsids, TvkcTouristProfileListArray& List) {
  // One entry per owner is kept by looking for it before adding. A new owner gets an entry even
  // when Clsids is empty, and OwnerHasTouristProfile still answers false for it.
  int32_t Index = IndexOfProfileOwner(List, Owner);
  if (Index < 0) {
    List.push_back({Owner, {}});
    Index = static_cast<int32_t>(List.size()) - 1;
  }
  // The reference is taken only after the push_back above, which may move the entries. New CLSIDs
  // go to the end and known ones are skipped: A, B plus B, C gives A, B, C. The first one thus
  // stays first for GetOwnerFirstProfileClsid.
  TProfileCLSIDArray& Own = List[static_cast<size_t>(Index)].Clsids;
  for (const TGUID& Clsid : Clsids)
    if (std::find(Own.begin(), Own.end(), Clsid) == Own.end()) Own.push_back(Clsid);
}

int32_t IndexOfProfileOwner(const TvkcTouristProfileListArray& List, int32_t Owner) {
  for (size_t I = 0; I < List.size(); ++I)
    if (List[I].Owner == Owner) return static_cast<int32_t>(I);
  return -1;
}

int32_t IndexOfOwnerProfileClsid(const TvkcTouristProfileListArray& List, int32_t Owner, const TGUID& Clsid) {
  const int32_t Index = IndexOfProfileOwner(List, Owner);
  if (Index < 0) return -1;
  const TProfileCLSIDArray& Own = List[static_cast<size_t>(Index)].Clsids;
  auto It = std::find(Own.begin(), Own.end(), Clsid);
  return It == Own.end() ? -1 : static_cast<int32_t>(It - Own.begin());
}

bool OwnerUsesTouristProfile(const TvkcTouristProfileListArray& List, int32_t Owner, const TGUID& Clsid) {
  return IndexOfOwnerProfileClsid(List, Owner, Clsid) >= 0;
}

void GetOwnerFirstProfileClsid(const TvkcTouristProfileListArray& List, int32_t Owner, TGUID& Clsid) {
  Clsid = GUID_NULL;
  const int32_t Index = IndexOfProfileOwner(List, Owner);
  if (Index >= 0 && !List[static_cast<size_t>(Index)].Clsids.empty()) Clsid = List[static_cast<size_t>(Index)].Clsids.front();
}

// GUID_NULL stands for "no profile", so an owner whose first CLSID is GUID_NULL counts as having
// none, whatever follows it.
bool OwnerHasTouristProfile(const TvkcTouristProfileListArray& List, int32_t Owner) {
  TGUID Clsid;
  GetOwnerFirstProfileClsid(List, Owner, Clsid);
  return !IsNullGUID(Clsid);
}

// The union over the owners, in order of first appearance; what the caller had in Clsids is
// dropped.
void GetAllProfileClsids(const TvkcTouristProfileListArray& List, TProfileCLSIDArray& Clsids) {
  Clsids.clear();
  for (const TvkcTouristProfileListType& Entry : List)
    for (const TGUID& Clsid : Entry.Clsids)
      if (std::find(Clsids.begin(), Clsids.end(), Clsid) == Clsids.end()) Clsids.push_back(Clsid);
}

// ---- checks -------------------------------------------------------------------------------------------

namespace {

std::u16string TextOf(const Variant& Value) { return Value.IsEmpty() || Value.IsNull() ? std::u16string() : VarToWideStr(Value); }

// True for an empty text, so callers that need content must test the length as well. It works on
// UTF-16 units; a surrogate half falls outside the letter and digit ranges and fails those tests.
template <class P>
bool All(const std::u16string& Text, P Test) {
  return std::all_of(Text.begin(), Text.end(), [&](char16_t C) { return Test(C); });
}

bool LengthIn(const std::u16string& Text, size_t Min, size_t Max) { return Text.size() >= Min && Text.size() <= Max; }

// The comparison is exact and case-sensitive: "male" is not "MALE", and a missing value, read as
// an empty text, matches none of the words.
bool IsOneOf(const Variant& Value, std::initializer_list<const char16_t*> Words) {
  const std::u16string Text = TextOf(Value);
  return std::any_of(Words.begin(), Words.end(), [&](const char16_t* W) { return Text == W; });
}

double DateOf(const Variant& Value) { return VarToDateOrNoDate(Value).Value; }

}  // namespace

bool IsLatinLetter(char32_t C) { return (C >= U'A' && C <= U'Z') || (C >= U'a' && C <= U'z'); }
// The 33 letters of the Russian alphabet in both cases, Ё and ё included.
bool IsCyrillicLetter(char32_t C) { return (C >= U'А' && C <= U'я') || C == U'Ё' || C == U'ё'; }
bool IsDigitChar(char32_t C) { return C >= U'0' && C <= U'9'; }
bool HasLatinLetter(const std::string& Text) {
  const std::u16string W = Utf8ToWide(Text);
  return std::any_of(W.begin(), W.end(), [](char16_t C) { return IsLatinLetter(C); });
}
bool IsCyrillicText(const std::string& Text) { return All(Utf8ToWide(Text), IsCyrillicLetter); }
bool IsDigitText(const std::string& Text) { return All(Utf8ToWide(Text), IsDigitChar); }

bool IsLatinText(const Variant& Value) { return All(TextOf(Value), IsLatinLetter); }
bool IsGenderValue(const Variant& Value) { return IsOneOf(Value, {u"MALE", u"FEMALE"}); }
bool IsBaseDocumentType(const Variant& Value) { return IsOneOf(Value, {u"PASSPORT", u"FOREIGN_PASSPORT", u"BIRTH_CERTIFICATE"}); }
bool IsContactTypeValue(const Variant& Value) { return IsOneOf(Value, {u"PHONE", u"EMAIL"}); }

bool IsPassportNumber(const Variant& Value) {
  const std::u16string T = TextOf(Value);
  return T.size() == 10 && All(T, IsDigitChar);
}

bool IsForeignPassportNumber(const Variant& Value) {
  const std::u16string T = TextOf(Value);
  return T.size() == 9 && All(T, IsDigitChar);
}

bool IsNationalPassportNumber(const Variant& Value) { return LengthIn(TextOf(Value), 3, 15); }

bool IsBirthCertificateNumber(const Variant& Value) {
  const std::u16string T = TextOf(Value);
  if (!LengthIn(T, 3, 15) || !IsLatinLetter(T[0])) return false;
  size_t I = 1;
  while (I < T.size() && IsLatinLetter(T[I])) ++I;
  for (int K = 0; K < 2; ++K, ++I)
    if (I >= T.size() || !IsCyrillicLetter(T[I])) return false;
  for (int K = 0; K < 6; ++K, ++I)
    if (I >= T.size() || !IsDigitChar(T[I])) return false;
  return true;
}

bool IsPhoneNumber(const Variant& Value) {
  const std::u16string T = TextOf(Value);
  return LengthIn(T, 4, 15) && All(T, IsDigitChar);
}

bool IsElevenDigitPhone(const Variant& Value) {
  const std::u16string T = TextOf(Value);
  return T.size() == 11 && All(T, IsDigitChar);
}

bool IsEmailAddress(const Variant& Value) {
  const std::u16string T = TextOf(Value);
  if (T.empty() || !IsLatinLetter(T[0])) return false;
  const size_t At = T.find(u'@');
  if (At == std::u16string::npos) return false;
  const size_t Dot = T.find(u'.', At);
  if (Dot == std::u16string::npos || Dot - At < 2) return false;
  return std::any_of(T.begin() + static_cast<std::ptrdiff_t>(At) + 1, T.begin() + static_cast<std::ptrdiff_t>(Dot),
                     [](char16_t C) { return IsLatinLetter(C); });
}

// These three compare with the current UTC day, and the day itself decides the edge: a birthday or
// an expiry date of today fails, an issue date of today passes.
bool IsDateBeforeToday(const Variant& Value) { return DateOf(Value) < TodayUTC(); }
bool IsDateAfterToday(const Variant& Value) { return DateOf(Value) > TodayUTC(); }
bool IsDateNotAfterToday(const Variant& Value) { return DateOf(Value) <= TodayUTC(); }

// ---- fields -----------------------------------------------------------------------------------------

bool TTouristProfileField::IsEmpty() const { return VarIsEmptyValue(Value); }

// A field yields at most one item. An empty value is reported only when the field is not optional
// and never reaches Check, so the tests need not handle it here; a field without a Check accepts
// whatever is not empty.
void TTouristProfileField::VerifyField(TvkcTouristProfileVerificationArray& Results) const {
  if (IsEmpty()) {
    if (!Optional) AddProfileVerificationItem(MissingCode, Path, Results);
  } else if (Check && !Check(Value)) {
    AddProfileVerificationItem(InvalidCode, Path, Results);
  }
}

// Without an element the value becomes Null and Path is left as it was, so the missing item then
// carries no path built here. Otherwise the path is put together from the element upwards, each
// ancestor going in front, as in "/Root/Person/@Gender" for a root named Root.
void TTouristProfileField::Init(const TpulXMLNode& Element, const std::string& Attribute) {
  if (!Element) {
    Value = Variant::Null();
    return;
  }
  std::string ElementPath;
  for (TpulXMLNode N = Element; N && N.IsElement(); N = N.ParentNode()) ElementPath = "/" + N.NodeName() + ElementPath;
  Path = ElementPath + "/@" + Attribute;
  ReadValue(Element, Attribute, Value);
}

void TTouristProfileStringField::ReadValue(const TpulXMLNode& Element, const std::string& Attribute, Variant& Value) {
  if (!Element) {
    Value = Variant::Null();
    return;
  }
  Value = Variant(ReadXMLString(Element, Attribute, std::string(), true, std::string()));
}

void TTouristProfiledateField::ReadValue(const TpulXMLNode& Element, const std::string& Attribute, Variant& Value) {
  if (!Element) {
    Value = Variant::Null();
    return;
  }
  Value = Variant(ReadXMLFloat(Element, Attribute, std::string(), true, NoDate));
}

// The list owns the field. Since the field lives on the heap, the returned pointer stays valid
// when the vector grows.
TTouristProfileField* TTouristProfileFieldList::Add(std::unique_ptr<TTouristProfileField> Field) {
  FFields.push_back(std::move(Field));
  return FFields.back().get();
}

TTouristProfileField* TTouristProfileFieldList::FindByKey(const std::string& Key) const {
  for (const auto& Field : FFields)
    if (Field->Key == Key) return Field.get();
  return nullptr;
}

void AddProfileVerificationItem(const std::string& Code, const std::string& Path,
                                TvkcTouristProfileVerificationArray& Results) {
  Results.push_back({Code, Path});
}

namespace {

// Takes the first direct child with that local name and no namespace. A null parent gives a null
// node, so calls can be nested without tests between them; with several Document or Contact
// elements only the first is read.
TpulXMLNode ChildElement(const TpulXMLNode& Parent, const std::string& Name) {
  if (!Parent) return TpulXMLNode();
  for (const TpulXMLNode& Child : Parent.ChildElements())
    if (Child.LocalName() == Name && Child.NamespaceURI().empty()) return Child;
  return TpulXMLNode();
}

template <class F>
TTouristProfileField* AddField(TTouristProfileFieldList& List, const TpulXMLNode& Element, const char* Attribute,
                               const char* Key, const char* Missing, const char* Invalid, TTouristProfileCheck Check) {
  auto Field = std::make_unique<F>(Element, Attribute);
  Field->Key = Key;
  Field->MissingCode = Missing;
  Field->InvalidCode = Invalid;
  Field->Check = std::move(Check);
  return List.Add(std::move(Field));
}

}  // namespace

// The order of the AddField calls is the order in which problems are reported. Absent elements
// still get their fields, with Null values, so that verification reports them as missing. The
// document's date fields are the exception: they are added only for the types that need them.
std::unique_ptr<TTouristProfileFieldList> BuildTouristProfileFieldList(const std::string& ProfileText) {
  const TpulXMLDocument Document = LoadXMLDocumentFromText(ProfileText, false);
  const TpulXMLNode Root = Document.DocumentElement();
  const TpulXMLNode Person = ChildElement(Root, "Person");
  const TpulXMLNode Doc = ChildElement(ChildElement(Root, "DocumentList"), "Document");
  const TpulXMLNode Contact = ChildElement(ChildElement(Root, "ContactList"), "Contact");
  auto List = std::make_unique<TTouristProfileFieldList>();
  using S = TTouristProfileStringField;
  using D = TTouristProfiledateField;
  AddField<S>(*List, Person, "Gender", "Gender", "PERSON_GENDER_MISSING", "PERSON_GENDER_INVALID_VALUE", IsGenderValue);
  AddField<S>(*List, Person, "FirstNameLat", "FirstNameLat", "PERSON_FIRSTNAME_LAT_MISSING",
              "PERSON_FIRSTNAME_LAT_INVALID_FORMAT", IsLatinText);
  // The code of the Latin last name ends in a blank: consumers compare it as it stands.
  AddField<S>(*List, Person, "LastNameLat", "LastNameLat", "PERSON_LASTNAME_LAT_MISSING",
              "PERSON_LASTNAME_LAT_INVALID_FORMAT ", IsLatinText);
  AddField<S>(*List, Person, "MiddleNameLat", "MiddleNameLat", "PERSON_MIDDLENAME_LAT_MISSING",
              "PERSON_MIDDLENAME_LAT_INVALID_FORMAT", IsLatinText);
  AddField<D>(*List, Person, "Birthday", "BirthDay", "PERSON_BIRTHDAY_MISSING", "PERSON_BIRTHDAY_INVALID_VALUE",
              IsDateBeforeToday);
  // Stays empty for OTHER_DOCUMENT, for an unknown type and without a document; a number that is
  // present is then accepted in whatever form it has.
  TTouristProfileCheck NumberCheck;
  if (Doc) {
    const std::string Type = ReadXMLString(Doc, "Type", std::string(), true, std::string());
    auto Expired = [&] {
      AddField<D>(*List, Doc, "Expired", "DocExpired", "DOCUMENT_EXPIRED_MISSING", "DOCUMENT_EXPIRED_INVALID_VALUE",
                  IsDateAfterToday);
    };
    if (Type == "PASSPORT") {
      NumberCheck = IsPassportNumber;
      AddField<D>(*List, Doc, "Issued", "DocIssued", "DOCUMENT_ISSUED_MISSING", "DOCUMENT_ISSUED_INVALID_VALUE",
                  IsDateNotAfterToday);
    } else if (Type == "FOREIGN_PASSPORT") {
      NumberCheck = IsForeignPassportNumber;
      Expired();
    } else if (Type == "BIRTH_CERTIFICATE") {
      NumberCheck = IsBirthCertificateNumber;
    } else if (Type == "NATIONAL_PASSPORT") {
      NumberCheck = IsNationalPassportNumber;
      Expired();
    } else if (Type == "OTHER_DOCUMENT") {
      Expired();
    }
  }
  // The base test knows three of the five types handled above. NATIONAL_PASSPORT and
  // OTHER_DOCUMENT therefore get the invalid code unless the field's Check is replaced before
  // verification, which a pre-check can do through FindByKey.
  AddField<S>(*List, Doc, "Type", "DocType", "DOCUMENT_TYPE_MISSING", "DOCUMENT_TYPE_INVALID_VALUE", IsBaseDocumentType);
  AddField<S>(*List, Doc, "Number", "DocNumber", "DOCUMENT_NUMBER_MISSING", "DOCUMENT_NUMBER_INVALID_FORMAT", NumberCheck);
  // With no Check the invalid code is never used, hence the empty string: the country only has to
  // be there.
  AddField<S>(*List, Doc, "IssueCountry", "DocIssueCountry", "DOCUMENT_ISSUECOUNTRY_MISSING", "", nullptr);
  AddField<S>(*List, Contact, "Type", "ContactType", "CONTACT_TYPE_MISSING", "CONTACT_TYPE_INVALID_VALUE",
              IsContactTypeValue);
  // The contact's type selects the address test. With another type the address is only required to
  // be present, and the wrong type is reported by the ContactType field.
  TTouristProfileCheck AddressCheck;
  if (Contact) {
    const std::string Type = ReadXMLString(Contact, "Type", std::string(), true, std::string());
    if (Type == "PHONE") AddressCheck = IsPhoneNumber;
    if (Type == "EMAIL") AddressCheck = IsEmailAddress;
  }
  AddField<S>(*List, Contact, "Address", "ContactAddress", "CONTACT_ADDRESS_MISSING", "CONTACT_ADDRESS_INVALID_FORMAT",
              AddressCheck);
  return List;
}

void ValidateTouristProfile(const std::string& ProfileText, const TTouristProfilePreCheck& PreCheck,
                            const TTouristProfilePostCheck& PostCheck, TvkcTouristProfileVerificationArray& Results) {
  Results.clear();
  // An empty text ends here with a single item, so neither the pre-check nor the post-check runs
  // for it.
  if (ProfileText.empty()) {
    AddProfileVerificationItem("PROFILE_MISSING", std::string(), Results);
    return;
  }
  const std::unique_ptr<TTouristProfileFieldList> Fields = BuildTouristProfileFieldList(ProfileText);
  // Must come before the loop: what the pre-check changes in the fields, such as Optional or
  // Check, takes effect only in the verification that follows.
  if (PreCheck) PreCheck(ProfileText, *Fields);
  for (int32_t I = 0; I < Fields->Count(); ++I) Fields->Items(I)->VerifyField(Results);
  // Null for document types without an issue date, as only PASSPORT adds this field; the
  // comparison below is then skipped.
  const TTouristProfileField* Issued = Fields->FindByKey("DocIssued");
  const TTouristProfileField* Birthday = Fields->FindByKey("BirthDay");
  // The issue date must pass its own Check first: a date in the future has already been reported
  // with the same code and would otherwise appear twice. A birthday equal to the issue date is an
  // error too.
  if (Issued && !Issued->IsEmpty() && (!Issued->Check || Issued->Check(Issued->Value)) && Birthday &&
      !Birthday->IsEmpty() && DateOf(Birthday->Value) >= DateOf(Issued->Value))
    AddProfileVerificationItem("DOCUMENT_ISSUED_INVALID_VALUE", Issued->Path, Results);
  // Runs last, so it sees the items of all the checks above.
  if (PostCheck) PostCheck(*Fields, Results);
}

bool IsProfileTouristUnderTwoYears(const TTouristProfileFieldList& Fields) {
  const TTouristProfileField* Birthday = Fields.FindByKey("BirthDay");
  // An unknown birthday counts as under two years.
  if (!Birthday || Birthday->IsEmpty()) return true;
  int Y, M, D;
  // A birthday of 29.02.2024 gives 29.02.2026, which cannot be encoded, so D drops to 28 and the
  // limit is 28.02.2026. The test on D ends the loop at 28 even if the encoding keeps failing.
  DecodeDate(DateOf(Birthday->Value), Y, M, D);
  // Two calendar years on; 29 February falls back to the 28th in a common year.
  TDateTime TwoYears;
  while (!TryEncodeDate(Y + 2, M, D, TwoYears) && D > 28) --D;
  // On the second birthday itself the answer is already false.
  return TodayUTC() < TwoYears;
}
