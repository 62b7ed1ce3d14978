/*
 * Carries the shared behaviour of frames: language, focus, printing, profiles and actions, which
 * the executive and edit frames extend. Actions are told apart by event number: HandleActionUpdate
 * sets how an action looks and HandleActionExecute runs it, a derived frame taking its own events
 * first and passing the rest down. An edit frame reports its progress through SetState to a parent
 * context, and the stubs turn these reports into callbacks or into a new value in a lookup editor.
 * Bookmarks keep a frame's parent and object name and look the frame up at each use.
 */
#include "framework/ui/garForms.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QTabWidget>

#include <set>

#include "framework/ui/garAppForm.h"
#include "framework/ui/garDocOpen.h"
#include "framework/ui/garFramePrint.h"
#include "framework/garLanguageManager.h"
#include "framework/garPrint.h"
#include "framework/garProfileManager.h"
#include "controls/pulActions.h"
#include "controls/pulApplication.h"
#include "controls/pulBar.h"
#include "runtime/pulFormat.h"
#include "runtime/pulRtlUtils.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "controls/pulVclUtils.h"

// One flag for the whole process. HandleActionExecute sets it before it runs the print item, so it
// holds the latest choice between print and preview.
bool& PrintPreviewFlag() {
  static bool Flag = false;
  return Flag;
}

IgarParentContextPtr UnownedParentContext(IgarParentContext* Context) {
  // The empty deleter means that no copy of this pointer keeps Context alive or frees it; the
  // object must outlive its use through the pointer.
  return IgarParentContextPtr(Context, [](IgarParentContext*) {});
}

// ---- parent-context stubs -------------------------------------------------------------------------

TgarParentContextStub::TgarParentContextStub(TgarDocumentNewEvent OnNew, TgarDocumentSavedEvent OnSaved,
                                             TgarDocumentDeletedEvent OnDeleted)
    : FOnNew(std::move(OnNew)), FOnSaved(std::move(OnSaved)), FOnDeleted(std::move(OnDeleted)) {}

IgarParentContextPtr TgarParentContextStub::Create(TgarDocumentNewEvent OnNew, TgarDocumentSavedEvent OnSaved,
                                                   TgarDocumentDeletedEvent OnDeleted) {
  return std::make_shared<TgarParentContextStub>(std::move(OnNew), std::move(OnSaved), std::move(OnDeleted));
}

namespace {
// A new document asked for through a context: in-place documents are the context's own business.
bool NewDocumentInContext(IgarParentContext* Context, QObject* ContextObject, TgarApplicationDocument* Document,
                          IgarParentContextPtr Pointer) {
  // Only an in-place document is refused, and the message names the class of the context. A null
  // Document passes on to CreateNewDocument.
  if (Document && Document->DisplayMode() == dmInplace)
    throw Exception(Format("%s не поддерживает редактирование документа в строке",
                           {Variant(std::string(ContextObject->metaObject()->className()))}));
  (void)Context;
  return CreateNewDocument(Document, std::move(Pointer), nullptr);
}
}  // namespace

bool TgarParentContextStub::NewDocument(TgarApplicationDocument* Document) {
  // The stub keeps itself alive through the editor that holds it; this call needs a pointer to it.
  return NewDocumentInContext(this, this, Document, UnownedParentContext(this));
}

void TgarParentContextStub::DocumentCreated(QObject* Sender, TgarApplicationDocument* Document) {
  // An event that is unset or reports IsDead is skipped without an error, here and in the other
  // reports.
  if (FOnNew && !FOnNew.IsDead()) FOnNew(Sender, Document);
}

// A copy is reported through the same event as a new record, so the event alone does not tell the
// handler which it was.
void TgarParentContextStub::DocumentCopied(QObject* Sender, TgarApplicationDocument* Document) {
  if (FOnNew && !FOnNew.IsDead()) FOnNew(Sender, Document);
}

void TgarParentContextStub::DocumentSaved(QObject* Sender, TgarApplicationDocument* Document,
                                          const Variant& KeyValues, bool IsNew) {
  DoDocumentSaved(Sender, Document, KeyValues, IsNew);
}

void TgarParentContextStub::DocumentDeleted(QObject* Sender, TgarApplicationDocument* Document,
                                            const Variant& KeyValues) {
  DoDocumentDeleted(Sender, Document, KeyValues);
}

void TgarParentContextStub::DoDocumentSaved(QObject* Sender, TgarApplicationDocument* Document,
                                            const Variant& KeyValues, bool IsNew) {
  if (FOnSaved && !FOnSaved.IsDead()) FOnSaved(Sender, Document, KeyValues, IsNew);
}

void TgarParentContextStub::DoDocumentDeleted(QObject* Sender, TgarApplicationDocument* Document,
                                              const Variant& KeyValues) {
  if (FOnDeleted && !FOnDeleted.IsDead()) FOnDeleted(Sender, Document, KeyValues);
}

TgarEditLinkedParentContextStub::TgarEditLinkedParentContextStub(QWidget* Editor, TgarDocumentNewEvent OnNew,
                                                                 TgarDocumentSavedEvent OnSaved,
                                                                 TgarDocumentDeletedEvent OnDeleted)
    : TgarParentContextStub(std::move(OnNew), std::move(OnSaved), std::move(OnDeleted)), FEditor(Editor) {}

