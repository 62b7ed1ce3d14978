// The annulment objects: the lines of confirmed rows that do not come back unchanged, the day
// difference of rows waiting for confirmation, the line numbers, and a service order's lines per
// tourist.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boards/clusters/vkcClastersDifference.h"
#include "boards/clusters/vkcDataSetStructInfo.h"
#include "clientdata/pulDBClient.h"
#include "orders/model/tests/OrderBookFixture.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/verify/vkoAvoidObjects.h"
#include "runtime/pulFormat.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"

namespace {

// Day numbers in the tables below are offsets from this date, so they read as days of August:
// FirstDay 1 with 7 Days covers the 1st to the 7th.
const double Day0 = EncodeDate(2027, 8, 1) - 1;  // Day0 + 1 is the 1st of August

// One packet row of a test table. Id identifies the row and is what Packets locates it by for the
// edit; PacketId goes into AbodePacketId, the key the lines are built and compared by.
struct TPacket {
  int32_t Id, PacketId, FirstDay, Days;
  Variant Confirmed;       // as stored before the edit
  Variant ConfirmedInEdit;  // Unassigned: not changed in the edit
  bool Avoided = false;
};

// Packet rows as a hotel box keeps them (the change log merged: what is stored), then the edits.
std::unique_ptr<TpulClientDataSet> Packets(const std::vector<TPacket>& Rows) {
  auto D = std::make_unique<TpulClientDataSet>();
  D->FieldDefs().Add("Id", ftInteger, 0);
  D->FieldDefs().Add("AbodePacketId", ftInteger, 0);
  D->FieldDefs().Add("BeginDate", ftDateTime, 0);
  D->FieldDefs().Add("EndDate", ftDateTime, 0);
  D->FieldDefs().Add("OrderAmount", ftInteger, 0);
  D->FieldDefs().Add("IsConfirmed", ftBoolean, 0);
  D->FieldDefs().Add("IsAvoided", ftBoolean, 0);
  D->FieldDefs().Add("IsNecessary", ftBoolean, 0);
  D->FieldDefs().Add("ClasterState", ftInteger, 0);
  D->CreateDataSet();
  for (const TPacket& P : Rows) {
    D->Append();
    D->FieldByName("Id")->SetValue(Variant(P.Id));
    D->FieldByName("AbodePacketId")->SetValue(Variant(P.PacketId));
    D->FieldByName("BeginDate")->SetValue(Variant(TDateTime(Day0 + P.FirstDay)));
    // The end date is inclusive, hence the minus 1: FirstDay 8 with 3 Days ends on day 10, not 11.
    D->FieldByName("EndDate")->SetValue(Variant(TDateTime(Day0 + P.FirstDay + P.Days - 1)));
    D->FieldByName("OrderAmount")->SetValue(Variant(P.Days));
    D->FieldByName("IsConfirmed")->SetValue(P.Confirmed);
    D->FieldByName("IsAvoided")->SetValue(Variant(P.Avoided));
    D->FieldByName("IsNecessary")->SetValue(Variant(true));
    D->FieldByName("ClasterState")->SetValue(Variant(0));
    D->Post();
  }
  // Merging has to come between the two loops. Until here the rows are fresh inserts; afterwards
  // they count as stored, and an edit made below leaves the earlier IsConfirmed value available as
  // the old one.
  D->MergeChangeLog();
  for (const TPacket& P : Rows)
    if (!P.ConfirmedInEdit.IsEmpty() && D->Locate("Id", Variant(P.Id), 0)) {
      // Only rows with a ConfirmedInEdit value get here, so the change log holds nothing but those
      // confirmations; Null to true is how the tables express a confirmation made in this edit.
      D->Edit();
      D->FieldByName("IsConfirmed")->SetValue(P.ConfirmedInEdit);
      D->Post();
    }
  return D;
}

// What the tests compare of a line: its key, its inclusive first and last day, and its day count.
// The defaulted comparison is what lets EXPECT_EQ compare whole vectors.
struct TLine {
  int32_t Key, FirstDay, LastDay, Amount;
  bool operator==(const TLine&) const = default;
};
// Reads the lines in dataset order without sorting, so the expected lists must follow the order in
// which the lines stand. A null key or amount reads as 0. The cursor is left at the end.
std::vector<TLine> LinesOf(TDataSet& L, const char* Key) {
  std::vector<TLine> Out;
  for (L.First(); !L.Eof(); L.Next())
    Out.push_back({VarToIntOrZero(L.FieldByName(Key)->Value()),
                   int32_t(L.FieldByName("BeginDate")->Value().AsDateTime() - Day0),
                   int32_t(L.FieldByName("EndDate")->Value().AsDateTime() - Day0),
                   VarToIntOrZero(L.FieldByName("OrderAmount")->Value())});
  return Out;
}

class AvoidObjects : public ::testing::Test {
protected:
  void SetUp() override {
    // The day difference is reached through a hook, so the fixture plugs in the real cluster
    // computation; the tests then cover the avoid object and that computation together.
    AvoidDayDifferenceHook() = [](TDataSet* Rows, TDataSet* NewRows, TDataSet* Lines, const std::string& Key, bool Service,
                                  const Variant& Begin, const Variant& End) {
      return ComputeClastersDifference(Rows, NewRows, Lines, Key, Service, Begin, End, IsNotAddedClaster);
    };
  }
  // The hook outlives a single test, so it is cleared here to keep this lambda from carrying over
  // into other tests.
  void TearDown() override { AvoidDayDifferenceHook() = nullptr; }
};

}  // namespace

