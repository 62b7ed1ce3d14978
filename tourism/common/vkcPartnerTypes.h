// Partner types: type 1 is the tour operator's own, which no partner is of; the lists a user picks
// a partner's type from offer the others (a stored type 1 still shows its name).
#pragma once

#include <cstdint>

inline bool IsPartnerTypeOffered(int32_t TypeId) { return TypeId > 1; }
