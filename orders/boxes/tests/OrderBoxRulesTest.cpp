// The order box's rules for linked orders, linked tourists and annulment, case by case.
#include <gtest/gtest.h>

#include "runtime/pulVariants.h"
#include "orders/boxes/vkoOrderBoxRules.h"

namespace {

// Null in these tables means a value that is not there: no linked order, no return leg, no
// supplier, no answer yet. It differs from a false or a zero, and several cases below turn on that
// difference.
const Variant N = Variant::Null();
Variant V(int32_t I) { return Variant(I); }
Variant B(bool Value) { return Variant(Value); }

// The offer needs both halves: when either the hotel or the transport side has no free order, the
// result is -1 for both, even if the other side has one. Annulled orders and orders already named
// by a live transfer do not count as free.
TEST(OrderBoxRules, TheTransferOfferTakesTheFirstHotelAndTransportOrdersNoTransferServes) {
  struct Case {
    const char* Name;
    std::vector<TvkoLinkAbodeOrder> Abode;
    // The third value is the Id of the order's return leg. With rows 11 and 10, where 10 names 11,
    // row 11 is passed over because another row names it, so the answer is index 1.
    std::vector<TvkoLinkTranspOrder> Transp;
    // In order: the hotel order of the departure transfer, the hotel order of the arrival
    // transfer, the transport order of the departure transfer, the transport order of the arrival
    // transfer, and the annulled mark. A match in either direction takes the order out of the
    // offer.
    std::vector<TvkoLinkTransferOrder> Transfers;
    // These are positions in the lists above, not order Ids: transport order 11 in second place is
    // expected as 1.
    int Abode0, Transp0;
  };
  const Case Cases[] = {
      {"one of each, no transfer", {{V(1), B(false)}}, {{V(10), B(false), N}}, {}, 0, 0},
      {"no hotel order", {}, {{V(10), B(false), N}}, {}, -1, -1},
      {"no transport order", {{V(1), B(false)}}, {}, {}, -1, -1},
      {"an annulled hotel order", {{V(1), B(true)}}, {{V(10), B(false), N}}, {}, -1, -1},
      {"an annulled transport order", {{V(1), B(false)}}, {{V(10), B(true), N}}, {}, -1, -1},
      {"the first hotel order served by a departure transfer: the second is offered",
       {{V(1), B(false)}, {V(2), B(false)}}, {{V(10), B(false), N}},
       {{V(1), N, N, N, B(false)}}, 1, 0},
      {"a hotel order served by an arrival transfer", {{V(1), B(false)}}, {{V(10), B(false), N}},
       {{N, V(1), N, N, B(false)}}, -1, -1},
      {"an annulled transfer serves nobody", {{V(1), B(false)}}, {{V(10), B(false), N}},
       {{V(1), V(1), V(10), V(10), B(true)}}, 0, 0},
      {"the transport order served by an arrival transfer: the next one", {{V(1), B(false)}},
       {{V(10), B(false), N}, {V(11), B(false), N}}, {{N, N, N, V(10), B(false)}}, 0, 1},
      {"the transport order served by a departure transfer", {{V(1), B(false)}}, {{V(10), B(false), N}},
       {{N, N, V(10), N, B(false)}}, -1, -1},
      {"a return leg is not offered: its outbound order is", {{V(1), B(false)}},
       {{V(11), B(false), N}, {V(10), B(false), V(11)}}, {}, 0, 1},
      {"an outbound order named by its return leg is skipped", {{V(1), B(false)}},
       {{V(10), B(false), V(11)}, {V(11), B(false), N}}, {}, 0, 0},
  };
  for (const Case& C : Cases) {
    const TvkoLinkPair P = FindUnlinkedOrderPair(C.Abode, C.Transp, C.Transfers);
    EXPECT_EQ(P.Abode, C.Abode0) << C.Name;
    EXPECT_EQ(P.Transp, C.Transp0) << C.Name;
    // Checking one index is enough here, since the expected indexes are either both -1 or both
    // valid.
    EXPECT_EQ(P.Found(), C.Abode0 >= 0) << C.Name;
  }
}

// Rows that still hold a seat and are not annulled are compared with the linked orders' tourists.
// One who is missing there is proposed for deletion if his row may be deleted, otherwise for
// annulment.
TEST(OrderBoxRules, TouristsTheLinkedOrdersLackAreProposedForDeletionOrAnnulment) {
  // Rows: Id, TouristId, TouristTypeId, IsAvoided.
  const std::vector<TvkoOrderTouristRow> Rows = {
      {V(100), V(1), V(1), B(false)},  // in the linked orders: nothing
      {V(101), V(2), V(1), B(false)},  // lacking, deletable: 2
      {V(102), V(3), V(3), B(false)},  // lacking, not deletable: 4
      {V(103), V(4), V(2), B(false)},  // without a seat: never
      {V(104), V(5), V(1), B(true)},   // annulled: never
  };
  // The linked tourists come as text, while the rows hold integers, so "1" has to match tourist 1.
  // The first callback receives the row's Id (101), the second the TouristId (2); swapping them
  // would change the outcome.
  const auto Actions = CollectLinkedTourists(
      Rows, {"1"}, [](const Variant& RowId) { return RowId.AsInteger() == 101; },
      [](const Variant& TouristId) { return Variant(TouristId.AsInteger() * 10); });
  ASSERT_EQ(Actions.size(), 2u);
  EXPECT_EQ(Actions[0].TouristId.AsInteger(), 2);
  EXPECT_EQ(Actions[0].Action, ltaDeleteTourist);
  // The type comes from the callback, 2 * 10 = 20, and not from the row, whose own type is 1.
  EXPECT_EQ(Actions[0].TouristTypeId.AsInteger(), 20);
  EXPECT_EQ(Actions[1].TouristId.AsInteger(), 3);
  EXPECT_EQ(Actions[1].Action, ltaAvoidTourist);
}

// This is the opposite direction: the linked orders' tourists are walked, and those with a live
// row here are dropped. Tourist 1 is present, 4 gets a null type and 5 fails the age check, which
// leaves 2 and 3.
TEST(OrderBoxRules, TouristsThisOrderLacksAreProposedForAddingWhenTheirAgeFits) {
  const std::vector<TvkoOrderTouristRow> Rows = {
      {V(100), V(1), V(1), B(false)},
      {V(101), V(2), V(1), B(true)},  // annulled here: may be added again
  };
  // Tourist 4 has no type for this order, tourist 5 fails the age check.
  const auto Actions = FillLinkedTouristRequests(
      Rows, {"1", "2", "3", "4", "5"},
      [](const Variant& T) { return T.AsInteger() == 4 ? Variant::Null() : Variant(T.AsInteger() == 3 ? 3 : 1); },
      [](const Variant& T) { return T.AsInteger() != 5; });
  ASSERT_EQ(Actions.size(), 2u);
  EXPECT_EQ(Actions[0].TouristId.AsInteger(), 2);
  EXPECT_EQ(Actions[0].Action, ltaAddTourist);
  EXPECT_EQ(Actions[1].TouristId.AsInteger(), 3);
  // Tourist 3 has no row in this order, so his type can only come from the callback.
  EXPECT_EQ(Actions[1].TouristTypeId.AsInteger(), 3);
}

TEST(OrderBoxRules, WhoMayAnnulAnOrder) {
  struct Case {
    const char* Name;
    // In order: agency edition, the order's supplier, the subagency, the agency, and the right to
    // annul. A subagency, when given, replaces the agency in the comparison: supplier 7 with
    // subagency 9 and agency 7 is not its own.
    TvkoAvoidPermission P;
    bool OwnSupplier, Permitted;
  };
  const Case Cases[] = {
      {"agency edition: anyone", {true, N, N, N, false}, false, true},
      {"agency: its own supplier", {true, V(7), N, V(7), false}, true, true},
      {"agency: another supplier", {true, V(8), N, V(7), false}, false, true},
      {"subagency compares with the subagency", {true, V(9), V(9), V(7), false}, true, true},
      {"subagency never with the agency", {true, V(7), V(9), V(7), false}, false, true},
      {"no supplier", {true, N, N, V(7), false}, false, true},
      {"operator without the right", {false, V(7), N, V(7), false}, false, false},
      {"operator with the right", {false, V(7), N, V(7), true}, false, true},
  };
  for (const Case& C : Cases) {
    // Outside the agency edition the answer is false even where supplier and agency are both 7.
    // Being one's own supplier does not decide the permission in these cases: the agency edition
    // permits regardless, the operator needs the right.
    EXPECT_EQ(IsAgencyOwnSupplier(C.P), C.OwnSupplier) << C.Name;
    EXPECT_EQ(IsOrderAvoidPermitted(C.P), C.Permitted) << C.Name;
  }
  // An empty text means no refusal. An order already sent to the supplier is refused first, so its
  // message appears even when the privilege is missing too.
  EXPECT_EQ(LinkedOrderAvoidRefusal(true, false), "");
  EXPECT_EQ(LinkedOrderAvoidRefusal(true, true), "Связанный заказ отправлен поставщику и не может быть аннулирован");
  EXPECT_EQ(LinkedOrderAvoidRefusal(false, true), "Связанный заказ отправлен поставщику и не может быть аннулирован");
  EXPECT_EQ(LinkedOrderAvoidRefusal(false, false), "Недостаточно привилегий для выполнения требуемой операции");
  // With the first flag set and the last one clear, states 7 and 8 refuse while 6 does not.
  // Setting the last flag lifts the refusal at 8, and so does clearing the first.
  EXPECT_EQ(InvoicedOrderAvoidRefusal(true, 7, false), "После выписки счета аннуляция невозможна. Обратитесь к туроператору");
  EXPECT_EQ(InvoicedOrderAvoidRefusal(true, 8, false), "После выписки счета аннуляция невозможна. Обратитесь к туроператору");
  EXPECT_EQ(InvoicedOrderAvoidRefusal(true, 8, true), "");
  EXPECT_EQ(InvoicedOrderAvoidRefusal(true, 6, false), "");
  EXPECT_EQ(InvoicedOrderAvoidRefusal(false, 8, false), "");
}

TEST(OrderBoxRules, WhichDetailLinesMayBeAnnulledOrDeleted) {
  // Left unset on purpose, unlike the Null used for fields that exist but hold nothing.
  const Variant U;  // a table without ClasterState
  struct Case {
    const char* Name;
    // In order: empty table, new line, annulled, necessary, confirmed now, confirmed when saved,
    // cluster state. Both confirmation values are null for a line that needs no confirmation.
    TvkoDetailLineState L;
    int32_t Invoice;
    // The right matters only for necessary lines: at invoice state 4 it turns deletion from
    // refused to allowed, while annulment stays refused either way.
    bool MayDeleteNecessary;
    bool Avoid, Delete;
  };
  const Case Cases[] = {
      {"empty table", {true, false, N, N, N, N, U}, 4, true, false, false},
      {"new line", {false, true, B(false), B(false), N, N, U}, 4, true, false, false},
      {"annulled line", {false, false, B(true), B(false), N, N, U}, 4, true, false, false},
      {"line added since the save (cluster 1)", {false, false, B(false), B(false), N, N, V(1)}, 4, true, false, true},
      {"board-changed line (cluster 2)", {false, false, B(false), B(false), N, N, V(2)}, 4, true, true, true},
      {"needs no confirmation, not invoiced", {false, false, B(false), B(false), N, N, U}, 1, false, true, false},
      {"needs no confirmation, invoiced", {false, false, B(false), B(false), N, N, U}, 3, false, true, true},
      {"invoiced to the end (8)", {false, false, B(false), B(false), N, N, U}, 8, false, true, true},
      {"beyond the invoice states (9)", {false, false, B(false), B(false), N, N, U}, 9, false, true, false},
      {"awaiting confirmation, saved unconfirmed", {false, false, B(false), B(false), B(false), B(false), U}, 1, false, false, false},
      {"awaiting confirmation, invoiced", {false, false, B(false), B(false), B(false), B(false), U}, 5, false, true, false},
      {"confirmed when saved", {false, false, B(false), B(false), B(false), B(true), U}, 1, false, true, true},
      {"necessary, without the right", {false, false, B(false), B(true), N, N, U}, 4, false, false, false},
      {"necessary, with the right", {false, false, B(false), B(true), N, N, U}, 4, true, false, true},
  };
  for (const Case& C : Cases) {
    // The two answers are independent. A line awaiting confirmation allows neither at state 1 and
    // only annulment at state 5; a line added since the save allows only deletion.
    EXPECT_EQ(CanAvoidOrderDetailRow(C.L, C.Invoice), C.Avoid) << C.Name;
    EXPECT_EQ(CanDeleteOrderDetailRow(C.L, C.Invoice, C.MayDeleteNecessary), C.Delete) << C.Name;
  }
  // Forced deletion passes necessary lines and lines without confirmation.
  EXPECT_TRUE(CanDeleteOrderDetailRow({false, false, B(false), B(true), N, N, Variant()}, 1, false, true));
  // The same line at state 1 is refused in the table above, so the last argument alone makes the
  // difference.
  EXPECT_TRUE(CanDeleteOrderDetailRow({false, false, B(false), B(false), N, N, Variant()}, 1, false, true));
}

}  // namespace

