/*
 * Gives the rest of the program its system services: rounding, GUIDs, the command line, paths and
 * files, user and computer names, Format, sorting, ticks and shutdown callbacks. Most routines are
 * independent and work on their arguments or ask the operating system directly. Two groups keep
 * process-wide state under a mutex: the command-line arguments, read lazily from the system unless
 * they were set before, and the list of terminate procedures. Failures come back as empty texts,
 * NoDate, false or -1 in the query routines, and as exceptions in conversions, formatting and
 * random bytes.
 */
#include "runtime/pulSysUtils.h"

#include "runtime/Classes.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fnmatch.h>
#include <netdb.h>
#include <pwd.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <mutex>

#include "runtime/pulCodePage.h"
#include "runtime/pulFormat.h"
#include "runtime/pulSerialize.h"
#include "runtime/pulStrUtils.h"

// --- Numbers and memory ----------------------------------------------------------------------
void SwapMemory(void* A, void* B, size_t Size) {
  // Exchanges four bytes at a time and then the rest singly: 10 bytes take two such steps and two
  // single swaps. The memcpy through temporaries lets A and B have any alignment.
  auto* Pa = static_cast<uint8_t*>(A);
  auto* Pb = static_cast<uint8_t*>(B);
  size_t I = 0;
  for (; I + 4 <= Size; I += 4) {
    uint32_t Ta, Tb;
    std::memcpy(&Ta, Pa + I, 4);
    std::memcpy(&Tb, Pb + I, 4);
    std::memcpy(Pa + I, &Tb, 4);
    std::memcpy(Pb + I, &Ta, 4);
  }
  for (; I < Size; ++I) std::swap(Pa[I], Pb[I]);
}

int32_t FindIntegerIndex(const int32_t* Values, int32_t Count, int32_t Value) {
  for (int32_t I = 0; I < Count; ++I)
    if (Values[I] == Value) return I;
  return -1;
}

std::string IntToHexDigits(uint32_t Value, int Digits) {
  char Buf[32];
  // The precision is a minimum, not a limit: 255 with 4 digits gives 00FF, while a value needing
  // more digits keeps them all. Digits is held to 0..16, which fits Buf.
  std::snprintf(Buf, sizeof Buf, "%.*X", Digits < 0 ? 0 : (Digits > 16 ? 16 : Digits), Value);
  return Buf;
}

// --- Rounding --------------------------------------------------------------------------------
namespace {
long double Pow10(int N) {
  long double P = 1;
  for (int I = 0; I < N; ++I) P *= 10;
  return P;
}
}  // namespace

// Digits is the power of ten of the rounding step, and halves go away from zero: 1234 with 2
// becomes 12.34, then 12, then 1200. With -1, 0.25 becomes 2.5, then 3, then 0.3.
long double RoundFloatTo(long double Value, int8_t Digits) {
  // Negative digits scale by an exact power of ten instead of dividing by an inexact 10^-n.
  if (Digits < 0) {
    const long double M = Pow10(-Digits);
    const long double X = Value * M;
    return (Value >= 0 ? std::trunc(X + 0.5L) : std::trunc(X - 0.5L)) / M;
  }
  const long double P = Pow10(Digits);
  return Value >= 0 ? std::trunc(Value / P + 0.5L) * P : std::trunc(Value / P - 0.5L) * P;
}

Currency RoundCurrency(Currency Value, int8_t Digits) {
  // In scaled units the step is 10^(Digits+4): exact integer arithmetic, halves away from zero.
  const int Exp = Digits + 4;
  if (Exp <= 0) return Value;  // finer than the currency's own precision
  // From 10^20 on, half a step exceeds the largest 64-bit raw value, so the result is zero.
  if (Exp > 19) return Currency();
  // A step of 10^19 does not fit a signed 64-bit integer, so the work is done in 128 bits and the
  // range is checked before narrowing.
  __int128 Step = 1;
  for (int I = 0; I < Exp; ++I) Step *= 10;
  const __int128 S = Value.Value;
  const __int128 Half = Step / 2;
  const __int128 T = S >= 0 ? (S + Half) / Step : -((-S + Half) / Step);
  const __int128 R = T * Step;
  if (R > INT64_MAX || R < INT64_MIN) throw EVariantOverflowError("Переполнение при округлении денежной суммы");
  return Currency::FromRaw(static_cast<int64_t>(R));
}

double SimpleRoundTo(double Value, int Digits) {
  return static_cast<double>(RoundFloatTo(Value, static_cast<int8_t>(Digits)));
}

// --- GUIDs -----------------------------------------------------------------------------------
void SystemRandomBytes(void* Buffer, size_t Count) {
  // getrandom may return fewer bytes than asked or be interrupted by a signal, so the loop
  // advances by what came and repeats on EINTR. Other errors raise, so a normal return means the
  // buffer is full.
  auto* P = static_cast<uint8_t*>(Buffer);
  while (Count > 0) {
    const ssize_t N = getrandom(P, Count, 0);
    if (N < 0) {
      if (errno == EINTR) continue;
      throw EOSError(std::string("Системный источник случайных чисел недоступен: ") + std::strerror(errno), errno);
    }
    P += N;
    Count -= static_cast<size_t>(N);
  }
}

