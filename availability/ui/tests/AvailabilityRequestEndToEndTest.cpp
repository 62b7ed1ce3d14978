// Availability requests against the real stand-in: the desktop's "Запросы наличия" lists the demo
// requests with their orders (a mark only where all orders agree, a cancelled request greyed and the
// only one that may be deleted, the parameters' rules), and the request editor confirms an order,
// saves, and books the confirmed order through the reservation dialog: the request becomes the
// order book, whose editor opens.
#include <gtest/gtest.h>

#include <QApplication>

#include <algorithm>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include "appserver/AppServerDatabase.h"
#include "protocol/protAvailability.h"
#include "availability/ui/vkoAbodeReservationRegistryDlg.h"
#include "orders/customer/vkoOrderBookCustomerBox.h"
#include "availability/ui/vkoAvailabilityRequestEditFrm.h"
#include "availability/ui/vkoAvailabilityRequestViewFrm.h"
#include "availability/ui/vkoHotelAvailabilityView.h"
#include "availability/ui/zepAvailabilityRequestFrames.h"
#include "controls/pulActions.h"
#include "availability/ui/vkoReservationTouristGrid.h"
#include "controls/grid/garCustomEdit.h"
#include "controls/grid/garDataGrid.h"
#include "orders/boxes/vkcPromoActionPrecisePriceBx.h"
#include "controls/grid/garEditProperties.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garLookupComboBox.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulFormRender.h"
#include "framework/garDataFrame.h"
#include "orders/model/vkoOrderBookIntf.h"
#include "runtime/pulMultiLanguage.h"
#include "framework/ui/garEdForm.h"
#include "runtime/pulExceptions.h"
#include "orders/boxes/vkoPriceChangedDlg.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/editor/vkoOrderBookEditorBook.h"
#include "orders/editor/zepOrderBookEditFrm.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"
#include "testkit/DesktopTestKit.h"
#include "testkit/pulDialogAnswers.h"
#include "availability/ui/tests/AvailabilityRequestTestKit.h"

namespace {

int32_t DbValue(TClientOnStandIn& Client, const std::string& Sql) {
  TAppServerDatabase Db(Client.Dir.path().toStdString() + "/appserver.db");
  std::lock_guard G(Db.Lock());
  return VarToIntOrZero(Db.Query(Sql).Rows[0][0]);
}

// Books from the dialog with every question answered yes and no price change shown; nothing may be
// said. The dialog's result for the request editor.
int BookQuietly(TvkoAbodeReservationRegistryDialog& D, bool& Booked) {
  std::vector<std::string> Said;
  AnswerModalFormsYes(Said);
  D.ShowPriceChanges = [](std::unique_ptr<TvkoPriceChangedOrderList>) {};
  try {
    Booked = D.Book();
  } catch (const std::exception& X) {
    ADD_FAILURE() << X.what();
  }
  FailUnansweredModalForms();
  EXPECT_TRUE(Said.empty()) << Said.front();
  return Booked ? int(QDialog::Accepted) : int(QDialog::Rejected);
}

}  // namespace

TEST(AvailabilityRequestEndToEnd, TheListShowsTheRequestsWithTheirOrdersAndKeepsItsParameterRules) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  TvkoAvailabilityRequestViewFrame* View = OpenList(Client);
  ASSERT_NE(View, nullptr);
  ASSERT_TRUE(View->DataFrameParams()->Active());
  // Numbers make the other parameters read-only; clearing them makes them editable again.
  SetParam(View, "DocNumbers", Variant("1901, 1903 1904"));
  for (TgarCustomEdit* E : {View->eDirectionid, View->eTourId, View->eHotelid, View->eDates})
    EXPECT_TRUE(E->Properties()->ReadOnly()) << E->objectName().toStdString();
  View->window()->resize(1200, 700);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(View, "AvailabilityRequestListParams").empty());
  ASSERT_TRUE(View->SetActivePage(View->tsView));
  std::map<int32_t, TShown> Rows = Shown(View);
  ASSERT_EQ(Rows.size(), 3u);
  // 1901: one order sent and confirmed, the other neither: no common mark.
  EXPECT_TRUE(Rows[1901].Confirmed.IsNull());
  EXPECT_TRUE(Rows[1901].Sent.IsNull());
  EXPECT_NE(Rows[1901].Hotels.find("; "), std::string::npos) << Rows[1901].Hotels;
  EXPECT_EQ(Rows[1904].Status, 9);
  EXPECT_FALSE(VarToBoolOrFalse(Rows[1904].Confirmed));
  EXPECT_FALSE(Rows[1904].Confirmed.IsNull());
  EXPECT_EQ(Rows[1903].Status, 10);
  // Only the cancelled request may be deleted.
  for (int32_t Number : {1901, 1903}) {
    ASSERT_TRUE(View->DataSet()->Locate("DocNumber", Variant(Number), 0));
    EXPECT_EQ(View->DataFrame->IsActionAllowed(TpulDataFrameAction::daDelete), Number == 1903) << Number;
  }
  View->GridView->ExpandAllRows();
  View->GridView->FitColumnsToTexts();
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(View, "AvailabilityRequestList").empty());
  // Back on the parameters: without numbers, trip dates or creation dates the list asks for dates.
  ASSERT_TRUE(View->SetActivePage(View->tsParams));
  SetParam(View, "DocNumbers", Variant::Null());
  for (TgarCustomEdit* E : {View->eDirectionid, View->eTourId, View->eHotelid, View->eDates})
    EXPECT_FALSE(E->Properties()->ReadOnly()) << E->objectName().toStdString();
  std::vector<std::string> Said;
  AnswerModalFormsYes(Said);
  EXPECT_FALSE(View->SetActivePage(View->tsView));
  FailUnansweredModalForms();
  EXPECT_EQ(Said, std::vector<std::string>{"Выберите даты: «Даты поездки» или «Дата создания»."});
  // A tour chosen sets its direction and clears the hotel.
  SetParam(View, "HotelId", Variant(3));
  SetParam(View, "TourId", Variant(10));
  EXPECT_EQ(VarToIntOrZero(View->DataFrameParams()->FieldByName("DirectionId")->Value()), 1);
  EXPECT_TRUE(View->DataFrameParams()->FieldByName("HotelId")->IsNull());
}

