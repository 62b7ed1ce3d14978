/*
 * Names and classifies Windows systems from facts passed in, describes the running Linux system,
 * and finds the language resource file that goes with a program file. The classification is pure:
 * facts give a version code, that code and the facts give an edition code, and both codes index
 * name tables for the formatted text. Language lookups go through one static table linking Windows
 * identifiers, three-letter codes and POSIX locale names. The resource folder and the chosen
 * modules are the only state that changes after start; one mutex guards them, and the file search
 * runs outside it.
 */
#include "runtime/pulWindowsVersion.h"

#include <pwd.h>

#include "runtime/pulExceptions.h"
#include "runtime/pulVerInfo.h"
#include "runtime/pulWindows.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <locale.h>
#include <mutex>
#include <sstream>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace {

// Strips control characters as well as spaces, since every byte up to ' ' counts as blank. The
// unsigned cast matters: where char is signed, UTF-8 bytes above 0x7F would be negative and be
// trimmed too. Input of blanks only gives an empty string.
std::string Trim(const std::string& S) {
  size_t b = 0, e = S.size();
  while (b < e && static_cast<unsigned char>(S[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(S[e - 1]) <= ' ') --e;
  return S.substr(b, e - b);
}

// Changes ASCII letters only, whatever the C locale; bytes of multi-byte characters pass through
// untouched.
std::string Upper(std::string S) {
  for (auto& c : S)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return S;
}

bool SameText(const std::string& A, const std::string& B) { return Upper(A) == Upper(B); }

} // namespace

// ---- classification -----------------------------------------------------------------------------

uint8_t ClassifyWindowsVersion(const TpulWindowsFacts& F) {
  // Normalised so that " b " counts as "B". Only the Windows 95 and 98 branches below use it.
  const std::string sp = Upper(Trim(F.ServicePackText));
  // The returned codes are indexes into the table in WindowsVersionName, so the two must change
  // together; 0 means unknown and has an empty name.
  if (F.PlatformId == VER_PLATFORM_WIN32s) return 1;
  if (F.PlatformId == VER_PLATFORM_WIN32_WINDOWS) {
    if (F.Minor < 10) return sp == "B" || sp == "C" ? 3 : 2;
    if (F.Minor < 90) {
      // The kernel version packs major in the high word and minor in the low one, so this is 4.90.
      // It is tested before the service pack letter: a system reporting minor 10 with such a
      // kernel is Me (6), not 98.
      if (F.KernelFileVersionMS == (4u << 16 | 90u)) return 6;
      return sp == "A" || sp == "B" ? 5 : 4;
    }
    return F.Minor == 90 ? 6 : 0;
  }
  if (F.PlatformId != VER_PLATFORM_WIN32_NT) return 0;
  const bool workstation = F.ProductType == VER_NT_WORKSTATION;
  switch (F.Major) {
    // Minor 10 gives 7, 50 gives 8 and 51 gives 9. All three are named "NT", and the version
    // numbers in the text tell them apart.
    case 3: return F.Minor < 50 ? 7 : F.Minor == 50 ? 8 : 9;
    case 4: return 10;
    case 5:
      if (F.Minor == 0) return 11;
      if (F.Minor == 1) return 12;
      if (F.Minor == 2) {
        // A 5.2 workstation on a 64-bit processor counts as XP (12), not as Server 2003. This has
        // to come before the R2 test, which would otherwise claim it.
        if (F.Is64BitProcessor && workstation) return 12;
        return F.IsR2 ? 14 : 13;
      }
      return 0;
    case 6:
      // From here on a client and a server share the same version number, and only the product
      // type separates them: 6.0 is Vista (15) or Server 2008 (16).
      if (F.Minor == 0) return workstation ? 15 : 16;
      if (F.Minor == 1) return workstation ? 17 : 18;
      if (F.Minor == 2) return workstation ? 19 : 20;
      return 0;
    default: return 0;
  }
}

// Works in two stages: the extended information is tried first, by version code, and if that
// leaves 0 the product type text decides. VersionCode is expected to come from
// ClassifyWindowsVersion for the same facts. The result indexes the table in WindowsEditionName.
uint8_t ClassifyWindowsEdition(uint8_t VersionCode, const TpulWindowsFacts& F) {
  if (F.PlatformId != VER_PLATFORM_WIN32_NT) return 0;
  uint8_t e = 0;
  if (F.HasExtendedInfo) {
    const bool workstation = F.ProductType == VER_NT_WORKSTATION;
    const bool server = F.ProductType == 2 || F.ProductType == 3;
    const bool personal = F.SuiteMask & 0x200;
    const uint32_t p = F.ProductNumber;
    // True when the product number is one of those listed.
    auto in = [&](std::initializer_list<uint32_t> L) { return std::find(L.begin(), L.end(), p) != L.end(); };
    switch (VersionCode) {
      case 10:
        // Below service pack 6 the edition stays 0, so ProductTypeText decides: service pack 5
        // with "WinNT" ends as Workstation (1).
        if (F.ServicePackMajor >= 6) e = workstation ? 1 : (F.SuiteMask & 2) ? 21 : 11;
        break;
      case 11:
        // The order of the mask tests is the priority: a server with both 0x80 and 2 set (0x82) is
        // Datacenter (22), not Advanced Server (12).
        if (server)
          e = (F.SuiteMask & 0x80) ? 22 : (F.SuiteMask & 2) ? 12 : 11;
        else if (workstation)
          e = 4;
        break;
      case 12: e = personal ? 2 : 4; break;
      case 13:
      case 14:
        // A product type that is not a server leaves the edition 0 and passes the decision to
        // ProductTypeText.
        if (server) {
          if (F.SuiteMask == 0x2000)
            e = 20;
          else if (F.SuiteMask == 0x8000)
            e = 13;
          else if (F.SuiteMask & 0x4000)
            e = 23;
          else if (F.SuiteMask & 0x80)
            e = 22;
          else if (F.SuiteMask & 2)
            e = 21;
          else if (F.SuiteMask & 0x400)
            e = 14;
          else
            e = 17;
        }
        break;
      case 15:
      case 17:
        // An unlisted product number still gets an edition: Home Edition (2) with the personal
        // bit, else Professional (4). So product 1 gives Ultimate (8), and product 0 with an empty
        // suite mask gives 4.
        e = in({1, 28}) ? 8 : in({2, 5}) ? 6 : in({3, 26}) ? 7 : in({4, 27}) ? 10 : in({6, 16}) ? 9 : p == 11 ? 5
            : personal                                                                           ? 2
                                                                                                 : 4;
        break;
      case 16:
      case 18:
        // Unlike the client case above, an unlisted number gives 0 here, which lets
        // ProductTypeText decide.
        e = in({7, 13}) ? 17 : in({8, 12}) ? 22 : p == 9 ? 15 : in({10, 14, 15}) ? 21 : in({17, 29}) ? 14 : p == 18 ? 23
            : p == 25                                                                                          ? 16
                                                                                                               : 0;
        break;
      // Code 3, for an unlisted product, has an empty name, so the version text shows no edition.
      // Being non-zero, it also keeps the product type text from being consulted.
      case 19: e = in({1, 28}) ? 8 : in({4, 27}) ? 10 : in({48, 49}) ? 4 : 3; break;
      case 20:
        e = in({7, 13, 36, 40, 52, 53}) ? 17 : in({8, 12}) ? 22 : p == 33 ? 18 : (p >= 59 && p <= 62) ? 19 : 0;
        break;
      // Version codes without a case of their own, such as 7 to 9. The result is never 0, so
      // ProductTypeText counts for them only when there is no extended information.
      default: e = workstation ? (personal ? 2 : 4) : 11; break;
    }
  }
  // Reached with 0 when there is no extended information or the cases above found no match. The
  // comparison ignores case and surrounding blanks; any other text leaves 0, the empty name.
  if (e == 0) {
    const std::string t = Upper(Trim(F.ProductTypeText));
    if (t == "WINNT")
      e = 1;
    else if (t == "SERVERNT")
      e = 12;
    else if (t == "LANMANNT")
      e = 11;
  }
  return e;
}

// Codes 0 to 20 are defined, and a larger one gives an empty name instead of reading past the
// table. The position of each entry is its code, so entries must not be reordered.
std::string WindowsVersionName(uint8_t Code) {
  static const char* names[] = {"",   "Win32s", "95", "95 OSR2",     "98",          "98 SE",          "Me",
                                "NT", "NT",     "NT", "NT",          "2000",        "XP",             "Server 2003",
                                "Server 2003 R2",   "Vista",         "Server 2008", "7",              "Server 2008 R2",
                                "8",                "Server 2012"};
  return Code < std::size(names) ? names[Code] : "";
}

// "Enterprise" appears twice on purpose: 10 is the client edition and 21 the server one.
// IsWindowsEditionInRange relies on the server editions occupying 11 to 23.
std::string WindowsEditionName(uint8_t Code) {
  static const char* names[] = {"",           "Workstation",       "Home Edition",
                                "",           "Professional",      "Starter Edition",
                                "Home Basic", "Home Premium",      "Ultimate",
                                "Business",   "Enterprise",        "Server",
                                "Advanced Server", "Home Server",  "Web Server",
                                "Small Business Server", "Small Business Server Premium", "Standard",
                                "Foundation", "Essentials",        "Storage Server",
                                "Enterprise", "Datacenter",        "Cluster Server"};
  return Code < std::size(names) ? names[Code] : "";
}

// The edition stands before the numbers, except for the NT versions (codes 7 to 10), where it
// follows them. For example, codes 17 and 8 with 6, 1, 7601, 64-bit and "Service Pack 1" give
// "Windows 7 Ultimate x64 6.01.7601 Service Pack 1"; codes 10 and 1 with 4, 0, 1381 give "Windows
// NT 4.00.1381 Workstation".
std::string FormatWindowsVersion(uint8_t VersionCode, bool Is64, uint32_t Major, uint32_t Minor, uint32_t Build,
                                 uint8_t EditionCode, const std::string& ServicePackText) {
  const bool nt3or4 = VersionCode >= 7 && VersionCode <= 10;
  const std::string name = WindowsVersionName(VersionCode), edition = WindowsEditionName(EditionCode);
  // Large enough for any input: three 32-bit numbers of at most 10 digits, two dots and the
  // terminator need 33 bytes.
  char numbers[64];
  std::snprintf(numbers, sizeof numbers, "%u.%.2u.%.3u", Major, Minor, Build);
  std::string text = "Windows ";
  if (!name.empty()) text += name + " ";
  if (!nt3or4 && !edition.empty()) text += edition + " ";
  if (Is64) text += "x64 ";
  text += numbers;
  if (nt3or4 && !edition.empty()) text += " " + edition;
  if (!ServicePackText.empty()) text += " " + ServicePackText;
  return Trim(text);
}

// ---- this system --------------------------------------------------------------------------------

uint8_t WindowsVersionCode() { return 0; }
uint8_t WindowsEditionCode() { return 0; }

// Worked out on the first call and kept. A failed query or an architecture not listed counts as
// not 64-bit.
bool WindowsIs64Bit() {
  static const bool is64 = [] {
    TpulSystemInfo info;
    if (!GetSystemInfoNative(info)) return false;
    switch (info.ProcessorArchitecture) {
      case PROCESSOR_ARCHITECTURE_IA64:
      case PROCESSOR_ARCHITECTURE_AMD64:
      case PROCESSOR_ARCHITECTURE_IA32_ON_WIN64:
      case PROCESSOR_ARCHITECTURE_ARM64: return true;
      default: return false;
    }
  }();
  return is64;
}

uint16_t WindowsServicePack() { return 0; }
std::string WindowsServicePackText() { return {}; }
bool Win98OrLater() { return false; }
bool Win2000OrLater() { return true; }
bool IsWindowsEditionInRange() { return WindowsEditionCode() > 10 && WindowsEditionCode() < 24; }

std::string FormatLinuxVersion(const std::string& PrettyName, bool Is64, const std::string& KernelRelease) {
  std::string name = Trim(PrettyName);
  if (name.empty()) name = "Linux";
  // The outer Trim removes the space left behind when the kernel release is empty. An empty name
  // with "6.1.0" on a 64-bit system gives "Linux x64 6.1.0".
  return Trim(name + " " + (Is64 ? "x64 " : "") + Trim(KernelRelease));
}

std::map<std::string, std::string> ParseOsRelease(const std::string& Text) {
  std::map<std::string, std::string> values;
  std::istringstream in(Text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Counted before blank and comment lines are skipped, so the number in an error is the real
    // line number of the text.
    ++number;
    // Always throws, so the code after a failed check can rely on the condition it tested.
    auto fail = [&](const char* Why) {
      throw EpulError("Неверная строка " + std::to_string(number) + " описания системы: " + Why);
    };
    const std::string t = Trim(line);
    if (t.empty() || t[0] == '#') continue;
    const size_t eq = t.find('=');
    if (eq == std::string::npos || eq == 0) fail("ожидается КЛЮЧ=значение");
    // The key is not trimmed again: "NAME =x" keeps the space in its key and is rejected by the
    // character check below.
    const std::string key = t.substr(0, eq);
    for (char c : key)
      if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) fail("недопустимый ключ");
    std::string raw = t.substr(eq + 1), value;
    if (!raw.empty() && (raw[0] == '"' || raw[0] == '\'')) {
      const char quote = raw[0];
      size_t i = 1;
      bool closed = false;
      for (; i < raw.size(); ++i) {
        char c = raw[i];
        if (c == quote) {
          closed = true;
          // Steps past the closing quote, so that i equals the length of raw exactly when nothing
          // follows the quote. The check after the loop depends on this: "a"b is rejected.
          ++i;
          break;
        }
        // A backslash is dropped only before one of the four escapable characters and only in
        // double quotes; elsewhere it stays in the value. The length test keeps the look-ahead
        // inside raw.
        if (quote == '"' && c == '\\' && i + 1 < raw.size() && std::string("\"\\$`").find(raw[i + 1]) != std::string::npos)
          c = raw[++i];
        value += c;
      }
      if (!closed || i != raw.size()) fail("незакрытые или лишние кавычки");
    } else {
      value = raw;
    }
    // A key that occurs twice keeps its last value.
    values[key] = value;
  }
  return values;
}

