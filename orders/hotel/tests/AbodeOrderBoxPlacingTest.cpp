// A room's placing picked on the boards or in its cell, changed, or made non-standard.
#include "orders/hotel/tests/AbodeOrderBoxFixture.h"

TEST_F(TAbodeBoxTest, TheBoardsTouristListGivesTheRunsToTheTickedPlaces) {
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrderWithRoom();
  ASSERT_NE(Box, nullptr);
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  TDataSet* Places = Access->GetAbodeOrderPlaceDataFrame()->GetDataSet();
  ASSERT_EQ(Places->RecordCount(), 2);
  Settle();
  Places->First();
  const Variant First = Field(Places, "Id");
  Places->Next();
  const Variant Second = Field(Places, "Id");
  // The packets of a place as (packet, nights) pairs.
  auto PacketsOf = [&](const Variant& Place) {
    Settle();
    std::vector<std::pair<int32_t, int32_t>> Got;
    TpulClientDataSet Clone;
    Clone.CloneCursor(dynamic_cast<TpulCustomClientDataSet*>(Places), true);
    EXPECT_TRUE(Clone.Locate("Id", Place, 0));
    TpulClientDataSet Rows;
    Rows.SetDataSetField(dynamic_cast<TDataSetField*>(Clone.FieldByName("vko_AbodeOrderPacket")));
    Rows.Open();
    for (Rows.First(); !Rows.Eof(); Rows.Next())
      Got.emplace_back(VarToIntOrZero(Field(&Rows, "AbodePacketId")), VarToIntOrZero(Field(&Rows, "OrderAmount")));
    Rows.Close();
    Rows.SetDataSetField(nullptr);
    std::sort(Got.begin(), Got.end());
    return Got;
  };
  using Pairs = std::vector<std::pair<int32_t, int32_t>>;
  ASSERT_EQ(PacketsOf(Second), (Pairs{{31, 4}}));
  SeatAdultInEmptyPlaces();

  // The first place alone gets breakfast for two nights and half board for the last two.
  auto Runs = CreateAbodeClasterDataSet(0);
  for (auto [Packet, FirstDay, Days] : {std::tuple{31, 11, 2}, {35, 13, 2}}) {
    Runs->Append();
    Runs->FieldByName("AbodePacketId")->SetAsInteger(Packet);
    Runs->FieldByName("BeginDate")->SetValue(Variant(TDateTime(Jan(FirstDay))));
    Runs->FieldByName("EndDate")->SetValue(Variant(TDateTime(Jan(FirstDay + Days - 1))));
    Runs->FieldByName("OrderAmount")->SetAsInteger(Days);
    Runs->FieldByName("ClasterState")->SetAsInteger(2);
    Runs->Post();
  }
  Settle();
  ASSERT_TRUE(Places->Locate("Id", First, 0));
  ASSERT_TRUE(Box->ApplyPacketBoardResult(*Runs));
  EXPECT_EQ(PacketsOf(First), (Pairs{{31, 2}, {35, 2}}));
  EXPECT_EQ(PacketsOf(Second), (Pairs{{31, 4}})) << "no rooms dataset: the current place only";

  // "Пакеты..." on the first place: the board's "Список туристов" lists the room's places, checked
  // against the hotel set; the second place ticked takes the board's runs as well.
  Settle();
  ASSERT_TRUE(Places->Locate("Id", First, 0));
  int Lists = 0;
  OnBoard = [&](TvkcDateGridSelectionDialog& D) {
    auto* Frame = dynamic_cast<TvkcDateGridAbodeResourceFrame*>(D.Frame);
    ASSERT_NE(Frame, nullptr);
    EXPECT_TRUE(Frame->pTourists->isVisibleTo(&D)) << "the box answers the hotel set's checks";
    OnTouristList = [&](TvkcAbodeResourceTouristListDialog& D) {
      TvkcAbodeResourceTouristListDialog* List = &D;
      ++Lists;
      QTreeWidgetItem* Own = List->PlaceItem(Field(Access->GetAbodeOrderRoomDataFrame()->GetDataSet(), "Id"), First);
      QTreeWidgetItem* Other = List->PlaceItem(Field(Access->GetAbodeOrderRoomDataFrame()->GetDataSet(), "Id"), Second);
      ASSERT_NE(Own, nullptr);
      ASSERT_NE(Other, nullptr);
      EXPECT_EQ(Own->checkState(0), Qt::Checked);
      EXPECT_FALSE(List->IsWrong(Other)) << "the set sells both packets to the second place";
      List->resize(640, 300);
      Other->setCheckState(0, Qt::Checked);
      QApplication::processEvents();
      EXPECT_EQ(Other->checkState(0), Qt::Checked);
      // What the runs replace on the second place is listed for the user to agree.
      ASSERT_FALSE(Messages.empty());
      EXPECT_EQ(Messages.back().rfind("Будут удалены пакеты:", 0), 0u) << Messages.back();
      EXPECT_FALSE(RenderWidgetToPng(List, "AbodeOrderBoardTouristList").empty());
      List->bOK->click();
    };
    Frame->bTouristList->click();
    EXPECT_EQ(Frame->eRoomPlaceEdit->text().toStdString(), "Иванов Пётр") << "the label names the ticked place";
    D.bOK->click();
  };
  Box->bPackets->click();
  QApplication::processEvents();
  EXPECT_EQ(Lists, 1);
  EXPECT_EQ(PacketsOf(First), (Pairs{{31, 2}, {35, 2}}));
  EXPECT_EQ(PacketsOf(Second), (Pairs{{31, 2}, {35, 2}})) << "the ticked place took the runs";
}

