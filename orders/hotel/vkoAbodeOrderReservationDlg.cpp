/*
 * Builds a read-only modal dialog with two grids: the upper one narrows a set of orders to a
 * single order, the lower one lists its reservation rows. The constructor only lays out columns
 * and installs callbacks, so the grids have no data until Fill hands them data sources over the
 * dialog's own cursors. The callbacks compute texts, ticks and room counts from the current field
 * values whenever the grid asks. Both room columns go through ReservedRoomCount, so they follow
 * the same rule. ShowReservation runs Fill first and then the modal loop.
 */
#include "orders/hotel/vkoAbodeOrderReservationDlg.h"

#include <QLabel>
#include <QVBoxLayout>

#include "clientdata/pulDB.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/grid/garGridFieldValue.h"
#include "controls/grid/garGridReadOnlyColumn.h"
#include "protocol/protOrderBookData.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"

namespace BookField = protOrderBook::Field;

// Quota rooms win whenever they are positive, and the two quantities are never added: quota 3 with
// 2 by request gives 3, while an empty or zero quota with 2 by request gives 2.
int32_t ReservedRoomCount(const Variant& RoomQuantity, const Variant& RoomQuantityByRequest) {
  const int32_t Quota = VarIsEmptyValue(RoomQuantity) ? 0 : VarToIntOrZero(RoomQuantity);
  if (Quota > 0) return Quota;
  return VarIsEmptyValue(RoomQuantityByRequest) ? 0 : VarToIntOrZero(RoomQuantityByRequest);
}

namespace {

// An empty value must give an empty text here, because the conversion below would turn it into day
// zero and show a real-looking date. In the format, nn is minutes, since mm is already the month.
std::string DateTimeText(const Variant& V, bool WithTime) {
  if (VarIsEmptyValue(V)) return std::string();
  return FormatDateTime(WithTime ? "dd.mm.yyyy hh:nn" : "dd.mm.yyyy", TDateTime(VarToFloatOrZero(V)));
}

// The parent widget owns the returned view, so callers keep a plain pointer and must not delete
// it. Both grids key their rows by Id.
TgarGridDBTableView* ReadOnlyView(QWidget* Parent, const char* Name) {
  auto* V = new TgarGridDBTableView(Parent);
  V->setObjectName(Name);
  V->OptionsData.Editing = false;
  V->OptionsData.Inserting = false;
  V->OptionsData.Deleting = false;
  V->DataController()->SetKeyFieldNames(BookField::Id);
  return V;
}

}  // namespace

