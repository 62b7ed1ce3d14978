#include "availability/ui/vkoReservationBoardForm.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

#include "boards/grid/garDateQuantumGrid.h"
#include "availability/ui/vkoAbodeOrderBoardHost.h"
#include "availability/ui/vkoAbodeReservationDlg.h"
#include "availability/ui/vkoHotelReservationBoardDlg.h"
#include "availability/ui/vkoHotelAvailabilityView.h"
#include "availability/ui/zepOrderBookAbodeOrderEditBx.h"
#include "clientdata/DB.h"
#include "clientdata/pulDataFrame.h"
#include "controls/grid/garCtrls.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulDialogs.h"
#include "controls/pulFlowLayout.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/editor/vkoOrderEditBox.h"
#include "orders/hotel/vkoAbodeOrderEditBx.h"
#include "orders/model/vkoFieldShortcuts.h"
#include "orders/model/vkoOrderBookIntf.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcReferenceNames.h"
#include "protocol/protAvailability.h"

namespace AvailField = protAvailability::Field;

using vko_fields::ValueOf;

TvkoAbodeOrderBoardParams AbodeOrderBoardParams(TvkoOrderBookAbodeOrderEditBox& Box) {
  TvkoAbodeOrderBoardParams P;
  TpulCustomDataFrame* OrderFrame = Box.GetDataFrame();
  TDataSet* Order = OrderFrame ? OrderFrame->GetDataSet() : nullptr;
  P.HotelId = ValueOf(Order, AvailField::HotelId);
  P.TourPointId = ValueOf(Order, AvailField::TourPointId);
  P.OrderNumber = VarToIntDef(ValueOf(Order, AvailField::OrderNumber), 1);
  P.BeginDate = ValueOf(Order, AvailField::BeginDate);
  P.EndDate = ValueOf(Order, AvailField::EndDate);
  if (TvkoOrderBookEditFrame* Editor = OrderBookEditorOf(&Box)) {
    TpulCustomDataFrame* BookFrame = Editor->GetDataFrame();
    TDataSet* Book = BookFrame ? BookFrame->GetDataSet() : nullptr;
    P.TourId = ValueOf(Book, AvailField::TourId);
    // An order without its stay yet is looked for over the book's trip.
    if (VarIsEmptyValue(P.BeginDate) || VarIsEmptyValue(P.EndDate)) {
      P.BeginDate = ValueOf(Book, AvailField::BeginDate);
      P.EndDate = ValueOf(Book, AvailField::EndDate);
    }
    if (auto Interchange = GetOrderBookInterchange(Editor->BookInterface())) P.DocNumber = Interchange->GetDocNumber();
  }
  for (Variant* D : {&P.BeginDate, &P.EndDate})
    if (!VarIsEmptyValue(*D)) *D = Variant(TDateTime(std::floor(VarToDateOrNoDate(*D).Value)));
  return P;
}

TvkoAbodeReservationRequest StayReservationRequest(const TvkoAbodeReservationDialogRecord& Stay, int32_t OrderNumber,
                                                   int32_t DocNumber) {
  TvkoAbodeReservationRequest R;
  R.HotelId = Stay.HotelId;
  R.RoomCategoryId = Stay.RoomCategoryId;
  R.HotelSetId = Stay.HotelSetId;
  R.BeginDate = Stay.BeginDate;
  R.EndDate = Stay.EndDate;
  R.BeginDateTime = Stay.BeginDateTime;
  R.EndDateTime = Stay.EndDateTime;
  R.HotelQuotaId = Stay.HotelQuotaId;
  R.HotelVisitTimetableId = Stay.HotelVisitTimetableId;
  R.OrderNumber = OrderNumber;
  R.DocNumber = DocNumber;
  R.HotelName = Stay.HotelName;
  R.RoomCategoryName = Stay.RoomCategoryName;
  // A stay picked on a block's line is held in that block.
  R.AbodeBlockGroupId = Stay.BlockId, R.BlockName = Stay.BlockName;
  return R;
}

// ---- the view ---------------------------------------------------------------------------------------

