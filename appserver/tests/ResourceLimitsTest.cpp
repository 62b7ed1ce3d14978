// What one peer or one account can take of the stand-in: expanded and counted requests before a
// session, the update call's answer, connections and sessions per address and per account, places
// that a closed session gives back, and requests that trickle in.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>

#include "appserver/tests/TestSockets.h"
#include "connection/pulBlockTransport.h"
#include "runtime/pulVerInfo.h"
#include "connection/pulWebTransport.h"
#include "connection/rotDataInterceptor.h"
#include "connection/rotRemoteDispatch.h"
#include "appserver/tests/TestFronts.h"
#include "protocol/protSession.h"

namespace {

namespace fs = std::filesystem;
using TClock = std::chrono::steady_clock;

TpulDataBlock Block(TpulBlockKind Kind, std::vector<uint8_t> Body = {}) {
  TpulDataBlock b;
  b.Kind = Kind;
  b.Body = std::move(Body);
  return b;
}

std::vector<uint8_t> ConnectBody() {
  std::vector<uint8_t> id(16);
  GuidToBytes(rotAppServerClassID, id.data());
  return id;
}

// A transport of either front that sends blocks as they are given (no interceptor of its own).
std::unique_ptr<IpulBlockTransport> RawTransport(const TFrontServer& S, bool Web) {
  if (Web) {
    TpulWebSettings settings;
    settings.URL = "http://127.0.0.1:" + std::to_string(S.Http->Port()) + "/";
    return std::make_unique<TpulWinInetWebTransport>(settings);
  }
  return std::make_unique<TpulSocketTransport>("", "127.0.0.1", S.Socket->Port(), false);
}

// The root object's id on a fresh link of the transport.
int32_t ConnectRoot(IpulBlockTransport& T) {
  TpulDataBlock answer = T.Exchange(Block(TpulBlockKind::Connect, ConnectBody()));
  TrotWireReader r(answer.Body.data(), answer.Body.size());
  return r.ReadVariant().AsInteger();
}

// An invoke block of the root calling DispID with Args.
TpulDataBlock InvokeBlock(int32_t Root, int32_t DispID, std::vector<Variant> Args) {
  TrotInvokeRequest request;
  request.DispID = DispID;
  request.Args = std::move(Args);
  request.ByRef.assign(request.Args.size(), false);
  std::vector<uint8_t> body(4);
  std::memcpy(body.data(), &Root, 4);
  auto encoded = EncodeInvokeRequest(request, nullptr);
  body.insert(body.end(), encoded.begin(), encoded.end());
  return Block(TpulBlockKind::Invoke, body);
}

std::string ExchangeError(IpulBlockTransport& T, const TpulDataBlock& B) {
  try {
    T.Exchange(B);
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

// Everything the peer sends until it closes (deadline only against a hang).
std::string ReadToEnd(int Socket) {
  std::string got;
  auto start = TClock::now();
  while (TClock::now() - start < std::chrono::seconds(60)) {
    pollfd p{Socket, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buf[4096];
    ssize_t n = recv(Socket, buf, sizeof buf, 0);
    if (n <= 0) break;
    got.append(buf, static_cast<size_t>(n));
  }
  return got;
}

template <typename F>
bool WaitFor(F Condition) {
  auto start = TClock::now();
  while (!Condition()) {
    if (TClock::now() - start > std::chrono::seconds(60)) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

} // namespace

// Before a session, a compressed request may expand no further than a plain one may be, and a
// small request may not make more values than a log-in needs.
TEST(ResourceLimits, RequestsBeforeASessionAreSmallOnceExpandedAndCounted) {
  TFrontServer local("limits_expand");
  for (bool web : {false, true}) {
    SCOPED_TRACE(web ? "web" : "socket");
    auto t = RawTransport(local, web);
    const int32_t root = ConnectRoot(*t);
    // 4 MiB of zeros: a few KiB compressed.
    TpulDataBlock bomb = Block(TpulBlockKind::Invoke, std::vector<uint8_t>(4u << 20, 0));
    TrotDataInterceptor().Compress(bomb.Body);
    bomb.Flags = pulBlockIntercepted;
    ASSERT_LT(bomb.Body.size(), 64u * 1024);
    // Refused while it expands, long before its 4 MiB are made.
    EXPECT_NE(ExchangeError(*t, bomb).find("при распаковке сжатых данных"), std::string::npos);

    auto t2 = RawTransport(local, web);
    const int32_t root2 = ConnectRoot(*t2);
    std::vector<Variant> many(5000);
    TpulDataBlock counted = InvokeBlock(root2, DISPID_GetServerTime, {VarArrayOf(many)});
    ASSERT_LT(counted.Body.size(), 64u * 1024);
    EXPECT_NE(ExchangeError(*t2, counted).find("слишком много значений"), std::string::npos);
    // A request of the log-in's size is served.
    auto t3 = RawTransport(local, web);
    const int32_t root3 = ConnectRoot(*t3);
    EXPECT_EQ(ExchangeError(*t3, InvokeBlock(root3, DISPID_GetServerTime, {})), "");
    (void)root;
  }
}

// The update call never reads a package larger than its answer can carry: it answers with part
// references, unread, and each part request reads at most a part of a file that is as its
// reference said.
TEST(ResourceLimits, UpdatePackagesLargerThanAnAnswerComeInBoundedParts) {
  const fs::path folder = fs::temp_directory_path() / ("voya_big_update_" + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder / "voyadesk");
  std::ofstream(folder / "voyadesk" / "version") << "9.0.0.0\n";
  // Sparse: 200 MB that take no disk.
  const int64_t size = 200LL * 1024 * 1024, part = protSession::UpgradePartSize;
  { std::ofstream(folder / "voyadesk" / "patch.rtp"); }
  fs::resize_file(folder / "voyadesk" / "patch.rtp", static_cast<uintmax_t>(size));
  TFrontServer local("limits_update", [&](TAppServerOptions& O) { O.UpdateFolder = folder.string(); });
  const Variant version = VersionToVarByteArray(MakeVersion(3, 0, 60, 1));
  for (bool web : {false, true}) {
    SCOPED_TRACE(web ? "web" : "socket");
    TFrontClient c(local, web);
    std::vector<Variant> args = {Variant(u"voyadesk"), version, Variant(0)};
    const Variant answer = c.Server->Invoke(303, args, {});
    ASSERT_TRUE(VarIsArray(answer));
    const Variant reference = VarArrayGet(answer, {0});
    ASSERT_TRUE(VarIsArray(reference));
    ASSERT_EQ(VarArrayElementCount(reference), 3u);
    EXPECT_EQ(VarArrayGet(reference, {0}).AsString(), protSession::UpgradePartsMarker);
    EXPECT_EQ(VarArrayGet(reference, {1}).AsInt64(), size);
    const std::string stamp = VarArrayGet(reference, {2}).AsString();
    auto read = [&](const char* Name, const std::string& Stamp, int64_t Offset, int64_t Count) {
      std::vector<Variant> a = {Variant(u"voyadesk"), version, Variant(Name), Variant(Stamp),
                                Variant(static_cast<long long>(Offset)), Variant(static_cast<long long>(Count))};
      return c.Server->Invoke(341, a, {});
    };
    struct Case {
      const char* What;
      const char* Name;
      std::string Stamp;
      int64_t Offset, Count;
      int64_t Bytes;        // what comes back, when it is served
      const char* Refusal;  // a part of the error text otherwise
    } cases[] = {
        {"a part in the middle", "patch.rtp", stamp, size / 2, part, part, nullptr},
        {"the last bytes", "patch.rtp", stamp, size - 10, part, 10, nullptr},
        {"more than a part", "patch.rtp", stamp, 0, part + 1, 0, "Неверный запрос обновления"},
        {"past the end", "patch.rtp", stamp, size + 1, 1, 0, "Неверный запрос обновления"},
        {"a changed file", "patch.rtp", "1:2.3:4", 0, part, 0, "изменился"},
        {"a file no package sends", "version", stamp, 0, 10, 0, "Неверный запрос обновления"},
        {"a name out of the folder", "../voyadesk/patch.rtp", stamp, 0, 10, 0, "Неверный запрос обновления"},
    };
    for (auto& k : cases) {
      if (!k.Refusal) {
        EXPECT_EQ(VarArrayElementCount(read(k.Name, k.Stamp, k.Offset, k.Count)), static_cast<size_t>(k.Bytes)) << k.What;
      } else {
        EXPECT_NE(ServerErrorOf([&] { read(k.Name, k.Stamp, k.Offset, k.Count); }).find(k.Refusal), std::string::npos) << k.What;
      }
    }
  }
  // One that fits is sent whole.
  fs::resize_file(folder / "voyadesk" / "patch.rtp", 1024 * 1024);
  TFrontClient c(local, false);
  std::vector<Variant> args = {Variant(u"voyadesk"), version, Variant(0)};
  Variant answer = c.Server->Invoke(303, args, {});
  ASSERT_TRUE(VarIsArray(answer));
  EXPECT_EQ(VarArrayElementCount(VarArrayGet(answer, {0})), 1024u * 1024);
  fs::remove_all(folder);
}

// One user holds a bounded number of sessions; a session that ends gives its place back.
TEST(ResourceLimits, SessionsPerUserAreCapped) {
  TFrontServer local("limits_user", [](TAppServerOptions& O) { O.MaxSessionsPerUser = 3; });
  for (bool web : {false, true}) {
    SCOPED_TRACE(web ? "web" : "socket");
    std::vector<std::unique_ptr<TFrontClient>> clients;
    std::vector<TrotLinkData> links(3);
    for (int i = 0; i < 3; ++i) {
      clients.push_back(std::make_unique<TFrontClient>(local, web));
      ASSERT_EQ(clients.back()->Open("admin", "s3cret", &links[i]), SessionOpenOk);
    }
    TFrontClient more(local, web);
    EXPECT_EQ(ServerErrorOf([&] { more.Open("admin", "s3cret"); }), "as_TooManyUserSessions");
    // Another user is not held back by it.
    TrotLinkData other;
    EXPECT_EQ(more.Open("manager", "s3cret", &other), SessionOpenOk);
    more.Call(DISPID_SessionClose, other);
    clients[0]->Call(DISPID_SessionClose, links[0]);
    TrotLinkData again;
    EXPECT_EQ(more.Open("admin", "s3cret", &again), SessionOpenOk);
    more.Call(DISPID_SessionClose, again);
    for (int i = 1; i < 3; ++i) clients[i]->Call(DISPID_SessionClose, links[i]);
  }
}

// A connection whose session was closed no longer holds its place: a new client gets it.
TEST(ResourceLimits, ClosedSessionsGiveTheirPlacesBack) {
  TFrontServer local("limits_places", {}, [](TAppServerFront& F) {
    F.MaxConnections = 2;
    F.MaxHttpLinks = 2;
  });
  for (bool web : {false, true}) {
    SCOPED_TRACE(web ? "web" : "socket");
    TFrontClient closed(local, web), held(local, web);
    TrotLinkData a, b;
    ASSERT_EQ(closed.Open("admin", "s3cret", &a), SessionOpenOk);
    ASSERT_EQ(held.Open("manager", "s3cret", &b), SessionOpenOk);
    closed.Call(DISPID_SessionClose, a);
    // Both places (connections, web links) are taken; the one without a session now makes room.
    auto t = RawTransport(local, web);
    EXPECT_EQ(ExchangeError(*t, Block(TpulBlockKind::Connect, ConnectBody())), "");
    // The session that lives keeps its place.
    EXPECT_EQ(ServerErrorOf([&] { held.Call(DISPID_Ping, b); }), "");
    held.Call(DISPID_SessionClose, b);
  }
}

// An address holds a bounded number of connections; beyond it, when none of its own can give way,
// the new connection is refused at once and says why.
TEST(ResourceLimits, ConnectionsPerAddressAreCapped) {
  for (auto kind : {TAppServerFront::TKind::Socket, TAppServerFront::TKind::Http}) {
    SCOPED_TRACE(kind == TAppServerFront::TKind::Socket ? "socket" : "web");
    TAppServerFront front(kind, Echo, [] { return std::make_unique<TSessionLink>(); });
    front.MaxConnectionsPerAddress = 3;
    front.SlowRequestMs = 10 * 60000; // the held ones are in the middle of a request and may not give way
    front.Start("127.0.0.1", 0);
    const std::string start = kind == TAppServerFront::TKind::Socket ? std::string("VYDB\x01") : "POST / HTTP/1.1\r\n";
    std::vector<int> held;
    for (int i = 0; i < 3; ++i) {
      held.push_back(RawConnect(front.Port()));
      send(held.back(), start.data(), start.size(), MSG_NOSIGNAL);
    }
    ASSERT_TRUE(WaitFor([&] { return front.ReceivingCount() == 3; }));
    int refused = RawConnect(front.Port());
    std::string got = ReadToEnd(refused);
    EXPECT_NE(got.find("с этого адреса"), std::string::npos) << got;
    if (kind == TAppServerFront::TKind::Http) {
      EXPECT_EQ(got.rfind("HTTP/1.1 503", 0), 0u);
    }
    close(refused);
    for (int s : held) close(s);
  }
}

// Requests that trickle in hold no place against a client that speaks: when every place is taken
// by them, the one that has been arriving longest is ended for the new client.
TEST(ResourceLimits, TricklingRequestsGiveWay) {
  for (auto kind : {TAppServerFront::TKind::Socket, TAppServerFront::TKind::Http}) {
    SCOPED_TRACE(kind == TAppServerFront::TKind::Socket ? "socket" : "web");
    TAppServerFront front(kind, Echo, [] { return std::make_unique<TAppServerLink>(); });
    front.MaxConnections = 4;
    front.MaxConnectionsPerAddress = 0;
    front.SlowRequestMs = 0;
    front.BlockTimeoutMs = 10 * 60000; // only making room can end them while the test runs
    front.Start("127.0.0.1", 0);
    const std::string start = kind == TAppServerFront::TKind::Socket ? std::string("VYDB\x01") : "POST / HTTP/1.1\r\n";
    std::vector<int> slow;
    for (int i = 0; i < 4; ++i) {
      slow.push_back(RawConnect(front.Port()));
      send(slow.back(), start.data(), start.size(), MSG_NOSIGNAL);
    }
    ASSERT_TRUE(WaitFor([&] { return front.ReceivingCount() == 4; }));
    std::unique_ptr<IpulBlockTransport> client;
    if (kind == TAppServerFront::TKind::Socket) {
      client = std::make_unique<TpulSocketTransport>("", "127.0.0.1", front.Port(), false);
    } else {
      TpulWebSettings settings;
      settings.URL = "http://127.0.0.1:" + std::to_string(front.Port()) + "/";
      client = std::make_unique<TpulWinInetWebTransport>(settings);
      client->Exchange(Block(TpulBlockKind::Connect));
    }
    EXPECT_EQ(client->Exchange(Block(TpulBlockKind::Invoke, {1, 2})).Body, (std::vector<uint8_t>{2, 1}));
    for (int s : slow) close(s);
  }
}

// The same limits on the whole server behind both of its fronts: an address over its connection
// limit is refused with the reason, and served again once its connections are gone; requests that
// trickle in give way to a client that logs in.
TEST(ResourceLimits, TheServersFrontsLimitAddressesAndSlowRequests) {
  for (bool web : {false, true}) {
    SCOPED_TRACE(web ? "web" : "socket");
    const std::string start = web ? "POST / HTTP/1.1\r\n" : std::string("VYDB\x01");
    {
      TFrontServer S("limits_address", {}, [](TAppServerFront& F) {
        F.MaxConnectionsPerAddress = 3;
        F.SlowRequestMs = 10 * 60000;  // the held ones may not give way
      });
      TAppServerFront& front = web ? *S.Http : *S.Socket;
      std::vector<int> held;
      for (int i = 0; i < 3; ++i) {
        held.push_back(RawConnect(front.Port()));
        send(held.back(), start.data(), start.size(), MSG_NOSIGNAL);
      }
      ASSERT_TRUE(WaitFor([&] { return front.ReceivingCount() == 3; }));
      int refused = RawConnect(front.Port());
      const std::string got = ReadToEnd(refused);
      EXPECT_NE(got.find("с этого адреса"), std::string::npos) << got;
      close(refused);
      for (int s : held) close(s);
      ASSERT_TRUE(WaitFor([&] { return front.ConnectionCount() == 0; }));
      TFrontClient client(S, web);
      EXPECT_EQ(client.Open("admin", "s3cret"), SessionOpenOk);
    }
    {
      TFrontServer S("limits_slow", {}, [](TAppServerFront& F) {
        F.MaxConnections = 4;
        F.MaxConnectionsPerAddress = 0;
        F.SlowRequestMs = 0;
        F.BlockTimeoutMs = 10 * 60000;  // only making room can end them while the test runs
      });
      TAppServerFront& front = web ? *S.Http : *S.Socket;
      std::vector<int> slow;
      for (int i = 0; i < 4; ++i) {
        slow.push_back(RawConnect(front.Port()));
        send(slow.back(), start.data(), start.size(), MSG_NOSIGNAL);
      }
      ASSERT_TRUE(WaitFor([&] { return front.ReceivingCount() == 4; }));
      TFrontClient client(S, web);
      EXPECT_EQ(client.Open("admin", "s3cret"), SessionOpenOk);
      for (int s : slow) close(s);
    }
  }
}

// One session holds a bounded number of lock keys and asks for a bounded number in one call (it
// once took 250 000 in three calls): beyond either the call is refused, saying so, and takes none;
// keys released give their room back, and keys held already take none.
TEST(ResourceLimits, LockKeysPerSessionAndPerCallAreCapped) {
  TFrontServer local("limits_locks", [](TAppServerOptions& O) {
    O.MaxLockKeysPerSession = 300;
    O.MaxLockKeysPerCall = 200;
  });
  TFrontSession admin(local, "admin");
  TAppServerLocks& Locks = local.Server->Locks();
  const int32_t Session = admin.Link.SessionId;
  auto Keys = [](int From, int Count) {
    std::vector<Variant> V;
    for (int I = From; I < From + Count; ++I) V.push_back(Variant(I));
    return VarArrayOf(V);
  };
  // LockKeys: provider, table, keys, two flags, the operation GUID, lockable keys and blocked info (out).
  auto LockKeys = [&](const TGUID& G, const Variant& List) {
    return admin.Client
        .Call(DISPID_LockKeys, admin.Link,
              {Variant(u"p"), Variant(u"vkc_Tariff"), List, Variant(false), Variant(false), rotGuidToVariant(G), Variant(), Variant()},
              {7, 8})
        .AsInteger();
  };
  const TGUID First = rotNewGuid(), Second = rotNewGuid();
  EXPECT_NE(ServerErrorOf([&] { LockKeys(First, Keys(0, 201)); }).find("в одном вызове: 201, допустимо не более 200"),
            std::string::npos);
  EXPECT_EQ(Locks.Count(), 0u);
  EXPECT_EQ(LockKeys(First, Keys(0, 200)), 200);
  EXPECT_EQ(LockKeys(Second, Keys(200, 100)), 100);
  EXPECT_EQ(Locks.SessionCount(Session), 300u);
  // Keys held already under their GUID make no new holds.
  EXPECT_EQ(LockKeys(First, Keys(0, 50)), 50);
  const std::string Beyond = ServerErrorOf([&] { LockKeys(Second, Keys(300, 1)); });
  EXPECT_NE(Beyond.find("Сеанс держит слишком много блокировок: 300 и ещё 1, допустимо не более 300"), std::string::npos)
      << Beyond;
  // A record lock (and its resources) counts alike.
  const std::vector<size_t> RecordByRef = {4, 5};
  const std::string Key = FormatNamedValueKey("vkc_Tariff", Variant(999));
  EXPECT_NE(ServerErrorOf([&] {
              admin.Client.Call(DISPID_LockRecords, admin.Link,
                                {Variant(u""), Variant(Utf8ToWide(Key)), Variant(true), Variant::Null(), Variant()}, RecordByRef);
            }).find("слишком много блокировок"),
            std::string::npos);
  EXPECT_EQ(Locks.Count(), 300u);
  // A key is a short text.
  admin.Client.Call(DISPID_ReleaseLocks, admin.Link, {rotGuidToVariant(First)});
  EXPECT_EQ(Locks.SessionCount(Session), 100u);
  EXPECT_NE(ServerErrorOf([&] {
              admin.Client.Call(DISPID_LockRecords, admin.Link,
                                {Variant(u""), Variant(Utf8ToWide(std::string(2000, 'k'))), Variant(true), Variant::Null(), Variant()},
                                RecordByRef);
            }).find("Ключ блокировки длиннее 1024 байт"),
            std::string::npos);
  EXPECT_EQ(LockKeys(First, Keys(300, 200)), 200);
  EXPECT_EQ(Locks.SessionCount(Session), 300u);
}

// The server's own limits are set: a call of more keys than one call may ask for is refused.
TEST(ResourceLimits, LockKeysAreCappedByDefault) {
  const TAppServerOptions O;
  ASSERT_GT(O.MaxLockKeysPerCall, 0u);
  ASSERT_GE(O.MaxLockKeysPerSession, O.MaxLockKeysPerCall);
  TAppServerLocks Locks(O.MaxLockKeysPerSession, O.MaxLockKeysPerCall);
  TAppServerSession Session;
  Session.Id = 7;
  std::vector<TAppServerLocks::TRequest> Keys;
  for (size_t I = 0; I <= O.MaxLockKeysPerCall; ++I) Keys.push_back({"k" + std::to_string(I), true});
  TrotBlockedInfo Blocked;
  EXPECT_THROW(Locks.LockEach(Session, Keys, rotNewGuid(), Blocked), Exception);
  Keys.pop_back();
  size_t Taken = 0;
  while (Taken + Keys.size() <= O.MaxLockKeysPerSession) {
    for (auto& K : Keys) K.Key += "+";
    ASSERT_TRUE(Locks.Lock(Session, Keys, rotNewGuid(), Blocked));
    Taken += Keys.size();
  }
  EXPECT_THROW(Locks.Lock(Session, Keys, rotNewGuid(), Blocked), Exception);
  EXPECT_EQ(Locks.Count(), Taken);
}