std::string GetWindowsVersionText() {
  // Built once, on the first call, so later changes to the system files do not show until the
  // program restarts.
  static const std::string text = [] {
    std::string pretty;
    // The second path is read only when the first cannot be opened. A first file that opens but is
    // malformed still ends the search, and the name becomes "Linux".
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
      std::ifstream in(path);
      if (!in) continue;
      std::stringstream buffer;
      buffer << in.rdbuf();
      try {
        auto values = ParseOsRelease(buffer.str().substr(0, 64 * 1024));
        // With neither key present, the lookup of NAME yields an empty string, which
        // FormatLinuxVersion turns into "Linux".
        pretty = values.count("PRETTY_NAME") ? values["PRETTY_NAME"] : values["NAME"];
      } catch (const Exception&) {
        // The text only describes the system: a damaged file leaves the bare name.
      }
      break;
    }
    struct utsname u {};
    std::string release = uname(&u) == 0 ? u.release : "";
    return FormatLinuxVersion(pretty, WindowsIs64Bit(), release);
  }();
  return text;
}

// The registered owner of the system is the user's full name (the first part of the account's
// comment field), else the login name; the organisation is the one the environment names
// (ORGANIZATION, as mailers read it), else the machine's name.
std::string GetRegisteredOwner() {
  const uid_t Uid = getuid();
  // Holds the strings that Entry's pointers refer to, so it must outlive every use of Found below.
  std::vector<char> Buffer(16384);
  passwd Entry{};
  passwd* Found = nullptr;
  // A lookup error and an account without an entry are different outcomes of the call; both give
  // an empty owner.
  if (getpwuid_r(Uid, &Entry, Buffer.data(), Buffer.size(), &Found) != 0 || !Found) return {};
  std::string Name = Found->pw_gecos ? Found->pw_gecos : "";
  // Without a comma, find returns npos and the whole field is kept. "Full Name,Room 5" gives "Full
  // Name".
  Name = Name.substr(0, Name.find(','));
  while (!Name.empty() && Name.back() == ' ') Name.pop_back();
  return Name.empty() && Found->pw_name ? std::string(Found->pw_name) : Name;
}

