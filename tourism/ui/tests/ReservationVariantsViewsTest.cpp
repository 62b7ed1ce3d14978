// The reservation-variants views in a host of their own over the stand-in's reference data: the
// offers with their prices, availability, packets and placings, the places of a priced offer, the
// rows a host with reservation lines shows, and the rooms typed in a row becoming its reservation
// line under the one-tour rule of a host collecting a request.
#include <QApplication>
#include <QVBoxLayout>

#include <string>
#include <vector>

#include "clientdata/pulDBClient.h"
#include "controls/grid/garDataGrid.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulFormRender.h"
#include "orders/hotel/reservation/vkoAbodeReservationDialogOwner.h"
#include "orders/hotel/reservation/vkoAbodeReserveManager.h"
#include "orders/model/vkoCommonClasses.h"
#include "orders/model/vkoReservationVariants.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "testkit/pulDialogAnswers.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcDisplayTexts.h"
#include "tourism/ui/tests/TourismUIFixture.h"
#include "tourism/ui/vkcGridStyles.h"
#include "tourism/ui/vkoReservationVariantsViews.h"

namespace {

// 10 to 17 May 2027.
double May(int Day) { return double(EncodeDate(2027, 5, 10)) + Day - 10; }

// A host of the views: its offers (with their places and packets nested, as the variants model
// reads them) and the same places flat for the place view, its model and reservation lines.
class TVariantsHost : public QWidget, public IvkoAbodeReservationDialogOwner {
public:
  // Builds both datasets in memory, then the grid with a master level for offers and a child level
  // for places. The views stay without data sources here; Open connects them once the rows are in.
  TVariantsHost() : Variants(VkcCurrentLanguage()) {
    TFieldDefs& D = Offers.FieldDefs();
    for (const char* F : {"Id", "TourId", "TourPointId", "HotelId", "RoomTypeId", "RoomCategoryId", "RoomPlacingId", "OrderAmount",
                          "Status", "CurrencyId", "Quantity", "WithinPromoAction", "HotelQuotaId", "BlockId"})
      D.Add(F, ftInteger);
    for (const char* F : {"BeginDate", "EndDate", "BeginDateExact", "EndDateExact", "HotelContractDocDate"}) D.Add(F, ftDateTime);
    D.Add("Cost", ftCurrency);
    D.Add("StopSaleConfirm", ftBoolean);
    D.Add("HotelQuotaShortName", ftString, 40);
    D.Add("HotelContractDocNumber", ftString, 40);
    // Places nest inside the offer row and packets inside the place row, so a packet is reached
    // through its place and a place through its offer. The child definitions have to be complete
    // before CreateDataSet below, which builds the nested sets from them.
    TFieldDef& P = D.Add("vkc_ACTOfferPlace", ftDataSet);
    P.ChildDefs().Add("Id", ftLargeint);
    P.ChildDefs().Add("TouristTypeId", ftInteger);
    P.ChildDefs().Add("Quantity", ftInteger);
    P.ChildDefs().Add("PricePerRoom", ftBoolean);
    TFieldDef& K = P.ChildDefs().Add("vkc_ACTOfferPacket", ftDataSet);
    K.ChildDefs().Add("Id", ftLargeint);
    K.ChildDefs().Add("AbodePacketId", ftInteger);
    K.ChildDefs().Add("BeginDate", ftDateTime);
    K.ChildDefs().Add("EndDate", ftDateTime);
    K.ChildDefs().Add("BeginDateInt", ftInteger);
    K.ChildDefs().Add("OrderAmount", ftInteger);
    Offers.CreateDataSet();
    // The flat copy ties a place to its offer by tOfferId instead of by nesting. It has no packet
    // field.
    for (const char* F : {"Id", "tOfferId"}) Places.FieldDefs().Add(F, ftLargeint);
    Places.FieldDefs().Add("IsAdditional", ftBoolean);
    Places.FieldDefs().Add("TouristTypeId", ftInteger);
    Places.FieldDefs().Add("Quantity", ftInteger);
    Places.FieldDefs().Add("CurrencyId", ftInteger);
    Places.FieldDefs().Add("AverageCost", ftCurrency);
    Places.FieldDefs().Add("PricePerRoom", ftBoolean);
    Places.FieldDefs().Add("ExactPrice", ftBoolean);
    Places.CreateDataSet();
    OffersSource.SetDataSet(&Offers);
    PlacesSource.SetDataSet(&Places);

    resize(1700, 420);
    auto* L = new QVBoxLayout(this);
    Grid = new TgarDataGrid(this);
    L->addWidget(Grid);
    TgarDataGridLevel* Level = Grid->AddLevel();
    gvMaster = new TgarGridDBTableView(Grid);
    gvMaster->setObjectName("gvMaster");
    Level->SetView(gvMaster);
    PlaceLevel = Level->AddChildLevel();
    gvPlace = new TgarGridDBTableView(Grid);
    gvPlace->setObjectName("gvPlace");
    PlaceLevel->SetView(gvPlace);
    // Each setup call needs its view created and attached to a level, and it makes the columns
    // that the tests later look up by name.
    SetupReservationVariantsView(gvMaster);
    SetupReservationVariantsPlaceView(gvPlace);
  }
  ~TVariantsHost() override {
    // Members are destroyed before the QWidget base deletes its child widgets, so the grid and its
    // views outlive the sources and datasets. Without this detaching, the controllers would be
    // left pointing at destroyed sources.
    gvPlace->DataController()->SetDataSource(nullptr);
    gvMaster->DataController()->SetDataSource(nullptr);
  }
  void Open() {
    // Call it once, after the last Offer. The appended rows become the base data rather than
    // pending inserts, and the place view gets its source before the master view starts loading.
    Offers.MergeChangeLog();
    Places.MergeChangeLog();
    Offers.First();
    gvPlace->DataController()->SetDataSource(&PlacesSource);
    gvMaster->DataController()->SetDataSource(&OffersSource);
  }

