/*
 * Puts a tree of groups beside the selection grid and narrows the grid to the records of the
 * focused group. ReadGroupTree fills the tree from the group dataset, UpdateFocusedKeys turns the
 * current node into a set of group keys, and DoFilterRecord checks each record's own groups,
 * gathered by LoadGroupLists, against that set. Whatever changes the set or the lists has to be
 * followed by RefilterLevels, or the grid keeps showing the former choice. The tree starts hidden;
 * the narrow button between the two opens and closes it, and dragging that button resizes it.
 */
#include "framework/select/garSelectTreeGridDlg.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <functional>

#include "clientdata/pulDBClient.h"
#include "controls/pulActions.h"
#include "controls/pulVclUtils.h"
#include "runtime/pulVariants.h"

namespace {

// Wide enough for a nested organisation's or group's name; longer names scroll.
constexpr int TreeWidth = 250;
// How narrow a drag of the edge may make the tree and the grid.
constexpr int MinTreeWidth = 120;
constexpr int MinGridWidth = 200;
constexpr int KeyRole = Qt::UserRole + 1;

// Keys are compared as text throughout, so a group key matches even when two datasets hold it in
// different types. An empty or null key becomes the empty string, which stands for no group.
std::string KeyText(const Variant& Key) { return VarIsEmptyValue(Key) ? std::string() : VarToStr(Key); }

// Adds the keys of all nodes below Node, at any depth, but not the key of Node itself; the caller
// adds that one.
void CollectKeys(const QTreeWidgetItem* Node, const std::vector<Variant>& Keys, std::set<std::string>& Into) {
  for (int I = 0; I < Node->childCount(); ++I) {
    const QTreeWidgetItem* Child = Node->child(I);
    const int Index = Child->data(0, KeyRole).toInt();
    // A node stores a position in Keys and not the key, so the position is checked before use.
    if (Index >= 0 && size_t(Index) < Keys.size()) Into.insert(KeyText(Keys[size_t(Index)]));
    CollectKeys(Child, Keys, Into);
  }
}

}  // namespace

TgarSelectTreeGridDialog::TgarSelectTreeGridDialog(QWidget* Owner) : TgarGridSelectDialog(Owner) {
  auto* Box = qobject_cast<QVBoxLayout*>(ClientArea()->layout());
  auto* pTreeGrid = new QWidget(ClientArea());
  pTreeGrid->setObjectName("pTreeGrid");
  auto* Row = new QHBoxLayout(pTreeGrid);
  Row->setContentsMargins(0, 0, 0, 0);
  Row->setSpacing(0);
  pTree = new QWidget(pTreeGrid);
  pTree->setObjectName("pTree");
  pTree->setFixedWidth(TreeWidth);
  auto* TreeColumn = new QVBoxLayout(pTree);
  TreeColumn->setContentsMargins(0, 0, 0, 0);
  FilterTree = new QTreeWidget(pTree);
  FilterTree->setObjectName("FilterTree");
  FilterTree->setColumnCount(1);
  FilterTree->setHeaderLabels({QString::fromUtf8("Группы")});
  FilterTree->header()->setStretchLastSection(false);
  FilterTree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  FilterTree->setSortingEnabled(true);
  FilterTree->sortByColumn(0, Qt::AscendingOrder);
  FilterTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  TreeColumn->addWidget(FilterTree, 1);
  cbIncludeChildren = new QCheckBox(QString::fromUtf8("Включая подгруппы"), pTree);
  cbIncludeChildren->setObjectName("cbIncludeChildren");
  cbIncludeChildren->setChecked(true);
  cbIncludeChildren->setFixedHeight(25);
  TreeColumn->addWidget(cbIncludeChildren);
  spTreeGrid = new QToolButton(pTreeGrid);
  spTreeGrid->setObjectName("spTreeGrid");
  spTreeGrid->setFixedWidth(8);
  spTreeGrid->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  spTreeGrid->setToolTip(QString::fromUtf8("Группы"));
  Row->addWidget(pTree);
  Row->addWidget(spTreeGrid);
  // The grid already sits in the client area's layout; it is taken out there and put back inside
  // pTreeGrid, next to the tree.
  if (Box) Box->removeWidget(Grid);
  Grid->setParent(pTreeGrid);
  Row->addWidget(Grid, 1);
  if (Box) Box->addWidget(pTreeGrid, 1);
  pTree->hide();
  spTreeGrid->setArrowType(Qt::RightArrow);

  connect(spTreeGrid, &QToolButton::clicked, this, [this] { SetGroupTreeOpen(!GroupTreeOpen()); });
  spTreeGrid->installEventFilter(this);
  // Connected only now, after the check box got its initial state above, so building the dialog
  // does not set off a refilter.
  connect(FilterTree, &QTreeWidget::currentItemChanged, this, [this] { GroupFocusChanged(); });
  connect(cbIncludeChildren, &QCheckBox::toggled, this, [this] { GroupFocusChanged(); });

  // With the group tree active, expanding, collapsing and refreshing concern its groups; otherwise
  // the actions go to the active control as usual.
  auto ForTree = [this](TpulAction* A, std::function<void()> OnTree) {
    A->OnUpdate = [this, A](QObject*) {
      // The test is made at each update and again at each execution, because the focus can move
      // between the tree and the grid at any time.
      if (GroupTreeActive())
        A->setEnabled(true);
      else if (!A->SendUpdateToFocusedControl())
        A->setEnabled(false);
    };
    A->OnExecute = [this, A, OnTree = std::move(OnTree)](QObject*) {
      if (GroupTreeActive())
        OnTree();
      else
        A->SendToFocusedControl();
    };
  };
  ForTree(aExpandAll, [this] { FilterTree->expandAll(); });
  ForTree(aCollapseAll, [this] { FilterTree->collapseAll(); });
  // Unlike the first load, this also rereads a group dataset that is already open and then
  // refilters the grid.
  ForTree(aRefresh, [this] { RebuildGroupTree(true); });
  pmFilterTree = new QMenu(this);
  pmFilterTree->setObjectName("pmFilterTree");
  for (TpulAction* A : {aExpandAll, aCollapseAll, aRefresh}) pmFilterTree->addAction(A);
  FilterTree->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FilterTree, &QWidget::customContextMenuRequested, this, [this](const QPoint& At) { ShowFilterTreeMenu(At); });
}

