// Opening computes every order from its own details: the values an order gets in a book of many
// orders (of every kind, with confirmed, unconfirmed, undecided and annulled rows, non-standard
// services, dates) are the values it gets in a book of its own; the book's states are computed
// from the orders' final values.
#include "orders/model/tests/OrderBookFixture.h"
#include "orders/model/vkoOrderBookStates.h"

namespace {

// A small deterministic generator: the same seed gives the same order in every book.
struct TRandom {
  // The whole state of the generator; the unsigned arithmetic wraps at 32 bits, which is well
  // defined and part of the sequence.
  uint32_t State;
  // Returns 0 to Range - 1; Range must not be zero. The upper 16 bits are used because the low
  // bits of such a linear generator repeat after very few steps.
  uint32_t Next(uint32_t Range) {
    State = State * 1103515245u + 12345u;
    return (State >> 16) % Range;
  }
  // Null stands for undecided, so the three outcomes are equally likely inputs for the state
  // computation.
  Variant Confirmed() {
    switch (Next(3)) {
    case 0: return Null();
    case 1: return B(true);
    default: return B(false);
    }
  }
  // One in five is null; of the rest one in three is true, which makes about 4 in 15 annulled and
  // 8 in 15 live.
  Variant Avoided() { return Next(5) == 0 ? Null() : B(Next(3) == 0); }
  // Days stop at 28 so that the date exists in whichever month is drawn; about a third of the
  // dates are null.
  Variant Date() { return Next(3) == 0 ? Null() : D(2027, 1 + int(Next(12)), 1 + int(Next(28))); }
};

enum class TKind { Abode, Transp, Transfer, Service, Custom };

// Kind and Id are enough to find an order again; Seed matters just to AddOrder, which draws the
// order's values from it.
struct TOrder {
  TKind Kind;
  int32_t Id;
  uint32_t Seed;
};

// Keys of the detail rows are unique across the book: order Id * 100 + a counter.
void AddOrder(TOrderBookFixture& F, const TOrder& O) {
  // The generator starts from the order's own seed, not from a shared one, so the draws do not
  // depend on which orders were added before. That makes the order in the big book and the one
  // alone identical.
  TRandom R{O.Seed};
  // Order 3 numbers its details from 301. The largest hotel order has two rooms with up to ten
  // keys each (the room, two places with two packets and a service apiece, a room service), so 20
  // keys stay well inside the 100 reserved for it.
  int32_t Key = O.Id * 100;
  const TValues Order = {{"Id", V(O.Id)}, {"OrderNumber", V(O.Id)}, {"OrderDateTime", D(2026, 12, 1)}};
  switch (O.Kind) {
  case TKind::Abode: {
    TValues Row = Order;
    TOrderBookFixture::Set(Row, "HotelQuotaId", R.Next(2) ? V(7) : Null());
    F.Row(F.AbodeOrders(), Row);
    // The count is drawn once, in the initializer, and then counted down; drawing it in the
    // condition would change the sequence on each pass. A hotel order has one or two rooms.
    for (uint32_t Room = 1 + R.Next(2); Room > 0; --Room) {
      // Kept apart because Key moves on with the places and services that must still name this
      // room.
      const int32_t RoomId = ++Key;
      F.Row(F.Rooms(), {{"Id", V(RoomId)}, {"AbodeOrderId", V(O.Id)}, {"IsAvoided", R.Avoided()}, {"IsConfirmed", R.Confirmed()},
                        {"ConfirmationDateTime", R.Date()}, {"AvoidanceDateTime", R.Date()},
                        {"RoomPlacingId", R.Next(4) ? V(21) : Null()},
                        {"RoomPlacingName_multilanguage", Variant(std::string("Двухместный"))}});
      for (uint32_t Place = 1 + R.Next(2); Place > 0; --Place) {
        F.Row(F.Places(), {{"Id", V(++Key)}, {"AbodeOrderRoomId", V(RoomId)}, {"AbodeOrderId", V(O.Id)}, {"TouristId", V(1)},
                           {"IsAdditional", R.Next(2) ? B(false) : Null()}});
        // A packet row names no place, so it has to be added right after its place and before the
        // next one. The same holds for seat services under a seat and voided services under a
        // tourist.
        for (uint32_t Packet = R.Next(3); Packet > 0; --Packet)
          F.Row(F.Packets(), {{"Id", V(++Key)}, {"AbodePacketId", V(31)}, {"IsConfirmed", R.Confirmed()},
                              {"IsAvoided", R.Avoided()}, {"ConfirmationDateTime", R.Date()}, {"AvoidanceDateTime", R.Date()}});
        for (uint32_t Service = R.Next(2); Service > 0; --Service)
          F.Row(F.TouristServices(), {{"Id", V(++Key)}, {"ServiceId", V(5)}, {"AbodeOrderId", V(O.Id)},
                                      {"AbodeOrderRoomId", V(RoomId)}, {"NonStandardServiceId", R.Next(3) ? Null() : V(1)},
                                      {"IsConfirmed", R.Confirmed()}, {"IsAvoided", R.Avoided()},
                                      {"ConfirmationDateTime", R.Date()}, {"AvoidanceDateTime", R.Date()}});
      }
      // Room services follow the room's places but come before the next room, while this room is
      // still the latest one.
      for (uint32_t Service = R.Next(2); Service > 0; --Service)
        F.Row(F.RoomServices(), {{"Id", V(++Key)}, {"ServiceId", V(6)}, {"AbodeOrderId", V(O.Id)}, {"AbodeOrderRoomId", V(RoomId)},
                                 {"NonStandardServiceId", R.Next(3) ? Null() : V(1)}, {"IsConfirmed", R.Confirmed()},
                                 {"IsAvoided", R.Avoided()}, {"ConfirmationDateTime", R.Date()}});
    }
    break;
  }
  case TKind::Transp:
    F.Row(F.TranspOrders(), Order);
    // Zero is a possible count here, so orders without details are covered too; the same goes for
    // transfer tourists, services and service tourists.
    for (uint32_t Seat = R.Next(3); Seat > 0; --Seat) {
      F.Row(F.Seats(), {{"Id", V(++Key)}, {"TranspOrderId", V(O.Id)}, {"TouristId", V(1)}, {"IsAvoided", R.Avoided()},
                        {"IsConfirmed", R.Confirmed()}, {"ConfirmationDateTime", R.Date()}, {"AvoidanceDateTime", R.Date()}});
      for (uint32_t Service = R.Next(3); Service > 0; --Service)
        F.Row(F.SeatServices(), {{"Id", V(++Key)}, {"ServiceId", V(3)}, {"IsConfirmed", R.Confirmed()}, {"IsAvoided", R.Avoided()},
                                 {"ConfirmationDateTime", R.Date()}, {"AvoidanceDateTime", R.Date()}});
    }
    break;
  case TKind::Transfer:
    F.Row(F.TransferOrders(), Order);
    for (uint32_t Tourist = R.Next(4); Tourist > 0; --Tourist)
      F.Row(F.TransferTourists(), {{"Id", V(++Key)}, {"TouristId", V(1)}, {"IsConfirmed", R.Confirmed()}, {"IsAvoided", R.Avoided()},
                                   {"ConfirmationDateTime", R.Date()}, {"AvoidanceDateTime", R.Date()}});
    break;
  case TKind::Service:
    F.Row(F.ServiceOrders(), Order);
    // The two dates are drawn independently: either can be null, and the end can lie before the
    // beginning.
    for (uint32_t Service = R.Next(3); Service > 0; --Service)
      F.Row(F.Services(), {{"Id", V(++Key)}, {"ServiceId", V(8)}, {"BeginDate", R.Date()}, {"EndDate", R.Date()},
                           {"IsNecessary", B(R.Next(2) == 0)}, {"IsConfirmed", R.Confirmed()}, {"IsAvoided", R.Avoided()}});
    for (uint32_t Tourist = R.Next(3); Tourist > 0; --Tourist) {
      F.Row(F.ServiceTourists(), {{"Id", V(++Key)}, {"TouristId", V(1)}, {"IsConfirmed", R.Confirmed()}, {"IsAvoided", R.Avoided()},
                                  {"ConfirmationDateTime", R.Date()}});
      for (uint32_t Voided = R.Next(2); Voided > 0; --Voided)
        F.Row(F.VoidedServices(), {{"Id", V(++Key)}, {"ServiceId", V(8)}, {"BeginDate", R.Date()}, {"EndDate", R.Date()},
                                   {"AvoidanceDateTime", R.Date()}});
    }
    break;
  // A custom order gets no detail rows, so its confirmation and annulment are written on the order
  // row itself.
  case TKind::Custom: {
    TValues Row = Order;
    TOrderBookFixture::Set(Row, "IsConfirmed", R.Confirmed());
    TOrderBookFixture::Set(Row, "IsAvoided", R.Avoided());
    F.Row(F.CustomOrders(), Row);
    break;
  }
  }
}

const char* DataSetOf(TKind Kind) {
  switch (Kind) {
  case TKind::Abode: return dfnAbodeOrder;
  case TKind::Transp: return dfnTranspOrder;
  case TKind::Transfer: return dfnTransferOrder;
  case TKind::Service: return dfnServiceOrder;
  default: return dfnCustomOrder;
  }
}

// The names are joined with semicolons so that one string serves both GetRecordValues and
// SplitFieldNames. For custom orders IsAvoided and IsConfirmed are left out, as AddOrder writes
// them as input.
std::string FieldsOf(TKind Kind) {
  const std::string States = "IsAvoided;IsConfirmed;IsNeedConfirm;IsTotalConfirmed;IsNeedTotalConfirmed;IsNeedAvoidance";
  switch (Kind) {
  case TKind::Abode:
    return States + ";IsNonStandardServiceExists;IsNonStandardServiceActivExists;IsNonStandard;ReservationDateTime;"
                    "AvoidanceDateTime";
  case TKind::Transp: return States + ";ReservationDateTime;AvoidanceDateTime";
  case TKind::Transfer: return States + ";ReservationDateTime;AvoidanceDateTime";
  case TKind::Service: return States + ";BeginDate;EndDate;IsNecessaryOrder;ReservationDateTime;AvoidanceDateTime";
  default: return "IsNeedConfirm;IsTotalConfirmed;IsNeedTotalConfirmed;IsNeedAvoidance";
  }
}

// The stored values of the order with that Id, as text (one line per field).
std::string StoredValues(TOrderBookFixture& F, const TOrder& O) {
  TpulCustomClientDataSet& Orders = F.Client(DataSetOf(O.Kind));
  const std::string Fields = FieldsOf(O.Kind);
  // Records are numbered from 1. Reading by number instead of stepping with First and Next matters
  // because TheOrderInViewShowsItsStoredValues calls this while it walks the same dataset.
  for (int32_t I = 1; I <= Orders.RecordCount(); ++I) {
    if (VarToIntOrZero(Orders.GetRecordValues(I, "Id")) != O.Id) continue;
    const Variant Values = Orders.GetRecordValues(I, Fields);
    std::string Text;
    // The values come in the order of Fields, so counting up from the array's own lower bound
    // pairs each value with its name.
    int32_t Index = VarArrayLowBound(Values, 1);
    for (const std::string& Name : SplitFieldNames(Fields)) {
      const Variant Value = Values.GetElement(Index++);
      // Null is spelled out so that an undecided state cannot be mistaken for false or an empty
      // text.
      Text += Name + "=" + (Value.IsNull() || Value.IsEmpty() ? std::string("null") : VarToStr(Value)) + "\n";
    }
    return Text;
  }
  return "missing";
}

std::vector<TOrder> Orders() {
  std::vector<TOrder> Result;
  int32_t Id = 0;
  // Id runs on across the kinds: hotel orders get 1 to 6, transport 7 to 12, and custom orders 25
  // to 30. Seeds are multiples of 7919, so order 2 starts from 15838 and no two orders share a
  // seed.
  for (TKind Kind : {TKind::Abode, TKind::Transp, TKind::Transfer, TKind::Service, TKind::Custom})
    for (int I = 0; I < 6; ++I, ++Id) Result.push_back({Kind, Id + 1, uint32_t(7919 * (Id + 1))});
  return Result;
}

// Writes null the same way as StoredValues, which lets the two texts be compared directly.
std::string Text(const Variant& Value) { return Value.IsNull() || Value.IsEmpty() ? "null" : VarToStr(Value); }

}  // namespace

