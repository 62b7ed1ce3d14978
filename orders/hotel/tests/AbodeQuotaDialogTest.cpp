// The hotel reservation dialog of an order over its quota lines, without a server: which lines it
// offers and how, the document of the rooms chosen, and the texts of the server's refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "availability/ui/vkoReservationBoardLoadBx.h"
#include "availability/ui/vkoAbodeQuotaReservationDlg.h"
#include "orders/hotel/vkoAbodeQuotaBooking.h"

namespace {

// Matches may overlap, because the search resumes one character after each hit: "aa" is found
// twice in "aaa".
int Occurrences(const std::string& Text, const std::string& What) {
  int N = 0;
  for (size_t At = Text.find(What); At != std::string::npos; At = Text.find(What, At + 1)) ++N;
  return N;
}

}  // namespace

TEST(AbodeQuotaDialog, QuotaLinesBecomeOfferRows) {
  std::vector<TvkoAbodeQuotaLine> Lines(3);
  // The braces fill the fields by position, so a new or moved field in the line type shifts these
  // values. Here 71 comes back as HotelVisitTimetableId and 5 as Quantity; the first flag, set on
  // the second line, comes back as ByRequest.
  Lines[0] = {7, 71, 0, 5, false, false, "Квота сезона", "Д-1", "Свободный", "Q=7;1"};
  Lines[1] = {7, 72, 0, 0, true, false, "Квота сезона", "Д-1", "", "Q=7;2"};
  Lines[2] = {8, 81, 0, 3, false, true, "Квота праздников", "Д-2", "", "Q=8;1"};
  struct Case {
    bool MayAfterStopSale;
    std::vector<int32_t> Ids;
  };
  // The stopped line stands last, so rows 0 and 1 are the same in both cases and their checks can
  // be shared.
  for (const Case& C : {Case{false, {1, 2}}, Case{true, {1, 2, 3}}}) {
    const std::vector<TvkoOfferRow> Rows = TvkoAbodeQuotaReservationDialog::OfferRowsOf(Lines, "Стандарт", C.MayAfterStopSale);
    std::vector<int32_t> Ids;
    for (const TvkoOfferRow& R : Rows) Ids.push_back(R.Id);
    EXPECT_EQ(Ids, C.Ids) << "a line under a stop sale only for who may book after it";
    // A failed EXPECT_EQ lets the test run on, so this stops it before Rows[0] and Rows[1] are
    // read from too short a list.
    ASSERT_GE(Rows.size(), 2u);
    EXPECT_EQ(Rows[0].QuotaName, "Квота сезона (Свободный)");
    EXPECT_EQ(Rows[0].Quantity, 5);
    EXPECT_FALSE(Rows[0].ByRequest);
    EXPECT_EQ(Rows[0].ReservationLine, "Q=7;1");
    EXPECT_EQ(Rows[0].HotelVisitTimetableId, 71);
    EXPECT_EQ(Rows[1].QuotaName, "Квота сезона");
    EXPECT_TRUE(Rows[1].ByRequest);
    // rfind from position 0 can match only at the start, which makes this a prefix check; the text
    // after the comma is left open.
    EXPECT_EQ(Rows[1].RoomCategoryName.rfind("Стандарт, ", 0), 0u);
    if (Rows.size() == 3) {
      EXPECT_TRUE(Rows[2].Confirm) << "booked after a stop sale: confirmed later";
    }
  }
}

TEST(AbodeQuotaDialog, TheDocumentHoldsEveryChosenRoomWithItsPlaces) {
  const std::string Text = BuildAbodeReservationDocument(
      {{"Q=7;1", 2, {{1, false}, {1, false}, {5, true}}}, {"Q=7;2", 1, {{1, false}}}, {"Q=7;3", 0, {{1, false}}}});
  // The trailing space keeps out longer element names with the same beginning, such as
  // ReservationList.
  EXPECT_EQ(Occurrences(Text, "<Reservation "), 3);
  EXPECT_EQ(Occurrences(Text, "Line=\"Q=7;1\""), 2);
  EXPECT_EQ(Occurrences(Text, "Line=\"Q=7;2\""), 1);
  EXPECT_EQ(Occurrences(Text, "Q=7;3"), 0) << "a line without rooms asks for none";
  // The place list is repeated for each room: 2 rooms with one extra place give 2 EXT, and 2 * 2 +
  // 1 * 1 gives 5 BASE.
  EXPECT_EQ(Occurrences(Text, "PlaceKind=\"EXT\""), 2);
  EXPECT_EQ(Occurrences(Text, "PlaceKind=\"BASE\""), 5);
  EXPECT_EQ(Text, BuildAbodeReservationDocument({{"Q=7;1", 2, {{1, false}, {1, false}, {5, true}}},
                                                 {"Q=7;2", 1, {{1, false}}}}));
  EXPECT_EQ(BuildAbodeReservationDocument("Q=7;1", 2, {{1, false}}),
            BuildAbodeReservationDocument({{"Q=7;1", 2, {{1, false}}}}));
}

TEST(AbodeQuotaDialog, RefusalsAreToldInWords) {
  TvkoReservationBoardLoadBox Board;
  // FAIL() returns from the function it stands in, so it needs a void lambda; it marks the test
  // failed but leaves only the lambda.
  Board.CallServer = [](const TprotCall&, std::vector<Variant>&) { FAIL() << "no server call expected"; };
  TvkoAbodeReservationDialogRecord R;
  R.HotelName = "Морская звезда";
  TvkoAbodeQuotaReservationDialog D(Board, R, false);
  struct Case {
    int32_t Code;
    const char* Text;
  };
  // The last code, -2, has no wording of its own and gets the general text with the number put in.
  for (const Case& C : {Case{-3, "Бронирование невозможно: квота не предлагает выбранные номера на эти даты"},
                        Case{-6, "Недостаточно номеров для бронирования, а бронирование по запросу квота не допускает"},
                        Case{-7, "Бронирование на прошедшие даты невозможно"},
                        Case{-8, "Продажа номеров по квоте остановлена"},
                        Case{-2, "Операция бронирования завершилась неудачно (код -2)"}})
    EXPECT_EQ(D.ReserveErrorText(C.Code), C.Text);
  EXPECT_EQ(D.windowTitle().toStdString(), "Стоимость и оформление заказа: Морская звезда");
}
