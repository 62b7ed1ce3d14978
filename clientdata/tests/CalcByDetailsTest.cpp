// Master values computed from their detail records: after a scroll, after a detail's post or
// delete, in a master's edit buffer, and held back while calculation is suspended.
#include <gtest/gtest.h>

#include "clientdata/pulDBClient.h"

namespace {

// Two orders with nested lines: 100 + 200 = 300 and 50 + 25 = 75. The handlers capture this, so an
// instance must stay where it was built.
struct TCalcDocument {
  TpulClientDataSet Orders, Lines;
  int OrderCalcs = 0, LineCalcs = 0;

  TCalcDocument() {
    Orders.SetName("Orders");
    Orders.FieldDefs().Add("Id", ftInteger).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
    TFieldDef& lines = Orders.FieldDefs().Add("Lines", ftDataSet);
    lines.ChildDefs().Add("No", ftInteger).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
    lines.ChildDefs().Add("Price", ftInteger);
    Orders.CreateDataSet();
    Lines.SetName("Lines");
    Lines.SetDataSetDataSet(&Orders);
    Lines.SetDataSetFieldName("Lines");
    Lines.Open();
    const std::vector<std::vector<int>> prices = {{100, 200}, {50, 25}};
    for (const auto& order : prices) {
      Orders.Append();
      Orders.Post();
      for (int price : order) {
        Lines.Append();
        Lines.FieldByName("Price")->SetAsInteger(price);
        Lines.Post();
      }
    }
    // The calculated fields and their handlers come after the data, so filling the orders does not
    // run them.
    auto total = std::make_unique<TFloatField>();
    total->SetFieldName("LinesTotal");
    total->SetFieldKind(fkCalculated);
    Orders.AddField(std::move(total));
    auto twice = std::make_unique<TFloatField>();
    twice->SetFieldName("Twice");
    twice->SetFieldKind(fkCalculated);
    Lines.AddField(std::move(twice));
    Orders.OnCalcFields = [this](TDataSet*) {
      ++OrderCalcs;
      // The handler also runs for ordinary calculations. The total is computed only when the
      // master is being calculated from its details; other calls leave it as it is.
      if (!Orders.CalculatingByDetails()) return;
      double sum = 0;
      // Reads the lines by number, counted from 1, and so needs no scrolling of Lines in the
      // middle of a calculation.
      for (int i = 1; i <= Lines.RecordCount(); ++i) sum += Lines.GetRecordValues(i, "Price").AsInt64();
      Orders.FieldByName("LinesTotal")->SetAsFloat(sum);
    };
    Lines.OnCalcFields = [this](TDataSet*) {
      ++LineCalcs;
      Lines.FieldByName("Twice")->SetAsFloat(2.0 * Lines.FieldByName("Price")->AsInteger());
    };
    // Both sides have to agree: the master accepts calculation by details, and the detail passes
    // its changes up.
    Orders.SetCalcFieldsByDetails(true);
    Lines.SetParentCalcFields(true);
    Orders.First();
  }
  double Total() const { return Orders.FieldByName("LinesTotal")->AsFloat(); }
};

}  // namespace

// The total is computed anew for whichever order becomes current, including one visited before.
TEST(CalcByDetails, MasterShowsTheTotalsOfItsOwnDetailsAfterAScroll) {
  TCalcDocument d;
  EXPECT_EQ(d.Total(), 300.0);
  d.Orders.Next();
  EXPECT_EQ(d.Total(), 75.0);
  d.Orders.Prior();
  EXPECT_EQ(d.Total(), 300.0);
}

TEST(CalcByDetails, DetailPostAndDeleteRecalculateTheMastersCurrentRecord) {
  TCalcDocument d;
  d.Lines.First();
  d.Lines.Edit();
  d.Lines.FieldByName("Price")->SetAsInteger(1000);
  // 1000 + 200 = 1200. The edited line stays current, so the delete below removes it and leaves
  // 200.
  d.Lines.Post();
  EXPECT_EQ(d.Total(), 1200.0);
  d.Lines.Delete();
  EXPECT_EQ(d.Total(), 200.0);
  d.Orders.Next();
  EXPECT_EQ(d.Total(), 75.0);  // the other order kept its lines
}

// Posting a line while the order is in edit must neither post nor cancel that edit: 300 + 5 = 305
// shows in the edit buffer, and the later Post keeps it.
TEST(CalcByDetails, MasterBeingEditedRecalculatesItsEditBufferOnly) {
  TCalcDocument d;
  d.Orders.Edit();
  d.Lines.Append();
  d.Lines.FieldByName("Price")->SetAsInteger(5);
  d.Lines.Post();
  EXPECT_EQ(d.Orders.State(), dsEdit);
  EXPECT_EQ(d.Total(), 305.0);
  d.Orders.Post();
  EXPECT_EQ(d.Total(), 305.0);
}

