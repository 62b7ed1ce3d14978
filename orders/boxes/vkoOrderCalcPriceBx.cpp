/*
 * Shows the price of an order, or of a whole book, as totals and by service line, and lets the
 * user choose the tariffs, currency, rule and date behind it. A calculation goes from
 * CalcCostClick or the totals page to RequestOrderPriceCalculation, which completes the requests,
 * calls the order book module and hands the answer to ApplyCalculationResult to fill the data sets
 * under the grids. UpdateCostTotals then loads exchange rates into dsRate, and the footers read
 * them through SummaryText while FFootersShown is set. SetOwnerInterfaces has to come before
 * SetupForOrder, which reads the book through that access.
 */
#include "orders/boxes/vkoOrderCalcPriceBx.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>

#include "controls/grid/garCtrls.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garDropDownEdit.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/grid/garLookupComboBox.h"
#include "protocol/protOrderBook.h"
#include "controls/pulApplication.h"
#include "clientdata/pulDataFrame.h"
#include "controls/pulDialogs.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulTimezone.h"
#include "runtime/pulVariants.h"
#include "orders/boxes/vkoPriceChangedItems.h"
#include "orders/model/vkoCommonClientOrderBookCalcPrice.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderCostFields.h"
#include "orders/model/vkoOrderDetailTexts.h"
#include "tourism/common/vkcCommonDm.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkoEnvironment.h"
#include "tourism/common/vkcCommonGUIUtils.h"
#include "tourism/common/vkcDisplayTexts.h"
#include "tourism/common/vkcMoneyValues.h"
#include "orders/model/vkoOrderBookIntf.h"
#include "orders/model/vkoOrderBookTexts.h"
#include "orders/boxes/vkoOrderBoxServer.h"
#include "orders/boxes/vkoOrderCalcPriceDlg.h"
#include "orders/boxes/vkoOrderCalcPriceTariffs.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "clientdata/pulDataFrame.h"
#include "controls/grid/garGridFieldValue.h"
#include <QCheckBox>
#include "orders/boxes/vkoOrderCalcPriceRules.h"
#include "orders/boxes/vkoPaymentScheduleDlg.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/model/vkoOrderBookFrameTree.h"
#include "orders/boxes/vkoPriceChangedDlg.h"
#include "orders/model/vkoFieldShortcuts.h"
#include "protocol/protOrderBookData.h"

namespace BookField = protOrderBook::Field;

namespace {

// An editor is shown only while it is bound.
void ShowBound(TgarDBLookupComboBox* Editor, bool Visible) { Editor->setVisible(Visible && Editor->DataBinding()->DataSource()); }

void SetVisible(std::initializer_list<QWidget*> Widgets, bool Visible) {
  for (QWidget* W : Widgets) W->setVisible(Visible);
}

// The amount columns: field, caption in the totals view, its no-price code, shown in the totals view.
struct TAmountColumn {
  const char* Field;
  const char* Caption;
  const char* Code;
  bool Total;
  bool Visible;
};
// DiscountValue and CommissionValue get unbound columns whose values RecordValue computes; each
// shares the no-price code of the tariff amount it is derived from. InitialTariffValue is the one
// row that is not a total, so only the view by services has it. The rows with Visible false still
// create columns, just hidden ones.
const TAmountColumn AmountColumns[] = {
    {"SaleTariffValue", "Стоимость", "IsSaleNoPrice", true, true},
    {"DiscountTariffValue", "Скидка", "IsDiscountNoPrice", true, false},
    {"DiscountValue", "Со скидкой", "IsDiscountNoPrice", true, true},
    {"CommissionTariffValue", "Комиссия", "IsCommissionNoPrice", true, false},
    {"CommissionValue", "С комиссией", "IsCommissionNoPrice", true, true},
    {"CustomerPenaltyValue", "Штраф покупателю", "IsCustomerNoPrice", true, true},
    {"NominalTariffValue", "Номинальная", "IsNominalNoPrice", true, true},
    {"SupplierPenaltyValue", "Штраф поставщику", "IsSupplierNoPrice", true, true},
    {"InitialTariffValue", "Исходная", "IsInitialNoPrice", false, true},
};
const char* const NoPriceCodes[] = {"IsInitialNoPrice", "IsNominalNoPrice", "IsSaleNoPrice", "IsCommissionNoPrice",
                                    "IsDiscountNoPrice", "IsSupplierNoPrice", "IsCustomerNoPrice"};

// Returns the lookup only when it is open, opening it on demand. A failure to open ends in nullptr
// and not in an exception, because this also runs while cells are painted; callers then fall back,
// for example to the bare currency id.
TgarClientDataSource* CommonLookup(const char* Name) {
  TvkcCommonData* Data = vkcCommonData();
  if (!Data) return nullptr;
  TgarClientDataSource* L = Data->FindLookup(Name);
  if (L && !L->Active()) {
    try {
      L->Open();
    } catch (const std::exception&) {
      return nullptr;
    }
  }
  return L && L->Active() ? L : nullptr;
}


// Whether a per-line row failed: one of its amounts has a no-price code above 0.
bool IsFailedLine(const std::function<Variant(const char*)>& Value) {
  for (const char* Code : NoPriceCodes)
    if (IsErrorCode(Value(Code))) return true;
  return false;
}

// The two derived amounts treat missing parts differently. The discounted price is empty only when
// both the sale price and the discount are; the price with commission is empty as soon as the sale
// price is. Other fields are read as they stand. The cells and the footers both come through here,
// so they agree on what a row is worth.
Variant RecordValue(const TgarGridDBDataController* C, int R, const std::string& Field) {
  if (Field == "DiscountValue") {
    if (VarIsEmptyValue(GridFieldValue(C, R, "SaleTariffValue")) && VarIsEmptyValue(GridFieldValue(C, R, "DiscountTariffValue")))
      return Variant::Null();
    return Variant(CalcDiscountValue(GridFieldValue(C, R, "SaleTariffValue"), GridFieldValue(C, R, "DiscountTariffValue")));
  }
  if (Field == "CommissionValue") {
    if (VarIsEmptyValue(GridFieldValue(C, R, "SaleTariffValue"))) return Variant::Null();
    return Variant(CalcCommissionValue(GridFieldValue(C, R, "SaleTariffValue"), GridFieldValue(C, R, "DiscountTariffValue"),
                                       GridFieldValue(C, R, "CommissionTariffValue")));
  }
  return GridFieldValue(C, R, Field.c_str());
}

// When formatting for the currency throws, the amount is still shown, as a bare number with two
// decimals and no currency.
std::string MoneyText(const Variant& Amount, const Variant& CurrencyId) {
  if (VarIsEmptyValue(Amount)) return {};
  try {
    return FormatMoneyText(Amount, CurrencyId, false, false);
  } catch (const std::exception&) {
    char B[64];
    std::snprintf(B, sizeof B, "%.2f", Amount.AsCurrency().ToDouble());
    return B;
  }
}

// A cell's amount as every money cell of the program shows it: nothing in currency 0 or none.
std::string CellMoneyText(const Variant& Amount, const Variant& CurrencyId) {
  if (VarIsEmptyValue(CurrencyId) || VarToIntOrZero(CurrencyId) == 0) return FormatMoneyCellText(Amount, CurrencyId, std::string());
  return MoneyText(Amount, CurrencyId);
}


// The styles are static because the caller receives a pointer that has to outlive this call.
// nullptr means the cell has no style of its own.
const TgarContentStyle* StyleOf(TvkoNoPriceStyle S) {
  static const TgarContentStyle Warning{0xFF7A4B00, 0xFFFFF2C2};
  static const TgarContentStyle Wrong{0xFFB00000, 0xFFFFD8D8};
  switch (S) {
    case TvkoNoPriceStyle::Warning: return &Warning;
    case TvkoNoPriceStyle::Wrong: return &Wrong;
    default: return nullptr;
  }
}

}  // namespace

// One hook for the whole program. While it is set, LoadExchangeRates takes its answer from it and
// does not call RequestCurrencyRates, so it must return an array of the same layout.
TvkoRatesHook& OrderCalcRatesHook() {
  static TvkoRatesHook Hook;
  return Hook;
}

