/*
 * Hosts one or more top-level levels as pages of a stack, chosen through a tab bar, and treats one
 * of them as active; calls to the grid as parent context go to that level. Refreshes, hint
 * updates, new documents and row edits arrive as posted messages, and HandleGridMessage carries
 * them out. A refresh runs between BeginSaveState and EndSaveState, which record the focused row
 * as a chain of record keys and walk back to it in the reloaded data.
 */
#include "controls/grid/garDataGrid.h"
#include "controls/grid/garMLCtrls.h"

#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>

#include "controls/pulApplication.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulVariants.h"
#include "controls/pulVclUtils.h"

// What the grid keeps across a refresh of its data.
class TgarDataGridSaveStateObject {
public:
  // One step of the way from a master view to its detail: the key of the master record and which
  // child level was open under it. Keys are kept because record indexes may differ after the
  // reload.
  struct TFocusedViewData {
    Variant MasterKey;
    int Relation = 0;  // index of the detail level below the master's level
  };
  // Compared with the grid's current levels before use, so a level that has left the list is not
  // activated again.
  TgarDataGridLevel* ActiveLevel = nullptr;
  // Guarded pointers: a view destroyed during the refresh becomes null and is skipped when
  // painting is switched on again.
  std::vector<QPointer<TgarGridDBTableView>> Locked;
  Variant FocusedKey;
  int FocusedColumnID = -1;
  std::vector<TFocusedViewData> Chain;  // from the focused view up to its top master
  bool HadFocus = false;
};

TgarDataGrid::TgarDataGrid(QWidget* Parent) : QWidget(Parent) {
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->setSpacing(0);
  FTabs = new QTabBar(this);
  FTabs->setObjectName(QStringLiteral("LevelTabs"));
  FTabs->hide();
  FStack = new QStackedWidget(this);
  FPatterns = new QWidget(this);
  FPatterns->hide();
  Layout->addWidget(FTabs);
  Layout->addWidget(FStack);
  // Tab index and position in FLevels are the same number, so tabs and levels must be added in the
  // same order.
  connect(FTabs, &QTabBar::currentChanged, this, [this](int I) {
    if (I >= 0 && I < int(FLevels.size())) SetActiveLevel(FLevels[size_t(I)]);
  });
}

// Defined here because the saved-state class is complete only in this source, and destroying
// FState needs the complete type.
TgarDataGrid::~TgarDataGrid() = default;

TgarDataGridLevel* TgarDataGrid::AddLevel() {
  auto* L = new TgarDataGridLevel(this, nullptr);
  // The level enters the list before its tab is added: the first tab becomes current at once, and
  // the signal handler then looks up FLevels[0].
  FLevels.push_back(L);
  FTabs->addTab(QString());
  FTabs->setVisible(FLevels.size() > 1);
  if (!FActiveLevel) FActiveLevel = L;
  return L;
}

// Puts the view of a top-level level into the stack, once only, and refreshes the tab caption.
// Detail levels are ignored, as is a level that has no view yet.
void TgarDataGrid::LevelViewChanged(TgarDataGridLevel* Level) {
  if (!Level->IsTopLevel() || !Level->View()) return;
  if (FStack->indexOf(Level->View()) < 0) FStack->addWidget(Level->View());
  const auto It = std::find(FLevels.begin(), FLevels.end(), Level);
  if (It != FLevels.end()) FTabs->setTabText(int(It - FLevels.begin()), QString::fromStdString(Level->Caption()));
  if (Level == FActiveLevel) FStack->setCurrentWidget(Level->View());
}

void TgarDataGrid::SetActiveLevel(TgarDataGridLevel* Level) {
  if (!Level || Level == FActiveLevel) return;
  // Set before the tab index changes: setCurrentIndex signals back into this method, which then
  // returns at the equality check.
  FActiveLevel = Level;
  if (Level->View()) FStack->setCurrentWidget(Level->View());
  const auto It = std::find(FLevels.begin(), FLevels.end(), Level);
  if (It != FLevels.end() && FTabs->currentIndex() != int(It - FLevels.begin()))
    FTabs->setCurrentIndex(int(It - FLevels.begin()));
  ScheduleHintUpdate();
}

TgarGridDBTableView* TgarDataGrid::FocusedView() const {
  if (FFocusedView) return FFocusedView;
  return FActiveLevel ? FActiveLevel->View() : nullptr;
}

void TgarDataGrid::SetFocusedView(TgarGridDBTableView* View) {
  if (View == FFocusedView) return;
  FFocusedView = View;
  ScheduleHintUpdate();
}

// Several requests before the message is handled collapse into one; UpdateHint clears the flag.
void TgarDataGrid::ScheduleHintUpdate() {
  if (FHintScheduled) return;
  FHintScheduled = true;
  PostGridMessage(mcHint, nullptr);
}

void TgarDataGrid::UpdateHint() {
  FHintScheduled = false;
  TgarGridDBTableView* V = FocusedView();
  FHint = V && V->Level() ? V->Level()->BuildHint() : std::string();
  setToolTip(QString::fromStdString(FHint));
}

