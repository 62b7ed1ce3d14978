// The reservation lines over a grid of offers (Id, Cost, CurrencyId) whose quantity and earlier
// price columns are unbound, as the variants grid keeps them.
#include <gtest/gtest.h>

#include <QWidget>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "clientdata/pulDBClient.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/pulVclUtils.h"
#include "orders/hotel/reservation/vkoAbodeReserveManager.h"
#include "orders/hotel/reservation/vkoOfferPriceDataList.h"
#include "runtime/pulVariants.h"

namespace {

// The context of a stay: check-in, nights, quota, block, tour, tour point.
struct TStay {
  double CheckIn = 46600.5;
  int Nights = 7, Quota = 5;
  Variant Block = Variant::Null();
  int Tour = 2, TourPoint = 1;
};

struct TReserveGrid : ::testing::Test {
  TpulClientDataSet Offers;
  TDataSource Source;
  std::unique_ptr<TgarGridDBDataController> Grid = std::make_unique<TgarGridDBDataController>();
  QWidget Owner;
  TvkoAbodeReserveManager* Manager = new TvkoAbodeReserveManager(&Owner);
  std::map<int, Variant> Rooms, Earlier;  // by record: the unbound columns' values
  int RoomsItem = -1, CostItem = -1, EarlierItem = -1, IdItem = -1, CurrencyItem = -1;
  std::vector<std::string> Changes;

  void SetUp() override {
    Offers.FieldDefs().Add("Id", ftInteger);
    Offers.FieldDefs().Add("Cost", ftFloat);
    Offers.FieldDefs().Add("CurrencyId", ftInteger);
    Offers.CreateDataSet();
    for (const auto& [Id, Cost] : std::vector<std::pair<int, double>>{{11, 3000}, {12, 4500}, {13, 5200}}) {
      Offers.Append();
      Offers.FieldByName("Id")->SetAsInteger(Id);
      Offers.FieldByName("Cost")->SetAsFloat(Cost);
      Offers.FieldByName("CurrencyId")->SetAsInteger(643);
      Offers.Post();
    }
    Offers.MergeChangeLog();
    Source.SetDataSet(&Offers);
    IdItem = Grid->IndexOfColumn(Grid->AddColumn("Id"));
    TgarGridColumn* R = Grid->AddColumn("", "Rooms");
    R->OnGetUnboundValue = [this](TgarGridDBDataController*, int Record) { return Value(Rooms, Record); };
    R->OnSetUnboundValue = [this](TgarGridDBDataController*, int Record, const Variant& V) { Rooms[Record] = V; };
    RoomsItem = Grid->IndexOfColumn(R);
    CostItem = Grid->IndexOfColumn(Grid->AddColumn("Cost"));
    TgarGridColumn* E = Grid->AddColumn("", "EarlierCost");
    E->OnGetUnboundValue = [this](TgarGridDBDataController*, int Record) { return Value(Earlier, Record); };
    E->OnSetUnboundValue = [this](TgarGridDBDataController*, int Record, const Variant& V) { Earlier[Record] = V; };
    EarlierItem = Grid->IndexOfColumn(E);
    CurrencyItem = Grid->IndexOfColumn(Grid->AddColumn("CurrencyId"));
    Grid->SetKeyFieldNames("Id");
    Grid->SetDataSource(&Source);
    Manager->OnChange = [this](QObject*) { Changes.push_back(LinesText()); };
  }
  void TearDown() override { Source.SetDataSet(nullptr); }

