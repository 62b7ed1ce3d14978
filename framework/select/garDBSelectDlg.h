// The select dialog bound to datasets: each level is a grid data controller over a client
// dataset; the dataset parameters and a list of allowed keys come from the dialog's parameters;
// in multi-select mode the marked records of a level are written into a store data frame of the
// calling editor (appended, updated or deleted) so that after OK the store holds exactly the
// marked records. The Execute routines are how business code opens select dialogs.
#pragma once

class TgarCustomLookupComboBox;

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/select/garSelectDlg.h"
#include "runtime/pulLists.h"

class TgarCustomDataFrame;
class TgarDBSelectDialog;

struct TgarDBSelectDialogStoreParam {
  TgarCustomDataFrame* DataFrame = nullptr;
  std::string StoreKeyFields;   // ";"-separated store fields that receive the record's key
  std::string StoreDataFields;  // ";"-separated fields copied by name into the store record
};

TgarDBSelectDialogStoreParam MakeDBSelectDialogStoreParam(TgarCustomDataFrame* DataFrame, const std::string& StoreKeyFields,
                                                          const std::string& StoreDataFields);

// One level of the dialog: its pattern data controller, its store and what the dialog saved of
// the level's own handlers.
class TgarDBSelectDialogLevelRecord {
public:
  using TDC = TgarGridDBDataController;
  explicit TgarDBSelectDialogLevelRecord(TDC* DataController) : DataController(DataController) {}
  virtual ~TgarDBSelectDialogLevelRecord() = default;
  // The level's items (columns of its controller); -1: none.
  virtual int MarkItemIndex() const { return -1; }
  virtual int StateItemIndex() const { return -1; }
  virtual int FlagItemIndex() const { return -1; }
  virtual int InitialMarkItemIndex() const { return -1; }

  bool HideFlagged = false;
  std::string FlagFieldName;
  Variant FlagValue;
  // The level's own handlers, run after the dialog's.
  std::function<bool(TDC* Controller, int Record)> SavedFilterRecord;
  TgarSelectLoadFilterRecordEvent SavedLoadFilterRecord;
  std::function<void(TDC* Controller, int Record)> SavedLoadRecord;
  TDC* DataController;
  TgarCustomDataFrame* StoreDataFrame = nullptr;
  std::string StoreKeyFields, StoreDataFields;
};

// Makes a dialog of a class (the dialog routines create one per run).
using TgarDBSelectDialogClass = std::function<TgarDBSelectDialog*(QWidget* Owner)>;
template <class T>
TgarDBSelectDialogClass DBSelectDialogClass() {
  return [](QWidget* Owner) -> TgarDBSelectDialog* { return new T(Owner); };
}

class TgarDBSelectDialog : public TgarSelectDialog {
  Q_OBJECT
public:
  explicit TgarDBSelectDialog(QWidget* Owner = nullptr);
  ~TgarDBSelectDialog() override;

  // Applies store frames that are editing (a failed apply ends with the silent abort), makes a
  // level record per store, then Setup.
  void Initialize(const Variant& Value, bool MultiSelect, TgarSelectInitializeEvent OnInitialize,
                  TgarSelectLoadFilterRecordEvent OnLoadFilterRecord, TgarSelectRecordLoadedEvent OnRecordLoaded,
                  const std::vector<TgarDBSelectDialogStoreParam>& StoreParams, int HighIndex, const Variant& Params);

  TgarDBSelectDialogLevelRecord* GetLevelRecord(int Index) const { return FLevels.at(size_t(Index)).get(); }
  int GetLevelCount() const { return int(FLevels.size()); }
  TgarDBSelectDialogLevelRecord* FindLevelRecord(TDC* Controller);
  TgarCustomDataFrame* GetStoreDataFrame(TDC* Controller);
  std::string GetStoreKeyFields(int Index) const { return GetLevelRecord(Index)->StoreKeyFields; }
  TgarDBSelectDialogLevelRecord* AddLevelRecord(TDC* Controller);

  bool IsRecordInitiallyMarked(TDC* Controller, int Record);
  bool IsCurrentFlagged(TDC* Controller, int Record) { return IsRecordFlagged(Controller, Record); }
  bool PassesFilterArray(TDC* Controller, int Record);

  const std::string& DatasetParams() const { return FDatasetParams; }
  const Variant& DatasetParamValues() const { return FDatasetParamValues; }
  const Variant& FilterArray() const { return FFilterArray; }

  // The pattern controller of a level a controller belongs to (itself for a top level).
  virtual TDC* GetPatternDataController(TDC* Controller) { return Controller; }

  // ---- new virtuals ----
  virtual std::unique_ptr<TgarDBSelectDialogLevelRecord> CreateLevelRecord(TDC* Controller);
  virtual void CopyRecordToStore(TDC* Controller, int Record, TDataSet* StoreDataSet, const std::string& StoreKeyFields,
                                 const std::string& StoreDataFields);
  virtual void GetFlagFieldName(TDC* Controller, std::string& Name);
  virtual void GetFlagValue(TDC* Controller, Variant& Value);
  virtual void SetDatasetParams();
  virtual void DataControllerSetUp(TDC* /*Controller*/, int /*LevelIndex*/) {}

