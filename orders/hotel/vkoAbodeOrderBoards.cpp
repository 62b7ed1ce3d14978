// The accommodation box's packet and service boards: the current place's packets, its tourist's
// services and the current room's services are chosen as runs of days on a cluster board in the
// date grid selection dialog; the hotel set gives the board its rows and the days each may be
// ordered, the box's lines give the runs it starts with, and the runs the user confirms replace
// the lines of the level.
#include "orders/hotel/vkoAbodeOrderEditBx.h"
#include "orders/hotel/vkoAbodeOrderBoards_p.h"

#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "boards/clusters/vkcDataSetStructInfo.h"
#include "boards/dialogs/vkcAbodeResourceTouristListDlg.h"
#include "boards/dialogs/vkcDateGridSelectionDlg.h"
#include "clientdata/pulDBClient.h"
#include "clientdata/pulDataFrame.h"
#include "controls/pulDialogs.h"
#include "tourism/hotelset/vkcHotelSetLoad.h"
#include "orders/hotel/vkoAbodeOrderStopSale.h"
#include "orders/hotel/vkoNestedRows.h"
#include "orders/model/vkoAbodeOrderHelpers.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookIntf.h"
#include "orders/model/vkoOrderBookModelStartup.h"
#include "orders/verify/vkoOrderBookAvoidanceDm.h"
#include "orders/model/vkoDocumentNumbers.h"
#include "orders/model/vkoFieldShortcuts.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonClientClasses.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcTextUtils.h"
#include "protocol/protOrderBookData.h"

namespace BookField = protOrderBook::Field;

namespace {

using vko_fields::ValueOf;
using vko_fields::Editing;

using vko_fields::Put;

// A lookup record's name in the user's language (its multi-language name, else its name); the id
// when the lookup lacks it.
std::string NameOf(const char* Lookup, const Variant& Id) {
  TpulCustomClientDataSet* L = FindVkcLookup(Lookup);
  if (!L || VarIsEmptyValue(Id)) return VarToStr(Id);
  if (!L->Active()) L->Open();
  const char* NameField = L->FindField("Name_MultiLanguage") ? "Name_MultiLanguage" : "Name";
  if (!L->FindField(NameField)) return VarToStr(Id);
  return GetReferenceRecordDisplayName(*L, Id, VkcCurrentLanguage(), true, NameField);
}

// The order box as the dialog's data provider for one board kind, and the hotel set's checks of
// the board's tourist list (the box's evaluator, loaded for the order's stay).
class TAbodeBoardProvider : public IvkcDateGridResourceDataProvider, public IvkcHotelSetLoadBoxTools {
public:
  TAbodeBoardProvider(TvkoOrderBookAbodeOrderEditBox& Box, int32_t Kind) : FBox(Box), FKind(Kind) {}
  void FillBoardData(TvkcResourceLoadBoxParams& Params, TgarCustomClientDataSet& Lines,
                     TgarCustomClientDataSet& Cells) override {
    auto* P = dynamic_cast<TvkcAbodeLoadBoxParams*>(&Params);
    if (!P) throw Exception("InvalidLoadBoxParams");
    FBox.FillBoardData(FKind, *P, Lines, Cells);
  }
  void PrepareBoardSelection(TvkcResourceLoadBoxParams&, TgarCustomClientDataSet& Clusters) override {
    FBox.PrepareBoardSelection(FKind, Clusters);
  }
  void ApplyBoardSelection(TvkcResourceLoadBoxParams& Params, TgarCustomClientDataSet& Clusters) override {
    // The rooms and places ticked in the tourist list take the runs too.
    auto* P = dynamic_cast<TvkcAbodeLoadBoxParams*>(&Params);
    TDataSet* Rooms = P ? P->RoomsDataSet : nullptr;
    // A declined question or a refused row: the dialog has closed, the lines stay as they were.
    if (FKind == TvkoOrderBookAbodeOrderEditBox::bkPackets) Applied = FBox.ApplyPacketBoardResult(Clusters, Rooms);
    else
      Applied = FBox.ApplyServiceBoardResult(Clusters, FKind == TvkoOrderBookAbodeOrderEditBox::bkTouristServices, Rooms);
  }
  bool Applied = false;

  // The checks answer for the stay (period begin and end); the run's own days do not change them.
  bool CheckAbodePacketForRoomPlacing(const Variant& HotelSetId, const Variant& PeriodBegin, const Variant& PeriodEnd,
                                      const Variant& AbodePacketId, const Variant& RoomCategoryId,
                                      const Variant& RoomPlacingId, double, double, int32_t) override {
    return FBox.HotelSetLoader().CheckAbodePacketForRoomPlacing(HotelSetId, VarToFloatOrZero(PeriodBegin),
                                                               VarToFloatOrZero(PeriodEnd), RoomPlacingId,
                                                               RoomCategoryId, AbodePacketId);
  }
  bool CheckServiceOrder(const Variant& HotelSetId, const Variant& PeriodBegin, const Variant& PeriodEnd,
                         const Variant& RoomPlacingId, const Variant& RoomCategoryId, const Variant& ServiceId, double,
                         double, int32_t) override {
    return FBox.HotelSetLoader().CheckServiceOrder(HotelSetId, VarToFloatOrZero(PeriodBegin),
                                                  VarToFloatOrZero(PeriodEnd), ServiceId, RoomCategoryId,
                                                  RoomPlacingId);
  }
  bool CheckAbodePacket(const Variant& HotelSetId, const Variant& PeriodBegin, const Variant& PeriodEnd,
                        const Variant& RoomCategoryId, const Variant& AbodePacketId, const Variant& RoomPlacingId,
                        int32_t TouristTypeId, double, double, int32_t) override {
    return FBox.HotelSetLoader().CheckAbodePacketPeriod(HotelSetId, VarToFloatOrZero(PeriodBegin),
                                                       VarToFloatOrZero(PeriodEnd), RoomPlacingId, RoomCategoryId,
                                                       Variant(TouristTypeId), AbodePacketId);
  }
  bool CheckServicePeriod(const Variant& HotelSetId, const Variant& PeriodBegin, const Variant& PeriodEnd,
                          const Variant& RoomPlacingId, const Variant& RoomCategoryId, const Variant& TouristTypeId,
                          const Variant& ServiceId, double, double, const Variant& Packets, int32_t) override {
    return FBox.HotelSetLoader().CheckServicePeriod(HotelSetId, VarToFloatOrZero(PeriodBegin),
                                                   VarToFloatOrZero(PeriodEnd), ServiceId, TouristTypeId,
                                                   RoomCategoryId, RoomPlacingId, Packets);
  }

private:
  TvkoOrderBookAbodeOrderEditBox& FBox;
  int32_t FKind;
};

// A day run of a line: its first day and its days (the amount of a daily line, else the days it spans).
void LineRun(TDataSet& Line, double& FirstDay, int32_t& Days) {
  FirstDay = std::floor(VarToFloatOrZero(ValueOf(&Line, BookField::BeginDate)));
  const Variant End = ValueOf(&Line, BookField::EndDate);
  Days = VarIsEmptyValue(End) ? std::max(1, VarToIntOrZero(ValueOf(&Line, BookField::OrderAmount)))
                              : std::max(1, int32_t(std::floor(VarToFloatOrZero(End)) - FirstDay) + 1);
}

}  // namespace

