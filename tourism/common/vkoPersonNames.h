// The names of private persons for texts and grid cells: read from the tour operator's reference
// books by the person's key (his contact holds the name parts).
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "runtime/Variant.h"

// Last, first and middle name of the private person in the interface language; the key itself
// where he cannot be read (no session, no right, no such person). Empty for an empty key.
std::string PrivatePersonNameOf(const Variant& PersonId);

// The names of the persons a list shows, each read once until cleared (a list reread asks again).
class TvkoPersonNames {
public:
  std::string NameOf(const Variant& PersonId);
  void Clear() { FNames.clear(); }

private:
  std::map<int32_t, std::string> FNames;
};