TEST(AvailabilityRequestEndToEnd, AnOrderConfirmedInTheEditorIsSavedAndTheConfirmedOrderIsBooked) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  TvkoAvailabilityRequestEditFrame* Editor = OpenRequestEditor(Client, 1901);
  ASSERT_NE(Editor, nullptr);
  EXPECT_EQ(Editor->GetIdentityText().rfind("№1901", 0), 0u) << Editor->GetIdentityText();
  EXPECT_EQ(Editor->OrderLinks(1), (std::vector<std::string>{"Забронировать", "Аннулировать"}));
  EXPECT_EQ(Editor->OrderLinks(2), (std::vector<std::string>{"Аннулировать"}));
  EXPECT_FALSE(Editor->eTourPointId->text().isEmpty());
  {
    // The links column is headed by nothing, not by its field's name.
    TgarGridDBDataController* C = Editor->gvOrders->DataController();
    EXPECT_EQ(C->headerData(C->IndexOfColumn(C->ColumnByFieldName("HLA")), Qt::Horizontal).toString(), QString());
  }
  Editor->window()->resize(1150, 600);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor->window(), "AvailabilityRequestEditor").empty());
  // The hotel confirmed the second order: checked, saved, sent as newly confirmed.
  TgarGridColumn* Confirmed = Editor->gvOrders->DataController()->ColumnByName("gvOrdersIsConfirmed");
  ASSERT_NE(Confirmed, nullptr);
  const int Second = [&] {
    TgarGridDBDataController* C = Editor->gvOrders->DataController();
    for (int R = 0; R < C->RecordCount(); ++R)
      if (VarToIntOrZero(C->GetFieldValue(R, C->DataSet()->FieldByName("OrderNumber"))) == 2) return R;
    return -1;
  }();
  ASSERT_GE(Second, 0);
  {
    // The confirmation is a check box, as the sent mark is: no "True"/"False" beside it.
    TgarGridDBDataController* C = Editor->gvOrders->DataController();
    const int Column = C->IndexOfColumn(Confirmed);
    for (int Row = 0; Row < C->rowCount(); ++Row) {
      const QModelIndex Cell = C->index(Row, Column);
      const int Record = Cell.data(TgarGridDBDataController::RecordIndexRole).toInt();
      const int32_t Number = VarToIntOrZero(C->GetFieldValue(Record, C->DataSet()->FieldByName("OrderNumber")));
      EXPECT_EQ(Cell.data(Qt::DisplayRole).toString(), QString()) << Number;
      EXPECT_EQ(Cell.data(Qt::CheckStateRole).toInt(), Number == 1 ? Qt::Checked : Qt::Unchecked) << Number;
      EXPECT_TRUE(C->flags(Cell) & Qt::ItemIsUserCheckable) << Number;
    }
  }
  Confirmed->OnSetUnboundValue(Editor->gvOrders->DataController(), Second, Variant(true));
  EXPECT_EQ(Editor->OrderLinks(2), (std::vector<std::string>{"Забронировать", "Аннулировать"}));
  // Booking waits for the save.
  EXPECT_THROW(Editor->BookOrder(2), std::exception);
  ASSERT_TRUE(Editor->Apply());
  {
    TAppServerDatabase Db(Client.Dir.path().toStdString() + "/appserver.db");
    std::lock_guard G(Db.Lock());
    EXPECT_EQ(VarToIntOrZero(Db.Query("SELECT MIN(IsConfirmed) FROM vko_abodeorderroom WHERE AbodeOrderId = 82").Rows[0][0]), 1);
  }
  // The first order booked: the dialog searches the stay, the tourists are named, the request becomes the book.
  bool Booked = false;
  Editor->RunDialog = [&](TvkoAbodeReservationDialog& Base) {
    auto& D = dynamic_cast<TvkoAbodeReservationRegistryDialog&>(Base);
    EXPECT_EQ(D.windowTitle().toStdString().rfind("Стоимость и оформление заказа: ", 0), 0u);
    EXPECT_GE(D.OfferCount(), 1);
    // The request mode: the order's rooms are chosen as the request holds them; the stay's header,
    // the promo controls and the rooms' editing are not offered.
    EXPECT_EQ(D.RequestBlock().OrderNumber, 1);
    EXPECT_EQ(D.ChosenRooms(), int32_t(D.RequestBlock().RoomPlacings.size()));
    EXPECT_GT(D.ChosenRooms(), 0);
    EXPECT_FALSE(D.pControls->isVisibleTo(&D));
    EXPECT_FALSE(D.vkcPromoActionPrecisePriceBox->isVisibleTo(&D));
    EXPECT_FALSE(D.MasterColumn(TvkoAbodeReservationDialog::RoomsColumn)->Editing);
    if (D.ChosenRooms() == 0 && D.OfferCount() > 0) D.SetRoomQuantity(0, 1);
    TvkoOrderBookCommonLightEditBox* E = D.vkoOrderBookCommonLightEditBox;
    // The request's customer buys; he cannot be changed, and no services are ordered here.
    EXPECT_TRUE(E->vkoOrderBookCustomerBox && E->vkoOrderBookCustomerBox->GetCustomerKind() != ckNone);
    EXPECT_TRUE(E->vkoOrderBookCustomerBox && E->vkoOrderBookCustomerBox->CustomerReadOnly());
    EXPECT_FALSE(D.bShowAdditionalServices->isVisibleTo(&D));
    EXPECT_FALSE(D.bShowAdditionalServices2->isVisibleTo(&D));
    for (int32_t R = 0; R < E->TouristCount(); ++R) E->SetTouristData(R, "Турист " + std::to_string(R + 1), Variant::Null(), "");
    D.show();
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(&D, "AvailabilityRequestBookingDialog").empty());
    return BookQuietly(D, Booked);
  };
  try {
    Editor->BookOrder(1);
  } catch (const std::exception& X) {
    ADD_FAILURE() << X.what();
  }
  ASSERT_TRUE(Booked);
  {
    TAppServerDatabase Db(Client.Dir.path().toStdString() + "/appserver.db");
    std::lock_guard G(Db.Lock());
    EXPECT_EQ(VarToIntOrZero(Db.Query("SELECT Status FROM vko_orderbook WHERE Id = 81").Rows[0][0]), 1);
  }
  TvkoOrderBookEditFrame* Book = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (Book = OpenWindowOf<TvkoOrderBookEditFrame>()) != nullptr; }, 30000));
  Book->window()->close();
}

