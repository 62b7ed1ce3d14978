#include "tourism/common/vkcReferenceBookDm.h"
#include "tourism/common/vkcStartup.h"

#include <tuple>

#include "session/garClientApplication.h"
#include "framework/garCommonClientDm.h"
#include "session/garDsnapSessionData.h"
#include "protocol/protSecurity.h"
#include "protocol/protTariff.h"
#include "protocol/protTranspContract.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonDm.h"
#include "tourism/common/vkcEnvironment.h"
#include "tourism/common/vkoCommonDm.h"

namespace {

const char* const TourOperatorSubsystem = "{745AC2B8-AACC-4558-ADBC-34F7CBFF31E4}";

template <class T>
T& SessionComponent() {
  TgarCustomClientApplication* App = GetClientApplication();
  TgarCustomClientSession* Session = App ? App->GetSession() : nullptr;
  if (!Session)
    throw EgarClientApplicationError(std::string("PermanentComponent класса '") + T::StaticClassName + "' не найден");
  return static_cast<T&>(Session->FindPermanentComponent(PermanentComponentClassOf<T>()));
}

void SetupChild(TgarChildConnection& C, const char* Name) {
  C.ChildName = Name;
  C.MinVersion = {3, 0, 60, 0};
  C.MaxVersion = {3, 0, 60, 99};
  if (TgarDsnapSessionData* Session = GetDsnapSessionData()) C.SetParentConnection(Session->ClientData().Server.get());
}

bool Resolves(const char* Subsystem) {
  TgarCustomApplicationFramework* Framework = GetApplicationFramework();
  return Framework && Framework->ResolveName(Subsystem);
}

}  // namespace

// ---- tourism ------------------------------------------------------------------------------------------

