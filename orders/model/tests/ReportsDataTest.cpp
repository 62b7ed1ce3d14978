// The print data of an order book: which orders a run takes, how rooms, places, services and
// seats become print rows, the payment scheme's sums and the voucher numbers of the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "orders/model/tests/OrderBookFixture.h"
#include "orders/model/vkoOrderBookReportsDm.h"
#include "runtime/pulCodePage.h"
#include "tourism/common/vkcCommonLookups.h"

namespace {

// The fixture's book with the columns the print data read and the fixture leaves out.
void AddColumns(std::vector<TColumn>& Columns, const std::vector<std::string>& Path, const std::vector<TColumn>& Extra) {
  // An empty path means Columns is the level wanted; otherwise each call uses up one name and goes
  // down one nested dataset.
  if (Path.empty()) {
    // Columns the shared fixture has by now are kept as they are.
    for (const TColumn& E : Extra)
      if (std::none_of(Columns.begin(), Columns.end(), [&](const TColumn& C) { return C.Name == E.Name; })) Columns.push_back(E);
    return;
  }
  // A name that matches no column adds nothing and raises nothing, so a mistyped path shows up
  // only as a missing field later on.
  for (TColumn& C : Columns)
    if (C.Name == Path.front()) AddColumns(C.Children, std::vector<std::string>(Path.begin() + 1, Path.end()), Extra);
}

// Starts from the shared fixture's columns and widens one nested table per call; every path is
// spelled from the book's own level down. Entries with only a name take TColumn's default type.
std::vector<TColumn> PrintBookColumns() {
  std::vector<TColumn> C = OrderBookColumns();
  AddColumns(C, {dfnAbodeOrder}, {{"HideSupplier", ftBoolean}, {"RoomCount"}, {"VoucherPrintFormId"}});
  AddColumns(C, {dfnAbodeOrder, dfnAbodeOrderRoom, dfnAbodeOrderPlace, dfnAbodeOrderTouristService},
             {{"IncludeToVoucher", ftBoolean}, {"FirstLast"}});
  AddColumns(C, {dfnAbodeOrder, dfnAbodeOrderRoom, dfnAbodeOrderRoomService}, {{"IncludeToVoucher", ftBoolean}});
  AddColumns(C, {dfnTranspOrder, dfnTranspOrderSeat}, {{"WithBaggage", ftBoolean}});
  AddColumns(C, {dfnServiceOrder}, {{"VoucherNumberPrefix", ftString, 20}, {"VoucherNumber"}});
  AddColumns(C, {dfnServiceOrder, dfnServiceOrderService}, {{"IncludeToVoucher", ftBoolean}, {"ServiceTypeId"}});
  AddColumns(C, {dfnBaseDocument}, {{"PaymentScheme"}, {"CurrencyId"}, {"OrgId"}});
  AddColumns(C, {dfnBaseDocument, dfnBaseDocumentItem},
             {{"Total", ftCurrency}, {"Commission", ftCurrency}, {"Discount", ftCurrency}, {"IsPenalty", ftBoolean},
              {"OnArrivalCurrencyId"}, {"OnArrivalTotal", ftCurrency}});
  return C;
}

// A book served with the print columns (the fixture's server dataset made again).
struct TBook : TOrderBookFixture {
  // The base constructor has already made Server with its own columns, so the dataset is closed
  // and its definitions cleared before the wider ones go in. The new dataset has no rows, hence
  // the book's row is built again here, with the caller's Values set after the three defaults.
  explicit TBook(const TValues& Values = {}) : TOrderBookFixture(Values) {
    Server.Close();
    Server.FieldDefs().Clear();
    DefineColumns(Server.FieldDefs(), PrintBookColumns());
    Server.CreateDataSet();
    TValues Row = {{"Id", Variant(1)}, {"DocNumber", Variant(1520)}, {"Status", Variant(2)}};
    for (const auto& V : Values) Set(Row, V.first, V.second);
    Add(Server, Row);
  }
  // The voucher permission of an order (the summary is built again when the book opens).
  void Summary(int32_t Number, bool Allow) { Allowed[Number] = Allow; }
  // Writes the permissions into the summary rows, which exist only once the base has opened the
  // book. Summary must therefore be called before Open, as a later call changes the map alone. An
  // order number never given to Summary gets false, the value the map creates for a new key.
  void Open() {
    TOrderBookFixture::Open();
    TpulCustomClientDataSet& S = Client(dfnAllOrder);
    for (S.First(); !S.Eof(); S.Next())
      Tree->Frame(dfnAllOrder)->InternalChange([&] {
        S.Edit();
        S.FieldByName("AllowPrintVoucher")->SetValue(B(Allowed[VarToIntDef(S.FieldByName("OrderNumber")->Value(), 0)]));
        S.Post();
      });
  }
  std::map<int32_t, bool> Allowed;
};

// Walks the rows the dataset shows now, which for a detail dataset are those of its master's
// current row. The cursor is left at the end, so a caller that needs a current row has to call
// First again.
std::vector<Variant> Column(TDataSet& D, const char* Field) {
  std::vector<Variant> Out;
  for (D.First(); !D.Eof(); D.Next()) Out.push_back(D.FieldByName(Field)->Value());
  return Out;
}

// A value that gives no integer comes out as -1, so it fails the comparison instead of vanishing
// from the list.
std::vector<int32_t> Ints(TDataSet& D, const char* Field) {
  std::vector<int32_t> Out;
  for (const Variant& V : Column(D, Field)) Out.push_back(VarToIntDef(V, -1));
  return Out;
}

}  // namespace

