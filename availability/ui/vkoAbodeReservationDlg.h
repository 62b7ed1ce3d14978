// The hotel reservation dialog ("Стоимость и оформление заказа"): the stay picked on the board or
// among the offers, the offers of that stay with their prices (rooms chosen per offer), the tourists
// who travel, and the booking: a reservation-data document goes to the server through the board's
// load box; on success the caller opens the new order book.
#pragma once

#include <QDialog>
#include <QRect>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "availability/ui/vkoAbodeReservationDlgData.h"
#include "availability/ui/vkoAvailabilityRequestProvider.h"
#include "availability/ui/vkoReservationBoardLoadBx.h"
#include "orders/hotel/reservation/vkoAbodeReservationDialogOwner.h"
#include "orders/hotel/reservation/vkoOfferPriceDataList.h"
#include "orders/model/vkoOrderKinds.h"
#include "runtime/pulMultiLanguage.h"
#include "tourism/common/vkcCommonUtils.h"

class QLabel;
class TgarCustomDropDownEdit;
class QPushButton;
class QSpinBox;
class TDataSource;
class TgarDataGrid;
class TgarGridColumn;
class TgarGridDBTableView;
class TpulClientDataSet;
class TvkoAbodeReserveManager;
class TvkoReservationVariantsData;
class TvkcPromoActionPrecisePriceBox;
class IvkoOrderBookTouristListEdit;
struct TvkcPromoActionFilter;
class TvkoReservationTouristGrid;
struct TvkoReservationTourist;
struct TvkoReservationPromo;
struct TvkoReservationPlace;
class TvkoAbodeReservationDialog;
class TvkoAdditionalServicesLoad;
class TvkoOrderPriceList;
class TvkoPaymentScheduleDialog;
struct TvkoPaymentScheduleParams;
class TvkoAvoidConditionsDialog;
struct TvkoAvoidConditionsParams;

// What the tourists are seated by: one room placing per chosen room, and the stay of the rooms.
struct TvkoAutoSelectInfo {
  std::vector<Variant> RoomPlacings;
  Variant RoomCategoryId = Variant::Null(), HotelSetId = Variant::Null();
  double BeginDate = 0, EndDate = 0;
};

// What the caller fills to open the dialog.
struct TvkoAbodeReservationDialogRecord {
  Variant TourId, HotelId, HotelSetId, RoomCategoryId, HotelQuotaId, HotelVisitTimetableId;
  double BeginDate = 0, EndDate = 0;          // the stay's first day and its check-out day
  double BeginDateTime = 0, EndDateTime = 0;  // with the hotel's check-in and check-out times
  int32_t AvailableQuantity = 0;
  // QuantityUnknown: the free quantity is open; AfterStopSale: the stay begins after the stop sale,
  // so its rooms need the hotel's confirmation.
  bool QuantityUnknown = false, AfterStopSale = false;
  std::string HotelName, RoomCategoryName, QuotaName;
  int32_t Adults = 2;
  std::vector<int32_t> ChildAges;
  // The order the booking is for and its book's number (0 for a new book).
  int32_t OrderNumber = 1, DocNumber = 0;
  // The customer the search was for (kind none: the booking's dialog asks).
  TvkoCustomerInfo Customer;
  // The order of an availability request is booked: its customer is fixed.
  bool ByOffers = false;
  // The personal card of a private-person customer (a request's).
  std::string PersonalCardDocNumber;
  // The promo action (and its checked member) the offers were found within; none: the board's.
  TvkcPromoActionMemberVerificationInfo PromoVerification;
  // The partner block the rooms are booked from (Null: none) and its name.
  Variant BlockId = Variant::Null();
  std::string BlockName;
};

// "3 суток" and the like, from the moments of arrival and departure (whole days count the first and
// the last day): a stay of the same day counts one day.
std::string StayDaysText(double BeginDate, double EndDate);
// A stay the dialog can price names its hotel set and room category and does not end before it
// begins; any other raises BadReservationParamsText.
inline constexpr char BadReservationParamsText[] = "Не корректные параметры бронирования!";
void CheckReservationRecord(const TvkoAbodeReservationDialogRecord& Record);