std::string GetRegisteredOrganization() {
  // A variable that is set but empty counts as unset, and the host name is used.
  if (const char* Organization = std::getenv("ORGANIZATION"); Organization && *Organization) return Organization;
  // Zero-filled and passed with one byte less than its size, so the name is terminated even if the
  // call cuts it short.
  char Host[256] = {};
  if (gethostname(Host, sizeof Host - 1) != 0) return {};
  return Host;
}

// ---- languages ----------------------------------------------------------------------------------

namespace {

struct TLanguage {
  // The low 10 bits are the language and the bits above them the territory: 0x0409 and 0x0809
  // share 0x009, English. LocaleIdAbbreviation relies on this split.
  uint32_t LCID;
  const char* Abbrev;
  const char* Posix; // language_TERRITORY
  const char* Name;
};

// The first entry of a language is its default territory.
const TLanguage kLanguages[] = {
    {0x0419, "RUS", "ru_RU", "Russian"},      {0x0409, "ENU", "en_US", "English"},
    {0x0809, "ENG", "en_GB", "English"},      {0x0C09, "ENA", "en_AU", "English"},
    {0x1009, "ENC", "en_CA", "English"},      {0x0422, "UKR", "uk_UA", "Ukrainian"},
    {0x0423, "BEL", "be_BY", "Belarusian"},   {0x043F, "KKZ", "kk_KZ", "Kazakh"},
    {0x0407, "DEU", "de_DE", "German"},       {0x0807, "DES", "de_CH", "German"},
    {0x0C07, "DEA", "de_AT", "German"},       {0x040C, "FRA", "fr_FR", "French"},
    {0x0C0A, "ESN", "es_ES", "Spanish"},      {0x0410, "ITA", "it_IT", "Italian"},
    {0x0415, "PLK", "pl_PL", "Polish"},       {0x0405, "CSY", "cs_CZ", "Czech"},
    {0x041B, "SKY", "sk_SK", "Slovak"},       {0x041F, "TRK", "tr_TR", "Turkish"},
    {0x0408, "ELL", "el_GR", "Greek"},        {0x0402, "BGR", "bg_BG", "Bulgarian"},
    {0x0418, "ROM", "ro_RO", "Romanian"},     {0x040E, "HUN", "hu_HU", "Hungarian"},
    {0x041A, "HRV", "hr_HR", "Croatian"},     {0x0413, "NLD", "nl_NL", "Dutch"},
    {0x041D, "SVE", "sv_SE", "Swedish"},      {0x040B, "FIN", "fi_FI", "Finnish"},
    {0x0406, "DAN", "da_DK", "Danish"},       {0x0414, "NOR", "nb_NO", "Norwegian"},
    {0x0416, "PTB", "pt_BR", "Portuguese"},   {0x0816, "PTG", "pt_PT", "Portuguese"},
    {0x0425, "ETI", "et_EE", "Estonian"},     {0x0426, "LVI", "lv_LV", "Latvian"},
    {0x0427, "LTH", "lt_LT", "Lithuanian"},   {0x0437, "KAT", "ka_GE", "Georgian"},
    {0x042B, "HYE", "hy_AM", "Armenian"},     {0x042C, "AZE", "az_AZ", "Azerbaijani"},
    {0x0443, "UZB", "uz_UZ", "Uzbek"},        {0x0428, "TAJ", "tg_TJ", "Tajik"},
    {0x0440, "KYR", "ky_KG", "Kyrgyz"},       {0x040D, "HEB", "he_IL", "Hebrew"},
    {0x0401, "ARA", "ar_SA", "Arabic"},       {0x0804, "CHS", "zh_CN", "Chinese"},
    {0x0404, "CHT", "zh_TW", "Chinese"},      {0x0411, "JPN", "ja_JP", "Japanese"},
    {0x0412, "KOR", "ko_KR", "Korean"},
};

// The state shared by the resource routines. Lock guards both Folder and Modules and must be held
// for any access to them.
struct TVersionResources {
  std::mutex Lock;
  std::string Folder;
  std::map<std::string, std::string> Modules; // module -> chosen resource module
};

// A function-local static is created on first use, so the state is ready even for a call made
// during static initialisation.
TVersionResources& VersionResources() {
  static TVersionResources r;
  return r;
}

// Symbolic links are followed, so a link to a readable regular file qualifies, while a directory
// does not.
bool LoadableFile(const std::string& Path) {
  struct stat st {};
  return stat(Path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(Path.c_str(), R_OK) == 0;
}

// Path with its extension replaced (or, without one, appended).
std::string ChangeFileExt(const std::string& Path, const std::string& Ext) {
  const size_t slash = Path.rfind('/');
  const size_t dot = Path.rfind('.');
  // Only a dot after the last slash starts an extension: "/opt/app.d/prog" with ".RUS" becomes
  // "/opt/app.d/prog.RUS", and "/opt/prog.bin" becomes "/opt/prog.RUS".
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) return Path.substr(0, dot) + Ext;
  return Path + Ext;
}

// Ext includes its dot. For "prog" and ".RUS" it tries "prog.RUS", then "prog.RU", then the first
// readable "prog.RU*" in the folder. The first two need the exact case, the last ignores it.
// Returns an empty string when nothing fits.
std::string TryCandidates(const std::string& FileName, const std::string& Ext) {
  std::string candidate = ChangeFileExt(FileName, Ext);
  if (LoadableFile(candidate)) return candidate;
  // True from a dot plus three letters on. A two-letter code skips this step, as cutting it would
  // leave a single letter.
  if (Ext.size() > 3) {
    candidate = ChangeFileExt(FileName, Ext.substr(0, Ext.size() - 1));
    if (LoadableFile(candidate)) return candidate;
  }
  // The first file whose extension starts with the first two letters of the code.
  const std::string prefix = ChangeFileExt(FileName, Ext.substr(0, std::min<size_t>(3, Ext.size())));
  const size_t slash = prefix.rfind('/');
  // A name without a slash is looked for in the current folder; for a file directly under the root
  // the slash itself is kept, as the folder would otherwise be empty.
  const std::string dir = slash == std::string::npos ? "." : prefix.substr(0, slash == 0 ? 1 : slash);
  const std::string base = slash == std::string::npos ? prefix : prefix.substr(slash + 1);
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      if (n.size() >= base.size() && SameText(n.substr(0, base.size()), base)) names.push_back(n);
    }
    closedir(d);
  }
  // The order in which readdir returns entries is unspecified; sorting makes the choice the same
  // on every run.
  std::sort(names.begin(), names.end());
  for (auto& n : names) {
    std::string path = (dir == "/" ? "" : dir) + "/" + n;
    if (LoadableFile(path)) return path;
  }
  return {};
}

} // namespace

