// Custom orders: the controller registry (found by the order's type, the first registered winning,
// an unknown type refused with its message), the program's "other service" controller and its
// text, and the custom order box adding an order through its controller, showing it and saving it.
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <gtest/gtest.h>

#include "clientdata/pulDBClient.h"
#include "clientdata/pulDataFrame.h"
#include "controls/pulControls.h"
#include "controls/pulDialogs.h"
#include "controls/pulFormRender.h"
#include "controls/pulForms.h"
#include "orders/boxes/vkoOrderAttachments.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/editor/vkoOrderBookEditorBook.h"
#include "orders/model/vkoOrderBookFrameTree.h"
#include "orders/model/vkoOrderBookIntf.h"
#include "orders/services/ui/vkoCustomOrderEditBx.h"
#include "orders/services/ui/vkoCustomOrderMoneyEdit.h"
#include "orders/verify/ui/vkcLogDlg.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulTimezone.h"
#include "runtime/pulVariants.h"
#include "testkit/EmployeeTestKit.h"
#include "testkit/OrderBookServerTest.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcMoneyValues.h"
#include "tourism/common/vkcValuePackets.h"
#include "testkit/vkcSaveCheckAnswers.h"
#include "testkit/OrderBoxTestKit.h"

namespace {

// Gives the registry something to create without any real view or dialog. The registry test
// compares only names, so a null view is never shown.
struct TNoView : TvkcCustomOrderController {
  using TvkcCustomOrderController::TvkcCustomOrderController;
  QWidget* CreateView(QWidget*) override { return nullptr; }
  bool EditOrderData(std::u16string&) override { return false; }
  void ShowOrderData(const std::u16string&) override {}
};

}  // namespace

// The registry outlives a single test, so the id registered here is removed again before the end.
TEST(CustomOrderControllers, FoundByTypeTheFirstRegisteredWinning) {
  const TGUID Other = StringToGUID(SOtherServiceOrderClsid);
  const TGUID Unknown = StringToGUID("{00000000-0000-0000-0000-0000000000AB}");
  try {
    FindCustomOrderController(Unknown);
    FAIL();
  } catch (const Exception& E) {
    // The message repeats the class id with its braces, which lets a user report which order type
    // is not registered.
    EXPECT_EQ(std::string(E.what()),
              "Класс контроллера произвольного заказа с идентификатором '{00000000-0000-0000-0000-0000000000AB}' не "
              "зарегистрирован");
  }
  RegisterCustomOrderController({Unknown, "первый", [](IvkcCustomOrderViewHost* H) { return std::make_unique<TNoView>(H); }});
  RegisterCustomOrderController({Unknown, "второй", [](IvkcCustomOrderViewHost* H) { return std::make_unique<TNoView>(H); }});
  EXPECT_EQ(FindCustomOrderController(Unknown).Name, "первый");
  // One call is enough for both registrations: the second controller must not come to light once
  // the first is gone, so the next lookup throws.
  UnregisterCustomOrderController(Unknown);
  EXPECT_THROW(FindCustomOrderController(Unknown), Exception);
  // Removing one id leaves the program's own controller registered.
  EXPECT_EQ(FindCustomOrderController(Other).Name, "Прочая услуга");
}

TEST(CustomOrderControllers, TheOtherServiceOrderText) {
  struct Case {
    std::u16string Text;
    TvkcOtherServiceOrder Order;
  };
  // Keys may come in any order, and a line with no known key is skipped when others have one. A
  // text without any key becomes the name as a whole. A value is split off at the first equals
  // sign, so "Name=Гид=переводчик" gives "Гид=переводчик".
  const Case Cases[] = {
      {u"Name=Фотосессия\nPlace=Сочи\nNote=", {u"Фотосессия", u"Сочи", u""}},
      {u"", {}},
      {u"Морская прогулка на яхте, 3 часа", {u"Морская прогулка на яхте, 3 часа", u"", u""}},
      {u"Place=Адлер\nunknown line\nName=Гид=переводчик", {u"Гид=переводчик", u"Адлер", u""}},
  };
  for (const auto& C : Cases) {
    const auto O = ReadOtherServiceOrder(C.Text);
    EXPECT_EQ(O.Name, C.Order.Name);
    EXPECT_EQ(O.Place, C.Order.Place);
    EXPECT_EQ(O.Note, C.Order.Note);
  }
  // A line break inside a value cannot start another key.
  EXPECT_EQ(ReadOtherServiceOrder(WriteOtherServiceOrder({u"A\nPlace=X", u"B", u"C"})).Place, u"B");
}

