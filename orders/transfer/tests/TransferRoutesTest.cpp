/*
 * Pins down the rules for transfer orders as free functions over flags, numbers and small structs:
 * which route a pair of endpoints makes, which transfers and partners are offered, when a seat may
 * be deleted or annulled, and which captions appear. Most tests walk a local table whose last
 * columns hold the expected result. The checks are EXPECT macros, so a failing row does not stop
 * the rows after it. No fixture or state is shared, so the tests can run in any order. Route
 * numbers 0 to 3 mean the same thing throughout: hotel to port, hotel to hotel, port to hotel,
 * port to port.
 */
#include "orders/transfer/vkoTransferRoutes.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Numbers just outside 0 to 3 must come back with Known false, both hotel flags false and empty
// texts, so a caller can show the result without a range check of its own.
TEST(TransferRoutes, KindsShowTheirEndpointsAndCaptions) {
  struct Case {
    int32_t Route;
    bool Known, DepHotel, ArrHotel;
    std::string Text, Dep, Arr;
  } Cases[] = {{0, true, true, false, "Отель -> Порт", "Отель встречи", "Порт назначения"},
               {1, true, true, true, "Отель -> Отель", "Отель встречи", "Отель назначения"},
               {2, true, false, true, "Порт -> Отель", "Порт встречи", "Отель назначения"},
               {3, true, false, false, "Порт -> Порт", "Порт встречи", "Порт назначения"},
               {4, false, false, false, "", "", ""},
               {-1, false, false, false, "", "", ""}};
  for (const auto& C : Cases) {
    const TvkoTransferRouteKind K = TransferRouteKind(C.Route);
    EXPECT_EQ(K.Known, C.Known) << C.Route;
    EXPECT_EQ(K.DepartureHotel, C.DepHotel) << C.Route;
    EXPECT_EQ(K.ArrivalHotel, C.ArrHotel) << C.Route;
    EXPECT_EQ(K.Text, C.Text);
    EXPECT_EQ(K.DepartureCaption, C.Dep);
    EXPECT_EQ(K.ArrivalCaption, C.Arr);
  }
  // Vector equality covers order as well as content, so swapping two texts fails here even though
  // the set of texts is unchanged.
  EXPECT_EQ(TransferTypeTexts(), (std::vector<std::string>{"Групповой", "Индивидуальный", "Не по договору"}));
}

// The four flags read departure port, departure hotel, arrival port, arrival hotel. The route is
// worked out only when both ends are present; otherwise the current one is returned. In the first
// four rows Current differs from the expected route (1 becomes 3, for example), so simply
// returning Current would fail.
TEST(TransferRoutes, AStoredRowOpensWithTheRouteOfItsEndpoints) {
  struct Case {
    TvkoTransferStoredEndpoints E;
    int32_t Current, Route;
  } Cases[] = {
      {{true, false, true, false}, 1, 3},   // port to port
      {{true, false, false, true}, 1, 2},   // port to hotel
      {{false, true, false, true}, 0, 1},   // hotel to hotel (by reference or free name)
      {{false, true, true, false}, 2, 0},   // hotel to port
      {{false, true, false, false}, 2, 2},  // a departure hotel without an arrival keeps the route
      {{true, false, false, false}, 1, 1},  // a port without an arrival keeps it
      {{false, false, true, true}, 3, 3},   // no departure endpoint keeps it
  };
  for (const auto& C : Cases) EXPECT_EQ(StoredTransferRoute(C.E, C.Current), C.Route);
  // With the first flag false the answer is 2 whatever the second says; the second flag chooses
  // between 1 and 0 only when the first is true.
  EXPECT_EQ(StoredTransferType(false, false), 2);
  EXPECT_EQ(StoredTransferType(false, true), 2);
  EXPECT_EQ(StoredTransferType(true, true), 1);
  EXPECT_EQ(StoredTransferType(true, false), 0);
}