// The footer under the offers: the hotel set's no-seat booking ages, after the warning that a
// package must be ordered for the whole stay, and the set's special conditions ("Особые условия: "),
// the parts joined by ";" and a line break.
std::string ReservationFooterText(const Variant& InitialAge, const Variant& NoSeatAge, bool PacketForWholeStay,
                                  const std::string& SpecialConditions);
inline constexpr char WholeStayPacketText[] = "При оформлении заказа необходимо заказать пакет на весь период проживания";

// The free rooms of the stay in the header: "?" while the quantity is open and none is known,
// "3(требует подтверждения)" when the rooms need confirmation, else the number.
std::string AvailableRoomsText(int32_t Quantity, bool Unknown, bool NeedsConfirmation);
// The same in the offers' "Свободно" column: "?", "3/?" or "3".
std::string AvailableRoomsColumnText(int32_t Quantity, bool Unknown, bool NeedsConfirmation);
// The most rooms one order may book.
inline constexpr int32_t MaxOrderRooms = 20;
inline constexpr char TooManyRoomsText[] = "В одном заказе не может быть забронировано более 20 номеров.";
// A request's order whose stay the hotel no longer offers.
inline constexpr char RequestOffersGoneText[] =
    "Оформление брони невозможно. Во время бронирования были внесены изменения по объекту размещения, приводящие к "
    "некорректному созданию брони";

// The questions of seating the tourists in the chosen rooms: a tourist whose age fits no place (the
// user who may seat tourists by hand may ignore it), and places left empty.
inline constexpr char TouristAgeMisfitText[] = "Турист по возрасту не может быть выбран на данное место.";
inline constexpr char PlacesLeftEmptyText[] =
    "Размещение туристов в номере будет выполнено не полностью. Пустые места необходимо будет заполнить вручную. Продолжить?";

// The offer a chosen one is once the stay is priced again: the offer of its reservation line, else
// the first of the same quota, block, room placing, room category and board line (a price or tour
// of its own gives the line another key); -1 when none is, and the rooms chosen on it cannot be
// kept (ChosenOfferGoneText).
int32_t FindRepricedOffer(const TvkoOfferRow& Chosen, const std::vector<TvkoOfferRow>& Offers);
inline constexpr char ChosenOfferGoneText[] = "Не найдено выбранное предложение. Обновите таблицу";

// The price texts of an offer line: the parts that have a value, joined by ", " (no separator
// before, after or between empty parts).
std::string JoinPriceTexts(const std::vector<std::string>& Parts);

class TvkoPriceChangedOrderList;

// The hint that announces a changed price: "Произошло изменение цены" and a blue "Подробнее..." link,
// 200 by 60 pixels. Hovering the link shows the hand and tells HoverChanged; a left click on it tells
// LinkClicked.
class TvkoCustomDetailsHintWindow : public QWidget {
  Q_OBJECT
public:
  explicit TvkoCustomDetailsHintWindow(QWidget* Parent = nullptr);
  QPoint LastPoint;  // client coordinates of the last mouse position
  QRect LinkRect;    // the link's text
  bool Hovered = false;
  // The hint's rectangle from the one the platform would take: 200 wide and 60 high from its
  // left-top corner.
  static QRect CalcHintRect(const QRect& Inherited) { return QRect(Inherited.topLeft(), QSize(200, 60)); }
  virtual void LinkClicked() {}
  virtual void HoverChanged(bool) {}
  // The mouse at a client point (what a hit test of the platform's hint did): the hover state, the
  // cursor, and with the left button down the link's click.
  void HitTest(const QPoint& P, bool LeftButtonDown);

protected:
  void paintEvent(QPaintEvent* E) override;
  void mouseMoveEvent(QMouseEvent* E) override;
  void mousePressEvent(QMouseEvent* E) override;
  void leaveEvent(QEvent* E) override;
};

// The reservation dialog's hint: the hover goes to the dialog, a click runs the dialog's link action
// once the event that carried it is done.
class TvkoAbodeDetailsHintWindow : public TvkoCustomDetailsHintWindow {
  Q_OBJECT
public:
  explicit TvkoAbodeDetailsHintWindow(TvkoAbodeReservationDialog& Dialog);
  ~TvkoAbodeDetailsHintWindow() override;
  void LinkClicked() override;
  void HoverChanged(bool Over) override;

private:
  TvkoAbodeReservationDialog& FDialog;
};

