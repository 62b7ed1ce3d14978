// End to end: the client logs in to the stand-in over a socket, opens a demo order book through
// its provider, computes its states and status, asks the order book module for prices (318) and
// writes them back, changes an order and saves it with the invoice operations, and reads the
// history of the change.
#include "testkit/SessionTestKit.h"
#include "framework/garDataFrame.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulVariants.h"
#include "framework/garDBClient.h"
#include "connection/pulConnectionBroker.h"
#include "connection/pulDispatchAppServer.h"
#include "orders/model/vkoCommonClientOrderBookCalcPrice.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookFrameTree.h"
#include "orders/model/vkoOrderInvoiceStatus.h"

namespace {

TpulCustomClientDataSet& Of(TvkoOrderBookFrameTree& Tree, const char* Name) {
  return *FrameClientDataSet(*Name ? Tree.Frame(Name) : Tree.GetOrderBookDataFrame());
}

// A call of the order book module with the session's link data.
Variant CallOrderBookModule(TgarDsnapSessionData& Session, int32_t DispID, std::vector<Variant> Args,
                            const std::vector<bool>& ByRef, size_t ResultIndex) {
  Variant Result;
  Session.CallServer([&](IrotDispatch& Server, Variant& Link) {
    std::vector<Variant> Name = {Variant(Utf8ToWide("OrderBook")), Variant()};
    const Variant Module = Server.Invoke(DISPID_GetModule, Name, {false, true});
    auto Dispatch = std::dynamic_pointer_cast<IrotDispatch>(Module.AsInterface());
    ASSERT_TRUE(Dispatch);
    Args[0] = Link;
    Result = Dispatch->Invoke(DispID, Args, ByRef);
    Link = Args[0];
    if (ResultIndex) Result = Args[ResultIndex];
  });
  return Result;
}

}  // namespace

TEST(OrderBookEndToEnd, OpenPriceChangeSaveAndReadTheHistory) {
  TTestServer Server("orderbook_e2e");
  TClient Client(Server.Port);
  auto& Session = Client.Session();
  Session.Logins = {{"admin", "s3cret"}};
  Client.App.Session->Open();
  ASSERT_TRUE(Session.IsOpen());

  auto Tree = std::make_shared<TvkoOrderBookFrameTree>();
  Tree->SetConnectionBroker(&Session.GetConnection());
  ASSERT_TRUE(Tree->Open(Variant(1)));
  auto& Book = Of(*Tree, "");
  EXPECT_EQ(Book.FieldByName("DocNumber")->AsInteger(), 1520);
  EXPECT_TRUE(VarSameValues(Book.FieldByName("IsNeedConfirm")->Value(), Variant(true)));
  EXPECT_EQ(CalcOrderBookStatus(Book), 1);

  // Prices of the book's orders from the module, written back into the service row.
  Variant LineInfo;
  const Variant Requests = BuildOrderBookCalcRequests(TvkoCalcLookups{}, Book, Book.FieldByName("CurrencyId")->Value(),
                                                      Book.FieldByName("ExchangeRuleId")->Value(), Variant::Null(),
                                                      Variant::Null(), nullptr, LineInfo);
  const Variant Answer = CallOrderBookModule(Session, 318, {Variant(), Requests, Variant(0), Variant()},
                                             {true, false, false, true}, 3);
  TpulClientDataSet Lines;
  Lines.SetData(VarArrayGet(Answer, {1}));
  auto& Services = Of(*Tree, dfnServiceOrderService);
  TpulCustomDataFrame* ServiceFrame = Tree->Frame(dfnServiceOrderService);
  bool Written = false;
  for (Lines.First(); !Lines.Eof(); Lines.Next()) {
    const std::vector<Variant> Info = GetServiceCalcLineInfo(LineInfo, Lines.FieldByName("NumberLine")->Value());
    if (Info.empty() || Info[0].IsNull() || !Services.Locate("Id", Info[0], 0)) continue;
    ASSERT_TRUE(ServiceFrame->Edit());
    Services.FieldByName("Cost")->SetValue(Lines.FieldByName("Cost")->Value());
    Services.FieldByName("CostCurrencyId")->SetValue(Lines.FieldByName("CurrencyId")->Value());
    // The order is changed as well: one more of the service.
    Services.FieldByName("OrderAmount")->SetValue(Variant(3));
    ASSERT_TRUE(ServiceFrame->Apply());
    Written = true;
  }
  ASSERT_TRUE(Written);
  TpulCustomDataFrame* History = Tree->GetOrderBookHistoryDataFrame();
  ASSERT_TRUE(History->New());
  History->GetDataSet()->FieldByName("Event")->SetValue(Variant(3021));
  History->GetDataSet()->FieldByName("OrderNumber")->SetValue(Variant(2));
  ASSERT_TRUE(History->Apply());
  Tree->PrepareSave(1);
  ASSERT_TRUE(Tree->GetOrderBookDataFrame()->Apply());

  // The history of the change as the history box reads it.
  TgarCustomClientDataSet Events;
  Events.SetConnectionBroker(&Session.GetConnection());
  Events.SetProviderName("vko_OrderBookHistory_LoadDetailEx");
  Events.Params().CreateParam(ftInteger, "OrderBookId", ptInput).SetValue(Variant(1));
  Events.Open();
  EXPECT_EQ(Events.RecordCount(), 2);
  EXPECT_TRUE(Events.Locate("Event", Variant(3021), 0));
  // And the saved order.
  auto Again = std::make_shared<TvkoOrderBookFrameTree>();
  Again->SetConnectionBroker(&Session.GetConnection());
  ASSERT_TRUE(Again->Open(Variant(1)));
  auto& Saved = Of(*Again, dfnServiceOrderService);
  EXPECT_EQ(Saved.FieldByName("OrderAmount")->AsInteger(), 3);
  EXPECT_EQ(Saved.FieldByName("Cost")->Value().AsCurrency(), Currency::FromInt(4800));

  // The balance of the book's agency and the comments' read times from the same module.
  const Variant Balance = CallOrderBookModule(Session, 302, {Variant(), Variant::Null(), Variant(3)}, {true, false, false}, 0);
  EXPECT_EQ(VarArrayGet(Balance, {3}).AsCurrency(), Currency::FromInt(2000));
  Client.App.Session->Close();
}

TEST(OrderBookEndToEnd, TheModuleRefusesCallsWithoutASession) {
  TTestServer Server("orderbook_e2e_nosession");
  auto Root = Server.Server->NewRoot();
  std::vector<Variant> Name = {Variant(Utf8ToWide("OrderBook")), Variant()};
  const Variant Module = Root->Invoke(DISPID_GetModule, Name, {false, true});
  auto Dispatch = std::dynamic_pointer_cast<IrotDispatch>(Module.AsInterface());
  ASSERT_TRUE(Dispatch);
  std::vector<Variant> Args = {Variant::Null(), Variant::Null(), Variant(3)};
  EXPECT_ANY_THROW(Dispatch->Invoke(302, Args, {true, false, false}));
}
