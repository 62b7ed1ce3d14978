// Annulment of single rows of a stored hotel order: a room with everything in it, a packet of a
// place, a room service, a free tourist service; and the penalty resets of a room. The order book's
// detail annulment routines price the penalty on the server, ask the user in the annulment dialog
// and write the annulled rows; the save sends them.
#include "orders/hotel/vkoAbodeOrderEditBx.h"

#include <QAction>
#include <QPushButton>
#include <QToolButton>

#include "clientdata/pulDBClient.h"
#include "clientdata/pulDataFrame.h"
#include "controls/grid/garCustomEdit.h"
#include "controls/grid/garGridColumn.h"
#include "controls/pulDialogs.h"
#include "orders/model/vkoFieldShortcuts.h"
#include "orders/model/vkoOrderBookChecks.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookIntf.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "orders/model/vkoOrderBookModelStartup.h"
#include "orders/verify/vkoOrderAvoidance.h"
#include "orders/verify/vkoOrderBookAvoidanceDm.h"
#include "orders/verify/vkoOrderDetailPredicates.h"
#include "orders/hotel/vkoNestedRows.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulVariants.h"
#include "protocol/protOrderBookData.h"

namespace BookField = protOrderBook::Field;

namespace {

using vko_fields::ValueOf;

// False only when the frame is being edited and its apply fails; a frame with nothing pending
// counts as applied.
bool ApplyIfEditing(TpulCustomDataFrame* F) { return !F->IsEditing() || F->Apply(); }

// Raised for the run of a command, lowered also when it throws.
struct TRaised {
  // The guard keeps a reference, so the flag has to outlive it. The destructor writes false, not
  // the earlier value, so two guards on one flag must not nest: the inner one would lower it while
  // the outer command still runs.
  bool& Flag;
  explicit TRaised(bool& F) : Flag(F) { Flag = true; }
  ~TRaised() { Flag = false; }
};

}  // namespace

// True means refused, with the message already shown, so the caller just stops. Either of the two
// flags is enough for a refusal, and an empty flag counts as not set.
bool TvkoOrderBookAbodeOrderEditBox::RefusesNonStandardAvoidance() {
  TDataSet* D = Order();
  if (GetApplicationEnvironmentKind() != 1 || !D) return false;
  if (!VarToBoolDef(ValueOf(D, "IsNonStandard"), false) && !VarToBoolDef(ValueOf(D, "IsNonStandardServiceActivExists"), false))
    return false;
  ShowError("Аннуляция нестандартных услуг, заказов запрещена.\n\rДля получения более подробной информации обратитесь в компанию туроператор.");
  return true;
}

// Judges the current row of the frame that Kind selects and shows no message itself. Every kind
// needs a current room and a stored order; a kind outside the four cases ends in false.
bool TvkoOrderBookAbodeOrderEditBox::CanAvoidRow(int32_t Kind) {
  TpulCustomDataFrame* Rooms = RoomFrame();
  if (!HasCurrentRow(Rooms) || !IsOrderStored()) return false;
  switch (Kind) {
    case akRoom: {
      if (IsAnnulled(Rooms)) return false;
      // If the cast gives null, Held is simply false and CanAvoidOrderDetail decides alone. A
      // record just inserted cannot be held either, whatever its reserved flag says.
      auto* C = dynamic_cast<TpulCustomClientDataSet*>(Rooms->GetDataSet());
      // A room held by a reservation is annulled even where the row's own state would not allow it.
      const bool Held = C && !IsRecordInserted(*C) && VarToBoolDef(ValueOf(C, BookField::IsReserved), false);
      return CanAvoidOrderDetail(Rooms) || Held;
    }
    case akPacket: {
      TpulCustomDataFrame* Packets = PacketFrame();
      // A packet also needs its room to be live, because the annulment of a room takes the packets
      // with it.
      return HasCurrentRow(Packets) && !IsAnnulled(Packets) && !IsAnnulled(Rooms) && CanDeleteOrderDetail(Packets);
    }
    case akRoomService: {
      TpulCustomDataFrame* Services = RoomServiceFrame();
      return HasCurrentRow(Services) && !IsAnnulled(Services) && CanDeleteOrderDetail(Services);
    }
    case akTouristService: {
      TpulCustomDataFrame* Services = TouristServiceFrame();
      // A service of a packet goes with its packet.
      return HasCurrentRow(Services) && !IsAnnulled(Services) && CanDeleteOrderDetail(Services) &&
             VarIsEmptyValue(ValueOf(Services->GetDataSet(), BookField::AbodeOrderPacketId));
    }
  }
  return false;
}

