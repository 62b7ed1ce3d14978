/*
 * Provides the selection dialogs that pair a grid with a tree of groups, for hotels, hotels within
 * a geography and employees, plus the geography helpers and column sets they use. A dialog's
 * constructor clones a shared lookup into its own list, links it to a grid level through its own
 * data source and adds columns that turn stored ids into names. Filtering runs from the base class
 * outwards: the base decides first, and the overrides then narrow by town or organisation. The
 * geography dialog keeps its current choice in a filter object, which the editor's change handler
 * updates before the rows are tested again.
 */
#include "tourism/cards/vkcSelectTreeGridDlg.h"

#include <QIcon>

#include "controls/pulImageList.h"
#include "tourism/cards/vkcCommonImages.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "clientdata/pulDBClient.h"
#include "controls/grid/garDataGrid.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBTableView.h"
#include "framework/garDBClient.h"
#include "controls/grid/garCtrls.h"
#include "controls/grid/garLookupComboBox.h"
#include "controls/pulVclUtils.h"
#include "controls/select/garLookupTree.h"
#include "framework/select/garDBSelectDlg.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonGUIUtils.h"
#include "tourism/common/vkcCommonUtils.h"
#include "tourism/cards/vkcCardEditors.h"
#include "tourism/common/vkcCommonLookups.h"

// ---- geography ---------------------------------------------------------------------------------------

void TvkcGeographyFilter::Assign(const Variant& CalcId) {
  FIds = Variant::Null();
  // FIds is filled only when a calcid is given and its record is found; otherwise the filter
  // counts as empty and FIds must not be read.
  FEmpty = VarIsEmptyValue(CalcId) || !GetGeographyIds(CalcId, FIds);
}

bool TvkcGeographyFilter::Contains(const Variant& TownId) const {
  // Tested first because FIds has no elements to read while the filter is empty. A record without
  // a town lies in no geography.
  if (FEmpty || VarIsEmptyValue(TownId)) return false;
  auto At = [&](int I) { return VarArrayGet(FIds, {I}); };
  // The four ids are the path of the chosen place, and 4 is the level of TownId, the same level
  // TownPartName uses to build a town's calcid.
  return IsGeographyPathMatch(At(0), At(1), At(2), At(3), TownId, 4);
}

TgarTreeLookupEdit* NewGeographyEdit(QWidget* Parent, TgarTreeRepository& Trees) {
  auto* Edit = new TgarTreeLookupEdit(Parent);
  Edit->setObjectName("eGeo");
  if (TgarClientDataSource* Geo = OpenVkcLookup("cdsGeographyLookup")) {
    auto* Tree = new TgarTreeRepositoryItem(&Trees);
    Tree->SetRepository(&Trees);
    Tree->SetDataSource(Geo->DataSource());
    // A calcid is built from an id and its level, so countries, regions, areas and towns can share
    // one tree without their keys being confused.
    Tree->SetKeyField("calcid");
    Tree->SetParentField("calcparentid");
    Tree->SetListFieldNames("ShortName");
    Edit->GetProperties()->SetTreeRepositoryItem(Tree);
    Edit->GetProperties()->SetKeyFieldNames("calcid");
  }
  return Edit;
}

Variant EditorGeography(TgarCustomLookupComboBox* LookupEdit) {
  Variant Geo = Variant::Null();
  IvkcPartnerSelectGeography* Host = nullptr;
  // Geo stays Null when there is no editor or no container around it offers the interface, which
  // callers treat as no geography given.
  if (LookupEdit && GetParentInterface(static_cast<QWidget*>(LookupEdit), Host)) Host->GetPartnerSelectGeography(LookupEdit, Geo);
  return Geo;
}

