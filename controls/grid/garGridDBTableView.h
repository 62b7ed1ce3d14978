// The framework's table view: a tree view over a grid data controller, with group rows, detail
// rows that hold a copy of the detail level's view per expanded master record, a footer of column
// summaries, and the keyboard, double-click and focus rules of the framework's grids.
#pragma once

#include <QPointer>
#include <QStyledItemDelegate>
#include <QTreeView>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridMeasures.h"
#include "controls/pulForms.h"

class QHelpEvent;
class TgarCustomEdit;
class TgarDataGrid;
class TgarDataGridLevel;
class TgarGridFooter;
class TgarProfileChildGridViewHelper;

struct TgarGridTableOptionsBehavior {
  bool CellHints = true;
  bool ExpandMasterRowOnDblClick = false;
  bool FocusFirstCellOnNewRecord = true;
  bool FocusCellOnCycle = true;
  bool FocusCellOnTab = true;
  bool IncSearch = true;
  bool FocusFirstDataRowOnActivate = true;
  bool GoToNextCellOnEnter = false;
  bool ImmediateEditor = true;
  bool AlwaysShowEditor = false;
};

struct TgarGridTableOptionsData {
  bool Appending = false;
  bool Deleting = true;
  bool Editing = true;
  bool Inserting = true;
  bool CancelOnExit = false;
  bool ContinueEditingOnExit = false;
  bool DeletingConfirmation = true;
};

struct TgarGridTableOptionsView {
  bool CellEndEllipsis = true;
  bool HeaderEndEllipsis = true;
  bool PreventSaveToProfile = false;
  bool Footer = false;
  bool GroupRowsExpanded = true;
};

class TgarGridDBTableView : public QTreeView, public IpulActionTarget, public IgarDataSetControl {
  Q_OBJECT
public:
  explicit TgarGridDBTableView(QWidget* Parent = nullptr);
  ~TgarGridDBTableView() override;

  TgarGridDBDataController* DataController() const { return FController; }
  TgarDataGridLevel* Level() const { return FLevel; }
  void SetLevel(TgarDataGridLevel* V);
  TgarDataGrid* Grid() const;
  // A detail copy shows the detail of one master record; its pattern is the level's view.
  TgarGridDBTableView* PatternView() const { return FPattern ? FPattern.data() : const_cast<TgarGridDBTableView*>(this); }
  bool IsPattern() const { return !FPattern; }
  TgarGridDBTableView* MasterView() const { return FMasterView; }
  bool IsDetail() const { return FMasterView != nullptr; }
  // The detail copies this view shows below its expanded rows.
  std::vector<TgarGridDBTableView*> DetailViews() const;
  TgarGridDBTableView* DetailViewOfRecord(int MasterRecordIndex, TgarDataGridLevel* Level = nullptr) const;

