/*
 * Carries calls on server objects across a block transport, with both the client's and the
 * server's half. On the client, a channel connects, receives the id of the root object and wraps
 * it in a proxy; the proxy sends its id with each invoke and a release when it is destroyed. On
 * the server, HandleServerBlock looks the id up in the link's object table and runs the call.
 * Objects passed back are stored in that table and travel as ids, which DispatchFor turns into
 * proxies again on the client.
 */
#include "connection/rotRemoteDispatch.h"

#include <cstring>

void GuidToBytes(const TGUID& G, uint8_t* Out) {
  // Each field is copied in the machine's own byte order. On a little-endian machine Data1
  // 0x841D6DB7 becomes B7 6D 1D 84, so both ends must agree on the order.
  std::memcpy(Out, &G.Data1, 4);
  std::memcpy(Out + 4, &G.Data2, 2);
  std::memcpy(Out + 6, &G.Data3, 2);
  std::memcpy(Out + 8, G.Data4, 8);
}

TGUID GuidFromBytes(const uint8_t* In) {
  TGUID g;
  std::memcpy(&g.Data1, In, 4);
  std::memcpy(&g.Data2, In + 4, 2);
  std::memcpy(&g.Data3, In + 6, 2);
  std::memcpy(g.Data4, In + 8, 8);
  return g;
}

TrotRemoteChannel::TrotRemoteChannel(std::shared_ptr<IpulBlockTransport> Transport) : FTransport(std::move(Transport)) {}

TpulDataBlock TrotRemoteChannel::Exchange(TpulDataBlock Request) {
  // The lock spans request and answer, so calls from several threads cannot mix up their answers.
  std::lock_guard guard(FLock);
  return FTransport->Exchange(std::move(Request));
}

void TrotRemoteChannel::Close() {
  std::lock_guard guard(FLock);
  FTransport->Close();
}

bool TrotRemoteChannel::Connected() const {
  std::lock_guard guard(FLock);
  return FTransport->Connected();
}

std::shared_ptr<IrotDispatch> TrotRemoteChannel::Connect(const TGUID& ClassID) {
  TpulDataBlock req;
  req.Kind = TpulBlockKind::Connect;
  req.Body.resize(16);
  GuidToBytes(ClassID, req.Body.data());
  {
    // The inner scope releases FLock before Exchange takes it again; the mutex is not recursive,
    // so holding it here would deadlock.
    std::lock_guard guard(FLock);
    FTransport->Open();
  }
  auto answer = Exchange(std::move(req));
  TrotWireReader r(answer.Body.data(), answer.Body.size());
  Variant id = r.ReadVariant();
  // The server numbers its objects from 1, so zero, a negative id or another variant type is
  // refused.
  if (id.VarType() != varInteger || id.RawInt64() <= 0) throw EInterpreterError("Неверные данные варианта");
  return std::make_shared<TrotRemoteDispatch>(shared_from_this(), static_cast<int32_t>(id.RawInt64()));
}

int32_t TrotRemoteChannel::StoreDispatch(const std::shared_ptr<IInterface>&) {
  throw EInterpreterError("Неподдерживаемый вариантный тип: 0009");
}

Variant TrotRemoteChannel::DispatchFor(int32_t Id) {
  return Variant(std::static_pointer_cast<IDispatch>(std::make_shared<TrotRemoteDispatch>(shared_from_this(), Id)));
}

TrotRemoteDispatch::~TrotRemoteDispatch() {
  // An exception must not leave a destructor, so failures are swallowed, and nothing is sent once
  // the link is closed.
  try {
    if (!FChannel->Connected()) return;
    TpulDataBlock req;
    req.Kind = TpulBlockKind::Release;
    req.Body.resize(4);
    std::memcpy(req.Body.data(), &FId, 4);
    FChannel->Exchange(std::move(req));
  } catch (...) {
  }
}

