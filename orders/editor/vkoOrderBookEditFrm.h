// The order book editor: one order book (one booking of one customer) with its orders, tourists,
// invoices and history, on pages chosen from a navigation bar. Its data is the book's data frame
// tree (TvkoOrderBookFrameTree); the order boxes, services and dialogs reach the editor only
// through the book's interfaces (orders/editor/README.md says which and how).
#pragma once

#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/edit/garDBEdFrame.h"
#include "orders/customer/vkoOrderBookCustomerBox.h"
#include "orders/editor/vkoOrderBookChangeRules.h"
#include "orders/editor/vkoOrderBookDates.h"
#include "orders/editor/vkoOrderBookExtraValues.h"
#include "orders/model/vkoOrderBookIntf.h"
#include "orders/model/vkoOrderBookPostponedWork.h"
#include "orders/model/vkoOrderInvoiceOperation.h"

class IvkoEnvironment;
class TgarApplicationItem;
class QAction;
class QCheckBox;
class QVBoxLayout;
class QComboBox;
class QTabWidget;
class QLabel;
class QListWidget;
class QPushButton;
class TDataSource;
class TpulClientDataSet;
class QListWidgetItem;
class QStackedWidget;
class QTimer;
class TgarCustomEdit;
class TgarCustomEditFrame;
class TgarDataGrid;
class TgarDataGridLevel;
class TgarGridDBTableView;
class TvkoOrderBookFrameTree;
class TvkoOrderBookServiceLinkBox;
class TvkoOrderBookEditorBook;
class TvkoReservationTimeOut;
class TvkoAutoAvoidDateBox;
class TvkoOrderBookHistoryBox;
class TvkoOrderBookETicketListBox;
class TvkoOrderBookErrorLogger;
class TvkoOrderBookHistoryLogger;
class TgarTabControl;
class TvkoOrderbookInvoiceNavigate;
struct TvkoInvoiceTabRecord;
class IvkoBaseDocumentEditBox;

// Navigation codes of the editor's pages.
enum : int32_t {
  nvCommon = 100,
  nvAllOrders = 200,
  nvTotal = 400,
  nvHistory = 500,
  nvPrintVoucher = 600,
  nvETicket = 700,
};

// The navigation kind of a tour point's service type: 1 → 101, 2 → 102, 3 → 103, 100 → 104,
// 104 → 105, any other → 0.
int32_t NavigationKindOfServiceType(const Variant& ServiceTypeId);
// The hint of a tour point action by its kind (the caption for any other kind).
std::string TourPointActionHint(int32_t Kind, const std::string& Caption);
// The tour point id read back from an action's name "aNavTourPoint<id>" (-1 for any other name).
int32_t TourPointIdOfActionName(const std::string& Name);
// The status hint of an order link of a kind: its caption, the count of its orders that are not
// annulled when there are any, and what the link is for.
std::string OrderLinkHint(int32_t Kind, const std::string& Caption, int32_t Count);

// The employee access rules' document type of order books.
inline constexpr int32_t vkoOrderBookDocumentType = 301;
// The refusal of a new book to a user who is none of the operator's employees.
inline constexpr char vkoOrderBookNoEmployeeRefused[] =
    "Текущий пользователь не соответствует ни одному сотруднику. Бронирование запрещено";

// The price of the whole book on the editor's totals page.
class IvkoOrderBookTotalPrice {
public:
  virtual ~IvkoOrderBookTotalPrice() = default;
  virtual QWidget* Widget() = 0;
  virtual void ClearCost() = 0;
  // Prices the requests of the book's orders (CalcFrom 1 touragency, 2 subagency); Details shows
  // the details. True when the answer came.
  virtual bool Calculate(Variant& Requests, const Variant& LineInfo, int32_t CalcFrom, bool Details) = 0;
};

