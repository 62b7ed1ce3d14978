/*
 * Turns two constant tables into hidden grid views and into the repository items that drop those
 * views down. The TvkcCommonViews constructor builds the views first and the items second, because
 * an item is made only over a view that already exists. Columns borrow editors from the item map
 * passed in, so the plain lookup items must be entered there beforehand; the extended items are
 * added to the same map. Texts and drop-downs open their data set on first use, and the current
 * language is asked for when a text is drawn, not when the views are built.
 */
#include "tourism/ui/vkcExtLookupItems.h"

#include "clientdata/DB.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garLookupStyles.h"
#include "framework/garDBClient.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/boxes/vkcOrgLookupBoxes.h"
#include "tourism/cards/vkcSelectTreeGridDlg.h"
#include "tourism/common/vkcCommonDm.h"
#include "tourism/common/vkcCommonLookups.h"

// The lookup base copies only its own part, so the confirmation part is copied separately. A
// source of a class without confirmation reaches AssignConfirmChange as nullptr.
void TvkcExtLookupComboBoxProperties::Assign(const TgarEditProperties& Source) {
  AssignConfirmChange(dynamic_cast<const TvkcConfirmChange*>(&Source));
  TgarExtLookupComboBoxProperties::Assign(Source);
}

bool TvkcExtLookupComboBoxProperties::FindKeyText(const Variant& Key, std::string& Text) const {
  // A lookup the session has not read yet is read now rather than show every value as deleted.
  if (TDataSet* D = ListDataSet(); D && !D->Active()) {
    // A failed open is answered as "no text" instead of an exception, since texts are asked for
    // while cells are drawn. While the data set stays closed, the next request tries to open it
    // again.
    try {
      D->Open();
    } catch (...) {
      return false;
    }
  }
  return TgarExtLookupComboBoxProperties::FindKeyText(Key, Text);
}

// GetProperties casts to TvkcExtLookupComboBoxProperties without a check, so the properties
// created here must be of that class or a descendant.
TvkcExtLookupComboBox::TvkcExtLookupComboBox(QWidget* Parent)
    : TvkcConfirmedEdit<TgarExtLookupComboBox>(new TvkcExtLookupComboBoxProperties, Parent) {}

GAR_EDITOR_OF(TvkcExtLookupComboBoxProperties, TvkcExtLookupComboBox)

void TvkcExtLookupComboBox::SetupListView(TgarGridDBTableView* View) {
  // The list must be open before the base class sets up the view over it. Unlike in FindKeyText, a
  // failure to open goes on to the caller.
  if (TDataSet* D = GetProperties()->ListDataSet(); D && !D->Active()) D->Open();
  TgarExtLookupComboBox::SetupListView(View);
  // A function is handed over rather than a language, so a change of language takes effect without
  // setting the view up again.
  View->DataController()->DisplayLanguageSource = [] { return VkcCurrentLanguage(); };
}

