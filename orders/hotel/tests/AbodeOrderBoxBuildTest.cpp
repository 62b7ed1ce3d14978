// A hotel order built through its header and rooms, its first save, and what stands under its rooms.
#include "orders/hotel/tests/AbodeOrderBoxFixture.h"

namespace {

// Every text of the view's rows and every caption fits its column as shown.
void ExpectTextsFit(TgarGridDBTableView* V) {
  TgarGridDBDataController* Ctl = V->DataController();
  const QFontMetrics Cells(V->font()), Head(V->header()->font());
  for (int L = 0; L < Ctl->ColumnCount(); ++L) {
    TgarGridColumn* C = Ctl->Column(L);
    if (!C->Visible || V->header()->isSectionHidden(L)) continue;
    const int Shown = V->header()->sectionSize(L);
    EXPECT_GE(Shown, Head.horizontalAdvance(QString::fromStdString(C->EffectiveCaption()))) << C->EffectiveCaption();
    if (C->EditKind == ekCheck) continue;
    for (int R = 0; R < Ctl->RecordCount(); ++R) {
      const std::string Text = Ctl->GetDisplayText(R, C);
      EXPECT_GE(Shown, Cells.horizontalAdvance(QString::fromStdString(Text)) + 8) << C->EffectiveCaption() << ": " << Text;
    }
  }
}

}  // namespace

