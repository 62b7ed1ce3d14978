// The grid's data controller: the item model of a grid view over a dataset. Over the framework's
// client datasets it reads the records in place, by store record number, so that a view touches
// only the rows it shows; other datasets and the details of one master record are loaded as a
// copy (the standard mode). Sorting, grouping, column filters and footer summaries are the
// controller's own; editing goes through its data provider, hence through the data frame.
//
// Records are numbered in the dataset's order (record index = RecNo - 1); rows are what the view
// shows: group rows, data rows, below an expanded master row one detail row and, with group
// footers on, a footer row right after each group row.
#pragma once

#include <QAbstractItemModel>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "clientdata/DB.h"
#include "controls/grid/garDataCommon.h"
#include "controls/grid/garGridColumn.h"

Q_DECLARE_METATYPE(Variant)

class TgarCustomClientDataSet;
struct TgarGridRowNode;

// What a model index stands for.
// A group footer row follows its group row as a sibling, so it stays in sight while the group is
// collapsed.
enum TgarGridRowKind : uint8_t { rkNone, rkData, rkGroup, rkDetail, rkGroupFooter };

class TgarGridDBDataController : public QAbstractItemModel {
  Q_OBJECT
public:
  // ValueRole: the field value itself (a Variant), read and written without text conversion.
  enum Roles { RecordIndexRole = Qt::UserRole + 1, RowKindRole, GroupLevelRole, ValueRole };

  explicit TgarGridDBDataController(QObject* Parent = nullptr);
  ~TgarGridDBDataController() override;

  // ---- binding ----
  TDataSource* DataSource() const { return FDataSource; }
  void SetDataSource(TDataSource* V);
  TDataSet* DataSet() const;
  const std::string& KeyFieldNames() const { return FKeyFieldNames; }
  void SetKeyFieldNames(const std::string& V) { FKeyFieldNames = V; }
  const std::string& MasterKeyFieldNames() const { return FMasterKeyFieldNames; }
  void SetMasterKeyFieldNames(const std::string& V) { FMasterKeyFieldNames = V; }
  // The key field names taken from data frames (what need not be stored).
  std::string TakenKeyFieldNames, TakenMasterKeyFieldNames;
  TgarDBDataProvider& Provider() { return FProvider; }
  // The provider reaches the control that owns the data frame through this.
  std::function<IgarDataControlProviderHelper*()> ProviderHelperOf;
  IgarDataControlProviderHelper* GetProviderHelper();
  bool Active() const;
  // Fired after the dataset became active.
  std::function<void(TgarGridDBDataController* Sender)> OnPostActivate;
  // Fired after the rows were rebuilt (data changed, sorted, grouped, filtered).
  std::function<void(TgarGridDBDataController* Sender)> OnRowsRebuilt;
  // Refresh instead of the dataset (the level: OnDataRefresh or the data frame's Refresh).
  std::function<bool(TgarGridDBDataController* Sender)> OnRefresh;
  // The language multi-language fields show in (the grid's); asked once until invalidated.
  std::function<uint32_t()> DisplayLanguageSource;
  uint32_t DisplayLanguage() const;
  // The language may have changed: texts are read again.
  void InvalidateDisplayLanguage();
  // The language changed: texts are read again, and rows that depend on texts (sorted, grouped or
  // filtered by them, lookups, the copies of the standard mode) are built again.
  void LanguageChanged();

  // A detail copy: the records the detail dataset shows while the master dataset stands on
  // MasterRecordIndex. The copy does not move the master.
  void SetDetailOf(TgarGridDBDataController* Master, int MasterRecordIndex);
  TgarGridDBDataController* MasterController() const { return FMaster; }
  int MasterRecordIndex() const { return FMasterRecordIndex; }
  bool IsDetail() const { return FMaster != nullptr; }
  // Standard mode keeps copies; a detail reloads them when its master stands on its record.
  void ReloadDetail();
  // A copy that never follows the dataset's current record (merge dialog).
  bool SyncWithDataSet() const { return FSync; }
  void SetSyncWithDataSet(bool V) { FSync = V; }
  // A filter of records the controller applies before the columns' filters.
  std::function<bool(TgarGridDBDataController* Sender, int RecordIndex)> RecordFilter;