namespace {

// The table rows fill these fields by position, so a new field belongs at the end. Visible and
// Sorted are independent: TransportTypeId of vrTransport is hidden and still sorts the list.
struct TViewColumn {
  const char* Field;
  const char* Caption;
  bool Visible = true;
  bool Sorted = false;
  const char* Item = nullptr;  // the repository item that shows the field's values
  int Width = 0;               // 0: the width of its kind
  int Group = -1;              // its grouping level (-1: none)
};

// The order of Columns sets both the order in the grid and the sorting priority.
struct TViewDef {
  const char* Name;
  const char* Lookup;  // the view's data; nullptr: bound by its user
  std::vector<TViewColumn> Columns;
  const char* Key = nullptr;  // the key its users bind it with (nullptr: theirs to give)
};

// Built on the first call and kept for the rest of the run. Two views may stand on one lookup:
// vrService and vrServiceNoType both read cdsServiceLookup and differ only in the hidden
// ServiceTypeId column.
const std::vector<TViewDef>& Views() {
  static const std::vector<TViewDef> List = {
      {"vrTransport", "cdsTransportLookup",
       {{"ShortName", "Код"}, {"Name_multilanguage", "Название"},
        {"TransportTypeId", "Тип транспорта", false, true, "erTransportTypeLookup"}}},
      {"vrTransportClass", "cdsTransportClassLookup",
       {{"ShortName", "Код"}, {"Name_multilanguage", "Название"},
        {"TransportTypeId", "Тип транспорта", false, true, "erTransportTypeLookup"}}},
      {"vrTransfer", "cdsTransferLookup",
       {{"ShortName", "Код", true, true},
        {"Name_multilanguage", "Название", true, false, nullptr, 200},
        {"TransferClassId", "Класс трансфера", false, false, "erTransferClassLookup"}}},
      {"vrService", "cdsServiceLookup",
       {{"ServiceTypeId", "Тип услуги", false, false, "erServiceTypeLookup"},
        {"ShortName", "Код", true, true},
        {"Name_multilanguage", "Название", true, false, nullptr, 200},
        {"ServiceMethod", "Способ предоставления", true, false, "erServiceMethodImageComboBox", 150},
        {"IsIndividual", "На человека", true, false, nullptr, 90}}},
      {"vrServiceNoType", "cdsServiceLookup",
       {{"ShortName", "Код", true, true},
        {"Name_multilanguage", "Название", true, false, nullptr, 200},
        {"ServiceMethod", "Способ предоставления", true, false, "erServiceMethodImageComboBox", 150},
        {"IsIndividual", "На человека", true, false, nullptr, 90}}},
      {"vrPort", "cdsPortLookup",
       {{"TownId", "Местоположение", false, false, "erTownLookup"},
        {"ShortName", "Код", true, true},
        {"Name_multilanguage", "Название", true, false, nullptr, 180},
        {"TransportTypeId", "Тип транспорта", true, false, "erTransportTypeLookup", 120}}},
      {"vrEvent", "cdsEventLookup",
       {{"EventSetId", "Набор событий", false, true, "erEventSetLookup"},
        {"Name_multilanguage", "Событие", true, true, nullptr, 160},
        {"DatePeriod", "Период ", true, false, nullptr, 140},
        {"Description_multilanguage", "Описание", true, false, nullptr, 200}}},
      {"vrTour", "cdsTourLookup",
       {{"DirectionID", "Направление", false, true, "erDirectionLookup"},
        {"TourProductType", "Тип турпродукта", false, true, "erTourProductTypeLookup"},
        {"ShortName", "Код", true, true},
        {"Name_multilanguage", "Название", true, false, nullptr, 250}}},
      {"vrBankAccount", nullptr, {{"BankId", "Банк", false, true, "erBankLookup"}, {"Account", "Счет", true, true, nullptr, 160}}},
      {"vrRootOrg", "cdsRootOrgActiveLookup",
       {{"ShortName", "Код", true, true}, {"Name_multilanguage", "Название", true, false, nullptr, 220}, {"Id", "Id", false}}},
      // Bound by their users: a list of persons, of a document's source documents.
      {"vrPerson", nullptr,
       {{"LastName", "Фамилия", true, true, nullptr, 130},
        {"FirstName", "Имя", true, true, nullptr, 110},
        {"MiddleName", "Отчество", true, true, nullptr, 130},
        {"BirthDate", "Дата рождения", true, false, nullptr, 100},
        {"TownId", "Город", true, false, "erTownLookup", 120},
        {"PassportNumber", "Номер паспорта", true, false, nullptr, 120},
        {"Phone", "Телефон", true, false, nullptr, 110},
        {"EMail", "E-mail", true, false, nullptr, 150},
        {"Comment", "Комментарий", true, false, nullptr, 160},
        {"HomeAddress", "Домашний адрес", true, false, nullptr, 200}}},
      {"vrOriginalDocument", nullptr,
       {{"DocNumber", "Номер", true, false, nullptr, 110},
        {"DocDate", "Дата", true, true, nullptr, 90},
        {"Comment", "Комментарий", true, false, nullptr, 220},
        {"OriginalDocExists", "Документ", true, false, "erOLEDocumentIcon", 80}}},
      // An order book's own services (not in the reference book), by their type.
      {"vrNonstandardService", nullptr,
       {{"ServiceTypeId", "Тип услуги", false, false, "erServiceTypeLookup", 0, 0},
        {"Name_multilanguage", "Название", true, false, nullptr, 240},
        {"ServiceMethod", "Способ представления", true, false, "erServiceMethodImageComboBox", 170},
        {"IsIndividual", "На человека", true, false, "erCheck", 90}},
       "Id"},
  };
  return List;
}

// View must name an entry of Views(), and TextField one of that view's columns. A Width or Rows of
// 0 leaves the editor's own drop-down size.
struct TExtItemDef {
  const char* Name;
  const char* View;
  const char* Key;
  const char* TextField;  // the column whose text the editor shows
  const char* DropDown;   // the records offered (nullptr: every record of the view)
  int Width = 0, Rows = 0;
};

const TExtItemDef ExtItems[] = {
    {"erTransportExtLookup", "vrTransport", "Id", "Name_multilanguage", "cdsTransportActiveLookup"},
    {"erTransportClassExtLookup", "vrTransportClass", "Id", "Name_multilanguage", "cdsTransportClassActiveLookup"},
    {"erTransferExtLookup", "vrTransfer", "Id", "Name_multilanguage", "cdsTransferActiveLookup"},
    {"erServiceExtLookup", "vrService", "Id", "Name_multilanguage", "cdsServiceActiveLookup", 480},
    {"erServiceNoTypeExtLookup", "vrServiceNoType", "Id", "Name_multilanguage", "cdsServiceActiveLookup"},
    {"erPortExtLookup", "vrPort", "Id", "Name_multilanguage", "cdsPortActiveLookup"},
    {"erEventExtLookup", "vrEvent", "Id", "Name_multilanguage", "cdsEventActiveLookup"},
    {"erTourExtLookup", "vrTour", "ID", "Name_multilanguage", nullptr, 400, 10},
    {"erBankAccountExtLookup", "vrBankAccount", "Id", "Account", nullptr, 170, 10},
    {"erRootOrgLookup", "vrRootOrg", "Id", "ShortName", nullptr},
};

// The map is keyed by lower-case names, so the name is lowered before the search; an entry put in
// with capitals would not be found here. Callers must expect nullptr.
TgarEditRepositoryItem* Find(std::map<std::string, TgarEditRepositoryItem*>& Items, const char* Name) {
  auto It = Items.find(AnsiLowerCase(Name));
  return It == Items.end() ? nullptr : It->second;
}

}  // namespace

