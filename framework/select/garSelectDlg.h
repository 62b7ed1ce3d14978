// The generic modal dialog in which the user picks records from one or more levels of a grid or
// tree: one record (its key is the answer) or any number of records ticked with check marks,
// where a level can be the detail of another. It owns the rules of the marks (initial marks,
// locked records, cascades between master and detail records, hidden records) and the order in
// which the marks are applied on OK; storing them is left to the DB select dialog.
//
// The levels are grid data controllers: the pattern controllers of the dialog's views, and, for
// each master record, a controller of its detail records that the concrete dialog keeps (the
// views' own detail copies show that controller's marks). A record is its index in its
// controller. The mark, state and initial-mark items are columns without a field whose values
// the dialog keeps per controller and record.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/ui/garAppDlg.h"
#include "controls/grid/garGridDBDataController.h"

class TgarGridDBTableView;
class TgarSelectDialog;

// The option set (GetSelectOptions).
enum : uint16_t {
  sdoMultiSelect = 1,            // records are marked; the mark buttons are shown
  sdoAllowEmpty = 2,             // OK is enabled even when nothing is selected
  sdoUnmarkMaster = 4,           // unmarking the last marked detail record unmarks its master
  sdoMarkDetails = 8,            // marking a master marks its detail records that have data
  sdoExpandOnMark = 16,          // marking a record expands its details
  sdoCollapseOnUnmark = 32,      // unmarking a record collapses its details
  sdoExpandMarkedDetails = 64,   // after loading, the details of a marked master are expanded
  sdoExpandDetails = 128,        // after loading, the details of a master are expanded
  sdoSkipEmptyDetails = 256,     // the two rules above skip masters without detail records
  sdoPostponedDetails = 512,     // details are loaded when the master row is first expanded
  sdoInheritMasterState = 1024,  // a detail record's state is its master's
  sdoHideFlagged = 2048,         // flagged records are hidden
};
constexpr uint16_t sdoDefaultMultiSelect = 3167;
constexpr uint16_t sdoDefaultSingleSelect = 2048;

// ---- chained parameters ---------------------------------------------------------------------------
// Empty or Null (no parameters), or a three-element array [Name, Value, Rest].
Variant MakeSelectParam(const std::string& Name, const Variant& Value, const Variant& Rest);
Variant MakeLastSelectParam(const std::string& Name, const Variant& Value);
// An object travels as an integer holding its address.
Variant MakeSelectObjectParam(const std::string& Name, const void* Object, const Variant& Rest);
Variant MakeLastSelectObjectParam(const std::string& Name, const void* Object);

// The callbacks of a dialog run. RecordIndex is the record being read in Controller.
using TgarSelectInitializeEvent = std::function<void(TgarSelectDialog* Dialog)>;
using TgarSelectLoadFilterRecordEvent =
    std::function<void(TgarGridDBDataController* Controller, int RecordIndex, bool& Accept)>;
using TgarSelectRecordLoadedEvent =
    std::function<void(TgarSelectDialog* Dialog, TgarGridDBDataController* Controller, int RecordIndex)>;

class TgarSelectDialog : public TgarApplicationSizeableDialog {
  Q_OBJECT
public:
  using TDC = TgarGridDBDataController;
  explicit TgarSelectDialog(QWidget* Owner = nullptr);
  ~TgarSelectDialog() override;

  TpulActionList* alSelect;
  TpulAction *aSelect, *aDeselect;
  TpulActionList* alDialog;
  TpulAction *aOK, *aCancel;
  TpulButton *bSelect, *bDeselect;
  // The texts of the mark column.
  static constexpr const char* MarkedText = "Отмечено";
  static constexpr const char* UnmarkedText = "Не отмечено";

  // ---- a run ----
  void Setup(const Variant& Value, bool MultiSelect, TgarSelectInitializeEvent OnInitialize,
             TgarSelectLoadFilterRecordEvent OnLoadFilterRecord, TgarSelectRecordLoadedEvent OnRecordLoaded,
             const Variant& Params);
  bool MultiSelect() const { return FMultiSelect; }
  uint16_t Options() const { return FOptions; }
  bool HasOption(uint16_t Bit) const { return (FOptions & Bit) != 0; }
  bool Initializing() const { return FInitializing; }

  // ---- parameters ----
  void SetParams(const Variant& Params);
  int IndexOfParam(const std::string& Name) const;
  bool HasParam(const std::string& Name) const { return IndexOfParam(Name) >= 0; }
  // Null for a name that was not passed.
  Variant GetParam(const std::string& Name) const;
  void* GetParamObject(const std::string& Name) const;