// An exact language and territory match wins, then the language's first table entry, then the
// first two letters themselves. So "de_AT" gives DEA, "de_LU" gives DEU and "sl_SI" gives SL.
TpulLanguageId PosixLocaleAbbreviation(const std::string& Locale) {
  std::string name = Locale;
  // Cuts off the codeset and modifier before the test for the C locale, so "C.UTF-8" counts as ENU
  // too.
  if (auto at = name.find_first_of(".@"); at != std::string::npos) name.resize(at);
  if (name.empty() || name == "C" || name == "POSIX") return LanguageCodeToId("ENU");
  const size_t us = name.find('_');
  const std::string lang = name.substr(0, us);
  const std::string territory = us == std::string::npos ? "" : name.substr(us + 1);
  if (lang.size() < 2 || lang.size() > 3 ||
      !std::all_of(lang.begin(), lang.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
    throw EpulError("Неверное имя локали \"" + Locale + "\"");
  const TLanguage* first = nullptr;
  for (const auto& l : kLanguages) {
    const std::string posix = l.Posix;
    // Compares the table's whole language part with the whole of lang, so "rus" does not match
    // "ru".
    if (posix.compare(0, posix.find('_'), lang) != 0) continue;
    if (posix.substr(posix.find('_') + 1) == territory) return LanguageCodeToId(l.Abbrev);
    // Remembers only the first entry of the language, which makes the table order decide the
    // default territory.
    if (!first) first = &l;
  }
  if (first) return LanguageCodeToId(first->Abbrev);
  return LanguageCodeToId(Upper(lang.substr(0, 2)));
}

TpulLanguageId GetThreadLocaleAbbreviation() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    // The first variable that is set and not empty decides alone: if its value is unreadable the
    // result is ENU, and the later variables are not tried.
    if (v && *v) {
      try {
        return PosixLocaleAbbreviation(v);
      } catch (const Exception&) {
        return LanguageCodeToId("ENU"); // an unreadable setting: the C locale's language
      }
    }
  }
  return LanguageCodeToId("ENU");
}