  // ---- columns ----
  int ColumnCount() const { return int(FColumns.size()); }
  TgarGridColumn* Column(int Index) const { return FColumns.at(size_t(Index)).get(); }
  TgarGridColumn* ColumnByName(const std::string& Name) const;
  TgarGridColumn* ColumnByID(int ID) const;
  TgarGridColumn* ColumnByFieldName(const std::string& FieldName) const;
  int IndexOfColumn(const TgarGridColumn* C) const;
  TgarGridColumn* AddColumn(const std::string& FieldName, const std::string& Name = {}, int ID = -1);
  void RemoveColumn(TgarGridColumn* C);
  void ClearColumns();
  // Columns for every visible field of the open dataset.
  void CreateAllColumns();
  int NextColumnID() const { return FNextID; }
  void SetNextColumnID(int V) { FNextID = V; }
  // Call after changing sorting, grouping, filters or visibility of columns.
  void ColumnsChanged();

  // ---- records ----
  int RecordCount() const { return FRecordCount + (FInsertRow ? 1 : 0); }
  Variant GetValue(int RecordIndex, const TgarGridColumn* Column) const;
  Variant GetFieldValue(int RecordIndex, TField* Field) const;
  std::string GetDisplayText(int RecordIndex, const TgarGridColumn* Column) const;
  // A whole column for the given records (sorting, grouping and filtering read columns, not
  // rows): display texts when Texts is given, values when Values is given; both by position in
  // Records.
  void ReadColumn(const TgarGridColumn* Column, const std::vector<int>& Records, std::vector<std::string>* Texts,
                  std::vector<Variant>* Values) const;
  // The values of KeyFieldNames (one value, or an array for several fields).
  Variant GetRecordKey(int RecordIndex) const;
  // GetRecordKey of every record, by record index (the stored records read for their keys alone).
  std::vector<Variant> RecordKeys() const;
  int FindRecordIndexByKey(const Variant& Key) const;
  // The record the dataset stands on (-1 when none).
  int CurrentRecordIndex() const;
  // Moves the dataset to the record; posts an edit of another record first.
  void LocateRecord(int RecordIndex);
  bool IsEditing() const;
  bool IsInserting() const;
  int EditingRecordIndex() const;
  // The inserted record while the dataset inserts (it is not in the store yet).
  int NewRecordIndex() const { return FInsertRow ? FRecordCount : -1; }

  // ---- rows ----
  TgarGridRowKind RowKind(const QModelIndex& Index) const;
  int RecordIndexOf(const QModelIndex& Index) const;
  QModelIndex IndexOfRecord(int RecordIndex, int Column = 0) const;
  // All records of a row (a group row: those of its group).
  void CollectRowRecords(const QModelIndex& Index, std::vector<int>& Records) const;
  bool Grouped() const { return FGroupCount > 0; }
  int GroupColumnCount() const { return FGroupCount; }
  // Rows that pass the filters (data rows only).
  int FilteredRecordCount() const;
  bool HasDetails() const { return FHasDetails; }
  void SetHasDetails(bool V);
  // Drops the records and re-reads the dataset (after data changes the link did not report).
  void Rebuild();

