/*
 * Shows how a price was calculated: calculation rows grouped by service line, the day rows behind
 * the focused one, and the amounts per month. Setup takes datasets that stay the caller's, and
 * Reload scans them into key sets, line texts and totals before it filters them in place. Two
 * clones give the tariff tab its own cursors over the same rows. FCalcView says which pair the two
 * upper grids read, and one splitter holding both grids moves between the two tabs. A change of
 * focus filters the day rows again and chooses their columns anew. The scan has to come first,
 * because the filters and the cell texts read what it collected.
 */
#include "orders/boxes/vkoOrderCalcPriceDlg.h"

#include <QHBoxLayout>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <climits>

#include "clientdata/pulDBClient.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/grid/garGridFieldValue.h"
#include "framework/garAppFramework.h"
#include "framework/ui/garDocOpen.h"
#include "orders/model/vkoOrderBookIntf.h"
#include "orders/model/vkoOrderBookTexts.h"
#include "orders/model/vkoOrderDetailTexts.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "clientdata/pulDataFrame.h"
#include "runtime/pulFormat.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcDisplayTexts.h"
#include "tourism/common/vkcMoneyValues.h"
#include "tourism/ui/vkcGridStyles.h"
#include "tourism/common/vkcNameTexts.h"
#include "tourism/common/vkcTextUtils.h"
#include "tourism/cards/vkcSPOViewFrm.h"
#include "tourism/ui/vkcComponentData.h"
#include "tourism/ui/vkcHyperLinks.h"
#include "tourism/ui/vkcLookupItems.h"
#include "controls/grid/garCustomEdit.h"
#include "controls/grid/garEditProperties.h"

namespace {

// Both styles live as long as the program, so the style handlers can hand out their addresses.
const TgarContentStyle srWarning{0xFF7A4B00, 0xFFFFF2C2};
const TgarContentStyle srWrong{0xFFB00000, 0xFFFFD8D8};

// A null result leaves the cell its ordinary look, so a code that is neither a warning nor wrong
// needs no style of its own.
const TgarContentStyle* NoPriceStyle(const Variant& Code) {
  switch (GetNoPriceStyle(Code)) {
    case TvkoNoPriceStyle::Warning: return &srWarning;
    case TvkoNoPriceStyle::Wrong: return &srWrong;
    default: return nullptr;
  }
}

// A field the packet does not carry reads the same as an empty one. The scans and filters rely on
// this, since the answers need not have the same columns; fields fetched with FieldByName instead
// are required.
Variant FieldOrNull(TDataSet& D, const char* Name) {
  TField* F = D.FindField(Name);
  return F ? F->Value() : Variant::Null();
}

int32_t IntOf(const Variant& V, int32_t Default = 0) { return VarToIntDef(V, Default); }

// The empty test comes first, so a missing flag counts as false and is not converted to a boolean.
bool IsTrueValue(const Variant& V) { return !VarIsEmptyValue(V) && V.AsBoolean(); }

// When the currency formatter throws, the amount is still shown as a bare number without its
// currency. An empty amount gives an empty text, which callers use to tell "no amount" from zero.
std::string Money(const Variant& V, const Variant& Currency) {
  if (VarIsEmptyValue(V)) return {};
  try {
    return FormatMoneyText(V, Currency, false, false);
  } catch (const std::exception&) {
    return CurrToStr(V.AsCurrency());
  }
}

// Without an open currency list, or when reading the name fails, the id itself is shown; an empty
// id gives an empty text.
std::string CurrencyName(const Variant& CurrencyId) {
  TpulCustomClientDataSet* L = FindVkcLookup("cdsCurrencyLookup");
  if (!L || !L->Active() || VarIsEmptyValue(CurrencyId)) return VarIsEmptyValue(CurrencyId) ? std::string() : VarToStr(CurrencyId);
  try {
    // The server's currencies name themselves in several languages.
    return GetReferenceRecordDisplayName(*L, CurrencyId, VkcCurrentLanguage(), true,
                                         L->FindField("Name_multilanguage") ? "Name_multilanguage" : "Name");
  } catch (const std::exception&) {
    return VarToStr(CurrencyId);
  }
}

// Every column as wide as its caption and the texts it shows (hidden ones too: a row may show
// them); the first shown column also makes room for the group rows' indentation.
void FitColumns(TgarGridDBTableView* V, int MaxWidth, bool FitGroupRows = false) {
  // Sections are shown first: a section shown again takes back its old width.
  V->SyncHeader();
  TgarGridDBDataController* C = V->DataController();
  const QFontMetrics Cells(V->font());
  const QFontMetrics Head(V->header()->font());
  // At most 200 records are measured to bound the work on long answers. A wider text further down
  // does not widen its column.
  const int Rows = std::min(C->RecordCount(), 200);
  bool First = true;
  for (int L = 0; L < C->ColumnCount(); ++L) {
    TgarGridColumn* Col = C->Column(L);
    // A grouping column keeps its width: its values are written in the group rows, which are
    // measured further down.
    if (Col->GroupIndex >= 0) continue;
    int W = Head.horizontalAdvance(QString::fromStdString(Col->EffectiveCaption())) + 30;
    int Cap = MaxWidth;
    for (int R = 0; R < Rows; ++R) W = std::max(W, Cells.horizontalAdvance(QString::fromStdString(C->GetDisplayText(R, Col))) + 14);
    // With an indentation of 20 and one grouping column, the first shown column gets 20 * (1 + 1)
    // = 40 pixels on top of its text width.
    if (First && Col->Visible) {
      W += V->indentation() * (C->GroupColumnCount() + 1);
      First = false;
      // Without group fitting the first column is finished here and must skip the rest of the loop
      // body, which assumes the group rows were measured.
      if (!FitGroupRows) {
        Col->Width = std::min(W, Cap);
        continue;
      }
      // The group rows write their texts (in bold) in this column too: a column of texts makes room
      // for them (a column of numbers would push its neighbours away).
      QFont Bold = V->font();
      Bold.setBold(true);
      const QFontMetrics Groups(Bold);
      // Walks the group rows level by level through the model. A std::function is needed because
      // the lambda calls itself for nested groups.
      std::function<void(const QModelIndex&, int)> Measure = [&](const QModelIndex& Parent, int Level) {
        for (int R = 0; R < std::min(C->rowCount(Parent), 200); ++R) {
          const QModelIndex I = C->index(R, 0, Parent);
          if (C->RowKind(I) != rkGroup) continue;
          // A group at level 0 is charged one indentation, at level 1 two, plus 24 pixels for the
          // expand mark and margins.
          W = std::max(W, Groups.horizontalAdvance(I.data().toString()) + V->indentation() * (Level + 1) + 24);
          Measure(I, Level + 1);
        }
      };
      Measure(QModelIndex(), 0);
      // Group texts may be wider than the caller's limit, so the limit rises to at least 900: a
      // MaxWidth of 360 becomes 900, and 1200 stays 1200.
      Cap = std::max(MaxWidth, 900);
    }
    Col->Width = std::min(W, Cap);
  }
  V->SyncHeader();
}

// A money value packet's text as its cell shows it.
std::string PacketText(const Variant& Packet) {
  // Unlike Money, a packet that cannot be formatted gives an empty text, since it has no single
  // number to fall back on.
  if (VarIsEmptyValue(Packet)) return {};
  try {
    return FormatMoneyValueText(Packet, false, false, "");
  } catch (const std::exception&) {
    return {};
  }
}

// The session's repository item of that name; nullptr without one.
TgarEditRepositoryItem* RepositoryItem(const char* Name) {
  TvkcCommonRepository* R = FindVkcRepository();
  return R ? R->FindItem(Name) : nullptr;
}

// A row of the day rows' dataset is a day's row; the line's own rows have no day.
bool IsDayRow(TDataSet& D) {
  // Without a DateDay field this answers true while HasDay answers false, so the two are not
  // opposites. In such a dataset the day filter turns no row away for lack of a day, and the
  // calculation filter takes no row for a day row.
  TField* Day = D.FindField("DateDay");
  return !Day || !Day->IsNull();
}

// A row of the calculation rows' dataset with a day is one of the day rows the packet also holds.
bool HasDay(TDataSet& D) {
  TField* Day = D.FindField("DateDay");
  return Day && !Day->IsNull();
}

// An empty Field makes an unbound column whose value comes from OnGetUnboundValue. Name must stay
// unique within the view and unchanged, because the mode and visibility code finds columns by it.
TgarGridColumn* Col(TgarGridDBTableView* V, const char* Field, const std::string& Name, const char* Caption, int Width,
                    bool Visible = true) {
  TgarGridColumn* C = V->AddColumn(Field, Name);
  C->Caption = Caption;
  C->Width = Width;
  C->Visible = Visible;
  return C;
}

}  // namespace

