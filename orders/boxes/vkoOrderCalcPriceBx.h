// The price box: the cost page of every order box (and, in the order book editor, of the whole
// book). Its owner hands it finished calculation requests; the box completes what only it knows
// (commission tariff, calculation for the touragency or the subagency, the customer's exchange
// rule), sends them in one call of the order book module and shows the answer: totals per
// currency, costs per service line with the calculation's problems, footers converted into the
// currency chosen in the box, and the details dialog.
#pragma once

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "runtime/Variant.h"
#include "clientdata/pulDBClient.h"
#include "orders/boxes/vkoOrderCalcPriceDlg.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class TDataSource;
class TgarDateEdit;
class TgarGridColumn;
class TgarGridDBDataController;
class TgarGridDBTableView;
class TgarLookupComboBox;
class TgarDBLookupComboBox;
class TpulCustomDataFrame;
class IvkoOrderBookDataFrameAccess;
class IvkoOrderBookExchangeRuleParam;
class TvkoCustomOrderPriceChangedItem;
struct TvkoFooterSum;

// The price box's view of the order box that embeds it; found through the parent chain.
class IvkoOrderCalcPriceOwner {
public:
  virtual ~IvkoOrderCalcPriceOwner() = default;
  virtual TpulCustomDataFrame* GetOwnerDataFrame() = 0;
  virtual Variant GetOrderId() = 0;
  virtual std::string GetTouristName(const Variant& TouristId) = 0;
  // The order's line key data and its packed request; false when the order cannot be priced.
  virtual bool BuildOrderCalcRequest(Variant& LineKeys, Variant& Request) = 0;
  virtual bool HasOrderPriceChanged() = 0;
  virtual bool CheckInvoiceEditAllowed() = 0;
  virtual Variant GetNonstandardServiceInfo() = 0;
};

class TvkoOrderCalcPriceBox : public QWidget {
  Q_OBJECT
public:
  explicit TvkoOrderCalcPriceBox(QWidget* Parent = nullptr);
  ~TvkoOrderCalcPriceBox() override;

  // Set-up by an order box when its cost page is filled (Mode: the order's kind) and by the
  // order book editor (Mode 400).
  void SetOwnerInterfaces(std::shared_ptr<IvkoOrderBookDataFrameAccess> Access,
                          std::shared_ptr<IvkoOrderBookExchangeRuleParam> ExchangeRule);
  void SetupForOrder(int32_t Mode, const Variant& CaptionNumber, const std::string& Description, bool AgentMode,
                     bool ClearFirst, bool EnableCommands);
  int32_t Mode() const { return FMode; }

  // Completes and sends the requests (changed in place) and loads the answer; true when it came.
  // CalcFrom 1 or 2 sets "Расчет для:" first (0 keeps it); TakeFromOrderRows takes each order's
  // special commission tariff from its own row; Details asks for the detailed answer and shows
  // the details dialog.
  bool RequestOrderPriceCalculation(Variant& Requests, const Variant& LineKeys, int32_t CalcFrom, bool TakeFromOrderRows,
                                    bool Details);
  // Loads an answer: Mode 0 prices (totals, per-service costs), 1 details.
  void ApplyCalculationResult(const Variant& Answer, int32_t Mode, const Variant& LineKeys);
  void ClearCost();
  // Footers in the box currency; with Required an empty currency, date or rule is refused.
  void UpdateCostTotals(bool Required);
  void SetConversion(const Variant& CurrencyId, const Variant& ExchangeRuleId, TDateTime Date);
  void EnableCommands(bool Enable);
  // The order's tariff editors bound to its data source (read-only: the server decides tariffs).
  // A tariff the order's table does not carry (the discount and commission tariffs are the book's)
  // is shown from BookSource when that has it.
  void SetTariffDataSource(TDataSource* Source, TDataSource* BookSource = nullptr);
  // The five plain tariff editors read-only or editable; the initial and nominal ones shown or not.
  void UpdateTariffControls(bool ReadOnly, bool ShowInitialAndNominal);
  // Read-only or editable with the editor's look (its buttons as SetEditorReadOnly sets them); a
  // second button (the tariff's own view) shows only while the editor names a tariff.
  static void SetTariffEditorReadOnly(TgarDBLookupComboBox* Editor, bool ReadOnly, bool ChangeButtons = true,
                                      bool DropDownButtonOnly = false);
  static void UpdateTariffViewButton(TgarDBLookupComboBox* Editor);
  // Show: the prices; otherwise the grid and the bottom bar give way to the panel with Text.
  void ShowHidePanel(bool Show, const std::string& Text);
  void UpdateSpecTariffChecks();
  // The box's currency rates (SrcCurrencyId, DstCurrencyId, Rate) as loaded for the footers.
  TpulClientDataSet& RateDataSet() { return dsRate; }
  // The footer text of a column (empty when none is shown).
  std::string FooterText(TgarGridDBTableView* View, const std::string& FieldName) const;
  // The text of a per-service amount cell of the current row.
  std::string ServiceCellText(int RecordIndex, const std::string& FieldName) const;
  void CloseDetailsDialog();
  TvkoOrderCalcPriceDialog* DetailsDialog() const { return FDetailsDialog; }

