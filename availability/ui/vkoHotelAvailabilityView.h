// Hotel availability on the desktop ("Наличие мест в отелях"): the search parameters (hotel, stay
// period, tourists), the hotel reservation board of the period ("Шахматка", a window of its own
// where a stay is picked and booked) and the offer search whose portions arrive while the user
// looks at the first ones ("Поиск предложений").
#pragma once

#include <memory>

#include "availability/ui/vkoAbodeReservationDlg.h"
#include "availability/ui/vkoHotelActionMarks.h"
#include "boards/resources/vkcHotelContractResourceDlg.h"
#include "framework/desktop/bifExctvFrame.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class IvkoOrderBookEditing;
class TvkoReservationInfoDialog;

// What a booking outside any book answered (the whole new book) and the customer type it was made
// for, opened by a host.
using TvkoOpenBookedBook = std::function<void(const Variant& Booked, int32_t CustomerType)>;

// Opens a new order book's editor on the book a booking built; a booking whose answer is no book
// is reported as failed.
void OpenHandedOverBook(const Variant& Booked, int32_t CustomerType);
// ... in the named editor class of the order book document (empty: the document's own); the editing
// access to the book opened (nullptr when none).
std::shared_ptr<IvkoOrderBookEditing> OpenHandedOverBookIn(const Variant& Booked, int32_t CustomerType,
                                                           const std::string& EditFrameClass);

// The tour and tour point through which a hotel is sold to the customer's organisation: the first
// ordinary tour that has a point at the hotel; false when none.
bool FindHotelTour(const Variant& CustomerOrgId, int32_t HotelId, Variant& TourId, Variant& TourPointId);
// The text of an offer in an availability request: hotel, its town, the stay, room type and
// category, the rooms.
std::string OfferRequestText(const TvkoOfferRow& O, int32_t Quantity);

// The board of hotels: rows are quota rooms of the hotels, columns days; "Забронировать" books the
// picked stay.
class TvkoHotelReservationBoardDialog : public TgarResourceDialog {
  Q_OBJECT
public:
  TvkoHotelReservationBoardDialog(TvkoReservationBoardLoadBox& Box, QWidget* Parent = nullptr);
  ~TvkoHotelReservationBoardDialog() override;
  TvkcHotelReservationGrid* HotelGrid() const { return static_cast<TvkcHotelReservationGrid*>(Grid.get()); }
  std::unique_ptr<TgarCalendarDateGrid> CreateResourceGrid(TgarBoardView* View) override;
  void CurrentItemChanged(TgarDateIntervalItem* Item) override;
  QLabel* lRowInfo;
  // "Информация о бронировании": who booked the rooms of the picked cells' row over their period, in
  // a modeless window the board keeps (asked again for the same cells, it comes to the front).
  // Nothing in agency mode or without a picked cell; a window that fails to fill is dropped and the
  // error passes on.
  QPushButton* bReservationInfo;
  // The host's answer whether the information may be shown (unset: while a cell is current).
  std::function<bool()> CanShowReservationInfo;
  TvkoReservationInfoDialog* ShowReservationInfo();
  TvkoReservationInfoDialog* ReservationInfoDialog() const { return FInfo; }
  // The hint of a row (shown on the picked row's line and the booking information): its quota with
  // the contract, its block group, its timetable's description.
  std::string RowHint(int32_t Line);
  // The record of the picked stay (the first and last selected items of one row); false without one.
  bool PickedStay(TvkoAbodeReservationDialogRecord& Record);
  // Opens the reservation dialog for the picked stay (the stay checks first); the booking's dialog
  // is handed to Run (modal by default).
  bool ExecuteReservationDialog();
  std::function<int(TvkoAbodeReservationDialog&)> RunDialog;
  // After a booking that no order book took: open the book the booking built (default: a new
  // book's editor takes it over).
  TvkoOpenBookedBook OpenBookedOrderBook;
  // A host that takes the picked stay into an order of its own (an open book's hotel order) books
  // it here: true when booked. Unset: the registry dialog books it into a new order book. The host
  // then decides whether the board reloads.
  std::function<bool(const TvkoAbodeReservationDialogRecord& Stay)> ReserveStay;
  // The customer the search is for (none: the booking's dialog asks).
  std::function<TvkoCustomerInfo()> CustomerInfo;
  TvkoReservationBoardLoadBox& Box;
  int32_t Adults = 2;
  std::vector<int32_t> ChildAges;

private:
  TvkoReservationInfoDialog* FInfo = nullptr;
};

// Offers the user picked with their numbers of rooms.
using TvkoPickedOffers = std::vector<std::pair<TvkoOfferRow, int32_t>>;

