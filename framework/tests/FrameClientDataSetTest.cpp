// The framework datasets against the in-memory provider: wrapped OwnerData, update errors,
// the lock protocol and two windows on one refresh tag.
#include <gtest/gtest.h>

#include <algorithm>

#include "framework/garDBClient.h"
#include "framework/garAutoRefresh.h"
#include "connection/pulConnectionBroker.h"
#include "framework/tests/TestServer.h"
#include "clientdata/pulDBUtils.h"
#include "runtime/pulFormat.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"

namespace {

// Fills T with three rows, Id 1 to 3, each named "Банк " plus its Id. Many tests rely on exactly
// these values, so a change here shifts their expected counts and texts.
void MakeTable(TpulClientDataSet& T) {
  T.FieldDefs().Add("Id", ftInteger).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
  T.FieldDefs().Add("Name", ftString, 30);
  T.CreateDataSet();
  // The loop writes the Ids itself. The tests look records up by these numbers.
  T.SetAutoAssignKeyValue(false);
  for (int I = 1; I <= 3; ++I) {
    T.Append();
    T.FieldByName("Id")->SetAsInteger(I);
    T.FieldByName("Name")->SetAsString("Банк " + std::to_string(I));
    T.Post();
  }
  // Turns the three inserts into plain data, so that a dataset served from this table does not
  // begin with pending changes.
  T.MergeChangeLog();
}

// Base of most tests here: one in-memory table behind one server, registered under the provider
// name the datasets ask for. The server gets the bare address of Table. Table is declared first
// and so outlives the fixture's own reference to the server.
struct TFixture : ::testing::Test {
  TpulClientDataSet Table;
  std::shared_ptr<TTestServer> Server = std::make_shared<TTestServer>();
  void SetUp() override {
    MakeTable(Table);
    Server->AddProvider("AS_Bank_LookupEx", &Table);
    Server->Table = &Table;
  }
  // Connects a dataset to the fixture's provider but leaves it closed. The Id parameter is created
  // without a value, and an open in that state brings all three rows. A test that wants one record
  // sets the value itself.
  void Prepare(TgarCustomClientDataSet& D) {
    D.SetAppServer(Server);
    D.SetProviderName("AS_Bank_LookupEx");
    D.Params().CreateParam(ftInteger, "Id", ptInput);
    D.SetAutoAssignKeyValue(false);
  }
};

}  // namespace

// The default tag comes from the provider name: "AS_Bank_LookupEx" gives "AS_Bank", and "Plain",
// which has no such ending, stays whole. The table then checks what a set tag reads back as, and
// whether anything has to be stored for it.
TEST_F(TFixture, AutoRefreshTagRules) {
  TgarClientDataSet D;
  Prepare(D);
  EXPECT_EQ(D.AutoRefreshTag(), "AS_Bank");
  struct Case {
    const char* Set;
    const char* Read;
    // True when StoredAutoRefreshTag must be non-empty after the set. Only "as_bank" expects
    // false: it equals the default apart from case, so the default is read back in the provider's
    // spelling and nothing needs storing.
    bool Stored;
  } Cases[] = {{"", "", true}, {"x", "", true}, {"as_bank", "AS_Bank", false}, {"vkc_Bank", "vkc_Bank", true}};
  for (const auto& C : Cases) {
    D.SetAutoRefreshTag(C.Set);
    EXPECT_EQ(D.AutoRefreshTag(), C.Read) << C.Set;
    EXPECT_EQ(!D.StoredAutoRefreshTag().empty(), C.Stored) << C.Set;
  }
  D.SetAutoRefreshTag("");
  // An empty stored value already means "use the default", so switching the tag off needs a
  // visible one-character marker of its own.
  EXPECT_EQ(D.StoredAutoRefreshTag(), std::string(1, '\x15'));
  D.SetProviderName("Plain");
  // The comparison with the default ignores case here too, and the reading keeps the provider's
  // capital letter.
  D.SetAutoRefreshTag("plain");
  EXPECT_EQ(D.AutoRefreshTag(), "Plain");
  D.SetProviderName("AS_NoticeEvent_View");
  EXPECT_EQ(D.AutoRefreshTag(), "AS_NoticeEvent");
  TgarClientDataSet NoServer;
  NoServer.SetProviderName("AS_Bank_LookupEx");
  EXPECT_EQ(NoServer.AutoRefreshTag(), "");  // no broker and no server: no default tag
}

// Master and Lines have the same server and the same provider name, so the link to a dataset field
// is the one thing that can explain their different tags.
TEST_F(TFixture, NestedDatasetHasNoDefaultAutoRefreshTag) {
  TpulClientDataSet Orders;
  Orders.FieldDefs().Add("Id", ftInteger).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
  Orders.FieldDefs().Add("Lines", ftDataSet).ChildDefs().Add("No", ftInteger);
  Orders.CreateDataSet();
  Server->AddProvider("AS_Order_View", &Orders);
  TgarClientDataSet Master, Lines;
  Master.SetAppServer(Server);
  Master.SetProviderName("AS_Order_View");
  Master.Open();
  Lines.SetAppServer(Server);
  Lines.SetProviderName("AS_Order_View");
  // From here Lines takes its rows from the field "Lines" of Master's current record, although it
  // has a server and a provider name of its own.
  Lines.SetDataSetDataSet(&Master);
  Lines.SetDataSetFieldName("Lines");
  Lines.Open();
  EXPECT_EQ(Master.AutoRefreshTag(), "AS_Order");
  EXPECT_EQ(Lines.AutoRefreshTag(), "");
}

// Follows one value through both directions. WrapOwnerData packs the caller's data together with
// the link data and flags, the test adds what a server would add, and UnwrapOwnerData hands each
// part to its session hook and leaves the caller's data as it was.
TEST_F(TFixture, OwnerDataIsWrappedWithLinkDataAndUnwrapped) {
  TrotLinkData Session;
  Session.SessionId = 7;
  std::vector<int32_t> Confirmed;
  std::vector<int32_t> Returned;
  // The hooks capture locals of this test by reference, and SessionHooks() is shared between
  // tests. That is why the test ends by assigning a fresh TgarSessionHooks.
  SessionHooks().GetSessionLinkData = [&](TrotLinkData& L) { L = Session; };
  SessionHooks().SetSessionLinkData = [&](const TrotLinkData& L) { Returned.push_back(L.SessionId); };
  SessionHooks().ConfirmServerRequest = [&](int32_t N) { Confirmed.push_back(N); };
  TgarClientDataSet D;
  Prepare(D);
  Variant Inner = Variant("мои данные");
  Variant Wrapped = Inner;
  const TGUID Tag = CreateGUIDValue();
  D.SetLinkTag(Tag);
  D.SetProhibitUseRepl(true);
  D.WrapOwnerData(Wrapped);
  // Wrapping uses the tag up: it moves into RequestGUID of the link data and the dataset's own
  // copy becomes null, so the next request does not carry it by accident.
  EXPECT_TRUE(IsNullGUID(D.LinkTag()));
  EXPECT_EQ(VarToStr(GetNamedValue(Wrapped, odkInnerOwnerData)), "мои данные");
  EXPECT_TRUE(VarToBoolOrFalse(GetNamedValue(Wrapped, odkNoReplica)));
  TrotLinkData Sent;
  ReadLinkData(GetNamedValue(Wrapped, odkLinkData), Sent);
  EXPECT_EQ(Sent.SessionId, 7);
  EXPECT_EQ(Sent.RequestGUID, Tag);
  // Plays the server's part: the number 12 added to the list must reach ConfirmServerRequest when
  // the list is unwrapped.
  AddNamedValue(Wrapped, odkConfirmRequest, Variant(12));
  D.UnwrapOwnerData(Wrapped);
  // Unwrapping replaces the whole list by the inner value, so the caller sees the same text it
  // passed in.
  EXPECT_EQ(VarToStr(Wrapped), "мои данные");
  EXPECT_EQ(Returned, std::vector<int32_t>{7});
  EXPECT_EQ(Confirmed, std::vector<int32_t>{12});
  SessionHooks() = TgarSessionHooks();
}