TvkcReferenceBookData::TvkcReferenceBookData(TComponent* Owner) : TComponent(Owner) {
  SetName("vkcReferenceBookData");
  SetupChild(ccReferenceBook, "vkcReferenceBookRemoteData");
  amOptions = new TvkcApplicationModule(this);
  amOptions->SetName("amOptions");
  amOptions->AddDependence(vkcTourismSubsystem);
  for (const TprotSecurityObject& S : protSecurity::TourismReferenceBookObjects()) {
    auto* Item = new TgarApplicationSecurityObject(this);
    Item->SetName(S.Name);
    Item->SetCaption(S.Caption);
    Item->SetObjectID(S.GUID);
    Item->SetParentItem(amOptions);
    FSecurityObjects.push_back(Item);
  }
  // The persons' list (not on the menus until it has a view) and its document: the right to read
  // persons (a search of persons is refused without it).
  auto* Persons = new TgarApplicationExecutive(this);
  Persons->SetName("aePerson");
  Persons->SetCaption("Физические лица");
  Persons->SetObjectID("{6E0F4A51-9B0B-4C7D-8D3E-3A1B2C4D5E66}");
  Persons->SetIsSecurityObject(false);
  Persons->SetHidden(true);
  Persons->SetParentItem(amOptions);
  auto* Person = new TgarApplicationDocument(this);
  Person->SetName(protSecurity::adPerson.Name);
  Person->SetCaption(protSecurity::adPerson.Caption);
  Person->SetObjectID(protSecurity::adPerson.GUID);
  Person->SetParentItem(Persons);
  Person->SetEditFrame("TvkcPersonEditFrame");
  Person->SetDisplayMode(dmShow);
  // The reference cards' lists (not on the menus; the reference views show the records) and their
  // documents: the rights to read and change partners, juridical persons, banks and hotel tariffs.
  const struct {
    const char* Name;
    const char* Caption;
    const char* GUID;
    const TprotSecurityObject& Document;
    const char* EditFrame;  // the card's class (registered by the cards' module)
  } Cards[] = {{"aePartner", "Партнеры", "{2C6A8E14-5B3D-4F71-9A0E-7D1C3B5E9F11}", protSecurity::adPartner, "TvkcPartnerEditFrame"},
               {"aeJuridicalPerson", "Юридические лица", "{2C6A8E14-5B3D-4F71-9A0E-7D1C3B5E9F12}", protSecurity::adJuridicalPerson,
                "TvkcJuridicalPersonEditFrame"},
               {"aeBank", "Банки", "{2C6A8E14-5B3D-4F71-9A0E-7D1C3B5E9F13}", protSecurity::adBank, "TvkcBankEditFrame"},
               {"aeHotelTariff", "Тарифы объектов размещения", "{7B2E4C90-1D3A-4F56-8E21-9C0A5B6D4E30}", protTariff::adHotelTariff,
                "TvkcHotelTariffEditFrame"},
               {"aeTranspContract", "Договоры по перевозке", "{5ECF4FD4-8500-42DB-9D09-F0E6B7D01F20}",
                protTranspContract::adTranspContract, "TvkoTranspContractEditFrame"}};
  // The sub-documents a card's grids edit in place, under the card's rights.
  const struct {
    const TprotSecurityObject& Document;
    const char *Name, *Caption, *GUID;
  } Subs[] = {{protTariff::adHotelTariff, "asdHotelTariffLine", "Строка тарифа", protTariff::asdHotelTariffLine},
              {protTariff::adHotelTariff, "asdHotelTariffLineRate", "Цена тарифа", protTariff::asdHotelTariffLineRate},
              {protTranspContract::adTranspContract, "asdTranspQuota", "Блок мест", protTranspContract::asdTranspQuota},
              {protTranspContract::adTranspContract, "asdSeatQuota", "Места по расписанию", protTranspContract::asdSeatQuota}};
  for (const auto& C : Cards) {
    auto* List = new TgarApplicationExecutive(this);
    List->SetName(C.Name);
    List->SetCaption(C.Caption);
    List->SetObjectID(C.GUID);
    List->SetIsSecurityObject(false);
    List->SetHidden(true);
    List->SetParentItem(amOptions);
    auto* Doc = new TgarApplicationDocument(this);
    Doc->SetName(C.Document.Name);
    Doc->SetCaption(C.Document.Caption);
    Doc->SetObjectID(C.Document.GUID);
    Doc->SetParentItem(List);
    // A card opens in a window of its own beside the list it came from.
    Doc->SetEditFrame(C.EditFrame);
    Doc->SetDisplayMode(dmShow);
    for (const auto& S : Subs) {
      if (&S.Document != &C.Document) continue;
      auto* Sub = new TgarApplicationSubDocument(this);
      Sub->SetName(S.Name);
      Sub->SetCaption(S.Caption);
      Sub->SetObjectID(S.GUID);
      Sub->SetIsSecurityObject(false);
      Sub->SetParentItem(Doc);
      Sub->SetDisplayMode(dmInplace);
    }
  }
  // The special offers' documents, one per kind of tariff (not on the menus: the places that name
  // an offer open it, read-only).
  auto* Offers = new TgarApplicationExecutive(this);
  Offers->SetName("aeSPO");
  Offers->SetCaption("Спецпредложения");
  Offers->SetObjectID("{3B7D51C0-6A2E-4F19-8C4D-0E5A9B1C7D20}");
  Offers->SetIsSecurityObject(false);
  Offers->SetHidden(true);
  Offers->SetParentItem(amOptions);
  const struct {
    const char* Name;
    const char* GUID;
  } SPODocuments[] = {{"adHotelSPO", "{3B7D51C0-6A2E-4F19-8C4D-0E5A9B1C7D21}"},
                      {"adTripSPO", "{3B7D51C0-6A2E-4F19-8C4D-0E5A9B1C7D22}"},
                      {"adTransferSPO", "{3B7D51C0-6A2E-4F19-8C4D-0E5A9B1C7D23}"},
                      {"adServiceSPO", "{3B7D51C0-6A2E-4F19-8C4D-0E5A9B1C7D24}"},
                      {"adCustomSPO", "{3B7D51C0-6A2E-4F19-8C4D-0E5A9B1C7D25}"},
                      {"adCommissionSPO", "{3B7D51C0-6A2E-4F19-8C4D-0E5A9B1C7D26}"},
                      {"adDiscountSPO", "{3B7D51C0-6A2E-4F19-8C4D-0E5A9B1C7D27}"}};
  for (const auto& D : SPODocuments) {
    auto* Doc = new TgarApplicationDocument(this);
    Doc->SetName(D.Name);
    Doc->SetCaption("Спецпредложение");
    Doc->SetObjectID(D.GUID);
    Doc->SetIsSecurityObject(false);
    Doc->SetParentItem(Offers);
    Doc->SetEditFrame("TvkcSPOViewFrame");
    Doc->SetDisplayMode(dmShow);
  }
  // The employee's right to documents of other root organisations is asked of this module.
  CanAccessFullOrgListHook() = [] { return GetVkcReferenceBookData().IsGranted("asoAllowFullOrgList", spView); };
}