// The hotel price the booking found against the price the user saw: the hotel orders (order type
// 101) of the booking's price data summed in the request's currency. Empty when they agree or the
// price data holds none; else one hotel item of the booked hotel order (its category, days and
// rooms) with the old and new cost at the moment Now.
std::unique_ptr<TvkoPriceChangedOrderList> BookedHotelPriceChanges(const Variant& PriceData, const Variant& RequestCost,
                                                                   const Variant& CurrencyId, TDataSet* BookedOrder,
                                                                   TpulLanguageId Language, double Now);

// The service and transfer orders the booking priced otherwise than the chosen services' list
// expected: each price data row of a service order (104) or a transfer order (103) in the currency
// given finds its order of the booked book by its number, then the expected price of its service
// line (service and the day it begins) or of its transfer (transfer and departure); a price that
// differs adds the order's item to Changes. Booked data without those orders adds nothing.
void AddBookedServicePriceChanges(const Variant& PriceData, const Variant& BookedData, const TvkoOrderPriceList& Expected,
                                  const Variant& CurrencyId, double Now, TvkoPriceChangedOrderList& Changes);

// The services the tourists of the chosen lines (offer, rooms) take beside their rooms: the
// additional services of the offers' places that have a tourist type, into List. A service and day
// first met costs its sale cost times the line's rooms (an individual service) or its sale cost for
// a group of MaxGroup; met again on a line's first service row, an individual one grows by its sale
// cost times the rooms. A line's group prices are shared by the places of its typed places.
void AddPlaceServicePrices(TvkoOrderPriceList& List, const std::vector<std::pair<const TvkoOfferRow*, int32_t>>& Lines,
                           const std::function<bool(int32_t ServiceId)>& IsIndividual);

class TvkoAbodeReservationDialog : public QDialog, public IvkoAbodeReservationDialogOwner {
  Q_OBJECT
public:
  TvkoAbodeReservationDialog(TvkoReservationBoardLoadBox& Box, const TvkoAbodeReservationDialogRecord& Record,
                             QWidget* Parent = nullptr);
  ~TvkoAbodeReservationDialog() override;

  // How the dialog runs (instead of its own modal run: tests).
  using TRun = std::function<int(TvkoAbodeReservationDialog&)>;
  // Board mode: the stay picked on the board, its offers searched. View mode: the offers a view
  // picked (given with LoadOffers and their rooms), their tourists per room told by the view; the
  // header is hidden and the rooms are not changed here. True when it closed with a booking.
  bool Execute(IvkoMultiReservationMaker* TouristCountSource, bool ViewMode, const TRun& Run = {});
  // Request mode: the request's order (the record's ByOffers set) is booked with the tourists given
  // here; the offers come from the request, its rooms are the chosen ones; the header, the services
  // and the promo controls are hidden.
  bool ExecuteMulti(IvkoAvailabilityRequestProvider& Provider, const TvkoAvailabilityRequestBlock& Block, const TRun& Run = {});
  bool ViewMode() const { return FViewMode; }
  const TvkoAvailabilityRequestBlock& RequestBlock() const { return FRequest; }

