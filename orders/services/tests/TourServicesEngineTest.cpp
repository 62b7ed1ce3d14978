/*
 * Checks the tour services engine and its request stream entirely in memory, with small builders
 * supplying the reference data, sales, services, orders and books. An engine takes its services
 * and sales through SetPacket, which builds the daily list; SetHotelContext and SetDailyPeriod
 * then rebuild that list under other conditions. For necessary services, SetTourPeriod matches the
 * book's tourists and orders against the preliminary orders and fills the reservation table, which
 * the storing calls turn into changes of the book. The choice tests go from the packet to
 * ComputeOrderCharacteristic or to the board lists. No engine or book is shared between tests, so
 * they can run in any order.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "orders/services/vkoTourServicesEngine.h"

namespace {

// A whole number is midnight and the fraction is the time of day, so June1 + 14.0 / 24 is 14:00 on
// 1 June.
constexpr double June1 = 46539;  // 1 June 2027

// Services 70 and 71 differ in the group or individual flag, which several tests swap to get
// another outcome from the same book. Service 73 exists here but is inactive, so a packet naming
// it must yield no days.
TvkoSvcReference Ref() {
  TvkoSvcReference R;
  R.Services[70] = {2, false, 100, true};   // excursion days, group
  R.Services[71] = {1, true, 100, true};    // insurance, individual
  R.Services[72] = {3, false, 100, true};   // twenty-four-hour service
  R.Services[73] = {1, false, 100, false};  // inactive
  R.ServiceSets[5] = {std::nullopt, 2, 0};
  return R;
}

// By default the contract and its sale run 100 days to either side of 1 June, well beyond the
// periods used in the tests, so dates matter only where a test narrows them. A sale without a
// contract gets the document number ending in 0.
TvkoSvcSale Sale(int32_t ServiceId, TvkoOptInt Contract, double From = June1 - 100, double Till = June1 + 100) {
  TvkoSvcSale S;
  S.TourPointId = 1;
  S.ServiceSetId = 5;
  S.ServiceId = ServiceId;
  S.ContractId = Contract;
  S.ContractBeginDate = From;
  S.ContractEndDate = Till;
  S.SaleBeginDate = From;
  S.SaleEndDate = Till;
  S.SaleTariffId = 9;
  S.SupplierId = 41;
  S.ContractDocNumber = "Д-" + std::to_string(Contract.value_or(0));
  return S;
}

// With DefaultAvailable the service is offered on days that no record covers; without it a day
// needs an applicable record to appear at all.
TvkoSvcService Service(int32_t ServiceId, bool DefaultAvailable = true) {
  TvkoSvcService S;
  S.ServiceSetId = 5;
  S.ServiceId = ServiceId;
  S.TourPointId = 1;
  S.DefaultAvailable = DefaultAvailable;
  return S;
}

// Builds the expected bytes: four per number, lowest first. 46539 is 0xB5CB and becomes CB B5 00
// 00. The cast to unsigned keeps the shift well defined for negative values, and -1 becomes four
// FF bytes.
std::vector<uint8_t> Ints(std::initializer_list<int32_t> L) {
  std::vector<uint8_t> S;
  for (int32_t V : L)
    for (int i = 0; i < 4; ++i) S.push_back(static_cast<uint8_t>((static_cast<uint32_t>(V) >> (8 * i)) & 0xFF));
  return S;
}

}  // namespace

// ---- the request stream ----

TEST(TourServicesStream, TouristsAndHotelOrdersAsTheServerReadsThem) {
  TvkoSvcBook B;
  // The half day must not reach the stream: the period is sent as whole days, 46539 and 46546.
  B.BeginDate = June1 + 0.5;
  B.EndDate = June1 + 7;
  B.Tourists = {{1, 29221.0}, {2, std::nullopt}};
  auto S = BuildOrderDataStream(B);
  // After the two dates comes the number of tourists, then a pair for each; the missing second
  // value of tourist 2 is sent as -1.
  EXPECT_EQ(S, Ints({46539, 46546, 2, 1, 29221, 2, -1}));

  // Two rooms of two places, the second room annulled: two tourist entries.
  TvkoSvcBookHotelOrder H;
  H.Id = 10;
  H.OrderNumber = 1;
  H.HotelId = 3;
  H.BeginDate = June1 + 14.0 / 24;  // 1 June 2027 14:00
  H.EndDate = June1 + 7 + 0.5;      // 8 June 2027 12:00
  H.OrderAmount = 7;
  // A place whose annulled flag is absent counts as occupied, so the first two places stay and the
  // two flagged true are dropped.
  H.Places = {{1, false}, {2, std::nullopt}, {1, true}, {2, true}};
  B.Tourists = {};
  B.HotelOrders = {H};
  S = BuildOrderDataStream(B);
  std::vector<uint8_t> Want = Ints({46539, 46546, 0, 1, 3});
  // Stay times go out as seven 16-bit numbers, from year down to milliseconds, low byte first:
  // 2027 is 0x07EB, sent as EB 07. Unlike the book's dates they keep their hours, 14 on arrival
  // and 12 on departure.
  for (int W : {2027, 6, 1, 14, 0, 0, 0, 2027, 6, 8, 12, 0, 0, 0}) {
    Want.push_back(static_cast<uint8_t>(W & 0xFF));
    Want.push_back(static_cast<uint8_t>(W >> 8));
  }
  // The amount 7, then the count of the two remaining places, then those places.
  for (auto B2 : Ints({7, 2, 1, 2})) Want.push_back(B2);
  EXPECT_EQ(S, Want);
}

TEST(TourServicesStream, HotelOrderWithoutItsNumbersSendsNothing) {
  TvkoSvcBook B;
  TvkoSvcBookHotelOrder H;
  H.OrderNumber = 1;
  H.OrderAmount = 1;  // no hotel
  B.HotelOrders = {H};
  EXPECT_THROW(BuildOrderDataStream(B), EvkoSvcStreamError);
  // What the boxes catch and show: the refusal with its text.
  try {
    // The EXPECT_THROW above already proves that the call throws; this block checks the text, and
    // catching std::exception proves that the error can be handled without knowing its type.
    BuildOrderDataStream(B);
  } catch (const std::exception& E) {
    EXPECT_STREQ(E.what(), "Заказ проживания без номера, гостиницы или количества: запрос услуг не отправлен");
  }
}

// ---- loading and the daily list ----

TEST(TourServicesDaily, TheTourIsRememberedOnlyOnceItsPacketArrived) {
  TvkoTourServices E(Ref());
  EXPECT_TRUE(E.NeedsLoad(10, false));
  // The request failed: nothing was stored, the next call asks again.
  EXPECT_TRUE(E.NeedsLoad(10, false));
  // Even an empty packet counts as loaded: what is remembered is the tour, not whether it has
  // services.
  E.SetPacket(10, {}, June1, June1 + 3);
  EXPECT_FALSE(E.NeedsLoad(10, false));
  EXPECT_TRUE(E.NeedsLoad(10, true));
  EXPECT_TRUE(E.NeedsLoad(11, false));
}

TEST(TourServicesDaily, DaysOfServicesByTheirRecords) {
  struct Case {
    const char* Name;
    TvkoSvcService Service;
    double From, Till;
    size_t Rows;
    double FirstBegin, FirstEnd;
  };
  TvkoSvcService Default = Service(70);
  TvkoSvcService Inactive = Service(73);
  TvkoSvcService Fixed = Service(70, false);
  TvkoSvcAvail A;
  A.Id = 501;
  A.DateGridId = 1;
  // A fixed-date record is offered as one row spanning its whole window, not as a row per day. The
  // window here is three days long, from June1 + 2 to June1 + 4.
  A.OrderFixedDate = true;
  A.BeginDate = June1 + 2;
  A.EndDate = June1 + 4;
  Fixed.Avail = {A};
  TvkoSvcService FixedLong = Fixed;
  FixedLong.Avail[0].EndDate = June1 + 9;  // reaches past the period's end
  TvkoSvcService FixedMin = Fixed;
  // The minimum has to be exceeded: a three-day window is dropped at a minimum of 3 and kept at a
  // minimum of 2.
  FixedMin.Avail[0].Attrs.MinOrderPeriod = 3;  // exactly three days: not added
  TvkoSvcService FixedMin2 = Fixed;
  FixedMin2.Avail[0].Attrs.MinOrderPeriod = 2;
  TvkoSvcService Daily = Service(70, false);
  TvkoSvcAvail Day = A;
  // The same dates without the fixed flag give three one-day rows, each beginning and ending on
  // its own day.
  Day.OrderFixedDate = false;
  Daily.Avail = {Day};
  // Both ends of the period count, so June1 to June1 + 6 gives seven rows. A fixed window reaching
  // past the end is left out whole rather than cut short.
  const Case Cases[] = {
      {"default available every day", Default, June1, June1 + 6, 7, June1, June1},
      {"missing from the active services", Inactive, June1, June1 + 6, 0, 0, 0},
      {"fixed window taken whole", Fixed, June1, June1 + 6, 1, June1 + 2, June1 + 4},
      {"fixed window past the period end", FixedLong, June1, June1 + 6, 0, 0, 0},
      {"window of exactly the minimum", FixedMin, June1, June1 + 6, 0, 0, 0},
      {"window above the minimum", FixedMin2, June1, June1 + 6, 1, June1 + 2, June1 + 4},
      {"record's days only", Daily, June1, June1 + 6, 3, June1 + 2, June1 + 2},
  };
  for (const auto& C : Cases) {
    TvkoTourServices E(Ref());
    TvkoSvcPacket P;
    P.Services = {C.Service};
    E.SetPacket(10, P, C.From, C.Till);
    // Records not tied to stays apply under a hotel filter only.
    E.SetHotelContext(false, 3, C.From, C.Till);
    // This must be an ASSERT, because the first row is read next and does not exist when the list
    // is empty.
    ASSERT_EQ(E.DateList().size(), C.Rows) << C.Name;
    if (C.Rows) {
      EXPECT_EQ(E.DateList()[0].BeginDate, C.FirstBegin) << C.Name;
      EXPECT_EQ(E.DateList()[0].EndDate, C.FirstEnd) << C.Name;
    }
  }
}

TEST(TourServicesDaily, VoidedRecordLeavesTheDayEmptyWhenTheHotelConditionHolds) {
  TvkoTourServices E(Ref());
  TvkoSvcService S = Service(70);
  TvkoSvcAvail V;
  V.Id = 1;
  V.DateGridId = 1;
  V.Voided = true;
  V.BeginDate = June1 + 1;
  V.EndDate = June1 + 1;
  // This ties the voided record to a stay, which makes its effect depend on the hotel orders and
  // not on its dates alone.
  V.Attrs.IsAnyAbodeNecessary = true;
  S.Avail = {V};
  TvkoSvcPacket P;
  P.Services = {S};
  E.SetPacket(10, P, June1, June1 + 2);
  // No hotel filter and no hotel orders: the voided record does not apply, the default does.
  EXPECT_EQ(E.DateList().size(), 3u);
  // With hotel orders the voided record applies and empties its day.
  E.SetHotelContext(true, std::nullopt, June1, June1 + 2);
  ASSERT_EQ(E.DateList().size(), 2u);
  // Index 1 is already the third day: the voided day in the middle has no row, and the service's
  // default does not fill it again.
  EXPECT_EQ(E.DateList()[1].BeginDate, June1 + 2);
}

TEST(TourServicesDaily, WithoutAHotelFilterOnlyRecordsOfStaysApply) {
  TvkoTourServices E(Ref());
  // Not available by default, so a day has a row only when one of the two records applies to it.
  TvkoSvcService S = Service(70, false);
  TvkoSvcAvail A;
  A.Id = 1;
  A.DateGridId = 1;
  A.BeginDate = June1;
  A.EndDate = June1 + 2;
  TvkoSvcAvail Stay = A;
  Stay.Id = 2;
  Stay.DateGridId = 2;
  Stay.Attrs.IsAnyAbodeNecessary = true;
  // The hotel list is compared with the filter only when there is one: with hotel orders and no
  // filter the record applies, with a filter on hotel 3 it does not.
  Stay.Hotels = {4};
  S.Avail = {A, Stay};
  TvkoSvcPacket P;
  P.Services = {S};
  E.SetPacket(10, P, June1, June1 + 2);
  EXPECT_EQ(E.DateList().size(), 0u);
  E.SetHotelContext(true, std::nullopt, June1, June1 + 2);
  ASSERT_EQ(E.DateList().size(), 3u);
  EXPECT_EQ(E.DateList()[0].OptionId, 2);
  // The filter's hotel: records of other hotels' stays give way to the plain one.
  E.SetHotelContext(true, 3, June1, June1 + 2);
  EXPECT_EQ(E.DateList()[0].OptionId, 1);
  E.SetHotelContext(true, 4, June1, June1 + 2);
  ASSERT_EQ(E.DateList().size(), 3u);
}

TEST(TourServicesDaily, PeriodInsideTheStoredOneDoesNotRebuildUnlessForced) {
  TvkoTourServices E(Ref());
  TvkoSvcPacket P;
  P.Services = {Service(70)};
  E.SetPacket(10, P, June1, June1 + 6);
  // The result tells whether the list was rebuilt. A period inside the stored one is already
  // covered, so the seven rows stay, including days outside the new period.
  EXPECT_FALSE(E.SetDailyPeriod(June1 + 1, June1 + 5, false));
  EXPECT_EQ(E.DateList().size(), 7u);
  EXPECT_TRUE(E.SetDailyPeriod(June1 + 1, June1 + 5, true));
  EXPECT_EQ(E.DateList().size(), 5u);
  // The forced call has narrowed the stored period to June1 + 1 to June1 + 5, so this wider one
  // reaches outside it and rebuilds without being forced.
  EXPECT_TRUE(E.SetDailyPeriod(June1, June1 + 9, false));
  EXPECT_EQ(E.DateList().size(), 10u);
}

TEST(TourServicesDaily, ContractMasksAndTheFirstMatchingContract) {
  TvkoTourServices E(Ref());
  TvkoSvcPacket P;
  P.Services = {Service(70)};
  // Contracts 100..133: index 33 of the list is contract 132 (index 0 is 0).
  for (int32_t C = 100; C < 134; ++C) P.Sales.push_back(Sale(C == 132 ? 70 : 71, C));
  P.Sales.push_back(Sale(70, std::nullopt));  // no contract: bit 0
  P.Sales.push_back(Sale(70, 200, June1 + 3, June1 + 100));  // not valid on the first day
  E.SetPacket(10, P, June1, June1);
  // Entry 0 stands for no contract, 1 to 34 are contracts 100 to 133, and 35 is contract 200,
  // which is listed although it is not valid on the day.
  ASSERT_EQ(E.ContractList().size(), 36u);
  EXPECT_EQ(E.ContractList()[0], 0);
  EXPECT_EQ(E.ContractList()[33], 132);
  ASSERT_EQ(E.DateList().size(), 1u);
  // Bit 1 comes from contract 132 and bit 0 from the sale without a contract. Contract 200 adds
  // nothing, as it begins three days later.
  EXPECT_EQ(E.DateList()[0].ContractMask, (1u << 1) | 1u);
  EXPECT_EQ(E.DateList()[0].ContractId, 132);
  // Bits wrap around after 32: index 33 gives bit 1, value 2. A set bit therefore does not
  // identify one contract by itself, and the day's ContractId has to be read as well.
  EXPECT_EQ(TvkoTourServices::ContractBit(33), 2u);
}

TEST(TourServicesDaily, HotelFlagCountsOnlyOrdersThatAreNotAnnulled) {
  struct Case {
    std::vector<std::optional<bool>> Avoided;
    bool Present;
  };
  // An absent flag counts as not annulled, and one active order is enough among annulled ones.
  const Case Cases[] = {{{}, false}, {{true}, false}, {{std::nullopt}, true}, {{true, false}, true}};
  for (const auto& C : Cases) {
    TvkoSvcBook B;
    for (auto A : C.Avoided) {
      TvkoSvcBookHotelOrder H;
      H.IsAvoided = A;
      B.HotelOrders.push_back(H);
    }
    EXPECT_EQ(TvkoTourServices::HasActiveHotelOrders(B), C.Present);
  }
}

// ---- the reservation table ----

namespace {

// Covers the whole seven days with contract 100 and tourist type 1, the same values that OrderWith
// and Engine use, so that matches succeed unless a test changes something. HotelOrder is the
// number of a hotel order, not its id.
TvkoSvcPreliminary Prelim(int32_t ServiceId, std::vector<int32_t> Tourists, TvkoOptInt HotelOrder = std::nullopt) {
  TvkoSvcPreliminary P;
  P.TourPointId = 1;
  P.ServiceSetId = 5;
  P.ServiceId = ServiceId;
  P.OrderNumber = HotelOrder;
  P.BeginDate = June1;
  P.EndDate = June1 + 6;
  P.OrderAmount = 7;
  P.ContractId = 100;
  for (int32_t T : Tourists) P.Tourists.push_back({T, 1});
  return P;
}

// Tourists get the ids 1 to the given count. New orders are numbered from 3, which the storing
// tests rely on.
TvkoSvcBook BookOf(int32_t Tourists) {
  TvkoSvcBook B;
  B.BeginDate = June1;
  B.EndDate = June1 + 6;
  for (int32_t i = 1; i <= Tourists; ++i) B.Tourists.push_back({i, std::nullopt});
  B.NextOrderNumber = 3;
  return B;
}

TvkoSvcOrder OrderWith(int32_t Id, int32_t Number, int32_t ServiceId, std::vector<int32_t> Tourists, bool Necessary = true) {
  TvkoSvcOrder O;
  O.Id = Id;
  O.OrderNumber = Number;
  O.TourPointId = 1;
  O.ServiceSetId = 5;
  TvkoSvcOrderLine L;
  L.Id = Id * 10;
  L.ServiceId = ServiceId;
  L.BeginDate = June1;
  L.EndDate = June1 + 6;
  L.OrderAmount = 7;
  L.IsNecessary = Necessary;
  O.Lines = {L};
  int32_t Row = Id * 100;
  for (int32_t T : Tourists) {
    TvkoSvcOrderTourist OT;
    OT.Id = ++Row;
    OT.TouristId = T;
    OT.TouristTypeId = 1;
    OT.IsAvoided = false;
    O.Tourists.push_back(OT);
  }
  return O;
}

// Mode 1 is the ordering of necessary services; without it the release and create calls throw. The
// sale uses contract 100 so that it matches the contract of the preliminary orders.
TvkoTourServices Engine(std::vector<TvkoSvcPreliminary> Prelims, int32_t ServiceId = 71) {
  TvkoTourServices E(Ref());
  E.SetMode(1);
  TvkoSvcPacket P;
  TvkoSvcService S = Service(ServiceId);
  S.Preliminary = std::move(Prelims);
  P.Services = {S};
  P.Sales = {Sale(ServiceId, 100)};
  E.SetPacket(10, P, June1, June1 + 6);
  return E;
}

}  // namespace

TEST(TourServicesReservation, RowsPerTouristAndPreliminaryOrder) {
  TvkoSvcBook B = BookOf(2);
  TvkoSvcBookHotelOrder H;
  H.Id = 77;
  H.OrderNumber = 1;
  B.HotelOrders = {H};
  // The first preliminary order gives a row for each of its two tourists and the second one more
  // for tourist 1, three in all. The second names hotel order number 1, which the row resolves to
  // the order's id, 77.
  auto E = Engine({Prelim(71, {1, 2}), Prelim(71, {1}, 1)});
  E.SetTourPeriod(B, June1, June1 + 6, false, true);
  ASSERT_EQ(E.Reservation().size(), 3u);
  EXPECT_FALSE(E.Reservation()[0].LinkedAbodeOrderId);
  EXPECT_EQ(E.Reservation()[0].OrderNumber, 1);
  EXPECT_EQ(E.Reservation()[2].OrderNumber, 2);
  EXPECT_EQ(E.Reservation()[2].LinkedAbodeOrderId, 77);
  EXPECT_TRUE(E.Reservation()[0].NeedStore);
  // Two tourists of the same service and dates: one preliminary order; the first tourist again
  // for a service not tied to stays: a second one.
  ASSERT_EQ(E.PreliminaryOrders().size(), 2u);
  EXPECT_EQ(E.PreliminaryOrders()[0].Tourists.size(), 2u);
  EXPECT_EQ(E.PreliminaryOrders()[1].Tourists.size(), 1u);
  // A second period leaves each tourist's rows once.
  E.SetTourPeriod(B, June1, June1 + 5, false, false);
  EXPECT_EQ(E.Reservation().size(), 3u);
  // Rows that are neither ordered nor answered count as undecided.
  EXPECT_TRUE(E.HasUndecidedRows());
}

TEST(TourServicesReservation, ExistingSentAndDeletedOrders) {
  struct Case {
    const char* Name;
    std::optional<bool> TouristAvoided;
    bool Sent;
    bool Deleted, CheckDeleted;
    bool IsOrder, NeedStore, IsRejection;
    TvkoOptInt Number;
  };
  // An annulled tourist row no longer covers the service, so the row must be stored again. If that
  // order had gone to the supplier, the annulment is taken as a rejection and nothing is stored. A
  // match among the deleted orders also marks a rejection but leaves NeedStore set, and it is
  // looked up only on request.
  const Case Cases[] = {
      {"already ordered", false, false, false, false, true, true, false, 7},
      {"the tourist's row annulled", true, false, false, false, false, true, false, std::nullopt},
      {"sent to the supplier", true, true, false, false, false, false, true, std::nullopt},
      {"removed while editing", true, false, true, true, false, true, true, std::nullopt},
      {"removed, not asked", true, false, true, false, false, true, false, std::nullopt},
  };
  for (const auto& C : Cases) {
    TvkoSvcBook B = BookOf(1);
    B.Orders = {OrderWith(5, 7, 71, {1})};
    B.Orders[0].Tourists[0].IsAvoided = C.TouristAvoided;
    B.Orders[0].SentToSupplier = C.Sent;
    if (C.Deleted) B.DeletedOrders = {OrderWith(6, 8, 71, {1})};
    auto E = Engine({Prelim(71, {1})});
    E.SetTourPeriod(B, June1, June1 + 6, C.CheckDeleted, true);
    const auto& R = E.Reservation().at(0);
    EXPECT_EQ(R.IsOrder, C.IsOrder) << C.Name;
    EXPECT_EQ(R.NeedStore, C.NeedStore) << C.Name;
    EXPECT_EQ(R.IsRejection, C.IsRejection) << C.Name;
    EXPECT_EQ(R.OrderBookOrderNumber, C.Number) << C.Name;
  }
}

TEST(TourServicesReservation, ChoicesCompareDatesByDay) {
  TvkoSvcBook B = BookOf(1);
  auto E = Engine({Prelim(71, {1})});
  E.SetTourPeriod(B, June1, June1 + 6, false, true);
  // The choice is given with a begin of 10:00 while the row begins at midnight; comparing by day
  // still finds it. The last argument turns the service down, which counts as a decision, so the
  // row is neither undecided nor waiting to be stored.
  E.MarkTouristServices(1, 5, 71, June1 + 10.0 / 24, June1 + 6, std::nullopt, 1, false);
  EXPECT_FALSE(E.Reservation()[0].NeedStore);
  EXPECT_TRUE(E.Reservation()[0].IsRejection);
  EXPECT_FALSE(E.HasRowsToStore());
  EXPECT_FALSE(E.HasUndecidedRows());
}

TEST(TourServicesReservation, NecessaryModeOnlyCalls) {
  TvkoTourServices E(Ref());
  // An empty book is enough, since the refusal depends on the mode and not on what the book
  // contains.
  TvkoSvcBook B;
  try {
    E.FindUncoveredSentOrder(B);
    FAIL();
  } catch (const EvkoSvcModeError& Error) {
    EXPECT_EQ(Error.Message, "Вызов возможен только в режиме заказа обязательных услуг");
  }
  EXPECT_THROW(E.ReleaseNecessaryOrders(B, 0), EvkoSvcModeError);
  EXPECT_THROW(E.CreateNecessaryServiceOrders(B, 0), EvkoSvcModeError);
}

TEST(TourServicesReservation, UncoveredTouristsAndSentOrders) {
  TvkoSvcBook B = BookOf(2);
  B.Orders = {OrderWith(5, 7, 71, {1})};
  // Only tourist 2 is asked for, so the order that tourist 1 already has is the one needing a
  // justification.
  auto E = Engine({Prelim(71, {2})});
  E.SetTourPeriod(B, June1, June1 + 6, false, true);
  // Tourist 1 keeps a necessary order without a stay, a seat or another service: not justified.
  EXPECT_TRUE(E.CheckTouristsNecessaryServices(B));
  TvkoSvcBookSeat Seat;
  Seat.TouristId = 1;
  B.Seats = {Seat};
  // A true result means that some tourist's order lacks a justification; the seat now provides one
  // for tourist 1.
  EXPECT_FALSE(E.CheckTouristsNecessaryServices(B));
  EXPECT_FALSE(E.FindUncoveredSentOrder(B));
  B.Orders[0].SentToSupplier = true;
  // The same order is reported once it is marked as sent, and by its id, 5, not by its number, 7.
  EXPECT_EQ(E.FindUncoveredSentOrder(B), 5);
  EXPECT_TRUE(E.HasMissingNecessaryServices(B, std::nullopt));
  EXPECT_EQ(E.TouristsWithoutOrders(), std::vector<int32_t>{2});
}

// ---- storing ----

TEST(TourServicesStore, GroupsSplitByTheirLimitAndNumberedAfterTheBook) {
  TvkoSvcBook B = BookOf(5);
  auto P = Prelim(70, {1, 2, 3, 4, 5});
  // Five tourists at two per group become three orders of 2, 2 and 1, numbered 3, 4 and 5, which
  // leaves 6 as the book's next number.
  P.MaxGroup = 2;
  auto E = Engine({P}, 70);
  E.SetTourPeriod(B, June1, June1 + 6, false, true);
  ASSERT_TRUE(E.StoreOrders(B, June1 - 10));
  ASSERT_EQ(B.Orders.size(), 3u);
  const int32_t Sizes[] = {2, 2, 1};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(B.Orders[i].Tourists.size(), static_cast<size_t>(Sizes[i]));
    EXPECT_EQ(B.Orders[i].OrderNumber, 3 + static_cast<int32_t>(i));
    EXPECT_EQ(B.Orders[i].TouristQuantity, Sizes[i]);
    EXPECT_TRUE(B.Orders[i].Lines.at(0).IsNecessary);
    EXPECT_EQ(B.Orders[i].Contract.GiveByContractId, 100);
    // The preliminary order has no supplier; it comes from the sale of contract 100.
    EXPECT_EQ(B.Orders[i].Contract.SupplierId, 41);
  }
  EXPECT_EQ(B.NextOrderNumber, 6);
  for (const auto& R : E.Reservation()) EXPECT_TRUE(R.IsOrder);
}

TEST(TourServicesStore, UnsavedNecessaryOrderOfANewBookIsReplacedAndItsNumberReused) {
  TvkoSvcBook B = BookOf(1);
  B.IsNew = true;
  // A negative id and the Inserted flag mark an order of a book not saved yet. It has no tourists
  // and holds number 4.
  B.Orders = {OrderWith(-5, 4, 71, {}, true)};
  B.Orders[0].Inserted = true;
  B.NextOrderNumber = 5;
  auto E = Engine({Prelim(71, {1})});
  E.SetTourPeriod(B, June1, June1 + 6, false, true);
  ASSERT_TRUE(E.StoreOrders(B, June1));
  ASSERT_EQ(B.Orders.size(), 1u);
  // The number is taken over, not drawn from NextOrderNumber, which would have given 5. The
  // changed id shows that a new order replaced the old one.
  EXPECT_EQ(B.Orders[0].OrderNumber, 4);
  EXPECT_NE(B.Orders[0].Id, -5);
}

TEST(TourServicesStore, TouristOfAnExistingOrderTakesTheRowsTouristType) {
  TvkoSvcBook B = BookOf(1);
  B.Orders = {OrderWith(5, 7, 71, {1})};
  // Type 3 differs from the type 1 of the preliminary order, so the row does not count as ordered
  // although tourist, service and dates agree.
  B.Orders[0].Tourists[0].TouristTypeId = 3;
  auto P = Prelim(71, {1});
  P.IsConfirm = true;
  auto E = Engine({P});
  E.SetTourPeriod(B, June1, June1 + 6, false, true);
  ASSERT_FALSE(E.Reservation()[0].IsOrder);  // another tourist type
  ASSERT_TRUE(E.StoreOrders(B, June1));
  // Storing corrects the tourist's row in place: no second order and no second row appear. The
  // reservation row then points at the existing order 5 and tourist row 501.
  ASSERT_EQ(B.Orders.size(), 1u);
  ASSERT_EQ(B.Orders[0].Tourists.size(), 1u);
  EXPECT_EQ(B.Orders[0].Tourists[0].TouristTypeId, 1);
  EXPECT_EQ(B.Orders[0].Tourists[0].IsConfirmed, false);
  EXPECT_EQ(E.Reservation()[0].TouristServiceRowId, 5);
  EXPECT_EQ(E.Reservation()[0].PlaceRowId, 501);
}

TEST(TourServicesStore, ReleaseAnnulsTheGroupAndFreesTheNumber) {
  TvkoSvcBook B = BookOf(3);
  B.Status = 3;
  B.StatusBefore = 3;
  B.Orders = {OrderWith(5, 7, 70, {1, 2, 3})};
  // Clears the flag to the absent state, which the release must treat as not annulled just like
  // false.
  for (auto& T : B.Orders[0].Tourists) T.IsAvoided.reset();
  auto E = Engine({Prelim(70, {1})}, 70);
  E.SetTourPeriod(B, June1, June1 + 6, false, true);
  ASSERT_TRUE(E.ReleaseNecessaryOrders(B, June1));
  const auto& O = B.Orders[0];
  // Three rows went in and two remain, both annulled, so the number of tourist rows must not be
  // assumed to survive a release.
  ASSERT_EQ(O.Tourists.size(), 2u);
  // The star matters: an optional holding false would itself test as true, so the value has to be
  // read.
  EXPECT_TRUE(*O.Tourists[0].IsAvoided);
  EXPECT_TRUE(*O.Tourists[1].IsAvoided);
  EXPECT_EQ(O.Tourists[0].Voided.size(), 1u);
  EXPECT_TRUE(O.Lines.empty());
  EXPECT_EQ(O.TouristQuantity, 0);
  EXPECT_EQ(E.ReleasedNumbers(), std::vector<int32_t>{7});
}

TEST(TourServicesStore, AStopLeavesTheBookAsItWas) {
  TvkoSvcBook B = BookOf(2);
  auto E = Engine({Prelim(71, {1, 2})});
  E.SetTourPeriod(B, June1, June1 + 6, false, true);
  // The hook receives the book itself and can change it before answering. Returning false stops
  // the storing, and the caller sees false instead of an exception.
  E.CanStoreOrders = [](TvkoSvcBook& Book) {
    Book.Orders.clear();
    return false;  // the annulment was refused
  };
  TvkoSvcBook Before = B;
  EXPECT_FALSE(E.CreateNecessaryServiceOrders(B, June1));
  EXPECT_TRUE(B.Orders.empty());
  // No order number is used up by a stopped attempt.
  EXPECT_EQ(B.NextOrderNumber, Before.NextOrderNumber);
}

TEST(TourServicesStore, UnjustifiedTouristsAreDeletedFromGroupsOrAnnulled) {
  struct Case {
    const char* Name;
    int32_t ServiceId;
    std::vector<int32_t> InOrder, Asked, Seated;
    std::vector<int32_t> Annulled;  // tourist rows already annulled (tourist ids)
    std::vector<std::pair<int32_t, bool>> Expected;  // tourist, deleted (else annulled)
  };
  // A tourist keeps the row when asked for by the preliminary order and also covered, here by a
  // seat. Being seated but not asked is not enough, unlike in CheckTouristsNecessaryServices. A
  // row is deleted only from a group service with other rows left; otherwise it is annulled.
  const Case Cases[] = {
      {"group service, two rows: deleted", 70, {1, 2}, {1}, {1, 2}, {}, {{2, true}}},
      {"individual service: annulled", 71, {1, 2}, {1}, {1, 2}, {}, {{2, false}}},
      {"group service, the only row: annulled", 70, {2}, {1}, {1, 2}, {}, {{2, false}}},
      {"asked but covered by nothing: annulled", 71, {1}, {1}, {}, {}, {{1, false}}},
      {"asked and seated: kept", 71, {1}, {1}, {1}, {}, {}},
      {"already annulled: left alone", 71, {1, 2}, {1}, {1}, {2}, {}},
  };
  for (const auto& C : Cases) {
    TvkoSvcBook B = BookOf(3);
    B.Orders = {OrderWith(5, 7, C.ServiceId, C.InOrder)};
    // The flags are set before SetTourPeriod reads the book. Rows annulled already must not be
    // reported a second time.
    for (auto& T : B.Orders[0].Tourists)
      if (std::count(C.Annulled.begin(), C.Annulled.end(), *T.TouristId)) T.IsAvoided = true;
    for (int32_t T : C.Seated) {
      TvkoSvcBookSeat Seat;
      Seat.TouristId = T;
      B.Seats.push_back(Seat);
    }
    auto E = Engine({Prelim(C.ServiceId, C.Asked)}, C.ServiceId);
    E.SetTourPeriod(B, June1, June1 + 6, false, true);
    const auto Found = E.UnjustifiedTourists(B);
    ASSERT_EQ(Found.size(), C.Expected.size()) << C.Name;
    for (size_t i = 0; i < Found.size(); ++i) {
      EXPECT_EQ(Found[i].OrderId, 5) << C.Name;
      EXPECT_EQ(Found[i].TouristId, C.Expected[i].first) << C.Name;
      EXPECT_EQ(Found[i].Delete, C.Expected[i].second) << C.Name;
      // Tourist ids are small and row ids begin at 501, so this shows that the tourist row is
      // reported and not the tourist.
      EXPECT_GT(Found[i].TouristRowId, 500) << C.Name;
    }
  }
}

// ---- the service choice ----

TEST(TourServicesChoice, CharacteristicOfTheOrdersLines) {
  TvkoTourServices E(Ref());
  TvkoSvcPacket P;
  TvkoSvcService Group = Service(70);
  TvkoSvcService Ind = Service(71, false);
  TvkoSvcAvail A;
  A.Id = 1;
  A.DateGridId = 1;
  A.BeginDate = June1;
  A.EndDate = June1 + 6;
  A.TouristTypes = {1, 2};
  // Copied while the end date is still set: Child keeps June1 + 6, and the reset on the next line
  // affects A alone.
  TvkoSvcAvail Child = A;
  A.EndDate.reset();  // open end: the dated child outranks it on its days
  Child.Id = 2;
  Child.DateGridId = 2;
  Child.BeginDate = June1 + 4;  // type 3 only on the last three days
  Child.TouristTypes = {1, 3};
  Ind.Avail = {A, Child};
  Group.Attrs.MaxGroup = 8;
  P.Services = {Group, Ind};
  P.Sales = {Sale(70, 100), Sale(71, 101)};
  P.Sales[0].ServiceStopSalePeriod = 24;
  E.SetPacket(10, P, June1, June1 + 6);
  // Neither record is tied to a stay, so without a hotel filter they would not apply and service
  // 71 would have no days.
  E.SetHotelContext(false, 3, June1, June1 + 6);

  E.ComputeOrderCharacteristic(5, {{70, June1, June1 + 2}});
  EXPECT_EQ(E.Characteristic().CountGroupService, 1);
  EXPECT_FALSE(E.Characteristic().IsIncludeIndividualService);
  EXPECT_EQ(E.Characteristic().MaxTouristCount, 8);
  EXPECT_TRUE(E.Characteristic().IsDefineNoSeatAge);
  EXPECT_EQ(E.CurrentTouristTypes(), std::vector<int32_t>{1});
  ASSERT_EQ(E.CurrentContracts().size(), 1u);
  EXPECT_EQ(E.CurrentContracts()[0].StopSalePeriod, 24);

  // Type 3 covers fewer days than the line spans; type 2 is absent where type 3 is.
  E.ComputeOrderCharacteristic(5, {{71, June1, June1 + 6}});
  EXPECT_EQ(E.CurrentTouristTypes(), std::vector<int32_t>{1});
  E.ComputeOrderCharacteristic(5, {{71, June1, June1 + 3}});
  EXPECT_EQ(E.CurrentTouristTypes(), (std::vector<int32_t>{1, 2}));
  // A type has to hold for every line: the first line offers 1 and 2, the second 1 and 3, so 1
  // remains.
  E.ComputeOrderCharacteristic(5, {{71, June1, June1 + 3}, {71, June1 + 4, June1 + 6}});
  EXPECT_EQ(E.CurrentTouristTypes(), std::vector<int32_t>{1});
}

TEST(TourServicesChoice, SingleContractAndStopSale) {
  struct Case {
    const char* Name;
    std::vector<TvkoSvcSale> Sales;
    double Now;
    std::optional<int32_t> Contract;
  };
  auto WithStop = [](TvkoSvcSale S, int32_t Hours, bool ByRequest) {
    S.ServiceStopSalePeriod = Hours;
    S.ByRequestAfterStopSale = ByRequest;
    return S;
  };
  // Two contracts leave the choice open, so none is returned. At June1 - 1 there are 24 hours
  // left, fewer than the 48 of the stop-sale, which rules the contract out unless it may still be
  // sold by request.
  const Case Cases[] = {
      {"one contract", {Sale(70, 100)}, June1 - 5, 100},
      {"two contracts", {Sale(70, 100), Sale(70, 101)}, June1 - 5, std::nullopt},
      {"stop-sale longer than the hours left", {WithStop(Sale(70, 100), 48, false)}, June1 - 1, std::nullopt},
      {"stop-sale but by request", {WithStop(Sale(70, 100), 48, true)}, June1 - 1, 100},
      {"today after the begin", {Sale(70, 100)}, June1 + 1, std::nullopt},
  };
  for (const auto& C : Cases) {
    TvkoTourServices E(Ref());
    TvkoSvcPacket P;
    P.Services = {Service(70)};
    P.Sales = C.Sales;
    E.SetPacket(10, P, June1, June1 + 6);
    // This fills CurrentContracts, from which the selection below is made, so it has to run first.
    E.ComputeOrderCharacteristic(5, {{70, June1, June1 + 2}});
    auto Found = E.SelectSingleContract(June1, June1 + 2, C.Now);
    if (C.Contract) {
      ASSERT_TRUE(Found) << C.Name;
      // The result is an index into CurrentContracts, not a contract id.
      EXPECT_EQ(E.CurrentContracts()[*Found].ContractId, C.Contract) << C.Name;
    } else {
      EXPECT_FALSE(Found) << C.Name;
    }
  }
}

TEST(TourServicesChoice, ServiceStopSaleNeedsStrictlyWiderPeriods) {
  TvkoTourServices E(Ref());
  TvkoSvcPacket P;
  P.Services = {Service(70)};
  P.Sales = {Sale(70, 100, June1, June1 + 100), Sale(70, 101)};
  P.Sales[0].ServiceStopSalePeriod = 2;
  P.Sales[1].ServiceStopSalePeriod = 12;
  P.Sales[1].ByRequestAfterStopSale = true;
  E.SetPacket(10, P, June1, June1 + 6);
  auto S = E.GetServiceStopSale(70, 5, June1, June1 + 2);
  ASSERT_TRUE(S);  // the contract beginning on the service's day does not count
  EXPECT_EQ(S->ServiceStopSalePeriod, 12);
  EXPECT_TRUE(S->ByRequestAfterStopSale);
  // Contract 101 begins on the very day the service begins and contract 100 only later, so neither
  // period is strictly wider and there is no answer.
  EXPECT_FALSE(E.GetServiceStopSale(70, 5, June1 - 100, June1));
}

TEST(TourServicesChoice, BoardServicesWithinTheStayAndTheirFilters) {
  TvkoTourServices E(Ref());
  TvkoSvcPacket P;
  TvkoSvcService Linked = Service(72);
  Linked.IsAbodeLinked = true;
  Linked.Attrs.IsAnyAbodeNecessary = true;
  Linked.Attrs.FirstLast = 2;
  TvkoSvcService Free = Service(70);
  Free.IsAbodeLinked = false;
  TvkoSvcService NoTariff = Service(71);
  NoTariff.IsAbodeLinked = false;
  P.Services = {Linked, Free, NoTariff};
  P.Sales = {Sale(72, 100), Sale(70, 100), Sale(71, 101)};
  // Used by the second call below: 48 hours counted from noon on 1 June reach to noon on 3 June.
  P.Sales[1].ServiceStopSalePeriod = 48;
  P.Sales[1].ByRequestAfterStopSale = true;
  P.Sales[2].SaleTariffId.reset();
  E.SetPacket(10, P, June1, June1 + 9);
  TvkoSvcBook B = BookOf(1);
  TvkoSvcBookHotelOrder H;
  H.Id = 77;
  H.HotelId = 3;
  H.BeginDate = June1 + 2 + 14.0 / 24;
  H.EndDate = June1 + 6 + 12.0 / 24;
  H.OrderAmount = 4;
  B.HotelOrders = {H};
  std::vector<TvkoSvcBoardService> Services;
  std::vector<TvkoSvcBoardDate> Dates;
  // The callback supplies the current time, here noon on 1 June, and the linked hotel order is
  // given by its id.
  E.FillAvailableServices(B, true, 1, 77, [](int32_t) { return June1 + 0.5; }, Services, Dates);
  ASSERT_EQ(Services.size(), 3u);
  // The stay's service: from the day after arrival (FirstLast 2) to the day before departure
  // (a twenty-four-hour service whose stay has an additional day).
  EXPECT_FALSE(Services[0].Filtered);
  EXPECT_TRUE(Services[0].IsAdditionalDay);
  std::vector<double> Days;
  for (const auto& D : Dates)
    if (D.MasterId == Services[0].Id) Days.push_back(D.BeginDate);
  EXPECT_EQ(Days, (std::vector<double>{June1 + 3, June1 + 4, June1 + 5}));
  // A service not tied to stays is not offered with a linked hotel order.
  EXPECT_TRUE(Services[1].Filtered);
  // Without a sale tariff the service is offered filtered.
  EXPECT_TRUE(Services[2].Filtered);

  // Both lists are emptied so that indices and dates of the first call cannot mix with those of
  // the second.
  Services.clear();
  Dates.clear();
  E.FillAvailableServices(B, true, 1, std::nullopt, [](int32_t) { return June1 + 0.5; }, Services, Dates);
  ASSERT_GE(Services.size(), 2u);
  EXPECT_FALSE(Services[1].Filtered);
  EXPECT_EQ(Services[1].ServiceNow, June1 + 0.5);
  // Within the 48 hours of stop-sale of a by-request contract the day asks for confirmation.
  std::vector<bool> Confirm;
  for (const auto& D : Dates)
    if (D.MasterId == Services[1].Id) Confirm.push_back(D.IsNeedConfirm);
  ASSERT_EQ(Confirm.size(), 10u);
  // From noon on 1 June, 2 June is 12 hours away and 3 June 36, both within 48; 4 June is 60 hours
  // away and needs no confirmation.
  EXPECT_TRUE(Confirm[1]);
  EXPECT_TRUE(Confirm[2]);
  EXPECT_FALSE(Confirm[3]);
  EXPECT_FALSE(Confirm[0]);  // the day began before now
}
