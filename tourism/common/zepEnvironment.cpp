/*
 * Decides at log-in which agent, if any, the user is, and keeps the answer in one shared
 * environment. InitializeZepEnvironment installs that environment and registers
 * CheckPartnerWorkRule, which creates the agent module and queues a load on the session. That load
 * fetches the user's document through the module, fills the agent's and the employee's
 * environments from it, and throws when GetLoginState is not 0. The customer kind is derived from
 * the document's ids at each call, not stored. The module's destructor reloads the agent with an
 * empty document, so nothing carries over to the next user.
 */
#include "tourism/common/zepEnvironment.h"

#include "connection/rotProtocolCall.h"
#include "protocol/protCheck.h"
#include "protocol/protTourism.h"
#include "runtime/pulFormat.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "session/garClientApplication.h"
#include "session/garDsnapSessionData.h"
#include "framework/garCommonClientDm.h"
#include "tourism/common/vkcCommonDm.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcEnvironment.h"
#include "tourism/common/vkoCommonDm.h"

namespace {

// May hold nothing: the module's destructor tests this pointer directly, so that it does not
// create an environment just to empty it.
std::shared_ptr<TzepEnvironment>& HeldAgentEnvironment() {
  static std::shared_ptr<TzepEnvironment> Environment;
  return Environment;
}

TzepCommonData*& Instance() {
  static TzepCommonData* Module = nullptr;
  return Module;
}

bool Has(const Variant& V) { return !VarIsEmptyValue(V); }

// Gives Null for an empty key, an unknown lookup or a missing row, so a refusal can still be
// raised when the name cannot be found.
Variant LookupName(const char* LookupName, const Variant& Key) {
  if (!Has(Key)) return Variant::Null();
  TpulCustomClientDataSet* Lookup = FindVkcLookup(LookupName);
  if (!Lookup) return Variant::Null();
  if (!Lookup->Active()) Lookup->Open();
  Variant Value;
  if (!Lookup->LookupKeyValues(Key, "Name", 0, Value)) return Variant::Null();
  return Value;
}

}  // namespace

// ---- the environment ------------------------------------------------------------------------------

int32_t TzepEnvironmentBase::GetCustomerType() {
  // The order decides: a document with both SubagencyId and TouragencyId gives 2, so a subagency
  // is not taken for the touragency it works under.
  if (Has(GetVariable("PersonalCardId"))) return 4;
  if (Has(GetVariable("SubagencyId"))) return 2;
  return Has(GetVariable("TouragencyId")) ? 1 : 0;
}

TzepAgentKind TzepEnvironmentBase::GetCustomerKind() {
  // Types and kinds are numbered differently (type 1 is kind 0, type 4 is kind 2), so neither may
  // be cast to the other.
  switch (GetCustomerType()) {
  case 1: return zakTouragency;
  case 2: return zakSubagency;
  case 4: return zakPersonalCard;
  default: return zakNone;
  }
}

void TzepEnvironment::Load(const TGUID& UserGUID, const std::string& Text) {
  TvkoEnvironment::Load(UserGUID, Text);
  // Must follow the base load, whose values the kind and the default person are read from. Other
  // users get Null, which drops a person chosen under an earlier load.
  CurrentPersonId = IsLoaded() && IsPersonalCardCustomer() ? GetDefaultPersonId() : Variant::Null();
}

Variant TzepEnvironment::GetEmployeeId() {
  return GetCustomerKind() == zakNone ? TvkoEnvironment::GetEmployeeId() : Variant::Null();
}

std::function<TgarClientDataFrame*(const Variant& PersonId)>& ZepPersonDataFrameHook() {
  static std::function<TgarClientDataFrame*(const Variant&)> Hook;
  return Hook;
}

TgarClientDataFrame* TzepEnvironment::GetCurrentPersonDataFrame() {
  const auto& Read = ZepPersonDataFrameHook();
  return Read && IsPersonalCardCustomer() ? Read(CurrentPersonId) : nullptr;
}