// False when the editor widget is gone, when it does not implement IgarLinkedEditor, or when it is
// an in-place editor that has no parent at the moment.
bool TgarEditLinkedParentContextStub::EditorUsable() const {
  if (!FEditor) return false;
  auto* E = dynamic_cast<IgarLinkedEditor*>(FEditor.data());
  if (!E) return false;
  return !E->IsInplace() || FEditor->parentWidget() != nullptr;
}

void TgarEditLinkedParentContextStub::DoDocumentSaved(QObject* Sender, TgarApplicationDocument* Document,
                                                      const Variant& KeyValues, bool IsNew) {
  // The callback goes first and may destroy the editor, so the editor is tested only afterwards.
  TgarParentContextStub::DoDocumentSaved(Sender, Document, KeyValues, IsNew);
  if (!EditorUsable()) return;
  auto* E = dynamic_cast<IgarLinkedEditor*>(FEditor.data());
  // Saving the record already chosen leaves the editor alone: with 5 in the editor, a saved key 5
  // does nothing, while a saved key 7 is entered as if by the user.
  if (!VarSameValues(E->GetEditValue(), KeyValues)) E->SetEditValueByUser(KeyValues);
}

void TgarEditLinkedParentContextStub::DoDocumentDeleted(QObject* Sender, TgarApplicationDocument* Document,
                                                        const Variant& KeyValues) {
  TgarParentContextStub::DoDocumentDeleted(Sender, Document, KeyValues);
  if (!EditorUsable()) return;
  // The editor is set to Null; KeyValues goes to the callback only.
  dynamic_cast<IgarLinkedEditor*>(FEditor.data())->SetEditValueByUser(Variant::Null());
}

// ---- TgarCustomFrame ------------------------------------------------------------------------------

TgarCustomFrame::TgarCustomFrame(QWidget* Owner) : TpulFrame(Owner) {
  // The frame paints its own background rather than its parent's.
  setAutoFillBackground(true);
  // The signal covers the whole application, so each frame hears focus changes everywhere and
  // FocusChanged has to filter them.
  connect(qApp, &QApplication::focusChanged, this, &TgarCustomFrame::FocusChanged);
}

// The widget's own destructor still moves the focus (and so reports it) after this part of the
// frame is gone.
TgarCustomFrame::~TgarCustomFrame() { disconnect(qApp, &QApplication::focusChanged, this, nullptr); }

void TgarCustomFrame::FocusChanged(QWidget*, QWidget* Now) {
  // Now is null when the application loses the focus. Ignoring that, and widgets outside the
  // frame, keeps the last inner control for ActiveControl.
  if (Now && Now != this && isAncestorOf(Now)) FActiveControl = Now;
}

TgarApplicationForm* TgarCustomFrame::ApplicationForm() const { return FApplicationForm.data(); }

void TgarCustomFrame::SetApplicationForm(TgarApplicationForm* Form) {
  if (Form == FApplicationForm) return;
  FApplicationForm = Form;
  // Called after the form is stored, so a handler that asks ApplicationForm gets the new one.
  // Taking the form away, with null, is reported as well.
  DoFormAssigned();
}

void TgarCustomFrame::DoFormAssigned() {
  if (OnFormAssigned) OnFormAssigned(FApplicationForm.data());
}

TpulLanguageId TgarCustomFrame::ContainerLanguage() {
  // The walk below can come back here: TgarEditForm::GetLanguage asks its frame, which asks its
  // container again. The flag ends that circle with the current language.
  if (FLanguageLookup) return GetCurrentLanguage();
  FLanguageLookup = true;
  // Clears the flag on every return and on an exception; left set, it would cut off all later
  // lookups.
  struct TReset {
    bool& F;
    ~TReset() { F = false; }
  } Reset{FLanguageLookup};
  for (QWidget* W = parentWidget(); W; W = W->parentWidget())
    if (auto* M = dynamic_cast<IgarMultiLanguageSupport*>(W)) return M->GetLanguage();
  return GetCurrentLanguage();
}

TpulLanguageId TgarCustomFrame::GetLanguage() {
  // Zero means that the frame has no language of its own. It then follows its container until a
  // form is assigned, and the current language after that.
  if (FLanguage) return FLanguage;
  if (!FApplicationForm) return ContainerLanguage();
  return GetCurrentLanguage();
}

// LanguageChanging goes out before it is known whether the language will really differ;
// EndLanguageChange then stays silent if it does not. A receiver must therefore cope with the
// first call without the second.
void TgarCustomFrame::BeginLanguageChange() {
  FLanguageBeforeChange = GetLanguage();
  if (FApplicationForm) FApplicationForm->LanguageChanging();
  // The search is recursive, so widgets inside nested containers are told directly.
  for (QWidget* W : findChildren<QWidget*>())
    if (auto* M = dynamic_cast<IgarMultiLanguageSupport*>(W)) M->LanguageChanging();
}

void TgarCustomFrame::EndLanguageChange() {
  // Languages in effect are compared, not stored codes. A frame that inherits 2 and is given 2 by
  // SetLanguage keeps the code, but nobody is told of a change.
  if (GetLanguage() == FLanguageBeforeChange) return;
  if (FApplicationForm) FApplicationForm->LanguageChanged();
  LanguageChanged();
  for (QWidget* W : findChildren<QWidget*>())
    if (auto* M = dynamic_cast<IgarMultiLanguageSupport*>(W)) M->LanguageChanged();
}

