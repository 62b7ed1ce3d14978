/*
 * Builds two modal dialogs and the texts they show. For the tour choice, SelectTourForPrice sets
 * the parameters of the load tools, lets the dialog fill its combo box from their tour lookup,
 * runs it and hands back the chosen id. For the promo actions, Setup turns each action record into
 * one table row, taking the dates column and the information column from two free functions that
 * need no widget.
 */
#include "availability/ui/vkoSelectTourDlg.h"

#include <QComboBox>
#include <QDate>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

#include "clientdata/DB.h"
#include "controls/pulDialogs.h"
#include "runtime/pulVariants.h"
#include "tourism/boxes/vkcTourLoadBoxes.h"
#include "availability/ui/vkoAvailabilityUiTexts.h"
#include "protocol/protAvailability.h"
#include "protocol/protOrderBookData.h"

namespace AvailField = protAvailability::Field;
namespace BookField = protOrderBook::Field;

namespace {

using vko_availability_ui::Q;

std::string ShortDate(const Variant& V) {
  const QDate D = QDate(1899, 12, 30).addDays(static_cast<qint64>(std::floor(VarToDateDef(V, 0))));
  return D.toString("dd.MM.yyyy").toStdString();
}

std::string Money(const Variant& V, const std::string& Code) {
  char Buf[48];
  std::snprintf(Buf, sizeof Buf, "%.2f", V.AsCurrency().ToDouble());
  return Code.empty() ? std::string(Buf) : std::string(Buf) + " " + Code;
}

}  // namespace

// ---- tour choice --------------------------------------------------------------------------------