  // An offer of hotel 1's standard rooms from 10 to 17 May; its places (type, packet) priced or not.
  struct TPlace {
    Variant TouristTypeId;
    // Packet id written to the nested packet row; 0 means the place gets no packet row at all.
    int Packet = 31;
    bool Additional = false;
  };
  // Writes one offer to both stores: the nested one, with its places and packets, and the flat one
  // for the place view. Both copies of a place share an id, Id * 10 plus its position from 1, so
  // offer 3 has places 31, 32 and 33. More than ten places would run into the ids of the next
  // offer.
  void Offer(int Id, int Tour, int Placing, Variant Cost, int Status, int Quantity, std::vector<TPlace> List,
             int Promo = 0, bool StopSale = false) {
    // Gives access to the nested sets of whichever offer row is current in Offers, so the appended
    // offer has to remain the current row while its places are written.
    TvkoAbodeOrderStructure S(&Offers);
    Offers.Append();
    // The exact dates add a fraction of a day to the plain ones: 14.0 / 24 is 14:00 on 10 May and
    // 12.0 / 24 is 12:00 on 17 May. Fields not listed, such as BlockId, stay null.
    const std::pair<const char*, Variant> Values[] = {
        {"Id", Variant(Id)}, {"TourId", Variant(Tour)}, {"TourPointId", Variant(1)}, {"HotelId", Variant(1)},
        {"RoomTypeId", Variant(1)}, {"RoomCategoryId", Variant(11)}, {"RoomPlacingId", Variant(Placing)},
        {"OrderAmount", Variant(7)}, {"Status", Variant(Status)}, {"CurrencyId", Variant(1)}, {"Quantity", Variant(Quantity)},
        {"WithinPromoAction", Variant(Promo)}, {"HotelQuotaId", Variant(8)}, {"BeginDate", Variant(TDateTime(May(10)))},
        {"EndDate", Variant(TDateTime(May(17)))}, {"BeginDateExact", Variant(TDateTime(May(10) + 14.0 / 24))},
        {"EndDateExact", Variant(TDateTime(May(17) + 12.0 / 24))}, {"Cost", Cost}, {"StopSaleConfirm", Variant(StopSale)},
        {"HotelQuotaShortName", Variant("К-8")}, {"HotelContractDocNumber", Variant("Д-15")},
        {"HotelContractDocDate", Variant(TDateTime(EncodeDate(2027, 1, 15)))}};
    for (const auto& [Name, V] : Values) Offers.FieldByName(Name)->SetValue(V);
    Offers.Post();
    int64_t PlaceId = Id * 10;
    for (const TPlace& P : List) {
      ++PlaceId;
      TDataSet* Nested = S.PlacesDataSet();
      Nested->Append();
      Nested->FieldByName("Id")->SetValue(Variant(PlaceId));
      Nested->FieldByName("TouristTypeId")->SetValue(P.TouristTypeId);
      Nested->FieldByName("Quantity")->SetAsInteger(1);
      Nested->FieldByName("PricePerRoom")->SetValue(Variant(false));
      // The place is posted before its packets are appended, because a packet row belongs to the
      // current place row.
      Nested->Post();
      if (P.Packet) {
        TDataSet* Packets = S.PacketsDataSet();
        Packets->Append();
        // One more digit on the place id: place 32 gets packet row 320.
        Packets->FieldByName("Id")->SetValue(Variant(PlaceId * 10));
        Packets->FieldByName("AbodePacketId")->SetAsInteger(P.Packet);
        Packets->FieldByName("BeginDate")->SetValue(Variant(TDateTime(May(10))));
        Packets->FieldByName("EndDate")->SetValue(Variant(TDateTime(May(17))));
        Packets->Post();
      }
      Places.Append();
      Places.FieldByName("Id")->SetValue(Variant(PlaceId));
      Places.FieldByName("tOfferId")->SetValue(Variant(int64_t(Id)));
      Places.FieldByName("IsAdditional")->SetValue(Variant(P.Additional));
      Places.FieldByName("TouristTypeId")->SetValue(P.TouristTypeId);
      Places.FieldByName("Quantity")->SetAsInteger(1);
      Places.FieldByName("CurrencyId")->SetAsInteger(1);
      // An offer without a cost gives its places a null average, not zero. Otherwise the divisor
      // is 14 whatever the length of the list, so each place of the 30000 offer gets about
      // 2142.86.
      Places.FieldByName("AverageCost")->SetValue(VarIsEmptyValue(Cost) ? Variant::Null() : Variant(VarToFloatOrZero(Cost) / 14));
      Places.FieldByName("ExactPrice")->SetValue(Variant(true));
      Places.Post();
    }
  }

