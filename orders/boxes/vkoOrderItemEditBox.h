// The base of every order kind's edit box: the order's header (number, supplier's order and
// invoice numbers, "Отправлено"), the pages "Главная" (the kind's own controls), "Стоимость
// заказа" (the price box) and "Документы", and the life cycle rules every kind shares: a new
// order's values, the checks before a save, the refusal to edit orders that have started or
// whose supplier contract is closed. The kind boxes derive from it (README.md).
#pragma once

#include <functional>
#include <string>

#include "orders/boxes/vkcPromoActionBx.h"
#include "orders/boxes/vkoOrderCalcPriceBx.h"
#include "orders/editor/vkoOrderEditBox.h"

class QGridLayout;
class QPushButton;
class QTabWidget;
class TgarDBCheckBox;
class TgarDBTextEdit;

// The refusals of an order edit, by the rules every kind shares.
struct TvkoOrderEditCheck {
  int32_t OrderType = 0;
  Variant BeginDate;            // BeginDate (101, 104, 105) or DepartureDateTime (102, 103)
  TDateTime Today{0.0};
  bool AgencyEdition = true;
  bool MayEditPast = false;     // the right to edit orders of past dates (outside the agency edition)
  Variant CardStatus;           // DocumentStatus of the order's one-off supplier card
  Variant ContractStatus;
  bool MayChangeClosedContract = false;
  bool IsConfirmed = false;
  bool AvoidInProgress = false;
  std::string SupplierContractText;
};
// The message of the refusal, empty when the edit is allowed.
std::string CheckOrderEdit(const TvkoOrderEditCheck& C);

// The checks of a save: "Отправлено" and "Подтверждено" need a supplier.
struct TvkoOrderSaveCheck {
  bool SentToSupplier = false;
  bool IsNeedConfirm = false;
  Variant IsConfirmed;
  bool SupplierMissing = false;
};
std::string CheckOrderSave(const TvkoOrderSaveCheck& C);

class TvkoOrderItemEditBox : public TvkoOrderBookServiceLinkBox, public IvkoOrderCalcPriceOwner {
  Q_OBJECT
public:
  TvkoOrderItemEditBox(int32_t OrderType, QWidget* Owner = nullptr);
  ~TvkoOrderItemEditBox() override;

  void Initialize(TpulCustomDataFrame* OrderFrame, std::function<int32_t()> NextOrderNumber,
                  std::function<Variant()> CurrentTourPoint, std::function<void()> RebuildAllOrders) override;
  bool AddOrder() override;
  bool ValidateOrder(std::string& Message) override;
  bool LocateOrder(const Variant& OrderNumber) override;
  void CancelOrderEdit() override;
  void RefreshOrderView() override;
  // The edit of the current order, refused by the shared rules (an exception with the message).
  void CheckOrderEditAllowed();
  // The supplier is missing: no supplier and no organisation of the order.
  virtual bool IsSupplierMissing();
  // Fills the cost page: the price box set up for the current order.
  void FillCostPage();

  // IvkoOrderCalcPriceOwner
  TpulCustomDataFrame* GetOwnerDataFrame() override { return GetDataFrame(); }
  Variant GetOrderId() override;
  std::string GetTouristName(const Variant&) override { return {}; }
  bool BuildOrderCalcRequest(Variant& LineKeys, Variant& Request) override;
  bool HasOrderPriceChanged() override { return true; }
  bool CheckInvoiceEditAllowed() override { return true; }
  Variant GetNonstandardServiceInfo() override { return Variant::Null(); }

  QWidget* pMain = nullptr;
  TgarDBTextEdit *eOrderNumber = nullptr, *eSupplierOrderNumber = nullptr, *eSupplierInvoiceNumber = nullptr;
  TgarDBCheckBox* eSentToSupplier = nullptr;
  // "Редактировать список туристов": the book's tourists in their edit dialog.
  QPushButton* bTouristList = nullptr;
  void EditTouristList();
  // The promo action of the order: chosen or reached by its code, checked for members, turned
  // into the order's special discount (and, but for a private customer, commission) tariffs.
  TvkcPromoActionBox* vkcPromoActionBox = nullptr;
  TvkcPromoActionMemberVerificationInfo MemberVerificationInfo;
  void ApplyPromoActionTariffs(const Variant& PromoActionId, bool Force);
  void GetPromoActionFilter(TvkcPromoActionFilter& Filter);
  // The member check (the member verification dialog by default; tests answer it themselves).
  std::function<bool(const TvkcPromoActionMemberVerificationInfo& Info, const Variant& Context,
                     TvkcPromoActionMemberVerificationInfo& Result)>
      OnVerifyMember;
  QTabWidget* pcOrderDataDetail = nullptr;
  QWidget *tsOrderDataDetail = nullptr, *tsCost = nullptr, *tsDocuments = nullptr;
  TvkoOrderCalcPriceBox* vkoOrderCalcPriceBox = nullptr;
  // The right to edit orders of past dates; tests and hosts may answer it.
  std::function<bool()> OnMayEditPast;

protected:
  QGridLayout* FieldLayout() override { return FFields; }

private:
  void PromoActionChosen();
  void ShowOrderPromoAction();
  std::shared_ptr<IInterface> Book() const;
  Variant FPromoActionId;  // the order's promo action when its table has no field for it
  bool FPromoInternal = false;
  QGridLayout* FFields = nullptr;
  bool FBound = false;
};

// Installs the box base as the order book editor's maker of order boxes.
void RegisterOrderItemEditBoxes();
