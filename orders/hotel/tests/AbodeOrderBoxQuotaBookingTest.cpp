// Rooms booked from the hotel's quota, by request or remotely, held and given back.
#include "orders/hotel/tests/AbodeOrderBoxFixture.h"

namespace {

// The offers of an order structure's dataset as "placing: packets of each place" ("21: 31/7 31/7":
// placing 21, two places, each with packet 31 for seven days; "-" a place without packets).
std::vector<std::string> StructureOffers(TDataSet& Offers) {
  std::vector<std::string> Got;
  if (!Offers.Active()) return Got;
  TpulClientDataSet O;
  O.CloneCursor(dynamic_cast<TpulCustomClientDataSet*>(&Offers), true);
  for (O.First(); !O.Eof(); O.Next()) {
    std::string Line = VarToStr(O.FieldByName("RoomPlacingId")->Value()) + ":";
    EachNested(O, "vkc_ACTOfferPlace", [&](TDataSet& P) {
      std::string Packets;
      EachNested(P, "vkc_ACTOfferPacket", [&](TDataSet& K) {
        Packets += (Packets.empty() ? "" : "+") + VarToStr(K.FieldByName("AbodePacketId")->Value()) + "/" +
                   VarToStr(K.FieldByName("OrderAmount")->Value());
      });
      Line += " " + (Packets.empty() ? std::string("-") : Packets);
    });
    Got.push_back(Line);
  }
  std::sort(Got.begin(), Got.end());
  return Got;
}

}  // namespace

// The hotel reservation dialog's data as the box builds it: without offers, its hotel set's offers
// of the stay, one per placing of the category, each place with the set's necessary breakfast for
// the nights (the set's other packet is not necessary); with offers, the chosen ones (all with the
// record's flag, none without); a stay without a set has none.
TEST_F(TAbodeBoxTest, TheReservationDialogDataHoldsTheSetsOffersOfTheStayWithTheirPackets) {
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrderToBook();
  ASSERT_NE(Box, nullptr);
  TvkoAbodeReservationDataRecord R;
  R.HotelSetId = Variant(1), R.RoomCategoryId = Variant(11);
  R.BeginDate = Jan(20), R.EndDate = Jan(24);
  TpulClientDataSet Target;
  EXPECT_TRUE(Box->BuildReservationDialogData(R, Target, nullptr, nullptr)) << "the set asks for a packet over the stay";
  const std::vector<std::string> SetOffers = StructureOffers(Target);
  EXPECT_EQ(SetOffers, (std::vector<std::string>{"21: 31/4 31/4", "22: 31/4"}));
  // The offers given: copied all with the record's flag, none without it.
  for (bool All : {true, false}) {
    SCOPED_TRACE(All ? "all offers" : "none chosen");
    R.AllOffers = All;
    TpulClientDataSet Copy;
    Box->BuildReservationDialogData(R, Copy, &Target, nullptr);
    EXPECT_EQ(StructureOffers(Copy), All ? SetOffers : std::vector<std::string>{});
  }
  // One placing asked for: its offer alone.
  R.AllOffers = false;
  R.RoomPlacingId = Variant(22);
  TpulClientDataSet One;
  Box->BuildReservationDialogData(R, One, nullptr, nullptr);
  EXPECT_EQ(StructureOffers(One), (std::vector<std::string>{"22: 31/4"}));
  R.HotelSetId = Variant::Null();
  TpulClientDataSet None;
  EXPECT_FALSE(Box->BuildReservationDialogData(R, None, nullptr, nullptr));
  EXPECT_EQ(StructureOffers(None), std::vector<std::string>{});
}