TEST(AvailabilityRequestEndToEnd, APrivatePersonsRequestIsBookedForHimAsItsFixedBuyer) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  TvkoAvailabilityRequestEditFrame* Editor = OpenRequestEditor(Client, 1905);
  ASSERT_NE(Editor, nullptr);
  ASSERT_EQ(Editor->OrderLinks(1), (std::vector<std::string>{"Забронировать", "Аннулировать"}));
  bool Booked = false;
  Editor->RunDialog = [&](TvkoAbodeReservationDialog& Base) {
    auto& D = dynamic_cast<TvkoAbodeReservationRegistryDialog&>(Base);
    if (D.ChosenRooms() == 0 && D.OfferCount() > 0) D.SetRoomQuantity(0, 1);
    TvkoOrderBookCommonLightEditBox* E = D.vkoOrderBookCommonLightEditBox;
    TvkoOrderBookCustomerBox* Buyer = E->vkoOrderBookCustomerBox;
    EXPECT_NE(Buyer, nullptr);
    if (!Buyer) return int(QDialog::Rejected);
    // The person who asked buys, named, with his card; nobody else can be chosen or searched for.
    EXPECT_EQ(Buyer->GetCustomerKind(), ckPrivatePerson);
    EXPECT_TRUE(Buyer->rbPerson->isChecked());
    EXPECT_TRUE(Buyer->CustomerReadOnly());
    EXPECT_FALSE(Buyer->rbTouragency->isEnabled());
    EXPECT_EQ(Buyer->ePersonalCardId->EditingText(), "ПК-000101");
    for (const TgarEditButton& B : Buyer->ePersonId->GetProperties()->Buttons()) EXPECT_FALSE(B.Visible);
    // He travels unless the user says otherwise: the first tourist is he.
    EXPECT_TRUE(Buyer->eIsTourist->isChecked());
    EXPECT_TRUE(Buyer->eIsTourist->isEnabled());
    EXPECT_GE(E->TouristCount(), 1);
    EXPECT_EQ(E->TouristName(0), "Иванов Иван Петрович");
    // His person record is read with his contact: the tourists dialog reaches it, the header takes
    // his name parts and his tourist row his passport.
    TpulCustomDataFrame* Person = E->GetTouristListEdit()->GetPersonDataFrame();
    EXPECT_EQ(Person, E->dfVkc_person);
    if (Person) {
      EXPECT_EQ(VarToIntOrZero(Person->GetDataSet()->FieldByName("Id")->Value()), 1);
    }
    const TpulLanguageId Rus = LanguageCodeToId("RUS");
    EXPECT_EQ(GetMLText(E->Header()->FieldByName("LastName_multilanguage")->Value(), Rus), u"Иванов");
    EXPECT_EQ(GetMLText(E->Header()->FieldByName("Name_multilanguage")->Value(), Rus), u"Иванов Иван Петрович");
    EXPECT_EQ(E->TouristPassport(0), "4510 123456");
    Buyer->eIsTourist->click();
    EXPECT_EQ(E->TouristName(0), "Турист1");
    Buyer->eIsTourist->click();
    EXPECT_EQ(E->TouristName(0), "Иванов Иван Петрович");
    for (int32_t R = 1; R < E->TouristCount(); ++R) E->SetTouristData(R, "Иванова Мария Сергеевна", Variant::Null(), "");
    D.pcMain->setCurrentWidget(D.tsOrderBookParams);
    D.show();
    QApplication::processEvents();
    // Shown, the customer stays locked and whether he travels is still the user's.
    EXPECT_TRUE(Buyer->eIsTourist->isEnabled());
    EXPECT_FALSE(Buyer->rbTouragency->isEnabled());
    EXPECT_FALSE(Buyer->rbCorporativeClient->isEnabled());
    EXPECT_FALSE(Buyer->eTouragencyId->isEnabled());
    EXPECT_FALSE(Buyer->eCorporativeClientId->isEnabled());
    EXPECT_FALSE(RenderWidgetToPng(&D, "AvailabilityRequestPrivatePersonBooking").empty());
    return BookQuietly(D, Booked);
  };
  // The request's order is booked by the server with the tourists given (call 346), not as a new stay.
  std::vector<int> Calls;
  const auto Server = Editor->vkoReservationBoardLoadBox->CallServer;
  Editor->vkoReservationBoardLoadBox->CallServer = [&Calls, Server](const TprotCall& C, std::vector<Variant>& A) {
    Calls.push_back(C.DispID);
    Server(C, A);
  };
  try {
    Editor->BookOrder(1);
  } catch (const std::exception& X) {
    ADD_FAILURE() << X.what();
  }
  ASSERT_TRUE(Booked);
  EXPECT_NE(std::find(Calls.begin(), Calls.end(), protAvailability::RequestReserve.DispID), Calls.end());
  EXPECT_EQ(std::find(Calls.begin(), Calls.end(), protAvailability::AbodeReserve.DispID), Calls.end());
  {
    // The request became his book, with him among its tourists.
    TAppServerDatabase Db(Client.Dir.path().toStdString() + "/appserver.db");
    std::lock_guard G(Db.Lock());
    const auto Book = Db.Query("SELECT Status, PersonId FROM vko_orderbook WHERE Id = 85");
    ASSERT_EQ(Book.Rows.size(), 1u);
    EXPECT_EQ(VarToIntOrZero(Book.Rows[0][0]), 1);
    EXPECT_EQ(VarToIntOrZero(Book.Rows[0][1]), 1);
    EXPECT_GE(VarToIntOrZero(Db.Query("SELECT COUNT(*) FROM vko_tourist t JOIN vko_abodeorderplace p ON p.TouristId = t.Id "
                                      "WHERE p.AbodeOrderId = 86 AND t.FullName_multilanguage LIKE '%Иванов Иван Петрович%'")
                                 .Rows[0][0]),
              1);
  }
  TvkoOrderBookEditFrame* Book = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (Book = OpenWindowOf<TvkoOrderBookEditFrame>()) != nullptr; }, 30000));
  Book->window()->close();
}

