// The accommodation box's side of the tourist transmigration: the rooms of the book's orders of
// one hotel set and stay as the dialog lists them, and the two moves written through the box's
// frames (an exchange of two places' tourists and ticked services, a tourist without a place moved
// into a room of another order).
#include "orders/hotel/vkoAbodeOrderEditBx.h"
#include "orders/hotel/vkoAbodeOrderTransmigrationDlg.h"

#include <cmath>

#include "boards/clusters/vkcDataSetStructInfo.h"
#include "clientdata/pulDBClient.h"
#include "clientdata/pulDataFrame.h"
#include "tourism/hotelset/vkcHotelSetLoad.h"
#include "orders/hotel/vkoNestedRows.h"
#include "orders/model/vkoDocumentNumbers.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookIntf.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulRestore.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcTextUtils.h"
#include "protocol/protOrderBookData.h"

namespace BookField = protOrderBook::Field;

namespace {

// A null or closed data set and a missing field all give Null, so callers can read and compare
// without checking first.
Variant Value(TDataSet* D, const char* Name) {
  TField* F = D && D->Active() ? D->FindField(Name) : nullptr;
  return F ? F->Value() : Variant::Null();
}

// A missing field is passed over silently, which lets one list of names be written to rows that
// lack some of them.
void PutField(TDataSet& D, const char* Name, const Variant& V) {
  if (TField* F = D.FindField(Name)) F->SetValue(V);
}

// Copies the row's plain values by field name, leaving nested data sets out. The copy stays valid
// when the cursor moves or the row is deleted, and the moves below depend on that.
std::map<std::string, Variant> ReadRow(TDataSet& D) {
  std::map<std::string, Variant> R;
  for (int I = 0; I < D.Fields().Count(); ++I)
    if (TField* F = D.Fields()[I]; F->DataType() != ftDataSet) R[F->FieldName()] = F->Value();
  return R;
}

Variant Get(const std::map<std::string, Variant>& R, const char* Name) {
  auto It = R.find(Name);
  return It == R.end() ? Variant::Null() : It->second;
}

// A lookup record's name in the user's language (its multi-language name, else its name); the id
// when the lookup lacks it.
std::string NameOf(const char* Lookup, const Variant& Id) {
  TpulCustomClientDataSet* L = FindVkcLookup(Lookup);
  // An empty id gives an empty text, while an id without a lookup is shown as it is.
  if (!L || VarIsEmptyValue(Id)) return VarIsEmptyValue(Id) ? std::string() : VarToStr(Id);
  if (!L->Active()) L->Open();
  const char* NameField = L->FindField("Name_MultiLanguage") ? "Name_MultiLanguage" : "Name";
  if (!L->FindField(NameField)) return VarToStr(Id);
  return GetReferenceRecordDisplayName(*L, Id, VkcCurrentLanguage(), true, NameField);
}

// What a service keeps when it changes places. The line's own Id and the order and room ids are
// absent because they belong to the old position; AddTransmigratedService fills in the order and
// room of the new one.
const char* const CopiedServiceFields[] = {BookField::ServiceId,     BookField::ServiceTypeId,  BookField::BeginDate,         BookField::EndDate,
                                           "OrderAmount",   "IsConfirmed",    "ConfirmationDateTime", "ClasterState",
                                           BookField::IncludeToVoucher, BookField::NonStandardServiceId, BookField::NominalCost, BookField::NominalCurrencyId,
                                           BookField::Cost,          BookField::CostCurrencyId, BookField::CommissionSum,     BookField::CommissionCurrencyId,
                                           BookField::CommissionPercent, BookField::IsNecessary, BookField::ServiceMethod};

}  // namespace

