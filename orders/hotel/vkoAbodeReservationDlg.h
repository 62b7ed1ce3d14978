// The hotel reservation dialog of an accommodation order ("Стоимость и оформление заказа"): what
// the hotel's contract quotas offer the order's room category over its stay (per quota, visit
// timetable and room placing, the rooms left every night), the rooms the user books from the
// chosen line, and the booking on the server, which holds the rooms on the quota and answers the
// booked hotel order. Rooms beyond what is left go by request where the quota allows it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "controls/pulForms.h"
#include "runtime/Variant.h"

class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;
class TpulClientDataSet;

// What the dialog books for.
struct TvkoAbodeReservationRequest {
  Variant HotelId, RoomCategoryId, BeginDate, EndDate;  // the stay's days (check-in day, check-out day)
  Variant HotelQuotaId, HotelVisitTimetableId;           // the line to start on (none: the first)
  int32_t OrderNumber = 1;
  int32_t DocNumber = 0;     // the book's number (0 for a new book)
  int32_t CustomerType = 0;
  std::string HotelName;     // for the caption
  bool MayReserveAfterStopSale = false;
};

// The ReservationData document of Count rooms of a line: each room's places from the placing's
// composition (main places first), without tourists (they are seated after the booking).
std::string BuildAbodeReservationDocument(const std::string& Line, int32_t Count,
                                          const std::vector<std::pair<int32_t, bool>>& Places);

class TvkoAbodeQuotaReservationDialog : public TpulForm {
  Q_OBJECT
public:
  explicit TvkoAbodeQuotaReservationDialog(QWidget* Owner = nullptr);
  ~TvkoAbodeQuotaReservationDialog() override;

  // Reads what the quotas offer (call 381) and shows it; False when they offer nothing.
  bool Load(const TvkoAbodeReservationRequest& Request);
  // Books SpinCount rooms of the current line (call 320); the booked packet in BookedData. The
  // server's refusal is shown with its text and answers False.
  bool Reserve();
  // The line's text of a result code of the booking.
  static std::string ReserveErrorText(int32_t Code);

  QTableWidget* tvChoices = nullptr;
  QSpinBox* seRoomCount = nullptr;
  QLabel *lRooms = nullptr, *lState = nullptr;
  QPushButton *bReserve = nullptr, *bCancel = nullptr;
  Variant BookedData;
  int32_t Count() const;

private:
  void ChoiceChanged();
  std::unique_ptr<TpulClientDataSet> FChoices;
  TvkoAbodeReservationRequest FRequest;
};
