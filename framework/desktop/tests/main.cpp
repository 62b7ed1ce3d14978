// The desktop test program: one QApplication (offscreen), the visual library, the framework's
// forms, the standard and document action templates, the desktop's classes, and a modal-form
// hook that tests set.
#include <QApplication>
#include <gtest/gtest.h>

#include "bifDesktop.h"
#include "garDesktopData.h"
#include "garFrameworkUI.h"
#include "pulActions.h"
#include "pulForms.h"
#include "pulVisualLibrary.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  // The browser engine renders in software and, as root in CI, without its sandbox.
  if (qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").isEmpty())
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu --disable-logging");
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("VoyaDesk"));
  testing::InitGoogleTest(&argc, argv);
  int result = 0;
  {
    TpulVisualLibraryScope library;
    RegisterActionTemplates<TpulCommonActions>();
    RegisterActionTemplates<TgarDesktopActions>();
    InitializeFrameworkUI();
    InitializeDesktop();
    SetModalFormTestHook([](TpulForm& Form) {
      ADD_FAILURE() << "unanswered modal form: " << Form.objectName().toStdString() << " \""
                    << Form.windowTitle().toStdString() << "\"";
    });
    result = RUN_ALL_TESTS();
    SetModalFormTestHook(nullptr);
    FinalizeDesktop();
    FinalizeFrameworkUI();
    UnregisterActionTemplates<TgarDesktopActions>();
    UnregisterActionTemplates<TpulCommonActions>();
  }
  return result;
}
