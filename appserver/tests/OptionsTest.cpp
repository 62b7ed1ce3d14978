// Start options of the stand-in server and the privacy of its database.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "appserver/AppServerOptions.h"

namespace fs = std::filesystem;

namespace {

// The process id and test name keep parallel runs apart. Build it only inside a running test:
// current_test_info() is null elsewhere.
struct TTempFolder {
  fs::path Path;
  TTempFolder() {
    Path = fs::temp_directory_path() / ("voya_options_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Path);
    fs::create_directories(Path);
  }
  ~TTempFolder() { fs::remove_all(Path); }
};

// Permission bits only, the file type masked off. A failed stat records a test failure and yields
// 0 from the zeroed struct, which matches no mode expected below.
mode_t ModeOf(const fs::path& P) {
  struct stat st{};
  EXPECT_EQ(::stat(P.c_str(), &st), 0) << P;
  return st.st_mode & 0777;
}

// Sets the variable for one scope; the destructor removes it and does not bring back an earlier
// value.
struct TEnv {
  std::string Name;
  TEnv(std::string N, const std::string& Value) : Name(std::move(N)) { ::setenv(Name.c_str(), Value.c_str(), 1); }
  ~TEnv() { ::unsetenv(Name.c_str()); }
};

} // namespace

TEST(AppServerOptions, DatabaseFolderAndFileArePrivate) {
  TTempFolder temp;
  // Under this mask plain creation gives folders 0755 and files 0644, so the 0700 and 0600
  // expected below cannot come from a strict mask of the caller.
  mode_t old = ::umask(022);
  {
    // The default folder is made private, even when an earlier run left it readable.
    fs::create_directories(temp.Path / "data" / "voyadesk-appserver");
    fs::permissions(temp.Path / "data" / "voyadesk-appserver", fs::perms(0755));
    TEnv env("XDG_DATA_HOME", (temp.Path / "data").string());
    std::string file = DefaultAppServerDatabase();
    EXPECT_EQ(file, (temp.Path / "data" / "voyadesk-appserver" / "appserver.db").string());
    EXPECT_EQ(ModeOf(temp.Path / "data" / "voyadesk-appserver"), 0700u);
  }
  // A database in a folder that does not exist yet, and one whose file was left readable.
  TAppServerOptions o;
  o.DatabaseFile = (temp.Path / "new" / "server.db").string();
  { TAppServer server(o); }
  EXPECT_EQ(ModeOf(temp.Path / "new"), 0700u);
  EXPECT_EQ(ModeOf(o.DatabaseFile), 0600u);
  // An existing file must be narrowed from 0644 to 0600, not just a new one created private.
  std::ofstream(temp.Path / "open.db").close();
  fs::permissions(temp.Path / "open.db", fs::perms(0644));
  o.DatabaseFile = (temp.Path / "open.db").string();
  { TAppServer server(o); }
  EXPECT_EQ(ModeOf(o.DatabaseFile), 0600u);
  ::umask(old);
}

TEST(AppServerOptions, AdminPasswordNeverFromArguments) {
  TTempFolder temp;
  const std::vector<std::string> db = {"--database", (temp.Path / "x.db").string()};
  // Takes its list by value so that it can append the database arguments, which keep each parse on
  // a path in the temporary folder.
  auto with = [&](std::vector<std::string> More) {
    More.insert(More.end(), db.begin(), db.end());
    return ParseAppServerOptions(More);
  };
  try {
    with({"--admin-password", "secret"});
    FAIL() << "the password was taken from the arguments";
  } catch (const Exception& e) {
    EXPECT_NE(std::string(e.what()).find("--admin-password-file"), std::string::npos);
  }
  // Holds only while VOYA_ADMIN_PASSWORD is unset in the environment of the run.
  EXPECT_EQ(with({}).Server.AdminPassword, "admin");
  // Only the first line counts, without its CR LF; the inner space and the UTF-8 letters stay.
  std::ofstream(temp.Path / "pw") << "Пароль 1\r\nignored\n";
  EXPECT_EQ(with({"--admin-password-file", (temp.Path / "pw").string()}).Server.AdminPassword, "Пароль 1");
  {
    TEnv env("VOYA_ADMIN_PASSWORD", "from-env");
    EXPECT_EQ(with({}).Server.AdminPassword, "from-env");
  }
  std::ofstream(temp.Path / "empty").close();
  // An empty file is an error, not an empty password or a fall back to "admin".
  EXPECT_THROW(with({"--admin-password-file", (temp.Path / "empty").string()}), Exception);
  EXPECT_THROW(with({"--admin-password-file", (temp.Path / "absent").string()}), Exception);
}
