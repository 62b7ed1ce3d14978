/*
 * Drives a tree of frames, one dataset to a frame, through opening, editing, applying, cancelling,
 * deleting, refreshing and closing. A frame owns its details, knows its master and may link to
 * another frame, which lists it in FLinking; tree walks go down through both lists. SetState moves
 * FState and tells the handlers, while the dataset keeps a state of its own that the record
 * methods move in step. Edit, New and Copy check the action, prepare the branch, put prepared
 * masters into edit and then change the record; CancelAction takes the marks back on failure.
 * Refreshes save record identities and find them again.
 */
#include "clientdata/pulDataFrame.h"

#include <algorithm>
#include <cctype>
#include <fstream>

#include "clientdata/pulDBUtils.h"
#include "runtime/pulRestore.h"

using TState = TpulDataFrameState;
using TAction = TpulDataFrameAction;

namespace {

bool IsEditingState(TState S) { return S == TState::dsEdit || S == TState::dsNew || S == TState::dsCopy; }

// A null dataset counts as not editing, so callers pass FDataSet without testing it first.
bool DataSetEditing(const TDataSet* D) { return D && (D->State() == dsEdit || D->State() == dsInsert); }

// Replaces the first "%s" and no later one; a pattern without it comes back unchanged.
std::string Subst(std::string Pattern, const std::string& A) {
  if (auto p = Pattern.find("%s"); p != std::string::npos) Pattern.replace(p, 2, A);
  return Pattern;
}

// Compares identity values through variant references. Empty equals only Empty and Null only Null.
// Arrays need the same bounds and then equal elements, so a two-part key with bounds 0..1 differs
// from a one-part key with bounds 0..0 before an element is read.
bool SameValues(const Variant& A, const Variant& B) {
  const Variant &a = A.Deref(), &b = B.Deref();
  if (a.IsEmpty()) return b.IsEmpty();
  if (a.IsNull()) return b.IsNull();
  if (b.IsEmpty() || b.IsNull()) return false;
  if (a.IsArray() != b.IsArray()) return false;
  if (a.IsArray()) {
    if (VarArrayLowBound(a, 1) != VarArrayLowBound(b, 1) || VarArrayHighBound(a, 1) != VarArrayHighBound(b, 1)) return false;
    for (int32_t i = VarArrayLowBound(a, 1); i <= VarArrayHighBound(a, 1); ++i)
      if (!SameValues(a.GetElement(i), b.GetElement(i))) return false;
    return true;
  }
  // Values whose types cannot be compared raise EVariantError. Here that means "different", so a
  // caller goes on to search for the record instead of failing.
  try {
    return a == b;
  } catch (const EVariantError&) {
    return false;
  }
}

// The casts to unsigned char matter: isalpha and isalnum are undefined for negative char values,
// which letters outside ASCII can have.
bool IsIdentifier(const std::string& S) {
  if (S.empty() || !(std::isalpha(static_cast<unsigned char>(S[0])) || S[0] == '_')) return false;
  for (char c : S)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return true;
}

// Takes out the first pair with this key and returns at once, because erase invalidates the
// iterator the loop runs on. A missing key changes nothing.
template <typename List, typename Key>
void RemoveOne(List& L, Key K) {
  for (auto it = L.begin(); it != L.end(); ++it)
    if (it->first == K) {
      L.erase(it);
      return;
    }
}

}  // namespace

// ---- errors --------------------------------------------------------------------------------------

std::string GetDataFrameErrorPrefix(const TpulCustomDataFrame* Frame) {
  std::string prefix;
  if (!Frame->OwnerClassName().empty()) {
    // Copying from position 1 drops the first letter of the class name. Owner class "TMainForm"
    // and frame "Orders" give "MainForm.Orders"; an unnamed frame gives its own class name in
    // brackets after the dot.
    prefix.append(Frame->OwnerClassName(), 1, std::string::npos);
    prefix += '.';
  }
  if (Frame->Name().empty()) {
    prefix += '[';
    prefix += Frame->ClassName();
    prefix += ']';
  } else {
    prefix += Frame->Name();
  }
  return prefix;
}

// Without a frame the message goes out bare, as there is nothing to build a prefix from.
void RaiseDataFrameError(const std::string& Message, const TpulCustomDataFrame* Frame) {
  if (!Frame) throw Exception(Message);
  throw Exception(GetDataFrameErrorPrefix(Frame) + ": " + Message);
}

// Asks both the frame and its dataset, because the two can differ: after Copy the frame is in
// dsCopy while the copied row may already be posted and the dataset browsing.
bool IsDataFrameEditing(const TpulCustomDataFrame* Frame) {
  return Frame->IsEditing() && DataSetEditing(Frame->DataSetIfAny());
}

// ---- life ------------------------------------------------------------------------------------------

TpulCustomDataFrame::TpulCustomDataFrame() = default;

// FDestroying is set first so that Close skips the question whether closing is allowed and this
// frame's own state and cancel events. Errors from closing are swallowed, since an exception must
// not leave a destructor.
TpulCustomDataFrame::~TpulCustomDataFrame() {
  FDestroying = true;
  try {
    Close();
  } catch (...) {
  }
  if (FLinkedFrame) {
    auto& l = FLinkedFrame->FLinking;
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
    FLinkedFrame = nullptr;
  }
  // Walks a copy, because SetLinkedFrame(nullptr) removes the frame from FLinking while the loop
  // runs.
  for (TpulCustomDataFrame* f : std::vector<TpulCustomDataFrame*>(FLinking)) f->SetLinkedFrame(nullptr);
  // Clears just the back pointer; the users keep the caption and actions they have already taken
  // from this template.
  for (TpulCustomDataFrame* f : std::vector<TpulCustomDataFrame*>(FTemplateUsers)) f->FTemplate = nullptr;
  if (FTemplate) {
    auto& u = FTemplate->FTemplateUsers;
    u.erase(std::remove(u.begin(), u.end(), this), u.end());
  }
  // Detail frames go last first; the data source before the dataset it shows.
  while (!FDetails.empty()) FDetails.pop_back();
  FDataSource.reset();
  // A borrowed dataset can outlive the frame. Its destroy listener captures this frame, so it has
  // to go before the frame does.
  if (FDataSet && !FOwnedDataSet) FDataSet->RemoveDestroyListener(this);
  FOwnedDataSet.reset();
}

void TpulCustomDataFrame::SetName(const std::string& V) {
  if (V == FName) return;
  const std::string Old = FName;
  FName = V;
  // The new name is already in place when NameChanged gets the old one, so an override can compare
  // the two.
  NameChanged(Old);
  NotifyFrameChanged();
}

void TpulCustomDataFrame::SetCaption(const std::string& V) {
  // Noted before the equality test: a caption loaded from storage counts as set even when it
  // equals the current one, and an unforced ApplyTemplate then leaves it alone. Bit 1 stands for
  // the caption, bit 2 for the allowed actions.
  if (FLoading) FSetWhileLoading |= 1;
  if (V == FCaption) return;
  FCaption = V;
  NotifyFrameChanged();
}

void TpulCustomDataFrame::SetAllowedActions(TpulDataFrameActions V) {
  if (FLoading) FSetWhileLoading |= 2;
  if (V == FAllowedActions) return;
  FAllowedActions = V;
  NotifyFrameChanged();
}

// Accepts an empty text or two identifiers with one dot between them. "Main.Orders" passes; "Main"
// has no dot, and "Main.Orders.Lines" fails because its second half, "Orders.Lines", contains a
// dot.
void TpulCustomDataFrame::CheckDesignLinkFormat(const std::string& Text, const TpulCustomDataFrame* Frame) {
  if (Text.empty()) return;
  const size_t dot = Text.find('.');
  if (dot == std::string::npos || !IsIdentifier(Text.substr(0, dot)) || !IsIdentifier(Text.substr(dot + 1)))
    RaiseDataFrameError(Subst("Неверный формат ссылки на фрейм данных - '%s'", Text), Frame);
}

// The text is checked before it is stored, so a malformed one leaves the old link in place. A
// changed text also drops the frame linked so far, which closes this frame if it is open.
void TpulCustomDataFrame::SetDesignLink(const std::string& V) {
  if (V == FDesignLink) return;
  CheckDesignLinkFormat(V, this);
  FDesignLink = V;
  SetLinkedFrame(nullptr);
}

// ---- state -------------------------------------------------------------------------------------------

bool TpulCustomDataFrame::IsEditing() const { return IsEditingState(FState); }

void TpulCustomDataFrame::SetActive(bool V) {
  if (V) Open();
  else Close();
}

// An equal state returns before the recursion, so the frames below are visited only when this one
// changes. They change first, then this frame. FLinking is copied because state handlers may alter
// the links during the walk.
void TpulCustomDataFrame::SetState(TState State, bool Recursive) {
  if (State == FState) return;
  if (Recursive) {
    for (auto& d : FDetails) d->SetState(State, true);
    for (TpulCustomDataFrame* l : std::vector<TpulCustomDataFrame*>(FLinking)) l->SetState(State, true);
  }
  FState = State;
  if (!FDestroying) CallOnChangeState();
}

void TpulCustomDataFrame::CheckActive() const {
  if (FState == TState::dsInactive) RaiseDataFrameError("Фрейм данных не был открыт", this);
}

void TpulCustomDataFrame::CheckEditing() const {
  if (!IsEditing())
    RaiseDataFrameError("Фрейм данных находится не в состоянии редактирования или создания нового документа", this);
}

// Also lets dsModifyPrepared through, the state between PrepareEditing and the moment the dataset
// really goes into edit.
void TpulCustomDataFrame::CheckEditingOrPrepared() const {
  if (!IsEditing() && FState != TState::dsModifyPrepared)
    RaiseDataFrameError("Фрейм данных находится не в состоянии редактирования или создания нового документа", this);
}

