// Seeds of the tourism readers: tourist profiles written with the XML writers the profile editors
// use, and the texts and bytes of the tourism parsers.
#include "fuzz/seeds/FuzzSeeds.h"
#include "runtime/pulFormat.h"
#include "runtime/pulStreams.h"
#include "runtime/pulVariants.h"
#include "runtime/pulXmlUtils.h"
#include "runtime/pulXmlValues.h"
#include "tourism/common/vkcIdLists.h"
#include "tourism/common/vkcMoneyValues.h"
#include "tourism/common/vkcStreamUtils.h"

namespace {

using TAttrs = std::vector<std::pair<std::string, std::string>>;

// Person is written for each profile, while DocumentList and ContactList appear only when their
// attribute lists are non-empty, so an empty list gives a profile without that section, not one
// with an empty element. DocumentDate goes into the attribute that DateName names.
std::string ProfileText(const TAttrs& Person, const TAttrs& Document, const TAttrs& Contact, TDateTime Birthday,
                        TDateTime DocumentDate, const char* DateName) {
  TpulXMLDocument Doc = CreateXMLDocument("TouristProfile", "UTF-8");
  const TpulXMLNode Root = Doc.DocumentElement();
  const TpulXMLNode P = AddXMLChild(Root, "Person", "");
  for (const auto& [Name, Value] : Person) WriteXMLString(P, Name, "", Value, true);
  WriteXMLFloat(P, "Birthday", "", Birthday, true);
  if (!Document.empty()) {
    const TpulXMLNode D = AddXMLChild(AddXMLChild(Root, "DocumentList", ""), "Document", "");
    for (const auto& [Name, Value] : Document) WriteXMLString(D, Name, "", Value, true);
    // A null DateName leaves the document undated, and DocumentDate is then ignored.
    if (DateName) WriteXMLFloat(D, DateName, "", DocumentDate, true);
  }
  if (!Contact.empty()) {
    const TpulXMLNode C = AddXMLChild(AddXMLChild(Root, "ContactList", ""), "Contact", "");
    for (const auto& [Name, Value] : Contact) WriteXMLString(C, Name, "", Value, true);
  }
  return GetXMLDocumentText(Doc);
}

void ProfileSeeds() {
  const TAttrs Person = {{"FirstNameLat", "IVAN"}, {"LastNameLat", "IVANOV"}, {"MiddleNameLat", "PETROVICH"},
                         {"FirstName", "Иван"}, {"LastName", "Иванов"}, {"Gender", "MALE"}};
  const TAttrs Phone = {{"Type", "PHONE"}, {"Address", "79161234567"}};
  const TAttrs Mail = {{"Type", "EMAIL"}, {"Address", "ivanov@example.ru"}};
  const TDateTime Born = EncodeDate(1980, 5, 1);
  // This document carries the day it was issued; the other dated profiles carry an expiry date
  // instead.
  WriteSeed("fuzz_tourist_profile", "passport.xml",
            ProfileText(Person, {{"Type", "PASSPORT"}, {"Number", "4500123456"}, {"IssueCountry", "RUS"}}, Phone, Born,
                        EncodeDate(2010, 1, 1), "Issued"));
  WriteSeed("fuzz_tourist_profile", "foreign.xml",
            ProfileText(Person, {{"Type", "FOREIGN_PASSPORT"}, {"Number", "123456789"}, {"IssueCountry", "RU"}}, Mail, Born,
                        EncodeDate(2031, 1, 1), "Expired"));
  // The 0 passed as the date never reaches the text, because the null name suppresses it. The
  // empty contact list also makes this a profile without ContactList.
  WriteSeed("fuzz_tourist_profile", "certificate.xml",
            ProfileText(Person, {{"Type", "BIRTH_CERTIFICATE"}, {"Number", "IVЯЮ123456"}, {"IssueCountry", "RU"}}, {},
                        EncodeDate(2023, 5, 1), 0, nullptr));
  WriteSeed("fuzz_tourist_profile", "national.xml",
            ProfileText(Person, {{"Type", "NATIONAL_PASSPORT"}, {"Number", "C01X00T47"}, {"IssueCountry", "DE"}}, Phone, Born,
                        EncodeDate(2030, 6, 1), "Expired"));
  WriteSeed("fuzz_tourist_profile", "other.xml",
            ProfileText(Person, {{"Type", "OTHER_DOCUMENT"}, {"Number", "77"}, {"Name", "Удостоверение"}}, {}, Born,
                        EncodeDate(2030, 6, 1), "Expired"));
  // Written by hand because ProfileText always adds a Person with a Birthday and so cannot produce
  // a bare root.
  WriteSeed("fuzz_tourist_profile", "empty.xml", "<TouristProfile/>");
}

// The count-and-character constructor keeps a zero tag as a real first byte; built from a C
// string, tag '\0' would vanish. The tags are octal escapes, so '\7' is followed by '\10', which
// is 8, and '\13' is 11.
std::string Tagged(char Tag, const std::string& Text) { return std::string(1, Tag) + Text; }

void TextSeeds() {
  const char* const Target = "fuzz_tourism_texts";
  // One list mixes blanks, an empty item, leading zeros and a quoted number.
  WriteSeed(Target, "idlist.txt", Tagged('\0', " 5, 3,,5 ,007, \"12\""));
  WriteSeed(Target, "period.txt", Tagged('\1', "01.06.2024 - 10.06.2024"));
  WriteSeed(Target, "moneykey.txt", Tagged('\2', EncodeMoneyKey(643, Currency::FromDouble(1234.5))));
  WriteSeed(Target, "environment.xml",
            Tagged('\3', "<Env><Section Flag=\"1\"/><Variables OrgId=\"42\" EmployeeId=\"7\" Date=\"2024-03-05\" "
                         "Flag=\"true\"/></Env>"));
  // 258 does not fit in one byte and -1 is negative, so the packed form is tried beyond small
  // positive ids.
  const Variant Ids = PackedIdsToText({1, 2, 258, -1});
  WriteSeed(Target, "packed.bin", Tagged('\4', Ids.RawAnsi()));
  // The length must be given, since the literal holds zero bytes and would otherwise end after its
  // first byte. It counts 4 + 2 + 4 + 1 = 11 and has to change with the literal.
  WriteSeed(Target, "strings.bin", Tagged('\4', std::string("\x02\0\0\0ab\x01\0\0\0\xC0", 11)));
  TpulMemoryStream Stream;
  StreamWriteWideString(Stream, u"Москва");
  StreamWriteWideString(Stream, u"");
  // Copied by pointer and size, so zero bytes in the stream do not cut the seed short.
  WriteSeed(Target, "widestrings.bin",
            Tagged('\5', std::string(static_cast<const char*>(Stream.Memory()), static_cast<size_t>(Stream.Size()))));
  WriteSeed(Target, "name.txt", Tagged('\6', "Подъячев-Щукин Ёлкин"));
  WriteSeed(Target, "price.txt", Tagged('\7', " +1 000,50 РУБ "));
  // Shares its tag with the price above, so both texts take the same route.
  WriteSeed(Target, "percent.txt", Tagged('\7', "-12,5 %"));
  WriteSeed(Target, "visit.txt", Tagged('\10', "заезд 01.06.2020 - 10.06.2020; выезд 15.06.2020; от 7 суток"));
  WriteSeed(Target, "triptime.txt", Tagged('\11', "23:40 +1"));
  WriteSeed(Target, "ordernumbers.txt", Tagged('\12', "134544, 150232/4, 150232/04,112/0"));
  WriteSeed(Target, "customer.xml",
            Tagged('\13', "<Environment><Variables TouragencyId=\"3\" SubagencyId=\"7\" SubagencyCardId=\"5\" "
                           "SubagencyCardDocumentStatus=\"2\" ContractDocumentDate=\"2024-01-10T00:00:00Z\"/></Environment>"));
}

}  // namespace

void WriteTourismSeeds() {
  ProfileSeeds();
  TextSeeds();
}
