// The hotel reservation dialog's rules without a server: the stay's day count, the price texts'
// separators, and closing: refused once after a failed booking, Esc and "Закрыть" alike.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QTableWidget>

#include <QApplication>
#include <functional>
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "orders/hotel/reservation/vkoAbodeReserveManager.h"
#include <QTest>

#include "availability/ui/vkoAbodeReservationDlg.h"
#include "availability/ui/vkoAbodeReservationRegistryClipboardDlg.h"
#include "availability/ui/vkoAvailabilityRequestOfferListDlg.h"
#include "availability/ui/tests/ClipboardOrdersTestKit.h"
#include "orders/customer/vkoOrderBookCustomerBox.h"
#include "protocol/protAvailability.h"
#include "protocol/protDescriptors.h"
#include "clientdata/pulDBClient.h"
#include "controls/grid/garDropDownEdit.h"
#include "orders/boxes/vkcPromoActionPrecisePriceBx.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "orders/boxes/vkoPriceChangedDlg.h"
#include "orders/hotel/vkoAdditionalServicesLoad.h"
#include "controls/pulFormRender.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulSysUtils.h"
#include "testkit/pulDialogAnswers.h"
#include "testkit/vkcTestLookup.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcDisplayTexts.h"

namespace {

// The hotel "Морская звезда" (300) with its standard rooms (31), as the price change texts name them.
struct TSeaStarLookups {
  TTestLookup Hotels{"cdsHotelLookup",
                      {{"Id", ftInteger}, {"TownId", ftInteger}, {"ShortName", ftWideString}, {"Name_MultiLanguage", ftWideString}}};
  TTestLookup Categories{"cdsHotelRoomCategoryLookup", {{"Id", ftInteger}, {"HotelId", ftInteger}, {"RoomTypeId", ftInteger},
                                                        {"ShortName", ftWideString}, {"Name", ftWideString}}};
  TTestLookup Currencies{"cdsCurrencyLookup",
                         {{"Id", ftInteger}, {"DisplayDigitsAfterDecimal", ftInteger}, {"ShortName", ftWideString}, {"ISOCode", ftWideString}}};
  TSeaStarLookups() {
    Currencies.Add({Variant(1), Variant(2), Variant("руб"), Variant("RUB")});
    Hotels.Add({Variant(int32_t(300)), Variant::Null(), Variant("Морская звезда"), Variant("Морская звезда")});
    Categories.Add({Variant(int32_t(31)), Variant(int32_t(300)), Variant::Null(), Variant("Стандарт"), Variant("Стандарт")});
  }
};

// A week of 2027 in its standard rooms, as the dialogs' records name it.
TvkoAbodeReservationDialogRecord SeaStarWeek() {
  TvkoAbodeReservationDialogRecord R;
  R.HotelName = "Морская звезда", R.RoomCategoryName = "Стандарт", R.BeginDate = 46543, R.EndDate = 46550;
  return R;
}

}  // namespace

TEST(ReservationDialog, StayDaysCountTheFirstAndTheLastDay) {
  struct Case {
    double Begin, End;
    const char* Text;
  } Cases[] = {{46539, 46539, "1 сутки"}, {46539, 46541, "3 суток"}, {46539, 46546, "8 суток"}, {46539, 46559, "21 сутки"}};
  for (const Case& C : Cases) EXPECT_EQ(StayDaysText(C.Begin, C.End), C.Text);
}

// Arrival at 15:00 and departure at 11:00 a week later: seven days, the nights its rows price (the
// whole days of the two moments counted eight).
TEST(ReservationDialog, StayDaysOfMomentsWithTheirTimesAreTheNights) {
  struct Case {
    double Begin, End;
    const char* Text;
  } Cases[] = {{46539 + 15 / 24.0, 46546 + 11 / 24.0, "7 суток"}, {46539 + 14 / 24.0, 46540 + 12 / 24.0, "1 сутки"},
               {46539 + 15 / 24.0, 46539 + 18 / 24.0, "1 сутки"}};
  for (const Case& C : Cases) EXPECT_EQ(StayDaysText(C.Begin, C.End), C.Text) << C.Begin << " " << C.End;
}

TEST(ReservationDialog, FreeRoomsAreOpenCountedOrToBeConfirmed) {
  struct Case {
    int32_t Quantity;
    bool Unknown, Confirm;
    const char* Header;
    const char* Column;
  } Cases[] = {{0, true, false, "?", "?"},
               {3, false, true, "3(требует подтверждения)", "3/?"},
               {3, true, false, "3", "3"},
               {0, false, false, "0", "0"},
               {0, true, true, "?", "?"}};
  for (const Case& C : Cases) {
    EXPECT_EQ(AvailableRoomsText(C.Quantity, C.Unknown, C.Confirm), C.Header) << C.Quantity;
    EXPECT_EQ(AvailableRoomsColumnText(C.Quantity, C.Unknown, C.Confirm), C.Column) << C.Quantity;
  }
  // The dialog shows them for a stay after the stop sale: in the header and on its offers.
  TvkoReservationBoardLoadBox Box;
  TvkoAbodeReservationDialogRecord R;
  R.HotelName = "Морская звезда", R.BeginDate = 46543, R.EndDate = 46550;
  R.AvailableQuantity = 3, R.AfterStopSale = true;
  TvkoOfferRow O;
  O.Id = 1, O.Quantity = 3, O.Cost = Variant(Currency::FromInt(1000));
  TvkoOfferRow OnRequest = O;
  OnRequest.Id = 2, OnRequest.Quantity = -1;
  TvkoAbodeReservationDialog D(Box, R);
  D.LoadOffers({O, OnRequest});
  EXPECT_EQ(D.teAvailibleRoomQuantity->text().toStdString(), "3(требует подтверждения)");
  EXPECT_EQ(D.MasterCellText(0, "gvMasterAvailQuantity"), "3/?");
  EXPECT_EQ(D.MasterCellText(1, "gvMasterAvailQuantity"), "?") << "an offer by request has no count";
}

// Rooms of a partner block: the block is named in the header and its action is not chosen or priced
// again (the promo editors read-only, "Уточнить цены" hidden). The agency edition shows no quota.
TEST(ReservationDialog, ABlocksRoomsNameTheBlockAndTakeNoPromoActionAndTheAgencyEditionNoQuota) {
  struct TRestore {
    ~TRestore() { ApplicationEnvironmentKindHook() = nullptr; }
  } Restore;
  struct Case {
    Variant Block;
    int32_t Kind;
    bool BlockShown, PromoReadOnly, QuotaShown;
  } Cases[] = {{Variant(4), 1, true, true, false}, {Variant::Null(), 1, false, false, false}, {Variant::Null(), 0, false, false, true}};
  for (const Case& C : Cases) {
    ApplicationEnvironmentKindHook() = [&C] { return C.Kind; };
    TvkoReservationBoardLoadBox Box;
    TvkoAbodeReservationDialogRecord R;
    R.HotelName = "Морская звезда", R.RoomCategoryName = "Стандарт", R.QuotaName = "Лето", R.BeginDate = 46543, R.EndDate = 46550;
    R.AvailableQuantity = 2, R.BlockId = C.Block, R.BlockName = "Блок агентства";
    R.PromoVerification.PromoActionId = 5;
    TvkoAbodeReservationDialog D(Box, R);
    TvkoOfferRow O;
    O.Id = 1, O.Quantity = 2, O.RoomCategoryName = "Стандарт", O.Cost = Variant(Currency::FromInt(37800));
    D.LoadOffers({O});
    D.show();
    QApplication::processEvents();
    const std::string Name = VarToTextDef(C.Block, "none") + " " + std::to_string(C.Kind);
    EXPECT_EQ(D.lPartnerBlockId->isVisible(), C.BlockShown) << Name;
    EXPECT_EQ(D.cbPartnerBlockId->isVisible(), C.BlockShown) << Name;
    if (C.BlockShown) {
      EXPECT_EQ(D.cbPartnerBlockId->text().toStdString(), "Блок агентства");
    }
    EXPECT_EQ(D.vkcPromoActionPrecisePriceBox->EditorsReadOnly(), C.PromoReadOnly) << Name;
    EXPECT_EQ(D.vkcPromoActionPrecisePriceBox->lPresizePrice->isVisible(), !C.PromoReadOnly) << Name;
    EXPECT_EQ(D.PromoInForce.PromoActionId, C.PromoReadOnly ? 0 : 5) << "a block's rooms are booked without the action";
    EXPECT_EQ(D.lHotelQuotaId->isVisible(), C.QuotaShown) << Name;
    EXPECT_EQ(D.cbHotelQuotaId->isVisible(), C.QuotaShown) << Name;
    if (C.BlockShown) {
      EXPECT_FALSE(RenderWidgetToPng(&D, "AbodeReservationBlock").empty());
    }
  }
}

