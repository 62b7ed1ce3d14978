/*
 * Lets the user type a service by hand and hands the form back as plain values. Setup bounds both
 * dates and fills the type list; from then on a change of method or date recomputes the amount and
 * its range. OK asks Refusal and closes the dialog only on an empty answer. Values converts
 * without checking, so a caller that gets its answer another way has to ask Refusal first.
 */
#include "orders/services/ui/vkoServiceNonstandardServiceDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

#include "orders/services/vkoServiceOrderRules.h"

namespace {

// Day numbers of the date-time type count from 30 December 1899.
const QDate DayZero(1899, 12, 30);
// Drops the time of day: 45000.75 becomes 15 March 2023, and DayOfDate gives 45000 back, not
// 45000.75.
QDate DateOfDay(double Day) { return DayZero.addDays(int64_t(std::floor(Day))); }
double DayOfDate(const QDate& D) { return double(DayZero.daysTo(D)); }

// How a service is counted: the units of its amount.
const std::pair<int32_t, const char*> Methods[] = {
    {1, "Сеансы"}, {2, "Дни"}, {3, "Сутки"}, {4, "Часы"}, {5, "Минуты"}, {6, "Часы (в сутки)"}, {7, "Минуты (в сутки)"}, {8, "Сеансы (разовые)"}};

}  // namespace

TvkoServiceNonstandardServiceDialog::TvkoServiceNonstandardServiceDialog(QWidget* Parent) : QDialog(Parent) {
  setObjectName("vkoServiceNonstandardServiceDialog");
  setWindowTitle("Нестандартная услуга");
  auto* L = new QVBoxLayout(this);
  auto* F = new QFormLayout();
  auto Named = [this](auto* W, const char* Name) {
    W->setObjectName(Name);
    return W;
  };
  eName = Named(new QLineEdit(this), "eName");
  eName->setMaxLength(100);
  eName->setMinimumWidth(320);
  eServiceTypeId = Named(new QComboBox(this), "eServiceTypeId");
  eServiceMethod = Named(new QComboBox(this), "eServiceMethod");
  for (const auto& [Code, Text] : Methods) eServiceMethod->addItem(QString::fromUtf8(Text), Code);
  cbIsIndividual = Named(new QCheckBox("Индивидуальная (на каждого туриста)", this), "cbIsIndividual");
  eBeginDate = Named(new QDateEdit(this), "eBeginDate");
  eEndDate = Named(new QDateEdit(this), "eEndDate");
  for (QDateEdit* E : {eBeginDate, eEndDate}) {
    E->setDisplayFormat("dd.MM.yyyy");
    E->setCalendarPopup(true);
  }
  eOrderAmount = Named(new QSpinBox(this), "eOrderAmount");
  // Holds the amount at 1 until UpdateAmount knows the method and the period.
  eOrderAmount->setRange(1, 1);
  F->addRow("Услуга:", eName);
  F->addRow("Тип услуги:", eServiceTypeId);
  F->addRow("Расчет:", eServiceMethod);
  F->addRow("", cbIsIndividual);
  F->addRow("Дата с:", eBeginDate);
  F->addRow("Дата по:", eEndDate);
  F->addRow("Величина заказа:", eOrderAmount);
  L->addLayout(F);
  lError = Named(new QLabel(this), "lError");
  lError->setStyleSheet("color: #b00020");
  lError->hide();
  L->addWidget(lError);
  auto* Buttons = new QHBoxLayout();
  Buttons->addStretch(1);
  bOK = Named(new QPushButton("ОК", this), "bOK");
  bCancel = Named(new QPushButton("Отмена", this), "bCancel");
  Buttons->addWidget(bOK);
  Buttons->addWidget(bCancel);
  L->addLayout(Buttons);
  connect(bOK, &QPushButton::clicked, this, [this] {
    const std::string Why = Refusal();
    lError->setText(QString::fromStdString(Why));
    lError->setVisible(!Why.empty());
    if (Why.empty()) accept();
  });
  connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(eServiceMethod, &QComboBox::currentIndexChanged, this, [this] { UpdateAmount(); });
  connect(eBeginDate, &QDateEdit::dateChanged, this, [this] { UpdateAmount(); });
  connect(eEndDate, &QDateEdit::dateChanged, this, [this] { UpdateAmount(); });
}