// A confirmed packet that does not come back unchanged is annulled whole; one waiting for
// confirmation loses the days the new plan leaves out.
TEST_F(AvoidObjects, PacketsChangedInAReplannedStay) {
  // A default-constructed Variant is Unassigned, which makes Packets skip the edit for that row.
  const Variant Unchanged;
  // Rows is the stay before replanning, NewRows the stay after it, and Lines the annulment
  // expected from comparing the two.
  struct Case {
    const char* Name;
    std::vector<TPacket> Rows, NewRows;
    std::vector<TLine> Lines;
  };
  // Two cases show the two ways of cutting. A confirmed packet of days 1 to 7 that returns as 1 to
  // 6 gives a line for all seven days, not just day 7. An unconfirmed one of days 1 to 10 that
  // returns as 1 to 7 gives only days 8 to 10, amount 3. The case confirmed in the edit also loses
  // a day, yet expects no line because its stored confirmation is Null.
  const Case Cases[] = {
      {"a confirmed packet back unchanged", {{1, 31, 1, 7, Variant(true), Unchanged}}, {{1, 31, 1, 7, Variant(true), Unchanged}}, {}},
      {"a confirmed packet one day shorter: annulled whole",
       {{1, 31, 1, 7, Variant(true), Unchanged}},
       {{1, 31, 1, 6, Variant(true), Unchanged}},
       {{31, 1, 7, 7}}},
      {"confirmed in this edit: not the supplier's yet",
       {{1, 31, 1, 7, Variant::Null(), Variant(true)}},
       {{1, 31, 1, 6, Variant(true), Unchanged}},
       {}},
      {"an annulled packet", {{1, 31, 1, 7, Variant(true), Unchanged, true}}, {}, {}},
      {"waiting for confirmation, three days less: the last three",
       {{1, 31, 1, 10, Variant::Null(), Unchanged}},
       {{1, 31, 1, 7, Variant::Null(), Unchanged}},
       {{31, 8, 10, 3}}},
  };
  for (const Case& C : Cases) {
    auto Rows = Packets(C.Rows), NewRows = Packets(C.NewRows);
    std::unique_ptr<TvkoCustomAvoidObject> Obj;
    RecreateAvoidObject(Obj, 2);
    // The range of days 1 to 10 spans the longest packet in the table, so the period limits cut
    // nothing off in these cases.
    Obj->Setup(Rows.get(), NewRows.get(), nullptr, Day0 + 1, Day0 + 10);
    Obj->BuildChangedLines("AbodePacketId");
    EXPECT_EQ(LinesOf(Obj->Lines(), "AbodePacketId"), C.Lines) << C.Name;
    for (Obj->Lines().First(); !Obj->Lines().Eof(); Obj->Lines().Next()) {
      EXPECT_FALSE(VarIsEmptyValue(Obj->Lines().FieldByName("Id")->Value())) << C.Name;
      // The order type is checked only on lines of confirmed packets; lines that come from the day
      // difference are not held to 101 here.
      if (VarToBoolOrFalse(Obj->Lines().FieldByName("IsConfirmed")->Value())) {
        EXPECT_EQ(VarToIntOrZero(Obj->Lines().FieldByName("OrderType")->Value()), 101) << C.Name;
      }
    }
    // The rows' own cursor stays where the box left it.
    EXPECT_FALSE(Rows->Filtered());
  }
}