  // ---- sorting, grouping, filtering, summaries ----
  void SortBy(TgarGridColumn* C, TgarSortOrder Order, bool AddToSort = false);
  // How texts order (the lookup lists' options): in the locale's order (AnsiSort) or by code
  // points, with or without case; SortByDisplayText orders every column, numbers too, by its text.
  // The grid's own default: the locale's order without case, numbers by value.
  void SetTextOrder(bool AnsiSort, bool CaseInsensitive, bool SortByDisplayText);
  bool AnsiSort() const { return FAnsiSort; }
  bool CaseInsensitiveSort() const { return FCaseInsensitive; }
  bool SortByDisplayText() const { return FSortByDisplayText; }
  void GroupBy(TgarGridColumn* C, int GroupIndex);
  void SetColumnFilter(TgarGridColumn* C, const std::vector<std::string>& Values);
  void ClearFilters();
  // The distinct texts of a column over all records (for a filter list).
  std::vector<std::string> ColumnValueTexts(const TgarGridColumn* C, size_t Limit = 1000) const;
  // The footer text of a column (empty when it has no summary).
  std::string FooterText(const TgarGridColumn* C) const;
  Variant FooterValue(const TgarGridColumn* C) const;
  // Group footers: a footer row after every group row with the columns' group summaries
  // (GroupFooterKind) over the group's records. Changing it rebuilds the rows.
  bool GroupFooters() const { return FGroupFooters; }
  void SetGroupFooters(bool V);
  // The group summary and its text of a column on a group row or its footer row.
  Variant GroupFooterValue(const QModelIndex& Index, const TgarGridColumn* C) const;
  std::string GroupFooterText(const QModelIndex& Index, const TgarGridColumn* C) const;

  // ---- editing (through the provider) ----
  // Starts editing the focused record as typing would (the provider's edit by link).
  bool StartEditing();
  // The provider's edit of the focused record (the level has prepared the action).
  void Edit();
  void Post();
  void Cancel();
  void Append();
  void DeleteFocused();
  // Deletes the records (ascending record indexes), last first, locating each by key.
  void DeleteRecords(const std::vector<int>& Records, int FocusAfter);
  void Refresh();

  // While the view lays out its rows it asks every row's flags: the columns' editability is taken
  // once per layout instead of once per row.
  void BeginLayoutPass() const {
    if (FLayoutPass++ == 0) FEditableValid = false;
  }
  void EndLayoutPass() const { --FLayoutPass; }

  // Forgets the record read last (the view does so before it paints: what it shows is read anew).
  void DropRowCache() const { FRow.Record = -1; }

  // Counts data() and multiData() calls (for the benchmarks; off unless enabled).
  static long long& DataCallCount();
  static bool& CountDataCalls();

  // QAbstractItemModel
  QModelIndex index(int Row, int Column, const QModelIndex& Parent = {}) const override;
  QModelIndex parent(const QModelIndex& Child) const override;
  int rowCount(const QModelIndex& Parent = {}) const override;
  int columnCount(const QModelIndex& Parent = {}) const override;
  bool hasChildren(const QModelIndex& Parent = {}) const override;
  QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
  // A delegate asks all roles of a cell at once: the record is read once for them.
  void multiData(const QModelIndex& Index, QModelRoleDataSpan RoleDataSpan) const override;
  bool setData(const QModelIndex& Index, const QVariant& Value, int Role = Qt::EditRole) override;
  QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& Index) const override;

  // Called by the view: the dataset should stand on the focused record.
  void FocusedRecordChanged(int RecordIndex);
  // The link's notifications (public for the link class).
  void DataSetActiveChanged();
  void DataSetChanged();
  void DataSetScrolled();
  void DataSetRecordChanged(TField* Field);
  void DataSetEditingChanged();

  // A column shown as a check box (its field's Boolean, or a check editor).
  bool IsCheckColumn(const TgarGridColumn* C) const;

signals:
  // The dataset moved to another record (not by the view).
  void CurrentRecordMoved(int RecordIndex);
  void RowsRebuilt();
  void EditingStateChanged();

