// A delta carries the changes of nested rows as well: a detail deleted from a stored master is read
// back from the delta (the server deletes it), beside the details inserted and modified.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "clientdata/pulDBClient.h"
#include "engine/DSIntf.h"

TEST(NestedDelta, DeletedDetailsAreReadFromTheDelta) {
  TpulClientDataSet Orders, Lines;
  Orders.FieldDefs().Add("Id", ftInteger).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
  TFieldDef& Nested = Orders.FieldDefs().Add("Lines", ftDataSet);
  Nested.ChildDefs().Add("No", ftInteger).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
  Orders.CreateDataSet();
  Lines.SetDataSetDataSet(&Orders);
  Lines.SetDataSetFieldName("Lines");
  Lines.Open();
  Orders.Append();
  Orders.FieldByName("Id")->SetAsInteger(1);
  Orders.Post();
  for (int No : {1, 2, 3}) {
    Lines.Append();
    Lines.FieldByName("No")->SetAsInteger(No);
    Lines.Post();
  }
  Orders.MergeChangeLog();
  // Line 2 goes, line 3 changes, line 4 comes.
  ASSERT_TRUE(Lines.Locate("No", Variant(2), 0));
  Lines.Delete();
  ASSERT_TRUE(Lines.Locate("No", Variant(3), 0));
  Lines.Edit();
  Lines.FieldByName("No")->SetAsInteger(30);
  Lines.Post();
  Lines.Append();
  Lines.FieldByName("No")->SetAsInteger(4);
  Lines.Post();

  TpulClientDataSet Delta, Detail;
  Delta.SetData(Orders.Delta());
  Delta.First();
  Detail.SetDataSetField(dynamic_cast<TDataSetField*>(Delta.FieldByName("Lines")));
  Detail.Open();
  std::vector<std::pair<int32_t, uint8_t>> Rows;
  for (Detail.First(); !Detail.Eof(); Detail.Next()) {
    uint8_t Attr = 0;
    Detail.CheckEngineResult(Detail.DSCursor()->GetRecordAttribute(Attr));
    Rows.emplace_back(Detail.FieldByName("No")->AsInteger(), uint8_t(Attr & (dsRecDeleted | dsRecNew | dsRecModified)));
  }
  // Whatever order the delta keeps, each change is there once (the modified row after its original).
  std::sort(Rows.begin(), Rows.end());
  const std::vector<std::pair<int32_t, uint8_t>> Expected = {{2, dsRecDeleted}, {3, 0}, {4, dsRecNew}, {30, dsRecModified}};
  EXPECT_EQ(Rows, Expected);
}
