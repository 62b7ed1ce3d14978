// The update call as the client's download thread makes it, through the socket front, before any
// session: the package folder's shapes become the client's update folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

#include "appserver/AppServerCore.h"
#include "appserver/AppServerNet.h"
#include "appserver/tests/TestFronts.h"
#include "connection/garPatchThread.h"
#include "connection/pulConnectionBroker.h"
#include "protocol/protSession.h"
#include "runtime/pulVerInfo.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

void Put(const fs::path& File, const std::string& Data) {
  fs::create_directories(File.parent_path());
  std::ofstream(File, std::ios::binary) << Data;
}

std::map<std::string, std::string> Files(const fs::path& Folder) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::directory_iterator(Folder)) {
    std::ifstream in(e.path(), std::ios::binary);
    out[e.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return out;
}

struct TUpdateServer {
  fs::path Root = fs::temp_directory_path() / ("voya_updates_" + std::to_string(getpid()));
  std::unique_ptr<TAppServer> Server;
  std::unique_ptr<TAppServerFront> Front;
  TgarConnectionBroker Broker;
  explicit TUpdateServer(bool WithFolder = true) {
    fs::remove_all(Root);
    TAppServerOptions o;
    o.DatabaseFile = (Root.string() + ".db");
    fs::remove(o.DatabaseFile);
    o.AdminPassword = "s3cret";
    if (WithFolder) o.UpdateFolder = Root.string();
    Server = std::make_unique<TAppServer>(o);
    auto handler = [this](const TpulDataBlock& b, TAppServerLink& l) { return Server->HandleBlock(b, l); };
    Front = std::make_unique<TAppServerFront>(TAppServerFront::TKind::Socket, handler, TAppServer::NewLink);
    Front->Start("127.0.0.1", 0);
    RegisterConnectionPropertiesClasses();
    Broker.SetPropertiesClassName("TgarSocketConnectionProperties");
    auto& p = dynamic_cast<TgarSocketConnectionProperties&>(*Broker.Properties());
    p.SetAddress("127.0.0.1");
    p.Port = Front->Port();
    Broker.Open();
  }
  ~TUpdateServer() {
    Broker.Close();
    Front.reset();
    Server.reset();
    fs::remove_all(Root);
    fs::remove(Root.string() + ".db");
  }
  // The download thread's run for a program; its folder's files (none: nothing was found).
  std::optional<std::map<std::string, std::string>> Download(const std::string& Program,
                                                             uint64_t Version = MakeVersion(3, 0, 60, 1)) {
    TgarPatchThread thread(Broker, 0x535552, Version, Program);
    thread.WaitForTimeout();
    thread.RaiseFatalException();
    if (!thread.Found()) return std::nullopt;
    auto files = Files(thread.UpdateFolder());
    fs::remove_all(thread.UpdateFolder());
    return files;
  }
};

using TFiles = std::map<std::string, std::string>;

TEST(UpdateCall, PackagesBecomeTheClientsUpdateFolder) {
  TUpdateServer s;
  struct TCase {
    const char* Program;
    TFiles Package;
    TFiles Expected;
  } cases[] = {
      {"setup", {{"setup.exe", "MZ installer"}, {"patch.rtp", "ignored"}}, {{"setup.exe", "MZ installer"}}},
      {"patch", {{"patch.rtp", "rtp"}}, {{"patch.rtp", "rtp"}}},
      {"times", {{"patch.rtp", "rtp\xc3\xff"}, {"patch.tz", "tz"}, {"update.cab", "cab\x80"}},
       {{"patch.rtp", "rtp\xc3\xff"}, {"patch.tz", "tz"}, {"update.cab", "cab\x80"}}},
      {"program", {{"update.sh", "#!/bin/sh\n"}, {"readme.txt", "not sent"}}, {{"update.sh", "#!/bin/sh\n"}}},
      {"Программа", {{"patch.rtp", "\x00\xff"s}}, {{"patch.rtp", "\x00\xff"s}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Program);
    for (const auto& [name, data] : c.Package) Put(s.Root / c.Program / name, data);
    EXPECT_EQ(s.Download(c.Program), c.Expected);
  }
}

TEST(UpdateCall, NothingToOffer) {
  TUpdateServer s;
  // No package for the program, an empty package, a package of unknown files: nothing found.
  fs::create_directories(s.Root / "empty");
  Put(s.Root / "other" / "readme.txt", "x");
  for (const char* program : {"missing", "empty", "other"}) EXPECT_EQ(s.Download(program), std::nullopt) << program;
  // A link out of the package is never followed.
  Put(s.Root / "outside" / "patch.rtp", "secret");
  fs::create_directories(s.Root / "linked");
  fs::create_symlink(s.Root / "outside" / "patch.rtp", s.Root / "linked" / "patch.rtp");
  EXPECT_EQ(s.Download("linked"), std::nullopt);
  TUpdateServer none(false);
  EXPECT_EQ(none.Download("missing"), std::nullopt);
}

TEST(UpdateCall, VersionCheckSendsOlderProgramsForANewerPackage) {
  TUpdateServer s;
  Put(s.Root / "voyadesk" / "version", "3.0.60.2\n");
  Put(s.Root / "voyadesk" / "patch.rtp", "rtp");
  Put(s.Root / "unversioned" / "patch.rtp", "rtp");
  // Connects as a program of that name and version: whether the server asked for the update,
  // and what the download then finds.
  auto check = [&](const std::string& Program, uint64_t Version, std::vector<TpulUpgradeProduct> Others = {}) {
    s.Broker.Close();
    int asked = 0;
    s.Broker.OnCheckUpgradePatch = [&](TpulRemoteConnection*) { ++asked; };
    s.Broker.SetUpgradeInfo(Program, TrotVersion::FromPacked(Version), 0x535552);
    s.Broker.UpgradeProducts = std::move(Others);
    s.Broker.Open();
    s.Broker.ClearUpgradeInfo();
    s.Broker.OnCheckUpgradePatch = nullptr;
    return asked;
  };
  struct TCase {
    const char* Program;
    uint64_t Version;
    int Asked;
  } cases[] = {
      {"voyadesk", MakeVersion(3, 0, 60, 1), 1},
      {"voyadesk", MakeVersion(2, 9, 65535, 65535), 1},
      {"voyadesk", MakeVersion(3, 0, 60, 2), 0},
      {"voyadesk", MakeVersion(3, 1, 0, 0), 0},
      {"unversioned", MakeVersion(1, 0, 0, 0), 0},
      {"missing", MakeVersion(1, 0, 0, 0), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Program) + " " + VersionToText(c.Version));
    EXPECT_EQ(check(c.Program, c.Version), c.Asked);
    // The download finds the package exactly when it was offered (a package without a version
    // is there for whoever asks).
    EXPECT_EQ(s.Download(c.Program, c.Version).has_value(), c.Asked == 1 || std::string(c.Program) == "unversioned");
  }
  // A further product of the client's list counts as well.
  EXPECT_EQ(check("other", MakeVersion(1, 0, 0, 0), {{"voyadesk", TrotVersion::FromPacked(MakeVersion(3, 0, 0, 0))}}), 1);
  EXPECT_EQ(check("other", MakeVersion(1, 0, 0, 0), {{"voyadesk", TrotVersion::FromPacked(MakeVersion(3, 0, 60, 2))}}),
            0);
  // A name that leaves the update folder is refused, not looked up.
  EXPECT_ANY_THROW(check("../voyadesk", MakeVersion(1, 0, 0, 0)));
}

TEST(UpdateCall, ProgramNameOnlyNamesAFolderUnderTheRoot) {
  TUpdateServer s;
  Put(s.Root / "patch.rtp", "root");
  Put(s.Root.parent_path() / "patch.rtp.voya", "x");
  for (const char* program : {"..", ".", "", "../tmp", "a/b"}) {
    SCOPED_TRACE(program);
    EXPECT_ANY_THROW(s.Download(program));
  }
}

} // namespace

