// The service order box in the order book editor over the stand-in in process: a new service
// order of the demo book at its excursion point, the arboretum chosen on the service board by its
// days, the book's tourists joining, the contract of the services becoming the order's supplier,
// the refusal to save an order without ordered services, the save, and the annulment of a line.
#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QTabWidget>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <type_traits>

#include "boards/clusters/vkcDataSetStructInfo.h"
#include "boards/dialogs/vkcDateGridSelectionDlg.h"
#include "clientdata/pulDBClient.h"
#include "clientdata/pulDataFrame.h"
#include "controls/grid/garDBMLCtrls.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/grid/garLookupComboBox.h"
#include "controls/pulControls.h"
#include "controls/pulDialogs.h"
#include "controls/pulFormRender.h"
#include "controls/pulForms.h"
#include "appserver/AppServerPacketWriter.h"
#include "appserver/DomainOrderBook.h"
#include "orders/boxes/vkoOrderAttachments.h"
#include "orders/boxes/vkoOrderBoxServer.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "protocol/protOrderBook.h"
#include "orders/editor/vkoOrderBookEditorBook.h"
#include "orders/model/vkoOrderBookFrameTree.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookIntf.h"
#include "orders/model/vkoOrderBookTexts.h"
#include "orders/services/ui/vkoDateGridServiceFrm.h"
#include "orders/services/ui/vkoNecessaryServiceDlg.h"
#include "orders/services/ui/vkoServiceOrderEditBx.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "orders/services/vkoTourServicesLoad.h"
#include "orders/verify/vkoOrderBookAvoidanceDm.h"
#include "orders/verify/vkoOrderDetailPredicates.h"
#include "orders/verify/ui/vkcLogDlg.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulVariants.h"
#include "testkit/EmployeeTestKit.h"
#include "testkit/OrderBookServerTest.h"
#include "testkit/pulGridTyping.h"
#include "controls/grid/garDropDownEdit.h"
#include "tourism/ui/vkcPricePopups.h"
#include "testkit/OrderBoxTestKit.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcDisplayTexts.h"
#include "testkit/vkcSaveCheckAnswers.h"

namespace {

constexpr double June(int D) { return 46538.0 + D; }  // June(1) = 1 June 2027

struct TServiceBoxTest : ::testing::Test {
  // The editors' employee: the administrator, whose rules open every demo book.
  TAdministratorEmployee Employee;
  TStandInServer Server{"service_box"};
  std::unique_ptr<TvkoOrderBookEditFrame> Editor;
  std::vector<std::string> Messages;
  std::function<void(TvkcDateGridSelectionDialog&)> OnBoard;
  std::vector<std::pair<std::string, std::unique_ptr<TpulClientDataSet>>> Lookups;
  void SetUp() override {
    OrderBookConnectHook() = [P = Server.Providers](TvkoOrderBookFrameTree& Book) { Book.SetAppServer(P); };
    for (auto [Name, Provider] : {std::pair{"cdsHotelLookup", "vkc_Hotel_LookupEx"},
                                  {"cdsServiceLookup", "vkc_Service_LookupEx"},
                                  {"cdsServiceSetLookup", "vkc_ServiceSet_LookupEx"},
                                  {"cdsEventLookup", "vkc_Event_LookupEx"},
                                  {"cdsTouristTypeLookup", "vkc_TouristType_LookupEx"},
                                  {"cdsPartnerLookup", "vkc_Partner_LookupEx"},
                                  {"cdsOrgLookup", "vkc_Org_LookupEx"},
                                  {"cdsServiceTypeLookup", "vkc_ServiceType_LookupEx"},
                                  {"cdsCurrencyLookup", "vkc_Currency_Lookup"},
                                  {"cdsOnceOnlySupplierCardLookup", "vkc_OnceOnlySupplierCard_Lookup"}}) {
      auto L = std::make_unique<TpulClientDataSet>();
      L->SetAppServer(Server.Providers);
      L->SetProviderName(Provider);
      L->Open();
      RegisterVkcLookup(Name, L.get());
      Lookups.emplace_back(Name, std::move(L));
    }
    Editor = std::make_unique<TvkoOrderBookEditFrame>();
    Editor->resize(1280, 820);
    ConfirmWarningHook() = [this](const std::string& Text, int32_t) {
      Messages.push_back(Text);
      return true;
    };
    AnswerFormsYes();
  }
  // The board answered by OnBoard, the save's checks passed over, every other form answered OK/Yes.
  void AnswerFormsYes() {
    SetModalFormTestHook([this](TpulForm& F) {
      if (auto* D = dynamic_cast<TvkcDateGridSelectionDialog*>(&F)) {
        if (OnBoard) OnBoard(*D);
        return;
      }
      if (PassOverSaveChecks(F)) return;
      if (AnswerModalFormYes(F, Messages)) return;
    });
  }
  void TearDown() override {
    Editor.reset();
    for (auto& [Name, L] : Lookups) UnregisterVkcLookup(Name);
    OrderBookConnectHook() = nullptr;
    ConfirmWarningHook() = nullptr;
    SetModalFormTestHook([](TpulForm& F) { ADD_FAILURE() << "unanswered modal form: " << F.objectName().toStdString(); });
  }
  // Demo book 1520 (tour 10) in the editor and its service box at the excursion point.
  TvkoOrderBookServiceOrderEditBox* OpenDemoBox() {
    return OpenDemoBookBox<TvkoOrderBookServiceOrderEditBox>(*Editor, Variant(1), 104, 6);
  }
  int64_t Count(const std::string& Sql) { return Server.Server->Database().Query(Sql).Rows[0][0].AsInt64(); }
  // A lookup read again after the test changed its rows on the stand-in.
  void ReopenLookup(const std::string& Which) {
    for (auto& [Name, L] : Lookups)
      if (Name == Which) {
        L->Close();
        L->Open();
      }
  }
  // A new order of the box with the book's tour services loaded (no stay) and one run of the
  // service over [Begin, End] for the board's answer; nullptr when the order could not be added.
  std::unique_ptr<TgarCustomClientDataSet> NewOrderWithRun(TvkoOrderBookServiceOrderEditBox& Box, int32_t Service,
                                                           double Begin, double End, int32_t Amount) {
    if (!Editor->AddNewOrder() || !Box.Services().LoadForBook(0, false)) return nullptr;
    Box.Services().SetHotelContextFor(Variant::Null());
    return OneRun(Service, Begin, End, Amount);
  }
  // The board's answer of one run of the service over [Begin, End].
  static std::unique_ptr<TgarCustomClientDataSet> OneRun(int32_t Service, double Begin, double End, int32_t Amount) {
    auto Clusters = CreateAbodeClasterDataSet(1);
    Clusters->Append();
    Clusters->FieldByName("ServiceId")->SetAsInteger(Service);
    Clusters->FieldByName("BeginDate")->SetAsDateTime(Begin);
    Clusters->FieldByName("EndDate")->SetAsDateTime(End);
    Clusters->FieldByName("OrderAmount")->SetAsInteger(Amount);
    Clusters->Post();
    return Clusters;
  }
};

Variant Field(TDataSet* D, const char* Name) { return D->FieldByName(Name)->Value(); }
bool IsTrueValueOf(const Variant& V) { return !VarIsEmptyValue(V) && V.AsBoolean(); }

// The hooks of an annulment over the stand-in in process: the order book module's price call
// answered by it, the error boxes noted, every right granted; all taken away again.
struct TAnnulmentHooks {
  std::vector<std::string> Errors;
  explicit TAnnulmentHooks(TStandInServer& Server) {
    OrderBookModuleHook() = [&Server](const TprotCall& Call, std::vector<Variant>& Args) {
      ASSERT_EQ(Call.DispID, protOrderBook::CalculatePrices.DispID);
      Args[3] = CalculateOrderPrices(Server.Server->Database(), Args[1], Args[2].AsInteger());
    };
    AvoidErrorHook() = [this](const std::string& Text) { Errors.push_back(Text); };
    OrderBookRightHook() = [](const std::string&) { return true; };
  }
  ~TAnnulmentHooks() {
    OrderBookModuleHook() = nullptr;
    AvoidErrorHook() = nullptr;
    OrderBookRightHook() = nullptr;
    AvoidConfirmDialogHook() = nullptr;
  }
  TAnnulmentHooks(const TAnnulmentHooks&) = delete;
  TAnnulmentHooks& operator=(const TAnnulmentHooks&) = delete;
  std::string LastError() const { return Errors.empty() ? std::string() : Errors.back(); }
};

// The bytes of a blob as the stand-in's database gives them.
std::string VarBlobBytes(const Variant& V) {
  if (V.IsArray()) return std::string(VarByteArrayBytes(V));
  return V.VarType() == varString ? V.RawAnsi() : V.AsString();
}

}  // namespace

TEST_F(TServiceBoxTest, AServiceOrderIsOrderedOnTheBoardWithItsTouristsAndSaved) {
  TvkoOrderBookServiceOrderEditBox* Box = OpenDemoBox();  // book 1520, tour 10
  ASSERT_NE(Box, nullptr);
  EXPECT_EQ(Box->pcOrderDataDetail->tabText(0).toStdString(), "Дополнительные услуги");
  ASSERT_TRUE(Editor->AddNewOrder());
  TDataSet* Order = Box->GetDataFrame()->GetDataSet();
  EXPECT_EQ(VarToIntOrZero(Field(Order, "ServiceSetId")), 5);
  EXPECT_EQ(VarToIntOrZero(Field(Order, "TourPointId")), 6);
  // Nothing ordered yet: the order cannot be saved.
  std::string Message;
  EXPECT_FALSE(Box->ValidateOrder(Message));
  EXPECT_EQ(Message, "Для сохранения необходимо заказать услугу");

  // The service board: the arboretum every day of the trip, the yacht cruise on its weekend, the insurance.
  int32_t Rows = 0;
  OnBoard = [&](TvkcDateGridSelectionDialog& D) {
    EXPECT_EQ(D.windowTitle().toStdString(), "Выбор услуг");
    TvkcClasterDateGrid& G = *D.Frame->Grid;
    Rows = G.View->RowCount();
    // The arboretum on 3 and 4 June (the board's first row: cells 1..8 are 1..8 June).
    ASSERT_TRUE(G.SelectItemsAndRepaint(3, 4));
    ASSERT_TRUE(G.ApplySelection());
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(&D, "ServiceOrderBoard").empty());
    D.bOK->click();
  };
  ASSERT_TRUE(Box->OrderServicesOnBoard());
  EXPECT_EQ(Rows, 3);  // the arboretum, the yacht cruise, the insurance (breakfast only with a stay)
  EXPECT_EQ(Box->LineCount(), 1);
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  TDataSet* Lines = Access->GetServiceOrderServiceDataFrame()->GetDataSet();
  EXPECT_EQ(VarToIntOrZero(Field(Lines, "ServiceId")), 70);
  EXPECT_EQ(VarToFloatOrZero(Field(Lines, "BeginDate")), June(3));
  EXPECT_EQ(VarToFloatOrZero(Field(Lines, "EndDate")), June(4));
  // The order is for the book's two tourists, who join on "Заказать"; the arboretum's contract
  // names its supplier.
  EXPECT_EQ(Box->TouristCount(), 0);
  EXPECT_EQ(Box->eTouristQuantity->value(), 2);
  Box->bOrder->click();
  EXPECT_EQ(Box->TouristCount(), 2);
  EXPECT_EQ(Box->eTouristQuantity->text().toStdString(), "2");
  EXPECT_EQ(VarToIntOrZero(Field(Order, "SupplierId")), 41);
  EXPECT_EQ(Box->eSupplier->currentData().toInt(), 41);
  EXPECT_NE(Box->eSupplier->currentText().toStdString(), "41");  // shown by its name
  EXPECT_FALSE(Box->eOrg->isEnabled());  // not while a supplier is chosen
  EXPECT_EQ(VarToIntOrZero(Field(Order, "GiveByContractId")), 901);
  std::string Error;
  EXPECT_FALSE(Box->AddServiceTourist(false, Error));
  EXPECT_EQ(Error, "Все туристы заявки размещены, необходимо указать туриста самостоятельно.");
  EXPECT_TRUE(Box->ValidateOrder(Message)) << Message;
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "ServiceOrderEditBox").empty());

  // Saved: the order with its line and tourists reach the server (beside the book's own excursion
  // order 2 on the same point).
  ASSERT_TRUE(Editor->Apply()) << (Messages.empty() ? std::string() : Messages.back());
  EXPECT_EQ(Count("SELECT count(*) FROM vko_serviceorder WHERE OrderBookId = 1 AND TourPointId = 6 AND SupplierId = 41 "
                  "AND Id <> 2"),
            1);
  EXPECT_EQ(Count("SELECT count(*) FROM vko_serviceorderservice l JOIN vko_serviceorder o ON o.Id = l.ServiceOrderId "
                  "WHERE o.OrderBookId = 1 AND o.TourPointId = 6 AND l.ServiceId = 70 AND o.Id <> 2"),
            1);
  EXPECT_EQ(Count("SELECT count(*) FROM vko_serviceordertourist t JOIN vko_serviceorder o ON o.Id = t.ServiceOrderId "
                  "WHERE o.OrderBookId = 1 AND o.TourPointId = 6 AND o.Id <> 2"),
            2);
}

TEST_F(TServiceBoxTest, AnOrderOutsideAContractTakesAOneOffSupplierAndANonStandardService) {
  TvkoOrderBookServiceOrderEditBox* Box = OpenDemoBox();
  ASSERT_NE(Box, nullptr);
  ASSERT_TRUE(Editor->AddNewOrder());
  TDataSet* Order = Box->GetDataFrame()->GetDataSet();
  // A new order starts under a contract and may leave it while it has no line.
  EXPECT_TRUE(Box->ByContract());
  EXPECT_TRUE(Box->cbOnContract->isEnabled());
  EXPECT_FALSE(Box->cbOnContract->isChecked());
  EXPECT_FALSE(Box->eOncyOnlySupplierId->isVisibleTo(Box));
  Box->cbOnContract->click();
  EXPECT_FALSE(Box->ByContract());
  EXPECT_TRUE(Box->eOncyOnlySupplierId->isVisibleTo(Box));
  EXPECT_FALSE(Box->eSupplier->isVisibleTo(Box));
  EXPECT_FALSE(Box->eGiveByContract->isVisibleTo(Box));
  EXPECT_FALSE(Box->bOrder->isEnabled());  // no board outside a contract
  // The cards in use (the old guide's card is closed).
  std::vector<std::string> Cards;
  for (int I = 1; I < Box->eOncyOnlySupplierId->count(); ++I) Cards.push_back(Box->eOncyOnlySupplierId->itemText(I).toStdString());
  EXPECT_EQ(Cards, (std::vector<std::string>{"Гид Сочи", "Своя машина"}));
  // The card's supplier, else its organisation, is the order's partner.
  struct Case {
    int32_t Card, Supplier, Org;
  };
  for (const Case& C : std::vector<Case>{{2, 0, 3}, {1, 41, 0}}) {
    ASSERT_TRUE(Box->ChooseOnceOnlySupplier(Variant(C.Card)));
    EXPECT_EQ(VarToIntOrZero(Field(Order, "OnceOnlySupplierId")), C.Card);
    EXPECT_EQ(VarToIntOrZero(Field(Order, "SupplierId")), C.Supplier) << C.Card;
    EXPECT_EQ(VarToIntOrZero(Field(Order, "OrgId")), C.Org) << C.Card;
    EXPECT_TRUE(Field(Order, "GiveByContractId").IsNull());
  }
  EXPECT_EQ(Box->eOncyOnlySupplierId->currentText().toStdString(), "Гид Сочи");

  // "Добавить услугу": the non-standard service typed in its dialog; what it refuses first.
  int Shown = 0;
  Box->OnNonstandardDialog = [&](TvkoServiceNonstandardServiceDialog& D) {
    ++Shown;
    struct Typed {
      const char* Name;
      int Type, Begin, End;
      const char* Refusal;
    };
    for (const Typed& T : std::vector<Typed>{{"", 1, 3, 3, "Поле не может быть пустым"},
                                             {"Ужин на яхте", 0, 3, 3, "Поле не может быть пустым"},
                                             {"Ужин на яхте", 1, 5, 3, "Дата начала периода должна быть меньше даты завершения"},
                                             {"Ужин на яхте", 1, 3, 4, ""}}) {
      D.eName->setText(QString::fromUtf8(T.Name));
      D.eServiceTypeId->setCurrentIndex(T.Type ? D.eServiceTypeId->findData(101) : 0);  // excursions
      D.eBeginDate->setDate(QDate(2027, 6, T.Begin));
      D.eEndDate->setDate(QDate(2027, 6, T.End));
      EXPECT_EQ(D.Refusal(), T.Refusal) << T.Name << " " << T.Begin << "-" << T.End;
    }
    // Counted in hours: at most the hours of its two days; by days: the days, not typed.
    D.eServiceMethod->setCurrentIndex(D.eServiceMethod->findData(2));
    EXPECT_EQ(D.eOrderAmount->value(), 2);
    EXPECT_FALSE(D.eOrderAmount->isEnabled());
    D.eServiceMethod->setCurrentIndex(D.eServiceMethod->findData(4));
    EXPECT_TRUE(D.eOrderAmount->isEnabled());
    EXPECT_EQ(D.eOrderAmount->maximum(), 48);
    D.eOrderAmount->setValue(3);
    D.show();
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(&D, "ServiceNonstandardServiceDialog").empty());
    D.bOK->click();
    return D.result() == QDialog::Accepted;
  };
  std::string Message;
  EXPECT_FALSE(Box->ValidateOrder(Message));
  EXPECT_EQ(Message, "Для сохранения необходимо заказать услугу");
  ASSERT_TRUE(Box->bAddService->isEnabled());
  Box->bAddService->click();
  EXPECT_EQ(Shown, 1);
  ASSERT_EQ(Box->LineCount(), 1);
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  TDataSet* Lines = Access->GetServiceOrderServiceDataFrame()->GetDataSet();
  EXPECT_TRUE(Field(Lines, "ServiceId").IsNull());
  EXPECT_FALSE(Field(Lines, "NonStandardServiceId").IsNull());
  EXPECT_TRUE(Field(Lines, "IsNonStandard").AsBoolean());
  EXPECT_TRUE(Field(Lines, "IncludeToVoucher").AsBoolean());  // printed on the voucher
  EXPECT_EQ(VarToIntOrZero(Field(Lines, "ServiceMethod")), 4);
  EXPECT_EQ(VarToIntOrZero(Field(Lines, "OrderAmount")), 3);
  EXPECT_EQ(VarToFloatOrZero(Field(Lines, "BeginDate")), June(3));
  EXPECT_EQ(VarToFloatOrZero(Field(Lines, "EndDate")), June(4));
  EXPECT_EQ(Box->gvServiceOrderService->DataController()->GetDisplayText(0, Box->gvServiceOrderService->ColumnAtVisibleIndex(0)),
            "Ужин на яхте");
  EXPECT_FALSE(Box->cbOnContract->isEnabled());  // a line holds the mode
  EXPECT_EQ(Box->TouristCount(), 2);  // the book's free tourists joined
  EXPECT_TRUE(Box->ValidateOrder(Message)) << Message;
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "ServiceOrderEditBoxNoContract").empty());

  ASSERT_TRUE(Editor->Apply()) << (Messages.empty() ? std::string() : Messages.back());
  auto Rows = Server.Server->Database().Query(
      "SELECT o.OnceOnlySupplierId, o.SupplierId, o.GiveByContractId, n.Name_multilanguage, n.ServiceMethod, l.OrderAmount "
      "FROM vko_serviceorder o JOIN vko_serviceorderservice l ON l.ServiceOrderId = o.Id "
      "JOIN vko_nonstandardservice n ON n.Id = l.NonStandardServiceId AND n.OrderBookId = o.OrderBookId "
      "WHERE o.OrderBookId = 1 AND o.OnceOnlySupplierId IS NOT NULL");
  ASSERT_EQ(Rows.Rows.size(), 1u);
  EXPECT_EQ(Rows.Rows[0][0].AsInteger(), 1);
  EXPECT_EQ(Rows.Rows[0][1].AsInteger(), 41);
  EXPECT_TRUE(Rows.Rows[0][2].IsNull());
  EXPECT_EQ(WideToUtf8(GetMLText(MLTextFromReadable(VarToStr(Rows.Rows[0][3])), DefaultLanguageId())), "Ужин на яхте");
  EXPECT_EQ(Rows.Rows[0][4].AsInteger(), 4);
  EXPECT_EQ(Rows.Rows[0][5].AsInteger(), 3);
}

