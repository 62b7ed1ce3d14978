// Loading packets that are damaged, unusual or too large: nothing of a refused packet stays, texts
// are cut on character boundaries, widths and records have limits, and what the store writes it
// reads back (nested tables last, their dataset flags).
#include "engine/tests/EngineTestUtil.h"

#include "engine/DSPackets.h"
#include "engine/DSPacketServices.h"
#include "engine/DSWriter.h"

#include <initializer_list>
#include <utility>

namespace {

class PacketLoad : public ::testing::Test {
protected:
  void SetUp() override { RegisterEnginePacketServices(); }
  void TearDown() override { UnregisterDSPacketServices(); }
};

DSDataPacketFldDesc Column(const char* Name, uint32_t TypeWord) {
  DSDataPacketFldDesc d{};
  std::memcpy(d.szFieldName, Name, std::strlen(Name));
  d.iFieldType = TypeWord;
  return d;
}

constexpr uint32_t twString1 = 0x00490001;   // string, 1-byte prefix
constexpr uint32_t twWide2 = 0x004A0002;     // wide string, 2-byte prefix
constexpr uint32_t twInt32 = 0x00010004;
constexpr uint32_t twBcd = 0x00050022;

void Width(TDSWriter& W, int32_t Value, const char* Name = "WIDTH") {
  ASSERT_EQ(W.AddAttribute(0, Name, twInt32, 4, &Value), 0);
}

// A packet of one column with a WIDTH and one row holding Value.
std::vector<uint8_t> OneValuePacket(uint32_t TypeWord, int32_t WidthValue, const std::string& Value) {
  TDSWriter W;
  W.Init_Sequential(1, 1);
  W.AddColumnDesc(Column("V", TypeWord));
  Width(W, WidthValue);
  uint8_t Status = 0;
  W.PutField(0, 1, &Status);
  W.PutField(0, uint32_t(Value.size()), Value.data());
  std::vector<uint8_t> P;
  W.GetDataPacketBytes(P);
  return P;
}

// A packet of ID and NAME rows (status, id) named Name, with the change log Log (one entry).
std::vector<uint8_t> LoggedPacket(const uint8_t (&Log)[16], std::initializer_list<std::pair<uint8_t, int32_t>> Rows,
                                  const char* Name) {
  TDSWriter W;
  W.Init_Sequential(1, uint32_t(Rows.size()));
  W.AddColumnDesc(Column("ID", twInt32));
  W.AddColumnDesc(Column("NAME", twString1));
  Width(W, 20);
  W.AddAttribute(1, "CHANGE_LOG", 0x008B000C, sizeof Log, Log);
  for (auto [Status, Id] : Rows) {
    W.PutField(0, 1, &Status);
    W.PutField(0, 4, &Id);
    W.PutField(0, uint32_t(std::strlen(Name)), Name);
  }
  std::vector<uint8_t> P;
  W.GetDataPacketBytes(P);
  return P;
}

DBResult LoadCode(TDSBase& S, const std::vector<uint8_t>& P) {
  try {
    return LoadStore(S, P.data(), P.size());
  } catch (const EOXDBError& E) {
    return E.ErrorCode();
  }
}

std::vector<uint8_t> Stream(TDSBase& S) {
  std::vector<uint8_t> P;
  StreamStore(S, P);
  return P;
}

}  // namespace

