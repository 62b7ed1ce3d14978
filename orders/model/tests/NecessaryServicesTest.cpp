// The necessary packets and services a book's abode orders lack, and the snapshot that lists them.
#include <cmath>

#include "orders/model/tests/OrderBookFixture.h"
#include "orders/model/tests/TestLookups.h"
#include "orders/model/vkcHotelSetLoadIntf.h"
#include "orders/model/vkoNecessaryServicesDiff.h"

namespace {

// A hotel set evaluator with fixed answers: every set but a null one loads; the room level asks
// for the room periods (no packet clusters given), the tourist level for the tourist periods and
// the packets.
class TFakeHotelSet : public IvkcHotelSetLoad {
public:
  // One row that AddNecessaryAbodePackets appends per call; Begin and End go into the list exactly
  // as the test gave them.
  struct TPacket {
    int32_t PacketId;
    Variant Begin, End;
  };
  // Tests fill these lists after the tree has been given this object's address; they are read when
  // the evaluator is called, so they must be in place by the time Diff runs.
  std::vector<TServicePeriod> RoomPeriods, TouristPeriods;
  std::vector<TPacket> Packets;
  // Counts the calls of AddNecessaryAbodePackets, including those with no packet to append, so a
  // test can tell how often the builder asked about a tourist.
  int32_t TouristCalls = 0;

  bool LoadHotelSet(const Variant& HotelSetId, const Variant&, const Variant&) override { return !VarIsEmptyValue(HotelSetId); }
  Variant GetNoSeatAge() override { return Variant::Null(); }
  Variant GetTouristAgeMethod() override { return Variant::Null(); }
  Variant GetInitialAge() override { return Variant::Null(); }
  int32_t GetRoomPlacingData(const Variant&, const Variant&) override { return 0; }
  void AddNecessaryAbodePackets(const Variant&, const Variant&, const Variant&, const Variant&, const Variant&, const Variant&,
                                const Variant&, TpulCustomClientDataSet& List) override {
    ++TouristCalls;
    for (const TPacket& P : Packets) {
      List.Append();
      List.FieldByName("AbodePacketId")->SetValue(Variant(P.PacketId));
      List.FieldByName("BeginDate")->SetValue(P.Begin);
      List.FieldByName("EndDate")->SetValue(P.End);
      // Type 1 is also the TouristTypeId that Order writes on its places, so the packet and the
      // tourist agree on the type.
      List.FieldByName("TouristTypeId")->SetValue(Variant(1));
      List.Post();
    }
  }
  void CollectServicePeriods(const Variant&, const Variant&, const Variant&, const Variant& Clusters,
                             std::vector<TServicePeriod>& Periods) override {
    // The assignment replaces whatever Periods held, so repeated questions do not pile up periods.
    Periods = VarIsEmptyValue(Clusters) ? RoomPeriods : TouristPeriods;
  }
};

// TDateTime counts in days, so Fraction is a part of the day: 0.5 is noon, and 1 - 1.0 / 86400000
// is 23:59:59.999, as a day has 86400000 milliseconds.
Variant At(int Year, int Month, int Day, double Fraction) { return Variant(TDateTime(D(Year, Month, Day).AsDateTime().Value + Fraction)); }

struct TNecessaryBook : TOrderBookFixture {
  TFakeHotelSet HotelSet;
  std::shared_ptr<TTestLookups> Lookups = std::make_shared<TTestLookups>();
  TNecessaryBook() {
    // Gives service 70 the type 7. The service rows of the tests carry no type, so the
    // ServiceTypeId expected in a snapshot row has to come from this lookup.
    TTestLookups::Add(Lookups->Make("Service", {"Id", "ServiceTypeId"}), {V(70), V(7)});
    Tree->SetHotelSetLoad(&HotelSet);
  }
  // An order of a week from the 1st of June with one room; a main place per tourist.
  void Order(int32_t Id, const std::vector<int32_t>& Tourists, bool Annulled = false, bool MainPlaces = true) {
    // Keys derive from Id so that several orders fit in one book: order 1 gets room 10 and places
    // 101 and 102, order 2 gets room 20 and place 201. HotelSetId must not be null, or the fake
    // refuses to load the set.
    Row(AbodeOrders(), {{"Id", V(Id)}, {"OrderNumber", V(Id)}, {"HotelSetId", V(9)}, {"RoomCategoryId", V(3)},
                        {"BeginDate", D(2024, 6, 1)}, {"EndDate", D(2024, 6, 7)}, {"OrderAmount", V(6)}});
    // Annulment is put on the room; the order row itself carries no such value.
    Row(Rooms(), {{"Id", V(Id * 10)}, {"AbodeOrderId", V(Id)}, {"RoomPlacingId", V(2)}, {"IsAvoided", B(Annulled)},
                  {"DesiredRoomNumber", Variant("12")}});
    int32_t PlaceId = Id * 100;
    for (int32_t T : Tourists)
      Row(Places(), {{"Id", V(++PlaceId)}, {"AbodeOrderRoomId", V(Id * 10)}, {"AbodeOrderId", V(Id)}, {"TouristId", V(T)},
                     {"TouristTypeId", V(1)}, {"IsMain", B(MainPlaces)}});
  }
  // Builds afresh from the tree's present state, so a test can edit a row and call it again. The
  // result is null when nothing is lacking.
  std::unique_ptr<TvkoCustomOrderBookNecessaryServicesSnapshot> Diff() {
    return BuildNecessaryServicesDiff(Tree, Lookups, "ru");
  }
};

}  // namespace

