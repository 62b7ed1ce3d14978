// Records read and written by sequence number or store record number without moving, the edit
// buffer written into the store, unlogged deletes and save points.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/ExprParser.h"
#include "engine/oxFieldTypes.h"
#include "clientdata/pulDBClient.h"

namespace {

// Three merged records with the first one current. Id is not written here: an appended record gets
// its key from the dataset when none is given, which the save point test relies on. Prices of 100,
// 200 and 300 make Twice 200, 400 and 600, so a value read from the wrong record shows at once.
struct Tours : TpulClientDataSet {
  Tours() {
    FieldDefs().Add("Id", ftInteger).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
    FieldDefs().Add("Name", ftString, 20);
    FieldDefs().Add("Price", ftInteger);
    CreateDataSet();
    auto twice = std::make_unique<TIntegerField>();
    twice->SetFieldName("Twice");
    // Being calculated, Twice has no column in the store. Its value exists only where OnCalcFields
    // has been run for a record, so reading it for a record that is not current needs that
    // calculation too.
    twice->SetFieldKind(fkCalculated);
    AddField(std::move(twice));
    OnCalcFields = [](TDataSet* Ds) {
      // A blank price leaves Twice unset instead of giving it a number.
      if (!Ds->FieldByName("Price")->IsNull())
        Ds->FieldByName("Twice")->SetAsInteger(Ds->FieldByName("Price")->AsInteger() * 2);
    };
    for (auto [name, price] : {std::pair{"Рим", 100}, {"Осло", 200}, {"Вена", 300}}) {
      Append();
      FieldByName("Name")->SetAsString(name);
      FieldByName("Price")->SetAsInteger(price);
      Post();
    }
    // Merging brings the change count to 0 and makes these prices the old values that later edits
    // are compared with.
    MergeChangeLog();
    First();
  }
};

}  // namespace

TEST(RecordAccess, ValuesOfAnyRecordWithItsCalculatedFields) {
  Tours t;
  EXPECT_EQ(t.GetRecordValues(3, "Twice").AsInteger(), 600);
  // Two fields stand before the null, so the array has two elements and Id behind it is left out.
  // The second element is Twice of record 2: 200 * 2 = 400.
  const Variant v = t.GetRecordFieldValues(2, {t.FieldByName("Name"), t.FieldByName("Twice"), nullptr, t.FieldByName("Id")});
  ASSERT_TRUE(v.IsArray());
  EXPECT_EQ(VarArrayHighBound(v, 1) - VarArrayLowBound(v, 1), 1);  // the list ends at the null
  EXPECT_EQ(v.GetElement(VarArrayLowBound(v, 1) + 1).AsInteger(), 400);
  EXPECT_EQ(t.RecNo(), 1);
  EXPECT_EQ(t.FieldByName("Twice")->AsInteger(), 200);  // the current record keeps its values
  // During an edit the stored values are read, not the edited ones.
  t.Edit();
  t.FieldByName("Price")->SetAsInteger(150);
  EXPECT_EQ(t.GetRecordValues(1, "Price").AsInteger(), 100);
  EXPECT_EQ(t.FieldByName("Price")->AsInteger(), 150);
  t.Post();
  // Posting has put 150 into the store, so the calculation now gives 300, while the old value
  // stays 100.
  EXPECT_EQ(t.GetRecordValues(1, "Twice").AsInteger(), 300);
  EXPECT_EQ(t.GetRecordOldValues(1, "Price").AsInteger(), 100);  // as fetched
  t.Append();
  t.FieldByName("Price")->SetAsInteger(50);
  t.Post();
  EXPECT_EQ(t.GetRecordFieldValue(t.RecNo(), "Price").AsInteger(), 50);  // a new record: its own
  // There are four records by now, so 9 is out of range and raises an error. A closed dataset
  // answers with Null instead.
  EXPECT_THROW(t.GetRecordValues(9, "Name"), EDBClient);
  TpulClientDataSet closed;
  EXPECT_TRUE(closed.GetRecordValues(1, "Name").IsNull());
}

