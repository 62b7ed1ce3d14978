// The hotel search with its filters, opened from the desktop against the real stand-in: the filter
// frames beside the tour and the dates, a hotel group making the tour optional, and a board that
// holds only the hotels of the chosen group and type.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

#include <set>

#include "availability/ui/vkcGetHotelListFrm.h"
#include "availability/ui/vkcGetRoomTypeListFrm.h"
#include "availability/ui/vkcPriceRangeEditBx.h"
#include "availability/ui/vkoAbodePlacesAvailabilityExViewFrm.h"
#include "availability/ui/vkoHotelAvailabilityView.h"
#include "availability/ui/vkoReservationBoardLoadBx.h"
#include "boards/grid/garDateQuantumGrid.h"
#include "boards/resources/vkcHotelReservationGrid.h"
#include "clientdata/DB.h"
#include "controls/pulFormRender.h"
#include "runtime/pulVariants.h"
#include "testkit/DesktopTestKit.h"
#include "tourism/boxes/vkcListFilterBoxes.h"
#include "tourism/common/vkcIdLists.h"

namespace {

constexpr double June1 = 46539;

std::set<int32_t> BoardHotels(TvkoAbodePlacesAvailabilityExViewFrame& View) {
  std::set<int32_t> Hotels;
  TgarDateIntervalItemStorage* S = View.Board->HotelGrid()->GetItemStorage();
  for (int32_t I = 0; I < S->Count(); ++I)
    if (auto* H = dynamic_cast<TvkcHotelDateIntervalItem*>(S->GetItem(I)))
      Hotels.insert(VarToIntOrZero(View.vkoHotelReservationBoardLoadBox->LineValue(H->RowId, "HotelId")));
  return Hotels;
}

}  // namespace

TEST(PlacesAvailabilityEndToEnd, TheHotelSearchFindsTheSanatoriumsOfAHotelGroupWithoutATour) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  TbifDesktopForm* D = Client.Desktop();
  ASSERT_NE(D, nullptr);
  TbifNavBarItem* Item = NavItem(D, "Наличие номеров проживания");
  ASSERT_NE(Item, nullptr);
  Item->click();
  auto* View = dynamic_cast<TvkoAbodePlacesAvailabilityExViewFrame*>(D->GetCurrentFrame());
  ASSERT_NE(View, nullptr);
  ASSERT_TRUE(View->DataFrameParams()->Active());
  View->window()->resize(1280, 760);
  QApplication::processEvents();
  // The filters stand beside the tour and the dates; the single hotel editor gave way to them.
  EXPECT_TRUE(View->epHotelid->isHidden());
  for (QWidget* W : std::initializer_list<QWidget*>{View->vkcGetHotelListFrame, View->vkcGetRoomTypeListFrame,
                                                    View->vkcPriceRangeEditBox})
    EXPECT_TRUE(W->isVisibleTo(View)) << W->objectName().toStdString();
  EXPECT_GT(View->vkcGetHotelListFrame->x(), View->gfPeriod->geometry().right());
  EXPECT_GT(View->vkcGetRoomTypeListFrame->y(), View->vkcGetHotelListFrame->geometry().bottom());
  EXPECT_LE(View->cbNoZeroMode->y(), View->gfPeriod->geometry().bottom() + 12) << "the rows moved up into the hotel's place";
  SetParam(View, "BeginDate", Variant(TDateTime(June1)));
  SetParam(View, "EndDate", Variant(TDateTime(June1 + 10)));
  // Neither tour, hotel nor group: the tour is required.
  EXPECT_THROW(View->ValidateParams(), std::exception);
  // The group "Сочи" (2) and the type "Санаторий" (2): the tour may stay empty.
  TvkcGetHotelListFrame* Hotels = View->vkcGetHotelListFrame;
  SetEditValueAsUser(Hotels->ctHotelGroupId, PackedIdsToText({2}));
  SetEditValueAsUser(Hotels->ccbHotelTypeIds, PackedIdsToText({2}));
  EXPECT_NO_THROW(View->ValidateParams());
  const std::vector<int32_t> Offered = Hotels->OfferedHotels();
  EXPECT_EQ(std::set<int32_t>(Offered.begin(), Offered.end()), std::set<int32_t>{203}) << "the group's sanatorium";
  QApplication::processEvents();
  for (QLabel* L : View->pParams->findChildren<QLabel*>())
    if (L->isVisibleTo(View)) {
      EXPECT_GE(L->width(), L->sizeHint().width()) << L->text().toStdString() << ": not clipped";
    }
  EXPECT_FALSE(RenderWidgetToPng(View, "HotelSearchFilterParams").empty());
  ASSERT_TRUE(View->SetActivePage(View->tsView));
  ASSERT_TRUE(View->vkoHotelReservationBoardLoadBox->Loaded);
  EXPECT_EQ(BoardHotels(*View), std::set<int32_t>{203});
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(View, "HotelSearchFilterBoard").empty());
  // The group alone: its hotel and its sanatorium.
  ASSERT_TRUE(View->SetActivePage(View->tsParams));
  SetEditValueAsUser(Hotels->ccbHotelTypeIds, Variant::Null());
  ASSERT_TRUE(View->SetActivePage(View->tsView));
  EXPECT_EQ(BoardHotels(*View), (std::set<int32_t>{1, 203}));
}