  // ---- levels and records ----
  int IndexOfDataController(TDC* Controller);
  // The key of the focused row of the first of the dialog's levels, upward from the focused one
  // through its masters; Null on a group row or without a focused row.
  Variant GetFocusedKey();
  bool HasSelection();
  // Focuses the first record whose key equals Value.
  bool LocateValue(TDC* Controller, const Variant& Value);
  // Unmarks every marked record that was not marked when the dialog opened and is filtered out
  // now (business dialogs call it after changing a filter).
  void UnmarkHiddenRecords();

  // ---- the level virtuals ----
  virtual TDC* GetFocusedDataController() = 0;
  virtual int GetDataControllerCount() = 0;
  virtual TDC* GetDataController(int Index) = 0;
  virtual QObject* GetDataControllerOwner(TDC* Controller);
  virtual int GetDetailCount(TDC* Controller) = 0;
  virtual TDC* GetDetailPattern(TDC* Controller, int Relation) = 0;
  // The detail controller of one master record (made when missing; with postponed loading its
  // marks are loaded first).
  virtual TDC* GetDetailDataController(TDC* Controller, int Record, int Relation) = 0;
  virtual bool IsDetailCreated(TDC* Controller, int Record, int Relation) = 0;
  // The master of a detail controller (and the master record), none for a top level.
  virtual TDC* GetMasterDataController(TDC* Controller, int* MasterRecord = nullptr) = 0;
  // The records a controller holds (0 for the pattern of a detail level).
  virtual int GetRecordCount(TDC* Controller);
  // Whether the record is shown (passes every filter) in Controller.
  virtual bool IsRecordVisible(TDC* Controller, int Record);
  virtual bool IsInitiallyMarked(TDC* Controller, const Variant& Key);
  virtual void FocusMarkedRecord(TDC* Controller, int Record, bool Marked);
  virtual bool LocateInStore(TDC* Controller, int Record);
  virtual bool AppendToStore(TDC* Controller, int Record);
  virtual bool UpdateInStore(TDC* Controller, int Record);
  virtual bool DeleteFromStore(TDC* Controller, int Record);
  virtual bool PostStore(TDC* Controller);
  virtual void CancelStore(TDC* Controller);
  virtual void UpdateMasterMark(TDC* DetailController, bool Marked);
  virtual void UpdateDetailMarks(TDC* Controller, int Record, bool Marked);
  virtual void UpdateDetailExpansion(TDC* Controller, int Record, bool Marked);
  virtual bool IsMarkable(TDC* Controller) { return GetMarkItemIndex(Controller) >= 0; }
  virtual bool HasDetailData(TDC* Controller, int Record, int Relation) = 0;
  virtual bool HasStateItem(TDC* Controller) { return GetStateItemIndex(Controller) >= 0; }
  virtual bool HasMaster(TDC* Controller) = 0;
  virtual bool HideFlaggedRecords() { return HasOption(sdoHideFlagged); }
  virtual bool IsRecordFlagged(TDC* Controller, int Record);
  virtual bool UpdateStoredRecords(TDC* /*Controller*/, int /*Record*/) { return false; }
  virtual bool CanChangeMark(TDC* Controller, int Record, bool Marked);
  virtual bool IsMarked(TDC* Controller, int Record);
  virtual void SetMarked(TDC* Controller, int Record, bool Marked);
  virtual void WriteMark(TDC* Controller, int Record, bool Marked);
  virtual bool CanUnmarkHidden(TDC* /*Controller*/, int /*Record*/) { return true; }
  virtual bool IsInitialMark(TDC* Controller, int Record);
  virtual void WriteInitialMark(TDC* Controller, int Record, bool Marked);
  virtual int GetState(TDC* Controller, int Record);
  virtual void SetState(TDC* Controller, int Record, int State);
  virtual bool IsLocked(TDC* Controller, int Record) { return GetState(Controller, Record) != 0; }
  virtual void SetLockedState(TDC* Controller, int Record, bool Locked) { SetState(Controller, Record, Locked ? 1 : 0); }
  virtual int GetMarkItemIndex(TDC* /*Controller*/) { return -1; }
  virtual int GetStateItemIndex(TDC* /*Controller*/) { return -1; }
  virtual int GetInitialMarkItemIndex(TDC* /*Controller*/) { return -1; }
  virtual bool InheritMasterState() { return HasOption(sdoInheritMasterState); }
  virtual void CalcState(TDC* Controller, int Record, int& State, bool Marked);
  virtual void DoLoadRecord(TDC* Controller, int Record);
  virtual void DoLoadFilterRecord(TDC* Controller, int Record, bool& Accept);
  virtual void DoFilterRecord(TDC* Controller, int Record, bool& Accept);
  virtual void LoadMarks(const Variant& Value);
  virtual void LoadLevelMarks(TDC* Controller);
  // The records of a level marked when the dialog opens (ascending), found from the marked side
  // (a store's records) without asking every record; False: every record is asked (the default).
  virtual bool FindInitiallyMarkedRecords(TDC* /*Controller*/, std::vector<int>& /*Records*/) { return false; }
  virtual void LoadDetailMarks(TDC* Controller, int Record);
  virtual void RecordLoaded(TDC* Controller, int Record);
  virtual bool ApplySelection();
  virtual bool ApplyLevel(TDC* Controller);
  virtual bool ApplyRecord(TDC* Controller, int Record, bool Marked);
  virtual uint16_t GetSelectOptions() { return FMultiSelect ? sdoDefaultMultiSelect : sdoDefaultSingleSelect; }
  virtual void SetupDataControllers();
  virtual void SetupDataController(TDC* Controller);
  virtual void ApplyParams();
  virtual void OpenData() {}