std::string TownPartName(const Variant& TownId, int32_t Level) {
  if (VarIsEmptyValue(TownId)) return {};
  TpulCustomClientDataSet& Geography = VkcOpenLookup("cdsGeographyLookup");
  Variant Ids;
  if (!Geography.LookupValues("calcid", MakeGeographyCalcId(TownId, 4), "countryid;regionid;areaid", 0, Ids)) return {};
  // Levels count from 1 and the array from 0: Level 2 reads element 1, the regionid, and the
  // region's own record is then found by the calcid of that id at level 2. A Level outside 1 to 3
  // has no element here.
  const Variant Id = VarArrayElement(Ids, Level - 1);
  // A town need not have every part; one without an area, say, gives an empty text for Level 3.
  if (VarIsEmptyValue(Id)) return {};
  const Variant Name = Geography.Lookup("calcid", MakeGeographyCalcId(Id, Level), "Name_MultiLanguage");
  return VarIsEmptyValue(Name) ? std::string() : WideToUtf8(GetMLText(Name, VkcCurrentLanguage()));
}

// ---- the tourism tree-grid dialog --------------------------------------------------------------------

TvkcSelectTreeGridDialog::TvkcSelectTreeGridDialog(QWidget* Owner) : TgarSelectTreeGridDialog(Owner) {
  setMinimumSize(800, 580);
  resize(800, 580);
}

TvkcSelectTreeGridDialog::~TvkcSelectTreeGridDialog() = default;

void TvkcSelectTreeGridDialog::GetFlagFieldName(TDC* Controller, std::string& Name) {
  TDataSet* D = Controller ? Controller->DataSet() : nullptr;
  // The virtual getter picks the field, so the employee dialog flags by "Fired" through this same
  // method. Without that field the name is empty.
  Name = D && D->FindField(GetInactiveFieldName()) ? GetInactiveFieldName() : std::string();
}

void TvkcSelectTreeGridDialog::SetupGroupNode(QTreeWidgetItem* Node, TDataSet* Groups) {
  // The group's name in the data language, its short name when it has none.
  TField* Name = Groups->FindField("Name_MultiLanguage");
  const std::string Text = Name ? Name->AsString() : std::string();
  if (Text.empty())
    TgarSelectTreeGridDialog::SetupGroupNode(Node, Groups);
  else
    Node->setText(0, QString::fromStdString(Text));
  // An empty field name switches the pictures off, as the employee dialog does. A Null icon gives
  // image 0, the folder, while a negative index leaves the node's icon untouched.
  if (TField* Icon = GetGroupImageFieldName().empty() ? nullptr : Groups->FindField(GetGroupImageFieldName())) {
    // A group without an icon of its own shows the folder.
    const int Image = Icon->IsNull() ? 0 : GetIconImageIndex(Icon->Value());
    if (Image >= 0) Node->setIcon(0, QIcon(VkcCommonImages().ilSmallIcons->GetPixmap(Image)));
  }
}

void TvkcSelectTreeGridDialog::SetGroupLookup(const char* Lookup) {
  // The dataset is created even if the lookup cannot be opened, so GetGroupDataSet then returns an
  // unfilled dataset and not null. Until this method is called it returns null.
  FGroups = std::make_unique<TpulClientDataSet>();
  // Passing false keeps the lookup's own filter, so the tree shows the same groups as the lookup
  // named; the dialogs' lists are cloned with true instead.
  if (TgarClientDataSource* L = OpenVkcLookup(Lookup)) FGroups->CloneCursor(L, false);
}

// ---- hotels ---------------------------------------------------------------------------------------------

