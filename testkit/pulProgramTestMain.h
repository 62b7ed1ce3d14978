// Test programs that run the client's own start-up: configuration and data in a private temporary
// home, the web engine's flags that work offscreen (and as root), and the local databases closed
// after the run.
#pragma once

#include <QCoreApplication>
#include <QTemporaryDir>

#include "clientdata/pulLocalDB.h"
#include "testkit/pulGuiTestMain.h"

inline int RunProgramTests(int argc, char** argv, TpulGuiTestProgram Program) {
  QTemporaryDir Home;
  qputenv("XDG_CONFIG_HOME", (Home.path() + "/config").toUtf8());
  qputenv("XDG_DATA_HOME", (Home.path() + "/data").toUtf8());
  qputenv("VOYA_TEST_HOME", Home.path().toUtf8());
  if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu --disable-logging");
  Program.BeforeApplication = ThenRun(std::move(Program.BeforeApplication),
                                      [] { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); });
  const int Result = RunGuiTests(argc, argv, Program);
  FinalizeLocalDatabases();
  return Result;
}
