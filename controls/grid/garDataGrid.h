// The grid of the whole system: levels bind a table view to a data frame (data source and key
// fields from the frame, child levels for the frame's detail frames) and turn the framework's
// document actions into editing in the grid or into opening the document's edit frame. The grid
// shows a status hint with record counts, refreshes through postponed calls and keeps the
// focused view, record and column, and the expanded details, across refreshes of the data frame.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/grid/garDataCommon.h"
#include "controls/grid/garDocumentControl.h"
#include "controls/grid/garGridDBTableView.h"

class QStackedWidget;
class QTabBar;
class TgarDataGrid;
class TgarDataGridSaveStateObject;

class TgarDataGridLevel : public QObject, public TgarDocumentControl {
  Q_OBJECT
public:
  TgarDataGridLevel(TgarDataGrid* Grid, TgarDataGridLevel* ParentLevel);
  ~TgarDataGridLevel() override;

  TgarDataGrid* Grid() const { return FGrid; }
  TgarDataGridLevel* ParentLevel() const { return FParentLevel; }
  // The level itself, or its ancestor right below the grid's root.
  TgarDataGridLevel* TopLevel();
  bool IsTopLevel() const { return FParentLevel == nullptr; }
  const std::vector<TgarDataGridLevel*>& ChildLevels() const { return FChildren; }
  TgarDataGridLevel* AddChildLevel();
  // The pattern view of the level (for a child level, copies of it show each master's details).
  TgarGridDBTableView* View() const { return FView; }
  void SetView(TgarGridDBTableView* V);
  // The view of this level in the focused chain (see the grid's focused view); nullptr when the
  // focus is not in one of its copies or below them. Top levels answer their pattern view.
  TgarGridDBTableView* FindLevelView() const;

  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& V) { FCaption = V; }
  void SetSyncByDataFrame(bool V);
  bool SyncStructByDataFrame() const { return FSyncStructByDataFrame; }
  void SetSyncStructByDataFrame(bool V);
  void SetDataFrame(TgarCustomDataFrame* V);
  // Every grid level under Owner lets go of its data frame: an owner whose data frame goes before
  // its grids (freed with its widget afterwards) calls it first.
  static void ReleaseDataFrames(QObject* Owner);

  // Events besides the document control's.
  std::function<void(QObject* Sender, bool& Handled)> OnExpandAll;
  std::function<void(QObject* Sender, std::string& Hint)> OnDataHint;

  // Synchronises the level (and its children) with the data frame.
  void SyncWithDataFrame();
  // The level's post of itself and all child levels; stops at the first failure.
  bool PostAllLevels(bool Post);
  bool IsAnyLevelEditing();
  // Loads the data of the level and its child levels again (refresh or open).
  void RefreshLevelData();
  // Whether editing a cell may start now (asks "Изменить строку документа?" when not).
  bool ConfirmCellEdit(const TgarGridColumn* Column);
  // A framework action reaching the level's focused view: the data control's rules, then the
  // document events a detail level passes to its top level. True when handled.
  bool UpdateFrameworkAction(QAction* Action);
  bool ExecuteFrameworkAction(QAction* Action);
  std::string BuildHint();

  // IgarDataControl
  QWidget* GetControl() override;
  TDataSource* GetDataSource() override;
  int GetRecordCount() override;
  int GetSelectedRecordCount() override;
  bool CanRefresh() override;
  bool GetMultiSelect() override;
  bool HasRecords() override;
  bool CanSaveView() override;
  bool CanRestoreView() override;
  bool CanExport() override;
  bool IsEditing() override;
  bool IsInserting() override;
  bool PostEditing(bool Post) override;
  bool CanDeleteSelection() override;
  uint8_t GetDocumentKind() override;
  uint8_t GetDocumentActionMode(TgarApplicationDocument* Document, TpulDataFrameAction Action) override;
  uint8_t GetCurrentActionMode(TpulDataFrameAction Action) override;
  void CopyToClipboard() override;
  void SelectAll() override;
  void ClearSelection() override;
  void RefreshData() override;
  void ExpandAll() override;
  void CollapseAll() override;
  void SaveView() override;
  void RestoreView() override;
  void DeleteSelection() override;
  void ExportToFile(TgarExportFormat Format, const std::string& FileName) override;

  // IgarParentContext / IgarDataFrameParentContext
  QObject* GetContextObject() override { return this; }
  bool GetParentObject(Variant& KeyValues) override;
  void DocumentCreated(QObject* Sender, TgarApplicationDocument* Document) override;
  void DocumentCopied(QObject* Sender, TgarApplicationDocument* Document) override;
  void DocumentSaved(QObject* Sender, TgarApplicationDocument* Document, const Variant& KeyValues, bool IsNew) override;
  void DocumentDeleted(QObject* Sender, TgarApplicationDocument* Document, const Variant& KeyValues) override;

