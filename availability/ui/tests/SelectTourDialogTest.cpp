// The tour choice for a precise price and the promo action texts.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QTableWidget>
#include <QTest>

#include "availability/ui/vkoSelectTourDlg.h"
#include "clientdata/pulDBClient.h"
#include "controls/pulFormRender.h"
#include "testkit/pulDialogAnswers.h"
#include "tourism/boxes/vkcTourLoadBoxes.h"

namespace {

// The load box's tools over a list of tours: LocateTour answers for the tours with a point.
struct TTools : IvkcTourPointLoadBoxTools {
  // Handed out by pointer from GetTourLookup, so this object has to outlive the call that reads
  // the tours.
  TpulClientDataSet Tours;
  std::vector<int32_t> WithPoint;
  // The hotel and organisation last passed to SetParams, kept so that a test can check what the
  // price search asked for.
  Variant Hotel, Org;
  // Each row is an id, a name and a TourProductType. Points lists the ids LocateTour will confirm,
  // so a tour can be in the lookup and still have no point.
  TTools(std::vector<std::tuple<int32_t, const char*, int32_t>> Rows, std::vector<int32_t> Points) : WithPoint(std::move(Points)) {
    Tours.FieldDefs().Add("Id", ftInteger);
    Tours.FieldDefs().Add("Name", ftString, 60);
    Tours.FieldDefs().Add("TourProductType", ftInteger);
    Tours.CreateDataSet();
    for (auto& [Id, Name, Type] : Rows) {
      Tours.Append();
      Tours.FieldByName("Id")->SetAsVariant(Variant(Id));
      Tours.FieldByName("Name")->SetAsVariant(Variant(std::string(Name)));
      Tours.FieldByName("TourProductType")->SetAsVariant(Variant(Type));
      Tours.Post();
    }
  }
  // A linear search by id; with an empty WithPoint no tour qualifies.
  bool LocateTour(const Variant& T) override {
    for (int32_t P : WithPoint)
      if (P == T.AsInteger()) return true;
    return false;
  }
  // The narrower lookups all answer false, so LocateTour alone can vouch for a tour here.
  bool LocateTrip(const Variant&, const Variant&, const Variant&) override { return false; }
  bool LocateTourHotel(const Variant&, const Variant&, const Variant&) override { return false; }
  bool LocateTourPoint(const Variant&, const Variant&) override { return false; }
  bool LocateTripTourPoint(const Variant&, const Variant&, const Variant&, const Variant&) override { return false; }
  bool LocateTransportTourPoint(const Variant&, const Variant&, const Variant&) override { return false; }
  bool LocateDepartureTourPoint(const Variant&, const Variant&, const Variant&, const Variant&) override { return false; }
  bool LocateRouteTourPoint(const Variant&, const Variant&, const Variant&, const Variant&, const Variant&) override {
    return false;
  }
  // Only the fifth and ninth arguments are recorded; the rest are ignored.
  void SetParams(const Variant&, const Variant&, bool, const Variant&, const Variant& O, const Variant&, const Variant&,
                 const Variant&, const Variant& H) override {
    Org = O, Hotel = H;
  }
  TDataSet* GetTourLookup() override { return &Tours; }
  TDataSet* GetTourPointLookup() override { return nullptr; }
};

}  // namespace

// Of the four tours, 12 has a point but is of type 3, and 13 is of type 1 but has no point. Each
// fails one condition, which leaves 10 and 11.
TEST(SelectTourDialog, OnlyToursWithAPointAndOfTheRightKindAreOfferedAndOneIsTakenAtOnce) {
  TTools Tools({{10, "Сочи: море", 1}, {11, "Калининград", 2}, {12, "Экскурсии", 3}, {13, "Без точек", 1}}, {10, 11, 12});
  Variant Tour;
  ASSERT_TRUE(SelectTourForPrice(Tools, Variant(1), Variant(5), Tour, [](TvkoSelectTourDialog& D) {
    EXPECT_EQ(D.epTourId->count(), 3);  // the empty choice and the two tours
    EXPECT_FALSE(RenderWidgetToPng(&D, "SelectTourDialog").empty());
    // Index 0 is the empty choice, so index 2 is the second remaining tour, 11.
    D.epTourId->setCurrentIndex(2);
    D.accept();
    return D.result();
  }));
  EXPECT_EQ(Tour.AsInteger(), 11);
  EXPECT_EQ(Tools.Hotel.AsInteger(), 1);
  EXPECT_EQ(Tools.Org.AsInteger(), 5);
  // The callback accepts without touching the combo box, so the single tour must already be taken.
  // Tour still holds 11 from the first call, so reading 10 shows it was overwritten.
  TTools One({{10, "Сочи: море", 1}}, {10});
  ASSERT_TRUE(SelectTourForPrice(One, Variant(1), Variant::Null(), Tour, [](TvkoSelectTourDialog& D) {
    D.accept();
    return D.result();
  }));
  EXPECT_EQ(Tour.AsInteger(), 10);
}

