// Transport and transfer orders against the real stand-in over its socket, as a logged-in user
// works: demo book 1520 opened in the editor gets a round trip Moscow - Sochi chosen on the seat
// board and booked in the seat reservation dialog (the stand-in holds the seats), a transfer from
// the airport to the book's hotel with its endpoints from the linked orders, and the transfer back
// that is offered once; the book is saved with all of them.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QScrollArea>
#include <QTableWidget>
#include <QLabel>
#include <algorithm>
#include <map>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "appserver/AppServerDatabase.h"
#include "appserver/DomainOrderBook.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/pulControls.h"
#include "controls/pulFormRender.h"
#include "controls/pulForms.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "orders/boxes/vkoOrderItemEditBox.h"
#include "orders/editor/vkoOrderBookETicketListBx.h"
#include "orders/editor/vkoOrderBookSmallDlgs.h"
#include "orders/transport/vkoOrderBookTranspOrderLinkEditBx.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/hotel/vkoHotelOrders.h"
#include "orders/model/vkoOrderBookIntf.h"
#include "orders/transfer/vkoTransferOrderEditBx.h"
#include "orders/transport/vkoOrderBookTripOrderEditBx.h"
#include "orders/transport/vkoTranspReservationBoardDlg.h"
#include "orders/transport/vkoTranspOrderServiceDlg.h"
#include "orders/transport/vkoTranspReservationDlg.h"
#include "orders/transport/vkoTranspReservationInfoDlg.h"
#include "orders/verify/ui/vkcLogDlg.h"
#include "orders/verify/ui/vkoOrderBookAvoidanceDlg.h"
#include "runtime/pulVariants.h"
#include "testkit/DesktopTestKit.h"
#include "testkit/pulCaptionsFit.h"
#include "tourism/common/vkcStartup.h"
#include "testkit/vkcSaveCheckAnswers.h"

namespace {

template <class TBox>
TBox* OpenBox(TvkoOrderBookEditFrame& Editor, int32_t Kind) {
  for (TpulAction* A : Editor.TourPointActions())
    if (A->Tag() == Kind && Editor.NavigateTo(A)) return dynamic_cast<TBox*>(Editor.GetCurrentOrderBox());
  return nullptr;
}

// Answers the save's checks, declines the transfer offered for a new flight and says yes to the
// rest, keeping the texts asked.
void AnswerYesButNoTransfer(std::vector<std::string>& Messages) {
  SetModalFormTestHook([&Messages](TpulForm& F) {
    if (PassOverSaveChecks(F, {.CancelWhenBlocked = true})) return;
    if (auto* L = F.findChild<QLabel*>("Message"); L && L->text().contains("трансфер"))
      if (auto* No = F.findChild<TpulButton*>("No")) return No->click();
    AnswerModalFormYes(F, Messages);
  });
}

// The seat dialog's answer: two seats of its first offer there (and back), booked; false when the
// dialog offers none.
std::function<bool(TvkoTranspReservationDialog&)> ReserveTwoSeats(bool Back) {
  return [Back](TvkoTranspReservationDialog& D) {
    if (D.ThereGrid->rowCount() == 0 || (Back && D.BackGrid->rowCount() == 0)) return false;
    D.ThereGrid->item(0, 9)->setText("2");
    if (Back) D.BackGrid->item(0, 9)->setText("2");
    return D.Reserve();
  };
}

// Book 1 opened in the editor, a new transport order added on its trip box and routed from Moscow
// to the given town; nullptr when a step failed.
TvkoOrderBookTripOrderEditBox* NewTripOrder(TvkoOrderBookEditFrame& Editor, int32_t ArrivalPointId) {
  if (!Editor.Edit(Variant(1), false)) return nullptr;
  Editor.show();
  QApplication::processEvents();
  auto* Trip = OpenBox<TvkoOrderBookTripOrderEditBox>(Editor, 102);
  if (!Trip || !Editor.AddNewOrder()) return nullptr;
  TDataSet* Legs = Trip->GetDataFrame()->GetDataSet();
  Legs->FieldByName("DeparturePointId")->SetValue(Variant(11));
  Legs->FieldByName("ArrivalPointId")->SetValue(Variant(ArrivalPointId));
  return Trip;
}

// The leg's day typed in its date editor, then its trip and class picked in their lists (the class
// by its place in the list: 1 economy, 2 business).
void ChooseLeg(TvkoOrderBookTranspOrderLinkEditBox& Leg, const char* Day, const char* Trip, int ClassIndex) {
  Leg.deDepartureDate->InnerEdit()->setText(Day);
  Leg.deDepartureDate->InnerEdit()->textEdited(Leg.deDepartureDate->InnerEdit()->text());
  ASSERT_TRUE(Leg.deDepartureDate->ValidateEdit(false));
  QApplication::processEvents();
  auto Pick = [&](QComboBox* C, int I) {
    ASSERT_GE(I, 0);
    ASSERT_LT(I, C->count());
    C->setCurrentIndex(I);
    emit C->activated(I);
    QApplication::processEvents();
  };
  Pick(Leg.eTripId, Leg.eTripId->findText(Trip));
  Pick(Leg.eTransportClassId, ClassIndex);
}

}  // namespace

