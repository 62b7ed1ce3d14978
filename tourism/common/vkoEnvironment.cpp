/*
 * Answers who the customer of an order is by reading named variables of the environment document.
 * Plain getters hand the variable straight on, while organisation, currency, price list and
 * discount tariff have a fallback when their variable can't be had, and the sales channel comes
 * from a lookup dataset by the employee's organisation. One static holder keeps the process-wide
 * environment, which GetVkoEnvironment fills on demand and SetVkoEnvironment replaces.
 * BookingBuyerArgs flattens an environment into a list of seven positional arguments.
 */
#include "tourism/common/vkoEnvironment.h"

#include "tourism/common/vkoBookingBuyer.h"

#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"

namespace {

// Reads one field of the row with the given key from the lookup dataset of that name. An empty
// key, an unknown lookup name and a key without a row all end as Null, so callers need to test
// only the value.
Variant KeyLookup(const char* LookupName, const Variant& Key, const char* Field) {
  if (VarIsEmptyValue(Key)) return Variant::Null();
  TpulCustomClientDataSet* Lookup = FindVkcLookup(LookupName);
  if (!Lookup) return Variant::Null();
  // The dataset is opened on first need and stays open afterwards, so later calls search rows that
  // are already there.
  if (!Lookup->Active()) Lookup->Open();
  Variant Value;
  if (!Lookup->LookupKeyValues(Key, Field, 0, Value)) return Variant::Null();
  return Value;
}

// The static lives inside the function, so it is constructed at the first call and can be used
// while other static objects are still being initialised. It is returned by reference because the
// getter and the setter below must change the same pointer.
std::shared_ptr<IvkoEnvironment>& HeldEnvironment() {
  static std::shared_ptr<IvkoEnvironment> Environment;
  return Environment;
}

}  // namespace

TGUID TvkoEnvironment::GetUserGUID() { return VkcEnvironment()->GetUserGUID(); }

int32_t TvkoEnvironment::GetCustomerType() { return 0; }

