// Patches between two versions of a program folder: building one from the old and the new folder,
// and applying one to a folder all or nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "updater/patch/pulPatchFormat.h"

// The patch that turns the files of OldFolder into those of NewFolder (regular files, in every
// subfolder; names in byte order). Raises EpulPatchError for a symbolic link or an unreadable file.
TpulPatch BuildFolderPatch(const std::string& OldFolder, const std::string& NewFolder, int Level = 9);

// The file-time list that goes with Patch ("patch.tz"): for each file the patch adds or replaces,
// "name=YYYY-MM-DDTHH:MM:SS.mmmZ" of its last-write time in NewFolder (UTC), lines ended by CR LF,
// so that the updater gives the patched files the times they had where the patch was made.
std::string PatchFileTimes(const TpulPatch& Patch, const std::string& NewFolder);

// Message ids that the applier reports: a step worth logging, an error, and the progress in
// percent (the text holds the number).
enum : uint32_t { PatchMsgInfo = 3, PatchMsgError = 4, PatchMsgProgress = 5 };
using TpulPatchMessageProc = std::function<void(uint32_t Id, const std::string& Text)>;

// Results of ApplyFolderPatch: 0 applied; otherwise nothing in the folder has changed.
enum : uint32_t {
  PatchOk = 0,
  PatchErrorFile = 1,     // the patch file cannot be read
  PatchErrorFormat = 2,   // it is damaged or not a patch
  PatchErrorMismatch = 3, // the folder does not hold the version the patch was made from
  PatchErrorWrite = 4,    // a new file could not be written or put in place
};

// Checks every old file against its checksum, writes every new file beside its place and checks
// it, and only then puts them all in place (renames); a failure at any point takes back what was
// done, so the folder is left as it was.
uint32_t ApplyFolderPatch(const std::string& Folder, const std::string& PatchFile, const TpulPatchMessageProc& Message);
