// The tourist row that stands for a private-person customer: taken from the person's record and
// contacts, made only when asked, dropped for a customer without a person, and released again.
#include <gtest/gtest.h>

#include <functional>

#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"
#include "runtime/pulVariants.h"
#include "orders/customer/vkoOrderBookCustomerBox.h"

namespace {

// The three datasets live in memory only. Field definitions have to be added before CreateDataSet
// opens each one, and a column that SetPerson, Rows or the closing checks use must be listed here.
struct TRecords {
  TpulClientDataSet Tourists, Person, Contact;
  TRecords() {
    Tourists.FieldDefs().Add("Id", ftInteger);
    Tourists.FieldDefs().Add("IsCustomer", ftBoolean);
    for (const char* F : {"FullName_multilanguage", "FirstName_multilanguage", "MiddleName_multilanguage",
                          "LastName_multilanguage", "PassportData", "Phone", "EMail"})
      Tourists.FieldDefs().Add(F, ftString, 100);
    Tourists.FieldDefs().Add("BirthDate", ftDateTime);
    Tourists.CreateDataSet();
    Person.FieldDefs().Add("Id", ftInteger);
    Person.FieldDefs().Add("PassportNumber", ftString, 20);
    Person.CreateDataSet();
    for (const char* F : {"Name_multilanguage", "FirstName_multilanguage", "MiddleName_multilanguage",
                          "LastName_multilanguage", "Phone", "EMail"})
      Contact.FieldDefs().Add(F, ftString, 100);
    Contact.FieldDefs().Add("BirthDay", ftDateTime);
    Contact.CreateDataSet();
  }
  // Leaves exactly one row in Person and one in Contact, replacing the previous ones. A Null Id
  // still makes a row, so the "no person" case means a record without an Id, not an empty dataset.
  void SetPerson(const Variant& Id, const char* Name, const char* Passport) {
    Person.EmptyDataSet();
    Person.Append();
    Person.FieldByName("Id")->SetValue(Id);
    Person.FieldByName("PassportNumber")->SetAsString(Passport);
    Person.Post();
    Contact.EmptyDataSet();
    Contact.Append();
    Contact.FieldByName("Name_multilanguage")->SetAsString(Name);
    // The last name is the text before the first space: "Иванов Иван" gives "Иванов". Without a
    // space find returns npos and the whole name is taken, so an empty name stays empty.
    Contact.FieldByName("LastName_multilanguage")->SetAsString(std::string(Name).substr(0, std::string(Name).find(' ')));
    Contact.FieldByName("Phone")->SetAsString("+7 900 000-00-01");
    Contact.FieldByName("BirthDay")->SetValue(Variant(TDateTime(30000)));
    Contact.Post();
  }
  // Joins the rows as name/passport/kind with "; " between them, so a single comparison checks
  // their number, order and content. No rows give "", and a Null IsCustomer reads as "tourist".
  // The walk leaves the cursor at the end.
  std::string Rows() {
    std::string Text;
    for (Tourists.First(); !Tourists.Eof(); Tourists.Next())
      Text += (Text.empty() ? "" : "; ") + VarToStr(Tourists.FieldByName("FullName_multilanguage")->Value()) + "/" +
              VarToStr(Tourists.FieldByName("PassportData")->Value()) + "/" +
              (VarToBoolDef(Tourists.FieldByName("IsCustomer")->Value(), false) ? "customer" : "tourist");
    return Text;
  }
};

}  // namespace

TEST(CustomerTourist, TheCustomersTouristRowFollowsThePerson) {
  TRecords R;
  auto Set = [&](bool Force) {
    TvkoOrderBookCustomerBox::SetCustomerTouristFromPerson(nullptr, R.Tourists, R.Person, R.Person, R.Contact, Force);
  };
  struct Case {
    const char* What;
    std::function<void()> Do;
    const char* Rows;
  } Cases[] = {
      {"no customer row, not forced", [&] { R.SetPerson(Variant(7), "Иванов Иван", "4510123456"); Set(false); }, ""},
      {"forced: a new row", [&] { Set(true); }, "Иванов Иван/4510123456/customer"},
      {"another person: the same row", [&] { R.SetPerson(Variant(8), "Петров Пётр", "4510654321"); Set(false); },
       "Петров Пётр/4510654321/customer"},
      {"no person: the row goes", [&] { R.SetPerson(Variant::Null(), "", ""); Set(false); }, ""},
      {"forced again", [&] { R.SetPerson(Variant(9), "Сидоров Илья", "4510000009"); Set(true); },
       "Сидоров Илья/4510000009/customer"},
      {"released", [&] { TvkoOrderBookCustomerBox::ResetCustomerTourist(nullptr, R.Tourists); },
       "Сидоров Илья/4510000009/tourist"},
      {"released: a forced person makes a row of its own", [&] { Set(true); },
       "Сидоров Илья/4510000009/tourist; Сидоров Илья/4510000009/customer"},
  };
  // The cases are steps of one story over the same R: each starts from the rows the previous one
  // left, so they can't be reordered or run alone.
  for (auto& C : Cases) {
    C.Do();
    EXPECT_EQ(R.Rows(), C.Rows) << C.What;
  }
  // Rows left the cursor at the end and two rows now carry the same name, so the customer's row
  // has to be found again before its fields are read.
  ASSERT_TRUE(R.Tourists.Locate("IsCustomer", Variant(true), {}));
  EXPECT_EQ(VarToStr(R.Tourists.FieldByName("LastName_multilanguage")->Value()), "Сидоров");
  EXPECT_EQ(VarToStr(R.Tourists.FieldByName("Phone")->Value()), "+7 900 000-00-01");
  // The contact's BirthDay arrives under the name BirthDate. A whole number such as 30000 is exact
  // in a double, so plain equality works.
  EXPECT_EQ(R.Tourists.FieldByName("BirthDate")->Value().AsDouble(), 30000.0);
}
