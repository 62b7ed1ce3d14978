// Tourist profiles: checks, field model, validation, CLSID lists, registry and supplier rules.
#include <gtest/gtest.h>

#include "runtime/pulFormat.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulTimezone.h"
#include "runtime/pulXmlValues.h"
#include "tourism/reference/vkcTouristProfile.h"
#include "tourism/reference/vkoAviaCenterTouristProfile.h"
#include "tourism/reference/vkoBerinAviaTouristProfile.h"
#include "tourism/reference/vkoSupplierTouristProfiles.h"
#include "tourism/reference/vkoVIPServiceTouristProfile.h"

namespace {

using TAttrs = std::vector<std::pair<std::string, std::string>>;

// Every attribute starts with a blank, so the result can follow an element name directly: one pair
// gives ' Type="PHONE"'. Values are inserted unescaped and must contain no quotes, ampersands or
// angle brackets.
std::string Attrs(const TAttrs& A) {
  std::string S;
  for (const auto& [K, V] : A) S += " " + K + "=\"" + V + "\"";
  return S;
}

// A profile; an empty attribute list leaves the element out.
std::string Profile(const TAttrs& Person, const TAttrs& Document, const TAttrs& Contact) {
  // The nesting matters: the validator reports problems by path, such as
  // /TouristProfile/DocumentList/Document/@Expired, and the tests compare those paths with this
  // structure.
  std::string S = "<TouristProfile>";
  if (!Person.empty()) S += "<Person" + Attrs(Person) + "/>";
  if (!Document.empty()) S += "<DocumentList><Document" + Attrs(Document) + "/></DocumentList>";
  if (!Contact.empty()) S += "<ContactList><Contact" + Attrs(Contact) + "/></ContactList>";
  return S + "</TouristProfile>";
}

// Dates are counted from the current UTC day, because a fixed expiry date would one day lie in the
// past and break the tests.
std::string DaysFromToday(int Days) { return XMLDateToText(TodayUTC() + Days); }
std::string YearsAgo(int Years) {
  int Y, M, D;
  DecodeDate(TodayUTC(), Y, M, D);
  // On 29 February the day becomes 28, since the target year may not be a leap year: one year
  // before 2024-02-29 gives 2023-02-28. The format pads with zeros to match XML dates.
  return Format("%.4d-%.2d-%.2d", {Variant(Y - Years), Variant(M), Variant(D == 29 && M == 2 ? 28 : D)});
}

// The tests change these attributes by index: 0 first name, 1 middle name, 2 last name, 3 gender,
// 4 birthday. Inserting or reordering entries would make them edit the wrong attribute.
TAttrs GoodPerson() {
  return {{"FirstNameLat", "IVAN"}, {"MiddleNameLat", "PETROVICH"}, {"LastNameLat", "IVANOV"}, {"Gender", "MALE"},
          {"Birthday", "1980-05-01"}};
}
// Here too positions count: tests overwrite the number at 1 and the issue date at 2. The issue
// date lies after GoodPerson's birthday, as the base rules demand.
TAttrs Passport() { return {{"Type", "PASSPORT"}, {"Number", "4500123456"}, {"Issued", "2010-01-01"}, {"IssueCountry", "RUS"}}; }
TAttrs Phone(const std::string& Number = "79161234567") { return {{"Type", "PHONE"}, {"Address", Number}}; }

// Keeps the order in which problems were reported and drops their paths, so comparing the result
// also checks the order of the rules.
std::vector<std::string> Codes(const TvkcTouristProfileVerificationArray& R) {
  std::vector<std::string> Out;
  for (const auto& Item : R) Out.push_back(Item.Code);
  return Out;
}

// The two null arguments are the optional pre- and post-checks, so this applies the base rules
// with no supplier's additions.
TvkcTouristProfileVerificationArray Base(const std::string& Text) {
  TvkcTouristProfileVerificationArray R;
  ValidateTouristProfile(Text, nullptr, nullptr, R);
  return R;
}

}  // namespace