// The non-standard check comes before CanAvoidRow because it tells the user why, while CanAvoidRow
// refuses silently. The result is true only when the annulment routine itself reports success; a
// refusal or a failed preparation gives false.
bool TvkoOrderBookAbodeOrderEditBox::AvoidRow(int32_t Kind) {
  TOwnRowChange Own(*this);
  if ((Kind == akRoom || Kind == akRoomService) && RefusesNonStandardAvoidance()) return false;
  if (!CanAvoidRow(Kind)) return false;
  TpulCustomDataFrame* Frame = Kind == akRoom          ? RoomFrame()
                               : Kind == akPacket      ? PacketFrame()
                               : Kind == akRoomService ? RoomServiceFrame()
                                                       : TouristServiceFrame();
  // Raised before EditOrderAtRow, so that applying the pending rows and moving the cursors already
  // count as part of the annulment. It is lowered on every way out, the early return included.
  TRaised Running(AvoidInProgress);
  // The annulment edits the order.
  if (!EditOrderAtRow(Frame, Kind == akPacket || Kind == akTouristService)) return false;
  // Lookup is a bare pointer into the object that A holds, so A has to stay in scope until the
  // annulment routine returns. Lookup is null when that object does not offer the interface.
  const auto A = Access();
  auto* Lookup = dynamic_cast<IvkoCDSLookup*>(A.get());
  const bool SupplierRule = IsAgencyOwnSupplier();
  bool Done = false;
  switch (Kind) {
    case akRoom: Done = AvoidAbodeOrderRoom(Frame, SupplierRule, Lookup); break;
    case akPacket: Done = AvoidAbodeOrderPacket(Frame, SupplierRule, Lookup); break;
    case akRoomService: Done = AvoidAbodeOrderRoomService(Frame, SupplierRule, Lookup); break;
    // Only akTouristService can arrive here, since CanAvoidRow has turned away unknown kinds. The
    // routine is also given the packets' dataset, or null when there is no packet frame.
    default: {
      TpulCustomDataFrame* Packets = PacketFrame();
      Done = AvoidAbodeOrderTouristService(Frame, SupplierRule, Lookup,
                                           dynamic_cast<TpulCustomClientDataSet*>(Packets ? Packets->GetDataSet() : nullptr));
    }
  }
  // Runs whether or not the annulment was done, because the order was put into edit and the
  // cursors were located again in both cases.
  RefreshViews();
  UpdateReservedState();
  return Done;
}

// Prefix picks the side whose penalty is reset. The packet and tourist service frames are reached
// through the current place, so the method moves the place cursor and leaves it on the last place
// found; the caller has to restore the position.
void TvkoOrderBookAbodeOrderEditBox::ResetRoomPenalties(const std::string& Prefix) {
  TpulCustomDataFrame *Rooms = RoomFrame(), *Places = PlaceFrame();
  TDataSet* P = Places ? Places->GetDataSet() : nullptr;
  if (!HasCurrentRow(Rooms) || !P) return;
  // The room's side, and the same side of everything in it.
  ResetOrderPenalty(Rooms, true, Prefix, nullptr);
  ResetOrderPenalty(RoomServiceFrame(), false, Prefix, nullptr);
  // The ids are collected before the loop, so the walk does not depend on where the resets leave
  // the cursor. An id that can no longer be located is skipped.
  for (const Variant& PlaceId : RowIds(Places)) {
    // A place still in edit is applied before the cursor leaves it. If that fails, the walk ends
    // and the remaining places are not reset.
    if (Places->IsEditing() && !Places->Apply()) return;
    if (!P->Locate(BookField::Id, PlaceId, 0)) continue;
    ResetOrderPenalty(PacketFrame(), false, Prefix, nullptr);
    ResetOrderPenalty(TouristServiceFrame(), false, Prefix, nullptr);
  }
}

