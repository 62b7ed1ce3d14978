// The hotel search with its filters, opened from the desktop against the real stand-in: the filter
// frames beside the tour and the dates, a hotel group making the tour optional, and a board that
// holds only the hotels of the chosen group and type.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "appserver/AppServerDatabase.h"
#include "availability/ui/tests/AvailabilityRequestTestKit.h"
#include "availability/ui/tests/RegistryBookingTestKit.h"
#include "availability/ui/vkcGetHotelListFrm.h"
#include "availability/ui/vkcGetRoomTypeListFrm.h"
#include "availability/ui/vkcPriceRangeEditBx.h"
#include "orders/boxes/vkcPromoActionBx.h"
#include "orders/boxes/vkcPromoActionPrecisePriceBx.h"
#include "availability/ui/vkoAbodePlacesAvailabilityExViewFrm.h"
#include "availability/ui/vkoAbodeReservationRegistryDlg.h"
#include "availability/ui/zepAbodePlacesAvailabilityViewFrm.h"
#include "availability/ui/vkoAvailabilityRequestOfferListDlg.h"
#include "orders/customer/vkoOrderBookCustomerBox.h"
#include "protocol/protAvailability.h"
#include "protocol/protCustomerTypes.h"
#include "availability/ui/vkoHotelActionMarks.h"
#include "availability/ui/vkoOrderBookCommonLightEditBx.h"
#include "availability/ui/vkoSelectTourDlg.h"
#include "availability/ui/vkoHotelAvailabilityView.h"
#include "availability/ui/vkoReservationBoardLoadBx.h"
#include "availability/ui/vkoOrderBookPeriodBx.h"
#include "availability/ui/vkoPlacesAvailabilityViewFrm.h"
#include "boards/grid/garDateQuantumGrid.h"
#include "boards/resources/vkcHotelReservationGrid.h"
#include "clientdata/DB.h"
#include "controls/grid/garCustomEdit.h"
#include "controls/grid/garDBExtCtrls.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/grid/garDataGrid.h"
#include "controls/grid/garGridDetailChoice.h"
#include "controls/pulFormRender.h"
#include "controls/pulVclUtils.h"
#include "framework/garDBClient.h"
#include "orders/boxes/vkoPriceChangedDlg.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/editor/vkoOrderBookEditorBook.h"
#include "testkit/vkcSaveCheckAnswers.h"
#include "orders/hotel/reservation/vkoAbodeReserveManager.h"
#include "orders/verify/ui/vkcLogDlg.h"
#include "orders/hotel/vkoAbodeOrderEditBx.h"
#include "availability/ui/vkoAbodeQuotaReservationDlg.h"
#include "orders/hotel/vkoAbodeQuotaBooking.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkoEnvironment.h"
#include "tourism/common/zepEnvironment.h"
#include "tourism/cards/vkcCommonImages.h"
#include "controls/pulImageList.h"
#include "testkit/DesktopTestKit.h"
#include "testkit/pulDialogAnswers.h"
#include "tourism/boxes/vkcListFilterBoxes.h"
#include "tourism/common/vkcIdLists.h"
#include "tourism/ui/vkcGridStyles.h"
#include "tourism/common/vkcWebLinks.h"

namespace {

constexpr double June1 = 46539, June5 = 46543;

std::string CellText(TgarGridDBDataController* C, int Record, const char* ColumnName) {
  return C->GetDisplayText(Record, C->ColumnByName(ColumnName));
}

std::set<int32_t> BoardHotels(TvkoAbodePlacesAvailabilityExViewFrame& View) {
  std::set<int32_t> Hotels;
  TgarDateIntervalItemStorage* S = View.Board->HotelGrid()->GetItemStorage();
  for (int32_t I = 0; I < S->Count(); ++I)
    if (auto* H = dynamic_cast<TvkcHotelDateIntervalItem*>(S->GetItem(I)))
      Hotels.insert(VarToIntOrZero(View.vkoHotelReservationBoardLoadBox->LineValue(H->RowId, "HotelId")));
  return Hotels;
}

// The hotel search as the desktop's menu opens it (nullptr when it does not).
TvkoAbodePlacesAvailabilityExViewFrame* OpenHotelSearch(TClientOnStandIn& Client) {
  TbifDesktopForm* D = Client.Desktop();
  return D ? OpenNavView<TvkoAbodePlacesAvailabilityExViewFrame>(D, "Наличие номеров проживания") : nullptr;
}

// The hotel search's board of a hotel over the first ten days of June, at 1280 × 760 (nullptr when
// the search does not open or its view page does not show).
TvkoAbodePlacesAvailabilityExViewFrame* OpenJuneBoardOfHotel(TClientOnStandIn& Client, int32_t HotelId) {
  auto* View = OpenHotelSearch(Client);
  if (!View) return nullptr;
  View->window()->resize(1280, 760);
  SetParam(View, "HotelId", Variant(HotelId));
  SetParam(View, "BeginDate", Variant(TDateTime(June1)));
  SetParam(View, "EndDate", Variant(TDateTime(June1 + 10)));
  return View->SetActivePage(View->tsView) ? View : nullptr;
}

// The start-date search of «Сочи: море и горы» (tour 10) at its stay in Sochi (point 1): starts
// from 1 to 5 June, a week; the view page shows its offers.
bool SearchTourStarts(TvkoAbodePlacesAvailabilityExViewFrame* View) {
  if (!View->SetActivePage(View->tsParams)) return false;
  QApplication::processEvents();
  PressBySpace(View->rbBeginDatePeriod);
  if (!View->OffersMode()) return false;
  SetParam(View, "TourId", Variant(10));
  SetParam(View, "TourPointId", Variant(1));
  TvkoOrderBookPeriodBox* Period = View->vkoOrderBookPeriodBox;
  Period->deBeginDate->SetEditValueAsTyped(Variant(TDateTime(June1)), true);
  Period->deEndDate->SetEditValueAsTyped(Variant(TDateTime(June5)), true);
  Period->seMinDuration->SetEditValue(Variant(7));
  Period->seMaxDuration->SetEditValue(Variant(7));
  return View->SetActivePage(View->tsView);
}

// The hotel search opened at the renders' size with the start-date search of tour 10 done (nullptr
// when it does not open or the search is refused).
TvkoAbodePlacesAvailabilityExViewFrame* OpenTourStarts(TClientOnStandIn& Client) {
  auto* View = OpenHotelSearch(Client);
  if (!View) return nullptr;
  View->window()->resize(1280, 760);
  return SearchTourStarts(View) ? View : nullptr;
}

TvkoOrderBookEditFrame* VisibleBookEditor() {
  for (QWidget* W : QApplication::topLevelWidgets())
    if (auto* E = W->findChild<TvkoOrderBookEditFrame*>(); E && W->isVisible()) return E;
  return nullptr;
}

// The detail tabs a widget of a category's row stands on (nullptr: none).
QTabWidget* DetailTabsOf(QWidget* W) {
  // Up to the rows' view (the view page's own tabs are further up).
  for (W = W ? W->parentWidget() : nullptr; W && !qobject_cast<QAbstractItemView*>(W); W = W->parentWidget())
    if (auto* Tabs = qobject_cast<QTabWidget*>(W)) return Tabs;
  return nullptr;
}

// The pixels of a board row's leading cell painted other than its background (its first pixel).
int PaintedInFixedCell(const QImage& Shown, const TgarBoardView* V, int32_t Row, size_t Column) {
  int Left = 0;
  for (size_t C = 0; C < Column; ++C) Left += V->FixedColumns[C].Width;
  const QRgb Background = Shown.pixel(Left + 1, V->RowTop(Row) + 1);
  int Painted = 0;
  for (int Y = V->RowTop(Row) + 1; Y < V->RowTop(Row) + V->RowHeight(Row) - 1; ++Y)
    for (int X = Left + 1; X < Left + V->FixedColumns[Column].Width - 1; ++X) Painted += Shown.pixel(X, Y) != Background;
  return Painted;
}

int RecordOfRow(TgarGridDBDataController* C, int Row) {
  return C->index(Row, 0).data(TgarGridDBDataController::RecordIndexRole).toInt();
}

// The first category line opened (its offers shown under it); its record.
int ExpandFirstCategory(TvkoAbodePlacesAvailabilityExViewFrame* View) {
  const int Record = RecordOfRow(View->MasterGridView->DataController(), 0);
  View->MasterGridView->ExpandMasterRecord(Record, true);
  QApplication::processEvents();
  return Record;
}

// The precise price box of a category line.
TvkcPromoActionPrecisePriceBox* PrecisePriceBoxOfLine(TvkoAbodePlacesAvailabilityExViewFrame* View, int Record) {
  TgarGridDBDataController* M = View->MasterGridView->DataController();
  return View->PrecisePriceBoxOf(M->GetFieldValue(Record, M->DataSet()->FieldByName("RoomCategoryId")));
}

// The promo actions a box's drop-down offers (its list made anew, as it opens).
std::set<int32_t> ListedPromoActions(TvkcPromoActionBox* Box) {
  TgarDBLookupComboBox* E = Box->ePromoActionId;
  E->ReleaseList();
  E->PrepareList();
  TgarGridDBDataController* C = E->ListView()->DataController();
  std::set<int32_t> Ids;
  for (int R = 0; R < C->rowCount(); ++R) Ids.insert(VarToIntOrZero(E->ListKey(RecordOfRow(C, R))));
  E->ReleaseList();
  return Ids;
}

}  // namespace

TEST(PlacesAvailabilityEndToEnd, TheHotelSearchFindsTheSanatoriumsOfAHotelGroupWithoutATour) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  auto* View = OpenHotelSearch(Client);
  ASSERT_NE(View, nullptr);
  ASSERT_TRUE(View->DataFrameParams()->Active());
  View->window()->resize(1280, 760);
  QApplication::processEvents();
  // The filters stand beside the tour and the dates; the single hotel editor gave way to them.
  EXPECT_TRUE(View->epHotelid->isHidden());
  for (QWidget* W : std::initializer_list<QWidget*>{View->vkcGetHotelListFrame, View->vkcGetRoomTypeListFrame,
                                                    View->vkcPriceRangeEditBox})
    EXPECT_TRUE(W->isVisibleTo(View)) << W->objectName().toStdString();
  EXPECT_GT(View->vkcGetHotelListFrame->x(), View->gfPeriod->geometry().right());
  EXPECT_GT(View->vkcGetRoomTypeListFrame->y(), View->vkcGetHotelListFrame->geometry().bottom());
  EXPECT_LE(View->cbNoZeroMode->y(), View->gfPeriod->geometry().bottom() + 12) << "the rows moved up into the hotel's place";
  SetParam(View, "BeginDate", Variant(TDateTime(June1)));
  SetParam(View, "EndDate", Variant(TDateTime(June1 + 10)));
  // Neither tour, hotel nor group: the tour is required.
  EXPECT_THROW(View->ValidateParams(), std::exception);
  // The group "Сочи" (2) and the type "Санаторий" (2): the tour may stay empty.
  TvkcGetHotelListFrame* Hotels = View->vkcGetHotelListFrame;
  SetEditValueAsUser(Hotels->ctHotelGroupId, PackedIdsToText({2}));
  SetEditValueAsUser(Hotels->ccbHotelTypeIds, PackedIdsToText({2}));
  EXPECT_NO_THROW(View->ValidateParams());
  const std::vector<int32_t> Offered = Hotels->OfferedHotels();
  EXPECT_EQ(std::set<int32_t>(Offered.begin(), Offered.end()), std::set<int32_t>{203}) << "the group's sanatorium";
  QApplication::processEvents();
  for (QLabel* L : View->pParams->findChildren<QLabel*>())
    if (L->isVisibleTo(View)) {
      EXPECT_GE(L->width(), L->sizeHint().width()) << L->text().toStdString() << ": not clipped";
    }
  EXPECT_FALSE(RenderWidgetToPng(View, "HotelSearchFilterParams").empty());
  ASSERT_TRUE(View->SetActivePage(View->tsView));
  ASSERT_TRUE(View->vkoHotelReservationBoardLoadBox->Loaded);
  EXPECT_EQ(BoardHotels(*View), std::set<int32_t>{203});
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(View, "HotelSearchFilterBoard").empty());
  // The group alone: its hotel and its sanatorium.
  ASSERT_TRUE(View->SetActivePage(View->tsParams));
  SetEditValueAsUser(Hotels->ccbHotelTypeIds, Variant::Null());
  ASSERT_TRUE(View->SetActivePage(View->tsView));
  EXPECT_EQ(BoardHotels(*View), (std::set<int32_t>{1, 203}));
}

// A start-date search wider than the server answers: the offers it delivered are listed and the
// user is told how many came and to narrow the search; a narrow one says nothing.
TEST(PlacesAvailabilityEndToEnd, AStartDateSearchCutAtTheServersMostOffersSaysHowManyCame) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  auto* View = OpenHotelSearch(Client);
  ASSERT_NE(View, nullptr);
  View->window()->resize(1280, 760);
  ASSERT_TRUE(View->SetActivePage(View->tsParams));
  QApplication::processEvents();
  PressBySpace(View->rbBeginDatePeriod);
  ASSERT_TRUE(View->OffersMode());
  // The hotels of the group "Сочи" (2), arriving over three months, for one to fourteen nights.
  SetEditValueAsUser(View->vkcGetHotelListFrame->ctHotelGroupId, PackedIdsToText({2}));
  TvkoOrderBookPeriodBox* Period = View->vkoOrderBookPeriodBox;
  Period->deBeginDate->SetEditValueAsTyped(Variant(TDateTime(June1)), true);
  Period->deEndDate->SetEditValueAsTyped(Variant(TDateTime(June1 + 90)), true);
  Period->seMinDuration->SetEditValue(Variant(1));
  Period->seMaxDuration->SetEditValue(Variant(14));
  // Kept past the test: a refusal below must not leave the answering hook on a dead list.
  static std::vector<std::string> Said;
  Said.clear();
  AnswerModalFormsYes(Said);
  ASSERT_TRUE(View->SetActivePage(View->tsView));
  TvkoReservationBoardLoadBox* Box = View->vkoHotelReservationBoardLoadBox.get();
  ASSERT_EQ(Box->OffersPartialCount, 3000);
  EXPECT_EQ(Box->Offers.size(), 3000u);
  ASSERT_EQ(Said.size(), 1u);
  EXPECT_EQ(Said[0],
            "Превышено максимальное количество вариантов заездов. Были загружены первые 3000 заездов, удовлетворяющих условиям "
            "поиска. Измените параметры отбора для уточнения списка рассматриваемых вариантов.");
  EXPECT_GT(View->MasterGridView->DataController()->RecordCount(), 0);
  // A week from the first five days at the tour's stay: all its offers came at once, nothing is said
  // (and no job is left polling).
  ASSERT_TRUE(View->SetActivePage(View->tsParams));
  SetParam(View, "TourId", Variant(10));
  SetParam(View, "TourPointId", Variant(1));
  Period->deEndDate->SetEditValueAsTyped(Variant(TDateTime(June5)), true);
  Period->seMinDuration->SetEditValue(Variant(7));
  Period->seMaxDuration->SetEditValue(Variant(7));
  Said.clear();
  ASSERT_TRUE(View->SetActivePage(View->tsView));
  EXPECT_EQ(Box->OffersPartialCount, 0);
  EXPECT_FALSE(Box->Offers.empty());
  EXPECT_FALSE(Box->IsOfferPolling());
  EXPECT_TRUE(Said.empty());
  FailUnansweredModalForms();
}

// The search is for the customer's environment (the session's while the customer box chooses
// nobody): its touragency, subagency and corporate client; the network's blocks when the touragency
// may reach them. A subagency reaches none of the network's blocks, and searches without its
// touragency unless the owner lets it book in the owner's blocks.
TEST(PlacesAvailabilityEndToEnd, TheSearchIsForTheCustomersEnvironmentAndASubagencyKeepsToItsOwnersLeave) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  auto* View = OpenHotelSearch(Client);
  ASSERT_NE(View, nullptr);
  SetParam(View, "BeginDate", Variant(TDateTime(June1)));
  SetParam(View, "EndDate", Variant(TDateTime(June1 + 10)));
  const std::shared_ptr<IvkoEnvironment> Session = GetVkoEnvironment();
  const std::shared_ptr<void> Restore(nullptr, [Session](void*) { SetVkoEnvironment(Session); });
  struct Case {
    const char* Variables;
    Variant Touragency, Subagency;
    bool NetworkBlocks;
  } Cases[] = {
      {R"(TouragencyId="3" CanAccessNetworkBlocks="1")", Variant(3), Variant::Null(), true},
      {R"(TouragencyId="3" CanAccessNetworkBlocks="0")", Variant(3), Variant::Null(), false},
      {R"(TouragencyId="3" SubagencyId="8" CanAccessNetworkBlocks="1" SubagencyAllowReserveInOwnerBlocks="0")", Variant::Null(),
       Variant(8), false},
      {R"(TouragencyId="3" SubagencyId="7" CanAccessNetworkBlocks="1" SubagencyAllowReserveInOwnerBlocks="1")", Variant(3),
       Variant(7), false},
  };
  for (const Case& C : Cases) {
    auto Env = std::make_shared<TzepEnvironment>();
    Env->Load(TGUID{}, std::string("<Environment><Variables ") + C.Variables +
                           R"( PriceListId="1" ExchangeRuleId="1" CurrencyId="1"/></Environment>)");
    SetVkoEnvironment(Env);
    const std::unique_ptr<TvkcResourceLoadBoxParams> Params = View->GetLoadBoxParams();
    const auto* P = dynamic_cast<const TvkoAbodeReservationLoadBoxParams*>(Params.get());
    ASSERT_NE(P, nullptr);
    EXPECT_TRUE(VarSameValues(P->TouragencyId, C.Touragency)) << C.Variables;
    EXPECT_TRUE(VarSameValues(P->SubagencyId, C.Subagency)) << C.Variables;
    EXPECT_EQ(P->WithNetworkBlocks, C.NetworkBlocks) << C.Variables;
    EXPECT_EQ(P->CustomerKind, protCustomerType::None) << "the box chooses nobody: " << C.Variables;
  }
  // A customer chosen in the box: the search is for its stored customer type.
  SetVkoEnvironment(Session);
  View->vkoOrderBookCustomerBox->SetCustomerKind(ckTouragency, true);
  SetParam(View, "TouragencyId", Variant(3));
  QApplication::processEvents();
  EXPECT_EQ(View->GetCustomerKindCode(), protCustomerType::Touragency);
  const std::unique_ptr<TvkcResourceLoadBoxParams> Params = View->GetLoadBoxParams();
  const auto* P = dynamic_cast<const TvkoAbodeReservationLoadBoxParams*>(Params.get());
  ASSERT_NE(P, nullptr);
  EXPECT_EQ(P->CustomerKind, protCustomerType::Touragency);
}

