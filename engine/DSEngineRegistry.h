// The engine's class factories: a plain in-process registry through which client datasets obtain
// new stores, cursors and writers. Nothing is registered with the operating system.
#pragma once

#include "engine/DSIntf.h"
#include "runtime/Variant.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TInternalComServer;

// The interface identifiers a factory answers.
extern const TGUID IID_IUnknown;
extern const TGUID IID_IClassFactory;

// Result codes of the class-object lookup.
constexpr int32_t S_OK_ = 0;
constexpr int32_t CLASS_E_CLASSNOTAVAILABLE_ = int32_t(0x80040111);
constexpr int32_t E_NOINTERFACE_ = int32_t(0x80004002);

// One engine class: its id, names and the way to make a new object.
class TEngineObjectFactory {
public:
  enum class TKind { Store, Cursor, Writer };
  TEngineObjectFactory(TInternalComServer& Server, const TGUID& ClassId, TKind Kind, std::string ClassName,
                       std::string Description);
  ~TEngineObjectFactory();

  const TGUID& ClassId() const { return FClassId; }
  TKind Kind() const { return FKind; }
  const std::string& ClassName() const { return FClassName; }
  const std::string& Description() const { return FDescription; }
  bool Supports(const TGUID& InterfaceId) const;
  // A new object of the class; the typed forms answer nullptr for another kind.
  std::shared_ptr<IDSBase> CreateStore() const;
  std::shared_ptr<IDSCursor> CreateCursor() const;
  std::shared_ptr<IDSWriter> CreateWriter() const;

private:
  TInternalComServer& FServer;
  TGUID FClassId;
  TKind FKind;
  std::string FClassName;
  std::string FDescription;
};

// The private server object that owns the factories.
class TInternalComServer {
public:
  TInternalComServer() = default;
  ~TInternalComServer();
  std::string ServerName() const { return "Oxbase"; }
  std::string HelpFileName() const { return {}; }
  void SetHelpFileName(const std::string&) {}
  std::string ServerFileName() const { return {}; }
  std::string ServerKey() const { return {}; }
  bool StartSuspended() const { return false; }
  int32_t ObjectCount() const { return FObjects; }
  int32_t FactoryCount() const { return FFactories; }
  void CountObject(bool Created) { FObjects += Created ? 1 : -1; }
  void CountFactory(bool Created) { FFactories += Created ? 1 : -1; }

  void AddFactory(std::unique_ptr<TEngineObjectFactory> Factory);
  TEngineObjectFactory* FindFactory(const TGUID& ClassId) const;

private:
  std::atomic<int32_t> FObjects{0};
  std::atomic<int32_t> FFactories{0};
  std::vector<std::unique_ptr<TEngineObjectFactory>> FFactoryList;
};

extern const TGUID CLSID_DSBase;    // {9C150A61-36E0-11D3-B5C1-4854E828D2EB}
extern const TGUID CLSID_DSCursor;  // {9C150A63-36E0-11D3-B5C1-4854E828D2EB}
extern const TGUID CLSID_DSWriter;  // {9C150A65-36E0-11D3-B5C1-4854E828D2EB}

// Creates the process's server object on the first call and registers the three factories.
void InstallEngine();
// Frees the server object and its factories (the engine unit's shutdown).
void UninstallEngine();
TInternalComServer* EngineServer();
void RegisterEngineFactories(TInternalComServer& Server, const std::string& Prefix, const TGUID& StoreId,
                             const TGUID& CursorId, const TGUID& WriterId);
// The factory for a class id (the platform's ids are mapped to the engine's): 0; 0x80040111 and a
// cleared Factory when there is none; 0x80004002 when the factory lacks the interface.
int32_t GetEngineClassObject(const TGUID& ClassId, const TGUID& InterfaceId, TEngineObjectFactory*& Factory);

// Shortcuts for client datasets: a new store, cursor or writer of the installed engine.
std::shared_ptr<IDSBase> CreateEngineStore();
std::shared_ptr<IDSCursor> CreateEngineCursor();
std::shared_ptr<IDSWriter> CreateEngineWriter();
