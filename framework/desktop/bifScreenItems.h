// What the program shows, as a program driving it from outside sees it: every visible widget of every
// visible top-level window with its text and its place on the screen, and the parts that are not
// widgets of their own (the tabs of a tab bar, the commands of a menu, the headers and the cells of a
// list or grid on view). The automation interface hands it to a road test, which then clicks on what
// a person would see rather than at places that move with a layout.
//
// One item a line, its fields separated by tabs (a tab or a line break inside a text reads as a space):
//   kind  x  y  width  height  class  name  text  window  flags
// kind: "widget", "tab", "action", "header" or "cell"; x, y: the top left corner on the screen; name:
// the widget's object name (a header's column, a cell's "row,column", a tab's index, an action's
// object name); window: the top-level window's native id (as the X server numbers it); flags:
// "focus" on the widget with the keyboard focus, "disabled" on one that takes no input, "checked".
#pragma once

#include <string>

class QWidget;

// The items of every visible top-level window.
std::string ScreenItemsText();
// The items of one top-level window (and of what it holds).
std::string ScreenItemsText(QWidget* Window);