// Before the server books a request's order its tourists are seated on the chosen room's places by
// age: a child alone in the single room fits no place and is refused whoever books, nothing sent; a
// grown-up in it is booked.
TEST(AvailabilityRequestEndToEnd, ARequestsTouristsAreSeatedByAgeBeforeTheServerBooksIt) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  TvkoAvailabilityRequestEditFrame* Editor = OpenRequestEditor(Client, 1905);
  ASSERT_NE(Editor, nullptr);
  std::vector<int> Calls;
  const auto Server = Editor->vkoReservationBoardLoadBox->CallServer;
  Editor->vkoReservationBoardLoadBox->CallServer = [&Calls, Server](const TprotCall& C, std::vector<Variant>& A) {
    Calls.push_back(C.DispID);
    Server(C, A);
  };
  auto Booked = [&Calls] { return std::count(Calls.begin(), Calls.end(), protAvailability::RequestReserve.DispID); };
  bool Done = false;
  Editor->RunDialog = [&](TvkoAbodeReservationDialog& Base) {
    auto& D = dynamic_cast<TvkoAbodeReservationRegistryDialog&>(Base);
    TvkoOrderBookCommonLightEditBox* E = D.vkoOrderBookCommonLightEditBox;
    int32_t Single = -1;
    for (size_t Row = 0; Row < D.Offers.size(); ++Row)
      if (D.Offers[Row].RoomPlacingId == 22) Single = int32_t(Row);
    EXPECT_GE(Single, 0) << "the single placing of the request's one tourist";
    if (Single < 0) return int(QDialog::Rejected);
    // One tourist of his own, not the buyer.
    if (E->vkoOrderBookCustomerBox->eIsTourist->isChecked()) E->vkoOrderBookCustomerBox->eIsTourist->click();
    E->SetTouristCount(1);
    D.SetRoomQuantity(Single, 1);
    D.ShowPriceChanges = [](std::unique_ptr<TvkoPriceChangedOrderList>) {};
    struct Case {
      QDate Born;
      std::vector<std::string> Said;
      bool Booked;
    } Cases[] = {{QDate(2022, 3, 1), {AppendFullStop(TouristAgeMisfitText)}, false}, {QDate(1985, 3, 1), {}, true}};
    for (const Case& C : Cases) {
      const std::string Born = C.Born.toString(Qt::ISODate).toStdString();
      E->SetTouristData(0, "Петров Пётр Ильич", Variant(TDateTime(46023 + QDate(2026, 1, 1).daysTo(C.Born))), "4510 000111");
      std::vector<std::string> Said;
      AnswerModalFormsYes(Said);
      bool Result = false;
      try {
        Result = D.Book();
      } catch (const std::exception& X) {
        ADD_FAILURE() << X.what();
      }
      FailUnansweredModalForms();
      EXPECT_EQ(Result, C.Booked) << Born;
      EXPECT_EQ(Said, C.Said) << Born;
      EXPECT_EQ(Booked(), C.Booked ? 1 : 0) << Born;
      Done = Result;
    }
    return Done ? int(QDialog::Accepted) : int(QDialog::Rejected);
  };
  try {
    Editor->BookOrder(1);
  } catch (const std::exception& X) {
    ADD_FAILURE() << X.what();
  }
  ASSERT_TRUE(Done);
  TvkoOrderBookEditFrame* Book = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (Book = OpenWindowOf<TvkoOrderBookEditFrame>()) != nullptr; }, 30000));
  Book->window()->close();
}

