// The stand-in's calls behind the order boxes: the detailed answer of the price calculation, the
// demo price list and tariffs it prices by, promo actions and their member check, payment
// schedules and the price changes of a book's orders.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "appserver/AppServerDatabase.h"
#include "appserver/OrderBookPricing.h"
#include "runtime/Variant.h"

// Call 318 in details mode: [rows per line, tariff kind and day (a day's own rows have a DateDay,
// a line's summary rows none), rows per line and month].
Variant CalculateOrderPriceDetails(TAppServerDatabase& Db, const std::vector<TOrderCalcRequest>& Orders);
// The demo price list (the caller holds the database's lock), and the percent of a demo tariff of
// a type (none when the tariff is empty, unknown, of another type or closed).
TDemoPriceLookup DemoPriceLookup(TAppServerDatabase& Db);
std::optional<double> DemoTariffPercent(TAppServerDatabase& Db, const Variant& TariffId, int32_t TariffType);
// One order priced as the book's calculation prices it (call 318, and the invoices of a save): its
// request's discount and commission tariffs, its totals in its currency by its exchange rule at
// Today (the caller holds the database's lock).
TOrderPrice PriceOrder(TAppServerDatabase& Db, const TOrderCalcRequest& Order, const TDemoPriceLookup& Prices,
                       const std::vector<TDemoPenaltyRule>& Rules, int32_t Today);
// Whom services offered and booked with a stay are priced for: the customer kind (1 touragency, 2
// subagency, 3 corporate client, 4 private person) and the contracts it buys by.
struct TDemoCustomer {
  int32_t Kind = 0;
  Variant TouragencyContractId, SubagencyCardId, CorporativeClientContractId, PersonalCardId;
};
// The demo prices as that customer buys them: the sale price less the discount (a tariff of type
// 1003) of the price list of the kind's contract (a subagency's: its card's touragency contract).
// Only the contract decides, so that the offers and the booking of the same customer agree. The
// caller holds the database's lock.
TDemoPriceLookup CustomerPriceLookup(TAppServerDatabase& Db, const TDemoCustomer& Customer);
// The demo penalty rules of cancelled lines (the caller holds the database's lock).
std::vector<TDemoPenaltyRule> DemoPenaltyRules(TAppServerDatabase& Db);

// Call 329: 0 no such member of the promo action of that code, 1 found (with a typed code: it
// matches), 2 the typed code does not match, 3 the member's check is locked after too many
// wrong codes.
inline constexpr int64_t MaxPromoMemberFailures = 5;
int32_t CheckPromoMember(TAppServerDatabase& Db, const std::string& PromoCode, const std::string& MemberId,
                         const std::string& TypedCode);
// A promo action in work at Date (the server's day), found by its id or its code: its verification
// method, code and the percent of its discount tariff (none without one). The caller may hold the
// database's lock.
struct TDemoPromoAction {
  int32_t Id = 0, VerificationMethod = 1;
  std::string PromoCode;
  std::optional<double> DiscountPercent;
  // The special tariffs an order sold within the action takes (Null: none).
  Variant DiscountTariffId = Variant::Null(), CommissionTariffId = Variant::Null();
};
std::optional<TDemoPromoAction> ActivePromoAction(TAppServerDatabase& Db, const Variant& Id, const std::string& Code, double Date);
// The promo action a booking names by its code, with the member and the code he typed: valid when
// no code is named, or when the action is in work at Date and a member it asks for is confirmed
// (by his code where the action's method asks one). Checked, when given, gets the action (none
// without a code) and the member, kept only where the action asks for one.
struct TBookingPromo {
  std::optional<TDemoPromoAction> Action;
  std::string MemberId;
};
bool IsBookingPromoValid(TAppServerDatabase& Db, const std::string& Code, const std::string& MemberId,
                         const std::string& TypedCode, double Date, TBookingPromo* Checked = nullptr);
// The order boxes' tables, demo rows and calls joined to the domains they belong with.
class TAppServerCatalog;
void ExtendOrderBoxes(TAppServerCatalog& Catalog);
// The columns the boxes read beside the tourism and order book tables' own, with their demo values.
void AddOrderBoxLinksDomain(TAppServerCatalog& Catalog);
// Provider vko_Reservation_GetPaymentSchedule: the begin day of a reservation's XML
// (BeginDate="YYYY-MM-DD"), and the schedule's packet (PaymentScheduleDate,
// PaymentSchedulePrepayPercent).
std::optional<int32_t> ReservationBeginDay(const std::string& Xml);
// The day of a seat booking document's first leg (its Transportation line); none for a document
// that is not one.
std::optional<int32_t> TripDocumentBeginDay(const std::string& Xml);
Variant ReadPaymentSchedule(TAppServerDatabase& Db, const std::vector<TAppServerParam>& Params);
