#include "availability/ui/vkoTranspReservationRegistryDlg.h"
#include "orders/transport/vkoTranspReservationBoardLoadBx.h"

#include "controls/grid/garDBCtrls.h"
#include <QTableWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QStyle>
#include <QLabel>
#include <QLayoutItem>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

#include "availability/ui/vkoAbodeReservationRegistryDlg.h"
#include "availability/ui/vkoAvailabilityRequestOfferListDlg.h"
#include "availability/ui/zepAgencyViews.h"
#include "clientdata/DB.h"
#include "controls/pulDialogs.h"
#include "framework/garDBClient.h"
#include "orders/boxes/vkcPromoActionBx.h"
#include "orders/customer/vkoOrderBookCustomerBox.h"
#include "orders/model/vkoOrderKinds.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "orders/verify/ui/vkoOrderBookChangeCustomerCheckBx.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/boxes/vkcTourLoadBoxes.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcReferenceNames.h"
#include "tourism/common/vkoEnvironment.h"
#include "tourism/reference/vkcTouristProfile.h"
#include "protocol/protAvailability.h"

namespace AvailField = protAvailability::Field;

namespace {

// A combo box of a lookup's rows by name, with an empty row first.
QComboBox* LookupCombo(QWidget* Parent, const char* Name, const char* Lookup) {
  auto* C = new QComboBox(Parent);
  C->setObjectName(Name);
  C->setMinimumWidth(200);
  C->addItem("", QVariant());
  std::map<std::string, int32_t> ByName;
  try {
    if (TpulCustomClientDataSet* D = FindVkcLookup(Lookup)) {
      if (!D->Active()) D->Open();
      for (D->First(); !D->Eof(); D->Next())
        if (TField* Id = D->FindField(AvailField::Id); Id && !Id->IsNull())
          ByName.emplace(ReferenceNameOf(Lookup, Id->Value()), Id->AsInteger());
    }
  } catch (const std::exception&) {
    // Without the lookups (no session) only the values given are shown.
  }
  for (const auto& [Text, Id] : ByName) C->addItem(QString::fromStdString(Text), Id);
  return C;
}

// Shows a value (added when the lookup does not hold it) and makes the editor read-only with it.
void FixValue(QComboBox* C, const Variant& Id, const char* Lookup) {
  if (VarIsEmptyValue(Id)) return;
  int At = C->findData(VarToIntOrZero(Id));
  if (At < 0) {
    C->addItem(QString::fromStdString(ReferenceNameOf(Lookup, Id)), VarToIntOrZero(Id));
    At = C->count() - 1;
  }
  C->setCurrentIndex(At);
  C->setEnabled(false);
}

Variant ComboId(const QComboBox* C) {
  const QVariant V = C->currentData();
  return V.isValid() ? Variant(V.toInt()) : Variant::Null();
}

}  // namespace

