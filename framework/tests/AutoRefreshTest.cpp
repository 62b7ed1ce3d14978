/*
 * Registers handlers under an owner address in one shared list and checks how a broadcast walks
 * it. The list outlives a test, so entries must be gone by its end: TListener removes its own in
 * its destructor, while handlers keyed by a local int are unregistered by hand. Three cases change
 * the list from inside a handler, and the order of entries in Log shows whether the walk missed
 * anyone.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "framework/garAutoRefresh.h"
#include "runtime/pulMainThread.h"

namespace {

struct TListener {
  std::vector<std::string>* Log;
  std::string Name;
  void Register() {
    RegisterAutoRefreshHandler(this, [this](const void*, const std::string& Tag, Variant&, TgarAutoRefreshKind Kind) {
      // The kind is logged as its number: 0 for arkModified, 1 for arkInserted, 2 for arkDeleted.
      Log->push_back(Name + ":" + Tag + ":" + std::to_string(Kind));
    });
  }
  ~TListener() {
    while (true) {
      // One owner may hold several entries, so unregistering repeats until the count stops
      // falling.
      int32_t Before = AutoRefreshHandlerCount();
      UnregisterAutoRefreshHandler(this);
      if (AutoRefreshHandlerCount() == Before) break;
    }
  }
};

}  // namespace

TEST(AutoRefresh, SenderIsSkippedEvenWhenRegisteredTwice) {
  std::vector<std::string> Log;
  TListener A{&Log, "A"}, B{&Log, "B"};
  A.Register();
  A.Register();
  B.Register();
  BroadcastAutoRefresh(&A, "vkc_Bank", Variant(5), arkInserted, true);
  EXPECT_EQ(Log, (std::vector<std::string>{"B:vkc_Bank:1"}));
}

TEST(AutoRefresh, HandlerUnregisteringItselfDoesNotMakeTheNextMissItsCall) {
  std::vector<std::string> Log;
  int Self = 0;
  RegisterAutoRefreshHandler(&Self, [&](const void*, const std::string&, Variant&, TgarAutoRefreshKind) {
    Log.push_back("self");
    // The entry at index 0 goes while it is being called and B moves into its place; a walk that
    // then stepped on to index 1 would miss B.
    UnregisterAutoRefreshHandler(&Self);
  });
  TListener B{&Log, "B"}, C{&Log, "C"};
  B.Register();
  C.Register();
  BroadcastAutoRefresh(nullptr, "T", Variant(), arkModified, true);
  EXPECT_EQ(Log, (std::vector<std::string>{"self", "B:T:0", "C:T:0"}));
  EXPECT_EQ(AutoRefreshHandlerCount(), 2);
}

TEST(AutoRefresh, HandlerUnregisteringAnEarlierEntryDoesNotSkipTheNext) {
  std::vector<std::string> Log;
  TListener A{&Log, "A"}, C{&Log, "C"};
  A.Register();
  int Killer = 0;
  RegisterAutoRefreshHandler(&Killer, [&](const void*, const std::string&, Variant&, TgarAutoRefreshKind) {
    Log.push_back("killer");
    // The walk stands at index 1; removing A moves C from 2 to 1.
    UnregisterAutoRefreshHandler(&A);
  });
  C.Register();
  BroadcastAutoRefresh(nullptr, "T", Variant(), arkModified, true);
  UnregisterAutoRefreshHandler(&Killer);
  EXPECT_EQ(Log, (std::vector<std::string>{"A:T:0", "killer", "C:T:0"}));
}

TEST(AutoRefresh, ErrorsAreReportedWithIgnoreErrorsAndRaisedWithout) {
  std::vector<std::string> Log;
  std::vector<std::string> Reported;
  SetApplicationExceptionHandler([&](const void*, std::exception_ptr E) {
    try {
      std::rethrow_exception(E);
    } catch (const std::exception& X) {
      Reported.push_back(X.what());
    }
  });
  int Bad = 0;
  bool InsideFlag = false;
  RegisterAutoRefreshHandler(&Bad, [&](const void*, const std::string&, Variant&, TgarAutoRefreshKind) {
    InsideFlag = IsAutoRefreshBroadcasting();
    throw Exception("сбой");
  });
  TListener B{&Log, "B"};
  B.Register();
  BroadcastAutoRefresh(nullptr, "T", Variant(), arkDeleted, true);
  EXPECT_TRUE(InsideFlag);
  EXPECT_FALSE(IsAutoRefreshBroadcasting());
  EXPECT_EQ(Reported, (std::vector<std::string>{"сбой"}));
  EXPECT_EQ(Log, (std::vector<std::string>{"B:T:2"}));

  Log.clear();
  // The exception leaves the broadcast before B's turn, hence the empty Log, yet the broadcasting
  // flag must still be cleared.
  EXPECT_THROW(BroadcastAutoRefresh(nullptr, "T", Variant(), arkDeleted, false), Exception);
  EXPECT_FALSE(IsAutoRefreshBroadcasting());
  EXPECT_TRUE(Log.empty());
  UnregisterAutoRefreshHandler(&Bad);
  SetApplicationExceptionHandler(nullptr);
}

TEST(AutoRefresh, EntriesAddedDuringTheWalkAreCalled) {
  std::vector<std::string> Log;
  TListener Late{&Log, "Late"};
  int Adder = 0;
  RegisterAutoRefreshHandler(&Adder, [&](const void*, const std::string&, Variant&, TgarAutoRefreshKind) {
    if (AutoRefreshHandlerCount() == 1) Late.Register();
  });
  BroadcastAutoRefresh(nullptr, "T", Variant(), arkModified, true);
  UnregisterAutoRefreshHandler(&Adder);
  EXPECT_EQ(Log, (std::vector<std::string>{"Late:T:0"}));
}
