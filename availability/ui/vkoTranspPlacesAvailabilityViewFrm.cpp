#include "availability/ui/vkoTranspPlacesAvailabilityViewFrm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>
#include <map>
#include <set>

#include "availability/ui/vkcTouristTypesEditBx.h"
#include "availability/ui/vkoAvailabilityUiTexts.h"
#include "availability/ui/vkoBoardOrderBook.h"
#include "availability/ui/vkoOrderBookCommonLightEditBx.h"
#include "availability/ui/vkoReservationBoardLoadBx.h"
#include "availability/ui/vkoTranspReservationRegistryDlg.h"
#include "availability/ui/zepTranspReservationRegistryDlg.h"
#include "availability/ui/zepAgencyViews.h"
#include "controls/pulDialogs.h"
#include "framework/desktop/garDBExctvFrame.h"
#include "framework/ui/garDocOpen.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookModuleCall.h"
#include "orders/model/vkoOrderBookTexts.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "orders/transport/vkoTranspReservationBoardDlg.h"
#include "protocol/protAvailability.h"
#include "orders/transport/vkoTranspCacheTableLoadBx.h"
#include "runtime/pulClassRegistry.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcDisplayTexts.h"
#include "tourism/common/vkcReferenceNames.h"
#include "tourism/common/vkoEnvironment.h"
#include "protocol/protOrderBookData.h"

namespace AvailField = protAvailability::Field;
namespace BookField = protOrderBook::Field;

namespace {

using vko_availability_ui::FromDate;
using vko_availability_ui::Q;
using vko_availability_ui::ToDate;

Variant ComboId(QComboBox* C) {
  const QVariant V = C->currentData();
  return V.isValid() ? Variant(V.toInt()) : Variant::Null();
}

// The active trips of the trip lookup: transport type, departure and arrival town.
struct TTrip {
  int32_t Type = 0, From = 0, To = 0;
};
std::vector<TTrip> ActiveTrips() {
  std::vector<TTrip> Out;
  TpulCustomClientDataSet* Trips = FindVkcLookup("cdsTripLookup");
  if (!Trips) return Out;
  if (!Trips->Active()) Trips->Open();
  for (Trips->First(); !Trips->Eof(); Trips->Next()) {
    if (TField* I = Trips->FindField(BookField::Inactive); I && I->AsBoolean()) continue;
    Out.push_back({VarToIntOrZero(Trips->FieldByName(BookField::TransportTypeId)->Value()),
                   VarToIntOrZero(Trips->FieldByName("DepartureTownId")->Value()),
                   VarToIntOrZero(Trips->FieldByName("ArrivalTownId")->Value())});
  }
  return Out;
}

void FillIds(QComboBox* C, const std::set<int32_t>& Ids, const char* Lookup) {
  const QVariant Kept = C->currentData();
  C->blockSignals(true);
  C->clear();
  C->addItem("", QVariant());
  // Listed by name.
  std::map<std::string, int32_t> ByName;
  for (int32_t Id : Ids) ByName.emplace(ReferenceNameOf(Lookup, Variant(Id)), Id);
  for (const auto& [Name, Id] : ByName) C->addItem(Q(Name), Id);
  const int At = Kept.isValid() ? C->findData(Kept) : -1;
  // The only choice is taken at once.
  C->setCurrentIndex(At >= 0 ? At : ByName.size() == 1 ? 1 : 0);
  C->blockSignals(false);
}

}  // namespace

Variant TranspBaggageValue(const TvkoTranspBaggageChoice& C) {
  if (!C.TableView) return Variant::Null();
  if (C.WithBaggageOnly) return Variant(C.Passengers);
  if (C.WithoutBaggageOnly) return Variant(int32_t(0));
  if (C.WithBaggagePlaces) return Variant(C.PlaceCount);
  return Variant::Null();
}