void TpulCustomDataFrame::CheckNotEditing() const {
  if (IsEditing())
    RaiseDataFrameError("Фрейм данных не должен находиться в состоянии редактирования или создания нового документа", this);
}

// ---- the tree --------------------------------------------------------------------------------------

TpulCustomDataFrame* TpulCustomDataFrame::GetMasterFrame() const {
  // A link takes precedence over FMaster: a linked frame has the master of the frame it links to.
  // If X links to Y and Y is a detail of M, the master of X is M.
  return FLinkedFrame ? FLinkedFrame->GetMasterFrame() : FMaster;
}

TpulCustomDataFrame* TpulCustomDataFrame::GetRootFrame() const {
  // Climbs masters until there is none, then follows the links of the frame reached. If D is a
  // detail of A and A links to a top frame R, the climb stops at A and the result is R.
  const TpulCustomDataFrame* f = this;
  while (TpulCustomDataFrame* m = f->GetMasterFrame()) f = m;
  if (f->FLinkedFrame) return f->GetLinkRoot();
  return const_cast<TpulCustomDataFrame*>(f);
}

TpulCustomDataFrame* TpulCustomDataFrame::GetLinkRoot() const {
  const TpulCustomDataFrame* f = this;
  while (f->FLinkedFrame) f = f->FLinkedFrame;
  return const_cast<TpulCustomDataFrame*>(f);
}

bool TpulCustomDataFrame::IsInLinkedBranch() const { return FLinkedFrame || (FMaster && FMaster->IsInLinkedBranch()); }

bool TpulCustomDataFrame::IsSameOrDirectlyLinked(const TpulCustomDataFrame* A, const TpulCustomDataFrame* B) {
  return A == B || (A && A->FLinkedFrame == B) || (B && B->FLinkedFrame == A);
}

// Climbs from Frame towards the root looking for Sought; a frame without a master continues at the
// end of its link chain. StartAtMaster leaves Frame itself out of the test. Without Exact, a frame
// one link away from Sought, in either direction, counts as Sought.
bool TpulCustomDataFrame::IsInBranchOf(const TpulCustomDataFrame* Frame, const TpulCustomDataFrame* Sought,
                                       bool StartAtMaster, bool Exact) {
  const TpulCustomDataFrame* f = StartAtMaster ? Frame->GetMasterFrame() : Frame;
  while (f) {
    if (Exact ? f == Sought : IsSameOrDirectlyLinked(f, Sought)) return true;
    const TpulCustomDataFrame* next = f->GetMasterFrame();
    if (!next && f->FLinkedFrame) {
      next = f->GetLinkRoot();
      if (next == f) next = nullptr;
    }
    f = next;
  }
  return false;
}

TpulCustomDataFrame* TpulCustomDataFrame::AddDetailFrame(std::unique_ptr<TpulCustomDataFrame> Frame) {
  TpulCustomDataFrame* f = Frame.get();
  if (f->FMaster) {
    // The old master gives back a second owner of the object that Frame already owns. It is
    // released, not destroyed, or the frame would be deleted twice.
    std::unique_ptr<TpulCustomDataFrame> own = f->FMaster->RemoveDetailFrame(f);
    own.release();  // the same object, now handed over
  }
  FDetails.push_back(std::move(Frame));
  f->FMaster = this;
  NotifyFrameChanged();
  return f;
}

// Ownership passes to the caller, so ignoring the result destroys the frame. FMaster is cleared
// before the change handlers run, so they see the frame as detached. A frame that is not a detail
// here gives null.
std::unique_ptr<TpulCustomDataFrame> TpulCustomDataFrame::RemoveDetailFrame(TpulCustomDataFrame* Frame) {
  for (auto it = FDetails.begin(); it != FDetails.end(); ++it)
    if (it->get() == Frame) {
      std::unique_ptr<TpulCustomDataFrame> out = std::move(*it);
      FDetails.erase(it);
      out->FMaster = nullptr;
      NotifyFrameChanged();
      return out;
    }
  return nullptr;
}

TpulCustomDataFrame* TpulCustomDataFrame::GetDetailFrame(int Index) const {
  if (Index < 0 || Index >= int(FDetails.size()))
    throw EListError("Индекс списка вышел за границы (" + std::to_string(Index) + ")");
  return FDetails[size_t(Index)].get();
}

TpulCustomDataFrame* TpulCustomDataFrame::GetLinkingFrame(int Index) const {
  if (Index < 0 || Index >= int(FLinking.size()))
    throw EListError("Индекс списка вышел за границы (" + std::to_string(Index) + ")");
  return FLinking[size_t(Index)];
}

void TpulCustomDataFrame::SetLinkedFrame(TpulCustomDataFrame* Frame) {
  if (Frame == FLinkedFrame) return;
  if (Frame) {
    if (!IsValidLinkedFrame(Frame))
      RaiseDataFrameError(Subst("Фрейм данных %s не может быть назначен ссылкой", Frame->Name().empty() ? Frame->ClassName() : Frame->Name()), this);
    // Follows the links of the new target. Meeting this frame there would close a ring, and the
    // loops that run to the end of a link chain would not end.
    for (const TpulCustomDataFrame* f = Frame; f; f = f->FLinkedFrame)
      if (f == this) RaiseDataFrameError("Невозможна циклическая ссылка на шаблон фрейма данных", this);
  }
  // The link decides master and root, so an open frame must close before it changes. A refused
  // close raises, and the old link stays.
  if (GetActive() && !Close())
    RaiseDataFrameError("Невозможно изменить ссылку на фрейм данных, так как фрейм данных не может быть предварительно закрыт", this);
  if (FLinkedFrame) {
    // This frame's handlers were also entered in the root's lists. They are taken out while the
    // old link still stands, because GetRootFrame finds the old root through it.
    for (auto it = FBeforeRefresh.rbegin(); it != FBeforeRefresh.rend(); ++it)
      if (GetRootFrame() != this) RemoveOne(GetRootFrame()->FBeforeRefresh, it->first);
    for (auto it = FAfterRefresh.rbegin(); it != FAfterRefresh.rend(); ++it)
      if (GetRootFrame() != this) RemoveOne(GetRootFrame()->FAfterRefresh, it->first);
    auto& l = FLinkedFrame->FLinking;
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
    FLinkedFrame = nullptr;
  }
  if (Frame) {
    Frame->FLinking.push_back(this);
    FLinkedFrame = Frame;
    // The template comes along with the link, keeping to the rule SetTemplate checks: a frame and
    // the frame it links to share one template. The user lists on both templates are kept in step.
    if (Frame->FTemplate != FTemplate) {
      if (FTemplate) {
        auto& u = FTemplate->FTemplateUsers;
        u.erase(std::remove(u.begin(), u.end(), this), u.end());
      }
      FTemplate = Frame->FTemplate;
      if (FTemplate) FTemplate->FTemplateUsers.push_back(this);
    }
    TpulCustomDataFrame* root = GetRootFrame();
    // The handlers this frame kept for itself join the new root's lists, the ones
    // NotifyBeforeRefresh and NotifyAfterRefresh read.
    if (root != this) {
      for (auto& h : FBeforeRefresh) root->FBeforeRefresh.push_back(h);
      for (auto& h : FAfterRefresh) root->FAfterRefresh.push_back(h);
    }
    // In the designer a new link also copies the linked frame's detail structure.
    ApplyLink(FDesigning, FDesigning);
  }
}

void TpulCustomDataFrame::SetTemplate(TpulCustomDataFrame* Template) {
  if (Template == FTemplate) return;
  // Walks up the chain of templates from the new one; finding this frame there would make it its
  // own template.
  for (const TpulCustomDataFrame* t = Template; t; t = t->FTemplate)
    if (t == this) RaiseDataFrameError("Невозможна циклическая ссылка на шаблон фрейма данных", this);
  // A linked frame may take only the template of the frame it links to, if that has one. Clearing
  // the template passes this test.
  if (Template && FLinkedFrame && FLinkedFrame->FTemplate && FLinkedFrame->FTemplate != Template)
    RaiseDataFrameError("Шаблон фрейма данных должен совпадать с шаблоном ссылочного фрейма данных", this);
  if (FTemplate) {
    auto& u = FTemplate->FTemplateUsers;
    u.erase(std::remove(u.begin(), u.end(), this), u.end());
  }
  FTemplate = Template;
  if (FTemplate) {
    FTemplate->FTemplateUsers.push_back(this);
    ApplyTemplate(false);
  }
}

// Without Force, settings recorded in FSetWhileLoading are kept. The update bracket turns the
// separate changes of this frame into one notification at the end. Details with a template of
// their own apply that one, not this frame's.
void TpulCustomDataFrame::ApplyTemplate(bool Force) {
  if (!FTemplate) return;
  BeginUpdateActions();
  if (Force || !(FSetWhileLoading & 1)) SetCaption(FTemplate->FCaption);
  if (Force || !(FSetWhileLoading & 2)) SetAllowedActions(FTemplate->FAllowedActions);
  for (auto it = FDetails.rbegin(); it != FDetails.rend(); ++it)
    if ((*it)->FTemplate) (*it)->ApplyTemplate(Force);
  EndUpdateActions(true);
}

void TpulCustomDataFrame::AssignSettingsFrom(TpulCustomDataFrame* Frame, bool Force) {
  if (!Frame || Frame == this) return;
  BeginUpdateActions();
  try {
    if (Force || !(FSetWhileLoading & 1)) SetCaption(Frame->FCaption);
    if (Force || !(FSetWhileLoading & 2)) SetAllowedActions(Frame->FAllowedActions);
    // The template comes along as it is (the other frame's was checked when it was set).
    if (FTemplate != Frame->FTemplate) {
      if (FTemplate) {
        auto& u = FTemplate->FTemplateUsers;
        u.erase(std::remove(u.begin(), u.end(), this), u.end());
      }
      FTemplate = Frame->FTemplate;
      if (FTemplate) FTemplate->FTemplateUsers.push_back(this);
    }
    std::vector<TpulCustomDataFrame*> Source;
    for (const auto& d : Frame->FDetails) Source.push_back(d.get());
    // Details are paired by MatchesFrame; a detail without a partner in the other frame keeps its
    // settings.
    for (auto it = FDetails.rbegin(); it != FDetails.rend(); ++it)
      if (const int Index = IndexOfMatchingFrame(Source, it->get()); Index >= 0)
        (*it)->AssignSettingsFrom(Source[size_t(Index)], Force);
  } catch (...) {
    // The lock has to be given back on failure too, or this frame would hold back its change
    // notifications from then on.
    EndUpdateActions(true);
    throw;
  }
  EndUpdateActions(true);
}

