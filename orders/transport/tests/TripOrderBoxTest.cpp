// The transport order box in the order book editor over the stand-in's demo book 1520 in process:
// a new transport order on the Sochi flight, booked round trip through the seat reservation dialog
// (the stand-in holds the seats), comes back as the outbound order and a return order with their
// seats, the book's tourists placed on them.
#include <QAbstractItemDelegate>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

#include <algorithm>

#include "testkit/pulCaptionsFit.h"
#include "testkit/pulDialogAnswers.h"
#include "appserver/tests/TestLogin.h"
#include "clientdata/pulDataFrame.h"
#include "connection/pulConnectionBroker.h"
#include "connection/pulDispatchAppServer.h"
#include "orders/editor/vkoOrderBookEditorBook.h"
#include "controls/pulControls.h"
#include "controls/pulDialogs.h"
#include "controls/grid/garDropDownEdit.h"
#include "controls/pulFormRender.h"
#include "controls/pulForms.h"
#include "orders/boxes/vkoOrderBoxServer.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookFrameTree.h"
#include "orders/transport/vkoOrderBookTripOrderEditBx.h"
#include "orders/transport/vkoTranspOrderServiceDlg.h"
#include "orders/transport/vkoTranspTripDetailDlg.h"
#include "tourism/boxes/vkcTripSetLoadBoxes.h"
#include "orders/transport/vkoAddTicketDlg.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcGeographyLevels.h"
#include "tourism/ui/vkcPricePopups.h"
#include "orders/transport/vkoTranspReservationBoardDlg.h"
#include "orders/transport/vkoTranspReservationInfoDlg.h"
#include "orders/transport/vkoTranspReservationResultsDlg.h"
#include <QDate>
#include <QDateEdit>
#include <QSpinBox>
#include <QTabBar>
#include <QTreeWidget>
#include "protocol/protCheck.h"
#include "orders/editor/vkoOrderBookETicketListBx.h"
#include "orders/editor/vkoOrderBookSmallDlgs.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "testkit/vkcSaveCheckAnswers.h"
#include "runtime/pulTimezone.h"
#include "runtime/pulVariants.h"
#include "testkit/EmployeeTestKit.h"
#include "testkit/OrderBookServerTest.h"

namespace {

// The seat grid's columns of the tourist and the ticket number.
constexpr int TouristColumn = TvkoOrderBookTranspOrderLinkEditBox::colTourist;
constexpr int TicketColumn = TvkoOrderBookTranspOrderLinkEditBox::colTicketNumber;

struct TTripBoxTest : ::testing::Test {
  // The editors' employee: the administrator, whose rules open every demo book.
  TAdministratorEmployee Employee;
  TStandInServer Server{"transport_box"};
  std::shared_ptr<IrotDispatch> Root, Book;
  TrotLinkData Link;
  std::unique_ptr<TvkoOrderBookEditFrame> Editor;
  std::vector<std::string> Messages;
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
    TranspBoardHook() = [this](const std::vector<std::pair<std::string, Variant>>& Params) {
      TpulClientDataSet D;
      D.SetAppServer(Server.Providers);
      D.SetProviderName("vko_TranspReservationBoardLoad");
      for (const auto& [Name, Value] : Params)
        D.Params().CreateParam(Name == "BoardBeginDate" || Name == "BoardEndDate" ? ftDateTime : ftInteger, Name, ptInput).SetValue(Value);
      D.Open();
      return D.Data();
    };
    TripSetLoadBoxConnectHook() = [this](TgarClientDataSet& D) { D.SetAppServer(Server.Providers); };
    ConfirmWarningHook() = [](const std::string& Text, int32_t) { return ConfirmWarning(Text); };
    AnswerModalFormsYes(Messages);
    // The carriers and ports, as the program has them: a leg names its route by them.
    for (auto [Name, Provider] : {std::pair{"cdsPartnerLookup", "vkc_Partner_LookupEx"}, {"cdsPortLookup", "vkc_Port_LookupEx"}})
      UseLookup(Name, Provider);
    Editor = std::make_unique<TvkoOrderBookEditFrame>();
    Editor->resize(1200, 760);
  }
  void UseLookup(const char* Name, const char* Provider) {
    auto L = std::make_unique<TpulClientDataSet>();
    L->SetAppServer(Server.Providers);
    L->SetProviderName(Provider);
    L->Open();
    RegisterVkcLookup(Name, L.get());
    ProgramLookups.emplace_back(Name, std::move(L));
  }
  // The trip sets, services and tourist types as the program's lookups (tourists' ages count on
  // seats then), until the test ends.
  std::vector<std::pair<std::string, std::unique_ptr<TpulClientDataSet>>> ProgramLookups;
  void UseProgramLookups() {
    for (auto [Name, Provider] : {std::pair{"cdsTripSetLookup", "vkc_TripSet_LookupEx"}, {"cdsServiceLookup", "vkc_Service_LookupEx"},
                                  {"cdsServiceTypeLookup", "vkc_ServiceType_LookupEx"}, {"cdsTouristTypeLookup", "vkc_TouristType_LookupEx"}})
      UseLookup(Name, Provider);
  }
  void TearDown() override {
    Editor.reset();
    for (auto& [Name, L] : ProgramLookups) UnregisterVkcLookup(Name);
    ProgramLookups.clear();
    OrderBookConnectHook() = nullptr;
    OrderBookModuleHook() = nullptr;
    TranspQuotaListHook() = nullptr;
    TranspBoardHook() = nullptr;
    TripSetLoadBoxConnectHook() = nullptr;
    ConfirmWarningHook() = nullptr;
    TvkoTranspReservationDialog::TripDetailHook() = nullptr;
    TranspCacheTableHook() = nullptr;
    FailUnansweredModalForms();
  }
  // A new order of demo book 1520 on the Sochi flight of 1 June 2027 in economy class.
  TvkoOrderBookTripOrderEditBox* NewSochiOrder() {
    if (!Editor->Edit(Variant(1), false)) return nullptr;
    Editor->show();
    QApplication::processEvents();
    TvkoOrderBookTripOrderEditBox* Box = OpenTransport();
    if (!Box || !Box->AddOrder()) return nullptr;
    TDataSet* Orders = Box->GetDataFrame()->GetDataSet();
    for (auto [Name, Value] : {std::pair{"TripId", Variant(501)}, {"DepartureDate", Variant(TDateTime(46539))},
                               {"TransportClassId", Variant(1)}, {"CarrierId", Variant(44)}, {"DeparturePointId", Variant(11)},
                               {"ArrivalPointId", Variant(7)}})
      Orders->FieldByName(Name)->SetValue(Value);
    return Box;
  }
  // A new round trip order Moscow - Sochi of demo book 1520, the offer loads answered by the
  // stand-in (counted).
  TvkoOrderBookTripOrderEditBox* NewRoundTripToSochiWithOffers(int& Loads) {
    TranspCacheTableHook() = [this, &Loads](const std::vector<std::pair<std::string, Variant>>& Params) {
      ++Loads;
      TpulClientDataSet D;
      D.SetAppServer(Server.Providers);
      D.SetProviderName("vko_TranspCacheTable_Load");
      for (const auto& [Name, Value] : Params)
        D.Params().CreateParam(Name == "SearchParamsXML" ? ftWideString : Name == "CustomerKind" ? ftInteger : ftBoolean, Name, ptInput)
            .SetValue(Value);
      D.Open();
      return D.Data();
    };
    if (!Editor->Edit(Variant(1), false)) return nullptr;
    Editor->show();
    QApplication::processEvents();
    TvkoOrderBookTripOrderEditBox* Box = OpenTransport();
    if (!Box || !Box->AddOrder()) return nullptr;
    TDataSet* Orders = Box->GetDataFrame()->GetDataSet();
    Orders->FieldByName("DeparturePointId")->SetValue(Variant(11));
    Orders->FieldByName("ArrivalPointId")->SetValue(Variant(7));
    Box->eHasBackTranspOrder->setChecked(true);
    return Box;
  }
  // A new round trip of demo book 1520 chosen on the board (1 and 8 June 2027) and booked in the
  // seat dialog: two economy seats each way, the book's two tourists on them.
  TvkoOrderBookTripOrderEditBox* NewRoundTripOnTheBoard() {
    if (!Editor->Edit(Variant(1), false)) return nullptr;
    Editor->show();
    QApplication::processEvents();
    TvkoOrderBookTripOrderEditBox* Box = OpenTransport();
    if (!Box || !Box->AddOrder()) return nullptr;
    TDataSet* Orders = Box->GetDataFrame()->GetDataSet();
    Orders->FieldByName("DeparturePointId")->SetValue(Variant(11));
    Orders->FieldByName("ArrivalPointId")->SetValue(Variant(7));
    Box->OnExecuteReservationBoard = [](TvkoTranspReservationBoardDialog& B) {
      B.SetRoundTrip(true);
      return B.Choose(false, 0, 3) && B.Choose(true, 0, 10);
    };
    Box->OnExecuteReservationDialog = [](TvkoTranspReservationDialog& D) {
      D.ThereGrid->item(0, 9)->setText("2");
      D.BackGrid->item(0, 9)->setText("2");
      return D.Reserve();
    };
    Box->bReservationBoard->click();
    return Box;
  }
  // The board's choice was booked once in the seat dialog: the Sochi flight with two seats and
  // its return order.
  void ExpectSochiRoundTripBooked(TvkoOrderBookTripOrderEditBox& Box, int Dialogs) {
    TDataSet* Orders = Box.GetDataFrame()->GetDataSet();
    ASSERT_EQ(Dialogs, 1) << (Messages.empty() ? "" : Messages.back());
    EXPECT_EQ(VarToIntOrZero(Orders->FieldByName("TripId")->Value()), 501);
    EXPECT_EQ(Box.gSeats->rowCount(), 2);
    EXPECT_FALSE(VarIsEmptyValue(Orders->FieldByName("BackTranspOrderId")->Value()));
  }
  TvkoOrderBookTripOrderEditBox* OpenTransport() {
    for (TpulAction* A : Editor->TourPointActions())
      if (A->Tag() == 102 && Editor->NavigateTo(A)) return dynamic_cast<TvkoOrderBookTripOrderEditBox*>(Editor->GetCurrentOrderBox());
    return nullptr;
  }
  // Order 1 of the book in its box, edited in a new editor (a test may open several books).
  TvkoOrderBookTripOrderEditBox* OpenFirstOrderOf(int32_t BookId) {
    Editor = std::make_unique<TvkoOrderBookEditFrame>();
    Editor->resize(1200, 760);
    if (!Editor->Edit(Variant(BookId), false)) return nullptr;
    Editor->show();
    QApplication::processEvents();
    TvkoOrderBookTripOrderEditBox* Box = OpenTransport();
    return Box && Box->LocateOrder(Variant(1)) ? Box : nullptr;
  }
  // The outbound leg of demo book 1531's round trip, booked at the carrier's own system, in its box.
  TvkoOrderBookTripOrderEditBox* OpenRemoteRoundTrip() { return OpenFirstOrderOf(22); }
};

}  // namespace

