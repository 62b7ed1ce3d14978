// The hotel board's grid: the hotel date grid that also draws the closed periods the board load
// received, one free interval per period on its line.
#pragma once

#include <functional>
#include <memory>

#include "boards/resources/vkcHotelReservationGrid.h"

class TDataSet;

// A stop-sale period: sky blue with 60 in the highest byte, no pen, silver text.
inline constexpr TgarDrawStyle BoardStopSaleDrawStyle{0x3CF0CAA6, 0x000000FF, psClear, 1, 0x00C0C0C0, 0, nullptr};
// The record info flag of a row closed over the whole board.
inline constexpr uint32_t RowClosedOverBoardFlag = 2;

// Adds the periods of Periods (FirstLevelId, BeginDate, EndDate) to Grid's free intervals by row:
// records without a line or a begin date, or without an end date, are skipped; with HotelTools the
// period runs from the check-in time of its first day to the check-out time of its end day, else to
// the end of the end day. The caption is "E" when Option (the user may sell through a stop-sale);
// without it a period covering the whole board marks its row with RowClosedOverBoardFlag.
void AddBoardStopSalePeriods(TgarCalendarDateGrid& Grid, TDataSet* Periods, bool Option, IvkcHotelTools* HotelTools);

// The hotel board's parameters: the board's period and its hotel, and the agency it is loaded for.
class TvkoHotelReservationBoardParams : public TvkcHotelReservationBoardParams {
public:
  Variant HotelId, TouragencyId;
  void Assign(const TgarReservationBoardParams* Source) override;
};

// A board line as the views ask of it: its room category, quota, visit timetable and contract, its
// hotel and the partner's and agency's blocks it books into. Two lines are one row when the base
// finds them equal and their blocks are the same; the hotel does not count.
class TvkoHotelMasterRecordInfo : public TvkcHotelMasterRecordInfo {
public:
  Variant HotelId, HotelRsrvPartnerBlockId, TouragencyAbodeBlockId;
  bool IsSameAs(const TgarMasterRecordInfo* Other) const override;
  void Assign(const TgarMasterRecordInfo* Source) override;
  // The row's identity: the key field names and their values as a variant array.
  static constexpr char KeyFieldNames[] = "RoomCategoryId;HotelVisitTimetableId;TouragencyAbodeBlockId";
  Variant GetKey() const;
};

class TvkoHotelReservationGrid : public TvkcHotelReservationGrid {
public:
  using TvkcHotelReservationGrid::TvkcHotelReservationGrid;
  std::unique_ptr<TgarReservationBoardParams> CreateBoardParams() override;
  // The load box's closed periods and its stop-sale option, asked at every preparation.
  std::function<TDataSet*()> StopSalePeriods;
  std::function<bool()> StopSaleOption;
  void Prepare() override;
  // Frozen columns of pictures (none while unset): a column of the painted view for which
  // IsPictureColumn answers true is drawn by DrawPictureCell for the row's key over the grid's empty
  // cell, never from the grid's pictures kept by text.
  std::function<bool(const TgarBoardView* View, int32_t Column)> IsPictureColumn;
  std::function<void(QPainter& P, const QRect& R, const TgarBoardView* View, int32_t Column, int32_t RowKey)> DrawPictureCell;
  void DrawFixedCell(QPainter& P, const QRect& R, const QString& Text, int32_t RowIndex, int32_t Column) override;
};