// HandleUpdateResults has three outcomes: an EgarUpdateError with all unhandled lines, EAbort when
// a handler took every line, and false when the answer is no error list.
TEST_F(TFixture, UpdateErrorsBecomeOneErrorOrTheSilentAbort) {
  TgarClientDataSet D;
  Prepare(D);
  // Builds the answer's shape: a pair of the marker, as a byte array, and an array of entries.
  // Each entry is a triple of kind, text and code.
  auto Results = [](std::vector<Variant> Entries) {
    return VarArrayOf({StringToVarByteArray(odkUpdateErrors), VarArrayOf(Entries)});
  };
  // The first entry has the error code kind and keeps its number 42. The second has another kind
  // and an empty third value, and its line gets the code 1.
  const Variant Two = Results({VarArrayOf({Variant(odkErrorCode), Variant("Первая"), Variant(42)}),
                               VarArrayOf({Variant("other"), Variant("Вторая"), Variant()})});
  try {
    D.HandleUpdateResults(Two);
    FAIL();
  } catch (const EgarUpdateError& E) {
    // The texts are joined by line breaks in the order of the entries, while Lines() keeps text
    // and code apart for each one.
    EXPECT_STREQ(E.what(), "Первая\nВторая");
    ASSERT_EQ(E.Lines().size(), 2u);
    EXPECT_EQ(E.Lines()[0].second, 42);
    EXPECT_EQ(E.Lines()[1].second, 1);
  }
  // Marks each line as handled, which leaves nothing to show. The call must still not look like a
  // success, hence the silent EAbort below.
  D.OnUpdateError = [](TgarCustomClientDataSet*, const std::string&, std::string&, const Variant&, bool& Handled) {
    Handled = true;
  };
  EXPECT_THROW(D.HandleUpdateResults(Two), EAbort);
  // Neither Null nor a pair without a list of entries is an error answer. The result is false and
  // nothing is thrown, even with the handler installed.
  EXPECT_FALSE(D.HandleUpdateResults(Variant::Null()));
  EXPECT_FALSE(D.HandleUpdateResults(VarArrayOf({Variant("{4673FF70-DF68-4C90-A30A-119623C13046}"), Variant()})));
}

TEST_F(TFixture, ServerErrorsOfASaveKeepTheChangeLog) {
  // The server refuses the save with its own error list instead of the usual error packet.
  struct TRefusingServer : TTestServer {
    // Replaces the whole save: the provider is not called, Table stays as it is, and the refusal
    // comes back as the return value with ErrorCount 1.
    Variant AS_ApplyUpdates(const std::string&, const Variant&, int32_t, int32_t& ErrorCount,
                            Variant& OwnerData) override {
      Received.push_back(OwnerData);
      ErrorCount = 1;
      return VarArrayOf({StringToVarByteArray(odkUpdateErrors),
                         VarArrayOf({VarArrayOf({Variant(odkErrorCode), Variant("Запись занята"), Variant(7)})})});
    }
  };
  auto Refusing = std::make_shared<TRefusingServer>();
  Refusing->AddProvider("AS_Bank_LookupEx", &Table);
  TgarClientDataSet D;
  D.SetAppServer(Refusing);
  D.SetProviderName("AS_Bank_LookupEx");
  D.Open();
  D.Edit();
  D.FieldByName("Name")->SetAsString("новое");
  D.Post();
  try {
    D.ApplyUpdates(0);
    ADD_FAILURE();
  } catch (const EgarUpdateError& E) {
    EXPECT_STREQ(E.what(), "Запись занята");
    EXPECT_EQ(E.Lines().at(0).second, 7);
  }
  // The one edited row is still logged after the refusal, so the user can correct it or save again
  // without typing it anew.
  EXPECT_EQ(D.ChangeCount(), 1);
  D.OnUpdateError = [](TgarCustomClientDataSet*, const std::string&, std::string&, const Variant&, bool& Handled) {
    Handled = true;
  };
  EXPECT_THROW(D.ApplyUpdates(0), EAbort);  // all handled: silently, and nothing reconciled
  EXPECT_EQ(D.ChangeCount(), 1);
  EXPECT_EQ(D.FieldByName("Name")->AsString(), "новое");

  // A document's save says what could not be done.
  TgarFrameClientDataset Doc;
  Doc.SetAppServer(Refusing);
  Doc.SetProviderName("AS_Bank_LookupEx");
  // With document processing on, the same refusal arrives as an Exception whose text is a sentence
  // about the document followed by the server's line. The change log must survive this path as
  // well.
  Doc.SetAutoProcessing(dapDocumentList);
  Doc.Open();
  Doc.Edit();
  Doc.FieldByName("Name")->SetAsString("новое");
  Doc.Post();
  try {
    Doc.ApplyUpdates(0);
    ADD_FAILURE();
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "Документ не может быть изменен. Запись занята");
  }
  EXPECT_EQ(Doc.ChangeCount(), 1);
  EXPECT_FALSE(Doc.LastApplyOk());
}

// Covers two lists a frame dataset keeps for the server: the lock descriptors, whose list changes
// its shape with their number, and the generated numbers, which are handed over once.
TEST_F(TFixture, LockListAndGeneratedNumbers) {
  TgarFrameClientDataset D;
  Prepare(D);
  Variant List;
  D.GetLockList(List);
  EXPECT_EQ(VarArrayElementType(List), varByte);  // a bare 16-byte array, not a one-element list
  EXPECT_EQ(VarByteArrayToGUID(List), D.DataSetId());
  TgarLockDescriptor A{}, B{};
  // The descriptor comes back twice, as the return value and through the pointer. Both must be the
  // same GUID, since either may be used later to release it.
  const TGUID GA = D.GetLockDescriptor(&A, true);
  D.GetLockDescriptor(&B, true);
  EXPECT_EQ(GA, A);
  D.GetLockList(List);
  // Two descriptors turn the bare byte array into an array with indexes 0 to 2. The descriptors
  // begin at index 1, so A is found there. Code that reads the list has to handle both shapes.
  EXPECT_EQ(VarArrayHighBound(List, 1), 2);
  EXPECT_EQ(VarByteArrayToGUID(VarArrayGet(List, {1})), A);
  TgarLockDescriptor Unknown = CreateGUIDValue();
  try {
    D.ReleaseLockDescriptor(Unknown, true);
    ADD_FAILURE();
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "Дескриптор блокировок не найден");  // a dataset without a frame: no prefix
  }
  // Releasing clears the caller's variable as well, so it can't be released a second time by
  // mistake. Of the two descriptors, B remains.
  D.ReleaseLockDescriptor(A, true);
  EXPECT_TRUE(IsNullGUID(A));
  EXPECT_EQ(D.LockDescriptorCount(), 1u);

  Variant Numbers;
  for (int I = 0; I < 3; ++I) D.AddGeneratedNumber("t:f", Variant(I));
  // Numbers starts out empty, so the three entries take indexes 0 to 2. The same key "t:f" three
  // times gives three entries; they do not replace one another.
  D.TakeGeneratedNumbers(Numbers);
  EXPECT_EQ(VarArrayHighBound(Numbers, 1), 2);
  Numbers = VarArrayOf({VarArrayOf({Variant("a"), Variant(1)}), VarArrayOf({Variant("b"), Variant(2)})});
  for (int I = 0; I < 3; ++I) D.AddGeneratedNumber("t:f", Variant(10 + I));
  // Entries already in the list are kept and the new ones go behind them: 2 + 3 entries give the
  // high bound 4, and index 2 holds the first new one with the value 10.
  D.TakeGeneratedNumbers(Numbers);
  EXPECT_EQ(VarArrayHighBound(Numbers, 1), 4);
  EXPECT_EQ(VarToIntDef(VarArrayGet(VarArrayGet(Numbers, {2}), {1}), 0), 10);
  // Taking the numbers empties the dataset's own list, otherwise the next call would hand them
  // over again.
  EXPECT_TRUE(D.GeneratedNumbers().empty());
}