// The result is 0 whenever the function returns; a failing random source shows itself as the
// EOSError from SystemRandomBytes.
int32_t CreateGUIDValue(TGUID& GUID) {
  uint8_t Bytes[16];
  SystemRandomBytes(Bytes, sizeof Bytes);
  std::memcpy(&GUID.Data1, Bytes, 4);
  std::memcpy(&GUID.Data2, Bytes + 4, 2);
  std::memcpy(&GUID.Data3, Bytes + 6, 2);
  std::memcpy(GUID.Data4, Bytes + 8, 8);
  // A random (version 4, RFC 4122 variant) GUID, as the platform's generator makes.
  GUID.Data3 = static_cast<uint16_t>((GUID.Data3 & 0x0FFF) | 0x4000);
  // Keeps the low six bits and sets the top two to binary 10, so this byte lies in 80..BF.
  GUID.Data4[0] = static_cast<uint8_t>((GUID.Data4[0] & 0x3F) | 0x80);
  return 0;
}

TGUID CreateGUIDValue() {
  TGUID G;
  CreateGUIDValue(G);
  return G;
}

bool IsNullGUID(const TGUID& GUID) { return GUID == GUID_NULL; }

// Compares the fields in the order they are printed, so the result agrees with comparing the
// fixed-width uppercase texts from FormatGUID.
int CompareGUID(const TGUID& A, const TGUID& B) {
  if (A.Data1 != B.Data1) return A.Data1 < B.Data1 ? -1 : 1;
  if (A.Data2 != B.Data2) return A.Data2 < B.Data2 ? -1 : 1;
  if (A.Data3 != B.Data3) return A.Data3 < B.Data3 ? -1 : 1;
  for (int I = 0; I < 8; ++I)
    if (A.Data4[I] != B.Data4[I]) return A.Data4[I] < B.Data4[I] ? -1 : 1;
  return 0;
}

// Writes 32 uppercase hex digits in groups of 8, 4, 4, 4 and 12. The fourth group is the first two
// bytes of Data4 and the last group the other six, so TryParseGUID must split at the same places.
std::string FormatGUID(const TGUID& G, std::string_view Prefix, std::string_view Suffix, std::string_view Separator) {
  char Buf[40];
  std::string Out(Prefix);
  std::snprintf(Buf, sizeof Buf, "%08X", G.Data1);
  Out += Buf;
  Out += Separator;
  std::snprintf(Buf, sizeof Buf, "%04X", G.Data2);
  Out += Buf;
  Out += Separator;
  std::snprintf(Buf, sizeof Buf, "%04X", G.Data3);
  Out += Buf;
  Out += Separator;
  std::snprintf(Buf, sizeof Buf, "%02X%02X", G.Data4[0], G.Data4[1]);
  Out += Buf;
  Out += Separator;
  for (int I = 2; I < 8; ++I) {
    std::snprintf(Buf, sizeof Buf, "%02X", G.Data4[I]);
    Out += Buf;
  }
  Out += Suffix;
  return Out;
}

std::string GUIDToBracedString(const TGUID& GUID) { return FormatGUID(GUID, "{", "}", "-"); }

namespace {

// Does no bounds check of its own: TryParseGUID has compared the total length first, which keeps
// Pos inside Text. Both letter cases are accepted.
bool ReadHex(std::string_view Text, size_t& Pos, int Digits, uint64_t& Value) {
  Value = 0;
  for (int I = 0; I < Digits; ++I) {
    const char C = Text[Pos++];
    int D;
    if (C >= '0' && C <= '9') D = C - '0';
    else if (C >= 'A' && C <= 'F') D = C - 'A' + 10;
    else if (C >= 'a' && C <= 'f') D = C - 'a' + 10;
    else return false;
    Value = (Value << 4) | static_cast<uint64_t>(D);
  }
  return true;
}

// Pos moves only on a match. An empty literal matches anywhere, which allows formats without a
// prefix, suffix or separator.
bool ReadLiteral(std::string_view Text, size_t& Pos, std::string_view Literal) {
  if (Text.compare(Pos, Literal.size(), Literal) != 0) return false;
  Pos += Literal.size();
  return true;
}

}  // namespace

bool TryParseGUID(std::string_view Text, TGUID& G, std::string_view Prefix, std::string_view Suffix,
                  std::string_view Separator) {
  // The 32 digits plus the fixed parts set the one length accepted; with braces and hyphens it is
  // 2 + 4 + 32 = 38. The unchecked indexing in ReadHex depends on this test coming first.
  if (Text.size() != Prefix.size() + 4 * Separator.size() + Suffix.size() + 32) return false;
  size_t Pos = 0;
  uint64_t V;
  if (!ReadLiteral(Text, Pos, Prefix)) return false;
  if (!ReadHex(Text, Pos, 8, V)) return false;
  // Fields are stored as they are read, so after a false result G may be partly overwritten.
  G.Data1 = static_cast<uint32_t>(V);
  if (!ReadLiteral(Text, Pos, Separator) || !ReadHex(Text, Pos, 4, V)) return false;
  G.Data2 = static_cast<uint16_t>(V);
  if (!ReadLiteral(Text, Pos, Separator) || !ReadHex(Text, Pos, 4, V)) return false;
  G.Data3 = static_cast<uint16_t>(V);
  if (!ReadLiteral(Text, Pos, Separator)) return false;
  for (int I = 0; I < 8; ++I) {
    if (I == 2 && !ReadLiteral(Text, Pos, Separator)) return false;
    if (!ReadHex(Text, Pos, 2, V)) return false;
    G.Data4[I] = static_cast<uint8_t>(V);
  }
  return ReadLiteral(Text, Pos, Suffix);
}