TEST(OrderBookReportsData, OrderSelectionByCurrentOrderAnnulmentAndVoucherPermission) {
  // Three abode orders: 1 live and allowed, 2 live and not allowed, 3 annulled (its only room).
  TBook Book;
  // Order N owns room 10+N, so the annulment of room 13 alone makes order 3 an annulled order.
  for (int32_t N : {1, 2, 3}) {
    Book.Row(Book.AbodeOrders(), {{"Id", V(N)}, {"OrderNumber", V(N)}});
    Book.Row(Book.Rooms(), {{"Id", V(10 + N)}, {"AbodeOrderId", V(N)}, {"IsAvoided", B(N == 3)},
                            {"AvoidanceDateTime", N == 3 ? D(2025, 3, 1) : Null()}});
    Book.Summary(N, N == 1);
  }
  Book.Open();
  TvkoOrderBookReportsData R;
  struct Case {
    const char* Name;
    bool AllOrders;
    Variant Current;
    bool PrintAvoided;
    std::vector<int32_t> Printed;
  };
  // Each row changes one condition at a time. Order 2 is live but has no permission, so choosing
  // it gives an empty list, while AllOrders lets it and the annulled order 3 through and ignores
  // the current order.
  const Case Cases[] = {
      {"no current order: every live order with the permission", false, Null(), false, {1}},
      {"the current order alone", false, V(2), false, {}},
      {"the current order alone, allowed", false, V(1), false, {1}},
      {"an annulled run takes annulled orders whatever the permission", false, Null(), true, {3}},
      {"an annulled current order", false, V(3), true, {3}},
      {"every order while designing", true, V(2), false, {1, 2, 3}},
  };
  for (const Case& C : Cases) {
    // This flag belongs to R, not to the selection, and keeps its value between runs, so it is set
    // for each case.
    R.PrintAvoided = C.PrintAvoided;
    TvkoPrintSelection S;
    S.AllOrders = C.AllOrders;
    S.CurrentOrderNumber = C.Current;
    // No order here has a VoucherPrintFormId, so the default form 7 stands in for it and has to be
    // among the chosen ones.
    S.DefaultFormId = V(7);
    S.ChosenFormIds = {7};
    const int32_t Count = R.PrepareAbodeOrders(*Book.Tree, S);
    EXPECT_EQ(Ints(*R.DataSet("cdsAbodeOrder"), "OrderNumber"), C.Printed) << C.Name;
    EXPECT_EQ(Count, static_cast<int32_t>(C.Printed.size())) << C.Name;
    // One R serves all the cases, so the abode data are released before the next run.
    R.ReleaseAbodeOrders();
  }
  // The voucher form test: a form of the order that is not in the run leaves the order out.
  R.PrintAvoided = false;
  TvkoPrintSelection S;
  S.DefaultFormId = V(7);
  S.ChosenFormIds = {8};
  // Order 1 is live and permitted and was printed above; its form 7 not being among the chosen {8}
  // is the only thing that leaves it out now.
  EXPECT_EQ(R.PrepareAbodeOrders(*Book.Tree, S), 0);
  R.ReleaseAll();
}

