// Visits (the rule of a hotel stay: an arrival window, a departure window and a least duration in
// nights) and trip times (a time of day with a day delta) as the texts their editors show and
// read. The values are the one-row packets of vkcValuePackets, carried as text.
#pragma once

#include <string>

#include "runtime/Variant.h"

// A visit packet as text; Null when the duration, the arrival begin and the departure end are all
// Null.
Variant BuildVisitPacket(const Variant& VisitDuration, const Variant& ArrivalPeriodBegin, const Variant& ArrivalPeriodEnd,
                         const Variant& DeparturePeriodBegin, const Variant& DeparturePeriodEnd);
// "заезд 01.06.2020 - 10.06.2020; выезд 15.06.2020; от 7 суток": the parts that are set (a period
// whose dates are equal shows one date); empty for an empty value. A text that is no packet
// raises the engine's error.
std::string FormatVisitText(const Variant& PacketText);
// A period "dd.mm.yyyy - dd.mm.yyyy", or one date for both ends; a part that is not a date stays
// Null.
void ParseVisitPeriod(const std::string& Text, Variant& BeginDate, Variant& EndDate);
// Typed visit text read back into a packet (the form FormatVisitText writes). A blank text is
// Null. The text is read only when the editor holds a value (HasValue); a duration that is
// missing or not above 0 fails with "Значение за пределами диапазона." (the packet is still built).
void ParseVisitText(bool HasValue, const std::string& Text, Variant& Value, bool& Failed, std::string& Message);

// "23:40 +1": a time of day, then after a "+" the whole days after the departure day (0 when
// none); Null for an empty text. Fails with "Неверное время" or "Неверная разница в сутках".
void ParseTripTimeText(const std::string& Text, Variant& Value, bool& Failed, std::string& Message);