// One hook shared by all dialogs, created on first use. While it is set, OpenSpecialOffer calls it
// and opens no document.
TvkoOrderCalcPriceDialog::TSpecialOfferHook& TvkoOrderCalcPriceDialog::SpecialOfferHook() {
  static TSpecialOfferHook Hook;
  return Hook;
}

TvkoOrderCalcPriceDialog::TvkoOrderCalcPriceDialog(QWidget* Parent)
    : QDialog(Parent),
      FCostByTariff(std::make_unique<TpulClientDataSet>()),
      FDayCostByTariff(std::make_unique<TpulClientDataSet>()),
      FCalcSource(std::make_unique<TDataSource>()),
      FDaySource(std::make_unique<TDataSource>()),
      FMonthSource(std::make_unique<TDataSource>()) {
  setObjectName("vkoOrderCalcPriceDialog");
  setWindowTitle("Детали расчета стоимости");
  setMinimumSize(600, 420);
  resize(1000, 600);
  auto* L = new QVBoxLayout(this);
  auto* pDescr = new QWidget(this);
  pDescr->setObjectName("pDescr");
  auto* DL = new QVBoxLayout(pDescr);
  DL->setContentsMargins(0, 0, 0, 0);
  lDescription = new QLabel(pDescr);
  lDescription->setObjectName("lDescription");
  lDescription->setWordWrap(true);
  DL->addWidget(lDescription);
  L->addWidget(pDescr);
  gCost = new QTabWidget(this);
  gCost->setObjectName("gCost");
  FCalcPage = new QWidget(gCost);
  FCalcPage->setObjectName("tsCalc");
  (new QVBoxLayout(FCalcPage))->setContentsMargins(0, 0, 0, 0);
  // The splitter carries both grids and starts on the calculation page; LevelChanged moves it to
  // the tariff page and back, so there is one pair of grids for two tabs.
  FSplit = new QSplitter(Qt::Vertical, FCalcPage);
  FCalcPage->layout()->addWidget(FSplit);
  gvCost = new TgarGridDBTableView(FSplit);
  gvCost->setObjectName("gvCost");
  gvDayCost = new TgarGridDBTableView(FSplit);
  gvDayCost->setObjectName("gvDayCost");
  gvMonthCost = new TgarGridDBTableView(gCost);
  gvMonthCost->setObjectName("gvMonthCost");
  FTariffPage = new QWidget(gCost);
  FTariffPage->setObjectName("tsByTariff");
  (new QVBoxLayout(FTariffPage))->setContentsMargins(0, 0, 0, 0);
  gCost->addTab(FCalcPage, "Расчет");
  gCost->addTab(gvMonthCost, "По месяцам");
  gCost->addTab(FTariffPage, "По тарифу");
  // Hidden until Reload finds rows with a negative ResultMode, which are shown on that tab.
  gCost->setTabVisible(TariffTab(), false);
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
  // Connected after the tabs are added, because QTabWidget reports a new current index when it
  // gets its first tab, and LevelChanged would then run before the columns exist.
  connect(gCost, &QTabWidget::currentChanged, this, [this](int Index) { LevelChanged(Index); });
  BuildColumns();
  connect(gvCost, &TgarGridDBTableView::FocusedRecordChanged, this, [this](int) { FilterDayRows(); });
  FLinks = new TvkcGridHyperLinkManager(
      gvDayCost,
      [this](TgarGridDBTableView* V, int R, const TgarGridColumn* C) {
        // The link test repeats the conditions OpenSpecialOffer checks: no links in agent mode or
        // on a row without SPOId. Change both together, or a link may be shown that does nothing
        // when clicked.
        return !FAgentMode && C && C->Name == "gvDayCostSPONumber" && !VarIsEmptyValue(GridFieldValue(V->DataController(), R, "SPOId"));
      },
      [this](TgarGridDBTableView*, int R, const TgarGridColumn*) { OpenSpecialOffer(R); });
}

// The views let go of their sources first, because the sources and clones are members and die
// before the child widgets do. The caller's datasets are held as plain pointers, so they must
// still exist at this point.
TvkoOrderCalcPriceDialog::~TvkoOrderCalcPriceDialog() {
  gvCost->DataController()->SetDataSource(nullptr);
  gvDayCost->DataController()->SetDataSource(nullptr);
  gvMonthCost->DataController()->SetDataSource(nullptr);
  // The calculation filter captures this dialog, and the caller's dataset may live on after it; a
  // filter left in place would be called with a dead pointer.
  for (TpulClientDataSet* D : {FCalc, FDay, FMonth, FCostByTariff.get(), FDayCostByTariff.get()})
    if (D) D->SetOnFilterRecord(nullptr);
}

