/*
 * Answers questions about an order book by walking its nested order datasets, and makes the few
 * writes that follow from edits to them. CanEditBookTourist joins two checks: started orders
 * first, then transport seats, whose verdict comes from a hook set from outside through
 * OrderModelHooks. Change detection runs from HasSupplierRelevantChanges through a clone limited
 * to the current record into a recursive comparison of stored fields with their old values.
 * MarkChangedTouristsOrders carries tourist edits over to the orders those tourists take part in.
 * The loops over OrderKindDataSets treat the order kinds alike, and TouristInOrder hides where
 * each kind keeps its tourists.
 */
#include "orders/model/vkoOrderBookChecks.h"
#include "orders/model/vkoFieldShortcuts.h"
#include "orders/model/vkoOrderModelHooks.h"

#include <algorithm>
#include <cmath>

#include "framework/garAppFramework.h"
#include "clientdata/pulDBClient.h"
#include "clientdata/pulDataFrame.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulStreams.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulTimezone.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcDataSetUtils.h"
#include "tourism/common/vkcStreamUtils.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookModelStartup.h"
#include "orders/model/vkoOrderInvoiceStatus.h"
#include "orders/model/vkoOrderKinds.h"
#include "protocol/protOrderBookData.h"

namespace BookField = protOrderBook::Field;

namespace {

using vko_fields::IsTrue;

// Whether the tourist takes part in the order the kind's dataset stands on (annulled rows count
// when Live is off).
bool TouristInOrder(TpulCustomClientDataSet& Orders, int32_t OrderType, const Variant& TouristId, bool Live) {
  const std::string Tourist = "TouristId = ?";
  const std::string LiveTourist = "(TouristId = ?) and ((IsAvoided is null) or (IsAvoided = False))";
  switch (OrderType) {
  case otAbode: {
    // Accommodation has no tourist list of its own: tourists sit on places, and places are nested
    // in rooms, so the search goes through both levels.
    TpulCustomClientDataSet* Rooms = GetAbodeOrderRoomDataSet(Orders);
    TpulCustomClientDataSet* Places = GetNestedDataSet(*Rooms, dfnAbodeOrderPlace);
    bool Found = false;
    ForEachRow(*Rooms, [&] {
      // The callback cannot stop the walk, so once a tourist is found the remaining rooms are
      // passed over here. With Live on, an annulled room hides its places; the place row's own
      // state is not asked.
      if (Found || (Live && IsTrue(Rooms->FieldByName(BookField::IsAvoided)->Value()))) return;
      Found = RowExists(*Places, Tourist, {TouristId});
    });
    return Found;
  }
  // A seat carries its own annulled mark, and a Null mark counts as not annulled.
  case otTransp: return RowExists(*GetTranspOrderSeatDataSet(Orders), Live ? LiveTourist : Tourist, {TouristId});
  // Live changes nothing for this kind and the ones below: a tourist row counts whenever it
  // exists.
  case otTransfer: return RowExists(*GetTransferOrderTouristDataSet(Orders), Tourist, {TouristId});
  case otService: return RowExists(*GetServiceOrderTouristDataSet(Orders), Tourist, {TouristId});
  default: return RowExists(*GetCustomOrderTouristDataSet(Orders), Tourist, {TouristId});
  }
}

// Today is the user's calendar day.
TDateTime LocalToday() { return UserLocalDay(OrderBookNowUTC()); }

}  // namespace

// Needs an agency or a personal card on the book and a Null creator employee; an employee id
// there, even beside an agency, gives false.
bool IsOrderCreatedByCustomer(TDataSet& Book) {
  if (!Book.Active()) return false;
  return (!VarIsEmptyValue(FieldValueOrNull(Book, BookField::TouragencyId)) || !VarIsEmptyValue(FieldValueOrNull(Book, BookField::PersonalCardId))) &&
         FieldValueOrNull(Book, BookField::CreatorEmployeeId).IsNull();
}

// The order of the tests is the rule, since a book may have several of these fields filled: with
// both SubagencyCardId and TouragencyId set the answer is ckSubagency. With none of them filled it
// is ckNone.
uint8_t GetOrderBookCustomerKind(const TDataSet& Book) {
  if (!VarIsEmptyValue(FieldValueOrNull(Book, BookField::SubagencyCardId))) return ckSubagency;
  if (!VarIsEmptyValue(FieldValueOrNull(Book, BookField::TouragencyId))) return ckTouragency;
  if (!VarIsEmptyValue(FieldValueOrNull(Book, BookField::CorporativeClientId))) return ckCorporativeClient;
  if (!VarIsEmptyValue(FieldValueOrNull(Book, BookField::PersonId))) return ckPrivatePerson;
  return ckNone;
}

