// The client dataset on the engine: a store made from field definitions, navigation,
// editing with the change log, automatic keys, filters and packets with a local provider.
#include <gtest/gtest.h>

#include <map>

#include "appserver/AppServerPackets.h"
#include "clientdata/pulDB.h"
#include "clientdata/pulDBClient.h"
#include "runtime/pulFormat.h"

namespace {

// Expects a fresh dataset and leaves it open and empty. TourId is the only field marked pfInKey,
// and the automatic numbering, GetKeyFieldNames, KeyExists and KeyFieldsMarker used in the tests
// rest on that. The last argument of Name makes it required, so a Post with Name cleared throws.
void MakeTours(TpulClientDataSet& ds) {
  ds.SetName("Tours");
  ds.FieldDefs().Add("TourId", ftInteger).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
  ds.FieldDefs().Add("Name", ftString, 30, true);
  ds.FieldDefs().Add("Price", ftBCD).SetPrecision(18);
  ds.FieldDefs().Add("Start", ftDate);
  ds.FieldDefs().Add("Notes", ftMemo);
  ds.CreateDataSet();
}

// TourId is left unset on purpose, so Post has to number the record. Afterwards the dataset is
// back in browse state on the new record, and callers read its fields without moving. Before a
// merge, each call leaves one entry in the change log.
void AddTour(TpulClientDataSet& ds, const char* Name, int64_t Price) {
  ds.Append();
  ds.FieldByName("Name")->SetAsString(Name);
  ds.FieldByName("Price")->SetAsCurrency(Currency::FromInt(Price));
  ds.Post();
}

// Asks for a packet and discards it; what matters is whether the call throws. Error 12290 alone
// turns into false.
bool PacketsAvailable(TpulClientDataSet& ds) {
  try {
    ds.Data();
    return true;
  } catch (const EDBClient& e) {
    if (e.ErrorCode() == 12290) return false;
    // Other engine errors go on to the test, so a real failure is not mistaken for a reason to
    // skip.
    throw;
  }
}

}  // namespace