// Builds the controls without an order: the tariff editors get their data source later, in
// SetTariffDataSource. The data sources are made first and BuildViews runs last, since it attaches
// those sources and its column callbacks read editors such as eCurrency.
TvkoOrderCalcPriceBox::TvkoOrderCalcPriceBox(QWidget* Parent) : QWidget(Parent) {
  setObjectName("vkoOrderCalcPriceBox");
  FCostSource = new TDataSource;
  FCostSource->SetDataSet(&dsCost);
  FServiceCostSource = new TDataSource;
  FServiceCostSource->SetDataSet(&dsServiceCost);
  FExtSource = new TDataSource;
  FExtSource->SetDataSet(&dsExtCost);
  FDetailSource = new TDataSource;
  FDetailSource->SetDataSet(&dsDetailSrvCost);
  FMonthSource = new TDataSource;
  FMonthSource->SetDataSet(&dsMonthCost);
  dsCost.SetName("dsCost");
  dsServiceCost.SetName("dsServiceCost");

  auto* L = new QVBoxLayout(this);
  L->setContentsMargins(0, 0, 0, 0);
  gCost = new QTabWidget(this);
  gCost->setObjectName("gCost");
  gvCost = new TgarGridDBTableView(gCost);
  gvCost->setObjectName("gvCost");
  gvServiceCost = new TgarGridDBTableView(gCost);
  gvServiceCost->setObjectName("gvServiceCost");
  gCost->addTab(gvCost, "Суммарная стоимость");
  gCost->addTab(gvServiceCost, "Стоимость по услугам");
  L->addWidget(gCost, 1);
  pHidePanel = new QLabel(this);
  pHidePanel->setObjectName("pHidePanel");
  pHidePanel->setAlignment(Qt::AlignCenter);
  pHidePanel->hide();
  L->addWidget(pHidePanel, 1);

  gbBottom = new QWidget(this);
  gbBottom->setObjectName("gbBottom");
  auto* G = new QGridLayout(gbBottom);
  G->setContentsMargins(4, 2, 4, 2);
  auto Lookup = [this](const char* Name, const char* Field) {
    auto* E = new TgarDBLookupComboBox(gbBottom);
    E->setObjectName(Name);
    E->DataBinding()->SetDataField(Field);
    if (TgarClientDataSource* T = CommonLookup("cdsCommonTariffLookup")) {
      auto* List = new TDataSource;
      List->SetDataSet(T);
      // The list source belongs to no one else, so it is tied to the editor's life. The lookup
      // data set under it is shared and stays.
      QObject::connect(E, &QObject::destroyed, [List] { delete List; });
      E->GetProperties()->SetListSource(List);
      E->GetProperties()->SetKeyFieldNames(BookField::Id);
      E->GetProperties()->SetListFieldNames(T->FindField(BookField::Name) ? "Name" : "ShortName");
    }
    E->Properties()->SetReadOnly(true);
    E->setMinimumWidth(150);
    // An order without the tariff says so rather than showing an empty box.
    E->InnerEdit()->setPlaceholderText("(Не выбран)");
    return E;
  };
  eSaleTariffId = Lookup("eSaleTariffId", "SaleTariffId");
  eInitialTariffId = Lookup("eInitialTariffId", "InitialTariffId");
  eNominalTariffId = Lookup("eNominalTariffId", "NominalTariffId");
  eDiscountTariffId = Lookup("eDiscountTariffId", "DiscountTariffId");
  eSpecDiscountTariffId = Lookup("eSpecDiscountTariffId", "SpecDiscountTariffId");
  eCommissionTariffId = Lookup("eCommissionTariffId", "CommissionTariffId");
  eSpecCommissionTariffId = Lookup("eSpecCommissionTariffId", "SpecCommissionTariffId");
  // An order starts out with the plain tariffs, so the special editors are hidden until a box is
  // checked. They are the only tariff editors made writable here; Lookup makes each one read-only.
  eSpecDiscountTariffId->hide();
  eSpecCommissionTariffId->hide();
  eSpecDiscountTariffId->Properties()->SetReadOnly(false);
  eSpecCommissionTariffId->Properties()->SetReadOnly(false);
  // All four discount and commission editors must exist by now, as the method walks through them.
  AttachTariffKindLists();
  G->addWidget(new QLabel("Тариф продажи:", gbBottom), 0, 0);
  G->addWidget(eSaleTariffId, 0, 1);
  lInitialTariffId = new QLabel("Исходный тариф:", gbBottom);
  lInitialTariffId->setObjectName("lInitialTariffId");
  lNominalTariffId = new QLabel("Номинальный тариф:", gbBottom);
  lNominalTariffId->setObjectName("lNominalTariffId");
  G->addWidget(lInitialTariffId, 1, 2);
  G->addWidget(eInitialTariffId, 1, 3);
  G->addWidget(lNominalTariffId, 1, 4);
  G->addWidget(eNominalTariffId, 1, 5);
  // Each tariff cell holds the plain editor, the special one in its place, and the box between them.
  auto TariffCell = [this](TgarDBLookupComboBox* Plain, TgarDBLookupComboBox* Special, QCheckBox*& Box, const char* Name,
                           const char* Caption) {
    auto* W = new QWidget(gbBottom);
    auto* V = new QVBoxLayout(W);
    V->setContentsMargins(0, 0, 0, 0);
    V->setSpacing(2);
    auto* H = new QHBoxLayout;
    H->addWidget(Plain, 1);
    H->addWidget(Special, 1);
    V->addLayout(H);
    Box = new QCheckBox(Caption, W);
    Box->setObjectName(Name);
    V->addWidget(Box);
    return W;
  };
  G->addWidget(new QLabel("Скидки:", gbBottom), 0, 2);
  G->addWidget(TariffCell(eDiscountTariffId, eSpecDiscountTariffId, chSpecDiscountTariff, "chSpecDiscountTariff",
                          "Специальный скидки"),
               0, 3);
  G->addWidget(new QLabel("Комиссионный:", gbBottom), 0, 4);
  G->addWidget(TariffCell(eCommissionTariffId, eSpecCommissionTariffId, chSpecCommissionTariff, "chSpecCommissionTariff",
                          "Специальный комиссионный"),
               0, 5);
  FSpecCommissionVisibleAtStart = true;
  // toggled comes for changes made by code as well as by the user, so it only swaps the editors.
  // clicked comes for the user alone and also empties the tariff field. Clearing the field on
  // toggled would wipe an order's special tariff as soon as the box was set to match it.
  connect(chSpecDiscountTariff, &QCheckBox::toggled, this, [this] { SpecTariffToggled(true); });
  connect(chSpecCommissionTariff, &QCheckBox::toggled, this, [this] { SpecTariffToggled(false); });
  connect(chSpecDiscountTariff, &QCheckBox::clicked, this, [this] { SpecTariffClicked(true); });
  connect(chSpecCommissionTariff, &QCheckBox::clicked, this, [this] { SpecTariffClicked(false); });

  for (TgarDBLookupComboBox* E : {eDiscountTariffId, eCommissionTariffId, eSpecDiscountTariffId, eSpecCommissionTariffId})
    E->OnEditValueChanged = [this, E](TgarCustomEdit*) { TariffChanged(E); };
  lCalcFrom = new QLabel("Расчет для:", gbBottom);
  eCalcFrom = new QComboBox(gbBottom);
  eCalcFrom->setObjectName("eCalcFrom");
  // The order of the two items matters: RequestOrderPriceCalculation selects index CalcFrom - 1,
  // and other methods use index 1 for the subagency. The constants travel as item data and are
  // what the request carries.
  eCalcFrom->addItem("Турагенство", cfTouragency);
  eCalcFrom->addItem("Субагенство", cfSubagency);
  G->addWidget(lCalcFrom, 1, 0);
  G->addWidget(eCalcFrom, 1, 1);
  // activated is emitted only for a user's choice. Code that calls setCurrentIndex does not reach
  // this handler, which is why UpdateCalcFromControls calls UpdateCommissionBinding itself.
  connect(eCalcFrom, &QComboBox::activated, this, [this] { UpdateCommissionBinding(); });
  auto Common = [this](const char* Name, const char* LookupName) {
    auto* E = new TgarLookupComboBox(gbBottom);
    E->setObjectName(Name);
    if (TgarClientDataSource* T = CommonLookup(LookupName)) {
      auto* List = new TDataSource;
      List->SetDataSet(T);
      QObject::connect(E, &QObject::destroyed, [List] { delete List; });
      E->GetProperties()->SetListSource(List);
      E->GetProperties()->SetKeyFieldNames(BookField::Id);
      E->GetProperties()->SetListFieldNames(T->FindField(BookField::Name) ? "Name" : "ShortName");
    }
    E->setMinimumWidth(120);
    return E;
  };
  eCurrency = Common("eCurrency", "cdsCurrencyLookup");
  eConvertationRuleId = Common("eConvertationRuleId", "cdsExchangeRuleLookup");
  eDate = new TgarDateEdit(gbBottom);
  eDate->setObjectName("eDate");
  // Today's date in local time with the time cut off: 45000.75 becomes 45000. The conversion comes
  // before the floor so that the day is the user's and not the UTC one.
  eDate->SetEditValue(Variant(TDateTime(std::floor(UTCTimeToLocalTime(NowUTC()).Value))));
  G->addWidget(new QLabel("Валюта:", gbBottom), 2, 2);
  G->addWidget(eCurrency, 2, 3);
  G->addWidget(new QLabel("Правило конвертации:", gbBottom), 2, 4);
  G->addWidget(eConvertationRuleId, 2, 5);
  G->addWidget(new QLabel("Дата курса: ", gbBottom), 2, 0);
  G->addWidget(eDate, 2, 1);
  auto* Buttons = new QHBoxLayout;
  bCalcCost = new QPushButton("Рассчитать", gbBottom);
  bCalcCost->setObjectName("bCalcCost");
  bDetail = new QPushButton("Детали...", gbBottom);
  bDetail->setObjectName("bDetail");
  bRecalc = new QPushButton("Пересчитать", gbBottom);
  bRecalc->setObjectName("bRecalc");
  bPaymentSchedule = new QPushButton("График платежей", gbBottom);
  bPaymentSchedule->setObjectName("bPaymentSchedule");
  bPaymentSchedule->hide();
  Buttons->addWidget(bPaymentSchedule);
  Buttons->addStretch(1);
  Buttons->addWidget(bCalcCost);
  Buttons->addWidget(bDetail);
  Buttons->addWidget(bRecalc);
  G->addLayout(Buttons, 3, 0, 1, 6);
  L->addWidget(gbBottom);
  // The first two buttons ask the server for prices, as totals or as details. The last one,
  // bRecalc, sends no price request: it only converts the prices already loaded again, after a
  // change of currency, rule or date.
  connect(bCalcCost, &QPushButton::clicked, this, [this] { CalcCostClick(false); });
  connect(bDetail, &QPushButton::clicked, this, [this] { CalcCostClick(true); });
  connect(bPaymentSchedule, &QPushButton::clicked, this, [this] {
    try {
      ShowPaymentSchedule();
    } catch (const std::exception& E) {
      ShowError(E.what());
    }
  });
  connect(bRecalc, &QPushButton::clicked, this, [this] {
    try {
      // The call may throw for an empty editor, so the exception is caught and shown here and does
      // not escape into Qt's event loop.
      UpdateCostTotals(true);
    } catch (const std::exception& E) {
      ShowError(E.what());
    }
  });
  BuildViews();
}

// The order matters. The callbacks go first so that detaching the editors cannot call back into a
// half-destroyed box, and the details dialog is closed while the data sets it was given still
// exist. The grids and editors are child widgets that outlive this body, so they must let go of
// the data sources before those are deleted.
TvkoOrderCalcPriceBox::~TvkoOrderCalcPriceBox() {
  OnSpecTariffChanged = nullptr;
  for (TgarDBLookupComboBox* E : {eDiscountTariffId, eCommissionTariffId, eSpecDiscountTariffId, eSpecCommissionTariffId})
    E->OnEditValueChanged = nullptr;
  CloseDetailsDialog();
  gvCost->DataController()->SetDataSource(nullptr);
  gvServiceCost->DataController()->SetDataSource(nullptr);
  for (auto* E : TariffEditors()) E->DataBinding()->SetDataSource(nullptr);
  delete FCostSource;
  delete FServiceCostSource;
  delete FExtSource;
  delete FDetailSource;
  delete FMonthSource;
}

