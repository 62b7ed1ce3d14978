#include "tourism/cards/vkcSelectTreeGridDlg.h"

#include <QCheckBox>
#include <QTreeWidget>

#include "clientdata/pulDBClient.h"
#include "controls/grid/garDataGrid.h"
#include "controls/grid/garGridDBTableView.h"
#include "framework/garDBClient.h"
#include "runtime/pulVariants.h"
#include "tourism/cards/vkcCardEditors.h"
#include "tourism/common/vkcCommonLookups.h"

// ---- the tourism tree-grid dialog --------------------------------------------------------------------

TvkcSelectTreeGridDialog::TvkcSelectTreeGridDialog(QWidget* Owner) : TgarSelectTreeGridDialog(Owner) {
  setMinimumSize(800, 580);
  resize(800, 580);
}

TvkcSelectTreeGridDialog::~TvkcSelectTreeGridDialog() = default;

void TvkcSelectTreeGridDialog::GetFlagFieldName(TDC* Controller, std::string& Name) {
  TDataSet* D = Controller ? Controller->DataSet() : nullptr;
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
}

void TvkcSelectTreeGridDialog::SetGroupLookup(const char* Lookup) {
  FGroups = std::make_unique<TpulClientDataSet>();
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
  if (TgarClientDataSource* Lookup = OpenVkcLookup("cdsHotelLookup")) FList->CloneCursor(Lookup, true);
  FSource->SetDataSet(FList.get());
  TgarDataGridLevel* Level = AddSelectLevel(FSource.get(), "Id", nullptr, "SelectGridView");
  AddLookupColumn(Level, "Id", "clHotel", "Объект размещения", 260, "cdsHotelLookup", "Name_multilanguage");
  AddLookupColumn(Level, "TownId", "clTown", "Населенный пункт", 170, "cdsTownLookup", "ShortName");
  AddLookupColumn(Level, "TypeId", "clType", "Тип", 130, "cdsHotelTypeLookup", "ShortName");
  AddLookupColumn(Level, "CategoryId", "clCategory", "Категория", 110, "cdsHotelCategoryLookup", "ShortName");
  Level->View()->SyncHeader();
}

TvkcHotelSelectDialog::~TvkcHotelSelectDialog() { FSource->SetDataSet(nullptr); }

// ---- employees ------------------------------------------------------------------------------------------

TvkcEmployeeSelectDialog::TvkcEmployeeSelectDialog(QWidget* Owner)
    : TvkcSelectTreeGridDialog(Owner), FList(std::make_unique<TpulClientDataSet>()), FSource(std::make_unique<TDataSource>()) {
  setObjectName("vkcEmployeeSelectDialog");
  setWindowTitle(QString::fromUtf8("Выбор сотрудника|Выбор сотрудников"));
  FilterTree->setHeaderLabels({QString::fromUtf8("Организации")});
  cbIncludeChildren->setText(QString::fromUtf8("Включая дочерние организации"));
  SetGroupLookup("cdsOrgActiveLookup");
  if (TgarClientDataSource* Lookup = OpenVkcLookup("cdsEmployeeLookup")) FList->CloneCursor(Lookup, true);
  FSource->SetDataSet(FList.get());
  TgarDataGridLevel* Level = AddSelectLevel(FSource.get(), "Id", nullptr, "SelectGridView");
  AddLookupColumn(Level, "Id", "clEmployee", "Сотрудник", 300, "cdsEmployeeLookup", "Name_multilanguage");
  AddLookupColumn(Level, "PositionId", "clPosition", "Должность", 200, "cdsPositionLookup", "Name_MultiLanguage");
  AddLookupColumn(Level, "OrgId", "clOrg", "Организация", 200, "cdsOrgLookup", "Name_MultiLanguage");
  Level->View()->SyncHeader();
}

TvkcEmployeeSelectDialog::~TvkcEmployeeSelectDialog() { FSource->SetDataSet(nullptr); }

void TvkcEmployeeSelectDialog::DoLoadFilterRecord(TDC* Controller, int Record, bool& Accept) {
  TvkcSelectTreeGridDialog::DoLoadFilterRecord(Controller, Record, Accept);
  // A fired employee stays in the list (greyed) unless the caller's keys leave him out.
  if (!Accept && !HasMaster(Controller) && IsRecordFlagged(Controller, Record)) Accept = PassesFilterArray(Controller, Record);
}

void TvkcEmployeeSelectDialog::DoFilterRecord(TDC* Controller, int Record, bool& Accept) {
  TvkcSelectTreeGridDialog::DoFilterRecord(Controller, Record, Accept);
  if (!Accept || IsGroupFilterOff()) return;
  TDataSet* D = Controller->DataSet();
  TField* Org = D ? D->FindField("OrgId") : nullptr;
  Accept = Org && IsInFocusedGroup(Controller->GetFieldValue(Record, Org));
}