// The first argument picks the departure or the arrival side, the second hotel or port. The start
// date and time is listed with the departure fields, so changing the arrival end must leave it
// alone.
TEST(TransferRoutes, EndpointFieldsAreClearedByKind) {
  EXPECT_EQ(TransferEndpointFields(true, true),
            (std::vector<const char*>{"DepartureHotelId", "DepartHotelName_multilanguage", "DepartureDateTime",
                                      "DepartureCheckoutTime", "DeparturePointId", "LinkedDepartureAbodeOrderId"}));
  const auto& ArrPort = TransferEndpointFields(false, false);
  // Wrapping F in std::string makes the match go by characters; == between two const char* values
  // would compare addresses.
  EXPECT_NE(std::find_if(ArrPort.begin(), ArrPort.end(), [](const char* F) { return std::string(F) == "LinkedArrivalTranspOrderId"; }),
            ArrPort.end());
  // The arrival never clears the start.
  for (bool Hotel : {true, false})
    for (const char* F : TransferEndpointFields(false, Hotel)) EXPECT_NE(std::string(F), "DepartureDateTime");
}

// Each variant starts from a fully filled set and loses one kind of value, so a false result has a
// single cause. NamesOnly swaps hotel references for free names, which count only when NonStandard
// is true. NoPorts is still complete for route 1, which has no port end, but not for route 2,
// which departs from one. Route 7 is unknown and stays incomplete even with everything filled.
TEST(TransferRoutes, ARouteIsCompleteWithItsEndpointsStartAndPoints) {
  TvkoTransferRouteValues All;
  All.DeparturePoint = All.ArrivalPoint = All.Start = true;
  All.DepartureHotel = All.DeparturePort = All.ArrivalHotel = All.ArrivalPort = true;
  TvkoTransferRouteValues NamesOnly = All;
  NamesOnly.DepartureHotel = NamesOnly.ArrivalHotel = false;
  NamesOnly.DepartureHotelName = NamesOnly.ArrivalHotelName = true;
  TvkoTransferRouteValues NoStart = All;
  NoStart.Start = false;
  TvkoTransferRouteValues NoArrivalPoint = All;
  NoArrivalPoint.ArrivalPoint = false;
  TvkoTransferRouteValues NoPorts = All;
  NoPorts.DeparturePort = NoPorts.ArrivalPort = false;
  struct Case {
    int32_t Route;
    bool NonStandard;
    TvkoTransferRouteValues V;
    bool Complete;
  } Cases[] = {{0, false, All, true},           {1, false, NamesOnly, false}, {1, true, NamesOnly, true},
               {2, false, NamesOnly, false},    {0, false, NoStart, false},   {3, false, NoArrivalPoint, false},
               {1, false, NoPorts, true},       {2, false, NoPorts, false},   {7, false, All, false}};
  for (const auto& C : Cases) EXPECT_EQ(IsTransferRouteComplete(C.Route, C.NonStandard, C.V), C.Complete) << C.Route;
}

// Necessary 0 asks for no link, and the unlisted 9 is also offered without one. Value 3 is met by
// a single link. Value 4 needs an abode and a transport together, in either direction: BothAbodes
// also has two links and is refused, so counting links would not be enough.
TEST(TransferRoutes, LinkedOrdersDecideWhichTransfersAreOffered) {
  // a departure abode, b arrival abode, c departure transport, d arrival transport
  const TvkoTransferLinks None{}, DepAbode{true, false, false, false}, ArrTransp{false, false, false, true},
      AbodeAndTransp{true, false, false, true}, TranspToAbode{false, true, true, false}, BothAbodes{true, true, false, false};
  struct Case {
    int32_t Necessary;
    TvkoTransferLinks L;
    bool Offered;
  } Cases[] = {{0, None, true},          {1, None, false},           {1, DepAbode, true},       {1, AbodeAndTransp, true},
               {1, ArrTransp, false},    {2, ArrTransp, true},       {2, DepAbode, false},      {2, TranspToAbode, true},
               {3, DepAbode, true},      {3, ArrTransp, true},       {3, None, false},          {4, AbodeAndTransp, true},
               {4, TranspToAbode, true}, {4, DepAbode, false},       {4, ArrTransp, false},     {4, BothAbodes, false},
               {9, None, true}};
  for (const auto& C : Cases) EXPECT_EQ(IsTransferAllowedByLinks(C.Necessary, C.L), C.Offered) << C.Necessary;
}