bool TryTextToGUID(std::string_view Text, TGUID& GUID) { return TryParseGUID(Text, GUID, "{", "}", "-"); }

// The raising form of TryTextToGUID, for callers that treat a malformed text as an error.
TGUID TextToGUID(std::string_view Text) {
  TGUID G;
  if (!TryTextToGUID(Text, G)) throw EConvertError("'" + std::string(Text) + "' - неверное значение GUID");
  return G;
}

// --- Command line ----------------------------------------------------------------------------
namespace {

// The lock, the list and the flag are function-local statics, created at first use, so code
// running during static initialisation can call these routines.
std::mutex& ParamsLock() {
  static std::mutex M;
  return M;
}

std::vector<std::string>& ParamsStore() {
  static std::vector<std::string> Params;
  return Params;
}

bool& ParamsSet() {
  static bool Set = false;
  return Set;
}

// The caller must hold ParamsLock. Arguments set explicitly have already raised the flag and are
// therefore kept.
void LoadProcessArgs() {
  if (ParamsSet()) return;
  // Raised before reading, so the system is asked once; if the file cannot be opened, the list
  // stays empty.
  ParamsSet() = true;
  std::ifstream F("/proc/self/cmdline", std::ios::binary);
  std::string Arg;
  std::vector<std::string> Args;
  for (char C; F.get(C);) {
    if (C == '\0') {
      Args.push_back(Arg);
      Arg.clear();
    } else {
      Arg += C;
    }
  }
  // Arguments end with a zero byte in this file; a last one without it is still taken.
  if (!Arg.empty()) Args.push_back(Arg);
  ParamsStore() = std::move(Args);
}

}  // namespace

// Splits at characters 1 to 32 outside quotes, so x "a b" c gives three tokens. A quote toggles
// the quoted state and is dropped, and a zero byte ends the line even inside quotes.
std::vector<std::string> ParseCommandLine(std::string_view S) {
  std::vector<std::string> Tokens;
  size_t I = 0;
  auto IsSpace = [](char C) { return static_cast<unsigned char>(C) >= 1 && static_cast<unsigned char>(C) <= 32; };
  while (true) {
    while (I < S.size() && IsSpace(S[I])) ++I;
    if (I >= S.size() || S[I] == '\0') break;
    std::string Token;
    bool Quoted = false;
    while (I < S.size() && S[I] != '\0' && (Quoted || static_cast<unsigned char>(S[I]) > 32)) {
      if (S[I] == '"') {
        // The pair is tested before the toggle, so two adjacent quotes add one quote character and
        // leave the quoted state as it is.
        if (I + 1 < S.size() && S[I + 1] == '"') {
          Token += '"';
          I += 2;
        } else {
          Quoted = !Quoted;
          ++I;
        }
      } else {
        Token += S[I++];
      }
    }
    Tokens.push_back(std::move(Token));
  }
  return Tokens;
}

// Parses the whole line on each call; an index outside the tokens gives an empty text.
std::string GetCommandLineToken(std::string_view CommandLine, int32_t Index) {
  auto tokens = ParseCommandLine(CommandLine);
  if (Index < 0 || Index >= static_cast<int32_t>(tokens.size())) return std::string();
  return std::move(tokens[static_cast<size_t>(Index)]);
}

// A token of plain characters passes unchanged. One with a blank, a control character or a quote
// is enclosed, and its inner quotes are doubled as ParseCommandLine reads them.
std::string QuoteCommandLineToken(std::string_view Token) {
  bool plain = !Token.empty();
  for (char C : Token)
    if (static_cast<unsigned char>(C) <= 32 || C == '"') plain = false;
  if (plain) return std::string(Token);
  std::string Out = "\"";
  for (char C : Token) {
    if (C == '"') Out += '"';
    Out += C;
  }
  return Out + '"';
}

// Replaces the stored arguments. The first token takes the place of the program name, which
// ParamCount leaves out, and the raised flag keeps LoadProcessArgs from overwriting the list.
void SetCommandLine(std::string_view CommandLine) {
  std::lock_guard<std::mutex> Guard(ParamsLock());
  ParamsStore() = ParseCommandLine(CommandLine);
  ParamsSet() = true;
}

void SetCommandLineArgs(int Argc, const char* const* Argv) {
  std::lock_guard<std::mutex> Guard(ParamsLock());
  std::vector<std::string> Args;
  // A null entry becomes an empty text, so the later arguments keep their indexes.
  for (int I = 0; I < Argc; ++I) Args.emplace_back(Argv[I] ? Argv[I] : "");
  ParamsStore() = std::move(Args);
  ParamsSet() = true;
}

int32_t ParamCount() {
  std::lock_guard<std::mutex> Guard(ParamsLock());
  LoadProcessArgs();
  const auto N = static_cast<int32_t>(ParamsStore().size());
  return N > 0 ? N - 1 : 0;
}

