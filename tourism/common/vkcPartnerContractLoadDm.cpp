/*
 * Answers questions about partners' contracts from rows kept in memory. Load opens the partner
 * list and the contract rows, caches the field pointers and builds three sorted indexes keyed by
 * partner: one to the first contract row and two to the nested groups and juridical persons. The
 * contract queries go through ScanPartner, which loads on demand, finds the partner's first row by
 * binary search and walks on while the partner stays the same. The contract index holds record
 * numbers, so whatever adds, removes or reorders rows must be followed by Load. Auto-refresh
 * broadcasts lead to a full reload, a swap of one row or a rebuild of the two nested indexes.
 */
#include "tourism/common/vkcPartnerContractLoadDm.h"

#include <algorithm>

#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonClientIntf.h"
#include "protocol/protVkcCommon.h"

namespace {

// The contract row fields, in the order FFields caches them.
enum : size_t {
  fPartnerId,
  fContractType,
  fContractId,
  fOwnerTouragencyId,
  fTouragencyNetworkId,
  fDocumentStatus,
  fRootOrgId,
  fOrgId,
  fIsSubagencyNetworkOwner,
  fAllowReserveInOwnerBlocks,
  fSuspended,
  fResponsibleId,
  fOTARemoting,
  // Serves as the size of the arrays below and as the "no such field" mark in
  // GetTouragencyContractValue. A new field goes before it, with its name at the same position in
  // FieldNames.
  fCount
};
// Matched to the enum by position alone: Load looks up FieldNames[I] and stores the result in
// FFields[I], so a name out of place makes a query read another column without any error.
const char* const FieldNames[fCount] = {"PartnerId",     "ContractType",          "ContractId",
                                        "OwnerTouragencyId", "TouragencyNetworkId", "DocumentStatus",
                                        "RootOrgId",     "OrgId",                 "IsSubagencyNetworkOwner",
                                        "AllowReserveInOwnerBlocks", "Suspended",   "ResponsibleId",
                                        "OTARemoting"};

// An empty set passes every value, Null included. Otherwise a value that is not a number becomes
// -1 and fails, and the range test keeps the shift within the eight bits. With the set {2}, stored
// as 4, the value 2 gives 4 & 4 and passes, while 3 gives 4 & 8 and fails.
bool InSet(uint8_t Set, const Variant& Value) {
  if (Set == 0) return true;
  const int32_t V = VarToIntDef(Value, -1);
  return V >= 0 && V < 8 && (Set & (1u << V)) != 0;
}

// An empty filter value passes; otherwise the row's value must equal it.
bool Matches(const Variant& Filter, const Variant& Value) {
  // An empty row value is refused before VarSameValues is asked, so a row without a value does not
  // satisfy a filter that names one.
  return VarIsEmptyValue(Filter) || (!VarIsEmptyValue(Value) && VarSameValues(Filter, Value));
}

// A null filter means no restriction by organisation.
bool PassesOrg(IvkcOrgFilter* Filter, const Variant& Value) { return !Filter || Filter->ContainsOrg(Value); }

// Ascending keys are what lower_bound needs in FindPartnerFirstContract and PairExists. The sort
// is stable, so pairs of one partner keep the order in which they were collected.
void SortIndex(std::vector<std::pair<int32_t, int32_t>>& Index) {
  std::stable_sort(Index.begin(), Index.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
}

}  // namespace

// Sets one bit for each status: {2, 3} gives 4 | 8 = 12. Numbers outside 0 to 7 are dropped, and a
// list that leaves nothing gives 0, which InSet reads as "any".
TvkcStatusSet VkcStatusSet(std::initializer_list<int32_t> Statuses) {
  TvkcStatusSet Set = 0;
  for (int32_t S : Statuses)
    if (S >= 0 && S < 8) Set = static_cast<TvkcStatusSet>(Set | (1u << S));
  return Set;
}

// One contract row copied out by slot. A slot whose field the dataset lacks keeps its default
// Variant, and Int turns anything that is not a number into 0, which equals none of the contract
// types 2 to 4.
struct TvkcPartnerContractLoadData::TRow {
  Variant Values[fCount];
  const Variant& operator[](size_t I) const { return Values[I]; }
  int32_t Int(size_t I) const { return VarToIntDef(Values[I], 0); }
};

TvkcPartnerContractLoadData::TvkcPartnerContractLoadData() {
  cdsPartnerContractLoad.SetName("cdsPartnerContractLoad");
  cdsPartnerContractLoad.SetProviderName(protVkcCommon::vkc_PartnerContract_Load.Name);
  cdsPartnerContractLoad.SetAutoRefreshTag("X");
  // Defined here without values. RefreshContract copies these definitions to a dataset of its own
  // and fills in ContractType and ContractId there.
  for (const char* Name : {"PartnerId", "ContractType", "ContractId", "TouragencyId", "TouragencyNetworkId", "SubagencyId",
                           "CorporativeClientId"})
    cdsPartnerContractLoad.Params().CreateParam(ftInteger, Name, ptInput);
  RegisterAutoRefreshHandler(this, [this](const void* Sender, const std::string& Tag, Variant& Keys,
                                          TgarAutoRefreshKind Kind) { HandleAutoRefresh(Sender, Tag, Keys, Kind); });
}

// The registered handler holds a bare this pointer, so it has to be taken off, under the same key,
// before the object goes away.
TvkcPartnerContractLoadData::~TvkcPartnerContractLoadData() { UnregisterAutoRefreshHandler(this); }

// Keeps the pointer without owning it, so the lookup must live as long as it is set here. Nothing
// is loaded or closed by this call: rows already in memory stay until the next Load. Null only
// clears the source and leaves the contract dataset's connection as it was.
void TvkcPartnerContractLoadData::SetPartnerSource(TpulCustomClientDataSet* PartnerLookup) {
  FPartners = PartnerLookup;
  if (!PartnerLookup) return;
  if (auto* Framework = dynamic_cast<TgarCustomClientDataSet*>(PartnerLookup)) {
    cdsPartnerContractLoad.SetChildConnection(Framework->ChildConnection());
    cdsPartnerContractLoad.SetConnectionBroker(Framework->ConnectionBroker());
  }
  // Copied only when the lookup has one, so a server already set on the contract dataset is not
  // replaced by null.
  if (PartnerLookup->AppServer()) cdsPartnerContractLoad.SetAppServer(PartnerLookup->AppServer());
}

void TvkcPartnerContractLoadData::RefreshContracts() {
  if (cdsPartnerContractLoad.Active()) Load(false, true);
}

// Looks only at whether both datasets are open; if either is closed, everything is indexed again.
// Without a partner source it throws, and so do the queries that come through here.
void TvkcPartnerContractLoadData::EnsureLoaded() {
  if (!FPartners) throw EDatabaseError("TvkcPartnerContractLoadData: справочник партнеров не задан");
  if (!FPartners->Active() || !cdsPartnerContractLoad.Active()) Load(false, false);
}

// The flags matter only for a dataset that is already open; a closed one is opened either way. The
// order counts: the fields are looked up once the rows are there, and the indexes are built from
// both open datasets.
void TvkcPartnerContractLoadData::Load(bool RefreshPartners, bool RefreshContractRows) {
  // A call made while a load is running returns at once, so a nested call cannot clear the indexes
  // halfway through their building.
  if (FLoading) return;
  if (!FPartners) throw EDatabaseError("TvkcPartnerContractLoadData: справочник партнеров не задан");
  FLoading = true;
  // Resets the flag on every way out, an exception from Open included. Left at true, it would make
  // each later Load return without doing anything.
  struct TClear {
    bool& Flag;
    ~TClear() { Flag = false; }
  } Clear{FLoading};
  auto OpenOrRefresh = [](TpulCustomClientDataSet& DataSet, bool Refresh) {
    if (!DataSet.Active())
      DataSet.Open();
    else if (Refresh)
      DataSet.Refresh();
  };
  OpenOrRefresh(*FPartners, RefreshPartners);
  OpenOrRefresh(cdsPartnerContractLoad, RefreshContractRows);
  // Looked up anew on each load. A field that is missing stays null and ReadRow passes over it;
  // PartnerId alone is required, because the index and the end of a scan depend on it.
  FFields.assign(fCount, nullptr);
  for (size_t I = 0; I < fCount; ++I) FFields[I] = cdsPartnerContractLoad.FindField(FieldNames[I]);
  if (!FFields[fPartnerId]) DatabaseError("Поле 'PartnerId' не найдено", &cdsPartnerContractLoad);
  // Emptied before the early return below, so a load that finds no rows and no partners does not
  // leave entries of the previous one.
  FContractIndex.clear();
  FGroupIndex.clear();
  FJuridicalPersonIndex.clear();
  const int32_t Rows = cdsPartnerContractLoad.RecordCount();
  const int32_t Partners = FPartners->RecordCount();
  if (Rows == 0 && Partners == 0) return;
  // Both lists ascend by partner: one pass pairs every partner with its first contract row.
  TField* PartnerKey = FPartners->FieldByName(protVkcCommon::Field::Id);
  int32_t I = 1;
  auto RowPartner = [&](int32_t RecNo) {
    return VarToIntDef(cdsPartnerContractLoad.GetRecordFieldValues(RecNo, {FFields[fPartnerId]}), 0);
  };
  // Partners 3, 5, 9 and rows of partners 3, 3, 4, 9 give (3,1) and (9,4): the row of 4 is stepped
  // over, and 5 gets no entry. Rows of a partner missing from the lookup are therefore not found
  // by the queries. The pass is linear but needs both lists in ascending order, since neither
  // counter goes back.
  for (int32_t J = 1; J <= Partners && I <= Rows; ++J) {
    const int32_t P = VarToIntDef(FPartners->GetRecordFieldValues(J, {PartnerKey}), 0);
    while (I <= Rows && RowPartner(I) < P) ++I;
    if (I <= Rows && RowPartner(I) == P) {
      FContractIndex.emplace_back(P, I);
      while (I <= Rows && RowPartner(I) == P) ++I;
    }
  }
  SortIndex(FContractIndex);
  BuildSideIndexes();
}

// Collects (partner, value) pairs from a nested dataset of the partner lookup. When the source is
// missing or closed or lacks the nested field, the index stays empty, and PairExists then answers
// false.
void TvkcPartnerContractLoadData::BuildPairIndex(const char* NestedField, const char* ValueField, TPairIndex& Index) {
  Index.clear();
  if (!FPartners || !FPartners->Active() || !FPartners->FindField(NestedField)) return;
  TpulClientDataSet Nested;
  Nested.SetDataSetDataSet(FPartners);
  Nested.SetDataSetFieldName(NestedField);
  Nested.Open();
  // A cursor of its own over the rows of every partner, not only the current one's.
  std::shared_ptr<IDSCursor> Cursor;
  Nested.CreateCursor(false, Cursor);
  if (!Cursor) return;
  const std::string Fields = std::string("PartnerId;") + ValueField;
  Nested.ForEachCursorRecord(Cursor.get(), [&](IDSCursor* C) {
    Variant Values;
    Nested.GetCursorFieldValues(C, Fields, false, nullptr, false, Values);
    // Element 0 is the partner and element 1 the value, in the order of Fields. Either becomes 0
    // when it is not a number.
    Index.emplace_back(VarToIntDef(VarArrayGet(Values, {0}), 0), VarToIntDef(VarArrayGet(Values, {1}), 0));
    return false;
  });
  SortIndex(Index);
}

// Called at the end of Load, and alone from HandleAutoRefresh when a partner was saved, as groups
// and juridical persons come with the partner and not with the contracts.
void TvkcPartnerContractLoadData::BuildSideIndexes() {
  BuildPairIndex("vkc_PartnerGroup", "GroupId", FGroupIndex);
  BuildPairIndex("vkc_PartnerJuridicalPerson", "JuridicalPersonId", FJuridicalPersonIndex);
}

// Searches the sorted index and loads nothing itself: ScanPartner calls EnsureLoaded first, and a
// direct caller must do the same. RecNo is left untouched when the answer is false.
bool TvkcPartnerContractLoadData::FindPartnerFirstContract(int32_t PartnerId, int32_t& RecNo) {
  auto It = std::lower_bound(FContractIndex.begin(), FContractIndex.end(), PartnerId,
                             [](const auto& E, int32_t Key) { return E.first < Key; });
  if (It == FContractIndex.end() || It->first != PartnerId) return false;
  RecNo = It->second;
  return true;
}

// False ends the scan: the record number is past the last row or the row belongs to another
// partner. This relies on the rows of one partner standing together.
bool TvkcPartnerContractLoadData::ReadRow(int32_t RecNo, int32_t PartnerId, TRow& Row) {
  if (RecNo < 1 || RecNo > cdsPartnerContractLoad.RecordCount()) return false;
  std::vector<TField*> Present;
  std::vector<size_t> Slots;
  for (size_t I = 0; I < fCount; ++I)
    if (FFields[I]) {
      Present.push_back(FFields[I]);
      Slots.push_back(I);
    }
  // One field comes back as a bare value and several as an array, hence the two cases below. Slots
  // leads from the place in that array to the enum: if ContractType is missing, the second value
  // is ContractId and goes to slot 2.
  const Variant Values = cdsPartnerContractLoad.GetRecordFieldValues(RecNo, Present);
  for (size_t K = 0; K < Slots.size(); ++K)
    Row.Values[Slots[K]] = Present.size() == 1 ? Values : VarArrayGet(Values, {int32_t(K)});
  return Row.Int(fPartnerId) == PartnerId;
}

// Rows are tried in record order, so the first one accepted decides. Test runs between steps of a
// record number and must not reorder or reload the rows. The same Row is refilled for each record;
// slots of missing fields are not written and stay empty.
template <class F>
bool TvkcPartnerContractLoadData::ScanPartner(int32_t PartnerId, F&& Test) {
  EnsureLoaded();
  int32_t RecNo = 0;
  if (!FindPartnerFirstContract(PartnerId, RecNo)) return false;
  // Every row of the partner is visited, the last row of the contracts included.
  for (TRow Row; ReadRow(RecNo, PartnerId, Row); ++RecNo)
    if (Test(Row)) return true;
  return false;
}

// All the conditions must hold on one and the same row; two contracts that each meet half of them
// do not count. UseRootOrg chooses whether the filter is asked about the row's root organisation
// or its own.
bool TvkcPartnerContractLoadData::FindTouragencyContract(int32_t PartnerId, TvkcStatusSet StatusSet,
                                                         const Variant& NetworkId, bool NetworkOwnerOnly, bool UseRootOrg,
                                                         IvkcOrgFilter* OrgFilter, const Variant& ResponsibleId) {
  return ScanPartner(PartnerId, [&](const TRow& R) {
    return R.Int(fContractType) == vkcContractTouragency && InSet(StatusSet, R[fDocumentStatus]) &&
           Matches(NetworkId, R[fTouragencyNetworkId]) && (!NetworkOwnerOnly || VarToBoolOrFalse(R[fIsSubagencyNetworkOwner])) &&
           PassesOrg(OrgFilter, R[UseRootOrg ? fRootOrgId : fOrgId]) && Matches(ResponsibleId, R[fResponsibleId]);
  });
}

// Differs from FindTouragencyContract in comparing the root organisation with one given value, not
// through a filter object, and in not asking about the responsible person.
bool TvkcPartnerContractLoadData::FindTouragencyContractValues(int32_t PartnerId, TvkcStatusSet StatusSet,
                                                               const Variant& NetworkId, bool NetworkOwnerOnly,
                                                               const Variant& RootOrgId) {
  return ScanPartner(PartnerId, [&](const TRow& R) {
    return R.Int(fContractType) == vkcContractTouragency && InSet(StatusSet, R[fDocumentStatus]) &&
           Matches(NetworkId, R[fTouragencyNetworkId]) && (!NetworkOwnerOnly || VarToBoolOrFalse(R[fIsSubagencyNetworkOwner])) &&
           Matches(RootOrgId, R[fRootOrgId]);
  });
}

// PartnerId is the subagency holding the card. An empty OwnerTouragencyId accepts a card under any
// owner, unlike HasSubagencyCardOfOwner, where the owner has to match.
bool TvkcPartnerContractLoadData::FindSubagencyCard(int32_t PartnerId, TvkcStatusSet StatusSet,
                                                    const Variant& OwnerTouragencyId, bool UseRootOrg,
                                                    IvkcOrgFilter* OrgFilter) {
  return ScanPartner(PartnerId, [&](const TRow& R) {
    return R.Int(fContractType) == vkcContractSubagencyCard && InSet(StatusSet, R[fDocumentStatus]) &&
           Matches(OwnerTouragencyId, R[fOwnerTouragencyId]) && PassesOrg(OrgFilter, R[UseRootOrg ? fRootOrgId : fOrgId]);
  });
}

bool TvkcPartnerContractLoadData::FindCorporativeClientContract(int32_t PartnerId, TvkcStatusSet StatusSet,
                                                                bool UseRootOrg, IvkcOrgFilter* OrgFilter,
                                                                const Variant& ResponsibleId) {
  return ScanPartner(PartnerId, [&](const TRow& R) {
    return R.Int(fContractType) == vkcContractCorporativeClient && InSet(StatusSet, R[fDocumentStatus]) &&
           PassesOrg(OrgFilter, R[UseRootOrg ? fRootOrgId : fOrgId]) && Matches(ResponsibleId, R[fResponsibleId]);
  });
}

// The root organisation answered is that of the contract found; when none is found it is Null,
// never the root organisation of whatever row the scan happened to end on (a contract of another
// type or organisation).
void TvkcPartnerContractLoadData::SelectContractByOrg(int32_t ContractType, int32_t PartnerId, TvkcStatusSet StatusSet,
                                                      const Variant& OrgId, bool& Found, Variant& RootOrgId) {
  // Both answers are reset before the scan, so if loading throws, the caller does not keep values
  // from an earlier question.
  Found = false;
  RootOrgId = Variant::Null();
  Found = ScanPartner(PartnerId, [&](const TRow& R) {
    if (R.Int(fContractType) != ContractType || !InSet(StatusSet, R[fDocumentStatus]) || !Matches(OrgId, R[fOrgId]))
      return false;
    RootOrgId = R[fRootOrgId];
    return true;
  });
}

void TvkcPartnerContractLoadData::SelectTouragencyContract(int32_t PartnerId, TvkcStatusSet StatusSet,
                                                           const Variant& OrgId, bool& Found, Variant& RootOrgId) {
  SelectContractByOrg(vkcContractTouragency, PartnerId, StatusSet, OrgId, Found, RootOrgId);
}

void TvkcPartnerContractLoadData::SelectCorporativeClientContract(int32_t PartnerId, TvkcStatusSet StatusSet,
                                                                  const Variant& OrgId, bool& Found, Variant& RootOrgId) {
  SelectContractByOrg(vkcContractCorporativeClient, PartnerId, StatusSet, OrgId, Found, RootOrgId);
}

// Takes the first contract of the type in record order, whatever its organisation. Null can mean
// either that there is no such contract or that the contract has no root organisation;
// SelectContractByOrg tells the two apart through Found.
void TvkcPartnerContractLoadData::GetContractRootOrgId(int32_t ContractType, int32_t PartnerId, TvkcStatusSet StatusSet,
                                                       Variant& RootOrgId) {
  RootOrgId = Variant::Null();
  ScanPartner(PartnerId, [&](const TRow& R) {
    if (R.Int(fContractType) != ContractType || !InSet(StatusSet, R[fDocumentStatus])) return false;
    RootOrgId = R[fRootOrgId];
    return true;
  });
}

void TvkcPartnerContractLoadData::GetTouragencyContractRootOrgId(int32_t PartnerId, TvkcStatusSet StatusSet,
                                                                 Variant& RootOrgId) {
  GetContractRootOrgId(vkcContractTouragency, PartnerId, StatusSet, RootOrgId);
}

void TvkcPartnerContractLoadData::GetCorporativeClientContractRootOrgId(int32_t PartnerId, TvkcStatusSet StatusSet,
                                                                        Variant& RootOrgId) {
  GetContractRootOrgId(vkcContractCorporativeClient, PartnerId, StatusSet, RootOrgId);
}

// An empty TypeSet means any type, just as an empty StatusSet means any status. Both are tested on
// the same row.
bool TvkcPartnerContractLoadData::HasContractOfType(int32_t PartnerId, TvkcContractTypeSet TypeSet,
                                                    TvkcStatusSet StatusSet) {
  return ScanPartner(PartnerId, [&](const TRow& R) {
    return InSet(TypeSet, R[fContractType]) && InSet(StatusSet, R[fDocumentStatus]);
  });
}

bool TvkcPartnerContractLoadData::HasTouragencyContract(int32_t PartnerId, TvkcStatusSet StatusSet) {
  return HasContractOfType(PartnerId, VkcContractTypeSet({vkcContractTouragency}), StatusSet);
}

bool TvkcPartnerContractLoadData::IsSubagencyNetworkOwnerPartner(const Variant& PartnerId, TvkcStatusSet StatusSet) {
  // Answered before the scan, so an empty partner causes no load.
  if (VarIsEmptyValue(PartnerId)) return false;
  return ScanPartner(VarToIntOrZero(PartnerId), [&](const TRow& R) {
    return R.Int(fContractType) == vkcContractTouragency && InSet(StatusSet, R[fDocumentStatus]) &&
           VarToBoolOrFalse(R[fIsSubagencyNetworkOwner]);
  });
}

// Reads one field of the partner's best contract: the first in work (status 2), or else, unless
// InWorkOnly is set, the first that is not a draft (status 1). Value is Null when there is none.
void TvkcPartnerContractLoadData::GetTouragencyContractValue(int32_t PartnerId, int32_t ContractType, Variant& Value,
                                                             bool InWorkOnly, const char* Field) {
  Value = Variant::Null();
  size_t Slot = fCount;
  for (size_t I = 0; I < fCount; ++I)
    if (AnsiSameText(FieldNames[I], Field)) Slot = I;
  // An unknown field name leaves Null and causes no load.
  if (Slot == fCount) return;
  // A type outside 2 to 4 stands for any type.
  const bool AnyType = ContractType < vkcContractSubagencyCard || ContractType > vkcContractCorporativeClient;
  bool Held = false;
  ScanPartner(PartnerId, [&](const TRow& R) {
    if (!AnyType && R.Int(fContractType) != ContractType) return false;
    const int32_t Status = R.Int(fDocumentStatus);
    const bool InWork = Status == 2;
    if ((InWorkOnly && !InWork) || Status == 1) return false;
    // The first value that is not in work is held as a fallback while the scan goes on, and only a
    // contract in work may replace it. With statuses 1, 3, 3, 2 the first row is skipped, the
    // second held, the third ignored, and the fourth overwrites the value and ends the scan.
    if (Held && !InWork) return false;
    Value = R[Slot];
    Held = true;
    return InWork;
  });
}

// Looks at contracts in work only. A partner without one gives Null and so false, which means that
// false does not prove there is a contract.
bool TvkcPartnerContractLoadData::IsTouragencyContractSuspended(const Variant& PartnerId) {
  if (VarIsEmptyValue(PartnerId)) return false;
  Variant Value;
  GetTouragencyContractValue(VarToIntOrZero(PartnerId), vkcContractTouragency, Value, true, "Suspended");
  return VarToBoolOrFalse(Value);
}

void TvkcPartnerContractLoadData::GetTouragencyNetworkId(int32_t PartnerId, Variant& NetworkId) {
  GetTouragencyContractValue(PartnerId, vkcContractTouragency, NetworkId, true, "TouragencyNetworkId");
}

// The owner is compared directly and not through Matches, so an empty Touragency is no wildcard
// here. Without InWorkOnly, drafts and closed cards count too.
bool TvkcPartnerContractLoadData::HasSubagencyCardOfOwner(int32_t SubagencyId, const Variant& Touragency,
                                                          bool RequireReserveInOwnerBlocks, bool InWorkOnly) {
  return ScanPartner(SubagencyId, [&](const TRow& R) {
    if (R.Int(fContractType) != vkcContractSubagencyCard || !VarSameValues(R[fOwnerTouragencyId], Touragency)) return false;
    if (InWorkOnly && R.Int(fDocumentStatus) != 2) return false;
    return !RequireReserveInOwnerBlocks || VarToBoolOrFalse(R[fAllowReserveInOwnerBlocks]);
  });
}

bool TvkcPartnerContractLoadData::CheckPartnerContract(const Variant& Touragency, int32_t SubagencyId,
                                                       bool RequireReserveInOwnerBlocks, bool InWorkOnly) {
  if (VarIsEmptyValue(Touragency)) return false;
  // No subagency means the question is about the agency itself: its contract in work must mark it
  // as a network owner and must not be suspended. InWorkOnly and RequireReserveInOwnerBlocks play
  // no part in this case.
  if (SubagencyId == 0) {
    Variant Owner;
    GetTouragencyContractValue(VarToIntOrZero(Touragency), vkcContractTouragency, Owner, true, "IsSubagencyNetworkOwner");
    return VarToBoolOrFalse(Owner) && !IsTouragencyContractSuspended(Touragency);
  }
  return HasSubagencyCardOfOwner(SubagencyId, Variant(VarToIntOrZero(Touragency)), RequireReserveInOwnerBlocks, InWorkOnly);
}

// Starts at the partner's first pair and stops at the first match or the next partner. In (4,1),
// (4,7), (6,2), partner 4 has 1 and then 7 tried. Index must be sorted by partner.
bool TvkcPartnerContractLoadData::PairExists(const TPairIndex& Index, int32_t PartnerId,
                                             const std::function<bool(int32_t)>& Match) {
  auto It = std::lower_bound(Index.begin(), Index.end(), PartnerId, [](const auto& E, int32_t Key) { return E.first < Key; });
  for (; It != Index.end() && It->first == PartnerId; ++It)
    if (Match(It->second)) return true;
  return false;
}

// An empty Groups matches nothing and gives false, unlike the empty filters of the contract
// queries, which let everything pass.
bool TvkcPartnerContractLoadData::GetPartnerGroups(int32_t PartnerId, const TpulVariantList& Groups) {
  EnsureLoaded();
  return PairExists(FGroupIndex, PartnerId, [&](int32_t Group) { return Groups.IndexOf(Variant(Group)) >= 0; });
}

bool TvkcPartnerContractLoadData::PartnerHasJuridicalPerson(int32_t PartnerId, int32_t JuridicalPersonId) {
  EnsureLoaded();
  return PairExists(FJuridicalPersonIndex, PartnerId, [&](int32_t Person) { return Person == JuridicalPersonId; });
}

void TvkcPartnerContractLoadData::RefreshContract(int32_t ContractType, int32_t ContractId) {
  EnsureLoaded();
  // Locate also makes the row current, which ReplaceCurrentRecord below depends on. A contract
  // that is not among the loaded rows is left alone.
  if (!cdsPartnerContractLoad.Locate("ContractType;ContractId", VarArrayOf({Variant(ContractType), Variant(ContractId)}), 0))
    return;
  // The one row again from the provider, put in place of the old one (its place, and so the
  // index, stays).
  TgarClientDataSet One;
  One.SetProviderName(cdsPartnerContractLoad.ProviderName());
  One.SetAutoRefreshTag("X");
  One.SetChildConnection(cdsPartnerContractLoad.ChildConnection());
  One.SetConnectionBroker(cdsPartnerContractLoad.ConnectionBroker());
  if (cdsPartnerContractLoad.AppServer()) One.SetAppServer(cdsPartnerContractLoad.AppServer());
  // Only the definitions are copied; the two values set below then name the single contract
  // wanted.
  for (int32_t I = 0; I < cdsPartnerContractLoad.Params().Count(); ++I) {
    const TParam& P = cdsPartnerContractLoad.Params()[I];
    One.Params().CreateParam(P.DataType(), P.Name(), ptInput);
  }
  One.Params().ParamByName("ContractType").SetValue(Variant(ContractType));
  One.Params().ParamByName("ContractId").SetValue(Variant(ContractId));
  One.Open();
  // Anything but exactly one row leaves the old row in place.
  if (One.RecordCount() != 1) return;
  cdsPartnerContractLoad.ReplaceCurrentRecord(One.Data());
}

void TvkcPartnerContractLoadData::HandleAutoRefresh(const void* Sender, const std::string& Tag, Variant& Keys,
                                                    TgarAutoRefreshKind Kind) {
  static const std::pair<const char*, int32_t> ContractTags[] = {{"vko_TouragencyContract", vkcContractTouragency},
                                                                 {"vkc_CorporativeClientContract", vkcContractCorporativeClient},
                                                                 {"vko_SubagencyCard", vkcContractSubagencyCard}};
  for (const auto& [Name, Type] : ContractTags) {
    if (!AnsiSameText(Tag, Name)) continue;
    if (Kind == arkInserted || Kind == arkDeleted) {
      // Closed first because Load(false, false) leaves an open dataset as it is. An added or
      // removed row shifts the record numbers after it, so replacing one row would not be enough.
      cdsPartnerContractLoad.Close();
      Load(false, false);
      // Sent after the reload, so listeners that ask this object get the new rows. The tag matches
      // none of those handled here, so the broadcast does not start another reload.
      BroadcastAutoRefresh(Sender, "vkc_PartnerContract", Keys, Kind, true);
    } else if (Kind == arkModified && cdsPartnerContractLoad.Active()) {
      const Variant& K = Keys.Deref();
      // An array key gives its first element as the contract id; a plain key is used as it is.
      const Variant Key = VarIsArray(K) ? VarArrayGet(K, {VarArrayLowBound(K, 1)}) : K;
      if (!VarIsEmptyValue(Key)) RefreshContract(Type, VarToIntOrZero(Key));
    }
    return;
  }
  // Skipped during a load, which rebuilds these indexes itself at its end. Contract rows do not
  // change here, so their index is kept.
  if (AnsiSameText(Tag, "vkc_Partner") && (Kind == arkModified || Kind == arkInserted) && !FLoading && FPartners &&
      FPartners->Active()) {
    FLoading = true;
    struct TClear {
      bool& Flag;
      ~TClear() { Flag = false; }
    } Clear{FLoading};
    BuildSideIndexes();
  }
}
