/*
 * Orders a non-standard service for the rooms or tourists of an accommodation order and works out
 * its dates and amount from the hotel's hours. Init copies the order's rooms, and for an
 * individual service their places, into FRoomTourist; the tree is drawn from that list, ticks go
 * back to it through SetChecked, and AddOrderRows reads it when the base class applies the
 * service. A change of date loads the hotel set before its check-in and check-out hours are asked
 * for. FFilling and FUpdating keep the frame's own writes to the tree and the editors from running
 * the handlers again.
 */
#include "orders/nonstandard/vkoAbodeNonstandardServiceFrm.h"

#include <QHeaderView>
#include <QTreeWidget>

#include <cmath>

#include "clientdata/DB.h"
#include "clientdata/pulFieldText.h"
#include "clientdata/pulDataFrame.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garDropDownEdit.h"
#include "controls/grid/garEditProperties.h"
#include "orders/model/vkcHotelSetLoadIntf.h"
#include "orders/model/vkoDocumentNumbers.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "protocol/protOrderBookData.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcCommonUtils.h"

namespace BookField = protOrderBook::Field;

namespace {

// Gives Null for a missing or closed dataset and for an unknown field, so callers need no checks
// of their own.
Variant ValueOf(TDataSet* D, const char* Field) {
  TField* F = D && D->Active() ? D->FindField(Field) : nullptr;
  return F ? F->Value() : Variant::Null();
}

double Day(const Variant& V) { return std::floor(VarToFloatOrZero(V)); }

// The end of a stay by twenty-four hours: check-out on a later day moves back to the day before.
double CheckOutEnd(IvkcHotelSetLoad& Load, double Date) {
  // For a date D with a check-out time of 1.5 the result is D - 1 + 1.5, noon of D; with 0.5 it is
  // D + 0.5, the same noon. In the first case the time is asked for the day before, as the hours
  // are given per date.
  const double D = std::floor(Date);
  if (Load.GetCheckOutTime(D) > 1) return D - 1 + Load.GetCheckOutTime(D - 1);
  return D + Load.GetCheckOutTime(D);
}

}  // namespace

TvkoAbodeNonstandardServiceFrame::TvkoAbodeNonstandardServiceFrame(QWidget* Owner) : TvkoCustomNonstandardServiceFrame(Owner) {
  setObjectName("TvkoAbodeNonstandardServiceFrame");
  gRoomTourist = new QTreeWidget(this);
  gRoomTourist->setObjectName("gRoomTourist");
  gRoomTourist->setHeaderLabels({QString::fromUtf8("Номер"), QString::fromUtf8("Турист")});
  gRoomTourist->header()->setStretchLastSection(true);
  gRoomTourist->setColumnWidth(0, 220);
  SetExtra(gRoomTourist);
  // Qt sends itemChanged for changes made in code too, hence the FFilling test. An item without a
  // parent is a room and passes a Null place, which SetChecked takes as the room itself.
  connect(gRoomTourist, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* Item, int Column) {
    if (FFilling || Column != 0) return;
    const bool Checked = Item->checkState(0) == Qt::Checked;
    const Variant Room = Item->data(0, Qt::UserRole).toInt(), Place = Item->parent() ? Variant(Item->data(0, Qt::UserRole + 1).toInt()) : Variant::Null();
    if (!SetChecked(Room, Place, Checked)) FillTree();
  });
  // The base constructor's call runs the base version only, since virtual calls there do not reach
  // this class; this one covers the tree as well.
  UpdateOrderControls();
}

// For an individual service a room's PossibleCheck is false, so only its tourists can be ticked;
// otherwise the rooms are ticked and list no tourists. An unknown room or place gives false.
bool TvkoAbodeNonstandardServiceFrame::SetChecked(const Variant& RoomId, const Variant& PlaceId, bool Checked) {
  for (TRoomTourist& R : FRoomTourist) {
    if (!VarSameValues(R.RoomId, RoomId)) continue;
    if (VarIsEmptyValue(PlaceId)) {
      if (R.IsMain || !R.PossibleCheck) return false;
      R.Check = Checked;
      return true;
    }
    for (TRoomTourist& T : R.Tourists)
      if (VarSameValues(T.PlaceId, PlaceId)) {
        if (T.IsMain || !T.PossibleCheck) return false;
        T.Check = Checked;
        return true;
      }
  }
  return false;
}

