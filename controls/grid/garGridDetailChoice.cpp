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

void SetCheckColumnGrayed(const TgarGridColumn* Column, bool On) {
  if (On)
    Grayed().insert(Column);
  else
    Grayed().erase(Column);
}

bool CheckColumnGrayed(const TgarGridColumn* Column) { return Grayed().count(Column) > 0; }
