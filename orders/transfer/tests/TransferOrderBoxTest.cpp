// The transfer order box in the order book editor over the stand-in's demo book 1520 in process:
// a round trip flight is booked first (the transport box and its seat dialog); then a transfer
// from the arrival airport to the book's hotel takes its endpoints from the linked orders, is
// offered the one group transfer of that route, ordered for the linked tourists and saved; the
// transfer back is offered once and ordered once.
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include <unistd.h>

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "appserver/tests/TestLogin.h"
#include "clientdata/pulDataFrame.h"
#include "connection/pulConnectionBroker.h"
#include "connection/pulDispatchAppServer.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garDBMLCtrls.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulControls.h"
#include "controls/pulDialogs.h"
#include "controls/pulFormRender.h"
#include "controls/pulForms.h"
#include "orders/boxes/vkoOrderAttachments.h"
#include "orders/boxes/vkoOrderBoxServer.h"
#include "orders/boxes/vkoOrderCalcPriceBx.h"
#include "orders/boxes/vkoOrderMoneyEdit.h"
#include "orders/editor/vkoAutoAvoidDateBox.h"
#include "orders/editor/vkoOrderBookChangeRules.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/editor/vkoOrderBookEditorBook.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookFrameTree.h"
#include "orders/model/vkoOrderBookTexts.h"
#include "orders/transfer/vkoTransferOrderEditBx.h"
#include "orders/transport/vkoOrderBookTripOrderEditBx.h"
#include "orders/verify/ui/vkcLogDlg.h"
#include "orders/verify/ui/vkoOrderBookAvoidanceDlg.h"
#include "orders/verify/ui/vkoOrderBookChangeCustomerCheckBx.h"
#include "orders/verify/vkoOrderBookAvoidanceDm.h"
#include "orders/verify/vkoOrderDetailPredicates.h"
#include "protocol/protCheck.h"
#include "runtime/pulFormat.h"
#include "runtime/pulVariants.h"
#include "testkit/EmployeeTestKit.h"
#include "testkit/OrderBookServerTest.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcGeographyLevels.h"
#include "tourism/common/vkcMoneyValues.h"
#include "testkit/vkcSaveCheckAnswers.h"

namespace {

Variant Field(TDataSet* D, const char* Name) { return D->FieldByName(Name)->Value(); }

struct TTransferBoxTest : ::testing::Test {
  // The editors' employee: the administrator, whose rules open every demo book.
  TAdministratorEmployee Employee;
  TStandInServer Server{"transfer_box"};
  std::shared_ptr<IrotDispatch> Root, Book;
  TrotLinkData Link;
  std::unique_ptr<TvkoOrderBookEditFrame> Editor;
  std::vector<std::string> Messages;
  std::vector<std::pair<std::string, std::unique_ptr<TpulClientDataSet>>> Lookups;
  void SetUp() override {
    Root = Server.Server->NewRoot();
    Link = LogIn(*Root, "admin", "admin");
    std::vector<Variant> A = {Variant(u"OrderBook"), Variant()};
    Book = std::dynamic_pointer_cast<IrotDispatch>(Root->Invoke(DISPID_GetModule, A, {false, true}).AsInterface());
    OrderBookConnectHook() = [P = Server.Providers](TvkoOrderBookFrameTree& B) { B.SetAppServer(P); };
    OrderBookModuleHook() = [this](const TprotCall& Call, std::vector<Variant>& Args) {
      Args[0] = WriteLinkData(Link);
      Book->Invoke(Call.DispID, Args, protByRefFlags(Call));
    };
    TranspQuotaListHook() = [this](const std::vector<std::pair<std::string, Variant>>& Params) {
      TpulClientDataSet D;
      D.SetAppServer(Server.Providers);
      D.SetProviderName("vko_TranspRsrvSeatQuota_QuotaPriceList_Around");
      for (const auto& [Name, Value] : Params)
        D.Params().CreateParam(TranspQuotaListParamType(Name), Name, ptInput).SetValue(Value);
      D.Open();
      return D.Data();
    };
    for (auto [Name, Provider] : {std::pair{"cdsTownLookup", "vkc_Geography_LookupEx"},
                                  {"cdsHotelLookup", "vkc_Hotel_LookupEx"},
                                  {"cdsPortLookup", "vkc_Port_LookupEx"},
                                  {"cdsTripLookup", "vkc_Trip_LookupEx"},
                                  {"cdsTransferLookup", "vkc_Transfer_LookupEx"},
                                  {"cdsPartnerLookup", "vkc_Partner_LookupEx"},
                                  {"cdsOrgLookup", "vkc_Org_LookupEx"},
                                  {"cdsTouristTypeLookup", "vkc_TouristType_LookupEx"},
                                  {"cdsTransportLookup", "vkc_Transport_LookupEx"},
                                  {"cdsTaxSchemeLookup", "vkc_TaxScheme_LookupEx"},
                                  {"cdsCurrencyLookup", "vkc_Currency_Lookup"},
                                  {"cdsOnceOnlySupplierCardLookup", "vkc_OnceOnlySupplierCard_Lookup"}}) {
      auto L = std::make_unique<TpulClientDataSet>();
      L->SetAppServer(Server.Providers);
      L->SetProviderName(Provider);
      L->Open();
      // The program's towns are the geography's fourth level, searched by Id.
      if (std::string(Name) == "cdsTownLookup") {
        L->SetFilter("level = 4");
        L->SetFiltered(true);
        KeyGeographyLevelById(*L);
      }
      RegisterVkcLookup(Name, L.get());
      Lookups.emplace_back(Name, std::move(L));
    }
    SetModalFormTestHook([this](TpulForm& F) {
      if (PassOverSaveChecks(F)) return;
      if (AnswerModalFormYes(F, Messages)) return;
    });
    Editor = std::make_unique<TvkoOrderBookEditFrame>();
    Editor->resize(1280, 860);
  }
  void TearDown() override {
    Editor.reset();
    for (auto& [Name, L] : Lookups) UnregisterVkcLookup(Name);
    OrderBookConnectHook() = nullptr;
    OrderBookModuleHook() = nullptr;
    TranspQuotaListHook() = nullptr;
    SetModalFormTestHook([](TpulForm& F) { ADD_FAILURE() << "unanswered modal form: " << F.objectName().toStdString(); });
  }
  template <class TBox>
  TBox* Open(int32_t Kind) {
    for (TpulAction* A : Editor->TourPointActions())
      if (A->Tag() == Kind && Editor->NavigateTo(A)) return dynamic_cast<TBox*>(Editor->GetCurrentOrderBox());
    return nullptr;
  }
  int64_t Count(const std::string& Sql) { return Server.Server->Database().Query(Sql).Rows[0][0].AsInt64(); }
  // The round trip SU1136 / SU1137 of the book's first and last day, two seats each way.
  void BookRoundTrip() {
    auto* Trip = Open<TvkoOrderBookTripOrderEditBox>(102);
    ASSERT_NE(Trip, nullptr);
    ASSERT_TRUE(Editor->AddNewOrder());
    TDataSet* Orders = Trip->GetDataFrame()->GetDataSet();
    for (auto [Name, Value] : {std::pair{"TripId", Variant(501)}, {"DepartureDate", Variant(TDateTime(46539))},
                               {"TransportClassId", Variant(1)}, {"CarrierId", Variant(44)}, {"DeparturePointId", Variant(11)},
                               {"ArrivalPointId", Variant(7)}})
      Orders->FieldByName(Name)->SetValue(Value);
    Trip->eHasBackTranspOrder->setChecked(true);
    Trip->OnExecuteReservationDialog = [](TvkoTranspReservationDialog& D) {
      D.ThereGrid->item(0, 9)->setText("2");
      D.BackGrid->item(0, 9)->setText("2");
      return D.Reserve();
    };
    Trip->bReserve->click();
    ASSERT_TRUE(Messages.empty()) << Messages.front();
    ASSERT_FALSE(VarIsEmptyValue(Field(Orders, "BackTranspOrderId")));
  }
  int Rows(TvkoOrderBookTransferOrderEditBox* Box) { return Box->dgTransfer->DataController()->RecordCount(); }
  // A new individual transfer AER - Поляна (602) from the airport to hotel 2 by supplier 42 in book 1520,
  // every right held; nothing ordered yet.
  TvkoOrderBookTransferOrderEditBox* NewIndividualTransfer() {
    if (!Editor->Edit(Variant(1), false)) return nullptr;
    Editor->show();
    QApplication::processEvents();
    auto* Box = Open<TvkoOrderBookTransferOrderEditBox>(103);
    if (!Box) return nullptr;
    Box->OnHasRight = [](const std::string&) { return true; };
    if (!Editor->AddNewOrder()) return nullptr;
    Box->eTransferType->setCurrentIndex(Box->eTransferType->findData(1));
    Box->eRoute->setCurrentIndex(2);
    Box->eDeparturePortPoint->SetEditValueAsTyped(Variant(7), true);
    Box->eArrivalHotelId->SetEditValueAsTyped(Variant(2), true);
    Box->eDepTime->SetEditValueAsTyped(Variant(TDateTime(46539.5)), true);
    EXPECT_EQ(VarToIntOrZero(Field(Box->GetDataFrame()->GetDataSet(), "TransferId")), 602);
    // Its only contract partner is the supplier: he is chosen with the transfer, under its contract.
    EXPECT_EQ(VarToIntOrZero(Field(Box->GetDataFrame()->GetDataSet(), "SupplierId")), 42);
    EXPECT_EQ(VarToIntOrZero(Field(Box->GetDataFrame()->GetDataSet(), "GiveByContractId")), 6021);
    EXPECT_EQ(Box->eSupplierId->EditingText(), "Трансфер Юг");
    Box->eSupplierId->SetEditValueAsTyped(Variant(42), true);
    return Box;
  }
};

}  // namespace