void TvkoAbodeNonstandardServiceFrame::FillTree() {
  FFilling = true;
  gRoomTourist->clear();
  auto Item = [](QTreeWidgetItem* I, const TRoomTourist& R) {
    // Main rows are always included; rows that cannot be ticked show no box.
    if (R.PossibleCheck || R.IsMain) I->setCheckState(0, R.Check ? Qt::Checked : Qt::Unchecked);
    if (R.IsMain || !R.PossibleCheck) I->setFlags(I->flags() & ~Qt::ItemIsUserCheckable);
    if (R.IsMain) {
      QFont F = I->font(0);
      F.setBold(true);
      I->setFont(0, F);
      I->setFont(1, F);
    }
  };
  for (const TRoomTourist& R : FRoomTourist) {
    auto* Room = new QTreeWidgetItem(gRoomTourist, {QString::fromStdString(R.Name)});
    Room->setData(0, Qt::UserRole, VarToIntOrZero(R.RoomId));
    Item(Room, R);
    for (const TRoomTourist& T : R.Tourists) {
      auto* Tourist = new QTreeWidgetItem(Room, {QString(), QString::fromStdString(T.Name)});
      Tourist->setData(0, Qt::UserRole, VarToIntOrZero(R.RoomId));
      Tourist->setData(0, Qt::UserRole + 1, VarToIntOrZero(T.PlaceId));
      Item(Tourist, T);
    }
  }
  gRoomTourist->expandAll();
  FFilling = false;
}

void TvkoAbodeNonstandardServiceFrame::Init(TpulCustomDataFrame* OrderFrame, TpulCustomDataFrame* AbodeOrderFrame,
                                            TDataSet* ServiceDataSet, bool WithOrder, TCostCheck OnValidateCosts,
                                            IvkcHotelSetLoad* HotelSetLoad) {
  TvkoCustomNonstandardServiceFrame::Init(OrderFrame, AbodeOrderFrame, ServiceDataSet, WithOrder, std::move(OnValidateCosts),
                                          HotelSetLoad);
  FRoomFrame = GetNestedFrame(OrderFrame, dfnAbodeOrderRoom);
  TpulCustomDataFrame* Places = GetNestedFrame(FRoomFrame, dfnAbodeOrderPlace);
  FPlaceDataSet = Places ? Places->GetDataSet() : nullptr;
  // Emptied before the early returns, so a second Init without an order part leaves no rows from
  // the first.
  FRoomTourist.clear();
  FillTree();
  if (!FWithOrder || !FRoomFrame || !FPlaceDataSet) return;
  // The loops below move the room cursor, so a room being edited is posted first; if that fails
  // the list stays empty.
  if (FRoomFrame->IsEditing() && !FRoomFrame->Apply()) return;
  gRoomTourist->setColumnHidden(1, !IsIndividualService);
  FRoomDataSet = FRoomFrame->GetDataSet();
  // The current room and place become the main ones and are read here, before the loops move both
  // cursors; Keep puts the frame back at the end.
  const Variant MainRoom = ValueOf(FRoomDataSet, BookField::Id), MainPlace = ValueOf(FPlaceDataSet, BookField::Id);
  TvkoFrameStateKeeper Keep(FRoomFrame);
  for (FRoomDataSet->First(); !FRoomDataSet->Eof(); FRoomDataSet->Next()) {
    if (VarToBoolDef(ValueOf(FRoomDataSet, BookField::IsAvoided), false)) continue;
    TRoomTourist Room;
    Room.RoomId = ValueOf(FRoomDataSet, BookField::Id);
    Room.IsMain = Room.Check = VarSameValues(Room.RoomId, MainRoom);
    Room.Name = FormatDesiredRoomText(ValueOf(FRoomDataSet, BookField::DesiredRoomNumber), Variant(FRoomDataSet->RecNo()));
    Room.PossibleCheck = !IsIndividualService;
    if (IsIndividualService)
      for (FPlaceDataSet->First(); !FPlaceDataSet->Eof(); FPlaceDataSet->Next()) {
        TRoomTourist T;
        T.RoomId = Room.RoomId;
        T.PlaceId = ValueOf(FPlaceDataSet, BookField::Id);
        T.TouristId = ValueOf(FPlaceDataSet, BookField::TouristId);
        // A place is main only within the main room. With room 1 and place 1 current, place 1
        // starts ticked and the others start unticked.
        T.IsMain = T.Check = Room.IsMain && VarSameValues(T.PlaceId, MainPlace);
        T.PossibleCheck = true;
        T.Name = TouristName(T.TouristId);
        Room.Tourists.push_back(T);
      }
    FRoomTourist.push_back(Room);
  }
  FillTree();
}

void TvkoAbodeNonstandardServiceFrame::UpdateOrderControls() {
  TvkoCustomNonstandardServiceFrame::UpdateOrderControls();
  if (gRoomTourist) gRoomTourist->setEnabled(FWithOrder);
}

std::string TvkoAbodeNonstandardServiceFrame::TouristName(const Variant& TouristId) {
  if (FTouristLookupItem) return FTouristLookupItem->GetDisplayText(TouristId);
  // Without the host's lookup: the name the book's tourist has.
  TpulCustomDataFrame* Book = FAbodeOrderFrame ? FAbodeOrderFrame->DirectMaster() : nullptr;
  TpulCustomDataFrame* Tourists = GetNestedFrame(Book, dfnTourist);
  TpulCustomClientDataSet* D = Tourists ? FrameClientDataSet(Tourists) : nullptr;
  if (D && D->Active() && !VarIsEmptyValue(TouristId)) {
    TvkoClone C(*D);
    if (TField* Name = C->Locate(BookField::Id, TouristId, 0) ? C->FindField(BookField::FullName_multilanguage) : nullptr)
      return GetFieldTextIn(Name, VkcCurrentLanguage());
  }
  return VarToStr(TouristId);
}

