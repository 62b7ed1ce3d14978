/*
 * Hosts a document's edit frame inside a desktop page and opens documents in such pages.
 * OpenDocumentInDesktop has the desktop make the page, hands it the edit frame through
 * SetEditFrame, then loads the document and shows it, or closes the page again when loading fails.
 * From then on the edit frame reports back through two callbacks, for state changes and close
 * requests. CanClose does more than answer: it asks about saving and closes the document itself.
 * FClosing silences both callbacks meanwhile, and FDiscard suppresses the save question.
 */
#include "framework/desktop/bifExecEditFrame.h"

#include <QContextMenuEvent>

#include "framework/ui/garEdForm.h"
#include "controls/pulApplication.h"
#include "runtime/pulClassRegistry.h"
#include "controls/pulDialogs.h"
#include "runtime/pulExcepts.h"
#include "runtime/pulRtlUtils.h"
#include "runtime/pulSysUtils.h"
#include "controls/pulVclUtils.h"

namespace {
using S = TgarDataFrameState;
}

TbifExecutiveEditFrame::TbifExecutiveEditFrame(QWidget* Owner) : TbifExecutiveFrame(Owner) {}

// The callbacks and the destroyed connection capture this page. As a child, the edit frame is
// deleted only in the QWidget destructor, after the page's own members are gone, so they must be
// cut here.
TbifExecutiveEditFrame::~TbifExecutiveEditFrame() {
  if (TgarCustomEditFrame* E = FEditFrame.data()) {
    disconnect(E, nullptr, this, nullptr);
    E->OnStateChanged = nullptr;
    E->OnCloseRequest = nullptr;
  }
}

bool TbifExecutiveEditFrame::IsEditing() {
  if (!FEditFrame) return false;
  const S St = FEditFrame->State();
  return St == S::dsEdit || St == S::dsNew || St == S::dsCopy;
}

void TbifExecutiveEditFrame::Show() { ShowFrameInDesktop(this); }

void TbifExecutiveEditFrame::Close() { CloseFrameInDesktop(this, this); }

// The flag must be set before the close, because CanClose reads it. A refused close resets it, so
// that a later ordinary close asks about changes again; after a successful close no member is
// touched.
void TbifExecutiveEditFrame::CloseDiscarding() {
  FDiscard = true;
  if (!CloseFrameInDesktop(this, this)) FDiscard = false;
}

TpulActionList* TbifExecutiveEditFrame::GetMenuActions() {
  // dynamic_cast of a null pointer yields null, so this covers both an empty page and an edit
  // frame without the interface.
  auto* D = dynamic_cast<IbifDesktopEditFrame*>(FEditFrame.data());
  return D ? D->GetMenuActions() : nullptr;
}

// An empty page answers false, unlike the base view, which answers true.
bool TbifExecutiveEditFrame::Apply() { return FEditFrame ? FEditFrame->Apply() : false; }

void TbifExecutiveEditFrame::GetFrameInfo(TbifExctvFrameInfo& Info) {
  TbifExecutiveFrame::GetFrameInfo(Info);
  if (auto* D = dynamic_cast<IbifDesktopEditFrame*>(FEditFrame.data())) D->AdjustFrameInfo(Info);
}

std::string TbifExecutiveEditFrame::GetCaption() { return BuildEditFrameCaption(FEditFrame); }

// Only a TgarEditFrame has these three lists; for another edit frame, or without a desktop,
// nothing is merged.
void TbifExecutiveEditFrame::MergeEditFrameActions() {
  IbifDesktop* D = GetFrameDesktop(this);
  auto* E = dynamic_cast<TgarEditFrame*>(FEditFrame.data());
  if (!D || !E) return;
  D->MergeFrameActions(2, E->alView);
  D->MergeFrameActions(1, E->alService);
  D->MergeFrameActions(0, E->alDocument);
}

// Not a pure query: each call merges the actions again and notifies the edit frame. Compared with
// the base view it adds sbApply.
uint8_t TbifExecutiveEditFrame::GetSystemButtons() {
  MergeEditFrameActions();
  if (auto* D = dynamic_cast<IbifDesktopEditFrame*>(FEditFrame.data())) D->SystemButtonsAsked();
  return sbNewWindow | sbHide | sbApply | sbClose;
}

uint16_t TbifExecutiveEditFrame::GetToolbarFlags() {
  if (auto* T = dynamic_cast<IbifDesktopToolbarFlags*>(FEditFrame.data())) return T->GetToolbarFlags();
  return 151;
}

void TbifExecutiveEditFrame::contextMenuEvent(QContextMenuEvent* e) {
  if (FEditFrame) {
    // Straight to the edit frame's handler: sent as an event it would climb back up to this page.
    QContextMenuEvent Offered(e->reason(), FEditFrame->mapFrom(this, e->pos()), e->globalPos(), e->modifiers());
    // event() is protected in QWidget but public in QObject; the call is virtual, so the cast
    // still reaches the edit frame's own handler.
    static_cast<QObject*>(FEditFrame.data())->event(&Offered);
    if (Offered.isAccepted()) {
      e->accept();
      return;
    }
  }
  TbifExecutiveFrame::contextMenuEvent(e);
}

