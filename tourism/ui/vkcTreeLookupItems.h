// The tree items of the tourism edit repository: the drop-down trees of the geography, the
// organisations, the partner and hotel groups, hotels, hotel statuses and employees (the tree
// repository "trCommon"), the lookup items that drop them down (a town, area or region stored by
// its id; the geography by its tree key; an organisation, with the customer organisation's rules
// of the main organisation) and the check trees that pick several records into a packed id list.
// Like the plain lookup items, a tree item reads texts from the full lookup and drops down the
// usable records only.
//
//   Column->Properties = VkcRepository().Item("erTownTreeLookup")->Properties();
#pragma once

#include <functional>
#include <map>
#include <string>

#include "controls/select/garLookupTree.h"
#include "tourism/ui/vkcConfirmedEdit.h"

class TvkcCommonData;
class TgarEditRepositoryItem;

// Tree lookup properties with a confirmation of a new value (TvkcConfirmChange).
class TvkcTreeLookupEditProperties : public TgarTreeLookupEditProperties, public TvkcConfirmChange {
  Q_OBJECT
  GAR_EDIT_PROPERTIES(TvkcTreeLookupEditProperties, TvkcTreeLookupEdit,
                      "TourismTreeLookup|Represents a tourism reference tree lookup")
public:
  using TgarTreeLookupEditProperties::TgarTreeLookupEditProperties;
  void Assign(const TgarEditProperties& Source) override;
  // Runs as an editor of the item drops its tree down, before the tree is filled: the lists the
  // drop-down's records are filtered by are made ready here.
  std::function<void(QObject* Sender)> OnInitPopup;
};

GAR_REPOSITORY_ITEM(TvkcEditRepositoryTreeLookupItem, TvkcTreeLookupEditProperties)

class TvkcTreeLookupEdit : public TvkcConfirmedEdit<TgarTreeLookupEdit> {
  Q_OBJECT
public:
  explicit TvkcTreeLookupEdit(QWidget* Parent = nullptr);
  TvkcTreeLookupEditProperties* GetProperties() const { return static_cast<TvkcTreeLookupEditProperties*>(Properties()); }

protected:
  void PopupOpening() override;
};

// Makes the trees of trCommon (children of Trees) and the tree and check-tree items over them
// (children of Owner, entered in Items by lower-case name). A lookup the module lacks gives no item.
void CreateVkcTreeItems(QObject* Owner, TgarTreeRepository& Trees, TvkcCommonData& Data,
                        std::map<std::string, TgarEditRepositoryItem*>& Items);