TEST_F(TServiceBoxTest, ServicesChosenTogetherMustShareAContract) {
  TvkoOrderBookServiceOrderEditBox* Box = OpenDemoBox();
  ASSERT_NE(Box, nullptr);
  ASSERT_TRUE(Editor->AddNewOrder());
  ASSERT_TRUE(Box->Services().LoadForBook(0, false));
  Box->Services().SetHotelContextFor(Variant::Null());
  auto Clusters = CreateAbodeClasterDataSet(1);
  auto Add = [&](int32_t Service, double Begin, double End) {
    Clusters->Append();
    Clusters->FieldByName("ServiceId")->SetAsInteger(Service);
    Clusters->FieldByName("BeginDate")->SetAsDateTime(Begin);
    Clusters->FieldByName("EndDate")->SetAsDateTime(End);
    Clusters->FieldByName("OrderAmount")->SetAsInteger(1);
    Clusters->Post();
  };
  // The arboretum and the (inactive) jeep tour: the jeep tour has no contract of its own.
  Add(70, June(3), June(3));
  Add(74, June(5), June(5));
  std::string Error;
  EXPECT_FALSE(Box->ApplyClusters(*Clusters, Error));
  EXPECT_EQ(Error, "Одновременно выбранные услуги не могут быть заказаны");
  EXPECT_EQ(Box->LineCount(), 0);
}

TEST_F(TServiceBoxTest, TheSupplierIsChosenAmongThoseOfTheContractsAndStopSaleAsksFirst) {
  // The arboretum's contract stops its sale 300 days before a service: June 2027 is in stop-sale.
  Server.Server->Database().ExecScript("UPDATE vkc_servicesale SET ServiceStopSalePeriod = 7200 WHERE Id = 1;");
  struct Case {
    const char* Name;
    bool Right, Ignore;
    int32_t Supplier;  // 0: none
    int32_t Warnings;
  };
  const Case Cases[] = {
      {"without the right: warned and refused", false, true, 0, 1},
      {"with the right, cancelled", true, false, 0, 1},
      {"with the right, ignored", true, true, 41, 1},
  };
  for (const auto& C : Cases) {
    Editor = std::make_unique<TvkoOrderBookEditFrame>();
    TvkoOrderBookServiceOrderEditBox* Box = OpenDemoBox();
    ASSERT_NE(Box, nullptr) << C.Name;
    Box->OnHasRight = [&](const std::string& Right) { return Right != "asoOrderBookStopSalseOrder" || C.Right; };
    int32_t Warnings = 0;
    Box->OnStopSaleWarning = [&](const std::string& Text, bool MayIgnore) {
      ++Warnings;
      EXPECT_EQ(Text, "По договору данного поставщика/организации наступила остановка продажи. Продолжить?");
      EXPECT_EQ(MayIgnore, C.Right) << C.Name;
      return C.Ignore;
    };
    auto Clusters = NewOrderWithRun(*Box, 70, June(3), June(4), 2);
    ASSERT_NE(Clusters, nullptr);
    std::string Error;
    ASSERT_TRUE(Box->ApplyClusters(*Clusters, Error)) << Error;
    TDataSet* Order = Box->GetDataFrame()->GetDataSet();
    // In stop-sale no contract is taken by itself.
    EXPECT_TRUE(Field(Order, "SupplierId").IsNull()) << C.Name;
    EXPECT_TRUE(Field(Order, "GiveByContractId").IsNull()) << C.Name;
    EXPECT_EQ(Box->eSupplier->findData(41) > 0, C.Right) << C.Name;  // listed only for who may order
    Box->ChoosePartner(Variant(41), true);
    EXPECT_EQ(Warnings, C.Warnings) << C.Name;
    EXPECT_EQ(VarToIntOrZero(Field(Order, "SupplierId")), C.Supplier) << C.Name;
    EXPECT_EQ(VarToIntOrZero(Field(Order, "GiveByContractId")), C.Supplier ? 901 : 0) << C.Name;
    if (C.Supplier) {
      EXPECT_EQ(VarToStr(Field(Order, "ContractDocNumber")), "ЭК-12/27");
      EXPECT_EQ(Box->eGiveByContract->EditingText(), "№ЭК-12/27 от " + FormatDateTime("dd.mm.yyyy", TDateTime(46300)));
      // The repository's contract item shows it, read-only, its period as the hint.
      EXPECT_TRUE(Box->eGiveByContract->Properties()->ReadOnly());
      EXPECT_FALSE(Box->eGiveByContract->toolTip().isEmpty());
      EXPECT_FALSE(Box->eOrg->isEnabled());
      // The supplier dropped: the contract goes with it and the organisation may be chosen.
      Box->ChoosePartner(Variant::Null(), true);
      EXPECT_TRUE(Field(Order, "GiveByContractId").IsNull());
      EXPECT_TRUE(Field(Order, "ContractDocNumber").IsNull());
    }
    Editor->CancelCurrentOrder();
  }
}

// A service in stop-sale that may still be ordered by request asks, with Cancel and Ignore, whether
// its places may wait for the supplier's confirmation: when "Заказать" books the order and when the
// board adds a run to an order with tourists. Only Ignore goes on.
TEST_F(TServiceBoxTest, AStopSaleByRequestAsksCancelOrIgnore) {
  // The yacht cruise's sale stops 300 days before it: June 2027 is in stop-sale, by request.
  Server.Server->Database().ExecScript("UPDATE vkc_servicesale SET ServiceStopSalePeriod = 7200 WHERE Id = 2;");
  const std::string Question =
      "По данной услуге наступила остановка продажи, заказанные места будут требовать подтверждения. Продолжить?";
  for (const char* Answer : {"Cancel", "Ignore"}) {
    const bool Goes = std::string(Answer) == "Ignore";
    Editor = std::make_unique<TvkoOrderBookEditFrame>();
    TvkoOrderBookServiceOrderEditBox* Box = OpenDemoBox();
    ASSERT_NE(Box, nullptr) << Answer;
    auto Clusters = NewOrderWithRun(*Box, 180, June(5), June(5), 1);
    ASSERT_NE(Clusters, nullptr);
    std::vector<std::string> Asked, Buttons;
    SetModalFormTestHook([&](TpulForm& F) {
      if (auto* L = F.findChild<QLabel*>("Message")) Asked.push_back(L->text().toStdString());
      Buttons.clear();
      for (TpulButton* B : F.findChildren<TpulButton*>()) Buttons.push_back(B->objectName().toStdString());
      std::sort(Buttons.begin(), Buttons.end());
      if (auto* B = F.findChild<TpulButton*>(Answer)) B->click();
    });
    std::string Error;
    ASSERT_TRUE(Box->ApplyClusters(*Clusters, Error)) << Error;  // no tourists yet: nothing to ask
    EXPECT_TRUE(Asked.empty()) << Answer;
    // "Заказать" for two tourists.
    Box->ClearTourists();
    TDataSet* Order = Box->GetDataFrame()->GetDataSet();
    Order->FieldByName("TouristQuantity")->SetAsInteger(2);
    EXPECT_EQ(Box->ReserveOrder(), Goes) << Answer;
    EXPECT_EQ(Asked, std::vector<std::string>{Question}) << Answer;
    EXPECT_EQ(Buttons, (std::vector<std::string>{"Cancel", "Ignore"})) << Answer;
    EXPECT_EQ(Box->TouristCount() > 0, Goes) << Answer;
    // A run added on the board to an order with tourists.
    if (!Goes) {
      ASSERT_TRUE(Box->FillOrderTourists(true));
    }
    Asked.clear();
    EXPECT_EQ(Box->ApplyClusters(*Clusters, Error), Goes) << Answer << ": " << Error;
    EXPECT_EQ(Asked, std::vector<std::string>{Question}) << Answer;
    EXPECT_EQ(Box->LineCount(), 1) << Answer;
    Editor->CancelCurrentOrder();
  }
}

TEST_F(TServiceBoxTest, WishesAreSavedAndAVoucherNumberIsGivenToOrdersSoldWithOne) {
  TvkoOrderBookServiceOrderEditBox* Box = OpenDemoBox();
  ASSERT_NE(Box, nullptr);
  ASSERT_TRUE(Editor->AddNewOrder());
  EXPECT_FALSE(Box->eVoucherNumber->isVisibleTo(Box));  // no voucher before services sold with one
  OnBoard = [&](TvkcDateGridSelectionDialog& D) {
    TvkcClasterDateGrid& G = *D.Frame->Grid;
    ASSERT_TRUE(G.SelectItemsAndRepaint(3, 4));
    ASSERT_TRUE(G.ApplySelection());
    D.bOK->click();
  };
  ASSERT_TRUE(Box->OrderServicesOnBoard());
  Box->bOrder->click();  // "Заказать": only a booked order is saved
  TDataSet* Order = Box->GetDataFrame()->GetDataSet();
  EXPECT_EQ(VarToStr(Field(Order, "VoucherNumberPrefix")), "EX27-");  // the year of the services
  // Numbered by the save: until then the box says so.
  EXPECT_TRUE(Box->lVoucherNumber->isVisibleTo(Box));
  EXPECT_EQ(Box->eVoucherNumber->text().toStdString(), "(номер ваучера будет сформирован после сохранения заказа)");
  {
    // Its whole text, wrapped, lies in the label's room.
    QApplication::processEvents();
    QLabel* V = Box->eVoucherNumber;
    const QRect Needed = V->fontMetrics().boundingRect(V->contentsRect(), Qt::TextWordWrap, V->text());
    EXPECT_LE(Needed.width(), V->contentsRect().width());
    EXPECT_LE(Needed.height(), V->contentsRect().height());
  }
  // Typed in the user's language: the field keeps it as that language's entry.
  TgarDBMultiLanguageEdit* Wishes = Box->eOrderWishes_multilanguage;
  Wishes->InnerEdit()->setText(QStringLiteral("Гид, говорящий по-английски"));
  Wishes->InnerEdit()->textEdited(Wishes->InnerEdit()->text());
  ASSERT_TRUE(Wishes->ValidateEdit(true));
  EXPECT_EQ(Order->FieldByName("OrderWishes_multilanguage")->AsString(), "Гид, говорящий по-английски");
  ASSERT_TRUE(Editor->Apply()) << (Messages.empty() ? std::string() : Messages.back());
  auto Rows = Server.Server->Database().Query(
      "SELECT OrderWishes_multilanguage, VoucherNumberPrefix, VoucherNumber FROM vko_serviceorder WHERE OrderBookId = 1 "
      "AND TourPointId = 6 AND VoucherNumberPrefix IS NOT NULL");
  ASSERT_EQ(Rows.Rows.size(), 1u);
  EXPECT_EQ(WideToUtf8(GetMLText(MLTextFromReadable(VarToStr(Rows.Rows[0][0])), DefaultLanguageId())),
            "Гид, говорящий по-английски");
  EXPECT_EQ(VarToStr(Rows.Rows[0][1]), "EX27-");
  EXPECT_GE(Rows.Rows[0][2].AsInteger(), 1);
}

TEST_F(TServiceBoxTest, TheNecessaryServicesOfTheStayAreOfferedAndStored) {
  TvkoOrderBookServiceOrderEditBox* Box = OpenDemoBox();  // book 1520: two tourists in a room of hotel 1
  ASSERT_NE(Box, nullptr);
  Box->OnHasRight = [](const std::string&) { return true; };
  Box->OnNecessaryDialog = [&](TvkoOrderBookServiceOrderNecessaryServiceDialog& D) {
    EXPECT_EQ(D.windowTitle().toStdString(), "Добавление обязательных услуг");
    // The breakfast of the stay and the insurance of the trip, each with both tourists.
    EXPECT_EQ(D.gOrders->topLevelItemCount(), 2);
    EXPECT_TRUE(D.bCancel->isVisibleTo(&D));
    // The last checked tourist of an order unchecked unchecks the order; one checked again checks it.
    D.SetChecked(1, 0, false);
    D.SetChecked(1, 1, false);
    EXPECT_EQ(D.gOrders->topLevelItem(1)->checkState(0), Qt::Unchecked);
    D.SetChecked(1, 0, true);
    EXPECT_EQ(D.gOrders->topLevelItem(1)->checkState(0), Qt::Checked);
    D.resize(640, 428);
    EXPECT_FALSE(RenderWidgetToPng(&D, "NecessaryServiceDialog").empty());
    return true;
  };
  ASSERT_TRUE(Box->OfferNecessaryServices());
  ASSERT_TRUE(Editor->Apply()) << (Messages.empty() ? std::string() : Messages.back());
  // The breakfast with both tourists, the insurance with the first only; both necessary.
  EXPECT_EQ(Count("SELECT count(*) FROM vko_serviceordertourist t JOIN vko_serviceorderservice l ON l.ServiceOrderId = "
                  "t.ServiceOrderId JOIN vko_serviceorder o ON o.Id = l.ServiceOrderId WHERE o.OrderBookId = 1 AND "
                  "l.ServiceId = 181 AND l.IsNecessary = 1"),
            2);
  EXPECT_EQ(Count("SELECT count(*) FROM vko_serviceordertourist t JOIN vko_serviceorderservice l ON l.ServiceOrderId = "
                  "t.ServiceOrderId JOIN vko_serviceorder o ON o.Id = l.ServiceOrderId WHERE o.OrderBookId = 1 AND "
                  "l.ServiceId = 71 AND l.IsNecessary = 1 AND t.TouristId = 1"),
            1);
  EXPECT_EQ(Count("SELECT count(*) FROM vko_serviceordertourist t JOIN vko_serviceorderservice l ON l.ServiceOrderId = "
                  "t.ServiceOrderId JOIN vko_serviceorder o ON o.Id = l.ServiceOrderId WHERE o.OrderBookId = 1 AND "
                  "l.ServiceId = 71"),
            1);
  // The breakfast's order belongs to the stay.
  EXPECT_EQ(Count("SELECT count(*) FROM vko_serviceorder o JOIN vko_serviceorderservice l ON l.ServiceOrderId = o.Id "
                  "WHERE o.OrderBookId = 1 AND l.ServiceId = 181 AND o.LinkedAbodeOrderId = 1"),
            1);
  // Asked again, only what was refused is offered; cancelled, nothing changes.
  int32_t Offered = -1;
  Box->OnNecessaryDialog = [&](TvkoOrderBookServiceOrderNecessaryServiceDialog& D) {
    Offered = D.gOrders->topLevelItemCount() == 1 ? D.gOrders->topLevelItem(0)->childCount() : -1;
    return false;
  };
  EXPECT_FALSE(Box->OfferNecessaryServices());
  EXPECT_EQ(Offered, 1);
}