Variant AbodePacketRuns(TDataSet& Lines) {
  auto Runs = CreateAbodeClasterDataSet(0);
  for (Lines.First(); !Lines.Eof(); Lines.Next()) {
    if (VarToBoolDef(ValueOf(&Lines, BookField::IsAvoided), false)) continue;
    double First = 0;
    int32_t Days = 1;
    LineRun(Lines, First, Days);
    Runs->Append();
    Put(*Runs, "AbodePacketId", ValueOf(&Lines, BookField::AbodePacketId));
    Put(*Runs, "BeginDate", Variant(TDateTime(First)));
    Put(*Runs, "EndDate", Variant(TDateTime(First + Days - 1)));
    Put(*Runs, "OrderAmount", Variant(Days));
    Runs->Post();
  }
  return Runs->IsEmpty() ? Variant::Null() : Runs->Data();
}

namespace {

// The rooms (room level) or places the board's runs go to: those ticked in the board's rooms
// dataset (the board's own among them), as room and place ids.
std::vector<std::pair<Variant, Variant>> TickedTargets(TDataSet& Rooms, bool PlaceLevel) {
  std::vector<std::pair<Variant, Variant>> Targets;
  auto* Nested = dynamic_cast<TDataSetField*>(Rooms.FindField("PlaceDataSet"));
  TDataSet* Places = Nested ? Nested->NestedDataSet() : nullptr;
  auto Ticked = [](TDataSet& D) { return D.FindField("EntryPoint") && VarToBoolDef(D.FieldByName("EntryPoint")->Value(), false); };
  const TBookmark Mark = Rooms.GetBookmark();
  for (Rooms.First(); !Rooms.Eof(); Rooms.Next()) {
    if (!PlaceLevel) {
      if (Ticked(Rooms)) Targets.emplace_back(ValueOf(&Rooms, BookField::Id), Variant::Null());
      continue;
    }
    if (Places && Places->Active())
      for (Places->First(); !Places->Eof(); Places->Next())
        if (Ticked(*Places)) Targets.emplace_back(ValueOf(&Rooms, BookField::Id), ValueOf(Places, BookField::Id));
  }
  if (Rooms.BookmarkValid(Mark)) Rooms.GotoBookmark(Mark);
  return Targets;
}

// The full name of a packet or service for a board's row (its short name, else its id).
std::string FullNameOf(const char* Lookup, const Variant& Id) {
  TpulCustomClientDataSet* L = FindVkcLookup(Lookup);
  if (!L || VarIsEmptyValue(Id)) return VarToStr(Id);
  TpulClientDataSet Clone;
  Clone.CloneCursor(L, true);
  if (!Clone.Locate(BookField::Id, Id, 0)) return VarToStr(Id);
  if (TField* F = Clone.FindField("Name_MultiLanguage"); F && !F->IsNull()) {
    try {
      const std::string Text = WideToUtf8(GetMLText(F->Value(), VkcCurrentLanguage()));
      if (!Text.empty()) return Text;
    } catch (const std::exception&) {
    }
  }
  return NameOf(Lookup, Id);
}

// The board's rows get the names its first column shows.
void NameBoardRows(TgarCustomClientDataSet& Lines, const char* KeyField, const char* Lookup) {
  for (Lines.First(); !Lines.Eof(); Lines.Next()) {
    Lines.Edit();
    Lines.FieldByName(BookField::Name)->SetAsString(FullNameOf(Lookup, Lines.FieldByName(KeyField)->Value()));
    Lines.Post();
  }
  Lines.First();
}

// A cell layout's lines with the column of names the board frames show.
template <class Layout>
void CreateBoardDataSets(TgarCustomClientDataSet& Lines, TgarCustomClientDataSet& Cells) {
  CreateDataSets<Layout>(&Lines, &Cells);
  Lines.Close();
  Lines.FieldDefs().Add("Name", ftString, 255);
  Lines.CreateDataSet();
}

}  // namespace

void TvkoOrderBookAbodeOrderEditBox::CopyRoom(TvkcAbodeLoadBoxParams& Params, TgarCustomClientDataSet& RoomsData,
                                              bool WithPlace) {
  TpulCustomDataFrame *Rooms = RoomFrame(), *Places = PlaceFrame();
  auto* R = dynamic_cast<TpulCustomClientDataSet*>(Rooms->GetDataSet());
  if (!R) return;
  // The order's own rooms: a reset clone would walk the rooms of every order of the book.
  TvkoClone OrderRooms(*R);
  TDataSet& Clone = *OrderRooms;
  auto* PlaceRows = dynamic_cast<TDataSetField*>(RoomsData.FindField("PlaceDataSet"));
  TDataSet* PlaceData = PlaceRows ? PlaceRows->NestedDataSet() : nullptr;
  int32_t Position = 0;
  for (Clone.First(); !Clone.Eof(); Clone.Next()) {
    ++Position;
    if (VarToBoolDef(ValueOf(&Clone, BookField::IsAvoided), false)) continue;
    const bool Current = VarSameValues(ValueOf(&Clone, BookField::Id), Params.RoomId);
    RoomsData.Append();
    Put(RoomsData, "Id", ValueOf(&Clone, BookField::Id));
    Put(RoomsData, "RoomName", Variant(FormatDesiredRoomText(ValueOf(&Clone, BookField::DesiredRoomNumber), Variant(Position))));
    Put(RoomsData, "RoomPlacingId", ValueOf(&Clone, BookField::RoomPlacingId));
    Put(RoomsData, "PricePerRoom", ValueOf(&Clone, BookField::PricePerRoom));
    Put(RoomsData, "EntryPoint", Variant(Current));
    RoomsData.Post();
    // The room's places, read through the room's own nested rows.
    auto* Nested = dynamic_cast<TDataSetField*>(Clone.FindField(BookField::vko_AbodeOrderPlace));
    if (!Nested || !PlaceData) continue;
    TpulClientDataSet RoomPlaces;
    RoomPlaces.SetDataSetField(Nested);
    RoomPlaces.Open();
    RoomsData.Edit();
    for (RoomPlaces.First(); !RoomPlaces.Eof(); RoomPlaces.Next()) {
      PlaceData->Append();
      Put(*PlaceData, "MasterId", ValueOf(&Clone, BookField::Id));
      Put(*PlaceData, "Id", ValueOf(&RoomPlaces, BookField::Id));
      Put(*PlaceData, "TouristId", ValueOf(&RoomPlaces, BookField::TouristId));
      Put(*PlaceData, "TouristName", Variant(TouristName(ValueOf(&RoomPlaces, BookField::TouristId))));
      Put(*PlaceData, "TouristTypeId", ValueOf(&RoomPlaces, BookField::TouristTypeId));
      Put(*PlaceData, "EntryPoint", Variant(WithPlace && Current && VarSameValues(ValueOf(&RoomPlaces, BookField::Id), Params.PlaceId)));
      // The place's packets decide what its tourist list may give it.
      if (auto* PacketRows = dynamic_cast<TDataSetField*>(RoomPlaces.FindField(BookField::vko_AbodeOrderPacket))) {
        TpulClientDataSet PlacePackets;
        PlacePackets.SetDataSetField(PacketRows);
        PlacePackets.Open();
        Put(*PlaceData, "PlacePacketBlob", AbodePacketRuns(PlacePackets));
        PlacePackets.Close();
        PlacePackets.SetDataSetField(nullptr);
      }
      PlaceData->Post();
    }
    RoomsData.Post();
    RoomPlaces.Close();
    RoomPlaces.SetDataSetField(nullptr);
  }
  (void)Places;
  Params.SetRoomsDataSet(&RoomsData);
}

