// Document windows: client data frames save at once, announce the change, and the other window
// on the same data re-reads it; privileges of the application document guard the actions.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "framework/tests/TestServer.h"
#include "framework/garDataFrame.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"

namespace {

// Table holds the rows of the server side, with Id 1 to 3, and Server hands them out in memory.
// Tests look into Server->Received to see what was asked and set Server->Answer to change or
// refuse a reply. Server keeps a pointer to Table, so Table is declared first and destroyed last.
struct TWindows : ::testing::Test {
  TpulClientDataSet Table;
  std::shared_ptr<TTestServer> Server = std::make_shared<TTestServer>();
  void SetUp() override {
    FillNamedTable(Table, "Отель");
    Server->AddProvider("AS_Hotel_View", &Table);
  }
  // Sets a frame up on the shared provider with one input parameter, Id, left null. Opened that
  // way a list reads three rows; a test that wants a single document sets Params()[0] before
  // opening, and Id 2 then gives one row.
  void Prepare(TgarClientDataFrame& F, TgarDataFrameAutoProcessingMode Mode) {
    F.SetName("Hotels");
    F.SetAutoProcessing(Mode);
    TgarFrameClientDataset* D = F.FrameDataSet();
    D->SetAppServer(Server);
    D->SetProviderName("AS_Hotel_View");
    D->SetAutoAssignKeyValue(false);
    D->Params().CreateParam(ftInteger, "Id", ptInput);
  }
};

}  // namespace

TEST_F(TWindows, SaveInOneWindowRefreshesTheOther) {
  TgarClientDataFrame Editor, List;
  Prepare(Editor, dapDocumentList);
  Prepare(List, dapNone);
  ASSERT_TRUE(Editor.Open());
  ASSERT_TRUE(List.Open());
  TgarFrameClientDataset* E = Editor.FrameDataSet();
  TgarFrameClientDataset* L = List.FrameDataSet();
  // No tag was set here, so it comes from the provider name: AS_Hotel_View gives AS_Hotel. List
  // has the same provider, which is what ties the two windows together.
  EXPECT_EQ(E->AutoRefreshTag(), "AS_Hotel");

  ASSERT_TRUE(E->Locate("Id", Variant(2), 0));
  ASSERT_TRUE(Editor.Edit());
  E->FieldByName("Name")->SetAsString("Отель у моря");
  ASSERT_TRUE(Editor.Apply());
  EXPECT_EQ(Editor.State(), TpulDataFrameState::dsBrowse);
  EXPECT_EQ(VarToStr(Table.Lookup("Id", Variant(2), "Name")), "Отель у моря");
  // Nothing in the test refreshes List, so the new name can only have come through the
  // announcement made by Apply.
  EXPECT_EQ(VarToStr(L->Lookup("Id", Variant(2), "Name")), "Отель у моря");
  EXPECT_EQ(L->RecordCount(), 3);

  ASSERT_TRUE(E->Locate("Id", Variant(3), 0));
  ASSERT_TRUE(Editor.Delete());
  EXPECT_FALSE(Table.Locate("Id", Variant(3), 0));
  EXPECT_EQ(L->RecordCount(), 2);
  EXPECT_FALSE(L->Locate("Id", Variant(3), 0));
  // The row must leave List by being re-read. Had it been deleted there locally, it would count as
  // a pending change of List's own and could be sent to the server again.
  EXPECT_EQ(L->ChangeCount(), 0);
}

TEST_F(TWindows, DocumentPrivilegesGuardTheActions) {
  TgarApplicationDocument Doc;
  Doc.SetName("docHotel");
  Doc.SetCaption("Отели");
  Doc.SetDefaultPrivileges(spView);  // view only
  TgarClientDataFrame F;
  Prepare(F, dapDocumentList);
  F.SetApplicationDocument(&Doc);
  // The frame was given no caption, so it shows the one of its document.
  EXPECT_EQ(F.Caption(), "Отели");
  ASSERT_TRUE(F.Open());
  // A missing privilege raises an exception. An action absent from the frame's own allowed set
  // behaves differently: the call just returns false, as RefusedActionsAreReported shows.
  try {
    F.Edit();
    ADD_FAILURE();
  } catch (const EgarAccessDenied& X) {
    EXPECT_STREQ(X.what(), "Недостаточно привилегий для выполнения требуемой операции");
  }
  TgarApplicationDocument Sub;
  Sub.SetName("docRooms");
  try {
    F.GetDocumentFrame(&Sub);
    ADD_FAILURE();
  } catch (const Exception& X) {
    EXPECT_STREQ(X.what(), "Не найден фрейм данных для документа 'docRooms'");
  }
}