void TgarCustomFrame::SetLanguage(TpulLanguageId Code) {
  if (Code == FLanguage) return;
  BeginLanguageChange();
  // Must stand between the two calls: the first records the old language and the second compares
  // it with the new.
  FLanguage = Code;
  EndLanguageChange();
}

void TgarCustomFrame::LanguageChanged() {
  // The print root is built on demand, so there may be none yet; GetPrintRoot sets the language
  // when it makes one.
  if (FPrintRoot) FPrintRoot->Language = GetLanguage();
  FPrintMenuStale = true;
}

bool TgarCustomFrame::event(QEvent* e) {
  // A new parent can mean a new inherited language. Qt sends this event before the move and
  // ParentChange after it, which gives the two halves of a language change. A frame with its own
  // language does not depend on its parent and skips both.
  if (e->type() == QEvent::ParentAboutToChange) {
    if (!FLanguage) BeginLanguageChange();
  } else if (e->type() == QEvent::ParentChange) {
    if (!FLanguage) EndLanguageChange();
  }
  return TpulFrame::event(e);
}

// Climbs from the last focused control to the nearest enabled widget that accepts focus. For a
// disabled edit on a page without focus inside an enabled, focusable tab widget, that is the tab
// widget.
QWidget* TgarCustomFrame::ActiveControl() {
  QWidget* W = FActiveControl.data();
  while (W && W != this && !(W->focusPolicy() != Qt::NoFocus && W->isEnabled())) W = W->parentWidget();
  // Covers no remembered control and one that has since left the frame: the frame itself stands
  // in, so the result is not null.
  if (!W || !isAncestorOf(W)) W = this;
  FActiveControl = W;
  return W;
}

// The control is always remembered, but the focus moves only in a visible, enabled window and to a
// control that accepts it. For a hidden window only the memory changes.
void TgarCustomFrame::SetActiveControl(QWidget* Control) {
  FActiveControl = Control;
  QWidget* Form = window();
  // A frame that is itself the top-level window only remembers the control.
  if (!Form || Form == this) return;
  if (!Control || (Form->isVisible() && Form->isEnabled() && Control->focusPolicy() != Qt::NoFocus))
    if (Control) Control->setFocus();
}

bool TgarCustomFrame::IsActiveEditorModified() {
  // Starts at the active control and stops below the frame, so an editor's inner widget also finds
  // the mark on its outer one. A widget without the property counts as not modified.
  QWidget* W = ActiveControl();
  for (; W && W != this; W = W->parentWidget())
    if (W->property("Modified").toBool()) return true;
  return false;
}

namespace {
QWidget* StartControlOf(TgarCustomFrame* Frame) {
  // A start control set explicitly wins over the first one in tab order.
  if (Frame->StartControl()) return Frame->StartControl();
  QWidget* First = FindFirstTabControl(Frame);
  return First;
}
}  // namespace

QWidget* TgarCustomFrame::GetPageSheet() {
  QWidget* Start = StartControlOf(this);
  if (!Start) return nullptr;
  // When the start control is the tab widget itself, its first page is taken, or none if it has no
  // pages.
  if (auto* Pages = qobject_cast<QTabWidget*>(Start)) return Pages->count() ? Pages->widget(0) : nullptr;
  // Going upwards finds the innermost page first when tab widgets are nested.
  for (QWidget* W = Start; W; W = W->parentWidget()) {
    QWidget* P = W->parentWidget();
    // A page of a QTabWidget sits in its stacked widget.
    if (P && P->parentWidget() && qobject_cast<QTabWidget*>(P->parentWidget())) return W;
  }
  return nullptr;
}

void TgarCustomFrame::ActivatePage() {
  QWidget* Sheet = GetPageSheet();
  if (!Sheet || !Sheet->parentWidget()) return;
  // Only the tab widget that directly holds the sheet is switched; outer ones stay as they are.
  if (auto* Pages = qobject_cast<QTabWidget*>(Sheet->parentWidget()->parentWidget())) Pages->setCurrentWidget(Sheet);
}

void TgarCustomFrame::SetPopupMenu(TpulBarPopupMenu* Menu) { FPopupMenu = Menu; }

TpulBarPopupMenu* TgarCustomFrame::FramePopupMenu() const { return FPopupMenu.data(); }

void TgarCustomFrame::contextMenuEvent(QContextMenuEvent* e) {
  if (!FPopupMenu) {
    TpulFrame::contextMenuEvent(e);
    return;
  }
  // A menu key press has no meaningful mouse position, so the menu opens at the centre of the
  // frame.
  const QPoint At = e->reason() == QContextMenuEvent::Keyboard ? mapToGlobal(rect().center()) : e->globalPos();
  FPopupMenu->Popup(At);
  e->accept();
}