TEST(TransportEndToEnd, ARoundTripWithItsTransfersIsBookedSavedAndALegAnnulled) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  std::vector<std::string> Messages;
  int Annulments = 0;
  SetModalFormTestHook([&](TpulForm& F) {
    if (auto* D = dynamic_cast<TvkoOrderBookAvoidanceDialog*>(&F)) {
      ++Annulments;
      // A seat the server computed no penalty for gets one of 0 from the user, as the dialog asks.
      // Each row is visited by its bookmark (a posted row may move in the dataset's order), with
      // the dialog's grid detached (it would put the cursor back on its focused row).
      TDataSet& P = D->dsPenalty;
      if (!P.Active()) {
        // A seat's annulment lists its lines, not the book's orders: each penalty is typed in the grid.
        auto* Lines = D->gvObject->DataController();
        for (int R = 0; R < Lines->RecordCount(); ++R)
          for (bool Customer : {true, false}) {
            if (D->CanEditPenalty(R, Customer)) {
              EXPECT_TRUE(D->EnterPenalty(R, Customer, Currency(), Variant(1)));
            }
          }
        QApplication::processEvents();
        EXPECT_FALSE(RenderWidgetToPng(D, "TransferSeatAnnulment").empty());
        D->bOK->click();
        return;
      }
      P.DisableControls();
      std::vector<TBookmark> Rows;
      for (P.First(); !P.Eof(); P.Next()) Rows.push_back(P.GetBookmark());
      for (const TBookmark& Row : Rows) {
        P.GotoBookmark(Row);
        for (int I = 0; I < P.Fields().Count(); ++I) {
          TField* Fld = P.Fields()[I];
          if (Fld->DisplayLabel().find("Штраф") == 0 && Fld->IsNull() && !Fld->ReadOnly()) {
            if (P.State() != dsEdit) P.Edit();
            Fld->SetValue(Variant(0.0));
          }
        }
        if (P.State() == dsEdit) P.Post();
      }
      P.EnableControls();
      D->resize(900, 500);
      QApplication::processEvents();
      EXPECT_FALSE(RenderWidgetToPng(D, "TransportLegAnnulment").empty());
      D->bOK->click();
      return;
    }
    if (PassOverSaveChecks(F, {.CancelWhenBlocked = true})) return;
    if (AnswerModalFormYes(F, Messages)) return;
  });
  auto Last = [&] { return Messages.empty() ? std::string() : Messages.back(); };
  {
    auto Editor = std::make_unique<TvkoOrderBookEditFrame>();
    Editor->resize(1280, 860);
    // The flight: the board chooses the book's first and last day, the seat dialog books two seats each way.
    auto* Trip = NewTripOrder(*Editor, 7);
    ASSERT_NE(Trip, nullptr);
    TDataSet* Legs = Trip->GetDataFrame()->GetDataSet();
    int Boards = 0;
    Trip->OnExecuteReservationBoard = [&](TvkoTranspReservationBoardDialog& B) {
      ++Boards;
      B.SetRoundTrip(true);
      EXPECT_TRUE(B.Choose(false, 0, 3));
      EXPECT_TRUE(B.Choose(true, 0, 10));
      return true;
    };
    Trip->OnExecuteReservationDialog = ReserveTwoSeats(true);
    Trip->bReservationBoard->click();
    ASSERT_EQ(Boards, 1);
    ASSERT_TRUE(Messages.empty()) << Last();
    ASSERT_FALSE(VarIsEmptyValue(Legs->FieldByName("BackTranspOrderId")->Value()));
    const Variant Outbound = Legs->FieldByName("Id")->Value();
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "TransportEndToEndTrip").empty());
    for (auto* Leg : Trip->findChildren<TvkoOrderBookTranspOrderLinkEditBox*>()) {
      for (QTableWidget* G : {Leg->gTranspPlace, Leg->gvVko_transporderservice}) ExpectCaptionsFit(*G);
      // The quota by its name and supplier, the route by carrier, ports and times.
      for (QLineEdit* E : {Leg->eTranspQuota, Leg->eTripInfo, Leg->eContract}) ExpectTextFits(*E);
    }
    EXPECT_EQ(Trip->findChild<TvkoOrderBookTranspOrderLinkEditBox*>("vkoOrderBookTranspOrderLinkEditBoxNotBack")->eTripInfo->text().toStdString(),
              "Аэрофлот, SVO (09:00) - AER (12:00)");

    // The transfer from the airport to the hotel, its endpoints from the flight and the hotel order.
    auto* Transfer = OpenBox<TvkoOrderBookTransferOrderEditBox>(*Editor, 103);
    ASSERT_NE(Transfer, nullptr);
    ASSERT_TRUE(Editor->AddNewOrder());
    TDataSet* Order = Transfer->GetDataFrame()->GetDataSet();
    Transfer->eRoute->setCurrentIndex(2);
    // The trip typed first (no port yet, so typed is the mode); the flight linked then takes the
    // trip from the list, and the typed number goes.
    ASSERT_TRUE(Transfer->IsManualInput(TvkoOrderBookTransferOrderEditBox::isDepTrip));
    Transfer->eDepTripNumber->SetEditValueAsTyped(Variant("SU 1136"), true);
    EXPECT_EQ(VarToStr(Order->FieldByName("DepartureTripNumber")->Value()), "SU 1136");
    Transfer->eLinkedDepTranspOrder->SetEditValueAsTyped(Outbound, true);
    EXPECT_FALSE(Transfer->IsManualInput(TvkoOrderBookTransferOrderEditBox::isDepTrip));
    EXPECT_TRUE(VarIsEmptyValue(Order->FieldByName("DepartureTripNumber")->Value()));
    // Taken from the flight: nothing to check.
    EXPECT_EQ(Transfer->lDepInfoId->text().toStdString(), "Информация о рейсе:");
    Transfer->eLinkedArrivalAbodeOrder->SetEditValueAsTyped(Variant(1), true);
    ASSERT_EQ(VarToIntOrZero(Order->FieldByName("TransferId")->Value()), 601) << Last();
    Transfer->eSupplierId->SetEditValueAsTyped(Variant(42), true);
    Transfer->eSeatQuantity->SetEditValueAsTyped(Variant(2), true);
    Transfer->bDoOrder->click();
    ASSERT_TRUE(Transfer->IsOrdered()) << Last();
    Order->FieldByName("ForConnect")->SetValue(Variant("+7 900 100-20-30"));
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "TransportEndToEndTransfer").empty());
    ASSERT_TRUE(Editor->Apply()) << Last();
    // The transfer back, offered once after the post and ordered once.
    Messages.clear();
    for (int I = 0; I < 5; ++I) QApplication::processEvents();
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0], "Создать заказ группового трансфера для заказа перевозки обратно?");
    Transfer = dynamic_cast<TvkoOrderBookTransferOrderEditBox*>(Editor->GetCurrentOrderBox());
    ASSERT_NE(Transfer, nullptr);
    Order = Transfer->GetDataFrame()->GetDataSet();
    EXPECT_TRUE(Transfer->IsOrdered());
    Transfer->eSupplierId->SetEditValueAsTyped(Variant(42), true);
    Order->FieldByName("ForConnect")->SetValue(Variant("+7 900 100-20-30"));
    Messages.clear();
    ASSERT_TRUE(Editor->Apply()) << Last();

    // One seat of the stored transfer back is annulled on its own: priced by the server, confirmed
    // in the annulment dialog, hidden from the seats and saved.
    ASSERT_TRUE(Transfer->LocateOrder(Order->FieldByName("OrderNumber")->Value()));
    ASSERT_EQ(Transfer->dgTransfer->DataController()->FilteredRecordCount(), 2);
    ASSERT_TRUE(Transfer->bAnnulTouristSeat->isEnabled());
    Transfer->bAnnulTouristSeat->click();
    EXPECT_EQ(Annulments, 1) << Last();
    EXPECT_EQ(Transfer->dgTransfer->DataController()->FilteredRecordCount(), 1) << Last();
    Messages.clear();
    ASSERT_TRUE(Editor->Apply()) << Last();

    // The return leg is annulled: its conditions in the annulment dialog, the question, the save.
    Trip = OpenBox<TvkoOrderBookTripOrderEditBox>(*Editor, 102);
    ASSERT_NE(Trip, nullptr);
    Legs = Trip->GetDataFrame()->GetDataSet();
    ASSERT_TRUE(Legs->Locate("IsBackTranspOrder", Variant(true), 0));
    ASSERT_TRUE(Trip->LocateOrder(Legs->FieldByName("OrderNumber")->Value()));
    QApplication::processEvents();
    Trip->UpdateAvoidActions();
    ASSERT_TRUE(Trip->bAvoidOrder->isEnabled());
    Messages.clear();
    Trip->bAvoidOrder->click();
    EXPECT_EQ(Annulments, 2) << Last();
    // The server moves the book's annulment date with the save: the user is told, once.
    EXPECT_EQ(std::count(Messages.begin(), Messages.end(), "Дата аннуляции будет скорректирована после сохранения заявки."), 1)
        << ::testing::PrintToString(Messages);
    EXPECT_FALSE(Editor->GetDataFrame()->IsModified()) << Last();
  }
  {
    TAppServerDatabase Db(Client.Dir.path().toStdString() + "/appserver.db");
    auto One = [&](const std::string& Sql) { return Db.Query(Sql).Rows.at(0).at(0).AsInt64(); };
    EXPECT_EQ(One("SELECT count(*) FROM vko_transporder WHERE OrderBookId = 1 AND TripId IN (501, 502) AND TransportTypeId = 1"), 2);
    EXPECT_EQ(One("SELECT count(*) FROM vko_transporderseat s JOIN vko_transporder o ON o.Id = s.TranspOrderId "
                  "WHERE o.OrderBookId = 1 AND o.TripId IN (501, 502)"),
              4);
    // The return leg's seats are annulled with their penalties held; the outbound leg's are not.
    EXPECT_EQ(One("SELECT count(*) FROM vko_transporderseat s JOIN vko_transporder o ON o.Id = s.TranspOrderId "
                  "WHERE o.OrderBookId = 1 AND o.TripId = 502 AND s.IsAvoided = 1 AND s.AvoidanceDateTime IS NOT NULL "
                  "AND s.CustomerPenaltySum IS NOT NULL"),
              2);
    EXPECT_EQ(One("SELECT count(*) FROM vko_transporderseat s JOIN vko_transporder o ON o.Id = s.TranspOrderId "
                  "WHERE o.OrderBookId = 1 AND o.TripId = 501 AND COALESCE(s.IsAvoided, 0) = 0"),
              2);
    EXPECT_EQ(One("SELECT count(*) FROM vko_transferorder WHERE OrderBookId = 1 AND TransferId = 601"), 2);
    EXPECT_EQ(One("SELECT count(*) FROM vko_transferorder WHERE OrderBookId = 1 AND DepartureTripId = 501 "
                  "AND DepartureTripNumber IS NULL"),
              1);
    EXPECT_EQ(One("SELECT count(*) FROM vko_transferordertourist t JOIN vko_transferorder o ON o.Id = t.TransferOrderId "
                  "WHERE o.OrderBookId = 1"),
              4);
    EXPECT_EQ(One("SELECT count(*) FROM vko_transferordertourist t JOIN vko_transferorder o ON o.Id = t.TransferOrderId "
                  "WHERE o.OrderBookId = 1 AND o.ArrivalPortId = 1 AND t.IsAvoided = 1 AND t.AvoidanceDateTime IS NOT NULL "
                  "AND t.CustomerPenaltySum IS NOT NULL"),
              1);
    // The seats keep the fare the seat dialog booked them at (8 500,00 each): invoiced, the
    // outbound leg bills those, not 0,00.
    EXPECT_EQ(One("SELECT count(*) FROM vko_transporderseat s JOIN vko_transporder o ON o.Id = s.TranspOrderId "
                  "WHERE o.OrderBookId = 1 AND o.TripId = 501 AND s.Cost = 8500"),
              2);
    const int32_t BookNumber = static_cast<int32_t>(One("SELECT DocNumber FROM vko_orderbook WHERE Id = 1"));
    const int32_t Outward =
        static_cast<int32_t>(One("SELECT OrderNumber FROM vko_transporder WHERE OrderBookId = 1 AND TripId = 501"));
    const Variant Empty = Variant::Null();
    ApplyInvoiceOperations(Db, Variant(1), VarArrayOf({Variant(true), IntegerArrayToVarByteArray({BookNumber, 1, Outward}),
                                                       Empty, Empty, Empty, Empty, Empty, Empty}));
    EXPECT_DOUBLE_EQ(Db.Query("SELECT i.Worth FROM vko_basedocumentitem i WHERE i.BaseDocumentItemId IS NULL "
                              "AND i.TranspOrderId = (SELECT Id FROM vko_transporder WHERE OrderBookId = 1 AND TripId = 501)")
                         .Rows.at(0)
                         .at(0)
                         .AsDouble(),
                     2 * 8500.0);
  }
  SetModalFormTestHook(nullptr);
  Client.App->Stop();
}

