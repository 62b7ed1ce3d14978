/*
 * Builds condition texts from fixed type and status numbers; FormatDocType1Or3Filter, for example,
 * yields "(DocumentType = 1 or DocumentType = 3) and DocumentStatus <> 6".
 */
#include "orders/model/vkoOrderInvoiceFilters.h"

#include "runtime/pulSysUtils.h"

std::string FormatNotAnnulledFilter() { return Format("DocumentStatus <> %d", {6}); }
std::string FormatDocType1Filter() { return Format("DocumentType = %d and DocumentStatus <> %d", {1, 6}); }
std::string FormatDocType1Or3Filter() {
  return Format("(DocumentType = %d or DocumentType = %d) and DocumentStatus <> %d", {1, 3, 6});
}
std::string FormatDocType2Filter() { return Format("DocumentType = %d and DocumentStatus <> %d", {2, 6}); }
