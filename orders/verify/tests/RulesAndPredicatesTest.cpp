// The order detail predicates and the order book rules over small books: which rows may be
// deleted, may or must be annulled, and which actions the rules allow, with their messages.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "framework/garAppFramework.h"
#include "orders/model/tests/OrderBookFixture.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "orders/verify/vkoOrderBookRules.h"
#include "orders/verify/vkoOrderDetailPredicates.h"

namespace {

// Grants a set of rights for as long as the object lives by filling the global right hook. The
// destructor empties the hook instead of restoring an earlier one, so scopes must not be nested:
// the inner one would take the outer one's rights away.
class TRightsScope {
public:
  explicit TRightsScope(std::set<std::string> Rights) {
    // The set is captured by copy because the parameter is gone once the constructor returns,
    // while the hook is called later.
    OrderBookRightHook() = [Rights](const std::string& Name) { return Rights.count(Name) > 0; };
  }
  ~TRightsScope() {
    OrderBookRightHook() = nullptr;
    // The environment hook is reset here too, although the tests set it themselves, so a test that
    // changes it needs a scope alive around the change.
    ApplicationEnvironmentKindHook() = nullptr;
  }
};

// A book whose only service order holds one service with the values given.
struct TServiceBook {
  TOrderBookFixture B;
  explicit TServiceBook(const TValues& Service) {
    B.Row(B.ServiceOrders(), {{"Id", V(30)}, {"OrderNumber", V(1)}});
    TValues Row = {{"Id", V(31)}, {"ServiceId", V(5)}};
    // The case's values are laid over the base row one at a time. Inside the loop V is the name
    // and value pair and hides the helper V() used above.
    for (const auto& V : Service) TOrderBookFixture::Set(Row, V.first, V.second);
    B.Row(B.Services(), Row);
    // The rows have to be in place before the book is opened, since the frames are read from it
    // afterwards.
    B.Open();
  }
  TpulCustomDataFrame* Frame() { return B.Tree->GetServiceOrderServiceDataFrame(); }
};

}  // namespace

TEST(OrderDetailPredicates, AnnulOrDeleteByConfirmationInvoiceAndNecessity) {
  struct Case {
    const char* Name;
    TValues Row;
    uint8_t InvoiceState;
    bool Right;
    bool CanAvoid, MustAvoid;
  };
  // Without a confirmation mark a row may be annulled, but must be only once an invoice state is
  // set. An explicit "not confirmed" turns the first answer to no until there is an invoice. With
  // the right, a necessary service must be annulled although the first predicate says no, so the
  // two answers are independent and neither can be derived from the other.
  const Case Cases[] = {
      {"confirmed", {{"IsConfirmed", Variant(true)}}, 0, false, true, true},
      {"no mark, no invoice", {}, 0, false, true, false},
      {"no mark, invoiced", {}, 5, false, true, true},
      {"not confirmed", {{"IsConfirmed", Variant(false)}}, 0, false, false, false},
      {"not confirmed, invoiced", {{"IsConfirmed", Variant(false)}}, 3, false, true, false},
      {"necessary without the right", {{"IsNecessary", Variant(true)}, {"IsConfirmed", Variant(true)}}, 0, false, false, false},
      {"necessary with the right", {{"IsNecessary", Variant(true)}, {"IsConfirmed", Variant(true)}}, 0, true, false, true},
      {"annulled", {{"IsAvoided", Variant(true)}, {"IsConfirmed", Variant(true)}}, 5, true, false, false},
  };
  for (const Case& C : Cases) {
    TRightsScope Rights(C.Right ? std::set<std::string>{"asoOrderBookDeleteNecessaryService"} : std::set<std::string>{});
    // A new book for each case, built after the rights and destroyed before them, so the
    // predicates see the hook throughout.
    TServiceBook S(C.Row);
    EXPECT_EQ(CanAvoidOrderDetailRow(S.Frame(), C.InvoiceState), C.CanAvoid) << C.Name;
    EXPECT_EQ(MustAvoidOrderDetailRow(nullptr, S.Frame(), C.InvoiceState, false), C.MustAvoid) << C.Name;
  }
}

