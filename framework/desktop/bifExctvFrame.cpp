/*
 * Creates, tracks and closes the views of a desktop window, and lets code inside a view reach the
 * desktop around it. A view class is first described and registered by name; a storage then
 * creates it by that name, watches it for destruction and asks both the view and the desktop
 * before deleting it. The free functions look the desktop up from a widget on each call, so a view
 * keeps no pointer to it. The tables of descriptions and class kinds are shared by all desktops
 * and last until FinalizeDesktopFrames empties them.
 */
#include "framework/desktop/bifExctvFrame.h"

#include <algorithm>
#include <map>
#include <memory>

#include "controls/pulActions.h"
#include "controls/pulApplication.h"
#include "runtime/pulClassRegistry.h"
#include "controls/pulVclUtils.h"

namespace {

struct TbifAppExecutiveDescr {
  std::string Name;
  TbifAppExecutiveInfo Info;
};

// Built on first use, so code running during static initialisation of another source file can
// already register into it.
std::vector<TbifAppExecutiveDescr>& Descriptions() {
  static std::vector<TbifAppExecutiveDescr> List;
  return List;
}

// CreateFrame stores the registered name under this key and ExecutiveFrameClassName reads it back.
const char* const ClassNameProperty = "bifClassName";

}  // namespace

// ---- view descriptions --------------------------------------------------------------------------

void RegisterAppExecutiveInfo(const std::string& Name, const TbifAppExecutiveInfo& Info) {
  auto& List = Descriptions();
  // The first description of a name wins; a later one for the same name is dropped without an
  // error.
  if (std::any_of(List.begin(), List.end(), [&](const TbifAppExecutiveDescr& D) { return D.Name == Name; })) return;
  List.push_back({Name, Info});
}

void GetAppExecutiveInfo(const std::string& Name, TbifAppExecutiveInfo& Info) {
  // Reset first, so an unknown name yields a default Info and not what the caller had left in it.
  Info = TbifAppExecutiveInfo();
  for (const TbifAppExecutiveDescr& D : Descriptions())
    if (D.Name == Name) {
      Info = D.Info;
      return;
    }
}

std::string GetAppExecutiveCaption(const std::string& Name) {
  TbifAppExecutiveInfo Info;
  GetAppExecutiveInfo(Name, Info);
  return Info.Caption;
}

TbifFrameImages GetAppExecutiveImages(const std::string& Name) {
  TbifAppExecutiveInfo Info;
  GetAppExecutiveInfo(Name, Info);
  return {Info.SmallImages, Info.LargeImages, Info.ImageIndex};
}

void ClearAppExecutiveInfos() { Descriptions().clear(); }

// ---- reaching the desktop -----------------------------------------------------------------------

IbifDesktop* GetFrameDesktop(QWidget* Frame) {
  IbifDesktop* D = nullptr;
  if (Frame) GetParentInterface<IbifDesktop>(Frame, D);
  return D;
}

bool RefreshFrameInDesktop(QWidget* Control, bool RefreshActions) {
  IbifExecutiveFrame* F = nullptr;
  IbifDesktop* D = nullptr;
  if (!Control || !GetParentInterface<IbifExecutiveFrame>(Control, F) || !GetParentInterface<IbifDesktop>(Control, D))
    return false;
  return D->UpdateFrameInfo(F, RefreshActions);
}

void CreateFrameInDesktop(QWidget* Frame, const std::string& ClassName, IbifExecutiveFrame*& NewFrame,
                          TbifCreateFrameCallback Callback, void* CallbackData) {
  // Cleared up front: with no desktop around Frame the caller gets null, and Callback is not
  // called.
  NewFrame = nullptr;
  if (IbifDesktop* D = GetFrameDesktop(Frame)) D->CreateExecutiveFrame(ClassName, NewFrame, std::move(Callback), CallbackData);
}

bool ShowFrameInDesktop(QWidget* Frame) {
  IbifDesktop* D = GetFrameDesktop(Frame);
  auto* F = dynamic_cast<IbifExecutiveFrame*>(Frame);
  return D && F && D->ShowFrame(F);
}

// Frame only serves to find the desktop; the view that closes is FrameIntf, which may be a
// different one.
bool CloseFrameInDesktop(QWidget* Frame, IbifExecutiveFrame* FrameIntf) {
  IbifDesktop* D = GetFrameDesktop(Frame);
  return D && D->CloseFrame(FrameIntf);
}

