// Packet and service lines: typed in their cells, confirmed, priced and changed under the rules.
#include "orders/hotel/tests/AbodeOrderBoxFixture.h"

// A room's and a packet's confirmation show as a box, none while the row needs no confirmation,
// whose hint then says so.
TEST_F(TAbodeRowAvoidTest, ARoomOrPacketThatNeedsNoConfirmationShowsNoBox) {
  TvkoOrderBookAbodeOrderEditBox* Box = Open();
  ASSERT_NE(Box, nullptr);
  ASSERT_TRUE(Locate(&IvkoOrderBookDataFrameAccess::GetAbodeOrderRoomDataFrame, 2));
  ASSERT_TRUE(Locate(&IvkoOrderBookDataFrameAccess::GetAbodeOrderPlaceDataFrame, 3));
  ASSERT_TRUE(Locate(&IvkoOrderBookDataFrameAccess::GetAbodeOrderPacketDataFrame, 3));
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  const struct {
    const char* Level;
    TgarGridDBTableView* View;
    TpulCustomDataFrame* Frame;
  } Levels[] = {{"room", Box->gbvVko_abodeorderroom, Access->GetAbodeOrderRoomDataFrame()},
                {"packet", Box->gbvVko_abodeorderpacket, Access->GetAbodeOrderPacketDataFrame()}};
  const struct {
    Variant Value;
    QVariant State;
    const char* Hint;
  } Cases[] = {{Variant(true), Qt::Checked, ""}, {Variant(false), Qt::Unchecked, ""}, {Variant::Null(), QVariant(), "Не требует подтверждения."}};
  for (const auto& L : Levels) {
    SCOPED_TRACE(L.Level);
    TgarGridColumn* Confirmed = L.View->DataController()->ColumnByFieldName("IsConfirmed");
    ASSERT_NE(Confirmed, nullptr);
    for (const auto& C : Cases) {
      ASSERT_TRUE(L.Frame->Edit());
      L.Frame->GetDataSet()->FieldByName("IsConfirmed")->SetValue(C.Value);
      const QModelIndex Cell = GridCell(*L.View, L.View->FocusedRecordIndex(), Confirmed);
      EXPECT_EQ(Cell.data(Qt::CheckStateRole), C.State) << VarToStr(C.Value);
      if (*C.Hint) {
        EXPECT_EQ(Cell.data(Qt::ToolTipRole).toString().toStdString(), C.Hint);
      }
      L.Frame->Cancel();
    }
  }
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AbodeOrderRoomConfirmation").empty());
}

// The dates, amount and confirmation of a service line typed in its cells: a date takes its day
// with the set's hours for the methods that carry them, a daily line's amount follows its dates, a
// date outside the order's days is refused, and every edit makes the line wait for its
// confirmation again; the tick stamps the moment.
TEST_F(TAbodeRowAvoidTest, AServiceLinesCellsAreTypedWithTheSetsHours) {
  const TDateTime Now(Jan(2) + 0.25);
  OrderBookNowHook() = [Now] { return Now; };
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrderWithRoom();
  ASSERT_NE(Box, nullptr);
  Box->OnHasRight = [](const std::string&) { return true; };
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  TpulCustomDataFrame *Rooms = Access->GetAbodeOrderRoomServiceDataFrame(), *Tourists = Access->GetAbodeOrderTouristServiceDataFrame();
  const Variant Confirmed(TDateTime(Jan(1)));
  // Parking by the 24 hours for the room, the resort fee by the day for the tourist; both confirmed.
  AddLine(Rooms, {{"ServiceId", Variant(72)}, {"BeginDate", Variant(TDateTime(Jan(11) + 14.0 / 24))},
                  {"EndDate", Variant(TDateTime(Jan(15) + 0.5))}, {"OrderAmount", Variant(4)}, {"IsConfirmed", Variant(true)},
                  {"ConfirmationDateTime", Confirmed}, {"IsAvoided", Variant(false)}});
  AddLine(Tourists, {{"ServiceId", Variant(75)}, {"BeginDate", Variant(TDateTime(Jan(11)))}, {"EndDate", Variant(TDateTime(Jan(15)))},
                     {"OrderAmount", Variant(5)}, {"IsConfirmed", Variant(true)}, {"ConfirmationDateTime", Confirmed},
                     {"IsAvoided", Variant(false)}});
  Settle();
  Box->UpdateAvoidButtons();
  const auto& RoomCells = Box->LineColumns[1];
  const auto& TouristCells = Box->LineColumns[0];
  ASSERT_EQ(RoomCells.View, Box->gbvVko_abodeorderroomservice);
  EXPECT_TRUE(RoomCells.EndDate->Editing);
  EXPECT_FALSE(RoomCells.Service->Editing) << "a line of the set keeps its service";
  EXPECT_FALSE(RoomCells.OrderAmount->Editing) << "the set's line takes its amount from the board";
  TvkcHotelSetLoad& L = Box->HotelSetLoader();
  ASSERT_LT(L.GetCheckOutTime(Jan(14)), 1.0);
  const struct {
    const char* Name;
    const TvkoOrderBookAbodeOrderEditBox::TLineColumns* Cells;
    TpulCustomDataFrame* Lines;
    TgarGridColumn* TvkoOrderBookAbodeOrderEditBox::TLineColumns::*Column;
    const char* Typed;
    const char* Field;
    double Written;
    int32_t Amount;
  } Cases[] = {
      {"the room's parking leaves a day earlier at the check-out hour", &RoomCells, Rooms,
       &TvkoOrderBookAbodeOrderEditBox::TLineColumns::EndDate, "14.01.2027", "EndDate", Jan(14) + L.GetCheckOutTime(Jan(14)),
       4 - int32_t(L.GetCheckOutTime(Jan(14)))},
      {"the tourist's fee starts a day later", &TouristCells, Tourists, &TvkoOrderBookAbodeOrderEditBox::TLineColumns::BeginDate,
       "12.01.2027", "BeginDate", Jan(12), 4},
      {"a day outside the stay is refused", &TouristCells, Tourists, &TvkoOrderBookAbodeOrderEditBox::TLineColumns::EndDate,
       "20.01.2027", "EndDate", Jan(15), 4},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    QApplication::processEvents();
    TgarGridDBTableView& View = *C.Cells->View;
    ASSERT_TRUE(TypeIntoGridCell<TgarDateEdit>(View, GridCell(View, 0, C.Cells->*C.Column), C.Typed));
    // The line is written once the editor has closed, and applied as leaving it would.
    QApplication::processEvents();
    Settle();
    TDataSet* Line = C.Lines->GetDataSet();
    EXPECT_NEAR(VarToFloatOrZero(Field(Line, C.Field)), C.Written, 1e-6);
    EXPECT_EQ(VarToIntOrZero(Field(Line, "OrderAmount")), C.Amount);
    EXPECT_EQ(Field(Line, "IsConfirmed"), Variant(false));
  }
  // Every edit withdrew the confirmation; the tick gives it back with the moment, and takes it away.
  TDataSet* Fee = Tourists->GetDataSet();
  EXPECT_TRUE(Field(Fee, "ConfirmationDateTime").IsNull());
  ASSERT_TRUE(Box->ConfirmServiceLine(TvkoOrderBookAbodeOrderEditBox::bkTouristServices, true));
  EXPECT_EQ(Field(Fee, "IsConfirmed"), Variant(true));
  EXPECT_NEAR(VarToFloatOrZero(Field(Fee, "ConfirmationDateTime")), Now.Value, 1e-9);
  ASSERT_TRUE(Box->ConfirmServiceLine(TvkoOrderBookAbodeOrderEditBox::bkTouristServices, false));
  EXPECT_TRUE(Field(Fee, "ConfirmationDateTime").IsNull());
  ASSERT_TRUE(Box->EditServiceLine(TvkoOrderBookAbodeOrderEditBox::bkTouristServices, "OrderAmount", Variant(3)));
  EXPECT_EQ(VarToIntOrZero(Field(Fee, "OrderAmount")), 3);
  Settle();
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AbodeOrderServiceLinesTyped").empty());
  OrderBookNowHook() = nullptr;
}

