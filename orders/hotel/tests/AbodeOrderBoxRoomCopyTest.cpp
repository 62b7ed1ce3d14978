// The annulled copy a room keeps of the places and packets it loses.
#include "orders/hotel/tests/AbodeOrderBoxFixture.h"

TEST_F(TAbodeBoxTest, APlaceOfANonStandardRoomDeletedByTheUserLeavesItsAnnulledCopy) {
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrderWithRoom();
  ASSERT_NE(Box, nullptr);
  Settle();
  Box->OnHasRight = [](const std::string&) { return true; };
  Answers = {"OK"};
  ASSERT_TRUE(Box->ToggleNonStandardRoomPlacing());
  Settle();
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  auto* Rooms = dynamic_cast<TpulCustomClientDataSet*>(Access->GetAbodeOrderRoomDataFrame()->GetDataSet());
  TDataSet* Places = Access->GetAbodeOrderPlaceDataFrame()->GetDataSet();
  const Variant RoomId = Field(Rooms, "Id");
  ASSERT_TRUE(Box->AddNonStandardPlace(true));
  Settle();
  TgarGridDBTableView* View = Box->gbvVko_abodeordertourist;
  // Rows of the rooms: (linked to, annulled, places with their tourists), read on a clone.
  struct TRoomRow {
    Variant Link;
    bool Annulled;
    std::vector<Variant> Tourists;
  };
  auto RoomRows = [&] {
    std::vector<TRoomRow> Got;
    TpulClientDataSet R;
    R.CloneCursor(Rooms, true);
    for (R.First(); !R.Eof(); R.Next()) {
      if (!VarSameValues(Field(&R, "Id"), RoomId) && !VarSameValues(Field(&R, "AbodeOrderRoomLinkId"), RoomId)) continue;
      TRoomRow Row{Field(&R, "AbodeOrderRoomLinkId"), VarToBoolDef(Field(&R, "IsAvoided"), false), {}};
      TpulClientDataSet P;
      P.SetDataSetField(dynamic_cast<TDataSetField*>(R.FieldByName("vko_AbodeOrderPlace")));
      P.Open();
      for (P.First(); !P.Eof(); P.Next()) Row.Tourists.push_back(Field(&P, "TouristId"));
      P.Close();
      P.SetDataSetField(nullptr);
      Got.push_back(std::move(Row));
    }
    return Got;
  };
  auto PressCtrlDelete = [&](int Record) {
    ASSERT_TRUE(Rooms->Locate("Id", RoomId, 0));
    View->FocusRecord(Record, true);
    Editor->activateWindow();
    View->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(View->hasFocus());
    QTest::keyClick(View, Qt::Key_Delete, Qt::ControlModifier);
    QApplication::processEvents();
    QApplication::processEvents();
    Settle();
  };
  const int Before = int(RoomRows().front().Tourists.size());
  ASSERT_GE(Before, 3);
  // Without the right the place stays and nothing is copied.
  Box->OnHasRight = [](const std::string& Right) { return Right != "asoAbodeOrderNonStandardService"; };
  PressCtrlDelete(0);
  ASSERT_EQ(RoomRows().size(), 1u);
  EXPECT_EQ(int(RoomRows().front().Tourists.size()), Before);
  // With it the place (the book's adult on it) goes; an annulled copy of the room keeps it.
  Box->OnHasRight = [](const std::string&) { return true; };
  ASSERT_TRUE(Rooms->Locate("Id", RoomId, 0));
  Places->First();
  const Variant Adult = Field(Places, "TouristId");
  ASSERT_FALSE(VarIsEmptyValue(Adult));
  // While the copy is made and the place deleted the rooms view stands still: its controls are
  // off, it lists the one room it showed.
  const int ShownRooms = Box->gbvVko_abodeorderroom->DataController()->RecordCount();
  std::vector<std::pair<bool, int>> Seen;
  const auto PlaceDelete = Places->BeforeDelete;
  Places->BeforeDelete = [&](TDataSet* D) {
    Seen.push_back({Rooms->ControlsDisabled(), Box->gbvVko_abodeorderroom->DataController()->RecordCount()});
    if (PlaceDelete) PlaceDelete(D);
  };
  PressCtrlDelete(0);
  Places->BeforeDelete = PlaceDelete;
  EXPECT_EQ(Seen, (std::vector<std::pair<bool, int>>{{true, ShownRooms}}));
  EXPECT_FALSE(Rooms->ControlsDisabled());
  std::vector<TRoomRow> Got = RoomRows();
  ASSERT_EQ(Got.size(), 2u);
  EXPECT_EQ(int(Got[0].Tourists.size()), Before - 1);
  EXPECT_FALSE(Got[0].Annulled);
  EXPECT_TRUE(VarSameValues(Got[1].Link, RoomId));
  EXPECT_TRUE(Got[1].Annulled);
  ASSERT_EQ(Got[1].Tourists.size(), 1u);
  EXPECT_TRUE(VarSameValues(Got[1].Tourists[0], Adult));
  // A second place goes into the same copy.
  PressCtrlDelete(0);
  Got = RoomRows();
  ASSERT_EQ(Got.size(), 2u);
  EXPECT_EQ(int(Got[0].Tourists.size()), Before - 2);
  EXPECT_EQ(Got[1].Tourists.size(), 2u);
  // The box's own deletion of a place passes its handler.
  bool Allow = true;
  Box->BulkRoomChange = true;
  Box->dfVko_abodeorderplaceDelete(Allow);
  Box->BulkRoomChange = false;
  EXPECT_TRUE(Allow);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AbodeOrderNonStandardPlaceDeleted").empty());
}

