// The price-changed dialog: the orders whose price found now differs from the price shown or
// stored before, each with its description, its old price and date (struck through) and its new
// price and date. It only informs; the user does not save an order whose new price he refuses.
#pragma once

#include <QDialog>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Variant.h"
#include "clientdata/pulDBClient.h"

class QLabel;
class QPushButton;
class TDataSource;
class TgarGridColumn;
class TgarGridDBBandedTableView;

class TvkoCustomOrderPriceChangedItem {
public:
  TvkoCustomOrderPriceChangedItem(const Variant& OldPriceDate, const Variant& NewPriceDate, const Variant& CurrencyId,
                                  const Variant& OldPrice, const Variant& NewPrice, const std::string& Description = {});
  virtual ~TvkoCustomOrderPriceChangedItem() = default;
  virtual int32_t GetServiceTypeId() const { return 0; }
  virtual std::string GetDescription() const { return FDescription; }
  Variant CurrencyId, OldPriceDate, OldPrice, NewPriceDate, NewPrice;

protected:
  std::string FDescription;
};

// An order of a kind (its service type: 1 hotel, 2 transport, 3 transfer, 100 service) with the
// description its box gives.
class TvkoOrderPriceChangedItem : public TvkoCustomOrderPriceChangedItem {
public:
  TvkoOrderPriceChangedItem(int32_t ServiceTypeId, const Variant& OldPriceDate, const Variant& NewPriceDate,
                            const Variant& CurrencyId, const Variant& OldPrice, const Variant& NewPrice,
                            const std::string& Description)
      : TvkoCustomOrderPriceChangedItem(OldPriceDate, NewPriceDate, CurrencyId, OldPrice, NewPrice, Description),
        FServiceTypeId(ServiceTypeId) {}
  int32_t GetServiceTypeId() const override { return FServiceTypeId; }

private:
  int32_t FServiceTypeId;
};

class TvkoPriceChangedOrderList {
public:
  void Add(std::unique_ptr<TvkoCustomOrderPriceChangedItem> Item) { FItems.push_back(std::move(Item)); }
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  void Clear() { FItems.clear(); }
  const TvkoCustomOrderPriceChangedItem* Item(int32_t I) const { return FItems[size_t(I)].get(); }
  // Shows the dialog over the list, which it takes over; true when closed with OK.
  static bool Execute(std::unique_ptr<TvkoPriceChangedOrderList> List, QWidget* Parent = nullptr);

private:
  std::vector<std::unique_ptr<TvkoCustomOrderPriceChangedItem>> FItems;
};

// The text of a price cell: "Цена не найдена" for an empty price, else the price with its currency.
std::string PriceChangedCellText(const Variant& Price, const Variant& CurrencyId);

class TvkoPriceChangedDialog : public QDialog {
  Q_OBJECT
public:
  explicit TvkoPriceChangedDialog(QWidget* Parent = nullptr);
  ~TvkoPriceChangedDialog() override;
  // One row per item, grouped by the order kind.
  void Fill(std::unique_ptr<TvkoPriceChangedOrderList> List);

  TpulClientDataSet dsOrders;
  QLabel* lCaption = nullptr;
  TgarGridDBBandedTableView* gvOffer = nullptr;
  TgarGridColumn* gvOrdersOrderTypeId = nullptr;  // grouped: one group row per order kind
  QPushButton* bOK = nullptr;

private:
  std::unique_ptr<TvkoPriceChangedOrderList> FList;
  TDataSource* FSource;
};

// Shows the dialog (tests answer it themselves through this hook).
using TvkoPriceChangedHook = std::function<bool(TvkoPriceChangedDialog& Dialog)>;
TvkoPriceChangedHook& PriceChangedDialogHook();