// Runs once, from the constructor. The handlers set here read the dialog's members when a cell is
// drawn, so Setup and Reload can change the data without building the columns again.
void TvkoOrderCalcPriceDialog::BuildColumns() {
  for (auto* V : {gvCost, gvDayCost, gvMonthCost}) {
    V->OptionsData.Editing = false;
    V->OptionsData.Inserting = false;
    V->OptionsData.Deleting = false;
  }
  // The calculation rows: grouped by their line, named by its short text (the long one as hint).
  // A group row writes in the view's first column: the tariff column comes first.
  TgarGridColumn* Tariff = Col(gvCost, "TariffId", "gvCostTariffId", " ", 420);
  Tariff->Alignment = int(Qt::AlignLeft | Qt::AlignVCenter);
  // The whole text is composed in TariffCellText from several fields and the month totals; the
  // column's own value, the tariff id, is not shown.
  Tariff->OnGetDisplayText = [this](const TgarGridDBDataController*, int R) { return TariffCellText(R); };
  Tariff->OnGetContentStyle = [](const TgarGridDBDataController* C, int R, const TgarGridColumn*) {
    return NoPriceStyle(GridFieldValue(C, R, "IsErrorNoPrice"));
  };
  TgarGridColumn* Line = Col(gvCost, "NumberLine", "gvCostNumberLine", "Услуга", 200);
  Line->OnGetDisplayText = [this](const TgarGridDBDataController* C, int R) {
    return GetLineText(GridFieldValue(C, R, "NumberLine"), false);
  };
  Line->OnGetHint = [this](const TgarGridDBDataController* C, int R) { return GetLineText(GridFieldValue(C, R, "NumberLine"), true); };
  Col(gvCost, "Quantity", "gvCostQuantity", "Количество", 90);
  Col(gvCost, "OrderType", "gvCostOrderType", "OrderType", 60, false);
  Col(gvCost, "TariffKind", "gvCostTariffKind", "TariffKind", 60, false);
  // Hidden, yet needed: it gives the order of the rows within a line's group.
  TgarGridColumn* KindSort = Col(gvCost, "TariffKindSort", "gvCostTariffKindSort", "TariffKindSort", 60, false);
  Col(gvCost, "TariffNumberLine", "gvCostTariffNumberLine", "TariffNumberLine", 60, false);
  Col(gvCost, "CurrencyId", "gvCostCurrencyId", "Валюта", 70, false);
  Col(gvCost, "IsErrorNoPrice", "gvCostIsErrorNoPrice", "Цена не найдена", 70, false);
  Col(gvCost, "ResultMode", "gvCostResultMode", "ResultMode", 60, false);
  Col(gvCost, "SubagencyCommissionAsAgreed", "gvCostSubagencyCommissionAsAgreed", "SubagencyCommissionAsAgreed", 60, false);
  TgarGridColumn* Name = Col(gvCost, "", "gvCostNameNumberLine", "Услуга", 200, false);
  Name->OnGetUnboundValue = [this](TgarGridDBDataController* C, int R) {
    return Variant(GetLineText(GridFieldValue(C, R, "NumberLine"), false));
  };
  TgarGridColumn* NameHint = Col(gvCost, "", "gvCostNameNumberLineHint", "Услуга", 200, false);
  NameHint->OnGetUnboundValue = [this](TgarGridDBDataController* C, int R) {
    return Variant(GetLineText(GridFieldValue(C, R, "NumberLine"), true));
  };
  TgarGridColumn* IsError = Col(gvCost, "", "gvCostIsError", "gvCostIsError", 40, false);
  // Holds the code ErrorCodeOf works out, which can differ from the row's own IsErrorNoPrice.
  IsError->OnGetUnboundValue = [this](TgarGridDBDataController*, int R) { return ErrorCodeOf(R); };
  // The line column becomes the grouping, so its display text heads the group and its cells are no
  // longer drawn as a column.
  gvCost->DataController()->GroupBy(Line, 0);
  gvCost->DataController()->SortBy(KindSort, soAscending);

  // The day rows of the focused calculation row.
  auto DayValue = [](const TgarGridDBDataController* C, int R, const char* F) { return GridFieldValue(C, R, F); };
  // Rows of tariff kind 10 are struck out. A missing kind reads as -1 and so is not mistaken for
  // it.
  auto Struck = [](const TgarGridDBDataController* C, int R, const TgarGridColumn*) -> const TgarContentStyle* {
    return IntOf(GridFieldValue(C, R, "TariffKind"), -1) == 10 ? &VkcStyles().srInactiveStrikeOut : nullptr;
  };
  Col(gvDayCost, "DateDay", "gvDayCostDateDay", "Дата", 90);
  Col(gvDayCost, "CalcOnDate", "gvDayCostCalcOnDate", "Расчет по дате", 110, false);
  Col(gvDayCost, "SPONumber", "gvDayCostSPONumber", "СПО", 80);
  TgarGridColumn* Start = Col(gvDayCost, "", "gvDayCost_Price_StartValue", "Исходная цена", 130);
  Start->OnGetUnboundValue = [DayValue](TgarGridDBDataController* C, int R) {
    return BuildAbsoluteMoneyValuePacket(DayValue(C, R, "StartValue"), DayValue(C, R, "CurrencyId"));
  };
  Start->OnGetDisplayText = [DayValue](const TgarGridDBDataController* C, int R) {
    // A value of 1 means the price rests on the initial tariff, so a note replaces the amount even
    // when StartValue is filled.
    if (IntOf(DayValue(C, R, "IsCalculateByInitialTariff")) == 1) return std::string("(По исходной цене)");
    return PacketText(BuildAbsoluteMoneyValuePacket(DayValue(C, R, "StartValue"), DayValue(C, R, "CurrencyId")));
  };
  // The base line: an absolute price, or an amount added to the base, with its percent.
  auto BasePacket = [DayValue](const TgarGridDBDataController* C, int R) {
    // With Value 50 and IsAddValue set, the packet gets (Null, 50, percent, currency): an amount
    // on top of the base. Without the flag it gets (50, Null, percent, currency): a price of its
    // own.
    const Variant Value = DayValue(C, R, "Value"), Percent = DayValue(C, R, "PercentValue"), Cur = DayValue(C, R, "CurrencyId");
    if (IsTrueValue(DayValue(C, R, "IsAddValue"))) return BuildMoneyValuePacket(Variant::Null(), Value, Percent, Cur);
    return BuildMoneyValuePacket(Value, Variant::Null(), Percent, Cur);
  };
  // Its popup: an amount added to the base is a price change, an amount of its own or a percent a
  // commission's value.
  auto BaseItem = [DayValue](const TgarGridDBDataController* C, int R) {
    return RepositoryItem(IsTrueValue(DayValue(C, R, "IsAddValue")) ? "erPricePopupEdit" : "erCommissionPopupEdit");
  };
  TgarGridColumn* Base = Col(gvDayCost, "", "gvDayCost_Price_Value", "Базовая строка", 130);
  Base->OnGetUnboundValue = [BasePacket](TgarGridDBDataController* C, int R) { return BasePacket(C, R); };
  // The cell uses the same repository item as its popup, so both word the value alike. Without the
  // item in the session the packet's general text is shown.
  Base->OnGetDisplayText = [BasePacket, BaseItem](const TgarGridDBDataController* C, int R) {
    const TgarEditRepositoryItem* I = BaseItem(C, R);
    return I ? I->Properties()->GetDisplayText(BasePacket(C, R)) : PacketText(BasePacket(C, R));
  };
  auto DerivedPacket = [DayValue](const TgarGridDBDataController* C, int R) {
    return BuildMoneyValuePacket(Variant::Null(), DayValue(C, R, "Value2"), DayValue(C, R, "PercentValue2"),
                                 DayValue(C, R, "CurrencyId"));
  };
  TgarGridColumn* Derived = Col(gvDayCost, "", "gvDayCost_Price_Value2", "Производная строка", 140);
  Derived->OnGetUnboundValue = [DerivedPacket](TgarGridDBDataController* C, int R) { return DerivedPacket(C, R); };
  Derived->OnGetDisplayText = [DerivedPacket](const TgarGridDBDataController* C, int R) { return PacketText(DerivedPacket(C, R)); };
  // The common change: a change of the base's percent, or a percent of its own.
  auto CommonItem = [DayValue](const TgarGridDBDataController* C, int R) {
    return RepositoryItem(IsTrueValue(DayValue(C, R, "IsAddValue")) ? "erPercentChangeValue" : "erPercentValue");
  };
  TgarGridColumn* Common = Col(gvDayCost, "", "gvDayCostCommonPercentValue", "Общее изменение цены", 150);
  Common->OnGetUnboundValue = [DayValue](TgarGridDBDataController* C, int R) { return DayValue(C, R, "CommonPercentValue"); };
  Common->OnGetDisplayText = [DayValue, CommonItem](const TgarGridDBDataController* C, int R) {
    const Variant V = DayValue(C, R, "CommonPercentValue");
    // Formats by the record's own item, so a change and a plain percent look different; without
    // the item the bare number is shown.
    if (const TgarEditRepositoryItem* I = CommonItem(C, R)) return I->Properties()->GetDisplayText(V);
    return VarIsEmptyValue(V) ? std::string() : VarToStr(V);
  };
  Col(gvDayCost, "PrepayPercentValue", "gvDayCostPrepayPercentValue", "Предоплата", 90, false);
  Col(gvDayCost, "OrderAmount", "gvDayCostOrderAmount", "Количество", 90);
  TgarGridColumn* Result = Col(gvDayCost, "", "gvDayCost_Price_ResultValue", "Результат", 130);
  Result->OnGetUnboundValue = [DayValue](TgarGridDBDataController* C, int R) {
    return BuildAbsoluteMoneyValuePacket(DayValue(C, R, "ResultValue"), DayValue(C, R, "CurrencyId"));
  };
  Result->OnGetDisplayText = [DayValue](const TgarGridDBDataController* C, int R) {
    const Variant Code = DayValue(C, R, "IsErrorNoPrice");
    // The error is tested before the empty value. In the other order a day without a price would
    // be shown as free of charge.
    if (IntOf(Code) != 0) return GetPriceCalcErrorText(Code);
    const Variant V = DayValue(C, R, "ResultValue");
    if (VarIsEmptyValue(V)) return std::string("Бесплатно");
    return Money(V, DayValue(C, R, "CurrencyId"));
  };
  TgarGridColumn* Invoice = Col(gvDayCost, "InvoiceValue", "gvDayCostInvoiceValue", "В валюте счета", 130, false);
  Invoice->OnGetDisplayText = [DayValue](const TgarGridDBDataController* C, int R) {
    // The amount is formatted in the invoice currency of its own row, not in CurrencyId, which
    // belongs to ResultValue.
    const Variant V = DayValue(C, R, "InvoiceValue"), Cur = DayValue(C, R, "InvoiceCurrenctId");
    if (VarIsEmptyValue(V)) return std::string();
    try {
      return FormatMoneyText(V, Cur, true, false);
    } catch (const std::exception&) {
      return CurrToStr(V.AsCurrency());
    }
  };
  TgarGridColumn* Rate = Col(gvDayCost, "", "gvDayCostRate", "Курс валюты", 100, false);
  Rate->OnGetUnboundValue = [DayValue](TgarGridDBDataController* C, int R) {
    const Currency Invoice = VarToCurrOrZero(DayValue(C, R, "InvoiceValue")), Res = VarToCurrOrZero(DayValue(C, R, "ResultValue"));
    // A missing or zero amount on either side gives a rate of 0 and avoids a division by zero.
    // Otherwise an invoice value of 1500 for a result of 20 gives 1500 / 20 = 75.
    if (Invoice == Currency() || Res == Currency()) return Variant(0.0);
    return Variant(Invoice.ToDouble() / Res.ToDouble());
  };
  Col(gvDayCost, "BaseTariffKind", "gvDayCostBaseTariffKind", "Базовый тариф", 90, false);
  // Gives the columns their strike-out in one place, after they are all added; a day column added
  // below this loop would miss it. The date column is left plain.
  for (int I = 0; I < gvDayCost->DataController()->ColumnCount(); ++I) {
    TgarGridColumn* C = gvDayCost->DataController()->Column(I);
    if (C->Name == "gvDayCostDateDay") continue;
    if (C == Result) {
      C->OnGetContentStyle = [Struck](const TgarGridDBDataController* Ctl, int R, const TgarGridColumn* Column) -> const TgarContentStyle* {
        // The strike-out wins over the error colour, so a struck row stays struck even when it
        // carries an error code.
        if (const TgarContentStyle* S = Struck(Ctl, R, Column)) return S;
        return IntOf(GridFieldValue(Ctl, R, "IsErrorNoPrice")) != 0 ? &srWrong : nullptr;
      };
    } else {
      C->OnGetContentStyle = Struck;
    }
  }
  // Sorted by day because UpdateDayColumns reads the first and the last shown row to decide what
  // to show.
  gvDayCost->DataController()->SortBy(gvDayCost->DataController()->ColumnByName("gvDayCostDateDay"), soAscending);

  // The months: by line, then by month. The quantity, shown in every mode, comes first for the
  // group rows' texts.
  Col(gvMonthCost, "Quantity", "gvMonthCostQuantity", "Количество", 90);
  TgarGridColumn* MonthLine = Col(gvMonthCost, "NumberLine", "gvMonthCostNumberLine", "Услуга", 200);
  MonthLine->OnGetDisplayText = [this](const TgarGridDBDataController* C, int R) {
    return GetLineText(GridFieldValue(C, R, "NumberLine"), false);
  };
  MonthLine->OnGetHint = [this](const TgarGridDBDataController* C, int R) {
    return GetLineText(GridFieldValue(C, R, "NumberLine"), true);
  };
  TgarGridColumn* Month = Col(gvMonthCost, "FirstDayOfMonth", "gvMonthCostFirstDayOfMonth", "Месяц", 90);
  Month->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) {
    const Variant V = GridFieldValue(C, R, "FirstDayOfMonth");
    if (VarIsEmptyValue(V)) return std::string();
    return FormatCalcMonthText(FormatSettings().ShortDateFormat, V.AsDouble());
  };
  TgarGridColumn* Cur = Col(gvMonthCost, "CurrencyId", "gvMonthCostCurrencyId", "Валюта", 70);
  Cur->OnGetDisplayText = [](const TgarGridDBDataController* C, int R) { return CurrencyName(GridFieldValue(C, R, "CurrencyId")); };
  Cur->Alignment = int(Qt::AlignLeft | Qt::AlignVCenter);
  struct TMoneyColumn {
    const char* Field;
    const char* Caption;
    bool Visible;
  };
  // Visible is the starting state; ApplyModeColumns later shows or hides some of these by name.
  // The column name is "gvMonthCost" plus the field, so renaming a field here breaks that lookup.
  const TMoneyColumn Amounts[] = {{"SaleTariffValue", "Стоимость", true},           {"DiscountTariffValue", "Скидка", false},
                                  {"DiscountValue", "Со скидкой", true},            {"CommissionTariffValue", "Комиссия", false},
                                  {"CommissionValue", "С комиссией", true},         {"CustomerPenaltyValue", "Штраф покупателю", true},
                                  {"InitialTariffValue", "Исходная", true},         {"NominalTariffValue", "Номинальная", true},
                                  {"SupplierPenaltyValue", "Штраф поставщику", true}};
  for (const TMoneyColumn& A : Amounts) {
    TgarGridColumn* C = Col(gvMonthCost, A.Field, std::string("gvMonthCost") + A.Field, A.Caption, 120, A.Visible);
    const std::string F = A.Field;
    const bool Agreed = F == "CommissionValue";
    C->OnGetDisplayText = [F, Agreed](const TgarGridDBDataController* Ctl, int R) {
      std::string Text = Money(GridFieldValue(Ctl, R, F.c_str()), GridFieldValue(Ctl, R, "CurrencyId"));
      // A commission that is still to be agreed gets an asterisk, 100 becoming 100*, and the hint
      // explains it. An empty amount stays empty, so no lone asterisk appears.
      if (Agreed && !Text.empty() && IsTrueValue(GridFieldValue(Ctl, R, "SubagencyCommissionAsAgreed"))) Text += "*";
      return Text;
    };
    if (Agreed)
      C->OnGetHint = [](const TgarGridDBDataController* Ctl, int R) {
        return IsTrueValue(GridFieldValue(Ctl, R, "SubagencyCommissionAsAgreed"))
                   ? std::string("Окончательно величина должна быть согласованна с поставщиком")
                   : std::string();
      };
  }
  Col(gvMonthCost, "IsErrorNoPrice", "gvMonthCostIsErrorNoPrice", "Цена не найдена", 60, false);
  Col(gvMonthCost, "ResultMode", "gvMonthCostResultMode", "ResultMode", 60, false);
  Col(gvMonthCost, "SubagencyCommissionAsAgreed", "gvMonthCostSubagencyCommissionAsAgreed", "SubagencyCommissionAsAgreed", 60, false);
  // The second argument is the grouping level: the line outside, the month inside it.
  gvMonthCost->DataController()->GroupBy(MonthLine, 0);
  gvMonthCost->DataController()->GroupBy(Month, 1);
  // The dialog shows an answer of the server and changes none of it: no cell is edited. The two
  // price cells open their popups to show a price's parts; what a popup gives back is dropped.
  for (TgarGridDBTableView* V : {gvCost, gvDayCost, gvMonthCost})
    for (int I = 0; I < V->DataController()->ColumnCount(); ++I) V->DataController()->Column(I)->Editing = false;
  for (TgarGridColumn* C : {Base, Common}) C->OnSetUnboundValue = [](TgarGridDBDataController*, int, const Variant&) {};
  // Both popups of a cell are editors of one class: the record's item gives the one it opens.
  gvDayCost->OnInitEdit = [BaseName = Base->Name, CommonName = Common->Name, BaseItem, CommonItem](
                              TgarGridDBTableView* V, const TgarGridColumn* Column, TgarCustomEdit* Edit, int Record) {
    // Chosen per record, because IsAddValue can differ from day to day within one column. The
    // columns are compared by name, and any other column keeps the editor it has.
    TgarEditRepositoryItem* Item = Column->Name == BaseName     ? BaseItem(V->DataController(), Record)
                                   : Column->Name == CommonName ? CommonItem(V->DataController(), Record)
                                                                : nullptr;
    if (Item) Edit->SetRepositoryItem(Item);
  };
}

