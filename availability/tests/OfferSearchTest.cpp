/*
 * Merges packets of offers into one summary row per room category, and polls a search job in a
 * thread that hands its portions to the main thread. Packets are short texts decoded by a reader,
 * and a scripted server plays the answers. The polling thread calls the server, while portions and
 * errors arrive when the main thread serves its queue, so the tests must keep calling
 * CheckSynchronize while they wait. The server's state is shared by both threads and guarded by
 * its lock. However polling ends, the job is to be released once.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <sstream>

#include "availability/vkoOfferSearch.h"
#include "runtime/pulMainThread.h"
#include "runtime/pulVariants.h"

namespace {

// A packet of the tests: "Id,Category,Quantity,Cost[,PriceStatus];..." (Cost "-" when empty).
TvkoOfferPacketReader TextReader() {
  TvkoOfferPacketReader R;
  R.Offers = [](const Variant& P) {
    std::vector<TvkoACTOffer> Out;
    std::stringstream S(VarToTextDef(P, ""));
    std::string Row;
    while (std::getline(S, Row, ';')) {
      TvkoACTOffer O;
      std::vector<std::string> V;
      std::stringstream RS(Row);
      // The loop has no step part because getline itself advances and ends it. The optional fifth
      // item simply makes the vector longer.
      for (std::string Item; std::getline(RS, Item, ',');) V.push_back(Item);
      // The access by at makes a packet with too few items throw instead of reading past the end.
      O.Id = std::stoi(V.at(0)), O.RoomCategoryId = std::stoi(V.at(1)), O.Quantity = std::stoi(V.at(2));
      if (V.at(3) != "-") O.Cost = Variant(Currency::FromDouble(std::stod(V[3])));
      if (V.size() > 4) O.PriceStatus = std::stoi(V[4]);
      // Contract and quota are derived from the offer's id, so different ids give different pairs
      // and equal ids the same pair: offer 1 gives 10 and 100, offer 2 gives 20 and 200.
      O.HotelContractId = O.Id * 10, O.HotelQuotaId = O.Id * 100;
      Out.push_back(O);
    }
    return Out;
  };
  // The reader is captured by value, so Offers must be assigned before this line; the copy would
  // otherwise hold an empty function. The copy also keeps the lambda valid after R has been
  // returned.
  R.RecordCount = [R](const Variant& P) { return static_cast<int32_t>(R.Offers(P).size()); };
  return R;
}

Variant Packet(const char* Text) { return Variant(std::string(Text)); }

}  // namespace

TEST(OfferSummary, MergeKeepsTheBestQuantityTheCheapestPriceAndEveryQuota) {
  // The best quantity is the greater number, so 0 wins over -1, and the level follows from it: 0
  // gives 0, -1 gives 1, 1 and 2 give 2, 3 and 5 give 3. Pairs is the length of a flat list with
  // two entries per pair, so two different offers make 4. An empty price never beats a real one,
  // and the price status moves along with the cheapest offer.
  struct Case {
    const char* Offers;
    int32_t Quantity, Level;
    double MinPrice;  // -1: empty
    size_t Pairs;
    int32_t PriceStatus;  // that of the cheapest offer, else of the first
  } Cases[] = {
      {"1,7,2,100;2,7,5,80", 5, 3, 80, 4, 0},
      {"1,7,2,100;2,7,0,90", 2, 2, 90, 4, 0},
      {"1,7,-1,-", -1, 1, -1, 2, 0},
      {"1,7,0,50", 0, 0, 50, 2, 0},
      {"1,7,0,50;2,7,-1,60", 0, 0, 50, 4, 0},
      {"1,7,1,-;2,7,1,70", 1, 2, 70, 4, 0},
      {"1,7,3,70;1,7,3,90", 3, 3, 70, 2, 0},  // the same pair is listed once
      {"1,7,1,-,2;2,7,1,-,5", 1, 2, -1, 4, 2},
      {"1,7,1,-,5;2,7,1,70", 1, 2, 70, 4, 0},
      {"1,7,1,60,11;2,7,1,70", 1, 2, 60, 4, 11},
      {"1,7,1,80,11;2,7,1,70", 1, 2, 70, 4, 0},
  };
  for (const Case& C : Cases) {
    TvkoACTSummary S;
    TvkoACTLoadedRecords Loaded;
    MergeOfferPacket(S, TextReader(), Packet(C.Offers), &Loaded);
    const TvkoACTSummaryRow* R = S.Find(7);
    // The assertion leaves the test when the row is missing, before the pointer is used below.
    ASSERT_NE(R, nullptr) << C.Offers;
    EXPECT_EQ(R->Quantity, C.Quantity) << C.Offers;
    EXPECT_EQ(R->QuantityValue, C.Level) << C.Offers;
    if (C.MinPrice < 0)
      EXPECT_TRUE(VarIsEmptyValue(R->MinPrice)) << C.Offers;
    else
      EXPECT_EQ(R->MinPrice.AsCurrency(), Currency::FromDouble(C.MinPrice)) << C.Offers;
    EXPECT_EQ(R->HotelQuotaList.size(), C.Pairs) << C.Offers;
    EXPECT_EQ(R->PriceStatus, C.PriceStatus) << C.Offers;
    EXPECT_TRUE(Loaded.HasOffer(1));
    EXPECT_TRUE(Loaded.HasRoomCategory(7));
    EXPECT_FALSE(Loaded.HasRoomCategory(8));
  }
}

TEST(OfferSummary, CategoriesKeepTheirOrderAcrossPortions) {
  TvkoACTSummary S;
  MergeOfferPacket(S, TextReader(), Packet("1,7,2,100;2,8,1,50"), nullptr);
  // Categories 7 and 8 come back in the other order but keep their places, and 9 is appended.
  // Category 8 combines values of different offers: quantity 4 from offer 3 and price 50 from
  // offer 2. The record of loaded offers is optional, hence the null pointer.
  MergeOfferPacket(S, TextReader(), Packet("3,8,4,60;4,9,1,10;5,7,1,90"), nullptr);
  ASSERT_EQ(S.Rows().size(), 3u);
  EXPECT_EQ(S.Rows()[0].RoomCategoryId, 7);
  EXPECT_EQ(S.Rows()[1].Quantity, 4);
  EXPECT_EQ(S.Rows()[1].MinPrice.AsCurrency(), Currency::FromDouble(50));
  EXPECT_EQ(S.Rows()[0].MinPrice.AsCurrency(), Currency::FromDouble(90));
}

namespace {

// A server that answers polls from a script; after the script, the same index without a packet.
struct TScriptedServer : IvkoOfferJobServer {
  struct Answer {
    int32_t Index;
    Variant Packet;
    bool Overloaded = false;
    bool Fail = false;
  };
  // Guards the script and the counters, which the polling thread changes while the test's thread
  // reads them.
  std::mutex Lock;
  std::condition_variable Changed;
  std::deque<Answer> Script;
  std::vector<int32_t> AskedIndexes;
  int32_t Releases = 0, Polls = 0;
  bool FailRelease = false;
  void Poll(int32_t Job, int32_t& Index, Variant& Packet, bool& Overloaded) override {
    std::lock_guard G(Lock);
    EXPECT_EQ(Job, 42);
    AskedIndexes.push_back(Index);
    ++Polls;
    Changed.notify_all();
    // Index and Packet stay as the caller passed them, which means nothing new, so a job whose
    // script has run out goes on being polled until it is stopped.
    if (Script.empty()) return;
    Answer A = Script.front();
    Script.pop_front();
    // The answer has already been taken from the script, so one failure entry fails one poll.
    if (A.Fail) throw EvkoOfferTestError("poll failed");
    Index = A.Index, Packet = A.Packet, Overloaded = A.Overloaded;
  }
  void Release(int32_t Job) override {
    std::lock_guard G(Lock);
    EXPECT_EQ(Job, 42);
    // Counted before the throw, so a failing release is counted too. It also means that the count
    // can be seen before the caller has dealt with the error.
    ++Releases;
    Changed.notify_all();
    if (FailRelease) throw EvkoOfferTestError("release failed");
  }
  struct EvkoOfferTestError : std::runtime_error {
    using std::runtime_error::runtime_error;
  };
};

// Serves the main thread's queue until Done holds (the deadline only turns a hang into a failure).
template <class F>
bool WaitFor(TScriptedServer& S, F Done) {
  const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < Deadline) {
    {
      // The condition runs under the server's lock, so it may read the server's fields directly
      // but must not lock them again. The inner block frees the lock before the queue is served;
      // otherwise the polling thread would be blocked in Poll or Release meanwhile.
      std::lock_guard G(S.Lock);
      if (Done()) return true;
    }
    CheckSynchronize(20);
  }
  return false;
}

struct TEvent {
  int32_t Pending;
  bool Finished, Overloaded;
  // Needed for comparing whole vectors of events with EXPECT_EQ.
  bool operator==(const TEvent& O) const {
    return Pending == O.Pending && Finished == O.Finished && Overloaded == O.Overloaded;
  }
};

class OfferPolling : public ::testing::Test {
protected:
  void SetUp() override {
    InitMainThread();
    // Exceptions that reach the application's handler are kept as texts. Rethrowing is the way to
    // read an exception_ptr. The handler captures the fixture, so TearDown has to remove it.
    SetApplicationExceptionHandler([this](const void*, std::exception_ptr E) {
      try {
        std::rethrow_exception(E);
      } catch (const std::exception& X) {
        Errors.push_back(X.what());
      }
    });
    Results = std::make_unique<TvkoACTResults>(42, TextReader());
    Results->OnPortion = [this](int32_t P, bool F, bool O) { Events.push_back({P, F, O}); };
  }
  void TearDown() override {
    Results.reset();
    // The thread releases the job before it ends; wait for that so nothing outlives the test.
    WaitFor(*Server, [&] { return Server->Releases > 0 || Server->Polls == 0; });
    SetApplicationExceptionHandler(nullptr);
  }
  std::shared_ptr<TScriptedServer> Server = std::make_shared<TScriptedServer>();
  std::unique_ptr<TvkoACTResults> Results;
  std::vector<TEvent> Events;
  std::vector<std::string> Errors;
};

}  // namespace

TEST_F(OfferPolling, AJobHandleOfZeroStartsNoThread) {
  // A separate object is used because the fixture's own results carry job 42.
  TvkoACTResults R(0, TextReader());
  R.StartPolling(Server, 1);
  EXPECT_EQ(R.Thread, nullptr);
  EXPECT_EQ(Server->Polls, 0);
}

TEST_F(OfferPolling, ScriptedPortionsReachTheMainThreadAndTheJobIsReleasedOnce) {
  // Makes the first scripted answer, index 0, equal to the index already known.
  Results->LastIndex = 0;
  Server->Script = {{0, Packet("1,7,2,100")},        // the same index: nothing new
                    {3, Variant()},                  // an empty packet: nothing delivered
                    {4, Packet("2,7,5,80;3,8,1,10")},  // a new portion
                    {-1, Packet("4,9,1,5")}};        // the end, with a last packet
  Results->StartPolling(Server, 1);
  ASSERT_TRUE(WaitFor(*Server, [&] { return Server->Releases == 1; }));
  // The finished portion is delivered before the release; nothing is left to serve after it.
  CheckSynchronize(0);
  // The first number is the count of offers delivered but not merged yet. It grows from 0 to 2
  // with the packet of index 4, and to 3 with the last one.
  EXPECT_EQ(Events, (std::vector<TEvent>{{0, false, false}, {2, false, false}, {3, true, false}}));
  EXPECT_EQ(Results->LastIndex, -1);
  EXPECT_EQ(Results->Thread, nullptr);
  // The third poll still asks with 0 although the second answer had index 3: an empty packet does
  // not move the index forward. The fourth asks with 4, and the answer -1 ends the polling.
  EXPECT_EQ(Server->AskedIndexes, (std::vector<int32_t>{0, 0, 0, 4}));
  TvkoACTSummary S;
  std::vector<std::string> Appended;
  // Merging hands each stored packet to the callback and empties the pending count. Two packets
  // were stored, because the one sent with the unchanged index was not taken.
  Results->MergePortions(S, [&](const Variant& P) { Appended.push_back(VarToTextDef(P, "")); }, nullptr);
  EXPECT_EQ(Appended.size(), 2u);
  EXPECT_EQ(Results->PendingOfferCount(), 0);
  EXPECT_EQ(S.Find(7)->Quantity, 5);
  EXPECT_EQ(Server->Releases, 1);
}

TEST_F(OfferPolling, AStopDuringTheWaitWakesTheThreadWhichReleasesOnce) {
  Server->Script = {{1, Packet("1,7,2,100")}};
  // The wait is far longer than the 30 seconds WaitFor allows, so a release seen in time proves
  // that the stop woke the thread.
  Results->StartPolling(Server, 600000);  // it would wait ten minutes for the next poll
  ASSERT_TRUE(WaitFor(*Server, [&] { return !Events.empty(); }));
  Results->StopPolling();
  ASSERT_TRUE(WaitFor(*Server, [&] { return Server->Releases == 1; }));
  EXPECT_EQ(Server->Polls, 1);
  // Stopping keeps the portion that had already arrived.
  EXPECT_EQ(Results->PortionCount(), 1u);
}

TEST_F(OfferPolling, AFailingPollEndsPollingWithOneErrorAndOneRelease) {
  // In the second answer the last value is the failure flag, and the one before it is the overload
  // flag.
  Server->Script = {{1, Packet("1,7,2,100")}, {0, Variant(), false, true}};
  Results->StartPolling(Server, 1);
  ASSERT_TRUE(WaitFor(*Server, [&] { return Server->Releases == 1; }));
  CheckSynchronize(0);
  ASSERT_EQ(Events.size(), 2u);
  // A failure also sends a finishing event, so a listener learns that the search is over without
  // having to watch for errors.
  EXPECT_TRUE(Events[1].Finished);
  EXPECT_EQ(Errors, std::vector<std::string>{"poll failed"});
}

// A server gone or restarted no longer knows the job: the release at the end of the polling
// fails, and that is logged, never shown (a running search's poll failure still is, above).
TEST_F(OfferPolling, AFailingReleaseIsLoggedNotShownNorLetOutOfTheThread) {
  std::mutex Lock;
  std::vector<std::string> Logged;
  // The logger captures locals of this test and may be called from the polling thread, so the list
  // has its own lock, and the previous logger is kept to be put back.
  const TvkoOfferSearchLog Previous = SetOfferSearchLog([&](const std::string& M) {
    std::lock_guard G(Lock);
    Logged.push_back(M);
  });
  Server->FailRelease = true;
  Server->Script = {{-1, Packet("1,7,2,100")}};
  Results->StartPolling(Server, 1);
  // Waits for the log entry and not for the release count, which goes up before the release throws
  // and so before anything is logged.
  const bool WasLogged = WaitFor(*Server, [&] {
    std::lock_guard G(Lock);
    return !Logged.empty();
  });
  // Restored before the assertion, which leaves the test on failure and would otherwise leave a
  // logger that refers to destroyed locals.
  SetOfferSearchLog(Previous);
  ASSERT_TRUE(WasLogged);
  CheckSynchronize(0);
  EXPECT_EQ(Server->Releases, 1);
  EXPECT_EQ(Logged, std::vector<std::string>{"offer search job 42 not released: release failed"});
  EXPECT_TRUE(Errors.empty()) << Errors.front();
  EXPECT_EQ(Events.size(), 1u) << "the last portion still arrives";
}

TEST_F(OfferPolling, OverloadIsPassedOn) {
  // A single answer carries the end, a packet and the overload flag together. The flag must arrive
  // with the event and also stay readable in the results afterwards.
  Server->Script = {{-1, Packet("1,7,2,100"), true}};
  Results->StartPolling(Server, 1);
  ASSERT_TRUE(WaitFor(*Server, [&] { return Server->Releases == 1; }));
  CheckSynchronize(0);
  ASSERT_EQ(Events.size(), 1u);
  EXPECT_TRUE(Events[0].Overloaded);
  EXPECT_TRUE(Results->Overloaded);
}
