// The items the repository derives from others whose button opens the card of the record they
// hold: partners, hotels, trips, transfers, service sets, tours, juridical persons, banks,
// employees, organisations, rules and schemes, tariffs.
#include "tourism/ui/vkcLookupItems.h"

#include "clientdata/DB.h"
#include "controls/grid/garCustomEdit.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garLookupStyles.h"
#include "framework/garAppFramework.h"
#include "framework/garDBClient.h"
#include "framework/ui/garDocOpen.h"
#include "orders/model/vkoOrderBookModelStartup.h"
#include "protocol/protSecurity.h"
#include "runtime/pulClassRegistry.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/cards/vkcSearchReferenceDlg.h"
#include "tourism/common/vkcCommonDm.h"
#include "tourism/common/vkcReferenceUtils.h"
#include "controls/select/garLookupTree.h"
#include "tourism/ui/vkcExtLookupItems.h"
#include "tourism/ui/vkcHyperLinks.h"
#include "tourism/ui/vkcTreeLookupItems.h"

namespace {

// How the card opens: for editing (a new card for no value in an editable editor), for viewing
// (nothing for no value), for viewing with the editor read-only meanwhile, or, for no value, after
// a search for the record (which may ask for a new card).
enum TCardOpen : uint8_t { coEdit, coView, coViewLocked, coSearchFirst };
// The card's button: a button added (ellipsis or glyph), the base's button 1 made an ellipsis, or
// every button but the drop-down's replaced by an ellipsis or a glyph.
enum TCardButton : uint8_t { cbAddEllipsis, cbAddGlyph, cbEllipsisForButton1, cbOnlyEllipsis, cbOnlyGlyph };

using TSearch = bool (*)(TgarCustomEdit* Target, bool OfferNew);

struct TCardItemDef {
  const char* Name;
  const char* Base;  // the item itself when named so
  // The card's document: its object id ("{…}") or its name; nullptr: the tariff's own by its type.
  const char* Document;
  TCardButton Button;
  TCardOpen Open;
  const char* DropDown = nullptr;  // the records offered, when not the base's
  bool ViewOnly = false;           // read-only, no drop-down button, the other buttons hidden
  const char* DropField = nullptr;  // a list column the item does without
  TSearch Search = nullptr;
};

const TCardItemDef CardItems[] = {
    {"erPartnerEditLookup", "erPartnerLookup", protSecurity::adPartner.GUID, cbEllipsisForButton1, coEdit},
    {"erCarrierEditLookup", "erPartnerEditLookup", protSecurity::adPartner.GUID, cbEllipsisForButton1, coEdit,
     "cdsCarrierActiveLookup", false, "TypeId"},
    {"erCustomerEditLookup", "erPartnerEditLookup", protSecurity::adPartner.GUID, cbEllipsisForButton1, coEdit,
     "cdsCustomerActiveLookup"},
    {"erPartnerViewLookup", "erPartnerLookup", protSecurity::adPartner.GUID, cbOnlyGlyph, coEdit, nullptr, true},
    {"erCustomerViewLookup", "erPartnerLookup", protSecurity::adPartner.GUID, cbOnlyGlyph, coView,
     "cdsCustomerActiveLookup"},
    {"erHotelEditLookup", "erHotelLookup", "adHotel", cbEllipsisForButton1, coEdit},
    {"erTripEditLookup", "erTripLookup", "adTrip", cbAddEllipsis, coEdit},
    {"erTransferExtEditLookup", "erTransferExtLookup", "adTransfer", cbAddEllipsis, coEdit},
    {"erServiceSetEditLookup", "erServiceSetLookup", "adServiceSet", cbAddEllipsis, coEdit},
    {"erTourExtEditLookup", "erTourExtLookup", "adTour", cbAddEllipsis, coEdit},
    {"erJuridicalPersonEditLookup", "erJuridicalPersonLookup", protSecurity::adJuridicalPerson.GUID, cbOnlyEllipsis,
     coSearchFirst, nullptr, false, nullptr, &ExecuteSearchJuridicalPersonDialog},
    {"erJuridicalPersonViewLookup", "erJuridicalPersonEditLookup", protSecurity::adJuridicalPerson.GUID, cbOnlyGlyph,
     coViewLocked},
    {"erBankEditLookup", "erBankLookup", protSecurity::adBank.GUID, cbOnlyEllipsis, coSearchFirst, nullptr, false, nullptr,
     &ExecuteSearchBankDialog},
    {"erBankViewLookup", "erBankLookup", protSecurity::adBank.GUID, cbOnlyGlyph, coViewLocked},
    {"erBonusSchemeEditLookup", "erBonusSchemeEditLookup", "adBonusScheme", cbAddEllipsis, coEdit},
    {"erOnceOnlySupplierEditLookup", "erOnceOnlySupplierEditLookup", "adOnceOnlySupplierCard", cbAddEllipsis, coEdit},
    {"erPenaltySchemeEditLookup", "erPenaltySchemeLookup", "adPenaltyScheme", cbAddEllipsis, coEdit},
    {"erCommissionFeeSchemeViewLookup", "erCommissionFeeSchemeLookup", "adCommissionFeeScheme", cbAddGlyph, coViewLocked},
    {"erCommissionFeeSchemeEditLookup", "erCommissionFeeSchemeLookup", "adCommissionFeeScheme", cbAddEllipsis,
     coViewLocked},
    {"erInternetWorkRuleViewLookup", "erInternetWorkRuleLookup", "adInternetWorkRule", cbAddGlyph, coViewLocked},
    {"erPersonWorkRuleViewLookup", "erPersonWorkRuleLookup", "adPersonWorkRule", cbAddGlyph, coViewLocked},
    {"erTouragencyWorkRuleViewLookup", "erTouragencyWorkRuleLookup", "adTouragencyWorkRule", cbAddGlyph, coViewLocked},
    {"erCorporativeClientWorkRuleViewLookup", "erCorporativeClientWorkRuleLookup", "adCorporativeClientWorkRule",
     cbAddGlyph, coViewLocked},
    {"erSaleRuleViewLookup", "erSaleRuleLookup", "adSaleRule", cbAddGlyph, coView},
    {"erPrepayTimelimitRuleViewLookup", "erPrepayTimelimitRuleLookup", "adPrepayTimelimitRule", cbAddGlyph, coViewLocked},
    {"erPersonalCardViewLookup", "erPersonalCardViewLookup", "adPersonalCard", cbAddGlyph, coViewLocked, nullptr, true},
    {"erEmployeeViewLookup", "erEmployeeLookup", "adEmployee", cbAddGlyph, coView, nullptr, true},
    {"erOrgTreeViewLookup", "erOrgTreeLookup", "adOrg", cbAddGlyph, coView, nullptr, true},
    {"erTariffViewLookupEx", "erTariffEditLookupEx", nullptr, cbOnlyGlyph, coView},
    {"erTariffCommissionEditLookupEx", "erTariffEditLookupEx", "adCommissionTariff", cbEllipsisForButton1, coEdit},
};

TgarApplicationDocument* CardDocument(const std::string& Document) {
  if (Document.empty()) return nullptr;
  if (Document[0] == '{') return VkcCardDocument(Document.c_str());
  auto* D = dynamic_cast<TgarApplicationDocument*>(FindFrameworkItemByName(Document));
  // A document whose card the program has not registered opens nothing.
  return D && IsClassRegistered(D->EditFrame()) ? D : nullptr;
}

// The document of a tariff by its type in the common tariff lookup.
std::string TariffDocument(const Variant& TariffId) {
  TvkcCommonData* Data = vkcCommonData();
  TgarClientDataSource* Tariffs = Data ? Data->FindLookup("cdsCommonTariffLookup") : nullptr;
  if (!Tariffs || VarIsEmptyValue(TariffId)) return {};
  if (!Tariffs->Active()) Tariffs->Open();
  return TariffDocumentName(GetTariffDocument(TariffId, *Tariffs));
}

// Whether the editor may start an edit: a data-aware editor as its record allows.
bool EditorMayStartEditing(QObject* Editor) {
  auto* DB = dynamic_cast<IgarDBEditor*>(Editor);
  return !DB || !DB->GetDataBinding()->DataSource() || DB->GetDataBinding()->CanModify();
}

bool OpenCard(TgarApplicationDocument* Document, TgarCustomEdit* Editor, bool ReadOnly) {
  return Document && OpenDocumentFromEditor(Document, Editor, ReadOnly, {}, {}, {}, {});
}

// The record in a read-only card of its list, for a document the program has no card of yet.
void ShowListedRecord(TgarCustomEdit* Editor) {
  auto* P = dynamic_cast<TgarCustomLookupProperties*>(Editor->Properties());
  TDataSet* List = P ? P->ListDataSet() : nullptr;
  const Variant Key = Editor->EditValue();
  if (!List || VarIsEmptyValue(Key)) return;
  std::string Keys = P->KeyFieldNames();
  if (auto* Tree = dynamic_cast<TgarTreeLookupEditProperties*>(P); Tree && Keys.empty()) Keys = Tree->EffectiveKeyFields();
  ShowRecordCard(Editor, P->GetDisplayText(Key), *List, Keys, Key);
}

void OpenCardOf(const TCardItemDef& D, TgarCustomEdit* Editor) {
  const bool Empty = VarIsEmptyValue(Editor->EditValue());
  TgarApplicationDocument* Document = CardDocument(D.Document ? std::string(D.Document) : TariffDocument(Editor->EditValue()));
  if (!Document && !Empty) {
    // No card to open: the record is shown as its list holds it.
    ShowListedRecord(Editor);
    return;
  }
  switch (D.Open) {
    case coEdit:
      if (Empty && Editor->Properties()->ReadOnly()) return;
      OpenCard(Document, Editor, false);
      return;
    case coView:
      if (!Empty) OpenCard(Document, Editor, true);
      return;
    case coViewLocked: {
      if (Empty) return;
      TgarEditProperties* P = Editor->Properties();
      const bool Was = P->ReadOnly();
      P->SetReadOnly(true);
      try {
        OpenCard(Document, Editor, true);
      } catch (...) {
        P->SetReadOnly(Was);
        throw;
      }
      P->SetReadOnly(Was);
      return;
    }
    case coSearchFirst:
      if (!EditorMayStartEditing(Editor) || (Empty && Editor->Properties()->ReadOnly())) return;
      // No record yet: the search finds one for the editor, or the user asks for a new card.
      if (!Empty || D.Search(Editor, true)) OpenCard(Document, Editor, false);
      return;
  }
}

}  // namespace