// A service line that needs no confirmation (its IsConfirmed empty) shows no box and takes no tick;
// one that waits for its confirmation shows an empty box.
TEST_F(TAbodeRowAvoidTest, AServiceLineThatNeedsNoConfirmationShowsNoBoxToTick) {
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrderWithRoom();
  ASSERT_NE(Box, nullptr);
  Box->OnHasRight = [](const std::string&) { return true; };
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  TpulCustomDataFrame* Rooms = Access->GetAbodeOrderRoomServiceDataFrame();
  for (const Variant& Confirmed : {Variant::Null(), Variant(false)})
    AddLine(Rooms, {{"ServiceId", Variant(72)}, {"BeginDate", Variant(TDateTime(Jan(11)))}, {"EndDate", Variant(TDateTime(Jan(15)))},
                    {"OrderAmount", Variant(4)}, {"IsConfirmed", Confirmed}, {"IsAvoided", Variant(false)}});
  Settle();
  QApplication::processEvents();
  const auto& Cells = Box->LineColumns[1];
  ASSERT_EQ(Cells.View, Box->gbvVko_abodeorderroomservice);
  TgarGridDBTableView& View = *Cells.View;
  TDataSet* Lines = Rooms->GetDataSet();
  bool Seen[2] = {false, false};
  for (int R = 0; R < View.DataController()->RecordCount(); ++R) {
    View.DataController()->LocateRecord(R);
    Box->UpdateLineColumns();
    const bool Needed = !Field(Lines, "IsConfirmed").IsNull();
    const QModelIndex Cell = GridCell(View, R, Cells.IsConfirmed);
    SCOPED_TRACE(Needed ? "waits for its confirmation" : "needs none");
    EXPECT_EQ(Cell.data(Qt::CheckStateRole).isValid(), Needed);
    EXPECT_EQ(bool(Cell.flags() & Qt::ItemIsUserCheckable), Needed);
    Seen[Needed] = true;
  }
  EXPECT_TRUE(Seen[0] && Seen[1]);
}

// The spa is sold only with the half board: typed for a place, it stays while the place keeps the
// half board and goes with it; the resort fee the set makes necessary stays throughout.
TEST_F(TAbodeBoxTest, AServiceSoldOnlyWithAPacketGoesWithThePacket) {
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrderWithRoom();
  ASSERT_NE(Box, nullptr);
  Settle();
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  ASSERT_TRUE(Box->ApplyPacketBoardResult(*PacketRuns({{31, 11, 2, 2, Variant::Null()}, {35, 13, 2, 1, Variant(false)}})));
  Settle();
  TpulCustomDataFrame* ServiceFrame = Access->GetAbodeOrderTouristServiceDataFrame();
  TDataSet* Services = ServiceFrame->GetDataSet();
  ASSERT_TRUE(ServiceFrame->New());
  for (auto [Name, Value] : {std::pair{"ServiceId", Variant(73)}, {"ServiceTypeId", Variant(100)}, {"ServiceMethod", Variant(4)},
                             {"BeginDate", Variant(TDateTime(Jan(13)))}, {"EndDate", Variant(TDateTime(Jan(13)))},
                             {"OrderAmount", Variant(1)}, {"IsAvoided", Variant(false)}})
    Services->FieldByName(Name)->SetValue(Value);
  ASSERT_TRUE(ServiceFrame->Apply());
  auto Typed = [&] {
    Settle();
    std::vector<int32_t> Ids;
    for (Services->First(); !Services->Eof(); Services->Next())
      if (Field(Services, "AbodeOrderPacketId").IsNull()) Ids.push_back(VarToIntOrZero(Field(Services, "ServiceId")));
    std::sort(Ids.begin(), Ids.end());
    return Ids;
  };
  ASSERT_EQ(Typed(), (std::vector<int32_t>{73, 75}));
  const struct {
    const char* Name;
    std::vector<TRun> Runs;
    std::vector<int32_t> Typed;
  } Cases[] = {{"half board kept", {{31, 11, 2, 0, Variant::Null()}, {35, 13, 2, 0, Variant(false)}}, {73, 75}},
               {"half board gone", {{31, 11, 4, 2, Variant::Null()}}, {75}}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto Runs = PacketRuns(C.Runs);
    ASSERT_TRUE(Box->ApplyPacketBoardResult(*Runs));
    EXPECT_EQ(Typed(), C.Typed);
  }
}

// A packet's confirmation ticked in a room priced per room goes, once the user agrees, to the same
// packet of every place that waits for it; declined, the packet waits again. In a room priced per
// place only the place's packet is confirmed.
struct TPacketConfirmationCase {
  const char* Name;
  bool PerRoom;
  const char* Answer;
  std::vector<bool> Confirmed;  // the breakfast of each place after the tick
  bool Asked;
};
struct TAbodePacketConfirmationTest : TAbodeBoxTest, ::testing::WithParamInterface<TPacketConfirmationCase> {};

