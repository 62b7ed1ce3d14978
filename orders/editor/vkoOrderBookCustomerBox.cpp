/*
 * Lets the user say who buys an order book and keeps the four customer fields of the bound dataset
 * in line with that choice. The constructor builds four radio buttons and three editors;
 * SetDataSource ties the editors to their fields and gives the other methods the dataset they
 * read. A click goes through KindClicked to SetCustomerKind, which clears the fields of the other
 * kinds, redraws the controls and then fires OnCustomerChanged. In the other direction RefreshKind
 * derives the kind from the fields; no dataset event is hooked here, so callers have to ask for it
 * after a move or a reload.
 */
#include "orders/editor/vkoOrderBookCustomerBox.h"

#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>

#include "clientdata/DB.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garLookupComboBox.h"
#include "tourism/common/vkcCommonDm.h"

namespace {

// Makes a combo box over the named lookup, opening the lookup on demand. An opening that throws is
// swallowed: the lookup then stays inactive and the customer is entered as a bare key in a spin
// edit, so the box still works without reference data.
TgarCustomEdit* CustomerEditor(QWidget* Parent, const char* Name, const char* Lookup) {
  TgarCustomEdit* E = nullptr;
  TvkcCommonData* Data = vkcCommonData();
  TgarClientDataSource* L = Data ? Data->FindLookup(Lookup) : nullptr;
  if (L && !L->Active()) {
    try {
      L->Open();
    } catch (...) {
    }
  }
  if (L && L->Active()) {
    auto* C = new TgarDBLookupComboBox(Parent);
    auto* S = new TDataSource;
    S->SetDataSet(L);
    // The list's source goes with its editor.
    QObject::connect(C, &QObject::destroyed, [S] { delete S; });
    C->GetProperties()->SetListSource(S);
    // Lookups differ in how they name their columns, so the key falls back to ID and the list text
    // to ShortName when Id or Name is absent.
    C->GetProperties()->SetKeyFieldNames(L->FindField("Id") ? "Id" : "ID");
    C->GetProperties()->SetListFieldNames(L->FindField("Name") ? "Name" : "ShortName");
    E = C;
  } else {
    E = new TgarDBSpinEdit(Parent);
  }
  E->setObjectName(Name);
  return E;
}

// The cross-cast reaches the data binding whatever the concrete editor class is; an editor without
// one is left alone. A null Source unbinds, which is how the destructor detaches the editors.
void Bind(TgarCustomEdit* E, TDataSource* Source, const char* Field) {
  if (auto* DB = dynamic_cast<IgarDBEditor*>(E)) {
    DB->GetDataBinding()->SetDataSource(Source);
    DB->GetDataBinding()->SetDataField(Field);
  }
}

}  // namespace

TvkoOrderBookCustomerBox::TvkoOrderBookCustomerBox(QWidget* Parent) : QWidget(Parent) {
  setObjectName("vkoOrderBookCustomerBox");
  auto* L = new QGridLayout(this);
  L->setContentsMargins(0, 0, 0, 0);
  rbTouragency = new QRadioButton("Агентство", this);
  rbTouragency->setObjectName("rbTouragency");
  rbSubagency = new QRadioButton("Субагентство", this);
  rbSubagency->setObjectName("rbSubagency");
  rbCorporativeClient = new QRadioButton("Корпоративный клиент", this);
  rbCorporativeClient->setObjectName("rbCorporativeClient");
  rbPerson = new QRadioButton("Частное лицо", this);
  rbPerson->setObjectName("rbPerson");
  L->addWidget(new QLabel("Покупатель:", this), 0, 0);
  L->addWidget(rbTouragency, 0, 1);
  L->addWidget(rbSubagency, 0, 2);
  L->addWidget(rbCorporativeClient, 0, 3);
  L->addWidget(rbPerson, 0, 4);
  eTouragencyId = CustomerEditor(this, "eTouragencyId", "cdsPartnerLookup");
  eSubagencyId = CustomerEditor(this, "eSubagencyId", "cdsPartnerLookup");
  eCorporativeClientId = CustomerEditor(this, "eCorporativeClientId", "cdsCorporativeClientLookup");
  L->addWidget(new QLabel("Агентство:", this), 1, 0);
  L->addWidget(eTouragencyId, 1, 1, 1, 4);
  L->addWidget(new QLabel("Субагентство:", this), 2, 0);
  L->addWidget(eSubagencyId, 2, 1, 1, 4);
  L->addWidget(new QLabel("Корп. клиент:", this), 3, 0);
  L->addWidget(eCorporativeClientId, 3, 1, 1, 4);
  connect(rbTouragency, &QRadioButton::clicked, this, [this] { KindClicked(ckTouragency); });
  connect(rbSubagency, &QRadioButton::clicked, this, [this] { KindClicked(ckSubagency); });
  connect(rbCorporativeClient, &QRadioButton::clicked, this, [this] { KindClicked(ckCorporativeClient); });
  connect(rbPerson, &QRadioButton::clicked, this, [this] { KindClicked(ckPerson); });
}

