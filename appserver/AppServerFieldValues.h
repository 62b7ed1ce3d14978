// The values a save stores, checked against the fields their provider declares: a text no longer
// than its width, numbers finite and within their type, dates within the calendar, codes within
// their domain. A value beyond its field once made the book unreadable to everyone.
#pragma once

#include <string>

#include "protocol/protDescriptors.h"
#include "runtime/Variant.h"

// What is wrong with Value for the field (empty when it fits); Null and Empty always fit. A
// multi-language value is its blob's bytes or the readable text the tables keep ("RUS=...|EN=...").
std::string SavedValueFault(const TprotField& Field, const Variant& Value);

// Raises, naming the field ("Note", or "vko_Tourist.LastName" in a nested dataset), at the first
// value of the delta packet that its declared field cannot hold: every value of a new row and
// every changed value of a modified one, in every nested dataset. A field the declaration lacks is
// held to its own type's bounds (finite numbers, dates within the calendar).
void CheckSavedValues(const Variant& DeltaPacket, const TprotDataSet& Declared);
