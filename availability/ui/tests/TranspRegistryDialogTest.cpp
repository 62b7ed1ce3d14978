// The transport registry dialog's header page over given tours (the program logged in, its tour
// point box unloaded): the tours offered by product type (the board's, else transport tours of types
// 2 and 3), the board's route fixed, the given tour and point read-only, and the offers page first.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QTabWidget>

#include "availability/ui/vkoTranspReservationRegistryDlg.h"
#include "runtime/pulVariants.h"
#include "testkit/DesktopTestKit.h"

namespace {

std::vector<TvkoLightTour> Tours() {
  std::vector<TvkoLightTour> Out;
  // One tour a product type (0: the lookup gives none).
  for (int32_t Type : {1, 2, 3, 0}) {
    TvkoLightTour T;
    T.Id = 20 + Type, T.Name = "Тур " + std::to_string(Type), T.ProductType = Type;
    T.BeginDate = Variant::Null(), T.EndDate = Variant::Null();
    T.TourPoints = {{200 + Type, "Перелёт"}};
    Out.push_back(T);
  }
  return Out;
}

std::vector<int> Offered(const TvkoTranspReservationRegistryDialog& D) {
  std::vector<int> Ids;
  for (int I = 1; I < D.vkoOrderBookCommonLightEditBox->epTourId->count(); ++I)
    Ids.push_back(D.vkoOrderBookCommonLightEditBox->epTourId->itemData(I).toInt());
  return Ids;
}

}  // namespace

TEST(TranspRegistryDialog, TheToursOfferedFollowTheBoardsProductType) {
  TClientOnStandIn Client(u"agency");
  ASSERT_TRUE(Client.Started());
  struct TCase {
    Variant Remembered;
    std::vector<int> Offered;
  } Cases[] = {
      {Variant::Null(), {22, 23, 20}},  // transport tours (2, 3) and a tour of no known type
      {Variant(3), {23, 20}},
      {Variant(1), {21, 20}},
  };
  for (const TCase& C : Cases) {
    TvkoTranspReservationRegistryDialog D;
    TvkoTranspRegistryParams P;
    P.TourProductType = C.Remembered;
    D.LoadRegistryParams(P, Tours());
    EXPECT_EQ(Offered(D), C.Offered) << VarToIntOrZero(C.Remembered);
    EXPECT_EQ(D.pcMain->currentWidget(), D.tsReservation) << "the offers first";
    EXPECT_TRUE(D.vkoOrderBookCommonLightEditBox->epTourId->isEnabled()) << "no tour given: the user chooses";
  }
}

TEST(TranspRegistryDialog, TheBoardsRouteTourAndPointAreFixed) {
  TClientOnStandIn Client(u"agency");
  ASSERT_TRUE(Client.Started());
  TvkoTranspReservationRegistryDialog D;
  TvkoTranspRegistryParams P;
  P.TourId = Variant(22), P.TourPointId = Variant(202);
  P.TransportTypeId = Variant(1), P.DeparturePointId = Variant(11), P.ArrivalPointId = Variant(7);
  D.LoadRegistryParams(P, Tours());
  TvkoOrderBookCommonLightEditBox* E = D.vkoOrderBookCommonLightEditBox;
  EXPECT_EQ(VarToIntOrZero(E->TourId()), 22);
  EXPECT_EQ(VarToIntOrZero(E->TourPointId()), 202);
  EXPECT_FALSE(E->epTourId->isEnabled());
  EXPECT_FALSE(E->epTourpointid->isEnabled());
  for (QComboBox* C : {D.epTransporttypeid, D.epDeparturePointId, D.epArrivalPointId}) EXPECT_FALSE(C->isEnabled());
  EXPECT_EQ(D.epTransporttypeid->currentData().toInt(), 1);
  EXPECT_EQ(D.epDeparturePointId->currentData().toInt(), 11);
  EXPECT_EQ(D.epArrivalPointId->currentData().toInt(), 7);
  EXPECT_FALSE(D.eIsaround->isEnabled());
  EXPECT_FALSE(D.eIsaround->isChecked()) << "no return trip";
  // The header goes with the booking.
  Variant Tour, Point;
  D.GetBookHeader(Tour, Point);
  EXPECT_EQ(VarToIntOrZero(Tour), 22);
  EXPECT_EQ(VarToIntOrZero(Point), 202);
}
