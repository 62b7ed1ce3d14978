// The rules an order box applies to an order's links and annulment, as plain functions over the
// values they read, so that each can be checked by a table of cases:
// - which hotel and transport orders still lack a transfer (the transfer a box offers after a save);
// - which tourists of an order and of its linked orders disagree (the linked-order agreement);
// - who may annul an order, and which detail lines may be annulled or deleted.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runtime/Variant.h"

// ---- linked transfer offer ----------------------------------------------------------------------

struct TvkoLinkAbodeOrder {
  Variant Id;
  Variant IsAvoided;
};
struct TvkoLinkTranspOrder {
  Variant Id;
  Variant IsAvoided;
  Variant BackTranspOrderId;  // the return leg of this order names its outbound order here
};
struct TvkoLinkTransferOrder {
  Variant LinkedDepartureAbodeOrderId, LinkedArrivalAbodeOrderId;
  Variant LinkedDepartureTranspOrderId, LinkedArrivalTranspOrderId;
  Variant IsAvoided;
};
struct TvkoLinkPair {
  int Abode = -1;   // index into the hotel orders, -1 when no pair was found
  int Transp = -1;  // index into the transport orders
  bool Found() const { return Abode >= 0 && Transp >= 0; }
};
// The first hotel order (in list order) that is not annulled and that no transfer which is not
// annulled serves, with the first transport order that is not annulled, is no order's return leg,
// and that no transfer which is not annulled serves.
TvkoLinkPair FindUnlinkedOrderPair(const std::vector<TvkoLinkAbodeOrder>& Abode,
                                   const std::vector<TvkoLinkTranspOrder>& Transp,
                                   const std::vector<TvkoLinkTransferOrder>& Transfers);

// ---- linked tourists ----------------------------------------------------------------------------

// The actions proposed for a tourist of linked orders.
enum : int32_t { ltaAddTourist = 1, ltaDeleteTourist = 2, ltaAvoidTourist = 4 };

struct TvkoOrderTouristRow {
  Variant Id;             // the row of the order's tourist table
  Variant TouristId;      // the book's tourist
  Variant TouristTypeId;  // 2: a tourist without a seat
  Variant IsAvoided;
};
struct TvkoLinkedTouristAction {
  Variant TouristId;
  int32_t Action = 0;
  Variant TouristTypeId;  // the tourist's type for this order
};
// Tourists of this order that the linked orders lack: proposed for deletion when the row may be
// deleted, else for annulment. Tourists without a seat and annulled rows are never proposed.
std::vector<TvkoLinkedTouristAction> CollectLinkedTourists(
    const std::vector<TvkoOrderTouristRow>& Rows, const std::vector<std::string>& LinkedTouristIds,
    const std::function<bool(const Variant& RowId)>& CanDeleteTourist,
    const std::function<Variant(const Variant& TouristId)>& TouristTypeOf);
// Tourists of the linked orders that this order lacks (no row of this order that is not annulled):
// proposed for adding when their age gives a tourist type for this order and the age check passes.
std::vector<TvkoLinkedTouristAction> FillLinkedTouristRequests(
    const std::vector<TvkoOrderTouristRow>& Rows, const std::vector<std::string>& LinkedTouristIds,
    const std::function<Variant(const Variant& TouristId)>& TouristTypeOf,
    const std::function<bool(const Variant& TouristId)>& CheckTouristAge);

// ---- annulment ----------------------------------------------------------------------------------

// Who annuls: in the agency edition anyone as far as this rule goes; otherwise an agency annulling
// an order of its own supplier, or a user holding the annulment right.
struct TvkoAvoidPermission {
  bool AgencyEdition = true;
  Variant SupplierId;     // the order's supplier
  Variant SubagencyId;    // of the customer-side environment
  Variant TouragencyId;   // of the customer-side environment
  bool HasAvoidRight = false;
};
bool IsAgencyOwnSupplier(const TvkoAvoidPermission& P);
bool IsOrderAvoidPermitted(const TvkoAvoidPermission& P);
// The refusal of a linked order in the choice of orders to annul together (empty: allowed).
std::string LinkedOrderAvoidRefusal(bool Permitted, bool SentToSupplier);

// The state of one detail line of an order (a place, a seat, a service line).
struct TvkoDetailLineState {
  bool DataSetEmpty = false;
  bool Inserted = false;     // added since the book was read
  Variant IsAvoided;
  Variant IsNecessary;
  Variant IsConfirmed;       // as now
  Variant SavedIsConfirmed;  // as stored before the unsaved changes
  Variant ClasterState;      // Unassigned when the table has no such field
};
// Whether a line may be annulled, given its order's invoice state (0-8).
bool CanAvoidOrderDetailRow(const TvkoDetailLineState& L, int32_t InvoiceState);
// Whether a line may be deleted; a necessary line only with the right to delete necessary services.
bool CanDeleteOrderDetailRow(const TvkoDetailLineState& L, int32_t InvoiceState, bool MayDeleteNecessary,
                             bool Force = false);
// The agency edition does not annul an order of a closed invoice (states 7 and 8) unless the
// supplier is its own: the refusal's text, empty when allowed.
std::string InvoicedOrderAvoidRefusal(bool AgencyEdition, int32_t InvoiceState, bool AgencyOwnSupplier);

// ---- order lookups ------------------------------------------------------------------------------

// The order of two rows of the hotel and transport order views: by their order number, read from
// the shown text "<book>/<order>" (the part after the slash; 0 without one) or taken as it is when
// the grid hands the raw number. -1, 0 or 1.
int32_t CompareOrderNumbers(const Variant& A, const Variant& B);

// ---- the "Отправлено" mark ----------------------------------------------------------------------

// What a user's change of an order's "Отправлено" mark leads to.
enum class TvkoSentToSupplierStep {
  Nothing,      // not the user's change, or the order has no changes: nothing to do
  Keep,         // a new order unmarked: the change stands without a save
  RefuseReset,  // marked again before the book was saved: refused with its warning
  AskAndSave,   // asked "… заказ будет автоматически сохранен. Продолжить?", then the order is saved
};
// Modified: the order has changes; Touched: the user changed the mark; NewOrder: the order is being
// created; Marking: the mark is being set; StoredMark: the mark as the book was last saved.
TvkoSentToSupplierStep SentToSupplierStep(bool Modified, bool Touched, bool NewOrder, bool Marking, bool StoredMark);

// ---- confirmation -----------------------------------------------------------------------------------

// The order's confirmation state from its lines' answers: Null when nothing needs confirmation,
// else 1 confirmed, 0 not confirmed, 2 no answer for the order as a whole yet (its lines that
// need one disagree: some confirmed, some not).
Variant ConfirmedOrderState(const Variant& IsNeedConfirm, const Variant& IsConfirmed);