std::string ParamStr(int32_t Index) {
  // Index 0 is the real path of the executable, not the stored first argument, and needs no lock.
  if (Index == 0) return GetModuleFilePath();
  std::lock_guard<std::mutex> Guard(ParamsLock());
  LoadProcessArgs();
  const auto& P = ParamsStore();
  if (Index < 0 || Index >= static_cast<int32_t>(P.size())) return std::string();
  // Returned as a copy made under the lock, since another thread may replace the list afterwards.
  return P[static_cast<size_t>(Index)];
}

// Finds the first argument of the form Name=value, ignoring case: for mode, the argument MODE=fast
// gives fast. An absent name and an empty value both give an empty text. ParamCount and ParamStr
// take the lock themselves, and the mutex is not recursive, so it must not be held here.
std::string GetCommandLineParamValue(std::string_view Name) {
  const std::string Prefix = std::string(Name) + "=";
  const int32_t N = ParamCount();
  for (int32_t I = 1; I <= N; ++I) {
    const std::string P = ParamStr(I);
    if (P.size() >= Prefix.size() && AnsiSameText(std::string_view(P).substr(0, Prefix.size()), Prefix))
      return P.substr(Prefix.size());
  }
  return std::string();
}

// --- Paths, files and folders ----------------------------------------------------------------
std::string JoinPath(std::string_view Left, std::string_view Right) {
  auto IsDelim = [](char C) { return C == '/' || C == '\\'; };
  std::string Out(Left);
  // The delimiter goes in only between two non-empty parts when neither side brings one; a
  // backslash counts as one too. Delimiters already present are kept, even when both sides have
  // them.
  if (!Left.empty() && !Right.empty() && !IsDelim(Left.back()) && !IsDelim(Right.front())) Out += PathDelim;
  Out += Right;
  return Out;
}

// The final slash stays in the result; DeleteFilesByMask relies on it when it appends a name
// directly.
std::string ExtractFilePath(std::string_view FileName) {
  const size_t P = FileName.rfind('/');
  return P == std::string_view::npos ? std::string() : std::string(FileName.substr(0, P + 1));
}

std::string ExtractFileName(std::string_view FileName) {
  const size_t P = FileName.rfind('/');
  return std::string(P == std::string_view::npos ? FileName : FileName.substr(P + 1));
}

std::string GetSiblingFileName(std::string_view FileName, std::string_view Name) {
  return JoinPath(ExtractFilePath(FileName), Name);
}

std::string ReplaceFolderOfFile(std::string_view FileName, std::string_view Folder) {
  return JoinPath(Folder, ExtractFileName(FileName));
}

std::string ExtractFileNameOnly(std::string_view Path) {
  std::string Name = ExtractFileName(Path);
  // Only the last extension goes: a.tar.gz gives a.tar. A name whose single dot comes first gives
  // an empty text.
  const size_t Dot = Name.rfind('.');
  if (Dot != std::string::npos) Name.resize(Dot);
  return Name;
}

namespace {
bool IsInvalidFileNameChar(char C) {
  // Bytes from 128 up pass, so UTF-8 letters are accepted. Zero is caught by the first test.
  return static_cast<unsigned char>(C) < 32 || std::strchr("\"*/:<>?\\|", C) != nullptr;
}
}  // namespace

bool IsValidFileName(std::string_view Name) {
  for (char C : Name)
    if (IsInvalidFileNameChar(C)) return false;
  return true;
}

std::string ReplaceInvalidFileNameChars(std::string_view Name) {
  std::string Out(Name);
  for (char& C : Out)
    if (IsInvalidFileNameChar(C)) C = ' ';
  return Out;
}

// The order of the cuts matters. Path and query go first, so an @ inside them is not taken for the
// end of the user part; the port goes last, so a colon in the user part does no harm. From
// u:p@host:80/x remain u:p@host:80, then host:80, then host.
std::string ExtractURLHost(std::string_view URL) {
  size_t Start = 0;
  const size_t Scheme = URL.find("://");
  if (Scheme != std::string_view::npos) Start = Scheme + 3;
  size_t End = URL.size();
  auto CutAt = [&](char C) {
    const size_t P = URL.substr(0, End).find(C, Start);
    if (P != std::string_view::npos) End = P;
  };
  CutAt('/');
  CutAt('?');
  const size_t At = URL.substr(0, End).find('@', Start);
  if (At != std::string_view::npos) Start = At + 1;
  CutAt(':');
  return Start <= End ? std::string(URL.substr(Start, End - Start)) : std::string();
}

// With an address, gives the file of the loaded module that contains it, resolved through links
// where possible. Without one, or when no module is found, it gives the running executable.
std::string GetModuleFilePath(const void* Address) {
  if (Address) {
    Dl_info Info{};
    if (dladdr(Address, &Info) && Info.dli_fname) {
      char Real[4096];
      if (realpath(Info.dli_fname, Real)) return Real;
      return Info.dli_fname;
    }
  }
  char Buf[4096];
  const ssize_t N = readlink("/proc/self/exe", Buf, sizeof Buf - 1);
  if (N <= 0) return std::string();
  // readlink writes no terminating zero, so the text is built from the returned length.
  return std::string(Buf, static_cast<size_t>(N));
}

std::string GetTempFolder() {
  const char* T = std::getenv("TMPDIR");
  // An unset or empty TMPDIR means /tmp. Trailing slashes are removed below, except that the root
  // folder itself stays.
  std::string Folder = (T && *T) ? T : "/tmp";
  while (Folder.size() > 1 && Folder.back() == '/') Folder.pop_back();
  return Folder;
}

