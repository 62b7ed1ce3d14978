// What the user may do on the rooms, places, packets and services of an accommodation order: the
// actions their frames offer and accept, and the cells the views leave editable. The box's own
// rebuilding of rows raises its flags and passes.
#include "orders/hotel/vkoAbodeOrderEditBx.h"

#include <QKeyEvent>
#include <QPointer>

#include <cmath>

#include "clientdata/pulDBClient.h"
#include "clientdata/pulDataFrame.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulDialogs.h"
#include "tourism/hotelset/vkcHotelSetLoad.h"
#include "orders/hotel/vkoNestedRows.h"
#include "orders/model/vkoFieldShortcuts.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "protocol/protOrderBookData.h"
#include "runtime/pulVariants.h"

namespace BookField = protOrderBook::Field;

namespace {

using vko_fields::ValueOf;
using TAction = TpulDataFrameAction;

bool Flag(TDataSet* D, const char* Name) { return VarToBoolDef(ValueOf(D, Name), false); }
// A service that came with a packet: its type is the packet's (no type of its own in the original
// data) and it names the packet it belongs to here; it goes and changes with its packet only.
bool IsPacketService(TDataSet* Line) {
  return Line && Line->FindField(BookField::AbodeOrderPacketId) && !VarIsEmptyValue(ValueOf(Line, BookField::AbodeOrderPacketId));
}
bool IsAgentClient() { return GetApplicationEnvironmentKind() == 1; }
void Withdraw(TpulDataFrameActions& Actions, TAction A) { Actions &= TpulDataFrameActions(~ActionBit(A)); }
void Offer(TpulDataFrameActions& Actions, TAction A, bool On) {
  if (On) Actions |= ActionBit(A);
  else Withdraw(Actions, A);
}

class TvkoPlaceDeleteKeyFilter : public QObject {
public:
  TvkoPlaceDeleteKeyFilter(QObject* Parent, std::function<void()> OnDelete) : QObject(Parent), FOnDelete(std::move(OnDelete)) {}
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::KeyPress) {
      auto* Key = static_cast<QKeyEvent*>(Event);
      if (Key->key() == Qt::Key_Delete && Key->modifiers() == Qt::ControlModifier) {
        FOnDelete();
        return true;
      }
    }
    return QObject::eventFilter(Watched, Event);
  }

private:
  std::function<void()> FOnDelete;
};

}  // namespace

TvkoOrderBookAbodeOrderEditBox::TOwnRowChange::TOwnRowChange(TvkoOrderBookAbodeOrderEditBox& B)
    : Box(B), Bulk(B.BulkRoomChange), NoPlace(B.NoPlaceTouristChange), Services(B.ServicesUpdating) {
  B.BulkRoomChange = B.NoPlaceTouristChange = B.ServicesUpdating = true;
}

TvkoOrderBookAbodeOrderEditBox::TOwnRowChange::~TOwnRowChange() {
  Box.BulkRoomChange = Bulk;
  Box.NoPlaceTouristChange = NoPlace;
  Box.ServicesUpdating = Services;
}

bool TvkoOrderBookAbodeOrderEditBox::AbodeDataFrameCheckAction(TpulDataFrameAction Action) {
  if (Action != TAction::daNew && Action != TAction::daCopy && Action != TAction::daDelete) return true;
  return !Flag(Order(), BookField::IsAvoided);
}

bool TvkoOrderBookAbodeOrderEditBox::CanChangePricedRoom(bool ShowMessage) {
  TDataSet* Room = RoomFrame() ? RoomFrame()->GetDataSet() : nullptr;
  bool Priced = false;
  for (const char* Name : {"InitialCostValue", "CostValue", "CommissionValue", "NominalCostValue"})
    Priced = Priced || !VarIsEmptyValue(ValueOf(Room, Name));
  if (!Priced || CanChangeCost()) return true;
  if (ShowMessage)
    ShowError(IsAgentClient() ? "Для получения более подробной информации обратитесь в компанию туроператор."
                              : "Недостаточно привилегий для выполнения требуемой операции");
  return false;
}

bool TvkoOrderBookAbodeOrderEditBox::CanChangeConfirmedStatus() {
  return !IsAgentClient() && HasRight("asoOrderBookAllowConfirmedStatusChange");
}

void TvkoOrderBookAbodeOrderEditBox::OrderCheckAction(TpulDataFrameAction Action, TDataSet*, bool& Allow) {
  // An order made without contract is his who may make one; anyone may start a new order.
  if (Allow && Action != TAction::daNew && IsNonStandardOrder()) Allow = HasRight("asoNonStandardAbodeOrderCreate");
}

void TvkoOrderBookAbodeOrderEditBox::RoomCheckAction(TpulDataFrameAction Action, TDataSet* Room, bool& Allow) {
  Allow = Allow && AbodeDataFrameCheckAction(Action);
  // A room the user placed outside the set is his who may add non-standard services.
  if (Action != TAction::daView && Flag(Room, "IsNonStandardRoomPlacing"))
    Allow = Allow && HasRight("asoAbodeOrderNonStandardService");
}