std::unique_ptr<TvkcAbodeLoadBoxParams> TvkoOrderBookAbodeOrderEditBox::CreateBoardParams(int32_t Kind) {
  TDataSet* D = Order();
  TpulCustomDataFrame *Rooms = RoomFrame(), *Places = PlaceFrame();
  if (!D || !Rooms || !Places || !Rooms->GetDataSet()->Active() || Rooms->GetDataSet()->IsEmpty()) return nullptr;
  if (VarIsEmptyValue(ValueOf(D, BookField::BeginDate)) || VarIsEmptyValue(ValueOf(D, BookField::EndDate))) return nullptr;
  auto P = std::make_unique<TvkcAbodeLoadBoxParams>(ValueOf(D, BookField::BeginDate), 0, ValueOf(D, BookField::EndDate));
  TDataSet* R = Rooms->GetDataSet();
  TDataSet* Pl = Places->GetDataSet();
  P->HotelSetId = ValueOf(D, BookField::HotelSetId);
  P->RoomCategoryId = ValueOf(D, BookField::RoomCategoryId);
  P->RoomId = ValueOf(R, BookField::Id);
  P->RoomPlacingId = ValueOf(R, BookField::RoomPlacingId);
  P->PricePerRoom = VarToBoolDef(ValueOf(R, BookField::PricePerRoom), false);
  const bool WithPlace = Kind != bkRoomServices && Pl->Active() && !Pl->IsEmpty();
  P->PlaceId = WithPlace ? ValueOf(Pl, BookField::Id) : Variant::Null();
  P->TouristTypeId = WithPlace ? ValueOf(Pl, BookField::TouristTypeId) : Variant::Null();
  P->Invoiced = GetOrderInvoiceState() >= 3;
  P->DeleteNecessaryRight = HasRight("asoOrderBookDeleteNecessaryService");
  P->CanChange = OrderEditing() || GetDataFrame()->GetDataSet()->State() == dsBrowse;
  P->ApplyCheckTimes = [this](const Variant& Set, TgarDate& B, TgarDate& E) {
    TDataSet* O = Order();
    TvkcHotelSetLoad& L = HotelSetLoader();
    if (L.LoadHotelSet(Set, VarToFloatOrZero(ValueOf(O, BookField::BeginDate)), VarToFloatOrZero(ValueOf(O, BookField::EndDate))))
      L.ApplyCheckTimes(B, E);
  };
  return P;
}

void TvkoOrderBookAbodeOrderEditBox::FillBoardData(int32_t Kind, TvkcAbodeLoadBoxParams& Params,
                                                   TgarCustomClientDataSet& Lines, TgarCustomClientDataSet& Cells) {
  TDataSet* D = Order();
  TvkcHotelSetLoad& L = HotelSetLoader();
  const double Begin = std::floor(VarToFloatOrZero(ValueOf(D, BookField::BeginDate))) - Params.AdditionalDays;
  const double End = std::floor(VarToFloatOrZero(ValueOf(D, BookField::EndDate))) + Params.AdditionalDays;
  if (!L.LoadHotelSet(Params.HotelSetId, VarToFloatOrZero(ValueOf(D, BookField::BeginDate)), VarToFloatOrZero(ValueOf(D, BookField::EndDate))))
    throw Exception("Не найден набор услуг объекта размещения");
  if (Kind == bkPackets) {
    CreateBoardDataSets<TvkcAbodePacketCellInfo>(Lines, Cells);
    L.FillPacketAvailabilityBoard(Params.HotelSetId, Begin, End, Cells, Lines, Params.RoomCategoryId,
                                  Params.RoomPlacingId, Params.TouristTypeId);
    NameBoardRows(Lines, "AbodePacketId", "cdsAbodePacketLookup");
    return;
  }
  CreateBoardDataSets<TvkcAbodeServiceCellInfo>(Lines, Cells);
  // The place's packets decide which services it may order (those limited to packets).
  // (the place's packets as runs, the way a place keeps them).
  Variant Packets = Variant::Null();
  if (Kind == bkTouristServices)
    if (TpulCustomDataFrame* F = PacketFrame(); F && F->GetDataSet()->Active())
      if (auto* P = dynamic_cast<TpulCustomClientDataSet*>(F->GetDataSet())) {
        // The place's own packets (a reset clone would walk those of every place).
        TvkoClone Clone(*P);
        Packets = AbodePacketRuns(*Clone);
      }
  L.FillServiceAvailabilityBoard(Params.HotelSetId, Begin, End, Cells, Lines, Params.RoomCategoryId,
                                 Params.RoomPlacingId, Params.TouristTypeId, Packets);
  NameBoardRows(Lines, "ServiceId", "cdsServiceLookup");
}

void TvkoOrderBookAbodeOrderEditBox::PrepareBoardSelection(int32_t Kind, TgarCustomClientDataSet& Clusters) {
  TpulCustomDataFrame* F = Kind == bkPackets ? PacketFrame() : Kind == bkTouristServices ? TouristServiceFrame() : RoomServiceFrame();
  auto* Lines = F ? dynamic_cast<TpulCustomClientDataSet*>(F->GetDataSet()) : nullptr;
  if (!Lines || !Lines->Active()) return;
  // The level's own lines (a reset clone would walk those of every place or room).
  TvkoClone Own(*Lines);
  TDataSet& Clone = *Own;
  for (Clone.First(); !Clone.Eof(); Clone.Next()) {
    if (VarToBoolDef(ValueOf(&Clone, BookField::IsAvoided), false)) continue;
    // Lines of a packet and non-standard services never go to a board.
    if (Kind != bkPackets && (VarIsEmptyValue(ValueOf(&Clone, BookField::ServiceId)) || !VarIsEmptyValue(ValueOf(&Clone, BookField::AbodeOrderPacketId))))
      continue;
    double First = 0;
    int32_t Days = 1;
    LineRun(Clone, First, Days);
    Clusters.Append();
    if (Kind == bkPackets) {
      Put(Clusters, "AbodePacketId", ValueOf(&Clone, BookField::AbodePacketId));
      Put(Clusters, "AbodeOrderPacketId", ValueOf(&Clone, BookField::Id));
    } else {
      Put(Clusters, "ServiceId", ValueOf(&Clone, BookField::ServiceId));
      Put(Clusters, "ServiceTypeId", ValueOf(&Clone, BookField::ServiceTypeId));
      Put(Clusters, "IncludeToVoucher", ValueOf(&Clone, BookField::IncludeToVoucher));
    }
    Put(Clusters, "ServiceLineId", ValueOf(&Clone, BookField::Id));
    Put(Clusters, "BeginDate", Variant(TDateTime(First)));
    Put(Clusters, "EndDate", Variant(TDateTime(First + Days - 1)));
    Put(Clusters, "OrderAmount", Kind == bkPackets ? Variant(Days) : ValueOf(&Clone, BookField::OrderAmount));
    Put(Clusters, "IsConfirmed", ValueOf(&Clone, BookField::IsConfirmed));
    Put(Clusters, "IsNecessary", ValueOf(&Clone, BookField::IsNecessary));
    Put(Clusters, "IsAvoided", Variant(false));
    Put(Clusters, "ClasterState", Variant(int32_t(0)));
    Put(Clusters, "ReadOnly", Variant(VarToBoolDef(ValueOf(&Clone, BookField::IsNecessary), false) &&
                                      !HasRight("asoOrderBookDeleteNecessaryService")));
    Clusters.Post();
  }
}