TvkoOrderBookAbodeOrderReservationDialog::TvkoOrderBookAbodeOrderReservationDialog(QWidget* Owner)
    : TvkcApplicationSizeableDialog(Owner) {
  setObjectName("vkoOrderBookAbodeOrderReservationDialog");
  setWindowTitle("Детали бронирования");
  resize(588, 256);
  setMinimumSize(500, 240);
  // The sources stay without a data set until Fill connects them to the cloned cursors.
  FOrderSource = std::make_unique<TDataSource>();
  FReservationSource = std::make_unique<TDataSource>();
  auto* L = new QVBoxLayout(ClientArea());
  L->setContentsMargins(4, 4, 4, 4);
  gvAbodeOrder = ReadOnlyView(ClientArea(), "gvAbodeOrder");
  gvAbodeOrderReservation = ReadOnlyView(ClientArea(), "gvAbodeOrderReservation");
  const auto Column = AddReadOnlyColumn;
  // Turns a column into left-aligned text whose content comes from the given function of
  // controller and row, in place of the raw field value.
  auto Text = [](TgarGridColumn* C, std::function<std::string(const TgarGridDBDataController*, int)> Of) {
    C->EditKind = ekText;
    C->Alignment = int(Qt::AlignLeft | Qt::AlignVCenter);
    C->OnGetDisplayText = std::move(Of);
  };
  gvAbodeOrderDocNumber = Column(gvAbodeOrder, BookField::DocNumber, "Договор", 150);
  // Number 15 with a date of 1 June 2024 reads "Договор №15 от 01.06.2024". Without a date the
  // text ends after the number, and without a number the cell stays empty even if a date exists.
  Text(gvAbodeOrderDocNumber, [](const TgarGridDBDataController* Ctl, int R) {
    const Variant Number = GridFieldValue(Ctl, R, BookField::DocNumber);
    if (VarIsEmptyValue(Number)) return std::string();
    std::string S = "Договор №";
    S += VarToStr(Number);
    // The contract's date where the order carries it.
    if (const std::string Date = DateTimeText(GridFieldValue(Ctl, R, "DocDate"), false); !Date.empty()) {
      S += " от ";
      S += Date;
    }
    return S;
  });
  gvAbodeOrderHotelQuotaShortName = Column(gvAbodeOrder, BookField::HotelQuotaShortName, "Квота", 90);
  gvAbodeOrderGroupBlockShortName = Column(gvAbodeOrder, "GroupBlockShortName", "Блок", 80);
  gvAbodeOrderRoomCount = Column(gvAbodeOrder, BookField::RoomCount, "Количество номеров", 80);
  gvAbodeOrderBeginDate = Column(gvAbodeOrder, BookField::BeginDate, "Дата с", 110);
  gvAbodeOrderEndDate = Column(gvAbodeOrder, BookField::EndDate, "Дата по", 110);
  for (TgarGridColumn* C : {gvAbodeOrderBeginDate, gvAbodeOrderEndDate}) {
    // The name is copied into the callback by value, because the callback outlives both the loop
    // variable and this constructor.
    const std::string Field = C->FieldName;
    Text(C, [Field](const TgarGridDBDataController* Ctl, int R) { return DateTimeText(GridFieldValue(Ctl, R, Field.c_str()), true); });
  }
  gvAbodeOrderOrderAmount = Column(gvAbodeOrder, BookField::OrderAmount, "Количество суток", 70);
  // Only the order the dialog was opened on.
  gvAbodeOrder->DataController()->RecordFilter = [this](TgarGridDBDataController* Ctl, int R) {
    // FOrderId is read through this at each call, not captured, so the same filter serves every
    // later Fill with another order.
    return VarSameValues(GridFieldValue(Ctl, R, BookField::Id), FOrderId);
  };

  // A row from the quota is ticked, one by request not; its rooms are the ones it holds either way.
  gvAbodeOrderReservationIsReserved = Column(gvAbodeOrderReservation, "", "", 24);
  // The column is bound to no field, so it is given its name explicitly and takes its value from
  // the callback below.
  gvAbodeOrderReservationIsReserved->Name = "gvAbodeOrderReservationIsReserved";
  gvAbodeOrderReservationIsReserved->EditKind = ekCheck;
  gvAbodeOrderReservationIsReserved->OnGetUnboundValue = [](TgarGridDBDataController* Ctl, int R) {
    // Passing Null for the by-request quantity leaves only the quota to decide: quota 2 ticks the
    // row, while quota 0 with 4 rooms by request gives 0 and no tick.
    return Variant(ReservedRoomCount(GridFieldValue(Ctl, R, BookField::RoomQuantity), Variant::Null()) > 0);
  };
  // Uses the same test as the tick; change both together, or the hint will contradict the box.
  gvAbodeOrderReservationIsReserved->OnGetHint = [](const TgarGridDBDataController* Ctl, int R) {
    return std::string(ReservedRoomCount(GridFieldValue(Ctl, R, BookField::RoomQuantity), Variant::Null()) > 0 ? "Из квоты"
                                                                                                              : "По запросу");
  };
  gvAbodeOrderReservationTimetable = Column(gvAbodeOrderReservation, "HotelVisitTimetableShortName", "График заезда", 120);
  gvAbodeOrderReservationBeginDate = Column(gvAbodeOrderReservation, BookField::BeginDate, "Дата с", 100);
  gvAbodeOrderReservationEndDate = Column(gvAbodeOrderReservation, BookField::EndDate, "Дата по", 100);
  // Reservation rows show the day alone, unlike the order's dates above, which include the time.
  for (TgarGridColumn* C : {gvAbodeOrderReservationBeginDate, gvAbodeOrderReservationEndDate}) {
    const std::string Field = C->FieldName;
    Text(C, [Field](const TgarGridDBDataController* Ctl, int R) { return DateTimeText(GridFieldValue(Ctl, R, Field.c_str()), false); });
  }
  gvAbodeOrderReservationRoomCount = Column(gvAbodeOrderReservation, "", "Количество номеров", 120);
  gvAbodeOrderReservationRoomCount->Name = "gvAbodeOrderReservationRoomCount";
  // Here both quantities are passed, so an unticked row still shows its rooms by request.
  gvAbodeOrderReservationRoomCount->OnGetUnboundValue = [](TgarGridDBDataController* Ctl, int R) {
    return Variant(ReservedRoomCount(GridFieldValue(Ctl, R, BookField::RoomQuantity),
                                     GridFieldValue(Ctl, R, BookField::RoomQuantityByRequest)));
  };
  L->addWidget(gvAbodeOrder, 1);
  auto* Under = new QLabel("Бронирование:", ClientArea());
  Under->setObjectName("lReservation");
  L->addWidget(Under);
  L->addWidget(gvAbodeOrderReservation, 2);
  // The one button, "Закрыть", stays in the middle (the row's stretches centre it).
  bOK->setText("Закрыть");
  bCancel->hide();
}