TEST_F(TAbodeBoxTest, ARoomChangesItsPlacing) {
  // Half board (the set's packet list 2) is sold only with the single placing of the standard room.
  Server.Server->Database().ExecScript(
      "INSERT INTO vkc_hslimit (Id, OwnerKind, OwnerId, LimitKind, HotelRoomCategoryId, RoomPlacingId) "
      "VALUES (90, 'P', 2, 'R', 11, 22);");
  TvkoOrderBookAbodeOrderEditBox* Box = OpenBookBox(1001);
  ASSERT_NE(Box, nullptr);
  ASSERT_TRUE(Editor->AddNewOrder());
  Box->eHotelId->SetEditValueAsTyped(Variant(1), true);
  Box->eRoomCategoryId->SetEditValueAsTyped(Variant(11), true);
  Box->deDateFrom->SetEditValueAsTyped(Variant(TDateTime(Jan(11))), true);
  Box->deDateTill->SetEditValueAsTyped(Variant(TDateTime(Jan(15))), true);
  Box->eHotelSetId->SetEditValueAsTyped(Variant(1), true);
  std::string Error;
  // A single room: the book's adult with breakfast, and half board for the last three nights.
  ASSERT_TRUE(Box->AddRoom(Variant(22), Error)) << Error;
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  TDataSet* Rooms = Access->GetAbodeOrderRoomDataFrame()->GetDataSet();
  TDataSet* Places = Access->GetAbodeOrderPlaceDataFrame()->GetDataSet();
  auto Runs = PacketRuns({{31, 11, 4, 0, Variant::Null()}, {35, 12, 3, 1, Variant(false)}});
  ASSERT_TRUE(Box->ApplyPacketBoardResult(*Runs));
  const Variant RoomId = Field(Rooms, "Id");
  // The rooms as (placing, annulled), read on a cursor of its own.
  auto RoomsNow = [&] {
    std::vector<std::pair<int32_t, bool>> Got;
    TpulClientDataSet Clone;
    Clone.CloneCursor(dynamic_cast<TpulCustomClientDataSet*>(Rooms), true);
    for (Clone.First(); !Clone.Eof(); Clone.Next())
      Got.emplace_back(VarToIntOrZero(Field(&Clone, "RoomPlacingId")), VarToBoolDef(Field(&Clone, "IsAvoided"), false));
    return Got;
  };
  using TRooms = std::vector<std::pair<int32_t, bool>>;
  ASSERT_EQ(RoomPlaces(), (TPlaces{{1, 10001, {31, 35}}}));

  // The placing the room has, or none, changes nothing; the double room cannot take the half
  // board, which waits for its confirmation: the user is asked before it goes, and a "no" keeps
  // the room as it was.
  EXPECT_FALSE(Box->ChangeRoomPlacing(Variant(22), Error));
  EXPECT_FALSE(Box->ChangeRoomPlacing(Variant::Null(), Error));
  EXPECT_FALSE(Box->ChangeRoomPlacing(Variant(23), Error));
  EXPECT_EQ(Error, "Вариант размещения не входит в набор услуг объекта размещения");
  const std::string Question = "Будут удалены услуги и пакеты:\n\rПакеты: \n\r  HB - " +
                               GetReferenceRecordDisplayName(*FindVkcLookup("cdsTouristTypeLookup"), Variant(1),
                                                             VkcCurrentLanguage(), true, "Name_MultiLanguage") +
                               ": " + Box->TouristName(Variant(10001)) + "\n\rПродолжить?";
  const struct {
    const char* Answer;
    bool Changed;
    TPlaces Places;
  } Cases[] = {{"Cancel", false, {{1, 10001, {31, 35}}}}, {"OK", true, {{1, 10001, {31}}, {1, 0, {31}}}}};
  for (const auto& C : Cases) {
    Messages.clear();
    Answers = {C.Answer};
    EXPECT_EQ(Box->ChangeRoomPlacing(Variant(21), Error), C.Changed) << C.Answer << " " << Error;
    ASSERT_EQ(Messages.size(), 1u) << C.Answer;
    EXPECT_EQ(Messages[0], Question);
    Settle();
    ASSERT_TRUE(Rooms->Locate("Id", RoomId, 0));
    EXPECT_EQ(VarToIntOrZero(Field(Rooms, "RoomPlacingId")), C.Changed ? 21 : 22) << C.Answer;
    EXPECT_EQ(RoomPlaces(), C.Places) << C.Answer;
    EXPECT_EQ(RoomsNow(), (TRooms{{C.Changed ? 21 : 22, false}})) << "nothing to annul: " << C.Answer;
  }
  Answers = {"OK", "Yes"};
  // A place without a tourist stops a change.
  EXPECT_FALSE(Box->ChangeRoomPlacing(Variant(22), Error));
  EXPECT_EQ(Error, "В номере \"" + FormatDesiredRoomText(Field(Rooms, "DesiredRoomNumber"), Variant(1)) +
                       "\" указаны не все туристы");
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AbodeOrderPlacingChanged").empty());

  // Saved as a single room with half board; the stored order's change keeps what the double room
  // cannot take in an annulled copy of the room.
  Settle();
  Places->Last();
  {
    // Removed as the box removes places: the user may not remove a place of the set's placing.
    TvkoOrderBookAbodeOrderEditBox::TOwnRowChange Own(*Box);
    ASSERT_TRUE(Access->GetAbodeOrderPlaceDataFrame()->Delete());
  }
  ASSERT_TRUE(Box->ChangeRoomPlacing(Variant(22), Error)) << Error;
  Runs->First();
  Runs->Next();
  Runs->Edit();
  Runs->FieldByName("IsConfirmed")->SetValue(Variant::Null());
  Runs->Post();
  ASSERT_TRUE(Box->ApplyPacketBoardResult(*Runs));
  ASSERT_EQ(RoomPlaces(), (TPlaces{{1, 10001, {31, 35}}}));
  ASSERT_TRUE(Editor->Apply()) << (Messages.empty() ? std::string() : Messages.back());
  ASSERT_TRUE(Box->LocateOrder(Field(Box->GetDataFrame()->GetDataSet(), "OrderNumber")));
  ASSERT_TRUE(Box->GetDataFrame()->Edit());
  Settle();
  ASSERT_TRUE(Rooms->Locate("RoomPlacingId", Variant(22), 0));
  Messages.clear();
  ASSERT_TRUE(Box->ChangeRoomPlacing(Variant(21), Error)) << Error;
  EXPECT_TRUE(Messages.empty()) << "a stored order asks nothing: " << Messages.front();
  EXPECT_EQ(RoomsNow(), (TRooms{{21, false}, {22, true}}));
  Settle();
  ASSERT_TRUE(Rooms->Locate("IsAvoided", Variant(true), 0));
  EXPECT_EQ(RoomPlaces(), (TPlaces{{1, 10001, {-35}}})) << "the copy keeps the half board, annulled";
  Settle();
  ASSERT_TRUE(Rooms->Locate("IsAvoided", Variant(false), 0));
  EXPECT_EQ(RoomPlaces(), (TPlaces{{1, 10001, {31}}, {1, 0, {31}}}));
}

