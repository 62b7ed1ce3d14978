/*
 * Shows one leg of a transport order: route fields on top, a grid of seats, and below it the
 * services of the current seat. ShowLeg reads the datasets and fills everything, keeping three
 * vectors with one entry per seat grid row: the seat's record position, its money values and its
 * service lines. ShowSeatServices draws the lower grid from those stored lines alone. The box does
 * not write the datasets; edits leave through the On... callbacks with record positions instead of
 * grid rows. Signal blockers and FShowingRoute keep filling from being taken for the user's edits,
 * so new filling code must run under them.
 */
#include "orders/transport/vkoOrderBookTranspOrderLinkEditBx.h"

#include <QBrush>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "clientdata/pulDBClient.h"
#include "clientdata/pulFieldText.h"
#include "controls/grid/garDropDownEdit.h"
#include "controls/grid/garEditProperties.h"
#include "controls/pulDialogs.h"
#include "framework/garLanguageManager.h"
#include "orders/model/vkoFieldShortcuts.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookTexts.h"
#include "orders/transport/vkoTranspLegTexts.h"
#include "runtime/pulFormat.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcMoneyValues.h"
#include "tourism/common/vkcValuePackets.h"
#include "protocol/protOrderBookData.h"

namespace BookField = protOrderBook::Field;

namespace {

using vko_fields::ValueOf;

// A null dataset, a missing field and an empty value all give an empty string, so callers can test
// the text alone. The field's name picks the way of reading: "TQName_multilanguage" is read in the
// current language, "DocNumber" as plain text.
std::string TextOf(TDataSet* D, const char* Name) {
  TField* F = D ? D->FindField(Name) : nullptr;
  if (!F || VarIsEmptyValue(F->Value())) return {};
  if (std::string(Name).find("_multilanguage") != std::string::npos) return GetFieldTextIn(F, GetCurrentLanguage());
  return VarToTextDef(F->Value(), "");
}

// An empty value gives no text, which keeps a missing date from being shown as day zero of the
// calendar.
std::string DateText(const Variant& V, const char* Format = "dd.mm.yyyy") {
  return VarIsEmptyValue(V) ? std::string() : FormatDateTime(Format, TDateTime(V.AsDouble()));
}

// Two decimals and no currency sign: 1234.5 gives "1234.50". An empty value stays blank, so it can
// be told from a real zero, which gives "0.00".
std::string MoneyText(const Variant& V) {
  if (VarIsEmptyValue(V)) return {};
  char Buffer[32];
  std::snprintf(Buffer, sizeof Buffer, "%.2f", V.AsDouble());
  return Buffer;
}

// The money cells of a seat edited in place: their columns with the editing rule of each, the
// seat's money value each edits with its plain sum, and its popup's kind.
using TLeg = TvkoOrderBookTranspOrderLinkEditBox;
// Packet, Sum and Currency are field names in the seats dataset. Packet is also the name handed to
// OnSeatMoneyChanged, so it tells the owner which value was edited.
struct TMoneyColumn {
  int Column;
  TvkoTranspSeatColumn Rule;
  const char *Packet, *Sum, *Currency;
  TvkcPriceBoxKind Kind;
};
// The position in this table is an index too: ShowLeg stores a seat's packets in this order and
// MoneyPacket reads them back by the same position. A new money column needs a row here to get its
// popup.
const TMoneyColumn MoneyColumns[] = {
    {TLeg::colCost, TvkoTranspSeatColumn::Cost, "CostValue", "Cost", "CostCurrencyId", pbkPrice},
    {TLeg::colInitialCost, TvkoTranspSeatColumn::InitialCost, "InitialCostValue", "InitialCost", "InitialCurrencyId", pbkPrice},
    {TLeg::colNominalCost, TvkoTranspSeatColumn::NominalCost, "NominalCostValue", "NominalCost", "NominalCurrencyId", pbkPrice},
    {TLeg::colCommission, TvkoTranspSeatColumn::Commission, "CommissionValue", "CommissionSum", "CommissionCurrencyId",
     pbkCommission},
    {TLeg::colSupplierPenalty, TvkoTranspSeatColumn::SupplierPenalty, "SupplierPenaltyValue", "SupplierPenaltySum",
     "SupplierPenaltyCurrencyId", pbkPenalty},
    {TLeg::colCustomerPenalty, TvkoTranspSeatColumn::CustomerPenalty, "CustomerPenaltyValue", "CustomerPenaltySum",
     "CustomerPenaltyCurrencyId", pbkPenalty}};
// Null means the column is not a money one; the delegate then falls back to the plain editor, and
// MoneyEdited does nothing.
const TMoneyColumn* MoneyColumnOf(int Column) {
  for (const TMoneyColumn& M : MoneyColumns)
    if (M.Column == Column) return &M;
  return nullptr;
}

// The money cells open the shared price popup editor (the commission's and the penalties' where
// the column is one); the cell itself is not written: the seat takes the value and the rows are
// shown again.
class TMoneyCellDelegate : public QStyledItemDelegate {
public:
  // The box is the delegate's QObject parent and so its owner; setItemDelegate does not take
  // ownership.
  explicit TMoneyCellDelegate(TLeg* Leg) : QStyledItemDelegate(Leg), FLeg(Leg) {}
  // Whether a cell opens at all is settled by the item flags set in ShowLeg. Here only the kind of
  // editor is chosen, so the reservation number gets the standard line editor.
  QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    const TMoneyColumn* M = MoneyColumnOf(Index.column());
    if (!M) return QStyledItemDelegate::createEditor(Parent, Option, Index);
    auto* E = new TvkcPriceEdit(Parent);
    E->setObjectName("eSeatMoney");
    E->GetProperties()->SetKind(M->Kind);
    return E;
  }
  // The editor is loaded from the stored packet and not from the cell's text, which holds just a
  // sum with two decimals and lacks the currency.
  void setEditorData(QWidget* Editor, const QModelIndex& Index) const override {
    if (auto* E = dynamic_cast<TvkcPriceEdit*>(Editor))
      E->SetEditValue(FLeg->MoneyPacket(Index.row(), Index.column()));
    else
      QStyledItemDelegate::setEditorData(Editor, Index);
  }
  // For a money cell the model is left untouched, so the grid keeps its old text until ShowLeg
  // runs again. Other cells are written to the model, which raises itemChanged and reaches the
  // handler in the constructor.
  void setModelData(QWidget* Editor, QAbstractItemModel* Model, const QModelIndex& Index) const override {
    if (auto* E = dynamic_cast<TvkcPriceEdit*>(Editor))
      FLeg->MoneyEdited(Index.row(), Index.column(), *E);
    else
      QStyledItemDelegate::setModelData(Editor, Model, Index);
  }

private:
  TLeg* FLeg;
};

