/*
 * Fills the calculated fields of the order book and of its nested orders, rooms, places, services
 * and tourists whenever a dataset recalculates a row. The handlers return at once outside a
 * calculating state, then split their work by two further conditions. What is derived from nested
 * rows, such as states, date ranges and existence flags, is mostly done only when calculating by
 * details, while the money blobs are packed only when the engine is calculating. BookFrame gives
 * access to sibling data such as the book's number, its non-standard services and its transport
 * orders, and may be null where it is tested.
 */
#include "orders/model/vkoOrderBookCalcFields.h"

#include "clientdata/pulDBClient.h"
#include "clientdata/pulDataFrame.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulTimezone.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCustomOrder.h"
#include "tourism/common/vkcIdLists.h"
#include "tourism/common/vkcMoneyValues.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookStates.h"
#include "orders/model/vkoOrderDetailTexts.h"
#include "protocol/protEVoucher.h"
#include "protocol/protOrderBookData.h"

namespace BookField = protOrderBook::Field;
namespace EVoucherField = protEVoucher::Field;

namespace {

// Does nothing when either field is absent, so a handler can name fields that not all of its
// datasets have. An empty source leaves the target as it was; it does not clear it.
void LocalTime(TDataSet& Row, const char* Target, const char* Source) {
  TField* To = Row.FindField(Target);
  TField* From = Row.FindField(Source);
  if (!To || !From) return;
  const Variant Value = From->Value();
  if (!VarIsEmptyValue(Value)) To->SetValue(Variant(UTCTimeToLocalTime(Value.AsDateTime())));
}

// Guards the work that reads nested rows; without it that work is skipped and the fields keep
// their earlier values.
bool ByDetails(TpulCustomClientDataSet& DataSet) { return DataSet.CalculatingByDetails(); }
// Guards the packing of the money blobs in all the handlers that do it.
bool AllRecords(TpulCustomClientDataSet& DataSet) { return DataSet.EngineCalculating(); }

// Searches on a cursor of its own, so neither the position nor the current parent row of DataSet
// matters. The expression must therefore name the parent keys itself, as the callers do with
// AbodeOrderId. An inactive dataset or a missing cursor counts as "not found".
bool ExistsOnFreeCursor(TpulCustomClientDataSet& DataSet, const char* Expression, const std::vector<Variant>& Values) {
  if (!DataSet.Active()) return false;
  std::shared_ptr<IDSCursor> Cursor;
  DataSet.CreateCursor(false, Cursor);
  return Cursor && DataSet.FindExpressionOnCursor(Cursor.get(), Expression, Values);
}

void OrderBookDocNumber(TpulCustomDataFrame* BookFrame, TDataSet& Row) {
  TField* Target = Row.FindField("OrderBookDocNumber");
  if (!Target || !BookFrame) return;
  TDataSet* Book = BookFrame->DataSetIfAny();
  if (!Book) return;
  // Order rows can be calculated while the book itself is not active. Its fields cannot be read
  // normally then, so the number is taken from the client dataset's buffer instead.
  if (Book->Active()) {
    Target->SetValue(Book->FieldByName(BookField::DocNumber)->Value());
  } else if (auto* Client = dynamic_cast<TpulCustomClientDataSet*>(Book)) {
    Variant Values;
    Client->GetBufferFieldValues("DocNumber", false, nullptr, false, Values);
    Target->SetValue(Values);
  }
}

void DummyOverDatetime(TDataSet& Row) { LocalTime(Row, "DummyOverDatetime", "OverrideAvoidDate"); }

// Common body of the four service handlers: resolves what kind of service the row refers to and,
// when the engine is calculating, packs its money fields.
void ServiceHandler(TpulCustomDataFrame* BookFrame, TpulCustomClientDataSet& Services, TpulCustomClientDataSet* Lookup) {
  if (!IsCalculatingFields(Services)) return;
  TpulCustomClientDataSet* Nonstandard = nullptr;
  // The field is checked before the dataset is asked for, because not every book has non-standard
  // services among its fields. With Nonstandard left null, such a service is still marked as
  // non-standard, but its method, type and individual flag are not looked up.
  if (BookFrame && BookFrame->DataSetIfAny() && BookFrame->DataSetIfAny()->FindField(dfnNonstandardService))
    Nonstandard = GetNonstandardServiceDataSetOfFrame(BookFrame);
  CalcServiceKindFields(Services, Lookup, Nonstandard);
  if (AllRecords(Services)) PackCostValueFields(Services);
}

}  // namespace