TgarEditRepositoryItem* TvkcCommonRepository::DeriveItem(const std::string& Name, const std::string& Base) {
  TgarEditRepositoryItem* From = FindItem(Base);
  if (!From) return nullptr;
  TgarEditRepositoryItem* Item = nullptr;
  TgarEditProperties* P = From->Properties();
  if (dynamic_cast<TvkcLookupComboBoxProperties*>(P)) Item = new TvkcEditRepositoryLookupComboBoxItem(this);
  else if (dynamic_cast<TvkcExtLookupComboBoxProperties*>(P)) Item = new TvkcEditRepositoryExtLookupComboBoxItem(this);
  else if (dynamic_cast<TvkcTreeLookupEditProperties*>(P)) Item = new TvkcEditRepositoryTreeLookupItem(this);
  if (!Item) return nullptr;
  Item->setObjectName(QString::fromStdString(Name));
  Item->Properties()->Assign(*P);
  // The base's row styles and drop-down filters go with its settings.
  if (const TgarLookupStyleHandler* Style = FindLookupItemStyle(From)) RegisterLookupItemStyle(Item, *Style);
  if (const TgarLookupFilterHandler* Filter = FindLookupItemFilter(From)) RegisterLookupItemFilter(Item, *Filter);
  FItems[AnsiLowerCase(Name)] = Item;
  return Item;
}

