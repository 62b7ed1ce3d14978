// The rows of the book's order summary (vko_AllOrder): one per order of any kind, with its texts,
// states, non-standard markers, reservation picture, invoice states and the voucher permission.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/Variant.h"

class TDataSet;
class TpulCustomClientDataSet;
class TpulCustomDataFrame;

// Each writes the summary's current row (being inserted or edited) from the order the order
// dataset stands on. OnceOnlySuppliers: the once-only supplier card lookup (may be nullptr).
void FillAbodeOrderAllOrderRow(TDataSet& Summary, TpulCustomDataFrame* BookFrame, TpulCustomClientDataSet& Orders,
                               TpulCustomClientDataSet* OnceOnlySuppliers, bool CheckPrepay, const std::string& Hint,
                               const std::string& Text);
void FillTranspOrderAllOrderRow(TDataSet& Summary, TpulCustomDataFrame* BookFrame, TpulCustomClientDataSet& Orders,
                                TpulCustomClientDataSet* OnceOnlySuppliers, bool CheckPrepay, const std::string& Hint,
                                const std::string& Text);
void FillTransferOrderAllOrderRow(TDataSet& Summary, TpulCustomDataFrame* BookFrame, TpulCustomClientDataSet& Orders,
                                  TpulCustomClientDataSet* OnceOnlySuppliers, bool CheckPrepay, const std::string& Hint,
                                  const std::string& Text);
void FillServiceOrderAllOrderRow(TDataSet& Summary, TpulCustomDataFrame* BookFrame, TpulCustomClientDataSet& Orders,
                                 TpulCustomClientDataSet* OnceOnlySuppliers, bool CheckPrepay, const std::string& Hint,
                                 const std::string& Text);
void FillCustomOrderAllOrderRow(TDataSet& Summary, TpulCustomDataFrame* BookFrame, TpulCustomClientDataSet& Orders,
                                TpulCustomClientDataSet* OnceOnlySuppliers, bool CheckPrepay, const std::string& Hint,
                                const std::string& Text);

// Any of NominalCurrencyId, CostCurrencyId, CommissionCurrencyId, CommissionPercent is not empty.
bool HasNonStandardPrice(const TDataSet& Row);
inline constexpr const char* NonStandardPriceExpression =
    "(NominalCurrencyId is not null) or (CostCurrencyId is not null) or (CommissionCurrencyId is not null) or "
    "(CommissionPercent is not null)";
// 0 none, 1 quota rooms and rooms by request, 2 quota rooms only.
int32_t GetAbodeOrderReservationState(TpulCustomClientDataSet& Orders, TpulCustomClientDataSet& Reservations,
                                      const Variant& OrderId);
// 0 to 3; 3 whenever a seat has a reservation or ticket number.
int32_t GetTranspOrderReservationState(TpulCustomClientDataSet& Orders, TpulCustomClientDataSet& Seats,
                                       const Variant& OrderId);
bool CanPrintOrderVoucher(const Variant& OrderNumber, int32_t OrderType, bool CheckPrepay, bool PrivatePerson,
                          TDataSet& Book);
bool GetOrderPrepayState(TDataSet& Book, const Variant& OrderNumber, const Variant& PrepayPercent, bool StatusShortcut,
                         const Variant& DiscountPercent);
