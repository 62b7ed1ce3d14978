// appserver --listen ADDR --port N [--http-port N] --database FILE [--weight W] [--max-sessions-per-user N]
// [--max-connections N]
#include <csignal>
#include <cstdio>
#include <pthread.h>

#include "appserver/AppServerOptions.h"
#include "runtime/pulClock.h"

int main(int argc, char** argv) {
  // SIGINT and SIGTERM are blocked before any thread starts, so every thread inherits the mask and
  // the signal waits for this thread's sigwait: one signal stops the server, whichever thread the
  // kernel would have picked.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  try {
    StartClock();  // a malformed VOYA_TODAY stops the server here, with its message
    auto o = ParseAppServerOptions(std::vector<std::string>(argv + 1, argv + argc));
    TAppServer server(o.Server);
    auto handler = [&server](const TpulDataBlock& b, TAppServerLink& l) { return server.HandleBlock(b, l); };
    // Many clients on one address (a load test, a gateway) need the room on both counts.
    auto room = [&o](TAppServerFront& F) {
      if (o.MaxConnections > 0) F.MaxConnections = F.MaxConnectionsPerAddress = o.MaxConnections;
    };
    TAppServerFront socketFront(TAppServerFront::TKind::Socket, handler, TAppServer::NewLink);
    room(socketFront);
    socketFront.Start(o.Listen, o.Port);
    std::unique_ptr<TAppServerFront> httpFront;
    if (o.HttpPort >= 0) {
      httpFront = std::make_unique<TAppServerFront>(TAppServerFront::TKind::Http, handler, TAppServer::NewWebLink);
      room(*httpFront);
      httpFront->Start(o.Listen, o.HttpPort);
    }
    std::printf("appserver: socket %s:%d", o.Listen.c_str(), socketFront.Port());
    if (httpFront) std::printf(", http %s:%d", o.Listen.c_str(), httpFront->Port());
    std::printf(", database %s\n", o.Server.DatabaseFile.c_str());
    std::fflush(stdout);
    int signal = 0;
    while (sigwait(&stopSignals, &signal) != 0) {
    }
    if (httpFront) httpFront->Stop();
    socketFront.Stop();
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "appserver: %s\n", e.what());
    return 1;
  }
}