// A lookup's name of an id, or the id itself when the lookup does not know it.
std::string LookupName(const char* Lookup, const char* Field, const Variant& Id) {
  // An empty id gives no text. An id stays readable when the lookup is missing, closed, lacks the
  // field or has no name for it: an unknown 17 comes back as "17". Callers that want a real name
  // must compare the result with the id, as ShowLeg does for the supplier.
  if (VarIsEmptyValue(Id)) return {};
  if (TpulCustomClientDataSet* L = FindVkcLookup(Lookup); L && L->Active() && L->FindField(Field)) {
    const Variant N = L->Lookup(BookField::Id, Id, Field);
    if (!VarIsEmptyValue(N)) return VarToStr(N);
  }
  return VarToTextDef(Id, "");
}

// Types 1 and 2 have fixed names and need no lookup; the others depend on the lookup and fall back
// to the number.
std::string TouristTypeName(int32_t Type) {
  if (Type == 1) return "Взрослый";
  if (Type == 2) return "Турист без места";
  return LookupName("cdsTouristTypeLookup", "ShortName", Variant(Type));
}

// The seat's mark: reserved in the quota or block, taken on request, or issued.
std::string ReservedText(const Variant& V) {
  // The mark may be boolean or numeric. True becomes 1 and false 0; then 3 reads as issued, 0 as
  // on request, and any other number, such as 1 or 2, as in the quota. An empty mark stays blank.
  if (VarIsEmptyValue(V)) return {};
  const int32_t Mark = V.VarType() == varBoolean ? (V.AsBoolean() ? 1 : 0) : VarToIntOrZero(V);
  if (Mark == 3) return "Выписано";
  if (Mark == 0) return "По запросу";
  return "В квоте";
}

QLineEdit* ReadOnlyEdit(const char* Name, QWidget* Parent) {
  auto* E = new QLineEdit(Parent);
  E->setObjectName(Name);
  E->setReadOnly(true);
  return E;
}

}  // namespace

