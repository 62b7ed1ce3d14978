// The update download: when the server finds the client's version out of date, its answer to the
// update call (303) is written into a new private folder that is handed to the updater.
//
// The answer's shapes and the files they make (the updater's contract):
//   bytes                                   -> "setup.exe"
//   [bytes, ...]                            -> "patch.rtp"
//   [[bytes, bytes], ...]                   -> "patch.rtp", "patch.tz"
//   [null, ...]                             -> no patch file
//   [..., [file name, bytes]]               -> the named file ("update.cab", "update.sh", ...)
//   [..., null]                             -> no further file
// A package larger than one answer comes in parts: a part reference [marker, size, stamp] stands
// for a file's bytes, and the file is read by parts (341) and put together in the folder.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "runtime/Variant.h"
#include "runtime/pulThread.h"

class TpulCustomConnection;
class IrotDispatch;

inline constexpr int32_t DISPID_GetUpgradePatch = 303;

// A new folder named by a braced GUID in the temporary folder, its missing parents made; the
// folder itself is open to this user alone (0700), since the updater runs what it holds.
std::string CreateUpdateFolder();
// Reads Count bytes at Offset of a package file in parts (its name and the stamp its reference gave).
using TgarUpdatePartReader =
    std::function<Variant(const std::string& FileName, const std::string& Stamp, int64_t Offset, int32_t Count)>;
// Writes the files of an answer into Folder (new files, mode 0600), reading the files that come in
// parts through ReadPart. A named file whose name is not a plain file name, a part that is not the
// size asked for and a file in parts without ReadPart raise EpulError; whatever was written before
// an error stays.
void WriteUpdateAnswer(const std::string& Folder, const Variant& Answer, const TgarUpdatePartReader& ReadPart = {});

class TgarPatchThread : public TpulThread {
public:
  // Starts at once.
  TgarPatchThread(TpulCustomConnection& Connection, int32_t Language, uint64_t Version, std::string InternalName);
  ~TgarPatchThread() override;
  bool Found() const { return FFound; }
  // Cancel: the download is left to end with its call (its answer unused) and frees itself; the
  // caller does not wait for it.
  static void Abandon(std::unique_ptr<TgarPatchThread>& Thread);
  const std::string& UpdateFolder() const { return FUpdateFolder; }

protected:
  void Execute() override;

private:
  // Taken when the thread is made: an abandoned download may outlive the connection object.
  std::shared_ptr<IrotDispatch> FServer;
  std::string FInternalName;
  uint64_t FVersion;
  int32_t FLanguage;
  std::atomic<bool> FFound{false};
  std::string FUpdateFolder;
};
