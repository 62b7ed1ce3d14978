/*
 * Converts one profile section between XML and TgarDesktopProfileData, touching no window. Reader
 * and writer both handle the panel settings first and stop there unless Main is set, so they leave
 * favourites and the current item alone in other windows' sections. Missing flags stay empty on
 * reading but are written as defaults.
 */
#include "framework/desktop/garDesktopProfile.h"

#include <algorithm>

#include "runtime/pulXmlValues.h"

namespace {

// Presence is tested before the value is read, since a plain bool could not tell a missing element
// from a stored false.
std::optional<bool> OptionalBoolean(const TpulXMLNode& Section, const char* Name) {
  if (!FindXMLChild(Section, Name, "")) return std::nullopt;
  return ReadXMLBoolean(Section, Name, "", false, false);
}

}  // namespace

TgarDesktopProfileData ReadDesktopProfile(const TpulXMLNode& Section, bool Main) {
  TgarDesktopProfileData D;
  D.FavoritesVisible = OptionalBoolean(Section, "FavoritesVisible");
  D.ApplicationsVisible = OptionalBoolean(Section, "ApplicationsVisible");
  D.HideInaccessable = OptionalBoolean(Section, "HideInaccessable");
  if (!Main) return D;
  // No Favorites element leaves D.Favorites empty, while an element without groups gives an
  // engaged, empty list. Child elements are taken by position, whatever their names.
  if (TpulXMLNode Favorites = FindXMLChild(Section, "Favorites", "")) {
    D.Favorites.emplace();
    for (const TpulXMLNode& GroupNode : Favorites.ChildElements()) {
      TgarDesktopFavoriteGroup G;
      G.Caption = ReadXMLString(GroupNode, "Caption", "", true);
      // A stored 5 becomes 1 and a stored -3 becomes 0.
      G.IconType = std::clamp(ReadXMLInteger(GroupNode, "IconType", "", true, 0), 0, 1);
      for (const TpulXMLNode& ItemNode : GroupNode.ChildElements()) {
        TgarDesktopFavoriteItem I;
        I.GUID = ReadXMLGUID(ItemNode, "GUID", "", true);
        // Only the shortcut is dropped; its group is kept even if no items remain.
        if (I.GUID == GUID_NULL) continue;
        if (FindXMLAttribute(ItemNode, "Caption", "")) I.Caption = ReadXMLString(ItemNode, "Caption", "", true);
        G.Items.push_back(std::move(I));
      }
      D.Favorites->push_back(std::move(G));
    }
    D.ActiveGroup = ReadXMLString(Favorites, "ActiveGroup", "", true);
  }
  D.CurrentAppItem = ReadXMLGUID(Section, "CurrentAppItem", "", false);
  return D;
}

void WriteDesktopProfile(const TpulXMLNode& Section, bool Main, const TgarDesktopProfileData& Data) {
  WriteXMLBoolean(Section, "FavoritesVisible", "", Data.FavoritesVisible.value_or(true));
  WriteXMLInteger(Section, "FavoritesWidth", "", Data.FavoritesWidth);
  WriteXMLBoolean(Section, "ApplicationsVisible", "", Data.ApplicationsVisible.value_or(false));
  WriteXMLInteger(Section, "ApplicationsWidth", "", Data.ApplicationsWidth);
  WriteXMLBoolean(Section, "HideInaccessable", "", Data.HideInaccessable.value_or(false));
  if (!Main) return;
  TpulXMLNode Favorites = FindXMLChild(Section, "Favorites", "");
  // Attributes are cleared along with the children because ActiveGroup is written below only when
  // non-empty; otherwise an old value would survive.
  if (Favorites) {
    ClearXMLChildNodes(Favorites);
    RemoveXMLAttributes(Favorites);
  } else {
    Favorites = AddXMLChild(Section, "Favorites", "");
  }
  if (Data.Favorites)
    for (const TgarDesktopFavoriteGroup& G : *Data.Favorites) {
      TpulXMLNode GroupNode = AddXMLChild(Favorites, "Group", "");
      WriteXMLString(GroupNode, "Caption", "", G.Caption, true);
      WriteXMLInteger(GroupNode, "IconType", "", G.IconType, true);
      for (const TgarDesktopFavoriteItem& I : G.Items) {
        TpulXMLNode ItemNode = AddXMLChild(GroupNode, "Item", "");
        WriteXMLGUID(ItemNode, "GUID", "", I.GUID, true);
        WriteXMLString(ItemNode, "Caption", "", I.Caption.value_or(std::string()), true);
      }
    }
  if (!Data.ActiveGroup.empty()) WriteXMLString(Favorites, "ActiveGroup", "", Data.ActiveGroup, true);
  WriteXMLGUID(Section, "CurrentAppItem", "", Data.CurrentAppItem);
}
