// The columns the order boxes read beside the tourism and order book tables' own, and their demo
// values: a domain of its own, so that a database made by an earlier build takes them once.
#include "appserver/AppServerCatalog.h"
#include "appserver/OrderBoxCalls.h"
#include "AppServerSql.h"

void AddOrderBoxLinksDomain(TAppServerCatalog& Catalog) {
  TAppServerDomain d;
  d.Name = "OrderBoxLinks";
  d.Schema = SqlOrderboxlinks;
  d.DemoData = SqlOrderboxlinksDemo;
  Catalog.AddDomain(std::move(d));
}