TvkcReferenceBookData::~TvkcReferenceBookData() { CanAccessFullOrgListHook() = nullptr; }

TgarApplicationSecurityObject* TvkcReferenceBookData::SecurityObject(const std::string& Name) const {
  for (TgarApplicationSecurityObject* S : FSecurityObjects)
    if (AnsiSameText(S->Name(), Name)) return S;
  return nullptr;
}

bool TvkcReferenceBookData::IsGranted(const std::string& SecurityObjectName, TgarSecurityPrivileges Privileges) const {
  TgarApplicationSecurityObject* S = SecurityObject(SecurityObjectName);
  if (!S) return false;
  TgarCustomApplicationFramework* Framework = S->Framework() ? S->Framework() : GetApplicationFramework();
  return HasPrivileges(Framework, S->ObjectGUID(), Privileges, S->DefaultPrivileges());
}

void TvkcReferenceBookData::DataModuleCreate() {
  if (TgarCustomApplicationFramework* Framework = GetApplicationFramework()) amOptions->AttachToTree(Framework, nullptr);
}

TvkcReferenceBookData& GetVkcReferenceBookData() { return SessionComponent<TvkcReferenceBookData>(); }

void VkcReferenceBookAddonProc(TgarCustomClientSession&, std::unique_ptr<TComponent>& Component) {
  Component.reset();
  if (!vkcCommonData() || !Resolves(vkcTourismSubsystem)) return;
  auto Data = std::make_unique<TvkcReferenceBookData>();
  Data->DataModuleCreate();
  Component = std::move(Data);
}

// ---- tour operator ---------------------------------------------------------------------------------

TvkoReferenceBookData::TvkoReferenceBookData(TComponent* Owner) : TComponent(Owner) {
  SetName("vkoReferenceBookData");
  SetupChild(ccReferenceBook, "vkoReferenceBookRemoteData");
  struct TView {
    TgarClientDataSet* DataSet;
    const char* Name;
    const char* Provider;
    std::vector<std::pair<const char*, TFieldType>> Params;
  } Views[] = {
      {&cdsHotelContractSaleExists, "cdsHotelContractSaleExists", "vko_HotelContractExists_View", {{"HotelID", ftInteger}}},
      {&cdsTripContractSaleExists, "cdsTripContractSaleExists", "vko_TripContractExists_View",
       {{"TripID", ftInteger}, {"DeparturePointID", ftInteger}, {"ArrivalPointID", ftInteger}}},
      {&cdsTransferContractSaleExists, "cdsTransferContractSaleExists", "vko_TransferContractExists_View",
       {{"TransferID", ftInteger}}},
      {&cdsServiceContractSaleExists, "cdsServiceContractSaleExists", "vko_ServiceContractExists_View",
       {{"ServiceID", ftInteger}, {"ServiceSetID", ftInteger}}},
      {&cdsCustomContractSaleExists, "cdsCustomContractSaleExists", "vko_CustomContractExists_View",
       {{"SupplierID", ftInteger}, {"OrderClsid", ftGuid}}},
      {&cdsLoadingServiceSets, "cdsLoadingServiceSets", "vko_ServiceContract_ServiceSetLoad", {{"SupplierId", ftInteger}}},
      {&cdsLoadingTransferZone, "cdsLoadingTransferZone", "", {{"SupplierId", ftInteger}}},
  };
  for (TView& V : Views) {
    V.DataSet->SetName(V.Name);
    if (*V.Provider) V.DataSet->SetProviderName(V.Provider);
    V.DataSet->SetChildConnection(&ccReferenceBook);
    for (const auto& [Name, Type] : V.Params) V.DataSet->Params().CreateParam(Type, Name, ptInput);
  }
}