// Compares whole days, and the start must lie strictly before Today. An order beginning on 10 May
// at 14:00 is not started on 10 May at 23:00, because both round down to the same day; on 11 May
// it is. An order without a start date never counts as started.
bool IsOrderStartedOn(TDataSet& Order, int32_t OrderType, TDateTime Today) {
  const char* Field = (OrderType == otTransp || OrderType == otTransfer) ? "DepartureDateTime" : "BeginDate";
  const Variant Start = FieldValueOrNull(Order, Field);
  return !VarIsEmptyValue(Start) && std::floor(Start.AsDateTime()) < std::floor(static_cast<double>(Today));
}

// Looks at the record the frame's dataset stands on; a null frame gives false.
bool IsOrderStarted(TpulCustomDataFrame* OrderFrame, int32_t OrderType) {
  return OrderFrame && IsOrderStartedOn(*OrderFrame->GetDataSet(), OrderType, LocalToday());
}

// Returns a reference, so the same call serves to install the hook and to read it.
std::function<TgarApplicationItem*(uint8_t)>& ObjectKindSecurityObjectHook() {
  return OrderModelHooks().ObjectKindSecurityObject;
}

// Refuses by default: kind 0, an unset hook and a kind for which the hook returns no item all give
// false before any privilege is asked for.
bool CheckObjectKindAccess(uint8_t ObjectKind) {
  if (ObjectKind == 0) return false;
  const auto& Hook = ObjectKindSecurityObjectHook();
  TgarApplicationItem* Item = Hook ? Hook(ObjectKind) : nullptr;
  if (!Item) return false;
  return HasPrivileges(GetApplicationFramework(), Item->ObjectGUID(), 1, Item->DefaultPrivileges());
}

// Goes through every order kind and refuses at the first started order with this tourist for which
// ObjectKind gives no access. The right is asked for only when such an order exists, so a book
// with no started orders passes whatever the user's privileges are. An empty TouristId also
// passes.
bool CanChangeTouristInStartedOrders(TpulCustomDataFrame* BookFrame, const Variant& TouristId, uint8_t ObjectKind) {
  if (VarIsEmptyValue(TouristId)) return true;
  const TDateTime Today = LocalToday();
  for (const auto& K : OrderKindDataSets) {
    TpulCustomDataFrame* Frame = GetNestedFrame(BookFrame, K.FieldName);
    // A kind may have no frame in the book's tree; its rows are then read from the nested dataset
    // directly.
    TpulCustomClientDataSet& Orders = Frame ? *FrameClientDataSet(Frame) : *GetNestedDataSetOfFrame(BookFrame, K.FieldName);
    bool Refused = false;
    ForEachRow(Orders, [&] {
      // Live is off, so a tourist on an annulled room or seat of a started order still counts.
      if (Refused || !TouristInOrder(Orders, K.OrderType, TouristId, false) || !IsOrderStartedOn(Orders, K.OrderType, Today)) return;
      Refused = !CheckObjectKindAccess(ObjectKind);
    });
    if (Refused) return false;
  }
  return true;
}

std::function<bool(const TGUID&, bool)>& TouristProfileSeatAnswerHook() {
  return OrderModelHooks().TouristProfileSeatAnswer;
}

