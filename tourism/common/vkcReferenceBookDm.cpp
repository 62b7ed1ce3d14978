#include "tourism/common/vkcReferenceBookDm.h"

#include "session/garClientApplication.h"
#include "framework/garCommonClientDm.h"
#include "session/garDsnapSessionData.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonDm.h"
#include "tourism/common/vkcEnvironment.h"
#include "tourism/common/vkoCommonDm.h"

namespace {

const char* const TourismSubsystem = "{5734BEEE-7495-4ACB-A170-1B3C0869DEFA}";
const char* const TourOperatorSubsystem = "{745AC2B8-AACC-4558-ADBC-34F7CBFF31E4}";

struct TSecurity {
  const char* Name;
  const char* Caption;
  const char* ObjectID;
};
const TSecurity SecurityObjects[] = {
    {"asoExternalOwnedModify", "Изменение документов владельцем которых является внешний клиент",
     "{94DC9E75-04CA-416C-998F-0EF2D62579A3}"},
    {"asoAllowFullOrgList", "Работа с документами других главных организаций", "{FA3287BC-02B0-4A19-A6D3-4B7D2F35151E}"},
    {"asoResponsibleAnotherUser", "Назначение ответственным другого сотрудника", "{AC838D89-8F54-44A3-9C83-B00D0562A65C}"},
    {"asoBindETickets", "Привязка электронных билетов", "{15F1E9BA-EE40-4F17-ADAB-5335A4FBD095}"},
    {"asoChangingHotelCode", "Изменение кода объекта размещения", "{8D9D0120-BC68-4921-9643-B6094C6C5C78}"},
    {"asoTour", "Изменение статуса тура", "{2A0CA437-BBCB-49AB-A8C5-4D19041DDF9B}"},
    {"asoSPO", "Работа со спецпредложением", "{499F620E-E4CA-48B2-89F5-20FAE251244A}"},
    {"asoSPOBackDate", "Создание СПО задним числом", "{A2FCA168-68F3-4715-8325-DEAFEFCCA358}"},
    {"asoAction", "Изменение статуса акции", "{503A269F-6809-4CCF-8820-1A0C865C53AE}"},
    {"asoPriceView", "Просмотр стоимости", "{E215FEF6-27BE-4412-8E83-C6327AF7FCD2}"},
    {"asoTouragencyWorkRuleChageVoucherWorkRuleId", "Изменение правила работы с ГИС ЭП",
     "{D3E8938A-002B-4AA4-8DED-E755B18B7863}"},
    {"asoPersonWorkRuleChageVoucherWorkRuleId", "Изменение правила работы с ГИС ЭП", "{9E7E4E2D-000B-42C4-9970-474700BBACBA}"},
    {"asoPersonalCardBonusSchemeLevelChange", "Изменение уровня бонусной программы", "{3562FA42-1268-4164-9CEF-C0FBB62E9442}"},
    {"asoPersonalCardBonusSchemeBonusChange", "Изменение начисленного бонуса", "{0D33ADB6-8E8B-43CC-8ED4-C60DED4EC60A}"},
    {"asoPersonalCardParamsChange", "Изменение параметров персональной карты клиента", "{2E66B3FB-21AD-4723-BDB8-B9DB507BB5C0}"},
    {"asoPersonalCardStatusChange", "Изменение статуса персональной карты клиента", "{7EDA4A95-9D98-4C53-A1F8-BDEADA053238}"},
    {"asoPersonalCardCreate", "Создание персональной карты клиента", "{86E9C229-BDA4-4E72-90D0-23F016A2D4DA}"},
    {"asoCorporativeClientContract", "Изменение статуса договора с корпоративными клиентами",
     "{AD3374F4-30FB-4469-BE62-2761F947105F}"},
    {"asoTransactionSchemeParamsChange_CC", "Изменение параметров взаиморасчетов договора с корпоративными клиентами",
     "{034991C4-0BE9-4EA1-816B-830755065B2A}"},
    {"asoOnceOnlySupplierCard", "Изменение статуса карточки разового поставщика", "{0D334A38-79EF-4785-8C54-179782D9A4C7}"},
    {"asoTransactionSchemeParamsChange_OOSC", "Изменение параметров взаиморасчетов карточки разового поставщика",
     "{865DEF0E-F806-487A-A1D9-03806A1808D2}"},
    {"asoEditingCodeLegalEntityBerin", "Редактирование кода юрлица Берина", "{F35BFDB1-B308-49C9-8C6E-4B933D0DA56E}"},
};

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
  amOptions->AddDependence(TourismSubsystem);
  for (const TSecurity& S : SecurityObjects) {
    auto* Item = new TgarApplicationSecurityObject(this);
    Item->SetName(S.Name);
    Item->SetCaption(S.Caption);
    Item->SetObjectID(S.ObjectID);
    Item->SetParentItem(amOptions);
    FSecurityObjects.push_back(Item);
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
  if (!vkcCommonData() || !Resolves(TourismSubsystem)) return;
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
