/*
 * Hands the shared instances of the supplier rules to the class registry by address, and takes the
 * same addresses back in reverse order. Registering again without unregistering first raises the
 * duplicate-class error.
 */
#include "tourism/reference/vkoSupplierTouristProfiles.h"

#include "tourism/reference/vkoAviaCenterTouristProfile.h"
#include "tourism/reference/vkoBerinAviaTouristProfile.h"
#include "tourism/reference/vkoVIPServiceTouristProfile.h"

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