// Type 0 takes transfers that are not individual and type 1 takes individual ones, while the type
// 2 row is offered nothing. A stop sale then hides a matching transfer unless it is sold by
// request or the user has the right; either one is enough.
TEST(TransferRoutes, TheTypeAndTheStopSaleDecideTheList) {
  struct Case {
    int32_t Type;
    bool Individual, Stop, ByRequest, Right, Offered;
  } Cases[] = {{0, false, false, false, false, true}, {0, true, false, false, false, false}, {1, true, false, false, false, true},
               {1, false, false, false, false, false}, {2, false, false, false, false, false}, {0, false, true, false, false, false},
               {0, false, true, true, false, true},   {0, false, true, false, true, true}};
  for (const auto& C : Cases) EXPECT_EQ(IsTransferOfferedForType(C.Type, C.Individual, C.Stop, C.ByRequest, C.Right), C.Offered);
}

// Without a contract stop, or with the right, the partner is offered. Under a stop without the
// right, After must be true, and an already ordered partner needs TransferStop as well: rows five
// and six differ only in that flag and flip from refused to offered. TransferStop without After
// does not help, as the last row shows.
TEST(TransferRoutes, PartnersAfterTheirContractsStop) {
  struct Case {
    bool Ordered, ContractStop, After, TransferStop, Right, Offered;
  } Cases[] = {{false, false, false, false, false, true}, {false, true, false, false, false, false},
               {false, true, true, false, false, true},   {false, true, false, false, true, true},
               {true, true, true, false, false, false},   {true, true, true, true, false, true},
               {true, false, true, false, false, true},   {true, true, false, false, true, true},
               {true, true, false, true, false, false}};
  for (const auto& C : Cases)
    EXPECT_EQ(IsTransferPartnerOffered(C.Ordered, C.ContractStop, C.After, C.TransferStop, C.Right), C.Offered);
}

// The row comments give the order of the values: transfer type, confirmation, annulled, penalty,
// order stored, own cost, invoiced, last row. Allowed and OnlyAnnul are never both true, but both
// can be false: an annulled row with a penalty can be neither deleted nor annulled again. For
// types 1 and 2 only the last row is held back, and only when it is confirmed or invoiced.
TEST(TransferRoutes, ASeatIsDeletedOrOnlyAnnulled) {
  // Confirmation has three states, so it is a Variant and not a bool. Null means no confirmation
  // is needed and is treated like Yes for a group seat without a cost; No means it is still
  // awaited.
  const Variant Null = Variant::Null(), Yes(true), No(false);
  struct Case {
    TvkoTransferSeatRow R;
    bool Allowed, OnlyAnnul;
  } Cases[] = {
      // annulled rows: deleted unless a customer's penalty stands on them
      {{0, Yes, true, false, true, true, true, true}, true, false},
      {{0, Yes, true, true, true, true, true, true}, false, false},
      // a row of an order not stored yet
      {{1, Yes, false, false, false, false, false, true}, true, false},
      // group, no cost of its own: not when confirmed, awaiting nothing, or invoiced
      {{0, Null, false, false, true, false, false, false}, false, true},
      {{0, Yes, false, false, true, false, false, false}, false, true},
      {{0, No, false, false, true, false, true, false}, false, true},
      {{0, No, false, false, true, false, false, false}, true, false},
      // group with a cost: not the last row
      {{0, Yes, false, false, true, true, true, false}, true, false},
      {{0, Yes, false, false, true, true, true, true}, false, true},
      // individual and non-standard
      {{1, No, false, false, true, false, false, true}, true, false},
      {{2, Yes, false, false, true, false, false, true}, false, true},
      {{2, Yes, false, false, true, false, false, false}, true, false},
      {{1, No, false, false, true, false, true, true}, false, true},
      {{1, No, false, false, true, false, true, false}, true, false},
  };
  // Looping by index gives each failure a zero-based row number, since the rows carry no label of
  // their own.
  for (size_t I = 0; I < std::size(Cases); ++I) {
    const TvkoTransferSeatDelete D = CanDeleteTransferSeat(Cases[I].R);
    EXPECT_EQ(D.Allowed, Cases[I].Allowed) << I;
    EXPECT_EQ(D.OnlyAnnul, Cases[I].OnlyAnnul) << I;
  }
}