// A double room of the superior category priced per room whose two adults hold different packets
// (breakfast; breakfast and half board) changes to the placing with an extra bed: the room's
// packets are settled on the packet board, which starts with the first place's breakfast. Its
// Cancel keeps the room; its OK gives every place the breakfast, and the half board that waited
// for its confirmation goes after the user agrees.
TEST_F(TAbodeBoxTest, APlacingPricedPerRoomSettlesThePlacesDifferentPacketsOnTheBoard) {
  Server.Server->Database().Execute("UPDATE vkc_hsroomplacinglist SET PricePerRoom = 1 WHERE HotelSetId = 1 AND HotelRoomCategoryId = 13");
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrder(11, 15);
  ASSERT_NE(Box, nullptr);
  // The superior room: its stay typed again after the category (a new category clears it).
  Box->eRoomCategoryId->SetEditValueAsTyped(Variant(13), true);
  Box->deDateFrom->SetEditValueAsTyped(Variant(TDateTime(Jan(11))), true);
  Box->deDateTill->SetEditValueAsTyped(Variant(TDateTime(Jan(15))), true);
  Box->eHotelSetId->SetEditValueAsTyped(Variant(1), true);
  std::string Error;
  ASSERT_TRUE(Box->AddRoom(Variant(21), Error)) << Error;
  SeatAdultInEmptyPlaces();
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  TDataSet* Rooms = Access->GetAbodeOrderRoomDataFrame()->GetDataSet();
  TDataSet* Places = Access->GetAbodeOrderPlaceDataFrame()->GetDataSet();
  const Variant RoomId = Field(Rooms, "Id");
  Settle();
  Places->Last();
  const int32_t Second = VarToIntOrZero(Field(Places, "TouristId"));
  {
    auto Runs = PacketRuns({{31, 11, 4, 0, Variant::Null()}, {35, 12, 3, 1, Variant(false)}});
    ASSERT_TRUE(Box->ApplyPacketBoardResult(*Runs));
  }
  ASSERT_EQ(RoomPlaces(), (TPlaces{{1, 10001, {31}}, {1, Second, {31, 35}}}));

  int Boards = 0;
  std::string Choice;
  OnBoard = [&](TvkcDateGridSelectionDialog& D) {
    ++Boards;
    EXPECT_EQ(D.windowTitle().toStdString(), "Выбор пакетов");
    EXPECT_EQ(D.Frame->Grid->GetClasterStorage()->GetAllClasters().size(), 1u) << "the first place's breakfast";
    EXPECT_FALSE(RenderWidgetToPng(&D, "AbodeOrderRoomPacketBoard").empty());
    (Choice == "OK" ? D.bOK : D.bCancel)->click();
  };
  for (const char* C : {"Cancel", "OK"}) {
    SCOPED_TRACE(C);
    Choice = C;
    Boards = 0;
    Messages.clear();
    const bool Changed = Box->ChangeRoomPlacing(Variant(23), Error);
    EXPECT_EQ(Changed, Choice == "OK") << Error;
    EXPECT_EQ(Boards, 1);
    Settle();
    ASSERT_TRUE(Rooms->Locate("Id", RoomId, 0));
    EXPECT_EQ(VarToIntOrZero(Field(Rooms, "RoomPlacingId")), Changed ? 23 : 21);
    const TPlaces Now = RoomPlaces();
    ASSERT_GE(Now.size(), 2u);
    EXPECT_EQ(std::vector(Now.begin(), Now.begin() + 2),
              Changed ? (TPlaces{{1, 10001, {31}}, {1, Second, {31}}}) : (TPlaces{{1, 10001, {31}}, {1, Second, {31, 35}}}));
    EXPECT_EQ(Messages.size(), Changed ? 1u : 0u) << "the half board's removal is asked about";
  }
  OnBoard = nullptr;
}

// "Добавить номер" makes a room without a placing; the placing first picked in its cell builds its
// places, which then take the book's tourists picked in their "Турист" cells.
TEST_F(TAbodeBoxTest, ARoomAddedWithoutAPlacingGetsItsPlacesFromTheFirstPlacingPicked) {
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrder(11, 15);
  ASSERT_NE(Box, nullptr);
  Box->eHotelSetId->SetEditValueAsTyped(Variant(1), true);
  QApplication::processEvents();
  ASSERT_TRUE(Box->bAddRoom->isEnabled());
  Box->bAddRoom->click();
  QApplication::processEvents();
  ASSERT_EQ(Box->RoomCount(), 1) << (Messages.empty() ? std::string() : Messages.back());
  Settle();
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  TDataSet* Rooms = Access->GetAbodeOrderRoomDataFrame()->GetDataSet();
  TDataSet* Places = Access->GetAbodeOrderPlaceDataFrame()->GetDataSet();
  EXPECT_TRUE(Field(Rooms, "RoomPlacingId").IsNull());
  EXPECT_EQ(Places->RecordCount(), 0);
  EXPECT_EQ(Box->gbvVko_abodeorderroom->DataController()->GetDisplayText(0, Box->gbvVko_abodeorderroomCurrentRoomPlacing), "");
  Variant Names;
  ASSERT_TRUE(FindVkcLookup("cdsRoomPlacingLookup")->LookupValues("Id", Variant(21), "Name_MultiLanguage", 0, Names));
  TgarGridDBTableView& RoomView = *Box->gbvVko_abodeorderroom;
  ASSERT_TRUE(TypeIntoGridCell<TgarLookupComboBox>(RoomView, GridCell(RoomView, 0, Box->gbvVko_abodeorderroomCurrentRoomPlacing),
                                                   WideToUtf8(GetMLText(Names, VkcCurrentLanguage())).c_str()));
  QApplication::processEvents();
  Settle();
  EXPECT_EQ(VarToIntOrZero(Field(Rooms, "RoomPlacingId")), 21) << (Messages.empty() ? std::string() : Messages.back());
  ASSERT_EQ(Places->RecordCount(), 2);
  EXPECT_EQ(Box->gbvVko_abodeorderroom->DataController()->GetDisplayText(0, Box->gbvVko_abodeorderroomCurrentRoomPlacing), "DBL");
  // The first place takes the book's adult.
  Places->First();
  ASSERT_TRUE(Field(Places, "TouristId").IsNull());
  TgarGridDBTableView& PlaceView = *Box->gbvVko_abodeordertourist;
  ASSERT_TRUE(TypeIntoGridCell<TgarLookupComboBox>(PlaceView, GridCell(PlaceView, 0, Box->gbvVko_abodeordertouristTourist),
                                                   Box->TouristName(Variant(10001)).c_str()));
  QApplication::processEvents();
  Settle();
  Places->First();
  EXPECT_EQ(VarToIntOrZero(Field(Places, "TouristId")), 10001);
  EXPECT_TRUE(VarToBoolDef(Field(Places, "IsMain"), false));
  EXPECT_EQ(PlaceView.DataController()->GetDisplayText(0, Box->gbvVko_abodeordertouristTourist), Box->TouristName(Variant(10001)));
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AbodeOrderRoomAddedThenPlaced").empty());
}

