// Order kinds and customer kinds of the order book: their codings and conversions, and the
// customer record that price boxes, reservation dialogs and the customer box pass around.
#pragma once

#include <cstdint>

#include "runtime/Variant.h"

class IvkoOrderBookDataFrameAccess;
class IvkoEnvironment;

// Order kinds as OrderType (structure rows, requests, the order datasets).
enum : int32_t { otAbode = 101, otTransp = 102, otTransfer = 103, otService = 104, otCustom = 105 };
// The same kinds as ServiceTypeId (summary rows, price and penalty lines).
enum : int32_t { stAbode = 1, stTransp = 2, stTransfer = 3, stService = 100, stCustom = 104 };
// Customer kinds of the customer box.
enum : uint8_t { ckNone = 0, ckTouragency = 1, ckSubagency = 2, ckCorporativeClient = 3, ckPrivatePerson = 4 };

uint8_t OrderTypeToServiceType(int32_t OrderType);
uint8_t ServiceTypeToOrderType(int32_t ServiceTypeId);
bool IsOrderType(int32_t OrderType);

int32_t CustomerKindToCustomerType(uint8_t Kind);
uint8_t CustomerTypeToCustomerKind(int32_t CustomerType);
// The stored customer type of an environment's customer: environments number their customers as
// the customer kinds do, not as calls and books store them; 0 without an environment.
int32_t EnvironmentCustomerType(IvkoEnvironment* Env);
void CustomerKindToClientType(uint8_t Kind, Variant& ClientType);

struct TvkoCustomerInfo {
  uint8_t Kind = ckNone;
  Variant TouragencyId = Variant::Null();
  Variant SubagencyId = Variant::Null();
  Variant CorporativeClientId = Variant::Null();
  Variant PhysicalPersonId = Variant::Null();
  Variant Reserved = Variant::Null();  // carried along, neither filled nor compared here
};

struct TvkoCalcPriceCurrencyIdInfo {
  Variant CurrencyId = Variant::Null();
  Variant ExchangeRuleId = Variant::Null();
};

struct TvkoCustomerCalcPriceInfo {
  Variant DiscountTariffId = Variant::Null();
  TvkoCalcPriceCurrencyIdInfo Currency;
};

struct TvkoCustomerData {
  TvkoCustomerInfo Customer;
  TvkoCustomerCalcPriceInfo PriceInfo;
};

// What a customer environment gives for the customer record (its touragency, subagency,
// corporate client and private person, its discount tariff - its own or its price list's -,
// currency and exchange rule).
struct TvkoCustomerEnvironmentValues {
  Variant TouragencyId = Variant::Null();
  Variant SubagencyId = Variant::Null();
  Variant CorporativeClientId = Variant::Null();
  Variant PhysicalPersonId = Variant::Null();
  Variant DiscountTariffId = Variant::Null();
  Variant CurrencyId = Variant::Null();
  Variant ExchangeRuleId = Variant::Null();
};

void ClearCustomerCalcPriceInfo(TvkoCustomerCalcPriceInfo& Info);
void ClearCustomerData(TvkoCustomerData& Data);
bool IsCustomerDataConsistent(const TvkoCustomerData& Data);
// Raises "Некорректная информация о покупателе" for an inconsistent record.
void CheckCustomerData(const TvkoCustomerData& Data);
void DetectCustomerKind(TvkoCustomerData& Data);
// From the open book: its person (the person frame's first row), its customer ids and price
// conditions; raises for an inconsistent book row.
void GetOrderBookCustomerData(IvkoOrderBookDataFrameAccess& Access, TvkoCustomerData& Data);
void GetCustomerDataFromEnvironment(const TvkoCustomerEnvironmentValues& Environment, TvkoCustomerData& Data);
bool IsSameCustomerInfo(const TvkoCustomerInfo& Info, const TvkoCustomerData& Data);
bool IsSameCustomer(const TvkoCustomerCalcPriceInfo& A, const TvkoCustomerCalcPriceInfo& B);