TEST_F(PacketLoad, TextsLongerThanTheirWidthAreCutOnACharacterBoundary) {
  const std::string Smile("\x3D\xD8\x00\xDE", 4);  // U+1F600 as UTF-16: a surrogate pair
  struct Case {
    uint32_t TypeWord;
    int32_t Width;
    std::string Value, Stored;
  } Cases[] = {
      {twString1, 5, "ЖЖЖ", "ЖЖ"},                       // 6 bytes into 5: not half a letter
      {twString1, 6, "ЖЖЖ", "ЖЖЖ"},
      {twString1, 3, "abcd", "abc"},
      {twWide2, 5, std::string("a\0b\0c\0", 6), std::string("a\0b\0", 4)},  // whole code units
      {twWide2, 4, std::string("a\0", 2) + Smile, std::string("a\0", 2)},  // not half a pair
      {twWide2, 6, std::string("a\0", 2) + Smile, std::string("a\0", 2) + Smile},
  };
  for (const Case& C : Cases) {
    auto S = TDSBase::New();
    std::vector<uint8_t> P = OneValuePacket(C.TypeWord, C.Width, C.Value);
    ASSERT_EQ(LoadCode(*S, P), 0) << C.Value;
    const uint8_t* V = S->FieldValue(S->Records()[0], 1);
    std::string Stored = C.TypeWord == twString1 ? std::string(reinterpret_cast<const char*>(V))
                                                 : std::string(reinterpret_cast<const char*>(V) + 2, V[0] | (V[1] << 8));
    EXPECT_EQ(Stored, C.Stored) << C.Value;
  }
}

TEST_F(PacketLoad, WidthsBeyondTheTypeAndTooBigRecordsAreRefused) {
  struct Case {
    uint32_t TypeWord;
    int32_t Width;
    DBResult Code;
  } Cases[] = {
      {twString1, 2000000000, DBERR_INVALIDPARAM}, {twString1, 65536, DBERR_INVALIDPARAM},
      {twString1, -1, DBERR_INVALIDPARAM},         {twString1, 65535, 0},
      {twWide2, 70000, DBERR_INVALIDPARAM},        {twBcd, 65, DBERR_INVALIDPARAM},
      {twBcd, 64, 0},
  };
  for (const Case& C : Cases) {
    auto S = TDSBase::New();
    EXPECT_EQ(LoadCode(*S, OneValuePacket(C.TypeWord, C.Width, C.TypeWord == twBcd ? std::string(1, '\x01').append(33, '\0') : "x")),
              C.Code)
        << C.TypeWord << " " << C.Width;
    if (C.Code) {
      EXPECT_EQ(S->FieldCount(), 0u);
    }
  }
  // Sixteen columns of the largest string make a record of more than a megabyte.
  TDSWriter W;
  W.Init_Sequential(1, 16);
  for (int i = 0; i < 16; ++i) {
    W.AddColumnDesc(Column(("S" + std::to_string(i)).c_str(), 0x00490002));
    Width(W, 65535);
  }
  std::vector<uint8_t> P;
  W.GetDataPacketBytes(P);
  auto S = TDSBase::New();
  EXPECT_EQ(LoadCode(*S, P), DBERR_RECTOOBIG);
  EXPECT_EQ(S->FieldCount(), 0u);
}

TEST_F(PacketLoad, APacketWithoutColumnsOrRowsHasNoMetadata) {
  TDSWriter W;
  W.Init_Sequential(1, 0);
  std::vector<uint8_t> P;
  W.GetDataPacketBytes(P);
  auto Empty = TDSBase::New();
  EXPECT_EQ(LoadCode(*Empty, P), DBERR_NOMETADATA);
  TTestTable Known;  // a store that has its fields reads the packet as holding no rows
  EXPECT_EQ(LoadCode(*Known.Store, P), 0);
  EXPECT_EQ(Known.Store->RecordCount(), 0u);
}

TEST_F(PacketLoad, NothingOfAFailedAppendStays) {
  TTestTable T;
  T.Insert(1, "one");
  T.Insert(2, "two");
  std::vector<uint8_t> Good = Stream(*T.Store);
  // The same rows with a change-log entry that points past them.
  const uint8_t Log[4 + 12] = {1, 0, 0, 0, dsChangeInsert, 0, 0, 0, 7, 0, 0, 0, 7, 0, 0, 0};
  const std::vector<uint8_t> Bad = LoggedPacket(Log, {{dsRecNew, 3}, {dsRecNew, 4}}, "new");
  auto S = TDSBase::New();
  ASSERT_EQ(LoadCode(*S, Good), 0);
  const uint32_t Before = S->RecordCount();
  const int32_t NextId = S->NextRecordId();
  EXPECT_EQ(LoadCode(*S, Bad), DBERR_DATAPACKETMISMATCH);
  EXPECT_EQ(S->RecordCount(), Before);
  EXPECT_EQ(S->NextRecordId(), NextId);
  EXPECT_EQ(S->ChangeLog().size(), 2u);  // the two inserts of the good packet
  // A store that the failed packet would have created stays empty.
  auto Fresh = TDSBase::New();
  EXPECT_EQ(LoadCode(*Fresh, Bad), DBERR_DATAPACKETMISMATCH);
  EXPECT_EQ(Fresh->FieldCount(), 0u);
  EXPECT_EQ(Fresh->RecordCount(), 0u);
}

