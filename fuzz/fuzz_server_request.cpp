// The stand-in server's request path, as a peer on the network reaches it. The first byte picks
// the entry: 0 a socket connection's byte stream (blocks one after another), 1 an HTTP
// connection's byte stream (requests whose bodies are blocks), 2 one invoke request on the root
// object of a new link (the call's arguments: session calls, log-in documents, link data,
// provider calls). Whatever comes must be answered or refused, within the server's limits.
// links: appserverlib
#include <algorithm>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <thread>

#include "appserver/AppServerCore.h"

namespace {

TAppServer& Server() {
  static TAppServer server([] {
    TAppServerOptions o;
    o.DatabaseFile = ":memory:";
    return o;
  }());
  return server;
}

// A front of its own for each input: web links made by one input do not outlive it (kept across
// inputs they filled the front's table, and every input that added one looked like a leak, each
// answered by a full leak scan: 90 inputs a second), and an input replays as it ran. Few web
// links, so that one input can reach the making of room.
std::unique_ptr<TAppServerFront> NewFront(TAppServerFront::TKind Kind) {
  auto f = std::make_unique<TAppServerFront>(
      Kind, [](const TpulDataBlock& b, TAppServerLink& l) { return Server().HandleBlock(b, l); }, TAppServer::NewLink);
  f->FirstByteTimeoutMs = 50;
  f->BlockTimeoutMs = 50;
  f->IdleTimeoutMs = 50;
  f->HttpIdleTimeoutMs = 50;
  f->MaxHttpLinks = 4;
  return f;
}

void Stream(TAppServerFront& Front, const uint8_t* Data, size_t Size) {
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return;
  // The peer's side: sends everything, then reads the answers until the server closes.
  std::thread peer([&] {
    size_t done = 0;
    while (done < Size) {
      ssize_t n = send(pair[0], Data + done, Size - done, MSG_NOSIGNAL);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    shutdown(pair[0], SHUT_WR);
    char buf[65536];
    while (recv(pair[0], buf, sizeof buf, 0) > 0) {
    }
  });
  Front.ServeConnection(pair[1]);
  close(pair[1]);
  peer.join();
  close(pair[0]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size == 0) return 0;
  switch (Data[0] % 3) {
  case 0: Stream(*NewFront(TAppServerFront::TKind::Socket), Data + 1, Size - 1); break;
  case 1: Stream(*NewFront(TAppServerFront::TKind::Http), Data + 1, Size - 1); break;
  case 2: {
    auto link = TAppServer::NewLink();
    TpulDataBlock connect;
    connect.Kind = TpulBlockKind::Connect;
    connect.Body.resize(16);
    GuidToBytes(rotAppServerClassID, connect.Body.data());
    try {
      Server().HandleBlock(connect, *link);
      TpulDataBlock invoke;
      invoke.Kind = TpulBlockKind::Invoke;
      // The dispatch id (1) and then the input; sized once, which also keeps gcc's bounds check quiet.
      invoke.Body.assign(4 + (Size - 1), 0);
      invoke.Body[0] = 1;
      std::copy(Data + 1, Data + Size, invoke.Body.begin() + 4);
      Server().HandleBlock(invoke, *link);
    } catch (const std::bad_alloc&) {
      throw; // a request that makes the server allocate beyond reason is a finding
    } catch (const std::exception&) {
      // refused: the front answers it with an error block
    }
    break;
  }
  }
  return 0;
}
