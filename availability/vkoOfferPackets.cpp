/*
 * Turns the server's offer packets into plain structures, so that callers need no dataset of their
 * own. ReadOfferRows reads the full rows, with ReadOfferPlaces descending into the nested places
 * and, below each place, its services and abode packets. OfferPacketReader supplies a lighter
 * reading of the same packet form as two functions that hold no state. AppendOfferPlacePackets
 * goes the other way and writes a place's abode packets into a dataset.
 */
#include "availability/vkoOfferPackets.h"

#include <cmath>

#include "clientdata/pulDBClient.h"
#include "protocol/protAvailability.h"
#include "runtime/pulVariants.h"

namespace PA = protAvailability;

namespace {

// A missing dataset, a missing field and a null value all come back as Null, so the conversions
// around the calls can supply their defaults and a packet may lack columns.
Variant Field(TDataSet* D, const char* Name) {
  TField* F = D ? D->FindField(Name) : nullptr;
  return F && !F->IsNull() ? F->AsVariant() : Variant::Null();
}

// The places of the offer row D stands on, with their services (a packet without them: none).
void ReadOfferPlaces(TDataSet& D, std::vector<TvkoOfferPlace>& Places) {
  namespace O = PA::Offer;
  // The nested field shows the places of the record D stands on, so this has to run before the
  // caller moves D to the next offer.
  auto* PlaceField = dynamic_cast<TDataSetField*>(D.FindField(O::vkc_ACTOfferPlace));
  if (!PlaceField) return;
  TpulClientDataSet P;
  P.SetDataSetField(PlaceField);
  P.Open();
  for (P.First(); !P.Eof(); P.Next()) {
    TvkoOfferPlace Place;
    Place.TouristTypeId = VarToIntOrZero(Field(&P, O::TouristTypeId)), Place.Quantity = VarToIntOrZero(Field(&P, O::Quantity));
    Place.IsAdditional = VarToBoolOrFalse(Field(&P, O::IsAdditional)), Place.AverageCost = Field(&P, O::AverageCost);
    // Services and packets are looked up separately: a place without one of the nested fields just
    // keeps that list empty and is still added.
    if (auto* ServiceField = dynamic_cast<TDataSetField*>(P.FindField(O::vkc_ACTOfferTouristService))) {
      TpulClientDataSet S;
      S.SetDataSetField(ServiceField);
      S.Open();
      for (S.First(); !S.Eof(); S.Next()) {
        TvkoOfferPlaceService Service;
        Service.IsAdditionalService = VarToBoolOrFalse(Field(&S, O::IsAdditionalService));
        Service.ServiceId = VarToIntOrZero(Field(&S, O::ServiceId)), Service.BeginDate = VarToDateDef(Field(&S, O::BeginDate), 0);
        Service.MaxGroup = Field(&S, O::MaxGroup), Service.SaleCost = Field(&S, O::SaleCost);
        Service.TouristProfileClsid = VarToTextDef(Field(&S, O::TouristProfileClsid), "");
        Place.Services.push_back(std::move(Service));
      }
    }
    if (auto* PacketField = dynamic_cast<TDataSetField*>(P.FindField(PA::Field::vkc_ACTOfferPacket))) {
      TpulClientDataSet K;
      K.SetDataSetField(PacketField);
      K.Open();
      for (K.First(); !K.Eof(); K.Next()) {
        TvkoOfferPlacePacket Packet;
        Packet.AbodePacketId = VarToIntOrZero(Field(&K, PA::Field::AbodePacketId));
        Packet.BeginDate = VarToDateDef(Field(&K, O::BeginDate), 0), Packet.EndDate = VarToDateDef(Field(&K, O::EndDate), 0);
        Packet.OrderAmount = VarToIntOrZero(Field(&K, "OrderAmount"));
        // A row whose AbodePacketId is missing, null or 0 is dropped, so the places handed out
        // hold only packets with an id.
        if (Packet.AbodePacketId) Place.Packets.push_back(Packet);
      }
    }
    Places.push_back(std::move(Place));
  }
}

}  // namespace

int32_t OfferPacketPartialCount(const Variant& Packet) {
  if (VarIsEmptyValue(Packet)) return 0;
  TpulClientDataSet D;
  D.SetData(Packet);
  // The count is an optional parameter of the packet as a whole, not a column, so no record is
  // read. A packet without it counts as 0.
  Variant V;
  return D.GetOptParam(0, PA::Offer::PartialCount, V) ? VarToIntOrZero(V) : 0;
}

// Ids run on from FirstId: three packets from 5 get 5, 6 and 7. FirstId is a copy, so a caller
// adding several places has to advance its own number by the size of Place.Packets.
void AppendOfferPlacePackets(TDataSet& Packets, const TvkoOfferPlace& Place, int64_t FirstId) {
  for (const TvkoOfferPlacePacket& K : Place.Packets) {
    Packets.Append();
    Packets.FieldByName("Id")->SetValue(Variant(FirstId++));
    Packets.FieldByName("AbodePacketId")->SetValue(Variant(K.AbodePacketId));
    Packets.FieldByName("BeginDate")->SetValue(Variant(TDateTime(K.BeginDate)));
    Packets.FieldByName("EndDate")->SetValue(Variant(TDateTime(K.EndDate)));
    // The whole day beside the full date: a BeginDate of 45000.75 is stored here as 45000.
    Packets.FieldByName("BeginDateInt")->SetValue(Variant(int32_t(std::floor(K.BeginDate))));
    Packets.FieldByName("OrderAmount")->SetValue(Variant(K.OrderAmount));
    Packets.Post();
  }
}