TpulLanguageId LocaleIdAbbreviation(uint32_t Locale) {
  // Drops the bits above the language identifier, such as the sort order of a locale identifier.
  // An exact match is tried first; then 0x1407, whose low 10 bits are 0x007, falls back to the
  // first German row, DEU.
  const uint32_t id = Locale & 0xFFFF;
  for (const auto& l : kLanguages)
    if (l.LCID == id) return LanguageCodeToId(l.Abbrev);
  // Another territory of a known language: the language's default.
  for (const auto& l : kLanguages)
    if ((l.LCID & 0x3FF) == (id & 0x3FF)) return LanguageCodeToId(l.Abbrev);
  return 0;
}

const std::vector<TpulLanguageInfo>& GetInstalledLanguages() {
  // The probing runs once; the reference returned stays valid for the rest of the program, and a
  // locale installed later is not noticed.
  static const std::vector<TpulLanguageInfo> list = [] {
    std::vector<TpulLanguageInfo> r;
    for (const auto& l : kLanguages) {
      bool installed = false;
      // The same locale may be installed under different spellings of its codeset, or with none;
      // one that opens is enough.
      for (const char* suffix : {".UTF-8", ".utf8", ""}) {
        if (locale_t loc = newlocale(LC_ALL_MASK, (std::string(l.Posix) + suffix).c_str(), locale_t(0))) {
          // The locale was opened only to learn that it exists, so it is released at once.
          freelocale(loc);
          installed = true;
          break;
        }
      }
      if (installed) r.push_back({l.Name, l.LCID, l.Abbrev});
    }
    return r;
  }();
  return list;
}

