// The order book status with its automatic-annulment warning, the row colour an annulment deadline
// gives, and two date rules of dependent dates. Every moment is compared in UTC, the way the
// server stores annulment deadlines.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/Variant.h"

class TpulCustomClientDataSet;

std::string FormatOrderStatusWithAutoAnnulment(const Variant& Status, const Variant& NoticeDate, const Variant& Deadline);
std::string FormatOrderStatusWithAutoAnnulment(const Variant& Status, const Variant& NoticeDate, const Variant& Deadline,
                                               TDateTime NowUtc);
// The warning text when the summary (vko_AllOrder) is open and some order lacks its customer
// invoice (CustomerInvoiceStatus 2); empty otherwise.
std::string GetUninvoicedOrdersWarning(TpulCustomClientDataSet& AllOrders);
bool HasUninvoicedOrders(TpulCustomClientDataSet& AllOrders);

// The row styles of the common data module an annulment deadline chooses.
enum TvkoAutoAvoidStyle : uint8_t { aasNone, aasEnough, aasAutoAvoid, aasAutoAvoidToday };
// The style passed in stays when no rule applies; a later rule overrides an earlier one.
void GetAutoAvoidStyle(bool EnoughPaid, const Variant& Deadline, const Variant& AnnulmentDay, TvkoAutoAvoidStyle& Style,
                       TDateTime NowUtc);
void GetAutoAvoidStyle(bool EnoughPaid, const Variant& Deadline, const Variant& AnnulmentDay, TvkoAutoAvoidStyle& Style);
void GetAutoAvoidDayStyle(const Variant& Deadline, const Variant& AnnulmentDay, TvkoAutoAvoidStyle& Style,
                          TDateTime NowUtc);
bool IsAutoAvoidDateReached(const Variant& Deadline, const Variant& AnnulmentDay, TDateTime NowUtc);
bool IsAutoAvoidDateReached(const Variant& Deadline, const Variant& AnnulmentDay);
void ChooseLaterDate(bool Refuse, const Variant& FirstDate, const Variant& SecondDate, Variant& Result,
                     const Variant& Reference);
// An order's dependent date (its annulment date) follows its begin date when that moves later.
void ShiftDependentDate(bool Refuse, const Variant& OldBaseDate, const Variant& NewBaseDate, Variant& Result,
                        const Variant& DependentDate);
