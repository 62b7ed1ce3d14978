/*
 * Puts one edit frame into a window and mediates between the two. SetEditFrame places the frame in
 * the host widget's layout, hooks its state and close callbacks and merges its action lists; after
 * that a state change renews the caption, and a close request from the frame goes through Close.
 * In the other direction, CloseQuery has the frame save or drop its changes and then closes it,
 * with FEditClosing muting the callbacks meanwhile. The frame may disappear before the window
 * does, so the other methods test FEditFrame before they use it.
 */
#include "framework/ui/garEdForm.h"

#include <QContextMenuEvent>
#include <QVBoxLayout>

#include "framework/ui/garEdFrame.h"
#include "controls/pulApplication.h"
#include "controls/pulDialogs.h"

// The static sits inside the function, so the hook exists at the first call, even one made while
// the program is still initialising its globals.
TgarEditFormHook& EditFormHook() {
  static TgarEditFormHook H;
  return H;
}

// Empty until assigned. Calling an empty std::function throws, so a factory has to be set before
// forms are made through it.
TgarEditFormFactory& ModalEditFormClass() {
  static TgarEditFormFactory F;
  return F;
}

TgarEditFormFactory& NonModalEditFormClass() {
  static TgarEditFormFactory F;
  return F;
}

std::string EditFrameStateText(TgarDataFrameState State) {
  using S = TgarDataFrameState;
  switch (State) {
    case S::dsInactive: return "не открыт";
    case S::dsBrowse: return "просмотр";
    case S::dsEdit: return "изменение";
    case S::dsNew: return "новый";
    case S::dsCopy: return "копия";
    case S::dsDelete: return "удаление";
    case S::dsRefreshing: return "обновление";
    case S::dsCopying: return "копирование";
    case S::dsModifyPrepared: return "подготовлен к изменению";
    case S::dsApplied: return "сохранен";
    case S::dsDeleted: return "удален";
    case S::dsDeletedByOther: return "удален другим пользователем";
    case S::dsClosing: return "закрытие";
  }
  // Reached by a state that the switch does not list; the caption then ends in empty brackets.
  return std::string();
}

std::string BuildEditFrameCaption(TgarCustomEditFrame* Frame) {
  if (!Frame) return std::string();
  using S = TgarDataFrameState;
  const S State = Frame->State();
  std::string Record;
  // The range part relies on the order in which the enum declares its states: moving one across
  // dsDelete or dsApplied changes which captions carry the record.
  const bool WithRecord = State == S::dsBrowse || State == S::dsEdit ||
                          (static_cast<int>(State) >= static_cast<int>(S::dsDelete) &&
                           static_cast<int>(State) <= static_cast<int>(S::dsApplied));
  if (WithRecord) {
    const std::string Text = Frame->GetIdentityText();
    if (!Text.empty()) Record = " - " + Text;
  }
  // A frame captioned "Счет" with identity text "15" gives "Счет - 15 [просмотр]" while browsing.
  // With an empty identity text the dash goes too.
  return Frame->GetCaption() + Record + " [" + EditFrameStateText(State) + "]";
}

TgarEditForm::TgarEditForm(QWidget* Owner) : TgarApplicationForm(Owner) {
  // Runs inside the constructor: the form has no edit frame yet, and overrides of a derived form
  // are not in effect.
  if (EditFormHook()) EditFormHook()(this);
}

TgarEditForm::~TgarEditForm() {
  // The frame goes with the form's children: it must not call back into a form half gone.
  if (TgarCustomEditFrame* F = FEditFrame.data()) {
    // Qt deletes child widgets in the QWidget destructor, when the members of this class are
    // already gone, so the destroyed handler must be cut off here.
    disconnect(F, nullptr, this, nullptr);
    F->OnStateChanged = nullptr;
    F->OnCloseRequest = nullptr;
  }
}

QRect TgarEditForm::GetFrameRect() { return FrameHost()->contentsRect(); }

