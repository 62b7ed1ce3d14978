// The load box of hotel contract boards: one server call (vkc_HotelContractResourceDataLoad) gives a
// contract's board rows (room categories of quotas in visit timetables), their day cells and the
// side tables (visit timetables, stay lengths, hotel set options with check times, room
// categories). It feeds the hotel reservation grid, answers its hotel questions, and offers the
// contract dialogs their checks and look-ups.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "boards/resources/vkcHotelReservationGrid.h"
#include "boards/resources/vkcResourceDialogLoadBx.h"

class TgarClientDataSet;
class TgarConnectionBroker;
class TpulClientDataSet;
class TpulCustomClientDataSet;
class IAppServer;

class TvkcHotelContractResourceLoadBoxParams : public TvkcResourceLoadBoxParams {
public:
  TvkcHotelContractResourceLoadBoxParams(const Variant& HotelContractId, const Variant& HotelQuotaId,
                                         const Variant& HotelVisitTimetableId, const Variant& RoomCategoryId,
                                         int32_t AdditionalDays)
      : TvkcResourceLoadBoxParams(Variant::Null(), AdditionalDays, Variant::Null()), HotelContractId(HotelContractId),
        HotelQuotaId(HotelQuotaId), HotelVisitTimetableId(HotelVisitTimetableId), RoomCategoryId(RoomCategoryId) {}
  Variant HotelContractId, HotelQuotaId, HotelVisitTimetableId, RoomCategoryId;
  bool PureQuota = false;
  bool IsValid() const override;
  void AssignIfChanged(const TvkcResourceLoadBoxParams& Source, bool& Changed) override;
};

// What one room category of one visit timetable offers over a stay.
class TvkcHotelResource {
public:
  int32_t RoomQuantity = 0;
  bool CanByRequest = false;
  void Reset() { RoomQuantity = 0, CanByRequest = false; }
  // The cells with Ids First..Last of the cells dataset.
  void Load(TDataSet* Cells, int32_t First, int32_t Last);
};

struct TvkcHotelQuotaRemoting {
  bool ActiveRemoting = false;
  TGUID RemotingGuid{};
};

class IvkcHotelContractIsAllowedInterface {
public:
  virtual ~IvkcHotelContractIsAllowedInterface() = default;
  virtual bool IsRoomCategoryAllowed(const Variant& RoomCategoryId) = 0;
  virtual bool HasRoomCategory(const Variant& RoomCategoryId) = 0;
  virtual bool IsPeriodAllowed(const Variant& RoomCategoryId, const Variant& TimetableId, const Variant& Begin,
                               const Variant& End) = 0;
  virtual bool IsCheckInAllowed(const Variant& TimetableId, const Variant& Date, bool WithinRecall) = 0;
  virtual bool IsCheckOutAllowed(const Variant& TimetableId, const Variant& Date, bool WithinRecall) = 0;
  virtual bool IsTimetableChangeAllowed(const Variant& NewId, const Variant& OldId, const Variant& Begin,
                                        const Variant& End) = 0;
};

