// The base of every order kind's edit box: the order's header (number, supplier's order and
// invoice numbers, "Отправлено"), the pages "Главная" (the kind's own controls), "Стоимость
// заказа" (the price box) and "Документы", and the life cycle rules every kind shares: a new
// order's values, the checks before a save, the refusal to edit orders that have started or
// whose supplier contract is closed. The kind boxes derive from it (README.md).
#pragma once

#include <functional>
#include <map>
#include <string>

#include "clientdata/pulDBClient.h"
#include "orders/boxes/vkcPromoActionBx.h"
#include "orders/boxes/vkoOrderBoxRules.h"
#include "orders/boxes/vkoOrderSelectDlg.h"
#include "orders/boxes/vkoReservationResults.h"
#include "orders/boxes/vkoOrderCalcPriceBx.h"
#include "orders/editor/vkoOrderEditBox.h"

class QGridLayout;
class QPushButton;
class TvkoOrderAttachmentsPage;
class QTabWidget;
class TgarDBCheckBox;
class TgarDBDateEdit;
class TgarDBTextEdit;
struct TvkoLinkedOrderDialogTexts;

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

enum class TvkoTransferSearch { NoTour, NoTransferPoint, Searched };

class TvkoOrderItemEditBox : public TvkoOrderBookServiceLinkBox,
                             public IvkoOrderCalcPriceOwner,
                             public IvkoReservationResultsReceiver {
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
  // A view of the order of OrderFrame beside the box that edits it: it binds no handler of the
  // order's frames (they stay the editing box's), and nothing in it edits; its pages still turn.
  void InitializeViewOnly(TpulCustomDataFrame* OrderFrame);
  bool IsViewOnly() const { return FViewOnly; }
  // The current order read-only in a window of its own over the same book (a modal form).
  void ShowOrderViewOnly();

  // ---- the order's date and the supplier's mark (vkoOrderItemEditBoxLife.cpp) ----
  // "Дата заказа:", the order's moment in local time (the order keeps it in UTC): editable with
  // the right asoOrderBookCreateDateSelected outside the agency edition. A user's change asks once
  // per box whether the cost may change and makes the date the user's own (OrderDateIsManualyEdited).
  TgarDBDateEdit* eOrderDateTime = nullptr;
  bool OrderDateChangeConfirmed = false;
  virtual bool IsOrderDateFocused();
  bool ConfirmOrderDateChange();
  // While the order is edited and its date is not the user's, it follows the editor's clock.
  void RefreshOrderDateTime(TDataSet& DataSet, TDateTime NowUTC);
  void UpdateOrderDate(TDateTime Date) override;
  // "Отправлено": the user's change saves the order (asked first); a mark cleared since the
  // last save of the book is not set again before the book is saved.
  bool SentToSupplierEditing = false;
  // Whether the order has what may be sent to its supplier (the kinds answer; none in the base).
  virtual bool CanChangeSentToSupplier();
  // Whether the frame's dataset is open and holds a row (what the kinds' answers above ask).
  static bool FrameHasRows(TpulCustomDataFrame* Frame);
  // A change that concerns the supplier clears the mark of a sent order after it is applied.
  void CheckSentToSupplierAfterApply();
  virtual std::string GetResendToSupplierText();
  // A remote order's mark may be cleared (the kinds with remote orders answer).
  virtual bool CanChangeRemoteOrder() { return true; }
  // The header's editors as the rights and the order allow.
  void UpdateHeaderControls();
  // The order's confirmation state (IsConfirmedOrder) from IsNeedConfirm and IsConfirmed; set on
  // every apply of the order.
  void SetConfirmedOrderState(TDataSet& Order);
  // A line not confirmed by the supplier (its IsConfirmed false), which the user agreed to, lets the
  // order be saved without the confirmation checks (IgnoreValidateOnIsNeedConfirm); the kinds call
  // it when a line's answer changes.
  void MarkIgnoreConfirmValidation(TDataSet& Detail);
  // The same for a line the user agreed to keep waiting for its answer before the line has one.
  void MarkIgnoreConfirmValidation();
  // The order's begin and end and the time zone they are given in, from the current order row
  // by its kind: DepartureDateTime and ArrivalDateTime for transport and transfer orders, else
  // BeginDate and EndDate; the zone as GetOrderRowTimeZone reads it. Null without a row. A kind
  // whose rule differs answers itself.
  virtual Variant GetOrderBeginDate();
  virtual Variant GetOrderEndDate();
  virtual Variant GetOrderTimeZone();
  // A time of the order's zone as UTC; unchanged when the zone or the value is empty. TimeZones:
  // the server's zone table (the session's when none is given).
  Variant ConvertByOrderTimeZone(const Variant& Value, TpulCustomClientDataSet* TimeZones = nullptr);
  // The order's begin as a UTC moment (unchanged without a time zone).
  Variant GetOrderBeginMoment(TpulCustomClientDataSet* TimeZones = nullptr);
  // The promo action is fixed for an annulled order, and in the agency edition for a stored one.
  void UpdatePromoActionLock();

  // IvkoOrderCalcPriceOwner
  TpulCustomDataFrame* GetOwnerDataFrame() override { return GetDataFrame(); }
  Variant GetOrderId() override;
  std::string GetTouristName(const Variant&) override { return {}; }
  bool BuildOrderCalcRequest(Variant& LineKeys, Variant& Request) override;
  // The order's price request differs from the one it had when the box first showed its cost
  // unchanged (an order never shown so counts as changed).
  bool HasOrderPriceChanged() override;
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
  // A special tariff chosen by hand ends the order's promo action; the tariff chosen stays.
  void DropPromoAction(bool KeepDiscount);
  void GetPromoActionFilter(TvkcPromoActionFilter& Filter);
  // Whether the order may take the action the user has just chosen (the kinds refuse it, told);
  // refused, the box shows the order's action again and nothing else happens.
  virtual bool CanChoosePromoAction() { return true; }
  // After a chosen action has become the order's (its member verified, its tariffs written).
  virtual void PromoActionApplied() {}
  // The member check (the member verification dialog by default; tests answer it themselves).
  std::function<bool(const TvkcPromoActionMemberVerificationInfo& Info, const Variant& Context,
                     TvkcPromoActionMemberVerificationInfo& Result)>
      OnVerifyMember;
  QTabWidget* pcOrderDataDetail = nullptr;
  QWidget *tsOrderDataDetail = nullptr, *tsCost = nullptr, *tsDocuments = nullptr;
  TvkoOrderCalcPriceBox* vkoOrderCalcPriceBox = nullptr;
  // The right to edit orders of past dates; tests and hosts may answer it.
  std::function<bool()> OnMayEditPast;

  // ---- annulment (vkoOrderItemEditBoxLinks.cpp) ----
  // "Аннулировать заказ", "Обнуление штрафов покупателя за заказ", "Обнуление штрафов поставщика
  // за заказ", "Согласовать связаный заказ": the row of order commands under the pages.
  QWidget* pActions = nullptr;
  QPushButton *bAvoidOrder = nullptr, *bAvoidOrderCustomerPenalty = nullptr, *bAvoidOrderSupplierPenalty = nullptr,
              *bCheckLinkedTourists = nullptr;
  // Run after an order was annulled and the book saved.
  std::function<void()> OnOrderAvoided;
  // The user's rights by security object name or GUID text (the session's by default; tests answer).
  std::function<bool(const std::string& Right)> OnHasRight;
  bool HasRight(const std::string& Right);
  // Set while the box changes data itself, and while AvoidOrder runs.
  bool InternalChange = false;
  bool AvoidInProgress = false;
  virtual bool IsOrderAvoidable();
  // The right to annul (an error message when refused).
  virtual bool CanAvoidOrder();
  // The annulment: the book saved first when it has changes (asked), the kind's annulment
  // (ExecuteOrderAvoidance), the question, the save; a declined question leaves nothing behind.
  bool AvoidOrder();
  // The kind's annulment of its lines: True when something was annulled.
  virtual bool ExecuteOrderAvoidance() { return false; }
  // Zeroes the customer's or the supplier's penalties of the order ("Customer", "Supplier"); the
  // kinds reset their lines' penalties through ResetOrderPenalty.
  virtual void ClearOrderPenalties(const std::string& Prefix);
  bool IsOrderStored();
  bool IsOrderAvoidPermitted(const Variant& OrderNumber);
  bool IsAgencyOwnSupplier();
  // The agency edition's refusal to annul an order of a closed invoice (message, silent abort).
  void CheckInvoicedOrderAvoid();
  // The order's invoice state 0-8 (2 when unknown).
  int32_t GetOrderInvoiceState();
  bool CanAvoidOrderDetail(TpulCustomDataFrame* DetailFrame);
  bool CanDeleteOrderDetail(TpulCustomDataFrame* DetailFrame);
  // Zeroes the penalties of a prefix on the frame's rows (the current one only with CurrentOnly);
  // rows of a hotel packet are left; the order's penalty schedule goes when a sum was zeroed.
  void ResetOrderPenalty(TpulCustomDataFrame* Frame, bool CurrentOnly, const std::string& Prefix,
                         const std::function<void(TDataSet& DataSet)>& Callback);
  void ShowAvoidDateCorrectedNote();
  void UpdateAvoidActions();

  // ---- linked orders and linked tourists ----
  // The transfer offered after a hotel or transport order is saved: 0 group, 1 individual; 2
  // arrival (port to hotel), 0 departure.
  Variant OfferedTransferType{int32_t(0)}, OfferedTransferDirection{int32_t(2)};
  // Finds the first hotel and transport orders that no transfer serves (both datasets left on
  // them) and asks whether to create a transfer for them.
  bool OfferLinkedTransferOrder();
  // A new order of this box has gone into the book: once the book is saved (the links need the
  // saved keys), the transfer is offered for it and, when the user agrees, the editor creates it.
  void ArmLinkedTransferOffer(const Variant& OrderNumber);
  // Runs the armed offer after the save's message.
  void BookApplied() override;
  // The book's tourist's birth date (Null when not found or not given).
  Variant TouristBirthDate(const Variant& TouristId);
  // A tourist cell's hint: the tourist's caption (name and birth date) and, when it can be reckoned,
  // " (Возраст: 5 лет)" ("до года" under one) by the age method Mode (2 when empty) at the dates.
  std::string GetTouristHintText(const Variant& TouristId, const Variant& Date1, const Variant& Date2, const Variant& Mode);
  // The order's one-line description, which the price page carries; empty here, and the page then
  // names the order by its kind and number.
  virtual std::string GetOrderDescriptionText() { return {}; }
  // How the offered transfer is found for the pair (the transfer search of the tour's transfer
  // points); False: the tour has no transfer point, and nothing is offered. Unset:
  // FindOfferedTransfer.
  std::function<bool(TDataSet& Abode, TDataSet& Transp, bool& Group, bool& Individual, Variant& Direction)>
      OnFindOfferedTransfer;
  // The search of the book tour's transfer points (vko_Transfer_OrderLoadEx) for a group, else an
  // individual transfer from the transport order's arrival port to the hotel (Direction 2), else
  // from the hotel back to its departure port (Direction 0). Without the tour the offer is asked as
  // it stands; a tour without a transfer point offers nothing.
  TvkoTransferSearch FindOfferedTransfer(TDataSet& Abode, TDataSet& Transp, bool& Group, bool& Individual, Variant& Direction);
  // The linked orders to annul together with this one: the user keeps those he may annul
  // (TvkoOrderSelectDialog, or OnSelectLinkedOrders); the list keeps the chosen numbers, Chosen
  // (when given) their rows with time zone and agreement. False when the user cancelled.
  bool PrepareAvoidanceOrders(std::vector<Variant>& OrderNumbers, std::vector<TvkoAvoidanceOrderRow>* Chosen = nullptr);
  // The unannulled orders of kind Kind whose link fields (one of Links) name the order Id: their
  // numbers added to OrderNumbers once each; the numbers of those not yet stored go to NewNumbers.
  void CollectLinkedOrders(const Variant& Id, int32_t Kind, std::initializer_list<const char*> Links,
                           std::vector<Variant>& OrderNumbers, std::vector<int32_t>* NewNumbers = nullptr);
  // A linked order may be annulled with this one: the user may annul it and it was not sent to
  // its supplier (the refusal's message with ShowMessage).
  bool CanAvoidLinkedOrder(const Variant& OrderNumber, bool ShowMessage);
  std::function<bool(TvkoOrderSelectDialog& Dialog)> OnSelectLinkedOrders;
  // Agrees the order's tourists with those of its linked orders; False when there was nothing to agree.
  bool CheckLinkedTourists();
  TpulClientDataSet dsLinkedTourist;
  // The linked-order dialog over dsLinkedTourist (TvkoLinkedOrderCorrectDialog unless set).
  std::function<bool(TpulClientDataSet& LinkedTourists)> OnCorrectLinkedOrders;
  // What the kinds answer about their tourists.
  virtual TpulCustomDataFrame* GetTouristDataFrame() { return nullptr; }
  virtual bool HasLinkedTourists() { return false; }
  virtual void GetLinkedOrderTouristIds(std::vector<std::string>&) {}
  virtual bool CanDeleteTourist(const Variant& /*TouristRowId*/) { return false; }
  virtual Variant GetTouristTypeByBirthDate(const Variant& /*BirthDate*/) { return Variant::Null(); }
  virtual bool CheckTouristAge(const Variant& /*TouristId*/, const Variant& /*BirthDate*/) { return false; }
  virtual bool CheckPlaceCount(int32_t /*AddCount*/, std::string& /*ErrorText*/) { return true; }
  // Whether the orders linked to the same orders as this one disagree with them (Code 0: too many
  // tourists, 1: tourists they lack; Group: the book's orders of the same link counted together),
  // and the kind's word about it; the kinds that link their orders answer.
  virtual bool CheckLinkedOrderData(int32_t& Code, bool& Group) {
    Code = -1;
    Group = false;
    return false;
  }
  virtual void ShowLinkedOrderCheckResult(int32_t /*Code*/) {}
  // A tourist may be put on a place that does not fit their age only by a user who may settle
  // tourists by hand (never in the agency edition).
  bool CanSettleTouristManually();
  // A tourist whose age does not fit a place: such a user is asked (Ignore goes on), the others
  // are told "Турист по возрасту не может быть выбран на данное место." and refused.
  bool ConfirmTouristAgePlace();
  virtual bool AddTourist(bool /*NoSeat*/, const Variant& /*TouristId*/, const Variant& /*TouristTypeId*/) { return false; }
  virtual void DeleteCurrentTourist() {}
  virtual void AvoidSelectedDetails() {}

  // ---- documents ----
  // The order's documents on the page "Документы", for the kinds whose orders keep them (a detail
  // frame of the order's frame over their attachment table); null until such an order is shown.
  TvkoOrderAttachmentsPage* pAttachments = nullptr;
  // The right to add and delete documents and attach their files (empty: the kind has none).
  virtual std::string AttachmentRight() { return {}; }
  // Binds the page to the current order's documents, with the rights and the tourists (those of
  // the order who are not annulled) a document may name.
  void RefreshAttachments();

  // ---- reservation results ----
  bool ApplyReservationResults(const TvkoReservationResultsList& Results) override;
  // The kind applies one result to its order; False refuses the run.
  virtual bool ApplyReservationResult(TvkoReservationResults&) { return false; }
  virtual void RevertReservationResults() {}
  virtual void AfterReservationResultsApplied() {}
  bool StoreReservationIds(const TvkoReservationResultsList& Results);

protected:
  QGridLayout* FieldLayout() override { return FFields; }

protected:
  // The book's tourists (null when not at hand) and a tourist's full name in the user's language.
  TpulCustomClientDataSet* BookTourists();
  std::string TouristFullName(const Variant& TouristId);
  TpulCustomDataFrame* BookRootFrame() const;
  TDataSet* BookDataSet() const;
  // The hosting editor's book (its interfaces); none outside an editor.
  std::shared_ptr<IInterface> Book() const;
  // The book's data frames; none outside an editor or when the book does not give them.
  std::shared_ptr<IvkoOrderBookDataFrameAccess> Access() const;

private:
  void SentToSupplierChanged();
  void OrderDateEdited();
  void ShowOrderDate();
  void BindLifeCycle(TpulCustomDataFrame* OrderFrame);
  void AvoidOrderClick();
  void CheckLinkedTouristsClick();
  TvkoAvoidPermission AvoidPermission();
  std::vector<TvkoOrderTouristRow> OrderTouristRows();
  void PrepareLinkedTouristTable();
  TvkoLinkedOrderDialogTexts LinkedOrderDialogTexts();
  void ApplyLinkedTouristChanges();
  void PromoActionChosen();
  void ShowOrderPromoAction();
  Variant FPromoActionId;  // the order's promo action when its table has no field for it
  // The packed request of the order among a book's requests (Null when none is the order's).
  static Variant OrderCalcParamsOf(const Variant& Requests, const Variant& OrderId);
  bool FPromoInternal = false;
  QGridLayout* FFields = nullptr;
  bool FBound = false;
  bool FViewOnly = false;
  Variant FTransferArmed;  // the new order whose book save ends with the transfer offer
};

// Installs the box base as the order book editor's maker of order boxes.
void RegisterOrderItemEditBoxes();
