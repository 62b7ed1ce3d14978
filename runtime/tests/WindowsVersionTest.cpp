/*
 * Checks how facts about a Windows system become a version code, an edition code and a display
 * text, and how language codes are found for locales and modules. The classification tests feed
 * hand-made facts through pure functions, so they do not depend on the machine. Other tests read
 * the running system, the LC_ALL variable and files in a temporary folder. The resource module
 * folder is a shared setting, so the test that changes it resets it at the end.
 */
#include "runtime/pulExceptions.h"
#include "runtime/pulWindowsVersion.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Fields not named here keep the defaults of TpulWindowsFacts. Tests then set just the extra facts
// that should sway the result.
TpulWindowsFacts NT(uint32_t Major, uint32_t Minor, uint32_t Build, uint8_t ProductType = VER_NT_WORKSTATION) {
  TpulWindowsFacts f;
  f.PlatformId = VER_PLATFORM_WIN32_NT;
  f.Major = Major;
  f.Minor = Minor;
  f.Build = Build;
  f.ProductType = ProductType;
  return f;
}

// The edition is classified with the version code found first, because the same edition facts can
// mean different things for different versions.
std::string Text(const TpulWindowsFacts& F) {
  const uint8_t v = ClassifyWindowsVersion(F);
  return FormatWindowsVersion(v, F.Is64BitProcessor, F.Major, F.Minor, F.Build, ClassifyWindowsEdition(v, F),
                              F.ServicePackText);
}

} // namespace

TEST(WindowsVersion, ClassificationAndText) {
  auto xp = NT(5, 1, 2600);
  // This mask bit alone leads to edition 2, shown as Home Edition. The minor version is padded to
  // two digits, so 5.1 is printed as 5.01.
  xp.SuiteMask = 0x200;
  xp.ServicePackText = "Service Pack 3";
  EXPECT_EQ(ClassifyWindowsEdition(ClassifyWindowsVersion(xp), xp), 2);
  EXPECT_EQ(Text(xp), "Windows XP Home Edition 5.01.2600 Service Pack 3");

  auto w7 = NT(6, 1, 7601);
  w7.ProductNumber = 1;
  w7.Is64BitProcessor = true;
  w7.ServicePackText = "Service Pack 1";
  EXPECT_EQ(Text(w7), "Windows 7 Ultimate x64 6.01.7601 Service Pack 1");

  // The numbers 6.1 are the same as for Windows 7 above. Product type 3 instead of the workstation
  // default turns the result into code 18.
  auto r2 = NT(6, 1, 7600, 3);
  r2.ProductNumber = 10;
  EXPECT_EQ(ClassifyWindowsVersion(r2), 18);
  EXPECT_EQ(ClassifyWindowsEdition(18, r2), 21);

  auto w8 = NT(6, 2, 9200);
  // Product number 99 leads to edition 3, for which the text carries no edition name.
  w8.ProductNumber = 99;
  EXPECT_EQ(ClassifyWindowsEdition(19, w8), 3);
  EXPECT_EQ(Text(w8), "Windows 8 6.02.9200");

  auto nt4 = NT(4, 0, 1381);
  nt4.ServicePackMajor = 6;
  nt4.ServicePackText = "Service Pack 6a";
  EXPECT_EQ(Text(nt4), "Windows NT 4.00.1381 Workstation Service Pack 6a");

  auto s2003 = NT(5, 2, 3790, 3);
  s2003.SuiteMask = 0x2000;
  EXPECT_EQ(ClassifyWindowsEdition(ClassifyWindowsVersion(s2003), s2003), 20);
  // The version numbers stay 5.2, and the R2 flag alone moves the version to code 14.
  s2003.IsR2 = true;
  EXPECT_EQ(ClassifyWindowsVersion(s2003), 14);
  auto xp64 = NT(5, 2, 3790);
  // A 64-bit workstation with version 5.2 gets code 12, apart from the server with the same
  // numbers above.
  xp64.Is64BitProcessor = true;
  EXPECT_EQ(ClassifyWindowsVersion(xp64), 12);

  TpulWindowsFacts me;
  me.PlatformId = VER_PLATFORM_WIN32_WINDOWS;
  me.Major = 4;
  me.Minor = 10;
  me.ServicePackText = "A";
  EXPECT_EQ(ClassifyWindowsVersion(me), 5);
  // The high word holds the major and the low word the minor version, here 4 and 90. The file
  // version outweighs the reported 4.10, so the code changes from 5 to 6.
  me.KernelFileVersionMS = 4u << 16 | 90u;
  EXPECT_EQ(ClassifyWindowsVersion(me), 6);

  auto noExt = NT(5, 0, 2195, 3);
  // Without extended information the edition is taken from the product type text.
  noExt.HasExtendedInfo = false;
  noExt.ProductTypeText = "lanmannt";
  EXPECT_EQ(ClassifyWindowsEdition(11, noExt), 11);
  // Version 10.0 has no code of its own and yields 0, the same value that ThisSystem expects
  // outside Windows.
  EXPECT_EQ(ClassifyWindowsVersion(NT(10, 0, 19045)), 0);
}

TEST(WindowsVersion, ThisSystem) {
  EXPECT_EQ(WindowsVersionCode(), 0);
  EXPECT_FALSE(IsWindowsEditionInRange());
  EXPECT_FALSE(GetWindowsVersionText().empty());
  EXPECT_EQ(FormatLinuxVersion("Debian GNU/Linux 12 (bookworm)", true, "6.1.0-18-amd64"),
            "Debian GNU/Linux 12 (bookworm) x64 6.1.0-18-amd64");
  // An empty distribution name is replaced by Linux, and a false 64-bit flag leaves out x64.
  EXPECT_EQ(FormatLinuxVersion("", false, "6.1"), "Linux 6.1");
}