TEST(ClientDataSet, CreateEditAndChangeLog) {
  TpulClientDataSet ds;
  MakeTours(ds);
  EXPECT_TRUE(ds.IsEmpty());
  AddTour(ds, "Рим", 100);
  AddTour(ds, "Осло", 250);
  AddTour(ds, "Вена", 80);
  EXPECT_EQ(ds.RecordCount(), 3);
  // One integer key: new records count up from the largest stored key.
  std::vector<int> ids;
  // The lower-case name finds TourId, so field names compare without case. The loop ends at Eof,
  // which is why the code below calls First before editing.
  for (ds.First(); !ds.Eof(); ds.Next()) ids.push_back(ds.FieldByName("tourid")->AsInteger());
  EXPECT_EQ(ids, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(ds.ChangeCount(), 3);
  // The three inserts become plain data here. Without this the log would still hold them, and the
  // counts of 1 and 0 below could not come out.
  ds.MergeChangeLog();
  EXPECT_EQ(ds.ChangeCount(), 0);

  ds.First();
  ds.Edit();
  // Two fields are set between one Edit and one Post, which makes one log entry, not two.
  ds.FieldByName("Notes")->SetAsString("у моря");
  ds.FieldByName("Start")->SetAsDateTime(EncodeDate(2026, 6, 1));
  ds.Post();
  EXPECT_EQ(ds.FieldByName("Notes")->AsString(), "у моря");
  // Price was not touched by the edit, so it must come through the Post unchanged.
  EXPECT_EQ(ds.FieldByName("Price")->AsCurrency(), Currency::FromInt(100));
  EXPECT_EQ(ds.FieldByName("Start")->AsDateTime(), EncodeDate(2026, 6, 1));
  EXPECT_EQ(ds.ChangeCount(), 1);
  // Undoing that one entry takes back both fields. Notes had never been given a value, so it
  // returns to null and not to an empty text.
  EXPECT_TRUE(ds.UndoLastChange(true));
  EXPECT_TRUE(ds.FieldByName("Notes")->IsNull());
  EXPECT_EQ(ds.ChangeCount(), 0);

  ds.Last();
  // This deletes Вена with key 3. No record follows it, so the dataset falls back to the one
  // before, Осло.
  ds.Delete();
  EXPECT_EQ(ds.RecordCount(), 2);
  EXPECT_EQ(ds.FieldByName("Name")->AsString(), "Осло");
  // Keys 1 and 2 are left in view, yet the new record gets 4. A reused 3 would clash with the
  // deleted record that CancelUpdates brings back below.
  AddTour(ds, "Лион", 90);
  EXPECT_EQ(ds.FieldByName("TourId")->AsInteger(), 4);  // the deleted 3 still counts
  // Takes back the delete and the insert together: Лион goes and Вена returns, so the count is 3
  // before and after.
  ds.CancelUpdates();
  EXPECT_EQ(ds.RecordCount(), 3);
}

// Every refused call here must leave the dataset as it was: still editing, still on its record,
// with no extra log entry.
TEST(ClientDataSet, BadInputKeepsTheDataSetUsable) {
  TpulClientDataSet ds;
  MakeTours(ds);
  AddTour(ds, "Рим", 100);
  ds.Edit();
  // The text is converted when it is assigned, so the error comes here and not at Post, and the
  // edit stays open.
  EXPECT_THROW(ds.FieldByName("Price")->SetAsString("много"), EDatabaseError);
  EXPECT_THROW(ds.FieldByName("Nope"), EDatabaseError);
  ds.FieldByName("Name")->Clear();
  // Name is required and now null. Post throws before it leaves the edit state, so the caller can
  // still correct the record or cancel.
  EXPECT_THROW(ds.Post(), EDatabaseError);
  EXPECT_EQ(ds.State(), dsEdit);
  ds.Cancel();
  EXPECT_EQ(ds.FieldByName("Name")->AsString(), "Рим");
  // The one entry is the insert made by AddTour; a cancelled edit logs nothing.
  EXPECT_EQ(ds.ChangeCount(), 1);

  // No field definitions, packet or provider are given, so Open has nothing to build a store from.
  // The dataset's name opens the error text.
  TpulClientDataSet empty;
  empty.SetName("Empty");
  try {
    empty.Open();
    // FAIL returns from the test, so it is reached only when Open did not throw.
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Empty: Отсутствует поставщик данных или пакет данных");
  }
  EXPECT_FALSE(empty.Active());
}

TEST(ClientDataSet, BookmarksLocateLookup) {
  TpulClientDataSet ds;
  MakeTours(ds);
  // Without an index the records keep the order they were added in, so here RecNo and TourId are
  // the same number, 1 to 4.
  for (const char* n : {"Рим", "Осло", "Вена", "Лион"}) AddTour(ds, n, 10);
  ds.First();
  ds.Next();
  // Taken on the second record, Осло, and used after Locate has moved away.
  const TBookmark bm = ds.GetBookmark();
  // The key is in lower case and matches Вена only through loCaseInsensitive. A successful Locate
  // makes the found record current, so RecNo becomes 3.
  EXPECT_TRUE(ds.Locate("Name", Variant("вена"), loCaseInsensitive));
  EXPECT_EQ(ds.RecNo(), 3);
  // Reads Name from record 4 while the dataset stays on record 3.
  EXPECT_EQ(ds.Lookup("TourId", Variant(4), "Name").AsString(), "Лион");
  EXPECT_EQ(ds.RecNo(), 3);
  ds.GotoBookmark(bm);
  EXPECT_EQ(ds.FieldByName("Name")->AsString(), "Осло");
  // Record numbers start at 1, so 4 is the last of the four.
  ds.SetRecNo(4);
  EXPECT_EQ(ds.FieldByName("Name")->AsString(), "Лион");
  // The names come from the pfInKey flags. With a single key field GetKeyValue gives the plain
  // value of the current record, not an array.
  EXPECT_EQ(GetKeyFieldNames(&ds), "TourId");
  EXPECT_EQ(ds.GetKeyValue().AsInteger(), 4);
}

TEST(ClientDataSet, GuidKeys) {
  TpulClientDataSet ds;
  ds.FieldDefs().Add("Id", ftGuid).SetProviderFlags(pfInKey);
  ds.FieldDefs().Add("Name", ftString, 10);
  ds.CreateDataSet();
  ds.Append();
  // Nothing has been assigned, so the dataset itself must fill Id when posting. Name is not
  // required in this store and may stay empty.
  ds.Post();
  // Copied into a string because the next Append moves the dataset to another record.
  const std::string first = ds.FieldByName("Id")->AsString();
  ds.Append();
  ds.Post();
  // The text form of a GUID in braces has 32 digits, 4 hyphens and 2 braces, 38 characters in all.
  EXPECT_EQ(first.size(), 38u);
  EXPECT_NE(first, ds.FieldByName("Id")->AsString());
}

TEST(ClientDataSet, FilterTexts) {
  TpulClientDataSet ds;
  MakeTours(ds);
  for (const char* n : {"Рим", "Осло", "Вена"}) AddTour(ds, n, 10);
  // Of the keys 1, 2 and 3 the first condition keeps 2 and 3, and the second drops Вена, which
  // leaves Осло. The filter is not switched on yet, so setting the text does not change the
  // records shown.
  ds.SetFilter("TourId >= 2 and Name <> 'Вена'");
  try {
    // An engine without expressions reports 12290 when the filter is switched on, so this call
    // sits in the try block. Other errors are thrown on.
    ds.SetFiltered(true);
  } catch (const EDBClient& e) {
    if (e.ErrorCode() == 12290) GTEST_SKIP() << "engine expressions are not installed yet";
    throw;
  }
  EXPECT_EQ(ds.RecordCount(), 1);
  EXPECT_EQ(ds.FieldByName("Name")->AsString(), "Осло");
  // A text that does not parse: a clear error, the old filter stays.
  EXPECT_THROW(ds.SetFilter("TourId >"), EDatabaseError);
  EXPECT_EQ(ds.Filter(), "TourId >= 2 and Name <> 'Вена'");
  // The filter is still on with its old text, so the refused one has changed neither the property
  // nor the records shown.
  EXPECT_EQ(ds.RecordCount(), 1);
  ds.SetFiltered(false);
  EXPECT_EQ(ds.RecordCount(), 3);
}

TEST(ClientDataSet, OpenFromProviderEditApply) {
  TpulClientDataSet server;
  MakeTours(server);
  for (const char* n : {"Рим", "Осло"}) AddTour(server, n, 10);
  // Opening through a provider needs packets, so the test is skipped and not failed when the
  // engine cannot make them.
  if (!PacketsAvailable(server)) GTEST_SKIP() << "engine packets are not installed yet";
  server.MergeChangeLog();
  auto provider = std::make_shared<TpulLocalAppServer>();
  // The provider is given the address of server, which is declared first and so is destroyed after
  // both the provider and ds.
  provider->AddProvider("Tours", &server);

  TpulClientDataSet ds;
  ds.SetAppServer(provider);
  ds.SetProviderName("Tours");
  ds.Open();
  EXPECT_EQ(ds.RecordCount(), 2);
  ds.Last();
  // Last stands on Осло. This edit and the insert below give ApplyUpdates a modified and a new
  // record to send in one delta.
  ds.Edit();
  ds.FieldByName("Name")->SetAsString("Осло-2");
  ds.Post();
  AddTour(ds, "Вена", 30);
  // The result is the number of errors. With none the client's log is emptied, which the next line
  // checks.
  EXPECT_EQ(ds.ApplyUpdates(0), 0);
  EXPECT_EQ(ds.ChangeCount(), 0);
  EXPECT_FALSE(provider->LastDelta.IsEmpty());
  // Both changes are looked up in the server's own dataset, because an empty client log alone
  // would not show that they arrived.
  EXPECT_TRUE(server.Locate("Name", Variant("Осло-2"), 0));
  EXPECT_TRUE(server.Locate("Name", Variant("Вена"), 0));
  EXPECT_EQ(ds.ApplyUpdates(0), 0);  // nothing to send: the provider is not called
}

TEST(ClientDataSet, IndexOrderAndKeyedSearches) {
  TpulClientDataSet ds;
  MakeTours(ds);
  for (const char* n : {"Рим", "Осло", "Вена", "Лион"}) AddTour(ds, n, 10);
  // The index field is matched without case too. From here records come in the order of Name,
  // while TourId still tells the order they were added in.
  ds.SetIndexFieldNames("name");
  std::vector<std::string> names;
  for (ds.First(); !ds.Eof(); ds.Next()) names.push_back(ds.FieldByName("Name")->AsString());
  EXPECT_EQ(names, (std::vector<std::string>{"Вена", "Лион", "Осло", "Рим"}));
  ds.First();
  EXPECT_TRUE(ds.Locate("Name", Variant("Осло"), 0));
  // Осло stands third in this order but was added second, so its key is 2.
  EXPECT_EQ(ds.FieldByName("TourId")->AsInteger(), 2);
  EXPECT_FALSE(ds.Locate("Name", Variant("Париж"), 0));
  EXPECT_EQ(ds.FieldByName("Name")->AsString(), "Осло");  // stays
  // Several result fields give an array in the order they are named: element 0 is TourId and
  // element 1 is Price.
  EXPECT_EQ(ds.Lookup("Name", Variant("Рим"), "TourId;Price").GetElement(0).AsInteger(), 1);
  // No match gives Null, not an error.
  EXPECT_TRUE(ds.Lookup("Name", Variant("Париж"), "TourId").IsNull());
  EXPECT_EQ(ds.FieldByName("Name")->AsString(), "Осло");  // Lookup never moves
  ds.SetIndexFieldNames("TourId");
  // KeyFieldsMarker takes the place of field names and means the key fields of the dataset, here
  // TourId.
  EXPECT_TRUE(ds.Locate(KeyFieldsMarker, Variant(3), 0));
  EXPECT_EQ(ds.FieldByName("Name")->AsString(), "Вена");
  // TourId is an integer and "x" cannot become one. That is an error, not a search without result,
  // and the current record stays.
  EXPECT_THROW(ds.Locate("TourId", Variant("x"), 0), EDatabaseError);  // a key that does not convert
  EXPECT_EQ(ds.FieldByName("Name")->AsString(), "Вена");
  // An unknown field is refused before the order in use is given up, so the index on TourId
  // remains.
  EXPECT_THROW(ds.SetIndexFieldNames("Nope"), EDatabaseError);
  EXPECT_EQ(ds.IndexFieldNames(), "TourId");
  ds.SetIndexFieldNames("");
  ds.Last();
  EXPECT_EQ(ds.FieldByName("Name")->AsString(), "Лион");
}

TEST(ClientDataSet, BlobStreamsAndSavedCursors) {
  TpulClientDataSet ds;
  MakeTours(ds);
  AddTour(ds, "Рим", 10);
  AddTour(ds, "Осло", 20);
  TField* notes = ds.FieldByName("Notes");
  // A stream for writing needs the dataset in an editing state. The constructor itself throws, so
  // no stream comes into being.
  EXPECT_THROW(TpulClientBlobStream(notes, bmWrite), EDatabaseError);  // browse state
  ds.Edit();
  {
    // The inner block ends the life of the stream before Post is called.
    TpulClientBlobStream out(notes, bmWrite);
    out.WriteBuffer("abc", 3);
  }
  ds.Post();
  {
    TpulClientBlobStream in(notes, bmRead);
    char buf[8] = {};
    // Eight bytes are asked for and three exist, so Read returns 3. The buffer starts zeroed,
    // which gives the text its end for the comparison.
    EXPECT_EQ(in.Read(buf, 8), 3);
    EXPECT_STREQ(buf, "abc");
  }
  notes->SetReadOnly(true);
  ds.Edit();
  // The dataset is editing this time, so the read-only flag of the field is the only reason left
  // for the refusal.
  EXPECT_THROW(TpulClientBlobStream(notes, bmWrite), EDatabaseError);
  ds.Cancel();
  notes->SetReadOnly(false);

  // Positions come back, also a cursor that stood before the first record.
  ds.Last();
  {
    // The position is taken in the constructor. MoveToBOF then moves the cursor beneath the
    // dataset, and Restore puts it back on the last record.
    TpulSaveDSCursorsObject saved(&ds);
    ds.DSCursor()->MoveToBOF();
    saved.Restore();
  }
  // Resync reads the records again from the cursor, so seeing Осло shows that the cursor itself
  // came back.
  ds.Resync();
  EXPECT_EQ(ds.FieldByName("Name")->AsString(), "Осло");
  ds.DSCursor()->MoveToBOF();
  // This time the saved position is before the first record. MoveRelative steps onto the first
  // one, and RestoreAndFree has to undo that step and empty the pointer it was given.
  auto saver = std::make_unique<TpulSaveDSCursorsObject>(&ds);
  ds.DSCursor()->MoveRelative(1);
  TpulSaveDSCursorsObject::RestoreAndFree(saver);
  EXPECT_FALSE(saver);
  EXPECT_EQ(ds.DSCursor()->GetCurrentRecord(nullptr), 8705);
}

TEST(ClientDataSet, SearchesThatNeverMove) {
  TpulClientDataSet ds;
  MakeTours(ds);
  for (const char* n : {"Рим", "Осло", "Вена"}) AddTour(ds, n, 10);
  ds.First();
  ds.Next();
  int scrolls = 0;
  // Attached after the two moves above, so the counter starts at zero on Осло, the second record.
  ds.AfterScroll = [&](TDataSet*) { ++scrolls; };
  struct Case {
    const char* Fields;
    Variant Key;
    TLocateOptions Options;
    bool Found;
  };
  // The pairs differ in one respect: the same key with and without the case option, and two-field
  // keys where both values must belong to one record. Key 1 is Рим, so 1 with Осло is not found.
  const std::vector<Case> cases = {
      {"Name", Variant("вена"), loCaseInsensitive, true},
      {"Name", Variant("вена"), 0, false},
      {"Name", Variant("Ве"), loPartialKey, true},
      {"TourId;Name", VarArrayOf({Variant(1), Variant("Рим")}), 0, true},
      {"TourId;Name", VarArrayOf({Variant(1), Variant("Осло")}), 0, false},
  };
  for (const auto& c : cases) EXPECT_EQ(ds.RecordExists(c.Fields, c.Key, c.Options), c.Found) << c.Fields;
  EXPECT_TRUE(ds.KeyExists(Variant(3), 0));
  Variant values;
  // ASSERT stops the test here when nothing is found, since the next line reads the values.
  ASSERT_TRUE(ds.LookupValues("Name", Variant("Рим"), "TourId;Price", 0, values));
  EXPECT_EQ(values.GetElement(0).AsInteger(), 1);
  EXPECT_EQ(ds.LookupByKey(Variant(3), "Name").AsString(), "Вена");
  // The question marks take the parameters in order. TourId > 1 leaves Осло and Вена, and the
  // second condition leaves Вена.
  ASSERT_TRUE(ds.LookupExpression("TourId > ? and Name <> ?", {Variant(1), Variant("Осло")}, "Name", 0, values));
  EXPECT_EQ(values.AsString(), "Вена");
  EXPECT_FALSE(ds.ExpressionExists("TourId > ?", {Variant(5)}, 0));
  // A text that does not parse throws and does not count as "not found".
  EXPECT_THROW(ds.ExpressionExists("TourId >", {}, 0), EDatabaseError);
  // The largest key is 3, so the same text is true for 2 and false for 5. Each call has to use its
  // own parameter and not the one given before.
  EXPECT_TRUE(ds.ExpressionExists("TourId > ?", {Variant(2)}, 0));
  EXPECT_FALSE(ds.ExpressionExists("TourId > ?", {Variant(5)}, 0));  // asked again: the same answer
  EXPECT_TRUE(ds.ExpressionExists("Name = ?", {Variant("вена")}, loCaseInsensitive));
  EXPECT_FALSE(ds.ExpressionExists("Name = ?", {Variant("вена")}, 0));
  EXPECT_EQ(ds.FieldByName("Name")->AsString(), "Осло");
  EXPECT_EQ(scrolls, 0);
  // One step from record 2 reaches Вена, which shows that the cursor stayed put and not just the
  // field values.
  ds.Next();
  EXPECT_EQ(ds.FieldByName("Name")->AsString(), "Вена");  // the cursor is where it was
  // The Locate calls do move when they succeed; after a failure the record stays.
  EXPECT_TRUE(ds.LocateExpression("Name = ?", {Variant("Рим")}, 0));
  EXPECT_EQ(ds.RecNo(), 1);
  EXPECT_FALSE(ds.LocateExpression("Name = ?", {Variant("Париж")}, 0));
  EXPECT_EQ(ds.RecNo(), 1);
  EXPECT_TRUE(ds.LocateByKey(Variant(2), 0));
  EXPECT_EQ(ds.FieldByName("Name")->AsString(), "Осло");
}

TEST(ClientDataSet, RecordsBySequenceNumber) {
  TpulClientDataSet ds;
  MakeTours(ds);
  for (const char* n : {"Рим", "Осло", "Вена"}) AddTour(ds, n, 10);
  // The inserts are merged so that the field change below is the one entry in the log and has an
  // original to return to.
  ds.MergeChangeLog();
  ds.First();
  EXPECT_EQ(ds.GetRecordValues(3, "Name").AsString(), "Вена");
  // Record 2 is changed without Edit, Post or a move: the dataset stands on record 1 throughout.
  ds.SetRecordValue(2, "Name", Variant("Берген"));
  EXPECT_EQ(ds.GetRecordValues(2, "TourId;Name").GetElement(1).AsString(), "Берген");
  // The old value is that of the original row, which is kept beside the changed one.
  EXPECT_EQ(ds.GetRecordOldValues(2, "Name").AsString(), "Осло");
  EXPECT_EQ(ds.RecNo(), 1);  // nothing moved
  EXPECT_THROW(ds.SetRecordValue(2, "Price", Variant("дорого")), EDatabaseError);
  // There are three records, so number 9 does not exist. This comes as the engine's error class,
  // EDBClient.
  EXPECT_THROW(ds.GetRecordValues(9, "Name"), EDBClient);
  EXPECT_EQ(ds.GetStoreRecordCount(), 4);  // the original of the changed record counts
  EXPECT_EQ(ds.GetStoreRecordValues(1, "Name").AsString(), "Рим");
  ds.Last();
  // Вена goes without a log entry, so the count of changes stays at 1 while the records drop from
  // 3 to 2.
  ds.DeleteRecordUnlogged();
  EXPECT_EQ(ds.RecordCount(), 2);
  EXPECT_EQ(ds.ChangeCount(), 1);  // only the field change is logged
}

namespace {
// A provider that refuses the first change of every apply.
struct RefusingServer : TpulLocalAppServer {
  // Ignores the delta and applies nothing to the registered dataset. It reports one error and
  // returns a packet with the message and the row of the delta it belongs to.
  Variant AS_ApplyUpdates(const std::string&, const Variant&, int32_t, int32_t& ErrorCount, Variant&) override {
    ErrorCount = 1;
    // The delta of one modified record: its original row, then the changed one the error names.
    return MakeErrorPacket({{2, "Запись заблокирована другим пользователем", 7}},
                           {{"TourId", "INTEGER"}, {"Name", "TEXT"}});
  }
};
}  // namespace

TEST(ClientDataSet, RefusedChangesAreReconciledAndKept) {
  TpulClientDataSet server;
  MakeTours(server);
  AddTour(server, "Рим", 10);
  server.MergeChangeLog();
  auto provider = std::make_shared<RefusingServer>();
  provider->AddProvider("Tours", &server);
  TpulClientDataSet ds;
  ds.SetAppServer(provider);
  ds.SetProviderName("Tours");
  ds.Open();
  ds.Edit();
  ds.FieldByName("Name")->SetAsString("Рим-2");
  ds.Post();
  std::string seen;
  // The handler finds action already set to raSkip and leaves it so, which keeps the refused
  // change in the log. It has to be attached before ApplyUpdates, which calls it.
  ds.OnReconcileError = [&](TpulCustomClientDataSet*, const EReconcileError& e, TUpdateKind kind, TReconcileAction& action) {
    seen = e.what();
    EXPECT_EQ(kind, ukModify);
    EXPECT_EQ(action, raSkip);
  };
  EXPECT_EQ(ds.ApplyUpdates(0), 1);
  EXPECT_EQ(seen, "Запись заблокирована другим пользователем");
  EXPECT_EQ(ds.ChangeCount(), 1);  // the refused change is still there
  EXPECT_EQ(ds.FieldByName("Name")->AsString(), "Рим-2");
}

namespace {
// A provider that answers the records of one city.
struct ClientCityServer : TpulLocalAppServer {
  // Owns one dataset for each city, with the value of the City parameter as key.
  std::map<int, std::unique_ptr<TpulClientDataSet>> ByCity;
  // Unpacks the client's parameters, picks the table by City and returns its packet with the
  // record count. An unknown city gives Null, which the client reports as a lost packet. The
  // provider name is not looked at, so "Hotels" needs no registration.
  Variant AS_GetRecords(const std::string&, int32_t, int32_t& RecsOut, int32_t, const std::string&, Variant& Params,
                        Variant&) override {
    TParams p;
    UnpackParams(Params, p, false);
    auto it = ByCity.find(p.ParamByName("City").AsInteger());
    if (it == ByCity.end()) return Variant::Null();
    RecsOut = it->second->RecordCount();
    return it->second->Data();
  }
};
}  // namespace

TEST(ClientDataSet, AppendedFetchesByParameter) {
  auto provider = std::make_shared<ClientCityServer>();
  for (int city : {1, 2}) {
    auto t = std::make_unique<TpulClientDataSet>();
    t->FieldDefs().Add("City", ftInteger);
    t->FieldDefs().Add("Hotel", ftString, 20);
    t->CreateDataSet();
    // City 1 gets two hotels, h10 and h11, and city 2 gets three, h20 to h22. The counts below
    // rest on these numbers.
    for (int i = 0; i < city + 1; ++i) {
      t->Append();
      t->FieldByName("City")->SetAsInteger(city);
      t->FieldByName("Hotel")->SetAsString("h" + std::to_string(city) + std::to_string(i));
      t->Post();
    }
    t->MergeChangeLog();
    provider->ByCity[city] = std::move(t);
  }
  TpulClientDataSet ds;
  ds.SetAppServer(provider);
  ds.SetProviderName("Hotels");
  // The parameter is made once in advance; each fetch sends its value of City to the server
  // through it.
  ds.Params().CreateParam(ftInteger, "City", ptInput);
  // The dataset is still closed, and the first append opens it.
  EXPECT_TRUE(ds.AppendRecordsByParam("City", Variant(1), false));
  EXPECT_TRUE(ds.Active());
  EXPECT_EQ(ds.RecordCount(), 2);
  EXPECT_TRUE(ds.AppendRecordsByParam("city", Variant(2), false));
  EXPECT_EQ(ds.RecordCount(), 5);
  // The value 2 has been fetched already, so the call returns false and adds nothing. The last
  // argument, when true, forces a new fetch.
  EXPECT_FALSE(ds.AppendRecordsByParam("City", Variant(2), false));
  EXPECT_TRUE(ds.AppendRecordsByParam("City", Variant(2), true));  // fetched again, not doubled
  EXPECT_EQ(ds.RecordCount(), 5);
  EXPECT_EQ(ds.ChangeCount(), 0);
  // The two records of city 1 go and its value is forgotten, which leaves 2 as the one remembered
  // value.
  ds.RemoveRecordsByParam("City", Variant(1));
  EXPECT_EQ(ds.RecordCount(), 3);
  EXPECT_EQ(ds.AppendedValues().size(), 1u);
  try {
    ds.AppendRecordsByParam("City", Variant(9), false);
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Потерян провайдер данных или пакет данных");
  }
  EXPECT_EQ(ds.AppendedValues().size(), 1u);  // a failed fetch remembers nothing
  ds.ClearAppendedRecords();
  EXPECT_EQ(ds.RecordCount(), 0);
}

TEST(ClientDataSet, MultiLanguageColumnsTravelWithThePacket) {
  TpulClientDataSet ds;
  ds.FieldDefs().Add("Id", ftInteger);
  ds.FieldDefs().Add("NameChanged", ftInteger);
  ds.AddMultiLanguageFieldDef("Name_multilanguage", 100, false);
  ds.CreateDataSet();
  // The dataset makes the special field class for this definition. The cast checks that, and the
  // language calls below need the class.
  auto* name = dynamic_cast<TpulMultiLanguageField*>(ds.FieldByName("Name_multilanguage"));
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->MLSize(), 100);
  // The language is chosen on the field first; the assignment and the reading below then work on
  // the Russian text.
  name->SetLanguage(LanguageCodeToId("RUS"));
  ds.Append();
  name->SetAsString("Рим");
  ds.Post();
  EXPECT_EQ(name->AsString(), "Рим");

  TpulClientDataSet copy;
  copy.SetData(ds.Data());
  // The second dataset has no definitions of its own, so the packet must carry enough to make the
  // same field class again.
  auto* copied = dynamic_cast<TpulMultiLanguageField*>(copy.FieldByName("name_multilanguage"));
  ASSERT_NE(copied, nullptr);
  // The text is taken out of the raw value by language id, so no language has to be set on the
  // copied field.
  EXPECT_EQ(GetMLText(copied->AsVariant(), LanguageCodeToId("RUS")), u"Рим");
}