// The common gate of the handlers below: called at any other moment, they leave the row alone.
bool IsCalculatingFields(const TDataSet& DataSet) {
  return DataSet.State() == dsInternalCalc || DataSet.State() == dsCalcFields;
}

// One table serves rooms, packets, seats, services and whole orders. A blob field the dataset
// lacks is skipped, so a new kind of row needs no code here as long as its fields use these names.
void PackCostValueFields(TDataSet& Row) {
  struct TBlob {
    const char *Blob, *Amount, *Percent, *Currency;
  };
  // Commission is the only value that can carry a percentage; the other entries pass null for it.
  // Each blob must be listed with its own currency field, since amount and currency are stored
  // together.
  static const TBlob Blobs[] = {
      {"InitialCostValue", "InitialCost", nullptr, "InitialCurrencyId"},
      {"NominalCostValue", "NominalCost", nullptr, "NominalCurrencyId"},
      {"CostValue", "Cost", nullptr, "CostCurrencyId"},
      {"CommissionValue", "CommissionSum", "CommissionPercent", "CommissionCurrencyId"},
      {"SupplierPenaltyValue", "SupplierPenaltySum", nullptr, "SupplierPenaltyCurrencyId"},
      {"CustomerPenaltyValue", "CustomerPenaltySum", nullptr, "CustomerPenaltyCurrencyId"},
  };
  for (const TBlob& B : Blobs) {
    TField* Blob = Row.FindField(B.Blob);
    if (!Blob) continue;
    StoreMoneyValueBlob(Blob, FieldValueOrNull(Row, B.Amount), Variant::Null(),
                        B.Percent ? FieldValueOrNull(Row, B.Percent) : Variant::Null(), FieldValueOrNull(Row, B.Currency),
                        false);
  }
}

// A row refers to either a standard or a non-standard service, and a filled non-standard id takes
// precedence. CurrentServiceId gets whichever id applies, so it has to be read together with
// IsNonStandard to know which list it points into.
void CalcServiceKindFields(TDataSet& Service, TpulCustomClientDataSet* ServiceLookup, TpulCustomClientDataSet* NonstandardServices) {
  const Variant NonstandardId = FieldValueOrNull(Service, BookField::NonStandardServiceId);
  Variant Values;
  bool Found = false;
  if (VarIsEmptyValue(NonstandardId)) {
    SetFieldIfExists(Service, "IsNonStandard", Variant(false));
    const Variant ServiceId = FieldValueOrNull(Service, BookField::ServiceId);
    SetFieldIfExists(Service, "CurrentServiceId", ServiceId);
    if (ServiceLookup && !VarIsEmptyValue(ServiceId)) {
      // The standard service lookup is opened on first need. The non-standard services belong to
      // the book, so they are used only if already active and are never opened from here.
      if (!ServiceLookup->Active()) ServiceLookup->Open();
      Found = ServiceLookup->LookupValues(BookField::Id, ServiceId, "ServiceMethod;ServiceTypeId;IsIndividual", 0, Values);
    }
  } else {
    SetFieldIfExists(Service, "IsNonStandard", Variant(true));
    SetFieldIfExists(Service, "CurrentServiceId", NonstandardId);
    if (NonstandardServices && NonstandardServices->Active()) {
      std::shared_ptr<IDSCursor> Cursor;
      // A separate cursor is used so that the lookup does not move the book's non-standard service
      // dataset in the middle of a calculation.
      NonstandardServices->CreateCursor(false, Cursor);
      Found = NonstandardServices->LookupCursorValues(Cursor.get(), BookField::Id, NonstandardId,
                                                      "ServiceMethod;ServiceTypeId;IsIndividual", 0, Values);
    }
  }
  // When the service is not found, the method, type and individual flag keep their values. The
  // element indexes below follow the field list given to both lookups, so the two lists and the
  // indexes must change together.
  if (!Found || !VarIsArray(Values)) return;
  SetFieldIfExists(Service, BookField::ServiceMethod, Values.GetElement(0));
  SetFieldIfExists(Service, BookField::ServiceTypeId, Values.GetElement(1));
  SetFieldIfExists(Service, BookField::IsIndividual, Values.GetElement(2));
}