  TgarGridTableOptionsBehavior OptionsBehavior;
  TgarGridTableOptionsData OptionsData;
  TgarGridTableOptionsView OptionsView;
  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool V);
  bool ColumnMovingFirstFixed = true;
  int FixedColumns() const;
  void SetFixedColumns(int V);
  // Whether a column may move to NewIndex (visual index); the event may change the answer.
  virtual bool CanChangeItemIndex(TgarGridColumn* Column, int NewIndex);
  std::function<void(TgarGridDBTableView* Sender, TgarGridColumn* Item, int NewIndex, bool& Allow)>
      OnCanChangeItemIndex;

  // Columns in their shown order; a column's index is its visual place.
  TgarGridColumn* AddColumn(const std::string& FieldName, const std::string& Name = {});
  int VisibleIndexOf(TgarGridColumn* Column) const;
  TgarGridColumn* ColumnAtVisibleIndex(int Index) const;
  // Moves a column to a visual place (the fixed-columns rule applies); False when refused.
  bool MoveColumn(TgarGridColumn* Column, int NewIndex);
  void SetColumnVisible(TgarGridColumn* Column, bool Visible);
  // Applies the columns' widths and visibility to the header.
  void SyncHeader();
  // Widens or narrows the visible columns to their header and the texts of the first rows (at
  // most MaxWidth pixels each).
  void FitColumnsToTexts(int MaxRows = 200, int MaxWidth = 360);
  TgarGridColumn* FocusedColumn() const;
  void SetFocusedColumn(TgarGridColumn* Column);
  // Makes the target's columns and options those of the source (detail copies, dialogs).
  virtual void AssignFrom(TgarGridDBTableView* Source);
  // A new view of this view's kind (the detail copies, the views of child levels).
  virtual TgarGridDBTableView* CreateSameKind(QWidget* Parent) const;

  // Rows and records.
  int FocusedRecordIndex() const;
  // Focuses the record's row (its groups expanded); False when it is not shown.
  bool FocusRecord(int RecordIndex, bool MakeVisible = true);
  // The focus on the first column shown of the focused row (a new record is typed from its start).
  void FocusFirstCell();
  bool IsGroupRowFocused() const;
  // Record indexes of the selected rows (a group row: all its records), ascending, each once.
  std::vector<int> SelectedRecords(bool IncludeFocused) const;
  int SelectedRowCount() const;
  void SelectAllRows();
  void ClearRowSelection();
  void CopySelectionToClipboard();
  void ExpandAllRows();
  // Hides the group footer rows (they stay in the rows: expansion and focus are kept) or shows
  // them again; holds over rebuilds of the rows.
  void SetGroupFootersHidden(bool Hidden);
  bool GroupFootersHidden() const { return FGroupFootersHidden; }
  void CollapseAllRows();
  bool IsMasterRecordExpanded(int RecordIndex) const;
  void ExpandMasterRecord(int RecordIndex, bool Expand);
  // The key values of the expanded master records (kept across a refresh).
  std::vector<Variant> ExpandedMasterKeys() const;

  // Called for every framework editor a cell opens in place (after it is made, before it shows
  // the value): the column, the editor and the record edited.
  std::function<void(TgarGridDBTableView* Sender, const TgarGridColumn* Column, TgarCustomEdit* Edit,
                     int RecordIndex)>
      OnInitEdit;

  // The cell editor shown now (nullptr when none).
  QWidget* CellEditor() const { return FCellEditor; }
  TgarGridFooter* Footer() const { return FFooter; }
  TgarProfileChildGridViewHelper* ProfileHelper() const { return FProfileHelper.get(); }

  void doItemsLayout() override;

  // Replays a postponed key (Down after an edited detail row): the rule does not apply again.
  void ReplayKey(int Key, Qt::KeyboardModifiers Modifiers);
  // Posts or cancels the edit when the view is left (the framework level's PostEditing).
  void PostOnExit();

  // Typing looks for a row by its text only with IncSearch on.
  void keyboardSearch(const QString& Search) override;

  // Whether a click on a cell starts its editor at once: ImmediateEditor as set, except that the
  // detail level of a document edits in place only while its top document is being edited.
  bool ImmediateEditorApplies() const;
  // The full text of a cell for its hint: empty when CellHints is off or the text fits the cell.
  std::string CellHintText(const QModelIndex& Index) const;

  // IpulActionTarget: the framework's actions reach the level of the focused view.
  bool UpdateAction(QAction* Action) override;
  bool ExecuteAction(QAction* Action) override;
  TDataSet* ShownDataSet() const override { return FController->DataSet(); }

signals:
  void FocusedRecordChanged(int RecordIndex);

