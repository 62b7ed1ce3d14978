// The grid select dialog with a group tree on its left: the tree lists the groups of a
// hierarchical reference book under a top node "Все", and the focused group narrows every level
// of the grid to the records in that group ("Включая подгруппы": or in any group below it). A
// record's groups come from a nested dataset of its record (the group list) unless the concrete
// dialog filters by a field of its own. The tree starts hidden; opening it widens the dialog
// around its centre by the tree's width, closing it narrows the dialog again.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "framework/select/garGridSelectDlg.h"

class QCheckBox;
class QMenu;
class QPoint;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

class TgarSelectTreeGridDialog : public TgarGridSelectDialog {
  Q_OBJECT
public:
  explicit TgarSelectTreeGridDialog(QWidget* Owner = nullptr);
  ~TgarSelectTreeGridDialog() override;

  QWidget* pTree;
  QTreeWidget* FilterTree;
  QCheckBox* cbIncludeChildren;
  // The handle between the tree and the grid: a click opens or closes the tree, a drag moves the
  // tree's edge.
  QToolButton* spTreeGrid;
  // The group tree's menu: expand, collapse and refresh its groups.
  QMenu* pmFilterTree;
  // Shows the menu instead of popping it up (tests); the point is global.
  std::function<void(QMenu* Menu, const QPoint& At)> OnFilterTreeMenu;

  bool GroupTreeOpen() const;
  void SetGroupTreeOpen(bool Open);
  // The tree's width as a drag of its edge sets it, kept within what leaves the grid its room.
  void SetGroupTreeWidth(int Width);
  // The group tree is the active control: the expand, collapse and refresh actions act on it.
  bool GroupTreeActive() const;
  // The tree's menu at a point of its viewport ((-1, -1): the tree's centre).
  void ShowFilterTreeMenu(const QPoint& At);
  // The groups read again (Refresh: from the server); expanded groups stay expanded and the
  // focused group focused while they exist.
  void RebuildGroupTree(bool Refresh);
  // The group node of a key (nullptr: none); the top node has no key.
  QTreeWidgetItem* FindGroupNode(const Variant& Key) const;
  void FocusGroup(const Variant& Key);

  // No group with a key is focused ("Все"): every record passes.
  bool IsGroupFilterOff() const;
  // The key is the focused group's, or, with "Включая подгруппы", a group's below it.
  bool IsInFocusedGroup(const Variant& GroupKey) const;

  // ---- what the concrete dialogs give ----
  // The nested dataset field of a level's records that lists their groups, and its group key
  // field; empty: the level has no group list.
  virtual std::string GetGroupListFieldName(TDC* /*Controller*/) { return {}; }
  virtual std::string GetGroupListKeyFieldName(TDC* /*Controller*/) { return {}; }
  virtual std::string GetGroupKeyFieldName() { return "Id"; }
  virtual std::string GetGroupParentFieldName() { return "ParentId"; }
  // The groups' dataset (opened here when closed, and closed again after reading).
  virtual TDataSet* GetGroupDataSet() = 0;
  // The node of the current group record: its caption (by default the group's "Name" or
  // "ShortName") and whatever the dialog shows more.
  virtual void SetupGroupNode(QTreeWidgetItem* Node, TDataSet* Groups);

  void SetupDataControllers() override;
  void OpenData() override;
  void DoFilterRecord(TDC* Controller, int Record, bool& Accept) override;

protected:
  // The levels shown again after the group filter changed.
  void RefilterLevels();
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  void LoadGroupTree(TDataSet* Groups);
  void LoadGroupLists();
  void ReadGroupTree(bool Refresh);
  void GroupFocusChanged();
  void UpdateFocusedKeys();
  Variant NodeKey(const QTreeWidgetItem* Node) const;
  std::vector<Variant> FNodeKeys;  // a node's data is its key's index here
  // The focused group's key and its descendants' (as texts), for the filter.
  std::set<std::string> FFocusedKeys;
  bool FFilterOff = true;
  // The group keys of each level's records, by the record's key (as text).
  std::map<const TDC*, std::map<std::string, std::vector<std::string>>> FGroupLists;
  int FRememberedWidth = 0;
  int FEdgePressX = -2147483647 - 1;
  int FEdgePressWidth = 0;
  bool FEdgeDragged = false;
};
