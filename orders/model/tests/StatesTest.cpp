// The states of orders and of the book as the opened book computes them from the rows below.
#include "orders/model/tests/OrderBookFixture.h"
#include "orders/model/vkoOrderBookStates.h"

namespace {
Variant F(TDataSet& D, const char* Name) { return D.FieldByName(Name)->Value(); }
bool IsNull(TDataSet& D, const char* Name) { return D.FieldByName(Name)->IsNull(); }
// Null and false read alike through this, so a test that has to tell them apart uses IsNull or
// VarSameValues.
bool Flag(TDataSet& D, const char* Name) { return VarToBoolOrFalse(F(D, Name)); }

// Puts in one transfer order and a tourist for each pair of confirmation and annulment, with ids
// from 1. The confirmation is a Variant so that it can also be Null. Has to be called before Open,
// which computes the states from the rows it finds.
void TransferWith(TOrderBookFixture& B, std::vector<std::pair<Variant, bool>> Tourists) {
  B.Row(B.TransferOrders(), {{"Id", V(1)}, {"OrderNumber", V(1)}});
  int32_t Id = 0;
  for (const auto& [Confirmed, Annulled] : Tourists)
    B.Row(B.TransferTourists(), {{"Id", V(++Id)}, {"TouristId", V(Id)}, {"IsConfirmed", Confirmed}, {"IsAvoided", Variant(bool(Annulled))}});
}
}  // namespace

// With nothing to derive them from, the states are Null and not false, and the order asks for no
// action.
TEST(OrderStates, ATransferWithoutTouristsHasNoStates) {
  TOrderBookFixture B;
  TransferWith(B, {});
  B.Open();
  TDataSet& O = B.Client(dfnTransferOrder);
  EXPECT_TRUE(IsNull(O, "IsConfirmed"));
  EXPECT_TRUE(IsNull(O, "IsTotalConfirmed"));
  EXPECT_TRUE(IsNull(O, "IsAvoided"));
  EXPECT_FALSE(Flag(O, "IsNeedConfirm"));
  EXPECT_FALSE(Flag(O, "IsNeedTotalConfirmed"));
  EXPECT_FALSE(Flag(O, "IsNeedAvoidance"));
}

// Live tourists who agree give the order their answer; those who disagree leave it Null. Two
// confirmed and one unconfirmed give Null. Once the unconfirmed one is annulled he no longer
// counts, and the order is confirmed.
TEST(OrderStates, TouristsDecideTheirOrder) {
  {
    TOrderBookFixture B;
    TransferWith(B, {{Variant(bool(true)), false}, {Variant(bool(true)), false}, {Variant(bool(false)), false}});
    B.Open();
    EXPECT_TRUE(IsNull(B.Client(dfnTransferOrder), "IsConfirmed"));
  }
  {
    TOrderBookFixture B;
    TransferWith(B, {{Variant(bool(true)), false}, {Variant(bool(true)), false}, {Variant(bool(false)), true}});
    B.Open();
    TDataSet& O = B.Client(dfnTransferOrder);
    EXPECT_TRUE(VarSameValues(F(O, "IsConfirmed"), Variant(bool(true))));
    EXPECT_TRUE(IsNull(O, "IsTotalConfirmed"));
    EXPECT_TRUE(IsNull(O, "IsAvoided"));  // live and annulled tourists
  }
}

// Seat 1 is confirmed and seat 2 is not, but both are annulled, so neither answer reaches the
// order: it is annulled, has no confirmation and needs none.
TEST(OrderStates, ATransportOrderWithAllSeatsAnnulled) {
  TOrderBookFixture B;
  B.Row(B.TranspOrders(), {{"Id", V(1)}, {"OrderNumber", V(1)}});
  for (int32_t Seat = 1; Seat <= 2; ++Seat) {
    B.Row(B.Seats(), {{"Id", V(Seat)}, {"TranspOrderId", V(1)}, {"TouristId", V(Seat)}, {"IsAvoided", Variant(bool(true))},
                      {"IsConfirmed", Variant(bool(Seat == 1))}});
    // The service of an annulled seat is itself live and unconfirmed. It must neither make the
    // order live again nor make it ask for confirmation.
    B.Row(B.SeatServices(), {{"Id", V(Seat)}, {"ServiceId", V(3)}, {"IsConfirmed", Variant(bool(false))}, {"IsAvoided", Variant(bool(false))}});
  }
  B.Open();
  TDataSet& O = B.Client(dfnTranspOrder);
  EXPECT_TRUE(VarSameValues(F(O, "IsAvoided"), Variant(bool(true))));
  EXPECT_TRUE(IsNull(O, "IsConfirmed"));
  EXPECT_FALSE(Flag(O, "IsNeedConfirm"));
}

