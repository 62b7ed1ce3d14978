// The edit box of a service order (kind 104) in the order book editor: the services of a tour's
// service point (excursions, insurance, visas, meals) ordered on the service board by days, the
// tourists who take them, the supplier or organisation of the contract the services are sold
// under, and the hotel stay the order belongs to. Services are chosen only on the board ("Заказать");
// the tourists follow (the free tourists of the book, or of the linked stay); a line is annulled
// with its penalty through the order book's annulment.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "boards/dialogs/vkcDateGridResourceLoadBx.h"
#include "orders/boxes/vkoOrderItemEditBox.h"
#include "orders/services/ui/vkoServiceNonstandardServiceDlg.h"
#include "orders/services/vkoServiceOrderRules.h"
#include "orders/services/vkoTourServicesEngine.h"
#include "orders/verify/vkoAvoidObjects.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QSpinBox;
class QPushButton;
class TDataSource;
class TgarGridDBTableView;
class TgarGridColumn;
class TgarSpinEditProperties;
class IgarDataControlProviderHelper;
class TField;
class TgarDBMultiLanguageEdit;
struct TvkoSvcContract;
class TpulClientDataSet;
class TpulCustomClientDataSet;
class TvkoOrderBookServiceOrderNecessaryServiceDialog;
class TvkoTourServicesLoadData;
struct TvkoSvcBook;
struct TvkoHotelSetTouristAgeInfo;
class TvkoNonstandardServicePick;
class IvkoOrderBookDataFrameAccess;

class TvkoOrderBookServiceOrderEditBox : public TvkoOrderItemEditBox, public IvkcDateGridResourceDataProvider {
  Q_OBJECT
public:
  explicit TvkoOrderBookServiceOrderEditBox(QWidget* Owner = nullptr);
  ~TvkoOrderBookServiceOrderEditBox() override;

  void Initialize(TpulCustomDataFrame* OrderFrame, std::function<int32_t()> NextOrderNumber,
                  std::function<Variant()> CurrentTourPoint, std::function<void()> RebuildAllOrders) override;
  bool AddOrder() override;
  bool LocateOrder(const Variant& OrderNumber) override;
  void RefreshOrderView() override;
  bool ValidateOrder(std::string& Message) override;
  bool DeleteOrder() override;
  TpulCustomDataFrame* GetTouristDataFrame() override { return TouristFrame(); }
  bool CanChangeSentToSupplier() override { return FrameHasRows(TouristFrame()); }
  std::string AttachmentRight() override { return "asoOrderBookServiceFileEdit"; }