TEST_F(TAbodeBoxTest, RoomsAreBookedFromTheHotelsQuotaAndHeldUntilReleased) {
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrderToBook();
  ASSERT_NE(Box, nullptr);
  TDataSet* Order = Box->GetDataFrame()->GetDataSet();
  EXPECT_EQ(Box->bReserve->text().toStdString(), "Забронировать");
  EXPECT_TRUE(Box->CanCancelOrderEdit()) << "a new order's header alone may be cancelled";
  auto Holds = [&](const char* Where) {
    return Count(std::string("SELECT COALESCE(SUM(RoomQuantity), 0) FROM vko_abodereservation WHERE HotelQuotaId = 7 AND ") + Where);
  };

  // The dialog offers the quota's lines (visit timetable and placing) with the rooms left; two
  // double rooms are booked from the free arrival.
  int Dialogs = 0;
  Box->OnExecuteReservationDialog = [&](TvkoAbodeQuotaReservationDialog& D) {
    ++Dialogs;
    EXPECT_NE(D.windowTitle().toStdString().find("Стоимость и оформление заказа: "), std::string::npos);
    // The two placings of the standard room on the free arrival; the weekly timetable offers only
    // its seven nights.
    EXPECT_EQ(D.OfferCount(), 2);
    EXPECT_EQ(D.MasterCellText(0, "gvMasterHotelQuotaName").rfind("Квота сезона", 0), 0u);
    EXPECT_EQ(D.MasterCellText(0, "gvMasterAvailQuantity"), "5");
    EXPECT_EQ(D.MasterCellText(0, "gvMasterReservationKind"), "Из квоты");
    EXPECT_FALSE(D.gvTourists->isVisible()) << "the book's tourists are seated after the booking";
    EXPECT_EQ(D.RoomQuantity(0), 1) << "one room on the first line to start with";
    // The dialog's data: the box's offers of its quota's set for the stay, with their breakfast.
    EXPECT_EQ(StructureOffers(*D.DlgData->Structure), (std::vector<std::string>{"21: 31/4 31/4", "22: 31/4"}));
    D.SetRoomQuantity(0, 9);
    EXPECT_EQ(D.RoomQuantity(0), 5) << "more rooms than left, and the free arrival books nothing by request";
    D.SetRoomQuantity(0, 2);
    EXPECT_EQ(D.ChosenRooms(), 2);
    EXPECT_FALSE(RenderWidgetToPng(&D, "AbodeReservationDialog").empty());
    return D.Book();
  };
  ASSERT_TRUE(Box->ReserveFromQuota()) << (Messages.empty() ? std::string() : Messages.back());
  EXPECT_EQ(Dialogs, 1);
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  EXPECT_EQ(Box->RoomCount(), 2);
  EXPECT_EQ(VarToIntOrZero(Field(Order, "HotelQuotaId")), 7);
  EXPECT_EQ(VarToIntOrZero(Field(Order, "HotelSetId")), 1);
  EXPECT_EQ(VarToIntOrZero(Field(Order, "OrderAmount")), 4);
  EXPECT_NEAR(VarToFloatOrZero(Field(Order, "BeginDate")), Jan(20) + 14.0 / 24, 1e-6);
  EXPECT_EQ(Holds("Released = 0"), 2) << "the stand-in holds the rooms";
  // The book's one tourist has the first place; the set's breakfast on every place.
  {
    TpulClientDataSet Rooms;
    Rooms.CloneCursor(dynamic_cast<TpulCustomClientDataSet*>(Access->GetAbodeOrderRoomDataFrame()->GetDataSet()), true);
    int Seated = 0, Places = 0;
    for (Rooms.First(); !Rooms.Eof(); Rooms.Next()) {
      TpulClientDataSet P;
      P.SetDataSetField(dynamic_cast<TDataSetField*>(Rooms.FieldByName("vko_AbodeOrderPlace")));
      P.Open();
      for (P.First(); !P.Eof(); P.Next()) {
        ++Places;
        if (!P.FieldByName("TouristId")->IsNull()) ++Seated;
      }
      P.Close();
      P.SetDataSetField(nullptr);
    }
    EXPECT_EQ(Places, 4);
    EXPECT_EQ(Seated, 1) << "a tourist is seated once in the order";
  }
  EXPECT_EQ(VarToIntOrZero(Field(Access->GetAbodeOrderPacketDataFrame()->GetDataSet(), "AbodePacketId")), 31);
  EXPECT_EQ(Box->bReserve->text().toStdString(), "Забронировано");
  EXPECT_TRUE(Box->eHotelId->Properties()->ReadOnly());
  EXPECT_FALSE(Box->CanCancelOrderEdit()) << "an edit that booked rooms is not cancelled";
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AbodeOrderBookedFromQuota").empty());

  // Pressed again while the order is new: the booking is released and the rooms go.
  ASSERT_TRUE(Box->ReserveFromQuota());
  EXPECT_EQ(Box->RoomCount(), 0);
  EXPECT_EQ(Holds("Released = 0"), 0);
  EXPECT_EQ(Holds("Released = 1"), 2);
  EXPECT_FALSE(Box->eHotelId->Properties()->ReadOnly());

  // Booked again (one room) and saved: the order keeps its quota, room and reservation.
  Box->OnExecuteReservationDialog = [&](TvkoAbodeQuotaReservationDialog& D) {
    D.SetRoomQuantity(0, 1);
    return D.Book();
  };
  ASSERT_TRUE(Box->ReserveFromQuota()) << (Messages.empty() ? std::string() : Messages.back());
  EXPECT_EQ(Holds("Released = 0"), 1);
  SeatAdultInEmptyPlaces();
  ASSERT_TRUE(Editor->Apply()) << (Messages.empty() ? std::string() : Messages.back());
  EXPECT_EQ(Count("SELECT count(*) FROM vko_abodeorder o JOIN vko_abodeorderroom r ON r.AbodeOrderId = o.Id "
                  "WHERE o.OrderBookId = 1001 AND o.HotelQuotaId = 7 AND r.RoomPlacingId = 21"),
            1);
  EXPECT_EQ(Count("SELECT count(*) FROM vko_abodeorderreservation v JOIN vko_abodeorder o ON o.Id = v.AbodeOrderId "
                  "JOIN vko_abodereservation h ON h.Id = v.HotelReservationId WHERE o.OrderBookId = 1001 AND h.Released = 0"),
            1);
  EXPECT_EQ(Holds("Released = 0"), 1) << "a saved booking stays held";
}

