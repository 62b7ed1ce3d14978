// Repository items whose lists are made in the display language (check combos filled from a
// lookup): each is registered with the callback that makes its list again and tells its editors.
// When the display language changes every registered callback runs. An item is dropped when it,
// or the owner it was registered with, is destroyed.
//
//   RegisterRepositoryItemRefresh(Item, [Item] { Refill(Item); Item->Properties()->Changed(); }, Repository);
#pragma once

#include <functional>

#include "runtime/pulMultiLanguage.h"

class QObject;

using TgarRepositoryItemRefreshProc = std::function<void()>;
// A second registration of an item replaces its callback.
void RegisterRepositoryItemRefresh(const QObject* Item, TgarRepositoryItemRefreshProc Callback, const QObject* Owner);
void UnregisterRepositoryItemRefresh(const QObject* Item);
bool IsRepositoryItemRefreshRegistered(const QObject* Item);
// Runs every registered callback, in the order of registration; the number run.
int RefreshRepositoryItems();
// The language manager's change handler that runs them.
void RefreshRepositoryItemsOnLanguageChange(TpulLanguageId Previous, TpulLanguageId Language, TpulLanguageId UILanguage,
                                            TpulLanguageId FormatLanguage);
