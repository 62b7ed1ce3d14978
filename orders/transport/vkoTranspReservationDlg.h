// "Стоимость и оформление заказа": the seat reservation dialog between choosing a trip and booking
// seats on it. It lists, for the outbound trip and the optional return trip, every quota and agency
// block row that can seat tourists with its price for the customer, takes how many seats of each
// tourist type to book, checks the choice, and books it on the server: the reservation line of the
// choice, the ReservationData document, and the booking that holds the seats and answers the
// booked orders.
#pragma once

#include <QDialog>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "clientdata/pulDBClient.h"
#include "orders/transport/vkoTranspQueuedReservation.h"
#include "orders/transport/vkoTranspTouristList.h"
#include "orders/transport/vkoTranspReservationRequest.h"
#include "orders/transport/vkoTranspFilterItems.h"
#include "runtime/Variant.h"
#include "tourism/common/vkcCommonUtils.h"

class IvkoEnvironment;
class QCheckBox;
class TvkoPaymentScheduleDialog;
class TvkcPromoActionPrecisePriceBox;
struct TvkcPromoActionFilter;
class TvkoPriceChangedOrderList;
class TvkoTranspReservationBoardTripDetailDialog;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTableWidget;

// One trip of a reservation: an empty TripId in the return record means no return trip.
struct TvkoTripRecord {
  Variant TourId, TranspQuotaId, BlockId, TripId, Date, TransportClassId, CarrierId, Cost, CurrencyId;
  std::string SearchToken;
  bool IsRemoting = false;  // the trip comes from a remote reservation system
  // The tourists of the ready-made offer the trip comes from (none outside the offer search).
  std::shared_ptr<const TvkoTranspTouristList> Tourists;
  // What the caller's search said of baggage (1 with, 0 without, Null any); the dialog keeps it.
  Variant BaggageFilter;
  // The promo action the caller's search was within, with the member checked for it (empty: none);
  // the outbound record's goes with a booking when the dialog has no promo action of its own.
  TvkcPromoActionMemberVerificationInfo PromoVerification;
  bool IsValid() const;
};

// The customer the prices and the booking are for.
struct TvkoTranspCustomer {
  Variant TouragencyId, SubagencyId, CorporativeClientId, CurrencyId, ExchangeRuleId, PriceListId, CustomerOrgId;
  int32_t CustomerType = 1;
  Variant DocNumber;  // the hosting book's number (0 outside a book)
};

// A row of the quota list as the dialog shows and books it.
struct TvkoTranspQuotaRow {
  int32_t Id = 0;
  bool IsBack = false, IsRoundTrip = false;
  Variant TranspQuotaId, BlockId, TouristTypeId, ContractId, QuotaName, BlockName, SeatQuantity, ReservedSum, Reserved,
      SeatPercent, SaleTariffValue, CurrencyId, Refundable, WithBaggage, BaggageInfo, TripTimetableId, DateInt, DateIntBack,
      RemotingGuid, SupplierId, QuotaShortName, DocNumber, DocDate;
  // The fare's baggage and refund kind and its alternatives' (the direction's filter combo).
  Variant FilterFlags, ExRefundableFilterFlags, ExMinPriceFilterFlags, MinPriceFilterFlags;
  bool CanByRequest = false, ByRequestAfterStopSale = false;
  bool OnArrivalPayment = false;  // the seats are paid on departure, not to the operator
  bool RemotingInaccuratePrice = false;  // the remote system's price is to be made precise
  Variant RoundTripBeginDate, RoundTripEndDate;  // the days the quota sells round trips only
  int32_t QuotaState = 0;
  int32_t Quantity = 0;  // "Заказать мест"
};

// Why the dialog closed without a booking, for its caller: the remote system of a direction (or of
// both) had no seats left for it (the caller reads the board again), or a fare needs a return trip
// the user went back to choose.
enum class TvkoTranspCloseReason { None, NoRemoteSeatsOutbound, NoRemoteSeatsReturn, NoRemoteSeatsBoth, ChooseReturnTrip };