TEST_F(TServiceBoxTest, ATouristNothingJustifiesAnyMoreIsAnnulledBeforeTheNecessaryServicesAreStored) {
  // Tourist 2 of book 1520 keeps a necessary insurance of 2..5 June; the trip (1..8 June) asks for
  // another one, so the old one is no longer justified.
  Server.Server->Database().ExecScript(
      "INSERT INTO vko_serviceorder (Id, OrderBookId, OrderNumber, OrgId, SentToSupplier, OrderDateTime, TourPointId, "
      "ServiceSetId, GiveByContractId, SaleTariffId) VALUES (3, 1, 3, 1, 0, 46357.5, 6, 6, 902, 1);"
      "INSERT INTO vko_serviceorderservice (Id, ServiceOrderId, ServiceId, BeginDate, EndDate, OrderAmount, IsConfirmed, "
      "IsAvoided, IsNecessary) VALUES (3, 3, 71, 46540, 46543, 4, NULL, 0, 1);"
      "INSERT INTO vko_serviceordertourist (Id, ServiceOrderId, TouristId, TouristTypeId, IsConfirmed, IsAvoided) VALUES "
      "(3, 3, 2, 1, NULL, 0);");
  TAnnulmentHooks Hooks(Server);
  TvkoOrderBookServiceOrderEditBox* Box = OpenDemoBox();
  ASSERT_NE(Box, nullptr);
  Box->OnHasRight = [](const std::string&) { return true; };
  Box->OnNecessaryDialog = [](TvkoOrderBookServiceOrderNecessaryServiceDialog&) { return true; };
  ASSERT_TRUE(Box->OfferNecessaryServices()) << Hooks.LastError();
  ASSERT_TRUE(Editor->Apply()) << (Messages.empty() ? std::string() : Messages.back());
  // The old order's tourist is annulled, the insurance his annulled service; the trip's insurance
  // is a new order holding him.
  EXPECT_EQ(Count("SELECT count(*) FROM vko_serviceordertourist WHERE Id = 3 AND IsAvoided = 1"), 1);
  EXPECT_EQ(Count("SELECT count(*) FROM vko_serviceordervoidedservice WHERE ServiceOrderTouristId = 3 AND ServiceId = 71 "
                  "AND AvoidanceDateTime IS NOT NULL"),
            1);
  EXPECT_EQ(Count("SELECT count(*) FROM vko_serviceordertourist t JOIN vko_serviceorderservice l ON l.ServiceOrderId = "
                  "t.ServiceOrderId WHERE l.ServiceId = 71 AND l.IsNecessary = 1 AND l.BeginDate = 46539 AND "
                  "t.TouristId = 2 AND t.ServiceOrderId <> 3 AND (t.IsAvoided = 0 OR t.IsAvoided IS NULL)"),
            1);
}

TEST_F(TServiceBoxTest, AStoredLineIsAnnulledWithItsPenalty) {
  // Book 1520's order 2 holds the arboretum; a line that needs no confirmation is annulled.
  Server.Server->Database().ExecScript("UPDATE vko_serviceorderservice SET IsConfirmed = NULL WHERE Id = 1;");
  // The order book module's price call answered by the stand-in in process.
  OrderBookModuleHook() = [this](const TprotCall& Call, std::vector<Variant>& Args) {
    ASSERT_EQ(Call.DispID, protOrderBook::CalculatePrices.DispID);
    Args[3] = CalculateOrderPrices(Server.Server->Database(), Args[1], Args[2].AsInteger());
  };
  struct TUnhook {
    ~TUnhook() { OrderBookModuleHook() = nullptr; }
  } Unhook;
  TvkoOrderBookServiceOrderEditBox* Box = OpenDemoBox();
  ASSERT_NE(Box, nullptr);
  Box->OnHasRight = [](const std::string&) { return true; };
  ASSERT_TRUE(Box->LocateOrder(Variant(2)));
  ASSERT_EQ(Box->LineCount(), 1);
  std::vector<std::string> Errors;
  AvoidErrorHook() = [&](const std::string& Text) { Errors.push_back(Text); };
  // The user may annul orders of other suppliers.
  OrderBookRightHook() = [](const std::string&) { return true; };
  int Avoided = 0;
  Box->OnOrderAvoided = [&] { ++Avoided; };
  Messages.clear();
  ASSERT_TRUE(Box->AvoidCurrentService()) << (Errors.empty() ? std::string() : Errors.back());
  AvoidErrorHook() = nullptr;
  OrderBookRightHook() = nullptr;
  // The only line: the order goes with it, asked first, and the editor hears of it.
  ASSERT_FALSE(Messages.empty());
  EXPECT_EQ(Messages.front(), "Заказ 1520/2 будет аннулирован. Продолжить?");
  EXPECT_EQ(Avoided, 1);
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  // The line leaves the order as an annulled service of its tourists, with the moment and the
  // penalty the server charges for it: the arboretum, 2 days for 2 (1200 a day each, 900 to the
  // supplier) 10% and 5% more than a week and within a year before the start.
  EXPECT_EQ(Box->LineCount(), 0);
  EXPECT_EQ(Access->GetServiceOrderServiceDataFrame()->GetDataSet()->RecordCount(), 0);
  // Annulled once is enough: nothing is left to annul.
  EXPECT_FALSE(Box->AvoidCurrentService());
  ASSERT_TRUE(Editor->Apply()) << (Messages.empty() ? std::string() : Messages.back());
  EXPECT_EQ(Count("SELECT count(*) FROM vko_serviceorderservice WHERE Id = 1"), 0);
  auto Voided = Server.Server->Database().Query(
      "SELECT v.ServiceId, v.AvoidanceDateTime IS NOT NULL, v.CustomerPenaltySum, v.SupplierPenaltySum, t.Id FROM "
      "vko_serviceordervoidedservice v JOIN vko_serviceordertourist t ON t.Id = v.ServiceOrderTouristId WHERE "
      "t.ServiceOrderId = 2 ORDER BY t.Id");
  ASSERT_EQ(Voided.Rows.size(), 1u);
  EXPECT_EQ(Voided.Rows[0][0].AsInteger(), 70);
  EXPECT_EQ(Voided.Rows[0][1].AsInteger(), 1);
  EXPECT_EQ(Voided.Rows[0][2].AsDouble(), 480.0);
  EXPECT_EQ(Voided.Rows[0][3].AsDouble(), 180.0);
}

// Book 1520's order 2 on the board, its arboretum line and tourists waiting for no confirmation (so
// that a change of the line is annulled), optionally beside a stored non-standard line; the lines
// the annulment dialog shows are noted (service, begin; Null service for a non-standard one).
struct TBoardAnnulment {
  TServiceBoxTest& T;
  TAnnulmentHooks Hooks;
  std::vector<std::pair<int32_t, double>> Confirmed;
  std::vector<std::string> Captions;
  TvkoOrderBookServiceOrderEditBox* Box = nullptr;
  TBoardAnnulment(TServiceBoxTest& Test, bool WithNonStandardLine) : T(Test), Hooks(Test.Server) {
    T.Server.Server->Database().ExecScript(
        "UPDATE vko_serviceorderservice SET IsConfirmed = NULL WHERE Id = 1; UPDATE vko_serviceordertourist SET "
        "IsConfirmed = NULL WHERE ServiceOrderId = 2;");
    if (WithNonStandardLine)
      T.Server.Server->Database().ExecScript(
          "INSERT INTO vko_nonstandardservice (Id, OrderBookId, ServiceTypeId, ServiceMethod, IsIndividual, "
          "Name_multilanguage) VALUES (90, 1, 100, 1, 0, 'Фотосъёмка');"
          "INSERT INTO vko_serviceorderservice (Id, ServiceOrderId, NonStandardServiceId, BeginDate, EndDate, OrderAmount, "
          "IsAvoided) VALUES (90, 2, 90, 46541, 46541, 1, 0);");
    AvoidConfirmDialogHook() = [this](TpulClientDataSet& Lines, const std::string& Caption, const Variant&, const Variant&,
                                      TDateTime, TpulCustomClientDataSet*) {
      Captions.push_back(Caption);
      for (Lines.First(); !Lines.Eof(); Lines.Next())
        Confirmed.emplace_back(VarToIntOrZero(Field(&Lines, "ServiceId")), VarToFloatOrZero(Field(&Lines, "BeginDate")));
      return true;
    };
    Box = T.OpenDemoBox();
    if (!Box) return;
    Box->OnHasRight = [](const std::string&) { return true; };
    Box->LocateOrder(Variant(2));
  }
  // The board with the arboretum's run removed and, when Begin > 0, placed again on [Begin, End].
  bool MoveArboretum(double Begin, double End) {
    T.OnBoard = [&](TvkcDateGridSelectionDialog& D) {
      auto* Frame = dynamic_cast<TvkoDateGridServiceFrame*>(D.Frame);
      ASSERT_NE(Frame, nullptr);
      TvkoServiceGrid* G = Frame->ServiceGrid();
      auto* Storage = dynamic_cast<TvkoServiceClasterItemStorage*>(G->GetClasterStorage());
      ASSERT_NE(Storage, nullptr);
      int32_t Arboretum = -1;
      for (int32_t Key = 1; Key <= G->View->RowCount(); ++Key)
        if (TvkoServiceRecordInfo* I = G->GetRowInfo(Key); I && I->ServiceId == 70) Arboretum = Key;
      ASSERT_GT(Arboretum, 0);
      ASSERT_EQ(Storage->GetRowClasters(Arboretum).size(), 1u);
      if (Begin > 0 && Begin == June(3)) {
        D.bOK->click();  // left as it was
        return;
      }
      ASSERT_TRUE(Storage->DeleteClaster(Storage->GetRowClasters(Arboretum).front()));
      if (Begin > 0) {
        TvkcCellList Cells = Storage->CellsUnder(Arboretum, Begin, End);
        ASSERT_FALSE(Cells.empty());
        ASSERT_TRUE(Storage->AddClasterAndNotify(Cells.front(), Cells.back()));
      }
      D.bOK->click();
    };
    const bool Done = Box->OrderServicesOnBoard();
    T.OnBoard = nullptr;
    return Done;
  }
};

// A stored line the user moves on the board does not just go: it is annulled with its penalty
// (an annulled service of its tourist) before the board's runs become the lines.
TEST_F(TServiceBoxTest, AStoredLineMovedOnTheBoardIsAnnulledWithItsPenalty) {
  TBoardAnnulment B(*this, false);
  TvkoOrderBookServiceOrderEditBox* Box = B.Box;
  ASSERT_NE(Box, nullptr);
  ASSERT_EQ(Box->LineCount(), 1);
  // The arboretum of 3 and 4 June moved to 5 and 6 June.
  ASSERT_TRUE(B.MoveArboretum(June(5), June(6))) << B.Hooks.LastError();
  // One annulment line: the arboretum as it stood; the order's line is the moved one.
  EXPECT_EQ(B.Captions, std::vector<std::string>{"Аннуляция услуги"});
  ASSERT_EQ(B.Confirmed.size(), 1u);
  EXPECT_EQ(B.Confirmed[0].first, 70);
  EXPECT_EQ(B.Confirmed[0].second, June(3));
  ASSERT_EQ(Box->LineCount(), 1);
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  TDataSet* Lines = Access->GetServiceOrderServiceDataFrame()->GetDataSet();
  EXPECT_EQ(VarToFloatOrZero(Field(Lines, "BeginDate")), June(5));
  ASSERT_TRUE(Editor->Apply()) << (Messages.empty() ? std::string() : Messages.back());
  EXPECT_EQ(Count("SELECT count(*) FROM vko_serviceorderservice WHERE ServiceOrderId = 2 AND ServiceId = 70 AND "
                  "BeginDate = 46543"),
            1);
  EXPECT_EQ(Count("SELECT count(*) FROM vko_serviceordervoidedservice v JOIN vko_serviceordertourist t ON t.Id = "
                  "v.ServiceOrderTouristId WHERE t.ServiceOrderId = 2 AND v.ServiceId = 70 AND v.BeginDate = 46541 AND "
                  "v.AvoidanceDateTime IS NOT NULL AND v.CustomerPenaltySum > 0"),
            1);
}

// A stored line whose service the set no longer offers keeps a row of its own on the board, with
// its run: closing the board does not take the run for removed, so neither the line nor the order
// is annulled; the line was ordered under a contract the set no longer has, so the board's runs
// are refused together and the line stays as it was.
TEST_F(TServiceBoxTest, AStoredLineOfAServiceNoLongerOfferedKeepsItsRunOnTheBoard) {
  Server.Server->Database().ExecScript("DELETE FROM vkc_tourservicerule WHERE Id = 1; DELETE FROM vkc_servicesale WHERE Id = 1;");
  TBoardAnnulment B(*this, false);
  ASSERT_NE(B.Box, nullptr);
  ASSERT_EQ(B.Box->LineCount(), 1);
  Messages.clear();
  B.MoveArboretum(June(3), June(4));  // the arboretum's row and its one run are on the board; OK
  EXPECT_EQ(Messages, std::vector<std::string>{"Одновременно выбранные услуги не могут быть заказаны."});
  EXPECT_TRUE(B.Captions.empty());
  EXPECT_TRUE(B.Confirmed.empty());
  ASSERT_EQ(B.Box->LineCount(), 1);
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  TDataSet* Lines = Access->GetServiceOrderServiceDataFrame()->GetDataSet();
  EXPECT_EQ(VarToIntOrZero(Field(Lines, "ServiceId")), 70);
  EXPECT_EQ(VarToFloatOrZero(Field(Lines, "BeginDate")), June(3));
  EXPECT_FALSE(IsTrueValueOf(Field(Lines, "IsAvoided")));
  ASSERT_TRUE(Editor->Apply()) << (Messages.empty() ? std::string() : Messages.back());
  EXPECT_EQ(Count("SELECT count(*) FROM vko_serviceorderservice WHERE Id = 1 AND ServiceId = 70 AND BeginDate = 46541 AND "
                  "COALESCE(IsAvoided, 0) = 0"),
            1);
  EXPECT_EQ(Count("SELECT count(*) FROM vko_serviceordervoidedservice v JOIN vko_serviceordertourist t ON t.Id = "
                  "v.ServiceOrderTouristId WHERE t.ServiceOrderId = 2"),
            0);
}

// A non-standard line has no run on the board: the board neither annuls nor deletes it, whether
// the standard line stays (Begin June(3)) or moves; Annulled: the lines the annulment shows.
void CheckTheBoardLeavesANonStandardLine(TServiceBoxTest& T, double Begin, double End,
                                        const std::vector<std::pair<int32_t, double>>& Annulled) {
  TBoardAnnulment B(T, true);
  ASSERT_NE(B.Box, nullptr);
  ASSERT_EQ(B.Box->LineCount(), 2);
  ASSERT_TRUE(B.MoveArboretum(Begin, End)) << B.Hooks.LastError();
  EXPECT_EQ(B.Confirmed, Annulled);
  EXPECT_EQ(B.Box->LineCount(), 2);
  ASSERT_TRUE(T.Editor->Apply());
  EXPECT_EQ(T.Count("SELECT count(*) FROM vko_serviceorderservice WHERE Id = 90 AND NonStandardServiceId = 90 AND "
                    "COALESCE(IsAvoided, 0) = 0"),
            1);
  EXPECT_EQ(T.Count("SELECT count(*) FROM vko_serviceordervoidedservice WHERE NonStandardServiceId = 90"), 0);
}

TEST_F(TServiceBoxTest, TheBoardLeavesANonStandardLineWhenTheStandardOneStays) {
  CheckTheBoardLeavesANonStandardLine(*this, June(3), June(4), {});
}

TEST_F(TServiceBoxTest, TheBoardLeavesANonStandardLineWhenTheStandardOneMoves) {
  CheckTheBoardLeavesANonStandardLine(*this, June(5), June(6), {{70, June(3)}});
}

