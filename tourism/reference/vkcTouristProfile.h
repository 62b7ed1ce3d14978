// Tourist profiles: each tourist's personal data for an air ticket (Latin names, sex, birthday,
// one document, one contact) kept as XML and checked against the rules of the supplier that will
// receive it. The profile classes (one per supplier, known by a CLSID), the per-tourist CLSID
// lists, the field model with its result codes, the base checks and the validation procedure.
//
//   <TouristProfile><Person LastNameLat="IVANOV" Gender="MALE" Birthday="1980-05-01"/>
//     <DocumentList><Document Type="PASSPORT" Number="4500123456" Issued="2010-01-01"/></DocumentList>
//     <ContactList><Contact Type="PHONE" Address="79161234567"/></ContactList></TouristProfile>
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Variant.h"
#include "runtime/pulXmlUtils.h"

// One result: a code ("PERSON_GENDER_MISSING", ...) and the path of the attribute it is about
// (/TouristProfile/Person/@Gender; empty for an element the profile lacks).
struct TvkcTouristProfileVerificationType {
  std::string Code;
  std::string Path;
  friend bool operator==(const TvkcTouristProfileVerificationType&, const TvkcTouristProfileVerificationType&) = default;
};
using TvkcTouristProfileVerificationArray = std::vector<TvkcTouristProfileVerificationType>;

// The rules of one supplier (one shared instance per class).
class TvkcTouristProfile {
public:
  virtual ~TvkcTouristProfile() = default;
  virtual std::string ClassName() const = 0;
  virtual TGUID GetProfileClsid() const = 0;
  virtual void Verify(const std::string& ProfileText, TvkcTouristProfileVerificationArray& Results) const = 0;
  // The order book refuses to change the tourists of an air order once it has a reservation
  // number (a ticket number).
  virtual bool LocksTouristAfterReservation() const = 0;
  virtual bool LocksTouristAfterTicketing() const = 0;
};

// Registration in order; a class registered twice raises "Класс профиля туриста '%s' уже
// зарегистрирован".
void RegisterTouristProfileClass(const TvkcTouristProfile* Class);
void UnregisterTouristProfileClass(const TvkcTouristProfile* Class);
const TvkcTouristProfile* FindTouristProfileClass(const TGUID& Clsid);
// Raises "Класс профиля туриста с идентификатором '%s' не зарегистрирован" for an unknown CLSID.
const TvkcTouristProfile& GetTouristProfileClass(const TGUID& Clsid);

// ---- CLSIDs per tourist ------------------------------------------------------------------------

using TProfileCLSIDArray = std::vector<TGUID>;
struct TvkcTouristProfileListType {
  int32_t Owner = 0;
  TProfileCLSIDArray Clsids;
};
using TvkcTouristProfileListArray = std::vector<TvkcTouristProfileListType>;

void AddTouristProfileClsids(int32_t Owner, const TProfileCLSIDArray& Clsids, TvkcTouristProfileListArray& List);
int32_t IndexOfProfileOwner(const TvkcTouristProfileListArray& List, int32_t Owner);
int32_t IndexOfOwnerProfileClsid(const TvkcTouristProfileListArray& List, int32_t Owner, const TGUID& Clsid);
bool OwnerUsesTouristProfile(const TvkcTouristProfileListArray& List, int32_t Owner, const TGUID& Clsid);
// The owner's first CLSID; the null GUID when it has none.
void GetOwnerFirstProfileClsid(const TvkcTouristProfileListArray& List, int32_t Owner, TGUID& Clsid);
bool OwnerHasTouristProfile(const TvkcTouristProfileListArray& List, int32_t Owner);
void GetAllProfileClsids(const TvkcTouristProfileListArray& List, TProfileCLSIDArray& Clsids);

// ---- fields -----------------------------------------------------------------------------------------

using TTouristProfileCheck = std::function<bool(const Variant& Value)>;

class TTouristProfileField {
public:
  virtual ~TTouristProfileField() = default;
  virtual void ReadValue(const TpulXMLNode& Element, const std::string& Attribute, Variant& Value) = 0;
  virtual bool IsEmpty() const;
  // Missing (unless optional), else invalid when a check refuses the value.
  virtual void VerifyField(TvkcTouristProfileVerificationArray& Results) const;

