/*
 * Builds two list views over a client data frame and decides when their rows are read, posted and
 * closed. Both share the grid builder, the question about unsaved rows and the recursive walk that
 * sets the language parameter through the grid's levels. The plain view refreshes its data on
 * opening. The parameter view opens its parameter record first and reads the rows when the view
 * page is entered: tab clicks and Ctrl+Enter go through SetActivePage, which asks
 * pcParamViewPageChanging and switches only if allowed, and pcParamViewChange then moves the focus
 * and the bookmarks.
 */
#include "framework/views/garClientVwFrame.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTabBar>
#include <QVBoxLayout>

#include "runtime/pulClassRegistry.h"
#include "clientdata/pulDBClient.h"
#include "controls/pulDialogs.h"
#include "controls/pulForms.h"
#include "controls/pulVclUtils.h"

namespace {
enum : int { evExpandAll = 31, evCollapseAll = 32 };

// The grid of a view: a table view bound to the frame's data frame; deleting asks nothing of its
// own (the view's commands ask) and an edit goes on when the grid is left.
void BuildGrid(QWidget* Parent, TgarClientDataFrame* DataFrame, TgarDataGrid*& Grid, TgarGridDBTableView*& View,
               TgarDataGridLevel*& Level) {
  // Parent must already have a layout, because the grid is added to it below; both constructors
  // create theirs before calling.
  Grid = new TgarDataGrid(Parent);
  Grid->setObjectName("Grid");
  Parent->layout()->addWidget(Grid);
  Level = Grid->AddLevel();
  Level->setObjectName("GridLevel");
  View = new TgarGridDBTableView;
  View->setObjectName("GridView");
  View->OptionsData.DeletingConfirmation = false;
  View->OptionsData.ContinueEditingOnExit = true;
  Level->SetView(View);
  Level->SetDataFrame(DataFrame);
}

void MakeViewActions(TpulActionList* List, TgarDataGrid* Grid, TpulAction*& Expand, TpulAction*& Collapse) {
  Expand = new TpulAction(List);
  Expand->setObjectName("aExpandAll");
  Expand->SetEvent(evExpandAll);
  Collapse = new TpulAction(List);
  Collapse->setObjectName("aCollapseAll");
  Collapse->SetEvent(evCollapseAll);
  (void)Grid;
}

// The level's client dataset: its data frame's, else its view's.
TpulCustomClientDataSet* LevelDataSet(TgarDataGridLevel* L) {
  // A data frame whose dataset is of another kind does not end the search: the cast gives null and
  // the view's dataset is tried next.
  if (TgarCustomDataFrame* F = L->DataFrame())
    if (auto* D = dynamic_cast<TpulCustomClientDataSet*>(F->GetDataSet())) return D;
  if (TgarGridDBTableView* V = L->View()) return dynamic_cast<TpulCustomClientDataSet*>(V->DataController()->DataSet());
  return nullptr;
}

// Returns True if the level or one of its descendants had the parameter; a level without it is
// passed over and its children are still visited.
bool SetLevelLanguage(TgarDataGridLevel* L, const std::string& Name, const std::string& Code) {
  bool Set = false;
  if (TpulCustomClientDataSet* D = LevelDataSet(L))
    if (TParam* P = D->Params().FindParam(Name)) {
      P->SetAsString(Code);
      Set = true;
    }
  // The call stands before "|| Set" on purpose: the other way round, a parent that was set would
  // short-circuit the call and leave its children with the old language.
  for (TgarDataGridLevel* C : L->ChildLevels()) Set = SetLevelLanguage(C, Name, Code) || Set;
  return Set;
}

// Closes children before their parent. The view's dataset is closed directly only where the level
// has no data frame.
void CloseLevelData(TgarDataGridLevel* L) {
  for (TgarDataGridLevel* C : L->ChildLevels()) CloseLevelData(C);
  if (TgarCustomDataFrame* F = L->DataFrame())
    F->Close();
  else if (TgarGridDBTableView* V = L->View())
    if (TDataSet* D = V->DataController()->DataSet()) D->Close();
}

// The permission belongs to the level of the focused view, so the answer can change as the focus
// moves between levels; with no focused view it is False.
bool MergeAllowed(TgarDataGrid* Grid) {
  TgarGridDBTableView* V = Grid->FocusedView();
  return V && V->Level() && V->Level()->AllowMergeRows;
}
}  // namespace

