// The tourist profile rules of the outside supplier VIPService ("ВИП Сервис").
#pragma once

#include "tourism/reference/vkcTouristProfile.h"

class TvkoVIPServiceTouristProfile : public TvkcTouristProfile {
public:
  std::string ClassName() const override { return "TvkoVIPServiceTouristProfile"; }
  // {4F025C77-87DB-450F-91CF-BE67CB015540}
  TGUID GetProfileClsid() const override;
  void Verify(const std::string& ProfileText, TvkcTouristProfileVerificationArray& Results) const override;
  bool LocksTouristAfterReservation() const override { return true; }
  bool LocksTouristAfterTicketing() const override { return true; }
  static const TvkoVIPServiceTouristProfile& Instance();
};

// Document types: the base three and "NATIONAL_PASSPORT" (whose holders need no Latin middle
// name); no contact is needed for a tourist under 2 years.
void VIPServicePreCheck(const std::string& ProfileText, TTouristProfileFieldList& Fields);
bool IsVIPServiceDocumentType(const Variant& Value);