  TvkoReservationVariantsData* GetReservationVariants() override { return &Variants; }
  TDataSource* GetOffersDataSource() override { return &OffersSource; }
  TDataSource* GetOfferPlacesDataSource() override { return &PlacesSource; }
  TDataSource* GetOffersData() override { return &OffersSource; }
  TvkoAbodeReserveManager* GetReserveManager() override { return Manager; }
  // Does nothing, since the tests read the resulting lines from Manager.
  void MakeReservation(const TvkoAbodeVariantReservation&) override {}
  void GetGridInfo(TvkoReservationVariantsGridInfo& Info) override {
    // The defaults go in first, because the two assignments after them must win. ShowAllOffers is
    // read on each call, so a test can flip the flag and rebuild the view.
    InitReservationVariantsGridInfo(Info);
    Info.ShowAllOffers = ShowAllOffers;
    Info.CurrencyId = Variant(1);
  }
  int32_t GetTouristsPerRoom() override { return TouristsPerRoom; }
  // One entry per call, so the list shows how often the host was told as well as which tour. An
  // empty id is logged as 0.
  void TourChanged(const Variant& TourId) override { Tours.push_back(VarToIntDef(TourId, 0)); }
  bool GetRequestMode() override { return RequestMode; }
  bool ConfirmLeaveRequestMode(bool Value) override {
    // Counts the question whatever the answer. A true Value is passed through, while a false one
    // is settled by the LeaveRequestMode flag the test sets.
    ++LeaveAsked;
    return Value || LeaveRequestMode;
  }

  TvkoReservationVariantsData Variants;
  TpulClientDataSet Offers, Places;
  // Declared after the datasets, so the sources are destroyed before the datasets they point to.
  TDataSource OffersSource, PlacesSource;
  // This initializer runs before the constructor body, so the manager already exists when the
  // views are set up.
  TvkoAbodeReserveManager* Manager = new TvkoAbodeReserveManager(this);
  TgarDataGrid* Grid;
  TgarDataGridLevel* PlaceLevel;
  TgarGridDBTableView *gvMaster, *gvPlace;
  bool ShowAllOffers = true, RequestMode = false, LeaveRequestMode = false;
  int32_t TouristsPerRoom = 0;
  int LeaveAsked = 0;
  std::vector<int> Tours;
};

class TReservationVariantsViews : public TTourismUI {
protected:
  void SetUp() override {
    TTourismUI::SetUp();
    // Modal boxes are answered automatically and their texts gathered in Messages; otherwise a
    // refusal shown in a box would block the test waiting for a click.
    AnswerModalFormsYes(Messages);
  }
  void TearDown() override { FailUnansweredModalForms(); }
  std::vector<std::string> Messages;

