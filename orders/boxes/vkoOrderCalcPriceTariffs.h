// The price box's tariff controls by rule: which tariffs an editor offers, what the user's rights
// leave editable, how "Расчет для:" and the special commission tariff show for the book's
// customer, and when a checked special tariff still lacks its tariff.
#pragma once

#include <string>

#include "runtime/Variant.h"

// A discount editor offers tariffs of type 1003, a commission editor of type 1001.
bool IsTariffOffered(bool DiscountEditor, const Variant& TariffType);

struct TvkoPriceBoxAccess {
  bool AgentMode = false;
  bool MayNominalCost = false;       // asoOrderNominalCost
  bool MayDiscountTariff = false;    // asoOrderDiscountTariff
  bool MayCommissionTariff = false;  // asoOrderBookCommissionTariff
  bool BookOpen = false;             // the order book row is open
  bool HasTouragency = false;        // ... and names a touragency
};
struct TvkoPriceBoxAccessResult {
  bool HideNominal = false;                  // nominal and supplier penalty columns, initial and nominal tariffs
  bool SpecDiscountCheckReadOnly = false;    // "Специальный скидки"
  bool SpecCommissionCheckReadOnly = false;  // "Специальный комиссионный"
  bool SpecCommissionEditorReadOnly = false;
};
TvkoPriceBoxAccessResult PriceBoxAccess(const TvkoPriceBoxAccess& A);

struct TvkoCalcFromInput {
  bool HasSubagency = false;       // the order book row has a SubagencyId
  bool NonContractOrder = false;   // the commission controls are left alone
  bool AgentMode = false;
  bool SpecCommissionChecked = false;
  bool SpecCommissionCheckVisible = true;  // as it stands
};
struct TvkoCalcFromLayout {
  int CalcFrom = 1;  // 1 "Турагенство", 2 "Субагенство"
  bool CalcFromVisible = false;
  bool SpecCommissionCheckVisible = true;
  bool SpecCommissionEditorVisible = false;
  bool CommissionEditorVisible = true;
};
// For a non-contract order only CalcFrom and CalcFromVisible apply: its commission controls stay.
TvkoCalcFromLayout CalcFromLayout(const TvkoCalcFromInput& In);

// "Поле не может быть пустым" while the order is edited with a checked (and shown) special tariff
// box whose editor is empty; empty when nothing is missing.
std::string RequiredSpecTariffError(bool Editing, bool Checked, bool Visible, const Variant& Value);

// In agent mode the prices of the order focused in the book give way to "Заказ не изменялся со
// времени выставления последнего счета" while it is invoiced (invoice state 3 to 8) and its price
// has not changed since.
bool ShowsUnchangedInvoicePanel(bool AgentMode, const Variant& OrderNumber, int InvoiceState, bool PriceChanged);