// What a run of the dialog answers its caller: 1 booked; 2 the user went back to choose a return
// trip; 4, 5 or 6 the remote system had no seats outbound, for the return or for both; else 0.
int TranspReservationAnswer(bool Booked, TvkoTranspCloseReason Reason);

inline constexpr char STranspNoSeatOverAdultSeats[] =
    "Количество туристов без места не может превышать количество мест туристов с типом туриста \"Взрослый\"";

class TvkoTranspReservationDialog : public QDialog {
  Q_OBJECT
public:
  explicit TvkoTranspReservationDialog(QWidget* Parent = nullptr);
  // Reads the quota list for the trips and fills the grids; errors pass out.
  void Load(const Variant& TourId, const Variant& DeparturePointId, const Variant& ArrivalPointId, const TvkoTripRecord& Outbound,
            const TvkoTripRecord& Return, const TvkoTranspCustomer& Customer);
  // Load and show; answers TranspReservationAnswer. A remote trip without seats at opening is told
  // and the dialog not shown.
  int Execute(const Variant& TourId, const Variant& DeparturePointId, const Variant& ArrivalPointId,
              const TvkoTripRecord& Outbound, const TvkoTripRecord& Return, const TvkoTranspCustomer& Customer);
  // The booking behind "Забронировать": true when the dialog may close: the seats are booked, or a
  // remote direction turned out to have no seats left (CloseReason tells, nothing is booked).
  bool Reserve();
  TvkoTranspCloseReason CloseReason = TvkoTranspCloseReason::None;
  // After Load: a remote trip the server offers no seats on is told ("Нет мест в удаленной
  // системе. Таблица мест будет обновлена.") and named by CloseReason; true then, and the dialog is
  // not to be shown.
  bool NoRemoteSeatsAtOpening();
  // What a host adds to a booking (the registry dialog's new book): a last check of the choice
  // (false after its message; an exception passes out), the header of the book the server makes
  // (tour and tour point, written on the document's root when not empty) and whom the book is for
  // (nullptr: the customer of the hosting book, or the session's).
  virtual bool ValidateBooking() { return true; }
  // What a booking (Validate: ValidateBooking then) and the payment schedule do first with the
  // choice; false stops them.
  // The chosen promo action's member is checked first.
  virtual bool PrepareBooking(bool Validate);
  virtual void GetBookHeader(Variant& TourId, Variant& TourPointId);
  virtual std::shared_ptr<IvkoEnvironment> GetBookingEnvironment() { return nullptr; }
  // The touragency whose blocks the seats may come from: the customer's, none for a subagency
  // user that may not reserve in its owner's blocks.
  virtual Variant GetBlockTouragencyId();
  // "Забронировать в квоте": the chosen seats of each direction held on their quota or block
  // (one per direction) through OnQueuedReserve, which writes them into the order; true when it did.
  bool QueuedReserve();
  // The legs of the current choice for a queued booking (empty after a refusal, which was shown).
  std::vector<TvkoTranspReservationInfo> QueuedLegs();
  std::function<bool(const std::vector<TvkoTranspReservationInfo>& Legs)> OnQueuedReserve;
  // Whether each direction seats no more tourists without a seat than adults (false after the
  // error).
  bool CheckNoSeatTourists();
  // "Условия аннуляции" of the current choice.
  void ShowOrderTerms();
  // "Уточнить цены": the offers priced again, the seats chosen kept where their rows are still
  // offered; a remote direction left without seats is told and the dialog closes (false then).
  bool PrecisePrices();
  // "График платежей": by which dates which share of the choice's price is to be paid, as the
  // server computes it for the buyer's work rules (false without seats chosen, after the hint).
  bool ShowPaymentSchedule();
  // The dialog runs modally by default; tests take it.
  std::function<void(TvkoPaymentScheduleDialog&)> RunPaymentSchedule;
  // Run first by each of the two links: a host refuses (an exception) what it cannot price or
  // schedule yet.
  virtual void BeforePrecisePrices() {}
  virtual void BeforePaymentSchedule() {}
  bool HasReturnTrip() const { return !VarIsEmptyValueOf(FReturn.TripId); }
  // A chosen row of either direction is paid on arrival.
  bool HasOnArrivalPayment();
  // The customer type of the hosting book (0 outside a book): only a private person's book, or none,
  // is offered seats paid on arrival.
  int32_t GetOrderCustomerType() const;
  const TvkoTripRecord& OutboundTrip() const { return FOutbound; }
  const TvkoTripRecord& ReturnTrip() const { return FReturn; }
  const TvkoTranspCustomer& Customer() const { return FCustomer; }
  // The tour and route the offers were loaded for.
  const Variant& GetTourId() const { return FTourId; }
  const Variant& LoadedDeparturePointId() const { return FDeparturePointId; }
  const Variant& LoadedArrivalPointId() const { return FArrivalPointId; }
  // The round-trip fares ("Тариф туда и обратно"): only round-trip rows are shown and chosen.
  void SetRoundTripFares(bool Value);
  // The rows of a direction as shown (the fare mode applied).
  std::vector<TvkoTranspQuotaRow*> ShownRows(bool Back);
  void SetQuantity(bool Back, int ShownRow, int Quantity);

