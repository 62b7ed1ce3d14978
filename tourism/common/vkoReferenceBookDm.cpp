/*
 * Builds the tour operator's application tree and the datasets that tell whether a contract or
 * sale exists, then fits both into the running session. The constructor makes only the module's
 * own parts; DataModuleCreate afterwards links them to the common data, the tourism reference
 * books and the framework. The existence questions share one helper that opens a view on demand
 * and searches it by key. VkoReferenceBookAddonProc runs these steps in order and hands the
 * finished module to the session.
 */
#include "tourism/common/vkoReferenceBookDm.h"

#include "runtime/pulVariants.h"
#include "session/garClientApplication.h"
#include "tourism/common/vkcReferenceBookDm.h"
#include "tourism/common/vkcReferenceBookTree.h"
#include "tourism/common/vkcSessionComponents.h"
#include "tourism/common/vkoCommonDm.h"

namespace {

// Used twice: as the dependence of two application modules, and as the condition for creating this
// data module at all.
const char* const TourOperatorSubsystem = "{745AC2B8-AACC-4558-ADBC-34F7CBFF31E4}";

}  // namespace

// The connection is set up first, since the datasets below are tied to it. The tree text must
// declare the three modules named here, because their pointers are used straight away.
TvkoReferenceBookData::TvkoReferenceBookData(TComponent* Owner) : TComponent(Owner) {
  SetName("vkoReferenceBookData");
  SetupReferenceBookConnection(ccReferenceBook, "vkoReferenceBookRemoteData");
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
    // An empty provider name means that none is set here, as for cdsLoadingTransferZone.
    if (*V.Provider) V.DataSet->SetProviderName(V.Provider);
    V.DataSet->SetChildConnection(&ccReferenceBook);
    // The parameters are only declared, without values.
    for (const auto& [Name, Type] : V.Params) V.DataSet->Params().CreateParam(Type, Name, ptInput);
  }
}

TvkoReferenceBookData::~TvkoReferenceBookData() = default;

TgarApplicationItem* TvkoReferenceBookData::Item(const std::string& Name) const { return FTree.Find(Name); }

namespace {

void RearrangeDebugFolder(const TvkoReferenceBookData& Operator, TvkcReferenceBookData& Books) {
  // The tourism reference books' debug folder ends with the two transport views of the tour
  // operator, then the remote reservations and the client's cache and query log.
  TgarApplicationItem* Reservations = Books.Item("aeRemotingReservationTable");
  // The reservation item serves to find the debug folder. Without the item or its parent nothing
  // is moved.
  TgarApplicationItem* Folder = Reservations ? Reservations->ParentItem() : nullptr;
  if (!Folder) return;
  const std::vector<TgarApplicationItem*> Last = {Reservations, Books.Item("aplAuxCache"), Books.Item("aplAuxQueryLog")};
  // The three items are detached before anything is added, so that they can come back behind the
  // operator's two views. Setting the parent again without this step would not show that the order
  // changes.
  for (TgarApplicationItem* I : Last)
    if (I) I->SetParentItem(nullptr);
  std::vector<TgarApplicationItem*> Moved;
  for (const char* Name : {"aeTranspCacheTable", "aeTranspPricelistCalcTask"})
    if (TgarApplicationItem* I = Operator.Item(Name)) Moved.push_back(I);
  Moved.insert(Moved.end(), Last.begin(), Last.end());
  // The final order is the two transport views, reservations, cache, query log. Items that don't
  // exist are skipped, and an item is attached to the framework's tree only when its folder is
  // already there.
  for (TgarApplicationItem* I : Moved) {
    if (!I) continue;
    I->SetParentItem(Folder);
    if (Folder->Framework()) I->AttachToTree(Folder->Framework(), Folder);
  }
}

}  // namespace