// The string must match the variable's name in the document; the compiler can't check it. The
// reader follows the kind of value: GetFloatVariable for dates, GetBooleanVariable for flags and
// GetVariable for keys, numbers and texts. A new getter should keep to this pairing.
Variant TvkoEnvironment::GetTouragencyId() { return GetVariable("TouragencyId"); }
Variant TvkoEnvironment::GetSubagencyId() { return GetVariable("SubagencyId"); }
Variant TvkoEnvironment::GetSubagencyCardId() { return GetVariable("SubagencyCardId"); }
Variant TvkoEnvironment::GetCorporativeClientId() { return GetVariable("CorporativeClientId"); }
Variant TvkoEnvironment::GetPhysicalPersonId() { return GetVariable("PhysicalPersonId"); }
Variant TvkoEnvironment::GetContractId() { return GetVariable("ContractId"); }
Variant TvkoEnvironment::GetContractDocumentNumber() { return GetVariable("ContractDocumentNumber"); }
Variant TvkoEnvironment::GetContractDocumentDate() { return GetFloatVariable("ContractDocumentDate"); }
Variant TvkoEnvironment::GetContractDocumentStatus() { return GetVariable("ContractDocumentStatus"); }
Variant TvkoEnvironment::GetContractSuspended() { return GetBooleanVariable("ContractSuspended"); }
Variant TvkoEnvironment::GetContractResponsibleId() { return GetVariable("ContractResponsibleId"); }
Variant TvkoEnvironment::GetReservationTimeout() { return GetVariable("ReservationTimeout"); }
Variant TvkoEnvironment::GetWalletId() { return GetVariable("WalletId"); }
Variant TvkoEnvironment::GetHasAbodeBlock() { return GetBooleanVariable("HasAbodeBlock"); }
Variant TvkoEnvironment::GetHasTranspBlock() { return GetBooleanVariable("HasTranspBlock"); }
Variant TvkoEnvironment::GetCanAccessNetworkOrders() { return GetBooleanVariable("CanAccessNetworkOrders"); }
Variant TvkoEnvironment::GetCanWalletPayment() { return GetBooleanVariable("CanWalletPayment"); }
Variant TvkoEnvironment::GetIsSubagencyOwner() { return GetBooleanVariable("IsSubagencyOwner"); }
Variant TvkoEnvironment::GetOrgActualPaymentDate() { return GetFloatVariable("OrgActualPaymentDate"); }
Variant TvkoEnvironment::GetCanAccessNetworkBlocks() { return GetBooleanVariable("CanAccessNetworkBlocks"); }
Variant TvkoEnvironment::GetPartnerContactId() { return GetVariable("PartnerContactId"); }
Variant TvkoEnvironment::GetJuridicalPersonId() { return GetVariable("JuridicalPersonId"); }
Variant TvkoEnvironment::GetPartnerBankAccountId() { return GetVariable("PartnerBankAccountId"); }
Variant TvkoEnvironment::GetReservationResponsibleId() { return GetVariable("ReservationResponsibleId"); }
Variant TvkoEnvironment::GetOrgJuridicalPersonId() { return GetVariable("OrgJuridicalPersonId"); }
Variant TvkoEnvironment::GetOrgBankAccountId() { return GetVariable("OrgBankAccountId"); }
Variant TvkoEnvironment::GetCommissionTariffId() { return GetVariable("CommissionTariffId"); }
Variant TvkoEnvironment::GetWorkRuleId() { return GetVariable("WorkRuleId"); }
Variant TvkoEnvironment::GetCommissionFeeSchemeId() { return GetVariable("CommissionFeeSchemeId"); }
Variant TvkoEnvironment::GetInternetWorkRuleId() { return GetVariable("InternetWorkRuleId"); }
Variant TvkoEnvironment::GetTransactionScheme() { return GetVariable("TransactionScheme"); }
Variant TvkoEnvironment::GetBonusSchemeId() { return GetVariable("BonusSchemeId"); }
Variant TvkoEnvironment::GetBonusSchemePeriodId() { return GetVariable("BonusSchemePeriodId"); }
Variant TvkoEnvironment::GetBonusSchemeExecutionId() { return GetVariable("BonusSchemeExecutionId"); }
Variant TvkoEnvironment::GetShareInNetworkBonusScheme() { return GetBooleanVariable("ShareInNetworkBonusScheme"); }
Variant TvkoEnvironment::GetCorporativeClientContractId() { return GetVariable("CorporativeClientContractId"); }
Variant TvkoEnvironment::GetSubagencyAllowReserveInOwnerBlocks() { return GetBooleanVariable("SubagencyAllowReserveInOwnerBlocks"); }
Variant TvkoEnvironment::GetSubagencyOwnerJuridicalPersonId() { return GetVariable("SubagencyOwnerJuridicalPersonId"); }
Variant TvkoEnvironment::GetSubagencyOwnerBankAccountId() { return GetVariable("SubagencyOwnerBankAccountId"); }
Variant TvkoEnvironment::GetSubagencyCommissionTariffId() { return GetVariable("SubagencyCommissionTariffId"); }
Variant TvkoEnvironment::GetTouragencyContractId() { return GetVariable("TouragencyContractId"); }
Variant TvkoEnvironment::GetTouragencyContractDocumentNumber() { return GetVariable("TouragencyContractDocumentNumber"); }
Variant TvkoEnvironment::GetTouragencyContractSuspended() { return GetBooleanVariable("TouragencyContractSuspended"); }
Variant TvkoEnvironment::GetTouragencyOrgJuridicalPersonId() { return GetVariable("TouragencyOrgJuridicalPersonId"); }
Variant TvkoEnvironment::GetTouragencyJuridicalPersonId() { return GetVariable("TouragencyJuridicalPersonId"); }
Variant TvkoEnvironment::GetTouragencyBankAccountId() { return GetVariable("TouragencyBankAccountId"); }
Variant TvkoEnvironment::GetTouragencyOrgBankAccountId() { return GetVariable("TouragencyOrgBankAccountId"); }
Variant TvkoEnvironment::GetTouragencyCommissionFeeSchemeId() { return GetVariable("TouragencyCommissionFeeSchemeId"); }
Variant TvkoEnvironment::GetTouragencyCommissionTariffId() { return GetVariable("TouragencyCommissionTariffId"); }
Variant TvkoEnvironment::GetTouragencyNetworkId() { return GetVariable("TouragencyNetworkId"); }

