// A test add-on package that requires the common one.
#include "session/tests/packages/AddonPackage.h"

extern "C" ADDON_EXPORT int AddonBCommonInits() { return AddonCommonInits(); }