// Built at the first call and then kept; the frame owns the result.
TgarPrintRoot* TgarCustomFrame::GetPrintRoot() {
  if (!FPrintRoot) {
    try {
      FPrintRoot = CreatePrintRoot();
    } catch (...) {
      ApplicationHandleCurrentException();
    }
    // Taken both when CreatePrintRoot fails and when it returns nothing. The plain root is kept
    // like any other, so building is not tried again.
    if (!FPrintRoot) FPrintRoot = PrintManager().CreateRoot();
    FPrintRoot->Language = GetLanguage();
  }
  return FPrintRoot.get();
}

bool TgarCustomFrame::CanShowPrintItem(TgarPrintItem* Item) {
  bool Allow = true;
  // An item is shown unless the handler sets Allow to false.
  if (OnCanShowPrintItem) OnCanShowPrintItem(Item, Allow);
  return Allow;
}

void TgarCustomFrame::DoCreate() {
  TpulFrame::DoCreate();
  // Follows the base call so that the page holding the start control is in front once creation is
  // done.
  ActivatePage();
}

// FLogState is 0 until the setting has been read, 1 for off and 2 for on.
void TgarCustomFrame::SetChangeLogEnabled(bool Enable) { FLogState = Enable ? 2 : 1; }

// The base has no log to show. A frame whose HasChangeLog is true needs its own version, or the
// log action ends in this error.
void TgarCustomFrame::ShowChangeLog(const std::string&, const Variant&) { RaiseNotSupported(); }

void TgarCustomFrame::ShowDeletedRecords(const std::string&) { RaiseNotSupported(); }

void TgarCustomFrame::ShowAndFocus() {
  QWidget* Start = StartControl();
  if (!Start) {
    Start = FindFirstTabControl(this);
    // If the first control is a tab widget, the first control on its current page is preferred,
    // and the tab widget stays when that page has none. A start control set explicitly is not
    // looked into.
    if (auto* Pages = qobject_cast<QTabWidget*>(Start)) {
      if (QWidget* Inner = Pages->currentWidget() ? FindFirstTabControl(Pages->currentWidget()) : nullptr) Start = Inner;
    }
  }
  ShowAndFocusControl(Start ? Start : this);
}

// ---- profiles of child controls -------------------------------------------------------------------

namespace {
// The frame itself is included, since it may be a profile child too. The set is ordered by
// address, so nothing may depend on the order of visits.
std::set<QObject*> ProfileObjects(QObject* Root) {
  std::set<QObject*> Result;
  Result.insert(Root);
  for (QObject* O : Root->findChildren<QObject*>()) Result.insert(O);
  return Result;
}
}  // namespace

void TgarCustomFrame::SaveChildrenToProfile(bool Flag) {
  auto* Parent = dynamic_cast<IgarProfileParent*>(this);
  if (!Parent) return;
  // The section is looked up, not created: without one nothing is saved. SaveProfile therefore
  // creates it first when its flag is set.
  TpulXMLNode Node = Parent->GetProfileNode(false);
  if (!Node) return;
  for (QObject* O : ProfileObjects(this)) {
    auto* Child = dynamic_cast<IgarProfileChild*>(O);
    if (!Child) continue;
    // Each child has its own try, so one that fails is reported and the rest are still saved.
    try {
      if (Child->CanSaveToProfile()) Child->SaveToProfile(Node, Flag);
    } catch (...) {
      ApplicationHandleCurrentException();
    }
  }
}

void TgarCustomFrame::LoadChildrenFromProfile() {
  auto* Parent = dynamic_cast<IgarProfileParent*>(this);
  if (!Parent) return;
  TpulXMLNode Node = Parent->GetProfileNode(false);
  if (!Node) return;
  for (QObject* O : ProfileObjects(this)) {
    auto* Child = dynamic_cast<IgarProfileChild*>(O);
    // Children that have nothing to load are passed over and keep their present layout.
    if (!Child || !Child->CanLoadFromProfile()) continue;
    try {
      Child->LoadFromProfile(Node);
    } catch (...) {
      // A layout that does not load falls back to the default; only that failing is reported.
      try {
        if (Child->HasDefault()) Child->RestoreDefault();
      } catch (...) {
        ApplicationHandleCurrentException();
      }
    }
  }
}

// ---- actions --------------------------------------------------------------------------------------

bool TgarCustomFrame::UpdateAction(QAction* Action) {
  // The base gets the first chance, and plain QAction objects are left to others because they
  // carry no event number.
  if (TpulFrame::UpdateAction(Action)) return true;
  auto* A = qobject_cast<TpulCustomAction*>(Action);
  if (!A) return false;
  try {
    return HandleActionUpdate(A);
  } catch (...) {
    ApplicationHandleCurrentException();
    // An action that failed counts as handled: the error has been reported, and false would offer
    // the action elsewhere.
    return true;
  }
}

bool TgarCustomFrame::ExecuteAction(QAction* Action) {
  if (TpulFrame::ExecuteAction(Action)) return true;
  auto* A = qobject_cast<TpulCustomAction*>(Action);
  if (!A) return false;
  try {
    return HandleActionExecute(A);
  } catch (...) {
    ApplicationHandleCurrentException();
    return true;
  }
}