bool ConfirmGridPost(TgarDataGrid* Grid) {
  if (!Grid || !Grid->IsAnyLevelEditing()) return true;
  switch (MessageFormPosHelp("Сохранить изменения?", mtConfirmation, MsgDlgButtons({mbYes, mbNo, mbCancel}), 0, -1,
                             -1, "")) {
    // Yes is not yet success: the result is that of the posting, so rows that fail to post also
    // hold the caller back.
    case mrYes: return Grid->PostAllLevels(true);
    case mrNo: return Grid->PostAllLevels(false);
    // Any other way out of the dialog counts as Cancel and leaves the edit open.
    default: return false;
  }
}

bool SetGridLanguageParam(TgarDataGrid* Grid, const std::string& Name, TpulLanguageId Language) {
  if (Name.empty() || !Grid) return false;
  bool Set = false;
  // As in SetLevelLanguage, the call comes first so that a level already set does not stop the
  // walk over the rest.
  for (TgarDataGridLevel* L : Grid->Levels()) Set = SetLevelLanguage(L, Name, LanguageIdToCode(Language)) || Set;
  return Set;
}

// ---- the client view ------------------------------------------------------------------------------

TgarClientViewFrame::TgarClientViewFrame(QWidget* Owner) : TgarClientExecutiveFrame(Owner) {
  resize(549, 373);
  auto* L = new QVBoxLayout(this);
  L->setContentsMargins(0, 0, 0, 0);
  BuildGrid(this, DataFrame.get(), Grid, GridView, GridLevel);
  // Shown, the list takes the focus: its commands (open, edit, delete...) apply to its row at once.
  SetStartControl(GridView);
  MakeViewActions(alView, Grid, aExpandAll, aCollapseAll);
  OnOpen = [this](QObject* Sender) { garBaseExecutiveFrameOpen(Sender); };
  OnClose = [this](QObject* Sender, bool& CanClose) { garBaseExecutiveFrameClose(Sender, CanClose); };
}

bool TgarClientViewFrame::CanMergeRows() { return MergeAllowed(Grid); }

bool TgarClientViewFrame::SetLanguageParam() {
  return SetGridLanguageParam(Grid, GetLanguageParamName(), GetLanguage());
}

void TgarClientViewFrame::LanguageChanged() {
  TgarClientExecutiveFrame::LanguageChanged();
  // The order matters: no parameter set means no reload, and edited rows are posted before the
  // refresh. If posting fails, the grid keeps its present rows.
  if (SetLanguageParam() && Grid->PostAllLevels(true)) Grid->RefreshAllLevels();
}

void TgarClientViewFrame::garBaseExecutiveFrameOpen(QObject*) { Refresh(); }

void TgarClientViewFrame::garBaseExecutiveFrameClose(QObject*, bool& CanClose) {
  // CanClose is tested first, so a close already refused elsewhere does not bring up the question.
  CanClose = CanClose && ConfirmGridPost(Grid);
}

// ---- the parameter view ---------------------------------------------------------------------------

