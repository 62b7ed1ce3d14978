/*
 * Finds an order's time zone by following ids from its current row through shared lookup datasets.
 * The order kind selects the path, which ends at a town, a once-only supplier's card or a service
 * set. A missing lookup or an empty id ends the path with Null instead of an error.
 */
#include "orders/model/vkoOrderTimeZone.h"

#include "clientdata/pulDBClient.h"
#include "framework/garReferenceLookup.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcCommonUtils.h"

namespace {

Variant TownZone(const Variant& TownId) {
  TpulCustomClientDataSet* Towns = FindVkcLookup("cdsTownLookup");
  return Towns && !VarIsEmptyValue(TownId) ? GetTownTimeZoneFrom(*Towns, TownId) : Variant::Null();
}

Variant LookupOf(const char* Lookup, const Variant& Key, const char* Field) {
  TpulCustomClientDataSet* L = VarIsEmptyValue(Key) ? nullptr : FindVkcLookup(Lookup);
  // The field is checked first, so a lookup without that column gives Null.
  if (!L || !L->FindField(Field)) return Variant::Null();
  Variant V;
  LookupReferenceValues(L, Key, Field, V);
  return V;
}

// The once-only supplier's card's own zone, else its town's.
Variant OnceOnlySupplierZone(const Variant& CardId) {
  TpulCustomClientDataSet* Cards = FindVkcLookup("cdsOnceOnlySupplierCardLookup");
  TpulCustomClientDataSet* Towns = FindVkcLookup("cdsTownLookup");
  return Cards && Towns ? GetRecordTimeZone(*Cards, *Towns, CardId) : Variant::Null();
}

}  // namespace

Variant GetOrderRowTimeZone(int32_t OrderType, TDataSet& Order) {
  if (!Order.Active() || Order.IsEmpty()) return Variant::Null();
  const Variant OnceOnly = FieldValueOrNull(Order, "OnceOnlySupplierId");
  Variant Zone;
  switch (OrderType) {
  // Two steps: the hotel's row gives the town, and the town gives the zone.
  case 101: Zone = TownZone(LookupOf("cdsHotelLookup", FieldValueOrNull(Order, "HotelId"), "TownId")); break;
  case 102: Zone = TownZone(FieldValueOrNull(Order, "DeparturePointId")); break;
  case 103:
    Zone = !VarIsEmptyValue(OnceOnly) ? OnceOnlySupplierZone(OnceOnly) : TownZone(FieldValueOrNull(Order, "DeparturePointId"));
    break;
  case 104:
    // A service set holds its zone itself, so this path has no town step.
    Zone = !VarIsEmptyValue(OnceOnly) ? OnceOnlySupplierZone(OnceOnly)
                                      : LookupOf("cdsServiceSetLookup", FieldValueOrNull(Order, "ServiceSetId"), "TimeZone");
    break;
  default: break;
  }
  // Zone is still unassigned for an unlisted kind; callers get Null for whatever kind of empty
  // value is left.
  return VarIsEmptyValue(Zone) ? Variant::Null() : Zone;
}
