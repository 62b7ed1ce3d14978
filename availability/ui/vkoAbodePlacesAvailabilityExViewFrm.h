// "Наличие номеров проживания" with the search filters: the hotel view's parameters plus the place,
// hotel groups and types ("Выбор объекта размещения"), room types and places ("Выбор номера") and a
// price range. A hotel or a hotel group makes the tour optional; the search sends the filters and
// the board and the offer search keep to them.
#pragma once

#include <memory>

#include <QPointer>
#include <QString>

#include "availability/ui/vkcGetHotelListFrm.h"
#include "availability/ui/vkoAbodeReservationDlg.h"
#include "availability/ui/vkoAbodePlacesAvailabilityViewFrm.h"
#include "availability/ui/vkoRoomCategoryPromoActions.h"
#include "orders/hotel/reservation/vkoAbodeReservationDialogOwner.h"
#include "orders/hotel/reservation/vkoOfferPriceDataList.h"

class QLabel;
class QPushButton;
class QTimer;
class TgarGridColumn;
class TgarGridDBDataController;
class TvkoAbodeReserveManager;
class TvkoActionHintWindow;
class TvkoHotelActionDetailsDialog;
class TvkoHotelActionMarks;
class TvkcPromoActionBox;
class TvkoSelectTourDialog;
struct TvkcPromoActionFilter;
struct TvkcPromoActionListRow;
struct TvkoOfferRow;
struct TvkoAbodeWantedRooms;
class TDataSource;
class TgarDBCheckComboBox;
class TgarDataGrid;
class TgarDataGridLevel;
class TgarGridDBTableView;
class TpulClientDataSet;
class TvkcGetRoomTypeListFrame;
class TvkcGridHyperLinkManager;
class TvkcPriceRangeEditBox;

// The texts of the room categories' availability ("Доступность"): 0 none, 1 on request only, 2 few,
// 3 many; any other value has none.
const char* AvailabilityLevelText(const Variant& QuantityValue);
// ... and its colour (0xAARRGGBB): red unless the level is known.
uint32_t AvailabilityLevelColor(const Variant& QuantityValue);
// "Цена от" of a room category: its cheapest price in the search currency; without one, what kept
// it from being found (status 5 no exchange rate, 2 no price).
std::string MinPriceText(const Variant& MinPrice, int32_t PriceStatus, const Variant& CurrencyId);
// The promo actions the search's own promo box offers: those that sell at a price list without a
// member check (method 6), and any the common lookup does not know.
bool IsHotelSearchPromoAction(const Variant& PromoActionId);
// The hint of the price columns: a price above status 10 is to be confirmed.
std::string MinPriceHint(int32_t PriceStatus);

inline constexpr char OffersLoadingText[] =
    "Продолжается загрузка предложений. Для просмотра доступно еще %s предложений.";
inline constexpr char OffersLoadedText[] = "Загрузка предложений закончена. Для просмотра доступно еще %s предложений.";
inline constexpr char ServerOverloadedText[] = "Сервер перегружен. Предложения будут загружаться медленнее.";
inline constexpr char PointAtRoomQuantityText[] = "Укажите количество бронируемых номеров для выбранных вариантов размещения!";
inline constexpr char PartialOffersText[] =
    "Превышено максимальное количество вариантов заездов. Были загружены первые %s заездов, удовлетворяющих условиям "
    "поиска. Измените параметры отбора для уточнения списка рассматриваемых вариантов.";
inline constexpr char PromoQuotaText[] = "Промоакция не может быть применена для выбранной квоты";


class TvkoAbodePlacesAvailabilityExViewFrame;
class TgarBoardView;

// The key of an opened room category row (its RoomCategoryId), kept across a reload of the board.
class TvkoMasterKey {
public:
  explicit TvkoMasterKey(const Variant& Key) : Key(Key) {}
  Variant Key;
};

// The opened room category rows of the board before a reload, with the grid's first visible row:
// they are opened again once the new rows stand.
class TvkoExpandedMasterKeyList {
public:
  void Add(const Variant& Key) { FItems.push_back(std::make_unique<TvkoMasterKey>(Key)); }
  void Clear() { FItems.clear(); }
  int Count() const { return int(FItems.size()); }
  const Variant& Key(int Index) const { return FItems[size_t(Index)]->Key; }
  int TopRowIndex = 0;

private:
  std::vector<std::unique_ptr<TvkoMasterKey>> FItems;
};