  // The tour services of the book (loaded on first use).
  TvkoTourServicesLoadData& Services();
  // "Добавить услугу" under contract: the service board of the order's tour point; the chosen runs
  // become the lines and the contract follows; an order not yet booked is then for as many
  // tourists as may take them (at most the group limit), who join on "Заказать". False when the
  // user cancelled or nothing could be ordered.
  bool OrderServicesOnBoard();
  // The runs of the board become the order's lines (the board's answer, or a test's).
  bool ApplyClusters(TgarCustomClientDataSet& Clusters, std::string& Error);
  // "Добавить туриста" / "Турист БМ": the next free tourist of the book (or of the linked stay).
  // With nobody free for a seat, Ask (the user's own request) asks whether to add a row whose
  // tourist the user then picks; otherwise Error says why nothing was added.
  bool AddServiceTourist(bool NoSeat, std::string& Error, bool Ask = false);
  // "Аннулировать услугу": the current line annulled for every tourist of the order, with the
  // penalty the server computes; False when refused or cancelled.
  bool AvoidCurrentService();
  // "Аннулировать место": the current tourist's places in the order's lines annulled with their
  // penalties (a group service keeps the place unless the tourist holds the last seat); False when
  // refused or cancelled.
  bool AvoidCurrentPlace();
  // The whole order: stored, not annulled, without a necessary line, the book with a customer.
  bool IsOrderAvoidable() override;
  // The whole order annulled through the order book's annulment (its penalties priced by the server).
  bool ExecuteOrderAvoidance() override;
  void AvoidSelectedDetails() override { AvoidCurrentPlace(); }
  // A line of the order is necessary / individual; the order is in contract mode (no one-off supplier).
  bool HasNecessaryService();
  bool HasIndividualService();
  bool ByContract();
  // "Не по договору": a new order without lines switches between the services of its service set
  // under a contract and non-standard services of a one-off supplier; the contract, its partner
  // and tariffs (or the one-off supplier) are cleared. False when the order may not switch.
  bool SetContractMode(bool Value);
  // "Разовый поставщик:": the card's supplier, else its hotel, else its organisation becomes the
  // order's partner (Null: none).
  bool ChooseOnceOnlySupplier(const Variant& CardId);
  // "Добавить услугу": in contract mode the service board; otherwise a non-standard service typed
  // in its dialog becomes a service of the book and a line of the order.
  bool AddServiceLine();
  // The non-standard service defined in the book's sub-document and the line its frame adds (the
  // service period offered is the order's); false when nothing was added.
  bool AddNonstandardServiceInFrame(const Variant& Begin, const Variant& End);
  // The non-standard service and its line (the free tourists join an order without tourists).
  bool AddNonstandardLine(const TvkoServiceNonstandardServiceDialog::TValues& Values, std::string& Error);
  // The "Услуга" cell of a non-standard line picks another of the book's non-standard services:
  // the line names it and takes its type and method; a stored line keeps a service. False when
  // nothing changed.
  bool ChooseNonstandardService(const Variant& ServiceId);
  // The cell's button: empty, a new service is defined as "Добавить услугу" does; filled, the
  // service's sub-document opens on it, and the line shows what was saved.
  bool NonstandardServiceButton(const Variant& ServiceId);
  // The non-standard service dialog (shown modally unless a test answers).
  std::function<bool(TvkoServiceNonstandardServiceDialog& Dialog)> OnNonstandardDialog;
  // Neither a supplier, a contract nor a one-off supplier.
  bool IsSupplierMissing() override;
  // "Обязательные услуги": the necessary services proposed for the book's tourists and stays,
  // offered in their dialog; the chosen ones are stored as service orders of the book (new orders
  // in groups of their limit, tourists joining orders that already hold the service). False when
  // nothing was proposed, the user cancelled or the store stopped (nothing written then).
  bool OfferNecessaryServices();
  // The necessary-service dialog (shown modally unless a test answers).
  std::function<bool(TvkoOrderBookServiceOrderNecessaryServiceDialog& Dialog)> OnNecessaryDialog;
  // The single contract valid for the order's period becomes the order's supplier or organisation.
  void PickContractForPeriod();
  // The linked hotel order chosen in the header (Null: none); with services already ordered the user
  // is asked first, and they go with their tourists. False when refused.
  bool SetLinkedAbodeOrder(const Variant& AbodeOrderId);
  int32_t LineCount();
  int32_t TouristCount();
  // "Заказать": the order booked for as many tourists as "Количество туристов:" asks (outside a
  // contract or in a stop-sale by request, asked first and left unconfirmed); pressed
  // ("Заказано", not yet saved) the booking is taken back after the question.
  bool ReserveOrder();
  // Adds up to TouristQuantity free tourists (the first refusal stops) and stamps the booking
  // moment; the quantity becomes the number added. False when none was added.
  bool FillOrderTourists(bool Unconfirmed);
  // Linked orders: the order's stay (not annulled) gives the tourists the order agrees with
  // ("Согласовать связаный заказ", not for an order with a necessary line).
  bool HasLinkedTourists() override;
  void GetLinkedOrderTouristIds(std::vector<std::string>& List) override;
  // Another service order of the book serves the same stay: Keys is the stay.
  bool FindLinkedOrders(Variant& Keys);
  // Whether the order's tourists disagree with its stay's (Group: with the book's other orders of
  // the stay counted together); Code 0 too many tourists, 1 tourists the stay lacks, -1 none.
  bool CheckLinkedOrderData(int32_t& Code, bool& Group) override;
  void ShowLinkedOrderCheckResult(int32_t Code) override;
  // The tourist limit of the order's group services under its contract (0: none).
  int32_t GetGroupTouristLimit();
  // The order's tourists without a seat (not annulled), and how many tourists it is for.
  int32_t NoSeatTouristCount();
  // The tourist rows not annulled; the counts of those without a seat and of the annulled rows are
  // kept (NoSeatTouristCounted, AvoidedTouristCount).
  int32_t RecountTourists();
  int32_t NoSeatTouristCounted() const { return FTouristCounts.NoSeatTouristCount; }
  int32_t AvoidedTouristCount() const { return FTouristCounts.AvoidedTouristCount; }
  // Whether a tourist with a seat may be added: the order has a line, its group services' limit is
  // not passed, the tourists' frame allows a new row.
  bool CanAddTourist();
  // The confirmation a new tourist row with a seat starts with: awaited (false) once a line of the
  // order awaits its confirmation, kept until the tourists are cleared, the order is shown anew or
  // the confirmations are reset; Null where none is needed.
  Variant GetDefaultIsConfirmed();
  int32_t OrderTouristQuantity();
  // Count tourists with a seat leave the order from its last row backwards (annulled rows and
  // tourists without a seat stay), then tourists without a seat when too few seats would be left
  // for them; the walks stop at the first row. The number removed.
  int32_t RemoveTourists(int32_t Count);
  // Whether a tourist of the book fits a row of the given type (BirthDate empty: the tourist's):
  // outside a contract always; a tourist of the service set's no-seat ages always; one without a
  // type by the type his age gives (no type, or the no-seat one, does not fit); else the type's
  // ages at the order's begin; and never one younger than the set admits.
  bool IsTouristMismatch(const Variant& TouristId, const Variant& BirthDate, const Variant& TouristTypeId);
  // A type by age among the types the order's services are sold to when they include an individual
  // service (or no group one); else 1.
  Variant GetTouristTypeByBirthDate(const Variant& BirthDate) override;
  // The tourist picked in a row's cell fits its type, or a user who may settle tourists by hand
  // lets him in; False refuses him.
  bool CheckChosenTourist(const Variant& TouristId);
  // How the tourists' ages are counted (the service set's TouristAgeMethod): the order's set while
  // it has lines, else the set of its latest annulled service among the tour's services; Null when
  // neither is known.
  Variant GetTouristAgeMethod();
  // While the order has lines and no tourist is booked, "Количество туристов:" offers every
  // candidate (the linked stay's tourists, else the book's), at most the group limit.
  void UpdateTouristQuantity();
  // What follows any change of the lines: the quantity offered, the header and buttons.
  void AfterServiceLinesChanged();
  // Every tourist awaits the supplier's confirmation again.
  void ResetTouristConfirmations();
  // Every tourist row deleted, the booking moment and the quantity cleared.
  void ClearTourists();

