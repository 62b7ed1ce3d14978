// Two settings of a grid kept beside its classes: the child level a master record's detail row
// shows (the lines of one kind show one view of their rows, the others another), and a check
// column whose Null shows partly ticked (a line some of whose rows are ticked).
//
//   SetDetailLevelChoice(LinesLevel, [=](const TgarGridDBDataController* C, int R) {
//     return IsPerTourist(C, R) ? TouristLevel : RoomLevel;
//   });
#pragma once

#include <functional>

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
