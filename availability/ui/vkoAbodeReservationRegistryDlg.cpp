#include "availability/ui/vkoAbodeReservationRegistryDlg.h"

#include "controls/grid/garDBCtrls.h"
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayoutItem>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include <map>

#include "availability/ui/vkoReservationTouristGrid.h"
#include "availability/ui/zepAgencyViews.h"
#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"
#include "runtime/pulMainThread.h"
#include "orders/customer/vkoOrderBookCustomerBox.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "orders/verify/ui/vkoOrderBookChangeCustomerCheckBx.h"
#include "availability/ui/vkoAvailabilityRequestOfferListDlg.h"
#include "controls/pulDialogs.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulVariants.h"
#include "tourism/boxes/vkcTourLoadBoxes.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkoEnvironment.h"
#include "protocol/protAvailability.h"

namespace AvailField = protAvailability::Field;

namespace {

std::string TextOf(TDataSet& D) {
  for (const char* Name : {"Name", "ShortName"})
    if (TField* F = D.FindField(Name); F && !F->IsNull()) return F->AsString();
  return {};
}

Variant RegistryValue(TDataSet& D, const char* Name) {
  TField* F = D.FindField(Name);
  return F && !F->IsNull() ? F->AsVariant() : Variant::Null();
}

// The names of a tour's points in the program's language, read from the tour's record of the
// common tour lookup (none when the lookup does not know the tour).
std::map<int32_t, std::string> TourPointNames(const Variant& TourId) {
  std::map<int32_t, std::string> Names;
  try {
    TpulCustomClientDataSet& Tours = VkcOpenLookup("cdsTourLookup");
    TvkoClone Clone(Tours);
    if (!Clone->Locate(AvailField::Id, TourId, 0) || !Clone->FindField("vkc_TourPoint")) return Names;
    TpulCustomClientDataSet* Points = GetNestedDataSet(*Clone, "vkc_TourPoint");
    for (Points->First(); !Points->Eof(); Points->Next()) {
      const int32_t Id = VarToIntOrZero(RegistryValue(*Points, AvailField::Id));
      for (const char* F : {"Name_multilanguage", "Name_MultiLanguage"})
        if (const Variant Name = RegistryValue(*Points, F); !VarIsEmptyValue(Name) && Names[Id].empty())
          Names[Id] = WideToUtf8(GetMLText(Name, VkcCurrentLanguage()));
      if (Names[Id].empty()) Names[Id] = TextOf(*Points);
    }
  } catch (const std::exception&) {
    // Without the lookup the points are named by their numbers.
  }
  return Names;
}

}  // namespace

