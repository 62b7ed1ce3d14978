// The framework's common client data: its own reference datasets, cached in one local
// database and fetched through one connection broker.
#pragma once

#include <memory>

#include "garDBClient.h"
#include "pulConnectionBroker.h"

class TgarCommonClientData {
public:
  TgarCommonClientData();
  ~TgarCommonClientData();

  std::unique_ptr<TgarConnectionBroker> Server;
  TgarLocalDatabase ldClient;
  TgarClientDataSet dsRoleLookup, dsTimezoneLookup, dsJobLookup, dsRemotingLookup, dsNoticeMacroLookup,
      dsLogObjectLookup;

  // Gives every dataset the server's provider interface.
  void SetAppServer(const std::shared_ptr<IAppServer>& Server);
};
