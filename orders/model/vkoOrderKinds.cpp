/*
 * Translates order kinds and customer kinds between several numberings, and builds the customer
 * record from an open order book or from environment values. Both builders take the same path:
 * they clear the record, copy the ids, let DetectCustomerKind derive Kind from those ids and check
 * the result, and then copy the price conditions. The comparison functions tell whether two
 * customers, or two sets of price conditions, are equal. Nothing here keeps state between calls.
 */
#include "orders/model/vkoOrderKinds.h"

#include "clientdata/DB.h"
#include "clientdata/pulDataFrame.h"
#include "runtime/pulVariants.h"
#include "orders/model/vkoOrderBookIntf.h"
#include "protocol/protCustomerTypes.h"
#include "protocol/protOrderBookData.h"
#include "tourism/common/vkoEnvironment.h"

namespace BookField = protOrderBook::Field;

// The two numberings overlap without agreeing: 104 is otService as an order type but stCustom as a
// service type. So 104 gives 100 here and 105 in ServiceTypeToOrderType, and a value passed in the
// wrong coding can convert without an error. An unknown value raises.
uint8_t OrderTypeToServiceType(int32_t OrderType) {
  switch (OrderType) {
  case otAbode: return stAbode;
  case otTransp: return stTransp;
  case otTransfer: return stTransfer;
  case otService: return stService;
  case otCustom: return stCustom;
  default: throw Exception("Внутренняя ошибка! Не правильный аргумент функции OrderTypeToServiceType");
  }
}

uint8_t ServiceTypeToOrderType(int32_t ServiceTypeId) {
  switch (ServiceTypeId) {
  case stAbode: return otAbode;
  case stTransp: return otTransp;
  case stTransfer: return otTransfer;
  case stService: return otService;
  case stCustom: return otCustom;
  default: throw Exception("Внутренняя ошибка! Не правильный аргумент функции ServiceTypeToOrderType");
  }
}

// A range test is enough because the kinds run from 101 to 105 without a gap; it accepts exactly
// the values OrderTypeToServiceType converts.
bool IsOrderType(int32_t OrderType) { return OrderType >= otAbode && OrderType <= otCustom; }

// An unknown kind gives None here, where the order kind conversions raise.
int32_t CustomerKindToCustomerType(uint8_t Kind) {
  switch (Kind) {
  case ckTouragency: return protCustomerType::Touragency;
  case ckSubagency: return protCustomerType::Subagency;
  case ckCorporativeClient: return protCustomerType::CorporativeClient;
  case ckPrivatePerson: return protCustomerType::PrivatePerson;
  default: return protCustomerType::None;
  }
}

int32_t EnvironmentCustomerType(IvkoEnvironment* Env) {
  if (!Env) return protCustomerType::None;
  const int32_t Kind = Env->GetCustomerType();
  // The range is tested before the cast because narrowing to uint8_t wraps: 257 would become 1 and
  // pass for ckTouragency.
  return Kind >= 0 && Kind <= 255 ? CustomerKindToCustomerType(static_cast<uint8_t>(Kind)) : protCustomerType::None;
}

uint8_t CustomerTypeToCustomerKind(int32_t CustomerType) {
  switch (CustomerType) {
  case protCustomerType::Touragency: return ckTouragency;
  case protCustomerType::CorporativeClient: return ckCorporativeClient;
  case protCustomerType::PrivatePerson: return ckPrivatePerson;
  case protCustomerType::Subagency: return ckSubagency;
  default: return ckNone;
  }
}

// Client types are a third numbering: ckPrivatePerson is 4 as a kind and becomes 1, ckTouragency
// is 1 and becomes 3. ckNone and unknown kinds give Null.
void CustomerKindToClientType(uint8_t Kind, Variant& ClientType) {
  switch (CustomerKindToCustomerType(Kind)) {
  case protCustomerType::Touragency: ClientType = Variant(3); break;
  case protCustomerType::CorporativeClient: ClientType = Variant(4); break;
  case protCustomerType::PrivatePerson: ClientType = Variant(1); break;
  case protCustomerType::Subagency: ClientType = Variant(2); break;
  default: ClientType = Variant::Null();
  }
}

void ClearCustomerCalcPriceInfo(TvkoCustomerCalcPriceInfo& Info) {
  Info.DiscountTariffId = Variant::Null();
  Info.Currency.CurrencyId = Variant::Null();
  Info.Currency.ExchangeRuleId = Variant::Null();
}

void ClearCustomerData(TvkoCustomerData& Data) {
  Data.Customer.Kind = ckNone;
  Data.Customer.TouragencyId = Variant::Null();
  Data.Customer.SubagencyId = Variant::Null();
  Data.Customer.CorporativeClientId = Variant::Null();
  Data.Customer.PhysicalPersonId = Variant::Null();
  ClearCustomerCalcPriceInfo(Data.PriceInfo);
}

