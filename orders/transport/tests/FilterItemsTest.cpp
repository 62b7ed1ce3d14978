// The fare filters of a direction: the items of its combo, the item of a remote offer's passengers,
// and the rows each choice keeps.
#include <gtest/gtest.h>

#include "orders/transport/vkoTranspFilterItems.h"

namespace {

// A negative flag stands for a row whose kind is null. Every row gets the same cheapest kind,
// which becomes the value of the first combo item.
std::vector<TvkoFilterItems::TRow> Rows(std::initializer_list<int> Flags, int Cheapest) {
  std::vector<TvkoFilterItems::TRow> Out;
  for (int F : Flags) Out.push_back({F < 0 ? Variant::Null() : Variant(F), Variant(Cheapest)});
  return Out;
}

std::vector<std::string> ComboTexts(TvkoFilterItems& Items) {
  std::vector<std::string> Out;
  for (const TvkoFilterItem* I : Items.FillComboBox()) Out.push_back(I->Text + "=" + std::to_string(I->Value));
  return Out;
}

}  // namespace

// The order of the kinds is fixed as 1, 3, 2, 0 whatever the order of the rows, and a repeated
// kind is listed once. Rows without a kind still bring the cheapest item, but no rows at all leave
// the combo empty.
TEST(TranspFilterItems, TheComboListsTheCheapestFirstThenBaggageKinds) {
  struct Case {
    const char* Name;
    std::vector<TvkoFilterItems::TRow> Rows;
    std::vector<std::string> Combo;
  } Cases[] = {
      {"no rows", {}, {}},
      {"one kind twice", Rows({1, 1}, 1), {"Самый дешевый=1", "С багажом=1"}},
      {"every kind, unordered", Rows({0, 2, 3, 1}, 0),
       {"Самый дешевый=0", "С багажом=1", "С багажом=3", "Без багажа=2", "Без багажа=0"}},
      {"rows without a kind", Rows({-1, 2, -1}, 2), {"Самый дешевый=2", "Без багажа=2"}},
      {"only rows without a kind", Rows({-1}, 0), {"Самый дешевый=0"}},
  };
  for (Case& C : Cases) {
    TvkoFilterItems Items;
    Items.LoadFromRows(C.Rows);
    EXPECT_EQ(ComboTexts(Items), C.Combo) << C.Name;
    for (size_t I = 0; I < C.Combo.size(); ++I) ASSERT_NE(Items.ItemAtComboIndex(static_cast<int32_t>(I)), nullptr) << C.Name;
    // One past the last item must give null, also for the empty combo, where that is index 0.
    EXPECT_EQ(Items.ItemAtComboIndex(static_cast<int32_t>(C.Combo.size())), nullptr) << C.Name;
  }
  for (int V = -1; V <= 4; ++V)
    EXPECT_EQ(TvkoFilterItems::GetFilterText(V), V == 0 || V == 2 ? "Без багажа" : V == 1 || V == 3 ? "С багажом" : "") << V;
}

// Index counts combo positions with the cheapest item at 0. Rows {0, 1, 3} list cheapest, 1, 3, 0,
// so refundable baggage (3) is at 2. If the exact kind is missing the other baggage kind is taken,
// and -1 means no choice.
TEST(TranspFilterItems, ARemoteOffersPassengersChooseTheirItem) {
  struct Case {
    std::vector<TvkoFilterItems::TRow> Rows;
    bool Baggage, Refundable;
    int32_t Index;
  } Cases[] = {
      {Rows({0, 1, 3}, 0), true, true, 2},   // refundable with baggage
      {Rows({0, 3, 1}, 0), true, false, 1},  // with baggage, not refundable
      {Rows({0, 1}, 0), true, true, 1},      // no refundable item: the one with baggage
      {Rows({0, 3}, 0), true, false, 1},     // no plain item: the refundable one
      {Rows({0, 2}, 0), true, true, -1},     // nothing with baggage
      {Rows({0, 1, 3}, 0), false, true, -1}, // passengers without baggage choose nothing
  };
  for (const Case& C : Cases) {
    TvkoFilterItems Items;
    Items.LoadFromRows(C.Rows);
    Items.FillComboBox();
    EXPECT_EQ(Items.FindRemoteItemIndex(C.Baggage, C.Refundable), C.Index) << C.Baggage << C.Refundable << " " << C.Index;
  }
}

// With value 3 at index 1, a row is kept when its own flags or ExMinPrice are 3. With
// OnlyRefundable the match is on ExRefundable instead, so a row whose own flags are 3 is dropped.
// The cases with value -1 keep their row, even one with flags 0 under OnlyRefundable.
TEST(TranspFilterItems, AChoiceKeepsItsRows) {
  const Variant N = Variant::Null();
  struct Case {
    int32_t Index, Value;
    bool OnlyRefundable;
    Variant Flags, ExRefundable, ExMinPrice;
    bool Kept;
  } Cases[] = {
      {0, 1, false, Variant(1), N, N, true},           {0, 1, false, Variant(3), N, Variant(1), false},
      {0, -1, false, N, N, N, true},                   {1, 3, false, Variant(3), N, N, true},
      {1, 3, false, Variant(1), N, Variant(3), true},  {1, 3, false, Variant(1), Variant(3), N, false},
      {1, 3, true, Variant(1), Variant(3), N, true},   {1, 3, true, Variant(3), N, N, false},
      {2, -1, true, Variant(0), N, N, true},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(TranspFilterAccepts(C.Index, C.Value, C.OnlyRefundable, C.Flags, C.ExRefundable, C.ExMinPrice), C.Kept)
        << C.Index << " " << C.Value << " " << C.OnlyRefundable;
}