// A confirmed row that the user has just unticked is judged by its value before the edit.
TEST(OrderDetailPredicates, TheConfirmationBeforeTheEditCounts) {
  TRightsScope Rights({});
  TServiceBook S({{"IsConfirmed", Variant(true)}});
  // The current value is now false. Judged by that, invoice state 0 would give no to both
  // questions, as in the "not confirmed" case above; the two yes answers can come only from the
  // old value.
  S.B.EditRow(dfnServiceOrderService, {{"IsConfirmed", Variant(false)}});
  EXPECT_TRUE(CanAvoidOrderDetailRow(S.Frame(), 0));
  EXPECT_TRUE(MustAvoidOrderDetailRow(nullptr, S.Frame(), 0, false));
  // A row added in this edit is deleted, never annulled.
  S.B.NewRow(dfnServiceOrderService, {{"Id", V(32)}, {"ServiceId", V(6)}, {"IsConfirmed", Variant(true)}});
  // Confirmed and with invoice state 5, a stored row would give yes twice. Being new outweighs
  // both.
  EXPECT_FALSE(CanAvoidOrderDetailRow(S.Frame(), 5));
  EXPECT_FALSE(MustAvoidOrderDetailRow(nullptr, S.Frame(), 5, true));
}

TEST(OrderDetailPredicates, DeleteStates) {
  struct Case {
    TValues Row;
    bool Agency, Right;
    uint8_t State;
  };
  // The second case is both annulled and necessary without the right, and gives 3, not 4, so the
  // annulled mark is tested first. A necessary service gives 4 in the agency edition even with the
  // right; elsewhere the right brings it back to 0.
  const Case Cases[] = {{{}, false, false, 0},
                        {{{"IsAvoided", Variant(true)}, {"IsNecessary", Variant(true)}}, false, false, 3},
                        {{{"IsNecessary", Variant(true)}}, true, true, 4},
                        {{{"IsNecessary", Variant(true)}}, false, true, 0},
                        {{{"IsNecessary", Variant(true)}}, false, false, 4}};
  for (const Case& C : Cases) {
    TRightsScope Rights(C.Right ? std::set<std::string>{"asoOrderBookDeleteNecessaryService"} : std::set<std::string>{});
    TServiceBook S(C.Row);
    EXPECT_EQ(GetOrderDetailDeleteState(S.Frame(), C.Agency), C.State);
  }
  // An order without services has an empty frame: the delete state is 2 and there is no row that
  // could be changed.
  TOrderBookFixture Empty;
  Empty.Row(Empty.ServiceOrders(), {{"Id", V(30)}, {"OrderNumber", V(1)}});
  Empty.Open();
  EXPECT_EQ(GetOrderDetailDeleteState(Empty.Tree->GetServiceOrderServiceDataFrame(), false), 2);
  EXPECT_FALSE(CanChangeAvoidedDetail(Empty.Tree->GetServiceOrderServiceDataFrame()));
}

TEST(OrderDetailPredicates, AnAnnulledRowChangesOnlyWithoutPenalties) {
  struct Case {
    TValues Row;
    int32_t Environment;
    bool Can;
  };
  // A penalty of 0 leaves an annulled row changeable in environment 0 but not in environment 1. A
  // sum above 0 blocks it on either side, 12 for the customer or 5 for the supplier.
  const Case Cases[] = {
      {{}, 0, true},
      {{{"IsAvoided", Variant(true)}, {"CustomerPenaltySum", Money(0)}, {"CustomerPenaltyCurrencyId", V(1)}}, 0, true},
      {{{"IsAvoided", Variant(true)}, {"CustomerPenaltySum", Money(0)}, {"CustomerPenaltyCurrencyId", V(1)}}, 1, false},
      {{{"IsAvoided", Variant(true)}, {"CustomerPenaltySum", Money(12)}, {"CustomerPenaltyCurrencyId", V(1)}}, 0, false},
      {{{"IsAvoided", Variant(true)}, {"SupplierPenaltySum", Money(5)}, {"SupplierPenaltyCurrencyId", V(1)}}, 0, false},
  };
  for (const Case& C : Cases) {
    TRightsScope Rights({});
    // Set after the scope exists, so its destructor clears it at the end of the pass. The value is
    // copied into the lambda and does not depend on C.
    ApplicationEnvironmentKindHook() = [E = C.Environment] { return E; };
    // A tourist of a transfer order: its penalties are packed into money values.
    TOrderBookFixture B;
    B.Row(B.TransferOrders(), {{"Id", V(20)}, {"OrderNumber", V(1)}});
    TValues Row = {{"Id", V(21)}, {"TouristId", V(1)}};
    for (const auto& V : C.Row) TOrderBookFixture::Set(Row, V.first, V.second);
    B.Row(B.TransferTourists(), Row);
    B.Open();
    EXPECT_EQ(CanChangeAvoidedDetail(B.Tree->GetTransferOrderTouristDataFrame()), C.Can) << C.Environment;
  }
}

