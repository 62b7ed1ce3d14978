/*
 * Keeps the pages of a tab widget in step with the profile classes that a set of tourists use.
 * Build comes first: it stores the owners, collects their distinct classes and creates an editor
 * page for each class that has a registered editor, after page 0, which stays for tourists with
 * nothing to edit. FClasses and FFrames run in parallel, and the methods translate between class,
 * frame and page through them. ShowTourist then picks the visible pages and loads the profile, and
 * the Active methods work on whichever page is current. Verification and the Text methods use the
 * editor registry and need no page.
 */
#include "orders/boxes/vkoTouristProfilePages.h"

#include <QTabBar>
#include <QTabWidget>

#include <algorithm>

#include "tourism/boxes/vkcTouristProfileEditors.h"

namespace {
// Stands for "no class": ClassOfPage returns it for a page without one, and PageOfClass answers -1
// to it.
const TGUID NullGuid{};
}

TvkoTouristProfilePages::TvkoTouristProfilePages(QTabWidget* Pages, QWidget* BlankPage)
    : QObject(Pages), FPages(Pages), FBlank(BlankPage) {}

// Classes are kept once, in the order first met: owners with {X, Y} and {Y, Z} give X, Y, Z.
void TvkoTouristProfilePages::Build(const TOwnerClsids& List) {
  FOwners = List;
  FClasses.clear();
  for (const auto& [Owner, Clsids] : FOwners)
    for (const TGUID& C : Clsids)
      if (std::find(FClasses.begin(), FClasses.end(), C) == FClasses.end()) FClasses.push_back(C);
  // Removes the pages from the end until only page 0 is left. QTabWidget::removeTab does not
  // delete the page widget, so it is deleted here.
  while (FPages->count() > 1) {
    QWidget* P = FPages->widget(FPages->count() - 1);
    FPages->removeTab(FPages->count() - 1);
    delete P;
  }
  // One slot per class, starting as null; this also drops the pointers to the frames just deleted.
  FFrames.assign(FClasses.size(), nullptr);
  FPages->setVisible(!FClasses.empty());
  for (size_t I = 0; I < FClasses.size(); ++I) {
    const TvkcTouristProfileEditHelper* H = FindTouristProfileEditorEntry(FClasses[I]);
    // The slot stays null, so a class index is not a page number: if Y of X, Y, Z has no editor, Z
    // has index 2 but is also page 2 and not 3.
    if (!H) continue;
    TvkcTouristProfileEditFrame* F = H->CreateEditFrame(FPages);
    F->setObjectName(QString::fromStdString("frProfile" + std::to_string(I + 1)));
    // The handlers are looked up when the event comes, so OnCanEdit and OnValueChanged may be set
    // after Build. Without OnCanEdit, editing is allowed.
    F->OnProfileEditing = [this](QObject*, bool& CanEdit) { CanEdit = OnCanEdit ? OnCanEdit() : true; };
    F->OnProfileValueChanged = [this](const std::u16string& Name, const Variant& Value) {
      if (OnValueChanged) OnValueChanged(Name, Value);
    };
    FFrames[I] = F;
    FPages->addTab(F, QString::fromStdString(H->GetCaption()));
  }
  FPages->tabBar()->setVisible(FPages->count() > 1);
}

// Returns a copy, which is empty for a tourist not in the list.
std::vector<TGUID> TvkoTouristProfilePages::ClassesOf(int32_t TouristId) const {
  for (const auto& [Owner, Clsids] : FOwners)
    if (Owner == TouristId) return Clsids;
  return {};
}

bool TvkoTouristProfilePages::Uses(int32_t TouristId, const TGUID& Clsid) const {
  const std::vector<TGUID> C = ClassesOf(TouristId);
  return std::find(C.begin(), C.end(), Clsid) != C.end();
}

// A new tourist gets the classes of the first owner. These already have their slots from Build, so
// no page has to be added. A tourist who already has classes keeps them.
void TvkoTouristProfilePages::RecordNewTourist(int32_t TouristId) {
  if (FOwners.empty() || !ClassesOf(TouristId).empty()) return;
  FOwners.emplace_back(TouristId, FOwners.front().second);
}

void TvkoTouristProfilePages::RemoveTourist(int32_t TouristId) {
  // The last owner is kept, because RecordNewTourist takes the classes for a new tourist from the
  // front entry.
  if (FOwners.size() < 2) return;
  FOwners.erase(std::remove_if(FOwners.begin(), FOwners.end(), [&](const auto& E) { return E.first == TouristId; }),
                FOwners.end());
}

// Gives -1 for no class, for a class not collected by Build and for one without an editor page.
int TvkoTouristProfilePages::PageOfClass(const TGUID& Clsid) const {
  if (Clsid == NullGuid) return -1;
  const auto It = std::find(FClasses.begin(), FClasses.end(), Clsid);
  if (It == FClasses.end()) return -1;
  TvkcTouristProfileEditFrame* F = FFrames[size_t(It - FClasses.begin())];
  return F ? FPages->indexOf(F) : -1;
}

TGUID TvkoTouristProfilePages::ClassOfPage(int Page) const {
  if (Page <= 0 || Page >= FPages->count()) return NullGuid;
  // Asks the tab widget for each frame's position, since skipped classes shift the page numbers.
  for (size_t I = 0; I < FFrames.size(); ++I)
    if (FFrames[I] && FPages->indexOf(FFrames[I]) == Page) return FClasses[I];
  return NullGuid;
}