TEST(ClientDataSet, ExpressionsFollowAReshapedStore) {
  // The same condition on a store made again with its fields in another order and of other types.
  TpulClientDataSet ds;
  ds.FieldDefs().Add("Code", ftInteger);
  ds.FieldDefs().Add("Name", ftString, 20);
  ds.CreateDataSet();
  ds.Append();
  ds.FieldByName("Code")->SetAsInteger(7);
  ds.FieldByName("Name")->SetAsString("Рим");
  ds.Post();
  EXPECT_TRUE(ds.ExpressionExists("Name = ?", {Variant("Рим")}, 0));
  // Both conditions run on the first layout, where Code is the first field and a number. Anything
  // kept from them no longer fits the store made below.
  EXPECT_TRUE(ds.ExpressionExists("Code = 7", {}, 0));
  ds.Close();
  ds.FieldDefs().Clear();
  ds.FieldDefs().Add("Name", ftString, 20);
  ds.FieldDefs().Add("Code", ftString, 10);
  ds.CreateDataSet();
  ds.Append();
  ds.FieldByName("Name")->SetAsString("Осло");
  ds.FieldByName("Code")->SetAsString("7");
  ds.Post();
  // The new store holds Осло alone and has Name in first place, so a result kept from before or a
  // lookup by the old field position would show here.
  EXPECT_FALSE(ds.ExpressionExists("Name = ?", {Variant("Рим")}, 0));
  EXPECT_TRUE(ds.ExpressionExists("Name = ?", {Variant("Осло")}, 0));
  // Code is a text now, so the condition compares it with a quoted value.
  EXPECT_TRUE(ds.ExpressionExists("Code = '7'", {}, 0));
}
