// The accommodation box's booking from the hotel's contract quotas: "Забронировать" opens the
// hotel reservation dialog for the order's hotel, room category and stay; the server holds the
// rooms and answers the booked order, which is written into the order (its rooms, places and
// reservation rows), the book's tourists seated by age and the set's necessary packets added; the
// editor keeps the reservation until the book is saved. Pressed again while the order is new, the
// button releases the booking and takes the rooms away.
#include "orders/hotel/vkoAbodeOrderEditBx.h"
#include "orders/hotel/vkoAbodeOrderBoard.h"
#include "orders/hotel/vkoNestedRows.h"
#include "protocol/protHotelContract.h"
#include "framework/ui/garDocOpen.h"
#include "orders/hotel/vkoAbodeOrderReservationDlg.h"

#include <QPointer>
#include <QPushButton>

#include <cmath>
#include <vector>

#include "clientdata/pulDBClient.h"
#include "clientdata/pulDBUtils.h"
#include "clientdata/pulDataFrame.h"
#include "controls/pulDialogs.h"
#include "orders/boxes/vkoOrderBoxServer.h"
#include "tourism/hotelset/vkcHotelSetLoad.h"
#include "orders/hotel/vkoAbodeOrderRules.h"
#include "orders/hotel/vkoAbodeQuotaBooking.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoBookConnect.h"
#include "orders/model/vkoOrderBookTexts.h"
#include "framework/garDBClient.h"
#include "framework/garDataFrame.h"
#include "controls/grid/garDBCtrls.h"
#include <QRadioButton>
#include "orders/model/vkoOrderBookFrameTree.h"
#include "orders/model/vkoOrderBookIntf.h"
#include "orders/verify/ui/vkoOrderBookAvoidanceDlg.h"
#include "framework/garLanguageManager.h"
#include "runtime/pulMultiLanguage.h"
#include <algorithm>
#include "protocol/protAvailability.h"
#include "protocol/protTourServices.h"
#include "runtime/pulCodePage.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "orders/model/vkoFieldShortcuts.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcTextUtils.h"
#include "protocol/protOrderBookData.h"
#include "runtime/pulRestore.h"

namespace BookField = protOrderBook::Field;

namespace {

using vko_fields::ValueOf;
using vko_fields::Editing;

// The name of a lookup's row (its short name when it has no name); empty when not found.
std::string LookupName(TpulCustomClientDataSet* Lookup, const Variant& Id) {
  if (!Lookup || VarIsEmptyValue(Id)) return {};
  if (!Lookup->Active()) Lookup->Open();
  TpulClientDataSet Clone;
  Clone.CloneCursor(Lookup, true);
  if (!Clone.Locate(BookField::Id, Id, 0)) return {};
  for (const char* Name : {BookField::Name, BookField::ShortName})
    if (TField* F = Clone.FindField(Name); F && !F->IsNull()) return VarToStr(F->Value());
  return {};
}

void SetField(TDataSet& D, const char* Name, const Variant& V) {
  if (TField* F = D.FindField(Name)) F->SetValue(V);
}

// The row's plain fields into the target's fields of the same names, read-only ones too; keys and
// the links to the rows above are the target's own.
void CopyFields(TDataSet& Source, TDataSet& Target, std::initializer_list<const char*> Skip) {
  for (int I = 0; I < Source.Fields().Count(); ++I) {
    TField* F = Source.Fields()[I];
    if (dynamic_cast<TDataSetField*>(F)) continue;
    bool Skipped = false;
    for (const char* S : Skip) Skipped = Skipped || AnsiSameText(F->FieldName(), S);
    if (Skipped) continue;
    if (TField* T = Target.FindField(F->FieldName()); T && !dynamic_cast<TDataSetField*>(T)) SetFieldValueForced(T, F->Value());
  }
}

// The rows of a nested dataset of the current source row.
std::unique_ptr<TpulClientDataSet> NestedRows(TDataSet& Source, const char* Name) {
  auto* F = dynamic_cast<TDataSetField*>(Source.FindField(Name));
  if (!F) return nullptr;
  auto Rows = std::make_unique<TpulClientDataSet>();
  Rows->SetDataSetField(F);
  Rows->Open();
  return Rows;
}

}  // namespace

void TvkoOrderBookAbodeOrderEditBox::ResetForNewOrderBook() {
  TvkoOrderItemEditBox::ResetForNewOrderBook();
  if (OrderBoard) OrderBoard->Clear();
}

bool TvkoOrderBookAbodeOrderEditBox::HasStoredReservation() {
  auto Storage = std::dynamic_pointer_cast<IvkoReservationStorage>(EditorBook());
  if (!Storage) return false;
  Variant Ids;
  Storage->GetReservationIds(FieldValueOf("OrderNumber"), Ids);
  return !VarIsEmptyValue(Ids);
}

Variant TvkoOrderBookAbodeOrderEditBox::FieldValueOf(const char* Name) { return ValueOf(Order(), Name); }

bool TvkoOrderBookAbodeOrderEditBox::IsNonStandardOrder() {
  return VarToBoolDef(ValueOf(Order(), "IsNonStandard"), false);
}

