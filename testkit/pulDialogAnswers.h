// Modal forms in widget tests: answered by a button, their message kept for the test to read, or
// failed when nobody answers them.
#pragma once

#include <QLabel>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls/pulControls.h"
#include "controls/pulForms.h"

// One modal form answered with the first of its buttons "OK", "Yes" and "Ignore" (each goes on);
// the text of its "Message" label is appended to Messages. False when the form has none of them.
inline bool AnswerModalFormYes(TpulForm& F, std::vector<std::string>& Messages) {
  if (auto* L = F.findChild<QLabel*>("Message")) Messages.push_back(L->text().toStdString());
  for (const char* B : {"OK", "Yes", "Ignore"})
    if (auto* Button = F.findChild<TpulButton*>(B)) {
      Button->click();
      return true;
    }
  return false;
}

// Every modal form is answered as AnswerModalFormYes does (Messages must outlive the hook).
inline void AnswerModalFormsYes(std::vector<std::string>& Messages) {
  SetModalFormTestHook([&Messages](TpulForm& F) { AnswerModalFormYes(F, Messages); });
}

// The test program's default: a modal form nobody answers fails the test.
inline void FailUnansweredModalForms() {
  SetModalFormTestHook([](TpulForm& F) {
    const auto* L = F.findChild<QLabel*>("Message");
    ADD_FAILURE() << "unanswered modal form: " << F.objectName().toStdString() << (L ? ": " + L->text().toStdString() : "");
  });
}