bool TgarSelectTreeGridDialog::GroupTreeActive() const {
  // An open tree is not enough: the focus must be on it or on a widget inside it. With the focus
  // in the grid, the shared actions serve the grid.
  return GroupTreeOpen() && focusWidget() && (focusWidget() == FilterTree || FilterTree->isAncestorOf(focusWidget()));
}

void TgarSelectTreeGridDialog::ShowFilterTreeMenu(const QPoint& At) {
  // The menu is the tree's while it shows.
  FilterTree->setFocus();
  // Has to follow setFocus: the actions look at GroupTreeActive, and before that they could still
  // be enabled or disabled for the grid.
  for (TpulAction* A : {aExpandAll, aCollapseAll, aRefresh}) A->Update();
  // A point with both coordinates negative is no place in the tree, so the menu opens at the
  // centre of the viewport.
  const QPoint Where = At.x() < 0 && At.y() < 0 ? FilterTree->viewport()->rect().center() : At;
  // A handler takes over showing the menu completely; it gets the menu and the position in screen
  // coordinates.
  if (OnFilterTreeMenu) {
    OnFilterTreeMenu(pmFilterTree, FilterTree->viewport()->mapToGlobal(Where));
    return;
  }
  pmFilterTree->popup(FilterTree->viewport()->mapToGlobal(Where));
}

bool TgarSelectTreeGridDialog::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == spTreeGrid && GroupTreeOpen()) {
    // The filter sees events of other kinds too, so Mouse may be used only inside the mouse cases
    // below.
    auto* Mouse = static_cast<QMouseEvent*>(Event);
    switch (Event->type()) {
    case QEvent::MouseButtonPress:
      if (Mouse->button() == Qt::LeftButton) {
        // Screen coordinates are used because the button moves along with the edge, which would
        // shift positions measured inside it.
        FEdgePressX = Mouse->globalPosition().toPoint().x();
        FEdgePressWidth = pTree->width();
        FEdgeDragged = false;
      }
      break;
    case QEvent::MouseMove:
      if ((Mouse->buttons() & Qt::LeftButton) && FEdgePressX != INT_MIN) {
        const int Dx = Mouse->globalPosition().toPoint().x() - FEdgePressX;
        // Movement under 3 pixels still counts as a click, so a slightly unsteady hand can close
        // the tree. Once the drag has begun, small distances count too, which lets the edge return
        // to where it started.
        if (FEdgeDragged || std::abs(Dx) >= 3) {
          FEdgeDragged = true;
          // The distance is added to the width at the press, not to the current width. Pressed at
          // x 500 with a width of 250, the pointer at 540 gives 290, however many moves came
          // between.
          SetGroupTreeWidth(FEdgePressWidth + Dx);
        }
        return true;
      }
      break;
    case QEvent::MouseButtonRelease:
      // INT_MIN means that no press is being followed, so later moves are left to the button.
      FEdgePressX = INT_MIN;
      // The release that ends a drag of the edge is no click.
      if (FEdgeDragged) {
        FEdgeDragged = false;
        // The button saw the press but will not see this release, so it would stay pressed in
        // without this.
        spTreeGrid->setDown(false);
        return true;
      }
      break;
    default:
      break;
    }
  }
  return TgarGridSelectDialog::eventFilter(Watched, Event);
}

