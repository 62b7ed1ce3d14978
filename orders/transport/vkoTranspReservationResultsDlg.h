// "Результаты бронирования": whether the seats a board booked for an outbound trip and possibly a
// return trip stand. The first error of each direction's result rows refuses them with its text;
// seats booked only by request are shown for the user to accept or refuse.
#pragma once

#include <QDialog>

#include <functional>
#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;
class TDataSet;

class TvkoTranspReservationResultsDialog : public QDialog {
  Q_OBJECT
public:
  explicit TvkoTranspReservationResultsDialog(QWidget* Parent = nullptr);
  // The result rows of the outbound and, when there is one, the return booking (TouristTypeId,
  // IsRoundTrip, SeatQuantity, SeatQuantityByRequest, ErrorCode). True: the results stand.
  bool ShowResults(const std::vector<TDataSet*>& Results);
  // Fills the grids and answers the refusal text (empty when the results may stand) and whether
  // some seats were booked by request.
  std::string LoadResults(const std::vector<TDataSet*>& Results, bool& ByRequest);
  // Tests: answers the dialog in place of the user (its result code) when it is shown.
  static std::function<int(TvkoTranspReservationResultsDialog&)>& ExecHook();

  QLabel* lCaption = nullptr;
  QTableWidget *ThereGrid = nullptr, *BackGrid = nullptr;
  QPushButton *bOK = nullptr, *bCancel = nullptr;
};