void TgarEditForm::SetEditFrame(TgarCustomEditFrame* Frame) {
  if (Frame == FEditFrame) return;
  if (TgarCustomEditFrame* Old = FEditFrame.data()) {
    // Only a TgarEditFrame has the three action lists; another kind of frame has nothing to take
    // off the bars.
    if (auto* E = dynamic_cast<TgarEditFrame*>(Old)) {
      ClearActionBarItems(E->alView);
      ClearActionBarItems(E->alService);
      ClearActionBarItems(E->alDocument);
    }
    Old->OnStateChanged = nullptr;
    Old->OnCloseRequest = nullptr;
    // The old frame is detached, not deleted, so its lifetime passes to whoever still holds it.
    // One that has already moved to another parent stays there.
    if (Old->parentWidget() == FrameHost()) Old->setParent(nullptr);
    disconnect(Old, nullptr, this, nullptr);
  }
  FEditFrame = Frame;
  if (!Frame) {
    RefreshCaption();
    return;
  }
  connect(Frame, &QObject::destroyed, this, [this] { SetEditFrame(nullptr); });
  Frame->OnStateChanged = [this](QObject* S) { FrameStateChanged(S); };
  Frame->OnCloseRequest = [this](QObject* S) { FrameCloseRequest(S); };
  Frame->SetPopupMenu(bpmDocument);
  // The frame keeps at least its size of design (its constraints when given).
  if (Frame->minimumWidth() == 0) Frame->setMinimumWidth(Frame->width());
  // Both sizes are read before the layout below takes the frame over and resizes it.
  if (Frame->minimumHeight() == 0) Frame->setMinimumHeight(Frame->height());
  QWidget* Host = FrameHost();
  auto* Layout = qobject_cast<QVBoxLayout*>(Host->layout());
  // The layout is made for the first frame and reused for later ones.
  if (!Layout) {
    Layout = new QVBoxLayout(Host);
    Layout->setContentsMargins(0, 0, 0, 0);
  }
  Frame->setParent(Host);
  Layout->addWidget(Frame, 1);
  // Changing the parent hides a widget, so the frame has to be shown explicitly.
  Frame->show();
  adjustSize();
  RefreshCaption();
  if (auto* E = dynamic_cast<TgarEditFrame*>(Frame)) {
    MergeViewActions(E->alView, false);
    MergeServiceActions(E->alService, false);
    UnmergeActionBarItems(this, E->alDocument, false);
  }
  FrameAssigned(Frame);
  // Comes last, because it fires the frame's OnFormAssigned: handlers then find the caption and
  // the merged actions in place.
  Frame->SetApplicationForm(this);
}

void TgarEditForm::RefreshCaption() {
  setWindowTitle(QString::fromStdString(BuildEditFrameCaption(FEditFrame.data())));
}

void TgarEditForm::FrameStateChanged(QObject*) {
  // While CloseQuery closes the frame, its state changes neither touch the caption nor bring up
  // the warning.
  if (FEditClosing) return;
  RefreshCaption();
  if (FEditFrame && FEditFrame->State() == TgarDataFrameState::dsDeletedByOther)
    ShowWarning("Документ был удален пользователем с другой рабочей станции");
}

void TgarEditForm::FrameCloseRequest(QObject*) {
  // A request that arrives during Frame->Close would start a second close inside the first.
  if (!FEditClosing) Close();
}

TpulLanguageId TgarEditForm::GetLanguage() {
  return FEditFrame ? FEditFrame->GetLanguage() : TgarApplicationForm::GetLanguage();
}

void TgarEditForm::LanguageChanged() {
  TgarApplicationForm::LanguageChanged();
  RefreshCaption();
}

TpulXMLNode TgarEditForm::GetProfileNode(bool Create) {
  // The window placement lives in the frame's own section, by default named after the frame's
  // class, so different editors keep separate placements.
  return FEditFrame ? FEditFrame->GetProfileNode(Create) : TpulXMLNode();
}

