// The program's test program: the client's start-up units in one process, offscreen, with its
// configuration and data in a private temporary folder.
#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "framework/desktop/bifClientApplication.h"
#include "clientdata/pulLocalDB.h"
#include "controls/pulVisualLibrary.h"

int main(int argc, char** argv) {
  QTemporaryDir Home;
  qputenv("XDG_CONFIG_HOME", (Home.path() + "/config").toUtf8());
  qputenv("XDG_DATA_HOME", (Home.path() + "/data").toUtf8());
  qputenv("VOYA_TEST_HOME", Home.path().toUtf8());
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu --disable-logging");
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("VoyaDesk"));
  testing::InitGoogleTest(&argc, argv);
  int Result = 0;
  {
    TpulVisualLibraryScope Library;
    InitializeProgram();
    Result = RUN_ALL_TESTS();
    FinalizeProgram();
  }
  FinalizeLocalDatabases();
  return Result;
}