// Only makes a name, whose uniqueness rests on the random GUID; no file is created. Ext must bring
// its own dot, and an empty one means .tmp.
std::string CreateUniqueTempFileName(std::string_view Folder, std::string_view Ext) {
  std::string F = Folder.empty() ? GetTempFolder() : std::string(Folder);
  while (F.size() > 1 && F.back() == '/') F.pop_back();
  return F + "/" + GUIDToBracedString(CreateGUIDValue()) + (Ext.empty() ? std::string(".tmp") : std::string(Ext));
}

int64_t GetDiskFreeBytes(std::string_view Folder) {
  struct statvfs S{};
  if (statvfs(std::string(Folder).c_str(), &S) != 0) return -1;
  // f_bavail counts the blocks open to ordinary users, in units of f_frsize, so space reserved for
  // the superuser is left out.
  return static_cast<int64_t>(S.f_bavail) * static_cast<int64_t>(S.f_frsize);
}

TDateTime GetFileDate(const std::string& FileName) {
  struct stat St{};
  if (stat(FileName.c_str(), &St) != 0 || S_ISDIR(St.st_mode)) return NoDate;
  const double Seconds = static_cast<double>(St.st_mtim.tv_sec) + St.st_mtim.tv_nsec / 1e9;
  // A TDateTime counts days from 30 December 1899, and 25569 is the Unix epoch on that scale;
  // 43200 seconds give 25569.5. No time zone is applied, unlike in GetFileDateTime.
  return TDateTime(25569.0 + Seconds / 86400.0);
}

// Gives the modification time in the local time zone, to the millisecond. A missing file, a folder
// or a failed conversion gives NoDate.
TDateTime GetFileDateTime(const std::string& FileName) {
  struct stat St{};
  if (stat(FileName.c_str(), &St) != 0 || S_ISDIR(St.st_mode)) return NoDate;
  tm Local{};
  const time_t T = St.st_mtim.tv_sec;
  if (!localtime_r(&T, &Local)) return NoDate;
  TDateTime D, Tm;
  if (!TryEncodeDate(Local.tm_year + 1900, Local.tm_mon + 1, Local.tm_mday, D) ||
      !TryEncodeTime(Local.tm_hour, Local.tm_min, Local.tm_sec > 59 ? 59 : Local.tm_sec,
                     static_cast<int>(St.st_mtim.tv_nsec / 1000000), Tm))
    return NoDate;
  return ComposeDateTime(D, Tm);
}

// Goes on after a failure so that as much as possible is deleted, and reports false at the end.
// With DeleteFolders false the files go and the empty folders remain.
bool DeleteFolderTree(const std::string& Folder, bool DeleteFolders) {
  DIR* D = opendir(Folder.c_str());
  if (!D) return false;
  bool Ok = true;
  while (dirent* E = readdir(D)) {
    const std::string Name = E->d_name;
    if (Name == "." || Name == "..") continue;
    const std::string Path = JoinPath(Folder, Name);
    struct stat St{};
    // lstat does not follow links, so a link to a folder found inside is itself removed and the
    // contents of its target stay.
    if (lstat(Path.c_str(), &St) != 0) { Ok = false; continue; }
    if (S_ISDIR(St.st_mode)) {
      if (!DeleteFolderTree(Path, DeleteFolders)) Ok = false;
    } else if (unlink(Path.c_str()) != 0) {
      Ok = false;
    }
  }
  closedir(D);
  // A folder is removed only when everything inside went, since rmdir needs it empty.
  if (Ok && DeleteFolders) return rmdir(Folder.c_str()) == 0;
  return Ok;
}

bool DeleteFilesByMask(const std::string& Mask) {
  std::string Folder = ExtractFilePath(Mask);
  const std::string Pattern = ExtractFileName(Mask);
  DIR* D = opendir(Folder.empty() ? "." : Folder.c_str());
  if (!D) return true;  // nothing matched
  bool Ok = true;
  while (dirent* E = readdir(D)) {
    const std::string Name = E->d_name;
    // A mask of *.* is widened to * so that names without a dot match as well. With no flags
    // given, fnmatch lets * match names starting with a dot and distinguishes case.
    if (Name == "." || Name == ".." || fnmatch(Pattern == "*.*" ? "*" : Pattern.c_str(), Name.c_str(), 0) != 0) continue;
    const std::string Path = Folder + Name;
    struct stat St{};
    // Folders are skipped, and so are entries that vanished since the listing; neither makes the
    // result false.
    if (lstat(Path.c_str(), &St) != 0 || S_ISDIR(St.st_mode)) continue;
    if (unlink(Path.c_str()) != 0) Ok = false;
  }
  closedir(D);
  return Ok;
}

// --- User and computer -----------------------------------------------------------------------
std::string GetComputerNameText() {
  char Buf[256] = {};
  // One byte less than the zeroed buffer is offered, so the text is terminated even when the name
  // is cut. Below, the part from the first dot on is dropped.
  if (gethostname(Buf, sizeof Buf - 1) != 0) return std::string();
  std::string Name = Buf;
  const size_t Dot = Name.find('.');
  if (Dot != std::string::npos) Name.resize(Dot);
  return Name;
}

