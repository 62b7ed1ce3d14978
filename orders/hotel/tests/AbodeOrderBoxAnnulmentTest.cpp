// A stored order's rows annulled one by one or whole, with their penalties, and the deletion rules.
#include "orders/hotel/tests/AbodeOrderBoxFixture.h"

TEST_F(TAbodeBoxTest, AStoredHotelOrderIsAnnulledWithItsPenalties) {
  TvkoOrderBookAbodeOrderEditBox* Box = OpenBookBox(1001);
  ASSERT_NE(Box, nullptr);
  TDataSet* Order = Box->GetDataFrame()->GetDataSet();
  const Variant Id = Field(Order, "Id");
  ASSERT_FALSE(Id.IsNull());
  ASSERT_GT(Box->RoomCount(), 0);
  EXPECT_FALSE(Box->IsNewOrder());
  Box->OnHasRight = [](const std::string&) { return true; };  // the administrator's rights
  // The annulment dialog shows the server's penalties; OK, then "yes" to the save.
  ASSERT_TRUE(Box->AvoidOrder()) << (Messages.empty() ? std::string() : Messages.back());
  EXPECT_EQ(AvoidanceDialogs, 1);
  EXPECT_EQ(Count("SELECT count(*) FROM vko_abodeorderroom WHERE AbodeOrderId = " + VarToStr(Id) + " AND COALESCE(IsAvoided, 0) = 0"), 0);
  EXPECT_GT(Count("SELECT count(*) FROM vko_abodeorderroom WHERE AbodeOrderId = " + VarToStr(Id) + " AND IsAvoided = 1"), 0);

  // Zeroing one side's penalties leaves the other side's: on the rooms and on every line below.
  ASSERT_TRUE(Box->LocateOrder(Field(Order, "OrderNumber")));
  Box->OnMayEditPast = [] { return true; };
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  auto Sums = [&](const char* Side) {
    Settle();
    double Total = 0;
    TpulClientDataSet Rooms;
    Rooms.CloneCursor(dynamic_cast<TpulCustomClientDataSet*>(Access->GetAbodeOrderRoomDataFrame()->GetDataSet()), true);
    for (Rooms.First(); !Rooms.Eof(); Rooms.Next()) Total += VarToFloatOrZero(Field(&Rooms, (std::string(Side) + "PenaltySum").c_str()));
    return Total;
  };
  // The rooms' penalties as the user may type them: 100 for the customer, 60 for the supplier.
  {
    Settle();
    ASSERT_TRUE(Box->GetDataFrame()->Edit());
    TpulCustomDataFrame* RoomFrame = Access->GetAbodeOrderRoomDataFrame();
    TDataSet* Rooms = RoomFrame->GetDataSet();
    std::vector<Variant> Ids;
    {
      TpulClientDataSet Clone;
      Clone.CloneCursor(dynamic_cast<TpulCustomClientDataSet*>(Rooms), true);
      for (Clone.First(); !Clone.Eof(); Clone.Next()) Ids.push_back(Field(&Clone, "Id"));
    }
    for (const Variant& RoomId : Ids) {
      ASSERT_TRUE(Rooms->Locate("Id", RoomId, 0));
      ASSERT_TRUE(RoomFrame->Edit());
      Rooms->FieldByName("CustomerPenaltySum")->SetAsFloat(100);
      Rooms->FieldByName("SupplierPenaltySum")->SetAsFloat(60);
      ASSERT_TRUE(RoomFrame->Apply());
    }
  }
  const double Customer = Sums("Customer"), Supplier = Sums("Supplier");
  ASSERT_GT(Customer, 0);
  ASSERT_GT(Supplier, 0);
  const struct {
    const char* Side;
    double Customer, Supplier;
  } Cases[] = {{"Supplier", Customer, 0}, {"Customer", 0, 0}};
  for (const auto& C : Cases) {
    Box->ClearOrderPenalties(C.Side);
    EXPECT_EQ(Sums("Customer"), C.Customer) << C.Side;
    EXPECT_EQ(Sums("Supplier"), C.Supplier) << C.Side;
  }
}