// A room booked from the quota is reserved: a placing change that needs no confirmation leaves it
// needing none, and the saved room stays reserved.
TEST_F(TAbodeBoxTest, ARoomBookedFromTheQuotaStaysReservedAndNeedsNoConfirmationAfterAPlacingChange) {
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrderToBook();
  ASSERT_NE(Box, nullptr);
  Box->OnExecuteReservationDialog = [](TvkoAbodeQuotaReservationDialog& D) {
    D.SetRoomQuantity(0, 1);
    return D.Book();
  };
  ASSERT_TRUE(Box->ReserveFromQuota()) << (Messages.empty() ? std::string() : Messages.back());
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  TDataSet* Rooms = Access->GetAbodeOrderRoomDataFrame()->GetDataSet();
  ASSERT_EQ(Box->RoomCount(), 1);
  EXPECT_TRUE(VarToBoolDef(Field(Rooms, "IsReserved"), false));
  EXPECT_TRUE(Field(Rooms, "IsConfirmed").IsNull()) << "a room from the quota needs no confirmation";
  {
    // The double room's second place is empty: the single room takes the book's adult alone.
    TvkoOrderBookAbodeOrderEditBox::TOwnRowChange Own(*Box);
    auto* Places = Access->GetAbodeOrderPlaceDataFrame();
    Places->GetDataSet()->Last();
    ASSERT_TRUE(Places->Delete());
  }
  Settle();
  std::string Error;
  ASSERT_TRUE(Box->ChangeRoomPlacing(Variant(22), Error)) << Error;
  Settle();
  EXPECT_EQ(VarToIntOrZero(Field(Rooms, "RoomPlacingId")), 22);
  EXPECT_TRUE(Field(Rooms, "IsConfirmed").IsNull()) << "the single room of the quota needs no confirmation either";
  ASSERT_TRUE(Editor->Apply()) << (Messages.empty() ? std::string() : Messages.back());
  EXPECT_EQ(Count("SELECT count(*) FROM vko_abodeorder o JOIN vko_abodeorderroom r ON r.AbodeOrderId = o.Id "
                  "WHERE o.OrderBookId = 1001 AND o.HotelQuotaId = 7 AND r.IsReserved = 1 AND r.IsConfirmed IS NULL"),
            1);
}

