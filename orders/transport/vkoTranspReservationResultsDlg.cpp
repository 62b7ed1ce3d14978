/*
 * Decides whether the seats a board has booked may stand, and asks the user only when some of them
 * were taken on request. ShowResults is the way in: it has LoadResults fill the grids and judge
 * the rows, then reports a refusal, accepts silently or runs the dialog. The position of a result
 * set carries its meaning: the first goes to the outbound grid, the second to the return grid. The
 * constructor must have built both grids before anything is loaded.
 */
#include "orders/transport/vkoTranspReservationResultsDlg.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include "clientdata/DB.h"
#include "controls/pulDialogs.h"
#include "orders/transport/vkoTranspBookingTexts.h"
#include "runtime/pulVariants.h"
#include "protocol/protOrderBookData.h"

namespace BookField = protOrderBook::Field;

namespace {

// A column the dataset lacks reads as Null, so an optional one such as SeatQuantityByRequest gives
// a blank cell instead of an error.
Variant FieldOf(TDataSet& D, const char* Name) {
  TField* F = D.FindField(Name);
  return F ? F->Value() : Variant::Null();
}

// Types 1 and 2 have names of their own; a type 7 shows as "Тип туриста 7". The emptiness test in
// the default branch keeps a row without a type blank rather than showing the prefix alone.
std::string TypeName(const Variant& Type) {
  switch (VarToIntOrZero(Type)) {
    case 1: return "Взрослый";
    case 2: return "Турист без места";
    default: return VarIsEmptyValue(Type) ? std::string() : "Тип туриста " + VarToTextDef(Type, "");
  }
}

}  // namespace

TvkoTranspReservationResultsDialog::TvkoTranspReservationResultsDialog(QWidget* Parent) : QDialog(Parent) {
  setObjectName("vkoTranspReservationResultsDialog");
  setWindowTitle("Результаты бронирования");
  resize(453, 356);
  auto* L = new QVBoxLayout(this);
  auto* Top = new QHBoxLayout;
  auto* Icon = new QLabel(this);
  Icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
  lCaption = new QLabel("Часть мест была заказана по запросу. Результаты бронирования см. ниже", this);
  lCaption->setObjectName("lCaption");
  lCaption->setWordWrap(true);
  Top->addWidget(Icon, 0, Qt::AlignTop);
  Top->addWidget(lCaption, 1);
  L->addLayout(Top);
  // The four headers stand in the same order as the Texts array in LoadResults; change both
  // together. The dialog is the parent of the widgets and so deletes them.
  auto Grid = [this, L](const char* Caption, const char* Name) {
    L->addWidget(new QLabel(Caption, this));
    auto* G = new QTableWidget(this);
    G->setObjectName(Name);
    G->setColumnCount(4);
    G->setHorizontalHeaderLabels({"Тип туриста", "Тип билета", "Места", "Места по запросу"});
    G->verticalHeader()->setVisible(false);
    G->setEditTriggers(QAbstractItemView::NoEditTriggers);
    G->horizontalHeader()->setStretchLastSection(true);
    L->addWidget(G, 1);
    return G;
  };
  ThereGrid = Grid("Туда:", "ThereGrid");
  BackGrid = Grid("Обратно:", "BackGrid");
  auto* B = new QHBoxLayout;
  bOK = new QPushButton("OK", this);
  bOK->setObjectName("bOK");
  bCancel = new QPushButton("Отмена", this);
  bCancel->setObjectName("bCancel");
  B->addStretch(1);
  B->addWidget(bOK);
  B->addWidget(bCancel);
  L->addLayout(B);
  connect(bOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The first refusal ends the load, so a later grid may be left unfilled and ByRequest may already
// be true. Callers must therefore test the returned text before they use ByRequest.
std::string TvkoTranspReservationResultsDialog::LoadResults(const std::vector<TDataSet*>& Results, bool& ByRequest) {
  ByRequest = false;
  if (Results.empty()) return "Операция бронирования завершилась неудачно";
  QTableWidget* Grids[] = {ThereGrid, BackGrid};
  for (size_t K = 0; K < Results.size() && K < 2; ++K) {
    TDataSet* D = Results[K];
    QTableWidget* G = Grids[K];
    G->setRowCount(0);
    // A null, closed or empty dataset counts as a failed booking, also for the return direction
    // when the outbound one succeeded.
    if (!D || !D->Active() || D->IsEmpty()) return "Операция бронирования завершилась неудачно";
    const bool HasFields = D->FindField("ErrorCode") && D->FindField(BookField::SeatQuantity) && D->FindField(BookField::TouristTypeId);
    std::vector<TvkoTranspResultCode> Codes;
    int Row = 0;
    for (D->First(); !D->Eof(); D->Next(), ++Row) {
      const Variant RoundTrip = FieldOf(*D, BookField::IsRoundTrip);
      // No value leaves the ticket blank, true is a round trip, and false takes its direction from
      // the set's index: "Туда" for 0, "Обратно" for 1.
      const std::string Ticket = VarIsEmptyValue(RoundTrip) ? std::string()
                                 : VarToBoolOrFalse(RoundTrip) ? "Туда и обратно"
                                 : K == 0 ? "Туда"
                                          : "Обратно";
      const std::string Texts[] = {TypeName(FieldOf(*D, BookField::TouristTypeId)), Ticket, VarToTextDef(FieldOf(*D, BookField::SeatQuantity), ""),
                                   VarToTextDef(FieldOf(*D, "SeatQuantityByRequest"), "")};
      // The row must exist before setItem can place cells in it; the table then owns the items.
      G->setRowCount(Row + 1);
      for (int C = 0; C < 4; ++C) G->setItem(Row, C, new QTableWidgetItem(QString::fromStdString(Texts[C])));
      Codes.push_back({FieldOf(*D, "ErrorCode"), FieldOf(*D, BookField::SeatQuantity), TypeName(FieldOf(*D, BookField::TouristTypeId))});
      if (D->FindField("SeatQuantityByRequest") && VarToIntOrZero(FieldOf(*D, "SeatQuantityByRequest")) > 0) ByRequest = true;
    }
    D->First();
    G->resizeColumnsToContents();
    const TvkoTranspFirstError E = TranspFirstError(Codes, HasFields);
    // Only a negative code refuses. An error in the outbound set returns here, before the return
    // set is looked at.
    if (E.Code < 0) return TranspResultErrorText(E.Code, E.SeatCount, E.TouristTypeName);
  }
  BackGrid->setVisible(Results.size() > 1);
  return std::string();
}

bool TvkoTranspReservationResultsDialog::ShowResults(const std::vector<TDataSet*>& Results) {
  bool ByRequest = false;
  const std::string Refusal = LoadResults(Results, ByRequest);
  if (!Refusal.empty() || Results.empty()) {
    ShowError(Refusal);
    return false;
  }
  // With every seat reserved outright there is nothing to decide, so the dialog is never shown.
  if (!ByRequest) return true;
  return (ExecHook() ? ExecHook()(*this) : exec()) == QDialog::Accepted;
}

// One hook serves all dialogs of the process. It is returned by reference so that it can be
// assigned, and it stays set until it is assigned again; while it is empty, ShowResults runs the
// real dialog.
std::function<int(TvkoTranspReservationResultsDialog&)>& TvkoTranspReservationResultsDialog::ExecHook() {
  static std::function<int(TvkoTranspReservationResultsDialog&)> Hook;
  return Hook;
}