TvkoTranspReservationRegistryDialog::TvkoTranspReservationRegistryDialog(QWidget* Parent) : TvkoTranspReservationDialog(Parent) {
  setObjectName("vkoTranspReservationRegistryDialog");
  setMinimumWidth(812);
  auto* Main = static_cast<QVBoxLayout*>(layout());
  // The offers move onto their page; the buttons stay below the pages.
  tsReservation = new QWidget(this);
  tsReservation->setObjectName("tsReservation");
  auto* OL = new QVBoxLayout(tsReservation);
  while (Main->count() > 1) {
    QLayoutItem* Item = Main->takeAt(0);
    if (QWidget* W = Item->widget()) {
      delete Item;
      OL->addWidget(W, W == ThereGrid || W == BackGrid ? 1 : 0);
    } else if (QLayout* L = Item->layout()) {
      L->setParent(nullptr);
      OL->addLayout(L);
    } else {
      OL->addItem(Item);
    }
  }
  tsOrderBookParams = new QWidget(this);
  tsOrderBookParams->setObjectName("tsOrderBookParams");
  auto* PL = new QVBoxLayout(tsOrderBookParams);
  gbTransport = new QGroupBox("Транспорт", tsOrderBookParams);
  gbTransport->setObjectName("gbTransport");
  auto* TL = new QGridLayout(gbTransport);
  epTransporttypeid = LookupCombo(gbTransport, "epTransporttypeid", "cdsTransportTypeLookup");
  epDeparturePointId = LookupCombo(gbTransport, "epDeparturePointId", "cdsTownLookup");
  epArrivalPointId = LookupCombo(gbTransport, "epArrivalPointId", "cdsTownLookup");
  eIsaround = new QCheckBox("Туда и обратно", gbTransport);
  eIsaround->setObjectName("eIsaround");
  // The board decides it.
  eIsaround->setEnabled(false);
  TL->addWidget(new QLabel("Тип транспорта:", gbTransport), 0, 0);
  TL->addWidget(epTransporttypeid, 0, 1);
  TL->addWidget(eIsaround, 0, 2);
  TL->addWidget(new QLabel("Пункт отправления:", gbTransport), 1, 0);
  TL->addWidget(epDeparturePointId, 1, 1);
  TL->addWidget(new QLabel("Пункт прибытия:", gbTransport), 1, 2);
  TL->addWidget(epArrivalPointId, 1, 3);
  TL->setColumnStretch(4, 1);
  vkoOrderBookCommonLightEditBox = new TvkoOrderBookCommonLightEditBox(tsOrderBookParams);
  PL->addWidget(vkoOrderBookCommonLightEditBox, 1);
  pFooter = new QWidget(tsOrderBookParams);
  pFooter->setObjectName("pFooter");
  auto* FL = new QHBoxLayout(pFooter);
  FL->setContentsMargins(0, 0, 0, 0);
  iIcon = new QLabel(pFooter);
  iIcon->setObjectName("iIcon");
  iIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16));
  FL->addWidget(iIcon);
  lFooter = new QLabel("Необходимо заполнение дополнительных данных туристов", pFooter);
  lFooter->setObjectName("lFooter");
  lFooter->setWordWrap(true);
  // A click on the warning opens the tourists' dialog for the profiles.
  lFooter->setCursor(Qt::PointingHandCursor);
  lFooter->installEventFilter(this);
  FL->addWidget(lFooter, 1);
  PL->addWidget(pFooter);
  pFooter->hide();
  // The route below the tour, above the travel period.
  if (auto* EL = qobject_cast<QVBoxLayout*>(vkoOrderBookCommonLightEditBox->layout())) EL->insertWidget(1, gbTransport);
  vkcTourPointLoadBox = new TvkcTourPointLoadBox(this);
  vkcTourPointLoadBox->setObjectName("vkcTourPointLoadBox");
  vkcTourPointLoadBox->hide();
  auto* E = vkoOrderBookCommonLightEditBox;
  // The operator chooses the buyer; the agency edition's buyer is the agency itself.
  E->InitCustomerBox(GetApplicationEnvironmentKind() == 1 || IsAgencyUserSession());
  E->ExtraTourFilter = [this](const TvkoLightTour& T) { return TourFilter(T); };
  // The promo action chosen may not be one of the new tour.
  E->OnTourChanged = [this] {
    if (!FLoaded) return;
    try {
      ValidatePromoActions();
    } catch (...) {
      ShowExceptionMessage(std::current_exception());
    }
  };
  // The tourists' profiles are those the current offers ask for.
  E->SetProfileListProvider([this](TvkcTouristProfileListArray& List) { GetProfileList(List); });
  pcMain = new QTabWidget(this);
  pcMain->setObjectName("pcMain");
  pcMain->addTab(tsOrderBookParams, "Оформление заказа");
  pcMain->addTab(tsReservation, "Стоимость заказа >>");
  Main->insertWidget(0, pcMain, 1);
  connect(pcMain, &QTabWidget::currentChanged, this, [this](int Index) { PageChanged(Index); });
  resize(1120, 680);
}

TvkoTranspReservationRegistryDialog::~TvkoTranspReservationRegistryDialog() {
  // The editor forgets its tour source before the box goes.
  vkoOrderBookCommonLightEditBox->ForgetTourSource();
}

