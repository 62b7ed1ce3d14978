// The agent module's person record against the stand-in: a personal-card holder's current person,
// read once for viewing only, with his cards.
#include <gtest/gtest.h>

#include "agent/zepReferenceBookDm.h"
#include "clientdata/DB.h"
#include "clientdata/pulDataFrame.h"
#include "framework/garDataFrame.h"
#include "runtime/pulVariants.h"
#include "testkit/DesktopTestKit.h"
#include "tourism/common/zepEnvironment.h"

TEST(ZepPersonData, ThePersonOfACardHolderIsReadOnceForViewingWithHisCards) {
  TClientOnStandIn Client(u"card");
  ASSERT_TRUE(Client.Started());
  ASSERT_NE(Client.Desktop(), nullptr);
  SettleDesktop(Client.Desktop());
  TzepReferenceBookData& Data = GetZepReferenceBookData();
  EXPECT_EQ(Data.GetPersonDataFrame(Variant::Null()), nullptr) << "no person";
  const Variant Person = ZepEnvironment()->CurrentPersonId;
  TgarClientDataFrame* Frame = Data.GetPersonDataFrame(Person);
  ASSERT_NE(Frame, nullptr);
  EXPECT_EQ(ZepEnvironment()->GetCurrentPersonDataFrame(), Frame) << "the environment's current person";
  TDataSet* D = Frame->GetDataSet();
  EXPECT_EQ(VarToStr(D->FieldByName("LastName")->Value()), "Иванов");
  const TpulDataFrameActions Actions = Frame->AllowedActions();
  for (TpulDataFrameAction A : {TpulDataFrameAction::daEdit, TpulDataFrameAction::daDelete, TpulDataFrameAction::daNew,
                                TpulDataFrameAction::daCopy})
    EXPECT_EQ(Actions & ActionBit(A), 0u) << "viewing only: " << int(A);
  TDataSet* Cards = Data.dfVkc_personalcard->GetDataSet();
  ASSERT_TRUE(Cards->Active());
  EXPECT_EQ(VarToStr(Cards->FieldByName("DocNumber")->Value()), "ПК-000101");
  // Asked again for the same person, the open record is given as it is.
  bool Reread = false;
  D->AfterOpen = [&Reread](TDataSet*) { Reread = true; };
  EXPECT_EQ(Data.GetPersonDataFrame(Person), Frame);
  EXPECT_FALSE(Reread);
  D->AfterOpen = nullptr;
  // A person the server does not know gives no record.
  EXPECT_EQ(Data.GetPersonDataFrame(Variant(987654)), nullptr);
}