// The flight is the cheapest round-trip offer of the offer search; the board tells who holds it.
TEST(TransportEndToEnd, ABookCancelledUnsavedReleasesTheSeatsItsFlightHeld) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  std::vector<std::string> Messages;
  SetModalFormTestHook([&](TpulForm& F) {
    if (AnswerModalFormYes(F, Messages)) return;
  });
  const std::string Db = Client.Dir.path().toStdString() + "/appserver.db";
  auto Held = [&] {
    TAppServerDatabase D(Db);
    return D.Query("SELECT count(*) FROM vko_transpreservation WHERE Released = 0").Rows.at(0).at(0).AsInt64();
  };
  const int64_t Before = Held();
  {
    auto Editor = std::make_unique<TvkoOrderBookEditFrame>();
    auto* Trip = NewTripOrder(*Editor, 7);
    ASSERT_NE(Trip, nullptr);
    TDataSet* Legs = Trip->GetDataFrame()->GetDataSet();
    // The round trip is the cheapest offer of the offer search.
    Trip->eHasBackTranspOrder->setChecked(true);
    int Searches = 0;
    Trip->OnExecuteOfferSearch = [&](TvkoTranspCacheTableDialog& D) {
      D.Box->bFind->click();
      Searches = D.Box->SearchCount();
      EXPECT_GT(D.Box->OfferCount(), 0);
      D.show();
      QApplication::processEvents();
      EXPECT_FALSE(RenderWidgetToPng(&D, "TransportEndToEndOfferSearch").empty());
      return true;
    };
    Trip->OnExecuteReservationDialog = ReserveTwoSeats(true);
    Trip->bOfferSearch->click();
    ASSERT_EQ(Searches, 1);
    ASSERT_TRUE(Messages.empty()) << Messages.back();
    ASSERT_EQ(Held(), Before + 2);
    EXPECT_EQ(VarToIntOrZero(Legs->FieldByName("TripId")->Value()), 501);
    // The board tells who holds the seats of the day (this session's book among them).
    {
      TvkoTranspReservationBoardDialog B(Editor.get());
      TvkoTranspBoardParams P;
      P.TransportTypeId = 1;
      P.DeparturePointId = 11;
      P.ArrivalPointId = 7;
      P.BeginDate = 46536;
      P.EndDate = 46549;
      B.Load(P);
      TvkoTranspReservationInfoDialog* Info = B.ShowReservationInfo(false, 0, 3);
      ASSERT_NE(Info, nullptr);
      int32_t Seats = 0;
      for (const auto& L : Info->Lines())
        for (const Variant& Q : L.Quantities) Seats += VarToIntOrZero(Q);
      EXPECT_GE(Seats, 2);
      QApplication::processEvents();
      EXPECT_FALSE(RenderWidgetToPng(Info, "TransportEndToEndReservationInfo").empty());
      Info->close();
    }
    // The book is cancelled without a save: its cancel hands the seats back.
    Editor->GetDataFrame()->Cancel();
    EXPECT_EQ(Held(), Before);
  }
  SetModalFormTestHook(nullptr);
  Client.App->Stop();
}