  // Turns an offer or place id into the controller's record index. It is looked up anew for each
  // use, as a rebuild may change the indexes.
  static int Row(TgarGridDBDataController* C, int Id) { return C->FindRecordIndexByKey(Variant(Id)); }
  static std::string Text(TgarGridDBDataController* C, int Id, const char* Column) {
    return C->GetDisplayText(Row(C, Id), C->ColumnByName(Column));
  }
  static std::string Hint(TgarGridDBDataController* C, int Id, const char* Column) {
    TgarGridColumn* Col = C->ColumnByName(Column);
    // A column with no hint handler gives an empty string, the same as a handler with nothing to
    // say.
    return Col->OnGetHint ? Col->OnGetHint(C, Row(C, Id)) : std::string();
  }
  // Types the rooms into the row's cell as its editor gives them; false when a rule refused.
  static bool TypeRooms(TgarGridDBDataController* C, int Id, int Rooms) {
    TgarGridColumn* Col = C->ColumnByName("gvMasterRoomQuantity");
    // Goes through the model's setData with the value role, so the column's own rules run and the
    // result tells whether the number was accepted.
    return C->setData(C->IndexOfRecord(Row(C, Id), C->IndexOfColumn(Col)), QVariant::fromValue(Variant(Rooms)),
                      TgarGridDBDataController::ValueRole);
  }
};

}  // namespace

