// The client application and its session: the session owns one object of every registered
// session-data class and the permanent components made after log-in. Business units register
// classes and add-on procedures when they start; the session creates, opens, closes and frees
// them in a fixed order.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Classes.h"
#include "session/pulAddonPackages.h"
#include "runtime/pulExceptions.h"

class EgarClientApplicationError : public Exception {
public:
  using Exception::Exception;
};

class TgarCustomClientApplication;
class TgarCustomClientSession;
class TgarCustomSessionData;
class TgarCustomApplicationFramework;
class TgarLanguageManager;
class TgarProfileManager;

// A session-data class: its name, its base, how to make one, and whom it must follow.
struct TgarSessionDataClass {
  std::string Name;
  const TgarSessionDataClass* Parent = nullptr;
  // Empty for abstract classes.
  std::function<std::unique_ptr<TgarCustomSessionData>(TgarCustomClientSession& Session)> Create;
  // True when this class needs Other opened first.
  std::function<bool(const TgarSessionDataClass& Other)> DependsOn;
  bool InheritsFrom(const TgarSessionDataClass& Other) const;
};

// A permanent-component class: made with no owner after log-in, freed at close.
struct TgarPermanentComponentClass {
  std::string Name;
  std::function<std::unique_ptr<TComponent>()> Create;
  std::function<bool(const TComponent& Component)> IsInstance;
};

template <class T> const TgarPermanentComponentClass& PermanentComponentClassOf() {
  static const TgarPermanentComponentClass c{T::StaticClassName, [] { return std::unique_ptr<TComponent>(new T(nullptr)); },
                                              [](const TComponent& C) { return dynamic_cast<const T*>(&C) != nullptr; }};
  return c;
}

// An add-on procedure: may hand back one component, which the session frees when it closes.
using TgarAddonPermanentComponentProc = void (*)(TgarCustomClientSession& Session, std::unique_ptr<TComponent>& Component);

class TgarCustomSessionData {
public:
  explicit TgarCustomSessionData(TgarCustomClientSession& Session) : FSession(&Session) {}
  virtual ~TgarCustomSessionData() = default;
  TgarCustomSessionData(const TgarCustomSessionData&) = delete;
  TgarCustomSessionData& operator=(const TgarCustomSessionData&) = delete;
  static const TgarSessionDataClass& StaticClass();
  virtual const TgarSessionDataClass& ClassType() const { return StaticClass(); }

  TgarCustomClientSession& Session() const { return *FSession; }
  virtual bool GetActive() const { return FActive; }
  virtual void Open() { FActive = true; }
  virtual void Close() { FActive = false; }
  // Runs once the object is in its session's list (what the constructor of a class whose
  // virtual factories build its parts cannot do itself).
  virtual void AfterConstruction() {}

private:
  TgarCustomClientSession* FSession;
  bool FActive = false;
};

// The common session data: the application framework, the language manager and the profile
// manager, made in that order by the virtual factories once the object is constructed.
class TgarCommonSessionData : public TgarCustomSessionData {
public:
  using TgarCustomSessionData::TgarCustomSessionData;
  ~TgarCommonSessionData() override;
  static const TgarSessionDataClass& StaticClass();
  const TgarSessionDataClass& ClassType() const override { return StaticClass(); }
  void AfterConstruction() override;

  TgarCustomApplicationFramework* ApplicationFramework() const { return FApplicationFramework.get(); }
  TgarLanguageManager* LanguageManager() const { return FLanguageManager.get(); }
  TgarProfileManager* ProfileManager() const { return FProfileManager.get(); }

  virtual void ShowDocumentAccessDenied(int Operation, const std::string& DocumentName) = 0;
  virtual void ShowAccessDenied(const std::string& Message) = 0;

protected:
  virtual std::shared_ptr<TgarCustomApplicationFramework> CreateApplicationFramework() = 0;
  virtual std::shared_ptr<TgarLanguageManager> CreateLanguageManager();
  virtual std::shared_ptr<TgarProfileManager> CreateProfileManager();

private:
  // Freed last created first.
  std::shared_ptr<TgarCustomApplicationFramework> FApplicationFramework;
  std::shared_ptr<TgarLanguageManager> FLanguageManager;
  std::shared_ptr<TgarProfileManager> FProfileManager;
};

class TgarCustomClientSession {
public:
  // With CreateSessionData, one object of every registered session-data class, in registry order.
  TgarCustomClientSession(TgarCustomClientApplication* Application, bool CreateSessionData);
  virtual ~TgarCustomClientSession();
  TgarCustomClientSession(const TgarCustomClientSession&) = delete;
  TgarCustomClientSession& operator=(const TgarCustomClientSession&) = delete;

  TgarCustomClientApplication* Application() const { return FApplication; }
  bool Opened() const { return FOpened; }
  // With a class, one new object of it; with none, one object of every registered class of which
  // the session holds none yet.
  void AddSessionData(const TgarSessionDataClass* Class);
  // The last object of the class or a subclass; raises when there is none.
  TgarCustomSessionData& FindSessionData(const TgarSessionDataClass& Class) const;
  TComponent& FindPermanentComponent(const TgarPermanentComponentClass& Class) const;
  // Without raising: null when there is none.
  TgarCustomSessionData* LookupSessionData(const TgarSessionDataClass& Class) const;
  template <class T> T* Find() const { return static_cast<T*>(LookupSessionData(T::StaticClass())); }
  TgarCommonSessionData& GetCommonSessionData() const;