// A quota exchanged with the hotel's own system: the booked order is a remote order with the
// hotel's number; released while the order is new (the button pressed again, or the order's edit
// cancelled), the booking is cancelled in the hotel's system too.
TEST_F(TAbodeBoxTest, ARemoteBookingReleasedByTheBoxIsCancelledInTheHotelsSystem) {
  Server.Server->Database().Execute(
      "UPDATE vkc_hotelquota SET ActiveRemoting = 1, RemotingGuid = '{6A0D3B71-2C8E-4F19-B5A4-7D6E5F4A3B01}' WHERE Id = 7");
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrderToBook();
  ASSERT_NE(Box, nullptr);
  TDataSet* Order = Box->GetDataFrame()->GetDataSet();
  Box->OnExecuteReservationDialog = [](TvkoAbodeQuotaReservationDialog& D) {
    D.SetRoomQuantity(0, 1);
    return D.Book();
  };
  const char* const Cancelled = "SELECT count(*) FROM vko_abodereservation WHERE RemoteCancelled = 1 AND Released = 1";
  for (const bool ByCancel : {false, true}) {
    SCOPED_TRACE(ByCancel ? "the order's edit cancelled" : "the button pressed again");
    ASSERT_TRUE(Box->ReserveFromQuota()) << (Messages.empty() ? std::string() : Messages.back());
    EXPECT_TRUE(Box->IsRemoteOrder());
    EXPECT_TRUE(VarToBoolDef(Field(Order, "ActiveRemoting"), false));
    // The hotel's system took the booking: the order is with the supplier, marked by the box.
    EXPECT_TRUE(VarToBoolDef(Field(Order, "SentToSupplier"), false));
    EXPECT_TRUE(VarToBoolDef(Field(Order, "SentToSupplierChanged"), false));
    EXPECT_TRUE(Box->CanChangeRemoteOrder()) << "the marking is over";
    EXPECT_EQ(Box->GetResendToSupplierText(), "Изменения, сделанные в заказе %s/%s будут синхронизированы с поставщиком");
    const std::string Number = VarToStr(Field(Order, "SupplierOrderNumber"));
    EXPECT_EQ(Count("SELECT count(*) FROM vko_abodereservation WHERE Released = 0 AND RemoteCancelled = 0 AND "
                    "SupplierOrderNumber = '" + Number + "' AND RemotingInteractId = " +
                    std::to_string(VarToIntOrZero(Field(Order, "RemotingInteractId")))),
              1);
    const int64_t Before = Count(Cancelled);
    if (ByCancel) {
      Box->CancelOrderEdit();
    } else {
      ASSERT_TRUE(Box->ReserveFromQuota());
      EXPECT_EQ(Box->RoomCount(), 0);
      EXPECT_FALSE(Box->IsRemoteOrder()) << "the order stands for no booking there any more";
      EXPECT_FALSE(VarToBoolDef(Field(Order, "SentToSupplier"), true)) << "nor is it with the supplier";
      EXPECT_NE(Box->GetResendToSupplierText(), "Изменения, сделанные в заказе %s/%s будут синхронизированы с поставщиком");
    }
    EXPECT_EQ(Count(Cancelled), Before + 1);
    EXPECT_EQ(Count("SELECT count(*) FROM vko_abodereservation WHERE RemoteCancelled = 1 AND SupplierOrderNumber = '" + Number + "'"),
              1);
  }
}

TEST_F(TAbodeBoxTest, ABookingThatCannotBeWrittenLeavesNoRoomAndNoHold) {
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrderToBook();
  ASSERT_NE(Box, nullptr);
  TDataSet* Order = Box->GetDataFrame()->GetDataSet();
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  // The place frame refuses the third place: the first room is written whole, the second half.
  TpulCustomDataFrame* PlaceFrame = Access->GetAbodeOrderPlaceDataFrame();
  int Applied = 0;
  PlaceFrame->OnValidate = [&](TpulCustomDataFrame*, TDataSet*, bool& Valid) { Valid = ++Applied < 3; };
  Box->OnExecuteReservationDialog = [&](TvkoAbodeQuotaReservationDialog& D) {
    D.SetRoomQuantity(0, 2);
    return D.Book();
  };
  EXPECT_THROW(Box->ReserveFromQuota(), std::exception);
  PlaceFrame->OnValidate = nullptr;
  EXPECT_EQ(Applied, 3);
  EXPECT_EQ(Box->RoomCount(), 0) << "the rooms written before the failure are taken back";
  auto* Tree = dynamic_cast<TvkoOrderBookFrameTree*>(Access.get());
  ASSERT_NE(Tree, nullptr);
  EXPECT_TRUE(Tree->Frame(dfnAbodeOrderReservation)->GetDataSet()->IsEmpty());
  EXPECT_TRUE(Field(Order, "HotelQuotaId").IsNull()) << "the order's header is as the booking found it";
  EXPECT_EQ(VarToIntOrZero(Field(Order, "HotelId")), 1);
  EXPECT_EQ(Box->bReserve->text().toStdString(), "Забронировать");
  EXPECT_FALSE(Box->eHotelId->Properties()->ReadOnly());
  EXPECT_EQ(Count("SELECT count(*) FROM vko_abodereservation WHERE Released = 0"), 0) << "the server's hold is released";
  EXPECT_EQ(Count("SELECT COALESCE(SUM(RoomQuantity), 0) FROM vko_abodereservation WHERE Released = 1"), 2);
  // The order books again as if nothing had happened.
  ASSERT_TRUE(Box->ReserveFromQuota()) << (Messages.empty() ? std::string() : Messages.back());
  EXPECT_EQ(Box->RoomCount(), 2);
  EXPECT_EQ(Count("SELECT COALESCE(SUM(RoomQuantity), 0) FROM vko_abodereservation WHERE Released = 0"), 2);
}

