// A tourist chosen for a place of a hotel order's room: checked against the place by age, and the
// room's main places kept so that each tourist has one (the first that got him), which alone
// carries his services.
#include "orders/hotel/vkoAbodeOrderEditBx.h"

#include <QMetaObject>
#include <algorithm>
#include <cmath>
#include <vector>

#include "clientdata/pulDBClient.h"
#include "clientdata/pulDataFrame.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/grid/garGridFieldValue.h"
#include "controls/grid/garLookupComboBox.h"
#include "controls/grid/garLookupStyles.h"
#include "tourism/hotelset/vkcHotelSetLoad.h"
#include "orders/hotel/vkoAbodeOrderRules.h"
#include "orders/hotel/vkoNestedRows.h"
#include "orders/model/vkoFieldShortcuts.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookIntf.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "orders/verify/vkoOrderBookAvoidanceDm.h"
#include "protocol/protOrderBookData.h"
#include "runtime/pulExceptions.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/ui/vkcLookupItems.h"

namespace BookField = protOrderBook::Field;

namespace {

using vko_fields::Put;
using vko_fields::ValueOf;

// A flag that is null or cannot be read as a boolean counts as false here; code that wants an
// unset IsMain to count as true calls VarToBoolDef itself.
bool Flag(TDataSet* D, const char* Name) { return VarToBoolDef(ValueOf(D, Name), false); }

// The places of the current room other than Place that hold Tourist (main ones only when asked).
std::vector<Variant> OtherPlacesOf(TDataSet& Places, const Variant& Place, const Variant& Tourist, bool MainOnly) {
  std::vector<Variant> Ids;
  auto* P = dynamic_cast<TpulCustomClientDataSet*>(&Places);
  // An empty tourist holds no places, so two vacant places of a room never count as places of the
  // same tourist.
  if (!P || !P->Active() || VarIsEmptyValue(Tourist)) return Ids;
  // A clone keeping the room's range: a reset one walks the places of every room.
  TvkoClone Clone(*P);
  // The walk moves the clone's cursor and leaves the current place alone. Ids are collected rather
  // than positions, so callers can still locate the places after editing or moving the real data
  // set.
  for (Clone->First(); !Clone->Eof(); Clone->Next())
    if (!VarSameValues(ValueOf(Clone.get(), BookField::Id), Place) && VarSameValues(ValueOf(Clone.get(), BookField::TouristId), Tourist) &&
        (!MainOnly || Flag(Clone.get(), BookField::IsMain)))
      Ids.push_back(ValueOf(Clone.get(), BookField::Id));
  return Ids;
}

// No place of the current room is an additional one.
bool NoAdditionalPlaceIn(TDataSet& Places) {
  auto* P = dynamic_cast<TpulCustomClientDataSet*>(&Places);
  // With no open place data there is nothing additional to find, so the answer is true.
  if (!P || !P->Active()) return true;
  TvkoClone Clone(*P);
  for (Clone->First(); !Clone->Eof(); Clone->Next())
    if (Flag(Clone.get(), BookField::IsAdditional)) return false;
  return true;
}

// The book's tourists as the tourist cell lists them: a cursor of their own, taken again when the
// book has another number of tourists.
class TvkoTouristLookupSource : public QObject {
public:
  TvkoTouristLookupSource(QObject* Owner, TpulCustomClientDataSet& Tourists) : QObject(Owner), FTourists(Tourists) { Refresh(); }
  // The source lets go of the clone while both members still exist, before either of them is
  // destroyed.
  ~TvkoTouristLookupSource() override { FSource.SetDataSet(nullptr); }
  TDataSource* Source() { return &FSource; }
  void Refresh() {
    // The clone is kept while its record count equals the book's: with 3 tourists in both nothing
    // happens, and when the book has 4 the cursor is taken again. A closed book leaves the last
    // clone in place.
    if (!FTourists.Active() || (FClone.Active() && FClone.RecordCount() == FTourists.RecordCount())) return;
    // The source is detached while the cursor is replaced, so nothing reads the list through it
    // half way.
    FSource.SetDataSet(nullptr);
    FClone.CloneCursor(&FTourists, true);
    FSource.SetDataSet(&FClone);
  }

private:
  // Held by reference and read on each Refresh, so the book's data set must outlive this object.
  TpulCustomClientDataSet& FTourists;
  TpulClientDataSet FClone;
  TDataSource FSource;
};

}  // namespace