// Asks the resolver for the canonical name. If that fails, the plain host name is used.
std::string GetComputerDNSName() {
  char Buf[1024] = {};
  if (gethostname(Buf, sizeof Buf - 1) != 0) return GetComputerNameText();
  addrinfo Hints{};
  Hints.ai_flags = AI_CANONNAME;
  addrinfo* Res = nullptr;
  std::string Name = Buf;
  if (getaddrinfo(Buf, nullptr, &Hints, &Res) == 0 && Res) {
    if (Res->ai_canonname && *Res->ai_canonname) Name = Res->ai_canonname;
    freeaddrinfo(Res);
  }
  return Name.empty() ? GetComputerNameText() : Name;
}

std::string GetUserNameText() {
  passwd Pw{};
  passwd* Result = nullptr;
  char Buf[4096];
  // A missing account is reported by a null Result with return code 0, so both are tested. The
  // effective user is asked for, and the USER variable is the fallback.
  if (getpwuid_r(geteuid(), &Pw, Buf, sizeof Buf, &Result) == 0 && Result && Result->pw_name)
    return Result->pw_name;
  const char* U = std::getenv("USER");
  return U ? U : "";
}

void GetUserAndDomain(std::string& Domain, std::string& User) {
  // Local accounts carry no domain.
  Domain.clear();
  User = GetUserNameText();
}

std::string GetQualifiedUserName() {
  std::string Domain, User;
  GetUserAndDomain(Domain, User);
  // GetUserAndDomain leaves Domain empty, so the result is the bare user name.
  if (!Domain.empty() && !User.empty()) return Domain + "\\" + User;
  if (!User.empty()) return User;
  return GetUserNameText();
}

// --- Formatting ------------------------------------------------------------------------------
namespace {

[[noreturn]] void RaiseFormat(std::string_view Pattern) {
  throw EConvertError("Формат '" + std::string(Pattern) + "' неверен или несовместим с аргументом");
}

// Groups the integer digits of a fixed text by threes with the settings' separator.
std::string GroupThousands(const std::string& Fixed, const TFormatSettings& FS) {
  // The sign is skipped so that it takes no part in the grouping. A separator follows a digit when
  // the number of integer digits left is a positive multiple of three: -1234567.50 gives
  // -1,234,567.50 with a comma and a point.
  size_t Start = (!Fixed.empty() && Fixed[0] == '-') ? 1 : 0;
  size_t End = Fixed.find(FS.DecimalSeparator, Start);
  if (End == std::string::npos) End = Fixed.size();
  std::string Out = Fixed.substr(0, Start);
  for (size_t I = Start; I < End; ++I) {
    Out += Fixed[I];
    const size_t Left = End - I - 1;
    if (Left > 0 && Left % 3 == 0) Out += FS.ThousandSeparator;
  }
  Out += Fixed.substr(End);
  return Out;
}

std::string FixedText(long double V, int Prec, const TFormatSettings& FS) {
  char Buf[512];
  std::snprintf(Buf, sizeof Buf, "%.*Lf", Prec, V);
  std::string T = Buf;
  for (char& C : T)
    if (C == '.') C = FS.DecimalSeparator;
  return T;
}

std::string ScientificText(long double V, int Prec, const TFormatSettings& FS) {
  // The platform's form: d.ddddE+ddd with Prec significant digits.
  char Buf[128];
  // Prec counts significant digits, one of them before the point, so printf gets one less. 1234.5
  // with 5 gives 1.2345E+03, and the exponent is then rewritten to three digits: 1.2345E+003.
  std::snprintf(Buf, sizeof Buf, "%.*LE", Prec > 0 ? Prec - 1 : 0, V);
  std::string T = Buf;
  const size_t E = T.find('E');
  std::string Mant = T.substr(0, E);
  for (char& C : Mant)
    if (C == '.') C = FS.DecimalSeparator;
  const int Exp = std::atoi(T.c_str() + E + 1);
  char ExpBuf[16];
  std::snprintf(ExpBuf, sizeof ExpBuf, "E%c%03d", Exp < 0 ? '-' : '+', Exp < 0 ? -Exp : Exp);
  return Mant + ExpBuf;
}

}  // namespace

std::string Format(std::string_view Pattern, std::initializer_list<Variant> Args) {
  return Format(Pattern, Args, FormatSettings());
}

