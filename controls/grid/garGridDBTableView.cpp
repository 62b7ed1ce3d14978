/*
 * The code shows database records as a tree with group rows, master rows that open child views,
 * footers and in-place cell editors. The controller is the tree's model: user moves reach it
 * through currentChanged, and its own moves and row rebuilds come back as signals that restore
 * focus, groups and expanded masters. FSyncing marks focus changes made by the view itself, and
 * FHeaderMoving does the same for column moves, so that neither is taken for the user's act. An
 * expanded master row holds one detail host, whose views are copies of the child levels' pattern
 * views. The delegate picks, fills and reads the cell editors, and the free functions at the end
 * reach selected records and the record under an editor.
 */
#include "controls/grid/garGridDBTableView.h"
#include "controls/grid/garDBMLCtrls.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <set>

#include <QContextMenuEvent>

#include "controls/grid/garCtrls.h"
#include "controls/grid/garCustomEdit.h"
#include "controls/grid/garDropDownEdit.h"
#include "controls/grid/garDataGrid.h"
#include "controls/grid/garGridDetailChoice.h"
#include "controls/grid/garGridLayout.h"
#include "controls/grid/garImageComboLook.h"
#include "controls/grid/garMLCtrls.h"
#include "clientdata/pulDB.h"
#include "controls/pulApplication.h"
#include "controls/pulDialogs.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulVariants.h"
#include "controls/pulVclUtils.h"

namespace {
// A lookup cell's list as a table: the shown field first, then the column's further fields, each
// under its caption; the list is as wide as its columns.
void ShowLookupColumns(QComboBox* Box, const TgarGridColumn* Col) {
  // The cast is unchecked, so the box must still have the item model QComboBox makes for itself.
  // The items and their further columns must be in it already, because the widths below are
  // measured from them.
  auto* M = static_cast<QStandardItemModel*>(Box->model());
  QStringList Captions;
  // A field that is not found still gets a caption: its name is shown as it stands.
  TField* Shown = Col->LookupDataSet->FindField(Col->LookupListFieldName);
  Captions << QString::fromStdString(Shown ? Shown->DisplayLabel() : Col->LookupListFieldName);
  for (const auto& F : Col->LookupDropDownFields) Captions << QString::fromStdString(F.second);
  M->setHorizontalHeaderLabels(Captions);
  auto* T = new QTableView(Box);
  T->setObjectName(QStringLiteral("LookupEditorList"));
  T->setSelectionBehavior(QAbstractItemView::SelectRows);
  T->setSelectionMode(QAbstractItemView::SingleSelection);
  T->verticalHeader()->hide();
  T->setShowGrid(false);
  // The view gets the box's model here, so the columns can be measured only after this call.
  Box->setView(T);
  T->resizeColumnsToContents();
  int Width = 0;
  for (int K = 0; K < M->columnCount(); ++K) Width += T->columnWidth(K);
  // For columns of 120 and 80, a scroll bar of 16 and a frame of 1 the list asks for 120 + 80 + 16
  // + 2 = 218 pixels.
  T->setMinimumWidth(Width + T->verticalScrollBar()->sizeHint().width() + 2 * T->frameWidth());
}
// The map is built at the first call, so a factory can be registered while other static objects
// are still being set up.
std::map<TgarEditKind, TgarGridCellDelegate::TEditorFactory>& EditorFactories() {
  static std::map<TgarEditKind, TgarGridCellDelegate::TEditorFactory> M;
  return M;
}

// The first answer wins: an explicit kind, then a lookup, then the field's type. An integer column
// with a lookup dataset thus gets ekLookup and not ekNumber, and a column without a field falls
// back to text.
TgarEditKind EffectiveEditKind(const TgarGridColumn* C) {
  if (C->EditKind != ekAuto) return C->EditKind;
  if (C->LookupDataSet) return ekLookup;
  if (!C->Field) return ekText;
  switch (C->Field->DataType()) {
    case ftBoolean: return ekCheck;
    case ftDate: case ftDateTime: case ftTimeStamp: return ekDate;
    case ftSmallint: case ftInteger: case ftWord: case ftLargeint: case ftFloat: case ftCurrency: case ftBCD:
    case ftFMTBcd:
      return ekNumber;
    case ftMemo: return ekMemo;
    default: return dynamic_cast<const TpulMultiLanguageField*>(C->Field) ? ekMLText : ekText;
  }
}
}  // namespace

// ---- the detail host: one copy of each child level's view below an expanded master row ----------

class TgarGridDetailHost : public QWidget {
public:
  // The host is a child of the master's viewport, where DetailViews and UpdateDetailSize look for
  // it. The constructor builds every view and widget at once, hidden tabs included, so the levels
  // shown are settled here and a later change of them needs a Rebuild.
  TgarGridDetailHost(TgarGridDBTableView* Master, int MasterRecord) : QWidget(Master->viewport()), FMasterRecord(MasterRecord) {
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(16, 2, 2, 4);
    TgarDataGridLevel* Level = Master->Level();
    std::vector<TgarDataGridLevel*> Children;
    if (Level)
      for (TgarDataGridLevel* Child : Level->ChildLevels())
        if (LevelVisible(Child)) Children.push_back(Child);
    // A record may show one of the levels alone (its owner's choice); without tabs the first shows.
    if (TgarDataGridLevel* Chosen = ChosenDetailLevel(Level, Master->DataController(), MasterRecord))
      Children = {Chosen};
    else if (Children.size() > 1 && DetailTabsPosition(Level) == dtpNone)
      Children.resize(1);
    // Tabs exist only for two or more levels. A null FTabs therefore means that the content lies
    // directly in the host's own layout, and ShownLevel and sizeHint rely on that.
    QTabWidget* Tabs = Children.size() > 1 ? new QTabWidget(this) : nullptr;
    FTabs = Tabs;
    if (Tabs) {
      Tabs->setObjectName("DetailTabs");
      Layout->addWidget(Tabs);
    }
    for (TgarDataGridLevel* Child : Children) {
      // A level of the owner's widgets: the record's own widget in place of a view.
      if (const TgarDetailWidgetFactory* Make = DetailLevelWidget(Child)) {
        QWidget* Page = Tabs ? NewPage(Tabs) : this;
        QWidget* W = (*Make)(Page, Master, MasterRecord);
        // A factory may decline by returning null. The level then gets neither a tab nor an entry
        // in FTabLevels; the page is deleted only when it was made for the tab, since otherwise it
        // is the host itself.
        if (!W) {
          if (Page != this) delete Page;
          continue;
        }
        Page->layout()->addWidget(W);
        // A tab and its FTabLevels entry are added together, so that one index serves both. With
        // levels A, B and C where B gives no widget, the tabs are A = 0 and C = 1, and FTabLevels
        // is {A, C}.
        if (Tabs) Tabs->addTab(Page, QString::fromStdString(Child->Caption()));
        FWidgets.emplace_back(Child, W);
        FTabLevels.push_back(Child);
        continue;
      }
      TgarGridDBTableView* Pattern = Child->View();
      if (!Pattern) continue;
      QWidget* Page = Tabs ? NewPage(Tabs) : this;
      // The copy is linked to its level before use: without FLevel its keyPressEvent would hand
      // each key to the plain tree, and Grid() would be null.
      TgarGridDBTableView* Copy = Pattern->CreateSameKind(Page);
      Copy->FPattern = Pattern;
      Copy->FMasterView = Master;
      Copy->FLevel = Child;
      Copy->setObjectName(Pattern->objectName());
      // AssignFrom clears the copy's columns and makes them anew from the pattern with the same
      // identifiers, so columns of the pattern can later be matched to the copy's by ID.
      Copy->AssignFrom(Pattern);
      // A detail copy shows the records its level's view would (a level that hides some rows hides
      // them under every master row).
      Copy->DataController()->RecordFilter = Pattern->DataController()->RecordFilter;
      Copy->DataController()->SetKeyFieldNames(Pattern->DataController()->KeyFieldNames());
      // The lambda holds a bare pointer to the child level, so the level has to live as long as
      // the copy does. The copy's destructor drops the lambda.
      Copy->DataController()->ProviderHelperOf = [Child]() -> IgarDataControlProviderHelper* { return Child; };
      Copy->DataController()->SetDataSource(Pattern->DataController()->DataSource());
      Copy->DataController()->SetHasDetails(!Child->ChildLevels().empty());
      Copy->DataController()->SetDetailOf(Master->DataController(), MasterRecord);
      Copy->SyncHeader();
      Page->layout()->addWidget(Copy);
      if (Tabs) Tabs->addTab(Page, QString::fromStdString(Child->Caption()));
      FViews.push_back(Copy);
      FTabLevels.push_back(Child);
    }
    // Without tabs there is nothing to select and no tab hint to serve, so FOwner stays null for
    // such a host.
    if (!Tabs) return;
    // The record opens at its owner's tab (the user's pick under the record comes back over it).
    const auto Default = std::find(FTabLevels.begin(), FTabLevels.end(), DefaultDetailLevel(Level));
    // A default level that is not among the tabs leaves the first tab current.
    if (Default != FTabLevels.end()) Tabs->setCurrentIndex(int(Default - FTabLevels.begin()));
    // A tab's hint is its level's, asked as the hint shows.
    Tabs->tabBar()->installEventFilter(this);
    FOwner = Master;
  }
  // The filter sits on the tab bar and takes its tooltip events alone; the text is asked from the
  // level at that moment through DetailTabHint.
  bool eventFilter(QObject* Object, QEvent* Event) override {
    if (FTabs && Object == FTabs->tabBar() && Event->type() == QEvent::ToolTip && FOwner) {
      auto* Help = static_cast<QHelpEvent*>(Event);
      const int I = FTabs->tabBar()->tabAt(Help->pos());
      // tabAt gives -1 beside the tabs, which ends as an empty hint and hides a tooltip still on
      // the screen.
      const std::string Hint = I >= 0 && I < int(FTabLevels.size()) ? DetailTabHint(FOwner, FMasterRecord, FTabLevels[size_t(I)])
                                                                    : std::string();
      if (Hint.empty())
        QToolTip::hideText();
      else
        QToolTip::showText(Help->globalPos(), QString::fromStdString(Hint), FTabs->tabBar());
      // The event counts as handled even with an empty hint, so the tab bar does not go on to show
      // a tooltip of its own.
      return true;
    }
    return QWidget::eventFilter(Object, Event);
  }
  // Tab within the detail goes along its own widgets (the tabs, then the shown page); a widget's
  // parents would hand it to the master view, whose Tab moves between its cells.
  bool focusNextPrevChild(bool Next) override {
    // The search starts at the focused widget and follows the window's focus chain. The chain is a
    // ring, so coming back to the start ends the loop, and the base class then decides.
    QWidget* From = QApplication::focusWidget();
    if (From && isAncestorOf(From))
      for (QWidget* W = Next ? From->nextInFocusChain() : From->previousInFocusChain(); W && W != From;
           W = Next ? W->nextInFocusChain() : W->previousInFocusChain()) {
        // The chain runs through the whole window, so widgets outside this host are stepped over
        // and do not end the search.
        if (!isAncestorOf(W)) continue;
        // Widgets on a tab that is not shown are not visible, which keeps Tab on the current page.
        if (W->isVisible() && W->isEnabled() && (W->focusPolicy() & Qt::TabFocus)) {
          W->setFocus(Next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
          return true;
        }
      }
    return QWidget::focusNextPrevChild(Next);
  }
  // A tab's page: the level's view or widget, and what its owner puts under it.
  static QWidget* NewPage(QTabWidget* Tabs) {
    // The page is given its layout here because the constructor adds the content through
    // Page->layout().
    auto* Page = new QWidget(Tabs);
    auto* L = new QVBoxLayout(Page);
    L->setContentsMargins(0, 0, 0, 0);
    return Page;
  }
  // The view or widget a level shows in this detail.
  QWidget* WidgetOfLevel(const TgarDataGridLevel* L) const {
    for (TgarGridDBTableView* V : FViews)
      if (V->Level() == L) return V;
    for (const auto& [WL, W] : FWidgets)
      if (WL == L) return W;
    return nullptr;
  }
  // With tabs the answer follows the current tab; without them it is the single level shown. A
  // host that ended up with no content gives null.
  TgarDataGridLevel* ShownLevel() const {
    if (FTabs) {
      const int I = FTabs->currentIndex();
      return I >= 0 && I < int(FTabLevels.size()) ? FTabLevels[size_t(I)] : nullptr;
    }
    return FTabLevels.empty() ? nullptr : FTabLevels.front();
  }
  // The host an open record shows now (one replaced stays among the viewport's children until freed).
  static TgarGridDetailHost* OfRecord(const TgarGridDBTableView* Master, int MasterRecordIndex) {
    // The detail row is the first child of the master's data row, and the host is the widget set
    // on that row's first cell. A record with no row, or one that is closed, gives null.
    if (!Master || MasterRecordIndex < 0) return nullptr;
    const QModelIndex I = Master->DataController()->IndexOfRecord(MasterRecordIndex);
    return I.isValid() ? dynamic_cast<TgarGridDetailHost*>(Master->indexWidget(Master->DataController()->index(0, 0, I))) : nullptr;
  }
  // Replaces the hosts of the open records with new ones, so that a changed choice of levels takes
  // effect without collapsing the rows.
  static void Rebuild(TgarGridDBTableView* Master) {
    std::vector<QModelIndex> Open;
    // The open rows are collected first because replacing a host changes the very list of children
    // walked here. Comparing with OfRecord leaves out hosts that were replaced earlier but not yet
    // freed.
    for (QObject* Child : Master->viewport()->children())
      if (auto* Host = dynamic_cast<TgarGridDetailHost*>(Child); Host && OfRecord(Master, Host->FMasterRecord) == Host)
        Open.push_back(Master->DataController()->IndexOfRecord(Host->FMasterRecord));
    for (const QModelIndex& I : Open) {
      // The old host must be taken off first: CreateDetailWidget does nothing while the cell still
      // has a widget.
      Master->setIndexWidget(Master->DataController()->index(0, 0, I), nullptr);
      Master->CreateDetailWidget(I);
    }
  }
  // The tallest page decides the height, so switching tabs does not resize the row. A view with a
  // header of 24, three rows of 20 and a scroll bar of 16 needs 24 + 60 + 16 + 6 = 106. With a tab
  // bar of 28 the host asks for 106 + 32 + 6 = 144.
  QSize sizeHint() const override {
    // Rows the owner put under the views (a panel of the detail's own), in the detail or in a tab's
    // page, take their height too.
    auto Extras = [this](const QLayout* L) {
      int E = 0;
      for (int I = 0; L && I < L->count(); ++I) {
        QWidget* W = L->itemAt(I)->widget();
        // The tabs, the views and the levels' own widgets are left out because their heights are
        // counted separately; what remains is what the owner added.
        if (!W || W->isHidden() || W == FTabs || std::find(FViews.begin(), FViews.end(), W) != FViews.end() ||
            std::any_of(FWidgets.begin(), FWidgets.end(), [W](const auto& P) { return P.second == W; }))
          continue;
        E += W->sizeHint().height() + L->spacing();
      }
      return E;
    };
    // Without tabs this is 0, since the views then share the host's layout and its extras are
    // added once at the end. Counting them here too would add them twice.
    auto PageExtras = [&](const QWidget* W) { return FTabs && W->parentWidget() ? Extras(W->parentWidget()->layout()) : 0; };
    int H = 8;
    for (TgarGridDBTableView* V : FViews) {
      // The rows as the view draws them: its header, its rows (up to eight, then it scrolls).
      const int Rows = std::clamp(V->DataController()->rowCount(), 1, 8);
      // An empty view has no row to measure, so one row's height is estimated from the font. The
      // other case takes the larger of the measured row and the text height plus 4.
      const int RowH = V->DataController()->rowCount() > 0 ? std::max(V->sizeHintForRow(0), V->fontMetrics().height() + 4)
                                                          : V->fontMetrics().height() + 6;
      const int Header = V->header()->sizeHint().height();
      // The footer is tested relative to its view, because the host is often measured before it is
      // on the screen, when isVisible would be false.
      const int Footer = V->Footer()->isVisibleTo(V) ? V->Footer()->sizeHint().height() : 0;
      // A copy whose own rows are open (a room's places with their services) takes their details' height too.
      int Details = 0;
      // Nested details are added through their own sizeHint, so the height grows with each open
      // level below. Only the first eight rows are looked at, as in the row count above.
      if (TgarGridDBDataController* C = V->DataController(); C->HasDetails())
        for (int R = 0; R < std::min(C->rowCount(), 8); ++R)
          if (const QModelIndex I = C->index(R, 0); V->isExpanded(I))
            if (QWidget* W = V->indexWidget(C->index(0, 0, I))) Details += W->sizeHint().height();
      H = std::max(H, Header + Rows * RowH + Details + Footer + V->horizontalScrollBar()->sizeHint().height() + 6 + PageExtras(V));
    }
    // The owner's widgets are as tall as they ask.
    for (const auto& [Level, W] : FWidgets)
      if (W) H = std::max(H, W->sizeHint().height() + 6 + PageExtras(W));
    if (!FTabs) H += Extras(layout());
    return {200, H + (FTabs ? FTabs->tabBar()->sizeHint().height() + 4 : 0) + 6};
  }
  // Bare pointers: the views are children of this host or of its tab pages and are destroyed with
  // it.
  std::vector<TgarGridDBTableView*> FViews;
  // The levels in the order of their tabs (or the one shown alone).
  std::vector<TgarDataGridLevel*> FTabLevels;
  QPointer<TgarGridDBTableView> FOwner;
  // The widgets come from the owner's factory and may be deleted by the owner, hence the guarded
  // pointers. Readers have to test them for null.
  std::vector<std::pair<TgarDataGridLevel*, QPointer<QWidget>>> FWidgets;
  QTabWidget* FTabs = nullptr;
  // The index of the master's record, not of its row. OfRecord turns it into the row when the host
  // has to be found.
  int FMasterRecord;
};

namespace {
// A picture alone in a centred cell is drawn in the cell's middle (the style keeps a decoration at
// the side of its text, even of none).
class TgarGridPictureDelegate final : public TgarGridCellDelegate {
public:
  using TgarGridCellDelegate::TgarGridCellDelegate;
  // Only a cell with a picture, no text and centred alignment is drawn specially; the rest goes to
  // the style in one call. The option is filled once here, since calling the base paint would read
  // the cell a second time.
  void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    QStyleOptionViewItem Opt = Option;
    initStyleOption(&Opt, Index);
    const QStyle* Style = Opt.widget ? Opt.widget->style() : QApplication::style();
    if (!(Opt.features & QStyleOptionViewItem::HasDecoration) || !Opt.text.isEmpty() ||
        !(Opt.displayAlignment & Qt::AlignHCenter)) {
      // As the styled delegate paints, with the cell read once.
      Style->drawControl(QStyle::CE_ItemViewItem, &Opt, Painter, Opt.widget);
      return;
    }
    // The icon is set aside and removed from the option, so that the style draws the background,
    // selection and focus alone. Left in, the picture would appear twice.
    const QIcon Icon = Opt.icon;
    Opt.icon = QIcon();
    Opt.features &= ~QStyleOptionViewItem::HasDecoration;
    Style->drawControl(QStyle::CE_ItemViewItem, &Opt, Painter, Opt.widget);
    // A disabled cell takes the disabled icon even when it is selected.
    const QIcon::Mode Mode = !(Opt.state & QStyle::State_Enabled) ? QIcon::Disabled
                             : (Opt.state & QStyle::State_Selected) ? QIcon::Selected : QIcon::Normal;
    // alignedRect centres the decoration in the cell: a 16 by 16 picture in a cell of 60 by 20
    // starts at 22 pixels from the left and 2 from the top.
    Icon.paint(Painter, QStyle::alignedRect(Opt.direction, Qt::AlignCenter, Opt.decorationSize, Opt.rect),
               Qt::AlignCenter, Mode);
  }
};
}  // namespace

