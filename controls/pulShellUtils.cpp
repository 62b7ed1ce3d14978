/*
 * Turns Windows-style shell requests into Qt and freedesktop ones. Folder kinds become paths from
 * QStandardPaths or fixed system directories. Opening a name either starts a detached process or
 * hands a URL to the desktop. The folder picker asks the test hook first and shows a real dialog
 * only when none is set. Shortcut values pass two layers in a fixed order: quoting for the Exec
 * line, then escaping for the file. Failures raise Exception; a cancelled picker returns false.
 */
#include "controls/pulShellUtils.h"
#include "controls/pulSystemDialogs.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QProcess>
#include <QStandardPaths>
#include <QStyle>
#include <QApplication>
#include <QUrl>

#include <fstream>

#include "controls/pulDialogs.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulWindows.h"

namespace {

// Built on first use. An empty function in it means that the real dialog is shown.
TpulFolderDialogTestHook& FolderHook() {
  static TpulFolderDialogTestHook H;
  return H;
}

std::string Home() { return QDir::homePath().toStdString(); }

std::string Standard(QStandardPaths::StandardLocation L) {
  return QStandardPaths::writableLocation(L).toStdString();
}

// Qt lists the user's own folder first and the system ones after it, so the last entry is a shared
// one. With ~/.local/share, /usr/local/share and /usr/share the result is /usr/share; a list
// holding just the user's folder gives the fixed path.
std::string FirstDataDir() {
  const QStringList Dirs = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
  return Dirs.size() > 1 ? Dirs.back().toStdString() : std::string("/usr/local/share");
}

}  // namespace

std::string GetShellFolderPath(TpulShellFolder Folder, bool Create, bool) {
  std::string Path;
  switch (Folder) {
    case sfPersonal: Path = Standard(QStandardPaths::DocumentsLocation); break;
    case sfAppData: Path = Standard(QStandardPaths::GenericConfigLocation); break;
    case sfLocalAppData: Path = Standard(QStandardPaths::GenericDataLocation); break;
    case sfInternetCache: Path = Standard(QStandardPaths::GenericCacheLocation); break;
    case sfCookies: Path = JoinPath(Standard(QStandardPaths::GenericCacheLocation), "cookies"); break;
    case sfHistory: Path = JoinPath(Standard(QStandardPaths::GenericDataLocation), "history"); break;
    case sfCommonAppData: Path = FirstDataDir(); break;
    case sfWindows: Path = "/"; break;
    case sfSystem: Path = "/usr/bin"; break;
    case sfProgramFiles: Path = "/opt"; break;
    case sfMyPictures: Path = Standard(QStandardPaths::PicturesLocation); break;
    case sfCommonProgramFiles: Path = "/usr/lib"; break;
    case sfCommonDocuments: Path = "/usr/share/doc"; break;
    case sfCommonAdminTools:
    case sfAdminTools: Path = "/usr/sbin"; break;
    case sfDesktopDirectory: Path = Standard(QStandardPaths::DesktopLocation); break;
  }
  // Qt gives an empty string for a location it cannot determine, and a value outside the enum sets
  // no path; both end in the home folder.
  if (Path.empty()) Path = Home();
  // mkpath also makes missing parents and succeeds when the folder already exists.
  if (Create && !QDir().mkpath(QString::fromStdString(Path)))
    throw Exception("Не удается создать папку " + Path);
  return Path;
}

