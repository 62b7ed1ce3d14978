// A book a reservation board built: the board hands the new book's editor its packet (the book with
// the orders it booked), the locks it holds and how the tourists' types are to be checked; the
// editor takes the packet instead of starting an empty book.
#include <QAction>
#include <QPointer>

#include "clientdata/pulDBClient.h"
#include "controls/pulDialogs.h"
#include "controls/pulVclUtils.h"
#include "framework/garDBClient.h"
#include "framework/garDataFrame.h"
#include "orders/customer/vkoOrderBookCustomerBox.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/editor/vkoOrderBookEditorBook.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookTexts.h"
#include "orders/model/vkoOrderCostFields.h"
#include "orders/model/vkoOrderKinds.h"
#include "protocol/protOrderBookData.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcDataSetUtils.h"

namespace BookField = protOrderBook::Field;

namespace {

Variant ValueOf(TDataSet& D, const char* Name) {
  TField* F = D.FindField(Name);
  return F ? F->Value() : Variant::Null();
}

// The rows of a nested dataset, walked on a clone so that the frames' cursors stay where they are.
template <class F>
void ForEachClonedRow(TpulCustomClientDataSet* D, F&& Each) {
  if (!D || !D->Active() || D->IsEmpty()) return;
  TvkoClone C(*D);
  for (C->First(); !C->Eof(); C->Next()) Each(*C);
}

// Ids of a reservation dataset's rows, joined into one array (Null when there are none).
Variant ReservationIdArray(TpulCustomClientDataSet* Reservations, const char* IdField, const char* Filter = nullptr) {
  std::vector<Variant> Ids;
  ForEachClonedRow(Reservations, [&](TDataSet& R) {
    if (Filter && VarIsEmptyValue(ValueOf(R, Filter))) return;
    const Variant Id = ValueOf(R, IdField);
    if (!VarIsEmptyValue(Id)) Ids.push_back(Id);
  });
  return Ids.empty() ? Variant::Null() : VarArrayOf(Ids);
}

// Walks the rows of a frame's dataset; a row is changed through the frame (EditFrameRow), as the
// frames of a book being made allow. A frame whose pending change cannot be applied is left alone.
template <class F>
void ForEachFrameRow(TpulCustomDataFrame* Frame, F&& Each) {
  if (!Frame || (IsDataFrameEditing(Frame) && !Frame->Apply())) return;
  TpulCustomClientDataSet* D = FrameClientDataSet(Frame);
  if (!D || !D->Active() || D->IsEmpty()) return;
  auto State = SaveFrameTreeStateAndDisable(Frame, true);
  try {
    for (D->First(); !D->Eof(); D->Next()) {
      Each(*D);
      // A change below put this row in edit (the master chain edits): it is applied before the move.
      if (IsDataFrameEditing(Frame) && !Frame->Apply()) break;
    }
  } catch (...) {
    RestoreFrameTreeStateAndEnable(Frame, State);
    throw;
  }
  RestoreFrameTreeStateAndEnable(Frame, State);
}

template <class F>
void EditFrameRow(TpulCustomDataFrame* Frame, F&& Set) {
  if (!Frame->Edit()) return;
  Set(*Frame->GetDataSet());
  Frame->Apply();
}

bool FitsTouristType(const Variant& BirthDate, const Variant& TouristTypeId, const Variant& Begin, const Variant& End,
                     const Variant& ReferenceDate) {
  if (VarIsEmptyValue(TouristTypeId)) return true;
  try {
    // The board's reference date stands for the begin of the stay or trip when it gave one.
    return IsTouristTypeFitForAge(BirthDate, TouristTypeId, VarIsEmptyValue(ReferenceDate) ? Begin : ReferenceDate, 1, End);
  } catch (const Exception&) {
    // A birth date after the trip fits no type.
    return false;
  }
}

}  // namespace

void TvkoOrderBookEditFrame::SetBoardReservationParams(const Variant& Packet, const Variant& ReferenceDate,
                                                       int32_t CustomerType, bool CheckTouristTypes) {
  FBoardPacket = Packet;
  FBoardReferenceDate = ReferenceDate;
  FBoardCustomerType = CustomerType;
  FBoardCheckTouristTypes = CheckTouristTypes;
}

void TvkoOrderBookEditFrame::ClearBoardReservationParams() {
  FBoardPacket = Variant();
  FBoardReferenceDate = Variant::Null();
  FBoardCustomerType = 0;
  FBoardCheckTouristTypes = false;
  FBoardLockDescriptor = GUID_NULL;
}

