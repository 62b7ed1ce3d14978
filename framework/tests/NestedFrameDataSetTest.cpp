// Detail frames of a document: the nested rows a save changed, added or deleted are announced
// to the other windows; only the frame ends the editing of its dataset; generated numbers of the
// whole frame tree travel together.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "framework/tests/TestServer.h"
#include "framework/garDataFrame.h"
#include "framework/garDBClient.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"

namespace {

// Checks what passes between a document's root frame, its detail frame and the server when nested
// rows are saved, cancelled, refreshed or copied. The fixture fills a server dataset with one
// order of three lines and puts it behind a test provider, then wires a root frame and a detail
// frame to that provider without opening them. Tests that need rows open the root first, since the
// detail reads its lines from the root's current order. The later tests work without a server and
// check how frames take over structure, settings and names from one another.
void DefineOrders(TpulClientDataSet& D) {
  D.FieldDefs().Add("Id", ftInteger).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
  D.FieldDefs().Add("Client", ftString, 30);
  TFieldDef& Lines = D.FieldDefs().Add("Lines", ftDataSet);
  // No numbers the lines within one order and is not unique across orders: the linked-frame test
  // adds a second order whose only line is again No 1.
  Lines.ChildDefs().Add("No", ftInteger).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
  Lines.ChildDefs().Add("Service", ftString, 30);
}

// Members are destroyed in reverse order, so Root goes before the provider and the server datasets
// behind it. Detail is only a borrowed pointer to a frame handed over to Root.
struct TDocument : ::testing::Test {
  TpulClientDataSet Server, ServerLines;
  std::shared_ptr<TTestServer> Provider = std::make_shared<TTestServer>();
  TgarClientDataFrame Root;
  TgarChildClientDataFrame* Detail = nullptr;

  void SetUp() override {
    DefineOrders(Server);
    Server.CreateDataSet();
    Server.SetAutoAssignKeyValue(false);
    // ServerLines works on the nested field of whichever order is current in Server. An order
    // therefore has to be appended and posted before its lines, and must stay current while they
    // are added.
    ServerLines.SetDataSetDataSet(&Server);
    ServerLines.SetDataSetFieldName("Lines");
    ServerLines.SetAutoAssignKeyValue(false);
    ServerLines.Open();
    Server.Append();
    Server.FieldByName("Id")->SetAsInteger(1);
    Server.FieldByName("Client")->SetAsString("Иванов");
    Server.Post();
    for (int No = 1; No <= 3; ++No) {
      ServerLines.Append();
      ServerLines.FieldByName("No")->SetAsInteger(No);
      ServerLines.FieldByName("Service")->SetAsString("услуга " + std::to_string(No));
      ServerLines.Post();
    }
    // Turns the order and its three lines into base data. Left in the change log, they would still
    // count as four pending inserts.
    Server.MergeChangeLog();
    Provider->AddProvider("AS_Order_View", &Server);

    Root.SetName("Orders");
    TgarFrameClientDataset* D = Root.FrameDataSet();
    D->SetAppServer(Provider);
    D->SetProviderName("AS_Order_View");
    D->SetAutoAssignKeyValue(false);
    auto Child = std::make_unique<TgarChildClientDataFrame>();
    Child->SetName("OrderLines");
    Child->SetDataSetFieldName("Lines");
    // Child is empty after the move, so the frame can be reached only through the returned
    // pointer.
    Detail = static_cast<TgarChildClientDataFrame*>(Root.AddDetailFrame(std::move(Child)));
    Detail->FrameDataSet()->SetAutoAssignKeyValue(false);
  }
};

using TNotice = std::tuple<std::string, int32_t, int>;  // tag, key, kind

}  // namespace

