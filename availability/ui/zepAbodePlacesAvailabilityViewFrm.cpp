#include "availability/ui/zepAbodePlacesAvailabilityViewFrm.h"

#include "availability/ui/vkoReservationBoardLoadBx.h"
#include "orders/customer/vkoOrderBookCustomerBox.h"

TzepAbodePlacesAvailabilityViewFrame::TzepAbodePlacesAvailabilityViewFrame(QWidget* Owner)
    : TvkoAbodePlacesAvailabilityViewFrame(Owner) {
  setObjectName("zepAbodePlacesAvailabilityViewFrame");
  // The agent buys for itself: the view prices and books with its own environment.
  vkoOrderBookCustomerBox->hide();
  // No booking after a stop-sale or of an expired order, and the agency's own board.
  vkoHotelReservationBoardLoadBox->AgencyMode = true;
  vkoHotelReservationBoardLoadBox->AgencyEdition = true;
}

bool TzepAbodePlacesAvailabilityViewFrame::KeepOnLeave() {
  return ViewPageActive() || !AreOtherParamsEmpty({"TouragencyId"});
}