TEST(TouristProfileChecks, CharactersNumbersAddressesDates) {
  // A plain function pointer lets one loop run checks of the same signature; the date and letter
  // checks are tried separately below.
  struct Case {
    bool (*Check)(const Variant&);
    const char* Text;
    bool Valid;
  };
  const Case Cases[] = {
      {IsLatinText, "IVANOV", true},          {IsLatinText, "IVAN OV", false},        {IsLatinText, "IVANOV-P", false},
      {IsLatinText, "ИВАНОВ", false},         {IsGenderValue, "MALE", true},          {IsGenderValue, "male", false},
      {IsBaseDocumentType, "BIRTH_CERTIFICATE", true}, {IsBaseDocumentType, "NATIONAL_PASSPORT", false},
      {IsContactTypeValue, "EMAIL", true},    {IsContactTypeValue, "FAX", false},
      {IsPassportNumber, "4500123456", true}, {IsPassportNumber, "450012345", false}, {IsPassportNumber, "45001234S6", false},
      {IsForeignPassportNumber, "123456789", true}, {IsForeignPassportNumber, "1234567890", false},
      {IsNationalPassportNumber, "AB1", true}, {IsNationalPassportNumber, "AB", false},
      {IsNationalPassportNumber, "123456789012345", true}, {IsNationalPassportNumber, "1234567890123456", false},
      {IsBirthCertificateNumber, "IVЯЮ123456", true}, {IsBirthCertificateNumber, "I1ЯЮ123456", false},
      {IsBirthCertificateNumber, "IVЯЮ1234567", true}, {IsBirthCertificateNumber, "IVЯЮ12345", false},
      {IsBirthCertificateNumber, "IVЯ1123456", false}, {IsBirthCertificateNumber, "IIIIIIЯЮ123456XX", false},
      {IsBirthCertificateNumber, "1VЯЮ123456", false}, {IsBirthCertificateNumber, "XЁё000000", true},
      {IsPhoneNumber, "1234", true},          {IsPhoneNumber, "123", false},          {IsPhoneNumber, "123456789012345", true},
      {IsPhoneNumber, "+1234", false},        {IsElevenDigitPhone, "79161234567", true}, {IsElevenDigitPhone, "7916123456", false},
      {IsEmailAddress, "a@b.c", true},        {IsEmailAddress, "a@.c", false},        {IsEmailAddress, "1a@b.c", false},
      {IsEmailAddress, "a@1.c", false},       {IsEmailAddress, "a@12b.ru", true},     {IsEmailAddress, "ab.c", false},
      {IsEmailAddress, "a@bc", false},        {IsEmailAddress, "", false},
  };
  for (const Case& C : Cases) EXPECT_EQ(C.Check(Variant(C.Text)), C.Valid) << C.Text;
  const Variant Today(TodayUTC());
  // Today is neither before nor after itself, but it does count as not after today. The birthday,
  // issue and expiry rules tested further down turn on this difference.
  EXPECT_FALSE(IsDateBeforeToday(Today));
  EXPECT_FALSE(IsDateAfterToday(Today));
  EXPECT_TRUE(IsDateNotAfterToday(Today));
  EXPECT_TRUE(IsDateBeforeToday(Variant(TodayUTC() - 1)));
  EXPECT_TRUE(IsDateAfterToday(Variant(TodayUTC() + 1)));
  // One Latin letter among other characters is enough here, whereas IsCyrillicText below demands
  // that every letter be Cyrillic.
  EXPECT_TRUE(HasLatinLetter("12a"));
  // Ё and ё lie outside the continuous А to я range of the Cyrillic code tables, so a simple range
  // test would reject this word.
  EXPECT_TRUE(IsCyrillicText("ЁжИк"));
  EXPECT_FALSE(IsCyrillicText("Жa"));
  EXPECT_TRUE(IsDigitText(""));
}