TEST_F(TDocument, SaveAnnouncesChangedAddedAndDeletedNestedRows) {
  ASSERT_TRUE(Root.Open());
  ASSERT_TRUE(Detail->Open());
  TgarFrameClientDataset* Orders = Root.FrameDataSet();
  TgarNestedFrameClientDataset* Lines = Detail->FrameDataSet();
  // Has to be switched on before the save: without it no key list is kept, as the next test shows.
  Lines->SetAutoRefreshNotify(true);
  ASSERT_EQ(Lines->RecordCount(), 3);

  std::vector<TNotice> Notices;
  int Listener = 0;
  RegisterAutoRefreshHandler(&Listener, [&](const void* Sender, const std::string& Tag, Variant& Keys,
                                            TgarAutoRefreshKind Kind) {
    // Notices from other senders, such as the order's own dataset, are left out, so the final
    // comparison concerns the lines alone.
    if (Sender == Lines) Notices.emplace_back(Tag, Keys.AsInteger(), Kind);
  });

  // Post takes the order out of editing directly on its dataset. The frame allows its dataset back
  // to browsing only between these two calls; OnlyTheFrameEndsTheEditingOfItsDataset shows the
  // refusal.
  Root.BeginInternalChange();
  Orders->Edit();
  ASSERT_TRUE(Lines->Locate("No", Variant(2), 0));
  Lines->Edit();
  Lines->FieldByName("Service")->SetAsString("трансфер");
  Lines->Post();
  ASSERT_TRUE(Lines->Locate("No", Variant(3), 0));
  Lines->Delete();
  Lines->Append();
  Lines->FieldByName("No")->SetAsInteger(4);
  Lines->FieldByName("Service")->SetAsString("экскурсия");
  Lines->Post();
  Orders->Post();
  Root.EndInternalChange();

  EXPECT_EQ(Orders->ApplyUpdates(0), 0);
  // The handler captures Notices and Lines by reference, so it must be removed before they go out
  // of scope. The address of Listener is the key it was registered under.
  UnregisterAutoRefreshHandler(&Listener);
  EXPECT_EQ(Lines->ChangeKeys(), nullptr);  // the list lives only from the save to its broadcast
  std::string Tag;
  Lines->GetTableName(Tag);
  // The order of arrival is not checked. The tag is the same in each expected notice, so sorting
  // puts them by key: 2, 3, 4.
  std::sort(Notices.begin(), Notices.end());
  EXPECT_EQ(Notices, (std::vector<TNotice>{{Tag, 2, arkModified}, {Tag, 3, arkDeleted}, {Tag, 4, arkInserted}}));
}

TEST_F(TDocument, ChangeKeysOnlyWithAutoRefreshNotify) {
  ASSERT_TRUE(Root.Open());
  ASSERT_TRUE(Detail->Open());
  TgarNestedFrameClientDataset* Lines = Detail->FrameDataSet();
  Lines->SaveChangeKeys();
  EXPECT_EQ(Lines->ChangeKeys(), nullptr);
  Lines->SetAutoRefreshNotify(true);
  Lines->SaveChangeKeys();
  ASSERT_NE(Lines->ChangeKeys(), nullptr);
  // Nothing was edited, yet there are three keys: the list takes in each loaded line, not just the
  // altered ones.
  EXPECT_EQ(Lines->ChangeKeys()->Count(), 3);
  Lines->FreeChangeKeys();
  EXPECT_EQ(Lines->ChangeKeys(), nullptr);
}

TEST_F(TDocument, OnlyTheFrameEndsTheEditingOfItsDataset) {
  ASSERT_TRUE(Root.Open());
  TgarFrameClientDataset* Orders = Root.FrameDataSet();
  Root.BeginInternalChange();
  Orders->Edit();
  Root.EndInternalChange();
  // Writing a field needs no bracket, because the dataset stays in dsEdit after EndInternalChange.
  Orders->FieldByName("Client")->SetAsString("Петров");
  try {
    Orders->CheckBrowseMode();  // what a control does on leaving
    ADD_FAILURE();
  } catch (const Exception& E) {
    EXPECT_NE(std::string(E.what()).find(
                  "Недопустим перевод в состояние просмотра источника данных фрейма данных (DataFrame)"),
              std::string::npos)
        << E.what();
  }
  EXPECT_EQ(Orders->State(), dsEdit);
  // The same call with the same unsaved edit now succeeds, so the refusal above came from the
  // missing bracket and not from the changed field.
  Root.BeginInternalChange();
  Orders->CheckBrowseMode();
  Root.EndInternalChange();
  EXPECT_EQ(Orders->State(), dsBrowse);
}