TEST_F(TAbodeBoxTest, RoomsBeyondWhatIsLeftAreBookedByRequest) {
  // The New Year's stop sale of the standard rooms books on request only.
  TvkoOrderBookAbodeOrderEditBox* Box = OpenBookBox(1001);
  ASSERT_NE(Box, nullptr);
  ASSERT_TRUE(Editor->AddNewOrder());
  Box->eHotelId->SetEditValueAsTyped(Variant(1), true);
  Box->eRoomCategoryId->SetEditValueAsTyped(Variant(11), true);
  Box->deDateFrom->SetEditValueAsTyped(Variant(TDateTime(Jan(11))), true);
  Box->deDateTill->SetEditValueAsTyped(Variant(TDateTime(Jan(13))), true);
  Box->OnExecuteReservationDialog = [&](TvkoAbodeQuotaReservationDialog& D) {
    EXPECT_EQ(D.MasterCellText(0, "gvMasterAvailQuantity"), "0");
    EXPECT_EQ(D.MasterCellText(0, "gvMasterReservationKind"), "Из квоты, сверх — по запросу");
    EXPECT_EQ(D.RoomQuantity(0), 1) << "rooms by request may be asked for where none is left";
    return D.Book();
  };
  Messages.clear();
  ASSERT_TRUE(Box->ReserveFromQuota());
  ASSERT_FALSE(Messages.empty());
  EXPECT_EQ(Messages.back().rfind("Недостаточно номеров для бронирования. Номера будут забронированы \"По запросу\"", 0), 0u);
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  TDataSet* Room = Access->GetAbodeOrderRoomDataFrame()->GetDataSet();
  EXPECT_FALSE(VarToBoolDef(Field(Room, "IsConfirmed"), true)) << "a room by request waits for its confirmation";
  EXPECT_EQ(Count("SELECT RoomQuantityByRequest FROM vko_abodereservation WHERE Released = 0"), 1);
  // Applied with its confirmation waived, the room booked by request still waits for it.
  TpulCustomDataFrame* Rooms = Access->GetAbodeOrderRoomDataFrame();
  ASSERT_TRUE(Rooms->Edit());
  Room->FieldByName("IsConfirmed")->SetValue(Variant::Null());
  ASSERT_TRUE(Rooms->Apply());
  EXPECT_EQ(Field(Room, "IsConfirmed"), Variant(false));
}

// "Детали..." of book 1521's order booked from its quota: the order's contract, quota, rooms and
// stay over its reservation row (from the quota, its visit timetable, days and rooms); no block
// column for an order outside an agency block.
TEST_F(TAbodeRowAvoidTest, TheReservationDetailsShowTheOrderOverItsReservationRows) {
  TvkoOrderBookAbodeOrderEditBox* Box = Open();
  ASSERT_NE(Box, nullptr);
  ASSERT_TRUE(Box->bReservationsInfo->isVisible());
  EXPECT_EQ(Box->bReservationsInfo->toolTip().toStdString(), "Детали бронирования");
  int Shown = 0;
  OnForm = [&](TpulForm& F) {
    auto* D = dynamic_cast<TvkoOrderBookAbodeOrderReservationDialog*>(&F);
    if (!D) return false;
    ++Shown;
    EXPECT_EQ(D->windowTitle().toStdString(), "Детали бронирования");
    auto* Order = D->gvAbodeOrder->DataController();
    auto* Rows = D->gvAbodeOrderReservation->DataController();
    EXPECT_EQ(Order->FilteredRecordCount(), 1);
    const int O = Order->FindRecordIndexByKey(Variant(3));
    EXPECT_GE(O, 0);
    if (O >= 0) {
      EXPECT_EQ(Order->GetDisplayText(O, D->gvAbodeOrderDocNumber).rfind("Договор №", 0), 0u);
      EXPECT_EQ(Order->GetDisplayText(O, D->gvAbodeOrderHotelQuotaShortName), "Квота сезона");
      EXPECT_EQ(Order->GetDisplayText(O, D->gvAbodeOrderRoomCount), "1");
      EXPECT_EQ(Order->GetDisplayText(O, D->gvAbodeOrderOrderAmount), "7");
    }
    EXPECT_FALSE(D->gvAbodeOrderGroupBlockShortName->Visible) << "no agency block";
    EXPECT_TRUE(D->gvAbodeOrderReservationTimetable->Visible);
    EXPECT_EQ(Rows->RecordCount(), 1);
    if (Rows->RecordCount() == 1) {
      EXPECT_EQ(Rows->GetDisplayText(0, D->gvAbodeOrderReservationTimetable), "Свободный");
      EXPECT_EQ(Rows->GetDisplayText(0, D->gvAbodeOrderReservationRoomCount), "1");
      EXPECT_TRUE(VarToBoolDef(Rows->GetValue(0, D->gvAbodeOrderReservationIsReserved), false));
      EXPECT_TRUE(D->gvAbodeOrderReservationIsReserved->OnGetHint);
      if (D->gvAbodeOrderReservationIsReserved->OnGetHint) {
        EXPECT_EQ(D->gvAbodeOrderReservationIsReserved->OnGetHint(Rows, 0), "Из квоты");
      }
    }
    EXPECT_EQ(D->bOK->text().toStdString(), "Закрыть");
    EXPECT_FALSE(D->bCancel->isVisible());
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(D, "AbodeOrderReservationDetails").empty());
    D->bOK->click();
    return true;
  };
  Box->bReservationsInfo->click();
  EXPECT_EQ(Shown, 1);
  OnForm = nullptr;
  // The rooms a row holds: those from the quota, else those by request.
  EXPECT_EQ(ReservedRoomCount(Variant(2), Variant(1)), 2);
  EXPECT_EQ(ReservedRoomCount(Variant(0), Variant(3)), 3);
  EXPECT_EQ(ReservedRoomCount(Variant::Null(), Variant::Null()), 0);
}

