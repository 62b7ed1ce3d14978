/*
 * Answers yes-or-no questions about the edited book by comparing the current field values of its
 * rows with their old ones. The walks over orders and invoices run on clones, and nested rows are
 * reached through datasets taken from the cloned order. NeedsSupplierInvoices joins the invoice
 * number list with IsNowSentToSupplier, while HasNewCancellations applies IsNewlyCancelled down
 * each kind's own nesting. The SameCalcRequest functions share one comparison and differ in the
 * slots they ignore.
 */
#include "orders/model/vkoOrderInvoiceLists.h"
#include "orders/model/vkoFieldShortcuts.h"

#include <algorithm>
#include <initializer_list>

#include "clientdata/pulDBClient.h"
#include "clientdata/pulDataFrame.h"
#include "runtime/pulVariants.h"
#include "orders/model/vkoCommonClientOrderBookCalcPrice.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderInvoiceStatus.h"
#include "orders/model/vkoOrderKinds.h"
#include "protocol/protOrderBookData.h"

namespace BookField = protOrderBook::Field;

namespace {

using vko_fields::IsTrue;
using vko_fields::F;

// Two empty packs are equal, and an empty one never equals a filled one. Otherwise the requests
// are compared pairwise by position, so the same requests in another order count as different.
bool SameRequests(const Variant& Kept, const Variant& Current, std::initializer_list<int> Blanked) {
  const bool KeptEmpty = VarIsEmptyValue(Kept), CurrentEmpty = VarIsEmptyValue(Current);
  if (KeptEmpty || CurrentEmpty) return KeptEmpty && CurrentEmpty;
  if (VarArrayLowBound(Kept, 1) != VarArrayLowBound(Current, 1) || VarArrayHighBound(Kept, 1) != VarArrayHighBound(Current, 1))
    return false;
  // Unpacks a request, nulls the ignored slots and packs it again, so that a difference in those
  // slots cannot show in the packed values.
  auto Normalised = [&](const Variant& Packed) {
    TvkoOrderCalcParams P{};
    UnpackOrderCalcParams(Packed, P);
    for (int Slot : Blanked) P[size_t(Slot)] = Variant::Null();
    return PackOrderCalcParams(P);
  };
  for (int32_t I = VarArrayLowBound(Kept, 1); I <= VarArrayHighBound(Kept, 1); ++I)
    if (!VarSameValues(Normalised(VarArrayGet(Kept, {I})), Normalised(VarArrayGet(Current, {I})))) return false;
  return true;
}

}  // namespace

bool TvkoOrderInvoiceList::IsNotInList(int32_t OrderNumber) const {
  return std::find(FNumbers.begin(), FNumbers.end(), OrderNumber) == FNumbers.end();
}

void TvkoOrderSupplierInvoiceList::Fill(TpulCustomDataFrame* BookFrame) {
  TpulCustomClientDataSet* Invoices = GetSupplierInvoiceDataSetOfFrame(BookFrame);
  // With the invoices closed the list stays empty, and IsNotInList then answers true for each
  // order.
  if (!Invoices->Active()) return;
  TvkoClone Clone(*Invoices);
  ForEachCloneRow(*Clone, [&] {
    // A missing status reads as 0, so such an invoice still counts.
    if (VarToIntDef(F(*Clone, BookField::DocumentStatus), 0) != 6) FNumbers.push_back(VarToIntOrZero(F(*Clone, BookField::OrderNumber)));
  });
}

// True in the edit that completes the sending: either SentToSupplier is switched on while no
// confirmation is outstanding, or the confirmation arrives for an order already marked as sent. An
// order sent earlier and confirmed now therefore qualifies through the last line.
bool IsNowSentToSupplier(const TDataSet& DataSet) {
  const Variant Sent = F(DataSet, BookField::SentToSupplier);
  if (!IsTrue(Sent)) return false;
  const bool NeedConfirm = IsTrue(F(DataSet, "IsNeedConfirm")), Confirmed = IsTrue(F(DataSet, BookField::IsConfirmed));
  if (!VarSameValues(Sent, FieldOldValue(DataSet, BookField::SentToSupplier)) && (!NeedConfirm || Confirmed)) return true;
  return NeedConfirm && Confirmed && !VarSameValues(F(DataSet, BookField::IsConfirmed), FieldOldValue(DataSet, BookField::IsConfirmed));
}

// A row inserted in this edit and already cancelled counts too, whether or not its flag differs
// from the old value.
bool IsNewlyCancelled(TpulCustomClientDataSet& DataSet) {
  if (!IsTrue(F(DataSet, BookField::IsAvoided))) return false;
  return !VarSameValues(F(DataSet, BookField::IsAvoided), FieldOldValue(DataSet, BookField::IsAvoided)) || IsRecordInserted(DataSet);
}

bool HasSupplierIdValue(const TDataSet& DataSet) {
  const TField* Field = DataSet.FindField(BookField::SupplierId);
  return Field && !Field->IsNull();
}

