/*
 * Keeps the program's single list of edit properties classes and enters the framework's own
 * editors in it. RegisterEditorClasses walks the GAR_EDITOR_CLASSES table, sending item classes to
 * the class registry and properties classes to the list here; UnregisterEditorClasses walks the
 * same table to take them out again. Names are compared without regard to case, and a name stands
 * in the list at most once.
 */
#include "controls/grid/garEditorRegistry.h"

#include <QWidget>

#include <algorithm>

#include "runtime/pulStrUtils.h"

namespace {
// The list is built on the first call, so a registration made during another unit's static
// initialisation finds it ready.
std::vector<TgarRegisteredProperties>& Registered() {
  static std::vector<TgarRegisteredProperties> L;
  return L;
}
}  // namespace

void RegisterEditProperties(const std::string& ClassName, const std::string& Description,
                            std::function<TgarEditProperties*()> Create) {
  // Dropping an earlier entry first makes a second registration replace the factory; the entry
  // then moves to the end.
  UnregisterEditProperties(ClassName);
  Registered().push_back({ClassName, Description, std::move(Create)});
}

void UnregisterEditProperties(const std::string& ClassName) {
  auto& L = Registered();
  L.erase(std::remove_if(L.begin(), L.end(), [&](const auto& R) { return AnsiSameText(R.ClassName, ClassName); }),
          L.end());
}

// This is the live list, not a copy: a later registration or removal may invalidate iterators the
// caller holds.
const std::vector<TgarRegisteredProperties>& RegisteredEditProperties() { return Registered(); }

TgarEditRepositoryItem* CreateEditRepositoryItem(const std::string& ClassName, QObject* Owner) {
  return CreateRegisteredClass<TgarEditRepositoryItem>(ClassName, Owner);
}

// The sixteen pairs of repository item and properties class.
#define GAR_EDITOR_CLASSES(X)                                        \
  X(TgarEditRepositoryTextItem, TgarTextEditProperties)              \
  X(TgarEditRepositoryMaskItem, TgarMaskEditProperties)              \
  X(TgarEditRepositoryMemoItem, TgarMemoProperties)                  \
  X(TgarEditRepositoryDateItem, TgarDateEditProperties)              \
  X(TgarEditRepositoryTimeItem, TgarTimeEditProperties)              \
  X(TgarEditRepositoryCurrencyItem, TgarCurrencyEditProperties)      \
  X(TgarEditRepositoryCheckBoxItem, TgarCheckBoxProperties)          \
  X(TgarEditRepositoryComboBoxItem, TgarComboBoxProperties)          \
  X(TgarEditRepositoryImageComboBoxItem, TgarImageComboBoxProperties) \
  X(TgarEditRepositoryButtonItem, TgarButtonEditProperties)          \
  X(TgarEditRepositorySpinItem, TgarSpinEditProperties)              \
  X(TgarEditRepositoryCalcItem, TgarCalcEditProperties)              \
  X(TgarEditRepositoryMRUItem, TgarMRUEditProperties)                \
  X(TgarEditRepositoryPopupItem, TgarPopupEditProperties)            \
  X(TgarEditRepositoryRadioGroupItem, TgarRadioGroupProperties)      \
  X(TgarEditRepositoryImageItem, TgarImageProperties)

// The # operator makes the registered name from the class's own spelling in the table, so both
// functions use the same names.
void RegisterEditorClasses() {
#define GAR_REGISTER(Item, Props)                 \
  RegisterEditRepositoryItemClass<Item>(#Item); \
  RegisterEditPropertiesClass<Props>(#Props);
  GAR_EDITOR_CLASSES(GAR_REGISTER)
#undef GAR_REGISTER
}

void UnregisterEditorClasses() {
#define GAR_UNREGISTER(Item, Props) \
  UnregisterEditProperties(#Props); \
  UnregisterClassFactory(#Item);
  GAR_EDITOR_CLASSES(GAR_UNREGISTER)
#undef GAR_UNREGISTER
}