TEST_F(TAbodeBoxTest, AHotelOrderIsBuiltThroughItsHeaderAndRooms) {
  // Set 92 of the same hotel makes two packets necessary on the same days: its rooms cannot be booked.
  Server.Server->Database().ExecScript(
      "INSERT INTO vkc_hotelset (Id, HotelId, ShortName) VALUES (92, 1, 'Ошибочный');"
      "INSERT INTO vkc_hotelsetoption (Id, HotelSetId, CheckInTime, CheckOutTime) VALUES (920, 92, 0.5, 0.5);"
      "INSERT INTO vkc_hsroomplacinglist (Id, HotelSetId, HotelRoomCategoryId, RoomPlacingId) VALUES (920, 92, 11, 21);"
      "INSERT INTO vkc_hsabodepacketlist (Id, HotelSetId, IsNecessary, AbodePacketId) VALUES (920, 92, 1, 31), (921, 92, 1, 35);");
  TvkoOrderBookAbodeOrderEditBox* Box = OpenBookBox(1001);
  ASSERT_NE(Box, nullptr);
  EXPECT_EQ(Box->pcOrderDataDetail->tabText(0).toStdString(), "Проживание");
  ASSERT_TRUE(Editor->AddNewOrder());
  TDataSet* Order = Box->GetDataFrame()->GetDataSet();
  ASSERT_TRUE(Order->State() == dsInsert || Order->State() == dsEdit);
  EXPECT_TRUE(Field(Order, "HotelId").IsNull());

  // The header, step by step: each change clears what depends on it.
  Box->eHotelId->SetEditValueAsTyped(Variant(1), true);
  EXPECT_EQ(VarToIntOrZero(Field(Order, "HotelId")), 1);
  Box->eRoomCategoryId->SetEditValueAsTyped(Variant(11), true);
  Box->deDateFrom->SetEditValueAsTyped(Variant(TDateTime(Jan(10))), true);
  Box->deDateTill->SetEditValueAsTyped(Variant(TDateTime(Jan(14))), true);
  Box->eHotelSetId->SetEditValueAsTyped(Variant(1), true);
  EXPECT_EQ(VarToIntOrZero(Field(Order, "HotelSetId")), 1);
  // The placings a room's cell offers for the stay.
  auto Offered = [&] {
    int N = 0;
    for (int Placing = 20; Placing < 30; ++Placing) N += Box->RoomPlacingOffered(Variant(Placing)) ? 1 : 0;
    return N;
  };
  ASSERT_EQ(Offered(), 2);  // the set's placings of the standard room
  EXPECT_TRUE(Box->bAddRoom->isEnabled());
  // A new from date clears the till date; a new till date the set; a new hotel the category.
  Box->deDateFrom->SetEditValueAsTyped(Variant(TDateTime(Jan(11))), true);
  EXPECT_TRUE(Field(Order, "EndDate").IsNull());
  Box->deDateTill->SetEditValueAsTyped(Variant(TDateTime(Jan(15))), true);
  EXPECT_TRUE(Field(Order, "HotelSetId").IsNull());
  EXPECT_EQ(Offered(), 0);
  EXPECT_FALSE(Box->bAddRoom->isEnabled());
  Box->eHotelSetId->SetEditValueAsTyped(Variant(1), true);
  ASSERT_EQ(Offered(), 2);

  // A room that fails half way (its places are applied, its packets refused) is taken back alone.
  std::string Error;
  Box->eHotelSetId->SetEditValueAsTyped(Variant(92), true);
  ASSERT_EQ(Offered(), 1);
  EXPECT_FALSE(Box->AddRoom(Variant(21), Error));
  EXPECT_NE(Error.find("На одну и ту же дату назначены несколько обязательных пакетов!"), std::string::npos) << Error;
  EXPECT_EQ(Box->RoomCount(), 0);
  // "Отправлено" waits for a room: before it the order has nothing to send to its hotel.
  EXPECT_FALSE(static_cast<TvkoOrderItemEditBox*>(Box)->CanChangeSentToSupplier());
  Box->eHotelSetId->SetEditValueAsTyped(Variant(1), true);
  ASSERT_EQ(Offered(), 2);

  // The book gets an infant, who fits no place of the double room but may stay without a place.
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  TpulCustomDataFrame* TouristFrame = Access->GetTouristDataFrame();
  ASSERT_TRUE(TouristFrame->New());
  TouristFrame->GetDataSet()->FieldByName("FullName_multilanguage")->SetAsString("Иванова Алиса");
  TouristFrame->GetDataSet()->FieldByName("BirthDate")->SetValue(Variant(TDateTime(EncodeDate(2026, 6, 1))));
  ASSERT_TRUE(TouristFrame->Apply());
  const Variant Infant = TouristFrame->GetDataSet()->FieldByName("Id")->Value();

  // A double room: two main places, the book's tourists seated by age, breakfast necessary.
  ASSERT_TRUE(Box->AddRoom(Variant(21), Error)) << Error;
  EXPECT_EQ(Box->RoomCount(), 1);
  EXPECT_TRUE(static_cast<TvkoOrderItemEditBox*>(Box)->CanChangeSentToSupplier());
  EXPECT_EQ(VarToIntOrZero(Field(Order, "OrderAmount")), 4);
  EXPECT_NEAR(VarToFloatOrZero(Field(Order, "BeginDate")), Jan(11) + 14.0 / 24, 1e-6);  // the set's check-in
  TDataSet* Places = Access->GetAbodeOrderPlaceDataFrame()->GetDataSet();
  EXPECT_EQ(Places->RecordCount(), 2);
  // The book's one tourist (an adult) takes the first place; no one is left for the second.
  {
    TpulClientDataSet Seats;
    Seats.CloneCursor(dynamic_cast<TpulCustomClientDataSet*>(Places), true);
    Seats.First();
    EXPECT_EQ(VarToIntOrZero(Field(&Seats, "TouristId")), 10001);
    Seats.Next();
    EXPECT_TRUE(Field(&Seats, "TouristId").IsNull());
  }
  TDataSet* Packets = Access->GetAbodeOrderPacketDataFrame()->GetDataSet();
  ASSERT_GE(Packets->RecordCount(), 1);
  EXPECT_EQ(VarToIntOrZero(Field(Packets, "AbodePacketId")), 31);
  EXPECT_EQ(VarToIntOrZero(Field(Packets, "OrderAmount")), 4);
  // The places show their tourists by name, as the book's tourists list has them.
  const std::string Adult = [&] {
    TpulClientDataSet T;
    T.CloneCursor(dynamic_cast<TpulCustomClientDataSet*>(Access->GetTouristDataFrame()->GetDataSet()), true);
    EXPECT_TRUE(T.Locate("Id", Variant(10001), 0));
    return T.FieldByName("FullName_multilanguage")->AsString();
  }();
  ASSERT_FALSE(Adult.empty());
  EXPECT_EQ(Box->TouristName(Variant(10001)), Adult);
  EXPECT_EQ(Box->TouristName(Variant(999999)), "");
  auto PlaceText = [&](int Row, const char* Field) {
    auto* Ctl = Box->gbvVko_abodeordertourist->DataController();
    return Ctl->GetDisplayText(Row, Ctl->ColumnByFieldName(Field));
  };
  ASSERT_EQ(Box->gbvVko_abodeordertourist->DataController()->RecordCount(), 2);
  EXPECT_EQ(PlaceText(0, "TouristId"), Adult);
  EXPECT_EQ(PlaceText(1, "TouristId"), "");
  // The header is frozen while the order has rooms.
  EXPECT_TRUE(Box->eHotelId->Properties()->ReadOnly());
  // The set allows children under 2 without a place.
  EXPECT_TRUE(Box->bAddTouristNP->isVisibleTo(Box));
  EXPECT_NE(Box->bAddTouristNP->toolTip().toStdString().find("Разрешено бронирование на туриста без места"), std::string::npos);
  // The infant without a place, with the breakfast of the room; nobody is left for a second one.
  ASSERT_TRUE(Box->AddNoPlaceTourist(Error)) << Error;
  EXPECT_EQ(Places->RecordCount(), 3);
  EXPECT_TRUE(VarSameValues(Field(Places, "TouristId"), Infant));
  EXPECT_EQ(VarToIntOrZero(Field(Places, "TouristTypeId")), 2);
  // The place without a place reads as such, and shows its tourist.
  ASSERT_EQ(Box->gbvVko_abodeordertourist->DataController()->RecordCount(), 3);
  EXPECT_EQ(PlaceText(2, "IsAdditional"), "(Без места)");
  EXPECT_EQ(PlaceText(2, "TouristTypeId"), "Без места");
  EXPECT_EQ(PlaceText(2, "TouristId"), "Иванова Алиса");
  EXPECT_FALSE(Box->AddNoPlaceTourist(Error));
  EXPECT_EQ(Error, "В заявке больше нет туристов, подходящих по возрасту под категорию \"Турист без места\"!");
  EXPECT_EQ(Places->RecordCount(), 3);
  // "Удалить туриста без места" stands for the infant's place only; in a new order his place goes
  // with its lines without a question, and he may be seated again.
  {
    Settle();
    Box->UpdateReservedState();
    EXPECT_TRUE(Box->bDeleteTouristNP->isVisibleTo(Box));
    ASSERT_TRUE(Places->Locate("TouristId", Infant, 0));
    Box->UpdateAvoidButtons();
    EXPECT_TRUE(Box->bDeleteTouristNP->isEnabled());
    Messages.clear();
    Box->bDeleteTouristNP->click();
    QApplication::processEvents();
    Settle();
    EXPECT_TRUE(Messages.empty()) << Messages.front();
    EXPECT_EQ(Places->RecordCount(), 2);
    EXPECT_FALSE(Places->Locate("TouristId", Infant, 0));
    Places->First();
    Box->UpdateAvoidButtons();
    EXPECT_FALSE(Box->bDeleteTouristNP->isEnabled()) << "an adult's place is no tourist's without a place";
    EXPECT_FALSE(Box->DeleteNoPlaceTourist());
    EXPECT_EQ(Places->RecordCount(), 2);
    ASSERT_TRUE(Box->AddNoPlaceTourist(Error)) << Error;
    EXPECT_EQ(Places->RecordCount(), 3);
  }
  // A placing the set does not sell is refused, and the room booked before stays.
  EXPECT_FALSE(Box->AddRoom(Variant(23), Error));
  EXPECT_EQ(Error, "Вариант размещения не входит в набор услуг объекта размещения");
  EXPECT_EQ(Box->RoomCount(), 1);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AbodeOrderEditBox").empty());
  // The rooms and places show their texts whole, and the places all their columns without scrolling.
  EXPECT_EQ(Box->gbvVko_abodeorderroom->DataController()->GetDisplayText(
                0, Box->gbvVko_abodeorderroom->DataController()->ColumnByFieldName("DesiredRoomNumber")),
            "1 (желательно)");
  const QModelIndex PlacingCell = GridCell(*Box->gbvVko_abodeorderroom, 0, Box->gbvVko_abodeorderroomCurrentRoomPlacing);
  EXPECT_EQ(PlacingCell.data().toString().toStdString(), "DBL");
  // The placing's name stands at the cell's left, in sight (as a number it stood past the view's edge).
  EXPECT_EQ(PlacingCell.data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask, int(Qt::AlignLeft));
  ExpectTextsFit(Box->gbvVko_abodeorderroom);
  ExpectTextsFit(Box->gbvVko_abodeordertourist);
  EXPECT_EQ(Box->gbvVko_abodeordertourist->horizontalScrollBar()->maximum(), 0);

  // Saved: the order with its room, places and packets reach the server.
  SeatAdultInEmptyPlaces();
  ASSERT_TRUE(Editor->Apply()) << (Messages.empty() ? std::string() : Messages.back());
  EXPECT_EQ(Count("SELECT count(*) FROM vko_abodeorder WHERE OrderBookId = 1001 AND HotelSetId = 1 AND RoomCategoryId = 11"), 1);
  EXPECT_EQ(Count("SELECT count(*) FROM vko_abodeorderroom r JOIN vko_abodeorder o ON o.Id = r.AbodeOrderId "
                  "WHERE o.OrderBookId = 1001 AND o.HotelSetId = 1 AND r.RoomPlacingId = 21"),
            1);
  EXPECT_EQ(Count("SELECT count(*) FROM vko_abodeorderplace p JOIN vko_abodeorderroom r ON r.Id = p.AbodeOrderRoomId "
                  "JOIN vko_abodeorder o ON o.Id = r.AbodeOrderId WHERE o.OrderBookId = 1001 AND o.HotelSetId = 1"),
            3);
  EXPECT_EQ(Count("SELECT count(*) FROM vko_abodeorderpacket k JOIN vko_abodeorderplace p ON p.Id = k.AbodeOrderPlaceId "
                  "JOIN vko_abodeorderroom r ON r.Id = p.AbodeOrderRoomId JOIN vko_abodeorder o ON o.Id = r.AbodeOrderId "
                  "WHERE o.OrderBookId = 1001 AND o.HotelSetId = 1 AND k.AbodePacketId = 31 AND k.OrderAmount = 4"),
            3);
  // Every row of the new order names the order's own Id, not the key the client gave it.
  EXPECT_EQ(Count("SELECT count(*) FROM vko_abodeorderplace p JOIN vko_abodeorderroom r ON r.Id = p.AbodeOrderRoomId "
                  "JOIN vko_abodeorder o ON o.Id = r.AbodeOrderId WHERE o.OrderBookId = 1001 AND o.HotelSetId = 1 "
                  "AND p.AbodeOrderId = o.Id"),
            3);
}

