// The orders of each kind whose price changed: the one-order datasets their descriptions are read
// from, and the descriptions the price-changed dialog shows.
#include <gtest/gtest.h>

#include "clientdata/pulDBClient.h"
#include "orders/boxes/vkoPriceChangedItems.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "testkit/vkcTestLookup.h"
#include "tourism/common/vkcCommonLookups.h"

namespace {

const Variant N = Variant::Null();
Variant I(int32_t V) { return Variant(V); }
TDateTime Day(int Y, int M, int D) { return EncodeDate(Y, M, D); }
// Date values count days, with the fraction as time of day, so .5 is noon. Old and New are a day
// apart, and the price goes from 900 to 1200.
const Variant Old(TDateTime(46370.5)), New(TDateTime(46371.5)), Rub(int32_t(1)), P1(int32_t(900)), P2(int32_t(1200));

// Values are matched to fields by position alone, so their order must follow the definitions given
// to Rows, with no more values than fields. The posted row stays current, which is what the
// one-row tests below rely on when they pass the dataset straight on.
void AppendValues(TDataSet& D, std::initializer_list<Variant> Values) {
  D.Append();
  int K = 0;
  for (const Variant& V : Values) D.Fields()[K++]->SetValue(V);
  D.Post();
}

// The definitions must all be added before CreateDataSet, which builds the empty dataset from
// them.
void Rows(TpulClientDataSet& D, std::initializer_list<std::pair<const char*, TFieldType>> Fields) {
  for (const auto& [F, T] : Fields) D.FieldDefs().Add(F, T);
  D.CreateDataSet();
}

}  // namespace

