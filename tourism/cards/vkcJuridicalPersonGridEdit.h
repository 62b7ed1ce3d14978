// The juridical person column of a card that lists juridical persons of its own (a partner, a
// hotel). Its button opens the card of the cell's juridical person; for an empty cell it runs the
// search of juridical persons, whose choice "Создать новое юр. лицо" opens an empty card. What that
// card does comes back to the grid: a new juridical person saved there goes into the cell, an
// existing one saved leaves the row as the list holds it, one deleted takes its row with it and
// closes its card.
//
//   Column->Properties->OnButtonClick = [this](QObject* Sender, int Button) {
//     erJuridicalPersonEditLookupForGridPropertiesButtonClick(Sender, Button, Hooks, false, {});
//   };
#pragma once

#include <functional>

#include "runtime/Variant.h"

class QObject;
class TgarDataGridLevel;
class TgarGridColumn;
class TgarGridDBTableView;
class TvkcJuridicalPersonEditFrame;

// What the caller hears from a juridical person card opened from its column. Card is the card's
// frame; an EAbort from a hook stops what the grid would do next (nothing is shown).
struct TvkcJuridicalPersonGridHooks {
  std::function<void(QObject* Card, const Variant& Key, bool IsNew)> OnSaved;
  std::function<void(QObject* Card, const Variant& Key)> OnDeleted;
  // The card is made, before it reads its record.
  std::function<void(TvkcJuridicalPersonEditFrame* Card)> OnFrameCreated;
  // The hooks are heard only while this object lives (the caller's card).
  QObject* Owner = nullptr;
};

// A column of the level's link rows over their JuridicalPersonId: the juridical persons' names,
// a drop-down of the common juridical person lookup and the card button (button 1).
TgarGridColumn* AddJuridicalPersonGridColumn(TgarDataGridLevel* Level, const char* Name, const char* Caption, int Width);

// Button 1 of the column's editor (Sender): while the editor may start editing, the card of its
// juridical person, or for no value the search, and a new card when the user asks for one. The card
// opened gets Internal as the fixed type of a new record. Other buttons go to ItemButtonClick.
void erJuridicalPersonEditLookupForGridPropertiesButtonClick(QObject* Sender, int Button,
                                                            const TvkcJuridicalPersonGridHooks& Hooks, bool Internal,
                                                            const std::function<void(QObject* Sender, int Button)>& ItemButtonClick);

// Ends the view's cell editing, dropping what the cell's editor holds.
void EndJuridicalPersonCellEditing(TgarGridDBTableView* View);

// The saved hook of a grid: a new juridical person's key goes into the cell (nothing here); for
// an existing one the view's cell editing ends, its row's edit is cancelled, the rows are read
// again, and the rest stops silently (EAbort).
void CancelJuridicalPersonGridEdit(TgarGridDBTableView* View, bool IsNew, const Variant& Key);
// The deleted hook of a grid: the level's link frame drops a pending edit and the row of that
// juridical person, the view's cell editing ends, the card (EditFrame) is asked to close, and the
// rest stops silently (EAbort).
void RemoveJuridicalPersonGridRow(QObject* EditFrame, TgarDataGridLevel* Level, const Variant& Key);