TEST(OrderBookReportsData, AbodeRowsListATouristOncePerRoomAndMergeSharedServices) {
  TBook Book;
  Book.Row(Book.Tourists(), {{"Id", V(1)}, {"PassportData", Variant("AB 1")}, {"BirthDate", D(1980, 1, 2)}});
  Book.Row(Book.Tourists(), {{"Id", V(2)}, {"PassportData", Variant("AB 2")}});
  // The fractions are times of day: 45700.75 is 18:00 of day 45700. They let the test tell the
  // fields that keep the time from those that drop it.
  Book.Row(Book.AbodeOrders(), {{"Id", V(1)}, {"OrderNumber", V(1)}, {"BeginDate", Variant(TDateTime(45700.75))},
                                {"EndDate", Variant(TDateTime(45707.5))}, {"OrderAmount", V(7)}, {"RoomCount", V(2)},
                                {"OrgJuridicalPersonId", V(40)}, {"HideSupplier", B(true)}});
  Book.Summary(1, true);
  // Room 11: tourist 1 twice (the second place is left out), tourist 2 on an additional place;
  // both share one tourist service.
  Book.Row(Book.Rooms(), {{"Id", V(11)}, {"AbodeOrderId", V(1)}, {"IsAvoided", B(false)}, {"DesiredRoomNumber", Variant("12A")}});
  struct PlaceRow {
    int32_t Id, Tourist;
    bool Additional;
  };
  // Places 21 and 22 hold the same tourist and 23 another one, so three places have to give two
  // tourist rows.
  for (const PlaceRow& P : {PlaceRow{21, 1, false}, PlaceRow{22, 1, false}, PlaceRow{23, 2, true}}) {
    Book.Row(Book.Places(), {{"Id", V(P.Id)}, {"AbodeOrderRoomId", V(11)}, {"TouristId", V(P.Tourist)}, {"TouristTypeId", V(1)},
                             {"IsAdditional", B(P.Additional)}});
    // The row names no place: it goes under the place just added, so the place must come first.
    // The three services differ in Id alone, which is what lets them merge into one.
    Book.Row(Book.TouristServices(), {{"Id", V(100 + P.Id)}, {"ServiceId", V(5)}, {"BeginDate", D(2025, 2, 1)},
                                      {"EndDate", D(2025, 2, 3)}, {"OrderAmount", V(2)}, {"IsAvoided", B(false)},
                                      {"IncludeToVoucher", B(true)}, {"FirstLast", V(3)}});
    Book.Row(Book.Packets(), {{"Id", V(200 + P.Id)}, {"AbodePacketId", V(9)}, {"IsAvoided", B(false)}});
  }
  // Room 12 lists tourist 1 again; its room service is not on the voucher.
  Book.Row(Book.Rooms(), {{"Id", V(12)}, {"AbodeOrderId", V(1)}, {"IsAvoided", B(false)}});
  // IsAdditional is left null on purpose; the third place name below depends on it.
  Book.Row(Book.Places(), {{"Id", V(24)}, {"AbodeOrderRoomId", V(12)}, {"TouristId", V(1)}, {"TouristTypeId", V(2)}});
  Book.Row(Book.RoomServices(), {{"Id", V(300)}, {"ServiceId", V(6)}, {"IncludeToVoucher", B(false)}});
  Book.Open();

  TvkoOrderBookReportsData R;
  R.DocNumber = 1520;
  TvkoPrintSelection S;
  S.DefaultFormId = V(7);
  S.ChosenFormIds = {7};
  ASSERT_EQ(R.PrepareAbodeOrders(*Book.Tree, S), 1);
  TpulClientDataSet& O = *R.DataSet("cdsAbodeOrder");
  O.First();
  // With HideSupplier set, the partner printed is the order's OrgJuridicalPersonId, 40.
  EXPECT_EQ(VarToIntDef(O.FieldByName("PartnerId")->Value(), 0), 40);
  // BeginDate loses the time of day, while AbodeBeginDate keeps the full 45700.75.
  EXPECT_EQ(VarToDateOrNoDate(O.FieldByName("BeginDate")->Value()), TDateTime(45700));
  EXPECT_EQ(VarToDateOrNoDate(O.FieldByName("AbodeBeginDate")->Value()), TDateTime(45700.75));
  EXPECT_EQ(VarToStr(O.FieldByName("RoomCountText")->Value()), "2");
  EXPECT_EQ(VarToIntDef(O.FieldByName("DaysCount")->Value(), 0), 7);
  TpulClientDataSet& Rooms = *R.DataSet("cdsAbodeOrderRoom");
  EXPECT_EQ(Ints(Rooms, "RoomId"), (std::vector<int32_t>{11, 12}));
  // Ints has left the cursor past room 12. The tourist rows follow the current room, so room 11 is
  // made current again before they are read.
  Rooms.First();
  TpulClientDataSet& Ts = *R.DataSet("cdsAbodeOrderTourist");
  EXPECT_EQ(Ints(Ts, "TouristId"), (std::vector<int32_t>{1, 2}));
  // The print rows are numbered by the run, not by the place ids 21 to 24, and the count goes on
  // from room to room: 1 and 2 here, 3 in room 12.
  EXPECT_EQ(Ints(Ts, "Id"), (std::vector<int32_t>{1, 2}));
  std::vector<std::string> Names;
  for (const Variant& V : Column(Ts, "IsAdditionalName")) Names.push_back(VarToStr(V));
  EXPECT_EQ(Names, (std::vector<std::string>{"Основное место", "Дополнительное место"}));
  Ts.First();
  EXPECT_EQ(VarToStr(Ts.FieldByName("PasportName")->Value()), "AB 1");
  EXPECT_EQ(VarToIntDef(Ts.FieldByName("FirstServiceId")->Value(), 0), 5);
  // Tourist 1 has packet 9 on both his places, yet it is listed once.
  EXPECT_EQ(Ints(*R.DataSet("cdsAbodeOrderTouristPacket"), "AbodePacketId"), (std::vector<int32_t>{9}));
  Rooms.Next();
  // Tourist 1 appears again under room 12: repeats are dropped within a room, not across the
  // order.
  EXPECT_EQ(Ints(Ts, "TouristId"), (std::vector<int32_t>{1}));
  EXPECT_EQ(Ints(Ts, "Id"), (std::vector<int32_t>{3}));
  // A null IsAdditional is neither a main nor an additional place and has a text of its own.
  EXPECT_EQ(Column(Ts, "IsAdditionalName").front(), Variant("(Без места)"));
  TpulClientDataSet& Services = *R.DataSet("cdsAbodeOrderTouristService");
  // Three equal services became one row. Room 12 is current and has no tourist service, so this
  // list does not follow the current room.
  ASSERT_EQ(Services.RecordCount(), 1);
  // Here the tourists are those of the whole order, so tourist 1 is listed once in spite of his
  // two rooms.
  EXPECT_EQ(Ints(*R.DataSet("cdsTourists"), "TouristId"), (std::vector<int32_t>{1, 2}));
  // The only room service has IncludeToVoucher false, so no row is made for it.
  EXPECT_EQ(R.DataSet("cdsAbodeOrderService")->RecordCount(), 0);
  EXPECT_EQ(Ints(*R.DataSet("cdsAbodePackets"), "AbodePacketId"), (std::vector<int32_t>{9}));
  R.ReleaseAll();
  // Releasing empties the datasets but keeps them, so the reference O can still be read.
  EXPECT_EQ(O.RecordCount(), 0);
}

