// Questions and messages of the tourism screens in widget tests: each question (a warning asking
// to go on) answered from a queue, "yes" when it is empty; each modal message noted and closed.
#pragma once

#include <QLabel>
#include <deque>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls/pulControls.h"
#include "controls/pulForms.h"
#include "tourism/common/vkcCommonLookups.h"

struct TQueuedAnswers {
  std::vector<std::string> Questions, Messages;
  std::deque<bool> Replies;
  TQueuedAnswers() {
    ConfirmWarningHook() = [this](const std::string& Text, int32_t) {
      Questions.push_back(Text);
      if (Replies.empty()) return true;
      const bool R = Replies.front();
      Replies.pop_front();
      return R;
    };
    SetModalFormTestHook([this](TpulForm& F) {
      for (QLabel* L : F.findChildren<QLabel*>())
        if (L->objectName() == "Message") Messages.push_back(L->text().toStdString());
      if (auto* Ok = F.findChild<TpulButton*>("OK")) Ok->click();
    });
  }
  ~TQueuedAnswers() {
    ConfirmWarningHook() = nullptr;
    SetModalFormTestHook([](TpulForm& F) { ADD_FAILURE() << "unanswered modal form: " << F.objectName().toStdString(); });
  }
  TQueuedAnswers(const TQueuedAnswers&) = delete;
  TQueuedAnswers& operator=(const TQueuedAnswers&) = delete;
  void Clear() { Questions.clear(), Messages.clear(), Replies.clear(); }
};