void TvkoOrderBookAbodeOrderEditBox::SetNonStandard(bool On) {
  TDataSet* D = Order();
  if (!D || !OrderEditing() || RoomCount() > 0) {
    UpdateReservedState();
    return;
  }
  FCascading = true;
  SetFieldValueForced(D->FindField("IsNonStandard"), Variant(On));
  // Switching on keeps the hotel and clears the category; switching off the other way round.
  if (TField* F = D->FindField(On ? "RoomCategoryId" : "HotelId")) F->Clear();
  if (!On)
    for (const char* Name : {BookField::OnceOnlySupplierId, "OnceOnlyContractId"})
      if (TField* F = D->FindField(Name)) F->Clear();
  FCascading = false;
  RememberHeader();
  FilterHotelLists();
  UpdateAddRoomButton();
  UpdateReservedState();
}

void TvkoOrderBookAbodeOrderEditBox::CheckOnceOnlyKind(bool Contract) {
  rbOnceOnlyContractId->setChecked(Contract);
  rbOnceOnlySupplierId->setChecked(!Contract);
  eOnceOnlyContractId->Properties()->SetReadOnly(!Contract);
  eOnceOnlySupplierId->Properties()->SetReadOnly(Contract);
}

void TvkoOrderBookAbodeOrderEditBox::LoadHotelContracts(const Variant& HotelId) {
  if (VarIsEmptyValue(HotelId) || !FContracts) return;
  bool Held = false;
  if (FContracts->Active()) {
    TpulClientDataSet Clone;
    Clone.CloneCursor(FContracts.get(), true);
    Held = Clone.Locate(BookField::HotelId, HotelId, 0);
  }
  if (!Held) {
    auto A = Access();
    FContractFetch->Close();
    ConnectLikeBook(A ? dynamic_cast<TgarClientDataFrame*>(A->GetOrderBookDataFrame()) : nullptr)(*FContractFetch);
    FContractFetch->Params().ParamByName(BookField::HotelId).SetValue(Variant(VarToIntOrZero(HotelId)));
    FContractFetch->Open();
    if (!FContracts->Active()) FContracts->Open();
    for (FContractFetch->First(); !FContractFetch->Eof(); FContractFetch->Next()) {
      FContracts->Append();
      SetField(*FContracts, "HotelContractId", ValueOf(FContractFetch.get(), BookField::Id));
      for (const char* Name : {"HotelId", "HotelSetId", "DocNumber", "DocDate", "BeginDate", "EndDate", "SupplierId",
                               "OrgJuridicalPersonId", "JuridicalPersonId", "CommissionContract", "InitialTariffId"})
        SetField(*FContracts, Name, ValueOf(FContractFetch.get(), Name));
      // The sets of its quotas, each between commas: a contract serves the sets of its quotas too.
      std::string QuotaSets = ",";
      EachNested(*FContractFetch, "vkc_HotelQuota", [&](TDataSet& Quota) {
        if (const Variant Set = ValueOf(&Quota, "HotelSetId"); !VarIsEmptyValue(Set))
          QuotaSets += std::to_string(VarToIntOrZero(Set)) + ",";
      });
      SetField(*FContracts, "QuotaHotelSetIds", Variant(QuotaSets));
      const Variant Date = ValueOf(FContractFetch.get(), "DocDate");
      SetField(*FContracts, "ContractText",
               Variant("№" + VarToStr(ValueOf(FContractFetch.get(), "DocNumber")) + " от " +
                       FormatDateText(Date)));
      FContracts->Post();
    }
    FContractFetch->Close();
  }
  FilterContractList();
  eOnceOnlyContractId->update();
}

void TvkoOrderBookAbodeOrderEditBox::FilterContractList() {
  if (!FContractList) return;
  if (!FContractList->Active() && FContracts->Active()) FContractList->CloneCursor(FContracts.get(), true);
  // The contracts of the order's set, and those with a quota of that set.
  const Variant Set = ValueOf(Order(), BookField::HotelSetId);
  const std::string Id = std::to_string(VarToIntOrZero(Set));
  FContractList->SetFilter(VarIsEmptyValue(Set) ? "HotelSetId = -1"
                                                : "HotelSetId = " + Id + " or QuotaHotelSetIds like '%," + Id + ",%'");
  FContractList->SetFiltered(true);
}

void TvkoOrderBookAbodeOrderEditBox::OnceOnlyContractChanged(const Variant& ContractId) {
  if (FCascading) return;
  const Variant Now = VarIsEmptyValue(ContractId) ? Variant::Null() : ContractId;
  TDataSet* D = Order();
  const Variant Was = FHeader["OnceOnlyContractId"];
  // Code that shows another order (or the same contract again) changes nothing further.
  if (!D || !OrderEditing() || !D->FindField("OnceOnlyContractId") || VarSameValues(Now, Was) ||
      (VarIsEmptyValue(Now) && VarIsEmptyValue(Was))) {
    if (!OrderEditing()) FHeader["OnceOnlyContractId"] = Now;
    return;
  }
  {
    const TpulRestoreValue Cascading(FCascading, true);
    if (!VarIsEmptyValue(Now)) {
      CheckOnceOnlyKind(true);
      SetField(*D, BookField::OnceOnlySupplierId, Variant::Null());
      TpulClientDataSet Contract;
      Contract.CloneCursor(FContracts.get(), true);
      if (Contract.Locate("HotelContractId", Now, 0)) {
        // The contract's supplier is paid; a card's organisation and hotel no longer count.
        for (const char* Name : {"SupplierId", "OrgJuridicalPersonId", "JuridicalPersonId", "CommissionContract"})
          if (D->FindField(Name)) SetField(*D, Name, Contract.FindField(Name) ? ValueOf(&Contract, Name) : Variant::Null());
        for (const char* Name : {"OrgId", "OOSHotelId"})
          if (D->FindField(Name)) SetField(*D, Name, Variant::Null());
      }
    }
    SetField(*D, "OnceOnlyContractId", Now);
  }
  RememberHeader();
  UpdateCostColumns();
  RefreshViews();
}