void TvkoOrderBookAbodeOrderEditBox::RoomGetAllowedActions(TDataSet* Room, TpulDataFrameActions& Actions) {
  TDataSet* D = Order();
  if (!D || !D->Active()) return;
  // A new order's rooms go with its booking, not one by one.
  bool Delete = !FNewOrder || BulkRoomChange;
  if (IsAgentClient() && Flag(Room, "IsNonStandardServiceActivExists")) Delete = false;
  Offer(Actions, TAction::daDelete, Delete);
}

void TvkoOrderBookAbodeOrderEditBox::PlaceCheckAction(TpulDataFrameAction Action, TDataSet*, bool& Allow) {
  Allow = Allow && AbodeDataFrameCheckAction(Action);
  if (NoPlaceTouristChange || (Action != TAction::daNew && Action != TAction::daDelete)) return;
  // A placing of the set fixes its places; only a non-standard one takes or loses places by hand.
  Allow = Allow && Flag(RoomFrame() ? RoomFrame()->GetDataSet() : nullptr, "IsNonStandardRoomPlacing");
}

void TvkoOrderBookAbodeOrderEditBox::PlaceGetAllowedActions(TDataSet*, TpulDataFrameActions& Actions) {
  if (NoPlaceTouristChange || BulkRoomChange || !gbvVko_abodeordertourist->hasFocus()) return;
  const bool Own = Flag(RoomFrame() ? RoomFrame()->GetDataSet() : nullptr, "IsNonStandardRoomPlacing") &&
                   HasRight("asoAbodeOrderNonStandardService");
  Offer(Actions, TAction::daNew, Own);
  Offer(Actions, TAction::daDelete, Own);
}

void TvkoOrderBookAbodeOrderEditBox::ServiceCheckAction(TpulDataFrameAction Action, TDataSet* Line, bool& Allow) {
  if (ServicesUpdating) return;
  Allow = Allow && AbodeDataFrameCheckAction(Action);
  if (Allow && Action == TAction::daDelete) {
    // A packet's own services go with their packet.
    if (IsPacketService(Line))
      Allow = false;
    else if (Flag(Line, BookField::IsNecessary))
      Allow = HasRight("asoOrderBookDeleteNecessaryService");
  }
  if (Allow && (Action == TAction::daEdit || Action == TAction::daNew || Action == TAction::daDelete))
    Allow = CanChangePricedRoom(false);
}

void TvkoOrderBookAbodeOrderEditBox::ServiceGetAllowedActions(TDataSet* Line, TpulDataFrameActions& Actions) {
  if (ServicesUpdating || !Line || !Line->Active() || Line->IsEmpty()) return;
  const bool Packet = IsPacketService(Line);
  const bool NonStandard = !VarIsEmptyValue(ValueOf(Line, BookField::NonStandardServiceId));
  if (Packet || (NonStandard && IsAgentClient())) {
    Withdraw(Actions, TAction::daEdit);
    Withdraw(Actions, TAction::daDelete);
  }
}

bool TvkoOrderBookAbodeOrderEditBox::LineConfirmationEditable(const TgarGridDBDataController* Controller, int Record) {
  TDataSet* D = Controller->DataSet();
  TField* F = D ? D->FindField(BookField::IsConfirmed) : nullptr;
  // Null: the line needs no confirmation.
  return F && !VarIsEmptyValue(Controller->GetFieldValue(Record, F)) && CanChangeConfirmedStatus();
}

bool TvkoOrderBookAbodeOrderEditBox::PlaceCellEditable(const std::string& Field, const TgarGridDBDataController* Controller,
                                                       int Record) {
  TDataSet* Room = RoomFrame() ? RoomFrame()->GetDataSet() : nullptr;
  TDataSet* D = Controller->DataSet();
  auto Value = [&](const char* Name) {
    TField* F = D ? D->FindField(Name) : nullptr;
    return F ? Controller->GetFieldValue(Record, F) : Variant::Null();
  };
  if (!Room || Flag(Room, BookField::IsAvoided)) return false;
  if (Field == BookField::IsConfirmed) {
    if (VarIsEmptyValue(Value(BookField::IsConfirmed))) return false;
    // A place whose first packet is confirmed keeps its confirmation.
    bool PacketConfirmed = false, Seen = false;
    if (TpulCustomDataFrame* Packets = PacketFrame(); Packets && VarSameValues(Value(BookField::Id), ValueOf(D, BookField::Id)))
      if (auto* P = dynamic_cast<TpulCustomClientDataSet*>(Packets->GetDataSet()); P && P->Active()) {
        // The place's own packets: a reset clone would walk those of every place.
        TvkoClone Clone(*P);
        for (Clone->First(); !Clone->Eof() && !Seen; Clone->Next())
          if (!Flag(Clone.get(), BookField::IsAvoided)) {
            Seen = true;
            TField* C = Clone->FindField(BookField::IsConfirmed);
            PacketConfirmed = C && VarToBoolDef(C->OldValue(), false);
          }
      }
    if (PacketConfirmed) return false;
  }
  if (!VarToBoolDef(Value(BookField::IsMain), true) && Field != BookField::TouristId) {
    // A place beside the main one is priced on its own only per room or with the set's packet.
    bool Priced = Flag(Room, "PricePerRoom");
    if (!Priced) {
      TDataSet* O = Order();
      const Variant Begin = ValueOf(O, BookField::BeginDate), End = ValueOf(O, BookField::EndDate);
      const Variant Set = ValueOf(O, BookField::HotelSetId);
      if (!VarIsEmptyValue(Set) && !VarIsEmptyValue(Begin) && !VarIsEmptyValue(End)) {
        const double B = std::floor(Begin.AsDouble()), E = std::floor(End.AsDouble());
        Priced = HotelSetLoader().IsPacketNecessary(Set, B, E, B);
      }
    }
    if (!Priced) return false;
  }
  if (Field == BookField::IsConfirmed) return CanChangeConfirmedStatus();
  if (Field == BookField::IsAdditional || Field == BookField::TouristTypeId) return Flag(Room, "IsNonStandardRoomPlacing");
  return true;
}

