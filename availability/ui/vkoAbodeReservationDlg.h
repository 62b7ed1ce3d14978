// The hotel reservation dialog ("Стоимость и оформление заказа"): the stay picked on the board or
// among the offers, the offers of that stay with their prices (rooms chosen per offer), the tourists
// who travel, and the booking: a reservation-data document goes to the server through the board's
// load box; on success the caller opens the new order book.
#pragma once

#include <QDialog>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "availability/ui/vkoReservationBoardLoadBx.h"

class QLabel;
class QPushButton;
class QTableWidget;
class TvkoReservationTouristGrid;

// What the caller fills to open the dialog.
struct TvkoAbodeReservationDialogRecord {
  Variant TourId, HotelId, HotelSetId, RoomCategoryId, HotelQuotaId, HotelVisitTimetableId;
  double BeginDate = 0, EndDate = 0;          // the stay's first day and its check-out day
  double BeginDateTime = 0, EndDateTime = 0;  // with the hotel's check-in and check-out times
  int32_t AvailableQuantity = 0;
  bool QuantityUnknown = false, AfterStopSale = false;
  std::string HotelName, RoomCategoryName, QuotaName;
  int32_t Adults = 2;
  std::vector<int32_t> ChildAges;
  // The order the booking is for and its book's number (0 for a new book).
  int32_t OrderNumber = 1, DocNumber = 0;
};

// "3 суток" and the like: a stay of the same day counts one day.
std::string StayDaysText(double BeginDate, double EndDate);
// The price texts of an offer line: the parts that have a value, joined by ", " (no separator
// before, after or between empty parts).
std::string JoinPriceTexts(const std::vector<std::string>& Parts);

class TvkoPriceChangedOrderList;

// The hotel price the booking found against the price the user saw: the hotel orders (order type
// 101) of the booking's price data summed in the request's currency. Empty when they agree or the
// price data holds none; else one hotel item with the old and new cost at the moment Now.
std::unique_ptr<TvkoPriceChangedOrderList> BookedHotelPriceChanges(const Variant& PriceData, const Variant& RequestCost,
                                                                   const Variant& CurrencyId, const std::string& Description,
                                                                   double Now);

class TvkoAbodeReservationDialog : public QDialog {
  Q_OBJECT
public:
  TvkoAbodeReservationDialog(TvkoReservationBoardLoadBox& Box, const TvkoAbodeReservationDialogRecord& Record,
                             QWidget* Parent = nullptr);

  QLabel* infeHotelId;
  QLabel* cbRoomCategoryId;
  QLabel* cbHotelQuotaId;
  QLabel* teTimeFrom;
  QLabel* teTimeTill;
  QLabel* teDaysCount;
  QLabel* teAvailibleRoomQuantity;
  QTableWidget* gvMaster;    // the offers of the stay: rooms chosen per offer
  QLabel* lTourists;
  TvkoReservationTouristGrid* gvTourists;  // who travels
  QLabel* lTotal;
  QPushButton* bOK;
  QPushButton* bCancel;

  std::vector<TvkoOfferRow> Offers;
  bool CanClose = true;
  // What the booking answered.
  Variant BookedOrderBookId, BookedOrders, BookedPrices;
  int32_t ResultCode = 0;
  // Asked instead of the user (tests): the confirmation questions.
  std::function<bool(const std::string&)> Confirm;
  // Shows the prices that changed since the search ("Изменение цены"; tests look instead).
  std::function<void(std::unique_ptr<TvkoPriceChangedOrderList>)> ShowPriceChanges;
  // The cost of the chosen rooms as the offers showed it, and its currency (Null: no price).
  Variant ChosenCost(Variant& CurrencyId) const;

  void LoadOffers();
  // Shows the given offers in place of the stay's search.
  void LoadOffers(std::vector<TvkoOfferRow> Rows);
  void SetRoomQuantity(int32_t Row, int32_t Quantity);
  int32_t RoomQuantity(int32_t Row) const;
  int32_t ChosenRooms() const;
  // Builds the document of the chosen rooms and tourists; empty when refused.
  virtual std::string BuildDocumentText(bool& IncompletePlacing);
  // The text of the server's refusal of a booking.
  virtual std::string ReserveErrorText(int32_t Code) const;
  // "Забронировать": books; the dialog closes with OK on success.
  bool Book();
  void reject() override;

protected:
  // The tourists the document takes (the registry dialog's light editor has its own).
  virtual TvkoReservationTouristGrid* TouristGrid() { return gvTourists; }
  // Before the document is built: false refuses the booking; after a successful one.
  virtual bool BeforeBooking() { return true; }
  // The tour and tour point of the order book a booking makes (Null: the booking adds to an open one).
  virtual void GetBookHeader(Variant& TourId, Variant& TourPointId) { TourId = TourPointId = Variant::Null(); }
  // The customer the booking is for (none: the session's environment).
  virtual std::shared_ptr<IvkoEnvironment> GetCustomerEnvironment() { return nullptr; }
  virtual void AfterBooking() {}
  const TvkoAbodeReservationDialogRecord& Record() const { return FRecord; }

private:
  void UpdateTotal();
  TvkoReservationBoardLoadBox& FBox;
  TvkoAbodeReservationDialogRecord FRecord;
};