bool HasActions(TpulActionList* ActionList) { return ActionList && ActionList->ActionCount() > 0; }

std::string ExecutiveFrameClassName(QWidget* Frame) {
  if (!Frame) return std::string();
  const QVariant Name = Frame->property(ClassNameProperty);
  // A view not made by CreateFrame has no such property and answers with its Qt meta-object name,
  // which for a class without Q_OBJECT is that of its nearest base having it.
  return Name.isValid() ? Name.toString().toStdString() : std::string(Frame->metaObject()->className());
}

namespace {
struct TViewKind {
  bool Executive, DesktopView;
};
std::map<std::string, TViewKind>& ViewKinds() {
  static std::map<std::string, TViewKind> Kinds;
  return Kinds;
}
// Kinds are keyed without regard to case: "TbifJobViewFrame" and "tbifjobviewframe" both become
// "TBIFJOBVIEWFRAME" and share one entry.
std::string KindKey(const std::string& Name) { return QString::fromStdString(Name).toUpper().toStdString(); }
}  // namespace

void NoteViewClassKind(const std::string& Name, bool IsExecutiveFrame, bool IsDesktopView) {
  // Overwrites an earlier entry, including one that IsDesktopViewClass worked out by probing.
  ViewKinds()[KindKey(Name)] = {IsExecutiveFrame, IsDesktopView};
}

bool IsDesktopViewClass(const std::string& ClassName) {
  // Checked before the cache, so a kind remembered for a class since unregistered does not count.
  if (ClassName.empty() || !IsClassRegistered(ClassName)) return false;
  auto It = ViewKinds().find(KindKey(ClassName));
  if (It == ViewKinds().end()) {
    // With no kind noted, the only way to tell is to build an instance without a parent and cast
    // it. The instance is deleted at once and the answer cached, so the class's constructor runs
    // for this at most once until the table is cleared.
    std::unique_ptr<QWidget> Probe(CreateRegisteredClass<QWidget, QWidget>(ClassName, nullptr));
    TViewKind K{dynamic_cast<TgarExecutiveFrame*>(Probe.get()) != nullptr,
                dynamic_cast<IbifExecutiveFrame*>(Probe.get()) != nullptr};
    It = ViewKinds().emplace(KindKey(ClassName), K).first;
  }
  return It->second.Executive && It->second.DesktopView;
}

// ---- view bases ---------------------------------------------------------------------------------

namespace {
// The close is postponed because a view asks for it from its own code, which must not go on
// running in a deleted object. The desktop is looked up when the call runs, so a view moved in the
// meantime is closed by the desktop it is in then.
void QueueDesktopClose(QWidget* Frame, IbifExecutiveFrame* Intf) {
  PostponeCall(Frame, [Frame, Intf] {
    if (IbifDesktop* D = GetFrameDesktop(Frame)) D->CloseFrame(Intf);
  });
}
}  // namespace

TbifExecutiveFrame::TbifExecutiveFrame(QWidget* Owner) : TgarExecutiveFrame(Owner) {}

void TbifExecutiveFrame::PostClose() { QueueDesktopClose(this, this); }

bool TbifExecutiveFrame::CanClose() {
  try {
    return TgarCustomExecutiveFrame::CanClose();
  } catch (...) {
    // A failing check is reported and counts as a refusal, so the storage's CloseFrame leaves the
    // view open.
    ApplicationHandleCurrentException();
    return false;
  }
}

void TbifExecutiveFrame::GetFrameInfo(TbifExctvFrameInfo& Info) {
  Info.Caption = GetCaption();
  Info.HeaderStyle = 0;
  Info.Images = GetImages();
  // Keeps FindFrameByClassName from handing out an existing instance of such a view.
  Info.Reusable = false;
}

TbifBaseExecutiveFrame::TbifBaseExecutiveFrame(QWidget* Owner) : TgarExecutiveFrame(Owner) {}

void TbifBaseExecutiveFrame::PostClose() { QueueDesktopClose(this, this); }

std::string TbifBaseExecutiveFrame::FrameClassName() const {
  // The cast only satisfies the parameter type; the callee just reads the name.
  return ExecutiveFrameClassName(const_cast<TbifBaseExecutiveFrame*>(this));
}

