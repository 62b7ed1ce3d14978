// A master-detail document end to end: the provider's packet opens a master and its nested
// lines, data frames edit both, the change log goes to the provider as one delta.
#include <gtest/gtest.h>

#include <cstring>

#include "clientdata/pulDBClient.h"
#include "clientdata/pulDataFrame.h"

namespace {

void DefineOrders(TpulClientDataSet& ds) {
  ds.FieldDefs().Add("Id", ftInteger).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
  ds.FieldDefs().Add("Client", ftString, 30);
  TFieldDef& lines = ds.FieldDefs().Add("Lines", ftDataSet);
  lines.ChildDefs().Add("No", ftInteger).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
  lines.ChildDefs().Add("Service", ftString, 30);
  lines.ChildDefs().Add("Price", ftBCD).SetPrecision(18);
}

// Frames over an order and its lines; the datasets belong to the test.
struct DocFrame : TpulCustomDataFrame {
  TDataSet* Source;
  explicit DocFrame(const std::string& Name, TDataSet* Ds) : Source(Ds) {
    SetName(Name);
    SetDataSet(Ds, false);
  }

protected:
  std::unique_ptr<TDataSet> CreateDataSet() override { return nullptr; }
};

std::string DeltaBytes(const Variant& Packet) {
  return std::string(static_cast<const char*>(VarArrayData(Packet)), VarArrayElementCount(Packet));
}

}  // namespace

TEST(MasterDetailDocument, OpenEditApplyThroughTheProvider) {
  // The server's table: two orders with their lines.
  TpulClientDataSet server;
  server.SetName("ServerOrders");
  DefineOrders(server);
  server.CreateDataSet();
  TpulClientDataSet serverLines;
  serverLines.SetDataSetDataSet(&server);
  serverLines.SetDataSetFieldName("Lines");
  serverLines.Open();
  for (int order = 1; order <= 2; ++order) {
    server.Append();
    server.FieldByName("Client")->SetAsString(order == 1 ? "Иванов" : "Петров");
    server.Post();
    for (int line = 1; line <= 2; ++line) {
      serverLines.Append();
      serverLines.FieldByName("Service")->SetAsString("услуга " + std::to_string(order) + "." + std::to_string(line));
      serverLines.FieldByName("Price")->SetAsCurrency(Currency::FromInt(100 * line));
      serverLines.Post();
    }
  }
  server.MergeChangeLog();
  auto provider = std::make_shared<TpulLocalAppServer>();
  provider->AddProvider("Orders", &server);

  // The client document.
  TpulClientDataSet orders;
  orders.SetName("Orders");
  orders.SetAppServer(provider);
  orders.SetProviderName("Orders");
  TpulClientDataSet lines;
  lines.SetName("Lines");
  lines.SetDataSetDataSet(&orders);
  lines.SetDataSetFieldName("lines");  // field names ignore case
  DocFrame root("Order", &orders);
  DocFrame* detail = static_cast<DocFrame*>(root.AddDetailFrame(std::make_unique<DocFrame>("OrderLines", &lines)));

  ASSERT_TRUE(root.Open());
  ASSERT_TRUE(detail->Open());
  EXPECT_EQ(orders.RecordCount(), 2);
  EXPECT_EQ(lines.RecordCount(), 2);
  EXPECT_EQ(lines.FieldByName("Service")->AsString(), "услуга 1.1");
  orders.Next();
  EXPECT_EQ(lines.FieldByName("Service")->AsString(), "услуга 2.1");
  orders.First();

  // Edit the order and one line, add a line: the frames put the master into editing.
  ASSERT_TRUE(detail->Edit());
  EXPECT_EQ(root.State(), TpulDataFrameState::dsEdit);
  orders.FieldByName("Client")->SetAsString("Иванов И.");
  lines.FieldByName("Price")->SetAsCurrency(Currency::FromInt(150));
  ASSERT_TRUE(detail->Apply());
  ASSERT_TRUE(detail->New());
  lines.FieldByName("Service")->SetAsString("трансфер");
  lines.FieldByName("Price")->SetAsCurrency(Currency::FromInt(40));
  ASSERT_TRUE(root.Apply());
  EXPECT_EQ(root.State(), TpulDataFrameState::dsBrowse);
  EXPECT_EQ(lines.RecordCount(), 3);
  EXPECT_EQ(lines.FieldByName("No")->AsInteger(), 5);  // next after the largest stored line key
  EXPECT_GT(orders.ChangeCount(), 0);

  // Apply: the provider receives one delta packet with the order and its line changes.
  EXPECT_EQ(orders.ApplyUpdates(0), 0);
  EXPECT_EQ(orders.ChangeCount(), 0);
  ASSERT_TRUE(provider->LastDelta.IsArray());
  const std::string bytes = DeltaBytes(provider->LastDelta);
  ASSERT_GT(bytes.size(), 21u);
  EXPECT_EQ(bytes.substr(0, 21), std::string("Oxbase data stream\r\n\0", 21));
  EXPECT_NE(bytes.find("Иванов И."), std::string::npos);  // strings travel as UTF-8
  EXPECT_NE(bytes.find("трансфер"), std::string::npos);
  EXPECT_EQ(bytes.find("Петров"), std::string::npos);     // untouched orders stay out

  TpulClientDataSet delta;
  delta.SetData(provider->LastDelta);
  TpulClientDataSet deltaLines;
  deltaLines.SetDataSetDataSet(&delta);
  deltaLines.SetDataSetFieldName("Lines");
  delta.First();
  uint8_t attr = 0xFF;
  delta.DSCursor()->GetRecordAttribute(attr);
  EXPECT_EQ(attr, 0);  // the original order, its changed version next
  EXPECT_EQ(delta.FieldByName("Client")->AsString(), "Иванов");
  deltaLines.Open();
  std::vector<std::pair<int, std::string>> lineRows;
  for (deltaLines.First(); !deltaLines.Eof(); deltaLines.Next()) {
    deltaLines.DSCursor()->GetRecordAttribute(attr);
    lineRows.emplace_back(attr, deltaLines.FieldByName("Service")->AsString());
  }
  EXPECT_EQ(lineRows, (std::vector<std::pair<int, std::string>>{{0, "услуга 1.1"}, {8, ""}, {4, "трансфер"}}));
  delta.Next();
  delta.DSCursor()->GetRecordAttribute(attr);
  EXPECT_EQ(attr, dsRecModified);
  EXPECT_EQ(delta.FieldByName("Client")->AsString(), "Иванов И.");
  deltaLines.Close();

  // The server has the changes.
  ASSERT_TRUE(server.Locate("Id", Variant(1), 0));
  EXPECT_EQ(server.FieldByName("Client")->AsString(), "Иванов И.");
  EXPECT_EQ(serverLines.RecordCount(), 3);
  EXPECT_TRUE(serverLines.Locate("Service", Variant("трансфер"), 0));
  EXPECT_TRUE(serverLines.Locate("No;Price", VarArrayOf({Variant(1), Variant(Currency::FromInt(150))}), 0));
  root.Close();
}