intptr_t ShellExecuteOpen(const std::string& FileName, const std::string& Parameters, const std::string& Directory,
                          int, bool WaitIdle) {
  const QString File = QString::fromStdString(FileName);
  // A relative name is resolved against the process's working folder, not Directory. Folders
  // usually carry the execute bit as well, so the isDir test sends them to the desktop's handler.
  const QFileInfo Info(File);
  // A program with parameters is started; documents and links go to the desktop's handler.
  if (Info.isExecutable() && !Info.isDir()) {
    // Double quotes group words here: -a "b c" gives the two arguments -a and b c.
    const QStringList Args = QProcess::splitCommand(QString::fromStdString(Parameters));
    qint64 Pid = 0;
    if (!QProcess::startDetached(Info.absoluteFilePath(), Args, QString::fromStdString(Directory), &Pid))
      throw Exception("Не удается запустить " + FileName);
    (void)WaitIdle;
    return 33;
  }
  // An existing file becomes a file URL from its path, so a # or % in its name is not read as URL
  // syntax. Other text is interpreted as a person would type it, for example a bare host name.
  const QUrl Url = Info.exists() ? QUrl::fromLocalFile(Info.absoluteFilePath()) : QUrl::fromUserInput(File);
  if (!QDesktopServices::openUrl(Url)) throw Exception("Не удается открыть " + FileName);
  return 33;
}

bool IsShellSingleClick() { return QApplication::style()->styleHint(QStyle::SH_ItemView_ActivateItemOnSingleClick); }

bool BrowseForFolder(const std::string& Title, const std::string& RootFolder, std::string& Path, uint32_t Options) {
  // The trailing delimiters go, but a lone "/" stays because the loop keeps at least one
  // character.
  std::string Start = Path;
  while (Start.size() > 1 && (Start.back() == '/' || Start.back() == '\\')) Start.pop_back();
  if (FolderHook()) {
    std::string Chosen = Start;
    // The hook works on a copy, so a cancel leaves the caller's Path as it was.
    if (!FolderHook()(Title, Chosen)) return false;
    Path = Chosen;
    return true;
  }
  // RootFolder matters only when no path was preselected. A relative folder is then moved by
  // SystemDialogPath into the documents folder, keeping its last part.
  const std::string Folder = Start.empty() ? RootFolder : Start;
  QFileDialog Dialog(FindThreadWindow() ? static_cast<QWidget*>(FindThreadWindow()) : SystemDialogOwner(),
                     QString::fromStdString(Title), SystemDialogPath(QString::fromStdString(Folder)));
  Dialog.setFileMode((Options & bfIncludeFiles) ? QFileDialog::AnyFile : QFileDialog::Directory);
  Dialog.setOption(QFileDialog::ShowDirsOnly, !(Options & bfIncludeFiles));
  // A read-only dialog offers no way to create or rename folders.
  if (!(Options & bfNewFolder)) Dialog.setOption(QFileDialog::ReadOnly, true);
  // The returned value records what was disabled and has to go back to EnableTaskWindowsCounted
  // after the dialog closes.
  auto Disabled = DisableTaskWindowsCounted(nullptr);
  const bool Ok = Dialog.exec() == QDialog::Accepted && !Dialog.selectedFiles().isEmpty();
  EnableTaskWindowsCounted(std::move(Disabled));
  if (Ok) Path = Dialog.selectedFiles().front().toStdString();
  return Ok;
}

bool BrowseForComputer(const std::string& Title, std::string& ComputerName) {
  // Cleared first, so a cancel leaves no old name behind. Confirming an empty text also counts as
  // no choice.
  ComputerName.clear();
  Variant Value{std::string()};
  if (!InputValueQuery(Title, "Имя компьютера", Value)) return false;
  ComputerName = VarToStr(Value);
  return !ComputerName.empty();
}

// Only a space in first place becomes \s, since readers drop leading blanks: " a b" gives "\sa b".
// Doubling the backslash keeps a typed \n from turning into a line break. Bytes from 128 up are
// kept, so UTF-8 text survives.
std::string DesktopEntryValue(std::string_view Value) {
  std::string Out;
  for (size_t i = 0; i < Value.size(); ++i) {
    const char C = Value[i];
    switch (C) {
    case '\\': Out += "\\\\"; break;
    case '\n': Out += "\\n"; break;
    case '\r': Out += "\\r"; break;
    case '\t': Out += "\\t"; break;
    case ' ':
      Out += i == 0 ? "\\s" : " ";
      break;
    default:
      // Other control characters have no escape in a desktop entry: they are left out.
      if (static_cast<unsigned char>(C) >= 32 && C != 127) Out += C;
    }
  }
  return Out;
}

