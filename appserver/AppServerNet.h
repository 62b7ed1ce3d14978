// The network fronts of the stand-in application server: TCP socket and HTTP, each serving every
// connection on its own thread and answering one block per request.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "pulDataBlock.h"

// Per-link state that the block handler keeps (objects created for this link, ...).
class TAppServerLink {
public:
  virtual ~TAppServerLink() = default;
};

// Answers one request block; nothing for a block that needs no answer. Exceptions become an
// error block. The link object lives as long as the connection (socket) or the server (HTTP).
using TAppServerBlockHandler = std::function<std::optional<TpulDataBlock>(const TpulDataBlock&, TAppServerLink&)>;
using TAppServerLinkFactory = std::function<std::unique_ptr<TAppServerLink>()>;

class TAppServerFront {
public:
  enum class TKind { Socket, Http };
  TAppServerFront(TKind Kind, TAppServerBlockHandler Handler, TAppServerLinkFactory Links);
  ~TAppServerFront();
  // Listens on Address:Port (port 0 picks a free one); loopback unless told otherwise.
  void Start(const std::string& Address, int Port);
  void Stop();
  int Port() const { return FPort; }
  // Connections served at once; more are closed at once (each connection holds a thread).
  int MaxConnections = 256;
  // The rest of a begun block (or HTTP request) must arrive within this time.
  int RestTimeoutMs = 60000;

private:
  void AcceptLoop();
  void ServeSocket(int Client);
  void ServeHttp(int Client);
  TpulDataBlock Answer(TpulDataBlock Request, TAppServerLink& Link, bool& Reply);

  TKind FKind;
  TAppServerBlockHandler FHandler;
  TAppServerLinkFactory FLinks;
  int FListen = -1;
  int FPort = 0;
  std::atomic<bool> FStopping{false};
  std::thread FAcceptThread;
  std::mutex FLock;
  std::list<std::thread> FWorkers;
  std::vector<std::list<std::thread>::iterator> FDone; // ended workers, joined by the accept loop
  void JoinDone();
  std::vector<int> FClients;
  std::unique_ptr<TAppServerLink> FHttpLink; // HTTP links keep their objects for the server's life
  std::mutex FHttpLinkLock;
};
