// Single lines of a hotel order worked on in the grid: the dates, amount and confirmation of a
// service line, and the deletion of a packet or service line by the rules of necessity,
// confirmation and annulment.
#include "orders/hotel/vkoAbodeOrderEditBx.h"
#include "orders/boxes/vkoNonstandardServicePick.h"

#include <QPushButton>
#include <cmath>

#include "clientdata/pulDBClient.h"
#include "clientdata/pulDataFrame.h"
#include "controls/grid/garEditProperties.h"
#include "controls/grid/garGridColumn.h"
#include "controls/pulDialogs.h"
#include "tourism/hotelset/vkcHotelSetLoad.h"
#include "orders/editor/vkoNonstandardServiceFrameIntf.h"
#include "orders/hotel/vkoNestedRows.h"
#include "orders/model/vkoFieldShortcuts.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookModelStartup.h"
#include "orders/verify/vkoOrderDetailPredicates.h"
#include "runtime/pulClassRegistry.h"
#include "runtime/pulExceptions.h"
#include "tourism/common/vkcCommonUtils.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "protocol/protOrderBookData.h"

namespace BookField = protOrderBook::Field;

namespace {

using vko_fields::Put;
using vko_fields::ValueOf;

// A line edited by the user waits for its confirmation again.
void Unconfirm(TDataSet& Line) {
  Put(Line, "IsConfirmed", Variant(false));
  Put(Line, "ConfirmationDateTime", Variant::Null());
}

}  // namespace

TpulCustomDataFrame* TvkoOrderBookAbodeOrderEditBox::LineFrame(int32_t Kind) {
  return Kind == bkPackets ? PacketFrame() : Kind == bkTouristServices ? TouristServiceFrame() : RoomServiceFrame();
}

bool TvkoOrderBookAbodeOrderEditBox::LoadOrderHotelSet() {
  TDataSet* O = Order();
  const Variant Begin = ValueOf(O, BookField::BeginDate), End = ValueOf(O, BookField::EndDate);
  if (VarIsEmptyValue(Begin) || VarIsEmptyValue(End)) return false;
  return HotelSetLoader().LoadHotelSet(ValueOf(O, BookField::HotelSetId), Begin.AsDouble(), End.AsDouble());
}

int32_t TvkoOrderBookAbodeOrderEditBox::GetServicePeriodAmount(TDataSet& Lines, int32_t ServiceMethod) {
  if (!LoadOrderHotelSet()) return 0;
  const Variant End = ValueOf(&Lines, BookField::EndDate);
  const double CheckOut = VarIsEmptyValue(End) ? 0 : HotelSetLoader().GetCheckOutTime(std::floor(End.AsDouble()));
  return ServicePeriodAmount(ServiceMethod, ValueOf(&Lines, BookField::BeginDate), End, CheckOut);
}

bool TvkoOrderBookAbodeOrderEditBox::NotStandardServiceDatePropertiesValidateDate(const Variant& Date) {
  return IsServiceDateWithinOrder(Date, ValueOf(Order(), BookField::BeginDate), ValueOf(Order(), BookField::EndDate));
}

bool TvkoOrderBookAbodeOrderEditBox::EditLine(int32_t Kind) {
  TpulCustomDataFrame* F = LineFrame(Kind);
  if (F->IsEditing()) return true;
  // The order being edited stays so: a cell typed is no reason to apply it.
  return (OrderEditing() || EditOrderAtRow(F, Kind != bkRoomServices)) && F->Edit();
}

bool TvkoOrderBookAbodeOrderEditBox::EditServiceLine(int32_t Kind, const std::string& Field, const Variant& Value) {
  TpulCustomDataFrame* F = LineFrame(Kind);
  if (Kind == bkPackets || !HasCurrentRow(F) || IsAnnulled(F)) return false;
  const bool Amount = Field == BookField::OrderAmount;
  // A date is written with the set's hours: none when the set does not load.
  if (!Amount && !LoadOrderHotelSet()) return false;
  if (!EditLine(Kind)) return false;
  TDataSet& Line = *F->GetDataSet();
  if (Amount) {
    Put(Line, "OrderAmount", Value);
    Unconfirm(Line);
    return true;
  }
  const int32_t Method = VarToIntDef(ValueOf(&Line, BookField::ServiceMethod), 0);
  const bool Begin = Field == BookField::BeginDate;
  TvkcHotelSetLoad& L = HotelSetLoader();
  const Variant Date = ServiceLineDate(
      Method, Begin, Value, [&L](double D) { return L.GetCheckInTime(D); }, [&L](double D) { return L.GetCheckOutTime(D); });
  Put(Line, Begin ? "BeginDate" : "EndDate", Date);
  Unconfirm(Line);
  if (!VarIsEmptyValue(Date) && !VarIsEmptyValue(ValueOf(&Line, Begin ? "EndDate" : "BeginDate")) &&
      IsDailyServiceMethod(Variant(Method)))
    Put(Line, "OrderAmount", Variant(GetServicePeriodAmount(Line, Method)));
  return true;
}

