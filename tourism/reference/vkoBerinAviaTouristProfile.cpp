/*
 * Applies the rules of the own air service by relaxing the field list before
 * ValidateTouristProfile verifies it. There is no post-check, so nullptr is passed in its place
 * and the rules live entirely in the Check and Optional settings of the fields.
 */
#include "tourism/reference/vkoBerinAviaTouristProfile.h"

#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"

TGUID TvkoBerinAviaTouristProfile::GetProfileClsid() const { return TextToGUID("{55C873F2-70FF-434A-A655-6B8C16966CDE}"); }

void TvkoBerinAviaTouristProfile::Verify(const std::string& ProfileText, TvkcTouristProfileVerificationArray& Results) const {
  ValidateTouristProfile(ProfileText, BerinAviaPreCheck, nullptr, Results);
}

const TvkoBerinAviaTouristProfile& TvkoBerinAviaTouristProfile::Instance() {
  static const TvkoBerinAviaTouristProfile Profile;
  return Profile;
}

bool IsBerinAviaDocumentType(const Variant& Value) {
  return IsBaseDocumentType(Value) || VarToStr(Value) == "OTHER_DOCUMENT";
}

void BerinAviaPreCheck(const std::string& /*ProfileText*/, TTouristProfileFieldList& Fields) {
  if (TTouristProfileField* Type = Fields.FindByKey("DocType")) {
    Type->Check = IsBerinAviaDocumentType;
    // With PASSPORT, for example, the middle name keeps the setting it was built with.
    if (VarToStr(Type->Value) == "OTHER_DOCUMENT")
      if (TTouristProfileField* Middle = Fields.FindByKey("MiddleNameLat")) Middle->Optional = true;
  }
  // Optional lifts the missing result; it does not remove the check on a contact that is given.
  for (const char* Key : {"ContactType", "ContactAddress"})
    if (TTouristProfileField* Field = Fields.FindByKey(Key)) Field->Optional = true;
}