TEST(TouristProfileValidation, BaseRules) {
  const auto Empty = Base("");
  // ASSERT ends the test on a wrong size, which keeps the next line from indexing an array without
  // elements.
  ASSERT_EQ(Empty.size(), 1u);
  // The extra parentheses are needed because the macro would otherwise split the braced value at
  // its comma.
  EXPECT_EQ(Empty[0], (TvkcTouristProfileVerificationType{"PROFILE_MISSING", ""}));

  EXPECT_TRUE(Base(Profile(GoodPerson(), Passport(), Phone())).empty());
  // Without anything: every field missing, paths empty for elements the profile lacks.
  const auto Bare = Base("<TouristProfile/>");
  // The order is that of the rules: gender comes before the names, although the sample person
  // lists it after them. Issue and expiry dates are not reported, since the field list for such a
  // profile holds ten fields, the same count the post-check at the end of this test sees.
  EXPECT_EQ(Codes(Bare), (std::vector<std::string>{"PERSON_GENDER_MISSING", "PERSON_FIRSTNAME_LAT_MISSING",
                                                     "PERSON_LASTNAME_LAT_MISSING", "PERSON_MIDDLENAME_LAT_MISSING",
                                                     "PERSON_BIRTHDAY_MISSING", "DOCUMENT_TYPE_MISSING", "DOCUMENT_NUMBER_MISSING",
                                                     "DOCUMENT_ISSUECOUNTRY_MISSING", "CONTACT_TYPE_MISSING",
                                                     "CONTACT_ADDRESS_MISSING"}));
  for (const auto& Item : Bare) EXPECT_EQ(Item.Path, "");

  TAttrs Person = GoodPerson();
  // Three separate faults: a blank inside the first name, a Cyrillic last name, and a gender in
  // the wrong case.
  Person[0].second = "IV AN";
  Person[2].second = "ИВАНОВ";
  Person[3].second = "Male";
  const auto Bad = Base(Profile(Person, Passport(), Phone()));
  ASSERT_EQ(Bad.size(), 3u);
  EXPECT_EQ(Bad[0], (TvkcTouristProfileVerificationType{"PERSON_GENDER_INVALID_VALUE", "/TouristProfile/Person/@Gender"}));
  EXPECT_EQ(Bad[1].Code, "PERSON_FIRSTNAME_LAT_INVALID_FORMAT");
  EXPECT_EQ(Bad[2].Code, "PERSON_LASTNAME_LAT_INVALID_FORMAT ");  // with its trailing blank
  EXPECT_EQ(Bad[2].Path, "/TouristProfile/Person/@LastNameLat");

  TAttrs SameDay = Passport();
  // The document is issued on the very day of birth, which is refused: the issue date must be
  // later than the birthday.
  SameDay[2].second = "1980-05-01";
  EXPECT_EQ(Codes(Base(Profile(GoodPerson(), SameDay, Phone()))), (std::vector<std::string>{"DOCUMENT_ISSUED_INVALID_VALUE"}));
  const auto National = Base(Profile(GoodPerson(), {{"Type", "NATIONAL_PASSPORT"}, {"Number", "AB123"}, {"Expired", DaysFromToday(30)},
                                                    {"IssueCountry", "DE"}}, Phone()));
  // The number, expiry date and country draw no further codes; the base rules object to the
  // document type alone.
  EXPECT_EQ(Codes(National), (std::vector<std::string>{"DOCUMENT_TYPE_INVALID_VALUE"}));

  TAttrs Today = GoodPerson();
  Today[4].second = DaysFromToday(0);
  TAttrs IssuedToday = Passport();
  IssuedToday[2].second = DaysFromToday(0);
  // One changed birthday breaks two rules. Being born today fails because the birthday must be
  // before today, and the 2010 issue date now precedes the birth.
  EXPECT_EQ(Codes(Base(Profile(Today, Passport(), Phone()))),  // born after the passport's issue, too
            (std::vector<std::string>{"PERSON_BIRTHDAY_INVALID_VALUE", "DOCUMENT_ISSUED_INVALID_VALUE"}));
  // A document may be issued today, while one that expires today, as in the next case, is already
  // refused.
  EXPECT_TRUE(Base(Profile(GoodPerson(), IssuedToday, Phone())).empty());
  const auto Foreign = Base(Profile(GoodPerson(), {{"Type", "FOREIGN_PASSPORT"}, {"Number", "123456789"}, {"Expired", DaysFromToday(0)},
                                                   {"IssueCountry", "RU"}}, Phone()));
  EXPECT_EQ(Codes(Foreign), (std::vector<std::string>{"DOCUMENT_EXPIRED_INVALID_VALUE"}));
  EXPECT_EQ(Foreign[0].Path, "/TouristProfile/DocumentList/Document/@Expired");
  const auto Mail = Base(Profile(GoodPerson(), Passport(), {{"Type", "EMAIL"}, {"Address", "a@.ru"}}));
  EXPECT_EQ(Codes(Mail), (std::vector<std::string>{"CONTACT_ADDRESS_INVALID_FORMAT"}));
  const auto Fax = Base(Profile(GoodPerson(), Passport(), {{"Type", "FAX"}, {"Address", "anything"}}));
  // An unknown contact type gives one code; its address is not judged, as there is no format to
  // hold it against.
  EXPECT_EQ(Codes(Fax), (std::vector<std::string>{"CONTACT_TYPE_INVALID_VALUE"}));

  TvkcTouristProfileVerificationArray R;
  // Broken XML raises a parse error and is not turned into a verification item, so callers have to
  // be ready for the exception.
  EXPECT_THROW(ValidateTouristProfile("<TouristProfile><Person", nullptr, nullptr, R), EpulXMLParseError);
  // Pre- and post-checks see the fields and the results.
  ValidateTouristProfile(
      "<TouristProfile/>",
      [](const std::string&, TTouristProfileFieldList& Fields) {
        // Marking the fields optional before validation silences the ten missing-field codes that
        // the same empty profile produced earlier.
        for (int32_t I = 0; I < Fields.Count(); ++I) Fields.Items(I)->Optional = true;
      },
      [](TTouristProfileFieldList& Fields, TvkcTouristProfileVerificationArray& Results) {
        // The post-check adds its own item through the same helper, and the single entry expected
        // below proves that the pre-check took effect.
        AddProfileVerificationItem("COUNT", std::to_string(Fields.Count()), Results);
      },
      R);
  EXPECT_EQ(R, (TvkcTouristProfileVerificationArray{{"COUNT", "10"}}));
}