// A link stores the id of one transport order, though the leg actually meant may be its return.
// The callers pass the one port they know and null for the other.
Variant ResolveLinkedTranspOrderId(const Variant& LinkedId, const Variant& DeparturePort, const Variant& ArrivalPort,
                                   TpulCustomClientDataSet& TranspOrders) {
  if (VarIsEmptyValue(LinkedId) || !TranspOrders.Active()) return LinkedId;
  Variant Values;
  if (!TranspOrders.LookupValues(BookField::Id, LinkedId, "BackTranspOrderId;DeparturePortId;ArrivalPortId", 0, Values))
    return LinkedId;
  // The stored link stands if either port matches. Take order 100 flying from port 7 to port 5,
  // with return order 101, and a transfer departing from port 7: the call passes null and 7,
  // neither equals 7 and 5 in its place, and 101 is returned. If order 100 has no return order,
  // the result is its empty BackTranspOrderId.
  if (!VarSameValues(Values.GetElement(1), DeparturePort) && !VarSameValues(Values.GetElement(2), ArrivalPort))
    return Values.GetElement(0);
  return LinkedId;
}

void MaxTransferAvoidanceDateTime(TpulCustomClientDataSet& Orders) {
  TField* Target = Orders.FindField(BookField::AvoidanceDateTime);
  if (!Target) return;
  // The tourists are walked on a clone, because moving through the live nested rows during a
  // calculation would shift what the rest of the handler reads. If the order is not found there,
  // the date is left alone.
  TvkoClone Clone(Orders);
  if (!Clone->Locate(BookField::Id, Orders.FieldByName(BookField::Id)->Value(), 0)) return;
  MaxDateOverRows(Target, *GetTransferOrderTouristDataSet(*Clone), "AvoidanceDateTime");
}

void MaxServiceAvoidanceDateTime(TpulCustomClientDataSet& Orders) {
  TField* Target = Orders.FindField(BookField::AvoidanceDateTime);
  if (!Target) return;
  TvkoClone Clone(Orders);
  if (!Clone->Locate(BookField::Id, Orders.FieldByName(BookField::Id)->Value(), 0)) return;
  TpulCustomClientDataSet* Tourists = GetServiceOrderTouristDataSet(*Clone);
  TpulCustomClientDataSet* Voided = GetNestedDataSet(*Tourists, dfnServiceOrderVoidedService);
  // Voided services lie two levels down and follow the current tourist, so they are gone through
  // once per tourist, each time towards the same target field.
  ForEachCloneRow(*Tourists, [&] { MaxDateOverRows(Target, *Voided, "AvoidanceDateTime"); });
}