// Null both for an unknown class and for a class without an editor, so callers must check it.
TvkcTouristProfileEditFrame* TvkoTouristProfilePages::FrameOfClass(const TGUID& Clsid) const {
  const auto It = std::find(FClasses.begin(), FClasses.end(), Clsid);
  return It == FClasses.end() ? nullptr : FFrames[size_t(It - FClasses.begin())];
}

TvkcTouristProfileEditFrame* TvkoTouristProfilePages::ActiveFrame() const { return FrameOfClass(ActiveClass()); }
QWidget* TvkoTouristProfilePages::ActiveFrameWidget() const { return ActiveFrame(); }

std::string TvkoTouristProfilePages::CaptionOfClass(const TGUID& Clsid) const {
  const TvkcTouristProfileEditHelper* H = FindTouristProfileEditorEntry(Clsid);
  return H ? H->GetCaption() : std::string();
}

TGUID TvkoTouristProfilePages::ActiveClass() const { return ClassOfPage(FPages->currentIndex()); }

void TvkoTouristProfilePages::SetActiveValue(const std::string& Name, const Variant& Value) {
  if (TvkcTouristProfileEditFrame* F = ActiveFrame()) F->SetProfileValue(Name, Value);
}

std::string TvkoTouristProfilePages::ActiveText() const {
  std::string Text;
  if (TvkcTouristProfileEditFrame* F = ActiveFrame()) F->SaveProfile(Text);
  return Text;
}

// False means that the profile could not be loaded; its page is then already the current one. With
// page 0 chosen nothing is loaded and the result is true.
bool TvkoTouristProfilePages::ShowTourist(int32_t TouristId, const std::string& ProfileData) {
  const std::vector<TGUID> Own = ClassesOf(TouristId);
  bool Any = false;
  for (int P = 1; P < FPages->count(); ++P) {
    // With pages X, Y, Z at 1 to 3 and a tourist using Y and Z, page 1 is hidden, 2 and 3 are
    // shown and 2 becomes current.
    const bool Shown = std::find(Own.begin(), Own.end(), ClassOfPage(P)) != Own.end();
    FPages->setTabVisible(P, Shown);
    Any = Any || Shown;
  }
  FPages->setTabVisible(0, !Any);
  int Page = Own.empty() ? -1 : PageOfClass(Own.front());
  if (Page < 0) Page = 0;
  FPages->setCurrentIndex(Page);
  // ActiveFrame goes by the current page, so the page must be set before this.
  TvkcTouristProfileEditFrame* F = Page > 0 ? ActiveFrame() : nullptr;
  if (!F) return true;
  try {
    F->LoadProfile(ProfileData);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

// A class without an editor passes. Path is written only on failure and names the first problem
// found.
bool TvkoTouristProfilePages::Verify(const TGUID& Clsid, const std::string& Text, std::string& Path) const {
  const TvkcTouristProfileEditHelper* H = FindTouristProfileEditorEntry(Clsid);
  if (!H) return true;
  TvkcTouristProfileVerificationArray Results;
  VerifyTouristProfileByEditor(*H, Text, Results);
  if (Results.empty()) return true;
  Path = Results.front().Path;
  return false;
}

bool TvkoTouristProfilePages::VerifyTourist(int32_t TouristId, const std::string& Text, TGUID& FailedClass,
                                            std::string& Path) const {
  // The same text is checked against each class of the tourist, stopping at the first that refuses
  // it; FailedClass and Path are set only then.
  for (const TGUID& C : ClassesOf(TouristId))
    if (!Verify(C, Text, Path)) {
      FailedClass = C;
      return false;
    }
  return true;
}

void TvkoTouristProfilePages::ShowProblem(const TGUID& Clsid, const std::string& Text, const std::string& Path) {
  const int Page = PageOfClass(Clsid);
  TvkcTouristProfileEditFrame* F = FrameOfClass(Clsid);
  if (Page < 0 || !F) return;
  // ShowTourist may have hidden this page, so it is shown before it is made current.
  FPages->setTabVisible(Page, true);
  FPages->setCurrentIndex(Page);
  F->LoadProfile(Text);
  // The control of the attribute takes the focus with the problem's message; a problem of no
  // control is shown by its code.
  if (!Path.empty()) F->FocusProfileValue(Path);
  F->ShowFirstVerificationError();
}

// The editor of the class writes the profile text from the tourist's record; without an editor the
// text is empty. TextFromPerson does the same from a person's record.
std::string TvkoTouristProfilePages::TextFromTourist(const TGUID& Clsid, TDataSet& Tourist) const {
  std::string Text;
  if (const TvkcTouristProfileEditHelper* H = FindTouristProfileEditorEntry(Clsid)) H->FillFromTourist(Tourist, Text);
  return Text;
}

std::string TvkoTouristProfilePages::TextFromPerson(const TGUID& Clsid, TDataSet& Person) const {
  std::string Text;
  if (const TvkcTouristProfileEditHelper* H = FindTouristProfileEditorEntry(Clsid)) H->FillFromPerson(Person, Text);
  return Text;
}
