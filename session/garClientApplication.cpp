/*
 * Holds the process-wide registries of session-data classes, permanent-component classes and
 * add-on procedures, and turns their entries into the objects of a session. Session data is made
 * when the session is constructed; Open then opens it, makes the permanent components and runs the
 * add-on procedures, and Close and the destructor work backwards. Loads that add-ons put off wait
 * in the session until RunDeferredLoads. Code that knows no session reaches it through the one
 * current application, which the application's constructor sets and its destructor clears.
 */
#include "session/garClientApplication.h"
#include "runtime/pulStrUtils.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "framework/garAppEnvironment.h"
#include "framework/garAppFramework.h"
#include "framework/garLanguageManager.h"
#include "framework/garProfileManager.h"
#include "runtime/pulMainThread.h"
#include "runtime/pulStartTrace.h"

namespace {

// The lists hold bare pointers and entries are compared by address, so a registered descriptor
// must outlive its registration.
struct TRegistries {
  std::vector<const TgarSessionDataClass*> SessionData;
  std::vector<const TgarPermanentComponentClass*> PermanentComponents;
  std::vector<TgarAddonPermanentComponentProc> AddonProcs;
};

// Built on the first call, so a registration made during static initialisation of another unit
// finds the lists ready.
TRegistries& Registries() {
  static TRegistries r;
  return r;
}

// Returns the pointer by reference so that the application's constructor and destructor can assign
// it.
TgarCustomClientApplication*& CurrentApplication() {
  static TgarCustomClientApplication* app = nullptr;
  return app;
}

std::string Format2(std::string Pattern, const std::string& A, const std::string& B) {
  return Format1(Format1(std::move(Pattern), A), B);
}

} // namespace

// A class counts as inheriting from itself. TgarCommonSessionData asked about
// TgarCustomSessionData matches at the second step; asked the other way round, the walk reaches
// the null Parent and gives false.
bool TgarSessionDataClass::InheritsFrom(const TgarSessionDataClass& Other) const {
  for (auto* c = this; c; c = c->Parent)
    if (c == &Other) return true;
  return false;
}

// ---- session data ----------------------------------------------------------------------------

const TgarSessionDataClass& TgarCustomSessionData::StaticClass() {
  static const TgarSessionDataClass c{"TgarCustomSessionData", nullptr, nullptr,
                                      [](const TgarSessionDataClass&) { return false; }};
  return c;
}

const TgarSessionDataClass& TgarCommonSessionData::StaticClass() {
  static const TgarSessionDataClass c{"TgarCommonSessionData", &TgarCustomSessionData::StaticClass(), nullptr,
                                      [](const TgarSessionDataClass&) { return false; }};
  return c;
}

// Drops the parts in the reverse of their creation. They are shared pointers, so a part still held
// elsewhere outlives this object.
TgarCommonSessionData::~TgarCommonSessionData() {
  FProfileManager.reset();
  FLanguageManager.reset();
  FApplicationFramework.reset();
}

std::shared_ptr<TgarLanguageManager> TgarCommonSessionData::CreateLanguageManager() {
  return std::make_shared<TgarLanguageManager>();
}

std::shared_ptr<TgarProfileManager> TgarCommonSessionData::CreateProfileManager() {
  return std::make_shared<TgarProfileManager>();
}

// The factories are virtual, one of them pure, so they cannot run from the constructor. Each part
// is stored before the next factory runs: a factory can use the parts made earlier, while the
// accessors of later ones still give null.
void TgarCommonSessionData::AfterConstruction() {
  FApplicationFramework = CreateApplicationFramework();
  FLanguageManager = CreateLanguageManager();
  FProfileManager = CreateProfileManager();
}

// ---- session -----------------------------------------------------------------------------------

TgarCustomClientSession::TgarCustomClientSession(TgarCustomClientApplication* Application, bool CreateSessionData)
    : FApplication(Application) {
  if (!CreateSessionData) return;
  // The destructor does not run for a constructor that throws, so the objects already made are
  // freed here to keep the order.
  try {
    // Loops over a copy, so a class registered or removed while objects are being made does not
    // invalidate the iteration.
    for (auto* c : std::vector(Registries().SessionData)) AddSessionData(c);
  } catch (...) {
    // What was made goes last made first, as at destruction.
    while (!FSessionData.empty()) FSessionData.pop_back();
    throw;
  }
}