TvkoTranspPlacesAvailabilityViewFrame::TvkoTranspPlacesAvailabilityViewFrame(QWidget* Owner) : TbifExecutiveFrame(Owner) {
  setObjectName("vkoTranspPlacesAvailabilityViewFrame");
  auto* Main = new QVBoxLayout(this);
  auto* Route = new QGroupBox("Маршрут", this);
  Route->setObjectName("gbRoute");
  auto* R = new QGridLayout(Route);
  epTransporttypeid = new QComboBox(Route);
  epTransporttypeid->setObjectName("epTransporttypeid");
  epDeparturePointId = new QComboBox(Route);
  epDeparturePointId->setObjectName("epDeparturePointId");
  epArrivalPointId = new QComboBox(Route);
  epArrivalPointId->setObjectName("epArrivalPointId");
  for (QComboBox* C : {epTransporttypeid, epDeparturePointId, epArrivalPointId}) C->setMinimumWidth(200);
  eIsaround = new QCheckBox("Туда и обратно", Route);
  eIsaround->setObjectName("eIsaround");
  R->addWidget(new QLabel("Тип транспорта:", Route), 0, 0);
  R->addWidget(epTransporttypeid, 0, 1);
  R->addWidget(eIsaround, 0, 2);
  R->addWidget(new QLabel("Пункт отправления:", Route), 1, 0);
  R->addWidget(epDeparturePointId, 1, 1);
  R->addWidget(new QLabel("Пункт прибытия:", Route), 1, 2);
  R->addWidget(epArrivalPointId, 1, 3);
  R->setColumnStretch(4, 1);
  auto* Top = new QHBoxLayout();
  Top->addWidget(Route);
  vkcTouristTypesEditBox = new TvkcTouristTypesEditBox(this);
  vkcTouristTypesEditBox->gfRoomType->setTitle("Пассажиры");
  Top->addWidget(vkcTouristTypesEditBox);
  gfBaggage = new QGroupBox("Багаж", this);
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
  eBaggagePlaceCount->setRange(1, 100);
  eBaggagePlaceCount->setValue(1);
  eBaggagePlaceCount->setEnabled(false);
  BL->addWidget(cbWithBaggageOnly, 0, 0, 1, 2);
  BL->addWidget(cbWithoutBaggageOnly, 1, 0, 1, 2);
  BL->addWidget(cbWithBaggagePlaces, 2, 0);
  BL->addWidget(eBaggagePlaceCount, 2, 1);
  for (QCheckBox* Box : {cbWithBaggageOnly, cbWithoutBaggageOnly, cbWithBaggagePlaces})
    connect(Box, &QCheckBox::toggled, this, [this, Box](bool On) {
      if (On)
        for (QCheckBox* Other : {cbWithBaggageOnly, cbWithoutBaggageOnly, cbWithBaggagePlaces})
          if (Other != Box) Other->setChecked(false);
      eBaggagePlaceCount->setEnabled(cbWithBaggagePlaces->isChecked());
    });
  Top->addWidget(gfBaggage);
  gbPresentation = new QGroupBox("Выбор представления", this);
  gbPresentation->setObjectName("gbPresentation");
  auto* PL = new QVBoxLayout(gbPresentation);
  rbTranspAvailabilityView = new QRadioButton("Показывать наличие мест в рамках выбранного периода", gbPresentation);
  rbTranspAvailabilityView->setObjectName("rbTranspAvailabilityView");
  rbTranspTableView = new QRadioButton("Показывать список предложений на выбранную дату", gbPresentation);
  rbTranspTableView->setObjectName("rbTranspTableView");
  rbTranspAvailabilityView->setChecked(true);
  PL->addWidget(rbTranspAvailabilityView);
  PL->addWidget(rbTranspTableView);
  Top->addWidget(gbPresentation);
  Top->addStretch(1);
  Main->addLayout(Top);
  gfPeriod = new QGroupBox("Период поездки:", this);
  gfPeriod->setObjectName("gfPeriod");
  auto* DL = new QHBoxLayout(gfPeriod);
  deDateFrom = new QDateEdit(gfPeriod);
  deDateFrom->setObjectName("deDateFrom");
  deDateTill = new QDateEdit(gfPeriod);
  deDateTill->setObjectName("deDateTill");
  for (QDateEdit* E : {deDateFrom, deDateTill}) {
    E->setCalendarPopup(true);
    E->setDisplayFormat("dd.MM.yyyy");
  }
  const QDate Today = QDate::currentDate();
  deDateFrom->setDate(Today);
  deDateTill->setDate(Today.addDays(14));
  btRefresh = new QPushButton("Обновить", gfPeriod);
  btRefresh->setObjectName("btRefresh");
  DL->addWidget(new QLabel("Дата с:", gfPeriod));
  DL->addWidget(deDateFrom);
  DL->addWidget(new QLabel("Дата по:", gfPeriod));
  DL->addWidget(deDateTill);
  DL->addWidget(btRefresh);
  DL->addStretch(1);
  Main->addWidget(gfPeriod);
  // The period ends on or after its first day.
  connect(deDateFrom, &QDateEdit::dateChanged, this, [this](const QDate& D) { deDateTill->setMinimumDate(D); });
  deDateTill->setMinimumDate(deDateFrom->date());
  Cache = new TvkoTranspCacheTableLoadBox(this);
  // The view's passengers and baggage stand for the box's own.
  for (const char* Own : {"gfTourists", "gfBaggageInfo"})
    if (auto* Group = Cache->findChild<QGroupBox*>(Own)) Group->hide();
  Main->addWidget(Cache, 1);
  pCheaperOfferFound = new QWidget(this);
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
  Board = new TvkoTranspReservationBoardDialog(this);
  Board->setWindowFlags(Qt::Widget);
  // The picked trips go to the seat reservation dialog of a new book; the view is no dialog to close.
  Board->bCancel->hide();
  QObject::disconnect(Board->bReserve, &QPushButton::clicked, nullptr, nullptr);
  connect(Board->bReserve, &QPushButton::clicked, this, [this] {
    try {
      Reserve();
    } catch (const EAbort&) {
    } catch (const std::exception& E) {
      ShowError(E.what());
    }
  });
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
  connect(Board->cbTurnAround, &QCheckBox::toggled, this, [this](bool On) { eIsaround->setChecked(On); });
  connect(btRefresh, &QPushButton::clicked, this, [this] {
    try {
      ShowBoard();
    } catch (const EAbort&) {
    } catch (const std::exception& E) {
      ShowError(E.what());
    }
  });
  for (QRadioButton* B : {rbTranspAvailabilityView, rbTranspTableView})
    connect(B, &QRadioButton::toggled, this, [this] { PresentationChanged(); });

  // The route's search parameters with the session customer's pricing.
  Cache->OnGetParams = [this] {
    TvkoTranspCacheTableLoadParams P;
    P.TransportTypeId = ComboId(epTransporttypeid);
    P.DeparturePointId = ComboId(epDeparturePointId);
    P.ArrivalPointId = ComboId(epArrivalPointId);
    P.TourProductType = Variant(2);
    if (std::shared_ptr<IvkoEnvironment> Env = GetVkoEnvironment()) {
      P.TouragencyId = GetTouragencyId();
      P.SubagencyId = Env->GetSubagencyId();
      P.CorporativeClientId = Env->GetCorporativeClientId();
      P.CustomerOrgId = Env->GetPartnerOrgId();
      P.PriceListId = Env->GetPriceListId();
      P.CurrencyId = Env->GetCurrencyId();
      P.ExchangeRuleId = Env->GetExchangeRuleId();
    }
    return P;
  };
  // The box's "Найти" searches through the view, which adds the week's prices.
  Cache->bFind->disconnect();
  connect(Cache->bFind, &QPushButton::clicked, this, [this] {
    try {
      Search();
    } catch (const EAbort&) {
    } catch (const std::exception& E) {
      ShowError(E.what());
    }
  });
  connect(eIsaround, &QCheckBox::toggled, this, [this](bool On) {
    Cache->SetRoundTripMode(On);
    Board->SetRoundTrip(On);
    if (Board->cbTurnAround->isChecked() != On) Board->cbTurnAround->setChecked(On);
  });
  connect(epTransporttypeid, &QComboBox::currentIndexChanged, this, [this] { FillDeparturePoints(); });
  connect(epDeparturePointId, &QComboBox::currentIndexChanged, this, [this] { FillArrivalPoints(); });
  connect(lOffersShow, &QLabel::linkActivated, this, [this] {
    try {
      ShowPriceDynamics();
    } catch (const EAbort&) {
    } catch (const std::exception& E) {
      ShowError(E.what());
    }
  });
  try {
    FillTransportTypes();
  } catch (const std::exception&) {
    // Without the tourism lookups (no session) the route stays empty.
  }
  PresentationChanged();
}