// Copies plain text and expands each specifier in the order index, minus sign, width, precision,
// type letter. Next is the argument to use; each value or * taken advances it. A bad pattern, a
// missing argument or an unsuitable type raises EConvertError.
std::string Format(std::string_view Pattern, std::initializer_list<Variant> Args, const TFormatSettings& FS) {
  const Variant* A = Args.begin();
  const size_t N = Args.size();
  size_t Next = 0;
  std::string Out;
  auto TakeInt = [&]() -> int {
    if (Next >= N || !VarIsOrdinal(A[Next])) RaiseFormat(Pattern);
    return A[Next++].AsInteger();
  };
  for (size_t I = 0; I < Pattern.size();) {
    const char C = Pattern[I];
    if (C != '%') {
      Out += C;
      ++I;
      continue;
    }
    if (++I >= Pattern.size()) RaiseFormat(Pattern);
    if (Pattern[I] == '%') {
      Out += '%';
      ++I;
      continue;
    }
    // [index ":"]
    size_t J = I;
    // Digits here may be an index or a width; only a following colon decides. Without a colon the
    // number becomes the width below.
    int Number = -1;
    if (Pattern[J] == '*') {
      Number = TakeInt();
      ++J;
    } else {
      while (J < Pattern.size() && Pattern[J] >= '0' && Pattern[J] <= '9') Number = (Number < 0 ? 0 : Number * 10) + (Pattern[J++] - '0');
    }
    if (J < Pattern.size() && Pattern[J] == ':') {
      if (Number < 0) Number = 0;
      // An index moves the running position, so later specifiers continue from there: after %0:s a
      // plain %s takes argument 1.
      Next = static_cast<size_t>(Number);
      Number = -1;
      ++J;
    }
    bool Left = false;
    if (Number < 0 && J < Pattern.size() && Pattern[J] == '-') {
      Left = true;
      ++J;
    }
    int Width = Number;
    if (Width < 0) {
      if (J < Pattern.size() && Pattern[J] == '*') {
        Width = TakeInt();
        ++J;
      } else {
        while (J < Pattern.size() && Pattern[J] >= '0' && Pattern[J] <= '9') Width = (Width < 0 ? 0 : Width * 10) + (Pattern[J++] - '0');
      }
    }
    int Prec = -1;
    if (J < Pattern.size() && Pattern[J] == '.') {
      ++J;
      Prec = 0;
      if (J < Pattern.size() && Pattern[J] == '*') {
        Prec = TakeInt();
        ++J;
      } else {
        while (J < Pattern.size() && Pattern[J] >= '0' && Pattern[J] <= '9') Prec = Prec * 10 + (Pattern[J++] - '0');
      }
    }
    if (J >= Pattern.size() || Next >= N) RaiseFormat(Pattern);
    // Setting this bit lowers a Latin letter, so both cases of a type letter are accepted.
    const char Type = static_cast<char>(Pattern[J] | 0x20);
    const Variant& Arg = A[Next++].Deref();
    std::string Text;
    switch (Type) {
      case 'd':
      case 'u': {
        if (!VarIsOrdinal(Arg)) RaiseFormat(Pattern);
        int64_t V = Arg.AsInt64();
        // A negative number is shown as its low 32 bits: -1 gives 4294967295.
        if (Type == 'u' && V < 0) V = static_cast<int64_t>(static_cast<uint32_t>(V));
        std::string Digits = std::to_string(V);
        // The sign is removed before the zero padding and put back in front, so -5 with precision
        // 3 gives -005. Working on the text avoids negating the smallest 64-bit value, which would
        // overflow.
        if (V < 0) Digits.erase(0, 1);
        if (Prec > static_cast<int>(Digits.size())) Digits.insert(0, Prec - Digits.size(), '0');
        if (V < 0) Text = "-";
        Text += Digits;
        break;
      }
      case 'x': {
        if (!VarIsOrdinal(Arg)) RaiseFormat(Pattern);
        char Buf[32];
        const int64_t V = Arg.AsInt64();
        // A value that fits 32 bits is printed as 32 bits, so -1 gives FFFFFFFF and not sixteen
        // digits.
        if (V >= INT32_MIN && V <= UINT32_MAX) std::snprintf(Buf, sizeof Buf, "%.*X", Prec < 0 ? 0 : Prec, static_cast<uint32_t>(V));
        else std::snprintf(Buf, sizeof Buf, "%.*llX", Prec < 0 ? 0 : Prec, static_cast<unsigned long long>(V));
        Text = Buf;
        break;
      }
      case 'e':
      case 'f':
      case 'g':
      case 'n':
      case 'm': {
        if (!VarIsNumeric(Arg)) RaiseFormat(Pattern);
        // Currency is divided from its raw integer in long double, which avoids the rounding of a
        // detour through double.
        const long double V = Arg.VarType() == varCurrency ? static_cast<long double>(Arg.RawInt64()) / 10000.0L
                                                           : static_cast<long double>(Arg.AsDouble());
        // Default precision is 15 significant digits for e and 2 decimals for f, n and m. The g
        // form ignores Prec, and m is formatted like n, without a currency sign.
        if (Type == 'e') Text = ScientificText(V, Prec < 0 ? 15 : Prec, FS);
        else if (Type == 'f') Text = FixedText(V, Prec < 0 ? 2 : Prec, FS);
        else if (Type == 'g') Text = FloatToStr(static_cast<double>(V), FS);
        else Text = GroupThousands(FixedText(V, Prec < 0 ? 2 : Prec, FS), FS);
        break;
      }
      case 'p': {
        char Buf[32];
        std::snprintf(Buf, sizeof Buf, "%016llX", static_cast<unsigned long long>(Arg.RawInt64()));
        Text = Buf;
        break;
      }
      case 's': {
        if (VarIsArray(Arg)) RaiseFormat(Pattern);
        Text = VarToStr(Arg);
        if (Prec >= 0 && Utf8Length(Text) > Prec) Text = PadRight(Text, U' ', Prec);
        break;
      }
      default: RaiseFormat(Pattern);
    }
    // Width counts characters, not bytes, so a Cyrillic text is padded to the same visible length
    // as a Latin one.
    const int Len = Utf8Length(Text);
    if (Width > Len) Text = Left ? Text + std::string(static_cast<size_t>(Width - Len), ' ')
                                 : std::string(static_cast<size_t>(Width - Len), ' ') + Text;
    Out += Text;
    I = J + 1;
  }
  return Out;
}

