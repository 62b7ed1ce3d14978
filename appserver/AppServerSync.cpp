// Call 333: the local database's synchronisation. The stand-in keeps one data version for the
// whole database, raised by every save; a provider whose cached version differs gets its records
// again in full.
#include "appserver/AppServerCore.h"
#include "protocol/protSession.h"

namespace {

Variant Synchronize(TAppServerCall& C) {
  // Arguments: connection name, storage GUID, stamp (in and out), the packed list (in and out).
  TrotLocalProviderSynchros items;
  try {
    ReadLocalProviderSynchros(C.Args[4], items);
  } catch (const ErotInterchangeError&) {
    throw Exception("Неверное значение параметра");
  }
  int64_t version = C.Server.DataVersion();
  for (auto& item : items) {
    if (item.SyncStamp == version && !item.SyncFlag) {
      item.SyncKey = Variant();
      item.SyncParams = Variant();
      continue;
    }
    int32_t recs = 0;
    Variant params;
    item.SyncKey = C.Server.GetRecords(item.ProviderName, -1, recs, 0, params, C.Session.get());
    item.SyncFlag = true;
    item.SyncStamp = version;
    item.SyncCount = recs;
    item.SyncParams = Variant();
  }
  C.Args[3] = Variant(static_cast<int>(version & 0x7FFFFFFF));
  C.Args[4] = WriteLocalProviderSynchros(items);
  return Variant();
}

} // namespace

void RegisterSyncCalls(TAppServerCalls& Calls) {
  Calls.Register(protSession::SynchronizeLocalProviders, Synchronize);
}