void TvkoTranspReservationRegistryDialog::LoadRegistryParams(const IvkcResourceLoadBoxInfo* Manager) {
  const auto* L = Manager ? dynamic_cast<const TvkoTranspReservationLoadBoxParams*>(Manager->GetLoadBoxParams()) : nullptr;
  if (!L) throw Exception("Не поддерживается интерфейс IvkcResourceLoadBoxInfo");
  TvkoTranspRegistryParams R;
  R.TourId = L->TourId, R.TourPointId = L->TourPointId, R.TourProductType = L->TourProductType;
  R.TransportTypeId = L->TransportTypeId, R.DeparturePointId = L->DeparturePointId, R.ArrivalPointId = L->ArrivalPointId;
  R.CustomerOrgId = L->PartnerOrgId;
  R.RoundTrip = L->RoundTrip;
  LoadRegistryParams(R);
}

void TvkoTranspReservationRegistryDialog::LoadRegistryParams(const TvkoTranspRegistryParams& P) {
  std::vector<TvkoLightTour> Tours;
  try {
    vkcTourPointLoadBox->SetParams(P.TourId, Variant(2), false, Variant::Null(), P.CustomerOrgId, P.ArrivalPointId, P.DeparturePointId,
                                   P.TransportTypeId, Variant::Null());
    Tours = LightToursOf(*vkcTourPointLoadBox, vkcTourPointLoadBox->cdsTourPointLoad.get());
  } catch (const std::exception&) {
    // Without the tour lists the header page offers no tour; the booking asks for one.
  }
  LoadRegistryParams(P, std::move(Tours));
}

void TvkoTranspReservationRegistryDialog::LoadRegistryParams(const TvkoTranspRegistryParams& P, std::vector<TvkoLightTour> Tours) {
  FLoaded = false;
  FRememberedTourProductType = P.TourProductType;
  FRoundTrip = P.RoundTrip && HasReturnTrip();
  auto* E = vkoOrderBookCommonLightEditBox;
  // A tour's points that carry the outbound trip (when the box knows the trips).
  if (vkcTourPointLoadBox->IsLoaded())
    for (TvkoLightTour& T : Tours)
      T.TourPoints.erase(std::remove_if(T.TourPoints.begin(), T.TourPoints.end(),
                                        [&](const auto& Point) { return !TourPointFilter(Variant(T.Id), Variant(Point.first)); }),
                         T.TourPoints.end());
  // The travel days: the outbound departure, the return's for a round trip.
  const double Begin = double(VarToDateDef(OutboundTrip().Date, 0));
  const double End = FRoundTrip ? double(VarToDateDef(ReturnTrip().Date, Begin)) : Begin;
  E->TourFilterBegin = Variant(TDateTime(Begin));
  E->TourFilterEnd = Variant(TDateTime(End));
  E->SetPeriod(Begin, End, true);
  E->SetTourSource(std::move(Tours));
  const Variant Tour = VarIsEmptyValue(P.TourId) ? GetTourId() : P.TourId;
  if (!VarIsEmptyValue(Tour)) {
    E->SelectTour(Tour);
    E->epTourId->setEnabled(VarIsEmptyValue(E->TourId()));
  } else if (E->Tours.Count() == 1) {
    E->SelectTour(E->Tours.Single());
  }
  if (!VarIsEmptyValue(P.TourPointId)) {
    E->SelectTourPoint(P.TourPointId);
    E->epTourpointid->setEnabled(VarIsEmptyValue(E->TourPointId()));
  } else if (!VarIsEmptyValue(Tour) && !VarIsEmptyValue(E->TourPointId())) {
    E->epTourpointid->setEnabled(false);
  }
  FixValue(epTransporttypeid, P.TransportTypeId, "cdsTransportTypeLookup");
  FixValue(epDeparturePointId, VarIsEmptyValue(P.DeparturePointId) ? LoadedDeparturePointId() : P.DeparturePointId, "cdsTownLookup");
  FixValue(epArrivalPointId, VarIsEmptyValue(P.ArrivalPointId) ? LoadedArrivalPointId() : P.ArrivalPointId, "cdsTownLookup");
  eIsaround->setChecked(FRoundTrip);
  FLoaded = true;
  RecomputeTouristCount();
  pcMain->setCurrentWidget(tsReservation);
  FPage = pcMain->currentIndex();
  AfterParamsLoaded();
}

bool TvkoTranspReservationRegistryDialog::TourPointFilter(const Variant& TourId, const Variant& TourPointId) const {
  return vkcTourPointLoadBox->LocateTripTourPoint(TourId, OutboundTrip().TripId, Variant::Null(), TourPointId);
}