// Works only on a room already annulled in a stored order. It opens the order for editing, lets
// ResetRoomPenalties do the work and then returns to the same room.
bool TvkoOrderBookAbodeOrderEditBox::ResetRoomPenalty(const std::string& Prefix) {
  TOwnRowChange Own(*this);
  TpulCustomDataFrame* Rooms = RoomFrame();
  if (!HasCurrentRow(Rooms) || !IsAnnulled(Rooms) || !IsOrderStored()) return false;
  // Taken before the pending rows are applied, because applying them or opening the order may move
  // the room cursor; the Locate below relies on it.
  const Variant RoomId = ValueOf(Rooms->GetDataSet(), BookField::Id);
  if (!ApplyPendingRows() || (!OrderEditing() && !GetDataFrame()->Edit())) return false;
  if (!Rooms->GetDataSet()->Locate(BookField::Id, RoomId, 0)) return false;
  ResetRoomPenalties(Prefix);
  // Applies what the resets left in edit and makes sure the order is still open before going back
  // to the room. The resets are done by now, so the result is true whatever happens here.
  if (ApplyPendingRows() && (OrderEditing() || GetDataFrame()->Edit())) Rooms->GetDataSet()->Locate(BookField::Id, RoomId, 0);
  RefreshViews();
  return true;
}

// Tells whether the room has to be annulled rather than deleted. The tests run from cheap to
// costly: the invoice state, then the confirmed rows in the frames, then a walk through the whole
// order. State 5 answers true at once; 2 or 9 goes on to the rows.
bool TvkoOrderBookAbodeOrderEditBox::RoomNeedsAnnulment() {
  TpulCustomDataFrame* Rooms = RoomFrame();
  if (!HasCurrentRow(Rooms)) return false;
  const int32_t Invoice = GetOrderInvoiceState();
  if (Invoice >= 3 && Invoice <= 8) return true;
  auto Confirmed = [](TpulCustomDataFrame* F, const std::string& Extra, const std::vector<Variant>& Values) {
    // A missing frame, or one whose dataset is of another type, counts as having no confirmed
    // rows.
    auto* D = F ? dynamic_cast<TpulCustomClientDataSet*>(F->GetDataSet()) : nullptr;
    return D && RowExists(*D, "(IsConfirmed is not null) and IsConfirmed = 1" + Extra, Values);
  };
  if (Confirmed(PlaceFrame(), "", {}) || Confirmed(RoomServiceFrame(), "", {})) return true;
  // A tourist service anywhere in the order: the services of every place of every room.
  auto* Orders = dynamic_cast<TpulCustomClientDataSet*>(GetDataFrame()->GetDataSet());
  if (!Orders) return false;
  const Variant OrderId = ValueOf(Orders, BookField::Id);
  // The walk uses clones so that the cursors of the visible frames stay where the user left them.
  // The clone has its own cursor and must first be put on the current order, or the nested rows
  // would be those of another one.
  TvkoClone Order(*Orders);
  if (!Order->Locate(BookField::Id, OrderId, 0)) return false;
  TvkoClone RoomRows(*GetAbodeOrderRoomDataSet(*Order));
  for (RoomRows->First(); !RoomRows->Eof(); RoomRows->Next()) {
    // The nested dataset belongs to the current row of the outer clone, so the places are cloned
    // anew for each room.
    TvkoClone Places(*GetNestedDataSet(*RoomRows, dfnAbodeOrderPlace));
    for (Places->First(); !Places->Eof(); Places->Next())
      if (RowExists(*GetNestedDataSet(*Places, dfnAbodeOrderTouristService),
                    "(IsConfirmed is not null) and IsConfirmed = 1 and AbodeOrderId = ?", {OrderId}))
        return true;
  }
  return false;
}