void CalcOrderBookInternalFields(TpulCustomDataFrame*, TpulCustomClientDataSet& Book) {
  if (!IsCalculatingFields(Book)) return;
  // A rule already present is kept; the book's own rule is only the default. This is done in any
  // calculating state, while everything after the next check needs the details.
  if (TField* Rule = Book.FindField("CalcExchangeRuleId"); Rule && VarIsEmptyValue(Rule->Value()))
    Rule->SetValue(FieldValueOrNull(Book, BookField::ExchangeRuleId));
  if (!ByDetails(Book)) return;
  // The answer has three values: true, false or undecided. Undecided comes back as an unassigned
  // variant and is turned into null before it is stored in the field.
  SetFieldIfExists(Book, BookField::IsAvoided, [&] { Variant V = GetOrderBookAvoided(Book); return V.IsEmpty() ? Variant::Null() : V; }());
  SetFieldIfExists(Book, BookField::IsConfirmed, [&] { Variant V = GetOrderBookConfirmed(Book); return V.IsEmpty() ? Variant::Null() : V; }());
  SetFieldIfExists(Book, "IsNeedConfirm", Variant(GetOrderBookNeedConfirm(Book)));
  SetFieldIfExists(Book, BookField::IsNeedAvoidance, Variant(GetOrderBookNeedAvoidance(Book)));
  // The statuses of the nested list are packed into one value, and an empty list gives null
  // instead of an empty string.
  if (TField* Ext = Book.FindField("ExtStatusValue"); Ext && Book.FindField(dfnOrderExtStatusList)) {
    const std::string Packed = PackIntegerFieldValues(*GetOrderExtStatusListDataSet(Book), "ExtStatusId");
    Ext->SetValue(Packed.empty() ? Variant::Null() : Variant::FromAnsi(Packed));
  }
  // The text is taken from the row the nested voucher dataset stands on. No voucher at all gives
  // null, which differs from a voucher without a number, for which a text is shown.
  if (TField* Number = Book.FindField(EVoucherField::EVoucherNumber); Number && Book.FindField(dfnEVoucher)) {
    TpulCustomClientDataSet* Vouchers = GetNestedDataSet(Book, dfnEVoucher);
    Number->SetValue(Vouchers->Active() && !Vouchers->IsEmpty() ? Variant(EVoucherNumberText(*Vouchers)) : Variant::Null());
  }
}

// The missing number is tested first, so a voucher with no number and status 2 still reads as not
// registered.
std::string EVoucherNumberText(TDataSet& Voucher) {
  const std::string Number = VarToStr(FieldValueOrNull(Voucher, EVoucherField::EVoucherNumber));
  if (Number.empty()) return "(Не зарегистрирована)";
  // A contract in status 2 is annulled.
  if (VarToIntOrZero(FieldValueOrNull(Voucher, EVoucherField::Status)) == 2) return "(Аннулирована)";
  return Number;
}

void CalcAbodeOrderInternalFields(TpulCustomDataFrame* BookFrame, TpulCustomClientDataSet& Orders) {
  if (!IsCalculatingFields(Orders)) return;
  LocalTime(Orders, "LocalOrderDateTime", "OrderDateTime");
  TpulCustomClientDataSet* Rooms = GetAbodeOrderRoomDataSet(Orders);
  if (ByDetails(Orders)) {
    TpulCustomClientDataSet* RoomServices = GetNestedDataSet(*Rooms, dfnAbodeOrderRoomService);
    TpulCustomClientDataSet* TouristServices =
        GetNestedDataSet(*GetNestedDataSet(*Rooms, dfnAbodeOrderPlace), dfnAbodeOrderTouristService);
    const Variant Id = Orders.FieldByName(BookField::Id)->Value();
    // Looks in three places: room services, tourist services and the rooms' own placing. The
    // services are searched across all rooms by order id, so a non-standard service in the third
    // room is found while the nested datasets stand on the first.
    auto Nonstandard = [&](const char* Expression, const char* RoomExpression) {
      return ExistsOnFreeCursor(*RoomServices, Expression, {Id}) || ExistsOnFreeCursor(*TouristServices, Expression, {Id}) ||
             RowExists(*Rooms, RoomExpression);
    };
    SetFieldIfExists(Orders, BookField::IsNonStandardServiceExists,
                     Variant(Nonstandard("AbodeOrderId = ? and NonStandardServiceId is Not Null", "IsNonStandardRoomPlacing = True")));
    // Same search, restricted to what has not been avoided. An order whose only non-standard
    // service has IsAvoided set gets true in the field above and false in this one.
    SetFieldIfExists(Orders, "IsNonStandardServiceActivExists",
                     Variant(Nonstandard("AbodeOrderId = ? and NonStandardServiceId is Not Null and IsAvoided = False",
                                         "IsNonStandardRoomPlacing = True and IsAvoided = False")));
    CalcAbodeOrderStates(Orders);
  }
  OrderBookDocNumber(BookFrame, Orders);
  // An order read with its rooms is without contract when no quota holds them. Once known (or
  // chosen by the user on a new order) the mark stays: rooms added by hand under the hotel's
  // contract have no quota either.
  if (Rooms->Active() && !Rooms->IsEmpty() && VarIsEmptyValue(FieldValueOrNull(Orders, "IsNonStandard")))
    SetFieldIfExists(Orders, "IsNonStandard", Variant(VarIsEmptyValue(FieldValueOrNull(Orders, BookField::HotelQuotaId))));
}