// Book 1001 given a flight to the Sochi airport that no transfer serves: the first save of a new
// hotel order offers the transfer (asked once, after the save); declined, none is created.
TEST_F(TAbodeBoxTest, TheFirstSaveOfANewHotelOrderOffersTheTransferFromTheFlight) {
  {
    auto& Db = Server.Server->Database();
    std::lock_guard G(Db.Lock());
    Db.Execute(
        "INSERT INTO vko_transporder (Id, OrderBookId, OrderNumber, SupplierId, SentToSupplier, DeparturePointId, ArrivalPointId, "
        "ArrivalPortId, DepartureDate, DepartureDateTime, ArrivalDateTime, CarrierId, TripId, TransportClassId, "
        "TQCalcRoundTripByDeparturePrice) VALUES (39001, 1001, 9, 43, 0, 11, 7, 1, 46300, 46300.375, 46300.5, 44, 501, 1, 0)");
    // Its seat (an order whose seats are all annulled, or that has none, counts as annulled).
    Db.Execute("INSERT INTO vko_transporderseat (Id, TranspOrderId, TouristId, TouristTypeId, IsAvoided, IsConfirmed, IsReserved) "
               "VALUES (39001, 39001, 10001, 1, 0, 0, 1)");
  }
  std::vector<std::string> Offers;
  OnForm = [&Offers](TpulForm& F) {
    auto* L = F.findChild<QLabel*>("Message");
    if (!L || !L->text().contains("трансфера?")) return false;
    Offers.push_back(L->text().toStdString());
    if (auto* B = F.findChild<TpulButton*>("Cancel")) B->click();
    return true;
  };
  const int64_t Transfers = Count("SELECT count(*) FROM vko_transferorder WHERE OrderBookId = 1001");
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrderWithRoom();
  ASSERT_NE(Box, nullptr);
  // The tour's transfer points offer a group transfer from the airport to the hotel.
  int Searches = 0;
  Box->OnFindOfferedTransfer = [&Searches](TDataSet&, TDataSet& Transp, bool& Group, bool& Individual, Variant& Direction) {
    ++Searches;
    EXPECT_EQ(Transp.FieldByName("Id")->AsInteger(), 39001);
    Group = true;
    Individual = false;
    Direction = Variant(int32_t(2));
    return true;
  };
  SeatAdultInEmptyPlaces();
  // Posted into the book as leaving it does: the book was stored before, so the server moves its
  // annulment date for the new order.
  ASSERT_TRUE(Editor->CanLeaveOrderBox(true)) << (Messages.empty() ? std::string() : Messages.back());
  EXPECT_EQ(std::count(Messages.begin(), Messages.end(), "Дата аннуляции будет скорректирована после сохранения заявки."), 1);
  ASSERT_TRUE(Editor->Apply()) << (Messages.empty() ? std::string() : Messages.back());
  // The offer runs after the save's message.
  QCoreApplication::sendPostedEvents();
  QApplication::processEvents();
  EXPECT_EQ(Searches, 1);
  EXPECT_EQ(Offers, std::vector<std::string>{"Создать заказ группового трансфера?"});
  EXPECT_EQ(Count("SELECT count(*) FROM vko_transferorder WHERE OrderBookId = 1001"), Transfers);
}

