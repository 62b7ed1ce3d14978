// The extended lookup items of the tourism repository: each drops down a grid view of "vrCommon"
// (transports, transport classes, transfers, services, ports, events, tours, bank accounts, main
// organisations) with the columns that sort and group its records. Like the plain items, an
// extended item reads texts from the full lookup (a record no longer in use still shows its name)
// and offers only the records of the "Active" clone.
//
//   Column->Properties = VkcRepository().Item("erTransportExtLookup")->Properties();
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garLookupComboBox.h"
#include "tourism/ui/vkcConfirmedEdit.h"

class TvkcCommonData;
class TgarEditRepositoryItem;

// Ext lookup properties that read their list when first asked for a text, with a confirmation of a
// new value (TvkcConfirmChange).
class TvkcExtLookupComboBoxProperties : public TgarExtLookupComboBoxProperties, public TvkcConfirmChange {
  Q_OBJECT
  GAR_EDIT_PROPERTIES(TvkcExtLookupComboBoxProperties, TvkcExtLookupComboBox,
                      "TourismExtLookupComboBox|Represents a tourism reference lookup with a grid view")
public:
  using TgarExtLookupComboBoxProperties::TgarExtLookupComboBoxProperties;
  void Assign(const TgarEditProperties& Source) override;
  bool FindKeyText(const Variant& Key, std::string& Text) const override;
};

GAR_REPOSITORY_ITEM(TvkcEditRepositoryExtLookupComboBoxItem, TvkcExtLookupComboBoxProperties)

class TvkcExtLookupComboBox : public TvkcConfirmedEdit<TgarExtLookupComboBox> {
  Q_OBJECT
public:
  explicit TvkcExtLookupComboBox(QWidget* Parent = nullptr);
  TvkcExtLookupComboBoxProperties* GetProperties() const {
    return static_cast<TvkcExtLookupComboBoxProperties*>(Properties());
  }

protected:
  void SetupListView(TgarGridDBTableView* View) override;
};

// The data-aware extended editor (the main organisation box's, say).
GAR_DB_EDITOR(TvkcDBExtLookupComboBox, TvkcExtLookupComboBox)

// The grid views of "vrCommon" (hidden; their data is the module's) and the extended items over
// them (children of Owner, entered in Items by lower-case name). A lookup the module lacks gives no
// item.
class TvkcCommonViews {
public:
  TvkcCommonViews(QObject* Owner, TvkcCommonData& Data, std::map<std::string, TgarEditRepositoryItem*>& Items);
  ~TvkcCommonViews();
  // The view of that name (vrTransport, vrRootOrg, ...); nullptr when there is none.
  TgarGridDBTableView* View(const std::string& Name) const;

private:
  std::unique_ptr<QWidget> FHost;
  std::map<std::string, TgarGridDBTableView*> FViews;
};