// A package larger than one answer reaches the client's update folder in parts, over the socket and
// the web fronts, and whole: the download reads each file part by part and puts it together.
TEST(UpdateCall, LargePackagesArriveInParts) {
  const fs::path root = fs::temp_directory_path() / ("voya_update_parts_" + std::to_string(getpid()));
  fs::remove_all(root);
  // Five parts and a bit, each byte telling its place.
  std::string big(static_cast<size_t>(5 * protSession::UpgradePartSize + 3), '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 7 + i / 4099) & 0xFF);
  Put(root / "voyadesk" / "patch.rtp", big);
  Put(root / "voyadesk" / "patch.tz", "tz");
  Put(root / "voyadesk" / "update.cab", "cab");
  Put(root / "voyadesk" / "version", "9.0.0.0\n");
  TFrontServer local("update_parts", [&](TAppServerOptions& O) { O.UpdateFolder = root.string(); });
  const TFiles expected = {{"patch.rtp", big}, {"patch.tz", "tz"}, {"update.cab", "cab"}};
  for (bool web : {false, true}) {
    SCOPED_TRACE(web ? "web" : "socket");
    TFrontClient c(local, web);
    TgarPatchThread thread(c.Broker, 0x535552, MakeVersion(3, 0, 60, 1), "voyadesk");
    thread.WaitForTimeout();
    thread.RaiseFatalException();
    ASSERT_TRUE(thread.Found());
    EXPECT_TRUE(Files(thread.UpdateFolder()) == expected);
    fs::remove_all(thread.UpdateFolder());
  }
  fs::remove_all(root);
}