// Sets up both grids in one pass, read-only and with footers; the Service flag adds what only the
// view by services has. The texts are made on demand by callbacks that take a record number, so a
// repaint is enough to show new rates or a new currency.
void TvkoOrderCalcPriceBox::BuildViews() {
  for (TgarGridDBTableView* V : {gvCost, gvServiceCost}) {
    const bool Service = V == gvServiceCost;
    V->OptionsData.Editing = false;
    V->OptionsData.Inserting = false;
    V->OptionsData.Deleting = false;
    V->OptionsView.Footer = true;
    if (Service) {
      // The line's long text. It stays the view's first shown column: a group row shows its text
      // there.
      TgarGridColumn* N = V->AddColumn("", "gvServiceCostNameNumberLine");
      N->Caption = "Услуга";
      N->Width = 90;
      N->OnGetUnboundValue = [this](TgarGridDBDataController* C, int R) { return Variant(LineText(C, R, true)); };
    }
    TgarGridColumn* Cur = V->AddColumn("CurrencyId", Service ? "gvServiceCostCurrencyId" : "gvCostCurrencyId");
    Cur->Caption = "Валюта";
    Cur->Width = 70;
    Cur->FooterKind = skCount;
    Cur->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) {
      const Variant Id = GridFieldValue(C, R, BookField::CurrencyId);
      if (VarIsEmptyValue(Id)) return std::string();
      if (TgarClientDataSource* L = CommonLookup("cdsCurrencyLookup")) {
        Variant Name;
        if (L->LookupValues(BookField::Id, Id, L->FindField(BookField::ShortName) ? "ShortName" : "Name", 0, Name) && !VarIsEmptyValue(Name))
          return VarToStr(Name);
      }
      return VarToStr(Id);
    };
    // The footer names the currency chosen in eCurrency and not one from the rows, because the
    // sums beside it are converted into that currency.
    Cur->OnGetFooterText = [this, V](const TgarGridColumn*) {
      if (!FFootersShown) return std::string();
      const Variant Id = eCurrency->EditValue();
      if (TgarClientDataSource* L = CommonLookup("cdsCurrencyLookup")) {
        Variant Name;
        if (L->LookupValues(BookField::Id, Id, L->FindField(BookField::ShortName) ? "ShortName" : "Name", 0, Name) && !VarIsEmptyValue(Name))
          return VarToStr(Name);
      }
      (void)V;
      return VarToStr(Id);
    };
    for (const TAmountColumn& A : AmountColumns) {
      if (!A.Total && !Service) continue;
      const bool Derived = std::string(A.Field) == "DiscountValue" || std::string(A.Field) == "CommissionValue";
      TgarGridColumn* C = V->AddColumn(Derived ? "" : A.Field, std::string(Service ? "gvServiceCost" : "gvCost") + A.Field);
      C->Caption = A.Caption;
      C->Width = 140;
      C->Visible = A.Visible;
      C->FooterKind = skSum;
      const std::string Field = A.Field;
      const std::string Code = A.Code;
      if (Derived) C->OnGetUnboundValue = [Field](TgarGridDBDataController* Ctl, int R) { return RecordValue(Ctl, R, Field); };
      C->OnGetDisplayText = [Field, Code, Service](const TgarGridDBDataController* Ctl, int R) {
        const Variant Cur = GridFieldValue(Ctl, R, BookField::CurrencyId);
        const bool Agreed = vko_fields::IsTrue(GridFieldValue(Ctl, R, "SubagencyCommissionAsAgreed"));
        // Without a discount the "Со скидкой" cell stays blank, even where RecordValue could still
        // compute a value from the sale price alone.
        if (Field == "DiscountValue" && VarIsEmptyValue(GridFieldValue(Ctl, R, "DiscountTariffValue"))) return std::string();
        // The commission cell follows the same rule with one exception: a row whose commission is
        // still to be agreed shows its amount, marked with an asterisk below, even without a
        // commission value.
        if (Field == "CommissionValue" && !Agreed && VarIsEmptyValue(GridFieldValue(Ctl, R, "CommissionTariffValue")))
          return std::string();
        std::string Text;
        if (Service) {
          // A problem text takes the place of the amount, so a line that could not be priced shows
          // why and not a misleading number. The totals view does not look at the codes.
          if (auto P = GetServiceCostProblemText(GridFieldValue(Ctl, R, Code.c_str()), Cur))
            Text = *P;
          else
            Text = CellMoneyText(RecordValue(Ctl, R, Field), Cur);
        } else {
          Text = CellMoneyText(RecordValue(Ctl, R, Field), Cur);
        }
        if (Field == "CommissionValue" && Agreed) Text += "*";
        return Text;
      };
      if (Field == "CommissionValue")
        C->OnGetHint = [](const TgarGridDBDataController* Ctl, int R) {
          return vko_fields::IsTrue(GridFieldValue(Ctl, R, "SubagencyCommissionAsAgreed"))
                     ? std::string("Окончательно величина должна быть согласованна с поставщиком")
                     : std::string();
        };
      if (Service)
        C->OnGetContentStyle = [Code](const TgarGridDBDataController* Ctl, int R, const TgarGridColumn*) {
          return StyleOf(GetNoPriceStyle(GridFieldValue(Ctl, R, Code.c_str())));
        };
      // The data set is picked by the view at paint time. Until UpdateCostTotals has succeeded the
      // footer is blank, since a sum over unconverted currencies would mean nothing.
      C->OnGetFooterText = [this, V, Field](const TgarGridColumn*) {
        return FFootersShown ? SummaryText(V, V == gvCost ? dsCost : dsServiceCost, Field) : std::string();
      };
      if (Service) {
        C->GroupFooterKind = skSum;
        // Records holds the rows of one group, so the same summing yields the subtotal of a single
        // service line.
        C->OnGetGroupFooterText = [this, V, Field](const TgarGridColumn*, const std::vector<int>& Records) {
          return FFootersShown ? SummaryText(V, dsServiceCost, Field, &Records) : std::string();
        };
      }
    }
    if (Service) {
      // "Услуга": the grouping column (hidden while it groups), styled by the line's worst problem.
      TgarGridColumn* Line = V->AddColumn("NumberLine", "gvServiceCostNumberLine");
      Line->Caption = "Услуга";
      Line->Width = 160;
      Line->OnGetDisplayText = [this](const TgarGridDBDataController* C, int R) { return LineText(C, R, false); };
      Line->OnGetHint = [this](const TgarGridDBDataController* C, int R) { return LineText(C, R, true); };
      Line->OnGetContentStyle = [](const TgarGridDBDataController* C, int R, const TgarGridColumn*) {
        TvkoNoPriceStyle S = TvkoNoPriceStyle::None;
        for (const char* Code : NoPriceCodes)
          if (!VarIsEmptyValue(GridFieldValue(C, R, Code))) S = GetNoPriceStyle(GridFieldValue(C, R, Code));
        return StyleOf(S);
      };
      TgarGridColumn* Cut = V->AddColumn("", "gvServiceCostNameNumberLineCut");
      Cut->Caption = "Услуга";
      Cut->Visible = false;
      Cut->OnGetUnboundValue = [this](TgarGridDBDataController* C, int R) { return Variant(LineText(C, R, false)); };
      V->DataController()->SetGroupFooters(true);
      V->DataController()->GroupBy(Line, 0);
      // Group footers start hidden and appear once UpdateCostTotals has rates to convert with.
      V->SetGroupFootersHidden(true);
    }
  }
  // The sources are attached only after the columns exist.
  gvCost->DataController()->SetDataSource(FCostSource);
  gvServiceCost->DataController()->SetDataSource(FServiceCostSource);
}

void TvkoOrderCalcPriceBox::SetOwnerInterfaces(std::shared_ptr<IvkoOrderBookDataFrameAccess> Access,
                                               std::shared_ptr<IvkoOrderBookExchangeRuleParam> ExchangeRule) {
  FAccess = std::move(Access);
  FExchangeRule = std::move(ExchangeRule);
}

// Reads a field of the book's current row. Without access, frame, open data set or field it
// returns Null, so callers need only one test for empty and can run before a book is at hand.
Variant TvkoOrderCalcPriceBox::BookValue(const char* Field) const {
  TpulCustomDataFrame* F = FAccess ? FAccess->GetOrderBookDataFrame() : nullptr;
  TDataSet* D = F ? F->GetDataSet() : nullptr;
  TField* Fd = D && D->Active() ? D->FindField(Field) : nullptr;
  return Fd ? Fd->Value() : Variant::Null();
}

// The mode and the agent flag are stored first because the later steps read them. The special
// tariff boxes are set before UpdateModeControls, which works out the commission layout from their
// state. Currency and rule are taken from the book each time, which replaces what the user had
// chosen in the box. ClearFirst false keeps the prices already shown.
void TvkoOrderCalcPriceBox::SetupForOrder(int32_t Mode, const Variant& CaptionNumber, const std::string& Description,
                                          bool AgentMode, bool ClearFirst, bool Enable) {
  FMode = Mode;
  FCaptionNumber = CaptionNumber;
  FDescription = Description;
  FAgentMode = AgentMode;
  EnableCommands(Enable);
  if (ClearFirst) ClearCost();
  eCurrency->SetEditValue(BookValue(BookField::CurrencyId));
  eConvertationRuleId->SetEditValue(BookValue(BookField::ExchangeRuleId));
  UpdateSpecTariffChecks();
  ApplyAccessRights();
  UpdateModeControls();
}

// Looks for the nearest parent that implements the interface, anew on each call, so a box moved to
// another parent finds its new owner. A box without such a parent gets nullptr, and callers then
// do without the owner.
IvkoOrderCalcPriceOwner* TvkoOrderCalcPriceBox::Owner() const {
  for (QObject* P = parent(); P; P = P->parent())
    if (auto* O = dynamic_cast<IvkoOrderCalcPriceOwner*>(P)) return O;
  return nullptr;
}

// Gathers what ShowsUnchangedInvoicePanel decides on. The owner is asked about a price change only
// in invoice states 3 to 8; in another state, for example 0 for an order without a number,
// "changed" is passed as true. If the owner or one of the interfaces is missing the answer is
// false and the prices stay visible.
bool TvkoOrderCalcPriceBox::IsInvoicedOrderUnchanged() {
  IvkoOrderCalcPriceOwner* O = Owner();
  std::shared_ptr<IvkoOrderBookInterchange> Interchange;
  std::shared_ptr<IvkoMakeInvoiceHelper> Invoices;
  if (FAccess) {
    Interchange = GetOrderBookInterchange(FAccess);
    Invoices = AsMakeInvoiceHelper(FAccess);
  }
  if (!O || !Interchange || !Invoices) return false;
  Variant Number;
  Interchange->GetFocusedOrderNumber(Number);
  const int State = VarIsEmptyValue(Number) ? 0 : Invoices->GetOrderInvoiceState(VarToIntOrZero(Number));
  return ShowsUnchangedInvoicePanel(FAgentMode, Number, State, State >= 3 && State <= 8 ? O->HasOrderPriceChanged() : true);
}

void TvkoOrderCalcPriceBox::UpdateModeControls() {
  // An agent sees no prices of an order invoiced and unchanged since: the invoice holds them.
  const bool Unchanged = FAgentMode && IsInvoicedOrderUnchanged();
  ShowHidePanel(Unchanged, Unchanged ? "Заказ не изменялся со времени выставления последнего счета" : std::string());
  // A subagency's own user in the agency edition always prices for the subagency.
  bool SubagencyUser = false;
  try {
    if (auto Env = GetVkoEnvironment()) SubagencyUser = !VarIsEmptyValue(Env->GetSubagencyId());
  } catch (const std::exception&) {
    // No customer environment (not logged in as a customer): an operator's user.
  }
  // For such a user the choice is fixed and hidden, and the return skips UpdateCalcFromControls,
  // which would set the choice again from the book.
  if (GetApplicationEnvironmentKind() == 1 && SubagencyUser) {
    eCalcFrom->setCurrentIndex(1);
    lCalcFrom->hide();
    eCalcFrom->hide();
    return;
  }
  UpdateCalcFromControls();
}