namespace {

// The rooms of the book's hotel orders as (room id, annulled, every place's tourist with its lines
// as "packet/annulled" and "service/annulled"), read on cursors of their own.
struct TRoomCopyRow {
  int32_t Id;
  bool Annulled;
  std::vector<std::pair<int32_t, std::vector<std::string>>> Places;
};
std::vector<TRoomCopyRow> RoomCopyRows(TDataSet* Rooms) {
  std::vector<TRoomCopyRow> Got;
  TpulClientDataSet R;
  R.CloneCursor(dynamic_cast<TpulCustomClientDataSet*>(Rooms), true);
  for (R.First(); !R.Eof(); R.Next()) {
    TRoomCopyRow Row{VarToIntOrZero(R.FieldByName("Id")->Value()), VarToBoolDef(R.FieldByName("IsAvoided")->Value(), false), {}};
    EachNested(R, "vko_AbodeOrderPlace", [&](TDataSet& P) {
      std::vector<std::string> Lines;
      EachNested(P, "vko_AbodeOrderPacket", [&](TDataSet& L) {
        Lines.push_back("packet " + VarToStr(L.FieldByName("AbodePacketId")->Value()) +
                        (VarToBoolDef(L.FieldByName("IsAvoided")->Value(), false) ? "/annulled" : ""));
      });
      EachNested(P, "vko_AbodeOrderTouristService", [&](TDataSet& L) {
        Lines.push_back("service " + VarToStr(L.FieldByName("ServiceId")->Value()) +
                        (VarToBoolDef(L.FieldByName("IsAvoided")->Value(), false) ? "/annulled" : ""));
      });
      std::sort(Lines.begin(), Lines.end());
      Row.Places.emplace_back(VarToIntOrZero(P.FieldByName("TouristId")->Value()), Lines);
    });
    std::sort(Row.Places.begin(), Row.Places.end());
    Got.push_back(std::move(Row));
  }
  return Got;
}

}  // namespace