// Two rooms added without a placing are placed one after the other: each room's pick builds that
// room's places, the second is not judged by the first room's empty places.
TEST_F(TAbodeBoxTest, TwoRoomsAddedWithoutAPlacingArePlacedInTurn) {
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrder(11, 15);
  ASSERT_NE(Box, nullptr);
  Box->eHotelSetId->SetEditValueAsTyped(Variant(1), true);
  QApplication::processEvents();
  for (int I = 0; I < 2; ++I) {
    ASSERT_TRUE(Box->bAddRoom->isEnabled());
    Box->bAddRoom->click();
    QApplication::processEvents();
    Settle();
  }
  ASSERT_EQ(Box->RoomCount(), 2) << (Messages.empty() ? std::string() : Messages.back());
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  TDataSet* Rooms = Access->GetAbodeOrderRoomDataFrame()->GetDataSet();
  Variant Names;
  ASSERT_TRUE(FindVkcLookup("cdsRoomPlacingLookup")->LookupValues("Id", Variant(21), "Name_MultiLanguage", 0, Names));
  TgarGridDBTableView& RoomView = *Box->gbvVko_abodeorderroom;
  for (int Row = 0; Row < 2; ++Row) {
    Messages.clear();
    ASSERT_TRUE(TypeIntoGridCell<TgarLookupComboBox>(RoomView, GridCell(RoomView, Row, Box->gbvVko_abodeorderroomCurrentRoomPlacing),
                                                     WideToUtf8(GetMLText(Names, VkcCurrentLanguage())).c_str()));
    QApplication::processEvents();
    Settle();
    EXPECT_TRUE(Messages.empty()) << Messages.front();
    EXPECT_EQ(RoomView.DataController()->GetDisplayText(Row, Box->gbvVko_abodeorderroomCurrentRoomPlacing), "DBL") << Row;
  }
  // Each room holds its own two places.
  TpulClientDataSet Clone;
  Clone.CloneCursor(dynamic_cast<TpulCustomClientDataSet*>(Rooms), true);
  int Seen = 0;
  for (Clone.First(); !Clone.Eof(); Clone.Next(), ++Seen) {
    EXPECT_EQ(VarToIntOrZero(Field(&Clone, "RoomPlacingId")), 21) << Seen;
    int Places = 0;
    EachNested(Clone, "vko_AbodeOrderPlace", [&](TDataSet&) { ++Places; });
    EXPECT_EQ(Places, 2) << Seen;
  }
  EXPECT_EQ(Seen, 2);
}