void CalcAbodeOrderRoomInternalFields(TpulCustomDataFrame*, TpulCustomClientDataSet& Rooms) {
  if (!IsCalculatingFields(Rooms)) return;
  if (AllRecords(Rooms)) PackCostValueFields(Rooms);
  if (ByDetails(Rooms)) {
    TpulCustomClientDataSet* RoomServices = GetNestedDataSet(Rooms, dfnAbodeOrderRoomService);
    TpulCustomClientDataSet* TouristServices =
        GetNestedDataSet(*GetNestedDataSet(Rooms, dfnAbodeOrderPlace), dfnAbodeOrderTouristService);
    // Tourist services are two levels below the room, under its places, so they are searched on a
    // free cursor by order and room id together. Room services are direct children and need no
    // keys.
    const std::vector<Variant> Keys = {FieldValueOrNull(Rooms, BookField::AbodeOrderId), Rooms.FieldByName(BookField::Id)->Value()};
    SetFieldIfExists(Rooms, BookField::IsNonStandardServiceExists,
                     Variant(RowExists(*RoomServices, "NonStandardServiceId is Not Null") ||
                             ExistsOnFreeCursor(*TouristServices,
                                                "AbodeOrderId = ? and AbodeOrderRoomId = ? and NonStandardServiceId is Not Null",
                                                Keys)));
    SetFieldIfExists(Rooms, "IsNonStandardServiceActivExists",
                     Variant(RowExists(*RoomServices, "NonStandardServiceId is Not Null and IsAvoided = False") ||
                             ExistsOnFreeCursor(*TouristServices,
                                                "AbodeOrderId = ? and AbodeOrderRoomId = ? and NonStandardServiceId is Not "
                                                "Null and IsAvoided = False",
                                                Keys)));
  }
  // A placing is non-standard when it has a name but no RoomPlacingId; with both empty the flag is
  // false. It is set in any calculating state, and the order's own flags and the summary search
  // for it by this field name.
  SetFieldIfExists(Rooms, "IsNonStandardRoomPlacing",
                   Variant(VarIsEmptyValue(FieldValueOrNull(Rooms, BookField::RoomPlacingId)) &&
                           !VarIsEmptyValue(FieldValueOrNull(Rooms, BookField::RoomPlacingName_multilanguage))));
}

void CalcAbodeOrderPlaceInternalFields(TpulCustomDataFrame*, TpulCustomClientDataSet& Places) {
  if (!IsCalculatingFields(Places)) return;
  const Variant Additional = FieldValueOrNull(Places, BookField::IsAdditional);
  // Maps three cases to numbers: 0 for a main place, 1 for an additional one and 2 when
  // IsAdditional is not filled.
  SetFieldIfExists(Places, "IsAdditionalCalc", Variant(VarIsEmptyValue(Additional) ? 2 : (VarToBoolOrFalse(Additional) ? 1 : 0)));
  // An edited place, or one whose packets changed, takes its confirmation and packet clusters from
  // its packets.
  if (ByDetails(Places) && Places.FindField(dfnAbodeOrderPacket))
    UpdateOrderConfirmationFromLines(Places, *GetNestedDataSet(Places, dfnAbodeOrderPacket));
}