TEST_P(TAbodePacketConfirmationTest, ATickedPacketIsConfirmedAlikeInTheRoomPricedPerRoom) {
  const TPacketConfirmationCase& C = GetParam();
  Server.Server->Database().Execute("UPDATE vkc_hsabodepacketlist SET IsNeedConfirm = 1 WHERE Id = 1");
  Server.Server->Database().Execute(C.PerRoom ? "UPDATE vkc_hsroomplacinglist SET PricePerRoom = 1 WHERE HotelSetId = 1 AND HotelRoomCategoryId = 11"
                                              : "UPDATE vkc_hsroomplacinglist SET PricePerRoom = 0 WHERE HotelSetId = 1 AND HotelRoomCategoryId = 11");
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrderWithRoom();
  ASSERT_NE(Box, nullptr);
  Settle();
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  TDataSet* Places = Access->GetAbodeOrderPlaceDataFrame()->GetDataSet();
  TDataSet* Packets = Access->GetAbodeOrderPacketDataFrame()->GetDataSet();
  // The breakfast of each place: confirmed, and since when.
  auto Breakfasts = [&] {
    Settle();
    std::vector<std::pair<Variant, Variant>> Got;
    TpulClientDataSet Clone;
    Clone.CloneCursor(dynamic_cast<TpulCustomClientDataSet*>(Places), true);
    for (Clone.First(); !Clone.Eof(); Clone.Next()) {
      TpulClientDataSet Rows;
      Rows.SetDataSetField(dynamic_cast<TDataSetField*>(Clone.FieldByName("vko_AbodeOrderPacket")));
      Rows.Open();
      for (Rows.First(); !Rows.Eof(); Rows.Next())
        if (VarToIntOrZero(Rows.FieldByName("AbodePacketId")->Value()) == 31)
          Got.emplace_back(Rows.FieldByName("IsConfirmed")->Value(), Rows.FieldByName("ConfirmationDateTime")->Value());
      Rows.Close();
      Rows.SetDataSetField(nullptr);
    }
    return Got;
  };
  const auto Before = Breakfasts();
  ASSERT_EQ(Before.size(), 2u);
  for (const auto& [Confirmed, When] : Before) {
    EXPECT_FALSE(VarToBoolDef(Confirmed, true)) << "the set asks for the breakfast's confirmation";
  }
  Places->First();
  Packets->First();
  Messages.clear();
  Answers = {C.Answer};
  ASSERT_TRUE(Box->ConfirmPacket(true));
  // The equal packets follow from the message loop.
  QApplication::processEvents();
  Answers = {"OK", "Yes"};
  EXPECT_EQ(Messages, C.Asked ? std::vector<std::string>{"Пакет будет подтвержден у всех туристов номера. Продолжить?"}
                              : std::vector<std::string>{});
  const auto After = Breakfasts();
  ASSERT_EQ(After.size(), C.Confirmed.size());
  for (size_t I = 0; I < After.size(); ++I) {
    SCOPED_TRACE(I);
    EXPECT_EQ(VarToBoolDef(After[I].first, false), C.Confirmed[I]);
    EXPECT_EQ(After[I].second.IsNull(), !C.Confirmed[I]) << "confirmed since the tick";
  }
  // A packet that needs no confirmation has no box to tick.
  Server.Server->Database().Execute("UPDATE vkc_hsabodepacketlist SET IsNeedConfirm = 0 WHERE Id = 1");
  ASSERT_TRUE(Access->GetAbodeOrderPacketDataFrame()->Edit());
  Packets->FieldByName("IsConfirmed")->SetValue(Variant::Null());
  ASSERT_TRUE(Access->GetAbodeOrderPacketDataFrame()->Apply());
  EXPECT_FALSE(Box->ConfirmPacket(true));
}