TEST_F(TTripBoxTest, ARoundTripBookedFromTheSeatDialogFillsBothLegs) {
  TvkoOrderBookTripOrderEditBox* Box = NewSochiOrder();
  ASSERT_NE(Box, nullptr);
  TDataSet* Orders = Box->GetDataFrame()->GetDataSet();
  Box->eHasBackTranspOrder->setChecked(true);
  int Shown = 0;
  Box->OnExecuteReservationDialog = [&](TvkoTranspReservationDialog& D) {
    ++Shown;
    // The quota's round-trip fare and the agency's block in it, each way.
    EXPECT_EQ(D.ThereGrid->rowCount(), 2);
    EXPECT_EQ(D.BackGrid->rowCount(), 2);
    D.ThereGrid->item(0, 9)->setText("2");
    D.BackGrid->item(0, 9)->setText("2");
    D.show();
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(&D, "TranspReservationDialogFromBox").empty());
    // The outbound trip's caption shows its stops and time in transit.
    TvkoTranspReservationDialog::TripDetailHook() = [this](TvkoTranspReservationBoardTripDetailDialog& T) {
      T.cdsTripPath.SetAppServer(Server.Providers);
    };
    std::vector<std::unique_ptr<TpulClientDataSet>> Lookups;
    for (auto [Name, Provider] : {std::pair{"cdsTownLookup", "vkc_Geography_LookupEx"}}) {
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
      Lookups.push_back(std::move(L));
    }
    bool Detailed = false;
    D.OnTripDetail = [&](TvkoTranspReservationBoardTripDetailDialog& T) {
      Detailed = true;
      EXPECT_EQ(T.Grid->rowCount(), 2);
      EXPECT_EQ(T.Grid->item(0, 0)->text().toStdString(), "Москва");  // the town's name, not its id
      EXPECT_EQ(T.Grid->item(0, 2)->text().toStdString(), "09:00");
      EXPECT_EQ(T.Grid->item(1, 3)->text().toStdString(), "12:00");
      EXPECT_EQ(T.lTimeInTrip->text().toStdString(), "Время в пути: 3 часа ");
      EXPECT_NE(T.windowTitle().toStdString().find("Рейс туда: "), std::string::npos);
      T.show();
      QApplication::processEvents();
      EXPECT_FALSE(RenderWidgetToPng(&T, "TranspTripDetailDialog").empty());
    };
    D.ShowTripDetail(false);
    EXPECT_TRUE(Detailed);
    UnregisterVkcLookup("cdsTownLookup");
    return D.Reserve();
  };
  Box->bReserve->click();
  ASSERT_EQ(Shown, 1) << (Messages.empty() ? "" : Messages.back());
  EXPECT_TRUE(Messages.empty()) << Messages.front();
  // Two seats on the outbound order, the book's tourists on them; a return order with its seats.
  ASSERT_EQ(Box->gSeats->rowCount(), 2);
  EXPECT_FALSE(Box->gSeats->item(0, TouristColumn)->text().isEmpty());
  EXPECT_FALSE(Box->gSeats->item(1, TouristColumn)->text().isEmpty());
  EXPECT_FALSE(VarIsEmptyValue(Orders->FieldByName("BackTranspOrderId")->Value()));
  EXPECT_EQ(VarToIntOrZero(Orders->FieldByName("TripId")->Value()), 501);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "TripOrderEditBox").empty());
  // Every caption of the legs' seat and service grids is read whole, with rows or without.
  for (auto* Leg : Box->findChildren<TvkoOrderBookTranspOrderLinkEditBox*>())
    for (QTableWidget* G : {Leg->gTranspPlace, Leg->gvVko_transporderservice}) ExpectCaptionsFit(*G);
  int Legs = 0;
  for (Orders->First(); !Orders->Eof(); Orders->Next())
    if (VarToIntOrZero(Orders->FieldByName("TripId")->Value()) == 502) ++Legs;
  EXPECT_EQ(Legs, 1);
  // A ticket for the first seat: a file without a number is refused, then the number is taken.
  {
    const QString File = QDir::current().absoluteFilePath("ticket-555.pdf");
    QFile Ticket(File);
    ASSERT_TRUE(Ticket.open(QIODevice::WriteOnly));
    Ticket.write("%PDF-1.4 ticket");
    Ticket.close();
    int Asked = 0;
    AddTicketDialogHook() = [&](TvkoAddTicketDialog& T) {
      ++Asked;
      EXPECT_EQ(T.windowTitle().toStdString(), "Добавление билета");
      EXPECT_TRUE(T.eTicketNumber->text().isEmpty());
      T.eTicketFile->setText(File);
      Messages.clear();
      T.bOK->click();
      EXPECT_TRUE(T.isVisible());
      ASSERT_EQ(Messages.size(), 1u);
      EXPECT_EQ(Messages[0], "Не заполнено поле \"№ билета\".");
      T.eTicketNumber->setText("  555 2104567890 ");
      QApplication::processEvents();
      EXPECT_FALSE(RenderWidgetToPng(&T, "AddTicketDialog").empty());
      T.bOK->click();
    };
    Box->gSeats->setCurrentCell(0, 0);
    Box->bAddTicket->click();
    AddTicketDialogHook() = nullptr;
    EXPECT_EQ(Asked, 1);
    // The seat row keeps the number (the grid reads it back from the seat).
    EXPECT_EQ(Box->gSeats->item(0, TicketColumn)->text().toStdString(), "555 2104567890");
    EXPECT_TRUE(Box->gSeats->item(1, TicketColumn)->text().isEmpty());
    // The order row is posted with its seat, not left in editing.
    EXPECT_EQ(Orders->State(), dsBrowse);
    EXPECT_FALSE(Box->GetDataFrame()->IsEditing());
    TDataSet* Seats = GetTranspOrderSeatDataSet(*Orders);
    Seats->First();
    EXPECT_EQ(Seats->FieldByName("TicketFormat")->AsString(), "PDF");
    EXPECT_FALSE(Seats->FieldByName("TicketData")->IsNull());
    // A blank number removes the ticket: its file and format go with it.
    AddTicketDialogHook() = [&](TvkoAddTicketDialog& T) {
      T.eTicketNumber->setText("  ");
      T.bOK->click();
    };
    Box->bAddTicket->click();
    AddTicketDialogHook() = nullptr;
    Seats->First();
    for (const char* Name : {"TicketNumber", "TicketData", "TicketFormat"}) EXPECT_TRUE(Seats->FieldByName(Name)->IsNull()) << Name;
    EXPECT_TRUE(Orders->FieldByName("Timelimit")->IsNull());
    EXPECT_TRUE(Box->gSeats->item(0, TicketColumn)->text().isEmpty());
    QFile::remove(File);
  }
  // Cancelling the edit releases the seats the booking holds on the server.
  ASSERT_EQ(Box->ReservationIds().size(), 2u);
  // The book keeps each leg's reservations too, for a cancel or close of the whole book.
  auto& Kept = static_cast<TvkoOrderBookEditorBook&>(Editor->Book());
  EXPECT_EQ(Kept.ReservationIdsOfKind(102).size(), 2u);
  EXPECT_EQ(Kept.Reservations().size(), 2u);
  const auto Held = Server.Server->Database().Query("SELECT COUNT(*) FROM vko_transpreservation WHERE Released = 0");
  EXPECT_EQ(Held.Rows[0][0].AsInt64(), 2);
  Box->CancelOrderEdit();
  const auto After = Server.Server->Database().Query("SELECT COUNT(*) FROM vko_transpreservation WHERE Released = 0");
  EXPECT_EQ(After.Rows[0][0].AsInt64(), 0);
  EXPECT_TRUE(Box->ReservationIds().empty());
  EXPECT_TRUE(Kept.ReservationIdsOfKind(102).empty());
}

TEST_F(TTripBoxTest, TheBoardChoosesTheDaysAndTheSeatDialogBooksThem) {
  ASSERT_TRUE(Editor->Edit(Variant(1), false));
  Editor->show();
  QApplication::processEvents();
  TvkoOrderBookTripOrderEditBox* Box = OpenTransport();
  ASSERT_NE(Box, nullptr);
  ASSERT_TRUE(Box->AddOrder());
  TDataSet* Orders = Box->GetDataFrame()->GetDataSet();
  Orders->FieldByName("DeparturePointId")->SetValue(Variant(11));
  Orders->FieldByName("ArrivalPointId")->SetValue(Variant(7));
  int Boards = 0, Dialogs = 0;
  Box->OnExecuteReservationBoard = [&](TvkoTranspReservationBoardDialog& B) {
    ++Boards;
    B.SetRoundTrip(true);
    EXPECT_EQ(B.RowCount(false), 2);  // SU1136 in economy and business
    EXPECT_EQ(B.RowCount(true), 2);
    EXPECT_EQ(B.DayCount(), 14);
    EXPECT_EQ(B.CellText(false, 0, 3), "14");
    EXPECT_EQ(B.CellText(false, 1, 3), "4");
    // The hint: the seats, and the trip's ports and times from the board's timetable details.
    const std::string Hint = B.CellHint(false, 0, 3);
    EXPECT_EQ(Hint.rfind("Количество мест: 14\n", 0), 0u) << Hint;
    EXPECT_NE(Hint.find("в 09:00"), std::string::npos) << Hint;
    EXPECT_NE(Hint.find("Прибытие: "), std::string::npos) << Hint;
    EXPECT_TRUE(B.Choose(false, 0, 3));   // 1 June, the book's first day
    EXPECT_TRUE(B.Choose(true, 0, 10));   // 8 June, its last
    B.show();
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(&B, "TranspReservationBoard").empty());
    return true;
  };
  Box->OnExecuteReservationDialog = [&](TvkoTranspReservationDialog& D) {
    ++Dialogs;
    // The return trip's caption (a link to its stops) names the trip and its day.
    EXPECT_EQ(D.lBack->text().toStdString(), "<a href=\"trip\">Рейс обратно: 502 08.06.2027</a>");
    D.ThereGrid->item(0, 9)->setText("2");
    D.BackGrid->item(0, 9)->setText("2");
    return D.Reserve();
  };
  Box->bReservationBoard->click();
  EXPECT_EQ(Boards, 1);
  ExpectSochiRoundTripBooked(*Box, Dialogs);
}

// Before a seat takes another tourist the user is asked what the change touches: a tourist too
// young for the seat only for a user who may settle tourists by hand, and a tourist who already
// flies in another order of the book then; a refusal leaves the seat as it was.
TEST_F(TTripBoxTest, ATouristChangeAsksWhatItTouches) {
  UseProgramLookups();
  TvkoOrderBookTripOrderEditBox* Box = NewRoundTripOnTheBoard();
  ASSERT_NE(Box, nullptr);
  TDataSet* Orders = Box->GetDataFrame()->GetDataSet();
  ASSERT_EQ(Box->gSeats->rowCount(), 2) << (Messages.empty() ? "" : Messages.back());
  const Variant Outbound = Orders->FieldByName("OrderNumber")->Value();
  TpulCustomDataFrame* Tourists = Editor->Book().GetTouristDataFrame();
  auto AddTourist = [&](const char* Name, double BirthDate) {
    EXPECT_TRUE(Tourists->New());
    Tourists->GetDataSet()->FieldByName("FullName_multilanguage")->SetAsString(Name);
    Tourists->GetDataSet()->FieldByName("BirthDate")->SetValue(Variant(TDateTime(BirthDate)));
    EXPECT_TRUE(Tourists->Apply());
    return Tourists->GetDataSet()->FieldByName("Id")->Value();
  };
  const Variant Infant = AddTourist("Кузнецов Пётр", 46300);    // about a year old in June 2027
  const Variant Traveller = AddTourist("Орлова Анна", 31000);
  // Another flight of the book on the same day holds the traveller.
  ASSERT_TRUE(Box->AddOrder());
  const Variant Other = Orders->FieldByName("OrderNumber")->Value();
  for (auto [Name, Value] : {std::pair{"TripId", Variant(501)}, {"DepartureDate", Variant(TDateTime(46539))},
                             {"ArrivalDateTime", Variant(TDateTime(46539.5))}, {"TransportClassId", Variant(1)},
                             {"DeparturePointId", Variant(11)}, {"ArrivalPointId", Variant(7)}})
    Orders->FieldByName(Name)->SetValue(Value);
  TpulCustomDataFrame* SeatFrame = GetNestedFrame(Box->GetDataFrame(), dfnTranspOrderSeat);
  ASSERT_TRUE(SeatFrame->New());
  SeatFrame->GetDataSet()->FieldByName("TouristTypeId")->SetValue(Variant(1));
  SeatFrame->GetDataSet()->FieldByName("TouristId")->SetValue(Traveller);
  ASSERT_TRUE(SeatFrame->Apply());
  ASSERT_TRUE(Box->GetDataFrame()->Apply());
  ASSERT_TRUE(Box->LocateOrder(Outbound));
  bool Refuse = false;
  SetModalFormTestHook([&](TpulForm& F) {
    if (auto* L = F.findChild<QLabel*>("Message"); L && Refuse) {
      Messages.push_back(L->text().toStdString());
      if (auto* Cancel = F.findChild<TpulButton*>("Cancel")) return Cancel->click();
    }
    AnswerModalFormYes(F, Messages);
  });
  auto SeatTourist = [&](int Row) {
    TDataSet* Seats = GetTranspOrderSeatDataSet(*Orders);
    Seats->First();
    for (int I = 0; I < Row; ++I) Seats->Next();
    return Seats->FieldByName("TouristId")->Value();
  };
  const std::string AgeText = "Турист по возрасту не может быть выбран на данное место.";
  struct Case {
    const char* Name;
    const Variant& Tourist;
    bool ManualSettling, Refuse;
    std::string Asked;
    bool Changed;
  } Cases[] = {
      {"too young, not settled by hand", Infant, false, false, AgeText, false},
      {"too young, settled by hand", Infant, true, false, AgeText, true},
      {"flies in another order, refused", Traveller, true, true,
       "Выбранный турист уже указан в заказе №" + VarToStr(Other) + ". Продолжить?", false},
  };
  for (const Case& C : Cases) {
    Box->OnHasRight = [&C](const std::string& Right) { return Right != "asoOrderBookManualSettlingTourist" || C.ManualSettling; };
    Refuse = C.Refuse;
    Messages.clear();
    ASSERT_TRUE(Box->LocateOrder(Outbound));
    const Variant Before = SeatTourist(1);
    Box->ChangeSeatTourist(1, C.Tourist);
    ASSERT_TRUE(Box->LocateOrder(Outbound));
    EXPECT_EQ(Messages, std::vector<std::string>{C.Asked}) << C.Name;
    EXPECT_EQ(VarSameValues(SeatTourist(1), C.Tourist), C.Changed) << C.Name;
    if (!C.Changed) {
      EXPECT_TRUE(VarSameValues(SeatTourist(1), Before)) << C.Name;
    }
  }
  AnswerModalFormsYes(Messages);
}

