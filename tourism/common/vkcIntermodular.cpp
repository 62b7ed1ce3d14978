/*
 * Keeps two process-wide hooks and forwards calls to them once assigned; function-local statics
 * build each on first use, so assignment may happen even during static initialisation.
 */
#include "tourism/common/vkcIntermodular.h"

TvkcInvoicePrintFormsHook& InvoicePrintFormsHook() {
  static TvkcInvoicePrintFormsHook Hook;
  return Hook;
}

TvkcOrderPrintFormsHook& OrderPrintFormsHook() {
  static TvkcOrderPrintFormsHook Hook;
  return Hook;
}

void CallInvoicePrintFormsHook(TgarImageComboBoxProperties* Properties) {
  if (InvoicePrintFormsHook()) InvoicePrintFormsHook()(Properties);
}

void CallImageComboPropertiesHook(TgarImageComboBoxProperties* Properties, int32_t ServiceTypeId) {
  if (OrderPrintFormsHook()) OrderPrintFormsHook()(Properties, ServiceTypeId);
}