bool TvkoOrderBookAbodeOrderEditBox::ReserveWithoutContract(std::string& Error) {
  TOwnRowChange Own(*this);
  Error.clear();
  TDataSet* D = Order();
  if (!D || !D->Active() || D->IsEmpty()) return false;
  const bool NewOrder = D->State() == dsInsert || FNewOrder;
  if (RoomCount() > 0) {
    // Pressed again while the order is new: its rooms go (no server holds them).
    if (!NewOrder || (!OrderEditing() && !GetDataFrame()->Edit())) return false;
    DeleteAllRooms();
    SetField(*D, BookField::StopSalePeriod, Variant::Null());
    RememberHeader();
    UpdateReservedState();
    RefreshViews();
    return true;
  }
  if (VarIsEmptyValue(ValueOf(D, BookField::BeginDate)) || VarIsEmptyValue(ValueOf(D, BookField::EndDate))) {
    Error = "Поле не может быть пустым";
    return false;
  }
  const bool ByCard = !VarIsEmptyValue(ValueOf(D, BookField::OnceOnlySupplierId));
  if (!ByCard && VarIsEmptyValue(ValueOf(D, "OnceOnlyContractId"))) {
    Error = "Не выбран разовый поставщик";
    return false;
  }
  if (!OrderEditing() && !GetDataFrame()->Edit()) return false;
  TvkcHotelSetLoad& L = HotelSetLoader();
  const double Begin = VarToFloatOrZero(ValueOf(D, BookField::BeginDate)), End = VarToFloatOrZero(ValueOf(D, BookField::EndDate));
  if (VarIsEmptyValue(ValueOf(D, BookField::HotelSetId)) || !L.LoadHotelSet(ValueOf(D, BookField::HotelSetId), Begin, End)) return false;
  if (ByCard) ApplyOnceOnlySupplierCard();
  const TvkoAbodeStay Stay =
      NonContractStay(Begin, End, L.GetCheckInTime(std::floor(Begin)), L.GetCheckOutTime(std::floor(End)));
  const int32_t Count = VarToIntOrZero(ValueOf(D, BookField::RoomCount));
  FCascading = true;
  SetField(*D, BookField::BeginDate, Variant(TDateTime(Stay.BeginDate)));
  SetField(*D, BookField::EndDate, Variant(TDateTime(Stay.EndDate)));
  SetField(*D, BookField::OrderAmount, Variant(Stay.OrderAmount));
  FCascading = false;
  RememberHeader();
  bool Made = true;
  {
    const TpulRestoreValue KeepStay(FKeepStay, true);
    for (int32_t I = 0; I < Count && Made; ++I) {
      // The room before is applied with its places before the next one is started.
      for (TpulCustomDataFrame* F : {TouristServiceFrame(), PacketFrame(), PlaceFrame(), RoomServiceFrame(), RoomFrame()})
        if (F && F->IsEditing() && !F->Apply()) Made = false;
      Made = Made && AddRoomWork(Variant::Null(), Error);
    }
  }
  // The rooms made so far stay; the header is frozen only once all are made.
  if (Made) SetField(*D, BookField::StopSalePeriod, Variant::Null());
  RememberHeader();
  UpdateReservedState();
  RefreshViews();
  return Made;
}

void TvkoOrderBookAbodeOrderEditBox::UpdateReserveButton() {
  TDataSet* D = Order();
  const bool Reserved = RoomCount() > 0;
  bReserve->setText(Reserved ? "Забронировано" : "Забронировать");
  bReserve->setCheckable(true);
  bReserve->setChecked(Reserved);
  // A saved order keeps its rooms: they are annulled, not released.
  const bool NewOrder = D && (D->State() == dsInsert || FNewOrder);
  bReserve->setEnabled(D && D->Active() && !D->IsEmpty() && (Reserved ? NewOrder && HasStoredReservation() : true));
  // Without contract: the rooms need the hotel, the set, their count and the one-off supplier.
  if (IsNonStandardOrder())
    bReserve->setEnabled(D && D->Active() && !D->IsEmpty() && NewOrder &&
                         (Reserved || (!VarIsEmptyValue(ValueOf(D, BookField::HotelId)) && !VarIsEmptyValue(ValueOf(D, BookField::HotelSetId)) &&
                                       VarToIntOrZero(ValueOf(D, BookField::RoomCount)) > 0 &&
                                       (!VarIsEmptyValue(ValueOf(D, BookField::OnceOnlySupplierId)) ||
                                        !VarIsEmptyValue(ValueOf(D, "OnceOnlyContractId"))))));
}

bool TvkoOrderBookAbodeOrderEditBox::ReserveFromQuota() { return ReserveFromQuota(Variant::Null(), LastVisitTimetableId); }

void TvkoOrderBookAbodeOrderEditBox::MakeReservation(const TvkoAbodeVariantReservation& Request) {
  ReserveFromQuota(Request.HotelQuotaId, Request.HotelVisitTimetableId);
}