std::u16string WideFormat(std::u16string_view Pattern, std::initializer_list<Variant> Args) {
  return Utf8ToWide(Format(WideToUtf8(Pattern), Args));
}

// --- Sorting ---------------------------------------------------------------------------------
void QuickSortItems(void** Items, int32_t L, int32_t R, const TListSortCompare& Compare) {
  // Sorts the inclusive range L..R, which must hold at least one item. The left part is sorted by
  // recursion and the right part by another turn of the loop. Equal items may change their order.
  while (true) {
    int32_t I = L, J = R;
    // Added as unsigned values, two large positions cannot overflow.
    uint32_t M = (static_cast<uint32_t>(L) + static_cast<uint32_t>(R)) >> 1;
    void* P = Items[M];
    do {
      while (Compare(Items[I], P) < 0) ++I;
      while (Compare(Items[J], P) > 0) --J;
      if (I <= J) {
        std::swap(Items[I], Items[J]);
        if (M == static_cast<uint32_t>(I)) M = static_cast<uint32_t>(J);
        else if (M == static_cast<uint32_t>(J)) M = static_cast<uint32_t>(I);
        ++I;
        --J;
      }
    } while (I <= J);
    if (L < J) QuickSortItems(Items, L, J, Compare);
    L = I;
    if (I >= R) break;
  }
}

// Sorts a separate array of item pointers and hands over the finished order, so Compare sees the
// collection in its old order, and an exception from it leaves that order unchanged. An empty
// collection returns without a SetOrder call.
void SortCollection(TCollection& Collection, const std::function<int(TCollectionItem* A, TCollectionItem* B)>& Compare) {
  if (Collection.Count() == 0) return;
  std::vector<void*> Order(static_cast<size_t>(Collection.Count()));
  for (int32_t I = 0; I < Collection.Count(); ++I) Order[static_cast<size_t>(I)] = Collection.Items(I);
  SortItems(Order.data(), Collection.Count(), [&Compare](void* A, void* B) {
    return Compare(static_cast<TCollectionItem*>(A), static_cast<TCollectionItem*>(B));
  });
  std::vector<TCollectionItem*> Items(Order.size());
  for (size_t I = 0; I < Order.size(); ++I) Items[I] = static_cast<TCollectionItem*>(Order[I]);
  // SetOrder tells the collection once.
  Collection.SetOrder(std::move(Items));
}

// --- Ticks and waiting -----------------------------------------------------------------------
uint32_t GetTickCount() {
  // The monotonic clock is not moved by changes of the system time. The milliseconds are cut to 32
  // bits, so the count starts again from 0 after about 49.7 days.
  timespec Ts{};
  clock_gettime(CLOCK_MONOTONIC, &Ts);
  const uint64_t Ms = static_cast<uint64_t>(Ts.tv_sec) * 1000u + static_cast<uint64_t>(Ts.tv_nsec) / 1000000u;
  return static_cast<uint32_t>(Ms);
}

uint32_t TicksBetween(uint32_t Start, uint32_t Now) {
  return Now >= Start ? Now - Start : 4294967295u - Start + Now;
}

uint32_t TicksSince(uint32_t Start) { return TicksBetween(Start, GetTickCount()); }

// Calls Check repeatedly until it returns true or the time is up, and does not report which
// happened. A Timeout of 0 returns without calling it. The loop itself does not sleep, so Check
// sets the pace.
void WaitTicks(uint32_t Timeout, const std::function<bool()>& Check) {
  const uint32_t Start = GetTickCount();
  while (TicksSince(Start) < Timeout) {
    if (Check && Check()) break;
  }
}

namespace {
// Lock guards both the list and the counter. Removal does not give a number back, so an Id already
// removed does not come to mean a later procedure.
struct TTerminateProcs {
  std::mutex Lock;
  int32_t NextId = 1;
  std::vector<std::pair<int32_t, TTerminateProc>> Procs;
};
TTerminateProcs& TerminateProcs() {
  // Never destroyed: shutdown code and the exit handlers may still reach it.
  static TTerminateProcs& procs = *new TTerminateProcs;
  return procs;
}
}  // namespace

// Procedures run in the order they were added. The returned Id is what RemoveTerminateProc needs;
// an unknown Id there changes nothing.
int32_t AddTerminateProc(TTerminateProc Proc) {
  auto& t = TerminateProcs();
  std::lock_guard<std::mutex> Guard(t.Lock);
  t.Procs.emplace_back(t.NextId, std::move(Proc));
  return t.NextId++;
}

void RemoveTerminateProc(int32_t Id) {
  auto& t = TerminateProcs();
  std::lock_guard<std::mutex> Guard(t.Lock);
  std::erase_if(t.Procs, [Id](const auto& P) { return P.first == Id; });
}

// Returns false at the first procedure that refuses, and those after it are not called. Empty
// functions are skipped.
bool CallTerminateProcs() {
  std::vector<TTerminateProc> procs;
  {
    auto& t = TerminateProcs();
    std::lock_guard<std::mutex> Guard(t.Lock);
    // The calls are made on a copy with the lock released, so a procedure may add or remove others
    // without a deadlock. One removed during the run can still be called from the copy.
    for (auto& p : t.Procs) procs.push_back(p.second);
  }
  for (auto& p : procs)
    if (p && !p()) return false;
  return true;
}
