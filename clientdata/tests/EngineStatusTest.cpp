// What every client dataset does at the engine's edges: engine failures named after the
// dataset, bookmarks of deleted records, the nearest key above all records, read-only datasets.
#include <gtest/gtest.h>

#include "clientdata/pulDBClient.h"
#include "runtime/pulVariants.h"

namespace {

void Fill(TpulClientDataSet& Ds) {
  Ds.FieldDefs().Add("Id", ftInteger).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
  Ds.FieldDefs().Add("Name", ftString, 20);
  Ds.CreateDataSet();
  Ds.SetAutoAssignKeyValue(false);
  for (int Id : {10, 20, 30}) {
    Ds.Append();
    Ds.FieldByName("Id")->SetAsInteger(Id);
    Ds.FieldByName("Name")->SetAsString("n" + std::to_string(Id));
    Ds.Post();
  }
}

}  // namespace

TEST(EngineStatus, FailuresBeginWithTheDatasetsName) {
  struct Case {
    const char* Name;
    bool Prefixed;
  } Cases[] = {{"dsTours", true}, {"", false}};
  for (const auto& C : Cases) {
    TpulClientDataSet Ds;
    Ds.SetName(C.Name);
    Fill(Ds);
    try {
      Ds.GetRecordValues(9, "Name");  // no ninth record
      ADD_FAILURE() << C.Name;
    } catch (const EDBClient& E) {
      const std::string Text = E.what();
      EXPECT_NE(E.ErrorCode(), 0);
      EXPECT_EQ(Text.rfind("dsTours: ", 0) == 0, C.Prefixed) << Text;
      EXPECT_FALSE(Text.empty());
    }
  }
}

TEST(EngineStatus, BookmarksNearestKeysAndReadOnly) {
  TpulClientDataSet Ds;
  Fill(Ds);
  Ds.First();
  const TBookmark First = Ds.GetBookmark();
  Ds.Next();
  const TBookmark Second = Ds.GetBookmark();
  Ds.Delete();
  Ds.First();
  EXPECT_FALSE(Ds.BookmarkValid(Second));
  EXPECT_TRUE(Ds.BookmarkValid(First));
  EXPECT_EQ(Ds.FieldByName("Id")->AsInteger(), 10);  // checking moved nothing

  Ds.SetIndexFieldNames("Id");
  Ds.FindNearest({Variant(99)});
  EXPECT_EQ(Ds.FieldByName("Id")->AsInteger(), 30);

  Ds.SetReadOnly(true);
  EXPECT_FALSE(Ds.CanModify());
  EXPECT_THROW(Ds.Edit(), EDatabaseError);
  Ds.SetRecordValue(1, "Name", Variant("по номеру"));  // the system's own writes still go
  EXPECT_EQ(VarToStr(Ds.GetRecordValues(1, "Name")), "по номеру");
}
