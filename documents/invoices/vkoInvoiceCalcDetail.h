// How an invoice's money was calculated, on screen: the cost calculation of a customer,
// sub-agency or supplier invoice from the server (shown in the price details dialog of the order
// boxes), the annulment penalty calculation of an invoice at an annulment moment, and a supplier
// invoice's annulment conditions. All read only; a failure is reported, never passed over.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "clientdata/pulDBClient.h"
#include "framework/garDBClient.h"
#include "tourism/dialogs/vkcAppSizeableDlg.h"
#include "orders/boxes/vkoOrderCalcPriceDlg.h"
#include "runtime/Variant.h"

class QLabel;
class IAppServer;
class IvkoCDSLookup;
class TDataSet;
class TDataSource;
class TParams;
class TgarDataGrid;
class TgarGridDBTableView;
class TpulAction;

// The caption of the cost details of an invoice kind (1 customer, 2 sub-agency, 3 supplier;
// another kind: empty).
std::string InvoiceCalcDetailCaption(int32_t Kind, const std::string& InvoiceNumber);

// One row of a cost calculation as the service cost view filters it.
struct TvkoCalcDetailRow {
  Variant NumberLine, TariffId, TariffKind, DateDay, CurrencyId;
};
// Which rows the service cost view shows: a row is hidden when another row of the same line,
// tariff and tariff kind has another day or another currency (an empty value compares with
// nothing, as in a filter expression).
std::vector<bool> DetailSrvCostRowsShown(const std::vector<TvkoCalcDetailRow>& Rows);

// The hidden frame on every invoice box that asks the server for an invoice's cost calculation
// and shows it. The dialog of one invoice stays open beside the box; asking again for the same
// invoice brings it to the front without a new call.
// The rows of one invoice's cost calculation: the extended costs and the service cost detail
// (the first packet of the answer) and the month costs (the second); each dialog owns its own.
class TvkoInvoiceCalcDetailData : public QObject {
  Q_OBJECT
public:
  explicit TvkoInvoiceCalcDetailData(QObject* Owner = nullptr);
  // Loads the server's answer; raises on an answer that is not two packets.
  void Load(const Variant& Answer);
  // Whether the service cost view keeps a row (the rule of DetailSrvCostRowsShown).
  bool Shown(const TDataSet& Row) const;
  TpulClientDataSet dsExtCost, dsDetailSrvCost, dsMonthCost;

private:
  std::map<std::string, bool> FShownRows;
};

// The hidden frame on every invoice box that asks the server for an invoice's cost calculation
// and shows it. The dialog of one invoice stays open beside the box; asking again for the same
// invoice brings it to the front without a new call, asking for another opens another dialog
// beside it with that invoice's rows.
class TvkoInvoiceCalcDetailLinkBox : public QWidget {
  Q_OBJECT
public:
  explicit TvkoInvoiceCalcDetailLinkBox(QWidget* Owner = nullptr);
  ~TvkoInvoiceCalcDetailLinkBox() override;

  // Kind 1 customer invoice, 2 sub-agency invoice (call 324), 3 supplier invoice (call 325 with
  // its order's key and kind). Lookup: the editor's lookups (without them the details are
  // refused with a message). False when nothing was shown (the reason was reported).
  bool ShowCalcDetails(int32_t Kind, const Variant& InvoiceId, const std::string& InvoiceNumber, const Variant& OrderId,
                       const Variant& OrderType, const std::shared_ptr<IvkoCDSLookup>& Lookup);
  // The dialog of the last invoice asked for, and its rows (nullptr when none is open).
  TvkoOrderCalcPriceDialog* Dialog() const { return FDialog; }
  TvkoInvoiceCalcDetailData* Data() const { return FData; }

private:
  QPointer<TvkoOrderCalcPriceDialog> FDialog;
  QPointer<TvkoInvoiceCalcDetailData> FData;
  int32_t FKind = 0;
  Variant FInvoiceId;
};

