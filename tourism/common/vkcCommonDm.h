// The tourism common data module: the session's tourism reference tables (about seventy lookups
// with their "Active" clones that offer only usable records), their local disk caches, the child
// connection to the tourism common server module, the partner contract loader and the module's
// process-wide hooks. One exists per session, created after log-in by the tourism start-up
// (vkcStartup.h) and reached through vkcCommonData(); its lookups are registered by component
// name for the tourism helpers (VkcLookup).
//
//   TvkcCommonData* Data = vkcCommonData();
//   TgarClientDataSource& Partners = Data->Lookup("cdsPartnerLookup");
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/Classes.h"
#include "framework/garDBClient.h"
#include "connection/pulConnectionBroker.h"
#include "connection/rotWireVariant.h"
#include "tourism/common/vkcPartnerContractLoadDm.h"

class TgarCustomApplicationModule;
class TgarApplicationFolder;

class TvkcCommonData : public TComponent {
public:
  static constexpr const char* StaticClassName = "TvkcCommonData";
  explicit TvkcCommonData(TComponent* Owner = nullptr);
  ~TvkcCommonData() override;
  std::string ClassName() const override { return StaticClassName; }

  TgarChildConnection ccCommon;
  TgarLocalDatabase ldbCommon, ldbPartner;
  // Lookups without a cache.
  TgarClientDataSet dsPartnerCorporativeClientLoad, cdsSPOIdentityLoad, cdsETicketTemplateLoad;
  TgarClientDataSource cdsHotelCurationMessagesRecieverLoad;
  // In-memory tables.
  TgarClientDataSet cdsDocumentStatus, cdsTouristProfileCls, cdsCustomOrderCls;
  // The settings module below the desktop's setup suite and its folder, under which the tourism
  // layer's reference books and settings hang (owned by the module).
  TgarCustomApplicationModule* amOptions = nullptr;
  TgarApplicationFolder* afOptions = nullptr;

  // The lookup or clone of that component name (any case); raises when there is none.
  TgarClientDataSource& Lookup(const std::string& Name) const;
  TgarClientDataSource* FindLookup(const std::string& Name) const;
  // Every lookup and clone, in creation order.
  std::vector<TgarClientDataSource*> Lookups() const;
  TvkcPartnerContractLoadData& PartnerContracts() { return *FPartnerContracts; }

  // An in-process server for every provider and the common server module: the lookups read it
  // without the local caches, and calls need no session (tests, benchmarks).
  void SetAppServer(std::shared_ptr<IAppServer> Providers, std::shared_ptr<IrotDispatch> CommonServer);
  const std::shared_ptr<IrotDispatch>& InprocCommonServer() const { return FCommonServer; }

  // The creation steps (after the components exist and their connection is set): DeclareModule,
  // then LoadData; a failure clears vkcCommonData() and passes.
  void DataModuleCreate();
  // The steps that read nothing from the server or the caches: hooks, in-memory tables, the
  // lookups registered by name.
  void DeclareModule();
  // The steps that read: the caches synchronised with the server, the cursor clones opened, the
  // currency words. The session may run them once its desktop is shown.
  void LoadData();
  void DataModuleDestroy();

  // The nested juridical persons of the partner and organisation lookups.
  TDataSetField* GetPartnerJuridicalPersonField();
  TDataSetField* GetOrgJuridicalPersonField();

  // Datasets offered to print forms, one per base name (a full lookup wins over its "Active"
  // clone); a dataset is taken out when its module goes (RemoveReportLookupDataSets).
  void AddReportLookupDataSets(const std::vector<TgarCustomClientDataSet*>& DataSets);
  void RemoveReportLookupDataSets(const std::vector<TgarCustomClientDataSet*>& DataSets);
  TgarCustomClientDataSet* GetReportLookupDataSet(int Index) const { return FReportLookups.at(size_t(Index)); }
  int GetReportLookupDataSetCount() const { return int(FReportLookups.size()); }
  // This module's own datasets, in the module's order (lookups, loaders, tables).
  std::vector<TgarCustomClientDataSet*> OwnDataSets() const;

  // The report delivery link of the organisation's delivery service; empty without an address.
  void BuildReportDeliveryURL(const Variant& OrgId, const Variant& Hotel, const Variant& Supplier, std::string& URL);

  // Auto-refresh handlers the module registers (public for their callers' tests).
  void HandleCorporativeClientContract(const void* Sender, const std::string& Tag, Variant& Keys, TgarAutoRefreshKind Kind);
  void HandleUser(const void* Sender, const std::string& Tag, Variant& Keys, TgarAutoRefreshKind Kind);
  void HandleOrg(const void* Sender, const std::string& Tag, Variant& Keys, TgarAutoRefreshKind Kind);

private:
  TgarClientDataSource& AddLookup(const std::string& Name);
  void BuildLookups();
  void BuildDocumentStatus();
  void LoadClassTables();
  void SynchronizeCaches();
  void CompleteGeography(TDataSet* DataSet);
  void BuildGeographyTreeFilters();
  // The cursor clones over whole nested lookups, opened at creation.
  void OpenCursorClones();
  // A bonus level's sales sum and its scheme's currency as a money key; Null without a sum.
  Variant BonusLevelSalesSumValue(TDataSet* Level);
  void OpenCurrencyWords();

  std::vector<std::unique_ptr<TgarClientDataSource>> FLookups;
  // The nested tourist places of the room placings, in their order (not a lookup of its own).
  std::unique_ptr<TgarClientDataSource> FRoomTouristPlacing;
  std::unique_ptr<TvkcPartnerContractLoadData> FPartnerContracts;
  std::vector<TgarCustomClientDataSet*> FReportLookups;
  std::shared_ptr<IAppServer> FProviders;
  std::shared_ptr<IrotDispatch> FCommonServer;
  bool FCreated = false;
};

// The session's tourism common data module, or nullptr.
TvkcCommonData* vkcCommonData();
// The tourism common server module's dispatch; raises while the session is not connected (an
// in-process module needs none) and while no module exists.
std::shared_ptr<IrotDispatch> GetVkcCommonServer();
// A call on a server module with the session's link data: Args[0] is its place, filled before
// and read back after the call through the session's call wrapper (an in-process module without a
// session gets Null). Returns the call's result.
Variant CallModuleServer(const std::shared_ptr<IrotDispatch>& Module, int32_t DispID, std::vector<Variant>& Args,
                         const std::vector<bool>& ByRef);
// The base name of a dataset in the report lookup list: its name in lower case with the first
// "active" taken out.
std::string StripActiveWord(const std::string& Name);

// The 32 lower-case hexadecimal digits of a 16-byte login digest.
std::string GetLoginDigestText(const std::string& Digest);
// The authentication value of the delivery link before its URL encoding: "user/digest".
std::string BuildReportDeliveryAuth(const std::string& UserName, const std::string& Digest);
