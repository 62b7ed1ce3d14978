// The body of every Qt test program: one QApplication (offscreen unless the environment names a
// platform), the visual library's hooks, and a modal-form hook that fails any test leaving a dialog
// unanswered instead of blocking. A program adds what its library's tests need around the run.
#pragma once

#include <QApplication>
#include <QLabel>
#include <functional>
#include <string>
#include <gtest/gtest.h>

#include "controls/pulApplication.h"
#include "controls/pulForms.h"
#include "controls/pulVisualLibrary.h"
#include "testkit/VoyaTestToday.h"

struct TpulGuiTestProgram {
  std::function<void()> BeforeApplication;  // settings Qt reads when the application is made
  std::function<void()> Setup;              // registrations, after the visual library is up
  std::function<void()> Teardown;           // their reverse, before it goes
  // Programs whose tests answer their dialogs themselves (timers, scripted users) leave modal
  // forms to run as the program would.
  bool FailUnansweredForms = true;
};

// Chains two steps of a program's set-up (either may be empty).
inline std::function<void()> ThenRun(std::function<void()> First, std::function<void()> Second) {
  return [First = std::move(First), Second = std::move(Second)] {
    if (First) First();
    if (Second) Second();
  };
}

inline int RunGuiTests(int argc, char** argv, const TpulGuiTestProgram& Program = {}) {
  if (!UseDemoToday(argv)) return 2;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (Program.BeforeApplication) Program.BeforeApplication();
  TpulApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("VoyaDesk"));
  testing::InitGoogleTest(&argc, argv);
  int result = 0;
  {
    TpulVisualLibraryScope library;
    if (Program.Setup) Program.Setup();
    if (Program.FailUnansweredForms)
      SetModalFormTestHook([](TpulForm& Form) {
        std::string Texts;  // the labels say which question was left open
        for (auto* L : Form.findChildren<QLabel*>()) Texts += " " + L->text().toStdString();
        ADD_FAILURE() << "unanswered modal form: " << Form.objectName().toStdString() << " \""
                      << Form.windowTitle().toStdString() << "\":" << Texts;
      });
    result = RUN_ALL_TESTS();
    if (Program.FailUnansweredForms) SetModalFormTestHook(nullptr);
    if (Program.Teardown) Program.Teardown();
  }
  return result;
}