// Can be called again for a new answer. The three datasets are not owned and must outlive their
// use here. The mode and flags are stored before ApplyModeColumns and Reload, which read them.
void TvkoOrderCalcPriceDialog::Setup(int32_t Mode, std::shared_ptr<IvkoOrderBookDataFrameAccess> DataFrameAccess,
                                     std::shared_ptr<IvkoCDSLookup> CDSLookup, const Variant& OrderType,
                                     const std::string& Caption, const std::string& Description, TpulClientDataSet* CalcRows,
                                     TpulClientDataSet* DayRows, TpulClientDataSet* MonthRows, const Variant& LineKeys,
                                     bool ShowNominal, bool AgentMode) {
  FMode = Mode;
  FAgentMode = AgentMode;
  FAccess = std::move(DataFrameAccess);
  FLookup = std::move(CDSLookup);
  FShowNominal = ShowNominal;
  FLineKeys = LineKeys;
  FOrderType = OrderType;
  FCalcView = true;
  FHasTariffOnlyRows = false;
  FCalc = CalcRows;
  FDay = DayRows;
  FMonth = MonthRows;
  // The month source is set once here, unlike the other two, because the month tab has no second
  // level to switch to.
  FMonthSource->SetDataSet(FMonth);
  setWindowTitle(QString::fromStdString(Caption));
  lDescription->setText(QString::fromStdString(Description.empty() ? Caption : Description));
  // Order type 103 has no month tab. An empty order type leaves the tab as it was.
  if (!VarIsEmptyValue(OrderType)) gCost->setTabVisible(MonthTab(), IntOf(OrderType) != 103);
  ApplyModeColumns();
  // The price cells open their popups where the session has them.
  for (const auto& [Name, ItemName] : {std::pair{"gvDayCost_Price_Value", "erCommissionPopupEdit"},
                                       std::pair{"gvDayCostCommonPercentValue", "erPercentValue"}})
    if (TgarGridColumn* C = Column(gvDayCost, Name)) {
      // BuildColumns turned editing off for all columns; it comes back for these two only when the
      // item exists, as there is no popup to open otherwise. For both cells OnInitEdit then picks
      // the item of the actual record.
      TgarEditRepositoryItem* Item = RepositoryItem(ItemName);
      C->Properties = Item ? Item->Properties() : nullptr;
      C->Editing = Item != nullptr;
    }
  gvMonthCost->DataController()->SetDataSource(FMonthSource.get());
  Reload();
}