TEST(PlacesAvailabilityEndToEnd, AvailabilityLevelsHaveTheirTextsAndColours) {
  struct Case {
    Variant Value;
    const char* Text;
    uint32_t Color;
  };
  const Case Cases[] = {{Variant(0), "Нет свободных", 0xFFFF0000},   {Variant(1), "Только по запросу", 0xFFC0C0C0},
                        {Variant(2), "Мало", 0xFFFFFF00},            {Variant(3), "Много", 0xFF008000},
                        {Variant::Null(), "", 0xFFFF0000},           {Variant(7), "", 0xFFFF0000}};
  for (const Case& C : Cases) {
    EXPECT_STREQ(AvailabilityLevelText(C.Value), C.Text);
    EXPECT_EQ(AvailabilityLevelColor(C.Value), C.Color) << C.Text;
  }
}

// "Цена от": the cheapest price, else why there is none; a price above status 10 is to be confirmed.
TEST(PlacesAvailabilityEndToEnd, PriceFromSaysWhyACategoryHasNoPrice) {
  struct Case {
    Variant MinPrice;
    int32_t Status;
    const char *Text, *Hint;
  };
  const Case Cases[] = {{Variant::Null(), 2, "Цена не найдена", ""},
                        {Variant::Null(), 5, "Не найден курс валюты", ""},
                        {Variant::Null(), 0, "", ""},
                        {Variant::Null(), 11, "", "Цена требует уточнения"},
                        {Variant(Currency::FromInt(100)), 10, "", ""},
                        {Variant(Currency::FromInt(100)), 12, "", "Цена требует уточнения"}};
  // On the stand-in (the money texts need its currencies): Морская звезда (1) has lost its prices;
  // its categories say so.
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  for (const Case& C : Cases) {
    const std::string Text = MinPriceText(C.MinPrice, C.Status, Variant(1));
    if (VarIsEmptyValue(C.MinPrice)) EXPECT_EQ(Text, C.Text) << C.Status;
    else EXPECT_NE(Text.find("100"), std::string::npos) << Text;
    EXPECT_EQ(MinPriceHint(C.Status), C.Hint) << C.Status;
  }
  {
    TAppServerDatabase Db(Client.Dir.path().toStdString() + "/appserver.db");
    std::lock_guard G(Db.Lock());
    Db.Execute("DELETE FROM vko_demoprice WHERE OrderType = 101 AND ObjectId = 1");
  }
  auto* View = OpenTourStarts(Client);
  ASSERT_NE(View, nullptr);
  TgarGridDBDataController* M = View->MasterGridView->DataController();
  TgarGridColumn* Price = M->ColumnByName("MasterGridViewMinPrice");
  int Unpriced = 0, Priced = 0;
  for (int R = 0; R < M->RecordCount(); ++R) {
    const bool OfHotel1 = VarToIntOrZero(M->GetFieldValue(R, M->DataSet()->FieldByName("HotelId"))) == 1;
    const std::string Text = CellText(M, R, "MasterGridViewMinPrice");
    if (OfHotel1) {
      ++Unpriced;
      EXPECT_EQ(Text, "Цена не найдена") << R;
    } else {
      ++Priced;
      EXPECT_NE(Text.find_first_of("0123456789"), std::string::npos) << Text;
    }
    ASSERT_TRUE(Price->OnGetContentStyle);
    const TgarContentStyle* Style = Price->OnGetContentStyle(M, R, Price);
    EXPECT_TRUE(Style == nullptr || Style->TextColor == 0) << "status 2 is not painted wrong";
  }
  EXPECT_GT(Unpriced, 0);
  EXPECT_GT(Priced, 0);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(View, "HotelSearchOffersUnpriced").empty());
}

// Under an opened category's offers: its precise price box. "Уточнить цены" with the winter promo
// action prices that category's offers again (5 % off); the other categories keep theirs; the
// earlier prices show beside the new ones. An action that asks for a member check reprices only
// once the member is verified. Reopened, the category's box keeps its action.
TEST(PlacesAvailabilityEndToEnd, ACategorysOffersArePricedAgainWithThePromoActionOfItsBox) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  auto* View = OpenTourStarts(Client);
  ASSERT_NE(View, nullptr);
  TvkoReservationBoardLoadBox* Box = View->vkoHotelReservationBoardLoadBox.get();
  TgarGridDBDataController* M = View->MasterGridView->DataController();
  ASSERT_GT(M->RecordCount(), 1);
  const int Masters = M->RecordCount();
  const int32_t Category = VarToIntOrZero(M->GetFieldValue(0, M->DataSet()->FieldByName("RoomCategoryId")));
  auto Costs = [Box](bool OfCategory, int32_t Category) {
    std::map<std::string, int64_t> C;
    for (const TvkoOfferRow& O : Box->Offers)
      if ((O.RoomCategoryId == Category) == OfCategory) C[O.ReservationLine] = O.Cost.AsCurrency().Value;
    return C;
  };
  const auto Before = Costs(true, Category), Others = Costs(false, Category);
  ASSERT_FALSE(Before.empty());
  View->MasterGridView->ExpandMasterRecord(0, true);
  QApplication::processEvents();
  TvkcPromoActionPrecisePriceBox* Precise = View->PrecisePriceBoxOf(Variant(Category));
  ASSERT_NE(Precise, nullptr);
  EXPECT_TRUE(Precise->lPresizePrice->isVisibleTo(View));
  EXPECT_EQ(View->PrecisePriceBoxes.size(), 1u);
  // A member check refused: nothing is priced.
  int Asked = 0;
  std::u16string Code;
  View->OnVerifyMember = [&](const TvkcPromoActionMemberVerificationInfo& Info, const Variant&,
                             TvkcPromoActionMemberVerificationInfo& Result) {
    ++Asked;
    Result = Info;
    Result.VerificationCode = Code;
  };
  Precise->SetPromoActionId(Variant(6));
  Precise->PrecisePrice();
  EXPECT_EQ(Asked, 1);
  EXPECT_EQ(Costs(true, Category), Before);
  // The winter action needs no check: the category's offers cost 5 % less.
  Precise->SetPromoActionId(Variant(5));
  EXPECT_EQ(VarToIntOrZero(View->PromoActions.GetPromoActionId(Variant(Category))), 5);
  Precise->PrecisePrice();
  EXPECT_EQ(Asked, 1);
  const auto After = Costs(true, Category);
  ASSERT_EQ(After.size(), Before.size());
  for (const auto& [Line, Cost] : After) {
    ASSERT_EQ(Before.count(Line), 1u) << Line;
    EXPECT_EQ(Cost, Before.at(Line) - Before.at(Line) / 20) << Line;
  }
  EXPECT_EQ(Costs(false, Category), Others);
  EXPECT_EQ(M->RecordCount(), Masters);
  TgarGridDBTableView* Detail = View->MasterGridView->DetailViewOfRecord(0);
  ASSERT_NE(Detail, nullptr);
  TgarGridDBDataController* O = Detail->DataController();
  TgarGridColumn* Second = O->ColumnByName("gvMasterOldPrices");
  ASSERT_NE(Second, nullptr);
  EXPECT_TRUE(Second->Visible);
  ASSERT_GT(O->rowCount(), 0);
  const int First = RecordOfRow(O, 0);
  {
    // The places show their nightly prices: a priced offer opens its priced places (the second level).
    TgarGridDBTableView* Places = Detail->DetailViewOfRecord(First);
    ASSERT_NE(Places, nullptr);
    EXPECT_EQ(Places->objectName(), QString("gvPlacesExt"));
    EXPECT_EQ(Places->parentWidget()->findChild<QTabWidget*>(), nullptr) << "one places level at a time, no tabs";
    TgarGridDBDataController* P = Places->DataController();
    TgarGridColumn* Nightly = P->ColumnByName("vrReservationVariantsPlaceAverCost");
    ASSERT_NE(Nightly, nullptr);
    EXPECT_TRUE(Nightly->Visible);
    ASSERT_GT(P->rowCount(), 0);
    const std::string Night = CellText(P, RecordOfRow(P, 0), "vrReservationVariantsPlaceAverCost");
    EXPECT_FALSE(Night.empty());
    if (P->rowCount() == 1) {
      EXPECT_EQ(P->FooterText(Nightly), Night) << "the footer sums the nightly prices";
    }
  }
  EXPECT_FALSE(CellText(O, First, "gvMasterOldPrices").empty());
  EXPECT_NE(CellText(O, First, "gvMasterOldPrices"), CellText(O, First, "gvMasterPrices"));
  EXPECT_EQ(O->index(0, O->IndexOfColumn(Second)).data().toString().toStdString(), CellText(O, First, "gvMasterOldPrices"))
      << "the cell shows it";
  const TgarContentStyle* Style = O->ColumnByName("gvMasterPrices")->OnGetContentStyle(O, First, nullptr);
  ASSERT_NE(Style, nullptr);
  EXPECT_NE(Style->Color, 0u) << "a changed price stands out";
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(View, "HotelSearchPrecisePrices").empty());
  {
    // Over the changed price: "Произошло изменение цены"; its link lists the change of the stay.
    TgarGridColumn* Cost = O->ColumnByName("gvMasterPrices");
    const QRect CostCell = Detail->visualRect(O->IndexOfRecord(First, O->IndexOfColumn(Cost)));
    View->OffersMouseMoved(Detail, CostCell.center());
    ASSERT_NE(View->PriceHint, nullptr);
    ASSERT_TRUE(View->PriceHint->isVisible());
    EXPECT_TRUE(View->PriceHint->geometry().contains(Detail->viewport()->mapToGlobal(CostCell.center())))
        << "the hint lies over its cell";
    EXPECT_FALSE(RenderWidgetToPng(View->PriceHint, "HotelSearchPriceChangedHint").empty());
    // Over another column the hint closes; over the price again it opens.
    View->OffersMouseMoved(Detail, Detail->visualRect(O->IndexOfRecord(First, O->IndexOfColumn(O->ColumnByName("gvMasterOrderAmount"))))
                                       .translated(0, 3 * CostCell.height())
                                       .center());
    EXPECT_FALSE(View->PriceHint->isVisible());
    View->OffersMouseMoved(Detail, CostCell.center());
    ASSERT_TRUE(View->PriceHint->isVisible());
    int Lists = 0;
    Variant Old, New;
    std::string Description;
    PriceChangedDialogHook() = [&](TvkoPriceChangedDialog& D) {
      ++Lists;
      D.dsOrders.First();
      Old = D.dsOrders.FieldByName("OldPrice")->Value();
      New = D.dsOrders.FieldByName("NewPrice")->Value();
      Description = VarToTextDef(D.dsOrders.FieldByName("OrderDescription")->Value(), "");
      return true;
    };
    View->PriceHint->HitTest(View->PriceHint->LinkRect.isNull() ? QPoint(10, 30) : View->PriceHint->LinkRect.center(), true);
    EXPECT_TRUE(View->PriceLinkHot);
    ASSERT_TRUE(WaitUntil([&] { return Lists > 0; }, 5000));
    PriceChangedDialogHook() = nullptr;
    EXPECT_EQ(Lists, 1);
    EXPECT_FALSE(View->PriceHint->isVisible());
    ASSERT_FALSE(VarIsEmptyValue(Old));
    ASSERT_FALSE(VarIsEmptyValue(New));
    EXPECT_EQ(Old.AsCurrency().Value, View->SearchTimeCost(O, First).AsCurrency().Value) << "the search's price";
    EXPECT_EQ(New.AsCurrency().Value, O->GetFieldValue(First, O->DataSet()->FieldByName("Cost")).AsCurrency().Value);
    EXPECT_FALSE(Description.empty());
  }
  // Closed and opened again: one box, with the winter action.
  View->MasterGridView->ExpandMasterRecord(0, false);
  QApplication::processEvents();
  View->MasterGridView->ExpandMasterRecord(0, true);
  QApplication::processEvents();
  EXPECT_EQ(View->PrecisePriceBoxes.size(), 1u);
  ASSERT_NE(View->PrecisePriceBoxOf(Variant(Category)), nullptr);
  EXPECT_EQ(VarToIntOrZero(View->PrecisePriceBoxOf(Variant(Category))->GetPromoActionId()), 5);
  // The club's action with its member verified: priced (and not asked again).
  Code = u"583104";
  View->PrecisePriceBoxOf(Variant(Category))->SetPromoActionId(Variant(6));
  View->PrecisePriceBoxOf(Variant(Category))->PrecisePrice();
  EXPECT_EQ(Asked, 2);
  EXPECT_EQ(View->PromoActions.GetVerificationInfo(Variant(Category)).VerificationCode, u"583104");
  EXPECT_EQ(Costs(true, Category).size(), Before.size());
}

// Picked offers are booked only after the checks: the category's promo action must apply to the
// stay's quota ("Промоакция не может быть применена для выбранной квоты"), and its member must be
// verified; the reservation dialog then prices them within that action and member.
TEST(PlacesAvailabilityEndToEnd, PickedOffersAreBookedOnlyWithinAPromoActionOfTheirQuotaAndAVerifiedMember) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  auto* View = OpenTourStarts(Client);
  ASSERT_NE(View, nullptr);
  TvkoReservationBoardLoadBox* Box = View->vkoHotelReservationBoardLoadBox.get();
  TgarGridDBDataController* M = View->MasterGridView->DataController();
  View->MasterGridView->ExpandMasterRecord(0, true);
  QApplication::processEvents();
  TgarGridDBTableView* Offers = View->MasterGridView->DetailViewOfRecord(0);
  ASSERT_NE(Offers, nullptr);
  TgarGridDBDataController* O = Offers->DataController();
  ASSERT_GT(O->rowCount(), 0);
  const int Record = RecordOfRow(O, 0);
  const int32_t Category = VarToIntOrZero(M->GetFieldValue(0, M->DataSet()->FieldByName("RoomCategoryId")));
  TvkcPromoActionPrecisePriceBox* Precise = View->PrecisePriceBoxOf(Variant(Category));
  ASSERT_NE(Precise, nullptr);
  Precise->SetPromoActionId(Variant(6));
  View->SetOfferRooms(O, Record, Variant(1));
  ASSERT_EQ(View->ReserveManager->Count(), 1);
  TvkoOfferRow* Picked = nullptr;
  for (TvkoOfferRow& R : Box->Offers)
    if (R.Id == VarToIntOrZero(O->GetFieldValue(Record, O->DataSet()->FieldByName("Id")))) Picked = &R;
  ASSERT_NE(Picked, nullptr);
  int Dialogs = 0;
  View->Board->RunDialog = [&](TvkoAbodeReservationDialog& D) {
    ++Dialogs;
    EXPECT_EQ(D.PromoInForce.PromoActionId, 6);
    EXPECT_EQ(D.PromoInForce.VerificationCode, u"583104");
    return int(QDialog::Rejected);
  };
  std::vector<std::string> Said;
  AnswerModalFormsYes(Said);
  int Verified = 0;
  std::u16string Code;
  View->OnVerifyMember = [&](const TvkcPromoActionMemberVerificationInfo& Info, const Variant&,
                             TvkcPromoActionMemberVerificationInfo& Result) {
    ++Verified;
    Result = Info;
    Result.VerificationCode = Code;
  };
  // The server finds the club's action for any quota but the picked stay's.
  const int32_t Quota = Picked->HotelQuotaId;
  FindPromoActionHook() = [Quota](const Variant& Id, const std::string&, const TvkcPromoActionFilter& F) {
    return VarToIntOrZero(F.HotelQuotaId) == Quota ? Variant() : Id;
  };
  struct Case {
    bool AnyQuota;
    const char16_t* Code;
    int Said, Verified, Dialogs;
  } Cases[] = {
      {false, u"", 1, 0, 0},        // the action does not apply to the quota
      {true, u"", 1, 1, 0},         // the member is not verified
      {true, u"583104", 1, 2, 1},   // verified: the dialog opens within the action
  };
  for (const Case& C : Cases) {
    Code = C.Code;
    if (C.AnyQuota)
      FindPromoActionHook() = [](const Variant& Id, const std::string&, const TvkcPromoActionFilter&) { return Id; };
    View->OrderPrice();
    EXPECT_EQ(int(Said.size()), C.Said);
    EXPECT_EQ(Verified, C.Verified);
    EXPECT_EQ(Dialogs, C.Dialogs);
  }
  ASSERT_FALSE(Said.empty());
  EXPECT_EQ(Said.front(), std::string(PromoQuotaText) + ".");
  FindPromoActionHook() = nullptr;
  FailUnansweredModalForms();
}

// A stay that starts within its quota's stop-sale period, of a quota that then books by request, is
// booked only when the user agrees that its rooms wait for the hotel's confirmation; the stays of
// other quotas are booked without the question.
TEST(PlacesAvailabilityEndToEnd, PickedOffersAfterTheirQuotasStopSaleAreBookedOnlyWhenTheUserAgrees) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  {
    // Quota 7 of «Морская звезда» stops its sales ten years before a stay and then books by request.
    TAppServerDatabase Db(Client.Dir.path().toStdString() + "/appserver.db");
    std::lock_guard G(Db.Lock());
    Db.Execute("UPDATE vkc_hotelquota SET ByRequestAfterStopSale = 1, StopSalePeriod = 24 * 3650 WHERE Id = 7");
  }
  auto* View = OpenTourStarts(Client);
  ASSERT_NE(View, nullptr);
  TvkoReservationBoardLoadBox* Box = View->vkoHotelReservationBoardLoadBox.get();
  int32_t Late = 0, Other = 0;
  for (const TvkoOfferRow& O : Box->Offers) {
    EXPECT_EQ(O.StopSaleConfirm, O.HotelQuotaId == 7) << O.Id;
    (O.HotelQuotaId == 7 ? Late : Other) = O.Id;
  }
  ASSERT_NE(Late, 0);
  ASSERT_NE(Other, 0);
  std::vector<std::string> Questions;
  bool Agree = false;
  Box->Confirm = [&](const std::string& Text) {
    Questions.push_back(Text);
    return Agree;
  };
  int Dialogs = 0;
  View->Board->RunDialog = [&](TvkoAbodeReservationDialog&) {
    ++Dialogs;
    return int(QDialog::Rejected);
  };
  struct Case {
    bool Late, Agree;
    size_t Questions;
    int Dialogs;
  } Cases[] = {{true, false, 1, 0}, {true, true, 2, 1}, {false, false, 2, 2}};
  for (const Case& C : Cases) {
    View->ReserveManager->Clear();
    const TvkoOfferRow* O = nullptr;
    for (const TvkoOfferRow& R : Box->Offers)
      if (R.Id == (C.Late ? Late : Other)) O = &R;
    ASSERT_NE(O, nullptr);
    // One room of the offer typed into its category's "Заезды".
    TgarGridDBDataController* M = View->MasterGridView->DataController();
    for (int R = 0; R < M->RecordCount(); ++R)
      if (VarToIntOrZero(M->GetFieldValue(R, M->DataSet()->FieldByName("RoomCategoryId"))) == O->RoomCategoryId) {
        View->MasterGridView->ExpandMasterRecord(R, true);
        QApplication::processEvents();
        TgarGridDBTableView* Offers = View->MasterGridView->DetailViewOfRecord(R);
        ASSERT_NE(Offers, nullptr);
        TgarGridDBDataController* D = Offers->DataController();
        for (int Row = 0; Row < D->rowCount(); ++Row)
          if (VarToIntOrZero(D->GetFieldValue(RecordOfRow(D, Row), D->DataSet()->FieldByName("Id"))) == O->Id)
            View->SetOfferRooms(D, RecordOfRow(D, Row), Variant(1));
      }
    ASSERT_EQ(View->ReserveManager->Count(), 1);
    Agree = C.Agree;
    View->OrderPrice();
    EXPECT_EQ(Questions.size(), C.Questions) << C.Late << C.Agree;
    EXPECT_EQ(Dialogs, C.Dialogs) << C.Late << C.Agree;
  }
  ASSERT_FALSE(Questions.empty());
  EXPECT_EQ(Questions.front(), AfterStopSaleText);
  Box->Confirm = nullptr;
}

