// Where the program lives and where its files go, for the whole process: the program file, the
// configuration file, the application title, the add-on folder, the class under which the
// program registers itself, and the per-user data folders (local database, file cache).
#pragma once

#include <memory>
#include <string>

#include "runtime/pulSysUtils.h"

class TgarCustomApplicationEnvironment {
public:
  virtual ~TgarCustomApplicationEnvironment() = default;
  // The program's module (its file path here).
  virtual std::string GetModule() const = 0;
  virtual void GetModuleFileName(std::string& Path) const { Path = GetModule(); }
  virtual void GetConfigurationFileName(std::string& Path) const = 0;
  virtual void GetApplicationTitle(std::string& Title) const = 0;
  virtual bool IsClientEdition() const = 0;
  virtual void GetAddOnFolder(std::string& Path) const = 0;
  // The data folder (created when missing): $XDG_DATA_HOME, else ~/.local/share.
  void GetDataFolder(std::string& Path) const;
  // The data folder joined with "Velmar/LocalDB"; the file cache uses "Velmar/Cache" beside it.
  void GetLocalDatabaseFolder(std::string& Path) const;
};

class TbifApplicationEnvironment : public TgarCustomApplicationEnvironment {
public:
  TbifApplicationEnvironment();
  std::string GetModule() const override;
  void GetConfigurationFileName(std::string& Path) const override;
  // The title set at run time (the connection context's), else "Велмар - Клиент".
  void GetApplicationTitle(std::string& Title) const override;
  void SetApplicationTitle(const std::string& Title) { FApplicationTitle = Title; }
  bool IsClientEdition() const override { return true; }
  void GetAddOnFolder(std::string& Path) const override { Path.clear(); }
  virtual void GetCoClassName(std::string& Name) const { Name = "bifApplication"; }
  // The class GUID under which the program offers its automation service.
  void GetCoClassGUID(TGUID& GUID) const;

private:
  std::string FApplicationTitle;
};

// A program started by the service manager starts in the root folder (the Windows original: in
// the system folder); it then works in its own folder. True when it changed folder.
bool FixStartFolder(const std::string& SystemFolder, const std::string& ProgramFolder);

// The process's environment (made by InitializeApplicationEnvironment, freed by Finalize).
TgarCustomApplicationEnvironment* ApplicationEnvironment();
void SetApplicationEnvironment(std::unique_ptr<TgarCustomApplicationEnvironment> Environment);
void InitializeApplicationEnvironment();
void FinalizeApplicationEnvironment();
