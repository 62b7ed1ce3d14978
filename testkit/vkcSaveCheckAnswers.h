// The protocol dialog of an order book save's checks in tests that save: passed over as far as it
// allows, and every other modal form of the save answered "OK"/"Yes".
#pragma once

#include <string>
#include <vector>

#include "orders/verify/ui/vkcLogDlg.h"
#include "runtime/pulVariants.h"
#include "testkit/pulDialogAnswers.h"

struct TSaveCheckAnswers {
  // A protocol whose errors cannot be ignored is cancelled (otherwise left unanswered).
  bool CancelWhenBlocked = false;
  // When set, the text of each of the protocol's lines is appended.
  std::vector<std::string>* Protocols = nullptr;
};

// True when F is the save's protocol dialog (then answered).
inline bool PassOverSaveChecks(TpulForm& F, const TSaveCheckAnswers& How = {}) {
  auto* Protocol = dynamic_cast<TvkcLogDialog*>(&F);
  if (!Protocol) return false;
  if (How.Protocols)
    for (int32_t I = 0; I < Protocol->DataSource()->GetRecordCount(); ++I)
      How.Protocols->push_back(VarToStr(Protocol->DataSource()->GetValue(I, 2)));
  if (Protocol->bIgnore->isVisible() && Protocol->bIgnore->isEnabled()) Protocol->bIgnore->click();
  else if (How.CancelWhenBlocked) Protocol->bCancel->click();
  return true;
}

// The protocol passed over, every other form answered "OK"/"Yes" with its message kept.
inline void AnswerModalFormsOfSave(TpulForm& F, std::vector<std::string>& Messages, const TSaveCheckAnswers& How = {}) {
  if (!PassOverSaveChecks(F, How)) AnswerModalFormYes(F, Messages);
}