  QWidget* pControls;  // the stay's header
  TgarCustomDropDownEdit* infeHotelId;  // the hotel, its name a link to its site
  QLabel* cbRoomCategoryId;
  QLabel* lHotelQuotaId;  // "Квота:"
  QLabel* cbHotelQuotaId;
  QLabel* lPartnerBlockId;  // "Блок:", shown with a block
  QLabel* cbPartnerBlockId;
  QLabel* teTimeFrom;
  QLabel* teTimeTill;
  QLabel* teDaysCount;
  QLabel* teAvailibleRoomQuantity;
  // The offers of the stay (the reservation variants, rooms chosen per offer in
  // "gvMasterRoomQuantity") and, below an offer, its places: the common variants views over
  // cdsACTOffer and dsPlace, whose records follow Offers one for one.
  TgarDataGrid* AbodeReservationGrid;
  TgarGridDBTableView* gvMaster;
  TgarGridDBTableView* gvPlace;
  TgarGridColumn* MasterColumn(const char* Name) const;
  int32_t OfferCount() const { return int32_t(Offers.size()); }
  // The text of an offer's cell, and where it is drawn (the view's viewport coordinates).
  std::string MasterCellText(int32_t Row, const char* Column) const;
  QRect MasterCellRect(int32_t Row, const char* Column) const;
  QLabel* lTourists;
  TvkoReservationTouristGrid* gvTourists;  // who travels
  QLabel* lTotal;
  QLabel* iIcon;    // the warning sign of a packet to be ordered for the whole stay
  QLabel* lFooter;  // the hotel set's no-seat ages and special conditions
  QPushButton* bTourists;  // "Туристы...": the open book's tourists (shown only with a book)
  // "Промоакция: " or "Промокод: " with "Уточнить цены": the offers priced again within an action.
  TvkcPromoActionPrecisePriceBox* vkcPromoActionPrecisePriceBox;
  QPushButton* bShowAdditionalServices;  // "Заказ услуг, трансферов..."
  QLabel* lLabel;   // the link "График платежей"
  QLabel* lLabel2;  // the link "Условия аннуляции"
  QPushButton* bOK;
  QPushButton* bCancel;

  std::vector<TvkoOfferRow> Offers;
  bool CanClose = true;
  // What the booking answered: the book that took it (a booked request's), the booked orders (the
  // whole new book for a booking outside any book) and their prices; the customer type it was for.
  Variant BookedOrderBookId, BookedOrders, BookedPrices;
  int32_t ResultCode = 0, BookedCustomerType = 0;
  // The booking's customer type: the buyer's kind as the stored type (protCustomerType; 0 when the
  // buyer is not known).
  int32_t GetCustomerType();
  // The tourists of the open book the rooms go into: "Туристы..." shows with them.
  void SetBookTouristListEdit(std::shared_ptr<IvkoOrderBookTouristListEdit> Edit);
  // "Туристы...": the book's tourists dialog, after services ordered for the tourists as they were
  // are dropped (asked). False when it did not run or was cancelled.
  bool EditBookTourists();
  // The agency edition shows no quota.
  virtual void ApplyAgencyEdition(bool IsAgency);
  // Rooms of a partner block are booked at the block's prices: no promo action is chosen for them.
  bool BlockBooking() const;
  // The promo action the offers shown were priced within, with its checked member: the booking
  // names it. The box's choice comes into force with "Уточнить цены".
  TvkcPromoActionMemberVerificationInfo PromoInForce;
  // "Уточнить цены": the member of an action that asks for one is checked first; ordered services
  // are dropped (asked); the rooms chosen are cleared and the stay is priced within the box's action.
  // False when nothing was priced.
  virtual bool PrecisePrices();
  // The member check of the action in the box, when it asks for one not yet given; false when the
  // user gave none (the running action stops). A booking checks only the action its prices are of.
  bool CheckPromoMember(bool ForPricing);
  // Asked instead of the member check dialog (tests): the box's info in, the member given out.
  std::function<bool(const TvkcPromoActionMemberVerificationInfo& Info, TvkcPromoActionMemberVerificationInfo& Result)>
      VerifyMember;
  // Asked instead of the user (tests): the confirmation questions; the warnings that may be ignored
  // (true: ignored).
  std::function<bool(const std::string&)> Confirm, AskIgnore;
  // Shows the prices that changed since the search ("Изменение цены"; tests look instead).
  std::function<void(std::unique_ptr<TvkoPriceChangedOrderList>)> ShowPriceChanges;
  // The cost of the chosen rooms as the offers showed it, and its currency (Null: no price).
  Variant ChosenCost(Variant& CurrencyId) const;
  // The currency (and its exchange rule) prices are calculated in: the stay's search's.
  virtual void GetCalcCurrencyInfo(TvkoCalcPriceCurrencyIdInfo& Info);