TEST_F(TWindows, AnotherDocumentKindReadsTheFrameAgainWhenAsked) {
  TgarApplicationDocument View, Edit;
  View.SetName("docHotelView");
  Edit.SetName("docHotelEdit");
  TgarClientDataFrame F;
  Prepare(F, dapDocumentList);
  F.SetApplicationDocument(&View);
  ASSERT_TRUE(F.Open());
  std::vector<std::string> Asked;
  // This hook is shared by the whole program and the lambda refers to locals of the test, so it
  // has to be set back to null before the test ends.
  DocumentReopenTest() = [&](TgarClientDataFrame*, const TgarApplicationDocument* Old, const TgarApplicationDocument* New) {
    Asked.push_back((Old ? Old->Name() : "") + ">" + (New ? New->Name() : ""));
    return New == &Edit;
  };
  // No Locate comes first: the table's cursor is on the record with Id 3, the one looked up after
  // the reopen.
  Table.Edit();  // changed on the server meanwhile
  Table.FieldByName("Name")->SetAsString("Отель у реки");
  Table.Post();
  Table.MergeChangeLog();
  // Counting the requests before and after a switch tells a real reopen from a mere change of the
  // document pointer.
  const size_t Calls = Server->Received.size();
  F.SetApplicationDocument(&Edit);
  EXPECT_GT(Server->Received.size(), Calls);  // read again
  EXPECT_EQ(VarToStr(F.FrameDataSet()->Lookup("Id", Variant(3), "Name")), "Отель у реки");
  F.SetApplicationDocument(&Edit);  // unchanged: not asked
  const size_t Again = Server->Received.size();
  F.SetApplicationDocument(&View);
  EXPECT_EQ(Server->Received.size(), Again);  // the test said no
  EXPECT_EQ(Asked, (std::vector<std::string>{"docHotelView>docHotelEdit", "docHotelEdit>docHotelView"}));
  DocumentReopenTest() = nullptr;
}

TEST_F(TWindows, ContainerWhoseLockIsRefusedKeepsItsDocument) {
  TgarClientDataFrame Doc;
  Prepare(Doc, dapDocumentContainer);
  TgarFrameClientDataset* D = Doc.FrameDataSet();
  // Id 2 makes the container read exactly one document, so the count of 1 after the refusal shows
  // that the same document came back.
  D->Params()[0].SetValue(Variant(2));
  ASSERT_TRUE(Doc.Open());
  int Asked = 0;
  // Leaving Retry false ends the attempt after one question; with true the lock would be asked for
  // again and refused again.
  SessionHooks().LockConflict = [&](const TrotBlockedInfo&, const std::string&, bool, bool& Retry) {
    ++Asked;
    Retry = false;
  };
  Server->Answer = [](Variant& O) {
    // Only a request that carries a lock request is answered as blocked, so a plain read would
    // still succeed.
    if (FindNamedValue(O, odkLockRequest) >= 0) AddNamedValue(O, odkBlockedInfo, WriteBlockedInfo(TrotBlockedInfo{}));
  };
  EXPECT_FALSE(Doc.Edit());
  // The hooks are shared by the whole program and refer to the local Asked. They are put back
  // before the ASSERT below, which could otherwise leave the test early with the lambda still
  // installed.
  SessionHooks() = TgarSessionHooks();
  EXPECT_EQ(Asked, 1);
  EXPECT_TRUE(D->Active());  // the data read before is back
  ASSERT_EQ(D->RecordCount(), 1);
  EXPECT_EQ(D->FieldByName("Name")->AsString(), "Отель 2");
  EXPECT_FALSE(D->DocumentLocked());
  EXPECT_EQ(D->LockKeyText(), "");
  EXPECT_EQ(Doc.State(), TpulDataFrameState::dsBrowse);
}

TEST_F(TWindows, FramesForgetADocumentThatGoesAway) {
  // Held by pointer so that the document can be destroyed while frames bound to it are still
  // alive.
  auto Doc = std::make_unique<TgarApplicationDocument>();
  Doc->SetCaption("Отели");
  TgarClientDataFrame F, Linked;
  Prepare(F, dapDocumentList);
  F.SetApplicationDocument(Doc.get());
  // Linked receives the document through copied settings and not through a direct call, and it
  // must be told of the document's end all the same.
  Linked.AssignSettingsFrom(&F, true);
  ASSERT_EQ(Linked.ApplicationDocument(), Doc.get());
  {
    auto Other = std::make_unique<TgarClientDataFrame>();
    Other->SetApplicationDocument(Doc.get());
  }  // a frame going first unbinds itself
  // The document has to clear its pointer in F and Linked, but must not touch Other, which is
  // already destroyed.
  Doc.reset();
  EXPECT_EQ(F.ApplicationDocument(), nullptr);
  EXPECT_EQ(Linked.ApplicationDocument(), nullptr);
  ASSERT_TRUE(F.Open());
  EXPECT_TRUE(F.Edit());  // no privileges to check any more
  F.Cancel();
}

TEST_F(TWindows, ContainerWhoseDocumentIsGoneIsDeletedByOther) {
  TgarClientDataFrame F;
  Prepare(F, dapDocumentContainer);
  // Deleting moves the cursor on to the following row, so the loop has to start at the first one
  // to empty the table.
  Table.First();
  while (!Table.Eof()) Table.Delete();
  Table.MergeChangeLog();
  // The frame reports the record as discarded and the open as refused.
  EXPECT_FALSE(F.Open());
  EXPECT_EQ(F.State(), TpulDataFrameState::dsBrowse);
}

TEST_F(TWindows, NumbersAndLocksForBusinessCode) {
  TgarClientDataFrame F;
  Prepare(F, dapDocumentList);
  ASSERT_TRUE(F.Open());
  TgarLockDescriptor Desc{};
  EXPECT_THROW(F.RequestLockByKey("A", true, "", "", false, &Desc), Exception);  // not editing
  ASSERT_TRUE(F.Edit());
  // The in-memory provider hands the request back, which reads as granted.
  EXPECT_TRUE(F.RequestLockByKey("A", true, "", "", false, &Desc));
  // A granted request fills the descriptor, and ReleaseLock sets it back to the null GUID. A null
  // descriptor therefore means that no lock is held through it.
  EXPECT_FALSE(IsNullGUID(Desc));
  EXPECT_TRUE(F.FrameDataSet()->LocksHeld());
  F.ReleaseLock(Desc);
  EXPECT_TRUE(IsNullGUID(Desc));
  // Zero is refused as a generated number, while 5 is accepted and stays pending until the editing
  // ends.
  EXPECT_THROW(F.RegisterGeneratedNumber("hotel:no", Variant(0)), Exception);
  F.RegisterGeneratedNumber("hotel:no", Variant(5));
  EXPECT_TRUE(F.FrameDataSet()->NumbersPending());
  EXPECT_THROW(F.AssignNewKey(F.FrameDataSet()->FieldByName("Id")), Exception);  // no number given
  F.Cancel();
  EXPECT_FALSE(F.FrameDataSet()->NumbersPending());  // given back with the cancel
  EXPECT_FALSE(F.FrameDataSet()->LocksHeld());
}