void TvkoOrderCalcPriceBox::ShowHidePanel(bool Show, const std::string& Text) {
  gCost->setVisible(!Show);
  gbBottom->setVisible(!Show);
  pHidePanel->setText(QString::fromStdString(Text));
  pHidePanel->setVisible(Show);
  if (Show) pHidePanel->raise();
}

// The updates are bracketed so that the editor's properties report one change and not several.
// EndUpdate has to run on the error path too; otherwise the properties would stay locked in their
// update.
void TvkoOrderCalcPriceBox::SetTariffEditorReadOnly(TgarDBLookupComboBox* Editor, bool ReadOnly, bool ChangeButtons,
                                                    bool DropDownButtonOnly) {
  if (!Editor) return;
  TgarEditProperties* P = Editor->Properties();
  P->BeginUpdate();
  try {
    SetEditorReadOnly(Editor, ReadOnly, ChangeButtons, DropDownButtonOnly);
    UpdateTariffViewButton(Editor);
  } catch (...) {
    P->EndUpdate();
    throw;
  }
  P->EndUpdate();
}

// The second button is shown only while a tariff is chosen. Editors with fewer than two buttons
// are left alone, and an unchanged state returns early so that Changed is not raised for nothing.
void TvkoOrderCalcPriceBox::UpdateTariffViewButton(TgarDBLookupComboBox* Editor) {
  TgarEditProperties* P = Editor ? Editor->Properties() : nullptr;
  if (!P || P->Buttons().size() < 2) return;
  const bool Visible = !VarIsEmptyValue(Editor->EditValue());
  if (P->Buttons()[1].Visible == Visible) return;
  P->ButtonsForUpdate()[1].Visible = Visible;
  P->Changed();
}

void TvkoOrderCalcPriceBox::UpdateTariffControls(bool ReadOnly, bool ShowInitialAndNominal) {
  for (TgarDBLookupComboBox* E : {eInitialTariffId, eNominalTariffId, eSaleTariffId, eDiscountTariffId, eCommissionTariffId})
    SetTariffEditorReadOnly(E, ReadOnly);
  SetVisible({eInitialTariffId, lInitialTariffId, eNominalTariffId, lNominalTariffId}, ShowInitialAndNominal);
}


// Points the one commission editor at the field of the side being priced: CommissionTariffId for
// the touragency, SubagencyCommissionTariffId for the subagency. It does nothing while the choice
// of side is not shown. isVisibleTo is asked and not isVisible, because the latter is false
// whenever the box itself is off screen, for example on another tab.
void TvkoOrderCalcPriceBox::UpdateCommissionBinding() {
  if (NonContractOrder || !eCalcFrom->isVisibleTo(gbBottom)) return;
  const bool Touragency = eCalcFrom->currentData().toInt() == cfTouragency;
  const char* Field = Touragency ? "CommissionTariffId" : "SubagencyCommissionTariffId";
  TDataSource* S = eCommissionTariffId->DataBinding()->DataSource();
  TDataSet* D = S ? S->DataSet() : nullptr;
  // The switch happens only if the bound table has the other field; otherwise the editor keeps
  // showing the one it has.
  if (eCommissionTariffId->DataBinding()->DataField() != Field && D && D->FindField(Field)) {
    eCommissionTariffId->DataBinding()->SetDataField(Field);
    // The other side's tariff shown is no change of the order's tariff.
    FTariffValues[eCommissionTariffId] = eCommissionTariffId->EditValue();
  }
  // The special commission is the touragency's: it goes with the subagency's pricing and comes back.
  if (FSpecCommissionVisibleAtStart) chSpecCommissionTariff->setVisible(Touragency);
  // A checked box that is hidden does not count, so pricing for the subagency goes back to the
  // plain commission editor without unchecking the box. In agent mode neither editor is shown.
  const bool Special = chSpecCommissionTariff->isVisibleTo(gbBottom) && chSpecCommissionTariff->isChecked();
  ShowBound(eSpecCommissionTariffId, Special && !FAgentMode);
  ShowBound(eCommissionTariffId, !Special && !FAgentMode);
}

void TvkoOrderCalcPriceBox::EnableCommands(bool Enable) {
  for (QPushButton* B : {bCalcCost, bDetail, bRecalc}) B->setEnabled(Enable);
  // The schedule button exists for the user only if the owner supplied OnGetReservationDataXML, so
  // that callback has to be set before this runs, which is normally through SetupForOrder.
  bPaymentSchedule->setVisible(static_cast<bool>(OnGetReservationDataXML));
  bPaymentSchedule->setEnabled(Enable);
}

// Compares the new price with the one last shown for this order in this box. The first calculation
// only records it: after 100 nothing is said, a following 120 opens the dialog with 100 and 120,
// and another 120 is silent. A change of currency counts as a change too. Only the first row of
// dsCost is compared. Service orders are compared line by line instead.
void TvkoOrderCalcPriceBox::CheckPriceChanged(const Variant& OrderId) {
  if (VarIsEmptyValue(OrderId) || !dsCost.Active() || dsCost.IsEmpty()) return;
  if (FMode == 104) {
    CheckServiceLinePricesChanged(OrderId);
    return;
  }
  dsCost.First();
  TShownPrice Now{dsCost.FieldByName("SaleTariffValue")->Value(), dsCost.FieldByName(BookField::CurrencyId)->Value(), NowUTC()};
  auto It = FShownPrices.find(OrderId.AsInt64());
  const bool Changed = It != FShownPrices.end() && !(VarSameValues(It->second.Price, Now.Price) &&
                                                     VarSameValues(It->second.CurrencyId, Now.CurrencyId));
  const TShownPrice Before = Changed ? It->second : TShownPrice{};
  // The new price is stored before the dialog opens, so the same change is reported once.
  FShownPrices[OrderId.AsInt64()] = Now;
  if (!Changed) return;
  auto List = std::make_unique<TvkoPriceChangedOrderList>();
  List->Add(PriceChangedItem(OrderId, Variant(UTCTimeToLocalTime(Before.Date)), Variant(UTCTimeToLocalTime(Now.Date)),
                             Now.CurrencyId, Before.Price, Now.Price));
  TvkoPriceChangedOrderList::Execute(std::move(List), this);
}

// Does for each service line what CheckPriceChanged does for an order. It sums the answer's rows
// by line, compares the sums with those kept from the last calculation of this order, and lists
// the lines that differ in one dialog.
void TvkoOrderCalcPriceBox::CheckServiceLinePricesChanged(const Variant& OrderId) {
  if (!dsServiceCost.Active()) return;
  const TDateTime At = NowUTC();
  // The lines of the answer by the service line they price; a line without a price has none.
  std::map<int64_t, TShownPrice> Now;
  std::map<int64_t, bool> Unpriced;
  TgarGridDBDataController* C = gvServiceCost->DataController();
  for (int R = 0; R < C->RecordCount(); ++R) {
    // NumberLine is a number within the request; the line keys kept in FOrderData turn it into the
    // id of the service line. Rows that lead to no id are skipped.
    const std::vector<Variant> Info = GetServiceCalcLineInfo(FOrderData, GridFieldValue(C, R, "NumberLine"));
    if (Info.empty() || VarIsEmptyValue(Info[0])) continue;
    const int64_t Line = Info[0].AsInt64();
    const Variant Price = GridFieldValue(C, R, "SaleTariffValue");
    TShownPrice& P = Now[Line];
    P.Date = At;
    // One unpriced row makes the whole line unpriced. This is only noted here and applied after
    // the loop; setting the price to Null at once would let a later row of the same line start the
    // sum again.
    if (VarIsEmptyValue(Price)) {
      Unpriced[Line] = true;
      continue;
    }
    if (VarIsEmptyValue(P.CurrencyId)) P.CurrencyId = GridFieldValue(C, R, BookField::CurrencyId);
    // A line can have several rows, and 100.00 and 50.00 make 150.00. The raw integers are added,
    // so no rounding creeps in. The line keeps the first currency found among its priced rows.
    P.Price = Variant(Currency::FromRaw((VarIsEmptyValue(P.Price) ? Currency() : P.Price.AsCurrency()).Value + Price.AsCurrency().Value));
  }
  for (const auto& [Line, Missing] : Unpriced)
    if (Missing) Now[Line].Price = Variant::Null();
  std::map<int64_t, TShownPrice>& Before = FShownLinePrices[OrderId.AsInt64()];
  std::vector<std::pair<int64_t, TShownPrice>> Changed;
  // A line absent from the last calculation has nothing to compare with and is not reported. The
  // old values are copied out here because the next statement overwrites them.
  for (const auto& [Line, P] : Now)
    if (auto It = Before.find(Line);
        It != Before.end() && !(VarSameValues(It->second.Price, P.Price) && VarSameValues(It->second.CurrencyId, P.CurrencyId)))
      Changed.emplace_back(Line, It->second);
  // Replaces the whole map, so a line missing from this answer is forgotten and starts afresh if
  // it comes back. It is done before the early returns below, so the memory stays current even
  // when no dialog can be shown.
  Before = Now;
  if (Changed.empty()) return;
  IvkoOrderCalcPriceOwner* O = Owner();
  TpulCustomDataFrame* F = O ? O->GetOwnerDataFrame() : nullptr;
  auto* Orders = F ? dynamic_cast<TpulCustomClientDataSet*>(F->GetDataSet()) : nullptr;
  if (!Orders || !Orders->Active()) return;
  // The order and its lines on cursors of their own: the box keeps its rows (and its edit).
  TvkoClone Order(*Orders);
  if (!Order->Locate(BookField::Id, OrderId, 0)) return;
  TpulCustomClientDataSet* Lines = GetServiceOrderServiceDataSet(*Order.get());
  if (!Lines) return;
  auto List = std::make_unique<TvkoPriceChangedOrderList>();
  for (const auto& [Line, Old] : Changed) {
    // A line that can no longer be found in the order is left out of the list; if that leaves the
    // list empty, no dialog opens.
    if (!Lines->Locate(BookField::Id, Variant(Line), 0)) continue;
    const TShownPrice& New = Now[Line];
    List->Add(std::make_unique<TvkoServiceOrderPriceChangedItem>(
        Variant(UTCTimeToLocalTime(Old.Date)), Variant(UTCTimeToLocalTime(New.Date)),
        VarIsEmptyValue(New.CurrencyId) ? Old.CurrencyId : New.CurrencyId, Old.Price, New.Price, VkcCurrentLanguage(), *Order.get(),
        *Lines));
  }
  if (List->Count() > 0) TvkoPriceChangedOrderList::Execute(std::move(List), this);
}

