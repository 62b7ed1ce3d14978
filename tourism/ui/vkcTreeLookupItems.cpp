/*
 * Builds the tree lookup and check-tree lookup items from constant tables and registers them by
 * lower-case name. Tree repository items are made first, one for each list found in the common
 * data; the editor items then refer to them by name, and an entry whose tree or drop-down list is
 * not found is skipped. Handlers attached along the way convert geography keys, limit what can be
 * chosen, and supply node pictures, styles and column texts. They run long after the building is
 * over and read the lookup lists at that time.
 */
#include "tourism/ui/vkcTreeLookupItems.h"

#include "clientdata/DB.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garLookupComboBox.h"
#include "controls/grid/garLookupStyles.h"
#include "controls/select/garLookupCheckTree.h"
#include "framework/garDBClient.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/boxes/vkcListFilterBoxes.h"
#include "tourism/boxes/vkcOrgLookupBoxes.h"
#include "tourism/cards/vkcCommonImages.h"
#include "tourism/common/vkcCommonDm.h"
#include "tourism/common/vkoCommonDm.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcCommonUtils.h"

void TvkcTreeLookupEditProperties::Assign(const TgarEditProperties& Source) {
  // The cast gives null when the source has no confirmation part, and AssignConfirmChange is
  // called either way.
  AssignConfirmChange(dynamic_cast<const TvkcConfirmChange*>(&Source));
  if (auto* S = dynamic_cast<const TvkcTreeLookupEditProperties*>(&Source)) OnInitPopup = S->OnInitPopup;
  TgarTreeLookupEditProperties::Assign(Source);
}

TvkcTreeLookupEdit::TvkcTreeLookupEdit(QWidget* Parent)
    : TvkcConfirmedEdit<TgarTreeLookupEdit>(new TvkcTreeLookupEditProperties, Parent) {}

void TvkcTreeLookupEdit::PopupOpening() {
  // The handler runs before the inherited opening, so lists it opens or filters again are ready
  // when the drop-down is prepared.
  if (const auto& Init = GetProperties()->OnInitPopup) Init(this);
  TvkcConfirmedEdit<TgarTreeLookupEdit>::PopupOpening();
}

GAR_EDITOR_OF(TvkcTreeLookupEditProperties, TvkcTreeLookupEdit)