void TvkoServiceNonstandardServiceDialog::Setup(double OrderBegin, double OrderEnd,
                                                const std::vector<std::pair<int32_t, std::string>>& ServiceTypes) {
  // Stored before the date fields are touched: changing them fires dateChanged, and UpdateAmount
  // reads both values.
  FOrderBegin = OrderBegin;
  FOrderEnd = OrderEnd;
  eServiceTypeId->clear();
  // The blank entry carries an invalid QVariant. Refusal takes that for "no type chosen", and
  // Values turns it into 0.
  eServiceTypeId->addItem("", QVariant());
  for (const auto& [Id, Text] : ServiceTypes) eServiceTypeId->addItem(QString::fromStdString(Text), Id);
  // Dates outside the order book's days cannot be typed.
  for (QDateEdit* E : {eBeginDate, eEndDate}) {
    E->setDateRange(DateOfDay(OrderBegin), DateOfDay(OrderEnd));
    E->setDate(DateOfDay(OrderBegin));
  }
  UpdateAmount();
}

// The period counts both its ends: from the 1st to the 3rd E - B is 2 and Days is 3. Methods 2 and
// 3 take that number and lock the field. The other methods keep what was typed, cut by the spin
// box to the new range. An end before the begin gives 0 days, raised to 1 so that the range stays
// valid.
void TvkoServiceNonstandardServiceDialog::UpdateAmount() {
  const int32_t Method = eServiceMethod->currentData().toInt();
  const double B = DayOfDate(eBeginDate->date()), E = DayOfDate(eEndDate->date());
  const int32_t Days = E >= B ? int32_t(E - B) + 1 : 0;
  const bool Daily = Method == 2 || Method == 3;
  // Hours and minutes are bounded by the period's days less the order's hours before its begin and after its end.
  const int32_t Max = Daily ? std::max(Days, 1) : std::max(1, ServiceLineAmountMaximum(Method, B, E, FOrderBegin, FOrderEnd));
  eOrderAmount->setRange(1, Max);
  if (Daily) eOrderAmount->setValue(std::max(Days, 1));
  eOrderAmount->setEnabled(!Daily);
}

TvkoServiceNonstandardServiceDialog::TValues TvkoServiceNonstandardServiceDialog::Values() const {
  TValues V;
  V.Name = eName->text().trimmed().toStdString();
  // 0 stands for no type; AddNonstandardLine refuses it.
  V.ServiceTypeId = eServiceTypeId->currentData().isValid() ? eServiceTypeId->currentData().toInt() : 0;
  V.ServiceMethod = eServiceMethod->currentData().toInt();
  V.IsIndividual = cbIsIndividual->isChecked();
  V.BeginDate = DayOfDate(eBeginDate->date());
  V.EndDate = DayOfDate(eEndDate->date());
  // The end day becomes its own last minute: day 10 turns into 10 + 1 - 1/1440, that is 23:59 of
  // day 10. The other methods keep midnight of the end day.
  if (V.ServiceMethod == 3) V.EndDate += 1 - 1.0 / 1440;
  V.OrderAmount = eOrderAmount->value();
  return V;
}

std::string TvkoServiceNonstandardServiceDialog::Refusal() const {
  if (eName->text().trimmed().isEmpty() || !eServiceTypeId->currentData().isValid()) return "Поле не может быть пустым";
  // Equal dates pass, since a service may begin and end on one day.
  if (eBeginDate->date() > eEndDate->date()) return "Дата начала периода должна быть меньше даты завершения";
  return {};
}
