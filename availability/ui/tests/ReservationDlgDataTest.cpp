// The hotel reservation dialog's data of a stay: what it is made with, what the dialog gives it, and
// that the dialog takes it from an owner that makes it (else makes its own) at every load.
#include <gtest/gtest.h>

#include <QWidget>

#include "availability/ui/vkoAbodeReservationDlg.h"
#include "availability/ui/vkoAbodeReservationDlgData.h"
#include "availability/ui/vkoReservationBoardLoadBx.h"
#include "availability/vkoReservationPrices.h"
#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"
#include "framework/garDBClient.h"
#include "orders/hotel/reservation/vkoAbodeReserveManager.h"
#include "orders/model/vkoCommonClasses.h"
#include "orders/model/vkoOrderKinds.h"
#include "protocol/protDescriptors.h"
#include "runtime/pulVariants.h"

namespace {

// An owner that makes the dialog's data, each marked by its number.
class TToolsOwner : public QWidget, public IvkoAbodeOrderEditBoxTools {
public:
  int32_t Made = 0;
  std::unique_ptr<TvkoAbodeReservationDlgData> CreateAbodeReservationDlgData(const TvkoAbodeReservationDialogRecord&) override {
    auto D = std::make_unique<TvkoAbodeReservationDlgData>();
    D->Structure->FieldDefs().Add("Mark", ftInteger);
    D->Structure->CreateDataSet();
    D->Structure->Append();
    D->Structure->FieldByName("Mark")->SetAsInteger(++Made);
    D->Structure->Post();
    return D;
  }
  std::string GetSearchText() override { return "поиск 1"; }
};

}  // namespace

TEST(ReservationDlgData, TheDataIsMadeWithItsStructureAndPricesAndTheDialogGivesItsPart) {
  TvkoAbodeReservationDlgData D;
  ASSERT_NE(D.Structure, nullptr);
  ASSERT_NE(D.StructureSource, nullptr);
  EXPECT_EQ(D.StructureSource->DataSet(), D.Structure.get());
  ASSERT_NE(D.Prices, nullptr);
  EXPECT_EQ(D.StructureInfo, nullptr) << "the dialog makes the structure info";
  QWidget Dialog;
  TvkoCalcPriceCurrencyIdInfo Currency;
  Currency.CurrencyId = Variant(1), Currency.ExchangeRuleId = Variant(4);
  D.Prepare(&Dialog, 46543.25, Currency);
  EXPECT_EQ(D.Dialog, &Dialog);
  EXPECT_DOUBLE_EQ(D.CreatedAt, 46543.25);
  ASSERT_NE(D.StructureInfo, nullptr);
  EXPECT_EQ(D.StructureInfo->Dialog, &Dialog);
  EXPECT_EQ(D.StructureInfo->Places.Dialog, &Dialog);
  EXPECT_EQ(D.StructureInfo->MasterLines.Dialog, &Dialog);
  for (const vko_reservation_prices::TvkoHeadLinePricesHelper* T : {&D.Prices->Master, &D.Prices->Detail, &D.Prices->Services}) {
    EXPECT_EQ(VarToIntOrZero(T->CurrencyInfo.CurrencyId), 1);
    EXPECT_EQ(VarToIntOrZero(T->CurrencyInfo.ExchangeRuleId), 4);
  }
}

TEST(ReservationDlgData, TheDialogTakesItsDataFromAnOwnerThatMakesItElseMakesItsOwnAtEveryLoad) {
  TvkoReservationBoardLoadBox Box;
  Box.CallServer = [](const TprotCall&, std::vector<Variant>&) { FAIL() << "no server call expected"; };
  Box.BoardParams().CurrencyId = Variant(1);
  TvkoAbodeReservationDialogRecord R;
  R.BeginDate = 46543, R.EndDate = 46550;
  struct Case {
    bool Owner;
    int32_t Marks[2];  // the owner's data of the first and second load (0: the dialog's own)
  } Cases[] = {{true, {1, 2}}, {false, {0, 0}}};
  for (const Case& C : Cases) {
    TToolsOwner Owner;
    TvkoAbodeReservationDialog D(Box, R, C.Owner ? &Owner : nullptr);
    for (int32_t Load : {0, 1}) {
      D.RecreateDlgData();
      ASSERT_NE(D.DlgData, nullptr);
      EXPECT_EQ(D.DlgData->Dialog, &D);
      EXPECT_GT(D.DlgData->CreatedAt, 40000);
      ASSERT_NE(D.DlgData->StructureInfo, nullptr);
      EXPECT_EQ(VarToIntOrZero(D.DlgData->Prices->Master.CurrencyInfo.CurrencyId), 1);
      TpulClientDataSet* S = D.DlgData->Structure.get();
      const int32_t Mark = S->Active() && S->FindField("Mark") ? (S->First(), S->FieldByName("Mark")->AsInteger()) : 0;
      EXPECT_EQ(Mark, C.Marks[Load]) << C.Owner << " load " << Load;
    }
  }
}

