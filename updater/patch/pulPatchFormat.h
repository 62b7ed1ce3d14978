// The binary patch of a program folder: what changes, file by file, from one version to the next.
//
// Layout (integers little-endian):
//   "VOYAPTCH"  8 bytes
//   u32 version (1), u32 entry count
//   entry: u8 operation (1 add, 2 replace, 3 delete), u16 name length, the name (UTF-8, relative,
//          "/" between folders), u32 permission bits,
//          u64 old size + 32-byte SHA-256 of the old contents (replace and delete),
//          u64 new size + 32-byte SHA-256 of the new contents (add and replace),
//          u64 data length + data (add and replace: one zstd frame of the new contents; for replace
//          compressed with the old contents as its reference prefix, so it holds only the change)
//   32-byte SHA-256 of everything before it.
// A reader checks every length against the bytes left, refuses names that are absolute, empty or
// climb out with "..", and refuses a file whose trailing digest does not match.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/pulExceptions.h"

class EpulPatchError : public Exception {
public:
  using Exception::Exception;
};

using TpulSha256 = std::array<uint8_t, 32>;
TpulSha256 Sha256(std::string_view Data);

enum class TpulPatchOperation : uint8_t { poAdd = 1, poReplace = 2, poDelete = 3 };

struct TpulPatchEntry {
  TpulPatchOperation Operation = TpulPatchOperation::poAdd;
  std::string Name;
  uint32_t Mode = 0644;
  uint64_t OldSize = 0;
  TpulSha256 OldHash{};
  uint64_t NewSize = 0;
  TpulSha256 NewHash{};
  std::string Data;
};

struct TpulPatch {
  std::vector<TpulPatchEntry> Entries;
};

// The largest file a patch may create or change (1 GiB); readers may ask for less.
inline constexpr uint64_t PatchMaxFileSize = uint64_t(1) << 30;

std::string WritePatch(const TpulPatch& Patch);
// Raises EpulPatchError with what is wrong.
TpulPatch ReadPatch(std::string_view Bytes);

// A name a patch may carry: relative, not empty, no empty, "." or ".." part, no NUL, no "\".
bool IsSafePatchName(std::string_view Name);

// The new contents as one zstd frame, using Old (may be empty) as the reference prefix.
std::string EncodeDelta(std::string_view Old, std::string_view New, int Level);
// The new contents back; raises EpulPatchError when Data is not a frame of exactly NewSize bytes
// or NewSize is above MaxSize.
std::string DecodeDelta(std::string_view Old, std::string_view Data, uint64_t NewSize,
                        uint64_t MaxSize = PatchMaxFileSize);
