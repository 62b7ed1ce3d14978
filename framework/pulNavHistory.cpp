/*
 * Keeps a list of bookmarks with a current position and moves through it by asking bookmarks to
 * show their places again. The history owns what it accepts. Deleting a listed bookmark also frees
 * those that depend on it, because its destructor calls back into the list, so loops that free
 * entries check the count again on each turn.
 */
#include "framework/pulNavHistory.h"

#include <algorithm>

#include "runtime/pulFormat.h"
#include "runtime/pulRestore.h"
#include "runtime/pulSysUtils.h"

TpulNavigationBookmark::~TpulNavigationBookmark() {
  if (IpulNavigationBookmarkList* L = FList) {
    // Cleared first, so that nothing reached from here still takes this bookmark for a listed one;
    // its slaves go next, then its own entry.
    FList = nullptr;
    L->ReleaseObject(this);
    L->RemoveBookmark(this);
  }
}

bool TpulNavigationBookmark::Init(IpulNavigationBookmarkList* List, bool NeedsMaster) {
  if (NeedsMaster) {
    FMaster = List ? List->GetMasterBookmark() : nullptr;
    if (!FMaster) throw Exception(Format("Не найдена мастер-закладка для закладки класса %s", {Variant(ClassName())}));
  }
  if (!List || !List->AddBookmark(this)) return false;
  // Set only after acceptance, so deleting a refused bookmark leaves the list alone.
  FList = List;
  return true;
}

void TpulNavigationBookmark::ReleaseObject(const void* Object) {
  if (FMaster && Object == FMaster) delete this;
}

bool TpulNavigationBookmark::IsEqual(TpulNavigationBookmark* Other) {
  if (!FMaster) return true;
  return Other && Other->FMaster && FMaster->IsEqual(Other->FMaster);
}

TpulNavigationHistory::~TpulNavigationHistory() {
  while (!FItems.empty()) {
    TpulNavigationBookmark* B = FItems.back();
    FItems.pop_back();
    // Without its list the bookmark's destructor does not call back, so this loop frees each entry
    // once.
    B->FList = nullptr;
    delete B;
  }
}

void TpulNavigationHistory::FreeBookmark(TpulNavigationBookmark* Bookmark) {
  if (Bookmark->FList == this) delete Bookmark;  // its destructor takes it out of the list
  else {
    Remove(Bookmark);
    delete Bookmark;
  }
}

bool TpulNavigationHistory::Add(TpulNavigationBookmark* Bookmark) {
  if (FNavigating || !Bookmark) return false;
  if (TpulNavigationBookmark* C = Current(); C && C->IsEqual(Bookmark)) return false;
  while (Count() > FCurrent + 1) FreeBookmark(FItems.back());
  if (FCapacity > 0 && Count() >= FCapacity) {
    // Example: capacity 3 holding A and its slaves a1 and a2; adding a3 with master A spares A and
    // frees a1.
    auto InChain = [&](TpulNavigationBookmark* B) {
      for (TpulNavigationBookmark* M = Bookmark->FMaster; M; M = M->FMaster)
        if (M == B) return true;
      return false;
    };
    TpulNavigationBookmark* Victim = nullptr;
    for (TpulNavigationBookmark* B : FItems)
      if (!InChain(B)) {
        Victim = B;
        break;
      }
    if (!Victim) {
      FreeBookmark(FItems.front());
      FCurrent = Count() - 1;
      return false;
    }
    FreeBookmark(Victim);
    FCurrent = Count() - 1;
  }
  FItems.push_back(Bookmark);
  FCurrent = Count() - 1;
  return true;
}

void TpulNavigationHistory::Remove(TpulNavigationBookmark* Bookmark) {
  auto It = std::find(FItems.begin(), FItems.end(), Bookmark);
  if (It == FItems.end()) return;
  const int Index = static_cast<int>(It - FItems.begin());
  FItems.erase(It);
  // The current entry keeps its place: with current 3, removing index 1 makes it 2. Removing the
  // current one selects the last entry, or -1 when none is left.
  if (Index < FCurrent) --FCurrent;
  else if (Index == FCurrent) FCurrent = Count() - 1;
  if (FCurrent >= Count()) FCurrent = Count() - 1;
}

void TpulNavigationHistory::ReleaseObject(const void* Object) {
  for (int I = Count() - 1; I >= 0; --I) {
    if (I >= Count()) continue;  // entries went away meanwhile
    FItems[static_cast<size_t>(I)]->ReleaseObject(Object);
  }
}

void TpulNavigationHistory::DeleteSlaves(TpulNavigationBookmark* Master) {
  if (FNavigating) return;
  for (int I = Count() - 1; I >= 0; --I) {
    if (I >= Count()) continue;
    TpulNavigationBookmark* B = FItems[static_cast<size_t>(I)];
    if (B->FMaster == Master) FreeBookmark(B);
  }
}

TpulNavigationBookmark* TpulNavigationHistory::GetMasterBookmark() {
  for (int I = std::min(FCurrent, Count() - 1); I >= 0; --I)
    if (!FItems[static_cast<size_t>(I)]->FMaster) return FItems[static_cast<size_t>(I)];
  return nullptr;
}

bool TpulNavigationHistory::NavigateTo(int Target) {
  if (Target < 0 || Target >= Count()) return false;
  // While the flag is set, Add and DeleteSlaves refuse, so a place being shown does not record
  // itself as a new entry.
  TpulRestoreValue Navigating(FNavigating, true);
  TpulNavigationBookmark* T = FItems[static_cast<size_t>(Target)];
  TpulNavigationBookmark* C = Current();
  if (Target == FCurrent) {
    if (T->FMaster && !T->FMaster->GoTo()) return false;
    return T->GoTo();
  }
  if (!C) return T->GoTo();
  if (T == C->FMaster) return C->ReturnFromSlave();
  // The target's master is shown first unless the current bookmark is that master or shares it:
  // from a1 to a2, both under A, only a2 is shown.
  if (T->FMaster && T->FMaster != C && T->FMaster != C->FMaster && !T->FMaster->GoTo()) return false;
  return T->GoTo();
}

bool TpulNavigationHistory::Back() {
  if (FCurrent < 1) return false;
  if (!NavigateTo(FCurrent - 1)) return false;
  // Moved only after success; a failed step keeps the position.
  --FCurrent;
  return true;
}

bool TpulNavigationHistory::Forward() {
  if (FCurrent < 0 || FCurrent + 1 >= Count()) return false;
  if (!NavigateTo(FCurrent + 1)) return false;
  ++FCurrent;
  return true;
}

bool TpulNavigationHistory::GoToCurrent() { return FCurrent >= 0 && NavigateTo(FCurrent); }
