// The extra values an order book's save and cancel carry to the server, and those the save's
// answer brings back: the keys, their layouts and the pending values of the editor's commands.
// The server relies on these layouts byte for byte.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/Variant.h"

class TDataSet;
class TpulCustomClientDataSet;

inline const std::string odkSaveEmployee = "{A9B09B19-0B8A-4A76-AAC6-613E6FA04382}";
inline const std::string odkSaveInvoiceOperations = "{9A0D00CC-C2A5-4AB0-B52F-1A9D6D5CB3BD}";
inline const std::string odkSaveTicketIssue = "{F32F017E-10E1-4E13-B152-785985816156}";
inline const std::string odkSaveTicketDownload = "{D7194384-5002-4CE1-92F6-16989E96F9F8}";
inline const std::string odkSaveTranspBooking = "{7EC1482C-8C64-4045-9771-BF91D4028D04}";
inline const std::string odkSaveRemoteDelta = "{C8350833-0AE3-4B66-84FA-6E1FC07AE3CD}";
inline const std::string odkSaveAvoidance = "{E4F5D453-B203-489C-B09C-E47559EE154E}";
inline const std::string odkSaveRemoteErrors = "{6204F295-BE8B-4083-9384-EA5D8E55F21C}";
inline const std::string odkCancelHotelReservations = "{C4FA26A4-9B45-496E-B052-26149E64AEAE}";
inline const std::string odkCancelHotelRemoteOrders = "{A39588CF-BDCC-4F03-8F60-F74C73FE6EE2}";
inline const std::string odkCancelTranspReservations = "{67747E25-FBCF-49B3-95E1-C8A913A78320}";
inline const std::string odkCancelTranspRemoteOrders = "{07D4AF6B-2E42-4E50-A9FC-221EFDBAE763}";
inline const std::string odkCancelKeptIds = "{F493A75A-49EA-4F67-AE00-43A0C464F2D5}";
// The remote booking's data requests: its offer (asked and answered under odkSaveTranspBooking) and
// its withdrawal.
inline const std::string odkTranspBookingCancel = "{27319DCC-40F7-4C0B-97A7-55A429E048D9}";

// What the editor's commands leave for the next save, and what its answer gives back.
struct TvkoOrderBookSaveValues {
  int32_t TicketIssueOrderNumber = 0;
  int32_t TicketDownloadOrderNumber = 0;
  int32_t TranspBookingOrderNumber = 0;
  std::u16string TranspBookingToken;
  std::vector<std::string> IssuedReservationNumbers;
  std::string TicketIssueStatus;
};

// Appends the save's keys in their order: the employee, the invoice operations (through
// InvoiceOperations, which appends its pair when it has one), the two ticket numbers, the remote
// booking (when a booking runs), the book's delta (when RemoteDelta gives one: a remote order is
// in the book), and the annulment's time and penalty data.
void WriteOrderBookSaveValues(const TvkoOrderBookSaveValues& Pending, const Variant& EmployeeId,
                              const std::function<void(Variant&)>& InvoiceOperations, const Variant& RemoteDelta,
                              const std::string& AvoidanceText, const std::string& PenaltyData, Variant& OwnerData);
// Reads the ticket issue's answer (when there is one): the reservation numbers (texts of a 32-bit
// length and their bytes) and the status text. An array that is not of 2 elements raises; a value
// that is no array is the request's own number given back by a server that did not answer it.
void ReadOrderBookSaveAnswer(const Variant& Answer, TvkoOrderBookSaveValues& Pending);
// The texts of an answer's byte array: while the position is less than the size minus 1, a 32-bit
// little-endian length and that many bytes.
std::vector<std::string> ReadLengthPrefixedTexts(const Variant& Bytes);

// The carrier's offer of a remote booking: the order's price as it stands and as the carrier
// books it, and the token the save that takes it names.
struct TvkoTranspBookingOffer {
  Variant OldPrice, OldCurrencyId, NewPrice, NewCurrencyId;
  std::u16string Token;
  // Another amount or another currency (a change of currency alone counts).
  bool PriceChanged() const;
};
// The offer request's pair: [DocNumber, order number, at the minimum price].
Variant TranspBookingOfferRequest(const Variant& DocNumber, const Variant& OrderNumber, bool AtMinimumPrice);
// Reads the offer of the request's answer; anything but an array of 5 raises.
TvkoTranspBookingOffer ReadTranspBookingOffer(const Variant& Answer);

// The remote seat pairs of the transport order row Orders stands on: its RemotingInteractId and each
// seat's ReservationNumber (seats without a number give none; an order without a remote interaction none).
using TvkoRemotePairs = std::vector<std::pair<std::string, std::u16string>>;
void AppendRemoteSeatPairs(TDataSet& Orders, TvkoRemotePairs& Pairs);
// A remote order list of a cancel: items [GUID text, text]; no pairs give Null.
Variant RemotingOrderList(const std::vector<std::pair<std::string, std::u16string>>& Pairs);

// The cancel's values, only when the book holds board reservations (HasReservations): the hotel
// reservation ids with the hotel orders' remote list, [responsible, transport ids] with the seats'
// remote list, and the kept ids as a byte array of 32-bit integers.
struct TvkoOrderBookCancelValues {
  bool HasReservations = false;
  std::vector<Variant> HotelReservationIds;
  Variant HotelRemoteOrders;  // Null: none
  Variant Responsible;
  std::vector<Variant> TranspReservationIds;
  Variant TranspRemoteOrders;  // Null: none
  std::vector<int32_t> KeptIds;
};
void WriteOrderBookCancelValues(const TvkoOrderBookCancelValues& Values, Variant& OwnerData);