bool TvkoOrderBookAbodeOrderEditBox::ChooseNonstandardService(int32_t Kind, const Variant& ServiceId) {
  TpulCustomDataFrame* F = LineFrame(Kind);
  if (Kind == bkPackets || !HasCurrentRow(F) || IsAnnulled(F)) return false;
  auto* Line = dynamic_cast<TpulCustomClientDataSet*>(F->GetDataSet());
  if (!Line || !VarToBoolDef(ValueOf(Line, "IsNonStandard"), false)) return false;
  if (VarIsEmptyValue(ServiceId) && !IsRecordInserted(*Line)) return false;
  if (VarSameValues(ValueOf(Line, "NonStandardServiceId"), ServiceId)) return false;
  if (!EditLine(Kind)) return false;
  // The type, method and shown service follow the line's service (its calculated fields); the
  // period and amount were the other service's.
  Put(*Line, "NonStandardServiceId", ServiceId);
  for (const char* Field : {"BeginDate", "EndDate", "OrderAmount"}) Put(*Line, Field, Variant::Null());
  return true;
}

bool TvkoOrderBookAbodeOrderEditBox::ConfirmServiceLine(int32_t Kind, bool Confirmed) {
  TpulCustomDataFrame* F = LineFrame(Kind);
  if (Kind == bkPackets || !HasCurrentRow(F) || IsAnnulled(F)) return false;
  if (!EditLine(Kind)) return false;
  TDataSet& Line = *F->GetDataSet();
  Put(Line, "IsConfirmed", Variant(Confirmed));
  Put(Line, "ConfirmationDateTime", Confirmed ? Variant(OrderBookNowUTC()) : Variant::Null());
  return true;
}

bool TvkoOrderBookAbodeOrderEditBox::IsNecessaryLine(int32_t Kind) {
  TpulCustomDataFrame* F = LineFrame(Kind);
  if (!HasCurrentRow(F) || !HasCurrentRow(RoomFrame()) || !LoadOrderHotelSet()) return false;
  TDataSet* Line = F->GetDataSet();
  const Variant Id = ValueOf(Line, Kind == bkPackets ? "AbodePacketId" : "ServiceId"), Day = ValueOf(Line, BookField::BeginDate);
  if (VarIsEmptyValue(Id) || VarIsEmptyValue(Day)) return false;
  const Variant TouristType =
      Kind == bkRoomServices || !HasCurrentRow(PlaceFrame()) ? Variant::Null() : ValueOf(PlaceFrame()->GetDataSet(), BookField::TouristTypeId);
  return HotelSetLoader().IsItemNecessary(Kind == bkPackets, Id, Day.AsDouble(), ValueOf(Order(), BookField::RoomCategoryId),
                                          ValueOf(RoomFrame()->GetDataSet(), BookField::RoomPlacingId), TouristType);
}

