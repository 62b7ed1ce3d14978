/*
 * Checks the data packet format in its binary and XML forms, from byte layout and value texts to
 * the refusal of damaged input. Helpers feed TDSWriter in a fixed order: mode, Init_Sequential,
 * column descriptions with their attributes, then for each row a status byte and one value per
 * column. ReadDataPacket turns the bytes back into callbacks on TRecorder, which can replay them
 * into a new writer of either mode, so a round trip ends as a comparison of byte vectors. The last
 * test does the same with packets streamed from a TDSBase store.
 */
#include <gtest/gtest.h>
#include <libxml/parser.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/CanExpr.h"
#include "engine/DSBase.h"
#include "engine/DSPackets.h"
#include "engine/DSWriter.h"
#include "engine/PacketReader.h"
#include "runtime/Variant.h"
#include "engine/XMLPacket.h"
#include "engine/oxBcd.h"
#include "engine/oxDBError.h"
#include "engine/oxFieldTypes.h"

namespace {

// Starts from a zeroed struct, so the unused tail of the name goes out as zeros. At most 32 bytes
// of the name are copied, and a name of full length gets no terminator. The low half of TypeWord
// is the width of the value or of its length prefix, or the column count of a nested table; the
// high half holds the type and its flags.
DSDataPacketFldDesc Col(const char* Name, uint32_t TypeWord, uint16_t Attr = 0) {
  DSDataPacketFldDesc D{};
  std::memcpy(D.szFieldName, Name, strnlen(Name, 32));
  D.iFieldType = TypeWord;
  D.iAttributes = Attr;
  return D;
}

std::string Hex(const std::vector<uint8_t>& B) {
  std::string S;
  char Buf[4];
  for (uint8_t b : B) { std::snprintf(Buf, sizeof(Buf), "%02X", b); S += Buf; }
  return S;
}

// Everything a reader reports, kept so that it can be written again by a writer in either mode.
struct TRecorder : IDSPacketSink {
  // One flat record serves every callback, and Kind decides which of the other members mean
  // anything. For a row, Data holds just its status byte.
  struct TEvent {
    int Kind;  // 0 column, 1 param, 2 row, 3 value, 4 end nested
    DSDataPacketFldDesc Desc{};
    uint32_t Area = 0, TypeWord = 0, State = 0, Length = 0;
    std::string Name;
    std::vector<uint8_t> Data;
    bool NullName = false;
  };
  std::vector<TEvent> Events;
  // Nested columns are counted too, since the reader reports them through the same callback and
  // Init_Sequential expects the total, 11 for RichPacket.
  uint16_t Columns = 0;

  void AddColumnDesc(const DSDataPacketFldDesc& D) override {
    TEvent E;
    E.Kind = 0;
    E.Desc = D;
    Events.push_back(E);
    ++Columns;
  }
  void AddParameter(uint32_t Area, const char* Name, uint32_t TypeWord, uint32_t Length, const void* Value) override {
    TEvent E;
    E.Kind = 1;
    E.Area = Area;
    E.Name = Name;
    // An empty name closes the columns of a nested table. The writer wants a null pointer for
    // that, so Write needs to know the difference.
    E.NullName = !*Name;
    E.TypeWord = TypeWord;
    E.Length = Length;
    if (Length) E.Data.assign(static_cast<const uint8_t*>(Value), static_cast<const uint8_t*>(Value) + Length);
    Events.push_back(E);
  }
  void RowStart(int32_t, uint8_t Status) override {
    TEvent E;
    E.Kind = 2;
    E.Data = {Status};
    Events.push_back(E);
  }
  void PutValue(uint32_t, uint32_t State, uint32_t Length, const uint8_t* Data) override {
    TEvent E;
    E.Kind = 3;
    E.State = State;
    E.Length = Length;
    // The top bit of Length marks a delayed blob and is no part of the byte count, so 0x80000000
    // copies nothing. Length itself is kept unmasked, which lets Write pass the same marker on.
    if (Data && State == 0) E.Data.assign(Data, Data + (Length & 0x7FFFFFFF));
    Events.push_back(E);
  }
  void EndOfNestedRows(int32_t) override { TEvent E;
    E.Kind = 4;
    Events.push_back(E); }

