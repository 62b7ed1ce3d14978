/*
 * Drives a TgarConfiguration through throwaway folders: a test changes registered sections, saves,
 * then looks at the raw XML and the file modes, or loads the file into a second configuration and
 * compares. TConfig sets the paths and registers three sections but leaves the disk empty, so each
 * test decides what Load finds. Wherever a test loads, registering comes before Load, because Load
 * hands the file's elements to the registered sections. The last test covers which path is read
 * and which is written.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "connection/garConfiguration.h"
#include "runtime/pulXmlValues.h"
#include "connection/rotGuid.h"
#include "connection/rotSecurity.h"

namespace fs = std::filesystem;

namespace {

struct TTempDir {
  fs::path Path;
  TTempDir() {
    // The process id keeps parallel test runs apart, and the counter keeps two folders of one
    // process apart, as when a test makes a second TConfig while the first is alive. The
    // remove_all clears what a stopped run with the same id may have left.
    Path = fs::temp_directory_path() / ("voya_cfg_" + std::to_string(getpid()) + "_" + std::to_string(Counter()++));
    fs::remove_all(Path);
    fs::create_directories(Path);
  }
  ~TTempDir() { fs::remove_all(Path); }
  static int& Counter() {
    static int n = 0;
    return n;
  }
};

std::string ReadFile(const fs::path& P) {
  std::ifstream in(P);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct TConfig {
  // Declared before C, so it is destroyed after it: the folder outlives the configuration that
  // points into it.
  TTempDir Dir;
  TgarConfiguration C;
  TConfig() {
    // Only path strings are set here. Neither "user" nor "bin" exists yet, so a test that wants a
    // file there makes the folder itself, and otherwise Save has to create "user".
    C.DefaultPath = (Dir.Path / "user" / "bifcnfg.xml").string();
    C.ProgramFileName = (Dir.Path / "bin" / "voyadesk").string();
    C.ProductVersion = "3.0.60.1";
    C.RegisterData<TgarLanguageConfigurationData>();
    C.RegisterData<TgarLoginConfigurationData>();
    C.RegisterData<TgarProfileConfigurationData>();
  }
};

} // namespace

TEST(Configuration, NoFileDefaultsAndFirstSave) {
  TConfig t;
  t.C.Load();
  auto& login = t.C.GetData<TgarLoginConfigurationData>();
  // A missing file is no error: the section still counts as loaded and holds its defaults.
  EXPECT_TRUE(login.Loaded());
  EXPECT_TRUE(login.AutoAvail());
  t.C.Save();
  fs::path file = t.Dir.Path / "user" / "bifcnfg.xml";
  ASSERT_TRUE(fs::exists(file));
  std::string text = ReadFile(file);
  EXPECT_NE(text.find("<Configuration"), std::string::npos);
  // Sections still at their defaults write no element; the root alone makes up the first file.
  EXPECT_EQ(text.find("<Login"), std::string::npos);
  EXPECT_EQ(text.find("<Language"), std::string::npos);
  // Readable by its owner only.
  struct stat st;
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  // The mask drops the file type bits that st_mode also carries.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Another user who prepared a link where the file is written cannot make the program write
// through it; the folder the program creates is private whatever the umask.
TEST(Configuration, SaveFollowsNoPreparedLinkAndMakesAPrivateFolder) {
  TConfig t;
  // With this umask a folder made in the ordinary way gets 0777 less 022, that is 0755, so the
  // 0700 expected at the end can only come from the saving code.
  mode_t old = ::umask(022);
  fs::path victim = t.Dir.Path / "victim";
  std::ofstream(victim) << "keep";
  fs::create_directories(t.Dir.Path / "user");
  fs::permissions(t.Dir.Path / "user", fs::perms(0700));
  // The link has the target's name plus ".tmp". A writer that simply opened that name would follow
  // the link and replace "keep".
  fs::create_symlink(victim, t.Dir.Path / "user" / "bifcnfg.xml.tmp");
  t.C.Load();
  t.C.Save();
  // The first save creates bifcnfg.xml, the second has to replace an existing one; both must leave
  // the link alone.
  t.C.Save();
  EXPECT_EQ(ReadFile(victim), "keep");
  std::vector<std::string> names;
  for (auto& e : fs::directory_iterator(t.Dir.Path / "user")) names.push_back(e.path().filename().string());
  // A directory iterator gives entries in no fixed order.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"bifcnfg.xml", "bifcnfg.xml.tmp"})); // no temporary file left

  // The folder above was made by the test itself, so a second configuration without one is needed
  // to see the mode Save chooses.
  TConfig fresh;
  fresh.C.Load();
  fresh.C.Save();
  struct stat st;
  ASSERT_EQ(stat((fresh.Dir.Path / "user").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ::umask(old);
}

TEST(Configuration, SectionsRoundTrip) {
  TConfig t;
  t.C.Load();
  auto& lang = t.C.GetData<TgarLanguageConfigurationData>();
  // Four letters go in, but the file and the reloaded section are expected to hold "RUS": the code
  // is cut to three.
  lang.SetLanguage(0, "RUSX");
  lang.SetLanguage(2, "ENU");
  lang.SetName("Русский");
  EXPECT_TRUE(lang.Modified());
  EXPECT_THROW(lang.SetLanguage(3, "x"), Exception);
  auto& login = t.C.GetData<TgarLoginConfigurationData>();
  login.SetUserName("Иван");
  login.SetPassword("секрет");
  login.SetAuto(true);
  auto& profile = t.C.GetData<TgarProfileConfigurationData>();
  TGUID g;
  ASSERT_TRUE(rotTryTextToGuid("{A9DC5080-41F6-4023-A212-28365D7FB978}", g));
  profile.SetGUID(g);
  profile.SetName("Мой");
  t.C.Save();
  std::string text = ReadFile(t.Dir.Path / "user" / "bifcnfg.xml");
  // The GUID was parsed from capitals and is written in lower case.
  EXPECT_NE(text.find("GUID=\"{a9dc5080-41f6-4023-a212-28365d7fb978}\""), std::string::npos);
  EXPECT_NE(text.find("Lang=\"RUS\""), std::string::npos);
  EXPECT_NE(text.find("Auto=\"true\""), std::string::npos);
  EXPECT_EQ(text.find("FmtLang"), std::string::npos);
  EXPECT_EQ(text.find("секрет"), std::string::npos); // never in clear

  // A second configuration on the same path has nothing but the file to learn the values from.
  TgarConfiguration c2;
  c2.DefaultPath = t.C.DefaultPath;
  c2.ProgramFileName = t.C.ProgramFileName;
  c2.ProductVersion = "3.0.60.1";
  c2.RegisterData<TgarLanguageConfigurationData>();
  auto& login2 = c2.RegisterData<TgarLoginConfigurationData>();
  auto& profile2 = c2.RegisterData<TgarProfileConfigurationData>();
  c2.Load();
  EXPECT_EQ(TgarLanguageConfigurationData::CodeText(c2.GetData<TgarLanguageConfigurationData>().Lang()), "RUS");
  EXPECT_EQ(login2.UserName(), "Иван");
  EXPECT_EQ(login2.Password(), "секрет");
  EXPECT_EQ(profile2.GUID(), g);

  // Auto off: the password is not kept.
  login2.SetAuto(false);
  c2.Save();
  TgarConfiguration c3;
  c3.DefaultPath = t.C.DefaultPath;
  c3.ProductVersion = "3.0.60.1";
  auto& login3 = c3.RegisterData<TgarLoginConfigurationData>();
  c3.Load();
  EXPECT_EQ(login3.UserName(), "Иван");
  // With Auto off only the password is lost; the user name survives the save.
  EXPECT_EQ(login3.Password(), "");
  // Auto log-in switched off altogether: the element stays, even without a user.
  login3.SetUserName("");
  login3.SetAutoAvail(false);
  c3.Save();
  EXPECT_NE(ReadFile(t.Dir.Path / "user" / "bifcnfg.xml").find("AutoAvail=\"false\""), std::string::npos);
}

TEST(Configuration, ErrorsAndRegistry) {
  TConfig t;
  fs::create_directories(t.Dir.Path / "user");
  {
    std::ofstream out(t.Dir.Path / "user" / "bifcnfg.xml");
    out << "<Configuration><Profile Name=\"x\" GUID=\"not-a-guid\"/></Configuration>";
  }
  try {
    t.C.Load();
    FAIL();
  } catch (const Exception& e) {
    // A backward search from position 0 can match only at 0, so this asks whether the message
    // starts with the text.
    EXPECT_EQ(std::string(e.what()).rfind("Ошибка во время загрузки конфигурации программы.\r\n", 0), 0u) << e.what();
  }
  {
    std::ofstream out(t.Dir.Path / "user" / "bifcnfg.xml");
    // The length is passed because the data contains a zero byte, which would end a C string
    // early.
    out << "<Configuration><Login Data=\"" << EncodeBase64("\x07\x00", 2) << "\"/></Configuration>";
  }
  try {
    t.C.Load();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_NE(std::string(e.what()).find("Примененный алгоритм шифрации паролей не поддерживается"), std::string::npos);
  }
  // A file that does not parse is replaced on save.
  {
    std::ofstream out(t.Dir.Path / "user" / "bifcnfg.xml");
    out << "<<garbage";
  }
  t.C.Save();
  EXPECT_NE(ReadFile(t.Dir.Path / "user" / "bifcnfg.xml").find("<Configuration"), std::string::npos);

  TgarConfiguration c;
  try {
    // GetData throws for a class that was not registered and names it in the message.
    c.GetData<TgarLoginConfigurationData>();
    FAIL();
  } catch (const EgarConfigurationError& e) {
    EXPECT_STREQ(e.what(), "Класс данных конфигурации TgarLoginConfigurationData не зарегистрирован");
  }
  auto& first = c.RegisterData<TgarLoginConfigurationData>();
  auto& second = c.RegisterData<TgarLoginConfigurationData>();
  // Registrations of one class stack up: the latest is found, and unregistering removes it and
  // uncovers the earlier one.
  EXPECT_EQ(c.FindData<TgarLoginConfigurationData>(), &second);
  c.UnregisterData<TgarLoginConfigurationData>();
  EXPECT_EQ(c.FindData<TgarLoginConfigurationData>(), &first);
}

TEST(Configuration, FileBesideProgramAndVersionFolder) {
  TTempDir d;
  fs::create_directories(d.Path / "bin");
  {
    std::ofstream out(d.Path / "bin" / "bifcnfg.xml");
    out << "<Configuration><Profile Name=\"Рядом\" GUID=\"{a9dc5080-41f6-4023-a212-28365d7fb978}\"/></Configuration>";
  }
  TgarConfiguration c;
  c.DefaultPath = (d.Path / "user" / "bifcnfg.xml").string();
  c.ProgramFileName = (d.Path / "bin" / "voyadesk").string();
  c.ProductVersion = "3.0.60.1";
  auto& p = c.RegisterData<TgarProfileConfigurationData>();
  // Nothing exists under "user", so Load falls back to the file in the program's folder.
  c.Load();
  EXPECT_EQ(p.Name(), "Рядом");
  p.SetName("Мой");
  c.Save();
  EXPECT_TRUE(fs::exists(d.Path / "user" / "bifcnfg.xml")); // the first save writes to the user's folder

  TgarConfiguration v;
  v.DefaultPath = (d.Path / "user" / "bifcnfg.xml").string();
  v.ProgramFileName = (d.Path / "3.0.60.1" / "voyadesk").string();
  v.ProductVersion = "3.0.60.1";
  // The program's folder bears the product version as its name, so the same folder name is
  // inserted before the file name in the user's path. Nothing is read or written for this.
  EXPECT_EQ(v.SaveFileName(), (d.Path / "user" / "3.0.60.1" / "bifcnfg.xml").string());
}