// An availability request adds a hotel order through the book: the new order's box takes the hotel.
TEST_F(TAbodeBoxTest, ARequestAddsAHotelOrderForItsHotel) {
  TvkoOrderBookAbodeOrderEditBox* Box = OpenBookBox(1001);
  ASSERT_NE(Box, nullptr);
  auto Editing = std::dynamic_pointer_cast<IvkoOrderBookEditing>(Editor->BookInterface());
  ASSERT_TRUE(Editing);
  IInterface* Added = nullptr;
  Editing->AddAbodeOrder(Variant(1), Added);
  EXPECT_EQ(Added, static_cast<IvkoOrderBookAbodeorderBox*>(Box));
  TDataSet* Order = Box->GetDataFrame()->GetDataSet();
  EXPECT_TRUE(Order->State() == dsInsert || Order->State() == dsEdit);
  EXPECT_EQ(VarToIntOrZero(Field(Order, "HotelId")), 1);
  Editor->GetDataFrame()->Cancel();
}

TEST_F(TAbodeBoxTest, PacketsAndServicesAreChosenOnTheBoards) {
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrderWithRoom();
  ASSERT_NE(Box, nullptr);
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  TDataSet* Order = Box->GetDataFrame()->GetDataSet();
  TDataSet* Packets = Access->GetAbodeOrderPacketDataFrame()->GetDataSet();
  ASSERT_EQ(Packets->RecordCount(), 1);
  ASSERT_TRUE(Box->bPackets->isEnabled());

  // "Пакеты..." opens the board of the place's packets over the set: breakfast and half board, the
  // stored breakfast as the run it starts with; OK gives it back unchanged.
  int Boards = 0;
  OnBoard = [&](TvkcDateGridSelectionDialog& D) {
    ++Boards;
    EXPECT_EQ(D.windowTitle().toStdString(), "Выбор пакетов");
    TvkcClasterDateGrid& G = *D.Frame->Grid;
    EXPECT_EQ(G.View->RowCount(), 2);
    EXPECT_EQ(G.GetClasterStorage()->GetAllClasters().size(), 1u);
    EXPECT_FALSE(RenderWidgetToPng(&D, "AbodeOrderPacketBoard").empty());
    D.bOK->click();
  };
  Box->bPackets->click();
  QApplication::processEvents();
  EXPECT_EQ(Boards, 1);
  ASSERT_EQ(Packets->RecordCount(), 1);
  EXPECT_EQ(VarToIntOrZero(Field(Packets, "AbodePacketId")), 31);
  EXPECT_EQ(VarToIntOrZero(Field(Packets, "OrderAmount")), 4);
  EXPECT_NEAR(VarToFloatOrZero(Field(Packets, "BeginDate")), Jan(11) + 14.0 / 24, 1e-6);
  if (Packets->FindField("NeedHistoryLog")) {
    EXPECT_FALSE(VarToBoolDef(Field(Packets, "NeedHistoryLog"), true));
  }

  // The runs a board confirms replace the place's packets: breakfast shortened to two nights and
  // half board added on request for the last two. A "no" to the half board's question keeps
  // everything; a "yes" writes both and marks the order as knowingly unconfirmed.
  auto Runs = CreateAbodeClasterDataSet(0);
  struct Run {
    int32_t Packet, First, Days, State;
    Variant Confirmed;
  } Wanted[] = {{31, 11, 2, 2, Variant::Null()}, {35, 13, 2, 1, Variant(false)}};
  for (const Run& R : Wanted) {
    Runs->Append();
    Runs->FieldByName("AbodePacketId")->SetAsInteger(R.Packet);
    Runs->FieldByName("BeginDate")->SetValue(Variant(TDateTime(Jan(R.First))));
    Runs->FieldByName("EndDate")->SetValue(Variant(TDateTime(Jan(R.First + R.Days - 1))));
    Runs->FieldByName("OrderAmount")->SetAsInteger(R.Days);
    Runs->FieldByName("ClasterState")->SetAsInteger(R.State);
    Runs->FieldByName("IsConfirmed")->SetValue(R.Confirmed);
    Runs->Post();
  }
  const struct {
    const char* Answer;
    bool Merged;
    int Lines;
  } Cases[] = {{"Cancel", false, 1}, {"OK", true, 2}};
  for (const auto& C : Cases) {
    Messages.clear();
    Answers = {C.Answer};
    EXPECT_EQ(Box->ApplyPacketBoardResult(*Runs), C.Merged) << C.Answer;
    ASSERT_EQ(Messages.size(), 1u) << C.Answer;
    EXPECT_EQ(Messages[0], "Заказ пакета HB требует подтверждения. Продолжить?");
    EXPECT_EQ(Packets->RecordCount(), C.Lines) << C.Answer;
  }
  Answers = {"OK", "Yes"};
  EXPECT_TRUE(VarToBoolDef(Field(Order, "IgnoreValidateOnIsNeedConfirm"), false));
  std::vector<std::tuple<int32_t, int32_t, double>> Got;
  for (Packets->First(); !Packets->Eof(); Packets->Next())
    Got.emplace_back(VarToIntOrZero(Field(Packets, "AbodePacketId")), VarToIntOrZero(Field(Packets, "OrderAmount")),
                     std::round((VarToFloatOrZero(Field(Packets, "BeginDate")) - Jan(0)) * 24) / 24);
  using T = std::tuple<int32_t, int32_t, double>;
  EXPECT_EQ(Got, (std::vector<T>{{31, 2, 11 + 14.0 / 24}, {35, 2, 13 + 14.0 / 24}}));

  // Each packet brings the services the set puts in it as the place's tourist services, over its
  // days (whole days); the room's apply marks the stay's first-day service in the first packet (the
  // set's meals start with the dinner, so the breakfast) and its last-day one in the last packet.
  TDataSet* Services = Access->GetAbodeOrderTouristServiceDataFrame()->GetDataSet();
  auto PacketServices = [&] {
    // packet, service, first day, last day, amount, mark
    std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t, int32_t>> Lines;
    for (Services->First(); !Services->Eof(); Services->Next())
      if (!Field(Services, "AbodeOrderPacketId").IsNull())
        Lines.emplace_back(VarToIntOrZero(Field(Services, "AbodePacketId")), VarToIntOrZero(Field(Services, "ServiceId")),
                           int32_t(VarToFloatOrZero(Field(Services, "BeginDate")) - Jan(0)),
                           int32_t(VarToFloatOrZero(Field(Services, "EndDate")) - Jan(0)),
                           VarToIntOrZero(Field(Services, "OrderAmount")), VarToIntOrZero(Field(Services, "FirstLast")));
    std::sort(Lines.begin(), Lines.end());
    return Lines;
  };
  using S = std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t, int32_t>;
  EXPECT_EQ(PacketServices(), (std::vector<S>{{31, 76, 11, 12, 2, 0}, {35, 76, 13, 14, 2, 0}, {35, 77, 13, 14, 2, 0}}));
  // The set makes the resort fee necessary for every tourist with a place: the place has it as a
  // typed line (service, first day, last day, amount, necessary), from the day after arrival since
  // the set's first-day services do not include it.
  auto TypedServices = [&] {
    std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t, bool>> Lines;
    for (Services->First(); !Services->Eof(); Services->Next())
      if (Field(Services, "AbodeOrderPacketId").IsNull())
        Lines.emplace_back(VarToIntOrZero(Field(Services, "ServiceId")), int32_t(VarToFloatOrZero(Field(Services, "BeginDate")) - Jan(0)),
                           int32_t(VarToFloatOrZero(Field(Services, "EndDate")) - Jan(0)), VarToIntOrZero(Field(Services, "OrderAmount")),
                           VarToBoolDef(Field(Services, "IsNecessary"), false));
    return Lines;
  };
  EXPECT_EQ(TypedServices(), (std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t, bool>>{{75, 12, 14, 3, true}}));
  TpulCustomDataFrame* RoomRows = Access->GetAbodeOrderRoomDataFrame();
  ASSERT_TRUE(RoomRows->Edit());
  ASSERT_TRUE(RoomRows->Apply());
  EXPECT_EQ(PacketServices(), (std::vector<S>{{31, 76, 11, 12, 2, 1}, {35, 76, 13, 14, 2, 2}, {35, 77, 13, 14, 2, 0}}));

  // The tourist's services: the set's services for the adult's place, chosen on their board.
  ASSERT_TRUE(Box->bTouristServices->isEnabled());
  OnBoard = [&](TvkcDateGridSelectionDialog& D) {
    ++Boards;
    EXPECT_EQ(D.windowTitle().toStdString(), "Выбор услуг");
    EXPECT_GE(D.Frame->Grid->View->RowCount(), 1);
    EXPECT_FALSE(RenderWidgetToPng(&D, "AbodeOrderServiceBoard").empty());
    D.bOK->click();
  };
  Box->bTouristServices->click();
  QApplication::processEvents();
  EXPECT_EQ(Boards, 2) << (Messages.empty() ? std::string() : Messages.back());
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AbodeOrderBoxWithPackets").empty());

  // Saved with its packets.
  SeatAdultInEmptyPlaces();
  ASSERT_TRUE(Editor->Apply()) << (Messages.empty() ? std::string() : Messages.back());
  EXPECT_EQ(Count("SELECT count(*) FROM vko_abodeorderpacket k JOIN vko_abodeorderplace p ON p.Id = k.AbodeOrderPlaceId "
                  "JOIN vko_abodeorder o ON o.Id = p.AbodeOrderId WHERE o.OrderBookId = 1001 AND o.HotelSetId = 1 "
                  "AND k.AbodePacketId = 35 AND k.OrderAmount = 2"),
            1);
  // With their packets' services and marks.
  EXPECT_EQ(Count("SELECT count(*) FROM vko_abodeordertouristservice s JOIN vko_abodeorder o ON o.Id = s.AbodeOrderId "
                  "JOIN vko_abodeorderpacket k ON k.Id = s.AbodeOrderPacketId WHERE o.OrderBookId = 1001 AND o.HotelSetId = 1 "
                  "AND k.AbodePacketId = s.AbodePacketId AND ((s.AbodePacketId = 31 AND s.ServiceId = 76 AND s.FirstLast = 1) "
                  "OR (s.AbodePacketId = 35 AND s.ServiceId = 76 AND s.FirstLast = 2) "
                  "OR (s.AbodePacketId = 35 AND s.ServiceId = 77 AND s.FirstLast IS NULL))"),
            3);
}