// The Ids are deliberately out of order: the highest, 5, is neither first nor last, so numbering
// that looked at the last row alone would fail.
TEST_F(AvoidObjects, LineNumbersAfterInitNextLineId) {
  TvkoCustomAvoidObject Obj(0);
  for (int32_t Id : {3, 5, 1}) {
    Obj.Lines().Append();
    Obj.Lines().FieldByName("Id")->SetValue(Variant(Id));
    Obj.Lines().Post();
  }
  Obj.InitNextLineId();
  // The first number handed out is two above the highest Id, 5 + 2 = 7, and then it goes up by
  // one.
  EXPECT_EQ(Obj.NextLineId(), 7);
  EXPECT_EQ(Obj.NextLineId(), 8);
  // With no lines the highest Id counts as 0, so the same rule gives 2.
  TvkoCustomAvoidObject Empty(0);
  Empty.InitNextLineId();
  EXPECT_EQ(Empty.NextLineId(), 2);
}

TEST_F(AvoidObjects, ADayDifferenceWithoutNewRowsFails) {
  // The packet is unconfirmed, which sends it down the day-difference path; that path needs the
  // new rows that Setup is not given below.
  auto Rows = Packets({{1, 31, 1, 10, Variant::Null(), Variant()}});
  TvkoCustomAvoidObject Obj(0);
  Obj.Setup(Rows.get(), nullptr, nullptr, Day0 + 1, Day0 + 10);
  try {
    Obj.BuildChangedLines("AbodePacketId");
    ADD_FAILURE() << "no error";
  } catch (const std::exception& E) {
    // The message text itself is asserted, so rewording it in the avoid object breaks this test.
    EXPECT_EQ(std::string(E.what()), "Датасеты не существуют или не активны");
  }
  // The caller's dataset must come back unfiltered even when building the lines ends in an
  // exception.
  EXPECT_FALSE(Rows->Filtered());
}