// Every run of a stored order removed on the board: the order is annulled whole with its
// penalties, asked first (Cancel leaves it as it was), and the editor hears of it.
TEST_F(TServiceBoxTest, RemovingEveryRunOfAStoredOrderAnnulsTheOrder) {
  TBoardAnnulment B(*this, false);
  TvkoOrderBookServiceOrderEditBox* Box = B.Box;
  ASSERT_NE(Box, nullptr);
  int Avoided = 0;
  Box->OnOrderAvoided = [&] { ++Avoided; };
  // Cancelled: nothing changes.
  SetModalFormTestHook([this](TpulForm& F) {
    if (auto* D = dynamic_cast<TvkcDateGridSelectionDialog*>(&F)) {
      if (OnBoard) OnBoard(*D);
      return;
    }
    if (auto* L = F.findChild<QLabel*>("Message")) Messages.push_back(L->text().toStdString());
    if (auto* Button = F.findChild<TpulButton*>("Cancel")) Button->click();
  });
  Messages.clear();
  B.MoveArboretum(0, 0);
  EXPECT_EQ(Messages, std::vector<std::string>{"Заказ 1520/2 будет аннулирован. Продолжить?"});
  EXPECT_TRUE(B.Confirmed.empty());
  EXPECT_EQ(Box->LineCount(), 1);
  EXPECT_EQ(Avoided, 0);
  // Agreed: the order's line leaves as an annulled service with its penalty and its tourists are annulled.
  Messages.clear();
  AnswerFormsYes();
  B.MoveArboretum(0, 0);
  EXPECT_EQ(Messages, std::vector<std::string>{"Заказ 1520/2 будет аннулирован. Продолжить?"});
  ASSERT_EQ(B.Confirmed.size(), 1u) << B.Hooks.LastError();
  EXPECT_EQ(B.Confirmed[0].first, 70);
  EXPECT_EQ(Box->LineCount(), 0);
  EXPECT_EQ(Avoided, 1);
  ASSERT_TRUE(Editor->Apply()) << (Messages.empty() ? std::string() : Messages.back());
  EXPECT_EQ(Count("SELECT count(*) FROM vko_serviceorderservice WHERE ServiceOrderId = 2"), 0);
  EXPECT_EQ(Count("SELECT count(*) FROM vko_serviceordertourist WHERE ServiceOrderId = 2 AND COALESCE(IsAvoided, 0) = 0"), 0);
  EXPECT_EQ(Count("SELECT count(*) FROM vko_serviceordervoidedservice v JOIN vko_serviceordertourist t ON t.Id = "
                  "v.ServiceOrderTouristId WHERE t.ServiceOrderId = 2 AND v.ServiceId = 70 AND v.AvoidanceDateTime IS NOT "
                  "NULL AND v.CustomerPenaltySum > 0"),
            1);
}

TEST_F(TServiceBoxTest, ATouristsPlaceIsAnnulledWithItsPenalty) {
  // The arboretum sold per tourist, its line and the tourists needing no confirmation.
  Server.Server->Database().ExecScript(
      "UPDATE vkc_service SET IsIndividual = 1 WHERE Id = 70; UPDATE vko_serviceorderservice SET IsConfirmed = NULL "
      "WHERE Id = 1; UPDATE vko_serviceordertourist SET IsConfirmed = NULL WHERE ServiceOrderId = 2;");
  ReopenLookup("cdsServiceLookup");
  OrderBookModuleHook() = [this](const TprotCall& Call, std::vector<Variant>& Args) {
    ASSERT_EQ(Call.DispID, protOrderBook::CalculatePrices.DispID);
    Args[3] = CalculateOrderPrices(Server.Server->Database(), Args[1], Args[2].AsInteger());
  };
  struct TUnhook {
    ~TUnhook() { OrderBookModuleHook() = nullptr; }
  } Unhook;
  TvkoOrderBookServiceOrderEditBox* Box = OpenDemoBox();
  ASSERT_NE(Box, nullptr);
  Box->OnHasRight = [](const std::string&) { return true; };
  ASSERT_TRUE(Box->LocateOrder(Variant(2)));
  ASSERT_EQ(Box->TouristCount(), 2);
  EXPECT_TRUE(Box->HasIndividualService());
  EXPECT_TRUE(Box->bAvoidPlace->isEnabled());
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  TDataSet* Tourists = Access->GetServiceOrderTouristDataFrame()->GetDataSet();
  ASSERT_TRUE(Tourists->Locate("TouristId", Variant(1), 0));
  std::vector<std::string> Errors;
  AvoidErrorHook() = [&](const std::string& Text) { Errors.push_back(Text); };
  OrderBookRightHook() = [](const std::string&) { return true; };
  ASSERT_TRUE(Box->AvoidCurrentPlace()) << (Errors.empty() ? std::string() : Errors.back());
  AvoidErrorHook() = nullptr;
  OrderBookRightHook() = nullptr;
  // The first tourist is annulled with the arboretum among his annulled services; the line stays
  // for the second.
  ASSERT_TRUE(Tourists->Locate("TouristId", Variant(1), 0));
  EXPECT_TRUE(Tourists->FieldByName("IsAvoided")->AsBoolean());
  EXPECT_EQ(Box->LineCount(), 1);
  TDataSet* Voided = Access->GetServiceOrderVoidedServiceDataFrame()->GetDataSet();
  ASSERT_EQ(Voided->RecordCount(), 1);
  EXPECT_EQ(Voided->FieldByName("ServiceId")->AsInteger(), 70);
  EXPECT_EQ(Box->gvVko_serviceordervoidedservice->DataController()->RecordCount(), 1);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "ServiceOrderPlaceAnnulled").empty());
  // Annulled once is enough.
  EXPECT_FALSE(Box->AvoidCurrentPlace());
  ASSERT_TRUE(Editor->Apply()) << (Messages.empty() ? std::string() : Messages.back());
  EXPECT_EQ(Count("SELECT count(*) FROM vko_serviceorderservice WHERE Id = 1"), 1);
  EXPECT_EQ(Count("SELECT count(*) FROM vko_serviceordertourist WHERE Id = 1 AND IsAvoided = 1"), 1);
  EXPECT_EQ(Count("SELECT count(*) FROM vko_serviceordertourist WHERE Id = 2 AND COALESCE(IsAvoided, 0) = 0"), 1);
  EXPECT_EQ(Count("SELECT count(*) FROM vko_serviceordervoidedservice WHERE ServiceOrderTouristId = 1 AND ServiceId = 70 "
                  "AND CustomerPenaltySum > 0"),
            1);
}

// With a necessary line and without the right to refuse necessary services, every annulment of
// the box refuses; an order with a necessary line, or one added in this edit, is not annulled whole.
TEST_F(TServiceBoxTest, NecessaryLinesRefuseEveryAnnulment) {
  Server.Server->Database().ExecScript(
      "UPDATE vko_serviceorderservice SET IsNecessary = 1, IsConfirmed = NULL WHERE Id = 1; UPDATE vko_serviceordertourist "
      "SET IsConfirmed = NULL WHERE ServiceOrderId = 2;");
  TvkoOrderBookServiceOrderEditBox* Box = OpenDemoBox();
  ASSERT_NE(Box, nullptr);
  Box->OnHasRight = [](const std::string& Right) { return Right != "asoOrderBookDeleteNecessaryService"; };
  ASSERT_TRUE(Box->LocateOrder(Variant(2)));
  EXPECT_TRUE(Box->HasNecessaryService());
  EXPECT_FALSE(Box->IsOrderAvoidable());
  EXPECT_FALSE(Box->bAvoidService->isEnabled());
  EXPECT_FALSE(Box->bAvoidPlace->isEnabled());
  struct Case {
    const char* Name;
    std::function<bool()> Run;
  };
  const Case Cases[] = {{"service", [&] { return Box->AvoidCurrentService(); }},
                        {"place", [&] { return Box->AvoidCurrentPlace(); }},
                        {"order", [&] { return Box->ExecuteOrderAvoidance(); }}};
  for (const Case& C : Cases) {
    Messages.clear();
    EXPECT_FALSE(C.Run()) << C.Name;
    ASSERT_FALSE(Messages.empty()) << C.Name;
    EXPECT_EQ(Messages.back(), "Аннуляция обязательных услуг запрещена.") << C.Name;
  }
  EXPECT_EQ(Box->LineCount(), 1);
  // A new order is not annulled as a whole.
  ASSERT_TRUE(Editor->AddNewOrder());
  EXPECT_FALSE(Box->IsOrderAvoidable());
}

TEST_F(TServiceBoxTest, DocumentsOfTheOrderAreAttachedOpenedAndSaved) {
  // Book 1520's order 2 keeps a medical certificate of its first tourist; the second is annulled.
  Server.Server->Database().ExecScript("UPDATE vko_serviceordertourist SET IsAvoided = 1 WHERE Id = 2;");
  TvkoOrderBookServiceOrderEditBox* Box = OpenDemoBox();
  ASSERT_NE(Box, nullptr);
  Box->OnHasRight = [](const std::string&) { return true; };
  ASSERT_TRUE(Box->LocateOrder(Variant(2)));
  TvkoOrderAttachmentsPage* Page = Box->pAttachments;
  ASSERT_NE(Page, nullptr);
  Box->pcOrderDataDetail->setCurrentWidget(Box->tsDocuments);
  TDataSet* Docs = Page->Frame()->GetDataSet();
  ASSERT_EQ(Docs->RecordCount(), 1);
  EXPECT_EQ(Docs->FieldByName("Name")->AsString(), "Медицинская справка");
  // Only the order's tourists who are not annulled may be named.
  ASSERT_EQ(Page->dsTourists.RecordCount(), 1);
  Page->dsTourists.First();
  EXPECT_EQ(Page->dsTourists.FieldByName("Name")->AsString(), "Иванов Иван Петрович");
  // The stored file opens through the book's ticket viewer, in a private folder of the user's.
  auto Tree = std::dynamic_pointer_cast<TvkoOrderBookFrameTree>(Editor->BookInterface());
  ASSERT_TRUE(Tree);
  const auto Root = std::filesystem::temp_directory_path() / ("voya_docs_" + std::to_string(getpid()));
  std::vector<std::string> Opened;
  Tree->TicketRootFolder = [&] { return Root.string(); };
  Tree->OpenFile = [&](const std::string& Name) { Opened.push_back(Name); };
  ASSERT_TRUE(Page->OpenAttachmentFile());
  ASSERT_EQ(Opened.size(), 1u);
  EXPECT_EQ(std::filesystem::path(Opened[0]).extension(), ".TXT");
  std::ifstream In(Opened[0], std::ios::binary);
  EXPECT_NE(std::string(std::istreambuf_iterator<char>(In), {}).find("противопоказаний нет"), std::string::npos);
  // A file over 3 MB is refused and the document stays as it was.
  const auto Big = Root / "big.pdf";
  const auto Visa = Root / "visa.pdf";
  std::ofstream(Big, std::ios::binary) << std::string(3145729, 'x');
  // A file's bytes are kept as they are, whatever characters they would make.
  std::string Pdf = "%PDF-1.4 ";
  Pdf += '\0';
  Pdf += "\xff\xc0\xe9 visa";
  std::ofstream(Visa, std::ios::binary) << Pdf;
  Messages.clear();
  Page->OnChooseFile = [&] { return Big.string(); };
  EXPECT_FALSE(Page->ChooseAndAttachFile());
  ASSERT_FALSE(Messages.empty());
  EXPECT_EQ(Messages.back(), "Размер файла превышает предельно допустимый (3 Мб).");
  EXPECT_EQ(Docs->FieldByName("FileFormat")->AsString(), "TXT");
  // A new document must name its tourist, its name and its file.
  Page->bAddDocument->click();
  ASSERT_TRUE(Page->Frame()->IsEditing());
  try {
    Page->Frame()->Apply();
    ADD_FAILURE() << "a document without a tourist was let through";
  } catch (const std::exception& E) {
    EXPECT_EQ(std::string(E.what()), "Поле не может быть пустым");
  }
  Docs->FieldByName("TouristId")->SetValue(Variant(1));
  Page->OnChooseFile = [&] { return Visa.string(); };
  ASSERT_TRUE(Page->ChooseAndAttachFile());
  EXPECT_EQ(Docs->FieldByName("Name")->AsString(), "visa");
  EXPECT_EQ(Docs->FieldByName("FileFormat")->AsString(), "PDF");
  Docs->FieldByName("Name")->SetAsString("Виза");
  ASSERT_TRUE(Page->Frame()->Apply());
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "ServiceOrderDocuments").empty());
  ASSERT_TRUE(Editor->Apply()) << (Messages.empty() ? std::string() : Messages.back());
  auto Saved = Server.Server->Database().Query(
      "SELECT TouristId, FileFormat, FileData FROM vko_serviceorderattachmentfile WHERE ServiceOrderId = 2 AND Name = 'Виза'");
  ASSERT_EQ(Saved.Rows.size(), 1u);
  EXPECT_EQ(Saved.Rows[0][0].AsInteger(), 1);
  EXPECT_EQ(Saved.Rows[0][1].AsString(), "PDF");
  EXPECT_EQ(VarBlobBytes(Saved.Rows[0][2]), Pdf);
  std::filesystem::remove_all(Root);
}

TEST_F(TServiceBoxTest, WithoutTheRightDocumentsAreOnlyViewedAndEdited) {
  TvkoOrderBookServiceOrderEditBox* Box = OpenDemoBox();
  ASSERT_NE(Box, nullptr);
  Box->OnHasRight = [](const std::string& Right) { return Right != "asoOrderBookServiceFileEdit"; };
  ASSERT_TRUE(Box->LocateOrder(Variant(2)));
  TvkoOrderAttachmentsPage* Page = Box->pAttachments;
  ASSERT_NE(Page, nullptr);
  EXPECT_FALSE(Page->bAddDocument->isEnabled());
  EXPECT_FALSE(Page->bDeleteDocument->isEnabled());
  EXPECT_FALSE(Page->bAttachFile->isEnabled());
  EXPECT_TRUE(Page->bOpenFile->isEnabled());
  EXPECT_FALSE(Page->Frame()->New());
  EXPECT_FALSE(Page->ChooseAndAttachFile());
}

TEST_F(TServiceBoxTest, TheOrderIsBookedForAsManyTouristsAsItIsForAndTheBookingTakenBack) {
  TvkoOrderBookServiceOrderEditBox* Box = OpenDemoBox();
  ASSERT_NE(Box, nullptr);
  ASSERT_TRUE(Editor->AddNewOrder());
  OnBoard = [&](TvkcDateGridSelectionDialog& D) {
    ASSERT_TRUE(D.Frame->Grid->SelectItemsAndRepaint(3, 4));
    ASSERT_TRUE(D.Frame->Grid->ApplySelection());
    D.bOK->click();
  };
  ASSERT_TRUE(Box->OrderServicesOnBoard());
  TDataSet* Order = Box->GetDataFrame()->GetDataSet();
  // The board leaves the order for the book's two tourists; "Заказать" books them.
  EXPECT_EQ(Box->TouristCount(), 0);
  EXPECT_EQ(VarToIntOrZero(Field(Order, "TouristQuantity")), 2);
  EXPECT_EQ(Box->bOrder->text().toStdString(), "Заказать");
  ASSERT_TRUE(Box->bOrder->isEnabled());
  Box->bOrder->click();
  ASSERT_EQ(Box->TouristCount(), 2);
  EXPECT_EQ(Box->bOrder->text().toStdString(), "Заказано");
  EXPECT_TRUE(Box->bOrder->isChecked());
  // Pressed before the order is saved, "Заказано" takes the booking back after the question.
  Messages.clear();
  ASSERT_TRUE(Box->ReserveOrder());
  ASSERT_FALSE(Messages.empty());
  EXPECT_EQ(Messages.front(), "Отменить заказ №1520/" + VarToStr(Field(Order, "OrderNumber")) + "?");
  EXPECT_EQ(Box->TouristCount(), 0);
  EXPECT_TRUE(Field(Order, "TouristQuantity").IsNull());
  EXPECT_TRUE(Field(Order, "OrderDateTime").IsNull());
  EXPECT_EQ(Box->bOrder->text().toStdString(), "Заказать");
  EXPECT_FALSE(Box->bOrder->isEnabled());  // for no tourists yet
  // Three asked, two free in the book: booked for two.
  Box->eTouristQuantity->setValue(3);
  EXPECT_EQ(VarToIntOrZero(Field(Order, "TouristQuantity")), 3);
  ASSERT_TRUE(Box->bOrder->isEnabled());
  Box->bOrder->click();
  EXPECT_EQ(Box->TouristCount(), 2);
  EXPECT_EQ(VarToIntOrZero(Field(Order, "TouristQuantity")), 2);
  EXPECT_FALSE(Field(Order, "OrderDateTime").IsNull());
  EXPECT_TRUE(Box->bOrder->isChecked());
  EXPECT_FALSE(Box->eTouristQuantity->isEnabled());
  ASSERT_TRUE(Editor->Apply()) << (Messages.empty() ? std::string() : Messages.back());
  // The new order (the book's demo order 2 is ordered for its two tourists as well).
  EXPECT_EQ(Count("SELECT count(*) FROM vko_serviceorder WHERE OrderBookId = 1 AND TourPointId = 6 AND TouristQuantity = 2 "
                  "AND OrderDateTime IS NOT NULL AND Id <> 2"),
            1);
  // A saved order is booked: the button no longer takes it back.
  Box->RefreshOrderView();
  EXPECT_FALSE(Box->bOrder->isEnabled());
}