TvkcHotelSelectDialog::TvkcHotelSelectDialog(QWidget* Owner)
    : TvkcSelectTreeGridDialog(Owner), FList(std::make_unique<TpulClientDataSet>()), FSource(std::make_unique<TDataSource>()) {
  setObjectName("vkcHotelSelectDialog");
  setWindowTitle(QString::fromUtf8("Выбор объекта размещения|Выбор объектов размещения"));
  setMinimumSize(808, 580);
  resize(808, 580);
  SetGroupLookup(VkcSwitches().HideInternalGroups ? "cdsGroupHotelNotInternalActiveLookup" : "cdsGroupHotelActiveLookup");
  // Cloned with true so that the lookup's filter is not taken over: which hotels are offered is
  // left to the dialog's own flag and filter methods.
  if (TgarClientDataSource* Lookup = OpenVkcLookup("cdsHotelLookup")) FList->CloneCursor(Lookup, true);
  FSource->SetDataSet(FList.get());
  TgarDataGridLevel* Level = AddSelectLevel(FSource.get(), "Id", nullptr, "SelectGridView");
  // The common hotel view's columns; the inactive hotels are not offered, so their mark needs no
  // column, and the hotel's column names it already.
  TgarGridDBTableView* View = Level->View();
  AddHotelViewColumns(View);
  for (const char* Hidden : {"clInactive", "clName"}) View->SetColumnVisible(View->DataController()->ColumnByName(Hidden), false);
  Level->View()->SyncHeader();
}

void AddHotelViewColumns(TgarGridDBTableView* View) {
  // Country, region and area are not read from hotel fields. The three columns are all bound to
  // TownId and differ in the level their text handler passes to TownPartName. GeoLevel is captured
  // by value because the handler outlives this call.
  auto PartColumn = [View](const char* Name, const char* Caption, int Width, int32_t GeoLevel) {
    TgarGridColumn* Column = AddLookupColumn(View, "TownId", Name, Caption, Width);
    Column->OnGetDisplayText = [GeoLevel](const TgarGridDBDataController* C, int Record) {
      TField* Town = C->DataSet() ? C->DataSet()->FindField("TownId") : nullptr;
      return Town ? TownPartName(C->GetFieldValue(Record, Town), GeoLevel) : std::string();
    };
    Column->Alignment = int(Qt::AlignLeft | Qt::AlignVCenter);
  };
  PartColumn("clCountry", "Страна", 65, 1);
  PartColumn("clRegion", "Регион", 145, 2);
  AddLookupColumn(View, "Id", "clHotel", "Объект размещения", 150, "cdsHotelLookup", "Name_multilanguage");
  AddLookupColumn(View, "ShortName", "clCode", "Код", 95);
  // The stored value carries texts in several languages, so the handler picks the one for the
  // current language; an empty value shows as blank.
  AddLookupColumn(View, "Name_multilanguage", "clName", "Название", 180)->OnGetDisplayText =
      [](const TgarGridDBDataController* C, int Record) {
        TField* Name = C->DataSet() ? C->DataSet()->FindField("Name_multilanguage") : nullptr;
        const Variant V = Name ? C->GetFieldValue(Record, Name) : Variant::Null();
        return VarIsEmptyValue(V) ? std::string() : WideToUtf8(GetMLText(V, VkcCurrentLanguage()));
      };
  AddLookupColumn(View, "TypeId", "clType", "Тип", 55, "cdsHotelTypeLookup", "ShortName");
  AddLookupColumn(View, "CategoryId", "clCategory", "Категория", 75, "cdsHotelCategoryLookup", "ShortName");
  PartColumn("clArea", "Район", 105, 3);
  AddLookupColumn(View, "TownId", "clTown", "Населенный пункт", 115, "cdsTownLookup", "ShortName");
  AddLookupColumn(View, "Inactive", "clInactive", "Не используется", 110);
}

void AddPartnerViewColumns(TgarGridDBTableView* View) {
  // No list field is named here, unlike in the two columns below, so the helper's default decides
  // what is shown for the partner.
  AddLookupColumn(View, "Id", "clPartner", "Партнер", 300, "cdsPartnerLookup");
  AddLookupColumn(View, "TypeId", "clType", "Тип", 150, "cdsPartnerTypeLookup", "ShortName");
  AddLookupColumn(View, "TownId", "clTown", "Населенный пункт", 170, "cdsTownLookup", "ShortName");
  AddLookupColumn(View, "IsServiceProvider", "clSupplier", "Поставщик", 80);
  AddLookupColumn(View, "IsServiceConsumer", "clCustomer", "Покупатель", 80);
  AddLookupColumn(View, "Inactive", "clInactive", "Не используется", 110);
}

