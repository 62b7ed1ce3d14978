// The non-standard service sub-frames on demo book 1520 of the stand-in: a service of the service
// order and a per-person or per-room service of the hotel order, defined, checked and ordered.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QTreeWidget>

#include "clientdata/pulDataFrame.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garDropDownEdit.h"
#include "controls/grid/garEditProperties.h"
#include "controls/pulFormRender.h"
#include "orders/model/vkcHotelSetLoadIntf.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookFrameTree.h"
#include "orders/nonstandard/vkoAbodeNonstandardServiceFrm.h"
#include "orders/nonstandard/vkoServiceNonstandardServiceFrm.h"
#include "runtime/pulExcepts.h"
#include "runtime/pulVariants.h"
#include "testkit/OrderBookServerTest.h"
#include "tourism/common/vkcMoneyValues.h"

namespace {

// The whole part is the day and the fraction the time of day, so June(3) + 10.5 / 24 is 10:30 on 3
// June.
constexpr double June(int Day) { return 46538.0 + Day; }  // June(1) = 1 June 2027; book 1520 is 2 to 9 June

// Server is declared before Tree, so it is built first and destroyed last: the tree is given its
// Providers and must not outlive them.
struct TBook {
  TStandInServer Server{"nonstandard"};
  std::shared_ptr<TvkoOrderBookFrameTree> Tree = std::make_shared<TvkoOrderBookFrameTree>();
  TBook() {
    Tree->SetAppServer(Server.Providers);
    Tree->Open(Variant(1));
  }
  TDataSet& Rows(const char* Frame) { return *Tree->Frame(Frame)->GetDataSet(); }
};

// A new service typed into the frame's upper part.
void TypeService(TvkoCustomNonstandardServiceFrame& F, const char* Name, int32_t Method) {
  // ASSERT_TRUE leaves its function on failure, which is why the helper returns void; the lines
  // below need the row that New has started.
  ASSERT_TRUE(F.New());
  TDataSet* S = F.ServiceRow();
  S->FieldByName("Name_multilanguage")->SetAsString(Name);
  S->FieldByName("ServiceTypeId")->SetValue(Variant(1));
  S->FieldByName("ServiceMethod")->SetValue(Variant(Method));
}

// A hotel whose check-out is at noon of the next day and check-in at 14:00.
class TNextDayCheckOut : public IvkcHotelSetLoad {
public:
  // Returning true lets DatesChanged and GetDefaultOrderAmount go on; with false the first would
  // leave the dates as typed and the second give 0.
  bool LoadHotelSet(const Variant&, const Variant&, const Variant&) override { return true; }
  Variant GetNoSeatAge() override { return Variant::Null(); }
  Variant GetTouristAgeMethod() override { return Variant::Null(); }
  Variant GetInitialAge() override { return Variant::Null(); }
  int32_t GetRoomPlacingData(const Variant&, const Variant&) override { return 0; }
  void AddNecessaryAbodePackets(const Variant&, const Variant&, const Variant&, const Variant&, const Variant&,
                                const Variant&, const Variant&, TpulCustomClientDataSet&) override {}
  void CollectServicePeriods(const Variant&, const Variant&, const Variant&, const Variant&,
                             std::vector<TServicePeriod>&) override {}
  double GetCheckInTime(double) override { return 14.0 / 24; }
  // The whole part counts days after the asked date and the fraction is the time, so 1.5 is noon a
  // day later. CheckOutEnd takes the day off again: for 7 June it gives 6 June + 1.5, which is
  // noon of 7 June.
  double GetCheckOutTime(double) override { return 1.5; }
};

}  // namespace