// Returns the hook's verdict on whether the tourist's seats forbid editing. Both output flags are
// reset first, so they are defined on every return, including the early one for a closed seat
// dataset.
bool CheckTouristTransportSeats(TpulCustomDataFrame* BookFrame, const Variant& TouristId, Variant& HasReservationNumber,
                                Variant& HasTicketNumber) {
  HasReservationNumber = Variant(false);
  HasTicketNumber = Variant(false);
  TpulCustomClientDataSet* Orders = GetTranspOrderDataSetOfFrame(BookFrame);
  TpulCustomClientDataSet* Seats = GetTranspOrderSeatDataSet(*Orders);
  if (!Seats->Active()) return false;
  std::shared_ptr<IDSCursor> Cursor;
  Seats->CreateCursor(false, Cursor);
  bool Result = false;
  Seats->ForEachCursorRecord(Cursor.get(), [&](IDSCursor* C) {
    Variant Seat;
    // The values come back in the order of the names, and the code below reads them by index: 0
    // tourist, 1 annulled, 2 order, 3 reservation, 4 ticket. A name added anywhere but at the end
    // shifts these.
    Seats->GetCursorFieldValues(C, "TouristId;IsAvoided;TranspOrderId;ReservationNumber;TicketNumber", false, nullptr, true,
                                Seat);
    if (!VarSameValues(Seat.GetElement(0), TouristId) || IsTrue(Seat.GetElement(1))) return false;
    Variant Order;
    // Seats whose order is not found, is annulled or names no tourist profile class are ignored,
    // since there is then no class to ask.
    if (!Orders->LookupValues(BookField::Id, Seat.GetElement(2), "IsAvoided;TouristProfileClsid", 0, Order) ||
        IsTrue(Order.GetElement(0)) || VarIsEmptyValue(Order.GetElement(1)))
      return false;
    const bool Reservation = !VarIsEmptyValue(Seat.GetElement(3)), Ticket = !VarIsEmptyValue(Seat.GetElement(4));
    // Written anew for each seat that gets this far, so with several seats the flags describe the
    // last one examined and are not a sum over all.
    HasReservationNumber = Variant(Reservation);
    HasTicketNumber = Variant(Ticket);
    // A seat with neither number never locks the tourist and does not reach the hook.
    if (!Ticket && !Reservation) return false;
    const TGUID Clsid = VarToGUIDOrNull(Order.GetElement(1));
    const auto& Hook = TouristProfileSeatAnswerHook();
    // A missing hook is an error only once a booked or ticketed seat needs an answer; books
    // without such seats work without it.
    if (!Hook)
      throw Exception("Класс профиля туриста с идентификатором '" + GUIDToBracedString(Clsid) + "' не зарегистрирован");
    // The hook learns only whether there is a ticket. A seat with both numbers is asked about as
    // ticketed, one with just a reservation as not ticketed.
    Result = Hook(Clsid, Ticket);
    return Result;
  });
  return Result;
}

// Ticketed outranks Booked, so both set gives the ticket text. Neither set gives the text about an
// order already sent to the supplier.
std::string TouristLockHintText(bool Booked, bool Ticketed) {
  const char* Text = Ticketed ? "Редактирование туристов после выписки билетов запрещено."
                     : Booked ? "Редактирование туристов после бронирования запрещено."
                              : "Изменение данных туриста, заказ которого был отправлен поставщику, запрещено.";
  return std::string(Text) + " Для получения более подробной информации обратитесь в компанию туроператор.";
}

// Refused receives 0 when editing is allowed, 1 for a started order and 2 for a locking seat. The
// three pointers may be null. Booked and Ticketed are not written when the result is 1, so callers
// should initialise them.
bool CanEditBookTourist(TpulCustomDataFrame* BookFrame, const Variant& TouristId, bool AgencyEdition, int* Refused,
                        bool* Booked, bool* Ticketed) {
  if (Refused) *Refused = 0;
  // For an agency the kind is 0, which CheckObjectKindAccess always refuses, so any started order
  // with the tourist blocks the edit. Others may pass with the okStartedOrderTourist right.
  if (!CanChangeTouristInStartedOrders(BookFrame, TouristId, AgencyEdition ? 0 : okStartedOrderTourist)) {
    if (Refused) *Refused = 1;
    return false;
  }
  Variant HasReservation, HasTicket;
  const bool Locked = CheckTouristTransportSeats(BookFrame, TouristId, HasReservation, HasTicket);
  if (Booked) *Booked = HasReservation.AsBoolean();
  if (Ticketed) *Ticketed = HasTicket.AsBoolean();
  if (Locked && Refused) *Refused = 2;
  return !Locked;
}

