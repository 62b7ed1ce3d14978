// The stand-in server as a shared library for in-process connections: blocks in, blocks out,
// through C entry points so that the two sides share no C++ objects.
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "appserver/AppServerOptions.h"
#include "connection/rotDataInterceptor.h"
#include "connection/rotRemoteDispatch.h"

namespace {

struct TServerHolder {
  std::mutex Lock;
  // The map itself keeps no server alive; an expired entry stays until the next open of that file
  // replaces it.
  std::map<std::string, std::weak_ptr<TAppServer>> Servers; // by database file
};

TServerHolder& Holder() {
  static TServerHolder h;
  return h;
}

// Kept per thread, so the text must be read on the thread whose call failed, before its next
// failure. Success does not clear it.
thread_local std::string LastError;

// Members are destroyed in reverse order, so the link goes before its share of the server is
// dropped.
struct TInprocLink {
  std::shared_ptr<TAppServer> Server;
  std::unique_ptr<TAppServerLink> Link;
};

} // namespace

extern "C" {

__attribute__((visibility("default"))) const char* rotAppServerLastError() { return LastError.c_str(); }

__attribute__((visibility("default"))) void* rotAppServerOpenLink(const char* Options) {
  try {
    auto o = ParseAppServerOptions(SplitAppServerOptions(Options ? Options : ""));
    auto& h = Holder();
    // Held through construction, so two threads opening the same file at once share one server
    // instead of building two.
    std::lock_guard guard(h.Lock);
    auto server = h.Servers[o.Server.DatabaseFile].lock();
    // The server options take effect only here: an open that finds a live server for its file
    // joins it with the settings it already has.
    if (!server) {
      server = std::make_shared<TAppServer>(o.Server);
      h.Servers[o.Server.DatabaseFile] = server;
    }
    return new TInprocLink{server, TAppServer::NewLink()};
  } catch (const std::exception& e) {
    LastError = e.what();
    return nullptr;
  }
}

// Returns 0 with a block, 0 with a null *Out when the server has no answer, or 1 with the reason
// in LastError. The block is this library's malloc memory and goes back through
// rotAppServerFreeBlock.
__attribute__((visibility("default"))) int rotAppServerProcessBlock(void* Link, const uint8_t* In, size_t InSize,
                                                                   uint8_t** Out, size_t* OutSize) {
  *Out = nullptr;
  *OutSize = 0;
  auto* link = static_cast<TInprocLink*>(Link);
  try {
    TpulDataBlock request = DecodeDataBlock(In, InSize);
    std::optional<TpulDataBlock> answer;
    try {
      answer = link->Server->HandleBlock(request, *link->Link);
    } catch (const std::exception& e) {
      // An exception from HandleBlock still makes a successful call: its text travels as the body
      // of an Error block. A failure outside it, such as a block that cannot be decoded, returns
      // 1.
      TpulDataBlock err;
      err.Kind = TpulBlockKind::Error;
      std::string m = e.what();
      err.Body.assign(m.begin(), m.end());
      answer = std::move(err);
    }
    if (!answer) return 0;
    auto wire = EncodeDataBlock(*answer);
    *Out = static_cast<uint8_t*>(std::malloc(wire.size()));
    if (!*Out) throw std::bad_alloc();
    std::memcpy(*Out, wire.data(), wire.size());
    *OutSize = wire.size();
    return 0;
  } catch (const std::exception& e) {
    LastError = e.what();
    return 1;
  }
}

__attribute__((visibility("default"))) void rotAppServerFreeBlock(uint8_t* Block) { std::free(Block); }

__attribute__((visibility("default"))) void rotAppServerCloseLink(void* Link) { delete static_cast<TInprocLink*>(Link); }

// The server's data interceptor for clients that load this library beside them (librotit.so).
__attribute__((visibility("default"))) void* rotDataInterceptCreate(const uint8_t* ClassID) {
  TGUID own{};
  rotTryTextToGuid(rotDataInterceptorGUID, own);
  // Null here means another class was asked for, and LastError is left as it was.
  if (!ClassID || !(GuidFromBytes(ClassID) == own)) return nullptr;
  return new TrotDataInterceptor(pulMaxBlockBody);
}

__attribute__((visibility("default"))) int rotDataInterceptProcess(void* Intercept, int Out, const uint8_t* In,
                                                                  size_t InSize, uint8_t** Result, size_t* ResultSize) {
  *Result = nullptr;
  *ResultSize = 0;
  try {
    std::vector<uint8_t> body(In, In + InSize);
    auto* i = static_cast<TrotDataInterceptor*>(Intercept);
    if (Out) i->DataOut(body);
    else i->DataIn(body);
    *Result = static_cast<uint8_t*>(std::malloc(body.size() ? body.size() : 1));
    // An empty body still asks for one byte, since malloc(0) may return null, so null here means
    // only that memory ran out.
    if (!*Result) return 1;
    if (!body.empty()) std::memcpy(*Result, body.data(), body.size());
    *ResultSize = body.size();
    return 0;
  } catch (const std::exception& e) {
    LastError = e.what();
    return 1;
  }
}

__attribute__((visibility("default"))) void rotDataInterceptFreeBlock(uint8_t* Block) { std::free(Block); }

__attribute__((visibility("default"))) void rotDataInterceptRelease(void* Intercept) {
  delete static_cast<TrotDataInterceptor*>(Intercept);
}
}
