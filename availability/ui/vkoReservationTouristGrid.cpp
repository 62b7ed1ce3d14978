/*
 * Fills a table with one row per tourist, watches edits to it and turns the rows back into
 * reservation tourists. The column list given at construction decides what each cell holds, so
 * code finds a cell through ColumnOf and must allow for a missing column. Filling code raises
 * FFilling, which keeps CellChanged from taking its writes for typed dates. User edits of birth
 * dates and rows first ask the host's callbacks, while the Set methods ask nothing. Typed dates
 * stay plain text until ReservationTourists parses them.
 */
#include "availability/ui/vkoReservationTouristGrid.h"

#include <QDate>
#include <QHeaderView>
#include <QKeyEvent>

#include <algorithm>
#include <cmath>

#include "controls/pulDialogs.h"
#include "orders/boxes/vkoOrderBookTouristsListBx.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"
#include "availability/ui/vkoAvailabilityUiTexts.h"

namespace {

using vko_availability_ui::Q;

// Day zero of the date number is 30.12.1899, and floor drops the time of day: 36526.75 gives
// 01.01.2000.
QString DateText(const Variant& V) {
  if (VarIsEmptyValue(V)) return {};
  return QDate(1899, 12, 30).addDays(static_cast<qint64>(std::floor(VarToDateDef(V, 0)))).toString("dd.MM.yyyy");
}

// The date of a cell's text ("дд.мм.гггг"); Null for an empty cell; raises for any other text.
Variant DateOfText(const QString& Text, const std::string& Tourist) {
  if (Text.trimmed().isEmpty()) return Variant::Null();
  // An impossible day such as 31.02.2020 also fails here, while 01.01.2000 goes on to become
  // 36526, the reverse of DateText.
  const QDate D = QDate::fromString(Text.trimmed(), "dd.MM.yyyy");
  if (!D.isValid()) throw Exception("Неверная дата рождения туриста " + Tourist + ": " + Text.trimmed().toStdString());
  return Variant(TDateTime(static_cast<double>(QDate(1899, 12, 30).daysTo(D))));
}

}  // namespace

// The base class is initialised before FColumns, so Columns.size() is read before the vector is
// moved away.
TvkoReservationTouristGrid::TvkoReservationTouristGrid(std::vector<TColumn> Columns, QWidget* Parent)
    : QTableWidget(0, int(Columns.size()), Parent), FColumns(std::move(Columns)) {
  setObjectName("gvTourists");
  QStringList Captions;
  for (TColumn C : FColumns)
    Captions << (C == tcName ? "ФИО туриста" : C == tcAge ? "Возраст" : C == tcBirthDate ? "Дата рождения" : "Паспорт");
  setHorizontalHeaderLabels(Captions);
  verticalHeader()->hide();
  // The first column takes the spare width, whichever kind it is; the others fit their contents.
  horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  for (int I = 1; I < columnCount(); ++I) horizontalHeader()->setSectionResizeMode(I, QHeaderView::ResizeToContents);
  setMinimumHeight(110);
  connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* Item) { CellChanged(Item); });
}

namespace {
// The text a cell had when last taken: a refused change goes back to it.
constexpr int TakenTextRole = Qt::UserRole + 1;
}  // namespace

// Without a birth date column ColumnOf gives -1, which matches no cell, so every change is
// ignored.
void TvkoReservationTouristGrid::CellChanged(QTableWidgetItem* Item) {
  if (FFilling || !Item || Item->column() != ColumnOf(tcBirthDate)) return;
  const QString Taken = Item->data(TakenTextRole).toString();
  // An item also reports changes that leave its text alone; the host is not asked about those.
  if (Item->text() == Taken) return;
  // Both setText and setData below signal itemChanged again; the flag stops that from re-entering
  // the check.
  FFilling = true;
  if (BeforeBirthDateChange && !BeforeBirthDateChange())
    Item->setText(Taken);
  else
    Item->setData(TakenTextRole, Item->text());
  FFilling = false;
}