  // Replays the events in the order they came, because the writer knows a value's column only by
  // its position. A refused call is reported with its kind but does not stop the replay, so one
  // failure can cause others after it.
  std::vector<uint8_t> Write(int32_t XMLMode) const {
    TDSWriter W;
    W.SetXMLMode(XMLMode);
    W.Init_Sequential(1, Columns);
    for (const TEvent& E : Events) {
      DBResult R = 0;
      switch (E.Kind) {
        case 0: R = W.AddColumnDesc(E.Desc); break;
        case 1: R = W.AddAttribute(E.Area, E.NullName ? nullptr : E.Name.c_str(), E.TypeWord, E.Length, E.Data.data()); break;
        // A row is opened by its status byte, put like a 1-byte value ahead of the columns.
        case 2: R = W.PutField(0, 1, E.Data.data()); break;
        case 3: R = W.PutField(E.State, E.Length, E.Data.data()); break;
        case 4: R = W.EndOfNestedRows(); break;
      }
      EXPECT_EQ(R, 0) << "event " << E.Kind;
    }
    std::vector<uint8_t> P;
    EXPECT_EQ(W.GetDataPacketBytes(P), 0);
    return P;
  }
};

// Lets EOXDBError through, so a packet refused here fails the calling test. ReadCode is the one to
// use where a refusal is expected.
TRecorder Read(const std::vector<uint8_t>& P) {
  TRecorder R;
  ReadDataPacket(P.data(), P.size(), R);
  return R;
}

// Turns the reader's exception into its code, with 0 for a packet read to the end. The events
// gathered before a failure are dropped.
DBResult ReadCode(const uint8_t* Data, size_t Size) {
  TRecorder R;
  try {
    ReadDataPacket(Data, Size, R);
    return 0;
  } catch (const EOXDBError& E) {
    return E.ErrorCode();
  }
}

// One column and one row with the value 5. In binary that is 27 bytes of header, 39 for the column
// (tag 1, name 32, type word 4, attributes 2), 7 for the row tag, status, null flags and value,
// and 1 for the end tag: 74.
std::vector<uint8_t> Packet74(int32_t Mode) {
  TDSWriter W;
  W.SetXMLMode(Mode);
  W.Init_Sequential(1, 1);
  W.AddColumnDesc(Col("ID", 0x00010004));
  uint8_t Status = 0;
  int32_t Five = 5;
  W.PutField(0, 1, &Status);
  W.PutField(0, 4, &Five);
  std::vector<uint8_t> P;
  W.GetDataPacketBytes(P);
  return P;
}

// Adding DATE_DELTA moves the encoded date to the day count that packets use. The cast to an
// integer loses nothing, as no time of day is given.
int32_t DayNumber(int Y, int M, int D) {
  double X;
  ExprEncodeDate(Y, M, D, X);
  return int32_t(X) + DATE_DELTA;
}

// A table with every kind of value the store writes, a nested table, a plain column after the
// nested one, delayed values, null and unchanged slots, column and dataset parameters.
std::vector<uint8_t> RichPacket(int32_t Mode) {
  TDSWriter W;
  W.SetXMLMode(Mode);
  // Eleven includes the two columns inside Orders; the outer table has nine.
  W.Init_Sequential(1, 11);
  W.AddColumnDesc(Col("ID", 0x00010004, 4));
  int32_t Flags = 4;
  // Area 0 ties the attribute to the column just added, area 1 to the table whose columns are
  // being described.
  W.AddAttribute(0, "PROVFLAGS", 0x00010004, 4, &Flags);
  W.AddColumnDesc(Col("Name", 0x00490002));
  W.AddColumnDesc(Col("Price", 0x00040008));
  W.AddColumnDesc(Col("Born", 0x00060004));
  W.AddColumnDesc(Col("At", 0x00080008));
  W.AddColumnDesc(Col("Memo", 0x004B0004));
  W.AddColumnDesc(Col("Amount", 0x00050022));
  // The low half of the type word is 2: the next two columns, OID and Note, belong to the nested
  // table.
  W.AddColumnDesc(Col("Orders", 0x050E0002));
  W.AddColumnDesc(Col("OID", 0x00010004));
  W.AddColumnDesc(Col("Note", 0x00490002));
  int16_t True = -1;
  W.AddAttribute(1, "READONLY", 0x00030002, 2, &True);
  // The null name ends the nested table's description, so that Tail goes to the outer table again.
  W.AddAttribute(1, nullptr, 0, 0, nullptr);
  W.AddColumnDesc(Col("Tail", 0x00490002));
  int32_t Lcid = 1049;
  W.AddAttribute(1, "LCID", 0x00010004, 4, &Lcid);
  // The 2-byte length of 6 counts the five letters and the terminating zero. The top bit of the
  // type word shows up in XML as IncInDelta.
  uint8_t TableName[] = {6, 0, 'T', 'o', 'u', 'r', 's', 0};
  W.AddAttribute(1, "TABLE_NAME", 0x80490002, sizeof(TableName), TableName);
  // An array value: a 4-byte element count of 1, then the single 2-byte element 1.
  uint8_t Key[] = {1, 0, 0, 0, 1, 0};
  W.AddAttribute(1, "PRIMARY_KEY", 0x00820002, sizeof(Key), Key);

  // Each of these calls fills the next slot and none names its column, so the rows below must
  // follow the column order exactly.
  auto Row = [&](uint8_t S) { W.PutField(0, 1, &S); };
  auto I4 = [&](int32_t V) { W.PutField(0, 4, &V); };
  auto Str = [&](const std::string& S) { W.PutField(0, uint32_t(S.size()), S.data()); };
  auto Null = [&]() { W.PutField(1, 0, nullptr); };
  // Row 1: every value present, two nested rows.
  Row(0);
  I4(1);
  Str("O'Hara & Sons <Ltd>\tЖ");
  double Price = 1.5;
  W.PutField(0, 8, &Price);
  I4(DayNumber(2024, 2, 29));
  // Timestamps are milliseconds: the day number times 86400000, plus 13 hours, 45 minutes and 7250
  // ms, which is 13:45:07.250.
  double At = double(DayNumber(2024, 2, 29)) * 86400000.0 + 13 * 3600000.0 + 45 * 60000.0 + 7250;
  W.PutField(0, 8, &At);
  Str("blob\x01\x02");
  TBcd Amount = StrToBcd("12.5");
  W.PutField(0, sizeof(Amount), &Amount);
  I4(-1);  // nested rows follow
  Row(0); I4(10); Str("a");
  Row(4); I4(11); Null();
  W.EndOfNestedRows();
  Str("after");
  // Row 2: nulls, an unchanged slot, a delayed blob, a null nested table.
  Row(8);
  // State 1 is a null and state 2 an unchanged slot. Price gets the latter here, the only one in
  // the packet.
  I4(2); Null(); W.PutField(2, 0, nullptr); Null(); Null();
  W.PutField(0, 0x80000000u, nullptr);
  Null();
  Null();  // nested: no rows, no end marker
  Str("t2");
  // Row 3: delayed nested table, a date before 1900, empty nested table.
  Row(2);
  I4(3); Str(""); Price = -0.25; W.PutField(0, 8, &Price); I4(DayNumber(1850, 6, 1)); Null(); Null(); Null();
  // INT32_MIN says the nested rows are delayed, so neither rows nor an end marker follow. After -1
  // the end marker is due even when there are no rows, as in the fourth row.
  I4(INT32_MIN);
  Null();
  Row(0);
  I4(4); Null(); Null(); Null(); Null(); Null(); Null();
  I4(-1);
  W.EndOfNestedRows();
  Null();
  std::vector<uint8_t> P;
  EXPECT_EQ(W.GetDataPacketBytes(P), 0);
  return P;
}

}  // namespace