// A day of the Antalya charter chosen on the board is sold through its carrier's system: the seat
// dialog asks the carrier's fares first and shows them, so the booking asks no price question, and
// the stand-in holds the seats.
TEST(TransportEndToEnd, ARemoteCharterChosenOnTheBoardIsSoldAtItsCarriersFare) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  std::vector<std::string> Messages;
  SetModalFormTestHook([&](TpulForm& F) {
    if (AnswerModalFormYes(F, Messages)) return;
  });
  const std::string Db = Client.Dir.path().toStdString() + "/appserver.db";
  auto Held = [&] {
    TAppServerDatabase D(Db);
    return D.Query("SELECT COALESCE(SUM(SeatQuantity), 0) FROM vko_transpreservation WHERE Released = 0 AND TranspQuotaId = 6")
        .Rows.at(0)
        .at(0)
        .AsInt64();
  };
  const int64_t Before = Held();
  {
    auto Editor = std::make_unique<TvkoOrderBookEditFrame>();
    auto* Trip = NewTripOrder(*Editor, 13);
    ASSERT_NE(Trip, nullptr);
    TDataSet* Legs = Trip->GetDataFrame()->GetDataSet();
    bool Remote = false;
    Trip->OnExecuteReservationBoard = [&](TvkoTranspReservationBoardDialog& B) {
      EXPECT_TRUE(B.Choose(false, 0, 3));
      TvkoTripRecord Out, Back;
      EXPECT_TRUE(B.ChosenTrips(Out, Back));
      Remote = Out.IsRemoting;
      return true;
    };
    Currency Fare;
    Trip->OnExecuteReservationDialog = [&](TvkoTranspReservationDialog& D) {
      EXPECT_EQ(D.ThereGrid->rowCount(), 1);
      if (D.ThereGrid->rowCount() < 1) return false;
      Fare = VarToCurrOrZero(D.ShownRows(false)[0]->SaleTariffValue);
      D.ThereGrid->item(0, 9)->setText("2");
      return D.Reserve();
    };
    Trip->bReservationBoard->click();
    EXPECT_TRUE(Remote);
    EXPECT_EQ(Fare, Currency::FromRaw(16200 * Currency::Scale));
    EXPECT_TRUE(Messages.empty()) << Messages.front();
    EXPECT_EQ(VarToIntOrZero(Legs->FieldByName("TripId")->Value()), 504);
    EXPECT_EQ(Trip->gSeats->rowCount(), 2);
    EXPECT_EQ(Held(), Before + 2);
    Editor->GetDataFrame()->Cancel();
  }
  SetModalFormTestHook(nullptr);
  Client.App->Stop();
}

