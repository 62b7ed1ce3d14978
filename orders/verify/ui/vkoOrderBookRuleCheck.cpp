/*
 * Passes the question to the rules manager, whose message reaches the user unless the caller asked
 * silently; the verdict is returned either way.
 */
#include "orders/verify/ui/vkoOrderBookRuleCheck.h"

#include <string>

#include "controls/pulDialogs.h"
#include "orders/verify/vkoOrderBookRules.h"

bool CheckOrderBookAction(const std::shared_ptr<IInterface>& Editor, uint8_t Action, const TgarApplicationItem* Item,
                          bool Silent) {
  std::string Message;
  const bool Allowed = TvkoOrderBookRulesManager::CheckAction(Editor, Action, Item, Message);
  if (!Allowed && !Silent) ShowError(Message);
  return Allowed;
}