uint16_t GetModuleLanguageId(const std::string& Module) {
  TpulVersionInfo vi(Module);
  return vi.HasVersionInfo() ? vi.TranslationLanguage() : 0;
}

TpulLanguageId GetLocaleAbbreviation(const std::string& Module) {
  const uint16_t lang = GetModuleLanguageId(Module);
  // A missing language and an unknown one both end as 0 here and raise the same error.
  const TpulLanguageId id = lang ? LocaleIdAbbreviation(lang) : 0;
  if (!id) throw EpulError("Не удалось определить язык модуля \"" + Module + "\"");
  return id;
}

bool IsModuleLanguage(const std::string& Module, TpulLanguageId Lang) {
  const std::string a = Upper(LanguageIdToCode(GetLocaleAbbreviation(Module)));
  const std::string b = Upper(LanguageIdToCode(Lang));
  // Only the first two letters count, so territories of one language match: ENU and ENG are the
  // same here. A code shorter than two letters never matches.
  return a.size() >= 2 && b.size() >= 2 && a.compare(0, 2, b, 0, 2) == 0;
}

bool IsModuleLocale(const std::string& Module, uint32_t Locale) {
  const TpulLanguageId lang = LocaleIdAbbreviation(Locale);
  if (!lang) throw EpulError("Неизвестная локаль " + std::to_string(Locale));
  return IsModuleLanguage(Module, lang);
}

