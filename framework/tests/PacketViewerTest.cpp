// The change-packet viewer: a delta of orders with nested lines, flattened into records with old
// and new values, numbered, linked to their parents, and handed to a recording view.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/garLogDeltaViewer.h"
#include "clientdata/pulDBClient.h"
#include "runtime/pulVariants.h"

namespace {

// Turns a dataset's pending changes into a flat list of parent-linked records and checks them
// through a view that merely stores what it is given. A test edits Orders or Lines, TakeDelta
// copies the changes into Delta, and ShowDelta builds the records and hands them to the view.
// Record ids start at 1 and a ParentId of 0 marks a top-level record. Packet handlers are
// registered outside the viewer, so a test that adds them also has to remove them.
struct TRecordingControls : IgarPacketDataSetViewerControls {
  std::vector<TgarPacketDataSetRecord*> Records;
  std::vector<TgarPacketDataSetFieldValue> Fields;
  int RecordUpdates = 0, FieldUpdates = 0;
  std::string ObjectName = "AS_Order_Edit";
  // With two records, ids 1 and 2 are accepted while 0 and 3 are refused.
  bool FocusRecord(int32_t Id) override { return Id >= 1 && Id <= int32_t(Records.size()); }
  // Begin adds one and end takes one off, so 0 after a call proves that the updates were paired.
  void BeginRecordsUpdate() override { ++RecordUpdates; }
  void AddRecord(TgarPacketDataSetRecord* R) override { Records.push_back(R); }
  void ClearRecords() override { Records.clear(); }
  void EndRecordsUpdate() override { --RecordUpdates; }
  void BeginFieldsUpdate() override { ++FieldUpdates; }
  void AddFieldValue(const TgarPacketDataSetFieldValue& V) override { Fields.push_back(V); }
  void ClearFieldValues() override { Fields.clear(); }
  void EndFieldsUpdate() override { --FieldUpdates; }
  std::string GetObjectName() override { return ObjectName; }
};

// Controls is declared before Viewer because the viewer is constructed from it. The test keeps its
// own shared pointer to read what the viewer sent.
struct PacketViewer : ::testing::Test {
  TpulClientDataSet Orders, Lines;
  TpulClientDataSet Delta;
  std::shared_ptr<TRecordingControls> Controls = std::make_shared<TRecordingControls>();
  TgarPacketDataSetViewer Viewer{Controls};

  void SetUp() override {
    Orders.SetName("Orders");
    Orders.FieldDefs().Add("Id", ftInteger);
    Orders.FieldDefs().Add("Client", ftString, 30);
    Orders.FieldDefs().Add("Note", ftString, 30);
    TFieldDef& L = Orders.FieldDefs().Add("Lines", ftDataSet);
    L.ChildDefs().Add("No", ftInteger);
    L.ChildDefs().Add("Service", ftString, 30);
    Orders.CreateDataSet();
    Lines.SetDataSetField(static_cast<TDataSetField*>(Orders.FieldByName("Lines")));
    Lines.Open();
    for (int Id = 1; Id <= 3; ++Id) {
      Orders.Append();
      Orders.FieldByName("Id")->SetAsInteger(Id);
      Orders.FieldByName("Client")->SetAsString("Клиент " + std::to_string(Id));
      Orders.FieldByName("Note")->SetAsString("заметка");
      Orders.Post();
      // The order just posted is still current, so this line goes into it. Each of the three
      // orders gets one line.
      Lines.Append();
      Lines.FieldByName("No")->SetAsInteger(1);
      Lines.FieldByName("Service")->SetAsString("Трансфер");
      Lines.Post();
    }
    // Without this the three orders and three lines of the setup would appear in each delta as
    // inserts.
    Orders.MergeChangeLog();
  }

  void Locate(int Id) { ASSERT_TRUE(Orders.Locate("Id", Variant(Id), 0)); }
  void TakeDelta() {
    // Top-level records carry the dataset's name, which the tests compare, while nested ones carry
    // the name of their field, "Lines".
    Delta.SetName("OrdersDelta");
    Delta.SetData(Orders.Delta());
  }
  TgarPacketDataSetRecord* Rec(int32_t Id) { return Viewer.GetRecord(Id); }
  // Gives the position of a field among the record's values. Nested fields have no value entry, so
  // asking an order's record for Lines gives -1.
  int ValueIndex(const TgarPacketDataSetRecord* R, const std::string& Field) {
    for (int I = 0; I < R->FieldCount(); ++I)
      if (GetFieldValueField(R, I)->FieldName() == Field) return I;
    return -1;
  }
};

void HeaderHandler(const std::string& ObjectName, TDataSet* DataSet, TgarPacketDataSetRecords& Records, bool& Handled) {
  EXPECT_EQ(ObjectName, "AS_Order_Edit");
  DataSet->First();
  // Parent 0 makes this the top record. The viewer then hangs the ordinary rows below it, even
  // though the handler has reported the packet as handled.
  AddPacketRecord(Records, 0, DataSet, pkUnchanged, false);
  Handled = true;
}

// A plain function cannot capture a local variable, so the flag lives outside the test and is
// reset before use.
bool SecondHandlerRan = false;
void SecondHandler(const std::string&, TDataSet*, TgarPacketDataSetRecords&, bool&) { SecondHandlerRan = true; }

}  // namespace

