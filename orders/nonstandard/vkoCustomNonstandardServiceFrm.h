// The edit sub-frame of a non-standard service: a service no reference book holds, which the
// order book defines itself (name, service type, service method, tax scheme) and orders with
// prices typed by hand. Its upper part edits the service row; in the with-order mode the lower
// part (dates, amount, prices) makes the order's service rows when the service is applied.
// The accommodation and service order kinds derive from it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "orders/editor/vkoNonstandardServiceFrameIntf.h"
#include "orders/editor/vkoOrderEditBox.h"
#include "tourism/ui/vkcPricePopups.h"

class QCheckBox;
class QGroupBox;
class QGridLayout;
class QLabel;
class TDataSet;
class TDataSource;
class TgarDateEdit;
class TgarDBImageComboBox;
class TgarDBLookupComboBox;
class TgarDBMultiLanguageEdit;
class TgarSpinEdit;
class IvkcHotelSetLoad;
struct TpulUpdateDataSetSavedData;

// A flag set for as long as the guard lives (the frame's Loading and Updating).
class TvkoFlagScope {
public:
  explicit TvkoFlagScope(bool& Flag) : FFlag(Flag) { FFlag = true; }
  ~TvkoFlagScope() { FFlag = false; }
  TvkoFlagScope(const TvkoFlagScope&) = delete;
  TvkoFlagScope& operator=(const TvkoFlagScope&) = delete;

private:
  bool& FFlag;
};

// A frame's rows (and the rows nested under them) stand where they stood when the keeper goes.
class TvkoFrameStateKeeper {
public:
  explicit TvkoFrameStateKeeper(TpulCustomDataFrame* Frame);
  ~TvkoFrameStateKeeper();
  TvkoFrameStateKeeper(const TvkoFrameStateKeeper&) = delete;
  TvkoFrameStateKeeper& operator=(const TvkoFrameStateKeeper&) = delete;

private:
  TpulCustomDataFrame* FFrame;
  std::unique_ptr<TpulUpdateDataSetSavedData> FSaved;
};