// The box hosts a reservation variants grid as its owner: it keeps no variants, offers or lines of
// its own, leaves no request mode, shows prices in the book's currency, and books a variant picked
// there through its reservation board, starting on the variant's quota line.
TEST_F(TAbodeBoxTest, TheBoxAnswersAVariantsGridAsItsOwnerAndBooksTheVariantPicked) {
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrderToBook();
  ASSERT_NE(Box, nullptr);
  IvkoAbodeReservationDialogOwner* Owner = nullptr;
  ASSERT_TRUE(GetParentInterface(static_cast<QWidget*>(Box->gbvVko_abodeorderroom), Owner));
  EXPECT_EQ(dynamic_cast<TvkoOrderBookAbodeOrderEditBox*>(Owner), Box);
  EXPECT_EQ(Owner->GetReserveManager(), nullptr);
  EXPECT_EQ(Owner->GetReservationVariants(), nullptr);
  EXPECT_EQ(Owner->GetTouristsPerRoom(), 0);
  EXPECT_FALSE(Owner->GetRequestMode());
  EXPECT_TRUE(Owner->ConfirmLeaveRequestMode(false));
  EXPECT_FALSE(Owner->ConfirmLeaveRequestMode(true));
  TvkoReservationVariantsGridInfo Info;
  Info.ShowAllOffers = false;
  Owner->GetGridInfo(Info);
  EXPECT_TRUE(Info.ShowAllOffers);
  EXPECT_FALSE(Info.SingleGridLines);
  Variant Currency, Rule;
  GetOrderBookExchangeRuleParam(Editor->BookInterface())->GetExchangeRuleParams(Currency, Rule);
  EXPECT_TRUE(VarSameValues(Info.CurrencyId, Currency)) << VarToStr(Info.CurrencyId);
  // The board is asked for the hotel's booking on the variant's line; it books nothing here.
  const TvkoAbodeReservationDialogRun Saved = AbodeReservationDialogHook();
  std::vector<TvkoAbodeReservationRequest> Asked;
  AbodeReservationDialogHook() = [&](TvkoOrderBookAbodeOrderEditBox&, const TvkoAbodeReservationRequest& R) {
    Asked.push_back(R);
    return Variant::Null();
  };
  TvkoAbodeVariantReservation Variant7;
  Variant7.HotelQuotaId = Variant(7);
  Variant7.HotelVisitTimetableId = Variant(3);
  Owner->MakeReservation(Variant7);
  AbodeReservationDialogHook() = Saved;
  ASSERT_EQ(Asked.size(), 1u);
  EXPECT_EQ(VarToIntOrZero(Asked[0].HotelId), 1);
  EXPECT_EQ(VarToIntOrZero(Asked[0].HotelQuotaId), 7);
  EXPECT_EQ(VarToIntOrZero(Asked[0].HotelVisitTimetableId), 3);
  EXPECT_NEAR(Asked[0].BeginDate, Jan(20), 1e-6);
  EXPECT_EQ(Box->RoomCount(), 0);
}