TEST_F(TTransferBoxTest, ATransferFromTheAirportToTheHotelAndItsWayBack) {
  ASSERT_TRUE(Editor->Edit(Variant(1), false));
  Editor->show();
  QApplication::processEvents();
  BookRoundTrip();
  auto* Box = Open<TvkoOrderBookTransferOrderEditBox>(103);
  ASSERT_NE(Box, nullptr);
  ASSERT_TRUE(Editor->AddNewOrder());
  TDataSet* Order = Box->GetDataFrame()->GetDataSet();
  ASSERT_TRUE(Order->State() == dsInsert || Order->State() == dsEdit);

  // Port to hotel: the route shows the departure port and the arrival hotel.
  Box->eRoute->setCurrentIndex(2);
  EXPECT_TRUE(Box->pnlDepPort->isVisibleTo(Box));
  EXPECT_FALSE(Box->pnlDepHotel->isVisibleTo(Box));
  EXPECT_TRUE(Box->pnlArrivalHotel->isVisibleTo(Box));
  EXPECT_EQ(Box->gfDeparture->title().toStdString(), "Порт встречи");
  EXPECT_EQ(Box->gfArrival->title().toStdString(), "Отель назначения");
  EXPECT_FALSE(Box->eTransferId->isEnabled());

  // The outbound flight fills the departure side, the hotel order the arrival side.
  Variant Outbound, Return;
  {
    auto A = GetOrderBookDataFrameAccess(Editor->BookInterface());
    TDataSet* T = A->GetTranspOrderDataFrame()->GetDataSet();
    for (T->First(); !T->Eof(); T->Next())
      if (VarToIntOrZero(Field(T, "TripId")) == 501) {
        Outbound = Field(T, "Id");
        Return = Field(T, "BackTranspOrderId");
      }
  }
  ASSERT_FALSE(VarIsEmptyValue(Outbound));
  Box->eLinkedDepTranspOrder->SetEditValueAsTyped(Outbound, true);
  EXPECT_EQ(VarToIntOrZero(Field(Order, "DeparturePointId")), 7);
  EXPECT_EQ(VarToIntOrZero(Field(Order, "DeparturePortId")), 1);
  EXPECT_EQ(VarToIntOrZero(Field(Order, "DepartureTripId")), 501);
  EXPECT_TRUE(VarSameValues(Field(Order, "LinkedDepartureTranspOrderId"), Outbound));
  // A group transfer starts on the day of the arrival.
  const double Start = Field(Order, "DepartureDateTime").AsDouble();
  EXPECT_EQ(Start, 46539.0);
  Box->eLinkedArrivalAbodeOrder->SetEditValueAsTyped(Variant(1), true);
  EXPECT_EQ(VarToIntOrZero(Field(Order, "ArrivalHotelId")), 1);
  EXPECT_EQ(VarToIntOrZero(Field(Order, "ArrivalPointId")), 8);

  // The route is complete: of the transfers serving the airport and the hotel, the one group
  // transfer is offered and chosen; both its contract partners are listed.
  EXPECT_TRUE(Box->eTransferId->isEnabled());
  ASSERT_TRUE(Box->Offers().Active());
  EXPECT_EQ(Box->OfferedTransfers(), std::vector<int32_t>{601});
  EXPECT_EQ(VarToIntOrZero(Field(Order, "TransferId")), 601);
  EXPECT_EQ(VarToIntOrZero(Field(Order, "ArrivalTransferZoneId")), 2);
  EXPECT_EQ(VarToIntOrZero(Field(Order, "DepartureTransferZoneId")), 1);
  EXPECT_FALSE(Box->IsIndividualTransfer());
  EXPECT_EQ(Box->GetMaxSeatQuantity(), 40);
  bool ByRequest = true;
  EXPECT_FALSE(Box->IsTransferInStopSale(Variant(601), ByRequest));
  EXPECT_FALSE(ByRequest);
  // A supplier and an organisation both hold its contracts: neither is chosen for the user.
  EXPECT_TRUE(VarIsEmptyValue(Field(Order, "SupplierId")));
  EXPECT_TRUE(VarIsEmptyValue(Field(Order, "OrgId")));
  Box->eSupplierId->SetEditValueAsTyped(Variant(42), true);
  EXPECT_EQ(VarToIntOrZero(Field(Order, "SupplierId")), 42);
  EXPECT_EQ(VarToIntOrZero(Field(Order, "GiveByContractId")), 6011);
  EXPECT_EQ(VarToStr(Field(Order, "DocNumber")), "ТР-601");
  EXPECT_TRUE(VarIsEmptyValue(Field(Order, "OrgId")));

  // A save without seats is refused.
  std::string Message;
  EXPECT_FALSE(Box->ValidateOrder(Message));
  EXPECT_EQ(Message, "Невозможно сохранение заказа трансфера без мест");

  // Ordered: the two tourists of the linked orders take the seats, once.
  Box->eSeatQuantity->SetEditValueAsTyped(Variant(2), true);
  EXPECT_EQ(VarToIntOrZero(Field(Order, "SeatQuantity")), 2);
  ASSERT_TRUE(Box->bDoOrder->isEnabled());
  Box->bDoOrder->click();
  ASSERT_TRUE(Messages.empty()) << Messages.front();
  EXPECT_TRUE(Box->IsOrdered());
  EXPECT_EQ(Box->bDoOrder->text().toStdString(), "Заказано");
  ASSERT_EQ(Rows(Box), 2);
  TDataSet* Tourists = Box->GetTouristDataFrame()->GetDataSet();
  std::set<int32_t> Seated;
  for (Tourists->First(); !Tourists->Eof(); Tourists->Next()) {
    Seated.insert(VarToIntOrZero(Field(Tourists, "TouristId")));
    EXPECT_EQ(VarToIntOrZero(Field(Tourists, "TouristTypeId")), 1);
  }
  EXPECT_EQ(Seated, (std::set<int32_t>{1, 2}));
  EXPECT_EQ(VarToIntOrZero(Field(Order, "SeatQuantity")), 2);
  // A contact is needed for the driver.
  EXPECT_FALSE(Box->ValidateOrder(Message));
  EXPECT_EQ(Message, "Не заполнено поле \"Для связи\"");
  Box->eForContact->SetEditValueAsTyped(Variant("+7 900 100-20-30"), true);
  Order->FieldByName("ForConnect")->SetValue(Variant("+7 900 100-20-30"));
  EXPECT_TRUE(Box->ValidateOrder(Message)) << Message;
  Box->pcOrderDataDetail->setCurrentWidget(Box->tsOrderDataDetail);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "TransferOrderEditBox").empty());

  // Saved; then the transfer back is offered once, made hotel to port on the return flight and
  // ordered once for the same two tourists.
  ASSERT_TRUE(Editor->Apply()) << (Messages.empty() ? std::string() : Messages.back());
  EXPECT_EQ(Count("SELECT count(*) FROM vko_transferorder WHERE OrderBookId = 1 AND TransferId = 601 AND SupplierId = 42 "
                  "AND DeparturePortId = 1 AND ArrivalHotelId = 1 AND ForConnect = '+7 900 100-20-30'"),
            1);
  EXPECT_EQ(Count("SELECT count(*) FROM vko_transferordertourist t JOIN vko_transferorder o ON o.Id = t.TransferOrderId "
                  "WHERE o.OrderBookId = 1 AND o.DeparturePortId = 1"),
            2);
  Messages.clear();
  for (int I = 0; I < 5; ++I) QApplication::processEvents();
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0], "Создать заказ группового трансфера для заказа перевозки обратно?");
  Box = dynamic_cast<TvkoOrderBookTransferOrderEditBox*>(Editor->GetCurrentOrderBox());
  ASSERT_NE(Box, nullptr);
  Order = Box->GetDataFrame()->GetDataSet();
  // The save gave the flights the server's keys.
  {
    auto A = GetOrderBookDataFrameAccess(Editor->BookInterface());
    TDataSet* T = A->GetTranspOrderDataFrame()->GetDataSet();
    for (T->First(); !T->Eof(); T->Next())
      if (VarToIntOrZero(Field(T, "TripId")) == 501) {
        Outbound = Field(T, "Id");
        Return = Field(T, "BackTranspOrderId");
      }
  }
  // The stand-in stores the outbound leg naming its return leg by the return leg's own key,
  // although the outbound leg was saved first, and the client holds the same keys.
  {
    auto Legs = Server.Server->Database().Query(
        "SELECT o.Id, o.BackTranspOrderId, b.Id FROM vko_transporder o JOIN vko_transporder b ON b.TripId = 502 "
        "AND b.OrderBookId = 1 AND b.IsBackTranspOrder = 1 WHERE o.OrderBookId = 1 AND o.TripId = 501");
    ASSERT_EQ(Legs.Rows.size(), 1u);
    EXPECT_EQ(Legs.Rows[0][1].AsInt64(), Legs.Rows[0][2].AsInt64());
    EXPECT_EQ(Legs.Rows[0][0].AsInt64(), Outbound.AsInt64());
    EXPECT_EQ(Legs.Rows[0][1].AsInt64(), Return.AsInt64());
  }
  EXPECT_EQ(Box->Route(), 0);
  EXPECT_EQ(VarToIntOrZero(Field(Order, "LinkedDepartureAbodeOrderId")), 1);
  EXPECT_EQ(VarToIntOrZero(Field(Order, "DepartureHotelId")), 1);
  EXPECT_EQ(VarToIntOrZero(Field(Order, "ArrivalPortId")), 1);
  EXPECT_EQ(VarToIntOrZero(Field(Order, "ArrivalTripId")), 502);
  // The return leg stands for its outbound order.
  EXPECT_TRUE(VarSameValues(Field(Order, "LinkedArrivalTranspOrderId"), Outbound));
  EXPECT_TRUE(VarSameValues(Box->eLinkedArrivalTranspOrder->EditValue(), Return));
  EXPECT_EQ(VarToIntOrZero(Field(Order, "TransferId")), 601);
  EXPECT_TRUE(Box->IsOrdered());
  EXPECT_EQ(Rows(Box), 2);
  // Ordering it again places nobody twice.
  Box->CreateReturnTransfer();
  EXPECT_EQ(Rows(Box), 2);
  Box->eSupplierId->SetEditValueAsTyped(Variant(42), true);
  Order->FieldByName("ForConnect")->SetValue(Variant("+7 900 100-20-30"));
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "TransferOrderEditBoxReturn").empty());
  Messages.clear();
  ASSERT_TRUE(Editor->Apply()) << (Messages.empty() ? std::string() : Messages.back());
  for (int I = 0; I < 5; ++I) QApplication::processEvents();
  // No third transfer is offered: the way back has its transfer.
  EXPECT_TRUE(Messages.empty()) << Messages.front();
  EXPECT_EQ(Count("SELECT count(*) FROM vko_transferorder WHERE OrderBookId = 1 AND TransferId = 601"), 2);
  EXPECT_EQ(Count("SELECT count(*) FROM vko_transferordertourist t JOIN vko_transferorder o ON o.Id = t.TransferOrderId "
                  "WHERE o.OrderBookId = 1 AND o.ArrivalPortId = 1 AND o.DepartureHotelId = 1"),
            2);
}

