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

class TvkcHotelTariffEditFrame : public TgarClientEditFrame, public IvkcPriceKindProvider, public IvkcPriceKindMemory {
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

  // A new price takes the kind last chosen in the rates' popups, else an amount (a base tariff of a
  // sale, initial or nominal type; a percentage for the other types), in the currency of the line's
  // last rate that has one, else the tariff's.
  int32_t GetPriceKind(QWidget* Control) override;
  Variant GetDefaultCurrency(QWidget* Control) override;
  // The choice last made in the rates' price popups, kept while the card lives.
  bool HasLastKind(QWidget*) override { return FHasLastKind; }
  int32_t GetLastKind(QWidget*) override { return FLastKind; }
  Variant GetLastValue(QWidget*) override { return FLastValue; }
  void SetLastKind(QWidget* Control, int32_t Kind) override;

private:
  void Opened();
  void ShowRatesOfLine();
  void CalcRate(TDataSet* Rates);
  void StoreRate(TDataSet* Rates);
  bool FRatesEditable = false;
  bool FHasLastKind = false;
  int32_t FLastKind = 0;
  Variant FLastValue;
  std::unique_ptr<TDataSource> FSeasons, FEvents;
};
