// What the order book model asks of the running program, in one place. A service the model needs
// from a higher layer (the application tree, the tourist profile classes, the edition, the clock)
// is one member here: the program installs the members at its start (InitializeOrderBookModel),
// empties them at its end (FinalizeOrderBookModel), and a test installs only what it needs. An
// empty member gives the answer its comment names. A new service is one more member, never a new
// global of its own.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "runtime/Variant.h"

class TgarApplicationItem;

struct TvkoOrderModelHooks {
  // The reference-book item of a name ("adOrderBook", "asoOrderBookChangeCost", ...); empty: none.
  std::function<TgarApplicationItem*(const std::string& Name)> ReferenceBookItem;
  // The security object behind an object kind; empty: none (the right is refused).
  std::function<TgarApplicationItem*(uint8_t Kind)> ObjectKindSecurityObject;
  // Whether a seat with a ticket (Ticketed) or only a reservation locks its tourist, as the
  // supplier's tourist profile class (by its CLSID) says; empty: the class is not registered (an error).
  std::function<bool(const TGUID& Clsid, bool Ticketed)> TouristProfileSeatAnswer;
  // The application environment's kind (1 in the agency edition); empty: 0.
  std::function<int32_t()> ApplicationEnvironmentKind;
  // The current moment in UTC; empty: the system clock.
  std::function<TDateTime()> Now;
  // The user's local time of a UTC moment; empty: the program's zone.
  std::function<TDateTime(TDateTime UtcTime)> UserLocalTime;
};

// The model's one hooks structure.
TvkoOrderModelHooks& OrderModelHooks();