namespace {

struct TCustomBoxTest : ::testing::Test {
  // The editors' employee: the administrator, whose rules open every demo book.
  TAdministratorEmployee Employee;
  TStandInServer Server{"custom_box"};
  std::unique_ptr<TvkoOrderBookEditFrame> Editor;
  // Passed to the modal form hook; its last entry is printed when Apply fails, which shows what
  // the editor complained about.
  std::vector<std::string> Messages;
  // Owns the data sets, while the lookup registry is given raw pointers. The names must therefore
  // be unregistered before these are destroyed.
  std::vector<std::pair<std::string, std::unique_ptr<TpulClientDataSet>>> Lookups;
  void SetUp() override {
    OrderBookConnectHook() = [P = Server.Providers](TvkoOrderBookFrameTree& Book) { Book.SetAppServer(P); };
    for (auto [Name, Provider] : {std::pair{"cdsServiceTypeLookup", "vkc_ServiceType_LookupEx"},
                                  {"cdsPartnerLookup", "vkc_Partner_LookupEx"},
                                  {"cdsCurrencyLookup", "vkc_Currency_Lookup"}}) {
      auto L = std::make_unique<TpulClientDataSet>();
      L->SetAppServer(Server.Providers);
      L->SetProviderName(Provider);
      L->Open();
      // Moving the unique_ptr into the vector afterwards leaves the data set at the same address,
      // so the registered pointer stays valid even when the vector grows.
      RegisterVkcLookup(Name, L.get());
      Lookups.emplace_back(Name, std::move(L));
    }
    Editor = std::make_unique<TvkoOrderBookEditFrame>();
    // A set size keeps the rendered pictures independent of the widget's default one.
    Editor->resize(1280, 820);
    // Save checks are tried first, and only a form they do not take is answered with yes. The
    // lambda captures the fixture, so it must not stay installed after the test.
    SetModalFormTestHook([this](TpulForm& F) {
      if (PassOverSaveChecks(F)) return;
      if (AnswerModalFormYes(F, Messages)) return;
    });
    // Stands in for the user filling in the dialog; returning true accepts the values. A test may
    // replace it to play a refusal.
    OtherServiceOrderDialogHook() = [](TvkcOtherServiceOrder& O) {
      O = {u"Фотосессия на набережной", u"Сочи, Морской вокзал", u"Два часа"};
      return true;
    };
  }
  void TearDown() override {
    OtherServiceOrderDialogHook() = nullptr;
    // The editor is destroyed while its lookups are still registered, and before the data sets
    // behind them go.
    Editor.reset();
    for (auto& [Name, L] : Lookups) UnregisterVkcLookup(Name);
    OrderBookConnectHook() = nullptr;
    // Replaces the hook that captured this fixture. A modal form opened after this point fails the
    // test under its object name.
    SetModalFormTestHook([](TpulForm& F) { ADD_FAILURE() << "unanswered modal form: " << F.objectName().toStdString(); });
  }
  // Reads the first cell of the first row, so the query must return at least one, as count(*)
  // without grouping does. It asks the server's database directly and thus sees stored data, not
  // pending edits.
  int64_t Count(const std::string& Sql) { return Server.Server->Database().Query(Sql).Rows[0][0].AsInt64(); }
};

}  // namespace

