// The grids of the order book editor's pages and boxes: one level, its view named, and columns that
// are shown but never edited.
#pragma once

class QWidget;
class TgarDataGrid;
class TgarDataGridLevel;
class TgarGridColumn;
class TgarGridDBTableView;

// A grid of one level on Owner; a read-only view takes no edits, inserts or deletes.
TgarGridDBTableView* AddLevelGrid(QWidget* Owner, const char* GridName, const char* ViewName, TgarDataGrid*& Grid, bool ReadOnly,
                                  TgarDataGridLevel** LevelOut = nullptr);
// A column of the field that is never edited, with its name, caption, width and visibility.
TgarGridColumn* AddShownColumn(TgarGridDBTableView* View, const char* Name, const char* Field, const char* Caption, int Width,
                               bool Visible);
