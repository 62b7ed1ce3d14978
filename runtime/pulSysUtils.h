// System helpers: GUID values and text, command-line parameters, paths, temporary files,
// folder deletion, rounding, ticks, method records, user and computer names, memory helpers.
// (The replaceable exception hand-over routine is HandleExceptionProc of pulMainThread.h.)
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Variant.h"

// --- Numbers and memory ----------------------------------------------------------------------
constexpr int64_t MakeInt64(uint32_t High, uint32_t Low) {
  return static_cast<int64_t>((static_cast<uint64_t>(High) << 32) | Low);
}
constexpr uint16_t LongHiWord(uint32_t Value) { return static_cast<uint16_t>(Value >> 16); }
constexpr uint16_t LongLoWord(uint32_t Value) { return static_cast<uint16_t>(Value & 0xFFFF); }
constexpr uint32_t MinCardinal(uint32_t A, uint32_t B) { return A < B ? A : B; }
constexpr uint32_t MaxCardinal(uint32_t A, uint32_t B) { return A > B ? A : B; }

// Target receives Source in one locked exchange; Source receives Target's old value.
template <class T>
void AtomicExchangeValue(T& Source, std::atomic<T>& Target) {
  Source = Target.exchange(Source);
}

// Exchanges the contents of two blocks of Size bytes.
void SwapMemory(void* A, void* B, size_t Size);
// Index of the first of Count integers equal to Value; -1 when none.
int32_t FindIntegerIndex(const int32_t* Values, int32_t Count, int32_t Value);
// Upper-case hexadecimal with at least Digits digits.
std::string IntToHexDigits(uint32_t Value, int Digits);

// A bound method: a code address and its object.
struct TMethod {
  void* Code = nullptr;
  void* Data = nullptr;
  friend bool operator==(const TMethod&, const TMethod&) = default;
};
inline TMethod MakeMethod(void* Code, void* Data) { return TMethod{Code, Data}; }
inline bool SameMethod(const TMethod& A, const TMethod& B) { return A == B; }

// --- Rounding: halves away from zero ---------------------------------------------------------
// Value rounded to a multiple of 10^Digits (Digits -2: hundredths; 2: hundreds).
long double RoundFloatTo(long double Value, int8_t Digits);
Currency RoundCurrency(Currency Value, int8_t Digits);
double SimpleRoundTo(double Value, int Digits = -2);

// --- GUIDs -----------------------------------------------------------------------------------
// Fills Buffer from the system's random source (getrandom); raises EOSError when it fails.
void SystemRandomBytes(void* Buffer, size_t Count);
// A new random GUID from the system's random source; returns 0 (success) as the platform's
// result code.
int32_t CreateGUIDValue(TGUID& GUID);
TGUID CreateGUIDValue();
bool IsNullGUID(const TGUID& GUID);
int CompareGUID(const TGUID& A, const TGUID& B);
inline bool SameGUID(const TGUID& A, const TGUID& B) { return CompareGUID(A, B) == 0; }
std::string FormatGUID(const TGUID& GUID, std::string_view Prefix, std::string_view Suffix,
                       std::string_view Separator);
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case digits.
std::string GUIDToBracedString(const TGUID& GUID);
inline std::string GUIDToString(const TGUID& GUID) { return GUIDToBracedString(GUID); }
bool TryParseGUID(std::string_view Text, TGUID& GUID, std::string_view Prefix, std::string_view Suffix,
                  std::string_view Separator);
bool TryTextToGUID(std::string_view Text, TGUID& GUID);
// Raises EConvertError "'%s' - неверное значение GUID".
TGUID TextToGUID(std::string_view Text);
inline TGUID StringToGUID(std::string_view Text) { return TextToGUID(Text); }

// --- Command line ----------------------------------------------------------------------------
// The program's parameters. By default they are the process's arguments; SetCommandLine
// replaces them by the tokens of a command-line text (program name first), read by the
// system's token rules.
void SetCommandLine(std::string_view CommandLine);
void SetCommandLineArgs(int Argc, const char* const* Argv);
std::vector<std::string> ParseCommandLine(std::string_view CommandLine);
// Token Index (from 0) of a command-line text by the same rules (leading blanks skipped, a token
// ends at a blank outside quotes, quotes removed, a doubled quote is one quote); "" past the end.
std::string GetCommandLineToken(std::string_view CommandLine, int32_t Index);
// Text that GetCommandLineToken gives back as Token: Token itself, or between double quotes with
// its quotes doubled when it holds a blank, a quote or nothing at all.
std::string QuoteCommandLineToken(std::string_view Token);
int32_t ParamCount();
// 0: the running program's full file name; 1..ParamCount: the parameter; else "".
std::string ParamStr(int32_t Index);
// The text after "Name=" of the first parameter that begins with it (case ignored); "" if none.
std::string GetCommandLineParamValue(std::string_view Name);

