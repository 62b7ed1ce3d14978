// Hooks through which the reference-book module fills image combo boxes with the print forms of
// invoices and of order items: the editors that show such a choice call the Call… routines, which
// do nothing while no module has assigned the hook.
#pragma once

#include <cstdint>
#include <functional>

class TgarImageComboBoxProperties;

using TvkcInvoicePrintFormsHook = std::function<void(TgarImageComboBoxProperties* Properties)>;
using TvkcOrderPrintFormsHook = std::function<void(TgarImageComboBoxProperties* Properties, int32_t ServiceTypeId)>;

TvkcInvoicePrintFormsHook& InvoicePrintFormsHook();
TvkcOrderPrintFormsHook& OrderPrintFormsHook();

// The print requisites box for its invoice print form combo box.
void CallInvoicePrintFormsHook(TgarImageComboBoxProperties* Properties);
// The hotel set and hotel contract editors for their order print form combo boxes.
void CallImageComboPropertiesHook(TgarImageComboBoxProperties* Properties, int32_t ServiceTypeId);
