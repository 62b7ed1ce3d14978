// The print-form hooks of image combo boxes: unassigned they do nothing, assigned they get the
// properties (and the service type) of the box that asks.
#include <gtest/gtest.h>

#include "controls/grid/garEditProperties.h"
#include "tourism/common/vkcIntermodular.h"

TEST(TourismIntermodular, PrintFormHooksAreCalledOnlyWhenAssigned) {
  TgarImageComboBoxProperties Properties;
  CallInvoicePrintFormsHook(&Properties);  // nothing assigned: nothing happens
  CallImageComboPropertiesHook(&Properties, 3);
  TgarImageComboBoxProperties* Invoice = nullptr;
  std::pair<TgarImageComboBoxProperties*, int32_t> Order{nullptr, 0};
  InvoicePrintFormsHook() = [&](TgarImageComboBoxProperties* P) { Invoice = P; };
  OrderPrintFormsHook() = [&](TgarImageComboBoxProperties* P, int32_t Type) { Order = {P, Type}; };
  CallInvoicePrintFormsHook(&Properties);
  CallImageComboPropertiesHook(&Properties, 3);
  EXPECT_EQ(Invoice, &Properties);
  EXPECT_EQ(Order.first, &Properties);
  EXPECT_EQ(Order.second, 3);
  InvoicePrintFormsHook() = nullptr;
  OrderPrintFormsHook() = nullptr;
}