TEST(OrderBookReportsData, ServiceOrdersWithoutVoucherServicesAreNotPrinted) {
  TBook Book;
  for (int32_t N : {1, 2}) {
    Book.Row(Book.ServiceOrders(), {{"Id", V(N)}, {"OrderNumber", V(N)}});
    // Both orders are live and permitted and differ only in IncludeToVoucher, so that flag alone
    // decides which one is printed.
    Book.Row(Book.Services(), {{"Id", V(10 + N)}, {"ServiceId", V(3)}, {"ServiceTypeId", V(4)}, {"IsAvoided", B(false)},
                               {"IncludeToVoucher", B(N == 1)}});
    Book.Summary(N, true);
  }
  Book.Open();
  TvkoOrderBookReportsData R;
  TvkoPrintSelection S;
  S.DefaultFormId = V(7);
  S.ChosenFormIds = {7};
  S.TourCountryId = V(643);
  EXPECT_EQ(R.PrepareServiceOrders(*Book.Tree, S), 1);
  TpulClientDataSet& O = *R.DataSet("cdsServiceOrder");
  EXPECT_EQ(Ints(O, "OrderNumber"), (std::vector<int32_t>{1}));
  O.First();
  // The order has no voucher number of its own, so the number is made of DocNumber, not set here
  // and so 0, and the order number 1.
  EXPECT_EQ(VarToStr(O.FieldByName("DisplayVoucherNumber")->Value()), "0/1");
  // The country comes from the selection's TourCountryId; the order's row gives none.
  EXPECT_EQ(VarToIntDef(O.FieldByName("CountryId")->Value(), 0), 643);
  EXPECT_EQ(VarToIntDef(O.FieldByName("ServiceTypeId")->Value(), 0), 4);
  R.ReleaseAll();
}