// Up from a room category (or Left and Shift+Tab in its first column) goes into the last offer of
// the open category above it; other keys, or a closed category above, keep to the categories.
TEST(PlacesAvailabilityEndToEnd, KeysLeavingACategoryUpwardsGoIntoTheLastOfferOfTheOpenCategoryAbove) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  auto* View = OpenTourStarts(Client);
  ASSERT_NE(View, nullptr);
  TgarGridDBTableView* Master = View->MasterGridView;
  TgarGridDBDataController* M = Master->DataController();
  ASSERT_GE(M->rowCount(), 3);
  const int Above = RecordOfRow(M, 0);
  Master->ExpandMasterRecord(Above, true);
  QApplication::processEvents();
  TgarGridDBTableView* Offers = Master->DetailViewOfRecord(Above, View->DetailTableViewLevel);
  ASSERT_NE(Offers, nullptr);
  const int Last = Offers->DataController()->rowCount() - 1;
  ASSERT_GE(Last, 0);
  const int Shown = Master->header()->logicalIndex(0);
  struct Case {
    int Row, Column;  // the focused category's row and column (-1: the first shown)
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    bool IntoOffers;
  } Cases[] = {{1, -1, Qt::Key_Up, Qt::NoModifier, true},
               {1, -1, Qt::Key_Left, Qt::NoModifier, true},
               {1, -1, Qt::Key_Backtab, Qt::ShiftModifier, true},
               {1, M->IndexOfColumn(M->ColumnByName("MasterGridViewAvail")), Qt::Key_Left, Qt::NoModifier, false},
               {1, -1, Qt::Key_Down, Qt::NoModifier, false},
               {2, -1, Qt::Key_Up, Qt::NoModifier, false}};
  for (const Case& C : Cases) {
    Offers->setCurrentIndex(QModelIndex());
    Master->setCurrentIndex(M->index(C.Row, C.Column < 0 ? Shown : C.Column));
    QTest::keyClick(Master, C.Key, C.Modifiers);
    const QModelIndex In = Offers->currentIndex();
    EXPECT_EQ(In.isValid() && In.row() == Last, C.IntoOffers) << C.Row << " " << C.Key;
  }
  // The row above on its "Подробно" tab: the key stays with the rows.
  ASSERT_TRUE(ShowDetailLevel(Master, Above, View->DetailGridLevel));
  Offers->setCurrentIndex(QModelIndex());
  Master->setCurrentIndex(M->index(1, Shown));
  QTest::keyClick(Master, Qt::Key_Up);
  EXPECT_FALSE(Offers->currentIndex().isValid());
  EXPECT_EQ(Master->currentIndex().row(), 0);
}

// Opening a room category's row focuses it in either mode; the detail of a row already open keeps
// its rows and the tab the user picked, and a row opened again comes back at that tab.
TEST(PlacesAvailabilityEndToEnd, OpeningARoomCategoryFocusesItsRowAndKeepsTheDetailsAndTheirTabs) {
  const struct {
    const char* Mode;
    bool StartDates, BoardTab;
  } Cases[] = {{"the trip period", false, true}, {"start dates at \"Заезды\"", true, false}, {"start dates at \"Подробно\"", true, true}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Mode);
    TClientOnStandIn Client;
    ASSERT_TRUE(Client.Started());
    TvkoAbodePlacesAvailabilityExViewFrame* View = nullptr;
    if (C.StartDates) {
      View = OpenTourStarts(Client);
    } else {
      View = OpenJuneBoardOfHotel(Client, 1);
      ASSERT_NE(View, nullptr);
    }
    ASSERT_NE(View, nullptr);
    ASSERT_EQ(View->OffersMode(), C.StartDates);
    TgarGridDBTableView* Master = View->MasterGridView;
    TgarGridDBDataController* M = Master->DataController();
    ASSERT_GE(M->RecordCount(), 2);
    TgarDataGridLevel* Level = C.BoardTab ? View->DetailGridLevel : View->DetailTableViewLevel;
    auto CategoryOf = [M](int Record) { return M->GetFieldValue(Record, M->DataSet()->FieldByName("RoomCategoryId")); };
    auto DetailOf = [&](int Record) -> QWidget* {
      if (C.BoardTab) return View->CategoryBoardOf(Record);
      return Master->DetailViewOfRecord(Record, Level);
    };
    auto RowsOf = [&](QWidget* W) {
      if (auto* Board = qobject_cast<TgarBoardView*>(W)) return Board->RowCount();
      auto* Offers = qobject_cast<TgarGridDBTableView*>(W);
      return Offers ? Offers->DataController()->rowCount() : -1;
    };
    // A row shown at its board waits for its category's lines.
    auto Opened = [&](int Record) {
      QApplication::processEvents();
      if (ShownDetailLevel(Master, Record) != View->DetailGridLevel) return true;
      return WaitUntil([&] { return View->IsCategoryLoaded(CategoryOf(Record)); });
    };
    const int First = RecordOfRow(M, 0), Second = RecordOfRow(M, 1);
    Master->FocusRecord(First);
    Master->ExpandMasterRecord(Second, true);
    if (C.StartDates && C.BoardTab) {
      ASSERT_TRUE(ShowDetailLevel(Master, Second, View->DetailGridLevel));
    }
    ASSERT_TRUE(Opened(Second));
    EXPECT_EQ(Master->FocusedRecordIndex(), Second) << "the row opened takes the focus";
    const QPointer<QWidget> Detail = DetailOf(Second);
    ASSERT_FALSE(Detail.isNull());
    const int Rows = RowsOf(Detail);
    EXPECT_GT(Rows, 0);
    // The row above opened: it takes the focus; the one open keeps its detail, rows and tab.
    Master->ExpandMasterRecord(First, true);
    ASSERT_TRUE(Opened(First));
    EXPECT_EQ(Master->FocusedRecordIndex(), First);
    EXPECT_EQ(DetailOf(Second), Detail.data()) << "the open detail is not made anew";
    EXPECT_EQ(RowsOf(Detail), Rows);
    EXPECT_EQ(ShownDetailLevel(Master, Second), Level);
    EXPECT_TRUE(Master->IsMasterRecordExpanded(Second));
    // Closed and opened again: focused, at the tab it showed.
    Master->ExpandMasterRecord(Second, false);
    Master->FocusRecord(First);
    Master->ExpandMasterRecord(Second, true);
    QApplication::processEvents();
    EXPECT_EQ(Master->FocusedRecordIndex(), Second);
    EXPECT_EQ(ShownDetailLevel(Master, Second), Level);
    EXPECT_EQ(RowsOf(DetailOf(Second)), Rows);
  }
}

// The start-date search's category row shows "Подробно" and "Заезды" as tabs, opening at the
// offers; "Подробно" loads the category's board once shown, over the date range the search set for
// its offers; each tab's hint is its own.
TEST(PlacesAvailabilityEndToEnd, AStartDateCategoryShowsItsOffersAndItsBoardOnTabs) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  auto* View = OpenTourStarts(Client);
  ASSERT_NE(View, nullptr);
  TvkoReservationBoardLoadBox* Box = View->vkoHotelReservationBoardLoadBox.get();
  // The date grid spans the first start to the last one plus the longest stay (a week).
  EXPECT_TRUE(View->OffersRangeSet);
  EXPECT_EQ(View->Board->HotelGrid()->BoardParams->BeginDate, June1);
  EXPECT_EQ(View->Board->HotelGrid()->BoardParams->EndDate, June5 + 7);
  TgarGridDBTableView* Master = View->MasterGridView;
  TgarGridDBDataController* M = Master->DataController();
  const int Record = ExpandFirstCategory(View);
  const int32_t Category = VarToIntOrZero(M->GetFieldValue(Record, M->DataSet()->FieldByName("RoomCategoryId")));
  size_t OfCategory = 0;
  for (const TvkoOfferRow& O : Box->Offers) OfCategory += O.RoomCategoryId == Category;
  TgarGridDBTableView* Offers = Master->DetailViewOfRecord(Record, View->DetailTableViewLevel);
  ASSERT_NE(Offers, nullptr);
  QTabWidget* Tabs = DetailTabsOf(Offers);
  ASSERT_NE(Tabs, nullptr);
  ASSERT_EQ(Tabs->count(), 2);
  EXPECT_EQ(Tabs->tabText(0).toStdString(), "Подробно");
  EXPECT_EQ(Tabs->tabText(1).toStdString(), "Заезды");
  EXPECT_EQ(ShownDetailLevel(Master, Record), View->DetailTableViewLevel) << "the row opens at its offers";
  EXPECT_TRUE(Offers->isVisible());
  EXPECT_FALSE(View->IsCategoryLoaded(Variant(Category))) << "the board waits for its tab";
  EXPECT_EQ(DetailTabHint(Master, Record, View->DetailTableViewLevel), "Заезды - " + std::to_string(OfCategory));
  EXPECT_EQ(DetailTabHint(Master, Record, View->DetailGridLevel),
            "Загруженных предложений - " + std::to_string(Box->Offers.size()));
  EXPECT_TRUE(View->HasSelectedCell()) << "an open list of offers counts";
  const size_t Found = Box->Offers.size();
  // The user clicks "Подробно": the category's lines come in on the board; the offers stay.
  QTest::mouseClick(Tabs->tabBar(), Qt::LeftButton, Qt::NoModifier, Tabs->tabBar()->tabRect(0).center());
  EXPECT_EQ(ShownDetailLevel(Master, Record), View->DetailGridLevel);
  ASSERT_TRUE(WaitUntil([&] { return View->IsCategoryLoaded(Variant(Category)); }));
  QApplication::processEvents();
  TgarBoardView* Lines = View->CategoryBoardOf(Record);
  ASSERT_NE(Lines, nullptr);
  EXPECT_TRUE(Lines->isVisible());
  ASSERT_GT(Lines->RowCount(), 0);
  for (int32_t R = 0; R < Lines->RowCount(); ++R)
    EXPECT_EQ(VarToIntOrZero(Box->LineValue(Lines->RowAt(R).Key, "RoomCategoryId")), Category);
  EXPECT_TRUE(View->OffersMode());
  EXPECT_TRUE(Box->GetOffersMode());
  EXPECT_EQ(Box->Offers.size(), Found);
  EXPECT_EQ(M->RecordCount(), int(Box->Summary.Rows().size())) << "the rows stay the offers' categories";
  EXPECT_FALSE(View->HasSelectedCell()) << "no list of offers shows";
  Master->FocusRecord(Record);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(View, "HotelSearchOffersCategoryBoard").empty());
  // Back to the offers.
  QTest::mouseClick(Tabs->tabBar(), Qt::LeftButton, Qt::NoModifier, Tabs->tabBar()->tabRect(1).center());
  EXPECT_EQ(ShownDetailLevel(Master, Record), View->DetailTableViewLevel);
  EXPECT_TRUE(View->HasSelectedCell());
  // The trip period: the whole board's categories again, not the one loaded for its tab; no tabs.
  ASSERT_TRUE(View->SetActivePage(View->tsParams));
  QApplication::processEvents();
  PressBySpace(View->rbPeriod);
  ASSERT_FALSE(View->OffersMode());
  SetParam(View, "BeginDate", Variant(TDateTime(June1)));
  SetParam(View, "EndDate", Variant(TDateTime(June1 + 10)));
  ASSERT_TRUE(View->SetActivePage(View->tsView));
  ASSERT_TRUE(WaitUntil([&] { return View->MasterOfBoard; }));
  EXPECT_FALSE(Box->GetOffersMode());
  EXPECT_FALSE(View->OffersRangeSet);
  std::set<int32_t> Categories;
  for (int R = 0; R < M->RecordCount(); ++R) Categories.insert(VarToIntOrZero(M->GetFieldValue(R, M->DataSet()->FieldByName("RoomCategoryId"))));
  EXPECT_GT(Categories.size(), 1u);
  const int First = RecordOfRow(M, 0);
  Master->ExpandMasterRecord(First, true);
  ASSERT_TRUE(WaitUntil([&] { return View->IsCategoryLoaded(M->GetFieldValue(First, M->DataSet()->FieldByName("RoomCategoryId"))); }));
  QApplication::processEvents();
  EXPECT_TRUE(Master->IsMasterRecordExpanded(First));
  EXPECT_EQ(ShownDetailLevel(Master, First), View->DetailGridLevel);
  EXPECT_EQ(DetailTabsOf(View->CategoryBoardOf(First)), nullptr);
}

// The link under a category's offers switches the request mode, unless the first picked offer's
// rooms are guaranteed; in the mode the picked rooms become an availability request of the tour.
TEST(PlacesAvailabilityEndToEnd, PickedOffersBecomeAnAvailabilityRequestInTheRequestMode) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  auto* View = OpenTourStarts(Client);
  ASSERT_NE(View, nullptr);
  const int Record = ExpandFirstCategory(View);
  TgarGridDBTableView* Offers = View->MasterGridView->DetailViewOfRecord(Record);
  ASSERT_NE(Offers, nullptr);
  TgarGridDBDataController* O = Offers->DataController();
  auto* Box = PrecisePriceBoxOfLine(View, Record);
  ASSERT_NE(Box, nullptr);
  ASSERT_TRUE(Box->lTempWarning->isVisibleTo(View));
  EXPECT_TRUE(Box->lTempWarning->text().contains("Запросить наличие"));
  // An offer with its rooms left: the rooms are guaranteed, no request.
  int Guaranteed = -1;
  for (int Row = 0; Row < O->rowCount() && Guaranteed < 0; ++Row)
    if (VarToIntOrZero(O->GetFieldValue(RecordOfRow(O, Row), O->DataSet()->FieldByName("Quantity"))) > 0) Guaranteed = Row;
  ASSERT_GE(Guaranteed, 0);
  View->SetOfferRooms(O, RecordOfRow(O, Guaranteed), Variant(2));
  std::vector<std::string> Said;
  AnswerModalFormsYes(Said);
  emit Box->lTempWarning->linkActivated("aL");
  FailUnansweredModalForms();
  EXPECT_EQ(Said, std::vector<std::string>{"В выбранном предложении наличие номеров гарантировано."});
  EXPECT_FALSE(View->RequestMode);
  // Nothing picked: the mode goes on and the booking command asks for a request.
  View->ReserveManager->Clear();
  emit Box->lTempWarning->linkActivated("aL");
  ASSERT_TRUE(View->RequestMode);
  EXPECT_TRUE(Box->lTempWarning->text().contains("Отменить запрос наличия"));
  EXPECT_EQ(View->bOffersReservationDlg->text().toStdString(), "Просмотр и оформление запроса наличия");
  View->SetOfferRooms(O, RecordOfRow(O, Guaranteed), Variant(2));
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(View, "HotelSearchRequestMode").empty());
  Variant Opened;
  View->OpenAvailabilityRequest = [&](const Variant& Key) { Opened = Key; };
  std::string Text;
  AvailabilityRequestDialogRunHook() = [&](TvkoAvailabilityRequestOfferListDialog& D) -> int {
    EXPECT_EQ(D.gvOffers->rowCount(), 1);
    if (D.gvOffers->rowCount() > 0 && D.gvOffers->item(0, 2)) Text = D.gvOffers->item(0, 2)->text().toStdString();
    D.show();
    D.vkoOrderBookCustomerBox->rbTouragency->click();
    D.vkoOrderBookCustomerBox->eTouragencyId->SetEditValueAsTyped(Variant(3), true);
    QApplication::processEvents();
    QTest::mouseClick(D.bOK, Qt::LeftButton);
    return int(D.result());
  };
  QTest::mouseClick(View->bOffersReservationDlg, Qt::LeftButton);
  AvailabilityRequestDialogRunHook() = nullptr;
  ASSERT_FALSE(VarIsEmptyValue(Opened));
  EXPECT_NE(Text.find("2 номера"), std::string::npos) << Text;
  TAppServerDatabase Db(Client.Dir.path().toStdString() + "/appserver.db");
  std::lock_guard G(Db.Lock());
  const auto Book = Db.Query("SELECT Status FROM vko_orderbook WHERE Id = :b", {{"b", Opened}});
  ASSERT_EQ(Book.Rows.size(), 1u);
  EXPECT_EQ(VarToIntOrZero(Book.Rows[0][0]), 9) << "a book in the status of an availability request";
}