TvkoAbodePlacesAvaiOrderBookViewFrame::TvkoAbodePlacesAvaiOrderBookViewFrame(QWidget* Owner)
    : TvkoAbodePlacesAvailabilityExViewFrame(Owner) {
  setObjectName("vkoAbodePlacesAvaiOrderBookViewFrame");
  setMinimumSize(671, 470);
  // The board is the only page: the order gives the parameters (ShowFor). The order's board is one
  // of a trip period: no start-date search, so no offers ("Заезды") under the room categories.
  pcParamView->tabBar()->hide();
  rbPeriod->setChecked(true);
  rbBeginDatePeriod->setChecked(false);
  rbBeginDatePeriod->setEnabled(false);
  FitScaleIntoForm();
  // Every row is of the order's hotel: the names give way so that the rows' availability and price
  // fit the form's width.
  TgarGridDBDataController* Master = MasterGridView->DataController();
  for (auto [Name, Width] : {std::pair{"MasterGridViewHotelId", 150}, {"MasterGridViewRoomTypeId", 95},
                             {"MasterGridViewRoomCategoryId", 135}, {"MasterGridViewAvail", 100}})
    if (TgarGridColumn* Column = Master->ColumnByName(Name)) Column->Width = Width;
  MasterGridView->SyncHeader();
  for (int I = 0; I < Master->ColumnCount(); ++I) FMasterWidths.emplace_back(Master->Column(I)->Name, Master->Column(I)->Width);
  Board->ReserveStay = [this](const TvkoAbodeReservationDialogRecord& Stay) {
    BeforeReservation();
    bool Booked = false;
    try {
      Booked = ReserveStay && ReserveStay(Stay);
    } catch (...) {
      AfterReservation(false);
      throw;
    }
    AfterReservation(Booked);
    return Booked;
  };
}

bool TvkoAbodePlacesAvaiOrderBookViewFrame::ShowFor(const TvkoAbodeOrderBoardParams& Params) {
  try {
    TgarInternalParamsDataSource* P = DataFrameParams();
    if (!P->Active()) P->OpenParams();
    // In this order: a tour takes its only point, new dates clear the hotel.
    for (auto [Name, Value] : {std::pair{"TourId", &Params.TourId}, {"TourPointId", &Params.TourPointId},
                               {"BeginDate", &Params.BeginDate}, {"EndDate", &Params.EndDate}, {"HotelId", &Params.HotelId}}) {
      if (VarIsEmptyValue(*Value)) continue;
      if (P->State() != dsEdit && P->State() != dsInsert) P->Edit();
      P->FieldByName(Name)->SetValue(*Value);
    }
    if (!SetActivePage(tsView) || !GetBoardLoadBox()->Loaded) return false;
    pcParamView->setTabVisible(pcParamView->indexOf(tsParams), false);
    return true;
  } catch (const EAbort&) {
    return false;
  } catch (...) {
    ShowExceptionMessage(std::current_exception());
    return false;
  }
}

void TvkoAbodePlacesAvaiOrderBookViewFrame::showEvent(QShowEvent* Event) {
  TvkoAbodePlacesAvailabilityExViewFrame::showEvent(Event);
  // After the layout has given the rows their width.
  QTimer::singleShot(0, this, [this] { RefitMasterColumns(); });
}

void TvkoAbodePlacesAvaiOrderBookViewFrame::resizeEvent(QResizeEvent* Event) {
  TvkoAbodePlacesAvailabilityExViewFrame::resizeEvent(Event);
  if (isVisible()) QTimer::singleShot(0, this, [this] { RefitMasterColumns(); });
}

void TvkoAbodePlacesAvaiOrderBookViewFrame::RefitMasterColumns() {
  // The rows were filled before the form stood: the columns were widened for another width.
  TgarGridDBDataController* Master = MasterGridView->DataController();
  for (const auto& [Name, Width] : FMasterWidths)
    if (TgarGridColumn* Column = Master->ColumnByName(Name)) Column->Width = Width;
  MasterGridView->SyncHeader();
  FitMasterColumns();
}

void TvkoAbodePlacesAvaiOrderBookViewFrame::BeforeReservation() {
  TvkoReservationBoardLoadBox* Box = GetBoardLoadBox();
  FKeptRefresh = Box->RefreshAfterReservation;
  Box->RefreshAfterReservation = false;
}

void TvkoAbodePlacesAvaiOrderBookViewFrame::AfterReservation(bool Booked) {
  GetBoardLoadBox()->RefreshAfterReservation = FKeptRefresh;
  if (Booked && OnClose) OnClose();
}