class TvkcHotelContractResourceLoadBox : public TvkcResourceDialogLoadBox,
                                         public IgarDataProviderTools,
                                         public IvkcHotelTools,
                                         public IvkcHotelContractIsAllowedInterface {
public:
  TvkcHotelContractResourceLoadBox();
  ~TvkcHotelContractResourceLoadBox() override;

  // Where the data comes from: the session's broker, or a server object (tests).
  void SetConnection(TgarConnectionBroker* Broker, std::shared_ptr<IAppServer> Server = nullptr);
  bool ProhibitUseRepl = false;
  Variant BoardCalendarId = Variant::Null();
  // The agency edition checks check-in moments against "now" and the recall period.
  bool AgencyEdition = false;

  // Sources of the load (open while Loaded).
  TDataSet* Rows() const;
  TDataSet* Cells() const;
  TDataSet* VisitTimetables() const;
  TDataSet* VisitDurations() const;
  TDataSet* HotelSetOptions() const;
  TDataSet* RoomCategories() const;
  // Takes open datasets in place of a server load (the order of the nested tables above).
  void LoadFromDataSets(const std::vector<TDataSet*>& Sources);

  TvkcHotelContractResourceLoadBoxParams& HotelParams() {
    return static_cast<TvkcHotelContractResourceLoadBoxParams&>(*Params);
  }

  // Load box.
  std::unique_ptr<TvkcResourceLoadBoxParams> CreateParams() override;
  void LoadData(TvkcResourceLoadBoxParams& Params) override;
  void AfterLoad() override;
  void ClearData() override;
  void GetBoardPeriod(TgarDate& Begin, TgarDate& End) override;
  void GetLoadedBoardPeriod(TgarDate& Begin, TgarDate& End);
  bool GetStopSaleAccess() override { return true; }
  TgarDate GetRowNowDateTime(int32_t RowKey) override;
  double GetRowStopSalePeriod(int32_t RowKey) override;
  Variant GetBoardCalendarId() override { return BoardCalendarId; }
  int32_t GetSelectionRowId(const TgarMasterRecordInfo* Info) override;
  void GetCellRange(int32_t RowId, int32_t& First, int32_t& Last, TgarDate Begin, TgarDate End) override;
  TDataSet* GetCalendarRowsDataSet() override { return Rows(); }

  // Data provider tools.
  void SetAdditionalDays(int32_t Days) override { TvkcResourceDialogLoadBox::SetAdditionalDays(Days); }
  TgarDataSetArray GetDataSets() override;
  std::unique_ptr<TgarCalendarReservationBoardParams> CreateBoardParams() override;
  std::unique_ptr<TgarMasterRecordInfo> CreateRowData(int32_t) override { return nullptr; }

  // Hotel tools.
  void ApplyCheckTimes(int32_t RowKey, TgarDate& CheckIn, TgarDate& CheckOut) override;
  bool CheckTimesCertain(int32_t RowKey) override;
  void GetVisitDurations(int32_t RowKey, TgarDate Date, Variant& VisitDurations, Variant& ExtDuration,
                         Variant& MaxDuration) override;
  // The check times of a hotel set's options for the two days (the option of each day).
  void GetHotelSetOption(const Variant& HotelSetId, const Variant& CalendarId, TgarDate& CheckIn, TgarDate& CheckOut);

  // Checks of the contract dialogs.
  bool IsRoomCategoryAllowed(const Variant& RoomCategoryId) override;
  bool HasRoomCategory(const Variant& RoomCategoryId) override;
  bool IsPeriodAllowed(const Variant& RoomCategoryId, const Variant& TimetableId, const Variant& Begin,
                       const Variant& End) override;
  bool IsCheckInAllowed(const Variant& TimetableId, const Variant& Date, bool WithinRecall) override;
  bool IsCheckOutAllowed(const Variant& TimetableId, const Variant& Date, bool WithinRecall) override;
  bool IsTimetableChangeAllowed(const Variant& NewId, const Variant& OldId, const Variant& Begin,
                                const Variant& End) override;
  Variant GetVisitTimetableId(int32_t RowKey);
  bool RowHasPeriod(int32_t RowId, TgarDate Begin, TgarDate End);
  std::unique_ptr<TvkcHotelResource> CreateHotelResource(const Variant& RoomCategoryId, const Variant& TimetableId,
                                                         const Variant& Begin, const Variant& End);
  bool FindCellRange(const Variant& RoomCategoryId, const Variant& TimetableId, const Variant& Begin,
                     const Variant& End, int32_t& First, int32_t& Last);
  void LoadHotelResource(int32_t First, int32_t Last, TvkcHotelResource* Resource);
  TgarPeriod GetQuotaPeriod(const Variant& HotelQuotaId);
  void GetRemoting(const Variant& HotelQuotaId, TvkcHotelQuotaRemoting& Remoting);
  bool IsTimetableShortNameFree(const std::string& ShortName);

  // The cells' computed columns, worked out from the cell's line (FirstLevelId): its room category
  // (Null for a cell of no loaded line) and its visit timetable (0 where none), by which the
  // cells are searched.
  struct TvkcCellCalcFields {
    Variant RoomCategoryId = Variant::Null();
    int32_t HotelVisitTimetableId = 0;
  };
  TvkcCellCalcFields dfRbcellDataSetCalcFields(const Variant& FirstLevelId) const;

  std::shared_ptr<IvkcHotelTools> HotelToolsRef() { return std::shared_ptr<IvkcHotelTools>(std::shared_ptr<void>(), this); }

private:
  struct TCell {
    int32_t Id, RowId;
    TgarDate Begin, End;
    TvkcCellCalcFields Calc;
  };
  struct TRowInfo {
    Variant RoomCategoryId, TimetableId, HotelSetId, HotelQuotaId;
  };
  void BuildIndex();
  void CloseSources();
  const TRowInfo* RowOf(int32_t RowId) const;
  bool CellExists(const std::function<bool(const TCell&)>& Match) const;
  bool CheckMoment(const Variant& TimetableId, const Variant& Date, bool WithinRecall, bool ByEnd);
  // The option in force on the day: the dated option of the set whose period holds the day (the
  // latest begin wins), else the set's default option; nil when the set has neither.
  struct TOption {
    Variant HotelSetId;
    bool Default = false, HasBegin = false, HasEnd = false;
    double Begin = 0, End = 0;
    double CheckIn = 0, CheckOut = 0;  // times of day (0 when empty)
  };
  const TOption* FindOption(const Variant& HotelSetId, TgarDate Day);
  // The same, over the options as last indexed.
  const TOption* FindIndexedOption(const Variant& HotelSetId, TgarDate Day) const;
  void IndexOptions();
  int64_t OptionsSignature(TDataSet* Options);
  int64_t FOptionsSignature = 0;
  TDataSet* FOptionsSet = nullptr;  // the options dataset last asked, and it as a client dataset
  TpulCustomClientDataSet* FOptionsClient = nullptr;
  std::vector<TOption> FOptions;  // the hotel set options in their order, read on first use after a load
  bool FOptionsIndexed = false;
  // Answers already given for an integer hotel set and a moment: a season's rows ask the same days.
  struct TOptionQuestion {
    int32_t Set;
    double Day;
    bool operator==(const TOptionQuestion& O) const { return Set == O.Set && Day == O.Day; }
  };
  struct TOptionQuestionHash {
    size_t operator()(const TOptionQuestion& Q) const {
      return std::hash<double>()(Q.Day) * 31 + std::hash<int32_t>()(Q.Set);
    }
  };
  mutable std::unordered_map<TOptionQuestion, const TOption*, TOptionQuestionHash> FOptionAnswers;
  std::unique_ptr<TgarClientDataSet> FRoot;
  std::vector<std::unique_ptr<TpulClientDataSet>> FNested;
  std::vector<TDataSet*> FSources = std::vector<TDataSet*>(6, nullptr);
  const std::vector<TCell>& CellIndex() const;
  mutable std::vector<TCell> FCells;
  mutable bool FCellsIndexed = false;
  std::vector<TRowInfo> FRowInfo;  // by row Id
};