// Used by AnnulRoom for a room priced per room. In the formal case the current packet goes through
// the annulment routine with its penalty once, and the other places' packets are only marked, so
// the penalty is not raised again for each tourist. Otherwise the packets are deleted.
bool TvkoOrderBookAbodeOrderEditBox::AnnulPerRoomPackets() {
  TOwnRowChange Own(*this);
  CheckInvoicedOrderAvoid();
  TpulCustomDataFrame *Rooms = RoomFrame(), *Places = PlaceFrame(), *Packets = PacketFrame(), *Services = TouristServiceFrame();
  auto* RoomSet = dynamic_cast<TpulCustomClientDataSet*>(Rooms->GetDataSet());
  // Remembered before the first change, so that the handler below can bring the room back when
  // something throws.
  const int32_t Point = RoomSet->SavePoint();
  try {
    const int32_t Invoice = GetOrderInvoiceState();
    const bool Formal = VarToBoolDef(ValueOf(RoomSet, BookField::IsConfirmed), false) || (Invoice >= 3 && Invoice <= 8);
    if (Formal && HasCurrentRow(Packets) && !IsAnnulled(Packets)) {
      // Declining ends the method before any place is touched, and AnnulRoom then reports the room
      // as not annulled.
      if (!ConfirmWarning("Данный пакет можно только аннулировать. Он будет аннулирован у всех туристов номера. Продолжить?", -1,
                          -1, mbCancel))
        return false;
      const auto A = Access();
      if (!AvoidAbodeOrderPacket(Packets, IsAgencyOwnSupplier(), dynamic_cast<IvkoCDSLookup*>(A.get()))) return false;
    }
    // The places' packets go with the moment the room was annulled at (now when it is not yet).
    const Variant RoomMoment = ValueOf(RoomSet, BookField::AvoidanceDateTime);
    // One moment serves all packets marked below. A room annulled at 10:00 gives its packets 10:00
    // even when this runs at 12:00; a room without a moment gives them 12:00.
    const Variant Moment = VarIsEmptyValue(RoomMoment) ? Variant(OrderBookNowUTC()) : RoomMoment;
    for (const Variant& Id : RowIds(Places)) {
      if (!ApplyIfEditing(Places) || !Places->GetDataSet()->Locate(BookField::Id, Id, 0)) continue;
      TDataSet* Place = Places->GetDataSet();
      // Places of this type are passed over entirely: their confirmation, packets and services
      // stay as they are here.
      if (VarToIntOrZero(ValueOf(Place, BookField::TouristTypeId)) == 2) continue;
      if (!Places->Edit()) return false;
      Place->FieldByName(BookField::IsConfirmed)->Clear();
      Place->FieldByName(BookField::ConfirmationDateTime)->Clear();
      for (const Variant& PacketId : RowIds(Packets)) {
        // The annulled check also passes over the packet annulled with a penalty above, which
        // would otherwise be marked a second time without one.
        if (!Packets->GetDataSet()->Locate(BookField::Id, PacketId, 0) || IsAnnulled(Packets)) continue;
        if (!Formal) {
          if (!Packets->Delete()) return false;
          continue;
        }
        if (!MarkRowAvoided(Packets, Variant::Null(), Variant::Null(), false, false, Moment.AsDateTime(), Variant::Null()))
          return false;
      }
      // Services that came with a packet are deleted in both cases. Those without a packet id
      // stay, and AnnulRoom handles them afterwards through AnnulPlaceLines.
      for (const Variant& ServiceId : RowIds(Services))
        if (Services->GetDataSet()->Locate(BookField::Id, ServiceId, 0) &&
            !VarIsEmptyValue(ValueOf(Services->GetDataSet(), BookField::AbodeOrderPacketId)) && !Services->Delete())
          return false;
      if (!ApplyIfEditing(Places)) return false;
    }
  } catch (...) {
    // The room as it was before: its edit cancelled, its save point back.
    if (Rooms->IsEditing()) Rooms->Cancel();
    if (RoomSet->SavePoint() != Point) RoomSet->SetSavePoint(Point);
    throw;
  }
  return true;
}