// Order 1 names order 2 as its return leg. Its own seat is confirmed, yet its state stays Null
// because the seat of the return leg is not. The return leg shows its own answer, false, and does
// not depend on the outbound one.
TEST(OrderStates, AnOutboundLegWaitsForItsReturnLeg) {
  TOrderBookFixture B;
  B.Row(B.TranspOrders(), {{"Id", V(1)}, {"OrderNumber", V(1)}, {"BackTranspOrderId", V(2)}});
  B.Row(B.Seats(), {{"Id", V(1)}, {"TranspOrderId", V(1)}, {"TouristId", V(1)}, {"IsAvoided", Variant(bool(false))}, {"IsConfirmed", Variant(bool(true))}});
  B.Row(B.TranspOrders(), {{"Id", V(2)}, {"OrderNumber", V(2)}, {"IsBackTranspOrder", Variant(bool(true))}});
  B.Row(B.Seats(), {{"Id", V(2)}, {"TranspOrderId", V(2)}, {"TouristId", V(1)}, {"IsAvoided", Variant(bool(false))}, {"IsConfirmed", Variant(bool(false))}});
  B.Open();
  TpulCustomClientDataSet& O = B.Client(dfnTranspOrder);
  // Two orders are in the dataset, so the row has to be found before it is read; ASSERT stops the
  // test rather than let it check the wrong order.
  ASSERT_TRUE(O.Locate("Id", V(1), 0));
  EXPECT_TRUE(IsNull(O, "IsConfirmed"));
  ASSERT_TRUE(O.Locate("Id", V(2), 0));
  EXPECT_TRUE(VarSameValues(F(O, "IsConfirmed"), Variant(bool(false))));
}

// Two annulled rooms make the order annulled. One live room makes the state false, not Null as it
// is for a transfer with both live and annulled tourists.
TEST(OrderStates, AnAbodeOrderIsAnnulledWithAllItsRooms) {
  for (const bool OneLive : {false, true}) {
    TOrderBookFixture B;
    B.Row(B.AbodeOrders(), {{"Id", V(1)}, {"OrderNumber", V(1)}});
    B.Row(B.Rooms(), {{"Id", V(1)}, {"AbodeOrderId", V(1)}, {"IsAvoided", Variant(bool(true))}, {"IsConfirmed", Null()}});
    B.Row(B.Rooms(), {{"Id", V(2)}, {"AbodeOrderId", V(1)}, {"IsAvoided", Variant(bool(!OneLive))}, {"IsConfirmed", Null()}});
    B.Open();
    TDataSet& O = B.Client(dfnAbodeOrder);
    EXPECT_TRUE(VarSameValues(F(O, "IsAvoided"), Variant(bool(!OneLive)))) << OneLive;
    // Nothing of the order has a confirmation: it needs none.
    EXPECT_FALSE(Flag(O, "IsNeedConfirm"));
  }
}

// A hotel order's answer is its live rooms' answers: all confirmed, all still unconfirmed, or
// some of each, where the order has no answer of its own yet but still needs one (the box then
// reads it as waiting, 2).
TEST(OrderStates, AnAbodeOrdersAnswerIsItsRoomsAnswers) {
  struct Case {
    const char* Name;
    Variant First, Second;
    bool NeedConfirm;
    Variant Confirmed;
  };
  // Named F0 because a local F would hide the function F that reads the fields below.
  const Variant T = Variant(bool(true)), F0 = Variant(bool(false));
  // A room with a Null confirmation has no say: Null and false give false, as if the second room
  // were alone. When both are Null the order has no answer and needs none.
  const Case Cases[] = {
      {"both confirmed", T, T, true, T},
      {"both unconfirmed", F0, F0, true, F0},
      {"one of each", T, F0, true, Null()},
      {"one asks nothing", Null(), F0, true, F0},
      {"none asks", Null(), Null(), false, Null()},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TOrderBookFixture B;
    B.Row(B.AbodeOrders(), {{"Id", V(1)}, {"OrderNumber", V(1)}});
    B.Row(B.Rooms(), {{"Id", V(1)}, {"AbodeOrderId", V(1)}, {"IsAvoided", F0}, {"IsConfirmed", C.First}});
    B.Row(B.Rooms(), {{"Id", V(2)}, {"AbodeOrderId", V(1)}, {"IsAvoided", F0}, {"IsConfirmed", C.Second}});
    B.Open();
    TDataSet& O = B.Client(dfnAbodeOrder);
    EXPECT_EQ(Flag(O, "IsNeedConfirm"), C.NeedConfirm);
    // VarSameValues has to take two Nulls as the same, since two of the cases expect Null. The
    // message prints the value found.
    EXPECT_TRUE(VarSameValues(F(O, "IsConfirmed"), C.Confirmed)) << VarToStr(F(O, "IsConfirmed"));
  }
}