// The fallback depends on the result of TryGetVariable alone; the value it delivers is not tested
// here. The same holds for the currency and the price list below.
Variant TvkoEnvironment::GetPartnerOrgId() {
  Variant Value;
  return TryGetVariable("PartnerOrgId", Value) ? Value : GetOrgId();
}

Variant TvkoEnvironment::GetCurrencyId() {
  Variant Value;
  return TryGetVariable("CurrencyId", Value) ? Value : GetDefaultCurrencyId();
}

Variant TvkoEnvironment::GetPriceListId() {
  Variant Value;
  return TryGetVariable("PriceListId", Value) ? Value : GetDefaultPricelistId();
}

// Falls back in two steps. Without a DiscountTariffId variable the tariff is taken from the price
// list, and GetPriceListId may itself have fallen back to the default one. With price list 12, for
// example, the result is the DiscountTariffId field of row 12 in cdsPriceListLookup, or Null when
// there is no such row.
Variant TvkoEnvironment::GetDiscountTariffId() {
  Variant Value;
  if (TryGetVariable("DiscountTariffId", Value)) return Value;
  return KeyLookup("cdsPriceListLookup", GetPriceListId(), "DiscountTariffId");
}

// The list holds at most one channel, the one recorded for the employee's organisation. An
// organisation without a channel gives an empty list, not a list with 0 in it.
std::vector<int32_t> TvkoEnvironment::GetSalesChannelIds() {
  const Variant Channel = KeyLookup("cdsOrgLookup", GetOrgId(), "SalesChannelId");
  if (VarIsEmptyValue(Channel)) return {};
  return {VarToIntOrZero(Channel)};
}

// Packs the same list into a byte array for callers that need a Variant. No channels become Null
// instead of an array of length zero.
Variant TvkoEnvironment::GetSalesChannelIdArray() {
  const std::vector<int32_t> Ids = GetSalesChannelIds();
  if (Ids.empty()) return Variant::Null();
  return IntegerArrayToVarByteArray(Ids);
}

// Callers share ownership of the result, so an environment that is replaced later lives on for
// those who still hold it.
std::shared_ptr<IvkoEnvironment> GetVkoEnvironment() {
  auto& Held = HeldEnvironment();
  if (!Held) Held = std::make_shared<TvkoEnvironment>();
  return Held;
}

void SetVkoEnvironment(std::shared_ptr<IvkoEnvironment> Environment) { HeldEnvironment() = std::move(Environment); }

// The position of each value is its meaning, so the order must stay: an empty Variant first, then
// employee, corporate contract, person's contract, person, agency contract and subagency card.
// Empty values become 0, and a null environment gives 0 in the six places after the first.
std::vector<Variant> BookingBuyerArgs(IvkoEnvironment* E) {
  auto Int = [](const Variant& V) { return Variant(VarToIntOrZero(V)); };
  // GetContractId is passed on only when there is a private person. With person 15 and contract 7
  // the fourth and fifth places hold 7 and 15; without a person both hold 0, even if the contract
  // is still 7.
  const bool Person = E && !VarIsEmptyValue(E->GetPhysicalPersonId());
  return {Variant(),
          E ? Int(E->GetEmployeeId()) : Variant(0),
          E ? Int(E->GetCorporativeClientContractId()) : Variant(0),
          Person ? Int(E->GetContractId()) : Variant(0),
          E ? Int(E->GetPhysicalPersonId()) : Variant(0),
          E ? Int(E->GetTouragencyContractId()) : Variant(0),
          E ? Int(E->GetSubagencyCardId()) : Variant(0)};
}