TEST(NonstandardService, TheAmountsLimitAndThePeriodOfTheDates) {
  struct Amount {
    int32_t Method;
    double Begin, End, OrderBegin, OrderEnd;
    int32_t Max;
  };
  // 10:30 to 18:00 on one day that is the order's first and last: 24 - 10 - 1 - (24 - 18).
  const double Day = June(3);
  // The second row covers two full days inside the order, 2 * 24 = 48. For method 5 the sums are
  // in minutes: 630 is 10:30 and 360 is what follows 18:00, so 450 remain. Methods 6 and 7 expect
  // a flat 24 and 1440 though their period spans several days, and method 1 expects no limit below
  // INT32_MAX.
  for (const Amount& C : {Amount{4, Day, Day, Day + 10.5 / 24, Day + 18.0 / 24, 7},
                          Amount{4, Day + 1, Day + 2, Day, Day + 5, 48},
                          Amount{5, Day, Day, Day + 10.5 / 24, Day + 18.0 / 24, 1440 - 630 - 360},
                          // Ending at 18:30, the last day keeps its 30 minutes.
                          Amount{5, Day, Day, Day + 10.5 / 24, Day + 18.5 / 24, 1440 - 630 - 330},
                          Amount{6, Day, Day + 3, Day, Day + 3, 24},
                          Amount{7, Day, Day + 3, Day, Day + 3, 1440},
                          Amount{1, Day, Day + 3, Day, Day + 3, INT32_MAX}})
    EXPECT_EQ(MaxOrderAmount(C.Method, C.Begin, C.End, C.OrderBegin, C.OrderEnd), C.Max) << C.Method << " " << C.Begin - Day;
  struct Date {
    bool Begin;
    Variant CurrentBegin, CurrentEnd, New;
    bool Valid;
  };
  const Variant None = Variant::Null();
  // The period is 2 to 9 June with both ends allowed, so 1 and 10 June fail and 9 June passes. A
  // begin of 5 June fails against an end of 4 June, a pair that is already crossed (5 and 4 June)
  // fails before the new date is looked at, and an empty new date passes.
  for (const Date& C : {Date{true, None, None, Variant(June(3)), true}, Date{true, None, None, Variant(June(1)), false},
                        Date{false, None, None, Variant(June(10)), false}, Date{true, None, Variant(June(4)), Variant(June(5)), false},
                        Date{false, Variant(June(5)), None, Variant(June(4)), false},
                        Date{false, Variant(June(5)), Variant(June(4)), Variant(June(6)), false},
                        Date{false, Variant(June(3)), None, None, true}, Date{false, Variant(June(3)), None, Variant(June(9)), true}})
    EXPECT_EQ(CheckDateInOrderPeriod(C.Begin, C.CurrentBegin, C.CurrentEnd, C.New, June(2), June(9)), C.Valid)
        << C.Begin << " " << VarToStr(C.New);
}