bool TvkoTranspPlacesAvailabilityViewFrame::IsTableView() const { return rbTranspTableView->isChecked(); }

void TvkoTranspPlacesAvailabilityViewFrame::PresentationChanged() {
  const bool Table = IsTableView();
  // The passengers count for the offers only; the boards show seats of any kind.
  vkcTouristTypesEditBox->setVisible(Table);
  gfBaggage->setVisible(Table);
  Cache->setVisible(Table);
  if (!Table) pCheaperOfferFound->hide();
  gfPeriod->setVisible(!Table);
  Board->setVisible(!Table);
}

void TvkoTranspPlacesAvailabilityViewFrame::CheckRoute(const Variant& PriceListId, const Variant& ExchangeRuleId,
                                                       const Variant& CurrencyId) {
  // Prices need the customer's price list, exchange rule and currency.
  if (VarIsEmptyValue(PriceListId) || VarIsEmptyValue(ExchangeRuleId) || VarIsEmptyValue(CurrencyId))
    throw Exception(TranspPricingSettingsText);
  for (QComboBox* Combo : {epTransporttypeid, epDeparturePointId, epArrivalPointId})
    if (VarIsEmptyValue(ComboId(Combo))) {
      Combo->setFocus();
      throw Exception(RequiredValueText);
    }
}

