/*
 * Lets a user state a transport route and dates, shows what is available either on two seat boards
 * over a period or as a list of offers for a date, and books the choice into a new order book.
 * Editors write into one parameter record, whose change handler refills the lists hanging on the
 * changed field, so the route narrows from transport type to points and ports. SearchParams joins
 * that record with the customer's pricing, and both presentations and the booking read it. Reserve
 * takes the trips picked in the visible presentation, runs the dialog and reloads. The agency
 * subclass swaps the dialog, the agency rule and the page actions.
 */
#include "availability/ui/vkoTranspPlacesAvailabilityViewFrm.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QDateEdit>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "availability/ui/vkoAgencyPageActions.h"
#include "availability/ui/vkcTouristTypesEditBx.h"
#include "availability/vkcTouristTypes.h"
#include "availability/ui/vkoAvailabilityUiTexts.h"
#include "availability/ui/vkoBoardOrderBook.h"
#include "availability/ui/vkoOrderBookCommonLightEditBx.h"
#include "availability/ui/vkoReservationBoardLoadBx.h"
#include "boards/resources/vkcResourceDialogLoadBx.h"
#include "availability/ui/vkoTranspReservationRegistryDlg.h"
#include "availability/ui/zepTranspReservationRegistryDlg.h"
#include "clientdata/DB.h"
#include "controls/grid/garCustomEdit.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garEditProperties.h"
#include "controls/grid/garLookupComboBox.h"
#include "controls/select/garLookupTree.h"
#include "controls/pulActions.h"
#include "controls/pulDialogs.h"
#include "framework/desktop/garDBExctvFrame.h"
#include "framework/garDataFrame.h"
#include "framework/ui/garDocOpen.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "runtime/pulClassRegistry.h"
#include "orders/boxes/vkcPromoActionBx.h"
#include "orders/customer/vkoOrderBookCustomerBox.h"
#include "orders/editor/zepOrderBookEditFrm.h"
#include "orders/model/vkoOrderBookModuleCall.h"
#include "orders/model/vkoOrderBookTexts.h"
#include "orders/model/vkoOrderKinds.h"
#include "orders/transport/vkoTranspCacheTableLoadBx.h"
#include "orders/transport/vkoTranspReservationBoardDlg.h"
#include "orders/transport/vkoTranspSeatGrid.h"
#include "orders/transport/vkoTranspTripDetailDlg.h"
#include "boards/grid/garDateQuantumGrid.h"
#include "boards/grid/garAbstractDateGrid.h"
#include "protocol/protAvailability.h"
#include "protocol/protOrderBookData.h"
#include "protocol/protVkoReference.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/boxes/vkcTourLoadBoxes.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcDisplayTexts.h"
#include "tourism/common/vkcReferenceNames.h"
#include "tourism/common/vkcCommonGUIUtils.h"
#include "tourism/common/vkcCommonUtils.h"
#include "tourism/common/vkoEnvironment.h"
#include "tourism/ui/vkcLookupItems.h"
#include "tourism/ui/vkcDateFromTillBox.h"

namespace AvailField = protAvailability::Field;
namespace BookField = protOrderBook::Field;

namespace {

using vko_availability_ui::Q;
using vko_availability_ui::ToDate;

// Pixel metrics for LayoutParams, which places the editors by hand. With a widest label of 120 the
// editors start at 8 + 120 + 6 = 134, and a point's port label at 134 + 260 + 8 = 402.
constexpr int Left = 8, EditorWidth = 260, PortWidth = 170, RowHeight = 28;

// Cuts the time of day off a date, so 45000.75 becomes 45000. Zero stands for "no date", and the
// search checks compare with it, so a missing date must come out as 0 and nothing else.
double DayOf(const Variant& V) { return VarIsEmptyValue(V) ? 0 : std::floor(VarToDateOrNoDate(V).Value); }

// The active rows of a lookup whose field equals the value (ids).
std::set<int32_t> ActiveIdsWhere(const char* Lookup, const char* Field, int32_t Value, const char* Field2 = nullptr,
                                 int32_t Value2 = 0) {
  std::set<int32_t> Ids;
  // A lookup that cannot be found gives an empty set, so the list filled from it is empty instead
  // of the call failing.
  TpulCustomClientDataSet* L = FindVkcLookup(Lookup);
  if (!L) return Ids;
  if (!L->Active()) L->Open();
  // The scan moves the lookup's own cursor and leaves it at the end; code that works on the same
  // dataset must not count on its position after this call.
  for (L->First(); !L->Eof(); L->Next()) {
    // The inactive mark is optional: in a lookup without that column all rows count as active.
    if (TField* I = L->FindField(BookField::Inactive); I && I->AsBoolean()) continue;
    // An empty field reads as 0 here, so asking for 0 would match rows that have no value.
    // FillPorts and FillTransportClasses therefore call only with non-zero ids.
    if (VarToIntOrZero(L->FieldByName(Field)->Value()) != Value) continue;
    if (Field2 && VarToIntOrZero(L->FieldByName(Field2)->Value()) != Value2) continue;
    Ids.insert(L->FieldByName(AvailField::Id)->AsInteger());
  }
  return Ids;
}

// Keyed names listed by name.
std::vector<std::pair<int32_t, std::string>> Named(const std::set<int32_t>& Ids, const char* Lookup) {
  // A multimap, because two ids may share a name and both must stay in the list. Ids 3 "B", 5 "A"
  // and 7 "A" come out as (5, "A"), (7, "A"), (3, "B"): sorted by name, equal names in id order.
  std::multimap<std::string, int32_t> ByName;
  for (int32_t Id : Ids) ByName.emplace(ReferenceNameOf(Lookup, Variant(Id)), Id);
  std::vector<std::pair<int32_t, std::string>> Out;
  for (const auto& [Name, Id] : ByName) Out.emplace_back(Id, Name);
  return Out;
}

}  // namespace

// Folds the baggage boxes into one value: null when the boards show or nothing is ticked, 0 for no
// baggage, otherwise a number of places. Three passengers with the first box ticked give 3; the
// third box with a count of 2 gives 2. The order of the tests would matter only if several flags
// were set, which the check boxes themselves prevent.
Variant TranspBaggageValue(const TvkoTranspBaggageChoice& C) {
  if (!C.TableView) return Variant::Null();
  if (C.WithBaggageOnly) return Variant(C.Passengers);
  if (C.WithoutBaggageOnly) return Variant(int32_t(0));
  if (C.WithBaggagePlaces) return Variant(C.PlaceCount);
  return Variant::Null();
}

