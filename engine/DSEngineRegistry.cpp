/*
 * Keeps one process-wide server object that owns a factory for stores, one for cursors and one for
 * writers, and turns a class id into a new object. The Create functions at the end install the
 * server when it is missing, find the factory through GetEngineClassObject and ask it for the
 * typed object. One mutex guards installing and uninstalling. Factory pointers handed out are
 * borrowed from the server and end with UninstallEngine.
 */
#include "engine/DSEngineRegistry.h"

#include "engine/DSBase.h"
#include "engine/DSCursor.h"
#include "engine/DSPacketServices.h"
#include "engine/DSPackets.h"
#include "runtime/pulSysUtils.h"

#include <mutex>

namespace {

// Data4 has eight bytes: a shorter list leaves the rest zero, and a longer one would run past the
// array.
constexpr TGUID G(uint32_t a, uint16_t b, uint16_t c, std::initializer_list<uint8_t> d) {
  TGUID g{a, b, c, {}};
  size_t i = 0;
  for (uint8_t x : d) g.Data4[i++] = x;
  return g;
}

// The platform ids share everything but their first 32 bits, so the map in GetEngineClassObject
// stores just that part.
constexpr TGUID PlatformId(uint32_t First) { return G(First, 0x591C, 0x11D0, {0xBF, 0x52, 0x00, 0x20, 0xAF, 0x32, 0xBD, 0x64}); }

// A function-local static is built on first use, so the engine can be installed while other static
// objects are still being constructed.
std::unique_ptr<TInternalComServer>& ServerHolder() {
  static std::unique_ptr<TInternalComServer> server;
  return server;
}

std::mutex& ServerLock() {
  static std::mutex m;
  return m;
}

}  // namespace

const TGUID IID_IUnknown = G(0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46});
const TGUID IID_IClassFactory = G(0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46});
const TGUID CLSID_DSBase = G(0x9C150A61, 0x36E0, 0x11D3, {0xB5, 0xC1, 0x48, 0x54, 0xE8, 0x28, 0xD2, 0xEB});
const TGUID CLSID_DSCursor = G(0x9C150A63, 0x36E0, 0x11D3, {0xB5, 0xC1, 0x48, 0x54, 0xE8, 0x28, 0xD2, 0xEB});
const TGUID CLSID_DSWriter = G(0x9C150A65, 0x36E0, 0x11D3, {0xB5, 0xC1, 0x48, 0x54, 0xE8, 0x28, 0xD2, 0xEB});

// The factory counts itself in the server and keeps a reference to it, so the server must outlive
// the factory.
TEngineObjectFactory::TEngineObjectFactory(TInternalComServer& Server, const TGUID& ClassId, TKind Kind,
                                           std::string ClassName, std::string Description)
    : FServer(Server), FClassId(ClassId), FKind(Kind), FClassName(std::move(ClassName)),
      FDescription(std::move(Description)) {
  FServer.CountFactory(true);
}

TEngineObjectFactory::~TEngineObjectFactory() { FServer.CountFactory(false); }

bool TEngineObjectFactory::Supports(const TGUID& InterfaceId) const {
  return SameGUID(InterfaceId, IID_IUnknown) || SameGUID(InterfaceId, IID_IClassFactory);
}

// The kind is checked before anything is made, so asking a cursor or writer factory for a store
// costs nothing and gives nullptr.
std::shared_ptr<IDSBase> TEngineObjectFactory::CreateStore() const {
  return FKind == TKind::Store ? TDSBase::New() : nullptr;
}

std::shared_ptr<IDSCursor> TEngineObjectFactory::CreateCursor() const {
  return FKind == TKind::Cursor ? std::make_shared<TDSCursor>() : nullptr;
}

// The writer's maker comes from the packet service table, which can be empty; it is therefore
// tested before the call, and an empty entry gives nullptr.
std::shared_ptr<IDSWriter> TEngineObjectFactory::CreateWriter() const {
  auto make = DSPacketServices().NewWriter;
  return FKind == TKind::Writer && make ? make() : nullptr;
}

// Frees the factories while the server's counters still exist, because a factory's destructor
// calls CountFactory on it.
TInternalComServer::~TInternalComServer() { FFactoryList.clear(); }

void TInternalComServer::AddFactory(std::unique_ptr<TEngineObjectFactory> Factory) {
  FFactoryList.push_back(std::move(Factory));
}