// A descriptor obtained elsewhere can be given to the dataset, which from then on counts it as its
// own lock and releases it with a cancel.
TEST_F(TFixture, AnAdoptedLockDescriptorTravelsWithTheCancelAndIsThenForgotten) {
  TgarFrameClientDataset D;
  Prepare(D);
  const TGUID Board = CreateGUIDValue();
  // A null GUID is ignored, so a caller may pass on a descriptor that was never filled.
  D.SetLockDescriptor(GUID_NULL);
  EXPECT_FALSE(D.LocksHeld());
  D.SetLockDescriptor(Board);
  D.SetLockDescriptor(Board);  // once only
  EXPECT_TRUE(D.LocksHeld());
  EXPECT_EQ(D.LockDescriptorCount(), 1u);
  Variant List;
  D.GetLockList(List);
  ASSERT_EQ(VarArrayHighBound(List, 1), 1);
  EXPECT_EQ(VarByteArrayToGUID(VarArrayGet(List, {1})), Board);

  const size_t Before = Server->Received.size();
  D.CancelServerUpdates();
  // The cancel makes exactly one server call, and the release list travels in the owner data of
  // that call.
  ASSERT_EQ(Server->Received.size(), Before + 1);
  const Variant Released = GetNamedValue(Server->Received.back(), odkLockRelease);
  ASSERT_TRUE(VarIsArray(Released));
  EXPECT_EQ(VarByteArrayToGUID(VarArrayGet(Released, {1})), Board);
  // After the cancel the dataset holds nothing, so a second release of the same descriptor can't
  // come from here.
  EXPECT_FALSE(D.LocksHeld());
  EXPECT_EQ(D.LockDescriptorCount(), 0u);
}

// The server reports blocked records on each call, so only the answer of the LockConflict hook
// ends the loop of retries. The first half asks for a single lock, the second opens a document.
TEST_F(TFixture, RefusedLockCancelsAndStillHandsLinkDataToTheSession) {
  int Handed = 0;
  SessionHooks().GetSessionLinkData = [](TrotLinkData&) {};
  SessionHooks().SetSessionLinkData = [&](const TrotLinkData&) { ++Handed; };
  int Asked = 0;
  SessionHooks().LockConflict = [&](const TrotBlockedInfo&, const std::string& Text, bool, bool& Retry) {
    EXPECT_EQ(Text, "Банки");
    // With Asked starting at 0, the first conflict makes it 1 and asks for a retry, the second
    // makes it 2 and cancels. That gives the two questions expected below.
    Retry = ++Asked < 2;  // retry once, then cancel
  };
  Server->Answer = [](Variant& O) { AddNamedValue(O, odkBlockedInfo, WriteBlockedInfo(TrotBlockedInfo{})); };
  TgarFrameClientDataset D;
  Prepare(D);
  D.Caption = "Банки";
  TgarLockDescriptor Desc{};
  EXPECT_FALSE(D.RequestLock(Variant("A-1"), true, "", "", false, &Desc));
  EXPECT_EQ(Asked, 2);
  // A refused request leaves the caller's descriptor null and registers none, so no release is
  // owed to the server.
  EXPECT_TRUE(IsNullGUID(Desc));
  EXPECT_EQ(D.LockDescriptorCount(), 0u);

  // Opening for edit: the refusal closes quietly, and the server's link data was delivered.
  Asked = 1;
  Handed = 0;
  EXPECT_FALSE(D.OpenForEdit());
  EXPECT_FALSE(D.Active());
  EXPECT_EQ(Handed, 1);
  // OpenForEdit sends its lock request in the owner data of the open itself, so the record is read
  // and locked in one call.
  const Variant Request = GetNamedValue(Server->Received.back(), odkLockRequest);
  ASSERT_TRUE(VarIsArray(Request));
  EXPECT_TRUE(VarToBoolOrFalse(VarArrayGet(Request, {1})));
  SessionHooks() = TgarSessionHooks();
}

// Runs a document through its normal life: open with a lock, edit, save. The save carries the
// release of the lock, and no separate call is made for it.
TEST_F(TFixture, GrantedLockIsReleasedByTheSave) {
  // The in-memory provider hands the sent list back: the lock request in it means granted.
  TgarFrameClientDataset D;
  Prepare(D);
  D.SetAutoProcessing(dapDocumentList);
  // The key parameter's value must be set before opening: the lock key text is built from it, here
  // "2" for Id 2.
  D.Params().ParamByName("Id").SetValue(Variant(2));
  D.SetKeyParamNames("Id");
  ASSERT_TRUE(D.OpenForEdit());
  EXPECT_TRUE(D.DocumentLocked());
  EXPECT_EQ(D.LockKeyText(), "2");
  D.Edit();
  D.FieldByName("Name")->SetAsString("Банк два");
  D.Post();
  EXPECT_EQ(D.ApplyUpdates(0), 0);
  // This refers to an element of Received. Read what is needed from it before another server call
  // adds to that list.
  const Variant& Sent = Server->Received.back();
  // No extra descriptors were taken, so the release list is the bare byte array with the dataset's
  // own id, the short shape that GetLockList gives.
  EXPECT_EQ(VarByteArrayToGUID(GetNamedValue(Sent, odkLockRelease)), D.DataSetId());
  EXPECT_TRUE(VarIsArray(GetNamedValue(Sent, odkApplyParams)));
  EXPECT_FALSE(D.DocumentLocked());
  // A null tag means the save is complete and the next one counts as new.
  EXPECT_TRUE(IsNullGUID(D.ApplyTag()));
}