TEST_F(TServiceBoxTest, TheServicesFollowTheLinkedStayAndGoWhenItChanges) {
  TvkoOrderBookServiceOrderEditBox* Box = OpenDemoBox();
  ASSERT_NE(Box, nullptr);
  // A stored order keeps its stay: the list offers nothing else.
  ASSERT_TRUE(Box->LocateOrder(Variant(2)));
  Box->RefreshOrderView();
  EXPECT_FALSE(Box->eLinkedAbodeOrderId->isEnabled());
  EXPECT_EQ(Box->eLinkedAbodeOrderId->count(), 1);
  // A new order is offered the book's stay (1520/1), shown with its hotel and dates.
  ASSERT_TRUE(Editor->AddNewOrder());
  ASSERT_EQ(Box->eLinkedAbodeOrderId->count(), 2);
  EXPECT_EQ(Box->eLinkedAbodeOrderId->itemText(1).toStdString(), "1520/1");
  ASSERT_TRUE(Box->SetLinkedAbodeOrder(Variant(Box->eLinkedAbodeOrderId->itemData(1).toInt())));
  EXPECT_NE(Box->eLinkedAbodeOrderInfo->text().toStdString().find(", 01.06.2027-08.06.2027"), std::string::npos)
      << Box->eLinkedAbodeOrderInfo->text().toStdString();
  OnBoard = [&](TvkcDateGridSelectionDialog& D) {
    ASSERT_TRUE(D.Frame->Grid->SelectItemsAndRepaint(3, 4));
    ASSERT_TRUE(D.Frame->Grid->ApplySelection());
    D.bOK->click();
  };
  ASSERT_TRUE(Box->OrderServicesOnBoard());
  ASSERT_GT(Box->LineCount(), 0);
  Box->bOrder->click();  // "Заказать": the stay's tourists join
  ASSERT_GT(Box->TouristCount(), 0);
  // Another stay (none): the services ordered go with their tourists once the user agrees.
  SetModalFormTestHook([this](TpulForm& F) {
    if (auto* L = F.findChild<QLabel*>("Message")) Messages.push_back(L->text().toStdString());
    for (const char* B : {"Cancel", "No"})
      if (auto* Button = F.findChild<TpulButton*>(B)) return Button->click();
  });
  Messages.clear();
  EXPECT_FALSE(Box->SetLinkedAbodeOrder(Variant::Null()));
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0], "Заказанные услуги будут удалены. Продолжить?");
  EXPECT_GT(Box->LineCount(), 0);
  AnswerModalFormsYes(Messages);
  EXPECT_TRUE(Box->SetLinkedAbodeOrder(Variant::Null()));
  EXPECT_EQ(Box->LineCount(), 0);
  EXPECT_EQ(Box->TouristCount(), 0);
  EXPECT_TRUE(Box->GetDataFrame()->GetDataSet()->FieldByName("LinkedAbodeOrderId")->IsNull());
  EXPECT_TRUE(Box->eLinkedAbodeOrderInfo->text().isEmpty());
}

// The lines' cells: the book's stored excursion order has a standard line, whose period, amount
// and voucher flag change only on the board while its cost is typed with the right; a new order's
// non-standard line has them typed in the grid; a date beyond the book's days is refused and
// changes nothing, a daily line counts its days. Deleting a stored line offers its annulment; the
// only line of a new order takes the order with it.
TEST_F(TServiceBoxTest, ANonStandardLinesCellsAreTypedInTheGrid) {
  TvkoOrderBookServiceOrderEditBox* Box = OpenDemoBox();
  ASSERT_NE(Box, nullptr);
  bool CostRight = true, Agree = false;
  Box->OnHasRight = [&](const std::string& Right) { return CostRight || Right != "asoOrderBookChangeCost"; };
  SetModalFormTestHook([&](TpulForm& F) {
    if (auto* L = F.findChild<QLabel*>("Message")) Messages.push_back(L->text().toStdString());
    for (const char* B : {Agree ? "OK" : "Cancel", Agree ? "Yes" : "No"})
      if (auto* Button = F.findChild<TpulButton*>(B)) return Button->click();
  });
  TgarGridDBTableView* View = Box->gvServiceOrderService;
  auto Editable = [&] {
    Box->UpdateServiceColumns();
    std::string Open;
    for (TgarGridColumn* C : {Box->gvServiceOrderServiceBeginDate, Box->gvServiceOrderServiceEndDate,
                              Box->gvServiceOrderServiceOrderAmount, Box->gvServiceOrderServiceIncludeToVoucher,
                              Box->gvServiceOrderServiceCostValue})
      if (C->Editing) Open += (Open.empty() ? "" : " ") + C->FieldName;
    return Open;
  };
  ASSERT_GT(Box->LineCount(), 0);
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  TDataSet* Lines = Access->GetServiceOrderServiceDataFrame()->GetDataSet();
  ASSERT_FALSE(Field(Lines, "ServiceId").IsNull());
  EXPECT_EQ(Editable(), "CostValue");
  // A stored line can only be annulled: Cancel leaves it.
  const int32_t Stored = Box->LineCount();
  EXPECT_FALSE(Box->DeleteCurrentLine());
  EXPECT_EQ(Messages.back(), "Данную услугу можно только аннулировать. Продолжить?");
  EXPECT_FALSE(IsTrueValueOf(Field(Lines, "IsAvoided"))) << "Cancel annuls nothing";
  EXPECT_EQ(Box->LineCount(), Stored);

  ASSERT_TRUE(Editor->AddNewOrder());
  Box->cbOnContract->click();
  ASSERT_TRUE(Box->ChooseOnceOnlySupplier(Variant(1)));
  std::string Error;
  TvkoServiceNonstandardServiceDialog::TValues Dinner{"Ужин на яхте", 101, 4, false, June(3), June(4), 3};
  ASSERT_TRUE(Box->AddNonstandardLine(Dinner, Error)) << Error;
  Lines = Access->GetServiceOrderServiceDataFrame()->GetDataSet();
  EXPECT_EQ(Editable(), "BeginDate EndDate OrderAmount IncludeToVoucher CostValue");
  Box->show();
  QApplication::processEvents();
  auto Type = [&](TgarGridColumn* Column, const char* Text, auto* Kind) {
    using TEditor = std::remove_pointer_t<decltype(Kind)>;
    View->setCurrentIndex(GridCell(*View, 0, Column));
    EXPECT_TRUE(TypeIntoGridCell<TEditor>(*View, GridCell(*View, 0, Column), Text)) << Column->FieldName;
    View->DataController()->GetProviderHelper()->PostEditing(true);
  };
  EXPECT_TRUE(Box->gvServiceOrderServiceCostValue->Visible);
  Type(Box->gvServiceOrderServiceOrderAmount, "5", (TgarSpinEdit*)nullptr);
  EXPECT_EQ(VarToIntOrZero(Field(Lines, "OrderAmount")), 5);
  EXPECT_EQ(View->DataController()->GetDisplayText(0, Box->gvServiceOrderServiceOrderAmount), "5 часов");
  Type(Box->gvServiceOrderServiceCostValue, "1500 руб.", (TvkcPriceEdit*)nullptr);
  EXPECT_EQ(VarToFloatOrZero(Field(Lines, "Cost")), 1500);
  EXPECT_EQ(VarToIntOrZero(Field(Lines, "CostCurrencyId")), 1);
  // The book runs from 1 to 8 June: the 9th is refused and the line keeps its end.
  Type(Box->gvServiceOrderServiceEndDate, "09.06.2027", (TgarDateEdit*)nullptr);
  EXPECT_EQ(VarToFloatOrZero(Field(Lines, "EndDate")), June(4));
  Type(Box->gvServiceOrderServiceEndDate, "06.06.2027", (TgarDateEdit*)nullptr);
  EXPECT_EQ(VarToFloatOrZero(Field(Lines, "EndDate")), June(6));
  {
    Variant Late(TDateTime(June(8) + 0.5));
    std::string Text;
    bool Refused = false;
    Box->gvServiceOrderServiceEndDate->Properties->OnValidate(nullptr, Late, Text, Refused);
    EXPECT_TRUE(Refused) << "a time of day on the book's last day is past it";
    EXPECT_EQ(Text, "Дата должна быть в пределах периода заявки");
  }
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "ServiceOrderNonStandardLineTyped").empty());

  // A second line, counted in days: its amount is its days and is not typed.
  TvkoServiceNonstandardServiceDialog::TValues Boat{"Лодка", 101, 2, false, June(2), June(3), 2};
  ASSERT_TRUE(Box->AddNonstandardLine(Boat, Error)) << Error;
  EXPECT_EQ(Editable(), "BeginDate EndDate IncludeToVoucher CostValue");
  const int Record = View->FocusedRecordIndex();
  View->setCurrentIndex(GridCell(*View, Record, Box->gvServiceOrderServiceEndDate));
  EXPECT_TRUE(TypeIntoGridCell<TgarDateEdit>(*View, GridCell(*View, Record, Box->gvServiceOrderServiceEndDate), "05.06.2027"));
  View->DataController()->GetProviderHelper()->PostEditing(true);
  EXPECT_EQ(VarToIntOrZero(Field(Lines, "OrderAmount")), 4);
  // A new line among others simply goes; the only line asks for the order.
  Messages.clear();
  EXPECT_TRUE(Box->DeleteCurrentLine());
  EXPECT_TRUE(Messages.empty());
  EXPECT_EQ(Box->LineCount(), 1);
  Agree = false;
  EXPECT_FALSE(Box->DeleteCurrentLine());
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_NE(Messages[0].find("также будет удален. Продолжить?"), std::string::npos) << Messages[0];
  EXPECT_EQ(Box->LineCount(), 1);
  // Without the right to change costs the cost is neither typed nor shown; with it, it is again.
  CostRight = false;
  EXPECT_EQ(Editable(), "BeginDate EndDate OrderAmount IncludeToVoucher");
  EXPECT_FALSE(Box->gvServiceOrderServiceCostValue->Visible);
  CostRight = true;
  EXPECT_EQ(Editable(), "BeginDate EndDate OrderAmount IncludeToVoucher CostValue");
  EXPECT_TRUE(Box->gvServiceOrderServiceCostValue->Visible);
}

// The "Услуга" cell of a non-standard line picks another of the book's non-standard services by
// its name: the line names it with its method; a stored line keeps a service. Emptied, the cell's
// button defines a new service as "Добавить услугу" does. A standard line's cell is not edited.
TEST_F(TServiceBoxTest, ANonStandardLinesServiceIsPickedInItsCell) {
  TvkoOrderBookServiceOrderEditBox* Box = OpenDemoBox();
  ASSERT_NE(Box, nullptr);
  Box->UpdateServiceColumns();
  EXPECT_FALSE(Box->gvServiceOrderServiceId->Editing) << "the stored order's line is the set's";
  ASSERT_TRUE(Editor->AddNewOrder());
  Box->cbOnContract->click();
  ASSERT_TRUE(Box->ChooseOnceOnlySupplier(Variant(1)));
  std::string Error;
  ASSERT_TRUE(Box->AddNonstandardLine({"Ужин на яхте", 101, 4, false, June(3), June(4), 3}, Error)) << Error;
  ASSERT_TRUE(Box->AddNonstandardLine({"Лодка", 101, 2, false, June(2), June(3), 2}, Error)) << Error;
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  TpulCustomDataFrame* Services = Access->GetNonstandardServiceDataFrame();
  auto IdOf = [&](const char* Name) {
    TpulClientDataSet C;
    C.CloneCursor(dynamic_cast<TpulCustomClientDataSet*>(Services->GetDataSet()), true);
    for (C.First(); !C.Eof(); C.Next())
      if (NonstandardServiceName(Services, C.FieldByName("Id")->Value()) == Name) return C.FieldByName("Id")->Value();
    return Variant::Null();
  };
  const Variant Dinner = IdOf("Ужин на яхте"), Boat = IdOf("Лодка");
  ASSERT_FALSE(VarIsEmptyValue(Dinner));
  TDataSet* Lines = Access->GetServiceOrderServiceDataFrame()->GetDataSet();
  ASSERT_EQ(Field(Lines, "NonStandardServiceId"), Boat);
  Box->show();
  QApplication::processEvents();
  Box->UpdateServiceColumns();
  ASSERT_TRUE(Box->gvServiceOrderServiceId->Editing);
  TgarGridDBTableView& View = *Box->gvServiceOrderService;
  auto OpenCell = [&]() -> TgarExtLookupComboBox* {
    return OpenGridCellEditor<TgarExtLookupComboBox>(View, GridCell(View, View.FocusedRecordIndex(), Box->gvServiceOrderServiceId));
  };
  TgarExtLookupComboBox* Pick = OpenCell();
  ASSERT_NE(Pick, nullptr);
  EXPECT_EQ(Pick->EditValue(), Boat);
  ASSERT_EQ(Pick->Properties()->Buttons().size(), 2u) << "the list and the service's own button";
  // Dropped down, the list offers the book's services by name (with the session's repository it is
  // its view of them: the end-to-end road shows that).
  Pick->DropDown();
  QApplication::processEvents();
  TgarGridDBTableView* List = Pick->ListView();
  TgarGridDBDataController* ListData = List->DataController();
  ASSERT_EQ(ListData->RecordCount(), 2);
  const int DinnerRow = ListData->FindRecordIndexByKey(Dinner), BoatRow = ListData->FindRecordIndexByKey(Boat);
  ASSERT_GE(DinnerRow, 0);
  ASSERT_GE(BoatRow, 0);
  EXPECT_EQ(ListData->GetDisplayText(DinnerRow, ListData->ColumnByFieldName("Name_multilanguage")), "Ужин на яхте");
  EXPECT_EQ(List->FocusedRecordIndex(), BoatRow) << "the cell's service is focused";
  Pick->CloseUp(false);
  EXPECT_EQ(Pick->EditValue(), Boat) << "Escape keeps the service";
  // Typed: the list is searched by its names.
  QTest::keyClick(Pick->InnerControl(), Qt::Key_A, Qt::ControlModifier);
  for (QChar Ch : QString::fromUtf8("Ужин на яхте")) {
    QKeyEvent Press(QEvent::KeyPress, 0, Qt::NoModifier, QString(Ch));
    QApplication::sendEvent(Pick->InnerControl(), &Press);
  }
  QTest::keyClick(Pick->InnerControl(), Qt::Key_Return);
  // The line is written once the editor has closed.
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_EQ(Field(Lines, "NonStandardServiceId"), Dinner);
  EXPECT_EQ(VarToIntOrZero(Field(Lines, "ServiceMethod")), 4);
  EXPECT_EQ(View.DataController()->GetDisplayText(View.FocusedRecordIndex(), Box->gvServiceOrderServiceId), "Ужин на яхте");
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "ServiceOrderNonstandardServicePicked").empty());
  // Picked in the dropped-down list (an arrow key, Enter), the line takes the other service and its method.
  auto PickInList = [&](const Variant& Service) {
    TgarExtLookupComboBox* Cell = OpenCell();
    ASSERT_NE(Cell, nullptr);
    Cell->DropDown();
    QApplication::processEvents();
    TgarGridDBTableView* L = Cell->ListView();
    const int Target = L->DataController()->FindRecordIndexByKey(Service);
    ASSERT_GE(Target, 0);
    // The two services are neighbours in their type's group.
    const int From = L->FocusedRecordIndex();
    ASSERT_GE(From, 0);
    ASSERT_NE(From, Target);
    QTest::keyClick(Cell->InnerControl(), Target < From ? Qt::Key_Up : Qt::Key_Down);
    ASSERT_EQ(L->FocusedRecordIndex(), Target);
    // Enter in the list takes the service into the cell, Enter in the cell the cell into the line.
    QTest::keyClick(L, Qt::Key_Return);
    ASSERT_FALSE(Cell->DroppedDown());
    EXPECT_EQ(Cell->EditValue(), Service);
    QTest::keyClick(Cell->InnerControl(), Qt::Key_Return);
    QApplication::processEvents();
    QApplication::processEvents();
  };
  PickInList(Boat);
  EXPECT_EQ(Field(Lines, "NonStandardServiceId"), Boat);
  EXPECT_EQ(VarToIntOrZero(Field(Lines, "ServiceMethod")), 2);
  EXPECT_EQ(View.DataController()->GetDisplayText(View.FocusedRecordIndex(), Box->gvServiceOrderServiceId), "Лодка");
  PickInList(Dinner);
  EXPECT_EQ(Field(Lines, "NonStandardServiceId"), Dinner);
  EXPECT_EQ(VarToIntOrZero(Field(Lines, "ServiceMethod")), 4);
  // Emptied, the button defines a new service: the dialog of "Добавить услугу".
  int Shown = 0;
  Box->OnNonstandardDialog = [&](TvkoServiceNonstandardServiceDialog&) {
    ++Shown;
    return false;
  };
  TgarExtLookupComboBox* Emptied = OpenCell();
  ASSERT_NE(Emptied, nullptr);
  Emptied->SetEditValue(Variant::Null());
  Emptied->ClickButton(1);
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_EQ(Shown, 1);
  View.DataController()->GetProviderHelper()->PostEditing(false);
  QApplication::processEvents();
  ASSERT_TRUE(Editor->Apply()) << (Messages.empty() ? std::string() : Messages.back());
  EXPECT_EQ(Count("SELECT count(*) FROM vko_serviceorderservice l JOIN vko_nonstandardservice n ON n.Id = l.NonStandardServiceId "
                  "WHERE n.OrderBookId = 1 AND n.Name_multilanguage LIKE '%Ужин на яхте%'"),
            2);
  // Stored, the line keeps a service.
  EXPECT_FALSE(Box->ChooseNonstandardService(Variant::Null()));
  EXPECT_FALSE(VarIsEmptyValue(Field(Lines, "NonStandardServiceId")));
}