// Works from the inside out: packets and services of each place, then the room services, and the
// room itself last. A step that fails or is declined stops the run, so the room is never marked
// while one of its lines has refused.
bool TvkoOrderBookAbodeOrderEditBox::AnnulRoom(bool Formal, const Variant& NeedsPenalty) {
  TOwnRowChange Own(*this);
  CheckInvoicedOrderAvoid();
  TpulCustomDataFrame *Rooms = RoomFrame(), *Places = PlaceFrame(), *RoomServices = RoomServiceFrame();
  if (!HasCurrentRow(Rooms)) return false;
  const int32_t Invoice = GetOrderInvoiceState();
  const bool Invoiced = Invoice >= 3 && Invoice <= 8;
  const bool PerRoom = VarToBoolDef(ValueOf(Rooms->GetDataSet(), BookField::PricePerRoom), false);
  // Read once, so that the rows marked without a penalty by this method and by AnnulPlaceLines
  // carry the same moment.
  const TDateTime Now = OrderBookNowUTC();
  const Variant RoomId = ValueOf(Rooms->GetDataSet(), BookField::Id);
  TRaised Running(AvoidInProgress);
  if (!ApplyPendingRows() || (!OrderEditing() && !GetDataFrame()->Edit())) return false;
  if (!Rooms->GetDataSet()->Locate(BookField::Id, RoomId, 0)) return false;
  // Rows that need the annulment with a penalty: not annulled, and of an invoiced order or
  // confirmed or needing no confirmation; a formal annulment without penalty of an order not
  // invoiced needs none.
  const bool NoPenalty = Formal && !VarToBoolDef(NeedsPenalty, false) && !Invoiced;
  // Example for an order not invoiced, with Formal false: a row with IsConfirmed true or empty
  // takes the penalty routine, a row with false is only marked. Once invoiced, even the row with
  // false takes the penalty routine.
  auto WithPenalty = [&](TpulCustomDataFrame* F) {
    if (NoPenalty || IsAnnulled(F)) return false;
    const Variant Confirmed = ValueOf(F->GetDataSet(), BookField::IsConfirmed);
    return Invoiced || VarIsEmptyValue(Confirmed) || VarToBoolDef(Confirmed, false);
  };
  const auto A = Access();
  auto* Lookup = dynamic_cast<IvkoCDSLookup*>(A.get());
  const bool SupplierRule = IsAgencyOwnSupplier();
  auto MarkNow = [&](TpulCustomDataFrame* F) {
    return MarkRowAvoided(F, Variant::Null(), Variant::Null(), false, false, Now, Variant::Null());
  };
  // The steps sit in a lambda so that each of them can stop with a plain return while the views
  // and the reserved state below are still refreshed.
  bool Done = [&] {
    // A per-room price has its packets handled here for all places together, which is why
    // AnnulPlaceLines is then told to leave packets alone.
    if (PerRoom && !AnnulPerRoomPackets()) return false;
    for (const Variant& PlaceId : RowIds(Places)) {
      if (!ApplyIfEditing(Places) || !Places->GetDataSet()->Locate(BookField::Id, PlaceId, 0)) return false;
      if (!AnnulPlaceLines(WithPenalty, !PerRoom, Now) || !ApplyIfEditing(Places)) return false;
    }
    for (const Variant& Id : RowIds(RoomServices)) {
      if (!RoomServices->GetDataSet()->Locate(BookField::Id, Id, 0)) continue;
      if (WithPenalty(RoomServices) ? !AvoidAbodeOrderRoomService(RoomServices, SupplierRule, Lookup) : !MarkNow(RoomServices))
        return false;
    }
    // The room is located again because the work on its lines may have moved the cursor, and
    // marking the wrong row would annul another room.
    return ApplyIfEditing(Rooms) && Rooms->GetDataSet()->Locate(BookField::Id, RoomId, 0) && MarkNow(Rooms);
  }();
  RefreshViews();
  UpdateReservedState();
  return Done;
}

// Handles the lines of the current place, so the caller has to locate the place first. WithPenalty
// chooses for each row between the pricing routine and a plain mark. False means a row failed or
// was declined, and rows handled before it keep their annulment.
bool TvkoOrderBookAbodeOrderEditBox::AnnulPlaceLines(const std::function<bool(TpulCustomDataFrame*)>& WithPenalty,
                                                     bool WithPackets, TDateTime Now) {
  TpulCustomDataFrame *Packets = PacketFrame(), *Services = TouristServiceFrame();
  // Both frames are required even when packets are left alone, because the service routine is
  // given the packets' dataset.
  if (!Packets || !Services) return false;
  const auto A = Access();
  auto* Lookup = dynamic_cast<IvkoCDSLookup*>(A.get());
  const bool SupplierRule = IsAgencyOwnSupplier();
  // Rows are found again by their ids: an annulment replaces its row by annulled copies. A row
  // annulled before keeps its annulment (and its moment).
  for (const Variant& Id : RowIds(Services)) {
    // A row that has vanished or is annulled already is skipped, not treated as a failure.
    if (!Services->GetDataSet()->Locate(BookField::Id, Id, 0) || IsAnnulled(Services)) continue;
    if (WithPenalty(Services)) {
      if (!AvoidAbodeOrderTouristService(Services, SupplierRule, Lookup,
                                         dynamic_cast<TpulCustomClientDataSet*>(Packets->GetDataSet())))
        return false;
    } else if (VarIsEmptyValue(ValueOf(Services->GetDataSet(), BookField::AbodeOrderPacketId)) &&
               !MarkRowAvoided(Services, Variant::Null(), Variant::Null(), false, false, Now, Variant::Null())) {
      return false;  // a service of a packet goes with its packet
    }
  }
  if (WithPackets)
    for (const Variant& Id : RowIds(Packets)) {
      if (!Packets->GetDataSet()->Locate(BookField::Id, Id, 0) || IsAnnulled(Packets)) continue;
      if (WithPenalty(Packets)) {
        if (!AvoidAbodeOrderPacket(Packets, SupplierRule, Lookup)) return false;
      } else if (!MarkRowAvoided(Packets, Variant::Null(), Variant::Null(), false, false, Now, Variant::Null())) {
        return false;  // a packet left live in the annulled room would be priced and sent
      }
    }
  return true;
}