TEST(BinaryPacket, SeventyFourBytes) {
  std::vector<uint8_t> P = Packet74(0);
  ASSERT_EQ(P.size(), 74u);
  // The parts are the signature, version 1 and column count 1; FB opens the column with its padded
  // name, its type word stored low byte first and its attributes; FD opens the rows with status,
  // null flags and the value; FF ends the packet.
  std::string Expected = "4F78626173652064617461207374726561"  "6D0D0A00" "01000000" "0100" "FB" "4944" +
                         std::string(60, '0') + "04000100" "0000" "FD" "00" "00" "05000000" "FF";
  EXPECT_EQ(Hex(P), Expected);
}

TEST(BinaryPacket, ATakenPacketHasTheBytesOfACopiedOne) {
  // A small packet (copied from a block much larger than it) and one that fills a reserved block
  // (the block handed over), binary and XML.
  for (int32_t Mode : {0, 1})
    for (int32_t Rows : {3, 60000}) {
      SCOPED_TRACE(std::to_string(Mode) + " " + std::to_string(Rows));
      auto Make = [&](TDSWriter& W) {
        W.SetXMLMode(Mode);
        W.Init_Sequential(1, 1);
        W.AddColumnDesc(Col("ID", 0x00010004));
        W.ReserveMore(size_t(Rows) * 5 + 64);
        const uint8_t Status = 0;
        for (int32_t I = 0; I < Rows; ++I) {
          W.PutField(0, 1, &Status);
          W.PutField(0, 4, &I);
        }
      };
      // Each writer is emptied in one way only, so handing the block over cannot influence the
      // copied bytes.
      TDSWriter Copying, Taking;
      Make(Copying);
      Make(Taking);
      std::vector<uint8_t> Expected;
      ASSERT_EQ(Copying.GetDataPacketBytes(Expected), 0);
      Variant Packet;
      ASSERT_EQ(Taking.TakeDataPacket(Packet), 0);
      // A wrong size has to stop the test here, because memcmp then reads Expected.size() bytes
      // from the array.
      ASSERT_EQ(VarArrayElementCount(Packet), Expected.size());
      EXPECT_EQ(std::memcmp(VarArrayData(Packet), Expected.data(), Expected.size()), 0);
    }
}