void TvkoOrderBookEditFrame::SetBoardReservationHandler(const TGUID& Descriptor) { FBoardLockDescriptor = Descriptor; }

bool TvkoOrderBookEditFrame::LoadFromData(const Variant& Packet) {
  if (VarIsEmptyValue(Packet)) throw Exception("Пакет заявки пуст");
  // The book being edited gives way to the packet's.
  if (GetDataFrame()->IsEditing()) GetDataFrame()->Cancel();
  FBoardPacket = Packet;
  return New();
}

void TvkoOrderBookEditFrame::TakeBoardBook() {
  auto& Frame = FBook->BookFrame();
  BookOpened(TpulDataFrameState::dsEdit);
  TDataSet& Book = *Frame.GetDataSet();
  if (!IsNullGUID(FBoardLockDescriptor)) {
    Frame.FrameDataSet()->SetLockDescriptor(FBoardLockDescriptor);
    FBoardLockDescriptor = GUID_NULL;
  }
  // The book's number was given by the server to the board: this document keeps it.
  if (const Variant Number = ValueOf(Book, BookField::DocNumber); !VarIsEmptyValue(Number))
    Frame.RegisterGeneratedNumber("vko_orderbook:docnumber", Number);
  TpulCustomClientDataSet *Abode = nullptr, *Transp = nullptr, *Transfer = nullptr, *Service = nullptr, *Custom = nullptr;
  GetOrderDataSets(Book, Abode, Transp, Transfer, Service, Custom);
  // The page shown next: the hotel order's tour point, else the transport order's.
  int32_t ShowKind = nvCommon;
  Variant ShowPoint, ShowNumber;
  for (auto [Orders, Kind] : {std::pair{Abode, 101}, std::pair{Transp, 102}}) {
    if (ShowKind != nvCommon || !Orders || !Orders->Active() || Orders->IsEmpty()) continue;
    TvkoClone C(*Orders);
    C->First();
    ShowKind = Kind;
    ShowPoint = ValueOf(*C, BookField::TourPointId);
    ShowNumber = ValueOf(*C, BookField::OrderNumber);
  }
  auto* Storage = static_cast<TvkoOrderBookEditorBook*>(FBook.get());
  bool ByRequest = false;
  for (const char* Name : {dfnAbodeOrder, dfnTranspOrder, dfnTransferOrder, dfnServiceOrder, dfnCustomOrder}) {
    TpulCustomDataFrame* OrderFrame = FBook->Frame(Name);
    const bool IsAbode = Name == dfnAbodeOrder, IsTransp = Name == dfnTranspOrder;
    ForEachFrameRow(OrderFrame, [&](TDataSet& Orders) {
      bool Sent = false;
      const bool Remote = !VarIsEmptyValue(ValueOf(Orders, BookField::RemotingInteractId));
      if (IsAbode) {
        TpulCustomClientDataSet* Reservations = GetNestedDataSet(Orders, dfnAbodeOrderReservation);
        // The board's holds live in the book's storage until the save answers for them.
        if (const Variant Ids = ReservationIdArray(Reservations, BookField::HotelReservationId); !VarIsEmptyValue(Ids))
          Storage->AddReservation(ValueOf(Orders, BookField::Id), ValueOf(Orders, BookField::OrderNumber), Ids, 101);
        ForEachClonedRow(Reservations, [&](TDataSet& R) { ByRequest = ByRequest || VarToIntOrZero(ValueOf(R, BookField::RoomQuantityByRequest)) > 0; });
        Sent = Remote && !VarIsEmptyValue(ValueOf(Orders, BookField::SupplierOrderNumber));
      } else if (IsTransp) {
        TpulCustomClientDataSet* Reservations = GetNestedDataSet(Orders, dfnTranspOrderReservation);
        if (const Variant Ids = ReservationIdArray(Reservations, "TranspReservationId"); !VarIsEmptyValue(Ids))
          Storage->AddReservation(ValueOf(Orders, BookField::Id), ValueOf(Orders, BookField::OrderNumber), Ids, 102);
        bool Numbered = false;
        ForEachClonedRow(Reservations, [&](TDataSet& R) { Numbered = Numbered || !VarToStr(ValueOf(R, BookField::ReservationNumber)).empty(); });
        Sent = Remote && Numbered;
      }
      EditFrameRow(OrderFrame, [&](TDataSet& Row) {
        if (TField* F = Row.FindField("OrderDateIsManualyEdited")) F->SetAsBoolean(false);
        // A remote order the supplier numbered is sent already.
        if (Sent) Row.FieldByName(BookField::SentToSupplier)->SetAsBoolean(true);
      });
    });
  }
  // The hotel orders' tariffs are read again for the prices the book shows.
  if (Abode && Abode->Active() && !Abode->IsEmpty())
    ForEachClonedRow(Abode, [](TDataSet& O) { RequestTariffReload(nullptr, O, {BookField::InitialTariffId, BookField::NominalTariffId, BookField::SaleTariffId}, 0); });
  if (FBoardCheckTouristTypes) CheckBoardTouristTypes();
  FBoardCheckTouristTypes = false;
  FBoardReferenceDate = Variant::Null();
  bool HasCustomerTourist = false;
  if (TpulCustomClientDataSet* Tourists = GetNestedDataSet(Book, dfnTourist))
    ForEachClonedRow(Tourists, [&](TDataSet& T) { HasCustomerTourist = HasCustomerTourist || VarToBoolOrFalse(ValueOf(T, BookField::IsCustomer)); });
  vkoOrderBookCustomerBox->SetCustomerKind(CustomerTypeToCustomerKind(FBoardCustomerType), HasCustomerTourist);
  RefreshAllOrders();
  if (ByRequest) ShowWarning("Недостаточно номеров для бронирования. Номера будут забронированы \"По запросу\"");
  // The page of the booked order, once the board's call has returned.
  if (ShowKind != nvCommon) {
    QPointer<TvkoOrderBookEditFrame> Self(this);
    PostponeCall(this, [Self, ShowKind, ShowPoint, ShowNumber] {
      if (!Self) return;
      if (ShowKind == 101) {
        if (Self->SelectTourPoint(ShowPoint)) return;
        // Without the tour's points the kind's own link shows the hotel orders.
        if (auto* Kind = Self->alNavigation->findChild<TpulAction*>("aNavOrderKind101")) {
          Self->NavigateTo(Kind);
          return;
        }
      }
      Self->OpenOrder(ShowNumber, 1);
    });
  }
}