// "Детали расчета условий аннуляции …": the conditions of one invoice at a moment with their
// day items (a grid under the conditions follows the focused one).
class TvkoPenaltyConditionCalcDetailDialog : public TvkcApplicationSizeableDialog {
  Q_OBJECT
public:
  explicit TvkoPenaltyConditionCalcDetailDialog(QWidget* Owner = nullptr);
  ~TvkoPenaltyConditionCalcDetailDialog() override;
  // Opens the conditions over the connection; raises what the server answers.
  void Setup(const std::shared_ptr<IAppServer>& Connection, const Variant& CustomerInvoiceId, const Variant& SupplierInvoiceId,
             const Variant& AvoidanceDateTime, const Variant& OrderBookNumber, const std::string& InvoiceNumber, TDataSet* Lines);

  TgarClientDataSet dsPenalty;
  TpulClientDataSet dsItems;
  TgarDataGrid *gPenaltyConditionCalcDetail, *gPCCDetailItem;
  TgarGridDBTableView *gvPenaltyConditionCalcDetail, *gvPCCDetailItem;

  // The text of a cell of the conditions (by field name) and of the day items.
  std::string ConditionText(int Record, const std::string& Field) const;
  std::string ItemText(int Record, const std::string& Field) const;

private:
  std::string LineDescription(const Variant& NumberPosition) const;
  std::unique_ptr<TDataSource> FPenaltySource, FItemSource;
  Variant FOrderBookNumber;
  std::map<std::string, std::string> FLineTexts;
  bool FSupplier = false;
};

// "Условия аннуляции" of a supplier invoice: its conditions with a penalty, the note on what an
// annulment costs, and the details of a condition on "Детали расчета условий аннуляции" or a
// double click.
class TvkoPenaltyConditionDialog : public TvkcApplicationSizeableDialog {
  Q_OBJECT
public:
  explicit TvkoPenaltyConditionDialog(QWidget* Owner = nullptr);
  ~TvkoPenaltyConditionDialog() override;
  void Setup(const std::shared_ptr<IAppServer>& Connection, const Variant& SupplierInvoiceId, const Variant& OrderBookNumber,
             const std::string& InvoiceNumber, TDataSet* Lines);

  TgarClientDataSet dsPenalty;
  TgarDataGrid* gPenaltyCondition;
  TgarGridDBTableView* gvPenaltyConditionCalcDetail;
  QLabel* lImportantNote;
  TpulAction* aShowDetail;
  // The details of the focused condition (what the action and a double click run).
  void ShowDetail();

private:
  std::unique_ptr<TDataSource> FSource;
  std::shared_ptr<IAppServer> FConnection;
  Variant FSupplierInvoiceId, FOrderBookNumber;
  std::string FInvoiceNumber;
  TDataSet* FLines = nullptr;
};

// The note under a supplier invoice's conditions.
std::string SupplierPenaltyNote(bool AnyPenalty);
// The text of an order amount of a condition ("(Весь заказ)", "3 суток") for its service type.
std::string PenaltyOrderAmountText(const Variant& ServiceTypeId, const Variant& OrderAmount);

// Opens a provider of the documents into Target: over the desktop's connection, or over Fallback
// (the book's own connection) where there is no desktop.
void OpenReferenceProvider(TgarClientDataSet& Target, const std::string& Provider, const std::shared_ptr<IAppServer>& Fallback,
                           const std::function<void(TParams&)>& SetParams);

// Show the dialogs modally over the connection (the book's); errors are reported to the user.
void ShowPenaltyConditionCalcDetail(const std::shared_ptr<IAppServer>& Connection, const Variant& CustomerInvoiceId,
                                    const Variant& SupplierInvoiceId, const Variant& AvoidanceDateTime, const Variant& OrderBookNumber,
                                    const std::string& InvoiceNumber, TDataSet* Lines);
void ShowSupplierPenaltyConditions(const std::shared_ptr<IAppServer>& Connection, const Variant& SupplierInvoiceId,
                                   const Variant& OrderBookNumber, const std::string& InvoiceNumber, TDataSet* Lines);