// Offers that come in later portions wait until the user asks for them: the view says how many
// wait, and "Показать..." brings them into the lists with the opened category kept open.
TEST(PlacesAvailabilityEndToEnd, OffersOfLaterPortionsJoinTheListsWhenTheUserAsks) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  auto* View = OpenHotelSearch(Client);
  ASSERT_NE(View, nullptr);
  View->window()->resize(1280, 760);
  TvkoReservationBoardLoadBox* Box = View->vkoHotelReservationBoardLoadBox.get();
  // The smallest portion: the stand-in answers the tour's hotels one by one.
  Box->OfferPortionSize = 1;
  ASSERT_TRUE(SearchTourStarts(View));
  TgarGridDBDataController* M = View->MasterGridView->DataController();
  const size_t First = Box->Offers.size();
  const int FirstCategories = M->RecordCount();
  ASSERT_GT(First, 0u);
  ASSERT_TRUE(WaitUntil([&] { return !Box->IsOfferPolling(); }, 60000));
  QApplication::processEvents();
  ASSERT_TRUE(View->lOffersShow->isVisibleTo(View));
  EXPECT_FALSE(View->aniWait->isVisibleTo(View)) << "the search is over";
  const std::string Waiting = View->lNewDataAvail->text().toStdString();
  EXPECT_EQ(Box->Offers.size(), First) << "nothing joins before the user asks";
  EXPECT_EQ(M->RecordCount(), FirstCategories);
  EXPECT_FALSE(RenderWidgetToPng(View, "HotelSearchOffersWaiting").empty());
  const int Opened = RecordOfRow(M, 0);
  const Variant OpenedCategory = M->GetFieldValue(Opened, M->DataSet()->FieldByName("RoomCategoryId"));
  View->MasterGridView->ExpandMasterRecord(Opened, true);
  QApplication::processEvents();
  emit View->lOffersShow->linkActivated("show");
  QApplication::processEvents();
  ASSERT_GT(Box->Offers.size(), First);
  EXPECT_EQ(Waiting, "Загрузка предложений закончена. Для просмотра доступно еще " + std::to_string(Box->Offers.size() - First) +
                         " предложений.");
  EXPECT_GT(M->RecordCount(), FirstCategories) << "the next hotel's room categories";
  EXPECT_FALSE(View->lOffersShow->isVisibleTo(View));
  EXPECT_FALSE(View->lNewDataAvail->isVisibleTo(View));
  int Kept = -1;
  for (int R = 0; R < M->RecordCount(); ++R)
    if (VarSameValues(M->GetFieldValue(R, M->DataSet()->FieldByName("RoomCategoryId")), OpenedCategory)) Kept = R;
  ASSERT_GE(Kept, 0);
  EXPECT_TRUE(View->MasterGridView->IsMasterRecordExpanded(Kept));
  View->MasterGridView->FocusRecord(Kept);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(View, "HotelSearchOffersShown").empty());
}

// A request's whole road from the desktop: the start-date search finds a room on request, the
// link of its category's price box turns the booking into a request, the request is sent for an
// agency and its editor opens; "Запросы наличия" lists it; opened from its row the hotel's
// confirmation is checked and saved, "Забронировать" books it and the request is the order book.
TEST(PlacesAvailabilityEndToEnd, ARequestMadeFromTheSearchIsListedConfirmedAndBookedFromItsEditor) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  TAppServerDatabase Db(Client.Dir.path().toStdString() + "/appserver.db");
  {
    // The second hotel of the tour's stay sells its season quota (8) on request in early June.
    std::lock_guard G(Db.Lock());
    Db.Execute("INSERT INTO vkc_hotelquotastopsale (Id, HotelQuotaId, RoomCategoryId, BeginDate, EndDate, ByRequest) "
               "VALUES (9001, 8, NULL, :b, :e, 1)",
               {{"b", Variant(June1)}, {"e", Variant(June5 + 10)}});
  }
  auto* View = OpenTourStarts(Client);
  ASSERT_NE(View, nullptr);
  // A room category with an offer on request, opened.
  TgarGridDBDataController* M = View->MasterGridView->DataController();
  TvkoReservationBoardLoadBox* Box = View->vkoHotelReservationBoardLoadBox.get();
  int Master = -1;
  for (int Row = 0; Row < M->rowCount() && Master < 0; ++Row) {
    const int32_t Category = VarToIntOrZero(M->GetFieldValue(RecordOfRow(M, Row), M->DataSet()->FieldByName("RoomCategoryId")));
    for (const TvkoOfferRow& O : Box->Offers)
      if (O.RoomCategoryId == Category && O.Quantity == -1) Master = RecordOfRow(M, Row);
  }
  ASSERT_GE(Master, 0) << "the search found no room on request";
  View->MasterGridView->ExpandMasterRecord(Master, true);
  QApplication::processEvents();
  TgarGridDBTableView* Offers = View->MasterGridView->DetailViewOfRecord(Master);
  ASSERT_NE(Offers, nullptr);
  TgarGridDBDataController* O = Offers->DataController();
  int OnRequest = -1;
  for (int Row = 0; Row < O->rowCount() && OnRequest < 0; ++Row)
    if (VarToIntOrZero(O->GetFieldValue(RecordOfRow(O, Row), O->DataSet()->FieldByName("Quantity"))) == -1) OnRequest = RecordOfRow(O, Row);
  ASSERT_GE(OnRequest, 0);
  const int32_t HotelId = VarToIntOrZero(O->GetFieldValue(OnRequest, O->DataSet()->FieldByName("HotelId")));
  const int32_t OfferId = VarToIntOrZero(O->GetFieldValue(OnRequest, O->DataSet()->FieldByName("Id")));
  const auto Offer = std::find_if(Box->Offers.begin(), Box->Offers.end(), [OfferId](const TvkoOfferRow& R) { return R.Id == OfferId; });
  ASSERT_NE(Offer, Box->Offers.end());
  const std::string HotelName = Offer->HotelName;
  View->SetOfferRooms(O, OnRequest, Variant(1));
  auto* Price = PrecisePriceBoxOfLine(View, Master);
  ASSERT_NE(Price, nullptr);
  emit Price->lTempWarning->linkActivated("aL");
  ASSERT_TRUE(View->RequestMode) << "an offer on request may be asked for";
  ASSERT_EQ(View->bOffersReservationDlg->text().toStdString(), "Просмотр и оформление запроса наличия");
  // The request for «Солнечный берег» (3): sent, its editor opens on it.
  AvailabilityRequestDialogRunHook() = [&](TvkoAvailabilityRequestOfferListDialog& D) -> int {
    EXPECT_EQ(D.gvOffers->rowCount(), 1);
    D.show();
    D.vkoOrderBookCustomerBox->rbTouragency->click();
    D.vkoOrderBookCustomerBox->eTouragencyId->SetEditValueAsTyped(Variant(3), true);
    D.resize(900, 420);
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(&D, "AvailabilityRequestOfferList").empty());
    QTest::mouseClick(D.bOK, Qt::LeftButton);
    return int(D.result());
  };
  QTest::mouseClick(View->bOffersReservationDlg, Qt::LeftButton);
  AvailabilityRequestDialogRunHook() = nullptr;
  TvkoAvailabilityRequestEditFrame* Made = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (Made = OpenWindowOf<TvkoAvailabilityRequestEditFrame>()) != nullptr; }, 30000));
  auto One = [&Db](const std::string& Sql, const Variant& Key) {
    std::lock_guard G(Db.Lock());
    const auto Rows = Db.Query(Sql, {{"k", Key}}).Rows;
    return Rows.empty() ? Variant::Null() : Rows[0][0];
  };
  // The new request is read from the main database, not from a replica that may not hold it yet.
  auto* MadeData = dynamic_cast<TgarCustomClientDataSet*>(Made->DataSet());
  ASSERT_NE(MadeData, nullptr);
  EXPECT_TRUE(MadeData->ProhibitUseRepl());
  const Variant Key = Made->DataFrame()->GetDataSet()->FieldByName("Id")->Value();
  ASSERT_FALSE(VarIsEmptyValue(Key));
  EXPECT_EQ(VarToIntOrZero(One("SELECT Status FROM vko_orderbook WHERE Id = :k", Key)), 9);
  const int32_t Number = VarToIntOrZero(One("SELECT DocNumber FROM vko_orderbook WHERE Id = :k", Key));
  ASSERT_NE(Number, 0);
  ASSERT_EQ(Made->OrderLinks(1), std::vector<std::string>{"Аннулировать"}) << "not confirmed yet";
  Made->window()->close();
  QApplication::processEvents();
  // The list: the request, with its hotel, neither sent nor confirmed.
  TvkoAvailabilityRequestViewFrame* List = OpenList(Client);
  ASSERT_NE(List, nullptr);
  SetParam(List, "DocNumbers", Variant(std::to_string(Number)));
  ASSERT_TRUE(List->SetActivePage(List->tsView));
  std::map<int32_t, TShown> Rows = Shown(List);
  ASSERT_EQ(Rows.count(Number), 1u);
  EXPECT_EQ(Rows[Number].Status, 9);
  EXPECT_FALSE(VarToBoolOrFalse(Rows[Number].Confirmed));
  EXPECT_NE(Rows[Number].Hotels.find(HotelName), std::string::npos) << Rows[Number].Hotels << " / " << HotelName;
  // Opened from its row: the hotel's confirmation checked and saved, then booked from its link.
  List->OpenRequest();
  TvkoAvailabilityRequestEditFrame* Editor = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (Editor = OpenWindowOf<TvkoAvailabilityRequestEditFrame>()) != nullptr; }, 30000));
  TgarGridDBTableView* V = Editor->gvOrders;
  const QModelIndex Confirmed = OrderCell(V, 1, "gvOrdersIsConfirmed");
  ASSERT_TRUE(Confirmed.isValid());
  ASSERT_TRUE(V->DataController()->setData(Confirmed, Qt::Checked, Qt::CheckStateRole));
  ASSERT_EQ(Editor->OrderLinks(1), (std::vector<std::string>{"Забронировать", "Аннулировать"}));
  ASSERT_TRUE(Editor->Apply());
  EXPECT_EQ(VarToIntOrZero(One("SELECT MIN(r.IsConfirmed) FROM vko_abodeorderroom r JOIN vko_abodeorder a ON a.Id = r.AbodeOrderId "
                               "WHERE a.OrderBookId = :k", Key)), 1);
  bool Booked = false;
  Editor->RunDialog = [&](TvkoAbodeReservationDialog& Base) {
    auto& D = dynamic_cast<TvkoAbodeReservationRegistryDialog&>(Base);
    EXPECT_EQ(D.RequestBlock().OrderNumber, 1);
    EXPECT_GT(D.ChosenRooms(), 0) << "the request's room";
    std::vector<std::string> Names;
    for (int32_t R = 0; R < D.vkoOrderBookCommonLightEditBox->TouristCount(); ++R) Names.push_back("Турист " + std::to_string(R + 1));
    EXPECT_FALSE(Names.empty());
    Booked = BookWithTouristsNamed(D, Names);
    return Booked ? int(QDialog::Accepted) : int(QDialog::Rejected);
  };
  PressOrderLink(V, 1, 0);
  ASSERT_TRUE(WaitUntil([&] { return Booked; }));
  // The request is the order book now, its room booked in the hotel of the offer; its editor opens.
  EXPECT_EQ(VarToIntOrZero(One("SELECT Status FROM vko_orderbook WHERE Id = :k", Key)), 1);
  EXPECT_EQ(VarToIntOrZero(One("SELECT COUNT(*) FROM vko_abodeorder WHERE OrderBookId = :k AND HotelId = " + std::to_string(HotelId), Key)), 1);
  EXPECT_GE(VarToIntOrZero(One("SELECT COUNT(*) FROM vko_tourist WHERE OrderBookId = :k", Key)), 1);
  TvkoOrderBookEditFrame* Book = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (Book = OpenWindowOf<TvkoOrderBookEditFrame>()) != nullptr; }, 30000));
  Book->window()->resize(1280, 760);
  QApplication::processEvents();
  // The employee made it: no mark of a book made over the Internet.
  EXPECT_FALSE(VarIsEmptyValue(One("SELECT CreatorEmployeeId FROM vko_orderbook WHERE Id = :k", Key)));
  EXPECT_FALSE(Book->pInternet->isVisibleTo(Book));
  EXPECT_FALSE(RenderWidgetToPng(Book->window(), "RequestBookedFromTheSearch").empty());
  Book->window()->close();
}

// Back on the view page every category's promo box takes the main box's action; the main box looks
// for its action at the hotel chosen in the hotel list and drops one that does not apply there.
TEST(PlacesAvailabilityEndToEnd, TheMainPromoActionFollowsTheHotelAndReachesTheCategoriesOnTheViewPage) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  auto* View = OpenTourStarts(Client);
  ASSERT_NE(View, nullptr);
  auto* Box = PrecisePriceBoxOfLine(View, ExpandFirstCategory(View));
  ASSERT_NE(Box, nullptr);
  Box->SetPromoActionId(Variant(5));
  ASSERT_TRUE(View->SetActivePage(View->tsParams));
  ASSERT_TRUE(View->SetActivePage(View->tsView));
  EXPECT_TRUE(VarIsEmptyValue(Box->GetPromoActionId())) << "the main box has none";
  // The server finds the winter action at any hotel but «Горный воздух» (2).
  std::vector<int32_t> Hotels;
  FindPromoActionHook() = [&Hotels](const Variant& Id, const std::string&, const TvkcPromoActionFilter& F) {
    Hotels.push_back(VarToIntOrZero(F.HotelId));
    return VarToIntOrZero(F.HotelId) == 2 ? Variant() : Id;
  };
  ASSERT_TRUE(View->SetActivePage(View->tsParams));
  View->vkcPromoActionBox->SetPromoActionId(Variant(5));
  struct Case {
    int32_t Hotel;
    bool Kept;
  } Cases[] = {{1, true}, {2, false}};
  for (const Case& C : Cases) {
    SetEditValueAsUser(View->vkcGetHotelListFrame->cbHotelId, Variant(C.Hotel));
    ASSERT_FALSE(Hotels.empty()) << C.Hotel;
    EXPECT_EQ(Hotels.back(), C.Hotel);
    EXPECT_EQ(VarToIntOrZero(View->vkcPromoActionBox->GetPromoActionId()) == 5, C.Kept) << C.Hotel;
  }
  FindPromoActionHook() = nullptr;
}

