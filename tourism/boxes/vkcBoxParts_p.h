// The small parts the tourism boxes build their panels from: captions, "(Все)" placeholders, the
// lookups of the common data, editor values and the reference-book datasets of the load boxes.
#pragma once

#include <QLabel>
#include <QLineEdit>

#include <memory>
#include <vector>

#include "controls/grid/garCustomEdit.h"
#include "framework/garDBClient.h"
#include "runtime/pulVariants.h"
#include "tourism/boxes/vkcListFilterBoxes.h"
#include "tourism/common/vkcCommonDm.h"
#include "tourism/common/vkcReferenceBookDm.h"

namespace vkc_box_parts {

inline TgarClientDataSource* VkcLookup(const char* Name) {
  TvkcCommonData* Vkc = vkcCommonData();
  return Vkc ? Vkc->FindLookup(Name) : nullptr;
}

// An editor's value, Null when it holds none.
inline Variant ValueOf(TgarCustomEdit* E) {
  if (!E) return Variant::Null();
  const Variant V = E->EditValue();
  return VarIsEmptyValue(V) ? Variant::Null() : V;
}

inline void Placeholder(TgarCustomEdit* E, const char* Text = vkcAllText) {
  if (auto* Line = qobject_cast<QLineEdit*>(E->InnerControl())) Line->setPlaceholderText(Text);
}

inline QLabel* Label(QWidget* Parent, const char* Name, const char* Caption, QWidget* Buddy = nullptr) {
  auto* L = new QLabel(Caption, Parent);
  L->setObjectName(Name);
  if (Buddy) L->setBuddy(Buddy);
  return L;
}

// A dataset of the reference book's connection reading the provider.
inline std::unique_ptr<TgarClientDataSet> ReferenceDataSet(const char* Provider) {
  auto D = std::make_unique<TgarClientDataSet>();
  D->SetProviderName(Provider);
  D->SetChildConnection(&GetVkcReferenceBookData().ccReferenceBook);
  return D;
}

// One value as itself, several as an array.
inline Variant Values(const std::vector<Variant>& V) { return V.size() == 1 ? V[0] : VarArrayOf(V); }

}  // namespace vkc_box_parts