namespace {

// Null for a list the common data does not know; the callers then leave out the tree or item that
// needs it.
TDataSource* SourceOf(TvkcCommonData& Data, const char* Lookup) {
  TgarClientDataSource* S = Data.FindLookup(Lookup);
  return S ? S->DataSource() : nullptr;
}

// The value of a field of the record with that key in a lookup (Null when none).
Variant LookupValue(TvkcCommonData& Data, const char* Lookup, const Variant& Key, const char* Field) {
  TgarClientDataSource* L = Data.FindLookup(Lookup);
  if (!L || VarIsEmptyValue(Key)) return Variant::Null();
  // The list is opened at its first use, so a display or filter handler may be what triggers the
  // opening.
  if (!L->Active()) L->Open();
  return L->Lookup("Id", Key, Field);
}

// A geography key is the level times GeographyLevelFactor plus the record's id. For level 4 and id
// 25 the division gives back 4 and the remainder 25, as long as ids stay below the factor. An
// empty key gives 0, which matches none of the levels in TreeItems.
int64_t GeographyLevelOf(const Variant& CalcId) { return VarIsEmptyValue(CalcId) ? 0 : VarToInt64Def(CalcId, 0) / GeographyLevelFactor; }

// Name is what the item tables below use to refer to a tree, so renaming one here without them
// drops its items silently.
struct TTreeDef {
  const char* Name;
  const char* Lookup;
  const char* Key;
  const char* Parent;
};

// The geography tree is keyed by level and id together, the other trees by the plain Id.
const TTreeDef Trees[] = {
    {"trGeographyTreeList", "cdsGeographyLookup", "calcid", "calcparentid"},
    {"trOrgTreeList", "cdsOrgLookup", "Id", "ParentId"},
    {"trGroupPartnerTreeList", "cdsGroupPartnerLookup", "Id", "ParentId"},
    {"trGroupHotelTreeList", "cdsGroupHotelLookup", "Id", "ParentId"},
    // Flat lists: each record its own parent.
    {"trHotelTreeList", "cdsHotelLookup", "Id", "Id"},
    {"trHotelStatusList", "cdsHotelStatusActiveLookup", "Id", "Id"},
    {"trEmployeeList", "cdsEmployeeLookup", "Id", "Id"},
};

// Table rows may stop early: the members left out keep their defaults, a fixed size and no lists
// to open.
struct TTreeItemDef {
  const char* Name;
  const char* Tree;
  const char* DropDown;  // the records offered
  int GeographyLevel;    // 2, 3, 4: a region, area or town stored by its id; 0: the tree's key
  bool Sizeable = false;
  const char* OpensOnPopup[2] = {nullptr, nullptr};  // lists made ready before the drop-down filters
};

const TTreeItemDef TreeItems[] = {
    {"erTownTreeLookup", "trGeographyTreeList", "cdsGeographyTownActiveLookup", 4},
    {"erAreaTreeLookup", "trGeographyTreeList", "cdsGeographyAreaActiveLookup", 3},
    {"erRegionTreeLookup", "trGeographyTreeList", "cdsGeographyRegionActiveLookup", 2},
    {"erPortTownTreeLookup", "trGeographyTreeList", "cdsGeographyPortTownActiveLookup", 4, true,
     {"cdsRegionLookup", "cdsAreaLookup"}},
    {"erGeographyTreeLookup", "trGeographyTreeList", "cdsGeographyActiveLookup", 0},
    {"erOrgTreeLookup", "trOrgTreeList", "cdsOrgActiveLookup", 0},
    {"erAllowServiceOrgTreeLookup", "trOrgTreeList", "cdsOrgAllowServices", 0},
    {"erAllowSupplierContractsOrgTreeLookup", "trOrgTreeList", "cdsOrgAllowSupplierContracts", 0},
    {"erAllowCustomerContractsOrgTreeLookup", "trOrgTreeList", "cdsOrgAllowCustomerContracts", 0},
    {"erCustomerOrgTreeLookup", "trOrgTreeList", "cdsOrgActiveLookup", 0},
    {"erGroupPartnerTreeLookup", "trGroupPartnerTreeList", "cdsGroupPartnerActiveLookup", 0},
    {"erGroupHotelTreeLookup", "trGroupHotelTreeList", "cdsGroupHotelActiveLookup", 0},
};

// ByChoiceAvailable limits ticking to the records whose ChoiceAvailable field is true.
struct TCheckTreeDef {
  const char* Name;
  const char* Tree;
  const char* DropDown;  // nullptr: the tree's own records
  const char* RecursiveCaption;
  bool ByChoiceAvailable;
};

const TCheckTreeDef CheckTrees[] = {
    {"erGroupHotelCheckTreeLookup", "trGroupHotelTreeList", "cdsGroupHotelActiveLookup", "Включая подгруппы", true},
    {"erGroupPartnerCheckTreeLookup", "trGroupPartnerTreeList", "cdsGroupPartnerActiveLookup", "Включая подгруппы", true},
    {"erHotelCheckTreeLookup", "trHotelTreeList", nullptr, "", false},
    {"erHotelStatusCheckTreeLookup", "trHotelStatusList", nullptr, "", false},
    {"erEmployeeCheckTreeLookup", "trEmployeeList", nullptr, "Все отмеченные", false},
};

// The agency edition hides the internal groups from the drop-downs (their names still show).
const char* GroupDropDown(const char* DropDown) {
  if (!VkcSwitches().HideInternalGroups) return DropDown;
  // The conversion to std::string makes this a comparison of the text; two const char pointers
  // would be compared by address.
  if (std::string(DropDown) == "cdsGroupHotelActiveLookup") return "cdsGroupHotelNotInternalActiveLookup";
  if (std::string(DropDown) == "cdsGroupPartnerActiveLookup") return "cdsGroupPartnerNotInternalActiveLookup";
  return DropDown;
}

// A null result means no special style, also for a list without the Fired field.
const TgarContentStyle* FiredStyle(const TgarGridDBDataController* C, int Record) {
  TField* Fired = C->DataSet() ? C->DataSet()->FindField("Fired") : nullptr;
  return Fired && VarToBoolOrFalse(C->GetFieldValue(Record, Fired)) ? &GarForeignStyle() : nullptr;
}

}  // namespace

