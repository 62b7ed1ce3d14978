/*
 * Ties the class names of the hotel and transport contract edit frames to their classes in the
 * registry, and takes the same two names out again.
 */
#include "contracts/vkoContractFrames.h"

#include "contracts/vkoHotelContractEditFrm.h"
#include "contracts/vkoTranspContractEditFrm.h"
#include "framework/ui/garDocOpen.h"
#include "runtime/pulClassRegistry.h"

void RegisterVkoContractFrames() {
  RegisterEditFrameClass<TvkoHotelContractEditFrame>("TvkoHotelContractEditFrame");
  RegisterEditFrameClass<TvkoTranspContractEditFrame>("TvkoTranspContractEditFrame");
}

void UnregisterVkoContractFrames() {
  UnregisterClassFactory("TvkoHotelContractEditFrame");
  UnregisterClassFactory("TvkoTranspContractEditFrame");
}