// Four offers cover the price outcomes and the availability forms. Tourist type 2 stands for a
// tourist without a place, and offer 3 alone has mixed packets, the promo flag and the stop-sale
// flag.
TEST_F(TReservationVariantsViews, TheOffersShowTheirPricesAvailabilityPacketsAndPlacesFromTheHost) {
  TVariantsHost Host;
  const Variant Adult(1), NoPlace(2);
  Host.Offer(1, 10, 21, Variant(30000.0), 1, 5, {{Adult}, {Adult}});
  Host.Offer(2, 10, 22, Variant::Null(), 2, -1, {{Adult}});
  Host.Offer(3, 10, 23, Variant(41000.0), 1, 3, {{Adult}, {Adult, 35}, {NoPlace, 0, true}}, 1, true);
  Host.Offer(4, 10, 21, Variant::Null(), 5, 0, {{Adult}});
  // Three tourists per room are set against what each placing holds: the double is one short and
  // shows +1*, the single shows +2*, and the placing for two adults and a child fits and shows no
  // suffix.
  Host.TouristsPerRoom = 3;
  Host.Open();
  TgarGridDBDataController* M = Host.gvMaster->DataController();
  ASSERT_EQ(M->RecordCount(), 4);

  // Quantity -1 shows as "?", 0 as "0", and 3 with the stop-sale flag as "3/?". Offer 1's two
  // places share packet 31, so BB appears once; offer 3 has 31 and 35, so both are listed after an
  // asterisk.
  const struct {
    int Offer;
    std::string Price, Avail, Packets, Placing;
  } Rows[] = {
      {1, FormatMoneyText(Variant(30000.0), Variant(1), true, false), "5", "BB", "Двухместное размещение +1*"},
      {2, "Цена не найдена", "?", "BB", "Одноместное размещение +2*"},
      {3, FormatMoneyText(Variant(41000.0), Variant(1), true, false), "3/?", "* BB, HB",
       "Двое взрослых и ребёнок на доп. месте"},
      {4, "Не найден курс валюты", "0", "BB", "Двухместное размещение +1*"},
  };
  for (const auto& R : Rows) {
    SCOPED_TRACE(R.Offer);
    EXPECT_EQ(Text(M, R.Offer, "gvMasterPrices"), R.Price);
    EXPECT_EQ(Text(M, R.Offer, "gvMasterAvailQuantity"), R.Avail);
    EXPECT_EQ(Text(M, R.Offer, "gvMasterPackets"), R.Packets);
    EXPECT_EQ(Text(M, R.Offer, "gvMasterRoomPlacingId"), R.Placing);
    EXPECT_EQ(Text(M, R.Offer, "gvMasterRoomQuantity"), "") << "no rooms chosen yet";
  }
  // Hints: the promo price, the surplus tourist, the quota's contract.
  EXPECT_EQ(Hint(M, 3, "gvMasterPrices"), "Цена по промоакции");
  EXPECT_EQ(Hint(M, 1, "gvMasterPrices"), "");
  EXPECT_NE(Hint(M, 1, "gvMasterRoomPlacingId").find("Турист без места: 1 место"), std::string::npos)
      << Hint(M, 1, "gvMasterRoomPlacingId");
  EXPECT_EQ(Hint(M, 1, "gvMasterHotelQuotaName"), "К-8\r\nДоговор №Д-15 от " + FormatDateText(TDateTime(EncodeDate(2027, 1, 15))));
  // A price not found is drawn wrong, a promo price in bold.
  TgarGridColumn* Prices = M->ColumnByName("gvMasterPrices");
  // The handler returns a pointer that may be null when there is no special style, hence the
  // assertion before it is read.
  const TgarContentStyle* Wrong = Prices->OnGetContentStyle(M, Row(M, 2), Prices);
  ASSERT_NE(Wrong, nullptr);
  EXPECT_EQ(Wrong->TextColor, VkcStyles().srWrong.TextColor);
  const TgarContentStyle* Promo = Prices->OnGetContentStyle(M, Row(M, 3), Prices);
  ASSERT_NE(Promo, nullptr);
  EXPECT_TRUE(Promo->Bold);
  // Each row's variant in the model is the one loaded for it.
  TgarGridColumn* Index = M->ColumnByName("gvMaster_Id");
  const Variant Third = M->GetValue(Row(M, 3), Index);
  ASSERT_FALSE(VarIsEmptyValue(Third));
  // The gvMaster_Id cell holds an index into the variants model, not the offer id. The model line
  // at that index carries the offer id as its Key.
  EXPECT_EQ(Host.Variants.Line(VarToIntDef(Third, 0))->Key, 3);
  // The packets value is an array counted from 0, so element 1 is offer 3's second packet, 35.
  EXPECT_EQ(VarToStr(VarArrayElement(GetMasterPacketsValue(M, Row(M, 3)), 1)), "35");

  // The places of a priced offer: main and additional places, the tourist without a place.
  Host.show();
  Host.gvMaster->ExpandMasterRecord(Row(M, 3), true);
  // Lets the grid handle the expansion before its detail view is asked for.
  QApplication::processEvents();
  TgarGridDBTableView* Places = Host.gvMaster->DetailViewOfRecord(Row(M, 3), Host.PlaceLevel);
  ASSERT_NE(Places, nullptr);
  TgarGridDBDataController* P = Places->DataController();
  // The flat set holds the places of all four offers, 2 + 1 + 3 + 1 = 7 rows, so the filtered
  // count is what shows that the detail is limited to offer 3.
  ASSERT_EQ(P->FilteredRecordCount(), 3);
  std::vector<std::string> Shown;
  for (int Id : {31, 32, 33})
    Shown.push_back(Text(P, Id, "gvPlaceIsAdditional") + "|" + Text(P, Id, "gvPlaceTouristTypeId") + "|" +
                    Text(P, Id, "gvPlacePackets"));
  // The packet texts come from the nested rows, as the flat ones have no packet. Place 33 is
  // flagged additional, yet its tourist type decides the label, and with Packet 0 its packet text
  // is empty.
  EXPECT_EQ(Shown, (std::vector<std::string>{"Основное|Взрослый|BB", "Основное|Взрослый|HB", "(Без места)|Турист без места|"}));
  EXPECT_FALSE(RenderWidgetToPng(&Host, "ReservationVariantsViews").empty());
  // An offer without a price has no places to show.
  Host.gvMaster->ExpandMasterRecord(Row(M, 2), true);
  QApplication::processEvents();
  // Having no detail view and having an empty one both count as no places. Offer 2 does have a
  // flat place row, number 21, which must not appear.
  if (TgarGridDBTableView* None = Host.gvMaster->DetailViewOfRecord(Row(M, 2), Host.PlaceLevel)) {
    EXPECT_EQ(None->DataController()->FilteredRecordCount(), 0);
  }
}