// Picks the kind of item by the order's mode, so that the dialog can describe a hotel, transport
// or transfer order from its own row. When the owner, the table or the row is missing, or for
// another mode, it falls back to a general item with the box's description.
std::unique_ptr<TvkoCustomOrderPriceChangedItem> TvkoOrderCalcPriceBox::PriceChangedItem(const Variant& OrderId, const Variant& OldDate,
                                                                                       const Variant& NewDate, const Variant& CurrencyId,
                                                                                       const Variant& OldPrice, const Variant& NewPrice) {
  IvkoOrderCalcPriceOwner* O = Owner();
  TpulCustomDataFrame* F = O ? O->GetOwnerDataFrame() : nullptr;
  auto* Orders = F ? dynamic_cast<TpulCustomClientDataSet*>(F->GetDataSet()) : nullptr;
  if (Orders && Orders->Active() && (FMode == 101 || FMode == 102 || FMode == 103)) {
    // The order's row on a cursor of its own: the box keeps its row (and its edit).
    TvkoClone C(*Orders);
    if (C->Locate(BookField::Id, OrderId, 0)) {
      const TpulLanguageId Language = VkcCurrentLanguage();
      if (FMode == 101)
        return TvkoAbodeOrderPriceChangedItem::CreateFromDataSet(OldDate, NewDate, CurrencyId, OldPrice, NewPrice, Language, *C.get());
      if (FMode == 103)
        return std::make_unique<TvkoTransferOrderPriceChangedItem>(OldDate, NewDate, CurrencyId, OldPrice, NewPrice, Language, *C.get());
      // A round trip's return leg is the row its outbound names.
      const TvkoTranspLegValues Out = TvkoTranspOrderPriceChangedItem::LegOf(*C.get());
      TvkoTranspLegValues Back;
      TField* BackField = C->FindField(BookField::BackTranspOrderId);
      const Variant BackId = BackField ? BackField->Value() : Variant::Null();
      // Locate moves the same cursor on to the return leg, so the outbound values had to be copied
      // into Out beforehand. If the return row is not found, Back keeps its empty defaults.
      if (!VarIsEmptyValue(BackId) && C->Locate(BookField::Id, BackId, 0)) Back = TvkoTranspOrderPriceChangedItem::LegOf(*C.get());
      return std::make_unique<TvkoTranspOrderPriceChangedItem>(OldDate, NewDate, CurrencyId, OldPrice, NewPrice, Language, Out, Back);
    }
  }
  // An order whose row is not at hand: the box's description.
  const int32_t ServiceType = FMode == 101 ? 1 : FMode == 102 ? 2 : FMode == 103 ? 3 : FMode == 104 ? 100 : 104;
  return std::make_unique<TvkoOrderPriceChangedItem>(ServiceType, OldDate, NewDate, CurrencyId, OldPrice, NewPrice, FDescription);
}

void TvkoOrderCalcPriceBox::ShowPaymentSchedule() {
  TvkoPaymentScheduleParams P;
  P.ReservationDataXML = OnGetReservationDataXML ? OnGetReservationDataXML() : std::u16string();
  // The price is the calculation's total in its (first) currency; without one the schedule says so.
  if (dsCost.Active() && !dsCost.IsEmpty()) {
    dsCost.First();
    P.Sum = dsCost.FieldByName("SaleTariffValue")->Value();
    P.CurrencyId = dsCost.FieldByName(BookField::CurrencyId)->Value();
  }
  P.TouragencyContractId = BookValue(BookField::TouragencyContractId);
  ShowPaymentScheduleDialog(P, this);
}

// The special tariffs are the user's choice, each from the tariffs of its kind (discounts 1003,
// commissions 1001); the plain ones stay the server's, and their lists too offer only their kind
// (their value still shows whatever tariff the server set). The lists are made once the tariff
// lookup opens: at construction, or else at the first binding to an order.
void TvkoOrderCalcPriceBox::AttachTariffKindLists() {
  for (TgarDBLookupComboBox* E : {eSpecDiscountTariffId, eSpecCommissionTariffId, eDiscountTariffId, eCommissionTariffId}) {
    // Each editor is fitted once; the set makes repeated calls cheap and keeps them from stacking
    // up lists.
    if (FKindListed.count(E)) continue;
    TpulCustomClientDataSet* T = FindVkcLookup("cdsCommonTariffLookup");
    if (T && !T->Active()) {
      try {
        T->Open();
      } catch (const std::exception&) {
        // Leaves without an error and without marking the editor as done. SetTariffDataSource
        // calls this method again, so a lookup that could not be opened gets another try then.
        return;
      }
    }
    if (!T || !T->Active() || !T->FindField(BookField::TariffType)) return;
    auto* Kind = new TpulClientDataSet;
    // The clone has its own cursor and filter over the lookup's rows, so narrowing it to one
    // tariff kind does not narrow the shared lookup for its other users.
    Kind->CloneCursor(T, true);
    std::string Filter = "TariffType = ";
    Filter += E == eSpecDiscountTariffId || E == eDiscountTariffId ? "1003" : "1001";
    Kind->SetFilter(Filter);
    Kind->SetFiltered(true);
    auto* List = new TDataSource;
    List->SetDataSet(Kind);
    // The data source is deleted before the clone it points to.
    QObject::connect(E, &QObject::destroyed, [List, Kind] {
      delete List;
      delete Kind;
    });
    // A special editor gets the filtered list as its only list. A plain one gets it for the
    // drop-down alone, so its value is still looked up in the full list and shows a tariff of
    // another kind too.
    if (E == eSpecDiscountTariffId || E == eSpecCommissionTariffId)
      E->GetProperties()->SetListSource(List);
    else
      E->GetProperties()->SetDropDownListSource(List);
    FKindListed.insert(E);
  }
}

// Binds each tariff editor to the order's table if that has the field. Only the plain discount and
// commission may fall back to the book's table. It also puts the field name back, which
// UpdateCommissionBinding may have switched to the subagency's field for the previous order.
void TvkoOrderCalcPriceBox::SetTariffDataSource(TDataSource* Source, TDataSource* BookSource) {
  AttachTariffKindLists();
  // A tariff neither the order's table nor the book carries leaves its editor unbound and hidden.
  TDataSet* D = Source ? Source->DataSet() : nullptr;
  TDataSet* B = BookSource ? BookSource->DataSet() : nullptr;
  for (auto* E : TariffEditors()) {
    // The field name is the object name without its first letter: eSaleTariffId gives
    // SaleTariffId. Renaming an editor's object would therefore break its binding.
    const std::string Field = E->objectName().mid(1).toStdString();
    E->DataBinding()->SetDataField(Field);
    TDataSource* S = D && D->FindField(Field) ? Source : nullptr;
    if (!S && B && B->FindField(Field) && (E == eDiscountTariffId || E == eCommissionTariffId)) S = BookSource;
    E->DataBinding()->SetDataSource(S);
    if (!S) E->hide();
    // The value shown right after binding is recorded as the known one, so that showing it again
    // does not pass for a change in TariffChanged.
    FTariffValues[E] = E->EditValue();
  }
}

// Sorts out why an editor has a new value. While the row is being edited it is a change of the
// order, which reloads tariffs and, for a special tariff, tells the owner. Otherwise the editor
// merely shows another row, and only the check box of a special tariff has to follow.
void TvkoOrderCalcPriceBox::TariffChanged(TgarDBLookupComboBox* Editor) {
  // The editors also show their field anew on every change of the row: only a new value counts.
  Variant& Last = FTariffValues[Editor];
  if (VarSameValues(Last, Editor->EditValue())) return;
  // Stored before anything else is done, so a nested notification with the same value ends at the
  // test above.
  Last = Editor->EditValue();
  UpdateTariffViewButton(Editor);
  TDataSource* S = Editor->DataBinding()->DataSource();
  TDataSet* D = S ? S->DataSet() : nullptr;
  const bool Editing = D && (D->State() == dsEdit || D->State() == dsInsert);
  if (Editor == eDiscountTariffId || Editor == eCommissionTariffId) {
    // The book's tariff list learns the tariff the order now names.
    if (Editing) RequestTariffReloadById(this, Editor->EditValue());
    // After a new discount tariff has been set in an order being edited, the plain editor is made
    // read-only again.
    if (Editing && Editor == eDiscountTariffId) SetTariffEditorReadOnly(Editor, true);
    return;
  }
  if (!Editing) {
    // An order shown: its special tariffs decide the boxes.
    QCheckBox* Box = Editor == eSpecDiscountTariffId ? chSpecDiscountTariff : chSpecCommissionTariff;
    const bool Has = !VarIsEmptyValue(Editor->EditValue());
    // setChecked raises toggled but not clicked, so the editors are swapped and the tariff just
    // read from the row is not cleared.
    if (Box->isChecked() != Has) Box->setChecked(Has);
    return;
  }
  std::vector<int32_t> Ids;
  // Both special tariffs are sent whichever of them changed, commission first; an empty one goes
  // as 0.
  for (TgarDBLookupComboBox* E : {eSpecCommissionTariffId, eSpecDiscountTariffId})
    Ids.push_back(VarToIntDef(E->EditValue(), 0));
  RequestTariffReloadByIds(this, Ids, 1);
  if (OnSpecTariffChanged) OnSpecTariffChanged(Editor == eSpecDiscountTariffId);
}

void TvkoOrderCalcPriceBox::UpdateSpecTariffChecks() {
  // A special tariff shows in place of the plain one while the order has one; the boxes follow.
  const bool SpecDiscount = !VarIsEmptyValue(eSpecDiscountTariffId->EditValue());
  const bool SpecCommission = !VarIsEmptyValue(eSpecCommissionTariffId->EditValue());
  chSpecDiscountTariff->setChecked(SpecDiscount);
  chSpecCommissionTariff->setChecked(SpecCommission);
  // Called outright because setChecked emits nothing when the state stays the same. Going from one
  // order without a special tariff to another would otherwise leave the editors as the last
  // binding left them.
  SpecTariffToggled(true);
  SpecTariffToggled(false);
}

// A callback set by the owner takes the place of the program's own privilege check.
bool TvkoOrderCalcPriceBox::HasRight(const std::string& Name) const {
  return OnHasRight ? OnHasRight(Name) : HasVkoReferenceBookPrivilege(Name, 1);
}

// Shows either the special or the plain editor of a pair, and through ShowBound only one that has
// a data source. In agent mode it leaves the editors alone, so checking a box cannot bring them
// up.
void TvkoOrderCalcPriceBox::SpecTariffToggled(bool Discount) {
  if (FAgentMode) return;
  if (Discount) {
    const bool On = chSpecDiscountTariff->isChecked();
    ShowBound(eSpecDiscountTariffId, On);
    ShowBound(eDiscountTariffId, !On);
  } else {
    // A commission box that is not shown counts as unchecked, whatever its state.
    const bool On = chSpecCommissionTariff->isChecked() && chSpecCommissionTariff->isVisibleTo(gbBottom);
    ShowBound(eSpecCommissionTariffId, On);
    ShowBound(eCommissionTariffId, !On);
  }
}