// Puts an unbound column in the place of the one bound to TouristId. A choice in its cell
// therefore goes through ChooseTourist, with its checks and main flags, instead of being written
// straight into the field.
void TvkoOrderBookAbodeOrderEditBox::InstallTouristChoiceColumn() {
  TgarGridDBTableView* View = gbvVko_abodeordertourist;
  TgarGridColumn* Bound = View->DataController()->ColumnByFieldName(BookField::TouristId);
  TgarGridColumn* C = View->AddColumn("", View->objectName().toStdString() + "Tourist");
  C->Caption = "Турист";
  C->Width = Bound ? Bound->Width : 150;
  C->Alignment = int(Qt::AlignLeft | Qt::AlignVCenter);
  C->OnGetUnboundValue = [](TgarGridDBDataController* Ctl, int R) { return GridFieldValue(Ctl, R, BookField::TouristId); };
  C->OnGetDisplayText = [this](const TgarGridDBDataController* Ctl, int R) {
    return TouristName(GridFieldValue(Ctl, R, BookField::TouristId));
  };
  // Asked for when the cell needs its editor, not stored at installation: the tourists may not be
  // open yet, and a later request refreshes the list.
  C->OnGetProperties = [this](const TgarGridDBDataController*, int) { return TouristLookupProperties(); };
  C->OnCanEditRecord = [this](const TgarGridDBDataController* Ctl, int R) {
    return PlaceCellEditable(BookField::TouristId, Ctl, R);
  };
  // Written once the cell's editor has closed: the choice may rewrite the room's places.
  C->OnSetUnboundValue = [this](TgarGridDBDataController* Ctl, int R, const Variant& Value) {
    // ChooseTourist works on the current room and place, so the edited record has to be made
    // current before the call is queued.
    Ctl->LocateRecord(R);
    // The value is captured by copy because the reference is gone when the queued call runs. With
    // the box as the context object, Qt drops the call if the box is destroyed first.
    QMetaObject::invokeMethod(this, [this, Value] {
      try {
        ChooseTourist(Value);
      } catch (const EAbort&) {
      } catch (const std::exception& E) {
        // Errors are caught here because the call runs from the event loop, where no caller could
        // handle them. An EAbort ends the choice silently.
        ReportError(E.what());
      }
      // Runs after a refused or failed choice as well, so that the cell shows the stored tourist
      // again.
      RefreshViews();
    }, Qt::QueuedConnection);
  };
  gbvVko_abodeordertouristTourist = C;
  if (Bound) {
    // The move comes before the hiding because the target index is the bound column's index among
    // the visible columns.
    View->MoveColumn(C, View->VisibleIndexOf(Bound));
    View->SetColumnVisible(Bound, false);
  }
}

