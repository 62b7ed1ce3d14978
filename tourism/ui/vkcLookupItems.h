// The tourism edit repository (erCommon): the lookup items every tourism grid column and form
// field shows and picks reference records with. A lookup item reads texts from the full lookup of
// the tourism common data module, so that a record chosen earlier and no longer in use still shows
// its name (greyed in grids), and drops down the "Active" clone, so that only usable records can
// be picked or typed.
//
//   TvkcCommonRepository& R = VkcRepository();
//   Column->Properties = R.Item("erHotelCategoryLookup")->Properties();
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QObject>

#include "controls/grid/garLookupComboBox.h"
#include "runtime/Variant.h"

class QWidget;
class TvkcCommonData;
class TgarApplicationDocument;
class TgarTreeRepository;

// The values and texts of an enumeration's image combo of the repository (empty for an unknown
// name): for editors built without the session's repository.
std::vector<std::pair<Variant, std::string>> VkcImageComboItems(const char* Name);

// Lookup properties whose texts come from multi-language name fields in the data language.
class TvkcLookupComboBoxProperties : public TgarLookupComboBoxProperties {
  Q_OBJECT
  GAR_EDIT_PROPERTIES(TvkcLookupComboBoxProperties, TgarLookupComboBox,
                      "TourismLookupComboBox|Represents a tourism reference lookup")
public:
  using TgarLookupComboBoxProperties::TgarLookupComboBoxProperties;
  bool FindKeyText(const Variant& Key, std::string& Text) const override;
  // A value of the list field as text (a multi-language name in the data language).
  std::string NameText(const Variant& Value) const;
};

GAR_REPOSITORY_ITEM(TvkcEditRepositoryLookupComboBoxItem, TvkcLookupComboBoxProperties)

class TvkcCommonRepository : public QObject {
  Q_OBJECT
public:
  // The items over the module's lookups (a lookup the module lacks gives no item).
  explicit TvkcCommonRepository(TvkcCommonData& Data, QObject* Owner = nullptr);
  ~TvkcCommonRepository() override;
  // The item of that name (any case); nullptr when there is none.
  TgarEditRepositoryItem* FindItem(const std::string& Name) const;
  // The item of that name; raises "vkcCommonData: элемент '<name>' не найден" when there is none.
  TgarEditRepositoryItem* Item(const std::string& Name) const;
  TvkcLookupComboBoxProperties* LookupProperties(const std::string& Name) const;
  // The drop-down trees of the tree items ("trCommon": trGeographyTreeList, trOrgTreeList, ...).
  TgarTreeRepository* Trees() const { return FTrees; }
  // The grid views of the extended items ("vrCommon": vrTransport, vrRootOrg, ...).
  const class TvkcCommonViews& Views() const { return *FViews; }
  // Fills the lookup check combos from their lookups (once each; the lookups are read then).
  void FillCheckCombos();

private:
  // The records the drop-downs of some items offer (the service types an order may be of, say).
  void RegisterDropDownFilters();
  // An item made from the item Base: of its kind, with its settings, handlers, row styles and
  // drop-down filters; entered under Name. nullptr when there is no such base.
  TgarEditRepositoryItem* DeriveItem(const std::string& Name, const std::string& Base);
  // The items whose button opens the card of their record: partners, hotels, trips, transfers,
  // service sets, tours, juridical persons, banks, employees, organisations, rules, tariffs.
  void CreateCardItems(TvkcCommonData& Data);
  // The tariff items over the common tariffs, from the pattern item.
  void CreateTariffItems();
  // The items whose records their user gives (a tour's points, a contract's contacts, a person,
  // a tariff's offer prefixes, ...) and the registered class lists.
  void CreateBoundItems(TvkcCommonData& Data);
  // The select buttons (button 1) of the hotel, employee, juridical person and partner items: they
  // open the select dialog of their records, whose choice becomes the editor's value.
  void CreateSelectButtons();
  // The texts of the items whose values are not shown by a list field alone (a bonus period's
  // dates, a level's sales sum, an e-voucher interaction's name, "(Нет)" for no sale rule).
  void SetDisplayTexts(TvkcCommonData& Data);
  // erIconComboBox: the folder and the users' icons, filled again when the icons are read.
  void CreateIconItem();
  std::map<std::string, TgarEditRepositoryItem*> FItems;
  TgarTreeRepository* FTrees = nullptr;
  struct TCheckComboFill {
    TgarEditRepositoryItem* Item;
    class TDataSet* Lookup;
    const void* Def;
    bool Filled = false;
  };
  std::vector<TCheckComboFill> FCheckCombos;
  std::unique_ptr<class TDataSource> FStatusSource;
  // The sources of the module's registered class lists (tourist profiles, custom orders).
  std::vector<std::unique_ptr<class TDataSource>> FClassSources;
  // The grid views the extended items drop down ("vrCommon").
  std::unique_ptr<class TvkcCommonViews> FViews;
};

// The document of that object id when the program has registered its card; nullptr otherwise.
TgarApplicationDocument* VkcCardDocument(const char* DocumentGUID);
// Opens the card of the record a lookup editor holds (a new card for no value in an editable
// editor; nothing for no value otherwise); the key of a card saved new is written back.
bool OpenCardFromEditor(const char* DocumentGUID, QWidget* Editor, bool ReadOnly);

// A bonus scheme period's dates, "01.01.2026 - 30.06.2026" (empty for no period).
std::string BonusSchemePeriodText(class TDataSet* Periods, const Variant& Id);
// The amount and currency of a money key as a money text (empty for no key).
std::string MoneyKeyText(const Variant& Key);

// The session's repository (its reference views' module owns it and sets it); raises while there
// is none.
TvkcCommonRepository& VkcRepository();
void SetVkcRepository(TvkcCommonRepository* Repository);
// The session's repository, nullptr while there is none.
TvkcCommonRepository* FindVkcRepository();