  static Variant Value(const std::map<int, Variant>& Values, int Record) {
    auto It = Values.find(Record);
    return It == Values.end() ? Variant::Null() : It->second;
  }
  // The rooms the grid shows, record by record ("-" for none).
  std::string RoomsText() {
    std::string S;
    for (int Record = 0; Record < Grid->RecordCount(); ++Record) {
      const Variant V = GetReserveGridValue(Grid.get(), Record, RoomsItem);
      S += (S.empty() ? "" : " ") + (VarIsEmptyValue(V) ? std::string("-") : VarToStr(V));
    }
    return S;
  }
  // key:rooms of each line, in order.
  std::string LinesText() {
    std::string S;
    for (const TvkoAbodeReserveLine& L : Manager->Lines())
      S += (S.empty() ? "" : " ") + std::to_string(L.Key) + ":" + std::to_string(L.Quantity);
    return S;
  }

  // The user enters rooms in the grid's record, as the variants grid does.
  int Enter(int Record, int Quantity, const TStay& S = {}, bool KeepOtherLines = false) {
    Rooms[Record] = Quantity ? Variant(Quantity) : Variant::Null();
    const int64_t Key = VarToInt64OrZero(GetReserveGridValue(Grid.get(), Record, IdItem));
    return Manager->SetLineQuantity(Record + 1, Variant(TDateTime(S.CheckIn)), Key, Variant(S.Nights), Variant(S.Quota),
                                    S.Block, Variant(S.Tour), Variant(S.TourPoint), Quantity, RoomsItem, Grid.get(),
                                    Record, KeepOtherLines);
  }
};

}  // namespace

TEST_F(TReserveGrid, AnotherContextLeavesOnlyTheNewLineAndClearsTheOtherQuantitiesOnTheNextTurn) {
  const struct {
    const char* What;
    TStay Stay;
    const char *Lines, *Shown;
  } Cases[] = {
      {"same stay", {}, "11:1 12:2 13:3", "1 2 3"},
      {"only the tour point", {.TourPoint = 9}, "11:1 12:2 13:3", "1 2 3"},
      {"check-in", {.CheckIn = 46601.5}, "13:3", "- - 3"},
      {"nights", {.Nights = 6}, "13:3", "- - 3"},
      {"quota", {.Quota = 6}, "13:3", "- - 3"},
      {"block", {.Block = Variant(4)}, "13:3", "- - 3"},
      {"tour", {.Tour = 3}, "13:3", "- - 3"},
  };
  for (const auto& C : Cases) {
    Manager->Clear();
    Rooms.clear();
    EXPECT_EQ(Enter(0, 1), 0) << C.What;
    RunPostponedCalls();
    EXPECT_EQ(Enter(1, 2), 1) << C.What;
    Enter(2, 3, C.Stay);
    EXPECT_EQ(LinesText(), C.Lines) << C.What;
    // The grid still shows what the user typed until the loop turns.
    EXPECT_EQ(RoomsText(), "1 2 3") << C.What;
    RunPostponedCalls();
    EXPECT_EQ(RoomsText(), C.Shown) << C.What;
    EXPECT_FALSE(Manager->ClearPending()) << C.What;
    // Back to the first stay for the next case.
    Enter(2, 3);
    RunPostponedCalls();
  }
  EXPECT_EQ(VarToIntOrZero(Manager->TourPointId()), 1);
}

// Rooms typed again within the new stay before the loop turns are what the queued clear leaves:
// the line taken back is cleared, the one typed since kept.
TEST_F(TReserveGrid, TheQueuedClearShowsTheLinesAsTheyAreWhenItRuns) {
  Enter(0, 1);
  RunPostponedCalls();
  const TStay Other{.Quota = 7};
  Enter(1, 2, Other);
  Enter(1, 0, Other);
  Enter(2, 3, Other);
  EXPECT_TRUE(Manager->ClearPending());
  RunPostponedCalls();
  EXPECT_EQ(LinesText(), "13:3");
  EXPECT_EQ(RoomsText(), "- - 3");
}

