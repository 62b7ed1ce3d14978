// The hotel editor whose text is a link to the hotel's site (erHotelWebLinkLookup): the name is
// drawn as a link while the chosen hotel has a web link; a click on the text opens the site once
// the editor has been clicked before (or its list was used), or at once with Ctrl held. The
// editor counts the clicks since it was entered; the hand cursor shows while a click opens.
//
//   AttachWebLinkEdit(HotelBox);   // a host's hotel box; the reference lists' filters attach theirs
#pragma once

#include <Qt>

class TgarCustomEdit;
class TgarCustomDropDownEdit;

// Entering or leaving the editor: the count starts again.
void WebLinkEditEnterExit(TgarCustomEdit* Sender);
// A press at X, Y (the editor's coordinates).
void WebLinkEditMouseDown(TgarCustomEdit* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
// The clicks counted (-1 while the list is open).
int WebLinkClickCount(const TgarCustomEdit* Edit);
// Gives an editor the behaviour: its value changes, its list's opening and closing, entering and
// leaving it and presses on its text (the editor's own handlers keep running first).
void AttachWebLinkEdit(TgarCustomDropDownEdit* Edit);
