/*
 * Keeps a tab bar and the records of a data frame in step. Each tab carries its record's key as
 * tab data, and the key is what links the two in both directions. The bar reports a change after
 * it has happened, so the box remembers the object shown before, asks whether that tab may be
 * left, and then either puts the bar back or moves the frame to the new record. Adding and
 * deleting go through the frame first and touch the tabs once it has agreed. Bind must come before
 * the commands have any effect.
 */
#include "tourism/ui/vkcDataPageBx.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabBar>
#include <QToolButton>

#include "clientdata/pulDataFrame.h"
#include "controls/pulActions.h"
#include "controls/pulCommImgs.h"
#include "runtime/pulMainThread.h"
#include "runtime/pulVariants.h"
#include "tourism/ui/vkcDataTabs.h"

namespace {

using TState = TpulDataFrameState;

// An index outside the bar gives -1, the same value CurrentKey uses for no key. A tab without data
// would give 0, as an empty QVariant converts to that.
int32_t TabObject(const QTabBar* Tabs, int Index) {
  return Index >= 0 && Index < Tabs->count() ? Tabs->tabData(Index).toInt() : -1;
}

// A record being inserted counts: its tab is there already.
bool HasRecords(TDataSet* D) { return D && D->Active() && (!D->IsEmpty() || D->State() == dsInsert); }

int TabIndexOf(const QTabBar* Tabs, int32_t Object) {
  for (int I = 0; I < Tabs->count(); ++I)
    if (Tabs->tabData(I).toInt() == Object) return I;
  return -1;
}

}  // namespace

TvkcDataPageBox::TvkcDataPageBox(QWidget* Owner) : TpulFrame(Owner) {
  setObjectName("vkcDataPageBox");
  alPageBox = new TpulActionList(this);
  alPageBox->setObjectName("alPageBox");
  alPageBox->SetImages(CommonImages()->Images16x16);
  auto* L = new QHBoxLayout(this);
  L->setContentsMargins(0, 0, 0, 0);
  L->setSpacing(4);
  // Action and Button are references to the class's pointer members, so the loop below fills
  // actAdd, bAdd and the rest through this table.
  const struct {
    TpulAction*& Action;
    QToolButton*& Button;
    const char* Name;
    const char* ButtonName;
    const char* Caption;
    int Image;
  } Commands[] = {{actAdd, bAdd, "actAdd", "bAdd", "Добавить", 12},
                  {actSave, bSave, "actSave", "bSave", "Сохранить", 14},
                  {actDelete, bDelete, "actDelete", "bDelete", "Удалить", 13}};
  for (const auto& C : Commands) {
    C.Action = new TpulAction(alPageBox);
    C.Action->setObjectName(C.Name);
    C.Action->setText(QString::fromUtf8(C.Caption));
    C.Action->SetImageIndex(C.Image);
    C.Action->setIcon(ImageListIcon(CommonImages()->Images16x16, C.Image));
    C.Button = new QToolButton(this);
    C.Button->setObjectName(C.ButtonName);
    C.Button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    C.Button->setDefaultAction(C.Action);
    L->addWidget(C.Button);
  }
  L->addStretch(1);
  actAdd->OnExecute = [this](QObject*) { RunGuarded([this] { actAddExecute(); }); };
  actSave->OnExecute = [this](QObject*) { RunGuarded([this] { actSaveExecute(); }); };
  actSave->OnUpdate = [this](QObject*) { actSave->setEnabled(actSaveUpdate()); };
  actDelete->OnExecute = [this](QObject*) { RunGuarded([this] { actDeleteExecute(); }); };
  actDelete->OnUpdate = [this](QObject*) { actDelete->setEnabled(actDeleteUpdate()); };
  adjustSize();
}

TvkcDataPageBox::~TvkcDataPageBox() = default;

