/*
 * Shows the bookings behind one transport cell and turns provider records into quota and block
 * texts with tooltips. ShowRowInfo stores the cell and then opens the data; AfterOpen reads the
 * stored cell for the caption and the loaded records for the visibility of the block column.
 * ReadRecord fills a record from the current row, and SetKeyTexts puts a line's names and hints
 * into tree columns 0 and 1, which must match the column order given in the constructor.
 */
#include "orders/transport/vkoTranspReservationInfoDlg.h"

#include <QLabel>
#include <QString>
#include <QStringList>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <cmath>

#include "orders/model/vkoFieldShortcuts.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "runtime/pulFormat.h"
#include "runtime/pulVariants.h"
#include "protocol/protTransport.h"

namespace TranspField = protTransport::Field;

// CarrierId takes no part in equality, although the caption shows it. Dates are compared by whole
// day: 45000.25 and 45000.75 both floor to 45000, so they belong to the same cell.
bool TvkoTranspInfoCell::operator==(const TvkoTranspInfoCell& O) const {
  return VarSameValues(TripId, O.TripId) && VarSameValues(TransportClassId, O.TransportClassId) &&
         VarSameValues(DeparturePointId, O.DeparturePointId) && VarSameValues(ArrivalPointId, O.ArrivalPointId) &&
         std::floor(Date) == std::floor(O.Date);
}

TvkoTranspReservationInfoHook& TranspReservationInfoHook() {
  // Built on the first call and shared by reference, so a change to the hook reaches every dialog
  // of this class through ProviderHook.
  static TvkoTranspReservationInfoHook Hook;
  return Hook;
}

namespace {

using vko_fields::ValueOf;

std::string ClassName(const Variant& Class) {
  // Classes other than 1 and 2 show their own text, and a class without a value adds nothing
  // between the caption's brackets.
  switch (VarToIntOrZero(Class)) {
  case 1: return "эконом";
  case 2: return "бизнес";
  default: return VarToTextDef(Class, "");
  }
}

}  // namespace

TvkoTranspReservationInfoDialog::TvkoTranspReservationInfoDialog(QWidget* Parent)
    : TvkoReservationInfoDialog(Parent, {"Квота", "Блок"}) {
  setObjectName("vkoTranspReservationInfoDialog");
  setWindowTitle("Информация о бронировании перевозки");
  lInfo->hide();
}

const TvkoTranspProviderHook& TvkoTranspReservationInfoDialog::ProviderHook() const { return TranspReservationInfoHook(); }

void TvkoTranspReservationInfoDialog::ShowRowInfo(const TvkoTranspInfoCell& Cell) {
  const TvkoTranspProviderParams Params = {
      {"TransportClassId", Cell.TransportClassId},   {"DeparureDate", Variant(TDateTime(std::floor(Cell.Date)))},
      {"DeparturePointId", Cell.DeparturePointId},   {"ArrivalPointId", Cell.ArrivalPointId},
      {"TripId", Cell.TripId},                       {"TranspQuotaId", Variant::Null()},
      {"TouragencyTranspBlockId", Variant::Null()}, {"TripTimetableId", Variant::Null()}};
  // The caption is made after opening, of this cell.
  const TvkoTranspInfoCell Previous = FCell;
  FCell = Cell;
  try {
    // DeparureDate is the one parameter typed as a date; the others, including the three passed as
    // Null, are typed as integers.
    OpenInfo(Params, [](const std::string& Name) { return Name == TranspField::DeparureDate ? ftDateTime : ftInteger; });
  } catch (...) {
    // After a failed opening the former cell comes back, so IsSameRow does not match a cell whose
    // data never loaded.
    FCell = Previous;
    throw;
  }
}

void TvkoTranspReservationInfoDialog::AfterOpen() {
  // The caption: the trip (carrier, trip, departure point, class, arrival point) and the day.
  std::string Title = "О бронировании: ";
  Title += ReservationInfoLookupName("cdsCarrierActiveLookup", FCell.CarrierId);
  Title += " ";
  Title += ReservationInfoLookupName("cdsTripLookup", FCell.TripId, {"Number", "ShortName"});
  Title += " ";
  Title += ReservationInfoLookupName("cdsTownLookup", FCell.DeparturePointId);
  Title += " (";
  Title += ClassName(FCell.TransportClassId);
  Title += ") - ";
  Title += ReservationInfoLookupName("cdsTownLookup", FCell.ArrivalPointId);
  Title += " ";
  Title += FormatDateTime("dd.mm.yyyy", TDateTime(std::floor(FCell.Date)));
  setWindowTitle(QString::fromStdString(Title));
  // "Блок" only when some record has a block.
  FAnyBlock = false;
  // The scan runs to Eof and leaves the cursor there. Without a nested data set FAnyBlock stays
  // false and column 1 is hidden.
  if (TDataSet* Info = GetNestedDataSet(cdsReservationInfo, InfoDataSetName()))
    for (Info->First(); !Info->Eof(); Info->Next()) FAnyBlock = FAnyBlock || !VarIsEmptyValue(ValueOf(Info, TranspField::TranspBlockGroupId));
  grReservationInfo->setColumnHidden(1, !FAnyBlock);
}

void TvkoTranspReservationInfoDialog::ReadRecord(TDataSet* Info, TvkoReservationInfoRecord& R) {
  R.QuotaId = ValueOf(Info, TranspField::TranspQuotaId);
  R.BlockId = ValueOf(Info, TranspField::TranspBlockGroupId);
  R.QuotaShortName = VarToTextDef(ValueOf(Info, TranspField::TranspQuotaShortName), "");
  R.BlockShortName = VarToTextDef(ValueOf(Info, TranspField::GroupBlockShortName), "");
  // The quota's hint is its contract; the block's its description and name.
  R.QuotaHint = ReservationInfoText(Info, "TQname_multilanguage");
  // The contract date is added only after a number, giving for example "name, договор № 15 от
  // 01.02.2024"; without a quota name the leading comma is left out too.
  if (const Variant N = ValueOf(Info, TranspField::DocNumber); !VarIsEmptyValue(N)) {
    if (!R.QuotaHint.empty()) R.QuotaHint += ", ";
    R.QuotaHint += "договор № ";
    R.QuotaHint += VarToStr(N);
    if (const Variant D = ValueOf(Info, TranspField::DocDate); !VarIsEmptyValue(D)) {
      R.QuotaHint += " от ";
      R.QuotaHint += FormatDateTime("dd.mm.yyyy", TDateTime(D.AsDouble()));
    }
  }
  R.BlockHint = ReservationInfoText(Info, "Description_multilanguage");
  if (const std::string Name = ReservationInfoText(Info, "Name_multilanguage"); !Name.empty()) {
    // The line break separates description and name, so it appears only when both have text.
    if (!R.BlockHint.empty()) R.BlockHint += "\n";
    R.BlockHint += Name;
  }
}

void TvkoTranspReservationInfoDialog::SetKeyTexts(QTreeWidgetItem* Item, const TvkoReservationInfoLine& L) {
  Item->setText(0, QString::fromStdString(L.QuotaShortName));
  Item->setText(1, QString::fromStdString(L.BlockShortName));
  Item->setToolTip(0, QString::fromStdString(L.QuotaHint));
  Item->setToolTip(1, QString::fromStdString(L.BlockHint));
}
