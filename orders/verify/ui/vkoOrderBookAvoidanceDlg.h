// The annulment dialog: what an annulment costs before it is done. One row per annulled service
// line and tourist, grouped by order and by service, with the supplier's and the customer's
// penalty, the days left before the service and the hours since the order was made; OK confirms,
// Cancel abandons. Order book mode shows the server's penalty rows (an order book annulment) and
// answers the penalty info bytes; line mode shows the priced annulment lines of a detail
// annulment, whose penalties the user's edits change in place. In the agency edition the dialog
// only informs (no supplier column, no null-all boxes, the customer's penalty read-only, no
// warning).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "clientdata/pulDBClient.h"
#include "tourism/dialogs/vkcAppSizeableDlg.h"
#include "orders/verify/vkoOrderBookAvoidance.h"
#include "runtime/Variant.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QObject;
class TgarEditProperties;
class TgarGridColumn;
class TgarGridDBTableView;
class IvkoOrderBookDataFrameAccess;

inline constexpr const char* SvkoAvoidPenaltyFieldRequired = "Поле не может быть пустым";
inline constexpr const char* SvkoAvoidOnlyByOperator = "Аннуляция возможна только через компанию туроператор.";
inline constexpr const char* SvkoAvoidRateNotFound = "Не найден курс валюты. Выберите другую валюту.";
inline constexpr const char* SvkoAvoidSourcesOutOfStep =
    "Ошибка при разработке. Источники данных для аннуляции рассинхронизированы!";
inline constexpr const char* SvkoAvoidNoSupplierInvoice =
    "Невозможно рассчитать сумму штрафа. По заказу не выставлен счет поставщика";
inline constexpr const char* SvkoAvoidNoCustomerInvoice =
    "Невозможно рассчитать сумму штрафа. По заказу не выставлен счет покупателю";
inline constexpr const char* SvkoAvoidNoSupplierScheme =
    "Невозможно рассчитать штраф поставщика - не определена схема штрафования";
inline constexpr const char* SvkoAvoidNoCustomerScheme =
    "Невозможно рассчитать штраф покупателю - не определена схема штрафования";

class TvkoOrderBookAvoidanceDialog : public TvkcApplicationSizeableDialog {
  Q_OBJECT
public:
  explicit TvkoOrderBookAvoidanceDialog(QWidget* Owner = nullptr);
  ~TvkoOrderBookAvoidanceDialog() override;
  void DoCreate() override;

  QLabel *lCaption, *lDate;
  QLineEdit* eDate;
  QWidget* gObject;
  TgarGridDBTableView* gvObject;
  TgarGridColumn *gvObjectOrderDescription, *gvObjectId, *gvObjectTouristId, *gvObjectBeforeVisitPeriod,
      *gvObjectAfterOrderPeriod, *gvObjectRefundable, *gvObjectRealSupplierValue, *gvObjectRealCustomerValue;
  QCheckBox *cbNullAllSupplierPenalty, *cbNullAllCustomerPenalty;
  QFrame* pWarning;
  QLabel *lImportantNote, *iIcon;
  TpulClientDataSet dsPenalty, dsRate;

  // Order book mode over the server's penalty rows and texts.
  void SetupOrderBook(const Variant& PenaltyData, const Variant& TextData, TDateTime Moment,
                      IvkoOrderBookDataFrameAccess* Access, const std::string& Language);
  // Line mode over priced annulment lines (not owned); SourceLines, when set, mirrors them row for row.
  void SetupLines(TDataSet* Lines, const std::string& Caption, const Variant& CurrencyId, const Variant& ExchangeRuleId,
                  TDateTime Moment);
  TDataSet* SourceLines = nullptr;
  // The penalty info bytes of the rows (order book mode).
  std::string GetPenaltyInfo();

  // The editable penalty of every row from its calculated one (NullAll False), or 0 in its
  // currency (NullAll True; Null where the row has no penalty).
  void ApplyNullAll(bool NullAll, const char* ValueField, const char* RealField, const char* NoPenaltyField);
  // Raises when a row lacks a penalty it must have; OK stays refused until the user mends it.
  void ValidatePenalties();
  void UpdateWarning(bool OrderBookMode);
  // The footer's sum of a penalty column in the currency of the first row's customer, by the
  // annulment date's rates ("SupplierValue" or "CustomerValue").
  std::string GetPenaltySummaryText(const char* ValueField);
  // Whether the user may enter the penalty of a row (only where the calculation gave none).
  bool CanEditPenalty(int32_t RecordIndex, bool Customer);
  // Enters a penalty (amount in a currency); a currency without a rate to the book's is refused
  // with a message and the penalty becomes 0 in the book's currency. False when not editable.
  bool EnterPenalty(int32_t RecordIndex, bool Customer, Currency Amount, const Variant& CurrencyId);
  // A penalty cell's editor has closed: the value typed or taken from its popup is checked for a
  // rate (as EnterPenalty does), posted and summed in the footers.
  void PenaltyEditDone(bool Customer);
  // OK: the checks, then the dialog closes with OK; a failed check is shown and the dialog stays.
  void bOKClick();

  bool OrderBookMode() const { return FOrderBookMode; }
  TDataSet* Rows() const { return FRows; }
  TDateTime Moment() const { return FMoment; }

private:
  bool FOrderBookMode = false;
  TDateTime FMoment;
  Variant FCurrencyId, FExchangeRuleId;
  std::string FLanguage;
  IvkoOrderBookDataFrameAccess* FAccess = nullptr;
  TDataSet* FRows = nullptr;
  bool FRateErrorShown = false;
  std::unique_ptr<TDataSource> FSource;

  void ShowRows(TDataSet* DataSet);
  // The current row's penalty in a currency without a rate to the book's: refused with a message
  // and set to 0 in the book's currency.
  void CheckPenaltyCurrencyRate(const char* RealField);
  void LoadRates();
  bool IsAgency() const;
  void RefreshView();
};

// The editor of the penalty cells (the money popup of the tourism repository, made for the dialog
// that owns it; the program installs it at start). Without it the cells are not edited in place.
std::function<TgarEditProperties*(QObject* Owner)>& AvoidancePenaltyEditPropertiesHook();

// Shows the dialog in order book mode; True on OK with PenaltyInfo filled.
bool ShowOrderBookAvoidanceDialog(const TvkoOrderBookAvoidanceData& Data, std::string& PenaltyInfo);
// The order book annulment with the annulment dialog as its confirmation (the entry the editor's
// annul command and the order boxes call).
bool ExecuteOrderBookAvoidance(const std::vector<int32_t>& OrderNumbers, IvkoOrderBookDataFrameAccess& Access,
                               bool IsAgentClient, const std::string& Language);

// The confirmation of a detail annulment: the dialog in line mode over the priced lines (SourceLines,
// when given, mirrors them row for row); True on OK.
bool ConfirmAvoidLinesWithDialog(TpulClientDataSet& Lines, const std::string& Caption, const Variant& CurrencyId,
                                 const Variant& ExchangeRuleId, TDateTime Moment, TpulCustomClientDataSet* SourceLines);
// Installs the dialog as the detail annulment's confirmation and the common error box as its
// messages (the program at start); Finalize takes them away.
void InitializeOrderBookAvoidanceDialogs();
void FinalizeOrderBookAvoidanceDialogs();
