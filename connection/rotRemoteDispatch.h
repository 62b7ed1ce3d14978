// Late-bound calls to server objects over a block transport, and the server's side of them.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "connection/pulBlockTransport.h"
#include "connection/rotWireVariant.h"

// The server's class identifier that a connect names.
inline constexpr TGUID rotAppServerClassID = {0x841D6DB7, 0x5196, 0x4056, {0x84, 0x5F, 0x87, 0xF3, 0xA8, 0xA4, 0xB5, 0x3B}};

// One link to a server: the transport and the proxies of the server's objects share it.
class TrotRemoteChannel : public IrotDispatchTable, public std::enable_shared_from_this<TrotRemoteChannel> {
public:
  explicit TrotRemoteChannel(std::shared_ptr<IpulBlockTransport> Transport);
  // Opens the transport and asks for the server object of ClassID.
  std::shared_ptr<IrotDispatch> Connect(const TGUID& ClassID = rotAppServerClassID);
  TpulDataBlock Exchange(TpulDataBlock Request);
  void Close();
  bool Connected() const;
  // Client objects do not travel to the server.
  int32_t StoreDispatch(const std::shared_ptr<IInterface>& Object) override;
  Variant DispatchFor(int32_t Id) override;

private:
  std::shared_ptr<IpulBlockTransport> FTransport;
  mutable std::mutex FLock; // one exchange at a time
};

// The client's proxy of one server object.
class TrotRemoteDispatch : public IrotDispatch {
public:
  TrotRemoteDispatch(std::shared_ptr<TrotRemoteChannel> Channel, int32_t Id) : FChannel(std::move(Channel)), FId(Id) {}
  ~TrotRemoteDispatch() override; // tells the server; errors are ignored
  Variant Invoke(int32_t DispID, std::vector<Variant>& Args, const std::vector<bool>& ByRef) override;
  int32_t Id() const { return FId; }

private:
  std::shared_ptr<TrotRemoteChannel> FChannel;
  int32_t FId;
};

// Server side: the objects one link holds, by id.
class TrotServerObjectTable : public IrotDispatchTable {
public:
  int32_t StoreDispatch(const std::shared_ptr<IInterface>& Object) override;
  Variant DispatchFor(int32_t Id) override;
  std::shared_ptr<IrotDispatch> Find(int32_t Id);
  void Release(int32_t Id);
  size_t Count();

private:
  std::mutex FLock;
  std::map<int32_t, std::shared_ptr<IInterface>> FObjects;
  int32_t FNextId = 1;
};

// Answers one block for a link: connect creates the root object through CreateRoot, invoke runs
// on the named object, release drops it. Errors raise (the front turns them into error blocks).
using TrotRootFactory = std::function<std::shared_ptr<IrotDispatch>()>;
// MaxValues limits the values an invoke request may make (see TrotWireReader::SetMaxValues).
std::optional<TpulDataBlock> HandleServerBlock(const TpulDataBlock& Request, TrotServerObjectTable& Objects,
                                               const TrotRootFactory& CreateRoot, uint64_t MaxValues = UINT64_MAX);

// A GUID's 16 bytes in memory order, and back.
void GuidToBytes(const TGUID& G, uint8_t* Out);
TGUID GuidFromBytes(const uint8_t* In);