// A save can return without an error and still be unfinished. The sign is a request GUID in the
// returned link data that is not null; the dataset then keeps its apply tag and refuses further
// editing.
TEST_F(TFixture, UnfinishedSaveKeepsTheApplyTag) {
  TGUID Pending = CreateGUIDValue();
  Server->Answer = [&](Variant& O) {
    TrotLinkData L;
    L.RequestGUID = Pending;
    // Replaces the link data the client sent, so the dataset sees the server's pending GUID when
    // it unwraps the answer.
    SetNamedValue(O, odkLinkData, WriteLinkData(L));
  };
  SessionHooks().GetSessionLinkData = [](TrotLinkData&) {};
  TgarFrameClientDataset D;
  Prepare(D);
  D.SetAutoProcessing(dapDocumentList);
  D.Open();
  D.Edit();
  D.FieldByName("Name")->SetAsString("новое");
  D.Post();
  D.ApplyUpdates(0);
  const TGUID Tag = D.ApplyTag();
  EXPECT_FALSE(IsNullGUID(Tag));
  try {
    // Editing now would mix new changes into a save whose result is still open, so the dataset
    // asks for the save to be repeated first.
    D.Edit();
    ADD_FAILURE();
  } catch (const Exception& X) {
    EXPECT_STREQ(X.what(), "Сохранение текущего документа не завершено. Повторите сохранение");
  }
  SessionHooks() = TgarSessionHooks();
}

TEST_F(TFixture, SaveWhoseAnswerIsLostIsRepeatedWithTheSameTag) {
  // The server applied the change but the answer never came: the repeated save carries the
  // same tag, so that the server can tell it from a new one.
  SessionHooks().GetSessionLinkData = [](TrotLinkData&) {};
  bool Lose = true;
  Server->Answer = [&](Variant& O) {
    // Only a save carries apply parameters. Opens pass through unchanged, so the failure hits the
    // save alone.
    if (FindNamedValue(O, odkApplyParams) < 0) return;
    // Link data with no request GUID set reports the request as finished. It is what lets the
    // second, undisturbed save clear the tag.
    SetNamedValue(O, odkLinkData, WriteLinkData(TrotLinkData()));
    if (Lose) throw Exception("Соединение разорвано");
  };
  TgarFrameClientDataset D;
  Prepare(D);
  D.SetAutoProcessing(dapDocumentList);
  D.Open();
  D.Edit();
  D.FieldByName("Name")->SetAsString("новое");
  D.Post();
  EXPECT_THROW(D.ApplyUpdates(0), Exception);
  const TGUID Tag = D.ApplyTag();
  ASSERT_FALSE(IsNullGUID(Tag));
  // The client can't know that the server has the change, so it keeps the row logged and sends it
  // again with the next ApplyUpdates.
  EXPECT_EQ(D.ChangeCount(), 1);
  EXPECT_THROW(D.Edit(), Exception);
  Lose = false;
  EXPECT_EQ(D.ApplyUpdates(0), 0);
  TrotLinkData Sent;
  ReadLinkData(GetNamedValue(Server->Received.back(), odkLinkData), Sent);
  // A fresh tag here would make the repeated save look like a new one, and the change could be
  // applied twice.
  EXPECT_EQ(Sent.RequestGUID, Tag);
  EXPECT_TRUE(IsNullGUID(D.ApplyTag()));
  D.Edit();  // editing is allowed again
  D.Cancel();
  SessionHooks() = TgarSessionHooks();
}

// The names of the key parameters are checked against the key fields on opening, and the message
// quotes both lists. An empty setting is not a mismatch: the names are then filled in from the
// fields.
TEST_F(TFixture, KeyParametersMustNameTheKeyFields) {
  TgarFrameClientDataset D;
  Prepare(D);
  D.SetKeyParamNames("Code");
  try {
    D.Open();
    ADD_FAILURE();
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "Имена ключевых полей 'Id' и параметров 'Code' должны быть одинаковыми");
  }
  D.Close();
  D.SetKeyParamNames("");
  D.Open();
  EXPECT_EQ(D.KeyParamNames(), "Id");  // taken from the key fields
}

TEST_F(TFixture, FirstPendingNoticeWins) {
  TgarFrameClientDataset D;
  Prepare(D);
  D.Open();
  std::vector<std::pair<int, int>> Heard;  // key, kind
  // The address of Heard serves as the handler's identity for unregistering. The handler writes to
  // Heard, so it must be removed before that vector goes away.
  RegisterAutoRefreshHandler(&Heard, [&](const void*, const std::string&, Variant& Keys, TgarAutoRefreshKind Kind) {
    Heard.emplace_back(VarToIntDef(Keys, 0), Kind);
  });
  D.SetPendingAutoRefresh(Variant(2), arkDeleted);
  D.SetPendingAutoRefresh(Variant(3), arkInserted);  // ignored: one is pending already
  D.BroadcastPendingAutoRefresh();
  D.BroadcastPendingAutoRefresh();  // nothing pending any more
  UnregisterAutoRefreshHandler(&Heard);
  // Of two notices and two broadcasts exactly one event is left, the deletion of key 2. The later
  // insertion of key 3 was dropped and not queued.
  EXPECT_EQ(Heard, (std::vector<std::pair<int, int>>{{2, arkDeleted}}));
}

// The key text can be built from the parameters before opening or from the record's key fields
// afterwards. Both ways must agree to the last character, or one record would get two different
// lock texts.
TEST_F(TFixture, LockKeyTextOfAThreePartKeyIsTheSameBeforeAndAfterOpening) {
  TpulClientDataSet Rooms;
  Rooms.FieldDefs().Add("Hotel", ftInteger).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
  Rooms.FieldDefs().Add("Code", ftString, 10).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
  Rooms.FieldDefs().Add("Day", ftDateTime).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
  Rooms.CreateDataSet();
  Rooms.SetAutoAssignKeyValue(false);
  // Date and time parts add up to one value. The 7 milliseconds are there on purpose: they must
  // appear padded as 007 at the end of the text.
  const TDateTime Day(EncodeDate(2026, 3, 8).Value + EncodeTime(14, 5, 9, 7).Value);
  Rooms.Append();
  Rooms.FieldByName("Hotel")->SetAsInteger(7);
  Rooms.FieldByName("Code")->SetAsString("DBL");
  Rooms.FieldByName("Day")->SetAsDateTime(Day);
  Rooms.Post();
  Rooms.MergeChangeLog();
  Server->AddProvider("AS_Room_View", &Rooms);
  TgarFrameClientDataset D;
  D.SetAppServer(Server);
  D.SetProviderName("AS_Room_View");
  D.SetAutoAssignKeyValue(false);
  D.Params().CreateParam(ftInteger, "Hotel", ptInput).SetValue(Variant(7));
  D.Params().CreateParam(ftString, "Code", ptInput).SetValue(Variant("DBL"));
  D.Params().CreateParam(ftDateTime, "Day", ptInput).SetValue(Variant(Day));
  D.SetKeyParamNames("Hotel;Code;Day");
  D.BuildLockKeyText();
  const std::string FromParams = D.LockKeyText();
  // Parts are joined by semicolons in key order: the integer plain, the string in quotes, and the
  // moment as year, month, day, hour, minute, second and milliseconds without separators.
  EXPECT_EQ(FromParams, "7;'DBL';20260308140509007");
  // This dataset has no parameters at all, so its text can only come from the record it has read.
  TgarFrameClientDataset Opened;
  Opened.SetAppServer(Server);
  Opened.SetProviderName("AS_Room_View");
  Opened.Open();
  ASSERT_EQ(Opened.RecordCount(), 1);
  Opened.BuildLockKeyText();
  EXPECT_EQ(Opened.LockKeyText(), FromParams);
}