private:
  using TNode = TgarGridRowNode;
  class TLink;
  friend void garBuildGridRows(TgarGridDBDataController&, TgarGridRowNode&, bool&, std::vector<int>&,
                               std::vector<TgarGridRowNode*>&, int&);
  friend class TLink;

  void ResolveFields();
  void LoadCopy();
  void BuildRows();
  TNode* NodeOf(const QModelIndex& Index) const;
  TNode* DataRowNode(TNode* Parent, int Row) const;
  int RecordAt(const TNode* Parent, int Row) const;
  int RootRecordRows() const;
  // The rows a node's groups take before its data rows (two per group with group footers).
  int GroupRows(const TNode* Node) const;
  // The group a group row or its footer row stands for (nullptr for other rows).
  const TNode* GroupOf(const QModelIndex& Index) const;
  // The summary of a column over records.
  Variant Summarize(const std::vector<int>& Records, const TgarGridColumn* C, TgarSummaryKind Kind) const;
  int32_t StoreRecNo(int RecordIndex) const;
  bool InPlace() const { return FInPlace != nullptr; }
  void ResetRows();
  QVariant ToQVariant(const Variant& V, const TField* F) const;
  // The cell of a column without a field, for one role.
  QVariant UnboundData(int RecordIndex, const TgarGridColumn* C, int Role) const;
  Variant FromQVariant(const QVariant& V, const TField* F) const;
  void InvalidateSummaries() {
    FSummaries.clear();
    FGroupSummaries.clear();
  }
  // The cell of a data row for one role; Current: the record is the dataset's current one.
  QVariant CellData(int RecordIndex, int Column, int Role, bool Current) const;
  // The cell flag a column adds to a data row (editable or checkable), or none.
  Qt::ItemFlags ColumnEditFlag(const TgarGridColumn* C) const;
  // The fields of the columns in one list (for reading a record's cells at once).
  const std::vector<TField*>& ReadFields() const;
  // A stored record's texts (and values when asked) of every column, read at once and kept until
  // another record is read or anything changes: a view paints a row cell by cell.
  struct TRowCache {
    int Record = -1;
    bool HasValues = false;
    std::vector<std::string> Texts;  // by column
    std::vector<Variant> Values;
  };
  const TRowCache& ReadRow(int RecordIndex, bool Values) const;

  TDataSource* FDataSource = nullptr;
  std::unique_ptr<TLink> FLink;
  std::string FKeyFieldNames, FMasterKeyFieldNames;
  TgarDBDataProvider FProvider;
  std::vector<std::unique_ptr<TgarGridColumn>> FColumns;
  int FNextID = 0;

  // Records.
  TgarCustomClientDataSet* FInPlace = nullptr;
  int FRecordCount = 0;
  bool FInsertRow = false;
  bool FAnsiSort = true, FCaseInsensitive = true, FSortByDisplayText = false;
  mutable std::vector<int32_t> FStoreRecNos;  // 0: not mapped yet
  std::vector<std::vector<Variant>> FCopyValues;  // standard mode: by field index
  std::vector<std::vector<std::string>> FCopyTexts;
  TgarGridDBDataController* FMaster = nullptr;
  int FMasterRecordIndex = -1;
  bool FSync = true;

  // Rows.
  std::unique_ptr<TNode> FRoot;
  bool FIdentity = true;           // rows are the records in order
  std::vector<int> FRowOfRecord;   // not identity: row of a record within its parent
  std::vector<TNode*> FParentOfRecord;
  int FGroupCount = 0;
  bool FHasDetails = false;
  mutable std::unordered_map<int, Variant> FSummaries;  // by column ID
  bool FGroupFooters = false;
  mutable std::map<std::pair<const TNode*, int>, Variant> FGroupSummaries;  // by group and column ID

  mutable TRowCache FRow;
  mutable uint32_t FDisplayLanguage = 0;
  mutable bool FDisplayLanguageValid = false;
  mutable std::vector<TField*> FReadFields;  // non-null column fields
  mutable std::vector<int> FReadSlots;       // by column: index in FReadFields or -1
  mutable bool FReadFieldsValid = false;
  mutable int FLayoutPass = 0;
  mutable bool FEditableValid = false;
  mutable std::vector<Qt::ItemFlags> FEditFlags;  // by column, during a layout pass
  mutable std::vector<Qt::ItemFlags> FLayoutFlags;  // by column: a root data row's flags (0: ask the record)

  bool FMoving = false;  // the controller moves the dataset itself
  bool FRebuilding = false;
};
