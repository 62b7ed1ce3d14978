#include "orders/transport/vkoTranspReservationBoardDlg.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>

#include "framework/garDBClient.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "runtime/pulFormat.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcReferenceBookDm.h"

namespace {

Variant FieldOf(TDataSet* D, const char* Name) {
  TField* F = D ? D->FindField(Name) : nullptr;
  return F ? F->Value() : Variant::Null();
}

std::string DayText(double Date) {
  int Y = 0, M = 0, D = 0;
  DecodeDate(TDateTime(Date), Y, M, D);
  char B[16];
  std::snprintf(B, sizeof B, "%02d.%02d", D, M);
  return B;
}

std::string ClassText(const Variant& Class) {
  switch (VarToIntOrZero(Class)) {
    case 1: return "Эконом";
    case 2: return "Бизнес";
    default: return "Класс " + VarToTextDef(Class, "");
  }
}

}  // namespace

TvkoTranspBoardHook& TranspBoardHook() {
  static TvkoTranspBoardHook Hook;
  return Hook;
}

TvkoTranspReservationBoardDialog::TvkoTranspReservationBoardDialog(QWidget* Parent) : QDialog(Parent) {
  setObjectName("vkoTranspReservationBoardDialog");
  setWindowTitle("Наличие мест");
  resize(1000, 520);
  auto* L = new QVBoxLayout(this);
  auto* Top = new QHBoxLayout;
  lThere = new QLabel("Туда:", this);
  cbTurnAround = new QCheckBox("Туда и обратно", this);
  cbTurnAround->setObjectName("cbTurnAround");
  Top->addWidget(lThere, 1);
  Top->addWidget(cbTurnAround);
  L->addLayout(Top);
  auto Grid = [this](const char* Name) {
    auto* G = new QTableWidget(this);
    G->setObjectName(Name);
    G->setEditTriggers(QAbstractItemView::NoEditTriggers);
    G->setSelectionMode(QAbstractItemView::SingleSelection);
    G->horizontalHeader()->setDefaultSectionSize(44);
    return G;
  };
  gThere = Grid("gThere");
  L->addWidget(gThere, 1);
  lBack = new QLabel("Обратно:", this);
  L->addWidget(lBack);
  gBack = Grid("gBack");
  L->addWidget(gBack, 1);
  auto* B = new QHBoxLayout;
  bReserve = new QPushButton("Забронировать", this);
  bReserve->setObjectName("bReserve");
  bCancel = new QPushButton("Закрыть", this);
  bCancel->setObjectName("bCancel");
  B->addStretch(1);
  B->addWidget(bReserve);
  B->addWidget(bCancel);
  L->addLayout(B);
  connect(cbTurnAround, &QCheckBox::toggled, this, [this](bool On) { SetRoundTrip(On); });
  connect(bReserve, &QPushButton::clicked, this, [this] {
    if (Chosen(false).IsValid() && (!cbTurnAround->isChecked() || Chosen(true).IsValid())) accept();
  });
  connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
  SetRoundTrip(false);
}

void TvkoTranspReservationBoardDialog::Load(const TvkoTranspBoardParams& P) {
  FParams = P;
  std::vector<std::pair<std::string, Variant>> Params = {
      {"TourId", P.TourId}, {"TourPointId", P.TourPointId}, {"TransportTypeId", P.TransportTypeId},
      {"TransportClassId", Variant::Null()}, {"DeparturePointId", P.DeparturePointId}, {"DeparturePortId", Variant::Null()},
      {"ArrivalPointId", P.ArrivalPointId}, {"ArrivalPortId", Variant::Null()}, {"BoardBeginDate", Variant(TDateTime(P.BeginDate))},
      {"BoardEndDate", Variant(TDateTime(P.EndDate))}, {"TouragencyId", P.TouragencyId}};
  Variant Data;
  if (TranspBoardHook()) {
    Data = TranspBoardHook()(Params);
  } else {
    TgarClientDataSet Board;
    Board.SetProviderName("vko_TranspReservationBoardLoad");
    Board.SetChildConnection(&GetVkoReferenceBookData().ccReferenceBook);
    for (const auto& [Name, Value] : Params) {
      const bool IsDate = Name == "BoardBeginDate" || Name == "BoardEndDate";
      Board.Params().CreateParam(IsDate ? ftDateTime : ftInteger, Name, ptInput).SetValue(VarIsEmptyValue(Value) ? Variant::Null() : Value);
    }
    Board.Open();
    Data = Board.Data();
  }
  cdsBoard.Close();
  cdsBoard.SetData(Data);
  cdsBoard.Open();
  FLines.clear();
  FCells.clear();
  const int Days = static_cast<int>(std::max(0.0, std::floor(P.EndDate) - std::floor(P.BeginDate) + 1));
  TDataSet* Lines = GetNestedDataSet(cdsBoard, "RBlines");
  TDataSet* Cells = GetNestedDataSet(cdsBoard, "RBcells");
  for (Lines->First(); !Lines->Eof(); Lines->Next()) {
    TLine Line{FieldOf(Lines, "Id"), FieldOf(Lines, "TripId"), FieldOf(Lines, "TransportClassId"), FieldOf(Lines, "CarrierId"),
               VarToBoolOrFalse(FieldOf(Lines, "IsBack")), VarToTextDef(FieldOf(Lines, "TripName"), "")};
    Line.Name += " " + ClassText(Line.ClassId);
    FLines.push_back(Line);
    FCells.emplace_back(static_cast<size_t>(Days), TCell{-1, false, false});
  }
  for (Cells->First(); !Cells->Eof(); Cells->Next()) {
    const int32_t LineId = VarToIntOrZero(FieldOf(Cells, "FirstLevelId"));
    const int Day = static_cast<int>(std::floor(VarToDateOrNoDate(FieldOf(Cells, "DepartureDate")).Value) - std::floor(P.BeginDate));
    for (size_t K = 0; K < FLines.size(); ++K)
      if (VarToIntOrZero(FLines[K].Id) == LineId && Day >= 0 && Day < Days)
        FCells[K][static_cast<size_t>(Day)] = {VarToIntOrZero(FieldOf(Cells, "SeatQuantity")),
                                               VarToIntOrZero(FieldOf(Cells, "CanByRequest")) == 1,
                                               VarToIntOrZero(FieldOf(Cells, "HasStopSaled")) > 0};
  }
  Fill(gThere, false);
  Fill(gBack, true);
}

