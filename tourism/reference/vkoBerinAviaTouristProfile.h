// The tourist profile rules of the tour operator's own air service ("Авиа БЕРИН").
#pragma once

#include "tourism/reference/vkcTouristProfile.h"

class TvkoBerinAviaTouristProfile : public TvkcTouristProfile {
public:
  std::string ClassName() const override { return "TvkoBerinAviaTouristProfile"; }
  // {55C873F2-70FF-434A-A655-6B8C16966CDE}
  TGUID GetProfileClsid() const override;
  void Verify(const std::string& ProfileText, TvkcTouristProfileVerificationArray& Results) const override;
  bool LocksTouristAfterReservation() const override { return true; }
  bool LocksTouristAfterTicketing() const override { return true; }
  static const TvkoBerinAviaTouristProfile& Instance();
};

// Document types: the base three and "OTHER_DOCUMENT" (whose holders need no Latin middle name);
// no contact needed at any age.
void BerinAviaPreCheck(const std::string& ProfileText, TTouristProfileFieldList& Fields);
bool IsBerinAviaDocumentType(const Variant& Value);
