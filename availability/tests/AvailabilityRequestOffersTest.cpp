// The offers of an availability request: one tour and tour point, the period over all stays, the
// offer list and reservation data documents (exact texts), reservation lines taken from the
// server's rows, deletion with the dialog's row, and when a customer counts as chosen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "availability/vkoAvailabilityRequestOffers.h"
#include "clientdata/pulDBClient.h"
#include "runtime/pulVariants.h"

namespace {
// Every offer shares tour 5 and tour point 7, so the list accepts them all. Ids are counted up
// before use, so the first one is 9000000001, distinct from the others and too large for 32 bits.
TvkoAvailabilityRequestOfferDataList Offers(const std::vector<std::pair<double, double>>& Stays) {
  TvkoAvailabilityRequestOfferDataList L;
  int64_t Id = 9000000000;
  for (auto [B, E] : Stays) L.AddOffer(5, 7, ++Id, B, E, "Отель", "", 1, false);
  return L;
}
}  // namespace

TEST(AvailabilityRequestOffers, ThePeriodCoversEveryStayInAnyOrder) {
  // In the second order the later stay begins earlier but ends earlier too, so the begin must move
  // from 12 to 10 while the end stays at 20.
  for (const auto& Stays : {std::vector<std::pair<double, double>>{{10, 15}, {12, 20}}, {{12, 20}, {10, 15}}}) {
    TvkoAvailabilityRequestOfferDataList L = Offers(Stays);
    EXPECT_EQ(VarToFloatOrZero(L.BeginDate), 10);
    EXPECT_EQ(VarToFloatOrZero(L.EndDate), 20);
  }
}

TEST(AvailabilityRequestOffers, OffersOfAnotherTourOrTourPointAreRefused) {
  struct Case {
    int32_t Tour, Point;
    const char* Message;
  } Cases[] = {{6, 7, "В запросе наличия могут быть предложения только из одного и того же тура"},
               {5, 8, "В запросе наличия могут быть предложения только из одного и того же пункта тура"}};
  for (const Case& C : Cases) {
    TvkoAvailabilityRequestOfferDataList L = Offers({{10, 15}});
    try {
      // The refused stay, 1 to 30, is wider than the list's 10 to 15. A period widened before the
      // tour and point are checked would therefore show up below as a begin of 1.
      L.AddOffer(C.Tour, C.Point, 1, 1, 30, "", "", 1, false);
      ADD_FAILURE() << C.Message;
    } catch (const EvkoAvailabilityRequestError& E) {
      EXPECT_STREQ(E.what(), C.Message);
    }
    EXPECT_EQ(L.Count(), 1);
    EXPECT_EQ(VarToFloatOrZero(L.BeginDate), 10) << "the list keeps its period";
  }
}

TEST(AvailabilityRequestOffers, Documents) {
  TvkoAvailabilityRequestOfferDataList Empty;
  EXPECT_EQ(Empty.WriteOfferList(), "<OfferList/>");
  EXPECT_EQ(Empty.WriteReservationData(), "<ReservationData><ReservationList/></ReservationData>");
  TvkoAvailabilityRequestOfferDataList L;
  L.AddOffer(5, 7, 12345678901, 10, 15, "Три номера", "", 3, false);
  L.AddOffer(5, 7, 2, 10, 15, "Без строки", "", 1, true);
  L.AddOffer(5, 7, 3, 10, 15, "Ни одного", "x", 0, false);
  EXPECT_EQ(L.WriteOfferList(), "<OfferList><Offer Id=\"12345678901\"/><Offer Id=\"2\"/><Offer Id=\"3\"/></OfferList>");
  // The server's lines: none for offer 2.
  TpulClientDataSet Rows;
  // A 64-bit field is needed because 12345678901 does not fit in 32 bits.
  Rows.FieldDefs().Add("OfferId", ftLargeint);
  Rows.FieldDefs().Add("Line", ftVarBytes, 100);
  Rows.CreateDataSet();
  Rows.Append();
  Rows.FieldByName("OfferId")->SetValue(Variant(int64_t(12345678901)));
  // The length is passed explicitly because the value is raw bytes, not text. The three bytes 01
  // 02 FF read as AQL/ in Base64, which is the form the document carries.
  Rows.FieldByName("Line")->SetValue(VarArrayOfBytes("\x01\x02\xFF", 3));
  Rows.Post();
  L.SetReservationLines(Rows);
  // An offer yields one Reservation per room. Offer 12345678901 has three rooms and repeats its
  // line three times, offer 2 has one room and no server row, so its line is empty, and offer 3
  // with zero rooms adds nothing: 3 + 1 + 0 = 4 elements.
  EXPECT_EQ(L.WriteReservationData(),
            "<ReservationData><ReservationList><Reservation Line=\"AQL/\"/><Reservation Line=\"AQL/\"/>"
            "<Reservation Line=\"AQL/\"/><Reservation Line=\"\"/></ReservationList></ReservationData>");
  // Offer 2 is the one added with a true last argument, so removing it must turn the answer to
  // false.
  EXPECT_TRUE(L.HasOnArrivalPayment());
  L.DeleteOffer(2);
  EXPECT_EQ(L.IndexOfOffer(2), -1);
  EXPECT_FALSE(L.HasOnArrivalPayment());
  // The list closes the gap after a deletion: offer 3 moves from index 2 to 1, so an index kept
  // from before no longer fits.
  EXPECT_EQ(L.IndexOfOffer(3), 1);
}

TEST(AvailabilityRequestOffers, ADeletedOfferTakesItsRowAlong) {
  TvkoAvailabilityRequestOfferDataList L = Offers({{10, 15}, {11, 16}});
  TpulClientDataSet Rows;
  Rows.FieldDefs().Add("Id", ftLargeint);
  Rows.CreateDataSet();
  for (const auto& O : L.Offers) {
    Rows.Append();
    Rows.FieldByName("Id")->SetValue(Variant(O->Id));
    Rows.Post();
  }
  // The list holds a plain pointer to the dialog's rows and is declared before them. The dataset
  // stands on the last appended row here, while the offer deleted next is the first one.
  L.OffersDataSet = &Rows;
  L.DeleteOffer(L.Offers[0]->Id);
  EXPECT_EQ(Rows.RecordCount(), 1);
  EXPECT_EQ(L.Count(), 1);
}

TEST(AvailabilityRequestOffers, ACustomerIsChosenByItsKind) {
  // Which fields count depends on the kind. Kind 1 needs the first value, kind 2 needs the first
  // and the second together, kind 3 the third and kind 4 the fourth. A value set for a different
  // kind does not help, and kind 5 is not chosen even with all four set.
  const Variant N = Variant::Null(), One = Variant(1);
  struct Case {
    TvkoRequestCustomer C;
    bool Chosen;
  } Cases[] = {{{1, One, N, N, N}, true},  {{1, N, N, N, N}, false}, {{2, One, N, N, N}, false},
               {{2, One, One, N, N}, true}, {{3, N, N, One, N}, true}, {{3, One, N, N, N}, false},
               {{4, N, N, N, One}, true},   {{4, One, N, N, N}, false}, {{5, One, One, One, One}, false}};
  for (const Case& C : Cases) EXPECT_EQ(IsRequestCustomerChosen(C.C), C.Chosen) << C.C.Kind;
}