TEST(ReservationDialog, AStayNeedsItsHotelSetAndRoomCategoryAndAnEndNotBeforeItsBegin) {
  TvkoAbodeReservationDialogRecord Good;
  Good.HotelSetId = Variant(5), Good.RoomCategoryId = Variant(11), Good.BeginDate = 46543, Good.EndDate = 46543;
  EXPECT_NO_THROW(CheckReservationRecord(Good)) << "a stay of one day";
  struct Case {
    const char* Name;
    std::function<void(TvkoAbodeReservationDialogRecord&)> Spoil;
  } Cases[] = {{"no hotel set", [](TvkoAbodeReservationDialogRecord& R) { R.HotelSetId = Variant::Null(); }},
               {"no room category", [](TvkoAbodeReservationDialogRecord& R) { R.RoomCategoryId = Variant::Null(); }},
               {"an end before the begin", [](TvkoAbodeReservationDialogRecord& R) { R.EndDate = R.BeginDate - 1; }}};
  for (const Case& C : Cases) {
    TvkoAbodeReservationDialogRecord R = Good;
    C.Spoil(R);
    try {
      CheckReservationRecord(R);
      ADD_FAILURE() << C.Name;
    } catch (const std::exception& E) {
      EXPECT_STREQ(E.what(), BadReservationParamsText) << C.Name;
    }
  }
}

TEST(ReservationDialog, TwentyRoomsAreBookedInOneOrderTwentyOneAreNot) {
  TvkoReservationBoardLoadBox Box;
  int32_t Calls = 0;
  Box.CallServer = [&Calls](const TprotCall&, std::vector<Variant>&) {
    ++Calls;
    throw Exception("Сервер недоступен");
  };
  TvkoAbodeReservationDialogRecord R = SeaStarWeek();
  TvkoOfferRow O;
  O.Id = 1, O.Quantity = 30, O.ByRequest = true, O.Cost = Variant(Currency::FromInt(1000)), O.ReservationLine = "L1";
  TvkoOfferRow O2 = O;
  O2.Id = 2, O2.ReservationLine = "L2";
  std::vector<std::string> Messages;
  AnswerModalFormsYes(Messages);
  TvkoAbodeReservationDialog D(Box, R);
  D.Confirm = [](const std::string&) { return true; };
  D.LoadOffers({O, O2});
  D.show();
  // 21 over two offers: refused before anything is built or sent; the dialog stays with the choice.
  D.SetRoomQuantity(0, 11);
  D.SetRoomQuantity(1, 10);
  QTest::mouseClick(D.bOK, Qt::LeftButton);
  EXPECT_EQ(Messages, std::vector<std::string>{TooManyRoomsText});
  EXPECT_EQ(Calls, 0);
  EXPECT_TRUE(D.isVisible());
  EXPECT_EQ(D.ChosenRooms(), 21);
  // 20 go on to the server.
  Messages.clear();
  D.SetRoomQuantity(0, 10);
  QTest::mouseClick(D.bOK, Qt::LeftButton);
  EXPECT_EQ(Calls, 1);
  ASSERT_FALSE(Messages.empty());
  EXPECT_NE(Messages.back().find("Сервер недоступен"), std::string::npos) << Messages.back();
  FailUnansweredModalForms();
}

// A room to be confirmed by the hotel is asked about by the display name of its offer's room placing
// (the short name without a name in the language; the room category's when the offer names no
// placing); "no" books nothing.
TEST(ReservationDialog, ARoomToBeConfirmedIsAskedAboutByItsRoomPlacing) {
  TTestLookup Placings{"cdsRoomPlacingLookup", {{"Id", ftInteger}, {"ShortName", ftWideString}, {"Name_MultiLanguage", ftWideString}}};
  Placings.Add({Variant(int32_t(21)), Variant("DBL"), Variant::Null()});
  struct Case {
    int32_t Placing;
    const char* Asked;
  } Cases[] = {{21, "Заказ варианта размещения DBL требует подтверждения. Продолжить?"},
               {0, "Заказ варианта размещения Стандарт требует подтверждения. Продолжить?"}};
  for (const Case& C : Cases) {
    TvkoReservationBoardLoadBox Box;
    int32_t Calls = 0;
    Box.CallServer = [&Calls](const TprotCall&, std::vector<Variant>&) { ++Calls; };
    TvkoAbodeReservationDialogRecord R = SeaStarWeek();
    TvkoOfferRow O;
    O.Id = 1, O.Quantity = 3, O.Confirm = true, O.RoomPlacingId = C.Placing, O.RoomCategoryName = "Стандарт";
    O.Cost = Variant(Currency::FromInt(1000)), O.ReservationLine = "L1";
    TvkoAbodeReservationDialog D(Box, R);
    std::vector<std::string> Asked;
    D.Confirm = [&Asked](const std::string& Q) {
      Asked.push_back(Q);
      return false;
    };
    D.LoadOffers({O});
    D.SetRoomQuantity(0, 1);
    EXPECT_FALSE(D.Book());
    EXPECT_EQ(Asked, std::vector<std::string>{C.Asked});
    EXPECT_EQ(Calls, 0) << "nothing is booked";
  }
}

// The tourist data a booking asks for: the chosen offers' own, then what the services ordered beside
// their rooms ask of the tourists of typed places, each class once; services within the room's
// price, places without a type and offers not chosen ask nothing.
TEST(ReservationDialog, TheTouristDataAskedForIsTheChosenOffersAndThatOfTheServicesBesideTheirRooms) {
  const std::string Vip = "{4F025C77-87DB-450F-91CF-BE67CB015540}", Avia = "{CB917B32-C1A0-43EA-B189-9D3BD7AFE5A9}";
  auto Service = [](bool Beside, const std::string& Clsid) {
    TvkoOfferPlaceService S;
    S.IsAdditionalService = Beside, S.ServiceId = 80, S.TouristProfileClsid = Clsid;
    return S;
  };
  auto Place = [](int32_t Type, std::vector<TvkoOfferPlaceService> Services) {
    TvkoOfferPlace P;
    P.TouristTypeId = Type, P.Quantity = 1, P.Services = std::move(Services);
    return P;
  };
  TvkoOfferRow Own, Beside, Within, Untyped;
  Own.Id = 1, Own.Quantity = 3, Own.Cost = Variant(Currency::FromInt(1000)), Own.TouristProfileClsId = Vip;
  Own.Places = {Place(1, {Service(true, Vip)})};
  Beside = Own, Beside.Id = 2, Beside.TouristProfileClsId.clear();
  Beside.Places = {Place(1, {Service(true, ""), Service(true, Avia)}), Place(5, {Service(true, Avia)})};
  Within = Own, Within.Id = 3, Within.TouristProfileClsId.clear(), Within.Places = {Place(1, {Service(false, Avia)})};
  Untyped = Within, Untyped.Id = 4, Untyped.Places = {Place(0, {Service(true, Avia)})};
  TvkoReservationBoardLoadBox Box;
  TvkoAbodeReservationDialogRecord R;
  R.HotelName = "Old Town", R.BeginDate = 46543, R.EndDate = 46550;
  TvkoAbodeReservationDialog D(Box, R);
  D.LoadOffers({Own, Beside, Within, Untyped});
  struct Case {
    std::vector<int32_t> Rooms;
    std::vector<std::string> Asked;
  } Cases[] = {{{0, 0, 0, 0}, {}},          {{1, 0, 0, 0}, {Vip}},       {{0, 1, 0, 0}, {Avia}},
               {{0, 2, 0, 0}, {Avia}},      {{1, 1, 0, 0}, {Vip, Avia}}, {{0, 1, 1, 0}, {Avia}},
               {{0, 0, 1, 1}, {}},          {{1, 0, 1, 1}, {Vip}}};
  for (const Case& C : Cases) {
    std::string Rooms;
    for (size_t Row = 0; Row < C.Rooms.size(); ++Row) {
      D.SetRoomQuantity(int32_t(Row), C.Rooms[Row]);
      Rooms += std::to_string(C.Rooms[Row]);
    }
    std::vector<std::string> Asked;
    for (const TGUID& G : D.GetProfileClsids()) Asked.push_back(GUIDToBracedString(G));
    EXPECT_EQ(Asked, C.Asked) << Rooms;
  }
}

