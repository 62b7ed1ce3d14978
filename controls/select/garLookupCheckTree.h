// A tree lookup in which the user ticks several keys (hotels, partner groups, order statuses) to
// fill one filter parameter of a list view: every selectable node shows a check box, a click
// toggles it and the drop-down stays open, an optional box at the bottom makes ticks apply to a
// node's whole subtree, and the editor's value is the set of ticked keys in one variant.
#pragma once

#include <QCheckBox>

#include <memory>

#include "controls/select/garCheckedKeyValues.h"
#include "controls/select/garLookupTree.h"

class TgarCheckTreeLookupEditProperties : public TgarTreeLookupEditProperties {
  Q_OBJECT
  GAR_EDIT_PROPERTIES(TgarCheckTreeLookupEditProperties, TgarCheckTreeLookupEdit,
                      "CheckTreeLookup|Represents a lookup CheckTreeList control")
public:
  explicit TgarCheckTreeLookupEditProperties(QObject* Owner = nullptr);
  void Assign(const TgarEditProperties& Source) override;
  // The caption of the box at the bottom of the drop-down; no caption, no box.
  const std::string& ReqursiveCheckCaption() const { return FReqursiveCheckCaption; }
  void SetReqursiveCheckCaption(const std::string& V);
  // Ticks apply to the whole subtree; switching it on applies it to the ticked keys at once.
  bool ReqursiveCheckValue() const { return FReqursiveCheckValue; }
  void SetReqursiveCheckValue(bool V);

  // The display text of a value: the texts of its keys, joined by ", ".
  std::string GetDisplayText(const Variant& Value, bool Focused = false) const override;
  // The conversions: this properties' event, else the repository item's, else the byte form.
  void EditValueToKeys(const Variant& Value, TgarCheckedKeyValues& Keys) const;
  Variant KeysToEditValue(const TgarCheckedKeyValues& Keys) const;

  std::function<void(const TgarCheckedKeyValues& Keys, Variant& Value)> OnCheckedKeyValuesToEditValue;
  std::function<void(const Variant& Value, TgarCheckedKeyValues& Keys)> OnEditValueToCheckedKeyValues;

private:
  const TgarCheckTreeLookupEditProperties* ItemProperties() const;
  std::string FReqursiveCheckCaption;
  bool FReqursiveCheckValue = false;
};

GAR_REPOSITORY_ITEM(TgarEditRepositoryCheckTreeLookupItem, TgarCheckTreeLookupEditProperties)

// The editors that keep checked keys answer this query (their properties find the keys so).
class IgarCheckedKeyValuesOwner {
public:
  virtual ~IgarCheckedKeyValuesOwner() = default;
  virtual TgarCheckedKeyValues* CheckedKeyValues() = 0;
};

class TgarCheckTreeLookupEdit : public TgarCustomTreeLookupEdit, public IgarCheckedKeyValuesOwner {
  Q_OBJECT
public:
  explicit TgarCheckTreeLookupEdit(QWidget* Parent = nullptr);
  TgarCheckTreeLookupEditProperties* GetProperties() const {
    return static_cast<TgarCheckTreeLookupEditProperties*>(Properties());
  }
  TgarCheckedKeyValues* CheckedKeyValues() override;
  // The checked keys for callers (renewed with every change of the value).
  const TpulVariantList& GetCheckedValues();
  // Toggles a node (and, with the recursive flag, its subtree) and makes the value anew.
  void ToggleRecord(int RecordIndex);
  // Ticks every selectable descendant of the ticked nodes.
  void ApplyRecursion();
  QCheckBox* RecursiveCheckBox() const { return FRecursiveBox; }
  // The keys' hint: the texts of the field of VerboseHintFieldIndex, joined by ", ".
  std::string CheckedHint(int VerboseHintFieldIndex);
  // A click toggles the node; the drop-down stays open.
  void NodeClicked(int RecordIndex) override;

protected:
  bool NodeClickMode() const override { return true; }
  QWidget* PopupControl() override;
  void PopupOpening() override;
  void PopupClosing(bool) override {}  // the ticks are the value already
  void EditValueSet(bool ByUser) override;
  void PropertiesChanged() override;
  Variant ValueOfText(const std::string& Text) const override;

private:
  void ReadKeys();
  void WriteKeys();
  int StateIndexOf(int RecordIndex);
  std::unique_ptr<TgarCheckedKeyValues> FKeys;
  std::unique_ptr<TpulVariantList> FCheckedValues;
  QPointer<QWidget> FPanel;
  QPointer<QCheckBox> FRecursiveBox;
};

GAR_DB_EDITOR(TgarDBCheckTreeLookupEdit, TgarCheckTreeLookupEdit)

void RegisterLookupCheckTreeClasses();
void UnregisterLookupCheckTreeClasses();
