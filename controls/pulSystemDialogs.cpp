/*
 * Loads Qt's Russian texts and picks a start folder and an owner window for platform dialogs, with
 * fallbacks down to the home folder and a null owner.
 */
#include "controls/pulSystemDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QStandardPaths>
#include <QTranslator>
#include <QWidget>

void InstallSystemTranslations(QCoreApplication& App) {
  const QString Folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  for (const char* Name : {"qtbase_ru", "qtwebengine_ru"}) {
    // The application is the parent and owns the translator; installTranslator does not take
    // ownership.
    auto* T = new QTranslator(&App);
    if (T->load(QString::fromLatin1(Name), Folder))
      App.installTranslator(T);
    else
      delete T;
  }
}

QString DocumentsFolder() {
  const QString Home = QDir::homePath();
  QString Folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (Folder.isEmpty() || !QDir().mkpath(Folder)) return Home;
  return Folder;
}

QString SystemDialogPath(const QString& Suggested) {
  if (!Suggested.isEmpty() && QFileInfo(Suggested).isAbsolute()) return Suggested;
  const QString Folder = DocumentsFolder();
  if (Suggested.isEmpty()) return Folder;
  // Only the last part of a relative path is kept: reports/may.txt becomes may.txt in the
  // documents folder.
  return QDir(Folder).filePath(QFileInfo(Suggested).fileName());
}

QWidget* SystemDialogOwner() {
  if (QWidget* W = QApplication::activeModalWidget()) return W;
  if (QWidget* W = QApplication::activeWindow()) return W;
  for (QWidget* W : QApplication::topLevelWidgets())
    if (W->isVisible() && W->isWindow() && !(W->windowFlags() & Qt::Popup)) return W;
  return nullptr;
}
