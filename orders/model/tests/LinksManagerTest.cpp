// Which orders of a stand-in book depend on its hotel order, and how the boxes' messages name them.
#include <gtest/gtest.h>

#include "framework/garDataFrame.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookFrameTree.h"
#include "orders/model/vkoOrderBookLinksManager.h"
#include "runtime/pulVariants.h"
#include "testkit/OrderBookServerTest.h"

TEST(OrderBookLinksManager, NamesTheTransfersTiedToAnOrder) {
  TStandInServer S("links_manager");
  auto Tree = std::make_shared<TvkoOrderBookFrameTree>();
  Tree->SetAppServer(S.Providers);
  ASSERT_TRUE(Tree->Open(Variant(2)));
  TvkoOrderBookLinksManager Links(*Tree);
  const Variant Hotel(3);
  // Book 1521: nothing is tied to its hotel order yet.
  EXPECT_FALSE(Links.HasAbodeLinks(Hotel));
  EXPECT_EQ(Links.GetAbodeLinksText(Hotel), "");
  EXPECT_FALSE(Links.HasTranspLinks(Variant(99)));
  EXPECT_EQ(Links.GetTranspLinkedTransfersText(Variant(99)), "");

  TpulCustomDataFrame* Transfer = Tree->Frame(dfnTransferOrder);
  TDataSet* T = Transfer->GetDataSet();
  struct Case {
    Variant Departure, Arrival;
    const char* Text;
  };
  const Case Cases[] = {
      {Hotel, Variant::Null(), "заказом трансфера (№ 1521/2)"},
      {Variant::Null(), Hotel, "заказом трансфера (№ 1521/2)"},
      // The same transfer at both ends: the plural form, its number once.
      {Hotel, Hotel, "заказами трансфера (№№ 1521/2)"},
  };
  for (const Case& C : Cases) {
    ASSERT_TRUE(Transfer->Edit());
    T->FieldByName("LinkedDepartureAbodeOrderId")->SetValue(C.Departure);
    T->FieldByName("LinkedArrivalAbodeOrderId")->SetValue(C.Arrival);
    ASSERT_TRUE(Transfer->Apply());
    EXPECT_TRUE(Links.HasAbodeLinks(Hotel)) << C.Text;
    EXPECT_EQ(Links.GetAbodeLinksText(Hotel), C.Text);
  }
  EXPECT_EQ(TvkoOrderBookLinksManager::JoinLinkedOrderNumbers(*FrameClientDataSet(Transfer), "LinkedArrivalAbodeOrderId",
                                                             Hotel),
            "2");
  EXPECT_EQ(TvkoOrderBookLinksManager::JoinLinkedOrderNumbers(*FrameClientDataSet(Transfer), "LinkedArrivalAbodeOrderId",
                                                             Variant(4)),
            "");
}