void TvkcCommonRepository::CreateCardItems(TvkcCommonData& Data) {
  // The hotel whose name links to its site (its editors attach the link's handlers, vkcWebLinkEdit.h).
  DeriveItem("erHotelWebLinkLookup", "erHotelLookup");
  for (const TCardItemDef& D : CardItems) {
    // An item named as its base is the form's own item given its card button.
    TgarEditRepositoryItem* Item = std::string(D.Name) == D.Base ? FindItem(D.Name) : DeriveItem(D.Name, D.Base);
    if (!Item) continue;
    TgarEditProperties* P = Item->Properties();
    if (D.DropDown)
      if (TgarClientDataSource* Active = Data.FindLookup(D.DropDown))
        if (auto* L = dynamic_cast<TgarLookupComboBoxProperties*>(P)) L->SetDropDownListSource(Active->DataSource());
    if (D.DropField)
      if (auto* L = dynamic_cast<TgarLookupComboBoxProperties*>(P)) {
        std::string Fields;
        for (std::string Rest = L->ListFieldNames(); !Rest.empty();) {
          const size_t At = Rest.find(';');
          const std::string F = Rest.substr(0, At);
          Rest = At == std::string::npos ? std::string() : Rest.substr(At + 1);
          if (!AnsiSameText(F, D.DropField)) Fields += (Fields.empty() ? "" : ";") + F;
        }
        L->SetListFieldNames(Fields);
      }
    auto& Buttons = P->ButtonsForUpdate();
    const bool Glyph = D.Button == cbAddGlyph || D.Button == cbOnlyGlyph;
    if (D.Button == cbOnlyEllipsis || D.Button == cbOnlyGlyph)
      while (Buttons.size() > 1) Buttons.pop_back();
    TgarEditButton Open;
    Open.Kind = Glyph ? bkGlyph : bkEllipsis;
    // A document the program has no card of yet shows its record read-only: the button says so.
    bool HasCard = D.Document && CardDocument(D.Document);
    if (!D.Document) {
      // A tariff's card is its type's: every type must have one.
      HasCard = true;
      for (TvkcTariffDocument T : {tdDiscountTariff, tdCommissionTariff, tdHotelTariff, tdTripTariff, tdTransferTariff,
                                   tdServiceTariff, tdCustomTariff})
        HasCard = HasCard && CardDocument(TariffDocumentName(T));
    }
    Open.Hint = !HasCard ? VkcListedRecordButtonHint : D.Open == coEdit || D.Open == coSearchFirst ? "Открыть" : "Просмотр";
    if (D.Button == cbEllipsisForButton1 && Buttons.size() > 1) Buttons[1] = Open;
    else Buttons.push_back(Open);
    const int Index = int(Buttons.size()) - 1;
    if (Glyph) SetEditorsButtonGlyph({P}, Index, 1);
    if (D.ViewOnly) {
      // Only the card's button is left to the user.
      P->SetReadOnly(true);
      for (int I = 0; I < Index; ++I) Buttons[size_t(I)].Visible = false;
    }
    P->Changed();
    // Other buttons keep the base's handler (a tariff's drop-down, a partner's select dialog).
    auto BaseClick = P->OnButtonClick;
    P->OnButtonClick = [&D, Index, BaseClick](QObject* Sender, int Button) {
      auto* Editor = dynamic_cast<TgarCustomEdit*>(Sender);
      if (Button == Index && Editor) OpenCardOf(D, Editor);
      else if (Button != Index && BaseClick) BaseClick(Sender, Button);
    };
  }
}