// A transfer without a contract from Adler airport to a hotel that is not in the list: the
// arrival hotel is typed after its mode button; the trip is chosen from the port's list, then
// typed; values not taken from a linked order are marked for checking; a save keeps only the
// input the mode shows.
TEST_F(TTransferBoxTest, HotelsAndTripsAreChosenOrTypedByTheirModeButtons) {
  using B = TvkoOrderBookTransferOrderEditBox;
  ASSERT_TRUE(Editor->Edit(Variant(1), false));
  Editor->show();
  QApplication::processEvents();
  auto* Box = Open<B>(103);
  ASSERT_NE(Box, nullptr);
  ASSERT_TRUE(Editor->AddNewOrder());
  TDataSet* Order = Box->GetDataFrame()->GetDataSet();
  Box->eRoute->setCurrentIndex(2);
  auto Mode = [&](B::TInputSide Side) {
    TgarCustomEdit* Lookup = Side == B::isDepTrip   ? static_cast<TgarCustomEdit*>(Box->eDepTripId)
                             : Side == B::isArrTrip ? Box->eArrivalTripId
                             : Side == B::isDepHotel ? Box->eDepHotelId
                                                     : Box->eArrivalHotelId;
    return Lookup->ButtonWidget(Box->ModeButtonIndex(Side));
  };

  // No port yet: the trip is typed.
  EXPECT_TRUE(Box->IsManualInput(B::isDepTrip));
  EXPECT_TRUE(Box->eDepTripNumber->isVisibleTo(Box));
  // The airport's town gives its only port, whose trips are listed: the trip is chosen.
  Box->eDeparturePortPoint->SetEditValueAsTyped(Variant(7), true);
  EXPECT_EQ(VarToIntOrZero(Field(Order, "DeparturePortId")), 1);
  EXPECT_FALSE(Box->IsManualInput(B::isDepTrip));
  EXPECT_FALSE(Box->eDepTripNumber->isVisibleTo(Box));
  EXPECT_TRUE(Box->eDepTripId->InnerControl()->isVisibleTo(Box));
  EXPECT_EQ(Mode(B::isDepTrip)->toolTip().toStdString(), "Режим ручного ввода");
  Box->eDepTripId->SetEditValueAsTyped(Variant(501), true);
  EXPECT_EQ(VarToIntOrZero(Field(Order, "DepartureTripId")), 501);
  // The flight lands at 12:00: the hour at the port.
  EXPECT_EQ(VarToFloatOrZero(Field(Order, "DepartureCheckoutTime")), 0.5);
  // A trip not taken from a transport order of the book needs checking.
  EXPECT_EQ(Box->lDepInfoId->text().toStdString(), "Информация о рейсе:*");
  EXPECT_EQ(Box->lDepInfoId->toolTip().toStdString(), "Требует уточнения");
  EXPECT_TRUE(Box->eDepInfoId->Properties()->ReadOnly());

  // Typed: the reference goes, the number edit takes its place and the information is editable.
  Mode(B::isDepTrip)->click();
  EXPECT_TRUE(Box->IsManualInput(B::isDepTrip));
  EXPECT_TRUE(Mode(B::isDepTrip)->isChecked());
  EXPECT_EQ(Mode(B::isDepTrip)->toolTip().toStdString(), "Режим выбора из списка");
  EXPECT_TRUE(VarIsEmptyValue(Field(Order, "DepartureTripId")));
  EXPECT_EQ(VarToFloatOrZero(Field(Order, "DepartureCheckoutTime")), 0.5);  // kept for the typed trip
  EXPECT_TRUE(Box->eDepTripNumber->isVisibleTo(Box));
  EXPECT_FALSE(Box->eDepTripId->InnerControl()->isVisibleTo(Box));
  EXPECT_FALSE(Box->eDepInfoId->Properties()->ReadOnly());
  EXPECT_EQ(Box->lDepInfoId->text().toStdString(), "Информация о рейсе:");
  Box->eDepTripNumber->SetEditValueAsTyped(Variant("U6 2901"), true);
  EXPECT_EQ(VarToStr(Field(Order, "DepartureTripNumber")), "U6 2901");

  // A group transfer takes its hotel from the list: the hotel's mode button is disabled.
  EXPECT_FALSE(Mode(B::isArrHotel)->isEnabled());
  Box->eArrivalHotelId->ClickButton(Box->ModeButtonIndex(B::isArrHotel));
  EXPECT_FALSE(Box->IsManualInput(B::isArrHotel));
  // Without a contract the hotel may be typed.
  Box->eTransferType->setCurrentIndex(Box->eTransferType->findData(2));
  ASSERT_EQ(Box->GetTransferType(), 2);
  EXPECT_TRUE(Mode(B::isArrHotel)->isEnabled());
  Box->eArrivalHotelPoint->SetEditValueAsTyped(Variant(8), true);
  Mode(B::isArrHotel)->click();
  EXPECT_TRUE(Box->IsManualInput(B::isArrHotel));
  EXPECT_TRUE(VarIsEmptyValue(Field(Order, "ArrivalHotelId")));
  TgarDBMultiLanguageEdit* Name = Box->eArrivalHotelML;
  ASSERT_TRUE(Name->isVisibleTo(Box));
  Name->InnerEdit()->setText(QStringLiteral("Вилла «Магнолия»"));
  Name->InnerEdit()->textEdited(Name->InnerEdit()->text());
  ASSERT_TRUE(Name->ValidateEdit(true));
  EXPECT_EQ(Order->FieldByName("ArrivalHotelName_multilanguage")->AsString(), "Вилла «Магнолия»");
  // A typed check-in hour needs checking; one from the hotel order does not.
  EXPECT_EQ(Box->lArrivalHour->text().toStdString(), "Расчетный час:");
  Box->eArrivalHour->SetEditValueAsTyped(Variant(TDateTime(0.5)), true);
  EXPECT_EQ(Box->lArrivalHour->text().toStdString(), "Расчетный час:*");
  EXPECT_EQ(Box->lArrivalHour->toolTip().toStdString(), "Требует уточнения");
  Box->pcOrderDataDetail->setCurrentWidget(Box->tsOrderDataDetail);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Box, "TransferOrderManualInput").empty());

  // A save keeps only what the modes show: the typed trip number, not a trip reference left in
  // the row; back in list mode the typed number goes.
  Order->FieldByName("DepartureTripId")->SetValue(Variant(501));
  std::string Message;
  Box->ValidateOrder(Message);
  EXPECT_TRUE(VarIsEmptyValue(Field(Order, "DepartureTripId")));
  EXPECT_EQ(VarToStr(Field(Order, "DepartureTripNumber")), "U6 2901");
  Mode(B::isDepTrip)->click();
  EXPECT_FALSE(Box->IsManualInput(B::isDepTrip));
  EXPECT_TRUE(VarIsEmptyValue(Field(Order, "DepartureTripNumber")));
  // A hotel order on the arrival side gives the hour: no mark.
  Mode(B::isArrHotel)->click();
  EXPECT_TRUE(VarIsEmptyValue(Field(Order, "ArrivalHotelName_multilanguage")));
  Box->eLinkedArrivalAbodeOrder->SetEditValueAsTyped(Variant(1), true);
  EXPECT_EQ(VarToIntOrZero(Field(Order, "ArrivalHotelId")), 1);
  EXPECT_EQ(Box->lArrivalHour->text().toStdString(), "Расчетный час:");
  EXPECT_TRUE(Box->lArrivalHour->toolTip().isEmpty());

  // A start before today needs the backdating right: without it the typed day is refused.
  auto Type = [&](const char* Text) {
    Box->eDepTime->InnerEdit()->setText(QString::fromUtf8(Text));
    Box->eDepTime->InnerEdit()->textEdited(Box->eDepTime->InnerEdit()->text());
    return Box->eDepTime->ValidateEdit(false);
  };
  Box->OnHasRight = [](const std::string& Name) { return Name != "asoOrderBookBackdating"; };
  EXPECT_TRUE(Type("01.08.2027 12:00"));
  EXPECT_EQ(VarToFloatOrZero(Field(Order, "DepartureDateTime")), 46600.5);
  EXPECT_FALSE(Type("06.07.2009 12:00"));
  EXPECT_EQ(VarToFloatOrZero(Field(Order, "DepartureDateTime")), 46600.5);
  Box->OnHasRight = [](const std::string&) { return true; };
  EXPECT_TRUE(Type("06.07.2009 12:00"));
  EXPECT_EQ(VarToFloatOrZero(Field(Order, "DepartureDateTime")), 40000.5);
}

