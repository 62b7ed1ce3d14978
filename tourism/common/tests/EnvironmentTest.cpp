// The environment document, the employee's environment with its lookup fall-backs, and the
// employee access rules.
#include <gtest/gtest.h>

#include "tourism/common/tests/TourismTables.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulXmlUtils.h"
#include "tourism/common/vkcEnvironment.h"

namespace {

// The attributes of Variables are the values read when no section is named. Section is a sibling
// element, there to show reads from a named one.
const char* const kDoc =
    R"(<Env Other="1"><Section Alt="7"/><Variables OrgId="42" Name="abc" Empty="" Yes="1" Minus="-1" Zero="0" )"
    R"(Word="true" When="2024-03-05T10:00:00+02:00" Day="2024-03-05" Num="45000"/></Env>)";

}  // namespace

TEST(EnvironmentHelper, ValuesOfTheDocument) {
  TvkcEnvironmentHelper H;
  ASSERT_TRUE(H.LoadFromText(kDoc));
  struct Case {
    const char* Name;
    Variant Expected;
  };
  // Text made of digits comes back as an integer, other text as a string. An empty attribute and a
  // missing one stay apart here: the first gives an empty string, the second Null.
  const Case Plain[] = {{"OrgId", Variant(42)}, {"Name", Variant("abc")}, {"Empty", Variant("")}, {"Missing", Variant::Null()}};
  for (const Case& C : Plain) EXPECT_TRUE(VarSameValues(H.ReadValue(C.Name, ""), C.Expected)) << C.Name;
  EXPECT_EQ(H.ReadValue("OrgId", "").VarType(), varInteger);
  // Booleans are read as numbers: any of the non-zero values here, 1 or -1, is true, and the word
  // "true" is not recognised. A missing value gives false, not Null.
  const std::pair<const char*, bool> Booleans[] = {{"Yes", true}, {"Minus", true}, {"Zero", false}, {"Word", false}, {"Missing", false}};
  for (const auto& [Name, Value] : Booleans) EXPECT_EQ(H.ReadBoolean(Name, "").AsBoolean(), Value) << Name;
  // 10:00 with an offset of +02:00 becomes 08:00, so the result is UTC. Text that is neither a
  // date with time nor a number gives Null.
  EXPECT_EQ(H.ReadFloat("When", "").AsDateTime(), EncodeDate(2024, 3, 5) + EncodeTime(8, 0, 0, 0));  // offset taken off
  EXPECT_EQ(H.ReadFloat("Num", "").AsDateTime(), 45000.0);  // an integer is a day number
  EXPECT_TRUE(H.ReadFloat("Name", "").IsNull());
  // A date read takes a plain date only. The attribute that also carries a time is refused with
  // Null and is not cut down to its day.
  EXPECT_EQ(H.ReadDate("Day", "").AsDateTime(), EncodeDate(2024, 3, 5));
  EXPECT_TRUE(H.ReadDate("When", "").IsNull());
  EXPECT_EQ(VarToIntOrZero(H.ReadValue("Alt", "Section")), 7);
  EXPECT_TRUE(H.ReadValue("Alt", "NoSection").IsNull());
}

TEST(EnvironmentHelper, DocumentsThatAreNotLoaded) {
  // Each text misses a usable Variables element in its own way: no text, no such element, an
  // element one level too deep, one in a namespace, and one whose name differs in case. Loading
  // them raises nothing; the environment just stays not loaded.
  const char* const Texts[] = {
      "",
      "<Env><Section Alt='7'/></Env>",
      "<Env><Inner><Variables A='1'/></Inner></Env>",
      "<Env xmlns='urn:x'><Variables A='1'/></Env>",
      "<Env><variables A='1'/></Env>",
  };
  for (const char* Text : Texts) {
    TvkcCustomEnvironment Env;
    Env.Load(GUID_NULL, Text);
    EXPECT_FALSE(Env.IsLoaded()) << Text;
    EXPECT_TRUE(Env.GetVariable("A").IsNull()) << Text;
    EXPECT_FALSE(Env.GetBooleanVariable("A").AsBoolean()) << Text;
    // The preset 5 shows that a failed try leaves the caller's variable as it was. The same absent
    // value gives Null through GetVariable, false through GetBooleanVariable and an exception
    // through ReadVariable.
    Variant V = Variant(5);
    EXPECT_FALSE(Env.TryGetVariable("A", V)) << Text;
    EXPECT_EQ(V.AsInteger(), 5) << Text;
    try {
      Env.ReadVariable("A");
      ADD_FAILURE() << Text;
    } catch (const Exception& E) {
      EXPECT_STREQ(E.what(), "vkcEnvironmentHelper не инициализирован");
    }
    EXPECT_TRUE(Env.Strict()) << "the strict flag comes back after a lenient read";
  }
}