// The link is cut while both objects still exist; the members are then destroyed in reverse order
// of declaration, the source before the list.
TvkcHotelSelectDialog::~TvkcHotelSelectDialog() { FSource->SetDataSet(nullptr); }

// ---- hotels in a geography -----------------------------------------------------------------------------

TvkcHotelGeoSelectDialog::TvkcHotelGeoSelectDialog(QWidget* Owner)
    : TvkcHotelSelectDialog(Owner), FTrees(std::make_unique<TgarTreeRepository>()) {
  setObjectName("vkcHotelGeoSelectDialog");
  pGeo = new QWidget(ClientArea());
  pGeo->setObjectName("pGeo");
  auto* L = new QHBoxLayout(pGeo);
  L->setContentsMargins(0, 0, 0, 8);
  eGeo = NewGeographyEdit(pGeo, *FTrees);
  auto* Label = new QLabel(QString::fromUtf8("География:"), pGeo);
  Label->setObjectName("lGeo");
  Label->setBuddy(eGeo);
  L->addWidget(Label);
  L->addWidget(eGeo, 1);
  // Index 0 puts the bar above what the base constructors have already laid out. If the layout is
  // of another type, the bar is not added to it.
  if (auto* Box = qobject_cast<QVBoxLayout*>(ClientArea()->layout())) Box->insertWidget(0, pGeo);
  // The filter follows the editor even during initialisation, but the rows are not tested again
  // until that is over. Clearing the editor empties the filter, which leaves just the hotels
  // chosen beforehand.
  eGeo->OnEditValueChanged = [this](TgarCustomEdit*) {
    FGeography.Assign(eGeo->EditValue());
    if (Initializing()) return;
    SetTemporaryCursor(crHourGlass);
    RefilterLevels();
  };
}

TvkcHotelGeoSelectDialog::~TvkcHotelGeoSelectDialog() = default;

void TvkcHotelGeoSelectDialog::ApplyParams() {
  TvkcHotelSelectDialog::ApplyParams();
  // The editor's container may know where to look; the user cannot leave it then.
  const Variant Geo = EditorGeography(static_cast<TgarCustomLookupComboBox*>(GetParamObject("HotelLookupEdit")));
  // The filter is also assigned directly below, so it is right whether or not setting the value
  // raises the change event.
  eGeo->SetEditValue(Geo);
  FGeography.Assign(Geo);
  // A Null geography leaves the editor open for the user to choose.
  SetEditorReadOnly(eGeo, !VarIsEmptyValue(Geo));
}

void TvkcHotelGeoSelectDialog::DoFilterRecord(TDC* Controller, int Record, bool& Accept) {
  // The base's refusal is final: a hotel it turns down is not brought back by its town.
  TvkcHotelSelectDialog::DoFilterRecord(Controller, Record, Accept);
  if (!Accept) return;
  // Without a geography only the hotels already chosen stay (the store tells before their marks load).
  if (FGeography.Empty()) {
    Accept = IsRecordInitiallyMarked(Controller, Record);
    return;
  }
  TField* Town = Controller->DataSet() ? Controller->DataSet()->FindField("TownId") : nullptr;
  // With a region chosen, a hotel passes when its town belongs to that region, whatever the area.
  // A list without TownId, or a hotel with no town, passes nothing.
  Accept = Town && FGeography.Contains(Controller->GetFieldValue(Record, Town));
}