// Demo book 1522's annulled seat (the customer's penalty 950): its penalties are typed in place,
// in the cell's penalty popup editor, with the right; a text the editor cannot take is refused and
// changes nothing; without the right the cell stays closed.
TEST_F(TTripBoxTest, AnAnnulledSeatsPenaltyIsTypedInPlace) {
  TvkoOrderBookTripOrderEditBox* Box = OpenFirstOrderOf(3);
  ASSERT_NE(Box, nullptr);
  Box->SetShowAvoided(true);
  auto* Leg = Box->vkoOrderBookTranspOrderLinkEditBoxNotBack;
  TDataSet* Seats = GetTranspOrderSeatDataSet(*Box->GetDataFrame()->GetDataSet());
  struct Case {
    const char* Name;
    bool Right;
    const char* Typed;
    double Penalty;
    std::vector<std::string> Told;
  } Cases[] = {{"without the right", false, nullptr, 950, {}},
               // The order was sent to its supplier: the change asks for sending it again.
               {"a sum", true, "1 200,50", 1200.5,
                {"Изменения, сделанные в заказе 1522/1, требуют повторной отправки заказа поставщику. Признак \"отправлено "
                 "поставщику\" был снят."}},
               {"not a sum", true, "12a", 1200.5, {"Валюта 'a' не найдена."}}};
  for (const Case& C : Cases) {
    Box->OnHasRight = [&C](const std::string& Right) { return C.Right || Right != "asoOrderBookCustomerPenalty"; };
    Box->RefreshSeats();
    QTableWidgetItem* Cell = Box->gSeats->item(0, TvkoOrderBookTranspOrderLinkEditBox::colCustomerPenalty);
    ASSERT_NE(Cell, nullptr) << C.Name;
    EXPECT_EQ(bool(Cell->flags() & Qt::ItemIsEditable), C.Right) << C.Name;
    Messages.clear();
    if (C.Typed) {
      // The cell opens its popup editor; what is typed there is taken as the editor closes.
      Box->gSeats->setCurrentItem(Cell);
      Box->gSeats->editItem(Cell);
      auto* Editor = Box->gSeats->findChild<TvkcPriceEdit*>("eSeatMoney");
      ASSERT_NE(Editor, nullptr) << C.Name;
      EXPECT_EQ(Editor->GetProperties()->Kind(), pbkPenalty);
      Editor->InnerEdit()->setText(QString::fromUtf8(C.Typed));
      Editor->InnerEdit()->textEdited(Editor->InnerEdit()->text());
      if (std::string(C.Name) == "a sum") {
        EXPECT_FALSE(RenderWidgetToPng(Leg, "TranspLegPenaltyEditor").empty());
      }
      QAbstractItemDelegate* Cells = Box->gSeats->itemDelegate();
      emit Cells->commitData(Editor);
      emit Cells->closeEditor(Editor);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    for (int I = 0; I < 3; ++I) QApplication::processEvents();
    EXPECT_EQ(Messages, C.Told) << C.Name;
    Seats = GetTranspOrderSeatDataSet(*Box->GetDataFrame()->GetDataSet());
    Seats->First();
    EXPECT_DOUBLE_EQ(Seats->FieldByName("CustomerPenaltySum")->AsFloat(), C.Penalty) << C.Name;
  }
  EXPECT_FALSE(RenderWidgetToPng(Leg, "TranspLegPenaltyTyped").empty());
}

// The supplier's reservation number of a seat is typed in place with its right (trimmed; emptied,
// there is none); the ticket number goes through its dialog, never in place.
TEST_F(TTripBoxTest, ASeatsReservationNumberIsTypedInPlace) {
  TvkoOrderBookTripOrderEditBox* Box = OpenRemoteRoundTrip();
  ASSERT_NE(Box, nullptr);
  auto* Leg = Box->vkoOrderBookTranspOrderLinkEditBoxNotBack;
  TDataSet* First = GetTranspOrderSeatDataSet(*Box->GetDataFrame()->GetDataSet());
  First->First();
  const std::string Before = First->FieldByName("ReservationNumber")->AsString();
  struct Case {
    const char* Name;
    bool Right;
    const char* Typed;
    std::string Stored;  // empty: none
  } Cases[] = {{"without the right", false, nullptr, Before},
               {"a number", true, "  SU-7Q4K2M ", "SU-7Q4K2M"},
               {"emptied", true, " ", ""}};
  for (const Case& C : Cases) {
    Box->OnHasRight = [&C](const std::string& Right) { return C.Right || Right != "asoSupplierOrderNumber"; };
    Box->RefreshSeats();
    QTableWidgetItem* Cell = Leg->gTranspPlace->item(0, TvkoOrderBookTranspOrderLinkEditBox::colReservationNumber);
    ASSERT_NE(Cell, nullptr) << C.Name;
    EXPECT_EQ(bool(Cell->flags() & Qt::ItemIsEditable), C.Right) << C.Name;
    QTableWidgetItem* Ticket = Leg->gTranspPlace->item(0, TvkoOrderBookTranspOrderLinkEditBox::colTicketNumber);
    ASSERT_NE(Ticket, nullptr);
    EXPECT_FALSE(Ticket->flags() & Qt::ItemIsEditable) << C.Name;
    if (C.Typed) Cell->setText(QString::fromUtf8(C.Typed));
    for (int I = 0; I < 3; ++I) QApplication::processEvents();
    TDataSet* Seats = GetTranspOrderSeatDataSet(*Box->GetDataFrame()->GetDataSet());
    Seats->First();
    if (!C.Stored.empty())
      EXPECT_EQ(Seats->FieldByName("ReservationNumber")->AsString(), C.Stored) << C.Name;
    else
      EXPECT_TRUE(VarIsEmptyValue(Seats->FieldByName("ReservationNumber")->Value())) << C.Name;
    if (C.Right && !C.Stored.empty()) {
      EXPECT_FALSE(RenderWidgetToPng(Leg, "TranspLegReservationNumberTyped").empty());
    }
  }
}

TEST_F(TTripBoxTest, ATouristChangedInOneLegIsMirroredToTheOther) {
  TvkoOrderBookTripOrderEditBox* Box = NewRoundTripOnTheBoard();
  ASSERT_NE(Box, nullptr);
  TDataSet* Orders = Box->GetDataFrame()->GetDataSet();
  ASSERT_EQ(Box->gSeats->rowCount(), 2) << (Messages.empty() ? "" : Messages.back());
  // A third tourist joins the book and takes the first seat there and back.
  TpulCustomDataFrame* Tourists = Editor->Book().GetTouristDataFrame();
  ASSERT_TRUE(Tourists->New());
  Tourists->GetDataSet()->FieldByName("FullName_multilanguage")->SetAsString("Кузнецова Мария");
  ASSERT_TRUE(Tourists->Apply());
  const Variant Newcomer = Tourists->GetDataSet()->FieldByName("Id")->Value();
  const Variant Outbound = Orders->FieldByName("OrderNumber")->Value();
  const Variant ReturnId = Orders->FieldByName("BackTranspOrderId")->Value();
  auto SeatTourists = [&](bool Return) {
    std::vector<int32_t> Ids;
    for (Orders->First(); !Orders->Eof(); Orders->Next()) {
      const bool IsReturn = VarSameValues(Orders->FieldByName("Id")->Value(), ReturnId);
      if (IsReturn != Return) continue;
      TDataSet* Seats = GetTranspOrderSeatDataSet(*Orders);
      for (Seats->First(); !Seats->Eof(); Seats->Next()) Ids.push_back(VarToIntOrZero(Seats->FieldByName("TouristId")->Value()));
    }
    Box->LocateOrder(Outbound);
    return Ids;
  };
  const std::vector<int32_t> Before = SeatTourists(false);
  ASSERT_EQ(Before.size(), 2u);
  ASSERT_EQ(SeatTourists(true).size(), 2u);
  Box->RefreshSeats();
  // The first row's editor (rows rebuilt before leave their old editors to be deleted later).
  auto* Choice = qobject_cast<QComboBox*>(Box->gSeats->cellWidget(0, TouristColumn));
  ASSERT_NE(Choice, nullptr);
  const int Index = Choice->findData(VarToIntOrZero(Newcomer));
  ASSERT_GT(Index, 0);
  Choice->setCurrentIndex(Index);
  emit Choice->activated(Index);
  for (int I = 0; I < 3; ++I) QApplication::processEvents();
  struct Case {
    bool Return;
    std::vector<int32_t> Tourists;
  };
  const Case Cases[] = {{false, {VarToIntOrZero(Newcomer), Before[1]}}, {true, {VarToIntOrZero(Newcomer), Before[1]}}};
  for (const Case& C : Cases) {
    std::vector<int32_t> Got = SeatTourists(C.Return), Want = C.Tourists;
    std::sort(Got.begin(), Got.end());
    std::sort(Want.begin(), Want.end());
    EXPECT_EQ(Got, Want) << (C.Return ? "return" : "outbound");
  }
  // Both legs' rows are posted with their seats, not left in editing.
  EXPECT_EQ(Orders->State(), dsBrowse);
  EXPECT_FALSE(Box->GetDataFrame()->IsEditing());
  // A seat of a one-way order: the order row is posted with it too.
  {
    TpulCustomDataFrame* Frame = Box->GetDataFrame();
    ASSERT_TRUE(Frame->Edit());
    Orders->FieldByName("BackTranspOrderId")->SetValue(Variant::Null());
    ASSERT_TRUE(Frame->Apply());
    for (const Variant& T : {Newcomer, Variant(Before[1])}) {
      ASSERT_TRUE(Box->ChangeSeatTourist(1, T));
      EXPECT_EQ(Orders->State(), dsBrowse);
      EXPECT_FALSE(Frame->IsEditing());
    }
    ASSERT_TRUE(Frame->Edit());
    Orders->FieldByName("BackTranspOrderId")->SetValue(ReturnId);
    ASSERT_TRUE(Frame->Apply());
  }
  Box->RefreshSeats();
  EXPECT_EQ(Box->gSeats->item(0, TouristColumn)->text().toStdString(), "Кузнецова Мария");
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "TripOrderEditBoxSeatTourist").empty());
}

// An offer's route comes to a new order through the editor (its transport type, points and round
// trip), and the orders booked for it through the box as the offer target, seating only the
// tourists selected.
TEST_F(TTripBoxTest, AnOffersRouteAndBookedOrdersComeThroughTheEditor) {
  ASSERT_TRUE(Editor->Edit(Variant(1), false));
  Editor->show();
  QApplication::processEvents();
  ASSERT_NE(OpenTransport(), nullptr);
  IInterface* Added = nullptr;
  static_cast<TvkoOrderBookEditorBook&>(Editor->Book()).AddOrderWithParams(Variant(1), Variant(11), Variant(true), Variant(7), Added);
  auto* Target = dynamic_cast<IvkoTripOrderOfferTarget*>(Added);
  ASSERT_NE(Target, nullptr);
  auto* Box = dynamic_cast<TvkoOrderBookTripOrderEditBox*>(Editor->GetCurrentOrderBox());
  ASSERT_EQ(dynamic_cast<IvkoTripOrderOfferTarget*>(Box), Target);
  TDataSet* Orders = Box->GetDataFrame()->GetDataSet();
  for (auto [Name, Value] : {std::pair{"TransportTypeId", 1}, {"DeparturePointId", 11}, {"ArrivalPointId", 7}})
    EXPECT_EQ(VarToIntOrZero(Orders->FieldByName(Name)->Value()), Value) << Name;
  EXPECT_TRUE(Box->eHasBackTranspOrder->isChecked());
  Variant Packet;
  Box->OnExecuteReservationBoard = [&](TvkoTranspReservationBoardDialog& B) {
    B.SetRoundTrip(true);
    return B.Choose(false, 0, 3) && B.Choose(true, 0, 10);
  };
  Box->OnExecuteReservationDialog = [&](TvkoTranspReservationDialog& D) {
    D.ThereGrid->item(0, 9)->setText("2");
    D.BackGrid->item(0, 9)->setText("2");
    if (D.Reserve()) Packet = D.BookedOrderBook;
    return false;
  };
  Box->bReservationBoard->click();
  ASSERT_FALSE(VarIsEmptyValue(Packet)) << (Messages.empty() ? "" : Messages.back());
  TDataSet* Tourists = Editor->Book().GetTouristDataFrame()->GetDataSet();
  Tourists->First();
  const Variant Chosen = Tourists->FieldByName("Id")->Value();
  const std::string ChosenName = Tourists->FieldByName("FullName_multilanguage")->AsString();
  ASSERT_TRUE(Box->CreateTripOrdersFromOffer(Packet, {Chosen}));
  for (auto* Leg : {Box->vkoOrderBookTranspOrderLinkEditBoxNotBack, Box->vkoOrderBookTranspOrderLinkEditBoxBack}) {
    ASSERT_EQ(Leg->gTranspPlace->rowCount(), 2);
    std::vector<std::string> Seated;
    for (int R = 0; R < 2; ++R) Seated.push_back(Leg->gTranspPlace->item(R, TouristColumn)->text().toStdString());
    std::sort(Seated.begin(), Seated.end());
    EXPECT_EQ(Seated, (std::vector<std::string>{"", ChosenName})) << Leg->objectName().toStdString();
  }
  Box->CancelOrderEdit();
}

