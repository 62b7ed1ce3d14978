/*
 * Enters the multi-language field class in the display-text list, the default-editor registry and
 * the grid's cell editors, and works out the input length a field allows. FinalizeDBMLControls
 * takes the three registrations back.
 */
#include "controls/grid/garDBMLCtrls.h"

#include <typeindex>

#include "controls/grid/garDataCommon.h"
#include "controls/grid/garGridDBTableView.h"
#include "clientdata/pulDB.h"

int GetFieldMaxLength(const TField* Field) {
  if (!Field) return 0;
  // Tested before the type switch, because the limit of a multi-language field is MLSize and not
  // Size.
  if (auto* M = dynamic_cast<const TpulMultiLanguageField*>(Field)) return M->MLSize();
  switch (Field->DataType()) {
    case ftString: case ftWideString: case ftFixedChar: return Field->Size();
    default: return 0;
  }
}

namespace {
// Its address is the registry key; the value does not matter.
const char MLFieldEditorTag = 0;

QPointer<TgarEditRepositoryItem>& MLEditItem() {
  static QPointer<TgarEditRepositoryItem> Item;
  return Item;
}
}  // namespace

void InitializeDBMLControls() {
  RegisterDisplayTextFieldClass(typeid(TpulMultiLanguageField));
  // The item is not removed by FinalizeDBMLControls, so a second start-up reuses it if it still
  // exists.
  if (!MLEditItem()) MLEditItem() = DefaultEditRepository()->CreateItem<TgarEditRepositoryMultiLanguageEditItem>();
  RegisterDefaultFieldEditor(
      &MLFieldEditorTag, std::numeric_limits<int>::max(),
      [](const TField* F) { return dynamic_cast<const TpulMultiLanguageField*>(F) != nullptr; }, MLEditItem());
  // Grid cells of multi-language fields are edited with the multi-language edit.
  TgarGridCellDelegate::RegisterEditorFactory(ekMLText, [](QWidget* Parent, const TgarGridColumn* Column) -> QWidget* {
    auto* E = new TgarMultiLanguageEdit(Parent);
    E->setObjectName(QStringLiteral("MultiLanguageCellEditor"));
    E->SetInplace(true);
    // A length of 0 means no limit, so the edit then keeps its own maximum.
    if (const int L = GetFieldMaxLength(Column ? Column->Field : nullptr); L > 0) E->Properties()->SetMaxLength(L);
    return E;
  });
}

void FinalizeDBMLControls() {
  TgarGridCellDelegate::RegisterEditorFactory(ekMLText, nullptr);
  UnregisterDefaultFieldEditor(&MLFieldEditorTag);
  UnregisterDisplayTextFieldClass(typeid(TpulMultiLanguageField));
}