// Takes a snapshot of the rooms, places and services that can take part. It reads through clones
// and nested walks, so the box's current order and room stay put, and the result holds values that
// later writes do not change.
std::vector<TvkoTransmigrationRoom> TvkoOrderBookAbodeOrderEditBox::TransmigrationRooms() {
  std::vector<TvkoTransmigrationRoom> Rooms;
  auto* Orders = dynamic_cast<TpulCustomClientDataSet*>(Order());
  if (!Orders || !Orders->Active() || Orders->IsEmpty()) return Rooms;
  const Variant Set = Value(Orders, BookField::HotelSetId), Begin = Value(Orders, BookField::BeginDate), End = Value(Orders, BookField::EndDate);
  const Variant DocNumber = [&] {
    auto Interchange = GetOrderBookInterchange(EditorBook());
    // Without an interchange for the book the document number is Null, and the order is described
    // without it.
    return Interchange ? Variant(Interchange->GetDocNumber()) : Variant::Null();
  }();
  TDataSet* T = Tourists();
  auto BirthDate = [&](const Variant& Id) {
    if (!T || !T->Active() || VarIsEmptyValue(Id)) return Variant::Null();
    TpulClientDataSet C;
    // The search runs on a separate cursor, so the current tourist of the book does not change.
    C.CloneCursor(dynamic_cast<TpulCustomClientDataSet*>(T), true);
    return C.Locate(BookField::Id, Id, 0) ? Value(&C, BookField::BirthDate) : Variant::Null();
  };
  TpulClientDataSet O;
  O.CloneCursor(Orders, true);
  // Dates are compared as numbers with an empty one taken as 0, so two orders that both lack a
  // date match on it.
  for (O.First(); !O.Eof(); O.Next()) {
    // Only orders of the same set and stay take part.
    if (VarToBoolDef(Value(&O, BookField::IsAvoided), false) || !VarSameValues(Value(&O, BookField::HotelSetId), Set) ||
        VarToFloatOrZero(Value(&O, BookField::BeginDate)) != VarToFloatOrZero(Begin) ||
        VarToFloatOrZero(Value(&O, BookField::EndDate)) != VarToFloatOrZero(End))
      continue;
    int32_t Position = 0;
    EachNested(O, BookField::vko_AbodeOrderRoom, [&](TDataSet& R) {
      // Annulled rooms are counted before they are skipped, so the others keep their position:
      // with the second of three rooms annulled, the last one still has position 3.
      ++Position;
      if (VarToBoolDef(Value(&R, BookField::IsAvoided), false)) return;
      TvkoTransmigrationRoom Room;
      Room.OrderNumber = Value(&O, BookField::OrderNumber);
      Room.OrderId = Value(&O, BookField::Id);
      Room.RoomId = Value(&R, BookField::Id);
      Room.RoomPlacingId = Value(&R, BookField::RoomPlacingId);
      Room.RoomCategoryId = Value(&O, BookField::RoomCategoryId);
      Room.HotelSetId = Value(&O, BookField::HotelSetId);
      Room.BeginDate = Value(&O, BookField::BeginDate);
      Room.EndDate = Value(&O, BookField::EndDate);
      Room.PricePerRoom = VarToBoolDef(Value(&R, BookField::PricePerRoom), false);
      Room.RoomNumber = FormatDesiredRoomText(Value(&R, BookField::DesiredRoomNumber), Variant(Position));
      Room.Description = "Заказ № " + FormatOrderNumber(DocNumber, Room.OrderNumber, Variant::Null()) + ": номер " +
                         Room.RoomNumber + " " +
                         NameOf("cdsHotelRoomCategoryLookup", Room.RoomCategoryId) + " (" +
                         NameOf("cdsRoomPlacingLookup", Room.RoomPlacingId) + ")";
      EachNested(R, BookField::vko_AbodeOrderPlace, [&](TDataSet& P) {
        // Vacant places are left out, but the room itself is still listed, with no places if
        // nobody lives in it.
        if (VarToBoolDef(Value(&P, BookField::IsAvoided), false) || VarIsEmptyValue(Value(&P, BookField::TouristId))) return;
        TvkoTransmigrationPlace Place;
        Place.Id = Value(&P, BookField::Id);
        Place.TouristId = Value(&P, BookField::TouristId);
        Place.TouristTypeId = Value(&P, BookField::TouristTypeId);
        Place.BirthDate = BirthDate(Place.TouristId);
        Place.IsAdditional = VarToBoolDef(Value(&P, BookField::IsAdditional), false);
        Place.IsMain = VarToBoolDef(Value(&P, BookField::IsMain), true);
        // Services are collected for main places only, since a secondary place of the same tourist
        // does not carry them.
        if (Place.IsMain) {
          Variant Packets = Variant::Null();
          if (auto* Nested = dynamic_cast<TDataSetField*>(P.FindField(BookField::vko_AbodeOrderPacket))) {
            TpulClientDataSet Lines;
            // The data set is attached to the nested field of the current place just to read its
            // packets, and is closed and detached again before it goes out of scope.
            Lines.SetDataSetField(Nested);
            Lines.Open();
            Packets = AbodePacketRuns(Lines);
            Lines.Close();
            Lines.SetDataSetField(nullptr);
          }
          if (!VarIsEmptyValue(Packets)) {
            // All packets of the place form one entry, so they are ticked and moved together,
            // never one by one.
            TvkoTransmigrationService S;
            S.Packet = true;
            S.Packets = Packets;
            S.Necessary = VarToBoolDef(Value(&R, BookField::PricePerRoom), false);
            Place.Services.push_back(std::move(S));
          }
          EachNested(P, BookField::vko_AbodeOrderTouristService, [&](TDataSet& L) {
            // Lines that belong to a packet are skipped because the packet entry already stands
            // for them; listing them too would move them twice.
            if (VarToBoolDef(Value(&L, BookField::IsAvoided), false) || !VarIsEmptyValue(Value(&L, BookField::AbodeOrderPacketId))) return;
            TvkoTransmigrationService S;
            // The whole row is kept: its Id finds the line for deletion later, and its other
            // values make the copy at the new place.
            S.Row = ReadRow(L);
            S.Necessary = VarToBoolDef(Value(&L, BookField::IsNecessary), false);
            Place.Services.push_back(std::move(S));
          });
        }
        Room.Places.push_back(std::move(Place));
      });
      Rooms.push_back(std::move(Room));
    });
  }
  return Rooms;
}