namespace {

// Only the number after the slash counts, and it compares as a number: 5 comes before 10, although
// as text "10" would come first. The part before the slash is ignored, so 12/7 equals 13/7.
TEST(OrderBoxRules, OrderViewsSortByTheOrderNumber) {
  struct Case {
    Variant A, B;
    int32_t Result;
  };
  const Case Cases[] = {
      {Variant("12/5"), Variant("12/10"), -1},
      {Variant("12/10"), Variant("12/5"), 1},
      {Variant("12/7"), Variant("13/7"), 0},
      {Variant("A2001/3"), Variant("2001/4"), -1},
      {Variant("12"), Variant("12/1"), -1},  // a text without a slash counts as 0
      {Variant("12"), Variant("13"), 0},
      // The raw numbers of the rows compare as numbers (they all compared equal before).
      {Variant(5), Variant(10), -1},
      {Variant(10), Variant(5), 1},
      {Variant(7), Variant(7), 0},
      {Variant::Null(), Variant(1), -1},
  };
  for (const Case& C : Cases) EXPECT_EQ(CompareOrderNumbers(C.A, C.B), C.Result) << VarToStr(C.A) << " " << VarToStr(C.B);
}

}  // namespace

TEST(OrderBoxRules, TheUsersChangeOfTheSentMarkIsKeptRefusedOrSavedAfterTheQuestion) {
  using S = TvkoSentToSupplierStep;
  struct Case {
    const char* Name;
    // Marking is the value the user has just set, StoredMark the one already saved. The stored
    // value changes the step only when marking: a stored mark set again is refused, while
    // unmarking a stored order asks in both cases.
    bool Modified, Touched, NewOrder, Marking, StoredMark;
    S Step;
  };
  const Case Cases[] = {
      {"no change of the order", false, true, false, true, false, S::Nothing},
      {"not the user's change", true, false, false, true, false, S::Nothing},
      {"a new order unmarked", true, true, true, false, false, S::Keep},
      {"a new order marked", true, true, true, true, false, S::AskAndSave},
      {"a stored order marked", true, true, false, true, false, S::AskAndSave},
      {"a stored order unmarked", true, true, false, false, true, S::AskAndSave},
      {"marked again before the book was saved", true, true, false, true, true, S::RefuseReset},
      {"unmarked again before the book was saved", true, true, false, false, false, S::AskAndSave},
  };
  // Without both a modified order and the user's own change the step is Nothing, whatever the
  // other flags say.
  for (const Case& C : Cases)
    EXPECT_EQ(SentToSupplierStep(C.Modified, C.Touched, C.NewOrder, C.Marking, C.StoredMark), C.Step) << C.Name;
}

// A state exists only when confirmation is needed: 2 while there is no answer, 1 for yes, 0 for
// no. If the need is false or null, an answer given anyway is ignored and the state stays null.
TEST(OrderBoxRules, TheOrdersConfirmationStateFollowsItsLinesAnswers) {
  struct Case {
    Variant NeedConfirm, Confirmed, State;
  };
  const Case Cases[] = {
      {B(true), N, V(2)},     {B(true), B(true), V(1)}, {B(true), B(false), V(0)},
      {B(false), N, N},       {B(false), B(true), N},   {B(false), B(false), N},
      {N, N, N},              {N, B(true), N},          {N, B(false), N},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(VarToStr(C.NeedConfirm) + " " + VarToStr(C.Confirmed));
    const Variant State = ConfirmedOrderState(C.NeedConfirm, C.Confirmed);
    // Null is compared first because 0 is a real state, a refusal, and must not pass for having no
    // state.
    EXPECT_EQ(State.IsNull(), C.State.IsNull());
    if (!C.State.IsNull()) {
      EXPECT_EQ(State.AsInteger(), C.State.AsInteger());
    }
  }
}