  int SessionDataCount() const { return static_cast<int>(FSessionData.size()); }
  TgarCustomSessionData& SessionData(int Index) const { return *FSessionData.at(static_cast<size_t>(Index)); }
  int PermanentComponentCount() const { return static_cast<int>(FPermanentComponents.size()); }
  TComponent& PermanentComponent(int Index) const { return *FPermanentComponents.at(static_cast<size_t>(Index)); }

  virtual void Open();
  virtual void Close();

  // Work of the add-ons that no first screen needs (the reference caches, the user's environment).
  // A session that defers it (the desktop program's, whose desktop shows first) keeps each load, in
  // the order added, until RunDeferredLoads; any other session runs a load at once, inside the
  // add-on procedure that adds it, whose failure it then is.
  void SetDeferLoads(bool Defer) { FDeferLoads = Defer; }
  bool DefersLoads() const { return FDeferLoads; }
  void AddLoad(std::function<void()> Load);
  // Runs the kept loads in order; a failing one is shown through the application's handler and the
  // next one runs. Nothing while the session is not open, and nothing when called by a load (the
  // rest follow it). Close drops the loads not run yet.
  void RunDeferredLoads();
  bool LoadsPending() const { return !FLoads.empty(); }
  bool LoadsRunning() const { return FLoading; }
  // Call, queued to the main loop once the kept loads are done (at once when none are kept or
  // running); dropped by Close.
  void AfterLoads(std::function<void()> Call);

private:
  void FreePermanentComponents();
  std::vector<std::unique_ptr<TgarCustomSessionData>> FSessionData;
  std::vector<std::unique_ptr<TComponent>> FPermanentComponents;
  std::vector<std::function<void()>> FLoads, FAfterLoads;
  TgarCustomClientApplication* FApplication;
  bool FOpened = false;
  bool FDeferLoads = false;
  bool FLoading = false;
};

// The current session's deferred loads, run now for whoever needs their data first (see
// TgarCustomClientSession::RunDeferredLoads).
void RunDeferredSessionLoads();
// Call, once the current session's deferred loads are done (queued to the main loop); without a
// session, queued at once. Work that may wait (the start page) lets the session's data go first.
void AfterDeferredSessionLoads(std::function<void()> Call);

class TgarCustomClientApplication {
public:
  // Becomes the current client application; a second one while the first exists raises.
  TgarCustomClientApplication();
  virtual ~TgarCustomClientApplication();
  TgarCustomClientApplication(const TgarCustomClientApplication&) = delete;
  TgarCustomClientApplication& operator=(const TgarCustomClientApplication&) = delete;

  void Start();
  void Stop();
  bool Started() const { return FStarted; }
  const std::vector<TLoadedAddonPackage>& Packages() const { return FPackages; }

  // The default loads the add-on packages ("*.so") of the application environment's add-on
  // folder under the program's folder, each failing one reported to HandlePackageError, and
  // aborts when loading was stopped; the default StopHook unloads them.
  virtual void StartHook();
  virtual void StopHook();
  virtual void HandlePackageError(const std::string& PackageName, std::exception_ptr Error, bool& Stop) = 0;
  virtual TgarCustomClientSession* GetSession() = 0;
  // Shows an exception (the one being handled when Error is null).
  virtual void HandleException(std::exception_ptr Error = nullptr) = 0;
  // Offers of action lists by kind; kept by no class of this program.
  virtual void AddActionListProvider(int /*Kind*/, const std::function<void*()>& /*Provider*/) {}
  virtual void RemoveActionListProvider(int /*Kind*/, const std::function<void*()>& /*Provider*/) {}

private:
  std::vector<TLoadedAddonPackage> FPackages;
  bool FStarted = false;
};

// The current client application, or null.
TgarCustomClientApplication* GetClientApplication();
// The current session's common data; null without an application or a session.
TgarCommonSessionData* GetCommonSessionData();

void RegisterSessionDataClass(const TgarSessionDataClass& Class);
void UnregisterSessionDataClass(const TgarSessionDataClass& Class);
const std::vector<const TgarSessionDataClass*>& SessionDataClasses();
void RegisterPermanentComponentClass(const TgarPermanentComponentClass& Class);
void UnregisterPermanentComponentClass(const TgarPermanentComponentClass& Class);
void RegisterAddonPermanentComponentProc(TgarAddonPermanentComponentProc Proc);
void UnregisterAddonPermanentComponentProc(TgarAddonPermanentComponentProc Proc);

// The text of the access-denied message of a document operation (0 view ... 4 delete).
std::string FormatDocumentAccessDenied(int Operation, const std::string& DocumentName);

// The session's objects for code that does not know the session: InitializeClientApplication
// installs the framework's lookups of the profile manager, the language manager and the
// application framework, and these two messages; FinalizeClientApplication clears them.
struct TgarSessionAccessHooks {
  std::function<void(int Operation, const std::string& DocumentName)> ShowDocumentAccessDenied;
  std::function<void(const std::string& Message)> ShowAccessDenied;
};
TgarSessionAccessHooks& SessionAccessHooks();
void InitializeClientApplication();
void FinalizeClientApplication();
