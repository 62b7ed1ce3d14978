// appserver --listen ADDR --port N [--http-port N] --database FILE [--weight W]
#include <csignal>
#include <cstdio>
#include <unistd.h>

#include "AppServerOptions.h"

namespace {
volatile std::sig_atomic_t Stop = 0;
void OnSignal(int) { Stop = 1; }
} // namespace

int main(int argc, char** argv) {
  try {
    auto o = ParseAppServerOptions(std::vector<std::string>(argv + 1, argv + argc));
    TAppServer server(o.Server);
    auto handler = [&server](const TpulDataBlock& b, TAppServerLink& l) { return server.HandleBlock(b, l); };
    TAppServerFront socketFront(TAppServerFront::TKind::Socket, handler, TAppServer::NewLink);
    socketFront.Start(o.Listen, o.Port);
    std::unique_ptr<TAppServerFront> httpFront;
    if (o.HttpPort >= 0) {
      httpFront = std::make_unique<TAppServerFront>(TAppServerFront::TKind::Http, handler, TAppServer::NewWebLink);
      httpFront->Start(o.Listen, o.HttpPort);
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::printf("appserver: socket %s:%d", o.Listen.c_str(), socketFront.Port());
    if (httpFront) std::printf(", http %s:%d", o.Listen.c_str(), httpFront->Port());
    std::printf(", database %s\n", o.Server.DatabaseFile.c_str());
    std::fflush(stdout);
    while (!Stop) pause();
    if (httpFront) httpFront->Stop();
    socketFront.Stop();
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "appserver: %s\n", e.what());
    return 1;
  }
}
