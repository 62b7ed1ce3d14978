// The common base of the availability views: the user states a tour (direction, tour, tour point)
// and the trip dates on the page "Параметры >>", switches to "Представление", and the view's board
// load box searches; the board shows there, its cells are picked and booked. Subclasses give the
// load box, the board and the kind of service (1 accommodation, 2 transport).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "availability/ui/vkoKeyNameList.h"
#include "boards/resources/vkcResourceDialogLoadBx.h"
#include "framework/views/garClientVwFrame.h"
#include "orders/boxes/vkoReservationResults.h"
#include "orders/model/vkoOrderBookIntf.h"
#include "runtime/Variant.h"
#include "runtime/pulTimezone.h"

class IgarCalendarTools;
class IgarDataProviderTools;
class IvkoEnvironment;
class QLabel;
class QSpinBox;
class TDataSet;
class TgarBoardView;
class TgarCalendarReservationBoardParams;
class TgarDateIntervalItem;
class TgarDateQuantumGrid;
class TgarMasterRecordInfo;
class TDataSource;
class TvkoOrderBookCustomerBox;
class TgarDBLookupComboBox;
class TpulClientDataSet;
class TvkcDateFromTillBox;
class TvkcResourceDialogLoadBox;
class TvkcResourceLoadBoxParams;
class TvkcTourPointLoadBox;
class TvkcTourSelectBox;
class TvkoOrderBookCommonLightEditBox;

inline constexpr char OrderBookInfoErrorText[] = "Ошибка информации о заявке";
inline constexpr char OrderBookNotCreatedText[] = "Не создан OrderBook";
inline constexpr char OrderNotCreatedText[] = "Не создан Order";

inline constexpr char TourDateText[] = "Введенная дата не соответствует периоду действия тура";

// The trip-date rule of the availability views. With a tour (TourDates: its BeginDate, EndDate,
// EventId, SeasonId; Null when unknown) the no-date value passes, any other date must lie in the
// tour's validity (else TourDateText, and FirstPeriodBegin, when given, is put back); without a tour
// Valid stands as the editor said. A begin date must then not lie before Today when PastForbidden;
// an end date (Begin given) not before Begin, which is put back when it fails.
struct TvkoTripDateCheck {
  bool TourChosen = false;
  Variant TourDates;          // array of four, or Null
  Variant FirstPeriodBegin;   // the tour's first valid period's begin, or Null
  bool IsBegin = true;
  Variant Begin;              // the begin date (for an end date)
  bool PastForbidden = true;
  double Today = 0;
};
void CheckTripDate(const TvkoTripDateCheck& C, double Date, bool& Valid, std::string& ErrorText, Variant& PutBack);