void TvkoOrderBookAbodeOrderEditBox::BindActionRules() {
  if (FActionRulesBound || !RoomFrame() || !PlaceFrame()) return;
  FActionRulesBound = true;
  // The frames are the book's and may outlive the box; a handler set before keeps its say.
  QPointer<TvkoOrderBookAbodeOrderEditBox> Self(this);
  auto Check = [Self](TpulCustomDataFrame* F, void (TvkoOrderBookAbodeOrderEditBox::*Rule)(TAction, TDataSet*, bool&)) {
    F->OnCheckAction = [Self, Rule, Previous = F->OnCheckAction](TpulCustomDataFrame* Sender, TAction A, TDataSet* D, bool& Allow) {
      if (Previous) Previous(Sender, A, D, Allow);
      if (Self) ((*Self).*Rule)(A, D, Allow);
    };
  };
  auto Offers = [Self](TpulCustomDataFrame* F, void (TvkoOrderBookAbodeOrderEditBox::*Rule)(TDataSet*, TpulDataFrameActions&)) {
    F->OnGetAllowedActions = [Self, Rule, Previous = F->OnGetAllowedActions](TpulCustomDataFrame* Sender, TDataSet* D,
                                                                             TpulDataFrameActions& Actions) {
      if (Previous) Previous(Sender, D, Actions);
      if (Self) ((*Self).*Rule)(D, Actions);
    };
  };
  if (TpulCustomDataFrame* F = GetDataFrame()) Check(F, &TvkoOrderBookAbodeOrderEditBox::OrderCheckAction);
  Check(RoomFrame(), &TvkoOrderBookAbodeOrderEditBox::RoomCheckAction);
  Offers(RoomFrame(), &TvkoOrderBookAbodeOrderEditBox::RoomGetAllowedActions);
  Check(PlaceFrame(), &TvkoOrderBookAbodeOrderEditBox::PlaceCheckAction);
  PlaceFrame()->OnDelete = [Self, Previous = PlaceFrame()->OnDelete](TpulCustomDataFrame* Sender, TDataSet* D, bool& Allow) {
    if (Previous) Previous(Sender, D, Allow);
    if (Self) Self->dfVko_abodeorderplaceDelete(Allow);
  };
  Offers(PlaceFrame(), &TvkoOrderBookAbodeOrderEditBox::PlaceGetAllowedActions);
  for (TpulCustomDataFrame* F : {PacketFrame(), TouristServiceFrame(), RoomServiceFrame()}) {
    if (!F) continue;
    Check(F, &TvkoOrderBookAbodeOrderEditBox::ServiceCheckAction);
    if (F != PacketFrame()) Offers(F, &TvkoOrderBookAbodeOrderEditBox::ServiceGetAllowedActions);
  }
  // Ctrl+Del on the places level deletes the focused place through its frame (the frame's rules
  // decide; a non-standard room's place goes with its annulled copy).
  gbvVko_abodeordertourist->installEventFilter(new TvkoPlaceDeleteKeyFilter(this, [Self] {
    if (!Self || !Self->PlaceFrame() || !HasCurrentRow(Self->PlaceFrame())) return;
    try {
      Self->PlaceFrame()->Delete();
    } catch (const EAbort&) {
    } catch (const std::exception& E) {
      Self->ReportError(E.what());
    }
  }));
  auto* Places = gbvVko_abodeordertourist->DataController();
  for (int I = 0; I < Places->ColumnCount(); ++I)
    if (TgarGridColumn* C = Places->Column(I); !C->FieldName.empty())
      C->OnCanEditRecord = [Self, Field = C->FieldName](const TgarGridDBDataController* Ctl, int R) {
        return Self && Self->PlaceCellEditable(Field, Ctl, R);
      };
  for (const TLineColumns& L : LineColumns)
    if (L.IsConfirmed)
      L.IsConfirmed->OnCanEditRecord = [Self](const TgarGridDBDataController* C, int R) {
        return Self && Self->LineConfirmationEditable(C, R);
      };
}