// A tourist chosen for a second place of his room: that place is not his main one and loses his
// services (the set's breakfast stays: the set prices every place by it); freed again, it is a main
// place and takes the set's necessary services back. A tourist too young for the place is refused.
TEST_F(TAbodeBoxTest, ATouristChosenForASecondPlaceLeavesItsServicesToHisMainPlace) {
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrderWithRoom();
  ASSERT_NE(Box, nullptr);
  Settle();
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  TDataSet* Places = Access->GetAbodeOrderPlaceDataFrame()->GetDataSet();
  TDataSet* Packets = Access->GetAbodeOrderPacketDataFrame()->GetDataSet();
  TDataSet* Services = Access->GetAbodeOrderTouristServiceDataFrame()->GetDataSet();
  ASSERT_EQ(Places->RecordCount(), 2);
  Places->First();
  const Variant First = Field(Places, "Id"), Adult = Field(Places, "TouristId");
  ASSERT_FALSE(Adult.IsNull());
  Places->Next();
  const Variant Second = Field(Places, "Id");
  ASSERT_TRUE(Field(Places, "TouristId").IsNull());
  // The place's lines: those of its packets, and the others (the set's necessary ones).
  auto Lines = [&](bool OfPackets) {
    int N = 0;
    for (Services->First(); !Services->Eof(); Services->Next())
      N += Field(Services, "AbodeOrderPacketId").IsNull() != OfPackets ? 1 : 0;
    return N;
  };
  const int NecessaryLines = Lines(false), PacketLines = Lines(true);  // no necessary line yet
  // A service typed for the free place.
  TpulCustomDataFrame* ServiceFrame = Access->GetAbodeOrderTouristServiceDataFrame();
  ASSERT_TRUE(ServiceFrame->New());
  for (auto [Name, Value] : {std::pair{"ServiceId", Variant(73)}, {"ServiceTypeId", Variant(100)}, {"ServiceMethod", Variant(4)},
                             {"BeginDate", Variant(TDateTime(Jan(13)))}, {"EndDate", Variant(TDateTime(Jan(13)))},
                             {"OrderAmount", Variant(1)}, {"IsAvoided", Variant(false)}})
    Services->FieldByName(Name)->SetValue(Value);
  ASSERT_TRUE(ServiceFrame->Apply());
  Settle();
  ASSERT_EQ(Lines(false), NecessaryLines + 1);
  auto IsMain = [&](const Variant& Place) {
    EXPECT_TRUE(Places->Locate("Id", Place, 0));
    return VarToBoolDef(Field(Places, "IsMain"), false);
  };
  const struct {
    const char* Name;
    Variant Tourist;
    bool SecondMain;
    bool Services;
  } Cases[] = {{"the first place's tourist", Adult, false, false}, {"nobody", Variant::Null(), true, true}};
  // Picked in the place's "Турист" cell.
  TgarGridDBTableView& View = *Box->gbvVko_abodeordertourist;
  ASSERT_NE(Box->gbvVko_abodeordertouristTourist, nullptr);
  EXPECT_TRUE(View.header()->isSectionHidden(View.DataController()->IndexOfColumn(View.DataController()->ColumnByFieldName("TouristId"))));
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    ASSERT_TRUE(Places->Locate("Id", Second, 0));
    QApplication::processEvents();
    if (C.Tourist.IsNull()) {
      ASSERT_TRUE(Box->ChooseTourist(C.Tourist));
    } else {
      ASSERT_TRUE(TypeIntoGridCell<TgarLookupComboBox>(View, GridCell(View, 1, Box->gbvVko_abodeordertouristTourist),
                                                       Box->TouristName(C.Tourist).c_str()));
      QApplication::processEvents();
    }
    Settle();
    ASSERT_TRUE(Places->Locate("Id", Second, 0));
    EXPECT_TRUE(VarSameValues(Field(Places, "TouristId"), C.Tourist));
    EXPECT_TRUE(IsMain(First));
    EXPECT_EQ(IsMain(Second), C.SecondMain);
    // The typed line is gone in either case; a main place has the set's necessary lines.
    int Necessary = 0;
    for (Services->First(); !Services->Eof(); Services->Next())
      Necessary += Field(Services, "AbodeOrderPacketId").IsNull() && VarToBoolDef(Field(Services, "IsNecessary"), false) ? 1 : 0;
    EXPECT_EQ(Lines(false), Necessary);
    EXPECT_EQ(Necessary > 0, C.Services);
    EXPECT_EQ(Lines(true), PacketLines);
    EXPECT_GE(Packets->RecordCount(), 1);
    // A place that is not the main one shows why it has no tourist services.
    ASSERT_TRUE(Places->Locate("Id", Second, 0));
    QApplication::processEvents();
    EXPECT_EQ(Box->gvEmpty->isVisibleTo(Box), !C.SecondMain);
    EXPECT_EQ(Box->gbvVko_abodeordertouristservice->isVisibleTo(Box), C.SecondMain);
    if (!C.SecondMain) {
      EXPECT_EQ(Box->gvEmpty->DataController()->GetDisplayText(0, Box->gvEmptyDescription),
                "Услуги туриста определены только для главного места");
      // The places with the lines beside them, in a window wide enough for the text.
      Editor->resize(1600, 820);
      QApplication::processEvents();
      EXPECT_FALSE(RenderWidgetToPng(Box->gvEmpty->parentWidget()->parentWidget(), "AbodeOrderSecondPlaceOfATourist").empty());
      Editor->resize(1280, 820);
    }
  }
  // A place lists every tourist type; a place without a seat lists its own type alone.
  ASSERT_TRUE(Places->Locate("Id", Second, 0));
  EXPECT_TRUE(Box->PlaceTouristTypeOffered(Variant(1)));
  EXPECT_TRUE(Box->PlaceTouristTypeOffered(Variant(2)));
  ASSERT_TRUE(Access->GetAbodeOrderPlaceDataFrame()->Edit());
  Places->FieldByName("TouristTypeId")->SetValue(Variant(2));
  EXPECT_FALSE(Box->PlaceTouristTypeOffered(Variant(1)));
  EXPECT_TRUE(Box->PlaceTouristTypeOffered(Variant(2)));
  Access->GetAbodeOrderPlaceDataFrame()->Cancel();
  // An infant fits no adult place: refused, told so, and the place stays free.
  TpulCustomDataFrame* TouristFrame = Access->GetTouristDataFrame();
  ASSERT_TRUE(TouristFrame->New());
  TouristFrame->GetDataSet()->FieldByName("FullName_multilanguage")->SetAsString("Иванова Алиса");
  TouristFrame->GetDataSet()->FieldByName("BirthDate")->SetValue(Variant(TDateTime(EncodeDate(2026, 6, 1))));
  ASSERT_TRUE(TouristFrame->Apply());
  const Variant Infant = TouristFrame->GetDataSet()->FieldByName("Id")->Value();
  ASSERT_TRUE(Places->Locate("Id", Second, 0));
  // The operator's list offers him (and refuses him once chosen); the agency's list offers only
  // the tourists the place fits.
  EXPECT_TRUE(Box->TouristOffered(Infant));
  EXPECT_TRUE(Box->IsTouristTypeMismatch(Infant, Variant(TDateTime(EncodeDate(2026, 6, 1)))));
  {
    ApplicationEnvironmentKindHook() = [] { return 1; };
    EXPECT_FALSE(Box->TouristOffered(Infant));
    EXPECT_TRUE(Box->TouristOffered(Adult)) << "an adult may take a second place of a room without an additional one";
    ApplicationEnvironmentKindHook() = nullptr;
  }
  Messages.clear();
  Answers = {"Cancel"};
  EXPECT_FALSE(Box->ChooseTourist(Infant));
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages.back(), "Турист по возрасту не может быть выбран на данное место.");
  EXPECT_TRUE(Field(Places, "TouristId").IsNull());
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AbodeOrderTouristChosen").empty());
}

