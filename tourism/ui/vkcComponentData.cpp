/*
 * Leads from a form component to the dataset behind it, trying editor, editor properties, data
 * controller and grid view in turn. The two tariff questions build on that lookup and pass an open
 * dataset to the overloads that read its current record. The money text is drawn per grid record
 * instead: the column's display handler reads amount and currency for the record asked about,
 * whichever one is current.
 */
#include "tourism/ui/vkcComponentData.h"

#include <QObject>

#include "clientdata/DB.h"
#include "controls/grid/garCustomEdit.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garEditProperties.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "tourism/common/vkcDisplayTexts.h"
#include "tourism/common/vkcReferenceUtils.h"

TDataSet* GetComponentDataSet(QObject* Component) {
  if (!Component) return nullptr;
  if (auto* Edit = dynamic_cast<TgarCustomEdit*>(Component)) return GetEditorDataSet(Edit);
  if (auto* Properties = dynamic_cast<TgarEditProperties*>(Component)) return GetPropertiesDataSet(Properties);
  if (auto* Controller = dynamic_cast<TgarGridDBDataController*>(Component)) return Controller->DataSet();
  // A view stands for its data controller.
  if (auto* View = dynamic_cast<TgarGridDBTableView*>(Component)) return View->DataController()->DataSet();
  return nullptr;
}

bool IsTariffLookupRecordVisible(QObject* Component) {
  TDataSet* D = GetComponentDataSet(Component);
  // The argument is a dataset reference, so this picks the overload for datasets and does not call
  // itself. A missing or closed dataset answers false before any record is read.
  return D && D->Active() && IsTariffLookupRecordVisible(*D);
}

bool IsTariffLookupRecordActive(QObject* Component) {
  TDataSet* D = GetComponentDataSet(Component);
  return D && D->Active() && IsTariffLookupRecordActive(*D);
}

std::string GetMoneyCellText(const TgarGridDBDataController& Controller, int RecordIndex, const TgarGridColumn& Column,
                             const std::string& EmptyText, const std::string& CurrencyFieldName) {
  const Variant Amount = Controller.GetValue(RecordIndex, &Column);
  const TgarGridColumn* Currency = Controller.ColumnByFieldName(CurrencyFieldName);
  // The dataset's field is looked up when no column is bound to the currency, so a grid need not
  // show the currency to have its amounts formatted. With neither, the currency passed on is null.
  TField* CurrencyField = !Currency && Controller.DataSet() ? Controller.DataSet()->FindField(CurrencyFieldName) : nullptr;
  const Variant CurrencyId = Currency        ? Controller.GetValue(RecordIndex, Currency)
                             : CurrencyField ? Controller.GetFieldValue(RecordIndex, CurrencyField)
                                             : Variant::Null();
  return FormatMoneyCellText(Amount, CurrencyId, EmptyText);
}

void SetMoneyCellText(TgarGridColumn* Column, const std::string& CurrencyFieldName, const std::string& EmptyText) {
  if (!Column) return;
  // The names are copied into the handler because the caller's strings may be gone when a cell is
  // drawn. Column is held as a bare pointer, which suits a handler stored in that same column.
  Column->OnGetDisplayText = [Column, CurrencyFieldName, EmptyText](const TgarGridDBDataController* Controller, int RecordIndex) {
    return GetMoneyCellText(*Controller, RecordIndex, *Column, EmptyText, CurrencyFieldName);
  };
}