// Both datasets get the tag "AS_Bank" from the same provider name. Each save of Editor is
// announced under that tag, and Viewer follows without being refreshed by the test.
TEST_F(TFixture, TwoWindowsOnOneTagSaveAndRefresh) {
  TgarFrameClientDataset Editor, Viewer;
  Prepare(Editor);
  Prepare(Viewer);
  Editor.SetAutoProcessing(dapDocumentList);
  Editor.Open();
  Viewer.Open();
  ASSERT_EQ(Viewer.RecordCount(), 3);
  Viewer.Last();  // the viewer stands on record 3 and must stay there

  ASSERT_TRUE(Editor.Locate("Id", Variant(2), 0));
  Editor.Edit();
  Editor.FieldByName("Name")->SetAsString("Банк два");
  Editor.Post();
  EXPECT_EQ(Editor.ApplyUpdates(0), 0);
  // The viewer has the new name of record 2, yet it still stands on record 3. Its change count
  // stays 0, because rows taken from a notice are no edits of its own.
  EXPECT_EQ(VarToStr(Viewer.Lookup("Id", Variant(2), "Name")), "Банк два");
  EXPECT_EQ(Viewer.RecordCount(), 3);
  EXPECT_EQ(Viewer.FieldByName("Id")->AsInteger(), 3);
  EXPECT_EQ(Viewer.ChangeCount(), 0);

  Editor.Append();
  Editor.FieldByName("Id")->SetAsInteger(4);
  Editor.FieldByName("Name")->SetAsString("Банк четыре");
  Editor.Post();
  // The kind tells the listeners that a row is new, so the viewer has to add record 4 rather than
  // look for one to update.
  EXPECT_EQ(Editor.ApplyUpdates(0, arkInserted), 0);
  EXPECT_EQ(Viewer.RecordCount(), 4);
  EXPECT_EQ(VarToStr(Viewer.Lookup("Id", Variant(4), "Name")), "Банк четыре");

  ASSERT_TRUE(Editor.Locate("Id", Variant(1), 0));
  Editor.SetPendingAutoRefresh(Editor.GetKeyValue(), arkDeleted);  // taken while the record exists
  Editor.Delete();
  EXPECT_EQ(Editor.ApplyUpdates(0, arkDeleted), 0);
  // Back from four rows to three: the viewer removes record 1 without logging a deletion, which
  // its own next save would otherwise send.
  EXPECT_EQ(Viewer.RecordCount(), 3);
  EXPECT_FALSE(Viewer.Locate("Id", Variant(1), 0));
  EXPECT_EQ(Viewer.ChangeCount(), 0);
}

// A new record is heard without its key (the saving window did not learn it): the list is read
// again whole, each record once.
TEST_F(TFixture, ANewRecordHeardWithoutItsKeyReadsTheListAgainOnce) {
  TgarClientDataSet Viewer;
  Prepare(Viewer);
  Viewer.Open();
  ASSERT_EQ(Viewer.RecordCount(), 3);
  ASSERT_TRUE(Viewer.Locate("Id", Variant(2), 0));  // the viewer stays on its record
  // The row goes straight into the server's table, so the viewer can learn of it only through the
  // broadcast below.
  Table.Append();
  Table.FieldByName("Id")->SetAsInteger(4);
  Table.FieldByName("Name")->SetAsString("Банк четыре");
  Table.Post();
  Table.MergeChangeLog();
  // Null and an empty variant both stand for an unknown key. The second round runs on a list that
  // already has record 4 and so shows that reading again does not double it.
  for (const Variant& Keys : {Variant::Null(), Variant()}) {
    BroadcastAutoRefresh(nullptr, "AS_Bank", Keys, arkInserted, true);
    std::vector<int> Ids;
    TpulClientDataSet All;
    // Walks the rows through a clone with its own cursor. Walking the viewer itself would move it
    // off record 2 and spoil the position check below.
    All.CloneCursor(&Viewer, true);
    for (All.First(); !All.Eof(); All.Next()) Ids.push_back(All.FieldByName("Id")->AsInteger());
    std::sort(Ids.begin(), Ids.end());
    EXPECT_EQ(Ids, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(Viewer.FieldByName("Id")->AsInteger(), 2);
    EXPECT_EQ(Viewer.ChangeCount(), 0);
  }
}

// Two steps: a number fetched from the server marks the dataset as having numbers pending, then a
// save sends its identity with them and takes over the record as the server stored it.
TEST_F(TFixture, SaveTakesTheServersRecordAndNumbersTravelWithIt) {
  TgarFrameClientDataset D;
  Prepare(D);
  D.SetAutoProcessing(dapDocumentList);
  D.Open();

  // A number from the server makes the next save carry the dataset's identity.
  Server->Answer = [](Variant& O) {
    if (FindNamedValue(O, odkNewKeyValue) >= 0) SetNamedValue(O, odkNewKeyValue, Variant(77));
  };
  EXPECT_EQ(VarToIntDef(D.RequestNumberByKey("bank:no"), 0), 77);
  EXPECT_TRUE(D.NumbersPending());

  // The server answers the save with the stored record (its own name) and the key.
  Server->Answer = [this](Variant& O) {
    // Answers other than those to a save stay as they are. The code below relies on record 4 being
    // in Table by the time the answer is made.
    if (FindNamedValue(O, odkApplyParams) < 0) return;
    TpulClientDataSet Copy;
    Copy.SetData(Table.Data());
    // Without this the deletions and the renaming would be logged in the copy, and the packet
    // would carry them as changes instead of one plain record.
    Copy.SetLogChanges(false);
    Copy.First();
    // Keeps only record 4. Delete already moves on to the following record, so that branch has no
    // Next; the other branch needs one, since Post stays on the record.
    while (!Copy.Eof())
      if (Copy.FieldByName("Id")->AsInteger() == 4) {
        Copy.Edit();
        Copy.FieldByName("Name")->SetAsString("Банк 4 (сервер)");
        Copy.Post();
        Copy.Next();
      } else {
        Copy.Delete();
      }
    // The answer to the save has three places: the second holds the packet with the stored record,
    // the third its key. The first is left empty here.
    SetNamedValue(O, odkApplyParams, VarArrayOf({Variant(), Copy.Data(), Variant(4)}));
  };
  D.Append();
  D.FieldByName("Id")->SetAsInteger(4);
  D.FieldByName("Name")->SetAsString("Банк 4");
  D.Post();
  EXPECT_EQ(D.ApplyUpdates(0, arkInserted), 0);
  EXPECT_EQ(VarByteArrayToGUID(GetNamedValue(Server->Received.back(), odkDataSetId)), D.DataSetId());
  EXPECT_FALSE(D.NumbersPending());
  // Three rows plus the new one. The server's record replaces the one typed in, otherwise there
  // would be five.
  EXPECT_EQ(D.RecordCount(), 4);
  EXPECT_EQ(D.FieldByName("Id")->AsInteger(), 4);
  EXPECT_EQ(D.FieldByName("Name")->AsString(), "Банк 4 (сервер)");
  EXPECT_EQ(D.ChangeCount(), 0);
}

// The name is asked for only while none is known. The count runs: first call empty, second call
// "vkc_Bank", third call from the cache, so Asked is 2 until the provider changes.
TEST_F(TFixture, ClosedDatasetAsksTheProviderForItsTableNameOnce) {
  int Asked = 0;
  Server->Answer = [&](Variant& O) {
    if (FindNamedValue(O, odkTableName) < 0) return;
    ++Asked;
    SetNamedValue(O, odkTableName, Variant(Asked == 1 ? "" : "vkc_Bank"));
  };
  TgarClientDataSet D;
  Prepare(D);
  std::string Name;
  D.GetTableName(Name);
  EXPECT_EQ(Name, "");  // an empty answer is asked again next time
  D.GetTableName(Name);
  EXPECT_EQ(Name, "vkc_Bank");
  D.GetTableName(Name);
  EXPECT_EQ(Asked, 2);
  D.SetProviderName("AS_Other");  // a new provider forgets the cached name
  D.GetTableName(Name);
  EXPECT_EQ(Asked, 3);
}

// A dataset reaches its server either through a connection broker or through a server set
// directly. Setting the server clears the broker, and taking the broker away leaves neither a
// server nor a default tag.
TEST_F(TFixture, ConnectionBrokerIsTheServerOfTheDataset) {
  TgarConnectionBroker Broker;  // no connection properties: opening it fails
  TgarClientDataSet D;
  D.SetProviderName("AS_Bank_LookupEx");
  EXPECT_EQ(D.AutoRefreshTag(), "");
  D.SetConnectionBroker(&Broker);
  EXPECT_EQ(D.AutoRefreshTag(), "AS_Bank");  // a dataset with a server has the default tag
  try {
    D.Open();
    ADD_FAILURE();
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "Требуется Connection перед открытием");  // the broker was asked
  }
  D.SetConnectionBroker(nullptr);
  EXPECT_EQ(D.AppServer(), nullptr);
  EXPECT_EQ(D.AutoRefreshTag(), "");
  D.SetConnectionBroker(&Broker);
  D.SetAppServer(Server);  // an explicit server replaces the connection
  EXPECT_EQ(D.ConnectionBroker(), nullptr);
  D.Open();
  EXPECT_EQ(D.RecordCount(), 3);
}