  TpulClientDataSet dsCost, dsServiceCost, dsExtCost, dsDetailSrvCost, dsMonthCost, dsRate;
  QTabWidget* gCost = nullptr;
  TgarGridDBTableView* gvCost = nullptr;
  TgarGridDBTableView* gvServiceCost = nullptr;
  QWidget* gbBottom = nullptr;
  QLabel* pHidePanel = nullptr;
  TgarDBLookupComboBox *eSaleTariffId = nullptr, *eDiscountTariffId = nullptr, *eCommissionTariffId = nullptr,
                       *eSpecCommissionTariffId = nullptr, *eSpecDiscountTariffId = nullptr, *eInitialTariffId = nullptr,
                       *eNominalTariffId = nullptr;
  QLabel *lInitialTariffId = nullptr, *lNominalTariffId = nullptr;
  QComboBox* eCalcFrom = nullptr;
  QLabel* lCalcFrom = nullptr;
  TgarLookupComboBox* eCurrency = nullptr;
  TgarLookupComboBox* eConvertationRuleId = nullptr;
  TgarDateEdit* eDate = nullptr;
  QPushButton *bCalcCost = nullptr, *bDetail = nullptr, *bRecalc = nullptr;
  // "График платежей": shown while the owner gives the reservation's data.
  QPushButton* bPaymentSchedule = nullptr;
  std::function<std::u16string()> OnGetReservationDataXML;
  // The schedule for the calculated price (the first currency's total).
  void ShowPaymentSchedule();
  // After a price calculation of one order: when the order was priced before in this box and the
  // price differs now, the price-changed dialog shows both.
  void CheckPriceChanged(const Variant& OrderId);
  bool NonContractOrder = false;

  // The special tariffs: "Специальный скидки" and "Специальный комиссионный" show the special
  // editor in place of the plain one; a click by the user empties the special tariff.
  QCheckBox *chSpecDiscountTariff = nullptr, *chSpecCommissionTariff = nullptr;
  // What the user's rights and the book's customer leave editable.
  void ApplyAccessRights();
  // "Расчет для:" and the commission editors by the book's customer.
  void UpdateCalcFromControls();
  // The commission editor shows the tariff of the side "Расчет для:" names: the touragency's
  // CommissionTariffId or the subagency's SubagencyCommissionTariffId.
  void UpdateCommissionBinding();
  // "Расчет для:" by who works (a subagency's own user prices for the subagency) and, in agent
  // mode, the panel over an invoiced order's unchanged prices.
  void UpdateModeControls();
  // A special tariff changed while its order is edited (the owner drops a promo action then).
  std::function<void(bool Discount)> OnSpecTariffChanged;
  // "Поле не может быть пустым" while the order is edited with a checked special tariff box and no
  // special tariff (the special editor takes the focus); empty when nothing is missing.
  std::string RequiredSpecTariffMessage();
  // Whether a tariff row is offered by a tariff editor (discount editors: type 1003; commission: 1001).
  static bool IsTariffRowOffered(const TgarDBLookupComboBox* Editor, const Variant& TariffType);
  // The user's rights by security object name (the session's by default; tests answer them).
  std::function<bool(const std::string& Name)> OnHasRight;

