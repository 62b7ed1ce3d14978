// Reads beside a save: while the writer holds the database in an open transaction, a session's list
// and book are read at once, as of the last commit (one request at a time once made every session
// wait for the slowest save).
#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "appserver/tests/TestFronts.h"
#include "testkit/StandInLoad.h"

TEST(ConcurrentReads, ABookAndTheListAreReadWhileASaveHoldsTheWriter) {
  TFrontServer local("concurrent_reads");
  ASSERT_TRUE(local.Server->Database().ConcurrentReads());
  TLoadSession Agency(local.Socket->Port(), 1);
  const std::string Before = Agency.Read();
  auto& Db = local.Server->Database();
  std::future<std::string> Read;
  {
    std::lock_guard Writer(Db.Lock());
    Db.Begin();
    Db.Execute("UPDATE vko_orderbook SET Note = 'не сохранено' WHERE Id = 1");
    Read = std::async(std::launch::async, [&] {
      const int Listed = Agency.List();
      return std::to_string(Listed > 0) + Agency.Read();
    });
    // The reads end while the save is still open (a generous deadline against a loaded machine).
    const bool Done = Read.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    Db.Rollback();
    ASSERT_TRUE(Done);
  }
  // As of the last commit: the open save's change is not seen.
  EXPECT_EQ(Read.get(), "1" + Before);
}
