// The framework's hierarchical counterpart of the data grid: a tree view of a data frame's
// records (each record names its parent record) that takes part in the framework's document
// actions (open, edit, new, copy, delete), refresh, export, selection counting and profile storage
// exactly as a grid level does. Cell edits, inserts and deletes go through the tree's data
// provider to its data frame.
#pragma once

#include <QTreeView>

#include <functional>
#include <string>
#include <vector>

#include "controls/grid/garDataCommon.h"
#include "controls/grid/garDocumentControl.h"
#include "controls/pulForms.h"
#include "controls/select/garTreeDBDataController.h"

struct TgarTreeOptionsBehavior {
  bool CellHints = true;
  bool GoToNextCellOnTab = true;
  bool IncSearch = true;
  bool ExpandOnIncSearch = true;
  bool FocusCellOnCycle = true;
  bool DragDropText = true;
  bool DragFocusing = true;
  bool ExpandOnDblClick = true;
  bool FocusFirstCellOnNewRecord = true;
};

struct TgarTreeOptionsData {
  bool AnsiSort = true;
  bool CaseInsensitive = true;
  bool SortByDisplayText = true;
  bool SmartRefresh = true;
  bool Editing = true;
  bool Deleting = true;
  bool Inserting = false;
  bool CancelOnExit = false;
  bool ContinueEditingOnExit = false;
};

struct TgarTreeOptionsView {
  bool CellEndEllipsis = true;
  bool PreventSaveToProfile = false;
};

class QMimeData;

