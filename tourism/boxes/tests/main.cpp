// The test program of the tourism boxes: one QApplication (offscreen), the visual library, the
// framework's forms and the standard action templates, and a modal-form hook that fails any test
// leaving a dialog unanswered (tests that expect a dialog install their own).
#include <QApplication>
#include <QLabel>
#include <gtest/gtest.h>

#include "controls/grid/garCtrls.h"
#include "controls/grid/garDBCtrls.h"
#include "framework/ui/garFrameworkUI.h"
#include "controls/pulActions.h"
#include "controls/pulForms.h"
#include "controls/pulVisualLibrary.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("VoyaDesk"));
  testing::InitGoogleTest(&argc, argv);
  int result = 0;
  {
    TpulVisualLibraryScope library;
    RegisterActionTemplates<TpulCommonActions>();
    InitializeFrameworkUI();
    InitializeFrameworkControls();
    InitializeDBControls();
    SetModalFormTestHook([](TpulForm& Form) {
      std::string Texts;
      for (auto* L : Form.findChildren<QLabel*>()) Texts += " " + L->text().toStdString();
      ADD_FAILURE() << "unanswered modal form: " << Form.objectName().toStdString() << " \""
                    << Form.windowTitle().toStdString() << "\":" << Texts;
    });
    result = RUN_ALL_TESTS();
    SetModalFormTestHook(nullptr);
    FinalizeDBControls();
    FinalizeFrameworkControls();
    FinalizeFrameworkUI();
    UnregisterActionTemplates<TpulCommonActions>();
  }
  return result;
}