// Adds the route parameters, builds both pages, hooks the handlers and fills the lists last. The
// order matters: editors bind to parameters that must exist by then, and the closing calls reach
// widgets from both pages, so new widgets belong above them.
TvkoTranspPlacesAvailabilityViewFrame::TvkoTranspPlacesAvailabilityViewFrame(QWidget* Owner)
    : TvkoPlacesAvailabilityViewFrame(Owner) {
  setObjectName("vkoTranspPlacesAvailabilityViewFrame");
  // Only the route's own parameters are added here. The code also reads TourId, TourPointId,
  // TourProductType, BeginDate and EndDate, which are part of the same record.
  AddParams({{"IsAround", ftBoolean}, {"TransportTypeId", ftInteger}, {"DeparturePointId", ftInteger},
             {"DeparturePortId", ftInteger}, {"ArrivalPointId", ftInteger}, {"ArrivalPortId", ftInteger},
             {"TransportClassId", ftInteger}, {"PromoActionId", ftInteger}});
  // SearchParams falls back to the same 2 when this parameter is empty, so the two places have to
  // change together.
  DataSet()->Params().ParamByName("TourProductType").SetValue(Variant(int32_t(2)));
  DataSet()->Params().ParamByName("IsAround").SetValue(Variant(false));
  // Only named and tied to its provider here; AvailPoints opens it on first need, when a
  // connection can be looked for.
  dsAvailPointsList = std::make_unique<TgarClientDataFrame>();
  dsAvailPointsList->SetName("dsAvailPointsList");
  dsAvailPointsList->FrameDataSet()->SetProviderName(protVkoReference::vko_TranspReservation_GetAvailPointsLoad.Name);

  // ---- the parameter page ----
  auto Lookup = [this](const char* Name, const char* Caption, QLabel*& Label, TvkoKeyNameList& List, const char* Field) {
    // Label is a reference to the member, so one call both creates the caption and keeps it for
    // LayoutParams. Binding goes through the key-name list, which the Fill methods later refill
    // without touching the editor.
    Label = new QLabel(Caption, pParams);
    auto* E = new TgarDBLookupComboBox(pParams);
    E->setObjectName(Name);
    List.Bind(E, DataFrameParamsDataSource, Field);
    return E;
  };
  eIsaround = new TgarDBCheckBox(pParams);
  eIsaround->setObjectName("eIsaround");
  eIsaround->GetProperties()->SetCaption("Туда и обратно");
  eIsaround->DataBinding()->SetDataSource(DataFrameParamsDataSource);
  eIsaround->DataBinding()->SetDataField("IsAround");
  epTransporttypeid = Lookup("epTransporttypeid", "Тип транспорта:", lTransporttypeid, TransportTypes, "TransportTypeId");
  auto Tree = [this](const char* Name, const char* Caption, QLabel*& Label, const char* Field, bool Arrival) {
    Label = new QLabel(Caption, pParams);
    auto* E = new TgarDBTreeLookupEdit(pParams);
    E->setObjectName(Name);
    // The tree's settings come from a shared repository item. Without the repository or the item
    // the editor is still created and bound, only without those settings.
    if (TvkcCommonRepository* Repository = FindVkcRepository())
      if (TgarEditRepositoryItem* Item = Repository->FindItem("erTownTreeLookup")) E->SetRepositoryItem(Item);
    E->DataBinding()->SetDataSource(DataFrameParamsDataSource);
    E->DataBinding()->SetDataField(Field);
    // The filter only narrows: a node already refused stays refused. It reads the node sets at the
    // moment it is asked, so FillPointNodes changes what the tree offers without setting this
    // handler again.
    E->GetProperties()->OnFilterKey = [this, Arrival](QObject*, const Variant& Key, bool& Accept) {
      if (Accept) Accept = IsPointNodeOffered(Arrival, Key);
    };
    return E;
  };
  epDeparturePointId = Tree("epDeparturePointId", "Пункт отправления:", lDeparturePointId, "DeparturePointId", false);
  eDeparturePortId = Lookup("eDeparturePortId", "Порт:", lDeparturePortId, DeparturePorts, "DeparturePortId");
  epArrivalPointId = Tree("epArrivalPointId", "Пункт прибытия:", lArrivalPointId, "ArrivalPointId", true);
  eArrivalPortId = Lookup("eArrivalPortId", "Порт:", lArrivalPortId, ArrivalPorts, "ArrivalPortId");
  eTransportClassId = Lookup("eTransportClassId", "Класс места:", lTransportClassId, TransportClasses, "TransportClassId");

  vkcTouristTypesEditBox = new TvkcTouristTypesEditBox(pParams);
  vkcTouristTypesEditBox->setObjectName("vkcTouristTypesEditBox");
  vkcTouristTypesEditBox->gfRoomType->setTitle("Пассажиры");
  vkcPromoActionBox = new TvkcPromoActionBox(pParams);
  vkcPromoActionBox->setObjectName("vkcPromoActionBox");
  vkcPromoActionBox->SetDataSource(DataFrameParamsDataSource, "PromoActionId");
  // The agency edition reaches its actions by their codes.
  vkcPromoActionBox->Setup(GetApplicationEnvironmentKind() == 1 ? 2 : 0, [this](TvkcPromoActionFilter& F) {
    // The filter is filled when this callback runs, so it takes the customer, tour and dates of
    // that moment and not those known while the frame was being built.
    F.OrgId = GetCustomerOrgId();
    CustomerKindToClientType(GetCustomerInfo().Kind, F.ClientType);
    F.TourId = Param("TourId");
    F.ServiceTypeIds = IntegerArrayToVarByteArray({2});
    F.BeginDate = Param("BeginDate");
    // With no end date the period shrinks to one day: a begin date of the 10th gives the 10th to
    // the 10th.
    F.EndDate = VarIsEmptyValue(Param("EndDate")) ? F.BeginDate : Param("EndDate");
    F.IsRemoteOrder = Variant(false);
    F.Today = Variant(TDateTime(std::floor(Today())));
  });

  gfBaggage = new QGroupBox("Багаж", pParams);
  gfBaggage->setObjectName("gfBaggage");
  auto* BL = new QGridLayout(gfBaggage);
  cbWithBaggageOnly = new QCheckBox("Только с багажом", gfBaggage);
  cbWithBaggageOnly->setObjectName("cbWithBaggageOnly");
  cbWithoutBaggageOnly = new QCheckBox("Только без багажа", gfBaggage);
  cbWithoutBaggageOnly->setObjectName("cbWithoutBaggageOnly");
  cbWithBaggagePlaces = new QCheckBox("Мест с багажом", gfBaggage);
  cbWithBaggagePlaces->setObjectName("cbWithBaggagePlaces");
  eBaggagePlaceCount = new QSpinBox(gfBaggage);
  eBaggagePlaceCount->setObjectName("eBaggagePlaceCount");
  // The minimum of 1 keeps a ticked place count apart from 0, which TranspBaggageValue returns for
  // "without baggage".
  eBaggagePlaceCount->setRange(1, 100);
  eBaggagePlaceCount->setValue(1);
  eBaggagePlaceCount->setEnabled(false);
  BL->addWidget(cbWithBaggageOnly, 0, 0, 1, 2);
  BL->addWidget(cbWithoutBaggageOnly, 1, 0, 1, 2);
  BL->addWidget(cbWithBaggagePlaces, 2, 0);
  BL->addWidget(eBaggagePlaceCount, 2, 1);
  // Ticking one box clears the other two, yet all three may be off, which is why these are not
  // radio buttons. Clearing a box raises its own toggled signal with On false, so the nested call
  // clears nothing further and the chain ends there.
  for (QCheckBox* Box : {cbWithBaggageOnly, cbWithoutBaggageOnly, cbWithBaggagePlaces})
    connect(Box, &QCheckBox::toggled, this, [this, Box](bool On) {
      if (On)
        for (QCheckBox* Other : {cbWithBaggageOnly, cbWithoutBaggageOnly, cbWithBaggagePlaces})
          if (Other != Box) Other->setChecked(false);
      eBaggagePlaceCount->setEnabled(cbWithBaggagePlaces->isChecked());
    });

  gbPresentation = new QGroupBox("Выбор представления", pParams);
  gbPresentation->setObjectName("gbPresentation");
  auto* PL = new QVBoxLayout(gbPresentation);
  rbTranspAvailabilityView = new QRadioButton("Показывать наличие мест в рамках выбранного периода", gbPresentation);
  rbTranspAvailabilityView->setObjectName("rbTranspAvailabilityView");
  rbTranspTableView = new QRadioButton("Показывать список предложений на выбранную дату", gbPresentation);
  rbTranspTableView->setObjectName("rbTranspTableView");
  // Checked before the toggled signals are connected, because PresentationChanged works on Cache
  // and Board, which are created further down.
  rbTranspAvailabilityView->setChecked(true);
  PL->addWidget(rbTranspAvailabilityView);
  PL->addWidget(rbTranspTableView);
  // A switch toggles both buttons, so the handler runs twice for one click. It has to stay
  // repeatable: it derives the whole state from IsTableView and does not flip anything.
  for (QRadioButton* B : {rbTranspAvailabilityView, rbTranspTableView})
    connect(B, &QRadioButton::toggled, this, [this] { PresentationChanged(); });

  // ---- the view page ----
  auto* Page = new QWidget(tsView);
  Page->setObjectName("pView");
  auto* Main = new QVBoxLayout(Page);
  Main->setContentsMargins(0, 0, 0, 0);
  auto* Top = new QHBoxLayout();
  btRefresh = new QPushButton("Обновить", Page);
  btRefresh->setObjectName("btRefresh");
  Top->addWidget(btRefresh, 0, Qt::AlignBottom);
  // The boards' period: the days searched (the boards show the +/- days around them) and the
  // boards' scale.
  pPeriod = new QWidget(Page);
  pPeriod->setObjectName("pPeriod");
  auto* PeriodRow = new QHBoxLayout(pPeriod);
  PeriodRow->setContentsMargins(0, 0, 0, 0);
  auto* gbPeriod = new QGroupBox("Период поездки:", pPeriod);
  gbPeriod->setObjectName("gbPeriod");
  auto* PR = new QHBoxLayout(gbPeriod);
  PR->setContentsMargins(6, 2, 6, 2);
  eBeginDate = new QDateEdit(gbPeriod);
  eBeginDate->setObjectName("eBeginDate");
  eEndDate = new QDateEdit(gbPeriod);
  eEndDate->setObjectName("eEndDate");
  for (QDateEdit* E : {eBeginDate, eEndDate}) {
    E->setButtonSymbols(QAbstractSpinBox::NoButtons);
    E->setDisplayFormat("dd.MM.yyyy");
  }
  seAdditionalDays = new QSpinBox(gbPeriod);
  seAdditionalDays->setObjectName("seAdditionalDays");
  seAdditionalDays->setRange(0, 60);
  seAdditionalDays->setValue(GetDefaultAdditionalDays());
  PR->addWidget(new QLabel("c:", gbPeriod));
  PR->addWidget(eBeginDate);
  PR->addWidget(new QLabel("по:", gbPeriod));
  PR->addWidget(eEndDate);
  PR->addWidget(new QLabel("+/- дней", gbPeriod));
  PR->addWidget(seAdditionalDays);
  PeriodRow->addWidget(gbPeriod);
  auto* gbScale = new QGroupBox("Масштаб:", pPeriod);
  gbScale->setObjectName("gbScale");
  auto* SR = new QHBoxLayout(gbScale);
  SR->setContentsMargins(6, 2, 6, 2);
  tbDateColumnWidth = new QSlider(Qt::Horizontal, gbScale);
  tbDateColumnWidth->setObjectName("tbDateColumnWidth");
  tbDateColumnWidth->setRange(10, 80);
  tbDateColumnWidth->setPageStep(2);
  tbRowHeight = new QSlider(Qt::Horizontal, gbScale);
  tbRowHeight->setObjectName("tbRowHeight");
  // The minimum of 17 is repeated in InitScaleControls, which lifts the grid's own row height to
  // it; change both together.
  tbRowHeight->setRange(17, 80);
  tbRowHeight->setPageStep(2);
  for (QSlider* S : {tbDateColumnWidth, tbRowHeight}) S->setFixedWidth(90);
  SR->addWidget(new QLabel("Ширина:", gbScale));
  SR->addWidget(tbDateColumnWidth);
  SR->addWidget(new QLabel("Высота:", gbScale));
  SR->addWidget(tbRowHeight);
  PeriodRow->addWidget(gbScale);
  Top->addWidget(pPeriod);
  Top->addStretch(1);
  // The offers of a date book the chosen offer (the boards have their own button).
  bOffersReservation = new QPushButton("Просмотр стоимости и оформление заказа", Page);
  bOffersReservation->setObjectName("bOffersReservation");
  Top->addWidget(bOffersReservation);
  Main->addLayout(Top);
  Cache = new TvkoTranspCacheTableLoadBox(Page);
  // The parameter page states the search: the box's own editors stay hidden.
  Cache->pParams->hide();
  Main->addWidget(Cache, 1);
  pCheaperOfferFound = new QWidget(Page);
  pCheaperOfferFound->setObjectName("pCheaperOfferFound");
  auto* Cheaper = new QHBoxLayout(pCheaperOfferFound);
  Cheaper->setContentsMargins(0, 0, 0, 0);
  Cheaper->setSpacing(8);
  lCheaperOfferFound = new QLabel(pCheaperOfferFound);
  lCheaperOfferFound->setObjectName("lCheaperOfferFound");
  lOffersShow = new QLabel("<a href=\"show\">Показать</a>", pCheaperOfferFound);
  lOffersShow->setObjectName("lOffersShow");
  Cheaper->addWidget(lCheaperOfferFound);
  Cheaper->addWidget(lOffersShow);
  Cheaper->addStretch(1);
  Main->addWidget(pCheaperOfferFound);
  pCheaperOfferFound->hide();
  // The board gets its two grids through this callback. CreateDateGrid uses no member of the
  // frame, so it can also run while the frame is still being built. The Qt::Widget flag then makes
  // the board an embedded part of the page instead of a window of its own.
  Board = new TvkoTranspReservationBoardDialog(Page, [this](TgarBoardView* V, bool Back) { return CreateDateGrid(V, Back); });
  Board->setWindowFlags(Qt::Widget);
  // The picked trips go to the seat reservation dialog of a new book; the view is no dialog to close.
  Board->bCancel->hide();
  // Null arguments drop all receivers of the button's click, so the board's own booking does not
  // run beside Reserve. This has to come before the connect below, which it would otherwise undo
  // as well.
  QObject::disconnect(Board->bReserve, &QPushButton::clicked, nullptr, nullptr);
  connect(Board->bReserve, &QPushButton::clicked, this, [this] {
    // EAbort ends the action without a message and other standard exceptions are shown. They are
    // caught inside the slot because Qt does not support exceptions passing through signal
    // delivery; the other slots of this constructor do the same.
    try {
      Reserve();
    } catch (const EAbort&) {
    } catch (const std::exception& E) {
      ShowError(E.what());
    }
  });
  // The default way to open a booked order. It is a replaceable function: the agency subclass
  // assigns its own after this constructor, and Reserve skips the step when it is empty.
  OpenBookedBook = [](const Variant& Packet, int32_t CustomerType) {
    // The seats' tourist types were ordered for the listed tourists (their ages checked by the
    // dialog) and the server seated them in turn: the editor keeps them seated, also a tourist
    // whose birth date is not known yet.
    OpenBoardOrderBook(Packet, CustomerType, false);
  };
  // The offers of a date are the view's other presentation, not a tab of the boards.
  Board->SetTab(0);
  Board->tcMain->hide();
  Main->addWidget(Board, 1);
  // The frame owns the load box, while DataProviderTools only borrows the pointer. The box has to
  // exist before HookGridEvents, which takes the calendar tools from it.
  BoardBox = std::make_unique<TvkoTranspReservationBoardLoadBox>();
  BoardBox->Board = Board;
  BoardBox->Owner = this;
  DataProviderTools = BoardBox.get();
  GridViewBanded = Board->gThere;
  LoadBoardPictures();
  InitScaleControls();
  HookLoadBoxEvents();
  // The boards book into a new book: the seat registry dialog is the box's dialog class.
  BoardBox->ReservationDialogClass = [this]() -> std::unique_ptr<TvkoTranspReservationDialog> { return NewReservationDialog(); };
  tsView->layout()->addWidget(Page);
  // Kept hidden, since it serves only as a loader: it holds the pairs of outbound and return trips
  // that ReturnRowShown looks up.
  cdsTourPointBackTrip = new TvkcTourPointLoadBox(pParams);
  cdsTourPointBackTrip->setObjectName("cdsTourPointBackTrip");
  cdsTourPointBackTrip->hide();
  Board->gBack->RowFilter = [this](int32_t Key) { return ReturnRowShown(Key); };
  // Both boards follow the scale.
  connect(tbDateColumnWidth, &QSlider::valueChanged, this, [this](int V) { SetDateColumnWidth(V); });
  connect(tbRowHeight, &QSlider::valueChanged, this, [this](int V) { SetRowHeight(V); });
  HookGridEvents();
  connect(Board->cbTurnAround, &QCheckBox::toggled, this, [this](bool On) {
    // The check box and the IsAround parameter mirror each other. RoundTripChanged sets the box
    // from the parameter, and this comparison keeps that from being written back.
    if (On != IsRoundTrip()) SetParamValue("IsAround", Variant(On));
  });
  connect(bOffersReservation, &QPushButton::clicked, this, [this] {
    try {
      Reserve();
    } catch (const EAbort&) {
    } catch (const std::exception& E) {
      ShowError(E.what());
    }
  });
  connect(Cache->gvOffer, &QTableWidget::currentCellChanged, this, [this] { UpdateOffersReservation(); });
  connect(btRefresh, &QPushButton::clicked, this, [this] {
    try {
      if (IsTableView())
        Search();
      else
        RefreshWithAdditionalDays();
    } catch (const EAbort&) {
    } catch (const std::exception& E) {
      ShowError(E.what());
    }
  });
  // The route's search parameters with the customer's pricing.
  Cache->OnGetParams = [this] {
    // Built from SearchParams at each call, so the offers read the same parameters and pricing as
    // the boards. Search calls this too, and then adds the round trip flag, the tourists' ages and
    // the baggage.
    const TSearchParams S = SearchParams();
    TvkoTranspCacheTableLoadParams P;
    P.TourId = S.TourId, P.TourPointId = S.TourPointId, P.TransportTypeId = S.TransportTypeId;
    P.DeparturePointId = S.DeparturePointId, P.ArrivalPointId = S.ArrivalPointId, P.TourProductType = S.TourProductType;
    P.TransportClassId = S.TransportClassId, P.DeparturePortId = S.DeparturePortId, P.ArrivalPortId = S.ArrivalPortId;
    P.TouragencyId = S.TouragencyId, P.SubagencyId = S.SubagencyId, P.CorporativeClientId = S.CorporativeClientId;
    P.CustomerOrgId = S.CustomerOrgId, P.PriceListId = S.PriceListId, P.CurrencyId = S.CurrencyId;
    P.ExchangeRuleId = S.ExchangeRuleId;
    P.BeginDate = S.BeginDate, P.EndDate = S.EndDate;
    return P;
  };
  connect(lOffersShow, &QLabel::linkActivated, this, [this] {
    try {
      ShowPriceDynamics();
    } catch (const EAbort&) {
    } catch (const std::exception& E) {
      ShowError(E.what());
    }
  });

  // The handler already installed is kept and runs first; replacing it outright would lose what it
  // does on a parameter change.
  auto PreviousChange = DataFrameParamsDataSource->OnDataChange;
  DataFrameParamsDataSource->OnDataChange = [this, PreviousChange](TDataSource* S, TField* F) {
    if (PreviousChange) PreviousChange(S, F);
    // No list is refilled while FChanging is set, when no single field is named, or while the
    // parameters are closed. ParamChanged works by field name and has nothing to go by without
    // one.
    if (FChanging || !F || !DataFrameParams()->Active()) return;
    ParamChanged(F->FieldName());
  };
  try {
    FillTransportTypes();
  } catch (const std::exception&) {
    // Without the tourism lookups (no session) the route stays empty.
  }
  LayoutParams();
  PresentationChanged();
  // The base listed the tours before this view's rule could answer.
  RebuildTours();
}

