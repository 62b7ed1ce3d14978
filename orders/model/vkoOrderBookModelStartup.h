// What the order book model needs of the running program, installed at its start: the reference
// book items it names (found on the application framework's tree, so that rights come from the
// session's privileges), the security object behind each object kind, the suppliers' tourist
// profile classes and their answers for reserved and ticketed seats, and the user's local day.
#pragma once

#include <cstdint>
#include <functional>

#include "runtime/Variant.h"

class TgarApplicationItem;

// Object kinds the order book asks rights for (CheckObjectKindAccess).
enum : uint8_t {
  // Changing a tourist of an order that has begun: the right to edit orders after the fact.
  okStartedOrderTourist = 1,
};

void InitializeOrderBookModel();
void FinalizeOrderBookModel();

// The item of that name on the framework's tree (a security object or any application item), the
// first found depth first; nullptr without a framework or such an item.
TgarApplicationItem* FindFrameworkItemByName(const std::string& Name);
// The security object's name behind an object kind ("" for a kind nobody registered).
std::string GetObjectKindSecurityObjectName(uint8_t ObjectKind);

// The current moment in UTC as the order book reads it (tests inject a clock).
std::function<TDateTime()>& OrderBookNowHook();
TDateTime OrderBookNowUTC();
// The user's local time of a UTC moment; the program's zone unless a test injects another.
std::function<TDateTime(TDateTime UtcTime)>& UserLocalTimeHook();
TDateTime UserLocalTime(TDateTime UtcTime);
// The calendar day (local midnight) of a UTC moment in the user's zone.
TDateTime UserLocalDay(TDateTime UtcTime);
