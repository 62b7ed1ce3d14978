// The private persons a user created from a person editor, handed to the tourism common server
// (call 302), which keeps them for its search of duplicate persons.
//
//   SubmitPersonIds(IdListTextToVarArray("12, 15, ", false, true));
#pragma once

#include <cstdint>

#include "runtime/Variant.h"

// Sends the ids (an id array: a byte array of 32-bit ids, or a variant array); answers how many
// the server took. Nothing is sent for an empty value.
int32_t SubmitPersonIds(const Variant& Ids);