// The arboretum becomes a group service for at most one tourist after the order was booked for the
// book's two: a run of it on the board asks (Cancel and Ignore); Cancel leaves the order as it was,
// Ignore orders it and the last tourist leaves. A new order is for at most the limit, and the
// quantity typed is cut to it with a warning.
TEST_F(TServiceBoxTest, AGroupServicesTouristLimitIsAskedAndTheExcessLeaves) {
  const std::string Question = "Количество туристов для выбранной групповой услуги не может превышать 1. Продолжить?";
  for (const char* Answer : {"Cancel", "Ignore"}) {
    const bool Goes = std::string(Answer) == "Ignore";
    Server.Server->Database().ExecScript("UPDATE vkc_tourservicerule SET MaxGroup = 15 WHERE Id = 1;");
    Editor = std::make_unique<TvkoOrderBookEditFrame>();
    TvkoOrderBookServiceOrderEditBox* Box = OpenDemoBox();
    ASSERT_NE(Box, nullptr) << Answer;
    auto Clusters = NewOrderWithRun(*Box, 70, June(3), June(4), 2);
    ASSERT_NE(Clusters, nullptr);
    std::string Error;
    ASSERT_TRUE(Box->ApplyClusters(*Clusters, Error)) << Error;
    Box->bOrder->click();  // "Заказать"
    ASSERT_EQ(Box->TouristCount(), 2) << Answer;
    // The limit tightens; the board again, for the order's two tourists.
    Server.Server->Database().ExecScript("UPDATE vkc_tourservicerule SET MaxGroup = 1 WHERE Id = 1;");
    ASSERT_TRUE(Box->Services().LoadForBook(0, true));
    Box->Services().SetHotelContextFor(Variant::Null());
    EXPECT_EQ(Box->GetGroupTouristLimit(), 1);
    std::vector<std::string> Asked;
    SetModalFormTestHook([&](TpulForm& F) {
      if (auto* L = F.findChild<QLabel*>("Message")) Asked.push_back(L->text().toStdString());
      if (auto* B = F.findChild<TpulButton*>(Answer)) B->click();
    });
    Clusters->First();
    Clusters->Edit();
    Clusters->FieldByName("EndDate")->SetAsDateTime(June(5));
    Clusters->Post();
    EXPECT_EQ(Box->ApplyClusters(*Clusters, Error), Goes) << Answer << ": " << Error;
    EXPECT_EQ(Asked, std::vector<std::string>{Question}) << Answer;
    EXPECT_EQ(Box->TouristCount(), Goes ? 1 : 2) << Answer;
    auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
    TDataSet* Lines = Access->GetServiceOrderServiceDataFrame()->GetDataSet();
    EXPECT_EQ(VarToFloatOrZero(Field(Lines, "EndDate")), Goes ? June(5) : June(4)) << Answer;
    Editor->CancelCurrentOrder();
    AnswerFormsYes();
  }
  // A new order is for at most the limit; before the booking the quantity typed is cut to it.
  Editor = std::make_unique<TvkoOrderBookEditFrame>();
  TvkoOrderBookServiceOrderEditBox* Box = OpenDemoBox();
  ASSERT_NE(Box, nullptr);
  auto Clusters = NewOrderWithRun(*Box, 70, June(3), June(4), 2);
  ASSERT_NE(Clusters, nullptr);
  std::string Error;
  Messages.clear();
  ASSERT_TRUE(Box->ApplyClusters(*Clusters, Error)) << Error;
  EXPECT_TRUE(Messages.empty()) << Messages.front();
  EXPECT_EQ(Box->TouristCount(), 0);
  EXPECT_EQ(VarToIntOrZero(Field(Box->GetDataFrame()->GetDataSet(), "TouristQuantity")), 1) << "two in the book, one allowed";
  Box->eTouristQuantity->setValue(3);
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0], "Количество туристов для выбранной групповой услуги не может превышать 1.");
  EXPECT_EQ(Box->eTouristQuantity->value(), 1);
  EXPECT_EQ(VarToIntOrZero(Field(Box->GetDataFrame()->GetDataSet(), "TouristQuantity")), 1);
  Box->bOrder->click();  // "Заказать": one tourist
  EXPECT_EQ(Box->TouristCount(), 1);
}

// "Турист БМ" seats a child of the service set's no-seat ages (the excursions': two to six) beside a
// tourist with a seat: never more of them than tourists with a seat; a child younger than the set
// admits fits no place under contract.
TEST_F(TServiceBoxTest, ATouristWithoutASeatIsAChildOfTheServiceSetsNoSeatAges) {
  // A boy of four and a girl of one (on 1 June 2027) travel with the Ivanovs.
  Server.Server->Database().ExecScript(
      "INSERT INTO vko_tourist (Id, OrderBookId, FullName_multilanguage, BirthDate, IsCustomer, TouristTypeId) VALUES "
      "(9001, 1, 'Иванов Петр Иванович', 44995, 0, 1), (9002, 1, 'Иванова Анна Ивановна', 46143, 0, 1);");
  TvkoOrderBookServiceOrderEditBox* Box = OpenDemoBox();
  ASSERT_NE(Box, nullptr);
  auto Clusters = NewOrderWithRun(*Box, 70, June(3), June(4), 2);
  ASSERT_NE(Clusters, nullptr);
  // "Количество туристов:" is typed while the order has lines and no tourists.
  Box->RefreshOrderView();
  EXPECT_FALSE(Box->eTouristQuantity->isEnabled()) << "no line yet";
  std::string Error;
  ASSERT_TRUE(Box->ApplyClusters(*Clusters, Error)) << Error;
  EXPECT_EQ(Box->TouristCount(), 0) << "they join on \"Заказать\"";
  EXPECT_TRUE(Box->eTouristQuantity->isEnabled()) << "lines and no tourists yet";
  Box->bOrder->click();
  EXPECT_EQ(Box->TouristCount(), 3);  // the girl is too young for the excursions
  EXPECT_FALSE(Box->eTouristQuantity->isEnabled()) << "tourists joined";
  Box->ClearTourists();
  Box->RefreshOrderView();
  EXPECT_TRUE(Box->eTouristQuantity->isEnabled());
  EXPECT_EQ(Box->bTouristNoPlace1->toolTip().toStdString(), FormatNoPlaceBookingText(Variant(2), Variant(6), Variant(1)));
  ASSERT_TRUE(Box->bTouristNoPlace1->isEnabled());
  const std::string TooMany = "Число туристов без места не может превышать число туристов с местом!";
  Messages.clear();
  Box->bTouristNoPlace1->click();
  EXPECT_EQ(Messages, std::vector<std::string>{TooMany});
  EXPECT_EQ(Box->TouristCount(), 0);
  Box->bAddTourist->click();  // Иван, with a seat
  ASSERT_EQ(Box->TouristCount(), 1);
  Messages.clear();
  Box->bTouristNoPlace1->click();  // Петр on his lap
  EXPECT_TRUE(Messages.empty()) << Messages.front();
  EXPECT_EQ(Box->TouristCount(), 2);
  EXPECT_EQ(Box->NoSeatTouristCount(), 1);
  Box->bTouristNoPlace1->click();
  EXPECT_EQ(Messages, std::vector<std::string>{TooMany});
  Box->bAddTourist->click();  // Мария, with a seat
  ASSERT_EQ(Box->TouristCount(), 3);
  Messages.clear();
  Box->bTouristNoPlace1->click();  // nobody else of the ages
  EXPECT_EQ(Messages,
            std::vector<std::string>{"В заявке больше нет туристов, подходящих по возрасту под категорию \"Турист без места\"!"});
  EXPECT_EQ(Box->TouristCount(), 3);
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "ServiceOrderNoSeatTourist").empty());
  ASSERT_TRUE(Editor->Apply()) << (Messages.empty() ? std::string() : Messages.back());
  EXPECT_EQ(Count("SELECT count(*) FROM vko_serviceordertourist t JOIN vko_serviceorder o ON o.Id = t.ServiceOrderId "
                  "WHERE o.OrderBookId = 1 AND t.TouristId = 9001 AND t.TouristTypeId = 2"),
            1);
  EXPECT_EQ(Count("SELECT count(*) FROM vko_serviceordertourist t JOIN vko_serviceorder o ON o.Id = t.ServiceOrderId "
                  "WHERE o.OrderBookId = 1 AND t.TouristId = 9002"),
            0);
}

// A service order of the book's stay agrees with the stay's tourists: a tourist of the book who is
// not in the stay makes it disagree, and the agreement offers to take him out.
TEST_F(TServiceBoxTest, AnOrderOfAStayIsCheckedAgainstTheStaysTourists) {
  TvkoOrderBookServiceOrderEditBox* Box = OpenDemoBox();
  ASSERT_NE(Box, nullptr);
  ASSERT_TRUE(Editor->AddNewOrder());
  EXPECT_FALSE(Box->HasLinkedTourists());
  int32_t Code = 5;
  bool Group = true;
  EXPECT_FALSE(Box->CheckLinkedOrderData(Code, Group));
  EXPECT_EQ(Code, -1);
  ASSERT_TRUE(Box->SetLinkedAbodeOrder(Variant(Box->eLinkedAbodeOrderId->itemData(1).toInt())));
  OnBoard = [&](TvkcDateGridSelectionDialog& D) {
    ASSERT_TRUE(D.Frame->Grid->SelectItemsAndRepaint(3, 4));
    ASSERT_TRUE(D.Frame->Grid->ApplySelection());
    D.bOK->click();
  };
  ASSERT_TRUE(Box->OrderServicesOnBoard());
  Box->bOrder->click();  // "Заказать": the stay's tourists join
  ASSERT_EQ(Box->TouristCount(), 2);
  EXPECT_TRUE(Box->HasLinkedTourists());
  std::vector<std::string> Stay;
  Box->GetLinkedOrderTouristIds(Stay);
  EXPECT_EQ(Stay.size(), 2u);
  Variant Keys;
  EXPECT_FALSE(Box->FindLinkedOrders(Keys)) << "no other order serves the stay";
  EXPECT_FALSE(Box->CheckLinkedOrderData(Code, Group));
  EXPECT_FALSE(Group);
  Box->RefreshOrderView();
  EXPECT_TRUE(Box->bCheckLinkedTourists->isVisibleTo(Box));
  // A third tourist of the book, not in the stay, joins the order.
  TpulCustomDataFrame* Tourists = Editor->Book().GetTouristDataFrame();
  ASSERT_TRUE(Tourists->New());
  Tourists->GetDataSet()->FieldByName("FullName_multilanguage")->SetAsString("Кузнецова Мария");
  ASSERT_TRUE(Tourists->Apply());
  const Variant Newcomer = Tourists->GetDataSet()->FieldByName("Id")->Value();
  TpulCustomDataFrame* OrderTourists = Box->GetTouristDataFrame();
  ASSERT_TRUE(OrderTourists->New());
  OrderTourists->GetDataSet()->FieldByName("TouristId")->SetValue(Newcomer);
  OrderTourists->GetDataSet()->FieldByName("TouristTypeId")->SetAsInteger(1);
  ASSERT_TRUE(OrderTourists->Apply());
  EXPECT_TRUE(Box->CheckLinkedOrderData(Code, Group));
  EXPECT_TRUE(Code == 0 || Code == 1) << Code;
  struct Case {
    int32_t Code;
    const char* Text;
  };
  // (A message box ends its text with a full stop.)
  for (const Case& C : {Case{0, "Туристы заказа дополнительных услуг не согласованы с туристами связанных заказов."},
                        Case{1, "Туристы заказа дополнительных услуг не согласованы с туристами связанных заказов."},
                        Case{2, "В заказе есть несогласованность со связанными заказами. Невозможно автоматически решить "
                                "проблему. Требуется ручное вмешательство."}}) {
    Messages.clear();
    Box->ShowLinkedOrderCheckResult(C.Code);
    EXPECT_EQ(Messages, std::vector<std::string>{C.Text}) << C.Code;
  }
  // "Согласовать связаный заказ": the tourist the stay lacks is offered to leave.
  std::vector<int32_t> Offered;
  Box->OnCorrectLinkedOrders = [&](TpulClientDataSet& Rows) {
    for (Rows.First(); !Rows.Eof(); Rows.Next()) Offered.push_back(VarToIntOrZero(Rows.FieldByName("TouristId")->Value()));
    return false;
  };
  Box->bCheckLinkedTourists->click();
  EXPECT_EQ(Offered, std::vector<int32_t>{VarToIntOrZero(Newcomer)});
}

// A twenty-four-hour service of the book's stay (in at 14:00 on 1 June, out at noon on the 8th): its
// run of the 3rd and 4th becomes a line from the stay's check-in on the 3rd to its check-out on
// the 4th, a day later when the stay has its additional day (its nights equal to its days), and
// the board shows the line again on the days it was chosen on.
TEST_F(TServiceBoxTest, ATwentyFourHourServiceOfAStayRunsFromCheckInToCheckOut) {
  struct Case {
    int32_t StayAmount;
    double End;
  };
  for (const Case& C : {Case{8, June(4) + 0.5}, Case{7, June(5) + 0.5}}) {
    Server.Server->Database().ExecScript("UPDATE vkc_service SET ServiceMethod = 3 WHERE Id = 70; "
                                         "UPDATE vko_abodeorder SET BeginDate = 46539 + 14.0 / 24, EndDate = 46546.5, "
                                         "OrderAmount = " + std::to_string(C.StayAmount) + " WHERE Id = 1;");
    Editor = std::make_unique<TvkoOrderBookEditFrame>();
    TvkoOrderBookServiceOrderEditBox* Box = OpenDemoBox();
    ASSERT_NE(Box, nullptr);
    TpulCustomClientDataSet* Services = FindVkcLookup("cdsServiceLookup");
    ASSERT_NE(Services, nullptr);
    Services->Close();
    Services->Open();
    ASSERT_TRUE(Editor->AddNewOrder());
    const Variant Stay(Box->eLinkedAbodeOrderId->itemData(1).toInt());
    ASSERT_TRUE(Box->SetLinkedAbodeOrder(Stay));
    ASSERT_TRUE(Box->Services().LoadForBook(0, false));
    Box->Services().SetHotelContextFor(Stay);
    auto Run = OneRun(70, June(3), June(4), 2);
    std::string Error;
    ASSERT_TRUE(Box->ApplyClusters(*Run, Error)) << Error;
    ASSERT_EQ(Box->LineCount(), 1) << C.StayAmount;
    auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
    TDataSet* Lines = Access->GetServiceOrderServiceDataFrame()->GetDataSet();
    EXPECT_NEAR(VarToFloatOrZero(Field(Lines, "BeginDate")), June(3) + 14.0 / 24, 1e-6) << C.StayAmount;
    EXPECT_NEAR(VarToFloatOrZero(Field(Lines, "EndDate")), C.End, 1e-6) << C.StayAmount;
    if (C.StayAmount == 7) {
      QApplication::processEvents();
      EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "ServiceOrderStayNight").empty());
    }
    // The board opened again starts with the run on its days.
    TvkcResourceLoadBoxParams Params(Variant(TDateTime(June(1))), 0, Variant(TDateTime(June(8))));
    TgarCustomClientDataSet Rows, Cells;
    Box->FillBoardData(Params, Rows, Cells);
    auto Runs = CreateAbodeClasterDataSet(1);
    Box->PrepareBoardSelection(Params, *Runs);
    ASSERT_EQ(Runs->RecordCount(), 1);
    EXPECT_EQ(VarToFloatOrZero(Field(Runs.get(), "BeginDate")), June(3)) << C.StayAmount;
    EXPECT_EQ(VarToFloatOrZero(Field(Runs.get(), "EndDate")), June(4)) << C.StayAmount;
    Editor->CancelCurrentOrder();
  }
}

// The insurance is sold here to children and infants only: a run of it for the order's two adults
// is refused with the service named, and the order keeps its line.
TEST_F(TServiceBoxTest, AnIndividualServiceIsOrderedOnlyForTheTouristTypesItIsSoldTo) {
  Server.Server->Database().ExecScript("DELETE FROM vkc_tourservicelimit WHERE Id = 5;");
  TvkoOrderBookServiceOrderEditBox* Box = OpenDemoBox();
  ASSERT_NE(Box, nullptr);
  auto Clusters = NewOrderWithRun(*Box, 70, June(3), June(4), 2);
  ASSERT_NE(Clusters, nullptr);
  std::string Error;
  ASSERT_TRUE(Box->ApplyClusters(*Clusters, Error)) << Error;
  Box->bOrder->click();  // "Заказать": the book's two adults join
  ASSERT_EQ(Box->TouristCount(), 2);
  auto Run = OneRun(71, June(3), June(3), 1);
  EXPECT_FALSE(Box->ApplyClusters(*Run, Error));
  EXPECT_EQ(Error, "Услуга Страховка: Мед.страх. не может быть заказана выбранным туристам");
  ASSERT_EQ(Box->LineCount(), 1);
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  EXPECT_EQ(VarToIntOrZero(Field(Access->GetServiceOrderServiceDataFrame()->GetDataSet(), "ServiceId")), 70);
}