// The position in the table equals the position in FColumns: with name, birth date and passport,
// tcBirthDate gives 1 and tcAge gives -1.
int TvkoReservationTouristGrid::ColumnOf(TColumn C) const {
  auto It = std::find(FColumns.begin(), FColumns.end(), C);
  return It == FColumns.end() ? -1 : int(It - FColumns.begin());
}

void TvkoReservationTouristGrid::AddRow(const std::string& Name, const std::string& Age, const Variant& BirthDate,
                                        const std::string& Passport) {
  FFilling = true;
  const int Row = rowCount();
  insertRow(Row);
  for (int Col = 0; Col < columnCount(); ++Col) {
    auto* Item = new QTableWidgetItem;
    switch (FColumns[size_t(Col)]) {
      case tcName: Item->setText(Q(Name)); break;
      case tcAge:
        Item->setText(Q(Age));
        Item->setFlags(Item->flags() & ~Qt::ItemIsEditable);
        break;
      case tcBirthDate:
        Item->setText(DateText(BirthDate));
        // Records the loaded date as already taken, so a refused first edit has a text to return
        // to.
        Item->setData(TakenTextRole, Item->text());
        break;
      case tcPassport: Item->setText(Q(Passport)); break;
    }
    setItem(Row, Col, Item);
  }
  FFilling = false;
}

// Numbering runs on from adults to children: 2 adults and one child make the child "Турист 3".
void TvkoReservationTouristGrid::SetAnonymousTourists(int32_t Adults, const std::vector<int32_t>& ChildAges) {
  setRowCount(0);
  int32_t N = 0;
  for (int32_t I = 0; I < Adults; ++I) AddRow("Турист " + std::to_string(++N), "взрослый", Variant::Null(), "");
  for (int32_t Age : ChildAges)
    AddRow("Турист " + std::to_string(++N), SelectPluralForm(Age, "год|года|лет", true), Variant::Null(), "");
}

void TvkoReservationTouristGrid::SetDocumentTourists(const std::vector<TvkoDocumentTourist>& Tourists) {
  setRowCount(0);
  for (const TvkoDocumentTourist& T : Tourists)
    AddRow(VarIsEmptyValue(T.FullName) ? std::string() : WideToUtf8(GetMLText(T.FullName, DefaultLanguageId())), "",
           T.BirthDate, T.PassportData);
}

// Rows that remain keep what was typed in them. Going from 3 to 5 adds "Турист 4" and "Турист 5";
// a negative count empties the grid. Neither BeforeRowsChange nor OnRowsChanged is called.
void TvkoReservationTouristGrid::SetTouristCount(int32_t Count) {
  Count = std::max(0, Count);
  while (rowCount() > Count) removeRow(rowCount() - 1);
  while (rowCount() < Count) AddRow("Турист " + std::to_string(rowCount() + 1), "", Variant::Null(), "");
}

bool TvkoReservationTouristGrid::InsertTourist() {
  if (BeforeRowsChange && !BeforeRowsChange()) return false;
  // Numbers follow the greatest in use, not the row count: with "Турист 1" and "Турист 3" left,
  // the new one is "Турист 4", where counting rows would repeat 3.
  int64_t Max = 0;
  for (int32_t Row = 0; Row < rowCount(); ++Row)
    Max = std::max(Max, TvkoOrderBookTouristsListBox::TrailingNameNumber(TouristName(Row)));
  AddRow("Турист " + std::to_string(Max + 1), "", Variant::Null(), "");
  // Falls back to the first column when the grid has no name column.
  setCurrentCell(rowCount() - 1, std::max(0, ColumnOf(tcName)));
  if (OnRowsChanged) OnRowsChanged();
  return true;
}