// A failed load is reported as false and not thrown, since the callers run while dates are being
// edited: they then leave the dates alone or give an amount of 0.
bool TvkoAbodeNonstandardServiceFrame::LoadHotelSet() {
  TDataSet* Order = FOrderFrame ? FOrderFrame->GetDataSet() : nullptr;
  if (!FHotelSetLoad || !Order || !Order->Active()) return false;
  try {
    return FHotelSetLoad->LoadHotelSet(ValueOf(Order, BookField::HotelSetId), ValueOf(Order, BookField::BeginDate),
                                       ValueOf(Order, BookField::EndDate));
  } catch (const std::exception&) {
    return false;
  }
}

int32_t TvkoAbodeNonstandardServiceFrame::GetDefaultOrderAmount() {
  if (!LoadHotelSet()) return 0;
  int32_t Days = CalcPeriodDays(eBeginDate->EditValue(), eEndDate->EditValue(), false, 0);
  // Only method 3 takes off the days by which check-out falls later: a time of 1.5 takes off 1, a
  // time of 0.5 nothing.
  if (VarToIntOrZero(eServicemethod->EditValue()) == 3 && !VarIsEmptyValue(eEndDate->EditValue()))
    Days -= int32_t(std::floor(FHotelSetLoad->GetCheckOutTime(Day(eEndDate->EditValue()))));
  return Days;
}

// The guarded block ends before the begin is handled again, and that second call has Begin true,
// so the recursion goes one level deep.
void TvkoAbodeNonstandardServiceFrame::DatesChanged(bool Begin) {
  {
    TvkoFlagScope Updating(FUpdating);
    if (!LoadHotelSet()) return;
    const int32_t Method = VarToIntOrZero(eServicemethod->EditValue());
    TgarDateEdit* Changed = Begin ? eBeginDate : eEndDate;
    const bool Both = !VarIsEmptyValue(eBeginDate->EditValue()) && !VarIsEmptyValue(eEndDate->EditValue());
    if (IsDailyServiceMethod(Variant(Method)) && Both) {
      // The hours are cut before the days are counted and are put back below for the methods that
      // go by hours.
      Changed->SetEditValue(Variant(TDateTime(Day(Changed->EditValue()))));
      eOrder->SetEditValue(Variant(GetDefaultOrderAmount()));
    }
    const bool ByHours = Method == 3 || Method == 6 || Method == 7 || Method == 8;
    if (ByHours && !VarIsEmptyValue(Changed->EditValue())) {
      const double D = Day(Changed->EditValue());
      Changed->SetEditValue(Variant(TDateTime(Begin ? D + FHotelSetLoad->GetCheckInTime(D) : CheckOutEnd(*FHotelSetLoad, D))));
    }
  }
  // A new end may move the begin's hours too.
  if (!Begin) DatesChanged(true);
}

void TvkoAbodeNonstandardServiceFrame::MethodChanged() {
  // Setting the dates here would otherwise run DatesChanged for each of them.
  TvkoFlagScope Updating(FUpdating);
  if (VarIsEmptyValue(eBeginDate->EditValue()) || VarIsEmptyValue(eEndDate->EditValue())) return;
  const Variant Method = eServicemethod->EditValue();
  if (!IsDailyServiceMethod(Method)) return;
  for (TgarDateEdit* E : {eBeginDate, eEndDate}) {
    double D = Day(E->EditValue());
    if (VarToIntOrZero(Method) == 3 && FHotelSetLoad) D = CheckOutEnd(*FHotelSetLoad, D);
    E->SetEditValue(Variant(TDateTime(D)));
  }
  eOrder->SetEditValue(Variant(GetDefaultOrderAmount()));
  RefreshOrderText();
}

void TvkoAbodeNonstandardServiceFrame::AddOrderRows() {
  if (FRoomFrame && FServiceDataSet && FRoomDataSet && FPlaceDataSet) {
    // Locating rooms and places moves the frame's cursors; Keep restores them when the block is
    // left, also by an exception.
    TvkoFrameStateKeeper Keep(FRoomFrame);
    // The services dataset follows the located room (or place); rows gone since are passed over.
    for (const TRoomTourist& R : FRoomTourist) {
      if (!FRoomDataSet->Locate(BookField::Id, R.RoomId, 0)) continue;
      if (!IsIndividualService) {
        if (R.Check) AppendServiceRow(*FServiceDataSet);
        continue;
      }
      // With the main tourist and one more ticked, two rows are appended; an unticked place is
      // passed over without moving the cursor.
      for (const TRoomTourist& T : R.Tourists)
        if (T.Check && FPlaceDataSet->Locate(BookField::Id, T.PlaceId, 0)) AppendServiceRow(*FServiceDataSet);
    }
  }
  // The rows are made once: a second apply adds nothing.
  FWithOrder = false;
  UpdateOrderControls();
}
