// The body of every Qt test program: one QApplication (offscreen unless the environment names a
// platform), the visual library's hooks, and a modal-form hook that fails any test leaving a dialog
// unanswered instead of blocking. A program adds what its library's tests need around the run.
#pragma once

#include <QApplication>
#include <functional>
#include <gtest/gtest.h>

#include "controls/pulForms.h"
#include "controls/pulVisualLibrary.h"

struct TpulGuiTestProgram {
  std::function<void()> BeforeApplication;  // settings Qt reads when the application is made
  std::function<void()> Setup;              // registrations, after the visual library is up
  std::function<void()> Teardown;           // their reverse, before it goes
};

inline int RunGuiTests(int argc, char** argv, const TpulGuiTestProgram& Program = {}) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (Program.BeforeApplication) Program.BeforeApplication();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("VoyaDesk"));
  testing::InitGoogleTest(&argc, argv);
  int result = 0;
  {
    TpulVisualLibraryScope library;
    if (Program.Setup) Program.Setup();
    SetModalFormTestHook([](TpulForm& Form) {
      ADD_FAILURE() << "unanswered modal form: " << Form.objectName().toStdString() << " \""
                    << Form.windowTitle().toStdString() << "\"";
    });
    result = RUN_ALL_TESTS();
    SetModalFormTestHook(nullptr);
    if (Program.Teardown) Program.Teardown();
  }
  return result;
}