// Neither frame is opened: generated numbers are kept apart from the rows and can be collected
// without data.
TEST_F(TDocument, GeneratedNumbersOfTheWholeTreeTravelTogether) {
  TgarFrameClientDataset* Orders = Root.FrameDataSet();
  TgarNestedFrameClientDataset* Lines = Detail->FrameDataSet();
  Orders->AddGeneratedNumber("orders:id", Variant(10));
  Lines->AddGeneratedNumber("lines:no", Variant(20));
  Lines->AddGeneratedNumber("lines:no:1", Variant(21));
  // The array already holds one pair, to show that taking the numbers appends to it. One old pair,
  // one from the root and two from the detail give indexes 0 to 3, in that order, and both frames'
  // own lists end up empty.
  Variant Value = VarArrayOf({VarArrayOf({Variant("old"), Variant(1)})});
  Orders->TakeGeneratedNumbers(Value);
  ASSERT_EQ(VarArrayLowBound(Value, 1), 0);
  ASSERT_EQ(VarArrayHighBound(Value, 1), 3);
  const char* Keys[] = {"old", "orders:id", "lines:no", "lines:no:1"};
  for (int I = 0; I < 4; ++I) EXPECT_EQ(VarToStr(VarArrayGet(VarArrayGet(Value, {I}), {0})), Keys[I]);
  EXPECT_TRUE(Orders->GeneratedNumbers().empty());
  EXPECT_TRUE(Lines->GeneratedNumbers().empty());

  Lines->AddGeneratedNumber("lines:no", Variant(22));
  Orders->ClearGeneratedNumbers();
  EXPECT_TRUE(Lines->GeneratedNumbers().empty());
}

TEST_F(TDocument, ResetDataEmptiesTheDocumentAndReopensItsRows) {
  ASSERT_TRUE(Root.Open());
  ASSERT_TRUE(Detail->Open());
  TgarFrameClientDataset* Orders = Root.FrameDataSet();
  TgarNestedFrameClientDataset* Lines = Detail->FrameDataSet();
  ASSERT_EQ(Lines->RecordCount(), 3);
  Orders->ResetData();
  // Checking Active next to a count of 0 tells an emptied dataset from a closed one, which is the
  // point for both levels.
  EXPECT_TRUE(Orders->Active());
  EXPECT_EQ(Orders->RecordCount(), 0);
  EXPECT_TRUE(Lines->Active());
  EXPECT_EQ(Lines->RecordCount(), 0);
}

TEST_F(TDocument, CancelledDetailEditGivesItsNumbersBack) {
  ASSERT_TRUE(Root.Open());
  ASSERT_TRUE(Detail->Open());
  ASSERT_TRUE(Detail->Edit());
  Detail->FrameDataSet()->AddGeneratedNumber("lines:no", Variant(41));
  Detail->Cancel();
  EXPECT_TRUE(Detail->FrameDataSet()->GeneratedNumbers().empty());
  // The cancel has to reach the server: its last request carries the unused numbers as pairs of
  // key and value, here lines:no with 41.
  ASSERT_FALSE(Provider->Received.empty());
  const Variant Sent = GetNamedValue(Provider->Received.back(), odkGeneratedNumbers);
  ASSERT_TRUE(VarIsArray(Sent));
  EXPECT_EQ(VarToStr(VarArrayGet(VarArrayGet(Sent, {0}), {0})), "lines:no");
  EXPECT_EQ(VarArrayGet(VarArrayGet(Sent, {0}), {1}).AsInteger(), 41);
}

TEST_F(TDocument, DetailFramesMatchByTheirNestedField) {
  TgarChildClientDataFrame Same, Other;
  // LINES matches Lines, so letter case does not count. Root is not bound to a nested field and
  // does not match at all.
  Same.SetDataSetFieldName("LINES");
  Other.SetDataSetFieldName("Payments");
  EXPECT_TRUE(Detail->MatchesFrame(&Same));
  EXPECT_FALSE(Detail->MatchesFrame(&Other));
  EXPECT_FALSE(Detail->MatchesFrame(&Root));
}

