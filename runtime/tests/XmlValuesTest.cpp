/*
 * Tests the typed layer on top of the XML nodes: values of many types are written to and read from
 * child elements or attributes. Readers follow one scheme: a missing or nil node gives the
 * default, while an unreadable one raises an error that names its path. Writers reuse an existing
 * node and clear its nil mark. Many tests write with one half and read with the other, and others
 * start from literal XML to reach forms the writers do not produce. The final test covers copying
 * and removing whole contents.
 */
#include "runtime/pulXmlValues.h"

#include "runtime/pulFormat.h"
#include "runtime/pulMultiLanguage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {

const std::string kValueNs = "urn:x";

// The document object ends with this call while callers go on using the node, so they rely on the
// node to keep its tree usable.
TpulXMLNode Root(const std::string& Xml) { return LoadXMLDocumentFromText(Xml, false).DocumentElement(); }

// Only the read error is turned into text. Any other exception passes through and fails the test,
// and (none) means that nothing was thrown.
std::string ReadError(const std::function<void()>& f) {
  try {
    f();
  } catch (const EpulXMLReadError& e) {
    return e.Message();
  }
  return "(none)";
}

TDateTime DT(int y, int mo, int d, int h, int mi, int s, int ms) {
  return ComposeDateTime(EncodeDate(y, mo, d), EncodeTime(h, mi, s, ms));
}

}  // namespace

TEST(XmlValues, DateTimeTexts) {
  // Milliseconds are padded to three digits, so 10 becomes .010 and not .10.
  EXPECT_EQ(XMLDateTimeToText(DT(2024, 3, 5, 7, 8, 9, 10)), "2024-03-05T07:08:09.010");
  EXPECT_EQ(XMLDateToText(DT(2024, 3, 5, 7, 8, 9, 10)), "2024-03-05");
  struct Case { const char* text; bool ok; TDateTime value; };
  // An offset is removed to reach UTC and may change the day: 01:08:09+03:00 becomes 22:08:09 on
  // the day before, and 23:08:09-02:00 becomes 01:08:09 on the next. Digits after the point are a
  // fraction of a second, so .5 is 500 ms and .05 is 50 ms. Further digits are cut, not rounded:
  // .1239 gives 123. In the rejected rows the value is a filler.
  const Case cases[] = {
      {"2024-03-05T07:08:09.010", true, DT(2024, 3, 5, 7, 8, 9, 10)},
      {"2024-03-05T07:08:09+03:00", true, DT(2024, 3, 5, 4, 8, 9, 0)},
      {"2024-03-05T01:08:09+03:00", true, DT(2024, 3, 4, 22, 8, 9, 0)},
      {"2024-03-05T23:08:09-02:00", true, DT(2024, 3, 6, 1, 8, 9, 0)},
      {"2024-03-05T07:08:09Z", true, DT(2024, 3, 5, 7, 8, 9, 0)},
      {"2024-03-05T07:08:09.5", true, DT(2024, 3, 5, 7, 8, 9, 500)},
      {"2024-03-05T07:08:09.05", true, DT(2024, 3, 5, 7, 8, 9, 50)},
      {"2024-03-05T07:08:09.1239", true, DT(2024, 3, 5, 7, 8, 9, 123)},
      {"2024-03-05 07:08:09", false, 0},
      {"2024-03-05T24:00:00", false, 0},
      {"2024-03-05T07:08:09.", false, 0},
      {"2024-03-05T07:08", false, 0},
      {"2024-02-30T07:08:09", false, 0},
      {"2024-03-05T07:08:09+3:00", false, 0},
      {"2024-03-05T07:08:09Zx", false, 0},
      {"", false, 0},
  };
  for (const auto& c : cases) {
    TDateTime v;
    ASSERT_EQ(TryXMLTextToDateTime(c.text, v), c.ok) << c.text;
    if (c.ok) {
      // Dates are counted in days, so the tolerance of 1e-9 is below a tenth of a millisecond. It
      // absorbs rounding but not a wrong millisecond.
      EXPECT_NEAR(v.Value, c.value.Value, 1e-9) << c.text;
    }
  }
  TDateTime d;
  // A time zone after a plain date is accepted but does not shift the date.
  EXPECT_TRUE(TryXMLTextToDate("2024-03-05+03:00", d));
  EXPECT_EQ(d.Value, EncodeDate(2024, 3, 5).Value);
  // Rejected are parts without leading zeros, a two-digit year, an incomplete offset, a dangling
  // T, year 0 and month 13.
  for (const char* bad : {"2024-3-5", "24-03-05", "2024-03-05+03", "2024-03-05T", "0000-01-01", "2024-13-01"})
    EXPECT_FALSE(TryXMLTextToDate(bad, d)) << bad;
}