TEST(RecordAccess, StoreRecordsAndTheirDisplayTexts) {
  Tours t;
  t.FieldByName("Price")->SetDisplayFormat("0.00");
  // Two fields give an array of texts. With a single field, as for Twice below, the bare value
  // comes back.
  const Variant texts = t.GetStoreRecordDisplayTexts(2, {t.FieldByName("Name"), t.FieldByName("Price")});
  EXPECT_EQ(texts.GetElement(VarArrayLowBound(texts, 1)).AsString(), "Осло");
  t.Next();
  const std::string shown = t.FieldByName("Price")->DisplayText();  // as the record itself shows it
  t.First();
  EXPECT_EQ(texts.GetElement(VarArrayLowBound(texts, 1) + 1).AsString(), shown);
  // The plain number would read 200, so a different text proves that the display format was
  // applied.
  EXPECT_NE(shown, "200");
  EXPECT_EQ(t.GetStoreRecordValues(3, {t.FieldByName("Twice")}).AsInteger(), 600);
  EXPECT_THROW(t.GetStoreRecordValues(4, "Name"), EDBClient);
  // Without a filter or an index the view and the store number their records alike. A missing
  // cursor gives -1 whatever number is passed.
  EXPECT_EQ(t.CursorRecNoToStoreRecNo(t.DSCursor(), 2), 2);
  EXPECT_EQ(t.CursorRecNoToStoreRecNo(nullptr, 7), -1);
  EXPECT_EQ(t.CursorRecNoToStoreRecNo(nullptr, -1), -1);
}

TEST(RecordAccess, WritingARecordThatLeavesTheViewKeepsTheValueAndSaysSo) {
  Tours t;
  // Prices 100 and 200 pass the filter and 300 does not, so the view holds two records.
  t.SetFilter("Price < 250");
  t.SetFiltered(true);
  t.First();
  ASSERT_EQ(t.RecordCount(), 2);
  try {
    // 900 fails the filter, so record 2 drops out of the view. The error reports that only after
    // the value was written: the lookup without the filter finds 900.
    t.SetRecordValue(2, "Price", Variant(int32_t(900)));
    ADD_FAILURE();
  } catch (const EDatabaseError& E) {
    EXPECT_NE(std::string(E.what()).find("изменению количества записей"), std::string::npos);
  }
  EXPECT_EQ(t.RecordCount(), 1);
  EXPECT_EQ(t.RecNo(), 1);
  t.SetFiltered(false);
  EXPECT_EQ(t.Lookup("Name", Variant("Осло"), "Price").AsInteger(), 900);
  // The current record being edited cannot be written behind the edit's back.
  t.First();
  t.Edit();
  EXPECT_THROW(t.SetRecordValue(1, "Price", Variant(int32_t(1))), EDatabaseError);
  // The edit has to end here, since the write below addresses a record while the dataset is
  // browsing.
  t.Cancel();
  // A visible record other than the current one is written and the current stays.
  t.SetRecordValue(3, "Name", Variant("Прага"));
  EXPECT_EQ(t.RecNo(), 1);
  EXPECT_EQ(t.GetRecordValues(3, "Name").AsString(), "Прага");
}

TEST(RecordAccess, InsertedValueStandsInABlankRecord) {
  Tours t;
  t.Last();  // the last record read fills the dataset's buffers
  // The buffers still hold the last record, with its price of 300. The new record must start blank
  // all the same: only Name is given, and even the key stays null.
  t.InsertRecordValue("Name", Variant("Берлин"));
  EXPECT_EQ(t.RecordCount(), 4);
  EXPECT_EQ(t.FieldByName("Name")->AsString(), "Вена");  // the current record stays
  ASSERT_TRUE(t.Locate("Name", Variant("Берлин"), 0));
  EXPECT_TRUE(t.FieldByName("Price")->IsNull());
  EXPECT_TRUE(t.FieldByName("Id")->IsNull());
  // A calculated field has no place in the store, so there is nothing to insert its value into.
  EXPECT_THROW(t.InsertRecordValue("Twice", Variant(int32_t(1))), EDatabaseError);
  TpulClientDataSet closed;
  EXPECT_THROW(closed.InsertRecordValue("Name", Variant("x")), EDatabaseError);
}

