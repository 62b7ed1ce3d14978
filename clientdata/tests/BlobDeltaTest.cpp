// A blob changed in a stored record travels in the delta; an unchanged one stays blank there.
#include <gtest/gtest.h>

#include "clientdata/pulDBClient.h"

namespace {

struct TDoc : TpulClientDataSet {
  TDoc() {
    FieldDefs().Add("Id", ftInteger).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
    FieldDefs().Add("Note", ftString, 20);
    FieldDefs().Add("Doc", ftBlob);
    CreateDataSet();
    Append();
    FieldByName("Id")->SetAsInteger(1);
    Blob()->SetBlobBytes("first");
    Post();
    MergeChangeLog();
  }
  TBlobField* Blob() { return static_cast<TBlobField*>(FieldByName("Doc")); }
};

// The modified row of a delta (the one after its original).
std::string ModifiedBlob(TpulClientDataSet& D, bool& Null) {
  TpulClientDataSet Delta;
  Delta.SetData(D.Delta());
  Delta.Last();
  Null = Delta.FieldByName("Doc")->IsNull();
  return static_cast<TBlobField*>(Delta.FieldByName("Doc"))->BlobBytes();
}

}  // namespace

TEST(BlobDelta, AChangedBlobIsSentAndAnUnchangedOneIsNot) {
  const struct {
    const char* NewBlob;  // nullptr: the blob is left as it is
    bool Null;
    const char* Sent;
  } Cases[] = {{"second, longer", false, "second, longer"}, {"other", false, "other"}, {nullptr, true, ""}};
  for (const auto& C : Cases) {
    TDoc D;
    D.Edit();
    D.FieldByName("Note")->SetAsString("changed");
    if (C.NewBlob) D.Blob()->SetBlobBytes(C.NewBlob);
    D.Post();
    bool Null = false;
    EXPECT_EQ(ModifiedBlob(D, Null), C.Sent);
    EXPECT_EQ(Null, C.Null);
  }
}

// The in-process provider applies a value set to Null and leaves the values the delta left blank.
TEST(BlobDelta, TheLocalProviderTellsNullFromUnchanged) {
  TDoc Server;
  Server.Edit();
  Server.FieldByName("Note")->SetAsString("kept");
  Server.Post();
  Server.MergeChangeLog();
  auto Provider = std::make_shared<TpulLocalAppServer>();
  Provider->AddProvider("Docs", &Server);
  TpulClientDataSet Client;
  Client.SetAppServer(Provider);
  Client.SetProviderName("Docs");
  Client.Open();
  Client.Edit();
  Client.FieldByName("Note")->Clear();
  Client.Post();
  Client.ApplyUpdates(0);
  Server.First();
  EXPECT_TRUE(Server.FieldByName("Note")->IsNull());
  EXPECT_EQ(static_cast<TBlobField*>(Server.FieldByName("Doc"))->BlobBytes(), "first");
  EXPECT_EQ(Server.FieldByName("Id")->AsInteger(), 1);
}