// True when the current place has no live line left. An absent or closed dataset and an empty one
// count as annulled. Services of a packet are not looked at, so an annulled packet whose service
// still lacks the mark gives true.
bool TvkoOrderBookAbodeOrderEditBox::PlaceLinesAnnulled() {
  for (TpulCustomDataFrame* F : {PacketFrame(), TouristServiceFrame()}) {
    auto* D = F ? dynamic_cast<TpulCustomClientDataSet*>(F->GetDataSet()) : nullptr;
    if (!D || !D->Active()) continue;
    // Walks a clone, so the question can be asked without moving the cursor of the visible frame.
    TvkoClone Lines(*D);
    for (Lines->First(); !Lines->Eof(); Lines->Next())
      if (!VarToBoolDef(ValueOf(Lines.get(), BookField::IsAvoided), false) &&
          (F == PacketFrame() || VarIsEmptyValue(ValueOf(Lines.get(), BookField::AbodeOrderPacketId))))
        return false;
  }
  return true;
}

// Chooses between deleting the room and annulling it, and asks the user before either. The rooms
// of an order not yet stored are refused here.
bool TvkoOrderBookAbodeOrderEditBox::DeleteRoom() {
  TOwnRowChange Own(*this);
  TpulCustomDataFrame* Rooms = RoomFrame();
  if (!HasCurrentRow(Rooms)) return false;
  if (!IsOrderStored()) {
    // The rooms of a new order go only with their reservation.
    ShowWarning("Невозможно удалить номер.");
    return false;
  }
  const bool Needs = RoomNeedsAnnulment();
  TDataSet* Room = Rooms->GetDataSet();
  const bool Reserved = VarToBoolDef(ValueOf(Room, BookField::IsReserved), false);
  const Variant Confirmed = ValueOf(Room, BookField::IsConfirmed);
  // Needs always leads to annulment. Without it, deletion is chosen when the room cannot be
  // annulled, or when it is neither reserved nor confirmed: an annullable room with both flags off
  // is deleted, the same room reserved is annulled.
  if ((!CanAvoidOrderDetail(Rooms) && !Needs) || !(Reserved || VarToBoolDef(Confirmed, false) || Needs)) {
    if (IsAnnulled(Rooms) && !CanChangeAvoidedDetail(Rooms)) return false;
    if (!ConfirmWarning("Удалить номер вместе с его местами и пакетами?")) return false;
    if (!Rooms->Delete()) return false;
    // The count on the order is kept in step with the rows, but it can be written only while the
    // order is being edited or inserted.
    if (TDataSet* O = Order(); O && O->FindField(BookField::RoomCount) && (O->State() == dsEdit || O->State() == dsInsert))
      O->FieldByName(BookField::RoomCount)->SetValue(Variant(RoomCount()));
    UpdateReservedState();
    return true;
  }
  if (!ConfirmWarning("Данный номер можно только аннулировать. Продолжить?")) return false;
  // A reserved or confirmed room is annulled as a whole. The remaining case, where only the
  // invoice state or a confirmed line forbids deletion, goes row by row through AnnulRoom; with
  // Formal false each row is judged by the invoice state and its own confirmation.
  if (Reserved || VarToBoolDef(Confirmed, false)) return AvoidRow(akRoom);
  return AnnulRoom(false, Confirmed);
}