// IsBack is fixed for the life of the box: it picks the object name and group title here and the
// ticket type text in ShowLeg. All handlers test their callback before calling it, so the owner
// may leave any of them unset.
TvkoOrderBookTranspOrderLinkEditBox::TvkoOrderBookTranspOrderLinkEditBox(bool IsBack, QWidget* Parent)
    : QWidget(Parent), FIsBack(IsBack) {
  setObjectName(IsBack ? "vkoOrderBookTranspOrderLinkEditBoxBack" : "vkoOrderBookTranspOrderLinkEditBoxNotBack");
  auto* V = new QVBoxLayout(this);
  V->setContentsMargins(0, 0, 0, 0);
  gfTop = new QGroupBox(IsBack ? "   Обратно:" : "   Туда:", this);
  gfTop->setObjectName("gfTop");
  auto* G = new QGridLayout(gfTop);
  G->setContentsMargins(4, 2, 4, 2);
  G->setVerticalSpacing(2);
  deDepartureDate = new TgarDateEdit(gfTop);
  deDepartureDate->setObjectName("deDepartureDate");
  eTripId = new QComboBox(gfTop);
  eTripId->setObjectName("eTripId");
  eTransportClassId = new QComboBox(gfTop);
  eTransportClassId->setObjectName("eTransportClassId");
  eRoomCount = ReadOnlyEdit("eRoomCount", gfTop);
  eTranspQuota = ReadOnlyEdit("eTranspQuota", gfTop);
  eBlockGroupId = ReadOnlyEdit("eBlockGroupId", gfTop);
  eContract = ReadOnlyEdit("eContract", gfTop);
  eTripInfo = ReadOnlyEdit("eTripInfo", gfTop);
  eSpecConditions = ReadOnlyEdit("eSpecConditions_multilanguage", this);
  // Short values two to a line; the quota's and the route's names get lines of their own.
  struct TCell {
    const char* Caption;
    QWidget* Edit;
    int Row, Column, Span;
  };
  // Column is the grid column of the caption; the editor goes into the next one. Captions thus sit
  // in columns 0 and 2 and editors in 1 and 3, and a span of 3 stretches an editor over columns 1
  // to 3.
  const TCell Cells[] = {{"Рейс:", eTripId, 0, 0, 1},          {"Класс места:", eTransportClassId, 0, 2, 1},
                         {"Дата отправления:", deDepartureDate, 1, 0, 1}, {"Количество мест:", eRoomCount, 1, 2, 1},
                         {"Квота:", eTranspQuota, 2, 0, 3},     {"Блок:", eBlockGroupId, 3, 0, 1},
                         {"Договор №:", eContract, 3, 2, 1},    {"В пути:", eTripInfo, 4, 0, 3}};
  for (const TCell& C : Cells) {
    G->addWidget(new QLabel(C.Caption, gfTop), C.Row, C.Column);
    G->addWidget(C.Edit, C.Row, C.Column + 1, 1, C.Span);
  }
  // The date column holds a date in full; the right one takes the rest.
  for (QWidget* Edit : {static_cast<QWidget*>(eTripId), static_cast<QWidget*>(deDepartureDate), static_cast<QWidget*>(eBlockGroupId)})
    Edit->setFixedWidth(Edit->fontMetrics().horizontalAdvance("00.00.0000000") + 24);
  G->setColumnStretch(3, 1);
  bAddTouristNP = new QPushButton("Турист без места", gfTop);
  bAddTouristNP->setObjectName("bAddTouristNP");
  bAddTouristNP->setVisible(false);
  bReserve = new QPushButton("Забронировать", gfTop);
  bReserve->setObjectName("bReserve");
  // The button holds its pressed state, which IsReserveDown and SetReserveDown read and set.
  bReserve->setCheckable(true);
  bReserve->setVisible(false);
  eSpecConditions->setParent(gfTop);
  auto* Bottom = new QHBoxLayout;
  Bottom->addWidget(eSpecConditions, 1);
  Bottom->addWidget(bAddTouristNP);
  Bottom->addWidget(bReserve);
  G->addWidget(new QLabel("Особые условия: ", gfTop), 5, 0);
  G->addLayout(Bottom, 5, 1, 1, 3);
  V->addWidget(gfTop);
  gTranspPlace = new QTableWidget(0, colCount, this);
  gTranspPlace->setObjectName("gTranspPlace");
  // Captions are matched to columns by position, so this list must keep the order of the column
  // constants. The same holds for the services grid below.
  gTranspPlace->setHorizontalHeaderLabels({"Бронь", "Место", "Тип туриста", "Турист", "№ билета", "№ брони", "Тип билета",
                                           "Подтверждено", "Дата подтверждения", "С багажом", "Возвратный", "Услуги", "Стоимость",
                                           "Исходная стоимость", "Номинальная стоимость", "Комиссия", "Дата аннуляции",
                                           "Сумма штрафа поставщику", "Сумма штрафа покупателя"});
  gTranspPlace->verticalHeader()->setVisible(false);
  // Only the cells the rules open are editable (their items say so).
  gTranspPlace->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
  gTranspPlace->setSelectionBehavior(QAbstractItemView::SelectRows);
  gTranspPlace->setMinimumHeight(120);
  gTranspPlace->setItemDelegate(new TMoneyCellDelegate(this));
  V->addWidget(gTranspPlace, 1);
  gvVko_transporderservice = new QTableWidget(0, scCount, this);
  gvVko_transporderservice->setObjectName("gvVko_transporderservice");
  gvVko_transporderservice->setHorizontalHeaderLabels({"Услуга", "Заказ", "Подтверждено", "Дата подтверждения", "Стоимость",
                                                      "Исходная стоимость", "Номинальная стоимость", "Комиссия", "Дата аннуляции",
                                                      "Сумма штрафа поставщику", "Сумма штрафа покупателя"});
  gvVko_transporderservice->verticalHeader()->setVisible(false);
  gvVko_transporderservice->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
  gvVko_transporderservice->setSelectionBehavior(QAbstractItemView::SelectRows);
  gvVko_transporderservice->setMinimumHeight(80);
  gvVko_transporderservice->horizontalHeader()->setMinimumSectionSize(90);
  V->addWidget(gvVko_transporderservice);
  // A new current seat redraws the services. ShowLeg blocks this signal while filling and
  // therefore calls ShowSeatServices itself.
  connect(gTranspPlace, &QTableWidget::currentCellChanged, this, [this](int, int, int, int) { ShowSeatServices(); });
  // itemChanged comes for any change of an item, so the column and the editable flag are checked
  // first. The flag is given only to amount cells of service rows, which also keeps group headings
  // out.
  connect(gvVko_transporderservice, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* Item) {
    if (Item->column() != scOrderAmount || !(Item->flags() & Qt::ItemIsEditable)) return;
    const int32_t Seat = CurrentSeatRow(), Service = ServiceRowOfGridRow(Item->row());
    bool Number = false;
    // Spaces around the number are ignored: " 3 " gives 3. Texts such as "0", "-1" or "2.5" reach
    // the callback as Null.
    const int Amount = Item->text().trimmed().toInt(&Number);
    if (Seat < 0 || Service < 0 || !OnServiceAmountChanged) return;
    // Not a count: the amount stays as it was (the rows are shown again).
    OnServiceAmountChanged(Seat, Service, Number && Amount > 0 ? Variant(Amount) : Variant::Null());
  });
  // The first click of a double click has already raised cellClicked, so on the ticket column
  // OnTicketLink runs before OnTicketButton. The owner's handlers must work in that order.
  connect(gTranspPlace, &QTableWidget::cellDoubleClicked, this, [this](int Row, int Column) {
    const int32_t Seat = SeatRowOfGridRow(Row);
    if (Column == colTicketNumber && Seat >= 0 && OnTicketButton) OnTicketButton(Seat);
    if (Column == colServices && Seat >= 0 && OnServices) OnServices(Seat);
  });
  // The user's day, trip and class (filling the editors is no choice).
  deDepartureDate->Properties()->OnValidate = [this](QObject*, Variant& Value, std::string& ErrorText, bool& Error) {
    // An error found earlier is kept as it is. A date set by Clear or ShowLeg is not checked,
    // because FShowingRoute is up then.
    if (Error || FShowingRoute || !OnValidateDate) return;
    if (!OnValidateDate(Value, ErrorText)) Error = true;
  };
  deDepartureDate->OnEditValueChanged = [this](TgarCustomEdit* E) {
    if (!FShowingRoute && OnRouteChanged) OnRouteChanged("DepartureDate", E->EditValue());
  };
  // The activated signal comes only from the user's choice, not from setCurrentIndex, so filling
  // the lists is silent. The blank first entry carries no data and is passed on as Null. Both
  // names are captured by copy with initialisers, since the loop's bindings end with each pass.
  for (auto [Combo, Field] : {std::pair{eTripId, "TripId"}, {eTransportClassId, "TransportClassId"}})
    connect(Combo, qOverload<int>(&QComboBox::activated), this, [this, Combo = Combo, Field = Field](int I) {
      const QVariant Id = Combo->itemData(I);
      if (!FShowingRoute && OnRouteChanged) OnRouteChanged(Field, Id.isValid() ? Variant(Id.toInt()) : Variant::Null());
    });
  connect(bAddTouristNP, &QPushButton::clicked, this, [this] {
    if (OnAddTouristNP) OnAddTouristNP();
  });
  connect(gTranspPlace, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* Item) {
    // The supplier's reservation number typed in place.
    if (Item->column() == colReservationNumber && (Item->flags() & Qt::ItemIsEditable)) {
      // Hidden and reordered annulled seats make grid rows differ from records, so the row is
      // translated before it is passed out.
      const int32_t SeatRow = SeatRowOfGridRow(Item->row());
      if (SeatRow >= 0 && OnSeatReservationNumberChanged) OnSeatReservationNumberChanged(SeatRow, Item->text().trimmed().toStdString());
      return;
    }
    // Only a mark shown as a check box is the user's to change.
    if (Item->column() != colConfirmed || !Item->data(Qt::CheckStateRole).isValid()) return;
    const int32_t SeatRow = SeatRowOfGridRow(Item->row());
    if (SeatRow >= 0 && OnSeatConfirmedChanged) OnSeatConfirmedChanged(SeatRow, Item->checkState() == Qt::Checked);
  });
  // Called for a click on the ticket cell of any seat, whether or not it is drawn as a link; the
  // decision what to open is left to the callback.
  connect(gTranspPlace, &QTableWidget::cellClicked, this, [this](int Row, int Column) {
    const int32_t Seat = SeatRowOfGridRow(Row);
    if (Column == colTicketNumber && Seat >= 0 && OnTicketLink) OnTicketLink(Seat);
  });
  // Starts with annulled lines off, which sets the flag and the hidden columns together.
  ShowAvoidedLines(false);
}

// Hides or shows the columns at once, but only stores the flag for the rows. ShowLeg filters seats
// by it and ShowSeatServices filters services, so the leg must be shown again for the rows to
// follow.
void TvkoOrderBookTranspOrderLinkEditBox::ShowAvoidedLines(bool Value) {
  FShowAvoided = Value;
  for (int C : {colAvoidanceDateTime, colSupplierPenalty, colCustomerPenalty}) gTranspPlace->setColumnHidden(C, !Value);
  for (int C : {scAvoidanceDateTime, scSupplierPenalty, scCustomerPenalty}) gvVko_transporderservice->setColumnHidden(C, !Value);
}

