/*
 * Registers a domain that carries only demo data, then moves it into the catalog.
 */
#include "appserver/DomainTouristProfiles.h"

#include "appserver/AppServerCatalog.h"
#include "AppServerSql.h"

void AddTouristProfileDemoDomain(TAppServerCatalog& Catalog) {
  TAppServerDomain d;
  d.Name = "TouristProfiles";
  d.DemoData = SqlTouristprofileDemo;
  Catalog.AddDomain(std::move(d));
}
