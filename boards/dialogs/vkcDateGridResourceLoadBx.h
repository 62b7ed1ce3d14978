// The load box of the cluster boards on which a user marks runs of days. It calls no server: a data
// provider (the order box that opened the board) fills the rows and cells, gives the runs the board
// starts with and takes the confirmed runs back. The box finds (or makes) the row of every run for
// the cluster storage, and keeps the user's runs across a reload with another widening.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "boards/clusters/vkcClasterDateGrid.h"
#include "boards/resources/vkcResourceDialogLoadBx.h"
#include "framework/garDBClient.h"

class TvkcDateGridResourceLoadBoxParams : public TvkcResourceLoadBoxParams {
public:
  using TvkcResourceLoadBoxParams::TvkcResourceLoadBoxParams;
  TgarCustomClientDataSet* ResourceDataSet = nullptr;  // the caller's runs, or nil
  void SetResourceDataSet(TgarCustomClientDataSet* DataSet);
  void AssignIfChanged(const TvkcResourceLoadBoxParams& Source, bool& Changed) override;
};

class TvkcServiceOrderLoadBoxParams : public TvkcDateGridResourceLoadBoxParams {
public:
  using TvkcDateGridResourceLoadBoxParams::TvkcDateGridResourceLoadBoxParams;
  bool Invoiced = false;
  bool ReadOnly = false;
  void AssignIfChanged(const TvkcResourceLoadBoxParams& Source, bool& Changed) override;
  virtual bool IsInvoiced() const { return false; }
};

class TvkcAbodeLoadBoxParams : public TvkcServiceOrderLoadBoxParams {
public:
  // Raises "Даты NULL!!!" without both dates; the board runs over their whole days.
  TvkcAbodeLoadBoxParams(const Variant& BeginDate, int32_t AdditionalDays, const Variant& EndDate);
  TgarDate StayBegin = 0, StayEnd = 0;
  TDataSet* RoomsDataSet = nullptr;
  TDataSet* PlaceDataSet = nullptr;
  bool DeleteNecessaryRight = false;
  Variant HotelSetId, RoomCategoryId, RoomId, PlaceId, RoomPlacingId, TouristTypeId;
  bool PricePerRoom = false;
  bool CanChange = true;
  // The hotel set's check-in and check-out times applied to day values (none: unchanged).
  std::function<void(const Variant& HotelSetId, TgarDate& Begin, TgarDate& End)> ApplyCheckTimes;
  void AssignIfChanged(const TvkcResourceLoadBoxParams& Source, bool& Changed) override;
  bool IsInvoiced() const override { return Invoiced; }
  // Raises "Не корректеый AbodeOrderRooms" unless the dataset is open.
  void SetRoomsDataSet(TDataSet* DataSet);
};

// What the order box that opened a board answers.
class IvkcDateGridResourceDataProvider {
public:
  virtual ~IvkcDateGridResourceDataProvider() = default;
  // Fills and opens Lines (rows with "Id") and Cells ("Id", "MasterId", "BeginDate", "EndDate").
  virtual void FillBoardData(TvkcResourceLoadBoxParams& Params, TgarCustomClientDataSet& Lines,
                             TgarCustomClientDataSet& Cells) = 0;
  // Leaves in Clusters (already of the board's cluster layout) the runs the board starts with.
  virtual void PrepareBoardSelection(TvkcResourceLoadBoxParams& Params, TgarCustomClientDataSet& Clusters) = 0;
  virtual void ApplyBoardSelection(TvkcResourceLoadBoxParams& Params, TgarCustomClientDataSet& Clusters) = 0;
};

class TvkcDateGridResourceLoadBox : public TvkcResourceDialogLoadBox, public IvkcClasterMasterLocator {
public:
  TvkcDateGridResourceLoadBox();
  ~TvkcDateGridResourceLoadBox() override;
  TgarCustomClientDataSet dsMaster, dsDetail, dsResourceData;
  bool KeepResourceData = false;
  std::shared_ptr<IvkcDateGridResourceDataProvider> DataProvider;
  TvkcClasterDateGrid* Grid = nullptr;
  // The parameters' class (the hosting frame's); a plain date grid parameters object without it.
  std::function<std::unique_ptr<TvkcResourceLoadBoxParams>()> ParamsClass;
  // Builds the empty cluster dataset of the board's layout.
  std::function<void(TgarCustomClientDataSet&)> BuildClusterLayout;

  void SetGrid(TvkcClasterDateGrid* G) { Grid = G; }
  IvkcDateGridResourceDataProvider& GetDataProvider();
  TvkcDateGridResourceLoadBoxParams* GetParams() const;
  virtual std::unique_ptr<TgarCalendarReservationBoardParams> CreateBoardParams();
  virtual void CheckKeyFields();
  void SaveSelection();
  void ReloadKeepingClasters(int32_t Days);
  // The board's runs so far into dsResourceData (the cluster layout).
  void TakeGridRuns();

  std::unique_ptr<TvkcResourceLoadBoxParams> CreateParams() override;
  void LoadData(TvkcResourceLoadBoxParams& Params) override;
  void ClearData() override;
  void LoadedChanged(bool Loaded) override;

  // IvkcClasterMasterLocator: rows are the records of dsMaster.
  int32_t RowOfFieldMap(TDataSet* DataSet, const std::vector<std::string>& FieldMap) override;
  int32_t RowOfKeyField(TField* Field) override;
  int32_t RowOfRecord(const std::string& KeyName, TDataSet* DataSet) override;
  void RowKeyValue(const std::string& KeyName, int32_t RowKey, Variant& Value) override;

private:
  void PrepareResourceData();
  void LoadRows();
  int32_t AppendRow(const std::function<void()>& Fill);
};

// Nothing for nil or invalid parameters; else the box takes them, loading when they changed.
void AssignLoadBoxParams(TvkcDateGridResourceLoadBox& Box, const TvkcResourceLoadBoxParams* Params, bool LoadWhenChanged);
