// "Наличие мест": the seats of a route per trip, class and day, outbound and (for a round trip)
// return, as the stand-in's board provider gives them, on the program's board widget (one grid
// per direction). Choosing a day of a trip in each direction gives the trips the seat reservation
// dialog books.
#pragma once

#include <QDialog>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "clientdata/pulDBClient.h"
#include "orders/transport/vkoTranspReservationDlg.h"
#include "runtime/Variant.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTabBar;
class TgarBoardView;
class TvkoTranspCacheTableLoadBox;
struct TvkoTranspCacheTableLoadParams;
class TvkoTranspReservationGrid;
class TvkoTranspReservationInfoDialog;

struct TvkoTranspBoardParams {
  Variant TourId, TourPointId, TransportTypeId, DeparturePointId, ArrivalPointId, TouragencyId;
  // The seat class and the ports of the outbound direction (Null: any).
  Variant TransportClassId, DeparturePortId, ArrivalPortId;
  double BeginDate = 0, EndDate = 0;  // the days shown
};

// Makes the grid of a direction's board view (Back: the return one).
using TvkoTranspGridMaker = std::function<std::unique_ptr<TvkoTranspReservationGrid>(TgarBoardView* View, bool Back)>;

class TvkoTranspReservationBoardDialog : public QDialog {
  Q_OBJECT
public:
  // The grids are made by MakeGrid when given (else plain seat grids).
  explicit TvkoTranspReservationBoardDialog(QWidget* Parent = nullptr, const TvkoTranspGridMaker& MakeGrid = {});
  ~TvkoTranspReservationBoardDialog() override;
  // Reads the board of a route and period and shows it: LoadData, then LoadGrids with its datasets.
  void Load(const TvkoTranspBoardParams& Params);
  // Reads the board and builds each direction's rows and cells, not yet shown.
  void LoadData(const TvkoTranspBoardParams& Params);
  // The rows and cells of the outbound direction, then of the return one (the last read).
  std::vector<TDataSet*> DataSets() const;
  // Shows the rows and cells (as DataSets gives them) over the days BeginDate..EndDate.
  void LoadGrids(double BeginDate, double EndDate, const std::vector<TDataSet*>& DataSets);
  void SetRoundTrip(bool Value);
  // The chosen trip of a direction (an empty record when no day is chosen).
  TvkoTripRecord Chosen(bool Back) const;
  // Chooses the cell of a line and day, as a click does (False when the cell has no seats item or
  // may not be chosen).
  bool Choose(bool Back, int Line, int Day);
  // What the board shows: its lines of a direction, its days, a cell's caption and hint.
  int RowCount(bool Back) const;
  int DayCount() const;
  std::string CellText(bool Back, int Line, int Day) const;
  std::string CellHint(bool Back, int Line, int Day) const;
  TvkoTranspReservationGrid& Grid(bool Back) const;
  // "Информация о бронировании": who booked the seats of a cell (the chosen one of the shown
  // directions by the button), in a modeless dialog kept for the cell. nullptr when the cell has
  // no seats item.
  TvkoTranspReservationInfoDialog* ShowReservationInfo(bool Back, int Line, int Day);
  TvkoTranspReservationInfoDialog* ReservationInfoDialog() const { return FInfo; }

  // The tabs "Наличие мест" (0) and "Список предложений" (1, the offer search); the search's dates
  // start from the board's period when it is first shown.
  void SetTab(int Index);
  bool OfferTabShown() const;
  // What "Просмотр стоимости и оформление заказа" orders: on the offer tab the chosen offer's
  // trips, on the board the chosen days (the return one for a round trip). False with nothing
  // chosen; a warning when the return day is missing or before the outbound day.
  bool CanOrder() const;
  bool ChosenTrips(TvkoTripRecord& Outbound, TvkoTripRecord& Return);
  // The host's parameters of the offer search (its book and order).
  std::function<TvkoTranspCacheTableLoadParams()> OnGetCacheTableLoadParams;

  QTabBar* tcMain = nullptr;
  QWidget* pBoard = nullptr;
  TvkoTranspCacheTableLoadBox* vkoTranspCacheTableLoadBox = nullptr;
  QCheckBox* cbTurnAround = nullptr;
  QLabel *lThere = nullptr, *lBack = nullptr;
  TgarBoardView *gThere = nullptr, *gBack = nullptr;
  QPushButton *bReserve = nullptr, *bCancel = nullptr, *bReservationInfo = nullptr;
  TpulClientDataSet cdsBoard;

private:
  struct TLine {
    Variant Id, TripId, ClassId, CarrierId, NowDatetime;
    bool Back = false;
  };
  void BuildDataSets(bool Back);
  const TLine* LineOf(int32_t RowId) const;
  int32_t RowIdOf(bool Back, int Line) const;
  std::vector<TLine> FLines;
  std::unique_ptr<TvkoTranspReservationGrid> FThereGrid, FBackGrid;
  std::unique_ptr<TpulClientDataSet> FRows[2], FCells[2];
  // Read but not shown yet: rows and cells of each direction.
  std::unique_ptr<TpulClientDataSet> FPending[4];
  TvkoTranspBoardParams FParams;
  TvkoTranspReservationInfoDialog* FInfo = nullptr;
  bool FOfferDatesSet = false;  // the offer search's days were taken from the board's period
  void ShowInfoOfChosenCell();
  void UpdateOrderButton();
};

using TvkoTranspBoardHook = std::function<Variant(const std::vector<std::pair<std::string, Variant>>& Params)>;
TvkoTranspBoardHook& TranspBoardHook();
// The board provider's packet of a route and period (through TranspBoardHook() when set).
Variant LoadTranspBoard(const TvkoTranspBoardParams& Params);
