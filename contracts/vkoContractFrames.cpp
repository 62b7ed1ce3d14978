#include "contracts/vkoContractFrames.h"

#include "contracts/vkoHotelContractEditFrm.h"
#include "framework/ui/garDocOpen.h"
#include "runtime/pulClassRegistry.h"

void RegisterVkoContractFrames() { RegisterEditFrameClass<TvkoHotelContractEditFrame>("TvkoHotelContractEditFrame"); }

void UnregisterVkoContractFrames() { UnregisterClassFactory("TvkoHotelContractEditFrame"); }