TEST_F(PacketViewer, AModifiedRowIsOneRecordWithOldAndNewValues) {
  Locate(2);
  Orders.Edit();
  Orders.FieldByName("Client")->SetAsString("Новый клиент");
  Orders.FieldByName("Note")->Clear();
  Orders.Post();
  TakeDelta();
  // The delta stores a change as two rows, the old one and the new one; the viewer has to merge
  // them into a single record.
  EXPECT_EQ(Delta.RecordCount(), 2);  // the original and its change
  EXPECT_TRUE(Viewer.ShowDelta(&Delta));
  ASSERT_EQ(Controls->Records.size(), 1u);
  TgarPacketDataSetRecord* R = Rec(1);
  EXPECT_EQ(R->Kind, pkModified);
  EXPECT_EQ(R->Id, 1);
  EXPECT_EQ(R->ParentId, 0);
  EXPECT_EQ(R->Name, "OrdersDelta");
  const int Id = ValueIndex(R, "Id"), Client = ValueIndex(R, "Client"), Note = ValueIndex(R, "Note");
  EXPECT_EQ(R->FieldCount(), 3);  // the nested field has no value entry
  EXPECT_FALSE(IsFieldValueChanged(R, Id));
  // An unchanged field still reports its current value, so the key of a modified row can be read
  // from NewValue.
  EXPECT_EQ(R->Values[size_t(Id)].NewValue.AsInteger(), 2);
  EXPECT_TRUE(IsFieldValueChanged(R, Client));
  EXPECT_EQ(VarToStr(R->Values[size_t(Client)].OldValue), "Клиент 2");
  EXPECT_EQ(VarToStr(R->Values[size_t(Client)].NewValue), "Новый клиент");
  // A value set to Null is a change, not an unchanged field.
  EXPECT_TRUE(IsFieldValueChanged(R, Note));
  EXPECT_TRUE(R->Values[size_t(Note)].NewValue.IsNull());
  EXPECT_EQ(Controls->RecordUpdates, 0);
  Viewer.ShowRecordFields(1);
  EXPECT_EQ(Controls->Fields.size(), 3u);
  EXPECT_EQ(Controls->FieldUpdates, 0);
  // There is no record 7. The field list is emptied, so the values of record 1 do not stay on
  // view.
  Viewer.ShowRecordFields(7);
  EXPECT_TRUE(Controls->Fields.empty());
}

TEST_F(PacketViewer, InsertedAndDeletedRowsCarryOneSideOfTheirValues) {
  Orders.Append();
  Orders.FieldByName("Id")->SetAsInteger(9);
  Orders.FieldByName("Client")->SetAsString("Вставлен");
  Orders.Post();
  Locate(1);
  Orders.Delete();
  TakeDelta();
  Viewer.ShowDelta(&Delta);
  // Deleting order 1 deleted its line too, and the delta carries that deletion under the order (the
  // server deletes the line from it): three records, the line a deleted child of the deleted order.
  ASSERT_EQ(Controls->Records.size(), 3u);
  int Inserted = 0, DeletedOrders = 0, DeletedLines = 0;
  // The order of the records is not fixed by this test, so they are told apart by name and kind
  // and counted.
  for (int32_t Id : {1, 2, 3}) {
    TgarPacketDataSetRecord* R = Rec(Id);
    if (R->Name == "Lines") {
      ++DeletedLines;
      EXPECT_EQ(R->Kind, pkDeleted);
      ASSERT_NE(R->ParentId, 0);
      EXPECT_EQ(Rec(R->ParentId)->Kind, pkDeleted);
      EXPECT_EQ(VarToStr(Rec(R->ParentId)->Values[size_t(ValueIndex(Rec(R->ParentId), "Client"))].OldValue), "Клиент 1");
      const auto& S = R->Values[size_t(ValueIndex(R, "Service"))];
      EXPECT_EQ(VarToStr(S.OldValue), "Трансфер");
      EXPECT_TRUE(S.NewValue.IsNull());
      continue;
    }
    EXPECT_EQ(R->ParentId, 0);
    const auto& V = R->Values[size_t(ValueIndex(R, "Client"))];
    if (R->Kind == pkInserted) {
      ++Inserted;
      EXPECT_TRUE(V.OldValue.IsNull());
      EXPECT_EQ(VarToStr(V.NewValue), "Вставлен");
    } else {
      ++DeletedOrders;
      EXPECT_EQ(R->Kind, pkDeleted);
      EXPECT_EQ(VarToStr(V.OldValue), "Клиент 1");
      EXPECT_TRUE(V.NewValue.IsNull());
    }
  }
  EXPECT_EQ(Inserted, 1);
  EXPECT_EQ(DeletedOrders, 1);
  EXPECT_EQ(DeletedLines, 1);
}