// Searches from the end, so the last of several matches wins; -1 means none.
int TpulCustomDataFrame::IndexOfMatchingFrame(const std::vector<TpulCustomDataFrame*>& List,
                                              const TpulCustomDataFrame* Frame) {
  for (int i = int(List.size()) - 1; i >= 0; --i)
    if (List[size_t(i)]->MatchesFrame(Frame)) return i;
  return -1;
}

void TpulCustomDataFrame::AssignChildFrame(TpulCustomDataFrame* Frame) {
  if (!Frame) return;
  // A frame of this frame's own tree would be rebuilt while it is read from.
  for (const TpulCustomDataFrame* f = Frame; f; f = f->FMaster)
    if (f == this) return;
  auto Details = [](const TpulCustomDataFrame* F) {
    std::vector<TpulCustomDataFrame*> List;
    for (const auto& d : F->FDetails) List.push_back(d.get());
    return List;
  };
  BeginUpdateActions();
  try {
    if (FDesigning && FName.empty() && !Frame->FName.empty()) SetName(Frame->FName);
    const std::vector<TpulCustomDataFrame*> Source = Details(Frame);
    // Runs downwards because RemoveDetailFrame erases from the list being walked. Details with a
    // match are kept and rebuilt in place, so their datasets and settings survive.
    for (int i = int(FDetails.size()) - 1; i >= 0; --i) {
      TpulCustomDataFrame* Own = FDetails[size_t(i)].get();
      const int Index = IndexOfMatchingFrame(Source, Own);
      if (Index < 0)
        RemoveDetailFrame(Own);  // destroyed here
      else
        Own->AssignChildFrame(Source[size_t(Index)]);
    }
    for (size_t i = 0; i < Source.size(); ++i) {
      int Index = IndexOfMatchingFrame(Details(this), Source[i]);
      if (Index < 0) {
        const TpulDataFrameClass FrameClass = GetChildFrameClass();
        std::unique_ptr<TpulCustomDataFrame> Made = FrameClass ? FrameClass() : nullptr;
        if (!Made) RaiseDataFrameError("Класс подчиненного фрейма данных не определен", this);
        // Set before the recursion below: AssignChildFrame looks at FDesigning to decide whether
        // the new frame takes over the name, and hands both values on to the frames it makes in
        // turn.
        Made->FOwnerClassName = FOwnerClassName;
        Made->FDesigning = FDesigning;
        TpulCustomDataFrame* Added = AddDetailFrame(std::move(Made));
        Added->AssignChildFrame(Source[i]);
        Index = int(FDetails.size()) - 1;
      }
      // Brings the details into the source's order. With own details B, A and source A, B, step 0
      // finds A at index 1 and moves it to 0; step 1 then finds B already in place.
      if (size_t(Index) != i && i < FDetails.size()) {
        std::unique_ptr<TpulCustomDataFrame> Moved = std::move(FDetails[size_t(Index)]);
        FDetails.erase(FDetails.begin() + Index);
        FDetails.insert(FDetails.begin() + std::ptrdiff_t(i), std::move(Moved));
      }
    }
  } catch (...) {
    EndUpdateActions(true);
    throw;
  }
  EndUpdateActions(true);
}

void TpulCustomDataFrame::ApplyLink(bool Force, bool WithStructure) {
  if (!FLinkedFrame) return;
  if (WithStructure) AssignChildFrame(FLinkedFrame);
  AssignSettingsFrom(FLinkedFrame, Force);
}

// A detail does nothing here, as it is reached through its master when that one applies its link
// or template. A link is preferred to a template.
void TpulCustomDataFrame::ReloadLinkSettings() {
  if (FMaster) return;
  if (FLinkedFrame)
    ApplyLink(false, false);
  else if (FTemplate)
    ApplyTemplate(false);
}

// Finds the frame that plays this detail's part in the structure its master is linked to. If A
// links to R, the counterpart of A's detail is R's matching detail; when the master has no link
// itself, the search goes through the master's own counterpart. Frames without a master have none.
TpulCustomDataFrame* TpulCustomDataFrame::GetLinkCounterpart() const {
  if (!FMaster) return nullptr;
  const TpulCustomDataFrame* Source = FMaster->FLinkedFrame ? FMaster->FLinkedFrame : FMaster->GetLinkCounterpart();
  if (!Source) return nullptr;
  for (auto it = Source->FDetails.rbegin(); it != Source->FDetails.rend(); ++it)
    if ((*it)->MatchesFrame(this)) return it->get();
  return nullptr;
}

bool TpulCustomDataFrame::IsCaptionStored() const {
  // A caption is worth storing only if it differs from what would be inherited: from the settings
  // frame, else from the template, else from an empty caption.
  const TpulCustomDataFrame* Ref = GetSettingsFrame();
  if (!Ref) Ref = FTemplate;
  return Ref ? FCaption != Ref->FCaption : !FCaption.empty();
}

bool TpulCustomDataFrame::IsAllowedActionsStored() const {
  const TpulCustomDataFrame* Ref = GetSettingsFrame();
  if (!Ref) Ref = FTemplate;
  return FAllowedActions != (Ref ? Ref->FAllowedActions : DefaultAllowedActions);
}

uint32_t TpulCustomDataFrame::GetStoredReferences() const {
  uint32_t Result = 0;
  // Bit 1 says the template must be stored, bit 2 the link. A template is left out when a settings
  // frame exists.
  if (FTemplate && !GetSettingsFrame()) Result |= 1;
  if (FLinkedFrame) Result |= 2;
  return Result;
}

// ---- dataset and data source ----------------------------------------------------------------------

TDataSet* TpulCustomDataFrame::GetDataSet() {
  // The dataset is made on first use, so calling this can create one even for a closed frame. Code
  // that must not do that reads FDataSet directly and handles null.
  if (!FDataSet) {
    std::unique_ptr<TDataSet> ds = CreateDataSet();
    if (!ds) RaiseDataFrameError("Фрейм данных не создал набор данных", this);
    SetDataSet(std::move(ds));
  }
  return FDataSet;
}

void TpulCustomDataFrame::ReleaseDataSet() {
  FDataSet = nullptr;
  FOwnedDataSet.release();
}

void TpulCustomDataFrame::SetDataSet(TDataSet* DataSet, bool Owns) {
  if (DataSet == FDataSet) return;
  // A borrowed dataset carries this frame's destroy listener, an owned one does not; that is why
  // the test on FOwnedDataSet comes before the owner is reset.
  if (FDataSet && !FOwnedDataSet) FDataSet->RemoveDestroyListener(this);
  FOwnedDataSet.reset();
  FDataSet = DataSet;
  if (DataSet) {
    if (Owns) {
      FOwnedDataSet.reset(DataSet);
      InitializeDataSet(DataSet);
    } else {
      // If the owner destroys the borrowed dataset, the pointer is cleared, so later null tests on
      // FDataSet hold.
      DataSet->AddDestroyListener(this, [this](TDataSet*) { FDataSet = nullptr; });
    }
  }
  if (FDataSource) FDataSource->SetDataSet(FDataSet);
  NotifyFrameChanged();
}

void TpulCustomDataFrame::SetDataSet(std::unique_ptr<TDataSet> DataSet) { SetDataSet(DataSet.release(), true); }

TpulFrameDataSource* TpulCustomDataFrame::GetDataSource() {
  if (!FDataSource) {
    FDataSource = std::make_unique<TpulFrameDataSource>(this);
    FDataSource->SetDataSet(GetDataSet());
    NotifyFrameChanged();
  }
  return FDataSource.get();
}

bool TpulCustomDataFrame::IsModified() {
  TDataSet* ds = FDataSet;
  // A record being inserted counts as modified even if no field has been touched.
  return ds && (ds->State() == dsInsert || ds->Modified());
}

bool TpulCustomDataFrame::IsTreeModified() {
  if (IsModified()) return true;
  for (TpulCustomDataFrame* l : FLinking)
    if (l->IsTreeModified()) return true;
  for (auto& d : FDetails)
    if (d->IsTreeModified()) return true;
  return false;
}

void TpulCustomDataFrame::UpdateFrameRecords() {
  // deUpdateRecord makes data-aware controls write what is still being typed into the fields of
  // the record.
  if (DataSetEditing(FDataSet)) FDataSet->DataEvent(deUpdateRecord, 0);
  for (TpulCustomDataFrame* l : FLinking) l->UpdateFrameRecords();
  for (auto& d : FDetails) d->UpdateFrameRecords();
}

bool TpulCustomDataFrame::IsInternalChange() const {
  // The counter of a master also covers the frames below it, so changing a master marks the detail
  // changes that follow from it as internal.
  for (const TpulCustomDataFrame* f = this; f; f = f->GetMasterFrame())
    if (f->FInternalChange > 0) return true;
  return false;
}

// ---- events -------------------------------------------------------------------------------------

void TpulCustomDataFrame::CallOnOpen(TState State) {
  if (FTemplate && FTemplate->OnOpen) FTemplate->OnOpen(this, State, FDataSet);
  if (OnOpen) OnOpen(this, State, FDataSet);
}

