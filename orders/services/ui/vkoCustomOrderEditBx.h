// The edit box of a custom order (kind 105) in the order book editor: an order whose content the
// client does not model, kept as the text OrderData typed by OrderClsid. The controller
// registered for that type shows the content in the box's panel and edits it ("Изменение
// произвольного заказа"); the box shows the order's dates, service type, supplier and contract,
// its confirmation and its tourists. A new order takes the first registered controller's type.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "orders/boxes/vkoOrderItemEditBox.h"
#include "orders/services/ui/vkcCustomOrderController.h"
#include "tourism/ui/vkcPricePopups.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class TDataSource;
class TgarGridDBTableView;
class TgarDBDateEdit;
class TvkoCustomOrderMoneyEdit;
class IvkoOrderBookDataFrameAccess;

class TvkoOrderBookCustomOrderEditBox : public TvkoOrderItemEditBox,
                                        public IvkcCustomOrderViewHost,
                                        public IvkcPriceKindProvider {
  Q_OBJECT
public:
  explicit TvkoOrderBookCustomOrderEditBox(QWidget* Owner = nullptr);
  ~TvkoOrderBookCustomOrderEditBox() override;

  void Initialize(TpulCustomDataFrame* OrderFrame, std::function<int32_t()> NextOrderNumber,
                  std::function<Variant()> CurrentTourPoint, std::function<void()> RebuildAllOrders) override;
  bool AddOrder() override;
  bool LocateOrder(const Variant& OrderNumber) override;
  void RefreshOrderView() override;
  bool DeleteOrder() override;
  TpulCustomDataFrame* GetTouristDataFrame() override;
  bool CanChangeSentToSupplier() override { return FrameHasRows(GetTouristDataFrame()); }
  std::string AttachmentRight() override { return "asoOrderBookCustomFileEdit"; }
  // The whole order annulled through the order book's annulment (its penalties priced by the server).
  bool ExecuteOrderAvoidance() override;

  // The order's controller: made for its OrderClsid (kept while the class stays the same; none
  // for an order without one), its view reloaded. Raises for an unregistered class.
  void BindCustomOrderController();
  // "Изменение произвольного заказа": the controller edits the order's data.
  bool ChangeCustomOrder();
  TGUID GetOrderClsid();
  // "Синхронизация заказа" of an order booked in a remote supplier system: the book saved first
  // (asked), the server's call 311, its protocol shown. False when there was nothing to do.
  bool SynchronizeOrder();
  TvkcCustomOrderController* Controller() const { return FController.get(); }
  // The editors' rights and visibility: costs, commission and penalties, the time limit.
  void RefreshOrder();
  // "Срок бронирования:" typed (a local moment; empty: none): the order's UTC time limit, after
  // the warning for an invoiced order.
  void TimelimitChanged();

  // IvkcPriceKindProvider: the popups choose the kind; nominal and initial costs, commission and
  // penalties are typed in the cost's currency unless another is given.
  int32_t GetPriceKind(QWidget*) override { return 0; }
  Variant GetDefaultCurrency(QWidget* Control) override;

  // IvkcCustomOrderViewHost
  QWidget* GetViewParent() override { return pCustomOrderView; }
  std::u16string GetOrderData() override;
  bool SetOrderData(const std::u16string& Data) override;

  QGroupBox* gbTop = nullptr;
  QLabel *eServiceType = nullptr, *eDates = nullptr, *eSupplier = nullptr, *eContract = nullptr,
         *eTouristQuantity = nullptr, *lStatus = nullptr, *lVoucherNumber = nullptr, *eVoucherNumber = nullptr;
  QCheckBox* eIsConfirmed = nullptr;
  // Money values: each written to the order's plain sum and currency fields as it changes.
  TvkoCustomOrderMoneyEdit *eCost = nullptr, *eNominalCostValue = nullptr, *eInitialCostValue = nullptr, *eCommission = nullptr,
                           *eCustomerPenalty = nullptr, *eSupplierPenalty = nullptr;
  TgarDBDateEdit* eTimelimit = nullptr;
  QWidget* pCustomOrderView = nullptr;
  QPushButton *bCustomOrderChange = nullptr, *bAddTourists = nullptr, *bSynchronize = nullptr;
  TgarGridDBTableView* gvVko_customordertourist = nullptr;

protected:
  QGridLayout* FieldLayout() override { return FHiddenFields; }

private:
  TDataSet* Order();
  void RefreshCustomOrderView();
  // Every tourist of the book not yet in the order joins it.
  bool AddBookTourists();

  QWidget* FHiddenHost = nullptr;
  QGridLayout* FHiddenFields = nullptr;
  std::unique_ptr<TvkcCustomOrderController> FController;
  TGUID FControllerGuid{};
  std::unique_ptr<TDataSource> FTouristSource;
};

// Installs the custom order box as the editor's box of kind 105 and registers the program's
// custom order controller.
void RegisterCustomOrderEditBox();