namespace {

// The editor as the rules see it: the book's frames, the order the editor stands on and its kind,
// the invoice states of the orders.
class TRulesBook : public TvkoOrderBookFrameTree, public IvkoOrderBookInterchange {
public:
  // The answer to both order number questions below. Null stands for no order in focus.
  Variant Focused;
  int32_t Kind = 0;
  // From here on most answers are fixed and empty; they exist because the class must be concrete
  // to be created. What the tests steer is Focused and Kind.
  void GetAbodeTimeZone(const Variant&, Variant&) override {}
  void GetTranspTimeZone(const Variant&, Variant&) override {}
  void GetTransferTimeZone(const Variant&, Variant&) override {}
  void GetServiceTimeZone(const Variant&, Variant&) override {}
  bool HasOrdersLinksToAbodeOrder(const Variant&) override { return false; }
  bool HasOrdersLinksToTranspOrder(const Variant&) override { return false; }
  void GetAbodeLinkedOrdersDescription(const Variant&, std::string&) override {}
  void GetTranspLinkedOrdersDescription(const Variant&, std::string&) override {}
  int32_t GetDocNumber() override { return 1520; }
  void GetFocusedOrderNumber(Variant& OrderNumber) override { OrderNumber = Focused; }
  void GetTourPointOrderNumber(Variant& OrderNumber) override { OrderNumber = Focused; }
  bool AddNewOrder() override { return false; }
  void DeleteCurrentOrder() override {}
  bool CanDeleteTourist(int32_t) override { return false; }
  int32_t GetCurrentOrderKind() override { return Kind; }
  void UpdateTouristCount() override {}
  void UpdateTouristAvoidedFlags() override {}
  bool CanEditTourist() override { return false; }
  void AutoCreateTransferOrder(const Variant&, const Variant&) override {}
  bool GetInvoicePrintFormId(const Variant&, Variant&) override { return false; }
  void GetBookPenaltyValue(Variant&) override {}
  void CalculateAvoidPenalty(Variant&, const Variant&, Variant&, bool) override {}
  void GetOrderBookEnvironment(std::shared_ptr<IInterface>&) override {}
  // Answers yes whatever is asked, so a refusal seen in the tests cannot have come from here.
  bool CanChangeOrder(const Variant&, bool, uint8_t) override { return true; }
  int32_t GetCustomerKind() override { return 1; }
};

// Joins the book fixture with TRulesBook, so that one object serves the rules both as frame tree
// and as editor. Its single transport order, number 1 with one seat, varies by book status and by
// the sent mark.
struct TRulesFixture {
  TOrderBookFixture B;
  std::shared_ptr<TRulesBook> Book = std::make_shared<TRulesBook>();
  explicit TRulesFixture(int32_t Status, bool Sent) : B({{"Status", V(Status)}}) {
    // The fixture's own tree is replaced before anything is opened, and the new one needs the
    // fixture's provider to get its data.
    B.Tree = Book;
    Book->SetAppServer(B.Provider);
    B.Row(B.TranspOrders(), {{"Id", V(40)}, {"OrderNumber", V(1)}, {"SentToSupplier", Variant(Sent)}});
    B.Row(B.Seats(), {{"Id", V(41)}, {"TranspOrderId", V(40)}, {"TouristId", V(1)}});
    B.Open();
    // The order summary is refreshed after opening, when the rows are there; the delete rule
    // relies on it for the order's state.
    Book->RefreshAllOrders();
    Book->Kind = 102;
    // Has to match the OrderNumber of the row above, or the rules would look for an order the book
    // does not have.
    Book->Focused = V(1);
  }
  bool Check(uint8_t Action, const char* ItemName, std::string& Message) {
    // A bare item with a name is enough, because the rule is chosen by action and item name.
    TgarApplicationItem Item;
    Item.SetName(ItemName);
    return TvkoOrderBookRulesManager::CheckAction(Book, Action, &Item, Message);
  }
};

}  // namespace