bool TvkoOrderBookAbodeOrderEditBox::DeleteLine(int32_t Kind) {
  TpulCustomDataFrame* F = LineFrame(Kind);
  if (!HasCurrentRow(F) || !EditOrderAtRow(F, Kind != bkRoomServices)) return false;
  const bool Agency = GetApplicationEnvironmentKind() == 1;
  const bool Necessary = IsNecessaryLine(Kind);
  // A line that may only be annulled, on a book with a customer.
  const bool OnlyAnnulled = BookHasCustomer() && CanAvoidOrderDetail(F);
  if (Kind == bkPackets) {
    if (Necessary && Agency) {
      ShowError("Удаление обязательного пакета невозможно");
      return false;
    }
    if (OnlyAnnulled) {
      if (!ConfirmWarning("Данный пакет можно только аннулировать. Продолжить?")) return false;
      return AvoidRow(akPacket);
    }
    if (!CanChangeAvoidedDetail(F)) return false;
    // The packet's services go first.
    const Variant PacketId = ValueOf(F->GetDataSet(), BookField::Id);
    TpulCustomDataFrame* Services = TouristServiceFrame();
    {
      TOwnRowChange Own(*this);
      while (Services->GetDataSet()->Locate(BookField::AbodeOrderPacketId, PacketId, 0))
        if (!Services->Delete()) return false;
    }
    return F->Delete();
  }
  // An annulled line keeps its annulment and penalties once saved: it goes only while it may
  // still be changed.
  if (IsAnnulled(F)) return CanChangeAvoidedDetail(F) && F->Delete();
  if (Necessary) {
    if (Agency) {
      ShowError("Удаление обязательной услуги невозможно");
      return false;
    }
    if (!ConfirmWarning("Вы действительно хотите удалить обязательную услугу.")) return false;
    // A tourist's necessary service is the common rule's for who may not delete it.
    if (Kind == bkRoomServices || HasRight("asoOrderBookDeleteNecessaryService")) {
      const int32_t Invoice = GetOrderInvoiceState();
      if (Invoice < 3 || Invoice > 8) return F->Delete();
      // Invoiced: the line stays, annulled now.
      if (!F->Edit()) return false;
      Put(*F->GetDataSet(), "IsAvoided", Variant(true));
      Put(*F->GetDataSet(), "AvoidanceDateTime", Variant(OrderBookNowUTC()));
      return F->Apply();
    }
  }
  if (!OnlyAnnulled) return CanChangeAvoidedDetail(F) && F->Delete();
  if (!ConfirmWarning("Данную услугу можно только аннулировать. Продолжить?")) return false;
  // The annulment dialogs run once the command's handler has returned.
  QMetaObject::invokeMethod(this, [this, Kind] {
    try {
      AvoidRow(Kind == bkTouristServices ? akTouristService : akRoomService);
    } catch (const EAbort&) {
    } catch (const std::exception& E) {
      ShowError(E.what());
    }
    UpdateAvoidButtons();
  }, Qt::QueuedConnection);
  return false;
}

bool TvkoOrderBookAbodeOrderEditBox::CanAddNonstandardService(int32_t Kind) {
  if (Kind != bkTouristServices && Kind != bkRoomServices) return false;
  if (!IsClassRegistered(vkoAbodeNonstandardServiceDocument.FrameClass) || !HasRight("asoAbodeOrderNonStandardService"))
    return false;
  TpulCustomDataFrame* Rooms = RoomFrame();
  if (!HasCurrentRow(Rooms) || IsAnnulled(Rooms)) return false;
  if (Kind == bkRoomServices) return true;
  // A tourist's service goes to a main place that is not annulled.
  TpulCustomDataFrame* Places = PlaceFrame();
  return HasCurrentRow(Places) && !IsAnnulled(Places) && VarToBoolDef(ValueOf(Places->GetDataSet(), BookField::IsMain), false);
}

bool TvkoOrderBookAbodeOrderEditBox::AddNonstandardService(int32_t Kind) {
  TOwnRowChange Own(*this);
  if (!CanAddNonstandardService(Kind)) return false;
  auto A = Access();
  TpulCustomDataFrame* Services = A ? A->GetNonstandardServiceDataFrame() : nullptr;
  TpulCustomDataFrame* Lines = LineFrame(Kind);
  if (!Services || !Lines) return false;
  if (!ConfirmWarning("Нестандартная услуга будет требовать подтверждения. Продолжить?")) return false;
  const bool TouristLevel = Kind == bkTouristServices;
  // The order in edit with the room (and the place) where they stood; the room applied, as the
  // frame's rows are added under it.
  if (!EditOrderAtRow(TouristLevel ? PlaceFrame() : RoomFrame(), TouristLevel)) return false;
  TDataSet* D = Order();
  // The order knowingly keeps a line that waits for its confirmation.
  MarkIgnoreConfirmValidation();
  if (RoomFrame()->IsEditing() && !RoomFrame()->Apply()) return false;
  TDataSet* ServiceRows = Services->GetDataSet();
  const int Before = ServiceRows && ServiceRows->Active() ? ServiceRows->RecordCount() : 0;
  auto HotelSet = GetOrderBookHotelSet(EditorBook());
  IvkcHotelSetLoad* Load = HotelSet ? HotelSet->GetHotelSetLoad() : nullptr;
  const Variant Begin = ValueOf(D, BookField::BeginDate), End = ValueOf(D, BookField::EndDate);
  const int32_t Invoice = GetOrderInvoiceState();
  auto Day = [](const Variant& V) { return VarIsEmptyValue(V) ? Variant::Null() : Variant(TDateTime(std::floor(V.AsDouble()))); };
  const bool Opened = OpenNonstandardServiceDocument(this, vkoAbodeNonstandardServiceDocument, [&](IvkoNonstandardServiceFrame& F) {
    F.LinkServiceFrame(Services);
    F.SetIndividualService(TouristLevel);
    F.LoadValues(Day(Begin), Day(End), ShowsNominalCost(), false, Variant(true), Variant::Null(), Variant::Null(),
                 Variant::Null(), Variant::Null(), Variant::Null());
    F.SetMainReadOnly(Invoice >= 3 && Invoice <= 8);
    F.Init(GetDataFrame(), A->GetAbodeOrderDataFrame(), Lines->GetDataSet(), true, nullptr, Load);
  });
  // Cancelled: the book has no new service and the order no new line.
  if (!Opened || !ServiceRows->Active() || ServiceRows->RecordCount() == Before) return false;
  if (Lines->IsEditing() && !Lines->Apply()) return false;
  RefreshViews();
  UpdateAvoidButtons();
  return true;
}