// In an annulled run a service order lists the voided services of every tourist; the annulment
// moment of each goes to its own tourist's row. A tourist whose row is not printed (still live)
// lends his later moment to no one, though his service is listed. (The order, half annulled, is
// printed in a run of every order.)
TEST(OrderBookReportsData, AVoidedServicesMomentGoesToItsOwnTouristsRow) {
  TBook Book;
  Book.Row(Book.Tourists(), {{"Id", V(1)}});
  Book.Row(Book.Tourists(), {{"Id", V(2)}});
  Book.Row(Book.ServiceOrders(), {{"Id", V(1)}, {"OrderNumber", V(1)}});
  Book.Row(Book.Services(), {{"Id", V(11)}, {"ServiceId", V(3)}, {"ServiceTypeId", V(4)}, {"IsAvoided", B(true)},
                             {"IncludeToVoucher", B(true)}});
  Book.Row(Book.ServiceTourists(), {{"Id", V(21)}, {"TouristId", V(1)}, {"IsAvoided", B(true)}});
  // The voided service goes under the tourist added just before it, so the order of these four
  // rows decides whose moment is whose: 1 March for tourist 1, 1 April for tourist 2.
  Book.Row(Book.VoidedServices(), {{"Id", V(31)}, {"ServiceId", V(3)}, {"AvoidanceDateTime", D(2025, 3, 1)}});
  Book.Row(Book.ServiceTourists(), {{"Id", V(22)}, {"TouristId", V(2)}, {"IsAvoided", B(false)}});
  Book.Row(Book.VoidedServices(), {{"Id", V(32)}, {"ServiceId", V(3)}, {"AvoidanceDateTime", D(2025, 4, 1)}});
  Book.Summary(1, true);
  Book.Open();
  TvkoOrderBookReportsData R;
  R.PrintAvoided = true;
  TvkoPrintSelection S;
  S.AllOrders = true;
  S.DefaultFormId = V(7);
  S.ChosenFormIds = {7};
  ASSERT_EQ(R.PrepareServiceOrders(*Book.Tree, S), 1);
  TpulClientDataSet& Ts = *R.DataSet("cdsServiceOrderTourist");
  // Tourist 2 is not annulled, so an annulled run gives him no row.
  EXPECT_EQ(Ints(Ts, "TouristId"), (std::vector<int32_t>{1}));
  // Both voided services are listed, each with its own moment.
  const std::vector<Variant> Moments = Column(*R.DataSet("cdsServiceOrderService"), "AvoidanceDateTime");
  ASSERT_EQ(Moments.size(), 2u);
  EXPECT_LT(VarToDateOrNoDate(Moments[0]).Value, VarToDateOrNoDate(Moments[1]).Value);
  Ts.First();
  // Were the moments not matched by tourist, the later one, 1 April, could end up on this row.
  EXPECT_DOUBLE_EQ(VarToDateOrNoDate(Ts.FieldByName("AvoidanceDateTime")->Value()).Value, VarToDateOrNoDate(Moments[0]).Value)
      << "the first tourist keeps his own moment";
  R.ReleaseAll();
}

