// The availability request dialog without a server: the reservation lines asked for the offers
// (an offer the answer does not name goes with an empty line, a room count repeats its line), the
// last offer dropped disables the request, the first close right after opening is refused and Esc
// closes nothing, and an offer paid on arrival is for a private person only.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "availability/ui/vkoAvailabilityRequestOfferListDlg.h"
#include "clientdata/pulDBClient.h"
#include "runtime/pulVariants.h"
#include "testkit/pulDialogAnswers.h"

namespace {

TvkoAvailabilityRequestOfferDataList TwoOffers(bool OnArrival = false) {
  TvkoAvailabilityRequestOfferDataList L;
  L.AddOffer(10, 1, 7, 46543, 46550, "Морская звезда, Стандарт", "", 3, false);
  L.AddOffer(10, 1, 8, 46541, 46548, "Морская звезда, Люкс", "", 1, OnArrival);
  return L;
}

}  // namespace

TEST(RequestOfferListDialog, TheLinesAskedForTheOffersGoIntoTheReservationData) {
  TvkoAvailabilityRequestOfferDataList L = TwoOffers();
  L.TouristAgeArray = Variant(int32_t(0));
  TvkoAvailabilityRequestOfferListDialog D;
  D.Bind(L);
  EXPECT_EQ(D.epTourId->isReadOnly(), true);
  EXPECT_EQ(D.deDateFrom->date(), QDate(2027, 6, 3)) << "the earliest begin of the offers";
  EXPECT_EQ(D.deDateTill->date(), QDate(2027, 6, 12));
  std::string Asked;
  Variant AskedTour;
  D.ReadReservationLines = [&](const Variant& Tour, const std::string& Xml, const Variant&) {
    Asked = Xml, AskedTour = Tour;
    TpulClientDataSet Rows;
    Rows.FieldDefs().Add("OfferId", ftInteger);
    Rows.FieldDefs().Add("Line", ftBlob);
    Rows.CreateDataSet();
    Rows.Append();
    Rows.FieldByName("OfferId")->SetAsInteger(7);
    Rows.FieldByName("Line")->SetValue(VarArrayOfBytes("ABC", 3));
    Rows.Post();
    return Rows.Data();
  };
  EXPECT_EQ(D.BuildReservationXML(),
            "<ReservationData><ReservationList><Reservation Line=\"QUJD\"/><Reservation Line=\"QUJD\"/>"
            "<Reservation Line=\"QUJD\"/><Reservation Line=\"\"/></ReservationList></ReservationData>");
  EXPECT_EQ(Asked, "<OfferList><Offer Id=\"7\"/><Offer Id=\"8\"/></OfferList>");
  EXPECT_EQ(VarToIntOrZero(AskedTour), 10);
}

TEST(RequestOfferListDialog, DroppingTheLastOfferDisablesTheRequest) {
  TvkoAvailabilityRequestOfferDataList L = TwoOffers();
  TvkoAvailabilityRequestOfferListDialog D;
  D.Bind(L);
  ASSERT_EQ(D.gvOffers->rowCount(), 2);
  EXPECT_EQ(D.gvOffers->item(1, 2)->text().toStdString(), "Морская звезда, Люкс");
  D.DeleteOfferRow(0);
  EXPECT_TRUE(D.bOK->isEnabled());
  EXPECT_EQ(L.Count(), 1);
  D.DeleteOfferRow(0);
  EXPECT_FALSE(D.bOK->isEnabled());
  EXPECT_EQ(L.Count(), 0);
  EXPECT_EQ(D.OffersData().RecordCount(), 0);
}

TEST(RequestOfferListDialog, TheFirstCloseIsRefusedAndEscClosesNothing) {
  TvkoAvailabilityRequestOfferDataList L = TwoOffers();
  {
    TvkoAvailabilityRequestOfferListDialog D;
    D.Bind(L);
    D.show();
    QTest::keyClick(&D, Qt::Key_Escape);
    EXPECT_TRUE(D.isVisible()) << "Esc is no button's";
    D.close();
    EXPECT_TRUE(D.isVisible()) << "the first close right after opening is refused";
    D.close();
    EXPECT_FALSE(D.isVisible());
    EXPECT_TRUE(VarIsEmptyValue(D.Result));
  }
  {
    // "Отменить запрос" closes at once with 0; "Закрыть" with nothing.
    TvkoAvailabilityRequestOfferListDialog D;
    D.Bind(L);
    D.show();
    QTest::mouseClick(D.bCancelAll, Qt::LeftButton);
    EXPECT_FALSE(D.isVisible());
    EXPECT_EQ(VarToIntOrZero(D.Result), 0);
    EXPECT_FALSE(VarIsEmptyValue(D.Result));
  }
  {
    TvkoAvailabilityRequestOfferListDialog D;
    D.Bind(L);
    D.show();
    QTest::mouseClick(D.bCancel, Qt::LeftButton);
    EXPECT_FALSE(D.isVisible());
    EXPECT_TRUE(VarIsEmptyValue(D.Result));
  }
}

TEST(RequestOfferListDialog, AnOfferPaidOnArrivalIsForAPrivatePersonOnly) {
  struct Case {
    bool OnArrival;
    uint8_t Kind;
    bool Allowed;
  } Cases[] = {{true, ckTouragency, false}, {true, ckCorporativeClient, false}, {true, ckSubagency, false},
               {true, ckPrivatePerson, true}, {false, ckTouragency, true}, {false, ckPrivatePerson, true}};
  for (const Case& C : Cases) {
    TvkoAvailabilityRequestOfferDataList L = TwoOffers(C.OnArrival);
    TvkoAvailabilityRequestOfferListDialog D;
    D.Bind(L);
    std::vector<std::string> Said;
    AnswerModalFormsYes(Said);
    bool Allowed = !C.Allowed;
    D.CheckCustomerKind(C.Kind, Allowed);
    FailUnansweredModalForms();
    EXPECT_EQ(Allowed, C.Allowed) << int(C.Kind);
    // Appended to a named text: GCC warns falsely on the operator+ of a temporary at -O1.
    std::string Refusal = OnArrivalPaymentCustomerText;
    Refusal += ".";
    EXPECT_EQ(Said, C.Allowed ? std::vector<std::string>{} : std::vector<std::string>{Refusal});
    EXPECT_FALSE(D.IsCustomerFixed());
  }
}