// A hotel chosen by hand (or as its town's only one) gives the side's hour from its default hotel
// set: check-in on the arrival, check-out on the departure; without a hotel there is no hour. A trip
// chosen without a flight of the book shows its schedule with the side's hour; a linked flight shows
// its leg's route instead.
TEST_F(TTransferBoxTest, AChosenHotelGivesItsHourAndATripShowsItsSchedule) {
  ASSERT_TRUE(Editor->Edit(Variant(1), false));
  Editor->show();
  QApplication::processEvents();
  BookRoundTrip();
  auto* Box = Open<TvkoOrderBookTransferOrderEditBox>(103);
  ASSERT_NE(Box, nullptr);
  ASSERT_TRUE(Editor->AddNewOrder());
  TDataSet* Order = Box->GetDataFrame()->GetDataSet();
  auto Hour = [&](const char* Name) {
    return Order->FieldByName(Name)->IsNull() ? std::string("-") : FormatDateTime("hh:nn", TDateTime(VarToFloatOrZero(Field(Order, Name))));
  };
  auto Shown = [](TgarDBMultiLanguageEdit* E) { return E->InnerEdit()->text().toStdString(); };

  // Port to hotel: Морская звезда in Sochi checks in at 14:00; the hotel gives its town.
  Box->eRoute->setCurrentIndex(2);
  Box->eArrivalHotelId->SetEditValueAsTyped(Variant(1), true);
  EXPECT_EQ(VarToIntOrZero(Field(Order, "ArrivalPointId")), 8);
  EXPECT_EQ(Hour("ArrivalCheckInTime"), "14:00");
  EXPECT_EQ(Box->lArrivalHour->text().toStdString(), "Расчетный час:*");
  // No hotel, no hour; the town stays.
  Box->eArrivalHotelId->SetEditValueAsTyped(Variant::Null(), true);
  EXPECT_EQ(Hour("ArrivalCheckInTime"), "-");
  EXPECT_EQ(VarToIntOrZero(Field(Order, "ArrivalPointId")), 8);
  Box->eArrivalHotelId->SetEditValueAsTyped(Variant(1), true);
  EXPECT_EQ(Hour("ArrivalCheckInTime"), "14:00");

  // The flight chosen from Adler's list lands at 12:00: its schedule with that hour.
  Box->eDeparturePortPoint->SetEditValueAsTyped(Variant(7), true);
  Box->eDepTripId->SetEditValueAsTyped(Variant(501), true);
  EXPECT_EQ(Hour("DepartureCheckoutTime"), "12:00");
  // (The trip's schedule: its carrier and towns, and the hour as its arrival time; no start is
  // typed yet, so on the book's first day.)
  ASSERT_TRUE(Order->FieldByName("DepartureDateTime")->IsNull());
  const std::string Schedule = Shown(Box->eDepInfoId);
  EXPECT_EQ(Schedule, FormatTripScheduleText(Variant(501), Variant(TDateTime(46539.5)), Variant::Null(), true, VkcCurrentLanguage()));
  EXPECT_EQ(Schedule.rfind("Аэрофлот, Москва - Адлер.", 0), 0u) << Schedule;
  EXPECT_NE(Schedule.find("Время прибытия: 01.06.2027 12:00:00"), std::string::npos) << Schedule;
  // Longer than its box, the schedule reads from its beginning.
  EXPECT_EQ(Box->eDepInfoId->InnerEdit()->cursorPosition(), 0);
  EXPECT_EQ(Box->eDepInfoId->toolTip().toStdString(),
            FormatTripScheduleText(Variant(501), Variant(TDateTime(46539.5)), Variant::Null(), false, VkcCurrentLanguage()));

  // The outbound flight of the book linked: its leg's route.
  Variant Outbound;
  {
    auto A = GetOrderBookDataFrameAccess(Editor->BookInterface());
    TDataSet* T = A->GetTranspOrderDataFrame()->GetDataSet();
    for (T->First(); !T->Eof(); T->Next())
      if (VarToIntOrZero(Field(T, "TripId")) == 501) Outbound = Field(T, "Id");
  }
  Box->eLinkedDepTranspOrder->SetEditValueAsTyped(Outbound, true);
  EXPECT_EQ(Shown(Box->eDepInfoId), "Аэрофлот, SVO (09:00) - AER (12:00)");
  EXPECT_EQ(Box->eDepInfoId->InnerEdit()->cursorPosition(), 0);
  EXPECT_EQ(Box->lDepInfoId->text().toStdString(), "Информация о рейсе:");
  Box->pcOrderDataDetail->setCurrentWidget(Box->tsOrderDataDetail);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Box, "TransferOrderHoursAndTrips").empty());

  // Hotel to port: the hotel checks out at 12:00.
  Box->eRoute->setCurrentIndex(0);
  Box->eDepHotelId->SetEditValueAsTyped(Variant(1), true);
  EXPECT_EQ(VarToIntOrZero(Field(Order, "DeparturePointId")), 8);
  EXPECT_EQ(Hour("DepartureCheckoutTime"), "12:00");
}

// An individual transfer from Adler airport to Горный воздух: its two cars are offered, a car's
// seats bound the seat count (the transfer's own once no car is wished); the supplier's contract is
// shown with its period; the money values are typed on their own page, an empty one being the
// tariff's, and none without a contract.
TEST_F(TTransferBoxTest, TheCarTheContractAndTheCostsOfATransfer) {
  ASSERT_TRUE(Editor->Edit(Variant(1), false));
  Editor->show();
  QApplication::processEvents();
  auto* Box = Open<TvkoOrderBookTransferOrderEditBox>(103);
  ASSERT_NE(Box, nullptr);
  Box->OnHasRight = [](const std::string&) { return true; };
  ASSERT_TRUE(Editor->AddNewOrder());
  TDataSet* Order = Box->GetDataFrame()->GetDataSet();
  Box->eTransferType->setCurrentIndex(Box->eTransferType->findData(1));
  Box->eRoute->setCurrentIndex(2);
  Box->eDeparturePortPoint->SetEditValueAsTyped(Variant(7), true);
  Box->eArrivalHotelId->SetEditValueAsTyped(Variant(2), true);
  Box->eDepTime->SetEditValueAsTyped(Variant(TDateTime(46539.5)), true);
  ASSERT_EQ(Box->OfferedTransfers(), std::vector<int32_t>{602});
  ASSERT_EQ(VarToIntOrZero(Field(Order, "TransferId")), 602);

  // Two cars: none is taken by itself; the Vito seats 7, the transfer 3.
  EXPECT_TRUE(Box->eDesiredTransportId->isEnabled());
  EXPECT_EQ(Box->lDesiredTransportId->text().toStdString(), "Тр-е средство:*");
  EXPECT_EQ(Box->lDesiredTransportId->toolTip().toStdString(), "Не гарантируется конкретная марка автомобиля");
  EXPECT_TRUE(VarIsEmptyValue(Field(Order, "DesiredTransportId")));
  Box->eDesiredTransportId->SetEditValueAsTyped(Variant(22), true);
  EXPECT_EQ(Box->GetMaxSeatQuantity(), 7);
  Box->eSeatQuantity->SetEditValueAsTyped(Variant(6), true);
  EXPECT_EQ(VarToIntOrZero(Field(Order, "SeatQuantity")), 6);
  Box->eDesiredTransportId->SetEditValueAsTyped(Variant::Null(), true);
  EXPECT_EQ(Box->GetMaxSeatQuantity(), 3);
  EXPECT_EQ(VarToIntOrZero(Field(Order, "SeatQuantity")), 3);

  // The supplier's contract.
  Box->eSupplierId->SetEditValueAsTyped(Variant(42), true);
  EXPECT_EQ(VarToIntOrZero(Field(Order, "GiveByContractId")), 6021);
  EXPECT_EQ(Box->eServiceByContract->text().toStdString(), "№ТР-602 от 01.01.2026");
  EXPECT_EQ(Box->eServiceByContract->toolTip().toStdString(), "Договор № ТР-602 (01.01.2026 - 31.12.2028)");
  EXPECT_TRUE(Box->eServiceByContract->isReadOnly());

  // The costs: empty ones are the tariff's; a typed cost goes to its sum and currency.
  auto Text = [](TvkoOrderMoneyEdit* E) { return E->InnerControl()->property("text").toString().toStdString(); };
  EXPECT_EQ(Text(Box->eCost), "(По тарифу)");
  EXPECT_EQ(Text(Box->eCommission), "(По тарифу)");
  EXPECT_TRUE(Box->eNominalCostValue->isVisibleTo(Box->tsCostParams));   // bought under a contract
  EXPECT_FALSE(Box->eInitialCostValue->isVisibleTo(Box->tsCostParams));  // whose tariffs give no initial cost
  Box->eCost->SetEditValueAsTyped(BuildAbsoluteMoneyValuePacket(Variant(4500.0), Variant(1)), true);
  EXPECT_DOUBLE_EQ(VarToFloatOrZero(Field(Order, "Cost")), 4500.0);
  EXPECT_EQ(VarToIntOrZero(Field(Order, "CostCurrencyId")), 1);
  EXPECT_EQ(Text(Box->eCost).find('+'), std::string::npos);
  EXPECT_NE(Text(Box->eCost).find("4"), std::string::npos) << Text(Box->eCost);
  Box->pcOrderDataDetail->setCurrentWidget(Box->tsCostParams);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Box, "TransferOrderCostParams").empty());
  Box->pcOrderDataDetail->setCurrentWidget(Box->tsOrderDataDetail);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Box, "TransferOrderCarAndContract").empty());
  // Without the right to change costs the commission is read only and the nominal cost hidden.
  Box->OnHasRight = [](const std::string& Right) { return Right != "asoOrderBookChangeCost"; };
  Box->UpdateCostEdits();
  EXPECT_TRUE(Box->eCommission->Properties()->ReadOnly());
  EXPECT_FALSE(Box->eNominalCostValue->isVisibleTo(Box->tsCostParams));
  // Without a contract an empty cost is no tariff's, and the tax scheme is the order's own.
  Box->eTransferType->setCurrentIndex(Box->eTransferType->findData(2));
  // The transfer went, and with it the supplier and the contract it was bought under.
  EXPECT_TRUE(Order->FieldByName("TransferId")->IsNull());
  EXPECT_TRUE(Order->FieldByName("SupplierId")->IsNull());
  EXPECT_TRUE(Order->FieldByName("GiveByContractId")->IsNull());
  EXPECT_TRUE(Order->FieldByName("NominalTariffId")->IsNull());
  Box->eCost->SetEditValueAsTyped(Variant::Null(), true);
  EXPECT_EQ(Text(Box->eCost), "");
  EXPECT_TRUE(Box->eTaxSchemeId->isVisibleTo(Box->tsOrderDataDetail));
  EXPECT_FALSE(Box->eTaxSchemeId->Properties()->ReadOnly());
  // The once-only suppliers offered to the agency's book: not the taxi the customer pays himself.
  TDataSource* Offered = Box->eOnceOnlySupplierId->GetProperties()->DropDownListSource();
  ASSERT_NE(Offered, nullptr);
  std::vector<int32_t> Cards;
  for (Offered->DataSet()->First(); !Offered->DataSet()->Eof(); Offered->DataSet()->Next())
    Cards.push_back(VarToIntOrZero(Field(Offered->DataSet(), "Id")));
  EXPECT_EQ(Cards, (std::vector<int32_t>{1, 2, 3}));
  // The Sochi guide works under a commission contract: without a transfer contract both costs are
  // shown. A typed nominal cost stays for another card naming a supplier, and goes with one that
  // names neither a supplier nor a hotel.
  Box->OnHasRight = [](const std::string&) { return true; };
  Box->eOnceOnlySupplierId->SetEditValueAsTyped(Variant(1), true);
  EXPECT_TRUE(Order->FieldByName("GiveByContractId")->IsNull());
  EXPECT_TRUE(Box->eNominalCostValue->isVisibleTo(Box->tsCostParams));
  EXPECT_TRUE(Box->eInitialCostValue->isVisibleTo(Box->tsCostParams));
  Box->eNominalCostValue->SetEditValueAsTyped(BuildAbsoluteMoneyValuePacket(Variant(3000.0), Variant(1)), true);
  EXPECT_DOUBLE_EQ(VarToFloatOrZero(Field(Order, "NominalCost")), 3000.0);
  Box->eOnceOnlySupplierId->SetEditValueAsTyped(Variant(3), true);
  EXPECT_FALSE(Order->FieldByName("NominalCostValue")->IsNull());
  EXPECT_FALSE(Box->eInitialCostValue->isVisibleTo(Box->tsCostParams));
  Box->eOnceOnlySupplierId->SetEditValueAsTyped(Variant(2), true);
  EXPECT_TRUE(Order->FieldByName("NominalCostValue")->IsNull());
  Box->OnHasRight = [](const std::string& Right) { return Right != "asoOrderBookChangeCost"; };
  EXPECT_EQ(VarToIntOrZero(Field(Box->GetDataFrame()->GetDataSet(), "OnceOnlySupplierId")), 2);
  // Its price: the nominal tariff shown, no discount; the nominal value column only with its right.
  Box->pcOrderDataDetail->setCurrentWidget(Box->tsCost);
  TvkoOrderCalcPriceBox* Price = Box->vkoOrderCalcPriceBox;
  EXPECT_TRUE(Price->NonContractOrder);
  EXPECT_TRUE(Price->eNominalTariffId->isVisibleTo(Price));
  TgarGridDBDataController* Costs = Price->gvCost->DataController();
  EXPECT_FALSE(Costs->ColumnByFieldName("DiscountTariffValue")->Visible);
  EXPECT_TRUE(Costs->ColumnByFieldName("NominalTariffValue")->Visible);
  Box->OnHasRight = [](const std::string& Right) { return Right != "asoOrderNominalCost"; };
  Box->UpdateCostControls();
  EXPECT_FALSE(Costs->ColumnByFieldName("NominalTariffValue")->Visible);
  EXPECT_TRUE(Price->eNominalTariffId->isVisibleTo(Price));
  // Back on a contract: the discount again, the nominal tariff only with the right.
  Box->pcOrderDataDetail->setCurrentWidget(Box->tsOrderDataDetail);
  Box->eTransferType->setCurrentIndex(Box->eTransferType->findData(0));
  EXPECT_FALSE(Price->NonContractOrder);
  EXPECT_TRUE(Costs->ColumnByFieldName("DiscountTariffValue")->Visible);
  EXPECT_FALSE(Price->eNominalTariffId->isVisibleTo(Price));
}