std::string TbifBaseExecutiveFrame::GetCaption() { return GetAppExecutiveCaption(FrameClassName()); }

TbifFrameImages TbifBaseExecutiveFrame::GetImages() { return GetAppExecutiveImages(FrameClassName()); }

void TbifBaseExecutiveFrame::GetFrameInfo(TbifExctvFrameInfo& Info) {
  Info.Caption = GetCaption();
  Info.HeaderStyle = 0;
  Info.Images = GetImages();
}

// ---- frame storage ------------------------------------------------------------------------------

TbifExecutiveFrameStorage::TbifExecutiveFrameStorage(QWidget* Desktop)
    : FDesktopComponent(Desktop), FDesktop(dynamic_cast<IbifDesktop*>(Desktop)) {
  if (!FDesktop) throw Exception("IbifDesktop = nil!");
}

TbifExecutiveFrameStorage::~TbifExecutiveFrameStorage() {
  // The frames are not deleted here: those still parented to the desktop widget die with it, and
  // their destroyed signals must no longer reach this storage.
  for (QWidget* F : FFrames) disconnect(F, nullptr, this, nullptr);
}

IbifExecutiveFrame* TbifExecutiveFrameStorage::CreateFrame(const std::string& ClassName) {
  if (ClassName.empty()) throw Exception("Не определено имя класса фрейма!");
  if (!IsClassRegistered(ClassName)) throw Exception("Не корректное имя класса фрейма!");
  QWidget* Created = CreateRegisteredClass<QWidget, QWidget>(ClassName, FDesktopComponent);
  auto* View = dynamic_cast<TgarExecutiveFrame*>(Created);
  if (!View) {
    delete Created;
    throw Exception("Не корректное имя класса фрейма!");
  }
  if (!dynamic_cast<IbifExecutiveFrame*>(Created)) {
    delete Created;
    throw Exception("Фрейм не поддерживает интерфейс IbifExecutiveFrame!");
  }
  // Several instances of one class live side by side: no component name.
  Created->setObjectName(QString());
  // Must be set before DoCreate, since a view may ask for its caption or images there, and these
  // are looked up by this name.
  Created->setProperty(ClassNameProperty, QString::fromStdString(RegisteredClassName(ClassName)));
  Created->hide();
  try {
    if (!View->Created() && !View->IsLoading()) View->DoCreate();
    // Added only after DoCreate succeeds, so a view that fails to initialise is deleted without
    // ever being listed.
    AddFrame(Created);
  } catch (...) {
    delete Created;
    throw;
  }
  return dynamic_cast<IbifExecutiveFrame*>(Created);
}

void TbifExecutiveFrameStorage::AddFrame(QWidget* Frame) {
  // Adding a listed frame again does nothing, which also avoids a second destroyed connection.
  if (Frame && std::find(FFrames.begin(), FFrames.end(), Frame) != FFrames.end()) return;
  if (!Frame) throw Exception("ExecutiveFrame = nil!");
  if (!dynamic_cast<IbifExecutiveFrame*>(Frame)) throw Exception("Фрейм не поддерживает интерфейс IbifExecutiveFrame!");
  FFrames.push_back(Frame);
  Watch(Frame);
}

void TbifExecutiveFrameStorage::Watch(QWidget* Frame) {
  connect(Frame, &QObject::destroyed, this, &TbifExecutiveFrameStorage::FrameDestroyed);
}

void TbifExecutiveFrameStorage::FrameDestroyed(QObject* Frame) {
  // The signal comes from the QObject destructor, when the widget part is already gone: the
  // pointer may be compared but not used as a widget, and the same holds for OnFrameGone.
  auto It = std::find(FFrames.begin(), FFrames.end(), static_cast<QWidget*>(Frame));
  if (It == FFrames.end()) return;
  FFrames.erase(It);
  // CloseFrame is deleting this one and has already told the desktop through FrameClosing;
  // OnFrameGone is for frames destroyed some other way.
  if (Frame == FClosingFrame) return;
  if (OnFrameGone) OnFrameGone(static_cast<QWidget*>(Frame));
}

IbifExecutiveFrame* TbifExecutiveFrameStorage::Frames(int Index) const {
  // An index out of range throws std::out_of_range; so does -1, which turns into a huge size_t.
  return dynamic_cast<IbifExecutiveFrame*>(FFrames.at(static_cast<size_t>(Index)));
}