// The editors are Qt children and live on until the widget tree is deleted, after this class's own
// members are gone. They are detached from the parameter source here, while both sides still
// exist.
TvkoTranspPlacesAvailabilityViewFrame::~TvkoTranspPlacesAvailabilityViewFrame() {
  for (TgarDBLookupComboBox* E : {epTransporttypeid, eDeparturePortId, eArrivalPortId, eTransportClassId})
    E->DataBinding()->SetDataSource(nullptr);
  for (TgarDBTreeLookupEdit* E : {epDeparturePointId, epArrivalPointId}) E->DataBinding()->SetDataSource(nullptr);
  eIsaround->DataBinding()->SetDataSource(nullptr);
  vkcPromoActionBox->SetDataSource(nullptr);
}

// Lays out two columns, with Y and RY holding the top of the next row. The subclass calls it a
// second time after hiding the customer box, so it must compute everything from the current state
// and keep nothing between calls.
void TvkoTranspPlacesAvailabilityViewFrame::LayoutParams() {
  int Y = 8;
  // The widest of these four captions sets the column. The transport type's label gets the same
  // width without being measured, so its caption has to stay shorter than the widest one.
  const int LabelWidth = std::max({lTourpointid->sizeHint().width(), lDeparturePointId->sizeHint().width(),
                                   lTransportClassId->sizeHint().width(), lArrivalPointId->sizeHint().width()});
  const int Editors = Left + LabelWidth + 6;
  const QRect Held = vkcTourSelectBox->childrenRect();
  // QRect::right() is left + width - 1, hence the + 1: children from 0 with a width of 300 have a
  // right() of 299 and need 300 pixels. The same holds for bottom().
  const QSize Tour(std::max({vkcTourSelectBox->minimumWidth(), Held.right() + 1, LabelWidth + EditorWidth}),
                   std::max(vkcTourSelectBox->minimumHeight(), Held.bottom() + 1));
  vkcTourSelectBox->setGeometry(Left, Y, Tour.width(), Tour.height());
  Y += Tour.height() + 4;
  auto Row = [&](QLabel* L, QWidget* E, int Width) {
    L->setGeometry(Left, Y + 3, LabelWidth, 20);
    E->setGeometry(Editors, Y, Width, 24);
  };
  Row(lTourpointid, epTourpointid, EditorWidth);
  Y += RowHeight + 4;
  const QSize Dates = vkcDateFromTillBx->sizeHint();
  vkcDateFromTillBx->setGeometry(Left, Y, std::max(Dates.width(), LabelWidth + EditorWidth), Dates.height());
  Y += Dates.height() + 4;
  eIsaround->setGeometry(Left, Y, 200, 22);
  Y += RowHeight;
  Row(lTransporttypeid, epTransporttypeid, EditorWidth);
  Y += RowHeight + 4;
  // A point and its port on one line.
  const int PortLabel = Editors + EditorWidth + 8, PortEditor = PortLabel + lDeparturePortId->sizeHint().width() + 6;
  for (auto [PointLabel, Point, PortL, Port] : {std::tuple{lDeparturePointId, epDeparturePointId, lDeparturePortId, eDeparturePortId},
                                                std::tuple{lArrivalPointId, epArrivalPointId, lArrivalPortId, eArrivalPortId}}) {
    Row(PointLabel, Point, EditorWidth);
    PortL->setGeometry(PortLabel, Y + 3, PortEditor - PortLabel - 6, 20);
    Port->setGeometry(PortEditor, Y, PortWidth, 24);
    Y += RowHeight + 4;
  }
  Row(lTransportClassId, eTransportClassId, EditorWidth);
  Y += RowHeight + 8;
  const int Width = PortEditor + PortWidth - Left;
  const QSize Customer = vkoOrderBookCustomerBox->sizeHint();
  vkoOrderBookCustomerBox->setGeometry(Left, Y, std::max(Customer.width(), Width), Customer.height());
  // A hidden customer box takes no room, so the promo box moves up into its place. isHidden is
  // asked and not isVisible, which would also be false merely because the page itself is not on
  // screen yet.
  if (!vkoOrderBookCustomerBox->isHidden()) Y += Customer.height() + 8;
  // The promo box stands 8 px below the customer box.
  vkcPromoActionBox->setGeometry(Left, Y, Width, 24);
  Y += 24 + 8;
  // The passengers, the baggage and the presentation in a column on the right.
  const int Right = Left + std::max(Width, vkoOrderBookCustomerBox->width()) + 16;
  int RY = 8;
  const QSize Passengers = vkcTouristTypesEditBox->sizeHint();
  const int RightWidth = std::max({Passengers.width(), gbPresentation->sizeHint().width(), gfBaggage->sizeHint().width()});
  gbPresentation->setGeometry(Right, RY, RightWidth, gbPresentation->sizeHint().height());
  RY += gbPresentation->height() + 8;
  vkcTouristTypesEditBox->setGeometry(Right, RY, RightWidth, Passengers.height());
  RY += Passengers.height() + 8;
  gfBaggage->setGeometry(Right, RY, RightWidth, gfBaggage->sizeHint().height());
  RY += gfBaggage->height() + 8;
  // The taller column decides the height: a left column ending at 420 and a right one at 380 give
  // 420. Left is added once more as the right margin.
  pParams->setMinimumSize(Right + RightWidth + Left, std::max(Y, RY));
  pParams->resize(pParams->minimumSize());
}

// Null while the parameters are closed, so callers need no check of their own; IsRoundTrip, for
// one, then answers false.
Variant TvkoTranspPlacesAvailabilityViewFrame::Param(const char* Name) const {
  TDataSet* P = DataFrameParams();
  return P && P->Active() ? P->FieldByName(Name)->Value() : Variant::Null();
}

// Writes only a real change. A write can come back through ParamChanged and the Fill methods, and
// the equality test is what ends such a chain: clearing a field that is already empty does
// nothing. The record is put into edit mode when needed and left there; posting is up to the
// caller.
void TvkoTranspPlacesAvailabilityViewFrame::SetParamValue(const char* Name, const Variant& Value) {
  TDataSet* P = DataFrameParams();
  if (!P || !P->Active() || VarSameValues(P->FieldByName(Name)->Value(), Value)) return;
  if (!IsParamsEditing()) P->Edit();
  P->FieldByName(Name)->SetValue(Value);
}

bool TvkoTranspPlacesAvailabilityViewFrame::IsTableView() const { return rbTranspTableView->isChecked(); }

bool TvkoTranspPlacesAvailabilityViewFrame::IsRoundTrip() const { return VarToBoolOrFalse(Param("IsAround")); }

Variant TvkoTranspPlacesAvailabilityViewFrame::GetTourPointSearchTourId() { return Param("TourId"); }

// Shows the widgets of one presentation and hides those of the other. It ends with
// RoundTripChanged, because whether the end date may be entered depends on the presentation as
// well as on the round trip.
void TvkoTranspPlacesAvailabilityViewFrame::PresentationChanged() {
  const bool Table = IsTableView();
  vkcDateFromTillBx->lDateFrom->setText(Table ? "Дата отправления:" : "Дата с:");
  vkcDateFromTillBx->lDateTill->setText(Table ? "Дата отправления обратно:" : "Дата по:");
  // The longer captions widen the box.
  vkcDateFromTillBx->resize(std::max(vkcDateFromTillBx->width(), vkcDateFromTillBx->sizeHint().width()), vkcDateFromTillBx->height());
  // The passengers and the baggage count for the offers only; the boards show seats of any kind.
  vkcTouristTypesEditBox->setVisible(Table);
  gfBaggage->setVisible(Table);
  Cache->setVisible(Table);
  pPeriod->setVisible(!Table);
  bOffersReservation->setVisible(Table);
  UpdateOffersReservation();
  // The hint belongs to the last offer search. Going back to the offers does not bring it up
  // again; only a new Search does.
  if (!Table) pCheaperOfferFound->hide();
  Board->setVisible(!Table);
  RoundTripChanged();
}

// Brings the offers, the boards, the check box and the end date into line with IsAround. It runs
// both when the parameter changes and when the presentation is switched.
void TvkoTranspPlacesAvailabilityViewFrame::RoundTripChanged() {
  const bool Round = IsRoundTrip();
  Cache->SetRoundTripMode(Round);
  Board->SetRoundTrip(Round);
  if (Board->cbTurnAround->isChecked() != Round) Board->cbTurnAround->setChecked(Round);
  // A one-way offer has no return date.
  const bool Locked = IsTableView() && !Round;
  // Only one-way offers lock the end date. The boards need it one way too, as it closes the period
  // searched. A date cleared here does not return when the lock is lifted.
  if (Locked) SetParamValue("EndDate", Variant::Null());
  vkcDateFromTillBx->deDateTill->Properties()->SetReadOnly(Locked);
  if (vkcPromoActionBox && DataFrameParams()->Active()) vkcPromoActionBox->ValidatePromoAction();
}