std::vector<TvkoLightTour> LightToursOf(IvkcTourPointLoadBoxTools& Tools, TDataSet* PointRows) {
  std::vector<TvkoLightTour> Out;
  TDataSet* Tours = Tools.GetTourLookup();
  if (!Tours) return Out;
  // The lookups open on first use.
  if (!Tours->Active()) Tours->Open();
  for (Tours->First(); !Tours->Eof(); Tours->Next()) {
    const Variant Id = RegistryValue(*Tours, AvailField::Id);
    if (VarIsEmptyValue(Id) || !Tools.LocateTour(Id)) continue;
    TvkoLightTour T;
    T.Id = VarToIntOrZero(Id), T.Name = TextOf(*Tours);
    T.BeginDate = RegistryValue(*Tours, AvailField::BeginDate), T.EndDate = RegistryValue(*Tours, AvailField::EndDate);
    T.ProductType = VarToIntOrZero(RegistryValue(*Tours, AvailField::TourProductType));
    T.DocumentStatus = RegistryValue(*Tours, "DocumentStatus"), T.Internal = RegistryValue(*Tours, "Internal");
    T.SaleRuleId = RegistryValue(*Tours, "SaleRuleId");
    TDataSet* Points = Tools.GetTourPointLookup();
    if (Points && !Points->Active()) {
      try {
        Points->Open();
      } catch (const std::exception&) {
        Points = nullptr;
      }
    }
    if (Points && Points->Active())
      for (Points->First(); !Points->Eof(); Points->Next()) {
        const Variant Owner = RegistryValue(*Points, AvailField::TourId), Point = RegistryValue(*Points, AvailField::Id);
        if ((!VarIsEmptyValue(Owner) && !VarSameValues(Owner, Id)) || VarIsEmptyValue(Point)) continue;
        if (Tools.LocateTourPoint(Id, Point)) T.TourPoints.emplace_back(VarToIntOrZero(Point), TextOf(*Points));
      }
    // Without a tour point lookup the load box's rows (TourId, TourPointId) give the points, named
    // from the tour's record (by number when it has none).
    if (!Points && PointRows && PointRows->Active() && PointRows->FindField(AvailField::TourId) && PointRows->FindField(AvailField::TourPointId)) {
      const std::map<int32_t, std::string> Names = TourPointNames(Id);
      const TBookmark Mark = PointRows->GetBookmark();
      for (PointRows->First(); !PointRows->Eof(); PointRows->Next()) {
        if (!VarSameValues(RegistryValue(*PointRows, AvailField::TourId), Id)) continue;
        const int32_t Point = VarToIntOrZero(RegistryValue(*PointRows, AvailField::TourPointId));
        bool Listed = false;
        for (const auto& P : T.TourPoints) Listed = Listed || P.first == Point;
        if (!Listed && Point) {
          const auto Name = Names.find(Point);
          T.TourPoints.emplace_back(Point, Name != Names.end() && !Name->second.empty() ? Name->second
                                                                                        : "Пункт тура " + std::to_string(Point));
        }
      }
      if (PointRows->BookmarkValid(Mark)) PointRows->GotoBookmark(Mark);
    }
    Out.push_back(std::move(T));
  }
  return Out;
}