TEST_F(TWindows, LockWithoutADescriptorIsTheDocumentsOwnAndEndsWithTheEditing) {
  TgarClientDataFrame F;
  Prepare(F, dapDocumentList);
  F.SetCaption("Отели");
  ASSERT_TRUE(F.Open());
  TgarFrameClientDataset* D = F.FrameDataSet();
  // The same frame goes through both endings, first the cancel and then the save, so the second
  // pass also shows that the first left no lock behind.
  for (const bool Save : {false, true}) {
    ASSERT_TRUE(F.Edit());
    ASSERT_TRUE(F.RequestLockByKey("A", true, "", "для брони", false, nullptr));
    const Variant Request = GetNamedValue(Server->Received.back(), odkLockRequest);
    ASSERT_TRUE(VarIsArray(Request));
    // Element 0 names the owner of the lock, 2 the key and 4 the text. With no descriptor passed,
    // the owner is the identity of the dataset itself.
    EXPECT_EQ(VarByteArrayToGUID(VarArrayGet(Request, {0})), D->DataSetId());
    EXPECT_FALSE(VarToBoolOrFalse(VarArrayGet(Request, {1})));
    EXPECT_EQ(VarToStr(VarArrayGet(Request, {2})), "A");
    EXPECT_TRUE(VarToBoolOrFalse(VarArrayGet(Request, {3})));
    EXPECT_EQ(VarToStr(VarArrayGet(Request, {4})), "для брони");
    // A lock owned by the dataset adds nothing to the descriptor count, yet LocksHeld reports it;
    // code that looked only at the count would miss it.
    EXPECT_EQ(D->LockDescriptorCount(), 0u);
    EXPECT_TRUE(D->LocksHeld());
    if (Save) {
      D->FieldByName("Name")->SetAsString("Отель у моря");
      ASSERT_TRUE(F.Apply());
    } else {
      F.Cancel();
    }
    // Released with the save or the cancel: the bare identity of the dataset.
    const Variant Release = GetNamedValue(Server->Received.back(), odkLockRelease);
    EXPECT_EQ(VarByteArrayToGUID(Release), D->DataSetId());
    EXPECT_FALSE(D->LocksHeld());
  }
  // A refusal the user cancels: False, and no descriptor is left behind.
  int Asked = 0;
  SessionHooks().LockConflict = [&](const TrotBlockedInfo&, const std::string& Text, bool, bool& Retry) {
    EXPECT_EQ(Text, "Отели");
    ++Asked;
    Retry = false;
  };
  ASSERT_TRUE(F.Edit());
  // Installed after Edit, because Edit asks for a document lock of its own and that one must be
  // granted. From here on lock requests are refused.
  Server->Answer = [](Variant& O) {
    if (FindNamedValue(O, odkLockRequest) >= 0) AddNamedValue(O, odkBlockedInfo, WriteBlockedInfo(TrotBlockedInfo{}));
  };
  TgarLockDescriptor Desc{};
  EXPECT_FALSE(F.RequestLockByKey("B", false, "", "", false, &Desc));
  EXPECT_EQ(Asked, 1);
  // The descriptor stays null after a refusal, so a caller can't release a lock it never had.
  EXPECT_TRUE(IsNullGUID(Desc));
  EXPECT_EQ(D->LockDescriptorCount(), 0u);
  F.Cancel();
  // The document lock asked by the next edit is refused under the frame's present caption.
  EXPECT_FALSE(F.Edit());
  EXPECT_EQ(Asked, 2);
  SessionHooks() = TgarSessionHooks();
}

TEST_F(TWindows, EditingReReadsTheRecordWithItsLock) {
  TgarClientDataFrame F;
  Prepare(F, dapDocumentList);
  ASSERT_TRUE(F.Open());
  TgarFrameClientDataset* D = F.FrameDataSet();
  ASSERT_TRUE(D->Locate("Id", Variant(2), 0));
  // The table changes after the frame has read it, so the frame holds an old name until Edit
  // fetches the record again.
  Table.Locate("Id", Variant(2), 0);  // someone else changed it meanwhile
  Table.Edit();
  Table.FieldByName("Name")->SetAsString("Отель 2 (новое)");
  Table.Post();
  Table.MergeChangeLog();
  ASSERT_TRUE(F.Edit());
  EXPECT_EQ(D->FieldByName("Name")->AsString(), "Отель 2 (новое)");
  EXPECT_TRUE(D->DocumentLocked());
  // The key of the document lock is the Id value as text, here 2 for the located record.
  EXPECT_EQ(D->LockKeyText(), "2");
  // The re-read replaces one record in place: a list cut down to that record would count 1, and an
  // appended copy would make it 4.
  EXPECT_EQ(D->RecordCount(), 3);
  F.Cancel();
  EXPECT_FALSE(D->DocumentLocked());

  // A refused lock leaves the frame browsing and hands the link data on.
  int Handed = 0;
  SessionHooks().SetSessionLinkData = [&](const TrotLinkData&) { ++Handed; };
  // An empty hook leaves the link data as it was passed in.
  SessionHooks().GetSessionLinkData = [](TrotLinkData&) {};
  // Each reply is now marked as blocked, and no LockConflict hook is set, so Edit fails without a
  // question to the user.
  Server->Answer = [](Variant& O) { AddNamedValue(O, odkBlockedInfo, WriteBlockedInfo(TrotBlockedInfo{})); };
  EXPECT_FALSE(F.Edit());
  EXPECT_EQ(F.State(), TpulDataFrameState::dsBrowse);
  EXPECT_EQ(Handed, 1);
  SessionHooks() = TgarSessionHooks();
}