// The views are child widgets that the base class destroys after this class's members are gone.
// Detaching them here keeps them from reaching data sources and data sets that no longer exist.
TvkoOrderBookAbodeOrderReservationDialog::~TvkoOrderBookAbodeOrderReservationDialog() {
  gvAbodeOrder->DataController()->SetDataSource(nullptr);
  gvAbodeOrderReservation->DataController()->SetDataSource(nullptr);
}

// Can be called again for another order. Orders must stand on the wanted row, because the id and
// the block test are read from its current record.
void TvkoOrderBookAbodeOrderReservationDialog::Fill(TpulCustomClientDataSet& Orders, TpulCustomClientDataSet& Reservations) {
  FOrderId = Orders.FieldByName(BookField::Id)->Value();
  // The views let go of the old data before the cursors close, so neither grid is attached while
  // its rows are being replaced.
  gvAbodeOrder->DataController()->SetDataSource(nullptr);
  gvAbodeOrderReservation->DataController()->SetDataSource(nullptr);
  FOrders.Close();
  FReservations.Close();
  FOrders.CloneCursor(&Orders, true);
  FReservations.CloneCursor(&Reservations, true);
  FOrderSource->SetDataSet(&FOrders);
  FReservationSource->SetDataSet(&FReservations);
  // The scan stops at the first row that names a timetable. It moves the dialog's own
  // FReservations, not the cursor passed in.
  bool Timetable = false;
  if (FReservations.FindField("HotelVisitTimetableShortName"))
    for (FReservations.First(); !FReservations.Eof() && !Timetable; FReservations.Next())
      Timetable = !FReservations.FieldByName("HotelVisitTimetableShortName")->IsNull();
  // The scan can end on any row or past the last one, so the cursor goes back to the start before
  // the grid is attached.
  FReservations.First();
  gvAbodeOrderReservationTimetable->Visible = Timetable;
  // Read from Orders rather than FOrders, since the clone has not been positioned on the chosen
  // order; only the grid's filter picks that row out.
  gvAbodeOrderGroupBlockShortName->Visible =
      Orders.FindField("TouragencyAbodeBlockId") && !VarIsEmptyValue(Orders.FieldByName("TouragencyAbodeBlockId")->Value());
  // Attached last, when the filter's id and the column visibility are already settled.
  gvAbodeOrder->DataController()->SetDataSource(FOrderSource.get());
  gvAbodeOrderReservation->DataController()->SetDataSource(FReservationSource.get());
}

void TvkoOrderBookAbodeOrderReservationDialog::ShowReservation(TpulCustomClientDataSet& Orders,
                                                               TpulCustomClientDataSet& Reservations) {
  Fill(Orders, Reservations);
  ShowModal();
}
