// The seat availability board on the program's one board widget: rows are the board's trips and
// classes of one direction, columns days, each cell at most one seat item (the board provider's
// cell) with its caption, style, hint and whether it may be chosen (vkoTranspSeatItems.h). One
// day is chosen at a time.
#pragma once

#include <functional>
#include <memory>

#include "boards/grid/garDateQuantumGrid.h"
#include "orders/transport/vkoTranspSeatItems.h"

class IgarCalendarTools;

class TvkoTranspSeatItem : public TgarDateIntervalItem {
public:
  using TgarDateIntervalItem::TgarDateIntervalItem;
  TvkoTranspSeatCell Cell;
  TgarDate GetBeginDate() const override;
  TgarDate GetEndDate() const override;
  TgarPeriod GetPeriod() const override { return {Cell.DepartureDate, Cell.DepartureDate}; }
  void GetDrawStyle(TgarDrawStyle& S) const override;
  std::string GetCaption() const override { return TranspSeatCaption(Cell); }
  std::string GetHintText() const override;
  bool HasError() const override { return TranspSeatHasError(Cell); }
  bool IsDisabled() const override;
  void LoadFromFields(const TgarDataSetFieldList& Fields) override;
};

class TvkoTranspReservationGrid : public TgarDateQuantumGrid {
public:
  using TgarDateQuantumGrid::TgarDateQuantumGrid;
  std::unique_ptr<TgarDateCellPainter> CreateCellPainter() override;
  std::unique_ptr<TgarReservationBoardParams> CreateBoardParams() override;
  std::unique_ptr<TgarAbstractReservationData> CreateReservationData() override;
  // The row's part of a cell's hint (its now, the trip's timetable, rest days).
  std::function<TvkoTranspSeatHintRow(const TvkoTranspSeatItem& Item)> OnRowHint;
  // Bit 0 of the board's state flags: the user may book after a stop sale (also when the board
  // box's calendar services grant stop-sale access).
  bool MayReserveAfterStopSale = false;
  std::shared_ptr<IgarCalendarTools> CalendarTools;
  bool MayBookAfterStopSale() const;
  // The board of the return direction.
  bool IsReturnGrid = false;
  // The moment cells of past days are compared with (the board's clock).
  double Now = 0;
  // The item of a row on a day (nullptr for an empty cell).
  TvkoTranspSeatItem* ItemAt(int32_t RowId, double Day) const;
  // Frees the item of a row on a day (a trip that has no seats left): the cell shows empty.
  void RemoveItem(int32_t RowId, double Date);
};
