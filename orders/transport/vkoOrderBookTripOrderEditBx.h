// The transport order box (order kind 102) of the order book editor: the order's route and trip
// with its seats, the round-trip choice, and the booking of seats through the seat reservation
// dialog. A booking comes back as the booked orders of the server, which fill the outbound row
// and, for a round trip, a return row with their seats, the book's tourists placed on them.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "orders/boxes/vkoOrderItemEditBox.h"
#include "orders/model/vkoOrderBookIntf.h"
#include "orders/transport/vkoOrderBookTranspOrderLinkEditBx.h"
#include "orders/transport/vkoTranspCacheTableLoadBx.h"
#include "orders/transport/vkoTranspLegChoices.h"
#include "orders/transport/vkoTranspReservationBoardDlg.h"
#include "orders/transport/vkoTranspReservationDlg.h"
#include "orders/transport/vkoTranspNoSeat.h"
#include "orders/transport/vkoTranspResultWriter.h"
#include "orders/transport/vkoTranspTicketRules.h"

class QScrollArea;
class IvkoReservationStorage;
class QCheckBox;
class QLabel;
class QPushButton;
class TgarDateEdit;
class QTableWidget;
class TvkcTripSetLoadBox;

class TvkoOrderBookTripOrderEditBox : public TvkoOrderItemEditBox, public IvkoTripOrderOfferTarget {
  Q_OBJECT
public:
  explicit TvkoOrderBookTripOrderEditBox(QWidget* Owner = nullptr);

  void Initialize(TpulCustomDataFrame* OrderFrame, std::function<int32_t()> NextOrderNumber,
                  std::function<Variant()> CurrentTourPoint, std::function<void()> RebuildAllOrders) override;
  bool LocateOrder(const Variant& OrderNumber) override;
  // A round trip begins, ends and is zoned by its outbound leg, whichever leg is shown.
  Variant GetOrderBeginDate() override;
  Variant GetOrderEndDate() override;
  Variant GetOrderTimeZone() override;
  void RefreshOrderView() override;
  // Cancelling the edit of a booking made in it releases the seats the server holds for it.
  void CancelOrderEdit() override;
  // The order's deletion: refused above the status "Бронь", for an order sent to its supplier and
  // for an order a transfer is linked to; the remote seat bookings of both legs are released at the
  // carrier, the legs' board reservations dropped, and the return leg goes with the order.
  bool DeleteOrder() override;
  // A save takes the booked seats over: they are no longer this edit's to release. After the save of
  // a new order the book's hotel and transport orders that no transfer serves are offered a transfer
  // (asked once; the editor then adds and orders it).
  void BookApplied() override;
  // The annulment of the shown leg (the outbound or the return order) with the penalties the
  // server computes, through the order book's annulment.
  bool ExecuteOrderAvoidance() override;
  // The server's reservations of the bookings made in this edit (released on cancel).
  const std::vector<Variant>& ReservationIds() const { return FReservationIds; }

