/*
 * Reads the stops of a trip for one day, and either shows them in a dialog with the time in
 * transit or picks out the times between two towns. Both paths open the same provider with a trip
 * id and a whole day, then order the stops by NumberPosition, on which "first" and "last" stop
 * depend. The free functions work on day offsets and fractions of a day, where 1.0 is 24 hours and
 * an empty value counts as 0.
 */
#include "orders/transport/vkoTranspTripDetailDlg.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

#include "clientdata/pulDBClient.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulFormat.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcCommonUtils.h"
#include "tourism/common/vkoReferenceBookDm.h"
#include "protocol/protOrderBookData.h"
#include "protocol/protTransport.h"

namespace BookField = protOrderBook::Field;
namespace TranspField = protTransport::Field;

namespace {

double Number(const Variant& V) { return VarIsEmptyValue(V) ? 0.0 : V.AsDouble(); }
// Keeps the fraction of the day: 45000.75 gives 0.75, which is 18:00. The date part of a stored
// time is thus ignored, and days come from the DeltaDay fields alone.
double TimeOfDay(const Variant& V) {
  const double T = Number(V);
  return T - std::floor(T);
}

// A name from a tourism lookup: its short name, else its name in the user's language, else the id.
std::string NameOf(const char* Lookup, const Variant& Id) {
  if (VarIsEmptyValue(Id)) return {};
  TpulCustomClientDataSet* L = FindVkcLookup(Lookup);
  if (!L || !L->Active()) return VarToStr(Id);
  for (const char* F : {"ShortName", "Name_multilanguage", "Name"}) {
    if (!L->FindField(F)) continue;
    const Variant V = L->Lookup(TranspField::Id, Id, F);
    // An empty column does not end the search; the next name is tried.
    if (VarIsEmptyValue(V)) continue;
    if (std::string(F) != TranspField::Name_multilanguage) return VarToStr(V);
    // A value GetMLText cannot read is shown as stored, so one bad name does not stop the grid
    // from filling.
    try {
      return WideToUtf8(GetMLText(V, VkcCurrentLanguage()));
    } catch (const std::exception&) {
      return VarToStr(V);
    }
  }
  return VarToStr(Id);
}

}  // namespace

std::string TranspStopTimeText(const Variant& Time, const Variant& DeltaDay) {
  if (VarIsEmptyValue(Time)) return {};
  std::string Text = FormatDateTime("hh:nn", TDateTime(TimeOfDay(Time)));
  const int32_t Delta = VarToIntOrZero(DeltaDay);
  // A negative number brings its own minus sign, so just the plus is added: 1 gives "08:30 +1" and
  // -1 gives "08:30 -1".
  if (Delta != 0) Text += (Delta > 0 ? " +" : " ") + IntToStr(Delta);
  return Text;
}

double TranspTimeInTransit(const Variant& DepartureDeltaDay, const Variant& DepartureTime, const Variant& FirstTZOffset,
                           const Variant& ArrivalDeltaDay, const Variant& ArrivalTime, const Variant& LastTZOffset) {
  // Stop times are local, so the zone difference is taken off. Leaving on day 0 at 23:00 with
  // offset 3 and arriving on day 1 at 02:00 with offset 5 is 3 hours by the clock, less 2 for the
  // zones: 1 hour.
  return (Number(ArrivalDeltaDay) + TimeOfDay(ArrivalTime)) - (Number(DepartureDeltaDay) + TimeOfDay(DepartureTime)) -
         (Number(LastTZOffset) - Number(FirstTZOffset)) / 24.0;
}

std::string TranspTimeInTransitText(double Days) {
  // To the minute: a duration read from times of day carries the doubles' rounding.
  const int64_t Minutes = std::llround(Days * 1440.0);
  // 1565 minutes split into 1 day, 125 / 60 = 2 hours and 5 minutes. A duration of 0 gives an
  // empty text.
  const int64_t Whole = Minutes / 1440, Hours = Minutes % 1440 / 60, Rest = Minutes % 60;
  std::string Text;
  if (Whole > 0) Text += SelectPluralForm(static_cast<int32_t>(Whole), "день|дня|дней", true) + " ";
  if (Hours != 0) Text += SelectPluralForm(static_cast<int32_t>(Hours), "час|часа|часов", true) + " ";
  if (Rest != 0) Text += SelectPluralForm(static_cast<int32_t>(Rest), "минута|минуты|минут", true);
  return Text;
}