// The first match wins. The pointer stays valid when more factories are added, since the list
// holds owning pointers and the factories themselves do not move.
TEngineObjectFactory* TInternalComServer::FindFactory(const TGUID& ClassId) const {
  for (const auto& f : FFactoryList)
    if (SameGUID(f->ClassId(), ClassId)) return f.get();
  return nullptr;
}

void RegisterEngineFactories(TInternalComServer& Server, const std::string& Prefix, const TGUID& StoreId,
                             const TGUID& CursorId, const TGUID& WriterId) {
  using K = TEngineObjectFactory::TKind;
  Server.AddFactory(std::make_unique<TEngineObjectFactory>(Server, StoreId, K::Store, Prefix + ".DSBase.2",
                                                           "Oxbase_DSBase_class"));
  Server.AddFactory(std::make_unique<TEngineObjectFactory>(Server, CursorId, K::Cursor, Prefix + "DSCursor.2",
                                                           "Oxbase_DSCursor_class"));
  Server.AddFactory(std::make_unique<TEngineObjectFactory>(Server, WriterId, K::Writer, Prefix + "DSWriter",
                                                           "Oxbase_DSWriter_class"));
}

// Safe to repeat: a second call refreshes the packet services and leaves the existing server and
// its factory pointers alone.
void InstallEngine() {
  std::lock_guard<std::mutex> lock(ServerLock());
  // The store's packet and expression operations live in the packet half of the engine; they are
  // put back even when the server is already up (the table may have been emptied since).
  RegisterEnginePacketServices();
  auto& server = ServerHolder();
  if (server) return;
  server = std::make_unique<TInternalComServer>();
  RegisterEngineFactories(*server, "oxbase", CLSID_DSBase, CLSID_DSCursor, CLSID_DSWriter);
}

void UninstallEngine() {
  std::lock_guard<std::mutex> lock(ServerLock());
  ServerHolder().reset();
}

TInternalComServer* EngineServer() { return ServerHolder().get(); }

// An id starting with 0x9E8D2F91 and ending in the platform's shared part becomes CLSID_DSBase. An
// id outside the map is looked up unchanged, which is how the engine's own ids work.
int32_t GetEngineClassObject(const TGUID& ClassId, const TGUID& InterfaceId, TEngineObjectFactory*& Factory) {
  Factory = nullptr;
  TGUID id = ClassId;
  // The platform's class ids of each engine class.
  struct TMap {
    uint32_t First;
    const TGUID* Engine;
  } static const map[] = {{0x9E8D2F81, &CLSID_DSBase},   {0x9E8D2F91, &CLSID_DSBase},   {0x9E8D2FA1, &CLSID_DSBase},
                          {0x9E8D2F83, &CLSID_DSCursor}, {0x9E8D2F93, &CLSID_DSCursor}, {0x9E8D2FA3, &CLSID_DSCursor},
                          {0x9E8D2F85, &CLSID_DSWriter}, {0x9E8D2FA5, &CLSID_DSWriter}};
  for (const auto& m : map)
    if (SameGUID(ClassId, PlatformId(m.First))) id = *m.Engine;
  TInternalComServer* server = EngineServer();
  // Without an installed server the lookup fails like an unknown class; installing is left to the
  // caller.
  TEngineObjectFactory* f = server ? server->FindFactory(id) : nullptr;
  if (!f) return CLASS_E_CLASSNOTAVAILABLE_;
  if (!f->Supports(InterfaceId)) return E_NOINTERFACE_;
  Factory = f;
  return S_OK_;
}

namespace {
// Installs first, so creating objects also works after UninstallEngine. The result code can be
// dropped because a failed lookup leaves f null.
TEngineObjectFactory* FactoryFor(const TGUID& ClassId) {
  InstallEngine();
  TEngineObjectFactory* f = nullptr;
  GetEngineClassObject(ClassId, IID_IClassFactory, f);
  return f;
}
}  // namespace

std::shared_ptr<IDSBase> CreateEngineStore() {
  auto* f = FactoryFor(CLSID_DSBase);
  return f ? f->CreateStore() : nullptr;
}

std::shared_ptr<IDSCursor> CreateEngineCursor() {
  auto* f = FactoryFor(CLSID_DSCursor);
  return f ? f->CreateCursor() : nullptr;
}

std::shared_ptr<IDSWriter> CreateEngineWriter() {
  auto* f = FactoryFor(CLSID_DSWriter);
  return f ? f->CreateWriter() : nullptr;
}