// The seats of an individual transfer are confirmed together: checking one asks, and confirms all
// with one moment; unchecking one clears them all. A seat that needs no confirmation shows no box.
TEST_F(TTransferBoxTest, ConfirmingASeatOfAnIndividualTransferConfirmsThemAll) {
  auto* Box = NewIndividualTransfer();
  ASSERT_NE(Box, nullptr);
  Box->eSeatQuantity->SetEditValueAsTyped(Variant(2), true);
  Box->bDoOrder->click();
  ASSERT_EQ(Rows(Box), 2);
  TgarGridDBDataController* Ctl = Box->dgTransfer->DataController();
  TgarGridColumn* Confirmed = Ctl->ColumnByName("gvVko_transferordertouristIsConfirmed");
  ASSERT_NE(Confirmed, nullptr);
  auto Cell = [&](int R) { return Ctl->IndexOfRecord(R, Ctl->IndexOfColumn(Confirmed)); };
  // Ordered without the need of a confirmation: no boxes.
  EXPECT_FALSE(Ctl->data(Cell(0), Qt::CheckStateRole).isValid());
  EXPECT_FALSE(Ctl->flags(Cell(0)) & Qt::ItemIsUserCheckable);
  // The supplier asks for a confirmation of the seats.
  TpulCustomDataFrame* Frame = Box->GetTouristDataFrame();
  TDataSet* Tourists = Frame->GetDataSet();
  for (Tourists->First(); !Tourists->Eof(); Tourists->Next()) {
    ASSERT_TRUE(Frame->Edit());
    Tourists->FieldByName("IsConfirmed")->SetValue(Variant(false));
    ASSERT_TRUE(Frame->Apply());
  }
  EXPECT_EQ(Ctl->data(Cell(0), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
  Messages.clear();
  ASSERT_TRUE(Ctl->setData(Cell(1), int(Qt::Checked), Qt::CheckStateRole));
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0], "Признак \"Подтверждено\" будет проставлен у всех туристов заказа. Продолжить?");
  std::set<double> Moments;
  for (Tourists->First(); !Tourists->Eof(); Tourists->Next()) {
    EXPECT_TRUE(VarToBoolOrFalse(Field(Tourists, "IsConfirmed")));
    Moments.insert(VarToFloatOrZero(Field(Tourists, "ConfirmationDateTime")));
  }
  ASSERT_EQ(Moments.size(), 1u);
  EXPECT_GT(*Moments.begin(), 46000.0);
  EXPECT_EQ(Ctl->data(Cell(0), Qt::CheckStateRole).toInt(), int(Qt::Checked));
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Box, "TransferOrderConfirmedSeats").empty());
  // Without the right to cancel confirmations a confirmed seat stays confirmed.
  Box->OnHasRight = [](const std::string& R) { return R != "asoOrderBookCancelConfirmedStatusChange"; };
  Messages.clear();
  Ctl->setData(Cell(0), int(Qt::Unchecked), Qt::CheckStateRole);
  EXPECT_TRUE(Messages.empty());
  for (Tourists->First(); !Tourists->Eof(); Tourists->Next()) EXPECT_TRUE(VarToBoolOrFalse(Field(Tourists, "IsConfirmed")));
  EXPECT_EQ(Ctl->data(Cell(0), Qt::CheckStateRole).toInt(), int(Qt::Checked));
  Box->OnHasRight = [](const std::string&) { return true; };
  ASSERT_TRUE(Ctl->setData(Cell(0), int(Qt::Unchecked), Qt::CheckStateRole));
  for (Tourists->First(); !Tourists->Eof(); Tourists->Next()) {
    EXPECT_FALSE(VarToBoolOrFalse(Field(Tourists, "IsConfirmed")));
    EXPECT_TRUE(Tourists->FieldByName("ConfirmationDateTime")->IsNull());
  }
  // A new start: the confirmed seats wait for their confirmations again, without their moments.
  ASSERT_TRUE(Ctl->setData(Cell(1), int(Qt::Checked), Qt::CheckStateRole));
  Box->eDepTime->SetEditValueAsTyped(Variant(TDateTime(46540.5)), true);
  ASSERT_EQ(VarToFloatOrZero(Field(Box->GetDataFrame()->GetDataSet(), "DepartureDateTime")), 46540.5);
  for (Tourists->First(); !Tourists->Eof(); Tourists->Next()) {
    EXPECT_FALSE(Tourists->FieldByName("IsConfirmed")->IsNull());
    EXPECT_FALSE(VarToBoolOrFalse(Field(Tourists, "IsConfirmed")));
    EXPECT_TRUE(Tourists->FieldByName("ConfirmationDateTime")->IsNull());
  }
  // Nor is a seat confirmed by a user without it, or without the right to confirm.
  for (const char* Missing : {"asoOrderBookCancelConfirmedStatusChange", "asoOrderBookAllowConfirmedStatusChange"}) {
    Box->OnHasRight = [Missing](const std::string& R) { return R != Missing; };
    Messages.clear();
    Ctl->setData(Cell(1), int(Qt::Checked), Qt::CheckStateRole);
    EXPECT_TRUE(Messages.empty()) << Missing;
    for (Tourists->First(); !Tourists->Eof(); Tourists->Next()) EXPECT_FALSE(VarToBoolOrFalse(Field(Tourists, "IsConfirmed"))) << Missing;
  }
}