// Runs the cascade of the route: each branch refills what depends on the changed field, from tour
// to transport type, departure, arrival and ports. The Fill methods also call one another, and a
// value they clear comes back here as a change of its own. A parameter with dependent lists needs
// a branch here; names are compared without regard to case.
void TvkoTranspPlacesAvailabilityViewFrame::ParamChanged(const std::string& Name) {
  if (AnsiSameText(Name, "IsAround")) {
    RoundTripChanged();
  } else if (AnsiSameText(Name, "TourPointId")) {
    // Another tour point: its transport type is chosen anew (the only one taken).
    if (IsParamsEditing()) SetParamValue("TransportTypeId", Variant::Null());
    // The type was cleared before this refill on purpose: FillTransportTypes keeps a value its new
    // list still holds, so the former type could otherwise survive the change of tour point.
    FillTransportTypes();
    if (IsParamsEditing() && VarIsEmptyValue(Param("TransportTypeId"))) SetParamValue("TransportTypeId", TransportTypes.Single());
  } else if (AnsiSameText(Name, "TourId")) {
    // A tour chosen without a product type gives its own.
    if (IsParamsEditing() && VarIsEmptyValue(Param("TourProductType")) && !VarIsEmptyValue(Param("TourId")))
      if (TpulCustomClientDataSet* Tours = FindVkcLookup("cdsTourLookup"); Tours && Tours->FindField("TourProductType"))
        if (const Variant Type = Tours->Lookup("Id", Param("TourId"), "TourProductType"); !VarIsEmptyValue(Type))
          SetParamValue("TourProductType", Type);
    FillTransportTypes();
  } else if (AnsiSameText(Name, "TransportTypeId")) {
    // The ports come last because they depend on both towns, and refilling the departures may have
    // cleared either of them.
    FillDeparturePoints();
    FillTransportClasses();
    FillPorts();
  } else if (AnsiSameText(Name, "DeparturePointId")) {
    // Filled before Single is asked, so that the answer is about the new departure's arrivals and
    // not about the former ones.
    FillArrivalPoints();
    // The only arrival of the departure is taken.
    if (VarIsEmptyValue(Param("ArrivalPointId"))) SetParamValue("ArrivalPointId", ArrivalPoints.Single());
    FillPorts();
  } else if (AnsiSameText(Name, "ArrivalPointId")) {
    FillPorts();
  } else if (AnsiSameText(Name, "BeginDate") || AnsiSameText(Name, "EndDate")) {
    PeriodChanged();
  }
}

// Reads the available routes once and keeps them for the life of the frame. The tour filter and
// the list fills may ask before there is a connection; a failed opening returns the empty list and
// leaves the flag unset, so the next call tries again.
const std::vector<TvkoTranspPlacesAvailabilityViewFrame::TAvailPoint>& TvkoTranspPlacesAvailabilityViewFrame::AvailPoints() {
  if (FAvailPointsRead) return FAvailPoints;
  TgarFrameClientDataset* List = dsAvailPointsList->FrameDataSet();
  try {
    // A broker is set only when the dataset has none. The hook holds a function that may be unset,
    // so it is tested before it is called, and so is the broker it returns.
    if (!List->ConnectionBroker() && DesktopConnectionBrokerHook())
      if (TgarConnectionBroker* B = DesktopConnectionBrokerHook()()) List->SetConnectionBroker(B);
    List->Open();
  } catch (const std::exception&) {
    // Without a session no route is offered.
    return FAvailPoints;
  }
  // Set only once the opening has succeeded. Set any earlier, one failed attempt would leave the
  // view without routes for good.
  FAvailPointsRead = true;
  for (List->First(); !List->Eof(); List->Next())
    FAvailPoints.push_back({VarToIntOrZero(List->FieldByName(AvailField::TourId)->Value()),
                            VarToIntOrZero(List->FieldByName(BookField::TransportTypeId)->Value()),
                            VarToIntOrZero(List->FieldByName(BookField::DeparturePointId)->Value()),
                            VarToIntOrZero(List->FieldByName(BookField::ArrivalPointId)->Value())});
  return FAvailPoints;
}

// A tour passes when the base allows it and at least one available route belongs to it; the base
// is asked first, so a refused tour does not cause the routes to be read. Without a session there
// are no routes and so no tour passes. While the base constructor runs, a virtual call cannot
// reach this override, which is why the constructor rebuilds the tours at its end.
bool TvkoTranspPlacesAvailabilityViewFrame::IsTourAllowed(const Variant& TourId) {
  if (!TvkoPlacesAvailabilityViewFrame::IsTourAllowed(TourId)) return false;
  const int32_t Tour = VarToIntOrZero(TourId);
  return std::any_of(AvailPoints().begin(), AvailPoints().end(), [Tour](const TAvailPoint& P) { return P.Tour == Tour; });
}

// Offers the transport types of the available routes, each once: routes of types 1, 1 and 3 give 1
// and 3. A chosen tour narrows them through its loaded points, and while those are not loaded the
// tour narrows nothing. A chosen type missing from the new list is cleared, and the departures
// follow.
void TvkoTranspPlacesAvailabilityViewFrame::FillTransportTypes() {
  const Variant Tour = Param("TourId"), Point = Param("TourPointId");
  const bool TourChosen = !VarIsEmptyValue(Tour) && vkcTourPointLoadBox->IsLoaded();
  std::set<int32_t> Types;
  for (const TAvailPoint& P : AvailPoints())
    // With a tour, only a type one of its points carries.
    if (!TourChosen || vkcTourPointLoadBox->LocateTransportTourPoint(Tour, Point, Variant(P.Type))) Types.insert(P.Type);
  TransportTypes.Fill(Named(Types, "cdsTransportTypeLookup"));
  if (!TransportTypes.Holds(Param("TransportTypeId"))) SetParamValue("TransportTypeId", Variant::Null());
  FillDeparturePoints();
}

// Offers the towns that routes of the chosen type leave from, or routes of all types while none is
// chosen. With a tour, the town must also be a departure among the tour's transport points.
void TvkoTranspPlacesAvailabilityViewFrame::FillDeparturePoints() {
  const Variant Tour = Param("TourId"), Point = Param("TourPointId"), Type = Param("TransportTypeId");
  const bool TourChosen = !VarIsEmptyValue(Tour) && vkcTourPointLoadBox->IsLoaded();
  std::set<int32_t> Towns;
  for (const TAvailPoint& P : AvailPoints()) {
    if (!VarIsEmptyValue(Type) && P.Type != VarToIntOrZero(Type)) continue;
    // With a tour, a departure of its transport points.
    if (TourChosen && !vkcTourPointLoadBox->LocateDepartureTourPoint(Tour, Point, Variant(P.Type), Variant(P.From))) continue;
    Towns.insert(P.From);
  }
  DeparturePoints.Fill(Named(Towns, "cdsTownLookup"));
  FillPointNodes(false);
  // A departure no longer offered goes with its arrival and their ports.
  if (!DeparturePoints.Holds(Param("DeparturePointId"))) {
    SetParamValue("DeparturePointId", Variant::Null());
    SetParamValue("ArrivalPointId", Variant::Null());
  }
  // Needed also when the departure stays: another type or tour can change its arrivals without
  // DeparturePointId changing, and then no change event would refill them.
  FillArrivalPoints();
}

// Offers the arrivals reached from the chosen departure. With routes 1 to 5, 1 to 7 and 2 to 5,
// departure 1 gives 5 and 7. Without a departure the list is empty, so an arrival still set is
// cleared. The ports are refilled last, once both towns are settled.
void TvkoTranspPlacesAvailabilityViewFrame::FillArrivalPoints() {
  const Variant Tour = Param("TourId"), Point = Param("TourPointId"), Type = Param("TransportTypeId");
  const int32_t From = VarToIntOrZero(Param("DeparturePointId"));
  const bool TourChosen = !VarIsEmptyValue(Tour) && vkcTourPointLoadBox->IsLoaded();
  std::set<int32_t> Towns;
  // Nothing before a departure is chosen.
  for (const TAvailPoint& P : AvailPoints()) {
    if (!From || P.From != From || (!VarIsEmptyValue(Type) && P.Type != VarToIntOrZero(Type))) continue;
    if (TourChosen && !vkcTourPointLoadBox->LocateRouteTourPoint(Tour, Point, Variant(P.Type), Variant(P.From), Variant(P.To))) continue;
    Towns.insert(P.To);
  }
  ArrivalPoints.Fill(Named(Towns, "cdsTownLookup"));
  FillPointNodes(true);
  if (!ArrivalPoints.Holds(Param("ArrivalPointId"))) SetParamValue("ArrivalPointId", Variant::Null());
  FillPorts();
}

// Collects the tree keys a point editor may show: the offered towns and the places above them,
// without which a town's branch would be filtered out. Slot 1 is for arrivals, slot 0 for
// departures. Keys are made from an id and a level, 4 for a town and 1 to 3 above it, with level N
// read from element N - 1. Places shared by several towns are kept once.
void TvkoTranspPlacesAvailabilityViewFrame::FillPointNodes(bool Arrival) {
  std::set<int64_t>& Nodes = FPointNodes[Arrival ? 1 : 0];
  Nodes.clear();
  for (const int32_t Town : (Arrival ? ArrivalPoints : DeparturePoints).Keys()) {
    // Added before the upper levels are looked up, so a town whose levels cannot be read still has
    // its own key in the set.
    Nodes.insert(VarToInt64OrZero(MakeGeographyCalcId(Variant(Town), 4)));
    Variant Ids;
    try {
      if (!GetGeographyIds(MakeGeographyCalcId(Variant(Town), 4), Ids)) continue;
    } catch (const std::exception&) {
      // Without the geography (no session) the towns stand alone.
      continue;
    }
    // The country, region and area the town lies in (an empty level is skipped).
    for (int32_t Level = 1; Level <= 3; ++Level)
      if (const Variant Id = VarArrayElement(Ids, Level - 1); !VarIsEmptyValue(Id))
        Nodes.insert(VarToInt64OrZero(MakeGeographyCalcId(Id, Level)));
  }
}

// Before the first fill the set is empty and no node is offered. A key that does not read as a
// number counts as 0.
bool TvkoTranspPlacesAvailabilityViewFrame::IsPointNodeOffered(bool Arrival, const Variant& TreeKey) const {
  return FPointNodes[Arrival ? 1 : 0].count(VarToInt64Def(TreeKey, 0)) > 0;
}

// Treats departure and arrival alike through a small table holding each side's parameter names and
// a reference to its list. A port that is not among the active ports of the current town and
// transport type is cleared, so a port cannot outlive a change of its town.
void TvkoTranspPlacesAvailabilityViewFrame::FillPorts() {
  const int32_t Type = VarToIntOrZero(Param("TransportTypeId"));
  const struct {
    const char* Point;
    const char* Port;
    TvkoKeyNameList& List;
  } Sides[] = {{"DeparturePointId", "DeparturePortId", DeparturePorts}, {"ArrivalPointId", "ArrivalPortId", ArrivalPorts}};
  for (const auto& S : Sides) {
    const int32_t Town = VarToIntOrZero(Param(S.Point));
    // Ports only while the town and the transport type are chosen.
    std::set<int32_t> Ports;
    if (Town && Type) Ports = ActiveIdsWhere("cdsPortLookup", "TownId", Town, BookField::TransportTypeId, Type);
    S.List.Fill(Named(Ports, "cdsPortLookup"));
    if (!S.List.Holds(Param(S.Port))) SetParamValue(S.Port, Variant::Null());
  }
}

// Without a transport type the list is empty and the chosen class is cleared, since classes are
// looked up by type.
void TvkoTranspPlacesAvailabilityViewFrame::FillTransportClasses() {
  const int32_t Type = VarToIntOrZero(Param("TransportTypeId"));
  std::set<int32_t> Classes;
  if (Type) Classes = ActiveIdsWhere("cdsTransportClassLookup", BookField::TransportTypeId, Type);
  TransportClasses.Fill(Named(Classes, "cdsTransportClassLookup"));
  if (!TransportClasses.Holds(Param("TransportClassId"))) SetParamValue("TransportClassId", Variant::Null());
}