  // "Забронировать": the seat reservation dialog for the order's trip (and its return trip).
  void ReserveTrip();
  // "Наличие мест": the seats of the order's route by trip and day, and on its second tab the
  // ready-made offers of the route; the chosen days (or offer) become the order's trips and the
  // seat reservation dialog follows.
  void ShowReservationBoard();
  // "Поиск предложений": the ready-made offers of the order's route around the book's days; the
  // chosen offer's trips are booked in the seat reservation dialog.
  void ShowOfferSearch();
  // The offer search's parameters: the order's route and the book's customer, prices and days.
  TvkoTranspCacheTableLoadParams OfferSearchParams();
  // "Условия аннуляции" of the order's seats as booked.
  // IvkoTripOrderOfferTarget: a new order takes an offer's route (the transport type and the two
  // points into its row, the round trip into "Туда и обратно").
  void SetTripRoute(const Variant& TransportTypeId, const Variant& DeparturePointId, const Variant& IsRoundTrip,
                    const Variant& ArrivalPointId) override;
  // Writes the booked orders of a packet into the order: the first row into the current order,
  // a second into a new return order of the book; the book's tourists (only the selected ones,
  // when some are given) are placed on the seats.
  bool CreateTripOrdersFromOffer(const Variant& Packet, const std::vector<Variant>& SelectedTourists = {});
  // The trips the dialog is opened with.
  TvkoTripRecord OutboundTrip();
  TvkoTripRecord ReturnTrip();
  void RefreshSeats();
  // Annulled seats are listed (last, with their moment and penalties) while the book shows its
  // annulled lines.
  void SetShowAvoided(bool Value) override;
  // A leg with a seat has something to send to its carrier.
  bool CanChangeSentToSupplier() override;
  // The tourist of a seat of the shown leg (its row in the seats, from 0); for a round trip the
  // seat of the other leg that held the old tourist takes the new one as well.
  bool ChangeSeatTourist(int32_t SeatRow, const Variant& Tourist);
  // The shown leg's seat of a row of its seat dataset, with its frame (nullptr when there is none).
  TDataSet* ShownSeat(int32_t SeatRow, TpulCustomDataFrame*& SeatFrame);
  // A cell of a leg's seat edited in place: the field takes the value. A money value packet
  // (Null: by the tariff) brings its plain sum and currency along; a penalty set by hand drops the
  // order's penalty schedule of its side.
  bool SetSeatMoney(TvkoOrderBookTranspOrderLinkEditBox* Leg, int32_t SeatRow, const std::string& Field, const Variant& Value);
  // Before a seat's tourist changes: one who does not fit the seat by age only for a user who may
  // settle tourists by hand (asked); a seat whose tourist had services asks whether they go; a
  // tourist already on a seat of another transport order of the book in the leg's period asks.
  bool ConfirmSeatTouristChange(TDataSet& Orders, TDataSet& Seats, const Variant& Old, const Variant& Tourist);
  // Whether a tourist of the birth date does not fit the current seat of the leg's current row by
  // age (True: a mismatch), by the leg's trip set's ages and the tourist types.
  bool IsTouristTypeMismatch(TDataSet& Leg, TDataSet& Seat, const Variant& BirthDate);
  // The number of another transport order of the book (not this round trip) whose period meets
  // Begin..End (ends included) and that holds the tourist on a seat not annulled; Null for none.
  Variant FindTouristInOtherTranspOrder(const Variant& Tourist, const Variant& Begin, const Variant& End);
  // "Забронировать в квоте" of the seat reservation dialog: each leg's seats held on its quota or
  // block (a return order is made for a return leg), the results confirmed and written into the
  // legs. True when the legs took them.
  bool ReserveQueued(const std::vector<TvkoTranspReservationInfo>& Legs);
  // One leg's queued result: the booked trip, quota and seats, the book's tourists placed on them.
  bool ApplyReservationResult(TvkoReservationResults& Results) override;
  // Every seat of the legs of the run is deleted again.
  void RevertReservationResults() override;
  // "Добавить билет": the ticket number (and the ticket's file, where the seat keeps one) of a
  // seat of the shown leg, asked in the add-ticket dialog. True when the seat took it.
  // A remote order's seat with a ticket number and no file downloads the order's tickets instead.
  // A blank number removes the ticket with its file; a changed number drops the order's time limit.
  bool AddSeatTicket(int32_t SeatRow);
  QPushButton* bAddTicket = nullptr;
  // "Выписать билеты" of a remote order: refused before the required prepayment unless the user may
  // issue unpaid tickets (an invoiced order warns that its annulment date stays); the book is saved
  // with the issue request.
  void IssueTickets();
  // The remote order's tickets downloaded by a save of the book.
  void DownloadRemoteTickets(const Variant& OrderNumber);
  // "Забронировать перевозку в удаленной системе": the book's remote booking of the order.
  void MakeRemoteReservation();
  // A click on a seat's ticket link of the shown leg: the ticket's file opens once the order allows
  // its documents to be printed.
  void OpenSeatTicket(int32_t SeatRow);
  QPushButton *bIssueTickets = nullptr, *bRemoteReservation = nullptr;
  // "Срок бронирования:" of a remote order, in local time (the order keeps it in UTC); shown while
  // some outbound seat has no ticket, changed only with the right to, outside the agency edition.
  QLabel* lTimelimit = nullptr;
  TgarDateEdit* deTimelimit = nullptr;
  // The user's time limit: an invoiced order warns that its annulment date stays; the order takes
  // the time in UTC (Null for an empty editor).
  void TimelimitChanged();
  // Orders whose seats have tickets are not annulled.
  bool CanAvoidOrder() override;
  // The order is put into the book only while the seats of its legs agree on reservation numbers
  // and tickets (the seats' own changes, a ticket at a time, are taken meanwhile).
  bool PostOrder() override;

