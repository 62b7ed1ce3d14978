// Resource load boxes: the non-visual owner of one board's data. A box loads the board's datasets for
// its parameters, keeps them while the board is shown, and answers the board's calendar questions
// (rest days, "now" of a row, stop-sale periods, booking rights). Owners hand fresh parameters
// through their IvkcLoadBoxParamsProvider; only parameters that differ reload the board.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "runtime/Variant.h"
#include "boards/resources/garCalendarDateGrid.h"

class TDataSet;
class TpulCustomClientDataSet;
class TvkoOrderBookCommonInfo;

class TvkcResourceLoadBoxParams {
public:
  TvkcResourceLoadBoxParams(const Variant& BeginDate, int32_t AdditionalDays, const Variant& EndDate)
      : AdditionalDays(AdditionalDays), BeginDate(BeginDate), EndDate(EndDate) {}
  virtual ~TvkcResourceLoadBoxParams() = default;
  int32_t AdditionalDays = 0;
  Variant BeginDate, EndDate;
  // The header and tourists of the order book a booking on the board makes (a reservation
  // dialog's, while it is open; not owned).
  TvkoOrderBookCommonInfo* CommonInfo = nullptr;
  Variant ExtraValue;
  virtual bool IsValid() const;
  virtual void Clear();
  virtual void AssignIfChanged(const TvkcResourceLoadBoxParams& Source, bool& Changed);
};

// What a load box tells a dialog it runs for its board: the parameters the board was loaded for.
class IvkcResourceLoadBoxInfo {
public:
  virtual ~IvkcResourceLoadBoxInfo() = default;
  virtual const TvkcResourceLoadBoxParams* GetLoadBoxParams() const = 0;
};

// The owner that gives a box fresh parameters (nullptr: the owner has none now; the caller owns
// them).
class IvkcLoadBoxParamsProvider {
public:
  virtual ~IvkcLoadBoxParamsProvider() = default;
  virtual std::unique_ptr<TvkcResourceLoadBoxParams> GetLoadBoxParams() = 0;
};

// What a board's dialog asks of the box that feeds it.
class IgarDataProviderTools {
public:
  virtual ~IgarDataProviderTools() = default;
  virtual void SetAdditionalDays(int32_t Days) = 0;
  virtual TgarDataSetArray GetDataSets() = 0;
  virtual std::unique_ptr<TgarCalendarReservationBoardParams> CreateBoardParams() = 0;
  virtual std::unique_ptr<TgarMasterRecordInfo> CreateRowData(int32_t RowKey) = 0;
};

class TvkcResourceDialogLoadBox : public IgarCalendarTools {
public:
  TvkcResourceDialogLoadBox();
  ~TvkcResourceDialogLoadBox() override;
  TvkcResourceDialogLoadBox(const TvkcResourceDialogLoadBox&) = delete;
  TvkcResourceDialogLoadBox& operator=(const TvkcResourceDialogLoadBox&) = delete;
  // Second construction step: the parameters from the descendant's factory.
  void Init();

  std::unique_ptr<TvkcResourceLoadBoxParams> Params;
  bool Loaded = false;
  TgarCalendarDatesList Calendars;
  std::function<void(bool Loaded)> OnLoadedChanged;
  std::function<void(TvkcResourceDialogLoadBox*)> OnRefresh, OnBeginLoad, OnEndLoad, OnLoadError;
  // The owner's parameters (nullptr: no owner gives any; not owned).
  IvkcLoadBoxParamsProvider* ParamsProvider = nullptr;
  // The rest-day calendars (records Id, WeekEnd, nested "vkc_RestDay" with RestDate, IsWorkingDay).
  std::function<TDataSet*()> CalendarLookup;

  // The box as the calendar tools of a grid (not owning: the box outlives its grids).
  std::shared_ptr<IgarCalendarTools> CalendarToolsRef() { return std::shared_ptr<IgarCalendarTools>(std::shared_ptr<void>(), this); }

  virtual TDataSet* GetCalendarRowsDataSet() { return nullptr; }
  virtual void GetBoardPeriod(TgarDate& Begin, TgarDate& End);
  virtual bool GetStopSaleAccess() { return false; }
  virtual bool GetStopSaleOrderAccess() { return false; }
  virtual bool GetExpiredAccess() { return false; }
  virtual void LoadedChanged(bool Loaded);
  virtual Variant GetBoardCalendarId() { return Variant::Null(); }
  virtual std::unique_ptr<TvkcResourceLoadBoxParams> CreateParams() = 0;
  virtual void AfterLoad() {}
  virtual void LoadData(TvkcResourceLoadBoxParams& Params) = 0;
  virtual void ClearData() = 0;
  virtual int32_t GetSelectionRowId(const TgarMasterRecordInfo*) { return -1; }
  virtual void GetCellRange(int32_t RowId, int32_t& First, int32_t& Last, TgarDate Begin, TgarDate End);
  virtual void InitParams() { Params->AdditionalDays = 3; }
  virtual bool HasStopSaleOrderAccess() { return GetStopSaleOrderAccess(); }

  // Calendar tools.
  bool IsRestDay(const Variant& CalendarId, TgarDate Date) override;
  TgarDate GetRowNowDateTime(int32_t) override { return BoardNow(); }
  double GetRowStopSalePeriod(int32_t) override { return 0; }
  bool HasStopSaleAccess() override { return GetStopSaleAccess(); }
  bool HasExpiredAccess() override { return GetExpiredAccess(); }
  uint32_t GetAccessFlags() override;
  TgarCalendarDates* FindCalendarDates(const Variant& CalendarId) override;
  Variant GetCalendarId() override { return GetBoardCalendarId(); }

  void LoadResources();
  void ClearResources();
  void Refresh();
  void SetAdditionalDays(int32_t Days);
  int32_t GetAdditionalDays() const { return Params->AdditionalDays; }
  bool LoadFromParamsProvider();
  // A calendar for the period, nil when the lookup has no such calendar.
  std::unique_ptr<TgarCalendarDates> LoadCalendar(const Variant& CalendarId, TgarDate Begin, TgarDate End);
  static bool IsDateInBoardPeriod(const TvkcResourceLoadBoxParams& Params, TgarDate Date);
  static double GetBoardLength(const TvkcResourceLoadBoxParams& Params);
};
