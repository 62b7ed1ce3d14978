// "Наличие мест перевозки": the seats of a route for a customer, stated on the parameter page
// (tour and tour point, trip dates, round trip, transport type, departure and arrival point with
// their ports, seat class, customer, promo action) and shown on the view page in one of two
// presentations. Over a period: the seat boards of the route's trips, outbound and (for a round
// trip) return, day by day, where the user picks the trip of each direction. On a date: ready-made
// offers for a departure date (and a return date for a round trip) and the passengers, searched in
// the server's offer cache, with the week's cheaper prices around them ("Показать": the price
// dynamics, whose chosen dates the view searches again).
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "availability/ui/vkoPlacesAvailabilityViewFrm.h"
#include "availability/ui/vkoTranspOfferPriceDynamicDlg.h"
#include "availability/ui/zepAgencyViews.h"
#include "orders/transport/vkoTranspReservationBoardLoadBx.h"
#include "runtime/Variant.h"

class QCheckBox;
class QDateEdit;
class QSlider;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TgarClientDataFrame;
class TpulAction;
class TpulActionList;
class TgarDBCheckBox;
class TgarDBTreeLookupEdit;
class TvkcPromoActionBox;
class TvkoTranspReservationBoardDialog;
class TvkoTranspReservationBoardTripDetailDialog;
class TvkoTranspReservationRegistryDialog;
struct TvkoTripRecord;
class TvkoTranspCacheTableLoadBox;
class TvkcTouristTypesEditBox;

// What a search and a booking say of the baggage: nothing over a period; on a date the passengers
// (all with baggage), 0 (none with baggage) or the places with baggage as checked, else Null.
struct TvkoTranspBaggageChoice {
  bool TableView = false, WithBaggageOnly = false, WithoutBaggageOnly = false, WithBaggagePlaces = false;
  int32_t PlaceCount = 1, Passengers = 0;
};
Variant TranspBaggageValue(const TvkoTranspBaggageChoice& C);

class TvkoTranspPlacesAvailabilityViewFrame : public TvkoPlacesAvailabilityViewFrame, public IvkoTranspReservationBoardOwner {
  Q_OBJECT
public:
  explicit TvkoTranspPlacesAvailabilityViewFrame(QWidget* Owner = nullptr);
  ~TvkoTranspPlacesAvailabilityViewFrame() override;

  std::string GetCaption() override { return "Наличие мест перевозки"; }
  // The view hosts the transport board box, which loads the boards of its board widget and runs
  // the seat registry dialog; the view is its owner.
  std::unique_ptr<TvkoTranspReservationBoardLoadBox> BoardBox;
  TvkcResourceDialogLoadBox* GetReservationLoadBox() override { return BoardBox.get(); }
  // The board box's parameters of the search stated: the route, the days with the +/- days, the
  // round trip and presentation, the baggage value and the customer's pricing.
  std::unique_ptr<TvkcResourceLoadBoxParams> GetLoadBoxParams() override;
  int32_t GetServiceTypeId() override { return 2; }
  // What the board box asks of its owner.
  int32_t GetOrderNumber(bool IsBack) override { return IsBack ? 2 : 1; }
  bool IsTurnAround() override { return IsRoundTrip(); }
  void SetIsAround(bool Value) override;
  bool IsRoundTripAllowed() override { return true; }
  // The chosen customer, its kind taken from the customer box when the record names none, priced
  // by the customer's environment.
  void GetCustomerData(TvkoCustomerData& Data) override;
  // The boards' grids: seat grids, Back the return one.
  std::unique_ptr<TvkoTranspReservationGrid> CreateDateGrid(TgarBoardView* View, bool Back);
  // Both boards show the box's rows and cells of their direction over the board's days.
  void LoadBoard(const TgarCalendarReservationBoardParams& Params, const std::vector<TDataSet*>& DataSets) override;
  // The route's days and the +/- days on the view page, and the boards' captions from the route.
  void ShowBoardPeriod(const TgarCalendarReservationBoardParams& Params) override;
  // Both boards take the box's calendar services (stop-sale access).
  void SetCalendarTools(std::shared_ptr<IgarCalendarTools> Tools) override;
  // The boards' rows are never grouped.
  void ResetGridGrouping() override {}
  // "Масштаб:" starts at the outbound board's day width and row height.
  void InitScaleControls() override;
  // A search starts: a new key for it (over a period), which the bookings of its trips carry.
  void BoardLoadStarting() override;
  // The scale of both boards.
  void SetDateColumnWidth(int Width);
  void SetRowHeight(int Height);
  // A cell chosen on a board: the boards' booking button follows what is picked.
  void SelectBoardCell(const TgarDateIntervalItem* Item, TgarDateQuantumGrid* Grid) override;
  // The row the user picked on a board: an outbound row's trip keeps the return board to its pairs,
  // no row lets every return trip show; a pick of the view's own (a trip chosen again) changes
  // nothing.
  void MasterRecordInfoChanged(const TgarMasterRecordInfo* Info) override;
  // The trip dates changed: the promo action is checked again for them.
  void PeriodChanged();
  Variant GetTourPointSearchTourId() override;
  // A tour of the list must sell transport (dsAvailPointsList) besides the base's rules.
  bool IsTourAllowed(const Variant& TourId) override;
  // The route's required values, then the dates and the customer's pricing; on a date also the
  // passengers.
  void ValidateParams() override;
  void RevalidateDates() override;
  // Over a period the boards are loaded, on a date the offers searched.
  bool OpenData() override;
  bool IsDataActive() override;
  void ClearParams() override;

