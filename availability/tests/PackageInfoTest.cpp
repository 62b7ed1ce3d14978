/*
 * Checks how TvkoPackageInfo loads a package's orders, keeps linked orders consistent while they
 * are chosen and dropped, and derives dates, cost and document content from what is left. Rows
 * written as TOrderRow values go through TOrders into an in-memory dataset, which LoadOrders
 * reads. TAsked plays the user: it answers the questions and records them together with the
 * errors. Selected turns the state after each step into a list of order numbers that can be
 * compared whole.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "availability/vkoPackageInfo.h"
#include "availability/vkoReservationDocument.h"
#include "clientdata/pulDBClient.h"
#include "runtime/pulVariants.h"

namespace {

// Rows are brace-initialised by position, so the order of the fields is part of every table below.
// A field inserted in the middle would silently shift the later values.
struct TOrderRow {
  int32_t Number, Type;
  double Begin = 0, End = 0;  // 0: none
  double Cost = -1;           // below 0: no price
  bool Necessary = false, LinkedAbode = false, Back = false, OnArrival = false;
  // A transfer's links: arrival at the hotel from a transport, departure from the hotel to one.
  bool ArrivalFromTransport = false, DepartureToTransport = false;
  // Set for transfers, which leave Begin and End at 0.
  double Departure = 0;
};

// The preview's orders packet as the server answers it.
class TOrders {
public:
  // A value the row leaves at its default is not written, so that field stays null in the record.
  explicit TOrders(const std::vector<TOrderRow>& Rows) {
    for (const char* F : {"Id", "OrderNumber", "OrderTypeid", "CurrencyId", "LinkedAbodeOrderId", "HasAbodeServices",
                          "LinkedArrivalAbodeOrderId", "LinkedDepartureTranspOrderId", "LinkedDepartureAbodeOrderId",
                          "LinkedArrivalTranspOrderId"})
      D.FieldDefs().Add(F, ftInteger);
    for (const char* F : {"BeginDate", "EndDate", "DepartureDate"}) D.FieldDefs().Add(F, ftDateTime);
    for (const char* F : {"IsNecessaryOrder", "IsBackTranspOrder", "OnArrivalPayment"}) D.FieldDefs().Add(F, ftBoolean);
    D.FieldDefs().Add("SaleCostValue", ftCurrency);
    // The field definitions must be complete before this call, since the dataset is created from
    // them.
    D.CreateDataSet();
    for (const TOrderRow& R : Rows) {
      D.Append();
      // The Id differs from the order number on purpose: links hold Ids, so 10 means order 1 and
      // 20 means order 2.
      D.FieldByName("Id")->SetAsInteger(R.Number * 10);
      D.FieldByName("OrderNumber")->SetAsInteger(R.Number);
      D.FieldByName("OrderTypeid")->SetAsInteger(R.Type);
      D.FieldByName("CurrencyId")->SetAsInteger(1);
      if (R.Begin) D.FieldByName("BeginDate")->SetValue(Variant(TDateTime(R.Begin)));
      if (R.End) D.FieldByName("EndDate")->SetValue(Variant(TDateTime(R.End)));
      if (R.Departure) D.FieldByName("DepartureDate")->SetValue(Variant(TDateTime(R.Departure)));
      // A cost of 0 is written as a real price; only a negative one leaves the field null.
      if (R.Cost >= 0) D.FieldByName("SaleCostValue")->SetValue(Variant(Currency::FromDouble(R.Cost)));
      // The link is fixed to Id 10, so a table using it needs its hotel as order 1.
      if (R.LinkedAbode) D.FieldByName("LinkedAbodeOrderId")->SetAsInteger(10);
      // The comma keeps both assignments under the one condition. A transfer link is a pair: the
      // hotel at one end and transport 2 at the other.
      if (R.ArrivalFromTransport) D.FieldByName("LinkedArrivalAbodeOrderId")->SetAsInteger(10), D.FieldByName("LinkedDepartureTranspOrderId")->SetAsInteger(20);
      if (R.DepartureToTransport) D.FieldByName("LinkedDepartureAbodeOrderId")->SetAsInteger(10), D.FieldByName("LinkedArrivalTranspOrderId")->SetAsInteger(20);
      D.FieldByName("IsNecessaryOrder")->SetAsBoolean(R.Necessary);
      D.FieldByName("IsBackTranspOrder")->SetAsBoolean(R.Back);
      D.FieldByName("OnArrivalPayment")->SetAsBoolean(R.OnArrival);
      D.Post();
    }
  }
  TpulClientDataSet D;
};

// A package: hotel 1, transport 2 and its return 3, a transfer from the transport to the hotel 4, a
// transfer inside the resort 5, a necessary and an optional service of the hotel 6 and 7.
std::vector<TOrderRow> Package() {
  // Read the long rows by position: in row 4 the ninth value is OnArrival, the tenth, true, is
  // ArrivalFromTransport, and 46543 at the end is Departure. Row 5 has a departure day but no
  // links, which is what keeps it from being a main transfer.
  return {{1, 1, 46543, 46550, 37800},
          {2, 2, 46543, 46543, 12000},
          {3, 2, 46550, 46550, 12000, false, false, true},
          {4, 3, 0, 0, 1500, false, false, false, false, true, false, 46543},
          {5, 3, 0, 0, 900, false, false, false, false, false, false, 46545},
          {6, 100, 46543, 46550, 700, true, true},
          {7, 100, 46544, 46544, 300, false, true}};
}

struct TAsked {
  std::vector<std::string> Questions, Errors;
  bool Answer = true;
  // The callbacks capture this object by address, so it must stay in place for as long as the
  // package may call them.
  void Attach(TvkoPackageInfo& P) {
    // The comma expression records the question first and then returns the prepared answer.
    P.Confirm = [this](const std::string& Q) { return Questions.push_back(Q), Answer; };
    P.Error = [this](const std::string& E) { Errors.push_back(E); };
  }
};

// Numbers come out in the order of the package's list, so the expected lists must follow the row
// order.
std::vector<int32_t> Selected(const TvkoPackageInfo& P) {
  std::vector<int32_t> Out;
  for (const auto& O : P.Orders())
    if (O->Selected) Out.push_back(O->OrderNumber);
  return Out;
}

}  // namespace

TEST(PackageInfo, TheOrdersAreTheRowsButTheReturnTransportAndTheMainOnesAreTheStaysTransportsAndTheirTransfers) {
  TOrders Rows(Package());
  TvkoPackageInfo P;
  P.LoadOrders(Rows.D);
  ASSERT_EQ(P.Orders().size(), 6u);
  EXPECT_EQ(P.FindOrder(3), nullptr) << "the return transport is not chosen on its own";
  // Order 5 has the same type as order 4 but no link to a transport, so only order 4 counts as
  // main. Services 6 and 7 are not main, even the necessary one.
  const struct {
    int32_t Number;
    bool Main;
  } Cases[] = {{1, true}, {2, true}, {4, true}, {5, false}, {6, false}, {7, false}};
  for (const auto& C : Cases) EXPECT_EQ(P.FindOrder(C.Number)->IsMain, C.Main) << C.Number;
  EXPECT_EQ(Selected(P), (std::vector<int32_t>{1, 2, 4, 5, 6, 7}));
  // A transfer takes its departure day for both of its dates.
  EXPECT_EQ(VarToDateDef(P.FindOrder(4)->BeginDate, 0), 46543);
  EXPECT_EQ(VarToDateDef(P.FindOrder(4)->EndDate, 0), 46543);
  // The argument is an order type, not a number: type 3 is a transfer, and the main one is order 4
  // rather than 5.
  EXPECT_EQ(P.FindMainOrder(3)->OrderNumber, 4);
  EXPECT_FALSE(P.IsOrderSelected(99));
}

TEST(PackageInfo, ChoicesTakeTheirLinkedOrdersAlongWhenTheUserAgrees) {
  // Dropping hotel 1 takes 4, 5, 6 and 7 with it and leaves only 2. Choosing again restores less
  // than was dropped: service 7 brings hotel 1 back but not the necessary service 6, while
  // choosing the hotel itself brings 6 without asking. The transfers stay out in both cases.
  const struct {
    const char* Name;
    std::vector<std::pair<int32_t, bool>> Before;  // choices made first (answered yes)
    int32_t Number;
    bool Value, Answer;
    bool Result;
    std::vector<std::string> Questions;
    std::vector<int32_t> After;
  } Cases[] = {
      {"dropping the hotel drops its transfers and services", {}, 1, false, true, true, {LinkedOrdersCancelledText}, {2}},
      {"kept when the user says no", {}, 1, false, false, false, {LinkedOrdersCancelledText}, {1, 2, 4, 5, 6, 7}},
      {"an optional service alone is dropped without a question", {}, 7, false, true, true, {}, {1, 2, 4, 5, 6}},
      {"the main transfer goes with the main transfers only", {}, 4, false, true, true, {LinkedOrdersCancelledText}, {1, 2, 5, 6, 7}},
      {"a service chosen again brings the hotel back",
       {{1, false}}, 7, true, true, true, {LinkedOrdersAddedText}, {1, 2, 7}},
      {"the hotel chosen again brings its necessary service", {{1, false}}, 1, true, true, true, {}, {1, 2, 6}},
      {"dropping the transport drops the main transfer", {}, 2, false, true, true, {LinkedOrdersCancelledText}, {1, 5, 6, 7}},
      {"a choice that changes nothing asks nothing", {{7, false}}, 7, false, true, true, {}, {1, 2, 4, 5, 6}},
  };
  for (const auto& C : Cases) {
    TOrders Rows(Package());
    TvkoPackageInfo P;
    P.LoadOrders(Rows.D);
    TAsked A;
    A.Attach(P);
    // These preparing choices run while Answer is still true, so their own questions are agreed
    // to.
    for (const auto& [Number, Value] : C.Before) ASSERT_TRUE(P.SetOrderSelected(Number, Value)) << C.Name;
    // Only the questions of the step under test may be compared, so those of the preparation are
    // removed.
    A.Questions.clear();
    A.Answer = C.Answer;
    EXPECT_EQ(P.SetOrderSelected(C.Number, C.Value), C.Result) << C.Name;
    EXPECT_EQ(A.Questions, C.Questions) << C.Name;
    EXPECT_TRUE(A.Errors.empty()) << C.Name;
    EXPECT_EQ(Selected(P), C.After) << C.Name;
  }
}

TEST(PackageInfo, TheLastHotelOrTransportOrderCannotBeDropped) {
  // A hotel with its service, no transport: dropping the hotel is refused, though its service went.
  TOrders Rows({{1, 1, 46543, 46550, 37800}, {7, 100, 46544, 46544, 300, false, true}});
  TvkoPackageInfo P;
  P.LoadOrders(Rows.D);
  TAsked A;
  A.Attach(P);
  // The user agrees to lose the service, and only then is the drop of the last main order refused.
  // The result is a partial change: service 7 is gone while hotel 1 stays chosen.
  EXPECT_FALSE(P.SetOrderSelected(1, false));
  EXPECT_EQ(A.Questions, std::vector<std::string>{LinkedOrdersCancelledText});
  EXPECT_EQ(A.Errors, std::vector<std::string>{ReservationDataNoOrdersText});
  EXPECT_EQ(Selected(P), std::vector<int32_t>{1});
  EXPECT_TRUE(P.SetOrderSelected(42, false)) << "an order not in the list changes nothing";
}

TEST(PackageInfo, TheKeptOrdersGiveTheDatesTheCostAndTheDocumentsOrders) {
  TOrders Rows(Package());
  TvkoPackageInfo P;
  P.LoadOrders(Rows.D);
  EXPECT_EQ(P.GetBeginDate(), 46543);
  EXPECT_EQ(P.GetEndDate(), 46550);
  // The sum is 53200. The return transport's 12000 is not in it, because that row never becomes an
  // order.
  EXPECT_EQ(P.GetTotalCost().AsCurrency(), Currency::FromDouble(37800 + 12000 + 1500 + 900 + 700 + 300));
  EXPECT_TRUE(P.HasSelectedAbode());
  EXPECT_FALSE(P.HasSelectedOnArrivalPayment());
  ASSERT_TRUE(P.SetOrderSelected(1, false));
  // The end date follows the chosen orders: the hotel gave 46550, while transport 2 begins and
  // ends on 46543.
  EXPECT_EQ(P.GetEndDate(), 46543) << "only the transport is left";
  EXPECT_EQ(P.GetTotalCost().AsCurrency(), Currency::FromDouble(12000));
  EXPECT_FALSE(P.HasSelectedAbode());
  EXPECT_TRUE(P.HasSelectedMainKind());
  // The document loses the hotel stay and the package's transfer (its main transfer went with the
  // hotel); the transport stays.
  TpulXMLDocument Doc = ParseReservationText(
      "<ReservationData><ReservationList><Reservation Line=\"QQ==\"/><Transportation/><PackageReservation><Abode/>"
      "<Transportation/><Transfer/></PackageReservation></ReservationList></ReservationData>");
  // The hotel stay is removed both directly under the list and inside the package, and both
  // Transportation elements survive.
  P.RemoveUnselectedOrders(Doc);
  EXPECT_EQ(ReservationDocumentText(Doc),
            "<ReservationData><ReservationList><Transportation/><PackageReservation><Transportation/>"
            "</PackageReservation></ReservationList></ReservationData>");
  // The preview again: the main orders keep their choice, the others come back chosen.
  P.LoadOrders(Rows.D);
  // The same object is loaded a second time, which is what lets it remember the choice. Service 7
  // comes back chosen even though its hotel is still dropped.
  EXPECT_FALSE(P.IsOrderSelected(1));
  EXPECT_TRUE(P.IsOrderSelected(7));
  // An order without a price: the total is not known; without orders, no dates.
  TOrders NoPrice({{1, 1, 46543, 46550}});
  TvkoPackageInfo Q;
  Q.LoadOrders(NoPrice.D);
  // One chosen order without a price is enough to leave the total empty instead of summing the
  // rest as if it were 0.
  EXPECT_TRUE(VarIsEmptyValue(Q.GetTotalCost()));
  EXPECT_EQ(Q.GetTotalCostText(), TotalCostNotFoundText);
  TOrders None({});
  TvkoPackageInfo E;
  E.LoadOrders(None.D);
  EXPECT_EQ(E.GetBeginDate(), NoPackageDate);
  EXPECT_EQ(E.GetEndDate(), NoPackageDate);
}
