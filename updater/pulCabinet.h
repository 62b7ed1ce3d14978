// Update cabinets: every file of a cabinet extracted into a folder, under the name it is stored
// with. A cabinet holding a name that would land outside the folder (absolute, or with "..") is
// refused before anything is written.
#pragma once

#include <string>
#include <string_view>

// A name a file from outside may have inside a folder: relative, no "." or ".." part, no empty
// part, no NUL. Backslashes count as folder separators.
bool IsNameInsideFolder(std::string_view Name);

// Unpacks CabinetFile into TargetFolder; false (with the reason in Error) when the file is not a
// cabinet, holds an unsafe name, or a file cannot be extracted.
bool UnpackCabinet(const std::string& CabinetFile, const std::string& TargetFolder, std::string& Error);