Variant TrotRemoteDispatch::Invoke(int32_t DispID, std::vector<Variant>& Args, const std::vector<bool>& ByRef) {
  TrotInvokeRequest r;
  r.DispID = DispID;
  r.Args = Args;
  r.ByRef = ByRef;
  // Missing flags become false and surplus ones are cut, so there is one flag for each argument,
  // both when encoding and when reading the answer.
  r.ByRef.resize(Args.size());
  TpulDataBlock req;
  req.Kind = TpulBlockKind::Invoke;
  req.Body.resize(4);
  // The body starts with the object's id in 4 bytes, followed by the encoded request;
  // HandleServerBlock splits it at the same place.
  std::memcpy(req.Body.data(), &FId, 4);
  auto body = EncodeInvokeRequest(r, FChannel.get());
  req.Body.insert(req.Body.end(), body.begin(), body.end());
  auto answer = FChannel->Exchange(std::move(req));
  TrotWireReader reader(answer.Body.data(), answer.Body.size(), FChannel.get());
  return DecodeInvokeAnswer(reader, Args, r.ByRef, true);
}

int32_t TrotServerObjectTable::StoreDispatch(const std::shared_ptr<IInterface>& Object) {
  std::lock_guard guard(FLock);
  // Ids only count up and are not reused after a release. An object stored twice gets two ids, and
  // releasing one leaves the other valid.
  int32_t id = FNextId++;
  FObjects[id] = Object;
  return id;
}

Variant TrotServerObjectTable::DispatchFor(int32_t Id) {
  auto obj = Find(Id);
  if (!obj) throw EInterpreterError("Объект сервера не найден");
  return Variant(std::static_pointer_cast<IDispatch>(obj));
}

std::shared_ptr<IrotDispatch> TrotServerObjectTable::Find(int32_t Id) {
  std::lock_guard guard(FLock);
  auto it = FObjects.find(Id);
  // The result is also null when the stored object does not support IrotDispatch, so callers see
  // it as not found.
  return it == FObjects.end() ? nullptr : std::dynamic_pointer_cast<IrotDispatch>(it->second);
}

void TrotServerObjectTable::Release(int32_t Id) {
  std::lock_guard guard(FLock);
  FObjects.erase(Id);
}

size_t TrotServerObjectTable::Count() {
  std::lock_guard guard(FLock);
  return FObjects.size();
}

std::optional<TpulDataBlock> HandleServerBlock(const TpulDataBlock& Request, TrotServerObjectTable& Objects,
                                               const TrotRootFactory& CreateRoot, uint64_t MaxValues) {
  TpulDataBlock answer;
  answer.Kind = TpulBlockKind::Result;
  TrotWireWriter w(&Objects);
  switch (Request.Kind) {
  case TpulBlockKind::Connect: {
    // The size is tested first because GuidFromBytes reads 16 bytes without a check of its own.
    if (Request.Body.size() != 16 || !(GuidFromBytes(Request.Body.data()) == rotAppServerClassID))
      throw EInterpreterError("Класс сервера приложений не зарегистрирован");
    w.WriteVariant(Variant(static_cast<int>(Objects.StoreDispatch(CreateRoot()))));
    break;
  }
  case TpulBlockKind::Invoke: {
    if (Request.Body.size() < 4) throw EpulDataBlockError("Неверный пакет данных: блок усечен");
    int32_t id;
    std::memcpy(&id, Request.Body.data(), 4);
    auto target = Objects.Find(id);
    if (!target) throw EInterpreterError("Объект сервера не найден");
    TrotWireReader r(Request.Body.data() + 4, Request.Body.size() - 4, &Objects);
    // The limit has to be set before decoding starts, as decoding is what creates the values.
    r.SetMaxValues(MaxValues);
    TrotInvokeRequest call = DecodeInvokeRequest(r);
    answer.Body = ExecuteInvokeRequest(*target, call, &Objects);
    return answer;
  }
  case TpulBlockKind::Release: {
    if (Request.Body.size() == 4) {
      int32_t id;
      std::memcpy(&id, Request.Body.data(), 4);
      Objects.Release(id);
    }
    // A release gets no answer block. A body of another size is ignored, and so is an id that is
    // not in the table.
    return std::nullopt;
  }
  default:
    throw EpulDataBlockError("Неверный пакет данных: неожиданный вид пакета");
  }
  answer.Body = std::move(w.Data());
  return answer;
}