TEST_F(TWindows, ParameterValuesByNameAndInOrder) {
  TgarClientDataFrame F;
  Prepare(F, dapNone);  // one parameter: Id
  TgarFrameClientDataset* D = F.FrameDataSet();
  Variant V;
  // An empty name addresses the parameters as a whole, by position, instead of one of them.
  F.SetParamValue("", Variant(7));
  F.GetParamValue("", V);
  EXPECT_FALSE(VarIsArray(V));  // one parameter gives its value itself
  EXPECT_EQ(V.AsInteger(), 7);
  F.SetParamValue("", VarArrayOf({Variant(8)}));  // a one-element array goes whole to parameter 0
  EXPECT_TRUE(VarIsArray(D->Params()[0].Value()));

  D->Params().CreateParam(ftString, "Name", ptInput);
  D->Params().CreateParam(ftInteger, "Kind", ptInput);
  // Values go to the parameters in order: 5 to Id, the string to Name, and Kind becomes null since
  // the array has run out. ChangeParamValue also records which parameters were given, so
  // KeyParamNames lists the first two only.
  F.ChangeParamValue("", VarArrayOf({Variant(5), Variant("Отель")}));
  EXPECT_EQ(D->Params()[0].AsInteger(), 5);
  EXPECT_EQ(D->Params()[1].AsString(), "Отель");
  EXPECT_TRUE(D->Params()[2].IsNull());
  EXPECT_EQ(D->KeyParamNames(), "Id;Name");
  // A plain value goes to the first parameter, and the recorded names are replaced, not added to:
  // Id;Name becomes Id.
  F.ChangeParamValue("", Variant(6));
  EXPECT_EQ(D->KeyParamNames(), "Id");
  F.ChangeParamValue("Kind", Variant(2));
  EXPECT_EQ(D->KeyParamNames(), "Kind");
  F.GetParamValue("", V);
  ASSERT_TRUE(VarIsArray(V));
  // With three parameters the values come back as an array with indexes 0 to 2, where the single
  // parameter above gave a bare value.
  EXPECT_EQ(VarArrayHighBound(V, 1), 2);
  EXPECT_EQ(VarArrayGet(V, {2}).AsInteger(), 2);
}

TEST_F(TWindows, InitParamValueMakesInputParameters) {
  TgarClientDataFrame F;
  TgarFrameClientDataset* D = F.FrameDataSet();
  // Names are separated by semicolons and paired with the array by position. The type follows the
  // value, so a string in GUID form makes a ftGuid parameter and not a string one.
  F.InitParamValue("Doc;Owner;Extra", VarArrayOf({Variant("{0DFB9CDD-9FF1-435A-95A0-FD8A0BF8106D}"), Variant(3)}));
  ASSERT_EQ(D->Params().Count(), 3);
  EXPECT_EQ(D->Params()[0].DataType(), ftGuid);
  EXPECT_EQ(D->Params()[0].ParamType(), ptInput);
  EXPECT_EQ(D->Params()[1].AsInteger(), 3);
  EXPECT_TRUE(D->Params()[2].IsNull());  // fewer values than names
  F.InitParamValue("Owner", Variant(4));  // the same name again: the one parameter takes it
  EXPECT_EQ(D->Params().Count(), 3);
  EXPECT_EQ(D->Params()[1].AsInteger(), 4);
}

TEST_F(TWindows, NewDocumentOpensFromTheKeptStructureWithoutTheServer) {
  TgarClientDataFrame F;
  Prepare(F, dapDocumentContainer);
  TgarFrameClientDataset* D = F.FrameDataSet();
  F.SetStoreMetadata(true);
  ASSERT_TRUE(F.HasMetadata());
  EXPECT_FALSE(D->Active());  // opened for the structure only
  // Taken after the structure has been fetched, so an equal count later proves that New sent no
  // request at all.
  const size_t Calls = Server->Received.size();
  ASSERT_TRUE(F.New());
  EXPECT_EQ(Server->Received.size(), Calls);
  EXPECT_EQ(F.State(), TpulDataFrameState::dsNew);
  EXPECT_TRUE(D->State() == dsInsert || D->State() == dsEdit);
  ASSERT_NE(D->FindField("Name"), nullptr);
  F.Cancel();
  F.Close();
  // Opens on the kept structure alone, hence no rows although the server's table has three.
  ASSERT_TRUE(D->OpenWithMetadata(true));
  EXPECT_EQ(D->RecordCount(), 0);
  F.SetStoreMetadata(false);
  EXPECT_FALSE(F.HasMetadata());
}