bool HasNewCancellations(TpulCustomDataFrame* BookFrame) {
  // Stops at the first hit. A closed dataset gives false, so a level that was not loaded is passed
  // over.
  auto AnyRow = [](TpulCustomClientDataSet& Rows, const std::function<bool()>& Test) {
    bool Found = false;
    if (Rows.Active())
      for (Rows.First(); !Rows.Eof() && !Found; Rows.Next()) Found = Test();
    return Found;
  };
  {  // Abode: rooms, then the tourist services outside packets and the packets of each place, then room services.
    TvkoClone Orders(*GetAbodeOrderDataSetOfFrame(BookFrame));
    TpulCustomClientDataSet *Rooms, *Places, *RoomServices, *TouristServices, *Packets;
    GetAbodeOrderDetailDataSets(*Orders, Rooms, Places, RoomServices, TouristServices, Packets);
    if (AnyRow(*Orders, [&] {
          return AnyRow(*Rooms, [&] {
            if (IsNewlyCancelled(*Rooms)) return true;
            return AnyRow(*Places, [&] {
                     return AnyRow(*TouristServices, [&] {
                              // Services that belong to a packet are left out here because the
                              // packet rows are tested themselves just below.
                              return VarIsEmptyValue(F(*TouristServices, BookField::AbodeOrderPacketId)) && IsNewlyCancelled(*TouristServices);
                            }) ||
                            AnyRow(*Packets, [&] { return IsNewlyCancelled(*Packets); });
                   }) ||
                   AnyRow(*RoomServices, [&] { return IsNewlyCancelled(*RoomServices); });
          });
        }))
      return true;
  }
  {
    TvkoClone Orders(*GetTranspOrderDataSetOfFrame(BookFrame));
    TpulCustomClientDataSet *Seats, *Services;
    GetTranspOrderDetailDataSets(*Orders, Seats, Services);
    if (AnyRow(*Orders, [&] {
          return AnyRow(*Seats, [&] { return IsNewlyCancelled(*Seats) || AnyRow(*Services, [&] { return IsNewlyCancelled(*Services); }); });
        }))
      return true;
  }
  {
    TvkoClone Orders(*GetTransferOrderDataSetOfFrame(BookFrame));
    TpulCustomClientDataSet* Tourists = GetTransferOrderTouristDataSet(*Orders);
    if (AnyRow(*Orders, [&] { return AnyRow(*Tourists, [&] { return IsNewlyCancelled(*Tourists); }); })) return true;
  }
  {
    TvkoClone Orders(*GetServiceOrderDataSetOfFrame(BookFrame));
    TpulCustomClientDataSet *Services, *Tourists, *Voided;
    GetServiceOrderDetailDataSets(*Orders, Services, Tourists, Voided);
    // For service orders a cancellation shows as a newly inserted row of the third level, not as a
    // changed IsAvoided flag.
    if (AnyRow(*Orders, [&] { return AnyRow(*Tourists, [&] { return AnyRow(*Voided, [&] { return IsRecordInserted(*Voided); }); }); }))
      return true;
  }
  TvkoClone Orders(*GetCustomOrderDataSetOfFrame(BookFrame));
  return AnyRow(*Orders, [&] { return IsNewlyCancelled(*Orders); });
}

// True as soon as one live order, sent in this edit, has no supplier invoice that counts; an
// availability request never needs any.
bool NeedsSupplierInvoices(TpulCustomDataFrame* BookFrame) {
  if (IsAvailabilityRequestStatusOfFrame(BookFrame)) return false;
  TvkoOrderSupplierInvoiceList List(BookFrame);
  for (const auto& K : OrderKindDataSets) {
    TvkoClone Orders(*GetOrderDataSetByTypeOfFrame(BookFrame, K.OrderType));
    for (Orders->First(); !Orders->Eof(); Orders->Next()) {
      TpulCustomClientDataSet& O = *Orders;
      // The default of true makes an order without an IsAvoided value count as cancelled, so it is
      // skipped.
      if (VarToBoolDef(F(O, BookField::IsAvoided), true) || !IsNowSentToSupplier(O) ||
          !List.IsNotInList(VarToIntOrZero(F(O, BookField::OrderNumber))))
        continue;
      if (K.OrderType == otAbode) return true;
      if (K.OrderType == otTransp) {
        // The back leg of a transport order asks for no invoice of its own. Transport and abode
        // need no SupplierId here, unlike the remaining kinds.
        if (!IsTrue(F(O, BookField::IsBackTranspOrder))) return true;
      } else if (HasSupplierIdValue(O)) {
        return true;
      }
    }
  }
  return false;
}

// Leaves cpLineData in the comparison and ignores the cost and custom tariff streams; the two
// functions for the other streams do the same with theirs.
bool SameCalcRequestLines(const Variant& Kept, const Variant& Current) {
  return SameRequests(Kept, Current, {cpLineCostData, cpCustomTariffData, cpLineKeyData, cpCurrencyId, cpExchangeRuleId, cpSlot20});
}
bool SameCalcRequestLineCosts(const Variant& Kept, const Variant& Current) {
  return SameRequests(Kept, Current, {cpLineData, cpCustomTariffData, cpLineKeyData, cpCurrencyId, cpExchangeRuleId, cpSlot20});
}
bool SameCalcRequestPrices(const Variant& Kept, const Variant& Current) {
  return SameRequests(Kept, Current, {cpCurrencyId, cpExchangeRuleId, cpSlot20});
}
bool SameCalcRequestCustomTariffs(const Variant& Kept, const Variant& Current) {
  return SameRequests(Kept, Current, {cpLineData, cpLineCostData, cpLineKeyData, cpCurrencyId, cpExchangeRuleId, cpSlot20});
}

// An empty key gives Null without touching the lookup dataset. Otherwise the dataset is opened on
// first use and left open for later calls.
void LookupPrintRequisitesId(TpulCustomClientDataSet& Lookup, const Variant& Key, Variant& Value) {
  if (VarIsEmptyValue(Key)) {
    Value = Variant::Null();
    return;
  }
  if (!Lookup.Active()) Lookup.Open();
  Value = Lookup.LookupByKey(Key, "PrintRequisitesId");
}