  // The book's tourists (the document lists them; the booking seats them later).
  std::vector<TvkoTranspRequestTourist> Tourists;
  // What a booking answered: the booked orders (outside a book: the whole book it built) and their
  // prices, and the customer type it booked for.
  Variant BookedOrderBook, BookedPrices;
  int32_t BookedCustomerType = 0;
  // When the shown prices were read (the old price's date of a price the booking found changed).
  Variant PriceMoment;
  // A booking that found another price shows the change ("Изменение цены"); tests take the list.
  std::function<void(std::unique_ptr<TvkoPriceChangedOrderList>)> ShowPriceChanges;
  // The server calls around the quota list and a booking of remote seats: the price context sent
  // before each load, the specified price of remote trips, and the remote seat and fare check of
  // the choice (its result code; the remote price packet in RemotePrice, which the booking sends).
  void SendPriceContext();
  Variant RequestSpecifiedPrice();
  int32_t CheckRemoteAvailability();
  // The remote fares against the chosen ones: false when a fare is missing (after the error) or the
  // user refuses the changed cost.
  bool CompareRemotePrices(const Variant& Answer);
  Variant RemotePrice;
  // The stops of the outbound or return trip (a click on its caption).
  void ShowTripDetail(bool Back);
  // Tests: instead of showing the trip detail dialog modally, hand it over.
  std::function<void(TvkoTranspReservationBoardTripDetailDialog&)> OnTripDetail;
  // Tests: prepares each trip detail dialog before it loads (its server).
  static std::function<void(TvkoTranspReservationBoardTripDetailDialog&)>& TripDetailHook();

  QLabel *lThere = nullptr, *lBack = nullptr;
  // The fare filters of each direction (shown when it has more than two items): the combo,
  // "Только возвратные" and the description of the choice. A change filters the direction's rows
  // anew and starts its choice over.
  QComboBox *cbFilterFlagsThere = nullptr, *cbFilterFlagsBack = nullptr;
  QCheckBox *cbRefundableThere = nullptr, *cbRefundableBack = nullptr;
  QLabel *lFilterDescriptionThere = nullptr, *lFilterDescriptionBack = nullptr;
  void FilterChanged(bool Back);
  QTableWidget *ThereGrid = nullptr, *BackGrid = nullptr;
  QCheckBox* cbAround = nullptr;
  QPushButton *bOK = nullptr, *bCancel = nullptr, *bAvoidConditions = nullptr, *bQueuedReserve = nullptr;
  QPushButton *bPrecisePrices = nullptr, *bPaymentSchedule = nullptr;
  TpulClientDataSet cdsTranspQuotaList;
  // The offers stand (a load that failed leaves none).
  bool IsQuotaListOpen() const { return cdsTranspQuotaList.Active(); }
  // The tour the offers are to be read for: true when it is another than theirs.
  bool SetTourId(const Variant& TourId);
  // The customer the offers are to be priced for: true when it is the one they were priced for
  // (its ids, organisation and pricing).
  bool StoreCustomerData(const TvkoTranspCustomer& Customer);
  // The offers read again for the tour and customer stored; errors pass out (no offers stand).
  void ReloadQuotas();
  // The quota of a direction's choice: that of the first row with seats ordered (Null: none).
  Variant GetOutboundQuotaId() { return ChosenQuotaId(false); }
  Variant GetReturnQuotaId() { return ChosenQuotaId(true); }
  Variant ChosenQuotaId(bool Back);