void TvkoTranspPlacesAvailabilityViewFrame::ShowBoard() {
  const TvkoTranspCacheTableLoadParams P = Cache->OnGetParams();
  CheckRoute(P.PriceListId, P.ExchangeRuleId, P.CurrencyId);
  const double Begin = FromDate(deDateFrom->date()), End = FromDate(deDateTill->date());
  const bool Round = eIsaround->isChecked();
  // A new search: its key first, which the bookings of its trips carry.
  FOfferSearchKey.clear();
  std::vector<Variant> Args = {Variant(),
                               Variant(GetApplicationEnvironmentKind() == 1),
                               Variant(VarToIntOrZero(P.TransportTypeId)),
                               Variant::Null(),
                               Variant(VarToIntOrZero(P.DeparturePointId)),
                               Variant::Null(),
                               Variant(VarToIntOrZero(P.ArrivalPointId)),
                               Variant::Null(),
                               Variant(Round),
                               Variant::Null(),
                               Variant(TDateTime(Begin)),
                               Variant(TDateTime(End)),
                               P.TouragencyId,
                               P.SubagencyId,
                               P.CorporativeClientId,
                               Variant::Null(),
                               P.CustomerOrgId,
                               P.TourProductType,
                               Variant(int32_t(12000)),
                               P.PriceListId,
                               P.CurrencyId,
                               P.ExchangeRuleId,
                               Variant(std::u16string())};
  CallOrderBookModule(protAvailability::TranspOfferSearchKey, Args);
  FOfferSearchKey = VarToTextDef(Args[22], "");
  TvkoTranspBoardParams B;
  B.TransportTypeId = P.TransportTypeId, B.DeparturePointId = P.DeparturePointId, B.ArrivalPointId = P.ArrivalPointId;
  B.TouragencyId = P.TouragencyId;
  B.BeginDate = Begin, B.EndDate = End;
  Board->Load(B);
  Board->SetRoundTrip(Round);
  const Variant NoPort = Variant::Null();
  Board->lThere->setText(Q("Рейсы туда: " + FormatRouteText(P.DeparturePointId, NoPort, P.ArrivalPointId, NoPort, VkcCurrentLanguage())));
  Board->lBack->setText(Q("Рейсы обратно: " + FormatRouteText(P.ArrivalPointId, NoPort, P.DeparturePointId, NoPort, VkcCurrentLanguage())));
}

