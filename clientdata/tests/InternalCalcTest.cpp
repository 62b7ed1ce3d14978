// Internal calculated fields kept in the store and computed by its calculation callback.
#include <gtest/gtest.h>

#include "clientdata/pulDBClient.h"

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

namespace {

Variant OrdersPacket() {
  TpulClientDataSet server;
  server.FieldDefs().Add("Id", ftInteger).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
  TFieldDef& lines = server.FieldDefs().Add("Lines", ftDataSet);
  lines.ChildDefs().Add("Price", ftInteger);
  server.CreateDataSet();
  TpulClientDataSet rows;
  rows.SetDataSetDataSet(&server);
  rows.SetDataSetFieldName("Lines");
  rows.Open();
  for (int order = 1; order <= 2; ++order) {
    server.Append();
    server.FieldByName("Id")->SetAsInteger(order);
    server.Post();
    for (int line = 1; line <= 2; ++line) {
      rows.Append();
      rows.FieldByName("Price")->SetAsInteger(order * 100 * line);
      rows.Post();
    }
  }
  server.MergeChangeLog();
  return server.Data();
}

// Orders whose stored total is the sum of their lines, computed with the lines in view.
struct Orders {
  TpulClientDataSet Master, Lines;
  int Walks = 0;
  Orders() {
    Add<TIntegerField>(Master, "Id", fkData);
    Add<TDataSetField>(Master, "Lines", fkData);
    Add<TIntegerField>(Master, "Total", fkInternalCalc);
    Master.SetCalcFieldsByDetails(true);
    Master.OnCalcFields = [this](TDataSet* Ds) {
      // The details are in view only while calculating by them (in the store's walk, or in
      // the edit buffer).
      if (!Master.CalculatingByDetails()) return;
      ++Walks;
      int sum = 0;
      for (int i = 1; i <= Lines.RecordCount(); ++i) sum += Lines.GetRecordValues(i, "Price").AsInteger();
      Ds->FieldByName("Total")->SetAsInteger(sum);
    };
    Master.SetData(OrdersPacket());
    Lines.SetParentCalcFields(true);
    Lines.SetDataSetDataSet(&Master);
    Lines.SetDataSetFieldName("Lines");
    Lines.Open();
  }
};

}  // namespace

TEST(InternalCalc, MastersStoreWhatTheirDetailsSum) {
  Orders o;
  // Opening the lines lets the master compute every record from its details.
  EXPECT_EQ(o.Master.FieldByName("Total")->AsInteger(), 300);
  EXPECT_EQ(o.Master.GetRecordValues(2, "Total").AsInteger(), 600);
  EXPECT_EQ(o.Master.RecNo(), 1);
  EXPECT_EQ(o.Lines.FieldByName("Price")->AsInteger(), 100);  // the lines stay where they were
  // A posted line makes the master compute its record again and store it.
  o.Lines.Last();
  o.Lines.Edit();
  o.Lines.FieldByName("Price")->SetAsInteger(250);
  o.Lines.Post();
  EXPECT_EQ(o.Master.GetRecordValues(1, "Total").AsInteger(), 350);
  EXPECT_EQ(o.Master.FieldByName("Total")->AsInteger(), 350);
  EXPECT_EQ(o.Master.GetRecordValues(2, "Total").AsInteger(), 600);
  EXPECT_EQ(o.Lines.FieldByName("Price")->AsInteger(), 250);
  // A master being edited gets the value in its edit buffer; the store keeps its own.
  o.Master.Edit();
  o.Lines.First();
  o.Lines.Edit();
  o.Lines.FieldByName("Price")->SetAsInteger(50);
  o.Lines.Post();
  EXPECT_EQ(o.Master.FieldByName("Total")->AsInteger(), 300);
  EXPECT_EQ(o.Master.GetRecordValues(1, "Total").AsInteger(), 350);
  o.Master.Post();
  EXPECT_EQ(o.Master.GetRecordValues(1, "Total").AsInteger(), 300);
}

TEST(InternalCalc, SavePointsAndSuspensionComputeFromTheDetailsAgain) {
  Orders o;
  const int32_t start = o.Master.SavePoint();
  o.Master.BeginCalcFieldsUpdate();
  o.Lines.Edit();
  o.Lines.FieldByName("Price")->SetAsInteger(1);
  o.Lines.Post();
  EXPECT_EQ(o.Master.GetRecordValues(1, "Total").AsInteger(), 300);  // suspended
  o.Master.EndCalcFieldsUpdate();
  EXPECT_EQ(o.Master.GetRecordValues(1, "Total").AsInteger(), 201);
  o.Master.RestoreSavePoint(start);
  EXPECT_EQ(o.Master.GetRecordValues(1, "Total").AsInteger(), 300);
  EXPECT_EQ(o.Lines.FieldByName("Price")->AsInteger(), 100);
}

