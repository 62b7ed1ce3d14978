// What the stand-in server serves: domains, each with its tables, demo data and named providers.
// Later subsystems add a domain file of their own and list it in RegisterAppServerDomains.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "appserver/AppServerCalls.h"
#include "appserver/AppServerDatabase.h"
#include "appserver/AppServerTreePackets.h"
#include "runtime/Variant.h"
#include "protocol/protDescriptors.h"
#include "connection/rotGuid.h"
#include "connection/rotInterchange.h"

class TAppServer;
struct TAppServerSession;

struct TAppServerProvider {
  std::string Name;      // e.g. "AS_Role_LookupEx"
  std::string TableName; // the table deltas are applied to (TABLE_NAME of its packets)
  // The query; parameters are written as :name and bound from the call's parameters.
  std::string SelectSQL;
  std::vector<std::string> KeyFields; // columns that identify a row
  bool ReadOnly = false;
  // A provider that its domain answers itself (nested packets, saves of a whole tree): Read gives
  // the data packet for the call's parameters, Apply saves a delta with the call's extra values
  // (OwnerData, which carries the save's answers back). Without them the provider runs SelectSQL
  // and applies deltas to TableName.
  std::function<Variant(TAppServer& Server, const std::vector<TAppServerParam>& Params)> Read = {};
  std::function<Variant(TAppServer& Server, const Variant& Delta, Variant& OwnerData, int32_t& ErrorCount)> Apply = {};
  // A Read whose answer depends on who asks (what an agency user may see of others' bookings);
  // the session is null for the server's own reads.
  std::function<Variant(TAppServer& Server, const std::vector<TAppServerParam>& Params, const TAppServerSession* Session)>
      ReadForSession = {};
  // Read and changed by administrators only (user accounts, the change log, server state).
  bool AdminOnly = false;
  // Its Read and Apply check the session's rights themselves (a card an agency user reaches only
  // for its own partner, where an employee needs the privileges its descriptor declares).
  bool SelfChecked = false;
  // A read-only provider whose rows carry nested datasets and typed fields (reference lookups and
  // loaders); when set, it answers instead of SelectSQL.
  std::shared_ptr<const TAppServerTreeQuery> Tree = {};
  // An administrators' provider that every logged-in session may read in a reduced form: the
  // query for sessions without all privileges (only the columns ordinary screens need). Changes
  // stay the administrators'.
  std::string UserSelectSQL = {};
  // The provider's descriptor in the shared contract (protocol/): its packets carry exactly the
  // fields declared there. Providers not declared yet type their fields from their query.
  const TprotProvider* Declared = nullptr;
  // A provider that answers data requests itself (new key values of its documents); without it a
  // data request gets back what it sent.
  std::function<Variant(TAppServer& Server, const Variant& Data)> DataRequest = {};
  // Runs before the data request's answer, with the asking session (a cancel's values that
  // release what the session holds).
  std::function<void(TAppServer& Server, const Variant& Data, const TAppServerSession* Session)> BeforeDataRequest = {};
};

// A provider bound to its descriptor: name, table, key, read-only and administrators' marks come
// from the descriptor; the stand-in adds its query (parameters written :name, bound by name).
TAppServerProvider DeclaredProvider(const TprotProvider& Descriptor, std::string SelectSQL);

struct TAppServerDomain {
  std::string Name;     // the server module name it answers to
  std::vector<std::string> Aliases = {};  // further module names it answers to
  // Answered with the module to GetModule; client modules accept a range of versions.
  TrotVersion Version{1, 0, 0, 0};
  std::string Schema;   // CREATE TABLE IF NOT EXISTS ... (run at every start)
  std::string DemoData; // run once, when the domain is first created
  std::vector<TAppServerProvider> Providers;
  // The calls by dispatch identifier of the domain's server module (the object GetModule gives
  // for its name); none when unset.
  std::function<void(TAppServerCalls& Calls)> RegisterCalls = {};
};