TvkoOrderBookCustomerBox::~TvkoOrderBookCustomerBox() {
  SetDataSource(nullptr);
}

void TvkoOrderBookCustomerBox::SetDataSource(TDataSource* Source) {
  FSource = Source;
  Bind(eTouragencyId, Source, "TouragencyId");
  Bind(eSubagencyId, Source, "SubagencyId");
  Bind(eCorporativeClientId, Source, "CorporativeClientId");
}

// The order of the tests decides when several fields are filled: a book with TouragencyId 3 and
// SubagencyId 7 counts as ckSubagency, because a sub-agency keeps its agency beside it.
int32_t TvkoOrderBookCustomerBox::CustomerKind() const {
  TDataSet* D = FSource ? FSource->DataSet() : nullptr;
  if (!D || !D->Active() || D->IsEmpty()) return ckTouragency;
  if (!D->FieldByName("SubagencyId")->IsNull()) return ckSubagency;
  if (!D->FieldByName("TouragencyId")->IsNull()) return ckTouragency;
  if (!D->FieldByName("CorporativeClientId")->IsNull()) return ckCorporativeClient;
  if (!D->FieldByName("PersonId")->IsNull()) return ckPerson;
  return ckTouragency;
}

bool TvkoOrderBookCustomerBox::IsCustomerEmpty() const {
  TDataSet* D = FSource ? FSource->DataSet() : nullptr;
  if (!D || !D->Active() || D->IsEmpty()) return true;
  for (const char* F : {"TouragencyId", "SubagencyId", "CorporativeClientId", "PersonId"})
    if (!D->FieldByName(F)->IsNull()) return false;
  return true;
}

void TvkoOrderBookCustomerBox::RefreshKind() {
  FUpdating = true;
  const int32_t Kind = CustomerKind();
  rbTouragency->setChecked(Kind == ckTouragency);
  rbSubagency->setChecked(Kind == ckSubagency);
  rbCorporativeClient->setChecked(Kind == ckCorporativeClient);
  rbPerson->setChecked(Kind == ckPerson);
  eTouragencyId->setEnabled(Kind == ckTouragency || Kind == ckSubagency);
  eSubagencyId->setEnabled(Kind == ckSubagency);
  eCorporativeClientId->setEnabled(Kind == ckCorporativeClient);
  FUpdating = false;
}

// The fields are cleared before anything is shown, so only the picked kind's values are left. A
// sub-agency also keeps TouragencyId: going from agency 3 to ckSubagency leaves the 3 in place,
// going to ckCorporativeClient clears it. With a closed dataset nothing changes and
// OnCustomerChanged is not called.
void TvkoOrderBookCustomerBox::SetCustomerKind(int32_t Kind) {
  TDataSet* D = FSource ? FSource->DataSet() : nullptr;
  if (!D || !D->Active()) return;
  if (D->State() != dsEdit && D->State() != dsInsert) D->Edit();
  if (Kind != ckSubagency) D->FieldByName("SubagencyId")->Clear();
  if (Kind != ckTouragency && Kind != ckSubagency) D->FieldByName("TouragencyId")->Clear();
  if (Kind != ckCorporativeClient) D->FieldByName("CorporativeClientId")->Clear();
  if (Kind != ckPerson) {
    D->FieldByName("PersonId")->Clear();
  } else if (D->FieldByName("PersonId")->IsNull()) {
    // A private person is the book's own customer: the book's key marks it until the save.
    D->FieldByName("PersonId")->SetValue(D->FieldByName("Id")->Value());
  }
  // RefreshKind reads the kind back from the fields and shows the agency while the picked kind has
  // no key yet, hence the second pass from Kind below.
  RefreshKind();
  // The radio button says the kind even before a customer of that kind is picked.
  FUpdating = true;
  rbTouragency->setChecked(Kind == ckTouragency);
  rbSubagency->setChecked(Kind == ckSubagency);
  rbCorporativeClient->setChecked(Kind == ckCorporativeClient);
  rbPerson->setChecked(Kind == ckPerson);
  eTouragencyId->setEnabled(Kind == ckTouragency || Kind == ckSubagency);
  eSubagencyId->setEnabled(Kind == ckSubagency);
  eCorporativeClientId->setEnabled(Kind == ckCorporativeClient);
  FUpdating = false;
  if (OnCustomerChanged) OnCustomerChanged();
}

void TvkoOrderBookCustomerBox::KindClicked(int32_t Kind) {
  if (FUpdating) return;
  SetCustomerKind(Kind);
}

// Read-only and enabled are separate switches for the editors: RefreshKind goes on enabling them
// by kind, while the lock set here stays on their properties.
void TvkoOrderBookCustomerBox::SetReadOnly(bool ReadOnly) {
  for (QRadioButton* B : {rbTouragency, rbSubagency, rbCorporativeClient, rbPerson}) B->setEnabled(!ReadOnly);
  for (TgarCustomEdit* E : {eTouragencyId, eSubagencyId, eCorporativeClientId}) E->Properties()->SetReadOnly(ReadOnly);
}