TvkoReferenceBookData::~TvkoReferenceBookData() = default;

void TvkoReferenceBookData::SetAppServer(std::shared_ptr<IAppServer> Providers) {
  for (TgarClientDataSet* D : {&cdsHotelContractSaleExists, &cdsTripContractSaleExists, &cdsTransferContractSaleExists,
                               &cdsServiceContractSaleExists, &cdsCustomContractSaleExists, &cdsLoadingServiceSets})
    D->SetAppServer(Providers);
}

namespace {

void ExistFlags(TgarClientDataSet& View, const std::string& KeyFields, const Variant& Keys, bool& Contract, bool& Sale) {
  Contract = Sale = false;
  if (!View.Active()) View.Open();
  Variant Values;
  if (!View.LookupValues(KeyFields, Keys, "ContractExists;SaleExists", 0, Values)) return;
  Contract = VarToBoolOrFalse(VarArrayGet(Values, {0}));
  Sale = VarToBoolOrFalse(VarArrayGet(Values, {1}));
}

}  // namespace

void TvkoReferenceBookData::HotelContractSaleExists(const Variant& HotelId, bool& Contract, bool& Sale) {
  ExistFlags(cdsHotelContractSaleExists, "HotelID", HotelId, Contract, Sale);
}
void TvkoReferenceBookData::TripContractSaleExists(const Variant& TripId, const Variant& DeparturePointId,
                                                   const Variant& ArrivalPointId, bool& Contract, bool& Sale) {
  ExistFlags(cdsTripContractSaleExists, "TripID;DeparturePointID;ArrivalPointID",
             VarArrayOf({TripId, DeparturePointId, ArrivalPointId}), Contract, Sale);
}
void TvkoReferenceBookData::TransferContractSaleExists(const Variant& TransferId, bool& Contract, bool& Sale) {
  ExistFlags(cdsTransferContractSaleExists, "TransferID", TransferId, Contract, Sale);
}
void TvkoReferenceBookData::ServiceContractSaleExists(const Variant& ServiceId, const Variant& ServiceSetId,
                                                      bool& Contract, bool& Sale) {
  ExistFlags(cdsServiceContractSaleExists, "ServiceID;ServiceSetID", VarArrayOf({ServiceId, ServiceSetId}), Contract, Sale);
}

void TvkoReferenceBookData::ResetContractSaleExists() {
  for (TgarClientDataSet* D : {&cdsHotelContractSaleExists, &cdsTripContractSaleExists, &cdsTransferContractSaleExists,
                               &cdsServiceContractSaleExists})
    D->Close();
}

TvkoReferenceBookData& GetVkoReferenceBookData() { return SessionComponent<TvkoReferenceBookData>(); }

void VkoReferenceBookAddonProc(TgarCustomClientSession&, std::unique_ptr<TComponent>& Component) {
  Component.reset();
  if (!vkoCommonData() || !Resolves(TourOperatorSubsystem)) return;
  Component = std::make_unique<TvkoReferenceBookData>();
}