TEST_F(TTripBoxTest, TheBoardTellsWhoBookedTheSeatsOfADay) {
  // A book of the agency «Солнечный берег» flies on 1 June with two seats, paid; the manager holds
  // one seat more for a book not saved yet.
  auto& Db = Server.Server->Database();
  Db.Execute("INSERT INTO vko_orderbook (Id, DocNumber, Status, TouragencyId, CurrencyId, BeginDate, EndDate) VALUES "
             "(9201, 9201, 4, 3, 1, 46539, 46546)");
  Db.Execute("INSERT INTO vko_transporder (Id, OrderBookId, OrderNumber, TripId, TransportClassId, DepartureDate, TranspQuotaId) "
             "VALUES (9201, 9201, 1, 501, 1, 46539, 1)");
  Db.Execute("INSERT INTO vko_transporderseat (Id, TranspOrderId, TouristTypeId, IsAvoided) VALUES (9201, 9201, 1, 0), (9202, 9201, 1, 0)");
  Db.Execute("INSERT INTO vko_transpreservation (TranspQuotaId, DepartureDate, TouristTypeId, SeatQuantity, UserName, Released) "
             "VALUES (1, 46539, 1, 2, 'admin', 0), (1, 46539, 1, 1, 'manager', 0)");
  TranspReservationInfoHook() = [this](const std::vector<std::pair<std::string, Variant>>& Params) {
    TpulClientDataSet D;
    D.SetAppServer(Server.Providers);
    D.SetProviderName("vko_TranspReservation_GetReservationInfo");
    for (const auto& [Name, Value] : Params)
      D.Params().CreateParam(Name == "DeparureDate" ? ftDateTime : ftInteger, Name, ptInput).SetValue(Value);
    D.Open();
    return D.Data();
  };
  ASSERT_TRUE(Editor->Edit(Variant(1), false));
  Editor->show();
  QApplication::processEvents();
  TvkoOrderBookTripOrderEditBox* Box = OpenTransport();
  ASSERT_NE(Box, nullptr);
  ASSERT_TRUE(Box->AddOrder());
  TDataSet* Orders = Box->GetDataFrame()->GetDataSet();
  Orders->FieldByName("DeparturePointId")->SetValue(Variant(11));
  Orders->FieldByName("ArrivalPointId")->SetValue(Variant(7));
  int Shown = 0;
  Box->OnExecuteReservationBoard = [&](TvkoTranspReservationBoardDialog& B) {
    B.show();
    // No day chosen: the button asks for one.
    Messages.clear();
    B.bReservationInfo->click();
    EXPECT_EQ(Messages.size(), 1u);
    // 1 June of the economy line: the paid book's two seats and the manager's one.
    EXPECT_TRUE(B.Choose(false, 0, 3));
    B.bReservationInfo->click();
    TvkoTranspReservationInfoDialog* D = B.ReservationInfoDialog();
    if (!D) {
      ADD_FAILURE() << "no info dialog";
      return false;
    }
    ++Shown;
    EXPECT_TRUE(D->isVisible());
    EXPECT_FALSE(D->isModal());
    EXPECT_EQ(D->windowTitle().toStdString().rfind("О бронировании: ", 0), 0u);
    EXPECT_NE(D->windowTitle().toStdString().find("01.06.2027"), std::string::npos) << D->windowTitle().toStdString();
    const auto& Lines = D->Lines();
    EXPECT_EQ(Lines.size(), 2u);
    int32_t Paid = 0, DrawnUp = 0;
    size_t Books = 0;
    for (const auto& L : Lines) {
      Paid += VarToIntOrZero(L.Quantities[4]);
      DrawnUp += VarToIntOrZero(L.Quantities[0]);
      Books += L.Books.size();
    }
    EXPECT_EQ(Paid, 2);
    EXPECT_EQ(DrawnUp, 1);
    EXPECT_EQ(Books, 1u);
    EXPECT_EQ(D->grReservationInfo->topLevelItemCount(), 2);
    EXPECT_TRUE(D->grReservationInfo->isColumnHidden(1));  // no blocks
    // The paid book is a link that opens it; in the agency edition it is plain text.
    std::vector<Variant> Opened;
    TvkoTranspReservationInfoDialog::OpenOrderBookHook() = [&](const Variant& Id) { Opened.push_back(Id); };
    // The rows are made again by the edition: the book's row is looked up each time.
    auto FirstBook = [D]() -> QTreeWidgetItem* {
      for (int I = 0; I < D->grReservationInfo->topLevelItemCount(); ++I)
        if (D->grReservationInfo->topLevelItem(I)->childCount() > 0) return D->grReservationInfo->topLevelItem(I)->child(0);
      return nullptr;
    };
    QTreeWidgetItem* BookItem = FirstBook();
    if (!BookItem) {
      ADD_FAILURE() << "no order book under the lines";
      return false;
    }
    EXPECT_EQ(BookItem->text(0).toStdString().rfind("№ заявки 9201", 0), 0u) << BookItem->text(0).toStdString();
    D->SetAgencyEdition(false);
    BookItem = FirstBook();
    EXPECT_TRUE(BookItem->font(0).underline());
    emit D->grReservationInfo->itemClicked(BookItem, 0);
    EXPECT_EQ(Opened.size(), 1u);
    EXPECT_EQ(Opened.empty() ? 0 : VarToIntOrZero(Opened[0]), 9201);
    D->SetAgencyEdition(true);
    BookItem = FirstBook();
    EXPECT_FALSE(BookItem->font(0).underline());
    emit D->grReservationInfo->itemClicked(BookItem, 0);
    EXPECT_EQ(Opened.size(), 1u);
    D->SetAgencyEdition(false);
    TvkoTranspReservationInfoDialog::OpenOrderBookHook() = nullptr;
    // Asked again for the same cell: the same dialog.
    EXPECT_EQ(B.ShowReservationInfo(false, 0, 3), D);
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(D, "TranspReservationInfoDialog").empty());
    return false;
  };
  Box->bReservationBoard->click();
  EXPECT_EQ(Shown, 1);
  TranspReservationInfoHook() = nullptr;
}

TEST_F(TTripBoxTest, AnOfferOfTheSearchIsBookedRoundTrip) {
  int Loads = 0;
  TvkoOrderBookTripOrderEditBox* Box = NewRoundTripToSochiWithOffers(Loads);
  ASSERT_NE(Box, nullptr);
  TDataSet* Orders = Box->GetDataFrame()->GetDataSet();
  int Searches = 0, Dialogs = 0;
  Box->OnExecuteOfferSearch = [&](TvkoTranspCacheTableDialog& D) {
    TvkoTranspCacheTableLoadBox* S = D.Box;
    EXPECT_TRUE(S->RoundTripMode());
    EXPECT_EQ(S->deDateFrom->date(), QDate(2027, 6, 1));
    // The passenger limit refuses the search.
    S->seAdultQuantity->setValue(60);
    S->seChildQuantity->setValue(41);
    Messages.clear();
    S->bFind->click();
    EXPECT_EQ(Messages.size(), 1u);
    EXPECT_EQ(S->SearchCount(), 0);
    S->seChildQuantity->setValue(0);
    S->seAdultQuantity->setValue(2);
    // Two clicks with the same parameters search once.
    S->bFind->click();
    S->bFind->click();
    Searches = S->SearchCount();
    EXPECT_EQ(Loads, 1);
    EXPECT_GT(S->OfferCount(), 0);
    EXPECT_FALSE(S->SearchToken().empty());
    TvkoTripRecord Out, Back;
    EXPECT_TRUE(S->GetSelectedOffer(Out, Back));
    EXPECT_EQ(VarToIntOrZero(Out.TripId), 501);
    EXPECT_EQ(VarToIntOrZero(Back.TripId), 502);
    EXPECT_EQ(VarToIntOrZero(Back.Date), 46546);
    // The offer's tourists: two adults each way.
    for (const TvkoTripRecord* T : {&Out, &Back}) {
      EXPECT_NE(T->Tourists, nullptr);
      if (!T->Tourists) continue;
      EXPECT_EQ(T->Tourists->GetTotalSeats(), 2);
      EXPECT_EQ(T->Tourists->IndexOfTouristType(1), 0);
    }
    D.show();
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(&D, "TranspOfferSearchDialog").empty());
    return true;
  };
  Box->OnExecuteReservationDialog = [&](TvkoTranspReservationDialog& D) {
    ++Dialogs;
    // The offer's seats are chosen already, on rows of its tourist types only.
    for (bool Dir : {false, true}) {
      int32_t Seats = 0;
      for (const TvkoTranspQuotaRow* R : D.ShownRows(Dir)) {
        EXPECT_EQ(VarToIntOrZero(R->TouristTypeId), 1);
        Seats += R->Quantity;
      }
      EXPECT_EQ(Seats, 2) << (Dir ? "return" : "outbound");
    }
    return D.Reserve();
  };
  Box->bOfferSearch->click();
  EXPECT_EQ(Searches, 1);
  ASSERT_EQ(Dialogs, 1) << (Messages.empty() ? "" : Messages.back());
  EXPECT_EQ(VarToIntOrZero(Orders->FieldByName("TripId")->Value()), 501);
  EXPECT_FALSE(VarIsEmptyValue(Orders->FieldByName("BackTranspOrderId")->Value()));
}

// The board's second tab searches the offers of the route: the search starts on the board's days,
// the order button waits for an offer, and the chosen offer is booked round trip.
TEST_F(TTripBoxTest, TheBoardsOfferTabBooksTheChosenOffer) {
  int Loads = 0;
  TvkoOrderBookTripOrderEditBox* Box = NewRoundTripToSochiWithOffers(Loads);
  ASSERT_NE(Box, nullptr);
  int Boards = 0, Dialogs = 0;
  Box->OnExecuteReservationBoard = [&](TvkoTranspReservationBoardDialog& B) {
    ++Boards;
    TvkoTranspCacheTableLoadBox* S = B.vkoTranspCacheTableLoadBox;
    EXPECT_FALSE(S->isVisibleTo(&B));
    EXPECT_EQ(B.tcMain->tabText(1).toStdString(), "Список предложений");
    B.tcMain->setCurrentIndex(1);
    EXPECT_TRUE(B.OfferTabShown());
    EXPECT_TRUE(S->isVisibleTo(&B));
    EXPECT_FALSE(B.pBoard->isVisibleTo(&B));
    EXPECT_TRUE(S->RoundTripMode());
    EXPECT_EQ(S->deDateFrom->date(), QDate(2027, 6, 1));
    EXPECT_EQ(S->deDateTill->date(), QDate(2027, 6, 8));
    EXPECT_FALSE(B.bReserve->isEnabled());
    S->bFind->click();
    EXPECT_EQ(Loads, 1);
    EXPECT_TRUE(B.bReserve->isEnabled());
    B.show();
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(&B, "TranspReservationBoardOffers").empty());
    // Back on the board nothing is chosen yet.
    B.SetTab(0);
    EXPECT_FALSE(B.bReserve->isEnabled());
    B.SetTab(1);
    return true;
  };
  Box->OnExecuteReservationDialog = [&](TvkoTranspReservationDialog& D) {
    ++Dialogs;
    return D.Reserve();
  };
  Box->bReservationBoard->click();
  EXPECT_EQ(Boards, 1);
  ExpectSochiRoundTripBooked(*Box, Dialogs);
}

// The board asks for a return day on a round trip, and refuses one before the outbound day.
TEST_F(TTripBoxTest, TheBoardWantsAReturnDayNotBeforeTheOutboundDay) {
  TvkoOrderBookTripOrderEditBox* Box = NewSochiOrder();
  ASSERT_NE(Box, nullptr);
  ASSERT_TRUE(Box->GetDataFrame()->Apply());
  struct Case {
    const char* Name;
    int BackDay;  // -1: none chosen
    const char* Warning;
  } Cases[] = {{"no return day", -1, "Выберите рейс обратно!"},
               {"a return day before the outbound day", 2, "Дата обратно не может быть раньше чем туда."}};
  for (const Case& C : Cases) {
    Box->OnExecuteReservationBoard = [&](TvkoTranspReservationBoardDialog& B) {
      B.SetRoundTrip(true);
      EXPECT_TRUE(B.Choose(false, 0, 3));
      if (C.BackDay >= 0) {
        EXPECT_TRUE(B.Choose(true, 0, C.BackDay));
      }
      Messages.clear();
      TvkoTripRecord Out, Back;
      EXPECT_FALSE(B.ChosenTrips(Out, Back)) << C.Name;
      EXPECT_EQ(Messages, std::vector<std::string>{C.Warning}) << C.Name;
      return false;
    };
    Box->bReservationBoard->click();
  }
}