bool TpulCustomDataFrame::CallOnClose() {
  bool allow = true;
  // The template's handler is asked first, and its refusal keeps the frame's own handler from
  // being called. The apply, delete and open-editing questions follow the same rule.
  if (FTemplate && FTemplate->OnClose) FTemplate->OnClose(this, FDataSet, allow);
  if (allow && OnClose) OnClose(this, FDataSet, allow);
  return allow;
}

bool TpulCustomDataFrame::CallOnOpenEditing(TState State) {
  bool allow = true;
  if (FTemplate && FTemplate->OnOpenEditing) FTemplate->OnOpenEditing(this, State, FDataSet, allow);
  if (allow && OnOpenEditing) OnOpenEditing(this, State, FDataSet, allow);
  return allow;
}

// Makes a method for each notification that cannot refuse: the template's handler runs first, then
// the frame's own.
#define PUL_NOTIFY_EVENT(Name)                                        \
  void TpulCustomDataFrame::Call##Name() {                            \
    if (FTemplate && FTemplate->Name) FTemplate->Name(this, FDataSet); \
    if (Name) Name(this, FDataSet);                                   \
  }
PUL_NOTIFY_EVENT(OnEdit)
PUL_NOTIFY_EVENT(OnNew)
PUL_NOTIFY_EVENT(OnGetCopy)
PUL_NOTIFY_EVENT(OnCopy)
PUL_NOTIFY_EVENT(OnCancel)
PUL_NOTIFY_EVENT(OnApplied)
PUL_NOTIFY_EVENT(OnDeleted)
PUL_NOTIFY_EVENT(OnRecordDiscarded)
#undef PUL_NOTIFY_EVENT

bool TpulCustomDataFrame::CallOnApply() {
  bool allow = true;
  if (FTemplate && FTemplate->OnApply) FTemplate->OnApply(this, FDataSet, allow);
  if (allow && OnApply) OnApply(this, FDataSet, allow);
  return allow;
}

bool TpulCustomDataFrame::CallOnDelete() {
  bool allow = true;
  if (FTemplate && FTemplate->OnDelete) FTemplate->OnDelete(this, FDataSet, allow);
  if (allow && OnDelete) OnDelete(this, FDataSet, allow);
  return allow;
}

bool TpulCustomDataFrame::CallOnValidate() {
  // Pending input is moved from the controls into the record first, or the handlers would check
  // old values. Then come the registered handlers, the template's and the frame's own, until one
  // finds the record invalid.
  if (DataSetEditing(FDataSet)) FDataSet->DataEvent(deUpdateRecord, 0);
  bool valid = true;
  RunValidateHandlers(valid);
  if (valid && FTemplate && FTemplate->OnValidate) FTemplate->OnValidate(this, FDataSet, valid);
  if (valid && OnValidate) OnValidate(this, FDataSet, valid);
  return valid;
}

void TpulCustomDataFrame::CallOnChangeState() {
  if (FTemplate && FTemplate->OnChangeState) FTemplate->OnChangeState(this, FState, FDataSet);
  if (OnChangeState) OnChangeState(this, FState, FDataSet);
}

void TpulCustomDataFrame::DoGetAllowedActions(TpulDataFrameActions& Actions) {
  if (FTemplate && FTemplate->OnGetAllowedActions) FTemplate->OnGetAllowedActions(this, FDataSet, Actions);
  if (OnGetAllowedActions) OnGetAllowedActions(this, FDataSet, Actions);
}

bool TpulCustomDataFrame::DoCheckAction(TAction Action) {
  bool allow = true;
  // Unlike the questions with a veto, both handlers are asked here and share one flag, so the
  // frame's own handler has the last word and may reverse the template's answer.
  if (FTemplate && FTemplate->OnCheckAction) FTemplate->OnCheckAction(this, Action, FDataSet, allow);
  if (OnCheckAction) OnCheckAction(this, Action, FDataSet, allow);
  return allow;
}

bool TpulCustomDataFrame::DoDenyAction(TAction Action) {
  // Starts from False and is asked after an action was refused: a handler that sets the flag lets
  // the action go ahead after all.
  bool allow = false;
  if (FTemplate && FTemplate->OnDenyAction) FTemplate->OnDenyAction(this, Action, FDataSet, allow);
  if (OnDenyAction) OnDenyAction(this, Action, FDataSet, allow);
  return allow;
}

// ---- actions ----------------------------------------------------------------------------------------

TpulDataFrameActions TpulCustomDataFrame::GetEffectiveAllowedActions() {
  TpulDataFrameActions result = FAllowedActions;
  // Looks for the nearest master that is editing or cannot be edited. With View, Edit and Delete
  // allowed here and a browsing master without Edit, only View is left. An editing master ends the
  // search, since changes below it are already permitted. The handlers run last and can still
  // alter the set.
  for (TpulCustomDataFrame* m = GetMasterFrame(); m; m = m->GetMasterFrame()) {
    if (m->IsEditing()) break;
    if (!(m->FAllowedActions & ActionBit(TAction::daEdit))) {
      result &= ActionBit(TAction::daView);
      break;
    }
  }
  DoGetAllowedActions(result);
  return result;
}

bool TpulCustomDataFrame::IsActionAllowed(TAction Action) {
  // Changing a detail means editing its master, so a master not yet in edit must allow that, and
  // so on upwards. A refusal from there is final: DoDenyAction is not asked.
  if (Action != TAction::daView)
    if (TpulCustomDataFrame* m = GetMasterFrame(); m && !m->IsEditing() && !m->IsActionAllowed(TAction::daEdit))
      return false;
  if ((GetEffectiveAllowedActions() & ActionBit(Action)) && DoCheckAction(Action)) return true;
  return DoDenyAction(Action);
}

bool TpulCustomDataFrame::Open() {
  if (FOpening)
    RaiseDataFrameError("Обнаружена повторная попытка открыть фрейм данных, открытие которого еще не было завершено", this);
  FOpening = true;
  // Clears the flag on each way out of a call that got this far. A repeated call raises above
  // before making its own guard, so the outer call's flag stays set.
  struct TReset {
    bool& Flag;
    ~TReset() { Flag = false; }
  } reset{FOpening};
  if (FState != TState::dsInactive) return true;
  // The root is opened first, and its walk normally opens this frame as well; the second test
  // handles a frame that is still closed afterwards.
  TpulCustomDataFrame* root = GetRootFrame();
  if (root->FState == TState::dsInactive) {
    if (!root->OpenFrameTree(TState::dsBrowse, false)) return false;
    root->NotifyOpen(TState::dsBrowse);
  }
  if (FState == TState::dsInactive) {
    if (!OpenFrameTree(TState::dsBrowse, false)) return false;
    NotifyOpen(TState::dsBrowse);
  }
  return true;
}

bool TpulCustomDataFrame::OpenFrame(TState IntendedState, bool Reopen) {
  const bool wasActive = GetActive();
  bool ok = false;
  try {
    ok = OpenDataSet(IntendedState, Reopen);
  } catch (...) {
    // A failed reopening may leave the dataset closed. The frame must then not go on claiming to
    // be open, so its state follows the dataset.
    if (wasActive && FDataSet && !FDataSet->Active()) SetState(TState::dsInactive, false);
    if (GetActive() != wasActive) NotifyFrameChanged();
    throw;
  }
  if (ok) SetState(TState::dsBrowse, false);
  else if (wasActive && FDataSet && !FDataSet->Active()) SetState(TState::dsInactive, false);
  if (GetActive() != wasActive) NotifyFrameChanged();
  // CanOpen is asked once the dataset is open, and only for browsing; its refusal gives False
  // although the dataset stays open.
  if (ok && IntendedState == TState::dsBrowse) ok = CanOpen();
  return ok;
}

namespace {
// The open nested datasets below a dataset, masters before their details.
void CollectOpenNested(TDataSet* DataSet, std::vector<TDataSet*>& List) {
  for (TDataSet* n : DataSet->NestedDataSets())
    if (n->Active()) {
      List.push_back(n);
      CollectOpenNested(n, List);
    }
}
}  // namespace

bool TpulCustomDataFrame::OpenDataSet(TState, bool Reopen) {
  TDataSet* ds = GetDataSet();
  std::unique_ptr<TpulFrameTreeState> saved;
  std::vector<TDataSet*> nested;
  if (Reopen) {
    // Only a frame without a master saves positions, because BeginRefresh covers the tree below
    // it. The open nested datasets are noted before Close, which would take that information away.
    if (ds->Active() && !GetMasterFrame()) {
      saved = BeginRefresh();
      CollectOpenNested(ds, nested);
    }
    ds->Close();
  }
  try {
    ds->Open();
    // The details are back before the positions are: the tree finds its records again.
    for (TDataSet* n : nested)
      if (!n->Active()) n->Open();
  } catch (...) {
    // BeginRefresh has disabled the controls of the tree, so EndRefresh is due on failure as well,
    // or they would stay disabled.
    if (saved) EndRefresh(saved);
    throw;
  }
  if (saved) EndRefresh(saved);
  return true;
}

void TpulCustomDataFrame::CloseDataSet() {
  if (FDataSet) FDataSet->Close();
}

bool TpulCustomDataFrame::AnyMasterDeletedByOther() const {
  for (const TpulCustomDataFrame* f = this; f; f = f->GetMasterFrame())
    if (f->FState == TState::dsDeletedByOther) return true;
  return false;
}

