// Prices of the reservation dialogs keyed by a head-line number (one entry per currency, summed
// over the lines of the head line), the dated items that the transport reservation dialog lists
// (packets and services with their names and periods), and the dialog data the hotel order box
// hands the reservation dialog.
//
// A price entry is in one of three states: priced (a value), no price (no value, a currency), or
// no exchange rate (no value and no currency). The text of a price says the worst of them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "orders/model/vkoOrderKinds.h"
#include "runtime/Variant.h"
#include "runtime/pulMultiLanguage.h"

class TDataSet;
class TStream;

// Named apart: the reservation variants of the order model have dated item classes of the same
// names, and one program may not hold two classes of one name.
namespace vko_reservation_prices {

struct TvkoPriceInfo {
  Variant CurrencyId = Variant::Null(), Value = Variant::Null(), ErrorCode = Variant::Null();
  // 0 priced, 1 no price, 2 no exchange rate.
  int32_t State() const;
};

class TvkoPrice {
public:
  explicit TvkoPrice(const TvkoCalcPriceCurrencyIdInfo& Info) : CurrencyInfo(Info) {}
  virtual ~TvkoPrice() = default;
  TvkoCalcPriceCurrencyIdInfo CurrencyInfo;
  std::vector<TvkoPriceInfo> Entries;
  int32_t Count() const { return int32_t(Entries.size()); }

  // A new entry for a new currency; otherwise a value is added to the currency's entry.
  void AddPrice(const Variant& CurrencyId, const Variant& Value, const Variant& ErrorCode);
  void AddPrices(const TvkoPrice& Other);
  bool HasError(bool IgnoreMissingRate) const;
  // Empty for a quantity of 0; "Цена не найдена" / "Дублирование цены" for a missing price; the
  // missing exchange rates; else each currency's value times the quantity, joined by ", ".
  void GetText(std::string& Text, int32_t Quantity) const;
};

class TvkoHeadLinePricesHelper;

class TvkoHeadLinePrice : public TvkoPrice {
public:
  TvkoHeadLinePrice(TvkoHeadLinePricesHelper& Owner, int32_t Key);
  TvkoHeadLinePricesHelper& Owner;
  int32_t Key;
};

class TvkoHeadLinePricesHelper {
public:
  TvkoCalcPriceCurrencyIdInfo CurrencyInfo;
  int32_t Count() const { return int32_t(FItems.size()); }
  TvkoHeadLinePrice* Price(int32_t Key) const;
  void Clear() { FItems.clear(); }
  void AddLinePrice(int32_t Key, const Variant& CurrencyId, const Variant& ErrorCode, const Variant& Value);
  // Raises "HeadLine not found" for a key without a price.
  void GetHeadLine(int32_t Key, std::string& Text, int32_t Quantity) const;
  // False for a key without a price.
  bool HasError(int32_t Key, bool IgnoreMissingRate) const;
  // Rows of the key field, "CurrencyId", "IsErrorNoPrice" and "SaleTariffValue": the table is
  // rebuilt (empty when the greatest key is negative). Raises "HeadLine field not found".
  void LoadFromDataSet(TDataSet& DataSet, const std::string& KeyFieldName);

private:
  std::vector<std::unique_ptr<TvkoHeadLinePrice>> FItems;  // by key
};

class TvkoMasterDetailPricesHelper {
public:
  TvkoHeadLinePricesHelper Master, Detail, Services;
  void SetCurrencyInfo(const TvkoCalcPriceCurrencyIdInfo& Info);
};

// ---- dated items ---------------------------------------------------------------------------------

class TvkoIdItem {
public:
  virtual ~TvkoIdItem() = default;
  Variant Id = Variant::Null();
  double BeginDate = 0, EndDate = 0;
  bool Marked = false;
  // Names of an id (the display text; the name in a language): empty for plain items.
  virtual std::string GetName(const Variant&) const { return std::string(); }
  virtual std::string GetNameInLanguage(const Variant&, TpulLanguageId) const { return std::string(); }
  virtual std::string GetPeriodText() const { return std::string(); }
};

class TvkoPeriodItem : public TvkoIdItem {
public:
  std::string GetPeriodText() const override;
};

// A service of the service lookup; a service counted in units shows its days.
class TvkoServiceItem : public TvkoPeriodItem {
public:
  std::string GetName(const Variant& Id) const override;
  std::string GetNameInLanguage(const Variant& Id, TpulLanguageId Language) const override;
  std::string GetPeriodText() const override;
};

class TvkoPeriodItemList {
public:
  using TItemFactory = std::unique_ptr<TvkoIdItem> (*)();
  template <class Item>
  static TItemFactory ItemClass() {
    return [] { return std::unique_ptr<TvkoIdItem>(std::make_unique<Item>()); };
  }
  TvkoPeriodItemList(TItemFactory ItemClass, int32_t Tag) : Tag(Tag), FItemClass(ItemClass) {}
  int32_t Tag;
  TvkoIdItem& Add(const Variant& Id, double BeginDate, double EndDate);
  void Clear() { FItems.clear(); }
  int32_t Count() const { return int32_t(FItems.size()); }
  TvkoIdItem* Item(int32_t Index) const { return FItems[size_t(Index)].get(); }
  TvkoIdItem* Last() const { return FItems.empty() ? nullptr : FItems.back().get(); }
  bool HasMarked() const;
  // The distinct ids' names, in first-seen order, joined by ", ".
  void GetIdsText(TpulLanguageId Language, std::string& Text) const;
  // A line per item: the name and, for an item with a begin date, its period.
  void GetText(TpulLanguageId Language, std::string& Text) const;
  // The count (16 bits), then each id (32 bits).
  void WriteToStream(TStream& Stream) const;

private:
  TItemFactory FItemClass;
  std::vector<std::unique_ptr<TvkoIdItem>> FItems;
};

}  // namespace vko_reservation_prices
