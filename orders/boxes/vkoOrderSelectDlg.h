// "Выбор связанных заказов": the orders linked to an order being annulled, offered to be annulled
// with it. Every order the filter accepts starts selected; an order the filter refuses (sent to
// the supplier, or not the user's to annul) cannot be selected and shows in the inactive look.
#pragma once

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

#include "runtime/Variant.h"

class QPushButton;
class TgarGridDBTableView;
class TpulClientDataSet;
class TDataSource;

// One linked order of the choice, with what the annulment needs of it.
struct TvkoAvoidanceOrderRow {
  Variant Id, ServiceTypeId, OrderNumber;
  std::string OrderDescription;
  Variant BeginDate, OBNumber, TimeZone, ByAgreement;
  bool Selected = false;
};

class TvkoOrderSelectDialog : public QDialog {
  Q_OBJECT
public:
  explicit TvkoOrderSelectDialog(QWidget* Parent = nullptr);
  ~TvkoOrderSelectDialog() override;
  // The rows, each put through the filter without a message: the accepted ones start selected.
  void SetOrders(const std::vector<TvkoAvoidanceOrderRow>& Rows);
  std::vector<TvkoAvoidanceOrderRow> Orders() const;
  // Selects or clears the focused row; selecting asks the filter (with its message).
  void ToggleFocusedRow();
  bool ToggleRow(int Index);

  // The owner's filter: whether the order may be selected (ShowMessage: tell why not).
  std::function<bool(const Variant& OrderNumber, bool ShowMessage)> OrderFilter;
  bool FilterSuspended = false;

  TgarGridDBTableView* SelectGridView = nullptr;
  QPushButton *bToggle = nullptr, *bOK = nullptr, *bCancel = nullptr;

private:
  bool Accepts(const Variant& OrderNumber, bool ShowMessage) const;
  TpulClientDataSet* FData;
  TDataSource* FSource;
  std::vector<TvkoAvoidanceOrderRow> FRows;
};

// The display of an order in the choice: the book's number, "/" and the order's.
std::string AvoidanceOrderNumberText(const Variant& BookNumber, const Variant& OrderNumber);