// Both books have a necessary room service, so the null result comes from the orders: the first
// book has none, and the only room of the second is annulled.
TEST(NecessaryServices, ABookWithoutLiveAbodeOrdersGivesNoSnapshot) {
  {
    TNecessaryBook B;
    B.HotelSet.RoomPeriods = {{V(70), D(2024, 6, 1), D(2024, 6, 7), V(1)}};
    B.Open();
    EXPECT_EQ(B.Diff(), nullptr);
  }
  TNecessaryBook B;
  B.HotelSet.RoomPeriods = {{V(70), D(2024, 6, 1), D(2024, 6, 7), V(1)}};
  B.Order(1, {5}, true);
  B.Open();
  EXPECT_EQ(B.Diff(), nullptr);
}

// The two services cover the 1st to the 2nd and the 6th to the 7th, which leaves the 3rd to the
// 5th open. The row still carries the whole necessary period, the 1st to the 7th, and not the gap.
TEST(NecessaryServices, AGapInTheMiddleGivesOneRowWithTheNecessaryPeriod) {
  TNecessaryBook B;
  B.HotelSet.RoomPeriods = {{V(70), D(2024, 6, 1), D(2024, 6, 7), V(1)}};
  B.Order(1, {5});
  B.Row(B.RoomServices(), {{"Id", V(1)}, {"ServiceId", V(70)}, {"BeginDate", D(2024, 6, 1)}, {"EndDate", D(2024, 6, 2)}});
  B.Row(B.RoomServices(), {{"Id", V(2)}, {"ServiceId", V(70)}, {"BeginDate", D(2024, 6, 6)}, {"EndDate", D(2024, 6, 7)}});
  B.Open();
  const auto Snapshot = B.Diff();
  ASSERT_NE(Snapshot, nullptr);
  ASSERT_EQ(Snapshot->GetCount(), 1);
  auto& R = Snapshot->GetItem(0);
  EXPECT_EQ(R.GetValue("OrderId").AsInteger(), 1);
  EXPECT_EQ(R.GetValue("ServiceId").AsInteger(), 70);
  EXPECT_EQ(R.GetValue("ServiceTypeId").AsInteger(), 7);
  EXPECT_EQ(R.GetValue("RoomId").AsInteger(), 10);
  EXPECT_TRUE(VarSameValues(R.GetValue("BeginDate"), D(2024, 6, 1)));
  EXPECT_TRUE(VarSameValues(R.GetValue("EndDate"), D(2024, 6, 7)));
  // The row stems from a service period, so it names a service and no packet; as a room
  // requirement it lists no tourists either.
  EXPECT_TRUE(VarIsEmptyValue(R.GetValue("AbodePacketId")));
  EXPECT_NE(R.GetValue("RoomName").AsString().find("12"), std::string::npos);
  EXPECT_TRUE(R.Tourists().empty());
  // An annulled service covers nothing; a live one over the whole stay leaves no difference.
  B.EditRow(dfnAbodeOrderRoomService, {{"EndDate", D(2024, 6, 7)}});
  // The edit stretches the first service to the 7th, so it fills the gap by itself.
  EXPECT_EQ(B.Diff(), nullptr);
  // With that same row annulled, the second service is left with the 6th and 7th alone, and the
  // difference returns.
  B.EditRow(dfnAbodeOrderRoomService, {{"IsAvoided", Variant(true)}});
  EXPECT_NE(B.Diff(), nullptr);
}

