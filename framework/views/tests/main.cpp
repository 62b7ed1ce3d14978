// The views test program: one QApplication (offscreen), the visual library's hooks, and a
// modal-form hook that fails any test that leaves a dialog unanswered instead of blocking.
#include "controls/grid/garCtrls.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garDBMLCtrls.h"
#include "controls/grid/garMergeRowsGridDlg.h"
#include "controls/pulForms.h"
#include "controls/pulVisualLibrary.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("VoyaDesk"));
  testing::InitGoogleTest(&argc, argv);
  int result = 0;
  {
    TpulVisualLibraryScope library;
    InitializeFrameworkControls();
    InitializeDBControls();
    InitializeMLControls();
    InitializeDBMLControls();
    RegisterMergeRowsGridDialog();
    SetModalFormTestHook([](TpulForm& Form) {
      ADD_FAILURE() << "unanswered modal form: " << Form.objectName().toStdString() << " \""
                    << Form.windowTitle().toStdString() << "\"";
    });
    result = RUN_ALL_TESTS();
    SetModalFormTestHook(nullptr);
    UnregisterMergeRowsGridDialog();
    FinalizeDBMLControls();
    FinalizeMLControls();
    FinalizeDBControls();
    FinalizeFrameworkControls();
  }
  return result;
}
