// Rules of transfer orders that need no screen: the stop-sale period of a transfer over its offer
// rows and the refusal of an agency's annulment of a non-standard transfer.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The smallest stop-sale period (hours) that is not 0 over the offer rows of one transfer; 0 when
// no row has one. The order of the rows does not matter.
int32_t TransferStopSalePeriod(const std::vector<int32_t>& Periods);

// Whether a start lies within the stop-sale period: the start has come, or the hours from now to
// it are at most the period. Both instants in UTC, as date-times.
bool IsTransferWithinStopSale(int32_t PeriodHours, double NowDateTime, double StartDateTime);

// The agency edition may not annul a transfer of type 2: the refusal, on two lines.
std::string TransferAgencyAnnulRefusal();
