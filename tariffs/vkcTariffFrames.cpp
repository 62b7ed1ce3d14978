/*
 * Enters the hotel tariff card in the class registry under a fixed name, and removes it again.
 */
#include "tariffs/vkcTariffFrames.h"

#include "framework/ui/garDocOpen.h"
#include "runtime/pulClassRegistry.h"
#include "tariffs/vkcHotelTariffEditFrm.h"

void RegisterVkcTariffFrames() { RegisterEditFrameClass<TvkcHotelTariffEditFrame>("TvkcHotelTariffEditFrame"); }

void UnregisterVkcTariffFrames() { UnregisterClassFactory("TvkcHotelTariffEditFrame"); }
