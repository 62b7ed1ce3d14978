// The platform's dialogs speak Russian, start in the user's documents folder and belong to a window.
#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QFileInfo>
#include <QWidget>
#include <gtest/gtest.h>

#include "controls/pulSystemDialogs.h"

// Needs Qt's Russian catalogue on disk: the test skips itself where qtbase_ru.qm is missing.
TEST(SystemDialogs, QtsOwnTextsAreRussianOnceTranslationsAreInstalled) {
  if (!QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_ru.qm"))
    GTEST_SKIP() << "Qt's translations are not installed (scripts/setup.sh installs them)";
  InstallSystemTranslations(*QCoreApplication::instance());
  // The lookup matches context and source text exactly; without a translator that knows the pair,
  // translate returns the English source and the comparison fails.
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel").toStdString(), "Отмена");
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Save As").toStdString(), "Сохранить как");
}

TEST(SystemDialogs, AFileDialogStartsInTheDocumentsFolderUnlessGivenAPath) {
  const QString Docs = DocumentsFolder();
  EXPECT_TRUE(QFileInfo(Docs).isDir());
  EXPECT_TRUE(QFileInfo(Docs).isAbsolute());
  EXPECT_EQ(SystemDialogPath(), Docs);
  EXPECT_EQ(SystemDialogPath("Счета.pdf"), QDir(Docs).filePath("Счета.pdf"));
  // Of a relative path just the file name survives: "sub" is dropped, while the absolute path
  // below passes unchanged.
  EXPECT_EQ(SystemDialogPath("sub/Счета.pdf"), QDir(Docs).filePath("Счета.pdf"));
  EXPECT_EQ(SystemDialogPath("/tmp/x/Счета.pdf"), "/tmp/x/Счета.pdf");
}

TEST(SystemDialogs, ADialogBelongsToTheWindowInFront) {
  QWidget Main;
  Main.setWindowTitle("main");
  Main.show();
  Main.activateWindow();
  // Activation arrives through the event loop, so pending events are handled before asking which
  // window is in front.
  QApplication::processEvents();
  EXPECT_EQ(SystemDialogOwner(), &Main);
}