// The services the tourists take beside their rooms join the booking's expected prices: an
// individual one at its sale cost times the rooms, grown by a later line whose first service row it
// is; a group one at its sale cost shared by the groups of the line's places; services within the
// price and places without a tourist type count for nothing.
TEST(ReservationDialog, TheServicesBesideTheRoomsJoinTheBookingsExpectedPrices) {
  constexpr double Day = 46543;
  auto Service = [](bool Beside, int32_t Id, int32_t Sale, Variant MaxGroup = Variant::Null()) {
    TvkoOfferPlaceService S;
    S.IsAdditionalService = Beside, S.ServiceId = Id, S.BeginDate = Day, S.SaleCost = Variant(Currency::FromInt(Sale));
    S.MaxGroup = MaxGroup;
    return S;
  };
  auto Place = [](int32_t Type, int32_t Quantity, std::vector<TvkoOfferPlaceService> Services) {
    TvkoOfferPlace P;
    P.TouristTypeId = Type, P.Quantity = Quantity, P.Services = std::move(Services);
    return P;
  };
  TvkoOfferRow A, B, C;
  A.Places = {Place(1, 2, {Service(true, 80, 150), Service(false, 81, 70)}), Place(5, 1, {Service(true, 90, 600, Variant(2))}),
              Place(0, 1, {Service(true, 80, 150)})};
  B.Places = {Place(1, 1, {Service(true, 80, 150)})};
  C.Places = {Place(1, 1, {Service(false, 81, 70), Service(true, 80, 150)})};
  const auto Individual = [](int32_t Id) { return Id == 80; };
  struct Case {
    std::vector<std::pair<const TvkoOfferRow*, int32_t>> Lines;
    std::string Prices;
  } Cases[] = {{{{&A, 2}}, "80:300 90:300"},
               {{{&A, 2}, {&B, 1}}, "80:450 90:300"},
               {{{&A, 2}, {&C, 1}}, "80:300 90:300"},
               {{{&A, 0}}, ""},
               {{{&B, 3}}, "80:450"}};
  for (const Case& K : Cases) {
    TvkoOrderPriceList List;
    AddPlaceServicePrices(List, K.Lines, Individual);
    std::string Prices;
    for (const auto& Cost : List.ServiceCosts) {
      EXPECT_EQ(Cost->BeginDate.AsDouble(), Day);
      EXPECT_EQ(Cost->OrderType, vkoServiceOrderType);
      Prices += (Prices.empty() ? "" : " ") + VarToStr(Cost->ServiceId) + ":" + std::to_string(Cost->Price.AsCurrency().Value / 10000);
    }
    EXPECT_EQ(Prices, K.Prices) << K.Lines.size() << " lines";
  }
}

