// The agency user's environment: who the logged-in agent is (a touragency, a subagency or a
// private person with a personal card), read from the environment document the agent module of
// the server sends at log-in, and the log-in rule that fetches it. The program serves the operator's
// employees too: a user the server sends no document for keeps the employee's environment, and the
// agent environment then answers like the plain customer-side one.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "runtime/Classes.h"
#include "tourism/common/vkoEnvironment.h"
#include "connection/pulConnectionBroker.h"

class TgarCustomClientSession;
class TgarClientDataFrame;

// The agent kinds the agency screens test (customer types 1, 2, 4 and 0).
enum TzepAgentKind : int32_t { zakTouragency = 0, zakSubagency = 1, zakPersonalCard = 2, zakNone = 3 };

class TzepEnvironmentBase : public TvkoEnvironment {
public:
  // 4 with a personal card, else 2 with a subagency, else 1 with a touragency, else 0.
  int32_t GetCustomerType() override;
  TzepAgentKind GetCustomerKind();
  bool IsTouragency() { return GetCustomerKind() == zakTouragency; }
  bool IsSubagency() { return GetCustomerKind() == zakSubagency; }
  bool IsPersonalCardCustomer() { return GetCustomerKind() == zakPersonalCard; }
  Variant GetCanTuneNotice() { return GetBooleanVariable("CanTuneNotice"); }
  Variant GetCanTuneUser() { return GetBooleanVariable("CanTuneUser"); }
  Variant GetCurrentBonusLevelId() { return GetVariable("CurrentBonusLevelId"); }
  Variant GetCurrentBonusSchemePeriodId() { return GetVariable("CurrentBonusSchemePeriodId"); }
  Variant GetDefaultPersonId() { return GetVariable("DefaultPersonId"); }
};

class TzepEnvironment : public TzepEnvironmentBase {
public:
  // A personal-card customer starts working for the card's default person.
  void Load(const TGUID& UserGUID, const std::string& Text) override;
  // An agent is never an employee; a user of no agent kind is the operator's (the employee's id).
  Variant GetEmployeeId() override;
  // The document's private person; else, for a personal-card customer, the current person.
  Variant GetPhysicalPersonId() override;
  Variant GetPersonalCardId() { return GetVariable("PersonalCardId"); }
  Variant GetReservationOrgId() { return GetVariable("ReservationOrgId"); }
  Variant GetTouragencyContractCommissionTariffId() { return GetVariable("TouragencyContractCommissionTariffId"); }
  // Personal-card customers: the card's work rule; others Null.
  Variant GetPersonalCardWorkRuleId();
  // 0 admits the user; 1 to 6 are the refusals of ZepLoginRefusal.
  int32_t GetLoginState();

  // The current person's record, read for viewing: personal-card customers; nullptr for others or
  // when the agent client cannot read it.
  TgarClientDataFrame* GetCurrentPersonDataFrame();

  Variant CurrentPersonId;
};

// The agent client's reader of a person's record (its reference-book module installs it).
std::function<TgarClientDataFrame*(const Variant& PersonId)>& ZepPersonDataFrameHook();

// The refusal text of a log-in state (empty for 0); Name is the partner's name (states 3 and 4)
// or the personal card's number (6).
std::string ZepLoginRefusal(int32_t State, const std::string& Name);

// The agent module's data module of a session: its child connection ("zepCommonRemoteData").
class TzepCommonData : public TComponent {
public:
  static constexpr const char* StaticClassName = "TzepCommonData";
  explicit TzepCommonData(TComponent* Owner = nullptr);
  ~TzepCommonData() override;
  std::string ClassName() const override { return StaticClassName; }
  TgarChildConnection ccCommon;
};
TzepCommonData* zepCommonData();
// The agent module's dispatch; raises while the session is not connected.
std::shared_ptr<IrotDispatch> GetZepCommonServer();
// Call 301: the environment document of the user (the session's own).
std::string CallGetAgentEnvironment(const TGUID& UserGUID);

// The process-wide agent environment (installed by InitializeZepEnvironment).
std::shared_ptr<TzepEnvironment> ZepEnvironment();
// The log-in rule, an add-on procedure of the session: after the tourism module's start-up it
// fetches the user's document and loads it into the agent environment and the employee's. An agent
// whose contract or card does not let it work is refused with the state's text.
void CheckPartnerWorkRule(TgarCustomClientSession& Session, std::unique_ptr<TComponent>& Component);
// Installs the agent environment as the process-wide customer-side one and registers the log-in
// rule (after InitializeVkc); Finalize undoes both.
void InitializeZepEnvironment();
void FinalizeZepEnvironment();