class TvkoOrderBookEditFrame : public TgarDBEditFrame,
                               public IvkoOrderBookPostponedWork,
                               public IvkoCustomerRestrictions,
                               public IvkoCustomerChangeHandler {
  Q_OBJECT
public:
  explicit TvkoOrderBookEditFrame(QWidget* Owner = nullptr);
  ~TvkoOrderBookEditFrame() override;
  // The book as the server stored it, after a save the server changed it in (an annulment, a
  // synchronisation with remote systems); the order the user stood on stays the current one.
  // Nothing while the book is edited.
  void ReadBookAgain(const Variant& Id);

  // The book's data and the interfaces of the editor as one reference-counted object: holders
  // keep a weak reference (TvkoBookRef) and get EvkoOrderBookClosed once the editor is gone.
  TvkoOrderBookFrameTree& Book() { return *FBook; }
  std::shared_ptr<IInterface> BookInterface();
  TpulCustomDataFrame* GetDataFrame() override;

  std::string GetCaption() override;
  bool New() override;
  bool Edit(const Variant& KeyValues, bool NoCreate) override;
  bool Open(const Variant& KeyValues, bool ReadOnly, bool NoCreate) override;
  bool Close() override;
  // The book's electronic voucher in its editor (the strip's button, a check's fix); the strip
  // then shows the voucher's number again.
  void OpenEVoucher();

  // ---- components ----
  QListWidget* nbMenu;
  QStackedWidget* pcOrderBook;
  QWidget *tsCommon, *tsPointTour, *tsAllOrders, *tsOtherService, *tsTotal, *tsETicket, *tsOrderHistory;
  TgarCustomEdit *eDocnumber, *eTourid, *eOrgId, *eBeginDate, *eEndDate, *eCommissionTariffId, *eDiscountTariffId,
      *eSalesChannelId, *eCreationtime, *eStatus, *eResponsibleid, *eNote, *eTouristCount;
  QLabel* lStatusText;
  // "Оформлено через Интернет" under the customer box: a book its customer made itself.
  QWidget* pInternet;
  QLabel *lByInternet, *iInternetIcon;
  void SetInternetMarkVisible(bool Visible);
  // The status's colour (the automatic annulment's style) on eStatus and the annulment date, its
  // text with the annulment dates as their hint.
  virtual void UpdateStatusColor();
  // Once per editor, when the automatic annulment's day has come: the status text as a hint beside
  // eStatus (after a tourist row was posted, so that it meets the person working on the book).
  virtual void ShowStatusHint();

  TvkoOrderBookCustomerBox* vkoOrderBookCustomerBox;
  TgarDataGrid* gTourists;
  TgarGridDBTableView* gvTourists;
  TgarDataGrid* gTourPoint;
  TgarGridDBTableView* gvTourPoint;
  TgarDataGridLevel* glTourPoint;
  QLabel *lNoOrders, *lTotals;
  QWidget* pOrderBox;
  TgarDataGrid* dgAllOrders;
  TgarGridDBTableView* dgvAllOrders;
  TgarDataGrid* gInvoices;
  TvkoOrderBookHistoryBox* vkoOrderBookHistoryBox;
  // The page "Электронные билеты": the book's tickets and "Сохранить электронные билеты".
  TvkoOrderBookETicketListBox* vkoOrderBookETicketListBox;
  TpulAction* aSaveETickets;
  TpulActionList *alOrderBook, *alNavigation;
  TpulAction *actAdd, *actSave, *actDelete, *actCancel;
  TpulAction *aNavCommon, *aViewTourPoints, *aNavAllOrders, *aNavTotal, *aNavPrintVoucher, *aETicket, *aNavHistory;
  QTimer* OrderDateUpdateTimer;

  // ---- navigation ----
  int32_t NavCode() const { return FNavCode; }
  int32_t CurrentTourPointId() const { return FTourPointId; }
  TpulAction* CurrentNavAction() const { return FCurrentAction; }
  // Switches the page as the action says; False when already there or the page left refused.
  bool NavigateTo(TpulAction* Action);
  // The tour of the book: the common link's caption, the tour point actions and the bar.
  void SetTour(const Variant& TourId);
  void RebuildNavBar();
  // The tour point actions in bar order (after the common one).
  std::vector<TpulAction*> TourPointActions() const;
  bool SelectTourPoint(const Variant& TourPointId);
  // Shows the order with that number on the page of its kind.
  void OpenOrder(const Variant& OrderNumber, int32_t Mode);
  // The order number of the focused order of the tour point page (Null when there is none).
  Variant GetFocusedOrderNumber();

  // ---- orders ----
  TvkoOrderBookServiceLinkBox* GetOrderBox(int32_t OrderType);
  // The box of a kind when it was made already (no box is made by asking).
  TvkoOrderBookServiceLinkBox* FindOrderBox(int32_t OrderType) const;
  TvkoOrderBookServiceLinkBox* GetCurrentOrderBox();
  bool HasCurrentOrderBox() const { return FNavCode >= 101 && FNavCode <= 105; }
  // Whether the current order box may be left (its order valid and posted).
  bool CanLeaveOrderBox(bool ShowMessage);
  void RefreshAllOrders();
  // The e-ticket page again from the book's seats: the tickets of the orders whose documents may be
  // handed out; its link shows only while there is one.
  void RefreshTicketList();
  // Marks the tourists whom no order line not annulled holds (IsAvoided): a pending tourist edit is
  // applied first; nothing in a new book. Run at the book's set-up and when the common page shows.
  void RecomputeTouristAnnulledMarks();
  bool AddNewOrder();
  // The transfer an order offered after its save: the transfer page, a new order of the type and
  // the direction (0 from the hotel to the port, 2 from the port to the hotel) completed from the
  // book's orders. False when no transfer was added.
  bool AutoCreateTransferOrder(const Variant& TransferType, const Variant& Direction);
  void DeleteCurrentOrder();
  void CancelCurrentOrder();
  // Every order, and the book's status, once: the summary rows of the book.
  int32_t OrderCount();

  // ---- what may still change ----
  // Services of the book by its status; mode 0 change, 1 annul, 2 both. A refusal shows its
  // message as an error when ShowMessage is set.
  bool StatusAllowsServiceChange(bool ShowMessage, uint8_t Mode);
  // One order by its invoice state (the orders' IvkoOrderBookInterchange::CanChangeOrder).
  bool InvoiceAllowsOrderChange(const Variant& OrderNumber, bool ShowMessage, uint8_t Mode);
  // The book's customer stays once orders were made for it (a customer chosen since may still be
  // replaced); a refusal tells why when ShowMessage is set.
  bool HasOrders();
  bool CanChangeCustomer(bool ShowMessage);
  // The rights and the agency of the rules above (the session's by default; tests give theirs).
  static std::function<TvkoChangeRuleRights(TDataSet& Book)>& ChangeRightsHook();
  // The tariff editors: read-only without their rights, the commission ones also without an agency
  // or when the status forbids changes; the sub-agency commission editor beside a sub-agency.
  void UpdateTariffEditors();
  void UpdateCommissionTariffControls();
  TgarCustomEdit* eSubagencyCommissionTariffId;
  QLabel* lCommissionTariffId;

  // ---- the life cycle's rules ----
  // Refuses a delete of the book with the message of the rule (empty when allowed).
  bool CanDeleteOrderBook(std::string& Message);
  // The book's time zones by order kind and the order's key.
  Variant OrderTimeZone(int32_t OrderType, const Variant& OrderId);

  // The creation-time tick: a new book's creation and order dates follow the clock.
  void OrderDateUpdateTimerTimer();

  // ---- dates, annulment and order views ----
  // The book's effective automatic annulment and notice dates (Null when there are none).
  void GetEffectiveAvoidDate(Variant& Date);
  void GetEffectiveNoticeDate(Variant& Date);
  // The status "Запрос наличия" (9) or "Отмена запроса наличия" (10).
  bool IsAvailabilityRequestStatus();
  // Locates the order in the summary and focuses it in the tour point grid (where it is listed
  // there); whether the summary has it.
  bool LocateOrderByNumber(const Variant& OrderNumber);
  // Opens the order from the message loop (the caller's handler ends first).
  void OpenOrderByNumber(const Variant& OrderNumber);
  // "Отображать аннулированные услуги": every order box shows or hides its annulled lines.
  TpulAction* aShowAvoidedServices;
  bool ShowAvoided() const { return FShowAvoided; }
  // The check of a typed travel date of the header against the book's tour.
  void ValidateHeaderDate(TgarCustomEdit* Editor, bool& Valid, Variant& Date, std::string& ErrorText, TDateTime Typed);
  // The tour lookup's period of a tour (the session's tour lookup by default; tests give theirs).
  static std::function<TvkoTourPeriod(const Variant& TourId)>& TourPeriodHook();
  // The clock the editor reads (UTC); tests set their own.
  static std::function<TDateTime()>& ClockHook();

  // ---- verification ----
  // "Проверить заявку": the checks in mode 1 and the modeless protocol dialog.
  TpulAction* aCheckOrderBook;
  // "Аннулировать заявку" (AvoidOrderBookInEditor) and "Выдача документов" (PrintOrderBookVouchers).
  TpulAction *aAvoid, *aPrintVoucher;
  // Runs the checks (0 save with document changes, 1 explicit, 2 save without); a save goes on
  // only on True.
  bool VerifyOrderBook(uint8_t Mode);
  // The protocol dialog's re-check: the checks again in their last mode.
  void ReCheckOrderBook();
  TvkoOrderBookErrorLogger* ErrorLogger() const { return FErrorLogger.get(); }

  // ---- a book a reservation board built ----
  // The board's hand-over before it opens the new book (New then takes the packet instead of
  // starting empty): the book's packet with the booked orders, the reference date and whether the
  // seated tourists' types are checked, the customer type.
  void SetBoardReservationParams(const Variant& Packet, const Variant& ReferenceDate, int32_t CustomerType,
                                 bool CheckTouristTypes);
  // The book replaced by the packet and open for editing (a book being edited is given up first):
  // its reservations kept for the save, the booked order's page shown next.
  bool LoadFromData(const Variant& Packet);
  // The descriptor under which the board locked the booked resources: the book's save (or cancel)
  // carries it, so the server hands the board's locks over to the book.
  void SetBoardReservationHandler(const TGUID& Descriptor);

  // ---- the processing time-out of board reservations ----
  // The book's reservations changed: a time-out starts with the first, ends with the last.
  void ReservationsChanged();
  TvkoReservationTimeOut* TimeOut() const { return FTimeOut.get(); }
  void ShowTimeOut(TvkoReservationTimeOut* TimeOut);
  // Closes the book without saving and the window it is in.
  void CloseEditor();

  // ---- "Примечания": the comments window of the book, one per editor ----
  // Brings the open comments window forward, else opens the comments frame of the book in a window
  // of its own; OnCreated sees the new frame before it opens.
  virtual void ShowComments(const std::function<void(QWidget* Frame)>& OnCreated = nullptr);
  // Closes the comments window (the frame itself when it has none).
  virtual void CloseComments();
  QWidget* Comments() const { return FComments; }
  QPushButton* bViewComment;
  // "Работа с баннером": the banner dialog over the book (with the right asoOrderBookBannerEdit); a
  // book the dialog left unchanged goes back to browsing.
  TpulAction* aBannerEdit;
  QPushButton* bBannerEdit;
  void EditBanner();
  QLabel* lTimeOut;

  // ---- tourists: the tourists dialog, the upload template and the upload ----
  TpulAction *aTemplateUploadingTouristData, *aUploadingTouristData;
  // "Редактировать туристов": the tourists dialog of the order boxes (their library's dialog, which
  // the program installs; without one the command is not offered). True when closed with OK.
  TpulAction* aEditTourists;
  bool EditTouristsInDialog();
  static std::function<bool(TvkoOrderBookEditFrame& Editor)>& TouristsDialogHook();
  // The necessary services the book's hotel orders lack, chosen in the hotel orders' dialog and
  // written into their orders (the check's "Исправить" before a save runs it). The hotel orders'
  // library installs the command (it sits above the editor); without one nothing happens. True
  // when services were written.
  bool OrderAbodeNecessaryServices();
  static std::function<bool(TvkoOrderBookEditFrame& Editor)>& AbodeNecessaryServicesHook();
  // The whole book's price on the totals page ("Рассчитать", "Детали..."): made through this hook
  // when the editor is built (the order boxes' price box; the boxes library sits above the
  // editor). Without one the page counts the orders only.
  static std::function<std::unique_ptr<IvkoOrderBookTotalPrice>(TvkoOrderBookEditFrame& Editor, QWidget* Parent)>&
  TotalPriceHook();
  IvkoOrderBookTotalPrice* TotalPrice() const { return FTotalPrice.get(); }
  // Prices every order of the book for the side of "Расчет для:"; Details shows the calculation's
  // details. False when there is nothing to price or no answer came.
  bool CalcTotal(bool Details);
  // ---- the customer's private person ----
  // The person editor's button: the card of a new person (the customer made a private person
  // first) while the editor is empty or editable, else the chosen person's card to be seen.
  void ePersonIdPropertiesButtonClick();
  // Opens the person's card from Editor (a new person when it holds none); Setup prepares the card.
  // A saved card's person becomes the editor's value.
  bool EditCustomerPerson(QWidget* Editor, const std::function<void(TgarCustomEditFrame*)>& Setup);
  void SetupCustomerPersonFrame(TgarCustomEditFrame* Card);
  // The same for a person only to be seen: the card makes and deletes no person.
  void SetupViewedPersonFrame(TgarCustomEditFrame* Card);
  // The tourist who stands for the customer takes the person's name, passport, birth date and
  // contacts; a customer who travels gets that tourist when the book has none yet.
  void ApplyPersonToCustomerTourist(TDataSet& Person, const std::string& FullName);
  // True while the person's card is being opened.
  bool PersonEditing() const { return FPersonEditing; }

  // Writes the template file (the name the user chose); False when none was chosen.
  bool SaveTouristTemplate();
  // Reads a filled template into the book's tourists; the book is saved first when it is edited.
  // A file with errors adds nobody and raises with its lines.
  bool UploadTourists();
  // The file names the user picks (tests and scripts give them; empty: the dialogs ask).
  static std::function<std::string(const std::string& Suggested)>& TemplateFileNameHook();
  static std::function<std::string()>& UploadFileNameHook();
  // Opens a written template with the program that handles ".csv" (tests replace it).
  static std::function<void(const std::string& FileName)>& OpenTemplateHook();

  // ---- the book's lock while it is edited ----
  // Locks the book exclusively for this session (call 320); a refusal names the holder and the
  // edit does not start. Released (call 312) when the edit ends.
  bool LockBook();
  void UnlockBook();
  bool BookLocked() const { return FLocked; }
  // The server's locks: the session's by default; tests give their own.
  struct TLockService {
    std::function<bool(const std::string& Key, const std::string& Caption, TGUID& Lock)> Lock;
    std::function<void(const TGUID& Lock)> Release;
  };
  static TLockService& LockService();

  // ---- the extra values of the save and the cancel ----
  TvkoOrderBookSaveValues& SaveValues() { return FSaveValues; }
  // Ids kept for the cancel request (the person editor's); sent only with board reservations.
  std::vector<int32_t>& KeptIds() { return FKeptIds; }
  Variant CurrentEmployeeId();
  std::string AvoidanceText();
  std::string AvoidancePenaltyBytes();
  Variant RemoteOrdersDelta();
  void WriteCancelValues(Variant& OwnerData);

  // ---- the header: the customer's environment, the totals panel, the common page's check ----
  // Copies the customer's environment into the book row (contract, currency, exchange rule, work
  // rules, price list and tariffs for a book that had no customer when it was opened, ...); a
  // browsed row is put into edit and posted.
  void ApplyCustomerEnvironment(IvkoEnvironment& Environment);
  // The totals panel's side: "Субагенство" shown for a book of a subagency's card, hidden otherwise.
  void UpdateSubagencyControls();
  // The organisation can work with the book: the customer's environment has a currency, an
  // exchange rule and a price list, and the header is complete (ValidateCommonPage). Leaving the
  // common page of a new book asks it.
  bool CheckOrgCanWork();
  bool ValidateCommonPage();
  // Whether the book's booked objects stay available to a customer of another organisation (the
  // order checks install it; none: the change may go on).
  static std::function<bool(TvkoOrderBookEditFrame& Editor, const Variant& NewPartnerOrgId)>& ChangeCustomerCheckHook();
  // The book's touragency contacts ("vko_OrderBook_TouragencyContactLoad"; closed when it has none).
  TDataSet* TouragencyContacts();
  // The tariff and responsible editors' drop-downs (the lists they offer, filtered).
  TDataSource* CommissionTariffList() const { return FCommissionTariffSource; }
  TDataSource* DiscountTariffList() const { return FDiscountTariffSource; }
  TDataSource* ResponsibleList() const { return FResponsibleSource; }
  // The hint of a commission tariff editor (empty unless a subagency is chosen).
  std::string CommissionTariffHint(bool Subagency);
  TgarCustomEdit* ePriceListId;
  // The automatic annulment date of the book (its manual date or cancel with the right).
  TvkoAutoAvoidDateBox* vkoAutoAvoidDateBox;
  QWidget* pTotal;
  QLabel* lCalcFrom;
  QComboBox* eCalcFrom;
  QPushButton *bCalcTotal, *bCalcDetail;
  // The totals of the book's orders for the chosen side (touragency or subagency).
  void UpdateTotals();

  // ---- printing ----
  // "Выдача документов": the vouchers of the book's orders (OrderNumber 0: of every order) through
  // the book's print forms, then the history event of the issue. A book with changes is saved
  // first (when the user agrees); nothing to issue raises with the reason.
  void PrintOrderBookVouchers(int32_t OrderNumber);
  // Vouchers of annulled orders are issued too (and no issue event is written).
  bool PrintAvoidedVouchers = false;
  // How a print run prints its forms: the preview by default; tests and the list's printing write
  // files instead.
  static std::function<void(TvkoOrderBookEditFrame& Editor, const std::vector<TgarPrintForm*>& Forms)>& PrintRunHook();
  // The application document whose print categories hold the book's forms (the order book list's
  // module installs it; none: the reference-book item "adOrderBook").
  static std::function<TgarApplicationItem*()>& PrintDocumentHook();
  // Prints the default form of one of the book's print categories ("apOrderBookPrint", ...).
  // Key 0: the category's default form; else the form of that key in it.
  void PrintDefaultForm(const std::string& Category, int32_t Key = 0);
  // The history event of a document issue (event 3382, the printed voucher numbers); nothing for
  // no numbers.
  void WriteVoucherIssueEvent(const std::vector<std::u16string>& Texts);
  // The voucher numbers of the runs since the last issue began.
  const std::vector<std::u16string>& PrintedTexts() const { return FPrintedTexts; }
  // The book's print data are filled for the forms of a run and taken back after it.
  void DoBeforePrint(bool Designing, bool Preview, const std::vector<TgarPrintForm*>& Forms) override;
  void DoAfterPrint(bool Designing, bool Preview, const std::vector<TgarPrintForm*>& Forms) override;

  // ---- invoices ----
  // The totals page's pages: the book's cost with its invoice list, and the invoice edit box of the
  // documents library (made on first use, bound to the book's invoices).
  QTabWidget* pcTotal = nullptr;
  QWidget *tsCalcTotal = nullptr, *tsBaseDoc = nullptr;
  QPushButton *bGenerateBD = nullptr, *bRecreateBD = nullptr, *bOpenInvoice = nullptr;
  QCheckBox* eNotSave = nullptr;
  // "Сформировать счет" (mode 7), "Перевыставить все счета" (mode 1), "Открыть счет".
  TpulAction *aGenerateBD = nullptr, *aRegenerateBD = nullptr, *aOpenInvoice = nullptr;
  // The invoice mode of the next save (0: none): the kind of its invoice operation and the
  // questions it asks. Refusals of a new invoice, of the save before invoicing and of the book's
  // checks reset it; a refused question about the invoices keeps it for the next save.
  uint8_t InvoiceMode() const { return FInvoiceMode; }
  // Saves the book under the mode (on the totals page); true when it was saved.
  bool ApplyWithInvoiceMode(uint8_t Mode);
  // Invoices for the orders of those numbers that still need one (mode 6).
  void MakeInvoicesForOrders(const std::vector<int32_t>& OrderNumbers);
  // The same for the orders selected in a grid of orders (the focused one when none is selected).
  void MakeInvoicesForSelectedOrders(TgarGridDBTableView* View);
  // "Сформировать счет для заказа": the orders selected on the all-orders or the tour point page.
  TpulAction* aGenerateBDonSelectedOrder = nullptr;
  // "Выставить счет по курсу на выбранную дату": mode 7 on a rate date the user chooses.
  TpulAction* aCreateInvoiceOnDate = nullptr;
  // "Баланс покупателя": the balance of the book's wallet (enabled with a wallet), captioned with the
  // customer's name and contract number.
  TpulAction* aShowCustomerBalance = nullptr;
  void ShowCustomerBalance();
  // Saves under the mode on a rate date the user chooses first (ChooseRateDateHook in tests);
  // nothing happens without one, and the date goes with that save only.
  void ApplyOnRateDate(uint8_t Mode);
  void StoreInvoiceForIds(int32_t Mode, const std::vector<int32_t>& Ids);
  // Supplier invoices for the orders of those numbers (mode 9, the supplier invoice box's command).
  void StoreSupplierInvoicesForOrders(const std::vector<int32_t>& OrderNumbers);
  void UpdateInvoiceButtons();
  bool CanIssueNewInvoice(bool Report);
  int32_t GetOrderInvoiceState(int32_t OrderNumber);
  bool ConfirmAnnulInvoices(const std::string& Fmt);
  bool ConfirmSaveBeforeInvoice();
  std::string NoInvoiceableOrdersText();
  int ConfirmMakeInvoices();
  // Whether a save that makes or annuls invoices must ask first: the book annulled or something
  // cancelled in this edit, the priced content changed since the book was opened (only for a book
  // past its first status or with supplier invoices), or an order newly sent to its supplier
  // still lacks a supplier invoice.
  bool NeedsInvoiceConfirmation();
  bool ConfirmInvoiceImpact();
  // The book has customer-side documents (supplier invoices) that are not annulled; OnlyIssued
  // passes over drafts too.
  bool HasBaseDocuments(bool OnlyIssued);
  bool HasSupplierInvoices(bool OnlyIssued);
  // Keeps the whole book's request as it stands (at the book's opening).
  void KeepOpenCalcRequest();
  // The invoice boxes of the documents library, each made on first use (nullptr while the library
  // registered none): customer invoices on "Счет", subagency invoices on "Счета субагентству",
  // the supplier invoices page on "Счета поставщика".
  QWidget* GetCustomerInvoiceBox();
  QWidget* GetSubCustomerInvoiceBox();
  QWidget* GetSupplierInvoiceBox();
  // The invoice tabs above the totals page's pages, and the subagency invoices' tabs.
  TgarTabControl *tcTotalInvoice = nullptr, *tcSubCustomerInvoice = nullptr;
  QWidget *tsSupplierInvoice = nullptr, *tsSubCustomerInvoice = nullptr;
  TvkoOrderbookInvoiceNavigate& InvoiceNavigate() { return *FInvoiceNavigate; }
  // Shows the page of a tab's record and makes it the current one.
  void ShowInvoiceEntry(const TvkoInvoiceTabRecord& Entry);
  // Shows the invoice with that Id (its tab; the total cost tab and false when none has it); with a
  // payment, that payment on the invoice's payments page (then the box's answer). Refresh shows or
  // hides the annulled invoices again first.
  bool OpenInvoice(const Variant& DocumentId, const Variant& PaymentId = Variant(), bool Refresh = false);
  // The invoice's tab alone (true when a tab past the first is selected).
  bool SelectInvoiceTab(const Variant& DocumentId);
  // The subagency invoice (a subagency customer), else the first customer invoice, else the first
  // of DocumentType 3, else the total cost.
  void OpenFirstInvoiceTab();
  // The selected tab's kind (IvkoOrderBookInvoiceCommands): 5 to 7, 3 or 4, 2, on the totals page only.
  bool IsCustomerInvoiceSelected();
  bool IsSubagencyInvoiceSelected();
  bool IsSupplierInvoiceSelected();
  // "Отображать аннулированные счета", "Добавить платеж", "Отменить платеж", and the wallet's
  // "Добавить платеж из кошелька", "Оплатить счета", "Вернуть платеж", "Вернуть остаток кошельковых
  // средств": each offered when the box of the current tab allows it, and run by that box.
  TpulAction *aShowAvoidedInvoice = nullptr, *aAddPayment = nullptr, *aAvoidPayment = nullptr;
  TpulAction *aAddWalletPayment = nullptr, *aInvoicePayment = nullptr, *aBackWalletPayment = nullptr,
             *aBackWalletRemains = nullptr;
  // The box a payment command works on: the subagency box for a subagency invoice, the customer
  // box for a customer invoice (DocumentType 1); none for the other tabs.
  IvkoBaseDocumentEditBox* PaymentTarget();
  // Commands of the invoice boxes that work on a rate date (modes 3, 5 and 8) ask it first;
  // nothing runs without one. The date goes with that save only.
  void StoreInvoiceOnSelection(int32_t Mode, const std::vector<int32_t>& Ids);
  static std::function<Variant()>& ChooseRateDateHook();
  // Invoices no save has stored (status 1) are taken out of the book without a trace in the save's
  // changes, before a save and when an edit is cancelled.
  void RemoveDraftCustomerInvoices();
  void RemoveDraftSupplierInvoices();
  void RemoveDraftInvoices();
  bool IsRemovingDraftInvoices() const { return FDraftRemoval > 0; }

  // ---- work asked before the editor is entered (the list's check and annulment) ----
  void RequestOnEnter(TvkoOrderBookPostponedWork Work) override;
  // The book's check and annulment as the verification module installs them (none: nothing runs).
  static std::function<void(TvkoOrderBookEditFrame& Editor)>& CheckOrderBookHook();
  static std::function<void(TvkoOrderBookEditFrame& Editor)>& AvoidOrderBookHook();

  // The customer box asks: an abode or transport order booked in the touragency's block fixes the
  // customer; a book opened to be read keeps it.
  bool IsCustomerFixed() override;
  void CheckCustomerKind(uint8_t CustomerKind, bool& Allowed) override;
  void CustomerChanged(const TvkoCustomerInfo& Customer) override;

  // The hidden tour load box the order boxes share, filtered by the book's tour (made on the first
  // request: most books never ask).
  TvkcTourLoadBox* TourLoadBox();

private:
  TvkcTourLoadBox* FTourLoadBox = nullptr;
  // Raised while the editor itself writes the book's customer (the customer box stays quiet).
  bool FCustomerLoading = false;
  bool FPersonEditing = false;
  // The customer box showed no customer when the book was opened: a customer chosen since brings
  // its price list and tariffs.
  bool FCustomerEmptyAtSetup = false;
  uint8_t FPostponedWork = 0;
  void RunPostponedWork();
  void showEvent(QShowEvent* Event) override;
  // The customer the book had when it was opened or last took a customer's environment: a
  // notification of the same customer (a reload, a rollback) changes nothing.
  std::vector<Variant> FAppliedCustomer;
  std::vector<Variant> BookCustomer();
  void BuildHeaderLists();
  void SetDefaultResponsible();
  std::unique_ptr<TpulClientDataSet> FCommissionTariffs, FDiscountTariffs, FResponsibles;
  TDataSource *FCommissionTariffSource = nullptr, *FDiscountTariffSource = nullptr, *FResponsibleSource = nullptr;
  void BuildForm();
  void BuildCommonPage();
  void BuildPointTourPage();
  void BuildListPages();
  TgarCustomEdit* AddEditor(QWidget* Page, const char* Name, const char* Field, const char* Caption, int Kind,
                            const char* Lookup, int Row, int Column);
  void ShowOrderKindBoxes();
  void BindGrids();
  // What follows the book's opening in the target state (its whole tree open).
  void BookOpened(TpulDataFrameState Target);
  void DataFrameNew();
  void DataFrameCheckAction(TpulDataFrameAction Action, TDataSet* D, bool& Allow);
  Variant FBoardPacket, FBoardReferenceDate;
  TGUID FBoardLockDescriptor{};
  int32_t FBoardCustomerType = 0;
  bool FBoardCheckTouristTypes = false;
  void ClearBoardReservationParams();
  // What the new book's editor does with a board's book once the frame stands on it.
  void TakeBoardBook();
  void CheckBoardTouristTypes();
  void DataFrameValidate(bool& Valid);
  void DataFrameApply(bool& Allow);
  void DataFrameApplied();
  // The history page shown: the stored events of the book (and, while it is edited, the events a
  // save would write).
  void OpenHistoryPage();
  // The history box follows the opened book.
  void BindHistoryBox();
  // The remote systems' errors a save's answer brings, shown to the operator's employees.
  void ShowSaveRemoteErrors(const Variant& Answer);
  // The save of a ticket command (the book's ticket issue or download): an issue then reports what
  // the server answered, the tickets of the issue ("Выписанные билеты", once the book is read
  // again) or, when the carrier issues them later ("PAID"), that they will come.
  void SaveForTickets();

public:
  // The remote booking of the transport order of that number at its carrier: after the user agrees
  // that the book is saved first, the carrier's offer is asked (at the minimum price when no fare
  // meets the tariff criteria and the user agrees), a changed price is asked about, and the book
  // is saved taking the offer (its operation bits 1 and 2, the order and the offer's token among
  // the save's values). An offer not taken, or whose save fails, is withdrawn.
  void BookTranspOrderRemotely(const Variant& OrderNumber);

private:
  // The book's data request withdrawing the offer of Token for the order.
  void CancelTranspBooking(const std::u16string& Token, const Variant& DocNumber, const Variant& OrderNumber);

public:
  // The change history of the save: made on first use, bound to the book and the history page.
  TvkoOrderBookHistoryLogger& HistoryLogger();

private:
  void DataFrameCancel();
  void DataFrameDelete(bool& Allow);
  bool FStatusHintPending = true;
  // The status's picture in eStatus.
  QPointer<QAction> FStatusPicture;
  QPointer<QWidget> FComments;
  // The contacts of the book's touragency (its network, contract and subagency card), read when
  // the book opens and when a touragency becomes its customer.
  void LoadTouragencyContacts();
  void UpdateTouristCount();
  void UpdateNavBarSelection();
  std::shared_ptr<TvkoOrderBookFrameTree> FBook;
  // The whole book's calculation request as it stood when the book was opened.
  Variant FOpenCalcRequest;
  std::shared_ptr<TvkoOrderBookEditorBook> FLink;
  std::unique_ptr<IvkoOrderBookTotalPrice> FTotalPrice;
  // The status shown (Status, else the book's own), its effective notice and annulment dates and its
  // text with the automatic annulment (empty for a book without a status).
  std::string StatusWithAnnulment(Variant& Status, Variant& Notice, Variant& Avoid, TDateTime Now);
  TvkoOrderBookEditorBook& EditorBook();
  std::map<int32_t, TvkoOrderBookServiceLinkBox*> FBoxes;
  std::vector<TgarCustomEdit*> FBoundEditors;
  int32_t FNavCode = nvCommon;
  int32_t FTourPointId = 0;
  TpulAction* FCurrentAction = nullptr;
  Variant FCurrentTour;
  int32_t FCurrentOrderNumber = 0;
  bool FRebuilding = false;
  bool FAlive = false;
  TvkoOrderBookSaveValues FSaveValues;
  std::unique_ptr<TvkoReservationTimeOut> FTimeOut;
  std::unique_ptr<TvkoOrderBookErrorLogger> FErrorLogger;
  std::unique_ptr<TvkoOrderBookHistoryLogger> FHistoryLogger;
  TGUID FLockGuid{};
  bool FLocked = false;
  bool FSavingNew = false;
  // The save carries an annulment: the stand-in writes the annulled rows and their penalties.
  bool FSavingServerChanges = false;
  std::vector<int32_t> FKeptIds;
  bool FShowAvoided = false;
  std::vector<std::u16string> FPrintedTexts;
  uint8_t FInvoiceMode = 0;
  std::vector<int32_t> FInvoiceDocumentIds;
  std::vector<TvkoOrderInvoiceItem> FInvoiceOrders;
  QWidget* FCustomerInvoiceBox = nullptr;
  QWidget* FSubCustomerInvoiceBox = nullptr;
  QWidget* FSupplierInvoiceBox = nullptr;
  QWidget* pSubCustomerInvoice = nullptr;
  std::unique_ptr<TvkoOrderbookInvoiceNavigate> FInvoiceNavigate;
  int32_t FDraftRemoval = 0;
  QWidget* MakeInvoiceBox(const char* ClassName, QWidget* Page, TpulCustomDataFrame* Frame);
  void RemoveDrafts(const char* Master, std::initializer_list<const char*> Logged);
  void BuildInvoicePages(QVBoxLayout* PageLayout);
  void InvoicesOpened();
  void ShowAvoidedInvoices(bool Show);
  bool AnnulledInThisSave();
  // The invoice part of the save's checks (after the book's own).
  bool RunInvoiceChecks();
  void ShowNewestInvoice();
  void BuildInvoiceCommands(QWidget* Panel);
  // A button of "Сформировать счет для заказа" on a page of orders (the action made with the first).
  QPushButton* SelectedOrdersInvoiceButton(QWidget* Page);
  // The order the vouchers of a run are issued for (0: every order).
  int32_t FPrintOrderNumber = 0;
};