TEST(ReservationDialog, TheFooterTellsTheNoSeatAgesThePackageWarningAndTheSpecialConditions) {
  const std::string Ages = "Разрешено бронирование на туриста без места (возраст 0 - 2 лет)";
  const std::string Package = WholeStayPacketText;
  const std::string Special = "Особые условия: Дети до 2 лет бесплатно";
  struct Case {
    Variant NoSeatAge;
    bool Package;
    const char* Conditions;
    std::string Text;
  } Cases[] = {
      {Variant(2), false, "", Ages},
      {Variant::Null(), false, "", ""},
      {Variant(2), true, "", Package + "; \n\r" + Ages},
      {Variant::Null(), true, "", Package},
      {Variant(2), false, "Дети до 2 лет бесплатно", Ages + ";\n\r" + Special},
      {Variant::Null(), false, "Дети до 2 лет бесплатно", Special},
      {Variant(2), true, "Дети до 2 лет бесплатно", Package + "; \n\r" + Ages + ";\n\r" + Special},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(ReservationFooterText(Variant(0), C.NoSeatAge, C.Package, C.Conditions), C.Text) << C.Text;
}

TEST(ReservationDialog, PriceTextsAreJoinedWithoutStraySeparators) {
  struct Case {
    std::vector<std::string> Parts;
    const char* Text;
  } Cases[] = {{{"100.00", "требует подтверждения"}, "100.00, требует подтверждения"},
               {{"", "требует подтверждения"}, "требует подтверждения"},
               {{"100.00", ""}, "100.00"},
               {{"", "", ""}, ""},
               {{"a", "", "b"}, "a, b"}};
  for (const Case& C : Cases) EXPECT_EQ(JoinPriceTexts(C.Parts), C.Text);
}

// The total under the offers is the chosen rooms' cost as their cells show it; a chosen room
// without a price leaves it unknown rather than summing the others.
TEST(ReservationDialog, TheTotalIsTheChosenRoomsCostAndUnknownWhenAChosenRoomHasNoPrice) {
  TSeaStarLookups Lookups;
  TvkoReservationBoardLoadBox Box;
  Box.CallServer = [](const TprotCall&, std::vector<Variant>&) { FAIL() << "no server call expected"; };
  TvkoAbodeReservationDialogRecord R = SeaStarWeek();
  R.HotelId = Variant(300), R.RoomCategoryId = Variant(31);
  auto Offer = [](int32_t Id, const Variant& Cost) {
    TvkoOfferRow O;
    O.Id = Id, O.HotelId = 300, O.RoomCategoryId = 31, O.CurrencyId = 1, O.Quantity = 5, O.Nights = 7, O.Cost = Cost;
    return O;
  };
  TvkoAbodeReservationDialog D(Box, R);
  D.LoadOffers({Offer(1, Variant(Currency::FromInt(37800))), Offer(2, Variant::Null())});
  auto Money = [](int64_t Amount) { return FormatMoneyText(Variant(Currency::FromInt(Amount)), Variant(1), true, false); };
  struct Step {
    int32_t Row, Rooms;
    std::string Total;
  } Steps[] = {{0, 0, "Итого: " + Money(0) + ", номеров: 0"},
               {0, 2, "Итого: " + Money(75600) + ", номеров: 2"},
               {1, 1, "Итого: Цена не найдена, номеров: 3"},
               {1, 0, "Итого: " + Money(75600) + ", номеров: 2"}};
  for (const Step& S : Steps) {
    D.SetRoomQuantity(S.Row, S.Rooms);
    EXPECT_EQ(D.lTotal->text().toStdString(), S.Total) << S.Row << " " << S.Rooms;
  }
}

// The offers are the common variants views: a row per offer with its places below it, the rooms
// typed into "Количество номеров" becoming the offer's reservation line (no more than the row
// offers), and a change that would drop the ordered services asked about, kept when refused.
TEST(ReservationDialog, TheOffersAreTheVariantsViewsAndTheRoomsTypedAreTheirLines) {
  TSeaStarLookups Lookups;
  TvkoReservationBoardLoadBox Box;
  Box.CallServer = [](const TprotCall&, std::vector<Variant>&) { FAIL() << "no server call expected"; };
  TvkoAbodeReservationDialogRecord R = SeaStarWeek();
  R.HotelId = Variant(300), R.RoomCategoryId = Variant(31);
  auto Offer = [](int32_t Id, int32_t Quantity, int64_t Cost) {
    TvkoOfferRow O;
    O.Id = Id, O.HotelId = 300, O.RoomCategoryId = 31, O.CurrencyId = 1, O.Quantity = Quantity, O.Nights = 7;
    O.Cost = Variant(Currency::FromInt(Cost)), O.QuotaName = "Лето", O.RoomTypeId = Id == 1 ? 4 : 0;
    for (int Adult = 0; Adult < 2; ++Adult) {
      TvkoOfferPlace P;
      P.TouristTypeId = 1, P.Quantity = 1, P.AverageCost = Variant(Currency::FromInt(Cost / 14));
      O.Places.push_back(P);
    }
    return O;
  };
  TvkoAbodeReservationDialog D(Box, R);
  D.LoadOffers({Offer(1, 3, 37800), Offer(2, 1, 50000)});
  TgarGridDBDataController* M = D.gvMaster->DataController();
  ASSERT_EQ(M->RecordCount(), 2);
  EXPECT_EQ(D.MasterCellText(0, "gvMasterAvailQuantity"), "3");
  EXPECT_EQ(D.MasterCellText(0, "gvMasterOrderAmount"), "7");
  EXPECT_EQ(D.MasterCellText(1, "gvMasterHotelQuotaName"), "Лето");
  // An offer's room type goes with it; one the server does not give stays empty.
  TgarGridColumn* RoomType = M->ColumnByName("gvMasterRoomTypeId");
  ASSERT_NE(RoomType, nullptr);
  EXPECT_EQ(VarToIntOrZero(M->GetValue(0, RoomType)), 4);
  EXPECT_TRUE(VarIsEmptyValue(M->GetValue(1, RoomType)));
  EXPECT_EQ(D.MasterCellText(0, TvkoAbodeReservationDialog::CostColumn),
            FormatMoneyText(Variant(Currency::FromInt(37800)), Variant(1), true, false));
  EXPECT_EQ(D.MasterCellText(0, TvkoAbodeReservationDialog::RoomsColumn), "") << "two offers: none chosen yet";
  // Typed as the cell's editor gives it: the line follows; beyond what is left, what is left.
  auto Type = [&](int Row, int Rooms) {
    return M->setData(M->IndexOfRecord(Row, M->IndexOfColumn(D.MasterColumn(TvkoAbodeReservationDialog::RoomsColumn))),
                      QVariant::fromValue(Variant(Rooms)), TgarGridDBDataController::ValueRole);
  };
  Type(0, 2);
  Type(1, 4);
  EXPECT_EQ(D.RoomQuantity(0), 2);
  EXPECT_EQ(D.RoomQuantity(1), 1);
  EXPECT_EQ(D.ChosenRooms(), 3);
  ASSERT_NE(D.GetReserveManager(), nullptr);
  EXPECT_EQ(D.GetReserveManager()->TotalQuantity(), 3);
  EXPECT_NE(D.lTotal->text().toStdString().find("номеров: 3"), std::string::npos) << D.lTotal->text().toStdString();
  Variant Currency_ = Variant::Null();
  EXPECT_EQ(D.ChosenCost(Currency_).AsCurrency(), Currency::FromInt(2 * 37800 + 50000));
  // Services ordered for these rooms: a change asks first; kept, the rooms stay as they were.
  std::vector<std::string> Asked;
  bool Accept = false;
  D.Confirm = [&](const std::string& Q) {
    Asked.push_back(Q);
    return Accept;
  };
  D.Services = std::make_unique<TvkoAdditionalServicesLoad>([](TgarClientDataSet&) {});
  Type(0, 1);
  EXPECT_EQ(Asked, std::vector<std::string>{"Заказанные услуги будут отменены. Принять изменения?"});
  EXPECT_EQ(D.RoomQuantity(0), 2);
  EXPECT_EQ(D.GetReserveManager()->TotalQuantity(), 3);
  Accept = true;
  Type(0, 1);
  EXPECT_EQ(D.Services, nullptr);
  EXPECT_EQ(D.RoomQuantity(0), 1);
  EXPECT_EQ(D.ChosenRooms(), 2);
  // The places of an offer below it.
  D.gvMaster->ExpandMasterRecord(0, true);
  D.resize(1120, 600);
  D.show();
  QApplication::processEvents();
  EXPECT_TRUE(D.gvMaster->IsMasterRecordExpanded(0));
  EXPECT_FALSE(RenderWidgetToPng(&D, "ReservationDialogVariants").empty());
  // New offers: the rooms of the old ones go with their lines.
  D.LoadOffers({Offer(3, 2, 41000), Offer(4, 2, 42000)});
  EXPECT_EQ(D.ChosenRooms(), 0);
  EXPECT_EQ(D.GetReserveManager()->Count(), 0);
}

TEST(ReservationDialog, TheFirstCloseAfterAFailedBookingIsRefusedAndEscCloses) {
  TvkoReservationBoardLoadBox Box;
  Box.CallServer = [](const TprotCall&, std::vector<Variant>&) { FAIL() << "no server call expected"; };
  TvkoAbodeReservationDialogRecord R = SeaStarWeek();
  std::vector<std::string> Messages;
  AnswerModalFormsYes(Messages);
  {
    TvkoAbodeReservationDialog D(Box, R);
    D.show();
    // A close without a booking attempt goes at once.
    QTest::keyClick(&D, Qt::Key_Escape);
    EXPECT_FALSE(D.isVisible());
  }
  {
    TvkoAbodeReservationDialog D(Box, R);
    D.show();
    QTest::mouseClick(D.bOK, Qt::LeftButton);  // no rooms chosen: refused, the offers focused
    EXPECT_TRUE(Messages.empty());
    EXPECT_EQ(D.focusWidget(), D.gvMaster);
    D.bCancel->setFocus();
    QMetaObject::invokeMethod(D.lLabel, "linkActivated", Q_ARG(QString, "#"));  // the schedule of no rooms: the same
    EXPECT_TRUE(Messages.empty());
    EXPECT_EQ(D.focusWidget(), D.gvMaster);
    QTest::mouseClick(D.bCancel, Qt::LeftButton);
    EXPECT_TRUE(D.isVisible()) << "the first close after a failed booking is refused";
    QTest::keyClick(&D, Qt::Key_Escape);
    EXPECT_FALSE(D.isVisible());
  }
  FailUnansweredModalForms();
}

// Without the session's tourism repository the hotel is named as the board gave it, read-only.
TEST(ReservationDialog, TheHotelIsNamedAsTheBoardGaveItWithoutTheRepository) {
  TvkoReservationBoardLoadBox Box;
  TvkoAbodeReservationDialogRecord R = SeaStarWeek();
  R.HotelId = Variant(int32_t(300));
  TvkoAbodeReservationDialog D(Box, R);
  D.show();
  QApplication::processEvents();
  EXPECT_EQ(D.infeHotelId->EditingText(), "Морская звезда");
  EXPECT_TRUE(D.infeHotelId->Properties()->ReadOnly());
  EXPECT_NE(D.focusWidget(), D.infeHotelId->InnerControl());
}

TEST(ReservationDialog, ABookingThatFoundAnotherHotelPriceListsTheChange) {
  struct TRow {
    int32_t Type;
    double Cost;
    int32_t Currency;
  };
  auto Prices = [](const std::vector<TRow>& Rows) {
    TpulClientDataSet D;
    D.FieldDefs().Add("OrderNumber", ftInteger);
    D.FieldDefs().Add("OrderType", ftInteger);
    D.FieldDefs().Add("SaleCostValue", ftCurrency);
    D.FieldDefs().Add("CurrencyId", ftInteger);
    D.CreateDataSet();
    int32_t N = 0;
    for (const TRow& R : Rows) {
      D.Append();
      D.FieldByName("OrderNumber")->SetAsInteger(++N);
      D.FieldByName("OrderType")->SetAsInteger(R.Type);
      D.FieldByName("SaleCostValue")->SetValue(Variant(Currency::FromDouble(R.Cost)));
      D.FieldByName("CurrencyId")->SetAsInteger(R.Currency);
      D.Post();
    }
    return D.Data();
  };
  struct Case {
    const char* Name;
    std::vector<TRow> Rows;
    Variant Request;
    bool Changed;
  } Cases[] = {
      {"the same price", {{101, 1000, 1}}, Variant(Currency::FromInt(1000)), false},
      {"a higher price", {{101, 1200, 1}}, Variant(Currency::FromInt(1000)), true},
      {"two offers make two orders: their sum", {{101, 500, 1}, {101, 500, 1}}, Variant(Currency::FromInt(1000)), false},
      {"services do not count", {{101, 1000, 1}, {104, 300, 1}}, Variant(Currency::FromInt(1000)), false},
      {"no price was shown", {{101, 1000, 1}}, Variant::Null(), false},
      {"another currency is no comparison", {{101, 90, 2}}, Variant(Currency::FromInt(1000)), false},
  };
  TSeaStarLookups Lookups;
  // The booked hotel order: a standard room from 05.06.2027 to 12.06.2027.
  TpulClientDataSet Order;
  Order.FieldDefs().Add("RoomCategoryId", ftInteger);
  Order.FieldDefs().Add("BeginDate", ftDateTime);
  Order.FieldDefs().Add("EndDate", ftDateTime);
  Order.FieldDefs().Add("RoomCount", ftInteger);
  Order.CreateDataSet();
  Order.Append();
  Order.FieldByName("RoomCategoryId")->SetAsInteger(31);
  Order.FieldByName("BeginDate")->SetValue(Variant(TDateTime(46543.5)));
  Order.FieldByName("EndDate")->SetValue(Variant(TDateTime(46550.5)));
  Order.FieldByName("RoomCount")->SetAsInteger(1);
  Order.Post();
  for (const Case& C : Cases) {
    auto List = BookedHotelPriceChanges(Prices(C.Rows), C.Request, Variant(1), &Order, VkcCurrentLanguage(), 46543.5);
    EXPECT_EQ(List != nullptr, C.Changed) << C.Name;
    if (!List) continue;
    ASSERT_EQ(List->Count(), 1);
    const TvkoCustomOrderPriceChangedItem* I = List->Item(0);
    EXPECT_EQ(I->GetServiceTypeId(), 1);
    EXPECT_EQ(I->OldPrice.AsCurrency(), Currency::FromInt(1000));
    EXPECT_EQ(I->NewPrice.AsCurrency(), Currency::FromInt(1200));
    EXPECT_EQ(I->GetDescription(), "Морская звезда, 05.06.2027 - 12.06.2027, Стандарт");
  }
}

TEST(ReservationDialog, APriceChangedSinceTheSearchIsHintedOverItsCostAndListedFromTheLink) {
  TSeaStarLookups Lookups;
  TvkoReservationBoardLoadBox Box;
  Box.CallServer = [](const TprotCall&, std::vector<Variant>&) { FAIL() << "no server call expected"; };
  TvkoAbodeReservationDialogRecord R = SeaStarWeek();
  auto Offer = [](int32_t Id, const char* Line, int64_t Cost) {
    TvkoOfferRow O;
    O.Id = Id, O.ReservationLine = Line, O.RoomCategoryName = Id == 1 ? "Стандарт" : "Люкс", O.CurrencyId = 1;
    O.HotelId = 300, O.RoomCategoryId = Id == 1 ? 31 : 32;
    O.BeginDate = 46543, O.EndDate = 46550, O.Quantity = 3, O.Cost = Variant(Currency::FromInt(Cost));
    return O;
  };
  TvkoAbodeReservationDialog D(Box, R);
  // Found at 37 800 and 50 000; now the standard room costs 39 900, the suite the same.
  D.SetSearchPrices({Offer(11, "L1", 37800), Offer(12, "L2", 50000)}, 46500.25);
  D.LoadOffers({Offer(1, "L1", 39900), Offer(2, "L2", 50000)});
  EXPECT_FALSE(D.IsMasterColumnHidden(TvkoAbodeReservationDialog::SearchPriceColumn));
  EXPECT_EQ(D.MasterCellText(0, TvkoAbodeReservationDialog::SearchPriceColumn),
            FormatMoneyText(Variant(Currency::FromInt(37800)), Variant(1), true, false));
  D.resize(760, 520);
  D.show();
  QApplication::processEvents();
  const QRect Cost0 = D.MasterCellRect(0, TvkoAbodeReservationDialog::CostColumn);
  const QRect Cost1 = D.MasterCellRect(1, TvkoAbodeReservationDialog::CostColumn);
  const QRect Name0 = D.MasterCellRect(0, "gvMasterAvailQuantity");
  // The unchanged suite hints nothing.
  D.MasterMouseMoved(Cost1.center());
  EXPECT_FALSE(D.HintShown);
  D.MasterMouseMoved(Cost0.center());
  ASSERT_TRUE(D.HintShown);
  ASSERT_NE(D.HintWindow(), nullptr);
  EXPECT_TRUE(D.HintWindow()->isVisible());
  EXPECT_EQ(D.HintWindow()->size(), QSize(200, 60));
  EXPECT_EQ(D.HintRow, 0);
  EXPECT_EQ(TvkoAbodeReservationDialog::HintDialog(), &D);
  // Up from the cost into the hint's area it stays; out of it, it goes.
  D.MasterMouseMoved(QPoint(Cost0.center().x(), Cost0.top() - Cost0.height()));
  EXPECT_TRUE(D.HintShown);
  D.MasterMouseMoved(Name0.center());
  EXPECT_FALSE(D.HintShown);
  EXPECT_FALSE(D.HintWindow()->isVisible());
  EXPECT_EQ(TvkoAbodeReservationDialog::HintDialog(), nullptr);
  // Again, and the link: the change of that offer in the price change list.
  D.MasterMouseMoved(Cost0.center());
  ASSERT_TRUE(D.HintShown);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(D.HintWindow(), "PriceChangeHint").empty());
  std::unique_ptr<TvkoPriceChangedOrderList> Listed;
  D.ShowPriceChanges = [&](std::unique_ptr<TvkoPriceChangedOrderList> L) { Listed = std::move(L); };
  D.HintWindow()->HitTest(QPoint(2, 2), true);  // outside the link: nothing
  EXPECT_FALSE(D.LinkHovered);
  QApplication::processEvents();
  EXPECT_EQ(Listed, nullptr);
  D.HintWindow()->HitTest(D.HintWindow()->LinkRect.center(), true);
  EXPECT_TRUE(D.LinkHovered);
  QApplication::processEvents();
  ASSERT_NE(Listed, nullptr);
  ASSERT_EQ(Listed->Count(), 1);
  const TvkoCustomOrderPriceChangedItem* I = Listed->Item(0);
  EXPECT_EQ(I->GetServiceTypeId(), 1);
  EXPECT_EQ(I->OldPrice.AsCurrency(), Currency::FromInt(37800));
  EXPECT_EQ(I->NewPrice.AsCurrency(), Currency::FromInt(39900));
  EXPECT_EQ(I->OldPriceDate.AsDouble(), 46500.25);
  EXPECT_EQ(I->GetDescription(), "Морская звезда, 05.06.2027 - 12.06.2027, Стандарт");
  EXPECT_FALSE(D.HintShown) << "the link hides the hint";
  // Prices that did not change keep the search price's column hidden.
  D.LoadOffers({Offer(2, "L2", 50000)});
  EXPECT_TRUE(D.IsMasterColumnHidden(TvkoAbodeReservationDialog::SearchPriceColumn));
}

