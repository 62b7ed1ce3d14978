// The small pieces the invoice boxes and the money views are built from: read-only grids, their
// columns (the payments' among them), the readers and texts of their cells, the views' provider
// parameters and their connection.
#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "clientdata/DB.h"
#include "runtime/Variant.h"

class QWidget;
class TgarChildClientDataFrame;
class TgarCustomClientDataSet;
class TgarCustomDataFrame;
class TgarDataGrid;
class TgarDataGridLevel;
class TgarGridColumn;
class TgarGridDBDataController;
class TgarGridDBTableView;
class TpulCustomClientDataSet;
class TpulCustomDataFrame;
struct TgarContentStyle;

namespace vko_invoice_grids {

TgarCustomDataFrame* GarFrame(TpulCustomDataFrame* F);
// A record's value of a field as the grid's controller holds it (Null for a missing field or record).
Variant Cell(const TgarGridDBDataController* C, int Record, const char* Field);
// "Описание" of an invoice line: an order line (no BaseDocumentItemId) by its order's caption
// ("Дополнительная услуга №2005/4"), a service line by what it sold, in the user's language, a
// service of the book's own named by OwnServices (the invoice's vko_NonstandardService); empty
// when the lookups cannot describe the line.
std::string InvoiceLineText(TDataSet& Line, TpulCustomClientDataSet* OwnServices, const Variant& OrderBookNumber);
// The "Описание" of every line of the invoices by the line's Id: each invoice's lines (with Grouped,
// its group rows and each group's lines), the book's number read from BookNumberField. Read through
// a clone: the cursor the user sees stays where it is.
std::map<int32_t, std::string> InvoiceLineTexts(TpulCustomClientDataSet& Invoices, const char* BookNumberField,
                                                bool Grouped);
// The width that shows each of the texts whole in the view's font (with the cell's margins), no
// narrower than MinWidth and no wider than MaxWidth.
int WidthForTexts(const QWidget* View, const std::map<int32_t, std::string>& Texts, int MinWidth, int MaxWidth = 900);
// A grid of one read-only table view.
TgarGridDBTableView* AddGrid(QWidget* Owner, const char* Name, const char* ViewName, TgarDataGrid*& Grid);
// A read-only column named after its view and field; without a width, wide enough for its caption.
TgarGridColumn* Col(TgarGridDBTableView* V, const char* Field, const char* Caption, int Width = 0);
// The view's columns, read-only, named and in their order, in place of those it had: a level's view
// would otherwise make one per field of whatever its nested dataset holds when first shown.
struct TColumnDef {
  const char* Field;
  const char* Caption;
};
void DefineColumns(TgarGridDBTableView* V, std::initializer_list<TColumnDef> Columns);
// An invoice's lines as every invoice list shows them, in place of the view's columns: order,
// description ("order number: text"), schemes, quantity, money, the amount paid on arrival and the
// penalty mark ("Да"). WithSortKeys adds the order type and position the lines are sorted by.
void DefineLineColumns(TgarGridDBTableView* V, bool WithSortKeys);
// Every level below Levels, parents before their children.
void ForEachLevel(const std::vector<TgarDataGridLevel*>& Levels, const std::function<void(TgarDataGridLevel*)>& Do);
// A money view's provider parameters in their declared order (texts 255 long).
struct TViewParamDef {
  const char* Name;
  TFieldType Type;
};
void CreateViewParams(TParams& Params, std::initializer_list<TViewParamDef> Defs);
// A dataset without a connection of its own reads through the desktop's.
void UseDesktopConnection(TgarCustomClientDataSet* DataSet);
// A child frame of a master frame over the master's nested dataset field, named and captioned.
TgarChildClientDataFrame* AddDetailFrame(TgarCustomDataFrame* Master, const char* FrameName, const char* Field, const char* Caption);
// The footer of amounts in several currencies: the filtered records' amounts summed per currency
// (records without one skipped), each as money and the currency's name, joined by "; ".
std::string CurrencyTotalsText(const TgarGridDBDataController* C, const char* AmountField, const char* CurrencyField);
// An amount, a blank and its currency's name; empty without a currency.
std::string AmountWithCurrencyName(const Variant& Amount, const Variant& CurrencyId);
// The payments' columns every invoice screen shows, with their texts: the system, document, dates,
// amounts (in the currency CurrencyOf answers), who made and who cancelled it, the marks and the
// remark; cancelled payments are drawn inactive.
void AddPaymentColumns(TgarGridDBTableView* V, std::function<Variant()> CurrencyOf);
// The parts of an invoice line ("В том числе"): kind, tax, percent, value, amount and currency,
// with their texts.
void AddItemExtColumns(TgarGridDBTableView* V);
// An amount in its currency's words (digits where the currency is not at hand); empty for none.
std::string MoneyText(const Variant& Amount, const Variant& CurrencyId, bool ShowCurrency);
// Grey text: rows that no longer count.
const TgarContentStyle& InactiveStyle();

}  // namespace vko_invoice_grids