protected:
  void keyPressEvent(QKeyEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  bool viewportEvent(QEvent* Event) override;
  QModelIndex moveCursor(CursorAction Action, Qt::KeyboardModifiers Modifiers) override;
  // Tab moves between the cells of the row with FocusCellOnTab, else to the next control.
  bool focusNextPrevChild(bool Next) override;
  void focusInEvent(QFocusEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;
  bool edit(const QModelIndex& Index, EditTrigger Trigger, QEvent* Event) override;
  void currentChanged(const QModelIndex& Current, const QModelIndex& Previous) override;
  void updateGeometries() override;
  void drawRow(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
  void paintEvent(QPaintEvent* Event) override;
  void changeEvent(QEvent* Event) override;
  // The form's row menu of the level's document kind, at the pointer or, from the keyboard, at the
  // focused cell.
  void contextMenuEvent(QContextMenuEvent* Event) override;

private:
  void ControllerRowsRebuilt();
  void ControllerAboutToReset();
  void ControllerRecordMoved(int RecordIndex);
  void RowExpanded(const QModelIndex& Index);
  void RowCollapsed(const QModelIndex& Index);
  void CreateDetailWidget(const QModelIndex& DataIndex);
  void UpdateSpans(const QModelIndex& Parent);
  void HeaderSectionMoved(int Logical, int OldVisual, int NewVisual);
  void HeaderContextMenu(const QPoint& Pos);
protected:
  // Moves a header section without the column-moving rules (the view's own arrangements).
  void MoveSectionUnchecked(int From, int To);

private:
  // AlwaysShowEditor: the focused cell of an edited or editable record shows its editor.
  void ShowEditorIfAlways();

  TgarGridDBDataController* FController;
  TgarDataGridLevel* FLevel = nullptr;
  QPointer<QWidget> FCellEditor;
  QPointer<TgarGridDBTableView> FPattern;
  TgarGridDBTableView* FMasterView = nullptr;
  TgarGridFooter* FFooter;
  std::unique_ptr<TgarProfileChildGridViewHelper> FProfileHelper;  // not a QObject: the view owns it
  bool FMultiSelect = false;
  int FFixedColumns = 0;
  bool FSyncing = false;      // the view moves its current index itself
  bool FReplaying = false;    // a postponed key is replayed
  bool FHeaderMoving = false;
  std::vector<Variant> FSavedExpanded;
  std::vector<std::vector<std::string>> FSavedGroupPaths;
  bool FSavedGroupsValid = false;
  bool FGroupFootersHidden = false;
  void ApplyGroupFootersHidden(const QModelIndex& Parent);
  int FSavedFocusColumn = -1;

  friend class TgarGridDetailHost;
  friend class TgarDataGridLevel;
  // Tells that the typed input of the cell's editor is refused, naming the column; the editor keeps
  // the text and the focus.
  void ShowRefusedCellInput(TgarCustomEdit* Editor, const QModelIndex& Index);
  friend class TgarGridCellDelegate;
};

// The full text of a view's cell when the cell shows it cut (for the cell's hint); empty when it fits.
std::string CutCellText(const QAbstractItemView* View, const QModelIndex& Index);
// Shows the hint of a cut cell for a tool-tip event of the view's viewport (hides it otherwise).
void ShowCutCellHint(QAbstractItemView* View, QHelpEvent* Event);

// ---- the selected records of a grid view ---------------------------------------------------------

// Called for each record: the controller, the record index and the number of records collected; True
// stops the walk.
using TgarSelectedRecordFunction = std::function<bool(TgarGridDBDataController* Controller, int RecordIndex, int Count)>;
// The selected records (a selected group row stands for all its records), ascending and each once;
// with IncludeFocused and nothing selected, the focused row's. The last answer, False when nothing
// was collected.
bool ForEachSelectedRecordIndex(TgarGridDBTableView* View, const TgarSelectedRecordFunction& Function,
                                bool IncludeFocused);
// The selected records without the focused one. With Locate the dataset stands on each record (found
// by its key; records that cannot be found are passed over) while the function runs, the grid not
// following it, and comes back to where it stood afterwards.
bool ForEachSelectedRecord(TgarGridDBTableView* View, const TgarSelectedRecordFunction& Function, bool Locate);

// ---- the record an in-place editor edits ------------------------------------------------------------

// Whether the editor is the one a grid view shows in a cell now.
bool IsGridInplaceEditor(QWidget* Editor);
// The record the editor's view has focused. The three routines below raise "Не найдена редактируемая
// запись грида для редактора" for another editor.
int GetEditingGridRecord(QWidget* Editor);
// A column's value in that record (the column found by its identifier in the editor's view, so that a
// column of the pattern view names the column of a detail copy); unassigned without a record.
void GetEditingRecordValue(QWidget* Editor, const TgarGridColumn* Column, Variant& Value);
// Puts the view's records into editing (when they are not) and sets the column's value.
void SetEditingRecordValue(QWidget* Editor, const TgarGridColumn* Column, const Variant& Value);
void ClearEditingRecordValues(QWidget* Editor, const std::vector<const TgarGridColumn*>& Columns);

// Makes Target's columns Source's (by identifier, in Source's order), with Source's next identifier
// and options.
void CopyGridViewColumns(TgarGridDBTableView* Target, TgarGridDBTableView* Source);

// The cell editors of the framework's grid columns.
class TgarGridCellDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  explicit TgarGridCellDelegate(TgarGridDBTableView* View);
  QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
  void setEditorData(QWidget* Editor, const QModelIndex& Index) const override;
  void setModelData(QWidget* Editor, QAbstractItemModel* Model, const QModelIndex& Index) const override;
  QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;

protected:
  void initStyleOption(QStyleOptionViewItem* Option, const QModelIndex& Index) const override;
  bool eventFilter(QObject* Object, QEvent* Event) override;
public:

  // Makes cell editors of an editor kind (the multi-language editors register theirs).
  using TEditorFactory = std::function<QWidget*(QWidget* Parent, const TgarGridColumn* Column)>;
  static void RegisterEditorFactory(TgarEditKind Kind, TEditorFactory Factory);

private:
  QWidget* MakeEditor(QWidget* Parent, const QStyleOptionViewItem& Option, const QModelIndex& Index,
                      const TgarGridColumn* Col) const;
  TgarGridDBTableView* FView;
  mutable TgarMeasureCache FSizes;
};

// The row of column summaries under a view's rows.
class TgarGridFooter : public QWidget {
  Q_OBJECT
public:
  explicit TgarGridFooter(TgarGridDBTableView* View);
  QSize sizeHint() const override;
  // The texts shown, one per visible column in shown order (for tests).
  std::vector<std::string> Texts() const;

protected:
  void paintEvent(QPaintEvent* Event) override;

private:
  TgarGridDBTableView* FView;
};