TEST(PlacesAvailabilityEndToEnd, StartDatesListTheRoomCategoriesWithTheirAvailabilityAndTheOffersOfEachUnderIt) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  auto* View = OpenTourStarts(Client);
  ASSERT_NE(View, nullptr);
  // The offers take the page; the board gives way.
  EXPECT_TRUE(View->pOffers->isVisibleTo(View));
  EXPECT_FALSE(View->Board->isVisibleTo(View));
  TvkoReservationBoardLoadBox* Box = View->vkoHotelReservationBoardLoadBox.get();
  ASSERT_FALSE(Box->Offers.empty());
  EXPECT_EQ(Box->BoardParams().AdditionalDays, 0);
  // One row a room category of the offers, named, with its availability and its price.
  TgarGridDBDataController* M = View->MasterGridView->DataController();
  ASSERT_EQ(M->RecordCount(), int(Box->Summary.Rows().size()));
  const std::set<std::string> Levels{"Нет свободных", "Только по запросу", "Мало", "Много"};
  for (int R = 0; R < M->RecordCount(); ++R) {
    EXPECT_FALSE(CellText(M, R, "MasterGridViewHotelId").empty()) << R;
    EXPECT_FALSE(CellText(M, R, "MasterGridViewRoomCategoryId").empty()) << R;
    EXPECT_EQ(Levels.count(CellText(M, R, "MasterGridViewAvail")), 1u) << CellText(M, R, "MasterGridViewAvail");
    EXPECT_FALSE(CellText(M, R, "MasterGridViewMinPrice").empty()) << R;
    EXPECT_FALSE(CellText(M, R, "MasterGridViewBaseSeatQuantity").empty()) << R;
  }
  // A hotel with a site («Морская звезда»): its name is a link, a click opens the site.
  {
    int Sea = -1;
    for (int R = 0; R < M->RecordCount() && Sea < 0; ++R)
      if (VarToIntOrZero(M->GetFieldValue(R, M->DataSet()->FieldByName("HotelId"))) == 1) Sea = R;
    ASSERT_GE(Sea, 0);
    TgarGridColumn* Hotel = M->ColumnByName("MasterGridViewHotelId");
    EXPECT_EQ(Hotel->OnGetContentStyle(M, Sea, Hotel), &VkcStyles().srHyperLink);
    std::vector<std::string> Opened;
    const auto SavedOpen = OpenWebLinkHook();
    OpenWebLinkHook() = [&Opened](const std::string& Address) { Opened.push_back(Address); };
    QApplication::processEvents();
    const QRect Cell = View->MasterGridView->visualRect(M->IndexOfRecord(Sea, M->IndexOfColumn(Hotel)));
    QTest::mouseClick(View->MasterGridView->viewport(), Qt::LeftButton, Qt::NoModifier, Cell.center());
    OpenWebLinkHook() = SavedOpen;
    EXPECT_EQ(Opened, std::vector<std::string>{"https://seastar.example"});
  }
  // The header of the on-arrival mark says nothing; the others say what they hold.
  EXPECT_EQ(M->headerData(M->IndexOfColumn(M->ColumnByName("MasterGridViewOnArrivalPayment")), Qt::Horizontal).toString(),
            QString());
  EXPECT_EQ(M->headerData(M->IndexOfColumn(M->ColumnByName("MasterGridViewAvail")), Qt::Horizontal).toString(),
            QString("Доступность"));
  // "Заезды" under the first category: its offers, and only its.
  const int32_t Category = VarToIntOrZero(M->GetFieldValue(0, M->DataSet()->FieldByName("RoomCategoryId")));
  size_t OfCategory = 0;
  for (const TvkoOfferRow& O : Box->Offers) OfCategory += O.RoomCategoryId == Category;
  View->MasterGridView->ExpandMasterRecord(0, true);
  QApplication::processEvents();
  TgarGridDBTableView* Detail = View->MasterGridView->DetailViewOfRecord(0);
  ASSERT_NE(Detail, nullptr);
  TgarGridDBDataController* O = Detail->DataController();
  EXPECT_EQ(O->rowCount(), int(OfCategory));
  for (int R = 0; R < O->rowCount(); ++R) {
    const int Record = O->index(R, 0).data(TgarGridDBDataController::RecordIndexRole).toInt();
    EXPECT_EQ(VarToIntOrZero(O->GetFieldValue(Record, O->DataSet()->FieldByName("RoomCategoryId"))), Category);
    EXPECT_FALSE(CellText(O, Record, "gvMasterPrices").empty());
    // The common offers view: the search's tour, the placing of the tourists searched for.
    EXPECT_EQ(CellText(O, Record, "gvMasterTourId"), "Сочи: море и горы");
    if (!VarIsEmptyValue(O->GetFieldValue(Record, O->DataSet()->FieldByName("RoomPlacingId")))) {
      EXPECT_FALSE(CellText(O, Record, "gvMasterRoomPlacingId").empty());
    }
  }
  View->MasterGridView->FocusRecord(0);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(View, "HotelSearchOffers").empty());
  // An offer opened: its places as the search found them (kind of place, tourist type, how many).
  {
    const int OfferRecord = RecordOfRow(O, 0);
    const int32_t OfferId = VarToIntOrZero(O->GetFieldValue(OfferRecord, O->DataSet()->FieldByName("Id")));
    const auto Offer = std::find_if(Box->Offers.begin(), Box->Offers.end(), [OfferId](const TvkoOfferRow& R) { return R.Id == OfferId; });
    ASSERT_NE(Offer, Box->Offers.end());
    ASSERT_FALSE(Offer->Places.empty());
    Detail->ExpandMasterRecord(OfferRecord, true);
    QApplication::processEvents();
    TgarGridDBTableView* Places = Detail->DetailViewOfRecord(OfferRecord);
    ASSERT_NE(Places, nullptr);
    // A priced offer's places are its second level (without their nightly prices until the category
    // is priced again); an offer without a price shows the first, which lists its places all the same.
    const bool Priced = !VarIsEmptyValue(O->GetFieldValue(OfferRecord, O->DataSet()->FieldByName("Cost")));
    EXPECT_EQ(Places->objectName(), QString(Priced ? "gvPlacesExt" : "gvPlaces"));
    EXPECT_FALSE(Places->DataController()->ColumnByName("vrReservationVariantsPlaceAverCost")->Visible);
    TgarGridDBDataController* P = Places->DataController();
    ASSERT_EQ(P->rowCount(), int(Offer->Places.size()));
    std::multiset<std::tuple<int32_t, bool, int32_t>> Expected, Shown;
    for (const TvkoOfferPlace& Place : Offer->Places) Expected.insert({Place.TouristTypeId, Place.IsAdditional, Place.Quantity});
    auto Value = [P](int Record, const char* Field) { return P->GetFieldValue(Record, P->DataSet()->FieldByName(Field)); };
    for (int R = 0; R < P->rowCount(); ++R) {
      const int Place = RecordOfRow(P, R);
      Shown.insert({VarToIntOrZero(Value(Place, "TouristTypeId")), VarToBoolOrFalse(Value(Place, "IsAdditional")),
                    VarToIntOrZero(Value(Place, "Quantity"))});
      EXPECT_FALSE(CellText(P, Place, "gvPlaceTouristTypeId").empty()) << R;
      const std::string Kind = CellText(P, Place, "gvPlaceIsAdditional");
      EXPECT_TRUE(Kind == "Основное" || Kind == "Дополнительное" || Kind == "(Без места)") << Kind;
      EXPECT_EQ(CellText(P, Place, "gvPlaceQuantity"), std::to_string(VarToIntOrZero(Value(Place, "Quantity"))));
      // The services its tourists take, by name (the variants model of the offer).
      const auto Same = std::find_if(Offer->Places.begin(), Offer->Places.end(), [&](const TvkoOfferPlace& O) {
        return O.TouristTypeId == VarToIntOrZero(Value(Place, "TouristTypeId")) && O.IsAdditional == VarToBoolOrFalse(Value(Place, "IsAdditional"));
      });
      ASSERT_NE(Same, Offer->Places.end());
      EXPECT_EQ(CellText(P, Place, "gvPlaceServices").empty(), Same->Services.empty()) << CellText(P, Place, "gvPlaceServices");
    }
    EXPECT_EQ(Shown, Expected);
    EXPECT_FALSE(RenderWidgetToPng(View, "HotelSearchOfferPlaces").empty());
    Detail->ExpandMasterRecord(OfferRecord, false);
    // The closed offer's places go as the event loop gets to them.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_FALSE(Detail->IsMasterRecordExpanded(OfferRecord));
    for (TgarGridDBTableView* V : Detail->DetailViews()) EXPECT_FALSE(V->isVisibleTo(View)) << "a closed offer shows no places";
  }
  // The polling's news: what waits, and the link that shows it.
  struct Case {
    int32_t Pending;
    bool Finished, Overloaded;
    const char* Text;  // empty: hidden with the link
    bool Overload;
  };
  const Case Cases[] = {
      {5, true, false, "Загрузка предложений закончена. Для просмотра доступно еще 5 предложений.", false},
      {0, true, false, "", false},
      {3, false, true, "Продолжается загрузка предложений. Для просмотра доступно еще 3 предложений.", true},
      {0, false, false, "Продолжается загрузка предложений. Для просмотра доступно еще 0 предложений.", false},
  };
  for (const Case& C : Cases) {
    View->OffersProgress(C.Pending, C.Finished, C.Overloaded);
    EXPECT_EQ(View->lNewDataAvail->isVisibleTo(View), *C.Text != 0) << C.Pending;
    EXPECT_EQ(View->lOffersShow->isVisibleTo(View), *C.Text != 0) << C.Pending;
    if (*C.Text) {
      EXPECT_EQ(View->lNewDataAvail->text().toStdString(), C.Text);
    }
    EXPECT_EQ(View->lOverloaded->isVisibleTo(View), C.Overload) << C.Pending;
    // The animation plays while offers still come in; the overloaded server shows its picture.
    EXPECT_EQ(View->aniWait->isVisibleTo(View), !C.Finished) << C.Pending;
    EXPECT_EQ(View->imgOverloaded->isVisibleTo(View), C.Overload) << C.Pending;
    if (C.Overload) {
      QApplication::processEvents();
      EXPECT_FALSE(RenderWidgetToPng(View, "HotelSearchOffersStillLoading").empty());
    }
  }
  // "Показать..." with nothing waiting keeps the lists and the opened row.
  View->lOffersShowClick();
  EXPECT_EQ(M->RecordCount(), int(Box->Summary.Rows().size()));
  EXPECT_TRUE(View->MasterGridView->IsMasterRecordExpanded(0));
  // Rooms with an extra place: the superior ones alone; none of the tour's hotels has one of four main places.
  struct SeatCase {
    const char* Field;
    int32_t Seats;
    int Rows;  // -1: some
  };
  for (const SeatCase& C : {SeatCase{"ExtSeatQuantity", 1, -1}, SeatCase{"BaseSeatQuantity", 4, 0}}) {
    ASSERT_TRUE(View->SetActivePage(View->tsParams));
    SetParam(View, "BaseSeatQuantity", Variant::Null());
    SetParam(View, "ExtSeatQuantity", Variant::Null());
    SetParam(View, C.Field, Variant(C.Seats));
    ASSERT_TRUE(View->SetActivePage(View->tsView));
    if (C.Rows < 0) {
      EXPECT_GT(M->RecordCount(), 0) << C.Field;
    } else {
      EXPECT_EQ(M->RecordCount(), C.Rows) << C.Field;
    }
    for (int R = 0; R < M->RecordCount(); ++R) {
      EXPECT_EQ(CellText(M, R, "MasterGridViewExtSeatQuantity"), "1");
      EXPECT_EQ(CellText(M, R, "MasterGridViewRoomTypeId"), "SUP");
    }
  }
  ASSERT_TRUE(View->SetActivePage(View->tsParams));
  SetParam(View, "BaseSeatQuantity", Variant::Null());
  // Back to the trip period: the board again.
  QTest::keyClick(View->rbPeriod, Qt::Key_Space);
  SetParam(View, "BeginDate", Variant(TDateTime(June1)));
  SetParam(View, "EndDate", Variant(TDateTime(June1 + 10)));
  ASSERT_TRUE(View->SetActivePage(View->tsView));
  // The board's room categories in the rows, the board's period and buttons under them.
  EXPECT_TRUE(View->pOffers->isVisibleTo(View));
  EXPECT_TRUE(View->MasterOfBoard);
  EXPECT_TRUE(View->Board->isVisibleTo(View));
  EXPECT_FALSE(View->Board->ResourceGridView->isVisibleTo(View)) << "the boards are the categories'";
  EXPECT_FALSE(View->bOffersReservationDlg->isVisibleTo(View));
  EXPECT_TRUE(Box->Loaded);
}

TEST(PlacesAvailabilityEndToEnd, TheLastStartDateKeepsToTheTourAndTheSearchTakesTheCustomersPricing) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  auto* View = OpenHotelSearch(Client);
  ASSERT_NE(View, nullptr);
  ASSERT_TRUE(View->SetActivePage(View->tsParams));
  QApplication::processEvents();
  PressBySpace(View->rbBeginDatePeriod);
  ASSERT_TRUE(View->OffersMode());
  // The params start with the customer's (here the session's) pricing.
  std::shared_ptr<IvkoEnvironment> Env = View->GetCustomerEnvironment();
  ASSERT_NE(Env, nullptr);
  TDataSet* P = View->DataFrameParams();
  EXPECT_TRUE(VarSameValues(P->FieldByName("PriceListId")->Value(), Env->GetPriceListId()));
  EXPECT_TRUE(VarSameValues(P->FieldByName("CurrencyId")->Value(), Env->GetCurrencyId()));
  EXPECT_TRUE(VarSameValues(P->FieldByName("ExchangeRuleId")->Value(), Env->GetExchangeRuleId()));
  // «Сочи: море и горы» (from 46174) is sold in its season, summer 2026 (to 46295).
  constexpr double TourBegin = 46174, First = 46180, Within = 46200, AfterSeason = 46300;
  struct Case {
    const char* Name;
    Variant Tour, Begin;
    double Date;
    bool Error;
    double PutBack;  // 0: the date stays
  };
  const Case Cases[] = {
      {"no tour: any date", Variant::Null(), Variant::Null(), AfterSeason, false, 0},
      {"after the season", Variant(10), Variant::Null(), AfterSeason, true, TourBegin},
      {"after the season, a first start", Variant(10), Variant(TDateTime(First)), AfterSeason, true, First},
      {"before the first start", Variant(10), Variant(TDateTime(First)), TourBegin + 1, true, First},
      {"within", Variant(10), Variant(TDateTime(First)), Within, false, 0},
      {"no date", Variant(10), Variant::Null(), NoDate.Value, false, 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    SetParam(View, "TourId", C.Tour);
    View->vkoOrderBookPeriodBox->deBeginDate->SetEditValue(C.Begin);
    Variant Value(TDateTime(C.Date));
    std::string Text;
    bool Error = false;
    View->vkoOrderBookPeriodBoxdeEndDatePropertiesValidateDate(Value, Text, Error);
    EXPECT_EQ(Error, C.Error);
    if (C.Error) {
      EXPECT_EQ(Text, TourDateText);
    }
    EXPECT_EQ(VarToDateOrNoDate(Value).Value, C.PutBack ? C.PutBack : C.Date);
  }
  // A search, then another customer's pricing: the params take it and the next search loads again.
  SetParam(View, "TourId", Variant(10));
  SetParam(View, "TourPointId", Variant(1));
  View->vkoOrderBookPeriodBox->deBeginDate->SetEditValueAsTyped(Variant(TDateTime(June1)), true);
  View->vkoOrderBookPeriodBox->deEndDate->SetEditValueAsTyped(Variant(TDateTime(June5)), true);
  ASSERT_TRUE(View->SetActivePage(View->tsView));
  TvkoReservationBoardLoadBox* Box = View->vkoHotelReservationBoardLoadBox.get();
  EXPECT_TRUE(VarSameValues(Box->BoardParams().PriceListId, Env->GetPriceListId()));
  ASSERT_FALSE(VarIsEmptyValue(Box->BoardParams().BeginDate));
  ASSERT_TRUE(View->SetActivePage(View->tsParams));
  SetParam(View, "CurrencyId", Variant::Null());
  SetParam(View, "PriceListId", Variant::Null());
  View->TourCheckedForCustomer();
  EXPECT_TRUE(VarSameValues(P->FieldByName("CurrencyId")->Value(), Env->GetCurrencyId()));
  EXPECT_TRUE(VarSameValues(P->FieldByName("PriceListId")->Value(), Env->GetPriceListId()));
  EXPECT_TRUE(VarIsEmptyValue(Box->BoardParams().BeginDate)) << "the box's params count as changed";
  // The sales channels: all of them ("(Все)", the one id 0) until some are chosen; a choice searches again.
  EXPECT_EQ(UnpackIds(P->FieldByName("SalesChannelIds")->Value()), std::vector<int32_t>{0});
  ASSERT_TRUE(View->SetActivePage(View->tsView));
  EXPECT_EQ(Box->BoardParams().SalesChannelIdList, std::string(4, '\0'));
  ASSERT_TRUE(View->SetActivePage(View->tsParams));
  SetEditValueAsUser(View->ccbSalesChannels, PackedIdsToText({2}));
  EXPECT_TRUE(VarIsEmptyValue(Box->BoardParams().BeginDate)) << "the box's params count as changed";
  ASSERT_TRUE(View->SetActivePage(View->tsView));
  EXPECT_EQ(Box->BoardParams().SalesChannelIdList, std::string("\x02\0\0\0", 4)) << "the online sales";
  // The promo action chosen under the filters ("Зима") goes with the search.
  ASSERT_TRUE(View->SetActivePage(View->tsParams));
  EXPECT_TRUE(View->vkcPromoActionBox->isVisibleTo(View));
  EXPECT_GT(View->vkcPromoActionBox->y(), View->ccbSalesChannels->geometry().bottom());
  SetParam(View, "PromoActionId", Variant(5));
  EXPECT_TRUE(VarSameValues(View->vkcPromoActionBox->GetPromoActionId(), Variant(5)));
  ASSERT_TRUE(View->SetActivePage(View->tsView));
  EXPECT_EQ(VarToIntOrZero(Box->BoardParams().PromoActionId), 5);
}