void CalcAbodeOrderPacketInternalFields(TpulCustomDataFrame*, TpulCustomClientDataSet& Packets) {
  if (IsCalculatingFields(Packets) && AllRecords(Packets)) PackCostValueFields(Packets);
}

void CalcAbodeOrderTouristServiceInternalFields(TpulCustomDataFrame* BookFrame, TpulCustomClientDataSet& Services,
                                                TpulCustomClientDataSet* ServiceLookup) {
  ServiceHandler(BookFrame, Services, ServiceLookup);
}

void CalcAbodeOrderRoomServiceInternalFields(TpulCustomDataFrame* BookFrame, TpulCustomClientDataSet& Services,
                                             TpulCustomClientDataSet* ServiceLookup) {
  ServiceHandler(BookFrame, Services, ServiceLookup);
}

void CalcServiceOrderServiceInternalFields(TpulCustomDataFrame* BookFrame, TpulCustomClientDataSet& Services,
                                           TpulCustomClientDataSet* ServiceLookup) {
  ServiceHandler(BookFrame, Services, ServiceLookup);
}

void CalcServiceOrderVoidedServiceInternalFields(TpulCustomDataFrame* BookFrame, TpulCustomClientDataSet& Services,
                                                 TpulCustomClientDataSet* ServiceLookup) {
  ServiceHandler(BookFrame, Services, ServiceLookup);
}

void CalcTranspOrderInternalFields(TpulCustomDataFrame* BookFrame, TpulCustomClientDataSet& Orders) {
  if (!IsCalculatingFields(Orders)) return;
  LocalTime(Orders, "LocalOrderDateTime", "OrderDateTime");
  LocalTime(Orders, "LocalTimelimit", "Timelimit");
  // The state flags are derived from the order's nested data, so they are renewed only by details,
  // while the local times and the book number are refreshed on each calculation.
  if (ByDetails(Orders)) CalcTranspOrderStateFlags(Orders);
  OrderBookDocNumber(BookFrame, Orders);
}

void CalcTranspOrderSeatInternalFields(TpulCustomDataFrame*, TpulCustomClientDataSet& Seats) {
  if (IsCalculatingFields(Seats) && AllRecords(Seats)) PackCostValueFields(Seats);
}

void CalcTranspOrderServiceInternalFields(TpulCustomDataFrame*, TpulCustomClientDataSet& Services) {
  if (IsCalculatingFields(Services) && AllRecords(Services)) PackCostValueFields(Services);
}

void CalcTransferOrderInternalFields(TpulCustomDataFrame* BookFrame, TpulCustomClientDataSet& Orders) {
  if (!IsCalculatingFields(Orders)) return;
  LocalTime(Orders, "LocalOrderDateTime", "OrderDateTime");
  TField* Reservation = Orders.FindField("ReservationDateTime");
  // Starts again from the order's date on each calculation, so that no earlier result is carried
  // over; by details, the tourists' confirmation dates are then taken into account.
  if (Reservation) Reservation->SetValue(FieldValueOrNull(Orders, BookField::OrderDateTime));
  if (ByDetails(Orders)) {
    TpulCustomClientDataSet* Tourists = GetTransferOrderTouristDataSet(Orders);
    CalcTransferOrderStates(Orders, *Tourists);
    MaxConfirmationDateTime(Reservation, *Tourists);
    MaxTransferAvoidanceDateTime(Orders);
  }
  if (AllRecords(Orders)) PackCostValueFields(Orders);
  // Links can be resolved only against the transport orders of an open book that has them.
  // Otherwise both temporary link fields keep their values.
  if (BookFrame && BookFrame->DataSetIfAny() && BookFrame->DataSetIfAny()->Active() &&
      BookFrame->DataSetIfAny()->FindField(dfnTranspOrder)) {
    TpulCustomClientDataSet* Transp = GetTranspOrderDataSetOfFrame(BookFrame);
    // The leg used to reach the transfer's start must arrive at its DeparturePortId, so that port
    // is passed as the arrival port. The second link is the mirror case: the onward leg must
    // depart from the transfer's ArrivalPortId.
    SetFieldIfExists(Orders, "TempLinkDepartureTranspOrderId",
                     ResolveLinkedTranspOrderId(FieldValueOrNull(Orders, BookField::LinkedDepartureTranspOrderId), Variant::Null(),
                                                FieldValueOrNull(Orders, BookField::DeparturePortId), *Transp));
    SetFieldIfExists(Orders, "TempLinkArrivalTranspOrderId",
                     ResolveLinkedTranspOrderId(FieldValueOrNull(Orders, BookField::LinkedArrivalTranspOrderId),
                                                FieldValueOrNull(Orders, BookField::ArrivalPortId), Variant::Null(), *Transp));
  }
  DummyOverDatetime(Orders);
}