// The order's hotel is a link to its site: a plain click arms it, the next one opens the site.
TEST_F(TAbodeBoxTest, TheOrdersHotelOpensItsSiteFromItsLinkedName) {
  std::vector<std::string> Opened;
  auto SavedOpen = OpenWebLinkHook();
  OpenWebLinkHook() = [&](const std::string& Address) { Opened.push_back(Address); };
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrder(11, 15);
  ASSERT_NE(Box, nullptr);
  EXPECT_TRUE(IsEditLinkStyle(Box->eHotelId));
  QWidget* Text = Box->eHotelId->InnerControl();
  WebLinkEditEnterExit(Box->eHotelId);
  for (size_t Expected : {size_t(0), size_t(1)}) {
    QTest::mousePress(Text, Qt::LeftButton, Qt::NoModifier, QPoint(6, Text->height() / 2));
    EXPECT_EQ(Opened.size(), Expected);
  }
  EXPECT_EQ(Opened.back(), "https://seastar.example");
  OpenWebLinkHook() = SavedOpen;
}

// The save's rules are asked when the order is posted to be saved, never on the box's own applies
// on the way: an order applied before its first room, or with a place waiting for its tourist, is
// refused with the rule's reason and the book is not saved.
TEST_F(TAbodeBoxTest, AnUnfinishedOrderIsRefusedByTheSavesRules) {
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrder(11, 15);
  ASSERT_NE(Box, nullptr);
  Box->eHotelSetId->SetEditValueAsTyped(Variant(1), true);
  ASSERT_TRUE(Box->ApplyPendingRows()) << "the box's own apply of an order without rooms";
  EXPECT_EQ(SaveRefusal(), "Невозможно сохранить заказ проживание. Забронируйте хотя бы один номер.");
  // A double room for the book's one adult: its second place waits for a tourist.
  ASSERT_TRUE(Box->GetDataFrame()->IsEditing() || Box->GetDataFrame()->Edit());
  std::string Error;
  ASSERT_TRUE(Box->AddRoom(Variant(21), Error)) << Error;
  EXPECT_EQ(SaveRefusal(), "В номере \"1 (желательно)\" указаны не все туристы");
  EXPECT_EQ(Count("SELECT count(*) FROM vko_abodeorder WHERE OrderBookId = 1001 AND HotelSetId = 1 AND RoomCategoryId = 11"), 0);
  SeatAdultInEmptyPlaces();
  EXPECT_EQ(SaveRefusal(), "");
  EXPECT_EQ(Count("SELECT count(*) FROM vko_abodeorder WHERE OrderBookId = 1001 AND HotelSetId = 1 AND RoomCount = 1"), 1);
}

