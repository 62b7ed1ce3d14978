/*
 * Converts versions between text, a packed 64-bit number and an eight-byte variant array, and
 * reads the version block that belongs to a file. Loading builds a fresh block and hands it to the
 * object only when complete, so a load that fails part way leaves no block behind. The query
 * methods go through one accessor that raises when there is no block, and the numeric ones through
 * a second that also needs a file version. Texts go through one strict parser, whether they come
 * from callers, from a block file or from the built-in version.
 */
#include "runtime/pulVerInfo.h"
#include "runtime/pulStrUtils.h"

#include "runtime/Variant.h"
#include "runtime/pulExceptions.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#ifndef VOYADESK_VERSION
// A build may define this itself. Load parses it with TryTextToVersion, so it has to be four
// numbers joined by points for the fixed information to match the strings.
#define VOYADESK_VERSION "3.0.60.1"
#endif

namespace {

std::string SystemError(int Code) {
  char buffer[256] = {0};
  const char* text = strerror_r(Code, buffer, sizeof buffer);
  return std::string(text ? text : buffer) + " (" + std::to_string(Code) + ")";
}

[[noreturn]] void RaiseSystemError(int Code, const std::string& FileName) {
  throw EpulError(SystemError(Code) + ": \"" + FileName + "\"");
}

// Cuts bytes up to and including the space from both ends, which also removes the carriage return
// of a CRLF line. The unsigned cast keeps UTF-8 bytes from 0x80 up from counting as negative and
// being cut.
std::string TrimmedText(const std::string& S) {
  size_t b = 0, e = S.size();
  while (b < e && static_cast<unsigned char>(S[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(S[e - 1]) <= ' ') --e;
  return S.substr(b, e - b);
}

// Needs exactly eight digits. Value may be partly overwritten when the result is false, so a
// caller must not use it then.
bool ParseHex8(const std::string& S, uint32_t& Value) {
  if (S.size() != 8) return false;
  Value = 0;
  for (char c : S) {
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      return false;
    Value = Value << 4 | static_cast<uint32_t>(d);
  }
  return true;
}

constexpr size_t MaxBlockFileSize = 64 * 1024;

} // namespace

std::string VersionToText(uint64_t Version, int Parts) {
  const unsigned major = Version >> 48 & 0xFFFF, minor = Version >> 32 & 0xFFFF, release = Version >> 16 & 0xFFFF,
                 build = Version & 0xFFFF;
  // Appended piece by piece: "." + std::to_string(...) trips a false -Wrestrict in GCC 12.
  std::string s = std::to_string(major);
  s += '.';
  s += std::to_string(minor);
  if (Parts == 2) return s;
  s += '.';
  s += std::to_string(release);
  if (Parts == 1) return s;
  s += '.';
  s += std::to_string(build);
  return s;
}

uint64_t MakeVersion(uint16_t Major, uint16_t Minor, uint16_t Release, uint16_t Build) {
  return uint64_t(Major) << 48 | uint64_t(Minor) << 32 | uint64_t(Release) << 16 | Build;
}

bool TryTextToVersion(const std::string& Text, uint64_t& Version) {
  uint64_t parts[4];
  size_t pos = 0;
  for (int i = 0; i < 4; ++i) {
    if (pos >= Text.size() || Text[pos] < '0' || Text[pos] > '9') return false;
    uint64_t v = 0;
    while (pos < Text.size() && Text[pos] >= '0' && Text[pos] <= '9') {
      v = v * 10 + static_cast<uint64_t>(Text[pos++] - '0');
      // Tested after each digit, so v never exceeds 655359 and a long run of digits cannot
      // overflow.
      if (v > 0xFFFF) return false;
    }
    parts[i] = v;
    if (i < 3) {
      if (pos >= Text.size() || Text[pos] != '.') return false;
      ++pos;
    }
  }
  if (pos != Text.size()) return false;
  Version = parts[0] << 48 | parts[1] << 32 | parts[2] << 16 | parts[3];
  return true;
}

uint64_t TextToVersion(const std::string& Text) {
  uint64_t v;
  if (!TryTextToVersion(Text, v))
    throw EConvertError("'" + Text + "' - неверный номер версии: ожидаются четыре числа от 0 до 65535 через точку");
  return v;
}

Variant VersionToVarByteArray(uint64_t Version) {
  Variant result = VarArrayCreate({0, 7}, varByte);
  TVarArrayLockGuard lock(result);
  for (int i = 0; i < 8; ++i) lock.Bytes()[i] = static_cast<uint8_t>(Version >> (8 * i));
  return result;
}

uint64_t VarByteArrayToVersion(const Variant& Array) {
  if (!VarIsArray(Array) || VarArrayDimCount(Array) != 1 || VarArrayElementType(Array) != varByte ||
      VarArrayElementCount(Array) < 8)
    throw EpulError("Версия должна быть массивом не менее чем из 8 байт");
  const auto* bytes = static_cast<const uint8_t*>(VarArrayData(Array));
  uint64_t v = 0;
  // Starts from the highest byte, index 7, and so undoes VersionToVarByteArray; bytes after the
  // eighth are ignored.
  for (int i = 7; i >= 0; --i) v = v << 8 | bytes[i];
  return v;
}

void TpulPersistentVersion::SetVersion(uint64_t Version) {
  // Each cast keeps the low 16 bits, which drops the higher parts left by the shift.
  FMajor = static_cast<uint16_t>(Version >> 48);
  FMinor = static_cast<uint16_t>(Version >> 32);
  FRelease = static_cast<uint16_t>(Version >> 16);
  FBuild = static_cast<uint16_t>(Version);
}

// Reads the link that Linux keeps to the running executable. The result is empty on failure, which
// Load takes as "not the program's own file".
std::string GetProgramFileName() {
  char buffer[4096];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  // readlink writes no terminating zero, so the length has to come from its result.
  return std::string(buffer, static_cast<size_t>(n));
}

struct TpulVersionInfo::TBlock {
  // The lower-case key makes lookup independent of letter case, while the pair keeps the key as it
  // was written.
  std::map<std::string, std::pair<std::string, std::string>> Strings; // lower-case key -> (key, value)
  uint32_t Translation = 0x041904E3;
  bool HasFixed = false;
  TpulFixedFileInfo Fixed;
};

namespace {

void SetFixed(uint64_t V, uint32_t& MS, uint32_t& LS) {
  MS = static_cast<uint32_t>(V >> 32);
  LS = static_cast<uint32_t>(V);
}

} // namespace

TpulVersionInfo::TpulVersionInfo(const std::string& FileName) { LoadFromFile(FileName); }

TpulVersionInfo::~TpulVersionInfo() = default;

void TpulVersionInfo::LoadFromFile(const std::string& FileName) {
  // File names are compared exactly: on this system names in other letter case are other files.
  if (!FFileName.empty() && FileName == FFileName) return;
  FFileName = FileName;
  // The old block goes before loading, so that a failure cannot leave it attached to the new name.
  FBlock.reset();
  try {
    Load();
  } catch (...) {
    FFileName.clear(); // so that the next load tries again
    throw;
  }
}

void TpulVersionInfo::Load() {
  const std::string& FileName = FFileName;

  struct stat st {};
  if (stat(FileName.c_str(), &st) != 0) RaiseSystemError(errno, FileName);

  auto block = std::make_unique<TBlock>();
  const std::string self = GetProgramFileName();
  char* real = realpath(FileName.c_str(), nullptr);
  // The /proc link holds a resolved path, so the given name is resolved too; a relative name or a
  // symbolic link to the program is then still recognised.
  const bool isSelf = real && !self.empty() && self == real;
  free(real);
  const std::string sidecar = FileName + ".version";
  struct stat sst {};
  const bool hasSidecar = stat(sidecar.c_str(), &sst) == 0;
  // The program's own block is built in, unless a block file lies beside it: an update that
  // changes only that file changes the version the program reports.
  if (isSelf && !hasSidecar) {
    const std::string v = VOYADESK_VERSION;
    for (auto [k, val] : {std::pair<const char*, std::string>{"FileVersion", v},
                          {"ProductVersion", v},
                          {"FileDescription", "voyadesk"},
                          {"InternalName", "voyadesk"},
                          {"ProductName", "voyadesk"}})
      block->Strings[AsciiLowerCase(k)] = {k, val};
    uint64_t packed = 0;
    TryTextToVersion(v, packed);
    SetFixed(packed, block->Fixed.FileVersionMS, block->Fixed.FileVersionLS);
    SetFixed(packed, block->Fixed.ProductVersionMS, block->Fixed.ProductVersionLS);
    block->HasFixed = true;
    FBlock = std::move(block);
    return;
  }

  if (!hasSidecar) return; // no block
  // Checked before opening, so that a directory, a device or an oversized file is refused without
  // being read.
  if (!S_ISREG(sst.st_mode) || static_cast<size_t>(sst.st_size) > MaxBlockFileSize)
    throw EpulError("Неверный блок версии \"" + sidecar + "\": не файл или больше " +
                    std::to_string(MaxBlockFileSize) + " байт");
  std::ifstream in(sidecar, std::ios::binary);
  // The stream may fail without setting errno; code 0 would produce a message that speaks of
  // success.
  if (!in) RaiseSystemError(errno ? errno : EACCES, sidecar);
  std::string line;
  int number = 0;
  // Captures number by reference, so the message names the line being read at the time of the
  // call. It always throws, and the parsing below relies on that.
  auto fail = [&](const std::string& why) {
    throw EpulError("Неверный блок версии \"" + sidecar + "\", строка " + std::to_string(number) + ": " + why);
  };
  bool haveFile = false, haveProduct = false;
  while (std::getline(in, line)) {
    ++number;
    // A UTF-8 byte order mark would otherwise become part of the first key or hide a comment sign.
    if (number == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
    std::string t = TrimmedText(line);
    if (t.empty() || t[0] == '#' || t[0] == ';') continue;
    // Only the first "=" separates, so a value may itself contain the sign.
    size_t eq = t.find('=');
    if (eq == std::string::npos) fail("нет знака \"=\"");
    std::string key = TrimmedText(t.substr(0, eq)), value = TrimmedText(t.substr(eq + 1));
    if (key.empty()) fail("пустой ключ");
    std::string lk = AsciiLowerCase(key);
    if (lk == "translation") {
      if (!ParseHex8(value, block->Translation)) fail("перевод должен быть восемью шестнадцатеричными цифрами");
      // Translation is kept only as a number and never enters Strings, so GetVersionString finds
      // nothing under that key.
      continue;
    }
    if (lk == "fileversion" || lk == "productversion") {
      uint64_t packed;
      if (!TryTextToVersion(value, packed)) fail("версия должна быть четырьмя числами от 0 до 65535 через точку");
      if (lk == "fileversion") {
        SetFixed(packed, block->Fixed.FileVersionMS, block->Fixed.FileVersionLS);
        haveFile = true;
      } else {
        SetFixed(packed, block->Fixed.ProductVersionMS, block->Fixed.ProductVersionLS);
        haveProduct = true;
      }
    }
    // Version keys are kept here as text too, exactly as written. When a key is repeated, the last
    // line wins.
    block->Strings[lk] = {key, value};
  }
  // Only the numbers are carried over; the ProductVersion string stays absent if the file lacks
  // it.
  if (haveFile && !haveProduct) {
    block->Fixed.ProductVersionMS = block->Fixed.FileVersionMS;
    block->Fixed.ProductVersionLS = block->Fixed.FileVersionLS;
  }
  // ProductVersion alone does not give fixed information: FixedInfo raises for such a block
  // although its strings can be read.
  block->HasFixed = haveFile;
  FBlock = std::move(block);
}

bool TpulVersionInfo::HasVersionInfo() const { return FBlock != nullptr; }

// The reference points into the current block and is no longer valid once LoadFromFile starts on
// another name.
const TpulVersionInfo::TBlock& TpulVersionInfo::Block() {
  if (!FBlock) throw EpulError("Файл \"" + FFileName + "\" не содержит сведений о версии");
  return *FBlock;
}

const TpulFixedFileInfo& TpulVersionInfo::FixedInfo() {
  const TBlock& b = Block();
  if (!b.HasFixed) throw EpulError("Сведения о версии файла \"" + FFileName + "\" не содержат FileVersion");
  return b.Fixed;
}

uint64_t TpulVersionInfo::PackedFileVersion() {
  const auto& f = FixedInfo();
  // The first half holds Major and Minor, so the result has the same layout as MakeVersion and can
  // be compared with it directly.
  return uint64_t(f.FileVersionMS) << 32 | f.FileVersionLS;
}

uint16_t TpulVersionInfo::FileVersionMajor() { return static_cast<uint16_t>(FixedInfo().FileVersionMS >> 16); }
uint16_t TpulVersionInfo::FileVersionMinor() { return static_cast<uint16_t>(FixedInfo().FileVersionMS); }
uint16_t TpulVersionInfo::FileVersionRelease() { return static_cast<uint16_t>(FixedInfo().FileVersionLS >> 16); }
uint16_t TpulVersionInfo::FileVersionBuild() { return static_cast<uint16_t>(FixedInfo().FileVersionLS); }

uint16_t TpulVersionInfo::TranslationLanguage() { return static_cast<uint16_t>(Block().Translation >> 16); }

std::string TpulVersionInfo::TranslationText() {
  char text[9];
  // Leading zeros are kept to give eight digits, and the ninth byte of the buffer is for the
  // terminator.
  std::snprintf(text, sizeof text, "%08X", Block().Translation);
  return text;
}

std::string TpulVersionInfo::GetVersionString(const std::string& Key) {
  const TBlock& b = Block();
  auto it = b.Strings.find(AsciiLowerCase(Key));
  return it == b.Strings.end() ? std::string() : it->second.second;
}

bool GetFileVersionFixedInfo(const std::string& FileName, TpulFixedFileInfo& Info) {
  try {
    TpulVersionInfo vi(FileName);
    if (!vi.HasVersionInfo()) return false;
    // Info is assigned only after FixedInfo has returned, so a block without FileVersion leaves it
    // untouched.
    Info = vi.FixedInfo();
    return true;
  } catch (const Exception&) {
    return false;
  }
}