IbifExecutiveFrame* TbifExecutiveFrameStorage::FindFrameByClassName(const std::string& ClassName) {
  for (QWidget* F : FFrames) {
    if (ExecutiveFrameClassName(F) != ClassName) continue;
    auto* I = dynamic_cast<IbifExecutiveFrame*>(F);
    TbifExctvFrameInfo Info;
    I->GetFrameInfo(Info);
    // A view that is not reusable is passed over, and the search goes on to the next instance of
    // the class.
    if (Info.Reusable) return I;
  }
  return nullptr;
}

IbifExecutiveFrame* TbifExecutiveFrameStorage::FindFrameByTaskGroup(TbifNavBarGroup* Group) {
  for (QWidget* F : FFrames) {
    auto* I = dynamic_cast<IbifExecutiveFrame*>(F);
    if (I->GetTaskGroup() == Group) return I;
  }
  return nullptr;
}

int TbifExecutiveFrameStorage::IndexOfFrame(IbifExecutiveFrame* Frame) const {
  if (!Frame) return -1;
  auto It = std::find(FFrames.begin(), FFrames.end(), Frame->GetFrame());
  return It == FFrames.end() ? -1 : static_cast<int>(It - FFrames.begin());
}

bool TbifExecutiveFrameStorage::CloseFrame(IbifExecutiveFrame* Frame) {
  const int Index = IndexOfFrame(Frame);
  if (Index < 0) return false;
  // The view is asked first and the desktop second, so the desktop hears of a closing only once
  // the view has agreed; either can stop it with nothing deleted.
  if (!Frame->CanClose()) return false;
  bool CanClose = true;
  FDesktop->FrameClosing(Frame, CanClose);
  if (!CanClose) return false;
  QWidget* W = FFrames[static_cast<size_t>(Index)];
  FClosingFrame = W;
  try {
    // Called while the object is still whole, since virtual calls from a base destructor no longer
    // reach the derived class.
    if (auto* F = dynamic_cast<TpulCustomFrame*>(W)) F->BeforeDestruction();
    delete W;
  } catch (...) {
    FClosingFrame = nullptr;
    FFrames.erase(std::remove(FFrames.begin(), FFrames.end(), W), FFrames.end());
    throw;
  }
  FClosingFrame = nullptr;
  // Usually finds nothing, as FrameDestroyed has erased W during the delete; erasing the empty
  // range is harmless.
  FFrames.erase(std::remove(FFrames.begin(), FFrames.end(), W), FFrames.end());
  return true;
}

bool TbifExecutiveFrameStorage::CloseFrameAt(int Index) { return CloseFrame(Frames(Index)); }

bool TbifExecutiveFrameStorage::CloseAllFrames() {
  // Goes from the newest to the oldest and stops at the first refusal. With three frames and the
  // middle one refusing, the third is already gone and the first two stay.
  while (!FFrames.empty())
    if (!CloseFrame(Frames(Count() - 1))) return false;
  return true;
}

void TbifExecutiveFrameStorage::MoveFrameTo(IbifExecutiveFrame* Frame, TbifExecutiveFrameStorage* Other) {
  const int Index = IndexOfFrame(Frame);
  if (Index < 0 || !Other) return;
  QWidget* W = FFrames[static_cast<size_t>(Index)];
  // Disconnected before the handover, so that a later destruction is reported to Other alone.
  disconnect(W, nullptr, this, nullptr);
  FFrames.erase(FFrames.begin() + Index);
  Other->AddFrame(W);
  if (W->parentWidget() == nullptr) W->setParent(Other->FDesktopComponent);
  // Comes after the parent is set, because the desktop to refresh is found through the widget's
  // parents.
  RefreshFrameInDesktop(W, true);
}

void InitializeDesktopFrames() {
  RegisterExecutiveFrameClass<TbifExecutiveFrame>("TbifExecutiveFrame");
  RegisterExecutiveFrameClass<TbifBaseExecutiveFrame>("TbifBaseExecutiveFrame");
}

void FinalizeDesktopFrames() {
  UnregisterClassFactory("TbifExecutiveFrame");
  UnregisterClassFactory("TbifBaseExecutiveFrame");
  ClearAppExecutiveInfos();
  ViewKinds().clear();
}