void TvkoOrderBookEditFrame::CheckBoardTouristTypes() {
  TDataSet& Book = *FBook->BookFrame().GetDataSet();
  TpulCustomClientDataSet* Tourists = GetNestedDataSet(Book, dfnTourist);
  auto BirthDate = [&](const Variant& TouristId) {
    if (!Tourists || VarIsEmptyValue(TouristId)) return Variant::Null();
    const Variant V = Tourists->Lookup(BookField::Id, TouristId, BookField::BirthDate);
    return VarIsEmptyValue(V) ? Variant::Null() : V;
  };
  // A tourist the board seated on a place of another age goes: the place stays, without a tourist.
  auto Check = [&](TpulCustomDataFrame* RowsFrame, const Variant& Begin, const Variant& End) {
    ForEachFrameRow(RowsFrame, [&](TDataSet& Row) {
      const Variant Tourist = ValueOf(Row, BookField::TouristId);
      if (VarIsEmptyValue(Tourist) || FitsTouristType(BirthDate(Tourist), ValueOf(Row, BookField::TouristTypeId), Begin, End, FBoardReferenceDate))
        return;
      EditFrameRow(RowsFrame, [](TDataSet& R) { R.FieldByName(BookField::TouristId)->Clear(); });
    });
  };
  TpulCustomDataFrame* AbodeFrame = FBook->Frame(dfnAbodeOrder);
  TpulCustomDataFrame* RoomFrame = FBook->Frame(dfnAbodeOrderRoom);
  TpulCustomDataFrame* PlaceFrame = FBook->Frame(dfnAbodeOrderPlace);
  ForEachFrameRow(AbodeFrame, [&](TDataSet& Order) {
    const Variant Begin = ValueOf(Order, BookField::BeginDate), End = ValueOf(Order, BookField::EndDate);
    // The places follow their room.
    ForEachFrameRow(RoomFrame, [&](TDataSet&) { Check(PlaceFrame, Begin, End); });
  });
  TpulCustomDataFrame* TranspFrame = FBook->Frame(dfnTranspOrder);
  TpulCustomDataFrame* SeatFrame = FBook->Frame(dfnTranspOrderSeat);
  ForEachFrameRow(TranspFrame, [&](TDataSet& Order) {
    Check(SeatFrame, ValueOf(Order, BookField::DepartureDateTime), ValueOf(Order, BookField::ArrivalDateTime));
  });
}