// These orders carry their states in their own row. A Null confirmation means that none is asked
// for, so IsNeedConfirm is false. The live order can still be annulled and so has IsNeedAvoidance;
// the annulled one no longer does.
TEST(OrderStates, ACustomOrderWithoutAConfirmation) {
  TOrderBookFixture B;
  B.Row(B.CustomOrders(), {{"Id", V(1)}, {"OrderNumber", V(1)}, {"IsConfirmed", Null()}, {"IsAvoided", Variant(bool(false))}});
  B.Row(B.CustomOrders(), {{"Id", V(2)}, {"OrderNumber", V(2)}, {"IsConfirmed", Null()}, {"IsAvoided", Variant(bool(true))}});
  B.Open();
  TpulCustomClientDataSet& O = B.Client(dfnCustomOrder);
  ASSERT_TRUE(O.Locate("Id", V(1), 0));
  EXPECT_TRUE(Flag(O, "IsNeedAvoidance"));
  EXPECT_FALSE(Flag(O, "IsNeedConfirm"));
  ASSERT_TRUE(O.Locate("Id", V(2), 0));
  EXPECT_FALSE(Flag(O, "IsNeedAvoidance"));
}

// The state climbs in two steps: from the tourist to the transfer order, and from the order to the
// book. One unconfirmed tourist is enough to make the book need confirmation.
TEST(OrderStates, TheBookNeedsTheConfirmationOfItsOrders) {
  TOrderBookFixture B;
  TransferWith(B, {{Variant(bool(false)), false}});
  B.Open();
  EXPECT_TRUE(Flag(B.Book(), "IsNeedConfirm"));
  EXPECT_TRUE(VarSameValues(F(B.Book(), "IsConfirmed"), Variant(bool(false))));
  EXPECT_TRUE(GetOrderBookNeedConfirm(B.Book()));
  // Confirmed in the editor: the book follows.
  B.Client(dfnTransferOrderTourist).First();
  // The order's state is recomputed as soon as the tourist's row is edited, before anything is
  // applied.
  B.EditRow(dfnTransferOrderTourist, {{"IsConfirmed", Variant(true)}});
  EXPECT_TRUE(VarSameValues(F(B.Client(dfnTransferOrder), "IsConfirmed"), Variant(bool(true))));
  // The orders are still being edited; the book's states follow once they are applied.
  ASSERT_TRUE(B.BookFrame()->Apply());
  EXPECT_TRUE(VarSameValues(F(B.Book(), "IsConfirmed"), Variant(bool(true))));
}

// Calls the state functions directly on a bare dataset, without a book, to show how they treat no
// rows, annulled rows and an absent column.
TEST(OrderStates, StateFunctionsOverRows) {
  TpulClientDataSet D;
  D.FieldDefs().Add("IsConfirmed", ftBoolean);
  D.FieldDefs().Add("IsAvoided", ftBoolean);
  D.FieldDefs().Add("IsNeedConfirm", ftBoolean);
  D.CreateDataSet();
  // Without rows the result is Empty, which is distinct from the Null of rows that give no common
  // answer.
  EXPECT_TRUE(GetConfirmedState(D).IsEmpty());
  TOrderBookFixture::Add(D, {{"IsConfirmed", Variant(bool(true))}, {"IsAvoided", Variant(bool(false))}});
  EXPECT_TRUE(VarSameValues(GetConfirmedState(D), Variant(bool(true))));
  // This row is unconfirmed but annulled, so it is skipped and the answer stays true.
  TOrderBookFixture::Add(D, {{"IsConfirmed", Variant(bool(false))}, {"IsAvoided", Variant(bool(true))}});
  EXPECT_TRUE(VarSameValues(GetConfirmedState(D), Variant(bool(true))));
  // The dataset has no IsTotalConfirmed column; the result is then Null and not an error.
  EXPECT_TRUE(GetTotalConfirmedState(D).IsNull());
}