TvkoSelectTourDialog::TvkoSelectTourDialog(QWidget* Parent) : QDialog(Parent) {
  setObjectName("vkoSelectTourDialog");
  setWindowTitle("Выбор тура ");
  auto* Main = new QVBoxLayout(this);
  lTour = new QLabel("Для уточнения цены выберите тур:", this);
  Main->addWidget(lTour);
  epTourId = new QComboBox(this);
  epTourId->setObjectName("epTourId");
  epTourId->setMinimumWidth(320);
  Main->addWidget(epTourId);
  auto* Buttons = new QHBoxLayout();
  Buttons->addStretch();
  bOK = new QPushButton("OK", this);
  bOK->setObjectName("bOK");
  bCancel = new QPushButton("Отмена", this);
  bCancel->setObjectName("bCancel");
  Buttons->addWidget(bOK);
  Buttons->addWidget(bCancel);
  Buttons->addStretch();
  Main->addLayout(Buttons);
  connect(bOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TvkoSelectTourDialog::LoadTours(IvkcTourPointLoadBoxTools& Tools) {
  epTourId->clear();
  // The blank first row carries an invalid QVariant, which TourId reads as Null. It also shifts
  // the real tours to start at index 1.
  epTourId->addItem("", QVariant());
  TDataSet* Tours = Tools.GetTourLookup();
  // Leaving early here, or below when there is no id field, keeps just the blank row, so the
  // dialog still opens but accept refuses it.
  if (!Tours || !Tours->Active()) return;
  TField* Id = Tours->FindField(AvailField::Id);
  TField* Name = Tours->FindField(BookField::Name);
  if (!Name) Name = Tours->FindField(AvailField::ShortName);
  TField* Type = Tours->FindField(AvailField::TourProductType);
  if (!Id) return;
  std::vector<std::pair<int32_t, std::string>> Listed;
  for (Tours->First(); !Tours->Eof(); Tours->Next()) {
    // Without a type field the type counts as 0, so no tour passes the filter and the list stays
    // blank.
    const int32_t T = Type ? Type->AsInteger() : 0;
    if (T != 1 && T != 2) continue;
    const Variant Key = Id->AsVariant();
    if (!Tools.LocateTour(Key)) continue;
    Listed.emplace_back(Id->AsInteger(), Name ? Name->AsString() : std::to_string(Id->AsInteger()));
  }
  for (auto& [Key, Text] : Listed) epTourId->addItem(Q(Text), QVariant(Key));
  // Index 1 is the only real tour, after the blank row. With two or more tours the blank row stays
  // current and the user has to choose.
  if (Listed.size() == 1) epTourId->setCurrentIndex(1);
}

Variant TvkoSelectTourDialog::TourId() const {
  const QVariant V = epTourId->currentData();
  return V.isValid() ? Variant(V.toInt()) : Variant::Null();
}

// The OK button is connected to QDialog::accept, which is virtual, so the click arrives here. With
// the blank row current the dialog stays open and the focus returns to the combo box.
void TvkoSelectTourDialog::accept() {
  if (TourId().IsNull()) {
    ShowError("Поле не может быть пустым");
    epTourId->setFocus();
    return;
  }
  QDialog::accept();
}

bool SelectTourForPrice(IvkcTourPointLoadBoxTools& Tools, const Variant& HotelKey, const Variant& OrgKey, Variant& TourId,
                        const std::function<int(TvkoSelectTourDialog&)>& Run) {
  // Reset before anything else, so that a cancelled dialog leaves Null and not the caller's
  // earlier tour.
  TourId = Variant::Null();
  TvkoSelectTourDialog Dialog;
  // The parameters go in before LoadTours, which reads the lookup of the same tools object.
  Tools.SetParams(Variant::Null(), Variant(1), false, Variant::Null(), OrgKey, Variant::Null(), Variant::Null(), Variant::Null(),
                  HotelKey);
  Dialog.LoadTours(Tools);
  // Run, when given, replaces the modal loop and must return a dialog code; a value other than
  // QDialog::Accepted counts as cancelled. The check for an empty tour sits in accept, so a Run
  // that bypasses it can yield true with a Null tour.
  const int Result = Run ? Run(Dialog) : Dialog.exec();
  if (Result != QDialog::Accepted) return false;
  TourId = Dialog.TourId();
  return true;
}

// ---- promo action details -----------------------------------------------------------------------

std::string ActionTripDatesText(const TvkoHotelActionDetail& A) {
  // For action types 1 and 2 the record's own dates and trip period are ignored.
  if (A.ActionTypeId == 1 || A.ActionTypeId == 2) return "Проводится: (Всегда)\r\nДля заездов: (Любой)";
  // The period is printed when both ends are known; with just one of them the text falls back to
  // "(Всегда)".
  std::string Runs = !VarIsEmptyValue(A.BeginDate) && !VarIsEmptyValue(A.EndDate)
                         ? "с " + ShortDate(A.BeginDate) + " по " + ShortDate(A.EndDate)
                         : std::string("(Всегда)");
  // An action for any stay has no trip period text.
  return "Проводится: " + Runs + "\r\nДля заездов: " + (A.TripPeriodText.empty() ? std::string("(Любой)") : A.TripPeriodText);
}

std::vector<std::string> ActionInformationLines(const TvkoHotelActionDetail& A) {
  if (A.ActionTypeId == 1 || A.ActionTypeId == 2) return {"Акция:\r\n " + A.ShortName};
  // An empty currency selects the percent form, so a price without a currency is not shown:
  // PercentValue 12.5 gives "12.5%". With a currency, Price 100, OldPrice 120 and code EUR give
  // the two lines "от 100.00 EUR" and "(120.00 EUR)". If the value needed is empty, the result has
  // no lines and the cell stays blank.
  if (VarIsEmptyValue(A.CurrencyId)) {
    if (VarIsEmptyValue(A.PercentValue)) return {};
    char Buf[32];
    std::snprintf(Buf, sizeof Buf, "%g%%", A.PercentValue.AsDouble());
    return {Buf};
  }
  if (VarIsEmptyValue(A.Price)) return {};
  if (VarIsEmptyValue(A.OldPrice)) return {Money(A.Price, A.CurrencyCode)};
  return {"от " + Money(A.Price, A.CurrencyCode), "(" + Money(A.OldPrice, A.CurrencyCode) + ")"};
}

TvkoHotelActionDetailsDialog::TvkoHotelActionDetailsDialog(QWidget* Parent) : QDialog(Parent) {
  setObjectName("vkoHotelActionDetailsDialog");
  auto* Main = new QVBoxLayout(this);
  gvHotelActionsDetail = new QTableWidget(0, 3, this);
  gvHotelActionsDetail->setObjectName("gvHotelActionsDetail");
  gvHotelActionsDetail->setHorizontalHeaderLabels({"Описание", "Сроки", "Информация"});
  gvHotelActionsDetail->verticalHeader()->hide();
  gvHotelActionsDetail->setEditTriggers(QAbstractItemView::NoEditTriggers);
  gvHotelActionsDetail->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  Main->addWidget(gvHotelActionsDetail);
  auto* Buttons = new QHBoxLayout();
  Buttons->addStretch();
  bOK = new QPushButton("ОК", this);
  bOK->setObjectName("bOK");
  Buttons->addWidget(bOK);
  Buttons->addStretch();
  Main->addLayout(Buttons);
  connect(bOK, &QPushButton::clicked, this, &QDialog::accept);
  resize(640, 320);
}

void TvkoHotelActionDetailsDialog::Setup(const std::vector<TvkoHotelActionDetail>& Actions, const std::string& Caption) {
  setWindowTitle(Q(Caption));
  gvHotelActionsDetail->setRowCount(int(Actions.size()));
  for (size_t I = 0; I < Actions.size(); ++I) {
    const TvkoHotelActionDetail& A = Actions[I];
    gvHotelActionsDetail->setItem(int(I), 0, new QTableWidgetItem(Q(A.Description)));
    // The text functions separate lines with CR LF, while the table cells are given plain line
    // feeds.
    gvHotelActionsDetail->setItem(int(I), 1, new QTableWidgetItem(Q(ActionTripDatesText(A)).replace("\r\n", "\n")));
    const std::vector<std::string> Lines = ActionInformationLines(A);
    QString Text;
    for (const std::string& L : Lines) Text += (Text.isEmpty() ? "" : "\n") + Q(L).replace("\r\n", "\n");
    auto* Info = new QTableWidgetItem(Text);
    // The action name of types 1 and 2 is prose and goes left; percents and prices go right.
    Info->setTextAlignment(Lines.size() == 1 && (A.ActionTypeId == 1 || A.ActionTypeId == 2) ? Qt::AlignLeft | Qt::AlignVCenter
                                                                                              : Qt::AlignRight | Qt::AlignVCenter);
    gvHotelActionsDetail->setItem(int(I), 2, Info);
  }
  // Columns are sized before rows, because the height of a wrapped text depends on the width of
  // its column.
  gvHotelActionsDetail->resizeColumnsToContents();
  gvHotelActionsDetail->resizeRowsToContents();
  gvHotelActionsDetail->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
}