// "Забронировать в квоте": each leg's seats held on its quota (the business class, four seats and
// more by request), the results shown since one seat is by request, and written into both legs;
// refusing the results releases the held seats and takes the return order made for them away.
TEST_F(TTripBoxTest, AQueuedBookingHoldsEachLegOnItsQuotaAndShowsTheResults) {
  ASSERT_TRUE(Editor->Edit(Variant(1), false));
  Editor->show();
  QApplication::processEvents();
  TvkoOrderBookTripOrderEditBox* Box = OpenTransport();
  ASSERT_NE(Box, nullptr);
  ASSERT_TRUE(Box->AddOrder());
  TDataSet* Orders = Box->GetDataFrame()->GetDataSet();
  for (auto [Name, Value] : {std::pair{"TripId", Variant(501)}, {"DepartureDate", Variant(TDateTime(46539))},
                             {"TransportClassId", Variant(2)}, {"CarrierId", Variant(44)}, {"DeparturePointId", Variant(11)},
                             {"ArrivalPointId", Variant(7)}})
    Orders->FieldByName(Name)->SetValue(Value);
  ASSERT_TRUE(Box->GetDataFrame()->Apply());
  const Variant Outbound = Orders->FieldByName("OrderNumber")->Value();
  Box->eHasBackTranspOrder->setChecked(true);
  auto Held = [&] {
    return Server.Server->Database().Query("SELECT COUNT(*) FROM vko_transpreservation WHERE Released = 0").Rows[0][0].AsInt64();
  };
  const int64_t HeldBefore = Held();
  TripPathHook() = [this](TgarClientDataSet& D) { D.SetAppServer(Server.Providers); };
  struct Case {
    const char* Name;
    int Answer;  // the user's answer to the results
    bool Booked;
  } Cases[] = {{"refused", QDialog::Rejected, false}, {"accepted", QDialog::Accepted, true}};
  for (const Case& C : Cases) {
    int Shown = 0;
    TvkoTranspReservationResultsDialog::ExecHook() = [&](TvkoTranspReservationResultsDialog& R) {
      ++Shown;
      EXPECT_TRUE(R.BackGrid->isVisibleTo(&R) || R.BackGrid->rowCount() > 0);
      EXPECT_EQ(R.ThereGrid->rowCount(), 1);
      EXPECT_EQ(R.ThereGrid->item(0, 2)->text().toStdString(), "4");
      EXPECT_EQ(R.ThereGrid->item(0, 3)->text().toStdString(), "1");
      R.show();
      QApplication::processEvents();
      EXPECT_FALSE(RenderWidgetToPng(&R, "TranspQueuedReservationResults").empty());
      return C.Answer;
    };
    Box->OnExecuteReservationDialog = [&](TvkoTranspReservationDialog& D) {
      EXPECT_TRUE(D.bQueuedReserve->isVisibleTo(&D));
      for (bool Back : {false, true}) {
        const auto Rows = D.ShownRows(Back);
        for (size_t I = 0; I < Rows.size(); ++I)
          if (VarToIntOrZero(Rows[I]->TouristTypeId) == 1 && VarIsEmptyValue(Rows[I]->BlockId)) {
            D.SetQuantity(Back, static_cast<int>(I), 5);
            break;
          }
      }
      D.show();
      QApplication::processEvents();
      if (C.Booked) {
        EXPECT_FALSE(RenderWidgetToPng(&D, "TranspReservationDialogQueued").empty());
      }
      return D.QueuedReserve();
    };
    Box->bReserve->click();
    EXPECT_EQ(Shown, 1) << C.Name << (Messages.empty() ? "" : " " + Messages.back());
    ASSERT_TRUE(Box->LocateOrder(Outbound)) << C.Name;
    EXPECT_EQ(Orders->State(), dsBrowse) << C.Name;
    if (!C.Booked) {
      EXPECT_EQ(Held(), HeldBefore) << C.Name;
      EXPECT_EQ(Box->gSeats->rowCount(), 0) << C.Name;
      EXPECT_TRUE(VarIsEmptyValue(Orders->FieldByName("BackTranspOrderId")->Value())) << C.Name;
      int Legs = 0;
      for (Orders->First(); !Orders->Eof(); Orders->Next())
        if (VarToIntOrZero(Orders->FieldByName("TripId")->Value()) == 502) ++Legs;
      EXPECT_EQ(Legs, 0) << C.Name;
      Box->LocateOrder(Outbound);
      Box->eHasBackTranspOrder->setChecked(true);
      continue;
    }
    // Each leg holds four seats in the quota and one by request.
    EXPECT_EQ(Held(), HeldBefore + 2) << C.Name;
    ASSERT_EQ(Box->gSeats->rowCount(), 5);
    EXPECT_EQ(VarToIntOrZero(Orders->FieldByName("TranspQuotaId")->Value()), 3);
    // The leg's moments from the trip's stops: 09:00 to 12:00 on its day.
    EXPECT_DOUBLE_EQ(Orders->FieldByName("DepartureDateTime")->AsFloat(), 46539.375);
    EXPECT_DOUBLE_EQ(Orders->FieldByName("ArrivalDateTime")->AsFloat(), 46539.5);
    const Variant ReturnId = Orders->FieldByName("BackTranspOrderId")->Value();
    ASSERT_FALSE(VarIsEmptyValue(ReturnId));
    std::vector<std::string> Marks;
    TDataSet* Seats = GetTranspOrderSeatDataSet(*Orders);
    for (Seats->First(); !Seats->Eof(); Seats->Next())
      Marks.push_back(VarToBoolOrFalse(Seats->FieldByName("IsReserved")->Value()) ? "held" : "by request");
    EXPECT_EQ(Marks, (std::vector<std::string>{"held", "held", "held", "held", "by request"}));
    // Every seat comes with the services the trip set requires of an adult: the insurance and the
    // transfer, unconfirmed until the carrier confirms it, after the user agreed to book a service
    // that needs confirmation.
    auto ServicesOf = [](TDataSet* Legs) {
      std::vector<std::string> Out;
      TDataSet* LegSeats = GetTranspOrderSeatDataSet(*Legs);
      for (LegSeats->First(); !LegSeats->Eof(); LegSeats->Next()) {
        std::string Text;
        TDataSet* Services = GetNestedDataSet(*LegSeats, "vko_TranspOrderService");
        for (Services->First(); !Services->Eof(); Services->Next())
          Text += std::to_string(VarToIntOrZero(Services->FieldByName("ServiceId")->Value())) +
                  (VarToBoolOrFalse(Services->FieldByName("IsNecessary")->Value()) ? "!" : "") +
                  (VarIsEmptyValue(Services->FieldByName("IsConfirmed")->Value()) ? "" : "?") + " ";
        Out.push_back(Text);
      }
      return Out;
    };
    EXPECT_EQ(ServicesOf(Orders), std::vector<std::string>(5, "71! 74!? ")) << C.Name;
    EXPECT_NE(std::find(Messages.begin(), Messages.end(), "Заказ услуги  перевозки  требует подтверждения.\r\nПродолжить?"),
              Messages.end())
        << ::testing::PrintToString(Messages);
    EXPECT_FALSE(Box->gSeats->item(0, TouristColumn)->text().isEmpty());
    int Returns = 0;
    for (Orders->First(); !Orders->Eof(); Orders->Next())
      if (VarSameValues(Orders->FieldByName("Id")->Value(), ReturnId)) {
        ++Returns;
        EXPECT_EQ(VarToIntOrZero(Orders->FieldByName("TripId")->Value()), 502);
        EXPECT_EQ(GetTranspOrderSeatDataSet(*Orders)->RecordCount(), 5);
        // The insurance is charged once per round trip, on the outbound leg: the return leg's
        // seats hold the transfer to the aircraft only.
        EXPECT_EQ(ServicesOf(Orders), std::vector<std::string>(5, "74!? ")) << C.Name;
      }
    EXPECT_EQ(Returns, 1);
    auto& Kept = static_cast<TvkoOrderBookEditorBook&>(Editor->Book());
    EXPECT_EQ(Kept.ReservationIdsOfKind(102).size(), 2u);
    Box->LocateOrder(Outbound);
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "TripOrderEditBoxQueued").empty());
    // Cancelling the edit gives the held seats back.
    Box->CancelOrderEdit();
    EXPECT_EQ(Held(), HeldBefore);
  }
  TvkoTranspReservationResultsDialog::ExecHook() = nullptr;
  TripPathHook() = nullptr;
}

namespace {

// The ticket cells of the box's shown leg.
std::vector<std::string> TicketTexts(TvkoOrderBookTripOrderEditBox& Box) {
  std::vector<std::string> Out;
  for (int R = 0; R < Box.gSeats->rowCount(); ++R) Out.push_back(Box.gSeats->item(R, TicketColumn)->text().toStdString());
  return Out;
}

}  // namespace

// Demo book 1531's round trip is booked at the carrier's system: "Выписать билеты" is refused before
// the prepayment without the right to issue unpaid tickets; with it, the book is saved with the
// issue and read again, and every seat of both legs shows its ticket, whose file opens from its link.
TEST_F(TTripBoxTest, ARemoteOrdersTicketsAreIssuedAndOpened) {
  TvkoOrderBookTripOrderEditBox* Box = OpenRemoteRoundTrip();
  ASSERT_NE(Box, nullptr);
  ASSERT_EQ(Box->gSeats->rowCount(), 2);
  EXPECT_TRUE(Box->bIssueTickets->isEnabled());
  // Seats booked remotely: the order is no longer booked there again.
  EXPECT_FALSE(Box->bRemoteReservation->isEnabled());
  bool MayIssueUnpaid = false;
  Box->OnHasRight = [&](const std::string& Right) { return Right != "asoOrderBookIssueNotPaidTickets" || MayIssueUnpaid; };
  Box->bIssueTickets->click();
  ASSERT_FALSE(Messages.empty());
  EXPECT_EQ(Messages.back(), "Не внесена необходимая предоплата для выписки билетов.");
  for (const std::string& T : TicketTexts(*Box)) EXPECT_EQ(T, "");
  MayIssueUnpaid = true;
  // The save's checks are passed over; the issue's tickets are shown in "Выписанные билеты".
  std::vector<std::string> Issued;
  SetModalFormTestHook([&](TpulForm& F) {
    if (auto* D = dynamic_cast<TvkoOrderBookIssuedTicketsDialog*>(&F)) {
      TgarGridDBDataController* C = D->vkoOrderBookETicketListBox->dgvETicket->DataController();
      for (int R = 0; R < C->RecordCount(); ++R)
        Issued.push_back(C->GetDisplayText(R, C->ColumnByFieldName("TicketNumber")));
      D->resize(1100, 360);
      EXPECT_FALSE(RenderWidgetToPng(D, "TripOrderIssuedTicketsDialog").empty());
      D->bOK->click();
      return;
    }
    AnswerModalFormsOfSave(F, Messages);
  });
  Box->bIssueTickets->click();
  for (int I = 0; I < 5; ++I) QApplication::processEvents();
  AnswerModalFormsYes(Messages);
  // The user was asked before the save, by the order's full number.
  EXPECT_NE(std::find(Messages.begin(), Messages.end(), "Перед выпиской билетов по заказу 1531/1 заявка будет сохранена"),
            Messages.end());
  // The outbound leg's two seats, each with its new ticket.
  ASSERT_EQ(Issued.size(), 2u) << ::testing::PrintToString(Messages);
  for (const std::string& T : Issued) EXPECT_EQ(T.rfind("555-1531-", 0), 0u) << T;
  Box = dynamic_cast<TvkoOrderBookTripOrderEditBox*>(Editor->GetCurrentOrderBox());
  ASSERT_NE(Box, nullptr);
  ASSERT_TRUE(Box->LocateOrder(Variant(1)));
  const std::vector<std::string> Tickets = TicketTexts(*Box);
  ASSERT_EQ(Tickets.size(), 2u);
  for (const std::string& T : Tickets) EXPECT_EQ(T.rfind("555-1531-", 0), 0u) << T;
  EXPECT_TRUE(Box->gSeats->item(0, TicketColumn)->font().underline());
  // Both legs' seats hold their tickets on the stand-in.
  EXPECT_EQ(Server.Server->Database()
                .Query("SELECT count(*) FROM vko_transporderseat WHERE TranspOrderId IN (101, 102) AND TicketFormat = 'TXT' "
                       "AND TicketData IS NOT NULL AND TicketNumber = '555-1531-' || Id")
                .Rows.at(0).at(0).AsInt64(),
            4);
  // Issued once: a seat without ticket now refuses the save of mixed seats, and the order is not annulled.
  EXPECT_FALSE(Box->CanAvoidOrder());
  EXPECT_EQ(Messages.back(), "Аннуляция заказов с выписанными билетами запрещена. Для аннуляции необходимо удалить билеты в заказе.");
  // The link opens the ticket's file once the order's documents may be printed.
  Editor->Book().TicketRootFolder = [] { return QDir::tempPath().toStdString(); };
  std::string Opened;
  Editor->Book().OpenFile = [&](const std::string& File) { Opened = File; };
  const size_t Before = Messages.size();
  emit Box->gSeats->cellClicked(0, TicketColumn);
  if (Opened.empty()) {
    ASSERT_GT(Messages.size(), Before);
    EXPECT_EQ(Messages.back(), "Не внесена необходимая предоплата для получения билетов.");
  } else {
    QFile File(QString::fromStdString(Opened));
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(File.readAll()).startsWith("Электронный билет № 555-1531-"));
  }
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "TripOrderEditBoxTickets").empty());
}