// The general rule by FShowNominal comes first and the mode overrides it, so the order matters. In
// mode 3 without nominal prices, the initial and nominal columns are hidden by the loop and shown
// again at the end, while the supplier penalty stays hidden.
void TvkoOrderCalcPriceDialog::ApplyModeColumns() {
  auto Show = [this](const char* Name, bool Visible) {
    if (TgarGridColumn* C = Column(gvMonthCost, Name)) gvMonthCost->SetColumnVisible(C, Visible);
  };
  for (const char* N : {"gvMonthCostInitialTariffValue", "gvMonthCostNominalTariffValue", "gvMonthCostSupplierPenaltyValue"})
    Show(N, FShowNominal);
  if (FMode == 0) {
    // In mode 0 the quantity column of the calculation grid is hidden; the quantity still goes
    // into the tariff cell's text.
    if (TgarGridColumn* C = Column(gvCost, "gvCostQuantity")) gvCost->SetColumnVisible(C, false);
  } else if (FMode == 1 || FMode == 2) {
    for (const char* N : {"gvMonthCostSupplierPenaltyValue", "gvMonthCostCurrencyId", "gvMonthCostInitialTariffValue",
                          "gvMonthCostNominalTariffValue"})
      Show(N, false);
  } else if (FMode == 3) {
    for (const char* N : {"gvMonthCostSaleTariffValue", "gvMonthCostDiscountValue", "gvMonthCostCommissionValue",
                          "gvMonthCostCustomerPenaltyValue", "gvMonthCostCurrencyId"})
      Show(N, false);
    Show("gvMonthCostInitialTariffValue", true);
    Show("gvMonthCostNominalTariffValue", true);
  }
}

TvkoOrderCalcPriceDialog::TRowKey TvkoOrderCalcPriceDialog::KeyOf(const Variant& Line, const Variant& Tariff, const Variant& Kind) {
  return {IntOf(Line), VarIsEmptyValue(Tariff) ? INT64_MIN : Tariff.AsInt64(), IntOf(Kind, -1)};
}

