/*
 * Checks the XML document built from a reservation request: its root attributes, the Base64
 * transport line, and the tourists with their names, optional attributes and profiles. Each test
 * fills a request, builds the document and looks either at its nodes or at its serialized text.
 * Text comparisons are exact to the character, so attribute order, escaping and the lack of
 * whitespace between elements are part of what is fixed here.
 */
#include "orders/transport/vkoTranspReservationRequest.h"

#include "runtime/pulMultiLanguage.h"
#include "runtime/pulXmlUtils.h"

#include <gtest/gtest.h>

namespace {

// Sets just the id and a Russian name; the optional fields stay unset, which the attribute tests
// rely on.
TvkoTranspRequestTourist Tourist(int32_t Id, const std::u16string& Name) {
  TvkoTranspRequestTourist T;
  T.Id = Id;
  SetMLText(T.FullName, LanguageCodeToId("ru"), Name);
  return T;
}

std::string Text(const TvkoTranspReservationRequest& R) { return GetXMLDocumentText(BuildTranspReservationDocument(R)); }

// An empty request keeps its full skeleton: empty values are written as empty attributes, and the
// tourist list stays as an empty element.
TEST(TranspReservationRequest, EmptyValuesStillGiveAllRootAttributes) {
  TvkoTranspReservationRequest R;
  const std::string Xml = Text(R);
  EXPECT_NE(Xml.find("<ReservationData PromoCode=\"\" SearchToken=\"\" PromoMemberID=\"\" PromoVerificationCode=\"\">"),
            std::string::npos)
      << Xml;
  EXPECT_NE(Xml.find("<ReservationList><Transportation Line=\"\"/></ReservationList><TouristList/>"), std::string::npos)
      << Xml;
  EXPECT_EQ(Xml.find("<?xml"), std::string::npos);
}

TEST(TranspReservationRequest, LineIsBase64) {
  struct Case {
    // The explicit length 3 keeps the zero byte, where a plain C string would end after 0xff.
    // "abcd" covers padding: its one leftover byte becomes "ZA==".
    std::string Bytes, Line;
  } Cases[] = {{"abc", "YWJj"}, {"abcd", "YWJjZA=="}, {std::string("\xff\x00\x10", 3), "/wAQ"}};
  for (const auto& C : Cases) {
    TvkoTranspReservationRequest R;
    R.Line = C.Bytes;
    EXPECT_NE(Text(R).find("Line=\"" + C.Line + "\""), std::string::npos) << C.Line;
  }
}

TEST(TranspReservationRequest, TouristsSelectedFirstThenTheOthers) {
  TvkoTranspReservationRequest R;
  R.PromoCode = "SUMMER";
  R.SearchToken = "tok-1";
  R.Tourists = {Tourist(11, u"Иванов"), Tourist(12, u"Петров"), Tourist(13, u"Сидоров")};
  // The selection order wins over the list order: 12 and 11 come first as selected, then 13 as the
  // remaining one. Comparing the whole vector also shows that a selected tourist is not written
  // twice.
  R.SelectedTouristIds = {12, 11};
  TpulXMLDocument Doc = BuildTranspReservationDocument(R);
  TpulXMLNode List = FindXMLChild(Doc.DocumentElement(), "TouristList", "");
  std::vector<std::string> Order;
  for (const auto& E : List.ChildElements()) Order.push_back(E.GetAttribute("TouristID"));
  EXPECT_EQ(Order, (std::vector<std::string>{"t12", "t11", "t13"}));
  EXPECT_EQ(Doc.DocumentElement().GetAttribute("PromoCode"), "SUMMER");
  // Two of the values were never set, yet all four attributes are present.
  EXPECT_EQ(Doc.DocumentElement().Attributes().size(), 4u);
}

TEST(TranspReservationRequest, TouristAttributesInOrderOnlyWhenSet) {
  TvkoTranspReservationRequest R;
  TvkoTranspRequestTourist Bare = Tourist(5, u"Иванов Иван");
  TvkoTranspRequestTourist Full = Tourist(6, u"Петрова Анна");
  Full.PassportData = "45 01 123456";
  Full.BirthDate = TDateTime(36526.0);  // 2000-01-01
  Full.Phone = "+7 900 000-00-00";
  Full.EMail = "anna@example.org";
  Full.IsCustomer = true;
  R.Tourists = {Bare, Full};
  const std::string Xml = Text(R);
  // The match runs from the ids straight to FullName, so any attribute written for an unset field
  // would break it.
  EXPECT_NE(Xml.find("<Tourist TouristID=\"t5\" Tourist=\"5\"><FullName>"), std::string::npos) << Xml;
  EXPECT_NE(Xml.find("<Tourist TouristID=\"t6\" Tourist=\"6\" PassportData=\"45 01 123456\" BirthDate=\"2000-01-01\" "
                     "Phone=\"+7 900 000-00-00\" EMail=\"anna@example.org\" IsCustomer=\"true\"><FullName>"),
            std::string::npos)
      << Xml;
}

// The profile's own root name is dropped: its attributes and child elements move to
// TouristProfile, while the processing instruction is left out.
TEST(TranspReservationRequest, ProfileCopiesChildrenAndAttributesOfTheRoot) {
  TvkoTranspReservationRequest R;
  TvkoTranspRequestTourist T = Tourist(1, u"Иванов");
  T.ProfileData = "<Root Kind=\"air\"><?pi skip?><Doc Number=\"123\"/><Latin>IVANOV</Latin></Root>";
  R.Tourists = {T};
  const std::string Xml = Text(R);
  EXPECT_NE(Xml.find("<Profile><TouristProfile Kind=\"air\"><Doc Number=\"123\"/><Latin>IVANOV</Latin></TouristProfile>"
                     "</Profile>"),
            std::string::npos)
      << Xml;
  EXPECT_EQ(Xml.find("pi skip"), std::string::npos);
}

// The first profile is merely malformed; the others carry a DOCTYPE. The third is refused although
// its root is well formed and uses no entity, and the last although its entities would expand to
// just 60 characters. The parse error leaves the builder, so one bad profile stops the whole
// document.
TEST(TranspReservationRequest, ProfilesAreParsedWithoutEntitiesOrNetwork) {
  const char* Bad[] = {
      "<Root><Open></Root>",
      "<!DOCTYPE r [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><Root>&e;</Root>",
      "<!DOCTYPE r SYSTEM \"http://127.0.0.1:1/x.dtd\"><Root/>",
      "<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\">]><Root>&b;</Root>",
  };
  for (const char* P : Bad) {
    TvkoTranspReservationRequest R;
    TvkoTranspRequestTourist T = Tourist(1, u"Иванов");
    T.ProfileData = P;
    R.Tourists = {T};
    EXPECT_THROW(BuildTranspReservationDocument(R), EpulXMLParseError) << P;
  }
}

TEST(TranspReservationRequest, TheWholeDocumentInUtf8) {
  TvkoTranspReservationRequest R;
  R.PromoCode = "ЛЕТО";
  R.SearchToken = "tok&1";
  R.PromoMemberID = "M-7";
  R.PromoVerificationCode = "1234";
  R.Line = "abc";
  TvkoTranspRequestTourist A = Tourist(12, u"Петрова Анна");
  A.BirthDate = TDateTime(36526.0);
  // A customer flag set to false is still written as "false"; only an unset one is omitted, as for
  // tourist 11.
  A.IsCustomer = false;
  R.Tourists = {Tourist(11, u"Иванов «Ё» €"), A};
  R.SelectedTouristIds = {12};
  // Tourist 12 is second in the list but comes first as the selected one. The text ends with a
  // single newline.
  EXPECT_EQ(Text(R),
            "<ReservationData PromoCode=\"ЛЕТО\" SearchToken=\"tok&amp;1\" PromoMemberID=\"M-7\" PromoVerificationCode=\"1234\">"
            "<ReservationList><Transportation Line=\"YWJj\"/></ReservationList><TouristList>"
            "<Tourist TouristID=\"t12\" Tourist=\"12\" BirthDate=\"2000-01-01\" IsCustomer=\"false\"><FullName>"
            "<MLText Lang=\"ru\" Text=\"Петрова Анна\"/></FullName></Tourist>"
            "<Tourist TouristID=\"t11\" Tourist=\"11\"><FullName><MLText Lang=\"ru\" Text=\"Иванов «Ё» €\"/></FullName>"
            "</Tourist></TouristList></ReservationData>\n");
}

TEST(TranspReservationRequest, TheTextWritesCharactersBeyondAsciiAsThemselves) {
  TpulXMLDocument Doc = TpulXMLDocument::Create();
  Doc.SetDocumentElement(Doc.CreateElement("R"));
  TpulXMLNode Root = Doc.DocumentElement();
  struct Case {
    // A raw line feed in an attribute would be read back as a space, so it is written as &#10;.
    // Text that already looks like a character reference has its ampersand escaped and so stays
    // literal text.
    std::string Value, Written;
  } Cases[] = {{"a&b", "a&amp;b"},         {"<\">", "&lt;&quot;&gt;"}, {"line\nnext", "line&#10;next"},
               {"Сочи", "Сочи"},            {"&#x418;", "&amp;#x418;"}, {"😀", "😀"}};
  for (const auto& C : Cases) {
    // Setting V again replaces the previous value, so one element serves all the cases.
    Root.SetAttribute("V", C.Value);
    const std::string Xml = GetXMLDocumentText(Doc);
    EXPECT_EQ(Xml, "<R V=\"" + C.Written + "\"/>\n") << C.Value;
  }
}

}  // namespace