// Clears the route fields in one ChangeParams call before the base does its own step. Tour, tour
// point and dates are not touched here.
void TvkoTranspPlacesAvailabilityViewFrame::RevalidateDates() {
  // Another tour or period: the route is stated anew.
  ChangeParams([](TDataSet& P) {
    for (const char* F : {"TransportTypeId", "DeparturePointId", "ArrivalPointId", "DeparturePortId", "ArrivalPortId", "TransportClassId"})
      P.FieldByName(F)->Clear();
  });
  TvkoPlacesAvailabilityViewFrame::RevalidateDates();
  // Checked last, because the promo filter reads the tour and the dates, which have to be settled
  // by then.
  vkcPromoActionBox->ValidatePromoAction();
}

// The passengers live in their own box and not in the parameter record, so clearing the record
// alone would leave them as they were.
void TvkoTranspPlacesAvailabilityViewFrame::ClearParams() {
  TvkoPlacesAvailabilityViewFrame::ClearParams();
  vkcTouristTypesEditBox->ClearValues();
}

// Checks the values before the view page is filled, from the top of the page down. The boards need
// only route, dates and pricing; the passenger checks that follow are for the offers.
void TvkoTranspPlacesAvailabilityViewFrame::ValidateParams() {
  // The route first, in the order of its editors.
  for (TgarCustomEdit* E : std::initializer_list<TgarCustomEdit*>{vkcTourSelectBox->eTourProductType, vkcTourSelectBox->eTourId,
                                                                  epTransporttypeid, epDeparturePointId, epArrivalPointId})
    GetRequiredEditValue(E);
  GetRequiredEditValue(vkcDateFromTillBx->deDateFrom);
  // The end of a period, or the return of a round trip.
  if (!IsTableView() || IsRoundTrip()) GetRequiredEditValue(vkcDateFromTillBx->deDateTill);
  CheckCustomerPricing();
  if (!IsTableView()) return;
  // Takes over a number typed into the spin box but not yet committed; without it Adults and
  // Children could still give the former value.
  vkcTouristTypesEditBox->seAdultQuantity->interpretText();
  vkcTouristTypesEditBox->seChildQuantity->interpretText();
  const int32_t Adults = vkcTouristTypesEditBox->Adults(), Children = vkcTouristTypesEditBox->Children();
  // Children alone get past this test: 0 adults with 2 children go on, 0 with 0 stop here.
  if (Children == 0 && Adults <= 0) {
    vkcTouristTypesEditBox->seAdultQuantity->setFocus();
    throw Exception(RequiredValueText);
  }
  // The limit is on the sum and includes 100: 60 adults with 40 children pass, 61 with 40 do not.
  if (Adults + Children > 100) throw Exception("Количество пассажиров не может превышать 100");
  vkcTouristTypesEditBox->CheckValues();
}

// The offers are searched on each opening. Errors are shown here and answered with false, and a
// cancelled search gives false without a message, so for the offers the caller has only the result
// to act on.
bool TvkoTranspPlacesAvailabilityViewFrame::OpenData() {
  // Over a period the box loads when the search stated differs from the one loaded.
  if (!IsTableView()) return TvkoPlacesAvailabilityViewFrame::OpenData();
  try {
    Search();
  } catch (const EAbort&) {
    return false;
  } catch (const std::exception& E) {
    ShowError(E.what());
    return false;
  }
  return IsDataActive();
}

bool TvkoTranspPlacesAvailabilityViewFrame::IsDataActive() { return IsTableView() ? Cache->IsActive() : BoardBox->Loaded; }

// Takes one snapshot of the parameters and the customer's pricing for the boards, the offers and
// the booking. A customer chosen in the customer box supplies the agency ids and type; otherwise
// the environment does. A missing environment is no error here: the pricing stays empty, and
// CheckSearch then refuses the search. Dates are whole days, with 0 for none.
TvkoTranspPlacesAvailabilityViewFrame::TSearchParams TvkoTranspPlacesAvailabilityViewFrame::SearchParams() {
  TSearchParams S;
  S.TransportTypeId = Param("TransportTypeId"), S.TransportClassId = Param("TransportClassId");
  S.DeparturePointId = Param("DeparturePointId"), S.DeparturePortId = Param("DeparturePortId");
  S.ArrivalPointId = Param("ArrivalPointId"), S.ArrivalPortId = Param("ArrivalPortId");
  S.TourId = Param("TourId"), S.TourPointId = Param("TourPointId");
  S.TourProductType = VarIsEmptyValue(Param("TourProductType")) ? Variant(int32_t(2)) : Param("TourProductType");
  S.BeginDate = DayOf(Param("BeginDate")), S.EndDate = DayOf(Param("EndDate"));
  S.TouragencyId = GetTouragencyId();
  std::shared_ptr<IvkoEnvironment> Env;
  // EAbort is passed on so that the action ends quietly. Other failures leave Env empty, and the
  // snapshot is then built without price list, currency and exchange rule.
  try {
    Env = GetCustomerEnvironment();
  } catch (const EAbort&) {
    throw;
  } catch (const std::exception&) {
  }
  const TvkoCustomerInfo Customer = GetCustomerInfo();
  if (Customer.Kind != ckNone) {
    S.SubagencyId = Customer.SubagencyId, S.CorporativeClientId = Customer.CorporativeClientId;
    S.CustomerType = CustomerKindToCustomerType(Customer.Kind);
  } else if (Env) {
    S.SubagencyId = Env->GetSubagencyId(), S.CorporativeClientId = Env->GetCorporativeClientId();
    S.CustomerType = EnvironmentCustomerType(Env.get());
  }
  if (Env) {
    S.CustomerOrgId = Env->GetPartnerOrgId();
    S.PriceListId = Env->GetPriceListId(), S.CurrencyId = Env->GetCurrencyId(), S.ExchangeRuleId = Env->GetExchangeRuleId();
  }
  return S;
}

// Checks what both presentations need: the pricing first, then the route, with the focus put on
// the first empty editor. The end date is left out because the callers differ: SearchBoards always
// asks for it, Search only on a round trip.
void TvkoTranspPlacesAvailabilityViewFrame::CheckSearch(const TSearchParams& S) {
  // Prices need the customer's price list, exchange rule and currency.
  if (VarIsEmptyValue(S.PriceListId) || VarIsEmptyValue(S.ExchangeRuleId) || VarIsEmptyValue(S.CurrencyId))
    throw Exception(TranspPricingSettingsText);
  for (auto [Value, Editor] : {std::pair<Variant, QWidget*>{S.TransportTypeId, epTransporttypeid},
                               std::pair<Variant, QWidget*>{S.DeparturePointId, epDeparturePointId},
                               std::pair<Variant, QWidget*>{S.ArrivalPointId, epArrivalPointId}})
    if (VarIsEmptyValue(Value)) {
      Editor->setFocus();
      throw Exception(RequiredValueText);
    }
  if (S.BeginDate == 0) throw Exception(RequiredValueText);
}

void TvkoTranspPlacesAvailabilityViewFrame::SearchBoards() {
  const TSearchParams P = SearchParams();
  CheckSearch(P);
  // The boards need an end date one way as well, because it bounds the period they cover and is
  // not the return day alone.
  if (P.EndDate == 0) throw Exception(RequiredValueText);
  BoardBox->ClearResources();
  BoardBox->Params = GetLoadBoxParams();
  BoardBox->LoadResources();
}

// Asks for the key of the boards' search, which ChosenTrips later puts on the outbound trip. The
// old key is dropped first, so a failing call leaves none instead of the key of a former search.
// In the offers presentation no key is fetched, as an offer brings its own search's token.
void TvkoTranspPlacesAvailabilityViewFrame::BoardLoadStarting() {
  FOfferSearchKey.clear();
  if (IsTableView()) return;
  const TSearchParams P = SearchParams();
  // The arguments go by position. The last entry, index 22, is the slot the key is read back from
  // below, so adding or removing an entry means changing that index too. BaggageValue gives null
  // here, because the boards are showing.
  std::vector<Variant> Args = {Variant(),
                               Variant(GetApplicationEnvironmentKind() == 1),
                               Variant(VarToIntOrZero(P.TransportTypeId)),
                               P.TransportClassId,
                               Variant(VarToIntOrZero(P.DeparturePointId)),
                               P.DeparturePortId,
                               Variant(VarToIntOrZero(P.ArrivalPointId)),
                               P.ArrivalPortId,
                               Variant(IsRoundTrip()),
                               BaggageValue(),
                               Variant(TDateTime(P.BeginDate)),
                               Variant(TDateTime(P.EndDate)),
                               P.TouragencyId,
                               P.SubagencyId,
                               P.CorporativeClientId,
                               P.TourId,
                               P.CustomerOrgId,
                               P.TourProductType,
                               Variant(int32_t(12000)),
                               P.PriceListId,
                               P.CurrencyId,
                               P.ExchangeRuleId,
                               Variant(std::u16string())};
  CallOrderBookModule(protAvailability::TranspOfferSearchKey, Args);
  FOfferSearchKey = VarToTextDef(Args[22], "");
}

// Starts the sliders from the grid's own sizes. It runs before their valueChanged signals are
// connected, so nothing is pushed back to the grids. The height is raised to 17, the slider's
// minimum. The two dates are read-only as they merely show the period loaded.
void TvkoTranspPlacesAvailabilityViewFrame::InitScaleControls() {
  tbDateColumnWidth->setValue(Board->Grid(false).ColumnWidth);
  tbRowHeight->setValue(std::max(17, Board->Grid(false).DefaultRowHeight()));
  for (QDateEdit* E : {eBeginDate, eEndDate}) E->setReadOnly(true);
}

// Hands a new grid over to the caller, marked as outbound or return; both grids are otherwise set
// up alike.
std::unique_ptr<TvkoTranspReservationGrid> TvkoTranspPlacesAvailabilityViewFrame::CreateDateGrid(TgarBoardView* View, bool Back) {
  // The seats are bars of the board pictures (LoadBoardPictures), their state's colour.
  auto G = std::make_unique<TvkoTranspReservationGrid>(View);
  G->SetCaptionStyle(3);
  G->IsReturnGrid = Back;
  return G;
}

// Passes the loaded data to the boards and keeps the first day shown. That day includes the
// additional days before the period searched, and SelectTrip subtracts it to turn a date into a
// column.
void TvkoTranspPlacesAvailabilityViewFrame::LoadBoard(const TgarCalendarReservationBoardParams& Params,
                                                      const std::vector<TDataSet*>& DataSets) {
  Board->LoadGrids(Params.BeginDate, Params.EndDate, DataSets);
  FBoardBegin = std::floor(Params.BeginDate);
  // A new board: no outbound trip keeps the return board to its pairs.
  FReturnFilterTripId = Variant::Null();
}

void TvkoTranspPlacesAvailabilityViewFrame::SetCalendarTools(std::shared_ptr<IgarCalendarTools> Tools) {
  TvkoPlacesAvailabilityViewFrame::SetCalendarTools(Tools);
  for (const bool Back : {false, true}) Board->Grid(Back).CalendarTools = Tools;
}

