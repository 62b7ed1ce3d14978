#include "availability/ui/zepAbodePlacesAvailabilityViewFrm.h"

#include "availability/ui/vkcGetRoomTypeListFrm.h"
#include "availability/ui/vkcPriceRangeEditBx.h"
#include "availability/ui/vkoHotelAvailabilityView.h"
#include "availability/ui/vkoReservationBoardLoadBx.h"
#include "availability/ui/zepAbodeReservationRegistryDlg.h"
#include "boards/grid/garDateQuantumGrid.h"
#include "clientdata/DB.h"
#include "controls/pulActions.h"
#include "controls/grid/garCtrls.h"
#include "orders/customer/vkoOrderBookCustomerBox.h"

TzepAbodePlacesAvailabilityViewFrame::TzepAbodePlacesAvailabilityViewFrame(QWidget* Owner)
    : TvkoAbodePlacesAvailabilityExViewFrame(Owner) {
  setObjectName("zepAbodePlacesAvailabilityViewFrame");
  // The agent buys for itself: the view prices and books with its own environment.
  vkoOrderBookCustomerBox->hide();
  // No booking after a stop-sale or of an expired order, and the agency's own board.
  vkoHotelReservationBoardLoadBox->AgencyMode = true;
  vkoHotelReservationBoardLoadBox->AgencyEdition = true;
  vkoHotelReservationBoardLoadBox->ReservationDialogClass = [](TvkoReservationBoardLoadBox& Box,
                                                               const TvkoAbodeReservationDialogRecord& Record,
                                                               QWidget* Parent) -> std::unique_ptr<TvkoAbodeReservationRegistryDialog> {
    return std::make_unique<TzepAbodeReservationRegistryDialog>(Box, Record, Parent);
  };
  Board->OpenBookedOrderBook = [this](const Variant& Booked, int32_t) { OpenBookedOrderBook(Booked); };

  alTools = new TpulActionList(this);
  aClearParams = new TpulAction(alTools);
  aClearParams->setObjectName("aClearParams");
  aClearParams->SetCaption("Очистить параметры");
  aClearParams->SetImageIndex(58);
  aClearParams->SetEvent(40);  // the frames' clear-parameters event
  aBack = new TpulAction(alTools);
  aBack->setObjectName("aBack");
  aBack->SetCaption("Назад");
  aBack->SetImageIndex(59);
  aBack->SetShortCut("Alt+Left");
  aForward = new TpulAction(alTools);
  aForward->setObjectName("aForward");
  aForward->SetCaption("Вперед");
  aForward->SetImageIndex(60);
  aForward->SetShortCut("Alt+Right");
  // Forward's rule is asked directly: a hidden action is not updated.
  auto ForwardAllowed = [this] { return !ViewPageActive() && IsForwardAllowed(); };
  aForward->OnUpdate = [this, ForwardAllowed](QObject*) { aForward->setEnabled(ForwardAllowed()); };
  aForward->OnExecute = [this](QObject*) { SetActivePage(tsView); };
  aBack->OnUpdate = [this, ForwardAllowed](QObject*) { aBack->setEnabled(!ForwardAllowed()); };
  aBack->OnExecute = [this](QObject*) { SetActivePage(tsParams); };
  connect(pcParamView, &QTabWidget::currentChanged, this, [this] { ShowPageActions(); });
  ShowPageActions();
  LayoutAgencyFilters();
}

void TzepAbodePlacesAvailabilityViewFrame::LayoutAgencyFilters() {
  TvkcGetRoomTypeListFrame* Rooms = vkcGetRoomTypeListFrame;
  Rooms->ArrangeControls(2, 6, 13);
}

void TzepAbodePlacesAvailabilityViewFrame::ShowPageActions() {
  const bool View = ViewPageActive();
  aClearParams->setVisible(!View);
  aForward->setVisible(!View);
  aBack->setVisible(View);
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
