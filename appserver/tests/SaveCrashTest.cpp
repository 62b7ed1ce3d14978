// The appserver program killed (SIGKILL) while sessions save their books: every save it answered
// is in the database, no save is there in part, and the database is whole.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "testkit/StandInLoad.h"

namespace {

std::string BinaryDir() { return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path().string(); }

}  // namespace

TEST(SaveCrash, AKilledServerLosesNoAnsweredSaveAndKeepsNoHalfSave) {
  constexpr size_t Sessions = 6;
  TLoadDatabase Db("crash", Sessions);
  TLoadServer Server(BinaryDir(), Db.File, Sessions);
  ASSERT_GT(Server.Port, 0);
  // The last save each session had answered, and whether one was under way when the server died.
  std::atomic<int> Answered[Sessions];
  std::atomic<size_t> Total{0};
  std::atomic<bool> Killed{false};
  std::vector<std::thread> Threads;
  for (size_t S = 0; S < Sessions; ++S) {
    Answered[S] = 0;
    Threads.emplace_back([&, S] {
      try {
        TLoadSession Session(Server.Port, Db.Books[S]);
        for (int Round = 1; !Killed && Round < 100000; ++Round) {
          Session.Save("s" + std::to_string(S) + "-" + std::to_string(Round));
          Answered[S] = Round;
          ++Total;
        }
      } catch (const std::exception&) {
        // the server is gone
      }
    });
  }
  // Killed while the saves go on: after a few dozen were answered.
  const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (Total < 30 && std::chrono::steady_clock::now() < Deadline) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_GE(Total.load(), 30u);
  Server.Stop(SIGKILL);
  Killed = true;
  for (auto& T : Threads) T.join();

  TAppServerDatabase Stored(Db.File);
  const auto Check = Stored.Query("PRAGMA integrity_check");
  ASSERT_FALSE(Check.Rows.empty());
  EXPECT_EQ(VarToStr(Check.Rows[0][0]), "ok");
  for (size_t S = 0; S < Sessions; ++S) {
    SCOPED_TRACE("session " + std::to_string(S));
    const auto Row = Stored.Query("SELECT b.Note, t.PassportData FROM vko_orderbook b JOIN vko_tourist t ON t.OrderBookId = b.Id "
                                  "WHERE b.Id = :id",
                                  {{"id", Variant(Db.Books[S])}});
    ASSERT_EQ(Row.Rows.size(), 1u);
    const std::string Note = VarToStr(Row.Rows[0][0]), Passport = VarToStr(Row.Rows[0][1]);
    // One save's two rows, both or neither.
    EXPECT_EQ(Note, Passport);
    // The last answered save, or the one the kill caught after it was stored.
    const std::string Prefix = "s" + std::to_string(S) + "-";
    const int Number = Note.rfind(Prefix, 0) == 0 ? std::stoi(Note.substr(Prefix.size())) : 0;
    EXPECT_GE(Number, Answered[S].load()) << Note;
    EXPECT_LE(Number, Answered[S].load() + 1) << Note;
  }
}
