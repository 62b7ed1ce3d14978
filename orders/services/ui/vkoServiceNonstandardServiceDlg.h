// "Нестандартная услуга": a service that no service set sells, typed in for a service order outside
// a contract. The service (its name, type, how it is counted, per tourist or not) becomes a
// non-standard service of the order book; its period and amount become the order's line. The
// period lies within the order book's days; a service counted by days or twenty-four-hour periods
// counts the days of its period, one counted by hours or minutes may not exceed the period's.
#pragma once

#include <QDialog>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

class TvkoServiceNonstandardServiceDialog : public QDialog {
  Q_OBJECT
public:
  explicit TvkoServiceNonstandardServiceDialog(QWidget* Parent = nullptr);
  // The order's period (its days bound the line's) and the service types offered.
  void Setup(double OrderBegin, double OrderEnd, const std::vector<std::pair<int32_t, std::string>>& ServiceTypes);

  struct TValues {
    std::string Name;
    int32_t ServiceTypeId = 0;
    int32_t ServiceMethod = 1;
    bool IsIndividual = false;
    double BeginDate = 0, EndDate = 0;  // days; a twenty-four-hour service ends a minute before its next day
    int32_t OrderAmount = 1;
  };
  TValues Values() const;
  // Why the typed values cannot make a line, or empty.
  std::string Refusal() const;

  QLineEdit* eName = nullptr;
  QComboBox *eServiceTypeId = nullptr, *eServiceMethod = nullptr;
  QCheckBox* cbIsIndividual = nullptr;
  QDateEdit *eBeginDate = nullptr, *eEndDate = nullptr;
  QSpinBox* eOrderAmount = nullptr;
  QLabel* lError = nullptr;
  QPushButton *bOK = nullptr, *bCancel = nullptr;

private:
  // The amount follows the period for daily methods; the others are limited by it.
  void UpdateAmount();
  double FOrderBegin = 0, FOrderEnd = 0;
};