void SetResourceModuleFolder(const std::string& Folder) {
  auto& r = VersionResources();
  std::lock_guard guard(r.Lock);
  r.Folder = Folder;
}

std::string ResourceModuleFolder() {
  auto& r = VersionResources();
  std::lock_guard guard(r.Lock);
  // The copy is made while the guard still holds the lock, so a concurrent SetResourceModuleFolder
  // cannot disturb it.
  return r.Folder;
}

// Only finds the path; nothing is opened or loaded here. An empty code or module gives an empty
// result.
std::string LoadResourceModuleForLanguage(TpulLanguageId Lang, const std::string& Module) {
  const std::string code = LanguageIdToCode(Lang);
  if (code.empty() || Module.empty()) return {};
  const std::string ext = "." + code;
  // All three candidates beside the module come before the separate folder, so a loose match there
  // beats an exact one in the folder.
  std::string found = TryCandidates(Module, ext);
  if (found.empty()) {
    const std::string folder = ResourceModuleFolder();
    if (!folder.empty()) {
      const size_t slash = Module.rfind('/');
      const std::string name = slash == std::string::npos ? Module : Module.substr(slash + 1);
      // Only the file name is carried over: "/opt/app/prog" with the folder "/opt/lang" is looked
      // for as "/opt/lang/prog.RUS".
      found = TryCandidates(folder + (folder.back() == '/' ? "" : "/") + name, ext);
    }
  }
  return found;
}