void TvkoOrderCalcPriceBox::SpecTariffClicked(bool Discount) {
  // Checking or unchecking by hand empties the special tariff; a checked box then asks for one.
  TgarDBLookupComboBox* E = Discount ? eSpecDiscountTariffId : eSpecCommissionTariffId;
  TDataSource* Source = E->DataBinding()->DataSource();
  TDataSet* D = Source ? Source->DataSet() : nullptr;
  TField* F = D && D->Active() && !D->IsEmpty() ? D->FindField(Discount ? "SpecDiscountTariffId" : "SpecCommissionTariffId")
                                               : nullptr;
  if (!F) return;
  auto* FrameSource = dynamic_cast<TpulFrameDataSource*>(Source);
  TpulCustomDataFrame* Frame = FrameSource ? FrameSource->ParentFrame() : nullptr;
  try {
    // A row inside a frame is put into edit mode through the frame, so that the frame knows of the
    // edit; if the frame declines, the field is not cleared. A bare data set is edited directly,
    // and the comma expression makes that branch true.
    if (Frame ? (Frame->IsEditing() || Frame->Edit()) : (D->Edit(), true)) F->Clear();
  } catch (const std::exception& Ex) {
    ShowError(Ex.what());
  }
  // Runs after a failed clearing as well, so the editors shown match the box in either case.
  SpecTariffToggled(Discount);
}

// Returns the first complaint about a checked special tariff left empty, discount before
// commission, or an empty text when there is none. It also moves the focus to the editor
// concerned, if that is on screen. A commission box that is hidden is reported as such to the
// rule.
std::string TvkoOrderCalcPriceBox::RequiredSpecTariffMessage() {
  // The order is edited while its frame is (its row may be posted meanwhile, as a calculation does).
  auto Editing = [](TgarDBLookupComboBox* E) {
    TDataSource* S = E->DataBinding()->DataSource();
    TDataSet* D = S ? S->DataSet() : nullptr;
    if (!D) return false;
    if (auto* F = dynamic_cast<TpulFrameDataSource*>(S); F && F->ParentFrame()) return F->ParentFrame()->IsEditing();
    return D->State() == dsEdit || D->State() == dsInsert;
  };
  for (bool Discount : {true, false}) {
    TgarDBLookupComboBox* E = Discount ? eSpecDiscountTariffId : eSpecCommissionTariffId;
    QCheckBox* Box = Discount ? chSpecDiscountTariff : chSpecCommissionTariff;
    const std::string Message = RequiredSpecTariffError(Editing(E), Box->isChecked(),
                                                        Discount || Box->isVisibleTo(gbBottom), E->EditValue());
    if (!Message.empty()) {
      if (E->isVisible()) E->setFocus();
      return Message;
    }
  }
  return {};
}

// The kind is read from the editor's object name: one that contains "Discount" is offered discount
// tariffs, and any other editor, or none at all, is treated as a commission one.
bool TvkoOrderCalcPriceBox::IsTariffRowOffered(const TgarDBLookupComboBox* Editor, const Variant& TariffType) {
  const std::string Name = Editor ? Editor->objectName().toStdString() : std::string();
  return IsTariffOffered(Name.find("Discount") != std::string::npos, TariffType);
}

// Collects the user's rights and the state of the book, lets PriceBoxAccess decide, and applies
// the result. The supplier's columns and editors are only ever hidden here and not shown again.
// The five plain tariff editors become read-only whatever the rights are; the rights affect the
// special boxes and the special commission editor.
void TvkoOrderCalcPriceBox::ApplyAccessRights() {
  TvkoPriceBoxAccess A;
  A.AgentMode = FAgentMode;
  A.MayNominalCost = HasRight("asoOrderNominalCost");
  A.MayDiscountTariff = HasRight("asoOrderDiscountTariff");
  A.MayCommissionTariff = HasRight("asoOrderBookCommissionTariff");
  TpulCustomDataFrame* BookFrame = FAccess ? FAccess->GetOrderBookDataFrame() : nullptr;
  A.BookOpen = BookFrame && BookFrame->GetDataSet() && BookFrame->GetDataSet()->Active();
  A.HasTouragency = !VarIsEmptyValue(BookValue(BookField::TouragencyId));
  const TvkoPriceBoxAccessResult R = PriceBoxAccess(A);
  // Without the nominal right (or for an agent) the supplier's side of the price is not shown.
  if (R.HideNominal)
    for (TgarGridDBTableView* V : {gvCost, gvServiceCost})
      for (const char* Field : {"NominalTariffValue", "SupplierPenaltyValue", "InitialTariffValue"})
        if (TgarGridColumn* C = V->DataController()->ColumnByFieldName(Field)) V->SetColumnVisible(C, false);
  if (R.HideNominal) SetVisible({eInitialTariffId, lInitialTariffId, eNominalTariffId, lNominalTariffId}, false);
  for (TgarDBLookupComboBox* E : {eDiscountTariffId, eCommissionTariffId, eInitialTariffId, eSaleTariffId, eNominalTariffId})
    SetTariffEditorReadOnly(E, true);
  chSpecDiscountTariff->setEnabled(!R.SpecDiscountCheckReadOnly);
  chSpecCommissionTariff->setEnabled(!R.SpecCommissionCheckReadOnly);
  eSpecCommissionTariffId->Properties()->SetReadOnly(R.SpecCommissionEditorReadOnly);
}

// Feeds the book's state and the present look of the controls to CalcFromLayout and applies the
// layout it returns. UpdateCommissionBinding comes last because it returns at once unless
// eCalcFrom is already visible.
void TvkoOrderCalcPriceBox::UpdateCalcFromControls() {
  TvkoCalcFromInput In;
  In.HasSubagency = !VarIsEmptyValue(BookValue(BookField::SubagencyId));
  In.NonContractOrder = NonContractOrder;
  In.AgentMode = FAgentMode;
  In.SpecCommissionChecked = chSpecCommissionTariff->isChecked();
  In.SpecCommissionCheckVisible = !chSpecCommissionTariff->isHidden();
  const TvkoCalcFromLayout L = CalcFromLayout(In);
  eCalcFrom->setCurrentIndex(L.CalcFrom == 2 ? 1 : 0);
  lCalcFrom->setVisible(L.CalcFromVisible);
  eCalcFrom->setVisible(L.CalcFromVisible);
  // A non-contract order takes only the choice of side from the layout; its commission controls
  // are left as they are.
  if (NonContractOrder) return;
  chSpecCommissionTariff->setVisible(L.SpecCommissionCheckVisible && FSpecCommissionVisibleAtStart);
  ShowBound(eSpecCommissionTariffId, L.SpecCommissionEditorVisible);
  ShowBound(eCommissionTariffId, L.CommissionEditorVisible);
  UpdateCommissionBinding();
}

void TvkoOrderCalcPriceBox::SetConversion(const Variant& CurrencyId, const Variant& ExchangeRuleId, TDateTime Date) {
  eCurrency->SetEditValue(CurrencyId);
  eConvertationRuleId->SetEditValue(ExchangeRuleId);
  eDate->SetEditValue(Variant(Date));
}

void TvkoOrderCalcPriceBox::ShowError(const std::string& Message) {
  if (OnShowError)
    OnShowError(Message);
  else
    ::ShowError(Message);
}

void TvkoOrderCalcPriceBox::CalcCostClick(bool Details) {
  IvkoOrderCalcPriceOwner* O = Owner();
  if (!O) return;
  Variant LineKeys, Request;
  try {
    // A refusal by the owner or an empty request ends the click without a message; only an
    // exception is reported.
    if (!O->BuildOrderCalcRequest(LineKeys, Request) || VarIsEmptyValue(Request)) return;
  } catch (const std::exception& E) {
    ShowError(E.what());
    return;
  }
  // The server call takes an array of requests, so the single one is wrapped. CalcFrom 0 then
  // keeps the side chosen in the box, and the false flag takes the special commission from the
  // editor and not from the order's row.
  Variant Requests = VarArrayOf({Request});
  RequestOrderPriceCalculation(Requests, LineKeys, 0, false, Details);
}

// Completes every request with what the box and the book know, calls the server and shows the
// answer. With TakeFromOrderRows each order's special commission comes from its own row, as the
// book's totals need; without it the editor's value is used. Errors are shown and turned into
// false, except EAbort, which passes through to the caller.
bool TvkoOrderCalcPriceBox::RequestOrderPriceCalculation(Variant& Requests, const Variant& LineKeys, int32_t CalcFrom,
                                                         bool TakeFromOrderRows, bool Details) {
  // Only the two known sides move the selection; another value, such as 0, leaves the user's
  // choice.
  if (CalcFrom == cfTouragency || CalcFrom == cfSubagency) eCalcFrom->setCurrentIndex(CalcFrom - 1);
  Variant CustomerCurrency, ExchangeRule;
  if (FExchangeRule) FExchangeRule->GetExchangeRuleParams(CustomerCurrency, ExchangeRule);
  TvkoCalcRequestCompletion C;
  C.CalcFrom = eCalcFrom->currentData().toInt();
  C.ExchangeRuleId = ExchangeRule;
  C.BookCommissionTariffId = BookValue(BookField::CommissionTariffId);
  C.BookSubagencyCommissionTariffId = BookValue(BookField::SubagencyCommissionTariffId);
  C.BookTouragencyId = BookValue(BookField::TouragencyId);
  if (VarIsArray(Requests)) {
    for (int32_t I = VarArrayLowBound(Requests, 1); I <= VarArrayHighBound(Requests, 1); ++I) {
      TvkoOrderCalcParams P;
      UnpackOrderCalcParams(VarArrayGet(Requests, {I}), P);
      // C is reused for all requests, so this value has to be reset; otherwise an order without a
      // special commission would inherit that of the order before it.
      C.SpecCommissionTariffId = Variant::Null();
      if (TakeFromOrderRows && FAccess) {
        TpulCustomDataFrame* F = nullptr;
        // The order type names the table that holds the order's row; an unknown type leaves the
        // special commission Null.
        switch (P[cpOrderType].AsInteger()) {
          case 101: F = FAccess->GetAbodeOrderDataFrame(); break;
          case 102: F = FAccess->GetTranspOrderDataFrame(); break;
          case 103: F = FAccess->GetTransferOrderDataFrame(); break;
          case 104: F = FAccess->GetServiceOrderDataFrame(); break;
          case 105: F = FAccess->GetCustomOrderDataFrame(); break;
          default: break;
        }
        if (F && F->GetDataSet()->Active() && F->GetDataSet()->FindField(BookField::SpecCommissionTariffId))
          C.SpecCommissionTariffId = F->GetDataSet()->Lookup(BookField::Id, P[cpId], "SpecCommissionTariffId");
      } else if (!TakeFromOrderRows) {
        C.SpecCommissionTariffId = eSpecCommissionTariffId->EditValue();
      }
      CompleteOrderCalcRequest(P, C);
      // P is an unpacked copy, so the completed request has to be packed and put back into the
      // array.
      VarArrayPut(Requests, PackOrderCalcParams(P), {I});
    }
  }
  bool Result = false;
  try {
    // The answer comes back in the last argument, which is why the arguments are a named vector
    // that is read after the call.
    std::vector<Variant> Args = {Variant(), Requests, Variant(int32_t(Details ? 1 : 0)), Variant()};
    CallOrderBookModule(protOrderBook::CalculatePrices, Args);
    ApplyCalculationResult(Args[3], Details ? 1 : 0, LineKeys);
    Result = true;
    // The price is compared only after a totals calculation of a single order. For a whole book
    // (mode 400) or several requests there is no one order to remember a price for.
    if (!Details && FMode != 400 && VarIsArray(Requests) && VarArrayElementCount(Requests) == 1) {
      TvkoOrderCalcParams P;
      UnpackOrderCalcParams(VarArrayGet(Requests, {VarArrayLowBound(Requests, 1)}), P);
      CheckPriceChanged(P[cpId]);
    }
  } catch (const EAbort&) {
    throw;
  } catch (const std::exception& E) {
    // Shown in both modes: a details request that failed must not open on stale rows silently.
    ShowError(E.what());
  }
  try {
    // A details answer that did not come opens no dialog on the rows of an earlier one.
    if (Details) {
      if (Result) ShowCalcDetails();
    } else {
      // Runs after a failed calculation too, on whatever rows are loaded. Passing false means that
      // an empty currency, date or rule leaves the footers blank and raises no error.
      UpdateCostTotals(false);
    }
  } catch (const EAbort&) {
    throw;
  } catch (const std::exception& E) {
    ShowError(E.what());
  }
  return Result;
}

