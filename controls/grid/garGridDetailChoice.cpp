#include "controls/grid/garGridDetailChoice.h"

#include <map>
#include <set>

#include "controls/grid/garDataGrid.h"

namespace {

std::map<const TgarDataGridLevel*, TgarDetailLevelChoice>& Choices() {
  static std::map<const TgarDataGridLevel*, TgarDetailLevelChoice> M;
  return M;
}

std::map<const TgarDataGridLevel*, TgarDetailWidgetFactory>& Widgets() {
  static std::map<const TgarDataGridLevel*, TgarDetailWidgetFactory> M;
  return M;
}

std::map<const TgarDataGridLevel*, TgarDetailTabsPosition>& TabPositions() {
  static std::map<const TgarDataGridLevel*, TgarDetailTabsPosition> M;
  return M;
}

std::set<const TgarDataGridLevel*>& Hidden() {
  static std::set<const TgarDataGridLevel*> S;
  return S;
}

std::map<const TgarDataGridLevel*, TgarDataGridLevel*>& Defaults() {
  static std::map<const TgarDataGridLevel*, TgarDataGridLevel*> M;
  return M;
}

// A level's entries go with it (it may be freed before or after the grid's other levels).
void ForgetWithLevel(const TgarDataGridLevel* Level) {
  static std::set<const TgarDataGridLevel*> Watched;
  if (!Watched.insert(Level).second) return;
  QObject::connect(Level, &QObject::destroyed, [Level] {
    Watched.erase(Level);
    TabPositions().erase(Level);
    Hidden().erase(Level);
    Defaults().erase(Level);
    for (auto It = Defaults().begin(); It != Defaults().end();)
      It = It->second == Level ? Defaults().erase(It) : std::next(It);
  });
}

std::set<const TgarGridColumn*>& Grayed() {
  static std::set<const TgarGridColumn*> S;
  return S;
}

}  // namespace

void SetDetailLevelChoice(TgarDataGridLevel* MasterLevel, TgarDetailLevelChoice Choice) {
  if (!MasterLevel) return;
  const bool Known = Choices().count(MasterLevel) > 0;
  if (!Choice) {
    Choices().erase(MasterLevel);
    return;
  }
  Choices()[MasterLevel] = std::move(Choice);
  if (!Known) QObject::connect(MasterLevel, &QObject::destroyed, [MasterLevel] { Choices().erase(MasterLevel); });
}

TgarDataGridLevel* ChosenDetailLevel(TgarDataGridLevel* MasterLevel, const TgarGridDBDataController* Master,
                                     int MasterRecordIndex) {
  auto It = Choices().find(MasterLevel);
  return It == Choices().end() || !It->second ? nullptr : It->second(Master, MasterRecordIndex);
}

void SetDetailLevelWidget(TgarDataGridLevel* Level, TgarDetailWidgetFactory Factory) {
  if (!Level) return;
  const bool Known = Widgets().count(Level) > 0;
  if (!Factory) {
    Widgets().erase(Level);
    return;
  }
  Widgets()[Level] = std::move(Factory);
  if (!Known) QObject::connect(Level, &QObject::destroyed, [Level] { Widgets().erase(Level); });
}

const TgarDetailWidgetFactory* DetailLevelWidget(const TgarDataGridLevel* Level) {
  auto It = Widgets().find(Level);
  return It == Widgets().end() ? nullptr : &It->second;
}

void SetDetailTabsPosition(TgarDataGridLevel* MasterLevel, TgarDetailTabsPosition Position) {
  if (!MasterLevel || DetailTabsPosition(MasterLevel) == Position) return;
  ForgetWithLevel(MasterLevel);
  TabPositions()[MasterLevel] = Position;
  RebuildOpenDetails(MasterLevel);
}

TgarDetailTabsPosition DetailTabsPosition(const TgarDataGridLevel* MasterLevel) {
  auto It = TabPositions().find(MasterLevel);
  return It == TabPositions().end() ? dtpTop : It->second;
}

void SetLevelVisible(TgarDataGridLevel* Level, bool Visible) {
  if (!Level || LevelVisible(Level) == Visible) return;
  ForgetWithLevel(Level);
  if (Visible)
    Hidden().erase(Level);
  else
    Hidden().insert(Level);
  if (Level->ParentLevel()) RebuildOpenDetails(Level->ParentLevel());
}

bool LevelVisible(const TgarDataGridLevel* Level) { return Hidden().count(Level) == 0; }

void SetDefaultDetailLevel(TgarDataGridLevel* MasterLevel, TgarDataGridLevel* Level) {
  if (!MasterLevel) return;
  if (!Level) {
    Defaults().erase(MasterLevel);
    return;
  }
  ForgetWithLevel(MasterLevel);
  ForgetWithLevel(Level);
  Defaults()[MasterLevel] = Level;
}

TgarDataGridLevel* DefaultDetailLevel(const TgarDataGridLevel* MasterLevel) {
  auto It = Defaults().find(MasterLevel);
  return It == Defaults().end() ? nullptr : It->second;
}

void SetCheckColumnGrayed(const TgarGridColumn* Column, bool On) {
  if (On)
    Grayed().insert(Column);
  else
    Grayed().erase(Column);
}

bool CheckColumnGrayed(const TgarGridColumn* Column) { return Grayed().count(Column) > 0; }
