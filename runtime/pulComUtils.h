// The apartment holder: one worker thread that keeps interfaces on behalf of other threads, so that
// an interface obtained in one thread (the application server's, when a connection is opened in a
// worker) can be reached from any thread by its cookie.
//
// There are no COM apartments here: an interface is a shared object and crosses threads as is; the
// holder keeps the register / get / revoke-by-cookie contract and releases what it holds in its
// own thread. A holder whose thread has ended fails requests at once instead of leaving the
// requester waiting for an answer that no thread will give.
#pragma once

#include "runtime/pulThread.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

// A held interface; callers convert with std::static_pointer_cast to the type they registered.
using TpulInterface = std::shared_ptr<void>;

class TpulMultithreadedApartmentHolder : public TpulThread {
public:
  // Starts at once.
  TpulMultithreadedApartmentHolder();
  ~TpulMultithreadedApartmentHolder() override;
  void Terminate() override;

  // Each runs in the calling thread and waits for the holder's answer (messages keep flowing on the
  // main thread). The cookie of PutInterface is the next value of the process-wide counter.
  uint32_t PutInterface(TpulInterface Intf);
  // Intf becomes null for a cookie the holder does not keep, or when its thread has ended.
  void GetInterface(uint32_t Cookie, TpulInterface& Intf);
  // True when the holder keeps nothing more; false for a holder whose thread has ended.
  bool ReleaseInterface(uint32_t Cookie);
  // The holder's thread still serves requests.
  bool Serving() const { return !FGone.load(); }

protected:
  void Execute() override;

private:
  struct TRequest {
    uint32_t Cookie = 0;
    bool Release = false;
    TpulInterface Stream; // the interface being put, or the answer of a get
    bool ReleaseAnswer = false;
    bool Served = false;
  };
  // Hands FRequest to the holder thread; false when it was not served.
  bool Send();
  void Serve(std::vector<std::pair<uint32_t, TpulInterface>>& Cells);

  std::mutex FRequestLock; // one request at a time in the single slot
  TpulEvent FRequestEvent{false, false};
  TpulEvent FDoneEvent{false, false};
  TRequest FRequest;
  std::atomic<bool> FGone{false};
};

uint32_t RegisterInterfaceInMTA(TpulInterface Intf);
// Raises "Интерфейс не зарегистрирован в многопоточном апартаменте" for an unknown cookie.
void GetInterfaceFromMTA(uint32_t Cookie, TpulInterface& Intf);
// The registration that leaves the holder empty stops and frees it.
void UnregisterInterfaceFromMTA(uint32_t Cookie);
// At program end: stops the holder (1000 ms) and frees it.
void FinalizeInterfacesInMTA();