// Ages are counted by the service set's method: the order's set while it has lines; an order whose
// lines are all gone counts them as the set of its latest annulled service does (among the services
// of the order's tour point), a non-standard service and an equally late one not replacing it.
TEST_F(TServiceBoxTest, AnOrderWithoutLinesCountsAgesByTheSetOfItsLatestAnnulledService) {
  Server.Server->Database().ExecScript(
      "UPDATE vkc_serviceset SET TouristAgeMethod = 2 WHERE Id = 5;"
      "UPDATE vkc_serviceset SET TouristAgeMethod = 3 WHERE Id = 6;"
      "DELETE FROM vko_serviceorderservice WHERE ServiceOrderId = 2;"
      "UPDATE vko_serviceordertourist SET IsAvoided = 1 WHERE ServiceOrderId = 2;"
      "INSERT INTO vko_serviceordervoidedservice (Id, ServiceOrderTouristId, ServiceId, NonStandardServiceId, BeginDate, "
      "EndDate, OrderAmount, AvoidanceDateTime) VALUES "
      "(901, 1, 70, NULL, 46541, 46542, 2, 46500.25),"
      "(902, 1, 71, NULL, 46539, 46546, 8, 46510.5),"
      "(903, 2, 70, NULL, 46541, 46542, 2, 46510.5),"
      "(904, 2, NULL, 1, 46541, 46542, 1, 46520.5);");
  ReopenLookup("cdsServiceSetLookup");  // read again with the methods above
  TvkoOrderBookServiceOrderEditBox* Box = OpenDemoBox();
  ASSERT_NE(Box, nullptr);
  ASSERT_TRUE(Box->LocateOrder(Variant(2)));
  ASSERT_EQ(Box->LineCount(), 0);
  EXPECT_EQ(VarToIntOrZero(Field(Box->GetDataFrame()->GetDataSet(), "ServiceSetId")), 5);
  EXPECT_EQ(VarToIntDef(Box->GetTouristAgeMethod(), 0), 3) << "the insurance annulled last (set 6)";
  // A new order with the arboretum's line: the order's own set.
  auto Clusters = NewOrderWithRun(*Box, 70, June(3), June(4), 2);
  ASSERT_NE(Clusters, nullptr);
  EXPECT_TRUE(Box->GetTouristAgeMethod().IsNull()) << "no line, nothing annulled";
  std::string Error;
  ASSERT_TRUE(Box->ApplyClusters(*Clusters, Error)) << Error;
  EXPECT_EQ(VarToIntDef(Box->GetTouristAgeMethod(), 0), 2);
}

// While the order has lines and nobody is booked, "Количество туристов:" offers the book's tourists
// again whenever the lines change.
TEST_F(TServiceBoxTest, TheTouristQuantityOffersTheCandidatesWhenTheLinesChangeBeforeTheBooking) {
  TvkoOrderBookServiceOrderEditBox* Box = OpenDemoBox();
  ASSERT_NE(Box, nullptr);
  ASSERT_TRUE(Editor->AddNewOrder());
  ASSERT_TRUE(Box->SetContractMode(false));
  TvkoServiceNonstandardServiceDialog::TValues V;
  V.ServiceTypeId = 101;
  V.BeginDate = June(3);
  V.EndDate = June(4);
  std::string Error;
  for (const char* Name : {"Ужин на яхте", "Мастер-класс"}) {
    V.Name = Name;
    ASSERT_TRUE(Box->AddNonstandardLine(V, Error)) << Error;
  }
  ASSERT_EQ(Box->LineCount(), 2);
  const int32_t Tourists = Box->TouristCount();
  ASSERT_GT(Tourists, 0);
  TDataSet* Order = Box->GetDataFrame()->GetDataSet();
  Box->ClearTourists();
  Box->RefreshOrderView();
  ASSERT_TRUE(Field(Order, "TouristQuantity").IsNull());
  EXPECT_EQ(Box->eTouristQuantity->value(), 0);
  // The second line, new, goes without a question.
  Messages.clear();
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  Access->GetServiceOrderServiceDataFrame()->GetDataSet()->Last();
  ASSERT_TRUE(Box->DeleteCurrentLine());
  EXPECT_TRUE(Messages.empty()) << Messages.front();
  ASSERT_EQ(Box->LineCount(), 1);
  auto* BookTourists = Access->GetTouristDataFrame()->GetDataSet();
  EXPECT_EQ(VarToIntOrZero(Field(Order, "TouristQuantity")), BookTourists->RecordCount());
  EXPECT_GE(BookTourists->RecordCount(), Tourists);
  EXPECT_EQ(Box->eTouristQuantity->value(), BookTourists->RecordCount());
  EXPECT_TRUE(Box->eTouristQuantity->isEnabled());
}

// The service set's present moment is the UTC clock in the set's zone, whatever the workstation's
// zone; an unknown set, a set without a zone and a zone the database lacks leave it UTC.
TEST(ServiceSetZone, ThePresentMomentIsTheUtcClockInTheSetsZone) {
  const std::string Zone = "{6A1C2E3F-4B5D-4E6F-8091-A2B3C4D5E6F7}", Lacking = "{00000000-0000-0000-0000-000000000001}";
  TpulClientDataSet Zones;
  Zones.FieldDefs().Add("Id", ftGuid, 38).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
  Zones.FieldDefs().Add("bias", ftInteger);
  TFieldDef& Rules = Zones.FieldDefs().Add("as_timezonedst", ftDataSet);
  Rules.ChildDefs().Add("beginyear", ftInteger);
  Zones.CreateDataSet();
  Zones.SetAutoAssignKeyValue(false);
  Zones.Append();
  Zones.FieldByName("Id")->SetAsString(Zone);
  Zones.FieldByName("bias")->SetAsInteger(-180);  // three hours east of UTC, no summer time
  Zones.Post();
  TpulClientDataSet Sets;
  Sets.FieldDefs().Add("Id", ftInteger);
  Sets.FieldDefs().Add("TimeZone", ftString, 38);
  Sets.CreateDataSet();
  for (auto [Id, Z] : {std::pair{5, Zone}, {6, std::string()}, {7, Lacking}}) {
    Sets.Append();
    Sets.FieldByName("Id")->SetAsInteger(Id);
    if (!Z.empty()) Sets.FieldByName("TimeZone")->SetAsString(Z);
    Sets.Post();
  }
  RegisterVkcLookup("cdsServiceSetLookup", &Sets);
  const double Utc = June(1) + 10.0 / 24;  // 1 June 2027, 10:00 UTC
  struct Case {
    Variant Set;
    double Expected;
  };
  for (const Case& C : {Case{Variant(5), June(1) + 13.0 / 24}, Case{Variant(6), Utc}, Case{Variant(7), Utc}, Case{Variant(8), Utc},
                        Case{Variant::Null(), Utc}})
    EXPECT_NEAR(ServiceSetZoneTime(C.Set, Utc, &Zones), C.Expected, 1e-9) << VarToStr(C.Set);
  UnregisterVkcLookup("cdsServiceSetLookup");
}

// The arboretum sold per tourist to adults, infants and children: a row's type is picked among those
// (never "without a seat"); another type for a row that names a tourist asks whether he goes (Cancel
// keeps the type); a tourist picked for a type his age does not fit, or younger than the service set
// admits, is refused, or asked about for a user who may settle tourists by hand.
TEST_F(TServiceBoxTest, ARowsTypeAndTouristArePickedInTheGridAndCheckedByAge) {
  Server.Server->Database().ExecScript(
      "UPDATE vkc_service SET IsIndividual = 1 WHERE Id = 70;"
      "INSERT INTO vkc_tourservicelimit (Id, OwnerKind, OwnerId, TouristTypeId, HotelId) VALUES "
      "(901, 'R', 1, 1, NULL), (902, 'R', 1, 3, NULL), (903, 'R', 1, 5, NULL);"
      "INSERT INTO vko_tourist (Id, OrderBookId, FullName_multilanguage, BirthDate, IsCustomer, TouristTypeId) VALUES "
      "(9002, 1, 'Иванова Анна Ивановна', 46143, 0, 1);");  // a girl of one on 1 June 2027
  ReopenLookup("cdsServiceLookup");
  TvkoOrderBookServiceOrderEditBox* Box = OpenDemoBox();
  ASSERT_NE(Box, nullptr);
  auto Clusters = NewOrderWithRun(*Box, 70, June(3), June(4), 2);
  ASSERT_NE(Clusters, nullptr);
  std::string Error;
  ASSERT_TRUE(Box->ApplyClusters(*Clusters, Error)) << Error;
  Box->bOrder->click();  // "Заказать"
  ASSERT_EQ(Box->TouristCount(), 2) << "the girl is younger than the excursions admit";
  Box->show();
  QApplication::processEvents();
  TgarGridDBTableView& View = *Box->gvVko_serviceordertourist;
  TgarGridDBDataController* Ctl = View.DataController();
  TDataSet* Rows = Box->GetTouristDataFrame()->GetDataSet();
  TField *Tourist = Rows->FieldByName("TouristId"), *Type = Rows->FieldByName("TouristTypeId");
  ASSERT_EQ(VarToIntOrZero(Ctl->GetFieldValue(0, Tourist)), 1);
  const char* Answer = "Cancel";
  SetModalFormTestHook([&](TpulForm& F) {
    if (auto* L = F.findChild<QLabel*>("Message")) Messages.push_back(L->text().toStdString());
    for (const char* B : {Answer, "OK"})
      if (auto* Button = F.findChild<TpulButton*>(B)) return Button->click();
  });
  auto Open = [&](const TgarGridColumn* Column) {
    return OpenGridCellEditor<QComboBox>(View, GridCell(View, 0, Column));
  };
  auto IndexOf = [](QComboBox* List, int32_t Id) {
    for (int I = 0; I < List->count(); ++I)
      if (VarToIntOrZero(List->itemData(I).value<Variant>()) == Id) return I;
    return -1;
  };
  auto Pick = [&](const TgarGridColumn* Column, int32_t Id) {
    QComboBox* List = Open(Column);
    ASSERT_NE(List, nullptr);
    ASSERT_NE(IndexOf(List, Id), -1) << Id;
    Messages.clear();
    List->setCurrentIndex(IndexOf(List, Id));
    emit View.itemDelegate()->commitData(List);
    emit View.itemDelegate()->closeEditor(List, QAbstractItemDelegate::NoHint);
    QApplication::processEvents();
  };
  // The types the excursion is sold to.
  QComboBox* Types = Open(Box->gvVko_serviceordertouristTouristTypeId);
  ASSERT_NE(Types, nullptr);
  for (int32_t Id : {1, 3, 5}) EXPECT_NE(IndexOf(Types, Id), -1) << Id;
  for (int32_t Id : {2, 1001}) EXPECT_EQ(IndexOf(Types, Id), -1) << Id;
  emit View.itemDelegate()->closeEditor(Types, QAbstractItemDelegate::NoHint);
  QApplication::processEvents();
  const std::string Goes = "Будет удален Турист \"Иванов Иван Петрович\". Продолжить?";
  Pick(Box->gvVko_serviceordertouristTouristTypeId, 5);
  EXPECT_EQ(Messages, std::vector<std::string>{Goes});
  EXPECT_EQ(VarToIntOrZero(Ctl->GetFieldValue(0, Type)), 1) << "Cancel keeps the type";
  EXPECT_EQ(VarToIntOrZero(Ctl->GetFieldValue(0, Tourist)), 1);
  Answer = "Ignore";
  Pick(Box->gvVko_serviceordertouristTouristTypeId, 5);
  EXPECT_EQ(Messages, std::vector<std::string>{Goes});
  EXPECT_EQ(VarToIntOrZero(Ctl->GetFieldValue(0, Type)), 5);
  EXPECT_TRUE(VarIsEmptyValue(Ctl->GetFieldValue(0, Tourist))) << "Ignore lets him go";
  // A man of fifty-seven is no child, and a girl of one is younger than the excursions admit.
  const std::string Refused = "Турист по возрасту не может быть выбран на данное место.";
  Box->OnHasRight = [](const std::string& R) { return R != "asoOrderBookManualSettlingTourist"; };
  Pick(Box->gvVko_serviceordertouristTouristId, 1);
  EXPECT_EQ(Messages, std::vector<std::string>{Refused});
  EXPECT_TRUE(VarIsEmptyValue(Ctl->GetFieldValue(0, Tourist)));
  Pick(Box->gvVko_serviceordertouristTouristTypeId, 3);
  EXPECT_TRUE(Messages.empty()) << "nobody named: nobody to lose";
  Pick(Box->gvVko_serviceordertouristTouristId, 9002);
  EXPECT_EQ(Messages, std::vector<std::string>{Refused});
  EXPECT_TRUE(VarIsEmptyValue(Ctl->GetFieldValue(0, Tourist)));
  // With the right the user is asked and may go on.
  Box->OnHasRight = [](const std::string&) { return true; };
  Pick(Box->gvVko_serviceordertouristTouristId, 9002);
  EXPECT_EQ(Messages, std::vector<std::string>{Refused});
  EXPECT_EQ(VarToIntOrZero(Ctl->GetFieldValue(0, Tourist)), 9002);
  // An adult for an adult's place passes without a word (the type first lets the girl go).
  Pick(Box->gvVko_serviceordertouristTouristTypeId, 1);
  EXPECT_EQ(Messages, std::vector<std::string>{"Будет удален Турист \"Иванова Анна Ивановна\". Продолжить?"});
  Pick(Box->gvVko_serviceordertouristTouristId, 1);
  EXPECT_TRUE(Messages.empty()) << Messages.front();
  EXPECT_EQ(VarToIntOrZero(Ctl->GetFieldValue(0, Tourist)), 1);
  EXPECT_EQ(VarToIntOrZero(Ctl->GetFieldValue(0, Type)), 1);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "ServiceOrderTouristPickedInTheGrid").empty());
}

// Two orders of the arboretum for the same stay, each with the stay's two tourists: each agrees with
// the stay alone, but together they take more places than the stay has. "Согласовать связаный заказ"
// has nothing to agree in the order itself and says that the orders of the stay disagree.
TEST_F(TServiceBoxTest, OrdersOfTheSameStayThatTogetherDisagreeWithItAreReported) {
  TvkoOrderBookServiceOrderEditBox* Box = OpenDemoBox();
  ASSERT_NE(Box, nullptr);
  OnBoard = [&](TvkcDateGridSelectionDialog& D) {
    ASSERT_TRUE(D.Frame->Grid->SelectItemsAndRepaint(3, 4));
    ASSERT_TRUE(D.Frame->Grid->ApplySelection());
    D.bOK->click();
  };
  for (int Order = 0; Order < 2; ++Order) {
    ASSERT_TRUE(Editor->AddNewOrder()) << Order;
    ASSERT_TRUE(Box->SetLinkedAbodeOrder(Variant(Box->eLinkedAbodeOrderId->itemData(1).toInt()))) << Order;
    ASSERT_TRUE(Box->OrderServicesOnBoard()) << Order;
    Box->bOrder->click();  // "Заказать"
    ASSERT_EQ(Box->TouristCount(), 2) << Order;
  }
  int32_t Code = -1;
  bool Group = false;
  EXPECT_TRUE(Box->CheckLinkedOrderData(Code, Group));
  EXPECT_TRUE(Group);
  EXPECT_EQ(Code, 0) << "too many tourists for the stay";
  bool Asked = false;
  Box->OnCorrectLinkedOrders = [&](TpulClientDataSet&) { return Asked = true; };
  Box->RefreshOrderView();
  ASSERT_TRUE(Box->bCheckLinkedTourists->isEnabled());
  Messages.clear();
  Box->bCheckLinkedTourists->click();
  EXPECT_FALSE(Asked) << "nothing to agree in the order alone";
  EXPECT_EQ(Messages, std::vector<std::string>{"Туристы заказа дополнительных услуг не согласованы с туристами связанных заказов."});
}

// A book past its first status gives a necessary service up instead of deleting its order. Three
// orders hold the arboretum as necessary: one from the trip's first day (it is asked about alone),
// two on the 3rd and 4th of June (asked once with every order that holds it). The orders stay; their
// lines go and their tourists are annulled for the service.
TEST_F(TServiceBoxTest, ANecessaryServiceOfABookPastItsFirstStatusIsGivenUpNotDeleted) {
  Server.Server->Database().ExecScript(
      "UPDATE vko_orderbook SET Status = 2 WHERE Id = 1;"
      "INSERT INTO vko_serviceorder (Id, OrderBookId, OrderNumber, SupplierId, SentToSupplier, OrderDateTime, TourPointId, "
      "ServiceSetId) VALUES (901, 1, 11, 41, 0, 46357.5, 6, 5), (902, 1, 12, 41, 0, 46357.5, 6, 5), (903, 1, 13, 41, 0, 46357.5, 6, 5);"
      "INSERT INTO vko_serviceorderservice (Id, ServiceOrderId, ServiceId, BeginDate, EndDate, OrderAmount, IsConfirmed, "
      "IsAvoided, IsNecessary) VALUES (911, 901, 70, 46541, 46542, 2, NULL, 0, 1), (912, 902, 70, 46541, 46542, 2, NULL, 0, 1), "
      "(913, 903, 70, 46539, 46540, 2, NULL, 0, 1);"
      "INSERT INTO vko_serviceordertourist (Id, ServiceOrderId, TouristId, TouristTypeId, IsConfirmed, IsAvoided) VALUES "
      "(921, 901, 1, 1, NULL, 0), (922, 902, 2, 1, NULL, 0), (923, 903, 1, 1, NULL, 0), (924, 903, 2, 1, NULL, 0);");
  TvkoOrderBookServiceOrderEditBox* Box = OpenDemoBox();
  ASSERT_NE(Box, nullptr);
  Box->OnHasRight = [](const std::string&) { return true; };
  bool Agree = false;
  SetModalFormTestHook([&](TpulForm& F) {
    if (PassOverSaveChecks(F)) return;
    if (auto* L = F.findChild<QLabel*>("Message")) Messages.push_back(L->text().toStdString());
    if (auto* B = F.findChild<TpulButton*>(Agree ? "OK" : "Cancel")) B->click();
  });
  // From the trip's first day: this order alone.
  ASSERT_TRUE(Box->LocateOrder(Variant(13)));
  ASSERT_EQ(Box->LineCount(), 1);
  Messages.clear();
  EXPECT_FALSE(Box->DeleteOrder());
  EXPECT_EQ(Messages, std::vector<std::string>{"Вы действительно хотите отказаться от заказа обязательных дополнительных услуг?"});
  EXPECT_EQ(Box->LineCount(), 1) << "Cancel changes nothing";
  // Within the trip: every order of the point and set that holds it.
  ASSERT_TRUE(Box->LocateOrder(Variant(11)));
  Agree = true;
  Messages.clear();
  EXPECT_TRUE(Box->DeleteOrder());
  EXPECT_EQ(Messages, std::vector<std::string>{"Услуга Экскурсии: Дендрарий будет удалена из заказов: № 1520/11, 1520/12, 1520/13. Продолжить?"});
  EXPECT_EQ(VarToIntOrZero(Field(Box->GetDataFrame()->GetDataSet(), "OrderNumber")), 11) << "the box stays on its order";
  EXPECT_EQ(Box->LineCount(), 0);
  ASSERT_TRUE(Editor->Apply()) << (Messages.empty() ? std::string() : Messages.back());
  EXPECT_EQ(Count("SELECT count(*) FROM vko_serviceorder WHERE Id IN (901, 902, 903)"), 3);
  EXPECT_EQ(Count("SELECT count(*) FROM vko_serviceorderservice WHERE ServiceOrderId IN (901, 902, 903)"), 0);
  EXPECT_EQ(Count("SELECT count(*) FROM vko_serviceordertourist WHERE IsAvoided = 1 AND ServiceOrderId IN (901, 902, 903)"), 4);
  EXPECT_EQ(Count("SELECT count(*) FROM vko_serviceordervoidedservice WHERE ServiceId = 70 AND AvoidanceDateTime IS NOT NULL AND "
                  "ServiceOrderTouristId IN (921, 922, 923, 924)"),
            4);
}