// Book 1541's son is a tourist without a place whose breakfast and resort fee the hotel confirmed:
// "Удалить туриста без места" may only annul him. Agreed, his place leaves the room and stays, with
// his lines, in an annulled copy of the room, annulled through the server with their penalties
// (the annulment dialog shown); the book is saved so.
TEST_F(TAbodeRowAvoidTest, AStoredTouristWithoutAPlaceIsAnnulledInACopyOfHisRoom) {
  TvkoOrderBookAbodeOrderEditBox* Box = Open(41);
  ASSERT_NE(Box, nullptr);
  Settle();
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  TDataSet* Rooms = Access->GetAbodeOrderRoomDataFrame()->GetDataSet();
  TDataSet* Places = Access->GetAbodeOrderPlaceDataFrame()->GetDataSet();
  ASSERT_TRUE(Rooms->Locate("Id", Variant(4101), 0));
  ASSERT_TRUE(Places->Locate("Id", Variant(4102), 0));
  ASSERT_TRUE(Box->CanDeleteNoPlaceTourist());
  Answers = {"OK", "Yes"};
  Messages.clear();
  Errors.clear();
  AvoidanceDialogs = 0;
  ASSERT_TRUE(Box->DeleteNoPlaceTourist()) << LastError();
  ASSERT_FALSE(Messages.empty());
  EXPECT_EQ(Messages.front(), "Данное место можно только аннулировать. Продолжить?");
  EXPECT_GE(AvoidanceDialogs, 1);
  Settle();
  const std::vector<TRoomCopyRow> Got = RoomCopyRows(Rooms);
  ASSERT_EQ(Got.size(), 3u);
  using TPlaces = std::vector<std::pair<int32_t, std::vector<std::string>>>;
  EXPECT_EQ(Got[0].Id, 4101);
  EXPECT_FALSE(Got[0].Annulled);
  EXPECT_EQ(Got[0].Places, (TPlaces{{4101, {"packet 31"}}}));
  EXPECT_EQ(Got[1].Id, 4102);
  EXPECT_FALSE(Got[1].Annulled);
  // The copy: the son with his breakfast and his resort fee, all annulled.
  EXPECT_TRUE(Got[2].Annulled);
  EXPECT_EQ(Got[2].Places, (TPlaces{{4103, {"packet 31/annulled", "service 78/annulled"}}}));
  ASSERT_EQ(SaveRefusal(), "");
  auto& Db = Server.Server->Database();
  EXPECT_EQ(Db.Query("SELECT count(*) FROM vko_abodeorderplace WHERE Id = 4102").Rows[0][0].AsInt64(), 0);
  auto Copy = Db.Query("SELECT r.IsAvoided, r.AbodeOrderId FROM vko_abodeorderroom r JOIN vko_abodeorderplace p "
                       "ON p.AbodeOrderRoomId = r.Id WHERE p.TouristId = 4103");
  ASSERT_EQ(Copy.Rows.size(), 1u);
  EXPECT_EQ(Copy.Rows[0][0].AsInt64(), 1);
  EXPECT_EQ(Copy.Rows[0][1].AsInt64(), 4101);
  EXPECT_EQ(Db.Query("SELECT count(*) FROM vko_abodeordertouristservice s JOIN vko_abodeorderplace p ON p.Id = "
                     "s.AbodeOrderPlaceId WHERE p.TouristId = 4103 AND s.ServiceId = 78 AND s.IsAvoided = 1")
                .Rows[0][0]
                .AsInt64(),
            1);
}

// Book 1541's first room (the father with his breakfast, his son of three without a place with his
// breakfast and resort fee) annulled three ways: a placing change the son leaves (his place goes
// into an annulled copy of the room), the room annulled as it is, and the room annulled after the
// father's breakfast was annulled alone. A room's annulment annuls the packets of its places (a
// live breakfast in an annulled room was priced and sent), a packet annulled before keeps its own
// annulment, and the other room keeps its rows; the book is saved so.
namespace {
enum TRoomAnnulRoad { PlacingChange, RoomAnnulled, PacketFirst };
using TAnnulledPlaces = std::vector<std::pair<int32_t, std::vector<std::string>>>;
struct TRoomPacketCase {
  const char* Name;
  TRoomAnnulRoad Road;
  std::vector<std::pair<bool, TAnnulledPlaces>> Rooms;  // every room's annulment and places, in the rooms' order
};
const TRoomPacketCase RoomPacketCases[] = {
    {"PlacingChangeTheSonLeaves",
     PlacingChange,
     // The new placing's places take the set's necessary breakfast and services.
     {{false, {{0, {"packet 31", "service 75", "service 76"}}, {4101, {"packet 31", "service 75", "service 76"}}}},
      {false, {{4102, {}}}},
      {true, {{4103, {"packet 31/annulled", "service 78/annulled"}}}}}},
    {"RoomAnnulled",
     RoomAnnulled,
     {{true, {{4101, {"packet 31/annulled"}}, {4103, {"packet 31/annulled", "service 78/annulled"}}}}, {false, {{4102, {}}}}}},
    {"RoomAnnulledAfterAPacketAlone",
     PacketFirst,
     {{true, {{4101, {"packet 31/annulled"}}, {4103, {"packet 31/annulled", "service 78/annulled"}}}}, {false, {{4102, {}}}}}},
};
void PrintTo(const TRoomPacketCase& C, std::ostream* Out) { *Out << C.Name; }
struct TRoomPacketAnnulTest : TAbodeRowAvoidTest, testing::WithParamInterface<TRoomPacketCase> {};
}  // namespace

