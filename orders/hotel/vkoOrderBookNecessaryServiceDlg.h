// "Добавление обязательных услуг" over a snapshot of the necessary services a change of the book
// made due: the level "Заказ ДУ" with one row per snapshot record and its tourists under it, every
// row checked. A user with the right to refuse necessary services (asoOrderBookDeleteNecessaryService)
// may uncheck orders or tourists (the space key, or a click on the check column; an order follows
// its tourists); on OK MarkChosenServices removes the unchecked items from the snapshot. Without
// the right the dialog only confirms. The text of an order row is the variant's (GetOrderText).
#pragma once

#include <QDialog>

#include <functional>
#include <memory>
#include <string>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TvkoCustomOrderBookNecessaryServicesSnapshot;
class TvkoCustomOrderBookNecessaryServicesSnapshotRecord;

class TvkoOrderBookNecessaryServiceDialog : public QDialog {
public:
  explicit TvkoOrderBookNecessaryServiceDialog(QWidget* Parent = nullptr);
  enum { colSelected = 0, colText = 1 };
  // Keeps the snapshot (the caller's) and fills the rows from it; TouristName names a tourist id.
  void Setup(TvkoCustomOrderBookNecessaryServicesSnapshot& Snapshot, const std::function<std::string(int32_t)>& TouristName,
             bool CanDelete);
  // After OK: an unchecked order removes its record, a checked one the tourists left unchecked.
  void MarkChosenServices();
  // A row's check set (TouristIndex -1: the order's row), the order and its tourists kept agreeing;
  // only with the right.
  void ToggleSelection(int OrderIndex, int TouristIndex, bool Checked);
  bool CanDeleteNecessaryService() const { return FCanDelete; }
  // The text of a record's row.
  virtual std::string GetOrderText(const TvkoCustomOrderBookNecessaryServicesSnapshotRecord& Record) const = 0;

  QLabel* lCaption = nullptr;
  QTreeWidget* gOrders = nullptr;
  QPushButton *bOK = nullptr, *bCancel = nullptr;

protected:
  void keyPressEvent(QKeyEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;

private:
  void UpdateRow(QTreeWidgetItem* Item, bool Checked);
  void PlaceButtons();
  TvkoCustomOrderBookNecessaryServicesSnapshot* FSnapshot = nullptr;
  bool FCanDelete = false;
};

// Shows the dialog modally over the snapshot (Exec: the dialog's run, exec() when not given) and,
// on OK, leaves in the snapshot what the user chose; True on OK.
bool RunNecessaryServiceDialog(TvkoOrderBookNecessaryServiceDialog& Dialog, TvkoCustomOrderBookNecessaryServicesSnapshot& Snapshot,
                               const std::function<std::string(int32_t)>& TouristName, bool CanDelete,
                               const std::function<bool(TvkoOrderBookNecessaryServiceDialog&)>& Exec = nullptr);