// A new flight of book 1520 takes its day, trip and class in its leg's editors (the lists the
// route's board offers), is booked with "Забронировать", a seat takes the excursion in the services
// dialog and two of it in the services grid, and the book is saved with them.
TEST(TransportEndToEnd, ALegsDayTripAndClassAreChosenAndASeatsServiceIsSaved) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  std::vector<std::string> Messages;
  AnswerYesButNoTransfer(Messages);
  auto Last = [&] { return Messages.empty() ? std::string() : Messages.back(); };
  {
    auto Editor = std::make_unique<TvkoOrderBookEditFrame>();
    Editor->resize(1280, 860);
    auto* Trip = NewTripOrder(*Editor, 7);
    ASSERT_NE(Trip, nullptr);
    TDataSet* Legs = Trip->GetDataFrame()->GetDataSet();
    Trip->RefreshSeats();
    TvkoOrderBookTranspOrderLinkEditBox* Leg = Trip->vkoOrderBookTranspOrderLinkEditBoxNotBack;
    ChooseLeg(*Leg, "04.06.2027", "SU1136", 1);
    EXPECT_EQ(VarToIntOrZero(Legs->FieldByName("TripId")->Value()), 501);
    EXPECT_EQ(VarToIntOrZero(Legs->FieldByName("TransportClassId")->Value()), 1);
    Trip->OnExecuteReservationDialog = ReserveTwoSeats(false);
    Trip->bReserve->click();
    ASSERT_EQ(Trip->gSeats->rowCount(), 2) << Last();
    TvkoTranspOrderServiceDialog::ExecHook() = [](TvkoTranspOrderServiceDialog& S) {
      for (size_t I = 0; I < S.Rows().size(); ++I)
        if (!S.Rows()[I].IsNecessary) S.SetMarked(static_cast<int>(I), true);
      return static_cast<int>(QDialog::Accepted);
    };
    Trip->gSeats->setCurrentCell(0, 0);
    Trip->bServices->click();
    TvkoTranspOrderServiceDialog::ExecHook() = nullptr;
    QTableWidget* G = Leg->gvVko_transporderservice;
    int Row = -1;
    for (int R = 0; R < G->rowCount() && Row < 0; ++R)
      if (Leg->ServiceRowOfGridRow(R) >= 0) Row = R;
    ASSERT_GE(Row, 0) << Last();
    G->item(Row, TvkoOrderBookTranspOrderLinkEditBox::scOrderAmount)->setText("2");
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "TransportEndToEndSeatServices").empty());
    Messages.clear();
    ASSERT_TRUE(Editor->Apply()) << Last();
  }
  {
    TAppServerDatabase Db(Client.Dir.path().toStdString() + "/appserver.db");
    EXPECT_EQ(Db.Query("SELECT count(*) FROM vko_transporderservice v JOIN vko_transporderseat s ON s.Id = v.TranspOrderSeatId "
                       "JOIN vko_transporder o ON o.Id = s.TranspOrderId WHERE o.OrderBookId = 1 AND o.TripId = 501 "
                       "AND o.DepartureDate >= 46542 AND o.DepartureDate < 46543 AND v.OrderAmount = 2")
                  .Rows.at(0)
                  .at(0)
                  .AsInt64(),
              1);
  }
  SetModalFormTestHook(nullptr);
  Client.App->Stop();
}