TEST_P(TRoomPacketAnnulTest, ARoomsAnnulmentAnnulsThePacketsOfItsPlacesOnly) {
  const TRoomPacketCase& C = GetParam();
  OnForm = [](TpulForm& F) {
    auto* D = dynamic_cast<TvkoAbodeOrderTouristAccomodationDialog*>(&F);
    if (!D) return false;
    // The father stays, the son goes.
    for (int R = 0; R < D->RowCount(); ++R)
      D->SetTicked(R, D->CellText(R, "qvPlaceTouristId") == "Сидоров Андрей Павлович");
    D->bOK->click();
    return true;
  };
  TvkoOrderBookAbodeOrderEditBox* Box = Open(41);
  ASSERT_NE(Box, nullptr);
  Settle();
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  TDataSet* Rooms = Access->GetAbodeOrderRoomDataFrame()->GetDataSet();
  ASSERT_TRUE(Rooms->Locate("Id", Variant(4101), 0));
  Variant PacketMoment;
  if (C.Road == PacketFirst) {
    ASSERT_TRUE(Access->GetAbodeOrderPlaceDataFrame()->GetDataSet()->Locate("Id", Variant(4101), 0));
    ASSERT_TRUE(Access->GetAbodeOrderPacketDataFrame()->GetDataSet()->Locate("Id", Variant(4101), 0));
    Avoid(Box, TvkoOrderBookAbodeOrderEditBox::akPacket);
    TDataSet* Packets = Access->GetAbodeOrderPacketDataFrame()->GetDataSet();
    ASSERT_TRUE(Packets->Locate("IsAvoided", Variant(true), 0));
    PacketMoment = Field(Packets, "AvoidanceDateTime");
    ASSERT_FALSE(VarIsEmptyValue(PacketMoment));
    Settle();
    ASSERT_TRUE(Rooms->Locate("Id", Variant(4101), 0));
  }
  if (C.Road == PlacingChange) {
    std::string Error;
    Errors.clear();
    ASSERT_TRUE(Box->ChangeRoomPlacing(Variant(21), Error)) << Error << LastError();
  } else {
    Avoid(Box, TvkoOrderBookAbodeOrderEditBox::akRoom);
  }
  Settle();
  std::vector<TRoomCopyRow> Got = RoomCopyRows(Rooms);
  ASSERT_EQ(Got.size(), C.Rooms.size());
  for (size_t I = 0; I < Got.size(); ++I) {
    SCOPED_TRACE(Got[I].Id);
    EXPECT_EQ(Got[I].Annulled, C.Rooms[I].first);
    EXPECT_EQ(Got[I].Places, C.Rooms[I].second);
  }
  if (C.Road == PacketFirst) {
    // The breakfast annulled alone keeps its moment: the room did not annul it again.
    TpulClientDataSet Packets;
    ASSERT_TRUE(Access->GetAbodeOrderPlaceDataFrame()->GetDataSet()->Locate("Id", Variant(4101), 0));
    Packets.CloneCursor(dynamic_cast<TpulCustomClientDataSet*>(Access->GetAbodeOrderPacketDataFrame()->GetDataSet()), true);
    ASSERT_EQ(Packets.RecordCount(), 1);
    Packets.First();
    EXPECT_TRUE(VarSameValues(Field(&Packets, "AvoidanceDateTime"), PacketMoment));
  }
  if (C.Road == PlacingChange) SeatAdultInEmptyPlaces();
  Messages.clear();
  ASSERT_TRUE(Editor->Apply()) << (Messages.empty() ? std::string() : Messages.back());
  // Stored so: no live packet in an annulled room, nothing of the other room annulled.
  EXPECT_EQ(Count("SELECT count(*) FROM vko_abodeorderpacket k JOIN vko_abodeorderplace p ON p.Id = k.AbodeOrderPlaceId "
                  "JOIN vko_abodeorderroom r ON r.Id = p.AbodeOrderRoomId WHERE r.AbodeOrderId = 4101 AND r.IsAvoided = 1 "
                  "AND COALESCE(k.IsAvoided, 0) = 0"),
            0);
  EXPECT_EQ(Count("SELECT count(*) FROM vko_abodeorderpacket k JOIN vko_abodeorderplace p ON p.Id = k.AbodeOrderPlaceId "
                  "JOIN vko_abodeorderroom r ON r.Id = p.AbodeOrderRoomId WHERE r.AbodeOrderId = 4101 AND r.IsAvoided = 1 "
                  "AND k.IsAvoided = 1 AND k.AbodePacketId = 31"),
            C.Road == PlacingChange ? 1 : 2);
  EXPECT_EQ(Count("SELECT count(*) FROM vko_abodeorderroom WHERE Id = 4102 AND COALESCE(IsAvoided, 0) = 0"), 1);
  OnForm = nullptr;
}
INSTANTIATE_TEST_SUITE_P(Book1541, TRoomPacketAnnulTest, testing::ValuesIn(RoomPacketCases),
                         [](const testing::TestParamInfo<TRoomPacketCase>& I) { return std::string(I.param.Name); });