// Follows one order from the dialog to the database: the dialog hook supplies the values, the
// order's data set takes them as text, the controller's view shows them, and Apply stores them
// together with the tourists.
TEST_F(TCustomBoxTest, ACustomOrderIsAddedThroughItsController) {
  // The argument is the book's Id, not its number: Id 1 is book 1520, and Id 21 in later tests is
  // book 1530.
  auto* Box = OpenDemoBookBox<TvkoOrderBookCustomOrderEditBox>(*Editor, Variant(1), 105);  // book 1520: two tourists
  ASSERT_NE(Box, nullptr);
  EXPECT_EQ(Box->pcOrderDataDetail->tabText(0).toStdString(), "Произвольный заказ");
  ASSERT_TRUE(Editor->AddNewOrder());
  TDataSet* Order = Box->GetDataFrame()->GetDataSet();
  EXPECT_EQ(VarToStr(Order->FieldByName("OrderClsid")->Value()), SOtherServiceOrderClsid);
  EXPECT_EQ(VarToStr(Order->FieldByName("OrderData")->Value()),
            "Name=Фотосессия на набережной\nPlace=Сочи, Морской вокзал\nNote=Два часа");
  ASSERT_NE(Box->Controller(), nullptr);
  // The text widget belongs to the view made by the controller, so it is found by object name
  // inside the box's panel.
  auto* Info = Box->pCustomOrderView->findChild<QPlainTextEdit*>("mOrderInfo");
  ASSERT_NE(Info, nullptr);
  EXPECT_NE(Info->toPlainText().toStdString().find("Услуга: Фотосессия на набережной"), std::string::npos);
  // Nobody was chosen by hand: the new order takes both tourists of the book, and the two stored
  // tourist rows checked at the end come from this.
  EXPECT_EQ(Box->eTouristQuantity->text().toStdString(), "2");
  // A refused change leaves the text as it was.
  OtherServiceOrderDialogHook() = [](TvkcOtherServiceOrder&) { return false; };
  EXPECT_FALSE(Box->ChangeCustomOrder());
  // A result of 0 from rfind with position 0 means the text starts with this prefix.
  EXPECT_EQ(VarToStr(Order->FieldByName("OrderData")->Value()).rfind("Name=Фотосессия", 0), 0u);
  // Lets pending layout and paint events run before the picture is taken.
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "CustomOrderEditBox").empty());
  ASSERT_TRUE(Editor->Apply()) << (Messages.empty() ? std::string() : Messages.back());
  EXPECT_EQ(Count("SELECT count(*) FROM vko_customorder WHERE OrderBookId = 1 AND OrderClsid = '" +
                  std::string(SOtherServiceOrderClsid) + "'"),
            1);
  EXPECT_EQ(Count("SELECT count(*) FROM vko_customordertourist t JOIN vko_customorder o ON o.Id = t.CustomOrderId "
                  "WHERE o.OrderBookId = 1"),
            2);
}