  // The tours, transport types and departure and arrival points transport is sold for; the
  // route's lists are drawn from it.
  std::unique_ptr<TgarClientDataFrame> dsAvailPointsList;
  struct TAvailPoint {
    int32_t Tour = 0, Type = 0, From = 0, To = 0;
  };
  const std::vector<TAvailPoint>& AvailPoints();

  // ---- the parameter page ----
  QLabel *lTransporttypeid = nullptr, *lDeparturePointId = nullptr, *lDeparturePortId = nullptr, *lArrivalPointId = nullptr,
         *lArrivalPortId = nullptr, *lTransportClassId = nullptr;
  TgarDBLookupComboBox *epTransporttypeid = nullptr, *eDeparturePortId = nullptr, *eArrivalPortId = nullptr,
                       *eTransportClassId = nullptr;
  // The points drop down the geography (country, region, area, town): a node shows while one of
  // the towns offered lies in it, and only a town is taken.
  TgarDBTreeLookupEdit *epDeparturePointId = nullptr, *epArrivalPointId = nullptr;
  TvkoKeyNameList TransportTypes, DeparturePoints, DeparturePorts, ArrivalPoints, ArrivalPorts, TransportClasses;
  // Whether a node of the geography (its tree key) holds a town offered as departure or arrival.
  bool IsPointNodeOffered(bool Arrival, const Variant& TreeKey) const;
  TgarDBCheckBox* eIsaround = nullptr;
  // The passengers ("Пассажиры"); the offer search is for them.
  TvkcTouristTypesEditBox* vkcTouristTypesEditBox = nullptr;
  TvkcPromoActionBox* vkcPromoActionBox = nullptr;
  // "Багаж" (the offers on a date only): the three boxes exclude each other; the count is open
  // while "Мест с багажом" is checked.
  QGroupBox* gfBaggage = nullptr;
  QCheckBox *cbWithBaggageOnly = nullptr, *cbWithoutBaggageOnly = nullptr, *cbWithBaggagePlaces = nullptr;
  QSpinBox* eBaggagePlaceCount = nullptr;
  Variant BaggageValue() const;
  // "Выбор представления": the seats over a period (the default) or the offers on a date.
  QGroupBox* gbPresentation = nullptr;
  QRadioButton *rbTranspAvailabilityView = nullptr, *rbTranspTableView = nullptr;
  bool IsTableView() const;
  bool IsRoundTrip() const;
  // A params value (Null while the params are closed).
  Variant Param(const char* Name) const;