TEST(NonstandardService, AServiceOrderGetsOneRowWithThePricesTypedInEachApply) {
  TBook B;
  TpulCustomDataFrame* Order = B.Tree->Frame(dfnServiceOrder);
  TDataSet& Lines = B.Rows(dfnServiceOrderService);
  const int Before = Lines.RecordCount();
  TvkoServiceNonstandardServiceFrame F;
  F.LinkServiceFrame(B.Tree->GetNonstandardServiceDataFrame());
  F.IsIndividualService = true;
  F.LoadValues(Variant(TDateTime(June(3))), Variant(TDateTime(June(5))), false, true, Variant(true), Variant::Null(),
               Variant::Null(), Variant::Null(), Variant::Null(), Variant(1));
  std::vector<std::string> Checked;
  // The cost check records the service's name at each call, which shows below how often Validate
  // ran it.
  F.Init(Order, B.Tree->Frame(dfnAbodeOrder), &Lines, true,
         [&](TDataSet& Row, TgarCustomEdit*, TgarCustomEdit*) { Checked.push_back(Row.FieldByName("Name_multilanguage")->AsString()); },
         nullptr);
  TypeService(F, "Экскурсия на катере", 1);
  EXPECT_TRUE(F.ServiceRow()->FieldByName("IsIndividual")->AsBoolean());
  EXPECT_FALSE(F.CanNew());
  EXPECT_FALSE(F.CanCopy());
  // The dates lie in the book's days, once the method is chosen; a session's amount is typed.
  EXPECT_TRUE(F.ValidateDate(true, Variant(June(2))));
  EXPECT_FALSE(F.ValidateDate(false, Variant(June(10))));
  EXPECT_TRUE(F.CanEditAmount());
  // Setting the amount runs RefreshOrderText, which words it by the service method: 3 with method
  // 1 gives the text below.
  F.eOrder->SetEditValue(Variant(3));
  EXPECT_EQ(F.lOrderText->text().toStdString(), "3 сеанса");
  F.eCostValue->SetEditValue(BuildAbsoluteMoneyValuePacket(Variant(1500.0), Variant(1)));
  // This packet has a percentage and a currency but no sum, so StoreCostValues fills
  // CommissionPercent with 10.
  F.eCommissionValue->SetEditValue(BuildMoneyValuePacket(Variant::Null(), Variant::Null(), Variant(10.0), Variant(1)));
  EXPECT_EQ(F.CommissionText(Variant::Null(), false), "(По тарифу)");
  F.resize(560, 420);
  F.show();
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(&F, "ServiceNonstandardServiceFrame").empty());
  ASSERT_TRUE(F.Apply());
  EXPECT_EQ(Checked, std::vector<std::string>{"Экскурсия на катере"});
  ASSERT_EQ(Lines.RecordCount(), Before + 1);
  const Variant Service = F.ServiceRow()->FieldByName("Id")->Value();
  // Locate also moves Lines to the new row, which the expectations below read.
  ASSERT_TRUE(Lines.Locate("NonStandardServiceId", Service, 0));
  // AppendServiceRow does not write ServiceOrderId, so the link to the current order has to come
  // with the appended row itself.
  EXPECT_EQ(Lines.FieldByName("ServiceOrderId")->AsInteger(), Order->GetDataSet()->FieldByName("Id")->AsInteger());
  EXPECT_EQ(Lines.FieldByName("OrderAmount")->AsInteger(), 3);
  EXPECT_EQ(Lines.FieldByName("BeginDate")->AsFloat(), June(3));
  EXPECT_EQ(Lines.FieldByName("Cost")->AsFloat(), 1500.0);
  EXPECT_EQ(Lines.FieldByName("CostCurrencyId")->AsInteger(), 1);
  EXPECT_EQ(Lines.FieldByName("CommissionPercent")->AsFloat(), 10.0);
  EXPECT_TRUE(Lines.FieldByName("IncludeToVoucher")->AsBoolean());
  EXPECT_FALSE(Lines.FieldByName("IsAvoided")->AsBoolean());
  EXPECT_TRUE(F.WithOrder());  // the service order's frame keeps its order part
}