// Gives the service's position in the seat's nested dataset. The result is -1 both for a row
// outside the grid and for a group heading, so callers need one test.
int32_t TvkoOrderBookTranspOrderLinkEditBox::ServiceRowOfGridRow(int Row) const {
  return Row >= 0 && Row < static_cast<int>(FServiceRows.size()) ? FServiceRows[size_t(Row)] : -1;
}

// Works from the lines stored by ShowLeg and touches no dataset, so it can run on every change of
// the current seat without moving a cursor.
void TvkoOrderBookTranspOrderLinkEditBox::ShowSeatServices() {
  // Without the blocker, each item put into the grid would reach the itemChanged handler as if the
  // amount had been typed.
  const QSignalBlocker Quiet(gvVko_transporderservice);
  gvVko_transporderservice->clearSpans();
  gvVko_transporderservice->setRowCount(0);
  FServiceRows.clear();
  // FSeatServices has one entry per seat grid row, so the grid row is the index here, not the
  // record position. With no current seat the row is -1 and the grid stays empty.
  const int Seat = gTranspPlace->currentRow();
  if (Seat < 0 || Seat >= static_cast<int>(FSeatServices.size())) {
    // An empty grid still reads its captions whole.
    gvVko_transporderservice->resizeColumnsToContents();
    return;
  }
  // The pointers lead into FSeatServices and hold because that vector is not changed while the
  // grid is drawn.
  std::vector<const TServiceLine*> Lines;
  for (const TServiceLine& L : FSeatServices[size_t(Seat)])
    if (!L.Avoided || FShowAvoided) Lines.push_back(&L);
  // Grouped by the service type, in the seat's order within a group.
  std::stable_sort(Lines.begin(), Lines.end(), [](const TServiceLine* A, const TServiceLine* B) { return A->TypeId < B->TypeId; });
  // A heading is added where the type differs from the line before. Services 0, 1 and 2 of types
  // 5, 2 and 5 sort to 1, 0, 2 and give five grid rows; FServiceRows then holds -1, 1, -1, 0, 2.
  int Row = 0;
  for (size_t I = 0; I < Lines.size(); ++I) {
    const TServiceLine& L = *Lines[I];
    if (I == 0 || Lines[I - 1]->TypeId != L.TypeId) {
      gvVko_transporderservice->insertRow(Row);
      // Type 0 stands for a service without a type, so its heading gets no name.
      const std::string Type = L.TypeId ? LookupName("cdsServiceTypeLookup", "ShortName", Variant(L.TypeId)) : std::string();
      auto* Group = new QTableWidgetItem(QString::fromStdString("Тип услуги: " + Type));
      Group->setFlags(Qt::ItemIsEnabled);
      QFont F = Group->font();
      F.setBold(true);
      Group->setFont(F);
      gvVko_transporderservice->setItem(Row, 0, Group);
      gvVko_transporderservice->setSpan(Row, 0, 1, scCount);
      // Each grid row, heading or service, needs its entry in FServiceRows, or the edits below it
      // would go to the wrong service.
      FServiceRows.push_back(-1);
      ++Row;
    }
    gvVko_transporderservice->insertRow(Row);
    for (int C = 0; C < scCount; ++C) {
      auto* Item = new QTableWidgetItem(QString::fromStdString(L.Texts[size_t(C)]));
      // The editable flag is taken off first and given back only to the amount, because new items
      // are editable by default.
      Qt::ItemFlags Flags = Item->flags() & ~Qt::ItemIsEditable;
      if (C == scOrderAmount && L.AmountEditable) Flags |= Qt::ItemIsEditable;
      Item->setFlags(Flags);
      if (L.Avoided) Item->setForeground(QBrush(Qt::gray));
      if (L.Necessary) {
        QFont F = Item->font();
        F.setBold(true);
        Item->setFont(F);
      }
      gvVko_transporderservice->setItem(Row, C, Item);
    }
    QTableWidgetItem* Name = gvVko_transporderservice->item(Row, scService);
    // Annulment outranks necessity: an annulled necessary service is still grey and bold, but its
    // hint speaks of the annulment.
    Name->setToolTip(L.Avoided ? "Услуга аннулированна" : L.Necessary ? "Обязательная услуга" : QString());
    FServiceRows.push_back(L.Row);
    ++Row;
  }
  gvVko_transporderservice->resizeColumnsToContents();
}

// The cursor is put at the start because a long text would otherwise show its end; the hint
// carries the whole text.
void TvkoOrderBookTranspOrderLinkEditBox::SetTripInfo(const std::string& Text) {
  eTripInfo->setText(QString::fromStdString(Text));
  eTripInfo->setToolTip(eTripInfo->text());
  eTripInfo->setCursorPosition(0);
}

bool TvkoOrderBookTranspOrderLinkEditBox::IsReserveDown() const { return bReserve->isChecked(); }
// Setting the state from code makes the button emit toggled but not clicked, so a handler on
// clicked sees only the user's presses.
void TvkoOrderBookTranspOrderLinkEditBox::SetReserveDown(bool Value) { bReserve->setChecked(Value); }

// Turns a grid row into the seat's record position, or -1 when there is no such row. Every seat
// callback gets its position through this or a copy of the same number.
int32_t TvkoOrderBookTranspOrderLinkEditBox::SeatRowOfGridRow(int Row) const {
  return Row >= 0 && Row < static_cast<int>(FSeatRows.size()) ? FSeatRows[Row] : -1;
}

int32_t TvkoOrderBookTranspOrderLinkEditBox::CurrentSeatRow() const { return SeatRowOfGridRow(gTranspPlace->currentRow()); }

// The vectors are emptied before the rows. Dropping rows can change the current cell and so call
// ShowSeatServices, which then finds no lines instead of stale ones.
void TvkoOrderBookTranspOrderLinkEditBox::Clear() {
  FOrderNumber = Variant::Null();
  FSeatRows.clear();
  FMoneyPackets.clear();
  FSeatServices.clear();
  gTranspPlace->setRowCount(0);
  ShowSeatServices();
  for (QLineEdit* E : {eRoomCount, eTranspQuota, eBlockGroupId, eContract, eTripInfo, eSpecConditions}) E->clear();
  // Setting the date raises the editor's change handler; the flag stops it from reporting an
  // emptied date as the user's choice.
  FShowingRoute = true;
  deDepartureDate->SetEditValue(Variant::Null());
  eTripId->clear();
  eTransportClassId->clear();
  FShowingRoute = false;
  FTripId = FClassId = Variant::Null();
  FReturnRow = false;
}

