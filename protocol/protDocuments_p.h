// Declarations the protocol's own modules share and no client reads.
#pragma once

#include "protocol/protDescriptors.h"

namespace protDocuments {

// The lines of a supplier invoice, as a book's supplier invoices and its annulled ones carry them.
extern const TprotDataSet SupplierInvoiceItems;

}  // namespace protDocuments
