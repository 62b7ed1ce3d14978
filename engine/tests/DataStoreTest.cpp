/*
 * Checks the store that holds the records: its field layout, properties, optional parameters,
 * indexes, reset and error codes, and the form in which values go in and out. Most tests build a
 * TTestTable and look at the stored bytes directly through RecordAt, FieldValue and
 * FieldIndicator. Others write and read a value through the cursor to see what the store made of
 * it. Failures are expected to come back as result codes, with the store left in a usable state.
 */
#include "engine/tests/EngineTestUtil.h"
#include "engine/oxBcd.h"

TEST(EngineStore, RecordLayout) {
  auto s = TDSBase::New();
  DSFLDDesc f[] = {MakeField("S", fldZSTRING, 10), MakeField("I", fldINT32)};
  ASSERT_EQ(s->Create(1, f, "X"), 0);
  // A string of 10 takes 11 bytes with its terminator. The indicator is at offset 5 and the value
  // at 6, so the record ends at 6 + 11 = 17.
  EXPECT_EQ(s->Field(1).iFldLen, 11u);
  EXPECT_EQ(s->Field(1).iNullOffsInRec, 5u);
  EXPECT_EQ(s->Field(1).iFldOffsInRec, 6u);
  EXPECT_EQ(s->RecordSize(), 17u);
  // A new field goes at the end of the record: indicator at 17, value from 18, size 18 + 4 = 22.
  // Its description gave no width, and the store fills in 4.
  ASSERT_EQ(s->AddField(f[1]), 0);
  EXPECT_EQ(s->Field(2).iNullOffsInRec, 17u);
  EXPECT_EQ(s->Field(2).iFldOffsInRec, 18u);
  EXPECT_EQ(s->RecordSize(), 22u);
  EXPECT_EQ(s->Field(2).iUnits1, 4);
  EXPECT_EQ(s->Field(2).iFieldID, 2);
  DSProps p;
  ASSERT_EQ(s->GetProps(p), 0);
  EXPECT_STREQ(p.szName, "X");
  // Packed members are read by value: the assertions bind references.
  EXPECT_EQ(int32_t(p.iFields), 2);
  EXPECT_EQ(int32_t(p.iBookMarkSize), 20);
  // A store without indexes of its own already counts two, the built-in orders.
  EXPECT_EQ(int32_t(p.iIndexes), 2);
}

TEST(EngineStore, AddingAFieldBlanksItInStoredRecords) {
  TTestTable t;
  ASSERT_EQ(t.Insert(1, "one"), 0);
  // Records grow when a field is added. The table's Buf keeps its old length, so from here the
  // record is read straight from the store.
  ASSERT_EQ(t.Store->AddField(MakeField("B", fldBCD, 10, 2)), 0);
  const uint8_t* r = t.Store->RecordAt(0);
  // Blank in its indicator, the new value is still a well-formed BCD that reads as 0, and the
  // older fields keep their contents.
  EXPECT_EQ(t.Store->FieldIndicator(r, 3), dsIndBlank);
  TBcd v;
  std::memcpy(&v, t.Store->FieldValue(r, 3), sizeof v);
  EXPECT_EQ(BcdToStr(v), "0");
  int32_t id;
  EXPECT_EQ(t.Store->ReadFieldValue(r, 1, &id), 0u);
  EXPECT_EQ(id, 1);
}

TEST(EngineStore, RefusedFieldTypesLeaveAnEmptyStore) {
  for (int32_t type : {14, 24, 0, 16, 22, int32_t(fldADT), int32_t(fldARRAY)}) {
    auto s = TDSBase::New();
    // The good field comes first, so the refusal arrives when one field has already been
    // described. None of it may stay behind.
    DSFLDDesc f[] = {MakeField("A", fldINT32), MakeField("X", type, 4)};
    EXPECT_EQ(s->Create(2, f, "N"), 12289) << type;
    EXPECT_EQ(s->FieldCount(), 0u);
    EXPECT_EQ(s->Name(), "");
  }
}

TEST(EngineStore, Properties) {
  TTestTable t;
  // A marker value: property 4 answers success without writing to it.
  int32_t v = 12345;
  EXPECT_EQ(t.Store->GetProp(4, &v), 0);
  EXPECT_EQ(v, 12345);
  EXPECT_EQ(t.Store->SetProp(13, 1), 12290);
  EXPECT_EQ(t.Store->SetProp(30, 1), 12289);
  EXPECT_EQ(t.Store->GetProp(dspropLOGCHANGES, &v), 0);
  // On is reported as -1 and off as 0.
  EXPECT_EQ(v, -1);
  EXPECT_EQ(t.Store->SetProp(dspropLOGCHANGES, 0x100), 0);  // only the low byte counts
  t.Store->GetProp(dspropLOGCHANGES, &v);
  EXPECT_EQ(v, 0);
  t.Store->GetProp(dspropDATAHASCHANGED, &v);
  EXPECT_EQ(v, -1);
  t.Store->GetProp(dspropDETAILSWANTED, &v);
  EXPECT_EQ(v, -1);
  TDSBase* self = nullptr;
  t.Store->GetProp(dspropSELF, &self);
  EXPECT_EQ(self, t.Store.get());
  ASSERT_EQ(t.Insert(7, "seven"), 0);
  union {
    int32_t No;
    uint8_t* Rec;
  } arg{};
  // The same storage carries the record number in and the record's address out, so the number has
  // to be set again before each call. Numbers start at 1: number 1 is RecordAt(0).
  arg.No = 1;
  ASSERT_EQ(t.Store->GetProp(dspropGETRECORDBYNUMBER, &arg), 0);
  EXPECT_EQ(arg.Rec, t.Store->RecordAt(0));
  arg = {};
  arg.No = 2;
  EXPECT_EQ(t.Store->GetProp(dspropGETRECORDBYNUMBER, &arg), 8710);
}

