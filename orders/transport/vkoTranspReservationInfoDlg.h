// "Информация о бронировании перевозки": who has booked the seats of one cell of the transport
// board and how far each booking has gone. One line per owner, quota and block with the booked
// seats by order book status, and under each line the order books themselves. Modeless; the
// board keeps one dialog per cell and brings it to the front when asked again.
#pragma once

#include "orders/transport/vkoReservationInfoDlg.h"

// ---- the dialog ------------------------------------------------------------------------------------

// What the cell is: the board row's trip and the cell's day.
struct TvkoTranspInfoCell {
  Variant TripId, TransportClassId, DeparturePointId, ArrivalPointId, CarrierId;
  double Date = 0;
  bool operator==(const TvkoTranspInfoCell& O) const;
};

class TvkoTranspReservationInfoDialog : public TvkoReservationInfoDialog {
  Q_OBJECT
public:
  explicit TvkoTranspReservationInfoDialog(QWidget* Parent = nullptr);
  // Opens the cell's data and shows the dialog without waiting (errors pass to the caller).
  void ShowRowInfo(const TvkoTranspInfoCell& Cell);
  bool IsSameRow(const TvkoTranspInfoCell& Cell) const { return FShown && FCell == Cell; }

protected:
  const char* InfoDataSetName() const override { return "vko_TranspReservationInfo"; }
  bool LinesByQuota() const override { return true; }
  const char* ProviderName() const override { return "vko_TranspReservation_GetReservationInfo"; }
  const TvkoTranspProviderHook& ProviderHook() const override;
  void ReadRecord(TDataSet* Info, TvkoReservationInfoRecord& R) override;
  void SetKeyTexts(QTreeWidgetItem* Item, const TvkoReservationInfoLine& L) override;
  void AfterOpen() override;

private:
  TvkoTranspInfoCell FCell;
  bool FAnyBlock = false;
};

// Tests answer the provider themselves (its parameters by name, the data packet back).
using TvkoTranspReservationInfoHook = TvkoTranspProviderHook;
TvkoTranspReservationInfoHook& TranspReservationInfoHook();