// Copies the search snapshot into the load box's parameters, for a board search and for booking an
// offer. A day of 0 goes over as null, so "no date" is not taken for a date.
std::unique_ptr<TvkcResourceLoadBoxParams> TvkoTranspPlacesAvailabilityViewFrame::GetLoadBoxParams() {
  const TSearchParams P = SearchParams();
  // A new search shows the default days around its period ("Обновить" reads other ones).
  auto L = std::make_unique<TvkoTranspReservationLoadBoxParams>(P.BeginDate ? Variant(TDateTime(P.BeginDate)) : Variant::Null(),
                                                                GetDefaultAdditionalDays(),
                                                                P.EndDate ? Variant(TDateTime(P.EndDate)) : Variant::Null());
  L->TourId = P.TourId, L->TourPointId = P.TourPointId, L->TourProductType = P.TourProductType;
  L->TransportTypeId = P.TransportTypeId, L->TransportClassId = P.TransportClassId;
  L->DeparturePointId = P.DeparturePointId, L->DeparturePortId = P.DeparturePortId;
  L->ArrivalPointId = P.ArrivalPointId, L->ArrivalPortId = P.ArrivalPortId;
  L->TouragencyId = P.TouragencyId;
  L->RoundTrip = IsRoundTrip(), L->TableView = IsTableView(), L->BaggageValue = BaggageValue();
  L->PriceListId = P.PriceListId, L->CurrencyId = P.CurrencyId, L->ExchangeRuleId = P.ExchangeRuleId;
  L->PartnerOrgId = P.CustomerOrgId, L->CustomerType = P.CustomerType;
  return L;
}

// Called with the period the boards cover. It fills in the searched dates, applies the column
// width and writes the two captions; the return caption is the same route with its ends swapped.
void TvkoTranspPlacesAvailabilityViewFrame::ShowBoardPeriod(const TgarCalendarReservationBoardParams& Params) {
  TvkoPlacesAvailabilityViewFrame::ShowBoardPeriod(Params);
  // The days searched are the board's without its +/- days.
  eBeginDate->setDate(ToDate(std::floor(Params.BeginDate) + Params.AdditionalDays));
  // The margin is taken off at both ends: a board from the 7th to the 23rd with 3 additional days
  // shows the 10th to the 20th.
  eEndDate->setDate(ToDate(std::floor(Params.EndDate) - Params.AdditionalDays));
  // Applied for each period shown, so the width set with the slider carries over to the boards
  // just loaded.
  SetDateColumnWidth(tbDateColumnWidth->value());
  const TvkoTranspReservationLoadBoxParams& L = BoardBox->TranspParams();
  Board->lThere->setText(
      Q("Рейсы туда: " + FormatRouteText(L.DeparturePointId, L.DeparturePortId, L.ArrivalPointId, L.ArrivalPortId, VkcCurrentLanguage())));
  Board->lBack->setText(Q("Рейсы обратно: " +
                          FormatRouteText(L.ArrivalPointId, L.ArrivalPortId, L.DeparturePointId, L.DeparturePortId, VkcCurrentLanguage())));
}

void TvkoTranspPlacesAvailabilityViewFrame::SetDateColumnWidth(int Width) {
  for (const bool Back : {false, true}) Board->Grid(Back).SetColumnWidth(Width);
}

void TvkoTranspPlacesAvailabilityViewFrame::SetRowHeight(int Height) {
  for (const bool Back : {false, true}) Board->Grid(Back).SetRowHeight(Height);
}

// Connects both grids and their views to the frame: picks, calendar tools, mouse events and common
// scrolling. The grids and the load box must exist by now.
void TvkoTranspPlacesAvailabilityViewFrame::HookGridEvents() {
  // A cell chosen on either board (after the board's own handling).
  for (const bool Back : {false, true}) {
    // The reference lasts for one turn of the loop only, so the handler below captures the grid's
    // address and can tell which board was picked.
    TvkoTranspReservationGrid& G = Board->Grid(Back);
    // The cell picked (a click, the keys, or the view choosing a trip again).
    G.GetItemStorage()->OnSelectionChange = [this, Grid = &G](TgarDateIntervalItem* First, TgarDateIntervalItem*) {
      BoardCellChanged(First, Grid);
    };
  }
  SetCalendarTools(BoardBox->CalendarToolsRef());
  // Mouse events of a Qt scroll area arrive at its viewport and not at the view itself, so the
  // filter has to sit there; eventFilter compares with the viewports for the same reason.
  for (TgarBoardView* V : {Board->gThere, Board->gBack}) V->viewport()->installEventFilter(this);
  // A round trip's boards scroll their days together.
  connect(Board->gThere->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] {
    // The outbound bar drives the return board, and this handler does not work the other way
    // round. IsAround is asked at each move, so switching the round trip needs no reconnecting.
    if (IsRoundTrip()) Board->gBack->SetLeftPos(Board->gThere->LeftPos());
  });
}

void TvkoTranspPlacesAvailabilityViewFrame::SelectBoardCell(const TgarDateIntervalItem*, TgarDateQuantumGrid*) {
  // BoardCellChanged notes the row picked (the base's step); the booking button follows the picks.
  Board->bReserve->setEnabled(Board->CanOrder());
}

void TvkoTranspPlacesAvailabilityViewFrame::PeriodChanged() {
  // Another period may leave the promo action's trip dates.
  if (vkcPromoActionBox && DataFrameParams()->Active()) vkcPromoActionBox->ValidatePromoAction();
}

// While the check box is disabled the value is fixed, and a request from code is ignored just as a
// click would be.
void TvkoTranspPlacesAvailabilityViewFrame::SetIsAround(bool Value) {
  if (eIsaround->isEnabled()) SetParamValue("IsAround", Variant(Value));
}

// Fills the customer and currency from the current search. With no customer chosen, the ids that
// SearchParams took from the environment are used, and the customer type is turned back into a
// kind.
void TvkoTranspPlacesAvailabilityViewFrame::GetCustomerData(TvkoCustomerData& Data) {
  Data = TvkoCustomerData();
  const TSearchParams P = SearchParams();
  Data.Customer = GetCustomerInfo();
  if (Data.Customer.Kind == ckNone) {
    Data.Customer.TouragencyId = P.TouragencyId, Data.Customer.SubagencyId = P.SubagencyId;
    Data.Customer.CorporativeClientId = P.CorporativeClientId;
    Data.Customer.Kind = CustomerTypeToCustomerKind(P.CustomerType);
  }
  Data.PriceInfo.Currency.CurrencyId = P.CurrencyId, Data.PriceInfo.Currency.ExchangeRuleId = P.ExchangeRuleId;
}

// Searches the board's lines for a row id and returns one field of it, or null when the board is
// closed or the row is unknown. It moves the cursor of the lines, so it must not be called from
// inside a loop over them.
Variant TvkoTranspPlacesAvailabilityViewFrame::LineValue(const Variant& RowId, const char* Field) const {
  if (!Board->cdsBoard.Active()) return Variant::Null();
  TDataSet* Lines = GetNestedDataSet(Board->cdsBoard, "RBlines");
  if (!Lines) return Variant::Null();
  for (Lines->First(); !Lines->Eof(); Lines->Next())
    if (VarSameValues(Lines->FieldByName(AvailField::Id)->Value(), RowId)) return Lines->FieldByName(Field)->Value();
  return Variant::Null();
}

// Decides whether the return board keeps a row. Without a picked outbound trip or loaded pairs all
// rows stay. Otherwise the pair must exist: with pairs (10, 21) and (10, 22) and trip 10 picked,
// rows of trips 21 and 22 stay and one of trip 23 goes.
bool TvkoTranspPlacesAvailabilityViewFrame::ReturnRowShown(int32_t RowId) {
  if (VarIsEmptyValue(FReturnFilterTripId) || !cdsTourPointBackTrip->IsLoaded()) return true;
  const Variant Trip = LineValue(Variant(RowId), BookField::TripId);
  return cdsTourPointBackTrip->cdsTourPointLoad->Locate("TripId;BackTripId", VarArrayOf({FReturnFilterTripId, Trip}), 0);
}

// Only a change made during the user's press on the outbound board counts; eventFilter sets the
// flag. Picks made by code, such as SelectTrip after a reload, thus leave the return board alone.
// Rows of the return board are ignored, and no row at all lifts the filter.
void TvkoTranspPlacesAvailabilityViewFrame::MasterRecordInfoChanged(const TgarMasterRecordInfo* Info) {
  if (!FUserPicking) return;
  const auto* Row = dynamic_cast<const TvkoTranspMasterRecordInfo*>(Info);
  if (Row && Row->IsBack) return;
  OutboundTripChanged(Row ? Row->TripId : Variant::Null());
}

void TvkoTranspPlacesAvailabilityViewFrame::OutboundTripChanged(const Variant& Trip) {
  // Without a tour the boards show every trip of the route: the return board keeps to the trips
  // paired with the outbound one picked. A tour's points already pair its trips, so with a tour
  // chosen a pick filters nothing (no pick still switches the filter off).
  if (!VarIsEmptyValue(Trip) && !VarIsEmptyValue(Param("TourId"))) return;
  // Picking another day of the same trip changes nothing on the return board, so neither the pairs
  // nor the rows are set again.
  if (VarSameValues(Trip, FReturnFilterTripId)) return;
  FReturnFilterTripId = Trip;
  if (!VarIsEmptyValue(Trip)) {
    // The pairs of the route for the customer, read again when one of their values changed.
    cdsTourPointBackTrip->SetParams(Param("TourId"), Variant(int32_t(2)), false, Variant::Null(), GetCustomerOrgId(),
                                    Param("ArrivalPointId"), Param("DeparturePointId"), Param("TransportTypeId"), Variant::Null());
  }
  // Comes after the pairs are requested, because ReturnRowShown reads both them and the trip noted
  // above when the rows are set.
  ApplyReturnFilter();
}

// Sets the rows the return grid already holds once more so that the row filter is applied to them;
// this method itself loads nothing. Before a board is loaded there are no rows and nothing
// happens. EndUpdate must match BeginUpdate on an exception too, hence the catch that throws on.
void TvkoTranspPlacesAvailabilityViewFrame::ApplyReturnFilter() {
  TvkoTranspReservationGrid& G = Board->Grid(true);
  if (!G.ReservationData || !G.ReservationData->RowsDataSet) return;
  G.BeginUpdate();
  try {
    // The rows again, then their cells (the cells are kept by row).
    G.SetRowDataSet(G.ReservationData->RowsDataSet);
    G.PaintItems();
  } catch (...) {
    G.EndUpdate();
    throw;
  }
  G.EndUpdate();
}

// Shows the details of the trip picked on one board, and returns false when none is picked. The
// name comes from the first line with that trip id, as lines of one trip can differ in class; with
// no such line it stays empty.
bool TvkoTranspPlacesAvailabilityViewFrame::ShowTripDetails(bool Back) {
  const TvkoTripRecord R = Board->Chosen(Back);
  if (!R.IsValid()) return false;
  std::string Text;
  if (TDataSet* Lines = Board->cdsBoard.Active() ? GetNestedDataSet(Board->cdsBoard, "RBlines") : nullptr)
    for (Lines->First(); !Lines->Eof(); Lines->Next())
      if (VarSameValues(Lines->FieldByName(BookField::TripId)->Value(), R.TripId)) {
        Text = VarToTextDef(Lines->FieldByName("TripName")->Value(), "");
        break;
      }
  TvkoTranspReservationBoardTripDetailDialog Details(window());
  // Execute loads and runs the dialog. When RunTripDetails is set, the dialog is loaded here and
  // handed to that function instead, and the result is true whatever the function did.
  if (!RunTripDetails) return Details.Execute(R.TripId, Text, R.Date) == QDialog::Accepted;
  Details.Load(R.TripId, Text, R.Date);
  RunTripDetails(Details);
  return true;
}

// Watches the viewports of both boards. Presses and releases are only noted and passed on, so the
// board still handles them; a double click is handled here.
bool TvkoTranspPlacesAvailabilityViewFrame::eventFilter(QObject* Watched, QEvent* Event) {
  // The user's press on the outbound board picks its cell, whose row the box then tells
  // (MasterRecordInfoChanged); the release ends it.
  if (Watched == Board->gThere->viewport()) {
    // An event filter runs before the watched widget gets the event, so the flag is already up
    // when the press changes the picked row and MasterRecordInfoChanged is called.
    if (Event->type() == QEvent::MouseButtonPress) FUserPicking = true;
    else if (Event->type() == QEvent::MouseButtonRelease) FUserPicking = false;
  }
  // The first click of a double click picked the cell.
  if (Event->type() == QEvent::MouseButtonDblClick)
    for (const bool Back : {false, true})
      if (Watched == (Back ? Board->gBack : Board->gThere)->viewport()) {
        try {
          ShowTripDetails(Back);
        } catch (const EAbort&) {
        } catch (const std::exception& E) {
          ShowError(E.what());
        }
        // The double click counts as handled even when no trip was picked or the details failed,
        // so the board does not act on it as well.
        return true;
      }
  return TvkoPlacesAvailabilityViewFrame::eventFilter(Watched, Event);
}

