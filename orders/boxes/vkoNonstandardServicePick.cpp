#include "orders/boxes/vkoNonstandardServicePick.h"

#include <QMetaObject>
#include <QObject>

#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"
#include "clientdata/pulDataFrame.h"
#include "controls/grid/garCustomEdit.h"
#include "controls/grid/garEditProperties.h"
#include "controls/grid/garLookupComboBox.h"
#include "orders/model/vkoOrderBookDataSets.h"

TvkoNonstandardServicePick::TvkoNonstandardServicePick(QObject* Owner, std::function<TpulCustomDataFrame*()> Services)
    : FOwner(Owner), FServices(std::move(Services)) {
  FNames = std::make_unique<TpulClientDataSet>();
  FNames->FieldDefs().Add("Id", ftInteger);
  FNames->FieldDefs().Add("Name", ftString, 255);
  FNames->CreateDataSet();
  FSource = std::make_unique<TDataSource>();
  FSource->SetDataSet(FNames.get());
}

TgarLookupComboBoxProperties* TvkoNonstandardServicePick::MakeProperties(std::function<void(const Variant&)> OnButton) {
  auto* P = new TgarLookupComboBoxProperties(FOwner);
  P->SetKeyFieldNames("Id");
  P->SetListFieldNames("Name");
  P->SetListSource(FSource.get());
  TgarEditButton Open;
  Open.Kind = bkEllipsis;
  Open.Hint = "Нестандартная услуга";
  P->AddButton(Open);
  P->OnButtonClick = [Owner = FOwner, OnButton = std::move(OnButton)](QObject* Sender, int Index) {
    auto* E = qobject_cast<TgarCustomEdit*>(Sender);
    if (Index != 1 || !E || !OnButton) return;
    const Variant Service = E->EditValue();
    QMetaObject::invokeMethod(Owner, [OnButton, Service] { OnButton(Service); }, Qt::QueuedConnection);
  };
  return P;
}

TvkoNonstandardServicePick::~TvkoNonstandardServicePick() = default;

TDataSet* TvkoNonstandardServicePick::Refresh() {
  TpulClientDataSet& Names = *FNames;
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
    Names.FieldByName("Name")->SetValue(Variant(NonstandardServiceName(Services, Id)));
    Names.Post();
  }
  return &Names;
}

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
