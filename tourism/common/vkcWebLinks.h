// Web links of the tourism layer: the address a link opens (a hotel's site, the operator's report
// delivery service) and the hook through which the user interface opens it.
#pragma once

#include <functional>
#include <string>

#include "runtime/Variant.h"

// The trimmed link with "http://" in front unless it already begins with "http://" or
// "https://" in any letter case; empty for an empty link.
std::string WebLinkAddress(const std::string& Link);
// Opens an address in the user's browser (hourglass while starting it), installed by the user
// interface; without it links open nothing.
std::function<void(const std::string& Address)>& OpenWebLinkHook();
// Opens WebLinkAddress of the link; an empty link does nothing.
void OpenWebLink(const std::string& Link);
// The hotel's WebLink in "cdsHotelLookup".
void OpenRecordWebLink(const Variant& HotelId);
// False for Null; else whether the hotel's trimmed WebLink is not empty.
bool HasHotelWebLink(const Variant& HotelId);

// The report delivery link: the organisation's delivery address as stored (it ends with its own
// separator), "receivers-tl?auth=", then "&hotel=" and "&supplier=" when given; every value is
// URL-encoded. Empty without a delivery address.
std::string FormatReportDeliveryURL(const std::string& DeliveryAddress, const std::string& Auth,
                                    const std::string& Hotel, const std::string& Supplier);