TEST(RecordAccess, PostToStoreKeepsTheEditGoing) {
  Tours t;
  t.Append();
  t.FieldByName("Id")->SetAsInteger(10);
  t.FieldByName("Name")->SetAsString("Мадрид");
  // The appended record is now in the store, so the state turns from insert to edit. The Post
  // below then updates that record instead of adding another, and the count stays at 4.
  t.PostToStore();
  EXPECT_EQ(t.State(), dsEdit);
  EXPECT_EQ(t.RecordCount(), 4);
  EXPECT_EQ(t.GetRecordValues(t.RecNo(), "Name").AsString(), "Мадрид");
  t.FieldByName("Price")->SetAsInteger(70);
  t.Post();
  EXPECT_EQ(t.RecordCount(), 4);
  EXPECT_EQ(t.Lookup("Id", Variant(int32_t(10)), "Price").AsInteger(), 70);
  // An edit written into the store and then cancelled keeps what was written.
  t.First();
  t.Edit();
  t.FieldByName("Name")->SetAsString("Рим-2");
  t.PostToStore();
  EXPECT_EQ(t.State(), dsEdit);
  EXPECT_EQ(t.GetRecordValues(1, "Name").AsString(), "Рим-2");
  // Cancel goes back to what PostToStore wrote, not to the values from before the edit.
  t.Cancel();
  EXPECT_EQ(t.FieldByName("Name")->AsString(), "Рим-2");
  EXPECT_THROW(t.PostToStore(), EDatabaseError);  // not editing
}

TEST(RecordAccess, UnloggedDeleteWorksOnAReadOnlyStore) {
  Tours t;
  // One logged change comes first, so the count of 1 shows both that the delete was not logged (2)
  // and that the log was not emptied (0).
  t.Edit();
  t.FieldByName("Price")->SetAsInteger(1);
  t.Post();
  ASSERT_EQ(t.ChangeCount(), 1);
  ASSERT_EQ(t.DSBase()->SetProp(dspropREADONLY, 1), 0);
  t.Last();
  t.DeleteRecordUnlogged();
  EXPECT_EQ(t.RecordCount(), 2);
  EXPECT_EQ(t.ChangeCount(), 1);
  // Change logging and the read-only property must stand as they did before the delete.
  EXPECT_TRUE(t.IsChangeLogging());
  int32_t readOnly = 0;
  t.DSBase()->GetProp(dspropREADONLY, &readOnly);
  EXPECT_NE(readOnly, 0);
  TpulClientDataSet closed;
  EXPECT_THROW(closed.IsChangeLogging(), EDatabaseError);
  EXPECT_THROW(closed.DeleteRecordUnlogged(), EDatabaseError);
}

TEST(RecordAccess, SavePointsRollBackAndStartKeysAgain) {
  Tours t;
  const int32_t start = t.SavePoint();
  t.RestoreSavePoint(start);  // the current one: nothing happens
  EXPECT_EQ(t.RecordCount(), 3);
  t.Append();
  t.FieldByName("Name")->SetAsString("Лиссабон");
  t.Post();
  // Kept to compare with the key given after the rollback. Both appended records are gone by then,
  // so the next one gets this same key again.
  const Variant firstKey = t.FieldByName("Id")->AsVariant();
  t.Append();
  t.FieldByName("Name")->SetAsString("Порту");
  t.Post();
  EXPECT_EQ(t.RecordCount(), 5);
  t.RestoreSavePoint(start);
  EXPECT_EQ(t.RecordCount(), 3);
  EXPECT_EQ(t.ChangeCount(), 0);
  t.Append();
  t.Post();
  EXPECT_EQ(t.FieldByName("Id")->AsVariant().AsInt64(), firstKey.AsInt64());  // counted from what is left
}

TEST(RecordAccess, BookmarksOfRecordsGoneAreNotValidAndNothingMoves) {
  Tours t;
  t.Next();
  const TBookmark second = t.GetBookmark();
  EXPECT_TRUE(t.BookmarkValid(second));
  // The record after the deleted one becomes current, still at position 2. The checks below run
  // after BookmarkValid to show that testing a dead bookmark leaves the position alone.
  t.Delete();
  EXPECT_EQ(t.FieldByName("Name")->AsString(), "Вена");
  EXPECT_FALSE(t.BookmarkValid(second));
  EXPECT_EQ(t.FieldByName("Name")->AsString(), "Вена");
  EXPECT_EQ(t.RecNo(), 2);
  EXPECT_FALSE(t.BookmarkValid(TBookmark("short")));
}