protected:
  // TgarDocumentControl
  TgarGridDBDataController* ActionRecords() override;
  int FocusedActionRecord() override;
  bool BeginTopDocument(TpulDataFrameAction Action) override;
  bool AppendDocumentRecord(TpulDataFrameAction Action, TgarApplicationDocument* Document) override;
  bool DeleteDocumentRecord(TgarApplicationDocument* Document) override;

private:
  // A detail level with a data frame of its own under a list of documents: the top level answers
  // the document events.
  bool PassesDocumentEventsToTop();
  void BindView();
  void FrameChanged();
  void AssignKeyFieldsFromDataFrame();

  TgarDataGrid* FGrid;
  TgarDataGridLevel* FParentLevel;
  std::vector<TgarDataGridLevel*> FChildren;
  QPointer<TgarGridDBTableView> FView;
  std::string FCaption;
  bool FSyncStructByDataFrame = true;
  bool FChangeHandlerRegistered = false;
};

class TgarDataGrid : public QWidget, public IgarDataFrameParentContext, public IgarMultiLanguageSupport {
  Q_OBJECT
public:
  explicit TgarDataGrid(QWidget* Parent = nullptr);
  ~TgarDataGrid() override;

  // The levels right below the root, in order.
  const std::vector<TgarDataGridLevel*>& Levels() const { return FLevels; }
  TgarDataGridLevel* AddLevel();
  TgarDataGridLevel* ActiveLevel() const { return FActiveLevel; }
  void SetActiveLevel(TgarDataGridLevel* Level);
  // The view the user works in (a detail copy when the focus is inside one).
  TgarGridDBTableView* FocusedView() const;
  void SetFocusedView(TgarGridDBTableView* View);
  std::string Hint() const { return FHint; }
  void ScheduleHintUpdate();
  void UpdateHint();

  // Operations of view frames.
  void RefreshAllLevels();
  bool PostAllLevels(bool Post);
  bool IsAnyLevelEditing();

  // Keeping the grid's state across a refresh (begin/end nest; the outermost pair works).
  void BeginSaveState();
  void EndSaveState();
  int SaveStateNesting() const { return FSaveStateCount; }

  // The grid's private messages (message 35001), run at the next loop step.
  enum TMessageCode { mcRefresh = 1002, mcFocusFirstRow = 1003, mcHint = 1004, mcNew = 1005, mcEditRow = 1006 };
  void PostGridMessage(TMessageCode Code, TgarDataGridLevel* Level);
  void HandleGridMessage(TMessageCode Code, TgarDataGridLevel* Level);
  bool ReplayingKey() const { return FReplayingKey; }

  // IgarDataFrameParentContext, through the active level.
  QObject* GetContextObject() override;
  TgarNewDocumentList* GetAllowedNewDocuments() override;
  bool GetParentObject(Variant& KeyValues) override;
  bool NewDocument(TgarApplicationDocument* Document) override;
  bool GetParentValue() override;
  void DocumentCreated(QObject* Sender, TgarApplicationDocument* Document) override;
  void DocumentCopied(QObject* Sender, TgarApplicationDocument* Document) override;
  void DocumentSaved(QObject* Sender, TgarApplicationDocument* Document, const Variant& KeyValues, bool IsNew) override;
  void DocumentDeleted(QObject* Sender, TgarApplicationDocument* Document, const Variant& KeyValues) override;
  TgarCustomDataFrame* GetDataFrame() override;

  // IgarMultiLanguageSupport: a language change repaints the grid.
  void LanguageChanging() override {}
  void LanguageChanged() override;
  void SetLanguage(uint32_t Code) override;
  uint32_t GetLanguage() override;

private:
  friend class TgarDataGridLevel;
  friend class TgarGridDBTableView;
  void LevelViewChanged(TgarDataGridLevel* Level);
  void SaveState();
  void RestoreState();

  std::vector<TgarDataGridLevel*> FLevels;
  TgarDataGridLevel* FActiveLevel = nullptr;
  QPointer<TgarGridDBTableView> FFocusedView;
  QTabBar* FTabs;
  QStackedWidget* FStack;
  QWidget* FPatterns;  // hidden holder of the child levels' pattern views
  std::string FHint;
  bool FHintScheduled = false;
  bool FReplayingKey = false;
  int FSaveStateCount = 0;
  std::unique_ptr<TgarDataGridSaveStateObject> FState;
  uint32_t FLanguage = 0;
};
