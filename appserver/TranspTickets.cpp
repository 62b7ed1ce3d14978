/*
 * Issues and downloads the tickets of remote transport orders as part of saving a book.
 * ApplyTicketOperations reads the operation bits from the stored book and the order numbers from
 * the save's owner data, collects the seats through RemoteOrderSeats and has StoreTicket write
 * number and file to the seat and to the book's electronic tickets. A carrier that issues later
 * splits this in two: the first save writes numbers only, and a later download makes the files for
 * seats that have a number but no file. The answer, built by IssuedTicketsAnswer, lists the
 * reservation numbers just ticketed.
 */
#include "appserver/TranspTickets.h"

#include <algorithm>
#include <vector>

#include "appserver/AppServerPacketWriter.h"
#include "appserver/DomainOrderBook.h"
#include "appserver/DomainValues.h"
#include "runtime/pulFormat.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulVariants.h"

// Built from the two numbers alone, so the same seat always gets the same ticket number: book 1520
// and seat 88 give 555-1520-88.
std::string StandInTicketNumber(const Variant& BookNumber, const Variant& SeatId) {
  return "555-" + std::to_string(domain_values::Int(BookNumber)) + "-" + std::to_string(domain_values::Int(SeatId));
}

namespace {

// HasData tells whether a ticket file is stored, without loading the file itself.
struct TTicketSeat {
  Variant Id, TicketNumber, ReservationNumber, Tourist;
  bool HasData = false;
};

// The seats of the order (by its number in the book) and of its return leg, unannulled; raises
// unless the order is remote.
std::vector<TTicketSeat> RemoteOrderSeats(TAppServerDatabase& Db, const Variant& BookId, int32_t OrderNumber,
                                          Variant& DepartureDateTime, bool* IssuesLater = nullptr) {
  // The LEFT JOIN keeps an order whose trip has no row in vko_remotetrip; it then counts as a
  // carrier that issues at once.
  const auto Orders = Db.Query(
      "SELECT o.Id, COALESCE(o.IsRemoting, 0), o.BackTranspOrderId, o.DepartureDateTime, COALESCE(r.IssuesTicketsLater, 0) "
      "FROM vko_transporder o LEFT JOIN vko_remotetrip r ON r.TripId = o.TripId WHERE o.OrderBookId = :b AND o.OrderNumber = :n",
      {{"b", BookId}, {"n", Variant(OrderNumber)}});
  // An unknown order number and an order that is not remote raise the same error.
  if (Orders.Rows.empty() || !domain_values::Int(Orders.Rows[0][1]))
    throw Exception("vko_TranspOrder_IssueTickets_RemotingNotActive");
  DepartureDateTime = Orders.Rows[0][3];
  if (IssuesLater) *IssuesLater = domain_values::Int(Orders.Rows[0][4]) != 0;
  std::vector<TTicketSeat> Seats;
  const auto Rows = Db.Query(
      "SELECT s.Id, s.TicketNumber, s.ReservationNumber, t.FullName_multilanguage, s.TicketData IS NOT NULL "
      "FROM vko_transporderseat s JOIN vko_transporder o ON o.Id = s.TranspOrderId "
      "LEFT JOIN vko_tourist t ON t.Id = s.TouristId "
      "WHERE o.OrderBookId = :b AND (o.Id = :o OR o.Id = :back) AND COALESCE(s.IsAvoided, 0) = 0 ORDER BY o.Id, s.Id",
      {{"b", BookId}, {"o", Orders.Rows[0][0]}, {"back", Orders.Rows[0][2]}});
  // Filled by position from the SELECT list above, so the two must change together.
  for (const auto& R : Rows.Rows) Seats.push_back({R[0], R[1], R[2], R[3], domain_values::Int(R[4]) != 0});
  return Seats;
}

// A null, an empty variant and an empty string all count as not filled.
bool Filled(const Variant& V) { return !V.IsNull() && !V.IsEmpty() && !VarToStr(V).empty(); }

// The ticket file the carrier's system hands out: a plain text of the ticket.
Variant TicketFile(const TTicketSeat& S, const std::string& Number, const Variant& DepartureDateTime) {
  std::string Text = "Электронный билет № " + Number + "\r\nБронь: " + VarToStr(S.ReservationNumber) +
                     "\r\nПассажир: " + RussianText(S.Tourist);
  // Without a departure the line is left out of the ticket, not printed with an empty date.
  if (!DepartureDateTime.IsNull() && !DepartureDateTime.IsEmpty())
    Text += "\r\nОтправление: " + FormatDateTime("dd.mm.yyyy hh:nn", TDateTime(DepartureDateTime.AsDouble()));
  Text += "\r\n";
  return VarArrayOfBytes(Text.data(), Text.size());
}

void StoreTicket(TAppServerDatabase& Db, const TTicketSeat& S, const std::string& Number, const Variant& Departure) {
  // The seat must be updated first: the statement below copies number, format and file from the
  // seat's row. Its key is the seat's Id, so storing a ticket again replaces the earlier entry.
  // Carrier and ports come from the order where it has them and from the trip otherwise, and an
  // order without a trip still gets its entry.
  Db.Execute("UPDATE vko_transporderseat SET TicketNumber = :n, TicketData = :d, TicketFormat = 'TXT' WHERE Id = :id",
             {{"n", Variant(Number)}, {"d", TicketFile(S, Number, Departure)}, {"id", S.Id}});
  // The book's electronic tickets keep it too (one per seat, under the seat's Id): the editor's
  // e-ticket page lists them.
  Db.Execute(
      "INSERT OR REPLACE INTO vko_eticket (Id, OrderBookId, TouristId, DepartureDateTime, CarrierId, DeparturePortId, "
      "ArrivalPortId, Number, OrderNumber, TicketNumber, TicketFormat, ReservationNumber, TicketData) "
      "SELECT s.Id, o.OrderBookId, s.TouristId, o.DepartureDateTime, COALESCE(o.CarrierId, t.CarrierId), "
      "COALESCE(o.DeparturePortId, t.DeparturePortId), COALESCE(o.ArrivalPortId, t.ArrivalPortId), t.Number, o.OrderNumber, "
      "s.TicketNumber, s.TicketFormat, s.ReservationNumber, s.TicketData FROM vko_transporderseat s "
      "JOIN vko_transporder o ON o.Id = s.TranspOrderId LEFT JOIN vkc_trip t ON t.Id = o.TripId WHERE s.Id = :id",
      {{"id", S.Id}});
}

}  // namespace