// A pasted document's preview and booking go on only for the server's codes 1, 2 and 3; any other
// code is told by its message, and a booking that names no order book is told as not saved.
TEST(ClipboardRegistry, TheServersCodesAreToldAndABookingWithoutItsBookFails) {
  std::vector<std::string> Said;
  AnswerModalFormsYes(Said);
  const struct {
    int32_t Code;
    const char* Text;  // nullptr: goes on
  } Cases[] = {{1, nullptr},
               {2, nullptr},
               {3, nullptr},
               {0, "Неудачное бронирование"},
               {8, "Турист по возрасту не может быть выбран на данное место."},
               {9, "Недостаточно бронируемого ресурса"},
               {-23, "Неверный возраст туриста"},
               {-16, "Несоответствие типов туристов варианту размещения"},
               {-63, "Несоответствие типов туристов варианту размещения"},
               {-64, "Несоответствие типов туристов варианту размещения"},
               {-3, "Неудачное бронирование"}};
  for (const auto& C : Cases) {
    Said.clear();
    EXPECT_EQ(TvkoAbodeReservationRegistryClipboardDialog::CheckBookingResult(C.Code), C.Text == nullptr) << C.Code;
    // The message box ends a sentence with its full stop.
    EXPECT_EQ(Said, C.Text ? std::vector<std::string>{std::string(C.Text) + (std::string(C.Text).back() == '.' ? "" : ".")}
                           : std::vector<std::string>{})
        << C.Code;
  }
  // The server: a preview of one hotel order with a service of the stay, then a booking that
  // names no book.
  TSeaStarLookups Lookups;
  TvkoAbodeReservationRegistryClipboardDialog D;
  int32_t Code = 0;
  std::vector<std::vector<Variant>> Calls;
  D.CallServer = [&](const TprotCall& Call, std::vector<Variant>& A) {
    Calls.push_back(A);
    if (Call.DispID != 348) return;
    A[13] = Variant(Code);
    TpulClientDataSet Orders;
    for (const char* F : {"HotelName", "RoomCategoryName"}) Orders.FieldDefs().Add(F, ftString, 40);
    for (const char* F : {"BeginDate", "EndDate"}) Orders.FieldDefs().Add(F, ftDateTime);
    for (const char* F : {"Id", "RoomCount", "OrderNumber", "OrderTypeid", "HotelId", "CurrencyId", "LinkedAbodeOrderId"})
      Orders.FieldDefs().Add(F, ftInteger);
    Orders.FieldDefs().Add("SaleCostValue", ftCurrency);
    Orders.CreateDataSet();
    for (int32_t Number : {1, 2}) {
      Orders.Append();
      Orders.FieldByName("Id")->SetAsInteger(Number * 10);
      Orders.FieldByName("OrderNumber")->SetAsInteger(Number);
      Orders.FieldByName("OrderTypeid")->SetAsInteger(Number == 1 ? 1 : 100);
      Orders.FieldByName("HotelName")->SetAsString("Морская звезда");
      Orders.FieldByName("HotelId")->SetAsInteger(300);
      Orders.FieldByName("CurrencyId")->SetAsInteger(1);
      if (Number == 2) Orders.FieldByName("LinkedAbodeOrderId")->SetAsInteger(1);
      Orders.FieldByName("RoomCount")->SetAsInteger(1);
      Orders.FieldByName("SaleCostValue")->SetValue(Variant(Currency::FromInt(Number == 1 ? 37800 : 700)));
      Orders.Post();
    }
    A[16] = Orders.Data();
  };
  const std::string Text =
      "<ReservationData><ReservationList><Reservation ReservationLine=\"A|1\"/></ReservationList>"
      "<TouristList><Tourist TouristID=\"t1\"><FullName><MLText Lang=\"RUS\" Text=\"Иванов\"/></FullName></Tourist></TouristList>"
      "</ReservationData>";
  Said.clear();
  EXPECT_FALSE(D.LoadReservationText(Text)) << "code 0 books nothing";
  EXPECT_EQ(Said, std::vector<std::string>{"Неудачное бронирование."});
  Code = 1;
  Said.clear();
  ASSERT_TRUE(D.LoadReservationText(Text)) << ::testing::PrintToString(Said);
  const std::vector<Variant>& Preview = Calls.back();
  ASSERT_EQ(Preview.size(), 18u);
  EXPECT_EQ(VarToIntOrZero(Preview[1]), 1) << "a hotel document";
  EXPECT_TRUE(VarToBoolOrFalse(Preview[12])) << "a preview";
  TClipboardOrders Orders(D);
  ASSERT_EQ(Orders.Count(), 2);
  EXPECT_EQ(Orders.Text(0).rfind("Морская звезда", 0), 0u) << Orders.Text(0);
  const std::string Total = D.TotalCostText();
  EXPECT_EQ(Total.rfind("Общая стоимость: 38", 0), 0u) << Total;
  // The service alone is dropped; the stay cannot be, and the question took its service along.
  Orders.Click(1);
  EXPECT_FALSE(Orders.Ticked(1));
  EXPECT_TRUE(Said.empty()) << Said.front();
  Orders.Click(1);
  Orders.Click(0);
  EXPECT_TRUE(Orders.Ticked(0));
  EXPECT_FALSE(Orders.Ticked(1));
  EXPECT_EQ(Said, (std::vector<std::string>{std::string(LinkedOrdersCancelledText) + "\r\nПродолжить?",
                                            std::string(ReservationDataNoOrdersText) + "."}));
  Said.clear();
  EXPECT_FALSE(D.Book());
  EXPECT_EQ(Said, std::vector<std::string>{std::string(BookingNotSavedText) + "."});
  EXPECT_FALSE(VarToBoolOrFalse(Calls.back()[12])) << "the booking itself";
  FailUnansweredModalForms();
}

