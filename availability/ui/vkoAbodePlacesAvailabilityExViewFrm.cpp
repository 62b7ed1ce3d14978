#include "availability/ui/vkoAbodePlacesAvailabilityExViewFrm.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

#include "availability/ui/vkcGetRoomTypeListFrm.h"
#include "availability/ui/vkcPriceRangeEditBx.h"
#include "availability/ui/vkcTouristTypesEditBx.h"
#include "availability/ui/vkoReservationBoardLoadBx.h"
#include "availability/vkcTouristTypes.h"
#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"
#include "controls/grid/garDBCtrls.h"
#include "framework/garDataFrame.h"
#include "orders/customer/vkoOrderBookCustomerBox.h"
#include "protocol/protAvailability.h"
#include "runtime/pulVariants.h"
#include "tourism/boxes/vkcListFilterBoxes.h"
#include "tourism/boxes/vkcTourLoadBoxes.h"
#include "tourism/common/vkcCommonGUIUtils.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcIdLists.h"

namespace {

// A packed id list of the params as the load box keeps it (empty: no restriction).
std::string PackedParam(TDataSet& P, const char* Field) { return TouristAgeBytes(UnpackIds(P.FieldByName(Field)->Value())); }

}  // namespace

TvkoAbodePlacesAvailabilityExViewFrame::TvkoAbodePlacesAvailabilityExViewFrame(QWidget* Owner)
    : TvkoAbodePlacesAvailabilityViewFrame(Owner) {
  setObjectName("vkoAbodePlacesAvailabilityExViewFrame");
  AddParams({{"HotelGroupIds", ftBlob}, {"HotelTypeIds", ftBlob}, {"RoomTypeIds", ftBlob}, {"BaseSeatQuantity", ftInteger},
             {"ExtSeatQuantity", ftInteger}, {"MinPrice", ftFloat}, {"MaxPrice", ftFloat}, {"CurrencyId", ftInteger}});
  vkcGetHotelListFrame = new TvkcGetHotelListFrame(pParams);
  vkcGetHotelListFrame->Bind(DataFrameParamsDataSource, "HotelId", "HotelGroupIds", "HotelTypeIds");
  vkcGetRoomTypeListFrame = new TvkcGetRoomTypeListFrame(pParams);
  vkcGetRoomTypeListFrame->Bind(DataFrameParamsDataSource);
  vkcPriceRangeEditBox = new TvkcPriceRangeEditBox(pParams);
  vkcPriceRangeEditBox->gfPriceRange->setTitle("Диапазон цен:");
  vkcPriceRangeEditBox->Bind(DataFrameParamsDataSource);
  vkcGetHotelListFrame->OnListFilterChanged = [this](TvkcGetHotelListFrame*) {
    vkcGetHotelListFrameccbHotelTypeIdsPropertiesEditValueChanged();
  };
  vkcGetRoomTypeListFrame->ccbHotelTypeIds->OnEditValueChanged = [this](TgarCustomEdit*) {
    vkcGetHotelListFrameccbHotelTypeIdsPropertiesEditValueChanged();
  };
  // The hotel comes from the hotel list frame.
  for (QWidget* W : std::initializer_list<QWidget*>{lHotelid, epHotelid, bAbodeAvail}) W->hide();
  LayoutFilters();
}

TvkoAbodePlacesAvailabilityExViewFrame::~TvkoAbodePlacesAvailabilityExViewFrame() {
  // The frames leave the params before the view takes them down.
  delete vkcGetHotelListFrame;
  delete vkcGetRoomTypeListFrame;
  delete vkcPriceRangeEditBox;
}

void TvkoAbodePlacesAvailabilityExViewFrame::LayoutFilters() {
  // The rows under the hidden hotel row move up into its place (the period switch moves them on).
  const int Dy = cbNoZeroMode->y() - epHotelid->y();
  for (QWidget* W : std::initializer_list<QWidget*>{cbNoZeroMode, cbWithByRequestMode, vkcTouristTypesEditBox, vkoOrderBookCustomerBox})
    W->move(W->x(), W->y() - Dy);
  // The filters: a column right of the tour, the dates and the customer.
  int Right = 0;
  for (QWidget* W : std::initializer_list<QWidget*>{vkcTourSelectBox, gfPeriod, vkcTouristTypesEditBox, vkoOrderBookCustomerBox})
    Right = std::max(Right, W->geometry().right());
  const int Left = Right + 16, Width = 340;
  vkcGetHotelListFrame->setGeometry(Left, 8, Width, vkcGetHotelListFrame->height());
  vkcGetHotelListFrame->ArrangeControls();
  vkcGetRoomTypeListFrame->setGeometry(Left, vkcGetHotelListFrame->geometry().bottom() + 6, Width, vkcGetRoomTypeListFrame->height());
  vkcGetRoomTypeListFrame->ArrangeControls(3, 0, 16);
  vkcPriceRangeEditBox->setGeometry(Left, vkcGetRoomTypeListFrame->geometry().bottom() + 6, Width,
                                    vkcPriceRangeEditBox->sizeHint().height());
  const QSize Was = pParams->minimumSize();
  pParams->setMinimumSize(std::max(Was.width(), Left + Width + 8),
                          std::max(Was.height() - Dy, vkcPriceRangeEditBox->geometry().bottom() + 8));
  pParams->resize(pParams->minimumSize());
}