bool IsCustomerDataConsistent(const TvkoCustomerData& Data) {
  const TvkoCustomerInfo& C = Data.Customer;
  // These flags are true when the id is empty, so Agency means that no touragency is set.
  const bool Agency = VarIsEmptyValue(C.TouragencyId), Corporate = VarIsEmptyValue(C.CorporativeClientId),
             Person = VarIsEmptyValue(C.PhysicalPersonId);
  // The ids of competing kinds must be empty. A kind's own id is not demanded, but ckSubagency
  // needs the touragency it belongs to.
  switch (C.Kind) {
  case ckNone: return Agency && Corporate && Person;
  case ckTouragency: return Corporate && Person;
  case ckSubagency: return !Agency && Corporate && Person;
  case ckCorporativeClient: return Agency && Person;
  case ckPrivatePerson: return Agency && Corporate;
  default: return false;
  }
}

void CheckCustomerData(const TvkoCustomerData& Data) {
  if (!IsCustomerDataConsistent(Data)) throw Exception("Некорректная информация о покупателе");
}

void DetectCustomerKind(TvkoCustomerData& Data) {
  TvkoCustomerInfo& C = Data.Customer;
  C.Kind = ckNone;
  // The first id found decides, in the order touragency, corporate client, person. Touragency 5
  // with subagency 9 gives ckSubagency; touragency 5 alone gives ckTouragency.
  if (!VarIsEmptyValue(C.TouragencyId))
    C.Kind = VarIsEmptyValue(C.SubagencyId) ? ckTouragency : ckSubagency;
  else if (!VarIsEmptyValue(C.CorporativeClientId))
    C.Kind = ckCorporativeClient;
  else if (!VarIsEmptyValue(C.PhysicalPersonId))
    C.Kind = ckPrivatePerson;
  // The chain above stops at its first match, so a second customer shows up only here: touragency
  // 5 together with person 7 becomes ckTouragency and then raises.
  CheckCustomerData(Data);
}

void GetOrderBookCustomerData(IvkoOrderBookDataFrameAccess& Access, TvkoCustomerData& Data) {
  // The person id below is assigned only when a person row exists; without this clearing, the
  // person of an earlier customer would stay in a reused record.
  ClearCustomerData(Data);
  if (TpulCustomDataFrame* PersonFrame = Access.GetPersonDataFrame()) {
    TDataSet* Persons = PersonFrame->GetDataSet();
    if (Persons->Active() && !Persons->IsEmpty()) Data.Customer.PhysicalPersonId = Persons->FieldByName(BookField::Id)->Value();
  }
  TDataSet* Book = Access.GetOrderBookDataFrame()->GetDataSet();
  Data.Customer.TouragencyId = Book->FieldByName(BookField::TouragencyId)->Value();
  Data.Customer.SubagencyId = Book->FieldByName(BookField::SubagencyId)->Value();
  Data.Customer.CorporativeClientId = Book->FieldByName(BookField::CorporativeClientId)->Value();
  // If this raises, Data holds the ids and Kind just read, while its price conditions are still
  // Null.
  DetectCustomerKind(Data);
  Data.PriceInfo.DiscountTariffId = Book->FieldByName(BookField::DiscountTariffId)->Value();
  Data.PriceInfo.Currency.CurrencyId = Book->FieldByName(BookField::CurrencyId)->Value();
  Data.PriceInfo.Currency.ExchangeRuleId = Book->FieldByName(BookField::ExchangeRuleId)->Value();
}

void GetCustomerDataFromEnvironment(const TvkoCustomerEnvironmentValues& Environment, TvkoCustomerData& Data) {
  ClearCustomerData(Data);
  Data.Customer.TouragencyId = Environment.TouragencyId;
  Data.Customer.SubagencyId = Environment.SubagencyId;
  Data.Customer.CorporativeClientId = Environment.CorporativeClientId;
  Data.Customer.PhysicalPersonId = Environment.PhysicalPersonId;
  DetectCustomerKind(Data);
  Data.PriceInfo.DiscountTariffId = Environment.DiscountTariffId;
  Data.PriceInfo.Currency.CurrencyId = Environment.CurrencyId;
  Data.PriceInfo.Currency.ExchangeRuleId = Environment.ExchangeRuleId;
}

// Compares the kind and the four ids; the price conditions in Data play no part.
bool IsSameCustomerInfo(const TvkoCustomerInfo& Info, const TvkoCustomerData& Data) {
  const TvkoCustomerInfo& C = Data.Customer;
  return Info.Kind == C.Kind && VarSameValues(Info.TouragencyId, C.TouragencyId) &&
         VarSameValues(Info.SubagencyId, C.SubagencyId) && VarSameValues(Info.CorporativeClientId, C.CorporativeClientId) &&
         VarSameValues(Info.PhysicalPersonId, C.PhysicalPersonId);
}

// Compares price conditions alone, so two different customers with the same discount tariff,
// currency and exchange rule count as equal.
bool IsSameCustomer(const TvkoCustomerCalcPriceInfo& A, const TvkoCustomerCalcPriceInfo& B) {
  return VarSameValues(A.DiscountTariffId, B.DiscountTariffId) && VarSameValues(A.Currency.CurrencyId, B.Currency.CurrencyId) &&
         VarSameValues(A.Currency.ExchangeRuleId, B.Currency.ExchangeRuleId);
}