// Business seats of a new flight of book 1520, booked with "Забронировать" in the seat dialog, come
// with the services the trip set requires of them (the insurance, and the jeep tour, unconfirmed
// until the carrier confirms it), listed under the seats, and the book is saved with them.
TEST(TransportEndToEnd, ABookedSeatCarriesItsTripSetsNecessaryServicesAfterTheSave) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  std::vector<std::string> Messages;
  AnswerYesButNoTransfer(Messages);
  auto Last = [&] { return Messages.empty() ? std::string() : Messages.back(); };
  {
    auto Editor = std::make_unique<TvkoOrderBookEditFrame>();
    Editor->resize(1280, 860);
    auto* Trip = NewTripOrder(*Editor, 7);
    ASSERT_NE(Trip, nullptr);
    TDataSet* Legs = Trip->GetDataFrame()->GetDataSet();
    TvkoOrderBookTranspOrderLinkEditBox* Leg = Trip->vkoOrderBookTranspOrderLinkEditBoxNotBack;
    ChooseLeg(*Leg, "05.06.2027", "SU1136", 2);
    ASSERT_EQ(VarToIntOrZero(Legs->FieldByName("TransportClassId")->Value()), 2);
    Trip->OnExecuteReservationDialog = ReserveTwoSeats(false);
    Trip->bReserve->click();
    ASSERT_EQ(Trip->gSeats->rowCount(), 2) << Last();
    Trip->gSeats->setCurrentCell(0, 0);
    QApplication::processEvents();
    std::vector<std::string> Listed;
    QTableWidget* G = Leg->gvVko_transporderservice;
    for (int R = 0; R < G->rowCount(); ++R)
      if (Leg->ServiceRowOfGridRow(R) >= 0) Listed.push_back(G->item(R, TvkoOrderBookTranspOrderLinkEditBox::scOrderAmount)->text().toStdString());
    EXPECT_EQ(Listed, (std::vector<std::string>{"1", "1"}));
    // The legs scrolled down to the services under the seats.
    Trip->sbLegs->ensureWidgetVisible(G);
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "TransportEndToEndNecessaryServices").empty());
    // The leg names the quota it was booked on and the quota's contract, booked and read again.
    const auto QuotaAndContract = [&] {
      return Leg->eTranspQuota->text().left(9).toStdString() + " / " + Leg->eContract->text().toStdString();
    };
    EXPECT_EQ(QuotaAndContract(), "SU C Сочи / ТК-17/2027");
    Messages.clear();
    ASSERT_TRUE(Editor->Apply()) << Last();
    QApplication::processEvents();
    EXPECT_EQ(QuotaAndContract(), "SU C Сочи / ТК-17/2027");
  }
  {
    TAppServerDatabase Db(Client.Dir.path().toStdString() + "/appserver.db");
    // Each seat: its services, "?" while unconfirmed.
    std::map<int64_t, std::string> OfSeat;
    for (const auto& R : Db.Query("SELECT s.Id, v.ServiceId, v.IsConfirmed FROM vko_transporderseat s "
                                  "JOIN vko_transporder o ON o.Id = s.TranspOrderId "
                                  "LEFT JOIN vko_transporderservice v ON v.TranspOrderSeatId = s.Id AND v.IsNecessary = 1 "
                                  "WHERE o.OrderBookId = 1 AND o.TripId = 501 AND o.TransportClassId = 2 "
                                  "AND o.DepartureDate >= 46543 AND o.DepartureDate < 46544 ORDER BY s.Id, v.ServiceId")
                             .Rows)
      OfSeat[R[0].AsInt64()] += R[1].IsNull() ? "" : std::to_string(R[1].AsInt64()) + (R[2].IsNull() ? " " : "? ");
    std::vector<std::string> Seats;
    for (const auto& [Id, Text] : OfSeat) Seats.push_back(Text);
    EXPECT_EQ(Seats, (std::vector<std::string>{"71 74? ", "71 74? "}));
  }
  SetModalFormTestHook(nullptr);
  Client.App->Stop();
}

// Book 1520's tour (10), read through the reference book as the program reads it, has one hotel in
// Sochi in the book's dates among the town's nine, and none in Красная Поляна or Kaliningrad: a
// hotel point of a contract transfer picks the tour's only hotel of its town and lists only the
// tour's; the airport's only port gives the tour's flight that lands there; a transfer without a
// contract (type 2) is not held to the tour.
TEST(TransportEndToEnd, ATransfersHotelPointPicksTheToursOnlyHotelOfItsTown) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  std::vector<std::string> Messages;
  SetModalFormTestHook([&](TpulForm& F) {
    if (AnswerModalFormYes(F, Messages)) return;
  });
  {
    auto Editor = std::make_unique<TvkoOrderBookEditFrame>();
    Editor->resize(1280, 860);
    ASSERT_TRUE(Editor->Edit(Variant(1), false));
    Editor->show();
    QApplication::processEvents();
    auto* Box = OpenBox<TvkoOrderBookTransferOrderEditBox>(*Editor, 103);
    ASSERT_NE(Box, nullptr);
    ASSERT_TRUE(Editor->AddNewOrder());
    TDataSet* Order = Box->GetDataFrame()->GetDataSet();
    auto Listed = [&] {
      std::set<int> Ids;
      TDataSet* L = Box->eArrivalHotelId->GetProperties()->DropDownListSource()->DataSet();
      for (L->First(); !L->Eof(); L->Next()) Ids.insert(L->FieldByName("Id")->AsInteger());
      return Ids;
    };
    Box->eTransferType->setCurrentIndex(Box->eTransferType->findData(0));
    Box->eRoute->setCurrentIndex(2);
    struct Case {
      int Point, Hotel;  // 0: none
    } Cases[] = {{8, 1}, {10, 0}, {9, 0}, {8, 1}};
    for (const Case& C : Cases) {
      Box->eArrivalHotelPoint->SetEditValueAsTyped(Variant(C.Point), true);
      EXPECT_EQ(VarToIntOrZero(Order->FieldByName("ArrivalHotelId")->Value()), C.Hotel) << C.Point;
      EXPECT_EQ(Listed(), C.Hotel ? std::set<int>{C.Hotel} : std::set<int>{}) << C.Point;
    }
    Box->eDeparturePortPoint->SetEditValueAsTyped(Variant(7), true);
    EXPECT_EQ(VarToIntOrZero(Order->FieldByName("DeparturePortId")->Value()), 1);
    EXPECT_EQ(VarToIntOrZero(Order->FieldByName("DepartureTripId")->Value()), 501);
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "TransferOrderTourHotel").empty());
    // Without a contract every hotel of the town is offered, and none is picked by itself.
    Box->eTransferType->setCurrentIndex(Box->eTransferType->findData(2));
    ASSERT_EQ(Box->GetTransferType(), 2);
    Box->eArrivalHotelPoint->SetEditValueAsTyped(Variant(10), true);
    EXPECT_EQ(VarToIntOrZero(Order->FieldByName("ArrivalHotelId")->Value()), 0);
    const std::set<int> Polyana = Listed();
    EXPECT_GT(Polyana.size(), 1u);
    EXPECT_EQ(Polyana.count(2), 1u);
    Editor->GetDataFrame()->Cancel();
  }
  SetModalFormTestHook(nullptr);
  Client.App->Stop();
}