// Ids is taken by value because the leg's own id may be put in front. With Ids 4 and 9 and a
// current 7, the list reads blank, 7, 4, 9, and 7 is selected. An empty current value selects the
// blank entry.
void TvkoOrderBookTranspOrderLinkEditBox::FillRouteList(QComboBox* Combo, std::vector<int32_t> Ids, const Variant& Current,
                                                        const char* Lookup, const char* Field) {
  // The leg's own value stays offered, whatever the board says of it.
  if (!VarIsEmptyValue(Current) && std::find(Ids.begin(), Ids.end(), VarToIntOrZero(Current)) == Ids.end())
    Ids.insert(Ids.begin(), VarToIntOrZero(Current));
  const QSignalBlocker Quiet(Combo);
  Combo->clear();
  Combo->addItem(QString());
  for (int32_t Id : Ids) Combo->addItem(QString::fromStdString(LookupName(Lookup, Field, Variant(Id))), Id);
  Combo->setCurrentIndex(VarIsEmptyValue(Current) ? 0 : Combo->findData(VarToIntOrZero(Current)));
}

// The values kept selected are those read by the last ShowLeg, so this must follow it. After Clear
// they are Null, and both lists open on the blank entry.
void TvkoOrderBookTranspOrderLinkEditBox::ShowRouteChoice(const std::vector<int32_t>& Trips, const std::vector<int32_t>& Classes) {
  FillRouteList(eTripId, Trips, FTripId, "cdsTripLookup", "Number");
  FillRouteList(eTransportClassId, Classes, FClassId, "cdsTransportClassLookup", "ShortName");
}

// The date editor is made read-only while the two lists are disabled, as a combo box has no
// read-only state of its own.
void TvkoOrderBookTranspOrderLinkEditBox::SetRouteReadOnly(bool Value) {
  FRouteReadOnly = Value;
  deDepartureDate->Properties()->SetReadOnly(Value);
  eTripId->setEnabled(!Value);
  eTransportClassId->setEnabled(!Value);
}

