// The placing change of a room: the room is rebuilt for another placing of the hotel set, its
// tourists seated again by type and age, the packets and services the set still allows carried
// over to the tourists' new places, and what the room loses either deleted (lines waiting for a
// confirmation, after the user agrees) or kept in an annulled copy of the room. Everything the
// change needs to know is worked out and asked before the first row changes, so a refusal or a
// "no" leaves the room as it was.
#include "orders/hotel/vkoAbodeOrderEditBx.h"
#include "orders/hotel/vkoAbodeOrderBoards_p.h"
#include "orders/hotel/vkoAbodeOrderStopSale.h"
#include "orders/hotel/vkoAbodeOrderTouristAccomodationDlg.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "boards/clusters/vkcDataSetStructInfo.h"
#include "clientdata/pulDBClient.h"
#include "clientdata/pulDataFrame.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/grid/garGridFieldValue.h"
#include "controls/grid/garLookupComboBox.h"
#include "controls/grid/garLookupStyles.h"
#include "controls/grid/garMLCtrls.h"
#include "controls/pulDialogs.h"
#include "controls/pulVclUtils.h"
#include "framework/garReferenceLookup.h"
#include "tourism/hotelset/vkcHotelSetLoad.h"
#include "orders/hotel/vkoNestedRows.h"
#include "runtime/pulRestore.h"
#include "orders/model/vkoDocumentNumbers.h"
#include "orders/model/vkoOrderBookIntf.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookModelStartup.h"
#include "orders/model/vkoFieldShortcuts.h"
#include "orders/verify/vkoOrderBookAvoidanceDm.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulTimezone.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcTextUtils.h"
#include "tourism/ui/vkcLookupItems.h"
#include "protocol/protOrderBookData.h"

namespace BookField = protOrderBook::Field;

namespace {

using vko_fields::ValueOf;

using TRow = std::map<std::string, Variant>;

Variant Get(const TRow& R, const char* Name) {
  auto It = R.find(Name);
  return It == R.end() ? Variant::Null() : It->second;
}

using vko_fields::Put;

// A row's stored fields (nested datasets left out).
TRow ReadRow(TDataSet& D) {
  TRow R;
  for (int I = 0; I < D.Fields().Count(); ++I) {
    TField* F = D.Fields()[I];
    if (F->DataType() == ftDataSet) continue;
    R[F->FieldName()] = F->Value();
  }
  return R;
}

// The rows of a nested dataset of the master's current row, read on a cursor of their own.
std::vector<TRow> ReadNested(TDataSet& Master, const char* Field) {
  std::vector<TRow> Rows;
  auto* Nested = dynamic_cast<TDataSetField*>(Master.FindField(Field));
  if (!Nested) return Rows;
  TpulClientDataSet D;
  D.SetDataSetField(Nested);
  D.Open();
  for (D.First(); !D.Eof(); D.Next()) Rows.push_back(ReadRow(D));
  D.Close();
  D.SetDataSetField(nullptr);
  return Rows;
}

// The rows a frame's dataset shows (the details of its master's current row) on a clone of their
// own. A dataset opened on the master's nested field instead may leave the master on another row
// (the second new room's placing change ran on the first room).
std::vector<TRow> ReadShown(TDataSet& Rows) {
  std::vector<TRow> Read;
  auto* D = dynamic_cast<TpulCustomClientDataSet*>(&Rows);
  if (!D || !D->Active()) return Read;
  TvkoClone Clone(*D);
  for (Clone->First(); !Clone->Eof(); Clone->Next()) Read.push_back(ReadRow(*Clone));
  return Read;
}

// Writes a row's data fields into the current record, keys and the names in Skip left out.
void WriteRow(TDataSet& D, const TRow& R, std::initializer_list<const char*> Skip) {
  for (const auto& [Name, V] : R) {
    if (Name == BookField::Id) continue;
    bool Skipped = false;
    for (const char* S : Skip) Skipped = Skipped || Name == S;
    if (Skipped) continue;
    TField* F = D.FindField(Name);
    if (F && F->FieldKind() == fkData && F->DataType() != ftDataSet && !F->ReadOnly()) F->SetValue(V);
  }
}

bool Avoided(const TRow& R) { return VarToBoolDef(Get(R, BookField::IsAvoided), false); }
bool WaitsForConfirmation(const TRow& R) {
  const Variant C = Get(R, BookField::IsConfirmed);
  return !VarIsEmptyValue(C) && !VarToBoolDef(C, true);
}
double Day(const Variant& V) { return std::floor(VarToFloatOrZero(V)); }

// A lookup record's name in the user's language (its multi-language name, else its name); the id
// when the lookup lacks it.
std::string PlacingNameOf(const char* Lookup, const Variant& Id) {
  TpulCustomClientDataSet* L = FindVkcLookup(Lookup);
  if (!L || VarIsEmptyValue(Id)) return VarIsEmptyValue(Id) ? std::string() : VarToStr(Id);
  if (!L->Active()) L->Open();
  const char* NameField = L->FindField("Name_MultiLanguage") ? "Name_MultiLanguage" : "Name";
  if (!L->FindField(NameField)) return VarToStr(Id);
  return GetReferenceRecordDisplayName(*L, Id, VkcCurrentLanguage(), true, NameField);
}

struct TOldPlace {
  TRow Place;
  std::vector<TRow> Packets, Services;
  std::vector<bool> PacketMoved, ServiceMoved;
};

struct TNewPlace {
  int32_t TouristTypeId = 0;
  bool IsAdditional = false;
  Variant TouristId;
  int Old = -1;  // the old place of its tourist
  std::vector<TRow> Packets, Services;
};

// The fields of the packet runs the hotel set's necessary packets are written into.
void CreatePacketRuns(TpulClientDataSet& Runs) {
  for (auto [Name, Type] : {std::pair{BookField::AbodePacketId, ftInteger}, {BookField::BeginDate, ftDateTime}, {BookField::EndDate, ftDateTime},
                            {BookField::OrderAmount, ftInteger}, {BookField::IsNecessary, ftBoolean}, {BookField::IsConfirmed, ftBoolean},
                            {"IsAvoided", ftBoolean}, {"ClasterState", ftInteger}})
    Runs.FieldDefs().Add(Name, Type);
  Runs.CreateDataSet();
}

}  // namespace