Variant TzepEnvironment::GetPhysicalPersonId() {
  const Variant Own = GetVariable("PhysicalPersonId");
  if (Has(Own)) return Own;
  return IsPersonalCardCustomer() ? CurrentPersonId : Variant::Null();
}

Variant TzepEnvironment::GetPersonalCardWorkRuleId() {
  return IsPersonalCardCustomer() ? GetWorkRuleId() : Variant::Null();
}

// The first failing test names the state, so the order matters. A subagency with ReservationOrgId
// set and both suspension flags true gets 3, its owner's suspension; with ContractSuspended alone
// it gets 4. A personal card skips the agency tests altogether.
int32_t TzepEnvironment::GetLoginState() {
  if (!IsLoaded()) return 1;
  if (!Has(GetVariable("PersonalCardId"))) {
    // A subagency works under its owner's contract, so it takes the touragency's tests too.
    if (!Has(GetVariable("TouragencyId"))) return 1;
    if (!Has(GetVariable("ReservationOrgId"))) return 2;
    if (VarToBoolOrFalse(GetBooleanVariable("TouragencyContractSuspended"))) return 3;
    if (VarToBoolOrFalse(GetBooleanVariable("ContractSuspended"))) return 4;
    return 0;
  }
  if (!Has(GetVariable("InternetWorkRuleId"))) return 5;
  if (VarToBoolOrFalse(GetBooleanVariable("ContractSuspended"))) return 6;
  return 0;
}

std::string ZepLoginRefusal(int32_t State, const std::string& Name) {
  switch (State) {
  case 1: return "Вход в систему невозможен. Пользователь не является клиентом компании";
  case 2: return "Вход в систему невозможен. Для данного турагентства не настроено правило работы через Интернет.";
  case 3:
  case 4: return Format("Вход в систему невозможен! Работа с партнером %s временно приостановлена", {Variant(Name)});
  case 5: return "Вход в систему невозможен! Для частного клиента не настроено правило работы через Интернет";
  case 6: return Format("Вход в систему невозможен! Работа по персональной карте № %s временно приостановлена", {Variant(Name)});
  default: return std::string();
  }
}

std::shared_ptr<TzepEnvironment> ZepEnvironment() {
  auto& Held = HeldAgentEnvironment();
  if (!Held) Held = std::make_shared<TzepEnvironment>();
  return Held;
}

// ---- the agent module --------------------------------------------------------------------------------

TzepCommonData::TzepCommonData(TComponent* Owner) : TComponent(Owner) {
  SetName("zepCommonData");
  ccCommon.ChildName = protTourism::AgentModule;
  ccCommon.MinVersion = {3, 0, 60, 0};
  ccCommon.MaxVersion = {3, 0, 60, 99};
  if (TgarDsnapSessionData* Session = GetDsnapSessionData()) ccCommon.SetParentConnection(Session->ClientData().Server.get());
  // The first living module takes the slot; a further one leaves it alone, which
  // CheckPartnerWorkRule tests for.
  if (!Instance()) Instance() = this;
}

TzepCommonData::~TzepCommonData() {
  // A module that never got the slot must not empty the agent of the session that is running.
  if (Instance() != this) return;
  Instance() = nullptr;
  // The agent was the session's: the next user to log in is no agent until its own loads tell.
  if (const std::shared_ptr<TzepEnvironment>& Agent = HeldAgentEnvironment()) Agent->Load(TGUID{}, std::string());
  VkcSwitches().WarnUserWithoutEmployee = true;
}

TzepCommonData* zepCommonData() { return Instance(); }