void TvkoAbodePlacesAvailabilityExViewFrame::vkcGetHotelListFrameccbHotelTypeIdsPropertiesEditValueChanged() {
  if (vkoHotelReservationBoardLoadBox && vkoHotelReservationBoardLoadBox->Params) vkoHotelReservationBoardLoadBox->Params->Clear();
}

void TvkoAbodePlacesAvailabilityExViewFrame::ValidateParams() {
  TvkoAbodePlacesAvailabilityViewFrame::ValidateParams();
  TDataSet* P = DataFrameParams();
  if (P->FieldByName("HotelId")->IsNull() && P->FieldByName("HotelGroupIds")->IsNull()) GetRequiredEditValue(vkcTourSelectBox->eTourId);
}

void TvkoAbodePlacesAvailabilityExViewFrame::RevalidateDates() {
  TvkoAbodePlacesAvailabilityViewFrame::RevalidateDates();
  SetEditValueAsUser(vkcGetHotelListFrame->cbGeography, Variant::Null());
}

std::unique_ptr<TvkcResourceLoadBoxParams> TvkoAbodePlacesAvailabilityExViewFrame::GetLoadBoxParams() {
  std::unique_ptr<TvkcResourceLoadBoxParams> Base = TvkoAbodePlacesAvailabilityViewFrame::GetLoadBoxParams();
  auto* R = dynamic_cast<TvkoAbodeReservationLoadBoxParams*>(Base.get());
  if (!R) return Base;
  TDataSet& P = *DataFrameParams();
  TvkcGeographyInfo Place;
  vkcGetHotelListFrame->GetGeographyInfo(Place);
  R->CountryId = Place.Country, R->RegionId = Place.Region, R->AreaId = Place.Area, R->TownId = Place.Town;
  R->HotelTypeIdList = PackedParam(P, "HotelTypeIds");
  R->GroupHotelIdList = PackedParam(P, "HotelGroupIds");
  R->RoomTypeIdList = PackedParam(P, "RoomTypeIds");
  R->BaseSeatQuantity = P.FieldByName("BaseSeatQuantity")->Value();
  R->ExtSeatQuantity = P.FieldByName("ExtSeatQuantity")->Value();
  R->PriceFrom = P.FieldByName("MinPrice")->Value();
  R->PriceTill = P.FieldByName("MaxPrice")->Value();
  // Prices in the currency asked for, else the customer's.
  if (!P.FieldByName("CurrencyId")->IsNull()) R->CurrencyId = P.FieldByName("CurrencyId")->Value();
  return Base;
}

bool TvkoAbodePlacesAvailabilityExViewFrame::IsGeographyAllowed(const Variant& Id, int32_t Level) {
  if (Level < 1 || Level > 4) return true;
  // The place holds one of the hotels the tour offers (all hotels pass while the list cannot be read).
  Variant Path = VarArrayOf({Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null()});
  VarArrayPut(Path, Id, {Level - 1});
  TpulCustomClientDataSet* Hotels = FindVkcLookup("cdsHotelLookup");
  if (!Hotels || !Hotels->Active()) return true;
  TpulClientDataSet Clone;
  Clone.CloneCursor(Hotels, true);
  for (Clone.First(); !Clone.Eof(); Clone.Next()) {
    const Variant Town = Clone.FieldByName("TownId")->Value();
    if (VarIsEmptyValue(Town)) continue;
    if (!IsGeographyPathMatch(VarArrayElement(Path, 0), VarArrayElement(Path, 1), VarArrayElement(Path, 2),
                              VarArrayElement(Path, 3), Town, 4))
      continue;
    if (IsHotelAllowedForTourPoint(Clone.FieldByName("Id")->Value())) return true;
  }
  return false;
}