  // ---- the view page ----
  TvkoTranspCacheTableLoadBox* Cache = nullptr;
  QWidget* pCheaperOfferFound = nullptr;
  QLabel *lCheaperOfferFound = nullptr, *lOffersShow = nullptr;
  QPushButton* btRefresh = nullptr;
  // Over a period: "Период поездки:" (the days searched), "+/- дней" (the days the boards show
  // around them, read by "Обновить") and "Масштаб:" (the boards' day width and row height).
  QWidget* pPeriod = nullptr;
  QDateEdit *eBeginDate = nullptr, *eEndDate = nullptr;
  QSlider *tbDateColumnWidth = nullptr, *tbRowHeight = nullptr;
  // The first day the boards show.
  double BoardBegin() const { return FBoardBegin; }
  // "Просмотр стоимости и оформление заказа" of the offers on a date: enabled while an offer is
  // chosen.
  QPushButton* bOffersReservation = nullptr;
  void UpdateOffersReservation();
  TvkoTranspReservationBoardDialog* Board = nullptr;
  // Searches the boards of the route over the period for the customer, also when nothing changed
  // (seats were booked since): the box loads them, and the loaded boards are shown (ShowBoard).
  void SearchBoards();
  // Which return trip belongs to which outbound trip (the tour points of the route): without a
  // tour, the outbound trip picked keeps the return board to its pairs.
  TvkcTourPointLoadBox* cdsTourPointBackTrip = nullptr;
  const Variant& ReturnFilterTripId() const { return FReturnFilterTripId; }
  void OutboundTripChanged(const Variant& TripId);
  // The trip of a board cell's row, and its details on the cell's day (double click on a cell).
  bool ShowTripDetails(bool Back);
  std::function<void(TvkoTranspReservationBoardTripDetailDialog&)> RunTripDetails;
  // The key the server gave the last period search (empty before one).
  const std::string& OfferSearchKey() const { return FOfferSearchKey; }
  // The trips picked on the boards, both directions for a round trip: false, after the warning,
  // while a return trip is missing or lies before the outbound one. The outbound trip carries the
  // search's key.
  bool ChosenTrips(TvkoTripRecord& Outbound, TvkoTripRecord& Return);
  // "Просмотр стоимости и оформление заказа": the picked trips in the seat reservation dialog of a
  // new book (tour, point, buyer and tourists on its header page); a booking holds the seats and
  // answers the book it built, which a new order book's editor takes over (the user saves it
  // there), and the boards are read again. True when booked.
  bool Reserve();
  // What the view does after the seat dialog answered without a booking (TranspReservationAnswer):
  // 2 the fare chosen needs a return trip: the round trip is switched on (the offers searched
  // again); 3 the boards or offers read again; 4 to 6 a carrier had no seats left: the offers
  // searched again, or the boards read again with the trips picked chosen again.
  void ReservationAnswered(int Answer, const TvkoTripRecord& Outbound, const TvkoTripRecord& Return);
  // The tourists of the book being made (the running seat dialog's header page) who travel without
  // a seat under the trip set's age rules ("TouristAgeMethod;InitialAge;NoSeatAge" of the trip set
  // lookup) on the trips' dates; 0 without a trip set, its NoSeatAge or a booking running.
  int32_t GetNoSeatTouristCount(const Variant& TripSetId) override;
  // Picks the board cell of a trip's line and day again (false when the board has none to pick).
  bool SelectTrip(bool Back, const TvkoTripRecord& Trip);
  // The dialog runs modally by default; the booked book goes to a new book's editor
  // (OpenBoardOrderBook). Tests answer both.
  std::function<int(TvkoTranspReservationRegistryDialog&)> RunReservationDialog;
  std::function<void(const Variant& Packet, int32_t CustomerType)> OpenBookedBook;