std::shared_ptr<IrotDispatch> GetZepCommonServer() {
  TzepCommonData* Data = zepCommonData();
  if (!Data) throw Exception("zepCommonData: модуль общих данных агента не создан");
  TgarDsnapSessionData* Session = GetDsnapSessionData();
  if (!Session) throw EgarDsnapSessionDataError("Сессия с сервером приложений не открыта");
  Session->CheckConnected();
  auto Server = std::dynamic_pointer_cast<IrotDispatch>(Data->ccCommon.GetServer());
  if (!Server) throw Exception("zepCommonData: сервер модуля 'zepCommonRemoteData' недоступен");
  return Server;
}

// The document comes back in Args[2], by reference, hence the by-ref flags. An empty answer
// becomes an empty string, which the log-in rule takes as "no agent".
std::string CallGetAgentEnvironment(const TGUID& UserGUID) {
  std::vector<Variant> Args = {Variant(), Variant(GUIDToBracedString(UserGUID)), Variant()};
  rotCheckCallArguments(protTourism::AgentEnvironment, Args);
  CallModuleServer(GetZepCommonServer(), protTourism::AgentEnvironment.DispID, Args,
                   protByRefFlags(protTourism::AgentEnvironment));
  return VarIsEmptyValue(Args[2]) ? std::string() : VarToStr(Args[2]);
}

// ---- the log-in rule ---------------------------------------------------------------------------------

void CheckPartnerWorkRule(TgarCustomClientSession& Session, std::unique_ptr<TComponent>& Component) {
  // Destroys a module still held here and so frees the slot; otherwise the new module would find
  // it taken and the rule would stop at the test below.
  Component.reset();
  if (!vkcCommonData() || !vkoCommonData()) return;  // no tourism suite on this server
  auto Data = std::make_unique<TzepCommonData>();
  if (zepCommonData() != Data.get()) return;
  Session.AddLoad([&Session] {
    auto* DsnapSession = static_cast<TgarDsnapSessionData*>(&Session.FindSessionData(TgarDsnapSessionData::StaticClass()));
    const TGUID User = DsnapSession->SessionInfo().User.UserGUID;
    const std::string Document = CallGetAgentEnvironment(User);
    // An agent is no employee: the tourism start-up does not warn about it.
    VkcSwitches().WarnUserWithoutEmployee = Document.empty();
    std::shared_ptr<TzepEnvironment> Agent = ZepEnvironment();
    Agent->Load(User, Document);
    // A user the server names no agent for is the operator's: the employee's environment stays as
    // the tourism start-up loaded it.
    if (Document.empty()) return;
    VkcEnvironment()->Load(User, Document);
    const int32_t State = Agent->GetLoginState();
    if (State == 0) return;
    // The names are read before the reloads below, which take away the ids they are found by.
    // States 1, 2 and 5 have texts without a name.
    std::string Name;
    if (State == 3) Name = VarToStr(LookupName("cdsPartnerLookup", Agent->GetTouragencyId()));
    if (State == 4) Name = VarToStr(LookupName("cdsPartnerLookup", Agent->GetSubagencyId()));
    if (State == 6) Name = VarToStr(Agent->GetContractDocumentNumber());
    // A refused agent works with none of its agency's values.
    Agent->Load(User, std::string());
    VkcEnvironment()->Load(User, std::string());
    throw Exception(ZepLoginRefusal(State, Name));
  });
  // Keeps the module alive for the queued load, which reaches it through the slot. Moving the
  // pointer does not move the object, so the slot stays valid.
  Component = std::move(Data);
}

void InitializeZepEnvironment() {
  SetVkoEnvironment(ZepEnvironment());
  RegisterAddonPermanentComponentProc(CheckPartnerWorkRule);
}

// The rule goes first, so that it is not run for a session while the environment is being taken
// down; the held pointer is dropped last, after the customer-side one is detached.
void FinalizeZepEnvironment() {
  UnregisterAddonPermanentComponentProc(CheckPartnerWorkRule);
  VkcSwitches().WarnUserWithoutEmployee = true;
  SetVkoEnvironment(nullptr);
  HeldAgentEnvironment().reset();
}