// ---- the view --------------------------------------------------------------------------------------

TgarGridDBTableView::TgarGridDBTableView(QWidget* Parent)
    : QTreeView(Parent), FController(new TgarGridDBDataController(this)) {
  // The view's own header is put in first, because the settings and connections below go to
  // whatever header() returns at that time.
  setHeader(new TgarGridHeaderView(this));
  FController->DisplayLanguageSource = [this] { return GetControlLanguage(this, 0); };
  setModel(FController);
  setItemDelegate(new TgarGridPictureDelegate(this));
  // This holds until rows arrive: ControllerRowsRebuilt switches it off for a view with details,
  // whose detail rows are taller than the others.
  setUniformRowHeights(true);
  setRootIsDecorated(false);
  setAllColumnsShowFocus(false);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                  QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  setTextElideMode(Qt::ElideRight);
  // The tree's own expanding is off because mouseDoubleClickEvent decides between opening a
  // document and toggling the master row.
  setExpandsOnDoubleClick(false);
  header()->setSectionsMovable(true);
  header()->setStretchLastSection(false);
  header()->setContextMenuPolicy(Qt::CustomContextMenu);
  // The footer starts hidden; SyncHeader shows it once the options or some column call for it.
  FFooter = new TgarGridFooter(this);
  FFooter->hide();
  FProfileHelper = std::make_unique<TgarProfileChildGridViewHelper>(this);
  // What has to survive a reset is saved while the old rows can still be read, and RowsRebuilt
  // puts it back on the new ones.
  connect(FController, &QAbstractItemModel::modelAboutToBeReset, this, [this] { ControllerAboutToReset(); });
  // This slot is connected before the ShowEditorIfAlways one for the same signal, and slots run in
  // that order. The editor is thus considered for the focus already restored.
  connect(FController, &TgarGridDBDataController::RowsRebuilt, this, [this] { ControllerRowsRebuilt(); });
  connect(FController, &TgarGridDBDataController::CurrentRecordMoved, this,
          [this](int R) { ControllerRecordMoved(R); });
  connect(FController, &QAbstractItemModel::dataChanged, this, [this] { FFooter->update(); });
  // The focused cell shows its editor with AlwaysShowEditor, also after a post or a cancel.
  connect(FController, &TgarGridDBDataController::RowsRebuilt, this, [this] { ShowEditorIfAlways(); });
  connect(this, &QTreeView::expanded, this, [this](const QModelIndex& I) { RowExpanded(I); });
  connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& I) { RowCollapsed(I); });
  connect(header(), &QHeaderView::sectionMoved, this,
          [this](int L, int O, int N) { HeaderSectionMoved(L, O, N); });
  connect(header(), &QHeaderView::sectionResized, this, [this](int L, int, int W) {
    // Hiding a section sizes it to 0 first: the column keeps its width for when it shows again.
    if (W == 0) return;
    // The user's width is stored in the column, since SyncHeader sets the sections from the
    // columns and would otherwise undo it.
    if (L < FController->ColumnCount()) FController->Column(L)->Width = W;
    FFooter->update();
  });
  connect(header(), &QHeaderView::sectionClicked, this, [this](int L) {
    if (L >= FController->ColumnCount()) return;
    TgarGridColumn* C = FController->Column(L);
    const bool Add = QApplication::keyboardModifiers() & Qt::ShiftModifier;
    // A click on an ascending column turns it to descending; a descending or unsorted one becomes
    // ascending. Shift passes Add, and the controller is left to combine the columns.
    FController->SortBy(C, C->SortOrder == soAscending ? soDescending : soAscending, Add);
  });
  connect(header(), &QWidget::customContextMenuRequested, this, [this](const QPoint& P) { HeaderContextMenu(P); });
}

TgarGridDBTableView::~TgarGridDBTableView() {
  // The controller's signals are cut before the view is taken apart, so that no slot runs on a
  // half-destroyed view. The helper callback goes too, because in a detail copy it holds a level
  // pointer.
  FController->disconnect(this);
  FController->ProviderHelperOf = nullptr;
}

void TgarGridDBTableView::SetLevel(TgarDataGridLevel* V) { FLevel = V; }

// A view without a level has no grid, which is why callers test the result.
TgarDataGrid* TgarGridDBTableView::Grid() const { return FLevel ? FLevel->Grid() : nullptr; }

