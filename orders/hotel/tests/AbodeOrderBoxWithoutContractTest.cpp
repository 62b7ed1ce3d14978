// An order without contract: its own editors, one-off contracts and suppliers.
#include "orders/hotel/tests/AbodeOrderBoxFixture.h"

// Without contract the header's hotel, room category and room count are the mode's own editors in
// the places of the contract ones: any hotel, its change clearing the category and the set, the category list
// then offering the new hotel's active categories. Unticking brings back the contract editors.
TEST_F(TAbodeBoxTest, TheHotelWithoutContractIsItsOwnEditor) {
  // The common data's active categories: the category lookup without the retired ones.
  auto Active = std::make_unique<TpulClientDataSet>();
  Active->CloneCursor(FindVkcLookup("cdsHotelRoomCategoryLookup"), true);
  Active->SetFilter("Inactive = 0");
  Active->SetFiltered(true);
  RegisterVkcLookup("cdsHotelRoomCategoryActiveLookup", Active.get());
  Lookups.emplace_back("cdsHotelRoomCategoryActiveLookup", std::move(Active));
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrderWithoutContract();
  ASSERT_NE(Box, nullptr);
  TDataSet* Order = Box->GetDataFrame()->GetDataSet();
  auto* Grid = qobject_cast<QGridLayout*>(Box->gbTop->layout());
  ASSERT_NE(Grid, nullptr);
  auto Cell = [&](QWidget* W) {
    int Row = -1, Column = -1, Rows = 0, Columns = 0;
    Grid->getItemPosition(Grid->indexOf(W), &Row, &Column, &Rows, &Columns);
    return std::vector<int>{Row, Column, Rows, Columns};
  };
  EXPECT_EQ(Cell(Box->eNSHotelId), Cell(Box->eHotelId));
  EXPECT_EQ(Cell(Box->eNSRoomCategoryId), Cell(Box->eRoomCategoryId));
  EXPECT_EQ(Cell(Box->eNSRoomCount), Cell(Box->eRoomCount));
  EXPECT_EQ(Cell(Box->eNSOrderAmount), Cell(Box->eOrderAmount));
  EXPECT_TRUE(Box->eNSOrderAmount->isVisibleTo(Box));
  EXPECT_FALSE(Box->eOrderAmount->isVisibleTo(Box));
  EXPECT_TRUE(Box->eNSOrderAmount->Properties()->ReadOnly());
  EXPECT_TRUE(Box->eNSHotelId->isVisibleTo(Box));
  EXPECT_FALSE(Box->eHotelId->isVisibleTo(Box));
  EXPECT_TRUE(Box->eNSRoomCategoryId->isVisibleTo(Box));
  EXPECT_FALSE(Box->eRoomCategoryId->isVisibleTo(Box));
  EXPECT_EQ(VarToIntOrZero(Box->eNSRoomCategoryId->EditValue()), 11);
  EXPECT_EQ(Box->HotelEditor(), Box->eNSHotelId);
  EXPECT_EQ(VarToIntOrZero(Box->eNSHotelId->EditValue()), 1);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Box->gbTop, "AbodeOrderHeaderWithoutContract").empty());
  // Another hotel: the category and the set go; the list offers hotel 2's active category only.
  ASSERT_FALSE(Field(Order, "HotelSetId").IsNull());
  Box->eNSHotelId->SetEditValueAsTyped(Variant(2), true);
  EXPECT_EQ(VarToIntOrZero(Field(Order, "HotelId")), 2);
  EXPECT_TRUE(Field(Order, "RoomCategoryId").IsNull());
  EXPECT_TRUE(Field(Order, "HotelSetId").IsNull());
  EXPECT_EQ(VarToIntOrZero(Box->eHotelId->EditValue()), 2) << "both editors show the order's hotel";
  Box->eNSRoomCategoryId->OnInitPopup(Box->eNSRoomCategoryId);
  std::vector<int> Offered;
  TDataSet* Categories = Box->eNSRoomCategoryId->GetProperties()->DropDownListSource()->DataSet();
  for (Categories->First(); !Categories->Eof(); Categories->Next()) Offered.push_back(VarToIntOrZero(Field(Categories, "Id")));
  EXPECT_EQ(Offered, std::vector<int>{12});
  // Unticked: the contract editors are back, without a hotel but with the category chosen.
  Box->eNSRoomCategoryId->SetEditValueAsTyped(Variant(12), true);
  EXPECT_EQ(VarToIntOrZero(Field(Order, "RoomCategoryId")), 12);
  Box->eIsNonStandard->click();
  EXPECT_TRUE(Box->eHotelId->isVisibleTo(Box));
  EXPECT_FALSE(Box->eNSHotelId->isVisibleTo(Box));
  EXPECT_TRUE(Box->eRoomCategoryId->isVisibleTo(Box));
  EXPECT_FALSE(Box->eNSRoomCategoryId->isVisibleTo(Box));
  EXPECT_TRUE(Field(Order, "HotelId").IsNull());
  EXPECT_EQ(VarToIntOrZero(Field(Order, "RoomCategoryId")), 12);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Box->gbTop, "AbodeOrderHeaderUnderContract").empty());
  Box->GetDataFrame()->Cancel();
}