// Demo book 1531's round trip is booked at the carrier's system: "Выписать билеты" asks, saves the
// book with the issue, and the stand-in's tickets of the outbound leg come back in "Выписанные
// билеты"; both legs' seats hold their numbered tickets on the server, and the box shows them.
TEST(TransportEndToEnd, ARemoteRoundTripsTicketsAreIssuedThroughTheEditor) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  std::vector<std::string> Messages, Issued;
  SetModalFormTestHook([&](TpulForm& F) {
    if (auto* D = dynamic_cast<TvkoOrderBookIssuedTicketsDialog*>(&F)) {
      TgarGridDBDataController* C = D->vkoOrderBookETicketListBox->dgvETicket->DataController();
      for (int R = 0; R < C->RecordCount(); ++R) Issued.push_back(C->GetDisplayText(R, C->ColumnByFieldName("TicketNumber")));
      D->resize(1100, 360);
      QApplication::processEvents();
      EXPECT_FALSE(RenderWidgetToPng(D, "TransportEndToEndIssuedTickets").empty());
      D->bOK->click();
      return;
    }
    AnswerModalFormsOfSave(F, Messages);
  });
  {
    auto Editor = std::make_unique<TvkoOrderBookEditFrame>();
    Editor->resize(1280, 860);
    ASSERT_TRUE(Editor->Edit(Variant(22), false));
    Editor->show();
    QApplication::processEvents();
    auto* Trip = OpenBox<TvkoOrderBookTripOrderEditBox>(*Editor, 102);
    ASSERT_NE(Trip, nullptr);
    ASSERT_TRUE(Trip->LocateOrder(Variant(1)));
    Trip->UpdateAvoidActions();
    ASSERT_TRUE(Trip->bIssueTickets->isEnabled());
    Trip->bIssueTickets->click();
    for (int I = 0; I < 5 && Issued.empty(); ++I) QApplication::processEvents();
    EXPECT_NE(std::find(Messages.begin(), Messages.end(), "Перед выпиской билетов по заказу 1531/1 заявка будет сохранена"),
              Messages.end())
        << ::testing::PrintToString(Messages);
    ASSERT_EQ(Issued.size(), 2u) << ::testing::PrintToString(Messages);
    for (const std::string& T : Issued) EXPECT_EQ(T.rfind("555-1531-", 0), 0u) << T;
    Trip = dynamic_cast<TvkoOrderBookTripOrderEditBox*>(Editor->GetCurrentOrderBox());
    ASSERT_NE(Trip, nullptr);
    ASSERT_TRUE(Trip->LocateOrder(Variant(1)));
    EXPECT_EQ(Trip->gSeats->item(0, TvkoOrderBookTranspOrderLinkEditBox::colTicketNumber)->text().toStdString().rfind("555-1531-", 0), 0u);
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "TransportEndToEndTickets").empty());
  }
  TAppServerDatabase Db(Client.Dir.path().toStdString() + "/appserver.db");
  EXPECT_EQ(Db.Query("SELECT count(*) FROM vko_transporderseat WHERE TranspOrderId IN (101, 102) AND TicketFormat = 'TXT' "
                     "AND TicketData IS NOT NULL AND TicketNumber = '555-1531-' || Id")
                .Rows.at(0).at(0).AsInt64(),
            4);
  SetModalFormTestHook(nullptr);
  Client.App->Stop();
}