// The flag is kept beside Qt's selection mode because SelectedRecords and SelectAllRows ask the
// flag.
void TgarGridDBTableView::SetMultiSelect(bool V) {
  FMultiSelect = V;
  setSelectionMode(V ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

// With ColumnMovingFirstFixed the stored number is used. Otherwise the fixed part is the run of
// columns before the first one that may move, in the shown order: not movable, not movable,
// movable gives 2.
int TgarGridDBTableView::FixedColumns() const {
  if (ColumnMovingFirstFixed) return FFixedColumns;
  for (int V = 0; V < FController->ColumnCount(); ++V)
    if (TgarGridColumn* C = ColumnAtVisibleIndex(V); C && C->Moving) return V;
  return 0;
}

// The call is ignored when the number is derived from the columns, as a stored value would not be
// read then. A negative number counts as 0.
void TgarGridDBTableView::SetFixedColumns(int V) {
  if (!ColumnMovingFirstFixed) return;
  FFixedColumns = std::max(0, V);
}

// With two fixed columns, the one at 1 may only stay at 1, while the one at 4 may go to 2 or
// further but not to 0 or 1. The handler is asked for columns outside the fixed part alone, and
// starts from that answer.
bool TgarGridDBTableView::CanChangeItemIndex(TgarGridColumn* Column, int NewIndex) {
  const int Fixed = FixedColumns();
  const int Old = VisibleIndexOf(Column);
  bool Allow = Old < Fixed ? NewIndex == Old : NewIndex >= Fixed;
  if (Old >= Fixed && OnCanChangeItemIndex) OnCanChangeItemIndex(this, Column, NewIndex, Allow);
  return Allow;
}

TgarGridColumn* TgarGridDBTableView::AddColumn(const std::string& FieldName, const std::string& Name) {
  TgarGridColumn* C = FController->AddColumn(FieldName, Name);
  SyncHeader();
  return C;
}

// The position counts hidden columns too, so it is a place in the header's order and not a number
// of columns seen on the screen. A column of another view gives -1.
int TgarGridDBTableView::VisibleIndexOf(TgarGridColumn* Column) const {
  const int L = FController->IndexOfColumn(Column);
  return L < 0 ? -1 : header()->visualIndex(L);
}

// The reverse of VisibleIndexOf. It gives null for a position outside the header, so loops over
// the shown order have to test the result.
TgarGridColumn* TgarGridDBTableView::ColumnAtVisibleIndex(int Index) const {
  const int L = header()->logicalIndex(Index);
  return L < 0 || L >= FController->ColumnCount() ? nullptr : FController->Column(L);
}

// Moves a column from code under the same rules as a drag. An unknown column or a position out of
// range gives false; a move to the place it already has succeeds without asking.
bool TgarGridDBTableView::MoveColumn(TgarGridColumn* Column, int NewIndex) {
  const int From = VisibleIndexOf(Column);
  if (From < 0 || NewIndex < 0 || NewIndex >= FController->ColumnCount()) return false;
  if (From == NewIndex) return true;
  if (!CanChangeItemIndex(Column, NewIndex)) return false;
  // moveSection emits sectionMoved at once. Without the flag HeaderSectionMoved would take it for
  // a drag, move the column back and ask a second time.
  FHeaderMoving = true;
  header()->moveSection(From, NewIndex);
  FHeaderMoving = false;
  return true;
}

TgarGridDBTableView* TgarGridDBTableView::CreateSameKind(QWidget* Parent) const { return new TgarGridDBTableView(Parent); }

// Skips CanChangeItemIndex, so the caller answers for the fixed columns. The former flag is put
// back rather than cleared, which lets it run inside another guarded move.
void TgarGridDBTableView::MoveSectionUnchecked(int From, int To) {
  const bool Was = FHeaderMoving;
  FHeaderMoving = true;
  header()->moveSection(From, To);
  FHeaderMoving = Was;
}

// Qt reports a drag after it has happened. For a drag from 1 to 4 the column goes back to 1, the
// question is asked, and on consent it goes to 4 again. CanChangeItemIndex needs the old place,
// since it reads the column's current position.
void TgarGridDBTableView::HeaderSectionMoved(int Logical, int OldVisual, int NewVisual) {
  if (FHeaderMoving || Logical >= FController->ColumnCount()) return;
  FHeaderMoving = true;
  header()->moveSection(NewVisual, OldVisual);  // ask first, with the column at its old place
  TgarGridColumn* C = FController->Column(Logical);
  if (CanChangeItemIndex(C, NewVisual)) header()->moveSection(OldVisual, NewVisual);
  FHeaderMoving = false;
  FFooter->update();
}

void TgarGridDBTableView::SetColumnVisible(TgarGridColumn* Column, bool Visible) {
  Column->Visible = Visible;
  SyncHeader();
}

namespace {

// The tree (the group rows' marks and texts) of a grouped view stands in its first column, or in
// the first shown one when that is hidden or grouped: a hidden one would leave them blank.
void PlaceTree(TgarGridDBTableView& View) {
  // The tree moves only in a grouped view whose first section is hidden. In other cases, and when
  // no section is shown at all, it stays at 0.
  QHeaderView* H = View.header();
  int Tree = 0;
  if (View.DataController()->Grouped() && H->count() > 0 && H->isSectionHidden(0))
    for (int V = 0; V < H->count(); ++V)
      if (const int L = H->logicalIndex(V); L >= 0 && !H->isSectionHidden(L)) {
        Tree = L;
        break;
      }
  if (View.treePosition() != Tree) View.setTreePosition(Tree);
}

}  // namespace

// Brings the header, the tree column and the footer in line with the columns' settings. Code that
// changes a column's visibility, width, grouping or footer has to call it for the change to show.
void TgarGridDBTableView::SyncHeader() {
  for (int L = 0; L < FController->ColumnCount(); ++L) {
    TgarGridColumn* C = FController->Column(L);
    // A grouped column is hidden because its values already stand in the group rows.
    header()->setSectionHidden(L, !C->Visible || C->GroupIndex >= 0);
    if (header()->sectionSize(L) != C->Width) header()->resizeSection(L, C->Width);
  }
  // This comes after the loop because it reads which sections are hidden.
  PlaceTree(*this);
  bool AnyFooter = false;
  for (int L = 0; L < FController->ColumnCount(); ++L) {
    const TgarGridColumn* C = FController->Column(L);
    AnyFooter = AnyFooter || C->FooterKind != skNone || !C->FooterAggregateName.empty();
  }
  FFooter->setVisible(OptionsView.Footer || AnyFooter);
  setRootIsDecorated(FController->Grouped() || FController->HasDetails());
  // The footer's visibility is set above, so the geometry pass can now reserve or give back its
  // strip.
  updateGeometries();
  FFooter->update();
}

// Sets each shown column to its widest text among at most MaxRows records, caption included. With
// a caption of 60 pixels, a header margin of 4 and a widest cell of 120, the caption needs 60 + 8
// + 22 = 90 and the cell 120 + 14 = 134, so the width is 134.
void TgarGridDBTableView::FitColumnsToTexts(int MaxRows, int MaxWidth) {
  const QFontMetrics Cells(font());
  const QFontMetrics Head(header()->font());
  // The rows shown, in their order (a filtered list measures only what it offers); grouped rows
  // hide their records under the groups, so the records are taken in their stored order then.
  std::vector<int> Records;
  if (FController->Grouped()) {
    for (int R = 0; R < std::min(FController->RecordCount(), MaxRows); ++R) Records.push_back(R);
  } else {
    for (int Row = 0; Row < std::min(FController->rowCount(), MaxRows); ++Row)
      if (const int R = FController->RecordIndexOf(FController->index(Row, 0)); R >= 0) Records.push_back(R);
  }
  // Room for the header's margins and sort mark, and for a cell's margins.
  const int HeadExtra = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header()) * 2 + 22;
  const int CellExtra = 14;
  for (int L = 0; L < FController->ColumnCount(); ++L) {
    TgarGridColumn* C = FController->Column(L);
    if (!C->Visible || C->GroupIndex >= 0) continue;
    int W = Head.horizontalAdvance(QString::fromStdString(C->EffectiveCaption())) + HeadExtra;
    if (C->EditKind == ekCheck || (C->EditKind == ekAuto && C->Field && C->Field->DataType() == ftBoolean)) {
      // A check box has no text to measure: the caption decides, with 24 pixels as the least.
      W = std::max(W, 24);
    } else {
      std::vector<std::string> Texts;
      if (C->Field) {
        // The whole column is read in one call. Texts has to line up with Records entry by entry,
        // because the loop below uses one index for both.
        FController->ReadColumn(C, Records, &Texts, nullptr);
      } else {
        // A column of computed texts has no stored values to read: its texts are asked for.
        for (int R : Records) Texts.push_back(FController->GetDisplayText(R, C));
      }
      // A picture or a colour mark drawn before the text takes its room too.
      const int Mark = (iconSize().isValid() ? iconSize().width() : style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this)) + 4;
      for (size_t I = 0; I < Texts.size(); ++I) {
        // The same record and column are asked for a decoration, so a picture adds its room only
        // to the cells that have one.
        const bool Decorated = FController->data(FController->IndexOfRecord(Records[I], L), Qt::DecorationRole).isValid();
        W = std::max(W, Cells.horizontalAdvance(QString::fromStdString(Texts[I])) + CellExtra + (Decorated ? Mark : 0));
      }
    }
    // The limit comes last and wins over the caption too, so a long caption may end up cut.
    C->Width = std::min(W, MaxWidth);
  }
  SyncHeader();
}

TgarGridColumn* TgarGridDBTableView::FocusedColumn() const {
  const QModelIndex I = currentIndex();
  if (!I.isValid() || I.column() >= FController->ColumnCount()) return nullptr;
  return FController->Column(I.column());
}

// Moves the focus within the current row. NoUpdate leaves the selection as it is, and FSyncing
// keeps currentChanged from acting as if the user had moved. Without a current row nothing
// happens.
void TgarGridDBTableView::SetFocusedColumn(TgarGridColumn* Column) {
  const int L = FController->IndexOfColumn(Column);
  const QModelIndex I = currentIndex();
  if (L < 0 || !I.isValid()) return;
  FSyncing = true;
  selectionModel()->setCurrentIndex(I.siblingAtColumn(L), QItemSelectionModel::NoUpdate);
  FSyncing = false;
}

// Assigning a view to itself must stop here, since ClearColumns would destroy the columns about to
// be copied.
void TgarGridDBTableView::AssignFrom(TgarGridDBTableView* Source) {
  if (!Source || Source == this) return;
  TgarGridDBDataController* S = Source->DataController();
  // Columns by identifier, in the source's shown order.
  std::vector<TgarGridColumn*> Order;
  // The shown order of the source becomes the column order of the target: a source showing C, A, B
  // gives columns 0 = C, 1 = A, 2 = B, and no section has to be moved.
  for (int V = 0; V < S->ColumnCount(); ++V)
    if (TgarGridColumn* C = Source->ColumnAtVisibleIndex(V)) Order.push_back(C);
  FController->ClearColumns();
  for (TgarGridColumn* C : Order) {
    // The identifier is passed on because ViewColumn matches a pattern's column to the copy's by
    // ID, not by position or name.
    TgarGridColumn* T = FController->AddColumn(C->FieldName, C->Name, C->ID);
    T->AssignSettings(*C);
  }
  // The numbering goes on from the source's, so that a column added later does not take an
  // identifier already in use.
  FController->SetNextColumnID(S->NextColumnID());
  OptionsBehavior = Source->OptionsBehavior;
  OptionsData = Source->OptionsData;
  OptionsView = Source->OptionsView;
  ColumnMovingFirstFixed = Source->ColumnMovingFirstFixed;
  // Written directly, because SetFixedColumns ignores the value when ColumnMovingFirstFixed is
  // off.
  FFixedColumns = Source->FFixedColumns;
  SetMultiSelect(Source->MultiSelect());
  OnCanChangeItemIndex = Source->OnCanChangeItemIndex;
  FController->ColumnsChanged();
  SyncHeader();
}

// ---- rows and records ----------------------------------------------------------------------------------

int TgarGridDBTableView::FocusedRecordIndex() const { return FController->RecordIndexOf(currentIndex()); }