  // The promo action of the booking: a box under each direction's seats, its "Уточнить цены" pricing
  // the offers again. It starts with the action the trips were searched within. A booking goes
  // with one action, so the return box shows the outbound box's and is not edited itself.
  TvkcPromoActionPrecisePriceBox *vkcPromoActionPrecisePriceBoxThere = nullptr, *vkcPromoActionPrecisePriceBoxBack = nullptr;
  // The action and member the booking and the payment schedule go with: the outbound box's (the
  // search's while the box is hidden).
  TvkcPromoActionMemberVerificationInfo BookingPromo() const;
  // Both boxes drop an action the server no longer finds for the dialog's tour and customer.
  void ValidatePromoActions();
  // "График платежей" and "Условия аннуляции" stand right of the outbound box's "Уточнить цены".
  void LayoutPromoLinks();
  // The member check of the chosen action (an action that asks for its member): done already, or
  // done now; false when the user gives no member.
  bool CheckPromoMember();
  // Runs instead of the member dialog (tests).
  std::function<bool(const TvkcPromoActionMemberVerificationInfo& Info, TvkcPromoActionMemberVerificationInfo& Result)>
      VerifyMember;

protected:
  // Whom the boxes list actions for: the tour, the customer the offers are priced for, transport,
  // the trips' dates.
  virtual void GetPromoFilterValues(TvkcPromoActionFilter& F);

private:
  static bool VarIsEmptyValueOf(const Variant& V);
  void FillGrids();
  void FillGrid(QTableWidget* Grid, bool Back);
  bool CheckChoice();
  // After the remote system refused the choice: the quota list read again (the chosen seats kept
  // where their rows are still offered); true when a remote direction has no rows left, which
  // the user was told and CloseReason names.
  bool ReloadAfterRemoteRefusal();
  std::string BuildRequest();
  std::vector<TvkoTranspQuotaRow> FRows;
  TvkoFilterItems FFilters[2];
  bool FHasFilters = false;  // the quota list carries the fares' filter values
  void LoadFilters(bool Back);
  void ShowFilterDescription(bool Back);
  TvkoTripRecord FOutbound, FReturn;
  TvkoTranspCustomer FCustomer;
  Variant FTourId, FDeparturePointId, FArrivalPointId;
  Variant FAcceptedRemoteTotal;  // the remote cost the user agreed to book at (Null: none asked)
  bool FFilling = false;
  bool FPromoStarted = false;  // the boxes took the search's action (once, at the first load)
  bool FPromoHidden = false;   // a subagency user chooses no action: the search's goes
  QHBoxLayout* FPromoRowThere = nullptr;
  void SetupPromoBoxes();
  void StartPromoBoxes();
};

// The type of each parameter of the quota list (the specified price goes as a blob).
TFieldType TranspQuotaListParamType(const std::string& Name);
// How the dialog reads its quota list (the reference-book provider by default; tests answer it).
using TvkoTranspQuotaListHook = std::function<Variant(const std::vector<std::pair<std::string, Variant>>& Params)>;
TvkoTranspQuotaListHook& TranspQuotaListHook();
