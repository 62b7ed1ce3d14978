// A money value of a custom order (cost, commission, penalty) in its box: a data-aware price
// editor that tells once the user's value is in its field, so that the order's plain sum and
// currency fields can follow.
#pragma once

#include <functional>

#include "controls/grid/garDBCtrls.h"
#include "tourism/ui/vkcPricePopups.h"

class TvkoCustomOrderMoneyEdit : public TgarDBEditOf<TvkcPriceEdit> {
public:
  using TgarDBEditOf<TvkcPriceEdit>::TgarDBEditOf;
  std::function<void()> OnWritten;

protected:
  void EditValueSet(bool ByUser) override {
    TgarDBEditOf<TvkcPriceEdit>::EditValueSet(ByUser);
    if (ByUser && OnWritten) OnWritten();
  }
};