TvkoTranspReservationBoardTripDetailDialog::TvkoTranspReservationBoardTripDetailDialog(QWidget* Parent) : QDialog(Parent) {
  setObjectName("TvkoTranspReservationBoardTripDetailDialog");
  setMinimumSize(540, 240);
  resize(600, 280);
  // Provider and parameters are set up once here; Load then just assigns values, so it can be
  // called again on the same dialog. Widgets and layouts end up owned by the dialog through Qt's
  // parent links.
  cdsTripPath.SetProviderName(protTransport::vko_TripPath_TripDetailLoad.Name);
  cdsTripPath.Params().CreateParam(ftInteger, TranspField::TripId, ptInput);
  cdsTripPath.Params().CreateParam(ftDateTime, TranspField::ADate, ptInput);
  auto* Layout = new QVBoxLayout(this);
  Grid = new QTableWidget(0, 4, this);
  Grid->setObjectName("gTripPath");
  Grid->setHorizontalHeaderLabels({"Пункт маршрута", "Порт", "Отправление", "Прибытие"});
  Grid->verticalHeader()->hide();
  Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  Grid->horizontalHeader()->setStretchLastSection(true);
  Layout->addWidget(Grid);
  lTimeInTrip = new QLabel(this);
  lTimeInTrip->setObjectName("lTimeInTrip");
  auto* Buttons = new QHBoxLayout;
  Buttons->addWidget(lTimeInTrip, 1);
  bOK = new QPushButton("OK", this);
  bOK->setObjectName("bOK");
  bCancel = new QPushButton("Отмена", this);
  bCancel->setObjectName("bCancel");
  Buttons->addWidget(bOK);
  Buttons->addWidget(bCancel);
  Layout->addLayout(Buttons);
  connect(bOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TvkoTranspReservationBoardTripDetailDialog::Load(const Variant& TripId, const std::string& Text, const Variant& Date) {
  // Closed first so that a repeated Load fetches the stops for the new parameters.
  cdsTripPath.Close();
  // A server or connection assigned beforehand is kept; the reference book connection is just the
  // fallback.
  if (!cdsTripPath.AppServer() && !cdsTripPath.ChildConnection())
    cdsTripPath.SetChildConnection(&GetVkoReferenceBookData().ccReferenceBook);
  // The parameter was created under TranspField::TripId, so both constants have to hold the same
  // name.
  cdsTripPath.Params().ParamByName(BookField::TripId).SetValue(TripId);
  cdsTripPath.Params().ParamByName(TranspField::ADate).SetValue(VarIsEmptyValue(Date) ? Variant::Null() : Variant(TDateTime(std::floor(Date.AsDouble()))));
  cdsTripPath.Open();
  // Must come before the walk below: the time in transit takes the first and last rows as the ends
  // of the route.
  cdsTripPath.SetIndexFieldNames("NumberPosition");
  setWindowTitle(QString::fromStdString(Text));
  // A field the dataset lacks reads as Null, which ends up as an empty cell or a 0 in the sums.
  auto Value = [&](const char* Name) { return cdsTripPath.FindField(Name) ? cdsTripPath.FieldByName(Name)->Value() : Variant::Null(); };
  // Rows have to exist before setItem is called, since the table does not grow by itself.
  Grid->setRowCount(cdsTripPath.RecordCount());
  Variant FirstDelta, FirstTime, FirstTZ, LastDelta, LastTime, LastTZ;
  int Row = 0;
  for (cdsTripPath.First(); !cdsTripPath.Eof(); cdsTripPath.Next(), ++Row) {
    if (Row == 0) {
      FirstDelta = Value(TranspField::DepartureDeltaDay);
      FirstTime = Value(TranspField::DepartureTime);
      FirstTZ = Value(TranspField::TZOffset);
    }
    // Overwritten at each stop, so after the loop these hold the arrival at the last one. With no
    // stops all six values stay empty and the duration text is blank.
    LastDelta = Value(TranspField::ArrivalDeltaDay);
    LastTime = Value(TranspField::ArrivalTime);
    LastTZ = Value(TranspField::TZOffset);
    const std::string Cells[] = {NameOf("cdsTownLookup", Value(TranspField::TownId)), NameOf("cdsPortLookup", Value(TranspField::PortId)),
                                 TranspStopTimeText(Value(TranspField::DepartureTime), Value(TranspField::DepartureDeltaDay)),
                                 TranspStopTimeText(Value(TranspField::ArrivalTime), Value(TranspField::ArrivalDeltaDay))};
    // The table takes ownership of the items and deletes the ones replaced by a later Load.
    for (int C = 0; C < 4; ++C) Grid->setItem(Row, C, new QTableWidgetItem(QString::fromStdString(Cells[C])));
  }
  cdsTripPath.First();
  Grid->resizeColumnsToContents();
  // Done after resizeColumnsToContents, which would otherwise undo the minimum width.
  for (int C = 0; C < 4; ++C)
    if (Grid->columnWidth(C) < 110) Grid->setColumnWidth(C, 110);
  lTimeInTrip->setText(QString::fromStdString(
      "Время в пути: " + TranspTimeInTransitText(TranspTimeInTransit(FirstDelta, FirstTime, FirstTZ, LastDelta, LastTime, LastTZ))));
}

int TvkoTranspReservationBoardTripDetailDialog::Execute(const Variant& TripId, const std::string& Text, const Variant& Date) {
  // An error while loading leaves before exec, so the dialog is not shown half filled.
  Load(TripId, Text, Date);
  return exec();
}

std::function<void(TgarClientDataSet&)>& TripPathHook() {
  // One instance for the whole program, returned by reference: a hook assigned through it stays in
  // force for later GetTripTimes calls until it is replaced or cleared.
  static std::function<void(TgarClientDataSet&)> Hook;
  return Hook;
}

TvkoTripTimetableInfo GetTripTimes(const Variant& TripId, const Variant& Date, const Variant& FromTown, const Variant& ToTown) {
  TvkoTripTimetableInfo Info;
  // Without a trip all fields stay empty and no request is made.
  if (VarIsEmptyValue(TripId)) return Info;
  TgarClientDataSet Path;
  Path.SetProviderName(protTransport::vko_TripPath_TripDetailLoad.Name);
  Path.Params().CreateParam(ftInteger, TranspField::TripId, ptInput).SetValue(TripId);
  Path.Params().CreateParam(ftDateTime, TranspField::ADate, ptInput)
      .SetValue(VarIsEmptyValue(Date) ? Variant::Null() : Variant(TDateTime(std::floor(Date.AsDouble()))));
  // A hook replaces the default connection, so it must itself give the dataset a source before
  // Open.
  if (TripPathHook())
    TripPathHook()(Path);
  else
    Path.SetChildConnection(&GetVkoReferenceBookData().ccReferenceBook);
  Path.Open();
  Path.SetIndexFieldNames("NumberPosition");
  auto Value = [&](const char* Name) { return Path.FindField(Name) ? Path.FieldByName(Name)->Value() : Variant::Null(); };
  bool Departure = false, Arrival = false;
  for (Path.First(); !Path.Eof(); Path.Next()) {
    const Variant Town = Value(TranspField::TownId);
    // The flags keep the first match when a route visits a town twice. Because of the else, the
    // stop taken as departure is not also tested as arrival: with equal towns, the second visit
    // becomes the arrival.
    if (!Departure && VarSameValues(Town, FromTown)) {
      Departure = true;
      Info.DeparturePortId = Value(TranspField::PortId);
      Info.DepartureTime = Value(TranspField::DepartureTime);
      Info.DepartureDeltaDay = Value(TranspField::DepartureDeltaDay);
      Info.TripTimetableId = Value(TranspField::TripTimetableId);
      Info.TripSetId = Value(TranspField::TripSetId);
    } else if (!Arrival && VarSameValues(Town, ToTown)) {
      Arrival = true;
      Info.ArrivalPortId = Value(TranspField::PortId);
      Info.ArrivalTime = Value(TranspField::ArrivalTime);
      Info.ArrivalDeltaDay = Value(TranspField::ArrivalDeltaDay);
    }
  }
  return Info;
}

std::pair<Variant, Variant> TranspLegMoments(const Variant& DepartureDate, const TvkoTripTimetableInfo& Times) {
  if (VarIsEmptyValue(DepartureDate)) return {Variant::Null(), Variant::Null()};
  const double Day = std::floor(DepartureDate.AsDouble());
  auto TimeOfDay = [](const Variant& T) {
    if (VarIsEmptyValue(T)) return 0.0;
    const double V = T.AsDouble();
    return V - std::floor(V);
  };
  const double Departure = Day + TimeOfDay(Times.DepartureTime);
  // DepartureDate is the day of leaving this stop, not of the trip's start, so just the difference
  // of the offsets is added. For day 45000, offsets 1 and 2 and an arrival at 03:00, the result is
  // 45000 + 1 + 0.125. Zone offsets are not applied, so both moments stay in the stops' own stored
  // times.
  const double Arrival =
      Day + (VarToIntOrZero(Times.ArrivalDeltaDay) - VarToIntOrZero(Times.DepartureDeltaDay)) + TimeOfDay(Times.ArrivalTime);
  return {Variant(TDateTime(Departure)), Variant(TDateTime(Arrival))};
}