  // "Добавить туриста без места" (and each leg's "Турист без места"): the first tourist of the book
  // of the leg's no-seat age who holds no seat of it yet goes on a new seat of type 2 of the outbound
  // leg and, for a round trip, of the return leg. True when both legs took one.
  bool AddNoSeatTourists();
  // "Удалить туриста без места": a seat of type 2 of a leg (its row in that leg's seats); on a round
  // trip the other leg's seat of the same tourist goes with it.
  bool DeleteNoSeatTourist(TvkoOrderBookTranspOrderLinkEditBox* Leg, int32_t SeatRow);
  // "Назначение услуг перевозки": the services of an unannulled seat of a leg, chosen among those
  // the leg's trip set offers for the seat's class and tourist type.
  bool AddSeatServices(TvkoOrderBookTranspOrderLinkEditBox* Leg, int32_t SeatRow);
  QPushButton *bAddTouristNP = nullptr, *bDeleteTouristNP = nullptr, *bServices = nullptr;
  // The services the leg's trip set requires of a tourist type, on the shown leg's current seat
  // (being edited or inserted): each marked necessary, unconfirmed where the trip set wants it
  // confirmed (asked first). Reload reads the leg's services again. False when one was refused.
  bool AddNecessaryServices(const Variant& TouristTypeId, bool Reload);
  // "Подтверждено" of a seat of a leg: the leg's seats of its tourist that need confirmation take
  // the mark (with the moment, in UTC) and, for a seat of a round trip not of type 2, the other
  // leg's seats of that tourist too.
  bool SetSeatConfirmed(TvkoOrderBookTranspOrderLinkEditBox* Leg, int32_t SeatRow, bool Value);
  // The trip sets' classes, services and their marks, read trip by trip.
  TvkcTripSetLoadBox& TripSets();
  // The no-seat counts of the shown leg (its candidates among the book's tourists).
  TvkoTranspNoSeatCounts NoSeatCounts();

