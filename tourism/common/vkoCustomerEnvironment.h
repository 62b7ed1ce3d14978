// The environment of an order book's customer: one loader per kind of customer (a touragency,
// optionally with a subagency; a corporate client; a private person), each a TvkoEnvironment
// filled with the customer's environment document, which the tour-operator common server sends
// on request (call 310). The order customer box keeps one of each and reloads only when the
// customer changes.
//
//   auto Agency = std::make_shared<TvkoOrderBookTouragencyLoad>();
//   if (LoadTouragencyEnvironment(Agency, Variant(12), Variant::Null())) Agency->GetContractId();
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "clientdata/pulDBClient.h"
#include "tourism/common/vkoEnvironment.h"

class TvkoCustomCustomerEnvironmentLoadParams {
public:
  virtual ~TvkoCustomCustomerEnvironmentLoadParams() = default;
};
class TvkoTouragencyEnvironmentLoadParams : public TvkoCustomCustomerEnvironmentLoadParams {
public:
  Variant TouragencyId, SubagencyId;
};
class TvkoCorporativeClientEnvironmentLoadParams : public TvkoCustomCustomerEnvironmentLoadParams {
public:
  Variant CorporativeClientId;
};
class TvkoPersonEnvironmentLoadParams : public TvkoCustomCustomerEnvironmentLoadParams {
public:
  Variant PersonId, PersonalCardId, PersonWorkRuleId;
};

// {F4A62763-E0CB-41AB-AC94-8701FF27973C}
class IvkoCustomerEnvironmentLoader : public virtual IInterface {
public:
  // True when the environment now describes the requested customer.
  virtual bool Load(const TvkoCustomCustomerEnvironmentLoadParams& Params) = 0;
};

// {FC0741F9-0BA1-464C-8BB2-2496C2DE9A9D}
class IvkoPersonalCardEnvironment : public virtual IInterface {
public:
  virtual Variant GetPersonWorkRuleId() = 0;
  virtual Variant GetPersonalCardId() = 0;
};

// Call 310 of the tour-operator module: the environment document of a customer (the ids that do
// not apply are Null); empty when the server has none. Replaceable for tests.
using TvkoCustomerEnvironmentRequest = std::function<std::string(const Variant& TouragencyId, const Variant& SubagencyId,
                                                                 const Variant& CorporativeClientId,
                                                                 const Variant& PersonalCardId)>;
TvkoCustomerEnvironmentRequest& CustomerEnvironmentRequest();
std::string RequestCustomerEnvironment(const Variant& TouragencyId, const Variant& SubagencyId,
                                       const Variant& CorporativeClientId, const Variant& PersonalCardId);

// Reads strictly: a strict read of a document that is not loaded raises.
class TvkoOrderBookTouragencyLoad : public TvkoEnvironment, public IvkoCustomerEnvironmentLoader {
public:
  bool Load(const TvkoCustomCustomerEnvironmentLoadParams& Params) override;
  using TvkoEnvironment::Load;
  // 1 without a subagency in the document, else 2.
  int32_t GetCustomerType() override;
  Variant GetContractId() override;
  Variant GetContractDocumentNumber() override;
  Variant GetContractDocumentDate() override;
  Variant GetContractDocumentStatus() override;
  Variant GetContractSuspended() override;
  Variant GetWalletId() override;
  Variant GetPriceListId() override;
  Variant GetCommissionTariffId() override;
  Variant GetTouragencyCommissionTariffId() override;
  Variant GetSubagencyOwnerJuridicalPersonId() override;
  Variant GetSubagencyOwnerBankAccountId() override;

private:
  Variant TryOr(const char* Name, const char* Type1, const char* Type2, char Kind);
  Variant FTouragencyId = Variant::Null(), FSubagencyId = Variant::Null();
  bool FLoadedOnce = false;
};

class TvkoOrderBookCorporativeClientLoad : public TvkoEnvironment, public IvkoCustomerEnvironmentLoader {
public:
  bool Load(const TvkoCustomCustomerEnvironmentLoadParams& Params) override;
  using TvkoEnvironment::Load;
  int32_t GetCustomerType() override { return 3; }

private:
  Variant FCorporativeClientId = Variant::Null();
  bool FLoadedOnce = false;
};

class TvkoOrderBookPersonLoad : public TvkoEnvironment,
                                public IvkoCustomerEnvironmentLoader,
                                public IvkoPersonalCardEnvironment {
public:
  // The work rules: a clone of "cdsPersonWorkRuleLookup", opened here.
  TvkoOrderBookPersonLoad();
  bool Load(const TvkoCustomCustomerEnvironmentLoadParams& Params) override;
  using TvkoEnvironment::Load;
  int32_t GetCustomerType() override { return 4; }
  Variant GetPersonWorkRuleId() override;
  Variant GetPersonalCardId() override { return FPersonalCardId; }
  Variant GetPhysicalPersonId() override { return FPersonId; }
  Variant GetContractDocumentStatus() override;
  Variant GetCurrencyId() override;
  Variant GetExchangeRuleId() override;
  Variant GetPartnerOrgId() override;
  Variant GetPriceListId() override;
  Variant GetOrgJuridicalPersonId() override;
  TpulClientDataSet& PersonWorkRules() { return FPersonWorkRules; }

private:
  bool HasPersonalCard() const { return !VarIsEmptyValueOf(FPersonalCardId); }
  static bool VarIsEmptyValueOf(const Variant& V);
  Variant RuleValue(const char* Field);
  TpulClientDataSet FPersonWorkRules;
  Variant FPersonId = Variant::Null(), FPersonalCardId = Variant::Null();
};

bool LoadTouragencyEnvironment(const std::shared_ptr<IInterface>& Environment, const Variant& TouragencyId,
                               const Variant& SubagencyId);
bool LoadCorporativeClientEnvironment(const std::shared_ptr<IInterface>& Environment, const Variant& CorporativeClientId);
bool LoadPersonEnvironment(const std::shared_ptr<IInterface>& Environment, const Variant& PersonalCardId,
                           const Variant& PersonWorkRuleId, const Variant& PersonId);