bool TpulCustomDataFrame::OpenFrameTree(TState IntendedState, bool Reopen) {
  const bool wasOpen = FState != TState::dsInactive;
  bool result = false;
  try {
    result = OpenFrame(IntendedState, Reopen);
    // Permission to edit is asked once, at the top frame, not for the details.
    if (result && !GetMasterFrame()) result = DoOpenEditing(IntendedState, wasOpen);
    bool goOn = true;
    TState below = IntendedState;
    // After a refusal or a vanished master record the frames below are still opened, but only for
    // browsing. With this dataset closed there is nothing for them to show, and the walk ends.
    if (!result || AnyMasterDeletedByOther()) {
      if (FDataSet && FDataSet->Active()) below = TState::dsBrowse;
      else goOn = false;
    }
    if (goOn) {
      // Works on a copy of the pointers, because handlers called while opening may change the list
      // of details.
      for (auto& d : std::vector<TpulCustomDataFrame*>([&] { std::vector<TpulCustomDataFrame*> v; for (auto& x : FDetails) v.push_back(x.get()); return v; }()))
        if (!d->OpenFrameTree(below, Reopen)) result = false;
      for (TpulCustomDataFrame* l : std::vector<TpulCustomDataFrame*>(FLinking))
        if (!l->OpenFrameTree(below, Reopen)) result = false;
    }
  } catch (...) {
    // dsDeletedByOther lasts only while the frames below are walked, as AnyMasterDeletedByOther
    // looks for it there. On both ways out it turns into dsBrowse and the lost record is reported.
    if (FState == TState::dsDeletedByOther) {
      SetState(TState::dsBrowse, false);
      NotifyRecordDiscarded();
    }
    throw;
  }
  if (FState == TState::dsDeletedByOther) {
    SetState(TState::dsBrowse, false);
    NotifyRecordDiscarded();
  }
  return result;
}

void TpulCustomDataFrame::NotifyOpen(TState State) {
  CallOnOpen(State);
  for (auto& d : FDetails) d->NotifyOpen(State);
  for (TpulCustomDataFrame* l : std::vector<TpulCustomDataFrame*>(FLinking)) l->NotifyOpen(State);
}

bool TpulCustomDataFrame::DoOpenEditing(TState State, bool) {
  if (!IsEditingState(State)) return true;
  return CallOnOpenEditing(State);
}

TState TpulCustomDataFrame::GetBranchState(TState IntendedState, const TpulCustomDataFrame* Acting) const {
  // The acting frame and everything below it take the action; the masters above it edit.
  if (IsInBranchOf(this, Acting, false, false)) return IntendedState;
  // For a new order line the lines frame and its details get dsNew, while the orders frame above
  // gets dsEdit. Browsing stays browsing everywhere.
  return IntendedState == TState::dsBrowse ? TState::dsBrowse : TState::dsEdit;
}

bool TpulCustomDataFrame::PrepareEditing(TState IntendedState) {
  if (IsEditing()) return true;
  // Finds the highest frame that still has to be prepared: the climb ends below the first master
  // already in edit, and a link on the last frame leads on to the end of its chain unless that one
  // is editing.
  TpulCustomDataFrame* top = this;
  while (TpulCustomDataFrame* m = top->GetMasterFrame()) {
    if (m->IsEditing()) break;
    top = m;
  }
  if (top->FLinkedFrame) {
    TpulCustomDataFrame* last = top->GetLinkRoot();
    if (!last->IsEditing()) top = last;
  }
  // Decided before the preparation, which changes the states it looks at. The whole tree from the
  // top is told when the top was closed or is the root, otherwise only this frame if it was
  // closed.
  TpulCustomDataFrame* notifyStart = nullptr;
  if (top->FState == TState::dsInactive || top->IsRootFrame()) notifyStart = top;
  else if (FState == TState::dsInactive) notifyStart = this;
  // Identities are taken first, so that the preparation can return to the same records and notice
  // one that has gone meanwhile.
  std::unique_ptr<TpulFrameTreeState> list = SaveFrameTreeState(top, true);
  const bool ok = top->PrepareFrameTree(IntendedState, this, list.get());
  list.reset();
  if (ok && notifyStart) notifyStart->NotifyOpenTree(IntendedState, this);
  return ok;
}

bool TpulCustomDataFrame::PrepareFrameTree(TState IntendedState, TpulCustomDataFrame* Acting, TpulFrameTreeState* List) {
  const TState branch = GetBranchState(IntendedState, Acting);
  const bool isRoot = IsRootFrame();
  const bool wasOpen = isRoot && FState != TState::dsInactive;
  bool result = true;
  auto finish = [&] {
    if (FState == TState::dsDeletedByOther) {
      SetState(TState::dsBrowse, false);
      NotifyRecordDiscarded();
    }
  };
  try {
    // A detail that is already open is left as it is; the root passes through OpenFrame even when
    // open.
    if (!(!isRoot && FState != TState::dsInactive && FDataSet && FDataSet->Active()))
      result = OpenFrame(branch, false);
    const bool actingOrMaster = IsInBranchOf(Acting, this, false, true);
    // Marks the acting frame and its masters. EditMasterChain later puts the marked masters into
    // edit, and CancelAction clears the marks if the action fails.
    if (result && actingOrMaster) SetState(TState::dsModifyPrepared, false);
    if (branch != TState::dsNew && !AnyMasterDeletedByOther() && List) {
      for (auto& [frame, value] : List->Pairs)
        if (frame == this) {
          // The saved record must still exist for the acting frame and its masters; if not,
          // preparation fails. For other frames a missing record is ignored. An Empty value means
          // there was no record to return to.
          if (!value.IsEmpty() && !LocateFrameIdentity(this, value) && actingOrMaster) {
            SetState(TState::dsDeletedByOther, false);
            result = false;
          }
          break;
        }
    }
    if (result && isRoot) result = DoOpenEditing(branch, wasOpen);
    bool goOn = true;
    TState below = IntendedState;
    if (!result) {
      if (FDataSet && FDataSet->Active()) below = TState::dsBrowse;
      else goOn = false;
    }
    if (goOn) {
      std::vector<TpulCustomDataFrame*> details;
      for (auto& d : FDetails) details.push_back(d.get());
      for (TpulCustomDataFrame* d : details)
        if (!d->PrepareFrameTree(below, Acting, List)) result = false;
      for (TpulCustomDataFrame* l : std::vector<TpulCustomDataFrame*>(FLinking))
        if (!l->PrepareFrameTree(below, Acting, List)) result = false;
    }
  } catch (...) {
    finish();
    throw;
  }
  finish();
  return result;
}

void TpulCustomDataFrame::NotifyOpenTree(TState IntendedState, TpulCustomDataFrame* Acting) {
  const TState state = GetBranchState(IntendedState, Acting);
  // For a new or copied record the first call just sets the flag, as the record does not exist
  // yet. FlushOpenNotification calls again once it does, and with the flag set the notification
  // goes through.
  if ((state == TState::dsNew || state == TState::dsCopy) && !Acting->FOpenNotificationPending) {
    Acting->FOpenNotificationPending = true;
    return;
  }
  CallOnOpen(state);
  for (auto& d : FDetails) d->NotifyOpenTree(IntendedState, Acting);
  for (TpulCustomDataFrame* l : std::vector<TpulCustomDataFrame*>(FLinking)) l->NotifyOpenTree(IntendedState, Acting);
}

void TpulCustomDataFrame::FlushOpenNotification(TState IntendedState) {
  if (!FOpenNotificationPending) return;
  NotifyOpenTree(IntendedState, this);
  FOpenNotificationPending = false;
}

void TpulCustomDataFrame::EditMasterChain() {
  if (TpulCustomDataFrame* m = GetMasterFrame()) {
    // Goes to the topmost prepared master first, so with A over B over the acting C, A enters
    // edit, then B; C is left to the caller. A master that is not prepared, such as one already
    // editing, ends the climb.
    if (m->FState == TState::dsModifyPrepared) {
      m->EditMasterChain();
      m->EditRecord();
      m->CallOnEdit();
    }
  } else if (FLinkedFrame && FLinkedFrame->FState == TState::dsModifyPrepared) {
    FLinkedFrame->EditMasterChain();
    FLinkedFrame->EditRecord();
    FLinkedFrame->CallOnEdit();
  }
}

void TpulCustomDataFrame::DoEdit() {
  InternalChange([&] { GetDataSet()->Edit(); });
}

void TpulCustomDataFrame::DoNew() {
  InternalChange([&] { GetDataSet()->Append(); });
}

void TpulCustomDataFrame::DoCopy() {
  TDataSet* ds = GetDataSet();
  // Takes the current record before a new one is appended, since the dataset then stands on the
  // new row.
  TpulStoredDataSet snapshot(ds, 1);
  InternalChange([&] { snapshot.AppendStoredRecords(ds); });
  // The snapshot posts the copy (its detail rows need it); remember it so that a cancel
  // takes it away again instead of leaving an unwanted record behind.
  FCopyBookmark = ds->GetBookmark();
}

void TpulCustomDataFrame::DoCancel() {
  TDataSet* ds = GetDataSet();
  InternalChange([&] {
    ds->Cancel();
    if (!FCopyBookmark.empty() && ds->BookmarkValid(FCopyBookmark)) {
      ds->GotoBookmark(FCopyBookmark);
      ds->Delete();
    }
  });
  FCopyBookmark.clear();
}

void TpulCustomDataFrame::DoPost() {
  TDataSet* ds = GetDataSet();
  // After a copy the dataset may already be browsing, and then there is nothing to post.
  if (DataSetEditing(ds)) InternalChange([&] { ds->Post(); });
  // Once applied, the copy is an ordinary record. Keeping its bookmark would let a later cancel
  // delete it.
  FCopyBookmark.clear();
}

bool TpulCustomDataFrame::DoDelete() {
  InternalChange([&] { GetDataSet()->Delete(); });
  return true;
}

void TpulCustomDataFrame::EditRecord() {
  DoEdit();
  SetState(TState::dsEdit, false);
}

void TpulCustomDataFrame::NewRecord() {
  DoNew();
  // The delayed OnOpen runs between creating the record and setting dsNew: handlers find the new
  // record, and the state change comes after them.
  FlushOpenNotification(TState::dsNew);
  SetState(TState::dsNew, false);
}

void TpulCustomDataFrame::SaveFrameStates(std::vector<std::pair<TpulCustomDataFrame*, TState>>& List) {
  for (TpulCustomDataFrame* l : FLinking) l->SaveFrameStates(List);
  for (auto& d : FDetails) d->SaveFrameStates(List);
  // Entered after the frames below it. RestoreFrameStates reads the list backwards, so a frame
  // gets its state back before those under it.
  List.emplace_back(this, FState);
}