TEST(TouristProfileLists, OwnersAndClsids) {
  const TGUID A = TextToGUID("{00000000-0000-0000-0000-00000000000A}"), B = TextToGUID("{00000000-0000-0000-0000-00000000000B}");
  TvkcTouristProfileListArray List;
  AddTouristProfileClsids(1, {A, A}, List);
  AddTouristProfileClsids(2, {B}, List);
  // Owner 1 is added a second time and must be merged into its first entry: A is already there and
  // B is appended, giving A, B. The repeated A in the first call is stored once.
  AddTouristProfileClsids(1, {B, A}, List);
  ASSERT_EQ(List.size(), 2u);
  EXPECT_EQ(List[0].Clsids, (TProfileCLSIDArray{A, B}));
  EXPECT_EQ(IndexOfProfileOwner(List, 2), 1);
  EXPECT_EQ(IndexOfOwnerProfileClsid(List, 1, B), 1);
  EXPECT_TRUE(OwnerUsesTouristProfile(List, 2, B));
  EXPECT_FALSE(OwnerUsesTouristProfile(List, 3, B));
  TGUID First;
  // For an unknown owner the output is set to GUID_NULL, so a caller can test the value without a
  // separate lookup.
  GetOwnerFirstProfileClsid(List, 3, First);
  EXPECT_EQ(First, GUID_NULL);
  GetOwnerFirstProfileClsid(List, 2, First);
  EXPECT_EQ(First, B);
  // An owner added with no identifiers does not count as having a profile.
  AddTouristProfileClsids(4, {}, List);
  EXPECT_FALSE(OwnerHasTouristProfile(List, 4));
  EXPECT_TRUE(OwnerHasTouristProfile(List, 1));
  TProfileCLSIDArray All;
  // B belongs to both owners but appears once in the combined list, which keeps the order of first
  // occurrence.
  GetAllProfileClsids(List, All);
  EXPECT_EQ(All, (TProfileCLSIDArray{A, B}));
}

