/*
 * Shows a wallet by a text composed from several record fields, and gives wallets and transport
 * contracts that text as the editor's tooltip. RecordText does the reading for both, called by
 * FindKeyText for wallets and by the editor whenever its value changes.
 */
#include "tourism/ui/vkoRecordTextLookups.h"

#include "clientdata/DB.h"
#include "controls/grid/garLookupComboBox.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkoCommonDm.h"

// The lookup editor whose hint is its record's text.
class TvkoRecordTextLookupComboBox : public TgarLookupComboBox {
public:
  explicit TvkoRecordTextLookupComboBox(QWidget* Parent) : TgarLookupComboBox(new TvkoRecordTextLookupProperties, Parent) {
    connect(this, &TgarCustomEdit::EditValueChanged, this, [this] {
      // Read at each change, so properties replaced later are respected; another class gives an
      // empty tooltip.
      auto* P = dynamic_cast<TvkoRecordTextLookupProperties*>(Properties());
      setToolTip(QString::fromStdString(P ? P->RecordText(EditValue()) : std::string()));
    });
  }
};

GAR_EDITOR_OF(TvkoRecordTextLookupProperties, TvkoRecordTextLookupComboBox)

void TvkoRecordTextLookupProperties::Assign(const TgarEditProperties& Source) {
  // A source of another class leaves the kind as it was.
  if (auto* S = dynamic_cast<const TvkoRecordTextLookupProperties*>(&Source)) FKind = S->FKind;
  TvkcLookupComboBoxProperties::Assign(Source);
}

bool TvkoRecordTextLookupProperties::FindKeyText(const Variant& Key, std::string& Text) const {
  if (FKind != TKind::Wallet) return TvkcLookupComboBoxProperties::FindKeyText(Key, Text);
  // The inherited search decides whether the key exists; only a found wallet has its text
  // replaced.
  if (!TvkcLookupComboBoxProperties::FindKeyText(Key, Text)) return false;
  Text = RecordText(Key);
  return true;
}

std::string TvkoRecordTextLookupProperties::RecordText(const Variant& Key) const {
  TDataSet* D = ListDataSet();
  if (!D || VarIsEmptyValue(Key) || KeyFieldNames().empty()) return {};
  // A list not read yet is read now.
  if (!D->Active()) {
    // A list that fails to open yields an empty text, so showing a value raises no error.
    try {
      D->Open();
    } catch (...) {
      return {};
    }
  }
  const bool Wallet = FKind == TKind::Wallet;
  const char* const Fields = Wallet ? "DocNumber;PartnerId;TownId" : "DocNumber;BeginDate;EndDate";
  // All three fields are checked first, since Lookup needs each one.
  for (const char* F : {"DocNumber", Wallet ? "PartnerId" : "BeginDate", Wallet ? "TownId" : "EndDate"})
    if (!D->FindField(F)) return {};
  const Variant Row = D->Lookup(KeyFieldNames(), Key, Fields);
  // Several fields come back as an array in the order asked; anything else means no matching
  // record.
  if (!Row.IsArray()) return {};
  return Wallet ? WalletText(Row.GetElement(0), Row.GetElement(1), Row.GetElement(2), VkcCurrentLanguage())
                : TransportContractText(Row.GetElement(0), Row.GetElement(1), Row.GetElement(2));
}