TEST(InternalCalc, PersistentFieldsDescribeANewTable) {
  TpulClientDataSet t;
  TField* id = Add<TIntegerField>(t, "Id", fkData);
  id->SetRequired(true);
  Add<TBCDField>(t, "Amount", fkData)->SetReadOnly(true);
  static_cast<TBCDField*>(t.FieldByName("Amount"))->SetPrecision(12);
  Add<TIntegerField>(t, "Twice", fkInternalCalc);
  t.OnCalcFields = [](TDataSet* Ds) {
    if (Ds->State() == dsInternalCalc) Ds->FieldByName("Twice")->SetAsInteger(Ds->FieldByName("Id")->AsInteger() * 2);
  };
  t.InitFieldDefsFromFields();
  ASSERT_EQ(t.FieldDefs().Count(), 3);
  EXPECT_TRUE(t.FieldDefs()[0].Attributes() & faRequired);
  EXPECT_TRUE(t.FieldDefs()[1].Attributes() & faReadonly);
  EXPECT_EQ(t.FieldDefs()[1].Precision(), 12);
  EXPECT_TRUE(t.FieldDefs()[2].InternalCalcField());
  t.CreateDataSet();
  t.Append();
  t.FieldByName("Id")->SetAsInteger(21);
  t.Post();
  EXPECT_EQ(t.FieldByName("Twice")->AsInteger(), 42);
  EXPECT_EQ(t.FieldDefs()[1].Precision(), 12);  // the store's columns, as created
  TpulClientDataSet other;
  Add<TIntegerField>(other, "Id", fkData);
  other.FieldDefs().Add("Other", ftInteger);
  other.InitFieldDefsFromFields();  // definitions present: nothing changes
  EXPECT_EQ(other.FieldDefs().Count(), 1);
}

TEST(InternalCalc, ABlobWrittenWhileTheStoreComputesIsKeptQuietly) {
  // Each record's note is written by the calculation itself: the edit of the dataset is not
  // involved, so nothing is marked modified and the controls hear no field change.
  TpulClientDataSet ds;
  Add<TIntegerField>(ds, "Id", fkData);
  Add<TMemoField>(ds, "Notes", fkData);
  Add<TIntegerField>(ds, "Total", fkInternalCalc);
  TDataSource source;
  source.SetDataSet(&ds);
  int fieldChanges = 0;
  source.OnDataChange = [&](TDataSource*, TField* Field) { fieldChanges += Field != nullptr; };
  std::string seen;
  ds.OnCalcFields = [&](TDataSet* Ds) {
    if (Ds->State() != dsInternalCalc) return;
    const int id = Ds->FieldByName("Id")->AsInteger();
    const bool modified = Ds->Modified();
    {
      TpulClientBlobStream stream(Ds->FieldByName("Notes"), bmWrite);
      const std::string text = "note " + std::to_string(id);
      stream.Write(text.data(), int64_t(text.size()));
    }
    seen = Ds->FieldByName("Notes")->AsString();
    EXPECT_EQ(Ds->Modified(), modified);
    Ds->FieldByName("Total")->SetAsInteger(id);
  };
  ds.FieldDefs().Add("Id", ftInteger);
  ds.FieldDefs().Add("Notes", ftMemo);
  ds.CreateDataSet();
  ds.Append();
  ds.FieldByName("Id")->SetAsInteger(7);
  ds.Post();
  fieldChanges = 0;
  ds.RecalcFields(true);
  EXPECT_EQ(seen, "note 7");
  EXPECT_EQ(fieldChanges, 0);
  EXPECT_FALSE(ds.Modified());
  EXPECT_EQ(ds.State(), dsBrowse);
  EXPECT_EQ(ds.FieldByName("Total")->AsInteger(), 7);
  EXPECT_EQ(ds.FieldByName("Notes")->AsString(), "note 7");  // the record keeps it
}