// Moves the focus to a record for code or for the controller, keeping the focused column. FSyncing
// stops currentChanged from passing the move back to the controller, so FocusedRecordChanged is
// not emitted here. A record without a row gives false.
bool TgarGridDBTableView::FocusRecord(int RecordIndex, bool MakeVisible) {
  const int Col = currentIndex().isValid() ? currentIndex().column() : 0;
  const QModelIndex I = FController->IndexOfRecord(RecordIndex, Col);
  if (!I.isValid()) return false;
  // The row's groups are opened on the way up, as a row inside a closed one could not be shown.
  for (QModelIndex P = I.parent(); P.isValid(); P = P.parent()) expand(P);
  FSyncing = true;
  selectionModel()->setCurrentIndex(I, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  FSyncing = false;
  if (MakeVisible) scrollTo(I);
  return true;
}

// The first cell is the first one shown from the left, which need not be column 0 after a move or
// a hide. A focus already there is left alone.
void TgarGridDBTableView::FocusFirstCell() {
  const QModelIndex I = currentIndex();
  if (!I.isValid()) return;
  for (int Visual = 0; Visual < header()->count(); ++Visual) {
    const int Column = header()->logicalIndex(Visual);
    if (Column < 0 || isColumnHidden(Column)) continue;
    if (Column != I.column()) {
      FSyncing = true;
      selectionModel()->setCurrentIndex(I.siblingAtColumn(Column), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      FSyncing = false;
    }
    return;
  }
}

bool TgarGridDBTableView::IsGroupRowFocused() const { return FController->RowKind(currentIndex()) == rkGroup; }

// Gives record indexes in ascending order, which is not necessarily the order on the screen. A
// record reached twice, say through its own row and a selected group row, counts once: {7, 3, 7}
// becomes {3, 7}.
std::vector<int> TgarGridDBTableView::SelectedRecords(bool IncludeFocused) const {
  std::vector<int> L;
  // Without multi-selection the highlighted row is only the focus: nothing is selected.
  if (FMultiSelect)
    for (const QModelIndex& I : selectionModel()->selectedRows()) FController->CollectRowRecords(I, L);
  // The focused row is a fallback for an empty selection; it is not added to records that are
  // selected.
  if (L.empty() && IncludeFocused && currentIndex().isValid()) FController->CollectRowRecords(currentIndex(), L);
  std::sort(L.begin(), L.end());
  L.erase(std::unique(L.begin(), L.end()), L.end());
  return L;
}

// Counts highlighted rows, not records. Without multi-selection this can be 1 while
// SelectedRecords(false) is empty.
int TgarGridDBTableView::SelectedRowCount() const { return int(selectionModel()->selectedRows().size()); }

void TgarGridDBTableView::SelectAllRows() {
  if (FMultiSelect) selectAll();
}

void TgarGridDBTableView::ClearRowSelection() { selectionModel()->clearSelection(); }

// Cells are joined by tabs and rows by CR LF, with none after the last row, as spreadsheets take
// pasted text. Rows come in record order and cells in the shown column order. With no record at
// hand the clipboard text becomes empty.
void TgarGridDBTableView::CopySelectionToClipboard() {
  std::vector<int> Records = SelectedRecords(true);
  QStringList Lines;
  for (int R : Records) {
    QStringList Cells;
    for (int V = 0; V < FController->ColumnCount(); ++V) {
      TgarGridColumn* C = ColumnAtVisibleIndex(V);
      // Hidden sections are left out, and with them the grouped columns, which SyncHeader hides.
      if (!C || header()->isSectionHidden(FController->IndexOfColumn(C))) continue;
      Cells << QString::fromStdString(FController->GetDisplayText(R, C));
    }
    Lines << Cells.join('\t');
  }
  QApplication::clipboard()->setText(Lines.join("\r\n"));
}

void TgarGridDBTableView::ExpandAllRows() { expandAll(); }

// The wish is kept even while the controller makes no group footers; ControllerRowsRebuilt applies
// it once there are some.
void TgarGridDBTableView::SetGroupFootersHidden(bool Hidden) {
  if (FGroupFootersHidden == Hidden) return;
  FGroupFootersHidden = Hidden;
  if (FController->GroupFooters()) ApplyGroupFootersHidden({});
}

// Goes down through the groups and hides or shows their footer rows. It stops at the first row
// that is neither a footer nor a group, so the records under the lowest groups are not walked.
void TgarGridDBTableView::ApplyGroupFootersHidden(const QModelIndex& Parent) {
  for (int R = 0; R < FController->rowCount(Parent); ++R) {
    const QModelIndex I = FController->index(R, 0, Parent);
    const TgarGridRowKind Kind = FController->RowKind(I);
    if (Kind == rkGroupFooter) setRowHidden(R, Parent, FGroupFootersHidden);
    else if (Kind == rkGroup) ApplyGroupFootersHidden(I);
    else break;
  }
}
void TgarGridDBTableView::CollapseAllRows() { collapseAll(); }

bool TgarGridDBTableView::IsMasterRecordExpanded(int RecordIndex) const {
  const QModelIndex I = FController->IndexOfRecord(RecordIndex);
  return I.isValid() && isExpanded(I);
}

// The groups above the row are opened in either case, also when the record is to be collapsed. The
// detail itself is made by RowExpanded, which setExpanded reaches through the expanded signal.
void TgarGridDBTableView::ExpandMasterRecord(int RecordIndex, bool Expand) {
  const QModelIndex I = FController->IndexOfRecord(RecordIndex);
  if (!I.isValid()) return;
  for (QModelIndex P = I.parent(); P.isValid(); P = P.parent()) expand(P);
  setExpanded(I, Expand);
}

// The keys are kept up to date by RowExpanded and RowCollapsed, so they describe the open masters
// at this moment and not a copy taken at the last reset.
std::vector<Variant> TgarGridDBTableView::ExpandedMasterKeys() const { return FSavedExpanded; }

// Gives the views of the open details alone. Widgets made by a level's owner are found through
// DetailWidgetOfRecord.
std::vector<TgarGridDBTableView*> TgarGridDBTableView::DetailViews() const {
  std::vector<TgarGridDBTableView*> L;
  // The hosts among the viewport's children (a cell editor is a child of the viewport too: the
  // host has no meta-object of its own, so only a real type check tells them apart).
  for (QObject* Child : viewport()->children())
    if (auto* Host = dynamic_cast<TgarGridDetailHost*>(Child)) L.insert(L.end(), Host->FViews.begin(), Host->FViews.end());
  return L;
}

// A null Level accepts a view of any level, and the first one found for the record is returned.
TgarGridDBTableView* TgarGridDBTableView::DetailViewOfRecord(int MasterRecordIndex, TgarDataGridLevel* Level) const {
  for (TgarGridDBTableView* V : DetailViews())
    if (V->DataController()->MasterRecordIndex() == MasterRecordIndex && (!Level || V->Level() == Level)) return V;
  return nullptr;
}

// The widget is tested as well as the level, because its owner may have deleted it while the
// detail stays open.
QWidget* DetailWidgetOfRecord(const TgarGridDBTableView* Master, int MasterRecordIndex, const TgarDataGridLevel* Level) {
  if (const TgarGridDetailHost* Host = TgarGridDetailHost::OfRecord(Master, MasterRecordIndex))
    for (const auto& [L, W] : Host->FWidgets)
      if (L == Level && W) return W;
  return nullptr;
}

// To be called when the content of an open detail changes height. The layout pass asks the
// delegate's sizeHint again, which passes the host's new height to the row. A closed record needs
// nothing.
void UpdateDetailSize(TgarGridDBTableView* Master, int MasterRecordIndex) {
  if (!Master || !Master->IsMasterRecordExpanded(MasterRecordIndex)) return;
  for (QObject* Child : Master->viewport()->children())
    if (auto* Host = dynamic_cast<TgarGridDetailHost*>(Child); Host && Host->FMasterRecord == MasterRecordIndex)
      Host->updateGeometry();
  // The row takes the new height of its detail.
  Master->doItemsLayout();
}

namespace {
TgarGridDetailHost* HostOfRecord(const TgarGridDBTableView* Master, int MasterRecordIndex) {
  return TgarGridDetailHost::OfRecord(Master, MasterRecordIndex);
}
}  // namespace

TgarDataGridLevel* ShownDetailLevel(const TgarGridDBTableView* Master, int MasterRecordIndex) {
  const TgarGridDetailHost* Host = HostOfRecord(Master, MasterRecordIndex);
  return Host ? Host->ShownLevel() : nullptr;
}

// True means that the level is now the one shown, also when it stands alone without tabs. With
// tabs the switch fires currentChanged, so a choice made from code is remembered like the user's.
bool ShowDetailLevel(TgarGridDBTableView* Master, int MasterRecordIndex, TgarDataGridLevel* Level) {
  TgarGridDetailHost* Host = HostOfRecord(Master, MasterRecordIndex);
  if (!Host) return false;
  const auto It = std::find(Host->FTabLevels.begin(), Host->FTabLevels.end(), Level);
  if (It == Host->FTabLevels.end()) return false;
  if (Host->FTabs) Host->FTabs->setCurrentIndex(int(It - Host->FTabLevels.begin()));
  return true;
}

// The handler gets the widget that stands for the level under this record. An unopened record, a
// null level or a missing handler gives an empty hint.
std::string DetailTabHint(const TgarGridDBTableView* Master, int MasterRecordIndex, TgarDataGridLevel* Level) {
  const TgarGridDetailHost* Host = HostOfRecord(Master, MasterRecordIndex);
  QWidget* W = Host && Level ? Host->WidgetOfLevel(Level) : nullptr;
  std::string Hint;
  if (W && Level->OnDataHint) Level->OnDataHint(W, Hint);
  return Hint;
}

// findChildren goes down the whole tree of widgets, so detail copies that show this level are
// rebuilt as well as its own view.
void RebuildOpenDetails(TgarDataGridLevel* MasterLevel) {
  if (!MasterLevel || !MasterLevel->Grid()) return;
  for (TgarGridDBTableView* V : MasterLevel->Grid()->findChildren<TgarGridDBTableView*>())
    if (V->Level() == MasterLevel) TgarGridDetailHost::Rebuild(V);
}

// An opened record is remembered by key, since record indexes change when the rows are made again.
// The search beforehand avoids a second entry when an already saved record is opened anew.
void TgarGridDBTableView::RowExpanded(const QModelIndex& Index) {
  if (FController->RowKind(Index) == rkData) {
    const Variant Key = FController->GetRecordKey(FController->RecordIndexOf(Index));
    if (std::none_of(FSavedExpanded.begin(), FSavedExpanded.end(), [&](const Variant& K) { return VarSameValues(K, Key); }))
      FSavedExpanded.push_back(Key);
    CreateDetailWidget(Index);
  }
  // Spans belong to rows under a given parent, so the subgroups get theirs as their group opens.
  if (FController->RowKind(Index) == rkGroup) UpdateSpans(Index);
}

// Forgets the record's key, so the next rebuild leaves it closed, and takes the host off the
// detail row. Collapsing a group does not touch the keys of the records in it.
void TgarGridDBTableView::RowCollapsed(const QModelIndex& Index) {
  if (FController->RowKind(Index) != rkData) return;
  const Variant Key = FController->GetRecordKey(FController->RecordIndexOf(Index));
  FSavedExpanded.erase(std::remove_if(FSavedExpanded.begin(), FSavedExpanded.end(),
                                      [&](const Variant& K) { return VarSameValues(K, Key); }),
                       FSavedExpanded.end());
  const QModelIndex D = FController->index(0, 0, Index);
  if (D.isValid()) setIndexWidget(D, nullptr);
}

// Puts a host on the detail row below an expanded record. It returns at once when the record has
// no such row or the row already has its widget, so repeated calls do no harm.
void TgarGridDBTableView::CreateDetailWidget(const QModelIndex& DataIndex) {
  const QModelIndex D = FController->index(0, 0, DataIndex);
  if (!D.isValid() || indexWidget(D)) return;
  // The detail row spans all columns, as the host would otherwise be squeezed into the first one.
  setFirstColumnSpanned(0, DataIndex, true);
  const int Record = FController->RecordIndexOf(DataIndex);
  auto* Host = new TgarGridDetailHost(this, Record);
  // The tab the user chose under a master row stays chosen when its rows are made again (a row
  // added to it, a save): kept by the master record's key, as the expanded rows are.
  if (QTabWidget* Tabs = Host->FTabs) {
    const QString Key = QString::fromStdString(VarToStr(FController->GetRecordKey(Record)));
    // The tab is remembered by its caption and not by its index, since the record may show other
    // levels next time. A caption that is no longer there leaves the tab the host opened with.
    const QString Chosen = property("garChosenDetailTabs").toMap().value(Key).toString();
    for (int I = 0; I < Tabs->count() && !Chosen.isEmpty(); ++I)
      if (Tabs->tabText(I) == Chosen) Tabs->setCurrentIndex(I);
    // Connected after the saved tab is set, so that restoring a choice does not write it back.
    connect(Tabs, &QTabWidget::currentChanged, this, [this, Tabs, Key](int Index) {
      // The property holds the whole map as one value, so it is read, changed and set again.
      QVariantMap Map = property("garChosenDetailTabs").toMap();
      Map[Key] = Tabs->tabText(Index);
      setProperty("garChosenDetailTabs", Map);
    });
  }
  // The view takes ownership of the host here; setting another widget or null on the cell lets it
  // go.
  setIndexWidget(D, Host);
  // The row takes the height of its views.
  scheduleDelayedItemsLayout();
}

void TgarGridDBTableView::UpdateSpans(const QModelIndex& Parent) {
  const int Rows = FController->rowCount(Parent);
  for (int R = 0; R < Rows; ++R) {
    const QModelIndex I = FController->index(R, 0, Parent);
    if (FController->RowKind(I) == rkGroup) setFirstColumnSpanned(R, Parent, true);
  }
}

// Runs while the old rows still exist. A grouping with A open and B collapsed inside it saves the
// path {A, B}. The subgroups of a collapsed group are not visited, so their state is not kept.
void TgarGridDBTableView::ControllerAboutToReset() {
  FSavedGroupPaths.clear();
  FSavedGroupsValid = FController->Grouped();
  // With no current cell the column of an earlier reset is kept, so two resets in a row do not
  // lose it.
  FSavedFocusColumn = currentIndex().isValid() ? currentIndex().column() : FSavedFocusColumn;
  if (!FSavedGroupsValid) return;
  // Collapsed groups are remembered by their texts from the top.
  std::function<void(const QModelIndex&, std::vector<std::string>)> Walk = [&](const QModelIndex& P,
                                                                              std::vector<std::string> Path) {
    for (int R = 0; R < FController->rowCount(P); ++R) {
      const QModelIndex I = FController->index(R, 0, P);
      if (FController->RowKind(I) == rkGroupFooter) continue;
      // Rows under one parent are taken to be groups or records, so the first record ends the walk
      // at this level.
      if (FController->RowKind(I) != rkGroup) break;
      std::vector<std::string> Here = Path;
      Here.push_back(I.data().toString().toStdString());
      if (!isExpanded(I))
        FSavedGroupPaths.push_back(Here);
      else
        Walk(I, Here);
    }
  };
  Walk({}, {});
}

void TgarGridDBTableView::ControllerRowsRebuilt() {
  // Puts the state back onto the new rows in a fixed order: row shape, groups, expanded masters,
  // focus, header. The focus comes after the expansions because it scrolls and opens whatever is
  // still closed above it.
  const bool Details = FController->HasDetails();
  // With uniform heights Qt measures one row for all, and a detail row would get the height of a
  // plain one.
  setUniformRowHeights(!Details);
  setRootIsDecorated(FController->Grouped() || Details);
  PlaceTree(*this);
  if (FController->Grouped()) {
    std::set<std::vector<std::string>> Collapsed(FSavedGroupPaths.begin(), FSavedGroupPaths.end());
    std::function<void(const QModelIndex&, std::vector<std::string>)> Walk = [&](const QModelIndex& P,
                                                                                std::vector<std::string> Path) {
      UpdateSpans(P);
      for (int R = 0; R < FController->rowCount(P); ++R) {
        const QModelIndex I = FController->index(R, 0, P);
        if (FController->RowKind(I) == rkGroupFooter) continue;
        if (FController->RowKind(I) != rkGroup) break;
        std::vector<std::string> Here = Path;
        Here.push_back(I.data().toString().toStdString());
        // A saved path stays closed. GroupRowsExpanded matters only for a first grouping: once a
        // grouped layout was saved, the groups not listed as collapsed are opened whatever the
        // option says.
        if (Collapsed.count(Here) || (!OptionsView.GroupRowsExpanded && !FSavedGroupsValid)) continue;
        expand(I);
        Walk(I, Here);
      }
    };
    Walk({}, {});
    // The rows are new and none is hidden yet, so the footers have to be hidden again.
    if (FController->GroupFooters() && FGroupFootersHidden) ApplyGroupFootersHidden({});
  }
  if (FController->Active() && FController->HasDetails()) {
    // The expanded masters come back by key; those gone are forgotten.
    const std::vector<Variant> Keys = std::move(FSavedExpanded);
    // The list is emptied before the loop because expanding a record runs RowExpanded, which adds
    // its key again. Keys that are not found are thus dropped.
    FSavedExpanded.clear();
    for (const Variant& K : Keys) {
      const int R = FController->FindRecordIndexByKey(K);
      if (R >= 0) ExpandMasterRecord(R, true);
    }
  }
  const int Current = FController->CurrentRecordIndex();
  if (Current >= 0) {
    // The saved column may be negative when no cell was ever focused; column 0 serves then. A
    // current record that has no row, for instance under a filter, leaves the focus alone.
    const QModelIndex I = FController->IndexOfRecord(Current, std::max(0, FSavedFocusColumn));
    if (I.isValid()) {
      for (QModelIndex P = I.parent(); P.isValid(); P = P.parent()) expand(P);
      FSyncing = true;
      selectionModel()->setCurrentIndex(I, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      FSyncing = false;
    }
  }
  SyncHeader();
  if (TgarDataGrid* G = Grid()) G->ScheduleHintUpdate();
}

// A negative index means no record, and the focus then stays where it is.
void TgarGridDBTableView::ControllerRecordMoved(int RecordIndex) {
  if (RecordIndex < 0) return;
  FocusRecord(RecordIndex, true);
}

// Turns a move of the focus into a move of the controller's record, which may first have to post
// an edited one. Moves made under FSyncing stop after the base call, as the controller already
// knows of them.
void TgarGridDBTableView::currentChanged(const QModelIndex& Current, const QModelIndex& Previous) {
  QTreeView::currentChanged(Current, Previous);
  if (FSyncing) return;
  const int Rec = FController->RecordIndexOf(Current);
  // A group or footer row gives a negative record, and a move between cells keeps the same one.
  // The controller has nothing to do in either case, but listeners are still told.
  if (Rec < 0 || Rec == FController->CurrentRecordIndex()) {
    emit FocusedRecordChanged(Rec);
    ShowEditorIfAlways();
    return;
  }
  try {
    FController->FocusedRecordChanged(Rec);
  } catch (const EAbort&) {
  } catch (...) {
    ApplicationHandleCurrentException();
  }
  // Success is read from the controller's record and not from an exception, since EAbort ends
  // silently. If record 5 is being edited, 8 is clicked and the post fails, the current index is
  // still 5, and the focus returns there in the clicked column.
  if (FController->CurrentRecordIndex() != Rec) {
    // Refused (a post that failed): the focus stays on the record being edited.
    const int Back = FController->CurrentRecordIndex();
    if (Back >= 0) {
      const QModelIndex I = FController->IndexOfRecord(Back, Current.column());
      FSyncing = true;
      selectionModel()->setCurrentIndex(I, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      FSyncing = false;
    }
    return;
  }
  emit FocusedRecordChanged(Rec);
  if (TgarDataGrid* G = Grid()) G->ScheduleHintUpdate();
  ShowEditorIfAlways();
}

// ---- editing, keys, focus ---------------------------------------------------------------------------------

bool TgarGridDBTableView::edit(const QModelIndex& Index, EditTrigger Trigger, QEvent* Event) {
  // Qt also calls edit for triggers this view does not use, so the level is asked only when an
  // editor could really open.
  const bool Wanted = Trigger == AllEditTriggers || (Trigger & editTriggers());
  if (Wanted && FController->RowKind(Index) == rkData && (FController->flags(Index) & Qt::ItemIsEditable)) {
    TgarGridColumn* C = FController->Column(Index.column());
    // The level is not asked again while an editor is already open.
    if (FLevel && state() != EditingState && !FLevel->ConfirmCellEdit(C)) return false;
  }
  return QTreeView::edit(Index, Trigger, Event);
}

// FReplaying lets the repeated key pass the postponing branch of keyPressEvent; without it the key
// would be put off again.
void TgarGridDBTableView::ReplayKey(int Key, Qt::KeyboardModifiers Modifiers) {
  FReplaying = true;
  QKeyEvent E(QEvent::KeyPress, Key, Modifiers);
  keyPressEvent(&E);
  FReplaying = false;
}

void TgarGridDBTableView::keyPressEvent(QKeyEvent* Event) {
  const int Key = Event->key();
  // Keys on the numeric pad carry an extra modifier. It is removed so that the pad's Enter
  // compares equal to an unmodified one.
  const Qt::KeyboardModifiers Mods = Event->modifiers() & ~Qt::KeypadModifier;
  if (!FLevel) {
    QTreeView::keyPressEvent(Event);
    return;
  }
  try {
    // Leaving an edited detail row: the post runs after this key handler, then the key again.
    if (!FReplaying && IsDetail() && FController->IsEditing() &&
        FController->EditingRecordIndex() == FocusedRecordIndex() && Key == Qt::Key_Down) {
      // The view may be destroyed before the postponed call runs, for example when its master's
      // details are rebuilt, so the call goes through a guarded pointer.
      QPointer<TgarGridDBTableView> Self(this);
      PostponeCall(this, [Self, Key, Mods] {
        if (!Self) return;
        // A refused post swallows the key, and the focus stays on the edited row.
        if (Self->FLevel && !Self->FLevel->PostEditing(true)) return;
        Self->ReplayKey(Key, Mods);
      });
      Event->accept();
      return;
    }
    if (Key == Qt::Key_Escape && state() != EditingState) {
      // Escape outside a cell editor gives up the record's changes: false asks the level to cancel
      // and not to post.
      FLevel->PostEditing(false);
      Event->accept();
      return;
    }
    if (Key == Qt::Key_Insert && Mods == Qt::NoModifier) {
      // The new record is asked for by a message to the grid instead of being made inside the key
      // handler. The key is used up even where adding is not allowed.
      if (FLevel->GetCurrentActionMode(TpulDataFrameAction::daNew) != amNone)
        if (TgarDataGrid* G = Grid()) G->PostGridMessage(TgarDataGrid::mcNew, FLevel);
      Event->accept();
      return;
    }
    if ((Key == Qt::Key_Return || Key == Qt::Key_Enter) && (Mods == Qt::NoModifier || Mods == Qt::AltModifier) &&
        state() != EditingState) {
      // Alt is passed on as the argument. When no document opens, the key goes on to the tree
      // below and may start an editor.
      if (FLevel->OpenCurrentDocumentIfPossible(Mods == Qt::AltModifier)) {
        Event->accept();
        return;
      }
    }
    if (Key == Qt::Key_Delete && Mods == Qt::ControlModifier) {
      TgarActionState S;
      // The action's own state is asked first, so the key deletes only where the delete command is
      // enabled.
      if (UpdateDataControlAction(FLevel, evDelete, S, false) && S.Enabled) FLevel->DeleteSelection();
      Event->accept();
      return;
    }
  } catch (const EAbort&) {
    Event->accept();
    return;
  } catch (...) {
    ApplicationHandleCurrentException();
    Event->accept();
    return;
  }
  QTreeView::keyPressEvent(Event);
}

// A master view set to expand on a double click toggles the row; otherwise the level may open its
// document. If neither applies, the tree gets the click and may open the cell editor.
void TgarGridDBTableView::mouseDoubleClickEvent(QMouseEvent* Event) {
  const QModelIndex I = indexAt(Event->position().toPoint());
  if (FLevel && Event->button() == Qt::LeftButton && FController->RowKind(I) == rkData &&
      !(FController->HasDetails() && OptionsBehavior.ExpandMasterRowOnDblClick)) {
    try {
      if (FLevel->OpenCurrentDocumentIfPossible(Event->modifiers() & Qt::AltModifier)) {
        Event->accept();
        return;
      }
    } catch (const EAbort&) {
      return;
    } catch (...) {
      ApplicationHandleCurrentException();
      return;
    }
  }
  if (FController->RowKind(I) == rkData && FController->HasDetails() && OptionsBehavior.ExpandMasterRowOnDblClick) {
    // Child rows hang under column 0, so the clicked cell is exchanged for the first one of its
    // row.
    setExpanded(I.siblingAtColumn(0), !isExpanded(I.siblingAtColumn(0)));
    return;
  }
  QTreeView::mouseDoubleClickEvent(Event);
}

void TgarGridDBTableView::keyboardSearch(const QString& Search) {
  if (OptionsBehavior.IncSearch) QTreeView::keyboardSearch(Search);
}

// A view without a frame, or one on the top level, may edit at the first click. A lower level does
// so only while the root frame is being edited.
bool TgarGridDBTableView::ImmediateEditorApplies() const {
  if (!OptionsBehavior.ImmediateEditor) return false;
  TgarCustomDataFrame* Frame = FLevel ? FLevel->DataFrame() : nullptr;
  if (!Frame || FLevel->IsTopLevel()) return true;
  return DataFrameEditing(Frame->GetRootFrame());
}

namespace {
// Whether a click may open the cell's editor without a question: the record edits in place now.
bool EditsInPlaceNow(TgarDataGridLevel* Level, TgarGridDBDataController* C) {
  // With no level or frame there is nobody to ask. Otherwise the mode is that of adding during an
  // insert and of editing at other times, and only amInplace allows an editor.
  if (!Level || !Level->DataFrame()) return true;
  const TpulDataFrameAction A = C->IsInserting() ? TpulDataFrameAction::daNew : TpulDataFrameAction::daEdit;
  return Level->GetCurrentActionMode(A) == amInplace;
}
}  // namespace

void TgarGridDBTableView::mouseReleaseEvent(QMouseEvent* Event) {
  QTreeView::mouseReleaseEvent(Event);
  // The base class runs first, since it may have opened an editor itself; a second one must not
  // follow.
  if (Event->button() != Qt::LeftButton || state() == EditingState || !ImmediateEditorApplies()) return;
  const QModelIndex I = indexAt(Event->position().toPoint());
  // The cell under the mouse has to be the current one. It is not when the move was refused and
  // currentChanged put the focus back on the record being edited.
  if (!I.isValid() || I != currentIndex() || FController->RowKind(I) != rkData ||
      !(FController->flags(I) & Qt::ItemIsEditable))
    return;
  try {
    // The first click edits: a list of documents shown in windows keeps its rows closed.
    if (EditsInPlaceNow(FLevel, FController)) edit(I, AllEditTriggers, Event);
  } catch (const EAbort&) {
  } catch (...) {
    ApplicationHandleCurrentException();
  }
}

// Called after focus moves and row rebuilds. The opening is postponed so that it does not run
// inside those handlers, and the cell is compared again then, because the focus may have moved or
// an editor opened in the meantime.
void TgarGridDBTableView::ShowEditorIfAlways() {
  if (!OptionsBehavior.AlwaysShowEditor || state() == EditingState || !isVisible()) return;
  const QModelIndex I = currentIndex();
  if (!I.isValid() || FController->RowKind(I) != rkData || !(FController->flags(I) & Qt::ItemIsEditable)) return;
  if (!EditsInPlaceNow(FLevel, FController)) return;
  QPointer<TgarGridDBTableView> Self(this);
  PostponeCall(this, [Self, I] {
    if (Self && Self->currentIndex() == I && Self->state() != EditingState) Self->edit(I, AllEditTriggers, nullptr);
  });
}

// Returns the text only when it does not fit. In a cell 100 wide with a focus margin of 2 the room
// is 100 - 2 * 3 = 94 pixels: a text of 95 is returned, one of 94 gives an empty string.
std::string CutCellText(const QAbstractItemView* View, const QModelIndex& Index) {
  if (!Index.isValid()) return {};
  const QString Text = Index.data(Qt::DisplayRole).toString();
  if (Text.isEmpty()) return {};
  const QRect R = View->visualRect(Index);
  // The delegate's margins: a text that needs more than the cell keeps is cut on the screen.
  const int Room = R.width() - 2 * (View->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, View) + 1);
  return View->fontMetrics().horizontalAdvance(Text) > Room ? Text.toStdString() : std::string();
}

// The cell's rectangle goes with the text, so the tooltip closes when the mouse leaves that cell.
void ShowCutCellHint(QAbstractItemView* View, QHelpEvent* Event) {
  const QModelIndex I = View->indexAt(Event->pos());
  const std::string Text = CutCellText(View, I);
  if (Text.empty())
    QToolTip::hideText();
  else
    QToolTip::showText(Event->globalPos(), QString::fromStdString(Text), View->viewport(), View->visualRect(I));
}

std::string TgarGridDBTableView::CellHintText(const QModelIndex& Index) const {
  if (!OptionsBehavior.CellHints || FController->RowKind(Index) != rkData) return {};
  return CutCellText(this, Index);
}

// Tooltip events are always used up here, so the tree does not show the model's tooltip role.
// Group, footer and detail rows hide a hint left from another cell.
bool TgarGridDBTableView::viewportEvent(QEvent* Event) {
  if (Event->type() == QEvent::ToolTip) {
    auto* H = static_cast<QHelpEvent*>(Event);
    if (OptionsBehavior.CellHints && FController->RowKind(indexAt(H->pos())) == rkData)
      ShowCutCellHint(this, H);
    else
      QToolTip::hideText();
    return true;
  }
  return QTreeView::viewportEvent(Event);
}

// Left, right, next and previous go through the columns as shown; other moves, and moves from rows
// without a record, stay with Qt. With the shown order {2, 0, 1} and the focus in column 0, right
// goes to 1 and left to 2.
QModelIndex TgarGridDBTableView::moveCursor(CursorAction Action, Qt::KeyboardModifiers Modifiers) {
  const QModelIndex Current = currentIndex();
  const bool Forward = Action == MoveRight || Action == MoveNext;
  const bool Backward = Action == MoveLeft || Action == MovePrevious;
  if (!Current.isValid() || !(Forward || Backward) || FController->RowKind(Current) != rkData)
    return QTreeView::moveCursor(Action, Modifiers);
  // The visible columns in their shown order.
  std::vector<int> Shown;
  for (int V = 0; V < header()->count(); ++V) {
    const int L = header()->logicalIndex(V);
    if (!header()->isSectionHidden(L)) Shown.push_back(L);
  }
  const auto At = std::find(Shown.begin(), Shown.end(), Current.column());
  // A focus in a hidden column has no place in the shown order, so Qt decides.
  if (At == Shown.end()) return QTreeView::moveCursor(Action, Modifiers);
  if (Forward && At + 1 != Shown.end()) return Current.siblingAtColumn(*(At + 1));
  if (Backward && At != Shown.begin()) return Current.siblingAtColumn(*(At - 1));
  // Past the last cell: on to the first cell of the next row with FocusCellOnCycle, else stay.
  if (!OptionsBehavior.FocusCellOnCycle) return Current;
  const QModelIndex Row = QTreeView::moveCursor(Forward ? MoveDown : MoveUp, Modifiers);
  // On the first or last row Qt gives the same row back. Staying put keeps the focus from jumping
  // to the other end of that row.
  if (!Row.isValid() || (Row.row() == Current.row() && Row.parent() == Current.parent())) return Current;
  return Row.siblingAtColumn(Forward ? Shown.front() : Shown.back());
}

// Tab goes to the next cell where there is one and leaves the view where there is not. An open
// editor is checked, written and closed first, and editing goes on in the new cell.
bool TgarGridDBTableView::focusNextPrevChild(bool Next) {
  if (!OptionsBehavior.FocusCellOnTab || !currentIndex().isValid()) return QTreeView::focusNextPrevChild(Next);
  const QModelIndex To = moveCursor(Next ? MoveNext : MovePrevious, Qt::NoModifier);
  if (!To.isValid() || To == currentIndex()) return QTreeView::focusNextPrevChild(Next);
  const bool Editing = state() == EditingState;
  // A refused input keeps the focus in its editor. The check comes before the commit, so nothing
  // is written or closed for it.
  if (auto* Typed = qobject_cast<TgarCustomEdit*>(FCellEditor.data()); Editing && Typed && !Typed->ValidateEdit(false)) {
    ShowRefusedCellInput(Typed, currentIndex());
    return true;
  }
  if (Editing)
    if (QWidget* E = FCellEditor) {
      // The value is written before the editor closes, since closing alone would drop it.
      commitData(E);
      closeEditor(E, QAbstractItemDelegate::NoHint);
    }
  setCurrentIndex(To);
  // The move may have been refused in currentChanged, so the editor opens only if the focus really
  // arrived.
  if (Editing && currentIndex() == To) edit(To, AllEditTriggers, nullptr);
  return true;
}

bool TgarGridDBTableView::UpdateAction(QAction* Action) { return FLevel && FLevel->UpdateFrameworkAction(Action); }

bool TgarGridDBTableView::ExecuteAction(QAction* Action) { return FLevel && FLevel->ExecuteFrameworkAction(Action); }

void TgarGridDBTableView::focusInEvent(QFocusEvent* Event) {
  QTreeView::focusInEvent(Event);
  // The grid learns here which of its views the user works in, detail copies included.
  if (TgarDataGrid* G = Grid()) G->SetFocusedView(this);
}

// ValidateEdit(true) is run for its exception, whose text becomes the message. If it passes this
// time, nothing is shown. With a column captioned X the warning starts with the words for field
// "X".
void TgarGridDBTableView::ShowRefusedCellInput(TgarCustomEdit* Editor, const QModelIndex& Index) {
  std::string Error = "Неверное значение";
  try {
    Editor->ValidateEdit(true);
    return;
  } catch (const std::exception& X) {
    Error = X.what();
  }
  const TgarGridColumn* C = Index.isValid() ? FController->Column(Index.column()) : nullptr;
  const std::string Field = C ? C->Caption : std::string();
  ShowWarning(Field.empty() ? Error : "Поле \"" + Field + "\": " + Error);
  // The warning took the focus, so it goes back to the control the user types in.
  if (Editor->InnerControl()) Editor->InnerControl()->setFocus();
}

// Posts the edited record when the focus leaves the view. With CancelOnExit a new record nobody
// has changed is dropped; an insert with typed values is posted all the same.
// ContinueEditingOnExit switches both off.
void TgarGridDBTableView::PostOnExit() {
  if (!FController->IsEditing() || OptionsData.ContinueEditingOnExit) return;
  try {
    const bool CancelIt = OptionsData.CancelOnExit && FController->IsInserting() &&
                          FController->DataSet() && !FController->DataSet()->Modified();
    // The level is preferred to the controller, so that its own posting rules apply; a view
    // without a level posts directly.
    if (FLevel)
      FLevel->PostEditing(!CancelIt);
    else if (CancelIt)
      FController->Cancel();
    else
      FController->Post();
  } catch (const EAbort&) {
  } catch (...) {
    ApplicationHandleCurrentException();
  }
}

void TgarGridDBTableView::focusOutEvent(QFocusEvent* Event) {
  QTreeView::focusOutEvent(Event);
  QWidget* Now = QApplication::focusWidget();
  // A cell editor or a detail view inside this one does not count as leaving.
  if (Now && (Now == this || isAncestorOf(Now))) return;
  // An opened menu or list, or a switch to another window, does not end the editing either.
  if (Event->reason() == Qt::PopupFocusReason || Event->reason() == Qt::ActiveWindowFocusReason) return;
  PostOnExit();
}

void TgarGridDBTableView::changeEvent(QEvent* Event) {
  QTreeView::changeEvent(Event);
  // drawRow paints a disabled view on another background, so the rows are drawn again.
  if (Event->type() == QEvent::EnabledChange) viewport()->update();
}

void TgarGridDBTableView::updateGeometries() {
  QTreeView::updateGeometries();
  // The footer stands in the viewport's bottom margin, outside the scrolled area. The base call
  // comes first because it sets the margins for the header. A view still under construction may
  // have no footer yet.
  const int FooterHeight = FFooter && FFooter->isVisible() ? FFooter->sizeHint().height() : 0;
  const QMargins M = viewportMargins();
  if (M.bottom() != FooterHeight) setViewportMargins(M.left(), M.top(), M.right(), FooterHeight);
  if (FooterHeight) {
    const QRect V = viewport()->geometry();
    // The strip starts right below the viewport's last line and has its width, so footer cells
    // line up with the columns.
    FFooter->setGeometry(V.left(), V.bottom() + 1, V.width(), FooterHeight);
  }
}

// The controller is told of the start and the end of the layout pass. The end has to be reached on
// an exception too, or the controller would be left inside the pass.
void TgarGridDBTableView::doItemsLayout() {
  FController->BeginLayoutPass();
  try {
    QTreeView::doItemsLayout();
  } catch (...) {
    FController->EndLayoutPass();
    throw;
  }
  FController->EndLayoutPass();
}

void TgarGridDBTableView::paintEvent(QPaintEvent* Event) {
  // What is painted is read anew; within the paint each record is read once for all its cells.
  FController->DropRowCache();
  // Cut texts end with an ellipsis only with the options on; otherwise they are clipped.
  setTextElideMode(OptionsView.CellEndEllipsis ? Qt::ElideRight : Qt::ElideNone);
  const Qt::TextElideMode HeaderMode = OptionsView.HeaderEndEllipsis ? Qt::ElideRight : Qt::ElideNone;
  // The header is updated only on a change; doing it in every paint would ask for one repaint
  // after another.
  if (header()->textElideMode() != HeaderMode) {
    header()->setTextElideMode(HeaderMode);
    header()->viewport()->update();
  }
  QTreeView::paintEvent(Event);
}

// Draws the background by the kind of row before the cells go over it. Group rows have a second
// path for a hidden first column, and data rows get a fill only in a disabled view.
void TgarGridDBTableView::drawRow(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const {
  if (FController->RowKind(Index) == rkGroup) {
    Painter->fillRect(Option.rect, palette().color(QPalette::AlternateBase).darker(104));
    QStyleOptionViewItem O = Option;
    O.font.setBold(true);
    // With the first column shown, the spanned row can be drawn by the tree itself.
    if (!header()->isSectionHidden(0) || treePosition() <= 0) {
      QTreeView::drawRow(Painter, O, Index);
      return;
    }
    // The row spans its first column only, which is hidden (or grouped): its marks and text go
    // into the first shown one and on across the row.
    const QModelIndex Shown = Index.siblingAtColumn(treePosition());
    const bool Current = selectionModel() && selectionModel()->isSelected(Shown.isValid() ? Shown : Index);
    if (Current) Painter->fillRect(Option.rect, palette().color(QPalette::Highlight));
    int Depth = 0;
    for (QModelIndex P = Index.parent(); P.isValid(); P = P.parent()) ++Depth;
    const int X = columnViewportPosition(treePosition());
    // Each level above takes one step, and the root's marks one more. At depth 1 with an
    // indentation of 20 and root marks the branch area is 20 * 2 = 40 wide, and the text starts 3
    // pixels after it.
    const int Indent = indentation() * (Depth + (rootIsDecorated() ? 1 : 0));
    drawBranches(Painter, QRect(X, Option.rect.top(), Indent, Option.rect.height()), Index);
    const QRect Text(X + Indent + 3, Option.rect.top(), std::max(0, Option.rect.right() - X - Indent - 6), Option.rect.height());
    // The painter is shared by all rows, so the bold font and the pen are put back afterwards.
    Painter->save();
    Painter->setFont(O.font);
    Painter->setPen(palette().color(Current ? QPalette::HighlightedText : QPalette::Text));
    Painter->drawText(Text, int(Qt::AlignLeft | Qt::AlignVCenter),
                      QFontMetrics(O.font).elidedText(Index.siblingAtColumn(0).data().toString(), Qt::ElideRight, Text.width()));
    Painter->restore();
    return;
  }
  if (FController->RowKind(Index) == rkGroupFooter) {
    // As the view's footer: sums on the button colour, under a line.
    Painter->fillRect(Option.rect, palette().color(QPalette::Button));
    Painter->setPen(palette().color(QPalette::Mid));
    Painter->drawLine(Option.rect.topLeft(), Option.rect.topRight());
    QTreeView::drawRow(Painter, Option, Index);
    return;
  }
  if (!isEnabled()) Painter->fillRect(Option.rect, palette().color(QPalette::Disabled, QPalette::Window));
  QTreeView::drawRow(Painter, Option, Index);
}

// A menu asked for by keyboard opens at the middle of the focused cell, which is scrolled into
// view first. Without a focused cell the point stays at (-1, -1).
void TgarGridDBTableView::contextMenuEvent(QContextMenuEvent* Event) {
  Event->accept();
  QPoint At(-1, -1);
  if (Event->reason() == QContextMenuEvent::Keyboard) {
    const QModelIndex I = currentIndex();
    if (I.isValid()) {
      scrollTo(I);
      At = viewport()->mapTo(this, visualRect(I).center());
    }
  } else {
    At = Event->pos();
  }
  const uint8_t Kind = FLevel ? FLevel->GetDocumentKind() : 0;
  bool Handled = false;
  // Document kind 1 gets the document menu and 2 the sub-document one. Any other kind, and a view
  // without a level, gets the plain grid menu.
  ShowEditorPopupMenu(this, Kind == 1 ? pmkDocumentGrid : Kind == 2 ? pmkSubDocumentGrid : pmkGrid, At, Handled);
}

// Builds the menu anew for the clicked column, so that it offers the values present now. A click
// beside the columns opens none.
void TgarGridDBTableView::HeaderContextMenu(const QPoint& Pos) {
  const int L = header()->logicalIndexAt(Pos);
  if (L < 0 || L >= FController->ColumnCount()) return;
  TgarGridColumn* C = FController->Column(L);
  QMenu Menu(this);
  Menu.addAction(QStringLiteral("Сортировать по возрастанию"), this, [this, C] { FController->SortBy(C, soAscending); });
  Menu.addAction(QStringLiteral("Сортировать по убыванию"), this, [this, C] { FController->SortBy(C, soDescending); });
  Menu.addAction(QStringLiteral("Группировать по этому столбцу"), this, [this, C] {
    // The column is added below the present groups: with two of them it gets position 2 and forms
    // the third level. SyncHeader then hides its section.
    FController->GroupBy(C, FController->GroupColumnCount());
    SyncHeader();
  });
  if (FController->Grouped())
    Menu.addAction(QStringLiteral("Разгруппировать"), this, [this] {
      // The group marks are cleared directly in the columns, so the controller has to be told once
      // afterwards and the header brought in line.
      for (int I = 0; I < FController->ColumnCount(); ++I) FController->Column(I)->GroupIndex = -1;
      FController->ColumnsChanged();
      SyncHeader();
    });
  QMenu* Filter = Menu.addMenu(QStringLiteral("Фильтр"));
  Filter->addAction(QStringLiteral("(Все)"), this, [this, C] { FController->SetColumnFilter(C, {}); });
  // An empty value is only captioned differently in the menu; the filter still gets the empty text
  // itself.
  for (const std::string& T : FController->ColumnValueTexts(C, 50))
    Filter->addAction(QString::fromStdString(T.empty() ? std::string("(Пустые)") : T), this,
                      [this, C, T] { FController->SetColumnFilter(C, {T}); });
  Menu.exec(header()->viewport()->mapToGlobal(Pos));
}

// ---- cell editors ------------------------------------------------------------------------------------------

void TgarGridCellDelegate::RegisterEditorFactory(TgarEditKind Kind, TEditorFactory Factory) {
  // One factory is kept per kind, and a later one replaces the former. An empty factory removes
  // the entry, after which MakeEditor builds its own editor for the kind again.
  if (Factory)
    EditorFactories()[Kind] = std::move(Factory);
  else
    EditorFactories().erase(Kind);
}

TgarGridCellDelegate::TgarGridCellDelegate(TgarGridDBTableView* View) : QStyledItemDelegate(View), FView(View) {}

bool TgarGridCellDelegate::eventFilter(QObject* Object, QEvent* Event) {
  // A key that leaves the cell first has its typed input checked: a refused one is told and stays
  // in the cell to be mended.
  if (Event->type() == QEvent::KeyPress) {
    const int Key = static_cast<QKeyEvent*>(Event)->key();
    if (Key == Qt::Key_Tab || Key == Qt::Key_Backtab || Key == Qt::Key_Return || Key == Qt::Key_Enter)
      if (auto* E = qobject_cast<TgarCustomEdit*>(Object); E && E == FView->CellEditor() && !E->ValidateEdit(false)) {
        FView->ShowRefusedCellInput(E, FView->currentIndex());
        return true;
      }
  }
  // GoToNextCellOnEnter: Enter keeps the value and goes on to edit the next cell of the row.
  if (Event->type() == QEvent::KeyPress && FView->OptionsBehavior.GoToNextCellOnEnter) {
    auto* K = static_cast<QKeyEvent*>(Event);
    auto* Editor = qobject_cast<QWidget*>(Object);
    // A modifier leaves Enter to the base class; the numeric pad's flag does not count as one.
    if (Editor && (K->key() == Qt::Key_Return || K->key() == Qt::Key_Enter) &&
        (K->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
      TgarGridDBTableView* V = FView;
      // The value is written before the next cell is looked up, since the write may rebuild the
      // rows and an index taken earlier would belong to the old ones.
      emit commitData(Editor);
      // The value's write may have rebuilt the rows and closed the editor already.
      if (V->state() == TgarGridDBTableView::EditingState) emit closeEditor(Editor, QAbstractItemDelegate::NoHint);
      const QModelIndex Next = V->moveCursor(TgarGridDBTableView::MoveNext, Qt::NoModifier);
      // In the last cell without FocusCellOnCycle the next cell is the current one, so the editing
      // just ends there. After a refused move the focus is elsewhere and no editor opens.
      if (Next.isValid() && Next != V->currentIndex()) {
        V->setCurrentIndex(Next);
        if (V->currentIndex() == Next) V->edit(Next, QAbstractItemView::AllEditTriggers, nullptr);
      }
      // The key is used up, as the base class would commit and close for Enter once more.
      return true;
    }
  }
  return QStyledItemDelegate::eventFilter(Object, Event);
}

QWidget* TgarGridCellDelegate::createEditor(QWidget* Parent, const QStyleOptionViewItem& Option,
                                            const QModelIndex& Index) const {
  TgarGridDBDataController* C = FView->DataController();
  // Group, footer and detail rows have no value to edit; null tells Qt to open nothing.
  if (C->RowKind(Index) != rkData) return nullptr;
  const TgarGridColumn* Col = C->Column(Index.column());
  QWidget* Made = MakeEditor(Parent, Option, Index, Col);
  // The view remembers the editor because the Tab handling, the key filter and EditorView all
  // compare with it.
  FView->FCellEditor = Made;
  // The view's (or, in a detail copy, its pattern's) handler sees every framework editor.
  if (auto* E = qobject_cast<TgarCustomEdit*>(Made)) {
    // The view's own handler goes before the pattern's, so a copy with a handler of its own does
    // not run both.
    const auto& Init = FView->OnInitEdit ? FView->OnInitEdit : FView->PatternView()->OnInitEdit;
    if (Init) Init(FView, Col, E, C->RecordIndexOf(Index));
  }
  return Made;
}

// The state is changed in the option only, on each paint, so a check box follows OnCanEditRecord
// as the record's values change.
void TgarGridCellDelegate::initStyleOption(QStyleOptionViewItem* Option, const QModelIndex& Index) const {
  QStyledItemDelegate::initStyleOption(Option, Index);
  if (Option->features & QStyleOptionViewItem::HasDecoration)
    if (const TgarGridColumn* C = FView->DataController()->Column(Index.column()))
      if (ImageComboLook(C->Properties) & ilPictureRight) Option->decorationPosition = QStyleOptionViewItem::Right;
  if (!(Option->features & QStyleOptionViewItem::HasCheckIndicator)) return;
  TgarGridDBDataController* Ctl = FView->DataController();
  if (Ctl->RowKind(Index) != rkData) return;
  // A check box its record may not change looks so, not only refuses the click.
  const TgarGridColumn* C = Ctl->Column(Index.column());
  if (C && C->OnCanEditRecord && !C->OnCanEditRecord(Ctl, Ctl->RecordIndexOf(Index)))
    Option->state &= ~QStyle::State_Enabled;
}

QWidget* TgarGridCellDelegate::MakeEditor(QWidget* Parent, const QStyleOptionViewItem& Option, const QModelIndex& Index,
                                          const TgarGridColumn* Col) const {
  // Editors are sought in order: the properties for this record, then a factory registered for the
  // kind, then the built-in ones. The record is passed because the properties may differ from one
  // to the next in the same column.
  if (TgarEditProperties* P = Col->PropertiesOf(FView->DataController(), FView->DataController()->RecordIndexOf(Index))) {
    TgarCustomEdit* E = P->CreateEditor(Parent);
    // An item's editor knows its item: the styles and filters given to the item apply in the grid too.
    if (TgarEditRepositoryItem* Item = P->RepositoryItem()) E->SetRepositoryItem(Item);
    E->setObjectName(QStringLiteral("CellEditor"));
    E->SetInplace(true);
    E->SetFieldMaxLength(GetFieldMaxLength(Col->Field));
    return E;
  }
  const TgarEditKind Kind = EffectiveEditKind(Col);
  // A factory may return null for a column it does not handle, and the built-in editor is used
  // then.
  if (auto It = EditorFactories().find(Kind); It != EditorFactories().end())
    if (QWidget* W = It->second(Parent, Col)) return W;
  switch (Kind) {
    case ekLookup: {
      auto* Box = new QComboBox(Parent);
      // The name is how setEditorData and setModelData know this box from other combo boxes, so it
      // has to match there.
      Box->setObjectName(QStringLiteral("LookupEditor"));
      // The empty first item stands for Null and lets the user clear the value. It is the sole
      // item when the lookup dataset is missing or closed.
      Box->addItem(QString(), QVariant::fromValue(Variant::Null()));
      if (TDataSet* L = Col->LookupDataSet; L && L->Active()) {
        // The walk moves the dataset's cursor, so its place is saved and its controls are switched
        // off meanwhile; otherwise whatever is bound to it would follow each step.
        const TBookmark B = L->GetBookmark();
        L->DisableControls();
        for (L->First(); !L->Eof(); L->Next()) {
          if (Col->OnLookupFilterRecord && !Col->OnLookupFilterRecord(Col, L)) continue;
          Box->addItem(QString::fromStdString(VarToStr(L->FieldValues(Col->LookupListFieldName))),
                       QVariant::fromValue(L->FieldValues(Col->LookupKeyFieldNames)));
          // The further fields go to the item's own columns of a table-shaped list.
          if (!Col->LookupDropDownFields.empty()) {
            auto* M = static_cast<QStandardItemModel*>(Box->model());
            // The row is that of the item just added: after the empty item and the first record
            // the count is 2 and the row 1. Column 0 holds the shown field, so the further fields
            // start at 1.
            const int Row = Box->count() - 1;
            for (size_t K = 0; K < Col->LookupDropDownFields.size(); ++K)
              M->setItem(Row, int(K) + 1,
                         new QStandardItem(QString::fromStdString(L->FieldByName(Col->LookupDropDownFields[K].first)->DisplayText())));
          }
        }
        if (!B.empty()) L->GotoBookmark(B);
        L->EnableControls();
        // The table comes last because its columns are sized by the items.
        if (!Col->LookupDropDownFields.empty()) ShowLookupColumns(Box, Col);
      }
      return Box;
    }
    case ekDate: {
      // The framework's date editor: what is typed is the date, an empty cell stays empty, and a text
      // that is no date is refused (a spin box of date sections kept 01.01.2000 for an empty cell and
      // changed the sections typed over).
      auto* E = new TgarDateEdit(Parent);
      E->setObjectName(QStringLiteral("CellEditor"));
      E->SetInplace(true);
      return E;
    }
    default: {
      QWidget* W = QStyledItemDelegate::createEditor(Parent, Option, Index);
      // Typing stops at the field's width rather than the save refusing the text.
      if (auto* Line = qobject_cast<QLineEdit*>(W); Line && GetFieldMaxLength(Col->Field) > 0)
        Line->setMaxLength(GetFieldMaxLength(Col->Field));
      return W;
    }
  }
}

// Fills the editor by its type. The branches have to mirror those of setModelData, or a value
// would be loaded in one way and stored in another.
void TgarGridCellDelegate::setEditorData(QWidget* Editor, const QModelIndex& Index) const {
  if (auto* Box = qobject_cast<QComboBox*>(Editor); Box && Box->objectName() == QLatin1String("LookupEditor")) {
    const Variant V = Index.data(TgarGridDBDataController::ValueRole).value<Variant>();
    // Values are compared, not texts, so two items of the same name stay apart. A value that is
    // not in the list leaves the box where it stands, at first on the empty item.
    for (int I = 0; I < Box->count(); ++I)
      if (VarSameValues(Box->itemData(I).value<Variant>(), V)) {
        Box->setCurrentIndex(I);
        break;
      }
    return;
  }
  if (auto* E = qobject_cast<TgarCustomEdit*>(Editor)) {
    E->SetEditValue(Index.data(TgarGridDBDataController::ValueRole).value<Variant>());
    return;
  }
  // An editor made by a registered factory can set this property to exchange its value unchanged
  // through "value", without being a TgarCustomEdit.
  if (Editor->property("voyaValueEditor").toBool()) {
    Editor->setProperty("value", Index.data(TgarGridDBDataController::ValueRole));
    return;
  }
  QStyledItemDelegate::setEditorData(Editor, Index);
}

void TgarGridCellDelegate::setModelData(QWidget* Editor, QAbstractItemModel* Model, const QModelIndex& Index) const {
  if (auto* Box = qobject_cast<QComboBox*>(Editor); Box && Box->objectName() == QLatin1String("LookupEditor")) {
    // The item's key is written, not the text shown.
    Model->setData(Index, Box->currentData(), TgarGridDBDataController::ValueRole);
    return;
  }
  if (auto* E = qobject_cast<TgarCustomEdit*>(Editor)) {
    // The framework's editors post their typed input first; a refused input changes nothing and is
    // told, naming the column.
    if (!E->ValidateEdit(false)) {
      FView->ShowRefusedCellInput(E, Index);
      return;
    }
    // An editor that was opened and left untouched writes nothing. A value the user did change is
    // written even if it equals the stored one.
    if (!E->ModifiedAfterEnter() && VarSameValues(E->EditValue(), Index.data(TgarGridDBDataController::ValueRole).value<Variant>()))
      return;
    Model->setData(Index, QVariant::fromValue(E->EditValue()), TgarGridDBDataController::ValueRole);
    return;
  }
  if (Editor->property("voyaValueEditor").toBool()) {
    Model->setData(Index, Editor->property("value"), TgarGridDBDataController::ValueRole);
    return;
  }
  QStyledItemDelegate::setModelData(Editor, Model, Index);
}

// A detail row is as tall as its host asks, which is how a change in the host's sizeHint reaches
// the row's height. Before the host is set the row is measured like any other.
QSize TgarGridCellDelegate::sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const {
  if (FView->DataController()->RowKind(Index) == rkDetail)
    if (QWidget* W = FView->indexWidget(Index)) return W->sizeHint();
  // As the styled delegate measures, with the measure kept for the same text and option.
  if (const QVariant Hint = Index.data(Qt::SizeHintRole); Hint.isValid()) return Hint.value<QSize>();
  QStyleOptionViewItem Opt = Option;
  // The option is filled first because the key under which the size is kept is made from it.
  initStyleOption(&Opt, Index);
  const QStyle* Style = Opt.widget ? Opt.widget->style() : QApplication::style();
  return FSizes.SizeOf(ItemSizeKey(Opt), Style, Opt.widget,
                       [&] { return Style->sizeFromContents(QStyle::CT_ItemViewItem, &Opt, QSize(), Opt.widget); });
}

// ---- the footer -----------------------------------------------------------------------------------------------

TgarGridFooter::TgarGridFooter(TgarGridDBTableView* View) : QWidget(View), FView(View) {
  setObjectName(QStringLiteral("Footer"));
}

// The height is what counts, since the view sets the width: a font of 16 pixels gives a strip of
// 24.
QSize TgarGridFooter::sizeHint() const { return {100, fontMetrics().height() + 8}; }

// One entry for each shown column in the shown order. Columns without a total give an empty text,
// so the positions still match the columns.
std::vector<std::string> TgarGridFooter::Texts() const {
  std::vector<std::string> L;
  TgarGridDBDataController* C = FView->DataController();
  for (int V = 0; V < C->ColumnCount(); ++V) {
    TgarGridColumn* Col = FView->ColumnAtVisibleIndex(V);
    if (!Col || FView->header()->isSectionHidden(C->IndexOfColumn(Col))) continue;
    L.push_back(C->FooterText(Col));
  }
  return L;
}

void TgarGridFooter::paintEvent(QPaintEvent*) {
  QPainter P(this);
  P.fillRect(rect(), palette().color(QPalette::Button));
  P.setPen(palette().color(QPalette::Mid));
  P.drawLine(0, 0, width(), 0);
  TgarGridDBDataController* C = FView->DataController();
  QHeaderView* H = FView->header();
  P.setPen(palette().color(QPalette::ButtonText));
  for (int L = 0; L < C->ColumnCount(); ++L) {
    if (H->isSectionHidden(L)) continue;
    const std::string Text = C->FooterText(C->Column(L));
    if (Text.empty()) continue;
    // The box stays just inside its section. For a section at 100 that is 80 wide the text has 102
    // to 175 and the frame 101 to 178. The position comes from the header, so the totals scroll
    // sideways with the columns.
    const QRect R(H->sectionViewportPosition(L) + 2, 2, H->sectionSize(L) - 6, height() - 4);
    QRect Box = R.adjusted(-1, 0, 3, 0);
    P.setPen(palette().color(QPalette::Mid));
    P.drawRect(Box.adjusted(0, 0, -1, -1));
    P.setPen(palette().color(QPalette::ButtonText));
    P.drawText(R, Qt::AlignRight | Qt::AlignVCenter,
               fontMetrics().elidedText(QString::fromStdString(Text), Qt::ElideRight, R.width()));
  }
}

// ---- the selected records ------------------------------------------------------------------------------------

bool ForEachSelectedRecordIndex(TgarGridDBTableView* View, const TgarSelectedRecordFunction& Function,
                                bool IncludeFocused) {
  // The function stops the walk by returning true, and that is also the result; false means that
  // the walk went to its end. Its last argument is the total number of records, not the position.
  if (!View || !Function) return false;
  const std::vector<int> Records = View->SelectedRecords(IncludeFocused);
  bool Result = false;
  for (int R : Records)
    if ((Result = Function(View->DataController(), R, int(Records.size())))) break;
  return Result;
}

// The focused record is left out: with {2, 5, 7} selected and the focus on 5 the function runs for
// 2 and 7 with a count of 2. With Locate the dataset stands on each record during its call.
bool ForEachSelectedRecord(TgarGridDBTableView* View, const TgarSelectedRecordFunction& Function, bool Locate) {
  if (!View || !Function) return false;
  TgarGridDBDataController* C = View->DataController();
  std::vector<int> Records = View->SelectedRecords(false);
  const int Focused = View->FocusedRecordIndex();
  Records.erase(std::remove(Records.begin(), Records.end(), Focused), Records.end());
  const int Count = int(Records.size());
  TDataSet* D = C->DataSet();
  // Positioning needs an open dataset and key fields. Without them the function still runs, with
  // the record index alone to go by.
  if (!Locate || !D || !D->Active() || C->KeyFieldNames().empty()) {
    for (int R : Records)
      if (Function(C, R, Count)) return true;
    return false;
  }
  // All keys are read before the dataset moves, so the walk does not depend on where it stands.
  std::vector<Variant> Keys;
  for (int R : Records) Keys.push_back(C->GetRecordKey(R));
  // The grid does not follow the dataset while it walks.
  const TBookmark Saved = D->GetBookmark();
  // The key is a second way back in case the bookmark no longer works after what the function did.
  const Variant SavedKey = D->IsEmpty() ? Variant() : C->GetRecordKey(C->CurrentRecordIndex());
  D->DisableControls();
  bool Result = false;
  // Runs on both ways out. EnableControls comes last, so the controls see the dataset already back
  // in its place, and it matches the one DisableControls above.
  auto Restore = [&] {
    bool Back = false;
    try {
      if (!Saved.empty()) {
        D->GotoBookmark(Saved);
        Back = true;
      }
    } catch (...) {
    }
    if (!Back && !VarIsEmptyValue(SavedKey)) D->Locate(C->KeyFieldNames(), SavedKey, 0);
    D->EnableControls();
  };
  try {
    // A record that can no longer be found by its key is skipped, though it is still in the count.
    // The walk ends at the first true.
    for (size_t I = 0; I < Keys.size() && !Result; ++I)
      if (D->Locate(C->KeyFieldNames(), Keys[I], 0)) Result = Function(C, Records[I], Count);
  } catch (...) {
    Restore();
    throw;
  }
  Restore();
  return Result;
}

// ---- the record an in-place editor edits ------------------------------------------------------------

namespace {
// Looks at the nearest view above the editor and no further. An editor inside a detail copy
// belongs to that copy and must not be taken for one of the master's, and a widget that is not the
// view's present cell editor gives null.
TgarGridDBTableView* EditorView(QWidget* Editor) {
  for (QWidget* W = Editor ? Editor->parentWidget() : nullptr; W; W = W->parentWidget())
    if (auto* V = qobject_cast<TgarGridDBTableView*>(W)) return V->CellEditor() == Editor ? V : nullptr;
  return nullptr;
}

// For the functions that cannot work without a record: they raise an error here, where
// IsGridInplaceEditor just answers false.
TgarGridDBTableView* CheckedEditorView(QWidget* Editor) {
  TgarGridDBTableView* V = EditorView(Editor);
  if (!V) throw Exception("Не найдена редактируемая запись грида для редактора");
  return V;
}

// The view's own column with the identifier of the given one (of the view or of its pattern).
TgarGridColumn* ViewColumn(TgarGridDBTableView* V, const TgarGridColumn* Column) {
  // Callers may hold the pattern's column while the editor stands in a detail copy. The identifier
  // is the same in both, as AssignFrom passes it on.
  TgarGridColumn* C = Column ? V->DataController()->ColumnByID(Column->ID) : nullptr;
  if (!C) throw Exception("Не найдена редактируемая запись грида для редактора");
  return C;
}
}  // namespace

bool IsGridInplaceEditor(QWidget* Editor) { return EditorView(Editor) != nullptr; }

int GetEditingGridRecord(QWidget* Editor) { return CheckedEditorView(Editor)->FocusedRecordIndex(); }

void GetEditingRecordValue(QWidget* Editor, const TgarGridColumn* Column, Variant& Value) {
  TgarGridDBTableView* V = CheckedEditorView(Editor);
  TgarGridColumn* C = ViewColumn(V, Column);
  const int R = V->FocusedRecordIndex();
  // With no record focused the value comes back empty, so an old one is not left in the caller's
  // variable.
  Value = R < 0 ? Variant() : V->DataController()->GetValue(R, C);
}

void SetEditingRecordValue(QWidget* Editor, const TgarGridColumn* Column, const Variant& Value) {
  TgarGridDBTableView* V = CheckedEditorView(Editor);
  TgarGridColumn* C = ViewColumn(V, Column);
  TgarGridDBDataController* Ctl = V->DataController();
  // The record is put into editing first. If that is refused, nothing is written and no error is
  // raised.
  if (!Ctl->IsEditing() && !Ctl->StartEditing()) return;
  // The record being edited is preferred to the focused one, which is used when the controller
  // names none.
  const int R = Ctl->EditingRecordIndex() >= 0 ? Ctl->EditingRecordIndex() : V->FocusedRecordIndex();
  // The value goes through the model like one from a cell editor, so the same handling applies to
  // both.
  Ctl->setData(Ctl->IndexOfRecord(R, Ctl->IndexOfColumn(C)), QVariant::fromValue(Value), TgarGridDBDataController::ValueRole);
}

void ClearEditingRecordValues(QWidget* Editor, const std::vector<const TgarGridColumn*>& Columns) {
  // The first column starts the editing and the rest join it. An unknown column raises an error,
  // and the ones before it stay cleared.
  for (const TgarGridColumn* C : Columns) SetEditingRecordValue(Editor, C, Variant::Null());
}

void CopyGridViewColumns(TgarGridDBTableView* Target, TgarGridDBTableView* Source) {
  if (!Target || !Source || Target == Source) return;
  // Painting is held back while the columns are cleared and made again, so the half-built state
  // does not show.
  Target->setUpdatesEnabled(false);
  Target->AssignFrom(Source);
  Target->setUpdatesEnabled(true);
}