void TgarSelectTreeGridDialog::SetGroupTreeWidth(int Width) {
  // The grid keeps room for its columns' start; the tree for its check box.
  const int Max = std::max(MinTreeWidth, pTree->width() + Grid->width() - MinGridWidth);
  pTree->setFixedWidth(std::clamp(Width, MinTreeWidth, Max));
}

TgarSelectTreeGridDialog::~TgarSelectTreeGridDialog() = default;

// Asks for the hidden flag and not for visibility, so the answer is right even before the dialog
// itself is shown.
bool TgarSelectTreeGridDialog::GroupTreeOpen() const { return !pTree->isHidden(); }

void TgarSelectTreeGridDialog::SetGroupTreeOpen(bool Open) {
  if (Open == GroupTreeOpen()) return;
  const int Width = pTree->width() > 0 && pTree->isVisible() ? pTree->width() : TreeWidth;
  // The dialog keeps its centre: it grows or shrinks by the tree's width on both sides.
  const QRect R = geometry();
  pTree->setVisible(Open);
  spTreeGrid->setArrowType(Open ? Qt::LeftArrow : Qt::RightArrow);
  if (Open) {
    setGeometry(R.x() - Width / 2, R.y(), R.width() + Width, R.height());
  } else {
    FRememberedWidth = Width;
    // The width never goes below the dialog's minimum.
    setGeometry(R.x() + FRememberedWidth / 2, R.y(), std::max(minimumWidth(), R.width() - FRememberedWidth), R.height());
  }
}

Variant TgarSelectTreeGridDialog::NodeKey(const QTreeWidgetItem* Node) const {
  // No node, the top node with its index of -1, and an index out of range all give Null, which the
  // filter treats as no group chosen.
  if (!Node) return Variant::Null();
  const int Index = Node->data(0, KeyRole).toInt();
  return Index >= 0 && size_t(Index) < FNodeKeys.size() ? FNodeKeys[size_t(Index)] : Variant::Null();
}

QTreeWidgetItem* TgarSelectTreeGridDialog::FindGroupNode(const Variant& Key) const {
  // A null key becomes the empty string and so matches the top node, which makes FocusGroup with
  // Null a way to show all records.
  const std::string Wanted = KeyText(Key);
  for (QTreeWidgetItemIterator It(FilterTree); *It; ++It)
    if (KeyText(NodeKey(*It)) == Wanted) return *It;
  return nullptr;
}

void TgarSelectTreeGridDialog::FocusGroup(const Variant& Key) {
  // An unknown key leaves the current node as it is. A change of node reaches GroupFocusChanged
  // through the tree's signal.
  if (QTreeWidgetItem* Node = FindGroupNode(Key)) FilterTree->setCurrentItem(Node);
}

bool TgarSelectTreeGridDialog::IsGroupFilterOff() const { return FFilterOff; }

bool TgarSelectTreeGridDialog::IsInFocusedGroup(const Variant& GroupKey) const {
  // With the filter off FFocusedKeys is empty, so the flag has to be asked first.
  return FFilterOff || FFocusedKeys.count(KeyText(GroupKey)) > 0;
}

void TgarSelectTreeGridDialog::SetupGroupNode(QTreeWidgetItem* Node, TDataSet* Groups) {
  TField* Name = Groups->FindField("Name");
  // ShortName stands in when Name is absent or null. With neither field the node's text stays
  // empty.
  if (!Name || Name->IsNull()) Name = Groups->FindField("ShortName");
  if (Name) Node->setText(0, QString::fromStdString(Name->AsString()));
}