// A new edit frame is quietly refused while the page has no desktop; null is taken at any time and
// just detaches the old one. The detached frame is not deleted: it is left without a parent, so
// someone else must own it.
void TbifExecutiveEditFrame::SetEditFrame(TgarCustomEditFrame* EditFrame) {
  if (EditFrame && !GetFrameDesktop(this)) return;
  if (EditFrame == FEditFrame) return;
  if (TgarCustomEditFrame* Old = FEditFrame.data()) {
    if (auto* E = dynamic_cast<TgarEditFrame*>(Old)) {
      ClearActionBarItems(E->alView);
      ClearActionBarItems(E->alService);
      ClearActionBarItems(E->alDocument);
    }
    disconnect(Old, nullptr, this, nullptr);
    Old->OnStateChanged = nullptr;
    Old->OnCloseRequest = nullptr;
    Old->setParent(nullptr);
  }
  FEditFrame = EditFrame;
  if (!EditFrame) return;
  connect(EditFrame, &QObject::destroyed, this, [this] { FEditFrame = nullptr; });
  EditFrame->OnStateChanged = [this](QObject* Sender) { EditFrameStateChanged(Sender); };
  EditFrame->OnCloseRequest = [this](QObject* Sender) { EditFrameCloseRequest(Sender); };
  if (IbifDesktop* D = GetFrameDesktop(this)) EditFrame->SetPopupMenu(D->GetDocumentPopupMenu());
  const int W = EditFrame->minimumWidth() ? EditFrame->minimumWidth() : EditFrame->width();
  const int H = EditFrame->minimumHeight() ? EditFrame->minimumHeight() : EditFrame->height();
  const QRect R = GetWorkRect();
  // Grows the page by what surrounds the work area. For a borderless page 800 wide and W of 500
  // this gives 800 + 0 + 500 - 799 = 501, since QRect::right() is left + width - 1.
  setMinimumWidth(std::max(minimumWidth(), width() + R.left() + W - R.right()));
  setMinimumHeight(std::max(minimumHeight(), height() + R.top() + H - R.bottom()));
  EditFrame->setParent(this);
  // The edit frame fills the work area but is not shrunk below its present size: 600x400 in an
  // 800x300 area becomes 800x400.
  EditFrame->setGeometry(R.left(), R.top(), std::max(EditFrame->width(), R.width()),
                         std::max(EditFrame->height(), R.height()));
  MergeEditFrameActions();
}

void TbifExecutiveEditFrame::EditFrameStateChanged(QObject*) {
  // Closing the document changes its state too; the page is going away then and needs no refresh.
  if (FClosing || !FEditFrame) return;
  if (IbifDesktop* D = GetFrameDesktop(this)) D->UpdateFrameInfo(this, false);
  if (FEditFrame->State() == S::dsDeletedByOther)
    ShowWarning("Документ был удален пользователем с другой рабочей станции");
}

void TbifExecutiveEditFrame::EditFrameCloseRequest(QObject*) {
  // PostClose only queues the close, so the edit frame is not torn down inside its own callback.
  if (!FClosing) PostClose();
}

// A deleted document closes without questions. Otherwise Forced tells whether a failure may keep
// the page open: it stays true for unmodified or discarded changes and turns false once the user
// chooses to save.
bool TbifExecutiveEditFrame::CanClose() {
  if (!FEditFrame) return true;
  const S St = FEditFrame->State();
  if (St == S::dsDeleted || St == S::dsDeletedByOther) return true;
  if (!TbifExecutiveFrame::CanClose()) return false;
  TgarCustomEditFrame* E = FEditFrame;
  E->SetClosing(true);
  bool Result = true;
  bool Forced = true;
  try {
    if (E->IsModified() && !FDiscard) {
      // Brings the page forward so that the user sees which document the question is about.
      ShowFrameInDesktop(this);
      const int R = MessageFormPosHelp("Сохранить изменения?", mtConfirmation, MsgDlgButtons({mbYes, mbNo, mbCancel}), 0,
                                       -1, -1, "");
      // mrNone, a dialog left without an answer, counts as Cancel. This return skips the reset at
      // the end, so SetClosing is undone here.
      if (R == mrCancel || R == mrNone) {
        E->SetClosing(false);
        return false;
      }
      if (R == mrYes) {
        Forced = false;
        Result = E->Apply();
      }
    }
    // Set only after Apply, so state changes made by saving still refresh the page. It stays set
    // once the close is accepted.
    FClosing = true;
    if (Result) {
      try {
        // After "No", a false from Close is overridden and an exception is shown, yet the page
        // closes. After "Yes", either one keeps it open, and a failed Apply means Close is not
        // even tried.
        Result = E->Close() || Forced;
      } catch (...) {
        if (!Forced) {
          FClosing = false;
          throw;
        }
        ApplicationHandleCurrentException();
        Result = true;
      }
    }
    if (!Result) FClosing = false;
  } catch (...) {
    if (FEditFrame) FEditFrame->SetClosing(false);
    throw;
  }
  // The pointer is checked again because Apply or Close may have destroyed the edit frame.
  if (FEditFrame) FEditFrame->SetClosing(false);
  return Result;
}