TEST(NonstandardService, EmptyFieldsAreRefusedAndAddNothing) {
  TBook B;
  TDataSet& Lines = B.Rows(dfnServiceOrderService);
  const int Before = Lines.RecordCount();
  TvkoServiceNonstandardServiceFrame F;
  F.LinkServiceFrame(B.Tree->GetNonstandardServiceDataFrame());
  F.Init(B.Tree->Frame(dfnServiceOrder), B.Tree->Frame(dfnAbodeOrder), &Lines, true, nullptr, nullptr);
  struct Case {
    const char* Name;
    std::function<void()> Spoil;
  };
  // The name and the method are checked in the service row, the begin date in its editor, so the
  // three cases reach both halves of Validate.
  for (const Case& C : {Case{"name", [&] { F.ServiceRow()->FieldByName("Name_multilanguage")->Clear(); }},
                        Case{"method", [&] { F.ServiceRow()->FieldByName("ServiceMethod")->Clear(); }},
                        Case{"begin", [&] { F.eBeginDate->SetEditValue(Variant::Null()); }}}) {
    // The case before leaves its refused service still being edited; it is cancelled so that New
    // starts from a fresh row.
    if (F.GetDataFrame()->IsEditing()) F.GetDataFrame()->Cancel();
    TypeService(F, "Трансфер на яхту", 1);
    F.eBeginDate->SetEditValue(Variant(TDateTime(June(3))));
    F.eEndDate->SetEditValue(Variant(TDateTime(June(3))));
    // Spoiling comes after TypeService and the dates, which would otherwise fill the value in
    // again.
    C.Spoil();
    // Validate throws before anything is posted, so reaching the line after Apply is itself a
    // failure.
    try {
      F.Apply();
      ADD_FAILURE() << C.Name;
    } catch (const std::exception& E) {
      EXPECT_NE(std::string(E.what()).find("Поле не может быть пустым"), std::string::npos) << C.Name << ": " << E.what();
    }
    EXPECT_EQ(Lines.RecordCount(), Before) << C.Name;
    EXPECT_TRUE(F.GetDataFrame()->IsEditing()) << C.Name;  // the typed service stays to be mended
  }
}

TEST(NonstandardService, ADailyServiceCountsTheDaysOfItsDates) {
  TBook B;
  TvkoServiceNonstandardServiceFrame F;
  F.LinkServiceFrame(B.Tree->GetNonstandardServiceDataFrame());
  F.Init(B.Tree->Frame(dfnServiceOrder), B.Tree->Frame(dfnAbodeOrder), &B.Rows(dfnServiceOrderService), true, nullptr, nullptr);
  TypeService(F, "Шезлонг", 2);
  F.eServicemethod->SetEditValue(Variant(2));
  // The noon and the 6:00 typed here must not count: the end is cut to its day, and 3 to 6 June
  // with both ends counted gives 4.
  F.eBeginDate->SetEditValue(Variant(TDateTime(June(3) + 0.5)));
  F.eEndDate->SetEditValue(Variant(TDateTime(June(6) + 0.25)));
  EXPECT_FALSE(F.CanEditAmount());
  EXPECT_EQ(VarToFloatOrZero(F.eEndDate->EditValue()), June(6));
  EXPECT_EQ(VarToIntOrZero(F.eOrder->EditValue()), 4);
}