TvkoAbodeReservationRegistryDialog::TvkoAbodeReservationRegistryDialog(TvkoReservationBoardLoadBox& Box,
                                                                       const TvkoAbodeReservationDialogRecord& Record,
                                                                       QWidget* Parent)
    : TvkoAbodeReservationDialog(Box, Record, Parent) {
  setObjectName("vkoAbodeReservationRegistryDialog");
  // The tour is set from code until the dialog is made.
  FSettingTour = true;
  // Before the buyer is set: a buyer is checked against the stay's quota.
  vkoOrderBookChangeCustomerCheckBox = std::make_unique<TvkoOrderBookChangeCustomerCheckBox>();
  auto* Main = static_cast<QVBoxLayout*>(layout());
  // The offers part of the dialog moves onto its page; the buttons stay below the pages.
  tsOffers = new QWidget(this);
  tsOffers->setObjectName("tsOffers");
  auto* OL = new QVBoxLayout(tsOffers);
  while (Main->count() > 1) {
    QLayoutItem* Item = Main->takeAt(0);
    if (QWidget* W = Item->widget()) {
      delete Item;
      OL->addWidget(W);
    } else if (QLayout* L = Item->layout()) {
      L->setParent(nullptr);
      OL->addLayout(L);
    } else {
      OL->addItem(Item);
    }
  }
  // The tourists are the editor's.
  lTourists->hide();
  gvTourists->hide();
  tsOrderBookParams = new QWidget(this);
  tsOrderBookParams->setObjectName("tsOrderBookParams");
  auto* PL = new QVBoxLayout(tsOrderBookParams);
  // The stay's hotel goes into the header the booking makes its order book of.
  vkoOrderBookCommonLightEditBox =
      new TvkoOrderBookCommonLightEditBox(tsOrderBookParams, [](TFieldDefs& Defs) { Defs.Add("HotelId", ftInteger); });
  PL->addWidget(vkoOrderBookCommonLightEditBox, 1);
  auto* E = vkoOrderBookCommonLightEditBox;
  // The hotel beside the tour; the tourist count below it, beside the travel period.
  gbObject = new QGroupBox("Объект", E);
  gbObject->setObjectName("gbObject");
  auto* HotelRow = new QHBoxLayout(gbObject);
  HotelRow->addWidget(new QLabel("Объект размещения:", gbObject));
  epHotelid = new QLabel(QString::fromStdString(Record.HotelName), gbObject);
  epHotelid->setObjectName("epHotelid");
  HotelRow->addWidget(epHotelid, 1);
  gbObject->setMinimumWidth(280);
  E->TourRow->addWidget(gbObject, 1, Qt::AlignTop);
  E->PeriodRow->addSpacing(gbObject->minimumWidth() + E->PeriodRow->spacing());
  gbObject->installEventFilter(this);
  E->PlaceTouristCountEdit(0, 0);
  pTouristFooter = new QWidget(tsOrderBookParams);
  pTouristFooter->setObjectName("pTouristFooter");
  auto* FL = new QHBoxLayout(pTouristFooter);
  FL->setContentsMargins(0, 0, 0, 0);
  iTouristProfiles = new QLabel(pTouristFooter);
  iTouristProfiles->setObjectName("iTouristProfiles");
  iTouristProfiles->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16));
  FL->addWidget(iTouristProfiles);
  lTouristProfiles = new QLabel(TouristProfilesNeededText, pTouristFooter);
  lTouristProfiles->setObjectName("lTouristProfiles");
  FL->addWidget(lTouristProfiles, 1);
  // The services are ordered from the header page too.
  bShowAdditionalServices2 = new QPushButton(bShowAdditionalServices->text(), pTouristFooter);
  bShowAdditionalServices2->setObjectName("bShowAdditionalServices2");
  FL->addWidget(bShowAdditionalServices2, 0, Qt::AlignRight);
  connect(bShowAdditionalServices2, &QPushButton::clicked, bShowAdditionalServices, &QPushButton::click);
  PL->addWidget(pTouristFooter);
  // A click on the warning opens the tourists dialog for the profiles.
  lTouristProfiles->setCursor(Qt::PointingHandCursor);
  lTouristProfiles->installEventFilter(this);
  E->SetProfileListProvider([this](TvkcTouristProfileListArray& List) { GetTouristProfiles(List); });
  ChoiceChanged();
  E->BeforeTouristsChange = [this] { return DropServicesOnChange(); };
  E->OnTourChanged = [this] { EditorTourChanged(); };
  E->TourFilterBegin = Variant(TDateTime(Record.BeginDate)), E->TourFilterEnd = Variant(TDateTime(Record.EndDate));
  E->SetPeriod(Record.BeginDate, Record.EndDate, true);
  E->SetTouristCount(Record.Adults + int32_t(Record.ChildAges.size()));
  // The operator chooses the buyer; the agency edition's buyer is the agency itself.
  E->InitCustomerBox(GetApplicationEnvironmentKind() == 1 || IsAgencyUserSession());
  // The buyer is whom the search was for; the user may still choose another.
  if (Record.Customer.Kind != ckNone && E->pBuyer->isVisibleTo(E)) E->SetBuyer(Record.Customer);
  // A request's order is booked for the request's customer: he cannot be changed, and the services
  // are the request's.
  if (Record.ByOffers) {
    if (E->vkoOrderBookCustomerBox) E->vkoOrderBookCustomerBox->SetCustomerReadOnly(true);
    // A private person who asked stays the buyer; whether he travels is still the user's.
    if (E->pBuyer && E->pBuyer->isVisibleTo(E)) E->SetFixedPerson(Record.Customer, Record.PersonalCardDocNumber);
    bShowAdditionalServices->hide();
    bShowAdditionalServices2->hide();
  }
  pcMain = new QTabWidget(this);
  pcMain->setObjectName("pcMain");
  pcMain->addTab(tsOrderBookParams, "Оформление заказа");
  pcMain->addTab(tsOffers, "Стоимость заказа >>");
  connect(pcMain, &QTabWidget::currentChanged, this, [this](int Index) {
    if (pcMain->widget(Index) != tsOffers) return;
    try {
      ReloadOffers();
    } catch (...) {
      ShowExceptionMessage(std::current_exception());
    }
  });
  // A board booking starts on the offers.
  pcMain->setCurrentWidget(tsOffers);
  Main->insertWidget(0, pcMain, 1);
  resize(1000, 620);
  FSettingTour = false;
}