// True when some tourist with a place has a live seat that departs from or arrives in the country
// of that place. Places are turned into "tourist=country" texts first, then seats are tested
// against them. Tourist 7 staying in country 3 gives "7=3"; a seat of his from country 1 to
// country 3 gives "7=1" and "7=3", and the second matches.
bool HasTransportToAccommodationCountry(TpulCustomDataFrame* BookFrame, TpulCustomClientDataSet& HotelSets,
                                        TpulCustomClientDataSet& Hotels, TpulCustomClientDataSet& Points) {
  TpulCustomClientDataSet* Abode = GetAbodeOrderDataSetOfFrame(BookFrame);
  TpulCustomClientDataSet* Transp = GetTranspOrderDataSetOfFrame(BookFrame);
  if (!Abode->Active() || Abode->IsEmpty() || !Transp->Active() || Transp->IsEmpty()) return false;
  // Opens a lookup dataset on first use and leaves it open. An empty key or a missing record gives
  // Null, which lets the lookups below be chained without checks in between.
  auto Lookup = [](TpulCustomClientDataSet& Ds, const Variant& Key, const char* Field) {
    Variant V;
    if (!Ds.Active()) Ds.Open();
    return (!VarIsEmptyValue(Key) && Ds.LookupValues(BookField::Id, Key, Field, 0, V)) ? V : Variant::Null();
  };
  auto CountryOfPoint = [&](const Variant& Point) { return Lookup(Points, Point, "CountryId"); };
  std::vector<std::string> Pairs;
  auto PairText = [](const Variant& Tourist, const Variant& Country) {
    return std::to_string(VarToIntOrZero(Tourist)) + "=" + std::to_string(VarToIntOrZero(Country));
  };
  TpulCustomClientDataSet* Rooms = GetAbodeOrderRoomDataSet(*Abode);
  TpulCustomClientDataSet* Places = GetNestedDataSet(*Rooms, dfnAbodeOrderPlace);
  std::shared_ptr<IDSCursor> PlaceCursor;
  Places->CreateCursor(false, PlaceCursor);
  // Each place carries the ids of its room and order, and the parents are looked up by those ids
  // instead of being taken from the current records.
  Places->ForEachCursorRecord(PlaceCursor.get(), [&](IDSCursor* C) {
    Variant Place;
    Places->GetCursorFieldValues(C, "TouristId;AbodeOrderRoomId;AbodeOrderId", false, nullptr, true, Place);
    std::shared_ptr<IDSCursor> RoomCursor;
    Rooms->CreateCursor(false, RoomCursor);
    Variant RoomAvoided;
    // Only a room that is found and annulled drops the place; a room that is not found leaves it
    // in.
    if (Rooms->LookupCursorValues(RoomCursor.get(), BookField::Id, Place.GetElement(1), BookField::IsAvoided, 0, RoomAvoided) &&
        IsTrue(RoomAvoided))
      return false;
    Variant HotelSet;
    Abode->LookupValues(BookField::Id, Place.GetElement(2), BookField::HotelSetId, 0, HotelSet);
    const Variant Hotel = Lookup(HotelSets, HotelSet, BookField::HotelId);
    const Variant Town = Lookup(Hotels, Hotel, "TownId");
    const std::string Text = PairText(Place.GetElement(0), CountryOfPoint(Town));
    // Tourists sharing a country over several stays would repeat the same text, so each pair is
    // kept once.
    if (std::find(Pairs.begin(), Pairs.end(), Text) == Pairs.end()) Pairs.push_back(Text);
    return false;
  });
  TpulCustomClientDataSet* Seats = GetTranspOrderSeatDataSet(*Transp);
  std::shared_ptr<IDSCursor> SeatCursor;
  Seats->CreateCursor(false, SeatCursor);
  return Seats->ForEachCursorRecord(SeatCursor.get(), [&](IDSCursor* C) {
    Variant Seat;
    Seats->GetCursorFieldValues(C, "TouristId;IsAvoided;TranspOrderId", false, nullptr, true, Seat);
    if (IsTrue(Seat.GetElement(1))) return false;
    Variant Points2;
    if (!Transp->LookupValues(BookField::Id, Seat.GetElement(2), "DeparturePointId;ArrivalPointId", 0, Points2)) return false;
    // Both ends count, so a return flight out of the country matches as well as the flight in.
    for (int I = 0; I < 2; ++I) {
      const std::string Text = PairText(Seat.GetElement(0), CountryOfPoint(Points2.GetElement(I)));
      if (std::find(Pairs.begin(), Pairs.end(), Text) != Pairs.end()) return true;
    }
    return false;
  });
}

