// The partners' contracts with the tour operator, loaded once and asked from memory: which
// partners are travel agencies (touragency contract), subagencies (a card under an owner agency)
// or corporate clients, in which organisation, status and network. The tourism common data
// module owns one, gives it the partner lookup and reloads it whenever the lookup is opened or
// refreshed; saves of contracts elsewhere keep it current through the auto-refresh broadcast.
//
//   Loader.SetPartnerSource(&cdsPartnerLookup);
//   Loader.HasTouragencyContract(PartnerId, VkcStatusSet({2}));
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/Variant.h"
#include "framework/garDBClient.h"
#include "runtime/pulLists.h"

class IvkcOrgFilter;

// Document statuses 1 draft, 2 in work, 3 closed, and contract types 2 subagency card,
// 3 touragency contract, 4 corporate client contract, as bit sets; an empty set means "any".
using TvkcStatusSet = uint8_t;
using TvkcContractTypeSet = uint8_t;
inline constexpr int32_t vkcContractSubagencyCard = 2;
inline constexpr int32_t vkcContractTouragency = 3;
inline constexpr int32_t vkcContractCorporativeClient = 4;
TvkcStatusSet VkcStatusSet(std::initializer_list<int32_t> Statuses);
inline TvkcContractTypeSet VkcContractTypeSet(std::initializer_list<int32_t> Types) { return VkcStatusSet(Types); }

class TvkcPartnerContractLoadData {
public:
  TvkcPartnerContractLoadData();
  ~TvkcPartnerContractLoadData();
  TvkcPartnerContractLoadData(const TvkcPartnerContractLoadData&) = delete;
  TvkcPartnerContractLoadData& operator=(const TvkcPartnerContractLoadData&) = delete;

  // The contracts: provider "vkc_PartnerContract_Load", rows grouped by ascending PartnerId.
  TgarClientDataSet cdsPartnerContractLoad;

  // The partner lookup (ascending Id, nested vkc_PartnerGroup and vkc_PartnerJuridicalPerson);
  // the contracts come through the same connection.
  void SetPartnerSource(TpulCustomClientDataSet* PartnerLookup);
  TpulCustomClientDataSet* PartnerSource() const { return FPartners; }
  // Refreshes the contracts and rebuilds the indexes when they are loaded; else nothing.
  void RefreshContracts();
  void Load(bool RefreshPartners, bool RefreshContracts);
  void EnsureLoaded();
  // The record number (1-based) of the partner's first contract row.
  bool FindPartnerFirstContract(int32_t PartnerId, int32_t& RecNo);
  // Re-reads one contract row from the server in place.
  void RefreshContract(int32_t ContractType, int32_t ContractId);

  bool FindTouragencyContract(int32_t PartnerId, TvkcStatusSet StatusSet, const Variant& NetworkId, bool NetworkOwnerOnly,
                              bool UseRootOrg, IvkcOrgFilter* OrgFilter, const Variant& ResponsibleId);
  bool FindTouragencyContractValues(int32_t PartnerId, TvkcStatusSet StatusSet, const Variant& NetworkId,
                                    bool NetworkOwnerOnly, const Variant& RootOrgId);
  bool FindSubagencyCard(int32_t PartnerId, TvkcStatusSet StatusSet, const Variant& OwnerTouragencyId, bool UseRootOrg,
                         IvkcOrgFilter* OrgFilter);
  bool FindCorporativeClientContract(int32_t PartnerId, TvkcStatusSet StatusSet, bool UseRootOrg, IvkcOrgFilter* OrgFilter,
                                     const Variant& ResponsibleId);
  // The partner's contract of the type in the organisation (any when OrgId is empty): Found and
  // its root organisation; Null when none is found.
  void SelectTouragencyContract(int32_t PartnerId, TvkcStatusSet StatusSet, const Variant& OrgId, bool& Found,
                                Variant& RootOrgId);
  void SelectCorporativeClientContract(int32_t PartnerId, TvkcStatusSet StatusSet, const Variant& OrgId, bool& Found,
                                       Variant& RootOrgId);
  void GetTouragencyContractRootOrgId(int32_t PartnerId, TvkcStatusSet StatusSet, Variant& RootOrgId);
  void GetCorporativeClientContractRootOrgId(int32_t PartnerId, TvkcStatusSet StatusSet, Variant& RootOrgId);
  bool HasContractOfType(int32_t PartnerId, TvkcContractTypeSet TypeSet, TvkcStatusSet StatusSet);
  bool HasTouragencyContract(int32_t PartnerId, TvkcStatusSet StatusSet);
  bool IsSubagencyNetworkOwnerPartner(const Variant& PartnerId, TvkcStatusSet StatusSet);
  bool CheckPartnerContract(const Variant& Touragency, int32_t SubagencyId, bool RequireReserveInOwnerBlocks,
                            bool InWorkOnly);
  bool IsTouragencyContractSuspended(const Variant& PartnerId);
  void GetTouragencyNetworkId(int32_t PartnerId, Variant& NetworkId);
  // True when one of the partner's groups is in Groups.
  bool GetPartnerGroups(int32_t PartnerId, const TpulVariantList& Groups);
  bool PartnerHasJuridicalPerson(int32_t PartnerId, int32_t JuridicalPersonId);

  // The broadcast the loader listens to (registered by the constructor).
  void HandleAutoRefresh(const void* Sender, const std::string& Tag, Variant& Keys, TgarAutoRefreshKind Kind);

private:
  using TPairIndex = std::vector<std::pair<int32_t, int32_t>>;
  struct TRow;
  bool ReadRow(int32_t RecNo, int32_t PartnerId, TRow& Row);
  // Calls Test for each contract row of the partner until it answers true; that answer.
  template <class F>
  bool ScanPartner(int32_t PartnerId, F&& Test);
  void SelectContractByOrg(int32_t ContractType, int32_t PartnerId, TvkcStatusSet StatusSet, const Variant& OrgId,
                           bool& Found, Variant& RootOrgId);
  void GetContractRootOrgId(int32_t ContractType, int32_t PartnerId, TvkcStatusSet StatusSet, Variant& RootOrgId);
  void GetTouragencyContractValue(int32_t PartnerId, int32_t ContractType, Variant& Value, bool InWorkOnly,
                                  const char* Field);
  bool HasSubagencyCardOfOwner(int32_t SubagencyId, const Variant& Touragency, bool RequireReserveInOwnerBlocks,
                               bool InWorkOnly);
  void BuildPairIndex(const char* NestedField, const char* ValueField, TPairIndex& Index);
  void BuildSideIndexes();
  static bool PairExists(const TPairIndex& Index, int32_t PartnerId, const std::function<bool(int32_t)>& Match);

  TpulCustomClientDataSet* FPartners = nullptr;
  std::vector<TField*> FFields;
  TPairIndex FContractIndex, FGroupIndex, FJuridicalPersonIndex;
  bool FLoading = false;
};