// The kind of invoice operation a save under an invoice mode (0 to 11) makes: 0 none, 1 invoices of
// the undocumented orders, 2 reissue, 3 reissue of the listed documents, 4 their supplier invoices,
// 5 the listed orders, 7 and 8 annul the listed documents.
uint8_t InvoiceOperationKindOfMode(uint8_t Mode);
// Whether a save under the mode first checks that a new invoice may be made (1, 2, 3, 10).
bool InvoiceModeChecksNewInvoice(uint8_t Mode);
// The balance dialog's caption after "Баланс ": " <name>, № договора: <number> " when both are
// known, else nothing.
std::string CustomerBalanceCaption(const std::string& Name, const std::string& ContractNumber);

// The order book list's printing of a book that is not open: a hidden editor reads the book and
// prints its book form (kind 1), issues its documents (2), prints its invoice (3) or its agent
// report (4), and goes.
void PrintOrderBookFromList(const Variant& BookId, int32_t Kind);

// The order book editor an object stands in: itself or its nearest owner that is one (null outside an editor).
TvkoOrderBookEditFrame* OrderBookEditorOf(const QObject* Object);

// The class registry's entry of the editor ("TvkoOrderBookEditFrame").
void RegisterOrderBookEditFrame();
// The print-form lists of the reference cards: a juridical person's invoice forms, an order kind's
// voucher forms, read from the book's print tree (registered with the editor).
void RegisterOrderBookPrintFormLists();
void UnregisterOrderBookPrintFormLists();