// The necessary day is the 3rd of June. A service ending at 23:59:59.999 of that day covers it,
// one starting at midnight of the 4th does not, so a snapshot is expected exactly when Late is
// true.
TEST(NecessaryServices, AServiceCoversADayUpToItsLastMillisecond) {
  for (const bool Late : {false, true}) {
    TNecessaryBook B;
    B.HotelSet.RoomPeriods = {{V(70), D(2024, 6, 3), D(2024, 6, 3), V(1)}};
    B.Order(1, {5});
    if (Late)  // begins at midnight of the next day
      B.Row(B.RoomServices(), {{"Id", V(1)}, {"ServiceId", V(70)}, {"BeginDate", D(2024, 6, 4)}, {"EndDate", D(2024, 6, 5)}});
    else  // ends one millisecond before the next day
      B.Row(B.RoomServices(), {{"Id", V(1)}, {"ServiceId", V(70)}, {"BeginDate", D(2024, 6, 2)},
                               {"EndDate", At(2024, 6, 3, 1 - 1.0 / 86400000)}});
    B.Open();
    EXPECT_EQ(B.Diff() != nullptr, Late);
  }
}

TEST(NecessaryServices, TouristsMissingTheSamePacketShareOneRecord) {
  TNecessaryBook B;
  B.HotelSet.Packets = {{40, D(2024, 6, 1), D(2024, 6, 7)}};
  B.Order(1, {5, 6});
  B.Open();
  const auto Snapshot = B.Diff();
  ASSERT_NE(Snapshot, nullptr);
  ASSERT_EQ(Snapshot->GetCount(), 1);
  EXPECT_EQ(Snapshot->GetItem(0).GetValue("AbodePacketId").AsInteger(), 40);
  EXPECT_EQ(Snapshot->GetItem(0).Tourists(), (TvkoTouristIdArray{5, 6}));
  // The evaluator is asked once for tourist 5 and once for tourist 6; the merging into one record
  // happens afterwards, in the snapshot.
  EXPECT_EQ(B.HotelSet.TouristCalls, 2);
}

TEST(NecessaryServices, APacketOfThePlaceCoversItsDaysAndTouristServicesTheirs) {
  TNecessaryBook B;
  B.HotelSet.Packets = {{40, D(2024, 6, 1), D(2024, 6, 3)}};
  B.HotelSet.TouristPeriods = {{V(70), D(2024, 6, 2), D(2024, 6, 2), V(1)}};
  B.Order(1, {5});
  // Three nights from the 1st: the 1st to the 3rd.
  B.Row(B.Packets(), {{"Id", V(1)}, {"AbodePacketId", V(40)}, {"BeginDate", D(2024, 6, 1)}, {"OrderAmount", V(3)}});
  // Service 71 spans the whole week but does not stand in for the necessary service 70 on the 2nd:
  // coverage goes by service, not just by dates.
  B.Row(B.TouristServices(), {{"Id", V(1)}, {"ServiceId", V(71)}, {"BeginDate", D(2024, 6, 1)}, {"EndDate", D(2024, 6, 7)}});
  B.Open();
  const auto Snapshot = B.Diff();
  ASSERT_NE(Snapshot, nullptr);
  ASSERT_EQ(Snapshot->GetCount(), 1);  // the tourist service 70 only
  EXPECT_EQ(Snapshot->GetItem(0).GetValue("ServiceId").AsInteger(), 70);
  EXPECT_EQ(Snapshot->GetItem(0).Tourists(), (TvkoTouristIdArray{5}));
}

TEST(NecessaryServices, PlacesThatAreNotMainAreNotCheckedForTourists) {
  TNecessaryBook B;
  B.HotelSet.Packets = {{40, D(2024, 6, 1), D(2024, 6, 7)}};
  B.Order(1, {5, 6}, false, false);
  B.Open();
  EXPECT_EQ(B.Diff(), nullptr);
  // Zero calls show that such places are skipped before the evaluator is asked, not filtered out
  // of its answer.
  EXPECT_EQ(B.HotelSet.TouristCalls, 0);
}

