// The desktop's folders, opening documents and links, shortcuts and the folder and computer
// pickers: the program's thin layer over the freedesktop services (XDG folders, the desktop's
// "open" handler, .desktop files) in place of the Windows shell.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Folder kinds (the shell's special folders).
enum TpulShellFolder : uint8_t {
  sfPersonal, sfAppData, sfLocalAppData, sfInternetCache, sfCookies, sfHistory, sfCommonAppData, sfWindows,
  sfSystem, sfProgramFiles, sfMyPictures, sfCommonProgramFiles, sfCommonDocuments, sfCommonAdminTools,
  sfAdminTools, sfDesktopDirectory
};

class EpulShellError;

// The path of the folder kind; Create makes it when missing. Current is kept for the callers
// (the user's folders have no separate default path here).
std::string GetShellFolderPath(TpulShellFolder Folder, bool Create, bool Current);
// Opens a document, a link or a program (with parameters); raises when nothing could be started.
// The result is above 32 on success, as the shell's instance values were.
intptr_t ShellExecuteOpen(const std::string& FileName, const std::string& Parameters, const std::string& Directory,
                          int ShowCmd, bool WaitIdle);
// Items open with a single click.
bool IsShellSingleClick();

// Folder-browse options.
constexpr uint32_t bfNewFolder = 1, bfEditBox = 2, bfShareable = 4, bfNewStyle = 8, bfIncludeFiles = 0x10,
                   bfValidate = 0x20;
// The folder dialog; a Path ending in a delimiter preselects the folder without it. True and the
// chosen folder in Path when the user confirms.
bool BrowseForFolder(const std::string& Title, const std::string& RootFolder, std::string& Path, uint32_t Options);
// Asks for a computer's name (there is no network neighbourhood to browse here).
bool BrowseForComputer(const std::string& Title, std::string& ComputerName);
// A desktop entry (.desktop) that starts Target with Arguments (words split at blanks, each passed
// as it stands) in WorkingDir (else Target's folder). Values are escaped: a line break or a quote
// in a text adds no key and no argument.
void CreateShellLink(const std::string& LinkFile, const std::string& Target, const std::string& Arguments,
                     const std::string& WorkingDir, const std::string& Description, const std::string& IconFile,
                     int IconIndex);

// Tests: answers the folder dialog instead of a person (receives the preselected path; returns
// False to cancel).
using TpulFolderDialogTestHook = std::function<bool(const std::string& Title, std::string& Path)>;
void SetFolderDialogTestHook(TpulFolderDialogTestHook Hook);

// A desktop entry's string value with its escapes (\\, \n, \r, \t, a leading \s).
std::string DesktopEntryValue(std::string_view Value);
// One argument of an Exec line, quoted (before the value's own escapes).
std::string DesktopExecArgument(std::string_view Argument);
// A file name made of a title: no folder separators, control or reserved characters, no leading
// dots; Fallback when nothing is left.
std::string DesktopFileName(std::string_view Title, std::string_view Fallback);