TEST(RecordAccess, AReadOnlyDatasetRefusesEditsButNotRecordWrites) {
  Tours t;
  // Read-only bars the edit state, while SetRecordValue writes by record number without entering
  // it.
  t.SetReadOnly(true);
  EXPECT_FALSE(t.CanModify());
  EXPECT_THROW(t.Edit(), EDatabaseError);
  t.SetRecordValue(2, "Price", Variant(int32_t(250)));
  EXPECT_EQ(t.GetRecordValues(2, "Price").AsInteger(), 250);
}

TEST(RecordAccess, AFailedConstraintGivesItsOwnMessage) {
  Tours t;
  t.SetName("Tours");
  // A record rule of the store: the price must be positive.
  const std::vector<uint8_t> expr = CompileFilterExpression("Price > 0", [](std::string_view Name, TExprFieldInfo& Info) {
    if (Name != "Price") return false;
    // Fields count from 1 in the order they were defined: Id, Name, Price.
    Info.FieldNo = 3;
    Info.FieldType = uint16_t(fldINT32);
    Info.Size = 4;
    return true;
  });
  const std::string message = "Цена должна быть больше нуля";
  // The rule is a nine-byte head, the message, then the compiled expression. The first four bytes
  // of the head hold the message length in bytes, not in letters, and the others stay zero.
  std::vector<uint8_t> rule(9);
  const uint32_t length = uint32_t(message.size());
  std::memcpy(rule.data(), &length, 4);
  rule.insert(rule.end(), message.begin(), message.end());
  rule.insert(rule.end(), expr.begin(), expr.end());
  ASSERT_EQ(t.DSBase()->AddOptParameter(0, "BDERECORD_X", MakeTypeWord(dsfldBYTES, 4), uint32_t(rule.size()), rule.data()), 0);
  t.Edit();
  t.FieldByName("Price")->SetAsInteger(-5);
  try {
    t.Post();
    ADD_FAILURE();
  } catch (const EDBClient& E) {
    // The dataset's name is put before the message, which is why the test names it first.
    EXPECT_EQ(std::string(E.what()), "Tours: " + message);
  }
  // The refused Post leaves the edit open, so it takes a Cancel to bring back the price of 100.
  t.Cancel();
  EXPECT_EQ(t.FieldByName("Price")->AsInteger(), 100);
}

TEST(RecordAccess, SavedCursorPositionsComeBack) {
  Tours t;
  IDSCursor* c = t.DSCursor();
  ASSERT_EQ(c->MoveToBOF(), 0);
  {
    TpulSaveDSCursorsObject saved(&t);
    // Moves the cursor away so that Restore has something to undo. Had it stayed on record 2, the
    // step by one below would end on 3 instead of 1.
    c->MoveToSeqNo(2);
    saved.Restore();
  }
  EXPECT_EQ(c->MoveRelative(1), 0);  // it stood before the first record
  uint32_t seq = 0;
  c->GetSequenceNumber(seq);
  EXPECT_EQ(seq, 1u);
  // A cursor on a crack gets its no-current-record flag back.
  ASSERT_EQ(c->MoveToSeqNo(3), 0);
  ASSERT_EQ(c->SetProp(curpropNOCURRENTRECORD, 1), 0);
  auto saver = std::make_unique<TpulSaveDSCursorsObject>(&t);
  int32_t crack = 0;
  c->GetProp(curpropNOCURRENTRECORD, &crack);
  EXPECT_EQ(crack, 0);  // cleared while saved
  c->MoveToSeqNo(1);
  // Restores the position and empties the pointer passed in, so the saver cannot be used a second
  // time.
  TpulSaveDSCursorsObject::RestoreAndFree(saver);
  EXPECT_EQ(saver, nullptr);
  c->GetProp(curpropNOCURRENTRECORD, &crack);
  EXPECT_NE(crack, 0);
  c->SetProp(curpropNOCURRENTRECORD, 0);
  c->GetSequenceNumber(seq);
  EXPECT_EQ(seq, 3u);
}