// Makes the given order, room and place current and brings the order into editing. An empty
// PlaceId stops at the room, as needed before a new place is added. False can leave the cursors
// partly moved.
bool TvkoOrderBookAbodeOrderEditBox::LocateTransmigrationPlace(const Variant& OrderNumber, const Variant& RoomId,
                                                               const Variant& PlaceId) {
  TpulCustomDataFrame *Rooms = RoomFrame(), *Places = PlaceFrame();
  TDataSet* O = Order();
  if (!O || !Rooms || !Places) return false;
  // Written rows are applied before another order, room or place becomes current.
  for (TpulCustomDataFrame* F : {TouristServiceFrame(), PacketFrame(), Places, RoomServiceFrame(), Rooms})
    if (F && F->IsEditing() && !F->Apply()) return false;
  if (!VarSameValues(Value(O, BookField::OrderNumber), OrderNumber)) {
    // The order's own row is applied too, but only when another order is about to become current.
    if (GetDataFrame()->IsEditing() && !GetDataFrame()->Apply()) return false;
    if (!O->Locate(BookField::OrderNumber, OrderNumber, 0)) return false;
  }
  if (!OrderEditing() && !GetDataFrame()->Edit()) return false;
  TDataSet *R = Rooms->GetDataSet(), *P = Places->GetDataSet();
  // The rooms and places follow the current order, so the search goes from the order down to the
  // room and then to the place. Started on the wrong order, the room would not be found.
  if (!VarSameValues(Value(R, BookField::Id), RoomId) && !R->Locate(BookField::Id, RoomId, 0)) return false;
  return VarIsEmptyValue(PlaceId) || VarSameValues(Value(P, BookField::Id), PlaceId) || P->Locate(BookField::Id, PlaceId, 0);
}

bool TvkoOrderBookAbodeOrderEditBox::ApplyPendingRows() {
  // Inner rows are applied before the rows that contain them, and the order comes last, because
  // applying an outer row first would leave nested edits open.
  for (TpulCustomDataFrame* F : {TouristServiceFrame(), PacketFrame(), PlaceFrame(), RoomServiceFrame(), RoomFrame()})
    if (F && F->IsEditing() && !F->Apply()) return false;
  return !GetDataFrame()->IsEditing() || GetDataFrame()->Apply();
}

// Adds a copy of the service to the current place, so LocateTransmigrationPlace or the creation of
// the place has to come first.
bool TvkoOrderBookAbodeOrderEditBox::AddTransmigratedService(const TvkoTransmigrationService& S) {
  TpulCustomDataFrame* Services = TouristServiceFrame();
  if (!Services || !Services->New()) return false;
  TDataSet* L = Services->GetDataSet();
  for (const char* Name : CopiedServiceFields) PutField(*L, Name, Get(S.Row, Name));
  // The order and room are taken from the current rows, not from the copied line, which may come
  // from another order.
  PutField(*L, "AbodeOrderId", Value(Order(), BookField::Id));
  PutField(*L, "AbodeOrderRoomId", Value(RoomFrame()->GetDataSet(), BookField::Id));
  // The copy starts as a valid line; lines that were annulled are not collected in the first
  // place.
  PutField(*L, "IsAvoided", Variant(false));
  return Services->Apply();
}

bool TvkoOrderBookAbodeOrderEditBox::WriteTransmigratedPackets(const Variant& Packets) {
  // With Null the set of runs stays empty and is still passed on, which is how a place gives up
  // its packets without receiving others.
  auto Runs = CreateAbodeClasterDataSet(0);
  if (!VarIsEmptyValue(Packets)) {
    TpulClientDataSet Rows;
    Rows.SetData(Packets);
    for (Rows.First(); !Rows.Eof(); Rows.Next()) {
      Runs->Append();
      for (const char* Name : {"AbodePacketId", "BeginDate", "EndDate", "OrderAmount"}) PutField(*Runs, Name, Value(&Rows, Name));
      PutField(*Runs, "ClasterState", Variant(int32_t(2)));
      Runs->Post();
    }
  }
  return ApplyPacketBoardResult(*Runs);
}

