/*
 * Puts the two service sub-frames into the class registry under the FrameClass names of their
 * document descriptors and takes them out again. The two functions name the same pair, so a frame
 * added to one belongs in the other.
 */
#include "orders/nonstandard/vkoNonstandardServiceFrames.h"

#include "framework/ui/garDocOpen.h"
#include "orders/nonstandard/vkoAbodeNonstandardServiceFrm.h"
#include "orders/nonstandard/vkoServiceNonstandardServiceFrm.h"
#include "orders/model/vkoNonstandardServiceDocuments.h"
#include "runtime/pulClassRegistry.h"

void RegisterNonstandardServiceFrames() {
  RegisterEditFrameClass<TvkoAbodeNonstandardServiceFrame>(vkoAbodeNonstandardServiceDocument.FrameClass);
  RegisterEditFrameClass<TvkoServiceNonstandardServiceFrame>(vkoServiceNonstandardServiceDocument.FrameClass);
}

void UnregisterNonstandardServiceFrames() {
  UnregisterClassFactory(vkoAbodeNonstandardServiceDocument.FrameClass);
  UnregisterClassFactory(vkoServiceNonstandardServiceDocument.FrameClass);
}
