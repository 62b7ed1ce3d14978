// The agent environment read from its document: the agent kind, the log-in states and their texts.
#include <gtest/gtest.h>

#include "runtime/pulVariants.h"
#include "tourism/common/zepEnvironment.h"

namespace {

// The attribute text goes unescaped into a single Variables element, so a row can leave an
// attribute out or give it an empty value.
std::string Doc(const std::string& Attributes) { return "<Environment><Variables " + Attributes + "/></Environment>"; }

}  // namespace

TEST(ZepEnvironment, KindAndLogInStateFollowTheDocument) {
  struct Case {
    const char* Attributes;
    int32_t CustomerType;
    TzepAgentKind Kind;
    int32_t State;
  };
  // Columns: attributes, customer type, kind, log-in state. With TouragencyId="3" alone the state
  // is 2; adding ReservationOrgId="2" brings it to 0, and TouragencyContractSuspended="1" on top
  // of that to 3. The card rows show which flag counts for a card: ContractSuspended gives 6,
  // while TouragencyContractSuspended leaves 0. In the last row empty ids count as missing ones.
  const Case Cases[] = {
      {"", 0, zakNone, 1},
      {R"(TouragencyId="3" ReservationOrgId="2")", 1, zakTouragency, 0},
      {R"(TouragencyId="3")", 1, zakTouragency, 2},
      {R"(TouragencyId="3" ReservationOrgId="2" TouragencyContractSuspended="1")", 1, zakTouragency, 3},
      {R"(TouragencyId="3" SubagencyId="7" ReservationOrgId="2" ContractSuspended="1")", 2, zakSubagency, 4},
      {R"(TouragencyId="3" SubagencyId="7" ReservationOrgId="2")", 2, zakSubagency, 0},
      // A subagency without its owning touragency is no client.
      {R"(SubagencyId="7" ReservationOrgId="2")", 2, zakSubagency, 1},
      // A card decides over the agency values.
      {R"(SubagencyId="7" PersonalCardId="4")", 4, zakPersonalCard, 5},
      {R"(PersonalCardId="4" InternetWorkRuleId="1" ContractSuspended="1")", 4, zakPersonalCard, 6},
      {R"(PersonalCardId="4" InternetWorkRuleId="1" TouragencyContractSuspended="1")", 4, zakPersonalCard, 0},
      {R"(TouragencyId="" PersonalCardId="")", 0, zakNone, 1},
  };
  // A fresh environment for each row keeps one document's values out of the next, and the streamed
  // attributes tell which row failed.
  for (const Case& C : Cases) {
    TzepEnvironment Env;
    Env.Load(TGUID{}, Doc(C.Attributes));
    EXPECT_EQ(Env.GetCustomerType(), C.CustomerType) << C.Attributes;
    EXPECT_EQ(Env.GetCustomerKind(), C.Kind) << C.Attributes;
    EXPECT_EQ(Env.GetLoginState(), C.State) << C.Attributes;
  }
  // Without a Load the state is 1, the same as for a document that names no customer, so log-in is
  // refused by default.
  TzepEnvironment NotLoaded;
  EXPECT_EQ(NotLoaded.GetLoginState(), 1);
}

TEST(ZepEnvironment, AnAgentIsNoEmployeeAndACardCustomerWorksForItsPerson) {
  TzepEnvironment Agency;
  // EmployeeId="9" is in the document, yet the getter must give null because TouragencyId makes
  // this an agent.
  Agency.Load(TGUID{}, Doc(R"(TouragencyId="3" EmployeeId="9" PhysicalPersonId="")"));
  EXPECT_TRUE(Agency.GetEmployeeId().IsNull());
  EXPECT_TRUE(Agency.GetPhysicalPersonId().IsNull());
  EXPECT_TRUE(Agency.GetPersonalCardWorkRuleId().IsNull());
  TzepEnvironment Card;
  Card.Load(TGUID{}, Doc(R"(PersonalCardId="4" DefaultPersonId="15" WorkRuleId="2")"));
  EXPECT_EQ(VarToIntOrZero(Card.CurrentPersonId), 15);
  EXPECT_EQ(VarToIntOrZero(Card.GetPhysicalPersonId()), 15);
  EXPECT_EQ(VarToIntOrZero(Card.GetPersonalCardWorkRuleId()), 2);
  // A second Load on the same object: the document's own PhysicalPersonId, 16, wins over
  // DefaultPersonId, 15, which serves only when the former is missing.
  Card.Load(TGUID{}, Doc(R"(PersonalCardId="4" DefaultPersonId="15" PhysicalPersonId="16")"));
  EXPECT_EQ(VarToIntOrZero(Card.GetPhysicalPersonId()), 16);
  // No agent: the employee's own id as the plain environment gives it.
  TzepEnvironment Employee;
  Employee.Load(TGUID{}, Doc(R"(EmployeeId="9")"));
  EXPECT_EQ(VarToIntOrZero(Employee.GetEmployeeId()), 9);
}

TEST(ZepEnvironment, RefusalTexts) {
  // The name passed in shows up only in states 3, 4 and 6; the other texts must come out unchanged
  // by it.
  const std::pair<int32_t, const char*> Texts[] = {
      {0, ""},
      {1, "Вход в систему невозможен. Пользователь не является клиентом компании"},
      {2, "Вход в систему невозможен. Для данного турагентства не настроено правило работы через Интернет."},
      {3, "Вход в систему невозможен! Работа с партнером Ветер временно приостановлена"},
      {4, "Вход в систему невозможен! Работа с партнером Ветер временно приостановлена"},
      {5, "Вход в систему невозможен! Для частного клиента не настроено правило работы через Интернет"},
      {6, "Вход в систему невозможен! Работа по персональной карте № Ветер временно приостановлена"},
  };
  for (const auto& [State, Text] : Texts) EXPECT_EQ(ZepLoginRefusal(State, "Ветер"), Text) << State;
  // An empty name leaves the sentence as it is, with two blanks where the name would stand.
  EXPECT_EQ(ZepLoginRefusal(6, ""), "Вход в систему невозможен! Работа по персональной карте №  временно приостановлена");
}
