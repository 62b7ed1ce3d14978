#include "vkoSupplierTouristProfiles.h"

#include "vkoAviaCenterTouristProfile.h"
#include "vkoBerinAviaTouristProfile.h"
#include "vkoVIPServiceTouristProfile.h"

void RegisterSupplierTouristProfiles() {
  RegisterTouristProfileClass(&TvkoVIPServiceTouristProfile::Instance());
  RegisterTouristProfileClass(&TvkoAviaCenterTouristProfile::Instance());
  RegisterTouristProfileClass(&TvkoBerinAviaTouristProfile::Instance());
}

void UnregisterSupplierTouristProfiles() {
  UnregisterTouristProfileClass(&TvkoBerinAviaTouristProfile::Instance());
  UnregisterTouristProfileClass(&TvkoAviaCenterTouristProfile::Instance());
  UnregisterTouristProfileClass(&TvkoVIPServiceTouristProfile::Instance());
}
