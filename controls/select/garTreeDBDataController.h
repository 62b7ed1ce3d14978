// The tree model of a dataset: every record is a node whose parent is the record whose key field
// holds the node's parent value (none found, Null, or a loop: a top-level node). Records, their
// values, texts and editing are those of a grid data controller the model owns (its columns are
// the tree's columns), so that a tree edits through its data provider and data frame exactly as
// a grid does; the model adds the hierarchy, sibling order and leaf counts.
#pragma once

#include <QAbstractItemModel>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/grid/garGridDBDataController.h"

class TpulImageList;

class TgarTreeDBDataController : public QAbstractItemModel {
  Q_OBJECT
public:
  explicit TgarTreeDBDataController(QObject* Parent = nullptr);
  ~TgarTreeDBDataController() override;

  // The records, columns and editing (its rows are the dataset's records in order).
  TgarGridDBDataController* Records() const { return FRecords; }
  TDataSource* DataSource() const { return FRecords->DataSource(); }
  void SetDataSource(TDataSource* V) { FRecords->SetDataSource(V); }
  TDataSet* DataSet() const { return FRecords->DataSet(); }
  const std::string& KeyField() const { return FRecords->KeyFieldNames(); }
  void SetKeyField(const std::string& V);
  const std::string& ParentField() const { return FParentField; }
  void SetParentField(const std::string& V);
  // The value top-level records carry in their parent field (Null).
  Variant RootValue() const { return Variant::Null(); }

  // ---- nodes ----
  int RecordCount() const { return FRecords->RecordCount(); }
  QModelIndex IndexOfRecord(int RecordIndex, int Column = 0) const;
  int RecordIndexOf(const QModelIndex& Index) const;
  int ParentRecord(int RecordIndex) const;
  const std::vector<int>& ChildRecords(int RecordIndex) const;  // -1: the top-level records
  bool HasChildren(int RecordIndex) const { return !ChildRecords(RecordIndex).empty(); }
  // The leaves (records without children) under a record, itself when it is one.
  void CollectLeaves(int RecordIndex, std::vector<int>& Leaves) const;
  int LeafCount() const;
  Variant GetRecordKey(int RecordIndex) const { return FRecords->GetRecordKey(RecordIndex); }
  // The key a node had when the nodes were built: while the records reset (a refresh reads them
  // again, maybe in another order) the nodes are still the old ones, and only this names them.
  int NodeCount() const { return int(FTree.Keys.size()); }
  Variant NodeKey(int RecordIndex) const {
    return RecordIndex >= 0 && size_t(RecordIndex) < FTree.Keys.size() ? FTree.Keys[size_t(RecordIndex)] : Variant::Null();
  }
  int FindRecordIndexByKey(const Variant& Key) const { return FRecords->FindRecordIndexByKey(Key); }
  // Sorts the siblings by a column's texts (soNone: dataset order).
  void SortBy(TgarGridColumn* Column, TgarSortOrder Order);
  // How siblings compare: by the locale's rules or by code points, with or without case, by the
  // shown text or by the value.
  void SetSortOptions(bool AnsiSort, bool CaseInsensitive, bool SortByDisplayText);
  // Rebuilds the hierarchy (after changes the dataset did not report).
  void Rebuild();
  // The state image of a record's node, shown as a check box in the first column: -1 none,
  // 0 unchecked, 1 checked.
  std::function<int(int RecordIndex)> OnGetStateIndex;
  // The picture before a node's text in the first column: image OnGetImageIndex (-1: none) of
  // Images.
  const TpulImageList* Images = nullptr;
  std::function<int(int RecordIndex)> OnGetImageIndex;

  // QAbstractItemModel
  QModelIndex index(int Row, int Column, const QModelIndex& Parent = {}) const override;
  QModelIndex parent(const QModelIndex& Child) const override;
  int rowCount(const QModelIndex& Parent = {}) const override;
  int columnCount(const QModelIndex& Parent = {}) const override;
  bool hasChildren(const QModelIndex& Parent = {}) const override;
  QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& Index, const QVariant& Value, int Role = Qt::EditRole) override;
  QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& Index) const override;

signals:
  // The dataset moved to another record (not by the view).
  void CurrentRecordMoved(int RecordIndex);
  void TreeRebuilt();

private:
  struct TTree {
    std::vector<Variant> Keys;               // by record
    std::vector<int> Parent;                 // by record: parent record or -1
    std::vector<std::vector<int>> Children;  // by record: children in order
    std::vector<int> Row;                    // by record: row among its siblings
    std::vector<int> Roots;
  };
  TTree BuildTree() const;
  QModelIndex SourceIndex(const QModelIndex& Index) const;
  int RowOf(int RecordIndex) const;
  void SourceDataChanged(const QModelIndex& From, const QModelIndex& To);

  TgarGridDBDataController* FRecords;
  std::string FParentField;
  TTree FTree;
  TgarGridColumn* FSortColumn = nullptr;
  TgarSortOrder FSortOrder = soNone;
  bool FAnsiSort = true, FCaseInsensitive = true, FSortByDisplayText = true;
  bool FResetting = false;
};