TEST(InternalCalc, ALinePostedUnderACloneIsSummedIntoTheSourcesRecordOfThatOrder) {
  Orders o;
  TpulClientDataSet clone, cloneLines;
  clone.CloneCursor(&o.Master, false);
  cloneLines.SetDataSetDataSet(&clone);
  cloneLines.SetDataSetFieldName("Lines");
  cloneLines.Open();
  clone.Next();
  const int before = o.Master.GetRecordValues(2, "Total").AsInteger();
  cloneLines.First();
  const int old = cloneLines.FieldByName("Price")->AsInteger();
  cloneLines.Edit();
  cloneLines.FieldByName("Price")->SetAsInteger(old + 1000);
  cloneLines.Post();
  EXPECT_EQ(o.Master.GetRecordValues(2, "Total").AsInteger(), before + 1000);
  EXPECT_EQ(o.Master.GetRecordValues(1, "Total").AsInteger(), 300);
  // The source stays on its own order and line.
  EXPECT_EQ(o.Master.RecNo(), 1);
  EXPECT_EQ(o.Master.FieldByName("Total")->AsInteger(), 300);
  EXPECT_EQ(o.Lines.FieldByName("Price")->AsInteger(), 100);
  EXPECT_EQ(clone.RecNo(), 2);
}

TEST(InternalCalc, DeclaringOnlyCalculatedFieldsKeepsTheColumnsOfThePacket) {
  TpulClientDataSet ds;
  Add<TIntegerField>(ds, "Total", fkInternalCalc);
  ds.OnCalcFields = [](TDataSet* Ds) {
    if (Ds->State() == dsInternalCalc) Ds->FieldByName("Total")->SetAsInteger(Ds->FieldByName("Price")->AsInteger() * 2);
  };
  for (int round = 0; round < 2; ++round) {  // the data fields come again with every open
    ds.SetData(PricesPacket());
    ASSERT_EQ(ds.Fields().Count(), 3);
    EXPECT_EQ(ds.FieldByName("Price")->AsInteger(), 10);
    EXPECT_EQ(ds.GetRecordValues(3, "Total").AsInteger(), 60);
    ds.Close();
    ASSERT_EQ(ds.Fields().Count(), 1);
    EXPECT_EQ(ds.Fields()[0]->FieldName(), "Total");
  }
}

TEST(InternalCalc, NestedTablesInsideNestedTablesAreCreated) {
  TpulClientDataSet master;
  TFieldDef& orders = master.FieldDefs().Add("Orders", ftDataSet);
  orders.ChildDefs().Add("No", ftInteger);
  TFieldDef& lines = orders.ChildDefs().Add("Lines", ftDataSet);
  lines.ChildDefs().Add("Qty", ftInteger);
  lines.ChildDefs().Add("Price", ftInteger);
  orders.ChildDefs().Add("Note", ftString, 10);
  master.CreateDataSet();
  master.Append();
  master.Post();
  TpulClientDataSet o, l;
  o.SetDataSetDataSet(&master);
  o.SetDataSetFieldName("Orders");
  o.Open();
  EXPECT_EQ(o.Fields().Count(), 3);  // No, Lines, Note
  o.Append();
  o.FieldByName("Note")->SetAsString("a");
  o.Post();
  l.SetDataSetDataSet(&o);
  l.SetDataSetFieldName("Lines");
  l.Open();
  l.Append();
  l.FieldByName("Price")->SetAsInteger(7);
  l.Post();
  EXPECT_EQ(l.RecordCount(), 1);
  EXPECT_EQ(o.FieldByName("Note")->AsString(), "a");
}

TEST(InternalCalc, ABlobIsComputedKeptAndLeftOutOfTheDelta) {
  // Packed values (several numbers in one blob) are internal calculated blobs: written in the
  // store's calculation, read like any blob, never sent back.
  struct Packed : TpulClientDataSet {
    Packed() {
      Add<TIntegerField>(*this, "Id", fkData);
      Add<TIntegerField>(*this, "Price", fkData);
      Add<TBlobField>(*this, "PriceValue", fkInternalCalc);
      OnCalcFields = [](TDataSet* Ds) {
        if (Ds->State() != dsInternalCalc) return;
        const int32_t Price = Ds->FieldByName("Price")->AsInteger();
        Ds->FieldByName("PriceValue")->SetAsString(Price == 20 ? std::string() : "price=" + std::to_string(Price));
      };
      SetData(PricesPacket());
    }
  } p;
  struct Case {
    int Record;
    const char* Text;
  };
  for (const Case& c : {Case{1, "price=10"}, Case{3, "price=30"}})
    EXPECT_EQ(p.GetRecordValues(c.Record, "PriceValue").AsString(), c.Text) << c.Record;
  p.First();
  EXPECT_EQ(p.FieldByName("PriceValue")->AsString(), "price=10");
  p.Edit();
  p.FieldByName("Price")->SetAsInteger(7);
  p.Post();
  EXPECT_EQ(p.FieldByName("PriceValue")->AsString(), "price=7");
  TpulClientDataSet delta;
  delta.SetData(p.Delta());
  EXPECT_EQ(delta.FindField("PriceValue"), nullptr);
}