  void LoadOffers();
  // Shows the given offers in place of the stay's search.
  void LoadOffers(std::vector<TvkoOfferRow> Rows);
  // The dialog data of the stay, made anew at every load of the offers (by the owner when it offers
  // IvkoAbodeOrderEditBoxTools up the parent chain, else here); freed with the dialog.
  std::unique_ptr<TvkoAbodeReservationDlgData> DlgData;
  void RecreateDlgData();
  // Searches the stay again with the search's customer values adjusted (a buyer's prices), the
  // board's own values kept; the rooms chosen stay with their offer lines. Offers given by the
  // caller are kept as they are (false).
  bool RepriceOffers(const std::function<void(TvkoAbodeReservationLoadBoxParams&)>& Adjust, bool KeepRooms = true);
  // The box's action checked again for the values now in force (tour, offer): one it clears is out
  // of force too, and the offers are priced again without it. False when it was cleared.
  bool ValidatePromoAction();
  // The prices the offers had when the user found them (at PriceTime): an offer whose price is now
  // another shows the search-time price beside its cost and hints the change.
  void SetSearchPrices(const std::vector<TvkoOfferRow>& Found, double PriceTime);
  // The offers' prices when they were found (the search the user chose from), by reservation line:
  // an offer found again (the dialog searches its stay anew) is the same offer when its line is.
  TvkoOfferPriceDataList SearchPrices;
  double PriceTime = 0;
  // The offers grid's columns: the cost, the search-time price (shown only when a row's price
  // changed), the rooms chosen.
  static constexpr char CostColumn[] = "gvMasterPrices", SearchPriceColumn[] = "gvMasterOldPrices",
                        RoomsColumn[] = "gvMasterRoomQuantity";
  bool IsMasterColumnHidden(const char* Name) const;

  // What the variants views ask of the dialog.
  TvkoReservationVariantsData* GetReservationVariants() override;
  TDataSource* GetOffersDataSource() override;
  TDataSource* GetOfferPlacesDataSource() override;
  TDataSource* GetOffersData() override;
  TvkoAbodeReserveManager* GetReserveManager() override { return FReserveManager; }
  void MakeReservation(const TvkoAbodeVariantReservation&) override {}
  void GetGridInfo(TvkoReservationVariantsGridInfo& Info) override;
  int32_t GetTouristsPerRoom() override;
  void TourChanged(const Variant&) override {}
  bool GetRequestMode() override { return false; }
  bool ConfirmLeaveRequestMode(bool Value) override { return !Value; }