bool TvkoReservationTouristGrid::DeleteTourist(int32_t Row) {
  // Also covers Ctrl+Del with no current cell, when currentRow() is -1.
  if (Row < 0 || Row >= rowCount()) return false;
  if (rowCount() <= 1) {
    ShowWarning(LastTouristDeleteText);
    return false;
  }
  // The host is asked after the other refusals, so it isn't bothered about a deletion that can't
  // happen.
  if (BeforeRowsChange && !BeforeRowsChange()) return false;
  removeRow(Row);
  if (OnRowsChanged) OnRowsChanged();
  return true;
}

void TvkoReservationTouristGrid::keyPressEvent(QKeyEvent* Event) {
  // While a cell editor is open the keys keep their ordinary handling, so no row is added or
  // removed in the middle of typing.
  if (RowsEditable && state() != EditingState) {
    if (Event->key() == Qt::Key_Insert && Event->modifiers() == Qt::NoModifier) {
      InsertTourist();
      Event->accept();
      return;
    }
    if (Event->key() == Qt::Key_Delete && Event->modifiers() == Qt::ControlModifier) {
      DeleteTourist(currentRow());
      // Accepted even when the deletion was refused, so the key goes no further.
      Event->accept();
      return;
    }
  }
  QTableWidget::keyPressEvent(Event);
}

// Overwrites an existing row and leaves its age as it was; a row out of range is ignored. The new
// date becomes the taken one, so a later refused edit returns to it.
void TvkoReservationTouristGrid::SetTourist(int32_t Row, const std::string& Name, const Variant& BirthDate,
                                            const std::string& Passport) {
  if (Row < 0 || Row >= rowCount()) return;
  FFilling = true;
  for (int Col = 0; Col < columnCount(); ++Col) {
    QTableWidgetItem* Item = item(Row, Col);
    if (!Item) continue;
    switch (FColumns[size_t(Col)]) {
      case tcName: Item->setText(Q(Name)); break;
      case tcBirthDate:
        Item->setText(DateText(BirthDate));
        Item->setData(TakenTextRole, Item->text());
        break;
      case tcPassport: Item->setText(Q(Passport)); break;
      case tcAge: break;
    }
  }
  FFilling = false;
}

std::string TvkoReservationTouristGrid::TouristName(int32_t Row) const {
  const QTableWidgetItem* I = item(Row, ColumnOf(tcName));
  return I ? I->text().trimmed().toStdString() : std::string();
}

std::string TvkoReservationTouristGrid::Passport(int32_t Row) const {
  const int Col = ColumnOf(tcPassport);
  const QTableWidgetItem* I = Col < 0 ? nullptr : item(Row, Col);
  return I ? I->text().trimmed().toStdString() : std::string();
}

// IdOf is called for every row and must be set; BirthDateOf may be empty. One unreadable date
// raises out of the loop, so the caller gets no partial list.
std::vector<TvkoReservationTourist> TvkoReservationTouristGrid::ReservationTourists(
    const std::function<int32_t(int32_t Row)>& IdOf, const std::function<Variant(int32_t Row)>& BirthDateOf) const {
  std::vector<TvkoReservationTourist> List;
  for (int32_t Row = 0; Row < rowCount(); ++Row) {
    TvkoReservationTourist T;
    T.Id = IdOf(Row);
    SetMLText(T.FullName, LanguageCodeToId("RUS"), Utf8ToWide(TouristName(Row)));
    // When BirthDateOf is set its answer stands, even if Null, and the grid's column is not read.
    // With neither source, BirthDate keeps its initial value.
    if (BirthDateOf) {
      T.BirthDate = BirthDateOf(Row);
    } else if (const int Col = ColumnOf(tcBirthDate); Col >= 0 && item(Row, Col)) {
      // A date typed in the grid's own column.
      T.BirthDate = DateOfText(item(Row, Col)->text(), TouristName(Row));
    }
    // A blank passport leaves PassportData untouched instead of storing an empty string.
    if (const std::string P = Passport(Row); !P.empty()) T.PassportData = Variant(P);
    List.push_back(T);
  }
  return List;
}