// Suspensions nest: two begins need two ends, and the first end changes nothing. The last one
// catches up on both levels, giving 1 + 200 = 201 for the order and 2 * 1 = 2 for its line.
TEST(CalcByDetails, SuspensionCoversTheDetailsAndNeedsEveryEnd) {
  TCalcDocument d;
  d.Orders.BeginCalcFieldsUpdate();
  d.Orders.BeginCalcFieldsUpdate();
  EXPECT_TRUE(d.Lines.IsCalcFieldsUpdating());
  // Set to zero only now, because earlier calculations have already been counted.
  d.LineCalcs = 0;
  d.Lines.First();
  d.Lines.Edit();
  d.Lines.FieldByName("Price")->SetAsInteger(1);
  d.Lines.Post();
  EXPECT_EQ(d.LineCalcs, 0);  // a suspended master suspends its details
  EXPECT_EQ(d.Total(), 300.0);
  d.Orders.EndCalcFieldsUpdate();
  EXPECT_TRUE(d.Orders.IsCalcFieldsUpdating());
  EXPECT_EQ(d.Total(), 300.0);
  d.Orders.EndCalcFieldsUpdate();
  EXPECT_FALSE(d.Lines.IsCalcFieldsUpdating());
  EXPECT_EQ(d.Total(), 201.0);
  EXPECT_EQ(d.Lines.FieldByName("Twice")->AsFloat(), 2.0);
}

TEST(CalcByDetails, ForcedRecalculationWorksWhileSuspendedAndAStrayEndIsIgnored) {
  TCalcDocument d;
  // The stray end must not be saved up, or it would cancel the begin that follows.
  d.Orders.EndCalcFieldsUpdate();  // no begin: nothing to resume
  d.Orders.BeginCalcFieldsUpdate();
  EXPECT_TRUE(d.Orders.IsCalcFieldsUpdating());
  d.Lines.First();
  d.Lines.Edit();
  d.Lines.FieldByName("Price")->SetAsInteger(0);
  d.Lines.Post();
  // Without force the suspension holds and the total stays 300; with force it becomes 0 + 200 =
  // 200, though the suspension is still on.
  d.Orders.RecalcFields(false);
  EXPECT_EQ(d.Total(), 300.0);
  d.Orders.RecalcFields(true);
  EXPECT_EQ(d.Total(), 200.0);
  d.Orders.EndCalcFieldsUpdate();
  EXPECT_FALSE(d.Orders.IsCalcFieldsUpdating());
}

TEST(CalcByDetails, ADetailsOwnDataSetChangeRecalculatesItsMastersActiveRecord) {
  TCalcDocument d;
  int byDetails = 0;
  bool fail = false;
  // A copy of the fixture's handler, needed because the wrapper below replaces the original and
  // still calls it.
  const auto calc = d.Orders.OnCalcFields;
  d.Orders.OnCalcFields = [&](TDataSet* Ds) {
    // Ordinary calculations pass straight through, so byDetails counts just those started by the
    // details.
    if (!d.Orders.CalculatingByDetails()) return calc(Ds);
    ++byDetails;
    if (fail) throw Exception("calculation failed");
    calc(Ds);
  };
  d.Lines.Resync();
  EXPECT_EQ(byDetails, 1);
  // A failing master calculation ends the change all the same: the next one recalculates again.
  fail = true;
  EXPECT_THROW(d.Lines.Resync(), Exception);
  fail = false;
  // The failed run was counted before it threw, so the counter starts again from zero.
  byDetails = 0;
  d.Lines.Resync();
  EXPECT_EQ(byDetails, 1);
  // Without ParentCalcFields the detail's change stays its own.
  d.Lines.SetParentCalcFields(false);
  d.Lines.Resync();
  // Still 1: the last Resync no longer reached the master.
  EXPECT_EQ(byDetails, 1);
  EXPECT_EQ(d.Total(), 300.0);
}

TEST(CalcByDetails, AMasterChangeRecalculatesFromTheDetailsItShowsAfterwards) {
  TCalcDocument d;
  // Suspended meanwhile, the master's stored view is stale; the change event shows the details
  // of the new record first and only then computes from them.
  d.Orders.Next();
  EXPECT_EQ(d.Total(), 75.0);
  d.Orders.Resync();
  EXPECT_EQ(d.Total(), 75.0);
  // Lines shows the two lines of the second order, the same ones the 75 was summed from.
  EXPECT_EQ(d.Lines.RecordCount(), 2);
}
