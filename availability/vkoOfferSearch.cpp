#include "availability/vkoOfferSearch.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>

#include "runtime/pulMainThread.h"
#include "runtime/pulThread.h"
#include "runtime/pulVariants.h"

int32_t OfferQuantityLevel(int32_t Quantity) {
  if (Quantity >= 3) return 3;
  if (Quantity >= 1) return 2;
  if (Quantity == -1) return 1;
  return 0;
}

void TvkoACTLoadedRecords::Add(int32_t RoomCategoryId, int32_t OfferId) {
  FCategories.insert(RoomCategoryId);
  FOffers.insert(OfferId);
}

void TvkoACTLoadedRecords::Clear() {
  FCategories.clear();
  FOffers.clear();
}

const TvkoACTSummaryRow* TvkoACTSummary::Find(int32_t RoomCategoryId) const {
  auto It = FIndex.find(RoomCategoryId);
  return It == FIndex.end() ? nullptr : &FRows[It->second];
}

namespace {
bool HasValue(const Variant& V) { return !V.IsNull() && !V.IsEmpty(); }
Currency CurrencyOf(const Variant& V) { return HasValue(V) ? V.AsCurrency() : Currency(); }
bool AddPair(std::vector<int32_t>& Pairs, int32_t Contract, int32_t Quota) {
  for (size_t I = 0; I + 1 < Pairs.size(); I += 2)
    if (Pairs[I] == Contract && Pairs[I + 1] == Quota) return false;
  Pairs.push_back(Contract);
  Pairs.push_back(Quota);
  return true;
}
}  // namespace

void TvkoACTSummary::Merge(const std::vector<TvkoACTOffer>& Offers, TvkoACTLoadedRecords* Loaded) {
  if (Loaded) Loaded->Clear();
  for (const TvkoACTOffer& O : Offers) {
    if (Loaded) Loaded->Add(O.RoomCategoryId, O.Id);
    auto It = FIndex.find(O.RoomCategoryId);
    if (It == FIndex.end()) {
      TvkoACTSummaryRow R;
      R.RoomCategoryId = O.RoomCategoryId;
      R.Quantity = O.Quantity;
      R.QuantityValue = OfferQuantityLevel(O.Quantity);
      R.MinPrice = O.Cost;
      R.HotelQuotaList = {O.HotelContractId, O.HotelQuotaId};
      R.OnArrivalPayment = O.OnArrivalPayment;
      R.PriceStatus = O.PriceStatus;
      FIndex.emplace(O.RoomCategoryId, FRows.size());
      FRows.push_back(std::move(R));
      continue;
    }
    TvkoACTSummaryRow& R = FRows[It->second];
    const bool Added = AddPair(R.HotelQuotaList, O.HotelContractId, O.HotelQuotaId);
    // A quantity is better when it is not 0 and greater; a cost cheaper when it has a value and the
    // stored minimum is empty or greater.
    const bool Better = O.Quantity != 0 && O.Quantity > R.Quantity;
    const bool Cheaper = HasValue(O.Cost) && (!HasValue(R.MinPrice) || CurrencyOf(R.MinPrice) > CurrencyOf(O.Cost));
    if (Better) R.Quantity = O.Quantity, R.QuantityValue = OfferQuantityLevel(O.Quantity);
    if (Cheaper) R.MinPrice = O.Cost, R.PriceStatus = O.PriceStatus;
    if (O.OnArrivalPayment) R.OnArrivalPayment = true;
    (void)Added;
  }
}

void MergeOfferPacket(TvkoACTSummary& Summary, const TvkoOfferPacketReader& Reader, const Variant& Packet,
                      TvkoACTLoadedRecords* LoadedRecords) {
  if (VarIsEmptyValue(Packet) || !Reader.Offers) return;
  Summary.Merge(Reader.Offers(Packet), LoadedRecords);
}

// ---- the polling thread -------------------------------------------------------------------------

namespace {

std::mutex& OfferSearchLogLock() {
  static std::mutex Lock;
  return Lock;
}

TvkoOfferSearchLog& OfferSearchLog() {
  static TvkoOfferSearchLog Log;
  return Log;
}

}  // namespace

TvkoOfferSearchLog SetOfferSearchLog(TvkoOfferSearchLog Log) {
  std::lock_guard G(OfferSearchLogLock());
  std::swap(OfferSearchLog(), Log);
  return Log;
}


