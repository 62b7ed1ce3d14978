/*
 * Ties the name of each card to its frame class in the class registry, so that a card can be made
 * from its name.
 */
#include "tourism/cards/vkcCardFrames.h"

#include "framework/ui/garDocOpen.h"
#include "runtime/pulClassRegistry.h"
#include "tourism/cards/vkcBankEditFrm.h"
#include "tourism/cards/vkcJuridicalPersonEditFrm.h"
#include "tourism/cards/vkcPartnerEditFrm.h"
#include "tourism/cards/vkcPersonEditFrm.h"
#include "tourism/cards/vkcSPOViewFrm.h"

void RegisterVkcCardFrames() {
  RegisterEditFrameClass<TvkcBankEditFrame>("TvkcBankEditFrame");
  RegisterEditFrameClass<TvkcJuridicalPersonEditFrame>("TvkcJuridicalPersonEditFrame");
  RegisterEditFrameClass<TvkcPartnerEditFrame>("TvkcPartnerEditFrame");
  RegisterEditFrameClass<TvkcPersonEditFrame>("TvkcPersonEditFrame");
  RegisterEditFrameClass<TvkcSPOViewFrame>("TvkcSPOViewFrame");
}

void UnregisterVkcCardFrames() {
  // This list repeats the names registered above by hand: a card added there but not here would
  // stay registered after this call.
  for (const char* Name : {"TvkcBankEditFrame", "TvkcJuridicalPersonEditFrame", "TvkcPartnerEditFrame", "TvkcPersonEditFrame", "TvkcSPOViewFrame"})
    UnregisterClassFactory(Name);
}