  // ---- overrides ----
  void ApplyParams() override;
  void OpenData() override;
  void SetupDataController(TDC* Controller) override;
  void DoLoadRecord(TDC* Controller, int Record) override;
  void DoLoadFilterRecord(TDC* Controller, int Record, bool& Accept) override;
  void DoFilterRecord(TDC* Controller, int Record, bool& Accept) override;
  bool NeedsLoadFilter(TDC* Controller) override;
  bool IsRecordFlagged(TDC* Controller, int Record) override;
  bool IsInitiallyMarked(TDC* Controller, const Variant& Key) override;
  bool FindInitiallyMarkedRecords(TDC* Controller, std::vector<int>& Records) override;
  int GetMarkItemIndex(TDC* Controller) override;
  int GetStateItemIndex(TDC* Controller) override;
  int GetInitialMarkItemIndex(TDC* Controller) override;
  bool LocateInStore(TDC* Controller, int Record) override;
  bool AppendToStore(TDC* Controller, int Record) override;
  bool UpdateInStore(TDC* Controller, int Record) override;
  bool DeleteFromStore(TDC* Controller, int Record) override;
  bool PostStore(TDC* Controller) override;
  void CancelStore(TDC* Controller) override;
  bool ApplyLevel(TDC* Controller) override;
  bool ApplyRecord(TDC* Controller, int Record, bool Marked) override;
  void LoadDetailMarks(TDC* Controller, int Record) override;

private:
  std::string LevelViewName(TDC* Controller);
  // A new (New) or the edited record of the level's store frame, with the record's values.
  bool WriteToStore(TDC* Controller, int Record, bool New);
  std::vector<std::unique_ptr<TgarDBSelectDialogLevelRecord>> FLevels;
  std::string FDatasetParams;
  Variant FDatasetParamValues;
  Variant FFilterArray;
  TpulVariantList FFilterKeys;
};

// ---- the routines ----------------------------------------------------------------------------------

bool ExecuteDBSelectDialogEx(const TgarDBSelectDialogClass& DialogClass,
                             const std::vector<TgarDBSelectDialogStoreParam>& StoreParams, int HighIndex,
                             TgarSelectInitializeEvent OnInitialize, TgarSelectLoadFilterRecordEvent OnLoadFilterRecord,
                             TgarSelectRecordLoadedEvent OnRecordLoaded, const Variant& Params);
bool ExecuteDBSelectDialogWithDatasetParams(const TgarDBSelectDialogClass& DialogClass,
                                            const std::vector<TgarDBSelectDialogStoreParam>& StoreParams, int HighIndex,
                                            const std::string& DatasetParams, const Variant& DatasetParamValues,
                                            TgarSelectInitializeEvent OnInitialize,
                                            TgarSelectLoadFilterRecordEvent OnLoadFilterRecord,
                                            TgarSelectRecordLoadedEvent OnRecordLoaded, const Variant& Params);
bool ExecuteDBSelectDialogWithDatasetParams(const TgarDBSelectDialogClass& DialogClass,
                                            const std::vector<TgarDBSelectDialogStoreParam>& StoreParams, int HighIndex,
                                            const std::string& DatasetParams, const Variant& DatasetParamValues,
                                            TgarSelectInitializeEvent OnInitialize,
                                            TgarSelectLoadFilterRecordEvent OnLoadFilterRecord,
                                            TgarSelectRecordLoadedEvent OnRecordLoaded);
bool ExecuteDBSelectDialogWithDatasetParams(const TgarDBSelectDialogClass& DialogClass,
                                            const std::vector<TgarDBSelectDialogStoreParam>& StoreParams, int HighIndex,
                                            TgarSelectInitializeEvent OnInitialize,
                                            TgarSelectLoadFilterRecordEvent OnLoadFilterRecord,
                                            TgarSelectRecordLoadedEvent OnRecordLoaded);
bool ExecuteDBSelectDialog(const TgarDBSelectDialogClass& DialogClass, TgarCustomDataFrame* DataFrame,
                           const std::string& StoreKeyFields, const std::string& StoreDataFields,
                           TgarSelectInitializeEvent OnInitialize, TgarSelectLoadFilterRecordEvent OnLoadFilterRecord,
                           TgarSelectRecordLoadedEvent OnRecordLoaded);
// Single-select without a store: starts on the record whose key is Value; on OK Value is the
// focused record's key.
bool ExecuteSelectValueDialog(const TgarDBSelectDialogClass& DialogClass, Variant& Value, const Variant& Params,
                              TgarSelectLoadFilterRecordEvent OnLoadFilterRecord, TgarSelectInitializeEvent OnInitialize);
// The same, offering only the records whose keys are in Keys (one key or an array of keys).
bool ExecuteFilteredSelectValueDialog(const TgarDBSelectDialogClass& DialogClass, Variant& Value, const Variant& Keys,
                                      TgarSelectLoadFilterRecordEvent OnLoadFilterRecord,
                                      TgarSelectInitializeEvent OnInitialize, const Variant& Params);
// Picks a value for a lookup editor among the records its drop-down list offers (its own filters
// applied): the dialog starts on the editor's value; on OK the key chosen becomes the editor's
// value as typed input (not validated). False when cancelled (the editor keeps its value).
bool ExecuteLookupSelectDialog(const TgarDBSelectDialogClass& DialogClass, TgarCustomLookupComboBox* LookupEditor,
                               const Variant& Params, TgarSelectLoadFilterRecordEvent OnLoadFilterRecord,
                               TgarSelectInitializeEvent OnInitialize);
bool ExecuteLookupSelectDialogSimple(const TgarDBSelectDialogClass& DialogClass, TgarCustomLookupComboBox* LookupEditor,
                                     TgarSelectInitializeEvent OnInitialize);