// A seat's "Подтверждено" is ticked in place: every seat of its tourist that needs confirmation, in
// both legs of the round trip, takes the mark with its moment; cleared from the return leg, the
// outbound seats are cleared too. Without the right to change the confirmed status it is only shown.
TEST_F(TTripBoxTest, ASeatsConfirmationGoesToItsTouristsSeatsOfBothLegs) {
  TvkoOrderBookTripOrderEditBox* Box = OpenRemoteRoundTrip();
  ASSERT_NE(Box, nullptr);
  constexpr int Confirmed = TvkoOrderBookTranspOrderLinkEditBox::colConfirmed;
  constexpr int Moment = TvkoOrderBookTranspOrderLinkEditBox::colConfirmationDateTime;
  TvkoOrderBookTranspOrderLinkEditBox* Legs[] = {Box->vkoOrderBookTranspOrderLinkEditBoxNotBack,
                                                 Box->vkoOrderBookTranspOrderLinkEditBoxBack};
  for (auto* Leg : Legs) ASSERT_EQ(Leg->gTranspPlace->rowCount(), 2);
  Box->OnHasRight = [](const std::string& Right) { return Right != "asoOrderBookAllowConfirmedStatusChange"; };
  Box->RefreshSeats();
  EXPECT_FALSE(Legs[0]->gTranspPlace->item(0, Confirmed)->data(Qt::CheckStateRole).isValid());
  EXPECT_EQ(Legs[0]->gTranspPlace->item(0, Confirmed)->text().toStdString(), "Нет");
  Box->OnHasRight = [](const std::string&) { return true; };
  Box->RefreshSeats();
  const std::string Tourist = Legs[0]->gTranspPlace->item(0, TouristColumn)->text().toStdString();
  ASSERT_FALSE(Tourist.empty());
  // Each leg's rows as "tourist: mark, moment given".
  auto Marks = [&] {
    std::vector<std::string> Out;
    for (auto* Leg : Legs)
      for (int R = 0; R < Leg->gTranspPlace->rowCount(); ++R) {
        QTableWidgetItem* C = Leg->gTranspPlace->item(R, Confirmed);
        EXPECT_TRUE(C->data(Qt::CheckStateRole).isValid()) << R;
        Out.push_back(std::string(Leg->gTranspPlace->item(R, TouristColumn)->text().toStdString() == Tourist ? "его" : "другой") +
                      (C->checkState() == Qt::Checked ? " да" : " нет") +
                      (Leg->gTranspPlace->item(R, Moment)->text().isEmpty() ? "" : " с датой"));
      }
    std::sort(Out.begin(), Out.end());
    return Out;
  };
  EXPECT_EQ(Marks(), (std::vector<std::string>{"другой нет", "другой нет", "его нет", "его нет"}));
  struct Step {
    TvkoOrderBookTranspOrderLinkEditBox* Leg;
    Qt::CheckState State;
    std::vector<std::string> Expected;
  };
  const Step Steps[] = {{Legs[0], Qt::Checked, {"другой нет", "другой нет", "его да с датой", "его да с датой"}},
                        {Legs[1], Qt::Unchecked, {"другой нет", "другой нет", "его нет", "его нет"}}};
  for (const Step& S : Steps) {
    for (int R = 0; R < S.Leg->gTranspPlace->rowCount(); ++R)
      if (S.Leg->gTranspPlace->item(R, TouristColumn)->text().toStdString() == Tourist)
        S.Leg->gTranspPlace->item(R, Confirmed)->setCheckState(S.State);
    for (int I = 0; I < 5; ++I) QApplication::processEvents();
    EXPECT_EQ(Marks(), S.Expected) << (Messages.empty() ? "" : Messages.back());
    if (S.State == Qt::Checked) {
      QApplication::processEvents();
      EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "TripOrderEditBoxConfirmed").empty());
    }
  }
  // The carrier booked these passengers: a seat's tourist is not exchanged.
  auto* Choice = qobject_cast<QComboBox*>(Legs[0]->gTranspPlace->cellWidget(0, TouristColumn));
  ASSERT_NE(Choice, nullptr);
  const int Other = Choice->currentIndex() == 1 ? 2 : 1;
  Choice->setCurrentIndex(Other);
  emit Choice->activated(Other);
  for (int I = 0; I < 5; ++I) QApplication::processEvents();
  ASSERT_FALSE(Messages.empty());
  EXPECT_EQ(Messages.back(), "Изменение или добавление туристов в заказе перевозки с номером брони или выписанными билетами запрещено.");
  EXPECT_EQ(Legs[0]->gTranspPlace->item(0, TouristColumn)->text().toStdString(), Tourist);
  Box->CancelOrderEdit();
}

// Tickets numbered without their files (the group's ticket preparation) are downloaded by the
// ticket cell's button: the book is saved with the download and read again.
TEST_F(TTripBoxTest, ARemoteSeatsMissingTicketFileIsDownloaded) {
  Server.Server->Database().Execute("UPDATE vko_transporderseat SET TicketNumber = '555-1531-' || Id WHERE TranspOrderId IN (101, 102)");
  TvkoOrderBookTripOrderEditBox* Box = OpenRemoteRoundTrip();
  ASSERT_NE(Box, nullptr);
  ASSERT_EQ(Box->gSeats->rowCount(), 2);
  EXPECT_FALSE(Box->gSeats->item(0, TicketColumn)->font().underline());
  // No add-ticket dialog: the download runs instead.
  AddTicketDialogHook() = [](TvkoAddTicketDialog&) { ADD_FAILURE() << "the add-ticket dialog was asked"; };
  SetModalFormTestHook([&](TpulForm& F) { AnswerModalFormsOfSave(F, Messages); });
  emit Box->gSeats->cellDoubleClicked(0, TicketColumn);
  AddTicketDialogHook() = nullptr;
  for (int I = 0; I < 5; ++I) QApplication::processEvents();
  EXPECT_EQ(Server.Server->Database()
                .Query("SELECT count(*) FROM vko_transporderseat WHERE TranspOrderId IN (101, 102) AND TicketFormat = 'TXT'")
                .Rows.at(0).at(0).AsInt64(),
            4);
  Box = dynamic_cast<TvkoOrderBookTripOrderEditBox*>(Editor->GetCurrentOrderBox());
  ASSERT_NE(Box, nullptr);
  ASSERT_TRUE(Box->LocateOrder(Variant(1)));
  EXPECT_TRUE(Box->gSeats->item(0, TicketColumn)->font().underline());
}

// A family with an infant books the Sochi round trip: the trip set lets infants under two fly
// without a seat, so each leg offers "Турист без места"; the infant goes on a seat of type 2 of both
// legs, once only (one per adult seat is not the limit: the book has one infant), and leaves both
// legs together. The adult seat's services are chosen in "Добавление услуг": the necessary ones stay,
// the optional excursion is added.
TEST_F(TTripBoxTest, AnInfantFliesWithoutSeatAndASeatGetsItsServices) {
  Server.Server->Database().Execute(
      "INSERT INTO vko_tourist (Id, OrderBookId, FullName_multilanguage, BirthDate, IsCustomer, TouristTypeId) "
      "VALUES (901, 1, 'Иванова Алиса Ивановна', 46300, 0, 3)");
  UseProgramLookups();
  TvkoOrderBookTripOrderEditBox* Box = NewSochiOrder();
  ASSERT_NE(Box, nullptr);
  // Neither placing tourists by hand nor removing necessary services.
  Box->OnHasRight = [](const std::string& Right) {
    return Right != "asoOrderBookDeleteNecessaryService" && Right != "asoOrderBookManualSettlingTourist";
  };
  TDataSet* Orders = Box->GetDataFrame()->GetDataSet();
  Box->eHasBackTranspOrder->setChecked(true);
  Box->OnExecuteReservationDialog = [&](TvkoTranspReservationDialog& D) {
    D.ThereGrid->item(0, 9)->setText("2");
    D.BackGrid->item(0, 9)->setText("2");
    return D.Reserve();
  };
  Box->bReserve->click();
  ASSERT_EQ(Box->gSeats->rowCount(), 2) << (Messages.empty() ? "" : Messages.back());
  // The infant is put on no adult's seat.
  for (int R = 0; R < 2; ++R) EXPECT_NE(Box->gSeats->item(R, TouristColumn)->text().toStdString(), "Иванова Алиса Ивановна") << R;
  EXPECT_EQ(VarToIntOrZero(Orders->FieldByName("IsAllowNoSeat")->Value()), 1);
  EXPECT_EQ(VarToIntOrZero(Orders->FieldByName("TripSetId")->Value()), 1);
  // Both legs offer the infant's place, with the ages and the limit in the hint.
  for (auto* Leg : {Box->vkoOrderBookTranspOrderLinkEditBoxNotBack, Box->vkoOrderBookTranspOrderLinkEditBoxBack}) {
    EXPECT_TRUE(Leg->bAddTouristNP->isVisibleTo(Box)) << Leg->objectName().toStdString();
    EXPECT_FALSE(Leg->bAddTouristNP->toolTip().isEmpty());
  }
  EXPECT_EQ(Box->NoSeatCounts().Candidates, 1);
  EXPECT_TRUE(Box->bAddTouristNP->isEnabled());
  Box->vkoOrderBookTranspOrderLinkEditBoxNotBack->bAddTouristNP->click();
  auto SeatTypes = [&](TvkoOrderBookTranspOrderLinkEditBox* Leg) {
    std::vector<std::string> Out;
    for (int R = 0; R < Leg->gTranspPlace->rowCount(); ++R)
      Out.push_back(Leg->gTranspPlace->item(R, TvkoOrderBookTranspOrderLinkEditBox::colTouristType)->text().toStdString());
    return Out;
  };
  const std::vector<std::string> WithInfant = {"Взрослый", "Взрослый", "Турист без места"};
  EXPECT_EQ(SeatTypes(Box->vkoOrderBookTranspOrderLinkEditBoxNotBack), WithInfant) << (Messages.empty() ? "" : Messages.back());
  EXPECT_EQ(SeatTypes(Box->vkoOrderBookTranspOrderLinkEditBoxBack), WithInfant);
  EXPECT_EQ(Box->gSeats->item(2, TouristColumn)->text().toStdString(), "Иванова Алиса Ивановна");
  EXPECT_EQ(Orders->State(), dsBrowse);
  // The infant's seat lists only the tourists no other seat of the leg holds; an adult's seat
  // lists every tourist of the book.
  auto Choices = [&](int Row) {
    std::vector<std::string> Out;
    if (auto* C = qobject_cast<QComboBox*>(Box->gSeats->cellWidget(Row, TouristColumn)))
      for (int I = 1; I < C->count(); ++I) Out.push_back(C->itemText(I).toStdString());
    return Out;
  };
  EXPECT_EQ(Choices(2), std::vector<std::string>{"Иванова Алиса Ивановна"});
  EXPECT_EQ(Choices(0).size(), 3u);
  // The book has no other infant: a second one is refused and nothing is added.
  EXPECT_FALSE(Box->bAddTouristNP->isEnabled());
  Messages.clear();
  Box->vkoOrderBookTranspOrderLinkEditBoxBack->bAddTouristNP->click();
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0], "В заявке больше нет туристов, подходящих по возрасту под категорию \"Турист без места\"!");
  EXPECT_EQ(Box->gSeats->rowCount(), 3);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "TripOrderEditBoxNoSeat").empty());
  // The adult's services: the trip set's insurance and transfer are necessary, the excursion is not.
  int Asked = 0;
  TvkoTranspOrderServiceDialog::ExecHook() = [&](TvkoTranspOrderServiceDialog& S) {
    ++Asked;
    EXPECT_EQ(S.windowTitle().toStdString(), "Добавление услуг");
    std::vector<int32_t> Ids;
    int Optional = -1;
    for (size_t I = 0; I < S.Rows().size(); ++I) {
      Ids.push_back(VarToIntOrZero(S.Rows()[I].ServiceId));
      if (!S.Rows()[I].IsNecessary) Optional = static_cast<int>(I);
    }
    std::sort(Ids.begin(), Ids.end());
    // The trip set offers the excursion for the economy class and adults; its other services are
    // for no class in particular.
    EXPECT_EQ(Ids, (std::vector<int32_t>{70}));
    EXPECT_GE(Optional, 0);
    for (size_t I = 0; I < S.Rows().size(); ++I)
      if (S.Rows()[I].IsNecessary) {
        EXPECT_TRUE(S.IsSelectionLocked(static_cast<int>(I)));
        EXPECT_FALSE(S.SetMarked(static_cast<int>(I), !S.Rows()[I].Marked));
      }
    EXPECT_TRUE(S.SetMarked(Optional, true));
    for (const auto& R : S.Rows()) EXPECT_EQ(VarIsEmptyValue(R.IsConfirmed), !R.IsNeedConfirm);
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(&S, "TranspOrderServiceDialog").empty());
    return static_cast<int>(QDialog::Accepted);
  };
  Box->gSeats->setCurrentCell(0, 0);
  Box->bServices->click();
  TvkoTranspOrderServiceDialog::ExecHook() = nullptr;
  EXPECT_EQ(Asked, 1);
  TDataSet* Seats = GetTranspOrderSeatDataSet(*Orders);
  Seats->First();
  TDataSet* Services = GetNestedDataSet(*Seats, "vko_TranspOrderService");
  std::vector<int32_t> Held;
  for (Services->First(); !Services->Eof(); Services->Next()) Held.push_back(VarToIntOrZero(Services->FieldByName("ServiceId")->Value()));
  std::sort(Held.begin(), Held.end());
  EXPECT_EQ(Held, (std::vector<int32_t>{70}));
  EXPECT_FALSE(Box->gSeats->item(0, TvkoOrderBookTranspOrderLinkEditBox::colServices)->text().isEmpty());
  EXPECT_EQ(Orders->State(), dsBrowse);
  // The infant leaves both legs at once.
  Box->gSeats->setCurrentCell(2, 0);
  Box->gSeats->setFocus();
  Box->bDeleteTouristNP->click();
  EXPECT_EQ(SeatTypes(Box->vkoOrderBookTranspOrderLinkEditBoxNotBack), (std::vector<std::string>{"Взрослый", "Взрослый"}));
  EXPECT_EQ(SeatTypes(Box->vkoOrderBookTranspOrderLinkEditBoxBack), (std::vector<std::string>{"Взрослый", "Взрослый"}));
  Box->CancelOrderEdit();
}

