// The tickets of transport seats on the stand-in: the numbers it gives, and the issue and download
// of a remote order's tickets that a book's save asks for (bit 2 or 8 of the book's
// OrderBookOperation with the order's number among the save's extra values).
#pragma once

#include <string>
#include <vector>

#include "appserver/AppServerDatabase.h"
#include "runtime/Variant.h"

// The save's extra values naming the order whose tickets are issued or downloaded.
inline const char* const TicketIssueKey = "{F32F017E-10E1-4E13-B152-785985816156}";
inline const char* const TicketDownloadKey = "{D7194384-5002-4CE1-92F6-16989E96F9F8}";

// A seat's ticket number: "555-" the book's number "-" the seat's Id.
std::string StandInTicketNumber(const Variant& BookNumber, const Variant& SeatId);

// Inside the save's transaction, after the rows are stored: issues the tickets of the named remote
// order and its return leg (every unannulled seat with a reservation number and no ticket gets a
// number and its ticket file), or downloads the files of the seats that have a number and no file.
// Every ticket file stored is also the book's electronic ticket of that seat (vko_eticket, the
// seat's Id), which the editor's e-ticket page lists.
// The operation bits are taken off the book. Raises (undoing the save) for an order that is not
// remote ("vko_TranspOrder_IssueTickets_RemotingNotActive"), a seat without reservation
// ("vko_TranspOrder_IssueTickets_ReservationMissing") or an order whose tickets are all issued
// ("vko_TranspOrder_IssueTickets_AllTicketsIssued").
// An issue answers the reservation numbers of the seats it ticketed and its status: "ISSUED" when
// the carrier issued them at once; "PAID" when the trip's carrier issues later (vko_remotetrip):
// the seats are numbered, their files come with a download. Empty otherwise.
inline const char* const StandInTicketsIssuedStatus = "ISSUED";
inline const char* const StandInTicketsLaterStatus = "PAID";
Variant ApplyTicketOperations(TAppServerDatabase& Db, const Variant& BookId, const Variant& OwnerData);
// The issue's answer: the numbers, each as a 32-bit little-endian length and its bytes, and the status.
Variant IssuedTicketsAnswer(const std::vector<std::string>& ReservationNumbers, const std::string& Status);