void TgarEditForm::LoadFromProfile(const TpulXMLNode& Node) {
  LoadWindowPlacement(Node);
  if (FEditFrame) FEditFrame->LoadProfile();
}

void TgarEditForm::SaveToProfile(const TpulXMLNode& Node, bool Closing) {
  SaveWindowPlacement(Node);
  if (FEditFrame) FEditFrame->SaveProfile(Closing);
}

bool TgarEditForm::TryClose() {
  // An unmodified modal form closes without a question; the other cases go the base way.
  if (IsModalEditForm() && !ClosedAndFreed() && (!FEditFrame || !FEditFrame->IsModified())) {
    raise();
    // mrCancel keeps CloseQuery off the branch that applies the frame.
    SetModalResultValue(mrCancel);
    return Close();
  }
  return TgarApplicationForm::TryClose();
}

void TgarEditForm::contextMenuEvent(QContextMenuEvent* e) {
  // The frame handles context clicks inside it first (its own popup menu).
  if (FEditFrame && FEditFrame->FramePopupMenu() && FEditFrame->geometry().contains(FEditFrame->parentWidget()->mapFrom(this, e->pos()))) {
    FEditFrame->FramePopupMenu()->Popup(e->globalPos());
    e->accept();
    return;
  }
  TgarApplicationForm::contextMenuEvent(e);
}

// On a modal form mrOk applies the record, and any other result asks before changes are lost. On
// other forms Yes applies, No drops and Cancel keeps the window open. A failed Apply or a refused
// question also keeps it open.
bool TgarEditForm::CloseQuery() {
  TgarCustomEditFrame* Frame = FEditFrame.data();
  using S = TgarDataFrameState;
  // A deleted record leaves nothing to save or ask about.
  if (!Frame || Frame->State() == S::dsDeleted || Frame->State() == S::dsDeletedByOther) return true;
  bool Answer = true;
  bool Drop = false;
  Frame->SetClosing(true);
  // Resets the closing mark on every way out, exceptions included. The QPointer covers a frame
  // destroyed meanwhile.
  struct TClearFrame {
    QPointer<TgarCustomEditFrame> F;
    ~TClearFrame() {
      if (F) F->SetClosing(false);
    }
  } ClearFrame{Frame};
  if (!TgarApplicationForm::CloseQuery()) return false;
  const bool Editing = Frame->State() == S::dsEdit || Frame->State() == S::dsNew || Frame->State() == S::dsCopy;
  if (IsModalEditForm()) {
    if (ModalResult() == mrOk) {
      if (Editing) Answer = Frame->Apply();
    } else if (Frame->IsModified()) {
      Answer = ConfirmWarning("Отменить сделанные изменения?");
      Drop = Answer;
    }
  } else if (Frame->IsModified()) {
    const int Reply = MessageFormPosHelp("Сохранить изменения?", mtConfirmation,
                                         MsgDlgButtons({mbYes, mbNo, mbCancel}), 0, -1, -1, "");
    if (Reply == mrCancel) return false;
    if (Reply == mrYes) Answer = Frame->Apply();
    else Drop = true;
  }
  if (!Answer) return false;
  // Stays set when the close succeeds; the paths that keep the window open reset it, or the form
  // would go on ignoring its frame.
  FEditClosing = true;
  try {
    const bool Closed = Frame->Close();
    // Once the user has agreed to lose the changes, a refusal by the frame no longer holds the
    // window.
    if (Closed || Drop) return true;
    FEditClosing = false;
    return false;
  } catch (...) {
    FEditClosing = false;
    // Without Drop the error goes to the caller and the window stays. With Drop it is only
    // reported and the window closes all the same.
    if (!Drop) throw;
    ApplicationHandleCurrentException();
    FEditClosing = true;
    return true;
  }
}