TEST_F(TAbodeBoxTest, RoomsAreBookedWithoutAContract) {
  TvkoOrderBookAbodeOrderEditBox* Box = OpenBookBox(1001);
  ASSERT_NE(Box, nullptr);
  Box->OnHasRight = [](const std::string&) { return true; };  // the administrator's rights
  ASSERT_TRUE(Editor->AddNewOrder());
  TDataSet* Order = Box->GetDataFrame()->GetDataSet();
  Box->eHotelId->SetEditValueAsTyped(Variant(1), true);
  Box->eRoomCategoryId->SetEditValueAsTyped(Variant(11), true);
  Box->UpdateReservedState();
  ASSERT_TRUE(Box->eIsNonStandard->isEnabled());
  EXPECT_FALSE(Box->eOnceOnlySupplierId->isVisibleTo(Box));
  // "Не по договору" keeps the hotel and clears the room category.
  Box->eIsNonStandard->click();
  EXPECT_TRUE(VarToBoolDef(Field(Order, "IsNonStandard"), false));
  EXPECT_EQ(VarToIntOrZero(Field(Order, "HotelId")), 1);
  EXPECT_TRUE(Field(Order, "RoomCategoryId").IsNull());
  EXPECT_TRUE(Box->eOnceOnlySupplierId->isVisibleTo(Box));
  EXPECT_FALSE(Box->eNSRoomCount->Properties()->ReadOnly()) << "the rooms to make are counted by the user";
  EXPECT_TRUE(Box->eNSRoomCount->isVisibleTo(Box));
  EXPECT_FALSE(Box->eRoomCount->isVisibleTo(Box));
  Box->eNSRoomCategoryId->SetEditValueAsTyped(Variant(11), true);
  Box->deDateFrom->SetEditValueAsTyped(Variant(TDateTime(Jan(11))), true);
  Box->deDateTill->SetEditValueAsTyped(Variant(TDateTime(Jan(15))), true);
  Box->eHotelSetId->SetEditValueAsTyped(Variant(1), true);
  // Without the room count and the one-off supplier no room can be made.
  QApplication::processEvents();
  EXPECT_FALSE(Box->bReserve->isEnabled());
  Box->eNSRoomCount->SetEditValueAsTyped(Variant(2), true);
  EXPECT_TRUE(Box->rbOnceOnlyContractId->isChecked()) << "a contract of the hotel is the first choice";
  EXPECT_TRUE(Box->eOnceOnlySupplierId->Properties()->ReadOnly());
  Box->rbOnceOnlySupplierId->click();
  EXPECT_TRUE(Box->eOnceOnlyContractId->Properties()->ReadOnly());
  Box->eOnceOnlySupplierId->SetEditValueAsTyped(Variant(1), true);
  QApplication::processEvents();
  ASSERT_TRUE(Box->bReserve->isEnabled());
  Box->bReserve->click();
  QApplication::processEvents();
  // Two rooms, no quota; the stay carries the set's hours: in at 14:00 on the 11th, out at
  // noon on the 15th, which leaves five nights by the rule of rooms made without contract.
  EXPECT_EQ(Box->RoomCount(), 2) << (Messages.empty() ? std::string() : Messages.back());
  EXPECT_NEAR(VarToFloatOrZero(Field(Order, "BeginDate")), Jan(11) + 14.0 / 24, 1e-6);
  EXPECT_NEAR(VarToFloatOrZero(Field(Order, "EndDate")), Jan(15) + 0.5, 1e-6);
  EXPECT_EQ(VarToIntOrZero(Field(Order, "OrderAmount")), 5);
  EXPECT_EQ(VarToIntOrZero(Box->eNSOrderAmount->EditValue()), 5) << "the mode shows its nights";
  EXPECT_TRUE(Field(Order, "HotelQuotaId").IsNull());
  EXPECT_FALSE(Box->eIsNonStandard->isEnabled()) << "the mode is fixed while the order has rooms";
  EXPECT_EQ(Box->bReserve->text().toStdString(), "Забронировано");
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AbodeOrderWithoutContract").empty());
  // Pressed again while the order is new: the rooms go; then they are made again.
  Box->bReserve->click();
  EXPECT_EQ(Box->RoomCount(), 0);
  Box->bReserve->click();
  EXPECT_EQ(Box->RoomCount(), 2);
  // The rooms wait for their placing: the first one picked in a room's "Вариант размещения" cell
  // builds its places, room after room; none holds a quota, so none is reserved.
  {
    auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
    TDataSet* RoomRows = Access->GetAbodeOrderRoomDataFrame()->GetDataSet();
    TDataSet* PlaceRows = Access->GetAbodeOrderPlaceDataFrame()->GetDataSet();
    Settle();
    RoomRows->First();
    EXPECT_TRUE(Field(RoomRows, "RoomPlacingId").IsNull());
    EXPECT_FALSE(VarToBoolDef(Field(RoomRows, "IsNonStandardRoomPlacing"), true));
    EXPECT_EQ(PlaceRows->RecordCount(), 0);
    for (RoomRows->First(); !RoomRows->Eof(); RoomRows->Next()) {
      ASSERT_FALSE(Field(RoomRows, "IsReserved").IsNull());
      EXPECT_FALSE(VarToBoolDef(Field(RoomRows, "IsReserved"), true));
    }
    Variant Names;
    ASSERT_TRUE(FindVkcLookup("cdsRoomPlacingLookup")->LookupValues("Id", Variant(21), "Name_MultiLanguage", 0, Names));
    TgarGridDBTableView& Rooms = *Box->gbvVko_abodeorderroom;
    Answers = {"OK", "OK", "OK"};
    for (int Row = 0; Row < 2; ++Row) {
      Messages.clear();
      ASSERT_TRUE(TypeIntoGridCell<TgarLookupComboBox>(Rooms, GridCell(Rooms, Row, Box->gbvVko_abodeorderroomCurrentRoomPlacing),
                                                       WideToUtf8(GetMLText(Names, VkcCurrentLanguage())).c_str()));
      QApplication::processEvents();
      Settle();
      EXPECT_TRUE(Messages.empty()) << Messages.front();
      EXPECT_EQ(PlaceRows->RecordCount(), 2) << Row;
    }
    for (RoomRows->First(); !RoomRows->Eof(); RoomRows->Next())
      EXPECT_EQ(VarToIntOrZero(Field(RoomRows, "RoomPlacingId")), 21) << (Messages.empty() ? std::string() : Messages.back());
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AbodeOrderWithoutContractPlacingPicked").empty());
  }

  // No tariff prices these rooms: their cost and the supplier's nominal cost are typed in the room
  // rows.
  TgarGridDBTableView* View = Box->gbvVko_abodeorderroom;
  ASSERT_TRUE(Box->gbvVko_abodeorderroomNominalCostValue->Visible) << "the one-off supplier is paid a nominal cost";
  ASSERT_TRUE(Box->gbvVko_abodeorderroomInitialCostValue->Visible) << "a card under a commission contract wants initial costs";
  auto Type = [&](int Row, TgarGridColumn* Column, const char* Text) {
    // Standing on the row rebuilds the rows: the cell's index is taken again.
    View->setCurrentIndex(GridCell(*View, Row, Column));
    EXPECT_TRUE(TypeIntoGridCell<TvkcPriceEdit>(*View, GridCell(*View, Row, Column), Text)) << Column->FieldName;
  };
  // Typing edits the room through its frame, and going on to the next row applies it.
  for (int Row = 0; Row < 2; ++Row) {
    Type(Row, Box->gbvVko_abodeorderroomCostValue, "12000 руб.");
    Type(Row, Box->gbvVko_abodeorderroomNominalCostValue, "10000 руб.");
  }
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AbodeOrderWithoutContractPriced").empty());
  // The typed values are the rooms' plain sums and currencies.
  Settle();
  TpulClientDataSet Rooms;
  Rooms.CloneCursor(dynamic_cast<TpulCustomClientDataSet*>(
                        GetOrderBookDataFrameAccess(Editor->BookInterface())->GetAbodeOrderRoomDataFrame()->GetDataSet()),
                    true);
  for (Rooms.First(); !Rooms.Eof(); Rooms.Next()) {
    EXPECT_EQ(VarToFloatOrZero(Field(&Rooms, "Cost")), 12000);
    EXPECT_EQ(VarToFloatOrZero(Field(&Rooms, "NominalCost")), 10000);
    EXPECT_EQ(VarToIntOrZero(Field(&Rooms, "CostCurrencyId")), 1);
    EXPECT_EQ(VarToIntOrZero(Field(&Rooms, "NominalCurrencyId")), 1);
  }
  // Under a commission contract a nominal cost wants its initial cost: the save refuses the rooms
  // without one, and takes them once it is typed.
  SeatAdultInEmptyPlaces();
  Messages.clear();
  Protocols.clear();
  auto Why = [&] {
    std::string S;
    for (const std::string& M : Messages) S += M + "\n";
    for (const std::string& P : Protocols) S += P + "\n";
    return S;
  };
  EXPECT_EQ(SaveRefusal(), "Невозможно сохранить заказ проживание. Не указаны исходная или номинальная стоимость.");
  for (int Row = 0; Row < 2; ++Row) Type(Row, Box->gbvVko_abodeorderroomInitialCostValue, "11000 руб.");
  Settle();
  Messages.clear();
  Protocols.clear();
  ASSERT_TRUE(Editor->Apply()) << Why();
  EXPECT_EQ(Count("SELECT count(*) FROM vko_abodeorderroom r JOIN vko_abodeorder o ON o.Id = r.AbodeOrderId "
                  "WHERE o.OrderBookId = 1001 AND o.HotelQuotaId IS NULL AND r.Cost = 12000 AND r.CostCurrencyId = 1 "
                  "AND r.NominalCost = 10000 AND r.NominalCurrencyId = 1 AND r.InitialCost = 11000 AND r.InitialCurrencyId = 1 "
                  "AND r.IsReserved = 0 AND r.RoomPlacingId = 21"),
            2);
}

