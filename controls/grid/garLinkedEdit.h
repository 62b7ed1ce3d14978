// A lookup editor that documents open from: the key it holds opens the document, a document
// saved from it writes its key back as if typed, and while the document starts the editor holds
// a focus lock (see OpenDocumentFromEditor).
#pragma once

#include "controls/grid/garCustomEdit.h"
#include "controls/grid/garDBCtrls.h"
#include "framework/ui/garForms.h"

template <class Base>
class TgarLinkedEditOf : public Base, public IgarLinkedEditor {
public:
  using Base::Base;
  using Base::IsInplace;
  using Base::ValidateEdit;
  Variant GetEditValue() override { return this->EditValue(); }
  void SetEditValueByUser(const Variant& Value) override { this->SetEditValueAsTyped(Value, true); }
  bool ValidateEdit() override { return Base::ValidateEdit(false); }
  bool IsReadOnly() override { return this->Properties()->ReadOnly(); }
  bool IsInplace() override { return Base::IsInplace(); }
  void LockFocus(bool Lock) override { FFocusLocks += Lock ? 1 : (FFocusLocks > 0 ? -1 : 0); }
  int FocusLockCount() override { return FFocusLocks; }
  bool InnerHasFocus() override { return this->InnerControl()->hasFocus(); }
  void SelectAll() override { Base::SelectAll(); }

private:
  int FFocusLocks = 0;
};

class TgarDBLinkedLookupComboBox : public TgarLinkedEditOf<TgarDBLookupComboBox> {
public:
  using TgarLinkedEditOf<TgarDBLookupComboBox>::TgarLinkedEditOf;
};