TEST(EngineStore, OptionalParameters) {
  TTestTable t;
  int32_t lcid = 1049;
  ASSERT_EQ(t.Store->AddOptParameter(0, "LCID", MakeTypeWord(dsfldINT, 4), 4, &lcid), 0);
  // The length of 5 counts the terminator of the text.
  ASSERT_EQ(t.Store->AddOptParameter(2, "SUBTYPE", MakeTypeWord(dsfldZSTRING, 2) | dsVaryingFldType, 5, "Text"), 0);
  const char* name = "lcid";
  uint32_t type, len;
  const void* value;
  // With 0 as the first argument the parameter is looked up by key and name, and case matters. A
  // nonzero first argument is a position counted from 1, and the name is then an output.
  EXPECT_EQ(t.Store->GetOptParameter(0, 0, name, type, len, value), 11522);
  name = "LCID";
  ASSERT_EQ(t.Store->GetOptParameter(0, 0, name, type, len, value), 0);
  EXPECT_EQ(*static_cast<const int32_t*>(value), 1049);
  name = "SUBTYPE";
  ASSERT_EQ(t.Store->GetOptParameter(0, 2, name, type, len, value), 0);
  EXPECT_EQ(len, 5u);
  EXPECT_STREQ(static_cast<const char*>(value), "Text");
  ASSERT_EQ(t.Store->GetOptParameter(2, 0, name, type, len, value), 0);
  EXPECT_STREQ(name, "SUBTYPE");
  EXPECT_EQ(t.Store->DropOptParameter(0, "LCID"), 0);
  name = "LCID";
  EXPECT_EQ(t.Store->GetOptParameter(0, 0, name, type, len, value), 11522);
}

TEST(EngineStore, ResetKeepsStructureAndRestartsRecordIds) {
  TTestTable t;
  ASSERT_EQ(t.Store->CreateIndex(MakeIndex("BYNAME", {2})), 0);
  t.Insert(1, "a");
  t.Insert(2, "b");
  ASSERT_EQ(t.Store->Reset(), 0);
  EXPECT_EQ(t.RecordsInStore(), 0);
  EXPECT_EQ(t.Changes(), 0);
  EXPECT_EQ(t.Store->FieldCount(), 2u);
  // The two built-in orders and BYNAME, which survives the reset.
  EXPECT_EQ(t.Store->IndexDescs().size(), 3u);
  t.Insert(3, "c");
  // Ids were at 1 after the two earlier inserts and start again from 0. The cursor opened before
  // the reset goes on working.
  EXPECT_EQ(TDSBase::RecId(t.Store->RecordAt(0)), 0);
  EXPECT_EQ(t.Ids(), std::vector<int32_t>({3}));
}

TEST(EngineStore, ErrorStringsAndGuardedFailures) {
  TTestTable t;
  std::string text;
  ASSERT_EQ(t.Store->GetErrorString(8706, text), 0);
  EXPECT_EQ(text, "End of table");
  // Bad arguments come back as codes, never as exceptions.
  EXPECT_EQ(t.Cursor->PutField(t.Buf.data(), 99, "x"), 9986);
  EXPECT_EQ(t.Cursor->GetField(nullptr, 1, nullptr, *reinterpret_cast<uint32_t*>(t.Buf.data())), 9986);
  EXPECT_EQ(t.Store->PutBlank(nullptr, 5, 1, 1), 8710);
}

TEST(EngineStore, StringValuesAreCutOnCharacterBoundaries) {
  TTestTable t({MakeField("ID", fldINT32), MakeField("NAME", fldZSTRING, 5)});
  t.Cursor->InitRecord(t.Buf.data());
  t.Cursor->PutField(t.Buf.data(), 2, "абв");  // 6 bytes into 5
  // Room for the five bytes of the field and a terminator. Each letter takes two bytes, so a plain
  // cut at five would split the third one; the store keeps two whole letters, four bytes.
  char out[6] = {};
  uint32_t ind;
  t.Cursor->GetField(t.Buf.data(), 2, out, ind);
  // A shortened string is an ordinary value, not a blank one.
  EXPECT_EQ(ind, 0u);
  EXPECT_STREQ(out, "аб");
}

TEST(EngineStore, DateValuesGoOutInEightBytes) {
  TTestTable t({MakeField("D", fldDATE)});
  t.Cursor->InitRecord(t.Buf.data());
  int32_t day = 693594;
  t.Cursor->PutField(t.Buf.data(), 1, &day);
  uint8_t out[8];
  // Filled with a pattern so that the zero in the upper half proves those four bytes were written.
  // A caller's buffer for a date therefore needs eight bytes, although the day number fits in
  // four.
  std::memset(out, 0xAA, 8);
  uint32_t ind;
  t.Cursor->GetField(t.Buf.data(), 1, out, ind);
  int32_t lo, hi;
  std::memcpy(&lo, out, 4);
  std::memcpy(&hi, out + 4, 4);
  EXPECT_EQ(lo, 693594);
  EXPECT_EQ(hi, 0);
}