bool TvkoOrderBookAbodeOrderEditBox::ChangeRoomPlacing(const Variant& NewPlacing, std::string& Error) {
  TOwnRowChange Own(*this);
  const TpulRestoreValue Changing(FPlacingChangeRunning, true);
  Error.clear();
  TDataSet* D = Order();
  TpulCustomDataFrame *Rooms = RoomFrame(), *Places = PlaceFrame(), *Packets = PacketFrame(),
                      *TouristServices = TouristServiceFrame(), *RoomServices = RoomServiceFrame();
  if (!D || !Rooms || !Places || !Packets || !TouristServices || !RoomServices) return false;
  TDataSet *R = Rooms->GetDataSet(), *P = Places->GetDataSet();
  // Picking no placing or the room's own changes nothing; an annulled room keeps its placing.
  if (!R->Active() || R->IsEmpty() || VarIsEmptyValue(NewPlacing)) return false;
  if (VarSameValues(ValueOf(R, BookField::RoomPlacingId), NewPlacing) || VarToBoolDef(ValueOf(R, BookField::IsAvoided), false)) return false;
  const Variant Set = ValueOf(D, BookField::HotelSetId), Category = ValueOf(D, BookField::RoomCategoryId);
  const double Begin = VarToFloatOrZero(ValueOf(D, BookField::BeginDate)), End = VarToFloatOrZero(ValueOf(D, BookField::EndDate));
  TvkcHotelSetLoad& L = HotelSetLoader();
  if (VarIsEmptyValue(Set) || !L.LoadHotelSet(Set, Begin, End)) return false;
  if (!OrderEditing() && !GetDataFrame()->Edit()) return false;
  // The editor's refusal (an invoiced order it may not change) ends the change: it shows why.
  if (auto Interchange = GetOrderBookInterchange(EditorBook()))
    if (!Interchange->CanChangeOrder(ValueOf(D, BookField::OrderNumber), true, 0)) return false;
  if (R->State() == dsEdit || R->State() == dsInsert)
    if (!Rooms->Apply()) return false;
  if (!L.RoomPlacings().Find(Category, NewPlacing)) {
    Error = "Вариант размещения не входит в набор услуг объекта размещения";
    return false;
  }
  TpulCustomClientDataSet* PlacingLookup = FindVkcLookup("cdsRoomPlacingLookup");
  const std::vector<TvkoPlaceRow> PlaceRows =
      PlacingLookup ? PlacesOfPlacing(*PlacingLookup, NewPlacing) : std::vector<TvkoPlaceRow>{};
  if (PlaceRows.empty()) {
    Error = "Не найден указанный вариант размещения";
    return false;
  }

  // ---- the room as it is ----
  const TRow Room = ReadRow(*R);
  const Variant RoomId = Get(Room, BookField::Id);
  const std::vector<TRow> OldRoomServices = ReadShown(*RoomServices->GetDataSet());
  std::vector<TOldPlace> Old;
  {
    // The room's own places: a clone keeping the place dataset's range (a reset one walks the
    // places of every room, and took another room's empty places for this one's).
    TvkoClone Clone(*dynamic_cast<TpulCustomClientDataSet*>(P));
    for (Clone->First(); !Clone->Eof(); Clone->Next()) {
      TOldPlace O;
      O.Place = ReadRow(*Clone);
      O.Packets = ReadNested(*Clone, "vko_AbodeOrderPacket");
      O.Services = ReadNested(*Clone, "vko_AbodeOrderTouristService");
      O.PacketMoved.assign(O.Packets.size(), false);
      O.ServiceMoved.assign(O.Services.size(), false);
      Old.push_back(std::move(O));
    }
  }
  const std::string RoomText = "\"" + FormatDesiredRoomText(Get(Room, BookField::DesiredRoomNumber), Variant(R->RecNo())) + "\"";
  for (const TOldPlace& O : Old)
    if (!Avoided(O.Place) && VarIsEmptyValue(Get(O.Place, BookField::TouristId))) {
      Error = Format("В номере %s указаны не все туристы", {Variant(RoomText)});
      return false;
    }
  const std::string PlacingName = PlacingNameOf("cdsRoomPlacingLookup", NewPlacing);
  const bool NeedsConfirmation = L.IsRoomPlacingConfirmNeeded(Category, NewPlacing, Begin, End);
  if (NeedsConfirmation &&
      !ConfirmWarning(Format("Заказ варианта размещения %s требует подтверждения. Продолжить?", {Variant(PlacingName)})))
    return false;

  // ---- the new places and who takes them ----
  TDataSet* T = Tourists();
  TpulCustomClientDataSet* Types = FindVkcLookup("cdsTouristTypeLookup");
  const TvkoHotelSetTouristAgeInfo Ages = GetHotelSetTouristAgeData();
  bool NoAdditional = true;
  for (const TvkoPlaceRow& Row : PlaceRows) NoAdditional = NoAdditional && !Row.IsAdditional;
  auto BirthDate = [&](const Variant& TouristId) {
    if (!T || !T->Active()) return Variant::Null();
    TpulClientDataSet Clone;
    Clone.CloneCursor(dynamic_cast<TpulCustomClientDataSet*>(T), true);
    return Clone.Locate(BookField::Id, TouristId, 0) ? ValueOf(&Clone, BookField::BirthDate) : Variant::Null();
  };
  // The room's tourists on places (each once, by his main place) and those without a place.
  std::vector<int> Seated, NoPlace;
  for (int I = 0; I < int(Old.size()); ++I) {
    const TRow& Pl = Old[I].Place;
    if (Avoided(Pl)) continue;
    if (VarToIntDef(Get(Pl, BookField::TouristTypeId), 0) == 2) {
      NoPlace.push_back(I);
      continue;
    }
    bool Known = false;
    for (int J : Seated) Known = Known || VarSameValues(Get(Old[J].Place, BookField::TouristId), Get(Pl, BookField::TouristId));
    if (!Known) Seated.push_back(I);
  }
  std::vector<TNewPlace> New;
  std::vector<bool> Taken(Old.size(), false);
  for (const TvkoPlaceRow& Row : PlaceRows) {
    TNewPlace N;
    N.TouristTypeId = Row.TouristTypeId;
    N.IsAdditional = Row.IsAdditional;
    for (int I : Seated) {
      if (Taken[I] || !Types) continue;
      TvkoTouristPlaceCheck C;
      C.BirthDate = BirthDate(Get(Old[I].Place, BookField::TouristId));
      C.NoAdditionalPlace = NoAdditional;
      C.TouristTypeId = Variant(Row.TouristTypeId);
      C.BeginDate = ValueOf(D, BookField::BeginDate);
      C.EndDate = ValueOf(D, BookField::EndDate);
      C.Ages = Ages;
      if (CheckTouristForPlace(C, *Types)) {
        Taken[I] = true;
        N.TouristId = Get(Old[I].Place, BookField::TouristId);
        N.Old = I;
        break;
      }
    }
    New.push_back(std::move(N));
  }
  bool AllTaken = true;
  for (int I : Seated) AllTaken = AllTaken && Taken[I];
  // The tourists not seated by age, and those without a place (never seated by themselves), are
  // seated by the user in the tourist accommodation dialog.
  if (!AllTaken || !NoPlace.empty()) {
    TvkoTouristAccomodation A;
    std::vector<int> OldOf;
    for (int I = 0; I < int(Old.size()); ++I) {
      const TRow& Pl = Old[I].Place;
      if (Avoided(Pl)) continue;
      A.OldPlaces.push_back({Get(Pl, BookField::Id), Get(Pl, BookField::TouristId), Get(Pl, BookField::TouristTypeId),
                             VarToBoolDef(Get(Pl, BookField::IsAdditional), false), VarToBoolDef(Get(Pl, BookField::IsMain), true)});
      OldOf.push_back(I);
    }
    std::vector<TvkoAccomodationPlace> NewPlaces;
    for (const TNewPlace& N : New) NewPlaces.push_back({Variant::Null(), Variant::Null(), Variant(N.TouristTypeId), N.IsAdditional});
    std::vector<Variant> NoPlaceChosen;
    A.NewPlaces = &NewPlaces;
    A.NoPlaceTourists = &NoPlaceChosen;
    A.OldRoomPlacingId = Get(Room, BookField::RoomPlacingId);
    A.NewRoomPlacingId = NewPlacing;
    A.MaxTourists = L.GetRoomPlacingValue(Category, NewPlacing);
    A.AgeMethod = Ages.TouristAgeMethod;
    A.FirstDate = Variant(TDateTime(std::floor(Begin)));
    A.SecondDate = Variant(TDateTime(std::floor(End)));
    A.BirthDateOf = BirthDate;
    A.TouristNameOf = [this](const Variant& Id) { return TouristName(Id); };
    A.PlacingNameOf = [](const Variant& Id) { return PlacingNameOf("cdsRoomPlacingLookup", Id); };
    A.TouristTypes = Types;
    A.MaySettleManually = CanSettleTouristManually();
    if (!ExecuteTouristAccomodationDialog(A)) return false;
    // The old place of a tourist, for what he takes along.
    auto OldPlaceOf = [&](const Variant& TouristId) {
      for (size_t K = 0; K < A.OldPlaces.size(); ++K)
        if (VarSameValues(A.OldPlaces[K].TouristId, TouristId)) return OldOf[K];
      return -1;
    };
    for (size_t K = 0; K < New.size(); ++K) {
      New[K].TouristId = NewPlaces[K].TouristId;
      New[K].Old = VarIsEmptyValue(New[K].TouristId) ? -1 : OldPlaceOf(New[K].TouristId);
    }
    NoPlace.clear();
    for (const Variant& Id : NoPlaceChosen) NoPlace.push_back(OldPlaceOf(Id));
  }
  for (int I : NoPlace) {
    TNewPlace N;
    N.TouristTypeId = 2;
    N.TouristId = Get(Old[I].Place, BookField::TouristId);
    N.Old = I;
    New.push_back(std::move(N));
  }

  // ---- what each new place takes over ----
  const bool PerRoom = L.IsRoomPlacingPricePerRoom(Category, NewPlacing);
  const int32_t Nights = std::max(1, VarToIntOrZero(ValueOf(D, BookField::OrderAmount)));
  // A room priced per room has one set of packets: the first place's that the placing allows.
  std::vector<TRow> RoomPackets;
  if (PerRoom && !Old.empty())
    for (size_t K = 0; K < Old[0].Packets.size(); ++K) {
      const TRow& Pk = Old[0].Packets[K];
      if (Avoided(Pk)) continue;
      if (L.CheckAbodePacketForRoomPlacing(Set, Begin, End, NewPlacing, Category, Get(Pk, BookField::AbodePacketId)))
        RoomPackets.push_back(Pk);
    }
  // Places with packets of their own (not all those of the first place) settle the room's packets
  // on the packet board: the first place's, with what the set makes necessary for the room.
  if (PerRoom && !Old.empty()) {
    auto Listed = [&](const TRow& Pk) {
      for (const TRow& Rp : RoomPackets) {
        bool Same = true;
        for (const char* F : {BookField::AbodePacketId, BookField::BeginDate, BookField::EndDate, BookField::OrderAmount,
                              BookField::IsConfirmed})
          Same = Same && VarSameValues(Get(Pk, F), Get(Rp, F));
        if (Same) return true;
      }
      return false;
    };
    bool Differ = false;
    for (size_t I = 1; I < Old.size(); ++I)
      for (const TRow& Pk : Old[I].Packets) Differ = Differ || (!Avoided(Pk) && !Listed(Pk));
    if (Differ) {
      auto Runs = CreateAbodeClasterDataSet(0);
      auto AddRun = [&](const TRow& Pk, bool Necessary) {
        const double First = Day(Get(Pk, BookField::BeginDate));
        const int32_t Days = std::max(1, VarToIntOrZero(Get(Pk, BookField::OrderAmount)));
        Runs->Append();
        Put(*Runs, "AbodePacketId", Get(Pk, BookField::AbodePacketId));
        Put(*Runs, "BeginDate", Variant(TDateTime(First)));
        Put(*Runs, "EndDate", Variant(TDateTime(First + Days - 1)));
        Put(*Runs, "OrderAmount", Variant(Days));
        Put(*Runs, "IsConfirmed", Get(Pk, BookField::IsConfirmed));
        Put(*Runs, "IsNecessary", Variant(Necessary || VarToBoolDef(Get(Pk, BookField::IsNecessary), false)));
        Put(*Runs, "IsAvoided", Variant(false));
        Put(*Runs, "ClasterState", Variant(int32_t(0)));
        Runs->Post();
      };
      for (const TRow& Pk : RoomPackets) AddRun(Pk, false);
      TpulClientDataSet Necessary;
      CreatePacketRuns(Necessary);
      L.AddNecessaryAbodePackets(std::floor(Begin), Nights, NewPlacing, Category, Necessary, Variant(int32_t(1)), true);
      for (Necessary.First(); !Necessary.Eof(); Necessary.Next()) {
        const TRow Pk = ReadRow(Necessary);
        bool Known = false;
        for (const TRow& Rp : RoomPackets)
          Known = Known || (VarSameValues(Get(Pk, BookField::AbodePacketId), Get(Rp, BookField::AbodePacketId)) &&
                            Day(Get(Pk, BookField::BeginDate)) == Day(Get(Rp, BookField::BeginDate)));
        if (!Known) AddRun(Pk, true);
      }
      if (!RunRoomPacketBoard(*this, NewPlacing, *Runs)) return false;
      // The board's runs are the room's packets, with the set's hours on their first and last days.
      RoomPackets.clear();
      for (Runs->First(); !Runs->Eof(); Runs->Next()) {
        const double First = Day(ValueOf(Runs.get(), BookField::BeginDate));
        const double Last = VarIsEmptyValue(ValueOf(Runs.get(), BookField::EndDate))
                                ? First + std::max(1, VarToIntOrZero(ValueOf(Runs.get(), BookField::OrderAmount))) - 1
                                : Day(ValueOf(Runs.get(), BookField::EndDate));
        TRow Pk;
        Pk[BookField::AbodePacketId] = ValueOf(Runs.get(), BookField::AbodePacketId);
        Pk[BookField::BeginDate] = Variant(TDateTime(First + L.GetCheckInTime(First)));
        Pk[BookField::EndDate] = Variant(TDateTime(Last + L.GetCheckOutTime(Last)));
        Pk[BookField::OrderAmount] = Variant(int32_t(Last - First + 1));
        Pk[BookField::IsConfirmed] = ValueOf(Runs.get(), BookField::IsConfirmed);
        Pk[BookField::IsNecessary] = Variant(VarToBoolDef(ValueOf(Runs.get(), BookField::IsNecessary), false));
        Pk["ClasterState"] = ValueOf(Runs.get(), "ClasterState");
        RoomPackets.push_back(std::move(Pk));
      }
    }
  }
  for (TNewPlace& N : New) {
    // The set's necessary packets of the place's type.
    TpulClientDataSet Necessary;
    CreatePacketRuns(Necessary);
    L.AddNecessaryAbodePackets(std::floor(Begin), Nights, NewPlacing, Category, Necessary,
                               Variant(PerRoom ? 1 : N.TouristTypeId), true);
    for (Necessary.First(); !Necessary.Eof(); Necessary.Next()) N.Packets.push_back(ReadRow(Necessary));
    if (N.Old < 0) continue;
    TOldPlace& O = Old[N.Old];
    // Packets compare by their days (first day and nights): the hours ride on the dates.
    auto LastDay = [](const TRow& A) { return Day(Get(A, BookField::BeginDate)) + std::max(1, VarToIntOrZero(Get(A, BookField::OrderAmount))) - 1; };
    auto SameDays = [&](const TRow& A, const TRow& B) {
      return VarSameValues(Get(A, BookField::AbodePacketId), Get(B, BookField::AbodePacketId)) && Day(Get(A, BookField::BeginDate)) == Day(Get(B, BookField::BeginDate)) &&
             LastDay(A) == LastDay(B);
    };
    const size_t NecessaryCount = N.Packets.size();
    for (size_t K = 0; K < O.Packets.size(); ++K) {
      const TRow& Pk = O.Packets[K];
      if (Avoided(Pk)) continue;
      bool Listed = false, Overlaps = false;
      for (size_t J = 0; J < NecessaryCount; ++J) {
        Listed = Listed || SameDays(Pk, N.Packets[J]);
        Overlaps = Overlaps || (LastDay(N.Packets[J]) >= Day(Get(Pk, BookField::BeginDate)) &&
                                Day(Get(N.Packets[J], BookField::BeginDate)) <= LastDay(Pk));
      }
      if (Listed) {
        O.PacketMoved[K] = true;  // the necessary packet stands for it
        continue;
      }
      bool Allowed = false;
      if (PerRoom) {
        for (const TRow& Rp : RoomPackets) Allowed = Allowed || SameDays(Pk, Rp);
      } else {
        Allowed = !Overlaps && L.CheckAbodePacketPeriod(Set, Begin, End, NewPlacing, Category, Variant(N.TouristTypeId),
                                                         Get(Pk, BookField::AbodePacketId));
      }
      if (!Allowed) continue;
      N.Packets.push_back(Pk);
      O.PacketMoved[K] = true;
    }
    // A per-room packet the first place had goes to every place.
    if (PerRoom)
      for (const TRow& Rp : RoomPackets) {
        bool Has = false;
        for (const TRow& Pk : N.Packets) Has = Has || SameDays(Pk, Rp);
        if (!Has) N.Packets.push_back(Rp);
      }
    for (size_t K = 0; K < O.Services.size(); ++K) {
      const TRow& S = O.Services[K];
      if (Avoided(S) || !VarIsEmptyValue(Get(S, BookField::AbodeOrderPacketId))) continue;
      if (!VarIsEmptyValue(Get(S, BookField::ServiceId)) &&
          !L.CheckServicePeriod(Set, Begin, End, Get(S, BookField::ServiceId), Variant(N.TouristTypeId), Category, NewPlacing,
                                Variant::Null()))
        continue;
      N.Services.push_back(S);
      O.ServiceMoved[K] = true;
    }
  }
  std::vector<TRow> MovedRoomServices, LeftRoomServices;
  for (const TRow& S : OldRoomServices) {
    if (Avoided(S)) continue;
    if (VarIsEmptyValue(Get(S, BookField::ServiceId)) ||
        L.CheckServiceOrder(Set, Begin, End, Get(S, BookField::ServiceId), Category, NewPlacing))
      MovedRoomServices.push_back(S);
    else
      LeftRoomServices.push_back(S);
  }

  // A room rebuilt after the stop sale (or in a remote system's booking by request) is confirmed
  // again by the hotel; the user is asked unless a board's reservation results rebuild it.
  const bool Reconfirm = MustReconfirmAfterStopSale(ReadStopSaleState(*D));
  if (Reconfirm && !ApplyingBoardResults && !ConfirmWarning(StopSaleReconfirmationText)) return false;

  // ---- what the room loses: deleted after the user agrees, or kept in an annulled copy ----
  const int32_t Invoice = GetOrderInvoiceState();
  const bool MustAnnul = Invoice >= 3 || !FNewOrder;
  const bool WasConfirmed = VarToBoolDef(Get(Room, BookField::IsConfirmed), false);
  // How the copy is annulled: what was stored or confirmed goes through the annulment with the
  // server's penalties when the room may be annulled; else formally, where only an invoiced order
  // or a confirmed copy still wants penalties for its rows, and the rest is marked annulled here.
  const bool CopyWithPenalties = (MustAnnul || WasConfirmed) && CanAvoidOrderDetail(Rooms);
  const bool CopyMarkedNow = !CopyWithPenalties && !(Invoice >= 3 && Invoice <= 8) && !WasConfirmed;
  const std::string Break = "\n\r";
  std::string PacketLines, ServiceLines;
  struct TCopyPlace {
    TRow Place;
    std::vector<TRow> Packets, Services;
  };
  std::vector<TCopyPlace> Copy;
  for (TOldPlace& O : Old) {
    if (Avoided(O.Place)) continue;
    TCopyPlace C;
    C.Place = O.Place;
    const std::string TypeName = PlacingNameOf("cdsTouristTypeLookup", Get(O.Place, BookField::TouristTypeId));
    const std::string Tourist = TouristName(Get(O.Place, BookField::TouristId));
    for (size_t K = 0; K < O.Packets.size(); ++K) {
      const TRow& Pk = O.Packets[K];
      if (O.PacketMoved[K] || Avoided(Pk)) continue;
      if (!MustAnnul && !WasConfirmed && WaitsForConfirmation(Pk)) {
        PacketLines += "  " + Format("%s - %s: %s", {Variant(PlacingNameOf("cdsAbodePacketLookup", Get(Pk, BookField::AbodePacketId))),
                                                      Variant(TypeName), Variant(Tourist)}) + Break;
        continue;
      }
      C.Packets.push_back(Pk);
    }
    for (size_t K = 0; K < O.Services.size(); ++K) {
      const TRow& S = O.Services[K];
      // A packet's services go with their packet.
      if (O.ServiceMoved[K] || Avoided(S) || !VarIsEmptyValue(Get(S, BookField::AbodeOrderPacketId))) continue;
      if (!MustAnnul && WaitsForConfirmation(S)) {
        ServiceLines += "  " + Format("%s: %s - %s: %s", {Variant(PlacingNameOf("cdsServiceTypeLookup", Get(S, BookField::ServiceTypeId))),
                                                           Variant(PlacingNameOf("cdsServiceLookup", Get(S, BookField::ServiceId))),
                                                           Variant(TypeName), Variant(Tourist)}) + Break;
        continue;
      }
      C.Services.push_back(S);
    }
    if (!C.Packets.empty() || !C.Services.empty()) Copy.push_back(std::move(C));
  }
  std::vector<TRow> CopyRoomServices;
  for (const TRow& S : LeftRoomServices) {
    if (!MustAnnul && WaitsForConfirmation(S)) {
      ServiceLines += "  " + Format("%s: %s", {Variant(PlacingNameOf("cdsServiceTypeLookup", Get(S, BookField::ServiceTypeId))),
                                               Variant(PlacingNameOf("cdsServiceLookup", Get(S, BookField::ServiceId)))}) + Break;
      continue;
    }
    CopyRoomServices.push_back(S);
  }
  if (!PacketLines.empty() || !ServiceLines.empty()) {
    std::string Question = "Будут удалены услуги и пакеты:" + Break;
    if (!PacketLines.empty()) Question += "Пакеты: " + Break + PacketLines;
    if (!ServiceLines.empty()) Question += "Услуги: " + Break + ServiceLines;
    if (!ConfirmWarning(Question + "Продолжить?")) return false;
  }
  if (NeedsConfirmation) MarkIgnoreConfirmValidation();

  // The copy, current in the rooms, annulled: through the annulment dialog with the server's
  // penalties, or formally with the copy's confirmation deciding which rows want penalties.
  auto AnnulRoomCopy = [&](const Variant& CopyId, bool WithPenalties) {
    if (!R->Locate(BookField::Id, CopyId, 0)) return false;
    if (!WithPenalties) return AnnulRoom(true, Get(Room, BookField::IsConfirmed));
    const bool WasAvoiding = AvoidInProgress;
    AvoidInProgress = true;
    struct TLower {
      bool& Flag;
      bool Old;
      ~TLower() { Flag = Old; }
    } Lower{AvoidInProgress, WasAvoiding};
    const auto A = Access();
    return AvoidAbodeOrderRoom(Rooms, IsAgencyOwnSupplier(), dynamic_cast<IvkoCDSLookup*>(A.get()));
  };

  // Read before the rows change, on a clone of the orders.
  const bool ByRequest = IsReservedByRequest();

  // ---- the rows change ----
  const bool WasInternal = InternalChange;
  InternalChange = true;
  // The cursor moves between rooms only once what was written is applied.
  auto Settle = [&] {
    for (TpulCustomDataFrame* F : {TouristServices, Packets, Places, RoomServices, Rooms})
      if (F->IsEditing() && !F->Apply()) throw EAbort();
  };
  try {
    Settle();
    const Variant Now(NowUTC());
    // Rows of the copy annulled as they are written, or left for the annulment below.
    auto Annul = [&](TDataSet& Row) {
      if (!CopyMarkedNow) return;
      Put(Row, "IsAvoided", Variant(true));
      Put(Row, "AvoidanceDateTime", Now);
    };
    const bool CopyNeeded = !Copy.empty() || !CopyRoomServices.empty();
    if (CopyNeeded) {
      // The copy of the room with what it loses.
      if (!Rooms->New()) throw EAbort();
      WriteRow(*R, Room, {BookField::IsConfirmed, BookField::ConfirmationDateTime, BookField::IsAvoided, BookField::AvoidanceDateTime});
      Put(*R, "IsConfirmed", Get(Room, BookField::IsConfirmed));
      Put(*R, "ConfirmationDateTime", Get(Room, BookField::ConfirmationDateTime));
      Put(*R, "IsReserved", Variant(VarToBoolDef(Get(Room, BookField::IsReserved), false)));
      Put(*R, "IsAvoided", Variant(false));
      Annul(*R);
      // A room without a placing of the set reads as a non-standard one once it is annulled.
      if (VarIsEmptyValue(Get(Room, BookField::RoomPlacingId))) {
        Variant Name;
        SetMLText(Name, LanguageCodeToId("RU"), u"Нестандартный вариант размещения");
        Put(*R, BookField::RoomPlacingName_multilanguage, Name);
      }
      if (!Rooms->Apply()) throw EAbort();
      const Variant CopyId = ValueOf(R, BookField::Id);
      for (const TRow& S : CopyRoomServices) {
        if (!RoomServices->New()) throw EAbort();
        TDataSet* Sd = RoomServices->GetDataSet();
        WriteRow(*Sd, S, {BookField::AbodeOrderRoomId});
        Put(*Sd, "AbodeOrderRoomId", CopyId);
        Annul(*Sd);
        Put(*Sd, "NeedHistoryLog", Variant(false));
        if (!RoomServices->Apply()) throw EAbort();
      }
      for (const TCopyPlace& C : Copy) {
        if (!Places->New()) throw EAbort();
        WriteRow(*P, C.Place, {BookField::AbodeOrderRoomId});
        Put(*P, "AbodeOrderRoomId", CopyId);
        Put(*P, "IsAvoided", Variant(true));
        Put(*P, "NeedHistoryLog", Variant(false));
        if (!Places->Apply()) throw EAbort();
        for (const TRow& Pk : C.Packets) {
          if (!Packets->New()) throw EAbort();
          TDataSet* Pd = Packets->GetDataSet();
          WriteRow(*Pd, Pk, {BookField::AbodeOrderPlaceId});
          Annul(*Pd);
          Put(*Pd, "NeedHistoryLog", Variant(false));
          if (!Packets->Apply()) throw EAbort();
        }
        for (const TRow& S : C.Services) {
          if (!TouristServices->New()) throw EAbort();
          TDataSet* Sd = TouristServices->GetDataSet();
          WriteRow(*Sd, S, {BookField::AbodeOrderRoomId, BookField::AbodeOrderPlaceId, BookField::AbodeOrderPacketId});
          Put(*Sd, "AbodeOrderRoomId", CopyId);
          Annul(*Sd);
          Put(*Sd, "NeedHistoryLog", Variant(false));
          if (!TouristServices->Apply()) throw EAbort();
        }
      }
      Settle();
      // The copy is annulled before the room changes: refused, it goes and the room stays as it was.
      if (!CopyMarkedNow && !AnnulRoomCopy(CopyId, CopyWithPenalties)) {
        InternalChange = WasInternal;
        if (R->Locate(BookField::Id, CopyId, 0)) Rooms->Delete();
        R->Locate(BookField::Id, RoomId, 0);
        RefreshViews();
        return false;
      }
      Settle();
      if (!R->Locate(BookField::Id, RoomId, 0)) throw EAbort();
    }
    // The room's places and room services go; the room takes the new placing.
    while (P->Active() && !P->IsEmpty())
      if (!Places->Delete()) throw EAbort();
    while (RoomServices->GetDataSet()->Active() && !RoomServices->GetDataSet()->IsEmpty())
      if (!RoomServices->Delete()) throw EAbort();
    if (!Rooms->Edit()) throw EAbort();
    Put(*R, "RoomPlacingId", NewPlacing);
    Put(*R, "PricePerRoom", Variant(PerRoom));
    // A room booked from the quota needs no confirmation unless its placing or a booking by request does.
    const bool NoConfirmation = !NeedsConfirmation && VarToBoolDef(Get(Room, BookField::IsReserved), false) && !ByRequest;
    Put(*R, "IsConfirmed", NoConfirmation && !Reconfirm ? Variant::Null() : Variant(false));
    Put(*R, "ConfirmationDateTime", Variant::Null());
    if (!Rooms->Apply()) throw EAbort();
    for (const TRow& S : MovedRoomServices) {
      if (!RoomServices->New()) throw EAbort();
      TDataSet* Sd = RoomServices->GetDataSet();
      WriteRow(*Sd, S, {BookField::AbodeOrderRoomId, BookField::IsAvoided});
      Put(*Sd, "AbodeOrderRoomId", RoomId);
      Put(*Sd, "IsAvoided", Variant(false));
      if (!RoomServices->Apply()) throw EAbort();
    }
    // The room's services the set makes necessary with its new placing.
    if (!RebuildNecessaryServices(Variant::Null(), false)) throw EAbort();
    for (const TNewPlace& N : New) {
      if (!Places->New()) throw EAbort();
      Put(*P, "AbodeOrderId", ValueOf(D, BookField::Id));
      Put(*P, "AbodeOrderRoomId", RoomId);
      Put(*P, "TouristTypeId", Variant(N.TouristTypeId));
      Put(*P, "IsAdditional", N.TouristTypeId == 2 ? Variant::Null() : Variant(N.IsAdditional));
      Put(*P, "IsMain", Variant(true));
      Put(*P, "TouristId", N.TouristId);
      Put(*P, "IsAvoided", Variant(false));
      if (!Places->Apply()) throw EAbort();
      for (const TRow& Pk : N.Packets) {
        if (!Packets->New()) throw EAbort();
        TDataSet* Pd = Packets->GetDataSet();
        WriteRow(*Pd, Pk, {BookField::AbodeOrderPlaceId, BookField::IsAvoided, BookField::AvoidanceDateTime});
        Put(*Pd, "IsAvoided", Variant(false));
        if (!Packets->Apply()) throw EAbort();
      }
      for (const TRow& S : N.Services) {
        if (!TouristServices->New()) throw EAbort();
        TDataSet* Sd = TouristServices->GetDataSet();
        WriteRow(*Sd, S, {BookField::AbodeOrderRoomId, BookField::AbodeOrderPlaceId, BookField::AbodeOrderPacketId, BookField::IsAvoided});
        Put(*Sd, "AbodeOrderId", ValueOf(D, BookField::Id));
        Put(*Sd, "AbodeOrderRoomId", RoomId);
        Put(*Sd, "IsAvoided", Variant(false));
        if (!TouristServices->Apply()) throw EAbort();
      }
      // The packets' services and the services the set makes necessary with them.
      RebuildPlaceServices(*TouristServices, *Packets->GetDataSet());
    }
    Settle();
  } catch (...) {
    InternalChange = WasInternal;
    for (TpulCustomDataFrame* F : {TouristServices, Packets, Places, RoomServices, Rooms})
      if (F->IsEditing()) F->Cancel();
    if (!VarSameValues(ValueOf(R, BookField::Id), RoomId)) R->Locate(BookField::Id, RoomId, 0);
    RefreshViews();
    throw;
  }
  InternalChange = WasInternal;
  if (!VarSameValues(ValueOf(R, BookField::Id), RoomId)) R->Locate(BookField::Id, RoomId, 0);
  RefreshViews();
  UpdateReservedState();
  lStatus->setText(QString::fromStdString("Вариант размещения изменён: " + PlacingName));
  return true;
}