// The cells of a seat open only where the user may change them: the confirmation by the
// confirmation rights (a refused box is drawn disabled and takes no click), the tourist and the type
// of a live seat from lists narrowed to what the transfer carries (a type that does not fit the
// tourist's age is refused, or asked for by who may settle tourists by hand), no penalty of a live
// seat.
TEST_F(TTransferBoxTest, ASeatsCellsOpenOnlyWhereTheUserMayChangeThem) {
  ASSERT_TRUE(Editor->Edit(Variant(1), false));
  Editor->show();
  QApplication::processEvents();
  auto* Box = Open<TvkoOrderBookTransferOrderEditBox>(103);
  ASSERT_NE(Box, nullptr);
  Box->OnHasRight = [](const std::string&) { return true; };
  ASSERT_TRUE(Editor->AddNewOrder());
  TDataSet* Order = Box->GetDataFrame()->GetDataSet();
  // The group transfer from Adler airport to Морская звезда, two seats.
  Box->eRoute->setCurrentIndex(2);
  Box->eDeparturePortPoint->SetEditValueAsTyped(Variant(7), true);
  Box->eArrivalHotelId->SetEditValueAsTyped(Variant(1), true);
  Box->eDepTime->SetEditValueAsTyped(Variant(TDateTime(46539.5)), true);
  ASSERT_EQ(VarToIntOrZero(Field(Order, "TransferId")), 601);
  Box->eSupplierId->SetEditValueAsTyped(Variant(42), true);
  Box->eSeatQuantity->SetEditValueAsTyped(Variant(2), true);
  Box->bDoOrder->click();
  ASSERT_EQ(Rows(Box), 2);
  TpulCustomDataFrame* Frame = Box->GetTouristDataFrame();
  TDataSet* Tourists = Frame->GetDataSet();
  // The supplier asks for a confirmation of the seats.
  for (Tourists->First(); !Tourists->Eof(); Tourists->Next()) {
    ASSERT_TRUE(Frame->Edit());
    Tourists->FieldByName("IsConfirmed")->SetValue(Variant(false));
    ASSERT_TRUE(Frame->Apply());
  }
  TgarGridDBDataController* Ctl = Box->dgTransfer->DataController();
  auto Cell = [&](const char* Column, int R) {
    TgarGridColumn* C = Ctl->ColumnByName(std::string("gvVko_transferordertourist") + Column);
    EXPECT_NE(C, nullptr) << Column;
    return Ctl->IndexOfRecord(R, Ctl->IndexOfColumn(C));
  };
  auto Editable = [&](const char* Column, int R) { return bool(Ctl->flags(Cell(Column, R)) & Qt::ItemIsEditable); };
  auto Checkable = [&](int R) { return bool(Ctl->flags(Cell("IsConfirmed", R)) & Qt::ItemIsUserCheckable); };
  EXPECT_TRUE(Checkable(0));
  EXPECT_TRUE(Editable("TouristId", 0));
  EXPECT_TRUE(Editable("TouristTypeId", 1));
  EXPECT_FALSE(Editable("CustomerPenaltyValue", 0));
  EXPECT_FALSE(Editable("SupplierPenaltyValue", 0));
  // Without the right to confirm, a waiting seat's box is shown but takes no click.
  Box->OnHasRight = [](const std::string& R) { return R != "asoOrderBookAllowConfirmedStatusChange"; };
  EXPECT_FALSE(Checkable(0));
  EXPECT_FALSE(Checkable(1));
  EXPECT_EQ(Ctl->data(Cell("IsConfirmed", 0), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
  Box->pcOrderDataDetail->setCurrentWidget(Box->tsOrderDataDetail);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Box, "TransferOrderSeatConfirmationRefused").empty());
  // Without the right to cancel confirmations no box takes a click at all.
  Box->OnHasRight = [](const std::string& R) { return R != "asoOrderBookCancelConfirmedStatusChange"; };
  EXPECT_FALSE(Checkable(0));
  Box->OnHasRight = [](const std::string&) { return true; };
  EXPECT_TRUE(Checkable(1));

  // The lists of a seat's cells, picked in the grid's own editor.
  auto OpenEditor = [&](const QModelIndex& Index) {
    Box->dgTransfer->setCurrentIndex(Index);
    static_cast<QAbstractItemView*>(Box->dgTransfer)->edit(Index);
    return qobject_cast<QComboBox*>(Box->dgTransfer->CellEditor());
  };
  auto IndexOf = [](QComboBox* List, int32_t Id) {
    for (int I = 0; I < List->count(); ++I)
      if (VarToIntOrZero(List->itemData(I).value<Variant>()) == Id) return I;
    return -1;
  };
  auto Pick = [&](QComboBox* List, int32_t Id) {
    ASSERT_NE(IndexOf(List, Id), -1) << Id;
    List->setCurrentIndex(IndexOf(List, Id));
    emit Box->dgTransfer->itemDelegate()->commitData(List);
    emit Box->dgTransfer->itemDelegate()->closeEditor(List, QAbstractItemDelegate::NoHint);
    QApplication::processEvents();
  };
  // Every tourist of the book for a transfer without linked orders (the empty choice first).
  QComboBox* List = OpenEditor(Cell("TouristId", 0));
  ASSERT_NE(List, nullptr);
  EXPECT_EQ(List->count(), 3);
  EXPECT_NE(IndexOf(List, 2), -1);
  EXPECT_NE(List->findText("Иванова Мария Сергеевна"), -1);
  emit Box->dgTransfer->itemDelegate()->closeEditor(List, QAbstractItemDelegate::NoHint);
  QApplication::processEvents();
  // The types the transfer carries: adults, without a seat and infants.
  List = OpenEditor(Cell("TouristTypeId", 0));
  ASSERT_NE(List, nullptr);
  EXPECT_EQ(List->count(), 4);
  EXPECT_EQ(IndexOf(List, 5), -1);
  // An adult is no infant: refused without the right to settle tourists by hand.
  Box->OnHasRight = [](const std::string& R) { return R != "asoOrderBookManualSettlingTourist"; };
  Messages.clear();
  Pick(List, 3);
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0], "Турист по возрасту не может быть выбран на данное место.");
  TField* Type = Tourists->FieldByName("TouristTypeId");
  EXPECT_EQ(VarToIntOrZero(Ctl->GetFieldValue(0, Type)), 1);
  // With it the user is asked, and going on settles him so.
  Box->OnHasRight = [](const std::string&) { return true; };
  Messages.clear();
  List = OpenEditor(Cell("TouristTypeId", 0));
  ASSERT_NE(List, nullptr);
  Pick(List, 3);
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(VarToIntOrZero(Ctl->GetFieldValue(0, Type)), 3);
}

// The wished Vito (22) must be confirmed by the supplier, the E-class (21) need not: ordering with
// the Vito asks once for all seats, and each seat then waits for its confirmation; declined, nothing
// is ordered. With the E-class nothing is asked and no seat waits.
TEST_F(TTransferBoxTest, AWishedVehicleThatNeedsAConfirmationIsAskedForOnce) {
  auto* Box = NewIndividualTransfer();
  ASSERT_NE(Box, nullptr);
  TDataSet* Order = Box->GetDataFrame()->GetDataSet();
  TDataSet* Tourists = Box->GetTouristDataFrame()->GetDataSet();
  const std::string Question = "Заказ трансфера AER-Поляна требует подтверждения. Продолжить?";
  Box->eDesiredTransportId->SetEditValueAsTyped(Variant(22), true);
  ASSERT_EQ(VarToIntOrZero(Field(Order, "DesiredTransportId")), 22);
  EXPECT_TRUE(Box->IsOrderNeedConfirm());
  Box->eSeatQuantity->SetEditValueAsTyped(Variant(2), true);
  // Declined: no seat, not ordered.
  SetModalFormTestHook([this](TpulForm& F) {
    if (PassOverSaveChecks(F)) return;
    if (auto* L = F.findChild<QLabel*>("Message")) Messages.push_back(L->text().toStdString());
    for (const char* B : {"Cancel", "No"})
      if (auto* Button = F.findChild<TpulButton*>(B)) return Button->click();
  });
  Messages.clear();
  Box->bDoOrder->click();
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0], Question);
  EXPECT_EQ(Rows(Box), 0);
  EXPECT_FALSE(Box->IsOrdered());
  // Agreed once, both seats wait for the supplier.
  SetModalFormTestHook([this](TpulForm& F) {
    if (PassOverSaveChecks(F)) return;
    AnswerModalFormYes(F, Messages);
  });
  Messages.clear();
  Box->bDoOrder->click();
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0], Question);
  ASSERT_EQ(Rows(Box), 2);
  for (Tourists->First(); !Tourists->Eof(); Tourists->Next()) {
    EXPECT_FALSE(Tourists->FieldByName("IsConfirmed")->IsNull());
    EXPECT_FALSE(VarToBoolOrFalse(Field(Tourists, "IsConfirmed")));
  }
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Box, "TransferOrderVehicleNeedsConfirmation").empty());
  // Ordered again with the E-class: nothing is asked, no seat waits.
  ASSERT_TRUE(Box->CancelOrder());
  Box->eDesiredTransportId->SetEditValueAsTyped(Variant(21), true);
  EXPECT_FALSE(Box->IsOrderNeedConfirm());
  Box->eSeatQuantity->SetEditValueAsTyped(Variant(2), true);
  Messages.clear();
  Box->bDoOrder->click();
  EXPECT_TRUE(Messages.empty()) << Messages.front();
  ASSERT_EQ(Rows(Box), 2);
  for (Tourists->First(); !Tourists->Eof(); Tourists->Next()) EXPECT_TRUE(Tourists->FieldByName("IsConfirmed")->IsNull());

  // Saved with the Vito, the stored order keeps that its vehicle asks for a confirmation (and that
  // its zones do not).
  ASSERT_TRUE(Box->CancelOrder());
  Box->eDesiredTransportId->SetEditValueAsTyped(Variant(22), true);
  Box->eSeatQuantity->SetEditValueAsTyped(Variant(1), true);
  Messages.clear();
  Box->bDoOrder->click();
  ASSERT_EQ(Rows(Box), 1);
  Box->eForContact->SetEditValueAsTyped(Variant("+7 862 240-00-00"), true);
  ASSERT_TRUE(Editor->Apply()) << (Messages.empty() ? std::string() : Messages.back());
  const std::string Stored = "SELECT count(*) FROM vko_transferorder WHERE TransferId = 602 AND DesiredTransportId = 22 ";
  EXPECT_EQ(Count(Stored + "AND TransportIsNeedConfirm = 1 AND DepTransferZoneIsNeedConfirm = 0 AND ArrTransferZoneIsNeedConfirm = 0"), 1);
}

// The transfer a saved flight offers: the editor opens the transfer page and adds the order; the
// box links it to the book's flight and hotel and orders it for their tourists, from the airport to
// the hotel on the outbound leg and back to the airport on the return leg.
TEST_F(TTransferBoxTest, TheTransferAFlightOffersIsMadeForItsLegAndTheBooksHotel) {
  ASSERT_TRUE(Editor->Edit(Variant(1), false));
  Editor->show();
  QApplication::processEvents();
  BookRoundTrip();
  Variant Outbound, Return;
  {
    auto A = GetOrderBookDataFrameAccess(Editor->BookInterface());
    TDataSet* T = A->GetTranspOrderDataFrame()->GetDataSet();
    for (T->First(); !T->Eof(); T->Next())
      if (VarToIntOrZero(Field(T, "TripId")) == 501) {
        Outbound = Field(T, "Id");
        Return = Field(T, "BackTranspOrderId");
      }
  }
  ASSERT_FALSE(VarIsEmptyValue(Return));
  struct Case {
    int32_t Direction;
    const char *LinkedTransp, *LinkedAbode;
    int32_t Route;
  } Cases[] = {{2, "LinkedDepartureTranspOrderId", "LinkedArrivalAbodeOrderId", 2},
               {0, "LinkedArrivalTranspOrderId", "LinkedDepartureAbodeOrderId", 0}};
  for (const Case& C : Cases) {
    ASSERT_TRUE(Editor->AutoCreateTransferOrder(Variant(0), Variant(C.Direction))) << (Messages.empty() ? "" : Messages.back());
    auto* Box = dynamic_cast<TvkoOrderBookTransferOrderEditBox*>(Editor->GetCurrentOrderBox());
    ASSERT_NE(Box, nullptr);
    TDataSet* Order = Box->GetDataFrame()->GetDataSet();
    EXPECT_EQ(Box->Route(), C.Route);
    EXPECT_EQ(Box->GetTransferType(), 0);
    EXPECT_TRUE(VarSameValues(Field(Order, C.LinkedTransp), Outbound)) << C.Direction;
    EXPECT_EQ(VarToIntOrZero(Field(Order, C.LinkedAbode)), 1);
    EXPECT_TRUE(Box->IsOrdered());
    EXPECT_EQ(Rows(Box), 2);
    EXPECT_EQ(VarToIntOrZero(Field(Order, "SeatQuantity")), 2);
    if (C.Direction == 2) {
      EXPECT_EQ(VarToIntOrZero(Field(Order, "DeparturePortId")), 1);
      EXPECT_EQ(VarToIntOrZero(Field(Order, "ArrivalHotelId")), 1);
    } else {
      EXPECT_EQ(VarToIntOrZero(Field(Order, "DepartureHotelId")), 1);
      EXPECT_TRUE(VarSameValues(Box->eLinkedArrivalTranspOrder->EditValue(), Return));
      Box->pcOrderDataDetail->setCurrentWidget(Box->tsOrderDataDetail);
      QApplication::processEvents();
      EXPECT_FALSE(RenderWidgetToPng(Box, "TransferOrderForTranspOrder").empty());
    }
    Order->FieldByName("ForConnect")->SetValue(Variant("+7 900 100-20-30"));
    ASSERT_TRUE(Box->PostOrder());
  }
  EXPECT_TRUE(Messages.empty()) << Messages.front();
}