class TvkoACTGetResultThread : public TpulThread {
public:
  TvkoACTGetResultThread(std::shared_ptr<TvkoACTGetResultThreadHelper> Link, std::shared_ptr<IvkoOfferJobServer> Server,
                         int32_t JobHandle, uint32_t IntervalMs)
      : TpulThread(true), FLink(std::move(Link)), FServer(std::move(Server)), FJobHandle(JobHandle),
        FBaseInterval(IntervalMs), FInterval(IntervalMs) {
    SetFreeOnTerminate(true);
  }
  void Terminate() override {
    TpulThread::Terminate();
    FWake.SetEvent();  // a waiting thread wakes at once
  }

protected:
  void Execute() override {
    while (!Terminated()) {
      try {
        Poll();
        if (!Terminated()) FWake.WaitFor(FInterval);
      } catch (...) {
        auto Link = FLink;
        if (Link) Synchronize([Link] { Link->DeliverPortion(-1, Variant(), false); });
        HandleException(std::current_exception());
        TpulThread::Terminate();
      }
    }
    if (FLink) {
      auto Link = FLink;
      Synchronize([Link] { Link->ThreadFinished(); });
      FLink.reset();
    }
    // The job is released once, whatever ended the polling. Releasing is the program's own
    // housekeeping: a server gone or restarted meanwhile no longer knows the job, so a failure is
    // logged, neither shown nor let out of the thread.
    try {
      FServer->Release(FJobHandle);
    } catch (const std::exception& E) {
      LogReleaseFailure(E.what());
    } catch (...) {
      LogReleaseFailure("unknown error");
    }
  }

private:
  void LogReleaseFailure(const std::string& Why) const {
    const std::string Message = "offer search job " + std::to_string(FJobHandle) + " not released: " + Why;
    std::lock_guard G(OfferSearchLogLock());
    if (const TvkoOfferSearchLog& Log = OfferSearchLog()) Log(Message);
    else std::fprintf(stderr, "voyadesk: %s\n", Message.c_str());
  }
  void Poll() {
    if (!FLink) return;
    int32_t Index = FLink->GetIndex();
    Variant Packet;
    bool Overloaded = false;
    FServer->Poll(FJobHandle, Index, Packet, Overloaded);
    FInterval = Overloaded ? FBaseInterval * 4 : FBaseInterval;
    if (VarIsEmptyValue(Packet)) return;
    auto Link = FLink;
    Synchronize([Link, Index, Packet, Overloaded] { Link->DeliverPortion(Index, Packet, Overloaded); });
  }

  std::shared_ptr<TvkoACTGetResultThreadHelper> FLink;
  std::shared_ptr<IvkoOfferJobServer> FServer;
  TpulEvent FWake{false, false};
  int32_t FJobHandle;
  uint32_t FBaseInterval, FInterval;
};

int32_t TvkoACTGetResultThreadHelper::GetIndex() {
  std::lock_guard G(FLock);
  return FResults ? FResults->LastIndex.load() : -1;
}

void TvkoACTGetResultThreadHelper::DeliverPortion(int32_t Index, const Variant& Packet, bool Overloaded) {
  TvkoACTResults* Results;
  {
    std::lock_guard G(FLock);
    Results = FResults;
  }
  if (Results) Results->AddPortion(Index, Overloaded, Packet);
  if (Index < 0) {
    std::lock_guard G(FLock);
    FThread = nullptr;
  }
}

void TvkoACTGetResultThreadHelper::ThreadFinished() {
  std::lock_guard G(FLock);
  FThread = nullptr;
}

void TvkoACTGetResultThreadHelper::SetThread(TvkoACTGetResultThread* Thread) {
  std::lock_guard G(FLock);
  FThread = Thread;
}

bool TvkoACTGetResultThreadHelper::HasThread() {
  std::lock_guard G(FLock);
  return FThread != nullptr;
}

void TvkoACTGetResultThreadHelper::StopThread() {
  TvkoACTGetResultThread* Thread;
  {
    std::lock_guard G(FLock);
    Thread = FThread;
    FThread = nullptr;
    FResults = nullptr;
  }
  // The thread is alive until it has delivered ThreadFinished to the main thread, which is where
  // this runs: it cannot free itself in between.
  if (Thread) Thread->Terminate();
}

// ---- results ------------------------------------------------------------------------------------

TvkoACTResults::TvkoACTResults(int32_t JobHandle, TvkoOfferPacketReader Reader)
    : JobHandle(JobHandle), FReader(std::move(Reader)) {}

TvkoACTResults::~TvkoACTResults() { StopPolling(); }

void TvkoACTResults::StartPolling(std::shared_ptr<IvkoOfferJobServer> Server, uint32_t IntervalMs) {
  if (JobHandle == 0 || !Server) return;
  Thread = std::make_shared<TvkoACTGetResultThreadHelper>(this);
  auto* T = new TvkoACTGetResultThread(Thread, std::move(Server), JobHandle, IntervalMs);  // frees itself
  Thread->SetThread(T);
  T->Start();
}

void TvkoACTResults::StopPolling() {
  if (!Thread) return;
  auto Link = std::move(Thread);
  Link->StopThread();
}

void TvkoACTResults::AddPortion(int32_t Index, bool IsOverloaded, const Variant& Packet) {
  Overloaded = IsOverloaded;
  if (Index == LastIndex) {
    if (OnPortion) OnPortion(PendingOfferCount(), false, Overloaded);
  } else {
    if (!VarIsEmptyValue(Packet)) {
      FPortions.push_back(Packet);
      FPendingCount += FReader.RecordCount ? FReader.RecordCount(Packet) : 0;
    }
    if (OnPortion) OnPortion(PendingOfferCount(), Index < 0, Overloaded);
  }
  if (Index < 0) StopPolling();
  LastIndex = Index;
}

int32_t TvkoACTResults::PendingOfferCount() const { return FPendingCount; }

void TvkoACTResults::MergePortions(TvkoACTSummary& Summary, const std::function<void(const Variant&)>& Append,
                                   TvkoACTLoadedRecords* LoadedRecords) {
  if (FPortions.empty()) return;
  std::vector<Variant> Portions = std::move(FPortions);
  FPortions.clear();
  FPendingCount = 0;
  for (const Variant& P : Portions) MergeOfferPacket(Summary, FReader, P, LoadedRecords);
  if (Append)
    for (const Variant& P : Portions) Append(P);
}
