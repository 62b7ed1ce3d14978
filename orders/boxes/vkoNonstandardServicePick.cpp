/*
 * Keeps a private copy of the book's non-standard services and offers it as a drop-down list to
 * the cell editors. Refresh fills the copy from the frame that the callback returns, and must be
 * called again when the book's services change, since nothing here does so by itself.
 * MakeProperties can be called repeatedly with different filters and buttons, all over the one
 * view. RereadLine stands apart and works only on the line's own frame.
 */
#include "orders/boxes/vkoNonstandardServicePick.h"

#include <QMetaObject>
#include <QObject>

#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"
#include "clientdata/pulDataFrame.h"
#include "controls/grid/garCustomEdit.h"
#include "controls/grid/garEditProperties.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/grid/garLookupComboBox.h"
#include "controls/grid/garLookupStyles.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "runtime/pulVariants.h"
#include "tourism/ui/vkcExtLookupItems.h"
#include "tourism/ui/vkcLookupItems.h"

namespace {

// The fields the pick copies from the book's services (the name as its text in the user's language).
constexpr const char* CopiedFields[] = {"ServiceTypeId", "ServiceMethod", "IsIndividual"};

}  // namespace

TvkoNonstandardServicePick::TvkoNonstandardServicePick(QObject* Owner, std::function<TpulCustomDataFrame*()> Services)
    : FOwner(Owner), FServices(std::move(Services)) {
  FNames = std::make_unique<TpulClientDataSet>();
  FNames->FieldDefs().Add("Id", ftInteger);
  FNames->FieldDefs().Add("ServiceTypeId", ftInteger);
  FNames->FieldDefs().Add("Name_multilanguage", ftString, 255);
  FNames->FieldDefs().Add("ServiceMethod", ftInteger);
  FNames->FieldDefs().Add("IsIndividual", ftBoolean);
  FNames->CreateDataSet();
  FSource = std::make_unique<TDataSource>();
  FSource->SetDataSet(FNames.get());
  FView = std::make_unique<TgarGridDBTableView>();
  FView->setObjectName("vrNonstandardService");
  TvkcCommonRepository* Repository = FindVkcRepository();
  // Without a repository or its view the grid starts bare, and the name column added below still
  // gives the drop-down something to list.
  if (TgarGridDBTableView* Pattern = Repository ? Repository->Views().View("vrNonstandardService") : nullptr) FView->AssignFrom(Pattern);
  TgarGridDBDataController* C = FView->DataController();
  if (!C->ColumnByFieldName("Name_multilanguage")) C->AddColumn("Name_multilanguage")->Caption = "Название";
  // The copy holds the name's text already.
  C->ColumnByFieldName("Name_multilanguage")->OnGetDisplayText = nullptr;
  C->SetKeyFieldNames("Id");
  C->SetDataSource(FSource.get());
}

TgarExtLookupComboBoxProperties* TvkoNonstandardServicePick::MakeProperties(std::function<void(const Variant&)> OnButton,
                                                                            std::optional<bool> PerPerson) {
  // An item, so that its editors ask its filter.
  auto* Item = new TgarEditRepositoryExtLookupComboBoxItem(FOwner);
  TgarExtLookupComboBoxProperties* P = Item->GetProperties();
  // A missing flag value counts as false: with PerPerson true such a service is left out, with
  // false it is offered. Without PerPerson no filter is registered and the whole list shows.
  if (PerPerson)
    RegisterLookupItemFilter(Item, [Wanted = *PerPerson](const TgarCustomEdit*, const TgarGridDBDataController* List, int Record) {
      TField* F = List->DataSet() ? List->DataSet()->FindField("IsIndividual") : nullptr;
      return F && VarToBoolDef(List->GetFieldValue(Record, F), false) == Wanted;
    });
  P->SetKeyFieldNames("Id");
  P->SetView(FView.get());
  P->SetListFieldItem(FView->DataController()->ColumnByFieldName("Name_multilanguage"));
  P->SetDropDownSizeable(true);
  P->SetDropDownWidth(520);
  TgarEditButton Open;
  Open.Kind = bkEllipsis;
  Open.Hint = "Нестандартная услуга";
  P->AddButton(Open);
  P->OnButtonClick = [Owner = FOwner, OnButton = std::move(OnButton)](QObject* Sender, int Index) {
    auto* E = qobject_cast<TgarCustomEdit*>(Sender);
    // Only the button added above, at index 1, is acted on.
    if (Index != 1 || !E || !OnButton) return;
    const Variant Service = E->EditValue();
    // The value is read before queuing, because the editor may be gone when the call runs. Owner
    // is the receiver, so Qt drops the call if Owner is destroyed first.
    QMetaObject::invokeMethod(Owner, [OnButton, Service] { OnButton(Service); }, Qt::QueuedConnection);
  };
  return P;
}

// Members go in reverse order of declaration: the view first, then its source, then the data set,
// so none outlives what it reads from.
TvkoNonstandardServicePick::~TvkoNonstandardServicePick() = default;

TDataSet* TvkoNonstandardServicePick::Refresh() {
  TpulClientDataSet& Names = *FNames;
  // Emptied before the checks, so with no frame or an inactive data set the list is empty, not
  // stale.
  Names.EmptyDataSet();
  TpulCustomDataFrame* Services = FServices ? FServices() : nullptr;
  auto* Rows = Services ? dynamic_cast<TpulCustomClientDataSet*>(Services->GetDataSet()) : nullptr;
  if (!Rows || !Rows->Active()) return &Names;
  // Read on a cursor of its own: the book's frame keeps its row.
  TpulClientDataSet C;
  C.CloneCursor(Rows, true);
  for (C.First(); !C.Eof(); C.Next()) {
    const Variant Id = C.FieldByName("Id")->Value();
    Names.Append();
    Names.FieldByName("Id")->SetValue(Id);
    Names.FieldByName("Name_multilanguage")->SetValue(Variant(NonstandardServiceName(Services, Id)));
    // A field the book's services lack stays Null in the copy.
    for (const char* Name : CopiedFields)
      if (TField* F = C.FindField(Name)) Names.FieldByName(Name)->SetValue(F->Value());
    Names.Post();
  }
  return &Names;
}

// The line must have a frame with a data set. Pending edits are applied first, because the reread
// is done only in browse state; a failed apply stops here with nothing reread. Controls are
// disabled so the grid does not follow the steps of the resync.
bool TvkoNonstandardServicePick::RereadLine(TpulCustomDataFrame* LineFrame) {
  if (LineFrame->IsEditing() && !LineFrame->Apply()) return false;
  TDataSet& Line = *LineFrame->GetDataSet();
  if (Line.State() == dsBrowse) {
    Line.DisableControls();
    Line.Resync();
    Line.EnableControls();
  }
  LineFrame->NotifyDataChanged();
  return true;
}
