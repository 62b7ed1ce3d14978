// What the test add-on packages share.
#pragma once

#define ADDON_EXPORT __attribute__((visibility("default")))

extern "C" int AddonCommonInits();