// Loads the answer: mode 0 fills the totals and the per-service set, any other mode the three sets
// of the details dialog. The line keys are stored first because DescribeServiceLines needs them to
// name the lines.
void TvkoOrderCalcPriceBox::ApplyCalculationResult(const Variant& Answer, int32_t Mode, const Variant& LineKeys) {
  FOrderData = LineKeys;
  // The answer must have at least two elements: bounds 0 to 1 pass, 0 to 0 throw. The test comes
  // before any data set is closed, so a bad answer leaves the shown prices in place.
  if (!VarIsArray(Answer) || VarArrayHighBound(Answer, 1) - VarArrayLowBound(Answer, 1) < 1)
    throw Exception("Неверный ответ сервера на запрос расчета стоимости");
  const int32_t Low = VarArrayLowBound(Answer, 1);
  if (Mode == 0) {
    dsCost.Close();
    dsServiceCost.Close();
    dsCost.SetData(VarArrayGet(Answer, {Low}));
    dsServiceCost.SetData(VarArrayGet(Answer, {Low + 1}));
    dsCost.Open();
    dsServiceCost.Open();
    // The texts must exist before the columns are fitted, since the widths are measured on them.
    DescribeServiceLines();
    for (TgarGridDBTableView* V : {gvCost, gvServiceCost}) {
      V->FitColumnsToTexts();
      V->horizontalScrollBar()->setValue(0);
    }
    // With a failed line found the groups stay open and the line keeps the focus; collapsing would
    // hide it again.
    if (LocateErrorLine()) return;
    gvServiceCost->CollapseAllRows();
  } else {
    dsDetailSrvCost.Close();
    dsMonthCost.Close();
    dsExtCost.Close();
    // The same packet is loaded into two data sets, which gives the details dialog two independent
    // sets of the same rows.
    dsExtCost.SetData(VarArrayGet(Answer, {Low}));
    dsDetailSrvCost.SetData(VarArrayGet(Answer, {Low}));
    dsMonthCost.SetData(VarArrayGet(Answer, {Low + 1}));
    dsExtCost.Open();
    dsDetailSrvCost.Open();
    dsMonthCost.Open();
  }
}

// Stops at the first failed line, opens the services tab on it and shows one message, however many
// lines failed. The result tells the caller not to collapse the groups.
bool TvkoOrderCalcPriceBox::LocateErrorLine() {
  TgarGridDBDataController* C = gvServiceCost->DataController();
  for (int R = 0; R < C->RecordCount(); ++R) {
    bool Error = IsErrorCode(GridFieldValue(C, R, "IsErrorNoPrice"));
    // A missing initial price alone does not make a line an error here, although IsFailedLine does
    // count it when choosing the line's description.
    for (const char* Code : NoPriceCodes)
      if (std::string(Code) != "IsInitialNoPrice") Error = Error || IsErrorCode(GridFieldValue(C, R, Code));
    if (!Error) continue;
    gCost->setCurrentWidget(gvServiceCost);
    // The record may sit in a collapsed group, so the groups are opened before it is focused.
    gvServiceCost->ExpandAllRows();
    gvServiceCost->FocusRecord(R);
    // A failed row without a currency is a failed calculation; one that has a currency is reported
    // as lacking its exchange rate.
    ShowError(VarIsEmptyValue(GridFieldValue(C, R, BookField::CurrencyId)) ? "Ошибка расчета!" : "Не найден курс валюты");
    return true;
  }
  return false;
}

void TvkoOrderCalcPriceBox::DescribeServiceLines() {
  FLineTexts.clear();
  if (!dsServiceCost.Active()) return;
  TvkoOrderDetailDescriptionParams Short;
  Short.Language = VkcCurrentLanguage();
  if (TpulCustomDataFrame* F = FAccess ? FAccess->GetNonstandardServiceDataFrame() : nullptr)
    Short.NonstandardServices = dynamic_cast<TpulCustomClientDataSet*>(F->GetDataSet());
  Short.SingleLine = true;
  TvkoOrderDetailDescriptionParams Long = Short;
  Long.SingleLine = false;
  Long.FullNames = true;
  Long.NoTruncation = true;
  // The loop moves the cursor the grid is attached to, so notifications are held back meanwhile.
  // They have to be switched on again on the error path as well, or the grid would stop following
  // its data.
  dsServiceCost.DisableControls();
  try {
    for (dsServiceCost.First(); !dsServiceCost.Eof(); dsServiceCost.Next()) {
      const bool Failed = IsFailedLine([this](const char* Code) { return FieldValueOrNull(dsServiceCost, Code); });
      const auto Key = std::make_pair(int64_t(VarToIntOrZero(FieldValueOrNull(dsServiceCost, "NumberLine"))), Failed);
      if (FLineTexts.count(Key)) continue;
      TLineTexts& T = FLineTexts[Key];
      T.Long = BuildCalcLineDescription(dsServiceCost, FOrderData, nullptr, Failed, Long);
      T.Short = BuildCalcLineDescription(dsServiceCost, FOrderData, nullptr, Failed, Short);
    }
    dsServiceCost.First();
  } catch (...) {
    dsServiceCost.EnableControls();
    throw;
  }
  dsServiceCost.EnableControls();
}

// The failed flag must be worked out exactly as in DescribeServiceLines, or the lookup would miss
// the text stored there.
std::string TvkoOrderCalcPriceBox::LineText(const TgarGridDBDataController* C, int R, bool Long) const {
  const Variant NumberLine = GridFieldValue(C, R, "NumberLine");
  const bool Failed = IsFailedLine([C, R](const char* Code) { return GridFieldValue(C, R, Code); });
  const auto It = FLineTexts.find(std::make_pair(int64_t(VarToIntOrZero(NumberLine)), Failed));
  const std::string Text = It == FLineTexts.end() ? std::string() : Long ? It->second.Long : It->second.Short;
  // A line of a kind that has no description keeps its number.
  return Text.empty() ? VarToStr(NumberLine) : Text;
}

// Drops the prices, their texts and the footers. The prices remembered for comparison are kept, so
// a change is still noticed at the next calculation after a clearing.
void TvkoOrderCalcPriceBox::ClearCost() {
  FLineTexts.clear();
  dsCost.Close();
  dsServiceCost.Close();
  FFootersShown = false;
  gvServiceCost->SetGroupFootersHidden(true);
  gvCost->viewport()->update();
  gvServiceCost->viewport()->update();
}

// Fetches the rates from each currency in the totals to the box's currency and stores them in
// dsRate. It returns false, after a warning, when a needed rate is missing, and the caller then
// shows no footers. Without rows there is nothing to convert and the result is true.
bool TvkoOrderCalcPriceBox::LoadExchangeRates() {
  if (!dsCost.Active() || dsCost.RecordCount() == 0) return true;
  const int32_t N = dsCost.RecordCount();
  // The array runs from 0 to N, with the currencies from index 1 on and slot 0 left empty: three
  // rows make an array of four.
  Variant Ids = VarArrayCreate({0, N}, varVariant);
  TgarGridDBDataController* C = gvCost->DataController();
  for (int32_t I = 0; I < N && I < C->RecordCount(); ++I) VarArrayPut(Ids, GridFieldValue(C, I, BookField::CurrencyId), {I + 1});
  const int32_t Box = VarIsEmptyValue(eCurrency->EditValue()) ? 0 : eCurrency->EditValue().AsInteger();
  const int32_t Rule = VarIsEmptyValue(eConvertationRuleId->EditValue()) ? 0 : eConvertationRuleId->EditValue().AsInteger();
  const TDateTime Date(VarIsEmptyValue(eDate->EditValue()) ? 0.0 : eDate->EditValue().AsDouble());
  Variant Answer;
  if (OrderCalcRatesHook())
    Answer = OrderCalcRatesHook()(Ids, Box, Rule, Date);
  else
    RequestCurrencyRates(Ids, Box, Rule, Date, Answer);
  // The table is created once and from then on only emptied. It also stays active after a failure,
  // which SummaryText takes as the sign that amounts are to be converted.
  if (!dsRate.Active()) {
    dsRate.FieldDefs().Clear();
    dsRate.FieldDefs().Add("SrcCurrencyId", ftInteger);
    dsRate.FieldDefs().Add("DstCurrencyId", ftInteger);
    dsRate.FieldDefs().Add("Rate", ftCurrency);
    dsRate.CreateDataSet();
  }
  dsRate.EmptyDataSet();
  // The first element of the answer is skipped; the ones after it hold source currency, target
  // currency and rate, in that order.
  if (VarIsArray(Answer))
    for (int32_t K = VarArrayLowBound(Answer, 1) + 1; K <= VarArrayHighBound(Answer, 1); ++K) {
      const Variant Row = VarArrayGet(Answer, {K});
      if (!VarIsArray(Row)) continue;
      const int32_t L = VarArrayLowBound(Row, 1);
      dsRate.Append();
      dsRate.FieldByName("SrcCurrencyId")->SetValue(VarArrayGet(Row, {L}));
      dsRate.FieldByName("DstCurrencyId")->SetValue(VarArrayGet(Row, {L + 1}));
      const Variant Rate = VarArrayGet(Row, {L + 2});
      // A missing rate is stored as Null and not as 0, which is what the check below looks for.
      dsRate.FieldByName("Rate")->SetValue(VarIsEmptyValue(Rate) ? Variant::Null() : Variant(Rate.AsCurrency()));
      dsRate.Post();
    }
  for (dsRate.First(); !dsRate.Eof(); dsRate.Next()) {
    if (!dsRate.FieldByName("Rate")->IsNull()) continue;
    const Variant Src = dsRate.FieldByName("SrcCurrencyId")->Value(), Dst = dsRate.FieldByName("DstCurrencyId")->Value();
    // A pair with an empty or zero currency needs no rate and is passed over. The first real pair
    // without one ends the check, so the user sees a single warning.
    if (VarToIntDef(Src, 0) != 0 && VarToIntDef(Dst, 0) != 0) {
      ShowWarning(FormatExchangeRateNotFound(Src, Dst, eConvertationRuleId->EditValue()));
      return false;
    }
  }
  return true;
}

