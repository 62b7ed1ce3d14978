/*
 * Decides from plain inputs which tariff controls of the price box show, which are read-only,
 * which tariffs are offered and which message a missing tariff gets, and hands the answers back as
 * flags or texts without touching a control.
 */
#include "orders/boxes/vkoOrderCalcPriceTariffs.h"

#include "runtime/pulVariants.h"

bool IsTariffOffered(bool DiscountEditor, const Variant& TariffType) {
  return !VarIsEmptyValue(TariffType) && VarToIntOrZero(TariffType) == (DiscountEditor ? 1003 : 1001);
}

TvkoPriceBoxAccessResult PriceBoxAccess(const TvkoPriceBoxAccess& A) {
  TvkoPriceBoxAccessResult R;
  R.HideNominal = A.AgentMode || !A.MayNominalCost;
  R.SpecDiscountCheckReadOnly = !A.MayDiscountTariff;
  // A missing touragency counts only while the book row is open; before that the right alone
  // decides.
  R.SpecCommissionCheckReadOnly = (A.BookOpen && !A.HasTouragency) || !A.MayCommissionTariff;
  R.SpecCommissionEditorReadOnly = A.BookOpen && !A.HasTouragency;
  return R;
}

TvkoCalcFromLayout CalcFromLayout(const TvkoCalcFromInput& In) {
  TvkoCalcFromLayout L;
  L.SpecCommissionCheckVisible = In.SpecCommissionCheckVisible;
  if (!In.HasSubagency) {
    L.CalcFrom = 1;
    L.CalcFromVisible = false;
    if (!In.NonContractOrder) L.SpecCommissionCheckVisible = !In.AgentMode;
  } else {
    L.CalcFrom = 2;
    L.CalcFromVisible = true;
    if (!In.NonContractOrder) L.SpecCommissionCheckVisible = false;
  }
  // A non-contract order skips this, so its editor flags keep the struct's defaults and the
  // check's visibility returns as it came in.
  if (!In.NonContractOrder) {
    const bool Special = In.SpecCommissionChecked;
    L.SpecCommissionEditorVisible = Special && !In.AgentMode;
    L.CommissionEditorVisible = !Special && !In.AgentMode;
  }
  return L;
}

std::string RequiredSpecTariffError(bool Editing, bool Checked, bool Visible, const Variant& Value) {
  if (Editing && Checked && Visible && VarIsEmptyValue(Value)) return "Поле не может быть пустым";
  return {};
}

bool ShowsUnchangedInvoicePanel(bool AgentMode, const Variant& OrderNumber, int InvoiceState, bool PriceChanged) {
  return AgentMode && !VarIsEmptyValue(OrderNumber) && InvoiceState >= 3 && InvoiceState <= 8 && !PriceChanged;
}