  // ---- the price-change hint over the cost ----
  // The mouse over gvMaster's viewport at P (viewport coordinates).
  void MasterMouseMoved(const QPoint& P);
  void HideHint();
  // The hint's link: the change of the hint's offer in the price change list.
  void HintLinkAction();
  bool HintShown = false, LinkHovered = false;
  int HintRow = -1;  // the offer row of the hint
  QRect TriggerRect; // viewport coordinates: the cell and twice its height above it
  TvkoAbodeDetailsHintWindow* HintWindow() const { return FHint; }
  // The dialog whose hint is open (one in the process).
  static TvkoAbodeReservationDialog*& HintDialog();
  void SetRoomQuantity(int32_t Row, int32_t Quantity);
  int32_t RoomQuantity(int32_t Row) const;
  int32_t ChosenRooms() const;
  // The offer of the grid's current row (the first when none is current); null without offers.
  const TvkoOfferRow* CurrentOffer() const;
  // Booking or ordering services without rooms: the offers shown and their rooms column focused.
  void FocusRoomQuantity();
  // Builds the document of the chosen rooms and tourists; empty when refused.
  virtual std::string BuildDocumentText(bool& IncompletePlacing);
  // Seats the tourists on the places of the chosen rooms by their offers' room placings, by type and
  // age: 0 all seated, 1 a tourist fits no place (or, without a book to seat him later, is left
  // without one), 2 places stay empty; -1 when an offer names no placing, a tourist has no birth
  // date or the stay's hotel set cannot be read.
  int32_t PlaceTourists(const std::vector<TvkoReservationTourist>& Tourists, std::vector<TvkoReservationPlace>& Placing);
  // The user's answer to a seating (PlaceTourists' answer): a misfit is an error unless the user may
  // seat tourists by hand (RefuseManualSettling: nobody may), who may ignore it; places left empty
  // are asked about. False stops the booking.
  bool AcceptSeating(int32_t Seating, bool RefuseManualSettling);
  // The text of the server's refusal of a booking.
  virtual std::string ReserveErrorText(int32_t Code) const;
  // "Забронировать": books; the dialog closes with OK on success. An availability request's order
  // is booked by the server (call 346) with the tourists given here.
  bool Book();
  // "График платежей": by which dates which share of the chosen rooms' price is to be paid, as the
  // server reads it from their document (built without questions) and the buyer's work rules;
  // without rooms, the rooms column. False when nothing was shown.
  bool ShowPaymentSchedule();
  // The schedule's values for the chosen rooms and the buyer.
  TvkoPaymentScheduleParams PaymentScheduleParams();
  // Runs the loaded schedule instead of its own modal run (tests).
  std::function<void(TvkoPaymentScheduleDialog&)> RunPaymentSchedule;
  // "Условия аннуляции": what annulling the chosen rooms would cost by date, as the server reads it
  // from their document (built without questions) for the buyer; without rooms, the rooms column.
  // False when nothing was shown.
  bool ShowAvoidConditions();
  // The conditions' values for the chosen rooms and the buyer.
  TvkoAvoidConditionsParams AvoidConditionsParams();
  // Runs the loaded conditions instead of their own modal run (tests).
  std::function<void(TvkoAvoidConditionsDialog&)> RunAvoidConditions;
  // "Заказ услуг, трансферов...": the services offered with the chosen rooms; the choice is kept for the
  // next run and goes into the booking. False when nothing was chosen anew (refused, cancelled).
  bool ChooseServices();
  // The services chosen (none before the first choice) and, after a booking, their expected prices.
  std::unique_ptr<TvkoAdditionalServicesLoad> Services;
  std::unique_ptr<TvkoOrderPriceList> ServicePrices;
  // The tourist data (profile classes) the booking asks of its tourists: those of the chosen offers,
  // then those of the chosen services, each once.
  virtual std::vector<TGUID> GetProfileClsids() const;
  void reject() override;

protected:
  // The tourists the document takes (the registry dialog's light editor has its own).
  virtual std::vector<TvkoReservationTourist> DocumentTourists();
  // Brings the offers into view (a dialog with pages shows the offers' page).
  virtual void ShowOffersPage() {}
  // Before the document is built: false refuses the booking; after a successful one.
  virtual bool BeforeBooking() { return true; }
  // The booking's road, step by step: rooms are chosen (else the rooms column is shown), the
  // offers' limits hold (at most MaxOrderRooms rooms), the tourists are complete, the booking may
  // go on; then the document goes to the server (Reserve), whose answer closes the dialog.
  virtual bool HasChosenRooms() { return ChosenRooms() > 0; }
  // View mode: whether the offers picked may be booked.
  virtual bool CanBookOffers() { return true; }
  virtual bool ChecksOffers() const { return true; }
  virtual bool EditTourists() { return true; }
  virtual bool CanBook() { return true; }
  // Books the document through the board for the customer (none: the session's); false when the
  // server refused (told).
  virtual bool Reserve(const std::string& Text, bool IncompletePlacing, std::shared_ptr<IvkoEnvironment> Customer);
  // The services dialog opens only when this agrees; the stay it offers services for; after a new
  // choice of services.
  virtual bool CanOrderAdditionalServices() { return true; }
  // The rooms the tourists are seated in: those chosen on the offers (a chosen offer without its
  // placing leaves the info without rooms).
  virtual void GetAutoSelectInfo(TvkoAutoSelectInfo& Info);
  virtual void GetStayDateTimes(double& Begin, double& End) { Begin = FRecord.BeginDate, End = FRecord.EndDate; }
  virtual void AdditionalServicesChanged() { ChoiceChanged(); }
  // The promo attributes a document of the rooms carries: the action the offers were priced within,
  // by its code, with the member checked for it.
  TvkoReservationPromo PromoAttributes() const;
  // The document being built goes to the services dialog (no services of its own in it) and its
  // questions are put to the user.
  bool BuildingWithServices() const { return FWithServices; }
  bool BuildingWithQuestions() const { return FAsk; }
  // The booking's expected prices take the services the offers' places take beside the rooms.
  virtual bool UsesServicePrices() const { return true; }
  // The tour and tour point of the order book a booking makes (Null: the booking adds to an open one).
  virtual void GetBookHeader(Variant& TourId, Variant& TourPointId) { TourId = TourPointId = Variant::Null(); }
  // Every search of the stay's offers runs with these changes of the board's values (a buyer's
  // prices, another tour); the board keeps its own.
  virtual void AdjustOfferSearch(TvkoAbodeReservationLoadBoxParams&) {}
  // The customer the booking is for (none: the session's environment).
  virtual std::shared_ptr<IvkoEnvironment> GetCustomerEnvironment() { return nullptr; }
  // The kind of the buyer (the promo actions open to him): the search's customer's, else the
  // board's (none: not known).
  virtual uint8_t BuyerKind();
  virtual void AfterBooking() {}
  // The rooms chosen or the services ordered changed.
  virtual void ChoiceChanged() {}
  const TvkoAbodeReservationDialogRecord& Record() const { return FRecord; }
  // The moments the stay begins and ends (the hotel's check-in and check-out), shown in the header.
  void SetStayDateTimes(double Begin, double End);
  // The hotel set whose offers of the stay the dialog data holds (the record's).
  virtual Variant OffersHotelSetId() const { return FRecord.HotelSetId; }
  // The rooms or tourists are about to change: services chosen for them as they were are dropped
  // when the user accepts it ("Заказанные услуги будут отменены…"); false when he keeps them.
  bool DropServicesOnChange();
  // The stay's tour (its prices may be the tour's); false when it is the one the dialog has.
  bool SetTourId(const Variant& TourId);
  // The board the dialog books on.
  TvkoReservationBoardLoadBox& Box() { return FBox; }