void TvkoOrderBookAbodeOrderEditBox::UpdateAvoidButtons() {
  // Read from the current rows only (no cursor moves, no invoice reading): the commands decide the
  // rest when pressed.
  TpulCustomDataFrame* Rooms = RoomFrame();
  // The order's own state is known since it was located: asking its dataset while its details
  // are edited would resync them.
  const bool Stored = HasCurrentRow(Rooms) && !FNewOrder;
  const bool RoomLive = Stored && !IsAnnulled(Rooms);
  // A line can be annulled by its button only while its room is live as well, so annulling the
  // room switches all four buttons off.
  auto Live = [&](TpulCustomDataFrame* F) { return RoomLive && HasCurrentRow(F) && !IsAnnulled(F); };
  bAvoidRoom->setEnabled(RoomLive);
  bAvoidPacket->setEnabled(Live(PacketFrame()));
  bAvoidRoomService->setEnabled(Live(RoomServiceFrame()));
  TpulCustomDataFrame* Services = TouristServiceFrame();
  bAvoidTouristService->setEnabled(Live(Services) && VarIsEmptyValue(ValueOf(Services->GetDataSet(), BookField::AbodeOrderPacketId)));
  const bool Annulled = Stored && IsAnnulled(Rooms);
  aAvoidOrderPlaceCustomerPenalty->setVisible(HasRight("asoOrderBookCustomerPenalty"));
  aAvoidOrderPlaceSupplierPenalty->setVisible(HasRight("asoOrderBookSupplierPenalty"));
  aAvoidOrderPlaceCustomerPenalty->setEnabled(Annulled);
  aAvoidOrderPlaceSupplierPenalty->setEnabled(Annulled);
  // The button follows its two actions: it shows as soon as the user holds the right for one side.
  bRoomPenalty->setVisible(aAvoidOrderPlaceCustomerPenalty->isVisible() || aAvoidOrderPlaceSupplierPenalty->isVisible());
  bRoomPenalty->setEnabled(Annulled);
  // A penalty is typed on an annulled row only, by who holds the side's right; the customer's
  // needs a customer on the book.
  const bool CustomerRight = BookHasCustomer() && HasRight("asoOrderBookCustomerPenalty"),
             SupplierRight = HasRight("asoOrderBookSupplierPenalty");
  // Each entry pairs a frame getter with its two penalty columns, so a new level needs only a new
  // entry. Here the row's own annulment counts, not the room's: an annulled packet in a live room
  // can have its penalty typed.
  for (const TPenaltyColumns& L : PenaltyColumns) {
    TpulCustomDataFrame* F = (this->*L.FrameOf)();
    const bool RowAnnulled = HasCurrentRow(F) && IsAnnulled(F);
    L.Customer->Editing = CustomerRight && RowAnnulled;
    L.Supplier->Editing = SupplierRight && RowAnnulled;
  }
  UpdateLineColumns();
  UpdateTouristServiceLevel();
  bAddPlaceNonStandardMain->setVisible(GetApplicationEnvironmentKind() != 1);
  bAddPlaceNonStandardAdditional->setVisible(GetApplicationEnvironmentKind() != 1);
  // isHidden tells whether the button itself was hidden; isVisible would also be false while the
  // whole form is not shown, and the enabled state would then go stale.
  if (!bDeleteTouristNP->isHidden()) bDeleteTouristNP->setEnabled(CanDeleteNoPlaceTourist());
  const bool NonStandardPlaces = CanAddNonStandardPlace();
  bAddPlaceNonStandardMain->setEnabled(NonStandardPlaces);
  bAddPlaceNonStandardAdditional->setEnabled(NonStandardPlaces);
}

// One filled id out of the four is enough. Without a master frame, or when the dataset lacks the
// fields, the book counts as having no customer.
bool TvkoOrderBookAbodeOrderEditBox::BookHasCustomer() {
  TpulCustomDataFrame* BookFrame = GetDataFrame() ? GetDataFrame()->GetMasterFrame() : nullptr;
  TDataSet* Book = BookFrame ? BookFrame->GetDataSet() : nullptr;
  for (const char* Field : {BookField::TouragencyId, BookField::SubagencyId, BookField::CorporativeClientId, BookField::PersonId})
    if (Book && Book->FindField(Field) && !VarIsEmptyValue(ValueOf(Book, Field))) return true;
  return false;
}