void TvkoOrderBookAbodeOrderEditBox::GetGridInfo(TvkoReservationVariantsGridInfo& Info) {
  InitReservationVariantsGridInfo(Info);
  // The book's currency, in which the book is priced.
  Variant Rule;
  std::shared_ptr<IvkoOrderBookExchangeRuleParam> Params;
  try {
    if (auto Book = this->Book()) Params = GetOrderBookExchangeRuleParam(Book);
  } catch (const std::exception&) {
    // A book without the interface: no currency.
  }
  if (Params) Params->GetExchangeRuleParams(Info.CurrencyId, Rule);
}

bool TvkoOrderBookAbodeOrderEditBox::ReserveFromQuota(const Variant& HotelQuotaId, const Variant& VisitTimetableId) {
  TOwnRowChange Own(*this);
  TDataSet* D = Order();
  if (!D || !D->Active() || D->IsEmpty()) return false;
  if (RoomCount() > 0) return ReleaseReservation();
  if (!OrderEditing() && !GetDataFrame()->Edit()) return false;
  for (auto [Field, Text] : {std::pair{BookField::HotelId, "Не выбран объект размещения"},
                             {BookField::RoomCategoryId, "Не выбрана категория номера"},
                             {BookField::BeginDate, "Не указаны даты проживания"}})
    if (VarIsEmptyValue(ValueOf(D, Field))) {
      ReportError(Text);
      return false;
    }
  if (VarIsEmptyValue(ValueOf(D, BookField::EndDate))) return false;
  TvkoAbodeReservationRequest R;
  R.HotelId = ValueOf(D, BookField::HotelId);
  R.RoomCategoryId = ValueOf(D, BookField::RoomCategoryId);
  R.HotelSetId = ValueOf(D, BookField::HotelSetId);
  R.BeginDateTime = VarToFloatOrZero(ValueOf(D, BookField::BeginDate));
  R.EndDateTime = VarToFloatOrZero(ValueOf(D, BookField::EndDate));
  R.BeginDate = std::floor(R.BeginDateTime);
  R.EndDate = std::floor(R.EndDateTime);
  R.HotelQuotaId = VarIsEmptyValue(HotelQuotaId) ? ValueOf(D, BookField::HotelQuotaId) : HotelQuotaId;
  R.HotelVisitTimetableId = VarIsEmptyValue(VisitTimetableId) ? LastVisitTimetableId : VisitTimetableId;
  R.OrderNumber = VarToIntDef(ValueOf(D, BookField::OrderNumber), 1);
  R.AbodeBlockGroupId = ValueOf(D, "AbodeBlockGroupId"), R.BlockName = VarToStr(ValueOf(D, "GroupBlockShortName"));
  if (auto Interchange = GetOrderBookInterchange(EditorBook())) R.DocNumber = Interchange->GetDocNumber();
  if (TpulCustomClientDataSet* Hotels = FindVkcLookup("cdsHotelLookup"))
    R.HotelName = GetReferenceRecordDisplayName(*Hotels, R.HotelId, VkcCurrentLanguage(), true, "Name_MultiLanguage");
  R.RoomCategoryName = LookupName(FindVkcLookup("cdsHotelRoomCategoryLookup"), R.RoomCategoryId);
  // The hotel reservation dialog belongs to the availability screens, which install it.
  if (!AbodeReservationDialogHook()) {
    ShowError("Бронирование из квот отеля недоступно");
    return false;
  }
  const Variant Booked = AbodeReservationDialogHook()(*this, R);
  if (VarIsEmptyValue(Booked)) return false;
  return ApplyReservationPacket(Booked);
}