// The price hint of the offers: the link's hover goes to the view, a click lists the change once the
// event that carried it is done.
class TvkoAbodeTableViewDetailsHintWindow : public TvkoCustomDetailsHintWindow {
public:
  explicit TvkoAbodeTableViewDetailsHintWindow(TvkoAbodePlacesAvailabilityExViewFrame& View);
  ~TvkoAbodeTableViewDetailsHintWindow() override;
  void HoverChanged(bool Over) override;
  void LinkClicked() override;

private:
  TvkoAbodePlacesAvailabilityExViewFrame& FView;
};

class TvkoAbodePlacesAvailabilityExViewFrame : public TvkoAbodePlacesAvailabilityViewFrame,
                                               public IvkcGetHotelListIsAllowed,
                                               public IvkoAbodeReservationDialogOwner,
                                               public IvkoAbodeOrderEditBoxTools {
  Q_OBJECT
public:
  explicit TvkoAbodePlacesAvailabilityExViewFrame(QWidget* Owner = nullptr);
  ~TvkoAbodePlacesAvailabilityExViewFrame() override;

  TvkcGetHotelListFrame* vkcGetHotelListFrame;
  TvkcGetRoomTypeListFrame* vkcGetRoomTypeListFrame;
  TvkcPriceRangeEditBox* vkcPriceRangeEditBox;
  // "Каналы продаж:" the sales channels the search is for (SalesChannelIds).
  QLabel* lSalesChannels;
  TgarDBCheckComboBox* ccbSalesChannels;
  // The promo action the search prices with (PromoActionId), among those the search qualifies for.
  TvkcPromoActionBox* vkcPromoActionBox;
  void GetPromoActionFilter(TvkcPromoActionFilter& Filter);

  bool IsHotelOptional() override { return true; }

  // ---- the order book a board run's results go into ----
  // Without picked offers a new order book; with picked offers the book kept for them, made on the
  // first run, so that the offers picked one after another go into one book. The book's editor
  // closed, a new one is made.
  std::shared_ptr<IvkoOrderBookEditing> CreateOrderBook() override;
  // The book of a run that failed or was refused goes, and is no longer kept.
  void ReleaseOrderBook(IvkoOrderBookEditing* OrderBook) override;
  // The header and tourists fill a book once: the later runs into the kept book add their orders.
  void GetReservationParams(IvkoOrderBookEditing& OrderBook, TDataSet& Header, TDataSet* Tourists,
                            TvkoOrderBookCommonLightEditBox* Editor) override;
  // A new order book document's editor (the agency's views open the agency's).
  virtual std::shared_ptr<IvkoOrderBookEditing> NewOrderBook() { return TvkoPlacesAvailabilityViewFrame::NewOrderBook(); }
  // The order number the board's next booking is for: 1; while offers are picked into the kept book,
  // the order number of its tour point's focused (else first) order + 1.
  virtual Variant GetNextBoardOrderNumber();
  // Opens the book a booking of picked offers built (a new book's editor takes it over); the book
  // is kept for the offers picked next (nullptr when none opened).
  virtual std::shared_ptr<IvkoOrderBookEditing> OpenPickedOffersBook(const Variant& Booked, int32_t CustomerType);
  // The offers picked while a book is kept go into it, one new hotel order per room category
  // picked, in the order picked: each order's reservation dialog starts with the rooms picked of
  // its category. A category refused ends the run: the categories booked before stay booked and are
  // no longer picked. False unless every category was booked.
  bool BookPickedOffersIntoKeptBook(IvkoOrderBookEditing& Book, const TvkoAbodeReservationDialogRecord& Stay);
  // One new hotel order of the book for the stay: its reservation dialog starts with Rooms. False
  // when nothing was booked (the order added for it goes again).
  bool BookPickedOffersInto(IvkoOrderBookEditing& Book, const TvkoAbodeReservationDialogRecord& Stay,
                            const std::vector<TvkoAbodeWantedRooms>& Rooms);
  // The book the picked offers go into (not owned: it lives with its editor), and whether the
  // search's header and tourists went into it.
  std::weak_ptr<IvkoOrderBookEditing> CollectingOrderBook;
  bool OrderBookFilled = false;
  // Without a hotel and a hotel group the tour is required; then the tourists' ages.
  void ValidateParams() override;
  // The chosen place is dropped with the dates (the tour's places change with them).
  void RevalidateDates() override;
  // The search is for the customer's environment: its subagency and corporate client, the agency
  // network's blocks when it may reach them; a subagency reaches none of the network's, and its
  // touragency's own blocks only with the owner's leave (else it searches without the touragency).
  std::unique_ptr<TvkcResourceLoadBoxParams> GetLoadBoxParams() override;
  // The customer's touragency: the one chosen in the customer box, else the session customer's.
  Variant GetSearchTouragencyId() override;
  // The chosen customer's kind as the stored customer type the search is for (0: the session's).
  int32_t GetCustomerKindCode() const;
  // The hotels of the tour (at its point); the places that hold one of the tour's hotels.
  bool IsHotelAllowed(const Variant& HotelId) override { return IsHotelAllowedForTourPoint(HotelId); }
  bool IsGeographyAllowed(const Variant& Id, int32_t Level) override;

  // ---- the view page in the start-date mode: the offers of the search by room category ----
  QWidget* pOffers;
  TgarDataGrid* Grid;
  TgarDataGridLevel *GridLevel, *DetailTableViewLevel, *glPlaces, *glPlacesExt;
  // "Подробно" (the trip-period mode): under a room category's row the board of its lines, a view
  // of the search's board; the category's lines are loaded when its row opens first.
  TgarDataGridLevel* DetailGridLevel;
  // One row a room category (its availability and cheapest price); "Заезды" under it: its offers;
  // under an offer its places (main or extra, tourist type, how many).
  TgarGridDBTableView *MasterGridView, *gvTableView, *gvPlaces, *gvPlacesExt;
  // An offer of "Заезды" has a price and places: it opens its priced places (glPlacesExt).
  bool HasPricedPlaces(const TgarGridDBDataController* C, int RecordIndex) const;
  QLabel *lNewDataAvail, *lOffersShow, *lOverloaded;
  // The animation while offers still come in, and the overloaded server's picture.
  QLabel *aniWait, *imgOverloaded;
  // The hotels' names that link to their sites.
  TvkcGridHyperLinkManager* HotelLinkManager = nullptr;
  std::unique_ptr<TpulClientDataSet> dsMaster, dsOffers, dsPlaces;
  std::unique_ptr<TDataSource> dsMasterSource, dsOffersSource, dsPlacesSource;
  // The last search's offers are shown (the start-date mode's data).
  bool OffersLoaded = false;
  bool OffersMode() const { return BeginDateMode(); }
  bool OpenData() override;
  bool IsDataActive() override;
  // The polling's news: still loading (with the offers waiting) or finished, the server overloaded.
  void OffersProgress(int32_t PendingCount, bool Finished, bool Overloaded);
  // A key on a room category's row that would leave it upwards (Up; Left or Shift+Tab in its first
  // column) goes into the last offer of the open list above instead; true when it did.
  bool MasterGridViewKeyDown(int Key, Qt::KeyboardModifiers Modifiers);
  // "Показать...": the waiting offers join the lists; the opened rows stay open.
  void lOffersShowClick();
  // Fills the two lists from the box's summary and offers; MarkLoaded: the rows the last merge
  // brought in stand out.
  void FillOffers(bool MarkLoaded = false);
  // The room categories' columns widened to fill the rows' width (a column's width follows its
  // section, so they never come out narrower than they stand).
  void FitMasterColumns();

  // ---- the trip-period mode: a row per room category, its board under it ----
  // The levels and views of both modes bound: the master rows, "Подробно" and "Заезды".
  virtual void SetupMasterDetailGrid();
  // The view page's board as this view shows it: its rows lead with the actions' icons, and the
  // board's own rows give way to the room categories' rows (each opened one shows its lines).
  void SetupViewBoard();
  // The master rows hold the board's room categories (else the offers' or none).
  bool MasterOfBoard = false;
  // The date grid's columns were set for the start-date mode since the last switch to it.
  bool OffersRangeSet = false;
  // The date grid emptied, its columns from the search's first start date to its last one plus the
  // longest stay (the start-date mode's boards of room categories fall in there).
  void SetOffersRange();
  // The start-date mode shows "Заезды" beside "Подробно", as tabs (a row opens at "Заезды"); the
  // trip-period mode shows "Подробно" alone, no tabs.
  void ShowLevelsOfMode();
  // The room categories whose lines the board holds since the last full load, in the order loaded.
  std::vector<Variant> LoadedCategories;
  bool IsCategoryLoaded(const Variant& RoomCategoryId) const;
  // The opened rows kept over a full load of the board.
  TvkoExpandedMasterKeyList ExpandedKeys;
  // Loads the lines of one room category into the board (the first after a full load takes the
  // place of the board's lines); the search's stay length, prices and tourists do not narrow it, its
  // period reaches the longest stay. The params and the box's flags are put back, also on errors.
  void LoadRoomCategory(const Variant& RoomCategoryId);
  bool CategoryLoading() const { return FCategoryLoad; }
  // The board view under an opened room category's row (nullptr: closed, or the offers mode).
  TgarBoardView* CategoryBoardOf(int MasterRecord) const;
  // A column of a room category's board: its name, the line field it shows, its caption and width.
  // A hidden one shows nothing; it names a line field the category's rows hold.
  struct TCategoryBoardColumn {
    std::string Name, FieldName;
    QString Caption;
    int32_t Width = 80;
    bool Visible = true;
  };
  // A category's board leads with its actions' icons and the on-arrival payment mark, then the
  // quota, the block (while the board shows block groups) and the visit timetable; the category, its
  // places, the hotel and the contract are its row's and stay hidden.
  std::vector<TCategoryBoardColumn> CategoryBoardColumns() const;
  // The category boards' leading columns as CategoryBoardColumns has them (their rows read anew
  // when they change).
  void ShowCategoryBoardColumns();
  // The hint of a category board's cell at a point of its viewport: "Оплата на месте" on the mark of
  // a line paid at the hotel (empty elsewhere).
  std::string CategoryBoardHintAt(const TgarBoardView* V, const QPoint& At) const;
  // The master rows from the board's room categories (names from the category lookup), the rows
  // kept open before the load opened again and the first visible row restored.
  void PrepareGrid();
  void ShowBoard() override;
  // The rows' "Блок" as the board has block groups, in the trip-period mode only.
  void ShowGroupBlockColumn() override;
  void BoardLoadStarting() override;
  // "Развернуть все" of the master level: every row opens, unless a group row is focused.
  void GridLevelExpandAll(QObject* Sender, bool& Handled);

  // ---- the host of the common offer and place views of "Заезды" ----
  // The model of the offers' places, packets and services (read from the offers as the views ask).
  TvkoReservationVariantsData* GetReservationVariants() override { return VariantsData.get(); }
  std::unique_ptr<TvkoReservationVariantsData> VariantsData;
  TDataSource* GetOffersDataSource() override { return dsOffersSource.get(); }
  TDataSource* GetOfferPlacesDataSource() override { return dsPlacesSource.get(); }
  TDataSource* GetOffersData() override { return dsOffersSource.get(); }
  TvkoAbodeReserveManager* GetReserveManager() override { return ReserveManager; }
  // The reservation dialog's data: the picked offers of the start-date search (every offer while
  // none is picked), none on the board; and the text of the search the box last ran (empty while
  // it has loaded nothing).
  std::unique_ptr<TvkoAbodeReservationDlgData> CreateAbodeReservationDlgData(const TvkoAbodeReservationDialogRecord& Record) override;
  std::string GetSearchText() override;
  // The lists book through the view's own command, not row by row.
  void MakeReservation(const TvkoAbodeVariantReservation&) override {}
  // Every offer shows; prices in the search currency.
  void GetGridInfo(TvkoReservationVariantsGridInfo& Info) override;
  // The tourists of the search (adults and children).
  int32_t GetTouristsPerRoom() override;
  // Every offer is of the search's tour.
  void TourChanged(const Variant&) override {}
  bool GetRequestMode() override { return RequestMode; }
  // Keep, or outside the request mode: go on at once; else the user decides whether the request
  // is given up.
  bool ConfirmLeaveRequestMode(bool Keep) override;

  // ---- booking the offers picked in "Заезды" ----
  // The offers picked with their numbers of rooms ("Количество номеров"); a pick of another stay,
  // quota or block drops the others.
  TvkoAbodeReserveManager* ReserveManager;
  // The moment the last search ended: the offers' prices are those of that moment.
  double SearchMoment = 0;
  // "Просмотр стоимости и оформление заказа" under the offers.
  QPushButton* bOffersReservationDlg;
  // The rooms of an offer row of a "Заезды" list (Null: none picked) and their change.
  Variant OfferRooms(const TgarGridDBDataController* C, int RecordIndex) const;
  void SetOfferRooms(TgarGridDBDataController* C, int RecordIndex, const Variant& Quantity);
  // An offer that cannot join the picked ones (another stay, quota or block) while some are picked.
  bool IsOfferNotAvailable(const TgarGridDBDataController* C, int RecordIndex) const;
  // The booking: in the start-date mode the picked offers go to the reservation dialog; with none
  // picked and a "Заезды" list open, its rooms column is pointed at; else the board's picked stay.
  bool OrderPrice();
  // A board cell picked in the start-date mode drops the picked offers (and offers picked drop the
  // board's cell).
  void BoardCellPicked();
  // A board cell is selected, or in the start-date mode offers are picked or a "Заезды" list is open.
  bool HasSelectedCell() override;
  // Only a board cell: picked offers have no booking information.
  bool CanShowReservationInfo() override { return TvkoAbodePlacesAvailabilityViewFrame::HasSelectedCell(); }
  // The "Заезды" list under an open room category's row (nullptr: none).
  TgarGridDBTableView* OffersViewOfRecord(int MasterRecord) const;
  // The "Заезды" view of the first opened room category (nullptr when none is open).
  TgarGridDBTableView* OpenedOffersView() const;

  // ---- the availability request of the picked offers ----
  // The request mode: the booking command collects the picked offers into an availability request
  // ("Просмотр и оформление запроса наличия"); the link of every precise price box switches it
  // ("Запросить наличие" / "Отменить запрос наличия"). A full load switches it off.
  bool RequestMode = false;
  void SetRequestMode(bool On);
  // On unless the first picked offer's rooms are guaranteed (a warning then); off again.
  void ToggleRequestMode();
  // The picked offers with their rooms reviewed in the request dialog and sent; the new request
  // opens. Cancelled there, the picks and the mode go. False when no request was made.
  bool RequestAvailability();
  // Opens a new availability request by its key (default: its editor).
  std::function<void(const Variant& Key)> OpenAvailabilityRequest;

  // ---- promo actions and precise prices of the room categories ----
  // The box under each open "Заезды" list: a promo action for the category's offers and "Уточнить
  // цены", which prices them anew with it.
  std::vector<TvkcPromoActionPrecisePriceBox*> PrecisePriceBoxes;
  // The categories whose offers were opened since the last load (a category opened again gets its
  // box with the action chosen before).
  std::vector<Variant> OpenedCategories;
  TvkoRoomCategoryPromoActionList PromoActions;
  // The offers' prices before the last repricing, by their reservation line.
  TvkoOfferPriceDataList OfferPrices;
  TvkcPromoActionPrecisePriceBox* PrecisePriceBoxOf(const Variant& RoomCategoryId) const;
  // A category's box lists an action whose trip period holds (or equals) a stay of the category's
  // offers.
  bool PromoPeriodFitsOffers(int32_t RoomCategoryId, const TvkcPromoActionListRow& Row) const;
  // The main box follows the hotel of the hotel list (its filter: that hotel alone) and keeps only an
  // action that still applies.
  void vkcGetHotelListFramecbHotelIdPropertiesEditValueChanged();
  // Entering the view page: every category's box whose action differs takes the main box's.
  void ApplyMainPromoAction();
  // "Уточнить цены" of a category's box: without a tour one is chosen first; the member check of the
  // box's action must pass; then the category's offers are replaced by the server's new prices.
  void RequestPrecisePrices(TvkcPromoActionPrecisePriceBox* Box);
  // After "Уточнить цены": the places show their nightly prices, and the category's priced offers
  // open their places.
  void ShowPlacePrices(int32_t RoomCategoryId);
  // The member check of a category's promo action: none needed, already done, or done now.
  bool VerifyRoomCategoryMember(const Variant& RoomCategoryId, const Variant& RemotingGuid);
  // The search-time price of an offer (Null when it was not repriced).
  Variant SearchTimeCost(const TgarGridDBDataController* C, int RecordIndex) const;
  // The hint of a repriced offer ("Произошло изменение цены"), over its cost or the earlier one beside
  // it; its "Подробнее..." lists the change (search-time and current price of the stay).
  TvkoAbodeTableViewDetailsHintWindow* PriceHint = nullptr;
  bool PriceLinkHot = false;  // the mouse is over the hint's link
  void OffersMouseMoved(TgarGridDBTableView* Offers, const QPoint& At);
  bool ShowPriceHint(TgarGridDBTableView* Offers, int RecordIndex);
  void HidePriceHint();
  void ShowPriceChanges();
  // Run instead of the dialogs (tests): the tour choice and the member check.
  std::function<int(TvkoSelectTourDialog&)> RunSelectTour;
  std::function<void(const TvkcPromoActionMemberVerificationInfo& Info, const Variant& Context,
                     TvkcPromoActionMemberVerificationInfo& Result)>
      OnVerifyMember;

  // ---- the special conditions (actions) of the room categories ----
  std::unique_ptr<TvkoHotelActionMarks> ActionMarks;
  // Reads the actions of the listed room categories (a failing read leaves none: the marks only inform).
  void LoadActions();
  // The action types whose icons a room category's row shows (at most four).
  std::vector<int32_t> RoomCategoryActionTypes(const TgarGridDBDataController* C, int RecordIndex) const;
  // ... and those of an offer of "Заезды" (its contract, quota, stay and nights).
  std::vector<int32_t> OfferActionTypes(const TgarGridDBDataController* C, int RecordIndex) const;
  // The hint of a row's icons ("Специальные условия для предложения:", its "Подробнее..." opening
  // the details): shown while the mouse is over the icons or in the hint's reach.
  TvkoActionHintWindow* ActionHint;
  bool ShowActionHint(int RecordIndex);
  void HideActionHint();
  void ShowActionDetails();
  // Runs the details dialog instead of its own modal run (tests).
  std::function<int(TvkoHotelActionDetailsDialog&)> RunActionDetails;
  // The board's rows (the period mode) lead with the icons of the actions that fit the row's contract
  // and quota (the board's own actions); the mouse over them shows their hint, which goes as soon
  // as the mouse leaves the icons' reach.
  std::unique_ptr<TvkoHotelActionMarks> BoardActionMarks;
  static constexpr int32_t BoardActionsColumn = 0;
  void LoadBoardActions();
  std::vector<int32_t> BoardLineActionTypes(int32_t LineId) const;
  void BoardMouseMoved(int32_t X, int32_t Y);
  bool ShowBoardActionHint(int32_t LineId, const QRect& Cell);
  // The board line of the open action hint (-1: none, or a room category's).
  int32_t ActionHintBoardLine() const { return FHintBoardLine; }

  // The customer's price list, currency and exchange rule go into the params (while they are edited),
  // and the next search loads again.
  void TourCheckedForCustomer() override;
  // The params start with the customer's pricing.
  void ClearParams() override;
  // True when the params hold nothing the user stated beyond Names: the pricing and sales channels
  // the view writes itself at the start do not count.
  bool AreUserParamsEmpty(std::vector<std::string> Names);
  // The last start date of the range: with a tour it lies in the tour's validity and not before the
  // first start date; a failing date puts back the first start date, else the tour's begin. Without a
  // tour any date passes.
  void vkoOrderBookPeriodBoxdeEndDatePropertiesValidateDate(Variant& Value, std::string& ErrorText, bool& Error);

  // A list filter changed (groups, hotel types, room types): the board's params count as changed, so
  // the next search loads again (the params compare no lists of their own).
  void vkcGetHotelListFrameccbHotelTypeIdsPropertiesEditValueChanged();

private:
  void HookBoardCellPick();
  void LayoutFilters();
  void CreateOffersGrid();
  void WriteCustomerPricing();
  void ResetSalesChannels();
  void ShowPageOfMode();
  const TvkoOfferRow* OfferOfId(int32_t Id) const;
  bool BookPickedOffers();
  TgarGridColumn* RoomsColumn() const;
  void MasterMouseMoved(const QPoint& At);
  void OffersOpened(int MasterRecord, TgarGridDBTableView* Offers);
  // A category's list: its icons, its columns' widths, its places' widths, its promo box.
  void PrepareOffersView(int MasterRecord, TgarGridDBTableView* V);
  bool FOffersScanQueued = false;
  bool FCategoryLoad = false;
  // "Блок" of the offers: shown to a touragency's search when some offer is of a block.
  void ShowBlockColumn();
  void FillBoardMaster();
  QTimer* FWaitTimer = nullptr;
  int FWaitFrame = 0;
  void SetupPrecisePriceBox(TvkcPromoActionPrecisePriceBox* Box, const Variant& RoomCategoryId);
  void AppendOfferRow(const TvkoOfferRow& R, bool MarkLoaded, TpulClientDataSet& Categories);
  void ResetPromoActions();
  bool PromoActionFitsQuota(const TvkoOfferRow& Offer);
  void WatchOffersView(TgarGridDBTableView* Offers);
  void CaptionRequestLink(TvkcPromoActionPrecisePriceBox* Box);
  int32_t FPriceHintOffer = 0;
  QRect FPriceHintReach;  // the offers view's cell and twice its height above it
  int FHintRecord = -1;
  int32_t FHintBoardLine = -1;
  QPointer<TgarBoardView> FHintBoardView;  // the board view of the open hint
  QRect FHintReach;  // the viewport's cell and twice its height above it
};