void TgarDataGrid::PostGridMessage(TMessageCode Code, TgarDataGridLevel* Level) {
  // HasLevel tells a message sent without a level, which still runs, from one whose level has been
  // destroyed since, which is dropped.
  QPointer<TgarDataGridLevel> L(Level);
  PostponeCall(this, [this, Code, L, HasLevel = Level != nullptr] {
    if (HasLevel && !L) return;
    try {
      HandleGridMessage(Code, L);
    } catch (const EAbort&) {
    } catch (...) {
      ApplicationHandleCurrentException();
    }
  });
}

void TgarDataGrid::HandleGridMessage(TMessageCode Code, TgarDataGridLevel* Level) {
  switch (Code) {
    case mcRefresh:
      // Without a level the active one is refreshed; a detail level is refreshed through its top
      // level. The state is closed on failure too, otherwise the views would stay without
      // painting.
      BeginSaveState();
      try {
        TgarDataGridLevel* Top = Level ? Level->TopLevel() : FActiveLevel;
        if (Top) Top->RefreshLevelData();
      } catch (...) {
        EndSaveState();
        throw;
      }
      EndSaveState();
      UpdateHint();
      break;
    case mcFocusFirstRow: {
      TgarGridDBTableView* V = FActiveLevel ? FActiveLevel->View() : nullptr;
      if (V && V->OptionsBehavior.FocusFirstDataRowOnActivate && !V->DataController()->IsEditing()) {
        // Opens just the first branch down to the first data row. With two grouping columns, the
        // first group and its first subgroup are expanded, then the row below them gets the focus.
        V->collapseAll();
        QModelIndex I = V->DataController()->index(0, 0);
        while (I.isValid() && V->DataController()->RowKind(I) == rkGroup) {
          V->expand(I);
          I = V->DataController()->index(0, 0, I);
        }
        if (I.isValid()) V->setCurrentIndex(I);
      }
      if (V && V->DataController()->OnPostActivate) V->DataController()->OnPostActivate(V->DataController());
      break;
    }
    case mcHint: UpdateHint(); break;
    case mcNew:
      if (Level) Level->NewDocument(nullptr);
      break;
    case mcEditRow:
      if (Level) Level->OpenCurrentDocument(true);
      break;
  }
}

// Each level posts its edits before it reloads. The first refusal ends the loop, so levels before
// it are already refreshed and later ones are untouched.
void TgarDataGrid::RefreshAllLevels() {
  for (TgarDataGridLevel* L : FLevels) {
    if (!L->PostAllLevels(true)) return;
    L->RefreshData();
  }
}

bool TgarDataGrid::PostAllLevels(bool Post) {
  for (TgarDataGridLevel* L : FLevels)
    if (!L->PostAllLevels(Post)) return false;
  return true;
}

bool TgarDataGrid::IsAnyLevelEditing() {
  return std::any_of(FLevels.begin(), FLevels.end(), [](TgarDataGridLevel* L) { return L->IsAnyLevelEditing(); });
}

// ---- state across a refresh ---------------------------------------------------------------------------

void TgarDataGrid::BeginSaveState() {
  // Calls may nest, and only the outermost pair saves and restores: with two nested pairs the
  // count goes 1, 2, 1, 0.
  if (FSaveStateCount++ == 0) {
    try {
      SaveState();
    } catch (...) {
      // The caller gets the exception before it reaches its own EndSaveState, so the count and the
      // painting must be put back here.
      FSaveStateCount = 0;
      for (auto& V : FState ? FState->Locked : std::vector<QPointer<TgarGridDBTableView>>())
        if (V) V->setUpdatesEnabled(true);
      FState.reset();
      throw;
    }
  }
}

void TgarDataGrid::EndSaveState() {
  if (FSaveStateCount == 0 || --FSaveStateCount > 0) return;
  RestoreState();
  FState.reset();
}

void TgarDataGrid::SaveState() {
  FState = std::make_unique<TgarDataGridSaveStateObject>();
  FState->ActiveLevel = FActiveLevel;
  for (TgarDataGridLevel* L : FLevels)
    if (TgarGridDBTableView* V = L->View()) {
      V->setUpdatesEnabled(false);
      FState->Locked.push_back(V);
    }
  TgarGridDBTableView* F = FocusedView();
  if (!F) return;
  FState->HadFocus = F->hasFocus();
  if (TgarGridColumn* C = F->FocusedColumn()) FState->FocusedColumnID = C->ID;
  const int R = F->FocusedRecordIndex();
  FState->FocusedKey = R >= 0 ? F->DataController()->GetRecordKey(R) : Variant();
  // Runs from the focused view upwards. With the focus two levels down, Chain[0] holds the key in
  // the middle view and Chain[1] the key in the top view.
  for (TgarGridDBTableView* V = F; V->MasterView(); V = V->MasterView()) {
    TgarGridDBTableView* M = V->MasterView();
    TgarDataGridSaveStateObject::TFocusedViewData D;
    D.MasterKey = M->DataController()->GetRecordKey(V->DataController()->MasterRecordIndex());
    const auto& Kids = M->Level() ? M->Level()->ChildLevels() : std::vector<TgarDataGridLevel*>();
    // A level not found among the children gives the list's size, which RestoreState turns into a
    // null relation.
    D.Relation = int(std::find(Kids.begin(), Kids.end(), V->Level()) - Kids.begin());
    FState->Chain.push_back(D);
  }
}