void CalcTransferOrderTouristInternalFields(TpulCustomDataFrame*, TpulCustomClientDataSet& Tourists) {
  if (!IsCalculatingFields(Tourists)) return;
  // An empty IsConfirmed means that the tourist needs no confirmation. Both true and false count
  // as needing one, so this flag does not tell whether it has been given.
  SetFieldIfExists(Tourists, "IsNeedConfirm", Variant(!VarIsEmptyValue(FieldValueOrNull(Tourists, BookField::IsConfirmed))));
  if (AllRecords(Tourists)) PackCostValueFields(Tourists);
}

void CalcServiceOrderInternalFields(TpulCustomDataFrame*, TpulCustomClientDataSet& Orders) {
  if (!IsCalculatingFields(Orders)) return;
  LocalTime(Orders, "LocalOrderDateTime", "OrderDateTime");
  TField* Reservation = Orders.FindField("ReservationDateTime");
  if (Reservation) Reservation->SetValue(FieldValueOrNull(Orders, BookField::OrderDateTime));
  if (ByDetails(Orders)) {
    MaxServiceAvoidanceDateTime(Orders);
    TpulCustomClientDataSet* Services = GetServiceOrderServiceDataSet(Orders);
    TpulCustomClientDataSet* Tourists = GetServiceOrderTouristDataSet(Orders);
    CalcServiceOrderStates(Orders, *Tourists);
    TField* Begin = Orders.FindField(BookField::BeginDate);
    TField* End = Orders.FindField(BookField::EndDate);
    // Three cases give the order's dates: the aggregates of its services if there are any, null if
    // there are neither services nor tourists, and otherwise the range of the tourists' voided
    // services. The last one keeps the dates of an order whose services have all been voided.
    if (Services->Active() && !Services->IsEmpty()) {
      // The position is the contract: aggregate 0 of the services must be the begin date and
      // aggregate 1 the end date. An aggregate that is not defined gives null.
      auto Aggregate = [&](int Index) {
        return Services->Aggregates().Count() > Index ? Services->Aggregates()[Index]->Value() : Variant::Null();
      };
      if (Begin) Begin->SetValue(Aggregate(0));
      if (End) End->SetValue(Aggregate(1));
    } else if (!Tourists->Active() || Tourists->IsEmpty()) {
      if (Begin) Begin->SetValue(Variant::Null());
      if (End) End->SetValue(Variant::Null());
    } else {
      TpulCustomClientDataSet* Voided = GetNestedDataSet(*Tourists, dfnServiceOrderVoidedService);
      Variant First, Last;
      ForEachRow(*Tourists, [&] {
        // Record numbers start at 1, and values are read by number without moving the voided
        // service dataset.
        for (int32_t I = 1; I <= Voided->RecordCount(); ++I) {
          const Variant B = Voided->GetRecordValues(I, BookField::BeginDate), E = Voided->GetRecordValues(I, BookField::EndDate);
          // Begin and end are tracked independently and empty dates are skipped. Voided services
          // for days 3 to 5 and 1 to 4 give a begin of day 1 and an end of day 5.
          if (!VarIsEmptyValue(B) && (First.IsEmpty() || B.AsDateTime() < First.AsDateTime())) First = B;
          if (!VarIsEmptyValue(E) && (Last.IsEmpty() || E.AsDateTime() > Last.AsDateTime())) Last = E;
        }
        if (Reservation && Tourists->FindField(BookField::ConfirmationDateTime))
          MaxDateField(Reservation, Tourists->FieldByName(BookField::ConfirmationDateTime)->Value());
      });
      if (Begin) Begin->SetValue(First.IsEmpty() ? Variant::Null() : First);
      if (End) End->SetValue(Last.IsEmpty() ? Variant::Null() : Last);
    }
    // Looks only at the current services, so an order left with just voided ones is not necessary.
    SetFieldIfExists(Orders, BookField::IsNecessaryOrder, Variant(RowExists(*Services, "IsNecessary = True")));
  }
  DummyOverDatetime(Orders);
}