// A stored tourist without a place whose lines are confirmed may only be annulled: declined,
// nothing changes; agreed, an annulled copy of his room is to keep his place, and when the
// annulment is refused (here the server prices no penalty for a line never saved) the copy goes
// and he keeps his place.
TEST_F(TAbodeRowAvoidTest, AStoredTouristWithoutAPlaceWithConfirmedLinesMayOnlyBeAnnulled) {
  // Book 1001's stored order, not invoiced.
  TvkoOrderBookAbodeOrderEditBox* Box = OpenBookBox(1001);
  ASSERT_NE(Box, nullptr);
  ASSERT_FALSE(Box->IsNewOrder());
  Box->OnHasRight = [](const std::string&) { return true; };
  Box->OnMayEditPast = [] { return true; };
  Settle();
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  TpulCustomDataFrame* PlaceFrame = Access->GetAbodeOrderPlaceDataFrame();
  TDataSet* Places = PlaceFrame->GetDataSet();
  TDataSet* Rooms = Access->GetAbodeOrderRoomDataFrame()->GetDataSet();
  ASSERT_TRUE(Box->GetDataFrame()->Edit());
  Places->First();
  const Variant Tourist = Field(Places, "TouristId"), RoomId = Field(Rooms, "Id");
  ASSERT_FALSE(Tourist.IsNull());
  // The tourist's place taken as one without a place.
  ASSERT_TRUE(PlaceFrame->Edit());
  Places->FieldByName("TouristTypeId")->SetValue(Variant(2));
  Places->FieldByName("IsAdditional")->SetValue(Variant::Null());
  ASSERT_TRUE(PlaceFrame->Apply());
  // A service of his that the hotel confirmed.
  TpulCustomDataFrame* ServiceFrame = Access->GetAbodeOrderTouristServiceDataFrame();
  ASSERT_TRUE(ServiceFrame->New());
  for (auto [Name, Value] : {std::pair{"ServiceId", Variant(73)}, {"ServiceTypeId", Variant(100)}, {"ServiceMethod", Variant(4)},
                             {"BeginDate", Field(Box->GetDataFrame()->GetDataSet(), "BeginDate")},
                             {"EndDate", Field(Box->GetDataFrame()->GetDataSet(), "BeginDate")}, {"OrderAmount", Variant(1)},
                             {"IsAvoided", Variant(false)}, {"IsConfirmed", Variant(true)}})
    ServiceFrame->GetDataSet()->FieldByName(Name)->SetValue(Value);
  ASSERT_TRUE(ServiceFrame->Apply());
  Settle();
  ASSERT_TRUE(Box->CanDeleteNoPlaceTourist());
  auto RoomRows = [&] {
    std::vector<std::pair<Variant, bool>> Got;  // id, annulled
    TvkoClone Clone(*dynamic_cast<TpulCustomClientDataSet*>(Rooms));
    for (Clone->First(); !Clone->Eof(); Clone->Next())
      Got.emplace_back(Clone->FieldByName("Id")->Value(), VarToBoolDef(Clone->FieldByName("IsAvoided")->Value(), false));
    return Got;
  };
  ASSERT_EQ(RoomRows().size(), 1u);
  Answers = {"Cancel"};
  Messages.clear();
  EXPECT_FALSE(Box->DeleteNoPlaceTourist());
  EXPECT_EQ(Messages, std::vector<std::string>{"Данное место можно только аннулировать. Продолжить?"});
  EXPECT_EQ(RoomRows().size(), 1u);
  ASSERT_TRUE(Places->Locate("TouristId", Tourist, 0));
  Answers = {"OK", "Yes"};
  Messages.clear();
  Errors.clear();
  EXPECT_FALSE(Box->DeleteNoPlaceTourist());
  EXPECT_EQ(Errors, std::vector<std::string>{"Невозможно рассчитать сумму штрафа за аннулирование."});
  Settle();
  ASSERT_EQ(RoomRows().size(), 1u) << "the copy went";
  ASSERT_TRUE(Rooms->Locate("Id", RoomId, 0));
  EXPECT_TRUE(Places->Locate("TouristId", Tourist, 0));
  EXPECT_FALSE(VarToBoolDef(Field(Rooms, "IsAvoided"), false));
}