// Types values into the money editors and the time limit as a user would, then checks the separate
// fields of the order's data set and finally the stored row.
TEST_F(TCustomBoxTest, CostsCommissionAndTheTimeLimitAreWrittenToTheOrder) {
  auto* Box = OpenDemoBookBox<TvkoOrderBookCustomOrderEditBox>(*Editor, Variant(1), 105);
  ASSERT_NE(Box, nullptr);
  // Grants every right, so editors that depend on one, such as the nominal cost, are shown.
  Box->OnHasRight = [](const std::string&) { return true; };
  ASSERT_TRUE(Editor->AddNewOrder());
  TDataSet* Order = Box->GetDataFrame()->GetDataSet();
  const Variant N = Variant::Null(), Rub = Variant(1);
  // Each money value is split into the order's sum and currency (a commission's added value is not kept).
  struct Case {
    const char* Name;
    TvkoCustomOrderMoneyEdit* Editor;
    Variant Packet;
    std::vector<const char*> Fields;
    std::vector<Variant> Values;
  };
  // The last two cases share the commission editor and run in this order, so the last one also
  // proves that a new value clears the old: the 10 percent must be gone, the added value of 500 is
  // dropped, and only the currency remains.
  const Case Cases[] = {
      {"cost", Box->eCost, BuildAbsoluteMoneyValuePacket(Variant(12500.0), Rub), {"Cost", "CostCurrencyId"}, {Variant(12500.0), Rub}},
      {"nominal cost", Box->eNominalCostValue, BuildAbsoluteMoneyValuePacket(Variant(9000.0), Rub), {"NominalCost", "NominalCurrencyId"},
       {Variant(9000.0), Rub}},
      {"commission in percent", Box->eCommission, BuildMoneyValuePacket(N, N, Variant(10.0), Rub),
       {"CommissionPercent", "CommissionSum", "CommissionCurrencyId"}, {Variant(10.0), N, Rub}},
      {"commission as an added value only", Box->eCommission, BuildMoneyValuePacket(N, Variant(500.0), N, Rub),
       {"CommissionPercent", "CommissionSum", "CommissionCurrencyId"}, {N, N, Rub}},
  };
  for (const Case& C : Cases) {
    C.Editor->SetEditValueAsTyped(C.Packet, true);
    for (size_t I = 0; I < C.Fields.size(); ++I) {
      const Variant V = Order->FieldByName(C.Fields[I])->Value();
      // An expected null is checked on its own because VarToFloatOrZero turns null into 0, and a
      // stored zero would then pass for no value.
      if (VarIsEmptyValue(C.Values[I]))
        EXPECT_TRUE(VarIsEmptyValue(V)) << C.Name << " " << C.Fields[I];
      else
        EXPECT_DOUBLE_EQ(VarToFloatOrZero(V), VarToFloatOrZero(C.Values[I])) << C.Name << " " << C.Fields[I];
    }
  }
  // Penalties are shown for an annulled order only; nominal and initial costs with their right.
  EXPECT_FALSE(Box->eCustomerPenalty->isVisibleTo(Box));
  EXPECT_FALSE(Box->eSupplierPenalty->isVisibleTo(Box));
  EXPECT_TRUE(Box->eNominalCostValue->isVisibleTo(Box));
  // Only the leading digits of 12500 are looked for, which leaves the grouping of thousands and
  // the currency sign open.
  EXPECT_NE(Box->eCost->GetProperties()->GetDisplayText(Box->eCost->EditValue()).find("12"), std::string::npos);
  // The time limit typed in local time is kept in UTC; emptied, it is none.
  const double Local = 46540.75;  // 3 June 2027 18:00
  Box->eTimelimit->SetEditValueAsTyped(Variant(TDateTime(Local)), true);
  // The fraction .75 is 18:00. The expected value is calculated rather than written out, so the
  // check does not depend on the time zone of the machine.
  EXPECT_DOUBLE_EQ(VarToFloatOrZero(Order->FieldByName("Timelimit")->Value()), double(LocalTimeToUTCTime(true, TDateTime(Local))));
  // Emptying the editor must give a null field, not a zero date.
  Box->eTimelimit->SetEditValueAsTyped(Variant::Null(), true);
  EXPECT_TRUE(Order->FieldByName("Timelimit")->IsNull());
  QApplication::processEvents();
  // The values stay shown (as money texts) after the other fields of the order changed.
  EXPECT_FALSE(Box->eCost->EditingText().empty());
  // CostValue has to stay filled beside the split sum and currency, as the editor still shows its
  // text.
  EXPECT_FALSE(VarIsEmptyValue(Order->FieldByName("CostValue")->Value()));
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "CustomOrderEditBoxCosts").empty());
  ASSERT_TRUE(Editor->Apply()) << (Messages.empty() ? std::string() : Messages.back());
  // Both sums must be found in the same stored row.
  EXPECT_EQ(Count("SELECT count(*) FROM vko_customorder WHERE OrderBookId = 1 AND Cost = 12500 AND NominalCost = 9000"), 1);
}

TEST_F(TCustomBoxTest, TheDocumentsOfACustomOrderNameItsTourists) {
  auto* Box = OpenDemoBookBox<TvkoOrderBookCustomOrderEditBox>(*Editor, Variant(21), 105);
  ASSERT_NE(Box, nullptr);
  Box->OnHasRight = [](const std::string&) { return true; };
  // The order is located by its number within the book, not by its row Id.
  ASSERT_TRUE(Box->LocateOrder(Variant(1)));
  ASSERT_NE(Box->pAttachments, nullptr);
  TDataSet* Docs = Box->pAttachments->Frame()->GetDataSet();
  ASSERT_EQ(Docs->RecordCount(), 1);
  EXPECT_EQ(Docs->FieldByName("Name")->AsString(), "Подтверждение яхт-клуба");
  EXPECT_EQ(Box->pAttachments->dsTourists.RecordCount(), 2);
  EXPECT_TRUE(Box->pAttachments->bAddDocument->isEnabled());
  Box->pcOrderDataDetail->setCurrentWidget(Box->tsDocuments);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "CustomOrderDocuments").empty());
  // Without the right to edit a custom order's files documents are only viewed and edited.
  Box->OnHasRight = [](const std::string& Right) { return Right != "asoOrderBookCustomFileEdit"; };
  // Assigning another rights callback changes nothing on screen by itself; the refresh asks it
  // again and disables the buttons.
  Box->RefreshOrderView();
  EXPECT_FALSE(Box->pAttachments->bAddDocument->isEnabled());
  EXPECT_FALSE(Box->pAttachments->bAttachFile->isEnabled());
}