TEST_F(TReserveGrid, ARefusalOrANoughtChangesNothingButAnswersMinusOne) {
  Enter(0, 2);
  Changes.clear();
  EXPECT_EQ(Enter(1, 0), -1);  // no line for the key: nothing goes
  EXPECT_TRUE(Changes.empty());
  bool Allow = false;
  Manager->OnCanChange = [&](QObject*, bool& A) { A = Allow; };
  EXPECT_EQ(Enter(1, 2), -1);
  Manager->Delete(0);
  Manager->DeleteByKey(11);
  EXPECT_EQ(LinesText(), "11:2");
  Allow = true;
  EXPECT_EQ(Enter(0, 0), -1);
  EXPECT_EQ(LinesText(), "");
  EXPECT_EQ(Changes, std::vector<std::string>{""});
}

TEST_F(TReserveGrid, LinesAreKeptByKeyAndCountedTogether) {
  Enter(0, 1);
  Enter(1, 2);
  EXPECT_EQ(Enter(0, 4), 0);  // the same key: the line is set again
  EXPECT_EQ(LinesText(), "11:4 12:2");
  Manager->AddLineQuantity(1, 3);
  Manager->AddLineQuantity(2, 3);  // no such line
  EXPECT_EQ(LinesText(), "11:4 12:5");
  EXPECT_EQ(Manager->TotalQuantity(), 9);
  EXPECT_EQ(Manager->RoomQuantity(), 9);
  EXPECT_EQ(Manager->Line(1).Data, 2);
  EXPECT_EQ(Manager->Line(1).DataController, Grid.get());
  // The key first; a record's line only when no line has the key.
  const struct {
    int Record;
    int64_t Key;
    const char* Quantity;
  } Cases[] = {{1, 11, "4"}, {0, 12, "5"}, {1, 99, "5"}, {2, 99, "Null"}};
  for (const auto& C : Cases) {
    const Variant Q = Manager->GetLineQuantity(C.Record, C.Key);
    EXPECT_EQ(Q.IsNull() ? std::string("Null") : VarToStr(Q), C.Quantity) << C.Record << "/" << C.Key;
  }
  TvkoAbodeReserveManager Copy(&Owner);
  Copy.Assign(Manager);
  Copy.Assign(nullptr);
  EXPECT_EQ(Copy.Count(), 2);
  EXPECT_TRUE(VarIsEmpty(Copy.BeginDateExact()));  // the context is not copied
  Manager->Delete(0);
  Manager->Delete(5);
  EXPECT_EQ(LinesText(), "12:5");
  Manager->Clear();
  EXPECT_EQ(Manager->Count(), 0);
  EXPECT_EQ(VarToIntOrZero(Manager->HotelQuotaId()), 5);  // Clear keeps the context
}

TEST_F(TReserveGrid, RequestModeCollectsEveryContextAndKeepsTheOneBeforeIt) {
  Manager->SetRequestMode(true);
  Enter(0, 1);
  Enter(1, 1, {.CheckIn = 46610.5});
  Enter(2, 2, {.Quota = 8, .Block = Variant(4)});
  RunPostponedCalls();
  EXPECT_EQ(LinesText(), "11:1 12:1 13:2");
  EXPECT_EQ(RoomsText(), "1 1 2");
  EXPECT_TRUE(VarIsEmpty(Manager->BeginDateExact()));
  EXPECT_TRUE(VarIsEmpty(Manager->BlockId()));
  // Out of the request mode, a line of another stay takes over.
  Manager->SetRequestMode(false);
  Enter(0, 1);
  EXPECT_EQ(LinesText(), "11:1");
  EXPECT_DOUBLE_EQ(VarToFloatOrZero(Manager->BeginDateExact()), 46600.5);
}

TEST_F(TReserveGrid, KeepingOtherLinesTakesTheNewContextWithoutClearing) {
  Enter(0, 1);
  RunPostponedCalls();
  Enter(1, 2, {.Tour = 7}, true);
  RunPostponedCalls();
  EXPECT_EQ(LinesText(), "11:1 12:2");
  EXPECT_EQ(RoomsText(), "1 2 -");
  EXPECT_EQ(VarToIntOrZero(Manager->TourId()), 7);
}

