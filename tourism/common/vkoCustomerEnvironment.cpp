/*
 * Fetches a customer's environment document and answers contract, price list and organisation
 * questions from it. The Load… functions at the end pack ids into a parameter object and pass it
 * to the loader behind the given interface; its Load compares the ids with those it holds and
 * calls RequestCustomerEnvironment when they differ. The getters then read the loaded document, so
 * a successful Load has to come first. The person loader has a second source: without a personal
 * card it answers from the work rule row on which its own cursor stands.
 */
#include "tourism/common/vkoCustomerEnvironment.h"

#include "protocol/protCheck.h"
#include "protocol/protTourism.h"
#include "runtime/pulVariants.h"
#include "connection/rotProtocolCall.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcCommonDm.h"
#include "tourism/common/vkoCommonDm.h"

// ---- the request -------------------------------------------------------------------------------------

TvkoCustomerEnvironmentRequest& CustomerEnvironmentRequest() {
  // Created on first use and shared by the whole process. A function assigned through the returned
  // reference replaces the server call for every loader until an empty one is assigned.
  static TvkoCustomerEnvironmentRequest Request;
  return Request;
}

std::string RequestCustomerEnvironment(const Variant& TouragencyId, const Variant& SubagencyId,
                                       const Variant& CorporativeClientId, const Variant& PersonalCardId) {
  if (CustomerEnvironmentRequest())
    return CustomerEnvironmentRequest()(TouragencyId, SubagencyId, CorporativeClientId, PersonalCardId);
  // Ids that hold no value go out as Null, whichever empty form the caller used.
  auto Arg = [](const Variant& V) { return VarIsEmptyValue(V) ? Variant::Null() : V; };
  std::vector<Variant> Args = {Variant(), Arg(TouragencyId), Arg(SubagencyId), Arg(CorporativeClientId),
                               Arg(PersonalCardId), Variant()};
  rotCheckCallArguments(protTourism::CustomerEnvironment, Args);
  // The by-reference flags let the server's answer come back in the last argument, Args[5], which
  // is read below; an empty answer becomes an empty string.
  CallModuleServer(GetVkoCommonServer(), protTourism::CustomerEnvironment.DispID, Args,
                   protByRefFlags(protTourism::CustomerEnvironment));
  return VarIsEmptyValue(Args[5]) ? std::string() : VarToStr(Args[5]);
}

// ---- touragency ---------------------------------------------------------------------------------------

bool TvkoOrderBookTouragencyLoad::Load(const TvkoCustomCustomerEnvironmentLoadParams& Params) {
  // The reference cast raises std::bad_cast for another kind of parameters, so each loader must be
  // given its own parameter class.
  const auto& P = dynamic_cast<const TvkoTouragencyEnvironmentLoadParams&>(Params);
  // FLoadedOnce is needed because both remembered ids start as Null: without it a first request
  // with two Nulls would pass as already loaded. After agency 12 without a subagency, the same
  // pair sends nothing, while 12 with subagency 7 asks the server again.
  if (FLoadedOnce && VarSameValues(P.TouragencyId, FTouragencyId) && VarSameValues(P.SubagencyId, FSubagencyId)) return true;
  const std::string Document = RequestCustomerEnvironment(P.TouragencyId, P.SubagencyId, Variant::Null(), Variant::Null());
  // On an empty answer the earlier document and its ids stay in place, and the next call with the
  // new ids asks again.
  if (Document.empty()) return false;
  TvkoEnvironment::Load(TGUID{}, Document);
  // The ids are recorded only after the document has loaded, so an exception above does not mark
  // the new customer as loaded.
  FTouragencyId = P.TouragencyId;
  FSubagencyId = P.SubagencyId;
  FLoadedOnce = true;
  return true;
}

int32_t TvkoOrderBookTouragencyLoad::GetCustomerType() {
  // The type comes from the loaded document, not from the ids that were requested.
  return VarIsEmptyValue(GetVariable("SubagencyId")) ? 1 : 2;
}

// The document's own value when present; else by the customer type: a lenient read for the
// agency (Kind 'l'), strict reads ('p' plain, 'b' boolean, 'd' date-time) of the named values.
Variant TvkoOrderBookTouragencyLoad::TryOr(const char* Name, const char* Type1, const char* Type2, char Kind) {
  // Example: for ContractSuspended with no such value in the document and a SubagencyId present,
  // the type is 2 and SubagencyCardContractSuspended is read as a boolean. A null Type1 or Type2
  // means that this customer type has no substitute, and the result is Null. A value that is found
  // is returned without a check for emptiness.
  Variant Value;
  const bool Present = Kind == 'b' ? TryGetBooleanVariable(Name, Value)
                       : Kind == 'd' ? TryGetFloatVariable(Name, Value)
                                     : TryGetVariable(Name, Value);
  if (Present) return Value;
  const char* Other = GetCustomerType() == 1 ? Type1 : Type2;
  if (!Other) return Variant::Null();
  switch (Kind) {
    case 'b': return ReadBoolean(Other);
    case 'd': return ReadFloat(Other);
    default: return ReadVariable(Other);
  }
}

