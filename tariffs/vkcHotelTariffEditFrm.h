// A hotel tariff's card: its header (code, name, hotel, service set, supplier) shown, its lines (the
// hotel's room category, placing and tourist type each prices) and the rates of the current line,
// which the user edits in their popups: the period ("Период", a timetable over dates, a season or
// an event with a day rule), the check-in condition ("Заезд") and the price ("Цена"), all saved
// with the tariff. Reads and saves vkc_Tariff_Edit (protocol/protTariff.h).
#pragma once

#include <memory>

#include "framework/edit/garClientEdFrame.h"
#include "tourism/ui/vkcPricePopups.h"

class TDataSet;
class TDataSource;
class TgarChildClientDataFrame;
class TgarDataGrid;
class TgarDBLookupComboBox;
class TgarDBMultiLanguageEdit;
class TgarDBTextEdit;
class TgarGridColumn;
class TgarGridDBTableView;

class TvkcHotelTariffEditFrame : public TgarClientEditFrame, public IvkcPriceKindProvider {
  Q_OBJECT
public:
  explicit TvkcHotelTariffEditFrame(QWidget* Owner = nullptr);
  ~TvkcHotelTariffEditFrame() override;

  TgarDBTextEdit* eShortName = nullptr;
  TgarDBMultiLanguageEdit* eName = nullptr;
  TgarDBLookupComboBox *eHotelId = nullptr, *eSupplierId = nullptr;
  // The lines of the tariff and the rates of the current line.
  TgarChildClientDataFrame *dfVkc_tariffline = nullptr, *dfVkc_tarifflinerate = nullptr;
  TgarDataGrid *dgLine = nullptr, *dgLineRate = nullptr;
  TgarGridDBTableView *gvAbodeLine = nullptr, *gvLineRate = nullptr;
  TgarGridColumn *gvLineRateDateGridValue = nullptr, *gvLineRateVisitValue = nullptr, *gvLineRatePriceValue = nullptr;
  // Whether the session may change the rates.
  bool RatesEditable() const { return FRatesEditable; }

  // A new price is an amount, in the tariff's currency.
  int32_t GetPriceKind(QWidget* Control) override;
  Variant GetDefaultCurrency(QWidget* Control) override;

private:
  void Opened();
  void ShowRatesOfLine();
  void CalcRate(TDataSet* Rates);
  void StoreRate(TDataSet* Rates);
  bool FRatesEditable = false;
  std::unique_ptr<TDataSource> FSeasons, FEvents;
};