  std::string MissingCode, InvalidCode;
  bool Optional = false;
  std::string Key;
  Variant Value;
  std::string Path;
  TTouristProfileCheck Check;

protected:
  // Reads the value and the path at creation (no element: Null and an empty path).
  void Init(const TpulXMLNode& Element, const std::string& Attribute);
};

class TTouristProfileStringField : public TTouristProfileField {
public:
  TTouristProfileStringField(const TpulXMLNode& Element, const std::string& Attribute) { Init(Element, Attribute); }
  // The attribute's text, empty when it is missing.
  void ReadValue(const TpulXMLNode& Element, const std::string& Attribute, Variant& Value) override;
};

class TTouristProfiledateField : public TTouristProfileField {
public:
  TTouristProfiledateField(const TpulXMLNode& Element, const std::string& Attribute) { Init(Element, Attribute); }
  // The attribute as a date ("yyyy-mm-dd"), the no-date value when it is missing.
  void ReadValue(const TpulXMLNode& Element, const std::string& Attribute, Variant& Value) override;
};

class TTouristProfileFieldList {
public:
  TTouristProfileField* Add(std::unique_ptr<TTouristProfileField> Field);
  int32_t Count() const { return static_cast<int32_t>(FFields.size()); }
  TTouristProfileField* Items(int32_t Index) const { return FFields.at(static_cast<size_t>(Index)).get(); }
  // The first field with the key, nullptr when none.
  TTouristProfileField* FindByKey(const std::string& Key) const;

private:
  std::vector<std::unique_ptr<TTouristProfileField>> FFields;
};

// The fields of a profile text (Gender, FirstNameLat, LastNameLat, MiddleNameLat, BirthDay, the
// document's date field by its type, DocType, DocNumber, DocIssueCountry, ContactType,
// ContactAddress). A text that is not well-formed raises the XML reader's parse error.
std::unique_ptr<TTouristProfileFieldList> BuildTouristProfileFieldList(const std::string& ProfileText);
void AddProfileVerificationItem(const std::string& Code, const std::string& Path,
                                TvkcTouristProfileVerificationArray& Results);

using TTouristProfilePreCheck = std::function<void(const std::string& ProfileText, TTouristProfileFieldList& Fields)>;
using TTouristProfilePostCheck =
    std::function<void(TTouristProfileFieldList& Fields, TvkcTouristProfileVerificationArray& Results)>;
// "PROFILE_MISSING" for an empty text; otherwise the fields, adjusted by the pre-check, verified,
// the issue date checked against the birthday, then the post-check.
void ValidateTouristProfile(const std::string& ProfileText, const TTouristProfilePreCheck& PreCheck,
                            const TTouristProfilePostCheck& PostCheck, TvkcTouristProfileVerificationArray& Results);

// A tourist counts as under 2 years when the BirthDay field is empty, or when today (UTC) comes
// before the birthday plus 2 calendar years.
bool IsProfileTouristUnderTwoYears(const TTouristProfileFieldList& Fields);

// ---- checks -------------------------------------------------------------------------------------------

bool IsLatinLetter(char32_t C);
bool IsCyrillicLetter(char32_t C);
bool IsDigitChar(char32_t C);
bool HasLatinLetter(const std::string& Text);
bool IsCyrillicText(const std::string& Text);
bool IsDigitText(const std::string& Text);
bool IsLatinText(const Variant& Value);
bool IsGenderValue(const Variant& Value);
bool IsBaseDocumentType(const Variant& Value);
bool IsContactTypeValue(const Variant& Value);
bool IsPassportNumber(const Variant& Value);
bool IsForeignPassportNumber(const Variant& Value);
bool IsNationalPassportNumber(const Variant& Value);
bool IsBirthCertificateNumber(const Variant& Value);
bool IsPhoneNumber(const Variant& Value);
bool IsElevenDigitPhone(const Variant& Value);
bool IsEmailAddress(const Variant& Value);
// Against today's date in UTC; an empty date is the no-date value.
bool IsDateBeforeToday(const Variant& Value);
bool IsDateAfterToday(const Variant& Value);
bool IsDateNotAfterToday(const Variant& Value);