// Writes one half of an exchange: the place of Own loses its ticked services and receives those of
// Others. It reads the other side only from the snapshot, never from the data sets.
bool TvkoOrderBookAbodeOrderEditBox::TransmigrateSide(const TvkoTransmigrationRoom& Room,
                                                      const TvkoTransmigrationPlace& Place,
                                                      const std::vector<const TvkoTransmigrationService*>& Own,
                                                      const TvkoTransmigrationPlace& Other,
                                                      const std::vector<const TvkoTransmigrationService*>& Others,
                                                      bool ServicesOnly) {
  if (!LocateTransmigrationPlace(Room.OrderNumber, Room.RoomId, Place.Id)) return false;
  // The packets of the place that takes the other's: written as the other place had them.
  bool PacketTicked = false;
  for (const auto* S : Own) PacketTicked = PacketTicked || S->Packet;
  // A packet ticked on either side means a rewrite. If only this place's packet is ticked,
  // OtherPackets stays Null and the place ends up with an empty set of runs.
  for (const auto* S : Others) PacketTicked = PacketTicked || S->Packet;
  if (PacketTicked) {
    Variant OtherPackets = Variant::Null();
    for (const auto* S : Others)
      if (S->Packet) OtherPackets = S->Packets;
    if (!WriteTransmigratedPackets(OtherPackets)) return false;
  }
  // The place's ticked services go; the other's ticked ones come.
  TpulCustomDataFrame* Services = TouristServiceFrame();
  TDataSet* L = Services->GetDataSet();
  for (const auto* S : Own) {
    if (S->Packet) continue;
    // A line that is no longer there is passed over; a refused deletion is what stops the
    // exchange.
    if (L->Locate(BookField::Id, Get(S->Row, BookField::Id), 0) && !Services->Delete()) return false;
  }
  for (const auto* S : Others)
    if (!S->Packet && !AddTransmigratedService(*S)) return false;
  TpulCustomDataFrame* Places = PlaceFrame();
  // The services are written with the place possibly still in editing, so it is applied before the
  // method returns or moves to other places.
  if (Places->IsEditing() && !Places->Apply()) return false;
  // Exchanging services alone leaves both tourists where they are.
  if (ServicesOnly) return true;
  // Every place of the room the tourist holds (main and additional) takes the other tourist.
  TDataSet* P = Places->GetDataSet();
  // The ids are collected first, because writing a new tourist while walking would change the very
  // values the walk compares.
  std::vector<Variant> Held;
  {
    // This room's places only: a reset clone walks those of every room of the book.
    TvkoClone C(*dynamic_cast<TpulCustomClientDataSet*>(P));
    for (C->First(); !C->Eof(); C->Next())
      if (VarSameValues(Value(C.get(), BookField::TouristId), Place.TouristId)) Held.push_back(Value(C.get(), BookField::Id));
  }
  for (const Variant& Id : Held) {
    if (Places->IsEditing() && !Places->Apply()) return false;
    if (!P->Locate(BookField::Id, Id, 0) || !Places->Edit()) return false;
    // Example: if A holds places 1 and 2 of the room, both take B, so A does not stay behind on
    // one of them.
    PutField(*P, "TouristId", Other.TouristId);
    if (!Places->Apply()) return false;
  }
  return true;
}

// Exchanges the ticked services of two places and, unless ServicesOnly is set, their tourists.
// Both places must come from TransmigrationRooms, since their rows and packets are read from that
// copy.
bool TvkoOrderBookAbodeOrderEditBox::TransmigrateExchange(const TvkoTransmigrationRoom& RoomA,
                                                          const TvkoTransmigrationPlace& A,
                                                          const std::vector<const TvkoTransmigrationService*>& TickedA,
                                                          const TvkoTransmigrationRoom& RoomB,
                                                          const TvkoTransmigrationPlace& B,
                                                          const std::vector<const TvkoTransmigrationService*>& TickedB,
                                                          bool ServicesOnly) {
  TOwnRowChange Own(*this);
  TpulRestoreValue<bool> Internal(InternalChange, true);
  // The second half works although the first has already overwritten place A, because A's tourist
  // and services come from the snapshot. A failing half stops the chain, and after success the
  // room of A is current again.
  return TransmigrateSide(RoomA, A, TickedA, B, TickedB, ServicesOnly) &&
         TransmigrateSide(RoomB, B, TickedB, A, TickedA, ServicesOnly) &&
         LocateTransmigrationPlace(RoomA.OrderNumber, RoomA.RoomId, Variant::Null());
}

