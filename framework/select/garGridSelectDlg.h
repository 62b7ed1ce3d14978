// The select dialog over a framework grid: each level is a grid level over a dataset (a detail
// level shows a nested dataset of its master's), its view has the mark column first and two
// hidden columns for the state and the initial mark. The business select dialogs derive from it
// (directly, or through the dialog with a group tree beside the grid) and add their levels and
// columns; the dialog keeps, per master record, a data controller of its details, whose marks the
// views' detail copies show.
#pragma once

#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "framework/select/garDBSelectDlg.h"
#include "controls/grid/garDataGrid.h"

class TgarGridSelectDialogLevelRecord : public TgarDBSelectDialogLevelRecord {
public:
  using TgarDBSelectDialogLevelRecord::TgarDBSelectDialogLevelRecord;
  int MarkItemIndex() const override { return Mark; }
  int StateItemIndex() const override { return State; }
  int FlagItemIndex() const override { return Flag; }
  int InitialMarkItemIndex() const override { return Initial; }
  int Mark = -1, State = -1, Flag = -1, Initial = -1;
};

class TgarGridSelectDialog : public TgarDBSelectDialog {
  Q_OBJECT
public:
  explicit TgarGridSelectDialog(QWidget* Owner = nullptr);
  ~TgarGridSelectDialog() override;
  TgarDataGrid* Grid;

  // A level over Source's dataset with its key fields; Master: the level whose nested dataset
  // Source shows. The level's view has its mark column; the caller adds the others.
  TgarDataGridLevel* AddSelectLevel(TDataSource* Source, const std::string& KeyFieldNames,
                                    TgarDataGridLevel* Master = nullptr, const std::string& Name = {});
  TgarGridColumn* MarkColumn(TgarDataGridLevel* Level) const;
  // The level of the flag column (a column of the level's view; nullptr: none).
  void SetFlagColumn(TgarDataGridLevel* Level, TgarGridColumn* Column);

  // ---- levels ----
  TDC* GetFocusedDataController() override;
  int GetDataControllerCount() override { return int(FLevels.size()); }
  TDC* GetDataController(int Index) override { return FLevels.at(size_t(Index))->Pattern; }
  int GetDetailCount(TDC* Controller) override;
  TDC* GetDetailPattern(TDC* Controller, int Relation) override;
  TDC* GetDetailDataController(TDC* Controller, int Record, int Relation) override;
  bool IsDetailCreated(TDC* Controller, int Record, int Relation) override;
  TDC* GetMasterDataController(TDC* Controller, int* MasterRecord = nullptr) override;
  int GetRecordCount(TDC* Controller) override;
  bool HasDetailData(TDC* Controller, int Record, int Relation) override;
  bool HasMaster(TDC* Controller) override;
  TDC* CanonicalController(TDC* Controller) override;
  TgarGridDBTableView* ViewOfController(TDC* Controller) override;
  TDC* GetPatternDataController(TDC* Controller) override;
  void RefreshViews() override;
  std::unique_ptr<TgarDBSelectDialogLevelRecord> CreateLevelRecord(TDC* Controller) override;
  void ApplyParams() override;

private:
  struct TLevelInfo {
    TgarDataGridLevel* Level = nullptr;
    TDC* Pattern = nullptr;
    TgarGridColumn *Mark = nullptr, *State = nullptr, *Initial = nullptr, *Flag = nullptr;
    TLevelInfo* Master = nullptr;
    std::vector<TLevelInfo*> Children;
  };
  struct TDetail {
    std::unique_ptr<TDC> Controller;
    TDC* Master = nullptr;
    int MasterRecord = -1;
    TLevelInfo* Level = nullptr;
  };
  using TDetailKey = std::tuple<TDC*, int, int>;
  TLevelInfo* InfoOfPattern(TDC* Pattern) const;
  TLevelInfo* InfoOf(TDC* Canonical) const;
  TDetail* DetailOf(TDC* Canonical) const;
  TDC* Detail(TDC* Master, int Record, int Relation, bool Create);
  void HookView(TgarGridDBTableView* View);
  void ViewExpanded(TgarGridDBTableView* View, const QModelIndex& Index);
  std::function<bool(TDC*, int)> RecordFilterHook();

  std::vector<std::unique_ptr<TLevelInfo>> FLevels;
  std::map<TDetailKey, std::unique_ptr<TDetail>> FDetails;
  std::unordered_map<const TDC*, TDetail*> FDetailOf;
  std::unordered_set<const TgarGridDBTableView*> FHooked;
};