// If computing one order read a detail of another, or kept something over from the previous one,
// its text in the book of 30 would differ from its text alone.
TEST(OpenStates, EveryOrderOfABookHasTheValuesItHasAlone) {
  const std::vector<TOrder> All = Orders();
  TOrderBookFixture Book;
  for (const TOrder& O : All) AddOrder(Book, O);
  Book.Open();
  for (const TOrder& O : All) {
    TOrderBookFixture Alone;
    AddOrder(Alone, O);
    Alone.Open();
    EXPECT_EQ(StoredValues(Book, O), StoredValues(Alone, O)) << "order " << O.Id;
  }
  // The book row and what its orders say once they are all computed.
  TpulCustomClientDataSet& Row = Book.Book();
  // These two states can be null, so they are compared as text. A book state computed before its
  // last order was finished would differ from the one calculated here from the final rows.
  EXPECT_EQ(Text(Row.FieldByName("IsAvoided")->Value()), Text(GetOrderBookAvoided(Row)));
  EXPECT_EQ(Text(Row.FieldByName("IsConfirmed")->Value()), Text(GetOrderBookConfirmed(Row)));
  // The functions return plain booleans, so a null in the book row counts as false.
  EXPECT_EQ(VarToBoolOrFalse(Row.FieldByName("IsNeedConfirm")->Value()), GetOrderBookNeedConfirm(Row));
  EXPECT_EQ(VarToBoolOrFalse(Row.FieldByName("IsNeedAvoidance")->Value()), GetOrderBookNeedAvoidance(Row));
}