TEST(EnvironmentHelper, MalformedTextRaisesAndLeavesNotLoaded) {
  TvkcCustomEnvironment Env;
  // A good document is loaded first, so the checks below prove that a failed load also discards
  // the old one.
  Env.Load(GUID_NULL, kDoc);
  EXPECT_TRUE(Env.IsLoaded());
  const TGUID User = TextToGUID("{11111111-2222-3333-4444-555555555555}");
  // The user is changed even though the parse raises. Afterwards the environment belongs to the
  // new user and has no document, so values of the former one, such as OrgId 42, can't leak into
  // it.
  EXPECT_THROW(Env.Load(User, "<Env><Variables"), EpulXMLParseError);
  EXPECT_FALSE(Env.IsLoaded());
  EXPECT_EQ(Env.GetUserGUID(), User);
  Variant V;
  EXPECT_FALSE(Env.TryGetVariable("OrgId", V));
}

TEST(EnvironmentHelper, TryGetForms) {
  TvkcCustomEnvironment Env;
  Env.Load(GUID_NULL, kDoc);
  Variant V;
  EXPECT_FALSE(Env.TryGetVariable("Empty", V));  // empty text counts as absent
  EXPECT_TRUE(Env.TryGetVariable("Name", V));
  EXPECT_EQ(VarToStr(V), "abc");
  // The result tells whether the variable exists, and V carries its value: "0" is found and is
  // false. A missing variable returns false here, whereas a plain boolean read can't tell the two
  // apart.
  EXPECT_TRUE(Env.TryGetBooleanVariable("Zero", V));
  EXPECT_FALSE(V.AsBoolean());
  EXPECT_FALSE(Env.TryGetBooleanVariable("Missing", V));
  EXPECT_FALSE(Env.TryGetFloatVariable("Day", V));  // a date is no dateTime: refused
  EXPECT_FALSE(Env.TryGetFloatVariable("Name", V));
}

namespace {

const TGUID kUser = TextToGUID("{AAAAAAAA-0000-0000-0000-000000000001}");

// Organisations 1 > (2 > 4), 3; employees 10 (org 1), 20 (org 2), 40 (org 4), 30 (org 3),
// 50 (org 2, fired). The user is employee 20.
struct TEnvironmentData : TTourismTables {
  TTestLookup& Orgs = Make("cdsOrgLookup", {{"Id", ftInteger},
                                            {"ParentId", ftInteger},
                                            {"RootOrgId", ftInteger},
                                            {"ExchangeRuleId", ftInteger},
                                            {"DefaultCurrencyId", ftInteger},
                                            {"DefaultPricelistId", ftInteger}});
  TTestLookup& Employees = Make("cdsEmployeeLookup", {{"Id", ftInteger}, {"OrgId", ftInteger}, {"UserGUID", ftString, 38}, {"Fired", ftInteger}});
  // A filtered clone of the employee table that hides fired employees. It is declared after
  // Employees and so destroyed before the table it is built on.
  TpulClientDataSet Active;
  TEnvironmentData() {
    // The values are id, parent, root, exchange rule, currency and price list. The rule and price
    // list ids differ in each row, so an answer shows which organisation it came from: rule 8 can
    // only be organisation 2.
    Orgs.Add({Variant(1), Variant::Null(), Variant(1), Variant(7), Variant(643), Variant(11)});
    Orgs.Add({Variant(2), Variant(1), Variant(1), Variant(8), Variant(978), Variant(12)});
    Orgs.Add({Variant(3), Variant::Null(), Variant(3), Variant(9), Variant(840), Variant(13)});
    Orgs.Add({Variant(4), Variant(2), Variant(1), Variant(10), Variant(643), Variant(14)});
    const std::string User = GUIDToBracedString(kUser);
    Employees.Add({Variant(10), Variant(1), Variant(""), Variant(0)});
    // The user's id is stored in lower case here, so finding employee 20 must not depend on letter
    // case. Fired employee 50 carries the same id, which makes a search without the filter
    // ambiguous.
    Employees.Add({Variant(20), Variant(2), Variant(AnsiLowerCase(User)), Variant(0)});
    Employees.Add({Variant(40), Variant(4), Variant(""), Variant(0)});
    Employees.Add({Variant(30), Variant(3), Variant(""), Variant(0)});
    Employees.Add({Variant(50), Variant(2), Variant(User), Variant(1)});
    Active.SetCloneDataSet(&Employees.Lookup);
    Active.SetFilter("Fired = 0");
    Active.SetFiltered(true);
    // This dataset is registered by hand, so the destructor has to remove it by hand, before the
    // member it points to is gone.
    RegisterVkcLookup("cdsEmployeeActiveLookup", &Active);
  }
  ~TEnvironmentData() { UnregisterVkcLookup("cdsEmployeeActiveLookup"); }
};

}  // namespace

