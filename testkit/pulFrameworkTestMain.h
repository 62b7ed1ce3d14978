// Test programs of libraries built on the framework's forms: the standard action templates, the
// framework's forms and the data-aware controls registered around the run, plus what the program
// adds (its own Setup runs after them, its Teardown before their reverse).
#pragma once

#include "controls/grid/garCtrls.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/pulActions.h"
#include "framework/ui/garFrameworkUI.h"
#include "testkit/pulGuiTestMain.h"

inline int RunFrameworkGuiTests(int argc, char** argv, TpulGuiTestProgram Program = {}) {
  Program.Setup = ThenRun(
      [] {
        RegisterActionTemplates<TpulCommonActions>();
        InitializeFrameworkUI();
        InitializeFrameworkControls();
        InitializeDBControls();
      },
      std::move(Program.Setup));
  Program.Teardown = ThenRun(std::move(Program.Teardown), [] {
    FinalizeDBControls();
    FinalizeFrameworkControls();
    FinalizeFrameworkUI();
    UnregisterActionTemplates<TpulCommonActions>();
  });
  return RunGuiTests(argc, argv, Program);
}