namespace {
// A service order (number 1) of a book with three tourists and one service line of 70 (priced or
// not); services 70 and 71 differ in being individual.
struct TServiceAvoidBook {
  // Declared before B, so it is destroyed after B and the lookup rows outlive the book.
  TpulClientDataSet ServiceLookup;
  TOrderBookFixture B;
  // Each pair is a tourist's id and whether that tourist is already annulled. ServiceId chooses
  // between the group service 70 and the individual service 71.
  explicit TServiceAvoidBook(const std::vector<std::pair<int32_t, bool>>& Tourists, int32_t ServiceId, bool Priced) {
    DefineColumns(ServiceLookup.FieldDefs(), {{"Id"}, {"IsIndividual", ftBoolean}, {"ServiceMethod"}, {"ServiceTypeId"},
                                              {"Name_MultiLanguage", ftString, 60}, {"ShortName", ftString, 30},
                                              {"Name", ftString, 60}});
    ServiceLookup.CreateDataSet();
    for (auto [Id, Individual] : {std::pair{70, false}, std::pair{71, true}}) {
      ServiceLookup.Append();
      ServiceLookup.FieldByName("Id")->SetValue(Variant(Id));
      ServiceLookup.FieldByName("IsIndividual")->SetValue(Variant(Individual));
      ServiceLookup.FieldByName("ServiceMethod")->SetValue(Variant(1));
      ServiceLookup.FieldByName("ServiceTypeId")->SetValue(Variant(100));
      ServiceLookup.Post();
    }
    // The lookup is registered under a global name and by address, so two of these books must not
    // be alive at once.
    RegisterVkcLookup("cdsServiceLookup", &ServiceLookup);
    B.Row(B.ServiceOrders(), {{"Id", V(50)}, {"OrderNumber", V(1)}, {"ServiceSetId", V(7)},
                              {"OrderDateTime", D(2027, 7, 1)}});
    TValues Line = {{"Id", V(51)}, {"ServiceId", V(ServiceId)},
                                       {"BeginDate", D(2027, 8, 2)}, {"EndDate", D(2027, 8, 4)}, {"OrderAmount", V(3)}};
    // Cost and currency are added together or not at all; an unpriced line has neither column
    // filled.
    if (Priced) {
      Line.push_back({"Cost", Money(3000)});
      Line.push_back({"CostCurrencyId", V(1)});
    }
    B.Row(B.Services(), Line);
    // Tourist rows are numbered from 60 in list order, annulled ones included, which keeps a row's
    // Id apart from its TouristId: tourist 1 is row 60, tourist 2 is row 61.
    int32_t Id = 60;
    for (auto [TouristId, Avoided] : Tourists)
      B.Row(B.ServiceTourists(), {{"Id", V(Id++)}, {"TouristId", V(TouristId)},
                                  {"TouristTypeId", V(1)}, {"IsAvoided", Variant(Avoided)}});
    B.Open();
  }
  // The destructor body runs before the members are destroyed, so the name is withdrawn while
  // ServiceLookup still exists.
  ~TServiceAvoidBook() { UnregisterVkcLookup("cdsServiceLookup"); }
  TpulCustomClientDataSet& Services() { return B.Client(dfnServiceOrderService); }
  TpulCustomClientDataSet& Tourists() { return B.Client(dfnServiceOrderTourist); }
};
// Keeps dataset order, so the tests also pin down the order in which tourists get their lines.
std::vector<int32_t> TouristsOfLines(TDataSet& L) {
  std::vector<int32_t> Out;
  for (L.First(); !L.Eof(); L.Next()) Out.push_back(VarToIntOrZero(L.FieldByName("TouristId")->Value()));
  return Out;
}
}  // namespace