class TvkoPlacesAvailabilityViewFrame : public TgarClientParamViewFrame,
                                        public IvkoCustomerChangeHandler,
                                        public IvkoReservationResultsReceiver,
                                        public IvkcLoadBoxParamsProvider {
  Q_OBJECT
public:
  explicit TvkoPlacesAvailabilityViewFrame(QWidget* Owner = nullptr);
  ~TvkoPlacesAvailabilityViewFrame() override;

  QWidget* pParams;
  TvkcTourSelectBox* vkcTourSelectBox;
  QLabel* lTourpointid;
  TgarDBLookupComboBox* epTourpointid;
  TvkcTourPointLoadBox* vkcTourPointLoadBox;
  TvkcDateFromTillBox* vkcDateFromTillBx;
  TvkoKeyNameList TourPoints;
  // The tours the tour editor offers: those the tour select box admits for the direction and
  // product type, that the tour point box holds, and whose sale is open to the customer's
  // organisation (the lists follow the customer).
  TvkoKeyNameList Tours;
  bool IsTourOffered(TDataSet& Tour);
  void RebuildTours();
  // The tour and tour point editors take these lists, not their repository items' own.
  void SetupTourLookups();
  // Whom the search is for (touragency, subagency, corporate client or private person), bound to the
  // params; its environment prices the board and decides the tours offered.
  TvkoOrderBookCustomerBox* vkoOrderBookCustomerBox;
  // The chosen customer's environment (the session's while the box is hidden or names nobody).
  std::shared_ptr<IvkoEnvironment> GetCustomerEnvironment();
  // The chosen customer, as a booking takes it over (kind none: nobody chosen).
  TvkoCustomerInfo GetCustomerInfo() const;
  // A new customer: a tour closed to it is cleared with a warning, and a direction it holds no tour
  // of; then TourCheckedForCustomer.
  void CustomerChanged(const TvkoCustomerInfo& Customer) override;
  virtual void TourCheckedForCustomer() {}

  // The local date and time (tests give their own).
  std::function<double()> Today = [] { return UTCTimeToLocalTime(NowUTC()).Value; };
  bool LoadFailed = false;
  int32_t MasterRecordId = -1;
  Variant TourDates = Variant::Null();       // BeginDate, EndDate, EventId, SeasonId of the tour
  Variant TourSeasonPeriods = Variant::Null();

  // ---- what subclasses give ----
  virtual TvkcResourceDialogLoadBox* GetReservationLoadBox() = 0;
  // 1 accommodation, 2 transport.
  virtual int32_t GetServiceTypeId() = 0;
  std::unique_ptr<TvkcResourceLoadBoxParams> GetLoadBoxParams() override { return nullptr; }
  // Draws the loaded board: with DataProviderTools, the box's board params and datasets go to
  // LoadBoard and ShowBoardPeriod.
  virtual void ShowBoard();
  virtual void BoardLoadStarting() {}
  virtual void BoardLoadFinishing() {}
  virtual void BoardLoadFailed() {}
  virtual void BeforeBoardRebuilt() {}
  virtual void AfterBoardShown() {}

  // ---- the board of the view page ----
  // The board box's calendar services, handed to the date grids (SetCalendarTools), and its data
  // access (set by the subclass that hosts the box; not owned).
  std::shared_ptr<IgarCalendarTools> CalendarTools;
  IgarDataProviderTools* DataProviderTools = nullptr;
  // DataProviderTools, or "Не установлен интерфейс IgarDataProviderTools".
  IgarDataProviderTools& GetDataProviderTools();
  // The board view of the date grid (nullptr while the subclass's board keeps its own), and the
  // "+/- дней" the board is read again with (nullptr: the default days).
  TgarBoardView* GridViewBanded = nullptr;
  QSpinBox* seAdditionalDays = nullptr;
  // A load starts: the board's rows lose their grouping.
  virtual void ResetGridGrouping();
  // The shared pictures the date grids draw board cells with: images 0-4, 6, 7 and 8 of the common
  // board image list (at least 8 images), before the grids are first drawn.
  virtual void LoadBoardPictures();
  // The scale controls start at the grid's own scale; the shown period's dates are read-only.
  virtual void InitScaleControls() {}
  virtual void SetCalendarTools(std::shared_ptr<IgarCalendarTools> Tools);
  // The loaded board params and datasets into the date grid, and the period shown.
  virtual void LoadBoard(const TgarCalendarReservationBoardParams& Params, const std::vector<TDataSet*>& DataSets);
  virtual void ShowBoardPeriod(const TgarCalendarReservationBoardParams& Params);
  // A cell picked on a grid (nullptr Item: none): MasterRecordId and the master record info.
  virtual void SelectBoardCell(const TgarDateIntervalItem* Item, TgarDateQuantumGrid* Grid);
  // The master record info of the row picked (nullptr: none, or the box has no data of it).
  virtual void MasterRecordInfoChanged(const TgarMasterRecordInfo* Info);
  // The grids' cell-changed callback: SelectBoardCell, then the base's step of it, so that a
  // subclass's SelectBoardCell still gets MasterRecordInfoChanged.
  void BoardCellChanged(const TgarDateIntervalItem* Item, TgarDateQuantumGrid* Grid);
  // "Обновить": the box reads the board again with the "+/- дней" around the period.
  void RefreshWithAdditionalDays();
  // A cell of the view's board is selected (the base shows no board of its own).
  virtual bool HasSelectedCell() { return false; }
  // "Информация о бронировании" is offered while this holds.
  virtual bool CanShowReservationInfo() { return HasSelectedCell(); }
  virtual void ShowReservationInfo() {}
  virtual bool IsTourAllowed(const Variant& TourId);
  virtual bool ArePastDatesAllowed() { return false; }
  bool IsPastBeginDateForbidden() { return !ArePastDatesAllowed(); }
  virtual int32_t GetDefaultAdditionalDays() { return 3; }
  virtual Variant GetTourPointSearchTourId() { return Variant::Null(); }
  // The customer's organisation (the chosen customer's, else the session's).
  virtual Variant GetCustomerOrgId();
  // The dates required, then the customer's pricing (its message for the service type).
  virtual void ValidateParams();
  void CheckRequiredDates();
  // The board of the page: the pricing of the customer (price list, exchange rule, currency).
  virtual void CheckCustomerPricing();
  virtual void RevalidateDates();

  // The tours and tour points the customer may buy for the service type.
  void LoadTourPoints(bool Reload);
  // A tour saved elsewhere ("vkc_Tour" on the auto-refresh bus, while the tour points are loaded):
  // the tour points are read again, and the direction, tour and tour point no longer offered are
  // cleared.
  void RevalidateTourSelection();
  // The date rule of the trip period's editors.
  void ValidateDate(bool IsBegin, const Variant& Value, bool& Valid, std::string& ErrorText, Variant& PutBack);
  void TourChanged();
  void DirectionChanged();
  void TourPointsChanged();
  bool IsParamsEditing() const;
  // Every params field but the named is empty (the params closed count as empty).
  bool AreOtherParamsEmpty(const std::vector<std::string>& Names);

  // ---- a board's reservation run taken into a new order book ----
  // The order book info the board's params carry (a reservation dialog's header, tourists and light
  // editor) makes a new order book, an order of it takes the results. True when the order took them;
  // on a refusal or a failure the new book's editor is closed again (a failure passes on, so the
  // board gives the reservations up).
  bool ApplyReservationResults(const TvkoReservationResultsList& Results) override;
  // The header (TourId, TourPointId, BeginDate, EndDate, TouragencyId, CorporativeClientId, PersonId),
  // the tourists and the editor; OrderBookInfoErrorText when the info, a dataset or a field is missing.
  virtual void GetOrderBookInfo(TDataSet*& Header, TDataSet*& Tourists, TvkoOrderBookCommonLightEditBox*& Editor);
  // The tourists of the order book info (OrderBookInfoErrorText without them).
  TDataSet* GetOrderBookTourists();
  // The order book the results go into (none here).
  virtual std::shared_ptr<IvkoOrderBookEditing> CreateOrderBook() { return nullptr; }
  virtual void ReleaseOrderBook(IvkoOrderBookEditing* OrderBook);
  // The book's order that takes the results (none here).
  virtual IvkoReservationResultsReceiver* FillResourceFilter(const TvkoReservationResultsList& Results,
                                                             IvkoOrderBookEditing& OrderBook, TDataSet& Header);
  // Fills the new book from the header (tour, point, period, customer) and the tourists.
  virtual void GetReservationParams(IvkoOrderBookEditing& OrderBook, TDataSet& Header, TDataSet* Tourists,
                                    TvkoOrderBookCommonLightEditBox* Editor);
  // A new order book document's editor, in EditFrameClass when given (nullptr when none opened).
  static std::shared_ptr<IvkoOrderBookEditing> NewOrderBook(const std::string& EditFrameClass = {});

  bool OpenData() override;
  bool IsDataActive() override;
  void CloseData() override {}
  std::string GetCaption() override { return "Наличие мест"; }

protected:
  // Adds the params (name, type) of the page to the frame's dataset.
  void AddParams(const std::vector<std::pair<const char*, TFieldType>>& Params);
  // Binds the load box's events; call once the subclass made it.
  void HookLoadBoxEvents();
  void HandleBoardLoadStart();
  void HandleBoardLoaded();
  void HandleBoardLoadError();
  // MasterRecordId and MasterRecordInfoChanged for a picked item.
  void NoteMasterRecord(const TgarDateIntervalItem* Item);
  // Runs a change of the params that an edit of one leads to (only the user's own edits lead on).
  void ChangeParams(const std::function<void(TDataSet& Params)>& Change);
  bool FChanging = false;
  bool FInitialising = true;
  bool FCustomerLoading = false;
};
