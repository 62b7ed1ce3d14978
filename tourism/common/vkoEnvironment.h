// The customer side of an order: the agency, subagency, corporate client or private person for
// whom the user works, read from the same environment document as the employee's values (the
// attributes of its Variables element). The whole order business asks IvkoEnvironment; new
// records take their author from IvkcAuthorEnvironment.
//
// One process-wide IvkoEnvironment exists: the agency edition registers its own with
// SetVkoEnvironment when it starts; without one GetVkoEnvironment makes a plain TvkoEnvironment,
// whose document is never loaded, so that every value is Null (false) except those that fall back
// to the employee's organisation.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "tourism/common/vkcCommonClientIntf.h"
#include "tourism/common/vkcEnvironment.h"

// {A4CF0404-23BE-415D-A2B7-4B885770E555}
class IvkoEnvironment : public virtual IvkcEnvironment {
public:
  virtual TGUID GetUserGUID() = 0;
  virtual int32_t GetCustomerType() = 0;
  virtual Variant GetTouragencyId() = 0;
  virtual Variant GetSubagencyId() = 0;
  virtual Variant GetSubagencyCardId() = 0;
  virtual Variant GetCorporativeClientId() = 0;
  virtual Variant GetPhysicalPersonId() = 0;
  virtual Variant GetContractId() = 0;
  virtual Variant GetContractDocumentNumber() = 0;
  virtual Variant GetContractDocumentDate() = 0;
  virtual Variant GetContractDocumentStatus() = 0;
  virtual Variant GetContractSuspended() = 0;
  virtual Variant GetContractResponsibleId() = 0;
  virtual Variant GetReservationTimeout() = 0;
  virtual Variant GetWalletId() = 0;
  virtual Variant GetHasAbodeBlock() = 0;
  virtual Variant GetHasTranspBlock() = 0;
  virtual Variant GetCanAccessNetworkOrders() = 0;
  virtual Variant GetCanAccessNetworkBlocks() = 0;
  virtual Variant GetPartnerContactId() = 0;
  virtual Variant GetJuridicalPersonId() = 0;
  virtual Variant GetPartnerBankAccountId() = 0;
  virtual Variant GetReservationResponsibleId() = 0;
  virtual Variant GetPartnerOrgId() = 0;
  virtual Variant GetOrgJuridicalPersonId() = 0;
  virtual Variant GetOrgBankAccountId() = 0;
  virtual Variant GetSalesChannelIdArray() = 0;
  virtual std::vector<int32_t> GetSalesChannelIds() = 0;
  virtual Variant GetCommissionTariffId() = 0;
  virtual Variant GetDiscountTariffId() = 0;
  virtual Variant GetWorkRuleId() = 0;
  virtual Variant GetCommissionFeeSchemeId() = 0;
  virtual Variant GetInternetWorkRuleId() = 0;
  virtual Variant GetCurrencyId() = 0;
  virtual Variant GetPriceListId() = 0;
  virtual Variant GetTransactionScheme() = 0;
  virtual Variant GetBonusSchemeId() = 0;
  virtual Variant GetBonusSchemePeriodId() = 0;
  virtual Variant GetBonusSchemeExecutionId() = 0;
  virtual Variant GetShareInNetworkBonusScheme() = 0;
  virtual Variant GetCorporativeClientContractId() = 0;
  virtual Variant GetSubagencyAllowReserveInOwnerBlocks() = 0;
  virtual Variant GetSubagencyOwnerJuridicalPersonId() = 0;
  virtual Variant GetSubagencyOwnerBankAccountId() = 0;
  virtual Variant GetSubagencyCommissionTariffId() = 0;
  virtual Variant GetTouragencyContractId() = 0;
  virtual Variant GetTouragencyContractDocumentNumber() = 0;
  virtual Variant GetTouragencyContractSuspended() = 0;
  virtual Variant GetTouragencyOrgJuridicalPersonId() = 0;
  virtual Variant GetTouragencyJuridicalPersonId() = 0;
  virtual Variant GetTouragencyBankAccountId() = 0;
  virtual Variant GetTouragencyOrgBankAccountId() = 0;
  virtual Variant GetTouragencyCommissionFeeSchemeId() = 0;
  virtual Variant GetTouragencyCommissionTariffId() = 0;
  virtual Variant GetTouragencyNetworkId() = 0;
};