// Book 1521's confirmed single room, before the hotel order was invoiced, becomes a double once
// the resort fee is sold with the single placing only: the stored order keeps the fee in a copy of
// the room, annulled through the annulment dialog with the server's penalties, and the parking
// moves with the room. Cancelling the annulment dialog leaves the room as it was.
TEST_F(TAbodeRowAvoidTest, AStoredRoomsPlacingChangeAnnulsWhatTheRoomLosesWithItsPenalties) {
  Server.Server->Database().ExecScript(
      "INSERT INTO vkc_hslimit (Id, OwnerKind, OwnerId, LimitKind, HotelRoomCategoryId, RoomPlacingId) "
      "VALUES (91, 'S', 4, 'R', 12, 22);"
      "DELETE FROM vko_basedocumentitem WHERE AbodeOrderId = 3; DELETE FROM vko_supplierinvoice WHERE AbodeOrderId = 3;");
  TvkoOrderBookAbodeOrderEditBox* Box = Open();
  ASSERT_NE(Box, nullptr);
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  TDataSet* Rooms = Access->GetAbodeOrderRoomDataFrame()->GetDataSet();
  using TRooms = std::vector<std::pair<int32_t, bool>>;
  auto RoomsNow = [&] {
    Settle();
    TRooms Got;
    TpulClientDataSet Clone;
    Clone.CloneCursor(dynamic_cast<TpulCustomClientDataSet*>(Rooms), true);
    for (Clone.First(); !Clone.Eof(); Clone.Next())
      Got.emplace_back(VarToIntOrZero(Field(&Clone, "RoomPlacingId")), VarToBoolDef(Field(&Clone, "IsAvoided"), false));
    return Got;
  };
  bool Accept = false;
  OnForm = [&](TpulForm& F) {
    auto* D = dynamic_cast<TvkoOrderBookAvoidanceDialog*>(&F);
    if (!D || Accept) return false;
    ++AvoidanceDialogs;
    D->SetModalResult(mrCancel);
    return true;
  };
  const struct {
    bool Accept;
    TRooms Rooms;
  } Cases[] = {{false, {{22, false}}}, {true, {{21, false}, {22, true}}}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Accept ? "accepted" : "cancelled");
    Accept = C.Accept;
    AvoidanceDialogs = 0;
    ASSERT_TRUE(Rooms->Locate("Id", Variant(2), 0));
    std::string Error;
    EXPECT_EQ(Box->ChangeRoomPlacing(Variant(21), Error), C.Accept) << Error << LastError();
    EXPECT_EQ(AvoidanceDialogs, 1);
    EXPECT_EQ(RoomsNow(), C.Rooms);
  }
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AbodeOrderPlacingCopyAnnulled").empty());
  SeatAdultInEmptyPlaces();
  Messages.clear();
  ASSERT_TRUE(Editor->Apply()) << (Messages.empty() ? std::string() : Messages.back());
  EXPECT_EQ(Count("SELECT count(*) FROM vko_abodeorderroom WHERE AbodeOrderId = 3 AND RoomPlacingId = 21 AND IsAvoided = 0"), 1);
  EXPECT_EQ(Count("SELECT count(*) FROM vko_abodeorderroomservice s JOIN vko_abodeorderroom r ON r.Id = s.AbodeOrderRoomId "
                  "WHERE r.AbodeOrderId = 3 AND r.RoomPlacingId = 21 AND s.ServiceId = 79 AND s.IsAvoided = 0"),
            1);
  EXPECT_EQ(Count("SELECT count(*) FROM vko_abodeordertouristservice s JOIN vko_abodeorderroom r ON r.Id = s.AbodeOrderRoomId "
                  "WHERE r.AbodeOrderId = 3 AND r.RoomPlacingId = 22 AND r.IsAvoided = 1 AND s.ServiceId = 78 "
                  "AND s.IsAvoided = 1 AND s.AvoidanceDateTime IS NOT NULL AND s.CustomerPenaltySum > 0"),
            1);
}

// Book 1521's room switched to a non-standard placing, then given the double placing: what it
// loses is kept in an annulled copy, and the copy reads as the non-standard placing it was, in
// Russian, also once saved.
TEST_F(TAbodeRowAvoidTest, ARoomLeavesANonStandardPlacingForAPlacingOfTheSet) {
  Server.Server->Database().ExecScript(
      "INSERT INTO vkc_hslimit (Id, OwnerKind, OwnerId, LimitKind, HotelRoomCategoryId, RoomPlacingId) "
      "VALUES (91, 'S', 4, 'R', 12, 22);"
      "DELETE FROM vko_basedocumentitem WHERE AbodeOrderId = 3; DELETE FROM vko_supplierinvoice WHERE AbodeOrderId = 3;");
  TvkoOrderBookAbodeOrderEditBox* Box = Open();
  ASSERT_NE(Box, nullptr);
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  TDataSet* Rooms = Access->GetAbodeOrderRoomDataFrame()->GetDataSet();
  ASSERT_TRUE(Rooms->Locate("Id", Variant(2), 0));
  ASSERT_TRUE(Box->GetDataFrame()->Edit());
  ASSERT_TRUE(Box->ToggleNonStandardRoomPlacing());
  Settle();
  ASSERT_TRUE(Rooms->Locate("Id", Variant(2), 0));
  ASSERT_TRUE(Field(Rooms, "RoomPlacingId").IsNull());
  std::string Error;
  ASSERT_TRUE(Box->ChangeRoomPlacing(Variant(21), Error)) << Error << LastError();
  Settle();
  ASSERT_TRUE(Rooms->Locate("IsAvoided", Variant(true), 0));
  EXPECT_TRUE(Field(Rooms, "RoomPlacingId").IsNull());
  EXPECT_EQ(WideToUtf8(GetMLText(Field(Rooms, "RoomPlacingName_multilanguage"), LanguageCodeToId("RU"))),
            "Нестандартный вариант размещения");
  ASSERT_TRUE(Rooms->Locate("Id", Variant(2), 0));
  EXPECT_EQ(VarToIntOrZero(Field(Rooms, "RoomPlacingId")), 21);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AbodeOrderNonStandardPlacingCopy").empty());
  SeatAdultInEmptyPlaces();
  Messages.clear();
  ASSERT_TRUE(Editor->Apply()) << (Messages.empty() ? std::string() : Messages.back());
  EXPECT_EQ(Count("SELECT count(*) FROM vko_abodeorderroom WHERE AbodeOrderId = 3 AND IsAvoided = 1 AND RoomPlacingId IS NULL "
                  "AND RoomPlacingName_multilanguage LIKE '%Нестандартный вариант размещения%'"),
            1);
}