// Only an annulled book can give true. It is enough that one detail row of the checked datasets
// has its penalty sum filled.
bool HasAvoidedOrderBookCustomerPenalty(TpulCustomDataFrame* BookFrame) {
  TDataSet& Book = *BookFrame->GetDataSet();
  if (!IsTrue(FieldValueOrNull(Book, BookField::IsAvoided))) return false;
  // A dataset that is closed or has no CustomerPenaltySum field counts as having no penalty. The
  // test is for not null, so a sum of 0 counts as a penalty.
  auto AnyFree = [](TpulCustomClientDataSet& Ds) {
    if (!Ds.Active() || !Ds.FindField(BookField::CustomerPenaltySum)) return false;
    std::shared_ptr<IDSCursor> C;
    Ds.CreateCursor(false, C);
    return Ds.FindExpressionOnCursor(C.get(), "CustomerPenaltySum is not null", {});
  };
  TpulCustomClientDataSet *Rooms, *Places, *RoomServices, *TouristServices, *Packets;
  GetAbodeOrderDetailDataSets(*GetAbodeOrderDataSetOfFrame(BookFrame), Rooms, Places, RoomServices, TouristServices, Packets);
  TpulCustomClientDataSet *Seats, *SeatServices;
  GetTranspOrderDetailDataSets(*GetTranspOrderDataSetOfFrame(BookFrame), Seats, SeatServices);
  TpulCustomClientDataSet *Services, *Tourists, *Voided;
  GetServiceOrderDetailDataSets(*GetServiceOrderDataSetOfFrame(BookFrame), Services, Tourists, Voided);
  return AnyFree(*Rooms) || AnyFree(*TouristServices) || AnyFree(*Packets) || AnyFree(*RoomServices) || AnyFree(*Seats) ||
         AnyFree(*SeatServices) || AnyFree(*GetTransferOrderTouristDataSet(*GetTransferOrderDataSetOfFrame(BookFrame))) ||
         AnyFree(*Voided);
}

// Built once and returned by reference. HasSupplierRelevantChanges copies it and adds to the copy,
// so a name put here is ignored there too.
const std::vector<std::string>& SupplierIrrelevantFields() {
  static const std::vector<std::string> Names = {
      "SentToSupplier", "SentToSupplierChanged", "IncludeBonusSchema", "OrderDateTime", "PromoActionId", "PromoCode", "MemberId", "VerificationCode",
      BookField::SpecCommissionTariffId, BookField::SpecDiscountTariffId, BookField::InitialCost, BookField::InitialCurrencyId, BookField::NominalCost,
      BookField::NominalCurrencyId, BookField::Cost, BookField::CostCurrencyId, BookField::CommissionSum, BookField::CommissionCurrencyId, BookField::CommissionPercent,
      BookField::SupplierPenaltySum, BookField::SupplierPenaltyCurrencyId, BookField::CustomerPenaltySum, BookField::CustomerPenaltyCurrencyId,
      BookField::AutoAvoidDate, BookField::OverrideAvoidDate, BookField::CancelAvoid, BookField::vko_AbodeOrderAttachmentFile, BookField::vko_TranspOrderAttachmentFile,
      BookField::vko_TransferOrderAttachmentFile, BookField::vko_ServiceOrderAttachmentFile, BookField::vko_CustomOrderAttachmentFile};
  return Names;
}

bool HasSupplierRelevantChanges(TpulCustomClientDataSet& Orders) {
  // The order's date is also kept in local time, as the reservation's moment, and whether the user
  // chose it: none concerns the supplier any more than the date itself (a changed date cleared
  // every sent order's mark).
  static const std::vector<std::string> Names = [] {
    std::vector<std::string> All = SupplierIrrelevantFields();
    // Made in place from the texts: a moved temporary string here set off GCC 12's
    // -Wstringop-overread in an optimised build (a false report on its short-string buffer).
    for (const char* Name : {"LocalOrderDateTime", "OrderDateIsManualyEdited", "ReservationDateTime"}) All.emplace_back(Name);
    return All;
  }();
  return HasChangesExceptFields(Orders, Names);
}

// Checks the current record only, through a clone, so the filter does not touch the caller's
// dataset or its position. A dataset with no logged changes is answered before any clone is made.
bool HasChangesExceptFields(TpulCustomClientDataSet& DataSet, const std::vector<std::string>& FieldNames) {
  if (!DataSet.Active() || DataSet.ChangeCount() == 0) return false;
  // A clone sees the dataset's calculated values as its own data: only stored values count.
  std::vector<std::string> Names = FieldNames;
  for (int I = 0; I < DataSet.Fields().Count(); ++I)
    if (const TField* F = DataSet.Fields()[I]; F->FieldKind() != fkData) Names.push_back(F->FieldName());
  TvkoClone Clone(DataSet);
  // Without an Id field, or with no rows, there is no current record to narrow to and the clone
  // stays unfiltered. On a record with Id 15 the filter reads "Id=15".
  if (DataSet.FindField(BookField::Id) && !DataSet.IsEmpty()) {
    Clone->SetFilter("Id=" + std::to_string(VarToIntOrZero(DataSet.FieldByName(BookField::Id)->Value())));
    Clone->SetFiltered(true);
  }
  return HasDataSetChangesExceptFields(*Clone, Names);
}

