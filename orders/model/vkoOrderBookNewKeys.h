// The keys the server gave the rows a save added to a book, taken into the editor's copy.
//
// A new row of a book gets a temporary key on the client (the next number of the copy); the save
// stores it under a key of the server's and answers the pairs. The copy takes them before its
// change log is merged, in every dataset of the tree, for the rows themselves and for every value
// that names them (a line its order, a tourist's service its tourist, a summary row its order),
// so that the next save and every key-based action reach the server's rows.
#pragma once

#include <vector>

#include "protocol/protNewKeys.h"

class TpulCustomClientDataSet;

// Book: the book's root dataset (its nested datasets are reached through it). The book's own
// table is "vko_orderbook". Returns the number of rows changed.
int32_t ApplyOrderBookNewKeys(TpulCustomClientDataSet& Book, const std::vector<TprotNewKey>& Keys);
