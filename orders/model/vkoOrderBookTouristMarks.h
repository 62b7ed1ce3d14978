// Which of a book's tourists some order still holds: the editor marks the others as annulled (all
// of their orders are) and draws them so.
#pragma once

#include <vector>

#include "runtime/Variant.h"

class TDataSet;

// The tourist ids (each once, in the order met) that an order line not annulled holds: the places
// of hotel rooms not annulled, the transport seats, transfer and service order tourists not
// annulled, and the tourists of custom orders not annulled. Every dataset is read on a cursor of
// its own: the book's cursors stay where they are.
std::vector<Variant> CollectHeldTouristIds(TDataSet& Book);
