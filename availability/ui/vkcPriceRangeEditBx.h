// "Диапазон цен": the lowest and highest price of a hotel search in a currency, bound by the host
// to MinPrice, MaxPrice and CurrencyId of its parameter record.
#pragma once

#include <QWidget>

#include <memory>
#include <string>

#include "controls/grid/garDBCtrls.h"

class QGroupBox;
class QLabel;
class TDataSource;

class TvkcPriceRangeEditBox : public QWidget {
  Q_OBJECT
public:
  explicit TvkcPriceRangeEditBox(QWidget* Parent = nullptr);
  ~TvkcPriceRangeEditBox() override;

  QGroupBox* gfPriceRange;
  QLabel *lMinPrice, *lMaxPrice, *lCurrencyId;
  TgarDBCalcEdit *eMinPrice, *eMaxPrice;
  TgarDBLookupComboBox* lbCurrencyId;

  void Bind(TDataSource* Params, const std::string& MinField = "MinPrice", const std::string& MaxField = "MaxPrice",
            const std::string& CurrencyField = "CurrencyId");
};