void OpenDocumentInDesktop(IbifDesktop* Desktop, const std::string& EditFrameClass, const Variant& KeyValues,
                           IgarParentContextPtr ParentContext, TgarApplicationDocument* Document, bool AsEdit,
                           bool ReadOnly, bool NoCreate, bool AsNew, bool AsCopy, TbifEditFrameCallback Callback,
                           void* CallbackData, IbifExecutiveFrame*& Page) {
  Page = nullptr;
  if (!Desktop) return;
  // Read-only excludes copy, new and edit; NoCreate excludes copy and new.
  if ((ReadOnly && (AsCopy || AsNew || AsEdit)) || (NoCreate && (AsCopy || AsNew))) RaiseUnexpectedFailure();
  SetTemporaryCursor(crHourGlass);
  IbifExecutiveFrame* Created = nullptr;
  Desktop->CreateExecutiveFrame("TbifExecutiveEditFrame", Created, nullptr, nullptr);
  auto* Host = dynamic_cast<TbifExecutiveEditFrame*>(Created);
  if (!Host) return;
  try {
    TgarEditFrame* E = CreateEditFrameByName(Host, EditFrameClass);
    // Kept hidden until the document has loaded, so a failed opening shows no empty form.
    E->hide();
    if (Document) E->SetApplicationDocument(Document);
    Host->SetEditFrame(E);
    E->SetParentContext(ParentContext);
    Desktop->RefreshActions();
    // Runs before any document is loaded, so the caller can still prepare the edit frame.
    if (Callback) Callback(CallbackData, E);
    bool Ok;
    // The flags are tried in the order new, copy, edit; with none set the document is opened
    // plainly. New ignores the keys.
    if (AsNew) {
      Ok = E->New();
    } else {
      Variant Keys = KeyValues;
      // Without keys of its own the call takes them from the parent context.
      if (Keys.IsEmpty() && ParentContext) {
        Keys = Variant();
        ParentContext->GetParentObject(Keys);
      }
      if (AsCopy)
        Ok = E->Copy(Keys);
      else if (AsEdit)
        Ok = E->Edit(Keys, NoCreate);
      else
        Ok = E->Open(Keys, ReadOnly, NoCreate);
    }
    if (Ok) {
      E->show();
      ForceActionUpdate(E);
      E->ShowAndFocus();
      Page = Host;
      Desktop->UpdateFrameInfo(Host, true);
    } else {
      // A refusal without an exception closes the page and leaves Page null.
      Desktop->CloseFrame(Host);
    }
  } catch (...) {
    Desktop->CloseFrame(Host);
    throw;
  }
}

bool EditDocumentInDesktopEx(IbifDesktop* Desktop, const std::string& EditFrameClass, const Variant& KeyValues,
                             IgarParentContextPtr ParentContext, TgarApplicationDocument* Document, bool AsEdit,
                             bool ReadOnly, bool NoCreate, bool AsNew, bool AsCopy, TbifEditFrameCallback Callback,
                             void* CallbackData, IbifExecutiveFrame*& Page) {
  Page = nullptr;
  try {
    OpenDocumentInDesktop(Desktop, EditFrameClass, KeyValues, ParentContext, Document, AsEdit, ReadOnly, NoCreate,
                          AsNew, AsCopy, std::move(Callback), CallbackData, Page);
    // False without an exception means there was no desktop or page, or the document refused to
    // open.
    return Page != nullptr;
  } catch (...) {
    // Without a Document the caption between the quotes is empty.
    const std::string Caption = Document ? Document->Caption() : std::string();
    std::string Fmt = "Невозможно открыть документ '" + Caption + "'.\r\n%s";
    ReraiseWithMessage(std::current_exception(), Fmt);
    Page = nullptr;
    return false;
  }
}

bool EditDocumentInDesktop(IbifDesktop* Desktop, const std::string& EditFrameClass, const Variant& KeyValues,
                           IgarParentContextPtr ParentContext, TgarApplicationDocument* Document, bool AsEdit,
                           bool ReadOnly, bool NoCreate, bool AsNew, bool AsCopy, TbifEditFrameCallback Callback,
                           void* CallbackData) {
  IbifExecutiveFrame* Page = nullptr;
  return EditDocumentInDesktopEx(Desktop, EditFrameClass, KeyValues, ParentContext, Document, AsEdit, ReadOnly,
                                 NoCreate, AsNew, AsCopy, std::move(Callback), CallbackData, Page);
}

// The name must match the one OpenDocumentInDesktop passes to CreateExecutiveFrame, so this has to
// run before the first document is opened.
void InitializeDocumentPages() { RegisterExecutiveFrameClass<TbifExecutiveEditFrame>("TbifExecutiveEditFrame"); }

void FinalizeDocumentPages() { UnregisterClassFactory("TbifExecutiveEditFrame"); }