// Collects in a few passes what the cells and filters ask for repeatedly, so they need not move
// the datasets' cursors. It leaves the datasets unfiltered at their first row, so FilterCalcRows
// has to follow.
void TvkoOrderCalcPriceDialog::ScanRows() {
  FLinesWithKind10.clear();
  FFailedLines.clear();
  FWithDetail.clear();
  FDayErrorAbove.clear();
  FDayErrorBelow.clear();
  FBaseKinds.clear();
  FLineTexts.clear();
  FHasTariffOnlyRows = false;
  FHasNonStandardOrderField = false;
  // Visits the rows with the filter off, since a filter from an earlier load would hide some. The
  // controls are disabled so the grids do not follow the cursor, and are enabled again even when a
  // row handler throws.
  auto Walk = [](TpulClientDataSet* D, const std::function<void(TDataSet&)>& Each) {
    if (!D || !D->Active()) return;
    D->DisableControls();
    try {
      D->SetFiltered(false);
      for (D->First(); !D->Eof(); D->Next()) Each(*D);
      D->First();
    } catch (...) {
      D->EnableControls();
      throw;
    }
    D->EnableControls();
  };
  if (FCalc && FCalc->Active()) {
    FCalc->SetFiltered(false);
    FCalc->First();
    // Only the first row decides, and its value must be filled: a field that is present but empty
    // does not count. The result tells ErrorCodeOf where to look for errors.
    FHasNonStandardOrderField = !VarIsEmptyValue(FieldOrNull(*FCalc, "NonStandardOrder"));
  }
  Walk(FCalc, [this](TDataSet& D) {
    const int32_t Line = IntOf(FieldOrNull(D, "NumberLine"));
    // Lines with a kind 10 row are remembered because IsCalcDetailRowShown needs to know this
    // about the whole line while it judges a single row.
    if (IntOf(FieldOrNull(D, "TariffKind"), -1) == 10) FLinesWithKind10.insert(Line);
    if (IntOf(FieldOrNull(D, "ResultMode")) < 0) FHasTariffOnlyRows = true;
    if (IntOf(FieldOrNull(D, "IsErrorNoPrice")) > 0) FFailedLines.insert(Line);
  });
  // The lines' texts, each from the first row of its line.
  TvkoOrderDetailDescriptionParams Short;
  Short.Language = VkcCurrentLanguage();
  Short.SingleLine = true;
  // The rows of a details answer count days in OrderAmount; the line's own amount has its name.
  Short.AmountField = "LineAmount";
  TpulCustomClientDataSet* Tourists = nullptr;
  if (FAccess) {
    // A frame whose dataset is of another class gives a null pointer here, and the descriptions
    // are then built without those names.
    if (TpulCustomDataFrame* F = FAccess->GetNonstandardServiceDataFrame())
      Short.NonstandardServices = dynamic_cast<TpulCustomClientDataSet*>(F->GetDataSet());
    if (TpulCustomDataFrame* F = FAccess->GetTouristDataFrame()) Tourists = dynamic_cast<TpulCustomClientDataSet*>(F->GetDataSet());
  }
  TvkoOrderDetailDescriptionParams Long = Short;
  Long.SingleLine = false;
  Long.FullNames = true;
  Long.NoTruncation = true;
  Walk(FCalc, [&](TDataSet& D) {
    const int32_t Line = IntOf(FieldOrNull(D, "NumberLine"));
    if (FLineTexts.count(Line)) return;
    const bool Failed = FFailedLines.count(Line) > 0;
    std::string S, L;
    try {
      S = BuildCalcLineDescription(D, FLineKeys, Tourists, Failed, Short);
      L = BuildCalcLineDescription(D, FLineKeys, Tourists, Failed, Long);
    } catch (const std::exception&) {
      // A line whose names cannot be read keeps its number.
    }
    // Stored even when a text is empty, so the line's other rows do not try again; GetLineText
    // then falls back to the number.
    FLineTexts[Line] = {S, L};
  });
  Walk(FDay, [this](TDataSet& D) {
    const TRowKey Key = KeyOf(FieldOrNull(D, "NumberLine"), FieldOrNull(D, "TariffId"), FieldOrNull(D, "TariffKind"));
    const int32_t Error = IntOf(FieldOrNull(D, "IsErrorNoPrice"));
    // The sign tells the level the error belongs to: positive codes count in the calculation view,
    // negative ones in the tariff view.
    if (Error > 0) FDayErrorAbove.insert(Key);
    if (Error < 0) FDayErrorBelow.insert(Key);
    const Variant BaseKind = FieldOrNull(D, "BaseTariffKind");
    // emplace keeps the first base kind found for a line and tariff kind; later rows do not
    // replace it.
    if (!VarIsEmptyValue(BaseKind)) FBaseKinds.emplace(std::make_pair(std::get<0>(Key), std::get<2>(Key)), IntOf(BaseKind));
    // Rows with a ResultMode of 1 do not count as detail, so a calculation row with nothing else
    // behind it opens no day rows.
    if (IsDayRow(D) && IntOf(FieldOrNull(D, "ResultMode")) != 1) FWithDetail.insert(Key);
  });
}

// Sums the month rows into two sets of totals, one per level, from which the tariff cells take
// their amounts. With no month rows both stay empty.
void TvkoOrderCalcPriceDialog::AccumulateTotals() {
  FCalcTotals.clear();
  FTariffTotals.clear();
  if (!FMonth || !FMonth->Active()) return;
  auto Name = [](int32_t CurrencyId) { return CurrencyName(Variant(CurrencyId)); };
  FMonth->DisableControls();
  // The filter set at the end of an earlier run hides rows with a negative ResultMode, which the
  // tariff totals need, so it goes off first.
  FMonth->SetFiltered(false);
  for (FMonth->First(); !FMonth->Eof(); FMonth->Next()) {
    TDataSet& D = *FMonth;
    const int32_t Mode = IntOf(FieldOrNull(D, "ResultMode"));
    auto Value = [&D](const char* F) { return FieldOrNull(D, F); };
    const int32_t Cur = IntOf(FieldOrNull(D, "CurrencyId")), Line = IntOf(FieldOrNull(D, "NumberLine")),
                  TariffLine = IntOf(FieldOrNull(D, "TariffNumberLine"));
    // A row of mode 0 counts in both totals, a positive mode only in the calculation's and a
    // negative one only in the tariff's. A missing ResultMode reads as 0 and so counts in both.
    if (Mode >= 0) AccumulateMonthTotals(FCalcTotals, Cur, Line, TariffLine, Value, Name);
    if (Mode <= 0) AccumulateMonthTotals(FTariffTotals, Cur, Line, TariffLine, Value, Name);
  }
  // The month view shows the rows of the calculation.
  if (FMonth->FindField("ResultMode")) {
    // Set only when the field exists, because FieldByName requires it; otherwise the rows stay
    // unfiltered.
    FMonth->SetOnFilterRecord([](TDataSet* D, bool& Accept) { Accept = IntOf(D->FieldByName("ResultMode")->Value()) >= 0; });
    FMonth->SetFiltered(true);
  }
  FMonth->First();
  FMonth->EnableControls();
}

void TvkoOrderCalcPriceDialog::FilterCalcRows() {
  // Sets the same filter on the caller's dataset and on its clone; only the Calc flag differs, so
  // each cursor keeps the rows of its own level.
  auto Install = [this](TpulClientDataSet* D, bool Calc) {
    if (!D || !D->Active()) return;
    D->DisableControls();
    D->SetFiltered(false);
    // ExtraCalcRowFilter is copied when the filter is set, so a change of it takes effect at the
    // next Reload. FLinesWithKind10 and FShowNominal are read through this on each call and must
    // be up to date.
    D->SetOnFilterRecord([this, Calc, Extra = ExtraCalcRowFilter](TDataSet* Row, bool& Accept) {
      if ((Extra && !Extra(Row)) || HasDay(*Row)) {
        Accept = false;
        return;
      }
      const int32_t Line = IntOf(FieldOrNull(*Row, "NumberLine"));
      Accept = IsCalcDetailRowShown(IntOf(FieldOrNull(*Row, "TariffKind"), -1), IntOf(FieldOrNull(*Row, "ResultMode")),
                                    !VarIsEmptyValue(FieldOrNull(*Row, "TariffId")), FLinesWithKind10.count(Line) > 0,
                                    FShowNominal, Calc);
    });
    D->SetFiltered(true);
    D->First();
    D->EnableControls();
  };
  Install(FCalc, true);
  Install(FCostByTariff.get(), false);
}

// Both cursors stand over the same rows but carry filters of their own, so switching the level
// needs no new filtering of the calculation rows.
TpulClientDataSet* TvkoOrderCalcPriceDialog::ShownCalc() const { return FCalcView ? FCalc : FCostByTariff.get(); }
TpulClientDataSet* TvkoOrderCalcPriceDialog::ShownDay() const { return FCalcView ? FDay : FDayCostByTariff.get(); }