TEST_F(TFixture, AConnectionDatasetAsksItsConnectionAgainAfterDroppingIt) {
  // No connection properties: opening it fails. Counts the offers to disconnect.
  struct TBroker : TgarConnectionBroker {
    int Checks = 0;
    void DisconnectIfUnused() override {
      ++Checks;
      TgarConnectionBroker::DisconnectIfUnused();
    }
  } Broker;
  TgarClientDataSet D;
  D.SetProviderName("AS_Bank_LookupEx");
  D.SetConnectionBroker(&Broker);
  D.SetAutoBriefcase(true);
  Table.First();
  D.SetData(Table.Data());  // opened from a packet: no server call
  D.Open();
  EXPECT_EQ(D.AppServer(), nullptr);
  EXPECT_EQ(Broker.Checks, 1);  // dropping the server lets the broker go when unused
  EXPECT_EQ(D.AutoRefreshTag(), "AS_Bank");  // the connection still serves it
  // Refresh and ApplyUpdates each need a server, and each must go back to the broker for it. The
  // unary plus turns the lambdas into plain function pointers, which gives the list a single
  // element type.
  for (auto Call : {+[](TgarClientDataSet& X) { X.Refresh(); },
                    +[](TgarClientDataSet& X) {
                      X.Edit();
                      X.FieldByName("Name")->SetAsString("Новый");
                      X.Post();
                      X.ApplyUpdates(0);
                    }}) {
    try {
      Call(D);
      ADD_FAILURE();
    } catch (const Exception& E) {
      EXPECT_STREQ(E.what(), "Требуется Connection перед открытием");  // the broker was asked
    }
  }
  // Two failed calls have not cost the dataset its local rows.
  EXPECT_EQ(D.RecordCount(), 3);
}

// A call that throws may still have filled the owner data. What came back must reach the session,
// and a report of blocked records must reach the user before the error is passed on.
TEST_F(TFixture, FailedCallsStillHandWhatCameBackToTheSession) {
  int Handed = 0, Asked = 0;
  SessionHooks().GetSessionLinkData = [](TrotLinkData&) {};
  SessionHooks().SetSessionLinkData = [&](const TrotLinkData&) { ++Handed; };
  SessionHooks().LockConflict = [&](const TrotBlockedInfo&, const std::string&, bool, bool& Retry) {
    ++Asked;
    Retry = false;
  };
  bool Blocked = false;
  Server->Answer = [&](Variant& O) {
    // The list is passed by reference and filled before the throw, so the caller finds the blocked
    // info next to the exception.
    if (Blocked) AddNamedValue(O, odkBlockedInfo, WriteBlockedInfo(TrotBlockedInfo{}));
    throw Exception("Связь с сервером потеряна");
  };
  TgarFrameClientDataset D;
  Prepare(D);
  D.SetAutoProcessing(dapDocumentList);
  // A plain failure passes with its own message; the link data was unwrapped on the way.
  try {
    D.Open();
    ADD_FAILURE();
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "Связь с сервером потеряна");
  }
  EXPECT_EQ(Handed, 1);
  // A failure that also reports blocked records asks the user; a cancel ends the open quietly.
  Blocked = true;
  // The same exception is swallowed here, because the user has been asked and chose to cancel.
  // With Blocked false it went through to the caller.
  EXPECT_FALSE(D.OpenForEdit());
  EXPECT_EQ(Asked, 1);
  EXPECT_EQ(Handed, 2);
  EXPECT_FALSE(D.Active());

  // A save whose call fails keeps its apply tag for the repeated save, and editing waits for it.
  Server->Answer = nullptr;
  D.Open();
  ASSERT_TRUE(D.Locate("Id", Variant(1), 0));
  D.Edit();
  D.FieldByName("Name")->SetAsString("Банк один");
  D.Post();
  Blocked = false;
  Server->Answer = [&](Variant&) { throw Exception("Связь с сервером потеряна"); };
  EXPECT_THROW(D.ApplyUpdates(0), Exception);
  // Two calls before, then the successful open and the failed save: 2 + 1 + 1.
  EXPECT_EQ(Handed, 4);  // the open and the failed save
  EXPECT_FALSE(IsNullGUID(D.ApplyTag()));
  EXPECT_EQ(D.ChangeCount(), 1);
  // Calling Edit through the base class shows that the check can't be bypassed by code that only
  // knows TDataSet.
  TDataSet& Plain = D;  // the rule holds whoever asks for editing
  EXPECT_THROW(Plain.Edit(), Exception);
  EXPECT_EQ(D.State(), dsBrowse);
  SessionHooks() = TgarSessionHooks();
}

// The dataset remembers which parameter values its rows were appended for and can fetch those rows
// once more.
TEST_F(TFixture, RefetchAppendedFetchesTheValuesAgain) {
  TgarFrameClientDataset D;
  Prepare(D);
  EXPECT_FALSE(D.RefetchAppended());  // closed
  D.AppendRecordsByParam("Id", Variant(1), false);
  D.AppendRecordsByParam("Id", Variant(3), false);
  ASSERT_EQ(D.RecordCount(), 2);
  // Changes the server's table directly, so D still shows the old name until it fetches again.
  Table.Locate("Id", Variant(3), 0);
  Table.Edit();
  Table.FieldByName("Name")->SetAsString("Банк 3 (новое)");
  Table.Post();
  EXPECT_TRUE(D.RefetchAppended());
  // The fetched rows take the place of the old ones; appending them again would give four.
  EXPECT_EQ(D.RecordCount(), 2);
  EXPECT_EQ(VarToStr(D.Lookup("Id", Variant(3), "Name")), "Банк 3 (новое)");
  // Clearing also forgets the remembered values, so there is nothing to fetch and the result is
  // false, as it was for the closed dataset.
  D.ClearAppendedRecords();
  EXPECT_FALSE(D.RefetchAppended());
}