// Packs the numbers into one byte array, each as a four-byte length, lowest byte first, followed
// by its characters. RB0007 becomes 6, 0, 0, 0 and then its six letters and digits. An empty list
// gives an empty array.
Variant IssuedTicketsAnswer(const std::vector<std::string>& ReservationNumbers, const std::string& Status) {
  std::string Bytes;
  for (const std::string& N : ReservationNumbers) {
    const uint32_t Length = static_cast<uint32_t>(N.size());
    for (int Shift = 0; Shift < 32; Shift += 8) Bytes.push_back(static_cast<char>((Length >> Shift) & 0xFF));
    Bytes += N;
  }
  return VarArrayOf({VarArrayOfBytes(Bytes.data(), Bytes.size()), Variant(Status)});
}

Variant ApplyTicketOperations(TAppServerDatabase& Db, const Variant& BookId, const Variant& OwnerData) {
  if (BookId.IsNull() || BookId.IsEmpty()) return Variant();
  const auto Book = Db.Query("SELECT OrderBookOperation, DocNumber FROM vko_orderbook WHERE Id = :id", {{"id", BookId}});
  if (Book.Rows.empty()) return Variant();
  const int32_t Bits = domain_values::Int(Book.Rows[0][0]);
  // The mask 10 is bit 2, issue, together with bit 8, download. A save with neither leaves the
  // operation on the book as it was.
  if (Bits == 4 || (Bits & 10) == 0) return Variant();
  // The operation lives for the save that asked for it.
  Db.Execute("UPDATE vko_orderbook SET OrderBookOperation = NULL WHERE Id = :id", {{"id", BookId}});
  const Variant DocNumber = Book.Rows[0][1];
  // The order numbers travel as integers; anything else names no order.
  const auto Number = [&](const char* Key) {
    const Variant V = ExtraValue(OwnerData, Key);
    const TVarType T = V.VarType();
    const bool Integral = T == varInteger || T == varSmallint || T == varInt64 || T == varShortInt || T == varByte ||
                          T == varWord || T == varLongWord;
    // 0 stands for no order, and both branches below ask for a number above 0.
    return Integral ? domain_values::Int(V) : 0;
  };
  const int32_t Issue = Number(TicketIssueKey), Download = Number(TicketDownloadKey);
  Variant Departure, Answer;
  if ((Bits & 2) && Issue > 0) {
    bool Later = false;
    const std::vector<TTicketSeat> Seats = RemoteOrderSeats(Db, BookId, Issue, Departure, &Later);
    std::vector<std::string> Issued;
    for (const TTicketSeat& S : Seats) {
      // Seats that already have a number are passed over, so issuing again after a seat was added
      // tickets the new one alone.
      if (Filled(S.TicketNumber)) continue;
      if (!Filled(S.ReservationNumber)) throw Exception("vko_TranspOrder_IssueTickets_ReservationMissing");
      // A carrier that issues later gives the numbers now and the files with a download.
      if (Later)
        Db.Execute("UPDATE vko_transporderseat SET TicketNumber = :n WHERE Id = :id",
                   {{"n", Variant(StandInTicketNumber(DocNumber, S.Id))}, {"id", S.Id}});
      else
        StoreTicket(Db, S, StandInTicketNumber(DocNumber, S.Id), Departure);
      // A reservation number names the seats of one passenger on both legs: given back once.
      const std::string Number = VarToStr(S.ReservationNumber);
      if (std::find(Issued.begin(), Issued.end(), Number) == Issued.end()) Issued.push_back(Number);
    }
    // Also reached when the order has no seats left that are not annulled.
    if (Issued.empty()) throw Exception("vko_TranspOrder_IssueTickets_AllTicketsIssued");
    Answer = IssuedTicketsAnswer(Issued, Later ? StandInTicketsLaterStatus : StandInTicketsIssuedStatus);
  }
  // The seats are read again, so when one save asks for both operations on an order, the numbers
  // given above are seen here. The existing number is kept and a seat that already has a file is
  // not written again.
  if ((Bits & 8) && Download > 0)
    for (const TTicketSeat& S : RemoteOrderSeats(Db, BookId, Download, Departure))
      if (Filled(S.TicketNumber) && !S.HasData) StoreTicket(Db, S, VarToStr(S.TicketNumber), Departure);
  return Answer;
}
