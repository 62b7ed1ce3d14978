/*
 * Connects the order book model to the running program. InitializeOrderBookModel registers the
 * remoting classes, then fills three hooks with lambdas that search the application framework's
 * tree or ask a tourist profile. FinalizeOrderBookModel clears those hooks again. The clock
 * functions first ask an injectable hook and fall back to the runtime's own time.
 */
#include "orders/model/vkoRemotingLists.h"
#include "orders/model/vkoOrderBookModelStartup.h"

#include <cmath>
#include <string>

#include "framework/garAppFramework.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulTimezone.h"
#include "tourism/reference/vkcTouristProfile.h"
#include "orders/model/vkoOrderBookChecks.h"
#include "orders/model/vkoOrderModelHooks.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "tourism/reference/vkoSupplierTouristProfiles.h"

namespace {

// Tests the item itself before its children, so a parent wins over a descendant of the same name.
// A null item ends the search, which also covers a missing framework.
TgarApplicationItem* FindIn(TgarApplicationItem* Item, const std::string& Name) {
  if (!Item) return nullptr;
  if (AnsiSameText(Item->Name(), Name)) return Item;
  for (int I = 0; I < Item->GetTreeChildCount(); ++I)
    if (TgarApplicationItem* Found = FindIn(Item->GetTreeChild(I), Name)) return Found;
  return nullptr;
}

// The profiles were registered here (not by someone before the model started).
bool ProfilesRegisteredHere = false;

}  // namespace

TgarApplicationItem* FindFrameworkItemByName(const std::string& Name) {
  return Name.empty() ? nullptr : FindIn(GetApplicationFramework(), Name);
}

std::string GetObjectKindSecurityObjectName(uint8_t ObjectKind) {
  switch (ObjectKind) {
    case okStartedOrderTourist:
      return "asoOrderBookBackdating";
    default:
      // An empty name makes FindFrameworkItemByName answer nullptr, so the security hook gives
      // nullptr for an unknown kind.
      return {};
  }
}

TvkoOrderModelHooks& OrderModelHooks() {
  static TvkoOrderModelHooks Hooks;
  return Hooks;
}

std::function<TDateTime()>& OrderBookNowHook() { return OrderModelHooks().Now; }

TDateTime OrderBookNowUTC() {
  const auto& Hook = OrderBookNowHook();
  return Hook ? Hook() : NowUTC();
}

std::function<TDateTime(TDateTime)>& UserLocalTimeHook() { return OrderModelHooks().UserLocalTime; }

TDateTime UserLocalTime(TDateTime UtcTime) {
  const auto& Hook = UserLocalTimeHook();
  return Hook ? Hook(UtcTime) : UTCTimeToLocalTime(UtcTime);
}

// Dates count days with the time as the fraction, so a local time of 45000.75 becomes 45000.0.
TDateTime UserLocalDay(TDateTime UtcTime) { return std::floor(static_cast<double>(UserLocalTime(UtcTime))); }

void InitializeOrderBookModel() {
  RegisterOrderBookRemotingClasses();
  // The order book's reference-book items are the session's, wherever its modules declare them.
  VkoReferenceBookItemResolver() = [](const std::string& Name) { return FindFrameworkItemByName(Name); };
  ObjectKindSecurityObjectHook() = [](uint8_t Kind) {
    return FindFrameworkItemByName(GetObjectKindSecurityObjectName(Kind));
  };
  // The suppliers' profile classes answer whether a reserved or ticketed seat locks its tourist.
  if (!FindTouristProfileClass(TextToGUID("{CB917B32-C1A0-43EA-B189-9D3BD7AFE5A9}"))) {
    RegisterSupplierTouristProfiles();
    // Remembered so that finalization leaves alone profiles that were registered before this call.
    ProfilesRegisteredHere = true;
  }
  TouristProfileSeatAnswerHook() = [](const TGUID& Clsid, bool Ticketed) {
    const TvkcTouristProfile& Profile = GetTouristProfileClass(Clsid);
    return Ticketed ? Profile.LocksTouristAfterTicketing() : Profile.LocksTouristAfterReservation();
  };
}

void FinalizeOrderBookModel() {
  UnregisterOrderBookRemotingClasses();
  // Cleared before the profile classes are unregistered, so the hook cannot ask for a class that
  // is gone.
  TouristProfileSeatAnswerHook() = nullptr;
  if (ProfilesRegisteredHere) UnregisterSupplierTouristProfiles();
  ProfilesRegisteredHere = false;
  ObjectKindSecurityObjectHook() = nullptr;
  VkoReferenceBookItemResolver() = nullptr;
}