TgarClientParamViewFrame::TgarClientParamViewFrame(QWidget* Owner) : TgarClientExecutiveFrame(Owner) {
  resize(549, 373);
  auto* L = new QVBoxLayout(this);
  L->setContentsMargins(0, 0, 0, 0);
  pcParamView = new TgarPageControl(this);
  pcParamView->setObjectName("pcParamView");
  pcParamView->setTabPosition(QTabWidget::South);
  L->addWidget(pcParamView);
  tsParams = pcParamView->AddPage("Параметры >>");
  tsParams->setObjectName("tsParams");
  // The page needs this layout before the scroll area is added through tsParams->layout() below.
  new QVBoxLayout(tsParams);
  sbParams = new QScrollArea(tsParams);
  sbParams->setObjectName("sbParams");
  sbParams->setWidgetResizable(true);
  tsParams->layout()->addWidget(sbParams);
  tsView = pcParamView->AddPage("Представление");
  tsView->setObjectName("tsView");
  auto* VL = new QVBoxLayout(tsView);
  VL->setContentsMargins(0, 0, 0, 0);
  BuildGrid(tsView, DataFrame.get(), Grid, GridView, GridLevel);
  MakeViewActions(alView, Grid, aExpandAll, aCollapseAll);
  DataFrame->SetParamsDataSource(true);
  DataFrameParamsDataSource = new TDataSource;
  DataFrameParamsDataSource->SetDataSet(DataFrameParams());
  // Chosen before currentChanged is connected, so that building the frame does not run
  // pcParamViewChange with its focus and bookmark work.
  pcParamView->setCurrentWidget(tsParams);
  // Page changes go through the page-changing rule: clicks on the tabs are taken here.
  pcParamView->tabBar()->installEventFilter(this);
  connect(pcParamView, &QTabWidget::currentChanged, this, [this] { pcParamViewChange(); });
  OnOpen = [this](QObject* Sender) { garBaseExecutiveFrameOpen(Sender); };
  OnClose = [this](QObject* Sender, bool& CanClose) { garBaseExecutiveFrameClose(Sender, CanClose); };
  // QObject emits destroyed when this class's own members are already gone, so the lambda carries
  // the pointer by value instead of reading the field.
  connect(this, &QObject::destroyed, [S = DataFrameParamsDataSource] {
    S->SetDataSet(nullptr);
    delete S;
  });
}

bool TgarClientParamViewFrame::CanMergeRows() { return MergeAllowed(Grid); }

bool TgarClientParamViewFrame::SetLanguageParam() {
  return SetGridLanguageParam(Grid, GetLanguageParamName(), GetLanguage());
}

void TgarClientParamViewFrame::LanguageChanged() {
  TgarClientExecutiveFrame::LanguageChanged();
  if (!SetLanguageParam()) return;
  // The parameter record shows the new language too.
  if (TgarInternalParamsDataSource* P = DataFrameParams(); P && P->Active())
    if (TField* F = P->FindField(GetLanguageParamName())) {
      P->Edit();
      F->SetAsString(LanguageIdToCode(GetLanguage()));
      P->Post();
    }
  // Rows are reloaded only while the view page is in front and the pending edits were posted.
  if (ViewPageActive() && Grid->PostAllLevels(true)) Grid->RefreshAllLevels();
}

void TgarClientParamViewFrame::CloseData() {
  for (TgarDataGridLevel* L : Grid->Levels()) CloseLevelData(L);
}

// The parameters open in either case; the rows are read here only if the view page is already in
// front, otherwise on the move to it.
void TgarClientParamViewFrame::garBaseExecutiveFrameOpen(QObject*) {
  if (TgarInternalParamsDataSource* P = DataFrameParams()) P->OpenParams();
  if (ViewPageActive()) Refresh();
}

void TgarClientParamViewFrame::garBaseExecutiveFrameClose(QObject*, bool& CanClose) {
  CanClose = CanClose && ConfirmGridPost(Grid);
  // A refused close must leave the parameter record open and the bookmarks in place, since the
  // user stays in the frame.
  if (!CanClose) return;
  if (TgarInternalParamsDataSource* P = DataFrameParams()) P->Close();
  DropSlaveBookmarks(this);
}

