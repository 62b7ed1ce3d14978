// The desktop test program, with the framework's forms, the standard and document action templates
// and the desktop's classes.
#include "framework/desktop/bifDesktop.h"
#include "framework/desktop/garDesktopData.h"
#include "framework/ui/garFrameworkUI.h"
#include "controls/pulActions.h"
#include "testkit/pulGuiTestMain.h"

int main(int argc, char** argv) {
  TpulGuiTestProgram Program;
  Program.BeforeApplication = [] {
    // The browser engine renders in software and, as root in CI, without its sandbox.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
      qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu --disable-logging");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  };
  Program.Setup = [] {
    RegisterActionTemplates<TpulCommonActions>();
    RegisterActionTemplates<TgarDesktopActions>();
    InitializeFrameworkUI();
    InitializeDesktop();
  };
  Program.Teardown = [] {
    FinalizeDesktop();
    FinalizeFrameworkUI();
    UnregisterActionTemplates<TgarDesktopActions>();
    UnregisterActionTemplates<TpulCommonActions>();
  };
  return RunGuiTests(argc, argv, Program);
}