// Builds the lookup on the first call that finds the tourists open and returns the same properties
// afterwards. Until then it returns null and stores nothing, so the next call tries again.
TgarEditProperties* TvkoOrderBookAbodeOrderEditBox::TouristLookupProperties() {
  if (FTouristLookup) {
    // FTouristLookupSource is set in the same pass as FTouristLookup, so when the lookup exists
    // the source does too and has this type.
    static_cast<TvkoTouristLookupSource*>(FTouristLookupSource)->Refresh();
    return FTouristLookup->Properties();
  }
  auto* Book = dynamic_cast<TpulCustomClientDataSet*>(Tourists());
  if (!Book || !Book->Active()) return nullptr;
  FTouristLookup = new TvkcEditRepositoryLookupComboBoxItem(this);
  FTouristLookup->setObjectName(QStringLiteral("erTouristLookup"));
  // The lookup item is the parent of the source, so the two are destroyed together.
  auto* Source = new TvkoTouristLookupSource(FTouristLookup, *Book);
  FTouristLookupSource = Source;
  TvkcLookupComboBoxProperties* P = FTouristLookup->GetProperties();
  P->SetKeyFieldNames(BookField::Id);
  P->SetListFieldNames("FullName_multilanguage");
  P->SetListSource(Source->Source());
  // The filter is evaluated against the place that is current when the list is shown, so one
  // shared list serves all the rows. A list without an Id field offers nobody.
  RegisterLookupItemFilter(FTouristLookup, [this](const TgarCustomEdit*, const TgarGridDBDataController* List, int Record) {
    TField* F = List->DataSet() ? List->DataSet()->FindField(BookField::Id) : nullptr;
    return F && TouristOffered(List->GetFieldValue(Record, F));
  });
  return FTouristLookup->Properties();
}

// Decides whether the list shows a tourist for the current place. Without a current place, or for
// an empty id, nobody is offered.
bool TvkoOrderBookAbodeOrderEditBox::TouristOffered(const Variant& TouristId) {
  TpulCustomDataFrame* Places = PlaceFrame();
  if (!HasCurrentRow(Places) || VarIsEmptyValue(TouristId)) return false;
  TDataSet* Pl = Places->GetDataSet();
  // The agency offers only the tourists the place fits.
  if (GetApplicationEnvironmentKind() == 1 && IsTouristTypeMismatch(TouristId, TouristBirthDate(TouristId))) return false;
  const bool Elsewhere = !OtherPlacesOf(*Pl, ValueOf(Pl, BookField::Id), TouristId, false).empty();
  // A place of type 2 (a tourist without a place) takes only someone who holds no other place in
  // the room.
  if (VarToIntDef(ValueOf(Pl, BookField::TouristTypeId), 0) == 2) return !Elsewhere;
  // Twice in a room only where it has no additional place and a placing of the set.
  const bool Double = !Flag(RoomFrame()->GetDataSet(), "IsNonStandardRoomPlacing") && NoAdditionalPlaceIn(*Pl);
  // Example: tourist A holds one of two main places. He is still offered for the other while
  // Double is true; once the room has an additional place, Double is false and he is left out.
  return Double || !Elsewhere;
}

// A place of type 2 keeps that type: it is offered type 2 alone, while a place of another type is
// offered all of them.
bool TvkoOrderBookAbodeOrderEditBox::PlaceTouristTypeOffered(const Variant& TouristTypeId) {
  TpulCustomDataFrame* Places = PlaceFrame();
  if (!HasCurrentRow(Places)) return true;
  return VarToIntDef(ValueOf(Places->GetDataSet(), BookField::TouristTypeId), 0) != 2 || VarToIntDef(TouristTypeId, 0) == 2;
}

bool TvkoOrderBookAbodeOrderEditBox::CanAddNonStandardPlace() {
  TpulCustomDataFrame* Rooms = RoomFrame();
  if (GetApplicationEnvironmentKind() == 1 || !HasCurrentRow(Rooms) || !PlaceFrame()) return false;
  TDataSet* R = Rooms->GetDataSet();
  return Flag(R, "IsNonStandardRoomPlacing") && !Flag(R, BookField::IsAvoided) && !Flag(Order(), BookField::IsAvoided) &&
         HasRight("asoAbodeOrderNonStandardService");
}

