// Whether an order book with orders may take another customer: every booked object (hotel and
// transport quotas, transfers and service sets by day) must stay on sale to the new customer's
// organisation. The check refuses the change with a message naming the first order that would be
// lost, or writes the sale tariffs the new customer gets into the orders. The registry dialogs use
// the same query for one hotel quota or a list of transport quotas.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "framework/garDBClient.h"
#include "runtime/Variant.h"

class IInterface;
class TDataSet;
class TpulCustomDataFrame;

// The sale tariffs of the last check's transport quotas.
class IvkoSaleTariffIdDataSetProvider {
public:
  virtual ~IvkoSaleTariffIdDataSetProvider() = default;
  virtual void GetTranspQuotaSaleTariff(const Variant& TranspQuotaId, Variant& SaleTariffId) = 0;
  virtual bool AllHaveSaleTariff() = 0;
};

inline constexpr char SCheckParamFieldMissing[] = "Не найдено поле для сборки параметра";

class TvkoOrderBookChangeCustomerCheckBox : public IvkoSaleTariffIdDataSetProvider {
public:
  // Book: the order book's interfaces (its order frames by kind, its own frame); may be null for
  // the registry dialogs' quota checks.
  explicit TvkoOrderBookChangeCustomerCheckBox(std::shared_ptr<IInterface> Book = nullptr);

  // The whole check before the customer changes to NewOrgId's: true when the change may go on.
  bool CheckOrderBookCustomer(const Variant& NewOrgId);
  // The sale tariff of one hotel quota for a customer (Null: not on sale to it).
  void CheckHotelQuotas(const Variant& HotelQuotaId, const Variant& CheckingOrgId, Variant& SaleTariffId);
  // The sale tariffs of Source's transport quotas; Provider answers them until the next check.
  void CheckTranspQuotas(TDataSet* Source, const Variant& CheckingOrgId, IvkoSaleTariffIdDataSetProvider*& Provider);
  void ClearIdParams();

  // The parameter values: distinct ids in ascending order, 4 little-endian bytes each; distinct
  // (id, day) pairs in the order the rows give them, 8 bytes each (the day counts from 1 January
  // 1900). The empty text when no row gives one. Walks DataSet from its first row to its end.
  static Variant CollectFieldIds(TDataSet& DataSet, const std::string& IdFieldName);
  static Variant CollectFieldIdDatePairs(TDataSet& DataSet, const std::string& IdFieldName, const std::string& DateFieldName);
  // The same over a data frame's dataset, its tree's positions and controls kept.
  static Variant CollectFrameIds(TpulCustomDataFrame* Frame, const std::string& IdFieldName, const std::string& DateFieldName);

  void GetTranspQuotaSaleTariff(const Variant& TranspQuotaId, Variant& SaleTariffId) override;
  bool AllHaveSaleTariff() override;

  // The query (provider vko_OrderBook_CheckOrg); tests may connect it to a server of their own.
  TgarClientDataSet cdsCheckOrders;

  struct TCheckedKind;

private:
  static Variant CollectIdDatePairs(TDataSet& DataSet, const std::string& IdFieldName, const std::function<Variant()>& DateOf);
  static Variant CollectFrameIdsBy(TpulCustomDataFrame* Frame, const std::string& IdFieldName, const std::string& DateFieldName,
                                   const std::function<Variant()>& DateOf);
  std::function<Variant()> DayReader(const TCheckedKind& Kind, TpulCustomDataFrame* Frame);
  bool CheckAgencyBlocks();
  void FillOrderParams();
  void ReportUnavailableOrder();
  std::string GetCheckedOrderNumber();
  bool UpdateSaleTariffs();
  void ApplySaleTariffs(TpulCustomDataFrame* Frame, const std::string& IdFieldName, const std::string& DateFieldName,
                        std::function<Variant()> DateOf);
  TpulCustomDataFrame* OrderFrame(int32_t Kind);
  void OpenCheck();
  std::shared_ptr<IInterface> FBook;
};