bool TvkoTranspPlacesAvailabilityViewFrame::ChosenTrips(TvkoTripRecord& Outbound, TvkoTripRecord& Return) {
  if (!Board->ChosenTrips(Outbound, Return)) return false;
  Outbound.SearchToken = FOfferSearchKey;
  return true;
}

bool TvkoTranspPlacesAvailabilityViewFrame::Reserve() {
  TvkoTripRecord Out, Ret;
  if (!ChosenTrips(Out, Ret)) return false;
  const TvkoTranspCacheTableLoadParams P = Cache->OnGetParams();
  CheckRoute(P.PriceListId, P.ExchangeRuleId, P.CurrencyId);
  TvkoTranspCustomer C;
  C.TouragencyId = P.TouragencyId, C.SubagencyId = P.SubagencyId, C.CorporativeClientId = P.CorporativeClientId;
  C.CurrencyId = P.CurrencyId, C.ExchangeRuleId = P.ExchangeRuleId, C.PriceListId = P.PriceListId, C.CustomerOrgId = P.CustomerOrgId;
  if (std::shared_ptr<IvkoEnvironment> Env = GetVkoEnvironment()) C.CustomerType = Env->GetCustomerType();
  // No book is open here: the booking makes one.
  C.DocNumber = Variant(0);
  std::unique_ptr<TvkoTranspReservationRegistryDialog> Made = NewReservationDialog();
  TvkoTranspReservationRegistryDialog& Dialog = *Made;
  Dialog.Load(Variant::Null(), P.DeparturePointId, P.ArrivalPointId, Out, Ret, C);
  TvkoTranspRegistryParams R;
  R.TransportTypeId = P.TransportTypeId, R.DeparturePointId = P.DeparturePointId, R.ArrivalPointId = P.ArrivalPointId;
  R.TourProductType = P.TourProductType, R.CustomerOrgId = P.CustomerOrgId;
  R.RoundTrip = eIsaround->isChecked();
  Dialog.LoadRegistryParams(R);
  if ((RunReservationDialog ? RunReservationDialog(Dialog) : Dialog.exec()) != QDialog::Accepted) return false;
  const Variant Book = Dialog.BookedOrderBook;
  // The seats booked leave the boards.
  ShowBoard();
  if (!IsBoardBookPacket(Book)) {
    ShowError("Операция бронирования завершилась неудачно. Ошибка при сохранении заявки");
    return false;
  }
  if (OpenBookedBook) OpenBookedBook(Book, Dialog.BookedCustomerType);
  return true;
}

void TvkoTranspPlacesAvailabilityViewFrame::FillTransportTypes() {
  std::set<int32_t> Types;
  for (const TTrip& T : ActiveTrips()) Types.insert(T.Type);
  FillIds(epTransporttypeid, Types, "cdsTransportTypeLookup");
  FillDeparturePoints();
}

void TvkoTranspPlacesAvailabilityViewFrame::FillDeparturePoints() {
  const int32_t Type = VarToIntOrZero(ComboId(epTransporttypeid));
  std::set<int32_t> Towns;
  for (const TTrip& T : ActiveTrips())
    if (!Type || T.Type == Type) Towns.insert(T.From);
  FillIds(epDeparturePointId, Towns, "cdsTownLookup");
  FillArrivalPoints();
}

void TvkoTranspPlacesAvailabilityViewFrame::FillArrivalPoints() {
  const int32_t Type = VarToIntOrZero(ComboId(epTransporttypeid)), From = VarToIntOrZero(ComboId(epDeparturePointId));
  std::set<int32_t> Towns;
  // Nothing before a departure is chosen.
  if (From)
    for (const TTrip& T : ActiveTrips())
      if ((!Type || T.Type == Type) && T.From == From) Towns.insert(T.To);
  FillIds(epArrivalPointId, Towns, "cdsTownLookup");
}

void TvkoTranspPlacesAvailabilityViewFrame::SetCombo(QComboBox* Combo, const Variant& Id) {
  const int At = VarIsEmptyValue(Id) ? 0 : Combo->findData(VarToIntOrZero(Id));
  Combo->setCurrentIndex(At < 0 ? 0 : At);
}