TgarCustomClientSession::~TgarCustomClientSession() {
  // Components go before the session data they may be using. Close is not called from here.
  FreePermanentComponents();
  while (!FSessionData.empty()) FSessionData.pop_back();
}

void TgarCustomClientSession::AddSessionData(const TgarSessionDataClass* Class) {
  if (!Class) {
    for (auto* c : std::vector(Registries().SessionData)) {
      bool held = false;
      // Compares the exact class, so a held subclass object does not stand in for its registered
      // base. New objects go to the end: with three classes registered and only the second held,
      // the order becomes second, first, third.
      for (auto& d : FSessionData) held = held || &d->ClassType() == c;
      if (!held) AddSessionData(c);
    }
    return;
  }
  if (!Class->Create) throw EgarClientApplicationError(Format1("Невозможно создать абстрактный класс '%s'", Class->Name));
  // The object joins the list before AfterConstruction, so its factories can already find it
  // through the session. It is not opened here.
  FSessionData.push_back(Class->Create(*this));
  FSessionData.back()->AfterConstruction();
}

TgarCustomSessionData* TgarCustomClientSession::LookupSessionData(const TgarSessionDataClass& Class) const {
  // Searching from the end lets a class registered later take the place of an earlier one with the
  // same base.
  for (auto it = FSessionData.rbegin(); it != FSessionData.rend(); ++it)
    if ((*it)->ClassType().InheritsFrom(Class)) return it->get();
  return nullptr;
}

TgarCustomSessionData& TgarCustomClientSession::FindSessionData(const TgarSessionDataClass& Class) const {
  if (auto* d = LookupSessionData(Class)) return *d;
  throw EgarClientApplicationError(Format2("%s класса '%s' не найден", "SessionData", Class.Name));
}

TComponent& TgarCustomClientSession::FindPermanentComponent(const TgarPermanentComponentClass& Class) const {
  for (auto it = FPermanentComponents.rbegin(); it != FPermanentComponents.rend(); ++it)
    if (Class.IsInstance(**it)) return **it;
  throw EgarClientApplicationError(Format2("%s класса '%s' не найден", "PermanentComponent", Class.Name));
}

TgarCommonSessionData& TgarCustomClientSession::GetCommonSessionData() const {
  // The cast relies on each ClassType override naming a descriptor whose Parent chain mirrors the
  // C++ bases.
  return static_cast<TgarCommonSessionData&>(FindSessionData(TgarCommonSessionData::StaticClass()));
}

void TgarCustomClientSession::Open() {
  // Indexed, with the size read again each round, because an Open may add session data; what it
  // adds is opened by this same loop. An exception here leaves the method, so no components are
  // made and the session stays unopened.
  for (size_t i = 0; i < FSessionData.size(); ++i) FSessionData[i]->Open();
  StartTraceStamp("session data opened (log-in)");
  // Must be called inside a catch block, where current_exception still has the exception.
  auto handle = [this] {
    if (FApplication) FApplication->HandleException(std::current_exception());
    else HandleExceptionProc(std::current_exception());
  };
  // Unlike session data, a component that fails is reported and the next one is still made.
  for (auto* c : std::vector(Registries().PermanentComponents)) {
    try {
      FPermanentComponents.push_back(c->Create());
    } catch (...) {
      handle();
    }
  }
  for (auto proc : std::vector(Registries().AddonProcs)) {
    try {
      // Owned here until handed over, so a component set by a procedure that then throws is freed.
      // A procedure that makes none leaves it null.
      std::unique_ptr<TComponent> component;
      proc(*this, component);
      if (component) FPermanentComponents.push_back(std::move(component));
    } catch (...) {
      handle();
    }
    StartTraceStamp("add-on procedure");
  }
  // Set last, so a RunDeferredLoads call made by an add-on procedure during Open does nothing.
  FOpened = true;
}

void TgarCustomClientSession::FreePermanentComponents() {
  while (!FPermanentComponents.empty()) FPermanentComponents.pop_back();
}

void TgarCustomClientSession::AddLoad(std::function<void()> Load) {
  // Checked when the load is added: turning deferral off later leaves the loads already kept
  // waiting.
  if (FDeferLoads)
    FLoads.push_back(std::move(Load));
  else
    Load();
}

