/*
 * Applies the AviaCenter rules through two hooks that Verify hands to ValidateTouristProfile. The
 * pre-check runs before the fields are verified, so it can still replace their Check and Optional
 * settings. The post-check runs afterwards and adds results of its own, including one that
 * compares two fields. Both look fields up by key and skip a rule when its field is not in the
 * list.
 */
#include "tourism/reference/vkoAviaCenterTouristProfile.h"

#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"

TGUID TvkoAviaCenterTouristProfile::GetProfileClsid() const { return TextToGUID("{CB917B32-C1A0-43EA-B189-9D3BD7AFE5A9}"); }

void TvkoAviaCenterTouristProfile::Verify(const std::string& ProfileText, TvkcTouristProfileVerificationArray& Results) const {
  ValidateTouristProfile(ProfileText, AviaCenterPreCheck, AviaCenterPostCheck, Results);
}

const TvkoAviaCenterTouristProfile& TvkoAviaCenterTouristProfile::Instance() {
  static const TvkoAviaCenterTouristProfile Profile;
  return Profile;
}

bool IsAviaCenterDocumentType(const Variant& Value) {
  return IsBaseDocumentType(Value) || VarToStr(Value) == "NATIONAL_PASSPORT";
}

void AviaCenterPreCheck(const std::string& /*ProfileText*/, TTouristProfileFieldList& Fields) {
  if (TTouristProfileField* Type = Fields.FindByKey("DocType")) {
    Type->Check = IsAviaCenterDocumentType;
    if (TTouristProfileField* Middle = Fields.FindByKey("MiddleNameLat")) Middle->Optional = true;
  }
  // An empty BirthDay also counts as under 2 years, so it lifts the contact requirement as well.
  if (Fields.FindByKey("BirthDay") && IsProfileTouristUnderTwoYears(Fields))
    for (const char* Key : {"ContactType", "ContactAddress"})
      if (TTouristProfileField* Field = Fields.FindByKey(Key)) Field->Optional = true;
  TTouristProfileField* ContactType = Fields.FindByKey("ContactType");
  TTouristProfileField* Address = Fields.FindByKey("ContactAddress");
  // Only a PHONE contact gets the 11-digit check; any other type keeps the check the field was
  // built with.
  if (ContactType && Address && VarToStr(ContactType->Value) == "PHONE") Address->Check = IsElevenDigitPhone;
}

void AviaCenterPostCheck(TTouristProfileFieldList& Fields, TvkcTouristProfileVerificationArray& Results) {
  if (const TTouristProfileField* Number = Fields.FindByKey("DocNumber"))
    if (VarToStr(Number->Value).find(' ') != std::string::npos)
      AddProfileVerificationItem("DOCUMENT_NUMBER_INVALID_FORMAT", Number->Path, Results);
  const TTouristProfileField* Type = Fields.FindByKey("DocType");
  const TTouristProfileField* Country = Fields.FindByKey("DocIssueCountry");
  if (!Type || !Country) return;
  const std::string T = VarToStr(Type->Value), C = VarToStr(Country->Value);
  const bool Russian = C == "RU" || C == "RUS";
  // A birth certificate fits any country. FOREIGN_PASSPORT with "RUS" passes, but with "DE" it is
  // reported, as is PASSPORT. An empty country takes the non-Russian branch.
  const bool Fits = Russian ? T == "PASSPORT" || T == "BIRTH_CERTIFICATE" || T == "FOREIGN_PASSPORT"
                            : T == "NATIONAL_PASSPORT" || T == "BIRTH_CERTIFICATE";
  // The result carries the country's path, not the path of the document type.
  if (!Fits) AddProfileVerificationItem("DOCUMENT_TYPE_NOT_FIT_TO_CITIZENSHIP", Country->Path, Results);
}
