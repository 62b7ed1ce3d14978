// A test add-on package that requires the common one.
#include "AddonPackage.h"

extern "C" ADDON_EXPORT int AddonACommonInits() { return AddonCommonInits(); }
