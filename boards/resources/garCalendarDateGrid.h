// The calendar date grid: the quantum grid of every board that knows rest days (a board calendar
// marks whole columns, a calendar per row hatches that row's cells), the "now" of each row (a
// green line), and stop-sale periods (a disabled interval per row). Calendar answers come from the
// board's load box through TgarCalendarTools.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "runtime/Variant.h"
#include "boards/grid/garDateQuantumGrid.h"

// The clock boards read "now" from; tests set their own.
std::function<TgarDate()>& BoardClock();
TgarDate BoardNow();

// One loaded rest-day calendar.
class TgarCalendarDates {
public:
  int32_t FirstDay = 0, LastDay = 0, CalendarId = 0;
  std::vector<bool> Days = std::vector<bool>(1, false);
  void SetRange(int32_t Id, TgarDate First, TgarDate Last);
  int32_t DayCount() const { return LastDay - FirstDay + 1; }
  void SetDay(int32_t Index, bool Value);
  void SetDate(TgarDate Date, bool Value);
  bool IsRestDay(TgarDate Date) const;
};

class TgarCalendarDatesList {
public:
  void Add(std::unique_ptr<TgarCalendarDates> C) {
    if (C) FList.push_back(std::move(C));
  }
  TgarCalendarDates* Find(int32_t CalendarId) const;
  void Clear() { FList.clear(); }
  int32_t Count() const { return int32_t(FList.size()); }

private:
  std::vector<std::unique_ptr<TgarCalendarDates>> FList;
};

// Calendar services of a board's load box.
class IgarCalendarTools {
public:
  virtual ~IgarCalendarTools() = default;
  virtual bool IsRestDay(const Variant& CalendarId, TgarDate Date) = 0;
  virtual TgarDate GetRowNowDateTime(int32_t RowKey) = 0;
  // The "now" every row of the board counts its stop sale from, when the board has one (a board of
  // one hotel: the moment of its load on the hotel's clock); false: each row keeps its own.
  virtual bool GetBoardNowDateTime(TgarDate& Now) {
    (void)Now;
    return false;
  }
  virtual double GetRowStopSalePeriod(int32_t RowKey) = 0;
  virtual bool HasStopSaleAccess() = 0;
  virtual bool HasExpiredAccess() = 0;
  virtual uint32_t GetAccessFlags() = 0;
  virtual TgarCalendarDates* FindCalendarDates(const Variant& CalendarId) = 0;
  virtual Variant GetCalendarId() = 0;
};

// The bits of a record info's Kinds set by the classes of this unit and the hotel board's.
enum : uint8_t { rkCalendar = 1, rkHotelReservation = 2 };

class TgarCalendarRecordInfo : public TgarRecordInfo {
public:
  TgarCalendarRecordInfo(int32_t RowId, TgarAbstractDateGrid* Grid) : TgarRecordInfo(RowId, Grid) { Kinds |= rkCalendar; }
  TgarDate NowDatetime = BoardNow();
  Variant CalendarId = Variant::Null();
  TgarCalendarDates* CalendarDates = nullptr;
  int32_t StopSale = 0;  // hours
  bool ByRequestAfterStopSale = false;
  void Load(TDataSet* Rows) override;
  virtual std::string GetCalendarIdFieldName() const { return "CalendarId"; }
  virtual std::string GetNowDatetimeFieldName() const { return "NowDatetime"; }
  virtual std::string GetStopSaleFieldName() const { return "StopSale"; }
  virtual std::string GetByRequestAfterStopSaleFieldName() const { return "ByRequestAfterStopSale"; }
  virtual TgarPeriod GetStopSalePeriod(const TgarDateIntervalItem* Item) const;
  bool IsItemInPast(const TgarDateIntervalItem* Item) const;
  bool IsItemInStopSale(const TgarDateIntervalItem* Item) const;
};

// The row's data as the calendar's, nil when it is another class (no run-time type query).
inline TgarCalendarRecordInfo* AsCalendarRecordInfo(TgarRecordInfo* R) {
  return R && (R->Kinds & rkCalendar) ? static_cast<TgarCalendarRecordInfo*>(R) : nullptr;
}

class TgarCalendarReservationBoardParams : public TgarReservationBoardParams {
public:
  int32_t AdditionalDays = 0;
  void Assign(const TgarReservationBoardParams* Source) override;
};

inline TgarDrawStyle StopSaleDrawStyle{0x3CF0CAA6, 0x000000FF, psSolid, 2, 0x00C0C0C0, 0, nullptr};

class TgarCalendarDateGrid;

class TgarCalendarDateColumnInfo : public TgarDateColumnInfo {
public:
  TgarCalendarDateColumnInfo(TgarCalendarDateGrid* Grid, TgarDate Date);
  bool IsRestDay = false;
  TgarCalendarDateGrid* Grid;
  std::unique_ptr<TgarDateColumnPainter> CreatePainter() override;
};

// Rest-day wash, the board-wide intervals, the row's now line and the selection's end lines.
class TgarCalendarDateColumnPainter : public TgarDateColumnPainter {
public:
  explicit TgarCalendarDateColumnPainter(TgarCalendarDateColumnInfo* Info) : Info_(Info) {}
  std::unique_ptr<TgarDrawCellInfo> CreateDrawCellInfo() override;

protected:
  TgarCalendarDateColumnInfo* Info_;
};

class TgarCalendarDateGrid : public TgarDateQuantumGrid {
public:
  using TgarDateQuantumGrid::TgarDateQuantumGrid;
  Variant CalendarId;  // Unassigned until asked for
  std::shared_ptr<IgarCalendarTools> CalendarTools;
  bool HideStopSale = false;

  virtual void AddStopSaleIntervals();
  virtual bool IsByRequestAfterStopSale(int32_t RowKey) const;
  virtual Variant GetCalendarId();
  virtual TgarDate GetNowDateTime(int32_t RowKey) const;
  bool IsRestDay(TgarDate Date);
  TgarCalendarRecordInfo* GetCalendarRecordInfo(int32_t RowKey, bool Create) const;
  void DrawTimeLine(TgarCanvas& Canvas, const TgarADateInterval* Column, TColor Color, uint8_t Style, uint8_t Width,
                    TgarDate Date, const TgarRect& Cell) const;

  void Prepare() override;
  std::unique_ptr<TgarDateColumnInfo> CreateColumnInfo(TgarDate Date) override;
  void DrawCellExtras(TgarCanvas& Canvas, int32_t Column, const TgarRect& Cell, const TgarRect& Local,
                      int32_t CellValue, int32_t RowId) override;
  bool HasCellExtras(int32_t Column, int32_t RowId) override;
  std::unique_ptr<TgarReservationBoardParams> CreateBoardParams() override {
    return std::make_unique<TgarCalendarReservationBoardParams>();
  }
};
