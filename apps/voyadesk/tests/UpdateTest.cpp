// An out-of-date client updates itself end to end: the real stand-in offers a patch for a copy of
// the program folder; the copied client downloads it, hands over to the updater and ends; the
// updater patches the folder, restores the file times and starts the client again, which then
// connects as the new version.
#include "testkit/VoyaTestPaths.h"
#include <QProcess>
#include <QTemporaryDir>

#include <fcntl.h>
#include <csignal>
#include <fstream>
#include <sys/stat.h>

#include "testkit/TestServer.h"

namespace fs = std::filesystem;

namespace {

void Write(const fs::path& File, const std::string& Data) {
  fs::create_directories(File.parent_path());
  std::ofstream(File, std::ios::binary) << Data;
}

std::string Read(const fs::path& File) {
  std::ifstream In(File, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), {});
}

// The processes running the program file Program (the client the updater started is no child of
// this process).
std::vector<pid_t> ProcessesOf(const fs::path& Program) {
  std::vector<pid_t> Found;
  for (const auto& E : fs::directory_iterator("/proc")) {
    const std::string Pid = E.path().filename().string();
    if (Pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code Ec;
    if (fs::read_symlink(E.path() / "exe", Ec) == Program) Found.push_back(std::stoi(Pid));
  }
  return Found;
}

}  // namespace

TEST(Update, AnOutOfDateClientIsPatchedByTheUpdaterAndComesBackAsTheNewVersion) {
  QTemporaryDir Dir;
  const fs::path Root = Dir.path().toStdString();
  // The program folder: a copy of the built client with its browser module, the updater and its patch library, at a
  // path with a blank and Cyrillic letters; its version is the block file beside the program.
  const fs::path App = Root / "Программы" / "voya desk";
  fs::create_directories(App);
  const fs::path Built = fs::path(BuildDir()) / "apps" / "voyadesk";
  for (const char* File : {"voyadesk", "libvoyaweb.so", "pulpatch", "libpatchw.so"}) fs::copy_file(Built / File, App / File);
  const std::string OldVersion = "FileVersion=3.0.60.1\nInternalName=voyadesk\n";
  const std::string NewVersion = "FileVersion=3.0.60.2\nInternalName=voyadesk\n";
  Write(App / "voyadesk.version", OldVersion);

  // The package: what changes between the two versions (the block file and a new file, made at a
  // known time), as pulmkpatch builds it, with the version it brings.
  const fs::path Old = Root / "old", New = Root / "new", Package = Root / "updates" / "voyadesk";
  Write(Old / "voyadesk.version", OldVersion);
  Write(New / "voyadesk.version", NewVersion);
  Write(New / "Welcome" / "Новое.txt", "Что нового в 3.0.60.2");
  const struct timespec Made[2] = {{1714980030, 500000000}, {1714980030, 500000000}};
  for (const char* File : {"voyadesk.version", "Welcome/Новое.txt"})
    ASSERT_EQ(utimensat(AT_FDCWD, (New / File).c_str(), Made, 0), 0);
  fs::create_directories(Package);
  ASSERT_EQ(QProcess::execute(PulmkpatchPath(), {"-t", QString::fromStdString((Package / "patch.tz").string()),
                                                QString::fromStdString(Old.string()),
                                                QString::fromStdString(New.string()),
                                                QString::fromStdString((Package / "patch.rtp").string())}),
            0);
  Write(Package / "version", "3.0.60.2\n");

  TStandIn Server(Root.string(), "", (Root / "updates").string());
  ASSERT_GT(Server.Port(), 0);

  // The client's own settings, data and temporary folders; the updater goes on at once after the
  // client ended.
  QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
  Env.insert("QT_QPA_PLATFORM", "offscreen");
  Env.insert("XDG_CONFIG_HOME", QString::fromStdString((Root / "config").string()));
  Env.insert("XDG_DATA_HOME", QString::fromStdString((Root / "data").string()));
  Env.insert("TMPDIR", QString::fromStdString((Root / "tmp").string()));
  fs::create_directories(Root / "tmp");
  Write(Root / "config" / "voyadesk" / "registry.reg",
        "[HKEY_CURRENT_USER\\Software\\Velmar\\pulpatch]\n\"SettleDelay\"=dword:00000000\n");
  Write(Root / "context.xml", StandInContext(Server.Port()));
  auto Start = [&](QProcess& P, const QStringList& Args) {
    P.setProcessEnvironment(Env);
    P.setWorkingDirectory(QString::fromStdString(App.string()));
    // The restarted client inherits these channels: they must outlive this process object's pipes.
    P.setProcessChannelMode(QProcess::ForwardedChannels);
    P.start(QString::fromStdString((App / "voyadesk").string()), Args);
  };
  {
    QProcess SetContext;
    Start(SetContext, {QString::fromStdString("setcontext=" + (Root / "context.xml").string())});
    ASSERT_TRUE(SetContext.waitForFinished(30000));
    ASSERT_EQ(SetContext.exitCode(), 0);
  }

  // The client connects, is found out of date, downloads the update, hands it over and ends.
  QProcess Client;
  Start(Client, {});
  ASSERT_TRUE(Client.waitForStarted());
  EXPECT_TRUE(WaitUntil([&] { return Client.state() == QProcess::NotRunning; }, 90000)) << Server.Trace();
  EXPECT_EQ(Client.exitStatus(), QProcess::NormalExit);
  EXPECT_TRUE(Server.Traced("version check voyadesk 3.0.60.1: update offered")) << Server.Trace();

  // The updater patches the folder and starts the client again, which comes back as 3.0.60.2.
  EXPECT_TRUE(WaitUntil([&] { return Server.Traced("version check voyadesk 3.0.60.2: up to date"); }, 90000))
      << Server.Trace();
  EXPECT_EQ(Read(App / "voyadesk.version"), NewVersion);
  EXPECT_EQ(Read(App / "Welcome" / "Новое.txt"), "Что нового в 3.0.60.2");
  for (const char* File : {"voyadesk.version", "Welcome/Новое.txt"}) {
    struct stat St {};
    ASSERT_EQ(stat((App / File).c_str(), &St), 0);
    EXPECT_EQ(St.st_mtim.tv_sec, 1714980030) << File;
  }
  // The update folder (named by a braced GUID) is gone with everything in it.
  for (const auto& E : fs::directory_iterator(Root / "tmp")) EXPECT_NE(E.path().filename().string()[0], '{');

  // The restarted client waits at its log-in; it has done its part.
  for (pid_t Restarted : ProcessesOf(App / "voyadesk")) kill(Restarted, SIGKILL);
  EXPECT_TRUE(WaitUntil([&] { return ProcessesOf(App / "voyadesk").empty(); }, 60000));
}
