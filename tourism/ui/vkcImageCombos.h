// The tourism repository's image combos beyond the plain enumerations: items drawn as pictures
// without their texts (contract changes, linked payments, "in work" marks), the icon editors of
// timetables, documents and divided visits (a picture whose list never opens), the editor that
// shows nothing (erInVisible), the colour list and the packets' names editor; with the hints their
// cells show.
//
//   Column->Properties = VkcRepository().Item("erContractChangesImageComboBox")->Properties();
//   SetColumnVerboseHint(Column, "erContractChangesImageComboBox");
#pragma once

#include <map>
#include <string>

#include "controls/grid/garEditProperties.h"
#include "runtime/Variant.h"

class QObject;
class TgarEditRepositoryItem;

// An image combo that may show its pictures alone (the descriptions stay for the hints), beside
// its text on the right, and may refuse to open its list. The look is kept on the properties
// (garImageComboLook.h), so a plain editor or grid column given these properties shows it too.
class TvkcImageComboBoxProperties : public TgarImageComboBoxProperties {
  Q_OBJECT
  GAR_EDIT_PROPERTIES(TvkcImageComboBoxProperties, TgarImageComboBox,
                      "TourismImageComboBox|Represents a tourism image combo box")
public:
  using TgarImageComboBoxProperties::TgarImageComboBoxProperties;
  void Assign(const TgarEditProperties& Source) override;
  bool ShowDescriptions() const;
  void SetShowDescriptions(bool V);
  // The list never opens (an icon editor: its button belongs to the view that uses it).
  bool RefuseDropDown() const;
  void SetRefuseDropDown(bool V);
  // Nothing when the descriptions are not shown; else the item's, or OnGetDisplayText's.
  std::string GetDisplayText(const Variant& Value, bool Focused = false) const override;
  // The text of a value (Text holds the item's); copying properties copies it.
  std::function<void(const Variant& Value, std::string& Text)> OnGetDisplayText;

private:
  void SetLook(uint8_t Flag, bool On);
};

GAR_REPOSITORY_ITEM(TvkcEditRepositoryImageComboBoxItem, TvkcImageComboBoxProperties)

// Makes the items into Items (by lower-case name), owned by Owner.
void CreateVkcImageComboItems(QObject* Owner, std::map<std::string, TgarEditRepositoryItem*>& Items);

// The hint of a value of one of these items, or of an enumeration whose hint is its item's
// description (erBaseDocumentStatusImageComboBox, erWithBaggage, erRefundable,
// erRegisterStatusImageComboBox); empty for a value no hint is given for. Found: whether the item
// has hints at all.
std::string GetImageComboHint(const std::string& ItemName, const Variant& Value, bool* Found = nullptr);