// Book 1530's yacht is sold under the yacht club's contract with a voucher: the box shows the
// voucher's number and the contract's number and date; a new order has neither.
TEST_F(TCustomBoxTest, TheVoucherNumberAndTheContractAreShown) {
  // The demo order is used as it stands, without granting rights or editing, until a new order is
  // added at the end to show the empty state.
  auto* Box = OpenDemoBookBox<TvkoOrderBookCustomOrderEditBox>(*Editor, Variant(21), 105);
  ASSERT_NE(Box, nullptr);
  ASSERT_TRUE(Box->LocateOrder(Variant(1)));
  EXPECT_TRUE(Box->lVoucherNumber->isVisibleTo(Box));
  EXPECT_EQ(Box->eVoucherNumber->text().toStdString(), "YC-0012");
  // An order with tourists may be marked as sent to its supplier.
  EXPECT_TRUE(Box->eSentToSupplier->isEnabled());
  EXPECT_EQ(Box->eContract->text().toStdString(), "ЯК-12/27");
  EXPECT_EQ(Box->eContract->toolTip().toStdString(), "Договор №ЯК-12/27 от 01.01.2027");
  // Each tourist's services as the order's class words them: the service with the tourist's reference.
  TgarGridDBDataController* Tourists = Box->gvVko_customordertourist->DataController();
  ASSERT_EQ(Tourists->RecordCount(), 2);
  std::vector<std::string> Services;
  // Reads what the grid displays in its second visible column, not a field value, so the wording
  // by the order's class is covered.
  for (int R = 0; R < 2; ++R)
    Services.push_back(Tourists->GetDisplayText(R, Box->gvVko_customordertourist->ColumnAtVisibleIndex(1)));
  // The order of the tourist rows does not matter here, so the texts are sorted before comparing.
  std::sort(Services.begin(), Services.end());
  EXPECT_EQ(Services, (std::vector<std::string>{"Морская прогулка на яхте, 3 часа (T1)", "Морская прогулка на яхте, 3 часа (T2)"}));
  EXPECT_EQ(VarToStr(Box->GetDataFrame()->GetDataSet()->FieldByName("OrderDescription")->Value()), "Морская прогулка на яхте, 3 часа");
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "CustomOrderVoucher").empty());
  ASSERT_TRUE(Editor->AddNewOrder());
  // The new order becomes the current one, so the voucher number and the contract of the previous
  // order must not linger.
  EXPECT_FALSE(Box->eVoucherNumber->isVisibleTo(Box));
  EXPECT_TRUE(Box->eContract->toolTip().isEmpty());
}

// Nominal and initial costs, commission and penalties typed without a currency take the cost's;
// the cost itself, or any value while the cost is empty, takes none.
TEST_F(TCustomBoxTest, MoneyValuesAreTypedInTheCostsCurrency) {
  auto* Box = OpenDemoBookBox<TvkoOrderBookCustomOrderEditBox>(*Editor, Variant(1), 105);
  ASSERT_NE(Box, nullptr);
  Box->OnHasRight = [](const std::string&) { return true; };
  ASSERT_TRUE(Editor->AddNewOrder());
  // Parses "9000" without a currency through the editor's own box, starting from an empty value.
  // Returns the currency the result was given, or null when parsing failed, with the reason left
  // in Message.
  auto Typed = [](TvkoCustomOrderMoneyEdit* E, std::string& Message) {
    Variant V;
    bool Failed = false;
    E->Box()->ParseText(Variant::Null(), "9000", V, Failed, Message);
    Variant Currency = Variant::Null();
    // The value is read only after a successful parse.
    if (!Failed) GetMoneyValueCurrencyId(V, Currency);
    return Currency;
  };
  std::string Message;
  EXPECT_TRUE(VarIsEmptyValue(Typed(Box->eNominalCostValue, Message)));
  EXPECT_EQ(Message, "Должна быть указана валюта");  // no cost yet
  // With no cost entered, the popup has no currency to offer either.
  Box->eCommission->Box()->InitPopup(Box->eCommission);
  EXPECT_TRUE(VarIsEmptyValue(Box->eCommission->Box()->cbCurrency->EditValue()));
  // The cost is given currency 2 rather than the 1 used in the other tests, so a fixed default
  // could not pass for the cost's currency.
  Box->eCost->SetEditValueAsTyped(BuildAbsoluteMoneyValuePacket(Variant(12500.0), Variant(2)), true);
  for (TvkoCustomOrderMoneyEdit* E : {Box->eNominalCostValue, Box->eInitialCostValue, Box->eCustomerPenalty, Box->eSupplierPenalty}) {
    // Cleared for each editor, so that a failure prints only its own message.
    Message.clear();
    EXPECT_EQ(VarToIntOrZero(Typed(E, Message)), 2) << E->objectName().toStdString() << ": " << Message;
  }
  Message.clear();
  // The cost already has currency 2 here, yet typing a new cost without a currency still gets
  // none.
  EXPECT_TRUE(VarIsEmptyValue(Typed(Box->eCost, Message)));
  // The popup of an empty value offers the cost's currency.
  Box->eCommission->Box()->InitPopup(Box->eCommission);
  EXPECT_EQ(VarToIntOrZero(Box->eCommission->Box()->cbCurrency->EditValue()), 2);
}

