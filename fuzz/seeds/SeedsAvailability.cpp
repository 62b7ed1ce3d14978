// Seeds of the offer search's answers: portions as the stand-in writes them, with the offers' places,
// their services and packets, and the count of a search that stopped at its most offers.
#include <cstring>
#include <map>
#include <strings.h>

#include "appserver/AppServerPacketWriter.h"
#include "fuzz/seeds/FuzzSeeds.h"
#include "protocol/protAvailability.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulFormat.h"
#include "runtime/pulVariants.h"

namespace {

namespace PA = protAvailability;
namespace O = PA::Offer;

// The string_view does not own its characters, so they are copied into a vector the caller can
// keep after the view is gone.
TSeedBytes Bytes(const Variant& Packet) {
  const std::string_view B = VarByteArrayBytes(Packet);
  return TSeedBytes(B.begin(), B.end());
}

// The columns of a declared table, and its nested tables' rows by the index a master row's
// DataSet column holds.
struct TTable {
  // Columns are filled once, in the declared field order, and Add lines each row up with them by
  // index.
  TAppServerResultSet Rows;
  explicit TTable(const TprotDataSet& D) {
    for (const TprotField& F : D.Fields) Rows.Columns.push_back({F.Name, ""});
  }
  // A row starts as Null in each column and only the named ones are filled, so a seed lists just
  // the values it cares about. Names match without regard to case, and a name given twice keeps
  // its last value.
  void Add(std::initializer_list<std::pair<const char*, Variant>> Values) {
    std::vector<Variant> Row(Rows.Columns.size(), Variant::Null());
    for (const auto& [Name, Value] : Values) {
      size_t I = 0;
      while (I < Rows.Columns.size() && strcasecmp(Rows.Columns[I].Name.c_str(), Name) != 0) ++I;
      // The search ran off the end: a name the declaration lacks stops the seed writer rather than
      // yielding a row with the value missing.
      if (I == Rows.Columns.size()) throw Exception(std::string("no column ") + Name);
      Row[I] = Value;
    }
    Rows.Rows.push_back(std::move(Row));
  }
};

// Returns a reference into the declaration itself, not a copy. Plain fields of the same name are
// passed over because their Nested is empty; no match raises.
const TprotDataSet& NestedOf(const TprotDataSet& Root, const char* Name) {
  for (const TprotField& F : Root.Fields)
    if (F.Nested && strcasecmp(F.Name, Name) == 0) return *F.Nested;
  throw Exception(std::string("no nested table ") + Name);
}

struct TNested {
  // The key is compared exactly, unlike the column names, so Put must be given the spelling the
  // packet's declaration uses.
  std::map<std::string, std::vector<TAppServerResultSet>> Tables;  // by field name
  // Stores a copy of the rows and returns its zero-based index, which goes into the master row's
  // column: the first table put under a field gets 0, the next 1. Rows added to T afterwards do
  // not reach the copy, so inner tables have to be complete before they are put.
  Variant Put(const char* Field, const TTable& T) {
    auto& L = Tables[Field];
    L.push_back(T.Rows);
    return Variant(int32_t(L.size()) - 1);
  }
  // The returned callable holds a pointer to this object, so the TNested must outlive the packet
  // writing that uses it.
  TAppServerNestedRows Rows() const {
    return [this](const TAppServerField& F, const TAppServerResultSet& Master, size_t Row) {
      for (size_t C = 0; C < Master.Columns.size(); ++C) {
        if (strcasecmp(Master.Columns[C].Name.c_str(), F.Name.c_str()) != 0) continue;
        const Variant& At = Master.Rows[Row][C];
        auto It = Tables.find(F.Name);
        // A master row with no index, such as the first place's service column or the third
        // offer's places, yields an empty result set.
        if (At.IsNull() || It == Tables.end()) break;
        return It->second.at(size_t(VarToIntOrZero(At)));
      }
      return TAppServerResultSet{};
    };
  }
};

Variant Date(int Y, int M, int D) { return Variant(EncodeDate(Y, M, D)); }

// Two room categories of one hotel: the first priced with two quota lines, its room placing's
// adult and child places, the child's service and the adults' packet; the second not priced.
Variant Portion(bool Stopped) {
  // Tables are built from the inside out: services and packets first, then the places that hold
  // their indexes, then the offers that hold the index of the places.
  const TprotDataSet& Places = NestedOf(PA::OfferPacket, O::vkc_ACTOfferPlace);
  TNested N;
  TTable Services(NestedOf(Places, O::vkc_ACTOfferTouristService));
  Services.Add({{O::Id, Variant(1)}, {O::IsAdditionalService, Variant(true)}, {O::ServiceId, Variant(41)},
                {O::BeginDate, Date(2026, 6, 1)}, {O::MaxGroup, Variant(4)}, {O::SaleCost, Variant(Currency::FromInt(350))},
                {O::TouristProfileClsid, Variant(u"{5A0F3C55-8E3B-4A8D-9C1E-0C1A2B3C4D5E}")}});
  TTable Packets(NestedOf(Places, PA::Field::vkc_ACTOfferPacket));
  Packets.Add({{O::Id, Variant(1)}, {PA::Field::AbodePacketId, Variant(7)}, {O::BeginDate, Date(2026, 6, 1)},
               {O::EndDate, Date(2026, 6, 8)}, {"BeginDateInt", Variant(int32_t(EncodeDate(2026, 6, 1).Value))},
               {"OrderAmount", Variant(7)}});
  TTable Place(Places);
  // The figures agree with the first offer: 2 places at 21000 plus 1 additional place at 21000
  // make its cost of 63000.
  Place.Add({{O::Id, Variant(1)}, {O::TouristTypeId, Variant(1)}, {O::IsAdditional, Variant(false)}, {O::Quantity, Variant(2)},
             {O::AverageCost, Variant(Currency::FromInt(21000))}, {PA::Field::vkc_ACTOfferPacket, N.Put(PA::Field::vkc_ACTOfferPacket, Packets)}});
  Place.Add({{O::Id, Variant(2)}, {O::TouristTypeId, Variant(3)}, {O::IsAdditional, Variant(true)}, {O::Quantity, Variant(1)},
             {O::AverageCost, Variant(Currency::FromInt(21000))},
             {O::vkc_ACTOfferTouristService, N.Put(O::vkc_ACTOfferTouristService, Services)}});
  // Put once and used by two offers, so both rows carry index 0 and receive the same places.
  const Variant PlacesAt = N.Put(O::vkc_ACTOfferPlace, Place);
  TTable Offers(PA::OfferPacket);
  // Some columns follow from the arguments: Id 2 sets OnArrivalPayment, Id 3 fills the two block
  // columns, and a null Cost turns PriceStatus from 0 to 2.
  auto Offer = [&](int32_t Id, int32_t Category, int32_t Contract, int32_t Quota, int32_t Quantity, const Variant& Cost,
                   const Variant& At) {
    Offers.Add({{O::Id, Variant(Id)}, {O::HotelId, Variant(1001)}, {O::HotelName, Variant(u"Морская звезда")},
                {O::RoomCategoryId, Variant(Category)}, {O::RoomCategoryName, Variant(u"Стандарт")},
                {O::HotelContractId, Variant(Contract)}, {O::HotelQuotaId, Variant(Quota)},
                {O::HotelVisitTimetableId, Variant(3)}, {O::HotelSetId, Variant(11)}, {O::HotelQuotaShortName, Variant(u"Основная")},
                {O::RoomTypeId, Variant(2)}, {O::BeginDate, Date(2026, 6, 1)}, {O::EndDate, Date(2026, 6, 8)},
                {O::Nights, Variant(7)}, {O::Quantity, Variant(Quantity)}, {O::Cost, Cost}, {O::CurrencyId, Variant(1)},
                {O::OnArrivalPayment, Variant(Id == 2)}, {O::Confirm, Variant(false)}, {O::RoomPlacingId, Variant(5)},
                {O::ReservationLine, VarArrayOfBytes("H1001;C5;Q9", 11)}, {O::PriceStatus, Variant(Cost.IsNull() ? 2 : 0)},
                {O::WithinPromoAction, Variant(false)}, {O::StopSaleConfirm, Variant(false)},
                {"BlockId", Id == 3 ? Variant(17) : Variant::Null()}, {"BlockGroupShortName", Id == 3 ? Variant(u"Блок") : Variant::Null()},
                {O::vkc_ACTOfferPlace, At}});
  };
  // Offers 1 and 2 share category 501 and contract 21 but differ in quota, with quantities 5 and
  // -1. Offer 3 has quantity 0 and neither cost nor places.
  Offer(1, 501, 21, 9, 5, Variant(Currency::FromInt(63000)), PlacesAt);
  Offer(2, 501, 21, 10, -1, Variant(Currency::FromInt(59000)), PlacesAt);
  Offer(3, 502, 22, 12, 0, Variant::Null(), Variant::Null());
  std::vector<std::pair<std::string, Variant>> Params;
  // The parameter is the sole difference between the two portions; the rows stay at three even
  // when the count says 3000.
  if (Stopped) Params.emplace_back(O::PartialCount, Variant(3000));
  return WriteProviderPacket(FieldsOf(PA::OfferPacket), "", Offers.Rows, N.Rows(), Params);
}

}  // namespace

void WriteAvailabilitySeeds() {
  WriteSeed("fuzz_offer_packet", "portion-places-packets", Bytes(Portion(false)));
  WriteSeed("fuzz_offer_packet", "portion-stopped", Bytes(Portion(true)));
  // All columns are declared but there are no rows, so no nested rows callback is passed.
  WriteSeed("fuzz_offer_packet", "portion-empty",
            Bytes(WriteProviderPacket(FieldsOf(PA::OfferPacket), "", TTable(PA::OfferPacket).Rows)));
}