void TgarDataGrid::RestoreState() {
  if (!FState) return;
  if (FState->ActiveLevel && std::find(FLevels.begin(), FLevels.end(), FState->ActiveLevel) != FLevels.end())
    SetActiveLevel(FState->ActiveLevel);
  // Done before the early returns below, so that no path leaves a view without painting.
  for (auto& V : FState->Locked)
    if (V) V->setUpdatesEnabled(true);
  TgarGridDBTableView* V = FActiveLevel ? FActiveLevel->View() : nullptr;
  if (!V) return;
  // Down the chain of masters: each master record located and its detail expanded.
  bool Whole = true;
  // Backwards, since the top master was stored last: a chain of two is visited as 1, then 0, and
  // an empty chain leaves the active level's view as the target.
  for (size_t I = FState->Chain.size(); I-- > 0;) {
    const auto& D = FState->Chain[I];
    const int R = V->DataController()->FindRecordIndexByKey(D.MasterKey);
    if (R < 0) {
      Whole = false;
      break;
    }
    V->DataController()->LocateRecord(R);
    V->FocusRecord(R, true);
    V->ExpandMasterRecord(R, true);
    const auto& Kids = V->Level() ? V->Level()->ChildLevels() : std::vector<TgarDataGridLevel*>();
    TgarDataGridLevel* Rel = D.Relation < int(Kids.size()) ? Kids[size_t(D.Relation)] : nullptr;
    TgarGridDBTableView* Detail = V->DetailViewOfRecord(R, Rel);
    if (!Detail) {
      Whole = false;
      break;
    }
    V = Detail;
  }
  // If a master record or its detail is gone, the focus stays on the deepest view reached. The
  // saved row key belongs to another view then, so it is not looked up.
  SetFocusedView(V);
  if (!Whole) return;
  const int R = V->DataController()->FindRecordIndexByKey(FState->FocusedKey);
  // A focused record that no longer exists leaves the row as it is; the column and the keyboard
  // focus are still restored.
  if (R >= 0) {
    V->DataController()->LocateRecord(R);
    V->FocusRecord(R, true);
  }
  if (TgarGridColumn* C = V->DataController()->ColumnByID(FState->FocusedColumnID)) V->SetFocusedColumn(C);
  if (FState->HadFocus) V->setFocus();
}

// ---- parent context through the active level -----------------------------------------------------------

QObject* TgarDataGrid::GetContextObject() { return FActiveLevel ? FActiveLevel->GetContextObject() : this; }
// Like the other context calls below, this answers with null or false, or does nothing, while
// there is no active level.
TgarNewDocumentList* TgarDataGrid::GetAllowedNewDocuments() {
  return FActiveLevel ? FActiveLevel->GetAllowedNewDocuments() : nullptr;
}
bool TgarDataGrid::GetParentObject(Variant& KeyValues) { return FActiveLevel && FActiveLevel->GetParentObject(KeyValues); }
bool TgarDataGrid::NewDocument(TgarApplicationDocument* Document) {
  return FActiveLevel && FActiveLevel->NewDocument(Document);
}
bool TgarDataGrid::GetParentValue() { return FActiveLevel && FActiveLevel->GetParentValue(); }
void TgarDataGrid::DocumentCreated(QObject* Sender, TgarApplicationDocument* Document) {
  if (FActiveLevel) FActiveLevel->DocumentCreated(Sender, Document);
}
void TgarDataGrid::DocumentCopied(QObject* Sender, TgarApplicationDocument* Document) {
  if (FActiveLevel) FActiveLevel->DocumentCopied(Sender, Document);
}
void TgarDataGrid::DocumentSaved(QObject* Sender, TgarApplicationDocument* Document, const Variant& KeyValues,
                                 bool IsNew) {
  if (FActiveLevel) FActiveLevel->DocumentSaved(Sender, Document, KeyValues, IsNew);
}
void TgarDataGrid::DocumentDeleted(QObject* Sender, TgarApplicationDocument* Document, const Variant& KeyValues) {
  if (FActiveLevel) FActiveLevel->DocumentDeleted(Sender, Document, KeyValues);
}
TgarCustomDataFrame* TgarDataGrid::GetDataFrame() { return FActiveLevel ? FActiveLevel->DataFrame() : nullptr; }

void TgarDataGrid::LanguageChanged() {
  // Multi-language texts are read again in the new language; sorted and grouped rows follow it.
  for (TgarGridDBTableView* V : findChildren<TgarGridDBTableView*>()) {
    V->DataController()->LanguageChanged();
    V->viewport()->update();
  }
}
void TgarDataGrid::SetLanguage(uint32_t Code) {
  FLanguage = Code;
  LanguageChanged();
}
// Zero means that the grid has no language of its own, and the parent control is asked.
uint32_t TgarDataGrid::GetLanguage() { return FLanguage ? FLanguage : GetParentControlLanguage(this, 0); }