TvkoReservationBoardLoadBox* TvkoAbodePlacesAvaiOrderBookViewFrame::GetBoardLoadBox() const {
  return AttachedBox ? AttachedBox : vkoHotelReservationBoardLoadBox.get();
}

void TvkoAbodePlacesAvaiOrderBookViewFrame::FitScaleIntoForm() {
  // The form is narrower than the views: the scale's track bars give way, so that the scale and
  // both buttons fit in one row without the labels running into each other.
  for (QSlider* S : {Board->tbDateColumnWidth, Board->tbRowHeight}) S->setMinimumWidth(60);
}

void TvkoAbodePlacesAvaiOrderBookViewFrame::Attach(TvkoReservationBoardLoadBox& Box) {
  AttachedBox = &Box;
  try {
    // The view page's board shows the order's box in place of the view's own.
    TvkoHotelReservationBoardDialog* Own = Board;
    TvkoHotelReservationBoardDialog* Shown = MakeBoard(Box);
    Shown->ReserveStay = Own->ReserveStay;
    delete tsView->layout()->replaceWidget(Own, Shown);
    Board = Shown;
    delete Own;
    SetupViewBoard();
    FitScaleIntoForm();
    Box.OnBeginLoad = [this](TvkcResourceDialogLoadBox*) { HandleBoardLoadStart(); };
    Box.OnEndLoad = [this](TvkcResourceDialogLoadBox*) { HandleBoardLoaded(); };
    Box.OnLoadError = [this](TvkcResourceDialogLoadBox*) {
      LoadFailed = true;
      BoardLoadFailed();
    };
    // The view's search (the order's stay, its +/- days) is what the box loads while it is shown.
    Box.ParamsProvider = this;
    if (Box.Loaded) HandleBoardLoaded();
  } catch (...) {
    AttachedBox = nullptr;
    throw;
  }
}

TvkoReservationBoardForm::TvkoReservationBoardForm(QWidget* Parent) : QDialog(Parent) {
  setObjectName("vkoReservationBoardForm");
  setWindowTitle("Наличие номеров проживания: ");
  resize(800, 600);
  auto* L = new QVBoxLayout(this);
  L->setContentsMargins(0, 0, 0, 0);
  View = new TvkoAbodePlacesAvaiOrderBookViewFrame(this);
  L->addWidget(View);
  View->show();
  View->OnClose = [this] { accept(); };
}

// ---- the hotel order's command ---------------------------------------------------------------------

std::function<int(TvkoReservationBoardForm& Form)>& ReservationBoardFormRunHook() {
  static std::function<int(TvkoReservationBoardForm&)> Hook;
  return Hook;
}

bool ReserveStayInOrder(TvkoOrderBookAbodeOrderEditBox& Box, const TvkoAbodeReservationDialogRecord& Stay,
                        const std::vector<TvkoAbodeWantedRooms>& Rooms) {
  TpulCustomDataFrame* OrderFrame = Box.GetDataFrame();
  if (!OrderFrame || !AbodeReservationDialogHook()) return false;
  if (!OrderFrame->IsEditing() && !OrderFrame->Edit()) return false;
  // The order's header takes the picked stay first, as the user would type it (its rules run).
  auto Type = [](TgarCustomEdit* E, const Variant& Value) {
    if (!VarSameValues(E->EditValue(), Value)) E->SetEditValueAsTyped(Value, true);
  };
  Type(Box.eHotelId, Stay.HotelId);
  Type(Box.eRoomCategoryId, Stay.RoomCategoryId);
  Type(Box.deDateFrom, Variant(TDateTime(Stay.BeginDate)));
  Type(Box.deDateTill, Variant(TDateTime(Stay.EndDate)));
  const TvkoAbodeOrderBoardParams Params = AbodeOrderBoardParams(Box);
  TvkoAbodeReservationRequest Request = StayReservationRequest(Stay, Params.OrderNumber, Params.DocNumber);
  Request.Rooms = Rooms;
  const Variant Packet = AbodeReservationDialogHook()(Box, Request);
  // The order writes the booking in or gives it back to the server.
  return !VarIsEmptyValue(Packet) && Box.ApplyReservationPacket(Packet);
}

