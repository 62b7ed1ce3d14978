// The offer search's client side: the server job delivers offers in portions. The first portion comes
// with the start call; a polling thread asks for more every few seconds and hands each portion to
// the main thread, where it is counted until the host merges the waiting portions into its summary
// (one row per room category: best quantity, cheapest price, the contracts and quotas offering it).
#pragma once

#include <cstdint>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "runtime/Variant.h"

// One offer as the merge reads it.
struct TvkoACTOffer {
  int32_t Id = 0;
  int32_t RoomCategoryId = 0;
  int32_t Quantity = 0;
  Variant Cost;  // currency, or empty
  int32_t HotelContractId = 0, HotelQuotaId = 0;
  bool OnArrivalPayment = false;
  int32_t PriceStatus = 0;  // 0 priced, 2 no price, 5 no exchange rate, above 10 to be confirmed
};

// One room category of the summary.
struct TvkoACTSummaryRow {
  int32_t RoomCategoryId = 0;
  int32_t Quantity = 0;
  int32_t QuantityValue = 0;
  Variant MinPrice;                    // currency, or empty
  std::vector<int32_t> HotelQuotaList;  // (HotelContractId, HotelQuotaId) pairs, flattened
  bool OnArrivalPayment = false;
  // The status of MinPrice's offer; while none has a price, that of the first offer.
  int32_t PriceStatus = 0;
};

// The availability level of a quantity: 3 many, 2 few, 1 on request only, 0 none.
int32_t OfferQuantityLevel(int32_t Quantity);

// The room categories and offer Ids merged so far (sorted).
class TvkoACTLoadedRecords {
public:
  void Add(int32_t RoomCategoryId, int32_t OfferId);
  void Clear();
  bool HasOffer(int32_t OfferId) const { return FOffers.count(OfferId) != 0; }
  bool HasRoomCategory(int32_t RoomCategoryId) const { return FCategories.count(RoomCategoryId) != 0; }

private:
  std::set<int32_t> FCategories, FOffers;
};

class TvkoACTSummary {
public:
  // Merges the offers in their order; LoadedRecords (optional) is cleared and filled first.
  void Merge(const std::vector<TvkoACTOffer>& Offers, TvkoACTLoadedRecords* LoadedRecords = nullptr);
  void Clear() { FRows.clear(), FIndex.clear(); }
  const std::vector<TvkoACTSummaryRow>& Rows() const { return FRows; }
  const TvkoACTSummaryRow* Find(int32_t RoomCategoryId) const;

private:
  std::vector<TvkoACTSummaryRow> FRows;  // in order of first appearance
  std::map<int32_t, size_t> FIndex;
};

// How the client reads a portion's packet: its offers and its record count.
struct TvkoOfferPacketReader {
  std::function<int32_t(const Variant& Packet)> RecordCount;
  std::function<std::vector<TvkoACTOffer>(const Variant& Packet)> Offers;
};

// The server side of a running job, as the polling thread calls it (from its own thread).
class IvkoOfferJobServer {
public:
  virtual ~IvkoOfferJobServer() = default;
  virtual void Poll(int32_t JobHandle, int32_t& Index, Variant& Packet, bool& Overloaded) = 0;
  virtual void Release(int32_t JobHandle) = 0;
};

// Where the search's own housekeeping failures go (a job that could not be released at the end of
// its polling): to the log, never to the user. The default writes a line to stderr; the previous
// sink is answered. Called from the polling thread.
using TvkoOfferSearchLog = std::function<void(const std::string& Message)>;
TvkoOfferSearchLog SetOfferSearchLog(TvkoOfferSearchLog Log);

class TvkoACTResults;
class TvkoACTGetResultThread;

// The link between one results object and one polling thread, held by both; a thread that outlives
// its results only reaches a detached link.
class TvkoACTGetResultThreadHelper {
public:
  explicit TvkoACTGetResultThreadHelper(TvkoACTResults* Results) : FResults(Results) {}
  // Polling thread.
  int32_t GetIndex();
  // Main thread.
  void DeliverPortion(int32_t Index, const Variant& Packet, bool Overloaded);
  void ThreadFinished();
  void StopThread();
  void SetThread(TvkoACTGetResultThread* Thread);
  bool HasThread();

private:
  std::mutex FLock;
  TvkoACTResults* FResults;
  TvkoACTGetResultThread* FThread = nullptr;
};

// The polling state of one search job.
class TvkoACTResults {
public:
  using TPortionEvent = std::function<void(int32_t PendingCount, bool Finished, bool Overloaded)>;
  TvkoACTResults(int32_t JobHandle, TvkoOfferPacketReader Reader);
  ~TvkoACTResults();
  TvkoACTResults(const TvkoACTResults&) = delete;
  TvkoACTResults& operator=(const TvkoACTResults&) = delete;

  int32_t JobHandle = 0;
  std::atomic<int32_t> LastIndex{-1};
  bool Overloaded = false;
  TPortionEvent OnPortion;
  std::shared_ptr<TvkoACTGetResultThreadHelper> Thread;

  // Starts the polling thread over Server (nothing for job 0). IntervalMs: the normal wait between
  // polls (the overloaded wait is four times it).
  void StartPolling(std::shared_ptr<IvkoOfferJobServer> Server, uint32_t IntervalMs = 5000);
  void StopPolling();
  void AddPortion(int32_t Index, bool Overloaded, const Variant& Packet);
  int32_t PendingOfferCount() const;
  size_t PortionCount() const { return FPortions.size(); }
  // Merges every stored portion into Summary (in arrival order) and hands each to Append (the host's
  // offer list); the stored portions are dropped.
  void MergePortions(TvkoACTSummary& Summary, const std::function<void(const Variant& Packet)>& Append,
                     TvkoACTLoadedRecords* LoadedRecords);

private:
  TvkoOfferPacketReader FReader;
  std::vector<Variant> FPortions;
  int32_t FPendingCount = 0;
};

// Merges the offers of one packet into the summary (the host's first portion).
void MergeOfferPacket(TvkoACTSummary& Summary, const TvkoOfferPacketReader& Reader, const Variant& Packet,
                      TvkoACTLoadedRecords* LoadedRecords);
