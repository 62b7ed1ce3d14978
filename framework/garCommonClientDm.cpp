/*
 * Sets up the shared reference datasets in the constructor from two tables: the first ties each
 * dataset to its provider, the broker and, where marked, the local cache; the second makes
 * filtered clones of datasets from the first. Sources must be set up before their clones, hence
 * the order of the two loops.
 */
#include "framework/garCommonClientDm.h"

#include "runtime/pulSysUtils.h"

namespace {
void Name(TgarClientDataSource& DataSet, const std::string& Name) {
  DataSet.SetName(Name);
  DataSet.DataSource()->SetName(Name + "DataSource");
}
}  // namespace

TgarCommonClientData::TgarCommonClientData() : Server(std::make_unique<TgarConnectionBroker>()) {
  Server->SetPropertiesClassName("TgarDCOMConnectionProperties");
  Server->MinVersion = {3, 0, 60, 0};
  Server->MaxVersion = {3, 0, 60, 99};
  ldClient.SetLocalDatabaseID(StringToGUID("{95F5EA99-12AB-4F41-9608-43F4DBA144C8}"));
  struct TItem {
    TgarClientDataSource* DataSet;
    const char* Name;
    const char* Provider;
    bool Cached, AutoBriefcase;
  } items[] = {{&dsRoleLookup, "dsRoleLookup", "AS_Role_LookupEx", true, true},
               {&dsTimezoneLookup, "dsTimezoneLookup", "AS_Timezone_LookupEx", true, true},
               {&dsJobLookup, "dsJobLookup", "AS_Job_LookupEx", true, true},
               {&dsRemotingLookup, "dsRemotingLookup", "AS_Remoting_Lookup", true, true},
               {&dsNoticeMacroLookup, "dsNoticeMacroLookup", "AS_NoticeMacro_LookupEx", true, false},
               {&dsLogObjectLookup, "dsLogObjectLookup", "AS_LogObject_View", false, false}};
  // The broker pointer is a plain one owned by Server, so Server has to outlive its use by the
  // datasets. A dataset marked as not cached, here dsLogObjectLookup, stays out of ldClient.
  for (const auto& i : items) {
    Name(*i.DataSet, i.Name);
    i.DataSet->SetProviderName(i.Provider);
    i.DataSet->SetConnectionBroker(Server.get());
    i.DataSet->SetAutoBriefcase(i.AutoBriefcase);
    if (i.Cached) i.DataSet->SetLocalDatabase(&ldClient);
  }
  struct TClone {
    TgarClientDataSource* DataSet;
    const char* Name;
    TgarClientDataSource* Source;
    const char* Filter;
  } clones[] = {{&dsTimezoneActiveLookup, "dsTimezoneActiveLookup", &dsTimezoneLookup, "Inactive = 0"},
                {&dsJobActiveLookup, "dsJobActiveLookup", &dsJobLookup, "Inactive = 0"},
                {&dsRemotingActiveLookup, "dsRemotingActiveLookup", &dsRemotingLookup, "active<>0"},
                {&dsNoticeMacroActiveLookup, "dsNoticeMacroActiveLookup", &dsNoticeMacroLookup, "Inactive = 0"}};
  // The filter text is in place before filtering is switched on. dsRemotingLookup marks usable
  // rows by a non-zero "active", the other sources by a zero "Inactive", so the texts differ.
  for (const auto& c : clones) {
    Name(*c.DataSet, c.Name);
    c.DataSet->SetCloneDataSet(c.Source);
    c.DataSet->SetFilter(c.Filter);
    c.DataSet->SetFiltered(true);
  }
}

// The clones are declared last: they go before the datasets whose data they show.
TgarCommonClientData::~TgarCommonClientData() = default;

// The clones are left out on purpose: they show the rows of their sources and fetch nothing
// themselves.
void TgarCommonClientData::SetAppServer(const std::shared_ptr<IAppServer>& AppServer) {
  for (TgarClientDataSource* d :
       {&dsRoleLookup, &dsTimezoneLookup, &dsJobLookup, &dsRemotingLookup, &dsNoticeMacroLookup, &dsLogObjectLookup})
    d->SetAppServer(AppServer);
}