bool TvkoOrderBookAbodeOrderEditBox::AssignBoard(int32_t Kind) {
  TDataSet* D = Order();
  TpulCustomDataFrame* Rooms = RoomFrame();
  if (!D || !Rooms || RoomCount() == 0) return false;
  if (Kind == bkTouristServices && !VarToBoolDef(ValueOf(PlaceFrame()->GetDataSet(), BookField::IsMain), false)) return false;
  if (!OrderEditing() && !GetDataFrame()->Edit()) return false;
  if (Editing(Rooms->GetDataSet()) && !Rooms->Apply()) return false;
  std::unique_ptr<TvkcAbodeLoadBoxParams> P = CreateBoardParams(Kind);
  if (!P) return false;
  // The rooms of the order and their places, the one the board is for marked.
  std::unique_ptr<TgarCustomClientDataSet> RoomsData = CreateAbodeOrderRoomsDataSet();
  CopyRoom(*P, *RoomsData, Kind != bkRoomServices);
  auto Provider = std::make_shared<TAbodeBoardProvider>(*this, Kind);
  const TvkcFrameFactory Frame = Kind == bkPackets ? FrameClass<TvkcDateGridAbodePacketFrame>()
                                                   : FrameClass<TvkcDateGridAbodeServiceFrame>();
  if (!ExecuteDateGridSelectionDialog(Frame, Provider, P.get())) return false;
  RefreshViews();
  UpdateReservedState();
  return Provider->Applied;
}

bool TvkoOrderBookAbodeOrderEditBox::ConfirmUnconfirmedRuns(TDataSet& Clusters, int32_t Kind) {
  // Runs added on the board that wait for a confirmation are asked about before anything changes:
  // a "no" leaves every line as it was. The runs are the same for every room or place they go to,
  // so each is asked about once.
  bool Unconfirmed = false;
  for (Clusters.First(); !Clusters.Eof(); Clusters.Next()) {
    if (VarIsEmptyValue(ValueOf(&Clusters, BookField::IsConfirmed)) || VarToBoolDef(ValueOf(&Clusters, BookField::IsConfirmed), true) ||
        VarToIntDef(ValueOf(&Clusters, "ClasterState"), 0) != 1)
      continue;
    std::string Question;
    if (Kind == bkPackets) {
      Question = Format("Заказ пакета %s требует подтверждения. Продолжить?",
                        {Variant(NameOf("cdsAbodePacketLookup", ValueOf(&Clusters, BookField::AbodePacketId)))});
    } else {
      const Variant Service = ValueOf(&Clusters, BookField::ServiceId);
      Variant Type = ValueOf(&Clusters, BookField::ServiceTypeId);
      if (VarIsEmptyValue(Type))
        if (TpulCustomClientDataSet* S = FindVkcLookup("cdsServiceLookup")) {
          TpulClientDataSet Clone;
          Clone.CloneCursor(S, true);
          if (Clone.Locate(BookField::Id, Service, 0)) Type = ValueOf(&Clone, BookField::ServiceTypeId);
        }
      Question = Format(Kind == bkRoomServices ? "Заказ услуги на номер %s: %s требует подтверждения. Продолжить?"
                                               : "Заказ услуги на туриста %s: %s требует подтверждения. Продолжить?",
                        {Variant(NameOf("cdsServiceTypeLookup", Type)), Variant(NameOf("cdsServiceLookup", Service))});
    }
    if (!ConfirmWarning(Question)) return false;
    Unconfirmed = true;
  }
  // The user knows that the order will wait for a confirmation.
  if (Unconfirmed) MarkIgnoreConfirmValidation();
  return true;
}

bool TvkoOrderBookAbodeOrderEditBox::ReplaceLines(TpulCustomDataFrame& Frame, TDataSet& Clusters, bool Packets) {
  TOwnRowChange Own(*this);
  TDataSet* Lines = Frame.GetDataSet();
  TvkcHotelSetLoad& L = HotelSetLoader();
  TDataSet* D = Order();
  TDataSet* Room = RoomFrame()->GetDataSet();
  TDataSet* Place = PlaceFrame()->GetDataSet();
  // The lines of the hotel set that the board showed go; non-standard and packet services stay.
  auto OnBoard = [&] {
    if (VarToBoolDef(ValueOf(Lines, BookField::IsAvoided), false)) return false;
    return Packets || (!VarIsEmptyValue(ValueOf(Lines, BookField::ServiceId)) && VarIsEmptyValue(ValueOf(Lines, BookField::AbodeOrderPacketId)));
  };
  for (bool Found = true; Found;) {
    Found = false;
    for (Lines->First(); !Lines->Eof(); Lines->Next())
      if (OnBoard()) {
        Found = true;
        break;
      }
    if (Found && !Frame.Delete()) return false;
  }
  // A tourist without a place takes only the packets the set sells to his type.
  const bool NoPlaceTourist = Packets && VarToIntDef(ValueOf(Place, BookField::TouristTypeId), 0) == 2;
  for (Clusters.First(); !Clusters.Eof(); Clusters.Next()) {
    const double First = std::floor(VarToFloatOrZero(ValueOf(&Clusters, BookField::BeginDate)));
    const double Last = VarIsEmptyValue(ValueOf(&Clusters, BookField::EndDate))
                            ? First + std::max(1, VarToIntOrZero(ValueOf(&Clusters, BookField::OrderAmount))) - 1
                            : std::floor(VarToFloatOrZero(ValueOf(&Clusters, BookField::EndDate)));
    const Variant Key = ValueOf(&Clusters, Packets ? "AbodePacketId" : "ServiceId");
    if (NoPlaceTourist &&
        !L.CheckAbodePacketPeriod(ValueOf(D, BookField::HotelSetId), VarToFloatOrZero(ValueOf(D, BookField::BeginDate)),
                                  VarToFloatOrZero(ValueOf(D, BookField::EndDate)), ValueOf(Room, BookField::RoomPlacingId),
                                  ValueOf(D, BookField::RoomCategoryId), Variant(int32_t(2)), Key))
      continue;
    const bool Unchanged = VarToIntDef(ValueOf(&Clusters, "ClasterState"), 0) == 0;
    if (!Frame.New()) return false;
    Put(*Lines, Packets ? "AbodePacketId" : "ServiceId", Key);
    if (!Packets) {
      Put(*Lines, "AbodeOrderId", ValueOf(D, BookField::Id));
      Put(*Lines, "AbodeOrderRoomId", ValueOf(Room, BookField::Id));
      Put(*Lines, "ServiceTypeId", ValueOf(&Clusters, BookField::ServiceTypeId));
      const Variant Voucher = ValueOf(&Clusters, BookField::IncludeToVoucher);
      Put(*Lines, "IncludeToVoucher", VarIsEmptyValue(Voucher) ? Variant(L.GetServiceItemFlag(Key)) : Voucher);
    }
    // A stay's days carry the set's hours: in on the first day, out after the last.
    Put(*Lines, "BeginDate", Variant(TDateTime(First + L.GetCheckInTime(First))));
    Put(*Lines, "EndDate", Variant(TDateTime(Last + L.GetCheckOutTime(Last))));
    const Variant Amount = ValueOf(&Clusters, BookField::OrderAmount);
    Put(*Lines, "OrderAmount", Packets || VarIsEmptyValue(Amount) ? Variant(int32_t(Last - First + 1)) : Amount);
    Put(*Lines, "IsNecessary", Variant(VarToBoolDef(ValueOf(&Clusters, BookField::IsNecessary), false)));
    Put(*Lines, "IsConfirmed", ValueOf(&Clusters, BookField::IsConfirmed));
    Put(*Lines, "ClasterState", ValueOf(&Clusters, "ClasterState"));
    Put(*Lines, "IsAvoided", Variant(false));
    // A run the board gave back as it was is written again without a history entry.
    Put(*Lines, "NeedHistoryLog", Variant(!Unchanged));
    if (!Frame.Apply()) return false;
  }
  return true;
}

