// The price calculation details dialog: for every priced line the tariff rows that made its
// price, each tariff row's day-by-day computation, the totals per month and, when the server sent
// rows of the tariffs alone, the same lines by tariff. Non-modal; it never asks the server: its
// caller hands it the datasets of a details answer.
#pragma once

#include <QDialog>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>

#include "runtime/Variant.h"
#include "orders/boxes/vkoOrderCalcPriceRules.h"

class QLabel;
class QPushButton;
class QSplitter;
class QTabWidget;
class TDataSet;
class TDataSource;
class TgarGridColumn;
class TgarGridDBTableView;
class TpulClientDataSet;
class TpulCustomClientDataSet;
class TvkcGridHyperLinkManager;
class IvkoCDSLookup;
class IvkoOrderBookDataFrameAccess;

class TvkoOrderCalcPriceDialog : public QDialog {
  Q_OBJECT
public:
  explicit TvkoOrderCalcPriceDialog(QWidget* Parent = nullptr);
  ~TvkoOrderCalcPriceDialog() override;
  // Mode 0 the price box (1 customer, 2 subagency, 3 supplier invoice); the order kind (Null when
  // not given); the calculation, day and month rows; the line key data of the calculation.
  void Setup(int32_t Mode, std::shared_ptr<IvkoOrderBookDataFrameAccess> DataFrameAccess,
             std::shared_ptr<IvkoCDSLookup> CDSLookup, const Variant& OrderType, const std::string& Caption,
             const std::string& Description, TpulClientDataSet* CalcRows, TpulClientDataSet* DayRows,
             TpulClientDataSet* MonthRows, const Variant& LineKeys, bool ShowNominal, bool AgentMode);
  // The datasets were loaded again (with the line key data of their calculation).
  void SetLineKeys(const Variant& LineKeys) { FLineKeys = LineKeys; }
  void Reload();
  void ShowDialog();

  // "Расчет" (true) or "По тарифу".
  bool CalcView() const { return FCalcView; }
  void SetCalcView(bool Calc);
  bool HasTariffOnlyRows() const { return FHasTariffOnlyRows; }
  // The texts that name a line (GetLineText): the short one or the long one.
  std::string GetLineText(const Variant& NumberLine, bool Long) const;
  // Whether the calculation row has day rows to show (in "Расчет" only).
  bool HasDetailRows(const Variant& NumberLine, const Variant& TariffId, const Variant& TariffKind) const;
  // A cell's text of a view by its column's name (empty for a column the view does not have).
  std::string CellText(TgarGridDBTableView* View, int RecordIndex, const std::string& ColumnName) const;
  TgarGridColumn* Column(TgarGridDBTableView* View, const std::string& Name) const;
  // The tab index of each level.
  int CalcTab() const { return 0; }
  int MonthTab() const { return 1; }
  int TariffTab() const { return 2; }
  // Opens a day row's special offer (the link of its "СПО" cell); a hook may answer it instead.
  void OpenSpecialOffer(int DayRecordIndex);
  using TSpecialOfferHook = std::function<void(const std::string& DocumentName, const Variant& SPOId)>;
  static TSpecialOfferHook& SpecialOfferHook();

  QLabel* lDescription = nullptr;
  QTabWidget* gCost = nullptr;
  TgarGridDBTableView *gvCost = nullptr, *gvDayCost = nullptr, *gvMonthCost = nullptr;
  QPushButton* bOK = nullptr;
  // A further rule for the calculation rows (the invoices' details keep only some tariffs); set
  // before Setup.
  std::function<bool(TDataSet*)> ExtraCalcRowFilter;
  // The clones the view "По тарифу" shows.
  TpulClientDataSet* dsCostByTariff() const { return FCostByTariff.get(); }
  TpulClientDataSet* dsDayCostByTariff() const { return FDayCostByTariff.get(); }

private:
  using TRowKey = std::tuple<int32_t, int64_t, int32_t>;  // line, tariff (INT64_MIN: none), kind
  static TRowKey KeyOf(const Variant& Line, const Variant& Tariff, const Variant& Kind);
  void BuildColumns();
  void ScanRows();
  void AccumulateTotals();
  void FilterCalcRows();
  void FilterDayRows();
  void UpdateDayColumns();
  void ApplyModeColumns();
  void LevelChanged(int Index);
  void BindViews();
  std::string TariffName(const Variant& TariffId) const;
  std::string TariffCellText(int RecordIndex) const;
  Variant ErrorCodeOf(int RecordIndex) const;
  TpulClientDataSet* ShownCalc() const;
  TpulClientDataSet* ShownDay() const;

  int32_t FMode = 0;
  Variant FOrderType, FLineKeys;
  bool FShowNominal = false, FAgentMode = false, FCalcView = true, FHasTariffOnlyRows = false;
  bool FHasNonStandardOrderField = false;
  std::shared_ptr<IvkoOrderBookDataFrameAccess> FAccess;
  std::shared_ptr<IvkoCDSLookup> FLookup;
  TpulClientDataSet *FCalc = nullptr, *FDay = nullptr, *FMonth = nullptr;
  std::unique_ptr<TpulClientDataSet> FCostByTariff, FDayCostByTariff;
  std::unique_ptr<TDataSource> FCalcSource, FDaySource, FMonthSource;
  TvkoOrderCalcPriceDialogCurrencyArrayValue FCalcTotals, FTariffTotals;
  // What the filters and texts ask of the rows, read once per load.
  std::set<int32_t> FLinesWithKind10, FFailedLines;
  std::set<TRowKey> FWithDetail, FDayErrorAbove, FDayErrorBelow;
  std::map<std::pair<int32_t, int32_t>, int32_t> FBaseKinds;  // (line, kind) -> base tariff kind
  std::map<int32_t, std::pair<std::string, std::string>> FLineTexts;  // short, long
  QSplitter* FSplit = nullptr;
  QWidget *FCalcPage = nullptr, *FTariffPage = nullptr;
  TvkcGridHyperLinkManager* FLinks = nullptr;
};
