// The system the program runs on, as the client information, the about box and a few decisions
// see it, and the language resources through which the user interface switches its language.
//
// The Windows classification (version and edition codes, their names and the version text) is kept
// as pure functions of the facts a Windows system reports, so that texts received from or shown
// for such systems stay as they were. On this system there is no Windows version: the version and
// edition codes are 0, the service pack is 0 and empty, Win98OrLater is False, Win2000OrLater is
// True (the modern paths apply), IsWindowsEditionInRange is False, and the version text is built
// from /etc/os-release (PRETTY_NAME) and uname: "<name> [x64 ]<kernel release>". The registered
// owner and organisation do not exist here (empty). The thread's language comes from the C
// locale's environment (LC_ALL, LC_MESSAGES, LANG). A language resource module of a program file
// is a file beside it (or in ResourceModuleFolder) named after it with the language code as its
// extension, found as the Windows program found its resource DLLs; the user interface loads the
// translations from the module that SetResourceLanguage chose.
#pragma once

#include "runtime/pulMultiLanguage.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// ---- the Windows classification ----

constexpr uint32_t VER_PLATFORM_WIN32s = 0;
constexpr uint32_t VER_PLATFORM_WIN32_WINDOWS = 1;
constexpr uint32_t VER_PLATFORM_WIN32_NT = 2;
constexpr uint8_t VER_NT_WORKSTATION = 1;

// What a Windows system reports about itself.
struct TpulWindowsFacts {
  uint32_t PlatformId = VER_PLATFORM_WIN32_NT;
  uint32_t Major = 0, Minor = 0, Build = 0;
  std::string ServicePackText;      // trimmed
  bool HasExtendedInfo = true;      // product type, suite mask and service pack known
  uint16_t ServicePackMajor = 0;
  uint8_t ProductType = VER_NT_WORKSTATION; // 1 workstation, 2 domain controller, 3 server
  uint16_t SuiteMask = 0;
  uint32_t ProductNumber = 0;       // the product information number (Vista and later)
  bool IsR2 = false;                // the R2 system metric
  bool Is64BitProcessor = false;
  uint32_t KernelFileVersionMS = 0; // fixed file version (major, minor) of the system kernel module
  std::string ProductTypeText;      // "WINNT", "SERVERNT", "LANMANNT"
};

uint8_t ClassifyWindowsVersion(const TpulWindowsFacts& Facts);
uint8_t ClassifyWindowsEdition(uint8_t VersionCode, const TpulWindowsFacts& Facts);
std::string WindowsVersionName(uint8_t VersionCode);
std::string WindowsEditionName(uint8_t EditionCode);
// "Windows %s%s%s%d.%.2d.%.3d%s%s" filled as the Windows version text, trimmed.
std::string FormatWindowsVersion(uint8_t VersionCode, bool Is64, uint32_t Major, uint32_t Minor, uint32_t Build,
                                 uint8_t EditionCode, const std::string& ServicePackText);

// ---- this system, computed once ----

uint8_t WindowsVersionCode();
uint8_t WindowsEditionCode();
bool WindowsIs64Bit();
uint16_t WindowsServicePack();
std::string WindowsServicePackText();
bool Win98OrLater();
bool Win2000OrLater();
// The edition code lies strictly between 10 and 24 (the server editions).
bool IsWindowsEditionInRange();
// The operating system as text (see above).
std::string GetWindowsVersionText();
// "<name> [x64 ]<release>", trimmed; an empty name gives "Linux".
std::string FormatLinuxVersion(const std::string& PrettyName, bool Is64, const std::string& KernelRelease);
// Reads the text of an os-release file: KEY=value lines, values plain or in quotes (with \" \\ \$
// \` escapes in double quotes); blank and "#" lines skipped. A malformed line raises an error
// naming it.
std::map<std::string, std::string> ParseOsRelease(const std::string& Text);
std::string GetRegisteredOwner();
std::string GetRegisteredOrganization();
inline void GetRegisteredOwnerInfo(std::string& Owner, std::string& Organization) {
  Owner = GetRegisteredOwner();
  Organization = GetRegisteredOrganization();
}

// ---- languages ----

// The abbreviated language name (three letters, such as RUS or ENU) of the thread's locale as a
// packed language id; the C and POSIX locales count as ENU.
TpulLanguageId GetThreadLocaleAbbreviation();
// The abbreviation of a POSIX locale name ("ru_RU.UTF-8" gives RUS); an unknown language gives its
// two letters in upper case, an unreadable name raises.
TpulLanguageId PosixLocaleAbbreviation(const std::string& Locale);
// The abbreviation of a Windows locale or language identifier (the low 16 bits); 0 when unknown.
TpulLanguageId LocaleIdAbbreviation(uint32_t Locale);

struct TpulLanguageInfo {
  std::string Name;         // the language's display name
  uint32_t LocaleId = 0;
  std::string Abbreviation; // RUS, ENU, ...
};
// The known languages whose POSIX locale is installed on this system.
const std::vector<TpulLanguageInfo>& GetInstalledLanguages();

// Modules are program files (the program itself, libraries) named by their path.
// The language of the module's version information, 0 when it has none.
uint16_t GetModuleLanguageId(const std::string& Module);
// Its abbreviation; a module without version information or of an unknown language raises.
TpulLanguageId GetLocaleAbbreviation(const std::string& Module);
bool IsModuleLanguage(const std::string& Module, TpulLanguageId Lang);
bool IsModuleLocale(const std::string& Module, uint32_t Locale);

void SetResourceModuleFolder(const std::string& Folder);
std::string ResourceModuleFolder();
// The path of the language resource module of Module for Lang, or empty: Module with the extension
// ".<code>", then with the code shortened by one letter when it has three, then the first file
// ".<first two letters>*", in the module's folder and then in ResourceModuleFolder.
std::string LoadResourceModuleForLanguage(TpulLanguageId Lang, const std::string& Module);
bool HasResourceModuleForLanguage(TpulLanguageId Lang, const std::string& Module);
bool HasResourceModuleForLocale(uint32_t Locale, const std::string& Module);
// Chooses the resource module of every module of the program (the program file itself when there
// is none for Lang); ResourceModule tells which was chosen.
void SetResourceLanguage(TpulLanguageId Lang);
std::string ResourceModule(const std::string& Module);
inline void SwitchResourceModules(TpulLanguageId Lang) { SetResourceLanguage(Lang); }
