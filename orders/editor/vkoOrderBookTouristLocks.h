// A tourist of the book who may no longer change (a begun order, a booked or ticketed seat) refuses
// the edit and the deletion of his row, whoever asks the tourist frame for them.
#pragma once

#include <functional>

#include <string>

#include "runtime/Variant.h"

class TgarGridDBTableView;
class TpulCustomDataFrame;

// Book gives the book's frame at the moment of the check; a check the frame had before still runs first.
void BindTouristEditLocks(TpulCustomDataFrame& Tourists, std::function<TpulCustomDataFrame*()> Book);

// Why the book's tourist (his key, whether he is the customer) may no longer change; "" when he may.
std::string TouristLockRefusal(TpulCustomDataFrame* BookFrame, const Variant& TouristId, bool IsCustomer);
// The tourists' grid gives the sign before any typing: a cell editor opened on a locked tourist is
// read-only and its hint says why. Asked once per opened editor, never while the grid paints (the
// check walks the book's orders).
void BindTouristGridLocks(TgarGridDBTableView& View, std::function<TpulCustomDataFrame*()> Book);