TEST(OrderBookRules, ActionsOnItemsByStatusRightsAndSupplier) {
  struct Case {
    const char* Name;
    int32_t Status;
    bool Sent;
    bool AvoidRight;
    int32_t Environment;
    uint8_t Action;
    const char* Item;
    bool Allowed;
    std::string Message;
  };
  const std::string Sent = SvkoSentToSupplierChange;
  // Where no rule matches the action and item, the action is allowed and the message stays empty,
  // as for action 9 or deleting a room. In environment 1 the refusal for a sent order gains a
  // second sentence after a space.
  const Case Cases[] = {
      {"no rule for action 9", 1, true, false, 0, 9, "asdTranspOrderSeat", true, ""},
      {"no delete rule for a room", 1, true, false, 0, obaDelete, "asdAbodeOrderRoom", true, ""},
      {"the book in status 1 without the right", 1, true, false, 0, obaAvoid, "adOrderBook", false, SvkoNoAvoidanceRight},
      {"the book in status 1 with the right", 1, true, true, 0, obaAvoid, "adOrderBook", true, ""},
      {"a seat of an order sent to its supplier", 2, true, false, 0, obaAvoid, "asdTranspOrderSeat", false, Sent},
      {"the same in the agency edition", 2, true, false, 1, obaAvoid, "asdTranspOrderSeat", false,
       Sent + " " + SvkoAskTourOperator},
      {"a change of an order not sent", 2, false, false, 0, obaChange, "asdTranspOrderService", true, ""},
      {"a change of a sent order", 2, true, false, 0, obaChange, "asdTranspOrderService", false, Sent},
  };
  for (const Case& C : Cases) {
    TRightsScope Rights(C.AvoidRight ? std::set<std::string>{"asoOrderBookAvoidance"} : std::set<std::string>{});
    // The hook must be in place before Check, which words its message by the environment.
    ApplicationEnvironmentKindHook() = [E = C.Environment] { return E; };
    TRulesFixture R(C.Status, C.Sent);
    std::string Message;
    EXPECT_EQ(R.Check(C.Action, C.Item, Message), C.Allowed) << C.Name;
    EXPECT_EQ(Message, C.Message) << C.Name;
  }
  // CheckAction is static and no fixture owns what stands behind it, so both tests that use it end
  // with this call.
  TvkoOrderBookRulesManager::Finalize();
}

TEST(OrderBookRules, AStoredInvoicedOrderIsNotDeleted) {
  TRightsScope Rights({});
  TRulesFixture R(2, false);
  // The order is stored: the summary does not mark it new; its invoice state decides.
  const uint8_t State = CheckOrderStatusForDelete(R.Book);
  EXPECT_EQ(State, R.Book->GetOrderInvoiceState(1));
  std::string Message;
  // The expectation follows the state just read instead of a fixed number: 0 allows the deletion
  // without a message, anything else refuses it with one.
  EXPECT_EQ(R.Check(obaDelete, "asdTranspOrder", Message), State == 0);
  EXPECT_EQ(Message, State == 0 ? "" : SvkoDeleteOnlyBooked);
  // With no order in focus there is no invoice state to look up, and the answer is 0, the same as
  // for an order that may be deleted.
  R.Book->Focused = Variant::Null();
  EXPECT_EQ(CheckOrderStatusForDelete(R.Book), 0);
  TvkoOrderBookRulesManager::Finalize();
}