// An order without contract made under one of the hotel's contracts: the list offers the contracts
// of the order's set by number and date, the contract's supplier becomes the order's (a card chosen
// before goes), and the rooms are made and saved with the contract.
TEST_F(TAbodeBoxTest, RoomsAreBookedUnderAOneOffContractOfTheHotel) {
  TvkoOrderBookAbodeOrderEditBox* Box = OpenBookBox(1001);
  ASSERT_NE(Box, nullptr);
  Box->OnHasRight = [](const std::string&) { return true; };
  ASSERT_TRUE(Editor->AddNewOrder());
  TDataSet* Order = Box->GetDataFrame()->GetDataSet();
  Box->eHotelId->SetEditValueAsTyped(Variant(1), true);
  Box->eIsNonStandard->click();
  ASSERT_TRUE(Box->pOnceOnly->isVisibleTo(Box));
  Box->eNSRoomCategoryId->SetEditValueAsTyped(Variant(11), true);
  Box->deDateFrom->SetEditValueAsTyped(Variant(TDateTime(Jan(11))), true);
  Box->deDateTill->SetEditValueAsTyped(Variant(TDateTime(Jan(15))), true);
  // Without a set no contract is offered.
  auto Offered = [&] {
    std::vector<int32_t> Ids;
    TDataSet* L = Box->eOnceOnlyContractId->GetProperties()->DropDownListSource()->DataSet();
    for (L->First(); !L->Eof(); L->Next()) Ids.push_back(VarToIntOrZero(Field(L, "HotelContractId")));
    return Ids;
  };
  EXPECT_TRUE(Offered().empty());
  Box->eHotelSetId->SetEditValueAsTyped(Variant(1), true);
  Box->eNSRoomCount->SetEditValueAsTyped(Variant(1), true);
  // The season contracts and the agency network's have the set.
  EXPECT_EQ(Offered(), (std::vector<int32_t>{1, 31, 34}));
  // A card chosen first; the contract then takes its place.
  Box->rbOnceOnlySupplierId->click();
  Box->eOnceOnlySupplierId->SetEditValueAsTyped(Variant(4), true);
  ASSERT_EQ(VarToIntOrZero(Field(Order, "OnceOnlySupplierId")), 4);
  Box->rbOnceOnlyContractId->click();
  EXPECT_FALSE(Box->eOnceOnlyContractId->Properties()->ReadOnly());
  EXPECT_TRUE(Box->eOnceOnlySupplierId->Properties()->ReadOnly());
  Box->eOnceOnlyContractId->SetEditValueAsTyped(Variant(1), true);
  EXPECT_EQ(VarToIntOrZero(Field(Order, "OnceOnlyContractId")), 1);
  EXPECT_TRUE(Field(Order, "OnceOnlySupplierId").IsNull());
  EXPECT_EQ(VarToIntOrZero(Field(Order, "SupplierId")), 40) << "the contract's supplier";
  EXPECT_TRUE(Field(Order, "OrgId").IsNull());
  // The contracting parties are the contract's, and its supplier is not paid on commission.
  EXPECT_EQ(VarToIntOrZero(Field(Order, "OrgJuridicalPersonId")), 1);
  EXPECT_EQ(VarToIntOrZero(Field(Order, "JuridicalPersonId")), 40);
  EXPECT_FALSE(VarToBoolDef(Field(Order, "CommissionContract"), true));
  EXPECT_EQ(Box->eOnceOnlyContractId->GetProperties()->GetDisplayText(Variant(1)), "№ДГ-2027/01 от " + FormatDateText(Variant(TDateTime(46300))));
  // Its hint: the number and the period of the contract.
  EXPECT_EQ(Box->eOnceOnlyContractId->toolTip().toStdString(), "Договор № ДГ-2027/01 (" + FormatDateText(Variant(TDateTime(46327))) +
                                                                  " - " + FormatDateText(Variant(TDateTime(46691))) + ")");
  EXPECT_TRUE(Box->ShowsNominalCost()) << "a contract's supplier is paid a nominal cost";
  QApplication::processEvents();
  ASSERT_TRUE(Box->bReserve->isEnabled());
  Box->bReserve->click();
  QApplication::processEvents();
  ASSERT_EQ(Box->RoomCount(), 1) << (Messages.empty() ? std::string() : Messages.back());
  EXPECT_EQ(VarToIntOrZero(Field(Order, "SupplierId")), 40) << "no card overwrote the contract's supplier";
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AbodeOrderOneOffContract").empty());
  // The commands keep every line they wrap onto under the rows of the mode.
  EXPECT_GE(Box->pRoomCommands->height(), Box->pRoomCommands->layout()->heightForWidth(Box->pRoomCommands->width()));
  // The room made waits for its placing, which builds its places.
  Settle();
  std::string Error;
  ASSERT_TRUE(Box->ChangeRoomPlacing(Variant(21), Error)) << Error;
  SeatAdultInEmptyPlaces();
  Messages.clear();
  Protocols.clear();
  ASSERT_TRUE(Editor->Apply()) << (Messages.empty() ? std::string() : Messages.back())
                               << (Protocols.empty() ? std::string() : Protocols.back());
  EXPECT_EQ(Count("SELECT count(*) FROM vko_abodeorder WHERE OrderBookId = 1001 AND OnceOnlyContractId = 1 "
                  "AND OnceOnlySupplierId IS NULL AND SupplierId = 40 AND HotelQuotaId IS NULL AND OrgJuridicalPersonId = 1 "
                  "AND JuridicalPersonId = 40 AND CommissionContract = 0"),
            1);
}

