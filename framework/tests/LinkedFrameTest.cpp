// Linked frames: a second cursor over another frame's data, placed by a key value, kept valid
// while the source's master stays, and put back where it stood after the document is saved.
#include <gtest/gtest.h>

#include "framework/tests/TestServer.h"
#include "framework/garDataFrame.h"
#include "runtime/pulVariants.h"

namespace {

// The list frame reads cities from the test server, and the card is left without a source so that
// each test links it when it needs to. Server holds a pointer to Table, so Table is declared first
// and destroyed last.
struct TLinked : ::testing::Test {
  TpulClientDataSet Table;
  std::shared_ptr<TTestServer> Server = std::make_shared<TTestServer>();
  TgarClientDataFrame List;
  TgarLinkedClientDataFrame Card;
  void SetUp() override {
    FillNamedTable(Table, "Город");
    Server->AddProvider("AS_City_View", &Table);
    List.SetName("Cities");
    List.SetAutoProcessing(dapDocumentList);
    TgarFrameClientDataset* D = List.FrameDataSet();
    D->SetAppServer(Server);
    D->SetProviderName("AS_City_View");
    D->SetAutoAssignKeyValue(false);
    D->Params().CreateParam(ftInteger, "Id", ptInput);
    Card.SetName("CityCard");
  }
};

}  // namespace

TEST_F(TLinked, OpensOnTheSourceDataAndTheGivenKey) {
  try {
    Card.Open();
    ADD_FAILURE();
  } catch (const Exception& E) {
    EXPECT_NE(std::string(E.what()).find("Присоединяемый фрейм данных (LinkedDataFrame) должен быть соединен с фреймом "
                                         "источником данных перед открытием"),
              std::string::npos)
        << E.what();
  }
  ASSERT_TRUE(List.Open());
  ASSERT_TRUE(List.FrameDataSet()->Locate("Id", Variant(2), 0));
  Card.SetLinkedFrame(&List);
  ASSERT_TRUE(Card.Open());
  TgarLinkedFrameClientDataset* D = Card.FrameDataSet();
  // The card holds no copy: its dataset is a cursor over the list's own, which is why the later
  // opens cost no server call.
  EXPECT_EQ(D->CloneSource(), List.FrameDataSet());
  EXPECT_EQ(D->FieldByName("Id")->AsInteger(), 2);  // where the source stands
  EXPECT_TRUE(Card.IsLinkValid());
  size_t Calls = Server->Received.size();
  Card.Close();
  // With an empty parameter name the value is taken as the key to stand on, here Id 3. The frame
  // is closed first, and the value takes effect at the next open.
  Card.ChangeParamValue("", Variant(3));
  ASSERT_TRUE(Card.Open());
  EXPECT_EQ(D->FieldByName("Id")->AsInteger(), 3);
  EXPECT_EQ(Server->Received.size(), Calls);  // the data is the source's: no server call
  Card.Close();
  // No row has this key. The open answers false instead of raising, and the handler hears of it
  // once.
  Card.ChangeParamValue("", Variant(7));
  int Discarded = 0;
  Card.OnRecordDiscarded = [&](TpulCustomDataFrame*, TDataSet*) { ++Discarded; };
  EXPECT_FALSE(Card.Open());  // the record is gone: the frame is told so
  EXPECT_EQ(Discarded, 1);
}

TEST_F(TLinked, SaveOfTheSourceKeepsWhereTheLinkedFrameStood) {
  TgarLinkedClientDataFrame Follower;
  Card.SetLinkedFrame(&List);
  Follower.SetLinkedFrame(&List);
  ASSERT_TRUE(List.Open());
  ASSERT_TRUE(Card.Open());
  ASSERT_TRUE(Follower.Open());
  TgarFrameClientDataset* D = List.FrameDataSet();
  // The two linked frames stand differently on purpose: Card on 3, away from the source, and
  // Follower on 1, the very record that is edited and saved. Each has to come back to its own
  // place, not to the source's.
  ASSERT_TRUE(Card.FrameDataSet()->Locate("Id", Variant(3), 0));
  ASSERT_TRUE(D->Locate("Id", Variant(1), 0));
  ASSERT_TRUE(Follower.FrameDataSet()->Locate("Id", Variant(1), 0));
  ASSERT_TRUE(List.Edit());
  D->FieldByName("Name")->SetAsString("Город один");
  ASSERT_TRUE(List.Apply());
  EXPECT_EQ(D->FieldByName("Id")->AsInteger(), 1);
  ASSERT_TRUE(Card.FrameDataSet()->Active());
  EXPECT_EQ(Card.FrameDataSet()->FieldByName("Id")->AsInteger(), 3);
  ASSERT_TRUE(Follower.FrameDataSet()->Active());
  EXPECT_EQ(Follower.FrameDataSet()->FieldByName("Id")->AsInteger(), 1);
  // Follower sees the new name without being reopened by the test, because it reads the source's
  // data.
  EXPECT_EQ(Follower.FrameDataSet()->FieldByName("Name")->AsString(), "Город один");
}

TEST_F(TLinked, ResetKeepsTheLinkedCursorsOnTheData) {
  Card.SetLinkedFrame(&List);
  ASSERT_TRUE(List.Open());
  ASSERT_TRUE(Card.Open());
  // The reset drops the rows but not the link: the card's dataset stays open, still cloned from
  // the list, and counts 0 records.
  List.FrameDataSet()->ResetData();
  TgarLinkedFrameClientDataset* D = Card.FrameDataSet();
  ASSERT_TRUE(D->Active());
  EXPECT_EQ(D->CloneSource(), List.FrameDataSet());
  EXPECT_EQ(D->RecordCount(), 0);
}