bool TvkoOrderBookAbodeOrderEditBox::ApplyReservationPacket(const Variant& Packet) {
  TOwnRowChange Own(*this);
  TDataSet* D = Order();
  TpulCustomDataFrame *Rooms = RoomFrame(), *Places = PlaceFrame(), *Packets = PacketFrame();
  auto* Tree = dynamic_cast<TvkoOrderBookFrameTree*>(Access().get());
  TpulCustomDataFrame* Reservations = Tree ? Tree->Frame(dfnAbodeOrderReservation) : nullptr;
  auto* OrderRows = dynamic_cast<TpulCustomClientDataSet*>(D);
  if (!D || !OrderRows || !Rooms || !Places || !Packets) return false;
  TpulClientDataSet Booked;
  Booked.SetData(Packet);
  std::unique_ptr<TpulClientDataSet> Orders = NestedRows(Booked, "vko_AbodeOrder");
  if (!Orders || Orders->IsEmpty()) return false;
  // The server holds these rooms from now on: read first, so that a booking not written is given back.
  std::vector<Variant> ReservationIds;
  bool ByRequest = false;
  if (std::unique_ptr<TpulClientDataSet> Rows = NestedRows(*Orders, "vko_AbodeOrderReservation"))
    for (Rows->First(); !Rows->Eof(); Rows->Next()) {
      if (!VarIsEmptyValue(ValueOf(Rows.get(), BookField::HotelReservationId))) ReservationIds.push_back(ValueOf(Rows.get(), BookField::HotelReservationId));
      ByRequest = ByRequest || VarToIntOrZero(ValueOf(Rows.get(), BookField::RoomQuantityByRequest)) > 0;
    }
  const Variant OrderNumber = ValueOf(D, BookField::OrderNumber);
  auto Storage = std::dynamic_pointer_cast<IvkoReservationStorage>(EditorBook());
  auto GiveBack = [&] {
    if (Storage) Storage->ReleaseReservation(OrderNumber);
    if (!ReservationIds.empty()) ReleaseAbodeReservations(VarArrayOf(ReservationIds));
  };
  // What the user changed before stays: applied first, it lies before the booking's save point.
  if (!ApplyPendingRows() || (!OrderEditing() && !GetDataFrame()->Edit())) {
    GiveBack();
    return false;
  }
  // The header as it was: a booking not written gives it back.
  std::vector<std::pair<TField*, Variant>> Header;
  for (int I = 0; I < D->Fields().Count(); ++I)
    if (TField* F = D->Fields()[I]; !dynamic_cast<TDataSetField*>(F) && F->FieldKind() == fkData) Header.emplace_back(F, F->Value());
  struct TFlag {
    bool& F;
    ~TFlag() { F = false; }
  } Lower{FApplyingReservationPacket};
  FApplyingReservationPacket = true;
  FCascading = true;
  try {
    // The order's own row takes the booking's header; its number stays the order's.
    CopyFields(*Orders, *D, {BookField::Id, BookField::OrderNumber, BookField::OrderBookId});
    SetFieldValueForced(D->FindField(BookField::OrderNumber), OrderNumber);
    const Variant OrderId = ValueOf(D, BookField::Id);
    if (GetDataFrame()->IsEditing() && !GetDataFrame()->Apply()) throw Exception("Заказ проживания не сохранён");
    if (!GetDataFrame()->Edit()) throw Exception("Заказ проживания не сохранён");
    std::unique_ptr<TpulClientDataSet> RoomRows = NestedRows(*Orders, "vko_AbodeOrderRoom");
    if (!RoomRows) throw Exception("Бронирование без номеров");
    for (RoomRows->First(); !RoomRows->Eof(); RoomRows->Next()) {
      if (!Rooms->New()) throw Exception("Номер не добавлен");
      TDataSet* R = Rooms->GetDataSet();
      CopyFields(*RoomRows, *R, {BookField::Id, BookField::AbodeOrderId});
      SetFieldValueForced(R->FindField(BookField::AbodeOrderId), OrderId);
      if (!Rooms->Apply()) throw Exception("Номер не добавлен");
      const Variant RoomId = ValueOf(R, BookField::Id);
      std::unique_ptr<TpulClientDataSet> PlaceRows = NestedRows(*RoomRows, "vko_AbodeOrderPlace");
      if (!PlaceRows) continue;
      for (PlaceRows->First(); !PlaceRows->Eof(); PlaceRows->Next()) {
        if (!Places->New()) throw Exception("Место не добавлено");
        TDataSet* P = Places->GetDataSet();
        CopyFields(*PlaceRows, *P, {BookField::Id, BookField::AbodeOrderId, BookField::AbodeOrderRoomId, BookField::TouristId});
        SetFieldValueForced(P->FindField(BookField::AbodeOrderId), OrderId);
        SetFieldValueForced(P->FindField(BookField::AbodeOrderRoomId), RoomId);
        if (!Places->Apply()) throw Exception("Место не добавлено");
      }
      if (Rooms->IsEditing() && !Rooms->Apply()) throw Exception("Номер не добавлен");
    }
    if (std::unique_ptr<TpulClientDataSet> Rows = NestedRows(*Orders, "vko_AbodeOrderReservation"))
      for (Rows->First(); !Rows->Eof(); Rows->Next()) {
        if (!Reservations || !Reservations->New()) continue;
        TDataSet* T = Reservations->GetDataSet();
        CopyFields(*Rows, *T, {BookField::Id, BookField::AbodeOrderId});
        SetFieldValueForced(T->FindField(BookField::AbodeOrderId), OrderId);
        if (!Reservations->Apply()) throw Exception("Бронирование не записано");
      }
    // The editor keeps the booking until the book is saved (or releases it).
    if (Storage && !ReservationIds.empty()) Storage->AddReservation(OrderId, OrderNumber, VarArrayOf(ReservationIds), 101);
    FCascading = false;
    // The book's tourists take the places by age; every place gets the packets its set makes necessary.
    PlaceTouristsInRooms();
  } catch (...) {
    // Nothing of a booking that could not be written stays: not its rooms in the order, not its hold on the server.
    FCascading = false;
    for (TpulCustomDataFrame* F : {TouristServiceFrame(), Packets, Places, RoomServiceFrame(), Rooms, Reservations}) {
      if (F && F->IsEditing()) F->Cancel();
      // A row its frame refused stays inserted in the dataset: it goes too.
      if (TDataSet* R = F ? F->GetDataSet() : nullptr; R && (R->State() == dsEdit || R->State() == dsInsert)) R->Cancel();
    }
    // The rooms and reservation rows written so far go as a release takes them.
    if (OrderEditing() || GetDataFrame()->Edit()) {
      for (TpulCustomDataFrame* F : {Rooms, Reservations})
        while (F && F->GetDataSet()->Active() && !F->GetDataSet()->IsEmpty())
          if (!F->Delete()) break;
      FCascading = true;
      for (const auto& [F, V] : Header) SetFieldValueForced(F, V);
      FCascading = false;
    }
    GiveBack();
    ReservationCancelled = true;
    RememberHeader();
    UpdateReservedState();
    RefreshViews();
    throw;
  }
  // A booking the hotel's own system took under its number is with the supplier already: the
  // order is marked sent, and that mark is no user's change asking to send it again.
  if (!VarIsEmptyValue(ValueOf(D, BookField::RemotingInteractId)) && !VarIsEmptyValue(ValueOf(D, BookField::SupplierOrderNumber))) {
    struct TMark {
      bool& F;
      ~TMark() { F = false; }
    } Lower{FMarkingRemoteBooking};
    FMarkingRemoteBooking = true;
    if (GetDataFrame()->IsEditing()) GetDataFrame()->Apply();
    if (GetDataFrame()->Edit()) {
      if (!Editing(D)) D->Edit();
      for (const char* Field : {BookField::SentToSupplier, BookField::SentToSupplierChanged}) SetFieldValueForced(D->FindField(Field), Variant(true));
      GetDataFrame()->Apply();
    }
  }
  if (ByRequest) ShowWarning("Недостаточно номеров для бронирования. Номера будут забронированы \"По запросу\"");
  if (GetDataFrame()->IsEditing()) GetDataFrame()->Apply();
  GetDataFrame()->Edit();
  ReservationCancelled = true;
  LastVisitTimetableId = Variant::Null();
  RememberHeader();
  UpdateAddRoomButton();
  UpdateReservedState();
  RefreshViews();
  return true;
}