  bool eventFilter(QObject* Watched, QEvent* Event) override;
  void hideEvent(QHideEvent* Event) override;

private:
  // The box asks the stay's values of the actions; a subagency's user has none to choose.
  void SetupPromoBox();
  void PromoFilterValues(TvkcPromoActionFilter& F);
  void UpdateTotal();
  // Books the request's order with the tourists (call 346); false when refused (told).
  bool BookRequest();
  // The footer of the stay's hotel set (loaded through the board's connection; none when it cannot
  // be read).
  void LoadFooter();
  // The document of the chosen rooms as it would be booked, built without asking anything.
  std::string QuietDocumentText();
  // The buyer the booking is for, else the session's environment.
  std::shared_ptr<IvkoEnvironment> BuyerEnvironment();
  // The offers and their places into the views' datasets, in the order of Offers.
  void FillOfferDataSets();
  // The most rooms a row's editor takes: what is left, more where the line books by request.
  int32_t MaxRoomQuantity(int32_t Row) const;
  std::unique_ptr<TpulClientDataSet> cdsACTOffer, dsPlace;
  std::unique_ptr<TDataSource> cdsACTOfferDataSource, dsPlaceSource;
  std::shared_ptr<TvkoReservationVariantsData> FVariants;
  TvkoAbodeReserveManager* FReserveManager;
  bool FRestoringQuantity = false;
  bool FStaySearched = false;  // the offers are the stay's search, not given
  TvkoAbodeDetailsHintWindow* FHint = nullptr;
  std::shared_ptr<IvkoOrderBookTouristListEdit> FBookTourists;
  bool FWithServices = true;  // the document takes the chosen services
  bool FAsk = true;           // the document's questions are put to the user
  TvkoReservationBoardLoadBox& FBox;
  TvkoAbodeReservationDialogRecord FRecord;
  bool FViewMode = false;
  IvkoMultiReservationMaker* FTouristCountSource = nullptr;
  IvkoAvailabilityRequestProvider* FRequestProvider = nullptr;
  TvkoAvailabilityRequestBlock FRequest;
  // View and request mode: the header goes, the rooms chosen stay as given.
  void ApplyOffersMode();
};
