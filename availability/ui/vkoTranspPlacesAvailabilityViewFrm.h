// "Наличие мест перевозки": the seats of a route for the session's customer, in one of two
// presentations. Over a period: the seat boards of the route's trips, outbound and (for a round
// trip) return, day by day, where the user picks the trip of each direction. On a date: ready-made
// offers for a departure date (and a return date for a round trip), searched in the server's offer
// cache, with the week's cheaper prices around them ("Показать": the price dynamics, whose chosen
// dates the view searches again).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "availability/ui/vkoTranspOfferPriceDynamicDlg.h"
#include "availability/ui/zepAgencyViews.h"
#include "framework/desktop/bifExctvFrame.h"
#include "runtime/Variant.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TvkoTranspReservationBoardDialog;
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

class TvkoTranspPlacesAvailabilityViewFrame : public TbifExecutiveFrame {
  Q_OBJECT
public:
  explicit TvkoTranspPlacesAvailabilityViewFrame(QWidget* Owner = nullptr);

  QComboBox *epTransporttypeid = nullptr, *epDeparturePointId = nullptr, *epArrivalPointId = nullptr;
  QCheckBox* eIsaround = nullptr;
  // The passengers ("Пассажиры"); the offer box searches for them.
  TvkcTouristTypesEditBox* vkcTouristTypesEditBox = nullptr;
  TvkoTranspCacheTableLoadBox* Cache = nullptr;
  // "Багаж" (the offers on a date only): the three boxes exclude each other; the count is open
  // while "Мест с багажом" is checked.
  QGroupBox* gfBaggage = nullptr;
  QCheckBox *cbWithBaggageOnly = nullptr, *cbWithoutBaggageOnly = nullptr, *cbWithBaggagePlaces = nullptr;
  QSpinBox* eBaggagePlaceCount = nullptr;
  Variant BaggageValue() const;
  QWidget* pCheaperOfferFound = nullptr;
  QLabel *lCheaperOfferFound = nullptr, *lOffersShow = nullptr;

  // "Выбор представления": the seats over a period (the default) or the offers on a date.
  QGroupBox* gbPresentation = nullptr;
  QRadioButton *rbTranspAvailabilityView = nullptr, *rbTranspTableView = nullptr;
  bool IsTableView() const;
  // The period presentation: its days ("Дата с:", "Дата по:"), "Обновить" and the seat boards.
  QGroupBox* gfPeriod = nullptr;
  QDateEdit *deDateFrom = nullptr, *deDateTill = nullptr;
  QPushButton* btRefresh = nullptr;
  TvkoTranspReservationBoardDialog* Board = nullptr;
  // Loads the boards of the route over the period for the customer (a new search key first).
  void ShowBoard();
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
  // The dialog runs modally by default; the booked book goes to a new book's editor
  // (OpenBoardOrderBook). Tests answer both.
  std::function<int(TvkoTranspReservationRegistryDialog&)> RunReservationDialog;
  std::function<void(const Variant& Packet, int32_t CustomerType)> OpenBookedBook;

  // The route's choices: transport types of the active trips, their departure towns, and the
  // arrival towns of the chosen departure.
  void FillTransportTypes();
  void FillDeparturePoints();
  void FillArrivalPoints();
  // Searches the offers of the route for the box's dates and passengers, then looks for the week's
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
  // The touragency the searches are for (the session customer's).
  virtual Variant GetTouragencyId();
  // The seat registry dialog a booking runs.
  virtual std::unique_ptr<TvkoTranspReservationRegistryDialog> NewReservationDialog();

private:
  void PresentationChanged();
  // The route's search parameters with the session customer's pricing.
  void CheckRoute(const Variant& PriceListId, const Variant& ExchangeRuleId, const Variant& CurrencyId);
  std::string FOfferSearchKey;
  void SetCombo(QComboBox* Combo, const Variant& Id);
  bool FocusOffer(double Departure, const Variant& Cost, bool RoundTrip);
  Variant FCheaperPrice;
};

// The agency's page of the view: searches for a subagency that may not reserve in its owner's blocks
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
  bool KeepOnLeave() override;

protected:
  Variant GetTouragencyId() override;
  std::unique_ptr<TvkoTranspReservationRegistryDialog> NewReservationDialog() override;
};

// The view's desktop name makes the agency's page for a user of an agency.
void RegisterTranspPlacesAvailabilityView();