TEST(Environment, LookupFallBacksAndDocumentValues) {
  TEnvironmentData Data;
  TvkcEnvironment Env;
  // With an empty document the getters go through the tables: the user leads to employee 20, that
  // one to organisation 2, and its row gives rule 8, root 1, parent 1, currency 978 and price list
  // 12.
  Env.Load(kUser, "");
  EXPECT_EQ(VarToIntOrZero(Env.GetEmployeeId()), 20);  // the active employee, not the fired one
  EXPECT_EQ(VarToIntOrZero(Env.GetOrgId()), 2);
  EXPECT_EQ(VarToIntOrZero(Env.GetExchangeRuleId()), 8);
  EXPECT_EQ(VarToIntOrZero(Env.GetRootOrgId()), 1);
  EXPECT_EQ(VarToIntOrZero(Env.GetParentOrgId()), 1);
  EXPECT_EQ(VarToIntOrZero(Env.GetDefaultCurrencyId()), 978);
  EXPECT_EQ(VarToIntOrZero(Env.GetDefaultPricelistId()), 12);

  // The organisation id is cached until the next load.
  Data.Employees.Table.First();
  // The second row is employee 20, who moves from organisation 2 to 4. The lookup is reopened
  // after the post, so the old answer that follows comes from the cache and not from stale rows.
  Data.Employees.Table.Next();
  Data.Employees.Table.Edit();
  Data.Employees.Table.FieldByName("OrgId")->SetAsInteger(4);
  Data.Employees.Table.Post();
  Data.Employees.Reopen();
  EXPECT_EQ(VarToIntOrZero(Env.GetOrgId()), 2);
  Env.Load(kUser, "");
  EXPECT_EQ(VarToIntOrZero(Env.GetOrgId()), 4);

  // Values in the document win over the tables: the rule is 99, not the 10 of organisation 4.
  // OrgId is left out on purpose of the attributes, so it is still derived, now from employee 40
  // named by the document.
  Env.Load(kUser, R"(<A><Variables EmployeeId="40" ExchangeRuleId="99" RootOrgId="5" ParentOrgId="6" )"
                  R"(DefaultCurrencyId="7" DefaultPricelistId="8"/></A>)");
  EXPECT_EQ(VarToIntOrZero(Env.GetEmployeeId()), 40);
  EXPECT_EQ(VarToIntOrZero(Env.GetOrgId()), 4);  // the employee's organisation
  EXPECT_EQ(VarToIntOrZero(Env.GetExchangeRuleId()), 99);
  EXPECT_EQ(VarToIntOrZero(Env.GetRootOrgId()), 5);
  EXPECT_EQ(VarToIntOrZero(Env.GetParentOrgId()), 6);
  EXPECT_EQ(VarToIntOrZero(Env.GetDefaultCurrencyId()), 7);
  EXPECT_EQ(VarToIntOrZero(Env.GetDefaultPricelistId()), 8);

  // A user without an employee gives Null ids, with no error. The access question does raise as
  // long as no hook is set to answer it.
  Env.Load(TextToGUID("{BBBBBBBB-0000-0000-0000-000000000001}"), "");
  EXPECT_TRUE(Env.GetEmployeeId().IsNull());
  EXPECT_TRUE(Env.GetOrgId().IsNull());
  EXPECT_TRUE(Env.GetExchangeRuleId().IsNull());
  EXPECT_THROW(Env.CanAccessFullOrgList(), Exception);
  CanAccessFullOrgListHook() = [] { return true; };
  EXPECT_TRUE(Env.CanAccessFullOrgList());
  // The hook is shared by the whole process, so it is cleared again for the tests that run later.
  CanAccessFullOrgListHook() = nullptr;
}