TEST_F(TWindows, CopyAppendsTheCurrentRecordAndCancelTakesItBack) {
  TgarClientDataFrame F;
  Prepare(F, dapNone);
  // Bit n of the set stands for action number n, so the shift adds copying to the default actions.
  F.SetAllowedActions(DefaultAllowedActions | (1u << unsigned(TpulDataFrameAction::daCopy)));
  ASSERT_TRUE(F.Open());
  TgarFrameClientDataset* D = F.FrameDataSet();
  ASSERT_TRUE(D->Locate("Id", Variant(2), 0));
  ASSERT_TRUE(F.Copy());
  EXPECT_EQ(F.State(), TpulDataFrameState::dsCopy);
  // The copy is already in the dataset and open for editing, which is why the count is 4.
  // Cancelling the edit alone would leave that fourth record, so the frame's Cancel must also
  // remove it.
  EXPECT_EQ(D->State(), dsEdit);
  EXPECT_EQ(D->RecordCount(), 4);
  EXPECT_EQ(D->FieldByName("Name")->AsString(), "Отель 2");
  F.Cancel();
  EXPECT_EQ(D->RecordCount(), 3);
  EXPECT_EQ(D->ChangeCount(), 0);
}

TEST_F(TWindows, ParameterDatasetEditsTheSelection) {
  TgarClientDataFrame F;
  Prepare(F, dapNone);  // input parameter Id (integer)
  TgarFrameClientDataset* D = F.FrameDataSet();
  D->Params().CreateParam(ftGuid, "Owner", ptInput);
  D->Params().CreateParam(ftInteger, "Total", ptOutput);  // not an input: no field
  D->Params()[0].SetValue(Variant(2));
  F.SetParamsDataSource(true);
  // The parameter dataset exists only while the switch is on. P must not be used after
  // SetParamsDataSource(false), when ParamsDataSet returns null.
  TgarInternalParamsDataSource* P = F.ParamsDataSet();
  ASSERT_NE(P, nullptr);
  // Builds a single record with a field for each input parameter: three parameters, one of them an
  // output, give two fields.
  P->OpenParams();
  EXPECT_EQ(P->RecordCount(), 1);
  ASSERT_EQ(P->FieldDefs().Count(), 2);
  EXPECT_EQ(P->FieldByName("Id")->AsInteger(), 2);
  EXPECT_TRUE(P->FieldByName("Owner")->IsNull());
  EXPECT_EQ(P->FindField("Total"), nullptr);

  // The edit is left unposted on purpose. Open has to post it before reading, otherwise it would
  // select Id 2 and the value 3 would be ignored.
  P->Edit();
  P->FieldByName("Id")->SetAsInteger(3);
  ASSERT_TRUE(F.Open());  // the pending edit is posted first and selects the record
  EXPECT_EQ(D->Params()[0].AsInteger(), 3);
  EXPECT_EQ(P->State(), dsBrowse);

  F.SetParamsDataSource(false);
  EXPECT_EQ(F.ParamsDataSet(), nullptr);
}

TEST_F(TWindows, ParameterDatasetRefusesAStringOfSizeZero) {
  TgarClientDataFrame F;
  // The parameter is created without a size, so its size is 0 and no string field can be made from
  // it.
  F.FrameDataSet()->Params().CreateParam(ftString, "Code", ptInput);
  F.SetParamsDataSource(true);
  try {
    F.ParamsDataSet()->OpenParams();
    ADD_FAILURE();
  } catch (const Exception& E) {
    EXPECT_NE(std::string(E.what()).find("Размер параметра 'Code' не может быть равен 0"), std::string::npos)
        << E.what();
  }
  // The other refusal: with no parameters there are no fields, and a dataset can't be created
  // without them.
  TgarClientDataFrame Empty;
  Empty.SetParamsDataSource(true);
  try {
    Empty.ParamsDataSet()->OpenParams();
    ADD_FAILURE();
  } catch (const Exception& E) {
    EXPECT_NE(std::string(E.what()).find("Поля не определены.  Не могу создать набор данных (dataset)"),
              std::string::npos)
        << E.what();
  }
}

TEST_F(TWindows, DeleteInOneWindowDiscardsTheOpenDocumentInAnother) {
  TgarClientDataFrame List, Doc;
  Prepare(List, dapDocumentList);
  Prepare(Doc, dapDocumentContainer);
  Doc.FrameDataSet()->Params()[0].SetValue(Variant(2));
  ASSERT_TRUE(List.Open());
  ASSERT_TRUE(Doc.Open());
  ASSERT_EQ(Doc.FrameDataSet()->RecordCount(), 1);
  int Discarded = 0;
  Doc.OnRecordDiscarded = [&](TpulCustomDataFrame*, TDataSet*) { ++Discarded; };
  ASSERT_TRUE(List.FrameDataSet()->Locate("Id", Variant(1), 0));
  // The announcement reaches Doc as well, but its key 1 doesn't match the open document 2, so Doc
  // stays as it is.
  ASSERT_TRUE(List.Delete());  // another document: nothing happens here
  EXPECT_EQ(Discarded, 0);
  ASSERT_TRUE(List.FrameDataSet()->Locate("Id", Variant(2), 0));
  ASSERT_TRUE(List.Delete());
  EXPECT_EQ(Discarded, 1);
  EXPECT_EQ(Doc.FrameDataSet()->RecordCount(), 0);
}

