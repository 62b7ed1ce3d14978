// What the classic desktop keeps in its section of the user profile ("Desktop_Main" for the main
// window, "Desktop_Sub" for the others), read and written apart from the window. Panels are child
// elements; the main window adds its favourites (groups with shortcuts) and its current item.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "runtime/Variant.h"
#include "runtime/pulXmlUtils.h"

struct TgarDesktopFavoriteItem {
  TGUID GUID{};
  std::optional<std::string> Caption;  // none: the item's own caption
};

struct TgarDesktopFavoriteGroup {
  std::string Caption;
  int IconType = 0;  // 0 large icons, 1 small icons
  std::vector<TgarDesktopFavoriteItem> Items;
};

struct TgarDesktopProfileData {
  // Read: absent elements stay empty (the window keeps its state).
  std::optional<bool> FavoritesVisible, ApplicationsVisible, HideInaccessable;
  int FavoritesWidth = 0, ApplicationsWidth = 0;  // written, never read back
  // Main window only.
  std::optional<std::vector<TgarDesktopFavoriteGroup>> Favorites;
  std::string ActiveGroup;  // empty: no group active
  TGUID CurrentAppItem{};
};

// Reads the section; Main: also the favourites and the current item. Shortcuts with the null GUID
// are skipped; icon types are kept within 0..1. A value of the wrong type raises the profile
// routines' XML error.
TgarDesktopProfileData ReadDesktopProfile(const TpulXMLNode& Section, bool Main);
// Writes the section in the order given; an existing Favorites element is emptied and refilled.
void WriteDesktopProfile(const TpulXMLNode& Section, bool Main, const TgarDesktopProfileData& Data);
