// Questions a save asks of the book before documents are made or annulled: was anything cancelled
// in this edit, does an order sent to its supplier in this edit still lack a supplier invoice, and
// did the priced content change since the book was opened. Also the print requisites of a
// juridical person for the invoice boxes.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/Variant.h"

class TDataSet;
class TpulCustomClientDataSet;
class TpulCustomDataFrame;

// A list of order numbers of the book; a descendant says which (duplicates kept).
class TvkoOrderInvoiceList {
public:
  virtual ~TvkoOrderInvoiceList() = default;
  bool IsNotInList(int32_t OrderNumber) const;
  const std::vector<int32_t>& Numbers() const { return FNumbers; }

protected:
  TvkoOrderInvoiceList() = default;
  virtual void Fill(TpulCustomDataFrame* BookFrame) = 0;
  std::vector<int32_t> FNumbers;
};

// The order numbers of the book's supplier invoices that count (not annulled).
class TvkoOrderSupplierInvoiceList : public TvkoOrderInvoiceList {
public:
  explicit TvkoOrderSupplierInvoiceList(TpulCustomDataFrame* BookFrame) { TvkoOrderSupplierInvoiceList::Fill(BookFrame); }

protected:
  void Fill(TpulCustomDataFrame* BookFrame) override;
};

bool IsNowSentToSupplier(const TDataSet& DataSet);
bool IsNewlyCancelled(TpulCustomClientDataSet& DataSet);
bool HasSupplierIdValue(const TDataSet& DataSet);
bool HasNewCancellations(TpulCustomDataFrame* BookFrame);
bool NeedsSupplierInvoices(TpulCustomDataFrame* BookFrame);

// Request comparisons: every slot but the blanked ones (currency, exchange rule, slot 20, the line
// key stream and two of the three streams) must be the same.
bool SameCalcRequestLines(const Variant& Kept, const Variant& Current);
bool SameCalcRequestLineCosts(const Variant& Kept, const Variant& Current);
bool SameCalcRequestCustomTariffs(const Variant& Kept, const Variant& Current);
// The prices asked: every slot but the currency, the exchange rule and slot 20.
bool SameCalcRequestPrices(const Variant& Kept, const Variant& Current);

void LookupPrintRequisitesId(TpulCustomClientDataSet& Lookup, const Variant& Key, Variant& Value);