  // The route's choices: transport types of the active trips, their departure towns, the arrival
  // towns of the chosen departure, the ports of each chosen town and the classes of the type.
  void FillTransportTypes();
  void FillDeparturePoints();
  void FillArrivalPoints();
  void FillPorts();
  void FillTransportClasses();
  // Searches the offers of the route for the dates and passengers, then looks for the week's
  // cheapest price around them.
  void Search();
  // The week's cheapest price when it is below the offers' own (Null otherwise).
  Variant CheaperPrice() const { return FCheaperPrice; }
  // "Показать": the price dynamics of the chosen offer; with OK the view takes the chosen dates and
  // searches again, focusing the offer of the chosen price. True when it did.
  bool ShowPriceDynamics();
  // The dialog runs modally by default; tests answer it.
  std::function<int(TvkoTranspOfferPriceDynamicDialog&)> RunDialog;
  // The tourists of the chosen offer's outbound leg: tourist type and count.
  std::vector<std::pair<Variant, int32_t>> OfferTourists() const;

protected:
  // The touragency the searches are for (the chosen customer's, else the session's).
  virtual Variant GetTouragencyId();
  // The seat registry dialog a booking runs.
  virtual std::unique_ptr<TvkoTranspReservationRegistryDialog> NewReservationDialog();
  void LayoutParams();
  // Both boards' cells, clicks, double clicks and scrolling.
  void HookGridEvents();

private:
  struct TSearchParams {
    Variant TransportTypeId, TransportClassId, DeparturePointId, DeparturePortId, ArrivalPointId, ArrivalPortId, TourId,
        TourPointId, TourProductType, TouragencyId, SubagencyId, CorporativeClientId, CustomerOrgId, PriceListId, CurrencyId,
        ExchangeRuleId;
    int32_t CustomerType = 1;
    double BeginDate = 0, EndDate = 0;
  };
  TSearchParams SearchParams();
  // The customer's pricing and the route's transport type and points are stated, and a date.
  void CheckSearch(const TSearchParams& S);
  void PresentationChanged();
  void RoundTripChanged();
  void ParamChanged(const std::string& Name);
  void SetParamValue(const char* Name, const Variant& Value);
  std::string FOfferSearchKey;
  TvkoTranspReservationRegistryDialog* FBookingDialog = nullptr;
  std::vector<TAvailPoint> FAvailPoints;
  Variant FReturnFilterTripId;
  // While the user's press on the outbound board is handled (it picks the cell).
  bool FUserPicking = false;
  Variant LineValue(const Variant& RowId, const char* Field) const;
  bool ReturnRowShown(int32_t RowId);
  void ApplyReturnFilter();
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  // The tree keys of the offered towns and of every country, region and area above them.
  std::set<int64_t> FPointNodes[2];
  void FillPointNodes(bool Arrival);
  double FBoardBegin = 0;
  bool FAvailPointsRead = false;
  bool FFilling = false;
  bool FocusOffer(double Departure, const Variant& Cost, bool RoundTrip);
  Variant FCheaperPrice;
};

// The agency's page of the view: the agent buys for itself (no customer box); searches for a subagency that may not reserve in its owner's blocks
// name no touragency; the desktop keeps the page only once a route is chosen; a booked book opens
// in the agency's order book editor.
class TzepTranspPlacesAvailabilityViewFrame : public TvkoTranspPlacesAvailabilityViewFrame, public IvkoBookedOrderBookSink {
  Q_OBJECT
public:
  explicit TzepTranspPlacesAvailabilityViewFrame(QWidget* Owner = nullptr);
  void OpenBookedOrderBook(const Variant& Packet) override;
  uint8_t GetSystemButtons() override { return sbNewWindow | sbHide | sbClose; }
  // The clipboard buttons and the frame's own tool bar.
  uint16_t GetToolbarFlags() override { return 12; }
  // Kept while the view page is shown or a parameter beyond the agent's touragency, the round trip
  // and the view's own product type is given.
  bool KeepOnLeave() override;

  // "Очистить параметры" and "Вперед" on the parameter page, "Назад" on the view page.
  TpulActionList* alTools;
  TpulAction *aBack, *aForward, *aClearParams;
  TpulActionList* GetToolActions() override { return alTools; }
  // The dates the presentation needs, the transport type and both points chosen.
  bool IsForwardAllowed();

protected:
  Variant GetTouragencyId() override;
  std::unique_ptr<TvkoTranspReservationRegistryDialog> NewReservationDialog() override;
};

// The view's desktop name makes the agency's page for a user of an agency.
void RegisterTranspPlacesAvailabilityView();
