// The order book rules asked by the editor and the order boxes: whether an action (0 annul,
// 1 delete, 3 change) on an item of the order book is allowed; a refusal not asked silently shows
// its message in an error box.
#pragma once

#include <cstdint>
#include <memory>

class IInterface;
class TgarApplicationItem;

bool CheckOrderBookAction(const std::shared_ptr<IInterface>& Editor, uint8_t Action, const TgarApplicationItem* Item,
                          bool Silent);