// Book 1521's confirmed hotel order (one room, its tourist's place with half board, parking for
// the room and the resort fee for the tourist): each row annulled on its own, priced by the server,
// confirmed in the annulment dialog and saved.
TEST_F(TAbodeRowAvoidTest, RowsOfAStoredOrderAreAnnulledOneByOneWithTheirPenalties) {
  struct Case {
    const char* Name;
    int32_t Kind;
    QPushButton* TvkoOrderBookAbodeOrderEditBox::*Button;
    // The row annulled: its frame and Id, with the place it belongs to (0: none).
    TpulCustomDataFrame* (IvkoOrderBookDataFrameAccess::*FrameOf)();
    int Place, Row;
    const char* Annulled;
  };
  const Case Cases[] = {
      {"tourist service", TvkoOrderBookAbodeOrderEditBox::akTouristService,
       &TvkoOrderBookAbodeOrderEditBox::bAvoidTouristService, &IvkoOrderBookDataFrameAccess::GetAbodeOrderTouristServiceDataFrame,
       3, 1,
       "SELECT count(*) FROM vko_abodeordertouristservice WHERE AbodeOrderPlaceId = 3 AND ServiceId = 78 AND IsAvoided = 1 "
       "AND AvoidanceDateTime IS NOT NULL AND CustomerPenaltySum > 0 AND SupplierPenaltySum > 0"},
      {"room service", TvkoOrderBookAbodeOrderEditBox::akRoomService, &TvkoOrderBookAbodeOrderEditBox::bAvoidRoomService,
       &IvkoOrderBookDataFrameAccess::GetAbodeOrderRoomServiceDataFrame, 0, 1,
       "SELECT count(*) FROM vko_abodeorderroomservice WHERE AbodeOrderRoomId = 2 AND ServiceId = 79 AND IsAvoided = 1 "
       "AND AvoidanceDateTime IS NOT NULL AND CustomerPenaltySum > 0 AND SupplierPenaltySum > 0"},
      {"packet", TvkoOrderBookAbodeOrderEditBox::akPacket, &TvkoOrderBookAbodeOrderEditBox::bAvoidPacket,
       &IvkoOrderBookDataFrameAccess::GetAbodeOrderPacketDataFrame, 3, 3,
       // Confirmed, and inside the place's price: annulled without a penalty.
       "SELECT count(*) FROM vko_abodeorderpacket WHERE AbodeOrderPlaceId = 3 AND AbodePacketId = 32 AND IsAvoided = 1 "
       "AND IsConfirmed = 1 AND AvoidanceDateTime IS NOT NULL AND CustomerPenaltySum = 0 AND SupplierPenaltySum = 0"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TvkoOrderBookAbodeOrderEditBox* Box = Open();
    ASSERT_NE(Box, nullptr);
    ASSERT_TRUE(Locate(&IvkoOrderBookDataFrameAccess::GetAbodeOrderRoomDataFrame, 2));
    if (C.Place) {
      ASSERT_TRUE(Locate(&IvkoOrderBookDataFrameAccess::GetAbodeOrderPlaceDataFrame, C.Place));
    }
    ASSERT_TRUE(Locate(C.FrameOf, C.Row));
    Box->UpdateAvoidButtons();
    EXPECT_TRUE((Box->*C.Button)->isEnabled());
    Avoid(Box, C.Kind);
    if (&C == &Cases[0]) {
      QApplication::processEvents();
      EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AbodeOrderRowAnnulled").empty());
    }
    Messages.clear();
    ASSERT_TRUE(Editor->Apply()) << (Messages.empty() ? std::string() : Messages.back());
    EXPECT_EQ(Count(C.Annulled), 1);
  }
  TvkoOrderBookAbodeOrderEditBox* Box = Open();
  ASSERT_NE(Box, nullptr);
  // Without the right the penalty commands are not shown.
  Box->OnHasRight = [](const std::string& Right) { return Right != "asoOrderBookCustomerPenalty"; };
  Box->UpdateAvoidButtons();
  EXPECT_FALSE(Box->aAvoidOrderPlaceCustomerPenalty->isVisible());
  EXPECT_TRUE(Box->aAvoidOrderPlaceSupplierPenalty->isVisible());
}

// The agency edition annuls no room of an order whose customer invoice stands at state 7 or 8: the
// refusal is shown and the room stays; the operator's edition annuls it.
TEST_F(TAbodeRowAvoidTest, TheAgencyEditionRefusesToAnnulARoomOfAnOrderInvoicedToItsCustomer) {
  TvkoOrderBookAbodeOrderEditBox* Box = Open();
  ASSERT_NE(Box, nullptr);
  struct TKind {
    ~TKind() { ApplicationEnvironmentKindHook() = nullptr; }
  } RestoreKind;
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  TDataSet* Rooms = Access->GetAbodeOrderRoomDataFrame()->GetDataSet();
  TpulCustomDataFrame* SummaryFrame = Access->GetAllOrderDataFrame();
  TDataSet* Summary = SummaryFrame->GetDataSet();
  const Variant Number = Field(Box->GetDataFrame()->GetDataSet(), "OrderNumber");
  const struct {
    int32_t Kind, InvoiceState;
    bool Annulled;
  } Cases[] = {{1, 7, false}, {1, 8, false}, {0, 7, true}};
  for (const auto& C : Cases) {
    SCOPED_TRACE((C.Kind == 1 ? "agency, state " : "operator, state ") + std::to_string(C.InvoiceState));
    ApplicationEnvironmentKindHook() = [Kind = C.Kind] { return Kind; };
    ASSERT_TRUE(Summary->Locate("OrderNumber", Number, 0));
    ASSERT_TRUE(SummaryFrame->Edit());
    Summary->FieldByName("CustomerInvoiceStatus")->SetAsInteger(C.InvoiceState);
    ASSERT_TRUE(SummaryFrame->Apply());
    ASSERT_TRUE(Locate(&IvkoOrderBookDataFrameAccess::GetAbodeOrderRoomDataFrame, 2));
    Messages.clear();
    Errors.clear();
    bool Annulled = false;
    try {
      Annulled = Box->AnnulRoom(true, Variant(true));
    } catch (const EAbort&) {
    }
    EXPECT_EQ(Annulled, C.Annulled);
    EXPECT_EQ(LastError().find("После выписки счета аннуляция невозможна. Обратитесь к туроператору") != std::string::npos,
              !C.Annulled)
        << LastError();
    Settle();
    ASSERT_TRUE(Rooms->Locate("Id", Variant(2), 0));
    EXPECT_EQ(VarToBoolDef(Field(Rooms, "IsAvoided"), false), C.Annulled);
  }
}

// The room of book 1521's order annulled whole after its packet and its tourist's service were
// annulled on their own: everything in it ends annulled, the rows annulled before keep their
// penalties, and the save writes the room's.
TEST_F(TAbodeRowAvoidTest, AWholeRoomIsAnnulledAfterRowsOfItWere) {
  TvkoOrderBookAbodeOrderEditBox* Box = Open();
  ASSERT_NE(Box, nullptr);
  ASSERT_TRUE(Locate(&IvkoOrderBookDataFrameAccess::GetAbodeOrderRoomDataFrame, 2));
  ASSERT_TRUE(Locate(&IvkoOrderBookDataFrameAccess::GetAbodeOrderPlaceDataFrame, 3));
  ASSERT_TRUE(Locate(&IvkoOrderBookDataFrameAccess::GetAbodeOrderPacketDataFrame, 3));
  Avoid(Box, TvkoOrderBookAbodeOrderEditBox::akPacket);
  ASSERT_TRUE(Locate(&IvkoOrderBookDataFrameAccess::GetAbodeOrderTouristServiceDataFrame, 1));
  Avoid(Box, TvkoOrderBookAbodeOrderEditBox::akTouristService);
  // Back on the room, as a click on its row applies what was edited below it.
  Settle();
  ASSERT_TRUE(Locate(&IvkoOrderBookDataFrameAccess::GetAbodeOrderRoomDataFrame, 2));
  Box->UpdateAvoidButtons();
  ASSERT_TRUE(Box->bAvoidRoom->isVisible());
  ASSERT_TRUE(Box->bAvoidRoom->isEnabled());
  EXPECT_TRUE(Box->bTransmigration->isEnabled());
  Avoid(Box, TvkoOrderBookAbodeOrderEditBox::akRoom);
  QApplication::processEvents();
  // The order's one room annulled: nobody is left to move.
  EXPECT_FALSE(Box->bTransmigration->isEnabled());
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AbodeOrderRoomAnnulled").empty());
  Messages.clear();
  ASSERT_TRUE(Editor->Apply()) << (Messages.empty() ? std::string() : Messages.back());
  EXPECT_EQ(Count("SELECT count(*) FROM vko_abodeorderroom WHERE Id = 2 AND IsAvoided = 1 AND AvoidanceDateTime IS NOT NULL "
                  "AND CustomerPenaltySum > 0"),
            1);
  EXPECT_EQ(Count("SELECT count(*) FROM vko_abodeordertouristservice WHERE AbodeOrderPlaceId = 3 AND COALESCE(IsAvoided, 0) = 0"), 0);
  EXPECT_EQ(Count("SELECT count(*) FROM vko_abodeordertouristservice WHERE AbodeOrderPlaceId = 3 AND ServiceId = 78 AND "
                  "CustomerPenaltySum > 0"),
            1);
  EXPECT_EQ(Count("SELECT count(*) FROM vko_abodeorderroomservice WHERE AbodeOrderRoomId = 2 AND COALESCE(IsAvoided, 0) = 0"), 0);
  EXPECT_EQ(Count("SELECT count(*) FROM vko_abodeorderpacket WHERE AbodeOrderPlaceId = 3 AND IsAvoided = 1"), 1);
}

// A room annulled for a deletion: book 1521's invoiced order annuls every row of the room with its
// penalty (the room itself marked), whether the deletion asks it or the formal annulment does;
// book 1520's room, neither confirmed nor invoiced, is annulled formally without a penalty, and a
// room priced per room loses its packets (deleted: nothing confirmed) and their services.
TEST_F(TAbodeRowAvoidTest, ARoomThatMayOnlyBeAnnulledIsAnnulledForItsDeletion) {
  const struct {
    const char* Name;
    int Book, Room;
    bool PerRoom, ByDeletion;
    int Dialogs;
    std::vector<const char*> Saved;
  } Cases[] = {
      // Not saved: the next case annuls the same room.
      {"confirmed, deleted", 2, 2, false, true, 1, {}},
      {"invoiced, formal", 2, 2, false, false, 3,
       {"SELECT count(*) FROM vko_abodeorderroom WHERE Id = 2 AND IsAvoided = 1 AND AvoidanceDateTime IS NOT NULL",
        "SELECT count(*) = 1 FROM vko_abodeordertouristservice WHERE AbodeOrderPlaceId = 3 AND IsAvoided = 1 AND "
        "CustomerPenaltySum > 0",
        "SELECT count(*) = 1 FROM vko_abodeorderroomservice WHERE AbodeOrderRoomId = 2 AND IsAvoided = 1 AND CustomerPenaltySum > 0",
        "SELECT count(*) = 1 FROM vko_abodeorderpacket WHERE AbodeOrderPlaceId = 3 AND IsAvoided = 1"}},
      {"new, formal", 1, 1, false, false, 0,
       {"SELECT count(*) FROM vko_abodeorderroom WHERE Id = 1 AND IsAvoided = 1 AND AvoidanceDateTime IS NOT NULL AND "
        "COALESCE(CustomerPenaltySum, 0) = 0",
        // Its places' breakfasts, which need no penalty, go with it (left live they were priced and sent).
        "SELECT count(*) = 2 FROM vko_abodeorderpacket WHERE AbodeOrderPlaceId IN (1, 2) AND IsAvoided = 1 AND "
        "AvoidanceDateTime IS NOT NULL AND COALESCE(CustomerPenaltySum, 0) = 0",
        "SELECT count(*) = 0 FROM vko_abodeorderpacket WHERE AbodeOrderPlaceId IN (1, 2) AND COALESCE(IsAvoided, 0) = 0"}},
      {"new, per room", 1, 1, true, false, 0,
       {"SELECT count(*) FROM vko_abodeorderroom WHERE Id = 1 AND IsAvoided = 1",
        "SELECT count(*) = 0 FROM vko_abodeorderpacket WHERE AbodeOrderPlaceId IN (1, 2)"}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Server.Server->Database().Execute("UPDATE vko_abodeorderroom SET IsAvoided = 0, AvoidanceDateTime = NULL, PricePerRoom = " +
                                      std::to_string(C.PerRoom) + " WHERE Id = " + std::to_string(C.Room));
    // The room's packets live again too: the next case annuls the same room.
    Server.Server->Database().Execute("UPDATE vko_abodeorderpacket SET IsAvoided = 0, AvoidanceDateTime = NULL WHERE "
                                      "AbodeOrderPlaceId IN (SELECT Id FROM vko_abodeorderplace WHERE AbodeOrderRoomId = " +
                                      std::to_string(C.Room) + ")");
    TvkoOrderBookAbodeOrderEditBox* Box = Open(C.Book);
    ASSERT_NE(Box, nullptr);
    ASSERT_TRUE(Locate(&IvkoOrderBookDataFrameAccess::GetAbodeOrderRoomDataFrame, C.Room));
    AvoidanceDialogs = 0;
    Messages.clear();
    Errors.clear();
    if (C.ByDeletion) {
      ASSERT_TRUE(Box->DeleteRoom()) << LastError();
      EXPECT_EQ(Messages, std::vector<std::string>{"Данный номер можно только аннулировать. Продолжить?"});
    } else {
      ASSERT_TRUE(Box->AnnulRoom(C.Book == 1, Variant(false))) << LastError();
    }
    EXPECT_EQ(AvoidanceDialogs, C.Dialogs);
    EXPECT_FALSE(Box->CanAvoidRow(TvkoOrderBookAbodeOrderEditBox::akRoom));
    EXPECT_EQ(Field(GetOrderBookDataFrameAccess(Editor->BookInterface())->GetAbodeOrderRoomDataFrame()->GetDataSet(), "IsAvoided"),
              Variant(true));
    if (C.PerRoom) {
      QApplication::processEvents();
      EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AbodeOrderRoomAnnulledFormally").empty());
    }
    if (C.Saved.empty()) continue;
    Messages.clear();
    ASSERT_TRUE(Editor->Apply()) << (Messages.empty() ? std::string() : Messages.back());
    for (const char* Sql : C.Saved) EXPECT_EQ(Count(Sql), 1) << Sql;
  }
}

// The penalty columns of book 1520's room annulled formally (without a penalty): typed on the
// annulled room only, by who holds the side's right; a penalty typed where there was none drops the
// order's penalty schedule of its side, and its plain sum follows.
TEST_F(TAbodeRowAvoidTest, APenaltyTypedOnAnAnnulledRowDropsTheOrdersScheduleOfItsSide) {
  const struct {
    const char* Name;
    bool Customer;
    const char* Sum;
    int CustomerSchedule, SupplierSchedule;
  } Cases[] = {{"customer", true, "CustomerPenaltySum", 0, 6}, {"supplier", false, "SupplierPenaltySum", 5, 0}};
  Server.Server->Database().Execute("UPDATE vko_abodeorder SET CustomerPenaltyScheduleId = 5, SupplierPenaltyScheduleId = 6 WHERE Id = 1");
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TvkoOrderBookAbodeOrderEditBox* Box = Open(1);
    ASSERT_NE(Box, nullptr);
    const auto& Rooms = Box->PenaltyColumns[0];
    const auto& Packets = Box->PenaltyColumns[1];
    ASSERT_EQ(Rooms.View, Box->gbvVko_abodeorderroom);
    Box->UpdateAvoidButtons();
    EXPECT_FALSE(Rooms.Customer->Editing) << "a room not annulled";
    ASSERT_TRUE(Box->AnnulRoom(true, Variant(false))) << LastError();
    Box->UpdateAvoidButtons();
    EXPECT_TRUE(Rooms.Customer->Editing);
    EXPECT_TRUE(Rooms.Supplier->Editing);
    // Its places' packets went with it (annulled too), so their penalty may be typed as well.
    EXPECT_TRUE(Packets.Supplier->Editing) << "its packets are annulled with it";
    // The side's right withheld: its column is not typed in.
    Box->OnHasRight = [](const std::string& Right) { return Right != "asoOrderBookSupplierPenalty"; };
    Box->UpdateAvoidButtons();
    EXPECT_FALSE(Rooms.Supplier->Editing);
    EXPECT_TRUE(Rooms.Customer->Editing);
    Box->OnHasRight = [](const std::string&) { return true; };
    Box->UpdateAvoidButtons();
    // The user types 1500 roubles in the cell, and the popup closes.
    auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
    TpulCustomDataFrame* RoomFrame = Access->GetAbodeOrderRoomDataFrame();
    ASSERT_TRUE(RoomFrame->Edit());
    TvkcPriceEdit Cell;
    Cell.Properties()->Assign(*(C.Customer ? Rooms.Customer : Rooms.Supplier)->Properties);
    const Variant Typed = BuildAbsoluteMoneyValuePacket(Variant(Currency::FromDouble(1500)), Variant(1));
    Cell.SetEditValueAsTyped(Typed, true);
    RoomFrame->GetDataSet()->FieldByName(C.Customer ? "CustomerPenaltyValue" : "SupplierPenaltyValue")->SetValue(Typed);
    Cell.GetProperties()->OnDonePopup(&Cell);
    ASSERT_TRUE(RoomFrame->Apply());
    TDataSet* Order = Box->GetDataFrame()->GetDataSet();
    EXPECT_EQ(VarToIntOrZero(Field(Order, "CustomerPenaltyScheduleId")), C.CustomerSchedule);
    EXPECT_EQ(VarToIntOrZero(Field(Order, "SupplierPenaltyScheduleId")), C.SupplierSchedule);
    EXPECT_EQ(VarToFloatOrZero(Field(RoomFrame->GetDataSet(), C.Sum)), 1500.0);
    if (C.Customer) {
      // The penalty columns stand at the rooms' right end, shown with the annulled services.
      Box->SetShowAvoided(true);
      Rooms.View->horizontalScrollBar()->setValue(Rooms.View->horizontalScrollBar()->maximum());
      QApplication::processEvents();
      EXPECT_FALSE(RenderWidgetToPng(Rooms.View, "AbodeOrderRoomPenaltyTyped").empty());
    }
  }
}

// The supplier penalty of a packet of book 1521's invoiced order, typed after the packet was
// annulled: the editor refuses the change of an invoiced order (told once), the cell shows the
// row's value again and the order keeps its supplier penalty schedule.
TEST_F(TAbodeRowAvoidTest, APacketsSupplierPenaltyRefusedOnAnInvoicedOrderGoesBackToTheRowsValue) {
  Server.Server->Database().Execute("UPDATE vko_abodeorder SET SupplierPenaltyScheduleId = 6 WHERE OrderBookId = 2");
  TvkoOrderBookAbodeOrderEditBox* Box = Open();
  ASSERT_NE(Box, nullptr);
  ASSERT_TRUE(Locate(&IvkoOrderBookDataFrameAccess::GetAbodeOrderRoomDataFrame, 2));
  ASSERT_TRUE(Locate(&IvkoOrderBookDataFrameAccess::GetAbodeOrderPlaceDataFrame, 3));
  ASSERT_TRUE(Locate(&IvkoOrderBookDataFrameAccess::GetAbodeOrderPacketDataFrame, 3));
  Avoid(Box, TvkoOrderBookAbodeOrderEditBox::akPacket);
  Box->UpdateAvoidButtons();
  const auto& Packets = Box->PenaltyColumns[1];
  ASSERT_EQ(Packets.View, Box->gbvVko_abodeorderpacket);
  ASSERT_TRUE(Packets.Supplier->Editing) << "an annulled packet's penalty is typed";
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  TpulCustomDataFrame* PacketFrame = Access->GetAbodeOrderPacketDataFrame();
  ASSERT_TRUE(PacketFrame->Edit());
  const Variant Before = Field(PacketFrame->GetDataSet(), "SupplierPenaltyValue");
  TvkcPriceEdit Cell;
  Cell.Properties()->Assign(*Packets.Supplier->Properties);
  Messages.clear();
  Answers = {"OK"};
  Cell.SetEditValueAsTyped(BuildAbsoluteMoneyValuePacket(Variant(Currency::FromDouble(700)), Variant(1)), true);
  Answers = {"OK", "Yes"};
  EXPECT_EQ(Messages, std::vector<std::string>{"По заказу выставлен счёт, изменение услуг невозможно."});
  Variant Shown, ShownCurrency, Held, HeldCurrency;
  GetMoneyValueAbsolute(Cell.EditValue(), Shown, ShownCurrency);
  GetMoneyValueAbsolute(Before, Held, HeldCurrency);
  EXPECT_NE(VarToFloatOrZero(Shown), 700.0) << "the typed penalty is not kept";
  EXPECT_EQ(VarToFloatOrZero(Shown), VarToFloatOrZero(Held)) << "the cell shows the row's value again";
  EXPECT_EQ(VarToIntOrZero(Field(Box->GetDataFrame()->GetDataSet(), "SupplierPenaltyScheduleId")), 6);
  PacketFrame->Cancel();
}

// The annulment and penalty bands show only with the editor's annulled services; the penalties
// never in the agency edition.
TEST_F(TAbodeRowAvoidTest, TheAnnulmentAndPenaltyBandsShowWithTheAnnulledServices) {
  TvkoOrderBookAbodeOrderEditBox* Box = Open();
  ASSERT_NE(Box, nullptr);
  ASSERT_TRUE(Locate(&IvkoOrderBookDataFrameAccess::GetAbodeOrderRoomDataFrame, 2));
  ASSERT_TRUE(Locate(&IvkoOrderBookDataFrameAccess::GetAbodeOrderPlaceDataFrame, 3));
  ASSERT_TRUE(Locate(&IvkoOrderBookDataFrameAccess::GetAbodeOrderPacketDataFrame, 3));
  auto* Packets = dynamic_cast<TgarGridDBBandedTableView*>(Box->gbvVko_abodeorderpacket);
  ASSERT_NE(Packets, nullptr);
  ASSERT_EQ(Packets->BandCount(), 3);
  Avoid(Box, TvkoOrderBookAbodeOrderEditBox::akPacket);
  Box->SetShowAvoided(false);
  EXPECT_FALSE(Packets->Band(1).Visible);
  EXPECT_FALSE(Packets->Band(2).Visible);
  // The annulled packet's row hides with the annulled services and shows again with them.
  TgarGridDBDataController* PacketRows = Packets->DataController();
  ASSERT_GT(PacketRows->RecordCount(), 0);
  EXPECT_EQ(PacketRows->FilteredRecordCount(), PacketRows->RecordCount() - 1);
  Box->SetShowAvoided(true);
  EXPECT_EQ(PacketRows->FilteredRecordCount(), PacketRows->RecordCount());
  for (TgarGridDBTableView* V : {Box->gbvVko_abodeorderroom, Box->gbvVko_abodeorderpacket, Box->gbvVko_abodeordertouristservice,
                                 Box->gbvVko_abodeorderroomservice}) {
    auto* B = dynamic_cast<TgarGridDBBandedTableView*>(V);
    ASSERT_NE(B, nullptr) << V->objectName().toStdString();
    EXPECT_TRUE(B->Band(1).Visible && B->Band(2).Visible) << V->objectName().toStdString();
    EXPECT_EQ(B->ColumnBand(V->DataController()->ColumnByFieldName("AvoidanceDateTime")), 1);
    EXPECT_EQ(B->ColumnBand(V->DataController()->ColumnByFieldName("SupplierPenaltyValue")), 2);
  }
  Packets->horizontalScrollBar()->setValue(Packets->horizontalScrollBar()->maximum());
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AbodeOrderAnnulledBands").empty());
  ApplicationEnvironmentKindHook() = [] { return 1; };
  Box->SetShowAvoided(true);
  ApplicationEnvironmentKindHook() = nullptr;
  EXPECT_TRUE(Packets->Band(1).Visible);
  EXPECT_FALSE(Packets->Band(2).Visible) << "no penalties in the agency edition";
}

// Deleting a packet or service line: a necessary one is refused in the agency edition and asked
// about elsewhere (an invoiced order's necessary service stays, annulled now); a line that may be
// annulled, on a book with a customer, is annulled instead after the question; else the line goes
// while it may still be changed, a packet with its services.
TEST_F(TAbodeRowAvoidTest, ALineIsDeletedAnnulledOrKeptByTheDeletionRules) {
  const TDateTime Now(Jan(3) + 0.5);
  OrderBookNowHook() = [Now] { return Now; };
  enum TOutcome { Kept, Deleted, AnnulledInPlace, AnnulledWithPenalty };
  const struct {
    const char* Name;
    int Book;  // 0: a new order of book 1001 with a room, its necessary breakfast and the resort fee
    int32_t Kind;
    int Row;
    bool Agency;
    const char* Answer;
    const char* Sql;
    std::vector<std::string> Asked;
    TOutcome Outcome;
  } Cases[] = {
      {"a necessary packet in the agency edition", 0, TvkoOrderBookAbodeOrderEditBox::bkPackets, 0, true, "OK", "",
       {"Удаление обязательного пакета невозможно."}, Kept},
      {"a new packet goes with its services", 0, TvkoOrderBookAbodeOrderEditBox::bkPackets, 0, false, "OK", "", {}, Deleted},
      {"a necessary service in the agency edition", 0, TvkoOrderBookAbodeOrderEditBox::bkTouristServices, 0, true, "OK", "",
       {"Удаление обязательной услуги невозможно."}, Kept},
      {"a necessary service kept", 0, TvkoOrderBookAbodeOrderEditBox::bkTouristServices, 0, false, "Cancel", "",
       {"Вы действительно хотите удалить обязательную услугу."}, Kept},
      {"a necessary service of a new order", 0, TvkoOrderBookAbodeOrderEditBox::bkTouristServices, 0, false, "OK", "",
       {"Вы действительно хотите удалить обязательную услугу."}, Deleted},
      {"a stored packet may only be annulled", 2, TvkoOrderBookAbodeOrderEditBox::bkPackets, 3, false, "OK", "",
       {"Данный пакет можно только аннулировать. Продолжить?"}, AnnulledWithPenalty},
      {"a stored packet not annulled", 2, TvkoOrderBookAbodeOrderEditBox::bkPackets, 3, false, "Cancel", "",
       {"Данный пакет можно только аннулировать. Продолжить?"}, Kept},
      {"a stored room service may only be annulled", 2, TvkoOrderBookAbodeOrderEditBox::bkRoomServices, 1, false, "OK", "",
       {"Данную услугу можно только аннулировать. Продолжить?"}, AnnulledWithPenalty},
      {"a necessary service of an invoiced order", 2, TvkoOrderBookAbodeOrderEditBox::bkTouristServices, 1, false, "OK",
       "UPDATE vkc_hsservicelist SET IsNecessary = 1 WHERE Id = 4",
       {"Вы действительно хотите удалить обязательную услугу."}, AnnulledInPlace},
      {"a stored room service of a book without a customer", 2, TvkoOrderBookAbodeOrderEditBox::bkRoomServices, 1, false, "OK",
       "UPDATE vko_orderbook SET TouragencyId = NULL WHERE Id = 2", {}, Deleted},
      {"a saved annulled service keeps its annulment and penalty", 2, TvkoOrderBookAbodeOrderEditBox::bkRoomServices, 1, false,
       "OK",
       "UPDATE vko_abodeorderroomservice SET IsAvoided = 1, AvoidanceDateTime = 46400, CustomerPenaltySum = 500, "
       "CustomerPenaltyCurrencyId = 1 WHERE Id = 1",
       {}, Kept},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    if (*C.Sql) Server.Server->Database().Execute(C.Sql);
    TvkoOrderBookAbodeOrderEditBox* Box = nullptr;
    auto Access = [this] { return GetOrderBookDataFrameAccess(Editor->BookInterface()); };
    TpulCustomDataFrame* (IvkoOrderBookDataFrameAccess::*FrameOf)() =
        C.Kind == TvkoOrderBookAbodeOrderEditBox::bkPackets           ? &IvkoOrderBookDataFrameAccess::GetAbodeOrderPacketDataFrame
        : C.Kind == TvkoOrderBookAbodeOrderEditBox::bkTouristServices ? &IvkoOrderBookDataFrameAccess::GetAbodeOrderTouristServiceDataFrame
                                                                       : &IvkoOrderBookDataFrameAccess::GetAbodeOrderRoomServiceDataFrame;
    if (C.Book == 0) {
      Editor = std::make_unique<TvkoOrderBookEditFrame>();
      Editor->resize(1280, 820);
      Box = NewOrderWithRoom();
      ASSERT_NE(Box, nullptr);
      Box->OnHasRight = [](const std::string&) { return true; };
      // The breakfast's service on the place, and the set's necessary resort fee.
      TpulCustomDataFrame* Packets = Access()->GetAbodeOrderPacketDataFrame();
      ASSERT_EQ(Packets->GetDataSet()->RecordCount(), 1);
      const Variant PacketId = Field(Packets->GetDataSet(), "Id");
      TpulCustomDataFrame* Services = Access()->GetAbodeOrderTouristServiceDataFrame();
      AddLine(Services, {{"ServiceId", Variant(76)}, {"AbodeOrderPacketId", PacketId}, {"BeginDate", Variant(TDateTime(Jan(12)))},
                         {"EndDate", Variant(TDateTime(Jan(15)))}, {"OrderAmount", Variant(4)}, {"IsAvoided", Variant(false)}});
      AddLine(Services, {{"ServiceId", Variant(75)}, {"BeginDate", Variant(TDateTime(Jan(11)))}, {"EndDate", Variant(TDateTime(Jan(15)))},
                         {"OrderAmount", Variant(5)}, {"IsAvoided", Variant(false)}});
      Settle();
      if (C.Kind == TvkoOrderBookAbodeOrderEditBox::bkTouristServices) {
        ASSERT_TRUE(Services->GetDataSet()->Locate("ServiceId", Variant(75), 0));
      }
    } else {
      Box = Open(C.Book);
      ASSERT_NE(Box, nullptr);
      ASSERT_TRUE(Locate(&IvkoOrderBookDataFrameAccess::GetAbodeOrderRoomDataFrame, 2));
      ASSERT_TRUE(Locate(&IvkoOrderBookDataFrameAccess::GetAbodeOrderPlaceDataFrame, 3));
      ASSERT_TRUE(Locate(FrameOf, C.Row));
    }
    TDataSet* Lines = (*Access().*FrameOf)()->GetDataSet();
    const char* ItemField = C.Kind == TvkoOrderBookAbodeOrderEditBox::bkPackets ? "AbodePacketId" : "ServiceId";
    const Variant ItemId = Field(Lines, ItemField);
    const int Before = Lines->RecordCount();
    Messages.clear();
    Errors.clear();
    AvoidanceDialogs = 0;
    Answers = {C.Answer};
    if (C.Agency) ApplicationEnvironmentKindHook() = [] { return 1; };
    const bool Gone = Box->DeleteLine(C.Kind);
    ApplicationEnvironmentKindHook() = nullptr;
    Answers = {"OK", "Yes"};
    // A queued annulment runs from the message loop.
    QApplication::processEvents();
    if (C.Book) {
      // Editing the order read its rows again.
      Settle();
      ASSERT_TRUE(Locate(&IvkoOrderBookDataFrameAccess::GetAbodeOrderRoomDataFrame, 2));
      ASSERT_TRUE(Locate(&IvkoOrderBookDataFrameAccess::GetAbodeOrderPlaceDataFrame, 3));
      Lines = (*Access().*FrameOf)()->GetDataSet();
    }
    EXPECT_EQ(Messages, C.Asked);
    EXPECT_EQ(Gone, C.Outcome == Deleted || C.Outcome == AnnulledInPlace ||
                        (C.Outcome == AnnulledWithPenalty && C.Kind == TvkoOrderBookAbodeOrderEditBox::bkPackets));
    EXPECT_EQ(AvoidanceDialogs, C.Outcome == AnnulledWithPenalty ? 1 : 0) << LastError();
    EXPECT_EQ(Lines->RecordCount(), C.Outcome == Deleted ? Before - 1 : Before);
    if (C.Outcome != Deleted) {
      // An annulment with its penalty writes the line again, annulled.
      ASSERT_TRUE(Lines->Locate(ItemField, ItemId, 0));
      EXPECT_EQ(VarToBoolDef(Field(Lines, "IsAvoided"), false), C.Outcome != Kept || std::string(C.Sql).find("IsAvoided") != std::string::npos);
      if (C.Outcome == AnnulledInPlace) {
        EXPECT_NEAR(VarToFloatOrZero(Field(Lines, "AvoidanceDateTime")), Now.Value, 1e-9);
      }
    } else if (C.Kind == TvkoOrderBookAbodeOrderEditBox::bkPackets) {
      EXPECT_FALSE(Access()->GetAbodeOrderTouristServiceDataFrame()->GetDataSet()->Locate("ServiceId", Variant(76), 0))
          << "the packet's service went with it";
    }
    if (&C == &Cases[5]) {
      QApplication::processEvents();
      EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AbodeOrderLineDeletedAsAnnulment").empty());
    }
  }
  OrderBookNowHook() = nullptr;
}