void TvkoOrderBookAbodeOrderEditBox::PlaceTouristsInRooms() {
  TOwnRowChange Own(*this);
  TDataSet* D = Order();
  TpulCustomDataFrame *Rooms = RoomFrame(), *Places = PlaceFrame(), *Packets = PacketFrame();
  if (!D || !Rooms || !Places || !Packets) return;
  TvkcHotelSetLoad& L = HotelSetLoader();
  const Variant Set = ValueOf(D, BookField::HotelSetId), Category = ValueOf(D, BookField::RoomCategoryId);
  const double Begin = VarToFloatOrZero(ValueOf(D, BookField::BeginDate)), End = VarToFloatOrZero(ValueOf(D, BookField::EndDate));
  if (VarIsEmptyValue(Set) || !L.LoadHotelSet(Set, Begin, End)) return;
  const TvkoHotelSetTouristAgeInfo Ages = GetHotelSetTouristAgeData();
  const int32_t Nights = VarToIntDef(ValueOf(D, BookField::OrderAmount), 1);
  // Tourists seated in a room are seated in no other.
  FSeated.clear();
  TDataSet* R = Rooms->GetDataSet();
  TDataSet* P = Places->GetDataSet();
  std::vector<Variant> RoomIds;
  {
    TvkoClone Clone(*dynamic_cast<TpulCustomClientDataSet*>(R));
    for (Clone->First(); !Clone->Eof(); Clone->Next()) RoomIds.push_back(ValueOf(Clone.get(), BookField::Id));
  }
  for (const Variant& RoomId : RoomIds) {
    if (!R->Locate(BookField::Id, RoomId, 0)) continue;
    const Variant Placing = ValueOf(R, BookField::RoomPlacingId);
    // The room's places read on a clone (moving the frame's cursor recalculates the order) that
    // keeps the room's range: a reset one walks the places of every room.
    bool NoAdditional = true;
    std::vector<std::pair<Variant, Variant>> Free;  // place, tourist type
    {
      TvkoClone Clone(*dynamic_cast<TpulCustomClientDataSet*>(P));
      for (Clone->First(); !Clone->Eof(); Clone->Next()) {
        NoAdditional = NoAdditional && !VarToBoolDef(ValueOf(Clone.get(), BookField::IsAdditional), false);
        if (!VarIsEmptyValue(ValueOf(Clone.get(), BookField::TouristId))) FSeated.push_back(ValueOf(Clone.get(), BookField::TouristId));
        else Free.emplace_back(ValueOf(Clone.get(), BookField::Id), ValueOf(Clone.get(), BookField::TouristTypeId));
      }
    }
    for (const auto& [PlaceId, TouristTypeId] : Free) {
      if (!P->Locate(BookField::Id, PlaceId, 0) || !Places->Edit()) continue;
      SeatTourist(*P, RoomId, TouristTypeId, NoAdditional, Ages);
      if (!Places->Apply()) continue;
      if (Packets->GetDataSet()->Active() && !Packets->GetDataSet()->IsEmpty()) continue;
      AddNecessaryPackets(L, *Packets, std::floor(Begin), Nights, Placing, Category, TouristTypeId);
      // The place took the packets: applied before the next one is located.
      if (Places->IsEditing() && !Places->Apply()) break;
    }
    // The room is applied before the next one is taken.
    if (Rooms->IsEditing()) Rooms->Apply();
  }
}

bool TvkoOrderBookAbodeOrderEditBox::ReleaseReservation() {
  TOwnRowChange Own(*this);
  TDataSet* D = Order();
  if (!D || !HasStoredReservation() || (!OrderEditing() && !GetDataFrame()->Edit())) return false;
  auto* Tree = dynamic_cast<TvkoOrderBookFrameTree*>(Access().get());
  TpulCustomDataFrame* Reservations = Tree ? Tree->Frame(dfnAbodeOrderReservation) : nullptr;
  if (Reservations && Reservations->GetDataSet()->Active() && !Reservations->GetDataSet()->IsEmpty())
    LastVisitTimetableId = ValueOf(Reservations->GetDataSet(), BookField::HotelVisitTimetableId);
  ReleaseBoardReservation();
  // The rooms go with the booking.
  DeleteAllRooms();
  if (D->FindField(BookField::RoomCount) && Editing(D)) D->FieldByName(BookField::RoomCount)->SetValue(Variant::Null());
  ReservationCancelled = true;
  UpdateReservedState();
  RefreshViews();
  return true;
}