bool TvkoTranspPlacesAvailabilityViewFrame::ChosenTrips(TvkoTripRecord& Outbound, TvkoTripRecord& Return) {
  if (!Board->ChosenTrips(Outbound, Return)) return false;
  // Only the outbound record gets the key of the board search; it is empty when BoardLoadStarting
  // obtained none.
  Outbound.SearchToken = FOfferSearchKey;
  return true;
}

void TvkoTranspPlacesAvailabilityViewFrame::UpdateOffersReservation() {
  bOffersReservation->setEnabled(IsTableView() && Cache->HasSelectedOffer());
}

// Books the picked trips and returns true only when the dialog booked and a book packet came back.
// Exceptions, for example from CheckSearch, are left to the button handlers, which show them.
bool TvkoTranspPlacesAvailabilityViewFrame::Reserve() {
  TvkoTripRecord Out, Ret;
  if (IsTableView()) {
    // The chosen offer's trips, with its search's token.
    if (!Cache->GetSelectedOffer(Out, Ret) || !Out.IsValid()) {
      ShowWarning("Выберите предложение");
      return false;
    }
  } else if (!ChosenTrips(Out, Ret)) {
    return false;
  }
  const TSearchParams P = SearchParams();
  CheckSearch(P);
  // The search's baggage and promo action go with the trips (the return's promo on a round trip).
  Out.BaggageFilter = BaggageValue();
  // Both records are reset first, so without a promo action none goes along with the trips.
  Out.PromoVerification = Ret.PromoVerification = TvkcPromoActionMemberVerificationInfo();
  if (!VarIsEmptyValue(vkcPromoActionBox->GetPromoActionId())) {
    Out.PromoVerification = vkcPromoActionBox->GetMemberVerificationInfo();
    if (IsRoundTrip() && Ret.IsValid()) Ret.PromoVerification = Out.PromoVerification;
  }
  TvkoTranspCustomer C;
  C.TouragencyId = P.TouragencyId, C.SubagencyId = P.SubagencyId, C.CorporativeClientId = P.CorporativeClientId;
  C.CurrencyId = P.CurrencyId, C.ExchangeRuleId = P.ExchangeRuleId, C.PriceListId = P.PriceListId, C.CustomerOrgId = P.CustomerOrgId;
  C.CustomerType = P.CustomerType;
  // No book is open here: the booking makes one.
  C.DocNumber = Variant(0);
  // The board box runs its dialog class (the seat registry dialog) with the route it loaded.
  if (IsTableView()) BoardBox->Params = GetLoadBoxParams();
  // A scope guard: unlike unique_ptr, shared_ptr runs its deleter for a null pointer too.
  // FBookingDialog is thus reset even when the dialog throws, and GetNoSeatTouristCount cannot
  // reach a dialog that is already gone.
  const std::shared_ptr<void> Forget(nullptr, [this](void*) { FBookingDialog = nullptr; });
  const int Answer = BoardBox->ExecuteReservationDialog(
      Out, Ret, C,
      [&](TvkoTranspReservationDialog& Base) {
        // The cast relies on ReservationDialogClass, which the constructor set to
        // NewReservationDialog; its return type guarantees a registry dialog. Another dialog class
        // given to the box would break both casts here.
        auto& Dialog = static_cast<TvkoTranspReservationRegistryDialog&>(Base);
        // The header takes the board's route, tour and point from the box (the search's).
        Dialog.LoadRegistryParams(BoardBox.get());
        FBookingDialog = &Dialog;
      },
      [&](TvkoTranspReservationDialog& Base) {
        auto& Dialog = static_cast<TvkoTranspReservationRegistryDialog&>(Base);
        return RunReservationDialog ? RunReservationDialog(Dialog) : Dialog.exec();
      });
  FBookingDialog = nullptr;
  if (Answer != 1) {
    ReservationAnswered(Answer, Out, Ret);
    return false;
  }
  // Taken before the reload below, which works on the same box, so the reload cannot change the
  // packet handed to the editor.
  const Variant Book = BoardBox->Booked;
  // The seats booked leave the boards and the offers.
  if (IsTableView())
    Cache->RepeatSearch();
  else
    BoardBox->Refresh();
  // Tested only after the reload, so the boards or offers are up to date even when the booking
  // brought no usable packet.
  if (!IsBoardBookPacket(Book)) {
    ShowError("Операция бронирования завершилась неудачно. Ошибка при сохранении заявки");
    return false;
  }
  if (OpenBookedBook) OpenBookedBook(Book, BoardBox->BookedCustomerType);
  return true;
}

// Counts the tourists of the open booking dialog who need no seat under the trip set's age rules.
// Without a dialog, a trip set or its rules the answer is 0, so each tourist counts as needing a
// seat.
int32_t TvkoTranspPlacesAvailabilityViewFrame::GetNoSeatTouristCount(const Variant& TripSetId) {
  TpulCustomClientDataSet* Sets = FindVkcLookup("cdsTripSetLookup");
  if (!Sets || VarIsEmptyValue(TripSetId) || !FBookingDialog) return 0;
  if (!Sets->Active()) Sets->Open();
  // A lookup of several fields gives an array in the order they are named, which the indexes 0 to
  // 2 below rely on. A trip set that is not found gives no array.
  const Variant Rules = Sets->Lookup("Id", TripSetId, "TouristAgeMethod;InitialAge;NoSeatAge");
  if (!VarIsArray(Rules)) return 0;
  TvkoOrderBookCommonLightEditBox* Editor = FBookingDialog->vkoOrderBookCommonLightEditBox;
  TDataSet* Tourists = Editor->TouristDataSet();
  if (!Tourists || !Tourists->Active()) return 0;
  // The book's dates are the trips' ("Дата с:", "Дата по:" of the header page).
  const TvkoTripRecord& Out = FBookingDialog->OutboundTrip();
  // Ages are judged over the whole journey: up to the return trip's date, or the outbound date
  // when there is no return.
  const Variant End = FBookingDialog->HasReturnTrip() ? FBookingDialog->ReturnTrip().Date : Out.Date;
  std::vector<Variant> BirthDates;
  // The same dataset serves the dialog's tourist editor, so the current record is remembered and
  // restored; otherwise the scan would move the user off the tourist being edited.
  const TBookmark Here = Tourists->GetBookmark();
  for (Tourists->First(); !Tourists->Eof(); Tourists->Next()) BirthDates.push_back(Tourists->FieldByName("BirthDate")->Value());
  Tourists->GotoBookmark(Here);
  return CountNoSeatTourists(BirthDates, Out.Date, End,
                             VarArrayGet(Rules, {0}), VarArrayGet(Rules, {1}), VarArrayGet(Rules, {2}));
}

// Acts on the dialog's answers other than a booking. 2 asks for a round trip, 3 for a fresh
// reading, and 4 to 6 for a reading that keeps the picks where possible; other answers, such as a
// plain cancel, change nothing.
void TvkoTranspPlacesAvailabilityViewFrame::ReservationAnswered(int Answer, const TvkoTripRecord& Outbound,
                                                                const TvkoTripRecord& Return) {
  switch (Answer) {
    case 2:
      // The fare chosen needs a return trip: the return board (or the round-trip offers) for it.
      if (!IsRoundTrip()) SetParamValue("IsAround", Variant(true));
      if (IsTableView()) Search();
      return;
    case 3:
      if (IsTableView()) Search();
      else RefreshWithAdditionalDays();
      return;
    case 4:
    case 5:
    case 6:
      if (IsTableView()) {
        Cache->RepeatSearch();
        return;
      }
      // The carrier's system had no seats left (the dialog said the boards are read again): the
      // boards show what is left, with the days picked chosen again where they still can be (the
      // reading dropped both picks).
      BoardBox->Refresh();
      // The result is not needed: a trip that has left the boards simply stays unpicked. A one-way
      // booking has no valid return record, so its return board is not touched.
      SelectTrip(false, Outbound);
      if (Return.IsValid()) SelectTrip(true, Return);
      return;
    default: return;
  }
}

// Picks a trip again by its date, id and class. On a board starting at day 45000, a trip of day
// 45003 at any hour falls into column 3. A date outside the columns, an unknown trip or a closed
// board gives false.
bool TvkoTranspPlacesAvailabilityViewFrame::SelectTrip(bool Back, const TvkoTripRecord& Trip) {
  const int Day = int(DayOf(Trip.Date) - FBoardBegin);
  TDataSet* Lines = Board->cdsBoard.Active() ? GetNestedDataSet(Board->cdsBoard, "RBlines") : nullptr;
  if (!Trip.IsValid() || !Lines || Day < 0 || Day >= Board->DayCount()) return false;
  // The board's lines of a direction stand in the order of the board's packet.
  int Line = 0;
  for (Lines->First(); !Lines->Eof(); Lines->Next()) {
    if (VarToBoolOrFalse(Lines->FieldByName("IsBack")->Value()) != Back) continue;
    if (VarSameValues(Lines->FieldByName(BookField::TripId)->Value(), Trip.TripId) &&
        VarSameValues(Lines->FieldByName("TransportClassId")->Value(), Trip.TransportClassId))
      return Board->Choose(Back, Line, Day);
    // Only lines of the wanted direction are counted, since each board numbers its rows from 0:
    // among two outbound and two return lines, the last one is row 1 of the return board.
    ++Line;
  }
  return false;
}

Variant TvkoTranspPlacesAvailabilityViewFrame::BaggageValue() const {
  TvkoTranspBaggageChoice C;
  C.TableView = IsTableView();
  C.WithBaggageOnly = cbWithBaggageOnly->isChecked();
  C.WithoutBaggageOnly = cbWithoutBaggageOnly->isChecked();
  C.WithBaggagePlaces = cbWithBaggagePlaces->isChecked();
  // Takes over a typed place count that is not committed yet, so that value() gives what the user
  // sees.
  eBaggagePlaceCount->interpretText();
  C.PlaceCount = eBaggagePlaceCount->value();
  C.Passengers = vkcTouristTypesEditBox->GetTouristCount();
  return TranspBaggageValue(C);
}