void TvkoTranspReservationBoardDialog::Fill(QTableWidget* Grid, bool Back) {
  const int Days = FCells.empty() ? 0 : static_cast<int>(FCells.front().size());
  std::vector<size_t> Rows;
  for (size_t K = 0; K < FLines.size(); ++K)
    if (FLines[K].Back == Back) Rows.push_back(K);
  Grid->clear();
  Grid->setRowCount(static_cast<int>(Rows.size()));
  Grid->setColumnCount(Days);
  QStringList Header, Names;
  for (int D = 0; D < Days; ++D) Header << QString::fromStdString(DayText(std::floor(FParams.BeginDate) + D));
  for (size_t R : Rows) Names << QString::fromStdString(FLines[R].Name);
  Grid->setHorizontalHeaderLabels(Header);
  Grid->setVerticalHeaderLabels(Names);
  for (int R = 0; R < static_cast<int>(Rows.size()); ++R)
    for (int D = 0; D < Days; ++D) {
      const TCell& C = FCells[Rows[static_cast<size_t>(R)]][static_cast<size_t>(D)];
      auto* Item = new QTableWidgetItem;
      if (C.Seats >= 0) {
        Item->setText(C.Seats > 0 ? QString::number(C.Seats) : C.ByRequest ? QString("?") : QString("0"));
        Item->setBackground(C.StopSale || (C.Seats == 0 && !C.ByRequest) ? QColor(255, 120, 120) : QColor(200, 230, 200));
        Item->setToolTip(C.StopSale ? "Остановка продажи" : C.Seats > 0 ? "Свободные места" : "Места по запросу");
      } else {
        Item->setFlags(Qt::NoItemFlags);
      }
      Item->setTextAlignment(Qt::AlignCenter);
      Grid->setItem(R, D, Item);
    }
}

void TvkoTranspReservationBoardDialog::SetRoundTrip(bool Value) {
  if (cbTurnAround->isChecked() != Value) cbTurnAround->setChecked(Value);
  lBack->setVisible(Value);
  gBack->setVisible(Value);
}

void TvkoTranspReservationBoardDialog::Choose(bool Back, int Line, int Day) {
  QTableWidget* G = Back ? gBack : gThere;
  G->setCurrentCell(Line, Day);
}

TvkoTripRecord TvkoTranspReservationBoardDialog::Chosen(bool Back) const {
  TvkoTripRecord T;
  const QTableWidget* G = Back ? gBack : gThere;
  const int Row = G->currentRow(), Day = G->currentColumn();
  if (Row < 0 || Day < 0) return T;
  int Seen = 0;
  for (size_t K = 0; K < FLines.size(); ++K) {
    if (FLines[K].Back != Back) continue;
    if (Seen++ != Row) continue;
    if (FCells[K][static_cast<size_t>(Day)].Seats < 0) return T;
    T.TourId = FParams.TourId;
    T.TripId = FLines[K].TripId;
    T.TransportClassId = FLines[K].ClassId;
    T.CarrierId = FLines[K].CarrierId;
    T.Date = Variant(TDateTime(std::floor(FParams.BeginDate) + Day));
    return T;
  }
  return T;
}
