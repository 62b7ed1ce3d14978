/*
 * Builds the price filter of a hotel search: lowest price, highest price and currency, one per
 * grid row. The constructor links the currency list to the shared lookup data, Bind links the
 * three values to the host's parameter record, and the destructor undoes both kinds of link.
 */
#include "availability/ui/vkcPriceRangeEditBx.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "clientdata/DB.h"
#include "controls/grid/garLookupComboBox.h"
#include "tourism/common/vkcCommonDm.h"

TvkcPriceRangeEditBox::TvkcPriceRangeEditBox(QWidget* Parent) : QWidget(Parent) {
  setObjectName("vkcPriceRangeEditBox");
  auto* Main = new QVBoxLayout(this);
  Main->setContentsMargins(0, 0, 0, 0);
  gfPriceRange = new QGroupBox("Диапазон цен", this);
  gfPriceRange->setObjectName("gfPriceRange");
  auto* G = new QGridLayout(gfPriceRange);
  lMinPrice = new QLabel("Мин. цена:", gfPriceRange);
  lMinPrice->setObjectName("lMinPrice");
  eMinPrice = new TgarDBCalcEdit(gfPriceRange);
  eMinPrice->setObjectName("eMinPrice");
  lMaxPrice = new QLabel("Макс. цена:", gfPriceRange);
  lMaxPrice->setObjectName("lMaxPrice");
  eMaxPrice = new TgarDBCalcEdit(gfPriceRange);
  eMaxPrice->setObjectName("eMaxPrice");
  lCurrencyId = new QLabel("Валюта:", gfPriceRange);
  lCurrencyId->setObjectName("lCurrencyId");
  lbCurrencyId = new TgarDBLookupComboBox(gfPriceRange);
  lbCurrencyId->setObjectName("lbCurrencyId");
  // Prices to the kopeck at most.
  for (TgarDBCalcEdit* E : {eMinPrice, eMaxPrice}) E->GetProperties()->SetPrecision(2);
  // Without the common data or its currency lookup, the combo box is still created and can be
  // bound, but gets no list source here.
  if (TvkcCommonData* Data = vkcCommonData())
    if (TgarClientDataSource* Currencies = Data->FindLookup("cdsCurrencyLookup")) {
      TgarLookupComboBoxProperties* P = lbCurrencyId->GetProperties();
      P->SetListSource(Currencies->DataSource());
      P->SetKeyFieldNames("id");
      P->SetListFieldNames("ShortName");
    }
  const std::pair<QLabel*, QWidget*> Rows[] = {{lMinPrice, eMinPrice}, {lMaxPrice, eMaxPrice}, {lCurrencyId, lbCurrencyId}};
  int Row = 0;
  // Row goes up only once the editor is added, so a label and its editor share a row: 0 for the
  // minimum, 1 for the maximum, 2 for the currency.
  for (const auto& [Label, Editor] : Rows) {
    Label->setBuddy(Editor);
    Editor->setMinimumWidth(120);
    G->addWidget(Label, Row, 0);
    G->addWidget(Editor, Row++, 1);
  }
  Main->addWidget(gfPriceRange);
}

TvkcPriceRangeEditBox::~TvkcPriceRangeEditBox() {
  for (IgarDBEditor* E : {static_cast<IgarDBEditor*>(eMinPrice), static_cast<IgarDBEditor*>(eMaxPrice),
                          static_cast<IgarDBEditor*>(lbCurrencyId)})
    E->GetDataBinding()->SetDataSource(nullptr);
  // The combo box has a second link besides its bound value: the drop-down list reads a source
  // that belongs to the common data, so it is detached, not deleted.
  lbCurrencyId->GetProperties()->SetListSource(nullptr);
}

void TvkcPriceRangeEditBox::Bind(TDataSource* Params, const std::string& MinField, const std::string& MaxField,
                                 const std::string& CurrencyField) {
  // Pointers to the callers' strings are enough, because the array doesn't outlive this call.
  const std::pair<IgarDBEditor*, const std::string*> Bindings[] = {
      {eMinPrice, &MinField}, {eMaxPrice, &MaxField}, {lbCurrencyId, &CurrencyField}};
  for (const auto& [E, Field] : Bindings) {
    E->GetDataBinding()->SetDataSource(Params);
    E->GetDataBinding()->SetDataField(*Field);
  }
}