TEST(NonstandardService, APerPersonHotelServiceGoesToTheMainTouristAndTheTickedOnesOnce) {
  TBook B;
  TpulCustomDataFrame* Abode = B.Tree->Frame(dfnAbodeOrder);
  TDataSet& Places = B.Rows(dfnAbodeOrderPlace);
  // Init takes the current room and place as the main ones, so place 1 is made current first.
  ASSERT_TRUE(Places.Locate("Id", Variant(1), 0));
  TDataSet& Services = B.Rows(dfnAbodeOrderTouristService);
  TNextDayCheckOut Hotel;
  TvkoAbodeNonstandardServiceFrame F;
  F.LinkServiceFrame(B.Tree->GetNonstandardServiceDataFrame());
  // This must be set before Init, which lists tourists under the rooms only for an individual
  // service, and before New, which writes it to the row.
  F.IsIndividualService = true;
  F.Init(Abode, B.Tree->GetAbodeOrderDataFrame(), &Services, true, nullptr, &Hotel);
  ASSERT_EQ(F.RoomTourists().size(), 1u);
  const auto& Room = F.RoomTourists()[0];
  ASSERT_EQ(Room.Tourists.size(), 2u);
  EXPECT_TRUE(Room.Tourists[0].IsMain && Room.Tourists[0].Check);
  EXPECT_FALSE(Room.Tourists[1].Check);
  EXPECT_FALSE(F.SetChecked(Room.RoomId, Room.Tourists[0].PlaceId, false));  // the main tourist stays
  EXPECT_FALSE(F.SetChecked(Room.RoomId, Variant::Null(), false));           // and so does the main room
  ASSERT_TRUE(F.SetChecked(Room.RoomId, Room.Tourists[1].PlaceId, true));
  TypeService(F, "Поздний выезд", 3);
  // The tree names the room and its tourists as the book has them.
  QTreeWidgetItem* RoomItem = F.gRoomTourist->topLevelItem(0);
  ASSERT_NE(RoomItem, nullptr);
  EXPECT_EQ(RoomItem->child(0)->text(1).toStdString(), "Иванов Иван Петрович");
  EXPECT_EQ(RoomItem->child(1)->text(1).toStdString(), "Иванова Мария Сергеевна");
  // By twenty-four hours: 1 to 5 June with check-out on the next day counts 4, check-in at 14:00.
  F.eServicemethod->SetEditValue(Variant(3));
  F.eBeginDate->SetEditValue(Variant(TDateTime(June(3))));
  F.eEndDate->SetEditValue(Variant(TDateTime(June(7))));
  // Setting the end runs the begin's update again, which cuts it to midnight and adds the 14 hours
  // once more; the result is still 14:00 on 3 June.
  EXPECT_NEAR(VarToFloatOrZero(F.eBeginDate->EditValue()), June(3) + 14.0 / 24, 1e-9);
  // 3 to 7 June covers five days, and floor(1.5) = 1 is taken off for the check-out on the next
  // day, which leaves 4.
  EXPECT_EQ(VarToIntOrZero(F.eOrder->EditValue()), 4);
  F.resize(560, 520);
  F.show();
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(&F, "AbodeNonstandardServiceFrame").empty());
  int Before = 0;
  // Services shows the rows of the current place only, so its count is summed over the places.
  for (Places.First(); !Places.Eof(); Places.Next()) Before += Services.RecordCount();
  // The loop ended past the last place, so place 1 is made current again before Apply.
  ASSERT_TRUE(Places.Locate("Id", Variant(1), 0));
  ASSERT_TRUE(F.Apply());
  int After = 0;
  for (Places.First(); !Places.Eof(); Places.Next()) {
    After += Services.RecordCount();
    EXPECT_TRUE(Services.Locate("NonStandardServiceId", F.ServiceRow()->FieldByName("Id")->Value(), 0))
        << Places.FieldByName("Id")->AsInteger();
  }
  EXPECT_EQ(After, Before + 2);
  // The order part is spent: a second apply adds nothing.
  EXPECT_FALSE(F.WithOrder());
  EXPECT_FALSE(F.eBeginDate->isEnabled());
  // Editing the posted service gives the second Apply something to post, while WithOrder is
  // already false.
  ASSERT_TRUE(F.GetDataFrame()->Edit());
  ASSERT_TRUE(F.Apply());
  int Again = 0;
  for (Places.First(); !Places.Eof(); Places.Next()) Again += Services.RecordCount();
  EXPECT_EQ(Again, After);
}

TEST(NonstandardService, ClosingTheFrameCancelsTheNewServiceAndLeavesTheBooksServicesOpen) {
  TBook B;
  TpulCustomDataFrame* Services = B.Tree->GetNonstandardServiceDataFrame();
  const int Before = Services->GetDataSet()->RecordCount();
  TvkoServiceNonstandardServiceFrame F;
  F.LinkServiceFrame(Services);
  F.Init(B.Tree->Frame(dfnServiceOrder), B.Tree->Frame(dfnAbodeOrder), &B.Rows(dfnServiceOrderService), true, nullptr, nullptr);
  TypeService(F, "Фотосессия", 1);
  // Close cancels the insert but leaves the dataset open, because the frame of services belongs to
  // the book and not to this sub-frame.
  ASSERT_TRUE(F.Close());
  EXPECT_FALSE(Services->IsEditing());
  ASSERT_TRUE(Services->GetDataSet()->Active());
  EXPECT_EQ(Services->GetDataSet()->RecordCount(), Before);
}
