/*
 * Keeps shared pointers in one worker thread under numeric cookies. The free functions at the end
 * work on a single process-wide holder, created on demand under a reader-writer lock, detached
 * under that lock and stopped after it is released. A request travels through one slot, FRequest:
 * the caller fills it under FRequestLock, signals FRequestEvent and waits on FDoneEvent, while the
 * Execute loop answers through Serve from a cell list local to the worker. Once that loop ends,
 * FGone makes requests fail instead of waiting.
 */
#include "runtime/pulComUtils.h"

#include "runtime/pulMainThread.h"

#include <cerrno>
#include <shared_mutex>

namespace {

const char* const SNotRegistered = "Интерфейс не зарегистрирован в многопоточном апартаменте";

// PutInterface increments before use, so the first cookie is 1 and 0 can mark a free cell.
std::atomic<uint32_t>& CookieCounter() {
  // Cookies are never reused while the process runs, also across holders.
  static std::atomic<uint32_t> counter{0};
  return counter;
}

struct THolderState {
  THolderState() { (void)IsMainThread(); } // the main-thread state must outlive this one
  ~THolderState() { Finalize(); }

  void Finalize() {
    std::unique_ptr<TpulMultithreadedApartmentHolder> detached;
    {
      std::unique_lock guard(Lock);
      detached = std::move(Holder);
    }
    if (detached) detached->TerminateAndWait(1000, true);
  }

  std::shared_mutex Lock;
  std::unique_ptr<TpulMultithreadedApartmentHolder> Holder;
};

THolderState& HolderState() {
  static THolderState state;
  return state;
}

void StopHolder(std::unique_ptr<TpulMultithreadedApartmentHolder> Holder) {
  if (Holder) Holder->TerminateAndWait(INFINITE, false);
}

} // namespace

TpulMultithreadedApartmentHolder::TpulMultithreadedApartmentHolder() : TpulThread(false) { Start(); }

// The worker uses the events and the slot, so it has to end before the members are destroyed.
TpulMultithreadedApartmentHolder::~TpulMultithreadedApartmentHolder() {
  StopAndWait();
  FRequest.Stream.reset();
}

void TpulMultithreadedApartmentHolder::Terminate() {
  // The flag goes first: the worker sleeps on the event without a time limit and checks the flag
  // when woken.
  TpulThread::Terminate();
  FRequestEvent.SetEvent();
}

// The caller holds FRequestLock and has filled FRequest. Served is cleared before the signal
// because an ending worker also sets FDoneEvent, and that wake-up must read as a failure.
bool TpulMultithreadedApartmentHolder::Send() {
  if (FGone.load()) return false;
  FRequest.Served = false;
  FRequestEvent.SetEvent();
  if (WaitForHandle(FDoneEvent, INFINITE) != WAIT_OBJECT_0) return false;
  return FRequest.Served;
}

// A null Intf gets a cookie but no cell, since Serve recognises a put by its non-null Stream.
uint32_t TpulMultithreadedApartmentHolder::PutInterface(TpulInterface Intf) {
  std::lock_guard guard(FRequestLock);
  uint32_t cookie = ++CookieCounter();
  FRequest.Cookie = cookie;
  FRequest.Release = false;
  FRequest.Stream = std::move(Intf);
  if (!Send()) {
    FRequest.Stream.reset();
    RaiseThreadError(ECANCELED);
  }
  return cookie;
}

void TpulMultithreadedApartmentHolder::GetInterface(uint32_t Cookie, TpulInterface& Intf) {
  std::lock_guard guard(FRequestLock);
  FRequest.Cookie = Cookie;
  FRequest.Release = false;
  FRequest.Stream.reset();
  bool served = Send();
  Intf = served ? std::move(FRequest.Stream) : nullptr;
  FRequest.Stream.reset();
}

bool TpulMultithreadedApartmentHolder::ReleaseInterface(uint32_t Cookie) {
  std::lock_guard guard(FRequestLock);
  FRequest.Cookie = Cookie;
  FRequest.Release = true;
  FRequest.Stream.reset();
  return Send() && FRequest.ReleaseAnswer;
}