namespace {
// Counts the layout notices that reach one data source.
struct TLayoutLink : TDataLink {
  int Layouts = 0;
  void LayoutChanged() override { ++Layouts; }
};
}  // namespace

// Source and Clone share data but each has its own view. The counts are running totals, so every
// step below adds to the numbers of the one before.
TEST_F(TFixture, LayoutChangesRepaintEveryViewOfTheSameData) {
  TgarClientDataSet Source, Clone;
  Prepare(Source);
  Source.Open();
  Clone.CloneCursor(&Source, false);
  TDataSource SourceDS, CloneDS;
  SourceDS.SetDataSet(&Source);
  CloneDS.SetDataSet(&Clone);
  TLayoutLink OnSource, OnClone;
  OnSource.SetDataSource(&SourceDS);
  OnClone.SetDataSource(&CloneDS);
  // From the clone: through its source to both.
  Clone.NotifyLayoutChanged(false);
  EXPECT_EQ(OnSource.Layouts, 1);
  EXPECT_EQ(OnClone.Layouts, 1);
  // From the source: to itself and the clone.
  Source.NotifyLayoutChanged(false);
  EXPECT_EQ(OnSource.Layouts, 2);
  EXPECT_EQ(OnClone.Layouts, 2);
  // A filter is the dataset's own business.
  Clone.SetFilter("Id > 1");
  // SetFilter and SetFiltered together bring the clone one notice, from 2 to 3. The source's count
  // does not move.
  Clone.SetFiltered(true);
  EXPECT_EQ(OnSource.Layouts, 2);
  EXPECT_EQ(OnClone.Layouts, 3);
  // A refresh repaints the source and, through it, the clone.
  Source.Refresh();
  EXPECT_EQ(OnSource.Layouts, 3);
  EXPECT_EQ(OnClone.Layouts, 4);
  OnSource.SetDataSource(nullptr);
  OnClone.SetDataSource(nullptr);
}

// SetParentChildIndex puts the dataset on an index of its own and remembers the order it had;
// RestoreIndex brings that order back. The two calls belong together, and a second Set in between
// is ignored so that the remembered order is not overwritten.
TEST_F(TFixture, TreeListOrderIsSavedAndPutBack) {
  TgarClientDataSet D;
  Prepare(D);
  D.Open();
  D.SetIndexFieldNames("Name");
  D.SetParentChildIndex("Id", "Name");
  EXPECT_EQ(D.IndexName(), "GAR_PARENTCHILD_1");
  // The order by field names is empty while the named index is in use.
  EXPECT_EQ(D.IndexFieldNames(), "");
  D.SetParentChildIndex("", "Id");  // a second call waits for the restore
  EXPECT_EQ(D.IndexName(), "GAR_PARENTCHILD_1");
  D.RestoreIndex();
  EXPECT_EQ(D.IndexName(), "");
  EXPECT_EQ(D.IndexFieldNames(), "Name");
  EXPECT_FALSE(D.HasSavedIndex());
  // The next time the same fields find their order again; other fields get the next free name.
  D.SetParentChildIndex("Id", "Name");
  EXPECT_EQ(D.IndexName(), "GAR_PARENTCHILD_1");
  D.RestoreIndex();
  D.SetParentChildIndex("Name", "Id");
  EXPECT_EQ(D.IndexName(), "GAR_PARENTCHILD_2");
  D.RestoreIndex();
  // Three switches made only two definitions, because the second use of "Id" and "Name" found its
  // index again.
  EXPECT_EQ(D.IndexDefs().size(), 2u);
  D.SetIndexFieldNames("name;ID;Id");
  // Names are compared without regard to case: "name;ID" already covers both fields, so the order
  // stays and nothing is saved for a later restore.
  D.SetParentChildIndex("Id", "Name");  // the order already begins with the fields
  EXPECT_FALSE(D.HasSavedIndex());
}

// The grid reads any row by its store number without moving the dataset. These numbers run from 1
// to 3 here; outside them a value is Null and a text is empty.
TEST_F(TFixture, GridReadsRecordsByStoreNumber) {
  TgarClientDataSet D;
  Prepare(D);
  TField* Name = nullptr;
  // Both the missing field and the closed dataset are met here, and the call must return Null and
  // not fail.
  EXPECT_TRUE(D.GridValue(Name, 1).IsNull());
  D.Open();
  Name = D.FieldByName("Name");
  ASSERT_TRUE(D.Locate("Id", Variant(2), 0));
  const int32_t Current = D.GetStoreRecNo();
  D.Edit();
  Name->SetAsString("правится");
  EXPECT_EQ(VarToStr(D.GridValue(Name, Current)), "правится");  // the current record from its field
  EXPECT_EQ(D.GridDisplayText(Name, Current), "правится");
  D.Cancel();
  EXPECT_EQ(VarToStr(D.GridValue(Name, D.GridStoreRecNo(3))), "Банк 3");
  EXPECT_EQ(D.GridDisplayText(Name, 1), "Банк 1");
  EXPECT_TRUE(D.GridValue(Name, 0).IsNull());
  EXPECT_TRUE(D.GridValue(Name, 4).IsNull());
  EXPECT_EQ(D.GridDisplayText(Name, 4), "");
  // Records other than the current one show the field's own display text too.
  Name->OnGetText = [](TField* Sender, std::string& Text, bool) { Text = "[" + Sender->AsString() + "]"; };
  EXPECT_EQ(D.GridDisplayText(Name, 1), "[Банк 1]");
  EXPECT_EQ(D.GridDisplayText(Name, Current), "[Банк 2]");
  EXPECT_EQ(D.GridStoreRecNo(-1), -1);
  // Out-of-range numbers compare as the first and last records.
  EXPECT_LT(D.GridCompare(Name, 0, 100), 0);
  EXPECT_EQ(D.GridCompare(Name, -5, 1), 0);
  EXPECT_EQ(D.GridCompare(Name, 3, 100), 0);
}

TEST_F(TFixture, BlockedOpenRetriesOrStaysClosedQuietly) {
  int Blocked = 1, Asked = 0;
  bool Retry = true;
  SessionHooks().LockConflict = [&](const TrotBlockedInfo&, const std::string&, bool, bool& R) {
    ++Asked;
    R = Retry;
  };
  Server->Answer = [&](Variant& O) {
    // The counter drops on each call: 1 blocks the first, 0 lets the repeated one through, and it
    // ends at -1. The second part therefore has to set it to 1 again.
    if (Blocked-- > 0) AddNamedValue(O, odkBlockedInfo, WriteBlockedInfo(TrotBlockedInfo{}));
  };
  TgarFrameClientDataset D;
  Prepare(D);
  const size_t Calls = Server->Received.size();
  EXPECT_TRUE(D.OpenWithMetadata(false));
  EXPECT_EQ(Asked, 1);
  // One refused call and one repeated call. The dataset opens as if nothing had happened.
  EXPECT_EQ(Server->Received.size(), Calls + 2);
  EXPECT_EQ(D.RecordCount(), 3);
  D.Close();
  Blocked = 1;
  Retry = false;
  // The user declines to retry, so the method returns false without an exception, and the dataset
  // stays closed.
  EXPECT_FALSE(D.OpenWithMetadata(false));
  EXPECT_FALSE(D.Active());
  EXPECT_EQ(Asked, 2);
  SessionHooks() = TgarSessionHooks();
}