namespace {
// The numbers are compared with the Event value of the actions, so changing one here cuts off the
// actions that carry it.
enum : int {
  evPrint = 7,
  evPrintPreview = 8,
  evClearParams = 40,
  evDocumentNew = 1001,
  evDocumentActions = 1006,
  evDocumentFillPrint = 1012,
  evDocumentCopy = 1014,
  evDocumentLanguage = 1020,
  evDocumentLanguageOverride = 1021,
  evLogEnable = 1023,
  evLogDisable = 1024,
  evLogView = 1025,
  evLogDeleted = 1026,
  evLog = 1027,
};
}  // namespace

bool TgarCustomFrame::HandleActionUpdate(TpulCustomAction* A) {
  switch (A->Event()) {
    case evPrint:
    case evPrintPreview:
      // Needs both a real printing technology and the frame's own consent, which in the derived
      // frames includes the print rights.
      A->setEnabled(PrintManager().HasRealTech() && CanPrint());
      return true;
    case evDocumentActions:
      UpdateBarDropDownActions(A, false);
      return true;
    case evDocumentFillPrint:
      // The update of this action serves to fill the menu of the print action in the same list.
      if (TpulCustomAction* Print = FindActionByEvent(A->ActionList(), evPrint))
        FillPrintMenuIfNeeded(this, Print);
      return false;  // not marked handled
    case evDocumentLanguage:
      return true;
    case evDocumentLanguageOverride:
      return true;
    case evLogEnable:
    case evLogDisable:
    case evLogView:
    case evLogDeleted: {
      const bool Has = HasChangeLog();
      // The setting is asked for only while unknown; afterwards the stored state answers, and
      // SetChangeLogEnabled keeps it up to date.
      if (Has && FLogState == 0) FLogState = IsChangeLogEnabled() ? 2 : 1;
      const bool On = FLogState == 2;
      // Enable and disable take turns. Without a log, enable is visible but grey and disable is
      // hidden; with the log off only enable shows, and with it on only disable.
      if (A->Event() == evLogEnable) {
        A->setVisible(!(Has && On));
        A->setEnabled(Has);
      } else if (A->Event() == evLogDisable) {
        A->setVisible(Has && On);
        A->setEnabled(Has && On);
      } else if (A->Event() == evLogView) {
        // The log of one record needs a record key; the list of deleted records below does not.
        A->setVisible(Has && !VarIsEmptyValue(GetRecordKey()));
        A->setEnabled(A->isVisible());
      } else {
        A->setVisible(Has);
        A->setEnabled(Has);
      }
      return true;
    }
    case evLog: {
      bool HasItems = false;
      // The action is of use only as a heading over other items, so it is greyed when no bar item
      // is found for it.
      ForEachBarItemOfAction(A, [&](TpulBarItem*) { HasItems = true; });
      A->setEnabled(HasItems && HasChangeLog());
      return true;
    }
    default:
      return false;
  }
}

bool TgarCustomFrame::HandleActionExecute(TpulCustomAction* A) {
  switch (A->Event()) {
    case evPrint:
    case evPrintPreview:
      // Set before the default item runs, because by then the item can no longer see which of the
      // two actions was chosen.
      PrintPreviewFlag() = A->Event() == evPrintPreview;
      // The update of this action is what fills the print menu, so it comes before the menu's
      // default item is executed.
      if (TpulCustomAction* Fill = FindActionByEvent(A->ActionList(), evDocumentFillPrint)) Fill->Update();
      ExecuteBarDropDownDefault(A, true);
      return true;
    case evDocumentActions:
      ExecuteBarDropDownDefault(A, false);
      return true;
    case evDocumentLanguage:
      // The form offers the choice of language; without a form the event is taken and nothing
      // happens.
      if (FApplicationForm) FApplicationForm->SelectDocumentLanguage(GetLanguage());
      return true;
    case evDocumentLanguageOverride:
      // The action carries the language code in its Tag.
      SetLanguage(static_cast<TpulLanguageId>(A->Tag()));
      return true;
    case evLogEnable:
    case evLogDisable:
      SetChangeLogEnabled(A->Event() == evLogEnable);
      return true;
    case evLogView:
      ShowChangeLog(GetProviderName(), GetRecordKey());
      return true;
    case evLogDeleted:
      ShowDeletedRecords(GetProviderName());
      return true;
    default:
      return false;
  }
}

// ---- executive frames -----------------------------------------------------------------------------

TgarCustomExecutiveFrame::TgarCustomExecutiveFrame(QWidget* Owner) : TgarCustomFrame(Owner) { hide(); }

TgarCustomExecutiveFrame::~TgarCustomExecutiveFrame() {
  // Lets the bookmark list drop its hold on the frame while parent() still leads to that list; the
  // base destructors detach the frame.
  if (IpulNavigationBookmarkList* List = BookmarkListOf(parent())) List->ReleaseObject(this);
}

void TgarCustomExecutiveFrame::SetApplicationExecutive(TgarApplicationExecutive* Value) {
  if (Value == FApplicationExecutive.get()) return;
  FApplicationExecutive = Value;
  // The list of allowed documents has to follow the executive, otherwise it would still belong to
  // the previous one.
  FAllowedNewDocuments.SetOwnerItem(Value);
}

