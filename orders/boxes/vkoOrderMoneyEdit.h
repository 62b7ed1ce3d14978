// A money value of an order (cost, commission, nominal and initial cost, penalty) in its box: a
// data-aware price editor with its popup, that tells once the user's value is in its field (so that
// the order's plain sum and currency fields can follow) and may show a text of its own for an empty
// value while it is not being typed in.
#pragma once

#include <algorithm>
#include <functional>
#include <string>

#include "controls/grid/garDBCtrls.h"
#include "runtime/pulVariants.h"
#include "tourism/ui/vkcPricePopups.h"

class TvkoOrderMoneyEdit : public TgarDBEditOf<TvkcPriceEdit> {
public:
  using TgarDBEditOf<TvkcPriceEdit>::TgarDBEditOf;
  std::function<void()> OnWritten;
  // Shown for an empty value out of focus ("(По тарифу)" where the tariff gives the value).
  std::function<std::string()> OnEmptyText;
  // A value's money text without its plus signs.
  bool HidePlus = false;
  void Redisplay() { DisplayValue(); }

protected:
  void EditValueSet(bool ByUser) override {
    TgarDBEditOf<TvkcPriceEdit>::EditValueSet(ByUser);
    if (ByUser && OnWritten) OnWritten();
  }
  std::string TextOfValue(const Variant& Value, bool Focused) const override {
    if (!Focused && VarIsEmptyValue(Value) && OnEmptyText) return OnEmptyText();
    std::string Text = TgarDBEditOf<TvkcPriceEdit>::TextOfValue(Value, Focused);
    if (HidePlus) Text.erase(std::remove(Text.begin(), Text.end(), '+'), Text.end());
    return Text;
  }
};
