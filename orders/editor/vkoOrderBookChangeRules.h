// Whether services of an order book may still be changed or annulled: by the book's status and by
// the invoice state of one order. Mode 0 change, 1 annul, 2 change and annul. A refusal gives the
// message the user is shown (empty when allowed).
#pragma once

#include <cstdint>
#include <string>

#include "runtime/Variant.h"

class TDataSet;

struct TvkoChangeRuleRights {
  bool AgencyEditor = false;            // the agency edition's editor
  bool OwnSupplierOfAllOrders = false;  // every order is supplied by the user's own agency
  bool Avoidance = false;               // "Аннулирование услуг"
  bool EditAfterPrepaidPaidFixed = false;
};

// Invoiced: the book's status went beyond 1 ("Бронь") now or before.
bool StatusAllowsServiceChange(bool Invoiced, const Variant& Status, uint8_t Mode, const TvkoChangeRuleRights& Rights,
                               std::string& Message);
// InvoiceState: the order's invoice state 0-8 (1 and 2 allow everything).
bool InvoiceAllowsOrderChange(uint8_t InvoiceState, uint8_t Mode, const TvkoChangeRuleRights& Rights, std::string& Message);

// The customer of a book with orders stays: False when the book has orders, a customer, and one of
// TouragencyId, CorporativeClientId, PersonId holds the value it was loaded with (a customer
// chosen since can still be replaced).
bool CanChangeCustomer(TDataSet& Book, bool HasOrders, bool CustomerEmpty);
// Why the customer stays (with the customer's display text), empty when there is no customer.
std::string CustomerLockedMessage(TDataSet& Book, const std::string& CustomerText);

// Every order of the five kinds has SupplierId = the user's own agency (the sub-agency when the
// user has one, else the agency); False without orders' agency.
bool IsOwnSupplierOfAllOrders(TDataSet& Book, const Variant& SubagencyId, const Variant& TouragencyId);
