#include "availability/ui/zepAbodePlacesAvailabilityViewFrm.h"

#include <QCheckBox>
#include <QLabel>

#include <algorithm>

#include "availability/ui/vkoAgencyPageActions.h"
#include "availability/ui/vkcGetRoomTypeListFrm.h"
#include "availability/ui/vkcPriceRangeEditBx.h"
#include "availability/ui/vkcTouristTypesEditBx.h"
#include "availability/ui/vkoHotelAvailabilityView.h"
#include "availability/ui/vkoReservationBoardLoadBx.h"
#include "availability/ui/zepAbodeReservationRegistryDlg.h"
#include "boards/grid/garDateQuantumGrid.h"
#include "clientdata/DB.h"
#include "controls/pulActions.h"
#include "controls/grid/garCtrls.h"
#include "orders/boxes/vkcPromoActionBx.h"
#include "orders/customer/vkoOrderBookCustomerBox.h"
#include "orders/editor/zepOrderBookEditFrm.h"
#include "tourism/common/vkoEnvironment.h"

TzepAbodePlacesAvailabilityViewFrame::TzepAbodePlacesAvailabilityViewFrame(QWidget* Owner)
    : TvkoAbodePlacesAvailabilityExViewFrame(Owner) {
  setObjectName("zepAbodePlacesAvailabilityViewFrame");
  // The agent buys for itself: the view prices and books with its own environment.
  vkoOrderBookCustomerBox->hide();
  // Should the box show, a network's agency chooses among the agencies of its network.
  SetAgencyNetworkTouragencyFilter(vkoOrderBookCustomerBox, 0);
  // No booking after a stop-sale or of an expired order, and the agency's own board.
  vkoHotelReservationBoardLoadBox->AgencyMode = true;
  vkoHotelReservationBoardLoadBox->AgencyEdition = true;
  vkoHotelReservationBoardLoadBox->ReservationDialogClass = [](TvkoReservationBoardLoadBox& Box,
                                                               const TvkoAbodeReservationDialogRecord& Record,
                                                               QWidget* Parent) -> std::unique_ptr<TvkoAbodeReservationRegistryDialog> {
    return std::make_unique<TzepAbodeReservationRegistryDialog>(Box, Record, Parent);
  };
  Board->OpenBookedOrderBook = [this](const Variant& Booked, int32_t) { OpenBookedOrderBook(Booked); };

  const TvkoAgencyPageActions Actions = MakeAgencyPageActions(*this, [this] { return IsForwardAllowed(); });
  alTools = Actions.List;
  aClearParams = Actions.ClearParams;
  aBack = Actions.Back;
  aForward = Actions.Forward;
  LayoutAgencyFilters();
}

void TzepAbodePlacesAvailabilityViewFrame::LayoutAgencyFilters() {
  TvkcGetRoomTypeListFrame* Rooms = vkcGetRoomTypeListFrame;
  Rooms->ArrangeControls(2, 6, 13);
  if (!vkcGetHotelListFrame->isVisibleTo(this)) return;
  // The seats under the hotels; the passengers 5 px above the seats' foot (an empty strip of the
  // frame), the price range level with them and the promo action 8 px above, in the passengers'
  // column: "Выбор дат" keeps its width for the start-date range.
  const int Left = vkcGetHotelListFrame->x(), Width = vkcGetHotelListFrame->width();
  const int RoomsTop = vkcGetHotelListFrame->geometry().bottom() + 7;
  Rooms->move(Left, RoomsTop);
  const int PromoHeight = vkcPromoActionBox->height();
  const int Passengers =
      std::max({vkcTouristTypesEditBox->y(), RoomsTop + Rooms->height() + 8, cbWithByRequestMode->geometry().bottom() + 1 + 8 + PromoHeight + 8});
  for (QWidget* W : std::initializer_list<QWidget*>{vkcTouristTypesEditBox, vkoOrderBookCustomerBox})
    W->move(W->x(), W->y() + Passengers - vkcTouristTypesEditBox->y());
  Rooms->resize(Width, Passengers + 5 - RoomsTop);
  vkcPromoActionBox->setGeometry(vkcTouristTypesEditBox->x(), Passengers - 8 - PromoHeight,
                                 std::min(Width, vkcTouristTypesEditBox->width()), PromoHeight);
  vkcPriceRangeEditBox->move(Left, Passengers);
  const int ChannelsTop = vkcPriceRangeEditBox->geometry().bottom() + 8;
  lSalesChannels->move(Left, ChannelsTop + 3);
  ccbSalesChannels->move(ccbSalesChannels->x(), ChannelsTop);
  // The start-date range is taller than the trip period: the promo action and the price range go
  // down with the passengers, the seats' foot with them.
  for (QWidget* W : std::initializer_list<QWidget*>{vkcPromoActionBox, vkcPriceRangeEditBox, lSalesChannels, ccbSalesChannels})
    Shifter.Register(W, false);
  Shifter.Register(Rooms, true);
  const QSize Was = pParams->minimumSize();
  pParams->setMinimumSize(Was.width(), std::max({Was.height(), ccbSalesChannels->geometry().bottom() + 8,
                                                 vkcTouristTypesEditBox->geometry().bottom() + 8}));
  pParams->resize(pParams->minimumSize());
}

bool TzepAbodePlacesAvailabilityViewFrame::IsForwardAllowed() {
  TDataSet* P = DataFrameParams();
  if (!P || !P->Active()) return false;
  for (const char* Name : {"BeginDate", "EndDate", "HotelId"})
    if (TField* F = P->FindField(Name); !F || F->IsNull()) return false;
  return true;
}

void TzepAbodePlacesAvailabilityViewFrame::BeforeBoardShown() { Board->ResourceGridView->GroupFieldName.clear(); }

bool TzepAbodePlacesAvailabilityViewFrame::KeepOnLeave() {
  return ViewPageActive() || !AreUserParamsEmpty({"TouragencyId"});
}

std::shared_ptr<IvkoOrderBookEditing> TzepAbodePlacesAvailabilityViewFrame::OpenPickedOffersBook(const Variant& Booked, int32_t) {
  // The agent buys for itself: the book is of the logged-in agent's customer type.
  return OpenHandedOverBookIn(Booked, AgentBookCustomerType(), "TzepOrderBookEditFrame");
}