TEST(OrderBookReportsData, PaymentSchemeSumsByTypeOrderAndCurrency) {
  TBook Book({{"TouragencyContractId", V(5)}});
  struct Doc {
    int32_t Id, Type, Scheme, Currency;
    struct Item {
      int32_t Order;
      double Total, Commission;
      bool Penalty;
      Variant ArrivalCurrency;
      double ArrivalTotal;
    };
    std::vector<Item> Items;
  };
  // Invoices 1 and 2 share scheme, currency and order 1, so they fall into one sum. The 1000 of
  // invoices 4 and 5 is large enough to show at once if either were taken in.
  const Doc Docs[] = {
      {1, 1, 2, 643, {{1, 100, 10, false, V(978), 5}, {2, 50, 0, true, V(978), 7}}},
      {2, 1, 2, 643, {{1, 30, 0, false, Null(), 0}}},
      {3, 3, 1, 978, {{1, 20, 1, false, V(978), 9}}},
      // An annulled invoice and one of the sub-agency are not summed.
      {4, 1, 1, 643, {{1, 1000, 0, false, Null(), 0}}},
      {5, 2, 1, 643, {{1, 1000, 0, false, Null(), 0}}},
  };
  // The counter runs on through all the documents, so no two items share an Id.
  int32_t ItemId = 1;
  for (const Doc& Dc : Docs) {
    Book.Row(Book.Documents(), {{"Id", V(Dc.Id)}, {"DocumentType", V(Dc.Type)}, {"DocumentStatus", V(Dc.Id == 4 ? 6 : 1)},
                                {"PaymentScheme", V(Dc.Scheme)}, {"CurrencyId", V(Dc.Currency)}});
    for (const auto& I : Dc.Items)
      Book.Row(Book.DocumentItems(), {{"Id", V(ItemId++)}, {"OrderNumber", V(I.Order)}, {"Total", Money(I.Total)},
                                      {"Commission", Money(I.Commission)}, {"IsPenalty", B(I.Penalty)},
                                      {"OnArrivalCurrencyId", I.ArrivalCurrency}, {"OnArrivalTotal", Money(I.ArrivalTotal)}});
  }
  Book.Open();
  TvkoOrderBookReportsData R;
  R.PreparePaymentScheme(10, *Book.Tree);
  TpulClientDataSet& P = *R.DataSet("cdsOrdersPaymentSchemeResult");
  struct Row {
    int32_t SumType, Currency, Order;
    double Sum;
    int32_t Document;
  };
  // In the order of the active index (sum type, currency).
  const std::vector<Row> Expected = {{1, 978, 1, 21, 3}, {2, 643, 1, 140, 2}, {2, 643, 2, 50, 1}, {3, 978, 1, 5, 1}};
  std::vector<Row> Got;
  for (P.First(); !P.Eof(); P.Next())
    Got.push_back({VarToIntDef(P.FieldByName("PaymentSumType")->Value(), 0), VarToIntDef(P.FieldByName("CurrencyId")->Value(), 0),
                   VarToIntDef(P.FieldByName("OrderNumber")->Value(), 0), VarToCurrOrZero(P.FieldByName("Summ")->Value()).ToDouble(),
                   VarToIntDef(P.FieldByName("BaseDocumentId")->Value(), 0)});
  // The loop below indexes both lists by the size of Got, so a difference in length has to stop
  // the test here.
  ASSERT_EQ(Got.size(), Expected.size());
  for (size_t I = 0; I < Got.size(); ++I) {
    EXPECT_EQ(Got[I].SumType, Expected[I].SumType) << I;
    EXPECT_EQ(Got[I].Currency, Expected[I].Currency) << I;
    EXPECT_EQ(Got[I].Order, Expected[I].Order) << I;
    EXPECT_DOUBLE_EQ(Got[I].Sum, Expected[I].Sum) << I;
    EXPECT_EQ(Got[I].Document, Expected[I].Document) << I;
  }
  R.ReleaseAll();
}

