// "Согласование связанных заказов": the tourists on which an order and its linked orders disagree,
// each with the action proposed (add to the order, delete from it, annul his line); the user keeps
// or drops each row ("Выполнить") before OK carries the kept ones out.
#pragma once

#include <QDialog>

#include <functional>
#include <string>

#include "runtime/Variant.h"

class QPushButton;
class TDataSource;
class TgarGridDBTableView;
class TpulClientDataSet;

class TvkoLinkedOrderCorrectDialog : public QDialog {
  Q_OBJECT
public:
  TvkoLinkedOrderCorrectDialog(TpulClientDataSet& LinkedTourists, int32_t OrderType, QWidget* Parent = nullptr);
  ~TvkoLinkedOrderCorrectDialog() override;
  // The focused row is carried out or not.
  void ToggleFocusedRow();

  TgarGridDBTableView* gvLinkedTourist = nullptr;
  QPushButton *bToggle = nullptr, *bOK = nullptr, *bCancel = nullptr;
  // The tourist's name in the grid (the book's tourist list by default).
  std::function<std::string(const Variant& TouristId)> OnTouristName;

private:
  TpulClientDataSet& FData;
  TDataSource* FSource;
};

// The text of a proposed action (1 add, 2 delete, 4 annul).
std::string LinkedTouristActionText(int32_t Action);
// Runs the dialog; True on OK.
bool ShowLinkedOrderCorrectDialog(TpulClientDataSet& LinkedTourists, int32_t OrderType, QWidget* Parent,
                                  std::function<std::string(const Variant& TouristId)> TouristName = nullptr);