TEST_F(TReserveGrid, AClearOfAllQuantitiesWaitsForTheNextTurnAndOutlivesNothing) {
  Rooms = {{0, Variant(1)}, {2, Variant(3)}};
  Manager->PostponeClearAllQuantities(Grid.get(), RoomsItem);
  EXPECT_EQ(RoomsText(), "1 - 3");
  RunPostponedCalls();
  EXPECT_EQ(RoomsText(), "- - -");
  // A manager freed before the turn: its queued clears are dropped.
  Rooms = {{0, Variant(1)}};
  Enter(1, 2);
  Manager->PostponeClearAllQuantities(Grid.get(), RoomsItem);
  delete Manager;
  Manager = nullptr;
  RunPostponedCalls();
  EXPECT_EQ(RoomsText(), "1 2 -");
  // A grid freed before the turn: there is nothing to clear.
  Manager = new TvkoAbodeReserveManager(&Owner);
  Enter(2, 1);
  Manager->PostponeClearAllQuantities(Grid.get(), RoomsItem);
  Grid.reset();
  RunPostponedCalls();
  EXPECT_FALSE(Manager->ClearPending());
  EXPECT_EQ(Manager->Line(0).DataController, nullptr);
}

TEST_F(TReserveGrid, EarlierPricesTravelAsAVariantAndShowTheirColumnOnlyWhenAPriceChanged) {
  TvkoOfferPriceDataList Prices;
  EXPECT_TRUE(Prices.ToVariant().IsNull());
  Prices.LoadFromDataController(Grid.get(), IdItem, CostItem, CurrencyItem);
  ASSERT_EQ(Prices.Count(), 3);
  EXPECT_EQ(Prices.IndexOf(Variant(12)), 1);
  EXPECT_EQ(Prices.IndexOf(Variant(99)), -1);
  EXPECT_DOUBLE_EQ(VarToFloatOrZero(Prices.GetCost(Variant(13))), 5200);
  EXPECT_TRUE(Prices.GetCost(Variant(99)).IsNull());
  TvkoOfferPriceDataList Copy;
  Copy.FromVariant(Prices.ToVariant());
  Copy.FromVariant(Variant::Null());
  ASSERT_EQ(Copy.Count(), 3);
  for (int I = 0; I < 3; ++I) {
    EXPECT_TRUE(VarSameValues(Copy.Item(I).Id, Prices.Item(I).Id)) << I;
    EXPECT_TRUE(VarSameValues(Copy.Item(I).Cost, Prices.Item(I).Cost)) << I;
    EXPECT_EQ(VarToIntOrZero(Copy.Item(I).CurrencyId), 643) << I;
  }
  TgarGridColumn* Target = Grid->Column(EarlierItem);
  // The same prices, or an offer without an earlier one: the column hides.
  const struct {
    const char* What;
    std::vector<std::pair<int, double>> Remembered;
    bool Shown;
  } Cases[] = {{"same prices", {{11, 3000}, {12, 4500}, {13, 5200}}, false},
               {"one offer unknown", {{11, 3000}, {12, 4500}}, false},
               {"one price changed", {{11, 3000}, {12, 4100}, {13, 5200}}, true}};
  for (const auto& C : Cases) {
    TvkoOfferPriceDataList L;
    for (const auto& [Id, Cost] : C.Remembered) L.Add(Variant(Id), Variant(643), Variant(Cost));
    L.ApplyToDataController(Grid.get(), IdItem, CostItem, EarlierItem);
    EXPECT_EQ(Target->Visible, C.Shown) << C.What;
    EXPECT_EQ(VarToStr(Value(Earlier, 1)), VarToStr(L.GetCost(Variant(12)))) << C.What;
  }
  EXPECT_DOUBLE_EQ(VarToFloatOrZero(Value(Earlier, 2)), 5200);
}