TEST(NecessaryServices, TheBookStaysWhereItStood) {
  TNecessaryBook B;
  B.HotelSet.RoomPeriods = {{V(70), D(2024, 6, 1), D(2024, 6, 1), V(1)}};
  B.Order(1, {5});
  B.Order(2, {6});
  B.Open();
  TpulCustomClientDataSet& Orders = B.Client(dfnAbodeOrder);
  // Building has to visit both orders, as the two rows prove, so it must put the cursor back on
  // order 1, where this call leaves it.
  Orders.First();
  const auto Snapshot = B.Diff();
  ASSERT_NE(Snapshot, nullptr);
  EXPECT_EQ(Snapshot->GetCount(), 2);
  EXPECT_EQ(Orders.FieldByName("Id")->AsInteger(), 1);
}

TEST(NecessaryServices, TheBuilderNeedsTheBooksInterfaces) {
  TNecessaryBook B;
  B.Open();
  EXPECT_ANY_THROW(BuildNecessaryServicesDiff(B.Tree, nullptr, ""));
  // The lookups object is passed in place of the book here; an object without the book's
  // interfaces must raise an error, as null lookups do.
  EXPECT_ANY_THROW(BuildNecessaryServicesDiff(B.Lookups, B.Lookups, ""));
}

TEST(NecessaryServicesSnapshot, RecordsAndTheirTourists) {
  TvkoOrderBookAbodeOrderNecessaryServicesSnapshotRecord R;
  EXPECT_TRUE(VarIsNull(R.GetValue("OrderId")));
  R.AddTouristId(3);
  R.AddTouristId(4);
  // A tourist already listed is not added twice, and the order of first adding is kept.
  R.AddTouristId(3);
  EXPECT_EQ(R.Tourists(), (TvkoTouristIdArray{3, 4}));
  EXPECT_EQ(R.IndexOfTouristId(4), 1);
  R.RemoveTouristId(3);
  EXPECT_EQ(R.IndexOfTouristId(4), 0);
  R.RemoveTouristId(4);
  EXPECT_TRUE(R.Tourists().empty());
  // Removing an id that is not there, even from an empty list, does nothing.
  R.RemoveTouristId(9);

  TvkoCustomOrderBookNecessaryServicesSnapshot S;
  auto First = std::make_unique<TvkoOrderBookAbodeOrderNecessaryServicesSnapshotRecord>();
  First->SetValue("ServiceId", V(70));
  First->AddTouristId(1);
  EXPECT_EQ(S.Add(std::move(First)), 0);
  auto Same = std::make_unique<TvkoOrderBookAbodeOrderNecessaryServicesSnapshotRecord>();
  Same->SetValue("ServiceId", V(70));
  Same->SetValue("Extra", V(1));  // not one of the record's names: no part of the comparison
  Same->AddTouristId(2);
  TvkoCustomOrderBookNecessaryServicesSnapshot::TRecord* Kept = nullptr;
  // An equal record is not stored again: Add returns the index of the one already there, merges
  // the tourists into it and points Kept at it. Tourists are no part of the comparison, since 1
  // and 2 differ here.
  EXPECT_EQ(S.Add(std::move(Same), &Kept), 0);
  EXPECT_EQ(S.GetCount(), 1);
  EXPECT_EQ(Kept, &S.GetItem(0));
  EXPECT_EQ(Kept->Tourists(), (TvkoTouristIdArray{1, 2}));
  auto Other = std::make_unique<TvkoOrderBookAbodeOrderNecessaryServicesSnapshotRecord>();
  Other->SetValue("ServiceId", V(71));
  EXPECT_EQ(S.IndexOf(*Other), -1);
  EXPECT_EQ(S.Add(std::move(Other)), 1);
  // Later records move down, so 71 is now at index 0 and index 1 is out of range. Kept pointed at
  // the deleted record and must not be used from here on.
  S.Delete(0);
  EXPECT_EQ(S.GetCount(), 1);
  EXPECT_EQ(S.GetItem(0).GetValue("ServiceId").AsInteger(), 71);
  EXPECT_ANY_THROW(S.GetItem(1));
}
