// User profiles: XML documents (root "Profile") in which windows keep their placement and grids
// their layouts, one element per section named by a frame's class name. The server stores them
// per user; the session supplies the six server operations and lists the user's profiles after
// log-in. A fixed "none" profile is always first and never saved under its own ID; a shared
// profile, read before the current one, is held apart from the list.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/pulSysUtils.h"
#include "runtime/pulXmlUtils.h"

class TgarProfileManager;

// The server operations; each may be unset (the operation then does nothing).
struct TgarProfileOperations {
  std::function<std::string(const TGUID& ID)> Load;
  std::function<void(const TGUID& ID, const std::string& Name, const std::string& XML)> Save;
  std::function<TGUID(const std::string& Name, const std::string& XML)> Create;
  std::function<void(const TGUID& ID)> Delete;
  std::function<void(const std::string& XML)> SaveShared;
  std::function<void(const TGUID& ID)> SetDefault;
};

extern const TGUID NoneProfileID;    // {E4C402E8-0460-40A7-BAE4-5F48A3D64770}
extern const TGUID SharedProfileID;  // {0E4FCF5D-AFBB-4785-A48B-20CDBB90AA74}

class TgarProfile {
public:
  // With HasXML the text is the profile's content (it counts as loaded).
  TgarProfile(TgarProfileManager* Manager, const TGUID& ID, const std::string& Name, const std::string& XML,
              bool HasXML);
  const TGUID& ID() const { return FID; }
  const std::string& Name() const { return FName; }
  bool IsNone() const;
  bool IsShared() const;
  bool Loaded() const { return FLoaded; }
  // The document's text when there is a document, else the stored text.
  std::string GetXML() const;
  bool IsModified() const;
  void Load();
  // Loads and parses on first use; a text that does not parse is reported and replaced by an
  // empty document.
  void EnsureDocument();
  TpulXMLDocument Document() const { return FDocument; }
  // The root's child element named Key (added when missing and Create); none for an empty key.
  TpulXMLNode FindSection(const std::string& Key, bool Create);
  void Save();
  // A new profile on the server holding this one's content; nullptr when it cannot be made.
  std::unique_ptr<TgarProfile> SaveAs(const std::string& Name);
  void Delete();
  void MakeDefault();

private:
  TgarProfileManager* FManager;
  TGUID FID;
  std::string FName;
  std::string FXML;
  TpulXMLDocument FDocument;
  bool FLoaded;
};

class TgarProfileManager {
public:
  TgarProfileManager();
  ~TgarProfileManager();
  TgarProfileManager(const TgarProfileManager&) = delete;
  TgarProfileManager& operator=(const TgarProfileManager&) = delete;

  TgarProfileOperations& Operations() { return FOperations; }
  void SetOperations(TgarProfileOperations Operations) { FOperations = std::move(Operations); }

  // The shared ID sets the shared profile; others are appended (MakeDefault: default and current).
  void AddProfile(const TGUID& ID, const std::string& Name, const std::string& XML, bool MakeDefault);
  void AddProfile(const TGUID& ID, const std::string& Name, bool MakeDefault);
  // Empties the list and leaves the none profile current.
  void Clear();
  int GetCount() const { return static_cast<int>(FProfiles.size()); }
  std::string GetName(int Index) const;
  TgarProfile* Profile(int Index) const;
  TgarProfile* Current() const;
  TgarProfile* Shared() const { return FShared.get(); }
  int CurrentIndex() const { return FCurrent; }
  int DefaultIndex() const { return FDefault; }
  // Saves the old current profile, switches and tells the change handlers.
  void SetCurrent(int Index);

  // Handlers are called in registration order; Remove takes the one registered under Tag.
  void AddChangeHandler(const void* Tag, std::function<void()> Handler);
  void RemoveChangeHandler(const void* Tag);

  // "Профиль 1", "Профиль 2", ...: the first that no profile after the none one carries.
  std::string NewProfileName() const;
  // Reading asks the shared profile first; writing (Create) uses the current one.
  TpulXMLNode FindSection(const std::string& Key, bool Create);
  bool IsCurrentNone() const;
  void SaveCurrent();
  void DeleteCurrent();
  void SaveCurrentAs(const std::string& Name);
  // Saves the current profile (a changed none profile becomes a new profile on the server) and
  // makes it the user's default.
  void SaveUserProfile();

private:
  friend class TgarProfile;
  void NotifyChange();
  std::vector<std::unique_ptr<TgarProfile>> FProfiles;
  std::unique_ptr<TgarProfile> FShared;
  int FCurrent = 0;
  int FDefault = 0;
  TgarProfileOperations FOperations;
  struct THandler {
    const void* Tag;
    std::function<void()> Call;
  };
  std::vector<THandler> FHandlers;
};

// The session's profile manager, installed by the client application.
using TgarProfileManagerLookup = std::function<TgarProfileManager*()>;
void SetProfileManagerLookup(TgarProfileManagerLookup Lookup);
TgarProfileManager* GetProfileManager();