bool TvkoTranspReservationRegistryDialog::TourFilter(const TvkoLightTour& T) const {
  const int32_t Remembered = VarToIntOrZero(FRememberedTourProductType);
  // The stand-in's tour lookup gives no product type: such a tour is taken.
  if (T.ProductType != 0 && (Remembered == 0 ? T.ProductType != 2 && T.ProductType != 3 : T.ProductType != Remembered)) return false;
  if (!vkcTourPointLoadBox->IsLoaded()) return true;
  const Variant Id(T.Id), Out = OutboundTrip().TripId;
  if (!vkcTourPointLoadBox->LocateTrip(Id, Out, Variant::Null())) return false;
  return !FRoundTrip || vkcTourPointLoadBox->LocateTrip(Id, Out, ReturnTrip().TripId);
}

int32_t TvkoTranspReservationRegistryDialog::RecomputeTouristCount() {
  int32_t N = 0;
  for (const TvkoTranspQuotaRow* R : ShownRows(false)) N += std::max(0, R->Quantity);
  if (N != FLastTouristCount) {
    vkoOrderBookCommonLightEditBox->SetTouristCount(N);
    FLastTouristCount = N;
  }
  return N;
}

TvkoTranspCustomer TvkoTranspReservationRegistryDialog::HeaderCustomer() {
  TvkoTranspCustomer C = Customer();
  TvkoOrderBookCustomerBox* Box = vkoOrderBookCommonLightEditBox->vkoOrderBookCustomerBox;
  // No buyer chosen on the header page: the offers' customer stands.
  if (!Box || Box->GetCustomerKind() == ckNone) return C;
  const std::shared_ptr<IvkoEnvironment> Env = GetBookingEnvironment();
  if (!Env) return C;
  C.TouragencyId = Env->GetTouragencyId(), C.SubagencyId = Env->GetSubagencyId();
  C.CorporativeClientId = Env->GetCorporativeClientId(), C.CustomerOrgId = Env->GetPartnerOrgId();
  C.CustomerType = EnvironmentCustomerType(Env.get());
  // The buyer's pricing where its environment has one.
  for (auto [Value, Own] : {std::pair{Env->GetCurrencyId(), &C.CurrencyId}, std::pair{Env->GetExchangeRuleId(), &C.ExchangeRuleId},
                            std::pair{Env->GetPriceListId(), &C.PriceListId}})
    if (!VarIsEmptyValue(Value)) *Own = Value;
  return C;
}

void TvkoTranspReservationRegistryDialog::ReloadOffers() {
  const bool TourChanged = SetTourId(vkoOrderBookCommonLightEditBox->TourId());
  const bool SameBuyer = StoreCustomerData(HeaderCustomer());
  if (!TourChanged && SameBuyer && IsQuotaListOpen() && !ReloadPending) return;
  // The quotas and prices of the tour and buyer chosen (another buyer's blocks and sale rules are
  // not those the offers were read for); a failed read leaves no offers, so the next visit reads
  // again.
  ReloadQuotas();
  ReloadPending = false;
}

void TvkoTranspReservationRegistryDialog::CustomerChanged(const TvkoCustomerInfo&) {
  TvkoOrderBookCustomerBox* Box = vkoOrderBookCommonLightEditBox->vkoOrderBookCustomerBox;
  if (!FLoaded || !Box) return;
  std::shared_ptr<IvkoEnvironment> Env = Box->GetEnvironment();
  TvkoOrderBookChangeCustomerCheckBox Check;
  IvkoSaleTariffIdDataSetProvider* Provider = nullptr;
  Check.CheckTranspQuotas(&cdsTranspQuotaList, Env ? Env->GetPartnerOrgId() : Variant::Null(), Provider);
  if (Provider) {
    if (!CheckCustomerQuotas(*Provider)) {
      ShowError("Выбранные услуги по правилам продажи не доступны для данного покупателя");
      Box->UpdateCustomerState();
    } else if (HasOnArrivalPayment() && !vkoOrderBookCommonLightEditBox->IsPrivateCustomer()) {
      // Seats paid on arrival are sold to a private person only.
      ShowError(OnArrivalPaymentCustomerText);
      Box->UpdateCustomerState();
    } else {
      ReloadPending = !Provider->AllHaveSaleTariff();
    }
  }
  // Whatever the quotas said, the tour must be one the buyer may buy, and the promo action one
  // sold to him.
  vkoOrderBookCommonLightEditBox->CheckTourForCustomer();
  ValidatePromoActions();
}

