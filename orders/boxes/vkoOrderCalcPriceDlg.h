// The price calculation details dialog: for every priced line the tariff rows that made its
// price, each tariff row's day-by-day computation, and the totals per month. Non-modal; it never
// asks the server: the price box hands it the datasets of a details answer.
#pragma once

#include <QDialog>

#include <functional>
#include <string>

class QLabel;
class QPushButton;
class QTabWidget;
class TDataSet;
class TDataSource;
class TgarGridDBTableView;
class TpulClientDataSet;

class TvkoOrderCalcPriceDialog : public QDialog {
  Q_OBJECT
public:
  explicit TvkoOrderCalcPriceDialog(QWidget* Parent = nullptr);
  ~TvkoOrderCalcPriceDialog() override;
  // Mode 0 the price box (1 to 3 the invoices); the calculation, day and month rows.
  void Setup(int32_t Mode, const std::string& Caption, const std::string& Description, TpulClientDataSet* CalcRows,
             TpulClientDataSet* DayRows, TpulClientDataSet* MonthRows, bool ShowNominal, bool AgentMode);
  // The datasets were loaded again.
  void Reload();
  void ShowDialog();

  QLabel* lDescription = nullptr;
  QTabWidget* gCost = nullptr;
  TgarGridDBTableView *gvCost = nullptr, *gvDayCost = nullptr, *gvMonthCost = nullptr;
  QPushButton* bOK = nullptr;
  // A further rule for the calculation rows (the invoices' details keep only some tariffs); set
  // before Setup.
  std::function<bool(TDataSet*)> ExtraCalcRowFilter;

private:
  void FilterCalcRows();
  void FilterDayRows();
  TpulClientDataSet *FCalc = nullptr, *FDay = nullptr, *FMonth = nullptr;
  TDataSource *FCalcSource, *FDaySource, *FMonthSource;
  bool FShowNominal = false;
};
