// What forbids the annulment of a whole book, in the order the command asks: non-standard services
// in the agency edition, ticketed seats (with the edition's text), unsaved new orders.
#include <gtest/gtest.h>

#include "orders/editor/vkoOrderBookAvoidCommand.h"
#include "orders/model/tests/OrderBookFixture.h"

namespace {

// The two obstacles, a ticketed seat and a non-standard service, are independent; the last kind
// carries both, so that the text returned tells which check comes first.
enum TBookKind { bkPlain, bkTicket, bkNonStandard, bkTicketAndNonStandard };

// Whatever the kind, the book gets a hotel order with a room and a transport order with a seat.
// The rows are tied by their ids (room 11 to order 1, seat 31 to order 2), so an id has to change
// in both places.
void Fill(TOrderBookFixture& Book, TBookKind Kind) {
  Book.Row(Book.AbodeOrders(), {{"Id", V(1)}, {"OrderNumber", V(1)}});
  Book.Row(Book.Rooms(), {{"Id", V(11)}, {"AbodeOrderId", V(1)}, {"IsAvoided", B(false)}});
  if (Kind == bkNonStandard || Kind == bkTicketAndNonStandard)
    Book.Row(Book.RoomServices(), {{"Id", V(21)}, {"AbodeOrderId", V(1)}, {"AbodeOrderRoomId", V(11)}, {"NonStandardServiceId", V(5)},
                             {"IsAvoided", B(false)}});
  Book.Row(Book.TranspOrders(), {{"Id", V(2)}, {"OrderNumber", V(2)}});
  // The seat row is there for each kind and only its ticket number differs, so the plain case also
  // proves that a seat with an empty number does not count as ticketed.
  Book.Row(Book.Seats(), {{"Id", V(31)}, {"TranspOrderId", V(2)}, {"IsAvoided", B(false)},
                    {"TicketNumber", Variant(Kind == bkTicket || Kind == bkTicketAndNonStandard ? "555-0101" : "")}});
}

}  // namespace

TEST(OrderBookAvoidCommand, RefusalsInTheOrderTheCommandAsks) {
  const std::string NonStandard =
      "Аннуляция нестандартных услуг, заказов запрещена.\nДля получения более подробной информации обратитесь в компанию "
      "туроператор.";
  const std::string TicketAgency = "Аннуляция заявки с выписанными билетами запрещена. Обратитесь к туроператору.";
  const std::string TicketOperator =
      "Аннуляция заявки с выписанными билетами запрещена. Для аннуляции необходимо удалить билеты.";
  struct Case {
    const char* Name;
    TBookKind Kind;
    bool AgentClient;
    bool NewOrder;
    std::string Expected;
  };
  // An empty expected text means that the annulment may go on. The same kind is run with both
  // values of AgentClient for a ticketed seat, since the edition picks the wording there.
  const Case Cases[] = {
      {"nothing forbids it", bkPlain, false, false, ""},
      {"a ticketed seat, the operator's editor", bkTicket, false, false, TicketOperator},
      {"a ticketed seat, the agency's editor", bkTicket, true, false, TicketAgency},
      {"non-standard services matter in the agency's editor only", bkNonStandard, false, false, ""},
      {"non-standard services come first for the agency", bkTicketAndNonStandard, true, false, NonStandard},
      {"a new order beside saved ones", bkPlain, false, true, "В заявке есть новые заказы. Для выполнения аннуляции их необходимо удалить."},
  };
  for (const Case& C : Cases) {
    TOrderBookFixture Book;
    Fill(Book, C.Kind);
    Book.Open();
    // The new order is added after the open, with the book's frame in edit, so it stays unsaved
    // beside the orders that Fill stored.
    if (C.NewOrder) {
      ASSERT_TRUE(Book.Tree->GetOrderBookDataFrame()->Edit());
      Book.NewRow(dfnCustomOrder, {{"OrderNumber", V(9)}});
    }
    EXPECT_EQ(OrderBookAvoidanceRefusal(*Book.Tree, C.AgentClient), C.Expected) << C.Name;
  }
}