bool TvkoOrderBookAbodeOrderEditBox::CanDeleteNoPlaceTourist() {
  TpulCustomDataFrame* Places = PlaceFrame();
  if (!HasCurrentRow(RoomFrame()) || !HasCurrentRow(Places) || IsAnnulled(RoomFrame()) || IsAnnulled(Places)) return false;
  return VarToIntDef(ValueOf(Places->GetDataSet(), BookField::TouristTypeId), 0) == 2 && !VarToBoolDef(ValueOf(Order(), BookField::IsAvoided), false);
}

bool TvkoOrderBookAbodeOrderEditBox::DeleteNoPlaceTourist() {
  TOwnRowChange Own(*this);
  TDataSet* D = Order();
  TpulCustomDataFrame *Rooms = RoomFrame(), *Places = PlaceFrame(), *Packets = PacketFrame(),
                      *TouristServices = TouristServiceFrame();
  if (!D || !HasCurrentRow(Rooms) || !HasCurrentRow(Places) || !Packets || !TouristServices) return false;
  TDataSet *R = Rooms->GetDataSet(), *P = Places->GetDataSet();
  if (!OrderEditing() && !GetDataFrame()->Edit()) return false;
  if (auto Interchange = GetOrderBookInterchange(EditorBook()))
    if (!Interchange->CanChangeOrder(ValueOf(D, BookField::OrderNumber), true, 0)) return false;
  const Variant PlaceId = ValueOf(P, BookField::Id), RoomId = ValueOf(R, BookField::Id);
  const Variant Tourist = ValueOf(P, BookField::TouristId);
  auto DeletePlace = [&] {
    if (!R->Locate(BookField::Id, RoomId, 0) || !P->Locate(BookField::Id, PlaceId, 0)) return false;
    const bool Gone = Places->Delete();
    RefreshViews();
    UpdateReservedState();
    return Gone;
  };
  // A place without a tourist simply goes; only a tourist without a place is this command's.
  if (VarIsEmptyValue(Tourist)) return DeletePlace();
  if (VarToIntDef(ValueOf(P, BookField::TouristTypeId), 0) != 2) return false;
  // What the place holds, read on clones of its own.
  const std::vector<TRow> PlacePackets = ReadShown(*Packets->GetDataSet()), PlaceServices = ReadShown(*TouristServices->GetDataSet());
  // Only what was stored may need the annulment: a new order's lines simply go.
  const int32_t Invoice = GetOrderInvoiceState();
  bool NeedsAnnulment = Invoice >= 3 && Invoice <= 8;
  for (const std::vector<TRow>* Lines : {&PlacePackets, &PlaceServices})
    for (const TRow& L : *Lines)
      NeedsAnnulment = NeedsAnnulment || VarToBoolDef(Get(L, BookField::IsConfirmed), false) || VarToBoolDef(Get(L, BookField::IsNecessary), false);
  if (NeedsAnnulment && !FNewOrder && (!PlacePackets.empty() || !PlaceServices.empty())) {
    if (!ConfirmWarning("Данное место можно только аннулировать. Продолжить?")) return false;
    // The room's copy keeps the tourist's places with what they hold, annulled; the place goes.
    const TRow Room = ReadRow(*R);
    std::vector<std::pair<TRow, std::pair<std::vector<TRow>, std::vector<TRow>>>> Held;
    {
      TvkoClone Clone(*dynamic_cast<TpulCustomClientDataSet*>(P));
      for (Clone->First(); !Clone->Eof(); Clone->Next())
        if (VarSameValues(ValueOf(Clone.get(), BookField::TouristId), Tourist))
          Held.push_back({ReadRow(*Clone), {ReadNested(*Clone, "vko_AbodeOrderPacket"), ReadNested(*Clone, "vko_AbodeOrderTouristService")}});
    }
    const bool WasInternal = InternalChange;
    InternalChange = true;
    try {
      for (TpulCustomDataFrame* F : {TouristServices, Packets, Places, Rooms})
        if (F->IsEditing() && !F->Apply()) throw EAbort();
      if (!Rooms->New()) throw EAbort();
      WriteRow(*R, Room, {"AbodeOrderRoomLinkId"});
      Put(*R, "IsReserved", Variant(VarToBoolDef(Get(Room, BookField::IsReserved), false)));
      if (!Rooms->Apply()) throw EAbort();
      const Variant CopyId = ValueOf(R, BookField::Id);
      for (const auto& [Place, Lines] : Held) {
        if (!Places->New()) throw EAbort();
        WriteRow(*P, Place, {BookField::AbodeOrderRoomId});
        Put(*P, "AbodeOrderRoomId", CopyId);
        Put(*P, "NeedHistoryLog", Variant(false));
        if (!Places->Apply()) throw EAbort();
        for (const TRow& Pk : Lines.first) {
          if (!Packets->New()) throw EAbort();
          WriteRow(*Packets->GetDataSet(), Pk, {BookField::AbodeOrderPlaceId});
          Put(*Packets->GetDataSet(), "NeedHistoryLog", Variant(false));
          if (!Packets->Apply()) throw EAbort();
        }
        for (const TRow& S : Lines.second) {
          if (!VarIsEmptyValue(Get(S, BookField::AbodeOrderPacketId))) continue;
          if (!TouristServices->New()) throw EAbort();
          TDataSet* Sd = TouristServices->GetDataSet();
          WriteRow(*Sd, S, {BookField::AbodeOrderRoomId, BookField::AbodeOrderPlaceId, BookField::AbodeOrderPacketId});
          Put(*Sd, "AbodeOrderRoomId", CopyId);
          Put(*Sd, "NeedHistoryLog", Variant(false));
          if (!TouristServices->Apply()) throw EAbort();
        }
      }
      for (TpulCustomDataFrame* F : {TouristServices, Packets, Places, Rooms})
        if (F->IsEditing() && !F->Apply()) throw EAbort();
      if (!R->Locate(BookField::Id, CopyId, 0) || !AnnulRoom(false, Get(Room, BookField::IsConfirmed))) {
        // Refused: the copy goes, and the tourist keeps his place.
        if (R->Locate(BookField::Id, CopyId, 0)) Rooms->Delete();
        InternalChange = WasInternal;
        R->Locate(BookField::Id, RoomId, 0);
        RefreshViews();
        return false;
      }
    } catch (...) {
      InternalChange = WasInternal;
      for (TpulCustomDataFrame* F : {TouristServices, Packets, Places, Rooms})
        if (F->IsEditing()) F->Cancel();
      R->Locate(BookField::Id, RoomId, 0);
      RefreshViews();
      throw;
    }
    InternalChange = WasInternal;
  }
  return DeletePlace();
}