bool TvkoOrderBookAbodeOrderEditBox::MergeBoardResult(TpulCustomDataFrame& Frame, TDataSet& Clusters, int32_t Kind,
                                                      TDataSet* BoardRooms) {
  TOwnRowChange Own(*this);
  // The rooms applied on the way mark their packets' first-day and last-day services anew.
  const TpulRestoreValue Merging(FPacketMergeRunning, FPacketMergeRunning || Kind == bkPackets);
  TpulCustomDataFrame *Rooms = RoomFrame(), *Places = PlaceFrame();
  if (!Rooms || !Places || (!OrderEditing() && !GetDataFrame()->Edit())) return false;
  if (Editing(Rooms->GetDataSet()) && !Rooms->Apply()) return false;
  TDataSet *R = Rooms->GetDataSet(), *P = Places->GetDataSet();
  const Variant RoomId = ValueOf(R, BookField::Id), PlaceId = ValueOf(P, BookField::Id);
  // The board's own room or place, and those its tourist list ticked; without the board's rooms
  // the current ones.
  std::vector<std::pair<Variant, Variant>> Targets;
  if (BoardRooms && BoardRooms->Active()) Targets = TickedTargets(*BoardRooms, Kind != bkRoomServices);
  if (Targets.empty()) Targets.emplace_back(RoomId, Kind == bkRoomServices ? Variant::Null() : PlaceId);
  if (!ConfirmUnconfirmedRuns(Clusters, Kind)) return false;
  // The rooms whose packets change after the stop sale wait for the hotel's confirmation again:
  // asked before anything changes, so that a "no" leaves every line as it was.
  std::vector<Variant> Reconfirmed;
  if (Kind == bkPackets && !ConfirmStopSaleRooms(Targets, Reconfirmed)) return false;
  // Moving to another room or place is refused while the frames edit: what was written is
  // applied before the cursor moves.
  auto Settle = [&] { return (!Places->IsEditing() || Places->Apply()) && (!Rooms->IsEditing() || Rooms->Apply()); };
  auto At = [&](const Variant& Room, const Variant& Place) {
    return VarSameValues(ValueOf(R, BookField::Id), Room) && (VarIsEmptyValue(Place) || VarSameValues(ValueOf(P, BookField::Id), Place));
  };
  auto MoveTo = [&](const Variant& Room, const Variant& Place) {
    if (At(Room, Place)) return true;
    if (!Settle() || !R->Locate(BookField::Id, Room, 0)) return false;
    return VarIsEmptyValue(Place) || P->Locate(BookField::Id, Place, 0);
  };
  bool Done = true;
  try {
    for (const auto& [Room, Place] : Targets) {
      if (!MoveTo(Room, Place)) continue;
      // Only a tourist's main place carries his services.
      if (Kind == bkTouristServices && !VarToBoolDef(ValueOf(P, BookField::IsMain), false)) continue;
      if (!ReplaceLines(Frame, Clusters, Kind == bkPackets)) {
        Frame.Cancel();
        Done = false;
        break;
      }
      if (Kind == bkPackets)
        if (TpulCustomDataFrame* Services = TouristServiceFrame()) RebuildPlaceServices(*Services, *Frame.GetDataSet());
    }
  } catch (...) {
    Frame.Cancel();
    throw;
  }
  if (Done && !Reconfirmed.empty()) {
    for (const Variant& Room : Reconfirmed) {
      // A room that cannot be edited keeps its confirmation; its packets stay merged.
      if (!MoveTo(Room, Variant::Null()) || !Rooms->Edit()) continue;
      Put(*R, BookField::IsConfirmed, Variant(false));
      Put(*R, BookField::ConfirmationDateTime, Variant::Null());
      if (!Rooms->Apply()) {
        Rooms->Cancel();
        Done = false;
        break;
      }
    }
    MarkIgnoreConfirmValidation();
  }
  // The cursor goes back to the room and place the board was opened for.
  if (Done) MoveTo(RoomId, Kind == bkRoomServices ? Variant::Null() : PlaceId);
  return Done;
}

bool TvkoOrderBookAbodeOrderEditBox::ConfirmStopSaleRooms(const std::vector<std::pair<Variant, Variant>>& Targets,
                                                          std::vector<Variant>& Rooms) {
  Rooms.clear();
  TDataSet* D = Order();
  auto* RoomRows = RoomFrame() ? dynamic_cast<TpulCustomClientDataSet*>(RoomFrame()->GetDataSet()) : nullptr;
  if (!D || !RoomRows || !MustReconfirmAfterStopSale(ReadStopSaleState(*D))) return true;
  TvkoClone Clone(*RoomRows);
  for (const auto& Target : Targets) {
    const Variant& Room = Target.first;
    if (std::any_of(Rooms.begin(), Rooms.end(), [&](const Variant& R) { return VarSameValues(R, Room); })) continue;
    if (!Clone->Locate(BookField::Id, Room, 0)) continue;
    // A room that waits for its confirmation already is not asked about again.
    const Variant Confirmed = ValueOf(Clone.get(), BookField::IsConfirmed);
    if (!VarIsEmptyValue(Confirmed) && !VarToBoolDef(Confirmed, true)) continue;
    // What a board's reservation results change is the board's booking: not asked.
    if (!ApplyingBoardResults && !ConfirmWarning(StopSaleReconfirmationText)) return false;
    Rooms.push_back(Room);
  }
  return true;
}

bool TvkoOrderBookAbodeOrderEditBox::ApplyPacketBoardResult(TDataSet& Clusters, TDataSet* BoardRooms) {
  TpulCustomDataFrame* Packets = PacketFrame();
  return Packets && MergeBoardResult(*Packets, Clusters, bkPackets, BoardRooms);
}

bool TvkoOrderBookAbodeOrderEditBox::ApplyServiceBoardResult(TDataSet& Clusters, bool TouristLevel,
                                                             TDataSet* BoardRooms) {
  TpulCustomDataFrame* Services = TouristLevel ? TouristServiceFrame() : RoomServiceFrame();
  return Services && MergeBoardResult(*Services, Clusters, TouristLevel ? bkTouristServices : bkRoomServices, BoardRooms);
}

