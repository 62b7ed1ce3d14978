// Values beyond their fields, saved as a hand-made client would send them (the field typed as the
// sender likes), by an agency user into his own book over the socket front: each is refused with
// the field's name, nothing is stored, and the book opens for everyone as before.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "appserver/AppServerFieldValues.h"
#include "appserver/AppServerPacketWriter.h"
#include "appserver/tests/TestFronts.h"
#include "appserver/tests/TestHandMadeDeltas.h"
#include "clientdata/pulDBClient.h"
#include "protocol/protOrderBookData.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulVariants.h"

namespace {

using T = TprotFieldType;
using namespace HandMadeDeltas;

// The server's answer to a save of Delta through the user's link ("" when it went through).
std::string Save(TFrontSession& User, const Variant& Delta) {
  // A non-zero error count is turned into an exception, so a save that answers errors without
  // raising one cannot pass for a save that went through. The owner data is built anew from the
  // user's link for each save.
  return ServerErrorOf([&] {
    Variant Owner = OwnerDataWithLink(User.Link);
    int32_t Errors = 0;
    User.Client.Broker.GetServer()->AS_ApplyUpdates("vko_OrderBook_Edit", Delta, 0, Errors, Owner);
    if (Errors != 0) throw std::runtime_error("the save answered errors");
  });
}

// The book as every user reads it.
std::string ReadBook(TFrontSession& User, int32_t Id) {
  // Opens the book through the same provider that the saves go to, with Id as its one parameter.
  // Exactly one record must come back: an empty answer raises no error by itself, so the count is
  // checked and thrown on.
  return ServerErrorOf([&] {
    TLinkedClientDataSet D;
    D.Link = User.Link;
    D.SetAppServer(User.Client.Broker.GetServer());
    D.SetProviderName("vko_OrderBook_Edit");
    D.Params().CreateParam(ftInteger, "Id", ptInput).SetValue(Variant(Id));
    D.Open();
    if (D.RecordCount() != 1) throw std::runtime_error("the book was not read");
  });
}

// Flattens a query's result into one string for comparing before with after. Each value is
// followed by "|", so a count of 3 reads "3|". Rows are not marked apart, which is enough for
// testing equality but not for reading the values back.
std::string Snapshot(TAppServer& Server, const char* Sql) {
  std::string Out;
  for (const auto& Row : Server.Database().Query(Sql).Rows)
    for (const Variant& V : Row) Out += VarToStr(V) + "|";
  return Out;
}

// A multi-language value as a blob's bytes, as a client's multi-language field sends it.
Variant MLBlob(const std::string& Readable) {
  // Takes the readable form, such as "RUS=абвгде", parses it into a multi-language value and
  // writes that value's bytes into a byte-array variant. The bounds test uses it to show that a
  // text's limit holds for the blob form as well as for the string form.
  std::string Bytes;
  MLVariantBytes(MLTextFromReadable(Readable), Bytes);
  return VarArrayOfBytes(Bytes.data(), Bytes.size());
}

// Each letter takes two bytes in UTF-8, so Cyrillic(30) is 60 bytes long. That sets the two ways
// of counting apart: a limit of 30 characters takes it, while a limit of 30 bytes would refuse it.
std::string Cyrillic(size_t Characters) {
  std::string S;
  for (size_t I = 0; I < Characters; ++I) S += "ж";
  return S;
}

}  // namespace

