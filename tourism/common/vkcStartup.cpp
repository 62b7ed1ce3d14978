#include "tourism/common/vkcStartup.h"

#include "framework/garAppFramework.h"
#include "session/garClientApplication.h"
#include "session/garDsnapSessionData.h"
#include "framework/garLogDeltaViewer.h"
#include "framework/garLogFuncs.h"
#include "protocol/protCheck.h"
#include "protocol/protTourism.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"
#include "connection/rotProtocolCall.h"
#include "tourism/common/vkcCommonDm.h"
#include "tourism/common/vkcCommonGUIUtils.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcEnvironment.h"
#include "tourism/common/vkcReferenceBookDm.h"
#include "tourism/common/vkoReferenceBookDm.h"
#include "tourism/common/vkoCommonDm.h"

namespace {

// The change log's functions for the tourism objects.
void SPOLogIdentity(const std::string&, TDataSet* Packet, std::string& Text) {
  if (Packet) Text = SPOIdentityText(*Packet);
}
TgarEditProperties* HotelContractLogEditor(const std::string&, TField* Field) { return HotelContractLogFieldEditor(Field); }

void ReportError() {
  if (TgarCustomClientApplication* App = GetClientApplication())
    App->HandleException(std::current_exception());
  else
    throw;
}

}  // namespace

std::function<void(const std::string& Text)>& VkcShowWarningHook() {
  static std::function<void(const std::string&)> Hook;
  return Hook;
}

void CallGetEmployeeAccessRules(const Variant& EmployeeId, Variant& Rows) {
  Rows = Variant();
  std::vector<Variant> Args = {Variant(), EmployeeId, Variant()};
  rotCheckCallArguments(protTourism::EmployeeAccessRules, Args);
  CallModuleServer(GetVkcCommonServer(), protTourism::EmployeeAccessRules.DispID, Args,
                   protByRefFlags(protTourism::EmployeeAccessRules));
  Rows = Args[2];
}

std::string EmployeeContextWarning() {
  TvkcEnvironment* Env = VkcEnvironment();
  if (VarIsEmptyValue(Env->GetEmployeeId())) return VkcSwitches().WarnUserWithoutEmployee ? vkcWarnNoEmployee : "";
  if (VarIsEmptyValue(Env->GetOrgId())) return vkcWarnNoOrg;
  if (VarIsEmptyValue(Env->GetDefaultCurrencyId()) || VarIsEmptyValue(Env->GetExchangeRuleId())) return vkcWarnNoCurrency;
  if (VarIsEmptyValue(Env->GetDefaultPricelistId())) return vkcWarnNoPriceList;
  return std::string();
}

void VkcCommonAddonProc(TgarCustomClientSession& Session, std::unique_ptr<TComponent>& Component) {
  Component.reset();
  TgarCustomApplicationFramework* Framework = GetApplicationFramework();
  if (!Framework || !Framework->ResolveName(vkcTourismSubsystem)) return;
  auto Data = std::make_unique<TvkcCommonData>();
  Data->DeclareModule();
  if (vkcCommonData() != Data.get()) return;
  // What reads (the caches, the environment, the access rules) and the warnings: now, or once the
  // desktop is shown. Run now, a failure frees the module and passes to the session.
  TvkcCommonData* Module = Data.get();
  Session.AddLoad([Module, &Session] { LoadVkcSessionData(*Module, Session); });
  Component = std::move(Data);
}