// A group service is annulled once for the first active tourist, an individual service without a
// price once for each, one with a price once; no active tourist, no line.
TEST_F(AvoidObjects, AServiceOrdersLinesPerTourist) {
  struct Case {
    const char* Name;
    int32_t ServiceId;
    bool Priced;
    std::vector<std::pair<int32_t, bool>> Tourists;
    std::vector<int32_t> Lines;
  };
  const Case Cases[] = {
      {"a group service", 70, false, {{1, false}, {2, false}, {3, false}}, {1}},
      {"an individual service without a price", 71, false, {{1, false}, {2, false}, {3, false}}, {1, 2, 3}},
      {"an individual service with a price", 71, true, {{1, false}, {2, false}, {3, false}}, {1}},
      {"the first tourist annulled", 70, false, {{1, true}, {2, false}}, {2}},
      {"every tourist annulled", 71, false, {{1, true}, {2, true}}, {}},
  };
  for (const Case& C : Cases) {
    // A new book for each case; it leaves scope at the end of the pass, which frees the lookup
    // name for the next one. Obj is declared after it and so goes first, before the datasets it
    // was set up with.
    TServiceAvoidBook S(C.Tourists, C.ServiceId, C.Priced);
    TvkoServiceOrderAvoidObject Obj(2);
    // There are no new rows: unlike the day difference, annulling a service order compares nothing
    // with a new plan.
    Obj.Setup(&S.Services(), nullptr, &S.Tourists(), D(2027, 8, 2).AsDateTime(), D(2027, 8, 4).AsDateTime());
    Obj.BuildServiceAvoidLines(Variant::Null());
    EXPECT_EQ(TouristsOfLines(Obj.Lines()), C.Lines) << C.Name;
    for (Obj.Lines().First(); !Obj.Lines().Eof(); Obj.Lines().Next()) {
      TDataSet& L = Obj.Lines();
      EXPECT_EQ(VarToIntOrZero(L.FieldByName("ServiceLineId")->Value()), 51) << C.Name;
      EXPECT_EQ(VarToIntOrZero(L.FieldByName("OrderType")->Value()), 104);
      EXPECT_EQ(VarToIntOrZero(L.FieldByName("OrderId")->Value()), 50);
      // No time zone: the order begins when the service does.
      EXPECT_EQ(L.FieldByName("OrderBeginDate")->Value().AsDateTime(), D(2027, 8, 2).AsDateTime());
      // The order itself has ServiceSetId 7, but these lines leave it empty; the lines built for
      // single tourists carry it.
      EXPECT_TRUE(VarIsEmptyValue(L.FieldByName("ServiceSetId")->Value()));
    }
  }
}

// One tourist's lines: every service, for that tourist; a tourist the order does not hold gets
// none; two tourists on one object get distinct line numbers.
TEST_F(AvoidObjects, ATouristsLines) {
  // Service 70 is a group service, yet below each requested tourist gets a line: the
  // once-per-group rule does not apply when tourists are annulled singly.
  TServiceAvoidBook S({{1, false}, {2, false}}, 70, false);
  TvkoServiceOrderTouristsAvoidObject Obj(5);
  Obj.Setup(&S.Services(), nullptr, &S.Tourists(), D(2027, 8, 2).AsDateTime(), D(2027, 8, 4).AsDateTime());
  Obj.BuildChangedLines("ServiceId");  // makes nothing for single tourists
  EXPECT_TRUE(Obj.Lines().IsEmpty());
  // 99 matches no tourist row, and an unknown tourist is no error, it just adds nothing.
  Obj.BuildAvoidLines(Variant(99));
  EXPECT_TRUE(Obj.Lines().IsEmpty());
  // The argument is the Id of the tourist row, not the TouristId: 60 and 61 yield lines for
  // tourists 1 and 2. The second call adds to the first call's lines instead of replacing them.
  Obj.BuildAvoidLines(Variant(60));
  Obj.BuildAvoidLines(Variant(61));
  EXPECT_EQ(TouristsOfLines(Obj.Lines()), (std::vector<int32_t>{1, 2}));
  std::vector<int32_t> Ids;
  for (Obj.Lines().First(); !Obj.Lines().Eof(); Obj.Lines().Next()) {
    TDataSet& L = Obj.Lines();
    Ids.push_back(VarToIntOrZero(L.FieldByName("Id")->Value()));
    EXPECT_EQ(VarToIntOrZero(L.FieldByName("ServiceLineId")->Value()), 51);
    // Both tourists' lines name the same service line, 51, as their group.
    EXPECT_EQ(VarToIntOrZero(L.FieldByName("GroupLineId")->Value()), 51);
    EXPECT_EQ(VarToIntOrZero(L.FieldByName("ServiceSetId")->Value()), 7);
  }
  // Numbering goes on across calls on one object, so the second tourist's line gets 2 and not
  // another 1.
  EXPECT_EQ(Ids, (std::vector<int32_t>{1, 2}));
}