// Offers picked with their numbers of rooms in "Заезды" are booked through the reservation dialog into
// a new order book; the room categories show the icons of their special conditions.
TEST(PlacesAvailabilityEndToEnd, OffersPickedWithTheirRoomsAreBookedIntoANewOrderBook) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  auto* View = OpenTourStarts(Client);
  ASSERT_NE(View, nullptr);
  TvkoReservationBoardLoadBox* Box = View->vkoHotelReservationBoardLoadBox.get();
  ASSERT_FALSE(Box->Offers.empty());
  EXPECT_EQ(View->GridLevel->BuildHint(), "Загруженных предложений - " + std::to_string(Box->Offers.size()));
  // The actions of «Морская звезда»'s standard rooms (category 11): early booking and dinner as a gift.
  TgarGridDBDataController* M = View->MasterGridView->DataController();
  int Standard = -1;
  for (int R = 0; R < M->RecordCount(); ++R)
    if (VarToIntOrZero(M->GetFieldValue(R, M->DataSet()->FieldByName("RoomCategoryId"))) == 11) Standard = R;
  ASSERT_GE(Standard, 0);
  EXPECT_EQ(View->RoomCategoryActionTypes(M, Standard), (std::vector<int32_t>{4, 2}));
  TgarGridColumn* Actions = M->ColumnByName("MasterGridViewHotelActions");
  ASSERT_NE(Actions, nullptr);
  EXPECT_EQ(M->IndexOfColumn(Actions), 0) << "the icons come first";
  EXPECT_EQ(M->GetDisplayText(Standard, Actions), "");
  EXPECT_EQ(M->headerData(M->IndexOfColumn(Actions), Qt::Horizontal).toString(), QString());
  // The icons' hint names the conditions; its "Подробнее..." lists them in the details dialog.
  ASSERT_TRUE(View->ShowActionHint(Standard));
  EXPECT_TRUE(View->ActionHint->isVisible());
  EXPECT_EQ(View->ActionHint->lCaption->text().toStdString(), ActionHintCaption);
  EXPECT_EQ(View->ActionHint->lTypes->text().count(" - "), 2);
  std::string DetailsCaption;
  int DetailRows = 0;
  View->RunActionDetails = [&](TvkoHotelActionDetailsDialog& Dialog) {
    DetailsCaption = Dialog.windowTitle().toStdString();
    DetailRows = Dialog.gvHotelActionsDetail->rowCount();
    return int(QDialog::Accepted);
  };
  emit View->ActionHint->lLink->linkActivated("details");
  EXPECT_FALSE(View->ActionHint->isVisible());
  EXPECT_EQ(DetailsCaption.rfind(ActionDetailsCaption, 0), 0u) << DetailsCaption;
  EXPECT_EQ(DetailRows, 2);
  auto* MasterIcons = dynamic_cast<TvkoActionIconDelegate*>(View->MasterGridView->itemDelegateForColumn(M->IndexOfColumn(Actions)));
  ASSERT_NE(MasterIcons, nullptr);
  EXPECT_EQ(MasterIcons->TypesOf(M->IndexOfRecord(Standard, M->IndexOfColumn(Actions))).size(), 2u);
  {
    // The columns fill the grid's width.
    QApplication::processEvents();
    QHeaderView* H = View->MasterGridView->header();
    int Shown = 0;
    for (int I = 0; I < H->count(); ++I)
      if (!H->isSectionHidden(I)) Shown += H->sectionSize(I);
    EXPECT_EQ(Shown, View->MasterGridView->viewport()->width());
  }
  // Nothing picked: the rooms column of the open list asks for the numbers.
  View->MasterGridView->ExpandMasterRecord(Standard, true);
  QApplication::processEvents();
  TgarGridDBTableView* Offers = View->MasterGridView->DetailViewOfRecord(Standard);
  ASSERT_NE(Offers, nullptr);
  TgarGridDBDataController* O = Offers->DataController();
  ASSERT_GE(O->rowCount(), 2);
  // The row that holds the details draws no icons of the category.
  EXPECT_TRUE(MasterIcons->TypesOf(M->index(0, M->IndexOfColumn(Actions), M->IndexOfRecord(Standard))).empty());
  {
    // The offers' icons: dinner as a gift for every stay of the contract of «Морская звезда» (1).
    TgarGridColumn* OfferIcons = O->ColumnByName("gvMasterActions");
    ASSERT_NE(OfferIcons, nullptr);
    EXPECT_NE(dynamic_cast<TvkoActionIconDelegate*>(Offers->itemDelegateForColumn(O->IndexOfColumn(OfferIcons))), nullptr);
    for (int Row = 0; Row < O->rowCount(); ++Row) {
      const int Record = RecordOfRow(O, Row);
      const std::vector<int32_t> Types = View->OfferActionTypes(O, Record);
      const bool OfContract = VarToIntOrZero(O->GetFieldValue(Record, O->DataSet()->FieldByName("HotelContractId"))) == 1;
      EXPECT_EQ(std::count(Types.begin(), Types.end(), 2) == 1, OfContract) << Row;
      EXPECT_EQ(O->GetDisplayText(Record, OfferIcons), "");
    }
  }
  QTest::mouseClick(View->bOffersReservationDlg, Qt::LeftButton);
  ASSERT_NE(CurrentHintMessageWindow(), nullptr);
  EXPECT_EQ(static_cast<QLabel*>(CurrentHintMessageWindow())->text().toStdString(), PointAtRoomQuantityText);
  TgarGridColumn* Rooms = O->ColumnByName("gvMasterRoomQuantity");
  ASSERT_NE(Rooms, nullptr);
  EXPECT_EQ(Offers->FocusedColumn(), Rooms);
  HideHintMessage();
  // Rooms typed into two offers of different starts: the later pick drops the first.
  const int RoomsColumn = O->IndexOfColumn(Rooms);
  auto Begin = [&](int Row) { return O->GetFieldValue(RecordOfRow(O, Row), O->DataSet()->FieldByName("BeginDate")).AsDouble(); };
  int Other = -1;
  for (int Row = 1; Row < O->rowCount() && Other < 0; ++Row)
    if (Begin(Row) != Begin(0)) Other = Row;
  ASSERT_GT(Other, 0);
  EXPECT_TRUE(O->flags(O->index(Other, RoomsColumn)) & Qt::ItemIsEditable);
  ASSERT_TRUE(O->setData(O->index(Other, RoomsColumn), QString("1"), Qt::EditRole));
  ASSERT_TRUE(O->setData(O->index(0, RoomsColumn), QString("1"), Qt::EditRole));
  ASSERT_EQ(View->ReserveManager->Count(), 1);
  EXPECT_EQ(View->ReserveManager->Line(0).Key, VarToIntOrZero(O->GetFieldValue(RecordOfRow(O, 0), O->DataSet()->FieldByName("Id"))));
  EXPECT_EQ(O->index(0, RoomsColumn).data(Qt::DisplayRole).toString(), QString("1"));
  EXPECT_EQ(O->index(Other, RoomsColumn).data(Qt::DisplayRole).toString(), QString());
  // The offers of another start, length or quota are greyed; those of the same stay are not.
  auto Stay = [&](int Row) {
    const int Record = RecordOfRow(O, Row);
    return std::make_tuple(Begin(Row), VarToIntOrZero(O->GetFieldValue(Record, O->DataSet()->FieldByName("OrderAmount"))),
                           VarToIntOrZero(O->GetFieldValue(Record, O->DataSet()->FieldByName("HotelQuotaId"))));
  };
  for (int Row = 0; Row < O->rowCount(); ++Row) {
    const QVariant Back = O->index(Row, O->IndexOfColumn(O->ColumnByName("gvMasterPrices"))).data(Qt::BackgroundRole);
    EXPECT_EQ(Back.isValid() && Back.value<QBrush>().color() == QColor(0xF0, 0xF0, 0xF0), Stay(Row) != Stay(0)) << Row;
  }
  EXPECT_EQ(View->DetailTableViewLevel->BuildHint().rfind("Заезды - ", 0), 0u);
  EXPECT_TRUE(View->HasSelectedCell());
  // Picked offers book, but have no booking information: only a board cell has.
  EXPECT_FALSE(View->CanShowReservationInfo());
  EXPECT_FALSE(View->Board->bReservationInfo->isEnabled());
  const int32_t PickedHotel = VarToIntOrZero(O->GetFieldValue(RecordOfRow(O, 0), O->DataSet()->FieldByName("HotelId")));
  QApplication::processEvents();
  QApplication::processEvents();  // the lists made anew are prepared once they stand
  {
    // The list stands as it was: its icons, and its category's promo box under it.
    TgarGridDBTableView* Now = View->MasterGridView->DetailViewOfRecord(Standard);
    ASSERT_NE(Now, nullptr);
    TgarGridDBDataController* N = Now->DataController();
    EXPECT_NE(dynamic_cast<TvkoActionIconDelegate*>(Now->itemDelegateForColumn(N->IndexOfColumn(N->ColumnByName("gvMasterActions")))),
              nullptr);
    TvkcPromoActionPrecisePriceBox* Precise = View->PrecisePriceBoxOf(Variant(11));
    ASSERT_NE(Precise, nullptr);
    EXPECT_TRUE(Precise->isVisibleTo(View));
    EXPECT_EQ(Precise->parentWidget(), Now->parentWidget());
  }
  EXPECT_FALSE(RenderWidgetToPng(View, "HotelSearchOffersPicked").empty());
  // "Просмотр стоимости и оформление заказа": the dialog starts with the picked room and books it.
  bool Booked = false;
  int32_t Chosen = 0;
  std::vector<int32_t> InData;
  const int64_t PickedKey = View->ReserveManager->Line(0).Key;
  View->Board->RunDialog = [&](TvkoAbodeReservationDialog& Base) {
    auto& Dlg = dynamic_cast<TvkoAbodeReservationRegistryDialog&>(Base);
    Chosen = Dlg.ChosenRooms();
    // The view made the dialog's data: the picked offer.
    if (Dlg.DlgData)
      for (Dlg.DlgData->Structure->First(); !Dlg.DlgData->Structure->Eof(); Dlg.DlgData->Structure->Next())
        InData.push_back(VarToIntOrZero(Dlg.DlgData->Structure->FieldByName("Id")->Value()));
    Booked = BookFromRegistryDialog(Dlg, Variant(10), Variant(1));
    return Booked ? int(QDialog::Accepted) : int(QDialog::Rejected);
  };
  QTest::mouseClick(View->bOffersReservationDlg, Qt::LeftButton);
  EXPECT_EQ(Chosen, 1) << "the picked room";
  EXPECT_EQ(InData, std::vector<int32_t>{int32_t(PickedKey)});
  ASSERT_TRUE(Booked);
  EXPECT_EQ(View->ReserveManager->Count(), 0) << "the booked offers are no longer picked";
  // Offers picked again, then a stay of the board: the picked offers go.
  View->ReserveManager->SetLineQuantity(0, Variant(TDateTime(June5)), PickedKey, Variant(7), Variant(1), Variant::Null(), Variant(10),
                                        Variant(1), 1, 0, nullptr, -1, true);
  ASSERT_EQ(View->ReserveManager->Count(), 1);
  View->BoardCellPicked();
  EXPECT_EQ(View->ReserveManager->Count(), 0);
  TvkoOrderBookEditFrame* Editor = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (Editor = VisibleBookEditor()) != nullptr; }, 30000));
  TDataSet* Header = Editor->Book().BookFrame().GetDataSet();
  TpulCustomClientDataSet* Hotel = GetOrderDataSetByType(*Header, 101);
  ASSERT_NE(Hotel, nullptr);
  ASSERT_EQ(Hotel->RecordCount(), 1);
  EXPECT_EQ(VarToIntOrZero(Hotel->FieldByName("HotelId")->Value()), PickedHotel) << "the picked offer's hotel";
  // The new book is kept for the offers picked next.
  EXPECT_FALSE(View->CollectingOrderBook.expired());
  EXPECT_TRUE(View->OrderBookFilled);
  {
    // A new search drops the picked offers, not the kept book: the offers picked after it go on
    // into the same book.
    const std::shared_ptr<IvkoOrderBookEditing> Kept = View->CollectingOrderBook.lock();
    View->ReserveManager->SetLineQuantity(0, Variant(TDateTime(June5)), PickedKey, Variant(7), Variant(1), Variant::Null(),
                                          Variant(10), Variant(1), 1, 0, nullptr, -1, true);
    ASSERT_EQ(View->ReserveManager->Count(), 1);
    ASSERT_TRUE(View->SetActivePage(View->tsParams));
    View->vkcGetHotelListFrameccbHotelTypeIdsPropertiesEditValueChanged();
    ASSERT_TRUE(View->SetActivePage(View->tsView));
    EXPECT_EQ(View->ReserveManager->Count(), 0) << "the search ran anew";
    ASSERT_FALSE(Box->Offers.empty());
    EXPECT_EQ(View->CollectingOrderBook.lock(), Kept);
    EXPECT_TRUE(View->OrderBookFilled);
  }
  // An offer of another room category of the hotel picked next: it goes into the same book, as its
  // order 2, booked by the order's own reservation dialog.
  const TvkoOfferRow* Next = nullptr;
  for (const TvkoOfferRow& O : Box->Offers)
    if (O.HotelId == PickedHotel && O.RoomCategoryId != 11 && O.Quantity > 0 && !Next) Next = &O;
  ASSERT_NE(Next, nullptr);
  View->ReserveManager->SetLineQuantity(0, Variant(TDateTime(Next->BeginDate)), Next->Id, Variant(Next->Nights),
                                        Variant(Next->HotelQuotaId), Variant::Null(), Variant(10), Variant(1), 1, 0, nullptr, -1, true);
  EXPECT_EQ(VarToIntOrZero(View->GetNextBoardOrderNumber()), 2);
  const auto QuotaDialog = AbodeReservationDialogHook();
  ASSERT_TRUE(QuotaDialog);
  // Each order's reservation dialog books what it starts with: the user does not choose again.
  struct TQuotaRun {
    int32_t Order, RoomCategoryId, Rooms;
    bool operator==(const TQuotaRun&) const = default;
  };
  std::vector<TQuotaRun> Runs;
  int32_t Refused = 0;  // the room category whose dialog the user leaves
  AbodeReservationDialogHook() = [&](TvkoOrderBookAbodeOrderEditBox& Order, const TvkoAbodeReservationRequest& Request) {
    Order.OnExecuteReservationDialog = [&, Request](TvkoAbodeQuotaReservationDialog& D) {
      Runs.push_back({Request.OrderNumber, VarToIntOrZero(Request.RoomCategoryId), D.ChosenRooms()});
      if (Runs.back().RoomCategoryId == Refused) return false;
      std::vector<std::string> Said;
      AnswerModalFormsYes(Said);
      D.ShowPriceChanges = [](std::unique_ptr<TvkoPriceChangedOrderList>) {};
      const bool Done = D.Book();
      FailUnansweredModalForms();
      EXPECT_TRUE(Said.empty()) << Said.front();
      return Done;
    };
    return QuotaDialog(Order, Request);
  };
  QTest::mouseClick(View->bOffersReservationDlg, Qt::LeftButton);
  EXPECT_EQ(Runs, (std::vector<TQuotaRun>{{2, Next->RoomCategoryId, 1}}));
  EXPECT_EQ(View->ReserveManager->Count(), 0) << "booked, the offers are no longer picked";
  EXPECT_EQ(VisibleBookEditor(), Editor) << "no second book";
  // A pick over two categories with their numbers of rooms: each category into an order of its
  // own of the same book, numbered on, with the rooms picked.
  const TvkoOfferRow* Twice = nullptr;
  for (const TvkoOfferRow& O : Box->Offers)
    if (O.HotelId == PickedHotel && O.RoomCategoryId == 11 && O.Quantity >= 2 && O.Nights == Next->Nights &&
        std::floor(O.BeginDate) == std::floor(Next->BeginDate) && !Twice)
      Twice = &O;
  ASSERT_NE(Twice, nullptr);
  {
    // Two more tourists travel: the two rooms of one category take the book's four.
    TpulCustomDataFrame* Tourists = Editor->Book().GetTouristDataFrame();
    for (const char* Name : {"Сидоров Олег", "Сидорова Анна"}) {
      ASSERT_TRUE(Tourists->New());
      Tourists->GetDataSet()->FieldByName("FullName_multilanguage")->SetAsString(Name);
      Tourists->GetDataSet()->FieldByName("BirthDate")->SetValue(Variant(TDateTime(EncodeDate(1979, 5, 2))));
      ASSERT_TRUE(Tourists->Apply());
    }
  }
  Runs.clear();
  View->ReserveManager->SetLineQuantity(0, Variant(TDateTime(Twice->BeginDate)), Twice->Id, Variant(Twice->Nights),
                                        Variant(Twice->HotelQuotaId), Variant::Null(), Variant(10), Variant(1), 2, 0, nullptr, -1, true);
  View->ReserveManager->SetLineQuantity(0, Variant(TDateTime(Next->BeginDate)), Next->Id, Variant(Next->Nights),
                                        Variant(Next->HotelQuotaId), Variant::Null(), Variant(10), Variant(1), 1, 0, nullptr, -1, true);
  ASSERT_EQ(View->ReserveManager->Count(), 2);
  QTest::mouseClick(View->bOffersReservationDlg, Qt::LeftButton);
  EXPECT_EQ(Runs, (std::vector<TQuotaRun>{{3, 11, 2}, {4, Next->RoomCategoryId, 1}}));
  EXPECT_EQ(View->ReserveManager->Count(), 0);
  EXPECT_EQ(VisibleBookEditor(), Editor) << "no second book";
  // The same pick once more, the second category's dialog left: the first category is booked and
  // no longer picked, the second stays picked and its order goes.
  Runs.clear();
  Refused = Next->RoomCategoryId;
  View->ReserveManager->SetLineQuantity(0, Variant(TDateTime(Twice->BeginDate)), Twice->Id, Variant(Twice->Nights),
                                        Variant(Twice->HotelQuotaId), Variant::Null(), Variant(10), Variant(1), 1, 0, nullptr, -1, true);
  View->ReserveManager->SetLineQuantity(0, Variant(TDateTime(Next->BeginDate)), Next->Id, Variant(Next->Nights),
                                        Variant(Next->HotelQuotaId), Variant::Null(), Variant(10), Variant(1), 1, 0, nullptr, -1, true);
  QTest::mouseClick(View->bOffersReservationDlg, Qt::LeftButton);
  AbodeReservationDialogHook() = QuotaDialog;
  EXPECT_EQ(Runs, (std::vector<TQuotaRun>{{5, 11, 1}, {6, Next->RoomCategoryId, 1}}));
  ASSERT_EQ(View->ReserveManager->Count(), 1);
  EXPECT_EQ(View->ReserveManager->Line(0).Key, Next->Id);
  View->ReserveManager->Clear();
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor->window(), "HotelSearchOffersOneBook").empty());
  std::vector<std::pair<int32_t, int32_t>> Orders;  // order number, room category
  {
    TvkoClone C(*Hotel);
    for (C->First(); !C->Eof(); C->Next())
      Orders.emplace_back(C->FieldByName("OrderNumber")->AsInteger(), VarToIntOrZero(C->FieldByName("RoomCategoryId")->Value()));
  }
  std::sort(Orders.begin(), Orders.end());
  EXPECT_EQ(Orders, (std::vector<std::pair<int32_t, int32_t>>{
                        {1, 11}, {2, Next->RoomCategoryId}, {3, 11}, {4, Next->RoomCategoryId}, {5, 11}}));
  {
    // The book's tour point order: the focused row's, else the first row's; the next board order
    // after it while offers are picked into the book.
    TgarGridDBTableView* Points = Editor->gvTourPoint;
    TgarGridDBDataController* P = Points->DataController();
    ASSERT_EQ(P->FilteredRecordCount(), 5);
    auto Interchange = std::dynamic_pointer_cast<IvkoOrderBookInterchange>(Editor->BookInterface());
    ASSERT_NE(Interchange, nullptr);
    auto TourPointOrder = [&] {
      Variant N;
      Interchange->GetTourPointOrderNumber(N);
      return N;
    };
    int Second = -1;
    for (int R = 0; R < P->RecordCount(); ++R)
      if (VarToIntOrZero(P->GetFieldValue(R, P->DataSet()->FieldByName("OrderNumber"))) == 2) Second = R;
    ASSERT_TRUE(Points->FocusRecord(Second));
    EXPECT_EQ(VarToIntOrZero(TourPointOrder()), 2) << "the focused row";
    View->ReserveManager->SetLineQuantity(0, Variant(TDateTime(Next->BeginDate)), Next->Id, Variant(Next->Nights),
                                          Variant(Next->HotelQuotaId), Variant::Null(), Variant(10), Variant(1), 1, 0, nullptr, -1, true);
    EXPECT_EQ(VarToIntOrZero(View->GetNextBoardOrderNumber()), 3);
    View->ReserveManager->Clear();
    Points->selectionModel()->clearCurrentIndex();
    ASSERT_LT(Points->FocusedRecordIndex(), 0);
    EXPECT_EQ(VarToIntOrZero(TourPointOrder()), VarToIntOrZero(P->GetFieldValue(P->RecordIndexOf(P->index(0, 0)),
                                                                                 P->DataSet()->FieldByName("OrderNumber"))))
        << "the first row";
  }
  // Saved, the book holds the five orders with their rooms; opened again, so does its editor.
  const Variant DocNumber = Header->FieldByName("DocNumber")->Value();
  std::vector<std::string> Told, Protocol;
  // The save's protocol of checks only warns: the save goes on.
  SetModalFormTestHook([&](TpulForm& F) { AnswerModalFormsOfSave(F, Told, {.Protocols = &Protocol}); });
  ASSERT_TRUE(Editor->Apply()) << ::testing::PrintToString(Told) << ::testing::PrintToString(Protocol);
  FailUnansweredModalForms();
  Variant BookId;
  {
    TAppServerDatabase Db(Client.Dir.path().toStdString() + "/appserver.db");
    std::lock_guard G(Db.Lock());
    const auto B = Db.Query("SELECT Id FROM vko_orderbook WHERE DocNumber = :n", {{"n", DocNumber}});
    ASSERT_EQ(B.Rows.size(), 1u);
    BookId = B.Rows[0][0];
    const auto N = Db.Query(
        "SELECT o.OrderNumber, o.RoomCategoryId, (SELECT COUNT(*) FROM vko_abodeorderroom r WHERE r.AbodeOrderId = o.Id) "
        "FROM vko_abodeorder o WHERE o.OrderBookId = :b ORDER BY o.OrderNumber",
        {{"b", BookId}});
    std::vector<std::tuple<int32_t, int32_t, int32_t>> Stored;
    for (const auto& Row : N.Rows) Stored.emplace_back(VarToIntOrZero(Row[0]), VarToIntOrZero(Row[1]), VarToIntOrZero(Row[2]));
    EXPECT_EQ(Stored, (std::vector<std::tuple<int32_t, int32_t, int32_t>>{
                          {1, 11, 1}, {2, Next->RoomCategoryId, 1}, {3, 11, 2}, {4, Next->RoomCategoryId, 1}, {5, 11, 1}}));
  }
  Editor->window()->close();
  auto Again = std::make_unique<TvkoOrderBookEditFrame>();
  ASSERT_TRUE(Again->Edit(BookId, false));
  TpulCustomClientDataSet* Stored = GetOrderDataSetByType(*Again->Book().BookFrame().GetDataSet(), 101);
  ASSERT_NE(Stored, nullptr);
  EXPECT_EQ(Stored->RecordCount(), 5);
  Again->GetDataFrame()->Cancel();
}