// A room switched to a non-standard placing by a click on its column: after the question it keeps
// its placing's name for the user to change, loses the placing, its per-room price and its
// confirmation, and the order is let through its confirmation check; switched back it has no
// placing until one is chosen. Without the right, or declined, nothing changes.
TEST_F(TAbodeBoxTest, ARoomIsSwitchedToANonStandardPlacingNamedAsItsPlacingWas) {
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrderWithRoom();
  ASSERT_NE(Box, nullptr);
  Settle();
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  TDataSet* Rooms = Access->GetAbodeOrderRoomDataFrame()->GetDataSet();
  TDataSet* Order = Box->GetDataFrame()->GetDataSet();
  TgarGridDBTableView* View = Box->gbvVko_abodeorderroom;
  ASSERT_NE(Box->gbvVko_abodeorderroomIsNonStandardRoomPlacing, nullptr);
  auto PlacingText = [&] { return View->DataController()->GetDisplayText(0, Box->gbvVko_abodeorderroomCurrentRoomPlacing); };
  // The placing as the column shows it, and its name in the user's language, which a non-standard
  // room keeps as its own.
  const std::string PlacingName = PlacingText();
  ASSERT_FALSE(PlacingName.empty());
  Variant Names;
  ASSERT_TRUE(FindVkcLookup("cdsRoomPlacingLookup")->LookupValues("Id", Variant(21), "Name_MultiLanguage", 0, Names));
  const std::string OwnName = WideToUtf8(GetMLText(Names, VkcCurrentLanguage()));
  ASSERT_FALSE(OwnName.empty());
  auto Click = [&] {
    const QModelIndex Cell = View->model()->index(0, View->VisibleIndexOf(Box->gbvVko_abodeorderroomIsNonStandardRoomPlacing));
    emit View->clicked(Cell);
    QApplication::processEvents();
    Settle();
  };
  const std::string Question = "Нестандартный вариант размещения будет требовать подтверждения. Продолжить?";
  const struct {
    const char* Name;
    bool Right;
    const char* Answer;
    bool NonStandard;
  } Cases[] = {{"without the right", false, "OK", false}, {"declined", true, "Cancel", false}, {"accepted", true, "OK", true}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Box->OnHasRight = [&C](const std::string& Right) { return C.Right || Right != "asoAbodeOrderNonStandardService"; };
    Answers = {C.Answer};
    Messages.clear();
    Click();
    EXPECT_EQ(Messages, C.Right ? std::vector<std::string>{Question} : std::vector<std::string>{});
    EXPECT_EQ(VarToBoolDef(Field(Rooms, "IsNonStandardRoomPlacing"), false), C.NonStandard);
    EXPECT_EQ(VarToIntOrZero(Field(Rooms, "RoomPlacingId")), C.NonStandard ? 0 : 21);
    EXPECT_EQ(PlacingText(), C.NonStandard ? OwnName : PlacingName);
  }
  EXPECT_EQ(WideToUtf8(GetMLText(Field(Rooms, "RoomPlacingName_multilanguage"), VkcCurrentLanguage())), OwnName);
  EXPECT_FALSE(VarToBoolDef(Field(Rooms, "PricePerRoom"), true));
  EXPECT_FALSE(VarToBoolDef(Field(Rooms, "IsConfirmed"), true));
  EXPECT_TRUE(VarToBoolDef(Field(Order, "IgnoreValidateOnIsNeedConfirm"), false));
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AbodeOrderNonStandardPlacing").empty());
  // The non-standard room's second place is typed as an additional one for a child.
  {
    TgarGridDBTableView& Places = *Box->gbvVko_abodeordertourist;
    TDataSet* PlaceRows = Access->GetAbodeOrderPlaceDataFrame()->GetDataSet();
    auto* Ctl = Places.DataController();
    const struct {
      const char* Field;
      Variant Value;
    } Cells[] = {{"IsAdditional", Variant(true)}, {"TouristTypeId", Variant(5)}};
    for (const auto& C : Cells) {
      SCOPED_TRACE(C.Field);
      const QModelIndex Cell = GridCell(Places, 1, Ctl->ColumnByFieldName(C.Field));
      Places.setCurrentIndex(Cell);
      static_cast<QAbstractItemView&>(Places).edit(Cell);
      auto* CellEditor = dynamic_cast<TgarCustomEdit*>(Places.CellEditor());
      ASSERT_NE(CellEditor, nullptr) << "the cell opens its editor";
      CellEditor->SetEditValueAsTyped(C.Value, true);
      QTest::keyClick(Places.CellEditor(), Qt::Key_Return);
      QApplication::processEvents();
      Settle();
      EXPECT_TRUE(VarSameValues(PlaceRows->FieldByName(C.Field)->Value(), C.Value));
    }
    EXPECT_EQ(Ctl->GetDisplayText(1, Ctl->ColumnByFieldName("IsAdditional")), "Дополнительное");
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AbodeOrderNonStandardPlaceTyped").empty());
    // Places are added by hand, of tourist type 1: a main one, then an additional one.
    Box->UpdateAvoidButtons();
    ASSERT_TRUE(Box->bAddPlaceNonStandardMain->isEnabled());
    ASSERT_TRUE(Box->bAddPlaceNonStandardAdditional->isEnabled());
    for (auto [Button, Additional] : {std::pair{Box->bAddPlaceNonStandardMain, false}, {Box->bAddPlaceNonStandardAdditional, true}}) {
      const int Before = PlaceRows->RecordCount();
      Button->click();
      QApplication::processEvents();
      Settle();
      ASSERT_EQ(PlaceRows->RecordCount(), Before + 1) << Button->text().toStdString();
      PlaceRows->Last();
      EXPECT_EQ(VarToIntOrZero(Field(PlaceRows, "TouristTypeId")), 1);
      EXPECT_EQ(VarToBoolDef(Field(PlaceRows, "IsAdditional"), !Additional), Additional);
      EXPECT_TRUE(VarToBoolDef(Field(PlaceRows, "IsMain"), false));
      EXPECT_TRUE(VarSameValues(Field(PlaceRows, "AbodeOrderRoomId"), Field(Rooms, "Id")));
    }
    EXPECT_EQ(Ctl->GetDisplayText(3, Ctl->ColumnByFieldName("IsAdditional")), "Дополнительное");
    // Without the right the commands stay disabled; the agency edition has none.
    Box->OnHasRight = [](const std::string& Right) { return Right != "asoAbodeOrderNonStandardService"; };
    Box->UpdateAvoidButtons();
    EXPECT_FALSE(Box->bAddPlaceNonStandardMain->isEnabled());
    EXPECT_FALSE(Box->AddNonStandardPlace(false));
    ApplicationEnvironmentKindHook() = [] { return 1; };
    Box->UpdateAvoidButtons();
    EXPECT_FALSE(Box->bAddPlaceNonStandardMain->isVisibleTo(Box));
    ApplicationEnvironmentKindHook() = nullptr;
    Box->OnHasRight = [](const std::string&) { return true; };
    Box->UpdateAvoidButtons();
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AbodeOrderNonStandardPlacesAdded").empty());
  }
  // Back: no question, no placing and no name.
  Messages.clear();
  Click();
  EXPECT_TRUE(Messages.empty());
  EXPECT_FALSE(VarToBoolDef(Field(Rooms, "IsNonStandardRoomPlacing"), false));
  EXPECT_TRUE(VarIsEmptyValue(Field(Rooms, "RoomPlacingId")));
  EXPECT_TRUE(VarIsEmptyValue(Field(Rooms, "RoomPlacingName_multilanguage")));
  EXPECT_EQ(PlacingText(), "");
}