class TgarDataTree : public QTreeView,
                     public TgarDocumentControl,
                     public IgarProfileChild,
                     public IgarProfileChildName,
                     public IgarMultiLanguageSupport,
                     public IpulActionTarget,
                     public IgarDataSetControl {
  Q_OBJECT
public:
  explicit TgarDataTree(QWidget* Parent = nullptr);
  ~TgarDataTree() override;

  TgarTreeDBDataController* DataController() const { return FController; }
  TgarGridColumn* AddColumn(const std::string& FieldName, const std::string& Name = {});
  void SyncHeader();

  // ---- published ----
  void SetSyncByDataFrame(bool V);
  void SetDataFrame(TgarCustomDataFrame* V);
  // Read only while synchronised (raise "Свойство только для чтения").
  void SetDataSource(TDataSource* V);
  void SetKeyField(const std::string& V);
  void SetParentField(const std::string& V) { FController->SetParentField(V); }
  const std::string& KeyField() const { return FController->KeyField(); }
  const std::string& ParentField() const { return FController->ParentField(); }
  const TgarTreeOptionsData& OptionsData() const { return FOptionsData; }
  void SetEditing(bool V);
  void SetDeleting(bool V);
  void SetInserting(bool V);
  TgarTreeOptionsBehavior OptionsBehavior;
  TgarTreeOptionsView OptionsView;
  void SetContinueEditingOnExit(bool V) { FOptionsData.ContinueEditingOnExit = V; }
  // Smart refresh (on by default): a refresh of the data or a change of its hierarchy (a node
  // added, moved or deleted) keeps the user's expanded nodes and focus; off, each shows the nodes
  // as a full reload does (collapsed, the first node focused). Changed texts alone never reload
  // the nodes.
  void SetSmartRefresh(bool V);
  void SetCancelOnExit(bool V) { FOptionsData.CancelOnExit = V; }
  // How the tree sorts its siblings (AnsiSort, CaseInsensitive, SortByDisplayText).
  void SetSortOptions(bool AnsiSort, bool CaseInsensitive, bool SortByDisplayText);
  bool MultiSelect() const { return selectionMode() == QAbstractItemView::ExtendedSelection; }
  void SetMultiSelect(bool V);

  // ---- records ----
  int FocusedRecordIndex() const { return FController->RecordIndexOf(currentIndex()); }
  bool FocusRecord(int RecordIndex, bool MakeVisible = true);
  // Records of the selected nodes' leaves, ascending (none selected: the focused node's).
  std::vector<int> SelectedRecords(bool IncludeFocused) const;
  std::string Hint() const { return FHint; }
  // Moves a record under another one (-1: to the top level) as a drop does; False when refused.
  bool MoveRecord(int RecordIndex, int NewParentRecord);

  // IgarDataControl
  QWidget* GetControl() override { return this; }
  TDataSource* GetDataSource() override { return FController->DataSource(); }
  int GetRecordCount() override;
  int GetSelectedRecordCount() override;
  bool CanRefresh() override;
  bool GetMultiSelect() override { return MultiSelect(); }
  bool HasRecords() override { return FController->rowCount() > 0; }
  bool CanSaveView() override { return CanSaveToProfile(); }
  bool CanRestoreView() override { return HasDefault(); }
  bool CanExport() override { return FController->columnCount() > 0; }
  bool IsEditing() override { return FController->Records()->IsEditing(); }
  bool IsInserting() override;
  bool PostEditing(bool Post) override;
  bool CanDeleteSelection() override;
  uint8_t GetDocumentKind() override { return DocumentKindOf(GetCurrentDocument()); }
  uint8_t GetDocumentActionMode(TgarApplicationDocument* Document, TpulDataFrameAction Action) override;
  uint8_t GetCurrentActionMode(TpulDataFrameAction Action) override;
  void CopyToClipboard() override;
  void SelectAll() override;
  void ClearSelection() override { selectionModel()->clearSelection(); }
  void RefreshData() override;
  void ExpandAll() override { expandAll(); }
  void CollapseAll() override { collapseAll(); }
  void SaveView() override;
  void RestoreView() override { RestoreDefault(); }
  void DeleteSelection() override;
  void ExportToFile(TgarExportFormat Format, const std::string& FileName) override;
  std::string ExportToString(TgarExportFormat Format) const;

  // IgarParentContext / IgarDataFrameParentContext
  QObject* GetContextObject() override { return this; }
  bool GetParentObject(Variant& KeyValues) override;
  void DocumentCreated(QObject* Sender, TgarApplicationDocument* Document) override;
  void DocumentCopied(QObject* Sender, TgarApplicationDocument* Document) override;
  void DocumentSaved(QObject* Sender, TgarApplicationDocument* Document, const Variant& KeyValues, bool IsNew) override;
  void DocumentDeleted(QObject* Sender, TgarApplicationDocument* Document, const Variant& KeyValues) override;

  // IgarProfileChild / IgarProfileChildName
  bool CanSaveToProfile() override;
  void SaveToProfile(const TpulXMLNode& Node, bool Flag) override;
  bool CanLoadFromProfile() override { return CanSaveToProfile(); }
  void LoadFromProfile(const TpulXMLNode& Node) override;
  void SaveDefault() override;
  bool HasDefault() override { return !OptionsView.PreventSaveToProfile && !FDefaultLayout.empty(); }
  void RestoreDefault() override;
  void SetProfileName(const std::string& Name) override;
  const std::string& ProfileName() const { return FProfileName; }
  std::string ProfileKey() const;
  // The layout as kept in the profile: columns (order, width, visibility) and sorting.
  std::string SaveLayout() const;
  void RestoreLayout(const std::string& Layout);

  // Typing looks for a node by its text only with IncSearch on; with ExpandOnIncSearch a node
  // inside a collapsed one is found too, its parents expanded.
  void keyboardSearch(const QString& Search) override;
  // The cell Tab (Next) or Shift+Tab moves to with GoToNextCellOnTab: the next column of the row,
  // past its end the next row's first (FocusCellOnCycle); invalid when the focus leaves the tree.
  QModelIndex TabCell(bool Next) const;
  // What a drag of the selected nodes carries: the model's data, and with DragDropText the
  // dragged nodes' texts (a line a node, cells separated by tabs) as plain text.
  QMimeData* DragMimeData() const;

  // IpulActionTarget: the framework's actions while the tree has the focus.
  bool UpdateAction(QAction* Action) override { return UpdateDataControlAction(this, Action); }
  bool ExecuteAction(QAction* Action) override { return ExecuteDataControlAction(this, Action); }
  TDataSet* ShownDataSet() const override { return FController->DataSet(); }

  // IgarMultiLanguageSupport: a language change repaints the tree.
  void LanguageChanging() override {}
  void LanguageChanged() override { viewport()->update(); }
  void SetLanguage(uint32_t Code) override;
  uint32_t GetLanguage() override { return FLanguage; }

protected:
  // TgarDocumentControl
  TgarGridDBDataController* ActionRecords() override;
  int FocusedActionRecord() override { return FocusedRecordIndex(); }
  // Before an edit inside the tree of a detail frame.
  bool BeginTopDocument(TpulDataFrameAction Action) override;
  bool AppendDocumentRecord(TpulDataFrameAction Action, TgarApplicationDocument* Document) override;
  bool DeleteDocumentRecord(TgarApplicationDocument* Document) override;

  void keyPressEvent(QKeyEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;
  bool edit(const QModelIndex& Index, EditTrigger Trigger, QEvent* Event) override;
  void currentChanged(const QModelIndex& Current, const QModelIndex& Previous) override;
  void selectionChanged(const QItemSelection& Selected, const QItemSelection& Deselected) override;
  void drawRow(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
  void changeEvent(QEvent* Event) override;
  void paintEvent(QPaintEvent* Event) override;
  // CellHints: a cut cell shows its whole text as its hint.
  bool viewportEvent(QEvent* Event) override;
  // The form's row menu of the tree's document kind (from the keyboard: at the focused cell).
  void contextMenuEvent(QContextMenuEvent* Event) override;
  void dropEvent(QDropEvent* Event) override;
  // DragFocusing: the node a drag passes over becomes the focused one.
  void dragMoveEvent(QDragMoveEvent* Event) override;
  void startDrag(Qt::DropActions Actions) override;
  bool focusNextPrevChild(bool Next) override;

private:
  void SyncWithDataFrame();
  void FrameChanged();
  void SaveExpansion();
  void TreeRebuilt();
  void RecordMoved(int RecordIndex);
  void UpdateHint();
  void CheckWritable() const;
  IgarProfileParent* ProfileParent() const;

  TgarTreeDBDataController* FController;
  bool FSyncing = false;  // the tree sets its read-only properties itself
  bool FMoving = false;   // the view moves its current index itself
  bool FRefreshing = false;  // inside the root frame's refresh: a reload
  bool FFirstLoad = true;    // no data shown yet: the next nodes are a reload
  int FDraggedRecord = -1;   // the record of a drag of the tree's own node while it lasts
  std::vector<Variant> FExpandedKeys;  // saved across a change of the hierarchy
  TpulCustomDataFrame* FRootFrame = nullptr;  // its refresh notifications hold the tree's updates
  TgarTreeOptionsData FOptionsData;
  std::string FProfileName, FDefaultLayout;
  std::string FHint;
  uint32_t FLanguage = 0;
  int FDeletedParent = -1;  // a deletion by the tree: where the focus goes afterwards
  Variant FFocusAfterDelete;
};