// Compares each row's stored fields with their old values and goes down into nested datasets with
// the same list of names, so an ignored name is ignored at every depth. The walk stops comparing
// at the first difference.
bool HasDataSetChangesExceptFields(TpulCustomClientDataSet& DataSet, const std::vector<std::string>& FieldNames) {
  if (!DataSet.Active()) return false;
  if (DataSetShowsChanges(DataSet, true, true)) return true;
  auto Listed = [&](const std::string& Name) { return std::find(FieldNames.begin(), FieldNames.end(), Name) != FieldNames.end(); };
  bool Changed = false;
  ForEachRow(DataSet, [&] {
    if (Changed) return;
    for (const auto& F : DataSet.Fields()) {
      if (F->FieldKind() != fkData) continue;
      const std::string& Name = F->FieldName();
      // Naming a nested dataset in the list skips all its rows. This is how the attachment
      // datasets in SupplierIrrelevantFields are left out.
      if (F->DataType() == ftDataSet) {
        if (!Listed(Name) && HasDataSetChangesExceptFields(*GetNestedDataSet(DataSet, Name), FieldNames)) Changed = true;
      } else if (IsMultiLanguageFieldName(Name)) {
        // Multilanguage values are compared as texts by SameMLText, not as raw values like the
        // other fields.
        if (!SameMLText(F->Value(), F->OldValue())) Changed = true;
      } else if (!VarSameValues(F->Value(), F->OldValue()) && !Listed(Name)) {
        Changed = true;
      }
      if (Changed) return;
    }
  });
  return Changed;
}

// Works only while the record is being edited or inserted, and does not open an edit itself. A
// filled SentToSupplierChanged keeps the mark as it is, and the field is written only when it is
// true, so a Null mark stays Null.
void ResetSentToSupplierFlag(TDataSet& Orders) {
  if (Orders.State() != dsEdit && Orders.State() != dsInsert) return;
  if (!FieldValueOrNull(Orders, BookField::SentToSupplierChanged).IsNull()) return;
  if (TField* Sent = Orders.FindField(BookField::SentToSupplier); Sent && IsTrue(Sent->Value())) Sent->SetValue(Variant(false));
}

// Runs in two passes: first the ids of tourists whose passport, birth date or name was modified
// are collected, then the live orders of each are updated through their frames. The tourists'
// change log must still be there when this is called, since without changes it returns at once.
void MarkChangedTouristsOrders(TpulCustomDataFrame* BookFrame) {
  TpulCustomDataFrame* TouristFrame = GetTouristFrame(BookFrame);
  TpulCustomClientDataSet* Tourists = TouristFrame ? FrameClientDataSet(TouristFrame) : GetTouristDataSetOfFrame(BookFrame);
  if (!Tourists->Active() || Tourists->ChangeCount() == 0) return;
  std::vector<Variant> Changed;
  {
    // The inner block releases the clone before any order is edited.
    TvkoClone Clone(*Tourists);
    ForEachCloneRow(*Clone, [&] {
      for (const char* Name : {BookField::PassportData, BookField::BirthDate, BookField::FullName_multilanguage})
        if (TField* F = Clone->FindField(Name); F && IsFieldModified(F)) {
          Changed.push_back(Clone->FieldByName(BookField::Id)->Value());
          // One modified field is enough; leaving here keeps a tourist with both a new name and a
          // new passport from being listed twice.
          return;
        }
    });
  }
  for (const Variant& TouristId : Changed)
    for (const auto& K : OrderKindDataSets) {
      TpulCustomDataFrame* Frame = GetNestedFrame(BookFrame, K.FieldName);
      // A pending edit must be applied before the rows are walked. If the frame refuses to apply,
      // this kind is skipped for this tourist and the others go on.
      if (!Frame || (IsDataFrameEditing(Frame) && !Frame->Apply())) continue;
      TpulCustomClientDataSet& Orders = *FrameClientDataSet(Frame);
      // The loop moves the dataset and edits through the frame, so the tree's state is saved first
      // and restored on both the normal and the exception path.
      auto State = SaveFrameTreeStateAndDisable(Frame, true);
      try {
        for (Orders.First(); !Orders.Eof(); Orders.Next()) {
          // Live is on here, unlike in CanChangeTouristInStartedOrders: a tourist only on annulled
          // rooms or seats does not touch the order.
          if (IsTrue(Orders.FieldByName(BookField::IsAvoided)->Value()) || !TouristInOrder(Orders, K.OrderType, TouristId, true)) continue;
          const bool Sent = IsTrue(FieldValueOrNull(Orders, BookField::SentToSupplier));
          // A sent order loses its mark unless SentToSupplierChanged is filled. With that field
          // filled the order is left alone, because the branch below takes only unsent ones.
          if (Sent && FieldValueOrNull(Orders, BookField::SentToSupplierChanged).IsNull()) {
            if (Frame->Edit()) {
              Orders.FieldByName(BookField::SentToSupplier)->SetValue(Variant(false));
              Frame->Apply();
            }
          } else if (!Sent && K.OrderType == otAbode && !VarIsEmptyValue(FieldValueOrNull(Orders, BookField::RemotingInteractId)) &&
                     !VarIsEmptyValue(FieldValueOrNull(Orders, BookField::SupplierOrderNumber))) {
            if (Frame->Edit()) {
              TField* Date = Orders.FieldByName(BookField::OrderDateTime);
              // One day is 86400000 milliseconds, so the date moves by a single millisecond: the
              // order gets a changed field while its date stays the same to the minute in
              // practice. An empty date is left empty.
              if (!VarIsEmptyValue(Date->Value())) Date->SetValue(Variant(TDateTime(Date->AsDateTime() + 1.0 / 86400000.0)));
              Frame->Apply();
            }
          }
        }
      } catch (...) {
        RestoreFrameTreeStateAndEnable(Frame, State);
        throw;
      }
      RestoreFrameTreeStateAndEnable(Frame, State);
    }
}

