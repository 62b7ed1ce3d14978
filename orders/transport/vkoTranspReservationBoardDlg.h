// "Наличие мест": the seats of a route per trip, class and day, outbound and (for a round trip)
// return, as the stand-in's board provider gives them. Choosing a day of a trip in each direction
// gives the trips the seat reservation dialog books.
#pragma once

#include <QDialog>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "clientdata/pulDBClient.h"
#include "orders/transport/vkoTranspReservationDlg.h"
#include "runtime/Variant.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;

struct TvkoTranspBoardParams {
  Variant TourId, TourPointId, TransportTypeId, DeparturePointId, ArrivalPointId, TouragencyId;
  double BeginDate = 0, EndDate = 0;  // the days shown
};

class TvkoTranspReservationBoardDialog : public QDialog {
  Q_OBJECT
public:
  explicit TvkoTranspReservationBoardDialog(QWidget* Parent = nullptr);
  void Load(const TvkoTranspBoardParams& Params);
  void SetRoundTrip(bool Value);
  // The chosen trip of a direction (an empty record when no day is chosen).
  TvkoTripRecord Chosen(bool Back) const;
  // Chooses the cell of a line and day, as a click does.
  void Choose(bool Back, int Line, int Day);

  QCheckBox* cbTurnAround = nullptr;
  QLabel *lThere = nullptr, *lBack = nullptr;
  QTableWidget *gThere = nullptr, *gBack = nullptr;
  QPushButton *bReserve = nullptr, *bCancel = nullptr;
  TpulClientDataSet cdsBoard;

private:
  struct TLine {
    Variant Id, TripId, ClassId, CarrierId;
    bool Back = false;
    std::string Name;
  };
  struct TCell {
    int32_t Seats = 0;
    bool ByRequest = false, StopSale = false;
  };
  void Fill(QTableWidget* Grid, bool Back);
  std::vector<TLine> FLines;
  std::vector<std::vector<TCell>> FCells;  // per line, per day (Seats −1: no cell)
  TvkoTranspBoardParams FParams;
};

using TvkoTranspBoardHook = std::function<Variant(const std::vector<std::pair<std::string, Variant>>& Params)>;
TvkoTranspBoardHook& TranspBoardHook();
