/*
 * Turns the agency's hotel places page into a search of blocks by trip dates. The base constructor
 * builds the full page; this one then hides the filters a block search has no use for, limits the
 * load box to blocks and closes up the controls that remain. Going forward to the board depends on
 * the two dates, and the search runs for the touragency of the current environment.
 */
#include "availability/ui/zepAbodeBlocksViewFrm.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include <algorithm>

#include "availability/ui/vkcGetRoomTypeListFrm.h"
#include "availability/ui/vkcPriceRangeEditBx.h"
#include "availability/ui/vkcTouristTypesEditBx.h"
#include "availability/ui/vkoReservationBoardLoadBx.h"
#include "clientdata/DB.h"
#include "controls/grid/garDBCtrls.h"
#include "orders/boxes/vkcPromoActionBx.h"
#include "orders/customer/vkoOrderBookCustomerBox.h"
#include "runtime/pulVariants.h"
#include "tourism/ui/vkcDateFromTillBox.h"
#include "tourism/boxes/vkcTourLoadBoxes.h"
#include "tourism/common/zepEnvironment.h"

TzepAbodeBlocksViewFrame::TzepAbodeBlocksViewFrame(QWidget* Owner) : TzepAbodePlacesAvailabilityViewFrame(Owner) {
  setObjectName("zepAbodeBlocksViewFrame");
  // Only the trip period is asked: the tour, its point, the hotels, room types, prices, the tourists,
  // the promo action, the sales channels and the customer are the blocks' own.
  for (QWidget* W : std::initializer_list<QWidget*>{vkcTourSelectBox, lTourpointid, epTourpointid, lHotelid, epHotelid,
                                                    vkcTouristTypesEditBox, vkoOrderBookCustomerBox, rbPeriod,
                                                    rbBeginDatePeriod, bSeparator, bAbodeAvail, vkcGetHotelListFrame,
                                                    vkcGetRoomTypeListFrame, vkcPriceRangeEditBox, vkcPromoActionBox,
                                                    lSalesChannels, ccbSalesChannels})
    W->hide();
  // The blocks only, after the agency view's own settings.
  vkoHotelReservationBoardLoadBox->BlocksOnly = true;
  LayoutBlockParams();
}

// Stacks the period frame and the two switches from the top. With a date box 50 high, the frame is
// 80 high and ends at y 87, the switches stand at 97 and 121, and the page becomes 153 high.
void TzepAbodeBlocksViewFrame::LayoutBlockParams() {
  constexpr int Left = 8;
  const QRect Dates = vkcDateFromTillBx->geometry();
  vkcDateFromTillBx->move(Dates.left(), 22);
  gfPeriod->setGeometry(Left, 8, gfPeriod->width(), 22 + Dates.height() + 8);
  int Y = gfPeriod->geometry().bottom() + 10;
  for (QCheckBox* C : {cbNoZeroMode, cbWithByRequestMode}) {
    C->move(Left, Y);
    Y += 24;
  }
  // Replaces the minimum the base constructor set for its full filters; resizing first would leave
  // the page held at that size.
  pParams->setMinimumSize(gfPeriod->width() + 2 * Left, Y + 8);
  pParams->resize(pParams->minimumSize());
}

// Calls past the classes in between, so no check they add runs here.
void TzepAbodeBlocksViewFrame::ValidateParams() { TvkoPlacesAvailabilityViewFrame::ValidateParams(); }

// The inherited test also wants HotelId, whose box is hidden here, so Forward would stay closed.
bool TzepAbodeBlocksViewFrame::IsForwardAllowed() {
  TDataSet* P = DataFrameParams();
  if (!P || !P->Active()) return false;
  for (const char* Name : {"BeginDate", "EndDate"})
    if (TField* F = P->FindField(Name); !F || F->IsNull()) return false;
  return true;
}

Variant TzepAbodeBlocksViewFrame::GetSearchTouragencyId() {
  std::shared_ptr<IvkoEnvironment> Env = GetVkoEnvironment();
  return Env ? Env->GetTouragencyId() : Variant::Null();
}