// A second place deleted from a stored non-standard room goes into the room's copy the server
// knows, annulled already by the first deletion: the lines of the place it takes now are annulled
// through the server with their penalties (annulling the room again left them live and answered
// success), and the book is saved so. Located again after the first save, the order opens at once
// (its documents' tourist list walked its rooms for ever).
TEST_F(TAbodeRowAvoidTest, APlaceDeletedIntoAStoredAnnulledCopyHasItsLinesAnnulled) {
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrderWithRoom();
  ASSERT_NE(Box, nullptr);
  Settle();
  Box->OnHasRight = [](const std::string&) { return true; };
  Box->OnMayEditPast = [] { return true; };
  Answers = {"OK"};
  ASSERT_TRUE(Box->ToggleNonStandardRoomPlacing());
  Settle();
  ASSERT_TRUE(Box->AddNonStandardPlace(false));
  Settle();
  SeatAdultInEmptyPlaces();
  Settle();
  ASSERT_EQ(SaveRefusal(), "");
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  TDataSet* Rooms = Access->GetAbodeOrderRoomDataFrame()->GetDataSet();
  const Variant Number = Field(Box->GetDataFrame()->GetDataSet(), "OrderNumber");
  TgarGridDBTableView* View = Box->gbvVko_abodeordertourist;
  auto PressCtrlDelete = [&] {
    ASSERT_TRUE(Box->LocateOrder(Number));
    View->FocusRecord(0, true);
    Editor->activateWindow();
    View->setFocus();
    QApplication::processEvents();
    QTest::keyClick(View, Qt::Key_Delete, Qt::ControlModifier);
    QApplication::processEvents();
    QApplication::processEvents();
    Settle();
  };
  AvoidanceDialogs = 0;
  PressCtrlDelete();
  std::vector<TRoomCopyRow> Got = RoomCopyRows(Rooms);
  ASSERT_EQ(Got.size(), 2u);
  ASSERT_TRUE(Got[1].Annulled);
  ASSERT_EQ(Got[1].Places.size(), 1u);
  EXPECT_EQ(AvoidanceDialogs, 0) << "a copy the server does not know is annulled as it is written";
  ASSERT_EQ(SaveRefusal(), "");
  Errors.clear();
  PressCtrlDelete();
  EXPECT_TRUE(Errors.empty()) << Errors.front();
  EXPECT_EQ(AvoidanceDialogs, 1);
  Got = RoomCopyRows(Rooms);
  ASSERT_EQ(Got.size(), 2u);
  EXPECT_EQ(Got[0].Places.size(), 1u);
  ASSERT_EQ(Got[1].Places.size(), 2u);
  for (const auto& [Tourist, Lines] : Got[1].Places)
    for (const std::string& L : Lines) EXPECT_NE(L.find("/annulled"), std::string::npos) << Tourist << ": " << L;
  ASSERT_EQ(SaveRefusal(), "");
  EXPECT_EQ(Server.Server->Database()
                .Query("SELECT count(*) FROM vko_abodeorderpacket k JOIN vko_abodeorderplace p ON p.Id = k.AbodeOrderPlaceId "
                       "WHERE p.AbodeOrderRoomId = " + std::to_string(Got[1].Id) + " AND COALESCE(k.IsAvoided, 0) = 0")
                .Rows[0][0]
                .AsInt64(),
            0);
}