// Looks up the rate by the pair of source currency and box currency and converts with the target
// currency's rounding. A pair without a rate yields zero. The const_cast is there because the data
// set's lookup is not a const method.
Currency TvkoOrderCalcPriceBox::ToBoxCurrency(const Variant& CurrencyId, Currency Amount) const {
  const Variant Box = eCurrency->EditValue();
  Variant Rate;
  auto& Rates = const_cast<TpulClientDataSet&>(dsRate);
  if (!Rates.LookupValues("SrcCurrencyId;DstCurrencyId", VarArrayOf({CurrencyId, Box}), "Rate", 0, Rate) ||
      VarIsEmptyValue(Rate))
    return Currency();
  int8_t Digits = -2;
  if (TgarClientDataSource* L = CommonLookup("cdsCurrencyLookup")) Digits = GetCurrencyRoundingDigit(*L, Box);
  return ConvertAmount(Amount, Rate.AsCurrency(), Digits);
}

// Sums one column over the given records, or over all of the view's when Records is null, and
// formats it in the box's currency. Each amount is converted on its own before it is added,
// because the rows can be in different currencies. An asterisk is added to the commission if any
// row counted has one still to be agreed.
std::string TvkoOrderCalcPriceBox::SummaryText(TgarGridDBTableView* View, TpulClientDataSet& Data,
                                               const std::string& Field, const std::vector<int>* Records) const {
  if (!Data.Active()) return {};
  TgarGridDBDataController* C = View->DataController();
  const bool Derived = Field == "DiscountValue" || Field == "CommissionValue";
  TvkoFooterSum Sum;
  bool Agreed = false;
  std::vector<int> All;
  if (!Records) {
    for (int R = 0; R < C->RecordCount(); ++R) All.push_back(R);
    Records = &All;
  }
  for (int R : *Records) {
    Variant V = RecordValue(C, R, Field);
    // Empty amounts are skipped, not counted as zero, so a column without a single amount can give
    // a blank footer.
    if (VarIsEmptyValue(V)) continue;
    if (dsRate.Active()) V = Variant(ToBoxCurrency(GridFieldValue(C, R, BookField::CurrencyId), V.AsCurrency()));
    const bool RowAgreed = vko_fields::IsTrue(GridFieldValue(C, R, "SubagencyCommissionAsAgreed"));
    Agreed = Agreed || RowAgreed;
    // Tells the sum whether a derived amount really has its discount or commission behind it. A
    // row without one has a blank cell, by the same rules as in BuildViews.
    bool Comparable = true;
    if (Field == "DiscountValue") Comparable = !VarIsEmptyValue(GridFieldValue(C, R, "DiscountTariffValue"));
    if (Field == "CommissionValue") Comparable = RowAgreed || !VarIsEmptyValue(GridFieldValue(C, R, "CommissionTariffValue"));
    Sum.Add(V, Derived, Comparable);
  }
  if (!Sum.Shown()) return {};
  std::string Text = MoneyText(Variant(Sum.Value), eCurrency->EditValue());
  if (Field == "CommissionValue" && Agreed) Text += "*";
  return Text;
}

// Hides the footers first, so each early return leaves them hidden and no old sum stands beside
// new rows. They come back only when there are prices, all three editors are filled and every
// needed rate was found.
void TvkoOrderCalcPriceBox::UpdateCostTotals(bool Required) {
  FFootersShown = false;
  gvCost->viewport()->update();
  gvServiceCost->SetGroupFootersHidden(true);
  if (!dsCost.Active() || dsCost.IsEmpty()) return;
  struct {
    TgarCustomEdit* Edit;
  } Editors[] = {{eCurrency}, {eDate}, {eConvertationRuleId}};
  for (auto& E : Editors)
    if (VarIsEmptyValue(E.Edit->EditValue())) {
      // Required separates the two callers: after a calculation an empty editor is passed over
      // quietly, while on the user's own recalculation it is focused and reported.
      if (!Required) return;
      E.Edit->setFocus();
      throw Exception("Поле не может быть пустым");
    }
  if (!LoadExchangeRates()) return;
  FFootersShown = true;
  gvServiceCost->SetGroupFootersHidden(false);
  for (TgarGridDBTableView* V : {gvCost, gvServiceCost}) {
    V->viewport()->update();
    if (V->Footer()) V->Footer()->update();
  }
}

// Gives the sum the footer shows, for callers outside the painting. For the currency column it
// returns the currency's id, where the painted footer shows its name.
std::string TvkoOrderCalcPriceBox::FooterText(TgarGridDBTableView* View, const std::string& FieldName) const {
  if (!FFootersShown) return {};
  if (FieldName == BookField::CurrencyId) return VarToStr(eCurrency->EditValue());
  return SummaryText(View, View == gvCost ? const_cast<TpulClientDataSet&>(dsCost) : const_cast<TpulClientDataSet&>(dsServiceCost),
                     FieldName);
}

// Goes through the visible columns only, so a hidden column gives an empty text, as does a name
// that matches none. The search ends at the first missing index or after 64 columns.
std::string TvkoOrderCalcPriceBox::ServiceCellText(int RecordIndex, const std::string& FieldName) const {
  for (int I = 0; I < 64; ++I) {
    TgarGridColumn* C = gvServiceCost->ColumnAtVisibleIndex(I);
    if (!C) break;
    if (C->Name == "gvServiceCost" + FieldName && C->OnGetDisplayText)
      return C->OnGetDisplayText(gvServiceCost->DataController(), RecordIndex);
  }
  return {};
}

// The dialog is created on the first request and then reused. It was given the addresses of the
// detail data sets, which ApplyCalculationResult has already refilled, so later it needs only the
// new line keys and a reload. Its caption and description are set at creation.
void TvkoOrderCalcPriceBox::ShowCalcDetails() {
  if (!FDetailsDialog) {
    FDetailsDialog = new TvkoOrderCalcPriceDialog(this);
    const std::string Caption = FMode == 400 ? "Детали расчета стоимости итого по заявке № %s" : "Детали расчета стоимости заказа № %s";
    std::string Text = Caption;
    // Each caption must contain "%s": without it find returns npos and replace throws
    // std::out_of_range.
    Text.replace(Text.find("%s"), 2, VarToStr(FCaptionNumber));
    const Variant OrderType = FMode >= 101 && FMode <= 105 ? Variant(FMode) : Variant::Null();
    FDetailsDialog->Setup(0, FAccess, nullptr, OrderType, Text, FDescription, &dsDetailSrvCost, &dsExtCost, &dsMonthCost,
                          FOrderData, !FAgentMode, FAgentMode);
  } else {
    FDetailsDialog->SetLineKeys(FOrderData);
    FDetailsDialog->Reload();
  }
  FDetailsDialog->ShowDialog();
}

void TvkoOrderCalcPriceBox::CloseDetailsDialog() {
  if (FDetailsDialog) {
    FDetailsDialog->close();
    delete FDetailsDialog.data();
  }
}

// ---- the order book editor's totals page -------------------------------------------------------------------

namespace {

// The whole book in a price box of its own on the editor's totals page.
class TvkoOrderBookTotalPrice : public IvkoOrderBookTotalPrice {
public:
  // The parent widget owns the price box and the editor has a life of its own, so both are held by
  // QPointer, which turns null when its object is destroyed. The methods that use them check for
  // that first.
  TvkoOrderBookTotalPrice(TvkoOrderBookEditFrame& Editor, QWidget* Parent) : FEditor(&Editor), FBox(new TvkoOrderCalcPriceBox(Parent)) {
    FBox->setObjectName("bxCalcPrice");
  }
  QWidget* Widget() override { return FBox; }
  void ClearCost() override {
    if (FBox) FBox->ClearCost();
  }
  bool Calculate(Variant& Requests, const Variant& LineInfo, int32_t CalcFrom, bool Details) override {
    if (!FBox || !FEditor) return false;
    const std::shared_ptr<IInterface> Book = FEditor->BookInterface();
    std::shared_ptr<IvkoOrderBookExchangeRuleParam> Rule;
    try {
      Rule = GetOrderBookExchangeRuleParam(Book);
    } catch (const std::exception&) {
      // A book without the exchange rule's interface converts with the rule the box shows.
    }
    // Set on every calculation and before SetupForOrder, which reads the book's currency, rule and
    // tariffs through this access.
    FBox->SetOwnerInterfaces(GetOrderBookDataFrameAccess(Book), Rule);
    TDataSet* Row = FEditor->Book().BookFrame().GetDataSet();
    const Variant Number = Row ? Row->FieldByName(BookField::DocNumber)->Value() : Variant::Null();
    // Mode 400 stands for the whole book: it selects the caption of the details dialog and
    // switches the price comparison off. ClearFirst is false, so the earlier totals stay on screen
    // until the new answer arrives.
    FBox->SetupForOrder(400, Number, "Заявка № " + VarToStr(Number), false, false, true);
    // Each order's own special commission tariff is taken from its row.
    return FBox->RequestOrderPriceCalculation(Requests, LineInfo, CalcFrom, true, Details);
  }

private:
  QPointer<TvkoOrderBookEditFrame> FEditor;
  QPointer<TvkoOrderCalcPriceBox> FBox;
};

}  // namespace

// Sets or clears the one hook by which the editor creates its totals page, so the editor does not
// depend on this box. Each call of the hook makes a new object with a box of its own.
void InstallOrderBookTotalPrice(bool Install) {
  if (!Install) {
    TvkoOrderBookEditFrame::TotalPriceHook() = nullptr;
    return;
  }
  TvkoOrderBookEditFrame::TotalPriceHook() = [](TvkoOrderBookEditFrame& Editor, QWidget* Parent) {
    return std::unique_ptr<IvkoOrderBookTotalPrice>(std::make_unique<TvkoOrderBookTotalPrice>(Editor, Parent));
  };
}