TEST(TouristProfileRegistry, SupplierClasses) {
  RegisterSupplierTouristProfiles();
  const TGUID Avia = TextToGUID("{CB917B32-C1A0-43EA-B189-9D3BD7AFE5A9}");
  // Classes are registered by the address of their single instance, so comparing pointers is
  // enough. Find answers null for an unknown identifier, whereas Get, tried at the end, throws.
  EXPECT_EQ(FindTouristProfileClass(Avia), &TvkoAviaCenterTouristProfile::Instance());
  EXPECT_EQ(&GetTouristProfileClass(TextToGUID("{55C873F2-70FF-434A-A655-6B8C16966CDE}")), &TvkoBerinAviaTouristProfile::Instance());
  EXPECT_TRUE(GetTouristProfileClass(TextToGUID("{4F025C77-87DB-450F-91CF-BE67CB015540}")).LocksTouristAfterTicketing());
  try {
    RegisterTouristProfileClass(&TvkoVIPServiceTouristProfile::Instance());
    // FAIL is reached when no exception came; it records the failure and leaves the test.
    FAIL();
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "Класс профиля туриста 'TvkoVIPServiceTouristProfile' уже зарегистрирован");
  }
  // The registry outlives this test, and registering a class twice throws, so it has to be emptied
  // again. The checks after this line also rely on the class being gone.
  UnregisterSupplierTouristProfiles();
  EXPECT_EQ(FindTouristProfileClass(Avia), nullptr);
  try {
    GetTouristProfileClass(Avia);
    FAIL();
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "Класс профиля туриста с идентификатором '{CB917B32-C1A0-43EA-B189-9D3BD7AFE5A9}' не зарегистрирован");
  }
}

namespace {

// Runs one supplier's rules and reduces the outcome to codes. The tests take the rule objects from
// Instance(), so they need no registration.
std::vector<std::string> Verify(const TvkcTouristProfile& Rules, const std::string& Text) {
  TvkcTouristProfileVerificationArray R;
  Rules.Verify(Text, R);
  return Codes(R);
}

}  // namespace