// Results of a board run handed to the hotel box are refused (its bookings come as a booking
// packet), and nothing was applied, so nothing is taken back: the order keeps its rooms.
TEST_F(TAbodeBoxTest, BoardResultsHandedToTheBoxAreRefusedAndTheRoomsStay) {
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrderWithRoom();
  ASSERT_NE(Box, nullptr);
  Settle();
  if (Box->GetDataFrame()->IsEditing()) {
    ASSERT_TRUE(Box->GetDataFrame()->Apply());
  }
  ASSERT_EQ(Box->RoomCount(), 1);
  const Variant Number = Field(Box->GetDataFrame()->GetDataSet(), "OrderNumber");
  EXPECT_FALSE(Box->ApplyReservationResults({std::make_shared<TvkoReservationResults>(Number, true, Variant(75))}));
  EXPECT_EQ(Box->RoomCount(), 1);
  EXPECT_FALSE(Box->ApplyingBoardResults) << "lowered once the results are refused";
  // Taken back on purpose (a new order's booking released), every room goes.
  EXPECT_TRUE(Box->DeleteAllRooms());
  EXPECT_EQ(Box->RoomCount(), 0);
  EXPECT_EQ(Box->bReserve->text().toStdString(), "Забронировать");
}

// Taking a reservation back deletes every room with the book's calculated fields suspended: they
// are computed once, when the last room has gone, and the order then reads as having nothing to
// confirm.
TEST_F(TAbodeBoxTest, EveryRoomGoesWithTheBooksCalculationSuspendedUntilTheLast) {
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrderWithoutContract();
  ASSERT_NE(Box, nullptr);
  Box->eNSRoomCount->SetEditValueAsTyped(Variant(2), true);
  Box->rbOnceOnlySupplierId->click();
  Box->eOnceOnlySupplierId->SetEditValueAsTyped(Variant(1), true);
  QApplication::processEvents();
  ASSERT_TRUE(Box->bReserve->isEnabled());
  Box->bReserve->click();
  QApplication::processEvents();
  Settle();
  ASSERT_EQ(Box->RoomCount(), 2) << (Messages.empty() ? std::string() : Messages.back());
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  auto* Book = dynamic_cast<TpulCustomClientDataSet*>(Access->GetOrderBookDataFrame()->GetDataSet());
  ASSERT_NE(Book, nullptr);
  TDataSet* Order = Box->GetDataFrame()->GetDataSet();
  // Rooms made without contract wait for their confirmation.
  EXPECT_TRUE(VarToBoolDef(Field(Order, "IsNeedConfirm"), false));
  TDataSet* Rooms = Access->GetAbodeOrderRoomDataFrame()->GetDataSet();
  std::vector<bool> Suspended;
  const auto RoomDelete = Rooms->BeforeDelete;
  Rooms->BeforeDelete = [&](TDataSet* D) {
    Suspended.push_back(Book->IsCalcFieldsUpdating());
    if (RoomDelete) RoomDelete(D);
  };
  // Pressed again, the new order's reservation is taken back.
  Box->bReserve->click();
  QApplication::processEvents();
  Rooms->BeforeDelete = RoomDelete;
  EXPECT_EQ(Suspended, (std::vector<bool>{true, true}));
  EXPECT_FALSE(Book->IsCalcFieldsUpdating());
  EXPECT_EQ(Box->RoomCount(), 0);
  EXPECT_FALSE(VarToBoolDef(Field(Order, "IsNeedConfirm"), false));
}

