// What one peer can do to the fronts: silent connections, slow bytes, big announced blocks,
// requests before a session, and other clients' web links.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "appserver/tests/TestSockets.h"
#include "appserver/AppServerNet.h"
#include "connection/pulBlockTransport.h"
#include "connection/pulWebTransport.h"

namespace {

using TClock = std::chrono::steady_clock;

int64_t MsSince(TClock::time_point Start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now() - Start).count();
}

std::unique_ptr<TAppServerLink> PlainLink() { return std::make_unique<TAppServerLink>(); }

std::unique_ptr<TAppServerLink> SessionLink() { return std::make_unique<TSessionLink>(); }

TpulDataBlock Block(TpulBlockKind Kind, std::vector<uint8_t> Body = {}) {
  TpulDataBlock b;
  b.Kind = Kind;
  b.Body = std::move(Body);
  return b;
}

// A header announcing Size body bytes.
std::string Header(uint32_t Size, uint8_t Kind = 2) {
  std::string h = "VYDB";
  h += char(1);
  h += char(Kind);
  h += std::string(2, '\0');
  for (int i = 0; i < 4; ++i) h += char(Size >> (8 * i));
  return h;
}

// Waits up to Ms for the peer to close (true) or send something (false).
bool ClosedWithin(int Socket, int Ms, std::string* Got = nullptr) {
  auto start = TClock::now();
  while (MsSince(start) < Ms) {
    pollfd p{Socket, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    char buf[4096];
    ssize_t n = recv(Socket, buf, sizeof buf, 0);
    if (n <= 0) return true;
    if (Got) Got->append(buf, static_cast<size_t>(n));
  }
  return false;
}

// Deadlines are generous: they only end a test that would otherwise hang.
template <typename F>
bool WaitFor(F Condition, int Ms = 30000) {
  auto start = TClock::now();
  while (!Condition()) {
    if (MsSince(start) > Ms) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

size_t ResidentBytes() {
  std::ifstream in("/proc/self/statm");
  size_t pages = 0, resident = 0;
  in >> pages >> resident;
  return resident * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

std::string RawPost(int Port, const std::string& Head, const std::string& Body) {
  int s = RawConnect(Port);
  std::string request = "POST /appserver HTTP/1.1\r\nHost: x\r\n" + Head + "Content-Length: " +
                        std::to_string(Body.size()) + "\r\nConnection: close\r\n\r\n" + Body;
  send(s, request.data(), request.size(), MSG_NOSIGNAL);
  std::string got;
  ClosedWithin(s, 30000, &got);
  close(s);
  return got;
}

std::string WireOf(const TpulDataBlock& B) {
  auto w = EncodeDataBlock(B);
  return std::string(w.begin(), w.end());
}

} // namespace

// Silent connections that fill every place give way to a client that speaks, at once: one of them
// is closed to make room, long before any first-byte deadline.
TEST(AppServerFrontLimits, SilentConnectionsDoNotLockOutAClient) {
  TAppServerFront front(TAppServerFront::TKind::Socket, Echo, PlainLink);
  front.MaxConnections = 8;
  front.FirstByteTimeoutMs = 10 * 60000;
  front.Start("127.0.0.1", 0);
  std::vector<int> silent;
  for (int i = 0; i < 8; ++i) silent.push_back(RawConnect(front.Port()));
  ASSERT_TRUE(WaitFor([&] { return front.ConnectionCount() == 8; }));
  TpulSocketTransport client("", "127.0.0.1", front.Port(), false);
  client.SetReceiveTimeout(60000);
  EXPECT_EQ(client.Exchange(Block(TpulBlockKind::Invoke, {1, 2})).Body, (std::vector<uint8_t>{2, 1}));
  // The room was made before the client was served: its place's peer reads the end at once.
  int closed = 0;
  for (int s : silent) closed += ClosedWithin(s, 100);
  EXPECT_GE(closed, 1);
  for (int s : silent) close(s);
}

// The first byte's deadline is the only one short enough to end a silent connection while the
// test waits.
TEST(AppServerFrontLimits, FirstBytesHaveAShortDeadlineAndLaterSilenceIsAllowed) {
  TAppServerFront front(TAppServerFront::TKind::Socket, Echo, PlainLink);
  front.FirstByteTimeoutMs = 200;
  front.BlockTimeoutMs = 10 * 60000;
  front.IdleTimeoutMs = 10 * 60000;
  front.Start("127.0.0.1", 0);
  int silent = RawConnect(front.Port());
  EXPECT_TRUE(ClosedWithin(silent, 60000));
  close(silent);
  // A client that has spoken may pause between its calls (it pings every few minutes).
  TpulSocketTransport client("", "127.0.0.1", front.Port(), false);
  client.Exchange(Block(TpulBlockKind::Invoke, {1}));
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  EXPECT_EQ(client.Exchange(Block(TpulBlockKind::Invoke, {3, 4})).Body, (std::vector<uint8_t>{4, 3}));
}

// One byte now and then does not keep a block alive: the whole block has one deadline. A byte
// comes every 100 ms, far within every other deadline, so only the block's can end it.
TEST(AppServerFrontLimits, SlowBytesDoNotKeepABlockAlive) {
  for (auto kind : {TAppServerFront::TKind::Socket, TAppServerFront::TKind::Http}) {
    TAppServerFront front(kind, Echo, PlainLink);
    front.BlockTimeoutMs = 500;
    front.Start("127.0.0.1", 0);
    int s = RawConnect(front.Port());
    std::string start = kind == TAppServerFront::TKind::Socket ? Header(100) : "POST / HTTP/1.1\r\n";
    send(s, start.data(), start.size(), MSG_NOSIGNAL);
    auto begun = TClock::now();
    std::string got;
    bool closed = false;
    while (MsSince(begun) < 60000 && !closed) {
      send(s, "x", 1, MSG_NOSIGNAL);
      closed = ClosedWithin(s, 100, &got);
    }
    EXPECT_TRUE(closed);
    EXPECT_NE(got.find("за отведенное время"), std::string::npos) << got;
    close(s);
  }
}

// Announcing big blocks costs the server nothing until their bytes arrive.
TEST(AppServerFrontLimits, AnnouncedSizesTakeNoMemoryBeforeTheirBytes) {
  TAppServerFront front(TAppServerFront::TKind::Socket, Echo, SessionLink);
  front.FirstByteTimeoutMs = 10000;
  front.BlockTimeoutMs = 10000;
  front.Start("127.0.0.1", 0);
  size_t before = ResidentBytes();
  std::vector<int> peers;
  std::string header = Header(static_cast<uint32_t>(pulMaxBlockBody)) + "0123456789";
  for (int i = 0; i < 20; ++i) {
    int s = RawConnect(front.Port());
    send(s, header.data(), header.size(), MSG_NOSIGNAL);
    peers.push_back(s);
  }
  ASSERT_TRUE(WaitFor([&] { return front.ConnectionCount() == 20; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the workers read what was sent
  size_t after = ResidentBytes();
  EXPECT_LT(after > before ? after - before : 0, size_t(40) << 20);
  for (int s : peers) close(s);
}

// Before a session is opened through a link, requests are small.
TEST(AppServerFrontLimits, RequestsBeforeASessionAreSmall) {
  TAppServerFront socket(TAppServerFront::TKind::Socket, Echo, PlainLink);
  socket.Start("127.0.0.1", 0);
  int s = RawConnect(socket.Port());
  std::string header = Header(1 << 20);
  send(s, header.data(), header.size(), MSG_NOSIGNAL);
  std::string got;
  EXPECT_TRUE(ClosedWithin(s, 30000, &got));
  EXPECT_NE(got.find("превышен допустимый размер"), std::string::npos);
  close(s);

  TAppServerFront web(TAppServerFront::TKind::Http, Echo, PlainLink);
  web.Start("127.0.0.1", 0);
  std::string answer = RawPost(web.Port(), "", std::string(1 << 20, 'x'));
  EXPECT_EQ(answer.rfind("HTTP/1.1 413", 0), 0u) << answer.substr(0, 40);
}

// Each web client has a link of its own, named by a token only it knows; a request that names no
// link, or another, reaches nothing.
TEST(AppServerFrontLimits, WebLinksBelongToTheirClients) {
  struct TCounting : TAppServerLink {
    uint8_t Calls = 0;
  };
  TAppServerFront front(
      TAppServerFront::TKind::Http,
      [](const TpulDataBlock&, TAppServerLink& L) -> std::optional<TpulDataBlock> {
        auto& c = static_cast<TCounting&>(L);
        return Block(TpulBlockKind::Result, {++c.Calls});
      },
      [] { return std::make_unique<TCounting>(); });
  front.Start("127.0.0.1", 0);
  TpulWebSettings settings;
  settings.URL = "http://127.0.0.1:" + std::to_string(front.Port()) + "/appserver";
  TpulWinInetWebTransport a(settings), b(settings);
  EXPECT_EQ(a.Exchange(Block(TpulBlockKind::Connect)).Body, std::vector<uint8_t>{1});
  EXPECT_EQ(a.Exchange(Block(TpulBlockKind::Invoke, {0})).Body, std::vector<uint8_t>{2});
  EXPECT_EQ(b.Exchange(Block(TpulBlockKind::Connect)).Body, std::vector<uint8_t>{1});
  EXPECT_EQ(a.Exchange(Block(TpulBlockKind::Invoke, {0})).Body, std::vector<uint8_t>{3});
  EXPECT_EQ(front.HttpLinkCount(), 2u);

  for (std::string head : {std::string(), std::string("Voya-Link: 00112233445566778899aabbccddeeff\r\n")}) {
    std::string answer = RawPost(front.Port(), head, WireOf(Block(TpulBlockKind::Invoke, {0})));
    EXPECT_NE(answer.find("не найдено"), std::string::npos) << answer;
  }
  EXPECT_EQ(a.Exchange(Block(TpulBlockKind::Invoke, {0})).Body, std::vector<uint8_t>{4});
}

// Web requests are served at the same time: two requests are inside the handler together.
TEST(AppServerFrontLimits, WebRequestsRunConcurrently) {
  std::mutex lock;
  std::condition_variable both;
  int inside = 0;
  TAppServerFront front(
      TAppServerFront::TKind::Http,
      [&](const TpulDataBlock& R, TAppServerLink&) -> std::optional<TpulDataBlock> {
        if (R.Kind == TpulBlockKind::Connect) return Block(TpulBlockKind::Result);
        std::unique_lock guard(lock);
        ++inside;
        both.notify_all();
        bool met = both.wait_for(guard, std::chrono::seconds(60), [&] { return inside >= 2; });
        return Block(TpulBlockKind::Result, {uint8_t(met)});
      },
      PlainLink);
  front.Start("127.0.0.1", 0);
  TpulWebSettings settings;
  settings.URL = "http://127.0.0.1:" + std::to_string(front.Port()) + "/appserver";
  std::vector<uint8_t> results(2);
  std::vector<std::thread> clients;
  for (int i = 0; i < 2; ++i)
    clients.emplace_back([&, i] {
      TpulWinInetWebTransport t(settings);
      t.Exchange(Block(TpulBlockKind::Connect));
      results[i] = t.Exchange(Block(TpulBlockKind::Invoke, {0})).Body.at(0);
    });
  for (auto& c : clients) c.join();
  EXPECT_EQ(results, (std::vector<uint8_t>{1, 1}));
}

// Web links do not pile up: unused ones are forgotten, and when the table is full the least
// recently used link without a session makes room.
TEST(AppServerFrontLimits, WebLinksAreForgotten) {
  TAppServerFront front(TAppServerFront::TKind::Http, Echo, PlainLink);
  front.MaxHttpLinks = 2;
  front.HttpLinkIdleMs = 60000;
  front.Start("127.0.0.1", 0);
  TpulWebSettings settings;
  settings.URL = "http://127.0.0.1:" + std::to_string(front.Port()) + "/appserver";
  TpulWinInetWebTransport first(settings), second(settings), third(settings);
  first.Exchange(Block(TpulBlockKind::Connect));
  second.Exchange(Block(TpulBlockKind::Connect));
  third.Exchange(Block(TpulBlockKind::Connect));
  EXPECT_EQ(front.HttpLinkCount(), 2u);
  EXPECT_THROW(first.Exchange(Block(TpulBlockKind::Invoke, {1})), Exception);
  EXPECT_EQ(third.Exchange(Block(TpulBlockKind::Invoke, {1, 2})).Body, (std::vector<uint8_t>{2, 1}));
  // Every link counts as idle now (no wait for the clock to move on).
  front.HttpLinkIdleMs = -1;
  TpulWinInetWebTransport fourth(settings);
  fourth.Exchange(Block(TpulBlockKind::Connect));
  EXPECT_EQ(front.HttpLinkCount(), 1u);
}

TEST(AppServerFrontLimits, HttpHeads) {
  struct Case {
    const char* Head;
    int Status;
    size_t Length;
    bool Close;
  } cases[] = {
      {"POST /a HTTP/1.1\r\nContent-Length: 12", 0, 12, false},
      {"POST /a HTTP/1.0\r\nContent-Length: 0", 0, 0, true},
      {"POST /a HTTP/1.1\r\ncontent-length:5\r\nConnection: close", 0, 5, true},
      {"POST /a HTTP/1.1\r\nContent-Length: 5\r\nContent-Length: 5", 0, 5, false},
      {"POST /a HTTP/1.1\r\nContent-Length: 5\r\nContent-Length: 6", 400, 0, true},
      {"POST /a HTTP/1.1\r\nContent-Length: -1", 400, 0, true},
      {"POST /a HTTP/1.1\r\nContent-Length: 5x", 400, 0, true},
      {"POST /a HTTP/1.1\r\nContent-Length: 99999999999999999999", 400, 0, true},
      {"POST /a HTTP/1.1", 411, 0, true},
      {"POST /a HTTP/1.1\r\nTransfer-Encoding: chunked\r\nContent-Length: 3", 411, 0, true},
      {"GET /a HTTP/1.1\r\nContent-Length: 0", 405, 0, true},
      {"POST /a HTTP/2.0\r\nContent-Length: 0", 400, 0, true},
      {"POST  HTTP/1.1\r\nContent-Length: 0", 400, 0, true},
      {"POST /a HTTP/1.1\r\n folded\r\nContent-Length: 0", 400, 0, true},
      {"POST /a HTTP/1.1\r\nNoColon\r\nContent-Length: 0", 400, 0, true},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Head);
    auto h = ParseHttpRequestHead(c.Head);
    EXPECT_EQ(h.Status, c.Status);
    if (c.Status == 0) {
      EXPECT_EQ(h.ContentLength, c.Length);
    }
    EXPECT_EQ(h.Close, c.Close);
  }
  EXPECT_EQ(ParseHttpRequestHead("POST / HTTP/1.1\r\nVoya-Link:  abc \r\nContent-Length: 1").LinkToken, "abc");
}