// The order of the steps matters: trees come first, because the item loops find them by name in
// Made, and the customer organisation's handlers are added only after its item is in Items. Trees
// get the tree repository as their owner, editor items get Owner. Many handlers keep a pointer or
// reference to Data, so Data has to outlive the items.
void CreateVkcTreeItems(QObject* Owner, TgarTreeRepository& TreeRepository, TvkcCommonData& Data,
                        std::map<std::string, TgarEditRepositoryItem*>& Items) {
  std::map<std::string, TgarTreeRepositoryItem*> Made;
  for (const TTreeDef& D : Trees) {
    TDataSource* Source = SourceOf(Data, D.Lookup);
    // A tree skipped here is absent from Made, and the loops below skip its items in turn.
    if (!Source) continue;
    auto* Tree = new TgarTreeRepositoryItem(&TreeRepository);
    Tree->setObjectName(QString::fromUtf8(D.Name));
    Tree->SetDataSource(Source);
    Tree->SetKeyField(D.Key);
    Tree->SetParentField(D.Parent);
    Tree->SetListFieldNames("ShortName");
    Made[D.Name] = Tree;
  }
  // Node pictures: a geography record's by its level, a group's by its icon (the folder for a
  // group without one).
  for (const char* Name : {"trGeographyTreeList", "trGroupPartnerTreeList", "trGroupHotelTreeList"})
    if (auto It = Made.find(Name); It != Made.end()) {
      // The flag is computed once and captured by value, so the handler does not depend on the
      // loop's Name.
      const bool Geography = std::string(Name) == "trGeographyTreeList";
      TvkcCommonImages& Images = VkcCommonImages();
      It->second->NodeImages = Geography ? Images.ilImages16x16 : Images.ilSmallIcons;
      It->second->OnGetNodeImage = [Geography](const TgarGridDBDataController* C, int Record) {
        TField* F = C->DataSet() ? C->DataSet()->FindField(Geography ? "level" : "IconId") : nullptr;
        const Variant V = F ? C->GetFieldValue(Record, F) : Variant::Null();
        // Levels count from 1 and images from 0: level 4 takes image 3. An empty level gives -1,
        // which is no image index.
        if (Geography) return VarIsEmptyValue(V) ? -1 : VarToIntDef(V, 0) - 1;
        return VarIsEmptyValue(V) ? 0 : GetIconImageIndex(V);
      };
    }
  // Employees who left stay in the list in grey; each employee is shown with his organisation's code.
  if (auto It = Made.find("trEmployeeList"); It != Made.end()) {
    // The style is registered for the tree item itself, so it belongs to the list and not to one
    // editor.
    RegisterLookupItemStyle(It->second, FiredStyle);
    It->second->SetListFieldNames("ShortName;OrgShortName");
    TvkcCommonData* D = &Data;
    It->second->OnInitColumn = [D](TgarGridColumn* Column) {
      if (AnsiSameText(Column->FieldName, "ShortName")) Column->Caption = "Сотрудник";
      if (!AnsiSameText(Column->FieldName, "OrgShortName")) return;
      Column->Caption = "Организация";
      Column->Alignment = int(Qt::AlignLeft | Qt::AlignVCenter);
      // The text does not come from the column's own field: the row's OrgId is looked up in the
      // organisation list. A list without OrgId shows an empty cell.
      Column->OnGetDisplayText = [D](const TgarGridDBDataController* C, int Record) {
        TField* Org = C->DataSet() ? C->DataSet()->FindField("OrgId") : nullptr;
        return Org ? VarToStr(LookupValue(*D, "cdsOrgLookup", C->GetFieldValue(Record, Org), "ShortName")) : std::string();
      };
    };
  }

  for (const TTreeItemDef& D : TreeItems) {
    auto Tree = Made.find(D.Tree);
    // The name is a string literal from the table or from GroupDropDown, so the popup handler
    // below can keep the bare pointer. The edition switch is read only now; changing it later does
    // not affect items already made.
    const char* DropDownName = GroupDropDown(D.DropDown);
    TDataSource* DropDown = SourceOf(Data, DropDownName);
    if (Tree == Made.end() || !DropDown) continue;
    auto* Item = new TvkcEditRepositoryTreeLookupItem(Owner);
    Item->setObjectName(QString::fromUtf8(D.Name));
    TvkcTreeLookupEditProperties* P = Item->GetProperties();
    P->SetTreeRepositoryItem(Tree->second);
    P->SetDropDownListSource(DropDown);
    // The key follows the tree: calcid for geography, Id for the others.
    P->SetKeyFieldNames(Tree->second->KeyField());
    P->SetDropDownSizeable(D.Sizeable);
    // With level 0 no conversion is set, so erGeographyTreeLookup works with the full key of level
    // and id, while the town, area and region items store a plain id.
    if (const int Level = D.GeographyLevel) {
      // The stored value is the record's id; the tree's key is its level and id.
      P->OnLookupKeyConvert = [Level](QObject*, Variant& Key) { Key = MakeGeographyCalcId(Key, Level); };
      // The reverse of the conversion above: the remainder drops the level, so level 4 with id 25
      // is stored as the 32-bit number 25. An empty key becomes Null, not 0.
      P->OnKeyToEditValue = [](QObject*, Variant& Key) {
        Key = VarIsEmptyValue(Key) ? Variant::Null() : Variant(int32_t(VarToInt64Def(Key, 0) % GeographyLevelFactor));
      };
      // All levels share one tree, so a town item (4) has to turn down the regions (2) and areas
      // (3) in it.
      P->OnCanSelectKey = [Level](QObject*, const Variant& Key, bool& Accept) { Accept = GeographyLevelOf(Key) == Level; };
      // The geography's usable records are filtered by other lists (a port town by the known
      // regions, areas and ports), which may have changed since: the drop-down filters again.
      P->OnInitPopup = [&Data, DropDownName, Def = &D](QObject*) {
        // Def points into the constant table, so it stays valid after the loop. Unused slots are
        // null and skipped. These lists must be open before the refilter below, whose filter reads
        // them.
        for (const char* Name : Def->OpensOnPopup)
          if (TgarClientDataSource* L = Name ? Data.FindLookup(Name) : nullptr; L && !L->Active()) L->Open();
        // Only a list already open is filtered again; a closed one is left as it is.
        if (TgarClientDataSource* L = Data.FindLookup(DropDownName); L && L->Active()) L->Refilter();
      };
    }
    // Keys are lower case, so a search in Items has to use the lower-case name, as the one for the
    // customer organisation does.
    Items[AnsiLowerCase(D.Name)] = Item;
  }

  // The customer's organisation: of the employee's main organisation only, unless the user may see
  // every organisation; those of another main organisation are grey, and choosing one is asked.
  if (auto It = Items.find("ercustomerorgtreelookup"); It != Items.end()) {
    // The cast relies on the entry under this name being a tree lookup item, as the loop above
    // makes it.
    auto* P = static_cast<TvkcTreeLookupEditProperties*>(It->second->Properties());
    TvkcCommonData* D = &Data;
    P->OnFilterKey = [D](QObject*, const Variant& Key, bool& Accept) {
      // Returning early leaves Accept as the caller set it. The right is asked on each call, so it
      // is not fixed when the item is made.
      if (VkcCanAccessFullOrgList()) return;
      const Variant Own = VkcUserRootOrgId();
      // A user without a main organisation is not restricted. Otherwise the main organisation of
      // the record with this key must equal the user's own.
      Accept = VarIsEmptyValue(Own) || VarSameValues(LookupValue(*D, "cdsOrgLookup", Key, "RootOrgId"), Own);
    };
    RegisterLookupItemStyle(It->second, [](const TgarGridDBDataController* C, int Record) -> const TgarContentStyle* {
      TField* Root = C->DataSet() ? C->DataSet()->FindField("RootOrgId") : nullptr;
      return Root && VkcIsOtherRootOrg(C->GetFieldValue(Record, Root)) ? &GarForeignStyle() : nullptr;
    });
    // Clearing the value needs no question; for an organisation, the answer of VkcConfirmRootOrg
    // decides whether the change goes through.
    P->OnConfirmChange = [D](const Variant& Value) {
      return VarIsEmptyValue(Value) || VkcConfirmRootOrg(LookupValue(*D, "cdsOrgLookup", Value, "RootOrgId"));
    };
  }

  for (const TCheckTreeDef& D : CheckTrees) {
    auto Tree = Made.find(D.Tree);
    if (Tree == Made.end()) continue;
    // A null DropDown in the table means the tree's own records and is not an error, while a named
    // list that is not found skips the item on the next line. The test also keeps null away from
    // GroupDropDown, which may build a string from its argument.
    TDataSource* DropDown = D.DropDown ? SourceOf(Data, GroupDropDown(D.DropDown)) : nullptr;
    if (D.DropDown && !DropDown) continue;
    auto* Item = new TgarEditRepositoryCheckTreeLookupItem(Owner);
    Item->setObjectName(QString::fromUtf8(D.Name));
    TgarCheckTreeLookupEditProperties* P = Item->GetProperties();
    P->SetTreeRepositoryItem(Tree->second);
    P->SetDropDownListSource(DropDown);
    // The fixed name holds because the trees used by CheckTrees are all keyed by Id; a geography
    // entry would need its own key field here.
    P->SetKeyFieldNames("Id");
    P->SetReqursiveCheckCaption(D.RecursiveCaption);
    // The two handlers are a pair: one packs the checked keys into the edit value, the other
    // unpacks them. Replacing one alone would leave stored values that the editor cannot read
    // back.
    P->OnCheckedKeyValuesToEditValue = PackedIdsOfKeys;
    P->OnEditValueToCheckedKeyValues = KeysOfPackedIds;
    if (D.ByChoiceAvailable) {
      // A group may be ticked only where it is offered for choice (a list without the mark offers all).
      TDataSource* Source = Tree->second->DataSource();
      P->OnCanSelectKey = [Source](QObject*, const Variant& Key, bool& Accept) {
        // The data set is taken from the source on every call, so a data set attached later is
        // used too.
        TDataSet* Groups = Source ? Source->DataSet() : nullptr;
        if (!Groups || !Groups->FindField("ChoiceAvailable")) return;
        // A group whose mark is empty counts as not offered.
        Accept = VarToBoolOrFalse(Groups->Lookup("Id", Key, "ChoiceAvailable"));
      };
    }
    Items[AnsiLowerCase(D.Name)] = Item;
  }

  // The tour operator's extended order statuses in use, a flat list of codes and names; the check
  // tree over them keeps the checked ids packed in check order, as the order lists send them.
  if (TvkoCommonData* Vko = vkoCommonData()) {
    // This tree is not put into Made, since only the item built right below uses it.
    auto* Tree = new TgarTreeRepositoryItem(&TreeRepository);
    Tree->setObjectName("trOrderExtStatusList");
    Tree->SetDataSource(Vko->cdsOrderExtStatusActiveLookup.DataSource());
    Tree->SetKeyField("Id");
    Tree->SetParentField("Id");
    Tree->SetListFieldNames("ShortName;Name_multilanguage");
    Tree->OnInitColumn = [](TgarGridColumn* Column) {
      if (AnsiSameText(Column->FieldName, "ShortName")) {
        Column->Caption = "Код";
        Column->Width = 120;
        Column->SortOrder = soAscending;
        Column->SortIndex = 0;
        // Everything after this return applies to whichever other list field there is, now only
        // the name. A third field in the list would get the same caption and text handler unless
        // it is told apart here.
        return;
      }
      Column->Caption = "Название";
      Column->Width = 240;
      Column->Alignment = int(Qt::AlignLeft | Qt::AlignVCenter);
      // The handler belongs to the very column it captures. The language is asked each time the
      // text is needed, so the name follows a change of language.
      Column->OnGetDisplayText = [Column](const TgarGridDBDataController* C, int Record) {
        const Variant V = Column->Field ? C->GetFieldValue(Record, Column->Field) : Variant::Null();
        return VarIsEmptyValue(V) ? std::string() : WideToUtf8(GetMLText(V, VkcCurrentLanguage()));
      };
    };
    auto* Item = new TgarEditRepositoryCheckTreeLookupItem(Owner);
    Item->setObjectName("erOrderBookExtStatusCheckTreeLookup");
    TgarCheckTreeLookupEditProperties* P = Item->GetProperties();
    // No drop-down source is set, so the tree's own records are offered, as with the null entries
    // of CheckTrees.
    P->SetTreeRepositoryItem(Tree);
    P->SetKeyFieldNames("Id");
    P->SetReqursiveCheckCaption("Все отмеченные");
    P->OnCheckedKeyValuesToEditValue = PackedIdsOfKeys;
    P->OnEditValueToCheckedKeyValues = KeysOfPackedIds;
    // Wide enough for both columns, whatever the editor's width.
    P->SetDropDownWidth(400);
    // The key is written out by hand and has to stay the lower-case form of the object name set
    // above.
    Items["erorderbookextstatuschecktreelookup"] = Item;
  }
}
