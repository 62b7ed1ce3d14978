/*
 * Builds the server's catalogue of domains and answers name lookups in it. Registration first
 * appends domains, then lets later steps extend those already there, and finally ties the
 * providers to their protocol descriptors. The lookups are linear scans in registration order that
 * return pointers into the catalogue's own vectors, so adding a domain or provider can leave an
 * earlier pointer dangling.
 */
#include "appserver/AppServerCatalog.h"
#include "appserver/OrderBookAvoidance.h"
#include "appserver/DomainGroup.h"
#include "appserver/DomainServices.h"
#include "appserver/OrderBoxCalls.h"

#include "appserver/DomainTourism.h"
#include "appserver/DomainTouristProfiles.h"
#include "protocol/protCheck.h"
#include "runtime/pulStrUtils.h"

TAppServerProvider DeclaredProvider(const TprotProvider& Descriptor, std::string SelectSQL) {
  TAppServerProvider P;
  P.Name = Descriptor.Name;
  P.TableName = Descriptor.Table;
  P.SelectSQL = std::move(SelectSQL);
  for (const TprotField& F : Descriptor.Rows.Fields)
    if (F.Key()) P.KeyFields.push_back(F.Name);
  P.ReadOnly = Descriptor.ReadOnly();
  P.AdminOnly = Descriptor.AdminOnly();
  // Only the address is kept, so the descriptor must outlive the provider. Being set already, it
  // also spares BindDescriptors the search by name.
  P.Declared = &Descriptor;
  return P;
}

void TAppServerCatalog::BindDescriptors() {
  for (auto& d : FDomains)
    for (auto& p : d.Providers) {
      const TprotProvider* Declared = p.Declared ? p.Declared : protFindProvider(p.Name);
      if (!Declared) continue;
      // Providers bound beforehand are checked too. The module must match the domain's own name;
      // an alias does not count.
      if (!AnsiSameText(Declared->Module, d.Name) || !AnsiSameText(Declared->Table, p.TableName))
        throw Exception("Провайдер " + p.Name + " объявлен в модуле " + Declared->Module + " над таблицей " + Declared->Table +
                        ", а служит в модуле " + d.Name + " над таблицей " + p.TableName);
      p.Declared = Declared;
    }
}

const TAppServerProvider* TAppServerCatalog::FindProvider(const std::string& Name) const {
  std::string key = AsciiLowerCase(Name);
  for (auto& d : FDomains)
    for (auto& p : d.Providers)
      if (AsciiLowerCase(p.Name) == key) return &p;
  return nullptr;
}

// A domain's name and aliases are both tried before the next domain, so an earlier domain's alias
// wins over a later domain's own name.
const TAppServerDomain* TAppServerCatalog::FindDomain(const std::string& Name) const {
  std::string key = AsciiLowerCase(Name);
  for (auto& d : FDomains) {
    if (AsciiLowerCase(d.Name) == key) return &d;
    for (auto& a : d.Aliases)
      if (AsciiLowerCase(a) == key) return &d;
  }
  return nullptr;
}

// The match is exact, case included, unlike FindDomain. Use the pointer before the next AddDomain,
// which may move the vector's elements.
TAppServerDomain* TAppServerCatalog::DomainToExtend(const std::string& Name) {
  for (auto& d : FDomains)
    if (d.Name == Name) return &d;
  return nullptr;
}

// Domains are matched by address: a copy of a domain yields an empty list, while null lists the
// providers of all.
std::vector<std::string> TAppServerCatalog::ProviderNames(const TAppServerDomain* Domain) const {
  std::vector<std::string> names;
  for (auto& d : FDomains)
    if (!Domain || &d == Domain)
      for (auto& p : d.Providers) names.push_back(p.Name);
  return names;
}

void RegisterAppServerDomains(TAppServerCatalog& Catalog) {
  // This order is also the order in which CreateDatabase runs the schemas and demo data, so a
  // domain must follow those whose tables it uses.
  Catalog.AddDomain(CommonDomain());
  Catalog.AddDomain(UsersDomain());
  Catalog.AddDomain(ToursDomain());
  Catalog.AddDomain(OrderBookDomain());
  Catalog.AddDomain(AdminDomain());
  Catalog.AddDomain(ReportsDomain());
  Catalog.AddDomain(AdminSystemsDomain());
  Catalog.AddDomain(TourismCommonDomain());
  Catalog.AddDomain(TourismReferenceBookDomain());
  Catalog.AddDomain(AgentCommonDomain());
  Catalog.AddDomain(TourOperatorReferenceBookDomain());
  Catalog.AddDomain(HotelContractDomain());
  Catalog.AddDomain(HotelSetDomain());
  // After the order book's and the tourism reference domains, whose tables its demo data reads.
  Catalog.AddDomain(OrderBookListDomain());
  AddOrderBookModelDomain(Catalog);
  AddDocumentsDomain(Catalog);
  if (TAppServerDomain* OrderBook = Catalog.DomainToExtend("OrderBook")) ExtendOrderBookEditing(*OrderBook);
  if (TAppServerDomain* OrderBook = Catalog.DomainToExtend("OrderBook")) ExtendTourOperatorDomain(*OrderBook);
  ExtendAbodeReservation(Catalog);
  ExtendOrderBoxes(Catalog);
  ExtendCommonWithContractContacts(Catalog);
  AddOrderBoxLinksDomain(Catalog);
  ExtendTransport(Catalog);
  ExtendTransportInfo(Catalog);
  ExtendSaleCheck(Catalog);
  ExtendOrderBookAvoidance(Catalog);
  ExtendOrderBookPrinting(Catalog);
  ExtendOrderBookGroup(Catalog);
  ExtendTourServices(Catalog);
  ExtendAbodeServiceOffers(Catalog);
  ExtendAvailability(Catalog);
  ExtendTransfer(Catalog);
  RegisterTourismSubsystems(Catalog);
  // After every domain whose demo data add tourists.
  AddTouristProfileDemoDomain(Catalog);
  Catalog.AddDomain(RightsDomain());
  // After the rights' demo data: its new roles take the agency role's privileges.
  Catalog.AddDomain(AgentReferenceBookDomain());
  // Binding comes last because the steps above may still add providers, and one added later by
  // name alone would stay without its descriptor.
  Catalog.BindDescriptors();
}