void TvkcDataPageBox::Bind(TpulCustomDataFrame* DataFrame, const std::string& KeyFieldName, QTabBar* TabControl,
                           QLabel* Label, const std::string& CaptionFormat, const std::string& SecondText, bool Follow) {
  FDataFrame = DataFrame;
  FKeyFieldName = KeyFieldName;
  FTabControl = TabControl;
  FLabel = Label;
  FCaptionFormat = CaptionFormat;
  FSecondText = SecondText;
  FFollow = Follow;
  // The starting tab is noted before the signal is connected, so the first change already knows
  // which tab is being left. TabControl must not be null here, and one Bind per box is assumed,
  // since each call adds another connection.
  FShownObject = TabObject(TabControl, TabControl->currentIndex());
  connect(TabControl, &QTabBar::currentChanged, this, [this](int Index) { CurrentTabChanged(Index); });
  QWidget* Parent = TabControl->parentWidget();
  if (Label && Parent) {
    // The label fills the bar's parent and shows through where the bar is hidden.
    Label->setParent(Parent);
    Label->setWordWrap(false);
    Label->setAlignment(Qt::AlignCenter);
    Label->setGeometry(Parent->rect());
    Label->lower();
    Label->setVisible(true);
    Parent->installEventFilter(this);
  }
  if (Parent) MoveOnto(Parent);
}

// Changes the parent without a visible jump. The screen position is taken before setParent,
// because afterwards the coordinates are relative to the new parent: a box at screen (300, 200)
// lands at (50, 20) in a target whose corner is at (250, 180). Qt hides a widget when its parent
// changes, hence setVisible.
void TvkcDataPageBox::MoveOnto(QWidget* Target) {
  if (!Target || parentWidget() == Target) return;
  const QPoint Screen = mapToGlobal(QPoint(0, 0));
  Target->setUpdatesEnabled(false);
  setParent(Target);
  move(Target->mapFromGlobal(Screen));
  setVisible(true);
  raise();
  Target->setUpdatesEnabled(true);
}

bool TvkcDataPageBox::eventFilter(QObject* Watched, QEvent* Event) {
  if (FLabel && Event->type() == QEvent::Resize && Watched == FLabel->parentWidget())
    FLabel->setGeometry(FLabel->parentWidget()->rect());
  return TpulFrame::eventFilter(Watched, Event);
}

void TvkcDataPageBox::SetTabsHidden(bool Hidden) {
  if (!FTabControl) return;
  FTabControl->setVisible(!Hidden);
  // The label stands for the missing tabs only.
  if (FLabel) FLabel->setVisible(Hidden);
  // A child of a hidden widget is not shown, so the box has to leave the bar when the bar is
  // hidden; otherwise the button for adding the first record would vanish with it.
  if (FFollow) MoveOnto(Hidden ? FTabControl->parentWidget() : FTabControl);
}

void TvkcDataPageBox::UpdateTabsVisibility() {
  SetTabsHidden(!HasRecords(FDataFrame ? FDataFrame->GetDataSet() : nullptr));
}

// Gives -1 for a closed dataset, a missing key field, a null key or one that is no integer.
// FDataFrame must be set; the callers check it.
int32_t TvkcDataPageBox::CurrentKey() const {
  TDataSet* D = FDataFrame->GetDataSet();
  TField* Key = D->Active() ? D->FindField(FKeyFieldName) : nullptr;
  return Key && !Key->IsNull() ? VarToIntDef(Key->Value(), -1) : -1;
}

void TvkcDataPageBox::actAddExecute() {
  if (!FDataFrame || !FTabControl) return;
  // A pending edit is saved before the new record is begun, and a refused save cancels the
  // addition.
  if (IsDataFrameEditing(FDataFrame) && !FDataFrame->Apply()) return;
  if (!FDataFrame->New()) return;
  TDataSet* D = FDataFrame->GetDataSet();
  TField* Short = D->FindField("ShortName");
  SetTabCaption(FTabControl, Short ? Short->AsString() : std::string(), CurrentKey(), FCaptionFormat);
  // The record is still being inserted here, which HasRecords counts as a record, so the bar
  // appears before the first save.
  UpdateTabsVisibility();
}