namespace {

// A line stored as unconfirmed (False, not Null: Null needs no confirmation).
bool StoredUnconfirmed(TDataSet& Row) {
  TField* F = Row.FindField(BookField::IsConfirmed);
  const Variant Old = F ? F->OldValue() : Variant::Null();
  return !VarIsEmptyValue(Old) && !VarToBoolDef(Old, true);
}

}  // namespace

void TvkoOrderBookAbodeOrderEditBox::dfVko_abodeorderplaceDelete(bool& Allow) {
  // The box's own deletions (this routine's included) pass.
  if (!Allow || BulkRoomChange || NoPlaceTouristChange || !gbvVko_abodeordertourist->hasFocus()) return;
  TDataSet* R = RoomFrame() ? RoomFrame()->GetDataSet() : nullptr;
  if (!VarToBoolDef(ValueOf(R, "IsNonStandardRoomPlacing"), false) || !HasRight("asoAbodeOrderNonStandardService")) return;
  Allow = false;
  // Out of the frame's own delete: the place goes with its copy once the frame is done.
  PostponeCall(this, [this] {
    try {
      DeleteNonStandardPlace();
    } catch (const EAbort&) {
    } catch (const std::exception& E) {
      ReportError(E.what());
    }
    UpdateAvoidButtons();
  });
}