// The rule for leaving one page for another. Towards the view page, active parameters must be
// valid and the data must open; away from it, edited rows must be posted or cancelled. For other
// moves AllowChange keeps the value passed in.
void TgarClientParamViewFrame::pcParamViewPageChanging(QWidget* NewPage, bool& AllowChange) {
  if (NewPage == tsView) {
    TgarInternalParamsDataSource* P = DataFrameParams();
    // Read before Validate is called, so the decision to reload rests on the state the user left
    // the record in.
    const bool Editing = P && P->Active() && (P->State() == dsEdit || P->State() == dsInsert);
    if (P && P->Active() && !P->Validate()) {
      AllowChange = false;
      return;
    }
    // Changed parameters: the data is read again with them.
    if (Editing) CloseData();
    // Opening must succeed and also leave the data active; otherwise the user stays on the present
    // page.
    AllowChange = OpenData() && IsDataActive();
    return;
  }
  if (pcParamView->currentWidget() == tsView) {
    AllowChange = ConfirmGridPost(Grid);
    // After Cancel the focus goes back to the rows still being edited.
    if (!AllowChange && Grid->FocusedView()) ShowAndFocusControl(Grid->FocusedView());
  }
}

bool TgarClientParamViewFrame::SetActivePage(QWidget* Page) {
  // No page, or the page already shown, counts as success without running the rule, so nothing is
  // validated or asked again.
  if (!Page || Page == pcParamView->currentWidget()) return true;
  bool Allow = true;
  pcParamViewPageChanging(Page, Allow);
  if (Allow) pcParamView->setCurrentWidget(Page);
  return Allow;
}

// Runs after the switch, so it can no longer refuse it. The first page drops the slave bookmarks;
// another page takes the focus and gets a bookmark of its own.
void TgarClientParamViewFrame::pcParamViewChange() {
  QWidget* Page = pcParamView->currentWidget();
  if (pcParamView->currentIndex() == 0) {
    ShowAndFocus();
    DropSlaveBookmarks(this);
    return;
  }
  if (Page == tsView) {
    if (Grid->FocusedView()) ShowAndFocusControl(Grid->FocusedView());
  } else if (QWidget* First = FindFirstTabControl(Page)) {
    ShowAndFocusControl(First);
  }
  if (auto* B = CreateTabSheetBookmark(this, Page)) {
    IpulNavigationBookmarkList* List = BookmarkListOf(parent());
    // A bookmark that finds no list, or that the list does not accept, is still owned here and
    // must be deleted.
    if (!List || !List->AddBookmark(B)) delete B;
  }
}

bool TgarClientParamViewFrame::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == pcParamView->tabBar() && Event->type() == QEvent::MouseButtonPress) {
    const int Index = pcParamView->tabBar()->tabAt(static_cast<QMouseEvent*>(Event)->position().toPoint());
    // tabAt gives -1 beside the tabs; such presses, and those on the current tab, go on to the
    // usual handling.
    if (Index >= 0 && Index != pcParamView->currentIndex()) {
      SetActivePage(pcParamView->widget(Index));
      // The press is consumed even when the move was refused, or the tab bar would switch the page
      // by itself.
      return true;
    }
  }
  return TgarClientExecutiveFrame::eventFilter(Watched, Event);
}

void TgarClientParamViewFrame::keyPressEvent(QKeyEvent* Event) {
  // Ctrl+Enter on the parameter page shows the view, unless a drop-down editor takes the key.
  if ((Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) && (Event->modifiers() & Qt::ControlModifier) &&
      pcParamView->currentWidget() == tsParams && !EditorOwnsCtrlEnter(QApplication::focusWidget())) {
    SetActivePage(tsView);
    Event->accept();
    return;
  }
  TgarClientExecutiveFrame::keyPressEvent(Event);
}

void RegisterClientViewFrames() {
  // The registered name is a separate string, so renaming the class does not change it.
  RegisterClass<TgarClientViewFrame, QWidget, QWidget>("TgarClientViewFrame");
  RegisterClass<TgarClientParamViewFrame, QWidget, QWidget>("TgarClientParamViewFrame");
}
