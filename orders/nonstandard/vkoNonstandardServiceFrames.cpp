#include "orders/nonstandard/vkoNonstandardServiceFrames.h"

#include "framework/ui/garDocOpen.h"
#include "orders/nonstandard/vkoServiceNonstandardServiceFrm.h"
#include "runtime/pulClassRegistry.h"

void RegisterNonstandardServiceFrames() {
  RegisterEditFrameClass<TvkoServiceNonstandardServiceFrame>("TvkoServiceNonstandardServiceFrame");
}

void UnregisterNonstandardServiceFrames() {
  UnregisterClassFactory("TvkoServiceNonstandardServiceFrame");
}