// Limits the day rows to the focused calculation row. It runs on each change of focus, and also
// after a reload or a change of level, when the focused index may stay the same while the row
// behind it is another.
void TvkoOrderCalcPriceDialog::FilterDayRows() {
  TpulClientDataSet* Day = ShownDay();
  if (!Day || !Day->Active()) return;
  TgarGridDBDataController* C = gvCost->DataController();
  const int R = gvCost->FocusedRecordIndex();
  Variant Line = Variant::Null(), Tariff = Variant::Null();
  int32_t Kind = -1;
  bool Any = false;
  // Without a valid focused row Any stays false and the filter below rejects everything, so no
  // days of an earlier row remain.
  if (R >= 0 && R < C->RecordCount()) {
    Line = GridFieldValue(C, R, "NumberLine");
    Tariff = GridFieldValue(C, R, "TariffId");
    Kind = IntOf(GridFieldValue(C, R, "TariffKind"), -1);
    // "Расчет" opens the day rows only of a row that has some.
    Any = !FCalcView || HasDetailRows(Line, Tariff, Variant(Kind));
  }
  const bool Calc = FCalcView;
  Day->DisableControls();
  Day->SetFiltered(false);
  // The focused row's values are captured by copy, so the filter does not depend on the grid while
  // the dataset is being read. A new focus therefore needs a new filter.
  Day->SetOnFilterRecord([Line, Tariff, Kind, Any, Calc](TDataSet* D, bool& Accept) {
    Accept = Any && IsDayRow(*D) && VarSameValues(D->FieldByName("NumberLine")->Value(), Line) &&
             IsDayRowOfCalcRow(Kind, Tariff, IntOf(FieldOrNull(*D, "TariffKind"), -1), FieldOrNull(*D, "TariffId"),
                               IntOf(FieldOrNull(*D, "ResultMode")), Calc);
  });
  Day->SetFiltered(true);
  Day->First();
  Day->EnableControls();
  UpdateDayColumns();
}

// Starts from a fixed set of columns and then hides what the shown rows do not need. Starting
// afresh matters because the previous row may have hidden nearly everything.
void TvkoOrderCalcPriceDialog::UpdateDayColumns() {
  TgarGridDBDataController* C = gvDayCost->DataController();
  const auto Visible = [this](const char* Name, bool V) {
    if (TgarGridColumn* Col = Column(gvDayCost, Name)) Col->Visible = V;
  };
  for (const char* N : {"gvDayCostDateDay", "gvDayCostSPONumber", "gvDayCost_Price_StartValue", "gvDayCost_Price_Value",
                        "gvDayCost_Price_Value2", "gvDayCostCommonPercentValue", "gvDayCostOrderAmount",
                        "gvDayCost_Price_ResultValue"})
    Visible(N, true);
  Visible("gvDayCostCalcOnDate", false);
  Visible("gvDayCostPrepayPercentValue", false);
  Visible("gvDayCostInvoiceValue", FMode >= 1 && FMode <= 3);
  Visible("gvDayCostRate", FMode == 1 || FMode == 2);
  Visible("gvDayCostBaseTariffKind", false);
  const int Rows = C->RecordCount();
  if (Rows > 0) {
    bool OnDate = false;
    // One row with a value is enough to show the calculation date column.
    for (int R = 0; R < Rows; ++R) OnDate = OnDate || !VarIsEmptyValue(GridFieldValue(C, R, "CalcOnDate"));
    Visible("gvDayCostCalcOnDate", OnDate);
    // The last row decides whether amounts above one are shown.
    Visible("gvDayCostOrderAmount", IntOf(GridFieldValue(C, Rows - 1, "OrderAmount")) > 1);
    const Variant TariffPrice = GridFieldValue(C, 0, "IsTariffPrice");
    // A day whose price is not a tariff price has no parts to show, so only the date and the
    // result remain. An empty flag is treated as a tariff price.
    if (!VarIsEmptyValue(TariffPrice) && !TariffPrice.AsBoolean()) {
      for (int I = 0; I < C->ColumnCount(); ++I) {
        TgarGridColumn* Col = C->Column(I);
        Col->Visible = Col->Name == "gvDayCostDateDay" || Col->Name == "gvDayCost_Price_ResultValue";
      }
    } else {
      const int32_t Kind = IntOf(GridFieldValue(C, 0, "TariffKind"), -1);
      // The first shown row stands for the rest. Without a known base kind the starting price and
      // the common change are hidden; with one, the starting price column is captioned after that
      // kind.
      const auto Base = FBaseKinds.find({IntOf(GridFieldValue(C, 0, "NumberLine")), Kind});
      if (Base == FBaseKinds.end()) {
        Visible("gvDayCost_Price_StartValue", false);
        Visible("gvDayCostCommonPercentValue", false);
      } else if (TgarGridColumn* Start = Column(gvDayCost, "gvDayCost_Price_StartValue")) {
        Start->Caption = GetPriceKindCaption(Base->second);
      }
      // Kind 3 hides its price parts when nominal prices are not to be shown. This comes after the
      // base kind's choice so that it has the last word.
      if (Kind == 3 && !FShowNominal)
        for (const char* N : {"gvDayCost_Price_StartValue", "gvDayCost_Price_Value", "gvDayCost_Price_Value2",
                              "gvDayCostCommonPercentValue"})
          Visible(N, false);
      Visible("gvDayCostPrepayPercentValue", Kind == 3 && FMode >= 1 && FMode <= 3);
    }
  }
  // Visible was set directly on the columns above; the header takes it over when FitColumns
  // synchronises it.
  FitColumns(gvDayCost, 360);
  gvDayCost->header()->viewport()->update();
}

bool TvkoOrderCalcPriceDialog::HasDetailRows(const Variant& NumberLine, const Variant& TariffId, const Variant& TariffKind) const {
  return FWithDetail.count(KeyOf(NumberLine, TariffId, TariffKind)) > 0;
}

// An empty text means there are no calculation rows or no line number. A line without a
// description is shown by number, for example 5 as "Услуга 5".
std::string TvkoOrderCalcPriceDialog::GetLineText(const Variant& NumberLine, bool Long) const {
  if (!FCalc || !FCalc->Active() || VarIsEmptyValue(NumberLine)) return {};
  const auto It = FLineTexts.find(IntOf(NumberLine));
  const std::string Text = It == FLineTexts.end() ? std::string() : Long ? It->second.second : It->second.first;
  // A line of a kind that has no description keeps its number.
  return Text.empty() ? "Услуга " + VarToStr(NumberLine) : Text;
}

std::string TvkoOrderCalcPriceDialog::TariffName(const Variant& TariffId) const {
  if (VarIsEmptyValue(TariffId)) return {};
  // The caller's tariff list goes first and the common one is used only when there is none. A
  // tariff missing from the caller's list is not looked up in the common one.
  TpulCustomClientDataSet* List = FLookup ? FLookup->GetTariffLookup() : nullptr;
  if (!List) List = FindVkcLookup("cdsCommonTariffLookup");
  if (!List || !List->Active()) return {};
  Variant Name;
  for (const char* Field : {"Name_multilanguage", "Name"}) {
    if (!List->FindField(Field)) continue;
    // The search ends at the first name field the list has: an id not found under it gives an
    // empty name, and "Name" is tried only where the multilingual field does not exist.
    if (!List->LookupValues("Id", TariffId, Field, 0, Name)) return {};
    if (std::string(Field) == "Name") return VarToStr(Name);
    return VarToStr(Variant(GetMLText(Name, VkcCurrentLanguage())));
  }
  return {};
}

// With NonStandardOrder filled the row's own code is returned. Otherwise the day rows decide, and
// the answer is just 1 or Null, so the exact code of the day does not reach the caller.
Variant TvkoOrderCalcPriceDialog::ErrorCodeOf(int R) const {
  TgarGridDBDataController* C = gvCost->DataController();
  if (FHasNonStandardOrderField) return GridFieldValue(C, R, "IsErrorNoPrice");
  const TRowKey Key = KeyOf(GridFieldValue(C, R, "NumberLine"), GridFieldValue(C, R, "TariffId"), GridFieldValue(C, R, "TariffKind"));
  // Each level looks at its own set, so a row can be in error on one tab and not on the other.
  const bool Error = FCalcView ? FDayErrorAbove.count(Key) > 0 : FDayErrorBelow.count(Key) > 0;
  return Error ? Variant(int32_t(1)) : Variant::Null();
}