void LoadVkcSessionData(TvkcCommonData& Module, TgarCustomClientSession& Session) {
  Module.LoadData();
  try {
    auto* DsnapSession =
        static_cast<TgarDsnapSessionData*>(&Session.FindSessionData(TgarDsnapSessionData::StaticClass()));
    TgarCustomApplicationFramework* Framework = GetApplicationFramework();
    // Without a document every value of the employee comes from the lookups.
    VkcEnvironment()->Load(Framework && Framework->UserGUID != TGUID{} ? Framework->UserGUID
                                                                       : DsnapSession->SessionInfo().User.UserGUID,
                           "");
    Variant Rows;
    CallGetEmployeeAccessRules(VkcEnvironment()->GetEmployeeId(), Rows);
    LoadEmployeeAccessRules(Rows);
  } catch (...) {
    ReportError();
  }
  // The warnings come after the other modules' loads: the agency module's decides whether the user
  // is an agent, whom no employee matches by design.
  Session.AddLoad([] {
    const std::string Warning = EmployeeContextWarning();
    if (!Warning.empty() && VkcShowWarningHook()) VkcShowWarningHook()(Warning);
  });
}

void LimitClockDeviation(TgarDsnapSessionData& Session) { Session.SetAllowedClockDifference(300000); }

std::string SPOIdentityText(TDataSet& Record) {
  TvkcCommonData* Data = vkcCommonData();
  if (!Data) return std::string();
  TgarClientDataSet& Loader = Data->cdsSPOIdentityLoad;
  const Variant Id = Record.FieldByName("Id")->Value();
  TParam& Param = Loader.Params().ParamByName("SPOId");
  if (!Loader.Active() || !VarSameValues(Param.Value(), Id)) {
    Loader.Close();
    Param.SetValue(Id);
    Loader.Open();
  }
  return Loader.RecordCount() == 1 ? Loader.FieldByName("SPOIdentity")->AsString() : std::string();
}

TgarEditProperties*& VkcIntegerNumberListProperties() {
  static TgarEditProperties* Properties = nullptr;
  return Properties;
}

TgarEditProperties* HotelContractLogFieldEditor(TField* Field) {
  if (!Field || Field->DataType() != ftVarBytes) return nullptr;
  const std::string& Name = Field->FieldName();
  return AnsiSameText(Name, "VisitSteps") || AnsiSameText(Name, "VisitDurations") ? VkcIntegerNumberListProperties()
                                                                                 : nullptr;
}

void InitializeVkc() {
  RegisterSessionOpenProc(LimitClockDeviation);
  RegisterAddonPermanentComponentProc(VkcCommonAddonProc);
  RegisterAddonPermanentComponentProc(VkcReferenceBookAddonProc);
  RegisterAddonPermanentComponentProc(VkoCommonAddonProc);
  RegisterAddonPermanentComponentProc(VkoReferenceBookAddonProc);
  // The agency edition, which starts later, sets them again.
  VkcLookupSetupHooks() = TvkcLookupSetupHooks();
  VkcLookupLoadedHooks() = TvkcLookupLoadedHooks();
  VkcSwitches().HideInternalGroups = false;
  RegisterLogIdentityFunction("vkc_SPO", SPOLogIdentity);
  RegisterLogFieldFilter("vkc_HotelContract", HotelContractLogEditor);
  RegisterLogIdentityFunction("vko_TouragencyContract", TouragencyContractLogIdentity);
  RegisterPacketViewerHandler(TouragencyContractLogRecords);
}

void FinalizeVkc() {
  UnregisterPacketViewerHandler(TouragencyContractLogRecords);
  UnregisterLogIdentityFunction("vko_TouragencyContract", TouragencyContractLogIdentity);
  UnregisterLogFieldFilter("vkc_HotelContract", HotelContractLogEditor);
  UnregisterLogIdentityFunction("vkc_SPO", SPOLogIdentity);
  UnregisterSessionOpenProc(LimitClockDeviation);
  UnregisterAddonPermanentComponentProc(VkoReferenceBookAddonProc);
  UnregisterAddonPermanentComponentProc(VkoCommonAddonProc);
  UnregisterAddonPermanentComponentProc(VkcReferenceBookAddonProc);
  UnregisterAddonPermanentComponentProc(VkcCommonAddonProc);
  FinalizeVkcEnvironment();
}