// The views belong to FHost and the items to Owner. The items are given pointers to the views, so
// this object has to live as long as the items are in use.
TvkcCommonViews::TvkcCommonViews(QObject* Owner, TvkcCommonData& Data, std::map<std::string, TgarEditRepositoryItem*>& Items)
    : FHost(std::make_unique<QWidget>()) {
  FHost->setObjectName("vrCommon");
  for (const TViewDef& D : Views()) {
    TgarClientDataSource* Source = D.Lookup ? Data.FindLookup(D.Lookup) : nullptr;
    // Two cases look alike here: a view whose lookup the module lacks is left out, while a view
    // that names no lookup is built without data for its user to bind.
    if (D.Lookup && !Source) continue;
    auto* View = new TgarGridDBTableView(FHost.get());
    View->setObjectName(QString::fromUtf8(D.Name));
    TgarGridDBDataController* C = View->DataController();
    if (Source) C->SetDataSource(Source->DataSource());
    // Counts sorted columns only. In vrEvent the hidden EventSetId gets 0 and Name_multilanguage
    // gets 1, so events are ordered by set and then by name.
    int SortIndex = 0;
    for (const TViewColumn& V : D.Columns) {
      TgarGridColumn* Column = View->AddColumn(V.Field);
      Column->Caption = V.Caption;
      if (V.Width > 0) Column->Width = V.Width;
      if (V.Sorted) {
        Column->SortOrder = soAscending;
        Column->SortIndex = SortIndex++;
      }
      // When the map has no such item, the column is still added and simply shows the field's
      // value its own way.
      TgarEditRepositoryItem* Item = V.Item ? Find(Items, V.Item) : nullptr;
      if (Item) Column->Properties = Item->Properties();
      // The handlers below outlive this loop, so they capture a copy of the name.
      const std::string Field = V.Field;
      if (AnsiLowerCase(Field).find("multilanguage") != std::string::npos)
        Column->OnGetDisplayText = [Field](const TgarGridDBDataController* Ctl, int Record) {
          // The field is searched for at each call because the data may be bound after the view is
          // built. With no data set or no such field the text is empty.
          TField* F = Ctl->DataSet() ? Ctl->DataSet()->FindField(Field) : nullptr;
          const Variant V = F ? Ctl->GetFieldValue(Record, F) : Variant::Null();
          return VarIsEmptyValue(V) ? std::string() : WideToUtf8(GetMLText(V, VkcCurrentLanguage()));
        };
      // A transfer without a class is a group transfer.
      if (Field == "TransferClassId" && Item)
        Column->OnGetDisplayText = [Field, P = Item->Properties()](const TgarGridDBDataController* Ctl, int Record) {
          TField* F = Ctl->DataSet() ? Ctl->DataSet()->FindField(Field) : nullptr;
          const Variant V = F ? Ctl->GetFieldValue(Record, F) : Variant::Null();
          // An empty class gives the fixed caption, any other value the text of the class lookup.
          // P is the item's properties object, which is why the handler is set only when the item
          // was found.
          return VarIsEmptyValue(V) ? std::string("(Групповые)") : P->GetDisplayText(V);
        };
      // A hidden column stays in the view, so it can still sort, group and be found by field name.
      View->SetColumnVisible(Column, V.Visible);
      // Level 0 is a real grouping level, hence the test against 0 and not for a positive number:
      // vrNonstandardService groups by ServiceTypeId at level 0.
      if (V.Group >= 0) C->GroupBy(Column, V.Group);
    }
    if (D.Key) C->SetKeyFieldNames(D.Key);
    View->SyncHeader();
    FViews[D.Name] = View;
  }
  // The hotel and partner views share their columns with the hotel and partner select dialogs;
  // their users bind their data.
  for (const auto& [Name, AddColumns] : {std::pair{"vrHotel", &AddHotelViewColumns}, std::pair{"vrPartner", &AddPartnerViewColumns}}) {
    auto* View = new TgarGridDBTableView(FHost.get());
    View->setObjectName(QString::fromUtf8(Name));
    AddColumns(View);
    View->SyncHeader();
    FViews[Name] = View;
  }
  for (const TExtItemDef& D : ExtItems) {
    // The local variable hides the method of the same name, so the call needs "this->".
    TgarGridDBTableView* View = this->View(D.View);
    // Follows from the views left out above: without cdsPortLookup there is no vrPort, and so no
    // erPortExtLookup.
    if (!View) continue;
    auto* Item = new TvkcEditRepositoryExtLookupComboBoxItem(Owner);
    Item->setObjectName(QString::fromUtf8(D.Name));
    TvkcExtLookupComboBoxProperties* P = Item->GetProperties();
    P->SetKeyFieldNames(D.Key);
    P->SetView(View);
    // The text column is taken from the view's columns and not from the data set, so a field that
    // the view does not list cannot serve as the text.
    P->SetListFieldItem(View->DataController()->ColumnByFieldName(D.TextField));
    P->SetDropDownSizeable(true);
    if (D.Width > 0) P->SetDropDownWidth(D.Width);
    if (D.Rows > 0) P->SetDropDownRows(D.Rows);
    if (D.DropDown)
      if (TgarClientDataSource* Active = Data.FindLookup(D.DropDown)) {
        // Only the records still in use are offered; the view's list names the others too.
        const std::string Key = D.Key;
        // Looks the record's key up in the active list and asks for the key itself back; an empty
        // answer means the record is not there. If key 5 is in the full list but not in the active
        // one, it is left out of the drop-down, while an editor holding 5 still shows its name.
        // The active list is opened when the filter first needs it.
        RegisterLookupItemFilter(Item, [Active, Key](const TgarCustomEdit*, const TgarGridDBDataController* List, int Record) {
          if (!Active->Active()) Active->Open();
          return !VarIsEmptyValue(Active->Lookup(Key, List->GetRecordKey(Record), Key));
        });
      }
    // An entry already under this name is replaced. The views' columns were given their editors
    // earlier, so they keep what the map held then.
    Items[AnsiLowerCase(D.Name)] = Item;
  }
  // Must come after the loop that enters the item. The confirmation lets an empty value through
  // without a question, so clearing the box does not ask.
  if (TgarEditRepositoryItem* Root = Find(Items, "erRootOrgLookup")) {
    auto* P = static_cast<TvkcExtLookupComboBoxProperties*>(Root->Properties());
    P->SetImmediatePost(true);
    // Working with another main organisation's documents is asked first.
    P->OnConfirmChange = [](const Variant& Value) { return VarIsEmptyValue(Value) || VkcConfirmRootOrg(Value); };
    // A user who may choose any main organisation sees the others in grey.
    RegisterLookupItemStyle(Root, [](const TgarGridDBDataController* C, int Record) -> const TgarContentStyle* {
      // Rights and the current organisation are asked for each record as it is drawn, so nothing
      // is fixed at construction. nullptr leaves the record its usual look.
      return VkcCanAccessFullOrgList() && VkcIsOtherRootOrg(C->GetRecordKey(Record)) ? &GarForeignStyle() : nullptr;
    });
  }
}

// Destroying FHost destroys the views, its children; FViews holds plain pointers and owns nothing.
TvkcCommonViews::~TvkcCommonViews() = default;

// Compares without regard to case, which the map's own search would not do: "vrtransport" finds
// vrTransport.
TgarGridDBTableView* TvkcCommonViews::View(const std::string& Name) const {
  for (const auto& [N, V] : FViews)
    if (AnsiSameText(N, Name)) return V;
  return nullptr;
}