TEST(WindowsVersion, OsReleaseReader) {
  // Comments and blank lines are skipped, both kinds of quotes are removed, and a backslash inside
  // double quotes escapes the next quote.
  auto v = ParseOsRelease("# comment\nNAME=\"Debian GNU/Linux\"\nID=debian\n\nPRETTY_NAME='Debian 12'\nX=\"a\\\"b\"\n");
  EXPECT_EQ(v["NAME"], "Debian GNU/Linux");
  EXPECT_EQ(v["ID"], "debian");
  EXPECT_EQ(v["PRETTY_NAME"], "Debian 12");
  EXPECT_EQ(v["X"], "a\"b");
  for (const char* bad : {"NAME\n", "=x\n", "NAME=\"open\n", "NAME=\"a\"b\n", "NA ME=x\n"}) {
    try {
      ParseOsRelease(std::string("ID=x\n") + bad);
      ADD_FAILURE() << bad;
    } catch (const EpulError& e) {
      EXPECT_NE(e.Message().find("строка 2"), std::string::npos) << e.Message();
    }
  }
}

TEST(WindowsVersion, LocaleAbbreviations) {
  struct Case {
    const char* Locale;
    const char* Code;
  } cases[] = {{"ru_RU.UTF-8", "RUS"}, {"en_US.UTF-8", "ENU"}, {"en_GB", "ENG"}, {"en_IE.UTF-8", "ENU"},
               {"C", "ENU"},           {"POSIX", "ENU"},      {"kk_KZ.UTF-8", "KKZ"}, {"xx_YY", "XX"},
               {"uk_UA@euro", "UKR"}};
  for (auto& c : cases) EXPECT_EQ(LanguageIdToCode(PosixLocaleAbbreviation(c.Locale)), c.Code) << c.Locale;
  EXPECT_THROW(PosixLocaleAbbreviation("1234"), EpulError);
  // On POSIX systems LC_ALL outranks LANG and the single LC_ variables, so the result does not
  // depend on how the machine is set up.
  setenv("LC_ALL", "ru_RU.UTF-8", 1);
  EXPECT_EQ(LanguageIdToCode(GetThreadLocaleAbbreviation()), "RUS");
  unsetenv("LC_ALL");
  EXPECT_EQ(LanguageIdToCode(LocaleIdAbbreviation(0x0419)), "RUS");
  EXPECT_EQ(LocaleIdAbbreviation(0x0999), 0u);
}

TEST(WindowsVersion, ResourceModulesAreFoundInOrder) {
  // The process id keeps test runs that happen at the same time out of each other's files.
  const fs::path dir = fs::temp_directory_path() / ("resmod" + std::to_string(getpid()));
  const fs::path other = dir / "other";
  fs::create_directories(other);
  auto touch = [](const fs::path& p) { std::ofstream(p) << "x"; };
  const std::string module = (dir / "x").string();
  const TpulLanguageId rus = LanguageCodeToId("RUS");
  SetResourceModuleFolder(other.string());

  // Files are created from the lowest rank to the highest, so each new one must displace the
  // previous answer. The module's own folder beats the configured one. Within a folder the order
  // is x.RUS, x.RU, then x.RU with some other third letter. Creating them in another order would
  // prove nothing.
  EXPECT_EQ(LoadResourceModuleForLanguage(rus, module), "");
  touch(other / "x.RUz");
  EXPECT_EQ(LoadResourceModuleForLanguage(rus, module), (other / "x.RUz").string());
  touch(other / "x.RU");
  EXPECT_EQ(LoadResourceModuleForLanguage(rus, module), (other / "x.RU").string());
  touch(other / "x.RUS");
  EXPECT_EQ(LoadResourceModuleForLanguage(rus, module), (other / "x.RUS").string());
  touch(dir / "x.RUa");
  EXPECT_EQ(LoadResourceModuleForLanguage(rus, module), (dir / "x.RUa").string());
  touch(dir / "x.RU");
  EXPECT_EQ(LoadResourceModuleForLanguage(rus, module), (dir / "x.RU").string());
  touch(dir / "x.RUS");
  EXPECT_EQ(LoadResourceModuleForLanguage(rus, module), (dir / "x.RUS").string());
  EXPECT_TRUE(HasResourceModuleForLocale(0x0419, module));
  EXPECT_FALSE(HasResourceModuleForLanguage(LanguageCodeToId("DEU"), module));
  EXPECT_EQ(LoadResourceModuleForLanguage(0, module), "");

  // The module's own language from its version block.
  std::ofstream(dir / "x.version") << "FileVersion=1.0.0.0\nTranslation=040904B0\n";
  touch(dir / "x");
  // The first four hex digits of 040904B0 are the language, 0409. The module also counts as ENG,
  // although en_US is abbreviated as ENU above.
  EXPECT_EQ(GetModuleLanguageId(module), 0x0409);
  EXPECT_TRUE(IsModuleLanguage(module, LanguageCodeToId("ENG")));
  EXPECT_FALSE(IsModuleLocale(module, 0x0419));
  touch(dir / "y");
  // A module without version data has language 0, and asking for its abbreviation is then an error
  // rather than an empty result.
  EXPECT_EQ(GetModuleLanguageId((dir / "y").string()), 0);
  EXPECT_THROW(GetLocaleAbbreviation((dir / "y").string()), EpulError);
  SetResourceModuleFolder("");
  fs::remove_all(dir);
}
