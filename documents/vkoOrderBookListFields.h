// The order book list's own columns, computed from each row of vko_OrderBook_View.
#pragma once

#include <string>
#include <vector>

#include "runtime/Variant.h"

class TDataSet;
class TpulCustomClientDataSet;

// The list's calculated fields, computed as a row is read for the screen (a long list opens
// without computing them for every row): "IsConfirmedCalc",
// "PartnerAuthor", "OrderedByInternet", "Hotels", "NoContractCalc", "NonStandartOrder".
void AddOrderBookListCalcFields(TDataSet& DataSet);
// Fills them for the current row; Hotels: the names of "HotelList" in the hotel lookup (its id
// when the lookup has no such hotel, nothing without a lookup).
void CalcOrderBookListFields(TDataSet& DataSet, TpulCustomClientDataSet* HotelLookup);

// The commands of the list on the focused book and when they may run.
enum class TvkoOrderBookListCommand { CheckUp, Avoid, PrintOrderBook, PrintVoucher, PrintBaseDoc, PrintSubagency, EditComment };
struct TvkoOrderBookListState {
  bool ViewPage = false, ListActive = false, ListEmpty = true, Focused = false, HasInvoices = false;
  int Selected = 0;
  Variant Status = Variant::Null(), PersonId = Variant::Null(), CorporativeClientId = Variant::Null();
};
bool OrderBookListCommandEnabled(TvkoOrderBookListCommand Command, const TvkoOrderBookListState& State);

// The ids of a list value: a text "1;2;3" or packed 32-bit integers.
std::vector<int32_t> OrderBookListIds(const Variant& Value);