bool TvkoOrderBookAbodeOrderEditBox::DeleteAllRooms() {
  TOwnRowChange Own(*this);
  TpulCustomDataFrame* Rooms = RoomFrame();
  TDataSet* R = Rooms ? Rooms->GetDataSet() : nullptr;
  if (!R) return false;
  // The book's calculated fields are computed once, when the last room has gone.
  TpulCustomClientDataSet* Book = nullptr;
  if (auto A = Access())
    if (TpulCustomDataFrame* F = A->GetOrderBookDataFrame()) Book = dynamic_cast<TpulCustomClientDataSet*>(F->GetDataSet());
  if (Book) Book->BeginCalcFieldsUpdate();
  bool Gone = true;
  try {
    while (Gone && R->Active() && !R->IsEmpty()) {
      R->First();
      Gone = Rooms->Delete();
    }
  } catch (...) {
    if (Book) Book->EndCalcFieldsUpdate();
    throw;
  }
  if (Book) Book->EndCalcFieldsUpdate();
  if (!Gone) return false;
  UpdateReservedState();
  return true;
}

void TvkoOrderBookAbodeOrderEditBox::ReleaseBoardReservation() {
  TOwnRowChange Own(*this);
  // The editor forgets the booking and the server releases it.
  if (auto Storage = std::dynamic_pointer_cast<IvkoReservationStorage>(EditorBook())) {
    Variant Ids;
    Storage->GetReservationIds(ValueOf(Order(), BookField::OrderNumber), Ids);
    if (Storage->ReleaseReservation(ValueOf(Order(), BookField::OrderNumber))) {
      if (!VarIsEmptyValue(Ids)) ReleaseAbodeReservations(Ids);
      // A booking made in the hotel's own system is cancelled there too.
      if (TDataSet* D = Order(); VarToBoolDef(ValueOf(D, BookField::ActiveRemoting), false)) {
        CancelRemoteAbodeBooking(D);
        // The order no longer stands for a booking there.
        if (Editing(D))
          for (const char* Field : {BookField::RemotingGuid, BookField::ActiveRemoting, BookField::RemotingInteractId, BookField::SupplierOrderNumber})
            if (TField* F = D->FindField(Field)) F->SetValue(Variant::Null());
        // Nor is it with the supplier: the mark the booking set goes with it.
        if (Editing(D)) {
          SetFieldValueForced(D->FindField(BookField::SentToSupplier), Variant(false));
          SetFieldValueForced(D->FindField(BookField::SentToSupplierChanged), Variant::Null());
        }
      }
    }
  }
  auto* Tree = dynamic_cast<TvkoOrderBookFrameTree*>(Access().get());
  if (TpulCustomDataFrame* Reservations = Tree ? Tree->Frame(dfnAbodeOrderReservation) : nullptr)
    while (Reservations->GetDataSet()->Active() && !Reservations->GetDataSet()->IsEmpty())
      if (!Reservations->Delete()) break;
}

void CancelRemoteAbodeBooking(TDataSet* Order) {
  std::vector<Variant> Args = {Variant(), ValueOf(Order, BookField::RemotingGuid), ValueOf(Order, BookField::RemotingInteractId),
                               Variant(Utf8ToWide(VarToTextDef(ValueOf(Order, BookField::SupplierOrderNumber), "")))};
  try {
    CallOrderBookModule(protTourServices::CancelRemotingAbodeBooking, Args);
  } catch (const std::exception& E) {
    // The edit goes on; the user learns that the hotel's system keeps the booking.
    ShowError(E.what());
  }
}

void ReleaseAbodeReservations(const Variant& ReservationIds) {
  std::vector<Variant> Args = {Variant(), ReservationIds, Variant(), Variant(false)};
  try {
    CallOrderBookModule(protAvailability::AbodeCancelReservation, Args);
  } catch (const std::exception& E) {
    // The edit goes on; the user learns that the rooms stay held.
    ShowError(E.what());
  }
}