TEST(AvailabilityRequestEndToEnd, TheHotelSearchSwitchesIntoTheRequestModeOnlyForOffersOnRequest) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  TbifDesktopForm* D = Client.Desktop();
  ASSERT_NE(D, nullptr);
  TbifNavBarItem* Item = NavItem(D, "Наличие мест в отелях");
  ASSERT_NE(Item, nullptr);
  Item->click();
  auto* View = dynamic_cast<TvkoHotelAvailabilityViewFrame*>(D->GetCurrentFrame());
  ASSERT_NE(View, nullptr);
  for (int I = 0; I < View->cbHotel->count(); ++I)
    if (View->cbHotel->itemData(I).isValid() && View->cbHotel->itemData(I).toInt() == 1) View->cbHotel->setCurrentIndex(I);
  View->deBeginDate->setDate(QDate(2027, 9, 4));
  View->deEndDate->setDate(QDate(2027, 9, 5));
  View->seNights->setValue(7);
  try {
    View->SearchOffers();
  } catch (const std::exception& E) {
    ADD_FAILURE() << E.what();
  }
  ASSERT_GE(View->gvOffers->rowCount(), 1);
  // Nothing picked: the link switches the mode on and the booking command asks for a request.
  View->gvOffers->clearSelection();
  View->ToggleRequestMode();
  EXPECT_TRUE(View->RequestMode);
  EXPECT_EQ(View->btRequest->text().toStdString(), "Просмотр и оформление запроса наличия");
  EXPECT_NE(View->lRequestMode->text().toStdString().find("Отменить запрос наличия"), std::string::npos);
  View->ToggleRequestMode();
  EXPECT_FALSE(View->RequestMode);
  EXPECT_EQ(View->btRequest->text().toStdString(), "Просмотр стоимости и оформление заказа");
  // An offer whose rooms are guaranteed is no request: refused with the warning.
  View->gvOffers->selectRow(0);
  ASSERT_NE(View->Box->Offers.front().Quantity, -1);
  std::vector<std::string> Said;
  AnswerModalFormsYes(Said);
  View->ToggleRequestMode();
  FailUnansweredModalForms();
  EXPECT_EQ(Said, std::vector<std::string>{"В выбранном предложении наличие номеров гарантировано."});
  EXPECT_FALSE(View->RequestMode);
  // An offer on request switches it on; leaving it is asked.
  View->Box->Offers.front().Quantity = -1;
  View->ToggleRequestMode();
  EXPECT_TRUE(View->RequestMode);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(View, "HotelAvailabilityRequestMode").empty());
  EXPECT_TRUE(View->LeaveRequestMode(true));
  EXPECT_TRUE(View->RequestMode);
  Said.clear();
  AnswerModalFormsYes(Said);
  EXPECT_TRUE(View->LeaveRequestMode(false));
  FailUnansweredModalForms();
  EXPECT_FALSE(View->RequestMode);
}

TEST(AvailabilityRequestEndToEnd, AnAgencyUserSeesItsOwnRequestsAndDeletesNone) {
  // The start-up tells a user who is no employee so; the test answers it.
  std::vector<std::string> Told;
  AnswerModalFormsYes(Told);
  TClientOnStandIn Client(u"agency");
  FailUnansweredModalForms();
  ASSERT_TRUE(Client.Started());
  AnswerModalFormsYes(Told);
  TvkoAvailabilityRequestViewFrame* Opened = OpenList(Client);
  FailUnansweredModalForms();
  ASSERT_NE(Opened, nullptr);
  auto* View = dynamic_cast<TzepAvailabilityRequestViewFrame*>(Opened);
  ASSERT_NE(View, nullptr) << "the agency's list";
  EXPECT_EQ(View->GetToolbarFlags(), 205);
  EXPECT_EQ(View->GetSystemButtons(), 11);
  EXPECT_FALSE(View->eIsNotSentToSupplier->isVisibleTo(View));
  SetParam(View, "DocNumbers", Variant("1901 1903 1904"));
  ASSERT_TRUE(View->SetActivePage(View->tsView));
  std::map<int32_t, TShown> Rows = Shown(View);
  EXPECT_EQ(Rows.size(), 2u);
  EXPECT_EQ(Rows.count(1904), 0u) << "another agency's request";
  EXPECT_FALSE(View->GridView->DataController()->ColumnByFieldName("IsSentToSupplier")->Visible);
  // Even the cancelled request is not deleted.
  ASSERT_TRUE(View->DataSet()->Locate("DocNumber", Variant(1903), 0));
  EXPECT_FALSE(View->DataFrame->IsActionAllowed(TpulDataFrameAction::daDelete));
  View->GridView->ExpandAllRows();
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(View, "AgencyAvailabilityRequestList").empty());
  // The cancelled request in the agency's editor: its delete is refused with the message.
  View->OpenRequest();
  TvkoAvailabilityRequestEditFrame* Editor = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (Editor = OpenWindowOf<TvkoAvailabilityRequestEditFrame>()) != nullptr; }, 30000));
  EXPECT_NE(dynamic_cast<TzepAvailabilityRequestEditFrame*>(Editor), nullptr);
  // It opens as a page of the desktop, named after the request, with no hint.
  auto* Host = qobject_cast<TbifExecutiveEditFrame*>(Editor->parentWidget());
  ASSERT_NE(Host, nullptr) << "a page of the desktop";
  EXPECT_EQ(Client.Desktop()->GetCurrentFrame(), Host);
  TbifExctvFrameInfo Info;
  Host->GetFrameInfo(Info);
  EXPECT_EQ(Info.Caption, BuildEditFrameCaption(Editor));
  EXPECT_EQ(Info.Caption, "Запрос наличия - №1903, Сочи-море [изменение]");
  EXPECT_TRUE(Info.Hint.empty());
  EXPECT_TRUE(Editor->OrderLinks(1).empty()) << "its only order is annulled";
  EXPECT_FALSE(Editor->gvOrders->DataController()->ColumnByFieldName("SentToSupplier")->Visible);
  EXPECT_FALSE(Editor->CanChangeConfirmed());
  std::vector<std::string> Said;
  AnswerModalFormsYes(Said);
  EXPECT_FALSE(Editor->DataFrame()->Delete());
  FailUnansweredModalForms();
  EXPECT_EQ(Said, std::vector<std::string>{std::string(AgencyDeleteRefusedText) + "."});
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor->window(), "AgencyAvailabilityRequestEditor").empty());
  // The book a request became (here the agency's open request 1901) opens in the agency's order
  // book editor; the request's editor stays open.
  Editor->OpenBookedOrderBook(Variant(81));
  TzepOrderBookEditFrame* Book = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (Book = OpenWindowOf<TzepOrderBookEditFrame>()) != nullptr; }, 30000));
  EXPECT_EQ(VarToIntOrZero(Book->Book().BookFrame().GetDataSet()->FieldByName("DocNumber")->Value()), 1901);
  EXPECT_TRUE(Editor->window()->isVisible());
  Book->window()->close();
  Host->CloseDiscarding();
}