TEST(XmlValues, ReadingGivesDefaultsAndNamesThePathOnErrors) {
  // Variables has no namespace while the values inside are in urn:x. That is why the expected
  // paths show a namespace only on the last step.
  TpulXMLNode env = Root(
      "<Env xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'><Variables xmlns:u='urn:x'>"
      "<u:Count>12</u:Count><u:Nil xsi:nil='true'>5</u:Nil><u:Empty/><u:Bad>1x</u:Bad>"
      "<u:Flag>TRUE</u:Flag><u:One>1</u:One></Variables></Env>");
  TpulXMLNode vars = FindXMLChildElement(env, "Variables", "");
  ASSERT_TRUE(vars);
  EXPECT_EQ(ReadXMLInteger(vars, "Count", kValueNs, false, -1), 12);
  EXPECT_EQ(ReadXMLInteger(vars, "Missing", kValueNs, false, -1), -1);
  // The nil mark wins over the content, so the 5 inside is ignored and the default is returned.
  EXPECT_EQ(ReadXMLInteger(vars, "Nil", kValueNs, false, -1), -1);
  // An empty element is present, so the default does not apply, and empty text is no number. For
  // strings the same element is a valid empty value, as checked below.
  EXPECT_EQ(ReadError([&] { ReadXMLInteger(vars, "Empty", kValueNs, false, -1); }),
            "Ошибка чтения данных узла '/Env/Variables/{urn:x}Empty' XML документа");
  EXPECT_EQ(ReadError([&] { ReadXMLInteger(vars, "Bad", kValueNs, false, -1); }),
            "Ошибка чтения данных узла '/Env/Variables/{urn:x}Bad' XML документа");
  // The words are accepted in any case tried here, but 1 is refused, although XML Schema allows it
  // for booleans.
  EXPECT_TRUE(ReadXMLBoolean(vars, "Flag", kValueNs, false, false));
  EXPECT_NE(ReadError([&] { ReadXMLBoolean(vars, "One", kValueNs, false, false); }), "(none)");
  EXPECT_EQ(ReadXMLString(vars, "Empty", kValueNs, false, "d"), "");
  EXPECT_EQ(ReadXMLString(vars, "Missing", kValueNs, false, "d"), "d");
  // GetXMLChild has no default to fall back on, so absence is an error, and the path names the
  // node that was expected.
  EXPECT_EQ(ReadError([&] { GetXMLChild(vars, "Missing", kValueNs); }),
            "Ошибка чтения данных узла '/Env/Variables/{urn:x}Missing' XML документа");
  // A node of the name that is no element (a profile held a processing instruction "Width") is
  // the read error too, even for text.
  EXPECT_EQ(ReadError([&] { ReadXMLString(Root("<Form><?Width 640?></Form>"), "Width", "", false, "d"); }),
            "Ошибка чтения данных узла '/Form/Width' XML документа");
}