// Zeroing a penalty of an annulled custom order leaves the other orders' penalties as they were.
TEST_F(TCustomBoxTest, ZeroingAPenaltyTouchesOnlyTheCurrentOrder) {
  // Both rows are inserted before the box is opened, so that they are loaded with the book. They
  // are annulled orders, and their four penalties all differ (500 and 300, 400 and 200), so a
  // value written to the wrong order or column would show.
  Server.Server->Database().ExecScript(
      "INSERT INTO vko_customorder (Id, OrderBookId, OrderNumber, SupplierId, ServiceTypeId, IsConfirmed, IsAvoided, "
      "BeginDate, EndDate, OrderAmount, OrderClsid, OrderData, Cost, CostCurrencyId, CustomerPenaltySum, "
      "CustomerPenaltyCurrencyId, SupplierPenaltySum, SupplierPenaltyCurrencyId) VALUES "
      "(111, 21, 2, 41, 100, 1, 1, 46572, 46572, 1, '{5B0E7C1A-3D2F-4A8B-9C61-7E2F1A0B4C93}', 'Name=Дайвинг', 5000, 1, "
      "500, 1, 300, 1), "
      "(112, 21, 3, 41, 100, 1, 1, 46572, 46572, 1, '{5B0E7C1A-3D2F-4A8B-9C61-7E2F1A0B4C93}', 'Name=Рыбалка', 4000, 1, "
      "400, 1, 200, 1);");
  auto* Box = OpenDemoBookBox<TvkoOrderBookCustomOrderEditBox>(*Editor, Variant(21), 105);
  ASSERT_NE(Box, nullptr);
  Box->OnHasRight = [](const std::string&) { return true; };
  Box->show();
  ASSERT_TRUE(Box->LocateOrder(Variant(2)));
  // Brings the penalty buttons in line with the located order before their state is checked.
  Box->UpdateAvoidActions();
  EXPECT_TRUE(Box->eCustomerPenalty->isVisibleTo(Box));
  // Clicking a disabled Qt button does nothing, so its state is asserted first; otherwise a
  // failure would appear only in the stored sums.
  ASSERT_TRUE(Box->bAvoidOrderCustomerPenalty->isEnabled());
  Box->bAvoidOrderCustomerPenalty->click();
  ASSERT_TRUE(Box->LocateOrder(Variant(3)));
  ASSERT_TRUE(Box->bAvoidOrderSupplierPenalty->isEnabled());
  Box->bAvoidOrderSupplierPenalty->click();
  // One Apply stores the changes of both orders, which is where a penalty zeroed in the wrong row
  // would reach the database.
  ASSERT_TRUE(Editor->Apply()) << (Messages.empty() ? std::string() : Messages.back());
  auto Rows = Server.Server->Database().Query(
      "SELECT Id, CustomerPenaltySum, SupplierPenaltySum FROM vko_customorder WHERE Id IN (111, 112) ORDER BY Id");
  ASSERT_EQ(Rows.Rows.size(), 2u);
  // Sorted by Id, the first row is order 111: its customer penalty goes from 500 to 0 and its
  // supplier penalty stays 300. Order 112 is the reverse, keeping 400 and losing 200.
  EXPECT_EQ(Rows.Rows[0][1].AsDouble(), 0.0);
  EXPECT_EQ(Rows.Rows[0][2].AsDouble(), 300.0);
  EXPECT_EQ(Rows.Rows[1][1].AsDouble(), 400.0);
  EXPECT_EQ(Rows.Rows[1][2].AsDouble(), 0.0);
}