class TvkoCustomNonstandardServiceFrame : public TgarClientEditSubFrame,
                                          public IvkcPriceKindProvider,
                                          public IvkoNonstandardServiceFrame {
  Q_OBJECT
public:
  explicit TvkoCustomNonstandardServiceFrame(QWidget* Owner = nullptr);
  ~TvkoCustomNonstandardServiceFrame() override;

  // The book's non-standard services, whose current row the frame edits.
  void LinkServiceFrame(TpulCustomDataFrame* Services) override;
  void SetIndividualService(bool Value) override { IsIndividualService = Value; }
  void SetMainReadOnly(bool Value) override { MainReadOnly = Value; }
  // The order part's values of the row the host was adding (Loading while they are put).
  void LoadValues(const Variant& BeginDate, const Variant& EndDate, bool ShowNominal, bool ShowInitial,
                  const Variant& IncludeToVoucher, const Variant& Commission, const Variant& NominalCost,
                  const Variant& InitialCost, const Variant& Cost, const Variant& Amount) override;
  // The order's frame, the book's accommodation orders, the services dataset that gets the new
  // rows, whether the order part is active, the host's price check and the hotel set evaluator.
  void Init(TpulCustomDataFrame* OrderFrame, TpulCustomDataFrame* AbodeOrderFrame, TDataSet* ServiceDataSet,
            bool WithOrder, TCostCheck OnValidateCosts, IvkcHotelSetLoad* HotelSetLoad) override;
  virtual void UpdateOrderControls();
  // The default amount of the entered dates (0 here; the kinds compute it).
  virtual int32_t GetDefaultOrderAmount() { return 0; }
  // Whether the typed date may stand: inside the order's period and the service method chosen.
  bool ValidateDate(bool Begin, const Variant& Date);
  // Whether the amount may be typed now; its maximum follows the method and the order's hours.
  bool CanEditAmount();
  // The commission as shown: "(По тарифу)" when empty and not being edited.
  std::string CommissionText(const Variant& Value, bool Editing) const;
  // The four prices written into the row of a services dataset (an empty editor leaves its fields).
  void StoreCostValues(TDataSet& Row);

  // New service rows are per person (the host sets it before Init).
  bool IsIndividualService = false;
  // Name, service type and tax scheme stay read-only (the host sets it).
  bool MainReadOnly = false;
  bool WithOrder() const { return FWithOrder; }
  TDataSet* ServiceRow() const;

  // TgarDBEditFrame: a new service takes the per-person flag and may not be copied; an apply
  // checks the fields and, with the order part, adds the order's rows.
  bool New() override;
  bool Apply() override;
  bool CanNew() override { return !FNewService && TgarClientEditSubFrame::CanNew(); }
  bool CanCopy() override { return false; }
  // The frame edits the host's data frame: closing its form cancels a pending edit and leaves the
  // book's services open.
  bool Close() override;

  // IvkcPriceKindProvider: no preset kind; the cost's currency for values typed without one.
  int32_t GetPriceKind(QWidget*) override { return 0; }
  Variant GetDefaultCurrency(QWidget*) override;

  QGroupBox* gMain;
  TgarDBMultiLanguageEdit* eName_multilanguage;
  TgarDBLookupComboBox* eServicetypeid;
  TgarDBImageComboBox* eServicemethod;
  TgarDBLookupComboBox* eTaxschemeid;
  QLabel *lBeginDate, *lEndDate, *lOrder, *lOrderText;
  TgarDateEdit *eBeginDate, *eEndDate;
  TgarSpinEdit* eOrder;
  QCheckBox* eIncludeToVoucher;
  QLabel *lCostValue, *lNominalCostValue, *lInitialCostValue, *lCommissionValue;
  TvkcPriceEdit *eCostValue, *eNominalCostValue, *eInitialCostValue, *eCommissionValue;

protected:
  // The order's period the dates must lie in (the service order's is its book's).
  virtual TDataSet* PeriodDataSet() const;
  // Adds the order's rows for the service (with the order part only).
  virtual void AddOrderRows() {}
  // One service row appended to the dataset, for the service and with the typed values.
  void AppendServiceRow(TDataSet& Services);
  // Date and method change handlers of the kinds (not while values are loaded or handled).
  virtual void DatesChanged(bool /*Begin*/) {}
  virtual void MethodChanged() {}
  void RefreshOrderText();
  QGridLayout* OrderLayout() const { return FOrderLayout; }
  // Places the order part under the upper one; Extra (a kind's grid) goes under the prices.
  void SetExtra(QWidget* Extra);

  TpulCustomDataFrame* FOrderFrame = nullptr;
  TpulCustomDataFrame* FAbodeOrderFrame = nullptr;
  TDataSet* FServiceDataSet = nullptr;
  IvkcHotelSetLoad* FHotelSetLoad = nullptr;
  TCostCheck FOnValidateCosts;
  bool FWithOrder = false;
  bool FLoading = false;
  bool FUpdating = false;
  bool FNewService = false;
  bool FHosted = false;  // Init ran

private:
  void Validate();
  TDataSource* FSource;
  QGridLayout* FOrderLayout;
};

// The refusal of a date outside the period: whether the new begin (Begin) or end may stand with
// the current begin and end values and the period's days. A no-date value stands when the order
// of the current values does.
bool CheckDateInOrderPeriod(bool Begin, const Variant& CurrentBegin, const Variant& CurrentEnd,
                            const Variant& NewDate, double PeriodBegin, double PeriodEnd);
// The most an amount may be for a method within the days typed, with the order's hours of its
// first and last day counted off when the service starts or ends on them.
int32_t MaxOrderAmount(int32_t Method, double Begin, double End, double OrderBegin, double OrderEnd);