void TgarSelectTreeGridDialog::LoadGroupTree(TDataSet* Groups) {
  struct TGroup {
    Variant Key;
    std::string Parent;
    QTreeWidgetItem* Node = nullptr;
  };
  // Two passes are needed because a group may come before its parent in the dataset: the first
  // creates the nodes, the second links them.
  std::vector<TGroup> All;
  std::map<std::string, size_t> ByKey;
  TField* KeyField = Groups->FieldByName(GetGroupKeyFieldName());
  TField* ParentField = Groups->FieldByName(GetGroupParentFieldName());
  // The top node must already be in the tree, since groups without a parent are hung from it.
  auto* Top = FilterTree->topLevelItem(0);
  for (Groups->First(); !Groups->Eof(); Groups->Next()) {
    TGroup G;
    G.Key = KeyField->Value();
    G.Parent = KeyText(ParentField->Value());
    G.Node = new QTreeWidgetItem;
    FNodeKeys.push_back(G.Key);
    // The node holds the key's position in FNodeKeys, so that list must not be reordered or
    // cleared while the nodes live.
    G.Node->setData(0, KeyRole, int(FNodeKeys.size() - 1));
    SetupGroupNode(G.Node, Groups);
    G.Node->setToolTip(0, G.Node->text(0));
    ByKey[KeyText(G.Key)] = All.size();
    All.push_back(std::move(G));
  }
  // A group whose parent is missing (or none) hangs from the top node.
  for (TGroup& G : All) {
    auto Parent = G.Parent.empty() ? ByKey.end() : ByKey.find(G.Parent);
    // A group that names itself as its parent goes to the top node too, since a node cannot be its
    // own child.
    QTreeWidgetItem* Owner = Parent == ByKey.end() || All[Parent->second].Node == G.Node ? Top : All[Parent->second].Node;
    Owner->addChild(G.Node);
  }
}

void TgarSelectTreeGridDialog::RebuildGroupTree(bool Refresh) {
  {
    // Clearing and refilling change the current item several times; blocked signals keep
    // GroupFocusChanged from refiltering against a half-built tree.
    const QSignalBlocker Block(FilterTree);
    ReadGroupTree(Refresh);
  }
  if (Refresh) RefilterLevels();
}

void TgarSelectTreeGridDialog::ReadGroupTree(bool Refresh) {
  std::set<std::string> Expanded;
  std::string Focused;
  const bool Had = FilterTree->topLevelItemCount() > 0;
  if (Had) {
    // Nodes do not survive the reload, so the focus and the open nodes are remembered by key and
    // looked up again afterwards.
    Focused = KeyText(NodeKey(FilterTree->currentItem()));
    for (QTreeWidgetItemIterator It(FilterTree); *It; ++It)
      if ((*It)->parent() && (*It)->childCount() > 0 && (*It)->isExpanded()) Expanded.insert(KeyText(NodeKey(*It)));
  }
  FilterTree->clear();
  FNodeKeys.clear();
  auto* Top = new QTreeWidgetItem(FilterTree);
  Top->setText(0, QString::fromUtf8("Все"));
  // The index -1 makes NodeKey answer Null for this node, and that is what turns the filter off
  // when it is current.
  Top->setData(0, KeyRole, -1);
  TDataSet* Groups = GetGroupDataSet();
  bool Opened = false;
  try {
    if (Groups) {
      if (!Groups->Active()) {
        Groups->Open();
        // Only a dataset opened here is closed again; one that was already open stays open for its
        // other users.
        Opened = true;
      } else if (Refresh) {
        Groups->Refresh();
      }
      // Sorting is off while nodes are added, so the tree is sorted once at the end and not at
      // each insertion.
      FilterTree->setSortingEnabled(false);
      LoadGroupTree(Groups);
      FilterTree->setSortingEnabled(true);
      if (Opened) Groups->Close();
    }
  } catch (...) {
    // A failed load must leave sorting on and the dataset as it was found before the error goes on
    // to the caller.
    FilterTree->setSortingEnabled(true);
    if (Opened) Groups->Close();
    throw;
  }
  Top->setExpanded(true);
  // The focus falls back to the top node when the remembered group is gone, so the grid then shows
  // all records.
  QTreeWidgetItem* Focus = Top;
  for (QTreeWidgetItemIterator It(FilterTree); *It; ++It) {
    if (*It == Top) continue;
    const std::string Key = KeyText(NodeKey(*It));
    // On the first load there is nothing to restore, and the groups keep their initial state.
    if (Had) (*It)->setExpanded(Expanded.count(Key) > 0);
    if (!Focused.empty() && Key == Focused) Focus = *It;
  }
  FilterTree->setCurrentItem(Focus);
  // Called directly because the tree's signals are blocked here and GroupFocusChanged does not
  // run.
  UpdateFocusedKeys();
}

