// The demo tourists' profile data (Latin names, passports, citizenship, contacts): a domain of its
// own, registered after every domain whose demo data add tourists.
#pragma once

class TAppServerCatalog;

void AddTouristProfileDemoDomain(TAppServerCatalog& Catalog);