  // The cells of the focused line the user may edit, the amount's maximum by its method, and the
  // cost columns by the user's rights ("Стоимость", "Исходная стоимость", "Номинальная
  // стоимость", "Комиссия"): a standard line's period, amount and voucher flag change only on the
  // board; a non-standard line's are typed here.
  void UpdateServiceColumns();
  // The user may change costs (not in the agency edition).
  bool CanChangeCost();
  // The current line deleted as the user asks it ("Удалить"): a stored line can only be annulled
  // (asked); the only line of a new order takes the order with it (asked); another new line just
  // goes. False when nothing was deleted.
  bool DeleteCurrentLine();

  // IvkcDateGridResourceDataProvider (the service board)
  void FillBoardData(TvkcResourceLoadBoxParams& Params, TgarCustomClientDataSet& Lines,
                     TgarCustomClientDataSet& Cells) override;
  void PrepareBoardSelection(TvkcResourceLoadBoxParams& Params, TgarCustomClientDataSet& Clusters) override;
  void ApplyBoardSelection(TvkcResourceLoadBoxParams& Params, TgarCustomClientDataSet& Clusters) override;

  // The board dialog (ExecuteDateGridSelectionDialog unless a test answers).
  std::function<bool(TvkoOrderBookServiceOrderEditBox& Box, TvkcResourceLoadBoxParams& Params)> OnOrderOnBoard;

