/*
 * Collects the tickets of a book's transport orders into a temporary list and shows it in the
 * issued tickets dialog. ShowIssuedTickets creates an in-memory data set with the fields of
 * ETickets, has FillTicketList fill it with one row for each accepted seat, and passes it to the
 * modal dialog. OrderNumber selects the mode: 0 takes the orders whose voucher may be printed, a
 * positive number takes that order's seats under the given reservations, and a negative one lists
 * nothing. Avoided orders and seats are left out in every mode.
 */
#include "orders/editor/vkoOrderBookTickets.h"

#include <algorithm>

#include "clientdata/pulDBClient.h"
#include "framework/garDataFrame.h"
#include "orders/editor/vkoOrderBookSmallDlgs.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcDataSetUtils.h"
#include "runtime/pulVariants.h"
#include "protocol/protOrderBookData.h"

namespace BookField = protOrderBook::Field;

namespace {

// A field the data set lacks reads as Null, the same as a field without a value.
Variant ValueOf(TDataSet& D, const char* Name) {
  TField* F = D.FindField(Name);
  return F ? F->Value() : Variant::Null();
}

bool Avoided(TDataSet& D) { return VarToBoolOrFalse(ValueOf(D, BookField::IsAvoided)); }

bool MayPrintVoucher(TpulCustomClientDataSet* AllOrders, const Variant& OrderNumber) {
  Variant Allow;
  // A missing or closed summary, an absent field or an unlisted order all mean no, so with
  // OrderNumber 0 and no summary the ticket list stays empty.
  return AllOrders && AllOrders->Active() && AllOrders->FindField(BookField::AllowPrintVoucher) &&
         AllOrders->LookupValues(BookField::OrderNumber, OrderNumber, BookField::AllowPrintVoucher, 0, Allow) && VarToBoolOrFalse(Allow);
}

Variant TripNumber(const Variant& TripId) {
  TpulCustomClientDataSet* Trips = VarIsEmptyValue(TripId) ? nullptr : FindVkcLookup("cdsTripLookup");
  Variant Number;
  if (!Trips) return Variant::Null();
  // The lookup is opened on first need; without a trip id it is not touched at all.
  if (!Trips->Active()) Trips->Open();
  return Trips->LookupValues(BookField::Id, TripId, BookField::Number, 0, Number) ? Number : Variant::Null();
}

}  // namespace

void FillTicketList(TDataSet& Book, TpulCustomClientDataSet* AllOrders, TpulCustomClientDataSet& Target, int32_t OrderNumber,
                    bool OnlyWithFormat, const std::vector<std::string>& ReservationNumbers) {
  Target.SetLogChanges(false);
  // Emptied before the checks below, so an early return leaves no rows of a former fill.
  while (!Target.IsEmpty()) {
    Target.First();
    Target.Delete();
  }
  TpulCustomClientDataSet* Orders = GetOrderDataSetByType(Book, 102);
  if (!Orders || !Orders->Active() || Orders->IsEmpty()) return;
  TvkoClone O(*Orders);
  for (O->First(); !O->Eof(); O->Next()) {
    if (Avoided(*O)) continue;
    const Variant Number = ValueOf(*O, BookField::OrderNumber);
    // For OrderNumber 0 the voucher permission decides; for 7 only order 7 passes, and the
    // permission is not asked.
    if (OrderNumber == 0 ? !MayPrintVoucher(AllOrders, Number) : VarToIntOrZero(Number) != OrderNumber) continue;
    TpulCustomClientDataSet* Seats = GetTranspOrderSeatDataSet(*O);
    if (!Seats) continue;
    for (Seats->First(); !Seats->Eof(); Seats->Next()) {
      if (Avoided(*Seats) || OrderNumber < 0) continue;
      const Variant Reservation = ValueOf(*Seats, BookField::ReservationNumber);
      const std::string ReservationText = VarIsEmptyValue(Reservation) ? std::string() : VarToStr(Reservation);
      // Applies to a single order only. A seat without a reservation is compared as an empty text,
      // so it needs an empty entry in ReservationNumbers; with no entries at all, no seat is
      // listed.
      if (OrderNumber > 0 &&
          std::find(ReservationNumbers.begin(), ReservationNumbers.end(), ReservationText) == ReservationNumbers.end())
        continue;
      const Variant Format = ValueOf(*Seats, BookField::TicketFormat);
      if (OnlyWithFormat && (VarIsEmptyValue(Format) || VarToStr(Format).empty())) continue;
      // Each row joins a seat with its order: Id is the seat's and TranspOrderId the order's,
      // while Number is the trip's number and OrderNumber the order's.
      const std::pair<const char*, Variant> Values[] = {
          {BookField::Id, ValueOf(*Seats, BookField::Id)},
          {BookField::OrderBookId, ValueOf(*O, BookField::OrderBookId)},
          {BookField::TouristId, ValueOf(*Seats, BookField::TouristId)},
          {BookField::DepartureDateTime, ValueOf(*O, BookField::DepartureDateTime)},
          {BookField::TranspOrderId, ValueOf(*O, BookField::Id)},
          {BookField::Number, TripNumber(ValueOf(*O, BookField::TripId))},
          {BookField::CarrierId, ValueOf(*O, BookField::CarrierId)},
          {BookField::DeparturePortId, ValueOf(*O, BookField::DeparturePortId)},
          {BookField::ArrivalPortId, ValueOf(*O, BookField::ArrivalPortId)},
          {BookField::OrderNumber, Number},
          {BookField::TicketNumber, ValueOf(*Seats, BookField::TicketNumber)},
          {BookField::TicketFormat, Format},
          {BookField::ReservationNumber, Reservation},
          {BookField::TicketData, ValueOf(*Seats, BookField::TicketData)},
      };
      Target.Append();
      // Fields missing from Target and empty values are skipped, so the list may have fewer fields
      // than are offered here.
      for (const auto& [Name, Value] : Values)
        if (TField* F = Target.FindField(Name); F && !VarIsEmptyValue(Value)) F->SetValue(Value);
      Target.Post();
    }
  }
  Target.First();
}

void ShowIssuedTickets(const std::shared_ptr<IInterface>& BookInterface, TDataSet& Book, TpulCustomClientDataSet* AllOrders,
                       TDataSet& ETickets, int32_t OrderNumber, const std::vector<std::string>& ReservationNumbers) {
  // The list lives only while the dialog shows it.
  TgarClientDataFrame Tickets;
  Tickets.SetName("dfIssuedTickets");
  // Filled here, not read from a provider.
  Tickets.SetAutoProcessing(dapNone);
  TgarFrameClientDataset* D = Tickets.FrameDataSet();
  // The field definitions have to be there before CreateDataSet, which builds the data set from
  // them.
  CopyFieldDefs(ETickets, *D);
  if (!D->Active()) D->CreateDataSet();
  // With false for OnlyWithFormat, seats without a ticket format are listed too.
  Tickets.InternalChange([&] { FillTicketList(Book, AllOrders, *D, OrderNumber, false, ReservationNumbers); });
  Tickets.Open();
  // The dialog is modal and returns before Tickets goes out of scope, so passing the address of a
  // local is enough.
  ShowIssuedTicketsDialog(BookInterface, &Tickets);
}
