#include "tourism/cards/vkcCardFrames.h"

#include "framework/desktop/bifDesktopTree.h"
#include "framework/ui/garDocOpen.h"
#include "runtime/pulClassRegistry.h"
#include "tourism/cards/vkcBankEditFrm.h"
#include "tourism/cards/vkcJuridicalPersonEditFrm.h"
#include "tourism/cards/vkcPartnerEditFrm.h"
#include "tourism/cards/vkcPersonEditFrm.h"
#include "tourism/cards/vkcSPOViewFrm.h"
#include "tourism/cards/zepTuneUsersViewFrm.h"

void RegisterVkcCardFrames() {
  RegisterEditFrameClass<TvkcBankEditFrame>("TvkcBankEditFrame");
  RegisterEditFrameClass<TvkcJuridicalPersonEditFrame>("TvkcJuridicalPersonEditFrame");
  RegisterEditFrameClass<TvkcPartnerEditFrame>("TvkcPartnerEditFrame");
  RegisterEditFrameClass<TvkcPersonEditFrame>("TvkcPersonEditFrame");
  RegisterEditFrameClass<TvkcSPOViewFrame>("TvkcSPOViewFrame");
  RegisterTuneUsersView();
}

void UnregisterVkcCardFrames() {
  for (const char* Name : {"TvkcBankEditFrame", "TvkcJuridicalPersonEditFrame", "TvkcPartnerEditFrame", "TvkcPersonEditFrame", "TvkcSPOViewFrame",
                           "TzepTuneUsersViewFrame"})
    UnregisterClassFactory(Name);
  SetDesktopViewHiddenRule("aeTuneUser", nullptr);
}