bool TvkoOrderBookAbodeOrderEditBox::CopyPlaceForAnnulment(Variant& CopyId, Variant& PlaceId, bool& Stored) {
  TpulCustomDataFrame *Rooms = RoomFrame(), *Places = PlaceFrame(), *Packets = PacketFrame(),
                      *TouristServices = TouristServiceFrame();
  auto* R = dynamic_cast<TpulCustomClientDataSet*>(Rooms->GetDataSet());
  TDataSet* P = Places->GetDataSet();
  if (!R || !HasCurrentRow(Places)) return false;
  const Variant RoomId = ValueOf(R, BookField::Id);
  const TRow Room = ReadRow(*R), Place = ReadRow(*P);
  TRow StoredRoom;
  for (const char* Name : {BookField::IsConfirmed, BookField::ConfirmationDateTime})
    if (TField* F = R->FindField(Name)) StoredRoom[Name] = F->OldValue();
  // The place's lines kept: not stored as unconfirmed; a packet's services go with their packet.
  struct TLine {
    TRow Row;
    TRow Confirmation;
  };
  auto Kept = [](TDataSet& Rows, bool ServicesOutsidePackets) {
    std::vector<TLine> Lines;
    auto* D = dynamic_cast<TpulCustomClientDataSet*>(&Rows);
    if (!D || !D->Active()) return Lines;
    TvkoClone Clone(*D);
    for (Clone->First(); !Clone->Eof(); Clone->Next()) {
      if (StoredUnconfirmed(*Clone)) continue;
      if (ServicesOutsidePackets && !VarIsEmptyValue(ValueOf(Clone.get(), BookField::AbodeOrderPacketId))) continue;
      TLine L{ReadRow(*Clone), {}};
      for (const char* Name : {BookField::IsConfirmed, BookField::ConfirmationDateTime})
        if (TField* F = Clone->FindField(Name)) L.Confirmation[Name] = F->OldValue();
      Lines.push_back(std::move(L));
    }
    return Lines;
  };
  const std::vector<TLine> PlacePackets = Kept(*Packets->GetDataSet(), false),
                           PlaceServices = Kept(*TouristServices->GetDataSet(), true);
  // A copy the server does not know yet is annulled as it is written; a stored one by the caller.
  const Variant Now(NowUTC());
  auto Annul = [&](TDataSet& Row) {
    if (Stored) return;
    Put(Row, "IsAvoided", Variant(true));
    Put(Row, "AvoidanceDateTime", Now);
  };
  // An earlier deletion's copy takes this place too.
  CopyId = Variant::Null();
  {
    TvkoClone Clone(*R);
    for (Clone->First(); !Clone->Eof() && VarIsEmptyValue(CopyId); Clone->Next())
      if (VarSameValues(ValueOf(Clone.get(), "AbodeOrderRoomLinkId"), RoomId)) CopyId = ValueOf(Clone.get(), BookField::Id);
  }
  if (!VarIsEmptyValue(CopyId)) {
    if (!R->Locate(BookField::Id, CopyId, 0)) return false;
    Stored = !IsRecordInserted(*R);
    if (!Rooms->Edit()) return false;
  } else {
    Stored = false;
    if (!Rooms->New()) return false;
    for (const char* Name : {"IsReserved", "AbodeOrderId", "DesiredRoomNumber", "RoomPlacingId", "IsAvoided",
                             "AvoidanceDateTime", "PricePerRoom", "IsNonStandardRoomPlacing", "RoomPlacingName_multilanguage"})
      if (TField* F = R->FindField(Name)) F->SetValue(Get(Room, Name));
    Put(*R, "IsReserved", Variant(VarToBoolDef(Get(Room, BookField::IsReserved), false)));
    for (const auto& [Name, V] : StoredRoom) Put(*R, Name.c_str(), V);
    Put(*R, "AbodeOrderRoomLinkId", RoomId);
    Annul(*R);
    // The place's lines hang under a row of its own.
    if (!Rooms->Apply()) return false;
    CopyId = ValueOf(R, BookField::Id);
  }
  if (!Places->New()) return false;
  Put(*P, BookField::AbodeOrderId, Get(Place, BookField::AbodeOrderId));
  Put(*P, BookField::AbodeOrderRoomId, CopyId);
  for (const char* Name : {"IsAdditional", "TouristTypeId", "TouristId", "IsMain"}) Put(*P, Name, Get(Place, Name));
  Put(*P, "IsAvoided", Variant(false));
  Annul(*P);
  Put(*P, "NeedHistoryLog", Variant(false));
  if (!Places->Apply()) return false;
  PlaceId = ValueOf(P, BookField::Id);
  for (const TLine& L : PlacePackets) {
    if (!Packets->New()) return false;
    TDataSet* Pd = Packets->GetDataSet();
    for (const char* Name : {"AbodePacketId", "BeginDate", "EndDate", "OrderAmount", "IsAvoided", "AvoidanceDateTime", "ClasterState"})
      if (TField* F = Pd->FindField(Name)) F->SetValue(Get(L.Row, Name));
    for (const auto& [Name, V] : L.Confirmation) Put(*Pd, Name.c_str(), V);
    Annul(*Pd);
    Put(*Pd, "NeedHistoryLog", Variant(false));
    if (!Packets->Apply()) return false;
  }
  for (const TLine& L : PlaceServices) {
    if (!TouristServices->New()) return false;
    TDataSet* Sd = TouristServices->GetDataSet();
    WriteRow(*Sd, L.Row, {BookField::AbodeOrderRoomId, BookField::AbodeOrderPlaceId, BookField::AbodeOrderPacketId,
                          BookField::IsConfirmed, BookField::ConfirmationDateTime});
    Put(*Sd, "AbodeOrderRoomId", CopyId);
    for (const auto& [Name, V] : L.Confirmation) Put(*Sd, Name.c_str(), V);
    Annul(*Sd);
    Put(*Sd, "NeedHistoryLog", Variant(false));
    if (!TouristServices->Apply()) return false;
  }
  if (Places->IsEditing() && !Places->Apply()) return false;
  // The copy keeps what it took, a new one as well (cancelling its edit would drop the place).
  if (Rooms->IsEditing() && !Rooms->Apply()) return false;
  return true;
}