TEST(OrderBookReportsData, VoucherNumbersFollowTheKindsAndTheirRows) {
  TBook Book;
  Book.Row(Book.AbodeOrders(), {{"Id", V(1)}, {"OrderNumber", V(2)}});
  Book.Row(Book.Rooms(), {{"Id", V(11)}, {"AbodeOrderId", V(1)}, {"IsAvoided", B(false)}});
  Book.Summary(2, true);
  // The prefix holds a padding pattern, and the order has a voucher number of its own, 7, unlike
  // the abode order above.
  Book.Row(Book.ServiceOrders(), {{"Id", V(2)}, {"OrderNumber", V(3)}, {"VoucherNumberPrefix", Variant("В-%PAD;0;3%")},
                                  {"VoucherNumber", V(7)}});
  Book.Row(Book.Services(), {{"Id", V(21)}, {"ServiceId", V(3)}, {"IsAvoided", B(false)}, {"IncludeToVoucher", B(true)}});
  Book.Summary(3, true);
  Book.Open();
  TvkoOrderBookReportsData R;
  R.DocNumber = 1521;
  TvkoPrintSelection S;
  S.DefaultFormId = V(1);
  S.ChosenFormIds = {1};
  // Service first: the numbers still come in the kinds' order.
  R.PrepareServiceOrders(*Book.Tree, S);
  R.PrepareAbodeOrders(*Book.Tree, S);
  // The first element shows that the call appends to the list and does not clear it.
  std::vector<std::u16string> Numbers = {u"x"};
  R.GetPrintedVoucherNumbers(Numbers);
  ASSERT_EQ(Numbers.size(), 3u);
  // Without a voucher number of its own the abode order gets DocNumber 1521 and its OrderNumber 2,
  // not its Id 1.
  EXPECT_EQ(WideToUtf8(Numbers[1]), "1521/2");
  // The pattern fills 7 with zeros up to three characters and puts it in its own place, so no
  // separate number follows.
  EXPECT_EQ(WideToUtf8(Numbers[2]), "В-007");
  // The empty number is skipped together with its comma.
  EXPECT_EQ(JoinVoucherNumbers({u"1521/2", u"", u"В-007"}), "1521/2,В-007");
  R.ReleaseAll();
}

TEST(OrderBookReportsData, TheContactOfAnOrderNoDocumentListsIsTheBooksOrganisation) {
  TpulClientDataSet Orgs;
  DefineColumns(Orgs.FieldDefs(), {{"Id"}, {"vkc_CompanyContact", ftDataSet, 0,
                                            {{"Id"}, {"Phone", ftString, 40}, {"EMail", ftString, 40}, {"WebSite", ftString, 40}}}});
  Orgs.CreateDataSet();
  TpulClientDataSet Contacts;
  // Contacts is the nested dataset of the organisations, so a contact added below belongs to the
  // organisation added just before it.
  Contacts.SetDataSetDataSet(&Orgs);
  Contacts.SetDataSetFieldName("vkc_CompanyContact");
  Contacts.Open();
  // Each phone ends in its organisation's Id, so the result tells which organisation was taken.
  for (int32_t Org : {1, 2}) {
    TOrderBookFixture::Add(Orgs, {{"Id", V(Org)}});
    TOrderBookFixture::Add(Contacts, {{"Id", V(Org)}, {"Phone", Variant("+7 " + std::to_string(Org))}});
  }
  // The lookup is registered under a name and outlives this test unless removed, while Orgs is
  // local; hence the unregistering at the end.
  RegisterVkcLookup("cdsOrgLookup", &Orgs);
  TBook Book({{"OrgId", V(1)}});
  Book.Row(Book.Documents(), {{"Id", V(1)}, {"DocumentType", V(1)}, {"DocumentStatus", V(1)}, {"OrgId", V(2)}});
  Book.Row(Book.DocumentItems(), {{"Id", V(1)}, {"OrderNumber", V(5)}});
  Book.Open();
  // The organisation lookup stands on the other organisation: the walk must not take it.
  Orgs.Locate("Id", V(2), 0);
  TpulCustomClientDataSet& Docs = Book.Client(dfnBaseDocument);
  // No document item has order 6, so the organisation passed last, 1, gives the contact, although
  // the lookup stands on 2.
  EXPECT_EQ(VarToStr(TvkoOrderBookReportsData::GetOrderContact(Docs, nullptr, V(6), false, V(1)).Phone), "+7 1");
  // Order 5 is on the document of organisation 2, and that one wins over the organisation passed
  // in.
  EXPECT_EQ(VarToStr(TvkoOrderBookReportsData::GetOrderContact(Docs, nullptr, V(5), false, V(1)).Phone), "+7 2");
  UnregisterVkcLookup("cdsOrgLookup");
}