// At design time the name of the inner data source follows the dataset's: "Banks" gives
// "BanksDataSource". The following stops once the source has been given a name that is not made
// this way.
TEST_F(TFixture, DatasetCarriesItsOwnDataSource) {
  TgarClientDataSource D;
  ASSERT_NE(D.DataSource(), nullptr);
  EXPECT_EQ(D.DataSource()->DataSet(), &D);
  EXPECT_EQ(D.DataSource()->ParentComponent(), &D);
  D.SetDesigning(true);
  D.SetComponentName("Banks");
  EXPECT_EQ(D.DataSource()->Name(), "BanksDataSource");
  D.SetComponentName("Bankers");
  EXPECT_EQ(D.DataSource()->Name(), "BankersDataSource");
  D.DataSource()->SetName("Own");
  D.SetComponentName("Other");  // a name of its own stays
  EXPECT_EQ(D.DataSource()->Name(), "Own");
}

// A grid can show the detail rows of a master record in two ways: fetch them key by key into a
// growing dataset, or open the detail once for all master keys.
TEST_F(TFixture, GridDetailsByMasterKey) {
  TpulClientDataSet Accounts;
  Accounts.FieldDefs().Add("No", ftInteger).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
  Accounts.FieldDefs().Add("BankId", ftInteger);
  Accounts.CreateDataSet();
  Accounts.SetAutoAssignKeyValue(false);
  // Account numbers are the index plus one: account 1 belongs to bank 1, accounts 2 and 3 to bank
  // 2, account 4 to bank 3.
  const int Banks[] = {1, 2, 2, 3};
  for (int I = 0; I < 4; ++I) {
    Accounts.Append();
    Accounts.FieldByName("No")->SetAsInteger(I + 1);
    Accounts.FieldByName("BankId")->SetAsInteger(Banks[I]);
    Accounts.Post();
  }
  Accounts.MergeChangeLog();
  Server->AddProvider("AS_Account_View", &Accounts);
  TgarClientDataSet Master;
  Prepare(Master);
  Master.Open();
  // The parameter's type fits the way of loading: an integer takes one master key at a time, a
  // blob takes the packed list of them all.
  auto MakeDetail = [&](TgarClientDataSet& D, TFieldType ParamType) {
    D.SetAppServer(Server);
    D.SetProviderName("AS_Account_View");
    D.Params().CreateParam(ParamType, "BankId", ptInput);
  };
  // By list: the rows of each master key are appended as the grid asks for them.
  TgarClientDataSet ByList;
  MakeDetail(ByList, ftInteger);
  TgarCDSProviderDetailFilterAdapter::PrepareDetail(&ByList, &Master, "BankId", Variant(2), true);
  EXPECT_EQ(ByList.RecordCount(), 2);
  // The index begins with the link field, so the rows of one master lie together however late they
  // were fetched, and the detail's own key orders them within it.
  EXPECT_EQ(ByList.IndexDefs().at(0).Fields, "BankId;No");
  EXPECT_EQ(ByList.IndexName(), ByList.IndexDefs().at(0).Name);
  EXPECT_EQ(ByList.FieldByName("BankId")->AsInteger(), 2);
  TgarCDSProviderDetailFilterAdapter::PrepareDetail(&ByList, &Master, "BankId", Variant(3), true);
  // The two rows of bank 2 stay, and the one of bank 3 joins them. The dataset is then placed on
  // the new master's first row, account 4.
  EXPECT_EQ(ByList.RecordCount(), 3);
  EXPECT_EQ(ByList.FieldByName("No")->AsInteger(), 4);
  TgarCDSProviderDetailFilterAdapter::ReleaseDetail(&ByList);
  EXPECT_EQ(ByList.IndexFieldNames(), "");
  EXPECT_EQ(ByList.IndexName(), "");
  // At once: the masters' keys go as one identifier list and the detail opens on it.
  TgarClientDataSet AtOnce;
  MakeDetail(AtOnce, ftBlob);
  TgarCDSProviderDetailFilterAdapter::PrepareDetail(&AtOnce, &Master, "BankId", Variant(2), false);
  ASSERT_TRUE(AtOnce.Active());
  const Variant Keys = AtOnce.Params()[0].Value();  // the provider may hand it back as text
  EXPECT_EQ(VarIsArray(Keys) ? VarByteArrayBytes(Keys).size() : VarToStr(Keys).size(), 12u);  // three 32-bit keys
  // All masters' rows are loaded, and the dataset is placed on a row of the master asked for, bank
  // 2.
  EXPECT_EQ(AtOnce.FieldByName("BankId")->AsInteger(), 2);
}

TEST(FrameClientDataSetKeys, ASavedNewRowTakesTheServersKeyByItsId) {
  // A card's new record is saved under a temporary key; the server's answer names the key it gave.
  TgarClientDataSet D;
  D.FieldDefs().Add("Id", ftInteger);
  D.FieldDefs().Add("Name", ftString, 20);
  D.CreateDataSet();
  // Row 7 stands for a record saved earlier, row 0 for the new one. Both are needed to show that
  // only the row with the matching old key is changed.
  for (auto [Id, Name] : {std::pair{7, "старая"}, std::pair{0, "новая"}}) {
    D.Append();
    D.FieldByName("Id")->SetAsInteger(Id);
    D.FieldByName("Name")->SetAsString(Name);
    D.Post();
  }
  // Each entry of the answer holds a table name, the key the row was saved under and the key it
  // has now: 0 becomes 1300.
  ASSERT_TRUE(D.HandleUpdateResults(WriteNewKeysAnswer({{"vkc_physicalperson", 0, 1300}})));
  std::vector<int32_t> Ids;
  for (D.First(); !D.Eof(); D.Next()) Ids.push_back(D.FieldByName("Id")->AsInteger());
  EXPECT_EQ(Ids, (std::vector<int32_t>{7, 1300}));
  // Taking the keys over also settles the change log, so the rows are not sent as new again.
  EXPECT_EQ(D.ChangeCount(), 0);
  // A row added with no key at all was saved under the temporary key 0.
  D.Append();
  D.FieldByName("Name")->SetAsString("без ключа");
  D.Post();
  ASSERT_TRUE(D.HandleUpdateResults(WriteNewKeysAnswer({{"vkc_physicalperson", 0, 1301}})));
  D.Last();
  EXPECT_EQ(D.FieldByName("Id")->AsInteger(), 1301);
  // A dataset with keys of its own (the order book) is left to them.
  TgarClientDataSet Own;
  Own.FieldDefs().Add("Id", ftInteger);
  Own.CreateDataSet();
  Own.Append();
  Own.FieldByName("Id")->SetAsInteger(0);
  Own.Post();
  bool Heard = false;
  // The answer still counts as handled and the handler hears of the new key, but the dataset
  // leaves its own Id at 0.
  Own.OnNewKeys = [&](TpulCustomClientDataSet*, const std::vector<TprotNewKey>&) { Heard = true; };
  ASSERT_TRUE(Own.HandleUpdateResults(WriteNewKeysAnswer({{"vko_orderbook", 0, 5}})));
  EXPECT_TRUE(Heard);
  Own.First();
  EXPECT_EQ(Own.FieldByName("Id")->AsInteger(), 0);
}