// Demo book 1533's Antalya flight is booked at the charter's carrier from its box: the user agrees
// that the book is saved first, the carrier's offer comes back dearer (or, for business class, only
// at its minimum fare, which the user agrees to ask), and the price question decides. A taken offer
// is saved with the book: the seats carry the carrier's reservation number and fare, the order its
// time limit, and the command is no longer offered. A declined offer is withdrawn and the seats stay.
TEST_F(TTripBoxTest, ARemoteOrderIsBookedAtItsCarrierOnceItsPriceIsAccepted) {
  struct Case {
    const char* Name;
    int32_t ClassId;
    bool Accept;
    int64_t OfferState;
    const char* Reservation;
    double SeatCost;
  } Cases[] = {
      {"economy, the dearer fare taken", 1, true, 1, "RB0001", 16200},
      {"economy, the dearer fare declined", 1, false, 2, "", 15500},
      {"business at the minimum fare", 2, true, 1, "RB0003", 29500},
  };
  TAppServerDatabase& Db = Server.Server->Database();
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Db.Execute("UPDATE vko_transporderseat SET ReservationNumber = NULL, IsReserved = 0, Cost = 15500 WHERE TranspOrderId = 2401");
    Db.Execute("UPDATE vko_transporder SET TransportClassId = :c, Timelimit = NULL WHERE Id = 2401", {{"c", Variant(C.ClassId)}});
    TvkoOrderBookTripOrderEditBox* Box = OpenFirstOrderOf(24);
    ASSERT_NE(Box, nullptr);
    EXPECT_TRUE(Box->bRemoteReservation->isVisible());
    ASSERT_TRUE(Box->bRemoteReservation->isEnabled());
    std::string OldPrice, NewPrice;
    Messages.clear();
    SetModalFormTestHook([&](TpulForm& F) {
      if (auto* D = dynamic_cast<TvkoTranspOrderRemoteReservationPriceChangedDialog*>(&F)) {
        OldPrice = D->eOldPrice->text().toStdString();
        NewPrice = D->eNewPrice->text().toStdString();
        if (C.ClassId == 1 && C.Accept) {
          EXPECT_FALSE(RenderWidgetToPng(D, "TripOrderRemotePriceChanged").empty());
        }
        D->findChild<TpulButton*>(C.Accept ? "bOK" : "bCancel")->click();
        return;
      }
      AnswerModalFormsOfSave(F, Messages);
    });
    Box->bRemoteReservation->click();
    for (int I = 0; I < 5; ++I) QApplication::processEvents();
    AnswerModalFormsYes(Messages);
    EXPECT_NE(std::find(Messages.begin(), Messages.end(), "Перед бронированием перевозки по заказу 1533/1 заявка будет сохранена"),
              Messages.end())
        << ::testing::PrintToString(Messages);
    const bool MinimumAsked =
        std::find(Messages.begin(), Messages.end(),
                  "Не найдено предложений при бронировании по выбранным тарифным критериям.\r\nЗабронировать по минимальной цене ?") !=
        Messages.end();
    EXPECT_EQ(MinimumAsked, C.ClassId == 2);
    EXPECT_NE(OldPrice.find("31"), std::string::npos) << OldPrice;
    EXPECT_NE(NewPrice.find(C.ClassId == 1 ? "32" : "59"), std::string::npos) << NewPrice;
    EXPECT_EQ(Db.Query("SELECT State FROM vko_remotetransporderoffer ORDER BY Id DESC LIMIT 1").Rows.at(0).at(0).AsInt64(),
              C.OfferState);
    const auto Seats = Db.Query("SELECT COALESCE(ReservationNumber, ''), Cost FROM vko_transporderseat WHERE TranspOrderId = 2401");
    ASSERT_EQ(Seats.Rows.size(), 2u);
    for (const auto& R : Seats.Rows) {
      EXPECT_EQ(VarToStr(R[0]), C.Reservation);
      EXPECT_DOUBLE_EQ(R[1].AsDouble(), C.SeatCost);
    }
    Box = dynamic_cast<TvkoOrderBookTripOrderEditBox*>(Editor->GetCurrentOrderBox());
    ASSERT_NE(Box, nullptr);
    ASSERT_TRUE(Box->LocateOrder(Variant(1)));
    ASSERT_EQ(Box->gSeats->rowCount(), 2);
    EXPECT_EQ(Box->gSeats->item(0, TvkoOrderBookTranspOrderLinkEditBox::colReservationNumber)->text().toStdString(), C.Reservation);
    EXPECT_EQ(Box->bRemoteReservation->isEnabled(), !C.Accept);
    // The carrier's time limit shows while the seats have no tickets.
    EXPECT_TRUE(Box->deTimelimit->isVisible());
    EXPECT_EQ(VarIsEmptyValue(Box->deTimelimit->EditValue()), !C.Accept);
    if (C.ClassId == 1 && C.Accept) {
      QApplication::processEvents();
      EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "TripOrderRemoteBooked").empty());
    }
    Editor.reset();
  }
}

// Deleting a transport order from its box: a round trip's return leg goes with it (book 1531), and
// an order booked at its carrier has its seats' booking released there before the rows go (book
// 1533, booked as RB0009).
TEST_F(TTripBoxTest, DeletingAnOrderTakesItsReturnLegAndReleasesItsCarriersBooking) {
  TAppServerDatabase& Db = Server.Server->Database();
  Db.Execute("UPDATE vko_transporder SET SentToSupplier = 0 WHERE Id IN (101, 102, 2401)");
  Db.Execute("UPDATE vko_transporderseat SET ReservationNumber = 'RB0009', IsReserved = 1 WHERE TranspOrderId = 2401");
  Db.Execute(
      "INSERT INTO vko_remotetransporderoffer (Id, Token, OrderBookId, OrderNumber, Price, CurrencyId, State, ReservationNumber) "
      "VALUES (9, 'RB-1533-1-9', 24, 1, 32400, 1, 1, 'RB0009')");
  struct Case {
    const char* Name;
    int32_t BookId;
    int Legs;
  } Cases[] = {{"a round trip", 22, 2}, {"an order booked at its carrier", 24, 1}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TvkoOrderBookTripOrderEditBox* Box = OpenFirstOrderOf(C.BookId);
    ASSERT_NE(Box, nullptr);
    Messages.clear();
    SetModalFormTestHook([&](TpulForm& F) { AnswerModalFormsOfSave(F, Messages); });
    ASSERT_EQ(Box->GetDataFrame()->GetDataSet()->RecordCount(), C.Legs);
    ASSERT_TRUE(Box->DeleteOrder()) << ::testing::PrintToString(Messages);
    // Both legs are gone from the book (the only transport orders of either book).
    EXPECT_TRUE(Box->GetDataFrame()->GetDataSet()->IsEmpty());
    EXPECT_TRUE(Editor->GetDataFrame()->IsEditing());
    Editor.reset();
  }
  EXPECT_EQ(Db.Query("SELECT State FROM vko_remotetransporderoffer WHERE Id = 9").Rows.at(0).at(0).AsInt64(), 3);
}

// The carrier's time limit of demo book 1533's remote order is shown and typed in local time and
// kept in UTC; an emptied editor takes it away.
TEST_F(TTripBoxTest, ARemoteOrdersTimeLimitIsTypedInLocalTimeAndKeptInUtc) {
  Server.Server->Database().Execute("UPDATE vko_transporder SET Timelimit = 46617.25 WHERE Id = 2401");
  TvkoOrderBookTripOrderEditBox* Box = OpenFirstOrderOf(24);
  ASSERT_NE(Box, nullptr);
  ASSERT_TRUE(Box->deTimelimit->isVisible());
  EXPECT_TRUE(Box->lTimelimit->isVisible());
  // Changed only with the right to.
  EXPECT_TRUE(Box->deTimelimit->Properties()->ReadOnly());
  Box->OnHasRight = [](const std::string& Right) { return Right == "asoTranspOrderTimelimit"; };
  Box->RefreshSeats();
  ASSERT_FALSE(Box->deTimelimit->Properties()->ReadOnly());
  EXPECT_DOUBLE_EQ(Box->deTimelimit->EditValue().AsDouble(), static_cast<double>(UTCTimeToLocalTime(TDateTime(46617.25))));
  TDataSet* Orders = Box->GetDataFrame()->GetDataSet();
  Box->deTimelimit->SetEditValueAsTyped(Variant(TDateTime(46618.5)), true);
  EXPECT_DOUBLE_EQ(Orders->FieldByName("Timelimit")->Value().AsDouble(),
                   static_cast<double>(LocalTimeToUTCTime(false, TDateTime(46618.5))));
  Box->deTimelimit->SetEditValueAsTyped(Variant::Null(), true);
  EXPECT_TRUE(Orders->FieldByName("Timelimit")->Value().IsNull());
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "TripOrderRemoteTimeLimit").empty());
}

// A new order's leg takes its day, trip and class in its editors as the route's board offers them:
// a typed day the board has no seats on is refused, the day lists its trips, the trip its classes,
// and a new day drops the trip and class. Booked, the leg keeps them read-only.
TEST_F(TTripBoxTest, ALegsDayTripAndClassAreChosenAsTheBoardOffersThem) {
  std::vector<std::pair<const char*, std::unique_ptr<TpulClientDataSet>>> Lookups;
  for (auto [Name, Provider] : {std::pair{"cdsTripLookup", "vkc_Trip_LookupEx"}, {"cdsTransportClassLookup", "vkc_TransportClass_LookupEx"}}) {
    auto L = std::make_unique<TpulClientDataSet>();
    L->SetAppServer(Server.Providers);
    L->SetProviderName(Provider);
    L->Open();
    RegisterVkcLookup(Name, L.get());
    Lookups.emplace_back(Name, std::move(L));
  }
  ASSERT_TRUE(Editor->Edit(Variant(1), false));
  Editor->show();
  QApplication::processEvents();
  TvkoOrderBookTripOrderEditBox* Box = OpenTransport();
  ASSERT_NE(Box, nullptr);
  ASSERT_TRUE(Box->AddOrder());
  TDataSet* Orders = Box->GetDataFrame()->GetDataSet();
  Orders->FieldByName("DeparturePointId")->SetValue(Variant(11));
  Orders->FieldByName("ArrivalPointId")->SetValue(Variant(7));
  Box->RefreshSeats();
  TvkoOrderBookTranspOrderLinkEditBox* Leg = Box->vkoOrderBookTranspOrderLinkEditBoxNotBack;
  ASSERT_FALSE(Leg->RouteReadOnly());
  auto Items = [](QComboBox* C) {
    std::vector<std::string> Out;
    for (int I = 0; I < C->count(); ++I) Out.push_back(C->itemText(I).toStdString());
    return Out;
  };
  // No day yet: no trip to choose.
  EXPECT_EQ(Items(Leg->eTripId), std::vector<std::string>{""});
  auto TypeDay = [&](const char* Text) -> std::string {
    Leg->deDepartureDate->InnerEdit()->setText(QString::fromUtf8(Text));
    Leg->deDepartureDate->InnerEdit()->textEdited(Leg->deDepartureDate->InnerEdit()->text());
    try {
      Leg->deDepartureDate->ValidateEdit(true);
    } catch (const std::exception& E) {
      return E.what();
    }
    QApplication::processEvents();
    return {};
  };
  auto Pick = [&](QComboBox* C, const char* Text) {
    const int I = C->findText(QString::fromUtf8(Text));
    ASSERT_GE(I, 0) << Text;
    C->setCurrentIndex(I);
    emit C->activated(I);
    QApplication::processEvents();
  };
  // A day past the board's (the book's days and three around them) has no seats here.
  EXPECT_FALSE(TypeDay("01.09.2027").empty());
  EXPECT_TRUE(Orders->FieldByName("DepartureDate")->IsNull());
  EXPECT_EQ(TypeDay("03.06.2027"), "");
  EXPECT_EQ(Orders->FieldByName("DepartureDate")->AsDateTime(), TDateTime(46541));
  EXPECT_EQ(Items(Leg->eTripId), (std::vector<std::string>{"", "SU1136"}));
  EXPECT_EQ(Items(Leg->eTransportClassId), std::vector<std::string>{""});
  Pick(Leg->eTripId, "SU1136");
  EXPECT_EQ(VarToIntOrZero(Orders->FieldByName("TripId")->Value()), 501);
  EXPECT_EQ(VarToIntOrZero(Orders->FieldByName("CarrierId")->Value()), 44);
  EXPECT_EQ(Items(Leg->eTransportClassId).size(), 3u);  // economy and business
  Pick(Leg->eTransportClassId, Leg->eTransportClassId->itemText(2).toUtf8().constData());
  EXPECT_EQ(VarToIntOrZero(Orders->FieldByName("TransportClassId")->Value()), 2);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "TranspLegRouteEditors").empty());
  // Another day drops the trip and its class.
  EXPECT_EQ(TypeDay("04.06.2027"), "");
  EXPECT_TRUE(Orders->FieldByName("TripId")->IsNull());
  EXPECT_TRUE(Orders->FieldByName("TransportClassId")->IsNull());
  EXPECT_EQ(Leg->eTripId->currentIndex(), 0);
  // The editors' choice is what "Забронировать" books: two economy seats on the chosen trip.
  Pick(Leg->eTripId, "SU1136");
  Pick(Leg->eTransportClassId, Leg->eTransportClassId->itemText(1).toUtf8().constData());
  int Dialogs = 0;
  Box->OnExecuteReservationDialog = [&](TvkoTranspReservationDialog& D) {
    ++Dialogs;
    EXPECT_EQ(VarToIntOrZero(D.OutboundTrip().TripId), 501);
    EXPECT_EQ(D.OutboundTrip().Date.AsDouble(), 46542.0);
    if (D.ThereGrid->rowCount() == 0) return false;
    D.ThereGrid->item(0, 9)->setText("2");
    return D.Reserve();
  };
  Box->bReserve->click();
  EXPECT_EQ(Dialogs, 1);
  ASSERT_EQ(Box->gSeats->rowCount(), 2) << (Messages.empty() ? "" : Messages.back());
  EXPECT_TRUE(Leg->RouteReadOnly());
  EXPECT_FALSE(Leg->eTripId->isEnabled());
  for (auto& [Name, L] : Lookups) UnregisterVkcLookup(Name);
}