// Rebuilds the whole box. It clears the old state, fills the order's fields, then walks the seats
// twice, once to choose and sort the shown ones and once to collect their tourists, and finally
// builds the grid row by row. Tourists may be null, which leaves names blank and makes no choice
// lists. Seats are addressed by record position, so their order must not change between this call
// and the edits that follow.
void TvkoOrderBookTranspOrderLinkEditBox::ShowLeg(TDataSet* Order, TDataSet* Seats, TDataSet* Tourists) {
  // Filling the rows is no edit of them.
  const QSignalBlocker Quiet(gTranspPlace);
  // The seat the user was on stays the current one when the same order is shown again.
  const int32_t KeptSeat = CurrentSeatRow();
  // Both kept values must be read before Clear, which resets the order number and the seat rows.
  const Variant KeptOrder = FOrderNumber;
  Clear();
  // Without an order the box simply stays cleared; Clear has already redrawn the services grid.
  if (!Order || !Order->Active() || Order->IsEmpty()) return;
  FOrderNumber = ValueOf(Order, BookField::OrderNumber);
  auto Set = [](QLineEdit* E, const std::string& Text) {
    E->setText(QString::fromStdString(Text));
    E->setToolTip(E->text());
    E->setCursorPosition(0);
  };
  FReturnRow = VarToBoolOrFalse(ValueOf(Order, BookField::IsBackTranspOrder));
  FTripId = ValueOf(Order, BookField::TripId);
  FClassId = ValueOf(Order, BookField::TransportClassId);
  {
    FShowingRoute = true;
    const Variant Date = ValueOf(Order, BookField::DepartureDate);
    // The time of day is cut off: 45000.75 becomes 45000, a plain date.
    deDepartureDate->SetEditValue(VarIsEmptyValue(Date) ? Variant::Null() : Variant(TDateTime(std::floor(Date.AsDouble()))));
    FShowingRoute = false;
  }
  // With empty lists, only the leg's own trip and class are offered until ShowRouteChoice is
  // called again with the available ones.
  ShowRouteChoice({}, {});
  // The quota's name, the supplier's after it.
  std::string Quota = TextOf(Order, "TQName_multilanguage");
  if (Quota.empty()) Quota = TextOf(Order, "TranspQuotaShortName");
  // LookupName answers with the id when it finds no name, so a result equal to the id is dropped.
  // A found name is added in brackets after the quota's; an unknown supplier 17 does not add
  // "(17)".
  if (const Variant Supplier = ValueOf(Order, BookField::SupplierId); !Quota.empty() && !VarIsEmptyValue(Supplier)) {
    const std::string Name = LookupName("cdsPartnerLookup", "ShortName", Supplier);
    if (!Name.empty() && Name != VarToTextDef(Supplier, "")) Quota += "(" + Name + ")";
  }
  // Rows that carry only the quota's or block's key name them by it.
  if (Quota.empty() && !VarIsEmptyValue(ValueOf(Order, BookField::TranspQuotaId))) Quota = "№ " + TextOf(Order, "TranspQuotaId");
  Set(eTranspQuota, Quota);
  std::string Block = TextOf(Order, "GroupBlockShortName");
  if (Block.empty() && !VarIsEmptyValue(ValueOf(Order, "TouragencyTranspBlockId")))
    Block = "№ " + TextOf(Order, "TouragencyTranspBlockId");
  Set(eBlockGroupId, Block);
  Set(eContract, TextOf(Order, "DocNumber"));
  // Replaces the hint that Set has just given, so it must come after it.
  if (!eContract->text().isEmpty())
    eContract->setToolTip(QString::fromStdString("Договор №" + TextOf(Order, "DocNumber") + " от " + DateText(ValueOf(Order, BookField::DocDate))));
  Set(eSpecConditions, TextOf(Order, "SpecConditions_multilanguage"));
  // The leg's route: carrier, ports and their times by short names in the user's language.
  SetTripInfo(FormatTripRouteText(ValueOf(Order, BookField::CarrierId), ValueOf(Order, BookField::DeparturePortId),
                                  ValueOf(Order, BookField::ArrivalPortId), ValueOf(Order, BookField::DepartureDateTime),
                                  ValueOf(Order, BookField::ArrivalDateTime), true, GetCurrentLanguage()));
  // Without seats, the count is "0" and the emptied grid stays as Clear left it.
  if (!Seats || !Seats->Active()) {
    Set(eRoomCount, "0");
    return;
  }
  // The seats: unannulled first, annulled after them when shown.
  struct TSeat {
    int32_t Row;
    bool Avoided;
  };
  // Holds the shown seats in grid order with their record positions. If records 0 and 2 are
  // annulled and 1 and 3 are not, the result is 1, 3, 0, 2 when annulled seats are shown and 1, 3
  // otherwise; the count is 2 either way.
  std::vector<TSeat> Order_;
  int32_t Row = 0, Count = 0;
  for (Seats->First(); !Seats->Eof(); Seats->Next(), ++Row) {
    const bool Avoided = VarToBoolOrFalse(ValueOf(Seats, BookField::IsAvoided));
    if (!Avoided) ++Count;
    if (!Avoided || FShowAvoided) Order_.push_back({Row, Avoided});
  }
  // The stable sort keeps the record order within the annulled and within the unannulled seats.
  std::stable_sort(Order_.begin(), Order_.end(), [](const TSeat& A, const TSeat& B) { return !A.Avoided && B.Avoided; });
  // Who sits where: a seat without place lists only the tourists no other seat of the leg holds.
  std::vector<Variant> SeatTourists;
  // Every record adds one entry, an annulled one a Null, so the index stays equal to the record
  // position and an annulled seat does not hold its tourist.
  for (Seats->First(); !Seats->Eof(); Seats->Next())
    SeatTourists.push_back(VarToBoolOrFalse(ValueOf(Seats, BookField::IsAvoided)) ? Variant::Null() : ValueOf(Seats, BookField::TouristId));
  Set(eRoomCount, std::to_string(Count));
  gTranspPlace->setRowCount(static_cast<int>(Order_.size()));
  for (int G = 0; G < static_cast<int>(Order_.size()); ++G) {
    // The rows are sorted, so the cursor is walked from the start to each seat's position.
    // Everything below reads the current record, so nothing in this pass may move Seats.
    Seats->First();
    for (int32_t I = 0; I < Order_[G].Row; ++I) Seats->Next();
    // FSeatRows, FSeatServices and FMoneyPackets each get one entry per pass. Leaving the pass
    // early would shift them against the grid.
    FSeatRows.push_back(Order_[G].Row);
    const bool Avoided = Order_[G].Avoided;
    const int32_t Type = VarToIntOrZero(ValueOf(Seats, BookField::TouristTypeId));
    // An empty sum may still have a text of its own, chosen by the column and the tourist type.
    auto Money = [&](const char* Field, TvkoTranspCostColumn Column) {
      const Variant V = ValueOf(Seats, Field);
      return VarIsEmptyValue(V) ? TranspEmptyCostText(Column, Type) : MoneyText(V);
    };
    const Variant Confirmed = ValueOf(Seats, BookField::IsConfirmed);
    std::string Texts[colCount];
    Texts[colIsReserved] = ReservedText(ValueOf(Seats, BookField::IsReserved));
    // The number comes from the record position counted from one, not from the grid row, so hidden
    // annulled seats still take up a number: record 3 passes 4.
    Texts[colDisplaySeat] = VarToTextDef(TranspDisplaySeat(Avoided, Order_[G].Row + 1), "");
    Texts[colTouristType] = TouristTypeName(Type);
    Texts[colReservationNumber] = TextOf(Seats, "ReservationNumber");
    Texts[colRoundTrip] = TranspTicketTypeText(FIsBack, ValueOf(Seats, BookField::IsRoundTripTicket));
    // Three states: an empty mark stays blank and means that no confirmation is needed, which
    // differs from "Нет".
    Texts[colConfirmed] = VarIsEmptyValue(Confirmed) ? std::string() : VarToBoolOrFalse(Confirmed) ? "Да" : "Нет";
    Texts[colConfirmationDateTime] = DateText(ValueOf(Seats, BookField::ConfirmationDateTime), "dd.mm.yyyy hh:nn");
    const Variant Baggage = ValueOf(Seats, "WithBaggage");
    // A set mark wins over the rest. Otherwise a tourist of type 2 or an empty mark gives a blank,
    // and only a stored "no" of another type gives "Нет".
    Texts[colWithBaggage] = VarToBoolOrFalse(Baggage) ? "Да" : Type == 2 || VarIsEmptyValue(Baggage) ? "" : "Нет";
    const Variant Refundable = ValueOf(Seats, BookField::Refundable);
    Texts[colRefundable] = VarIsEmptyValue(Refundable) ? "" : VarToBoolOrFalse(Refundable) ? "Да" : "Нет";
    // The seat's unannulled services by their short names, and each of its services for the
    // services grid.
    FSeatServices.emplace_back();
    if (Seats->FindField(dfnTranspOrderService))
      if (TDataSet* Services = GetNestedDataSet(*Seats, dfnTranspOrderService); Services && Services->Active()) {
        // Counts every nested record, annulled ones too, so that the number passed to
        // OnServiceAmountChanged is the position in the nested dataset.
        int32_t ServiceRow = 0;
        for (Services->First(); !Services->Eof(); Services->Next(), ++ServiceRow) {
          const bool ServiceAvoided = VarToBoolOrFalse(ValueOf(Services, BookField::IsAvoided));
          const std::string Name = LookupName("cdsServiceLookup", "ShortName", ValueOf(Services, BookField::ServiceId));
          if (!ServiceAvoided) {
            if (!Texts[colServices].empty()) Texts[colServices] += ", ";
            Texts[colServices] += Name;
          }
          TServiceLine L;
          L.Row = ServiceRow;
          L.TypeId = VarToIntOrZero(ValueOf(Services, BookField::ServiceTypeId));
          L.Avoided = ServiceAvoided;
          L.Necessary = VarToBoolOrFalse(ValueOf(Services, BookField::IsNecessary));
          const Variant ServiceConfirmed = ValueOf(Services, BookField::IsConfirmed);
          // As stored: a service confirmed already keeps its amount.
          TField* ConfirmedField = Services->FindField(BookField::IsConfirmed);
          // The old value is the one from before the pending change. A service confirmed there
          // stays locked even if its mark has since been taken off.
          const bool StoredConfirmed = ConfirmedField && VarToBoolOrFalse(ConfirmedField->OldValue());
          // The amount is open only when neither the service nor its seat is annulled and neither
          // the stored nor the present mark says confirmed.
          L.AmountEditable = !ServiceAvoided && !StoredConfirmed && !VarToBoolOrFalse(ServiceConfirmed) && !Avoided;
          auto ServiceMoney = [&](const char* Field, TvkoTranspCostColumn Column) {
            const Variant V = ValueOf(Services, Field);
            return VarIsEmptyValue(V) ? TranspEmptyCostText(Column, Type) : MoneyText(V);
          };
          // Sized to all columns at once, because ShowSeatServices indexes every one of them,
          // including those left blank.
          L.Texts.resize(scCount);
          L.Texts[scService] = Name;
          L.Texts[scOrderAmount] = TextOf(Services, "OrderAmount");
          L.Texts[scConfirmed] = VarIsEmptyValue(ServiceConfirmed) ? std::string() : VarToBoolOrFalse(ServiceConfirmed) ? "Да" : "Нет";
          L.Texts[scConfirmationDateTime] = DateText(ValueOf(Services, BookField::ConfirmationDateTime), "dd.mm.yyyy hh:nn");
          L.Texts[scCost] = ServiceMoney("Cost", TvkoTranspCostColumn::Cost);
          L.Texts[scInitialCost] = ServiceMoney("InitialCost", TvkoTranspCostColumn::InitialCost);
          L.Texts[scNominalCost] = ServiceMoney("NominalCost", TvkoTranspCostColumn::NominalCost);
          L.Texts[scCommission] = ServiceMoney("CommissionSum", TvkoTranspCostColumn::Commission);
          L.Texts[scAvoidanceDateTime] = DateText(ValueOf(Services, BookField::AvoidanceDateTime), "dd.mm.yyyy hh:nn");
          // Penalties go straight through MoneyText, so an empty one is blank and gets no text by
          // tourist type.
          L.Texts[scSupplierPenalty] = MoneyText(ValueOf(Services, BookField::SupplierPenaltySum));
          L.Texts[scCustomerPenalty] = MoneyText(ValueOf(Services, BookField::CustomerPenaltySum));
          FSeatServices.back().push_back(std::move(L));
        }
      }
    Texts[colCost] = Money("Cost", TvkoTranspCostColumn::Cost);
    Texts[colInitialCost] = Money("InitialCost", TvkoTranspCostColumn::InitialCost);
    Texts[colNominalCost] = Money("NominalCost", TvkoTranspCostColumn::NominalCost);
    Texts[colCommission] = Money("CommissionSum", TvkoTranspCostColumn::Commission);
    Texts[colAvoidanceDateTime] = DateText(ValueOf(Seats, BookField::AvoidanceDateTime), "dd.mm.yyyy hh:nn");
    Texts[colSupplierPenalty] = MoneyText(ValueOf(Seats, BookField::SupplierPenaltySum));
    Texts[colCustomerPenalty] = MoneyText(ValueOf(Seats, BookField::CustomerPenaltySum));
    // The ticket: its number, a link to its file, or the remote system's error.
    const std::string Format = TextOf(Seats, "TicketFormat");
    const TvkoTranspTicketCell Ticket = TranspTicketCellKind(Avoided, Format);
    // In the error state the message takes the place of the ticket number; the other kinds show
    // the number and differ in colour and underline.
    Texts[colTicketNumber] = Ticket == TvkoTranspTicketCell::ErrorLink ? STranspTicketError : TextOf(Seats, "TicketNumber");
    Variant TouristId = ValueOf(Seats, BookField::TouristId);
    std::string TouristName;
    if (Tourists && !VarIsEmptyValue(TouristId)) {
      // The tourists' cursor belongs to the caller, so its place is marked and restored around the
      // search.
      const TBookmark Mark = Tourists->GetBookmark();
      for (Tourists->First(); !Tourists->Eof(); Tourists->Next())
        if (VarToIntOrZero(ValueOf(Tourists, BookField::Id)) == VarToIntOrZero(TouristId))
          TouristName = GetFieldTextIn(Tourists->FindField(BookField::FullName_multilanguage), GetCurrentLanguage());
      Tourists->GotoBookmark(Mark);
    }
    Texts[colTourist] = TouristName;
    for (int C = 0; C < colCount; ++C) {
      auto* Item = new QTableWidgetItem(QString::fromStdString(Texts[C]));
      // No cell is typed in place unless its rule opens it (below).
      Item->setFlags(Item->flags() & ~Qt::ItemIsEditable);
      // The grey is set for all cells first; the ticket cell may be recoloured below, so the order
      // matters.
      if (Avoided) Item->setForeground(QBrush(Qt::gray));
      gTranspPlace->setItem(G, C, Item);
    }
    if (QTableWidgetItem* T = gTranspPlace->item(G, colTicketNumber)) {
      if (Ticket == TvkoTranspTicketCell::ErrorLink) T->setForeground(QBrush(Qt::red));
      if (Ticket == TvkoTranspTicketCell::Link) {
        QFont F = T->font();
        F.setUnderline(true);
        T->setFont(F);
        T->setForeground(QBrush(Qt::blue));
      }
    }
    if (Avoided && gTranspPlace->item(G, colDisplaySeat)) gTranspPlace->item(G, colDisplaySeat)->setToolTip("Место аннулированно");
    if (VarIsEmptyValue(Confirmed)) gTranspPlace->item(G, colConfirmed)->setToolTip("Не требует подтверждения");
    // The confirmation mark is ticked in place where the rules let the user.
    TvkoTranspSeatEditState Edit;
    // The rights are read while the rows are filled. A right changed later takes effect when
    // ShowLeg runs again.
    Edit.AgentClient = AgentClient;
    Edit.ConfirmedEmpty = VarIsEmptyValue(Confirmed);
    Edit.IsAvoided = Avoided;
    Edit.MayChangeConfirmed = ConfirmRight;
    Edit.TouristTypeId = Type;
    if (QTableWidgetItem* C = gTranspPlace->item(G, colConfirmed);
        C && !Edit.ConfirmedEmpty && TranspSeatCellEditable(TvkoTranspSeatColumn::Confirmed, Edit)) {
      // The check box replaces the "Да" or "Нет" text. The itemChanged handler knows an open mark
      // by this check state, so cells without it are not reported.
      C->setText(QString());
      C->setCheckState(VarToBoolOrFalse(Confirmed) ? Qt::Checked : Qt::Unchecked);
    }
    // The money cells the rules open are typed in place.
    Edit.ChangeCost = ChangeCostRight;
    Edit.SupplierPenalty = SupplierPenaltyRight;
    Edit.CustomerPenalty = CustomerPenaltyRight;
    FMoneyPackets.emplace_back();
    for (const TMoneyColumn& Money : MoneyColumns) {
      // The seat's money value as its popup edits it (amount and currency, a commission's share).
      Variant Packet = ValueOf(Seats, Money.Packet);
      // A seat may have a sum but no packet. One is then built from the sum and its currency, so
      // the popup opens with the amount shown in the cell.
      if (VarIsEmptyValue(Packet) && !VarIsEmptyValue(ValueOf(Seats, Money.Sum)))
        Packet = BuildAbsoluteMoneyValuePacket(ValueOf(Seats, Money.Sum), ValueOf(Seats, Money.Currency));
      // Stored for every money column, even one the user may not edit: the position must match
      // MoneyColumns, and GetDefaultCurrency reads the cost from here.
      FMoneyPackets.back().push_back(VarIsEmptyValue(Packet) ? Variant::Null() : Packet);
      if (QTableWidgetItem* M = gTranspPlace->item(G, Money.Column); M && TranspSeatCellEditable(Money.Rule, Edit))
        M->setFlags(M->flags() | Qt::ItemIsEditable);
    }
    // So is the supplier's reservation number (the ticket's goes through its dialog).
    Edit.SupplierOrderNumber = SupplierOrderNumberRight;
    if (QTableWidgetItem* R = gTranspPlace->item(G, colReservationNumber);
        R && TranspSeatCellEditable(TvkoTranspSeatColumn::ReservationNumber, Edit))
      R->setFlags(R->flags() | Qt::ItemIsEditable);
    // The tourist of an unannulled seat is chosen among the book's tourists.
    if (Tourists && !Avoided) {
      auto* Choice = new QComboBox(gTranspPlace);
      Choice->setObjectName("eSeatTourist" + QString::number(G));
      // The blank entry carries no id; choosing it passes Null and so frees the seat.
      Choice->addItem(QString(), QVariant());
      const TBookmark Mark = Tourists->GetBookmark();
      for (Tourists->First(); !Tourists->Eof(); Tourists->Next()) {
        const Variant Id = ValueOf(Tourists, BookField::Id);
        // The seat's own tourist is always there to be shown.
        bool Listed = true;
        // Only seats of type 2 are limited this way. If tourist 12 sits on record 0, record 2
        // without a place does not offer 12; a seat's own record is skipped, or its tourist would
        // exclude himself.
        if (Type == 2)
          for (size_t R = 0; R < SeatTourists.size() && Listed; ++R)
            Listed = int32_t(R) == Order_[G].Row || !VarSameValues(SeatTourists[R], Id);
        // The agency lists only the tourists who fit the seat by age.
        if (Listed && AgentClient && OnTouristMismatch) Listed = !OnTouristMismatch(*Order, *Seats, ValueOf(Tourists, BookField::BirthDate));
        // The seat's own tourist gets past both filters, otherwise the list would open on the
        // blank entry as if the seat were free.
        if (!Listed && !VarSameValues(Id, TouristId)) continue;
        Choice->addItem(QString::fromStdString(GetFieldTextIn(Tourists->FindField(BookField::FullName_multilanguage), GetCurrentLanguage())),
                        VarToIntOrZero(Id));
      }
      Tourists->GotoBookmark(Mark);
      // An id missing from the list gives -1 from findData, which is raised to 0, the blank entry.
      Choice->setCurrentIndex(VarIsEmptyValue(TouristId) ? 0 : std::max(0, Choice->findData(VarToIntOrZero(TouristId))));
      // The record position is copied into the handler, so the choice stays tied to this seat
      // whatever row it is drawn in.
      const int32_t SeatRow = Order_[G].Row;
      connect(Choice, qOverload<int>(&QComboBox::activated), this, [this, Choice, SeatRow](int) {
        const QVariant Id = Choice->currentData();
        if (OnSeatTouristChanged) OnSeatTouristChanged(SeatRow, Id.isValid() ? Variant(Id.toInt()) : Variant::Null());
      });
      gTranspPlace->setCellWidget(G, colTourist, Choice);
    }
  }
  // Leaves Seats on its first record; unlike the tourists' cursor, the caller's place in it is not
  // restored.
  Seats->First();
  gTranspPlace->resizeColumnsToContents();
  gTranspPlace->setColumnWidth(colTourist, std::max(gTranspPlace->columnWidth(colTourist), 200));
  // The kept seat is selected only if the order number is the same and the seat is still shown. A
  // seat that has been hidden after annulment leaves no kept choice, and the services grid is
  // empty until the user picks a row.
  if (const auto It = std::find(FSeatRows.begin(), FSeatRows.end(), KeptSeat);
      KeptSeat >= 0 && It != FSeatRows.end() && VarSameValues(KeptOrder, FOrderNumber))
    gTranspPlace->setCurrentCell(static_cast<int>(It - FSeatRows.begin()), colDisplaySeat);
  // Needed because the blocked grid raised no currentCellChanged for the cell set above.
  ShowSeatServices();
}

