// The ticket rules of a transport order: issuing before the prepayment, the ticket cell's button
// and click, the annulment of ticketed orders, the seat numbers a save accepts, the remote booking
// and the time limit.
#include <gtest/gtest.h>

#include "orders/transport/vkoTranspTicketRules.h"

// A paid order is issued whatever the other values are. Unpaid, an agent is refused even with the
// right, and others need the right. The invoice state then decides: the cases sit on both edges of
// the warning range, with 3 and 8 warning and 2 and 9 issuing directly.
TEST(TranspTicketRules, IssuingTicketsBeforeThePrepayment) {
  using S = TvkoTranspIssueStep;
  struct Case {
    bool Paid, Agent, Right;
    int32_t Invoice;
    S Step;
  } Cases[] = {{true, true, false, 5, S::Issue},          {false, true, true, 0, S::Refuse},
               {false, false, false, 0, S::Refuse},       {false, false, true, 2, S::Issue},
               {false, false, true, 3, S::WarnThenIssue}, {false, false, true, 8, S::WarnThenIssue},
               {false, false, true, 9, S::Issue}};
  for (const Case& C : Cases)
    EXPECT_EQ(TranspIssueTicketsStep({C.Paid, C.Agent, C.Right, C.Invoice}), C.Step)
        << C.Paid << C.Agent << C.Right << " " << C.Invoice;
}

TEST(TranspTicketRules, TheTicketCellsButtonAndClick) {
  using B = TvkoTranspTicketButton;
  // Download needs a remote order, a ticket number, no stored data and the permission, all
  // together. Each later row breaks one of these and falls back to the dialog.
  struct ButtonCase {
    bool Remote, Number, Data, Can;
    B Action;
  } Buttons[] = {{true, true, false, true, B::Download}, {true, true, true, true, B::Dialog}, {true, false, false, true, B::Dialog},
                 {false, true, false, true, B::Dialog},  {true, true, false, false, B::Dialog}};
  for (const ButtonCase& C : Buttons)
    EXPECT_EQ(TranspTicketButtonAction(C.Remote, C.Number, C.Data, C.Can), C.Action) << C.Remote << C.Number << C.Data << C.Can;
  using K = TvkoTranspTicketClick;
  // A ticket opens when the order is not avoided, the format is a real one and opening is allowed.
  // An empty format or "ERR" makes the click do nothing, while a good format without permission
  // gives NotPaid, so the user can be told why.
  struct ClickCase {
    bool Avoided;
    const char* Format;
    bool Allow;
    K Click;
  } Clicks[] = {{false, "PDF", true, K::Open}, {false, "PDF", false, K::NotPaid}, {false, "ERR", true, K::None},
                {false, "", true, K::None},    {true, "PDF", true, K::None}};
  for (const ClickCase& C : Clicks) EXPECT_EQ(TranspTicketClick(C.Avoided, C.Format, C.Allow), C.Click) << C.Format << C.Allow;
  EXPECT_EQ(TranspAvoidTicketedOrderText(true), "Аннуляция заказов перевозки с выписанными билетами запрещена. Обратитесь к туроператору.");
  EXPECT_EQ(TranspAvoidTicketedOrderText(false),
            "Аннуляция заказов с выписанными билетами запрещена. Для аннуляции необходимо удалить билеты в заказе.");
}

TEST(TranspTicketRules, SeatNumbersOfASavedOrderAgree) {
  using N = TvkoTranspSeatNumbers;
  // Both texts are matched in full, so a change of wording has to be made here too.
  const std::string Reservation =
      "Запрещено сохранение заказа с местами без номера брони, если в заказе уже есть места с номерами брони.";
  const std::string Ticket =
      "Запрещено сохранение заказа с местами без выписанных билетов, если в заказе уже есть места с выписанными билетами.";
  // The three flags are, in order, annulled, has a reservation number, has a ticket. A ticketed
  // seat here has a reservation number as well.
  const N Plain{}, Booked{false, true, false}, Ticketed{false, true, true}, AnnulledPlain{true, false, false};
  // Seats of both legs are checked as one sequence, and mixing is what is refused, in either
  // order: Plain then Booked fails just as Booked then Plain does. Ticketed out with Booked back
  // agrees on reservations but not on tickets, so it gives the ticket text. Annulled seats take no
  // part, and no seats at all are no error.
  struct Case {
    const char* Name;
    std::vector<N> Out, Back;
    std::string Error;
  } Cases[] = {{"none", {}, {}, ""},
               {"all plain", {Plain, Plain}, {Plain}, ""},
               {"a seat without reservation", {Booked, Plain}, {}, Reservation},
               {"the first decides", {Plain, Booked}, {}, Reservation},
               {"an annulled seat is left out", {Booked, AnnulledPlain}, {Booked}, ""},
               {"a return seat without ticket", {Ticketed}, {Booked}, Ticket},
               {"ticketed both ways", {Ticketed, Ticketed}, {Ticketed}, ""}};
  for (const Case& C : Cases) EXPECT_EQ(TranspSeatNumbersDisagree(C.Out, C.Back), C.Error) << C.Name;
}

TEST(TranspTicketRules, RemoteBookingAndTimeLimit) {
  using N = TvkoTranspSeatNumbers;
  const N Plain{}, Booked{false, true, false}, Ticketed{false, true, true}, Annulled{true, false, false};
  // Remote booking needs a remote order that is not avoided and has no reservation number on its
  // live seats; a single booked seat turns it off. With annulled seats alone it stays enabled, as
  // none of them counts. The time limit needs at least one live seat without a ticket, so the same
  // annulled order does not show it, while Ticketed with Plain does.
  struct Case {
    bool Avoided, Remote;
    std::vector<N> Seats;
    bool Reserve, Timelimit;
  } Cases[] = {{false, true, {Plain, Plain}, true, true},      {true, true, {Plain}, false, true},
               {false, false, {Plain}, false, false},          {false, true, {Plain, Booked}, false, true},
               {false, true, {Ticketed, Ticketed}, false, false}, {false, true, {Annulled}, true, false},
               {false, true, {Ticketed, Plain}, false, true}};
  for (const Case& C : Cases) {
    EXPECT_EQ(TranspRemoteReservationEnabled(C.Avoided, C.Remote, C.Seats), C.Reserve) << C.Avoided << C.Remote << C.Seats.size();
    // The avoided mark is not an input here, so an avoided remote order with a plain seat still
    // shows its time limit.
    EXPECT_EQ(TranspTimelimitVisible(C.Remote, C.Seats), C.Timelimit) << C.Avoided << C.Remote << C.Seats.size();
  }
  // The same lower edge as in the issuing test, where state 2 issues and state 3 warns first.
  EXPECT_FALSE(TranspInvoiceStateWarns(2));
  EXPECT_TRUE(TranspInvoiceStateWarns(3));
}