// The copy a place of a stored non-standard room is deleted into names the room it copies, and is
// stored so: the book opened again finds it, and the next place deleted goes into the same copy
// (a second copy was made, the link being known only to the editor that made it).
TEST_F(TAbodeRowAvoidTest, AStoredRoomsAnnulledCopyIsFoundAgainAfterTheBookIsOpenedAgain) {
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrderWithRoom();
  ASSERT_NE(Box, nullptr);
  Settle();
  Box->OnHasRight = [](const std::string&) { return true; };
  Box->OnMayEditPast = [] { return true; };
  Answers = {"OK"};
  ASSERT_TRUE(Box->ToggleNonStandardRoomPlacing());
  Settle();
  ASSERT_TRUE(Box->AddNonStandardPlace(false));
  Settle();
  SeatAdultInEmptyPlaces();
  Settle();
  ASSERT_EQ(SaveRefusal(), "");
  const Variant Number = Field(Box->GetDataFrame()->GetDataSet(), "OrderNumber");
  auto PressCtrlDelete = [&] {
    ASSERT_TRUE(Box->LocateOrder(Number));
    TgarGridDBTableView* View = Box->gbvVko_abodeordertourist;
    View->FocusRecord(0, true);
    Editor->activateWindow();
    View->setFocus();
    QApplication::processEvents();
    QTest::keyClick(View, Qt::Key_Delete, Qt::ControlModifier);
    QApplication::processEvents();
    QApplication::processEvents();
    Settle();
  };
  PressCtrlDelete();
  ASSERT_EQ(SaveRefusal(), "");
  auto& Db = Server.Server->Database();
  const auto Stored = Db.Query("SELECT r.Id, c.Id FROM vko_abodeorderroom r JOIN vko_abodeorderroom c ON c.AbodeOrderRoomLinkId = r.Id "
                               "JOIN vko_abodeorder o ON o.Id = r.AbodeOrderId WHERE o.OrderBookId = 1001 AND o.OrderNumber = :n "
                               "AND c.IsAvoided = 1 AND COALESCE(r.IsAvoided, 0) = 0",
                               {{"n", Number}});
  ASSERT_EQ(Stored.Rows.size(), 1u) << "the copy names the room's stored key";
  const int64_t CopyId = Stored.Rows[0][1].AsInt64();

  // A fresh editor reads the book from the server.
  Editor = std::make_unique<TvkoOrderBookEditFrame>();
  Editor->resize(1280, 820);
  Box = OpenBookBox(1001);
  ASSERT_NE(Box, nullptr);
  Box->OnHasRight = [](const std::string&) { return true; };
  Box->OnMayEditPast = [] { return true; };
  Errors.clear();
  AvoidanceDialogs = 0;
  PressCtrlDelete();
  EXPECT_TRUE(Errors.empty()) << Errors.front();
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  const std::vector<TRoomCopyRow> Got = RoomCopyRows(Access->GetAbodeOrderRoomDataFrame()->GetDataSet());
  ASSERT_EQ(Got.size(), 2u) << "no second copy";
  EXPECT_EQ(Got[0].Places.size(), 1u);
  EXPECT_EQ(Got[1].Id, CopyId);
  ASSERT_EQ(Got[1].Places.size(), 2u);
  ASSERT_EQ(SaveRefusal(), "");
  EXPECT_EQ(Db.Query("SELECT count(*) FROM vko_abodeorderplace WHERE AbodeOrderRoomId = :c", {{"c", Variant(CopyId)}}).Rows[0][0].AsInt64(),
            2);
}