// Adds a vacant place to the current room. It returns false without a new row when the right, the
// room's state or a pending row that cannot be applied stands in the way.
bool TvkoOrderBookAbodeOrderEditBox::AddNonStandardPlace(bool IsAdditional) {
  if (!CanAddNonStandardPlace()) return false;
  TOwnRowChange Own(*this);
  TDataSet* D = Order();
  TpulCustomDataFrame *Rooms = RoomFrame(), *Places = PlaceFrame();
  // The order goes into editing first, then the pending place and room rows are applied, inner
  // before outer, because New would otherwise start on top of an unfinished row.
  if (!OrderEditing() && !GetDataFrame()->Edit()) return false;
  if (Places->IsEditing() && !Places->Apply()) return false;
  if (Rooms->IsEditing() && !Rooms->Apply()) return false;
  const Variant RoomId = ValueOf(Rooms->GetDataSet(), BookField::Id);
  if (!Places->New()) return false;
  TDataSet* Pl = Places->GetDataSet();
  Put(*Pl, BookField::AbodeOrderId, ValueOf(D, BookField::Id));
  Put(*Pl, BookField::AbodeOrderRoomId, RoomId);
  Put(*Pl, BookField::TouristTypeId, Variant(int32_t(1)));
  Put(*Pl, BookField::IsAdditional, Variant(IsAdditional));
  // A place without a tourist is a main one, the same rule UpdatePlaceMainFlag follows for an
  // empty tourist.
  Put(*Pl, BookField::IsMain, Variant(true));
  Put(*Pl, BookField::IsAvoided, Variant(false));
  if (!Places->Apply()) {
    // The half-filled row is dropped, so a refused place does not stay in editing.
    Places->Cancel();
    return false;
  }
  RefreshViews();
  return true;
}

// Shows the service level for a main place and gvEmpty for a secondary one. No current place, or
// an unset flag, counts as main.
void TvkoOrderBookAbodeOrderEditBox::UpdateTouristServiceLevel() {
  TpulCustomDataFrame* Places = PlaceFrame();
  const bool Main = !HasCurrentRow(Places) || VarToBoolDef(ValueOf(Places->GetDataSet(), BookField::IsMain), true);
  // isHidden reports the widget's own state even while its parent is not shown, so the comparison
  // also holds before the box appears.
  if (gbvVko_abodeordertouristservice->isHidden() != !Main) gbvVko_abodeordertouristservice->setVisible(Main);
  if (gvEmpty->isHidden() != Main) gvEmpty->setVisible(!Main);
}

Variant TvkoOrderBookAbodeOrderEditBox::TouristBirthDate(const Variant& TouristId) {
  auto* Book = dynamic_cast<TpulCustomClientDataSet*>(Tourists());
  if (VarIsEmptyValue(TouristId) || !Book || !Book->Active()) return Variant::Null();
  TpulClientDataSet Clone;
  // A cursor of its own keeps the current tourist of the book where it is during the search.
  Clone.CloneCursor(Book, true);
  return Clone.Locate(BookField::Id, TouristId, 0) ? ValueOf(&Clone, BookField::BirthDate) : Variant::Null();
}

bool TvkoOrderBookAbodeOrderEditBox::FitsCurrentPlace(const Variant& TouristId, const Variant& BirthDate) {
  TpulCustomDataFrame* Places = PlaceFrame();
  TDataSet* D = Order();
  TpulCustomClientDataSet* Types = FindVkcLookup("cdsTouristTypeLookup");
  // Without a place, an order or the tourist types there is nothing to check against, so the
  // tourist passes.
  if (!HasCurrentRow(Places) || !D || !Types) return true;
  TDataSet* Pl = Places->GetDataSet();
  TvkoTouristPlaceCheck C;
  C.BirthDate = BirthDate;
  C.PlacedElsewhere = !OtherPlacesOf(*Pl, ValueOf(Pl, BookField::Id), TouristId, false).empty();
  // Double placing: a room without an additional place and of a placing of the set.
  C.NoAdditionalPlace = !Flag(RoomFrame()->GetDataSet(), "IsNonStandardRoomPlacing") && NoAdditionalPlaceIn(*Pl);
  C.TouristTypeId = ValueOf(Pl, BookField::TouristTypeId);
  C.BeginDate = ValueOf(D, BookField::BeginDate);
  C.EndDate = ValueOf(D, BookField::EndDate);
  C.Ages = GetHotelSetTouristAgeData();
  return CheckTouristForPlace(C, *Types);
}