void TpulCustomDataFrame::RestoreFrameStates(std::vector<std::pair<TpulCustomDataFrame*, TState>>& List) {
  for (auto it = List.rbegin(); it != List.rend(); ++it) it->first->SetState(it->second, false);
}

void TpulCustomDataFrame::CopyRecord() {
  std::vector<std::pair<TpulCustomDataFrame*, TState>> saved;
  SaveFrameStates(saved);
  try {
    // The whole branch shows dsCopying while the rows are copied. The old states come back
    // afterwards, on failure too, and on success only this frame goes on to dsCopy.
    SetState(TState::dsCopying, true);
    CallOnGetCopy();
    DoCopy();
  } catch (...) {
    RestoreFrameStates(saved);
    throw;
  }
  RestoreFrameStates(saved);
  FlushOpenNotification(TState::dsCopy);
  SetState(TState::dsCopy, false);
}

bool TpulCustomDataFrame::DeleteRecord() {
  std::vector<std::pair<TpulCustomDataFrame*, TState>> saved;
  SaveFrameStates(saved);
  bool ok = false;
  try {
    SetState(TState::dsDelete, false);
    ok = DoDelete();
  } catch (...) {
    RestoreFrameStates(saved);
    throw;
  }
  if (ok) {
    // dsDeleted is passed through at once so that state handlers see it; the frame then rests in
    // dsBrowse. A refused or failed deletion restores the saved states instead.
    SetState(TState::dsDeleted, false);
    SetState(TState::dsBrowse, false);
  } else {
    RestoreFrameStates(saved);
  }
  return ok;
}

void TpulCustomDataFrame::CancelRecord() {
  DoCancel();
  SetState(TState::dsBrowse, false);
}

void TpulCustomDataFrame::CancelAction(TState IntendedState) {
  // Clears the marks of PrepareEditing up through links and masters. Masters that are really in
  // edit are not touched.
  if (FState == TState::dsModifyPrepared) SetState(TState::dsBrowse, false);
  if (FLinkedFrame) FLinkedFrame->CancelAction(IntendedState);
  else if (FMaster) FMaster->CancelAction(TState::dsEdit);
}

bool TpulCustomDataFrame::Edit() {
  if (IsEditing()) {
    TDataSet* ds = GetDataSet();
    // The frame can be editing while its dataset browses, for instance after the row was posted;
    // the dataset is then put back into edit.
    if (ds->State() == dsBrowse) ds->Edit();
    return ds->State() == dsEdit;
  }
  // With no record to edit, an open empty dataset turns the request into New, including New's own
  // permission check.
  if (FDataSet && FDataSet->Active() && FDataSet->IsEmpty()) return New();
  if (!IsActionAllowed(TAction::daEdit)) return false;
  bool result = false;
  try {
    // The action is checked again because preparing may have opened datasets or reread the record,
    // and the answer can depend on them.
    if (PrepareEditing(TState::dsEdit) && IsActionAllowed(TAction::daEdit)) {
      EditMasterChain();
      EditRecord();
      // Set before the OnEdit handlers: if one of them raises, the record is already in edit and
      // the preparation is not cancelled.
      result = true;
      CallOnEdit();
    }
  } catch (...) {
    if (!result) CancelAction(TState::dsEdit);
    throw;
  }
  if (!result) CancelAction(TState::dsEdit);
  return result;
}

bool TpulCustomDataFrame::New() {
  if (!IsActionAllowed(TAction::daNew)) return false;
  // The record being edited is applied first; if that is refused, the frame stays on it and no new
  // one is started.
  if (IsEditing() && !Apply()) return false;
  bool result = false;
  auto finally = [&] {
    FOpenNotificationPending = false;
    if (!result) CancelAction(TState::dsNew);
  };
  try {
    if (PrepareEditing(TState::dsNew) && IsActionAllowed(TAction::daNew)) {
      EditMasterChain();
      NewRecord();
      result = true;
      CallOnNew();
    }
  } catch (...) {
    finally();
    throw;
  }
  finally();
  return result;
}

bool TpulCustomDataFrame::Copy() {
  if (!IsActionAllowed(TAction::daCopy)) return false;
  if (IsEditing() && !Apply()) return false;
  bool result = false;
  auto finally = [&] {
    FOpenNotificationPending = false;
    if (!result) CancelAction(TState::dsCopy);
  };
  try {
    if (PrepareEditing(TState::dsCopy) && IsActionAllowed(TAction::daCopy)) {
      EditMasterChain();
      CopyRecord();
      result = true;
      CallOnCopy();
    }
  } catch (...) {
    finally();
    throw;
  }
  finally();
  return result;
}

bool TpulCustomDataFrame::Delete() {
  // A record not applied yet is removed by cancelling it, without a delete permission or the
  // delete handlers.
  if (FState == TState::dsNew || FState == TState::dsCopy) {
    Cancel();
    return true;
  }
  if (!IsActionAllowed(TAction::daDelete)) return false;
  bool result = false;
  try {
    TpulCustomDataFrame* m = GetMasterFrame();
    // Below a master, deletion can start at once only when the master is in edit, since it changes
    // the master's record. Without a master an open frame is enough. Otherwise the branch is
    // prepared as for editing.
    bool ready = m ? m->FState == TState::dsEdit : FState != TState::dsInactive;
    if (!ready) ready = PrepareEditing(TState::dsDelete) && IsActionAllowed(TAction::daDelete);
    if (ready) {
      EditMasterChain();
      if (CallOnDelete()) {
        // Unsaved edits are dropped only after the handlers have agreed to the deletion, so a
        // refusal leaves them intact.
        if (IsEditing()) Cancel();
        result = DeleteRecord();
        if (result) {
          CallOnDeleted();
          NotifyRecordDiscarded();
        }
      }
    }
  } catch (...) {
    if (!result) CancelAction(TState::dsDelete);
    throw;
  }
  if (!result) CancelAction(TState::dsDelete);
  return result;
}

void TpulCustomDataFrame::Cancel() {
  if (!IsEditing()) return;
  // Read before CancelTree, which resets the state. A discarded new record is reported as gone;
  // for an edited one that is back in dsBrowse, OnOpen runs again over the tree.
  const bool wasNew = FState == TState::dsNew || FState == TState::dsCopy;
  CancelTree();
  if (wasNew) {
    NotifyRecordDiscarded();
  } else if (FState == TState::dsBrowse) {
    if (!GetMasterFrame()) DoOpenEditing(TState::dsBrowse, true);
    NotifyOpen(TState::dsBrowse);
  }
}

void TpulCustomDataFrame::CancelTree() {
  // Works from the bottom up, so the rows below are cancelled before the record they belong to.
  for (TpulCustomDataFrame* l : std::vector<TpulCustomDataFrame*>(FLinking)) l->CancelTree();
  for (auto& d : FDetails) d->CancelTree();
  if (IsEditing()) {
    CallOnCancel();
    CancelRecord();
  }
}

bool TpulCustomDataFrame::Apply() {
  CheckActive();
  CheckEditing();
  return ApplyTree();
}

bool TpulCustomDataFrame::ApplyTree() {
  // Frames below are applied before this one, and the first refusal stops the walk. Those already
  // posted stay posted, so a False result can leave part of the tree applied.
  for (TpulCustomDataFrame* l : std::vector<TpulCustomDataFrame*>(FLinking))
    if (!l->ApplyTree()) return false;
  for (auto& d : FDetails)
    if (!d->ApplyTree()) return false;
  if (IsEditing()) {
    if (!CallOnValidate() || !CallOnApply()) return false;
    PostAndFinish();
  }
  return true;
}

void TpulCustomDataFrame::PostAndFinish() {
  // If posting fails, the state is not touched and the frame stays in edit for another try. After
  // it, an error in a handler still ends in dsBrowse, because the record is stored.
  DoPost();
  try {
    CallOnApplied();
    SetState(TState::dsApplied, false);
  } catch (...) {
    SetState(TState::dsBrowse, false);
    throw;
  }
  SetState(TState::dsBrowse, false);
}

bool TpulCustomDataFrame::Validate() {
  CheckActive();
  if (!FDataSet || FDataSet->IsEmpty()) return true;
  return CallOnValidate();
}

bool TpulCustomDataFrame::CheckBrowseMode() {
  GetDataSet()->CheckActive();
  const bool result = IsEditing() ? Apply() : true;
  // Also settles an edit the dataset holds while the frame itself is not editing.
  if (result) InternalChange([&] { FDataSet->CheckBrowseMode(); });
  return result;
}

bool TpulCustomDataFrame::CanCloseTree() {
  // The whole tree is asked before anything is cancelled or closed, so one refusal leaves it open
  // with its edits.
  for (TpulCustomDataFrame* l : std::vector<TpulCustomDataFrame*>(FLinking))
    if (!l->CanCloseTree()) return false;
  for (auto& d : FDetails)
    if (!d->CanCloseTree()) return false;
  return CallOnClose();
}

void TpulCustomDataFrame::CancelTreeForClose(bool CancelRecords) {
  for (TpulCustomDataFrame* l : std::vector<TpulCustomDataFrame*>(FLinking)) l->CancelTreeForClose(CancelRecords);
  for (auto& d : FDetails) d->CancelTreeForClose(CancelRecords);
  if (!IsEditing()) return;
  // FClosingCancel is True while the cancel handlers run, which tells this cancel apart from one
  // the user asks for.
  const TpulRestoreValue ClosingCancel(FClosingCancel, true);
  if (!FDestroying) CallOnCancel();
  if (CancelRecords) CancelRecord();
}

void TpulCustomDataFrame::CloseFrame() {
  // The state changes before the dataset closes, so code called by the closing already finds the
  // frame inactive. Errors pass through except during destruction.
  SetState(TState::dsInactive, false);
  try {
    CloseDataSet();
  } catch (...) {
    if (!FDestroying) throw;
  }
}