// The room's "Вариант размещения" cell edits what the room has: a standard room drops down the
// placings its order's set allows for the stay and the one picked runs the placing change; a
// non-standard room types its placing's name; a room not told either way edits nothing.
TEST_F(TAbodeBoxTest, ARoomsPlacingCellPicksAPlacingOfTheSetOrNamesANonStandardOne) {
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrderWithRoom();
  ASSERT_NE(Box, nullptr);
  Settle();
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  TDataSet* Rooms = Access->GetAbodeOrderRoomDataFrame()->GetDataSet();
  TgarGridDBTableView& View = *Box->gbvVko_abodeorderroom;
  TgarGridColumn* Cell = Box->gbvVko_abodeorderroomCurrentRoomPlacing;
  ASSERT_NE(Cell, nullptr);
  auto* Ctl = View.DataController();
  for (int I = 0; I < Ctl->ColumnCount(); ++I)
    if (Ctl->Column(I)->FieldName == "RoomPlacingId" || Ctl->Column(I)->FieldName == "RoomPlacingName_multilanguage") {
      EXPECT_TRUE(View.header()->isSectionHidden(I)) << Ctl->Column(I)->FieldName;
    }
  auto NameOf = [](int Placing) {
    Variant Names;
    EXPECT_TRUE(FindVkcLookup("cdsRoomPlacingLookup")->LookupValues("Id", Variant(Placing), "Name_MultiLanguage", 0, Names));
    return WideToUtf8(GetMLText(Names, VkcCurrentLanguage()));
  };
  // The cell reads as the placing's column did: the placing's display name.
  auto DisplayOf = [](int Placing) {
    return GetReferenceRecordDisplayName(*FindVkcLookup("cdsRoomPlacingLookup"), Variant(Placing), VkcCurrentLanguage(), true,
                                         "Name_MultiLanguage");
  };
  EXPECT_EQ(Ctl->GetDisplayText(0, Cell), DisplayOf(21));
  // The drop-down: the set's placings of the standard room (the lookup holds others).
  View.setCurrentIndex(GridCell(View, 0, Cell));
  static_cast<QAbstractItemView&>(View).edit(GridCell(View, 0, Cell));
  auto* Pick = qobject_cast<TgarLookupComboBox*>(View.CellEditor());
  ASSERT_NE(Pick, nullptr);
  EXPECT_EQ(Pick->EditValue(), Variant(21));
  Pick->DropDown();
  std::vector<int> Offered;
  auto* List = Pick->ListView()->DataController();
  for (int R = 0; R < List->RecordCount(); ++R)
    if (!List->RecordFilter || List->RecordFilter(List, R))
      Offered.push_back(VarToIntOrZero(List->GetFieldValue(R, List->DataSet()->FindField("Id"))));
  std::sort(Offered.begin(), Offered.end());
  EXPECT_EQ(Offered, (std::vector<int>{21, 22}));
  EXPECT_GT(List->RecordCount(), 2);
  Pick->CloseUp(false);
  View.closePersistentEditor(GridCell(View, 0, Cell));
  QApplication::processEvents();
  // The single room picked: the change runs (the double room's empty place goes with it).
  {
    TvkoOrderBookAbodeOrderEditBox::TOwnRowChange Own(*Box);
    auto* Places = Access->GetAbodeOrderPlaceDataFrame();
    Places->GetDataSet()->Last();
    ASSERT_TRUE(Places->Delete());
  }
  Settle();
  Answers = {"OK", "OK", "OK"};
  Messages.clear();
  ASSERT_TRUE(TypeIntoGridCell<TgarLookupComboBox>(View, GridCell(View, 0, Cell), NameOf(22).c_str()));
  QApplication::processEvents();
  Settle();
  EXPECT_EQ(VarToIntOrZero(Field(Rooms, "RoomPlacingId")), 22) << (Messages.empty() ? "" : Messages.back());
  EXPECT_EQ(Ctl->GetDisplayText(0, Cell), DisplayOf(22));
  // Made non-standard: the cell types the placing's name.
  Box->OnHasRight = [](const std::string&) { return true; };
  Answers = {"OK"};
  ASSERT_TRUE(Box->ToggleNonStandardRoomPlacing());
  Settle();
  ASSERT_TRUE(TypeIntoGridCell<TgarMultiLanguageEdit>(View, GridCell(View, 0, Cell), "Номер с видом на море"));
  QApplication::processEvents();
  Settle();
  EXPECT_EQ(WideToUtf8(GetMLText(Field(Rooms, "RoomPlacingName_multilanguage"), VkcCurrentLanguage())), "Номер с видом на море");
  EXPECT_EQ(Ctl->GetDisplayText(0, Cell), "Номер с видом на море");
  EXPECT_TRUE(Field(Rooms, "RoomPlacingId").IsNull());
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AbodeOrderPlacingCell").empty());
  // A room not told standard or not opens no editor.
  Access->GetAbodeOrderRoomDataFrame()->Edit();
  Rooms->FieldByName("IsNonStandardRoomPlacing")->SetValue(Variant::Null());
  EXPECT_FALSE(Ctl->flags(GridCell(View, 0, Cell)) & Qt::ItemIsEditable);
  Access->GetAbodeOrderRoomDataFrame()->Cancel();
}