TEST(ReservationDlgData, ThePriceChangeHintIs200By60FromItsCorner) {
  EXPECT_EQ(TvkoCustomDetailsHintWindow::CalcHintRect(QRect(10, 20, 5, 5)), QRect(10, 20, 200, 60));
  TvkoCustomDetailsHintWindow Hint;
  EXPECT_EQ(Hint.size(), QSize(200, 60));
}

// The booking's document names the search the offers came from as the dialog's owner tells it; a
// dialog without such an owner names none.
TEST(ReservationDlgData, TheBookingNamesTheSearchItsOwnerTells) {
  TvkoReservationBoardLoadBox Box;
  Box.CallServer = [](const TprotCall&, std::vector<Variant>&) { FAIL() << "no server call expected"; };
  TvkoAbodeReservationDialogRecord R;
  R.BeginDate = 46543, R.EndDate = 46550, R.Adults = 0;
  TvkoOfferRow O;
  O.Id = 1, O.HotelId = 300, O.RoomCategoryId = 31, O.Quantity = 2, O.Nights = 7, O.ReservationLine = "LINE";
  for (bool WithOwner : {true, false}) {
    TToolsOwner Owner;
    TvkoAbodeReservationDialog D(Box, R, WithOwner ? &Owner : nullptr);
    D.LoadOffers({O});
    D.SetRoomQuantity(0, 1);
    bool Incomplete = false;
    const std::string Text = D.BuildDocumentText(Incomplete);
    EXPECT_NE(Text.find(WithOwner ? "SearchToken=\"поиск 1\"" : "SearchToken=\"\""), std::string::npos) << Text;
  }
  // The box hands on the offer search's text in offers mode, else the board's statistics.
  Box.OfferSearchText = "предложения", Box.StatisticsText = "шахматка";
  EXPECT_EQ(Box.GetSearchText(), "шахматка");
  Box.SetOffersMode(true);
  EXPECT_EQ(Box.GetSearchText(), "предложения");
  Box.SetOffersMode(false), Box.UseOfferSearchText = true;
  EXPECT_EQ(Box.GetSearchText(), "предложения");
}

// The data an owner makes for the dialog holds the offers it has picked, with their places, in the
// order picked; every offer while none is picked; nothing without offers.
TEST(ReservationDlgData, TheDataHoldsThePickedOffersWithTheirPlacesElseEveryOffer) {
  TvkoAbodeOrderStructure Offers;
  TDataSet* Main = Offers.DataSet();
  for (int32_t Id : {1, 2, 3}) {
    Main->Append();
    Main->FieldByName("Id")->SetValue(Variant(Id));
    Main->FieldByName("RoomCategoryId")->SetValue(Variant(10 + Id));
    Main->Post();
    for (int32_t Place = 1; Place <= Id; ++Place) {
      TDataSet* Places = Offers.PlacesDataSet();
      Places->Append();
      Places->FieldByName("Id")->SetValue(Variant(Id * 10 + Place));
      Places->FieldByName("Quantity")->SetValue(Variant(1));
      Places->Post();
    }
  }
  Main->First();
  QWidget Owner;
  TvkoAbodeReserveManager Picked(&Owner);
  auto Ids = [](TvkoAbodeReservationDlgData& D) {
    std::vector<std::pair<int32_t, int32_t>> Out;  // offer, its places
    TvkoAbodeOrderStructure S(D.Structure.get());
    for (D.Structure->First(); !D.Structure->Eof(); D.Structure->Next())
      Out.emplace_back(VarToIntOrZero(D.Structure->FieldByName("Id")->Value()), S.PlacesDataSet()->RecordCount());
    return Out;
  };
  using TIds = std::vector<std::pair<int32_t, int32_t>>;
  std::unique_ptr<TvkoAbodeReservationDlgData> All = CreateAbodeReservationDlgData(Main, &Picked);
  EXPECT_EQ(Ids(*All), (TIds{{1, 1}, {2, 2}, {3, 3}}));
  for (int64_t Key : {3, 1})
    ASSERT_GE(Picked.SetLineQuantity(0, Variant(), Key, Variant(), Variant(), Variant(), Variant(), Variant(), 1, -1, nullptr, -1,
                                     true),
              0);
  std::unique_ptr<TvkoAbodeReservationDlgData> Chosen = CreateAbodeReservationDlgData(Main, &Picked);
  EXPECT_EQ(Ids(*Chosen), (TIds{{3, 3}, {1, 1}}));
  EXPECT_EQ(VarToIntOrZero(Main->FieldByName("Id")->Value()), 1) << "the offers stay where they stood";
  std::unique_ptr<TvkoAbodeReservationDlgData> None = CreateAbodeReservationDlgData(nullptr, &Picked);
  EXPECT_TRUE(None->Structure->Active());
  EXPECT_EQ(None->Structure->RecordCount(), 0);
}