void TgarCustomClientSession::RunDeferredLoads() {
  if (!FOpened || FLoading) return;
  FLoading = true;
  // Clears the flag even if the exception handler itself throws; left set, it would block every
  // later run.
  struct TDone {
    bool& Loading;
    ~TDone() { Loading = false; }
  } Done{FLoading};
  while (!FLoads.empty()) {
    // Taken out of the list before it runs, because a load may add further loads or close the
    // session, and either changes FLoads. Loads added meanwhile are run by this same loop.
    std::function<void()> Load = std::move(FLoads.front());
    FLoads.erase(FLoads.begin());
    try {
      Load();
    } catch (...) {
      if (FApplication)
        FApplication->HandleException(std::current_exception());
      else
        HandleExceptionProc(std::current_exception());
    }
  }
  for (auto& Call : std::exchange(FAfterLoads, {})) Queue(std::move(Call));
}

void TgarCustomClientSession::AfterLoads(std::function<void()> Call) {
  // Both tests are needed: the last load is already out of FLoads while it runs, so an empty list
  // alone does not mean the loads are done.
  if (FLoads.empty() && !FLoading)
    Queue(std::move(Call));
  else
    FAfterLoads.push_back(std::move(Call));
}

void RunDeferredSessionLoads() {
  TgarCustomClientApplication* App = GetClientApplication();
  // Loads run on the main thread only; a call from another thread returns without running or
  // awaiting them.
  if (TgarCustomClientSession* Session = App ? App->GetSession() : nullptr)
    if (Session->LoadsPending() && IsMainThread()) Session->RunDeferredLoads();
}

void AfterDeferredSessionLoads(std::function<void()> Call) {
  TgarCustomClientApplication* App = GetClientApplication();
  if (TgarCustomClientSession* Session = App ? App->GetSession() : nullptr)
    Session->AfterLoads(std::move(Call));
  else
    Queue(std::move(Call));
}

void TgarCustomClientSession::Close() {
  // Dropping the loads first also ends a RunDeferredLoads loop when Close is called from within a
  // load. Calls already passed to Queue are not withdrawn here.
  FLoads.clear();
  FAfterLoads.clear();
  FOpened = false;
  FreePermanentComponents();
  // Objects are closed but stay in the list until the session is destroyed.
  for (auto it = FSessionData.rbegin(); it != FSessionData.rend(); ++it) (*it)->Close();
}

// ---- application -------------------------------------------------------------------------------

TgarCustomClientApplication::TgarCustomClientApplication() {
  if (CurrentApplication()) throw EgarClientApplicationError("garApplication уже существует");
  CurrentApplication() = this;
}

TgarCustomClientApplication::~TgarCustomClientApplication() {
  if (CurrentApplication() == this) CurrentApplication() = nullptr;
}

void TgarCustomClientApplication::Start() {
  // The flag follows the hook, so a hook that throws leaves the application not started.
  StartHook();
  FStarted = true;
}

void TgarCustomClientApplication::Stop() {
  StopHook();
  FStarted = false;
}

void TgarCustomClientApplication::StartHook() {
  auto* environment = ApplicationEnvironment();
  std::string folder;
  if (environment) environment->GetAddOnFolder(folder);
  // Also covers a missing environment, which leaves the folder empty; past this line environment
  // is not null.
  if (folder.empty()) return;
  // The add-on folder lies under the program's folder; the program's folder is the system one.
  std::string program = std::filesystem::path(environment->GetModule()).parent_path().string();
  // With the program in /opt/app, a folder "addons" becomes /opt/app/addons; an absolute folder is
  // used as given.
  if (std::filesystem::path(folder).is_relative()) folder = (std::filesystem::path(program) / folder).string();
  if (!LoadAddonPackages(folder, program, FPackages, "*.so",
                         [this](const std::string& Name, std::exception_ptr Error, bool& Stop) {
                           HandlePackageError(Name, Error, Stop);
                         }))
    Abort();
}

void TgarCustomClientApplication::StopHook() { UnloadAddonPackages(FPackages); }

TgarCustomClientApplication* GetClientApplication() { return CurrentApplication(); }

TgarCommonSessionData* GetCommonSessionData() {
  auto* app = CurrentApplication();
  auto* session = app ? app->GetSession() : nullptr;
  return session ? session->Find<TgarCommonSessionData>() : nullptr;
}

// ---- registries ----------------------------------------------------------------------------------