TEST_F(PacketLoad, AModifiedRowNamingARowBeforeThePacketIsRefused) {
  // The second row claims to be a new version of a row at a negative position: its record id
  // would be read from before the packet's records.
  for (int32_t OldPos : {-1, -1000000, INT32_MIN}) {
    uint8_t Log[4 + 12] = {1, 0, 0, 0, dsChangeModify, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    std::memcpy(Log + 8, &OldPos, 4);
    const std::vector<uint8_t> Bad = LoggedPacket(Log, {{dsRecOrg, 1}, {dsRecModified, 2}}, "row");
    auto S = TDSBase::New();
    EXPECT_EQ(LoadCode(*S, Bad), DBERR_DATAPACKETMISMATCH) << OldPos;
    EXPECT_EQ(S->RecordCount(), 0u) << OldPos;
  }
}

TEST_F(PacketLoad, NestedTablesKeepTheirDatasetFlagsAndMayComeLast) {
  TTestTable T({MakeField("ID", fldINT32), MakeField("LINES", fldTABLE, 2), MakeField("NO", fldINT32),
                MakeField("TEXT", fldZSTRING, 10)});
  uint8_t Table[] = {6, 0, 'T', 'o', 'u', 'r', 's', 0};
  ASSERT_EQ(T.Store->AddOptParameter(0, "TABLE_NAME", 0x00490002, sizeof Table, Table), 0);
  T.Store->SetMDSemantics(1);
  TDSBase& Lines = *T.Store->NestedStores()[0];
  Lines.SetProp(dspropREADONLY, 1);
  Lines.SetConstraintsFlag(true);
  Lines.SetMDSemantics(1);
  Lines.SetLocaleId(0x0409);
  int32_t Marker = -1, Id = 1;
  uint8_t* Rec = T.Store->AllocRecord();
  T.Store->PutFieldValue(Rec, 1, &Id);
  T.Store->PutFieldValue(Rec, 2, &Marker);
  T.Store->AppendLoadedRecord(Rec);
  for (int Mode : {0, 1}) {
    T.Store->SetProp(dspropXML_STREAMMODE, Mode);
    std::vector<uint8_t> P = Stream(*T.Store);
    auto L = TDSBase::New();
    ASSERT_EQ(LoadCode(*L, P), 0) << Mode;
    EXPECT_GE(L->Params().Find(0, "TABLE_NAME"), 0) << Mode;
    EXPECT_EQ(L->MDSemantics(), 1) << Mode;
    EXPECT_EQ(L->RecordCount(), 1u) << Mode;
    ASSERT_EQ(L->NestedStores().size(), 1u) << Mode;
    const TDSBase& N = *L->NestedStores()[0];
    EXPECT_TRUE(N.ReadOnly()) << Mode;
    EXPECT_TRUE(N.ConstraintsFlag()) << Mode;
    EXPECT_EQ(N.MDSemantics(), 1) << Mode;
    EXPECT_EQ(N.LocaleId(), 0x0409u) << Mode;
    // The nested table counts its store's fields, the link field among them.
    EXPECT_EQ(L->Field(2).iUnits1, int32_t(N.FieldCount())) << Mode;
    EXPECT_EQ(N.FieldCount(), 3u) << Mode;
  }
}