// The one-off supplier changes while the order has rooms. A card that names a partner keeps the
// rooms' nominal and initial costs; a card of the operator's own organisation keeps no nominal
// cost, so every room loses both, a room without places included.
TEST_F(TAbodeBoxTest, AnotherOneOffSupplierClearsTheNominalAndInitialCostsOfEveryRoom) {
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrderWithoutContract();
  ASSERT_NE(Box, nullptr);
  TDataSet* Order = Box->GetDataFrame()->GetDataSet();
  Box->eNSRoomCount->SetEditValueAsTyped(Variant(2), true);
  Box->rbOnceOnlySupplierId->click();
  Box->eOnceOnlySupplierId->SetEditValueAsTyped(Variant(1), true);
  QApplication::processEvents();
  Box->bReserve->click();
  QApplication::processEvents();
  ASSERT_EQ(Box->RoomCount(), 2) << (Messages.empty() ? std::string() : Messages.back());
  EXPECT_FALSE(Box->eOnceOnlySupplierId->Properties()->ReadOnly()) << "the supplier may change while the order has rooms";
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  TpulCustomDataFrame *RoomFrame = Access->GetAbodeOrderRoomDataFrame(), *PlaceFrame = Access->GetAbodeOrderPlaceDataFrame();
  TDataSet *Rooms = RoomFrame->GetDataSet(), *Places = PlaceFrame->GetDataSet();
  std::vector<Variant> Ids;
  {
    TpulClientDataSet Clone;
    Clone.CloneCursor(dynamic_cast<TpulCustomClientDataSet*>(Rooms), true);
    for (Clone.First(); !Clone.Eof(); Clone.Next()) Ids.push_back(Field(&Clone, "Id"));
  }
  // Both rooms priced; the first one (walked first) then loses its places.
  for (const Variant& Id : Ids) {
    Settle();
    ASSERT_TRUE(Rooms->Locate("Id", Id, 0));
    ASSERT_TRUE(RoomFrame->Edit());
    Rooms->SetFieldValues("Cost;CostCurrencyId;NominalCost;NominalCurrencyId;InitialCost;InitialCurrencyId",
                          VarArrayOf({Variant(12000), Variant(1), Variant(10000), Variant(1), Variant(9000), Variant(1)}));
    ASSERT_TRUE(RoomFrame->Apply());
  }
  Settle();
  ASSERT_TRUE(Rooms->Locate("Id", Ids[0], 0));
  {
    // As the box removes places (the user may not remove a place of the set's placing).
    TvkoOrderBookAbodeOrderEditBox::TOwnRowChange Own(*Box);
    while (!Places->IsEmpty()) ASSERT_TRUE(PlaceFrame->Delete());
  }
  Settle();
  ASSERT_TRUE(Rooms->Locate("Id", Ids[1], 0));
  auto Sum = [&](const char* Name) {
    Settle();
    double Total = 0;
    TpulClientDataSet Clone;
    Clone.CloneCursor(dynamic_cast<TpulCustomClientDataSet*>(Rooms), true);
    for (Clone.First(); !Clone.Eof(); Clone.Next()) Total += VarToFloatOrZero(Field(&Clone, Name));
    return Total;
  };
  ASSERT_EQ(Sum("NominalCost"), 20000);
  ASSERT_EQ(Sum("InitialCost"), 18000);
  const struct {
    int Card, Supplier;
    bool Nominal;
    double NominalCost, InitialCost;
  } Cases[] = {{4, 42, true, 20000, 18000},  // a partner: the nominal cost stays the order's
               {2, 3, false, 0, 0}};         // the operator's own organisation: none
  for (const auto& C : Cases) {
    Box->eOnceOnlySupplierId->SetEditValueAsTyped(Variant(C.Card), true);
    QApplication::processEvents();
    EXPECT_EQ(VarToIntOrZero(Field(Order, "OnceOnlySupplierId")), C.Card);
    EXPECT_EQ(VarToIntOrZero(Field(Order, "SupplierId")), C.Supplier) << C.Card;
    EXPECT_EQ(Box->ShowsNominalCost(), C.Nominal) << C.Card;
    EXPECT_EQ(Box->gbvVko_abodeorderroomNominalCostValue->Visible, C.Nominal) << C.Card;
    EXPECT_EQ(Sum("NominalCost"), C.NominalCost) << C.Card;
    EXPECT_EQ(Sum("InitialCost"), C.InitialCost) << C.Card;
    EXPECT_EQ(Sum("Cost"), 24000) << "the customer's cost stays";
    EXPECT_EQ(VarToIntOrZero(Field(Rooms, "Id")), VarToIntOrZero(Ids[1])) << "the current room stays";
  }
  {
    TpulClientDataSet Clone;
    Clone.CloneCursor(dynamic_cast<TpulCustomClientDataSet*>(Rooms), true);
    for (Clone.First(); !Clone.Eof(); Clone.Next())
      for (const char* Name : {"NominalCostValue", "NominalCurrencyId", "InitialCostValue", "InitialCurrencyId"})
        EXPECT_TRUE(Field(&Clone, Name).IsNull()) << Name;
  }
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AbodeOrderOneOffSupplierChanged").empty());
}