// A new order deleted from the book gives back the rooms it held on the quota.
TEST_F(TAbodeBoxTest, ADeletedNewOrderGivesBackItsHeldRooms) {
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrderToBook();
  ASSERT_NE(Box, nullptr);
  Box->OnExecuteReservationDialog = [](TvkoAbodeQuotaReservationDialog& D) {
    D.SetRoomQuantity(0, 1);
    return D.Book();
  };
  const char* Held = "SELECT COALESCE(SUM(RoomQuantity), 0) FROM vko_abodereservation WHERE HotelQuotaId = 7 AND Released = 0";
  const int64_t Before = Count(Held);
  ASSERT_TRUE(Box->ReserveFromQuota()) << (Messages.empty() ? std::string() : Messages.back());
  ASSERT_EQ(Count(Held), Before + 1);
  ASSERT_TRUE(Box->DeleteOrder());
  EXPECT_EQ(Count(Held), Before);
  EXPECT_FALSE(Box->HasStoredReservation());
}

// Book 1541's second room (the mother, single; confirmed by the hotel) changes after the sale
// stopped: its quota books by request after its stop sale, and the stay begins within the period.
// A packet added on the board or a new placing makes the hotel confirm the room again: the user is
// asked once, and a "no" changes nothing. While a board's reservation results are applied to the
// box nobody is asked; a room that waits for its confirmation already, or a change before the
// period, is not asked about. The first room is never touched.
TEST_F(TAbodeRowAvoidTest, ARoomChangedAfterTheStopSaleWaitsForTheHotelsConfirmationAgain) {
  const int32_t Within = 24 * 365, Before = 24;
  enum TRoad { Packets, Placing };
  const Variant Yes(true), No(false);
  const struct {
    const char* What;
    TRoad Road;
    int32_t Period;
    Variant Stored;  // the room's confirmation as stored
    bool BoardResults;
    std::vector<std::string> Answer;
    bool Asked, Changed;
    Variant Confirmed;  // the room's confirmation afterwards
  } Cases[] = {
      {"packet, before the period", Packets, Before, Yes, false, {"OK", "Yes"}, false, true, Yes},
      {"packet, within, no", Packets, Within, Yes, false, {"Cancel"}, true, false, Yes},
      {"packet, within, yes", Packets, Within, Yes, false, {"OK", "Yes"}, true, true, No},
      {"packet, within, board results", Packets, Within, Yes, true, {"OK", "Yes"}, false, true, No},
      {"packet, within, waits already", Packets, Within, No, false, {"OK", "Yes"}, false, true, No},
      {"placing, within, no", Placing, Within, Yes, false, {"Cancel"}, true, false, Yes},
      {"placing, within, yes", Placing, Within, Yes, false, {"OK", "Yes"}, true, true, No},
      {"placing, within, board results", Placing, Within, Yes, true, {"OK", "Yes"}, false, true, No},
  };
  const double Begin = 46560;  // 22 June 2027, seven nights
  // The stay begins at the hotel's time: Sochi's zone (Moscow's, the country's).
  TpulClientDataSet Towns;
  Towns.FieldDefs().Add("Id", ftInteger);
  Towns.FieldDefs().Add("ShortName", ftString, 20);
  Towns.FieldDefs().Add("Name_MultiLanguage", ftWideString, 100);
  Towns.FieldDefs().Add("TownId", ftInteger);
  Towns.FieldDefs().Add("TimeZone", ftWideString, 38);
  Towns.FieldDefs().Add("ParentTimeZone", ftWideString, 38);
  Towns.CreateDataSet();
  Towns.FieldByName("Id")->SetProviderFlags(pfInUpdate | pfInWhere | pfInKey);
  Towns.Append();
  Towns.FieldByName("Id")->SetValue(Variant(8));
  Towns.FieldByName("ShortName")->SetValue(Variant("Сочи"));
  Towns.FieldByName("Name_MultiLanguage")->SetValue(Variant("RUS=Сочи|EN=Sochi"));
  Towns.FieldByName("TownId")->SetValue(Variant(8));
  Towns.FieldByName("ParentTimeZone")->SetValue(Variant("{3C9E1A20-5B7D-4F11-9A2E-6D0B8C4F1A02}"));
  Towns.Post();
  RegisterVkcLookup("cdsTownLookup", &Towns);
  // The session's time zones: Moscow's, three hours east of UTC.
  TgarCommonClientData Common;
  TgarClientDataSource& Zones = Common.dsTimezoneLookup;
  Zones.SetLocalDatabase(nullptr);
  Zones.FieldDefs().Add("Id", ftGuid, 38).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
  Zones.FieldDefs().Add("bias", ftInteger);
  Zones.FieldDefs().Add("as_timezonedst", ftDataSet).ChildDefs().Add("beginyear", ftInteger);
  Zones.CreateDataSet();
  Zones.SetAutoAssignKeyValue(false);
  Zones.Append();
  Zones.FieldByName("Id")->SetAsString("{3C9E1A20-5B7D-4F11-9A2E-6D0B8C4F1A02}");
  Zones.FieldByName("bias")->SetAsInteger(-180);
  Zones.Post();
  auto WasCommon = SessionHooks().CommonClientData;
  SessionHooks().CommonClientData = [&Common] { return &Common; };
  struct TUnregister {
    std::function<TgarCommonClientData*()> Was;
    ~TUnregister() {
      UnregisterVkcLookup("cdsTownLookup");
      SessionHooks().CommonClientData = Was;
    }
  } Unregister{WasCommon};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    auto& Db = Server.Server->Database();
    Db.Execute("UPDATE vko_abodeorder SET ByRequestAfterStopSale = 1, StopSalePeriod = :h WHERE Id = 4101",
               {{"h", Variant(C.Period)}});
    Db.Execute("UPDATE vko_abodeorderroom SET IsConfirmed = :c WHERE Id = 4102", {{"c", C.Stored}});
    TvkoOrderBookAbodeOrderEditBox* Box = Open(41);
    ASSERT_NE(Box, nullptr);
    Settle();
    auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
    TDataSet* Rooms = Access->GetAbodeOrderRoomDataFrame()->GetDataSet();
    ASSERT_TRUE(Rooms->Locate("Id", Variant(4102), 0));
    ASSERT_TRUE(Access->GetAbodeOrderPlaceDataFrame()->GetDataSet()->Locate("Id", Variant(4103), 0));
    Messages.clear();
    Answers = C.Answer;
    Box->ApplyingBoardResults = C.BoardResults;
    bool Done = false;
    std::string Error;
    if (C.Road == Packets) {
      // Breakfast for the seven nights, added on the board.
      auto Runs = CreateAbodeClasterDataSet(0);
      Runs->Append();
      Runs->FieldByName("AbodePacketId")->SetAsInteger(31);
      Runs->FieldByName("BeginDate")->SetValue(Variant(TDateTime(Begin)));
      Runs->FieldByName("EndDate")->SetValue(Variant(TDateTime(Begin + 6)));
      Runs->FieldByName("OrderAmount")->SetAsInteger(7);
      Runs->FieldByName("ClasterState")->SetAsInteger(1);
      Runs->Post();
      Done = Box->ApplyPacketBoardResult(*Runs);
    } else {
      Done = Box->ChangeRoomPlacing(Variant(21), Error);
    }
    Box->ApplyingBoardResults = false;
    EXPECT_EQ(Done, C.Changed) << Error;
    EXPECT_EQ(std::count(Messages.begin(), Messages.end(), std::string(StopSaleReconfirmationText)), C.Asked ? 1 : 0);
    Answers = {"OK", "Yes"};
    Settle();
    // The rooms as (id, placing, confirmation, the mother's packets), on a cursor of their own.
    TpulClientDataSet R;
    R.CloneCursor(dynamic_cast<TpulCustomClientDataSet*>(Rooms), true);
    ASSERT_TRUE(R.Locate("Id", Variant(4101), 0));
    EXPECT_TRUE(VarToBoolDef(Field(&R, "IsConfirmed"), false)) << "the first room stays confirmed";
    ASSERT_TRUE(R.Locate("Id", Variant(4102), 0));
    EXPECT_EQ(VarToIntOrZero(Field(&R, "RoomPlacingId")), C.Road == Placing && C.Changed ? 21 : 22);
    const Variant Confirmed = Field(&R, "IsConfirmed");
    EXPECT_FALSE(VarIsEmptyValue(Confirmed));
    EXPECT_EQ(VarToBoolDef(Confirmed, true), VarToBoolDef(C.Confirmed, true));
    if (!VarToBoolDef(C.Confirmed, true) && VarToBoolDef(C.Stored, false)) {
      EXPECT_TRUE(VarIsEmptyValue(Field(&R, "ConfirmationDateTime")));
      // The merge marks the order as knowingly unconfirmed.
      if (C.Road == Packets) {
        EXPECT_TRUE(VarToBoolDef(Field(Box->GetDataFrame()->GetDataSet(), "IgnoreValidateOnIsNeedConfirm"), false));
      }
    }
    // The mother's breakfasts.
    int Breakfasts = 0;
    EachNested(R, "vko_AbodeOrderPlace", [&](TDataSet& P) {
      if (VarToIntOrZero(Field(&P, "TouristId")) != 4102) return;
      EachNested(P, "vko_AbodeOrderPacket", [&](TDataSet& L) { Breakfasts += VarToIntOrZero(Field(&L, "AbodePacketId")) == 31; });
    });
    // Added on the board, or necessary for her place of the new placing.
    EXPECT_EQ(Breakfasts, C.Changed ? 1 : 0);
  }
}
