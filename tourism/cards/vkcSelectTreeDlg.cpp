/*
 * Sets up two tree dialogs for choosing records: a general one that names the field flagging
 * records out of use, and one for partner groups. The group dialog's constructor clones the shared
 * group lookup into its own list, feeds it to the tree through its own data source and hooks the
 * icon and check box handlers. Parameters are applied after construction, and the filter reads the
 * setting they leave behind. The destructor undoes the data links in the opposite order.
 */
#include "tourism/cards/vkcSelectTreeDlg.h"

#include "tourism/cards/vkcCommonImages.h"

#include "clientdata/pulDBClient.h"
#include "controls/grid/garEditProperties.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garLookupComboBox.h"
#include "framework/garDBClient.h"
#include "runtime/pulVariants.h"
#include "tourism/cards/vkcCardEditors.h"

TvkcSelectTreeDialog::TvkcSelectTreeDialog(QWidget* Owner) : TgarSelectTreeDialog(Owner) {}

void TvkcSelectTreeDialog::GetFlagFieldName(TDC* Controller, std::string& Name) {
  TDataSet* D = Controller ? Controller->DataSet() : nullptr;
  // The name stays empty when there is no dataset or it lacks the field, so a list without that
  // column is not asked for it.
  Name = D && D->FindField(GetInactiveFieldName()) ? GetInactiveFieldName() : std::string();
}

TvkcPartnerGroupSelectDialog::TvkcPartnerGroupSelectDialog(QWidget* Owner)
    : TvkcSelectTreeDialog(Owner), FList(std::make_unique<TpulClientDataSet>()), FSource(std::make_unique<TDataSource>()) {
  setObjectName("vkcPartnerGroupSelectDialog");
  setWindowTitle("Выбор групп партнеров");
  setMinimumHeight(365);
  setMinimumWidth(460);
  resize(480, 440);
  if (TgarClientDataSource* Lookup = OpenVkcLookup("cdsGroupPartnerLookup")) FList->CloneCursor(Lookup, true);
  FSource->SetDataSet(FList.get());
  SetUpTree(FSource.get(), "Id", "ParentId");
  TgarGridColumn* Name = SelectTree->AddColumn("Id", "clGroupName");
  Name->Caption = "Название группы";
  Name->Width = 280;
  auto* Names = new TgarLookupComboBoxProperties(SelectTree);
  if (TgarClientDataSource* L = OpenVkcLookup("cdsGroupPartnerLookup")) Names->SetListSource(L->DataSource());
  Names->SetKeyFieldNames("Id");
  Names->SetListFieldNames("Name_MultiLanguage");
  Name->Properties = Names;
  TgarGridColumn* Internal = SelectTree->AddColumn("Internal", "clInternal");
  Internal->Caption = "Внутренний";
  Internal->Width = 100;
  Internal->Properties = new TgarCheckBoxProperties(SelectTree);
  SelectTree->SyncHeader();
  SelectTree->DataController()->SortBy(Name, soAscending);
  TgarTreeDBDataController* T = SelectTree->DataController();
  // Each group with its icon (the folder when it has none).
  T->Images = VkcCommonImages().ilSmallIcons;
  T->OnGetImageIndex = [T](int Record) {
    TDataSet* D = T->Records()->DataSet();
    TField* Icon = D ? D->FindField("IconId") : nullptr;
    if (Record < 0 || !Icon) return -1;
    const Variant V = T->Records()->GetFieldValue(Record, Icon);
    return VarIsEmptyValue(V) ? 0 : GetIconImageIndex(V);
  };
  // Mark is a copy of the handler taken before the assignment replaces it, so calling it does not
  // lead back here. The -1 gives an internal group no box; other rows, and a negative record
  // number, go to the earlier handler.
  T->OnGetStateIndex = [this, T, Mark = T->OnGetStateIndex](int Record) {
    return Record >= 0 && !CanClickMark(T->Records(), Record) ? -1 : Mark(Record);
  };
}

TvkcPartnerGroupSelectDialog::~TvkcPartnerGroupSelectDialog() {
  // The tree belongs to the base class and outlives FSource and FList, so it has to let go of the
  // source before these members are destroyed.
  SelectTree->SetDataSource(nullptr);
  FSource->SetDataSet(nullptr);
}

void TvkcPartnerGroupSelectDialog::ApplyParams() {
  // Read before the base call, so that a filter pass started there already sees the setting.
  FHideInternal = VarToBoolOrFalse(GetParam("HideInternalGroups"));
  TvkcSelectTreeDialog::ApplyParams();
}

void TvkcPartnerGroupSelectDialog::DoFilterRecord(TDC* Controller, int Record, bool& Accept) {
  TvkcSelectTreeDialog::DoFilterRecord(Controller, Record, Accept);
  // This test can only narrow the base's answer. A list without the "Internal" field hides
  // nothing.
  if (Accept && FHideInternal) {
    TField* F = Controller->DataSet() ? Controller->DataSet()->FindField("Internal") : nullptr;
    Accept = !F || !VarToBoolOrFalse(Controller->GetFieldValue(Record, F));
  }
}

bool TvkcPartnerGroupSelectDialog::CanClickMark(TDC* Controller, int Record) {
  TField* F = Controller->DataSet() ? Controller->DataSet()->FindField("Internal") : nullptr;
  // A missing field counts as not internal, so the mark stays clickable.
  return !F || !VarToBoolOrFalse(Controller->GetFieldValue(Record, F));
}

bool SelectPartnerGroupsInto(TgarCustomDataFrame* Store) {
  return ExecuteDBSelectDialog(DBSelectDialogClass<TvkcPartnerGroupSelectDialog>(), Store, "GroupId", "", nullptr, nullptr, nullptr);
}