void CalcCustomOrderInternalFields(TpulCustomDataFrame*, TpulCustomClientDataSet& Orders) {
  if (!IsCalculatingFields(Orders)) return;
  LocalTime(Orders, "LocalOrderDateTime", "OrderDateTime");
  LocalTime(Orders, "LocalTimelimit", "Timelimit");
  SetFieldIfExists(Orders, "ReservationDateTime", FieldValueOrNull(Orders, BookField::OrderDateTime));
  if (AllRecords(Orders)) PackCostValueFields(Orders);
  const Variant Clsid = FieldValueOrNull(Orders, BookField::OrderClsid);
  // An order without a class id is looked up under GUID_NULL, so a class registered with that id
  // can still describe it.
  const TGUID ClassId = VarIsEmptyValue(Clsid) ? GUID_NULL : VarToGUIDOrNull(Clsid);
  // Orders of a class this program has not registered keep empty texts.
  if (const TvkcCustomOrderClass* Class = FindCustomOrderClass(ClassId)) {
    // The tourist profile class is filled only for orders that name their class themselves, not
    // for those matched through GUID_NULL.
    if (!VarIsEmptyValue(Clsid) && Orders.FindField(BookField::TouristProfileClsid))
      Orders.FieldByName(BookField::TouristProfileClsid)->SetValue(Variant(GUIDToBracedString(Class->GetTouristProfileClsid())));
    SetFieldIfExists(Orders, "OrderDescription",
                     Variant(Class->GetOrderDescription(VarToWideStr(FieldValueOrNull(Orders, BookField::OrderData)))));
  }
  // Unlike the states of the other order kinds, these do not wait for a calculation by details.
  CalcCustomOrderStates(Orders);
}

void CalcBaseDocumentItemInternalFields(TpulCustomDataFrame*, TpulCustomClientDataSet& Items) {
  if (!IsCalculatingFields(Items) || !ByDetails(Items) || !Items.FindField("PersonalDiscount")) return;
  TpulCustomClientDataSet* Ext = GetNestedDataSet(Items, "vkc_basedocumentitemext");
  Variant Worth;
  // The row with ExtType 4 holds the worth to compare with. Without such a row, or with its worth
  // empty, PersonalDiscount is left untouched.
  if (!Ext->Active() || !Ext->LookupValues(BookField::ExtType, Variant(4), BookField::Worth, 0, Worth) || VarIsEmptyValue(Worth)) return;
  // The discount is the difference between the item's worth and that extension row's worth: 1000
  // against 900 gives 100.
  Items.FieldByName("PersonalDiscount")->SetValue(Variant(VarToCurrOrZero(Items.FieldByName(BookField::Worth)->Value()) - Worth.AsCurrency()));
}
