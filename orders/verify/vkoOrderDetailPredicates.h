// Questions the order item boxes ask before a detail row of an order (a room, place, packet,
// service, seat or tourist) is removed: may it be deleted, may or must it be annulled instead,
// may an annulled row still be touched. Each reads the current row of the frame's dataset and
// changes nothing; CopyAvoidedServiceRow writes the annulled copy of a service.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class TDataSet;
class TpulCustomClientDataSet;
class TpulCustomDataFrame;

// The row may be annulled (InvoiceState: the order's invoice state, 3..8 invoiced).
bool CanAvoidOrderDetailRow(TpulCustomDataFrame* DetailFrame, uint8_t InvoiceState);
// Removing the row has to be an annulment (OrderFrame is not read).
bool MustAvoidOrderDetailRow(TpulCustomDataFrame* OrderFrame, TpulCustomDataFrame* DetailFrame, uint8_t InvoiceState,
                             bool Force);
// 0 may be deleted, 2 no row, 3 annulled, 4 a necessary service whose deletion is refused.
uint8_t GetOrderDetailDeleteState(TpulCustomDataFrame* DetailFrame, bool AgencyEdition);
// The row may still be changed or deleted (always so when it is not annulled).
bool CanChangeAvoidedDetail(TpulCustomDataFrame* DetailFrame);
// Appends to Target the annulled copy of the service that Source's current row (an annulment
// line) describes; the customer penalty to apply becomes the copy's customer penalty.
void CopyAvoidedServiceRow(TDataSet& Source, TpulCustomClientDataSet& Target);
// The transport seat may be annulled.
bool CanAvoidTripSeat(TpulCustomDataFrame* SeatFrame, uint8_t InvoiceState);

// Whether the user holds privilege 1 on the named security object ("asoOrderBookAvoidance",
// "asoOrderBookDeleteNecessaryService" …): the session's privileges; tests install their own.
std::function<bool(const std::string& Name)>& OrderBookRightHook();
bool HasOrderBookRight(const std::string& Name);
