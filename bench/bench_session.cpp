// The session on loopback: connecting and logging in to the stand-in server over a socket, and
// one small provider call of an open session against a raw socket round trip of the same number
// of bytes each way, in one run ("call_over_raw" counter). The stand-in runs in this process; its
// database is the demo one.
// links: session_testing session appserverlib framework connection clientdata engine runtime
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "testkit/SessionLauncher.h"
#include "framework/garDBClient.h"
#include "connection/pulConnectionBroker.h"

namespace {

using TBenchClient = TLoopbackClient<TLoopbackAdminSession>;

int Listen(int& Port) {
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::listen(s, 4);
  socklen_t n = sizeof a;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
  Port = ntohs(a.sin_port);
  return s;
}

int ConnectTo(int Port) {
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  int one = 1;
  ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(Port));
  ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  return s;
}

bool ReadExactly(int S, char* Buffer, size_t N) {
  for (size_t got = 0; got < N;) {
    ssize_t r = ::read(S, Buffer + got, N - got);
    if (r <= 0) return false;
    got += static_cast<size_t>(r);
  }
  return true;
}

bool WriteAll(int S, const char* Buffer, size_t N) {
  for (size_t put = 0; put < N;) {
    ssize_t w = ::write(S, Buffer + put, N - put);
    if (w <= 0) return false;
    put += static_cast<size_t>(w);
  }
  return true;
}

// A relay between the client and the server that counts the bytes of the last exchange.
struct TCountingRelay {
  int Listener = -1, Port = 0;
  std::atomic<size_t> Up{0}, Down{0};
  std::thread Worker;
  explicit TCountingRelay(int ServerPort) {
    Listener = Listen(Port);
    Worker = std::thread([this, ServerPort] {
      int client = ::accept(Listener, nullptr, nullptr);
      int server = ConnectTo(ServerPort);
      char buffer[65536];
      fd_set set;
      for (;;) {
        FD_ZERO(&set);
        FD_SET(client, &set);
        FD_SET(server, &set);
        if (::select(std::max(client, server) + 1, &set, nullptr, nullptr, nullptr) <= 0) break;
        int from = FD_ISSET(client, &set) ? client : server, to = from == client ? server : client;
        ssize_t r = ::read(from, buffer, sizeof buffer);
        if (r <= 0 || !WriteAll(to, buffer, static_cast<size_t>(r))) break;
        (from == client ? Up : Down) += static_cast<size_t>(r);
      }
      ::close(client);
      ::close(server);
    });
  }
  ~TCountingRelay() {
    ::shutdown(Listener, SHUT_RDWR);
    ::close(Listener);
    if (Worker.joinable()) Worker.join();
  }
};

// One small provider call of an open session: the parameters of a provider, with the session's
// link data as OwnerData, as a client dataset sends it.
void SmallProviderCall(TLoopbackAdminSession& S) {
  Variant owner = Variant::Null();
  AddNamedValue(owner, odkLinkData, S.GetLinkDataVariant());
  AddNamedValue(owner, odkInnerOwnerData, Variant::Null());
  benchmark::DoNotOptimize(S.GetConnection().GetServer()->AS_GetParams("vkc_Hotel_View", owner));
}

double ProviderCallSeconds(TLoopbackAdminSession& S, int Calls) {
  auto a = std::chrono::steady_clock::now();
  for (int i = 0; i < Calls; ++i) SmallProviderCall(S);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count() / Calls;
}

// Request bytes up, answer bytes down, through a plain loopback socket and an echoing thread.
double RawRoundTripSeconds(size_t Up, size_t Down, int Calls) {
  int port = 0;
  int listener = Listen(port);
  std::thread peer([&] {
    int s = ::accept(listener, nullptr, nullptr);
    int one = 1;
    ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    std::vector<char> in(Up), out(Down, 'x');
    while (ReadExactly(s, in.data(), Up) && WriteAll(s, out.data(), Down)) {
    }
    ::close(s);
  });
  int s = ConnectTo(port);
  std::vector<char> out(Up, 'y'), in(Down);
  auto a = std::chrono::steady_clock::now();
  for (int i = 0; i < Calls; ++i) {
    WriteAll(s, out.data(), Up);
    ReadExactly(s, in.data(), Down);
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count() / Calls;
  ::close(s);
  peer.join();
  ::close(listener);
  return seconds;
}

void BM_ConnectAndLogIn(benchmark::State& State) {
  TLoopbackServer server("bench");
  TBenchClient client(server.Port);
  for (auto _ : State) {
    client.App.Session->Open();
    State.PauseTiming();
    client.App.Session->Close();
    State.ResumeTiming();
  }
}

// The provider call through the session against the raw round trip of its bytes, the best of a
// few rounds of each, so that other work on the machine does not decide the ratio.
void BM_ProviderCallOverRawSocket(benchmark::State& State) {
  TLoopbackServer server("bench");
  TCountingRelay relay(server.Port);
  TBenchClient client(relay.Port);
  client.App.Session->Open();
  auto& s = client.Session();
  SmallProviderCall(s);
  size_t up = relay.Up, down = relay.Down;
  SmallProviderCall(s);
  up = relay.Up - up;
  down = relay.Down - down;
  constexpr int Calls = 200;
  double call = 1e9, raw = 1e9;
  for (auto _ : State) {
    call = std::min(call, ProviderCallSeconds(s, Calls));
    raw = std::min(raw, RawRoundTripSeconds(up, down, Calls));
  }
  auto a = std::chrono::steady_clock::now();
  for (int i = 0; i < Calls; ++i) {
    std::vector<Variant> none;
    s.CallServer(DISPID_rotPing, none, {});
  }
  State.counters["ping_us"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count() / Calls * 1e6;
  State.counters["call_us"] = call * 1e6;
  State.counters["raw_us"] = raw * 1e6;
  State.counters["call_over_raw"] = call / raw;
  State.counters["bytes_up"] = static_cast<double>(up);
  State.counters["bytes_down"] = static_cast<double>(down);
  client.App.Session->Close();
}

} // namespace

BENCHMARK(BM_ConnectAndLogIn)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ProviderCallOverRawSocket)->Unit(benchmark::kMillisecond)->Iterations(5);
