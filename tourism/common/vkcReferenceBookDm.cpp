#include "tourism/common/vkcReferenceBookDm.h"
#include "tourism/common/vkcStartup.h"
#include "tourism/common/vkcReferenceBookTree.h"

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

TgarApplicationItem* FindByName(TgarApplicationItem* Item, const std::string& Name) {
  if (!Item) return nullptr;
  if (AnsiSameText(Item->Name(), Name)) return Item;
  for (int I = 0; I < Item->GetTreeChildCount(); ++I)
    if (TgarApplicationItem* Found = FindByName(Item->GetTreeChild(I), Name)) return Found;
  return nullptr;
}

// Points the tree's links at the items of the other modules they name: the tourism reference
// books' (Books) or, for any other module, the framework's item of that name. A link whose item
// is missing stays empty.
void ResolveForeignLinks(const TvkcBuiltTree& Tree, TvkcReferenceBookData* Books) {
  const std::string Tourism = "vkcReferenceBookData.";
  for (const auto& [Link, Target] : Tree.ForeignLinks) {
    const std::string Name = Target.substr(Target.find('.') + 1);
    TgarApplicationItem* Item = nullptr;
    if (Target.rfind(Tourism, 0) == 0)
      Item = Books ? Books->Item(Name) : nullptr;
    else
      Item = FindByName(GetApplicationFramework(), Name);
    if (auto* T = dynamic_cast<TgarApplicationTreeItem*>(Item)) Link->SetLink(T);
  }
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
  // The whole tree from its listing; the settings module carries the tourism layer's dependency.
  FTree = BuildApplicationTree(*this, ParseApplicationTree(VkcReferenceBookTreeText()));
  amOptions = static_cast<TvkcApplicationModule*>(FTree.Module("amOptions"));
  amOptions->AddDependence(vkcTourismSubsystem);
  for (TgarApplicationItem* I : FTree.Items)
    if (auto* S = dynamic_cast<TgarApplicationSecurityObject*>(I)) FSecurityObjects.push_back(S);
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

TgarApplicationItem* TvkcReferenceBookData::Item(const std::string& Name) const { return FTree.Find(Name); }

void TvkcReferenceBookData::DataModuleCreate() {
  TgarCustomApplicationFramework* Framework = GetApplicationFramework();
  // Without the right to create personal cards a card can be neither made nor copied.
  if (auto* Cards = dynamic_cast<TgarApplicationDocument*>(Item("adPersonalCard")))
    if (!IsGranted("asoPersonalCardCreate", spView))
      Cards->SetAllowedActions(Cards->AllowedActions() & ~(AdaBit(adaNew) | AdaBit(adaCopy)));
  // The debug folder shows the client's own cache and query log views.
  ResolveForeignLinks(FTree, this);
  if (Framework) amOptions->AttachToTree(Framework, nullptr);
  HideUnopenableItems(FTree);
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
  FTree = BuildApplicationTree(*this, ParseApplicationTree(VkoReferenceBookTreeText()));
  amReferenceBook = static_cast<TvkcApplicationModule*>(FTree.Module("amReferenceBook"));
  amOptions = static_cast<TvkcApplicationModule*>(FTree.Module("amOptions"));
  amPriceLists = static_cast<TvkcApplicationModule*>(FTree.Module("amPriceLists"));
  amReferenceBook->AddDependence(TourOperatorSubsystem);
  amOptions->AddDependence(TourOperatorSubsystem);
  amOptions->SetOrder(100);
  amPriceLists->SetOrder(100);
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

TgarApplicationItem* TvkoReferenceBookData::Item(const std::string& Name) const { return FTree.Find(Name); }

void TvkoReferenceBookData::DataModuleCreate() {
  TgarCustomApplicationFramework* Framework = GetApplicationFramework();
  TvkoCommonData* Common = vkoCommonData();
  if (Common) {
    amReferenceBook->SetDependOn(Common->asTourOperator);
    amOptions->SetDependOn(Common->afOptions);
  }
  // The tourism reference books' module, when the session has one.
  TvkcReferenceBookData* Books = nullptr;
  if (TgarCustomClientApplication* App = GetClientApplication(); App && App->GetSession())
    try {
      Books = &GetVkcReferenceBookData();
    } catch (const std::exception&) {
    }
  if (Books) amPriceLists->SetDependOn(Books->Item("afPriceLists"));
  ResolveForeignLinks(FTree, Books);
  if (!Framework) return;
  amPriceLists->AttachToTree(Framework, nullptr);
  amOptions->AttachToTree(Framework, nullptr);
  amReferenceBook->AttachToTree(Framework, nullptr);
  HideUnopenableItems(FTree);
  if (Common) HideUnopenableItems(Common->ApplicationTree());
}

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
  auto Data = std::make_unique<TvkoReferenceBookData>();
  Data->DataModuleCreate();
  Component = std::move(Data);
}