  // The supplier or organisation of the contract, chosen among those whose contracts sell the
  // order's services (each read-only while the other holds a value). A partner in stop-sale is
  // taken only by a user who may order during stop-sale and ignores the warning; the contract and
  // its tariffs follow the choice.
  bool ChoosePartner(const Variant& PartnerId, bool IsSupplier);
  // The partner's contracts still sell the order's begin (stop-sale period before it, in the
  // service set's zone) / a line of the order is in stop-sale but may be ordered by request.
  bool IsPartnerValid(int32_t PartnerId, bool IsSupplier);
  bool IsPartnerAvailable();
  // The service is in stop-sale over [Begin, End] (its sale period before the begin has run out, in
  // the service set's zone) but may still be ordered by request.
  bool IsStopSaleByRequest(const Variant& ServiceId, double Begin, double End);
  // The board's new runs (no stored line): a run in stop-sale by request asks once, for an order with
  // tourists, whether its places may wait for confirmation (Cancel or Ignore); a run that needs the
  // supplier's confirmation asks whether to go on. False when the user cancelled.
  bool ConfirmNewRuns(TgarCustomClientDataSet& Clusters);
  // "По договору данного поставщика/организации наступила остановка продажи. Продолжить?".
  bool ConfirmStopSale();
  // The warning answered (a message box unless a test answers).
  std::function<bool(const std::string& Text, bool MayIgnore)> OnStopSaleWarning;

