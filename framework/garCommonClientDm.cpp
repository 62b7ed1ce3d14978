#include "garCommonClientDm.h"

#include "pulSysUtils.h"

TgarCommonClientData::TgarCommonClientData() : Server(std::make_unique<TgarConnectionBroker>()) {
  Server->SetPropertiesClassName("TgarDCOMConnectionProperties");
  Server->MinVersion = {3, 0, 60, 0};
  Server->MaxVersion = {3, 0, 60, 99};
  ldClient.SetLocalDatabaseID(StringToGUID("{95F5EA99-12AB-4F41-9608-43F4DBA144C8}"));
  struct Item {
    TgarClientDataSet* DataSet;
    const char* Name;
    const char* Provider;
    bool Cached;
  } Items[] = {{&dsRoleLookup, "dsRoleLookup", "AS_Role_LookupEx", true},
               {&dsTimezoneLookup, "dsTimezoneLookup", "AS_Timezone_LookupEx", true},
               {&dsJobLookup, "dsJobLookup", "AS_Job_LookupEx", true},
               {&dsRemotingLookup, "dsRemotingLookup", "AS_Remoting_Lookup", true},
               {&dsNoticeMacroLookup, "dsNoticeMacroLookup", "AS_NoticeMacro_LookupEx", true},
               {&dsLogObjectLookup, "dsLogObjectLookup", "AS_LogObject_View", false}};
  for (const auto& I : Items) {
    I.DataSet->SetName(I.Name);
    I.DataSet->SetProviderName(I.Provider);
    if (I.Cached) I.DataSet->SetLocalDatabase(&ldClient);
  }
}

TgarCommonClientData::~TgarCommonClientData() = default;

void TgarCommonClientData::SetAppServer(const std::shared_ptr<IAppServer>& AppServer) {
  for (TgarClientDataSet* D :
       {&dsRoleLookup, &dsTimezoneLookup, &dsJobLookup, &dsRemotingLookup, &dsNoticeMacroLookup, &dsLogObjectLookup})
    D->SetAppServer(AppServer);
}