// The cases run in order against one database, and an accepted value stays in book 1 for the cases
// after it. A new case that is expected to fit must therefore bring a value the book does not hold
// yet, or nothing would change and the check for a change would fail.
TEST(SavedValues, ValuesBeyondTheirFieldsAreRefusedByNameAndNothingIsStored) {
  TFrontServer local("saved_values");
  TFrontSession agency(local, "agency"), admin(local, "admin");
  const double Inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* What;
    bool Tourist;  // a new tourist of the book, else the book's own row
    // The type here is the one the sender declares, and the refusal follows the server's own idea
    // of the field: the percent is sent as T::Float and also as T::String, and dates go as
    // T::Float.
    TAppServerField Field;
    // Dates are day counts with the time of day as the fraction: 32874.0 is 1 January 1990, and
    // 2958465.5 is noon on 31 December 9999, the last day that is taken.
    Variant Value;
    std::string Refusal;  // "" when the value fits and is stored
  } Cases[] = {
      {"a 10 MiB note into 250 characters", false, Fld("Note", T::Memo), Variant(std::string(10u << 20, 'x')),
       "Поле «Note»: текст длиннее 250 символов"},
      {"251 characters of note", false, Fld("Note", T::Memo), Variant(std::string(251, 'x')), "Поле «Note»: текст длиннее 250 символов"},
      {"31 Cyrillic letters into 30", false, Fld("ContractDocNumber", T::String, 100), Variant(Cyrillic(31)),
       "Поле «ContractDocNumber»: текст длиннее 30 символов"},
      {"a percent of inf", false, Fld("IssuePrepayPercent", T::Float), Variant(Inf),
       "Поле «IssuePrepayPercent»: число вне допустимого диапазона"},
      {"a percent of NaN", false, Fld("IssuePrepayPercent", T::Float), Variant(std::nan("")),
       "Поле «IssuePrepayPercent»: число вне допустимого диапазона"},
      {"a percent of 1e300", false, Fld("IssuePrepayPercent", T::Float), Variant(1e300),
       "Поле «IssuePrepayPercent»: число вне допустимого диапазона"},
      {"a percent as text", false, Fld("IssuePrepayPercent", T::String, 20), Variant(std::string("много")),
       "Поле «IssuePrepayPercent»: ожидается число"},
      {"a date of 1e300", false, Fld("BeginDate", T::Float), Variant(1e300), "Поле «BeginDate»: дата вне календаря (до 31.12.9999)"},
      {"a date of -1e300", false, Fld("EndDate", T::Float), Variant(-1e300), "Поле «EndDate»: дата вне календаря (до 31.12.9999)"},
      {"a date of inf", false, Fld("CreationTime", T::Float), Variant(-Inf), "Поле «CreationTime»: дата вне календаря (до 31.12.9999)"},
      {"a status of -7", false, Fld("Status", T::Integer), Variant(-7), "Поле «Status»: значение -7 не из допустимых"},
      {"a shown status of 11", false, Fld("StatusWithCISAbsent", T::Integer), Variant(11),
       "Поле «StatusWithCISAbsent»: значение 11 не из допустимых"},
      {"a number beyond 32 bits", false, Fld("DocNumber", T::Largeint), Variant(static_cast<long long>(1) << 40),
       "Поле «DocNumber»: целое число вне допустимого диапазона"},
      {"a fraction for an integer", false, Fld("CurrencyId", T::Float), Variant(1.5), "Поле «CurrencyId»: ожидается целое число"},
      {"text for a flag", false, Fld("CancelAvoid", T::String, 20), Variant(std::string("да")),
       "Поле «CancelAvoid»: ожидается логическое значение"},
      {"a tourist's passport of 41 characters", true, Fld("PassportData", T::Memo), Variant(std::string(41, '7')),
       "Поле «vko_Tourist.PassportData»: текст длиннее 40 символов"},
      {"a tourist's name of 101 characters", true, Fld("FullName_multilanguage", T::Memo), Variant("RUS=" + Cyrillic(101)),
       "Поле «vko_Tourist.FullName_multilanguage»: текст длиннее 100 символов"},
      {"a tourist born in 1e300", true, Fld("BirthDate", T::Float), Variant(1e300),
       "Поле «vko_Tourist.BirthDate»: дата вне календаря (до 31.12.9999)"},
      {"a tourist's type as text", true, Fld("TouristTypeId", T::String, 20), Variant(std::string("x")),
       "Поле «vko_Tourist.TouristTypeId»: ожидается целое число"},
      // At their bounds the values are stored.
      {"250 characters of note", false, Fld("Note", T::Memo), Variant(std::string(250, 'n')), ""},
      {"30 Cyrillic letters", false, Fld("ContractDocNumber", T::String, 100), Variant(Cyrillic(30)), ""},
      {"a percent of 12.5", false, Fld("IssuePrepayPercent", T::Float), Variant(12.5), ""},
      {"a date at the calendar's end", false, Fld("EndDate", T::Float), Variant(2958465.5), ""},
      {"a tourist born on 1 January 1990", true, Fld("BirthDate", T::Float), Variant(32874.0), ""},
      {"a tourist of 100 characters", true, Fld("FullName_multilanguage", T::Memo), Variant("RUS=" + Cyrillic(100)), ""},
  };
  // All columns are read, so a refused save that touched another field of the book would show too.
  const char* const BookSql = "SELECT * FROM vko_orderbook WHERE Id = 1";
  const char* const TouristsSql = "SELECT COUNT(*) FROM vko_tourist";
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    // Taken again for each case, because the accepted cases before it have already changed the
    // book or added a tourist.
    const std::string Book = Snapshot(*local.Server, BookSql), Tourists = Snapshot(*local.Server, TouristsSql);
    const Variant Delta = C.Tourist ? NewTouristDelta(1, C.Field, C.Value) : ChangeDelta(1, C.Field, C.Value);
    // The whole text is compared, so a value refused for another reason, or under another field's
    // name, fails the case.
    EXPECT_EQ(Save(agency, Delta), C.Refusal);
    if (!C.Refusal.empty()) {
      EXPECT_EQ(Snapshot(*local.Server, BookSql), Book);
      EXPECT_EQ(Snapshot(*local.Server, TouristsSql), Tourists);
    } else {
      // A case on the book's own row changes the first part and a case with a new tourist changes
      // the count in the second, so comparing the two joined covers both kinds.
      EXPECT_NE(Snapshot(*local.Server, BookSql) + Snapshot(*local.Server, TouristsSql), Book + Tourists);
    }
    // Read after refused and accepted cases alike, by the user who saved and by another one: a
    // stored value that broke the reading of the book would show here.
    EXPECT_EQ(ReadBook(agency, 1), "");
    EXPECT_EQ(ReadBook(admin, 1), "");
  }
}