// The agency's list starts with its own requests (the customer box on its agency) and narrows to one
// of its customers: here its subagency «7», for which request 1902 was made.
TEST(AvailabilityRequestEndToEnd, AnAgencysListIsItsOwnAndNarrowsToOneOfItsCustomers) {
  std::vector<std::string> Told;
  AnswerModalFormsYes(Told);
  TClientOnStandIn Client(u"agency");
  FailUnansweredModalForms();
  ASSERT_TRUE(Client.Started());
  {
    TAppServerDatabase Db(Client.Dir.path().toStdString() + "/appserver.db");
    std::lock_guard G(Db.Lock());
    Db.Execute("UPDATE vko_orderbook SET SubagencyId = 7 WHERE DocNumber = 1902");
  }
  AnswerModalFormsYes(Told);
  auto* View = dynamic_cast<TzepAvailabilityRequestViewFrame*>(OpenList(Client));
  FailUnansweredModalForms();
  ASSERT_NE(View, nullptr);
  EXPECT_FALSE(View->ViewPageActive()) << "the parameters first";
  ASSERT_TRUE(View->DataFrameParams()->Active());
  EXPECT_EQ(VarToIntOrZero(View->DataFrameParams()->FieldByName("TouragencyId")->Value()), 3) << "the agency's own";
  ASSERT_NE(View->vkoOrderBookCustomerBox, nullptr);
  EXPECT_TRUE(View->vkoOrderBookCustomerBox->isVisibleTo(View));
  for (TgarCustomEdit* E : {View->eDirectionid, View->eTourId, View->eHotelid})
    if (auto* Line = qobject_cast<QLineEdit*>(E->InnerControl())) {
      EXPECT_EQ(Line->placeholderText(), "(Все)");
    }
  // The switches stand below the customer.
  auto* Page = qobject_cast<QGridLayout*>(View->eIsNotConfirmed->parentWidget()->layout());
  ASSERT_NE(Page, nullptr);
  auto RowOf = [Page](QWidget* W) {
    int Row = -1, Column = 0, Rows = 0, Columns = 0;
    Page->getItemPosition(Page->indexOf(W), &Row, &Column, &Rows, &Columns);
    return Row;
  };
  EXPECT_EQ(RowOf(View->eIsNotConfirmed), RowOf(View->vkoOrderBookCustomerBox) + 1);
  EXPECT_EQ(RowOf(View->eIsExistsAvoided), RowOf(View->eIsNotConfirmed) + 2);
  SetParam(View, "DocNumbers", Variant("1901 1902 1903 1904"));
  ASSERT_TRUE(View->SetActivePage(View->tsView));
  std::map<int32_t, TShown> Rows = Shown(View);
  EXPECT_EQ(Rows.size(), 3u);
  EXPECT_EQ(Rows.count(1904), 0u) << "another agency's request";
  ASSERT_TRUE(View->SetActivePage(View->tsParams));
  SetParam(View, "SubagencyId", Variant(7));
  View->window()->resize(1200, 760);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(View, "AgencyAvailabilityRequestParams").empty());
  ASSERT_TRUE(View->SetActivePage(View->tsView));
  Rows = Shown(View);
  ASSERT_EQ(Rows.size(), 1u);
  EXPECT_EQ(Rows.begin()->first, 1902);
}

// A new request as a page of the agent's desktop: the request document takes no new record from its
// editor (requests are made by the hotel search), so the page does not open, silently.
TEST(AvailabilityRequestEndToEnd, ANewRequestPageDoesNotOpenWhenItsEditorCannotStartARecord) {
  std::vector<std::string> Told;
  AnswerModalFormsYes(Told);
  TClientOnStandIn Client(u"agency");
  FailUnansweredModalForms();
  ASSERT_TRUE(Client.Started());
  TbifDesktopForm* D = Client.Desktop();
  ASSERT_NE(D, nullptr);
  IbifExecutiveFrame* Page = nullptr;
  AnswerModalFormsYes(Told);
  EXPECT_THROW(D->CreateExecutiveFrame("TzepAvailabilityRequestExecutiveEditFrame", Page, nullptr, nullptr), EAbort);
  FailUnansweredModalForms();
  EXPECT_EQ(Page, nullptr);
  EXPECT_TRUE(Told.empty());
  EXPECT_EQ(D->GetCurrentFrame(), nullptr);
  EXPECT_TRUE(WaitUntil([D] { return D->findChild<TzepAvailabilityRequestExecutiveEditFrame*>() == nullptr; }));
}