// The registry dialog of a stay (a new order book): the hotel's tours, the stay's offers and, with
// Found, the prices the user found them at (at PriceTime). With Picked, the dialog's offers start
// with those rooms (an offer found again by its reservation line; when none is, the picked offers
// themselves are shown). True when booked: OpenBooked has the booking's answer.
bool ExecuteStayReservation(TvkoReservationBoardLoadBox& Box, const TvkoAbodeReservationDialogRecord& R, QWidget* Parent,
                            const std::function<int(TvkoAbodeReservationDialog&)>& Run, const TvkoOpenBookedBook& OpenBooked,
                            const std::vector<TvkoOfferRow>* Found = nullptr, double PriceTime = 0,
                            const TvkoPickedOffers* Picked = nullptr);

class TvkoHotelAvailabilityViewFrame : public TbifExecutiveFrame {
  Q_OBJECT
public:
  explicit TvkoHotelAvailabilityViewFrame(QWidget* Owner = nullptr);
  ~TvkoHotelAvailabilityViewFrame() override;

  QComboBox* cbHotel;
  QDateEdit* deBeginDate;
  QDateEdit* deEndDate;
  QSpinBox* seAdults;
  QLineEdit* eChildAges;
  QSpinBox* seNights;
  QPushButton* btBoard;
  QPushButton* btOffers;
  QPushButton* btShowNew;
  QPushButton* btFromClipboard;
  QPushButton* btRequest;
  QLabel* lProgress;
  QTableWidget* gvSummary;
  QTableWidget* gvOffers;
  std::unique_ptr<TvkoReservationBoardLoadBox> Box;
  TvkoHotelReservationBoardDialog* Board = nullptr;

  // The box's parameters from the editors.
  void ApplyParams();
  TvkoHotelReservationBoardDialog* OpenBoard();
  void SearchOffers();
  void ShowOffers();
  // "Заявка из буфера обмена": a reservation document of another system becomes a new order book.
  bool BookFromClipboard();
  // "Запрос наличия": the selected offers (of one tour and tour point) reviewed in the request
  // dialog and sent; a new request opens in its editor. False when nothing was requested.
  bool RequestAvailability();
  // The request mode: the booking command collects the picked offers into an availability request
  // instead ("Просмотр и оформление запроса наличия"). The link "Запросить наличие" switches it on
  // unless the first picked offer's rooms are guaranteed; "Отменить запрос наличия" off.
  bool RequestMode = false;
  QLabel* lRequestMode;
  void SetRequestMode(bool On);
  void ToggleRequestMode();
  // Asked when an offer with guaranteed rooms is chosen in the request mode: True when the mode may
  // be left (Keep, or not in the mode, or the user agrees), the mode then off.
  bool LeaveRequestMode(bool Keep);
  // The booking command: the request in the request mode, else the focused offer's booking.
  void OrderPrice();
  // Opens a new availability request by its key (default: its editor).
  std::function<void(const Variant& Key)> OpenAvailabilityRequest;
  // An offer's stay in the reservation dialog (double click on the offer): its offers searched again,
  // a price changed since the search hinted; true when booked.
  bool OpenOffer(int Row);
  std::function<int(TvkoAbodeReservationDialog&)> RunDialog;
  double OffersFoundAt = 0;  // when the offers were searched (UTC)
  // The tour and tour point through which the hotel is sold (the first ordinary tour that has a
  // point at the hotel); false when none.
  std::function<bool(int32_t HotelId, Variant& TourId, Variant& TourPointId)> TourOfHotel;
  // Opens the book an offer's booking built (default: a new book's editor takes it over).
  TvkoOpenBookedBook OpenOrderBook;

  // The special conditions of what was found: the icons of the column "Акции" of the summary (all
  // the category's actions) and of the offers (those fitting the offer's contract, quota and stay),
  // the hint of a cell's types (the mouse over it) and their details ("Подробнее...").
  TvkoHotelActionMarks ActionMarks;
  TvkoActionHintWindow* ActionHint;
  static constexpr int SummaryActionsColumn = 5, OfferActionsColumn = 7;
  // The row of the summary (Summary) or of the offers, as the marks see it.
  void ActionRowOf(bool Summary, int Row, int32_t& RoomCategoryId, TvkoActionRow& ActionRow) const;
  // Shows the hint of a cell's types beside the cell; false (the hint closed) when none fit.
  bool ShowActionHint(bool Summary, int Row);
  // The details dialog of the hinted row's actions ("Специальные условия для: " hotel "-" category).
  void ShowActionDetails();
  std::function<int(TvkoHotelActionDetailsDialog&)> RunActionDetails;

private:
  bool FHintSummary = false;
  int FHintRow = -1;
  void OffersProgress(int32_t Pending, bool Finished, bool Overloaded);
};

// Registers the views' frame classes (the desktop's items "Наличие мест в отелях" and "Запросы наличия"
// name them) and the request editor.
void RegisterAvailabilityViews();
