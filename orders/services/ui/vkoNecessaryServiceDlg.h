// "Добавление обязательных услуг" of a service order: the necessary services proposed for a book's
// tourists and stays, the level "Заказ ДУ" with one row per proposed order and its tourists under
// it, every row marked. A user with the right to refuse necessary services may unmark orders or
// tourists (a click on a row or the space key; an order follows its tourists: marked while one of
// them is); without it the dialog only confirms (no "Отмена", rows in the not-deleted style).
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

class TvkoOrderBookServiceOrderNecessaryServiceDialog : public QDialog {
  Q_OBJECT
public:
  explicit TvkoOrderBookServiceOrderNecessaryServiceDialog(QWidget* Parent = nullptr);
  // The columns of the tree: the mark, then the order's text ("Заказ") or the tourist ("Турист").
  enum { colSelected = 0, colText = 1 };
  // The proposed orders with their texts and hints (OrderHint may be empty); CanDelete: the right
  // to refuse necessary services.
  void Setup(const std::vector<TvkoSvcPreliminaryOrder>& Orders,
             const std::function<std::string(const TvkoSvcPreliminaryOrder&)>& OrderText,
             const std::function<std::string(int32_t TouristId)>& TouristName, bool CanDelete,
             const std::function<std::string(const TvkoSvcPreliminaryOrder&)>& OrderHint = nullptr);
  // Marks or unmarks an order (with its tourists) or one tourist of it (the order follows); only
  // with the right.
  void SetChecked(int OrderIndex, int TouristIndex, bool Checked);
  // A row's mark inverted, as a click or the space key does (TouristIndex -1: the order's row).
  void ToggleRow(int OrderIndex, int TouristIndex);
  bool CanDeleteNecessaryService() const { return FCanDelete; }
  // The choice: for each order and tourist whether it is kept (a tourist of an unmarked order is not).
  struct TChoice {
    size_t Order = 0;
    int32_t TouristId = 0;
    bool Accept = true;
  };
  std::vector<TChoice> Choices() const;

  QLabel* lCaption = nullptr;
  QTreeWidget* gOrders = nullptr;
  QPushButton *bOK = nullptr, *bCancel = nullptr;

protected:
  void keyPressEvent(QKeyEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;

private:
  // Sets a row's mark and keeps the order and its tourists agreeing.
  void UpdateServiceRow(QTreeWidgetItem* Item, bool Checked);
  void PlaceButtons();
  std::vector<TvkoSvcPreliminaryOrder> FOrders;
  bool FCanDelete = false;
};