// "Удалить туриста" in book 1520's stored excursion order: a tourist of a group service simply goes,
// but not the last one; a confirmed place of a service sold per tourist can only be annulled (asked
// first; Cancel keeps it); an annulled place is never deleted in the agency edition.
TEST_F(TServiceBoxTest, ATouristsRowIsDeletedOnlyWhereItMayGoOutright) {
  TvkoOrderBookServiceOrderEditBox* Box = OpenDemoBox();
  ASSERT_NE(Box, nullptr);
  Box->OnHasRight = [](const std::string&) { return true; };
  SetModalFormTestHook([&](TpulForm& F) {
    if (auto* L = F.findChild<QLabel*>("Message")) Messages.push_back(L->text().toStdString());
    for (const char* B : {"Cancel", "OK"})
      if (auto* Button = F.findChild<TpulButton*>(B)) return Button->click();
  });
  ASSERT_TRUE(Box->LocateOrder(Variant(2)));
  ASSERT_EQ(Box->TouristCount(), 2);
  Messages.clear();
  Box->bDelTourist->click();
  EXPECT_TRUE(Messages.empty()) << Messages.front();
  ASSERT_EQ(Box->TouristCount(), 1);
  Box->bDelTourist->click();
  EXPECT_EQ(Messages, std::vector<std::string>{"Удаление последнего туриста в заказе запрещено. Удалите или аннулируйте заказ."});
  EXPECT_EQ(Box->TouristCount(), 1);
  Editor->CancelCurrentOrder();
  // Sold per tourist and confirmed: the place is only annulled.
  Server.Server->Database().ExecScript(
      "UPDATE vkc_service SET IsIndividual = 1 WHERE Id = 70;"
      "UPDATE vko_serviceordertourist SET IsConfirmed = 1 WHERE ServiceOrderId = 2;");
  ReopenLookup("cdsServiceLookup");
  Editor = std::make_unique<TvkoOrderBookEditFrame>();
  Box = OpenDemoBox();
  ASSERT_NE(Box, nullptr);
  Box->OnHasRight = [](const std::string&) { return true; };
  ASSERT_TRUE(Box->LocateOrder(Variant(2)));
  ASSERT_EQ(Box->TouristCount(), 2);
  Messages.clear();
  Box->bDelTourist->click();
  EXPECT_EQ(Messages, std::vector<std::string>{"Данное место можно только аннулировать. Продолжить?"});
  EXPECT_EQ(Box->TouristCount(), 2) << "Cancel keeps the place";
  // An annulled place in the agency edition.
  TpulCustomDataFrame* Tourists = Box->GetTouristDataFrame();
  ASSERT_TRUE(Tourists->Edit());
  Tourists->GetDataSet()->FieldByName("IsAvoided")->SetAsBoolean(true);
  ASSERT_TRUE(Tourists->Apply());
  ApplicationEnvironmentKindHook() = [] { return 1; };
  struct TUnhook {
    ~TUnhook() { ApplicationEnvironmentKindHook() = nullptr; }
  } Unhook;
  Messages.clear();
  Box->bDelTourist->click();
  EXPECT_EQ(Messages, std::vector<std::string>{"Удаление невозможно."});
  EXPECT_EQ(Box->TouristCount(), 2);
}

// "Добавить туриста" with every tourist of the book in the order asks whether to go on (Cancel adds
// nothing); OK adds a row whose tourist the user picks in the grid.
TEST_F(TServiceBoxTest, WithNobodyFreeAddingATouristAsksAndAddsARowToPickHimIn) {
  TvkoOrderBookServiceOrderEditBox* Box = OpenDemoBox();
  ASSERT_NE(Box, nullptr);
  Box->OnHasRight = [](const std::string&) { return true; };
  bool Agree = false;
  SetModalFormTestHook([&](TpulForm& F) {
    if (auto* L = F.findChild<QLabel*>("Message")) Messages.push_back(L->text().toStdString());
    if (auto* B = F.findChild<TpulButton*>(Agree ? "OK" : "Cancel")) B->click();
  });
  ASSERT_TRUE(Box->LocateOrder(Variant(2)));
  ASSERT_EQ(Box->TouristCount(), 2);
  const std::vector<std::string> Asked{"Все туристы заявки размещены, необходимо указать туриста самостоятельно. Продолжить?"};
  Messages.clear();
  Box->bAddTourist->click();
  EXPECT_EQ(Messages, Asked);
  EXPECT_EQ(Box->TouristCount(), 2) << "Cancel adds nothing";
  Agree = true;
  Messages.clear();
  Box->bAddTourist->click();
  EXPECT_EQ(Messages, Asked);
  ASSERT_EQ(Box->TouristCount(), 3);
  TDataSet* Tourists = Box->GetTouristDataFrame()->GetDataSet();
  EXPECT_TRUE(VarIsEmptyValue(Field(Tourists, "TouristId"))) << "the user picks the tourist";
  EXPECT_FALSE(IsTrueValueOf(Field(Tourists, "IsAvoided")));
}

// An invoiced order of a necessary service sold per tourist: "Удалить туриста" annuls the tourist
// for the line's service instead (the annulled service keeps the line's days and amount); the last
// tourist takes the line with him. The save keeps both tourists, annulled.
TEST_F(TServiceBoxTest, ATouristOfAnInvoicedNecessaryIndividualServiceIsAnnulledNotDeleted) {
  Server.Server->Database().ExecScript(
      "UPDATE vkc_service SET IsIndividual = 1 WHERE Id = 70;"
      "UPDATE vko_serviceorderservice SET IsNecessary = 1 WHERE ServiceOrderId = 2;"
      "INSERT INTO vko_basedocument (Id, OrderBookId, DocNumber, DocumentType, DocumentStatus, Total, PrepayValue, CreationTime) "
      "VALUES (931, 1, 1520, 1, 2, 1000, 0, 46357.6);"
      "INSERT INTO vko_basedocumentitem (Id, BaseDocumentId, OrderNumber, ServiceOrderId, NumberPosition, OrderType, Quantity, Worth) "
      "VALUES (9311, 931, 2, 2, 1, 104, 1, 1000);");
  ReopenLookup("cdsServiceLookup");
  TvkoOrderBookServiceOrderEditBox* Box = OpenDemoBox();
  ASSERT_NE(Box, nullptr);
  Box->OnHasRight = [](const std::string&) { return true; };
  ASSERT_TRUE(Box->LocateOrder(Variant(2)));
  ASSERT_EQ(Box->GetOrderInvoiceState(), 3);
  ASSERT_EQ(Box->TouristCount(), 2);
  TDataSet* Tourists = Box->GetTouristDataFrame()->GetDataSet();
  Messages.clear();
  for (int Step = 1; Step <= 2; ++Step) {
    ASSERT_TRUE(Tourists->Locate("IsAvoided", Variant(false), 0)) << Step;
    Box->bDelTourist->click();
    EXPECT_TRUE(Messages.empty()) << Messages.front();
    EXPECT_EQ(Box->TouristCount(), 2) << "annulled, not deleted";
    EXPECT_EQ(Box->LineCount(), Step == 1 ? 1 : 0) << Step;
  }
  ASSERT_TRUE(Editor->Apply()) << (Messages.empty() ? std::string() : Messages.back());
  EXPECT_EQ(Count("SELECT count(*) FROM vko_serviceordertourist WHERE ServiceOrderId = 2 AND IsAvoided = 1"), 2);
  EXPECT_EQ(Count("SELECT count(*) FROM vko_serviceorderservice WHERE ServiceOrderId = 2"), 0);
  EXPECT_EQ(Count("SELECT count(*) FROM vko_serviceordervoidedservice WHERE ServiceId = 70 AND IsNecessary = 1 AND BeginDate = 46541 "
                  "AND EndDate = 46542 AND OrderAmount = 2 AND AvoidanceDateTime IS NOT NULL AND ServiceOrderTouristId IN (1, 2)"),
            2);
}

// "Подтверждено" of book 1520's excursion: an awaiting place is confirmed by a click (the moment
// stamped); taking it back needs the cancel right; a place that needs no confirmation shows no box
// and says so in its hint, an annulled one adds "Услуга аннулированна".
TEST_F(TServiceBoxTest, ATouristsConfirmationIsCheckedWhereTheUserMayChangeIt) {
  TvkoOrderBookServiceOrderEditBox* Box = OpenDemoBox();
  ASSERT_NE(Box, nullptr);
  Box->OnHasRight = [](const std::string&) { return true; };
  ASSERT_TRUE(Box->LocateOrder(Variant(2)));
  TgarGridDBDataController* Ctl = Box->gvVko_serviceordertourist->DataController();
  TgarGridColumn* Confirmed = Box->gvVko_serviceordertouristIsConfirmed;
  ASSERT_NE(Confirmed, nullptr);
  auto Cell = [&](int R) { return Ctl->IndexOfRecord(R, Ctl->IndexOfColumn(Confirmed)); };
  TDataSet* Tourists = Box->GetTouristDataFrame()->GetDataSet();
  EXPECT_EQ(Ctl->data(Cell(0), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
  ASSERT_TRUE(Ctl->flags(Cell(0)) & Qt::ItemIsUserCheckable);
  ASSERT_TRUE(Ctl->setData(Cell(0), int(Qt::Checked), Qt::CheckStateRole));
  Ctl->LocateRecord(0);
  EXPECT_TRUE(IsTrueValueOf(Field(Tourists, "IsConfirmed")));
  EXPECT_GT(VarToFloatOrZero(Field(Tourists, "ConfirmationDateTime")), 46000.0);
  EXPECT_EQ(Ctl->data(Cell(0), Qt::CheckStateRole).toInt(), int(Qt::Checked));
  // Without the cancel right the confirmation stays.
  Box->OnHasRight = [](const std::string& R) { return R != "asoOrderBookCancelConfirmedStatusChange"; };
  EXPECT_FALSE(Ctl->flags(Cell(0)) & Qt::ItemIsUserCheckable);
  EXPECT_FALSE(Box->ConfirmTourist(false));
  EXPECT_TRUE(IsTrueValueOf(Field(Tourists, "IsConfirmed")));
  Box->OnHasRight = [](const std::string&) { return true; };
  ASSERT_TRUE(Ctl->setData(Cell(0), int(Qt::Unchecked), Qt::CheckStateRole));
  Ctl->LocateRecord(0);
  EXPECT_FALSE(IsTrueValueOf(Field(Tourists, "IsConfirmed")));
  EXPECT_TRUE(Tourists->FieldByName("ConfirmationDateTime")->IsNull());
  // Without the right to confirm an awaiting place stays as it is.
  Box->OnHasRight = [](const std::string& R) { return R != "asoOrderBookAllowConfirmedStatusChange"; };
  EXPECT_FALSE(Ctl->flags(Cell(1)) & Qt::ItemIsUserCheckable);
  Box->OnHasRight = [](const std::string&) { return true; };
  // No confirmation needed: no box, the hint says so; annulled, the hint adds it.
  TpulCustomDataFrame* Frame = Box->GetTouristDataFrame();
  Ctl->LocateRecord(1);
  ASSERT_TRUE(Frame->Edit());
  Tourists->FieldByName("IsConfirmed")->SetValue(Variant::Null());
  ASSERT_TRUE(Frame->Apply());
  const int Row = Ctl->CurrentRecordIndex();
  EXPECT_FALSE(Ctl->data(Cell(Row), Qt::CheckStateRole).isValid());
  EXPECT_FALSE(Ctl->flags(Cell(Row)) & Qt::ItemIsUserCheckable);
  EXPECT_EQ(Ctl->data(Cell(Row), Qt::ToolTipRole).toString().toStdString(), "Не требует подтверждения");
  ASSERT_TRUE(Frame->Edit());
  Tourists->FieldByName("IsAvoided")->SetAsBoolean(true);
  ASSERT_TRUE(Frame->Apply());
  const int Avoided = Ctl->CurrentRecordIndex();
  EXPECT_EQ(Ctl->data(Cell(Avoided), Qt::ToolTipRole).toString().toStdString(), "Не требует подтверждения\r\nУслуга аннулированна");
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Box, "ServiceOrderTouristConfirmations").empty());
}

// An order of the insurance's set: its line shows "Страховая сумма" (the set's amount insured, in its
// currency), hidden for the excursion that insures nothing; a necessary line's cells say
// "Обязательная услуга" in their hints, after the service's own hint in the "Услуга" cell.
TEST_F(TServiceBoxTest, AnInsuranceLineShowsTheAmountInsuredAndANecessaryLineSaysSo) {
  Server.Server->Database().ExecScript(
      "INSERT INTO vko_serviceorder (Id, OrderBookId, OrderNumber, SupplierId, SentToSupplier, OrderDateTime, TourPointId, "
      "ServiceSetId) VALUES (941, 1, 14, NULL, 0, 46357.5, 6, 6);"
      "INSERT INTO vko_serviceorderservice (Id, ServiceOrderId, ServiceId, BeginDate, EndDate, OrderAmount, IsConfirmed, "
      "IsAvoided, IsNecessary) VALUES (942, 941, 71, 46539, 46545, 7, NULL, 0, 1);"
      "INSERT INTO vko_serviceordertourist (Id, ServiceOrderId, TouristId, TouristTypeId, IsConfirmed, IsAvoided) VALUES "
      "(943, 941, 1, 1, NULL, 0);");
  ReopenLookup("cdsServiceSetLookup");
  TvkoOrderBookServiceOrderEditBox* Box = OpenDemoBox();
  ASSERT_NE(Box, nullptr);
  Box->OnHasRight = [](const std::string&) { return true; };
  TgarGridDBDataController* Ctl = Box->gvServiceOrderService->DataController();
  auto Text = [&](TgarGridColumn* C, int Role) {
    return Ctl->data(Ctl->IndexOfRecord(0, Ctl->IndexOfColumn(C)), Role).toString().toStdString();
  };
  ASSERT_TRUE(Box->LocateOrder(Variant(2)));
  Box->UpdateServiceColumns();
  EXPECT_FALSE(Box->gvServiceOrderServiceAmountAtRisk->Visible) << "the excursion insures nothing";
  EXPECT_EQ(Text(Box->gvServiceOrderServiceBeginDate, Qt::ToolTipRole), "");
  ASSERT_TRUE(Box->LocateOrder(Variant(14)));
  ASSERT_EQ(Box->LineCount(), 1);
  Box->UpdateServiceColumns();
  ASSERT_TRUE(Box->gvServiceOrderServiceAmountAtRisk->Visible);
  const std::string Insured = FormatMoneyText(Variant(Currency::FromInt(30000)), Variant(2), true, false);
  EXPECT_EQ(Text(Box->gvServiceOrderServiceAmountAtRisk, Qt::DisplayRole), Insured);
  EXPECT_EQ(Text(Box->gvServiceOrderServiceBeginDate, Qt::ToolTipRole), "Обязательная услуга");
  const std::string ServiceHint = Text(Box->gvServiceOrderServiceId, Qt::ToolTipRole);
  EXPECT_NE(ServiceHint.find(Insured), std::string::npos) << ServiceHint;
  EXPECT_EQ(ServiceHint.substr(ServiceHint.size() - std::string("\r\nОбязательная услуга").size()), "\r\nОбязательная услуга") << ServiceHint;
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Box, "ServiceOrderInsuranceLine").empty());
}