  QGroupBox* gbTop = nullptr;
  QSpinBox* eTouristQuantity = nullptr;
  // The contract the service is given by: read-only, through the repository's contract item.
  class TgarCustomLookupComboBox* eGiveByContract = nullptr;
  QLabel *eServiceSet = nullptr, *eLinkedAbodeOrderInfo = nullptr,
         *lStatus = nullptr, *lVoucherNumber = nullptr, *eVoucherNumber = nullptr, *lSupplier = nullptr, *lOrg = nullptr,
         *lLinkedAbodeOrderInfo = nullptr;
  QComboBox *eSupplier = nullptr, *eOrg = nullptr, *eOncyOnlySupplierId = nullptr;
  QLabel *lGiveByContract = nullptr, *lOncyOnlySupplierId = nullptr;
  TgarDBMultiLanguageEdit* eOrderWishes_multilanguage = nullptr;
  QCheckBox* cbOnContract = nullptr;
  QComboBox* eLinkedAbodeOrderId = nullptr;
  QPushButton *bNecessary = nullptr, *bOrder = nullptr, *bAddService = nullptr, *bAddTourist = nullptr, *bTouristNoPlace1 = nullptr, *bDelTourist = nullptr,
              *bAvoidService = nullptr, *bAvoidPlace = nullptr;
  // The lines, the tourists, and the annulled services of the current tourist with their penalties.
  TgarGridDBTableView *gvServiceOrderService = nullptr, *gvVko_serviceordertourist = nullptr,
                      *gvVko_serviceordervoidedservice = nullptr;
  TgarGridColumn *gvServiceOrderServiceId = nullptr, *gvServiceOrderServiceBeginDate = nullptr, *gvServiceOrderServiceEndDate = nullptr,
                 *gvServiceOrderServiceOrderAmount = nullptr, *gvServiceOrderServiceCostValue = nullptr,
                 *gvServiceOrderServiceInitialCostValue = nullptr, *gvServiceOrderServiceNominalCostValue = nullptr,
                 *gvServiceOrderServiceCommissionValue = nullptr, *gvServiceOrderServiceIncludeToVoucher = nullptr,
                 *gvServiceOrderServiceAmountAtRisk = nullptr;
  // What the order's service set insures with the service: [amount, currency]; Null for nothing.
  Variant AmountAtRisk(const Variant& ServiceId);
  TgarGridColumn *gvVko_serviceordertouristTouristId = nullptr, *gvVko_serviceordertouristTouristTypeId = nullptr,
                 *gvVko_serviceordertouristIsConfirmed = nullptr;
  // "Подтверждено" of the current tourist checked or cleared (the moment stamped or cleared) where
  // the user may change it; False when refused.
  bool ConfirmTourist(bool Checked);

protected:
  QGridLayout* FieldLayout() override { return FHiddenFields; }

private:
  TDataSet* Order();
  TpulCustomDataFrame* LineFrame();
  TpulCustomDataFrame* TouristFrame();
  TpulCustomDataFrame* VoidedFrame();
  // The refusals every annulment of the box shares (shown; True when refused).
  bool AvoidRefused();
  bool BookHasCustomer();
  bool OrderEditing();
  bool EnsureOrderEditing();
  // After a non-standard line: the free tourists join an order without tourists.
  void NonstandardLineAdded();
  Variant ServiceSetOfPoint(const Variant& TourPointId);
  void BindDetails();
  void RefreshHeader();
  void FillPartners();
  void FillOnceOnlySuppliers();
  // The mode read from the order (a one-off supplier: outside a contract); a new order keeps the
  // mode the user chose.
  void SyncContractMode();
  // The text of a line's service: a service of the set, or a non-standard service of the book.
  std::string LineServiceName(const Variant& ServiceId, const Variant& NonStandardServiceId);
  // The service choice of the order's current lines (characteristic, tourist types, contracts).
  void ComputeCharacteristic();
  // The contract's numbers, dates and tariffs written to the order (none: cleared).
  void ApplyContractToOrder(const TvkoSvcContract* Contract);
  // The contract of the order's supplier (valid over the order's period) or organisation.
  void LocatePartnerContract();
  void FillLinkedOrders();
  void ReportError(const std::string& Text);
  // What the store changed in the book (Base: the book as it stands) goes into the book's
  // datasets through the order, line, tourist and annulled-service frames.
  bool WriteStoredOrders(const TvkoSvcBook& Base, const TvkoSvcBook& Book);
  // The editor's check before necessary services of a stored book are stored: tourists whose
  // necessary service nothing justifies any more leave a group order, or are annulled with their
  // penalties (shown to the user); False when the annulment was refused. Book is read again.
  bool AnnulUnjustifiedTourists(TvkoSvcBook& Book);
  // The annulment lines of the current tourist's place in the current order, made by the tourists'
  // annulment object (set up again for this order) and completed here: every line not annulled
  // (EveryLine), or those whose place the tourist frees (individual services, the last seat).
  void AppendPlaceAvoidLines(TvkoServiceOrderTouristsAvoidObject& Obj, bool EveryLine);
  // Completes the annulment lines of an object from the line set's row Before on: drops a line
  // whose service line is annulled, new in this edit or refused by Keep, and fills the order's and
  // the book's values into the others (DocumentId the service line's Id).
  void CompleteServiceAvoidLines(TvkoServiceOrderAvoidObject& Obj, int32_t Before,
                                 const std::function<bool(TDataSet& Service)>& Keep);
  // The stored lines the board removed, moved or resized are annulled with their penalties before
  // the runs replace the lines; with no run left the whole order is annulled (asked first). False
  // when the runs are not to be written: refused, cancelled, or the order annulled.
  bool AnnulLinesLeftOffTheBoard(TgarCustomClientDataSet& Clusters);
  // An annulment object over the order's lines and tourists for the order's period (NewRows: the
  // board's runs, or none).
  void SetupAvoidObject(TvkoServiceOrderAvoidObject& Obj, TpulCustomClientDataSet* NewRows);
  // The order's number as the user reads it ("1520/2").
  std::string OrderDisplayNumber();
  // The first tourist of the book (of the stay, with a linked one) not yet in the order who fits:
  // without a seat, one of the service set's no-seat ages; with a seat, under contract none
  // younger than the set admits. Null when nobody fits.
  Variant FindFreeTourist(bool NoSeat);
  // The order's service set's InitialAge, NoSeatAge and TouristAgeMethod (Null where it has none).
  TvkoHotelSetTouristAgeInfo ServiceSetAges();
  // The order's dates, the book's while the order has none.
  std::pair<Variant, Variant> OrderPeriod();
  static bool IsYoungerThanInitialAge(const Variant& BirthDate, const TvkoHotelSetTouristAgeInfo& Ages, const Variant& Begin);
  // "Турист БМ"'s hint: the set's no-seat ages and how many of the book's tourists have them.
  void UpdateNoSeatButtonHint();

