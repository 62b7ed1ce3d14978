#include "orders/boxes/vkoOrderCalcPriceDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cstdio>
#include <memory>
#include <set>

#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "clientdata/pulDBClient.h"
#include "controls/grid/garGridFieldValue.h"
#include "runtime/pulFormat.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcDisplayTexts.h"
#include "orders/model/vkoOrderBookTexts.h"
#include "orders/boxes/vkoOrderCalcPriceRules.h"
#include "protocol/protOrderBookData.h"

namespace BookField = protOrderBook::Field;

namespace {

const char* TariffKindText(int32_t Kind) {
  switch (Kind) {
    case 0: return "Бесплатно";
    case 1: return "Исходная цена";
    case 2: return "Номинальная цена";
    case 3: return "Цена продажи";
    case 4: return "Комиссия";
    case 5: return "Скидка";
    case 8: return "Штраф поставщика";
    case 9: return "Штраф покупателя";
    case 10: return "Комиссия (второго вида)";
    default: return "";
  }
}


std::string Money(const Variant& V, const Variant& Currency) {
  if (VarIsEmptyValue(V)) return {};
  try {
    return FormatMoneyText(V, Currency, false, false);
  } catch (const std::exception&) {
    return VarToStr(V);
  }
}

void Plain(TgarGridDBTableView* V) {
  V->OptionsData.Editing = false;
  V->OptionsData.Inserting = false;
  V->OptionsData.Deleting = false;
}

TgarGridColumn* Col(TgarGridDBTableView* V, const char* Field, const char* Caption, int Width) {
  TgarGridColumn* C = V->AddColumn(Field, std::string(V->objectName().toStdString()) + Field);
  C->Caption = Caption;
  C->Width = Width;
  return C;
}

TgarGridColumn* MoneyCol(TgarGridDBTableView* V, const char* Field, const char* Caption) {
  TgarGridColumn* C = Col(V, Field, Caption, 110);
  const std::string F = Field;
  C->OnGetDisplayText = [F](const TgarGridDBDataController* Ctl, int R) {
    return Money(GridFieldValue(Ctl, R, F.c_str()), GridFieldValue(Ctl, R, BookField::CurrencyId));
  };
  return C;
}

}  // namespace

