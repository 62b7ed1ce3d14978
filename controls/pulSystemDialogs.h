// What the platform's own dialogs (files, folders, printers) need from the program: Qt's Russian
// texts, a start in the user's documents folder rather than the working folder the program was started
// from, and an owner so that they open over the window that asked for them.
#pragma once

#include <QString>

class QCoreApplication;
class QWidget;

// Loads Qt's own translations into the running application (the user interface is Russian whatever the
// system's locale); quiet when they are not installed.
void InstallSystemTranslations(QCoreApplication& App);

// Where a file dialog starts: Suggested when it names an absolute path, else Suggested's file name in the
// user's documents folder (XDG_DOCUMENTS_DIR, else the home folder).
QString SystemDialogPath(const QString& Suggested = QString());
// The user's documents folder, made if it is missing; the home folder when it cannot be.
QString DocumentsFolder();

// The window a platform dialog belongs to: the modal window in front, else the active one, else the
// first visible top-level window.
QWidget* SystemDialogOwner();