  QCheckBox* eHasBackTranspOrder = nullptr;
  QPushButton* bReserve = nullptr;
  QPushButton* bReservationBoard = nullptr;
  QPushButton* bOfferSearch = nullptr;
  // The legs: the order shown and, for a round trip, its other leg. gSeats is the shown leg's seats.
  TvkoOrderBookTranspOrderLinkEditBox* vkoOrderBookTranspOrderLinkEditBoxNotBack = nullptr;
  TvkoOrderBookTranspOrderLinkEditBox* vkoOrderBookTranspOrderLinkEditBoxBack = nullptr;
  QTableWidget* gSeats = nullptr;
  // The order number of the other leg of a round trip (Null for a one-way order).
  Variant OtherLegNumber();
  // The outbound leg's order number: the shown order's, or for a return order its outbound's.
  Variant OutboundNumber();
  // A field of the outbound leg's row (its time zone for no field); Null when it is not found.
  Variant OutboundValue(const char* Field);
  // A seat's tourist or ticket changed in either leg (its row in that leg's seats).
  bool ChangeLegSeatTourist(TvkoOrderBookTranspOrderLinkEditBox* Leg, int32_t SeatRow, const Variant& Tourist);
  bool AddLegSeatTicket(TvkoOrderBookTranspOrderLinkEditBox* Leg, int32_t SeatRow);
  void OpenLegSeatTicket(TvkoOrderBookTranspOrderLinkEditBox* Leg, int32_t SeatRow);
  QWidget* pTrip = nullptr;  // the round-trip choice, the reserve button and the seats
  QScrollArea* sbLegs = nullptr;  // the two legs, scrolled in a low window
  // How the dialog is shown (modally by default; tests drive it themselves). True: booked.
  std::function<bool(TvkoTranspReservationDialog& Dialog)> OnExecuteReservationDialog;
  std::function<bool(TvkoTranspReservationBoardDialog& Dialog)> OnExecuteReservationBoard;
  std::function<bool(TvkoTranspCacheTableDialog& Dialog)> OnExecuteOfferSearch;

private:
  // The hosting editor's reservation storage (none outside an editor).
  std::shared_ptr<IvkoReservationStorage> ReservationStorage();
  std::vector<Variant> FReservationIds;
  std::vector<Variant> FReservedNumbers;  // the legs whose reservations the book keeps
  // The order's route is given (else told).
  bool HasRoute();
  // The board of the order's route around the book's period (the board dialog's days).
  TvkoTranspBoardParams BoardParams();
  // What that board offers the legs' day, trip and class editors: read once per route and period
  // (nothing without a route, or when it cannot be read).
  const TvkoTranspLegChoices& LegChoices();
  TvkoTranspLegChoices FLegChoices;
  std::string FLegChoicesKey;
  // A leg's editors: its lists from the board, read-only once the leg holds seats (or in the
  // agency edition).
  void ShowLegRoute(TvkoOrderBookTranspOrderLinkEditBox* Leg, TDataSet* Order, TDataSet* Seats);
  // A typed day of a leg: within the tour's dates and the program's range, and a day the board has
  // seats on in the leg's direction.
  bool IsLegDateAllowed(bool ReturnRow, const Variant& Date, std::string& ErrorText);
  // The shown row takes the day, trip or class: a new day drops the trip and class, a new trip the
  // class. False when the row may not change.
  bool SetLegRouteField(const std::string& Field, const Variant& Value);
  // A service of a shown seat takes the amount typed in the services grid (false: it may not).
  bool SetSeatServiceAmount(int32_t SeatRow, int32_t ServiceRow, const Variant& Amount);
  // The chosen trips become the order's and the seat reservation dialog books them; an offer's
  // outbound trip goes with its tourists and terms.
  void ReserveChosenTrips(const TvkoTripRecord& Out, const TvkoTripRecord& Back, bool FromOffer);
  TvkoTripRecord FBoardReturn;    // the return day chosen on the board
  TvkoTripRecord FOfferOutbound;  // the outbound trip of the offer chosen in the search, with its tourists
  bool LocateLeg(const Variant& OrderNumber);
  // Runs Action on the other leg's order (shown for it), then shows the order the user was on.
  template <typename F>
  auto OnLeg(TvkoOrderBookTranspOrderLinkEditBox* Leg, F&& Action) -> decltype(Action());
  // The seats of the outbound leg and, for a round trip, of the return leg, as the ticket rules see them.
  void CollectSeatNumbers(std::vector<TvkoTranspSeatNumbers>& Outbound, std::vector<TvkoTranspSeatNumbers>& Return);
  void UpdateTicketActions();
  void UpdateTimelimitControls(const std::vector<TvkoTranspSeatNumbers>& Outbound);
  bool FFillingTimelimit = false;
  // The shown order's leg: a seat of type 2 for the first free tourist of the no-seat age (on the
  // outbound leg, one seated in no other transport order of the book in the leg's period).
  bool AddNoSeatTourist(bool RoundTripMark);
  // The book's tourists on the shown leg's free seats, the youngest first. A result written from a
  // reservation seats nobody younger than the leg's initial age (SkipBelowInitialAge).
  void PlaceLegTourists(const std::vector<TvkoTranspBookTourist>& Tourists, bool SkipBelowInitialAge);
  // The book's tourists (only the selection's when one is given), in book order.
  std::vector<TvkoTranspBookTourist> BookTouristsOf(const std::vector<Variant>& Selection);
  // The necessary services of the shown leg's trip (with its outbound trip for a return leg).
  void FillLegServices();
  // The shown leg's seats of the tourist that need confirmation take the mark; false when refused.
  bool MarkTouristSeatsConfirmed(const Variant& Tourist, bool Value);
  // The book's tourists of the no-seat age of an order row, in book order.
  std::vector<Variant> NoSeatCandidates(TDataSet* Order);
  TvkoTranspNoSeatCounts NoSeatCountsOf(TDataSet* Order, TDataSet* Seats);
  void UpdateNoSeatButton(TvkoOrderBookTranspOrderLinkEditBox* Leg, TDataSet* Order, TDataSet* Seats);
  // The focused leg (the return leg when its seats have the focus) and its current seat.
  TvkoOrderBookTranspOrderLinkEditBox* FocusedLeg();
  TvkcTripSetLoadBox* vkcTripSetLoadBox = nullptr;
  std::vector<Variant> FQueuedNumbers;  // the legs a queued booking writes
  // The user's answer to booking a class that needs confirmation, asked once per booking run.
  std::optional<bool> FAskedClassConfirm;
};

// Installs the transport box as the editor's box of order kind 102 (other kinds keep their maker).
void RegisterTransportOrderBoxes();