// Moves a tourist by deleting his old place and creating a new one in the target room. The values
// come from the snapshot, so they outlive the deleted row.
bool TvkoOrderBookAbodeOrderEditBox::TransmigrateIntoRoom(const TvkoTransmigrationRoom& From,
                                                          const TvkoTransmigrationPlace& Place,
                                                          const TvkoTransmigrationRoom& Into) {
  TOwnRowChange Own(*this);
  TpulRestoreValue<bool> Internal(InternalChange, true);
  TpulCustomDataFrame* Places = PlaceFrame();
  if (!LocateTransmigrationPlace(From.OrderNumber, From.RoomId, Place.Id) || !Places->Delete()) return false;
  // The target room must be current before New, as the new place is created under it.
  if (!LocateTransmigrationPlace(Into.OrderNumber, Into.RoomId, Variant::Null()) || !Places->New()) return false;
  TDataSet* P = Places->GetDataSet();
  PutField(*P, "AbodeOrderId", Into.OrderId);
  PutField(*P, "AbodeOrderRoomId", Into.RoomId);
  PutField(*P, "TouristId", Place.TouristId);
  PutField(*P, "TouristTypeId", Place.TouristTypeId);
  // For a tourist without a place (type 2) the flag stays Null: he has neither a main bed nor an
  // additional one. Other types keep the flag they had.
  PutField(*P, "IsAdditional", VarToIntOrZero(Place.TouristTypeId) == 2 ? Variant::Null() : Variant(Place.IsAdditional));
  PutField(*P, "IsMain", Variant(Place.IsMain));
  PutField(*P, "IsAvoided", Variant(false));
  // The place is applied before his packets and services are added, because they are written under
  // it.
  if (!Places->Apply()) return false;
  // The tourist's services go with him; his packets stay packets (the packet row is no service).
  for (const TvkoTransmigrationService& S : Place.Services) {
    if (S.Packet) {
      if (!WriteTransmigratedPackets(S.Packets)) return false;
      continue;
    }
    if (!AddTransmigratedService(S)) return false;
  }
  // The target room stays current at the end; ExecuteTransmigration later returns to the order it
  // started from.
  return LocateTransmigrationPlace(Into.OrderNumber, Into.RoomId, Variant::Null());
}

// Runs the dialog on the current room and returns its result. Without rooms it returns false and
// does not open the dialog.
bool TvkoOrderBookAbodeOrderEditBox::ExecuteTransmigration() {
  TOwnRowChange Own(*this);
  TpulCustomDataFrame *Rooms = RoomFrame(), *Places = PlaceFrame();
  if (!Rooms || !Places || RoomCount() == 0) return false;
  TDataSet *R = Rooms->GetDataSet(), *P = Places->GetDataSet();
  // A vacant place is not passed on: the dialog then gets the room and a Null place, since there
  // is no tourist to start from.
  const bool OnPlace = P->Active() && !P->IsEmpty() && !VarIsEmptyValue(Value(P, BookField::TouristId));
  // The ids are read before the dialog opens, because the moves made in it change the current
  // rows.
  const Variant RoomId = Value(R, BookField::Id), PlaceId = OnPlace ? Value(P, BookField::Id) : Variant::Null();
  // The order the dialog was opened on is current again afterwards, whatever the dialog did.
  const Variant OrderNumber = Value(Order(), BookField::OrderNumber);
  // Does nothing while the starting order is still current or had no number. Otherwise LocateOrder
  // runs once the pending rows are applied, so that no edit is left open in the order being left.
  auto LocateAgain = [&] {
    // A move into another order's room leaves that order current: its rows are applied first.
    if (!VarIsEmptyValue(OrderNumber) && !VarSameValues(Value(Order(), BookField::OrderNumber), OrderNumber) &&
        ApplyPendingRows())
      LocateOrder(OrderNumber);
  };
  bool Done = false;
  try {
    Done = ExecuteTouristTransmigrationDialog(*this, RoomId, PlaceId);
  } catch (...) {
    // An exception can come after some rows were already written, so the position and the views
    // are restored before it goes on to the caller.
    LocateAgain();
    RefreshViews();
    throw;
  }
  LocateAgain();
  RefreshViews();
  // Reached on a normal return, also when the dialog reports false, since its moves are written
  // while it is open.
  UpdateReservedState();
  return Done;
}