// Runs the offer search and then looks for a cheaper price nearby. It repeats the passenger checks
// of ValidateParams, because the refresh button, a dialog answer and the price dynamics reach it
// without passing there. A failed check throws before the offers are loaded.
void TvkoTranspPlacesAvailabilityViewFrame::Search() {
  CheckSearch(SearchParams());
  const TvkoTranspCacheTableLoadParams P = Cache->OnGetParams();
  FCheaperPrice = Variant::Null();
  pCheaperOfferFound->hide();
  vkcTouristTypesEditBox->seAdultQuantity->interpretText();
  vkcTouristTypesEditBox->seChildQuantity->interpretText();
  vkcTouristTypesEditBox->CheckValues();
  const int32_t Adults = vkcTouristTypesEditBox->Adults(), Children = vkcTouristTypesEditBox->Children();
  if (Adults <= 0 && Children == 0) {
    vkcTouristTypesEditBox->seAdultQuantity->setFocus();
    throw Exception(RequiredValueText);
  }
  if (const std::string E = TranspPassengerCountError(Adults, Children); !E.empty()) throw Exception(E);
  const bool Round = IsRoundTrip();
  if (Round && P.EndDate == 0) throw Exception(RequiredValueText);
  TvkoTranspCacheSearch S;
  S.Params = P;
  // A one-way search goes out without an end date even if the parameters still hold one.
  if (!Round) S.Params.EndDate = 0;
  S.IsRoundTrip = Round;
  // The children's ages, then -1 for each adult, as packed integers.
  S.TouristAges = TouristAgeBytes(vkcTouristTypesEditBox->GetTouristAges());
  S.BaggageFilter = BaggageValue();
  Cache->Search(S, false);
  UpdateOffersReservation();
  // The prices are asked with the XML of the search just made; without it there is nothing to
  // compare and the hint stays hidden.
  if (Cache->SearchParamsXml().empty()) return;
  // The week's cheapest price around the searched days, when it is below the offers' own.
  TvkoTranspOfferPriceDynamicDialog Prices(this, Round, Round, Variant(), Variant(), nullptr);
  // The dialog is only loaded for its data here and not shown. ShowPriceDynamics opens one for the
  // user.
  Prices.Load(Cache->SearchParamsXml());
  Variant Cheapest = Variant::Null();
  if (TDataSet* Rows = GetNestedDataSet(Prices.dsLoadDataSet, Round ? "RoundTrip" : "Trips"); Rows && !Rows->IsEmpty())
    Cheapest = Rows->FieldByName("MinCost")->Value();
  const Variant Own = Cache->GetMinCost();
  // The hint needs a price strictly below the offers' own: 90 against 100 shows it, 100 against
  // 100 does not. When the search gave no price of its own, a price found is enough.
  if (VarIsEmptyValue(Cheapest) || (!VarIsEmptyValue(Own) && VarToCurrOrZero(Cheapest).Value >= VarToCurrOrZero(Own).Value)) return;
  FCheaperPrice = Cheapest;
  const Variant CurrencyId = Prices.dsLoadDataSet.FieldByName(AvailField::CurrencyId)->Value();
  lCheaperOfferFound->setText(Q("В недельном диапазоне найдены более дешёвые предложения перевозки. Минимальная цена от " +
                                FormatMoneyText(Cheapest, CurrencyId, true, false)));
  pCheaperOfferFound->show();
}

// Lists the tourist types and quantities of the selected offer. Rows marked IsBack are left out,
// so a type listed for both directions is not counted twice. Without a selected offer the list is
// empty.
std::vector<std::pair<Variant, int32_t>> TvkoTranspPlacesAvailabilityViewFrame::OfferTourists() const {
  std::vector<std::pair<Variant, int32_t>> Out;
  const Variant Offer = Cache->SelectedOfferValue("Id");
  TDataSet* Tourists = GetNestedDataSet(Cache->dsTranspCacheTableLoad, "Tourists");
  if (VarIsEmptyValue(Offer) || !Tourists) return Out;
  for (Tourists->First(); !Tourists->Eof(); Tourists->Next())
    if (VarSameValues(Tourists->FieldByName(AvailField::OfferId)->Value(), Offer) && !Tourists->FieldByName("IsBack")->AsBoolean())
      Out.emplace_back(Tourists->FieldByName(AvailField::TouristTypeId)->Value(), Tourists->FieldByName(BookField::Quantity)->AsInteger());
  return Out;
}

// Lets the user pick other days by price, writes the pick into the parameters, searches again and
// goes to the matching offer. It needs a selected offer and throws without one; false means the
// user picked nothing.
bool TvkoTranspPlacesAvailabilityViewFrame::ShowPriceDynamics() {
  if (!Cache->HasSelectedOffer()) throw Exception("Выберите предложение");
  const bool OfferRound = VarToBoolOrFalse(Cache->SelectedOfferValue("IsRoundTrip"));
  TvkoTranspOfferPriceDynamicDialog Dialog(this, IsRoundTrip(), OfferRound, Cache->SelectedOfferValue("DepartureDatetime"),
                                           Cache->SelectedOfferValue("BackDepartureDatetime"),
                                           [](const Variant& Minutes) { return TranspTravelTimeText(Minutes); });
  Dialog.SetTourists(OfferTourists());
  Dialog.Load(Cache->SearchParamsXml());
  const int Answer = RunDialog ? RunDialog(Dialog) : Dialog.exec();
  if (Answer != QDialog::Accepted || !Dialog.HasSelection()) return false;
  const TvkoPriceDynamicsSelection& S = Dialog.Selection();
  double Departure = S.OutboundDate;
  // Two one-way picks, one in each direction, are searched as a round trip just like a single
  // round-trip pick. FocusOffer still gets S.RoundTripChosen alone, because it compares with the
  // flag of the offer itself.
  const bool RoundChosen = S.RoundTripChosen || Dialog.IsBothSelected();
  SetParamValue("IsAround", Variant(RoundChosen));
  if (RoundChosen) {
    SetParamValue("BeginDate", Variant(TDateTime(std::floor(S.OutboundDate))));
    SetParamValue("EndDate", Variant(TDateTime(std::floor(S.ReturnDate))));
  } else if (Dialog.IsOnlyOutboundSelected()) {
    SetParamValue("BeginDate", Variant(TDateTime(std::floor(S.OutboundDate))));
    SetParamValue("EndDate", Variant::Null());
  } else {
    // A return trip alone is a one-way trip the other way.
    Departure = S.ReturnDate;
    // All four values are read before the first write, because a write runs the cascade, which can
    // clear the arrival and the ports. A route from 1 to 5 thus becomes 5 to 1 and not a
    // half-empty one.
    const Variant From = Param("DeparturePointId"), To = Param("ArrivalPointId");
    const Variant FromPort = Param("DeparturePortId"), ToPort = Param("ArrivalPortId");
    SetParamValue("DeparturePointId", To);
    SetParamValue("ArrivalPointId", From);
    // The ports follow the points: FillPorts clears a port that does not belong to the current
    // town, so one written earlier would be lost.
    SetParamValue("DeparturePortId", ToPort);
    SetParamValue("ArrivalPortId", FromPort);
    SetParamValue("BeginDate", Variant(TDateTime(std::floor(S.ReturnDate))));
    SetParamValue("EndDate", Variant::Null());
  }
  // The writes above can leave the record in edit mode; it is posted before the search reads it.
  if (IsParamsEditing()) DataFrameParams()->Post();
  Search();
  FocusOffer(Departure, Variant(Dialog.GetTotalCost()), S.RoundTripChosen);
  return true;
}

bool TvkoTranspPlacesAvailabilityViewFrame::FocusOffer(double Departure, const Variant& Cost, bool RoundTrip) {
  QTableWidget* Offers = Cache->gvOffer;
  for (int Row = 0; Row < Offers->rowCount(); ++Row) {
    Offers->setCurrentCell(Row, 0);
    const Variant At = Cache->SelectedOfferValue("DepartureDatetime");
    if (!VarIsEmptyValue(At) && std::fabs(At.AsDouble() - Departure) < 1e-6 &&
        VarToCurrOrZero(Cache->SelectedOfferValue("Cost")).Value == VarToCurrOrZero(Cost).Value &&
        VarToBoolOrFalse(Cache->SelectedOfferValue("IsRoundTrip")) == RoundTrip)
      return true;
  }
  // Without a match the loop has stopped at the last row, so the first offer is made current and
  // false tells that it is not the one asked for.
  if (Offers->rowCount() > 0) Offers->setCurrentCell(0, 0);
  return false;
}

// Called at booking time through the load box. Reserve depends on this dialog type, so a variant
// has to derive from it.
std::unique_ptr<TvkoTranspReservationRegistryDialog> TvkoTranspPlacesAvailabilityViewFrame::NewReservationDialog() {
  return std::make_unique<TvkoTranspReservationRegistryDialog>(window());
}

// The agency of the customer chosen in the box comes first, then that of the environment; without
// either the value is null.
Variant TvkoTranspPlacesAvailabilityViewFrame::GetTouragencyId() {
  const TvkoCustomerInfo Customer = GetCustomerInfo();
  if (Customer.Kind != ckNone) return Customer.TouragencyId;
  std::shared_ptr<IvkoEnvironment> Env = GetVkoEnvironment();
  return Env ? Env->GetTouragencyId() : Variant::Null();
}

// The agency's variant of the view: it hides the customer choice, opens booked orders in the
// agent's editor and adds the page actions. The base constructor has already built everything, so
// this one only adjusts the result.
TzepTranspPlacesAvailabilityViewFrame::TzepTranspPlacesAvailabilityViewFrame(QWidget* Owner)
    : TvkoTranspPlacesAvailabilityViewFrame(Owner) {
  setObjectName("zepTranspPlacesAvailabilityViewFrame");
  // The agent buys for itself: the view prices and books with its own environment.
  vkoOrderBookCustomerBox->hide();
  // Should the box show, a network's agency chooses among the agencies of its network.
  SetAgencyNetworkTouragencyFilter(vkoOrderBookCustomerBox, 0);
  // The base laid the page out with the customer box still in it; this second pass moves the promo
  // box up into the room it left.
  LayoutParams();
  // Replaces the function set by the base constructor. The customer type is not used, as the
  // agent's editor is opened with the packet alone.
  OpenBookedBook = [this](const Variant& Packet, int32_t) { OpenBookedOrderBook(Packet); };

  const TvkoAgencyPageActions Actions = MakeAgencyPageActions(*this, [this] { return IsForwardAllowed(); });
  alTools = Actions.List;
  aClearParams = Actions.ClearParams;
  aBack = Actions.Back;
  aForward = Actions.Forward;
}

// Tells whether enough is filled in to go on; it only looks for empty values, and ValidateParams
// does the real checks. One-way offers need the four values listed, while the boards need the end
// date as a fifth.
bool TzepTranspPlacesAvailabilityViewFrame::IsForwardAllowed() {
  std::vector<const char*> Needed = {"BeginDate", "TransportTypeId", "DeparturePointId", "ArrivalPointId"};
  // The end date as the search asks for it: over a period, or for a round trip.
  if (!IsTableView() || IsRoundTrip()) Needed.push_back("EndDate");
  return std::none_of(Needed.begin(), Needed.end(), [this](const char* Name) { return VarIsEmptyValue(Param(Name)); });
}

std::unique_ptr<TvkoTranspReservationRegistryDialog> TzepTranspPlacesAvailabilityViewFrame::NewReservationDialog() {
  return std::make_unique<TzepTranspReservationRegistryDialog>(window());
}

void TzepTranspPlacesAvailabilityViewFrame::OpenBookedOrderBook(const Variant& Packet) { OpenNewAgentOrderBook(Packet); }

// The page is worth keeping once its results show or the user has filled in something. The
// parameters named are left out of that test, because they can hold a value without the user's
// doing; IsAround, for one, starts as false.
bool TzepTranspPlacesAvailabilityViewFrame::KeepOnLeave() {
  // The product type is the view's own from its creation, not the user's.
  return ViewPageActive() || !AreOtherParamsEmpty({"TouragencyId", "IsAround", "TourProductType"});
}

Variant TzepTranspPlacesAvailabilityViewFrame::GetTouragencyId() {
  // A subagency books in its owner's blocks only with the owner's leave.
  std::shared_ptr<IvkoEnvironment> Env = GetVkoEnvironment();
  // Type 2 is the subagency here. SearchParams takes the agency from this method, so the null
  // carries through to the boards, the offers and the booking.
  if (Env && Env->GetCustomerType() == 2 && !VarToBoolOrFalse(Env->GetSubagencyAllowReserveInOwnerBlocks()))
    return Variant::Null();
  return TvkoTranspPlacesAvailabilityViewFrame::GetTouragencyId();
}

// Registers the plain view and its agency variant as a pair. The names must stand in the same
// order as the template arguments, plain first.
void RegisterTranspPlacesAvailabilityView() {
  RegisterAgencyAwareView<TvkoTranspPlacesAvailabilityViewFrame, TzepTranspPlacesAvailabilityViewFrame>(
      "TvkoTranspPlacesAvailabilityViewFrame", "TzepTranspPlacesAvailabilityViewFrame");
}
