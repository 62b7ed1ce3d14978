/*
 * Builds link addresses and passes them to a hook that opens them. A hotel's link is looked up in
 * "cdsHotelLookup", completed by WebLinkAddress and given to the hook; an empty result at some
 * step ends the path silently. The hook is one shared slot for the whole program and has to be set
 * before links can open.
 */
#include "tourism/common/vkcWebLinks.h"

#include "clientdata/pulDBClient.h"
#include "runtime/pulHttpSettings.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"

namespace {

bool StartsWithText(const std::string& Text, const std::string& Prefix) {
  // The size test keeps a shorter text from being compared as if it were the whole prefix.
  return Text.size() >= Prefix.size() && AnsiSameText(Text.substr(0, Prefix.size()), Prefix);
}

std::string HotelWebLink(const Variant& HotelId) {
  if (VarIsEmptyValue(HotelId)) return std::string();
  Variant Value;
  TpulCustomClientDataSet& Hotels = VkcOpenLookup("cdsHotelLookup");
  // An unknown hotel reads the same as one without a link.
  if (!Hotels.LookupKeyValues(HotelId, "WebLink", 0, Value)) return std::string();
  return Trim(VarToStr(Value));
}

}  // namespace

std::string WebLinkAddress(const std::string& Link) {
  const std::string Address = Trim(Link);
  if (Address.empty()) return Address;
  // The scheme is compared without regard to case: "HTTPS://host" is a secure link already.
  if (StartsWithText(Address, "http://") || StartsWithText(Address, "https://")) return Address;
  return "http://" + Address;
}

std::function<void(const std::string& Address)>& OpenWebLinkHook() {
  // Created on the first call and returned by reference, so assigning to the result installs the
  // hook for later calls.
  static std::function<void(const std::string&)> Hook;
  return Hook;
}

void OpenWebLink(const std::string& Link) {
  const std::string Address = WebLinkAddress(Link);
  // Calling an empty std::function throws, hence the test of the hook before the call.
  if (!Address.empty() && OpenWebLinkHook()) OpenWebLinkHook()(Address);
}

void OpenRecordWebLink(const Variant& HotelId) { OpenWebLink(HotelWebLink(HotelId)); }

bool HasHotelWebLink(const Variant& HotelId) { return !HotelWebLink(HotelId).empty(); }

std::string FormatReportDeliveryURL(const std::string& DeliveryAddress, const std::string& Auth,
                                    const std::string& Hotel, const std::string& Supplier) {
  if (DeliveryAddress.empty()) return std::string();
  // The address is joined as stored and no separator is added; "auth" is written even when empty,
  // so "&" can always begin the next parameter.
  std::string URL = DeliveryAddress + "receivers-tl?auth=" + URLEncode(Auth);
  if (!Hotel.empty()) URL += "&hotel=" + URLEncode(Hotel);
  if (!Supplier.empty()) URL += "&supplier=" + URLEncode(Supplier);
  return URL;
}