// An order the book added for a hotel (an availability request) may be left with a place waiting
// for its tourist; the order added after it may not.
TEST_F(TAbodeBoxTest, OnlyTheOrderAddedForAHotelMayKeepItsPlacesWaiting) {
  TvkoOrderBookAbodeOrderEditBox* Box = OpenBookBox(1001);
  ASSERT_NE(Box, nullptr);
  auto Editing = std::dynamic_pointer_cast<IvkoOrderBookEditing>(Editor->BookInterface());
  ASSERT_TRUE(Editing);
  std::string Error;
  auto AddDoubleRoom = [&] {
    Box->eRoomCategoryId->SetEditValueAsTyped(Variant(11), true);
    Box->deDateFrom->SetEditValueAsTyped(Variant(TDateTime(Jan(11))), true);
    Box->deDateTill->SetEditValueAsTyped(Variant(TDateTime(Jan(15))), true);
    Box->eHotelSetId->SetEditValueAsTyped(Variant(1), true);
    return Box->AddRoom(Variant(21), Error);
  };
  IInterface* Added = nullptr;
  Editing->AddAbodeOrder(Variant(1), Added);
  ASSERT_EQ(Added, static_cast<IvkoOrderBookAbodeorderBox*>(Box));
  ASSERT_TRUE(AddDoubleRoom()) << Error;
  // Leaving it for a new order posts it: its empty place passes.
  bool Left = false;
  try {
    Left = Editor->AddNewOrder();
  } catch (const std::exception& E) {
    ADD_FAILURE() << E.what();
  }
  ASSERT_TRUE(Left);
  Box->eHotelId->SetEditValueAsTyped(Variant(1), true);
  ASSERT_TRUE(AddDoubleRoom()) << Error;
  EXPECT_EQ(SaveRefusal(), "В номере \"1 (желательно)\" указаны не все туристы");
}

// "№ покупателя:" is typed only under its right, and the customer's number is saved with the order.
TEST_F(TAbodeBoxTest, TheCustomersOrderNumberIsTypedUnderItsRight) {
  TvkoOrderBookAbodeOrderEditBox* Box = OpenBookBox(1001);
  ASSERT_NE(Box, nullptr);
  EXPECT_EQ(Box->eCustomerOrderNumber->toolTip().toStdString(), "Номер заказа покупателя");
  for (const bool Right : {false, true}) {
    Box->OnHasRight = [Right](const std::string& Name) { return Name != "asoCustomerOrderNumber" || Right; };
    Box->UpdateReservedState();
    EXPECT_EQ(Box->eCustomerOrderNumber->Properties()->ReadOnly(), !Right);
  }
  ASSERT_TRUE(Editor->AddNewOrder());
  Box->eHotelId->SetEditValueAsTyped(Variant(1), true);
  Box->eRoomCategoryId->SetEditValueAsTyped(Variant(11), true);
  Box->deDateFrom->SetEditValueAsTyped(Variant(TDateTime(Jan(11))), true);
  Box->deDateTill->SetEditValueAsTyped(Variant(TDateTime(Jan(15))), true);
  Box->eHotelSetId->SetEditValueAsTyped(Variant(1), true);
  std::string Error;
  ASSERT_TRUE(Box->AddRoom(Variant(21), Error)) << Error;
  Box->eCustomerOrderNumber->SetEditValueAsTyped(Variant("ПК-77/3"), true);
  EXPECT_EQ(VarToStr(Field(Box->GetDataFrame()->GetDataSet(), "CustomerOrderNumber")), "ПК-77/3");
  SeatAdultInEmptyPlaces();
  ASSERT_TRUE(Editor->Apply()) << (Messages.empty() ? std::string() : Messages.back());
  EXPECT_EQ(Count("SELECT count(*) FROM vko_abodeorder WHERE OrderBookId = 1001 AND CustomerOrderNumber = 'ПК-77/3'"), 1);
}