// Inside the quotes four characters need a backslash: 50% $x becomes "50%% \$x". The result must
// still pass through DesktopEntryValue, which doubles that backslash.
std::string DesktopExecArgument(std::string_view Argument) {
  std::string Out = "\"";
  for (char C : Argument) {
    if (C == '"' || C == '`' || C == '$' || C == '\\') Out += '\\';
    if (C == '%') Out += '%'; // a field code otherwise
    Out += C;
  }
  return Out + "\"";
}

std::string DesktopFileName(std::string_view Title, std::string_view Fallback) {
  std::string Name = ReplaceInvalidFileNameChars(Title);
  for (char& C : Name)
    if (C == 127) C = ' ';
  // No hidden file, no "." or "..", no blanks at the ends; a bounded length (whole UTF-8 characters).
  const size_t First = Name.find_first_not_of(" .");
  // A title of nothing but dots and blanks leaves an empty name and so ends in Fallback, which is
  // returned as given.
  Name = First == std::string::npos ? std::string() : Name.substr(First);
  while (!Name.empty() && (Name.back() == ' ' || Name.back() == '.')) Name.pop_back();
  if (Name.size() > 200) {
    // A byte of the form 10xxxxxx at the cut lies inside a character, so the cut moves back to its
    // first byte. A two-byte character at 199 and 200 is dropped whole and 199 bytes remain.
    size_t Cut = 200;
    while (Cut > 0 && (static_cast<unsigned char>(Name[Cut]) & 0xC0) == 0x80) --Cut;
    Name.resize(Cut);
  }
  return Name.empty() ? std::string(Fallback) : Name;
}

void CreateShellLink(const std::string& LinkFile, const std::string& Target, const std::string& Arguments,
                     const std::string& WorkingDir, const std::string& Description, const std::string& IconFile,
                     int IconIndex) {
  const QFileInfo T(QString::fromStdString(Target));
  // Every argument is quoted, so that no word of it is read as another argument or a field code.
  std::string Exec = DesktopExecArgument(T.absoluteFilePath().toStdString());
  // Quotes in Arguments do not group words: -f "a b" gives three arguments, each keeping its quote
  // characters.
  for (const QString& Word : QString::fromStdString(Arguments).split(' ', Qt::SkipEmptyParts))
    Exec += " " + DesktopExecArgument(Word.toStdString());
  std::ofstream Out(LinkFile, std::ios::trunc);
  if (!Out) throw Exception("Не удается создать ярлык " + LinkFile);
  // Only the last suffix is cut from the name: tool.v2.bin shows as tool.v2.
  Out << "[Desktop Entry]\nType=Application\nName=" << DesktopEntryValue(T.completeBaseName().toStdString()) << "\n";
  // Escaping comes after quoting, because a reader undoes the value's escapes first and splits the
  // arguments afterwards.
  Out << "Exec=" << DesktopEntryValue(Exec) << "\n";
  Out << "Path=" << DesktopEntryValue(WorkingDir.empty() ? T.absolutePath().toStdString() : WorkingDir) << "\n";
  if (!Description.empty()) Out << "Comment=" << DesktopEntryValue(Description) << "\n";
  if (!IconFile.empty()) Out << "Icon=" << DesktopEntryValue(IconFile) << (IconIndex ? "" : "") << "\n";
  // Closing flushes the buffer, so the check after it also catches write errors such as a full
  // disk.
  Out.close();
  if (!Out) throw Exception("Не удается создать ярлык " + LinkFile);
}

void SetFolderDialogTestHook(TpulFolderDialogTestHook Hook) { FolderHook() = std::move(Hook); }
