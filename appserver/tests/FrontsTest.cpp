/*
 * Drives TAppServerFront over loopback with the client transports and raw sockets, and checks
 * round trips, error texts and recovery from malformed input. EchoOrFail is the handler behind
 * each front and NewLink supplies the links. Fronts start on port 0, so Port() is read after Start
 * to learn where to connect. The last two tests use no front: one parses URLs, the other answers a
 * web transport from a hand-written server.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "appserver/tests/TestSockets.h"
#include "appserver/AppServerNet.h"
#include "connection/pulBlockTransport.h"
#include "connection/pulWebTransport.h"

namespace {

// Answers every invoke with its body reversed.
std::optional<TpulDataBlock> EchoOrFail(const TpulDataBlock& Request, TAppServerLink&) {
  // Release gets no answer block. Other kinds are not told apart, so a Connect with an empty body
  // gets an empty Result.
  if (Request.Kind == TpulBlockKind::Release) return std::nullopt;
  // Only a body of exactly this one byte fails; a longer one that starts with it is echoed.
  if (Request.Body.size() == 1 && Request.Body[0] == '!') throw Exception("Сбой обработчика");
  TpulDataBlock b;
  b.Kind = TpulBlockKind::Result;
  // Reversing, {1, 2} to {2, 1}, tells a handled answer from a request that merely came back.
  b.Body.assign(Request.Body.rbegin(), Request.Body.rend());
  return b;
}

std::unique_ptr<TAppServerLink> NewLink() { return std::make_unique<TAppServerLink>(); }

TpulDataBlock Invoke(std::vector<uint8_t> Body) {
  TpulDataBlock b;
  b.Kind = TpulBlockKind::Invoke;
  b.Body = std::move(Body);
  return b;
}

} // namespace

TEST(AppServerFronts, SocketRoundTripBothModes) {
  TAppServerFront front(TAppServerFront::TKind::Socket, EchoOrFail, NewLink);
  front.Start("127.0.0.1", 0);
  std::vector<uint8_t> body(1000);
  // The pattern must not read the same backwards: byte 0 is 0, while byte 999 is 5 (999 % 7), so
  // the reversed body differs from the first byte on.
  for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<uint8_t>(i % 7);
  struct Case {
    std::string Host, Address;
    // The interceptor is expected only when a host name is given and interception is asked for;
    // the first case asks for it with a bare address and must not get it.
    bool Intercept, Expect;
  } cases[] = {{"", "127.0.0.1", true, false}, {"localhost", "", true, true}, {"localhost", "", false, false}};
  for (auto& c : cases) {
    TpulSocketTransport t(c.Host, c.Address, front.Port(), c.Intercept);
    t.Open();
    EXPECT_EQ(t.UsesInterceptor(), c.Expect);
    // Three exchanges on one opened transport show that an answer does not end the connection.
    for (int i = 0; i < 3; ++i) {
      auto answer = t.Exchange(Invoke(body));
      EXPECT_EQ(answer.Kind, TpulBlockKind::Result);
      EXPECT_EQ(answer.Body, std::vector<uint8_t>(body.rbegin(), body.rend()));
    }
  }
  TpulSocketTransport t("", "127.0.0.1", front.Port(), false);
  // The handler's exception must reach the client as this type with its text unchanged; another
  // type escapes the catch and fails the test.
  try {
    t.Exchange(Invoke({'!'}));
    FAIL();
  } catch (const EpulDataBlockError& e) {
    EXPECT_STREQ(e.what(), "Сбой обработчика");
  }
}

TEST(AppServerFronts, SocketRejectsMalformedAndKeepsServing) {
  TAppServerFront front(TAppServerFront::TKind::Socket, EchoOrFail, NewLink);
  front.Start("127.0.0.1", 0);
  TpulSocketTransport good("", "127.0.0.1", front.Port(), false);
  // Connected before the bad peers and used again after them, so it shows that an existing
  // connection outlives their errors.
  good.Open();
  // The first has wrong leading bytes. The second starts properly but announces 0x7fffffff body
  // bytes, low byte first.
  const char* bad[] = {"XXXXXXXXXXXX", "VYDB\x01\x02\x00\x00\xff\xff\xff\x7f"};
  for (const char* b : bad) {
    int s = RawConnect(front.Port());
    // The length is given as a number because the second header contains zero bytes, where strlen
    // would stop.
    ASSERT_EQ(send(s, b, 12, 0), 12);
    TpulDataBlock answer;
    ASSERT_TRUE(ReadSocketBlock(s, answer));
    EXPECT_EQ(answer.Kind, TpulBlockKind::Error);
    EXPECT_NE(std::string(answer.Body.begin(), answer.Body.end()).find("Неверный пакет данных"), std::string::npos);
    char x;
    EXPECT_EQ(recv(s, &x, 1, 0), 0); // that connection is closed
    close(s);
  }
  // A truncated block followed by a hang-up ends only its own connection.
  int s = RawConnect(front.Port());
  // Announces 16 body bytes and sends 2, so 12 + 2 = 14 are written. The literal is split because
  // "ab" would otherwise be read as more hex digits of the last \x00.
  send(s, "VYDB\x01\x02\x00\x00\x10\x00\x00\x00" "ab", 14, 0);
  close(s);
  EXPECT_EQ(good.Exchange(Invoke({1, 2})).Body, (std::vector<uint8_t>{2, 1}));
}

TEST(AppServerFronts, SocketErrors) {
  TpulSocketTransport none("", "", 1, false);
  try {
    none.Open();
    FAIL();
  } catch (const EpulSocketError& e) {
    EXPECT_STREQ(e.what(), "Не определен адрес");
  }
  // A port nobody listens on.
  TAppServerFront front(TAppServerFront::TKind::Socket, EchoOrFail, NewLink);
  front.Start("127.0.0.1", 0);
  // The port is read while the front runs; Stop then gives it up, leaving a port that was just
  // valid but has no listener.
  int port = front.Port();
  front.Stop();
  TpulSocketTransport refused("", "127.0.0.1", port, false);
  EXPECT_THROW(refused.Open(), EpulSocketError);
}

TEST(AppServerFronts, HttpRoundTripAndStatus) {
  TAppServerFront front(TAppServerFront::TKind::Http, EchoOrFail, NewLink);
  front.Start("127.0.0.1", 0);
  std::vector<uint8_t> body(300, 'z');
  // A body of equal bytes would look the same reversed; now the 'a' has to move from the front to
  // the end.
  body[0] = 'a';
  for (bool intercept : {false, true}) {
    TpulWebSettings s;
    s.URL = "http://127.0.0.1:" + std::to_string(front.Port()) + "/appserver";
    s.Intercept = intercept;
    TpulWinInetWebTransport t(s);
    TpulDataBlock connect;
    connect.Kind = TpulBlockKind::Connect;
    t.Exchange(connect); // names this client's web link
    auto answer = t.Exchange(Invoke(body));
    EXPECT_FALSE(t.UsesInterceptor()); // a local host never compresses
    EXPECT_EQ(answer.Body, std::vector<uint8_t>(body.rbegin(), body.rend()));
  }
  TpulWebSettings s;
  // The transport is built inside the macro, so the refusal may come from the constructor or from
  // Open. No URL has been set yet.
  EXPECT_THROW({ TpulWinInetWebTransport t(s); t.Open(); }, Exception);
  s.URL = "ftp://host/x";
  EXPECT_THROW({ TpulWinInetWebTransport t(s); t.Open(); }, Exception);
}

TEST(WebURL, Parts) {
  // The scheme is lowered but the host keeps its case, the user and password stay out of Host, and
  // the query stays in Path.
  auto u = ParseWebURL("HTTPS://user:pw@Server.example:8443/app/server?x=1");
  EXPECT_EQ(u.Scheme, "https");
  EXPECT_EQ(u.Host, "Server.example");
  EXPECT_EQ(u.Port, 8443);
  EXPECT_EQ(u.Path, "/app/server?x=1");
  EXPECT_EQ(ParseWebURL("http://h").Port, 80);
  // The colons inside the brackets belong to the address, and the brackets themselves are dropped.
  EXPECT_EQ(ParseWebURL("http://[::1]:81/").Host, "::1");
}

TEST(WebTransport, StatusFrom300RaisesTextAndCode) {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(0x7F000001);
  ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  // Listening starts before the thread does, so a client that connects before accept runs is
  // queued, not refused.
  ASSERT_EQ(listen(s, 1), 0);
  socklen_t len = sizeof a;
  // The bind was to port 0; this replaces it in a with the port the system chose, which the URL
  // below needs.
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  std::thread server([s] {
    int c = accept(s, nullptr, nullptr);
    std::string got;
    char buf[4096];
    while (got.find("\r\n\r\n") == std::string::npos) {
      ssize_t n = recv(c, buf, sizeof buf, 0);
      if (n <= 0) break;
      got.append(buf, static_cast<size_t>(n));
    }
    const char* answer = "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    send(c, answer, std::strlen(answer), 0);
    close(c);
  });
  TpulWebSettings w;
  w.URL = "http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/";
  TpulWinInetWebTransport t(w);
  try {
    t.Exchange(Invoke({1}));
    // FAIL would return from the test here and destroy a thread that is not joined, which ends the
    // whole program; ADD_FAILURE goes on to the join.
    ADD_FAILURE();
  } catch (const Exception& e) {
    // The answer has no body, so the text comes from the status line, with the code in brackets
    // after it.
    EXPECT_STREQ(e.what(), "Internal Server Error (500)");
  }
  // The thread calls accept on s, so it must have finished before s is closed.
  server.join();
  close(s);
}
