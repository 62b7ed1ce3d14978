// "Добавление обязательных услуг": the necessary services proposed for a book's tourists and
// stays, one line per proposed order with its tourists under it, every item checked. A user with
// the right to refuse necessary services may uncheck orders or tourists (an order follows its
// tourists: checked while one of them is); without it the dialog only confirms.
#pragma once

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

#include "orders/services/vkoTourServicesEngine.h"

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TvkoServiceNecessaryDialog : public QDialog {
  Q_OBJECT
public:
  explicit TvkoServiceNecessaryDialog(QWidget* Parent = nullptr);
  // The proposed orders with their texts; CanDelete: the right to refuse necessary services.
  void Setup(const std::vector<TvkoSvcPreliminaryOrder>& Orders,
             const std::function<std::string(const TvkoSvcPreliminaryOrder&)>& OrderText,
             const std::function<std::string(int32_t TouristId)>& TouristName, bool CanDelete);
  // Checks or unchecks an order (with its tourists) or one tourist of it (the order follows).
  void SetChecked(int OrderIndex, int TouristIndex, bool Checked);
  // The choice: for each order and tourist whether it is kept.
  struct TChoice {
    size_t Order = 0;
    int32_t TouristId = 0;
    bool Accept = true;
  };
  std::vector<TChoice> Choices() const;

  QLabel* lCaption = nullptr;
  QTreeWidget* gOrders = nullptr;
  QPushButton *bOK = nullptr, *bCancel = nullptr;

private:
  void ItemChanged(QTreeWidgetItem* Item);
  std::vector<TvkoSvcPreliminaryOrder> FOrders;
  bool FCanDelete = false;
  bool FUpdating = false;
};