bool ShowAbodeOrderReservationBoard(TvkoOrderBookAbodeOrderEditBox& Box) {
  TpulCustomDataFrame* OrderFrame = Box.GetDataFrame();
  TDataSet* Order = OrderFrame ? OrderFrame->GetDataSet() : nullptr;
  if (!Order || !Order->Active() || Order->IsEmpty()) return false;
  // The order takes one booking; its rooms go first ("Забронировано" releases them).
  if (Box.RoomCount() > 0) {
    ShowWarning("Номера заказа уже забронированы");
    return false;
  }
  if (!AbodeReservationDialogHook()) {
    ShowError("Бронирование из квот отеля недоступно");
    return false;
  }
  const TvkoAbodeOrderBoardParams Params = AbodeOrderBoardParams(Box);
  TvkoReservationBoardForm Form(Box.window());
  const std::string Hotel = VarIsEmptyValue(Params.HotelId) ? std::string() : ReferenceNameOf("cdsHotelLookup", Params.HotelId);
  Form.setWindowTitle(QString::fromStdString("Наличие номеров проживания: " + Hotel));
  bool Booked = false;
  Form.View->ReserveStay = [&](const TvkoAbodeReservationDialogRecord& Stay) {
    Booked = ReserveStayInOrder(Box, Stay);
    return Booked;
  };
  // The order's own board is shown (at once when the header's questions loaded it), loaded for the
  // order's stay; its load events and parameters go back to the order when the form ends, however
  // it ends.
  auto* Host = dynamic_cast<TvkoAbodeOrderBoardHost*>(Box.OrderBoard.get());
  struct TKeptEvents {
    TvkoReservationBoardLoadBox* Box = nullptr;
    std::function<void(TvkcResourceDialogLoadBox*)> Begin, End, Error;
    IvkcLoadBoxParamsProvider* Params = nullptr;
    ~TKeptEvents() {
      if (Box) Box->OnBeginLoad = Begin, Box->OnEndLoad = End, Box->OnLoadError = Error, Box->ParamsProvider = Params;
    }
  } Kept;
  if (Host) {
    Kept.Begin = Host->Board.OnBeginLoad, Kept.End = Host->Board.OnEndLoad, Kept.Error = Host->Board.OnLoadError;
    Kept.Params = Host->Board.ParamsProvider;
    Kept.Box = &Host->Board;
    Form.View->Attach(Host->Board);
  }
  if (!Form.View->ShowFor(Params)) return false;
  if (ReservationBoardFormRunHook()) ReservationBoardFormRunHook()(Form);
  else Form.exec();
  return Booked;
}

void RegisterAbodeOrderReservationBoard() {
  TvkoOrderBoxFactory Previous = OrderBoxFactory();
  OrderBoxFactory() = [Previous](int32_t OrderType, QWidget* Parent) -> TvkoOrderBookServiceLinkBox* {
    TvkoOrderBookServiceLinkBox* Made = Previous ? Previous(OrderType, Parent) : nullptr;
    auto* Box = dynamic_cast<TvkoOrderBookAbodeOrderEditBox*>(Made);
    if (!Box || dynamic_cast<TzepOrderBookAbodeOrderEditBox*>(Box) || !Box->bReserve) return Made;
    // The header's stay checks ask the order's board.
    AttachAbodeOrderBoard(*Box);
    auto* Button = new QPushButton("Наличие номеров...", Box->bReserve->parentWidget());
    Button->setObjectName("bReservationBoard");
    Button->setToolTip("Шахматка отелей тура: выбор заезда и бронирование в заказ");
    // Beside "Забронировать", in its row.
    QWidget* Holder = Box->bReserve->parentWidget();
    if (auto* Flow = dynamic_cast<TpulFlowLayout*>(Holder->layout()); Flow && Flow->indexOf(Box->bReserve) >= 0)
      Flow->insertWidget(Flow->indexOf(Box->bReserve) + 1, Button);
    else
      for (QBoxLayout* Row : Holder->findChildren<QBoxLayout*>())
        if (const int At = Row->indexOf(Box->bReserve); At >= 0) {
          Row->insertWidget(At + 1, Button);
          break;
        }
    QObject::connect(Button, &QPushButton::clicked, Box, [Box] {
      try {
        ShowAbodeOrderReservationBoard(*Box);
      } catch (...) {
        ShowExceptionMessage(std::current_exception());
      }
    });
    return Made;
  };
}

void TvkoAbodePlacesAvaiOrderBookViewFrame::BeforeBoardShown() { Board->ResourceGridView->GroupFieldName.clear(); }
