// The navigation history: dropping the forward part, capacity eviction outside the new entry's
// masters, masters that take their slaves along, and going back and forth.
#include <gtest/gtest.h>

#include "framework/pulNavHistory.h"

namespace {

std::vector<std::string> Log;

class TPlace : public TpulNavigationBookmark {
public:
  explicit TPlace(std::string Name) : FName(std::move(Name)) {}
  ~TPlace() override { Log.push_back("free " + FName); }
  void GetCaption(std::string& Text) override { Text = FName; }
  bool IsEqual(TpulNavigationBookmark* Other) override {
    auto* P = dynamic_cast<TPlace*>(Other);
    return P && P->FName == FName && TpulNavigationBookmark::IsEqual(Other);
  }
  bool GoTo() override {
    Log.push_back("go " + FName);
    return !FailGoTo;
  }
  bool ReturnFromSlave() override {
    Log.push_back("return " + FName);
    return true;
  }
  bool FailGoTo = false;

private:
  std::string FName;
};

TPlace* AddPlace(TpulNavigationHistory& H, const std::string& Name, bool NeedsMaster, bool Expect = true) {
  auto* P = new TPlace(Name);
  const bool Added = P->Init(&H, NeedsMaster);
  EXPECT_EQ(Added, Expect) << Name;
  if (!Added) delete P;
  return Added ? P : nullptr;
}

std::string Names(const TpulNavigationHistory& H) {
  std::string S;
  for (int I = 0; I < H.Count(); ++I) {
    std::string C;
    H.Item(I)->GetCaption(C);
    S += (S.empty() ? "" : ",") + C;
  }
  return S;
}

}  // namespace

TEST(NavHistory, CapacityEvictsTheOldestOutsideTheNewMastersChain) {
  Log.clear();
  TpulNavigationHistory H(3);
  AddPlace(H, "A", false);
  AddPlace(H, "A1", true);  // slave of A
  AddPlace(H, "B", false);
  AddPlace(H, "B1", true);  // slave of B: A goes, and A1 with it
  EXPECT_EQ(Names(H), "B,B1");
  EXPECT_EQ(Log, (std::vector<std::string>{"free A", "free A1"}));
  EXPECT_EQ(H.CurrentIndex(), 1);
}

TEST(NavHistory, GoingBackThenAddingDropsTheForwardPart) {
  Log.clear();
  TpulNavigationHistory H(10);
  EXPECT_FALSE(H.Back());  // nothing there
  AddPlace(H, "A", false);
  AddPlace(H, "B", false);
  AddPlace(H, "C", false);
  EXPECT_TRUE(H.Back());
  EXPECT_TRUE(H.Back());
  EXPECT_FALSE(H.Back());  // the first entry: the index stays
  EXPECT_EQ(H.CurrentIndex(), 0);
  EXPECT_TRUE(H.IsFirst());
  AddPlace(H, "A", false, false);  // equal to the current one: refused
  AddPlace(H, "D", false);
  EXPECT_EQ(Names(H), "A,D");
  EXPECT_TRUE(H.IsLast());
}

TEST(NavHistory, NavigationRestoresMastersAndReturnsFromSlaves) {
  Log.clear();
  TpulNavigationHistory H(10);
  AddPlace(H, "View", false);
  AddPlace(H, "Page", true);
  Log.clear();
  EXPECT_TRUE(H.Back());  // to the master: the slave returns
  EXPECT_EQ(Log, (std::vector<std::string>{"return Page"}));
  Log.clear();
  EXPECT_TRUE(H.Forward());
  EXPECT_EQ(Log, (std::vector<std::string>{"go Page"}));
  AddPlace(H, "Other", false);
  Log.clear();
  EXPECT_TRUE(H.Back());  // the page's master is neither the current entry nor its master
  EXPECT_EQ(Log, (std::vector<std::string>{"go View", "go Page"}));
  Log.clear();
  EXPECT_TRUE(H.GoToCurrent());
  EXPECT_EQ(Log, (std::vector<std::string>{"go View", "go Page"}));
  // A failed navigation leaves the index alone.
  static_cast<TPlace*>(H.Item(2))->FailGoTo = true;
  EXPECT_FALSE(H.Forward());
  EXPECT_EQ(H.CurrentIndex(), 1);
  // Adding while navigating is refused; a slave needs a master.
  TpulNavigationHistory Empty(3);
  auto* Orphan = new TPlace("X");
  EXPECT_THROW(Orphan->Init(&Empty, true), Exception);
  delete Orphan;
}

TEST(NavHistory, DeletingSlavesAndReleasingObjects) {
  Log.clear();
  TpulNavigationHistory H(10);
  TPlace* View = AddPlace(H, "View", false);
  AddPlace(H, "P1", true);
  AddPlace(H, "P2", true);
  EXPECT_EQ(H.GetMasterBookmark(), View);
  H.DeleteSlaves(View);
  EXPECT_EQ(Names(H), "View");
  AddPlace(H, "P3", true);
  H.ReleaseObject(View);  // its slaves free themselves
  EXPECT_EQ(Names(H), "View");
  delete View;
  EXPECT_EQ(H.Count(), 0);
  EXPECT_EQ(H.CurrentIndex(), -1);
}
