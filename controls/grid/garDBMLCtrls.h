// The data-aware multi-language and locale editors, the maximum input length of data-bound
// editors (a multi-language field's own length), and multi-language fields shown by their text in
// grids and edited there with the multi-language edit.
#pragma once

#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garMLCtrls.h"

// The input length a data-bound editor allows for its field: the size of string fields, a
// multi-language field's own length, otherwise 0 (no limit).
int GetFieldMaxLength(const TField* Field);

// The field's limit applies where the editor's properties set none.
template <class Base>
class TgarDBMaxLengthEditOf : public TgarDBEditOf<Base> {
public:
  using TgarDBEditOf<Base>::TgarDBEditOf;

protected:
  // The limit goes first, and only when it changes: a line edit given a limit takes its text
  // again with the caret at its end, so a long text showed its end, not its beginning.
  void DisplayValue() override {
    if (this->Properties()->MaxLength() <= 0)
      if (auto* E = this->InnerEdit()) {
        const int L = GetFieldMaxLength(this->DataBinding()->Field());
        if (E->maxLength() != (L > 0 ? L : 32767)) E->setMaxLength(L > 0 ? L : 32767);
      }
    Base::DisplayValue();
  }
};

class TgarDBMultiLanguageEdit : public TgarDBMaxLengthEditOf<TgarCustomMultiLanguageEdit> {
public:
  using TgarDBMaxLengthEditOf<TgarCustomMultiLanguageEdit>::TgarDBMaxLengthEditOf;
};

GAR_DB_EDITOR(TgarDBMultiLanguageMemo, TgarCustomMultiLanguageMemo)
GAR_DB_EDITOR(TgarDBLocaleComboBox, TgarCustomLocaleComboBox)

// Start-up and exit of the data-aware multi-language unit.
void InitializeDBMLControls();
void FinalizeDBMLControls();