namespace {

// Builds one rule row as organisation, employee, document kind, an unused Null and the permission.
// Null in one of the first three widens the rule to whatever that place would restrict. Allow true
// grants modification, false reading only.
Variant Rule(Variant Org, Variant Employee, Variant Type, bool Allow) {
  return VarArrayOf({Org, Employee, Type, Variant::Null(), Variant(Allow)});
}

}  // namespace

TEST(EmployeeAccessRules, BuildAndDecide) {
  TEnvironmentData Data;
  // The rules use the shared environment to know whose documents count as the user's own, so it is
  // loaded before any question is asked. Here that is employee 20.
  VkcEnvironment()->Load(kUser, "");
  const Variant N = Variant::Null();
  LoadEmployeeAccessRules(VarArrayOf({
      Rule(Variant(2), N, Variant(101), false),  // org 2 and org 4 below it, contracts, read
      Rule(Variant(2), N, Variant(101), true),   // the same pair again: modification rises to true
      Rule(N, N, Variant(5), false),             // every employee, kind 5, read
      Rule(Variant(1), Variant(10), N, true),    // employee 10, every kind, modify
      Rule(Variant(1), Variant(10), Variant(7), false),
  }));
  // Read true asks for permission to read, false for permission to modify. A rule with Allow false
  // therefore passes the first question and fails the second, as the two rows for employee 30 and
  // kind 5 show.
  struct Case {
    Variant Responsible;
    int32_t Type;
    bool Read, Expected;
  };
  const Case Cases[] = {
      {Variant(20), 999, false, true},  // own documents always
      {Variant(40), 101, false, true},  // org 4 lies below org 2
      {Variant(40), 101, true, true},
      {Variant(30), 101, true, false},  // org 3 is not below org 2
      {Variant(30), 5, true, true},
      {Variant(30), 5, false, false},
      {Variant(10), 3, false, true},   // the all-kinds rule decides
      {Variant(10), 7, false, false},  // the exact kind wins over the all-kinds rule
      {Variant(10), 7, true, true},
      {N, 5, true, false},  // no responsible employee: no rule has an empty id
      {Variant(99), 5, true, false},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(CanAccessEmployeeDocuments(C.Responsible, C.Type, C.Read), C.Expected)
        << VarToStr(C.Responsible) << " " << C.Type << " " << C.Read;
  // Rules are expanded to one row for each employee and kind. The rule without organisation gives
  // 5 rows, organisation 2 with its subtree gives 3 (employees 20, 40 and 50), and employee 10 has
  // 2. The repeated rule for organisation 2 updates its rows and adds none, and fired employee 50
  // is counted as well.
  EXPECT_EQ(EmployeeAccessRules()->Rules().RecordCount(), 5 + 3 + 2);

  // A load replaces the earlier rules instead of adding to them, so the access to employee 40
  // granted above is gone.
  LoadEmployeeAccessRules(Variant::Null());  // no rows: only own documents
  EXPECT_EQ(EmployeeAccessRules()->Rules().RecordCount(), 0);
  EXPECT_FALSE(CanAccessEmployeeDocuments(Variant(40), 101, true));
  // A rule row with two elements instead of five is rejected with an exception.
  EXPECT_THROW(LoadEmployeeAccessRules(VarArrayOf({VarArrayOf({Variant(1), Variant(2)})})), EvkcException);
  // Releases the shared environment and rules, so the next test doesn't inherit this user or these
  // rows.
  FinalizeVkcEnvironment();
}

TEST(EmployeeAccessRules, OrganisationTreeThatLoopsEnds) {
  TEnvironmentData Data;
  // Organisation 1 made a child of 4: 1 > 2 > 4 > 1.
  Data.Orgs.Table.First();
  // The cursor is on the first row, organisation 1, which had no parent until now.
  Data.Orgs.Table.Edit();
  Data.Orgs.Table.FieldByName("ParentId")->SetAsInteger(4);
  Data.Orgs.Table.Post();
  // Starting at 2 the walk reaches 4, then 1, and would come back to 2. It has to stop at
  // organisations already visited or it would never end. Employee 30 in organisation 3 stays
  // outside the loop and gets no row.
  LoadEmployeeAccessRules(VarArrayOf({Rule(Variant(2), Variant::Null(), Variant::Null(), true)}));
  EXPECT_EQ(EmployeeAccessRules()->Rules().RecordCount(), 4);  // employees 10, 20, 40 and 50
  FinalizeVkcEnvironment();
}