// Adds, for every live order with a profile class, that class for each of its tourists. Orders are
// read through a clone, so their current record stays put.
void CollectOrderBookTouristProfileClsids(TDataSet& Book, TvkcTouristProfileListArray& List) {
  for (const auto& K : OrderKindDataSets) {
    TpulCustomClientDataSet& Orders = *GetNestedDataSet(Book, K.FieldName);
    // Kinds that are closed or have no profile class field contribute nothing.
    if (!Orders.Active() || !Orders.FindField(BookField::TouristProfileClsid)) continue;
    TvkoClone Clone(Orders);
    ForEachCloneRow(*Clone, [&] {
      const Variant Clsid = Clone->FieldByName(BookField::TouristProfileClsid)->Value();
      if (IsTrue(Clone->FieldByName(BookField::IsAvoided)->Value()) || Clsid.IsNull()) return;
      // Collected per order, so a tourist with two seats in one order is added once for it; the
      // same tourist in another order is added again with that order's class.
      std::vector<int32_t> Ids;
      auto Gather = [&](TpulCustomClientDataSet& Rows) {
        ForEachCloneRow(Rows, [&] {
          const Variant Tourist = FieldValueOrNull(Rows, BookField::TouristId);
          if (VarIsEmptyValue(Tourist) || IsTrue(FieldValueOrNull(Rows, BookField::IsAvoided))) return;
          if (std::find(Ids.begin(), Ids.end(), Tourist.AsInteger()) == Ids.end()) Ids.push_back(Tourist.AsInteger());
        });
      };
      switch (K.OrderType) {
      case otAbode: {
        TpulCustomClientDataSet* Rooms = GetAbodeOrderRoomDataSet(*Clone);
        TpulCustomClientDataSet* Places = GetNestedDataSet(*Rooms, dfnAbodeOrderPlace);
        ForEachCloneRow(*Rooms, [&] {
          // Places are gathered only from rooms that are not annulled. Gather then drops rows
          // without a tourist and rows annulled themselves.
          if (!IsTrue(Rooms->FieldByName(BookField::IsAvoided)->Value())) Gather(*Places);
        });
        break;
      }
      case otTransp: Gather(*GetTranspOrderSeatDataSet(*Clone)); break;
      case otTransfer: Gather(*GetTransferOrderTouristDataSet(*Clone)); break;
      case otService: Gather(*GetServiceOrderTouristDataSet(*Clone)); break;
      default: Gather(*GetCustomOrderTouristDataSet(*Clone)); break;
      }
      const TGUID Guid = VarToGUIDOrNull(Clsid);
      for (int32_t Id : Ids) AddTouristProfileClsids(Id, {Guid}, List);
    });
  }
}