namespace {

// The room-wide packets of a placing change shown on the packet board: the board starts with the
// runs of Runs and, confirmed, gives its runs back into Runs.
class TRoomPacketsProvider : public TAbodeBoardProvider {
public:
  TRoomPacketsProvider(TvkoOrderBookAbodeOrderEditBox& Box, TDataSet& Runs)
      : TAbodeBoardProvider(Box, TvkoOrderBookAbodeOrderEditBox::bkPackets), FRuns(Runs) {}
  void PrepareBoardSelection(TvkcResourceLoadBoxParams&, TgarCustomClientDataSet& Clusters) override { CopyRuns(FRuns, Clusters); }
  void ApplyBoardSelection(TvkcResourceLoadBoxParams&, TgarCustomClientDataSet& Clusters) override {
    while (!FRuns.IsEmpty()) {
      FRuns.First();
      FRuns.Delete();
    }
    CopyRuns(Clusters, FRuns);
    Applied = true;
  }

private:
  TDataSet& FRuns;
  // The runs of From appended to To, field by field where To has the field.
  static void CopyRuns(TDataSet& From, TDataSet& To) {
    for (From.First(); !From.Eof(); From.Next()) {
      To.Append();
      for (int I = 0; I < From.Fields().Count(); ++I) {
        TField* F = From.Fields()[I];
        if (TField* T = To.FindField(F->FieldName()); T && T->FieldKind() == fkData && !T->ReadOnly()) T->SetValue(F->Value());
      }
      To.Post();
    }
  }
};

}  // namespace

bool RunRoomPacketBoard(TvkoOrderBookAbodeOrderEditBox& Box, const Variant& Placing, TDataSet& Runs) {
  std::unique_ptr<TvkcAbodeLoadBoxParams> P = Box.CreateBoardParams(TvkoOrderBookAbodeOrderEditBox::bkPackets);
  if (!P) return false;
  // The packets of the whole room for the new placing: an adult's, priced per room.
  P->RoomPlacingId = Placing;
  P->PricePerRoom = true;
  P->PlaceId = Variant::Null();
  P->TouristTypeId = Variant(int32_t(1));
  auto Provider = std::make_shared<TRoomPacketsProvider>(Box, Runs);
  return ExecuteDateGridSelectionDialog(FrameClass<TvkcDateGridAbodePacketFrame>(), Provider, P.get()) && Provider->Applied;
}

namespace {

// A packet line of a place as the set's lines are written from it.
struct TPlacePacket {
  Variant Id, PacketId;
  double Begin = 0, End = 0;
  int32_t Days = 0;
};

// The place's packet lines not annulled. A line without an end of its own ends on its last day
// (its days counted from its first) at the set's check-out hour.
std::vector<TPlacePacket> LivePackets(TDataSet& Packets, TvkcHotelSetLoad& Loader) {
  std::vector<TPlacePacket> Result;
  if (!Packets.Active()) return Result;
  for (Packets.First(); !Packets.Eof(); Packets.Next()) {
    const Variant PacketId = ValueOf(&Packets, BookField::AbodePacketId);
    if (VarIsEmptyValue(PacketId) || VarToBoolDef(ValueOf(&Packets, BookField::IsAvoided), false)) continue;
    TPlacePacket P{ValueOf(&Packets, BookField::Id), PacketId, VarToFloatOrZero(ValueOf(&Packets, BookField::BeginDate)), 0,
                   std::max(1, VarToIntOrZero(ValueOf(&Packets, BookField::OrderAmount)))};
    const Variant End = ValueOf(&Packets, BookField::EndDate);
    const double LastDay = std::floor(P.Begin) + P.Days - 1;
    P.End = VarIsEmptyValue(End) ? LastDay + Loader.GetCheckOutTime(LastDay) : VarToFloatOrZero(End);
    Result.push_back(P);
  }
  return Result;
}

bool IsPacketServiceLine(TDataSet& Line) { return !VarIsEmptyValue(ValueOf(&Line, BookField::AbodeOrderPacketId)); }

// The periods of the list become the level's lines: a line of the same service and days turns
// necessary, any other period is added as a line of its own; the level's other lines are no
// longer necessary.
void WriteServicePeriods(const TvkcServiceItemPeriodList& List, TpulCustomDataFrame& Services, const Variant& OrderId,
                         const Variant& RoomId) {
  TDataSet* Lines = Services.GetDataSet();
  if (!Lines || !Lines->Active()) return;
  auto SetNecessary = [&](bool Value) {
    if (VarToBoolDef(ValueOf(Lines, BookField::IsNecessary), false) == Value) return;
    if (!Services.Edit()) return;
    Put(*Lines, "IsNecessary", Variant(Value));
    if (!Services.Apply()) Services.Cancel();
  };
  for (const Variant& Id : RowIds(&Services))
    if (Lines->Locate(BookField::Id, Id, 0)) SetNecessary(false);
  auto Same = [](const Variant& V, double D) { return !VarIsEmptyValue(V) && std::abs(V.AsDouble() - D) < 1.0 / 86400; };
  for (const TvkcServiceItemPeriod& P : List) {
    const Variant Service(P.ServiceItem->ServiceId);
    bool Found = false;
    for (Lines->First(); !Lines->Eof(); Lines->Next())
      if (VarSameValues(ValueOf(Lines, BookField::ServiceId), Service) && Same(ValueOf(Lines, BookField::BeginDate), P.BeginDate) &&
          Same(ValueOf(Lines, BookField::EndDate), P.EndDate)) {
        Found = true;
        break;
      }
    if (Found) {
      SetNecessary(true);
      continue;
    }
    if (!Services.New()) continue;
    Put(*Lines, "AbodeOrderId", OrderId);
    Put(*Lines, "AbodeOrderRoomId", RoomId);
    Put(*Lines, "ServiceId", Service);
    Put(*Lines, "ServiceTypeId", Variant(P.ServiceItem->ServiceTypeId));
    Put(*Lines, "ServiceMethod", Variant(P.ServiceItem->ServiceMethod));
    Put(*Lines, "BeginDate", Variant(TDateTime(P.BeginDate)));
    Put(*Lines, "EndDate", Variant(TDateTime(P.EndDate)));
    Put(*Lines, "OrderAmount", Variant(P.OrderAmount));
    Put(*Lines, "IsNecessary", Variant(P.IsNecessary));
    if (P.IsNeedConfirm) Put(*Lines, "IsConfirmed", Variant(false));
    Put(*Lines, "IsAvoided", Variant(false));
    Put(*Lines, "IncludeToVoucher", Variant(P.ServiceItem->IncludeToVoucher));
    Put(*Lines, "ClasterState", Variant(int32_t(1)));
    if (!Services.Apply()) Services.Cancel();
  }
}

}  // namespace

