// Desktop folders, the folder dialog's preselection and desktop entries.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <fstream>
#include <sstream>

#include "controls/pulShellUtils.h"

TEST(ShellUtils, FoldersAreMadeWhenAskedFor) {
  QTemporaryDir Home;
  const QByteArray Old = qgetenv("XDG_DATA_HOME");
  // The data folder does not exist yet inside the fresh temporary one, so finding it afterwards
  // proves that the call made it.
  qputenv("XDG_DATA_HOME", (Home.path() + "/data").toUtf8());
  const std::string Path = GetShellFolderPath(sfLocalAppData, true, true);
  EXPECT_EQ(Path, (Home.path() + "/data").toStdString());
  EXPECT_TRUE(QDir(QString::fromStdString(Path)).exists());
  // The environment belongs to the whole process, so the old value is put back for later tests.
  qputenv("XDG_DATA_HOME", Old);
}

TEST(ShellUtils, TheFolderDialogPreselectsWithoutATrailingDelimiter) {
  std::string Seen;
  // Stands in for the dialog: Path brings the preselected folder in and carries the choice out,
  // and the result tells whether the user accepted.
  SetFolderDialogTestHook([&](const std::string&, std::string& Path) {
    Seen = Path;
    Path = "/tmp/chosen";
    return true;
  });
  std::string Path = "/var/tmp/";
  EXPECT_TRUE(BrowseForFolder("Папка", "", Path, bfNewFolder));
  EXPECT_EQ(Seen, "/var/tmp");
  EXPECT_EQ(Path, "/tmp/chosen");
  SetFolderDialogTestHook([](const std::string&, std::string&) { return false; });
  EXPECT_FALSE(BrowseForFolder("Папка", "", Path, 0));
  // A refused dialog leaves the caller's path as it was.
  EXPECT_EQ(Path, "/tmp/chosen");
  SetFolderDialogTestHook(nullptr);
}

TEST(ShellUtils, ADesktopEntryStartsTheTargetInItsFolder) {
  QTemporaryDir Dir;
  const std::string Link = (Dir.path() + "/voyadesk.desktop").toStdString();
  CreateShellLink(Link, "/opt/voyadesk/voyadesk", "connection={1}", "", "Велмар", "", 0);
  std::ifstream In(Link);
  std::stringstream S;
  S << In.rdbuf();
  EXPECT_NE(S.str().find("Exec=\"/opt/voyadesk/voyadesk\" \"connection={1}\"\n"), std::string::npos);
  // The folder part of the target /opt/voyadesk/voyadesk.
  EXPECT_NE(S.str().find("Path=/opt/voyadesk\n"), std::string::npos);
  EXPECT_NE(S.str().find("Comment=Велмар\n"), std::string::npos);
}

// Texts from outside (a server's application title) add no key, no argument and no folder.
TEST(ShellUtils, DesktopEntryValuesAreEscaped) {
  struct Case {
    std::string In, Value, Argument, FileName;
  };
  // Each input goes through three different rules. A value turns a line break into \n, so it
  // cannot start a new key. An argument is quoted, with a backslash before $, ` and ", and a
  // doubled %, which would otherwise begin a field code. A file name loses its slashes and control
  // characters, and falls back to the given name when nothing usable is left, as for "..".
  const Case Cases[] = {
      {"Велмар", "Велмар", "\"Велмар\"", "Велмар"},
      {"a\nExec=rm -rf ~", "a\\nExec=rm -rf ~", "\"a\nExec=rm -rf ~\"", "a Exec=rm -rf ~"},
      {"../../etc/x", "../../etc/x", "\"../../etc/x\"", "etc x"},
      {" lead\\tab\t", "\\slead\\\\tab\\t", "\" lead\\\\tab\t\"", "lead tab"},
      {"$(id) `id` \"q\" 100%", "$(id) `id` \"q\" 100%", "\"\\$(id) \\`id\\` \\\"q\\\" 100%%\"", "$(id) `id`  q  100%"},
      {"..", "..", "\"..\"", "voyadesk"},
      {"\x01\x7f", "", "\"\x01\x7f\"", "voyadesk"},
  };
  for (const Case& C : Cases) {
    EXPECT_EQ(DesktopEntryValue(C.In), C.Value) << C.In;
    EXPECT_EQ(DesktopExecArgument(C.In), C.Argument) << C.In;
    EXPECT_EQ(DesktopFileName(C.In, "voyadesk"), C.FileName) << C.In;
  }
  QTemporaryDir Dir;
  const std::string Title = "Агентство\nExec=/bin/false";
  // The line break and the slashes in the title must not reach the path, or the link would land in
  // another folder.
  const std::string Link = (Dir.path() + "/" + QString::fromStdString(DesktopFileName(Title, "x")) + ".desktop").toStdString();
  CreateShellLink(Link, "/opt/voyadesk/voyadesk", "-startup connection={1}", "", "Запуск " + Title, "", 0);
  std::ifstream In(Link);
  std::string Line;
  std::vector<std::string> Keys;
  while (std::getline(In, Line)) Keys.push_back(Line.substr(0, Line.find('=')));
  // A line break let through from the title would show up here as a second Exec after Comment. The
  // header has no equals sign, so its whole line is kept.
  EXPECT_EQ(Keys, (std::vector<std::string>{"[Desktop Entry]", "Type", "Name", "Exec", "Path", "Comment"}));
}