TEST(PriceChangedItems, AServiceLineIsDescribedByItsTypeServicePeriodAmountAndTourists) {
  struct Case {
    int32_t Method;
    Variant Tourists;
    const char* Text;
  };
  // 10.0 / 24 is 10:00 and 18.0 / 24 is 18:00; the times appear only in the text of method 3.
  const Variant Begin(Day(2027, 7, 1) + 10.0 / 24), End(Day(2027, 7, 2) + 18.0 / 24);
  // Methods 1 and 4 print bare dates, while 3 adds the times. The counts 1, 3 and 5 each need a
  // different Russian plural form: турист, туриста, туристов.
  const Case Cases[] = {
      {1, I(1), "Экскурсии:Морская прогулка, 01.07.2027 - 02.07.2027, 2, 1 турист"},
      {3, I(3), "Экскурсии:Морская прогулка, 01.07.2027 10:00 - 02.07.2027 18:00, 2, 3 туриста"},
      {4, I(5), "Экскурсии:Морская прогулка, 01.07.2027 - 02.07.2027, 2, 5 туристов"},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(ServicePriceChangedText("Экскурсии", "Морская прогулка", Begin, End, I(2), C.Method, C.Tourists), C.Text);

  TTestLookup Types("cdsServiceTypeLookup", {{"Id", ftInteger}, {"ShortName", ftWideString}, {"Name_multilanguage", ftWideString}});
  Types.Add({I(7), Variant("ЭКС"), Variant("Экскурсии")});
  // The order line carries only ServiceId 70. Its type 7, its method 3 and its name have to come
  // from this row, and the type's name from the row above, so both lookups must exist before the
  // item is used.
  TTestLookup Services("cdsServiceLookup", {{"Id", ftInteger}, {"ServiceTypeId", ftInteger}, {"ServiceMethod", ftInteger},
                                            {"ShortName", ftWideString}, {"Name_multilanguage", ftWideString}});
  Services.Add({I(70), I(7), I(3), Variant("ПРОГ"), Variant("Морская прогулка")});
  TpulClientDataSet Order;
  Rows(Order, {{"Id", ftInteger}, {"TouristQuantity", ftInteger}});
  AppendValues(Order, {I(1), I(3)});
  TpulClientDataSet Line;
  Rows(Line, {{"ServiceId", ftInteger}, {"BeginDate", ftDateTime}, {"EndDate", ftDateTime}, {"OrderAmount", ftInteger}});
  AppendValues(Line, {I(70), Begin, End, I(2)});
  TvkoServiceOrderPriceChangedItem Item(Old, New, Rub, P1, P2, 1, Order, Line);
  // Two different numbers with nearly the same name: the method gives 100 for this class of item,
  // while the field holds 7, the type found through service 70.
  EXPECT_EQ(Item.GetServiceTypeId(), 100);
  EXPECT_EQ(VarToIntOrZero(Item.ServiceTypeId), 7);
  // The full name is used, not the short one, and the text equals the method 3 case above because
  // the dates, amount and tourist count are the same.
  EXPECT_EQ(Item.GetDescription(), "Экскурсии:Морская прогулка, 01.07.2027 10:00 - 02.07.2027 18:00, 2, 3 туриста");
  TpulClientDataSet One;
  Item.FillOrderDataSet(One);
  ASSERT_EQ(One.RecordCount(), 1);
  // The tourist count comes from the order row, not from the line, so the one-order dataset has to
  // join both sources.
  EXPECT_EQ(One.FieldByName("TouristQuantity")->AsInteger(), 3);
  EXPECT_EQ(One.FieldByName("ServiceTypeId")->AsInteger(), 7);
}

TEST(PriceChangedItems, ATransportOrderGivesOneRowPerLegAndItsReturnLegFollows) {
  TpulClientDataSet Orders;
  Rows(Orders, {{"TripId", ftInteger}, {"CarrierId", ftInteger}, {"DeparturePointId", ftInteger},
                                   {"DeparturePortId", ftInteger}, {"ArrivalPointId", ftInteger}, {"ArrivalPortId", ftInteger},
                                   {"DepartureDateTime", ftDateTime}, {"TransportClassId", ftInteger}, {"SeatQuantity", ftInteger}});
  // The fraction 0.25 is 06:00; unlike the hotel dates, the departure keeps its time in the filled
  // dataset.
  AppendValues(Orders, {I(501), I(9), I(1), I(11), I(2), I(22), Variant(Day(2027, 7, 1) + 0.25), I(1), I(2)});
  // One way: one row, no return leg named.
  Orders.First();
  // The factory reads from the dataset's current row, so the cursor has to be on the outbound leg
  // before the call.
  auto OneWay = TvkoTranspOrderPriceChangedItem::CreateFromDataSet(Old, New, Rub, P1, P2, 1, Orders);
  TpulClientDataSet D;
  OneWay->FillOrderDataSet(D);
  ASSERT_EQ(D.RecordCount(), 1);
  EXPECT_TRUE(D.FieldByName("BackTranspOrderId")->IsNull());
  EXPECT_EQ(D.FieldByName("TripId")->AsInteger(), 501);
  EXPECT_DOUBLE_EQ(D.FieldByName("DepartureDate")->AsFloat(), Day(2027, 7, 1) + 0.25);
  const std::string OneWayText = OneWay->GetDescription();
  EXPECT_NE(OneWayText.find("01.07.2027"), std::string::npos) << OneWayText;
  EXPECT_NE(OneWayText.find("2 места"), std::string::npos) << OneWayText;
  EXPECT_EQ(OneWayText.find("Обратно"), std::string::npos) << OneWayText;
  // A round trip: the next row is the return leg, named by the first row and described after it.
  AppendValues(Orders, {I(502), I(9), I(2), I(22), I(1), I(11), Variant(Day(2027, 7, 8) + 0.75), I(1), I(2)});
  Orders.First();
  auto Round = TvkoTranspOrderPriceChangedItem::CreateFromDataSet(Old, New, Rub, P1, P2, 1, Orders);
  // The factory has moved the cursor onto the return leg it took in. A caller that walks the
  // orders with Next therefore goes on after the pair and does not describe the return leg again.
  EXPECT_EQ(Orders.RecNo(), 2);
  // D still holds the row of the one-way order. A count of 2 and not 3 shows that filling replaces
  // the old contents.
  Round->FillOrderDataSet(D);
  ASSERT_EQ(D.RecordCount(), 2);
  EXPECT_EQ(D.FieldByName("Id")->AsInteger(), 1);
  // The link uses the row numbers inside the one-order dataset, 1 and 2, not the trip ids 501 and
  // 502.
  EXPECT_EQ(D.FieldByName("BackTranspOrderId")->AsInteger(), 2);
  D.Next();
  EXPECT_EQ(D.FieldByName("TripId")->AsInteger(), 502);
  EXPECT_TRUE(D.FieldByName("BackTranspOrderId")->IsNull());
  const std::string RoundText = Round->GetDescription();
  // rfind with position 0 can match only at the start, so this checks that the text begins with
  // the outbound leg.
  EXPECT_EQ(RoundText.rfind("Туда: ", 0), 0u) << RoundText;
  EXPECT_NE(RoundText.find("Обратно: "), std::string::npos) << RoundText;
  EXPECT_NE(RoundText.find("08.07.2027"), std::string::npos) << RoundText;
}

TEST(PriceChangedItems, AHotelOrderNamesItsHotelByTheRoomCategoryAndItsDays) {
  TTestLookup Categories("cdsHotelRoomCategoryLookup", {{"Id", ftInteger}, {"HotelId", ftInteger}, {"RoomTypeId", ftInteger},
                                                        {"ShortName", ftWideString}, {"Name", ftWideString}});
  // The order below has no hotel field at all; hotel 300 can be reached only through category 31.
  Categories.Add({I(31), I(300), N, Variant("СТД"), Variant("Стандарт")});
  TpulClientDataSet Order;
  Rows(Order, {{"RoomCategoryId", ftInteger}, {"BeginDate", ftDateTime}, {"EndDate", ftDateTime}, {"RoomCount", ftInteger}});
  // Both dates are stored at noon, and the item must cut them to whole days, so 1 July plus 0.5
  // comes back as 1 July.
  AppendValues(Order, {I(31), Variant(Day(2027, 7, 1) + 0.5), Variant(Day(2027, 7, 8) + 0.5), I(2)});
  auto Item = TvkoAbodeOrderPriceChangedItem::CreateFromDataSet(Old, New, Rub, P1, P2, 1, Order);
  EXPECT_EQ(Item->GetServiceTypeId(), 1);
  TpulClientDataSet D;
  Item->FillOrderDataSet(D);
  ASSERT_EQ(D.RecordCount(), 1);
  EXPECT_EQ(D.FieldByName("HotelId")->AsInteger(), 300);
  EXPECT_DOUBLE_EQ(D.FieldByName("BeginDate")->AsFloat(), Day(2027, 7, 1));
  EXPECT_DOUBLE_EQ(D.FieldByName("EndDate")->AsFloat(), Day(2027, 7, 8));
  EXPECT_EQ(D.FieldByName("RoomCount")->AsInteger(), 2);
  EXPECT_NE(Item->GetDescription().find("01.07.2027 - 08.07.2027"), std::string::npos) << Item->GetDescription();
}

TEST(PriceChangedItems, ATransferOrderTakesItsCarriersFromItsTrips) {
  TTestLookup Trips("cdsTripLookup", {{"Id", ftInteger}, {"CarrierId", ftInteger}, {"Number", ftWideString}});
  // The order names only trip 501; its carrier 9 is found through this row.
  Trips.Add({I(501), I(9), Variant("SU-101")});
  TpulClientDataSet Order;
  Rows(Order, {{"TransferId", ftInteger}, {"DeparturePointId", ftInteger}, {"DeparturePortId", ftInteger},
                                  {"ArrivalPointId", ftInteger}, {"ArrivalHotelId", ftInteger}, {"DepartureTripId", ftInteger},
                                  {"DepartureDateTime", ftDateTime}, {"SeatQuantity", ftInteger}});
  AppendValues(Order, {I(4), I(1), I(11), I(1), I(300), I(501), Variant(Day(2027, 7, 1) + 0.5), I(3)});
  TvkoTransferOrderPriceChangedItem Item(Old, New, Rub, P1, P2, 1, Order);
  EXPECT_EQ(Item.GetServiceTypeId(), 3);
  EXPECT_EQ(VarToIntOrZero(Item.DepartureCarrierId), 9);
  // The order has no arrival trip, so there is no trip to take an arrival carrier from and the
  // value stays empty.
  EXPECT_TRUE(VarIsEmptyValue(Item.ArrivalCarrierId));
  TpulClientDataSet D;
  Item.FillOrderDataSet(D);
  ASSERT_EQ(D.RecordCount(), 1);
  EXPECT_EQ(D.FieldByName("DepartureCarrierId")->AsInteger(), 9);
  // The number stays null although the lookup has SU-101 for trip 501: only the carrier is taken
  // from the trip here.
  EXPECT_TRUE(D.FieldByName("DepartureTripNumber")->IsNull());
  const std::string Text = Item.GetDescription();
  EXPECT_NE(Text.find("01.07.2027"), std::string::npos) << Text;
  EXPECT_NE(Text.find("3 места"), std::string::npos) << Text;
}
