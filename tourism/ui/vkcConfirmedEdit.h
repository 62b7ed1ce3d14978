// What the tourism lookup editors share: a new value the user picks or types is asked about first
// (another main organisation, say); a refused one gives way to the value before, as if nothing
// had been chosen.
#pragma once

#include <functional>

#include "runtime/Variant.h"
#include "runtime/pulVariants.h"

// The properties' part: the question (unset: every value is kept).
struct TvkcConfirmChange {
  // The new value is kept when this answers true (or is unset).
  std::function<bool(const Variant& Value)> OnConfirmChange;
  // Takes the question of a source that has one.
  void AssignConfirmChange(const TvkcConfirmChange* Source) {
    if (Source) OnConfirmChange = Source->OnConfirmChange;
  }
};

// The editor's part over a framework editor TEdit whose properties derive from TvkcConfirmChange.
template <class TEdit>
class TvkcConfirmedEdit : public TEdit {
public:
  using TEdit::TEdit;

protected:
  void EditValueSet(bool ByUser) override {
    const Variant Value = this->EditValue();
    auto* Confirm = dynamic_cast<const TvkcConfirmChange*>(this->Properties());
    if (ByUser && !FRestoring && !VarSameValues(Value, FLastValue) && Confirm && Confirm->OnConfirmChange &&
        !Confirm->OnConfirmChange(Value)) {
      FRestoring = true;
      this->SetEditValue(FLastValue);
      FRestoring = false;
      return;
    }
    FLastValue = Value;
    TEdit::EditValueSet(ByUser);
  }

private:
  Variant FLastValue;
  bool FRestoring = false;
};
