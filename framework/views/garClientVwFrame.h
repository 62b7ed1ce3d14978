// The ready-made list views over a client data frame that business views extend with their own
// columns, parameters and actions: one grid over the frame's data (TgarClientViewFrame), or a
// parameter page and a view page whose data opens when the user moves to it
// (TgarClientParamViewFrame). Both ask before closing while a grid row is edited, offer the grid's
// selection to the merge-rows dialog and keep the language parameter of every dataset of the grid
// in step with the frame's data language.
#pragma once

#include <QScrollArea>

#include "controls/grid/garCtrls.h"
#include "framework/desktop/garDBExctvFrame.h"
#include "controls/grid/garDataGrid.h"

// Any level of the grid editing: "Сохранить изменения?" with Yes (post all), No (cancel all) and
// Cancel (False); True when nothing is edited or the answer went through.
bool ConfirmGridPost(TgarDataGrid* Grid);
// Sets the parameter Name of every level's client dataset (root first, then children) to the
// language code; True when at least one was set.
bool SetGridLanguageParam(TgarDataGrid* Grid, const std::string& Name, TpulLanguageId Language);

class TgarClientViewFrame : public TgarClientExecutiveFrame {
  Q_OBJECT
public:
  explicit TgarClientViewFrame(QWidget* Owner = nullptr);
  TgarDataGrid* Grid;
  TgarGridDBTableView* GridView;
  TgarDataGridLevel* GridLevel;
  TpulAction* aExpandAll;
  TpulAction* aCollapseAll;

  TgarNewDocumentList* GetDefaultNewDocuments() override { return &GridLevel->AllowedNewDocuments(); }
  QWidget* GetParentContextControl() override { return Grid; }
  std::string GetMergeRowsDialogClass() override { return "TgarMergeRowsGridDialog"; }
  QObject* GetMergeRowsSource() override { return Grid->FocusedView(); }
  bool CanMergeRows() override;
  bool SetLanguageParam() override;
  void LanguageChanged() override;

protected:
  void garBaseExecutiveFrameOpen(QObject* Sender);
  void garBaseExecutiveFrameClose(QObject* Sender, bool& CanClose);
};

class TgarClientParamViewFrame : public TgarClientExecutiveFrame {
  Q_OBJECT
public:
  explicit TgarClientParamViewFrame(QWidget* Owner = nullptr);
  TgarPageControl* pcParamView;
  TgarTabSheet* tsParams;
  QScrollArea* sbParams;
  TgarTabSheet* tsView;
  TgarDataGrid* Grid;
  TgarGridDBTableView* GridView;
  TgarDataGridLevel* GridLevel;
  TpulAction* aExpandAll;
  TpulAction* aCollapseAll;
  TgarInternalParamsDataSource* DataFrameParams() const { return DataFrame->ParamsDataSet(); }
  TDataSource* DataFrameParamsDataSource;

  // Moves to a page as the user does: the page-changing rule may refuse; False then.
  bool SetActivePage(QWidget* Page);
  bool ViewPageActive() const { return pcParamView->currentWidget() == tsView; }

  TgarNewDocumentList* GetDefaultNewDocuments() override { return &GridLevel->AllowedNewDocuments(); }
  QWidget* GetParentContextControl() override { return ViewPageActive() ? Grid : nullptr; }
  std::string GetMergeRowsDialogClass() override { return "TgarMergeRowsGridDialog"; }
  QObject* GetMergeRowsSource() override { return Grid->FocusedView(); }
  bool CanMergeRows() override;
  bool SetLanguageParam() override;
  void LanguageChanged() override;
  bool CanClearParams() override { return !ViewPageActive(); }
  // Every level of the grid closes its data.
  void CloseData() override;

protected:
  void garBaseExecutiveFrameOpen(QObject* Sender);
  void garBaseExecutiveFrameClose(QObject* Sender, bool& CanClose);
  void pcParamViewPageChanging(QWidget* NewPage, bool& AllowChange);
  void pcParamViewChange();
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
};

// The class registry's entries of the two view bases.
void RegisterClientViewFrames();