// Offers 1 and 2 belong to tour 10 and offer 3 to tour 11. The line made for offer 1 in the first
// half fixes the tour that the request cases are then judged against.
TEST_F(TReservationVariantsViews, RoomsTypedInARowBecomeItsReservationLineUnderTheOneTourRule) {
  TVariantsHost Host;
  const Variant Adult(1);
  Host.Offer(1, 10, 21, Variant(30000.0), 1, 5, {{Adult}, {Adult}});
  Host.Offer(2, 10, 22, Variant(21000.0), 1, -1, {{Adult}});
  Host.Offer(3, 11, 21, Variant(35000.0), 1, 2, {{Adult}, {Adult}});
  Host.Open();
  TgarGridDBDataController* M = Host.gvMaster->DataController();

  // Two rooms of the first offer: its line, the host told the tour; 0 takes the line away.
  ASSERT_TRUE(TypeRooms(M, 1, 2));
  ASSERT_EQ(Host.Manager->Count(), 1);
  EXPECT_EQ(Host.Manager->Line(0).Key, 1);
  EXPECT_EQ(Host.Manager->Line(0).Quantity, 2);
  // Data holds the same model index as the row's gvMaster_Id cell. The fallback of -1 keeps an
  // empty cell from matching a line with index 0.
  EXPECT_EQ(Host.Manager->Line(0).Data, VarToIntDef(M->GetValue(Row(M, 1), M->ColumnByName("gvMaster_Id")), -1));
  EXPECT_EQ(Text(M, 1, "gvMasterRoomQuantity"), "2");
  EXPECT_EQ(Host.Tours, std::vector<int>{10});
  // A host that shows only the offers with lines shows that one.
  Host.ShowAllOffers = false;
  // The rebuild makes the view ask the host for its grid info again; changing the flag alone does
  // not refilter the rows.
  M->Rebuild();
  EXPECT_EQ(M->FilteredRecordCount(), 1);
  Host.ShowAllOffers = true;
  M->Rebuild();
  EXPECT_EQ(M->FilteredRecordCount(), 3);

  // Collecting a request: another tour is refused with its message and the number typed goes;
  // an offer of known availability goes on only when the host leaves its request mode.
  Host.RequestMode = true;
  // The cases share one host and depend on their order. Offer 1 enters with 2 rooms, so the case
  // where the host stays must come before the one where it leaves: afterwards the line already
  // holds 3 and a refusal could not be told from an acceptance.
  const struct {
    const char* Name;
    int Offer;
    bool Leave, Taken;
    std::string Message;
    int Asked;
  } Cases[] = {
      {"another tour", 3, false, false, ReservationOneTourText, 0},
      {"known availability, the host stays", 1, false, false, "", 1},
      {"known availability, the host leaves", 1, true, true, "", 1},
      {"availability unknown", 2, false, true, "", 0},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Messages.clear();
    Host.LeaveAsked = 0;
    Host.LeaveRequestMode = C.Leave;
    // Read before typing, so that a refused number can be shown to give way to the earlier text:
    // "2" for offer 1, empty for offer 3.
    const std::string Before = Text(M, C.Offer, "gvMasterRoomQuantity");
    EXPECT_EQ(TypeRooms(M, C.Offer, 3), C.Taken);
    EXPECT_EQ(Host.LeaveAsked, C.Asked);
    // The error box ends the text with its full stop.
    EXPECT_EQ(Messages, C.Message.empty() ? std::vector<std::string>{} : std::vector<std::string>{C.Message + "."});
    EXPECT_EQ(Text(M, C.Offer, "gvMasterRoomQuantity"), C.Taken ? "3" : Before);
    // The index is tested first because an offer without a line has none to read. The whole
    // expression is true only when a line with 3 rooms exists, which must agree with Taken.
    EXPECT_EQ(Host.Manager->IndexOf(C.Offer) >= 0 && Host.Manager->Line(Host.Manager->IndexOf(C.Offer)).Quantity == 3, C.Taken);
  }
}
