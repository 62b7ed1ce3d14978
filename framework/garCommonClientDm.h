// The framework's common client data: its own reference datasets, cached in one local
// database and fetched through one connection broker; the "active" lookups are clones of their
// reference datasets that show only the records in use.
#pragma once

#include <memory>

#include "framework/garDBClient.h"
#include "connection/pulConnectionBroker.h"

class TgarCommonClientData {
public:
  TgarCommonClientData();
  virtual ~TgarCommonClientData();

  std::unique_ptr<TgarConnectionBroker> Server;
  TgarLocalDatabase ldClient;
  // Each carries its own data source for editors, named after it with "DataSource" appended.
  TgarClientDataSource dsRoleLookup, dsTimezoneLookup, dsJobLookup, dsRemotingLookup, dsNoticeMacroLookup,
      dsLogObjectLookup;
  TgarClientDataSource dsTimezoneActiveLookup, dsJobActiveLookup, dsRemotingActiveLookup, dsNoticeMacroActiveLookup;

  // Gives every reference dataset the server's provider interface in place of the broker.
  void SetAppServer(const std::shared_ptr<IAppServer>& Server);
};