void RegisterSessionDataClass(const TgarSessionDataClass& Class) {
  auto& list = Registries().SessionData;
  if (std::find(list.begin(), list.end(), &Class) != list.end())
    throw EgarClientApplicationError(Format1("SessionData класса '%s' уже зарегистрирован", Class.Name));
  // Before the first registered class that needs the new one.
  size_t index = list.size();
  // With classes "Common" and "Reports" listed and "Reports" needing the new one, index becomes 1
  // and the order Common, new, Reports. If none needs it, it goes last.
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i]->DependsOn && list[i]->DependsOn(Class)) {
      index = i;
      break;
    }
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), &Class);
  // The new class must not need anything from its place on.
  for (size_t i = index; i < list.size(); ++i)
    if (Class.DependsOn && Class.DependsOn(*list[i]))
      throw EgarClientApplicationError(Format1("Невозможно разрешить зависимость SessionData класса '%s'", Class.Name));
}

// Removing a class that is not registered does nothing, and objects that sessions already hold are
// untouched.
void UnregisterSessionDataClass(const TgarSessionDataClass& Class) { std::erase(Registries().SessionData, &Class); }

const std::vector<const TgarSessionDataClass*>& SessionDataClasses() { return Registries().SessionData; }

void RegisterPermanentComponentClass(const TgarPermanentComponentClass& Class) {
  auto& list = Registries().PermanentComponents;
  if (std::find(list.begin(), list.end(), &Class) != list.end())
    throw EgarClientApplicationError(Format1("PermanentComponent класса '%s' уже зарегистрирован", Class.Name));
  // Registration order is the order in which Open makes the components.
  list.push_back(&Class);
}

void UnregisterPermanentComponentClass(const TgarPermanentComponentClass& Class) {
  std::erase(Registries().PermanentComponents, &Class);
}

void RegisterAddonPermanentComponentProc(TgarAddonPermanentComponentProc Proc) {
  auto& list = Registries().AddonProcs;
  if (std::find(list.begin(), list.end(), Proc) != list.end())
    throw EgarClientApplicationError("Такая процедура AddonPermanentComponentProc уже зарегистрирована");
  // Procedures run in this order, after all the permanent components have been tried.
  list.push_back(Proc);
}

void UnregisterAddonPermanentComponentProc(TgarAddonPermanentComponentProc Proc) { std::erase(Registries().AddonProcs, Proc); }

std::string FormatDocumentAccessDenied(int Operation, const std::string& DocumentName) {
  static const char* const texts[] = {"Просмотр документа '%s' запрещен", "Изменение документа '%s' запрещено",
                                      "Создание нового документа '%s' запрещено", "Копирование документа '%s' запрещено",
                                      "Удаление документа '%s' запрещено"};
  // An unknown operation gets the viewing text: 3 picks the copying message, 7 falls back to entry
  // 0. The upper bound must follow the size of the table.
  if (Operation < 0 || Operation > 4) Operation = 0;
  return Format1(texts[Operation], DocumentName);
}

// Both hooks are empty until InitializeClientApplication and again after
// FinalizeClientApplication; calling an empty std::function throws, so test it first.
TgarSessionAccessHooks& SessionAccessHooks() {
  static TgarSessionAccessHooks h;
  return h;
}

void InitializeClientApplication() {
  // The lambdas look the session up at each call instead of capturing it, so they follow a change
  // of session and give null when there is none.
  SetProfileManagerLookup([] {
    auto* d = GetCommonSessionData();
    return d ? d->ProfileManager() : nullptr;
  });
  SetLanguageManagerLookup([] {
    auto* d = GetCommonSessionData();
    return d ? d->LanguageManager() : nullptr;
  });
  SetApplicationFrameworkAccessor([] {
    auto* d = GetCommonSessionData();
    return d ? d->ApplicationFramework() : nullptr;
  });
  auto& h = SessionAccessHooks();
  // Without a session the message is dropped silently.
  h.ShowDocumentAccessDenied = [](int Operation, const std::string& Name) {
    if (auto* d = GetCommonSessionData()) d->ShowDocumentAccessDenied(Operation, Name);
  };
  h.ShowAccessDenied = [](const std::string& Message) {
    if (auto* d = GetCommonSessionData()) d->ShowAccessDenied(Message);
  };
}

void FinalizeClientApplication() {
  // Assigning a fresh structure empties both hooks at once.
  SessionAccessHooks() = TgarSessionAccessHooks();
  SetProfileManagerLookup(nullptr);
  SetLanguageManagerLookup(nullptr);
  SetApplicationFrameworkAccessor(nullptr);
}
