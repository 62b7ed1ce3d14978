// The hotel reservation dialog as an accommodation order opens it: the hotel's reservation dialog
// over the lines its contract quotas offer the order's room category for the stay (per quota,
// visit timetable and room placing, the rooms left every night). The rooms booked get the places
// of their placing; the book's tourists are seated in them after the booking, so the dialog asks
// for none. Rooms beyond what is left go by request where the quota allows it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "availability/ui/vkoAbodeReservationDlg.h"
#include "orders/hotel/vkoAbodeQuotaBooking.h"

// One line of the quotas' offer: what call 381 answers for it.
struct TvkoAbodeQuotaLine {
  int32_t HotelQuotaId = 0, HotelVisitTimetableId = 0, RoomPlacingId = 0, FreeRooms = 0;
  bool ByRequest = false, StopSale = false;
  std::string QuotaName, DocNumber, TimetableName, ReservationLine;
  // One room for the stay, as the book is priced (Null: no price), and its currency (0: none).
  Variant Cost = Variant::Null();
  int32_t CurrencyId = 0;
};

// The rooms of one booking are one order: of one quota line's quota and visit timetable.
inline constexpr char OneQuotaLinePerOrderText[] = "Номера одного заказа бронируются по одной квоте и одному графику заезда";

class TvkoAbodeQuotaReservationDialog : public TvkoAbodeReservationDialog {
  Q_OBJECT
public:
  TvkoAbodeQuotaReservationDialog(TvkoReservationBoardLoadBox& Box, const TvkoAbodeReservationDialogRecord& Record,
                                  bool MayReserveAfterStopSale, QWidget* Parent = nullptr);

  // Reads what the quotas offer (call 381 through the board) and shows it, the WantedRooms chosen on
  // their lines, else one room on the line of the record's quota and visit timetable (else the
  // first); False when they offer nothing.
  bool LoadQuotaLines();
  // The offer lines of the quotas' answer; lines under a stop sale only when the user may book
  // after it.
  static std::vector<TvkoOfferRow> OfferRowsOf(const std::vector<TvkoAbodeQuotaLine>& Lines, const std::string& CategoryName,
                                               bool MayReserveAfterStopSale);
  std::string BuildDocumentText(bool& IncompletePlacing) override;
  std::string ReserveErrorText(int32_t Code) const override;
  // The record's set, else (an order that takes its set from its quota) the set of the quota line
  // the dialog starts on.
  Variant OffersHotelSetId() const override;

  // The open book's customer the rooms are booked for (none: the session's environment): its
  // contracts go with the quota choices and the booking, which decide whether a block may be used.
  std::shared_ptr<IvkoEnvironment> Customer;
  std::shared_ptr<IvkoEnvironment> GetCustomerEnvironment() override { return Customer; }

  std::vector<TvkoAbodeQuotaLine> Lines;  // as shown, row by row
  // Rooms chosen before the dialog (offers picked in a search): LoadQuotaLines starts with them on
  // their lines instead of one room.
  std::vector<TvkoAbodeWantedRooms> WantedRooms;
  // The dialog's record of a hotel order's booking.
  static TvkoAbodeReservationDialogRecord RecordOf(const TvkoAbodeReservationRequest& Request);

protected:
  // Rooms chosen on lines of two quotas or timetables are refused (OneQuotaLinePerOrderText) before
  // anything is sent.
  bool CanBook() override;

private:
  // The stay's days given without hours begin and end at the check-in and check-out hours of the
  // set the dialog books in (the header shows them).
  void ApplyCheckTimes();
  TvkoReservationBoardLoadBox& FBoard;
  bool FMayReserveAfterStopSale;
  // The set of the contract of the quota the dialog starts on (Null: none read).
  Variant FQuotaHotelSetId = Variant::Null();
};

// Makes the accommodation order box book through this dialog (the box's OnExecuteReservationDialog
// answers it in tests).
void RegisterAbodeQuotaReservationDialog();
void UnregisterAbodeQuotaReservationDialog();
