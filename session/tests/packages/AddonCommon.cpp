// A test add-on package that others require: counts its package initialisations and finalisations.
#include "session/tests/packages/AddonPackage.h"

namespace {
int Inits = 0, Finis = 0;
} // namespace

extern "C" ADDON_EXPORT void VoyaInitializePackage() { ++Inits; }
extern "C" ADDON_EXPORT void VoyaFinalizePackage() { ++Finis; }
extern "C" ADDON_EXPORT int AddonCommonInits() { return Inits; }
extern "C" ADDON_EXPORT int AddonCommonFinis() { return Finis; }