// Demo book 1533's Antalya flight is booked at the charter's carrier through the running client:
// the user agrees that the book is saved, accepts the carrier's dearer fare, and the save takes the
// offer (the seats hold the carrier's reservation number and fare on the server). The booked order
// then issues its tickets: this carrier issues later ("PAID"), so the user is told they will come,
// and the ticket cell then downloads their files.
TEST(TransportEndToEnd, ARemoteOrderIsBookedAtItsCarrierThenItsTicketsAreIssuedAndDownloaded) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  std::vector<std::string> Messages;
  std::string NewPrice;
  bool IssuedDialog = false;
  SetModalFormTestHook([&](TpulForm& F) {
    if (auto* D = dynamic_cast<TvkoTranspOrderRemoteReservationPriceChangedDialog*>(&F)) {
      NewPrice = D->eNewPrice->text().toStdString();
      QApplication::processEvents();
      EXPECT_FALSE(RenderWidgetToPng(D, "TransportEndToEndRemotePrice").empty());
      D->findChild<TpulButton*>("bOK")->click();
      return;
    }
    if (auto* D = dynamic_cast<TvkoOrderBookIssuedTicketsDialog*>(&F)) {
      IssuedDialog = true;
      D->bOK->click();
      return;
    }
    AnswerModalFormsOfSave(F, Messages);
  });
  TAppServerDatabase Db(Client.Dir.path().toStdString() + "/appserver.db");
  auto Count = [&](const std::string& Where) {
    return Db.Query("SELECT count(*) FROM vko_transporderseat WHERE TranspOrderId = 2401 AND " + Where).Rows.at(0).at(0).AsInt64();
  };
  {
    auto Editor = std::make_unique<TvkoOrderBookEditFrame>();
    Editor->resize(1280, 860);
    ASSERT_TRUE(Editor->Edit(Variant(24), false));
    Editor->show();
    QApplication::processEvents();
    auto* Trip = OpenBox<TvkoOrderBookTripOrderEditBox>(*Editor, 102);
    ASSERT_NE(Trip, nullptr);
    ASSERT_TRUE(Trip->LocateOrder(Variant(1)));
    ASSERT_TRUE(Trip->bRemoteReservation->isEnabled());
    Trip->bRemoteReservation->click();
    for (int I = 0; I < 5; ++I) QApplication::processEvents();
    EXPECT_NE(std::find(Messages.begin(), Messages.end(), "Перед бронированием перевозки по заказу 1533/1 заявка будет сохранена"),
              Messages.end())
        << ::testing::PrintToString(Messages);
    EXPECT_NE(NewPrice.find("32"), std::string::npos) << NewPrice;
    EXPECT_EQ(Count("ReservationNumber = 'RB0001' AND Cost = 16200 AND IsReserved = 1"), 2);
    Trip = dynamic_cast<TvkoOrderBookTripOrderEditBox*>(Editor->GetCurrentOrderBox());
    ASSERT_NE(Trip, nullptr);
    ASSERT_TRUE(Trip->LocateOrder(Variant(1)));
    ASSERT_EQ(Trip->gSeats->rowCount(), 2);
    EXPECT_EQ(Trip->gSeats->item(0, TvkoOrderBookTranspOrderLinkEditBox::colReservationNumber)->text().toStdString(), "RB0001");
    EXPECT_FALSE(Trip->bRemoteReservation->isEnabled());
    // The carrier issues later: the seats are numbered, the user is told, no ticket is listed yet.
    Trip->UpdateAvoidActions();
    ASSERT_TRUE(Trip->bIssueTickets->isEnabled());
    Trip->bIssueTickets->click();
    for (int I = 0; I < 5; ++I) QApplication::processEvents();
    EXPECT_NE(std::find(Messages.begin(), Messages.end(),
                        "Выписка билетов инициирована. Билеты будут доступны через некоторое время (возможно несколько минут)."),
              Messages.end())
        << ::testing::PrintToString(Messages);
    EXPECT_FALSE(IssuedDialog);
    EXPECT_EQ(Count("TicketNumber = '555-1533-' || Id AND TicketData IS NULL"), 2);
    // The ticket cell downloads the files.
    Trip = dynamic_cast<TvkoOrderBookTripOrderEditBox*>(Editor->GetCurrentOrderBox());
    ASSERT_NE(Trip, nullptr);
    ASSERT_TRUE(Trip->LocateOrder(Variant(1)));
    emit Trip->gSeats->cellDoubleClicked(0, TvkoOrderBookTranspOrderLinkEditBox::colTicketNumber);
    for (int I = 0; I < 5; ++I) QApplication::processEvents();
    EXPECT_EQ(Count("TicketFormat = 'TXT' AND TicketData IS NOT NULL"), 2) << ::testing::PrintToString(Messages);
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "TransportEndToEndRemoteBooked").empty());
    // The downloaded tickets are the book's electronic tickets once the order is invoiced to the
    // customer and by the carrier: before, its documents are not handed out, and the page is hidden.
    EXPECT_FALSE(Editor->aETicket->isVisible());
    Db.Execute("INSERT INTO vko_basedocument (Id, OrderBookId, DocNumber, DocumentType, DocumentStatus, Total, PrepayValue, "
               "CreationTime, CurrencyId) VALUES (2401, 24, 1533, 1, 2, 32400, 0, 46501, 1)");
    Db.Execute("INSERT INTO vko_basedocumentitem (Id, BaseDocumentId, OrderNumber, TranspOrderId, NumberPosition, OrderType, "
               "Quantity, Worth) VALUES (24011, 2401, 1, 2401, 1, 102, 1, 32400)");
    Db.Execute("INSERT INTO vko_supplierinvoice (Id, OrderBookId, DocNumber, OrderNumber, DocumentStatus, IsPenalty, Total, "
               "TranspOrderId) VALUES (2401, 24, 2401, 1, 2, 0, 32400, 2401)");
    Editor = std::make_unique<TvkoOrderBookEditFrame>();
    Editor->resize(1280, 860);
    ASSERT_TRUE(Editor->Edit(Variant(24), false));
    Editor->show();
    QApplication::processEvents();
    ASSERT_TRUE(Editor->aETicket->isVisible()) << ::testing::PrintToString(Messages);
    ASSERT_TRUE(Editor->NavigateTo(Editor->aETicket));
    TgarGridDBDataController* C = Editor->vkoOrderBookETicketListBox->dgvETicket->DataController();
    std::vector<std::string> Listed;
    for (int R = 0; R < C->RecordCount(); ++R) Listed.push_back(C->GetDisplayText(R, C->ColumnByFieldName("TicketNumber")));
    ASSERT_EQ(Listed.size(), 2u);
    for (const std::string& T : Listed) EXPECT_EQ(T.rfind("555-1533-", 0), 0u) << T;
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "TransportEndToEndRemoteETickets").empty());
  }
  SetModalFormTestHook(nullptr);
  Client.App->Stop();
}