// Runs in the worker while the requester is blocked in Send, so the slot needs no lock here. With
// cookies 5 and 6 held, releasing 5 zeroes its cell and answers false; the next put reuses that
// cell.
void TpulMultithreadedApartmentHolder::Serve(std::vector<std::pair<uint32_t, TpulInterface>>& Cells) {
  auto find = [&](uint32_t cookie) {
    for (auto& cell : Cells)
      if (cookie != 0 && cell.first == cookie) return &cell;
    return static_cast<std::pair<uint32_t, TpulInterface>*>(nullptr);
  };
  if (FRequest.Stream && !FRequest.Release) {
    // A put: the first free cell, else a new one.
    std::pair<uint32_t, TpulInterface>* cell = nullptr;
    for (auto& c : Cells)
      if (c.first == 0) {
        cell = &c;
        break;
      }
    if (!cell) cell = &Cells.emplace_back();
    cell->first = FRequest.Cookie;
    cell->second = std::move(FRequest.Stream);
    FRequest.Stream.reset();
  } else if (FRequest.Release) {
    if (auto* cell = find(FRequest.Cookie)) {
      cell->second.reset();
      cell->first = 0;
    }
    FRequest.ReleaseAnswer = true;
    for (auto& c : Cells)
      if (c.first != 0) FRequest.ReleaseAnswer = false;
  } else if (auto* cell = find(FRequest.Cookie)) {
    // A copy: the cell keeps its own reference, so the cookie can be fetched again.
    FRequest.Stream = cell->second;
  }
  FRequest.Served = true;
  FDoneEvent.SetEvent();
}

void TpulMultithreadedApartmentHolder::Execute() {
  std::exception_ptr error;
  {
    std::vector<std::pair<uint32_t, TpulInterface>> cells;
    try {
      while (!Terminated()) {
        FRequestEvent.WaitFor(INFINITE);
        if (Terminated()) break;
        Serve(cells);
      }
    } catch (...) {
      error = std::current_exception();
    }
    // The held interfaces are released here, in the holder's thread.
  }
  // From now on requests fail at once; one that is waiting is woken without an answer.
  FGone = true;
  FDoneEvent.SetEvent();
  // Reported after the wake-up, so a waiting requester is not held up by the handler.
  if (error) HandleThreadException(this, error);
}

uint32_t RegisterInterfaceInMTA(TpulInterface Intf) {
  auto& s = HolderState();
  std::unique_ptr<TpulMultithreadedApartmentHolder> dead;
  uint32_t cookie;
  {
    std::unique_lock guard(s.Lock);
    // Cookies of the ended holder are not carried over to the new one.
    if (s.Holder && !s.Holder->Serving()) dead = std::move(s.Holder); // replaced by a new one
    if (!s.Holder) s.Holder = std::make_unique<TpulMultithreadedApartmentHolder>();
    cookie = s.Holder->PutInterface(std::move(Intf));
  }
  StopHolder(std::move(dead));
  return cookie;
}

void GetInterfaceFromMTA(uint32_t Cookie, TpulInterface& Intf) {
  auto& s = HolderState();
  Intf = nullptr;
  {
    // Shared is enough: it keeps the holder from being detached, and FRequestLock puts concurrent
    // gets in line.
    std::shared_lock guard(s.Lock);
    if (s.Holder) s.Holder->GetInterface(Cookie, Intf);
  }
  if (!Intf) throw Exception(SNotRegistered);
}

void UnregisterInterfaceFromMTA(uint32_t Cookie) {
  auto& s = HolderState();
  std::unique_ptr<TpulMultithreadedApartmentHolder> detached;
  {
    std::unique_lock guard(s.Lock);
    // The exclusive lock keeps a registration from slipping in between the answer "empty" and the
    // detaching.
    if (s.Holder && (s.Holder->ReleaseInterface(Cookie) || !s.Holder->Serving())) detached = std::move(s.Holder);
  }
  StopHolder(std::move(detached));
}

void FinalizeInterfacesInMTA() { HolderState().Finalize(); }