// Without a flight in the book the offered transfer says what it lacks and stays as it is.
TEST_F(TTransferBoxTest, TheTransferAFlightOffersNeedsTheFlight) {
  ASSERT_TRUE(Editor->Edit(Variant(1), false));
  Editor->show();
  QApplication::processEvents();
  EXPECT_FALSE(Editor->AutoCreateTransferOrder(Variant(0), Variant(2)));
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0], "Необходимо указать рейс.");
  auto* Box = dynamic_cast<TvkoOrderBookTransferOrderEditBox*>(Editor->GetCurrentOrderBox());
  ASSERT_NE(Box, nullptr);
  EXPECT_FALSE(Box->IsOrdered());
  EXPECT_EQ(Box->Route(), 2);
}

// A stored transfer without a contract shows its type to everyone; the type is offered for new
// orders only with the right to order a non-standard transfer.
TEST_F(TTransferBoxTest, ATransferWithoutAContractIsOfferedOnlyWithItsRight) {
  Server.Server->Database().ExecScript(
      "UPDATE vko_transferorder SET DeparturePortId = 1, ArrivalHotelId = 1, TransferId = NULL WHERE Id = 4;");
  ASSERT_TRUE(Editor->Edit(Variant(2), false));
  Editor->show();
  QApplication::processEvents();
  auto* Box = Open<TvkoOrderBookTransferOrderEditBox>(103);
  ASSERT_NE(Box, nullptr);
  for (bool Right : {false, true}) {
    Box->OnHasRight = [Right](const std::string& Name) { return Right || Name != "asoNonStandardTransferOrderCreate"; };
    Box->RefreshOrderView();
    EXPECT_EQ(Box->GetTransferType(), 2) << Right;
    EXPECT_EQ(Box->eTransferType->currentText().toStdString(), "Не по договору");
    EXPECT_TRUE(Box->IsTransferTypeOffered(0));
    EXPECT_TRUE(Box->IsTransferTypeOffered(1));
    EXPECT_EQ(Box->IsTransferTypeOffered(2), Right);
  }
}

TEST_F(TTransferBoxTest, AStoredTransferOpensWithItsRouteAndType) {
  // Book 1521's transfer from Adler to Sochi, stored with its hotel and port.
  // Its automatic annulment day has passed.
  Server.Server->Database().ExecScript(
      "UPDATE vko_transferorder SET DeparturePortId = 1, ArrivalHotelId = 1, AutoAvoidDate = 46000 WHERE Id = 4;");
  ASSERT_TRUE(Editor->Edit(Variant(2), false));
  Editor->show();
  QApplication::processEvents();
  auto* Box = Open<TvkoOrderBookTransferOrderEditBox>(103);
  ASSERT_NE(Box, nullptr);
  EXPECT_EQ(Box->Route(), 2);
  EXPECT_EQ(Box->eRoute->currentText().toStdString(), "Порт -> Отель");
  EXPECT_EQ(Box->GetTransferType(), 0);
  EXPECT_TRUE(Box->IsOrdered());
  EXPECT_EQ(Rows(Box), 1);
  EXPECT_FALSE(Box->eRoute->isEnabled());
  // The annulment date is shown in the red of a day that has come.
  EXPECT_FALSE(VarIsEmptyValue(Box->vkoAutoAvoidDateBox->deAutoAvoidDate->EditValue()));
  EXPECT_EQ(Box->vkoAutoAvoidDateBox->deAutoAvoidDate->InnerControl()->palette().color(QPalette::Base).rgba(), 0xFFFFC8C0u);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Box, "TransferOrderEditBoxStored").empty());
}

// Book 1521's transfer keeps the driver's voucher for its one tourist: the documents name only the
// order's seated tourists; a document is added with its file and saved; without the right to edit a
// transfer's files documents are only viewed.
TEST_F(TTransferBoxTest, TheDocumentsOfATransferNameItsSeatedTourists) {
  ASSERT_TRUE(Editor->Edit(Variant(2), false));
  Editor->show();
  QApplication::processEvents();
  auto* Box = Open<TvkoOrderBookTransferOrderEditBox>(103);
  ASSERT_NE(Box, nullptr);
  Box->OnHasRight = [](const std::string&) { return true; };
  Box->RefreshOrderView();
  ASSERT_NE(Box->pAttachments, nullptr);
  TvkoOrderAttachmentsPage* Page = Box->pAttachments;
  TDataSet* Docs = Page->Frame()->GetDataSet();
  ASSERT_EQ(Docs->RecordCount(), 1);
  EXPECT_EQ(Docs->FieldByName("Name")->AsString(), "Ваучер на трансфер");
  EXPECT_EQ(Docs->FieldByName("FileFormat")->AsString(), "TXT");
  ASSERT_EQ(Page->dsTourists.RecordCount(), 1);
  Page->dsTourists.First();
  EXPECT_EQ(VarToIntOrZero(Page->dsTourists.FieldByName("Id")->Value()), 3);
  EXPECT_TRUE(Page->bAddDocument->isEnabled());
  const auto File = std::filesystem::temp_directory_path() / ("transfer_doc_" + std::to_string(getpid()) + ".pdf");
  std::ofstream(File, std::ios::binary) << "%PDF-1.4 boarding";
  Page->bAddDocument->click();
  Docs->FieldByName("TouristId")->SetValue(Variant(3));
  Page->OnChooseFile = [&] { return File.string(); };
  ASSERT_TRUE(Page->ChooseAndAttachFile());
  EXPECT_EQ(Docs->FieldByName("FileFormat")->AsString(), "PDF");
  Docs->FieldByName("Name")->SetAsString("Посадочный талон");
  ASSERT_TRUE(Page->Frame()->Apply());
  std::filesystem::remove(File);
  Box->pcOrderDataDetail->setCurrentWidget(Box->tsDocuments);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Box, "TransferOrderDocuments").empty());
  ASSERT_TRUE(Editor->Apply()) << (Messages.empty() ? std::string() : Messages.back());
  EXPECT_EQ(Count("SELECT count(*) FROM vko_transferorderattachmentfile WHERE TransferOrderId = 4 AND TouristId = 3 "
                  "AND FileFormat = 'PDF' AND Name = 'Посадочный талон'"),
            1);
  Box->OnHasRight = [](const std::string& Right) { return Right != "asoOrderBookTransferFileEdit"; };
  Box->RefreshOrderView();
  EXPECT_FALSE(Box->pAttachments->bAddDocument->isEnabled());
  EXPECT_FALSE(Box->pAttachments->bAttachFile->isEnabled());
}