// Gathers what the text depends on; the wording is left to GetCalcTariffCellText. Since the view
// and totals are read here at drawing time, the cells have to be redrawn after either changes.
std::string TvkoOrderCalcPriceDialog::TariffCellText(int R) const {
  TgarGridDBDataController* C = gvCost->DataController();
  TvkoCalcTariffCell Cell;
  Cell.TariffKind = IntOf(GridFieldValue(C, R, "TariffKind"), -1);
  Cell.ResultMode = IntOf(GridFieldValue(C, R, "ResultMode"));
  Cell.TariffName = TariffName(GridFieldValue(C, R, "TariffId"));
  Cell.HasOrderType = !VarIsEmptyValue(GridFieldValue(C, R, "OrderType"));
  Cell.AgentMode = FAgentMode;
  Cell.CalcView = FCalcView;
  Cell.ErrorCode = ErrorCodeOf(R);
  Cell.CommissionAsAgreed = IsTrueValue(GridFieldValue(C, R, "SubagencyCommissionAsAgreed"));
  // The totals must belong to the shown level, or a tariff row would carry the amounts of the
  // calculation.
  Cell.AmountsText = GetTariffAmountsText(FCalcView ? FCalcTotals : FTariffTotals, IntOf(GridFieldValue(C, R, "NumberLine")),
                                          IntOf(GridFieldValue(C, R, "TariffNumberLine")), Cell.TariffKind, Cell.ResultMode,
                                          GridFieldValue(C, R, "Quantity"),
                                          [](const Variant& V, int32_t Cur) { return Money(V, Variant(Cur)); });
  return GetCalcTariffCellText(Cell);
}

// Gives null for an unknown name; callers test it, so a column that was removed is skipped.
TgarGridColumn* TvkoOrderCalcPriceDialog::Column(TgarGridDBTableView* View, const std::string& Name) const {
  return View ? View->DataController()->ColumnByName(Name) : nullptr;
}

std::string TvkoOrderCalcPriceDialog::CellText(TgarGridDBTableView* View, int RecordIndex, const std::string& ColumnName) const {
  TgarGridColumn* C = Column(View, ColumnName);
  return C ? View->DataController()->GetDisplayText(RecordIndex, C) : std::string();
}

// To be called whenever the caller's rows change. The scan and totals come first, then the views
// are bound, then the filters go on, with the day filter last because it depends on the focused
// calculation row.
void TvkoOrderCalcPriceDialog::Reload() {
  // The clones follow the rows the caller holds now.
  for (auto [Clone, Source] : {std::pair{FCostByTariff.get(), FCalc}, std::pair{FDayCostByTariff.get(), FDay}}) {
    // The old filter goes before the clone is closed and filled again, so it is not run on new
    // rows with the old scan's results.
    Clone->SetOnFilterRecord(nullptr);
    if (Clone->Active()) Clone->Close();
    // A source that is missing or closed leaves its clone closed, and the code that uses the clone
    // then does nothing.
    if (Source && Source->Active()) Clone->CloneCursor(Source, true);
  }
  ScanRows();
  AccumulateTotals();
  BindViews();
  FilterCalcRows();
  FilterDayRows();
  // An agent does not get the tariff tab even when the answer holds rows for it.
  gCost->setTabVisible(TariffTab(), !FAgentMode && FHasTariffOnlyRows);
  gvCost->ExpandAllRows();
  gvMonthCost->ExpandAllRows();
  // Widths come last, as they are measured from the final texts of the filtered and expanded rows.
  FitColumns(gvCost, 900, true);
  FitColumns(gvMonthCost, 360);
}

void TvkoOrderCalcPriceDialog::BindViews() {
  // The views let go of their rows first: a source that keeps its place but changes its dataset
  // would leave them reading the new rows by the old ones' places.
  gvCost->DataController()->SetDataSource(nullptr);
  gvDayCost->DataController()->SetDataSource(nullptr);
  // Which dataset this is depends on FCalcView, so that flag has to be set before the call.
  FCalcSource->SetDataSet(ShownCalc());
  FDaySource->SetDataSet(ShownDay());
  gvCost->DataController()->SetDataSource(FCalcSource.get());
  gvDayCost->DataController()->SetDataSource(FDaySource.get());
}

void TvkoOrderCalcPriceDialog::SetCalcView(bool Calc) {
  gCost->setCurrentIndex(Calc ? CalcTab() : TariffTab());
  // Changing the tab already runs LevelChanged through the signal. If the tab was current before,
  // no signal comes, and the level is brought into line here.
  if (FCalcView != Calc) LevelChanged(gCost->currentIndex());
}

void TvkoOrderCalcPriceDialog::LevelChanged(int Index) {
  // The month tab has grids of its own, so the level stays as it was and is found unchanged on the
  // way back.
  if (Index != CalcTab() && Index != TariffTab()) return;
  const bool Calc = Index == CalcTab();
  QWidget* Page = Calc ? FCalcPage : FTariffPage;
  // Adding the splitter to the other page's layout also makes that page its parent. This happens
  // even when the level already matches, so the grids cannot be left on the hidden page.
  if (FSplit->parentWidget() != Page) Page->layout()->addWidget(FSplit);
  if (FCalcView == Calc) return;
  // The two views move to the level and show its rows.
  FCalcView = Calc;
  BindViews();
  // The rows were bound anew, so their groups have to be opened again before the focused row is
  // used for the day filter.
  gvCost->ExpandAllRows();
  FilterDayRows();
  gvCost->viewport()->update();
}

// Opens the document behind a day's price, read-only in its purpose: the id comes from the day
// row, the kind of document from the tariff kind and the order type. A row without an id, an
// unknown kind or agent mode ends it silently.
void TvkoOrderCalcPriceDialog::OpenSpecialOffer(int DayRecordIndex) {
  TgarGridDBDataController* Day = gvDayCost->DataController();
  if (FAgentMode || DayRecordIndex < 0 || DayRecordIndex >= Day->RecordCount()) return;
  const Variant SPOId = GridFieldValue(Day, DayRecordIndex, "SPOId");
  if (VarIsEmptyValue(SPOId)) return;
  TgarGridDBDataController* Calc = gvCost->DataController();
  const int R = gvCost->FocusedRecordIndex();
  // A calculation may mix order types, so the focused row's type goes before the one given to
  // Setup, which serves when no row is focused.
  const Variant OrderType = R >= 0 && R < Calc->RecordCount() ? GridFieldValue(Calc, R, "OrderType") : FOrderType;
  const std::string Name = GetSpecialOfferDocumentName(IntOf(GridFieldValue(Day, DayRecordIndex, "TariffKind"), -1), IntOf(OrderType));
  if (Name.empty()) return;
  if (SpecialOfferHook()) {
    SpecialOfferHook()(Name, SPOId);
    return;
  }
  // A name that is not registered, or is registered as something other than a document, gives null
  // and nothing is opened.
  if (auto* Document = dynamic_cast<TgarApplicationDocument*>(FindVkoReferenceBookItem(Name)))
    EditDocument(Document, SPOId, false, false, true, nullptr, &TvkcSPOViewFrame::SPOFrameInit);
}

void TvkoOrderCalcPriceDialog::ShowDialog() {
  // Covers a clone that is still closed although its source is open. It is neither scanned nor
  // filtered here, so this does not replace Reload.
  if (FCalc && FCalc->Active() && !FCostByTariff->Active()) FCostByTariff->CloneCursor(FCalc, true);
  if (FDay && FDay->Active() && !FDayCostByTariff->Active()) FDayCostByTariff->CloneCursor(FDay, true);
  show();
  // show() alone leaves a minimised window minimised, so the flag is cleared first. The dialog is
  // not modal, and repeated calls bring the same window to the front.
  setWindowState(windowState() & ~Qt::WindowMinimized);
  raise();
  activateWindow();
}