bool TvkoOrderBookAbodeOrderEditBox::DeleteNonStandardPlace() {
  TOwnRowChange Own(*this);
  TpulCustomDataFrame *Rooms = RoomFrame(), *Places = PlaceFrame(), *Packets = PacketFrame(),
                      *TouristServices = TouristServiceFrame();
  auto* R = Rooms ? dynamic_cast<TpulCustomClientDataSet*>(Rooms->GetDataSet()) : nullptr;
  if (!Order() || !R || !HasCurrentRow(Rooms) || !HasCurrentRow(Places) || !Packets || !TouristServices) return false;
  TDataSet* P = Places->GetDataSet();
  const Variant RoomId = ValueOf(R, BookField::Id), PlaceId = ValueOf(P, BookField::Id);
  if (!OrderEditing() && !GetDataFrame()->Edit()) return false;
  for (TpulCustomDataFrame* F : {TouristServices, Packets, Places, Rooms})
    if (F->IsEditing() && !F->Apply()) return false;
  if (!R->Locate(BookField::Id, RoomId, 0) || !P->Locate(BookField::Id, PlaceId, 0)) return false;
  const int32_t Point = R->SavePoint();
  const bool WasInternal = InternalChange;
  InternalChange = true;
  // The rooms view stays on the room while its copy is made and annulled.
  R->DisableControls();
  auto Undo = [&] {
    for (TpulCustomDataFrame* F : {TouristServices, Packets, Places, Rooms})
      if (F->IsEditing()) F->Cancel();
    if (R->SavePoint() != Point) R->SetSavePoint(Point);
    InternalChange = WasInternal;
    R->EnableControls();
    R->Locate(BookField::Id, RoomId, 0);
    P->Locate(BookField::Id, PlaceId, 0);
    RefreshViews();
  };
  try {
    Variant CopyId, CopyPlaceId;
    bool Stored = false;
    if (!CopyPlaceForAnnulment(CopyId, CopyPlaceId, Stored)) throw EAbort();
    if (!R->Locate(BookField::Id, CopyId, 0)) throw EAbort();
    if (Stored) {
      // A copy the server knows is annulled there, with its penalties. One annulled already (by an
      // earlier deletion) annuls the lines of the place it takes now: annulling the room again
      // left them live and answered success.
      TpulRestoreValue<bool> Running(AvoidInProgress, true);
      const auto A = Access();
      bool Annulled = false;
      if (!VarToBoolDef(ValueOf(R, BookField::IsAvoided), false)) {
        Annulled = AvoidAbodeOrderRoom(Rooms, IsAgencyOwnSupplier(), dynamic_cast<IvkoCDSLookup*>(A.get()));
      } else if (P->Locate(BookField::Id, CopyPlaceId, 0)) {
        const int32_t Invoice = GetOrderInvoiceState();
        const bool Invoiced = Invoice >= 3 && Invoice <= 8;
        Annulled = AnnulPlaceLines(
            [Invoiced](TpulCustomDataFrame* F) {
              const Variant Confirmed = ValueOf(F->GetDataSet(), BookField::IsConfirmed);
              return Invoiced || VarIsEmptyValue(Confirmed) || VarToBoolDef(Confirmed, false);
            },
            true, OrderBookNowUTC());
      }
      for (TpulCustomDataFrame* F : {TouristServices, Packets, Places, Rooms})
        if (Annulled && F->IsEditing()) Annulled = F->Apply();
      if (!Annulled) throw EAbort();
      // Nothing of the place may stay live in the copy.
      if (!R->Locate(BookField::Id, CopyId, 0) || !VarToBoolDef(ValueOf(R, BookField::IsAvoided), false) ||
          !P->Locate(BookField::Id, CopyPlaceId, 0) || !PlaceLinesAnnulled()) {
        ReportError("Строки места не аннулированы в копии номера: место не удалено");
        throw EAbort();
      }
    }
    if (!R->Locate(BookField::Id, RoomId, 0) || !P->Locate(BookField::Id, PlaceId, 0)) throw EAbort();
    if (!Places->Delete()) throw EAbort();
    if (Rooms->IsEditing() && !Rooms->Apply()) throw EAbort();
  } catch (const EAbort&) {
    Undo();
    return false;
  } catch (...) {
    Undo();
    throw;
  }
  InternalChange = WasInternal;
  R->Locate(BookField::Id, RoomId, 0);
  R->EnableControls();
  RefreshViews();
  UpdateReservedState();
  return true;
}