void TvkoAbodeReservationRegistryDialog::SetTours(std::vector<TvkoLightTour> Tours, const Variant& TourProductType,
                                                  const Variant& TourPointId) {
  auto* E = vkoOrderBookCommonLightEditBox;
  const int32_t Type = VarToIntOrZero(TourProductType);
  // A tour whose lookup gives no product type counts as an ordinary one.
  E->ExtraTourFilter = [Type](const TvkoLightTour& T) {
    return Type == 0 ? T.ProductType == 0 || T.ProductType == 1 || T.ProductType == 2 : T.ProductType == Type;
  };
  FSettingTour = true;
  E->SetTourSource(std::move(Tours));
  if (!VarIsEmptyValue(Record().TourId))
    E->SelectTour(Record().TourId);
  else if (E->Tours.Count() == 1)
    E->SelectTour(E->Tours.Single());
  E->SelectTourPoint(TourPointId);
  E->epTourpointid->setEnabled(VarIsEmptyValue(Record().TourId));
  FSettingTour = false;
  // The tour taken here is the stay's (its offers were found for the board's tour).
  SetTourId(E->TourId());
  // A booking run on the board makes its order book of this header, for the stay's hotel, and these
  // tourists.
  if (TDataSet* Header = E->Header()) {
    if (Header->State() != dsEdit && Header->State() != dsInsert) Header->Edit();
    Header->FieldByName("HotelId")->SetValue(Record().HotelId);
    Header->Post();
  }
  Box().BoardParams().CommonInfo = E->GetCommonInfo();
}

void TvkoAbodeReservationRegistryDialog::LoadTours(const Variant& TourPointId) {
  try {
    TvkcTourPointLoadBox Tours;
    Tours.SetParams(Record().TourId, Variant(1), false, Variant::Null(),
                    Box().DefaultCustomerOrgId ? Box().DefaultCustomerOrgId() : Variant::Null(), Variant::Null(), Variant::Null(),
                    Variant::Null(), Record().HotelId);
    SetTours(LightToursOf(Tours, Tours.cdsTourPointLoad.get()), Box().BoardParams().TourProductType, TourPointId);
  } catch (const std::exception&) {
    // Without the tour lists the header page offers no tour; the booking asks for one.
  }
}

void TvkoAbodeReservationRegistryDialog::EditorTourChanged() {
  if (FSettingTour || !SetTourId(vkoOrderBookCommonLightEditBox->TourId())) return;
  // The services were ordered at the old tour's prices: kept, the offers are not priced again.
  if (!DropServicesOnChange()) return;
  try {
    FTourChosen = true;
    RepriceOffers([](TvkoAbodeReservationLoadBoxParams&) {});
    // The promo action chosen may not be one of the new tour.
    ValidatePromoAction();
  } catch (...) {
    ShowExceptionMessage(std::current_exception());
  }
}

bool TvkoAbodeReservationRegistryDialog::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == gbObject && (Event->type() == QEvent::Move || Event->type() == QEvent::Resize))
    vkoOrderBookCommonLightEditBox->PlaceTouristCountEdit(gbObject->x(), gbObject->geometry().bottom() + 1 + 16);
  if (Watched == lTouristProfiles && Event->type() == QEvent::MouseButtonRelease) {
    RunGuarded([this] { vkoOrderBookCommonLightEditBox->ShowTouristsDialog(); });
    return true;
  }
  return TvkoAbodeReservationDialog::eventFilter(Watched, Event);
}

std::vector<TvkoReservationTourist> TvkoAbodeReservationRegistryDialog::DocumentTourists() {
  return vkoOrderBookCommonLightEditBox->ReservationTourists();
}