void TvkoTranspReservationRegistryDialog::GetPromoFilterValues(TvkcPromoActionFilter& F) {
  TvkoTranspReservationDialog::GetPromoFilterValues(F);
  // The tour and the buyer as the header page has them now.
  if (const Variant Tour = vkoOrderBookCommonLightEditBox->TourId(); !VarIsEmptyValue(Tour)) F.TourId = Tour;
  const TvkoTranspCustomer Buyer = HeaderCustomer();
  F.OrgId = Buyer.CustomerOrgId;
  CustomerKindToClientType(CustomerTypeToCustomerKind(Buyer.CustomerType), F.ClientType);
}

bool TvkoTranspReservationRegistryDialog::CheckCustomerQuotas(IvkoSaleTariffIdDataSetProvider& Provider) {
  for (const Variant& Quota : {GetOutboundQuotaId(), GetReturnQuotaId()}) {
    if (VarIsEmptyValue(Quota)) continue;
    Variant Tariff;
    Provider.GetTranspQuotaSaleTariff(Quota, Tariff);
    if (VarIsEmptyValue(Tariff)) return false;
  }
  return true;
}

void TvkoTranspReservationRegistryDialog::GetProfileList(TvkcTouristProfileListArray& List) {
  List.clear();
  TProfileCLSIDArray Clsids;
  for (const std::string& Text : CurrentProfileClsids()) Clsids.push_back(TextToGUID(Text));
  auto* Tourists = dynamic_cast<TpulCustomClientDataSet*>(vkoOrderBookCommonLightEditBox->TouristDataSet());
  if (Clsids.empty() || !Tourists || !Tourists->Active()) return;
  TpulClientDataSet Rows;
  Rows.CloneCursor(Tourists, true);
  for (Rows.First(); !Rows.Eof(); Rows.Next()) AddTouristProfileClsids(VarToIntOrZero(Rows.FieldByName("Id")->Value()), Clsids, List);
}

std::vector<std::string> TvkoTranspReservationRegistryDialog::CurrentProfileClsids() {
  std::vector<std::string> Out;
  for (const bool Back : {false, true}) {
    QTableWidget* Grid = Back ? BackGrid : ThereGrid;
    const std::vector<TvkoTranspQuotaRow*> Rows = ShownRows(Back);
    const int Current = Grid ? Grid->currentRow() : -1;
    if (Current < 0 || Current >= int(Rows.size()) || !cdsTranspQuotaList.Active() ||
        !cdsTranspQuotaList.FindField("TouristProfileClsid"))
      continue;
    TpulClientDataSet Quotas;
    Quotas.CloneCursor(&cdsTranspQuotaList, true);
    if (!Quotas.Locate("TranspQuotaId", Rows[size_t(Current)]->TranspQuotaId, 0)) continue;
    const std::string Clsid = VarToTextDef(Quotas.FieldByName("TouristProfileClsid")->Value(), "");
    if (!Clsid.empty() && std::find(Out.begin(), Out.end(), Clsid) == Out.end()) Out.push_back(Clsid);
  }
  return Out;
}

void TvkoTranspReservationRegistryDialog::UpdateFooter() {
  const bool Needed = !CurrentProfileClsids().empty();
  pFooter->setVisible(Needed);
  vkoOrderBookCommonLightEditBox->SetProfileColumnVisible(Needed);
  vkoOrderBookCommonLightEditBox->ResetTouristProfiles();
}

bool TvkoTranspReservationRegistryDialog::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == lFooter && Event->type() == QEvent::MouseButtonRelease) {
    try {
      vkoOrderBookCommonLightEditBox->ShowTouristsDialog();
    } catch (const EAbort&) {
    } catch (const std::exception& E) {
      ShowError(E.what());
    }
    return true;
  }
  return TvkoTranspReservationDialog::eventFilter(Watched, Event);
}