namespace {

// A view that picked offers for three tourists a room.
struct TThreeTourists : IvkoMultiReservationMaker {
  int32_t GetTouristCount() override { return 3; }
};

// A dialog whose view may refuse its offers.
class TViewDialog : public TvkoAbodeReservationDialog {
public:
  using TvkoAbodeReservationDialog::TvkoAbodeReservationDialog;
  bool Allowed = true;
  int Checked = 0;

protected:
  bool CanBookOffers() override { return ++Checked, Allowed; }
};

}  // namespace

// The view mode: the offers a view picked are booked as picked (the view may refuse them), their
// tourists per room are the view's, the stay's header is hidden and the rooms are not edited here.
// The board mode checks the stay it is given.
TEST(ReservationDialog, TheViewModeBooksThePickedOffersForTheViewsTourists) {
  TSeaStarLookups Lookups;
  TvkoReservationBoardLoadBox Box;
  std::vector<int32_t> Calls;
  Box.CallServer = [&Calls](const TprotCall& Call, std::vector<Variant>& A) {
    Calls.push_back(Call.DispID);
    // The rooms are gone meanwhile.
    if (Call.DispID == 320) A[15] = Variant(-2);
  };
  TvkoAbodeReservationDialogRecord R = SeaStarWeek();
  TvkoOfferRow O;
  O.Id = 1, O.ReservationLine = "L1", O.RoomCategoryName = "Стандарт", O.CurrencyId = 1, O.HotelId = 300, O.RoomCategoryId = 31;
  O.BeginDate = 46543, O.EndDate = 46550, O.Quantity = 3, O.Cost = Variant(Currency::FromInt(37800));
  std::vector<std::string> Said;
  AnswerModalFormsYes(Said);
  TThreeTourists View;
  for (const bool Allowed : {false, true}) {
    TViewDialog D(Box, R);
    D.Allowed = Allowed;
    D.LoadOffers({O});
    D.SetRoomQuantity(0, 2);
    Calls.clear();
    Said.clear();
    const bool Booked = D.Execute(&View, true, [&](TvkoAbodeReservationDialog& Shown) {
      EXPECT_TRUE(Shown.ViewMode());
      EXPECT_FALSE(Shown.pControls->isVisibleTo(&Shown));
      EXPECT_FALSE(Shown.MasterColumn(TvkoAbodeReservationDialog::RoomsColumn)->Editing);
      EXPECT_EQ(Shown.GetTouristsPerRoom(), 3);
      return Shown.Book() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    EXPECT_FALSE(Booked);
    EXPECT_EQ(D.Checked, 1);
    // Refused by the view: nothing goes to the server; allowed: the booking goes and its refusal is told.
    EXPECT_EQ(Calls, Allowed ? std::vector<int32_t>{320} : std::vector<int32_t>{}) << Allowed;
    EXPECT_EQ(Said.size(), Allowed ? 1u : 0u) << Allowed;
  }
  FailUnansweredModalForms();
  // The board mode names its stay: without a hotel set and a room category it does not open.
  TvkoAbodeReservationDialog Board(Box, R);
  try {
    Board.Execute(nullptr, false, [](TvkoAbodeReservationDialog&) { return int(QDialog::Rejected); });
    ADD_FAILURE() << "a stay without its hotel set opened";
  } catch (const std::exception& X) {
    EXPECT_EQ(std::string(X.what()), BadReservationParamsText);
  }
}

// A pasted stay paid at the hotel makes the buyer a private person, and another buyer is refused
// for it; services are ordered only while a stay is kept.
TEST(ClipboardRegistry, AStayPaidOnArrivalIsAPrivatePersonsAndServicesNeedAKeptStay) {
  TSeaStarLookups Lookups;
  std::vector<std::string> Said;
  AnswerModalFormsYes(Said);
  TvkoAbodeReservationRegistryClipboardDialog D;
  D.CallServer = [](const TprotCall& Call, std::vector<Variant>& A) {
    if (Call.DispID != 348) return;
    A[13] = Variant(1);
    TpulClientDataSet Orders;
    for (const char* F : {"Id", "OrderNumber", "OrderTypeid", "HotelId", "CurrencyId"}) Orders.FieldDefs().Add(F, ftInteger);
    Orders.FieldDefs().Add("OnArrivalPayment", ftBoolean);
    Orders.FieldDefs().Add("SaleCostValue", ftCurrency);
    Orders.CreateDataSet();
    // The stay, paid at the hotel, and a flight.
    for (int32_t Number : {1, 2}) {
      Orders.Append();
      Orders.FieldByName("Id")->SetAsInteger(Number * 10);
      Orders.FieldByName("OrderNumber")->SetAsInteger(Number);
      Orders.FieldByName("OrderTypeid")->SetAsInteger(Number);
      Orders.FieldByName("HotelId")->SetAsInteger(300);
      Orders.FieldByName("CurrencyId")->SetAsInteger(1);
      Orders.FieldByName("OnArrivalPayment")->SetAsBoolean(Number == 1);
      Orders.FieldByName("SaleCostValue")->SetValue(Variant(Currency::FromInt(Number == 1 ? 37800 : 12000)));
      Orders.Post();
    }
    A[16] = Orders.Data();
  };
  ASSERT_TRUE(D.LoadReservationText(
      "<ReservationData><ReservationList><Reservation Line=\"QQ==\"/><Transportation/></ReservationList><TouristList>"
      "<Tourist TouristID=\"t1\"><FullName><MLText Lang=\"RUS\" Text=\"Иванов\"/></FullName></Tourist></TouristList>"
      "</ReservationData>"));
  TvkoOrderBookCommonLightEditBox* E = D.vkoOrderBookCommonLightEditBox;
  EXPECT_TRUE(D.IsOnArrivalPayment());
  // The stay's mark is the check image with its hint; the flight has none.
  {
    const QModelIndex Stay = D.ShownOrderCell(0, "gvAllOrdersOnArrivalPayment"), Flight = D.ShownOrderCell(1, "gvAllOrdersOnArrivalPayment");
    ASSERT_TRUE(Stay.isValid());
    EXPECT_FALSE(Stay.data(Qt::DecorationRole).isNull());
    EXPECT_EQ(Stay.data(Qt::ToolTipRole).toString().toStdString(), "Оплата на месте");
    EXPECT_EQ(Stay.data(Qt::DisplayRole).toString().toStdString(), "");
    EXPECT_TRUE(Flight.data(Qt::DecorationRole).isNull());
    EXPECT_EQ(Flight.data(Qt::ToolTipRole).toString().toStdString(), "");
  }
  D.show();
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(&D, "ClipboardReservationOnArrival").empty());
  ASSERT_NE(E->vkoOrderBookCustomerBox, nullptr);
  EXPECT_EQ(E->vkoOrderBookCustomerBox->GetCustomerKind(), ckPrivatePerson);
  bool Reload = true;
  TvkoAbodeReservationRegistryDialog& Registry = D;
  EXPECT_TRUE(Registry.CheckCustomer(Reload));
  EXPECT_FALSE(Reload);
  E->vkoOrderBookCustomerBox->SetCustomerKind(ckTouragency);
  Said.clear();
  EXPECT_FALSE(Registry.CheckCustomer(Reload));
  EXPECT_EQ(Said, std::vector<std::string>{std::string(OnArrivalPaymentCustomerText) + "."});
  // The flight alone is kept: no services, and nothing is paid at the hotel.
  EXPECT_TRUE(D.CanOrderAdditionalServices());
  TClipboardOrders(D).Click(0);
  EXPECT_FALSE(D.Package.IsOrderSelected(1));
  EXPECT_FALSE(D.IsOnArrivalPayment());
  Said.clear();
  EXPECT_FALSE(D.CanOrderAdditionalServices());
  EXPECT_EQ(Said, std::vector<std::string>{std::string(ServicesNeedAbodeText) + "."});
  EXPECT_EQ(D.TotalCostText().rfind("Общая стоимость: 12", 0), 0u) << D.TotalCostText();
  FailUnansweredModalForms();
}

// A pasted stay with its tour service and its transfer, each a "ServiceReservation" element of the
// document, which the preview names. What the user drops is not in the document booked, whether or
// not the services were ever chosen here.
TEST(ClipboardRegistry, ADroppedServiceOrTransferIsNotInTheBookedDocument) {
  TSeaStarLookups Lookups;
  std::vector<std::string> Said;
  AnswerModalFormsYes(Said);
  const std::string Text =
      "<ReservationData><ReservationList><Reservation Line=\"QQ==\"/><ServiceReservationList>"
      "<ServiceReservation Line=\"U0VSVklDRQ==\"/><!-- a note --><ServiceReservation Line=\"VFJBTlNGRVI=\"><Transfer/>"
      "</ServiceReservation></ServiceReservationList></ReservationList><TouristList><Tourist TouristID=\"t1\"><FullName>"
      "<MLText Lang=\"RUS\" Text=\"Иванов\"/></FullName></Tourist></TouristList></ReservationData>";
  const struct {
    bool Service, Transfer, ServicesChosen;
    std::vector<std::string> Booked;  // the lines of the document's services booked
  } Cases[] = {{true, true, false, {"U0VSVklDRQ==", "VFJBTlNGRVI="}}, {true, false, false, {"U0VSVklDRQ=="}},
               {false, true, false, {"VFJBTlNGRVI="}},                 {false, false, false, {}},
               {true, true, true, {"U0VSVklDRQ==", "VFJBTlNGRVI="}},  {true, false, true, {"U0VSVklDRQ=="}},
               {false, true, true, {"VFJBTlNGRVI="}},                  {false, false, true, {}}};
  for (const auto& C : Cases) {
    const std::string Case = ::testing::PrintToString(std::vector<bool>{C.Service, C.Transfer, C.ServicesChosen});
    TvkoAbodeReservationRegistryClipboardDialog D;
    std::string Sent;
    D.CallServer = [&Sent](const TprotCall& Call, std::vector<Variant>& A) {
      if (Call.DispID != 348) return;
      A[13] = Variant(1);
      if (!VarToBoolOrFalse(A[12])) Sent = VarToTextDef(A[9], ""), A[14] = Variant(77);
      // The stay, the service (the document's first element) and the transfer (its second).
      TpulClientDataSet Orders;
      for (const char* F : {"Id", "OrderNumber", "OrderTypeid", "HotelId", "CurrencyId", "LinkedAbodeOrderId",
                            "LinkedArrivalAbodeOrderId", "TransferId", protAvailability::Field::ServiceReservationNumber})
        Orders.FieldDefs().Add(F, ftInteger);
      Orders.FieldDefs().Add("SaleCostValue", ftCurrency);
      Orders.CreateDataSet();
      for (int32_t Number : {1, 2, 3}) {
        Orders.Append();
        Orders.FieldByName("Id")->SetAsInteger(Number * 10);
        Orders.FieldByName("OrderNumber")->SetAsInteger(Number);
        Orders.FieldByName("OrderTypeid")->SetAsInteger(Number == 1 ? 1 : Number == 2 ? 100 : 3);
        Orders.FieldByName("HotelId")->SetAsInteger(300);
        Orders.FieldByName("CurrencyId")->SetAsInteger(1);
        if (Number == 2) Orders.FieldByName("LinkedAbodeOrderId")->SetAsInteger(1);
        if (Number == 3) Orders.FieldByName("LinkedArrivalAbodeOrderId")->SetAsInteger(1), Orders.FieldByName("TransferId")->SetAsInteger(601);
        if (Number > 1) Orders.FieldByName(protAvailability::Field::ServiceReservationNumber)->SetAsInteger(Number - 1);
        Orders.FieldByName("SaleCostValue")->SetValue(Variant(Currency::FromInt(Number * 1000)));
        Orders.Post();
      }
      A[16] = Orders.Data();
    };
    ASSERT_TRUE(D.LoadReservationText(Text)) << Case << ::testing::PrintToString(Said);
    TClipboardOrders Orders(D);
    ASSERT_EQ(Orders.Count(), 3) << Case;
    // The services dialog ran and nothing was chosen in it.
    if (C.ServicesChosen) D.Services = std::make_unique<TvkoAdditionalServicesLoad>([](TgarClientDataSet&) {});
    // By their types: the stay, the transfer, the service.
    if (!C.Transfer) Orders.Click(1);
    if (!C.Service) Orders.Click(2);
    EXPECT_EQ(Orders.Ticked(1), C.Transfer) << Case;
    EXPECT_EQ(Orders.Ticked(2), C.Service) << Case;
    Said.clear();
    ASSERT_TRUE(D.Book()) << Case << ::testing::PrintToString(Said);
    TpulXMLDocument Doc = ParseReservationText(Sent);
    std::vector<std::string> Lines;
    TpulXMLNode List = FindXMLChild(FindXMLChild(Doc.DocumentElement(), "ReservationList", ""), "ServiceReservationList", "");
    if (!List.IsNull())
      for (const TpulXMLNode& E : List.ChildElements()) Lines.push_back(E.GetAttribute("Line"));
    EXPECT_EQ(Lines, C.Booked) << Case << Sent;
    EXPECT_NE(Sent.find("<Reservation "), std::string::npos) << Case << "the stay is booked";
  }
  FailUnansweredModalForms();
}

// Priced again, a chosen offer is the one of its line, else the one of the same quota, block, room
// placing, category and board line; otherwise it is gone and its rooms cannot be kept.
TEST(ReservationDialog, AChosenOfferIsFoundAgainAmongTheRepricedOffersOrIsGone) {
  auto Offer = [](const char* Line, int32_t Quota, int32_t Block, int32_t Placing, int32_t Category = 31, int32_t Timetable = 1) {
    TvkoOfferRow O;
    O.ReservationLine = Line, O.HotelQuotaId = Quota, O.BlockId = Block, O.RoomPlacingId = Placing;
    O.RoomCategoryId = Category, O.HotelVisitTimetableId = Timetable;
    return O;
  };
  const std::vector<TvkoOfferRow> Repriced = {Offer("L1", 7, 0, 3), Offer("L2", 7, 0, 4), Offer("L3", 7, 2, 3), Offer("L4", 8, 0, 3)};
  const struct {
    TvkoOfferRow Chosen;
    int32_t Row;
  } Cases[] = {{Offer("L3", 1, 1, 1), 2},         // its line, whatever else changed
               {Offer("X", 7, 0, 4), 1},          // another price: the same quota, block and placing
               {Offer("X", 7, 2, 3), 2},          // the block's
               {Offer("X", 8, 0, 3), 3},
               {Offer("X", 7, 0, 5), -1},         // a placing no longer offered
               {Offer("X", 9, 0, 3), -1},         // another quota
               {Offer("X", 7, 5, 3), -1},         // another block
               {Offer("X", 7, 0, 3, 32), -1},     // another category
               {Offer("X", 7, 0, 3, 31, 2), -1}};  // another board line
  for (const auto& C : Cases)
    EXPECT_EQ(FindRepricedOffer(C.Chosen, Repriced), C.Row) << C.Chosen.ReservationLine << " " << C.Chosen.HotelQuotaId << " "
                                                           << C.Chosen.BlockId << " " << C.Chosen.RoomPlacingId;
  EXPECT_EQ(FindRepricedOffer(Offer("L1", 7, 0, 3), {}), -1);
  EXPECT_STREQ(ChosenOfferGoneText, "Не найдено выбранное предложение. Обновите таблицу");
}

// In the agency edition a promo code typed that names no action books nothing: the code's check
// tells so and the dialog stays. Outside it the booking goes on.
TEST(ReservationDialog, TheAgencyEditionBooksNothingWhileATypedPromoCodeNamesNoAction) {
  TSeaStarLookups Lookups;
  TvkoReservationBoardLoadBox Box;
  std::vector<int32_t> Calls;
  Box.CallServer = [&Calls](const TprotCall& Call, std::vector<Variant>& A) {
    Calls.push_back(Call.DispID);
    if (Call.DispID == 320) A[15] = Variant(-2);
  };
  TvkoAbodeReservationDialogRecord R = SeaStarWeek();
  R.HotelSetId = Variant(1), R.RoomCategoryId = Variant(31);
  TvkoOfferRow O;
  O.Id = 1, O.ReservationLine = "L1", O.RoomCategoryName = "Стандарт", O.CurrencyId = 1, O.HotelId = 300, O.RoomCategoryId = 31;
  O.BeginDate = 46543, O.EndDate = 46550, O.Quantity = 3, O.Cost = Variant(Currency::FromInt(37800));
  std::vector<std::string> Said;
  AnswerModalFormsYes(Said);
  // The server knows no such code.
  FindPromoActionHook() = [](const Variant&, const std::string&, const TvkcPromoActionFilter&) { return Variant::Null(); };
  for (const int32_t Kind : {1, 0}) {
    ApplicationEnvironmentKindHook() = [Kind] { return Kind; };
    TvkoAbodeReservationDialog D(Box, R);
    D.LoadOffers({O});
    D.SetRoomQuantity(0, 1);
    TvkcPromoActionPrecisePriceBox* Promo = D.vkcPromoActionPrecisePriceBox;
    ASSERT_FALSE(Promo->isHidden());
    QTest::keyClicks(Promo->ePromoCode->InnerControl(), "NOSUCHCODE");
    ASSERT_EQ(Promo->ePromoCode->EditingText(), "NOSUCHCODE");
    Calls.clear();
    Said.clear();
    EXPECT_FALSE(D.Book());
    EXPECT_FALSE(D.CanClose);
    if (Kind == 1) {
      EXPECT_EQ(Calls, std::vector<int32_t>{}) << "nothing is booked";
      EXPECT_EQ(Said, std::vector<std::string>{"Введенный промокод недействителен."});
    } else {
      EXPECT_EQ(Calls, std::vector<int32_t>{320}) << "the booking went (and was refused by the server)";
    }
  }
  ApplicationEnvironmentKindHook() = {};
  FindPromoActionHook() = nullptr;
  FailUnansweredModalForms();
}