TEST_F(PacketViewer, ANestedChangeUnderAnUnchangedMasterHangsBelowIt) {
  Locate(3);
  Lines.First();
  Lines.Edit();
  Lines.FieldByName("Service")->SetAsString("Экскурсия");
  Lines.Post();
  TakeDelta();
  Viewer.ShowDelta(&Delta);
  ASSERT_EQ(Controls->Records.size(), 2u);
  // Order 3 was not edited itself. It appears only to give the changed line a parent, and it comes
  // first so that the line can refer to id 1.
  EXPECT_EQ(Rec(1)->Kind, pkUnchanged);
  EXPECT_EQ(Rec(1)->ParentId, 0);
  EXPECT_EQ(Rec(1)->Values[size_t(ValueIndex(Rec(1), "Id"))].NewValue.AsInteger(), 3);
  EXPECT_EQ(Rec(2)->Kind, pkModified);
  EXPECT_EQ(Rec(2)->ParentId, 1);
  EXPECT_EQ(Rec(2)->Name, "Lines");
  const auto& S = Rec(2)->Values[size_t(ValueIndex(Rec(2), "Service"))];
  EXPECT_EQ(VarToStr(S.OldValue), "Трансфер");
  EXPECT_EQ(VarToStr(S.NewValue), "Экскурсия");
}

TEST_F(PacketViewer, AHeaderRecordBecomesTheParentOfTheRows) {
  Locate(1);
  Orders.Edit();
  Orders.FieldByName("Client")->SetAsString("Другой");
  Orders.Post();
  TakeDelta();
  SecondHandlerRan = false;
  RegisterPacketViewerHandler(HeaderHandler);
  RegisterPacketViewerHandler(SecondHandler);
  Viewer.ShowDelta(&Delta);
  // The registrations do not belong to this viewer; left in place, they would take part in later
  // tests too.
  UnregisterPacketViewerHandler(HeaderHandler);
  UnregisterPacketViewerHandler(SecondHandler);
  EXPECT_FALSE(SecondHandlerRan);  // the first one handled it
  ASSERT_EQ(Controls->Records.size(), 2u);
  EXPECT_EQ(Rec(1)->ParentId, 0);
  EXPECT_EQ(Rec(2)->ParentId, 1);
  EXPECT_EQ(Rec(2)->Kind, pkModified);
}

TEST_F(PacketViewer, NoDataSetClearsTheView) {
  // Puts one entry in the list beforehand, so that finding it empty later proves it was cleared.
  Controls->Fields.push_back({});
  EXPECT_FALSE(Viewer.ShowDelta(nullptr));
  EXPECT_TRUE(Controls->Records.empty());
  EXPECT_TRUE(Controls->Fields.empty());
  EXPECT_EQ(Viewer.GetRecordKind(0), pkUnchanged);
  EXPECT_EQ(Viewer.GetRecordKind(5), pkUnchanged);
}

TEST_F(PacketViewer, TheListRefusesWrongIdsAndEmptyDataSets) {
  TgarPacketDataSetRecords Records;
  TpulClientDataSet Empty;
  Empty.FieldDefs().Add("Id", ftInteger);
  Empty.CreateDataSet();
  const struct {
    const char* Text;
    std::function<void()> Call;
  } Cases[] = {
      {"Invalid DataSet", [&] { TgarPacketDataSetRecord R(&Empty, pkUnchanged); }},
      {"InvalidId", [&] { Records.Put(1, 0, &Orders, pkUnchanged); }},
      {"EmulateNotConfirmed", [&] { Records.Check(Records.Reserve()); }},
      {"InvalidId", [&] { Records.Put(1, 5, &Orders, pkUnchanged); }},
      {"KeyViolation", [&] {
         Records.Put(1, 0, &Orders, pkUnchanged);
         Records.Put(1, 0, &Orders, pkUnchanged);
       }},
  };
  // The cases share Records and depend on their order. Id 1 is refused until it has been reserved;
  // Reserve alone does not satisfy Check; then parent 5 is refused because it does not exist. The
  // last case stores record 1 successfully and fails on the second attempt.
  for (const auto& C : Cases) {
    try {
      C.Call();
      ADD_FAILURE() << "no error: " << C.Text;
    } catch (const EgarPacketDataSetError& E) {
      EXPECT_EQ(E.Message(), C.Text);
    }
  }
  // Record 1 is the one left by the last case above. Index 9 lies beyond its fields and gives null
  // instead of an error.
  EXPECT_EQ(GetFieldValueField(Records.GetRecord(1), 9), nullptr);
  EXPECT_FALSE(IsFieldValueChanged(nullptr, 0));
}