// --- Paths, files and folders (the separator is "/") -----------------------------------------
inline constexpr char PathDelim = '/';
std::string JoinPath(std::string_view Left, std::string_view Right);
std::string GetSiblingFileName(std::string_view FileName, std::string_view Name);
std::string ReplaceFolderOfFile(std::string_view FileName, std::string_view Folder);
std::string ExtractFilePath(std::string_view FileName);  // with its trailing "/"
std::string ExtractFileName(std::string_view FileName);
std::string ExtractFileNameOnly(std::string_view Path);
bool IsValidFileName(std::string_view Name);
std::string ReplaceInvalidFileNameChars(std::string_view Name);
std::string ExtractURLHost(std::string_view URL);
// The file of the loaded module that holds Address (the program itself for nullptr).
std::string GetModuleFilePath(const void* Address = nullptr);
std::string GetTempFolder();
std::string CreateUniqueTempFileName(std::string_view Folder, std::string_view Ext);
int64_t GetDiskFreeBytes(std::string_view Folder);
// Last-write time in UTC; NoDate for a missing file or a folder.
TDateTime GetFileDate(const std::string& FileName);
bool DeleteFolderTree(const std::string& Folder, bool DeleteFolders);
bool DeleteFilesByMask(const std::string& Mask);

// Last-write time as a local date-time; NoDate for a missing file or a folder.
TDateTime GetFileDateTime(const std::string& FileName);
inline int64_t GetFolderFreeSpace(std::string_view Folder) { return GetDiskFreeBytes(Folder); }
inline void GetCmdLineParam(std::string_view Name, std::string& Value) { Value = GetCommandLineParamValue(Name); }

// --- User and computer -----------------------------------------------------------------------
std::string GetComputerNameText();
std::string GetComputerDNSName();
std::string GetUserNameText();
void GetUserAndDomain(std::string& Domain, std::string& User);
std::string GetQualifiedUserName();
inline std::string GetLocalComputerName() { return GetComputerDNSName(); }
inline std::string GetWindowsUserName() { return GetQualifiedUserName(); }

// --- Formatting ------------------------------------------------------------------------------
// The platform's Format over variant arguments: "%" [index ":"] ["-"] [width] ["." prec] type,
// type one of d u e f g n m p s x ("%%" is a percent sign; "*" takes width or precision from
// the arguments). The result is complete whatever its length. A specifier that does not fit
// its argument raises EConvertError "Формат '%s' неверен или несовместим с аргументом".
struct TFormatSettings;
std::string Format(std::string_view Pattern, std::initializer_list<Variant> Args);
std::string Format(std::string_view Pattern, std::initializer_list<Variant> Args, const TFormatSettings& FS);
std::u16string WideFormat(std::u16string_view Pattern, std::initializer_list<Variant> Args);

// --- Sorting ---------------------------------------------------------------------------------
// The platform list's quick sort over item pointers (equal items keep no particular order).
using TListSortCompare = std::function<int(void* A, void* B)>;
void QuickSortItems(void** Items, int32_t L, int32_t R, const TListSortCompare& Compare);
inline void SortItems(void** Items, int32_t Count, const TListSortCompare& Compare) {
  if (Count > 1) QuickSortItems(Items, 0, Count - 1, Compare);
}
// Sorts a collection's items with the same quick sort (Compare gets two items) and tells the
// collection of the change once.
class TCollection;
class TCollectionItem;
void SortCollection(TCollection& Collection, const std::function<int(TCollectionItem* A, TCollectionItem* B)>& Compare);

// --- Ticks and waiting -----------------------------------------------------------------------
// Milliseconds since the machine started, wrapping at 32 bits.
uint32_t GetTickCount();
uint32_t TicksBetween(uint32_t Start, uint32_t Now);
uint32_t TicksSince(uint32_t Start);
// Loops until Timeout milliseconds have passed; Check (when given) runs every pass and ends
// the wait by returning true. The loop itself does not sleep.
void WaitTicks(uint32_t Timeout, const std::function<bool()>& Check);

// --- Terminate procedures ----------------------------------------------------------------------
// Asked before the program hands itself over and ends: one that returns false keeps it running.
using TTerminateProc = std::function<bool()>;
// Returns an id for RemoveTerminateProc.
int32_t AddTerminateProc(TTerminateProc Proc);
void RemoveTerminateProc(int32_t Id);
// True when every registered procedure agrees (they are asked in the order they were added).
bool CallTerminateProcs();