INSTANTIATE_TEST_SUITE_P(Rooms, TAbodePacketConfirmationTest,
                         ::testing::Values(TPacketConfirmationCase{"PerRoomAgreed", true, "OK", {true, true}, true},
                                           TPacketConfirmationCase{"PerRoomDeclined", true, "Cancel", {false, false}, true},
                                           TPacketConfirmationCase{"PerPlace", false, "OK", {true, false}, false}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// The texts and marks of the rows as the views draw them: a service line's amount with its
// method's unit word, a packet's days and first day with its hour, and a tourist who holds two
// places of a room, his main place bold and the other greyed.
TEST_F(TAbodeRowAvoidTest, RowsReadTheirAmountsInUnitsAndATouristOnTwoPlacesHasHisMainOneMarked) {
  TvkoOrderBookAbodeOrderEditBox* Box = Open();
  ASSERT_NE(Box, nullptr);
  auto Text = [](TgarGridDBTableView* View, const char* Name, int Row) {
    auto* Ctl = View->DataController();
    for (int I = 0; I < Ctl->ColumnCount(); ++I)
      if (TgarGridColumn* C = Ctl->Column(I); C->FieldName == Name || C->Name == View->objectName().toStdString() + Name)
        return Ctl->GetDisplayText(Row, C);
    return std::string("no column ") + Name;
  };
  ASSERT_TRUE(Locate(&IvkoOrderBookDataFrameAccess::GetAbodeOrderRoomDataFrame, 2));
  ASSERT_TRUE(Locate(&IvkoOrderBookDataFrameAccess::GetAbodeOrderPlaceDataFrame, 3));
  QApplication::processEvents();
  const struct {
    TgarGridDBTableView* View;
    const char* Column;
    std::string Text;
  } Cases[] = {
      {Box->gbvVko_abodeorderroomservice, "OrderAmount", "7 суток"},    // parking, by the day and night
      {Box->gbvVko_abodeordertouristservice, "OrderAmount", "7 дней"},  // the resort fee, by the day
      {Box->gbvVko_abodeorderpacket, "OrderAmount", "7 дней"},
      {Box->gbvVko_abodeorderpacket, "BeginDate", FormatDateTimeText(false, TDateTime(46578))},
  };
  for (const auto& C : Cases) EXPECT_EQ(Text(C.View, C.Column, 0), C.Text) << C.View->objectName().toStdString() << " " << C.Column;

  // Book 1520's room: its second place given to the first tourist too.
  Box = Open(1);
  ASSERT_NE(Box, nullptr);
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  ASSERT_TRUE(Box->GetDataFrame()->Edit());
  TpulCustomDataFrame* Places = Access->GetAbodeOrderPlaceDataFrame();
  ASSERT_TRUE(Places->GetDataSet()->Locate("Id", Variant(2), 0));
  ASSERT_TRUE(Places->Edit());
  Places->GetDataSet()->FieldByName("TouristId")->SetValue(Variant(1));
  ASSERT_TRUE(Places->Apply());
  QApplication::processEvents();
  auto* Ctl = Box->gbvVko_abodeordertourist->DataController();
  TgarGridColumn* Type = nullptr;
  for (int I = 0; I < Ctl->ColumnCount(); ++I)
    if (Ctl->Column(I)->FieldName == "TouristTypeId") Type = Ctl->Column(I);
  ASSERT_NE(Type, nullptr);
  ASSERT_EQ(Ctl->RecordCount(), 2);
  for (int R = 0; R < 2; ++R) {
    const bool Main = VarToBoolDef(Ctl->GetFieldValue(R, Places->GetDataSet()->FieldByName("IsMain")), false);
    SCOPED_TRACE(Main ? "main place" : "other place");
    const TgarContentStyle* Style = Type->OnGetContentStyle(Ctl, R, Type);
    ASSERT_NE(Style, nullptr);
    EXPECT_EQ(Style->Bold, Main);
    EXPECT_EQ(Style == &VkcStyles().srParentDefault, !Main);
  }
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AbodeOrderTouristOnTwoPlaces").empty());
}

// The service views show their lines' prices: an empty one comes from the tariff ("(По тарифу)")
// until the room leaves the set's placings. Tourist services are grouped by their service type; a
// place's tourist is named with his age over the stay; the price page describes the order.
TEST_F(TAbodeRowAvoidTest, ServiceLinesShowTheirPricesAndTouristServicesGroupByServiceType) {
  TvkoOrderBookAbodeOrderEditBox* Box = Open();
  ASSERT_NE(Box, nullptr);
  auto Column = [](TgarGridDBTableView* View, const char* Name) -> TgarGridColumn* {
    auto* Ctl = View->DataController();
    for (int I = 0; I < Ctl->ColumnCount(); ++I)
      if (TgarGridColumn* C = Ctl->Column(I); C->FieldName == Name || C->Name == View->objectName().toStdString() + Name) return C;
    return nullptr;
  };
  auto Text = [&](TgarGridDBTableView* View, const char* Name) {
    TgarGridColumn* C = Column(View, Name);
    return C ? View->DataController()->GetDisplayText(0, C) : std::string("no column ") + Name;
  };
  ASSERT_TRUE(Locate(&IvkoOrderBookDataFrameAccess::GetAbodeOrderRoomDataFrame, 2));
  ASSERT_TRUE(Locate(&IvkoOrderBookDataFrameAccess::GetAbodeOrderPlaceDataFrame, 3));
  QApplication::processEvents();
  // The resort fee's service type, as the lookups name it.
  const Variant FeeType = FindVkcLookup("cdsServiceLookup")->Lookup("Id", Variant(78), "ServiceTypeId");
  const std::string FeeTypeName =
      GetReferenceRecordDisplayName(*FindVkcLookup("cdsServiceTypeLookup"), FeeType, VkcCurrentLanguage(), true, "Name_MultiLanguage");
  ASSERT_FALSE(FeeTypeName.empty());
  const struct {
    TgarGridDBTableView* View;
    const char* Column;
    std::string Text;
  } Cases[] = {
      {Box->gbvVko_abodeorderroomservice, "CostValue", "(По тарифу)"},
      {Box->gbvVko_abodeorderroomservice, "CommissionValue", "(По тарифу)"},
      {Box->gbvVko_abodeordertouristservice, "CostValue", "(По тарифу)"},
      {Box->gbvVko_abodeordertouristservice, "GroupField", FeeTypeName},
  };
  for (const auto& C : Cases) EXPECT_EQ(Text(C.View, C.Column), C.Text) << C.View->objectName().toStdString() << " " << C.Column;
  EXPECT_EQ(Box->gbvVko_abodeordertouristservice->DataController()->GroupColumnCount(), 1);
  // The fee goes into the voucher once ticked; a packet's service shows no box and groups under
  // its packet.
  TgarGridColumn* Voucher = Column(Box->gbvVko_abodeordertouristservice, "IncludeToVoucher");
  ASSERT_NE(Voucher, nullptr);
  auto* ServiceCtl = Box->gbvVko_abodeordertouristservice->DataController();
  EXPECT_EQ(VarToStr(Voucher->OnGetUnboundValue(ServiceCtl, 0)), "False");
  ASSERT_TRUE(Box->GetDataFrame()->Edit());
  ASSERT_NE(ServiceCtl->DataSet()->FindField("IncludeToVoucher"), nullptr);
  Voucher->OnSetUnboundValue(ServiceCtl, 0, Variant(true));
  QApplication::processEvents();
  EXPECT_EQ(VarToStr(Voucher->OnGetUnboundValue(ServiceCtl, 0)), "True");
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  TpulCustomDataFrame* Services = Access->GetAbodeOrderTouristServiceDataFrame();
  ASSERT_TRUE(Services->Edit());
  Services->GetDataSet()->FieldByName("AbodeOrderPacketId")->SetValue(Variant(3));
  ASSERT_TRUE(Services->Apply());
  QApplication::processEvents();
  EXPECT_TRUE(Voucher->OnGetUnboundValue(ServiceCtl, 0).IsNull());
  EXPECT_EQ(Text(Box->gbvVko_abodeordertouristservice, "GroupField").rfind("Пакет (", 0), 0u)
      << Text(Box->gbvVko_abodeordertouristservice, "GroupField");
  TgarGridColumn* Tourist = Column(Box->gbvVko_abodeordertourist, "TouristId");
  ASSERT_NE(Tourist, nullptr);
  const std::string Hint = Tourist->OnGetHint(Box->gbvVko_abodeordertourist->DataController(), 0);
  EXPECT_NE(Hint.find(" (Возраст: "), std::string::npos) << Hint;
  TDataSet* Order = Box->GetDataFrame()->GetDataSet();
  EXPECT_EQ(Box->GetOrderDescriptionText(), GetAbodeOrderDetailText(true, *Order, VkcCurrentLanguage()));
  EXPECT_FALSE(Box->GetOrderDescriptionText().empty());
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AbodeOrderServicePrices").empty());
  // A room of a non-standard placing is priced by hand: its services' empty prices stay empty.
  Answers = {"OK", "Yes"};
  ASSERT_TRUE(Box->ToggleNonStandardRoomPlacing());
  QApplication::processEvents();
  EXPECT_EQ(Text(Box->gbvVko_abodeorderroomservice, "CostValue"), "");
}


// A service outside the hotel set: "Нестандартная услуга..." asks first (such a line waits for its
// confirmation), then the book's sub-document of a non-standard service defines it. On the tourist
// level it goes to the current place's tourist and to the other tourist ticked in the frame's
// tree, on the room level to the room; the lines name the book's service and are saved with it.
// Declined or cancelled, nothing is added.
TEST_F(TAbodeBoxTest, ServicesOutsideTheHotelSetAreDefinedInTheBooksSubDocument) {
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrderWithRoom();
  ASSERT_NE(Box, nullptr);
  Box->OnHasRight = [](const std::string&) { return true; };
  SeatAdultInEmptyPlaces();
  Settle();
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  TpulCustomDataFrame *Places = Access->GetAbodeOrderPlaceDataFrame(), *TouristLines = Access->GetAbodeOrderTouristServiceDataFrame(),
                      *RoomLines = Access->GetAbodeOrderRoomServiceDataFrame();
  ASSERT_TRUE(Places->GetDataSet()->Locate("TouristId", Variant(10001), 0));
  Box->UpdateAvoidButtons();
  ASSERT_TRUE(Box->bTouristNonstandardService->isEnabled());
  ASSERT_TRUE(Box->bRoomNonstandardService->isEnabled());
  int Shown = 0;
  std::function<void(TvkoAbodeNonstandardServiceFrame&, TpulForm&)> Fill;
  OnForm = [&](TpulForm& F) {
    auto* Frame = F.findChild<TvkoAbodeNonstandardServiceFrame*>();
    if (!Frame) return false;
    ++Shown;
    Fill(*Frame, F);
    return true;
  };
  auto Define = [](TvkoAbodeNonstandardServiceFrame& Frame, const char* Name) {
    TDataSet* S = Frame.ServiceRow();
    ASSERT_NE(S, nullptr);
    S->FieldByName("Name_multilanguage")->SetAsString(Name);
    S->FieldByName("ServiceTypeId")->SetValue(Variant(101));
    S->FieldByName("ServiceMethod")->SetValue(Variant(1));
    Frame.eBeginDate->SetEditValue(Variant(TDateTime(Jan(12))));
    Frame.eEndDate->SetEditValue(Variant(TDateTime(Jan(12))));
    Frame.eOrder->SetEditValue(Variant(1));
  };
  // Declined at the question: the sub-document does not open.
  Answers = {"Cancel"};
  Messages.clear();
  Box->bTouristNonstandardService->click();
  Answers = {"OK", "Yes"};
  EXPECT_EQ(Shown, 0);
  EXPECT_EQ(Messages, std::vector<std::string>{"Нестандартная услуга будет требовать подтверждения. Продолжить?"});
  // The sub-document cancelled: no line.
  auto CountOf = [](TpulCustomDataFrame* Lines, const Variant& Service) {
    int N = 0;
    TpulClientDataSet C;
    C.CloneCursor(dynamic_cast<TpulCustomClientDataSet*>(Lines->GetDataSet()), true);
    for (C.First(); !C.Eof(); C.Next())
      if (VarSameValues(C.FieldByName("NonStandardServiceId")->Value(), Service)) ++N;
    return N;
  };
  const int Before = TouristLines->GetDataSet()->RecordCount();
  Fill = [](TvkoAbodeNonstandardServiceFrame&, TpulForm& F) { F.SetModalResult(mrCancel); };
  EXPECT_FALSE(Box->AddNonstandardService(TvkoOrderBookAbodeOrderEditBox::bkTouristServices));
  EXPECT_EQ(Shown, 1);
  EXPECT_EQ(TouristLines->GetDataSet()->RecordCount(), Before);
  // Defined for the current tourist and the other one ticked.
  Variant LateCheckOut;
  // The card's pick lists come from the session's common data module, which this fixture does not
  // start: the service type's list is the fixture's own lookup of the stand-in's types.
  TDataSource ServiceTypes;
  ServiceTypes.SetDataSet(FindVkcLookup("cdsServiceTypeLookup"));
  Fill = [&](TvkoAbodeNonstandardServiceFrame& Frame, TpulForm& F) {
    auto* TypeList = dynamic_cast<TgarLookupComboBoxProperties*>(Frame.eServicetypeid->Properties());
    ASSERT_NE(TypeList, nullptr);
    if (!TypeList->ListSource()) TypeList->SetListSource(&ServiceTypes);
    EXPECT_TRUE(Frame.WithOrder());
    ASSERT_EQ(Frame.RoomTourists().size(), 1u);
    const auto& Room = Frame.RoomTourists()[0];
    ASSERT_EQ(Room.Tourists.size(), 2u);
    for (const auto& T : Room.Tourists) {
      EXPECT_EQ(T.IsMain, VarToIntOrZero(T.TouristId) == 10001) << T.Name;
      if (!T.IsMain) {
        ASSERT_TRUE(Frame.SetChecked(Room.RoomId, T.PlaceId, true));
      }
    }
    Define(Frame, "Поздний выезд");
    F.resize(620, 560);
    QApplication::processEvents();
    EXPECT_EQ(TypeList->GetDisplayText(Frame.ServiceRow()->FieldByName("ServiceTypeId")->Value()), "Экскурсии");
    EXPECT_FALSE(RenderWidgetToPng(&F, "AbodeOrderNonstandardServiceFrame").empty());
    ASSERT_TRUE(Frame.Apply());
    LateCheckOut = Frame.ServiceRow()->FieldByName("Id")->Value();
    F.SetModalResult(mrOk);
  };
  Box->bTouristNonstandardService->click();
  EXPECT_EQ(Shown, 2);
  ASSERT_FALSE(VarIsEmptyValue(LateCheckOut));
  int Lines = 0;
  {
    TpulClientDataSet P;
    P.CloneCursor(dynamic_cast<TpulCustomClientDataSet*>(Places->GetDataSet()), true);
    for (P.First(); !P.Eof(); P.Next()) {
      ASSERT_TRUE(Places->GetDataSet()->Locate("Id", P.FieldByName("Id")->Value(), 0));
      Lines += CountOf(TouristLines, LateCheckOut);
    }
  }
  EXPECT_EQ(Lines, 2) << "one line for each tourist, once";
  EXPECT_TRUE(VarToBoolDef(Field(Box->GetDataFrame()->GetDataSet(), "IgnoreValidateOnIsNeedConfirm"), false));
  ASSERT_TRUE(Places->GetDataSet()->Locate("TouristId", Variant(10001), 0));
  ASSERT_TRUE(TouristLines->GetDataSet()->Locate("NonStandardServiceId", LateCheckOut, 0));
  EXPECT_TRUE(Field(TouristLines->GetDataSet(), "ServiceId").IsNull());
  EXPECT_FALSE(VarToBoolDef(Field(TouristLines->GetDataSet(), "IsConfirmed"), true)) << "it waits for its confirmation";
  EXPECT_EQ(NonstandardServiceName(Access->GetNonstandardServiceDataFrame(), LateCheckOut), "Поздний выезд");
  // The room's service.
  Variant Cot;
  Fill = [&](TvkoAbodeNonstandardServiceFrame& Frame, TpulForm& F) {
    ASSERT_EQ(Frame.RoomTourists().size(), 1u);
    EXPECT_TRUE(Frame.RoomTourists()[0].IsMain);
    EXPECT_TRUE(Frame.RoomTourists()[0].Tourists.empty()) << "a service for the room";
    Define(Frame, "Детская кроватка");
    ASSERT_TRUE(Frame.Apply());
    Cot = Frame.ServiceRow()->FieldByName("Id")->Value();
    F.SetModalResult(mrOk);
  };
  Box->bRoomNonstandardService->click();
  EXPECT_EQ(Shown, 3);
  EXPECT_EQ(CountOf(RoomLines, Cot), 1);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AbodeOrderNonstandardServiceLines").empty());
  // Saved with the book: the lines name the book's own services.
  Messages.clear();
  ASSERT_TRUE(Editor->Apply()) << (Messages.empty() ? std::string() : Messages.back());
  EXPECT_EQ(Count("SELECT count(*) FROM vko_abodeordertouristservice l JOIN vko_nonstandardservice n ON n.Id = l.NonStandardServiceId "
                  "WHERE n.OrderBookId = 1001 AND n.Name_multilanguage LIKE '%Поздний выезд%' AND l.ServiceId IS NULL"),
            2);
  EXPECT_EQ(Count("SELECT count(*) FROM vko_abodeorderroomservice l JOIN vko_nonstandardservice n ON n.Id = l.NonStandardServiceId "
                  "WHERE n.OrderBookId = 1001 AND n.Name_multilanguage LIKE '%Детская кроватка%'"),
            1);
  // A stored non-standard line takes another of the book's services picked in its "Услуга" cell,
  // losing the period and amount of the old one; emptied, the cell is refused (a stored line keeps
  // a service). A line of the hotel set has no such choice.
  // The saved services have the server's keys now.
  auto IdOf = [&](const char* Name) {
    TpulClientDataSet C;
    C.CloneCursor(dynamic_cast<TpulCustomClientDataSet*>(Access->GetNonstandardServiceDataFrame()->GetDataSet()), true);
    for (C.First(); !C.Eof(); C.Next())
      if (NonstandardServiceName(Access->GetNonstandardServiceDataFrame(), C.FieldByName("Id")->Value()) == Name)
        return C.FieldByName("Id")->Value();
    return Variant::Null();
  };
  LateCheckOut = IdOf("Поздний выезд");
  Cot = IdOf("Детская кроватка");
  ASSERT_FALSE(VarIsEmptyValue(Cot));
  // One more of the book's services per person, not ordered yet.
  TpulCustomDataFrame* BookServices = Access->GetNonstandardServiceDataFrame();
  ASSERT_TRUE(BookServices->New());
  BookServices->GetDataSet()->FieldByName("Name_multilanguage")->SetAsString("Ранний заезд");
  BookServices->GetDataSet()->FieldByName("ServiceTypeId")->SetValue(Variant(101));
  BookServices->GetDataSet()->FieldByName("ServiceMethod")->SetValue(Variant(1));
  BookServices->GetDataSet()->FieldByName("IsIndividual")->SetValue(Variant(true));
  ASSERT_TRUE(BookServices->Apply());
  const Variant Early = BookServices->GetDataSet()->FieldByName("Id")->Value();
  ASSERT_FALSE(VarIsEmptyValue(Early));
  ASSERT_TRUE(Places->GetDataSet()->Locate("TouristId", Variant(10001), 0));
  ASSERT_TRUE(TouristLines->GetDataSet()->Locate("NonStandardServiceId", LateCheckOut, 0));
  Settle();
  QApplication::processEvents();
  Box->UpdateAvoidButtons();
  const auto& Cells = Box->LineColumns[0];
  ASSERT_EQ(Cells.View, Box->gbvVko_abodeordertouristservice);
  ASSERT_TRUE(Cells.Service->Editing);
  TgarGridDBTableView& View = *Cells.View;
  const QModelIndex Cell = GridCell(View, View.FocusedRecordIndex(), Cells.Service);
  View.setCurrentIndex(Cell);
  static_cast<QAbstractItemView&>(View).edit(Cell);
  auto* Pick = qobject_cast<TgarExtLookupComboBox*>(View.CellEditor());
  ASSERT_NE(Pick, nullptr);
  EXPECT_EQ(Pick->EditValue(), LateCheckOut);
  EXPECT_EQ(Pick->Properties()->GetDisplayText(Pick->EditValue()), "Поздний выезд");
  // A tourist's line is offered the book's services per person, not the room's cot.
  auto Offered = [](TgarExtLookupComboBox* Cell) {
    Cell->DropDown();
    QApplication::processEvents();
    TgarGridDBDataController* List = Cell->ListView()->DataController();
    std::set<int64_t> Keys;
    for (int R = 0; R < List->RecordCount(); ++R)
      if (!List->RecordFilter || List->RecordFilter(List, R)) Keys.insert(List->GetRecordKey(R).AsInt64());
    Cell->CloseUp(false);
    return Keys;
  };
  EXPECT_EQ(Offered(Pick), (std::set<int64_t>{LateCheckOut.AsInt64(), Early.AsInt64()}));
  // Typed: the list is searched by its names.
  QTest::keyClick(Pick->InnerControl(), Qt::Key_A, Qt::ControlModifier);
  for (QChar Ch : QString::fromUtf8("Ранний заезд")) {
    QKeyEvent Press(QEvent::KeyPress, 0, Qt::NoModifier, QString(Ch));
    QApplication::sendEvent(Pick->InnerControl(), &Press);
  }
  QTest::keyClick(Pick->InnerControl(), Qt::Key_Return);
  // The line is written once the editor has closed.
  QApplication::processEvents();
  QApplication::processEvents();
  Settle();
  TDataSet* Line = TouristLines->GetDataSet();
  EXPECT_EQ(Field(Line, "NonStandardServiceId"), Early);
  EXPECT_EQ(Field(Line, "CurrentServiceId"), Early);
  for (const char* Gone : {"BeginDate", "EndDate", "OrderAmount"}) EXPECT_TRUE(Field(Line, Gone).IsNull()) << Gone;
  EXPECT_FALSE(Box->ChooseNonstandardService(TvkoOrderBookAbodeOrderEditBox::bkTouristServices, Variant::Null()));
  EXPECT_EQ(Field(Line, "NonStandardServiceId"), Early);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AbodeOrderNonstandardServicePicked").empty());
  // A room's line is offered the others: the cot.
  {
    ASSERT_TRUE(RoomLines->GetDataSet()->Locate("NonStandardServiceId", Cot, 0));
    Settle();
    Box->UpdateAvoidButtons();
    const auto& RoomCells = Box->LineColumns[1];
    ASSERT_EQ(RoomCells.View, Box->gbvVko_abodeorderroomservice);
    ASSERT_TRUE(RoomCells.Service->Editing);
    TgarGridDBTableView& RoomView = *RoomCells.View;
    const QModelIndex At = GridCell(RoomView, RoomView.FocusedRecordIndex(), RoomCells.Service);
    RoomView.setCurrentIndex(At);
    static_cast<QAbstractItemView&>(RoomView).edit(At);
    auto* RoomPick = qobject_cast<TgarExtLookupComboBox*>(RoomView.CellEditor());
    ASSERT_NE(RoomPick, nullptr);
    EXPECT_EQ(RoomPick->EditValue(), Cot);
    EXPECT_EQ(Offered(RoomPick), (std::set<int64_t>{Cot.AsInt64()}));
    RoomView.closePersistentEditor(At);
    QApplication::processEvents();
  }

  // The cell's button. On the chosen service it opens the service's sub-document on it: cancelled,
  // nothing changes; renamed and saved, the line shows the new name.
  auto OpenCell = [&]() -> TgarExtLookupComboBox* {
    Settle();
    Box->UpdateAvoidButtons();
    return OpenGridCellEditor<TgarExtLookupComboBox>(View, GridCell(View, View.FocusedRecordIndex(), Cells.Service));
  };
  auto Press = [&](TgarExtLookupComboBox* Cell) {
    ASSERT_NE(Cell, nullptr);
    ASSERT_EQ(Cell->Properties()->Buttons().size(), 2u) << "the list and the service's own button";
    Cell->ClickButton(1);
    // The sub-document opens once the click has returned.
    QApplication::processEvents();
    QApplication::processEvents();
  };
  Variant Opened;
  Fill = [&](TvkoAbodeNonstandardServiceFrame& Frame, TpulForm& F) {
    Opened = Frame.ServiceRow()->FieldByName("Id")->Value();
    F.SetModalResult(mrCancel);
  };
  Press(OpenCell());
  EXPECT_EQ(Shown, 4);
  EXPECT_EQ(Opened, Early) << "the line's own service";
  EXPECT_EQ(NonstandardServiceName(Access->GetNonstandardServiceDataFrame(), Early), "Ранний заезд");
  Fill = [&](TvkoAbodeNonstandardServiceFrame& Frame, TpulForm& F) {
    EXPECT_FALSE(Frame.WithOrder()) << "the service alone: its lines stand";
    EXPECT_FALSE(Frame.eName_multilanguage->Properties()->ReadOnly()) << "not invoiced: the name may change";
    Frame.ServiceRow()->FieldByName("Name_multilanguage")->SetAsString("Ранний заезд с завтраком");
    F.resize(620, 560);
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(&F, "AbodeOrderNonstandardServiceOpened").empty());
    ASSERT_TRUE(Frame.Apply());
    F.SetModalResult(mrOk);
  };
  const int LinesBefore = TouristLines->GetDataSet()->RecordCount();
  Press(OpenCell());
  EXPECT_EQ(Shown, 5);
  EXPECT_EQ(NonstandardServiceName(Access->GetNonstandardServiceDataFrame(), Early), "Ранний заезд с завтраком");
  EXPECT_EQ(TouristLines->GetDataSet()->RecordCount(), LinesBefore) << "no line added";
  EXPECT_EQ(Field(Line, "NonStandardServiceId"), Early);
  EXPECT_EQ(View.DataController()->GetDisplayText(View.FocusedRecordIndex(), Cells.Service), "Ранний заезд с завтраком");
  // Emptied, the button defines a new service as the level's command does: first the question.
  TgarExtLookupComboBox* Emptied = OpenCell();
  ASSERT_NE(Emptied, nullptr);
  Emptied->SetEditValue(Variant::Null());
  Answers = {"Cancel"};
  Messages.clear();
  Press(Emptied);
  Answers = {"OK", "Yes"};
  EXPECT_EQ(Shown, 5);
  EXPECT_EQ(Messages, std::vector<std::string>{"Нестандартная услуга будет требовать подтверждения. Продолжить?"});
}

// The frames offer the user what the rules allow: a new order's room goes only with its booking, a
// placing of the set keeps its places while a non-standard one takes and loses places for who may
// add non-standard services, and an annulled order takes no new rows at all; the box's own
// rebuilding of rows passes.
TEST_F(TAbodeBoxTest, TheFramesOfferTheUserWhatTheRulesAllow) {
  using A = TpulDataFrameAction;
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrderWithRoom();
  ASSERT_NE(Box, nullptr);
  Settle();
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  TpulCustomDataFrame* Rooms = Access->GetAbodeOrderRoomDataFrame();
  TpulCustomDataFrame* Places = Access->GetAbodeOrderPlaceDataFrame();
  TDataSet* Order = Box->GetDataFrame()->GetDataSet();
  EXPECT_FALSE(Rooms->IsActionAllowed(A::daDelete)) << "a new order's room";
  {
    TvkoOrderBookAbodeOrderEditBox::TOwnRowChange Own(*Box);
    EXPECT_TRUE(Rooms->IsActionAllowed(A::daDelete));
    EXPECT_TRUE(Places->IsActionAllowed(A::daNew));
  }
  EXPECT_FALSE(Box->BulkRoomChange || Box->NoPlaceTouristChange || Box->ServicesUpdating);
  const struct {
    const char* Name;
    bool NonStandard, Right, Allowed;
  } Cases[] = {{"a placing of the set", false, true, false},
               {"a non-standard placing", true, true, true},
               {"a non-standard placing without the right", true, false, false}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Box->OnHasRight = [](const std::string&) { return true; };
    if (VarToBoolDef(Field(Rooms->GetDataSet(), "IsNonStandardRoomPlacing"), false) != C.NonStandard) {
      ASSERT_TRUE(Box->ToggleNonStandardRoomPlacing());
      Settle();
    }
    Box->OnHasRight = [&C](const std::string& Right) { return C.Right || Right != "asoAbodeOrderNonStandardService"; };
    EXPECT_EQ(Places->IsActionAllowed(A::daNew), C.Allowed);
    EXPECT_EQ(Places->IsActionAllowed(A::daDelete), C.Allowed);
    EXPECT_EQ(Rooms->IsActionAllowed(A::daEdit), C.Right || !C.NonStandard);
    // Only a non-standard room's places change their kind and type.
    EXPECT_EQ(Box->PlaceCellEditable("TouristTypeId", Box->gbvVko_abodeordertourist->DataController(), 0), C.NonStandard);
  }
  // Annulled: nothing new, not even for the box.
  Order->FieldByName("IsAvoided")->SetValue(Variant(true));
  {
    TvkoOrderBookAbodeOrderEditBox::TOwnRowChange Own(*Box);
    EXPECT_FALSE(Places->IsActionAllowed(A::daNew));
    EXPECT_FALSE(Box->AbodeDataFrameCheckAction(A::daDelete));
    EXPECT_TRUE(Box->AbodeDataFrameCheckAction(A::daEdit));
  }
  Order->FieldByName("IsAvoided")->SetValue(Variant(false));
}

// Book 1521's room is priced: its lines are changed, added and deleted only by who may change
// costs (never in the agency edition), and the refusal of its placing says why; a packet's service
// goes only with its packet; a line's confirmation is ticked only where it is awaited, by who may.
TEST_F(TAbodeRowAvoidTest, APricedRoomsLinesChangeOnlyForWhoMayChangeCosts) {
  using A = TpulDataFrameAction;
  TvkoOrderBookAbodeOrderEditBox* Box = Open();
  ASSERT_NE(Box, nullptr);
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  TpulCustomDataFrame* TouristServices = Access->GetAbodeOrderTouristServiceDataFrame();
  TpulCustomDataFrame* RoomServices = Access->GetAbodeOrderRoomServiceDataFrame();
  ASSERT_FALSE(VarIsEmptyValue(Field(Access->GetAbodeOrderRoomDataFrame()->GetDataSet(), "CostValue")));
  const struct {
    const char* Name;
    bool Agent, Right, Allowed;
    std::vector<std::string> Told;
  } Cases[] = {{"the operator who may change costs", false, true, true, {}},
               {"the operator who may not", false, false, false, {"Недостаточно привилегий для выполнения требуемой операции."}},
               {"the agency", true, true, false, {"Для получения более подробной информации обратитесь в компанию туроператор."}}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    ApplicationEnvironmentKindHook() = [&C] { return C.Agent ? 1 : 0; };
    Box->OnHasRight = [&C](const std::string& Right) { return C.Right || Right != "asoOrderBookChangeCost"; };
    // The agency may not edit a confirmed order at all (the order's own rule, asked first).
    if (!C.Agent) {
      EXPECT_EQ(TouristServices->IsActionAllowed(A::daEdit), C.Allowed);
      EXPECT_EQ(RoomServices->IsActionAllowed(A::daDelete), C.Allowed);
    }
    Messages.clear();
    EXPECT_EQ(Box->CanChangePricedRoom(true), C.Allowed);
    EXPECT_EQ(Messages, C.Told);
    ApplicationEnvironmentKindHook() = nullptr;
  }
  Box->OnHasRight = [](const std::string&) { return true; };
  // The resort fee made a service of the half-board packet.
  ASSERT_TRUE(TouristServices->Edit());
  TouristServices->GetDataSet()->FieldByName("AbodeOrderPacketId")->SetValue(Variant(3));
  ASSERT_TRUE(TouristServices->Apply());
  EXPECT_FALSE(TouristServices->IsActionAllowed(A::daDelete));
  EXPECT_FALSE(TouristServices->IsActionAllowed(A::daEdit));
  {
    TvkoOrderBookAbodeOrderEditBox::TOwnRowChange Own(*Box);
    EXPECT_TRUE(TouristServices->IsActionAllowed(A::daDelete)) << "with its packet";
  }
  // The parking needs no confirmation until the hotel is asked for one.
  auto* Parking = Box->gbvVko_abodeorderroomservice->DataController();
  EXPECT_FALSE(Box->LineConfirmationEditable(Parking, 0));
  ASSERT_TRUE(RoomServices->Edit());
  RoomServices->GetDataSet()->FieldByName("IsConfirmed")->SetValue(Variant(false));
  ASSERT_TRUE(RoomServices->Apply());
  const struct {
    const char* Name;
    bool Agent, Right, Editable;
  } Confirmations[] = {{"by who may", false, true, true}, {"without the right", false, false, false}, {"in the agency", true, true, false}};
  for (const auto& C : Confirmations) {
    SCOPED_TRACE(C.Name);
    ApplicationEnvironmentKindHook() = [&C] { return C.Agent ? 1 : 0; };
    Box->OnHasRight = [&C](const std::string& Right) { return C.Right || Right != "asoOrderBookAllowConfirmedStatusChange"; };
    EXPECT_EQ(Box->LineConfirmationEditable(Parking, 0), C.Editable);
    ApplicationEnvironmentKindHook() = nullptr;
  }
}

// The price box follows the order: without contract, or for who sees nominal costs, it shows the
// initial and nominal tariffs; its nominal tariff column needs that right; the supplier's penalty
// and the discount tariff columns are the contract's.
TEST_F(TAbodeBoxTest, ThePriceBoxFollowsTheOrdersModeAndTheNominalRight) {
  TvkoOrderBookAbodeOrderEditBox* Box = OpenBookBox(1001);
  ASSERT_NE(Box, nullptr);
  ASSERT_TRUE(Editor->AddNewOrder());
  Box->eHotelId->SetEditValueAsTyped(Variant(1), true);
  TvkoOrderCalcPriceBox* Price = Box->vkoOrderCalcPriceBox;
  ASSERT_NE(Price, nullptr);
  auto Shown = [Price](const char* Field) {
    TgarGridColumn* C = Price->gvCost->DataController()->ColumnByFieldName(Field);
    return C && C->Visible;
  };
  const struct {
    bool NonStandard, Nominal;
    bool Tariffs, NominalColumn, ContractColumns;
  } Cases[] = {{false, false, false, false, true},
               {false, true, true, true, true},
               {true, false, true, false, false},
               {true, true, true, true, false}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::string(C.NonStandard ? "without contract" : "under contract") + (C.Nominal ? ", nominal right" : ""));
    const bool Nominal = C.Nominal;
    Box->OnHasRight = [Nominal](const std::string& Right) { return Right != "asoOrderNominalCost" || Nominal; };
    if (Box->eIsNonStandard->isChecked() != C.NonStandard) Box->eIsNonStandard->click();
    Box->UpdateReservedState();
    ASSERT_EQ(Box->eIsNonStandard->isChecked(), C.NonStandard);
    EXPECT_EQ(Price->eNominalTariffId->isVisibleTo(Price), C.Tariffs);
    EXPECT_EQ(Price->eInitialTariffId->isVisibleTo(Price), C.Tariffs);
    EXPECT_EQ(Shown("NominalTariffValue"), C.NominalColumn);
    EXPECT_EQ(Shown("SupplierPenaltyValue"), C.ContractColumns);
    EXPECT_EQ(Shown("DiscountTariffValue"), C.ContractColumns);
    // Without contract the commission controls are left as they are.
    EXPECT_EQ(Price->NonContractOrder, C.NonStandard);
  }
}