TEST_F(TWindows, DeletedContainerDocumentIsAnnouncedWithoutAnApplyTag) {
  SessionHooks().GetSessionLinkData = [](TrotLinkData&) {};
  TgarClientDataFrame Doc;
  Prepare(Doc, dapDocumentContainer);
  Doc.FrameDataSet()->Params()[0].SetValue(Variant(2));
  ASSERT_TRUE(Doc.Open());
  std::vector<std::pair<int, int>> Heard;  // key, kind
  // Listens to the broadcast directly to record key and kind. A key that can't be read as a number
  // would show up as 0.
  RegisterAutoRefreshHandler(&Heard, [&](const void*, const std::string&, Variant& Keys, TgarAutoRefreshKind Kind) {
    Heard.emplace_back(VarToIntDef(Keys, 0), Kind);
  });
  const size_t Before = Server->Received.size();
  ASSERT_TRUE(Doc.Delete());
  UnregisterAutoRefreshHandler(&Heard);
  SessionHooks() = TgarSessionHooks();
  EXPECT_FALSE(Table.Locate("Id", Variant(2), 0));
  EXPECT_EQ(Heard, (std::vector<std::pair<int, int>>{{2, arkDeleted}}));
  ASSERT_GT(Server->Received.size(), Before);
  // Index Before is the first request sent by Delete, whatever may follow it.
  const Variant& Sent = Server->Received[Before];
  // FindNamedValue returns a negative index when the name is absent, so this says that the request
  // carries no apply parameters.
  EXPECT_LT(FindNamedValue(Sent, odkApplyParams), 0);
  TrotLinkData Link;
  ReadLinkData(GetNamedValue(Sent, odkLinkData), Link);
  EXPECT_TRUE(IsNullGUID(Link.RequestGUID));
  EXPECT_TRUE(IsNullGUID(Doc.FrameDataSet()->ApplyTag()));
}

TEST_F(TWindows, SavedNewDocumentBecomesTheContainersKey) {
  TgarClientDataFrame F;
  Prepare(F, dapDocumentContainer);
  TgarFrameClientDataset* D = F.FrameDataSet();
  F.SetStoreMetadata(true);
  ASSERT_TRUE(F.New());
  D->FieldByName("Id")->SetAsInteger(4);
  D->FieldByName("Name")->SetAsString("Отель 4");
  ASSERT_TRUE(F.Apply());
  EXPECT_TRUE(Table.Locate("Id", Variant(4), 0));
  // The container was opened with a null Id. Saving has to write the new key 4 into the parameter,
  // because Refresh and the lock taken by Edit rely on it to find the document.
  EXPECT_EQ(D->Params().ParamByName("Id").AsInteger(), 4);  // a reopen reads the saved document
  EXPECT_EQ(D->RecordCount(), 1);
  ASSERT_TRUE(F.Refresh());
  EXPECT_EQ(D->RecordCount(), 1);
  EXPECT_EQ(D->FieldByName("Name")->AsString(), "Отель 4");
  // Editing the saved document locks it under its own key.
  ASSERT_TRUE(F.Edit());
  EXPECT_TRUE(D->DocumentLocked());
  EXPECT_EQ(D->LockKeyText(), "4");
  F.Cancel();
}

TEST_F(TWindows, ResourceSettingsStayAndAreStoredOnlyWhereTheyDifferFromTheDocument) {
  TgarApplicationDocument Hotels, Rooms;
  Hotels.SetCaption("Отели");
  Rooms.SetCaption("Номера");
  Rooms.SetAllowedActions(1);
  TgarClientDataFrame Plain, Own;
  // A frame that only names its document follows it and stores nothing of its own.
  Plain.SetLoading(true);
  Plain.SetApplicationDocument(&Hotels);
  Plain.SetLoading(false);
  Plain.SetApplicationDocument(&Rooms);
  EXPECT_EQ(Plain.Caption(), "Номера");
  EXPECT_EQ(Plain.AllowedActions(), 1);
  EXPECT_FALSE(Plain.IsCaptionStored());
  EXPECT_FALSE(Plain.IsAllowedActionsStored());
  EXPECT_EQ(Plain.GetStoredReferences(), 4u);
  // A caption given in the resource survives a change of document and is stored.
  Own.SetLoading(true);
  Own.SetCaption("Мои отели");
  Own.SetApplicationDocument(&Hotels);
  Own.SetLoading(false);
  Own.SetApplicationDocument(&Rooms);
  EXPECT_EQ(Own.Caption(), "Мои отели");
  // Each setting is decided by itself: the caption was given and stays, the allowed actions were
  // not and follow the new document.
  EXPECT_EQ(Own.AllowedActions(), 1);
  EXPECT_TRUE(Own.IsCaptionStored());
  // Below a template with the same document the document is the template's to store.
  TgarClientDataFrame Template, User;
  Template.SetApplicationDocument(&Rooms);
  User.SetTemplate(&Template);
  EXPECT_EQ(User.ApplicationDocument(), &Rooms);
  EXPECT_EQ(User.GetStoredReferences(), 1u);
  EXPECT_FALSE(User.IsCaptionStored());
  // Once the caption differs from the one that comes with the document, the frame has to store it
  // itself.
  User.SetCaption("Другое");
  EXPECT_TRUE(User.IsCaptionStored());
}

