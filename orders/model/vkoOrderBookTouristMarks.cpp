/*
 * Gathers the ids of tourists that orders of the book still hold, going through the five order
 * kinds in a fixed sequence. EachOrder walks a clone of an order dataset, and the rows below are
 * fetched from that clone, so they belong to the clone's current order. Add drops empty and
 * repeated ids, which keeps the order of first meeting.
 */
#include "orders/model/vkoOrderBookTouristMarks.h"

#include <algorithm>
#include <functional>

#include "clientdata/pulDBClient.h"
#include "orders/model/vkoFieldShortcuts.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "protocol/protOrderBookData.h"
#include "runtime/pulVariants.h"

namespace BookField = protOrderBook::Field;

namespace {

Variant ValueOf(TDataSet& D, const char* Name) {
  TField* F = D.FindField(Name);
  // A field the dataset lacks reads as Null, the same as an unset one.
  return F ? F->Value() : Variant::Null();
}

bool NotAvoided(TDataSet& D) { return !vko_fields::IsTrue(ValueOf(D, BookField::IsAvoided)); }

void Add(std::vector<Variant>& Ids, const Variant& Id) {
  if (VarIsEmptyValue(Id)) return;
  if (std::none_of(Ids.begin(), Ids.end(), [&](const Variant& X) { return VarSameValues(X, Id); })) Ids.push_back(Id);
}

// Each order of the kind, on a cursor of its own.
void EachOrder(TpulCustomClientDataSet* Orders, const std::function<void(TpulCustomClientDataSet&)>& Step) {
  // Closed order datasets are skipped here, while EachRow opens a closed row set.
  if (!Orders || !Orders->Active()) return;
  TvkoClone C(*Orders);
  for (C->First(); !C->Eof(); C->Next()) Step(*C);
}

void EachRow(TpulCustomClientDataSet* Rows, const std::function<void(TDataSet&)>& Step) {
  if (!Rows) return;
  if (!Rows->Active()) Rows->Open();
  for (Rows->First(); !Rows->Eof(); Rows->Next()) Step(*Rows);
}

}  // namespace

std::vector<Variant> CollectHeldTouristIds(TDataSet& Book) {
  std::vector<Variant> Ids;
  EachOrder(GetAbodeOrderDataSet(Book), [&](TpulCustomClientDataSet& Order) {
    // Places are judged by their room, so the rooms not annulled are gathered first. If room 1 is
    // annulled and room 2 is not, tourists placed in room 1 are not added from this order.
    std::vector<Variant> Rooms;
    EachRow(GetAbodeOrderRoomDataSet(Order), [&](TDataSet& R) {
      if (NotAvoided(R)) Rooms.push_back(ValueOf(R, BookField::Id));
    });
    EachRow(GetAbodeOrderPlaceDataSet(Order), [&](TDataSet& P) {
      const Variant Room = ValueOf(P, BookField::AbodeOrderRoomId);
      if (std::any_of(Rooms.begin(), Rooms.end(), [&](const Variant& X) { return VarSameValues(X, Room); }))
        Add(Ids, ValueOf(P, BookField::TouristId));
    });
  });
  auto Tourists = [&](TpulCustomClientDataSet* Orders, TpulCustomClientDataSet* (*Rows)(TDataSet&)) {
    EachOrder(Orders, [&](TpulCustomClientDataSet& Order) {
      EachRow(Rows(Order), [&](TDataSet& T) {
        if (NotAvoided(T)) Add(Ids, ValueOf(T, BookField::TouristId));
      });
    });
  };
  Tourists(GetTranspOrderDataSet(Book), GetTranspOrderSeatDataSet);
  Tourists(GetTransferOrderDataSet(Book), GetTransferOrderTouristDataSet);
  Tourists(GetServiceOrderDataSet(Book), GetServiceOrderTouristDataSet);
  EachOrder(GetCustomOrderDataSet(Book), [&](TpulCustomClientDataSet& Order) {
    // Here the annulment flag is read from the order itself, not from its tourist rows.
    if (!NotAvoided(Order)) return;
    EachRow(GetCustomOrderTouristDataSet(Order), [&](TDataSet& T) { Add(Ids, ValueOf(T, BookField::TouristId)); });
  });
  return Ids;
}