TEST(BinaryPacket, WriterStateAndSize) {
  TDSWriter W;
  W.Init_Sequential(1, 1);
  W.AddColumnDesc(Col("ID", 0x00010004));
  uint32_t Size = 0;
  // The size asked for in advance must already include the end tag that the finished packet
  // carries.
  ASSERT_EQ(W.GetSize(Size), 0);
  std::vector<uint8_t> P1, P2;
  W.GetDataPacketBytes(P1);
  EXPECT_EQ(P1.size(), Size);
  EXPECT_EQ(P1.back(), 255);
  EXPECT_EQ(std::count(P1.begin(), P1.end(), 253), 0);  // no rows: no row tag
  // Fetching the packet a second time must not add another end tag.
  W.GetDataPacketBytes(P2);
  EXPECT_EQ(P1, P2);
  // Reset keeps the columns and writes rows without metadata; a reader given the columns takes it.
  W.Reset();
  uint8_t S = 0;
  int32_t V = 7;
  W.PutField(0, 1, &S);
  W.PutField(0, 4, &V);
  W.GetDataPacketBytes(P2);
  // Signature 21, version and column count 6, then row tag, status, null flags, a 4-byte value and
  // the end tag: 35 bytes.
  EXPECT_EQ(P2.size(), 21u + 6 + 1 + 1 + 1 + 4 + 1);
  EXPECT_EQ(ReadCode(P2.data(), P2.size()), DBERR_NOMETADATA);
  std::vector<DSDataPacketFldDesc> Known;
  W.GetColumnDescs(Known);
  TRecorder R;
  TDSPacketReadOptions O;
  // KnownColumns is a pointer, so Known has to outlive the read. Columns supplied this way are not
  // reported again, which leaves two events: the row and its value.
  O.KnownColumns = &Known;
  ReadDataPacket(P2.data(), P2.size(), R, O);
  ASSERT_EQ(R.Events.size(), 2u);
  EXPECT_EQ(R.Events[1].Data, (std::vector<uint8_t>{7, 0, 0, 0}));
  // A 32-character name has no terminator and reads back whole.
  TDSWriter W2;
  W2.Init_Sequential(1, 1);
  W2.AddColumnDesc(Col("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", 0x00010004));
  W2.GetDataPacketBytes(P2);
  TRecorder R2 = Read(P2);
  EXPECT_EQ(std::string(R2.Events[0].Desc.szFieldName, 32), "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
  std::string Text;
  W.GetErrorString(16389, Text);
  EXPECT_EQ(Text, "Mismatch in datapacket");
  W.SetXMLMode(1);
  EXPECT_EQ(W.GetSize(Size), DBERR_NOTSUPPORTED);
}

TEST(BinaryPacket, WriterRefusesValuesThatWouldBreakTheLayout) {
  TDSWriter W;
  W.Init_Sequential(1, 3);
  W.AddColumnDesc(Col("S", 0x00490001));
  W.AddColumnDesc(Col("I", 0x00010004));
  W.AddColumnDesc(Col("X", 0x00090010));  // a string without the varying bit
  uint8_t S = 0;
  W.PutField(0, 1, &S);
  std::string Long(300, 'x');
  // A 1-byte prefix counts up to 255; a length of 300 would be stored as 44.
  EXPECT_EQ(W.PutField(0, uint32_t(Long.size()), Long.data()), DBERR_INVALIDPARAM);  // 1-byte prefix
  // Every refusal below gets a writer of its own, so that an earlier refused call cannot decide
  // the next result. The writer is left waiting for the value of S.
  auto Fresh = [&](TDSWriter& X) {
    X.Init_Sequential(1, 3);
    X.AddColumnDesc(Col("S", 0x00490001));
    X.AddColumnDesc(Col("I", 0x00010004));
    X.AddColumnDesc(Col("X", 0x00090010));
    X.PutField(0, 1, &S);
  };
  TDSWriter W2;
  Fresh(W2);
  EXPECT_EQ(W2.PutField(0, 0x80000000u, nullptr), DBERR_INVALIDPARAM);  // only blobs are delayed
  TDSWriter W3;
  Fresh(W3);
  W3.PutField(0, 1, "a");
  int64_t Wide = 1;
  EXPECT_EQ(W3.PutField(0, 8, &Wide), DBERR_INVALIDPARAM);  // length differs from the column size
  TDSWriter W4;
  Fresh(W4);
  W4.PutField(0, 1, "a");
  W4.PutField(0, 4, &Wide);
  EXPECT_EQ(W4.PutField(0, 2, "ab"), DBERR_NOTIMPLEMENTED);
}

TEST(XMLPacket, SeventyFourByteCallsInXML) {
  std::vector<uint8_t> P = Packet74(1);
  std::string T(P.begin(), P.end());
  // Status 0 produces no RowState attribute, and no line break follows the closing tag.
  EXPECT_EQ(T,
            "<?xml version=\"1.0\" standalone=\"yes\"?>\r\n"
            "<DATAPACKET Version=\"1\" Columns=\"1\">\r\n"
            "  <METADATA>\r\n"
            "    <FIELDS>\r\n"
            "      <FIELD FieldName=\"ID\" FieldType=\"i4\"/>\r\n"
            "    </FIELDS>\r\n"
            "  </METADATA>\r\n"
            "  <ROWDATA>\r\n"
            "    <ROW ID=\"5\"/>\r\n"
            "  </ROWDATA>\r\n"
            "</DATAPACKET>");
  TRecorder R = Read(P);
  // The binary bytes match only if i4 is read back as 0x00010004 and the absent RowState as status
  // 0.
  EXPECT_EQ(R.Write(0), Packet74(0));
}

TEST(XMLPacket, ValueTexts) {
  std::string Out;
  XMLEscape("O'Hara & Sons <Ltd>\t\x1F\"", Out);
  EXPECT_EQ(Out, "O&apos;Hara &amp; Sons &lt;Ltd&gt;&#09;&#31;&quot;");
  std::string Back;
  // Reading is more lenient than writing: an upper-case entity and one without its semicolon are
  // resolved, while an unknown entity and a lone ampersand stay as they are.
  XMLUnescape("O&APOS;Hara &amp Sons &lt;Ltd&gt;&#09;&bogus; &", Back);
  EXPECT_EQ(Back, "O'Hara & Sons <Ltd>\t&bogus; &");
  double D;
  ASSERT_TRUE(XMLParseDateTime("", D));
  EXPECT_EQ(D, 0);
  // Seconds and milliseconds are written together with no separator: 7250 ms is 07 seconds and 250
  // ms, hence 07250.
  int32_t Ms = 13 * 3600000 + 45 * 60000 + 7250;
  Out.clear();
  XMLValueText(0x00070004, reinterpret_cast<const uint8_t*>(&Ms), 4, false, Out);
  EXPECT_EQ(Out, "13:45:07250");
  int32_t Day = DayNumber(2024, 2, 29);
  Out.clear();
  XMLValueText(0x00060004, reinterpret_cast<const uint8_t*>(&Day), 4, false, Out);
  EXPECT_EQ(Out, "20240229");
  double F = 1.5;
  Out.clear();
  XMLValueText(0x00040008, reinterpret_cast<const uint8_t*>(&F), 8, false, Out);
  EXPECT_EQ(Out, "1.5");
  struct Case { uint32_t TypeWord; const char* Text; } RoundTrips[] = {
      {0x00010008, "-9223372036854775808"}, {0x00020004, "4294967295"}, {0x00030002, "True"},
      {0x00080008, "20240229T13:45:07250"}, {0x00060004, "18500601"}, {0x000B0003, "00FFA0"},
      {0x00040008, "1E20"}, {0x00040008, "-0.1"},
  };
  // Text is compared with text, so each case has to be spelled the way the writer spells it, such
  // as True or upper-case hex digits.
  for (const auto& C : RoundTrips) {
    std::vector<uint8_t> V;
    ASSERT_TRUE(XMLParseValue(C.TypeWord, C.Text, false, V)) << C.Text;
    Out.clear();
    XMLValueText(C.TypeWord, V.data(), uint32_t(V.size()), false, Out);
    EXPECT_EQ(Out, C.Text);
  }
  // A 4-byte count of 3, then three signed 2-byte elements, the last one FFFF, which is -1. The
  // count does not appear in the text.
  std::vector<uint8_t> P = {3, 0, 0, 0, 1, 0, 2, 0, 0xFF, 0xFF};
  Out.clear();
  XMLValueText(0x00810002, P.data(), uint32_t(P.size()), true, Out);
  EXPECT_EQ(Out, "1 2 -1");
  EXPECT_EQ(XMLTypeName(0x004A0002), "string.uni");
  EXPECT_EQ(XMLTypeName(0x00810001), "bytes.arr");
  EXPECT_THROW(XMLTypeName(0x010C0002), EOXDBError);
}

TEST(Packets, BinaryXmlBinaryRoundTripIsExact) {
  std::vector<uint8_t> Bin = RichPacket(0);
  std::vector<uint8_t> Xml = RichPacket(1);
  // Both encodings carry the same events.
  TRecorder FromBin = Read(Bin), FromXml = Read(Xml);
  // XML writes null and unchanged slots alike (absent); everything else comes back byte for byte.
  std::vector<uint8_t> Again = FromXml.Write(0);
  // The loop below indexes Again by the length of Bin, so the sizes must agree first.
  ASSERT_EQ(Again.size(), Bin.size());
  size_t Diffs = 0;
  for (size_t i = 0; i < Bin.size(); ++i) Diffs += Again[i] != Bin[i];
  EXPECT_EQ(Diffs, 1u);  // the null-flag byte holding the unchanged slot
  // The first trip through XML has already turned the unchanged slot into a null, and nothing more
  // is lost afterwards: both binary packets give the same XML.
  EXPECT_EQ(Read(Again).Write(1), Xml);
  EXPECT_EQ(FromBin.Write(1), Xml);
  // The XML is well formed, also with a plain column after a nested table in the row.
  xmlDocPtr Doc = xmlReadMemory(reinterpret_cast<const char*>(Xml.data()), int(Xml.size()), "p.xml", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  EXPECT_NE(Doc, nullptr);
  xmlFreeDoc(Doc);
  std::string T(Xml.begin(), Xml.end());
  // Null and unchanged columns are simply absent. Tail is declared after Orders but is still an
  // attribute, so it must be written before the start tag closes and the nested rows begin.
  EXPECT_NE(T.find("<ROW RowState=\"8\" ID=\"2\" Memo=\"'Delayed'\" Tail=\"t2\">"), std::string::npos) << T;
  EXPECT_NE(T.find("Tail=\"after\">"), std::string::npos);
  EXPECT_NE(T.find("Born=\"18500601\""), std::string::npos);
  EXPECT_NE(T.find("<Orders IsDelayed=\"True\"/>"), std::string::npos);
  EXPECT_NE(T.find("<PARAMS READONLY=\"True\"/>"), std::string::npos);
  EXPECT_NE(T.find("<PARAMS LCID=\"1049\">"), std::string::npos);
  EXPECT_NE(T.find("ParamName=\"TABLE_NAME\" ParamType=\"string\" ParamValue=\"Tours\" IncInDelta=\"True\""), std::string::npos);
}

TEST(Packets, TruncatedAndCorruptPacketsAreRefused) {
  for (int Mode : {0, 1}) {
    std::vector<uint8_t> P = RichPacket(Mode);
    // Tries every length from no bytes at all to one byte short of the whole. A prefix taken for a
    // complete packet would give 0 and fail.
    for (size_t n = 0; n < P.size(); ++n) {
      DBResult Code = ReadCode(P.data(), n);
      EXPECT_TRUE(Code == DBERR_DATAPACKETMISMATCH || Code == DBERR_NOMETADATA) << Mode << " " << n << " " << Code;
    }
  }
  std::vector<uint8_t> P = Packet74(0);
  // Offsets into the 74-byte layout: 21 is the version, 27 the first tag, and 60 the type word
  // behind the tag and the name.
  struct Case { size_t At; std::vector<uint8_t> Bytes; DBResult Code; } Cases[] = {
      {0, {'X'}, DBERR_DATAPACKETMISMATCH},                    // magic
      {21, {4, 0, 0, 0}, DBERR_DATAPACKETMISMATCH},            // version above 3
      {27, {250}, DBERR_DATAPACKETMISMATCH},                   // no tag where one is due
      {27 + 1 + 32, {0x00, 0x00, 0x00, 0x00}, DBERR_NOTSUFFTABLERIGHTS},  // type code 0 (value read)
      {27 + 1 + 32, {0x01, 0x00, 0x49, 0x00}, DBERR_NOTIMPLEMENTED + 0},  // string without varying bit
  };
  for (const auto& C : Cases) {
    std::vector<uint8_t> Q = P;
    std::copy(C.Bytes.begin(), C.Bytes.end(), Q.begin() + std::ptrdiff_t(C.At));
    // The code in the table only marks this entry. Its bytes make the type word 0x00490001, a
    // string with a 1-byte length, so the row's 05 asks for five bytes where four are left.
    if (C.Code == DBERR_NOTIMPLEMENTED) {
      EXPECT_EQ(ReadCode(Q.data(), Q.size()), DBERR_DATAPACKETMISMATCH);  // prefix-less string: refused
      continue;
    }
    EXPECT_EQ(ReadCode(Q.data(), Q.size()), C.Code) << C.At;
  }
  // A parameter whose lengths point past the end.
  std::vector<uint8_t> Q(P.begin(), P.begin() + 27);
  // The length 0x7FFFFFFF is followed by three bytes only, the end tag included. The reader has to
  // compare it with what remains before using it.
  uint8_t Param[] = {252, 1, 0, 0, 0, 4, 0, 1, 0, 0xFF, 0xFF, 0xFF, 0x7F, 'A', 0};
  Q.insert(Q.end(), Param, Param + sizeof(Param));
  Q.push_back(255);
  EXPECT_EQ(ReadCode(Q.data(), Q.size()), DBERR_DATAPACKETMISMATCH);
  // Rows without columns.
  std::vector<uint8_t> R(P.begin(), P.begin() + 27);
  R.push_back(253);
  R.push_back(0);
  R.push_back(255);
  EXPECT_EQ(ReadCode(R.data(), R.size()), DBERR_NOMETADATA);
  // XML: an attribute out of column order is left over; an unknown FIELD attribute; version 4.
  std::string X = "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"1\" Columns=\"2\"><METADATA><FIELDS>"
                  "<FIELD FieldName=\"A\" FieldType=\"i4\"/><FIELD FieldName=\"B\" FieldType=\"i4\"/></FIELDS></METADATA>"
                  "<ROWDATA><ROW B=\"1\" A=\"2\"/></ROWDATA></DATAPACKET>";
  EXPECT_EQ(ReadCode(reinterpret_cast<const uint8_t*>(X.data()), X.size()), DBERR_DATAPACKETMISMATCH);
  std::string Y = X;
  // With A ahead of B the packet is accepted, so this is the good text in which the later cases
  // each spoil one thing.
  Y.replace(Y.find("B=\"1\" A=\"2\""), 11, "A=\"2\" B=\"1\"");
  EXPECT_EQ(ReadCode(reinterpret_cast<const uint8_t*>(Y.data()), Y.size()), 0);
  std::string Z = Y;
  Z.replace(Z.find("FieldType=\"i4\"/>"), 16, "FieldType=\"i4\" Foo=\"1\"/>");
  EXPECT_EQ(ReadCode(reinterpret_cast<const uint8_t*>(Z.data()), Z.size()), DBERR_DATAPACKETMISMATCH);
  std::string V = Y;
  // The search is case-sensitive and therefore skips the lower-case version of the XML
  // declaration.
  V.replace(V.find("Version=\"1\""), 11, "Version=\"4\"");
  EXPECT_EQ(ReadCode(reinterpret_cast<const uint8_t*>(V.data()), V.size()), DBERR_DATAPACKETMISMATCH);
  std::string E = Y;
  E.replace(E.find("<ROWDATA>"), 9, "<ROWDATA/>");
  EXPECT_EQ(ReadCode(reinterpret_cast<const uint8_t*>(E.data()), E.size()), DBERR_DATAPACKETMISMATCH);
}

TEST(Packets, SafeArrayByteCountAndPacketBytes) {
  Variant A = VarArrayCreate({0, 9}, varByte);
  EXPECT_EQ(SafeArrayByteCount(A), 10);
  const uint8_t* Data;
  size_t Size;
  PacketBytes(A, Data, Size);
  EXPECT_EQ(Size, 10u);
  // A lower bound above 0 makes the upper bound overstate the bytes: never read past the array.
  Variant B = VarArrayCreate({5, 9}, varByte);
  EXPECT_EQ(SafeArrayByteCount(B), 10);
  PacketBytes(B, Data, Size);
  EXPECT_EQ(Size, 5u);
  EXPECT_THROW(PacketBytes(Variant(int32_t(3)), Data, Size), EOXDBError);
}

// A store writes its rows straight from its records; the bytes and the XML text are those the
// writer makes from the same values given one by one, and they load back to the same records.
TEST(Packets, AStoreStreamsWhatTheWriterWritesFromItsValues) {
  auto F = [](const char* Name, int32_t Type, int32_t Units1 = 0, int32_t Units2 = 0) {
    DSFLDDesc d{};
    SetDescName(d.szName, Name);
    d.iFldType = Type;
    d.iUnits1 = Units1;
    d.iUnits2 = Units2;
    return d;
  };
  std::vector<DSFLDDesc> Fields = {
      F("ID", fldINT32),         F("Name", fldZSTRING, 20), F("Long", fldZSTRING, 300), F("Price", fldFLOAT),
      F("Born", fldDATE),        F("At", fldTIMESTAMP),     F("When", fldTIME),         F("Memo", fldBLOB),
      F("Amount", fldBCD, 15, 2), F("Small", fldINT16),     F("Big", fldINT64),         F("Flag", fldBOOL),
      F("Wide", fldUNICODE, 10), F("Raw", fldBYTES, 3),    F("Var", fldVARBYTES, 5),   F("U2", fldUINT16),
      F("U4", fldUINT32),        F("U8", fldUINT64)};
  auto S = TDSBase::New();
  ASSERT_EQ(S->Create(uint32_t(Fields.size()), Fields.data(), "T"), 0);
  for (int Row = 0; Row < 3; ++Row) {
    // The record joins the store only with AppendLoadedRecord. Fields not put before that stay
    // blank, such as Memo in the third row.
    uint8_t* R = S->AllocRecord();
    R[0] = uint8_t(Row == 0 ? 0 : Row == 1 ? dsRecNew : dsRecModified);
    // The dates are 2024-02-29, 2024-02-28 and 1850-02-27, which covers a leap day and a day
    // before 1900.
    int32_t Id = Row + 1, Born = DayNumber(Row == 2 ? 1850 : 2024, 2, 29 - Row), When = 13 * 3600000 + 45 * 60000 + 7250;
    double Price = Row == 1 ? -0.25 : 1e21 + Row, At = double(Born) * 86400000.0 + When;
    int16_t Small = int16_t(-7 * Row), Flag = int16_t(-Row);
    int64_t Big = int64_t(1) << 40;
    uint16_t U2 = 65535;
    uint32_t U4 = 4000000000u;
    uint64_t U8 = ~uint64_t(0);
    TBcd Amount = StrToBcd(Row ? "-12.5" : "1234567890123.45");
    // The length of 6 counts bytes, not characters: U+0416, the letter a, and 0xD83E, a high
    // surrogate without its partner, which both ways of writing must treat alike.
    uint8_t Wide[2 + 10] = {6, 0, 0x16, 0x04, 'a', 0, 0x3E, 0xD8};
    uint8_t Raw[3] = {1, 0, 255}, Var[2 + 5] = {2, 0, 0xAB, 0xCD};
    std::string Long(280, 'x');
    S->PutFieldValue(R, 1, &Id);
    S->PutFieldValue(R, 2, Row == 2 ? nullptr : "O'Hara & <Ж>\t\"");
    S->PutFieldValue(R, 3, Long.c_str());
    S->PutFieldValue(R, 4, &Price);
    S->PutFieldValue(R, 5, &Born);
    S->PutFieldValue(R, 6, &At);
    S->PutFieldValue(R, 7, &When);
    if (Row == 0) S->PutBlobValue(R, 8, 5, "blob\x01");
    if (Row == 1) S->PutBlobValue(R, 8, dsBlobNotFetched, nullptr);
    S->PutFieldValue(R, 9, &Amount);
    S->PutFieldValue(R, 10, &Small);
    S->PutFieldValue(R, 11, &Big);
    S->PutFieldValue(R, 12, &Flag);
    S->PutFieldValue(R, 13, Wide);
    S->PutFieldValue(R, 14, Raw);
    S->PutFieldValue(R, 15, Var);
    S->PutFieldValue(R, 16, &U2);
    S->PutFieldValue(R, 17, &U4);
    if (Row != 1) S->PutFieldValue(R, 18, &U8);  // row 2 leaves it unchanged (blank)
    S->AppendLoadedRecord(R);
  }
  std::vector<uint8_t> Bin, Xml;
  StreamStore(*S, Bin);
  S->SetProp(dspropXML_STREAMMODE, 1);
  StreamStore(*S, Xml);
  // Only the binary packet is read. Its events are the single values, and replaying them in each
  // mode must reproduce both direct streams.
  TRecorder Events = Read(Bin);
  EXPECT_EQ(Events.Write(0), Bin);
  EXPECT_EQ(Events.Write(1), Xml) << std::string(Xml.begin(), Xml.end());
  auto Back = TDSBase::New();
  ASSERT_EQ(LoadStore(*Back, Bin.data(), Bin.size()), 0);
  ASSERT_EQ(Back->RecordCount(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_FALSE(S->RecordsDiffer(S->Records()[i], Back->Records()[i], false)) << i;
    // The status byte gets a check of its own beside the comparison of the field values.
    EXPECT_EQ(S->Records()[i][0], Back->Records()[i][0]);
  }
}
