// The electronic tickets of a book's transport seats as rows of the e-ticket list: those of one
// order's issue (the reservation numbers the server answered) for the issued-tickets dialog.
//
//   FillTicketList(Book, AllOrders, Target, 3, false, {"PNR7QX"});  // order 3's seats booked as PNR7QX
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Variant.h"

class IInterface;
class TDataSet;
class TpulCustomClientDataSet;

// Empties Target (fields of the book's vko_ETicket) and appends a row per unannulled seat of the
// book's unannulled transport orders: with OrderNumber 0 of every order the all-orders summary lets
// print vouchers; above 0 of that order only, its seats booked under one of ReservationNumbers;
// below 0 none. OnlyWithFormat passes over seats without a ticket file. The book's own datasets keep
// their current records.
void FillTicketList(TDataSet& Book, TpulCustomClientDataSet* AllOrders, TpulCustomClientDataSet& Target, int32_t OrderNumber,
                    bool OnlyWithFormat, const std::vector<std::string>& ReservationNumbers);

// "Выписанные билеты": the tickets of the order's issue in a list of their own (the book's e-ticket
// fields), over the editor's book interfaces (its tourists and its ticket files).
void ShowIssuedTickets(const std::shared_ptr<IInterface>& BookInterface, TDataSet& Book, TpulCustomClientDataSet* AllOrders,
                       TDataSet& ETickets, int32_t OrderNumber, const std::vector<std::string>& ReservationNumbers);