bool ExecuteHotelGeoSelectDialog(TgarCustomLookupComboBox* LookupEdit) {
  // The editor is handed over twice: as the lookup the dialog serves, and as the "HotelLookupEdit"
  // parameter, from which ApplyParams finds the container's geography. The name must match in both
  // places, and the object must be a lookup combo box, since it is cast there without a check.
  return ExecuteLookupSelectDialog(DBSelectDialogClass<TvkcHotelGeoSelectDialog>(), LookupEdit,
                                   MakeLastSelectObjectParam("HotelLookupEdit", LookupEdit), nullptr, nullptr);
}

// ---- employees ------------------------------------------------------------------------------------------

TvkcEmployeeSelectDialog::TvkcEmployeeSelectDialog(QWidget* Owner)
    : TvkcSelectTreeGridDialog(Owner), FList(std::make_unique<TpulClientDataSet>()), FSource(std::make_unique<TDataSource>()) {
  setObjectName("vkcEmployeeSelectDialog");
  setWindowTitle(QString::fromUtf8("Выбор сотрудника|Выбор сотрудников"));
  FilterTree->setHeaderLabels({QString::fromUtf8("Организации")});
  cbIncludeChildren->setText(QString::fromUtf8("Включая дочерние организации"));
  // The tree takes its organisations from this lookup, while the grid's organisation column
  // resolves names through cdsOrgLookup, so the two need not hold the same records.
  SetGroupLookup("cdsOrgActiveLookup");
  if (TgarClientDataSource* Lookup = OpenVkcLookup("cdsEmployeeLookup")) FList->CloneCursor(Lookup, true);
  FSource->SetDataSet(FList.get());
  TgarDataGridLevel* Level = AddSelectLevel(FSource.get(), "Id", nullptr, "SelectGridView");
  AddLookupColumn(Level, "Id", "clEmployee", "Сотрудник", 300, "cdsEmployeeLookup", "Name_multilanguage");
  AddLookupColumn(Level, "PositionId", "clPosition", "Должность", 200, "cdsPositionLookup", "Name_MultiLanguage");
  // The employees stand under their organisations, whose rows stay open.
  TgarGridColumn* Org = AddLookupColumn(Level, "OrgId", "clOrg", "Организация", 200, "cdsOrgLookup", "Name_MultiLanguage");
  // The column is hidden because its value already heads the group rows; GroupIndex 0 makes it the
  // outermost grouping level.
  Org->Visible = false;
  Org->GroupIndex = 0;
  Level->View()->OptionsView.GroupRowsExpanded = true;
  Level->View()->SyncHeader();
}

TvkcEmployeeSelectDialog::~TvkcEmployeeSelectDialog() { FSource->SetDataSet(nullptr); }

void TvkcEmployeeSelectDialog::DoLoadFilterRecord(TDC* Controller, int Record, bool& Accept) {
  // The base's answer is reconsidered only for a refused record that is flagged as fired and whose
  // controller has no master. PassesFilterArray then has the last word, so a refusal by the
  // caller's keys still stands.
  TvkcSelectTreeGridDialog::DoLoadFilterRecord(Controller, Record, Accept);
  // A fired employee stays in the list (greyed) unless the caller's keys leave him out.
  if (!Accept && !HasMaster(Controller) && IsRecordFlagged(Controller, Record)) Accept = PassesFilterArray(Controller, Record);
}

void TvkcEmployeeSelectDialog::DoFilterRecord(TDC* Controller, int Record, bool& Accept) {
  TvkcSelectTreeGridDialog::DoFilterRecord(Controller, Record, Accept);
  // Nothing more is tested when the base has refused the record or the group filter is off.
  if (!Accept || IsGroupFilterOff()) return;
  TDataSet* D = Controller->DataSet();
  TField* Org = D ? D->FindField("OrgId") : nullptr;
  // An employee record carries its organisation itself, so membership is tested here directly,
  // where the hotel dialog names a group list field instead. Without an OrgId field no employee
  // passes while the group filter is on.
  Accept = Org && IsInFocusedGroup(Controller->GetFieldValue(Record, Org));
}
