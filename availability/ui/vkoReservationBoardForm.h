// The hotel board of an open order book's hotel order ("Наличие номеров проживания: "): the hotel
// search with its filters showing only its view page in the trip-period mode (the order's room
// categories, each opened one over its board lines), loaded for the book's tour, the order's tour point
// and hotel and the order's stay (the book's period while the order has no dates). A stay picked on
// it is booked through the order's own booking (the hotel reservation dialog over the quotas), the
// booking goes into the order, and the form closes.
#pragma once

#include <QDialog>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "availability/ui/vkoAbodePlacesAvailabilityExViewFrm.h"
#include "orders/hotel/vkoAbodeQuotaBooking.h"

class QPushButton;
class TvkoOrderBookAbodeOrderEditBox;
struct TvkoAbodeReservationDialogRecord;

// What an order's board is loaded for, and the order the booking goes into.
struct TvkoAbodeOrderBoardParams {
  Variant TourId, TourPointId, HotelId, BeginDate, EndDate;
  int32_t OrderNumber = 1, DocNumber = 0;
};
// The order's board: the book's tour, the order's point, hotel and stay (the book's period when the
// order has no dates), the order's number and the book's.
TvkoAbodeOrderBoardParams AbodeOrderBoardParams(TvkoOrderBookAbodeOrderEditBox& Box);

// The booking request of a stay picked on the board, for order OrderNumber of book DocNumber.
TvkoAbodeReservationRequest StayReservationRequest(const TvkoAbodeReservationDialogRecord& Stay, int32_t OrderNumber,
                                                   int32_t DocNumber);
// Books a stay into a hotel order of an open book: the order's header takes the stay as the user
// would type it (its rules run), the hotel reservation dialog of the order books its rooms, and the
// order writes the booking in. False when the dialog booked nothing (or the order is not editable).
// Rooms: what the dialog starts with (offers picked before; none: one room of the stay's quota).
bool ReserveStayInOrder(TvkoOrderBookAbodeOrderEditBox& Box, const TvkoAbodeReservationDialogRecord& Stay,
                        const std::vector<TvkoAbodeWantedRooms>& Rooms = {});

class TvkoAbodePlacesAvaiOrderBookViewFrame : public TvkoAbodePlacesAvailabilityExViewFrame {
  Q_OBJECT
public:
  explicit TvkoAbodePlacesAvaiOrderBookViewFrame(QWidget* Owner = nullptr);
  // The order's own board: its rows are not grouped by hotel.
  void BeforeBoardShown() override;
  // Loads the board for the order and shows it; false when the parameters were refused or the
  // board could not load (the reason was shown).
  bool ShowFor(const TvkoAbodeOrderBoardParams& Params);
  // Books a picked stay into the order: true when the order took it.
  std::function<bool(const TvkoAbodeReservationDialogRecord& Stay)> ReserveStay;
  // A booking went into the order: the host closes.
  std::function<void()> OnClose;
  bool IsHotelOptional() override { return true; }
  // The order's own board box the view shows (not owned; nullptr: the view loads its own).
  TvkoReservationBoardLoadBox* AttachedBox = nullptr;
  // Shows the order's box: the view page's board over it, its loads reaching the view; a box that
  // is loaded already shows at once. AttachedBox is cleared again when a step fails.
  void Attach(TvkoReservationBoardLoadBox& Box);
  // The attached order's box; the view's own while none is attached.
  TvkoReservationBoardLoadBox* GetBoardLoadBox() const override;

  // Around a booking of a picked stay: the order's box does not reload for it (its own setting comes
  // back afterwards); a stay booked closes the form.
  void BeforeReservation();
  void AfterReservation(bool Booked);

protected:
  // Once the form has its size (and whenever it changes): the room categories' columns start again
  // from their own widths and fill the rows' width.
  void showEvent(QShowEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;

private:
  void FitScaleIntoForm();
  void RefitMasterColumns();
  std::vector<std::pair<std::string, int32_t>> FMasterWidths;
  bool FKeptRefresh = false;
};

class TvkoReservationBoardForm : public QDialog {
  Q_OBJECT
public:
  explicit TvkoReservationBoardForm(QWidget* Parent = nullptr);
  TvkoAbodePlacesAvaiOrderBookViewFrame* View;
};

// "Наличие номеров...": the board of the box's order in a modal form; true when a booking went into
// the order. Refused while the order has rooms.
bool ShowAbodeOrderReservationBoard(TvkoOrderBookAbodeOrderEditBox& Box);
// Runs the form once it shows the board (tests drive it; modal by default).
std::function<int(TvkoReservationBoardForm& Form)>& ReservationBoardFormRunHook();
// Puts "Наличие номеров..." beside "Забронировать" on the operator's hotel order boxes that the
// editor makes (the agency's box books from its own board), and gives each its hidden board for the
// header's stay checks.
void RegisterAbodeOrderReservationBoard();
