// Add-on packages: shared libraries found in a folder when the application starts and unloaded
// when it stops. A package's required packages (its ELF "needed" entries that are not yet in the
// process) are found in the add-on folder or in a second, system folder and loaded first. A
// process-wide table counts how often each file was loaded, so that a package shared by several
// loaders is unloaded only by the last one.
//
// A package is a shared library that may export
//   extern "C" void VoyaInitializePackage();  // run when it is loaded as a package
//   extern "C" void VoyaFinalizePackage();    // run before it is unloaded as a package
// where it registers and unregisters what it adds (its units' initialisation and finalisation).
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "runtime/pulExceptions.h"

class EpulPackageError : public EpulError {
public:
  using EpulError::EpulError;
};

// One package of a load and the packages it requires that are not yet in the process.
struct TPackageDependency {
  std::string Name; // the file name
  std::vector<std::string> Requires; // sorted
  bool IsSystem = false; // the file lies in the system folder, not in the add-on folder
};

// A package loaded for a caller: its full path and its module handle.
struct TLoadedAddonPackage {
  std::string Path;
  void* Handle = nullptr;
};

// Called for an error while a package's requirements are read or while it is loaded; setting
// Stop ends the load (LoadAddonPackages then returns false).
using TAddonPackageErrorHandler = std::function<void(const std::string& PackageName, std::exception_ptr Error, bool& Stop)>;

// Finds the files matching FileMask (a shell pattern) in AddonFolder, orders them after the
// packages they require and loads them, appending each to Loaded. Without a handler an error
// passes on. False when the handler asked to stop.
bool LoadAddonPackages(const std::string& AddonFolder, const std::string& SystemFolder, std::vector<TLoadedAddonPackage>& Loaded,
                       const std::string& FileMask, const TAddonPackageErrorHandler& OnError = nullptr);
// Unloads every package of Loaded, last first, and empties it; an error unloading one is shown
// through the application's exception handler and the others are unloaded still.
void UnloadAddonPackages(std::vector<TLoadedAddonPackage>& Loaded);

// The dependency list of AddonFolder's packages matching FileMask, in load order (what
// LoadAddonPackages loads); errors go to OnError as there.
std::vector<TPackageDependency> AddonPackageDependencies(const std::string& AddonFolder, const std::string& SystemFolder,
                                                         const std::string& FileMask, const TAddonPackageErrorHandler& OnError,
                                                         bool& Stopped);

// The libraries a 64-bit little-endian ELF shared object requires, in file order; raises
// EpulPackageError for bytes that are not such a file or whose tables lie outside it.
std::vector<std::string> ReadPackageRequires(const uint8_t* Data, size_t Size);

// How often the process-wide table counts Path as loaded (0: not loaded as an add-on package).
int AddonPackageLoadCount(const std::string& Path);