Variant TvkoOrderBookTouragencyLoad::GetContractId() {
  Variant Value;
  if (TryGetVariable("ContractId", Value)) return Value;
  return GetCustomerType() == 1 ? GetTouragencyContractId() : GetSubagencyCardId();
}

Variant TvkoOrderBookTouragencyLoad::GetContractDocumentNumber() {
  Variant Value;
  if (TryGetVariable("ContractDocumentNumber", Value)) return Value;
  return GetCustomerType() == 1 ? GetTouragencyContractDocumentNumber() : ReadVariable("SubagencyCardNumber");
}

Variant TvkoOrderBookTouragencyLoad::GetContractDocumentDate() {
  // A subagency has no substitute date, so it gets Null unless the document carries
  // ContractDocumentDate itself.
  return TryOr("ContractDocumentDate", "TouragencyContractDocumentDate", nullptr, 'd');
}
Variant TvkoOrderBookTouragencyLoad::GetContractDocumentStatus() {
  return TryOr("ContractDocumentStatus", "TouragencyContractDocumentStatus", "SubagencyCardDocumentStatus", 'p');
}
Variant TvkoOrderBookTouragencyLoad::GetContractSuspended() {
  return TryOr("ContractSuspended", "TouragencyContractSuspended", "SubagencyCardContractSuspended", 'b');
}
Variant TvkoOrderBookTouragencyLoad::GetWalletId() { return TryOr("WalletId", "TouragencyWalletId", nullptr, 'p'); }
Variant TvkoOrderBookTouragencyLoad::GetPriceListId() { return ReadVariable("PriceListId"); }
Variant TvkoOrderBookTouragencyLoad::GetCommissionTariffId() { return ReadVariable("CommissionTariffId"); }

Variant TvkoOrderBookTouragencyLoad::GetTouragencyCommissionTariffId() {
  // The tariff is reported as the touragency's only when the document names a touragency contract.
  return VarIsEmptyValue(ReadVariable("TouragencyContractId")) ? Variant::Null() : GetCommissionTariffId();
}

Variant TvkoOrderBookTouragencyLoad::GetSubagencyOwnerJuridicalPersonId() {
  return GetCustomerType() == 2 ? ReadVariable("JuridicalPersonId") : Variant::Null();
}
Variant TvkoOrderBookTouragencyLoad::GetSubagencyOwnerBankAccountId() {
  return GetCustomerType() == 2 ? ReadVariable("OrgBankAccountId") : Variant::Null();
}

// ---- corporate client ----------------------------------------------------------------------------------

bool TvkoOrderBookCorporativeClientLoad::Load(const TvkoCustomCustomerEnvironmentLoadParams& Params) {
  const auto& P = dynamic_cast<const TvkoCorporativeClientEnvironmentLoadParams&>(Params);
  // Same rule as for the touragency: the flag keeps the initial Null from matching a first
  // request.
  if (FLoadedOnce && VarSameValues(P.CorporativeClientId, FCorporativeClientId)) return true;
  const std::string Document =
      RequestCustomerEnvironment(Variant::Null(), Variant::Null(), P.CorporativeClientId, Variant::Null());
  if (Document.empty()) return false;
  TvkoEnvironment::Load(TGUID{}, Document);
  FCorporativeClientId = P.CorporativeClientId;
  FLoadedOnce = true;
  return true;
}

// ---- private person ------------------------------------------------------------------------------------

bool TvkoOrderBookPersonLoad::VarIsEmptyValueOf(const Variant& V) { return VarIsEmptyValue(V); }

TvkoOrderBookPersonLoad::TvkoOrderBookPersonLoad() {
  FPersonWorkRules.SetName("PersonWorkRules");
  // The clone has its own cursor, so locating a rule here does not move the shared lookup. If the
  // lookup is not found, the clone stays inactive and RuleValue gives Null.
  if (TpulCustomClientDataSet* Rules = FindVkcLookup("cdsPersonWorkRuleLookup")) {
    if (!Rules->Active()) Rules->Open();
    FPersonWorkRules.CloneCursor(Rules, true);
  }
}

bool TvkoOrderBookPersonLoad::Load(const TvkoCustomCustomerEnvironmentLoadParams& Params) {
  const auto& P = dynamic_cast<const TvkoPersonEnvironmentLoadParams&>(Params);
  // Stored before the card comparison, so another person with the same card is still taken over
  // without a new request.
  FPersonId = P.PersonId;
  if (VarIsEmptyValue(P.PersonalCardId)) {
    // Forgetting the card switches HasPersonalCard to false, and makes a later return to the same
    // card request its document again.
    FPersonalCardId = Variant::Null();
    if (VarIsEmptyValue(P.PersonWorkRuleId) || !FPersonWorkRules.Active()) return false;
    // The cursor position is the result of this branch: RuleValue later reads whichever row it
    // stands on. The search is skipped when that row is already the wanted one.
    if (!FPersonWorkRules.IsEmpty() && VarSameValues(FPersonWorkRules.FieldByName("Id")->Value(), P.PersonWorkRuleId))
      return true;
    return FPersonWorkRules.LocateByKey(P.PersonWorkRuleId, 0);
  }
  // No loaded flag is needed here: an empty card has already left above, so the initial Null
  // cannot match.
  if (VarSameValues(P.PersonalCardId, FPersonalCardId)) return true;
  const std::string Document = RequestCustomerEnvironment(Variant::Null(), Variant::Null(), Variant::Null(), P.PersonalCardId);
  if (Document.empty()) return false;
  TvkoEnvironment::Load(TGUID{}, Document);
  FPersonalCardId = P.PersonalCardId;
  return true;
}