// An order without contract is made under a contract of the hotel that has the order's set, or
// that sells the set through one of its quotas.
TEST_F(TAbodeBoxTest, AOneOffContractIsOfferedForItsSetOrASetOfItsQuotas) {
  Server.Server->Database().ExecScript(
      "INSERT INTO vkc_hotelset (Id, HotelId, ShortName) VALUES (92, 1, 'Другой набор');"
      "INSERT INTO vkc_hotelsetoption (Id, HotelSetId, CheckInTime, CheckOutTime) VALUES (920, 92, 0.5, 0.5);"
      "INSERT INTO vkc_hotelcontract (Id, HotelId, DocNumber, DocDate, BeginDate, EndDate, HotelSetId, SupplierId) VALUES "
      "(4, 1, 'ДГ-2027/04', 46300, 46327, 46691, 92, 40), (5, 1, 'ДГ-2027/05', 46300, 46327, 46691, 92, 40);"
      "INSERT INTO vkc_hotelquota (Id, HotelContractId, ShortName, BeginDate, EndDate, HotelSetId) VALUES "
      "(11, 4, 'Квота основного набора', 46327, 46691, 1);");
  TvkoOrderBookAbodeOrderEditBox* Box = OpenBookBox(1001);
  ASSERT_NE(Box, nullptr);
  Box->OnHasRight = [](const std::string&) { return true; };
  ASSERT_TRUE(Editor->AddNewOrder());
  Box->eHotelId->SetEditValueAsTyped(Variant(1), true);
  Box->eIsNonStandard->click();
  Box->eNSRoomCategoryId->SetEditValueAsTyped(Variant(11), true);
  Box->deDateFrom->SetEditValueAsTyped(Variant(TDateTime(Jan(11))), true);
  Box->deDateTill->SetEditValueAsTyped(Variant(TDateTime(Jan(15))), true);
  auto Offered = [&] {
    std::vector<int32_t> Ids;
    TDataSet* L = Box->eOnceOnlyContractId->GetProperties()->DropDownListSource()->DataSet();
    for (L->First(); !L->Eof(); L->Next()) Ids.push_back(VarToIntOrZero(Field(L, "HotelContractId")));
    std::sort(Ids.begin(), Ids.end());
    return Ids;
  };
  const struct {
    int32_t Set;
    std::vector<int32_t> Contracts;
  } Cases[] = {{1, {1, 4, 31, 34}}, {92, {4, 5}}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Set);
    Box->eHotelSetId->SetEditValueAsTyped(Variant(C.Set), true);
    EXPECT_EQ(Offered(), C.Contracts);
  }
}