void TgarCustomExecutiveFrame::RefreshAllowedNewDocuments() {
  // With defaults in use the list is replaced as a whole, or emptied if there are none. A list set
  // by hand is kept, apart from the in-place documents removed below.
  if (FDefaultNewDocuments) {
    if (TgarNewDocumentList* Defaults = GetDefaultNewDocuments()) FAllowedNewDocuments.Assign(*Defaults);
    else FAllowedNewDocuments.Clear();
  }
  // Runs backwards because Delete moves later entries down: after deleting entry 2 of 0 to 3, the
  // old 3 sits at 2 and has already been checked.
  for (int I = FAllowedNewDocuments.GetCount() - 1; I >= 0; --I)
    if (TgarApplicationDocument* D = FAllowedNewDocuments.GetDocument(I); D && D->DisplayMode() == dmInplace)
      FAllowedNewDocuments.Delete(I);
  // Clears the mark so that this clean-up does not pass for a change to the list.
  FAllowedNewDocuments.SetChanged(false);
}

// The document list is ready before the OnOpen handler runs. The constructor hides the frame, so
// it appears only here, after it has been opened.
void TgarCustomExecutiveFrame::Open() {
  RefreshAllowedNewDocuments();
  DoOpen();
  show();
}

void TgarCustomExecutiveFrame::DoOpen() {
  if (OnOpen) OnOpen(this);
}

bool TgarCustomExecutiveFrame::DoClose() {
  bool CanClose = true;
  if (OnClose) OnClose(this, CanClose);
  return CanClose;
}

// Asking is not free of effects: the question itself raises OnClose, so a handler may run more
// than once before the frame really closes.
bool TgarCustomExecutiveFrame::CanClose() { return DoClose(); }

void TgarCustomExecutiveFrame::ClearParams() {
  ResetParams();
  if (OnClearParams) OnClearParams(this);
}

TgarCustomApplicationSuite* TgarCustomExecutiveFrame::GetSuite() const {
  // Starts at the executive itself and goes up the tree; without an executive, or with no suite
  // above it, the result is null.
  for (TgarApplicationItem* I = FApplicationExecutive.get(); I; I = I->TreeParent())
    if (auto* S = dynamic_cast<TgarCustomApplicationSuite*>(I)) return S;
  return nullptr;
}

std::unique_ptr<TgarPrintRoot> TgarCustomExecutiveFrame::CreatePrintRoot() {
  return PrintManager().BuildPrintTree(FApplicationExecutive.get());
}

bool TgarCustomExecutiveFrame::CanPrint() { return FApplicationExecutive && FApplicationExecutive->HasPrintRights(); }

bool TgarCustomExecutiveFrame::NewDocument(TgarApplicationDocument* Document) {
  return NewDocumentInContext(this, this, Document, UnownedParentContext(this));
}

TpulXMLNode TgarCustomExecutiveFrame::GetProfileNode(bool Create) {
  if (!UsesProfile()) return {};
  TgarProfileManager* M = GetProfileManager();
  // The section is named after the class, so all frames of one class share their saved layout.
  return M ? M->FindSection(metaObject()->className(), Create) : TpulXMLNode();
}

void TgarCustomExecutiveFrame::SaveProfile(bool Flag) {
  // Called for its effect only: it creates the section that SaveChildrenToProfile looks up without
  // creating.
  if (Flag) GetProfileNode(true);
  SaveChildrenToProfile(Flag);
}

void TgarCustomExecutiveFrame::LoadProfile() { LoadChildrenFromProfile(); }

bool TgarCustomExecutiveFrame::MergeRows() { return RunMergeRowsDialog(this); }

bool TgarCustomExecutiveFrame::HandleActionUpdate(TpulCustomAction* A) {
  switch (A->Event()) {
    case evClearParams:
      // Enabled only when there is something to clear: a modified active editor or changed
      // parameters.
      A->setEnabled(CanClearParams() && (IsActiveEditorModified() || ParamsModified()));
      return true;
    case evDocumentNew: {
      QWidget* Control = GetParentContextControl();
      auto* Context = dynamic_cast<IgarParentContext*>(Control);
      // The new document belongs to the control's context when that control is one, and to the
      // view itself otherwise.
      if (Context) FillNewDocumentMenuIfNeeded(Control, A, Context);
      else FillNewDocumentMenuIfNeeded(this, A, this);
      UpdateBarDropDownActions(A, true);
      return true;
    }
    case evDocumentCopy:
      // Copying works on an open document, so views hide the command; edit frames show it when
      // CanCopy allows.
      A->setVisible(false);
      return true;
    default:
      return TgarCustomFrame::HandleActionUpdate(A);
  }
}

bool TgarCustomExecutiveFrame::HandleActionExecute(TpulCustomAction* A) {
  switch (A->Event()) {
    case evClearParams:
      ClearParams();
      return true;
    case evDocumentNew:
      ExecuteBarDropDownDefault(A, true);
      return true;
    default:
      return TgarCustomFrame::HandleActionExecute(A);
  }
}

// ---- edit frames ----------------------------------------------------------------------------------

TgarCustomEditFrame::TgarCustomEditFrame(QWidget* Owner) : TgarCustomFrame(Owner) {}

// From here on SetState only stores the value, with no focus change and no callbacks.
TgarCustomEditFrame::~TgarCustomEditFrame() { FDestroying = true; }

IgarParentContextPtr TgarCustomEditFrame::ParentContext() const {
  // The pointer may be an unowned one from UnownedParentContext, so it can outlive its object. The
  // context is given out only while that object still exists.
  return FContextObject ? FParentContext : IgarParentContextPtr();
}