// One value against its declared field, as every saver checks it.
TEST(SavedValues, EachTypeHasItsBounds) {
  // The allowed values of the field "c": 2 fits and 3 does not, though both are ordinary integers.
  const int32_t Codes[] = {1, 2};
  struct Case {
    // The third value in a field's braces limits its length in characters: "абв" fits 3 although
    // it takes six bytes. Without it a String takes 255 characters and a Memo 1 MiB. For MLText
    // the limit holds for each language by itself, so five letters in RUS and five in EN fit a
    // limit of 5, and a sixth in EN does not.
    TprotField Field;
    Variant Value;
    // What fits depends on the value as well as its type: an Integer takes 3.0 but not true, and a
    // Boolean takes -1 but not 2.
    bool Fits;
  } Cases[] = {
      {{"s", T::String, 3}, Variant(std::string("абв")), true},
      {{"s", T::String, 3}, Variant(std::string("абвг")), false},
      {{"s", T::String}, Variant(std::string(255, 'a')), true},
      {{"s", T::String}, Variant(std::string(256, 'a')), false},
      {{"s", T::String, 3}, Variant::Null(), true},
      {{"m", T::Memo}, Variant(std::string(1u << 20, 'a')), true},
      {{"m", T::Memo}, Variant(std::string((1u << 20) + 1, 'a')), false},
      {{"i", T::Integer}, Variant(2147483647), true},
      {{"i", T::Integer}, Variant(static_cast<long long>(2147483648LL)), false},
      {{"i", T::Integer}, Variant(-2147483647 - 1), true},
      {{"i", T::Integer}, Variant(3.0), true},
      {{"i", T::Integer}, Variant(true), false},
      {{"c", T::Integer, 0, 0, nullptr, Codes}, Variant(2), true},
      {{"c", T::Integer, 0, 0, nullptr, Codes}, Variant(3), false},
      {{"l", T::Largeint}, Variant(static_cast<long long>(1) << 62), true},
      {{"l", T::Largeint}, Variant(1e19), false},
      {{"b", T::Boolean}, Variant(false), true},
      {{"b", T::Boolean}, Variant(-1), true},
      {{"b", T::Boolean}, Variant(2), false},
      {{"f", T::Float}, Variant(-1e14), true},
      {{"f", T::Float}, Variant(1e16), false},
      {{"f", T::Float}, Variant(std::numeric_limits<double>::infinity()), false},
      {{"m", T::Currency}, Variant(Currency::FromDouble(1e12)), true},
      {{"m", T::Currency}, Variant(1e18), false},
      {{"d", T::DateTime}, Variant(TDateTime(-700000.0)), true},
      {{"d", T::DateTime}, Variant(-700001.0), false},
      {{"d", T::DateTime}, Variant(2958466.0), false},
      {{"d", T::DateTime}, Variant(std::string("01.01.2027")), false},
      {{"g", T::Guid}, Variant(std::string("{11111111-2222-3333-4444-555555555555}")), true},
      {{"g", T::Guid}, Variant(std::string("{not a guid}")), false},
      {{"t", T::MLText, 5}, Variant(std::string("RUS=абвгд|EN=abcde")), true},
      {{"t", T::MLText, 5}, Variant(std::string("RUS=абвгд|EN=abcdef")), false},
      {{"t", T::MLText, 5}, MLBlob("RUS=абвгде"), false},
      {{"t", T::MLText, 5}, MLBlob("EN=abcde"), true},
  };
  for (const Case& C : Cases) {
    // Cut to 40 bytes so that the megabyte strings do not flood a failure's output; byte arrays
    // are named instead of being turned into text.
    SCOPED_TRACE(std::string(C.Field.Name) + " " + (VarIsArray(C.Value) ? std::string("(bytes)") : VarToStr(C.Value).substr(0, 40)));
    // An empty fault means that the value fits. The fault's text is printed on a mismatch, to show
    // which rule refused the value.
    EXPECT_EQ(SavedValueFault(C.Field, C.Value).empty(), C.Fits) << SavedValueFault(C.Field, C.Value);
  }
}
