// Invoices and their money on the stand-in: the invoice columns the order book's documents carry
// (seller, buyer, currency, schemes, payment summary), payments with their systems, locks and
// transfers, pay schedules, annulment conditions and the wallets (schema and demo data in
// sql/documents*.sql).
#include "appserver/AppServerCatalog.h"
#include "AppServerSql.h"

void AddDocumentsDomain(TAppServerCatalog& Catalog) {
  TAppServerDomain d;
  d.Name = "Documents";
  d.Schema = SqlDocuments;
  d.DemoData = SqlDocumentsDemo;
  Catalog.AddDomain(std::move(d));
}