bool TvkoOrderBookAbodeOrderEditBox::IsTouristTypeMismatch(const Variant& TouristId, const Variant& BirthDate) {
  return !FitsCurrentPlace(TouristId, BirthDate);
}

bool TvkoOrderBookAbodeOrderEditBox::CheckChosenTourist(const Variant& TouristId) {
  // Clearing the place needs no age check.
  if (VarIsEmptyValue(TouristId) || !Tourists()) return true;
  // The confirmation is asked for only when the tourist does not fit; accepting it lets him in all
  // the same.
  return FitsCurrentPlace(TouristId, TouristBirthDate(TouristId)) || ConfirmTouristAgePlace();
}

// Writes the tourist into the current place, settles that place's main flag, then settles the
// other places in the room of the new and the previous tourist. The order matters: those places
// are judged by what this one already holds.
bool TvkoOrderBookAbodeOrderEditBox::ChooseTourist(const Variant& TouristId) {
  TOwnRowChange Own(*this);
  TpulCustomDataFrame *Rooms = RoomFrame(), *Places = PlaceFrame();
  if (!HasCurrentRow(Rooms) || !HasCurrentRow(Places)) return false;
  TDataSet* Pl = Places->GetDataSet();
  // The previous tourist is read before the write, since his remaining places have to be settled
  // afterwards.
  const Variant Place = ValueOf(Pl, BookField::Id), Previous = ValueOf(Pl, BookField::TouristId);
  if (VarSameValues(Previous, TouristId)) return true;
  if (!CheckChosenTourist(TouristId)) return false;
  if (!OrderEditing() && !GetDataFrame()->Edit()) return false;
  if (!Places->IsEditing() && !Places->Edit()) return false;
  Put(*Pl, BookField::TouristId, TouristId);
  if (!UpdatePlaceMainFlag(TouristId)) {
    // The place keeps its tourist.
    Places->Cancel();
    return false;
  }
  // Settling the flag can touch service rows too, so the place may no longer be in editing here.
  if (Places->IsEditing() && !Places->Apply()) return false;
  // The other places of the new or the previous tourist find their main place again.
  std::vector<Variant> Others = OtherPlacesOf(*Pl, Place, TouristId, false);
  // Both lists are complete before the loop moves the cursor. They cannot overlap, because the two
  // tourists differ; a formerly vacant place adds nothing.
  for (const Variant& Id : OtherPlacesOf(*Pl, Place, Previous, false)) Others.push_back(Id);
  bool Done = true;
  for (const Variant& Id : Others) {
    if (!Pl->Locate(BookField::Id, Id, 0) || !Places->Edit()) continue;
    // Example: places 1 and 2 hold A, and 1 is main. When B is chosen for 1, no main place holds A
    // any more, so place 2 becomes main and gets its necessary services.
    if (UpdatePlaceMainFlag(ValueOf(Pl, BookField::TouristId)) && (!Places->IsEditing() || Places->Apply())) continue;
    if (Places->IsEditing()) Places->Cancel();
    Done = false;
  }
  // The loop left the cursor on another place, so the chosen one is made current again.
  Pl->Locate(BookField::Id, Place, 0);
  RefreshViews();
  return Done;
}