TEST(XmlValues, AttributesInTheElementsOwnNamespace) {
  // The attributes carry no prefix and so have no namespace. They are still found under urn:x
  // because that is the namespace of their element.
  TpulXMLNode root = Root("<r:Root xmlns:r='urn:x' Count='3' Flag='false' Bad='1x'/>");
  EXPECT_EQ(ReadXMLInteger(root, "Count", kValueNs, true, 0), 3);
  EXPECT_FALSE(ReadXMLBoolean(root, "Flag", kValueNs, true, true));
  EXPECT_EQ(ReadError([&] { ReadXMLInteger(root, "Bad", kValueNs, true, 0); }),
            "Ошибка чтения данных узла '/r:Root/@{urn:x}Bad' XML документа");
  // Written in the element's own namespace: no namespace on the attribute.
  WriteXMLInteger(root, "Size", kValueNs, 7, true);
  EXPECT_EQ(root.GetAttribute("Size"), "7");
  // A namespace other than the element's own has to be kept on the attribute, or the two could not
  // be told apart.
  WriteXMLString(root, "Other", "urn:o", "v", true);
  EXPECT_EQ(FindXMLAttribute(root, "Other", "urn:o").NamespaceURI(), "urn:o");
  AddXMLString(root, "Name", kValueNs, "a", true);
  // An element can hold an attribute name once, so the second value replaces the first. The two
  // r:Item calls below add two child elements instead.
  AddXMLString(root, "Name", kValueNs, "b", true);
  EXPECT_EQ(root.GetAttribute("Name"), "b");
  // The six are Count, Flag, Bad, Size, Other and Name. Namespace declarations such as xmlns:r are
  // not counted.
  EXPECT_EQ(root.Attributes().size(), 6u);
  AddXMLString(root, "r:Item", kValueNs, "a");
  AddXMLString(root, "r:Item", kValueNs, "b");
  EXPECT_EQ(root.ChildElements().size(), 2u);
  // The last two arguments select an attribute and ask for its absence, so Size is removed.
  SetXMLChildPresent(root, "Size", kValueNs, true, false);
  EXPECT_FALSE(root.HasAttribute("Size"));
}

TEST(XmlValues, WritingReplacesTextAndRemovesNil) {
  TpulXMLDocument doc = CreateXMLDocumentEx("Root", "UTF-8", {""}, {nullptr}, {kValueNs});
  TpulXMLNode root = doc.DocumentElement();
  TpulXMLNode nilled = AddXMLChild(root, "When", kValueNs);
  nilled.AddAttribute("xsi:nil", XMLSchemaInstanceNamespace, "true");
  EXPECT_TRUE(IsXMLNil(nilled));
  TDateTime when = DT(2024, 3, 5, 7, 8, 9, 10);
  // Writing returns the element that was already there and takes the nil mark off. If the mark
  // stayed, the next read would give the default instead of the date.
  EXPECT_EQ(WriteXMLDateTime(root, "When", kValueNs, when), nilled);
  EXPECT_FALSE(IsXMLNil(nilled));
  EXPECT_EQ(ReadXMLDateTime(root, "When", kValueNs, false, NoDate).Value, when.Value);
  // Only the date part is written, so it reads back as midnight of that day.
  WriteXMLDate(root, "Day", kValueNs, when);
  EXPECT_EQ(ReadXMLDate(root, "Day", kValueNs, false, NoDate).Value, EncodeDate(2024, 3, 5).Value);
  WriteXMLInt64(root, "Big", kValueNs, 1234567890123LL);
  EXPECT_EQ(ReadXMLString(root, "Big", kValueNs, false), "1234567890123");
  WriteXMLBoolean(root, "Flag", kValueNs, true);
  // The second write replaces the text of the first, leaving one Flag element.
  WriteXMLBoolean(root, "Flag", kValueNs, false);
  EXPECT_EQ(FindXMLChildElement(root, "Flag", kValueNs).XML(), "<Flag>false</Flag>");

  TGUID g{0x1336E77E, 0xAB30, 0x4F27, {0x9D, 0x01, 0x1A, 0x50, 0xD8, 0xBC, 0xEC, 0x54}};
  WriteXMLGUID(root, "Id", kValueNs, g);
  EXPECT_EQ(ReadXMLString(root, "Id", kValueNs, false), "{1336E77E-AB30-4F27-9D01-1A50D8BCEC54}");
  // Braces, hyphens and letter case are optional, and whatever follows the 32nd hex digit is
  // ignored. The text refused further down has only 20 digits.
  for (const char* text : {"{1336E77E-AB30-4F27-9D01-1A50D8BCEC54}", "1336e77eab304f279d011a50d8bcec54",
                           "1336E77E-AB30-4F27-9D011A50D8BCEC54}tail"}) {
    TGUID r;
    EXPECT_TRUE(TryXMLTextToGUID(text, r)) << text;
    EXPECT_EQ(r, g) << text;
  }
  TGUID r;
  EXPECT_FALSE(TryXMLTextToGUID("{1336E77E-AB30-4F27-9D01}", r));
  EXPECT_EQ(ReadXMLGUID(root, "NoId", kValueNs, false), GUID_NULL);

  Currency c = ReadXMLCurrency(Root("<r><A>12.3456</A></r>"), "A", "", false, Currency());
  // Currency keeps four decimals as an integer scaled by 10000, so 12.3456 is stored as 123456
  // without rounding.
  EXPECT_EQ(c.Value, 123456);
}

