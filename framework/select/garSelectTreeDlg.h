// The select dialog over a tree: one level shown as a data tree of a hierarchical reference book
// (each record names its parent record). In multi-select mode a record's mark is the check box of
// its node: a click on it or the space key toggles it; in single-select mode the focused node is
// the choice and a double click on it is OK.
#pragma once

#include <string>
#include <vector>

#include "controls/select/garDataTree.h"
#include "framework/select/garDBSelectDlg.h"

class TgarSelectTreeDialogLevelRecord : public TgarDBSelectDialogLevelRecord {
public:
  using TgarDBSelectDialogLevelRecord::TgarDBSelectDialogLevelRecord;
  int MarkItemIndex() const override { return Mark; }
  int StateItemIndex() const override { return State; }
  int FlagItemIndex() const override { return Flag; }
  int InitialMarkItemIndex() const override { return Initial; }
  int Mark = -1, State = -1, Flag = -1, Initial = -1;
};

class TgarSelectTreeDialog : public TgarDBSelectDialog {
  Q_OBJECT
public:
  explicit TgarSelectTreeDialog(QWidget* Owner = nullptr);
  ~TgarSelectTreeDialog() override;
  TgarDataTree* SelectTree;

  // The tree's records: Source's dataset, its key field and the field that names the parent. The
  // caller adds the shown columns (AddColumn of the tree).
  void SetUpTree(TDataSource* Source, const std::string& KeyField, const std::string& ParentField);
  // Whether the user may change the mark of a record (a click and the mark buttons ask; the space
  // key does not).
  virtual bool CanClickMark(TDC* Controller, int Record);
  // Toggles the focused record's mark (the space key).
  void ToggleFocusedMark();

  // ---- one level ----
  TDC* GetFocusedDataController() override { return Records(); }
  int GetDataControllerCount() override { return 1; }
  TDC* GetDataController(int) override { return Records(); }
  int GetDetailCount(TDC*) override { return 0; }
  TDC* GetDetailPattern(TDC*, int) override { return nullptr; }
  TDC* GetDetailDataController(TDC*, int, int) override { return nullptr; }
  bool IsDetailCreated(TDC*, int, int) override { return false; }
  TDC* GetMasterDataController(TDC*, int* MasterRecord = nullptr) override;
  bool HasDetailData(TDC*, int, int) override { return false; }
  bool HasMaster(TDC*) override { return false; }
  TgarGridDBTableView* ViewOfController(TDC*) override { return nullptr; }
  int FocusedRecordOf(TDC* Controller) override;
  bool FocusRecordOf(TDC* Controller, int Record) override;
  std::vector<int> SelectedRecordsOf(TDC* Controller) override;
  void RefreshViews() override;
  std::unique_ptr<TgarDBSelectDialogLevelRecord> CreateLevelRecord(TDC* Controller) override;
  void ApplyParams() override;
  void LoadMarks(const Variant& Value) override;

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  void showEvent(QShowEvent* Event) override;

private:
  TDC* Records() const { return SelectTree->DataController()->Records(); }
  void AddMarkColumns();
  TgarGridColumn *FMark = nullptr, *FState = nullptr, *FInitial = nullptr;
};