namespace {

// The editor's marks reach the server on saving: "Отправлено" checked goes with the orders' data,
// a confirmation unchecked as withdrawn; "Аннулировать" pressed on each order annuls it, and the
// request whose orders are all annulled is cancelled (status 10) and may then be deleted, as the
// request cancelled from the start may.
TEST(AvailabilityRequestEndToEnd, TheEditorsMarksAreSavedAndAnnullingEveryOrderCancelsTheRequest) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  ASSERT_EQ(DbValue(Client, "SELECT Status FROM vko_orderbook WHERE Id = 81"), 9);
  TvkoAvailabilityRequestEditFrame* Editor = OpenRequestEditor(Client, 1901);
  ASSERT_NE(Editor, nullptr);
  EXPECT_FALSE(Editor->DataFrame()->IsActionAllowed(TpulDataFrameAction::daDelete)) << "its orders stand";
  TgarGridDBTableView* V = Editor->gvOrders;
  TgarGridDBDataController* C = V->DataController();
  // The second order went to the hotel; the hotel took its confirmation of the first back.
  const QModelIndex Sent = OrderCell(V, 2, "gvOrdersSentToSupplier");
  ASSERT_TRUE(Sent.isValid());
  ASSERT_TRUE(C->flags(Sent) & Qt::ItemIsUserCheckable);
  ASSERT_TRUE(C->setData(Sent, Qt::Checked, Qt::CheckStateRole));
  ASSERT_TRUE(C->setData(OrderCell(V, 1, "gvOrdersIsConfirmed"), Qt::Unchecked, Qt::CheckStateRole));
  EXPECT_EQ(Editor->OrderLinks(1), (std::vector<std::string>{"Аннулировать"}));
  ASSERT_TRUE(Editor->Apply());
  EXPECT_EQ(DbValue(Client, "SELECT SentToSupplier FROM vko_abodeorder WHERE Id = 82"), 1);
  EXPECT_EQ(DbValue(Client, "SELECT MAX(IsConfirmed) FROM vko_abodeorderroom WHERE AbodeOrderId = 81"), 0) << "withdrawn";
  EXPECT_EQ(DbValue(Client, "SELECT Status FROM vko_orderbook WHERE Id = 81"), 9);
  EXPECT_EQ(DbValue(Client, "SELECT SentToSupplier FROM vko_abodeorder WHERE Id = 81"), 1) << "the first order's mark kept";
  EXPECT_EQ(DbValue(Client, "SELECT COUNT(*) FROM vko_requestorderwish WHERE AbodeOrderId = 81"), 1) << "its comment kept";
  EXPECT_EQ(C->data(OrderCell(V, 1, "gvOrdersSentToSupplier"), Qt::CheckStateRole).toInt(), Qt::Checked);
  EXPECT_EQ(C->data(OrderCell(V, 1, "gvOrdersOrderWishes_multilanguage"), Qt::DisplayRole).toString(), "Номер на верхнем этаже");
  // Each order annulled by its link: inactive, no links left.
  for (const int32_t Number : {1, 2}) {
    PressOrderLink(V, Number, 0);
    EXPECT_TRUE(WaitUntil([&] { return Editor->OrderLinks(Number).empty(); })) << Number;
  }
  // An annulled order's marks are empty cells (no box, though order 1 stays sent) that take no click;
  // its comment stays editable.
  for (const int32_t Number : {1, 2}) {
    for (const char* Mark : {"gvOrdersSentToSupplier", "gvOrdersIsConfirmed"}) {
      EXPECT_FALSE(C->data(OrderCell(V, Number, Mark), Qt::CheckStateRole).isValid()) << Number << " " << Mark;
      EXPECT_TRUE(C->data(OrderCell(V, Number, Mark), Qt::DisplayRole).toString().isEmpty()) << Number << " " << Mark;
    }
    EXPECT_FALSE(C->flags(OrderCell(V, Number, "gvOrdersSentToSupplier")) & Qt::ItemIsUserCheckable) << Number;
    EXPECT_FALSE(C->flags(OrderCell(V, Number, "gvOrdersIsConfirmed")) & Qt::ItemIsUserCheckable) << Number;
    EXPECT_TRUE(C->flags(OrderCell(V, Number, "gvOrdersOrderWishes_multilanguage")) & Qt::ItemIsEditable) << Number;
  }
  Editor->window()->resize(1150, 600);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor->window(), "AvailabilityRequestEditorAnnulled").empty());
  EXPECT_FALSE(Editor->DataFrame()->IsActionAllowed(TpulDataFrameAction::daDelete)) << "not saved yet";
  ASSERT_TRUE(Editor->Apply());
  EXPECT_EQ(DbValue(Client, "SELECT MIN(IsAvoided) FROM vko_abodeorderroom WHERE AbodeOrderId IN (81, 82)"), 1);
  EXPECT_EQ(DbValue(Client, "SELECT Status FROM vko_orderbook WHERE Id = 81"), 10) << "cancelled";
  EXPECT_TRUE(Editor->DataFrame()->IsActionAllowed(TpulDataFrameAction::daDelete));
  Editor->window()->close();
  // The request cancelled from the start: no links, and it may go.
  TvkoAvailabilityRequestEditFrame* Cancelled = OpenRequestEditor(Client, 1903);
  ASSERT_NE(Cancelled, nullptr);
  EXPECT_TRUE(Cancelled->OrderLinks(1).empty());
  EXPECT_TRUE(Cancelled->DataFrame()->IsActionAllowed(TpulDataFrameAction::daDelete));
  Cancelled->window()->close();
}

}  // namespace