bool TvkoOrderBookAbodeOrderEditBox::ExecuteOrderAvoidance() {
  TOwnRowChange Own(*this);
  TDataSet* D = Order();
  auto A = Access();
  TpulCustomDataFrame* BookFrame = A ? A->GetOrderBookDataFrame() : nullptr;
  if (!D || !BookFrame) return false;
  const bool Agency = GetApplicationEnvironmentKind() == 1;
  if (Agency && (VarToBoolDef(ValueOf(D, "IsNonStandard"), false) ||
                 VarToBoolDef(ValueOf(D, "IsNonStandardServiceActivExists"), false))) {
    ShowError("Аннуляция нестандартных услуг, заказов запрещена.\n\rДля получения более подробной информации обратитесь в компанию туроператор.");
    Abort();
  }
  // The transfer and service orders that go with this hotel order are annulled with it.
  const Variant Id = ValueOf(D, BookField::Id);
  std::vector<Variant> Numbers;
  std::vector<int32_t> NewNumbers;
  CollectLinkedOrders(Id, 103, {BookField::LinkedDepartureAbodeOrderId, BookField::LinkedArrivalAbodeOrderId}, Numbers, &NewNumbers);
  CollectLinkedOrders(Id, 104, {BookField::LinkedAbodeOrderId}, Numbers, &NewNumbers);
  if (!Numbers.empty()) {
    if (!PrepareAvoidanceOrders(Numbers)) Abort();
    for (const Variant& N : Numbers)
      if (std::find(NewNumbers.begin(), NewNumbers.end(), VarToIntOrZero(N)) != NewNumbers.end()) {
        ShowError("В заявке есть новые заказы. Для выполнения аннуляции их необходимо удалить.");
        return false;
      }
  }
  std::vector<int32_t> Orders;
  for (const Variant& N : Numbers) Orders.push_back(VarToIntOrZero(N));
  Orders.push_back(VarToIntOrZero(ValueOf(D, BookField::OrderNumber)));
  return ExecuteOrderBookAvoidance(Orders, *A, Agency, LanguageIdToCode(GetCurrentLanguage()));
}

void TvkoOrderBookAbodeOrderEditBox::ClearOrderPenalties(const std::string& Prefix) {
  TOwnRowChange Own(*this);
  TpulCustomDataFrame* Rooms = RoomFrame();
  if (!Rooms || !ApplyPendingRows()) return;
  if (!OrderEditing() && !GetDataFrame()->Edit()) return;
  TDataSet* R = Rooms->GetDataSet();
  std::vector<Variant> RoomIds;
  {
    TvkoClone Clone(*dynamic_cast<TpulCustomClientDataSet*>(R));
    for (Clone->First(); !Clone->Eof(); Clone->Next()) RoomIds.push_back(ValueOf(Clone.get(), BookField::Id));
  }
  const Variant Current = ValueOf(R, BookField::Id);
  for (const Variant& RoomId : RoomIds) {
    if (!ApplyPendingRows() || (!OrderEditing() && !GetDataFrame()->Edit())) return;
    if (R->Locate(BookField::Id, RoomId, 0)) ResetRoomPenalties(Prefix);
  }
  if (ApplyPendingRows() && (OrderEditing() || GetDataFrame()->Edit())) R->Locate(BookField::Id, Current, 0);
  RefreshViews();
}

bool TvkoOrderBookAbodeOrderEditBox::ShowReservationDetails() {
  auto* Orders = dynamic_cast<TpulCustomClientDataSet*>(Order());
  if (!Orders || !Orders->Active() || Orders->IsEmpty() || VarIsEmptyValue(ValueOf(Orders, BookField::HotelSetId))) return false;
  TpulCustomClientDataSet* Reservations = GetAbodeOrderReservationDataSet(*Orders);
  if (!Reservations) return false;
  HotelSetLoader().LoadHotelSet(ValueOf(Orders, BookField::HotelSetId), VarToFloatOrZero(ValueOf(Orders, BookField::BeginDate)),
                                VarToFloatOrZero(ValueOf(Orders, BookField::EndDate)));
  QPointer<TvkoOrderBookAbodeOrderReservationDialog> Dialog = TpulForm::Create<TvkoOrderBookAbodeOrderReservationDialog>();
  struct TRelease {
    QPointer<TvkoOrderBookAbodeOrderReservationDialog>& D;
    ~TRelease() {
      if (D) D->deleteLater();
    }
  } Release{Dialog};
  Dialog->ShowReservation(*Orders, *Reservations);
  return true;
}

bool TvkoOrderBookAbodeOrderEditBox::OpenQuotaContract() {
  TDataSet* D = Order();
  const Variant Quota = ValueOf(D, BookField::HotelQuotaId);
  if (VarIsEmptyValue(Quota)) return false;
  TgarClientDataSet ByQuota;
  ByQuota.SetProviderName(protHotelContract::vko_HotelContract_GetByHotelQuota.Name);
  ByQuota.Params().CreateParam(ftInteger, BookField::HotelQuotaId, ptInput);
  auto A = Access();
  ConnectLikeBook(A ? dynamic_cast<TgarClientDataFrame*>(A->GetOrderBookDataFrame()) : nullptr)(ByQuota);
  ByQuota.Params().ParamByName(BookField::HotelQuotaId).SetValue(Variant(VarToIntOrZero(Quota)));
  ByQuota.Open();
  Variant Contract = ByQuota.IsEmpty() ? ValueOf(D, "OnceOnlyContractId") : ValueOf(&ByQuota, "HotelContractId");
  if (VarIsEmptyValue(Contract)) return false;
  // The order's edit refused (said by an exception of its rules) shows the contract read-only too.
  bool ReadOnly = true;
  try {
    ReadOnly = !GetDataFrame()->IsActionAllowed(TpulDataFrameAction::daEdit);
  } catch (const std::exception&) {
  }
  const int QuotaId = VarToIntOrZero(Quota);
  // The frame turns to the quota once it has opened on the contract.
  return OpenEditFrameByName("TvkoHotelContractEditFrame", Contract, false, ReadOnly, true, false, nullptr,
                             [QuotaId](TgarCustomEditFrame* Frame) {
                               QMetaObject::invokeMethod(Frame, "ShowQuota", Qt::QueuedConnection, Q_ARG(int, QuotaId));
                             });
}