TEST(OpenStates, TheOrderInViewShowsItsStoredValues) {
  const std::vector<TOrder> All = Orders();
  TOrderBookFixture Book;
  for (const TOrder& O : All) AddOrder(Book, O);
  Book.Open();
  for (TKind Kind : {TKind::Abode, TKind::Transp, TKind::Transfer, TKind::Service, TKind::Custom}) {
    TpulCustomClientDataSet& Orders = Book.Client(DataSetOf(Kind));
    for (Orders.First(); !Orders.Eof(); Orders.Next()) {
      // The seed is 0 because StoredValues looks at Kind and Id alone.
      const TOrder O{Kind, VarToIntOrZero(Orders.FieldByName("Id")->Value()), 0};
      std::string Shown;
      // Must build the same name=value lines as StoredValues, since the whole texts are compared;
      // here the values come through the fields of the current record.
      for (const std::string& Name : SplitFieldNames(FieldsOf(Kind))) Shown += Name + "=" + Text(Orders.FieldByName(Name)->Value()) + "\n";
      EXPECT_EQ(Shown, StoredValues(Book, O)) << "order " << O.Id;
    }
  }
}

// One hotel order, two rooms, three places, two packets: a non-standard service in any place of
// any room, or on either room, marks the order and the room it is in (an annulled one only as
// existing, not as active).
TEST(OpenStates, ANonStandardServiceIsFoundInEveryRoomAndPlace) {
  struct Case {
    const char* Where;
    int32_t Room, Place;  // Place 0: a room service
    bool Avoided;
  };
  const Case Cases[] = {{"first room, first place", 11, 111, false},
                        {"first room, second place", 11, 112, false},
                        {"second room's place", 12, 121, false},
                        {"second room itself", 12, 0, false},
                        {"second room's place, annulled", 12, 121, true}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Where);
    TOrderBookFixture F;
    F.Row(F.AbodeOrders(), {{"Id", V(1)}, {"OrderNumber", V(1)}, {"OrderDateTime", D(2026, 12, 1)}});
    // The row names its order and room but not its place, so the same values serve as a tourist
    // service and as a room service; where it is added decides which it is.
    const TValues Service = {{"Id", V(900)}, {"NonStandardServiceId", V(1)}, {"AbodeOrderId", V(1)},
                             {"AbodeOrderRoomId", V(C.Room)}, {"IsAvoided", B(C.Avoided)}};
    // The first element spells out its type so that the type of the list can be deduced; the
    // second can then be written with bare braces.
    for (const auto& [RoomId, Places] : {std::pair<int32_t, std::vector<int32_t>>{11, {111, 112}}, {12, {121}}}) {
      F.Row(F.Rooms(), {{"Id", V(RoomId)}, {"AbodeOrderId", V(1)}, {"IsAvoided", B(false)}, {"RoomPlacingId", V(21)}});
      for (int32_t PlaceId : Places) {
        F.Row(F.Places(), {{"Id", V(PlaceId)}, {"AbodeOrderRoomId", V(RoomId)}, {"AbodeOrderId", V(1)}, {"TouristId", V(1)},
                           {"IsAdditional", B(false)}});
        // Place 112 gets no packet, so the case that puts the service there checks that a place
        // without packets is still searched.
        if (PlaceId != 112) F.Row(F.Packets(), {{"Id", V(PlaceId * 10)}, {"AbodePacketId", V(31)}, {"IsAvoided", B(false)}});
        // Added while the place is the latest one, which puts the service under it.
        if (PlaceId == C.Place) F.Row(F.TouristServices(), Service);
      }
      if (C.Place == 0 && RoomId == C.Room) F.Row(F.RoomServices(), Service);
    }
    F.Open();
    TpulCustomClientDataSet& Order = F.Client(dfnAbodeOrder);
    // Holds in all five cases, the annulled one included; the active flag below is the one that
    // drops to false there.
    EXPECT_TRUE(VarToBoolOrFalse(Order.FieldByName("IsNonStandardServiceExists")->Value()));
    EXPECT_EQ(VarToBoolOrFalse(Order.FieldByName("IsNonStandardServiceActivExists")->Value()), !C.Avoided);
    TpulCustomClientDataSet& Rooms = F.Client(dfnAbodeOrderRoom);
    for (int32_t RoomId : {11, 12}) {
      ASSERT_TRUE(Rooms.Locate("Id", V(RoomId), 0));
      // The mark must stay with its own room: for a service in place 112, room 11 is marked and
      // room 12 is not, although both belong to the marked order.
      EXPECT_EQ(VarToBoolOrFalse(Rooms.FieldByName("IsNonStandardServiceExists")->Value()), RoomId == C.Room) << RoomId;
      EXPECT_EQ(VarToBoolOrFalse(Rooms.FieldByName("IsNonStandardServiceActivExists")->Value()), RoomId == C.Room && !C.Avoided)
          << RoomId;
    }
  }
}
