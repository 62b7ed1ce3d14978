// A money value of a custom order (cost, commission, penalty) in its box: the order boxes' money
// editor.
#pragma once

#include "orders/boxes/vkoOrderMoneyEdit.h"

class TvkoCustomOrderMoneyEdit : public TvkoOrderMoneyEdit {
public:
  using TvkoOrderMoneyEdit::TvkoOrderMoneyEdit;
};
