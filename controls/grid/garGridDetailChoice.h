// Settings of a grid kept beside its classes: the child level a master record's detail row shows
// (the lines of one kind show one view of their rows, the others another), the detail tabs of a
// master level (one tab per visible child level, or none), and a check column whose Null shows
// partly ticked (a line some of whose rows are ticked).
//
//   SetDetailLevelChoice(LinesLevel, [=](const TgarGridDBDataController* C, int R) {
//     return IsPerTourist(C, R) ? TouristLevel : RoomLevel;
//   });
#pragma once

#include <functional>
#include <string>

class QWidget;
class TgarDataGridLevel;
class TgarGridColumn;
class TgarGridDBDataController;
class TgarGridDBTableView;

// The child level a master record's detail shows alone; nullptr (or no choice): every child level,
// on tabs. The choice goes with its level.
using TgarDetailLevelChoice = std::function<TgarDataGridLevel*(const TgarGridDBDataController* Master, int MasterRecordIndex)>;
void SetDetailLevelChoice(TgarDataGridLevel* MasterLevel, TgarDetailLevelChoice Choice);
TgarDataGridLevel* ChosenDetailLevel(TgarDataGridLevel* MasterLevel, const TgarGridDBDataController* Master,
                                     int MasterRecordIndex);

// Where an open master record shows the tabs of its master level's visible child levels: at the
// top (one tab per level with its caption; the default), or none (only the level that would be the
// first tab shows). A hidden child level shows nothing and has no tab; a level chosen above shows
// alone. Records already open show the change at once.
enum TgarDetailTabsPosition { dtpNone, dtpTop };
void SetDetailTabsPosition(TgarDataGridLevel* MasterLevel, TgarDetailTabsPosition Position);
TgarDetailTabsPosition DetailTabsPosition(const TgarDataGridLevel* MasterLevel);
void SetLevelVisible(TgarDataGridLevel* Level, bool Visible);
bool LevelVisible(const TgarDataGridLevel* Level);
// The tab a record opens at, unless the user picked another under that record (the grid keeps a
// row's pick): this level while it is visible, else the first.
void SetDefaultDetailLevel(TgarDataGridLevel* MasterLevel, TgarDataGridLevel* Level);
TgarDataGridLevel* DefaultDetailLevel(const TgarDataGridLevel* MasterLevel);
// The level an open record's detail shows now (its tab, or the level alone); nullptr when closed.
TgarDataGridLevel* ShownDetailLevel(const TgarGridDBTableView* Master, int MasterRecordIndex);
// Brings an open record's tab of that level to the front; false when the record has no such tab.
bool ShowDetailLevel(TgarGridDBTableView* Master, int MasterRecordIndex, TgarDataGridLevel* Level);
// The hint of a record's tab: its level's OnDataHint, asked with the tab's view (or widget) as
// the sender, so that the hint can count that record's rows.
std::string DetailTabHint(const TgarGridDBTableView* Master, int MasterRecordIndex, TgarDataGridLevel* Level);
// The open records under a master level make their details anew (its levels' settings changed).
void RebuildOpenDetails(TgarDataGridLevel* MasterLevel);

// A child level that shows a widget of its owner's under a master record instead of a copy of a
// view (a board of the record's lines, say): made when the record's detail opens, as tall as the
// widget's size hint, freed when it closes. A factory answering nullptr shows nothing for the level.
// The factory goes with its level.
using TgarDetailWidgetFactory =
    std::function<QWidget*(QWidget* Parent, TgarGridDBTableView* Master, int MasterRecordIndex)>;
void SetDetailLevelWidget(TgarDataGridLevel* Level, TgarDetailWidgetFactory Factory);
const TgarDetailWidgetFactory* DetailLevelWidget(const TgarDataGridLevel* Level);
// The widget a level shows under a master record now (nullptr: none, or the record is closed).
QWidget* DetailWidgetOfRecord(const TgarGridDBTableView* Master, int MasterRecordIndex, const TgarDataGridLevel* Level);
// The detail of an open master record is laid out again (its widgets changed their size).
void UpdateDetailSize(TgarGridDBTableView* Master, int MasterRecordIndex);

// A check column whose Null value shows partly ticked; its owner unsets it before the column goes.
void SetCheckColumnGrayed(const TgarGridColumn* Column, bool Grayed);
bool CheckColumnGrayed(const TgarGridColumn* Column);