bool TvkoOrderBookAbodeOrderEditBox::NonstandardServiceButton(int32_t Kind, const Variant& ServiceId) {
  TOwnRowChange Own(*this);
  if (VarIsEmptyValue(ServiceId)) return AddNonstandardService(Kind);
  TpulCustomDataFrame* F = LineFrame(Kind);
  if (Kind == bkPackets || !HasCurrentRow(F)) return false;
  auto A = Access();
  TpulCustomDataFrame* Services = A ? A->GetNonstandardServiceDataFrame() : nullptr;
  TDataSet* Rows = Services ? Services->GetDataSet() : nullptr;
  // The frame edits the book's row where its frame stands.
  if (!Rows || !Rows->Active() || !Rows->Locate("Id", ServiceId, 0)) return false;
  auto HotelSet = GetOrderBookHotelSet(EditorBook());
  IvkcHotelSetLoad* Load = HotelSet ? HotelSet->GetHotelSetLoad() : nullptr;
  const int32_t Invoice = GetOrderInvoiceState();
  const bool Saved = OpenNonstandardServiceDocument(this, vkoAbodeNonstandardServiceDocument, ServiceId,
                                                    [&](IvkoNonstandardServiceFrame& Frame) {
    Frame.LinkServiceFrame(Services);
    Frame.SetIndividualService(Kind == bkTouristServices);
    Frame.SetMainReadOnly(Invoice >= 3 && Invoice <= 8);
    // The service alone: its order rows stand as they are.
    Frame.Init(GetDataFrame(), A->GetAbodeOrderDataFrame(), F->GetDataSet(), false, nullptr, Load);
  });
  if (!Saved || !TvkoNonstandardServicePick::RereadLine(F)) return false;
  RefreshViews();
  return true;
}

void TvkoOrderBookAbodeOrderEditBox::UpdateLineColumns() {
  for (const TLineColumns& L : LineColumns) {
    TpulCustomDataFrame* F = LineFrame(L.Kind);
    const bool Live = HasCurrentRow(F) && !IsAnnulled(F);
    TDataSet* Line = Live ? F->GetDataSet() : nullptr;
    L.BeginDate->Editing = L.EndDate->Editing = L.IsConfirmed->Editing = Live;
    // A non-standard line's service is picked among the book's non-standard services.
    L.Service->Editing = Live && VarToBoolDef(ValueOf(Line, "IsNonStandard"), false);
    if (L.Service->Editing) FNonstandardPick->Refresh();
    // An amount is typed on a non-standard line with its dates whose method does not count it from
    // them, up to what the method allows over the line's days.
    const Variant Begin = ValueOf(Line, BookField::BeginDate), End = ValueOf(Line, BookField::EndDate);
    L.OrderAmount->Editing = Live && VarToBoolDef(ValueOf(Line, "IsNonStandard"), false) &&
                             !IsDailyServiceMethod(ValueOf(Line, BookField::ServiceMethod)) && !VarIsEmptyValue(Begin) &&
                             !VarIsEmptyValue(End);
    if (auto* Amount = dynamic_cast<TgarSpinEditProperties*>(L.OrderAmount->Properties); Amount && L.OrderAmount->Editing)
      Amount->SetMaxValue(NonStandardAmountMaximum(VarToIntDef(ValueOf(Line, BookField::ServiceMethod), 0), Begin.AsDouble(),
                                                   End.AsDouble(), VarToFloatOrZero(ValueOf(Order(), BookField::BeginDate)),
                                                   VarToFloatOrZero(ValueOf(Order(), BookField::EndDate))));
  }
  const std::pair<QPushButton*, int32_t> Deletes[] = {
      {bDeletePacket, bkPackets}, {bDeleteTouristService, bkTouristServices}, {bDeleteRoomService, bkRoomServices}};
  for (auto [Button, Kind] : Deletes) Button->setEnabled(HasCurrentRow(LineFrame(Kind)));
  bRoomNonstandardService->setEnabled(CanAddNonstandardService(bkRoomServices));
  bTouristNonstandardService->setEnabled(CanAddNonstandardService(bkTouristServices));
}
