/*
 * Applies the VIPService rules by adjusting the field list in a pre-check, which
 * ValidateTouristProfile runs before it verifies the fields. No post-check is passed, so document
 * type and issue country are not compared here.
 */
#include "tourism/reference/vkoVIPServiceTouristProfile.h"

#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"

TGUID TvkoVIPServiceTouristProfile::GetProfileClsid() const { return TextToGUID("{4F025C77-87DB-450F-91CF-BE67CB015540}"); }

void TvkoVIPServiceTouristProfile::Verify(const std::string& ProfileText, TvkcTouristProfileVerificationArray& Results) const {
  ValidateTouristProfile(ProfileText, VIPServicePreCheck, nullptr, Results);
}

const TvkoVIPServiceTouristProfile& TvkoVIPServiceTouristProfile::Instance() {
  static const TvkoVIPServiceTouristProfile Profile;
  return Profile;
}

bool IsVIPServiceDocumentType(const Variant& Value) {
  return IsBaseDocumentType(Value) || VarToStr(Value) == "NATIONAL_PASSPORT";
}

void VIPServicePreCheck(const std::string& /*ProfileText*/, TTouristProfileFieldList& Fields) {
  if (TTouristProfileField* Type = Fields.FindByKey("DocType")) {
    Type->Check = IsVIPServiceDocumentType;
    // The value is read as it stands in the profile, before it is verified. PASSPORT leaves the
    // middle name's setting unchanged.
    if (VarToStr(Type->Value) == "NATIONAL_PASSPORT")
      if (TTouristProfileField* Middle = Fields.FindByKey("MiddleNameLat")) Middle->Optional = true;
  }
  // An empty BirthDay counts as under 2 years too, so a profile without a date needs no contact
  // either.
  if (Fields.FindByKey("BirthDay") && IsProfileTouristUnderTwoYears(Fields))
    for (const char* Key : {"ContactType", "ContactAddress"})
      if (TTouristProfileField* Field = Fields.FindByKey(Key)) Field->Optional = true;
}