std::vector<TvkoOfferRow> ReadOfferRows(const Variant& Packet) {
  std::vector<TvkoOfferRow> Rows;
  if (VarIsEmptyValue(Packet)) return Rows;
  TpulClientDataSet D;
  D.SetData(Packet);
  namespace O = PA::Offer;
  for (D.First(); !D.Eof(); D.Next()) {
    TvkoOfferRow R;
    R.Id = VarToIntOrZero(Field(&D, O::Id)), R.HotelId = VarToIntOrZero(Field(&D, O::HotelId));
    R.RoomCategoryId = VarToIntOrZero(Field(&D, O::RoomCategoryId));
    R.HotelContractId = VarToIntOrZero(Field(&D, O::HotelContractId)), R.HotelQuotaId = VarToIntOrZero(Field(&D, O::HotelQuotaId));
    R.HotelVisitTimetableId = VarToIntOrZero(Field(&D, O::HotelVisitTimetableId));
    R.HotelSetId = VarToIntOrZero(Field(&D, O::HotelSetId)), R.Nights = VarToIntOrZero(Field(&D, O::Nights));
    R.Quantity = VarToIntOrZero(Field(&D, O::Quantity)), R.CurrencyId = VarToIntOrZero(Field(&D, O::CurrencyId));
    R.HotelName = VarToTextDef(Field(&D, O::HotelName), ""), R.RoomCategoryName = VarToTextDef(Field(&D, O::RoomCategoryName), "");
    R.BeginDate = VarToDateDef(Field(&D, O::BeginDate), 0), R.EndDate = VarToDateDef(Field(&D, O::EndDate), 0);
    // Kept as a Variant, unlike the numbers around it, so an offer without a price stays Null and
    // is not mistaken for one costing 0.
    R.Cost = Field(&D, O::Cost);
    R.Confirm = VarToBoolOrFalse(Field(&D, O::Confirm)), R.OnArrivalPayment = VarToBoolOrFalse(Field(&D, O::OnArrivalPayment));
    R.HiddenOnArrivalPayment = VarToBoolOrFalse(Field(&D, "HiddenOnArrivalPayment"));
    R.BlockId = VarToIntOrZero(Field(&D, "BlockId")), R.BlockName = VarToTextDef(Field(&D, "BlockGroupShortName"), "");
    R.TouristProfileClsId = VarToTextDef(Field(&D, O::TouristProfileClsId), "");
    R.WithinPromoAction = VarToBoolOrFalse(Field(&D, O::WithinPromoAction));
    R.PriceStatus = VarToIntOrZero(Field(&D, O::PriceStatus));
    R.RoomPlacingId = VarToIntOrZero(Field(&D, O::RoomPlacingId));
    R.QuotaName = VarToTextDef(Field(&D, O::HotelQuotaShortName), "");
    R.RoomTypeId = VarToIntOrZero(Field(&D, O::RoomTypeId));
    R.StopSaleConfirm = VarToBoolOrFalse(Field(&D, O::StopSaleConfirm));
    // The line may arrive as a byte array or as text. Bytes are taken over unchanged, and with any
    // other kind of value ReservationLine keeps its default.
    const Variant Line = Field(&D, O::ReservationLine);
    if (VarIsByteArray(Line)) R.ReservationLine = std::string(VarByteArrayBytes(Line));
    else if (VarIsStr(Line)) R.ReservationLine = Line.AsString();
    // Still inside the loop because the nested places follow D's current record.
    ReadOfferPlaces(D, R.Places);
    Rows.push_back(std::move(R));
  }
  return Rows;
}

TvkoOfferPacketReader OfferPacketReader() {
  TvkoOfferPacketReader R;
  R.RecordCount = [](const Variant& P) {
    TpulClientDataSet D;
    D.SetData(P);
    return D.RecordCount();
  };
  R.Offers = [](const Variant& P) {
    std::vector<TvkoACTOffer> Out;
    if (VarIsEmptyValue(P)) return Out;
    TpulClientDataSet D;
    D.SetData(P);
    namespace O = PA::Offer;
    // The fields are looked up once and then read the current record of D at each step, which
    // spares a search by name per row.
    TField* Id = D.FindField(O::Id);
    TField* Category = D.FindField(O::RoomCategoryId);
    TField* Quantity = D.FindField(O::Quantity);
    TField* Cost = D.FindField(O::Cost);
    TField* Contract = D.FindField(O::HotelContractId);
    TField* Quota = D.FindField(O::HotelQuotaId);
    TField* OnArrival = D.FindField(O::OnArrivalPayment);
    TField* Status = D.FindField(O::PriceStatus);  // optional
    // Stricter than ReadOfferRows: if one of these columns is absent the result is an empty list,
    // not rows with zeros. PriceStatus is left out of the test and reads as 0 when absent or null.
    if (!Id || !Category || !Quantity || !Cost || !Contract || !Quota || !OnArrival) return Out;
    Out.reserve(size_t(D.RecordCount()));
    // A null cost becomes an unset Variant, and a null OnArrivalPayment counts as false.
    for (D.First(); !D.Eof(); D.Next())
      Out.push_back({Id->AsInteger(), Category->AsInteger(), Quantity->AsInteger(),
                     Cost->IsNull() ? Variant() : Cost->AsVariant(), Contract->AsInteger(), Quota->AsInteger(),
                     !OnArrival->IsNull() && OnArrival->AsBoolean(), Status && !Status->IsNull() ? Status->AsInteger() : 0});
    return Out;
  };
  return R;
}