bool TvkoAbodeReservationRegistryDialog::EditTourists() {
  try {
    // The tourists' data the offers and services ask for is checked (and asked for) here too.
    vkoOrderBookCommonLightEditBox->CheckTourists(true, true);
  } catch (const EAbort&) {
    throw;
  } catch (...) {
    // The header page shows the editor that needs a value.
    pcMain->setCurrentWidget(tsOrderBookParams);
    throw;
  }
  return true;
}

void TvkoAbodeReservationRegistryDialog::ShowOffersPage() { pcMain->setCurrentWidget(tsOffers); }

TvkoAbodeReservationRegistryDialog::~TvkoAbodeReservationRegistryDialog() {
  // The board outlives the dialog: it keeps no header of an editor that is gone.
  TvkoOrderBookCommonInfo*& Info = Box().BoardParams().CommonInfo;
  if (Info && Info->Editor == vkoOrderBookCommonLightEditBox) Info = nullptr;
  // Its tour filters call into this dialog.
  vkoOrderBookCommonLightEditBox->ForgetTourSource();
}

bool TvkoAbodeReservationRegistryDialog::CheckCustomer(bool& Reload) {
  Reload = false;
  TvkoOrderBookCommonLightEditBox* E = vkoOrderBookCommonLightEditBox;
  std::shared_ptr<IvkoEnvironment> Env = E->vkoOrderBookCustomerBox ? E->vkoOrderBookCustomerBox->GetEnvironment() : nullptr;
  Variant Tariff = Variant::Null();
  if (!VarIsEmptyValue(Record().HotelQuotaId)) {
    vkoOrderBookChangeCustomerCheckBox->CheckHotelQuotas(Record().HotelQuotaId, Env ? Env->GetPartnerOrgId() : Variant::Null(),
                                                         Tariff);
    if (VarIsEmptyValue(Tariff)) {
      ShowError(CustomerNotSoldText);
      return false;
    }
  }
  if (const TvkoOfferRow* Offer = CurrentOffer(); Offer && Offer->OnArrivalPayment && !E->IsPrivateCustomer()) {
    ShowError(OnArrivalPaymentCustomerText);
    return false;
  }
  Reload = !VarSameValues(Tariff, FLastCustomerCheck);
  FLastCustomerCheck = Tariff;
  // An offer whose payment at the hotel was kept from the buyer before is priced again for a
  // private person, who pays there.
  if (const TvkoOfferRow* Offer = CurrentOffer(); Offer && Offer->HiddenOnArrivalPayment && E->vkoOrderBookCustomerBox &&
                                                  E->vkoOrderBookCustomerBox->GetCustomerKind() == ckPrivatePerson)
    Reload = true;
  return true;
}

void TvkoAbodeReservationRegistryDialog::ReloadOffers() {
  if (!ReloadNeeded) return;
  ReloadNeeded = false;
  TvkoOrderBookCommonLightEditBox* E = vkoOrderBookCommonLightEditBox;
  std::shared_ptr<IvkoEnvironment> Env = E->vkoOrderBookCustomerBox ? E->vkoOrderBookCustomerBox->GetEnvironment() : nullptr;
  if (!Env) return;
  TvkoCustomerData Data;
  E->vkoOrderBookCustomerBox->GetCustomerData(Data);
  const TvkoCustomerInfo Buyer = Data.Customer;
  const Variant PriceListId = Env->GetPriceListId(), CurrencyId = Env->GetCurrencyId(), ExchangeRuleId = Env->GetExchangeRuleId();
  const Variant OrgId = Env->GetPartnerOrgId();
  FBuyerPrices = [=](TvkoAbodeReservationLoadBoxParams& P) {
    P.PriceListId = PriceListId, P.CurrencyId = CurrencyId, P.ExchangeRuleId = ExchangeRuleId;
    P.CustomerOrgId = OrgId;
    P.TouragencyId = Buyer.TouragencyId, P.SubagencyId = Buyer.SubagencyId, P.CorporativeClientId = Buyer.CorporativeClientId;
    P.CustomerKind = CustomerKindToCustomerType(Buyer.Kind);
  };
  RepriceOffers([](TvkoAbodeReservationLoadBoxParams&) {});
  ValidatePromoAction();
}