void TvkoOrderBookAbodeOrderEditBox::RebuildPlaceServices(TpulCustomDataFrame& Services, TDataSet& Packets) {
  TOwnRowChange Own(*this);
  TDataSet* Lines = Services.GetDataSet();
  TDataSet* D = Order();
  TDataSet* Room = RoomFrame() ? RoomFrame()->GetDataSet() : nullptr;
  TDataSet* Place = PlaceFrame() ? PlaceFrame()->GetDataSet() : nullptr;
  if (!Lines || !Lines->Active() || !D || !Room || !Place) return;
  // The place's packet services go: they are written again from the packets it has now.
  for (bool Found = true; Found;) {
    Found = false;
    for (Lines->First(); !Lines->Eof(); Lines->Next())
      if (IsPacketServiceLine(*Lines)) {
        Found = true;
        break;
      }
    if (Found && !Services.Delete()) return;
  }
  const Variant Set = ValueOf(D, BookField::HotelSetId);
  const double StayBegin = VarToFloatOrZero(ValueOf(D, BookField::BeginDate)), StayEnd = VarToFloatOrZero(ValueOf(D, BookField::EndDate));
  TvkcHotelSetLoad& L = HotelSetLoader();
  if (VarIsEmptyValue(Set) || !L.LoadHotelSet(Set, StayBegin, StayEnd)) return;
  auto* PacketRows = dynamic_cast<TpulCustomClientDataSet*>(&Packets);
  const Variant Clusters = PacketRows ? BuildAbodePacketClusters(*PacketRows) : Variant::Null();
  const Variant TouristType = ValueOf(Place, BookField::TouristTypeId), Category = ValueOf(D, BookField::RoomCategoryId),
                Placing = ValueOf(Room, BookField::RoomPlacingId);
  // The services typed for the place that the set no longer sells with its packets go; a stored
  // one that may be annulled is annulled instead.
  std::vector<Variant> Checked;
  for (bool Found = true; Found;) {
    Found = false;
    for (Lines->First(); !Lines->Eof(); Lines->Next()) {
      const Variant Service = ValueOf(Lines, BookField::ServiceId), Id = ValueOf(Lines, BookField::Id);
      if (VarIsEmptyValue(Service) || VarIsEmptyValue(ValueOf(Lines, BookField::ServiceTypeId)) ||
          VarToBoolDef(ValueOf(Lines, BookField::IsAvoided), false) ||
          std::any_of(Checked.begin(), Checked.end(), [&](const Variant& C) { return VarSameValues(C, Id); }))
        continue;
      Checked.push_back(Id);
      if (L.CheckServicePeriod(Set, std::floor(VarToFloatOrZero(ValueOf(Lines, BookField::BeginDate))),
                               std::floor(VarToFloatOrZero(ValueOf(Lines, BookField::EndDate))), Service, TouristType,
                               Category, Placing, Clusters))
        continue;
      Found = true;
      break;
    }
    if (!Found) break;
    if (CanAvoidOrderDetail(&Services)) {
      const auto A = Access();
      AvoidAbodeOrderTouristService(&Services, IsAgencyOwnSupplier(), dynamic_cast<IvkoCDSLookup*>(A.get()), PacketRows);
    } else if (!Services.Delete()) {
      return;
    }
  }
  // The services the set makes necessary for the place with these packets.
  TvkcServiceItemPeriodList Necessary;
  L.CollectServicePeriods(Necessary, StayBegin, StayEnd, Placing, Category, TouristType, true, Clusters, 1);
  WriteServicePeriods(Necessary, Services, ValueOf(D, BookField::Id), ValueOf(Room, BookField::Id));
  for (const TPlacePacket& P : LivePackets(Packets, L)) {
    const TvkcAbodePacketTimetableItem* Item = L.AbodePackets().FindByPacket(P.PacketId);
    if (!Item) continue;  // a packet the set no longer holds brings no services
    for (const TvkcAbodePacketServiceInfo& S : Item->Services.Items) {
      const Variant ServiceId(S.ServiceId);
      // The part of the packet's days the service is given on: not on the day of arrival or of
      // departure when the set's meals of that day do not include it.
      double Begin = P.Begin, End = P.End;
      L.AdjustPacketServicePeriodEdges(ServiceId, StayBegin, P.Days, Begin, End, StayEnd);
      if (S.ServiceMethod == 3 ? Begin > End : std::floor(End) < std::floor(Begin)) continue;
      if (S.ServiceMethod != 3) {
        Begin = std::floor(Begin);
        End = std::floor(End);
      }
      if (!Services.New()) continue;
      Put(*Lines, "ServiceId", ServiceId);
      Put(*Lines, "IsAvoided", Variant(false));
      Put(*Lines, "AbodeOrderId", ValueOf(D, BookField::Id));
      Put(*Lines, "AbodeOrderRoomId", ValueOf(Room, BookField::Id));
      Put(*Lines, "AbodeOrderPacketId", P.Id);
      Put(*Lines, "AbodePacketId", P.PacketId);
      Put(*Lines, "AbodePacketBeginDate", Variant(TDateTime(P.Begin)));
      Put(*Lines, "AbodePacketEndDate", Variant(TDateTime(P.End)));
      Put(*Lines, "ServiceMethod", Variant(S.ServiceMethod));
      Put(*Lines, "BeginDate", Variant(TDateTime(Begin)));
      Put(*Lines, "EndDate", Variant(TDateTime(End)));
      Put(*Lines, "OrderAmount", Variant(L.GetPacketServiceAmount(ServiceId, S.ServiceMethod, P.PacketId, Begin, End)));
      Put(*Lines, "IsNecessary", Variant(false));
      Put(*Lines, "IncludeToVoucher", Variant(true));
      if (!Services.Apply()) Services.Cancel();
    }
  }
}

bool TvkoOrderBookAbodeOrderEditBox::MarkFirstLastServices(TDataSet& Room) {
  if (!FNewOrder && !FPlacingChangeRunning && !FPacketMergeRunning) return true;
  TDataSet* D = Order();
  TpulCustomDataFrame *Places = PlaceFrame(), *Packets = PacketFrame(), *Services = TouristServiceFrame();
  if (!D || !Places || !Packets || !Services) return true;
  TDataSet *P = Places->GetDataSet(), *K = Packets->GetDataSet(), *S = Services->GetDataSet();
  // Places being typed are the user's: their services are marked on the room's next apply.
  if (!P || !P->Active() || P->IsEmpty() || Editing(P) || Editing(K) || Editing(S) || !Room.Active()) return true;
  const Variant Set = ValueOf(D, BookField::HotelSetId);
  const double StayBegin = VarToFloatOrZero(ValueOf(D, BookField::BeginDate)), StayEnd = VarToFloatOrZero(ValueOf(D, BookField::EndDate));
  TvkcHotelSetLoad& L = HotelSetLoader();
  if (VarIsEmptyValue(Set) || !L.LoadHotelSet(Set, StayBegin, StayEnd)) return true;
  TOwnRowChange Own(*this);
  const Variant CurrentPlace = ValueOf(P, BookField::Id);
  // The mark is the box's own writing: posted on the line as it stands, not through the line's frame.
  auto Write = [S, Services](const Variant& Value) {
    if (!S->FindField("FirstLast") || VarSameValues(ValueOf(S, "FirstLast"), Value)) return;
    Services->InternalChange([&] {
      S->Edit();
      Put(*S, "FirstLast", Value);
      S->Post();
    });
  };
  auto Mark = [S, &Write](const Variant& PacketLine, const Variant& ServiceId, const Variant& Value) {
    for (S->First(); !S->Eof(); S->Next())
      if (VarSameValues(ValueOf(S, BookField::AbodeOrderPacketId), PacketLine) && VarSameValues(ValueOf(S, BookField::ServiceId), ServiceId)) {
        Write(Value);
        return true;
      }
    return false;
  };
  for (P->First(); !P->Eof(); P->Next()) {
    const std::vector<TPlacePacket> Lines = LivePackets(*K, L);
    if (Lines.empty()) continue;
    // The packet of the earliest day (the earlier line on a tie), and the one ending last (a later
    // line ending the same day replaces it when its end carries a time of day).
    const TPlacePacket *First = &Lines.front(), *Last = &Lines.front();
    for (const TPlacePacket& Line : Lines) {
      if (std::floor(Line.Begin) < std::floor(First->Begin)) First = &Line;
      if (Line.End > std::floor(Last->End)) Last = &Line;
    }
    TvkcServiceList FirstServices, LastServices;
    for (S->First(); !S->Eof(); S->Next()) {
      const Variant Line = ValueOf(S, BookField::AbodeOrderPacketId);
      if (VarSameValues(Line, First->Id)) FirstServices.Add(ValueOf(S, BookField::ServiceId));
      if (VarSameValues(Line, Last->Id)) LastServices.Add(ValueOf(S, BookField::ServiceId));
      Write(Variant::Null());
    }
    const Variant FirstService = L.GetBoundaryService(Set, StayBegin, StayEnd, std::floor(First->Begin), false, FirstServices);
    const Variant LastService = L.GetBoundaryService(Set, StayBegin, StayEnd, std::floor(Last->End), true, LastServices);
    if (VarIsEmptyValue(FirstService) && VarIsEmptyValue(LastService)) continue;
    if (First == Last && VarSameValues(FirstService, LastService)) {
      Mark(First->Id, FirstService, Variant(int32_t(3)));
      continue;
    }
    const bool Marked = VarIsEmptyValue(FirstService) || Mark(First->Id, FirstService, Variant(int32_t(1)));
    if (Marked && !VarIsEmptyValue(LastService)) Mark(Last->Id, LastService, Variant(int32_t(2)));
  }
  if (!VarIsEmptyValue(CurrentPlace)) P->Locate(BookField::Id, CurrentPlace, 0);
  return true;
}