class TvkoEnvironment : public TvkcEnvironment, public IvkoEnvironment, public IvkcAuthorEnvironment {
public:
  // The logged-in user's GUID held by VkcEnvironment, whatever GUID this object was loaded with.
  TGUID GetUserGUID() override;
  // 0 here; the customer loaders and the agency edition answer their kind of customer.
  int32_t GetCustomerType() override;
  Variant GetEmployeeId() override { return TvkcEnvironment::GetEmployeeId(); }
  Variant GetOrgId() override { return TvkcEnvironment::GetOrgId(); }
  Variant GetExchangeRuleId() override { return TvkcEnvironment::GetExchangeRuleId(); }
  Variant GetTouragencyId() override;
  Variant GetSubagencyId() override;
  Variant GetSubagencyCardId() override;
  Variant GetCorporativeClientId() override;
  Variant GetPhysicalPersonId() override;
  Variant GetContractId() override;
  Variant GetContractDocumentNumber() override;
  Variant GetContractDocumentDate() override;
  Variant GetContractDocumentStatus() override;
  Variant GetContractSuspended() override;
  Variant GetContractResponsibleId() override;
  Variant GetReservationTimeout() override;
  Variant GetWalletId() override;
  Variant GetHasAbodeBlock() override;
  Variant GetHasTranspBlock() override;
  Variant GetCanAccessNetworkOrders() override;
  Variant GetCanAccessNetworkBlocks() override;
  Variant GetPartnerContactId() override;
  Variant GetJuridicalPersonId() override;
  Variant GetPartnerBankAccountId() override;
  Variant GetReservationResponsibleId() override;
  Variant GetPartnerOrgId() override;
  Variant GetOrgJuridicalPersonId() override;
  Variant GetOrgBankAccountId() override;
  Variant GetSalesChannelIdArray() override;
  std::vector<int32_t> GetSalesChannelIds() override;
  Variant GetCommissionTariffId() override;
  Variant GetDiscountTariffId() override;
  Variant GetWorkRuleId() override;
  Variant GetCommissionFeeSchemeId() override;
  Variant GetInternetWorkRuleId() override;
  Variant GetCurrencyId() override;
  Variant GetPriceListId() override;
  Variant GetTransactionScheme() override;
  Variant GetBonusSchemeId() override;
  Variant GetBonusSchemePeriodId() override;
  Variant GetBonusSchemeExecutionId() override;
  Variant GetShareInNetworkBonusScheme() override;
  Variant GetCorporativeClientContractId() override;
  Variant GetSubagencyAllowReserveInOwnerBlocks() override;
  Variant GetSubagencyOwnerJuridicalPersonId() override;
  Variant GetSubagencyOwnerBankAccountId() override;
  Variant GetSubagencyCommissionTariffId() override;
  Variant GetTouragencyContractId() override;
  Variant GetTouragencyContractDocumentNumber() override;
  Variant GetTouragencyContractSuspended() override;
  Variant GetTouragencyOrgJuridicalPersonId() override;
  Variant GetTouragencyJuridicalPersonId() override;
  Variant GetTouragencyBankAccountId() override;
  Variant GetTouragencyOrgBankAccountId() override;
  Variant GetTouragencyCommissionFeeSchemeId() override;
  Variant GetTouragencyCommissionTariffId() override;
  Variant GetTouragencyNetworkId() override;
  // The agency edition's own values: the user may pay from the wallet, the agency has
  // sub-agencies, and the date up to which its payments are accounted.
  Variant GetCanWalletPayment();
  Variant GetIsSubagencyOwner();
  Variant GetOrgActualPaymentDate();
  // IvkcAuthorEnvironment: no contact of its own.
  Variant GetContactName() override { return Variant::Null(); }
  Variant GetContactPositionId() override { return Variant::Null(); }
};

// The process-wide environment: the registered one, else a plain TvkoEnvironment made on first
// use. SetVkoEnvironment(nullptr) lets the next GetVkoEnvironment make a plain one again.
std::shared_ptr<IvkoEnvironment> GetVkoEnvironment();
void SetVkoEnvironment(std::shared_ptr<IvkoEnvironment> Environment);