void TpulCustomDataFrame::CloseTree() {
  for (TpulCustomDataFrame* l : std::vector<TpulCustomDataFrame*>(FLinking)) l->CloseTree();
  for (auto& d : FDetails) d->CloseTree();
  CloseFrame();
  if (!FDestroying) NotifyRecordDiscarded();
}

bool TpulCustomDataFrame::Close() {
  if (FState == TState::dsInactive) return true;
  if (!FDestroying && !CanCloseTree()) return false;
  // A frame with a master or a link cancels its edited records one by one. A frame standing alone
  // only reports the cancel and leaves dropping the edits to the closing of its datasets.
  CancelTreeForClose(FLinkedFrame || FMaster);
  SetState(TState::dsClosing, true);
  CloseTree();
  return true;
}

bool TpulCustomDataFrame::Refresh() {
  CheckActive();
  // Refreshing from a detail refreshes its whole tree, so the root must not be editing. Reopening
  // through the root also saves the record positions and finds them again.
  TpulCustomDataFrame* root = GetRootFrame();
  root->CheckNotEditing();
  root->SetState(TState::dsRefreshing, true);
  const bool ok = root->OpenFrameTree(TState::dsBrowse, true);
  if (ok) root->NotifyOpen(TState::dsBrowse);
  return ok;
}

void TpulCustomDataFrame::NotifyRecordDiscarded() {
  // Reaches this frame and the level directly below it, not the deeper ones.
  for (TpulCustomDataFrame* l : std::vector<TpulCustomDataFrame*>(FLinking)) l->CallOnRecordDiscarded();
  for (auto& d : FDetails) d->CallOnRecordDiscarded();
  CallOnRecordDiscarded();
}

void TpulCustomDataFrame::SaveDataToStream(std::ostream&) { throw Exception("Возможность не поддерживается"); }

void TpulCustomDataFrame::SaveDataToFile(const std::string& FileName) {
  std::ofstream file(FileName, std::ios::binary | std::ios::trunc);
  if (!file) throw EFCreateError("Не могу создать файл \"" + FileName + "\"");
  SaveDataToStream(file);
  // Flushing brings out write errors still hidden in the buffer, so the test that follows sees
  // them.
  file.flush();
  if (!file) throw EWriteError("Ошибка записи в файл \"" + FileName + "\"");
}

// ---- identity and positions ------------------------------------------------------------------------

void TpulCustomDataFrame::GetIdentityFieldNames(std::string& Names) {
  Names = FDataSet ? GetKeyFieldNames(FDataSet) : std::string();
}

void TpulCustomDataFrame::GetFrameIdentityValue(TpulCustomDataFrame* Frame, Variant& Value) {
  // Empty means "no identity": no dataset, a closed or empty one, or no identity fields. Callers
  // take it as nothing to look for.
  Value = Variant();
  TDataSet* ds = Frame->FDataSet;
  if (!ds || !ds->Active() || ds->IsEmpty()) return;
  std::string names;
  Frame->GetIdentityFieldNames(names);
  if (names.empty()) return;
  Value = ds->FieldValues(names);
}

bool TpulCustomDataFrame::IsCurrentIdentity(TpulCustomDataFrame* Frame, const Variant& Value) {
  if (Value.IsEmpty()) return false;
  Variant current;
  GetFrameIdentityValue(Frame, current);
  return SameValues(current, Value);
}

bool TpulCustomDataFrame::LocateFrameIdentity(TpulCustomDataFrame* Frame, const Variant& Value) {
  if (Value.IsEmpty()) return false;
  TDataSet* ds = Frame->FDataSet;
  if (!ds) return false;
  // Already on the record: it is only reread, and only while browsing, since an edit must not be
  // disturbed. Any other record cannot be reached during an edit, so the answer is then False.
  if (IsCurrentIdentity(Frame, Value)) {
    if (ds->State() == dsBrowse) ds->Resync();
    return true;
  }
  if (ds->State() != dsBrowse) return false;
  std::string names;
  Frame->GetIdentityFieldNames(names);
  if (names.empty()) return false;
  return ds->Locate(names, Value, 0);
}

bool TpulCustomDataFrame::GoToRecordNumber(TpulCustomDataFrame* Frame, int Number) {
  TDataSet* ds = Frame->FDataSet;
  if (!ds) return false;
  const int count = ds->RecordCount();
  // A count of -1 sets no upper limit. With 10 records, 11 is refused, while -1 as the number
  // moves to the last record if the dataset is browsing.
  if (Number <= 0 || (count != -1 && count < Number)) {
    if (Number == -1 && ds->State() == dsBrowse) {
      ds->Last();
      return true;
    }
    return false;
  }
  if (ds->State() == dsBrowse) ds->SetRecNo(Number);
  return ds->RecNo() == Number;
}

void TpulCustomDataFrame::GetIdentityText(std::string& Text) {
  Text.clear();
  if (!FDataSet || FDataSet->IsEmpty()) return;
  if (FIdentityFieldName.find(';') != std::string::npos) {
    for (const auto& name : SplitFieldNames(FIdentityFieldName)) Text += FDataSet->FieldByName(name)->DisplayText() + ", ";
    // Cuts off the separator left after the last field: two fields holding 12 and Main give "12,
    // Main".
    if (Text.size() >= 2) Text.resize(Text.size() - 2);
  } else if (!FIdentityFieldName.empty()) {
    Text = FDataSet->FieldByName(FIdentityFieldName)->DisplayText();
  }
  if (OnGetIdentityText) OnGetIdentityText(this, Text);
}

void TpulCustomDataFrame::SaveTree(TpulCustomDataFrame* Frame, TpulFrameTreeState& List) {
  if (!Frame->FDataSet || !Frame->FDataSet->Active()) return;
  for (TpulCustomDataFrame* l : Frame->FLinking) SaveTree(l, List);
  for (auto& d : Frame->FDetails) SaveTree(d.get(), List);
  Variant value;
  if (List.ByKey) GetFrameIdentityValue(Frame, value);
  else value = Variant(Frame->FDataSet->IsEmpty() ? 0 : Frame->FDataSet->RecNo());
  Frame->SaveFrameState(List.ByKey, value, List.Extra);
  // A frame is entered after those below it, so reading the list backwards meets masters before
  // their details. The branch of a closed frame is left out entirely.
  List.Pairs.emplace_back(Frame, value);
}

std::unique_ptr<TpulFrameTreeState> TpulCustomDataFrame::SaveFrameTreeState(TpulCustomDataFrame* Frame, bool ByKey) {
  auto list = std::make_unique<TpulFrameTreeState>();
  list->ByKey = ByKey;
  SaveTree(Frame, *list);
  return list;
}

void TpulCustomDataFrame::RestoreFrameTreeState(TpulCustomDataFrame*, TpulFrameTreeState& List) {
  TpulCustomDataFrame* lastFailed = nullptr;
  for (auto it = List.Pairs.rbegin(); it != List.Pairs.rend(); ++it) {
    TpulCustomDataFrame* frame = it->first;
    // A detail shows the rows of its master's record. When a master's record was not found, the
    // frames below it are skipped, as their saved positions belong to other rows.
    if (lastFailed && IsInBranchOf(frame, lastFailed, true, false)) continue;
    Variant value = it->second;
    frame->BeforeRestoreFrameState(List.ByKey, value, List.Extra.get());
    bool positioned;
    if (List.ByKey) positioned = value.IsEmpty() || LocateFrameIdentity(frame, value);
    else positioned = value.AsInteger() == 0 || GoToRecordNumber(frame, value.AsInteger());
    if (positioned) frame->RestoreFrameState(List.ByKey, value, List.Extra.get());
    lastFailed = positioned ? nullptr : frame;
  }
}

std::unique_ptr<TpulFrameTreeState> TpulCustomDataFrame::BeginRefresh() {
  // Identities are saved before the handlers run, so that a handler moving a record does not
  // change where the tree returns to. Each call needs its EndRefresh, which enables the controls
  // again.
  auto list = SaveFrameTreeState(this, true);
  NotifyBeforeRefresh();
  DisableFrameControls(this);
  return list;
}

void TpulCustomDataFrame::EndRefresh(std::unique_ptr<TpulFrameTreeState>& List) {
  try {
    // Positions come back while the controls are still off, then the controls, then the
    // notification. When one step fails, the later ones still run before the exception goes on.
    if (List) RestoreFrameTreeState(this, *List);
  } catch (...) {
    List.reset();
    EnableFrameControlsAndNotify(this);
    NotifyAfterRefresh();
    throw;
  }
  List.reset();
  try {
    EnableFrameControlsAndNotify(this);
  } catch (...) {
    NotifyAfterRefresh();
    throw;
  }
  NotifyAfterRefresh();
}

std::unique_ptr<TpulUpdateDataSetSavedData> TpulCustomDataFrame::SaveFrameStateForUpdate(TpulCustomDataFrame* Frame) {
  Frame->BeginInternalChange();
  TpulCustomDataFrame* owner = nullptr;
  try {
    auto saved = std::make_unique<TpulUpdateDataSetSavedData>();
    TDataSet* ds = Frame->GetDataSet();
    if (DataSetEditing(ds)) {
      ds->DataEvent(deUpdateRecord, 0);
      ds->Post();
      // Read after Post, since posting can settle the key; the restore uses it to find the record
      // and edit it again.
      GetFrameIdentityValue(Frame, saved->EditedIdentity);
    }
    // Owner becomes the highest master below the first one in edit. With B and A browsing and R
    // above them in edit, it is A; with the nearest master already editing there is none.
    for (TpulCustomDataFrame* m = Frame->GetMasterFrame(); m && !DataSetEditing(m->FDataSet); m = m->GetMasterFrame())
      owner = m;
    saved->Owner = owner;
    // On success both internal-change marks stay set and RestoreFrameStateAfterUpdate removes
    // them; on failure they are removed here. Without that pairing the counters would not return
    // to zero.
    if (owner) owner->BeginInternalChange();
    try {
      saved->TreeState = SaveFrameTreeState(owner ? owner : Frame, true);
    } catch (...) {
      if (owner) owner->EndInternalChange();
      throw;
    }
    return saved;
  } catch (...) {
    Frame->EndInternalChange();
    throw;
  }
}

