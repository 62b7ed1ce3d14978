// Call 310 of the tour-operator module: the environment document of an order book's customer, XML
// whose root holds a Variables element with one attribute per value (integers as decimal text,
// booleans as 1 or 0, dates as XML Schema dateTime text; a value the customer lacks is left out).
#include <cmath>
#include <cstdio>
#include <optional>

#include "appserver/AppServerCore.h"
#include "appserver/DomainTourism.h"
#include "runtime/pulFormat.h"

namespace {

// An id argument; a value that is no integer is refused, 0 counts as none.
std::optional<int64_t> Id(const Variant& V, const char* What) {
  // A missing value and a value of 0 both end as no id, so the callers need only test the
  // optional.
  if (Missing(V)) return std::nullopt;
  const Variant R = V.Resolved();
  double X = 0;
  // Strings, booleans and dates fall to the default and are refused, even when their text reads as
  // a number. The accepted types all go through a double, so 15 and 15.0 both give 15.
  switch (R.VarType()) {
  case varSmallint: case varInteger: case varShortInt: case varByte: case varWord: case varLongWord: case varInt64:
  case varSingle: case varDouble: case varCurrency: X = R.AsDouble(); break;
  default: throw Exception(std::string("Неверное значение параметра: ") + What);
  }
  // The floor test refuses fractions such as 12.5, and NaN too, since it compares unequal to
  // itself. The bound keeps the id within plus or minus 2147483647, which a double holds exactly,
  // so the cast below loses nothing. Negative whole numbers pass.
  if (X != std::floor(X) || std::fabs(X) > 2147483647.0) throw Exception(std::string("Неверное значение параметра: ") + What);
  if (X == 0) return std::nullopt;
  return static_cast<int64_t>(X);
}

// One pass over the source text, so an ampersand written by one replacement is not escaped a
// second time. The five cases are ASCII; bytes of multi-byte UTF-8 characters match none of them
// and go through unchanged.
std::string XmlAttribute(const std::string& Text) {
  std::string Out;
  for (char C : Text) switch (C) {
    case '&': Out += "&amp;"; break;
    case '<': Out += "&lt;"; break;
    case '>': Out += "&gt;"; break;
    case '"': Out += "&quot;"; break;
    case '\'': Out += "&apos;"; break;
    default: Out += C;
    }
  return Out;
}

// Collects attributes as ready text, in the order of the calls. Nothing looks for a name already
// written, and XML allows an attribute name once per element, so the code that fills one object
// must write each name a single time. Names go in as they are and have to be valid XML names;
// values are escaped in Add.
class TVariables {
public:
  void Int(const char* Name, const Variant& V) {
    if (!Missing(V)) Add(Name, std::to_string(V.AsInt64()));
  }
  // Compares with zero instead of printing the number, so a row count can be passed as it comes: 3
  // blocks give 1, no blocks give 0.
  void Bool(const char* Name, const Variant& V) {
    if (!Missing(V)) Add(Name, V.AsInt64() != 0 ? "1" : "0");
  }
  void Text(const char* Name, const Variant& V) {
    if (!Missing(V)) Add(Name, V.AsString());
  }
  // Keeps the day and drops the time: 5 March 2024 14:30 gives 2024-03-05T00:00:00. That text
  // takes 19 characters of the buffer's 32.
  void Date(const char* Name, const Variant& V) {
    if (Missing(V)) return;
    int Y = 0, M = 0, D = 0;
    DecodeDate(TDateTime(V.AsDouble()), Y, M, D);
    char Buffer[32];
    std::snprintf(Buffer, sizeof Buffer, "%04d-%02d-%02dT00:00:00", Y, M, D);
    Add(Name, Buffer);
  }
  // Leaves the collected attributes in place, so more can be added afterwards and the document
  // built again.
  std::string Document() const { return "<Environment><Variables" + FAttributes + "/></Environment>"; }

private:
  void Add(const char* Name, const std::string& Value) { FAttributes += std::string(" ") + Name + "=\"" + XmlAttribute(Value) + "\""; }
  std::string FAttributes;
};

// The first row of a query, as name → value.
struct TRow {
  std::vector<TAppServerColumn> Columns;
  std::vector<Variant> Values;
  // Tests the values, since First copies the columns whether or not a row came back.
  explicit operator bool() const { return !Values.empty(); }
  // Searches by exact name and takes the first match. That matters for the joins that select c.*
  // along with columns of r: a column of c with the same name would hide r's. A name the query
  // does not return gives null instead of an error, so a misspelt name raises nothing here.
  Variant operator[](const std::string& Name) const {
    for (size_t I = 0; I < Columns.size(); ++I)
      if (Columns[I].Name == Name) return Values[I];
    return Variant::Null();
  }
};

// Keeps Rows[0] alone, so the caller's ORDER BY decides which row wins when several match; with
// ORDER BY Id it is the one with the lowest Id.
TRow First(TAppServerDatabase& Db, const std::string& Sql, const std::vector<TAppServerParam>& Params) {
  auto R = Db.Query(Sql, Params, 1);
  TRow Row;
  Row.Columns = R.Columns;
  if (!R.Rows.empty()) Row.Values = R.Rows[0];
  return Row;
}

// The values of a touragency's contract in work (and of its subagency's card); none without one.
std::optional<TVariables> TouragencyVariables(TAppServerDatabase& Db, int64_t Touragency, std::optional<int64_t> Subagency,
                                              TRow* Contract = nullptr) {
  // Contracts 40 with status 1 and 52 and 67 with status 2 give 52: the status filter comes first,
  // then the lowest Id.
  const TRow C = First(Db, "SELECT * FROM vko_touragencycontract WHERE TouragencyId = :t AND DocumentStatus = 2 ORDER BY Id",
                       {{"t", Variant(static_cast<long long>(Touragency))}});
  if (!C) return std::nullopt;
  // Handed out before the subagency's card is looked up, so a caller can receive the contract row
  // and still get no variables. The returned optional is what has to be tested.
  if (Contract) *Contract = C;
  TVariables V;
  V.Int("TouragencyId", Variant(static_cast<long long>(Touragency)));
  V.Int("TouragencyContractId", C["Id"]);
  V.Text("TouragencyContractDocumentNumber", C["DocNumber"]);
  V.Date("TouragencyContractDocumentDate", C["DocDate"]);
  V.Int("TouragencyContractDocumentStatus", C["DocumentStatus"]);
  V.Bool("TouragencyContractSuspended", C["Suspended"]);
  V.Int("TouragencyWalletId", C["WalletId"]);
  V.Int("TouragencyNetworkId", C["TouragencyNetworkId"]);
  V.Int("TouragencyOrgJuridicalPersonId", C["OrgJuridicalPersonId"]);
  V.Int("TouragencyJuridicalPersonId", C["JuridicalPersonId"]);
  V.Int("TouragencyBankAccountId", C["BankAccountId"]);
  V.Int("TouragencyOrgBankAccountId", C["OrgBankAccountId"]);
  V.Int("TouragencyCommissionFeeSchemeId", C["CommissionFeeSchemeId"]);
  // From here the contract's values go under plain names, some of them for the second time. The
  // corporate client's document uses the same plain names for its organisation, juridical persons,
  // price list, currency and rules, so a reader can take them without knowing the kind of
  // customer.
  V.Int("PartnerOrgId", C["OrgId"]);
  V.Int("OrgJuridicalPersonId", C["OrgJuridicalPersonId"]);
  V.Int("JuridicalPersonId", C["JuridicalPersonId"]);
  V.Int("OrgBankAccountId", C["OrgBankAccountId"]);
  V.Int("PriceListId", C["PriceListId"]);
  V.Int("CurrencyId", C["CurrencyId"]);
  V.Int("ExchangeRuleId", C["ExchangeRuleId"]);
  V.Int("WorkRuleId", C["WorkRuleId"]);
  V.Int("ReservationTimeout", C["ReservationTimeout"]);
  // A count without GROUP BY returns one row even when nothing matches, so there is a value to
  // read and an agency with no blocks gets 0.
  V.Bool("HasAbodeBlock", First(Db, "SELECT count(*) AS Blocks FROM vko_touragencyabodeblock WHERE TouragencyId = :t",
                                {{"t", Variant(static_cast<long long>(Touragency))}})["Blocks"]);
  // CommissionTariffId comes from the contract in this branch and from the card after it. The
  // return at the end of the branch keeps the name from being written twice.
  if (!Subagency) {
    V.Int("PartnerBankAccountId", C["BankAccountId"]);
    V.Int("CommissionTariffId", C["CommissionTariffId"]);
    V.Int("CommissionFeeSchemeId", C["CommissionFeeSchemeId"]);
    V.Bool("CanAccessNetworkOrders", Variant(C["IsSubagencyNetworkOwner"].AsInt64() != 0));
    // A touragency books the blocks the other agencies of its network share with it (a subagency
    // does not).
    V.Bool("CanAccessNetworkBlocks",
           First(Db, "SELECT count(*) AS Blocks FROM vko_touragencyabodeblock WHERE TouragencyNetworkId = :n AND TouragencyId <> :t",
                 {{"n", C["TouragencyNetworkId"]}, {"t", Variant(static_cast<long long>(Touragency))}})["Blocks"]);
    return V;
  }
  // The card must be in work and belong to the very contract read above; a card the subagency
  // holds under another contract does not count.
  const TRow S = First(Db, "SELECT * FROM vko_subagencycard WHERE SubagencyId = :s AND TouragencyContractId = :c "
                           "AND DocumentStatus = 2 ORDER BY Id",
                       {{"s", Variant(static_cast<long long>(*Subagency))}, {"c", C["Id"]}});
  // Everything collected so far is dropped: without a card the caller gets nothing, not the
  // agency's values alone.
  if (!S) return std::nullopt;
  // A subagency buys under its owner's contract: the owner's juridical person and bank account,
  // the card's commission.
  V.Int("SubagencyId", Variant(static_cast<long long>(*Subagency)));
  V.Int("SubagencyCardId", S["Id"]);
  V.Text("SubagencyCardNumber", S["DocNumber"]);
  V.Int("SubagencyCardDocumentStatus", S["DocumentStatus"]);
  V.Bool("SubagencyCardContractSuspended", S["Suspended"]);
  V.Bool("SubagencyAllowReserveInOwnerBlocks", S["AllowReserveInOwnerBlocks"]);
  // The card's tariff goes out under the common name and again under the subagency's own. The
  // contract's tariff is not written here; AgentEnvironmentDocument adds it under a third name.
  V.Int("CommissionTariffId", S["CommissionTariffId"]);
  V.Int("SubagencyCommissionTariffId", S["CommissionTariffId"]);
  V.Int("ContractResponsibleId", S["ResponsibleId"]);
  return V;
}

// An empty string, and not a document with an empty Variables element, stands for a customer
// without a contract in work. The other document builders answer the same way.
std::string TouragencyDocument(TAppServerDatabase& Db, int64_t Touragency, std::optional<int64_t> Subagency) {
  const auto V = TouragencyVariables(Db, Touragency, Subagency);
  return V ? V->Document() : std::string();
}

std::string CorporativeClientDocument(TAppServerDatabase& Db, int64_t Client) {
  const TRow C = First(Db, "SELECT * FROM vkc_corporativeclientcontract WHERE CorporativeClientId = :k "
                           "AND DocumentStatus = 2 ORDER BY Id",
                       {{"k", Variant(static_cast<long long>(Client))}});
  if (!C) return {};
  TVariables V;
  V.Int("CorporativeClientId", Variant(static_cast<long long>(Client)));
  // The contract's Id is written twice, under the client's own name and under the plain
  // ContractId.
  V.Int("CorporativeClientContractId", C["Id"]);
  V.Int("ContractId", C["Id"]);
  V.Text("ContractDocumentNumber", C["DocNumber"]);
  V.Date("ContractDocumentDate", C["DocDate"]);
  V.Int("ContractDocumentStatus", C["DocumentStatus"]);
  V.Bool("ContractSuspended", C["Suspended"]);
  V.Int("ContractResponsibleId", C["ResponsibleId"]);
  V.Int("PartnerOrgId", C["OrgId"]);
  V.Int("OrgJuridicalPersonId", C["OrgJuridicalPersonId"]);
  V.Int("JuridicalPersonId", C["JuridicalPersonId"]);
  V.Int("PriceListId", C["PriceListId"]);
  V.Int("CommissionTariffId", C["CommissionTariffId"]);
  V.Int("CurrencyId", C["CurrencyId"]);
  V.Int("ExchangeRuleId", C["ExchangeRuleId"]);
  // Plain WalletId here, whereas TouragencyVariables writes its wallet as TouragencyWalletId and
  // leaves WalletId to AgentEnvironmentDocument.
  V.Int("WalletId", C["WalletId"]);
  V.Int("WorkRuleId", C["WorkRuleId"]);
  return V.Document();
}

std::string PersonalCardDocument(TAppServerDatabase& Db, int64_t Card) {
  // The LEFT JOIN keeps a card that has no work rule. The organisation, currency, exchange rule
  // and organisation's juridical person then come back null and are left out, while the card's own
  // values remain.
  const TRow C = First(Db, "SELECT c.*, r.OrgId, r.CurrencyId, r.ExchangeRuleId, r.OrgJuridicalPersonId FROM vkc_personalcard c "
                           "LEFT JOIN vkc_personworkrule r ON r.Id = c.PersonWorkRuleId WHERE c.Id = :c AND c.DocumentStatus = 2",
                       {{"c", Variant(static_cast<long long>(Card))}});
  if (!C) return {};
  TVariables V;
  V.Int("PersonalCardId", C["Id"]);
  V.Int("PhysicalPersonId", C["PersonId"]);
  V.Int("PersonWorkRuleId", C["PersonWorkRuleId"]);
  V.Int("PriceListId", C["PriceListId"]);
  V.Int("BonusSchemeId", C["BonusSchemeId"]);
  V.Int("WalletId", C["WalletId"]);
  V.Int("ContractDocumentStatus", C["DocumentStatus"]);
  V.Int("PartnerOrgId", C["OrgId"]);
  V.Int("CurrencyId", C["CurrencyId"]);
  V.Int("ExchangeRuleId", C["ExchangeRuleId"]);
  V.Int("OrgJuridicalPersonId", C["OrgJuridicalPersonId"]);
  return V.Document();
}

// A private person's own card as the agent client reads it: the card's values, the person it
// starts working for (the card's default customer, else its holder), the card's number and the
// operator's rule of selling through the Internet.
std::string PersonalCardAgentDocument(TAppServerDatabase& Db, int64_t Card) {
  // Hides the Id function above for the rest of this body; the card number arrives as a plain
  // integer and needs no such check.
  const Variant Id(static_cast<long long>(Card));
  const TRow C = First(Db, "SELECT c.*, r.OrgId, r.CurrencyId, r.ExchangeRuleId, r.OrgJuridicalPersonId FROM vkc_personalcard c "
                           "LEFT JOIN vkc_personworkrule r ON r.Id = c.PersonWorkRuleId WHERE c.Id = :c AND c.DocumentStatus = 2",
                       {{"c", Id}});
  if (!C) return {};
  // Several customers may be marked as default; the lowest Id is taken.
  const TRow Default = First(Db, "SELECT PersonId FROM vkc_personalcardcustomer WHERE PersonalCardId = :c AND IsDefault <> 0 "
                                 "ORDER BY Id", {{"c", Id}});
  // This rule does not depend on the card: it is the first one of the whole table not marked
  // inactive, and a null mark counts as active.
  const TRow Rule = First(Db, "SELECT Id, ReservationOrgId FROM vkc_internetworkrule WHERE COALESCE(Inactive, 0) = 0 ORDER BY Id", {});
  TVariables V;
  V.Int("PersonalCardId", C["Id"]);
  V.Int("PhysicalPersonId", C["PersonId"]);
  V.Int("DefaultPersonId", Default ? Default["PersonId"] : C["PersonId"]);
  V.Int("PersonWorkRuleId", C["PersonWorkRuleId"]);
  V.Int("PriceListId", C["PriceListId"]);
  V.Int("BonusSchemeId", C["BonusSchemeId"]);
  V.Int("WalletId", C["WalletId"]);
  // The presence of the wallet is itself the value, so a card without one has WalletId left out
  // and CanWalletPayment written as 0.
  V.Bool("CanWalletPayment", Variant(!Missing(C["WalletId"])));
  V.Text("ContractDocumentNumber", C["DocNumber"]);
  V.Int("ContractDocumentStatus", C["DocumentStatus"]);
  V.Int("PartnerOrgId", C["OrgId"]);
  V.Int("CurrencyId", C["CurrencyId"]);
  V.Int("ExchangeRuleId", C["ExchangeRuleId"]);
  V.Int("OrgJuridicalPersonId", C["OrgJuridicalPersonId"]);
  V.Int("InternetWorkRuleId", Rule["Id"]);
  V.Int("ReservationOrgId", Rule["ReservationOrgId"]);
  return V.Document();
}

}  // namespace