TEST(SelectTourDialog, OKWithoutATourIsRefusedAndCancelAnswersNull) {
  // Two tours qualify, so neither is chosen in advance and the dialog opens on the empty choice.
  TTools Tools({{10, "Сочи", 1}, {11, "Калининград", 1}}, {10, 11});
  std::vector<std::string> Messages;
  // Must be in place before accept(), whose refusal raises a message; the text is collected in
  // Messages.
  AnswerModalFormsYes(Messages);
  // Starts at 99 so that the null check proves cancelling clears the variable instead of leaving
  // it alone.
  Variant Tour = Variant(99);
  EXPECT_FALSE(SelectTourForPrice(Tools, Variant(1), Variant::Null(), Tour, [](TvkoSelectTourDialog& D) {
    D.accept();
    // A refused OK leaves the result at 0, so the dialog still needs the reject() that follows.
    EXPECT_EQ(D.result(), 0);
    D.reject();
    return D.result();
  }));
  FailUnansweredModalForms();
  EXPECT_TRUE(Tour.IsNull());
  EXPECT_EQ(Messages, std::vector<std::string>{"Поле не может быть пустым."});
}

TEST(HotelActionDetails, TextsOfTheActionKinds) {
  TvkoHotelActionDetail Promo;
  Promo.ActionTypeId = 1, Promo.ShortName = "Раннее бронирование";
  TvkoHotelActionDetail Percent;
  Percent.ActionTypeId = 5, Percent.PercentValue = Variant(15.0), Percent.TripPeriodText = "с 01.06.2027";
  TvkoHotelActionDetail NoPercent;
  // PercentValue stays unset, which must give no information lines at all, not an empty
  // percentage.
  NoPercent.ActionTypeId = 5;
  TvkoHotelActionDetail Price;
  // Day 46539 is 01.06.2027 and day 46630 is 31.08.2027, the period expected in the first line of
  // its text.
  Price.ActionTypeId = 6, Price.CurrencyId = Variant(1), Price.Price = Variant(Currency::FromInt(5000)),
  Price.OldPrice = Variant(Currency::FromInt(6000)), Price.CurrencyCode = "RUB",
  Price.BeginDate = Variant(TDateTime(46539)), Price.EndDate = Variant(TDateTime(46630));
  // Dates holds two lines: when the action runs, then the arrivals it covers. Unset dates read
  // "(Всегда)" and an empty TripPeriodText reads "(Любой)".
  struct Case {
    TvkoHotelActionDetail A;
    std::string Dates;
    std::vector<std::string> Info;
  } Cases[] = {
      {Promo, "Проводится: (Всегда)\r\nДля заездов: (Любой)", {"Акция:\r\n Раннее бронирование"}},
      {Percent, "Проводится: (Всегда)\r\nДля заездов: с 01.06.2027", {"15%"}},
      {NoPercent, "Проводится: (Всегда)\r\nДля заездов: (Любой)", {}},
      {Price, "Проводится: с 01.06.2027 по 31.08.2027\r\nДля заездов: (Любой)", {"от 5000.00 RUB", "(6000.00 RUB)"}},
  };
  for (const Case& C : Cases) {
    EXPECT_EQ(ActionTripDatesText(C.A), C.Dates);
    EXPECT_EQ(ActionInformationLines(C.A), C.Info);
  }
  TvkoHotelActionDetailsDialog D;
  // Three actions are passed and three grid rows expected, one for each.
  D.Setup({Promo, Percent, Price}, "Акции: Морская звезда, Стандарт");
  D.show();
  EXPECT_EQ(D.gvHotelActionsDetail->rowCount(), 3);
  EXPECT_FALSE(RenderWidgetToPng(&D, "HotelActionDetailsDialog").empty());
}