void TpulCustomDataFrame::RestoreFrameStateAfterUpdate(TpulCustomDataFrame* Frame,
                                                       std::unique_ptr<TpulUpdateDataSetSavedData>& Saved) {
  auto finish = [&] {
    Frame->EndInternalChange();
    Saved.reset();
  };
  try {
    if (TpulCustomDataFrame* owner = Saved->Owner) {
      try {
        if (DataSetEditing(owner->FDataSet)) owner->FDataSet->Post();
      } catch (...) {
        owner->EndInternalChange();
        throw;
      }
      owner->EndInternalChange();
    }
    if (DataSetEditing(Frame->FDataSet)) Frame->FDataSet->Post();
    if (Saved->TreeState) RestoreFrameTreeState(Saved->Owner ? Saved->Owner : Frame, *Saved->TreeState);
    // An edit was interrupted by the update, so it is resumed on the same record. If that record
    // is gone, the frame passes through dsDeletedByOther so handlers learn the reason, then
    // browses.
    if (!Saved->EditedIdentity.IsEmpty()) {
      if (LocateFrameIdentity(Frame, Saved->EditedIdentity)) {
        Frame->FDataSet->Edit();
      } else {
        Frame->SetState(TState::dsDeletedByOther, false);
        Frame->SetState(TState::dsBrowse, false);
        Frame->NotifyRecordDiscarded();
      }
    }
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

// ---- registries -------------------------------------------------------------------------------------

void TpulCustomDataFrame::AddChangeHandler(const void* Key, TNotifyHandler Handler) {
  FChangeHandlers.emplace_back(Key, std::move(Handler));
}

void TpulCustomDataFrame::RemoveChangeHandler(const void* Key) { RemoveOne(FChangeHandlers, Key); }

void TpulCustomDataFrame::NotifyFrameChanged() {
  if (FUpdateLock > 0) {
    FChangePending = true;
    return;
  }
  // Held during the calls so that a change made by a handler does not start another round; the
  // pending flag it sets is cleared at the end. The list is copied because handlers may remove
  // themselves, and it runs newest first.
  ++FUpdateLock;
  try {
    const auto handlers = FChangeHandlers;
    for (auto it = handlers.rbegin(); it != handlers.rend(); ++it) it->second(this);
  } catch (...) {
    --FUpdateLock;
    FChangePending = false;
    throw;
  }
  --FUpdateLock;
  FChangePending = false;
}

void TpulCustomDataFrame::EndUpdateActions(bool Flush) {
  if (FUpdateLock > 0) --FUpdateLock;
  // Brackets can be nested; the outermost end sends one notification for the changes held back
  // since the start.
  if (Flush && FChangePending && FUpdateLock == 0) NotifyFrameChanged();
}

void TpulCustomDataFrame::AddValidateHandler(const void* Key, TValidateHandler Handler) {
  FValidateHandlers.emplace_back(Key, std::move(Handler));
}

void TpulCustomDataFrame::RemoveValidateHandler(const void* Key) { RemoveOne(FValidateHandlers, Key); }

void TpulCustomDataFrame::RunValidateHandlers(bool& Valid) {
  // Works on a copy, so a handler may add or remove handlers. They run in the order they were
  // added and stop at the first that finds the record invalid.
  const auto handlers = FValidateHandlers;
  for (const auto& h : handlers) {
    if (!Valid) break;
    h.second(this, FDataSet, Valid);
  }
}

void TpulCustomDataFrame::AddBeforeRefreshHandler(const void* Key, TNotifyHandler Handler) {
  auto& list = GetRootFrame()->FBeforeRefresh;
  for (const auto& h : list)
    if (h.first == Key) return;
  list.emplace_back(Key, Handler);
  // The root's list is the one that is called; this frame's own copy lets SetLinkedFrame move the
  // handler when the root changes. A key the root already has is ignored.
  if (GetRootFrame() != this) FBeforeRefresh.emplace_back(Key, std::move(Handler));
}

void TpulCustomDataFrame::AddAfterRefreshHandler(const void* Key, TNotifyHandler Handler) {
  auto& list = GetRootFrame()->FAfterRefresh;
  for (const auto& h : list)
    if (h.first == Key) return;
  list.emplace_back(Key, Handler);
  if (GetRootFrame() != this) FAfterRefresh.emplace_back(Key, std::move(Handler));
}

void TpulCustomDataFrame::RemoveBeforeRefreshHandler(const void* Key) {
  // The handler may stand in this frame's list and in a root's. The climb covers the masters, and
  // from each frame without an owner the whole chain of links.
  RemoveOne(FBeforeRefresh, Key);
  for (TpulCustomDataFrame* f = this; f; f = f->GetMasterFrame())
    if (!f->FMaster)
      for (TpulCustomDataFrame* l = f; l; l = l->FLinkedFrame) RemoveOne(l->FBeforeRefresh, Key);
}

void TpulCustomDataFrame::RemoveAfterRefreshHandler(const void* Key) {
  RemoveOne(FAfterRefresh, Key);
  for (TpulCustomDataFrame* f = this; f; f = f->GetMasterFrame())
    if (!f->FMaster)
      for (TpulCustomDataFrame* l = f; l; l = l->FLinkedFrame) RemoveOne(l->FAfterRefresh, Key);
}

void TpulCustomDataFrame::NotifyBeforeRefresh() {
  // Handlers live at the root but are given the frame that refreshes. The copy lets them
  // unregister during the calls.
  const auto handlers = GetRootFrame()->FBeforeRefresh;
  for (const auto& h : handlers) h.second(this);
}

void TpulCustomDataFrame::NotifyAfterRefresh() {
  const auto handlers = GetRootFrame()->FAfterRefresh;
  for (const auto& h : handlers) h.second(this);
}

// ---- controls and data events ------------------------------------------------------------------------

void TpulCustomDataFrame::DisableFrameControls(TpulCustomDataFrame* Frame) {
  Frame->GetDataSet()->DisableControls();
  for (auto& d : Frame->FDetails) DisableFrameControls(d.get());
  for (TpulCustomDataFrame* l : Frame->FLinking) DisableFrameControls(l);
}

void TpulCustomDataFrame::EnableFrameControls() {
  if (FDataSet) EnableDataSetControls(FDataSet, false);
  for (auto& d : FDetails) d->EnableFrameControls();
  for (TpulCustomDataFrame* l : FLinking) l->EnableFrameControls();
}

void TpulCustomDataFrame::EnableFrameControlsAndNotify(TpulCustomDataFrame* Frame, int Event) {
  Frame->EnableFrameControls();
  std::function<void(TpulCustomDataFrame*, bool)> walk = [&](TpulCustomDataFrame* f, bool linking) {
    if (f->FDataSet) {
      // 255 means "leave the enable event as it is". Controls are enabled throughout the tree
      // before this walk, and a linking frame is refreshed only if it accepts the event; details
      // are refreshed regardless.
      if (Event != 255) SetDataSetEnableEvent(f->FDataSet, TDataEvent(Event), false);
      if (!linking || f->AcceptsDataEvent(Event)) RefreshDataSetControls(f->FDataSet, false);
    }
    for (auto& d : f->FDetails) walk(d.get(), false);
    for (TpulCustomDataFrame* l : f->FLinking) walk(l, true);
  };
  walk(Frame, false);
}

void TpulCustomDataFrame::SendDataEvent(TDataEvent Event, TField* Field) {
  std::function<void(TpulCustomDataFrame*, bool)> walk = [&](TpulCustomDataFrame* f, bool linking) {
    // The field travels as an integer in the event's info argument, so it must stay alive until
    // the receivers have returned.
    if (f->FDataSet && (!linking || f->AcceptsDataEvent(Event)))
      f->FDataSet->DataEvent(Event, reinterpret_cast<intptr_t>(Field));
    for (auto& d : f->FDetails) walk(d.get(), false);
    for (TpulCustomDataFrame* l : f->FLinking) walk(l, true);
  };
  walk(this, false);
}

void TpulCustomDataFrame::SetFrameDataSourcesEnabled(bool Enabled) {
  GetDataSource()->SetEnabled(Enabled);
  for (auto& d : FDetails) d->SetFrameDataSourcesEnabled(Enabled);
  for (TpulCustomDataFrame* l : FLinking) l->SetFrameDataSourcesEnabled(Enabled);
}

void TpulCustomDataFrame::FirstRecords(bool SkipSelf) {
  // SkipSelf also leaves out the frames linked to this one; the details go to their first record
  // either way.
  if (!SkipSelf) {
    if (FDataSet && FDataSet->Active()) FDataSet->First();
    for (TpulCustomDataFrame* l : FLinking) l->FirstRecords(false);
  }
  for (auto& d : FDetails) d->FirstRecords(false);
}

void TpulCustomDataFrame::CloseFrameLinks(TpulCustomDataFrame* Frame) {
  if (Frame->FLinkedFrame) Frame->CloseLink();
  for (TpulCustomDataFrame* l : Frame->FLinking) CloseFrameLinks(l);
  for (auto& d : Frame->FDetails) CloseFrameLinks(d.get());
}

void TpulCustomDataFrame::RefreshLinks(TpulCustomDataFrame* Frame, bool Recursive) {
  for (TpulCustomDataFrame* l : Frame->FLinking)
    if (l->GetActive() && !l->IsLinkValid()) {
      l->CloseLink();
      l->OpenLink();
    }
  if (Recursive)
    for (auto& d : Frame->FDetails) RefreshLinks(d.get(), true);
}