void TgarCustomEditFrame::SetParentContext(IgarParentContextPtr Context) {
  // Setting the same context again does nothing unless its object has gone; then the assignment
  // goes through.
  if (Context == FParentContext && (!Context || FContextObject)) return;
  BeginLanguageChange();
  FParentContext = std::move(Context);
  FContextObject = FParentContext ? FParentContext->GetContextObject() : nullptr;
  // The frame takes over the context's language as its own, after which it no longer follows its
  // container.
  if (auto* M = dynamic_cast<IgarMultiLanguageSupport*>(FContextObject.data()))
    if (M->GetLanguage() != GetLanguage()) SetLanguage(M->GetLanguage());
  EndLanguageChange();
}

TgarCustomFrame* TgarCustomEditFrame::GetContextControl() const {
  // The context object itself counts when it is a frame; otherwise its nearest parent that is one.
  for (QObject* O = FContextObject.data(); O; O = O->parent())
    if (auto* F = qobject_cast<TgarCustomFrame*>(O)) return F;
  return nullptr;
}

void TgarCustomEditFrame::SetState(TgarDataFrameState State) {
  const TgarDataFrameState Previous = FState;
  // Stored before any callback, so code that asks State() from one sees the new state.
  FState = State;
  if (FDestroying) return;
  using S = TgarDataFrameState;
  if (State == S::dsNew || State == S::dsCopy) ShowAndFocus();
  // The local copy keeps an owned context alive through the report, even if a callback replaces
  // the frame's context.
  if (IgarParentContextPtr Context = ParentContext()) {
    TgarApplicationDocument* Document = GetApplicationDocument();
    switch (State) {
      case S::dsNew: Context->DocumentCreated(this, Document); break;
      case S::dsCopy: Context->DocumentCopied(this, Document); break;
      // The key is kept now, while the record can still be identified; dsDeleted reports it when
      // the record is gone.
      case S::dsDelete: FDeletedKey = GetIdentityValue(); break;
      case S::dsApplied:
        // Whether the record is new follows from the state just before: dsNew to dsApplied reports
        // true, dsEdit to dsApplied false. A state set in between would lose this.
        Context->DocumentSaved(this, Document, GetIdentityValue(), Previous == S::dsNew || Previous == S::dsCopy);
        break;
      case S::dsDeleted: Context->DocumentDeleted(this, Document, FDeletedKey); break;
      default: break;
    }
  }
  // Runs after the context has been told, and also when there is none.
  DoStateChanged();
}

void TgarCustomEditFrame::DoStateChanged() {
  if (OnStateChanged) OnStateChanged(this);
}

void TgarCustomEditFrame::DoCloseRequest() {
  if (OnCloseRequest) OnCloseRequest(this);
}

TpulXMLNode TgarCustomEditFrame::GetProfileNode(bool Create) {
  if (!UsesProfile()) return {};
  TgarProfileManager* M = GetProfileManager();
  return M ? M->FindSection(metaObject()->className(), Create) : TpulXMLNode();
}

void TgarCustomEditFrame::SaveProfile(bool Flag) {
  if (Flag) GetProfileNode(true);
  SaveChildrenToProfile(Flag);
}

void TgarCustomEditFrame::LoadProfile() { LoadChildrenFromProfile(); }

std::unique_ptr<TgarPrintRoot> TgarCustomEditFrame::CreatePrintRoot() {
  return PrintManager().BuildPrintTree(GetApplicationDocument());
}

bool TgarCustomEditFrame::CanPrint() {
  using S = TgarDataFrameState;
  TgarApplicationDocument* D = GetApplicationDocument();
  // Prints only while a record is open, not during deleting, applying or closing, and not for a
  // sub-document.
  return (FState == S::dsBrowse || FState == S::dsEdit || FState == S::dsNew || FState == S::dsCopy) && D &&
         !dynamic_cast<TgarApplicationSubDocument*>(D) && D->HasPrintRights();
}

bool TgarCustomEditFrame::HandleActionUpdate(TpulCustomAction* A) {
  switch (A->Event()) {
    case evDocumentNew:
      // The menu is filled even when CanNew is false; only then is the action greyed.
      FillNewDocumentMenuForDocumentIfNeeded(this, A, GetApplicationDocument());
      if (CanNew()) UpdateBarDropDownActions(A, true);
      else A->setEnabled(false);
      return true;
    case evDocumentCopy:
      A->setVisible(CanCopy());
      return true;
    default:
      return TgarCustomFrame::HandleActionUpdate(A);
  }
}

// ---- bookmarks ------------------------------------------------------------------------------------

IpulNavigationBookmarkList* BookmarkListOf(QObject* Owner) {
  // Owner itself is tried first, then each parent in turn, so the nearest list wins.
  for (QObject* O = Owner; O; O = O->parent())
    if (auto* L = dynamic_cast<IpulNavigationBookmarkList*>(O)) return L;
  return nullptr;
}