// The rules apply in order. An annulled row is refused first, even for a tourist without a seat. A
// missing seat then allows annulment whatever the confirmation or seat count. An individual
// transfer allows it only with one seat, and a group seat only when its confirmation is not No.
TEST(TransferRoutes, ARefusedDeleteOffersTheAnnulmentOfWhatMayBeAnnulled) {
  const Variant Null = Variant::Null(), Yes(true), No(false);
  struct Case {
    const char* What;
    Variant Confirmed;
    bool Avoided, NoSeat, Individual;
    int32_t Seats;
    bool Annul;
  } Cases[] = {
      {"a confirmed group seat", Yes, false, false, false, 3, true},
      {"a seat that needs no confirmation", Null, false, false, false, 1, true},
      {"a seat still awaiting its confirmation", No, false, false, false, 3, false},
      {"an annulled seat", Yes, true, false, false, 3, false},
      {"one seat of an individual transfer", Yes, false, false, true, 1, true},
      {"a seat of an individual transfer of two", Yes, false, false, true, 2, false},
      {"a tourist without a seat", No, false, true, true, 2, true},
      {"an annulled tourist without a seat", Null, true, true, false, 2, false},
  };
  for (const Case& C : Cases) {
    TvkoTransferSeatRow R;
    R.IsConfirmed = C.Confirmed;
    R.IsAvoided = C.Avoided;
    R.OrderStored = true;
    EXPECT_EQ(CanAnnulTransferSeat(R, C.NoSeat, C.Individual, C.Seats), C.Annul) << C.What;
  }
}

TEST(TransferRoutes, Texts) {
  // Both numbers in the message come from the first argument, the limit; the requested count, 4
  // here, does not appear. The limits 3, 5 and 1 cover the three Russian plural forms of the word
  // for seat.
  EXPECT_EQ(TransferPlaceCountText(3, 4), "Количество мест данного трансфера не может превышать 3. В заказ добавлено 3 места");
  EXPECT_EQ(TransferPlaceCountText(5, 6), "Количество мест данного трансфера не может превышать 5. В заказ добавлено 5 мест");
  EXPECT_EQ(TransferPlaceCountText(1, 2), "Количество мест данного трансфера не может превышать 1. В заказ добавлено 1 место");
  // The same seat number 3 gives three results: the second argument switches between the number
  // and the "no seat" text, and a true last argument blanks the caption.
  EXPECT_EQ(TransferDisplaySeat(3, 1, false), "(#3)");
  EXPECT_EQ(TransferDisplaySeat(3, 2, false), "(Без места)");
  EXPECT_EQ(TransferDisplaySeat(3, 1, true), "");
  // The board shows the text before the first space, or the whole name when there is no space.
  EXPECT_EQ(NameBoardOf("Иванов Иван Петрович"), "Иванов");
  EXPECT_EQ(NameBoardOf("Smith"), "Smith");
}

}  // namespace

