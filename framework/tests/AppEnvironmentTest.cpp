// The application environment: data and configuration folders under the XDG folders, made when
// missing, one configuration per co-class, and the start folder of a program started by the
// service manager.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "framework/garAppEnvironment.h"
#include "connection/garConfiguration.h"

namespace fs = std::filesystem;

TEST(AppEnvironment, FoldersFollowTheXdgFoldersAndAreMade) {
  const fs::path Base = fs::temp_directory_path() / ("voya_env_" + std::to_string(::getpid()));
  fs::remove_all(Base);
  const std::string OldData = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
  const std::string OldConfig = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
  ::setenv("XDG_DATA_HOME", (Base / "data").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (Base / "config").c_str(), 1);
  TbifApplicationEnvironment Env;
  std::string Path;
  Env.GetDataFolder(Path);
  EXPECT_EQ(Path, (Base / "data").string());
  EXPECT_TRUE(fs::is_directory(Path));
  Env.GetLocalDatabaseFolder(Path);
  EXPECT_EQ(Path, (Base / "data" / "Velmar" / "LocalDB").string());
  Env.GetConfigurationFileName(Path);
  // The program's configuration file is the one the configuration object reads and writes.
  EXPECT_EQ(Path, (Base / "config" / "voyadesk" / "bifcnfg.xml").string());
  EXPECT_EQ(Path, TgarConfiguration::DefaultFileName());
  TgarConfiguration Configuration;
  Configuration.ProgramFileName = (Base / "bin" / "voyadesk").string();
  Configuration.ProductVersion = "no-version-folder";
  EXPECT_EQ(Configuration.SaveFileName(), Path);
  EXPECT_TRUE(fs::is_directory(Base / "config"));  // the roaming folder; the rest comes with the first save
  // Another co-class keeps another configuration.
  struct TOther : TbifApplicationEnvironment {
    void GetCoClassName(std::string& Name) const override { Name = "otherApplication"; }
  } Other;
  std::string OtherPath;
  Other.GetConfigurationFileName(OtherPath);
  EXPECT_NE(OtherPath, Path);
  std::string Title;
  Env.GetApplicationTitle(Title);
  EXPECT_EQ(Title, "Велмар - Клиент");
  Env.SetApplicationTitle("Агентство");
  Env.GetApplicationTitle(Title);
  EXPECT_EQ(Title, "Агентство");
  EXPECT_TRUE(Env.IsClientEdition());
  ::setenv("XDG_DATA_HOME", OldData.c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", OldConfig.c_str(), 1);
  if (OldData.empty()) ::unsetenv("XDG_DATA_HOME");
  if (OldConfig.empty()) ::unsetenv("XDG_CONFIG_HOME");
  fs::remove_all(Base);
}

TEST(AppEnvironment, AProgramStartedInTheSystemFolderWorksInItsOwn) {
  const fs::path Before = fs::current_path();
  const fs::path System = fs::temp_directory_path() / ("voya_sys_" + std::to_string(::getpid()));
  const fs::path Program = fs::temp_directory_path() / ("voya_prog_" + std::to_string(::getpid()));
  fs::create_directories(System);
  fs::create_directories(Program);
  fs::current_path(System);
  EXPECT_TRUE(FixStartFolder(System.string() + "/", Program.string()));
  EXPECT_EQ(fs::current_path(), Program);
  EXPECT_FALSE(FixStartFolder(System.string(), Before.string()));  // not in the system folder: stays
  fs::current_path(Before);
  fs::remove_all(System);
  fs::remove_all(Program);
}