void TvkoTranspPlacesAvailabilityViewFrame::Search() {
  const TvkoTranspCacheTableLoadParams P = Cache->OnGetParams();
  CheckRoute(P.PriceListId, P.ExchangeRuleId, P.CurrencyId);
  FCheaperPrice = Variant::Null();
  pCheaperOfferFound->hide();
  vkcTouristTypesEditBox->CheckValues();
  const int32_t Adults = vkcTouristTypesEditBox->Adults(), Children = vkcTouristTypesEditBox->Children();
  if (Adults <= 0 && Children == 0) {
    vkcTouristTypesEditBox->seAdultQuantity->setFocus();
    throw Exception(RequiredValueText);
  }
  if (const std::string E = TranspPassengerCountError(Adults, Children); !E.empty()) throw Exception(E);
  Cache->seAdultQuantity->setValue(Adults);
  Cache->seChildQuantity->setValue(Children);
  std::string Ages;
  for (int32_t Age : vkcTouristTypesEditBox->GetChildAges()) Ages += (Ages.empty() ? "" : ",") + std::to_string(Age);
  Cache->teChildAges->setText(Q(Ages));
  const bool Round = eIsaround->isChecked();
  if (Round && !Cache->deDateTill->date().isValid()) throw Exception("Поле \"Обратно\" не может быть пустым");
  TvkoTranspCacheSearch S;
  S.Params = P;
  S.Params.BeginDate = FromDate(Cache->deDateFrom->date());
  S.Params.EndDate = Round ? FromDate(Cache->deDateTill->date()) : 0;
  S.IsRoundTrip = Round;
  S.TouristAges = TranspTouristAgesText(Adults, Ages, Children);
  S.BaggageFilter = BaggageValue();
  Cache->Search(S, false);
  if (Cache->SearchParamsXml().empty()) return;
  // The week's cheapest price around the searched days, when it is below the offers' own.
  TvkoTranspOfferPriceDynamicDialog Prices(this, eIsaround->isChecked(), eIsaround->isChecked(), Variant(), Variant(), nullptr);
  Prices.Load(Cache->SearchParamsXml());
  Variant Cheapest = Variant::Null();
  for (const char* List : {eIsaround->isChecked() ? "RoundTrip" : "Trips"}) {
    TDataSet* Rows = GetNestedDataSet(Prices.dsLoadDataSet, List);
    if (Rows && !Rows->IsEmpty()) Cheapest = Rows->FieldByName("MinCost")->Value();
  }
  const Variant Own = Cache->GetMinCost();
  if (VarIsEmptyValue(Cheapest) || (!VarIsEmptyValue(Own) && VarToCurrOrZero(Cheapest).Value >= VarToCurrOrZero(Own).Value)) return;
  FCheaperPrice = Cheapest;
  const Variant CurrencyId = Prices.dsLoadDataSet.FieldByName(AvailField::CurrencyId)->Value();
  lCheaperOfferFound->setText(Q("В недельном диапазоне найдены более дешёвые предложения перевозки. Минимальная цена от " +
                                FormatMoneyText(Cheapest, CurrencyId, true, false)));
  pCheaperOfferFound->show();
}

Variant TvkoTranspPlacesAvailabilityViewFrame::BaggageValue() const {
  TvkoTranspBaggageChoice C;
  C.TableView = IsTableView();
  C.WithBaggageOnly = cbWithBaggageOnly->isChecked();
  C.WithoutBaggageOnly = cbWithoutBaggageOnly->isChecked();
  C.WithBaggagePlaces = cbWithBaggagePlaces->isChecked();
  eBaggagePlaceCount->interpretText();
  C.PlaceCount = eBaggagePlaceCount->value();
  C.Passengers = vkcTouristTypesEditBox->GetTouristCount();
  return TranspBaggageValue(C);
}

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