TEST_F(TWindows, RefusedActionsAreReported) {
  std::vector<std::pair<TpulDataFrameAction, std::string>> Reported;
  DeniedActionReporter() = [&](TpulDataFrameAction A, const std::string& Caption) { Reported.emplace_back(A, Caption); };
  TgarClientDataFrame F;
  Prepare(F, dapNone);
  F.SetCaption("Отели");
  F.SetAllowedActions(ActionBit(TpulDataFrameAction::daView) | ActionBit(TpulDataFrameAction::daEdit));
  ASSERT_TRUE(F.Open());
  EXPECT_TRUE(Reported.empty());
  EXPECT_FALSE(F.Delete());
  ASSERT_EQ(Reported.size(), 1u);
  EXPECT_EQ(Reported[0].first, TpulDataFrameAction::daDelete);
  EXPECT_EQ(Reported[0].second, "Отели");
  // A deny handler that lets the action through reports nothing.
  F.OnDenyAction = [](TpulCustomDataFrame*, TpulDataFrameAction, TDataSet*, bool& Allow) { Allow = true; };
  EXPECT_TRUE(F.IsActionAllowed(TpulDataFrameAction::daNew));
  EXPECT_EQ(Reported.size(), 1u);
  DeniedActionReporter() = nullptr;
}

TEST_F(TWindows, NewRecordHiddenByTheFilterIsTakenBack) {
  TgarClientDataFrame F;
  Prepare(F, dapNone);
  ASSERT_TRUE(F.Open());
  TgarFrameClientDataset* D = F.FrameDataSet();
  D->SetFilter("Id > 1");
  D->SetFiltered(true);
  ASSERT_EQ(D->RecordCount(), 2);
  int NextId = 0;
  // NextId is captured by reference, so changing it later changes the key of the next new record:
  // 0 fails the filter Id > 1, and 9 passes it.
  D->OnNewRecord = [&](TDataSet* DataSet) { DataSet->FieldByName("Id")->SetAsInteger(NextId); };
  try {
    F.New();
    ADD_FAILURE();
  } catch (const EDatabaseError& E) {
    EXPECT_NE(std::string(E.what()).find("Вновь добавленная запись не удовлетворяет условиям фильтрации"),
              std::string::npos)
        << E.what();
  }
  EXPECT_EQ(F.State(), TpulDataFrameState::dsBrowse);
  EXPECT_EQ(D->State(), dsBrowse);
  EXPECT_EQ(D->ChangeCount(), 0);
  // Taking the filter off shows that the record is really gone and not just hidden: 3 rows, not 4.
  D->SetFiltered(false);
  EXPECT_EQ(D->RecordCount(), 3);

  D->SetFiltered(true);
  NextId = 9;
  ASSERT_TRUE(F.New());
  // A new record that passes the filter is already in the dataset and reopened for editing, so
  // Cancel has to take it out again to get back to 2.
  EXPECT_EQ(D->State(), dsEdit);
  EXPECT_EQ(D->FieldByName("Id")->AsInteger(), 9);
  F.Cancel();
  EXPECT_EQ(D->RecordCount(), 2);
  EXPECT_EQ(D->ChangeCount(), 0);
}

TEST_F(TWindows, RefusedDeleteRestoresTheRecordAndThePosition) {
  TgarClientDataFrame F;
  Prepare(F, dapDocumentList);
  ASSERT_TRUE(F.Open());
  TgarFrameClientDataset* D = F.FrameDataSet();
  ASSERT_TRUE(D->Locate("Id", Variant(2), 0));
  // Throwing from Answer stands for a server that refuses the request. The row deleted locally has
  // to come back, with the cursor on Id 2 and no change left in the log.
  Server->Answer = [](Variant&) { throw Exception("Удаление запрещено"); };
  EXPECT_THROW(F.Delete(), Exception);
  EXPECT_EQ(D->RecordCount(), 3);
  EXPECT_EQ(D->FieldByName("Id")->AsInteger(), 2);
  EXPECT_EQ(D->ChangeCount(), 0);
  EXPECT_EQ(F.State(), TpulDataFrameState::dsBrowse);
}

TEST_F(TWindows, SaveRefusedWithoutAnErrorStaysInEditing) {
  TgarClientDataFrame F;
  Prepare(F, dapDocumentList);
  ASSERT_TRUE(F.Open());
  TgarFrameClientDataset* D = F.FrameDataSet();
  ASSERT_TRUE(D->Locate("Id", Variant(1), 0));
  ASSERT_TRUE(F.Edit());
  D->FieldByName("Name")->SetAsString("Отель один");
  // The server reports the document blocked and nobody is there to retry.
  Server->Answer = [](Variant& O) {
    // The save carries the release of the document lock, so blocking requests with a release makes
    // the save itself fail.
    if (FindNamedValue(O, odkLockRelease) >= 0) AddNamedValue(O, odkBlockedInfo, WriteBlockedInfo(TrotBlockedInfo{}));
  };
  // Apply may return or raise EAbort here and both are accepted; what counts is the state left
  // behind.
  try {
    F.Apply();
  } catch (const EAbort&) {
  }
  EXPECT_EQ(F.State(), TpulDataFrameState::dsEdit);
  EXPECT_EQ(D->State(), dsEdit);
  EXPECT_EQ(D->FieldByName("Name")->AsString(), "Отель один");
  // The change stays pending, so the second Apply can send it without the user typing it again.
  EXPECT_EQ(D->ChangeCount(), 1);
  Server->Answer = nullptr;
  ASSERT_TRUE(F.Apply());
  EXPECT_EQ(D->ChangeCount(), 0);
}

