// The tourist profile rules of the outside supplier AviaCenter ("Авиа Центр").
#pragma once

#include "tourism/reference/vkcTouristProfile.h"

class TvkoAviaCenterTouristProfile : public TvkcTouristProfile {
public:
  std::string ClassName() const override { return "TvkoAviaCenterTouristProfile"; }
  // {CB917B32-C1A0-43EA-B189-9D3BD7AFE5A9}
  TGUID GetProfileClsid() const override;
  void Verify(const std::string& ProfileText, TvkcTouristProfileVerificationArray& Results) const override;
  bool LocksTouristAfterReservation() const override { return true; }
  bool LocksTouristAfterTicketing() const override { return true; }
  static const TvkoAviaCenterTouristProfile& Instance();
};

// Document types: the base three and "NATIONAL_PASSPORT"; no Latin middle name needed; no contact
// under 2 years; a phone of exactly 11 digits.
void AviaCenterPreCheck(const std::string& ProfileText, TTouristProfileFieldList& Fields);
// No blank in the document number; the document type must fit the issue country.
void AviaCenterPostCheck(TTouristProfileFieldList& Fields, TvkcTouristProfileVerificationArray& Results);
bool IsAviaCenterDocumentType(const Variant& Value);