namespace {

// Each agency page of the desktop as the demo agency's user opens it: its class, the desktop's
// system buttons (new window, hide, close) and bar set, and the tools of the parameter page
// ("Очистить параметры" and "Вперед"; "Назад" belongs to the view page).
TEST(AvailabilityRequestEndToEnd, EachAgencyPageHasItsSystemButtonsBarSetAndParameterPageTools) {
  std::vector<std::string> Told;
  AnswerModalFormsYes(Told);
  TClientOnStandIn Client(u"agency");
  FailUnansweredModalForms();
  ASSERT_TRUE(Client.Started());
  TbifDesktopForm* D = Client.Desktop();
  ASSERT_NE(D, nullptr);
  struct TCase {
    const char *Caption, *Class;
    uint16_t Bars;
    const char* Render;
  };
  const TCase Cases[] = {{"Наличие номеров проживания", "TzepAbodePlacesAvailabilityViewFrame", 12, "AgencyPageHotels"},
                         {"Наличие мест перевозки", "TzepTranspPlacesAvailabilityViewFrame", 12, "AgencyPageSeats"},
                         {"Блоки проживания", "TzepAbodeBlocksViewFrame", 12, "AgencyPageBlocks"},
                         {"Запросы наличия", "TzepAvailabilityRequestViewFrame", 205, "AgencyPageRequests"}};
  for (const TCase& C : Cases) {
    TbifNavBarItem* Item = NavItem(D, C.Caption);
    ASSERT_NE(Item, nullptr) << C.Caption;
    AnswerModalFormsYes(Told);
    Item->click();
    FailUnansweredModalForms();
    IbifExecutiveFrame* Page = D->GetCurrentFrame();
    ASSERT_NE(Page, nullptr) << C.Caption;
    EXPECT_STREQ(Page->GetFrame()->metaObject()->className(), C.Class);
    EXPECT_EQ(Page->GetSystemButtons(), 11) << C.Caption;
    EXPECT_EQ(Page->GetToolbarFlags(), C.Bars) << C.Caption;
    TpulActionList* Tools = Page->GetToolActions();
    ASSERT_NE(Tools, nullptr) << C.Caption;
    auto Shown = [&](const char* Name) {
      for (QAction* A : Tools->Actions())
        if (A->objectName() == Name) return A->isVisible();
      ADD_FAILURE() << C.Caption << ": no " << Name;
      return false;
    };
    EXPECT_TRUE(Shown("aClearParams")) << C.Caption;
    EXPECT_TRUE(Shown("aForward")) << C.Caption;
    EXPECT_FALSE(Shown("aBack")) << C.Caption;
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(D, C.Render).empty());
  }
}

}  // namespace

namespace {

// The agency books its request's confirmed order from the request's desktop page: the booked book
// opens in the agency's order book editor, and the request's page stays open and current.
TEST(AvailabilityRequestEndToEnd, AnAgencysBookedRequestOpensInTheAgencysEditorAndItsPageStays) {
  std::vector<std::string> Told;
  AnswerModalFormsYes(Told);
  TClientOnStandIn Client(u"agency");
  FailUnansweredModalForms();
  ASSERT_TRUE(Client.Started());
  AnswerModalFormsYes(Told);
  TvkoAvailabilityRequestViewFrame* View = OpenList(Client);
  FailUnansweredModalForms();
  ASSERT_NE(View, nullptr);
  SetParam(View, "DocNumbers", Variant("1901"));
  ASSERT_TRUE(View->SetActivePage(View->tsView));
  ASSERT_EQ(View->DataSet()->RecordCount(), 1);
  View->OpenRequest();
  TvkoAvailabilityRequestEditFrame* Editor = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (Editor = OpenWindowOf<TvkoAvailabilityRequestEditFrame>()) != nullptr; }, 30000));
  ASSERT_NE(dynamic_cast<TzepAvailabilityRequestEditFrame*>(Editor), nullptr);
  TbifDesktopForm* D = Client.Desktop();
  ASSERT_NE(D, nullptr);
  auto RequestPageShown = [&] {
    IbifExecutiveFrame* F = D->GetCurrentFrame();
    return F && F->GetFrame() && F->GetFrame()->isAncestorOf(Editor);
  };
  ASSERT_TRUE(WaitUntil(RequestPageShown));
  bool Booked = false;
  Editor->RunDialog = [&](TvkoAbodeReservationDialog& Base) {
    auto& Dialog = dynamic_cast<TvkoAbodeReservationRegistryDialog&>(Base);
    TvkoOrderBookCommonLightEditBox* E = Dialog.vkoOrderBookCommonLightEditBox;
    for (int32_t R = 0; R < E->TouristCount(); ++R) E->SetTouristData(R, "Турист " + std::to_string(R + 1), Variant::Null(), "");
    return BookQuietly(Dialog, Booked);
  };
  try {
    Editor->BookOrder(1);
  } catch (const std::exception& X) {
    ADD_FAILURE() << X.what();
  }
  ASSERT_TRUE(Booked);
  TzepOrderBookEditFrame* Book = nullptr;
  EXPECT_TRUE(WaitUntil([&] { return (Book = OpenWindowOf<TzepOrderBookEditFrame>()) != nullptr; }, 30000)) << "the agency's editor";
  EXPECT_TRUE(RequestPageShown()) << "the request's page stays current";
  EXPECT_NE(OpenWindowOf<TvkoAvailabilityRequestEditFrame>(), nullptr) << "the request stays open";
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(D, "AgencyRequestBooked").empty());
  if (Book) Book->window()->close();
}

}  // namespace