TEST_F(TWindows, TemplateBringsItsServerProviderAndParameters) {
  TgarClientDataFrame Template, User;
  Prepare(Template, dapNone);
  Template.FrameDataSet()->Params()[0].SetValue(Variant(2));
  EXPECT_TRUE(User.FrameDataSet()->IsProviderStored());
  User.SetTemplate(&Template);
  TgarFrameClientDataset* D = User.FrameDataSet();
  // The provider now matches the one of the template, so the frame no longer stores it as its own.
  EXPECT_FALSE(D->IsProviderStored());
  EXPECT_EQ(D->ProviderName(), "AS_Hotel_View");
  EXPECT_EQ(D->AppServer(), Template.FrameDataSet()->AppServer());
  ASSERT_EQ(D->Params().Count(), 1);
  EXPECT_EQ(D->Params()[0].AsInteger(), 2);
}

TEST_F(TWindows, RefreshOfTheDatasetRefreshesItsFrame) {
  TgarClientDataFrame F;
  Prepare(F, dapNone);
  ASSERT_TRUE(F.Open());
  TgarFrameClientDataset* D = F.FrameDataSet();
  int Before = 0, After = 0;
  F.AddBeforeRefreshHandler(this, [&](TpulCustomDataFrame*) { ++Before; });
  F.AddAfterRefreshHandler(this, [&](TpulCustomDataFrame*) { ++After; });
  ASSERT_TRUE(D->Locate("Id", Variant(3), 0));
  Table.Locate("Id", Variant(3), 0);
  Table.Edit();
  Table.FieldByName("Name")->SetAsString("Отель 3 (новое)");
  Table.Post();
  // The refresh is called on the dataset, not on the frame, yet the frame's handlers must run, and
  // only once each even though frame and dataset work together.
  D->Refresh();
  EXPECT_EQ(Before, 1);
  EXPECT_EQ(After, 1);
  EXPECT_EQ(F.State(), TpulDataFrameState::dsBrowse);
  EXPECT_EQ(D->FieldByName("Id")->AsInteger(), 3);
  EXPECT_EQ(D->FieldByName("Name")->AsString(), "Отель 3 (новое)");
  // Before and After are declared after F and are destroyed first, so handlers that refer to them
  // are removed while they still exist.
  F.RemoveBeforeRefreshHandler(this);
  F.RemoveAfterRefreshHandler(this);
}

TEST_F(TWindows, DataSavedAsAnXmlPacket) {
  TgarClientDataFrame F;
  Prepare(F, dapNone);
  ASSERT_TRUE(F.Open());
  std::ostringstream Out;
  F.SaveDataToStream(Out);
  const std::string Text = Out.str();
  // Searching backwards from position 0 can match only at the very start, which makes this a test
  // for a prefix.
  EXPECT_EQ(Text.rfind("<?xml", 0), 0u) << Text.substr(0, 60);
  EXPECT_NE(Text.find("Отель 2"), std::string::npos);  // strings as UTF-8
  // The same into a file, which an earlier, longer content does not outlast.
  const std::string File = ::testing::TempDir() + "frame-data.xml";
  { std::ofstream(File) << std::string(Text.size() + 100, 'x'); }
  F.SaveDataToFile(File);
  // Read in binary mode so that no line end is translated and the comparison is byte for byte.
  std::ifstream In(File, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(In), {}), Text);
  std::remove(File.c_str());
  // The dataset itself still streams binary packets.
  TpulClientDataSet Copy;
  Copy.SetData(F.FrameDataSet()->Data());
  EXPECT_EQ(Copy.RecordCount(), 3);
}

TEST_F(TWindows, DesignTimeOpenMakesTheKeptStructureAgain) {
  TgarClientDataFrame F;
  Prepare(F, dapDocumentContainer);
  TgarFrameClientDataset* D = F.FrameDataSet();
  F.SetStoreMetadata(true);
  int Modified = 0;
  F.OnDesignModified = [&](TgarClientDataFrame*) { ++Modified; };
  // In design mode an open compares the server's structure with the kept one and reports a
  // modification only when they differ.
  D->SetDesigning(true);
  D->Open();
  D->Close();
  EXPECT_EQ(Modified, 0);  // the same structure
  Table.Close();  // the provider's table gains a column
  Table.FieldDefs().Add("Stars", ftInteger);
  // Creates the table anew with the added column; its rows are lost, which doesn't matter as only
  // the structure is compared.
  Table.CreateDataSet();
  D->Open();
  EXPECT_EQ(Modified, 1);
  TpulClientDataSet Kept;
  Kept.SetData(F.Metadata());
  EXPECT_NE(Kept.FindField("Stars"), nullptr);
  EXPECT_EQ(Kept.RecordCount(), 0);
}

TEST_F(TWindows, EditingRefusedAfterTheLockGivesTheLockBack) {
  TgarClientDataFrame F;
  Prepare(F, dapDocumentList);
  ASSERT_TRUE(F.Open());
  TgarFrameClientDataset* D = F.FrameDataSet();
  ASSERT_TRUE(D->Locate("Id", Variant(2), 0));
  // This handler has its say after the lock has been granted, so refusing here must undo the lock
  // as well as the editing.
  F.OnOpenEditing = [](TpulCustomDataFrame*, TpulDataFrameState, TDataSet*, bool& Allow) { Allow = false; };
  EXPECT_FALSE(F.Edit());  // the record was re-read with its lock, then the frame said no
  EXPECT_EQ(F.State(), TpulDataFrameState::dsBrowse);
  EXPECT_FALSE(D->LocksHeld());
  EXPECT_FALSE(D->DocumentLocked());
  // The last request sent is the release, under the identity of the dataset, so the server is told
  // too and not just the local flags cleared.
  EXPECT_EQ(VarByteArrayToGUID(GetNamedValue(Server->Received.back(), odkLockRelease)), D->DataSetId());
}