// Recomputes IsMain of the current place for the given tourist and moves the services along when
// the flag changes. On success the row may still be in editing; applying or cancelling it is up to
// the caller.
bool TvkoOrderBookAbodeOrderEditBox::UpdatePlaceMainFlag(const Variant& TouristId) {
  TpulCustomDataFrame *Places = PlaceFrame(), *Packets = PacketFrame(), *Services = TouristServiceFrame();
  if (!HasCurrentRow(Places)) return false;
  TDataSet* Pl = Places->GetDataSet();
  const bool Was = VarToBoolDef(ValueOf(Pl, BookField::IsMain), true);
  // Main when vacant or when no other place of the room is already the tourist's main one, so a
  // place that got him earlier keeps the role.
  const bool Main = VarIsEmptyValue(TouristId) || OtherPlacesOf(*Pl, ValueOf(Pl, BookField::Id), TouristId, true).empty();
  if (!Places->IsEditing() && !Places->Edit()) return false;
  Put(*Pl, BookField::IsMain, Variant(Main));
  if (Main == Was) return true;
  // The place became the tourist's main one: it carries the services the set makes necessary for
  // its type, in place of those typed for it.
  if (Main) return RebuildNecessaryServices(ValueOf(Pl, BookField::TouristTypeId), true);
  // It stops carrying tourist services; its packets stay only where a place beside the main one is
  // priced too (per room, or by the set's packet).
  TDataSet* D = Order();
  bool KeepPackets = Flag(RoomFrame()->GetDataSet(), BookField::PricePerRoom);
  if (!KeepPackets) {
    const Variant Set = ValueOf(D, BookField::HotelSetId), Begin = ValueOf(D, BookField::BeginDate), End = ValueOf(D, BookField::EndDate);
    if (!VarIsEmptyValue(Set) && !VarIsEmptyValue(Begin) && !VarIsEmptyValue(End)) {
      // Whole days only: 45000.75 becomes 45000, so a time of day does not influence the set's
      // answer.
      const double B = std::floor(Begin.AsDouble()), E = std::floor(End.AsDouble());
      KeepPackets = HotelSetLoader().IsPacketNecessary(Set, B, E, B);
    }
  }
  bool Done = true;
  auto DeleteWhile = [&Done](TpulCustomDataFrame* F, auto Matches) {
    TDataSet* Rows = F ? F->GetDataSet() : nullptr;
    if (!Rows || !Rows->Active()) return;
    // Each deletion shifts the rows under the cursor, so the search starts again from the first
    // row until none matches. A refused deletion ends it, as the same row would otherwise be found
    // for ever.
    for (bool Found = true; Found;) {
      Found = false;
      for (Rows->First(); !Rows->Eof(); Rows->Next())
        if (Matches(*Rows)) {
          Found = true;
          break;
        }
      if (Found && !F->Delete()) {
        Done = false;
        return;
      }
    }
  };
  auto IsPacketLine = [](TDataSet& Line) { return !VarIsEmptyValue(ValueOf(&Line, BookField::AbodeOrderPacketId)); };
  if (!KeepPackets) {
    DeleteWhile(Packets, [](TDataSet&) { return true; });
    // The service lines that belong to a packet go together with the packets.
    DeleteWhile(Services, IsPacketLine);
  }
  // What is left of the tourist's services: annulled where a stored line may be, else deleted.
  TDataSet* Lines = Services ? Services->GetDataSet() : nullptr;
  if (Lines && Lines->Active()) {
    // Ids already handled. An annulled or undeletable line can remain in the data set, and without
    // this list the search would pick it again and never end.
    std::vector<Variant> Seen;
    for (bool Found = true; Found;) {
      Found = false;
      for (Lines->First(); !Lines->Eof(); Lines->Next()) {
        const Variant Id = ValueOf(Lines, BookField::Id);
        if (Flag(Lines, BookField::IsAvoided) || (KeepPackets && IsPacketLine(*Lines)) ||
            std::any_of(Seen.begin(), Seen.end(), [&](const Variant& S) { return VarSameValues(S, Id); }))
          continue;
        Seen.push_back(Id);
        Found = true;
        break;
      }
      if (!Found) break;
      bool Gone = false;
      if (CanAvoidOrderDetail(Services)) {
        const auto A = Access();
        Gone = AvoidAbodeOrderTouristService(Services, IsAgencyOwnSupplier(), dynamic_cast<IvkoCDSLookup*>(A.get()),
                                             Packets ? dynamic_cast<TpulCustomClientDataSet*>(Packets->GetDataSet()) : nullptr);
      } else {
        Gone = Services->Delete();
      }
      // One failure does not stop the loop: the remaining lines are still handled, and the result
      // stays false.
      Done = Done && Gone;
    }
  }
  if (!Done) Put(*Pl, BookField::IsMain, Variant(Was));
  return Done;
}