TEST(XmlValues, BinaryValues) {
  TpulXMLNode root = CreateXMLDocument("Root", "").DocumentElement();
  std::istringstream in(std::string("\x0A\x0B\xFF", 3));
  // A size of 0 writes all three bytes of the stream instead of none.
  WriteXMLStream(root, "Hex", "", 0, in);
  EXPECT_EQ(ReadXMLString(root, "Hex", "", false), "0A0BFF");
  std::istringstream part(std::string("\x01\x02\x03", 3));
  // One byte is consumed first. A given size counts from the current position, so the result is 02
  // 03 and not 01 02.
  part.get();
  WriteXMLStream(root, "Part", "", 2, part);
  EXPECT_EQ(ReadXMLString(root, "Part", "", false), "0203");
  std::istringstream shortStream("\x01");
  // Five bytes are asked for and one is there: a short stream is an error, not a shorter value.
  EXPECT_THROW(WriteXMLStream(root, "Short", "", 5, shortStream), EReadError);

  // Hex digits may be in either case and separated by spaces. An odd number of digits or a letter
  // beyond F is a read error.
  TpulXMLNode r = Root("<r><H>0A 0b</H><Odd>0A0</Odd><Bad>0G</Bad><B>YWJj</B><BadB>YWJ</BadB><E/></r>");
  std::ostringstream out;
  EXPECT_EQ(ReadXMLStream(r, "H", "", false, out), 2);
  EXPECT_EQ(out.str(), std::string("\x0A\x0B", 2));
  // A missing node counts as zero bytes and raises nothing.
  EXPECT_EQ(ReadXMLStream(r, "Missing", "", false, out), 0);
  EXPECT_NE(ReadError([&] { ReadXMLStream(r, "Odd", "", false, out); }), "(none)");
  EXPECT_NE(ReadError([&] { ReadXMLStream(r, "Bad", "", false, out); }), "(none)");

  Variant bytes = ReadXMLBytes(r, "B", "", false);
  // YWJj decodes to three bytes, so the array runs from 0 to 2. An empty or missing node gives a
  // byte array without elements, whose upper bound is -1, and not Null.
  EXPECT_EQ(VarArrayHighBound(bytes, 1), 2);
  EXPECT_EQ(ReadXMLBytes(r, "Missing", "", false).VarType(), varArray | varByte);
  EXPECT_EQ(VarArrayHighBound(ReadXMLBytes(r, "E", "", false), 1), -1);
  EXPECT_NE(ReadError([&] { ReadXMLBytes(r, "BadB", "", false); }), "(none)");
  WriteXMLBytes(root, "Bytes", "", bytes);
  EXPECT_EQ(ReadXMLString(root, "Bytes", "", false), "YWJj");
  EXPECT_THROW(WriteXMLBytes(root, "Bytes", "", Variant(5)), Exception);
  const char raw[] = {'\xFF', '\xFF'};
  // Two bytes of FF make 16 one bits, split into 63, 63 and 60 after padding. In Base64 these are
  // /, / and 8, with one = to fill the group of four.
  WriteXMLBuffer(root, "Buf", "", raw, 2, true);
  EXPECT_EQ(root.GetAttribute("Buf"), "//8=");
}