bool TvkoOrderBookAbodeOrderEditBox::RebuildNecessaryServices(const Variant& TouristTypeId, bool DeleteTyped) {
  TOwnRowChange Own(*this);
  const bool PlaceLevel = !VarIsEmptyValue(TouristTypeId);
  TpulCustomDataFrame* Services = PlaceLevel ? TouristServiceFrame() : RoomServiceFrame();
  TDataSet* D = Order();
  TDataSet* Lines = Services ? Services->GetDataSet() : nullptr;
  if (!D || !Lines || !Lines->Active() || !HasCurrentRow(RoomFrame())) return false;
  TDataSet* Room = RoomFrame()->GetDataSet();
  // The level's typed lines go first when the level's tourist changed: the set's lines replace them.
  if (DeleteTyped)
    for (bool Found = true; Found;) {
      Found = false;
      for (Lines->First(); !Lines->Eof(); Lines->Next())
        if (!VarIsEmptyValue(ValueOf(Lines, BookField::ServiceTypeId))) {
          Found = true;
          break;
        }
      if (Found && !Services->Delete()) return false;
    }
  const Variant Set = ValueOf(D, BookField::HotelSetId);
  const double StayBegin = VarToFloatOrZero(ValueOf(D, BookField::BeginDate)), StayEnd = VarToFloatOrZero(ValueOf(D, BookField::EndDate));
  TvkcHotelSetLoad& L = HotelSetLoader();
  if (VarIsEmptyValue(Set) || !L.LoadHotelSet(Set, StayBegin, StayEnd)) return true;
  // The current place's packets decide which services go with them.
  TpulCustomDataFrame* Packets = PacketFrame();
  auto* PacketRows = HasCurrentRow(PlaceFrame()) && HasCurrentRow(Packets)
                         ? dynamic_cast<TpulCustomClientDataSet*>(Packets->GetDataSet())
                         : nullptr;
  const Variant Clusters = PacketRows ? BuildAbodePacketClusters(*PacketRows) : Variant::Null();
  TvkcServiceItemPeriodList List;
  L.CollectServicePeriods(List, StayBegin, StayEnd, ValueOf(Room, BookField::RoomPlacingId), ValueOf(D, BookField::RoomCategoryId),
                          TouristTypeId, PlaceLevel, Clusters, 1);
  WriteServicePeriods(List, *Services, ValueOf(D, BookField::Id), ValueOf(Room, BookField::Id));
  return true;
}

bool TvkoOrderBookAbodeOrderEditBox::ConfirmPacket(bool Confirmed) {
  TpulCustomDataFrame* F = PacketFrame();
  // A packet that needs no confirmation has nothing to tick.
  if (!HasCurrentRow(F) || IsAnnulled(F) || VarIsEmptyValue(ValueOf(F->GetDataSet(), BookField::IsConfirmed))) return false;
  if (!EditLine(bkPackets)) return false;
  // As the user's tick in the packet's cell: the packet view's change handler takes it on.
  Put(*F->GetDataSet(), "IsConfirmed", Variant(Confirmed));
  return true;
}

void TvkoOrderBookAbodeOrderEditBox::SpreadPacketConfirmation() {
  TpulCustomDataFrame *Rooms = RoomFrame(), *Places = PlaceFrame(), *Packets = PacketFrame();
  if (!Rooms || !Places || !Packets || !Packets->IsEditing() || VarIsEmptyValue(FPendingPacketConfirmation)) return;
  const bool Confirmed = VarToBoolDef(FPendingPacketConfirmation, false);
  FPendingPacketConfirmation = Variant::Null();
  TOwnRowChange Own(*this);
  TDataSet *R = Rooms->GetDataSet(), *P = Places->GetDataSet(), *K = Packets->GetDataSet();
  const char* Keys[] = {BookField::AbodePacketId, BookField::BeginDate, BookField::EndDate, BookField::OrderAmount};
  std::vector<Variant> Packet;
  for (const char* Key : Keys) Packet.push_back(ValueOf(K, Key));
  const Variant PacketLine = ValueOf(K, BookField::Id), PlaceId = ValueOf(P, BookField::Id);
  if (!Packets->Apply() || (Places->IsEditing() && !Places->Apply())) return;
  const Variant Stamp = Confirmed ? Variant(OrderBookNowUTC()) : Variant::Null();
  const bool PerRoom = VarToBoolDef(ValueOf(R, BookField::PricePerRoom), false);
  if (PerRoom && Confirmed && !ConfirmWarning("Пакет будет подтвержден у всех туристов номера. Продолжить?")) {
    // The packet waits for its confirmation again.
    if (K->Locate(BookField::Id, PacketLine, 0) && Packets->Edit()) {
      Put(*K, "IsConfirmed", Variant(false));
      Put(*K, "ConfirmationDateTime", Variant::Null());
      if (!Packets->Apply()) Packets->Cancel();
    }
    throw EAbort();
  }
  // The equal packets of the room's places (or of this place) that wait for a confirmation.
  for (const Variant& Place : PerRoom ? RowIds(Places) : std::vector<Variant>{PlaceId}) {
    if (!P->Locate(BookField::Id, Place, 0)) continue;
    for (const Variant& Line : RowIds(Packets)) {
      if (!K->Locate(BookField::Id, Line, 0)) continue;
      bool Equal = true;
      for (size_t I = 0; I < Packet.size(); ++I) Equal = Equal && VarSameValues(ValueOf(K, Keys[I]), Packet[I]);
      TField* Flag = K->FindField(BookField::IsConfirmed);
      if (!Equal || !Flag || VarIsEmptyValue(Flag->Value()) || VarToBoolDef(Flag->OldValue(), false)) continue;
      if (!Packets->Edit()) throw EAbort();
      Put(*K, "IsConfirmed", Variant(Confirmed));
      Put(*K, "ConfirmationDateTime", Stamp);
      if (!Packets->Apply()) throw EAbort();
    }
    if (Places->IsEditing() && !Places->Apply()) throw EAbort();
  }
  if (P->Locate(BookField::Id, PlaceId, 0)) K->Locate(BookField::Id, PacketLine, 0);
}