namespace {

// Drags the handle between the splitter's first two widgets by Dy pixels, as the mouse does.
void DragSplitter(QSplitter* S, int Dy) {
  QSplitterHandle* H = S->handle(1);
  const QPointF From(H->width() / 2.0, H->height() / 2.0), To = From + QPointF(0, Dy);
  QMouseEvent Press(QEvent::MouseButtonPress, From, H->mapToGlobal(From), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(H, &Press);
  QMouseEvent Move(QEvent::MouseMove, To, H->mapToGlobal(To), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(H, &Move);
  QMouseEvent Release(QEvent::MouseButtonRelease, To, H->mapToGlobal(To), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(H, &Release);
}

}  // namespace

// Under the rooms the order shows its special conditions (changed only with their right), the
// customer's wishes, the order date and, for an agency's book, the bonus mark; the header above
// the rooms gives its height to them, never grows beyond what it needs and takes it again when
// opened.
TEST_F(TAbodeBoxTest, TheOrdersConditionsWishesAndDateStandUnderTheRooms) {
  TvkoOrderBookAbodeOrderEditBox* Box = OpenBookBox(1);
  ASSERT_NE(Box, nullptr);
  Box->OnHasRight = [](const std::string& Right) { return Right != "asoOrderBookAbodeOrderSpecConditions"; };
  ASSERT_TRUE(Box->LocateOrder(Variant(1)));
  QApplication::processEvents();
  ASSERT_TRUE(Box->pnlWishes->isVisibleTo(Box));
  EXPECT_EQ(Box->eSpecConditions_multilanguage->InnerEdit()->text().toStdString(), "Поздний выезд до 18:00 по гарантийному письму");
  EXPECT_TRUE(Box->eSpecConditions_multilanguage->Properties()->ReadOnly());
  EXPECT_EQ(Box->eOrderWishes_multilanguage->InnerEdit()->text().toStdString(), "Номер с видом на море, детская кроватка");
  EXPECT_FALSE(Box->eOrderWishes_multilanguage->Properties()->ReadOnly());
  EXPECT_EQ(Box->eOrderDateTime->parentWidget(), Box->pnlWishes);
  auto* DateLabel = Box->pnlWishes->findChild<QLabel*>("lOrderDateTime");
  ASSERT_NE(DateLabel, nullptr);
  EXPECT_TRUE(DateLabel->isVisibleTo(Box));
  // Book 1520 is an agency's: its order counts in the bonus programmes.
  EXPECT_TRUE(Box->eIncludeBonusProgram->isVisibleTo(Box));
  EXPECT_TRUE(Box->eIncludeBonusProgram->Box()->isChecked());
  for (const char* Label : {"Особые условия:", "Пожелания:", "Дата заказа:"}) {
    bool Found = false;
    for (QLabel* L : Box->pnlWishes->findChildren<QLabel*>()) Found = Found || L->text() == QString::fromUtf8(Label);
    EXPECT_TRUE(Found) << Label;
  }
  // Tall enough to show the box whole, the panel under the rooms included.
  Editor->resize(1280, 1250);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AbodeOrderWishesPanel").empty());

  // The header: dragged down it stays as high as it needs; dragged up to nothing the rooms take its
  // place; opened again it has its height back.
  QSplitter* S = Box->spBetweenLine;
  ASSERT_EQ(S->widget(0), Box->gbTop);
  const int Header = S->sizes()[0];
  ASSERT_GT(Header, 0);
  EXPECT_LE(Header, std::max(Box->SplitterTop, Box->gbTop->minimumSizeHint().height()));
  DragSplitter(S, 150);
  EXPECT_EQ(S->sizes()[0], Header);
  DragSplitter(S, -Header - 50);
  EXPECT_EQ(S->sizes()[0], 0);
  DragSplitter(S, Header * 2 / 3);
  EXPECT_EQ(S->sizes()[0], Header);

  // The wishes typed are the order's and saved with the book.
  ASSERT_TRUE(Box->GetDataFrame()->Edit());
  TgarDBMultiLanguageEdit* Wishes = Box->eOrderWishes_multilanguage;
  Wishes->InnerEdit()->setText(QStringLiteral("Тихий номер"));
  Wishes->InnerEdit()->textEdited(Wishes->InnerEdit()->text());
  ASSERT_TRUE(Wishes->ValidateEdit(true));
  EXPECT_EQ(SaveRefusal(), "");
  auto Rows = Server.Server->Database().Query("SELECT OrderWishes_multilanguage FROM vko_abodeorder WHERE Id = 1");
  ASSERT_EQ(Rows.Rows.size(), 1u);
  EXPECT_EQ(WideToUtf8(GetMLText(MLTextFromReadable(VarToStr(Rows.Rows[0][0])), DefaultLanguageId())), "Тихий номер");
}
