// Group operations of the order book list on the stand-in: extended statuses (322), the
// automatic-annulment date (351), ticket preparation (352), the annulment of one book with its
// penalties (353), a book's responsible employee (vko_OrderBookResponsible_Edit) and the
// lock-key providers of call 338.
#pragma once

class TAppServerCatalog;

void ExtendOrderBookGroup(TAppServerCatalog& Catalog);