namespace {

// A data source over a lookup that goes with its owner (an editor item of the box).
class TvkoOwnedDataSource : public QObject {
public:
  TvkoOwnedDataSource(QObject* Owner, TDataSet& DataSet) : QObject(Owner) { FSource.SetDataSet(&DataSet); }
  ~TvkoOwnedDataSource() override { FSource.SetDataSet(nullptr); }
  TDataSource* Source() { return &FSource; }

private:
  TDataSource FSource;
};

bool RowTrue(const TgarGridDBDataController* Ctl, int R, const char* Field) {
  return VarToBoolDef(GridFieldValue(Ctl, R, Field), false);
}

// The space bar on the rooms view's focused non-standard placing cell.
class TvkoSpaceKeyFilter : public QObject {
public:
  TvkoSpaceKeyFilter(QObject* Parent, std::function<bool()> OnSpace) : QObject(Parent), FOnSpace(std::move(OnSpace)) {}
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Space && FOnSpace())
      return true;
    return QObject::eventFilter(Watched, Event);
  }

private:
  std::function<bool()> FOnSpace;
};

}  // namespace

bool TvkoOrderBookAbodeOrderEditBox::ToggleNonStandardRoomPlacing() {
  TOwnRowChange Own(*this);
  TpulCustomDataFrame* Rooms = RoomFrame();
  if (!Order() || !HasCurrentRow(Rooms)) return false;
  if (!OrderEditing() && !GetDataFrame()->Edit()) return false;
  if (!HasRight("asoAbodeOrderNonStandardService")) return false;
  TDataSet* R = Rooms->GetDataSet();
  const bool NonStandard = VarToBoolDef(ValueOf(R, "IsNonStandardRoomPlacing"), false);
  if (!NonStandard) {
    if (!ConfirmWarning("Нестандартный вариант размещения будет требовать подтверждения. Продолжить?")) return false;
    MarkIgnoreConfirmValidation();
  }
  const Variant Placing = ValueOf(R, BookField::RoomPlacingId);
  if (!Rooms->Edit()) return false;
  Put(*R, BookField::RoomPlacingName_multilanguage, Variant::Null());
  if (!NonStandard) {
    // The name the placing had, in the user's language, for him to change.
    std::u16string Text;
    if (TpulCustomClientDataSet* Lookup = FindVkcLookup("cdsRoomPlacingLookup"); Lookup && !VarIsEmptyValue(Placing)) {
      if (!Lookup->Active()) Lookup->Open();
      GetReferenceName(Lookup, Placing, VkcCurrentLanguage(), true, "Name_MultiLanguage", "ShortName", Text);
    }
    if (Text.empty()) Text = u"Нестандартный вариант размещения";
    Variant Name;
    SetMLText(Name, VkcCurrentLanguage(), Text);
    Put(*R, BookField::RoomPlacingName_multilanguage, Name);
    Put(*R, BookField::RoomPlacingId, Variant::Null());
    Put(*R, BookField::IsConfirmed, Variant(false));
    Put(*R, BookField::PricePerRoom, Variant(false));
    Put(*R, BookField::ConfirmationDateTime, Variant::Null());
  }
  if (!Rooms->Apply()) return false;
  RefreshViews();
  return true;
}