TEST_F(TDocument, DetailNumbersStayWithTheDetailAndNewRowsArePostedAtOnce) {
  // Stands in for the server's key generator: 57 is filled in only when the request contains the
  // new-key entry, and other requests pass unchanged.
  Provider->Answer = [](Variant& O) {
    if (FindNamedValue(O, odkNewKeyValue) >= 0) SetNamedValue(O, odkNewKeyValue, Variant(57));
  };
  ASSERT_TRUE(Root.Open());
  ASSERT_TRUE(Detail->Open());
  TgarNestedFrameClientDataset* Lines = Detail->FrameDataSet();
  ASSERT_TRUE(Detail->New());
  EXPECT_EQ(Root.State(), TpulDataFrameState::dsEdit);
  EXPECT_EQ(Lines->State(), dsEdit);  // posted already, back in editing
  // Three loaded lines plus the new one. It is counted as a stored row because New posts it at
  // once and then returns to editing, and it also puts the root into editing.
  EXPECT_EQ(Lines->RecordCount(), 4);
  Detail->AssignNewKey(Lines->FieldByName("No"));
  EXPECT_EQ(Lines->FieldByName("No")->AsInteger(), 57);
  ASSERT_EQ(Lines->GeneratedNumbers().size(), 1u);
  EXPECT_TRUE(Root.FrameDataSet()->GeneratedNumbers().empty());
  // The root's own list is empty, yet it reports pending numbers, because the question covers the
  // detail's list as well.
  EXPECT_TRUE(Root.FrameDataSet()->NumbersPending());
  // The cancel takes the row away and gives its number back through the root.
  Detail->Cancel();
  EXPECT_EQ(Lines->RecordCount(), 3);
  EXPECT_TRUE(Lines->GeneratedNumbers().empty());
  const Variant Sent = GetNamedValue(Provider->Received.back(), odkGeneratedNumbers);
  ASSERT_TRUE(VarIsArray(Sent));
  EXPECT_EQ(VarArrayGet(VarArrayGet(Sent, {0}), {1}).AsInteger(), 57);
}

TEST_F(TDocument, FrameLinkedToADetailFollowsTheMasterRecord) {
  // The second order gets one line against three in the first, so the record count alone tells
  // which order the link shows. Both must be in the server dataset before Root opens and loads its
  // rows.
  Server.Append();
  Server.FieldByName("Id")->SetAsInteger(2);
  Server.FieldByName("Client")->SetAsString("Петров");
  Server.Post();
  ServerLines.Append();
  ServerLines.FieldByName("No")->SetAsInteger(1);
  ServerLines.FieldByName("Service")->SetAsString("трансфер");
  ServerLines.Post();
  Server.MergeChangeLog();
  ASSERT_TRUE(Root.Open());
  ASSERT_TRUE(Root.FrameDataSet()->Locate("Id", Variant(1), 0));
  TgarLinkedClientDataFrame Card;
  Card.SetLinkedFrame(Detail);
  ASSERT_TRUE(Card.Open());
  TgarLinkedFrameClientDataset* D = Card.FrameDataSet();
  EXPECT_EQ(D->RecordCount(), 3);
  EXPECT_TRUE(Card.IsLinkValid());
  int Reopened = 0;
  // Attached after the first opening, so the counter sees only the reopening caused by the move to
  // order 2.
  D->AfterOpen = [&](TDataSet*) { ++Reopened; };
  ASSERT_TRUE(Root.FrameDataSet()->Locate("Id", Variant(2), 0));
  EXPECT_EQ(Reopened, 1);  // the master moved: the link was opened again
  EXPECT_TRUE(Card.IsLinkValid());
  ASSERT_TRUE(D->Active());
  EXPECT_EQ(D->RecordCount(), 1);
  EXPECT_EQ(D->FieldByName("Service")->AsString(), "трансфер");
}