// The services of the current seat are listed under the seats, grouped by their type; the amount
// of a service not confirmed is typed in place and kept by the seat, a text that is no count
// changes nothing.
TEST_F(TTripBoxTest, ASeatsServicesAreListedUnderTheSeatsAndTheirAmountIsTyped) {
  UseProgramLookups();
  TvkoOrderBookTripOrderEditBox* Box = NewSochiOrder();
  ASSERT_NE(Box, nullptr);
  Box->OnExecuteReservationDialog = [](TvkoTranspReservationDialog& D) {
    D.ThereGrid->item(0, 9)->setText("2");
    return D.Reserve();
  };
  Box->bReserve->click();
  ASSERT_EQ(Box->gSeats->rowCount(), 2) << (Messages.empty() ? "" : Messages.back());
  TvkoTranspOrderServiceDialog::ExecHook() = [](TvkoTranspOrderServiceDialog& S) {
    for (size_t I = 0; I < S.Rows().size(); ++I)
      if (!S.Rows()[I].IsNecessary) S.SetMarked(static_cast<int>(I), true);
    return static_cast<int>(QDialog::Accepted);
  };
  Box->gSeats->setCurrentCell(0, 0);
  Box->bServices->click();
  TvkoTranspOrderServiceDialog::ExecHook() = nullptr;
  TvkoOrderBookTranspOrderLinkEditBox* Leg = Box->vkoOrderBookTranspOrderLinkEditBoxNotBack;
  QTableWidget* G = Leg->gvVko_transporderservice;
  using L = TvkoOrderBookTranspOrderLinkEditBox;
  // The first seat stays the current one: its type's group row, then its services.
  ASSERT_GE(G->rowCount(), 2);
  EXPECT_EQ(Leg->ServiceRowOfGridRow(0), -1);
  EXPECT_EQ(G->item(0, 0)->text().toStdString().rfind("Тип услуги: ", 0), 0u);
  const int Row = 1;
  ASSERT_GE(Leg->ServiceRowOfGridRow(Row), 0);
  EXPECT_EQ(G->item(Row, L::scOrderAmount)->text().toStdString(), "1");
  ASSERT_TRUE(G->item(Row, L::scOrderAmount)->flags() & Qt::ItemIsEditable);
  const int32_t ServiceRow = Leg->ServiceRowOfGridRow(Row);
  auto Amount = [&] {
    TDataSet* Seats = GetTranspOrderSeatDataSet(*Box->GetDataFrame()->GetDataSet());
    Seats->First();
    TDataSet* Services = GetNestedDataSet(*Seats, "vko_TranspOrderService");
    Services->First();
    for (int32_t I = 0; I < ServiceRow; ++I) Services->Next();
    return VarToIntOrZero(Services->FieldByName("OrderAmount")->Value());
  };
  G->item(Row, L::scOrderAmount)->setText("2");
  QApplication::processEvents();
  EXPECT_EQ(Amount(), 2);
  ASSERT_GE(G->rowCount(), 2);
  EXPECT_EQ(G->item(Row, L::scOrderAmount)->text().toStdString(), "2");
  G->item(Row, L::scOrderAmount)->setText("два");
  QApplication::processEvents();
  EXPECT_EQ(Amount(), 2);
  EXPECT_EQ(G->item(Row, L::scOrderAmount)->text().toStdString(), "2");
  // The leg alone, high enough for its seats and the services under them.
  Leg->resize(std::max(Leg->width(), 1100), 560);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Leg, "TranspLegSeatServices").empty());
  // The second seat has none.
  Box->gSeats->setCurrentCell(1, 0);
  EXPECT_EQ(G->rowCount(), 0);
}

// A new order's first apply in a stored book moves the book's annulment date, which the server sets
// on the save: the user is told once. The order applied again, or a stored order applied, tells
// nothing.
TEST_F(TTripBoxTest, ANewOrdersFirstApplyInAStoredBookNotesTheCorrectedAnnulmentDate) {
  const std::vector<std::string> Note = {"Дата аннуляции будет скорректирована после сохранения заявки."};
  TvkoOrderBookTripOrderEditBox* Box = NewSochiOrder();
  ASSERT_NE(Box, nullptr);
  Messages.clear();
  ASSERT_TRUE(Box->PostOrder());
  EXPECT_EQ(Messages, Note);
  auto ApplyAgain = [&](TvkoOrderBookTripOrderEditBox& B) {
    Messages.clear();
    EXPECT_TRUE(B.GetDataFrame()->Edit());
    B.GetDataFrame()->GetDataSet()->FieldByName("SupplierOrderNumber")->SetValue(Variant("A-17"));
    EXPECT_TRUE(B.PostOrder());
    EXPECT_TRUE(Messages.empty()) << Messages.front();
  };
  ApplyAgain(*Box);
  TvkoOrderBookTripOrderEditBox* Stored = OpenFirstOrderOf(24);
  ASSERT_NE(Stored, nullptr);
  ApplyAgain(*Stored);
}

// A queued reservation's result written into a new order of demo book 1520, whose trip set seats
// nobody under one and takes tourists without seat under two: the rows' seats (reserved, then on
// request), the seat of the tourist without seat the booking allowed, and the book's tourists on
// them. Of the two tourists of the no-seat age the one already flying without seat in another
// transport order of the book that day gets no second seat; the baby under one is put on no seat,
// not even on the infant's. A class that needs confirmation is asked for and marks every seat.
TEST_F(TTripBoxTest, AReservationResultWritesItsSeatsTouristsWithoutSeatAndPlacement) {
  auto& Db = Server.Server->Database();
  Db.Execute("UPDATE vkc_tripset SET InitialAge = 1 WHERE Id = 1");
  Db.Execute("INSERT INTO vko_tourist (Id, OrderBookId, FullName_multilanguage, BirthDate, IsCustomer, TouristTypeId) VALUES "
             "(901, 1, 'Иванова Алиса Ивановна', 46300, 0, 3), (902, 1, 'Иванов Павел Иванович', 46039, 0, 3), "
             "(903, 1, 'Иванова Вера Ивановна', 46100, 0, 3)");
  Db.Execute("INSERT INTO vko_transporder (Id, OrderBookId, OrderNumber, SupplierId, SentToSupplier, OrderDateTime, TourPointId, "
             "DeparturePointId, ArrivalPointId, DepartureDate, DepartureDateTime, ArrivalDateTime, CarrierId, TripId, TransportClassId, "
             "TQCalcRoundTripByDeparturePrice) VALUES (900, 1, 50, 43, 0, 46357.5, 1, 11, 7, 46539, 46539.375, 46539.5, 44, 501, 1, 0)");
  Db.Execute("INSERT INTO vko_transporderseat (Id, TranspOrderId, TouristId, TouristTypeId, IsAvoided, IsReserved) VALUES "
             "(900, 900, 1, 1, 0, 1), (901, 900, 902, 2, 0, 0)");
  UseProgramLookups();
  TripPathHook() = [this](TgarClientDataSet& D) { D.SetAppServer(Server.Providers); };
  struct Case {
    const char* Name;
    int32_t ClassId;
    bool Asked;  // "Заказ билетов данного класса требует подтверждения. Продолжить?"
    std::vector<std::string> Seats;  // type, reserved or on request, confirmation awaited or not, tourist
  } Cases[] = {
      {"economy",
       1,
       false,
       {"1 held - 2", "1 held - 1", "1 by request ? -", "3 held - 902", "2 by request - 903"}},
      {"business, confirmed by the carrier",
       2,
       true,
       {"1 held ? 2", "1 held ? 1", "1 by request ? -", "3 held ? 902", "2 by request ? 903"}},
  };
  for (const Case& C : Cases) {
    Editor = std::make_unique<TvkoOrderBookEditFrame>();
    Editor->resize(1200, 760);
    TvkoOrderBookTripOrderEditBox* Box = NewSochiOrder();
    ASSERT_NE(Box, nullptr) << C.Name;
    TDataSet* Orders = Box->GetDataFrame()->GetDataSet();
    Orders->FieldByName("TransportClassId")->SetValue(Variant(C.ClassId));
    ASSERT_TRUE(Box->GetDataFrame()->Apply()) << C.Name;
    TvkoTranspReservationParams P;
    P.OrderKey = Orders->FieldByName("OrderNumber")->Value();
    P.Info.TripId = Variant(501), P.Info.DepartureDate = Variant(TDateTime(46539)), P.Info.TransportClassId = Variant(C.ClassId);
    P.Info.CarrierId = Variant(44), P.Info.TranspQuotaId = Variant(1), P.Info.NoSeatCount = Variant(1);
    TvkoTranspReservationResults R;
    R.Params = &P;
    for (auto [Name, Type] : {std::pair{"TranspReservationId", ftInteger}, {"TouristTypeId", ftInteger}, {"IsRoundTrip", ftBoolean},
                              {"SeatQuantity", ftInteger}, {"SeatQuantityByRequest", ftInteger}, {"ErrorCode", ftInteger}})
      R.Rows.FieldDefs().Add(Name, Type);
    R.Rows.CreateDataSet();
    // Two adults' seats in the quota and one on request; the infant's seat in the quota.
    for (auto [Type, Seats, ByRequest] : {std::tuple{1, 2, 1}, {3, 1, 0}}) {
      R.Rows.Append();
      for (auto [Name, Value] : {std::pair{"TranspReservationId", Variant(Type)}, {"TouristTypeId", Variant(Type)},
                                 {"IsRoundTrip", Variant(false)}, {"SeatQuantity", Variant(Seats)},
                                 {"SeatQuantityByRequest", Variant(ByRequest)}, {"ErrorCode", Variant(0)}})
        R.Rows.FieldByName(Name)->SetValue(Value);
      R.Rows.Post();
    }
    Messages.clear();
    ASSERT_TRUE(Box->ApplyReservationResult(R)) << C.Name << (Messages.empty() ? "" : " " + Messages.back());
    const std::string Question = "Заказ билетов данного класса требует подтверждения. Продолжить?";
    EXPECT_EQ(std::count(Messages.begin(), Messages.end(), Question), C.Asked ? 1 : 0) << C.Name << ::testing::PrintToString(Messages);
    ASSERT_TRUE(Box->LocateOrder(P.OrderKey)) << C.Name;
    EXPECT_EQ(VarToIntOrZero(Orders->FieldByName("IsAllowNoSeat")->Value()), 1) << C.Name;
    std::vector<std::string> Seats;
    TDataSet* LegSeats = GetTranspOrderSeatDataSet(*Orders);
    for (LegSeats->First(); !LegSeats->Eof(); LegSeats->Next()) {
      const Variant Tourist = LegSeats->FieldByName("TouristId")->Value();
      Seats.push_back(std::to_string(VarToIntOrZero(LegSeats->FieldByName("TouristTypeId")->Value())) +
                      (VarToBoolOrFalse(LegSeats->FieldByName("IsReserved")->Value()) ? " held" : " by request") +
                      (VarIsEmptyValue(LegSeats->FieldByName("IsConfirmed")->Value()) ? " -" : " ?") + " " +
                      (VarIsEmptyValue(Tourist) ? "-" : std::to_string(VarToIntOrZero(Tourist))));
    }
    EXPECT_EQ(Seats, C.Seats) << C.Name;
    Box->CancelOrderEdit();
  }
  TripPathHook() = nullptr;
}

// A one-way Sochi order of demo book 1520 booked in the agency's block of the quota is saved with
// its block and, read again, names it.
TEST_F(TTripBoxTest, AnOrderBookedInTheAgencysBlockKeepsItsBlockOnceStoredAndReadAgain) {
  TvkoOrderBookTripOrderEditBox* Box = NewSochiOrder();
  ASSERT_NE(Box, nullptr);
  Box->OnExecuteReservationDialog = [&](TvkoTranspReservationDialog& D) {
    const auto Rows = D.ShownRows(false);
    for (size_t I = 0; I < Rows.size(); ++I)
      if (!VarIsEmptyValue(Rows[I]->BlockId) && VarToIntOrZero(Rows[I]->TouristTypeId) == 1) {
        D.ThereGrid->item(static_cast<int>(I), 9)->setText("2");
        break;
      }
    return D.Reserve();
  };
  Box->bReserve->click();
  TDataSet* Orders = Box->GetDataFrame()->GetDataSet();
  ASSERT_EQ(Box->gSeats->rowCount(), 2) << (Messages.empty() ? "" : Messages.back());
  ASSERT_NE(Orders->FindField("TouragencyTranspBlockId"), nullptr);
  EXPECT_EQ(VarToIntOrZero(Orders->FieldByName("TouragencyTranspBlockId")->Value()), 1);
  const Variant Number = Orders->FieldByName("OrderNumber")->Value();
  SetModalFormTestHook([&](TpulForm& F) { AnswerModalFormsOfSave(F, Messages); });
  ASSERT_TRUE(Editor->Apply()) << (Messages.empty() ? "" : Messages.back());
  AnswerModalFormsYes(Messages);
  {
    auto& Db = Server.Server->Database();
    std::lock_guard G(Db.Lock());
    const auto R = Db.Query("SELECT TouragencyTranspBlockId FROM vko_transporder WHERE OrderBookId = 1 AND OrderNumber = :n",
                            {{"n", Number}});
    ASSERT_EQ(R.Rows.size(), 1u);
    EXPECT_EQ(VarToIntOrZero(R.Rows[0][0]), 1);
  }
  Editor = std::make_unique<TvkoOrderBookEditFrame>();
  ASSERT_TRUE(Editor->Edit(Variant(1), false));
  Editor->show();
  QApplication::processEvents();
  Box = OpenTransport();
  ASSERT_NE(Box, nullptr);
  ASSERT_TRUE(Box->LocateOrder(Number));
  Orders = Box->GetDataFrame()->GetDataSet();
  EXPECT_EQ(VarToIntOrZero(Orders->FieldByName("TouragencyTranspBlockId")->Value()), 1);
  EXPECT_EQ(VarToStr(Orders->FieldByName("GroupBlockShortName")->Value()), "Блок СБ");
}