// The period board of «Морская звезда» leads each row with the icons of the actions that fit its
// contract and quota (the board's own actions from the stand-in); the mouse over them shows their
// hint, whose "Подробнее..." lists them; leaving the icons closes it.
TEST(PlacesAvailabilityEndToEnd, TheBoardsRowsLeadWithTheIconsOfTheActionsOfTheirQuota) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  auto* View = OpenJuneBoardOfHotel(Client, 1);
  ASSERT_NE(View, nullptr);
  TvkoReservationBoardLoadBox* Box = View->vkoHotelReservationBoardLoadBox.get();
  ASSERT_TRUE(Box->Loaded);
  EXPECT_FALSE(View->OffersMode());
  // Every room category's board opened ("Развернуть все"), each loaded with its row.
  TgarGridDBDataController* M = View->MasterGridView->DataController();
  ASSERT_GT(M->RecordCount(), 1);
  View->GridLevel->ExpandAll();
  ASSERT_TRUE(WaitUntil([&] { return int(View->LoadedCategories.size()) == M->RecordCount(); }));
  QApplication::processEvents();
  // The demo's actions: early booking (4) of the season's quota 7 and dinner (2) of the whole contract
  // for the standard rooms (11); the summer price (3) of the sea-view rooms (13) of quota 10.
  auto Expected = [](int32_t Category, int32_t Quota) -> std::vector<int32_t> {
    if (Category == 11) return Quota == 7 ? std::vector<int32_t>{4, 2} : std::vector<int32_t>{2};
    if (Category == 13 && Quota == 10) return {3};
    return {};
  };
  int Marked = 0, Plain = 0, StandardRow = -1;
  TgarBoardView* Standard = nullptr;
  for (int Record = 0; Record < M->RecordCount(); ++Record) {
    TgarBoardView* Rows = View->CategoryBoardOf(Record);
    ASSERT_NE(Rows, nullptr) << Record;
    ASSERT_FALSE(Rows->FixedColumns.empty());
    EXPECT_EQ(Rows->FixedColumns[0].Caption, QString()) << "the icons come first, without a caption";
    EXPECT_TRUE(std::none_of(Rows->FixedColumns.begin(), Rows->FixedColumns.end(),
                             [](const TgarFixedColumn& C) { return C.FieldName == "GroupBlockShortName"; }))
        << "a board without block groups has no \"Блок\"";
    ASSERT_GE(Rows->FixedColumns.size(), 2u);
    EXPECT_EQ(Rows->FixedColumns[1].FieldName, "OnArrivalPayment");
    const QImage Shown = Rows->viewport()->grab().toImage();
    for (int32_t R = 0; R < Rows->RowCount(); ++R) {
      const int32_t Line = Rows->RowAt(R).Key;
      const int32_t Category = VarToIntOrZero(Box->LineValue(Line, "RoomCategoryId"));
      const int32_t Quota = VarToIntOrZero(Box->LineValue(Line, "HotelQuotaId"));
      EXPECT_EQ(Category, VarToIntOrZero(M->GetFieldValue(Record, M->DataSet()->FieldByName("RoomCategoryId"))))
          << "a row's board holds its category's lines only";
      EXPECT_EQ(VarToIntOrZero(Box->LineValue(Line, "HotelContractId")), 1);
      const std::vector<int32_t> Types = Expected(Category, Quota);
      EXPECT_EQ(View->BoardLineActionTypes(Line), Types) << "category " << Category << ", quota " << Quota;
      if (Category == 11 && Quota == 7 && StandardRow < 0) StandardRow = R, Standard = Rows;
      // «Морская звезда» is paid in advance: no mark, no hint.
      EXPECT_EQ(PaintedInFixedCell(Shown, Rows, R, 1), 0) << "row " << R;
      EXPECT_EQ(View->CategoryBoardHintAt(Rows, QPoint(Rows->FixedColumns[0].Width + 5, Rows->RowTop(R) + 5)), "");
      // The icons are painted into the row's first cell: coloured badges, nothing where none fits.
      int Coloured = 0;
      for (int Y = Rows->RowTop(R) + 1; Y < Rows->RowTop(R) + Rows->RowHeight(R) - 1; ++Y)
        for (int X = 0; X < Rows->FixedColumns[0].Width; ++X) Coloured += QColor(Shown.pixel(X, Y)).hsvSaturation() > 150;
      if (Types.empty()) {
        EXPECT_EQ(Coloured, 0) << "row " << R;
        ++Plain;
      } else {
        EXPECT_GT(Coloured, 20) << "row " << R;
        ++Marked;
      }
    }
  }
  EXPECT_GT(Marked, 0);
  ASSERT_GE(StandardRow, 0);
  EXPECT_FALSE(RenderWidgetToPng(View, "HotelSearchBoardActions").empty());
  TgarBoardView* Rows = Standard;
  // The mouse over the standard rooms' icons: their hint; over a date cell it goes.
  const QPoint Icons(20, Rows->RowTop(StandardRow) + Rows->RowHeight(StandardRow) / 2);
  QTest::mouseMove(Rows->viewport(), Icons);
  QApplication::processEvents();
  ASSERT_TRUE(View->ActionHint->isVisible());
  EXPECT_EQ(View->ActionHintBoardLine(), Rows->RowAt(StandardRow).Key);
  EXPECT_EQ(View->ActionHint->lTypes->text().count(" - "), 2);
  QTest::mouseMove(Rows->viewport(), QPoint(Rows->FixedWidth() + 40, Icons.y() + 3 * Rows->RowHeight(StandardRow)));
  QApplication::processEvents();
  EXPECT_FALSE(View->ActionHint->isVisible()) << "the board's hint is not sticky";
  QTest::mouseMove(Rows->viewport(), Icons);
  QApplication::processEvents();
  ASSERT_TRUE(View->ActionHint->isVisible());
  std::string Caption;
  int DetailRows = 0;
  View->RunActionDetails = [&](TvkoHotelActionDetailsDialog& Dialog) {
    Caption = Dialog.windowTitle().toStdString();
    DetailRows = Dialog.gvHotelActionsDetail->rowCount();
    return int(QDialog::Accepted);
  };
  emit View->ActionHint->lLink->linkActivated("details");
  EXPECT_FALSE(View->ActionHint->isVisible());
  EXPECT_EQ(Caption, std::string(ActionDetailsCaption) + "Морск.звезда-Стандарт");
  EXPECT_EQ(DetailRows, 2);
  // With large icons each type's line is its icon and its name beside it.
  View->ActionHint->LargeIcons = true;
  ASSERT_TRUE(View->ShowBoardActionHint(Rows->RowAt(StandardRow).Key,
                                        QRect(0, Rows->RowTop(StandardRow), 80, Rows->RowHeight(StandardRow))));
  QApplication::processEvents();
  EXPECT_FALSE(View->ActionHint->lTypes->isVisible());
  ASSERT_TRUE(View->ActionHint->pLargeTypes->isVisible());
  for (int I = 0; I < 2; ++I) {
    auto* Icon = View->ActionHint->pLargeTypes->findChild<QLabel*>("lIcon" + QString::number(I));
    auto* Name = View->ActionHint->pLargeTypes->findChild<QLabel*>("lName" + QString::number(I));
    ASSERT_TRUE(Icon && Name) << I;
    EXPECT_EQ(Icon->pixmap().size(), QSize(32, 32));
    EXPECT_FALSE(Name->text().isEmpty());
    EXPECT_GT(Name->x(), Icon->geometry().right()) << "the name beside its icon";
  }
  EXPECT_FALSE(RenderWidgetToPng(View->ActionHint, "HotelSearchActionHintLarge").empty());
  View->HideActionHint();
}

// The trip period of hotel 1 in June: a row per room category (its hotel, availability and nightly
// price from the board); opening a row loads that category's board under it (the first replaces the
// full board's lines, the next adds its own), a row opened again loads nothing; a reload keeps the
// opened rows open and loads their boards anew; a stay picked on a category's board is the one the
// booking takes.
TEST(PlacesAvailabilityEndToEnd, TheTripPeriodOpensTheBoardOfEachRoomCategoryUnderItsRow) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  auto* View = OpenJuneBoardOfHotel(Client, 1);
  ASSERT_NE(View, nullptr);
  TvkoReservationBoardLoadBox* Box = View->vkoHotelReservationBoardLoadBox.get();
  ASSERT_TRUE(Box->Loaded);
  ASSERT_TRUE(View->MasterOfBoard);
  int Loads = 0;
  Box->OnBeginLoad = [&, Own = Box->OnBeginLoad](TvkcResourceDialogLoadBox* B) {
    ++Loads;
    Own(B);
  };
  TgarGridDBDataController* M = View->MasterGridView->DataController();
  ASSERT_EQ(M->RecordCount(), Box->GetMasterDataSet()->RecordCount());
  ASSERT_GE(M->RecordCount(), 2);
  auto CategoryOf = [M](int Record) { return VarToIntOrZero(M->GetFieldValue(Record, M->DataSet()->FieldByName("RoomCategoryId"))); };
  for (int R = 0; R < M->RecordCount(); ++R) {
    SCOPED_TRACE(R);
    EXPECT_EQ(CellText(M, R, "MasterGridViewHotelId"), "Морск.звезда");
    EXPECT_FALSE(CellText(M, R, "MasterGridViewRoomCategoryId").empty());
    EXPECT_EQ(CellText(M, R, "MasterGridViewAvail"), "Много");
    EXPECT_FALSE(CellText(M, R, "MasterGridViewMinPrice").empty());
  }
  for (const char* Hidden : {"MasterGridViewMaxPrice", "MasterGridViewPriceStatus", "MasterGridViewSaleTariffId",
                             "MasterGridViewInitialTariffId", "MasterGridViewNominalTariffId", "MasterGridViewPriceIdentity",
                             "MasterGridViewAvailId"})
    EXPECT_FALSE(M->ColumnByName(Hidden)->Visible) << Hidden;
  // The lines of the rows' categories on the board, by category.
  auto BoardCategories = [Box] {
    std::set<int32_t> Shown;
    for (TDataSet* Lines = Box->GetCalendarRowsDataSet(); Lines && Lines->Active();) {
      for (Lines->First(); !Lines->Eof(); Lines->Next()) Shown.insert(Lines->FieldByName("RoomCategoryId")->AsInteger());
      break;
    }
    return Shown;
  };
  auto ShownCategories = [&](int Record) {
    std::set<int32_t> Shown;
    if (TgarBoardView* Rows = View->CategoryBoardOf(Record))
      for (int32_t R = 0; R < Rows->RowCount(); ++R) Shown.insert(VarToIntOrZero(Box->LineValue(Rows->RowAt(R).Key, "RoomCategoryId")));
    return Shown;
  };
  EXPECT_GE(BoardCategories().size(), 2u) << "the full board holds every category";
  const int32_t First = CategoryOf(0), Second = CategoryOf(1);
  View->MasterGridView->ExpandMasterRecord(0, true);
  ASSERT_TRUE(WaitUntil([&] { return View->IsCategoryLoaded(Variant(First)); }));
  QApplication::processEvents();
  EXPECT_EQ(Loads, 1);
  EXPECT_EQ(BoardCategories(), std::set<int32_t>{First}) << "the first category's lines take the board's place";
  EXPECT_EQ(ShownCategories(0), std::set<int32_t>{First});
  EXPECT_EQ(ShownDetailLevel(View->MasterGridView, 0), View->DetailGridLevel);
  EXPECT_EQ(DetailTabsOf(View->CategoryBoardOf(0)), nullptr) << "the trip period shows no tabs";
  const int FirstRows = View->CategoryBoardOf(0)->RowCount();
  EXPECT_GT(FirstRows, 0);
  EXPECT_GE(View->MasterGridView->visualRect(M->index(0, 0, M->IndexOfRecord(0))).height(),
            View->CategoryBoardOf(0)->HeaderHeight() + FirstRows * View->CategoryBoardOf(0)->DataRowHeight)
      << "the row is as tall as its board";
  View->MasterGridView->ExpandMasterRecord(1, true);
  ASSERT_TRUE(WaitUntil([&] { return View->IsCategoryLoaded(Variant(Second)); }));
  QApplication::processEvents();
  EXPECT_EQ(Loads, 2);
  EXPECT_EQ(BoardCategories(), (std::set<int32_t>{First, Second}));
  EXPECT_EQ(ShownCategories(1), std::set<int32_t>{Second});
  EXPECT_EQ(View->CategoryBoardOf(0)->RowCount(), FirstRows) << "the first board keeps its rows";
  EXPECT_FALSE(RenderWidgetToPng(View, "HotelSearchBoardCategories").empty());
  // Closed and opened again: no load, the same rows.
  View->MasterGridView->ExpandMasterRecord(0, false);
  View->MasterGridView->ExpandMasterRecord(0, true);
  QApplication::processEvents();
  EXPECT_EQ(Loads, 2);
  ASSERT_NE(View->CategoryBoardOf(0), nullptr);
  EXPECT_EQ(View->CategoryBoardOf(0)->RowCount(), FirstRows);
  // A stay picked on the second category's board is the booking's.
  {
    TgarDateIntervalItemStorage* S = View->Board->HotelGrid()->GetItemStorage();
    TgarDateIntervalItem* Picked = nullptr;
    for (int32_t I = 0; I < S->Count() && !Picked; ++I)
      if (auto* H = dynamic_cast<TvkcHotelDateIntervalItem*>(S->GetItem(I));
          H && VarToIntOrZero(Box->LineValue(H->RowId, "RoomCategoryId")) == Second && H->BeginDate >= June1)
        Picked = H;
    ASSERT_NE(Picked, nullptr);
    View->Board->HotelGrid()->SelectItemsAndRepaint(Picked->Id, Picked->Id);
    TvkoAbodeReservationDialogRecord Stay;
    ASSERT_TRUE(View->Board->PickedStay(Stay));
    EXPECT_EQ(VarToIntOrZero(Stay.RoomCategoryId), Second);
    EXPECT_TRUE(View->HasSelectedCell());
    // The picked cell's booking information is offered.
    EXPECT_TRUE(View->CanShowReservationInfo());
    EXPECT_TRUE(View->Board->bReservationInfo->isEnabled());
    // Offers picked drop the board's picked stay (one booking at a time); a stay picked in the
    // trip-period mode leaves picked offers alone, there are none to book there.
    View->ReserveManager->SetLineQuantity(0, Variant(TDateTime(June5)), 1, Variant(7), Variant(1), Variant::Null(), Variant(10),
                                          Variant(1), 1, 0, nullptr, -1, true);
    EXPECT_FALSE(View->CanShowReservationInfo());
    EXPECT_FALSE(View->Board->bReservationInfo->isEnabled());
    View->Board->HotelGrid()->SelectItemsAndRepaint(Picked->Id, Picked->Id);
    EXPECT_EQ(View->ReserveManager->Count(), 1);
    View->ReserveManager->Clear();
    EXPECT_TRUE(View->CanShowReservationInfo());
  }
  // A reload (another widening): the opened rows open again and load their boards anew.
  View->Board->seAdditionalDays->setValue(5);
  QTest::mouseClick(View->Board->btRefresh, Qt::LeftButton);
  ASSERT_TRUE(WaitUntil([&] { return View->IsCategoryLoaded(Variant(First)) && View->IsCategoryLoaded(Variant(Second)); }));
  QApplication::processEvents();
  EXPECT_EQ(Loads, 5) << "the full load and a load of each opened category";
  EXPECT_TRUE(View->MasterGridView->IsMasterRecordExpanded(0));
  EXPECT_TRUE(View->MasterGridView->IsMasterRecordExpanded(1));
  EXPECT_EQ(ShownCategories(0), std::set<int32_t>{First});
  EXPECT_EQ(ShownCategories(1), std::set<int32_t>{Second});
}