TvkoOrderCalcPriceDialog::TvkoOrderCalcPriceDialog(QWidget* Parent) : QDialog(Parent) {
  setObjectName("vkoOrderCalcPriceDialog");
  setWindowTitle("Детали расчета стоимости");
  setMinimumSize(600, 420);
  resize(900, 560);
  FCalcSource = new TDataSource;
  FDaySource = new TDataSource;
  FMonthSource = new TDataSource;
  auto* L = new QVBoxLayout(this);
  lDescription = new QLabel(this);
  lDescription->setObjectName("lDescription");
  lDescription->setWordWrap(true);
  L->addWidget(lDescription);
  gCost = new QTabWidget(this);
  gCost->setObjectName("gCost");
  auto* Split = new QSplitter(Qt::Vertical, gCost);
  gvCost = new TgarGridDBTableView(Split);
  gvCost->setObjectName("gvCost");
  gvDayCost = new TgarGridDBTableView(Split);
  gvDayCost->setObjectName("gvDayCost");
  gvMonthCost = new TgarGridDBTableView(gCost);
  gvMonthCost->setObjectName("gvMonthCost");
  gCost->addTab(Split, "Расчет");
  gCost->addTab(gvMonthCost, "По месяцам");
  L->addWidget(gCost, 1);
  bOK = new QPushButton("Закрыть", this);
  bOK->setObjectName("bOK");
  bOK->setDefault(true);
  auto* B = new QHBoxLayout;
  B->addStretch(1);
  B->addWidget(bOK);
  B->addStretch(1);
  L->addLayout(B);
  connect(bOK, &QPushButton::clicked, this, &QDialog::close);
  setAttribute(Qt::WA_DeleteOnClose, false);

  for (auto* V : {gvCost, gvDayCost, gvMonthCost}) Plain(V);
  // Texts, not numbers: the line and the tariff are named.
  TgarGridColumn* Line = Col(gvCost, "", "Услуга", 90);
  Line->Name = "gvCostNameNumberLine";
  Line->OnGetUnboundValue = [](TgarGridDBDataController* C, int R) {
    return Variant("Услуга " + VarToStr(GridFieldValue(C, R, "NumberLine")));
  };
  TgarGridColumn* Kind = Col(gvCost, "", "Тариф", 260);
  Kind->Name = "gvCostTariffId";
  Kind->OnGetUnboundValue = [](TgarGridDBDataController* C, int R) {
    std::string Text = TariffKindText(VarToIntDef(GridFieldValue(C, R, "TariffKind"), -1));
    const Variant Tariff = GridFieldValue(C, R, "TariffId");
    if (!VarIsEmptyValue(Tariff)) Text += ": тариф " + VarToStr(Tariff);
    if (VarToIntDef(GridFieldValue(C, R, "ResultMode"), 0) == 1) Text = "Нестандартно. " + Text;
    const Variant Code = GridFieldValue(C, R, "IsErrorNoPrice");
    if (!VarIsEmptyValue(Code)) Text += " (" + GetPriceCalcErrorText(Code) + ")";
    return Variant(Text);
  };
  MoneyCol(gvCost, "ResultValue", "Сумма");
  Col(gvCost, BookField::Quantity, "Количество", 90)->Visible = false;
  Col(gvDayCost, "DateDay", "Дата", 90);
  Col(gvDayCost, "SPONumber", "СПО", 70);
  MoneyCol(gvDayCost, "StartValue", "Базовая строка");
  Col(gvDayCost, "CommonPercentValue", "Общее изменение цены", 150);
  Col(gvDayCost, "PrepayPercentValue", "Предоплата", 90);
  Col(gvDayCost, BookField::OrderAmount, "Количество", 90);
  MoneyCol(gvDayCost, "ResultValue", "Результат");
  Col(gvMonthCost, "FirstDayOfMonth", "Месяц", 90)->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) {
    const Variant V = GridFieldValue(C, R, "FirstDayOfMonth");
    if (VarIsEmptyValue(V)) return std::string();
    int Y = 0, M = 0, D = 0;
    DecodeDate(TDateTime(V.AsDouble()), Y, M, D);
    char B[16];
    std::snprintf(B, sizeof B, "%02d.%04d", M, Y);
    return std::string(B);
  };
  Col(gvMonthCost, "NumberLine", "Услуга", 80);
  Col(gvMonthCost, BookField::CurrencyId, "Валюта", 70);
  Col(gvMonthCost, BookField::Quantity, "Количество", 90);
  MoneyCol(gvMonthCost, "SaleTariffValue", "Стоимость");
  MoneyCol(gvMonthCost, "DiscountValue", "Со скидкой");
  MoneyCol(gvMonthCost, "CommissionValue", "С комиссией");
  MoneyCol(gvMonthCost, "CustomerPenaltyValue", "Штраф покупателю");
  MoneyCol(gvMonthCost, "InitialTariffValue", "Исходная");
  MoneyCol(gvMonthCost, "NominalTariffValue", "Номинальная");
  MoneyCol(gvMonthCost, "SupplierPenaltyValue", "Штраф поставщику");
  connect(gvCost, &TgarGridDBTableView::FocusedRecordChanged, this, [this](int) { FilterDayRows(); });
}

TvkoOrderCalcPriceDialog::~TvkoOrderCalcPriceDialog() {
  gvCost->DataController()->SetDataSource(nullptr);
  gvDayCost->DataController()->SetDataSource(nullptr);
  gvMonthCost->DataController()->SetDataSource(nullptr);
  if (FCalc) FCalc->SetOnFilterRecord(nullptr);
  if (FDay) FDay->SetOnFilterRecord(nullptr);
  delete FCalcSource;
  delete FDaySource;
  delete FMonthSource;
}

void TvkoOrderCalcPriceDialog::Setup(int32_t Mode, const std::string& Caption, const std::string& Description,
                                     TpulClientDataSet* CalcRows, TpulClientDataSet* DayRows, TpulClientDataSet* MonthRows,
                                     bool ShowNominal, bool) {
  FCalc = CalcRows;
  FDay = DayRows;
  FMonth = MonthRows;
  FShowNominal = ShowNominal;
  FCalcSource->SetDataSet(FCalc);
  FDaySource->SetDataSet(FDay);
  FMonthSource->SetDataSet(FMonth);
  setWindowTitle(QString::fromStdString(Caption));
  lDescription->setText(QString::fromStdString(Description.empty() ? Caption : Description));
  for (const char* F : {"gvMonthCostInitialTariffValue", "gvMonthCostNominalTariffValue", "gvMonthCostSupplierPenaltyValue"})
    for (int I = 0; I < 32; ++I)
      if (TgarGridColumn* C = gvMonthCost->ColumnAtVisibleIndex(I); C && C->Name == F) {
        gvMonthCost->SetColumnVisible(C, ShowNominal);
        break;
      }
  (void)Mode;
  gvCost->DataController()->SetDataSource(FCalcSource);
  gvDayCost->DataController()->SetDataSource(FDaySource);
  gvMonthCost->DataController()->SetDataSource(FMonthSource);
  Reload();
}