// Dependences and links are set before the modules are attached to the framework, and hiding and
// rearranging come last because they work on the attached tree. The common data, the reference
// books and the framework may each be absent; the steps that need them are then left out.
void TvkoReferenceBookData::DataModuleCreate() {
  TgarCustomApplicationFramework* Framework = GetApplicationFramework();
  TvkoCommonData* Common = vkoCommonData();
  if (Common) {
    amReferenceBook->SetDependOn(Common->asTourOperator);
    amOptions->SetDependOn(Common->afOptions);
  }
  // The tourism reference books' module, when the session has one.
  TvkcReferenceBookData* Books = nullptr;
  // An exception while fetching the reference books leaves Books null, and the operator's module
  // is set up without them.
  if (TgarCustomClientApplication* App = GetClientApplication(); App && App->GetSession())
    try {
      Books = &GetVkcReferenceBookData();
    } catch (const std::exception&) {
    }
  if (Books) amPriceLists->SetDependOn(Books->Item("afPriceLists"));
  // The framework's notices open in the tour operator's view (its order book links).
  if (auto* Notices = dynamic_cast<TgarApplicationExecutive*>(FindAttachedItem(Framework, "garClientAddonData.aeNoticeInternal")))
    Notices->SetExecutiveFrame("TvkoNoticeInternalViewFrame");
  ResolveForeignLinks(FTree, Books);
  PlaceElsewhereItems(VkoReferenceBookTreeText(), Name());
  // Without a framework the links are still resolved, but nothing is attached, hidden or moved.
  if (!Framework) return;
  amPriceLists->AttachToTree(Framework, nullptr);
  amOptions->AttachToTree(Framework, nullptr);
  amReferenceBook->AttachToTree(Framework, nullptr);
  HideUnopenableItems(FTree);
  if (Common) HideUnopenableItems(Common->ApplicationTree());
  if (Books) RearrangeDebugFolder(*this, *Books);
}


// Gives the datasets their provider source directly. cdsLoadingTransferZone, which has no provider
// name, is left out.
void TvkoReferenceBookData::SetAppServer(std::shared_ptr<IAppServer> Providers) {
  for (TgarClientDataSet* D : {&cdsHotelContractSaleExists, &cdsTripContractSaleExists, &cdsTransferContractSaleExists,
                               &cdsServiceContractSaleExists, &cdsCustomContractSaleExists, &cdsLoadingServiceSets})
    D->SetAppServer(Providers);
}

namespace {

// KeyFields lists the key columns separated by semicolons, and Keys must hold the values in the
// same order: a single value for one column, an array for several. Both flags are cleared first,
// so a record without a row leaves them false and not at the caller's old values.
void ExistFlags(TgarClientDataSet& View, const std::string& KeyFields, const Variant& Keys, bool& Contract, bool& Sale) {
  Contract = Sale = false;
  if (!View.Active()) View.Open();
  Variant Values;
  if (!View.LookupValues(KeyFields, Keys, "ContractExists;SaleExists", 0, Values)) return;
  // Values follows the order of the requested fields: index 0 is ContractExists, index 1 is
  // SaleExists. A row with true and false therefore reports a contract without a sale. A value
  // that can't be read as a flag counts as false.
  Contract = VarToBoolOrFalse(VarArrayGet(Values, {0}));
  Sale = VarToBoolOrFalse(VarArrayGet(Values, {1}));
}

}  // namespace

void TvkoReferenceBookData::HotelContractSaleExists(const Variant& HotelId, bool& Contract, bool& Sale) {
  ExistFlags(cdsHotelContractSaleExists, "HotelID", HotelId, Contract, Sale);
}
void TvkoReferenceBookData::TripContractSaleExists(const Variant& TripId, const Variant& DeparturePointId,
                                                   const Variant& ArrivalPointId, bool& Contract, bool& Sale) {
  // The array has the same order as the three column names; swapping departure and arrival would
  // look up another trip.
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

// Closing is enough, because ExistFlags opens an inactive view at the next question.
void TvkoReferenceBookData::ResetContractSaleExists() {
  for (TgarClientDataSet* D : {&cdsHotelContractSaleExists, &cdsTripContractSaleExists, &cdsTransferContractSaleExists,
                               &cdsServiceContractSaleExists})
    D->Close();
}

TvkoReferenceBookData& GetVkoReferenceBookData() { return SessionPermanentComponent<TvkoReferenceBookData>(); }

// Leaves Component empty when the common data module does not exist or the server lacks the
// subsystem, so the session then gets no such module.
void VkoReferenceBookAddonProc(TgarCustomClientSession&, std::unique_ptr<TComponent>& Component) {
  Component.reset();
  if (!vkoCommonData() || !ServerHasSubsystem(TourOperatorSubsystem)) return;
  auto Data = std::make_unique<TvkoReferenceBookData>();
  // The module is set up before ownership passes to Component. If the setup throws, the unfinished
  // module is destroyed and Component stays empty.
  Data->DataModuleCreate();
  Component = std::move(Data);
}
