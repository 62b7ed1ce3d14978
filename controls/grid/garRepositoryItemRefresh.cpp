/*
 * Keeps a process-wide list with at most one entry per item, in registration order, and runs the
 * entries' callbacks on request. Removal goes through Drop, whether asked for directly, caused by
 * a new registration or triggered by a destroyed signal.
 */
#include "controls/grid/garRepositoryItemRefresh.h"

#include <QObject>

#include <algorithm>
#include <vector>

namespace {

struct TEntry {
  const QObject* Item;
  TgarRepositoryItemRefreshProc Callback;
  QMetaObject::Connection ItemGone, OwnerGone;
};

std::vector<TEntry>& Entries() {
  static std::vector<TEntry> List;
  return List;
}

void Drop(const QObject* Item) {
  auto& L = Entries();
  for (auto It = L.begin(); It != L.end();)
    if (It->Item == Item) {
      // Without this, an item registered again under a new owner would still be dropped when its
      // old owner died.
      QObject::disconnect(It->ItemGone);
      QObject::disconnect(It->OwnerGone);
      It = L.erase(It);
    } else {
      ++It;
    }
}

}  // namespace

void RegisterRepositoryItemRefresh(const QObject* Item, TgarRepositoryItemRefreshProc Callback, const QObject* Owner) {
  if (!Item || !Callback) return;
  // A repeated registration therefore moves the item to the end of the order.
  Drop(Item);
  TEntry E{Item, std::move(Callback), {}, {}};
  E.ItemGone = QObject::connect(Item, &QObject::destroyed, [Item] { Drop(Item); });
  if (Owner && Owner != Item) E.OwnerGone = QObject::connect(Owner, &QObject::destroyed, [Item] { Drop(Item); });
  Entries().push_back(std::move(E));
}

void UnregisterRepositoryItemRefresh(const QObject* Item) { Drop(Item); }

bool IsRepositoryItemRefreshRegistered(const QObject* Item) {
  const auto& L = Entries();
  return std::any_of(L.begin(), L.end(), [Item](const TEntry& E) { return E.Item == Item; });
}

int RefreshRepositoryItems() {
  // A callback may register or drop items: the items are taken first, each run while still there.
  std::vector<const QObject*> Items;
  for (const TEntry& E : Entries()) Items.push_back(E.Item);
  int Count = 0;
  for (const QObject* Item : Items) {
    auto& L = Entries();
    auto It = std::find_if(L.begin(), L.end(), [Item](const TEntry& E) { return E.Item == Item; });
    if (It == L.end()) continue;
    // Copied because the callback may change the list, which would invalidate It and could destroy
    // the function while it runs. With A, B, C registered and A's callback unregistering B, A and
    // C run and the result is 2.
    const TgarRepositoryItemRefreshProc Callback = It->Callback;
    Callback();
    ++Count;
  }
  return Count;
}

void RefreshRepositoryItemsOnLanguageChange(TpulLanguageId, TpulLanguageId, TpulLanguageId, TpulLanguageId) {
  // The stored language may be 0 for the system's: the lists are made again whatever it reads.
  RefreshRepositoryItems();
}
