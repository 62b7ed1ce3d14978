// The web connection's transports: the URL's parts, the time-outs, the proxy, and what a failed
// request tells the caller.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "appserver/AppServerNet.h"
#include "connection/pulConnectionBroker.h"
#include "connection/pulWebTransport.h"
#include "connection/rotRemoteDispatch.h"

namespace {

using TClock = std::chrono::steady_clock;

// A listening socket whose connections do what the test says (read and stay silent, or not read).
struct TRawServer {
  int Listen = -1, Port = 0;
  std::thread Thread;
  std::atomic<bool> Stop{false};
  std::string Received;
  explicit TRawServer(bool Read) {
    Listen = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(0x7F000001);
    bind(Listen, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(Listen, 4);
    socklen_t len = sizeof a;
    getsockname(Listen, reinterpret_cast<sockaddr*>(&a), &len);
    Port = ntohs(a.sin_port);
    Thread = std::thread([this, Read] {
      int c = accept(Listen, nullptr, nullptr);
      if (c < 0) return;
      char buf[65536];
      while (!Stop) {
        if (!Read) {
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
          continue;
        }
        timeval tv{0, 50000};
        setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        ssize_t n = recv(c, buf, sizeof buf, 0);
        if (n > 0) Received.append(buf, static_cast<size_t>(n));
        if (n == 0) break;
      }
      close(c);
    });
  }
  ~TRawServer() {
    Stop = true;
    shutdown(Listen, SHUT_RDWR);
    Thread.join();
    close(Listen);
  }
};

TpulDataBlock Invoke(size_t Size) {
  TpulDataBlock b;
  b.Kind = TpulBlockKind::Invoke;
  b.Body.assign(Size, 'x');
  return b;
}

struct TObjectsLink : TAppServerLink {
  TrotServerObjectTable Objects;
};

class TNullRoot : public IrotDispatch {
public:
  Variant Invoke(int32_t, std::vector<Variant>&, const std::vector<bool>&) override { return Variant::Null(); }
};

std::optional<TpulDataBlock> Objects(const TpulDataBlock& R, TAppServerLink& L) {
  return HandleServerBlock(R, static_cast<TObjectsLink&>(L).Objects, [] { return std::make_shared<TNullRoot>(); });
}

} // namespace

TEST(WebTransports, URLPartsAndTheChoiceOfTransport) {
  TpulWebSettings s;
  s.URL = "HTTPS://Server.example:8443/app/server?x=1";
  s.UseWinHTTPIfPossible = true; // this system has no WinHTTP: WinInet's way stands
  auto t = TpulWebTransport::Create(s);
  auto* api = dynamic_cast<TpulWinInetWebTransport*>(t.get());
  ASSERT_NE(api, nullptr);
  EXPECT_EQ(api->Scheme(), "https");
  EXPECT_EQ(api->HostName(), "Server.example");
  EXPECT_EQ(api->Port(), 8443);
  EXPECT_EQ(api->URLPath(), "/app/server?x=1");
  EXPECT_EQ(api->LibraryName(), "wininet.dll");
  s.URL = "http://h";
  EXPECT_EQ(ParseWebURL(s.URL).Port, 80);
  EXPECT_EQ(ParseWebURL("https://[::1]/").Host, "::1");
  EXPECT_EQ(ParseWebURL("").Host, "");
  for (const char* bad : {"ftp://host/x", "host/path", "http://"}) {
    s.URL = bad;
    try {
      TpulWebTransport::Create(s);
      ADD_FAILURE() << bad;
    } catch (const Exception& e) {
      EXPECT_NE(std::string(e.what()).find("http"), std::string::npos) << e.what();
    }
  }
  s.URL.clear();
  try {
    TpulWebTransport::Create(s);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Требуется URL");
  }
}

// The receive time-out limits the silence while the answer is awaited; the send time-out the
// silence while the block goes out. Either is a clear error after which the caller may try again.
TEST(WebTransports, TimeOutsEndSilentRequests) {
  {
    TRawServer silent(true);
    TpulWebSettings s;
    s.URL = "http://127.0.0.1:" + std::to_string(silent.Port) + "/";
    s.ReceiveTimeout = 300;
    TpulWinInetWebTransport t(s);
    auto start = TClock::now();
    try {
      t.Exchange(Invoke(10));
      FAIL();
    } catch (const EpulWebRequestError& e) {
      EXPECT_STREQ(e.what(), "Истекло время ожидания ответа сервера приложений");
    }
    // Ended by the time-out, not by how long the silent server would go on.
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now() - start).count(), 60000);
  }
  {
    TRawServer deaf(false);
    TpulWebSettings s;
    s.URL = "http://127.0.0.1:" + std::to_string(deaf.Port) + "/";
    s.SendTimeout = 300;
    TpulWinInetWebTransport t(s);
    try {
      t.Exchange(Invoke(pulMaxBlockBody));
      FAIL();
    } catch (const EpulWebRequestError& e) {
      EXPECT_STREQ(e.what(), "Истекло время передачи данных серверу приложений");
    }
  }
}

// A proxy named in the settings is used even when the connection is to go direct.
TEST(WebTransports, NamedProxyWinsOverDirect) {
  TRawServer proxy(true);
  TpulWebSettings s;
  s.URL = "http://server.invalid/appserver";
  s.Proxy = "127.0.0.1:" + std::to_string(proxy.Port);
  s.DirectToNet = true;
  s.ReceiveTimeout = 300;
  TpulWinInetWebTransport t(s);
  EXPECT_THROW(t.Exchange(Invoke(10)), EpulWebRequestError);
  EXPECT_EQ(proxy.Received.rfind("POST http://server.invalid/appserver HTTP/1.1\r\n", 0), 0u) << proxy.Received;
}

// Setting the URL disconnects, even to the same URL; the connection works again afterwards.
TEST(WebTransports, URLChangeDisconnects) {
  TAppServerFront front(TAppServerFront::TKind::Http, Objects, [] { return std::make_unique<TObjectsLink>(); });
  front.Start("127.0.0.1", 0);
  TpulWebConnection c;
  std::string url = "http://127.0.0.1:" + std::to_string(front.Port()) + "/";
  c.SetURL(url);
  c.Open();
  EXPECT_TRUE(c.Connected());
  c.SetURL(url);
  EXPECT_FALSE(c.Connected());
  c.Open();
  EXPECT_TRUE(c.Connected());
  c.SetUseWinHTTPIfPossible(true); // the same transport kind here: the link stays
  EXPECT_TRUE(c.Connected());
}