TEST_F(TDocument, RefreshFetchesAgainOnlyTheDetailsThatWereShown) {
  // Serves the same dataset under a second name, with the lines held back until they are asked
  // for. RowRequestCount then shows exactly when they are fetched.
  Provider->AddProvider("AS_OrderHeld_View", &Server, lpoDelayDetails);
  TgarFrameClientDataset* Orders = Root.FrameDataSet();
  EXPECT_FALSE(Orders->FetchOnDemand());
  Orders->SetProviderName("AS_OrderHeld_View");
  ASSERT_TRUE(Root.Open());
  TgarNestedFrameClientDataset* Lines = Detail->FrameDataSet();
  ASSERT_TRUE(Lines->Active());
  EXPECT_TRUE(Lines->DetailsNotFetched());
  ASSERT_TRUE(Root.Refresh());
  // Lines that were not fetched before a refresh are not fetched by it. Once FetchDetailRecords
  // has brought them in, the count is 1, and the next refresh asks again and makes it 2.
  EXPECT_EQ(Provider->RowRequestCount, 0);
  EXPECT_TRUE(Lines->DetailsNotFetched());
  ASSERT_TRUE(Lines->FetchDetailRecords());
  ASSERT_TRUE(Lines->Locate("No", Variant(2), 0));
  EXPECT_EQ(Provider->RowRequestCount, 1);
  ASSERT_TRUE(Root.Refresh());
  EXPECT_EQ(Provider->RowRequestCount, 2);
  EXPECT_EQ(Lines->RecordCount(), 3);
  EXPECT_EQ(Lines->FieldByName("No")->AsInteger(), 2);  // the detail's position came back too
}

TEST_F(TDocument, CopyTakesTheHeldBackDetailsFirst) {
  Provider->AddProvider("AS_OrderHeld_View", &Server, lpoDelayDetails);
  TgarFrameClientDataset* Orders = Root.FrameDataSet();
  Orders->SetProviderName("AS_OrderHeld_View");
  Root.SetAllowedActions(DefaultAllowedActions | ActionBit(TpulDataFrameAction::daCopy));
  ASSERT_TRUE(Root.Open());
  TgarNestedFrameClientDataset* Lines = Detail->FrameDataSet();
  ASSERT_TRUE(Lines->DetailsNotFetched());
  ASSERT_TRUE(Root.Copy());
  // The held-back lines are requested once before the copy is made; otherwise the new order would
  // have no lines to take over. Cancelling then brings the orders from 2 back to 1.
  EXPECT_EQ(Provider->RowRequestCount, 1);
  EXPECT_EQ(Orders->RecordCount(), 2);
  EXPECT_EQ(Lines->RecordCount(), 3);
  Root.Cancel();
  EXPECT_EQ(Orders->RecordCount(), 1);
}

namespace {

TgarChildClientDataFrame* AddNested(TpulCustomDataFrame& Master, const std::string& Field) {
  auto Child = std::make_unique<TgarChildClientDataFrame>();
  Child->SetDataSetFieldName(Field);
  return static_cast<TgarChildClientDataFrame*>(Master.AddDetailFrame(std::move(Child)));
}

// Lists the details in order, with a deeper level in brackets, as in "Lines(Taxes)". The cast
// requires each detail to be a TgarChildClientDataFrame, which holds for frames made by AddNested.
std::vector<std::string> NestedFields(const TpulCustomDataFrame& Frame) {
  std::vector<std::string> Fields;
  for (int i = 0; i < Frame.GetDetailFrameCount(); ++i) {
    auto* D = static_cast<TgarChildClientDataFrame*>(Frame.GetDetailFrame(i));
    std::string Text = D->DataSetFieldName();
    // Only the first deeper detail is shown, which is enough here because no detail has more than
    // one.
    if (D->GetDetailFrameCount() > 0) Text += "(" + NestedFields(*D)[0] + ")";
    Fields.push_back(Text);
  }
  return Fields;
}

}  // namespace

TEST(ChildFrameStructure, CopiesTheSourceDetailsInTheirOrder) {
  TgarClientDataFrame Source, Target;
  AddNested(Source, "Payments");
  AddNested(*AddNested(Source, "Lines"), "Taxes");
  AddNested(Source, "Notes");
  // The target has a surplus detail, a matching one out of place and misses two.
  AddNested(Target, "Extras");
  TgarChildClientDataFrame* Lines = AddNested(Target, "lines");
  // Extras is removed, Payments and Notes are created, and the existing "lines" moves to index 1,
  // takes the spelling "Lines" and receives Taxes below it. Keeping that frame matters to code
  // that holds a pointer to it.
  Target.AssignChildFrame(&Source);
  EXPECT_EQ(NestedFields(Target), (std::vector<std::string>{"Payments", "Lines(Taxes)", "Notes"}));
  EXPECT_EQ(Target.GetDetailFrame(1), Lines);  // the matching frame is kept, not remade, and takes the name
  EXPECT_EQ(Target.GetDetailFrame(0)->ClassName(), "TgarChildClientDataFrame");
  EXPECT_EQ(Target.GetDetailFrame(0)->DirectMaster(), &Target);
  // A second copy from a smaller source leaves only what it has.
  TgarClientDataFrame Small;
  AddNested(Small, "Notes");
  Target.AssignChildFrame(&Small);
  EXPECT_EQ(NestedFields(Target), (std::vector<std::string>{"Notes"}));
  // The source is itself a detail of the target, so removing surplus details could destroy it
  // during the copy. The call leaves the target as it is.
  Target.AssignChildFrame(Target.GetDetailFrame(0));  // its own detail: nothing to copy from
  EXPECT_EQ(NestedFields(Target), (std::vector<std::string>{"Notes"}));
}