bool TvkoTranspPlacesAvailabilityViewFrame::ShowPriceDynamics() {
  if (!Cache->HasSelectedOffer()) throw Exception("Выберите предложение");
  const bool OfferRound = VarToBoolOrFalse(Cache->SelectedOfferValue("IsRoundTrip"));
  TvkoTranspOfferPriceDynamicDialog Dialog(this, eIsaround->isChecked(), OfferRound, Cache->SelectedOfferValue("DepartureDatetime"),
                                           Cache->SelectedOfferValue("BackDepartureDatetime"),
                                           [](const Variant& Minutes) { return TranspTravelTimeText(Minutes); });
  Dialog.SetTourists(OfferTourists());
  Dialog.Load(Cache->SearchParamsXml());
  const int Answer = RunDialog ? RunDialog(Dialog) : Dialog.exec();
  if (Answer != QDialog::Accepted || !Dialog.HasSelection()) return false;
  const TvkoPriceDynamicsSelection& S = Dialog.Selection();
  double Departure = S.OutboundDate;
  if (S.RoundTripChosen || Dialog.IsBothSelected()) {
    eIsaround->setChecked(true);
    Cache->deDateFrom->setDate(ToDate(S.OutboundDate));
    Cache->deDateTill->setDate(ToDate(S.ReturnDate));
  } else if (Dialog.IsOnlyOutboundSelected()) {
    eIsaround->setChecked(false);
    Cache->deDateFrom->setDate(ToDate(S.OutboundDate));
  } else {
    // A return trip alone is a one-way trip the other way.
    eIsaround->setChecked(false);
    Departure = S.ReturnDate;
    const Variant From = ComboId(epDeparturePointId), To = ComboId(epArrivalPointId);
    SetCombo(epDeparturePointId, To);
    SetCombo(epArrivalPointId, From);
    Cache->deDateFrom->setDate(ToDate(S.ReturnDate));
  }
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
  if (Offers->rowCount() > 0) Offers->setCurrentCell(0, 0);
  return false;
}

std::unique_ptr<TvkoTranspReservationRegistryDialog> TvkoTranspPlacesAvailabilityViewFrame::NewReservationDialog() {
  return std::make_unique<TvkoTranspReservationRegistryDialog>(window());
}

Variant TvkoTranspPlacesAvailabilityViewFrame::GetTouragencyId() {
  std::shared_ptr<IvkoEnvironment> Env = GetVkoEnvironment();
  return Env ? Env->GetTouragencyId() : Variant::Null();
}

TzepTranspPlacesAvailabilityViewFrame::TzepTranspPlacesAvailabilityViewFrame(QWidget* Owner)
    : TvkoTranspPlacesAvailabilityViewFrame(Owner) {
  setObjectName("zepTranspPlacesAvailabilityViewFrame");
  OpenBookedBook = [this](const Variant& Packet, int32_t) { OpenBookedOrderBook(Packet); };
}

std::unique_ptr<TvkoTranspReservationRegistryDialog> TzepTranspPlacesAvailabilityViewFrame::NewReservationDialog() {
  return std::make_unique<TzepTranspReservationRegistryDialog>(window());
}

void TzepTranspPlacesAvailabilityViewFrame::OpenBookedOrderBook(const Variant& Packet) { OpenNewAgentOrderBook(Packet); }

bool TzepTranspPlacesAvailabilityViewFrame::KeepOnLeave() {
  return !VarIsEmptyValue(ComboId(epTransporttypeid)) || !VarIsEmptyValue(ComboId(epDeparturePointId)) ||
         !VarIsEmptyValue(ComboId(epArrivalPointId));
}

Variant TzepTranspPlacesAvailabilityViewFrame::GetTouragencyId() {
  // A subagency books in its owner's blocks only with the owner's leave.
  std::shared_ptr<IvkoEnvironment> Env = GetVkoEnvironment();
  if (Env && Env->GetCustomerType() == 2 && !VarToBoolOrFalse(Env->GetSubagencyAllowReserveInOwnerBlocks()))
    return Variant::Null();
  return TvkoTranspPlacesAvailabilityViewFrame::GetTouragencyId();
}

void RegisterTranspPlacesAvailabilityView() {
  RegisterAgencyAwareView<TvkoTranspPlacesAvailabilityViewFrame, TzepTranspPlacesAvailabilityViewFrame>(
      "TvkoTranspPlacesAvailabilityViewFrame", "TzepTranspPlacesAvailabilityViewFrame");
}
