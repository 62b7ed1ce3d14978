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
#include "controls/pulDialogs.h"
#include "orders/model/vkoFieldShortcuts.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookIntf.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "orders/verify/vkoOrderBookAvoidanceDm.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulVariants.h"

namespace {

using vko_fields::ValueOf;

bool HasCurrentRow(TpulCustomDataFrame* F) {
  TDataSet* D = F ? F->GetDataSet() : nullptr;
  return D && D->Active() && !D->IsEmpty();
}

bool IsAnnulled(TpulCustomDataFrame* F) { return VarToBoolDef(ValueOf(F->GetDataSet(), "IsAvoided"), false); }

// Raised for the run of a command, lowered also when it throws.
struct TRaised {
  bool& Flag;
  explicit TRaised(bool& F) : Flag(F) { Flag = true; }
  ~TRaised() { Flag = false; }
};

}  // namespace

bool TvkoOrderBookAbodeOrderEditBox::RefusesNonStandardAvoidance() {
  TDataSet* D = Order();
  if (GetApplicationEnvironmentKind() != 1 || !D) return false;
  if (!VarToBoolDef(ValueOf(D, "IsNonStandard"), false) && !VarToBoolDef(ValueOf(D, "IsNonStandardServiceActivExists"), false))
    return false;
  ShowError("Аннуляция нестандартных услуг, заказов запрещена.\n\rДля получения более подробной информации обратитесь в компанию туроператор.");
  return true;
}

bool TvkoOrderBookAbodeOrderEditBox::CanAvoidRow(int32_t Kind) {
  TpulCustomDataFrame* Rooms = RoomFrame();
  if (!HasCurrentRow(Rooms) || !IsOrderStored()) return false;
  switch (Kind) {
    case akRoom: {
      if (IsAnnulled(Rooms)) return false;
      auto* C = dynamic_cast<TpulCustomClientDataSet*>(Rooms->GetDataSet());
      // A room held by a reservation is annulled even where the row's own state would not allow it.
      const bool Held = C && !IsRecordInserted(*C) && VarToBoolDef(ValueOf(C, "IsReserved"), false);
      return CanAvoidOrderDetail(Rooms) || Held;
    }
    case akPacket: {
      TpulCustomDataFrame* Packets = PacketFrame();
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
             VarIsEmptyValue(ValueOf(Services->GetDataSet(), "AbodeOrderPacketId"));
    }
  }
  return false;
}

bool TvkoOrderBookAbodeOrderEditBox::AvoidRow(int32_t Kind) {
  if ((Kind == akRoom || Kind == akRoomService) && RefusesNonStandardAvoidance()) return false;
  if (!CanAvoidRow(Kind)) return false;
  TpulCustomDataFrame* Frame = Kind == akRoom          ? RoomFrame()
                               : Kind == akPacket      ? PacketFrame()
                               : Kind == akRoomService ? RoomServiceFrame()
                                                       : TouristServiceFrame();
  // The row by its keys: putting the order in edit reads its rows again.
  TpulCustomDataFrame *Rooms = RoomFrame(), *Places = PlaceFrame();
  const Variant RowId = ValueOf(Frame->GetDataSet(), "Id"), RoomId = ValueOf(Rooms->GetDataSet(), "Id");
  const bool OfPlace = Kind == akPacket || Kind == akTouristService;
  const Variant PlaceId = OfPlace && HasCurrentRow(Places) ? ValueOf(Places->GetDataSet(), "Id") : Variant::Null();
  TRaised Running(AvoidInProgress);
  // The rows typed before are applied first; the annulment edits the order.
  if (!ApplyPendingRows() || (!OrderEditing() && !GetDataFrame()->Edit())) return false;
  if (!Rooms->GetDataSet()->Locate("Id", RoomId, 0)) return false;
  if (OfPlace && !Places->GetDataSet()->Locate("Id", PlaceId, 0)) return false;
  if (Frame != Rooms && !Frame->GetDataSet()->Locate("Id", RowId, 0)) return false;
  const auto A = Access();
  auto* Lookup = dynamic_cast<IvkoCDSLookup*>(A.get());
  const bool SupplierRule = IsAgencyOwnSupplier();
  bool Done = false;
  switch (Kind) {
    case akRoom: Done = AvoidAbodeOrderRoom(Frame, SupplierRule, Lookup); break;
    case akPacket: Done = AvoidAbodeOrderPacket(Frame, SupplierRule, Lookup); break;
    case akRoomService: Done = AvoidAbodeOrderRoomService(Frame, SupplierRule, Lookup); break;
    default: {
      TpulCustomDataFrame* Packets = PacketFrame();
      Done = AvoidAbodeOrderTouristService(Frame, SupplierRule, Lookup,
                                           dynamic_cast<TpulCustomClientDataSet*>(Packets ? Packets->GetDataSet() : nullptr));
    }
  }
  RefreshViews();
  UpdateReservedState();
  return Done;
}

