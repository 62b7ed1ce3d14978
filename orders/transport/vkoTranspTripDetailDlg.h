// The stops of a trip on a day ("Пункт маршрута", "Порт", "Отправление", "Прибытие") with its time
// in transit, opened from a trip's caption in the seat reservation dialog.
#pragma once

#include <QDialog>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "framework/garDBClient.h"
#include "runtime/Variant.h"

class QLabel;
class QPushButton;
class QTableWidget;

// A stop's time: "hh:nn", and " +N" after it when it falls N days after the departure day.
std::string TranspStopTimeText(const Variant& Time, const Variant& DeltaDay);
// The time in transit from the first stop's departure to the last stop's arrival, in days: the day
// offsets and times of both, less the difference of their time zone offsets (hours as days).
double TranspTimeInTransit(const Variant& DepartureDeltaDay, const Variant& DepartureTime, const Variant& FirstTZOffset,
                           const Variant& ArrivalDeltaDay, const Variant& ArrivalTime, const Variant& LastTZOffset);
// "1 день 2 часа 5 минут": whole days, hours and minutes, each only when not 0.
std::string TranspTimeInTransitText(double Days);

// A trip's times between two towns: the first stop at the departure town and the first at the
// arrival town (a town without a stop leaves its fields empty).
struct TvkoTripTimetableInfo {
  Variant TripTimetableId, TripSetId, DeparturePortId, ArrivalPortId, DepartureDeltaDay, ArrivalDeltaDay, DepartureTime,
      ArrivalTime;
};
// Reads the trip's stops on the date (vko_TripPath_TripDetailLoad) and answers its times from
// one town to the other; TripPathHook (tests) gives the dataset its server.
TvkoTripTimetableInfo GetTripTimes(const Variant& TripId, const Variant& Date, const Variant& FromTown, const Variant& ToTown);
std::function<void(TgarClientDataSet&)>& TripPathHook();
// A leg's departure moment: its day plus the time of day of the departure time; its arrival: the
// day plus the days between the two stops' day offsets, plus the time of day of the arrival time.
// Null without a day.
std::pair<Variant, Variant> TranspLegMoments(const Variant& DepartureDate, const TvkoTripTimetableInfo& Times);

class TvkoTranspReservationBoardTripDetailDialog : public QDialog {
  Q_OBJECT
public:
  explicit TvkoTranspReservationBoardTripDetailDialog(QWidget* Parent = nullptr);
  // Reads the trip's stops on the date and fills the dialog; errors pass out.
  void Load(const Variant& TripId, const std::string& Text, const Variant& Date);
  int Execute(const Variant& TripId, const std::string& Text, const Variant& Date);

  TgarClientDataSet cdsTripPath;  // vko_TripPath_TripDetailLoad (tests may give it a server)
  QTableWidget* Grid = nullptr;
  QLabel* lTimeInTrip = nullptr;
  QPushButton *bOK = nullptr, *bCancel = nullptr;
};