// Finds the column's place in MoneyColumns and takes the packet at that place for the grid row. A
// column that is not a money one, or a row outside the grid, gives Null.
Variant TvkoOrderBookTranspOrderLinkEditBox::MoneyPacket(int GridRow, int Column) const {
  for (size_t I = 0; I < std::size(MoneyColumns); ++I)
    if (MoneyColumns[I].Column == Column && GridRow >= 0 && size_t(GridRow) < FMoneyPackets.size() &&
        I < FMoneyPackets[size_t(GridRow)].size())
      return FMoneyPackets[size_t(GridRow)][I];
  return Variant::Null();
}

// Takes the popup's value, drops it if nothing changed, and passes it out with the seat's record
// position and the packet's field name. The stored packet is not updated here; that happens when
// ShowLeg reads the dataset again.
void TvkoOrderBookTranspOrderLinkEditBox::MoneyEdited(int GridRow, int Column, TvkcPriceEdit& Edit) {
  const TMoneyColumn* M = MoneyColumnOf(Column);
  if (!M) return;
  try {
    // What was typed and not yet taken is taken now; a refused text is told and changes nothing.
    Edit.ValidateEdit(true);
  } catch (const std::exception& E) {
    // The refusal ends here, so no exception escapes into Qt's handling of the editor.
    ShowError(E.what());
    return;
  }
  const Variant Value = VarIsEmptyValue(Edit.EditValue()) ? Variant::Null() : Edit.EditValue();
  const Variant Before = MoneyPacket(GridRow, Column);
  // Opening and closing a cell without a change must not count as an edit. Two empty values are
  // compared apart, since one may be Null and the other empty in another form.
  if (VarSameValues(Value, Before) || (VarIsEmptyValue(Value) && VarIsEmptyValue(Before))) return;
  const int32_t SeatRow = SeatRowOfGridRow(GridRow);
  if (SeatRow >= 0 && OnSeatMoneyChanged) OnSeatMoneyChanged(SeatRow, M->Packet, Value);
}

int32_t TvkoOrderBookTranspOrderLinkEditBox::GetPriceKind(QWidget*) { return 0; }

// Works from the grid's current cell, not from the widget passed in. Commission, nominal and
// initial cost take the currency of the seat's cost; for the cost itself and the penalties, or
// when the cost is empty, the answer is Null.
Variant TvkoOrderBookTranspOrderLinkEditBox::GetDefaultCurrency(QWidget*) {
  const int Row = gTranspPlace->currentRow(), Column = gTranspPlace->currentColumn();
  if (Column != colCommission && Column != colNominalCost && Column != colInitialCost) return Variant::Null();
  const Variant Cost = MoneyPacket(Row, colCost);
  if (VarIsEmptyValue(Cost)) return Variant::Null();
  Variant Currency = Variant::Null();
  GetMoneyValueCurrencyId(Cost, Currency);
  return Currency;
}
