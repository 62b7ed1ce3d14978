// The language ids the runtime's multi-language tests share.
#pragma once

#include "runtime/pulMultiLanguage.h"

inline const TpulLanguageId RUS = LanguageCodeToId("RUS");
inline const TpulLanguageId EN = LanguageCodeToId("EN");