class TAppServerCatalog {
public:
  void AddDomain(TAppServerDomain Domain) { FDomains.push_back(std::move(Domain)); }
  const std::vector<TAppServerDomain>& Domains() const { return FDomains; }
  // Provider names are compared without regard to case.
  const TAppServerProvider* FindProvider(const std::string& Name) const;
  const TAppServerDomain* FindDomain(const std::string& Name) const;
  // A domain to which a later file adds providers and calls (by its own name only); nullptr if none.
  TAppServerDomain* DomainToExtend(const std::string& Name);
  std::vector<std::string> ProviderNames(const TAppServerDomain* Domain = nullptr) const;
  // Binds every provider that the contract declares (protocol/, by module and name) to its
  // descriptor, so that its packets carry the declared fields; raises when the descriptor names
  // another module or table.
  void BindDescriptors();
  // The application subsystems the database reports to a session at log-in.
  void AddSubsystem(TrotDatabaseSubsystemInfo Subsystem) { FSubsystems.push_back(std::move(Subsystem)); }
  const std::vector<TrotDatabaseSubsystemInfo>& Subsystems() const { return FSubsystems; }

private:
  std::vector<TAppServerDomain> FDomains;
  std::vector<TrotDatabaseSubsystemInfo> FSubsystems;
};

// Every domain file's registration.
TAppServerDomain CommonDomain();
TAppServerDomain ToursDomain();
// Hotel contracts and their boards (DomainBoards.cpp).
TAppServerDomain HotelContractDomain();
// The contacts a hotel contract copies and the contact of a user, on the tourism common module.
void ExtendCommonWithContractContacts(TAppServerCatalog& Catalog);
// Hotel service sets as their evaluator reads them (DomainHotelSets.cpp; after the tourism and
// contract domains, whose tables its demo data extends).
TAppServerDomain HotelSetDomain();
TAppServerDomain OrderBookDomain();
// The order book list's columns, demo books and provider (after the order book's domain).
TAppServerDomain OrderBookListDomain();
// The full document items, bank accounts' juridical persons, print requisites and the demo books of
// every customer kind (after the order book list's domain, whose columns its books fill).
void AddOrderBookModelDomain(TAppServerCatalog& Catalog);
// Invoices, payments and wallets (after the order book model, whose tables its demo data fills).
void AddDocumentsDomain(TAppServerCatalog& Catalog);
// The order book editor's server work on the order book's own provider: new book numbers.
void ExtendOrderBookEditing(TAppServerDomain& OrderBook);
TAppServerDomain AdminDomain();
// The print store's demo forms (DomainReports.cpp); DemoReportTemplate(i) is the i-th form's template.
TAppServerDomain ReportsDomain();
// A demo print form's row of the print store (the name in Russian and English, the template as
// the report layer reads it).
std::string DemoPrintFormSql(int Id, const char* Category, const char* TemplateGUID, const char* Russian,
                             const char* English, const char* Template, bool IsDefault);
// The order book's demo print forms (vouchers, invoice, book) and the history event a document
// issue writes (call 391).
void ExtendOrderBookPrinting(TAppServerCatalog& Catalog);
const char* DemoReportTemplate(int Index);
TAppServerDomain AdminSystemsDomain();
TAppServerDomain UsersDomain();
// The tourism reference database: the tourism common module, the two reference-book modules, and
// what the tour-operator module (the order book's) adds for the tourism layer.
TAppServerDomain TourismCommonDomain();
TAppServerDomain TourismReferenceBookDomain();
TAppServerDomain TourOperatorReferenceBookDomain();
void ExtendTourOperatorDomain(TAppServerDomain& OrderBook);
// Users' roles and the roles' privileges (after the domains whose users it names).
TAppServerDomain RightsDomain();
// Transport seats: quotas, prices, the seat board, bookings and their annulment conditions
// (DomainTransport.cpp; after the reference-book and order book domains it extends).
void ExtendTransport(TAppServerCatalog& Catalog);
// Who booked the seats of a transport board cell.
void ExtendTransportInfo(TAppServerCatalog& Catalog);
// The check of an order book's booked objects against another customer.
void ExtendSaleCheck(TAppServerCatalog& Catalog);
// Hotel availability: the board of hotels, the offer search job and the bookings of rooms.
void ExtendAvailability(TAppServerCatalog& Catalog);
// Hotel rooms booked from contract quotas (calls 381, 320, 367).
void ExtendAbodeReservation(TAppServerCatalog& Catalog);
// What can be ordered with a hotel booking: the stay's hotel services, the tour's services and the
// hotel's transfers (DomainAbodeServiceOffers.cpp).
void ExtendAbodeServiceOffers(TAppServerCatalog& Catalog);
// The transfer offers of a transfer order (DomainTransfer.cpp).
void ExtendTransfer(TAppServerCatalog& Catalog);
void RegisterAppServerDomains(TAppServerCatalog& Catalog);