void TvkoOrderBookAbodeOrderEditBox::InstallNonStandardPlacingColumn() {
  TgarGridDBTableView* View = gbvVko_abodeorderroom;
  TgarGridColumn* C = View->AddColumn("IsNonStandardRoomPlacing", View->objectName().toStdString() + "IsNonStandardRoomPlacing");
  C->Caption = "Н";
  C->Width = 28;
  C->Editing = false;  // toggled by the box, not typed
  C->EditKind = ekCheck;
  C->OnGetHint = [](const TgarGridDBDataController* Ctl, int R) {
    return VarToBoolDef(GridFieldValue(Ctl, R, "IsNonStandardRoomPlacing"), false)
               ? std::string("Нестандартный вариант размещения")
               : std::string("Для создания нестандартного варианта размещения нажмите здесь");
  };
  gbvVko_abodeorderroomIsNonStandardRoomPlacing = C;
  InstallCurrentRoomPlacingColumn();
  View->MoveColumn(C, View->VisibleIndexOf(gbvVko_abodeorderroomCurrentRoomPlacing));
  auto Toggle = [this] {
    try {
      ToggleNonStandardRoomPlacing();
    } catch (const EAbort&) {
    } catch (const std::exception& E) {
      ReportError(E.what());
    }
  };
  connect(View, &QAbstractItemView::clicked, this, [this, View, C, Toggle](const QModelIndex& Index) {
    if (View->ColumnAtVisibleIndex(Index.column()) != C) return;
    // A priced room changes its placing only for who may change costs (told otherwise).
    if (!CanChangePricedRoom(true)) return;
    // After the click has done with the view.
    QMetaObject::invokeMethod(this, Toggle, Qt::QueuedConnection);
  });
  View->installEventFilter(new TvkoSpaceKeyFilter(this, [View, C, Toggle] {
    if (View->FocusedColumn() != C) return false;
    Toggle();
    return true;
  }));
}

void TvkoOrderBookAbodeOrderEditBox::InstallCurrentRoomPlacingColumn() {
  TgarGridDBTableView* View = gbvVko_abodeorderroom;
  auto* Ctl = View->DataController();
  TgarGridColumn* Id = nullptr;
  for (int I = 0; I < Ctl->ColumnCount() && !Id; ++I)
    if (Ctl->Column(I)->FieldName == BookField::RoomPlacingId) Id = Ctl->Column(I);
  TgarGridColumn* Name = View->AddColumn(BookField::RoomPlacingName_multilanguage,
                                         View->objectName().toStdString() + BookField::RoomPlacingName_multilanguage);
  Name->Editing = false;
  TgarGridColumn* C = View->AddColumn("", View->objectName().toStdString() + "CurrentRoomPlacing");
  C->Caption = "Вариант размещения";
  C->Width = 300;
  // The cell holds the room's placing, or the name of its non-standard one.
  C->OnGetUnboundValue = [](TgarGridDBDataController* Ctl, int R) {
    return RowTrue(Ctl, R, "IsNonStandardRoomPlacing") ? GridFieldValue(Ctl, R, BookField::RoomPlacingName_multilanguage)
                                                       : GridFieldValue(Ctl, R, BookField::RoomPlacingId);
  };
  // A standard placing reads as the placing's column reads it.
  C->OnGetDisplayText = [IdText = Id ? Id->OnGetDisplayText : nullptr](const TgarGridDBDataController* Ctl, int R) {
    if (!RowTrue(Ctl, R, "IsNonStandardRoomPlacing")) return IdText ? IdText(Ctl, R) : std::string();
    const Variant Text = GridFieldValue(Ctl, R, BookField::RoomPlacingName_multilanguage);
    return VarIsEmptyValue(Text) ? std::string() : WideToUtf8(GetMLText(Text, VkcCurrentLanguage()));
  };
  C->OnGetProperties = [this](const TgarGridDBDataController* Ctl, int R) -> TgarEditProperties* {
    return RowTrue(Ctl, R, "IsNonStandardRoomPlacing") ? RoomPlacingNameProperties() : RoomPlacingLookupProperties();
  };
  // A room not yet told standard or not (a new row) and an annulled room keep their placing.
  C->OnCanEditRecord = [](const TgarGridDBDataController* Ctl, int R) {
    return !VarIsEmptyValue(GridFieldValue(Ctl, R, "IsNonStandardRoomPlacing")) && !RowTrue(Ctl, R, BookField::IsAvoided);
  };
  // Written once the cell's editor has closed: the placing change rebuilds the room's rows.
  C->OnSetUnboundValue = [this](TgarGridDBDataController* Ctl, int R, const Variant& Value) {
    const bool NonStandard = RowTrue(Ctl, R, "IsNonStandardRoomPlacing");
    // The room typed in, by its id: by the time the change runs the grid may have put the rooms
    // back on the row it focuses.
    const Variant RoomId = GridFieldValue(Ctl, R, BookField::Id);
    Ctl->LocateRecord(R);
    QMetaObject::invokeMethod(this, [this, NonStandard, Value, RoomId] {
      try {
        TDataSet* Rooms = RoomFrame() ? RoomFrame()->GetDataSet() : nullptr;
        if (!Rooms || !Rooms->Active() ||
            (!VarSameValues(ValueOf(Rooms, BookField::Id), RoomId) && !Rooms->Locate(BookField::Id, RoomId, 0)))
          return;
        if (NonStandard) {
          RenameNonStandardRoomPlacing(Value);
        } else {
          std::string Error;
          if (!ChangeRoomPlacing(Value, Error) && !Error.empty()) ReportError(Error);
        }
      } catch (const EAbort&) {
      } catch (const std::exception& E) {
        ReportError(E.what());
      }
      RefreshViews();
    }, Qt::QueuedConnection);
  };
  gbvVko_abodeorderroomCurrentRoomPlacing = C;
  if (Id) View->MoveColumn(C, View->VisibleIndexOf(Id));
  for (TgarGridColumn* Hidden : {Id, Name})
    if (Hidden) View->SetColumnVisible(Hidden, false);
}

bool TvkoOrderBookAbodeOrderEditBox::RenameNonStandardRoomPlacing(const Variant& Name) {
  TpulCustomDataFrame* Rooms = RoomFrame();
  if (!HasCurrentRow(Rooms) || !VarToBoolDef(ValueOf(Rooms->GetDataSet(), "IsNonStandardRoomPlacing"), false)) return false;
  if (!OrderEditing() && !GetDataFrame()->Edit()) return false;
  if (!Rooms->Edit()) return false;
  Put(*Rooms->GetDataSet(), BookField::RoomPlacingName_multilanguage, Name);
  return Rooms->Apply();
}

TgarEditProperties* TvkoOrderBookAbodeOrderEditBox::RoomPlacingNameProperties() {
  if (!FRoomPlacingName) {
    FRoomPlacingName = new TgarMultiLanguageEditProperties(this);
    FRoomPlacingName->setObjectName(QStringLiteral("erRoomPlacingNameMultilanguage"));
  }
  return FRoomPlacingName;
}

TgarEditProperties* TvkoOrderBookAbodeOrderEditBox::RoomPlacingLookupProperties() {
  if (FRoomPlacingLookup) return FRoomPlacingLookup->Properties();
  TpulCustomClientDataSet* Placings = FindVkcLookup("cdsRoomPlacingLookup");
  if (!Placings) return nullptr;
  // The box's own item over the placings, set as the common one is: its list offers only what the
  // order's set allows.
  FRoomPlacingLookup = new TvkcEditRepositoryLookupComboBoxItem(this);
  FRoomPlacingLookup->setObjectName(QStringLiteral("erRoomPlacingLookup"));
  TvkcLookupComboBoxProperties* P = FRoomPlacingLookup->GetProperties();
  TvkcCommonRepository* Repository = FindVkcRepository();
  if (TvkcLookupComboBoxProperties* Common = Repository ? Repository->LookupProperties("erRoomPlacingLookup") : nullptr) {
    P->Assign(*Common);
  } else {
    auto* Source = new TvkoOwnedDataSource(FRoomPlacingLookup, *Placings);
    P->SetKeyFieldNames("Id");
    P->SetListFieldNames("ShortName;Name_multilanguage");
    P->SetListFieldIndex(1);
    P->SetListSource(Source->Source());
  }
  RegisterLookupItemFilter(FRoomPlacingLookup, [this](const TgarCustomEdit*, const TgarGridDBDataController* List, int Record) {
    TField* F = List->DataSet() ? List->DataSet()->FindField("Id") : nullptr;
    return F && RoomPlacingOffered(List->GetFieldValue(Record, F));
  });
  return FRoomPlacingLookup->Properties();
}

bool TvkoOrderBookAbodeOrderEditBox::RoomPlacingOffered(const Variant& Placing) {
  TDataSet* D = Order();
  const Variant Set = ValueOf(D, BookField::HotelSetId);
  if (VarIsEmptyValue(Set) || VarIsEmptyValue(Placing)) return false;
  const double Begin = VarToFloatOrZero(ValueOf(D, BookField::BeginDate)), End = VarToFloatOrZero(ValueOf(D, BookField::EndDate));
  const double First = std::floor(Begin);
  return HotelSetLoader().CheckRoomPlacingPeriod(Set, Begin, End, ValueOf(D, BookField::RoomCategoryId), Placing, First,
                                                 First + VarToIntDef(ValueOf(D, BookField::OrderAmount), 1) - 1);
}
