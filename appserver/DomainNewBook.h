// A new order book made by a booking on the stand-in (hotel rooms, transport seats): the customer it
// is for, the header a reservation-data document names (tour and tour point), and the book's own
// rows (number, header, tourists, history) written inside the booking's transaction.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "runtime/Variant.h"
#include "runtime/pulXmlUtils.h"

class TAppServerDatabase;
struct TAppServerCall;

// The customer a new book is made for (an employee's booking names it by its contracts and person).
struct TBookCustomer {
  Variant TouragencyId = Variant::Null(), SubagencyId = Variant::Null(), CorporativeClientId = Variant::Null();
  Variant PersonId = Variant::Null(), TouragencyContractId = Variant::Null(), CorporativeClientContractId = Variant::Null();
  Variant PersonalCardId = Variant::Null();
  // The subagency's card the customer books with (its leave to book in its touragency's blocks).
  Variant SubagencyCardId = Variant::Null();
};

// The customer of a booking call (320, 326, 344): an employee's booking names it by its contracts
// and person in arguments 2 to 6; an agency user's is its own agency (left to WriteNewBook); a card
// holder's is its card, for the card's person the call names (one the card books for, else the
// card's default customer). False
// when a named contract, card or person is unknown. Takes the database lock itself.
bool BookCustomerOf(TAppServerCall& C, TBookCustomer& Customer);

// The header a document's root names ("TourId", "TourPointId"; each Null when absent). False when
// a value is no positive number, the tour does not exist, or the point is not the tour's (or comes
// without a tour). Called under the database lock.
bool ReadBookHeader(TAppServerDatabase& Db, const TpulXMLNode& Root, Variant& TourId, Variant& TourPointId);

struct TNewBookHeader {
  int32_t Status = 1;
  Variant TourId = Variant::Null();
  int32_t CurrencyId = 1;
  double BeginDate = 0, EndDate = 0;
  std::string Note;
};

struct TNewBook {
  int32_t BookId = 0, DocNumber = 0;
  std::map<std::string, int32_t> TouristOfId;  // the document's TouristID → the book's tourist
  std::vector<int32_t> Tourists;               // the book's tourists in the document's order
};

// Writes the book (the next document number), the tourists of the root's TouristList (a hundred at
// most) and its creation in the history. Runs inside the caller's transaction, under the lock; an
// agency user's book is always its own agency's.
TNewBook WriteNewBook(TAppServerCall& C, TAppServerDatabase& Db, const TpulXMLNode& Root, const TNewBookHeader& Header,
                      const TBookCustomer& Customer);

// The packet of a book a board hands to a new book's editor instead of storing it: Write makes
// the book (WriteNewBook and its orders, answering the book's Id) inside a save point of the
// caller's transaction; the book is read with the book provider's fields, every row of it as a
// new row, and the save point is then undone, so that the editor's save writes the book. The
// holds written before stay, and so does the book's number (the next book takes the one after).
// Called under the database lock, inside a transaction.
Variant NewBookPacket(TAppServerCall& C, TAppServerDatabase& Db, const std::function<int32_t()>& Write);