  // ---- what the concrete dialogs build on ----
  // The value of an extra item (mark, state, initial mark) of a record, kept by the dialog.
  Variant ReadItem(TDC* Controller, int Record, int ItemIndex);
  void StoreItem(TDC* Controller, int Record, int ItemIndex, const Variant& Value);
  // Whether a record was read (passed the load filter) when its controller was loaded.
  bool IsRecordLoaded(TDC* Controller, int Record);
  // The canonical controller a view's controller stands for (a view's detail copy stands for the
  // dialog's detail controller of the same master record); the controller itself by default.
  virtual TDC* CanonicalController(TDC* Controller) { return Controller; }
  // The view that shows a controller now (nullptr when none does).
  virtual TgarGridDBTableView* ViewOfController(TDC* Controller) = 0;
  // The focused record of the control that shows a controller (-1: none), focusing one, and the
  // records selected there: the controller's view by default; dialogs that show a level otherwise
  // (a tree) answer for their control.
  virtual int FocusedRecordOf(TDC* Controller);
  virtual bool FocusRecordOf(TDC* Controller, int Record);
  virtual std::vector<int> SelectedRecordsOf(TDC* Controller);
  // Whether records of the controller are filtered while they are read.
  virtual bool NeedsLoadFilter(TDC* Controller);
  // Reads the controller's load filter again (after OpenData, or when its data changed).
  void LoadRecords(TDC* Controller);
  // The user clicked a mark (the mark column's edit).
  void UserSetMark(TDC* Controller, int Record, bool Marked);
  // Repaints the views after a mark was written.
  virtual void RefreshViews() = 0;

  void DoCreate() override;

protected:
  bool CloseQuery() override;
  // Controllers that count as rows of a markable level below a given one, for HasSelection.
  TDC* FirstMarkableLevel(TDC* From);
  // Marks of every loaded detail level, recursively (UnmarkHiddenRecords).
  void UnmarkHiddenIn(TDC* Controller);
  // Postponed detail loads: the master records whose details were loaded.
  bool IsDetailLoaded(TDC* Controller, int Record);
  void SetDetailLoaded(TDC* Controller, int Record);
  // A detail row of a master was expanded (postponed loading).
  void DetailExpanded(TDC* Controller, int Record);
  // Runs Work with Initializing set (restored afterwards, also on failure).
  void WhileInitializing(const std::function<void()>& Work);

  TgarSelectInitializeEvent OnInitialize;
  TgarSelectLoadFilterRecordEvent OnLoadFilterRecord;
  TgarSelectRecordLoadedEvent OnRecordLoaded;

private:
  void SelectExecute(bool Marked);
  // LoadLevelMarks with the initially marked records known: the others get their marks at once.
  void LoadLevelMarksOf(TDC* Controller, const std::vector<int>& Initial);
  struct TLevelValues {
    std::unordered_map<int, std::vector<Variant>> Items;  // by column ID
    std::vector<char> Loaded;                             // empty: every record was read
    std::vector<int> LoadedDetails;                       // sorted master records (postponed)
  };
  TLevelValues& ValuesOf(TDC* Controller);
  int ItemID(TDC* Controller, int ItemIndex);

  std::vector<std::string> FParamNames;
  std::vector<Variant> FParamValues;
  bool FMultiSelect = false;
  uint16_t FOptions = 0;
  bool FInitializing = false;
  int FUpCascade = 0, FDownCascade = 0;
  std::unordered_map<const TDC*, TLevelValues> FValues;
};