  // "Удалить туриста": a place that may no longer change is refused ("Удаление невозможно"); a stored
  // place that cannot simply go is offered for annulment; the last tourist of an order with lines
  // stays; otherwise the row goes. False when nothing was deleted.
  bool DeleteTouristRow();
  // The current tourist's row may simply be deleted (not only annulled).
  bool CanDeleteTouristOutright();
  // The current line's service is sold per tourist.
  bool IsCurrentLineIndividual();
  // The current tourist of an invoiced order's necessary service sold per tourist is annulled for
  // the current line's service (the only tourist takes the line with him). False when refused.
  bool AnnulNecessaryTourist();
  // "Удалить" on a necessary line of a book past its first status: asked first, the line goes and
  // the order's tourists are annulled for its service (with the orders of the same point, set and
  // stay that hold it too, unless it begins or ends with the stay); the orders stay.
  bool GiveUpNecessaryService();
  // The tourists' grid: which cells of a row open, what their lists offer (filled from the book's
  // tourists and the tourist types), and the checks of a picked tourist and type.
  bool TouristCellEditable(TvkoServiceTouristCell Cell, int Record);
  bool TouristOffered(const Variant& TouristId);
  bool ConfirmCellEditable(int Record);
  // What the tourists' rows allow the user now (ServiceTouristAllowedActions): "Добавить туриста"
  // and "Удалить туриста" follow it.
  uint8_t TouristActions();
  void UpdateTouristButtons();
  bool TouristTypeOffered(const Variant& TypeId);
  void FillTouristLists();
  void HookTouristFields();
  // Another type for a row that names a tourist: "Будет удален Турист …" (Ignore clears the tourist,
  // Cancel keeps the old type).
  void TouristTypeChosen(TDataSet& Row);
  Variant TouristBirthDateOf(const Variant& TouristId);

  // The runs' individual services (other than those already ordered for their days) are sold to
  // the types of the order's tourists; else Error says which cannot be ordered.
  bool RunsFitTheTourists(TgarCustomClientDataSet& Clusters, std::string& Error);
  // The stay of the order's linked hotel order (BeginDay 0: none).
  TvkoSvcStay LinkedStay();
  // The group limit of the runs' services; the limit question before the runs replace the lines
  // (Cancel and Ignore).
  int32_t GroupTouristLimitOf(const std::vector<TvkoSvcLineRef>& Refs);
  bool ConfirmGroupExcess(int32_t Excess);
  std::vector<TvkoServiceTouristRow> TouristRows();
  // A typed date refused unless it lies within the book's days.
  void ValidateLineDate(Variant& Value, std::string& ErrorText, bool& Error);
  // What a typed value of the line changes besides itself: a daily line's amount follows its
  // dates, a typed price its plain sum and currency.
  void LineValueChanged(TField* Field);
  // A line applied from the grid with new dates: the tourists' confirmations start again.
  void LineApplied();

  QWidget* FHiddenHost = nullptr;
  std::unique_ptr<IgarDataControlProviderHelper> FLineHelper, FTouristHelper;
  std::unique_ptr<TpulClientDataSet> FTouristList, FTypeList;
  bool FTouristCascade = false;
  TgarSpinEditProperties* FAmountProperties = nullptr;
  std::unique_ptr<TvkoNonstandardServicePick> FNonstandardPick;
  bool FLineDatesChanged = false, FLineCascade = false, FCostHiddenByRight = false;
  QGridLayout* FHiddenFields = nullptr;
  std::unique_ptr<TvkoTourServicesLoadData> FServices;
  std::unique_ptr<TDataSource> FLineSource, FTouristSource, FVoidedSource;
  std::shared_ptr<IvkcDateGridResourceDataProvider> FSelf;
  std::vector<int32_t> FBoardServiceIds;  // board row Id -> ServiceId (index Id - 1)
  bool FFilling = false;
  bool FByContract = true;
  std::optional<bool> FDefaultIsConfirmed;
  TvkoServiceTouristCounts FTouristCounts;
};

// A UTC moment in the time zone of a service set (cdsServiceSetLookup's TimeZone, converted by the
// zones given or the session's); UTC itself when the set, its zone or the zone's rules are unknown.
double ServiceSetZoneTime(const Variant& ServiceSetId, double Utc, TpulCustomClientDataSet* TimeZones = nullptr);

// Installs the service order box as the order book editor's box of kind 104 (other kinds keep the
// maker installed before).
void RegisterServiceOrderEditBox();