// Something is cleared only when both inputs are filled: manual mode drops the reference, the
// other mode drops the text. A single filled input is kept even if the current mode hides it, as
// in the third and fourth rows, so a save never loses the only value.
TEST(TransferRoutes, ASaveClearsTheInputTheModeHides) {
  struct Case {
    bool Reference, Text, Manual;
    TvkoTransferHiddenInput Cleared;
  } Cases[] = {{true, true, false, TvkoTransferHiddenInput::Text},      {true, true, true, TvkoTransferHiddenInput::Reference},
               {true, false, true, TvkoTransferHiddenInput::None},      {false, true, false, TvkoTransferHiddenInput::None},
               {false, false, true, TvkoTransferHiddenInput::None},     {true, false, false, TvkoTransferHiddenInput::None}};
  for (const auto& C : Cases)
    EXPECT_EQ(TransferHiddenInput(C.Reference, C.Text, C.Manual), C.Cleared) << C.Reference << C.Text << C.Manual;
}

// Manual entry is off in just one case: no number typed, a port chosen, and that port has trips.
// Changing any one of the three turns it on.
TEST(TransferRoutes, ATripIsTypedWithANumberOrWithoutTripsAtThePort) {
  struct Case {
    bool Number, Port, PortHasTrips, Manual;
  } Cases[] = {{false, true, true, false}, {true, true, true, true},    {false, false, false, true},
               {false, false, true, true}, {false, true, false, true},  {true, false, false, true}};
  for (const auto& C : Cases) EXPECT_EQ(IsTransferTripManual(C.Number, C.Port, C.PortHasTrips), C.Manual);
}

// The asterisk and the hint appear together, and only for a value that is present but not linked.
// An empty field has nothing to check, so its caption stays plain.
TEST(TransferRoutes, AValueNotTakenFromALinkedOrderIsMarkedForChecking) {
  struct Case {
    bool Value, Linked;
    std::string Text, Hint;
  } Cases[] = {{true, false, "Расчетный час:*", "Требует уточнения"},
               {true, true, "Расчетный час:", ""},
               {false, false, "Расчетный час:", ""},
               {false, true, "Расчетный час:", ""}};
  for (const auto& C : Cases) {
    const TvkoTransferCaption Caption = TransferPendingCaption("Расчетный час:", C.Value, C.Linked);
    EXPECT_EQ(Caption.Text, C.Text);
    EXPECT_EQ(Caption.Hint, C.Hint);
  }
}

// Dates are day counts whose fraction is the time of day. The contract's last day counts in full:
// 46520.9 passes against an end of 46520, while 46521.0 does not. The backdating right lifts only
// the limit of today, not the contract's bounds, and does not let an agency move a stored order.
TEST(TransferRoutes, AStartDateStaysInItsContractAndAfterTodayUnlessBackdated) {
  // Today 46500; the contract runs 46490 .. 46520.
  struct Case {
    double Date;
    bool Contract, Stored, Agency, Backdating, Allowed;
  } Cases[] = {
      {46505.5, false, false, false, false, true},   // a new order after today
      {46500.75, false, false, false, false, true},  // today, any hour
      {46499.9, false, false, false, false, false},  // yesterday
      {46499.9, false, false, false, true, true},    // yesterday with the backdating right
      {46520.9, true, true, false, false, true},     // the contract's last day
      {46521.0, true, true, false, false, false},    // after the contract
      {46489.5, true, true, false, true, false},     // before it, backdating or not
      {46505.0, true, true, true, true, false},      // the agency does not move a stored order
      {46505.0, false, false, true, false, true},    // a new agency order
  };
  for (const auto& C : Cases) {
    TvkoTransferStartRule R;
    R.ContractPeriod = C.Contract;
    R.ContractBegin = 46490;
    R.ContractEnd = 46520;
    R.Stored = C.Stored;
    R.Agency = C.Agency;
    R.Backdating = C.Backdating;
    // Today carries a time of day, so a rule that compared it without dropping the fraction would
    // wrongly depend on the hour.
    R.Today = 46500.3;
    EXPECT_EQ(IsTransferStartAllowed(C.Date, R), C.Allowed) << C.Date << C.Contract << C.Stored << C.Agency << C.Backdating;
  }
}