// A stored order whose rooms were booked without a quota is an order without contract: only who may
// make such orders acts on it; a new order is anyone's to start.
TEST_F(TAbodeBoxTest, AnOrderWithoutContractIsActedOnOnlyByWhoMayMakeOne) {
  using A = TpulDataFrameAction;
  Server.Server->Database().ExecScript("UPDATE vko_abodeorder SET HotelQuotaId = NULL WHERE Id = 20002");
  TvkoOrderBookAbodeOrderEditBox* Box = OpenBookBox(1002);
  ASSERT_NE(Box, nullptr);
  EXPECT_TRUE(Box->IsNonStandardOrder());
  TpulCustomDataFrame* Order = Box->GetDataFrame();
  for (const bool Right : {false, true}) {
    SCOPED_TRACE(Right ? "with the right" : "without the right");
    Box->OnHasRight = [Right](const std::string& R) { return Right || R != "asoNonStandardAbodeOrderCreate"; };
    EXPECT_EQ(Order->IsActionAllowed(A::daDelete), Right);
    EXPECT_EQ(Order->IsActionAllowed(A::daView), Right);
    EXPECT_TRUE(Order->IsActionAllowed(A::daNew));
  }
}

// The one-off supplier's editor is a linked editor: the card its button opens hands the supplier
// card back to it (a plain editor's card would open nothing).
TEST_F(TAbodeBoxTest, TheOneOffSupplierIsALinkedEditor) {
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrderWithoutContract();
  ASSERT_NE(Box, nullptr);
  EXPECT_NE(dynamic_cast<IgarLinkedEditor*>(Box->eOnceOnlySupplierId), nullptr);
  EXPECT_NE(dynamic_cast<IgarLinkedEditor*>(Box->eNSHotelId), nullptr);
  Box->GetDataFrame()->Cancel();
}