void TvkoOrderCalcPriceDialog::FilterCalcRows() {
  if (!FCalc || !FCalc->Active()) return;
  // The lines that have a commission of the second kind hide their plain commission rows.
  auto Kind10 = std::make_shared<std::set<int32_t>>();
  FCalc->DisableControls();
  FCalc->SetFiltered(false);
  for (FCalc->First(); !FCalc->Eof(); FCalc->Next())
    if (VarToIntDef(FCalc->FieldByName("TariffKind")->Value(), -1) == 10)
      Kind10->insert(VarToIntDef(FCalc->FieldByName("NumberLine")->Value(), 0));
  FCalc->EnableControls();
  const bool ShowNominal = FShowNominal;
  FCalc->SetOnFilterRecord([Kind10, ShowNominal, Extra = ExtraCalcRowFilter](TDataSet* D, bool& Accept) {
    if (Extra && !Extra(D)) {
      Accept = false;
      return;
    }
    // A line's own rows (no day) are its calculation; the rows of its days are the detail.
    if (TField* Day = D->FindField("DateDay"); Day && !Day->IsNull()) {
      Accept = false;
      return;
    }
    Accept = IsCalcDetailRowShown(VarToIntDef(D->FieldByName("TariffKind")->Value(), -1),
                                  VarToIntDef(D->FieldByName("ResultMode")->Value(), 0),
                                  !D->FieldByName("TariffId")->IsNull(),
                                  Kind10->count(VarToIntDef(D->FieldByName("NumberLine")->Value(), 0)) > 0, ShowNominal, true);
  });
  FCalc->SetFiltered(true);
  FCalc->First();
}

void TvkoOrderCalcPriceDialog::FilterDayRows() {
  if (!FDay || !FDay->Active() || !FCalc || !FCalc->Active()) return;
  TgarGridDBDataController* C = gvCost->DataController();
  const int R = gvCost->FocusedRecordIndex();
  Variant Line = Variant::Null(), Tariff = Variant::Null();
  int32_t Kind = -1;
  if (R >= 0 && R < C->RecordCount()) {
    Line = GridFieldValue(C, R, "NumberLine");
    Tariff = GridFieldValue(C, R, "TariffId");
    Kind = VarToIntDef(GridFieldValue(C, R, "TariffKind"), -1);
  }
  FDay->SetFiltered(false);
  FDay->SetOnFilterRecord([Line, Tariff, Kind](TDataSet* D, bool& Accept) {
    TField* Day = D->FindField("DateDay");
    Accept = (!Day || !Day->IsNull()) && VarSameValues(D->FieldByName("NumberLine")->Value(), Line) &&
             IsDayRowOfCalcRow(Kind, Tariff, VarToIntDef(D->FieldByName("TariffKind")->Value(), -1),
                               D->FieldByName("TariffId")->Value(), VarToIntDef(D->FieldByName("ResultMode")->Value(), 0),
                               true);
  });
  FDay->SetFiltered(true);
}

void TvkoOrderCalcPriceDialog::Reload() {
  FilterCalcRows();
  FilterDayRows();
  if (FMonth && FMonth->Active() && FMonth->FindField("ResultMode")) {
    FMonth->SetOnFilterRecord(
        [](TDataSet* D, bool& Accept) { Accept = VarToIntDef(D->FieldByName("ResultMode")->Value(), 0) >= 0; });
    FMonth->SetFiltered(true);
  }
  for (auto* V : {gvCost, gvDayCost, gvMonthCost}) V->FitColumnsToTexts();
}

void TvkoOrderCalcPriceDialog::ShowDialog() {
  show();
  setWindowState(windowState() & ~Qt::WindowMinimized);
  raise();
  activateWindow();
}