// One more than the highest number among the rooms: 1 and 4 give 5, so gaps are not filled. With
// no rooms, or with the dataset closed, the answer is 1.
Variant GetNextRoomPlacingNameId(TpulCustomClientDataSet& AbodeOrders) {
  TpulCustomClientDataSet* Rooms = GetAbodeOrderRoomDataSet(AbodeOrders);
  int32_t Max = 0;
  if (Rooms->Active()) {
    std::shared_ptr<IDSCursor> Cursor;
    Rooms->CreateCursor(false, Cursor);
    Rooms->ForEachCursorRecord(Cursor.get(), [&](IDSCursor* C) {
      Variant V;
      Rooms->GetCursorFieldValues(C, BookField::RoomPlacingNameId, false, nullptr, true, V);
      if (!VarIsEmptyValue(V)) Max = std::max(Max, V.AsInteger());
      return false;
    });
  }
  return Variant(Max + 1);
}

// For use before the entered value reaches the row, since the row's present value is taken as the
// previous one. The schedule is cleared only when an empty value becomes filled: empty to 50
// clears it, 50 to 60 or 50 to empty does not. Orders without the schedule field are left as they
// are.
void ClearPenaltyScheduleOnValueEdit(TDataSet& Orders, TDataSet& Row, const std::string& ScheduleField,
                                     const std::string& ValueField, const Variant& EnteredValue) {
  if (VarToStr(FieldValueOrNull(Row, ValueField)).empty() && !VarToStr(EnteredValue).empty())
    if (TField* Schedule = Orders.FindField(ScheduleField)) Schedule->SetValue(Variant::Null());
}

// The same rule for use after the value has been stored: the field's old value stands for the
// previous one and its present value for the entered one.
void ClearPenaltyScheduleOnValueSet(TDataSet& Orders, TDataSet& Row, const std::string& ScheduleField,
                                    const std::string& ValueField) {
  if (VarToStr(FieldOldValue(Row, ValueField)).empty() && !VarToStr(FieldValueOrNull(Row, ValueField)).empty())
    if (TField* Schedule = Orders.FindField(ScheduleField)) Schedule->SetValue(Variant::Null());
}

void ClearCustomerPenaltyScheduleOnEdit(TDataSet& Orders, TDataSet& Row, const Variant& EnteredValue) {
  ClearPenaltyScheduleOnValueEdit(Orders, Row, "CustomerPenaltyScheduleId", "CustomerPenaltyValue", EnteredValue);
}
void ClearSupplierPenaltyScheduleOnEdit(TDataSet& Orders, TDataSet& Row, const Variant& EnteredValue) {
  ClearPenaltyScheduleOnValueEdit(Orders, Row, "SupplierPenaltyScheduleId", "SupplierPenaltyValue", EnteredValue);
}
void ClearCustomerPenaltyScheduleOnSet(TDataSet& Orders, TDataSet& Row) {
  ClearPenaltyScheduleOnValueSet(Orders, Row, "CustomerPenaltyScheduleId", "CustomerPenaltyValue");
}
void ClearSupplierPenaltyScheduleOnSet(TDataSet& Orders, TDataSet& Row) {
  ClearPenaltyScheduleOnValueSet(Orders, Row, "SupplierPenaltyScheduleId", "SupplierPenaltyValue");
}

// The blob holds two wide strings one after the other, and only the second is written. An empty
// blob or an empty second string writes nothing to the stream.
void SaveSecondBlobTextToFile(TStream& Stream, TField* BlobField) {
  const Variant Value = BlobField->Value();
  if (VarIsEmptyValue(Value)) return;
  // The blob's value may arrive as a string or as a byte array; both are reduced to the same raw
  // bytes.
  const std::string Bytes = Value.VarType() == varString ? Value.RawAnsi() : std::string(VarByteArrayBytes(Value));
  TpulMemoryStream Source;
  Source.Write(Bytes.data(), int64_t(Bytes.size()));
  // Writing left the position at the end, so it has to go back before reading.
  Source.SetPosition(0);
  std::u16string First, Second;
  // The first string is read only to move the position to the start of the second.
  StreamReadWideString(Source, First);
  StreamReadWideString(Source, Second);
  // Writes the bare UTF-16 units with no length or byte order mark: five units become 10 bytes.
  if (!Second.empty()) Stream.Write(Second.data(), int64_t(Second.size() * sizeof(char16_t)));
}