// Answers for one customer even when several ids are given: the touragency comes first, then the
// corporate client, then the personal card. With no id at all the result is an empty string.
std::string CustomerEnvironmentDocument(TAppServerDatabase& Db, const Variant& TouragencyId, const Variant& SubagencyId,
                                        const Variant& CorporativeClientId, const Variant& PersonalCardId) {
  // All four ids are checked before any is used, so a malformed card id is refused even when the
  // touragency alone would decide the answer.
  const auto Touragency = Id(TouragencyId, "турагентство"), Subagency = Id(SubagencyId, "субагентство");
  const auto Client = Id(CorporativeClientId, "корпоративный клиент"), Card = Id(PersonalCardId, "персональная карта");
  if (Subagency && !Touragency) throw Exception("Субагентство передано без турагентства");
  // Held until the return, so the queries behind one document run under a single lock. The
  // argument checks above need no database and stay outside it.
  std::lock_guard Guard(Db.Lock());
  if (Touragency) return TouragencyDocument(Db, *Touragency, Subagency);
  if (Client) return CorporativeClientDocument(Db, *Client);
  if (Card) return PersonalCardDocument(Db, *Card);
  return {};
}

// A positive PartnerId decides the path and the card is then ignored; the card serves only a user
// without a partner. UserGuid matters on the partner path alone.
std::string AgentEnvironmentDocument(TAppServerDatabase& Db, int64_t PartnerId, int64_t PersonalCardId, const std::string& UserGuid) {
  if (PartnerId <= 0 && PersonalCardId > 0) {
    std::lock_guard Guard(Db.Lock());
    return PersonalCardAgentDocument(Db, PersonalCardId);
  }
  if (PartnerId <= 0) return {};
  std::lock_guard Guard(Db.Lock());
  const Variant Partner(static_cast<long long>(PartnerId));
  // A subagency works under the contract of the touragency whose card it holds.
  const TRow Card = First(Db, "SELECT c.TouragencyId FROM vko_subagencycard s JOIN vko_touragencycontract c "
                              "ON c.Id = s.TouragencyContractId WHERE s.SubagencyId = :p AND s.DocumentStatus = 2 "
                              "AND c.DocumentStatus = 2 ORDER BY s.Id",
                        {{"p", Partner}});
  // Holding a card in work makes the partner a subagency, whether or not it also has a contract of
  // its own. Partner 70 with a card under touragency 12 gives touragency 12 and subagency 70;
  // partner 12 without a card gives touragency 12 and no subagency.
  const bool Subagency = static_cast<bool>(Card);
  const int64_t Touragency = Subagency ? Card["TouragencyId"].AsInt64() : PartnerId;
  TRow Contract;
  auto V = TouragencyVariables(Db, Touragency, Subagency ? std::optional<int64_t>(PartnerId) : std::nullopt, &Contract);
  if (!V) return {};
  // The agency reserves through the organisation of its contract, pays from the contract's wallet
  // and owns subagencies when it issued cards in work.
  V->Int("ReservationOrgId", Contract["OrgId"]);
  // The operator's employee responsible for the contract takes the agency's new books.
  V->Int("ReservationResponsibleId", Contract["ResponsibleId"]);
  // For a subagency CommissionTariffId already holds the card's tariff, so the contract's needs
  // this separate name.
  V->Int("TouragencyContractCommissionTariffId", Contract["CommissionTariffId"]);
  V->Int("WalletId", Contract["WalletId"]);
  V->Bool("CanWalletPayment", Variant(!Missing(Contract["WalletId"])));
  // The agent's own contract: the agency's, or the card a subagency works under.
  const TRow Own = Subagency ? First(Db, "SELECT DocNumber, DocDate, DocumentStatus, Suspended FROM vko_subagencycard "
                                         "WHERE SubagencyId = :p AND TouragencyContractId = :c AND DocumentStatus = 2 ORDER BY Id",
                                     {{"p", Partner}, {"c", Contract["Id"]}})
                             : Contract;
  V->Text("ContractDocumentNumber", Own["DocNumber"]);
  V->Date("ContractDocumentDate", Own["DocDate"]);
  V->Int("ContractDocumentStatus", Own["DocumentStatus"]);
  V->Bool("ContractSuspended", Own["Suspended"]);
  // Tuning is allowed unless it is expressly switched off: a null flag counts as 1, and a user
  // with no row gets true.
  const TRow User = First(Db, "SELECT COALESCE(CanTuneUser, 1) AS CanTuneUser FROM vko_user WHERE UserGuid = :g", {{"g", Variant(UserGuid)}});
  V->Bool("CanTuneUser", User ? User["CanTuneUser"] : Variant(true));
  // The value is left out for a subagency, while an agency gets 1 or 0 depending on whether any
  // card in work hangs on its contract.
  if (!Subagency)
    V->Bool("IsSubagencyOwner", Variant(static_cast<bool>(First(Db, "SELECT 1 AS x FROM vko_subagencycard WHERE "
                                                                   "TouragencyContractId = :c AND DocumentStatus = 2",
                                                               {{"c", Contract["Id"]}}))));
  return V->Document();
}