void TvkoOrderBookAbodeOrderEditBox::ResetRoomPenalties(const std::string& Prefix) {
  TpulCustomDataFrame *Rooms = RoomFrame(), *Places = PlaceFrame();
  TDataSet* P = Places ? Places->GetDataSet() : nullptr;
  if (!HasCurrentRow(Rooms) || !P) return;
  // The room's side, and the same side of everything in it.
  ResetOrderPenalty(Rooms, true, Prefix, nullptr);
  ResetOrderPenalty(RoomServiceFrame(), false, Prefix, nullptr);
  std::vector<Variant> PlaceIds;
  {
    TpulClientDataSet Clone;
    Clone.CloneCursor(dynamic_cast<TpulCustomClientDataSet*>(P), true);
    for (Clone.First(); !Clone.Eof(); Clone.Next()) PlaceIds.push_back(ValueOf(&Clone, "Id"));
  }
  for (const Variant& PlaceId : PlaceIds) {
    if (Places->IsEditing() && !Places->Apply()) return;
    if (!P->Locate("Id", PlaceId, 0)) continue;
    ResetOrderPenalty(PacketFrame(), false, Prefix, nullptr);
    ResetOrderPenalty(TouristServiceFrame(), false, Prefix, nullptr);
  }
}

bool TvkoOrderBookAbodeOrderEditBox::ResetRoomPenalty(const std::string& Prefix) {
  TpulCustomDataFrame* Rooms = RoomFrame();
  if (!HasCurrentRow(Rooms) || !IsAnnulled(Rooms) || !IsOrderStored()) return false;
  const Variant RoomId = ValueOf(Rooms->GetDataSet(), "Id");
  if (!ApplyPendingRows() || (!OrderEditing() && !GetDataFrame()->Edit())) return false;
  if (!Rooms->GetDataSet()->Locate("Id", RoomId, 0)) return false;
  ResetRoomPenalties(Prefix);
  if (ApplyPendingRows() && (OrderEditing() || GetDataFrame()->Edit())) Rooms->GetDataSet()->Locate("Id", RoomId, 0);
  RefreshViews();
  return true;
}

void TvkoOrderBookAbodeOrderEditBox::UpdateAvoidButtons() {
  // Read from the current rows only (no cursor moves, no invoice reading): the commands decide the
  // rest when pressed.
  TpulCustomDataFrame* Rooms = RoomFrame();
  // The order's own state is known since it was located: asking its dataset while its details
  // are edited would resync them.
  const bool Stored = HasCurrentRow(Rooms) && !FNewOrder;
  const bool RoomLive = Stored && !IsAnnulled(Rooms);
  auto Live = [&](TpulCustomDataFrame* F) { return RoomLive && HasCurrentRow(F) && !IsAnnulled(F); };
  bAvoidRoom->setEnabled(RoomLive);
  bAvoidPacket->setEnabled(Live(PacketFrame()));
  bAvoidRoomService->setEnabled(Live(RoomServiceFrame()));
  TpulCustomDataFrame* Services = TouristServiceFrame();
  bAvoidTouristService->setEnabled(Live(Services) && VarIsEmptyValue(ValueOf(Services->GetDataSet(), "AbodeOrderPacketId")));
  const bool Annulled = Stored && IsAnnulled(Rooms);
  aAvoidOrderPlaceCustomerPenalty->setVisible(HasRight("asoOrderBookCustomerPenalty"));
  aAvoidOrderPlaceSupplierPenalty->setVisible(HasRight("asoOrderBookSupplierPenalty"));
  aAvoidOrderPlaceCustomerPenalty->setEnabled(Annulled);
  aAvoidOrderPlaceSupplierPenalty->setEnabled(Annulled);
  bRoomPenalty->setVisible(aAvoidOrderPlaceCustomerPenalty->isVisible() || aAvoidOrderPlaceSupplierPenalty->isVisible());
  bRoomPenalty->setEnabled(Annulled);
}

void TvkoOrderBookAbodeOrderEditBox::QueueAvoidButtonsUpdate() {
  if (FAvoidButtonsQueued) return;
  FAvoidButtonsQueued = true;
  QMetaObject::invokeMethod(this, [this] {
    FAvoidButtonsQueued = false;
    UpdateAvoidButtons();
  }, Qt::QueuedConnection);
}