// «Ривьера» (hotel 205), whose private guests pay at the hotel, over June: its rows and the lines of
// a category's board carry the "$" mark with "Оплата на месте"; the category's board leads with the
// icons and the mark, shows the quota and the visit timetable, and keeps the category, its places,
// the hotel and the contract hidden; the whole board keeps its own columns. Its start-date offers
// for another buyer than a private guest are not paid at the hotel: no mark, and no check box.
TEST(PlacesAvailabilityEndToEnd, ACategorysBoardLeadsWithTheIconsAndTheMarkOfPaymentAtTheHotel) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  auto* View = OpenJuneBoardOfHotel(Client, 205);
  ASSERT_NE(View, nullptr);
  TvkoReservationBoardLoadBox* Box = View->vkoHotelReservationBoardLoadBox.get();
  ASSERT_TRUE(Box->Loaded);
  ASSERT_FALSE(View->OffersMode());
  TgarGridDBDataController* M = View->MasterGridView->DataController();
  ASSERT_GE(M->RecordCount(), 1);
  TgarGridColumn* Mark = M->ColumnByName("MasterGridViewOnArrivalPayment");
  const QImage Check = VkcCommonImages().ilImages16x16->GetPixmap(73).toImage();
  for (int R = 0; R < M->RecordCount(); ++R) {
    const QModelIndex Cell = M->IndexOfRecord(R, M->IndexOfColumn(Mark));
    EXPECT_EQ(M->data(Cell, Qt::DisplayRole).toString(), QString()) << R;
    EXPECT_FALSE(M->data(Cell, Qt::CheckStateRole).isValid()) << "a picture, not a box";
    EXPECT_EQ(qvariant_cast<QPixmap>(M->data(Cell, Qt::DecorationRole)).toImage(), Check) << R;
    EXPECT_EQ(M->data(Cell, Qt::ToolTipRole).toString().toStdString(), "Оплата на месте") << R;
  }
  const int32_t Category = VarToIntOrZero(M->GetFieldValue(0, M->DataSet()->FieldByName("RoomCategoryId")));
  View->MasterGridView->ExpandMasterRecord(0, true);
  ASSERT_TRUE(WaitUntil([&] { return View->IsCategoryLoaded(Variant(Category)); }));
  QApplication::processEvents();
  TgarBoardView* Rows = View->CategoryBoardOf(0);
  ASSERT_NE(Rows, nullptr);
  ASSERT_GT(Rows->RowCount(), 0);
  // The columns shown, in order, and those kept hidden.
  auto Captions = [](const TgarBoardView* V) {
    std::vector<std::string> Shown;
    for (const TgarFixedColumn& C : V->FixedColumns) Shown.push_back(C.Caption.toStdString());
    return Shown;
  };
  EXPECT_EQ(Captions(Rows), (std::vector<std::string>{"", "", "Квота", "Заезд"}));
  std::vector<std::string> Shown, Hidden;
  for (const auto& C : View->CategoryBoardColumns()) (C.Visible ? Shown : Hidden).push_back(C.Name);
  EXPECT_EQ(Shown, (std::vector<std::string>{"GridViewBandedQuotaActions", "GridViewBandedOnArrivalPayment",
                                             "GridViewHotelQuotaId", "GridViewBandedHotelVisitTimetableId"}));
  EXPECT_EQ(Hidden, (std::vector<std::string>{"GridViewRoomCategoryId", "GridViewBandedBaseSeatQuantity",
                                              "GridViewBandedExtSeatQuantity", "GridViewGroupBlockId", "GridViewHotelId",
                                              "GridViewHotelContractId"}));
  EXPECT_EQ(Rows->FixedColumns[1].FieldName, "OnArrivalPayment");
  EXPECT_EQ(Captions(View->Board->ResourceGridView),
            (std::vector<std::string>{"", "Отель", "Квота", "Заезд", "Категория номера"}))
      << "the whole board keeps its columns";
  // Every line is of the hotel's contract and paid at the hotel: the mark is painted, its hint says so.
  const QImage Painted = Rows->viewport()->grab().toImage();
  const int32_t MarkLeft = Rows->FixedColumns[0].Width, MarkWidth = Rows->FixedColumns[1].Width;
  for (int32_t R = 0; R < Rows->RowCount(); ++R) {
    SCOPED_TRACE(R);
    const int32_t Line = Rows->RowAt(R).Key;
    EXPECT_EQ(VarToIntOrZero(Box->LineValue(Line, "HotelContractId")), 205);
    EXPECT_TRUE(VarToBoolOrFalse(Box->LineValue(Line, "OnArrivalPayment")));
    EXPECT_GT(PaintedInFixedCell(Painted, Rows, R, 1), 20) << "the check picture is drawn";
    const int32_t Middle = Rows->RowTop(R) + Rows->RowHeight(R) / 2;
    EXPECT_EQ(View->CategoryBoardHintAt(Rows, QPoint(MarkLeft + MarkWidth / 2, Middle)), "Оплата на месте");
    EXPECT_EQ(View->CategoryBoardHintAt(Rows, QPoint(MarkLeft + MarkWidth + 10, Middle)), "") << "the quota has no such hint";
  }
  // The dates fit the view: no room is kept for their scroll bar under the rows.
  ASSERT_EQ(Rows->horizontalScrollBar()->maximum(), 0);
  EXPECT_LT(Rows->viewport()->height() - Rows->HeaderHeight() - Rows->TotalRowsHeight(), Rows->DataRowHeight);
  // The viewport's own hint event shows it.
  const QPoint At(MarkLeft + MarkWidth / 2, Rows->RowTop(0) + Rows->RowHeight(0) / 2);
  QHelpEvent Help(QEvent::ToolTip, At, Rows->viewport()->mapToGlobal(At));
  QApplication::sendEvent(Rows->viewport(), &Help);
  EXPECT_EQ(QToolTip::text().toStdString(), "Оплата на месте");
  QToolTip::hideText();
  EXPECT_FALSE(RenderWidgetToPng(View, "HotelSearchBoardOnArrival").empty());
  // Its offers for the session's buyer (not a private guest, who alone pays at the hotel): no mark,
  // and no check box either.
  ASSERT_TRUE(View->SetActivePage(View->tsParams));
  QApplication::processEvents();
  PressBySpace(View->rbBeginDatePeriod);
  ASSERT_TRUE(View->OffersMode());
  TvkoOrderBookPeriodBox* Period = View->vkoOrderBookPeriodBox;
  Period->deBeginDate->SetEditValueAsTyped(Variant(TDateTime(June1)), true);
  Period->deEndDate->SetEditValueAsTyped(Variant(TDateTime(June5)), true);
  Period->seMinDuration->SetEditValue(Variant(7));
  Period->seMaxDuration->SetEditValue(Variant(7));
  ASSERT_TRUE(View->SetActivePage(View->tsView));
  ASSERT_TRUE(WaitUntil([&] { return View->OffersLoaded && M->RecordCount() > 0; }));
  // The row opened over the trip period is closed by the new search; opened, its offers come
  // prepared (their promo box under them).
  for (int R = 0; R < M->RecordCount(); ++R) EXPECT_FALSE(View->MasterGridView->IsMasterRecordExpanded(R)) << R;
  const int Record = ExpandFirstCategory(View);
  TgarGridDBTableView* Offers = View->OffersViewOfRecord(Record);
  ASSERT_NE(Offers, nullptr);
  EXPECT_NE(PrecisePriceBoxOfLine(View, Record), nullptr);
  TgarGridDBDataController* O = Offers->DataController();
  ASSERT_GT(O->rowCount(), 0);
  const int ArrivalColumn = O->IndexOfColumn(O->ColumnByName("gvMasterOnArrivalPayment"));
  ASSERT_GE(ArrivalColumn, 0);
  for (int R = 0; R < O->rowCount(); ++R) {
    const QModelIndex Cell = O->index(R, ArrivalColumn);
    EXPECT_FALSE(VarToBoolOrFalse(O->GetFieldValue(RecordOfRow(O, R), O->DataSet()->FieldByName("OnArrivalPayment")))) << R;
    EXPECT_FALSE(O->data(Cell, Qt::CheckStateRole).isValid()) << "a picture where set, not a box";
    EXPECT_TRUE(qvariant_cast<QPixmap>(O->data(Cell, Qt::DecorationRole)).isNull()) << R;
    EXPECT_EQ(O->data(Cell, Qt::ToolTipRole).toString(), QString()) << R;
  }
  EXPECT_FALSE(RenderWidgetToPng(View, "HotelSearchOffersOnArrival").empty());
}

// Offers of an agency's block: "Блок" shows their block to a touragency's search that found some
// (not to another buyer's), and once an offer of the block is picked, the offers of the same stay
// outside the block are greyed.
TEST(PlacesAvailabilityEndToEnd, TheBlockOfTheOffersShowsToAnAgencysSearchAndSeparatesThePicks) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  auto* View = OpenTourStarts(Client);
  ASSERT_NE(View, nullptr);
  TvkoReservationBoardLoadBox* Box = View->vkoHotelReservationBoardLoadBox.get();
  ASSERT_GE(Box->Offers.size(), 2u);
  // Two offers of one stay and quota, the first of them of block 1.
  const TvkoOfferRow* Twin = nullptr;
  TvkoOfferRow& First = Box->Offers.front();
  for (const TvkoOfferRow& O : Box->Offers)
    if (&O != &First && O.RoomCategoryId == First.RoomCategoryId && O.BeginDate == First.BeginDate && O.Nights == First.Nights &&
        O.HotelQuotaId == First.HotelQuotaId)
      Twin = &O;
  if (!Twin) {
    TvkoOfferRow Copy = First;
    Copy.Id = std::max_element(Box->Offers.begin(), Box->Offers.end(), [](auto& A, auto& B) { return A.Id < B.Id; })->Id + 1;
    Box->Offers.push_back(Copy);
    Twin = &Box->Offers.back();
  }
  const int32_t FirstId = Box->Offers.front().Id, TwinId = Twin->Id;
  Box->Offers.front().BlockId = 1, Box->Offers.front().BlockName = "Блок СБ";
  View->FillOffers();
  TgarGridDBDataController* G = View->gvTableView->DataController();
  ASSERT_NE(G->ColumnByName("gvMasterBlockName"), nullptr);
  EXPECT_FALSE(G->ColumnByName("gvMasterBlockName")->Visible) << "the search is not a touragency's";
  SetParam(View, "TouragencyId", Variant(3));
  ASSERT_FALSE(VarIsEmptyValue(View->GetCustomerInfo().TouragencyId));
  View->FillOffers();
  EXPECT_TRUE(G->ColumnByName("gvMasterBlockName")->Visible);
  TgarGridDBDataController* M = View->MasterGridView->DataController();
  const int Category = M->FindRecordIndexByKey(Variant(Box->Offers.front().RoomCategoryId));
  ASSERT_GE(Category, 0);
  View->MasterGridView->ExpandMasterRecord(Category, true);
  QApplication::processEvents();
  TgarGridDBTableView* Offers = View->MasterGridView->DetailViewOfRecord(Category, View->DetailTableViewLevel);
  ASSERT_NE(Offers, nullptr);
  TgarGridDBDataController* O = Offers->DataController();
  EXPECT_TRUE(O->ColumnByName("gvMasterBlockName")->Visible);
  auto RecordOfOffer = [O](int32_t Id) {
    for (int R = 0; R < O->RecordCount(); ++R)
      if (VarToIntOrZero(O->GetFieldValue(R, O->DataSet()->FieldByName("Id"))) == Id) return R;
    return -1;
  };
  const int Blocked = RecordOfOffer(FirstId), Plain = RecordOfOffer(TwinId);
  ASSERT_GE(Blocked, 0);
  ASSERT_GE(Plain, 0);
  EXPECT_EQ(CellText(O, Blocked, "gvMasterBlockName"), "Блок СБ");
  EXPECT_EQ(CellText(O, Plain, "gvMasterBlockName"), "");
  EXPECT_FALSE(View->IsOfferNotAvailable(O, Plain)) << "nothing picked yet";
  View->SetOfferRooms(O, Blocked, Variant(1));
  ASSERT_EQ(View->ReserveManager->Count(), 1);
  EXPECT_FALSE(View->IsOfferNotAvailable(O, Blocked));
  EXPECT_TRUE(View->IsOfferNotAvailable(O, Plain)) << "the same stay outside the block";
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(View, "HotelSearchOffersOfABlock").empty());
}

// The promo lists of the start-date search of June: the search's own box offers only the action that
// sells at a price list without a member check; a category's box offers the actions whose trip
// period holds a stay of its offers (June's, not September's) and, being no remote order, no action
// for remote orders.
TEST(PlacesAvailabilityEndToEnd, ThePromoListsOfferTheActionsOfTheSearchAndOfTheCategorysStays) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  auto* View = OpenTourStarts(Client);
  ASSERT_NE(View, nullptr);
  EXPECT_EQ(ListedPromoActions(View->vkcPromoActionBox), std::set<int32_t>{10});
  EXPECT_FALSE(IsHotelSearchPromoAction(Variant(5))) << "a plain action";
  EXPECT_TRUE(IsHotelSearchPromoAction(Variant(999))) << "unknown to the lookup";
  const int Record = ExpandFirstCategory(View);
  TvkcPromoActionPrecisePriceBox* Box = PrecisePriceBoxOfLine(View, Record);
  ASSERT_NE(Box, nullptr);
  const std::set<int32_t> Listed = ListedPromoActions(Box);
  for (int32_t Id : {5, 8, 10}) EXPECT_EQ(Listed.count(Id), 1u) << Id;
  for (int32_t Id : {7, 9}) EXPECT_EQ(Listed.count(Id), 0u) << Id;
  // The category's stays are weeks that start from 1 to 5 June, the search's starts: a period that
  // holds one of them lists its action; one that holds none (too short, or after them) does not.
  TgarGridDBDataController* M = View->MasterGridView->DataController();
  const int32_t Category = VarToIntOrZero(M->GetFieldValue(Record, M->DataSet()->FieldByName("RoomCategoryId")));
  struct Case {
    double Begin, End;
    bool Fits;
  } Cases[] = {{June1, June1 + 9, true},       {June1 - 30, June1 + 60, true}, {June1 + 4, June1 + 11, true},
               {June1 + 5, June1 + 30, false}, {June1 + 2, June1 + 8, false}};
  for (const Case& C : Cases) {
    TvkcPromoActionListRow Row;
    Row.Id = Variant(8);
    Row.BeginTripDate = Variant(TDateTime(C.Begin)), Row.EndTripDate = Variant(TDateTime(C.End));
    EXPECT_EQ(View->PromoPeriodFitsOffers(Category, Row), C.Fits) << C.Begin - June1 << ".." << C.End - June1;
    bool Accept = true;
    Box->OnFilterRecord(Row, Accept);
    EXPECT_EQ(Accept, C.Fits);
  }
}

// Whom an action is sold for decides whether a promo list offers it: «Сочи-офис» (11) is sold by
// the Sochi branch (3) alone; «Горы» (12) for the stays (service type 1) of tour 10 alone.
TEST(PlacesAvailabilityEndToEnd, APromoListOffersAnActionOnlyToWhomItIsSoldFor) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  struct Case {
    Variant Org, Tour;
    std::vector<int32_t> ServiceTypes;
    bool Sochi, Mountains;
  };
  const Variant N = Variant::Null();
  const Case Cases[] = {
      {Variant(3), Variant(10), {1}, true, true},     {Variant(2), Variant(10), {1}, false, true},  // another office
      {Variant(3), Variant(11), {1}, true, false},    {Variant(3), Variant(10), {1, 2}, true, false},  // another tour; a trip too
      {Variant(3), N, {1}, true, false},                                                             // no tour
  };
  for (const Case& C : Cases) {
    TvkcPromoActionBox Box;
    Box.Setup(0, [&C](TvkcPromoActionFilter& F) {
      F.OrgId = C.Org, F.TourId = C.Tour, F.ServiceTypeIds = IntegerArrayToVarByteArray(C.ServiceTypes);
      F.BeginDate = Variant(TDateTime(June1)), F.EndDate = Variant(TDateTime(June1 + 7));
      F.IsRemoteOrder = Variant(false), F.Today = Variant(TDateTime(std::floor(UTCTimeToLocalTime(NowUTC()).Value)));
    });
    const std::set<int32_t> Listed = ListedPromoActions(&Box);
    EXPECT_EQ(Listed.count(5), 1u) << "sold to everyone";
    EXPECT_EQ(Listed.count(11) == 1, C.Sochi) << VarToStr(C.Org) << " " << VarToStr(C.Tour);
    EXPECT_EQ(Listed.count(12) == 1, C.Mountains) << VarToStr(C.Org) << " " << VarToStr(C.Tour) << " " << C.ServiceTypes.size();
  }
}

// An agent's start-date search: the agency's page lists the offers the search found priced (the
// agency edition shows no offer without a price) with their places, in the common views.
TEST(PlacesAvailabilityEndToEnd, AnAgentsStartDateSearchListsThePricedOffersWithTheirPlaces) {
  TClientOnStandIn Client(u"agency");
  ASSERT_TRUE(Client.Started());
  auto* View = dynamic_cast<TzepAbodePlacesAvailabilityViewFrame*>(OpenHotelSearch(Client));
  ASSERT_NE(View, nullptr) << "the agency's page";
  View->window()->resize(1280, 760);
  ASSERT_TRUE(SearchTourStarts(View));
  TgarGridDBDataController* M = View->MasterGridView->DataController();
  ASSERT_GT(M->RecordCount(), 0);
  const int Record = ExpandFirstCategory(View);
  TgarGridDBTableView* Offers = View->MasterGridView->DetailViewOfRecord(Record);
  ASSERT_NE(Offers, nullptr);
  TgarGridDBDataController* O = Offers->DataController();
  ASSERT_GT(O->rowCount(), 0);
  for (int Row = 0; Row < O->rowCount(); ++Row) {
    const int Offer = RecordOfRow(O, Row);
    const int32_t Status = VarToIntOrZero(O->GetFieldValue(Offer, O->DataSet()->FieldByName("Status")));
    EXPECT_TRUE(Status == 1 || Status == 11) << Status;
    EXPECT_FALSE(CellText(O, Offer, "gvMasterPrices").empty());
  }
  const int First = RecordOfRow(O, 0);
  Offers->ExpandMasterRecord(First, true);
  QApplication::processEvents();
  TgarGridDBTableView* Places = Offers->DetailViewOfRecord(First);
  ASSERT_NE(Places, nullptr);
  EXPECT_GT(Places->DataController()->rowCount(), 0);
  EXPECT_FALSE(RenderWidgetToPng(View, "AgencyHotelSearchOffers").empty());
}

// The start-date search is the box's offers mode: the view's search and a load of the box in that
// mode both search offers (call 335, no board and no statistics), their first portion taken at once
// with no polling where the server finished; a merged load in that mode loads the board without
// statistics and copies it whole to the first level.
TEST(PlacesAvailabilityEndToEnd, AStartDateSearchIsTheBoxsOffersModeAndAMergedLoadCopiesTheBoardToTheFirstLevel) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  auto* View = OpenTourStarts(Client);
  ASSERT_NE(View, nullptr);
  TvkoReservationBoardLoadBox* Box = View->vkoHotelReservationBoardLoadBox.get();
  ASSERT_TRUE(Box->GetOffersMode());
  EXPECT_NE(Box->GetLoadFlags() & (1 << 10), 0);
  // The view is its dialogs' owner: the search's text is the offer search's.
  Box->OfferSearchText = "поиск предложений", Box->StatisticsText = "шахматка";
  auto* Tools = dynamic_cast<IvkoAbodeOrderEditBoxTools*>(View);
  ASSERT_NE(Tools, nullptr);
  EXPECT_EQ(Tools->GetSearchText(), "поиск предложений");
  const size_t Found = Box->Offers.size();
  ASSERT_GT(Found, 0u);
  EXPECT_FALSE(Box->IsOfferPolling());
  std::vector<int32_t> Calls;
  Variant FirstPortion;
  const auto Server = Box->CallServer;
  Box->CallServer = [&Calls, &FirstPortion, Server](const TprotCall& C, std::vector<Variant>& A) {
    Calls.push_back(C.DispID);
    Server(C, A);
    if (C.DispID == protAvailability::OfferSearchStart.DispID) FirstPortion = A[43];
  };
  // The box's own load in offers mode searches again (the view's load handlers, which draw a
  // board, stand aside: the view searches through StartOfferSearch).
  const auto Begin = Box->OnBeginLoad, End = Box->OnEndLoad;
  Box->OnBeginLoad = nullptr, Box->OnEndLoad = nullptr;
  Box->Refresh();
  EXPECT_EQ(Calls, std::vector<int32_t>{protAvailability::OfferSearchStart.DispID});
  EXPECT_TRUE(Box->Loaded);
  EXPECT_EQ(Box->Offers.size(), Found);
  EXPECT_EQ(Box->Summary.Rows().size(), size_t(View->MasterGridView->DataController()->RecordCount()));
  EXPECT_EQ(Box->GetStopSalePeriods(), nullptr) << "the board gives way to the offers";
  EXPECT_EQ(Box->GetFirstLevelDataSet(), nullptr);
  // A merged load in offers mode: the board, without statistics, copied whole to the first level.
  Calls.clear();
  Box->MergeMode = true;
  Box->Refresh();
  Box->MergeMode = false;
  EXPECT_EQ(std::count(Calls.begin(), Calls.end(), protAvailability::OfferSearchStart.DispID), 0);
  EXPECT_EQ(std::count(Calls.begin(), Calls.end(), protAvailability::SearchStatistics.DispID), 0);
  TDataSet* First = Box->GetFirstLevelDataSet();
  ASSERT_NE(First, nullptr);
  EXPECT_EQ(First->RecordCount(), 1);
  ASSERT_NE(First->FindField("RBlines"), nullptr);
  EXPECT_NE(Box->GetStopSalePeriods(), nullptr);
  // A first portion without a job: its offers and summary at once, no polling; an empty one leaves
  // none.
  Box->StartOfferPolling(0, -1, Variant(), false);
  EXPECT_TRUE(Box->Offers.empty());
  EXPECT_TRUE(Box->Summary.Rows().empty());
  Box->StartOfferPolling(0, -1, FirstPortion, false);
  EXPECT_EQ(Box->Offers.size(), Found);
  EXPECT_FALSE(Box->Summary.Rows().empty());
  EXPECT_FALSE(Box->IsOfferPolling());
  Box->CallServer = Server;
  Box->OnBeginLoad = Begin, Box->OnEndLoad = End;
}
