// The hotel reservation dialog's offers as the accommodation box builds them: the offers the user
// chose in a list are copied as they are; without a list the box generates the offers of the
// record's hotel set for the stay, one per room placing of the category with its places and their
// necessary packets, and copies them with their packets (the fill mode: an offer without packets
// goes, a place without packets takes those of its tourist type, duplicates go).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "clientdata/pulDBClient.h"
#include "tourism/hotelset/vkcHotelSetLoad.h"
#include "tourism/hotelset/vkcHotelSetModel.h"
#include "orders/hotel/vkoAbodeOrderEditBx.h"
#include "orders/hotel/vkoAbodeOrderRules.h"
#include "orders/hotel/reservation/vkoAbodeReserveManager.h"
#include "orders/model/vkoCommonClasses.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"

namespace {

void SetValue(TDataSet* D, const char* Name, const Variant& Value) {
  if (TField* F = D ? D->FindField(Name) : nullptr) F->SetValue(Value);
}

// The set's offers of the stay into Source: one per placing (the record's, else every placing of
// the category), priced by the search, with the placing's places and each place's necessary packets.
void GenerateSetOffers(TvkcHotelSetLoad& Set, const TvkoAbodeReservationDataRecord& R, double Begin, int32_t Nights,
                       TvkoAbodeOrderStructure& Source) {
  TpulCustomClientDataSet* Placings = FindVkcLookup("cdsRoomPlacingLookup");
  if (!Placings) return;
  std::vector<Variant> PlacingIds;
  if (!VarIsEmptyValue(R.RoomPlacingId))
    PlacingIds.push_back(R.RoomPlacingId);
  else
    for (int32_t Id : Set.GetRoomPlacingIds(R.RoomCategoryId)) PlacingIds.push_back(Variant(Id));
  TDataSet& Offers = *Source.DataSet();
  int64_t OfferId = 0, PlaceId = 0, PacketId = 0;
  for (const Variant& Placing : PlacingIds) {
    const std::vector<TvkoPlaceRow> Places = PlacesOfPlacing(*Placings, Placing);
    if (Places.empty()) continue;
    Offers.Append();
    SetValue(&Offers, "Id", Variant(++OfferId));
    SetValue(&Offers, "HotelSetId", R.HotelSetId);
    SetValue(&Offers, "RoomCategoryId", R.RoomCategoryId);
    SetValue(&Offers, "RoomPlacingId", Placing);
    SetValue(&Offers, "BeginDate", Variant(TDateTime(Begin)));
    SetValue(&Offers, "BeginDateInt", Variant(int32_t(Begin)));
    SetValue(&Offers, "EndDate", Variant(TDateTime(Begin + Nights)));
    SetValue(&Offers, "OrderAmount", Variant(Nights));
    SetValue(&Offers, "Quantity", Variant(1));
    SetValue(&Offers, "SearchPrice", Variant(true));
    Offers.Post();
    TDataSet* PlaceSet = Source.PlacesDataSet();
    for (const TvkoPlaceRow& P : Places) {
      PlaceSet->Append();
      SetValue(PlaceSet, "Id", Variant(++PlaceId));
      SetValue(PlaceSet, "tOfferId", Variant(OfferId));
      SetValue(PlaceSet, "isAdditional", Variant(P.IsAdditional));
      SetValue(PlaceSet, "TouristTypeId", Variant(P.TouristTypeId));
      SetValue(PlaceSet, "Quantity", Variant(1));
      PlaceSet->Post();
      TDataSet* Packets = Source.PacketsDataSet();
      Set.AddNecessaryAbodePackets(Begin, Nights, Placing, R.RoomCategoryId, *Packets, Variant(P.TouristTypeId), false);
      for (Packets->First(); !Packets->Eof(); Packets->Next()) {
        if (!VarIsEmptyValue(Packets->FieldByName("Id")->Value())) continue;
        Packets->Edit();
        SetValue(Packets, "Id", Variant(++PacketId));
        SetValue(Packets, "OfferPlaceId", Variant(PlaceId));
        SetValue(Packets, "BeginDateInt", Variant(int32_t(std::floor(VarToFloatOrZero(Packets->FieldByName("BeginDate")->Value())))));
        Packets->Post();
      }
    }
  }
}

}  // namespace

bool TvkoOrderBookAbodeOrderEditBox::BuildReservationDialogData(const TvkoAbodeReservationDataRecord& R, TDataSet& Target,
                                                                TDataSet* Offers, TvkoAbodeReserveManager* ReserveManager) {
  TvkoAbodeOrderStructure To(&Target);
  const double Begin = std::floor(R.BeginDate), End = std::floor(R.EndDate);
  TvkcHotelSetLoad& Set = HotelSetLoader();
  // The set asks for a packet over the stay.
  auto PacketNecessary = [&] {
    return !VarIsEmptyValue(R.HotelSetId) && Set.LoadHotelSet(R.HotelSetId, Begin, End) &&
           Set.Options().AnyPacketNecessary(Begin, End);
  };
  if (Offers) {
    const bool Necessary = PacketNecessary();
    TvkoAbodeOrderStructure From(Offers);
    auto* Client = dynamic_cast<TpulCustomClientDataSet*>(Offers);
    if (Client) Client->DisableControlsNested(true);
    const TBookmark Mark = Offers->IsEmpty() ? TBookmark() : Offers->GetBookmark();
    struct TRestore {
      TDataSet* Offers;
      TpulCustomClientDataSet* Client;
      const TBookmark& Mark;
      ~TRestore() {
        if (!Mark.empty() && Offers->BookmarkValid(Mark)) Offers->GotoBookmark(Mark);
        if (Client) Client->EnableControlsNested(true);
      }
    } Restore{Offers, Client, Mark};
    if (ReserveManager && ReserveManager->Count() > 0) {
      for (const TvkoAbodeReserveLine& L : ReserveManager->Lines())
        if (Offers->Locate("Id", Variant(L.Key), 0)) To.CopyOffers(From, true);
    } else if (R.AllOffers) {
      Offers->First();
      To.CopyOffers(From, false);
    }
    return Necessary;
  }
  if (VarIsEmptyValue(R.HotelSetId) || End < Begin || !Set.LoadHotelSet(R.HotelSetId, Begin, End)) return false;
  // The record ends on the check-out day: a stay of the same day counts one night.
  const int32_t Nights = std::max(1, int32_t(End - Begin));
  TvkoAbodeOrderStructure Generated;
  GenerateSetOffers(Set, R, Begin, Nights, Generated);
  // No offer generated: the dialog data goes without offers.
  if (Generated.DataSet()->IsEmpty()) return false;
  const bool Necessary = PacketNecessary();
  To.CopyOffersWithPackets(Generated, true);
  return Necessary;
}
