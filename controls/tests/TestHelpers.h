// Helpers for the controls tests: answering modal forms, pressing keys, turning the loop.
#pragma once

#include "controls/pulForms.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

// Turns the Qt loop until Done or the time runs out.
template <class Pred>
inline bool SpinUntil(Pred Done, int TimeoutMs = 30000) {
  QElapsedTimer t;
  t.start();
  while (!Done() && t.elapsed() < TimeoutMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return Done();
}

// Installs a modal-form answer for the scope of one test and restores the failing default.
class TModalAnswer {
public:
  explicit TModalAnswer(std::function<void(TpulForm&)> Answer) : FCalls(0) {
    SetModalFormTestHook([this, Answer](TpulForm& Form) {
      ++FCalls;
      Answer(Form);
    });
  }
  ~TModalAnswer() {
    SetModalFormTestHook([](TpulForm& Form) {
      ADD_FAILURE() << "unanswered modal form: " << Form.windowTitle().toStdString();
    });
  }
  int Calls() const { return FCalls; }

private:
  int FCalls;
};

// Presses Key in the form the way a person would: on the focused control, else on the form.
inline void PressKey(TpulForm& Form, Qt::Key Key) {
  Form.activateWindow();
  QApplication::processEvents();
  QWidget* target = Form.focusWidget() ? Form.focusWidget() : &Form;
  QTest::keyClick(target, Key);
}