TEST(SupplierProfiles, AviaCenter) {
  const auto& Rules = TvkoAviaCenterTouristProfile::Instance();
  TAttrs Person = GoodPerson();
  // Erasing the middle name moves the later attributes up by one: in Person the birthday is now at
  // index 3, not 4, and the baby case below relies on that.
  Person.erase(Person.begin() + 1);  // no Latin middle name: always optional here
  EXPECT_TRUE(Verify(Rules, Profile(Person, Passport(), Phone())).empty());
  TAttrs National = {{"Type", "NATIONAL_PASSPORT"}, {"Number", "AB123"}, {"Expired", DaysFromToday(30)}, {"IssueCountry", "RU"}};
  TvkcTouristProfileVerificationArray R;
  Rules.Verify(Profile(Person, National, Phone()), R);
  ASSERT_EQ(R.size(), 1u);
  // A national passport issued by RU is refused, and the path points to the country rather than to
  // the type. Changing the country to DE makes the same document acceptable.
  EXPECT_EQ(R[0], (TvkcTouristProfileVerificationType{"DOCUMENT_TYPE_NOT_FIT_TO_CITIZENSHIP",
                                                      "/TouristProfile/DocumentList/Document/@IssueCountry"}));
  National[3].second = "DE";
  EXPECT_TRUE(Verify(Rules, Profile(Person, National, Phone())).empty());
  TAttrs Blank = Passport();
  Blank[1].second = "45001 3456";
  // The number keeps its ten characters, but one is a blank. The same code is expected twice, so
  // the results must not be stripped of duplicates.
  EXPECT_EQ(Verify(Rules, Profile(Person, Blank, Phone())),
            (std::vector<std::string>{"DOCUMENT_NUMBER_INVALID_FORMAT", "DOCUMENT_NUMBER_INVALID_FORMAT"}));
  // Ten digits would satisfy the general phone rule of 4 to 15; this supplier insists on eleven.
  EXPECT_EQ(Verify(Rules, Profile(Person, Passport(), Phone("7916123456"))),
            (std::vector<std::string>{"CONTACT_ADDRESS_INVALID_FORMAT"}));
  TAttrs Baby = Person;
  Baby[3].second = YearsAgo(1);
  TAttrs Certificate = {{"Type", "BIRTH_CERTIFICATE"}, {"Number", "IVЯЮ123456"}, {"IssueCountry", "DE"}};
  EXPECT_TRUE(Verify(Rules, Profile(Baby, Certificate, {})).empty());  // under 2: no contact; any country fits it
}

TEST(SupplierProfiles, VIPServiceAndOwnAirService) {
  const auto& VIP = TvkoVIPServiceTouristProfile::Instance();
  TAttrs Child = GoodPerson();
  TAttrs ChildPassport = Passport();
  // A one-year-old cannot hold the passport issued in 2010, since it would predate the birth.
  // Issuing it today keeps the document valid, so that the contact rule is tested alone.
  ChildPassport[2].second = DaysFromToday(0);
  Child[4].second = YearsAgo(1);
  EXPECT_TRUE(Verify(VIP, Profile(Child, ChildPassport, {})).empty());
  // At one year the missing contact was accepted; at three both of its fields are demanded.
  Child[4].second = YearsAgo(3);
  EXPECT_EQ(Verify(VIP, Profile(Child, ChildPassport, {})),
            (std::vector<std::string>{"CONTACT_TYPE_MISSING", "CONTACT_ADDRESS_MISSING"}));
  TAttrs NoMiddle = GoodPerson();
  NoMiddle.erase(NoMiddle.begin() + 1);
  const TAttrs National = {{"Type", "NATIONAL_PASSPORT"}, {"Number", "AB123"}, {"Expired", DaysFromToday(30)}, {"IssueCountry", "DE"}};
  EXPECT_TRUE(Verify(VIP, Profile(NoMiddle, National, Phone())).empty());
  // Whether the middle name is required depends on the document here: the national passport above
  // passes without it, the ordinary passport does not.
  EXPECT_EQ(Verify(VIP, Profile(NoMiddle, Passport(), Phone())), (std::vector<std::string>{"PERSON_MIDDLENAME_LAT_MISSING"}));

  const auto& Own = TvkoBerinAviaTouristProfile::Instance();
  const TAttrs Other = {{"Type", "OTHER_DOCUMENT"}, {"Number", "X"}, {"IssueCountry", "RU"}};
  // This supplier accepts OTHER_DOCUMENT but wants its expiry date. The absent contact draws no
  // code, and neither does the absent middle name for this document type.
  EXPECT_EQ(Verify(Own, Profile(NoMiddle, Other, {})), (std::vector<std::string>{"DOCUMENT_EXPIRED_MISSING"}));
  // With a national passport the type is refused and the middle name is demanded as well; the
  // person's code comes before the document's.
  EXPECT_EQ(Verify(Own, Profile(NoMiddle, National, {})),
            (std::vector<std::string>{"PERSON_MIDDLENAME_LAT_MISSING", "DOCUMENT_TYPE_INVALID_VALUE"}));
}