void TvkcDataPageBox::actSaveExecute() {
  if (FDataFrame) FDataFrame->Apply();
}

bool TvkcDataPageBox::actSaveUpdate() {
  TDataSet* D = FDataFrame ? FDataFrame->GetDataSet() : nullptr;
  return D && D->Active() && (D->State() == dsEdit || D->State() == dsInsert);
}

void TvkcDataPageBox::actDeleteExecute() {
  if (!FDataFrame || !FTabControl) return;
  // The key is read before the deletion, since afterwards the current record is a different one or
  // none.
  const int32_t Key = CurrentKey();
  if (!FDataFrame->Delete()) return;
  RemoveTabByObject(FTabControl, Key);
  if (!HasRecords(FDataFrame->GetDataSet())) UpdateTabsVisibility();
}

bool TvkcDataPageBox::actDeleteUpdate() { return HasRecords(FDataFrame ? FDataFrame->GetDataSet() : nullptr); }

void TvkcDataPageBox::tcPageChange(int Index) {
  // While a record is edited or inserted, the frame is not moved, so selecting the tab of a new
  // record does not disturb it. Index is -1 when the last tab has gone. The host's handler below
  // is called in these cases too.
  if (FDataFrame && FDataFrame->State() == TState::dsBrowse && Index >= 0) {
    TDataSet* D = FDataFrame->GetDataSet();
    if (D->Active() && D->Locate(FKeyFieldName, Variant(TabObject(FTabControl, Index)), {}))
      FDataFrame->SendDataEvent(deLayoutChange, nullptr);
  }
  if (OnTabChange) OnTabChange(FTabControl);
}

bool TvkcDataPageBox::tcPageChanging(int LeavingIndex) {
  bool Allow = true;
  if (FDataFrame) {
    // The frame is saved when the tab being left belongs to its current record: leaving tab 7 with
    // key 7 under edit applies it, whereas with key 9 current nothing is saved.
    const TState S = FDataFrame->State();
    // A copy being made is not saved by a tab change.
    if ((S == TState::dsEdit || S == TState::dsNew) && TabObject(FTabControl, LeavingIndex) == CurrentKey())
      Allow = FDataFrame->Apply();
  }
  // The host is asked after a successful save and may still refuse through Allow.
  if (Allow && OnTabChanging) OnTabChanging(FTabControl, Allow);
  return Allow;
}

void TvkcDataPageBox::CurrentTabChanged(int Index) {
  if (FReverting) return;
  // The tab is found by its object because indexes shift when tabs are removed. If the shown tab
  // itself was deleted, Left is -1 and there is nothing to save or ask.
  const int Left = TabIndexOf(FTabControl, FShownObject);
  bool Allow = true;
  std::exception_ptr Error;
  if (Left >= 0 && Left != Index) {
    // The exception is held back so that the bar can be returned first and the error reported
    // afterwards, rather than escaping through Qt's signal call.
    try {
      Allow = tcPageChanging(Left);
    } catch (...) {
      Allow = false;
      Error = std::current_exception();
    }
  }
  if (!Allow) {
    // The bar has already moved: back to the tab that may not be left.
    FReverting = true;
    // This call raises currentChanged again, and FReverting makes that nested call return at once.
    // With tabs for objects 4 and 7 and a refused move from 4 to 7, Left is 0, the bar returns to
    // it and FShownObject stays 4.
    FTabControl->setCurrentIndex(Left);
    FReverting = false;
    if (Error) ApplicationHandleException(this, Error);
    return;
  }
  // Updated before the handlers run, so a tab change made from within them counts as leaving the
  // new tab.
  FShownObject = TabObject(FTabControl, Index);
  tcPageChange(Index);
}