TEST(XmlValues, MultiLanguageTexts) {
  TpulXMLDocument doc = CreateXMLDocumentEx("Root", "", {""}, {nullptr}, {kValueNs});
  TpulXMLNode root = doc.DocumentElement();
  TpulXMLNode name = AddXMLChild(root, "Name", kValueNs);
  // An old child and an attribute are planted so that the checks below can show that writing
  // replaces the whole content.
  AddXMLChild(name, "Old", kValueNs);
  name.AddAttribute("Junk", "", "1");
  Variant value = Variant::Null();
  SetMLText(value, LanguageCodeToId("RUS"), u"Имя");
  SetMLText(value, LanguageCodeToId("EN"), u"Name");
  WriteXMLMLText(root, "Name", kValueNs, value);
  auto entries = name.ChildNodes();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].NodeName(), "MLText");
  EXPECT_EQ(entries[0].NamespaceURI(), kValueNs);
  EXPECT_TRUE(name.Attributes().empty());
  Variant back = ReadXMLMLText(root, "Name", kValueNs);
  EXPECT_TRUE(SameMLText(back, value));

  TpulXMLNode r = Root(
      "<r xmlns='urn:x'><V><MLText Lang='EN' Text=''/><MLText Lang='RU' Text='а'/><MLText Lang='RU' Text='б'/></V>"
      "<W><MLText Lang='ENGL' Text='x'/></W></r>");
  // The second RU entry overrides the first, and an empty text is kept as an entry of its own.
  Variant v = ReadXMLMLText(r, "V", kValueNs);
  EXPECT_EQ(GetMLText(v, LanguageCodeToId("RU"), true), u"б");
  EXPECT_EQ(GetMLText(v, LanguageCodeToId("EN"), true), u"");
  // A code of four letters is refused. The path leads to the attribute itself and not just to the
  // W element.
  EXPECT_EQ(ReadError([&] { ReadXMLMLText(r, "W", kValueNs); }),
            "Ошибка чтения данных узла '/r/W/MLText/@{urn:x}Lang' XML документа");
  // Without a default a missing node gives Null. A default is passed by pointer and returned as it
  // is, even when it is no multi-language value.
  EXPECT_TRUE(ReadXMLMLText(r, "Missing", kValueNs).IsNull());
  Variant def = 5;
  EXPECT_EQ(ReadXMLMLText(r, "Missing", kValueNs, &def).AsInteger(), 5);
}

TEST(XmlValues, ContentCopyAndRemoval) {
  TpulXMLDocument doc = CreateXMLDocument("Root", "");
  TpulXMLNode root = doc.DocumentElement();
  TpulXMLNode target = AddXMLChild(root, "T", "");
  target.AddAttribute("old", "", "1");
  AddXMLChild(target, "Gone", "");
  // The old attribute and child go first, then the attributes and children of S are copied. The
  // name S is not taken over, and the processing instruction is dropped.
  SetXMLContentFromXML(target, "<S a='2'><?pi x?><X>1</X>text</S>", true);
  EXPECT_EQ(target.XML(), "<T a=\"2\"><X>1</X>text</T>");
  // Appending leaves what is there in place, so Y joins X.
  AppendXMLContent(target, LoadXMLDocumentFromText("<S><Y/></S>", false).DocumentElement(), false);
  EXPECT_EQ(target.ChildElements().size(), 2u);
  // Child elements go while the text and the attributes stay. ClearXMLElement below removes those
  // as well.
  RemoveXMLChildren(target);
  EXPECT_EQ(target.XML(), "<T a=\"2\">text</T>");
  ClearXMLElement(target);
  EXPECT_EQ(target.XML(), "<T/>");
  TpulXMLNode child;
  EXPECT_FALSE(HasXMLChild(root, "X", "", child));
  EXPECT_TRUE(HasXMLChild(root, "T", "", child));
  // T was the only child of the root, so nothing is left after its removal.
  RemoveXMLChildNode(root, "T", "", false);
  EXPECT_FALSE(root.HasChildNodes());
  WriteXMLString(root, "S", "", "v");
  EXPECT_EQ(FindXMLTextNode(root, "S", "", false).NodeValue(), "v");
}