  // An error of the server call is shown through this (the application's handler by default).
  std::function<void(const std::string& Message)> OnShowError;

private:
  void SpecTariffToggled(bool Discount);
  void SpecTariffClicked(bool Discount);
  // A tariff editor's value changed: the book's tariffs reload with it ("ReloadTariff").
  void TariffChanged(TgarDBLookupComboBox* Editor);
  std::map<TgarDBLookupComboBox*, Variant> FTariffValues;
  std::set<TgarDBLookupComboBox*> FKindListed;
  void AttachTariffKindLists();
  bool HasRight(const std::string& Name) const;
  // The order box that embeds the box (none on the book's totals page).
  IvkoOrderCalcPriceOwner* Owner() const;
  bool IsInvoicedOrderUnchanged();
  std::array<TgarDBLookupComboBox*, 7> TariffEditors() const {
    return {eSaleTariffId, eInitialTariffId, eNominalTariffId, eDiscountTariffId, eCommissionTariffId,
            eSpecCommissionTariffId, eSpecDiscountTariffId};
  }
  bool FSpecCommissionVisibleAtStart = true;
  void BuildViews();
  void CalcCostClick(bool Details);
  bool LoadExchangeRates();
  Currency ToBoxCurrency(const Variant& CurrencyId, Currency Amount) const;
  void ShowCalcDetails();
  bool LocateErrorLine();
  // The long and short texts of the per-line rows' lines, made once the rows are loaded (a row
  // names its line by its number and whether it failed).
  void DescribeServiceLines();
  std::string LineText(const TgarGridDBDataController* C, int R, bool Long) const;
  struct TLineTexts {
    std::string Long, Short;
  };
  std::map<std::pair<int64_t, bool>, TLineTexts> FLineTexts;
  void ShowError(const std::string& Message);
  Variant BookValue(const char* Field) const;
  // The footer sum of a column over the view's records, or over the given ones (a group's).
  std::string SummaryText(TgarGridDBTableView* View, TpulClientDataSet& Data, const std::string& Field,
                          const std::vector<int>* Records = nullptr) const;

  TDataSource *FCostSource, *FServiceCostSource, *FExtSource, *FDetailSource, *FMonthSource;
  std::shared_ptr<IvkoOrderBookDataFrameAccess> FAccess;
  std::shared_ptr<IvkoOrderBookExchangeRuleParam> FExchangeRule;
  int32_t FMode = 0;
  Variant FCaptionNumber;
  std::string FDescription;
  bool FAgentMode = false;
  bool FFootersShown = false;
  Variant FOrderData;
  QPointer<TvkoOrderCalcPriceDialog> FDetailsDialog;
  // The item that tells of the order's new price: by its kind from its row, or by the box's
  // description.
  std::unique_ptr<TvkoCustomOrderPriceChangedItem> PriceChangedItem(const Variant& OrderId, const Variant& OldDate,
                                                                    const Variant& NewDate, const Variant& CurrencyId,
                                                                    const Variant& OldPrice, const Variant& NewPrice);
  struct TShownPrice {
    Variant Price, CurrencyId;
    TDateTime Date{0.0};
  };
  std::map<int64_t, TShownPrice> FShownPrices;
  // A service order is priced by its lines: each line's price (its tourists' lines summed) by the
  // line's row id, per order.
  std::map<int64_t, std::map<int64_t, TShownPrice>> FShownLinePrices;
  void CheckServiceLinePricesChanged(const Variant& OrderId);
};

// How the rate of two currencies is found for the footers: by default the tourism common
// module's rates call; tests may answer it themselves.
using TvkoRatesHook = std::function<Variant(const Variant& CurrencyIds, int32_t CurrencyId, int32_t RuleId, TDateTime Date)>;
TvkoRatesHook& OrderCalcRatesHook();

// The order book editor's totals page prices the whole book in a price box of its own (call 318
// over the requests of every order): installed by the program at start, taken back at its end.
void InstallOrderBookTotalPrice(bool Install);