// Opens the order for editing and returns to the row the command was given for. The ids are read
// first, because applying and opening may move the cursors. They are restored from the outside in,
// room, place, row, since an inner row can be found only under its own parent.
bool TvkoOrderBookAbodeOrderEditBox::EditOrderAtRow(TpulCustomDataFrame* Frame, bool OfPlace) {
  TpulCustomDataFrame *Rooms = RoomFrame(), *Places = PlaceFrame();
  const Variant RowId = ValueOf(Frame->GetDataSet(), BookField::Id), RoomId = ValueOf(Rooms->GetDataSet(), BookField::Id);
  const Variant PlaceId = OfPlace && HasCurrentRow(Places) ? ValueOf(Places->GetDataSet(), BookField::Id) : Variant::Null();
  if (!ApplyPendingRows() || (!OrderEditing() && !GetDataFrame()->Edit())) return false;
  if (!Rooms->GetDataSet()->Locate(BookField::Id, RoomId, 0)) return false;
  if (OfPlace && !Places->GetDataSet()->Locate(BookField::Id, PlaceId, 0)) return false;
  // For a room the Locate above has already done the work. For other frames, false means the row
  // is gone after the apply, and the caller must not go on with whatever row is current.
  return Frame == Rooms || Frame->GetDataSet()->Locate(BookField::Id, RowId, 0);
}

// Called for both stages of typing a penalty: with Done false while the editor holds the new
// value, with Done true once it is set. It does nothing unless the level's frame is in edit.
void TvkoOrderBookAbodeOrderEditBox::PenaltyEdited(const TPenaltyColumns& Level, bool Customer, bool Done, TgarCustomEdit* Editor) {
  TpulCustomDataFrame* F = (this->*Level.FrameOf)();
  TDataSet* Orders = Order();
  if (!F || !F->IsEditing() || !Orders || !Editor) return;
  TDataSet& Row = *F->GetDataSet();
  if (Customer) {
    if (Done) ClearCustomerPenaltyScheduleOnSet(*Orders, Row);
    else ClearCustomerPenaltyScheduleOnEdit(*Orders, Row, Editor->EditValue());
    return;
  }
  // Putting the row's value back announces a change of the editor too: that one is not asked about
  // again (asking would refuse it again, without end).
  if (FRestoringPenalty) return;
  // Only the supplier penalty of a packet is put to the interchange, and only before the value is
  // set. Without an interchange for the book nothing is asked.
  if (!Done && Level.View == gbvVko_abodeorderpacket)
    if (auto Interchange = GetOrderBookInterchange(EditorBook());
        Interchange && !Interchange->CanChangeOrder(ValueOf(Orders, BookField::OrderNumber), true, 0)) {
      // Refused (the editor said why): the editor shows the row's value again.
      FRestoringPenalty = true;
      // Lowers the flag even if SetEditValue throws; left raised, it would make later supplier
      // edits return early and skip both the question and the schedule clearing.
      struct TReset {
        bool& Flag;
        ~TReset() { Flag = false; }
      } Reset{FRestoringPenalty};
      Editor->SetEditValue(ValueOf(&Row, "SupplierPenaltyValue"));
      return;
    }
  if (Done) ClearSupplierPenaltyScheduleOnSet(*Orders, Row);
  else ClearSupplierPenaltyScheduleOnEdit(*Orders, Row, Editor->EditValue());
}

// Gathers many requests into one update: ten calls before control returns to the event loop run
// UpdateAvoidButtons once.
void TvkoOrderBookAbodeOrderEditBox::QueueAvoidButtonsUpdate() {
  if (FAvoidButtonsQueued) return;
  FAvoidButtonsQueued = true;
  // With this as the context object, Qt drops the queued call if the editor is destroyed before it
  // runs.
  QMetaObject::invokeMethod(this, [this] {
    // Lowered before the update, so that a request made during it queues a new one instead of
    // being lost.
    FAvoidButtonsQueued = false;
    UpdateAvoidButtons();
  }, Qt::QueuedConnection);
}