// Book 1521's stored group transfer (one confirmed seat with a cost): "Удалить" offers only the
// annulment, and a refusal leaves the seat; "Аннулировать место" prices the seat on the server, is
// confirmed in the annulment dialog, hides the annulled seat until the book shows its annulled
// lines (then with its moment and the customer's penalty) and is saved.
TEST_F(TTransferBoxTest, ASeatOfAStoredTransferIsAnnulledWithItsPenalty) {
  InitializeOrderBookAvoidanceDialogs();
  std::vector<std::string> Errors;
  AvoidErrorHook() = [&](const std::string& Text) { Errors.push_back(Text); };
  OrderBookRightHook() = [](const std::string&) { return true; };
  // The tourism layer's questions as the program asks them.
  ConfirmWarningHook() = [](const std::string& Text, int32_t) { return ConfirmWarning(Text); };
  struct TUnhook {
    ~TUnhook() {
      AvoidErrorHook() = nullptr;
      OrderBookRightHook() = nullptr;
      ConfirmWarningHook() = nullptr;
      FinalizeOrderBookAvoidanceDialogs();
    }
  } Unhook;
  int AvoidanceDialogs = 0;
  SetModalFormTestHook([&](TpulForm& F) {
    if (PassOverSaveChecks(F)) return;
    if (auto* Avoidance = dynamic_cast<TvkoOrderBookAvoidanceDialog*>(&F)) {
      ++AvoidanceDialogs;
      Avoidance->resize(760, 500);
      QApplication::processEvents();
      EXPECT_FALSE(RenderWidgetToPng(Avoidance, "TransferSeatAvoidance").empty());
      return Avoidance->bOKClick();
    }
    // The question whether to annul a seat that may not be deleted.
    auto* Text = F.findChild<QLabel*>("Message");
    if (Text && Text->text().startsWith("Данное место можно только аннулировать.")) {
      Messages.push_back(Text->text().toStdString());
      if (auto* Cancel = F.findChild<TpulButton*>("Cancel")) return Cancel->click();
    }
    if (AnswerModalFormYes(F, Messages)) return;
  });
  ASSERT_TRUE(Editor->Edit(Variant(2), false));
  Editor->show();
  QApplication::processEvents();
  auto* Box = Open<TvkoOrderBookTransferOrderEditBox>(103);
  ASSERT_NE(Box, nullptr);
  Box->OnHasRight = [](const std::string&) { return true; };
  TDataSet* Seats = Box->GetTouristDataFrame()->GetDataSet();
  ASSERT_EQ(Rows(Box), 1);
  EXPECT_TRUE(Box->bAnnulTouristSeat->isEnabled());
  EXPECT_FALSE(Box->bDelTouristNoSeat->isEnabled());

  // The last seat of a stored group transfer with a cost is not deleted: only annulled, asked.
  Box->bDeleteTouristSeat->click();
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0], "Данное место можно только аннулировать.\r\nПродолжить?");
  EXPECT_EQ(AvoidanceDialogs, 0);
  EXPECT_EQ(Seats->RecordCount(), 1);
  EXPECT_FALSE(VarToBoolOrFalse(Field(Seats, "IsAvoided")));

  Messages.clear();
  Box->bAnnulTouristSeat->click();
  ASSERT_TRUE(Errors.empty()) << Errors.front();
  EXPECT_EQ(AvoidanceDialogs, 1) << (Messages.empty() ? std::string() : Messages.back());
  ASSERT_TRUE(Seats->Locate("Id", Variant(1), 0));
  EXPECT_TRUE(VarToBoolOrFalse(Field(Seats, "IsAvoided")));
  EXPECT_FALSE(VarIsEmptyValue(Field(Seats, "AvoidanceDateTime")));
  EXPECT_GT(Field(Seats, "CustomerPenaltySum").AsDouble(), 0);
  // Hidden until the annulled lines are shown, then with its moment and penalty.
  EXPECT_EQ(Box->dgTransfer->DataController()->FilteredRecordCount(), 0);
  EXPECT_FALSE(Box->bAnnulTouristSeat->isEnabled());
  Box->SetShowAvoided(true);
  EXPECT_EQ(Box->dgTransfer->DataController()->FilteredRecordCount(), 1);
  for (const char* Column : {"gvVko_transferordertouristAvoidanceDateTime", "gvVko_transferordertouristCustomerPenaltyValue"}) {
    TgarGridColumn* C = Box->dgTransfer->DataController()->ColumnByName(Column);
    ASSERT_NE(C, nullptr) << Column;
    EXPECT_TRUE(C->Visible) << Column;
    EXPECT_FALSE(Box->dgTransfer->DataController()->GetDisplayText(0, C).empty()) << Column;
  }
  // The annulled seat's penalties are changed by who holds each side's right; its tourist stays.
  {
    TgarGridDBDataController* Ctl = Box->dgTransfer->DataController();
    auto Editable = [&](const char* Column) {
      TgarGridColumn* C = Ctl->ColumnByName(std::string("gvVko_transferordertourist") + Column);
      return C && (Ctl->flags(Ctl->IndexOfRecord(0, Ctl->IndexOfColumn(C))) & Qt::ItemIsEditable);
    };
    // (The book's invoice lets the order change only with the right to edit after a closing.)
    auto& Rights = TvkoOrderBookEditFrame::ChangeRightsHook();
    const auto Kept = Rights;
    Rights = [](TDataSet&) {
      TvkoChangeRuleRights R;
      R.Avoidance = R.EditAfterPrepaidPaidFixed = true;
      return R;
    };
    EXPECT_TRUE(Editable("CustomerPenaltyValue"));
    EXPECT_TRUE(Editable("SupplierPenaltyValue"));
    EXPECT_FALSE(Editable("TouristId"));
    EXPECT_FALSE(Editable("TouristTypeId"));
    Box->OnHasRight = [](const std::string& R) { return R != "asoOrderBookCustomerPenalty"; };
    EXPECT_FALSE(Editable("CustomerPenaltyValue"));
    EXPECT_TRUE(Editable("SupplierPenaltyValue"));
    Box->OnHasRight = [](const std::string&) { return true; };
    Rights = [](TDataSet&) { return TvkoChangeRuleRights(); };
    EXPECT_FALSE(Editable("SupplierPenaltyValue"));
    Rights = Kept;
  }
  Box->pcOrderDataDetail->setCurrentWidget(Box->tsOrderDataDetail);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "TransferOrderSeatAnnulled").empty());
  Messages.clear();
  ASSERT_TRUE(Editor->Apply()) << (Messages.empty() ? std::string() : Messages.back());
  EXPECT_EQ(Count("SELECT count(*) FROM vko_transferordertourist WHERE Id = 1 AND IsAvoided = 1 AND AvoidanceDateTime IS NOT NULL "
                  "AND CustomerPenaltySum > 0"),
            1);
}

// A book with orders takes another customer only while its booked objects stay on sale to the new
// customer's organisation: refused with the first order it would lose, else every order takes the
// sale tariff the new customer gets.
TEST_F(TTransferBoxTest, ACustomerChangeKeepsTheBookedObjectsOnSale) {
  ASSERT_TRUE(Editor->Edit(Variant(1), false));
  Editor->show();
  QApplication::processEvents();
  BookRoundTrip();
  auto A = GetOrderBookDataFrameAccess(Editor->BookInterface());
  auto Tariffs = [&] {
    std::map<std::string, int32_t> Out;
    auto Read = [&](const char* Kind, TpulCustomDataFrame* Frame) {
      TDataSet* D = Frame->GetDataSet();
      for (D->First(); !D->Eof(); D->Next())
        Out[std::string(Kind) + " " + VarToStr(Field(D, "OrderNumber"))] = VarToIntOrZero(Field(D, "SaleTariffId"));
    };
    Read("hotel", A->GetAbodeOrderDataFrame());
    Read("trip", A->GetTranspOrderDataFrame());
    Read("service", A->GetServiceOrderDataFrame());
    return Out;
  };
  const auto Before = Tariffs();
  TvkoOrderBookChangeCustomerCheckBox Check(Editor->BookInterface());
  Check.cdsCheckOrders.SetAppServer(Server.Providers);

  // The Antalya office does not sell the Moscow - Sochi economy seats: the outbound leg is named.
  Messages.clear();
  EXPECT_FALSE(Check.CheckOrderBookCustomer(Variant(4)));
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0], "Оформленный заказ № 1520/3 по правилам продажи не доступен для данного покупателя.");
  EXPECT_EQ(Tariffs(), Before);
  // Each object once: the hotel quota, the two seat quotas, the service set on its first day.
  EXPECT_EQ(Check.cdsCheckOrders.RecordCount(), 4);

  // The Sochi branch sells them at its own tariff; the return seats, the stay and the services at
  // the price list's.
  Messages.clear();
  EXPECT_TRUE(Check.CheckOrderBookCustomer(Variant(3)));
  EXPECT_TRUE(Messages.empty()) << Messages.front();
  const std::map<std::string, int32_t> Expected = {{"hotel 1", 21}, {"service 2", 24}, {"trip 3", 25}, {"trip 4", 22}};
  EXPECT_EQ(Tariffs(), Expected);
  IvkoSaleTariffIdDataSetProvider* Provider = nullptr;
  Check.CheckTranspQuotas(A->GetTranspOrderDataFrame()->GetDataSet(), Variant(2), Provider);
  ASSERT_EQ(Provider, &Check);
  Variant Tariff;
  Provider->GetTranspQuotaSaleTariff(Variant(1), Tariff);
  EXPECT_EQ(VarToIntOrZero(Tariff), 22);
  EXPECT_TRUE(Provider->AllHaveSaleTariff());
  // A tariff the server still offers for the object stays.
  EXPECT_TRUE(Check.CheckOrderBookCustomer(Variant(2)));
  EXPECT_EQ(Tariffs()["trip 3"], 22);
}

TEST_F(TTransferBoxTest, ACustomerChangeIsRefusedWhileATransferIsStopped) {
  ASSERT_TRUE(Editor->Edit(Variant(2), false));
  TvkoOrderBookChangeCustomerCheckBox Check(Editor->BookInterface());
  Check.cdsCheckOrders.SetAppServer(Server.Providers);
  Messages.clear();
  EXPECT_FALSE(Check.CheckOrderBookCustomer(Variant(3)));
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0], "По объекту размещения заказа № 1521/2 остановлена продажа.");
  Variant Hotel;
  Check.CheckHotelQuotas(Variant(8), Variant(3), Hotel);
  EXPECT_EQ(VarToIntOrZero(Hotel), 21);
  Check.CheckHotelQuotas(Variant(), Variant(3), Hotel);
  EXPECT_TRUE(Hotel.IsNull());
}

// The parameters: distinct ids ascending, 4 bytes each; distinct (id, day) pairs in the rows'
// order, 8 bytes each, days from 1 January 1900; the empty text when nothing is booked.
TEST(ChangeCustomerCheck, TheParametersOfTheBookedObjects) {
  TpulClientDataSet D;
  D.FieldDefs().Add("Id", ftInteger);
  D.FieldDefs().Add("QuotaId", ftInteger);
  D.FieldDefs().Add("Day", ftDateTime);
  D.CreateDataSet();
  auto Bytes = [](const Variant& V) { return VarIsStr(V) ? std::string("text:") + VarToStr(V) : std::string(VarByteArrayBytes(V)); };
  EXPECT_EQ(Bytes(TvkoOrderBookChangeCustomerCheckBox::CollectFieldIds(D, "QuotaId")), "text:");
  struct Row {
    int32_t Quota;
    double Day;
  } Rows[] = {{7, 2.25}, {3, 2.75}, {7, 3.5}, {0, 4}};
  int32_t Id = 0;
  for (const Row& R : Rows) {
    D.Append();
    D.FieldByName("Id")->SetValue(Variant(++Id));
    if (R.Quota) D.FieldByName("QuotaId")->SetValue(Variant(R.Quota));
    D.FieldByName("Day")->SetValue(Variant(TDateTime(R.Day)));
    D.Post();
  }
  EXPECT_EQ(Bytes(TvkoOrderBookChangeCustomerCheckBox::CollectFieldIds(D, "QuotaId")), std::string("\x03\0\0\0\x07\0\0\0", 8));
  // Quota 7 on day 0 (twice, at two times), quota 3 on day 0, quota 7 on day 1.
  EXPECT_EQ(Bytes(TvkoOrderBookChangeCustomerCheckBox::CollectFieldIdDatePairs(D, "QuotaId", "Day")),
            std::string("\x07\0\0\0\0\0\0\0\x03\0\0\0\0\0\0\0\x07\0\0\0\x01\0\0\0", 24));
  std::string Error;
  try {
    TvkoOrderBookChangeCustomerCheckBox::CollectFieldIds(D, "TranspQuotaId");
  } catch (const std::exception& E) {
    Error = E.what();
  }
  EXPECT_EQ(Error, SCheckParamFieldMissing);
  // The provider's answers need a check first.
  TvkoOrderBookChangeCustomerCheckBox Check;
  Error.clear();
  try {
    Check.AllHaveSaleTariff();
  } catch (const std::exception& E) {
    Error = E.what();
  }
  EXPECT_EQ(Error, "Невозможно использовать IvkoSaleTariffIdDataSetProvider. SaleTariffDataSet не открыт");
}