Variant TvkoOrderBookPersonLoad::RuleValue(const char* Field) {
  if (!FPersonWorkRules.Active() || FPersonWorkRules.IsEmpty()) return Variant::Null();
  TField* F = FPersonWorkRules.FindField(Field);
  return F ? F->Value() : Variant::Null();
}

Variant TvkoOrderBookPersonLoad::GetPersonWorkRuleId() {
  return HasPersonalCard() ? ReadVariable("PersonWorkRuleId") : RuleValue("Id");
}

Variant TvkoOrderBookPersonLoad::GetContractDocumentStatus() {
  Variant Value;
  if (TryGetVariable("ContractDocumentStatus", Value)) return Value;
  // Without a status in the document the rule decides: a non-zero Inactive gives 3, zero gives 2.
  return Variant(VarToIntOrZero(RuleValue("Inactive")) != 0 ? 3 : 2);
}

Variant TvkoOrderBookPersonLoad::GetCurrencyId() {
  Variant Value;
  return TryGetVariable("CurrencyId", Value) ? Value : RuleValue("CurrencyId");
}

Variant TvkoOrderBookPersonLoad::GetExchangeRuleId() {
  Variant Value;
  return TryGetVariable("ExchangeRuleId", Value) ? Value : RuleValue("ExchangeRuleId");
}

Variant TvkoOrderBookPersonLoad::GetPartnerOrgId() {
  Variant Value;
  if (TryGetVariable("PartnerOrgId", Value)) return Value;
  const Variant Rule = GetPersonWorkRuleId();
  // The rule id may come from the card's document, in which case the clone's cursor need not stand
  // on that rule. OrgId is therefore looked up by key in the shared lookup.
  TpulCustomClientDataSet* Rules = FindVkcLookup("cdsPersonWorkRuleLookup");
  if (VarIsEmptyValue(Rule) || !Rules) return Variant::Null();
  if (!Rules->Active()) Rules->Open();
  return Rules->LookupKeyValues(Rule, "OrgId", 0, Value) ? Value : Variant::Null();
}

Variant TvkoOrderBookPersonLoad::GetPriceListId() {
  // The card alone picks the source here: with a card, the rule's price list is not used as a
  // fallback.
  return HasPersonalCard() ? ReadVariable("PriceListId") : RuleValue("PriceListId");
}

Variant TvkoOrderBookPersonLoad::GetOrgJuridicalPersonId() {
  return HasPersonalCard() ? TvkoEnvironment::GetOrgJuridicalPersonId() : RuleValue("OrgJuridicalPersonId");
}

// ---- the load functions ----------------------------------------------------------------------------------

bool LoadTouragencyEnvironment(const std::shared_ptr<IInterface>& Environment, const Variant& TouragencyId,
                               const Variant& SubagencyId) {
  // A null pointer or an object that is not a loader gives an empty result here, and the function
  // returns false without a request.
  auto Loader = std::dynamic_pointer_cast<IvkoCustomerEnvironmentLoader>(Environment);
  if (!Loader) return false;
  TvkoTouragencyEnvironmentLoadParams P;
  P.TouragencyId = TouragencyId;
  P.SubagencyId = SubagencyId;
  return Loader->Load(P);
}

bool LoadCorporativeClientEnvironment(const std::shared_ptr<IInterface>& Environment, const Variant& CorporativeClientId) {
  auto Loader = std::dynamic_pointer_cast<IvkoCustomerEnvironmentLoader>(Environment);
  if (!Loader) return false;
  TvkoCorporativeClientEnvironmentLoadParams P;
  P.CorporativeClientId = CorporativeClientId;
  return Loader->Load(P);
}

bool LoadPersonEnvironment(const std::shared_ptr<IInterface>& Environment, const Variant& PersonalCardId,
                           const Variant& PersonWorkRuleId, const Variant& PersonId) {
  auto Loader = std::dynamic_pointer_cast<IvkoCustomerEnvironmentLoader>(Environment);
  if (!Loader) return false;
  TvkoPersonEnvironmentLoadParams P;
  P.PersonalCardId = PersonalCardId;
  P.PersonWorkRuleId = PersonWorkRuleId;
  P.PersonId = PersonId;
  return Loader->Load(P);
}