void TvkoTranspReservationRegistryDialog::PageChanged(int Index) {
  if (FLoaded && Index != FPage && pcMain->widget(Index) == tsOrderBookParams && !CheckNoSeatTourists()) {
    // More tourists without a seat than adults: the offers page stays (the error was shown).
    const QSignalBlocker Block(pcMain);
    pcMain->setCurrentIndex(FPage);
    RecomputeTouristCount();
    return;
  }
  // The header page tells whether the current offers want the tourists' additional data.
  if (FLoaded && pcMain->widget(Index) == tsOrderBookParams) UpdateFooter();
  if (!FLoaded || Index == FPage) return;
  if (pcMain->widget(Index) == tsReservation) {
    try {
      ReloadOffers();
      LayoutPromoLinks();
    } catch (const std::exception& E) {
      // A reload that fails leaves the dialog on the header page.
      const QSignalBlocker Block(pcMain);
      pcMain->setCurrentWidget(tsOrderBookParams);
      ShowError(E.what());
      return;
    }
  }
  FPage = Index;
  RecomputeTouristCount();
}

void TvkoTranspReservationRegistryDialog::BeforePrecisePrices() {
  TvkoTranspReservationDialog::BeforePrecisePrices();
  RequireHeaderValues(false);
}

void TvkoTranspReservationRegistryDialog::BeforePaymentSchedule() {
  TvkoTranspReservationDialog::BeforePaymentSchedule();
  RequireHeaderValues(true);
}

void TvkoTranspReservationRegistryDialog::RequireHeaderValues(bool TourPoint) {
  TvkoOrderBookCommonLightEditBox* E = vkoOrderBookCommonLightEditBox;
  const std::pair<QWidget*, bool> Needed[] = {{E->epTourId, !VarIsEmptyValue(E->TourId())},
                                              {E->epTourpointid, !TourPoint || !VarIsEmptyValue(E->TourPointId())}};
  for (const auto& [Editor, Filled] : Needed) {
    if (Filled) continue;
    pcMain->setCurrentWidget(tsOrderBookParams);
    Editor->setFocus();
    throw Exception(RequiredValueText);
  }
}

bool TvkoTranspReservationRegistryDialog::PrepareBooking(bool Validate) {
  RecomputeTouristCount();
  return TvkoTranspReservationDialog::PrepareBooking(Validate);
}

bool TvkoTranspReservationRegistryDialog::ValidateBooking() {
  auto* E = vkoOrderBookCommonLightEditBox;
  try {
    // The profiles the chosen seats ask for are read again: a tourist whose data fails them is
    // shown in the tourists' dialog, whose Cancel ends the booking.
    E->CheckTourists(true, true);
    for (QComboBox* C : {epTransporttypeid, epDeparturePointId, epArrivalPointId})
      if (VarIsEmptyValue(ComboId(C))) {
        C->setFocus();
        throw Exception(RequiredValueText);
      }
  } catch (...) {
    // The header page shows the editor that needs a value.
    pcMain->setCurrentWidget(tsOrderBookParams);
    throw;
  }
  // The editor's tourists go with the seats, in its order.
  Tourists.clear();
  for (const TvkoReservationTourist& T : E->ReservationTourists()) {
    TvkoTranspRequestTourist R;
    R.Id = T.Id, R.FullName = T.FullName, R.PassportData = T.PassportData, R.BirthDate = T.BirthDate;
    Tourists.push_back(R);
  }
  return true;
}

void TvkoTranspReservationRegistryDialog::GetBookHeader(Variant& TourId, Variant& TourPointId) {
  TourId = vkoOrderBookCommonLightEditBox->TourId();
  TourPointId = vkoOrderBookCommonLightEditBox->TourPointId();
}

std::shared_ptr<IvkoEnvironment> TvkoTranspReservationRegistryDialog::GetBookingEnvironment() {
  TvkoOrderBookCommonLightEditBox* E = vkoOrderBookCommonLightEditBox;
  // The buyer chosen on the header page; the agency edition books for the agency itself.
  if (!E->vkoOrderBookCustomerBox || !E->pBuyer->isVisibleTo(E)) return nullptr;
  return E->vkoOrderBookCustomerBox->GetEnvironment();
}

void TvkoTranspReservationRegistryDialog::done(int Result) {
  // A person created for the booked book is kept, any other released.
  if (Result == QDialog::Accepted) vkoOrderBookCommonLightEditBox->ForgetNewPerson();
  vkoOrderBookCommonLightEditBox->ReleaseNewPerson();
  TvkoTranspReservationDialog::done(Result);
}