bool HasResourceModuleForLanguage(TpulLanguageId Lang, const std::string& Module) {
  return !LoadResourceModuleForLanguage(Lang, Module).empty();
}

bool HasResourceModuleForLocale(uint32_t Locale, const std::string& Module) {
  const TpulLanguageId lang = LocaleIdAbbreviation(Locale);
  if (!lang) throw EpulError("Неизвестная локаль " + std::to_string(Locale));
  return HasResourceModuleForLanguage(lang, Module);
}

void SetResourceLanguage(TpulLanguageId Lang) {
  const std::string program = GetProgramFileName();
  // Must run before the lock is taken: the search calls ResourceModuleFolder, which locks the same
  // non-recursive mutex and would deadlock.
  std::string chosen = LoadResourceModuleForLanguage(Lang, program);
  // Storing the program itself replaces an earlier choice, so switching to a language without a
  // resource file does not leave the previous one active.
  if (chosen.empty()) chosen = program;
  auto& r = VersionResources();
  std::lock_guard guard(r.Lock);
  r.Modules[program] = chosen;
}

std::string ResourceModule(const std::string& Module) {
  auto& r = VersionResources();
  std::lock_guard guard(r.Lock);
  auto it = r.Modules.find(Module);
  // The lookup compares the path text exactly, and only the program's own path is ever stored. Any
  // other module, or any module before SetResourceLanguage was called, comes back unchanged.
  return it == r.Modules.end() ? Module : it->second;
}
