// Internal calculated fields kept in the store and computed by its calculation callback.
#include <gtest/gtest.h>

#include "pulDBClient.h"

namespace {

Variant PricesPacket() {
  TpulClientDataSet server;
  server.FieldDefs().Add("Id", ftInteger).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
  server.FieldDefs().Add("Price", ftInteger);
  server.CreateDataSet();
  for (int i = 1; i <= 3; ++i) {
    server.Append();
    server.FieldByName("Id")->SetAsInteger(i);
    server.FieldByName("Price")->SetAsInteger(i * 10);
    server.Post();
  }
  server.MergeChangeLog();
  return server.Data();
}

template <typename T>
TField* Add(TDataSet& Ds, const char* Name, TFieldKind Kind) {
  auto f = std::make_unique<T>();
  f->SetFieldName(Name);
  f->SetFieldKind(Kind);
  return Ds.AddField(std::move(f));
}

// Prices with a stored total (Price x 10) computed only in the store's calculation.
struct Prices : TpulClientDataSet {
  int Calls = 0;
  Prices() {
    Add<TIntegerField>(*this, "Id", fkData);
    Add<TIntegerField>(*this, "Price", fkData);
    Add<TIntegerField>(*this, "Total", fkInternalCalc);
    OnCalcFields = [this](TDataSet* Ds) {
      if (Ds->State() != dsInternalCalc) return;
      EXPECT_TRUE(EngineCalculating());
      ++Calls;
      Ds->FieldByName("Total")->SetAsInteger(Ds->FieldByName("Price")->AsInteger() * 10);
    };
    SetData(PricesPacket());
  }
};

}  // namespace

TEST(InternalCalc, TheStoreComputesAndKeepsTheValues) {
  Prices p;
  EXPECT_EQ(p.Calls, 3);  // every record once, when the callback is registered
  EXPECT_EQ(p.FieldByName("Total")->AsInteger(), 100);
  p.Last();
  EXPECT_EQ(p.FieldByName("Total")->AsInteger(), 300);
  EXPECT_EQ(p.GetRecordValues(2, "Total").AsInteger(), 200);  // read from the store
  EXPECT_EQ(p.Lookup("Id", Variant(int32_t(2)), "Total").AsInteger(), 200);
  EXPECT_FALSE(p.EngineCalculating());
  // A post makes the store compute the record again.
  p.Edit();
  p.FieldByName("Price")->SetAsInteger(7);
  p.Post();
  EXPECT_EQ(p.FieldByName("Total")->AsInteger(), 70);
  // The delta carries no calculated column.
  TpulClientDataSet delta;
  delta.SetData(p.Delta());
  EXPECT_EQ(delta.FindField("Total"), nullptr);
  EXPECT_NE(delta.FindField("Price"), nullptr);
}

TEST(InternalCalc, SuspensionHoldsTheStoreCalculationOff) {
  Prices p;
  p.BeginCalcFieldsUpdate();
  p.BeginCalcFieldsUpdate();
  const int calls = p.Calls;
  p.SetRecordValue(2, "Price", Variant(int32_t(5)));
  EXPECT_EQ(p.Calls, calls);
  EXPECT_EQ(p.GetRecordValues(2, "Total").AsInteger(), 200);  // not computed while suspended
  p.EndCalcFieldsUpdate();
  EXPECT_EQ(p.GetRecordValues(2, "Total").AsInteger(), 200);  // still suspended once
  p.EndCalcFieldsUpdate();
  EXPECT_EQ(p.GetRecordValues(2, "Total").AsInteger(), 50);
  // A forced recalculation while suspended computes all and holds off again.
  p.BeginCalcFieldsUpdate();
  p.SetRecordValue(3, "Price", Variant(int32_t(1)));
  p.RecalcFields(true);
  EXPECT_EQ(p.GetRecordValues(3, "Total").AsInteger(), 10);
  p.SetRecordValue(3, "Price", Variant(int32_t(2)));
  EXPECT_EQ(p.GetRecordValues(3, "Total").AsInteger(), 10);
  p.EndCalcFieldsUpdate();
  EXPECT_EQ(p.GetRecordValues(3, "Total").AsInteger(), 20);
}

TEST(InternalCalc, ACloneMayNotDeclareThem) {
  Prices p;
  TpulClientDataSet clone;
  Add<TIntegerField>(clone, "Id", fkData);
  Add<TIntegerField>(clone, "Total", fkInternalCalc);
  EXPECT_THROW(clone.CloneCursor(&p, false), EDatabaseError);
  EXPECT_FALSE(clone.Active());
  // A clone with its default fields sees the stored values.
  TpulClientDataSet plain;
  plain.CloneCursor(&p, false);
  EXPECT_EQ(plain.FieldByName("Total")->AsInteger(), 100);
}

TEST(InternalCalc, ClosingTakesTheCallbackOffANestedStore) {
  TpulClientDataSet master;
  master.FieldDefs().Add("Id", ftInteger);
  TFieldDef& lines = master.FieldDefs().Add("Lines", ftDataSet);
  lines.ChildDefs().Add("Qty", ftInteger);
  master.CreateDataSet();
  master.Append();
  master.FieldByName("Id")->SetAsInteger(1);
  master.Post();
  {
    TpulClientDataSet detail;
    Add<TIntegerField>(detail, "Qty", fkData);
    Add<TIntegerField>(detail, "Double", fkInternalCalc);
    detail.OnCalcFields = [](TDataSet* Ds) {
      if (Ds->State() == dsInternalCalc) Ds->FieldByName("Double")->SetAsInteger(Ds->FieldByName("Qty")->AsInteger() * 2);
    };
    detail.SetDataSetDataSet(&master);
    detail.SetDataSetFieldName("Lines");
    detail.Open();
    detail.Append();
    detail.FieldByName("Qty")->SetAsInteger(4);
    detail.Post();
    EXPECT_EQ(detail.FieldByName("Double")->AsInteger(), 8);
  }
  // The nested store lives on; its callback must not reach the dataset that is gone.
  TpulClientDataSet again;
  again.SetDataSetDataSet(&master);
  again.SetDataSetFieldName("Lines");
  again.Open();
  again.Append();
  again.FieldByName("Qty")->SetAsInteger(5);
  again.Post();
  EXPECT_EQ(again.RecordCount(), 2);
}
