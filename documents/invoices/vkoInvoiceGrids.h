// The small pieces the invoice boxes and the documents register build their read-only grids from,
// and the readers and texts of their cells.
#pragma once

#include <string>

#include "runtime/Variant.h"

class QWidget;
class TgarCustomDataFrame;
class TgarDataGrid;
class TgarGridColumn;
class TgarGridDBDataController;
class TgarGridDBTableView;
class TpulCustomDataFrame;
struct TgarContentStyle;

namespace vko_invoice_grids {

TgarCustomDataFrame* GarFrame(TpulCustomDataFrame* F);
// A record's value of a field as the grid's controller holds it (Null for a missing field or record).
Variant Cell(const TgarGridDBDataController* C, int Record, const char* Field);
// A grid of one read-only table view.
TgarGridDBTableView* AddGrid(QWidget* Owner, const char* Name, const char* ViewName, TgarDataGrid*& Grid);
// A read-only column named after its view and field; without a width, wide enough for its caption.
TgarGridColumn* Col(TgarGridDBTableView* V, const char* Field, const char* Caption, int Width = 0);
// An amount in its currency's words (digits where the currency is not at hand); empty for none.
std::string MoneyText(const Variant& Amount, const Variant& CurrencyId, bool ShowCurrency);
// Grey text: rows that no longer count.
const TgarContentStyle& InactiveStyle();

}  // namespace vko_invoice_grids
