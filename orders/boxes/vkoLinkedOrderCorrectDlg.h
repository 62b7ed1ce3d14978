// "Согласование связанных заказов": the tourists on which an order and its linked orders disagree,
// each with the action proposed (added to the order, deleted from it, his line annulled). The
// dialog names the linked order ("Новый заказ" while it does not exist yet) and lets the user tick
// only which tourists are to be processed; OK carries the ticked ones out.
#pragma once

#include <QDialog>

#include <functional>
#include <string>

#include "runtime/Variant.h"

class QLabel;
class QPushButton;
class TDataSource;
class TgarGridColumn;
class TgarGridDBTableView;
class TpulClientDataSet;

class TvkoLinkedOrderCorrectDialog : public QDialog {
  Q_OBJECT
public:
  TvkoLinkedOrderCorrectDialog(TpulClientDataSet& LinkedTourists, int32_t OrderType, QWidget* Parent = nullptr);
  ~TvkoLinkedOrderCorrectDialog() override;
  // The linked order's text; empty: the order does not exist yet ("Новый заказ"), and its label
  // opens nothing.
  void SetLinkedOrderText(const std::string& Text);
  bool IsNewOrder() const { return FNewOrder; }
  // The label's click: the linked order shown (only for an order that exists).
  void OpenLinkedOrder();

  QLabel *iIcon = nullptr, *lOrderDescr = nullptr;
  TgarGridDBTableView* gvTourist = nullptr;
  TgarGridColumn *gvNeedProcessed = nullptr, *gvAction = nullptr, *gvTouristTypeId = nullptr, *gvTouristId = nullptr;
  QPushButton *bOK = nullptr, *bCancel = nullptr;
  // Names of the tourist and of his tourist type (the book's lists in the box).
  std::function<std::string(const Variant& TouristId)> OnTouristName;
  std::function<std::string(const Variant& TouristTypeId)> OnTouristTypeName;
  // Shows the linked order (unset: the label opens nothing).
  std::function<void()> OnOpenLinkedOrder;

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  TpulClientDataSet& FData;
  TDataSource* FSource;
  bool FNewOrder = true;
};

// The text of an action code: 1 "Добавление", 2 "Удаление", 3 "Изменение", 4 "Аннулирование",
// 5 "Нет действия".
std::string LinkedTouristActionText(int32_t Action);
// The names and the linked order's text the dialog shows, from its caller.
struct TvkoLinkedOrderDialogTexts {
  std::string LinkedOrderText;
  std::function<std::string(const Variant& TouristId)> TouristName;
  std::function<std::string(const Variant& TouristTypeId)> TouristTypeName;
  std::function<void()> OpenLinkedOrder;
};
// Runs the dialog; True on OK.
bool ShowLinkedOrderCorrectDialog(TpulClientDataSet& LinkedTourists, int32_t OrderType, QWidget* Parent,
                                  const TvkoLinkedOrderDialogTexts& Texts = {});