void TvkoAbodeReservationRegistryDialog::AdjustOfferSearch(TvkoAbodeReservationLoadBoxParams& P) {
  if (FTourChosen) P.TourId = Record().TourId;
  if (FBuyerPrices) FBuyerPrices(P);
}

void TvkoAbodeReservationRegistryDialog::CustomerChanged(const TvkoCustomerInfo&) {
  TvkoOrderBookCommonLightEditBox* E = vkoOrderBookCommonLightEditBox;
  bool Reload = false;
  if (!CheckCustomer(Reload)) {
    // The box shows the refused buyer as not accepted.
    if (E->vkoOrderBookCustomerBox) E->vkoOrderBookCustomerBox->UpdateCustomerState();
  } else if (Reload) {
    ReloadNeeded = true;
  }
  E->CheckTourForCustomer();
}

void TvkoAbodeReservationRegistryDialog::GetBookHeader(Variant& TourId, Variant& TourPointId) {
  TourId = vkoOrderBookCommonLightEditBox->TourId();
  TourPointId = vkoOrderBookCommonLightEditBox->TourPointId();
}

std::shared_ptr<IvkoEnvironment> TvkoAbodeReservationRegistryDialog::GetCustomerEnvironment() {
  TvkoOrderBookCommonLightEditBox* E = vkoOrderBookCommonLightEditBox;
  // The buyer counts wherever the dialog stands: the booking runs from the offers page, where the
  // header page with its buyer is hidden.
  if (!E->vkoOrderBookCustomerBox || !E->pBuyer->isVisibleTo(E)) return nullptr;
  return E->vkoOrderBookCustomerBox->GetEnvironment();
}

uint8_t TvkoAbodeReservationRegistryDialog::BuyerKind() {
  TvkoOrderBookCommonLightEditBox* E = vkoOrderBookCommonLightEditBox;
  if (E && E->vkoOrderBookCustomerBox && E->pBuyer && E->pBuyer->isVisibleTo(E))
    if (const uint8_t Kind = E->vkoOrderBookCustomerBox->GetCustomerKind(); Kind != ckNone) return Kind;
  return TvkoAbodeReservationDialog::BuyerKind();
}

void TvkoAbodeReservationRegistryDialog::ChoiceChanged() {
  // Called while the offers are made, before the footer exists.
  if (!lTouristProfiles) return;
  const bool Needed = !GetProfileClsids().empty();
  iTouristProfiles->setVisible(Needed);
  lTouristProfiles->setVisible(Needed);
  vkoOrderBookCommonLightEditBox->ResetTouristProfiles();
}

void TvkoAbodeReservationRegistryDialog::GetTouristProfiles(TvkcTouristProfileListArray& List) {
  List.clear();
  const std::vector<TGUID> Clsids = GetProfileClsids();
  if (Clsids.empty()) return;
  TDataSet* Tourists = vkoOrderBookCommonLightEditBox->TouristDataSet();
  auto* Client = dynamic_cast<TpulCustomClientDataSet*>(Tourists);
  if (!Client || !Tourists->Active()) return;
  TpulClientDataSet Rows;
  Rows.CloneCursor(Client, true);
  for (Rows.First(); !Rows.Eof(); Rows.Next())
    AddTouristProfileClsids(VarToIntOrZero(Rows.FieldByName(AvailField::Id)->Value()), Clsids, List);
}

void TvkoAbodeReservationRegistryDialog::AfterBooking() { vkoOrderBookCommonLightEditBox->ForgetNewPerson(); }

void TvkoAbodeReservationRegistryDialog::done(int Result) {
  vkoOrderBookCommonLightEditBox->ReleaseNewPerson();
  TvkoAbodeReservationDialog::done(Result);
}