void TgarSelectTreeGridDialog::GroupFocusChanged() {
  // The keys come first, because DoFilterRecord reads them when the levels are filtered again.
  UpdateFocusedKeys();
  SetTemporaryCursor(crHourGlass);
  RefilterLevels();
}

void TgarSelectTreeGridDialog::UpdateFocusedKeys() {
  const QTreeWidgetItem* Node = FilterTree->currentItem();
  const Variant Key = NodeKey(Node);
  FFocusedKeys.clear();
  FFilterOff = !Node || VarIsEmptyValue(Key);
  if (!FFilterOff) {
    FFocusedKeys.insert(KeyText(Key));
    // With group 7 under 5 and 9 under 7, focusing 5 gives 5, 7 and 9 with the box checked, and
    // only 5 without it.
    if (cbIncludeChildren->isChecked()) CollectKeys(Node, FNodeKeys, FFocusedKeys);
  }
}

void TgarSelectTreeGridDialog::RefilterLevels() {
  for (int I = 0; I < GetDataControllerCount(); ++I) GetDataController(I)->Rebuild();
  RefreshViews();
  // OK follows whether a record is left to pick.
  UpdateActionsOf(this);
}

void TgarSelectTreeGridDialog::SetupDataControllers() {
  RebuildGroupTree(false);
  TgarGridSelectDialog::SetupDataControllers();
}

void TgarSelectTreeGridDialog::OpenData() {
  TgarGridSelectDialog::OpenData();
  // Has to follow the base call, since only active datasets are read. The refilter comes last,
  // because a level without lists lets its records through.
  LoadGroupLists();
  RefilterLevels();
}

void TgarSelectTreeGridDialog::LoadGroupLists() {
  FGroupLists.clear();
  for (int I = 0; I < GetDataControllerCount(); ++I) {
    TDC* C = GetDataController(I);
    const std::string ListField = GetGroupListFieldName(C), KeyField = GetGroupListKeyFieldName(C);
    auto* Data = dynamic_cast<TpulCustomClientDataSet*>(C->DataSet());
    // A level skipped here gets no entry in FGroupLists, and DoFilterRecord then leaves its
    // records unfiltered.
    if (ListField.empty() || KeyField.empty() || !Data || !Data->Active() || !Data->FindField(ListField)) continue;
    auto& Lists = FGroupLists[C];
    // A cursor of our own: the level's dataset keeps its record and filter.
    TpulClientDataSet Records;
    Records.CloneCursor(Data, true);
    // Declared after Records and so destroyed before it, while the dataset it is attached to still
    // exists.
    TpulClientDataSet Groups;
    Groups.SetDataSetDataSet(&Records);
    Groups.SetDataSetFieldName(ListField);
    Groups.Open();
    TField* Key = Records.FieldByName(C->KeyFieldNames());
    for (Records.First(); !Records.Eof(); Records.Next()) {
      // Creates the entry even when the record has no groups; its list then stays empty.
      std::vector<std::string>& List = Lists[KeyText(Key->Value())];
      // The nested dataset follows the current record of Records, so it is walked from its start
      // for each one.
      for (Groups.First(); !Groups.Eof(); Groups.Next()) List.push_back(KeyText(Groups.FieldByName(KeyField)->Value()));
    }
  }
}

void TgarSelectTreeGridDialog::DoFilterRecord(TDC* Controller, int Record, bool& Accept) {
  // The base filter decides first; the group test can only reject more records, never bring one
  // back.
  TgarGridSelectDialog::DoFilterRecord(Controller, Record, Accept);
  if (!Accept || FFilterOff) return;
  const auto Level = FGroupLists.find(Controller);
  if (Level == FGroupLists.end()) return;
  // A record in no group is in none of them.
  const auto List = Level->second.find(KeyText(Controller->GetRecordKey(Record)));
  // One common group is enough: with 5 and 7 focused, a record in groups 3 and 7 stays and a
  // record only in 3 goes.
  Accept = List != Level->second.end() &&
           std::any_of(List->second.begin(), List->second.end(), [this](const std::string& K) { return FFocusedKeys.count(K) > 0; });
}
