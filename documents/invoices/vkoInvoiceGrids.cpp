#include "documents/invoices/vkoInvoiceGrids.h"

#include <QString>
#include <algorithm>

#include "clientdata/DB.h"
#include "controls/grid/garDataGrid.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "framework/garDataFrame.h"
#include "runtime/pulVariants.h"
#include "runtime/pulFormat.h"
#include "tourism/common/vkcDisplayTexts.h"

namespace vko_invoice_grids {

TgarCustomDataFrame* GarFrame(TpulCustomDataFrame* F) { return dynamic_cast<TgarCustomDataFrame*>(F); }

Variant Cell(const TgarGridDBDataController* C, int Record, const char* Field) {
  TDataSet* D = C ? C->DataSet() : nullptr;
  TField* F = D ? D->FindField(Field) : nullptr;
  return F && Record >= 0 && Record < C->RecordCount() ? C->GetFieldValue(Record, F) : Variant::Null();
}

TgarGridDBTableView* AddGrid(QWidget* Owner, const char* Name, const char* ViewName, TgarDataGrid*& Grid) {
  Grid = new TgarDataGrid(Owner);
  Grid->setObjectName(Name);
  auto* View = new TgarGridDBTableView;
  View->setObjectName(ViewName);
  View->OptionsData.Inserting = false;
  View->OptionsData.Deleting = false;
  View->OptionsData.Editing = false;
  Grid->AddLevel()->SetView(View);
  return View;
}

TgarGridColumn* Col(TgarGridDBTableView* V, const char* Field, const char* Caption, int Width) {
  TgarGridColumn* C = V->AddColumn(Field, V->objectName().toStdString() + Field);
  C->Caption = Caption;
  C->Width = Width > 0 ? Width : std::max(90, int(QString::fromUtf8(Caption).size()) * 8 + 16);
  C->Editing = false;
  return C;
}

std::string MoneyText(const Variant& Amount, const Variant& CurrencyId, bool ShowCurrency) {
  if (VarIsEmptyValue(Amount)) return {};
  try {
    return FormatMoneyText(Amount, CurrencyId, ShowCurrency, false);
  } catch (const std::exception&) {
    return CurrToStr(VarToCurrOrZero(Amount));
  }
}

const TgarContentStyle& InactiveStyle() {
  static const TgarContentStyle S{0xFF808080u, 0, false, false, false, false};
  return S;
}

}  // namespace vko_invoice_grids
