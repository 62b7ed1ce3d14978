// The detail annulment routines the order boxes call: each builds the parameter object of its
// kind, plugs in the hooks (the penalty request to the server, call 318; the line texts; the stamp
// of unpriced lines), runs the steps and turns the result code into a message. The annulment is
// written into the order book's rows at once and reaches the server with the next save. True when
// the annulment went through or nothing had to be done; False when it was refused (after an error
// box) or cancelled.
#pragma once

#include <functional>
#include <string>

#include "orders/verify/vkoOrderAvoidance.h"

class IvkoCDSLookup;

// The confirmation of a detail annulment (the annulment dialog in line mode; orders/verify/ui
// installs it at start): True when the user accepts the penalties of the lines.
using TvkoAvoidConfirmDialog = std::function<bool(TpulClientDataSet& Lines, const std::string& Caption, const Variant& CurrencyId,
                                                  const Variant& ExchangeRuleId, TDateTime Moment,
                                                  TpulCustomClientDataSet* SourceLines)>;
TvkoAvoidConfirmDialog& AvoidConfirmDialogHook();
// The error boxes of the routines (the program installs the common message box; tests note them).
std::function<void(const std::string& Text)>& AvoidErrorHook();

// Shared runner: RunAvoidSteps, the code turned into its message (2, 3 and 6, 5) and an answer.
bool AvoidOrderDetail(TpulCustomDataFrame* Frame, const TvkoAvoidPrepareStep& Prepare, const TvkoAvoidCheckStep& Check,
                      const TvkoAvoidGatherStep& Gather, const TvkoAvoidCalcStep& Calc, const TvkoAvoidConfirmStep& Confirm,
                      const TvkoAvoidPostStep& Post, TvkoOrderAvoidParam& Param);
// The confirm step: the annulment dialog in line mode.
bool ConfirmAvoidPenalties(TpulClientDataSet& Lines, TvkoOrderAvoidParam& Param, TDateTime Moment,
                           TpulCustomClientDataSet* SourceLines);
// The choosers: confirmation only where something confirmed is annulled.
TvkoAvoidConfirmStep GetDetailConfirmStep(TDataSet& Detail, TDataSet& Master);
TvkoAvoidConfirmStep GetSeatConfirmStep(TDataSet& Seat, TDataSet& Order);
TvkoAvoidConfirmStep GetLinesConfirmStep(TDataSet& Lines);
// The penalty request of the steps (call 318). A server error or a line the server cannot price
// stops the annulment (EvkoCalcAvoidSumNoAvailException after the error box): nothing is written
// with a wrong or an empty penalty.
void RequestAvoidPenaltyCalc(const Variant& Requests, TpulClientDataSet& Results);
std::string DescribeAvoidLine(TpulCustomDataFrame* Frame, TDataSet& Lines, int32_t Kind);
void StampUnpricedCustomerLine(TpulCustomDataFrame* Frame, TDataSet& Lines);
void StampUnpricedSupplierLine(TpulCustomDataFrame* Frame, TDataSet& Lines);
void ZeroUnpricedCustomerLine(TpulCustomDataFrame* Frame, TDataSet& Lines);
void ZeroUnpricedSupplierLine(TpulCustomDataFrame* Frame, TDataSet& Lines);

TvkoAvoidConfirmStep GetRoomConfirmStep(TDataSet& Room);

// The routines; Frame's current row is the detail annulled.
bool AvoidAbodeOrderRoom(TpulCustomDataFrame* Frame, bool SupplierRuleAllows, IvkoCDSLookup* Lookup);
bool AvoidAbodeOrderRoomService(TpulCustomDataFrame* Frame, bool SupplierRuleAllows, IvkoCDSLookup* Lookup);
bool AvoidAbodeOrderPacket(TpulCustomDataFrame* Frame, bool SupplierRuleAllows, IvkoCDSLookup* Lookup);
bool AvoidAbodeOrderTouristService(TpulCustomDataFrame* Frame, bool SupplierRuleAllows, IvkoCDSLookup* Lookup,
                                   TpulCustomClientDataSet* PacketDataSet);
bool AvoidAbodeOrderRoomLines(TpulCustomDataFrame* Frame, bool SupplierRuleAllows, IvkoCDSLookup* Lookup,
                              TpulCustomClientDataSet* Lines);
bool AvoidAbodeOrderService(TpulCustomDataFrame* Frame, bool SupplierRuleAllows, IvkoCDSLookup* Lookup,
                            TpulCustomClientDataSet* Lines, TpulCustomClientDataSet* PacketDataSet);
bool AvoidTripOrderSeat(TpulCustomDataFrame* Frame, bool SupplierRuleAllows, IvkoCDSLookup* Lookup,
                        TpulCustomDataFrame* BackOrderFrame);
bool AvoidTripOrderSeatService(TpulCustomDataFrame* Frame, bool SupplierRuleAllows, IvkoCDSLookup* Lookup);
bool AvoidTransferOrderPlaces(TpulCustomDataFrame* Frame, bool SupplierRuleAllows, IvkoCDSLookup* Lookup);
bool AvoidServiceOrder(TpulCustomDataFrame* Frame, bool SupplierRuleAllows, IvkoCDSLookup* Lookup);
bool AvoidServiceOrderPlaces(TpulCustomDataFrame* Frame, bool SupplierRuleAllows, IvkoCDSLookup* Lookup,
                             TpulCustomClientDataSet* Lines);
bool AvoidNecessaryServicePlaces(TpulCustomDataFrame* Frame, bool SupplierRuleAllows, IvkoCDSLookup* Lookup,
                                 TpulCustomClientDataSet* Lines);
// The current service of Frame; Lines, when given, are the annulment lines an annulment object made.
bool AvoidServiceOrderService(TpulCustomDataFrame* Frame, bool SupplierRuleAllows, IvkoCDSLookup* Lookup,
                              TpulCustomClientDataSet* Lines);
bool AvoidServiceOrderLines(TpulCustomDataFrame* Frame, bool SupplierRuleAllows, IvkoCDSLookup* Lookup,
                            TpulCustomClientDataSet* Lines, bool UseLineOrderNumber);