bool TgarCustomExecutiveBookmark::Init(TgarCustomExecutiveFrame* Frame) {
  // The parent and the object name are kept in place of the frame pointer, so GetFrame can still
  // give a proper answer after the frame has been closed.
  FOwner = Frame ? Frame->parent() : nullptr;
  FFrameName = Frame ? Frame->objectName().toStdString() : std::string();
  IpulNavigationBookmarkList* List = BookmarkListOf(FOwner);
  // Without a list above the frame the bookmark cannot be registered, and the caller has to
  // discard it.
  if (!List) return false;
  return TpulNavigationBookmark::Init(List, true);
}

TgarCustomExecutiveFrame* TgarCustomExecutiveBookmark::GetFrame() const {
  if (!FOwner) return nullptr;
  // Only direct children are searched, so a frame nested deeper or moved to another parent is not
  // found. One created again under the same name is.
  for (auto* F : FOwner->findChildren<TgarCustomExecutiveFrame*>(Qt::FindDirectChildrenOnly))
    if (AnsiSameText(F->objectName().toStdString(), FFrameName)) return F;
  return nullptr;
}

bool TgarCustomExecutiveBookmark::IsEqual(TpulNavigationBookmark* Other) {
  auto* O = dynamic_cast<TgarCustomExecutiveBookmark*>(Other);
  return O && TpulNavigationBookmark::IsEqual(Other) && O->FOwner == FOwner && AnsiSameText(O->FFrameName, FFrameName);
}

bool TgarCustomExecutiveBookmark::ReturnFromSlave() {
  if (TgarCustomExecutiveFrame* F = GetFrame()) F->ShowAndFocus();
  // Succeeds even if the frame has gone, unlike GoTo, which then reports false.
  return true;
}

void TgarCustomExecutiveBookmark::GetCaption(std::string& Text) {
  TgarCustomExecutiveFrame* F = GetFrame();
  // Falls back to the object name when the frame is gone or has no executive.
  Text = F && F->ApplicationExecutive() ? F->ApplicationExecutive()->Caption() : FFrameName;
}

bool TgarCustomExecutiveBookmark::GoTo() {
  TgarCustomExecutiveFrame* F = GetFrame();
  if (!F) return false;
  F->ShowAndFocus();
  return true;
}

namespace {
QWidget* FindSheet(TgarCustomExecutiveFrame* Frame, const std::string& Name) {
  if (!Frame) return nullptr;
  // Searches at every depth and takes the first match, so sheet names have to be unique within a
  // frame.
  for (QWidget* W : Frame->findChildren<QWidget*>())
    if (AnsiSameText(W->objectName().toStdString(), Name)) return W;
  return nullptr;
}
QTabWidget* PagesOf(QWidget* Sheet) {
  // A page's parent is the stacked widget and the parent of that is the tab widget. The result is
  // null for a widget that is not a page.
  return Sheet && Sheet->parentWidget() ? qobject_cast<QTabWidget*>(Sheet->parentWidget()->parentWidget()) : nullptr;
}
}  // namespace

void TgarExecutiveTabSheetBookmark::GetCaption(std::string& Text) {
  std::string Master;
  if (this->Master()) this->Master()->GetCaption(Master);
  QWidget* Sheet = FindSheet(GetFrame(), SheetName);
  QTabWidget* Pages = PagesOf(Sheet);
  // The name stands in for the tab text when the sheet can no longer be found on a tab widget.
  const std::string Caption = Pages ? Pages->tabText(Pages->indexOf(Sheet)).toStdString() : SheetName;
  // A master captioned "Склад" and a tab "Остатки" give "Склад\Остатки"; without a master the text
  // starts with the backslash.
  Text = Master + "\\" + Caption;
}

bool TgarExecutiveTabSheetBookmark::IsEqual(TpulNavigationBookmark* Other) {
  auto* O = dynamic_cast<TgarExecutiveTabSheetBookmark*>(Other);
  return O && TgarCustomExecutiveBookmark::IsEqual(Other) && AnsiSameText(O->SheetName, SheetName);
}

bool TgarExecutiveTabSheetBookmark::GoTo() {
  QWidget* Sheet = FindSheet(GetFrame(), SheetName);
  QTabWidget* Pages = PagesOf(Sheet);
  if (!Pages) return false;
  Pages->setCurrentWidget(Sheet);
  // Success is read back from the tab widget rather than assumed.
  return Pages->currentWidget() == Sheet;
}

bool TgarExecutiveTabSheetBookmark::ReturnFromSlave() {
  if (TgarCustomExecutiveFrame* F = GetFrame()) F->ActivatePage();
  return true;
}

TgarExecutiveTabSheetBookmark* CreateTabSheetBookmark(TgarCustomExecutiveFrame* Frame, QWidget* Sheet) {
  auto B = std::make_unique<TgarExecutiveTabSheetBookmark>();
  B->SheetName = Sheet ? Sheet->objectName().toStdString() : std::string();
  // Until Init succeeds the unique_ptr owns the bookmark, so a failure deletes it and returns
  // null.
  if (!B->Init(Frame)) return nullptr;
  return B.release();
}

void DropSlaveBookmarks(TgarCustomExecutiveFrame* Frame) {
  IpulNavigationBookmarkList* List = BookmarkListOf(Frame ? Frame->parent() : nullptr);
  if (!List) return;
  // Slaves hang on the current master bookmark; without one there is nothing to drop.
  if (TpulNavigationBookmark* Master = List->GetMasterBookmark()) List->DeleteSlaves(Master);
}
