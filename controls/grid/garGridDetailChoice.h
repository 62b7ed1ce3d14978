// Two settings of a grid kept beside its classes: the child level a master record's detail row
// shows (the lines of one kind show one view of their rows, the others another), and a check
// column whose Null shows partly ticked (a line some of whose rows are ticked).
//
//   SetDetailLevelChoice(LinesLevel, [=](const TgarGridDBDataController* C, int R) {
//     return IsPerTourist(C, R) ? TouristLevel : RoomLevel;
//   });
#pragma once

#include <functional>

class TgarDataGridLevel;
class TgarGridColumn;
class TgarGridDBDataController;

// The child level a master record's detail shows alone; nullptr (or no choice): every child level,
// on tabs. The choice goes with its level.
using TgarDetailLevelChoice = std::function<TgarDataGridLevel*(const TgarGridDBDataController* Master, int MasterRecordIndex)>;
void SetDetailLevelChoice(TgarDataGridLevel* MasterLevel, TgarDetailLevelChoice Choice);
TgarDataGridLevel* ChosenDetailLevel(TgarDataGridLevel* MasterLevel, const TgarGridDBDataController* Master,
                                     int MasterRecordIndex);

// A check column whose Null value shows partly ticked; its owner unsets it before the column goes.
void SetCheckColumnGrayed(const TgarGridColumn* Column, bool Grayed);
bool CheckColumnGrayed(const TgarGridColumn* Column);