TEST(ChildFrameStructure, LinkMadeInTheDesignerTakesTheStructure) {
  TgarClientDataFrame Source;
  AddNested(Source, "Lines");
  TgarLinkedClientDataFrame Designed, Running;
  Designed.SetDesigning(true);
  Designed.SetLinkedFrame(&Source);
  EXPECT_EQ(NestedFields(Designed), (std::vector<std::string>{"Lines"}));
  Running.SetLinkedFrame(&Source);  // at run time the form brings its own details
  EXPECT_EQ(Running.GetDetailFrameCount(), 0);
}

TEST(ParamsDataSetName, FollowsTheFrameInTheDesigner) {
  TgarClientDataFrame Frame;
  Frame.SetDesigning(true);
  Frame.SetName("Orders");
  Frame.SetParamsDataSource(true);
  EXPECT_EQ(Frame.ParamsDataSet()->Name(), "OrdersParams");
  Frame.SetName("Bills");
  EXPECT_EQ(Frame.ParamsDataSet()->Name(), "BillsParams");
  // The dataset is renamed along with the frame only while its name is empty or still the one
  // derived from the frame: Orders gives OrdersParams, Bills gives BillsParams. "Selection" is
  // neither, so it survives until it is cleared.
  Frame.ParamsDataSet()->SetName("Selection");  // a name of its own stays
  Frame.SetName("Invoices");
  EXPECT_EQ(Frame.ParamsDataSet()->Name(), "Selection");
  Frame.ParamsDataSet()->SetName("");
  Frame.SetName("Acts");
  EXPECT_EQ(Frame.ParamsDataSet()->Name(), "ActsParams");
  TgarClientDataFrame Running;
  Running.SetName("Orders");
  Running.SetParamsDataSource(true);
  Running.SetName("Bills");
  // Without design mode no name is derived, neither when the dataset is created nor when the frame
  // is renamed.
  EXPECT_EQ(Running.ParamsDataSet()->Name(), "");
}

TEST(ChildFrameStructure, SettingsFollowTheLinkedFrameDownToTheMatchingDetails) {
  TgarClientDataFrame Source, Template;
  Source.SetCaption("Заказы");
  Source.SetAllowedActions(ActionBit(TpulDataFrameAction::daView));
  AddNested(Source, "Lines")->SetCaption("Строки заказа");
  AddNested(Source, "Notes")->SetCaption("Примечания");
  TgarClientDataFrame Target;
  Target.SetCaption("Старое");  // set at run time: the link's settings replace it
  TgarChildClientDataFrame* Lines = AddNested(Target, "lines");
  TgarChildClientDataFrame* Loaded = AddNested(Target, "Notes");
  // A caption set while loading counts as coming from the form, and an unforced copy leaves it
  // alone. The target's own caption was set outside loading, so the same call replaces it. Passing
  // true overrides both.
  Loaded->SetLoading(true);
  Loaded->SetCaption("Из формы");  // set while loading: kept
  Loaded->SetLoading(false);
  Target.AssignSettingsFrom(&Source, false);
  EXPECT_EQ(Target.Caption(), "Заказы");
  EXPECT_EQ(Target.AllowedActions(), ActionBit(TpulDataFrameAction::daView));
  EXPECT_EQ(Lines->Caption(), "Строки заказа");
  EXPECT_EQ(Loaded->Caption(), "Из формы");
  Target.AssignSettingsFrom(&Source, true);  // forced: everything
  EXPECT_EQ(Loaded->Caption(), "Примечания");
}
