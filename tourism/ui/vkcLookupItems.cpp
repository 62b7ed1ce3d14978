/*
 * Builds the repository of shared editors for the tourism forms: lookups, check combos, image
 * combos, price, time and timetable popups, kept in one map by lower-case name. Static tables
 * describe the regular items; the repository's constructor turns them into items and then adds
 * buttons, filters, display texts and list setups in an order where later steps look up what
 * earlier ones made. An item whose lookup does not exist is left out, and the later steps pass
 * over it. Check combo lists are filled later by FillCheckCombos and again when their lookup or
 * the language changes. The editor class here opens lookups on demand and turns typed names into
 * keys. Other code reaches the repository through SetVkcRepository, FindVkcRepository and
 * VkcRepository.
 */
#include "tourism/ui/vkcLookupItems.h"

#include <QPointer>

#include <algorithm>
#include <initializer_list>

#include "clientdata/DB.h"
#include "connection/ui/garClientDm.h"
#include "controls/grid/garCtrls.h"
#include "controls/grid/garRepositoryItemRefresh.h"
#include "framework/garLanguageManager.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garLinkedEdit.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/grid/garLookupStyles.h"
#include "framework/garAppFramework.h"
#include "framework/garDBClient.h"
#include "framework/ui/garDocOpen.h"
#include "protocol/protSecurity.h"
#include "runtime/pulClassRegistry.h"
#include "runtime/pulCodePage.h"
#include "controls/pulApplication.h"
#include "runtime/pulExceptions.h"
#include "controls/grid/garMLCtrls.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonDm.h"
#include "tourism/common/vkoCommonDm.h"
#include "tourism/ui/vkoCommonItems.h"
#include "controls/grid/garExtCtrls.h"
#include "tourism/ui/vkcCheckCombos.h"
#include "tourism/ui/vkcExtLookupItems.h"
#include "tourism/ui/vkcImageCombos.h"
#include "tourism/ui/vkcPricePopups.h"
#include "tourism/ui/vkcTimePopups.h"
#include "tourism/ui/vkcTimetablePopup.h"
#include "tourism/ui/vkoTranspContractTimetablePopup.h"
#include "tourism/ui/vkcTreeLookupItems.h"
#include "tourism/ui/vkcValueItems.h"
#include "runtime/pulTimezone.h"
#include "tourism/ui/vkcVisitPopup.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcEnvironment.h"
#include "tourism/common/vkcDisplayTexts.h"
#include "tourism/common/vkcMoneyValues.h"
#include "tourism/common/vkcNameTexts.h"
#include "tourism/common/vkcPartnerTypes.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "framework/select/garDBSelectDlg.h"
#include "tourism/cards/vkcSearchReferenceDlg.h"
#include "tourism/cards/vkcSelectGridDlg.h"
#include "tourism/cards/vkcCommonImages.h"
#include "tourism/ui/vkcEditorOperations.h"
#include "tourism/ui/vkcHyperLinks.h"

// The agency edition's text of a promo action's code in a list: the code only where the customer
// types it in (verification methods 4 and 5), else empty.
std::string HidePromoCodeText(const TgarGridDBDataController* Controller, int RecordIndex);

namespace {

// Reads the field's own value, not the column's display text, so a display handler can ask for the
// column it serves without calling itself. A column with no field gives an empty text.
std::string FieldText(const TgarGridDBDataController* Ctl, int Record, const TgarGridColumn* Column) {
  return Column->Field ? VarToStr(Ctl->GetFieldValue(Record, Column->Field)) : std::string();
}

// Expects a data set on the controller; ShowOwnedRecordsByName calls it after finding Owned there.
// The text of column 0 is composed from its own code, the record's name and the ownership mark, in
// the language current at drawing. Without a Name field or a column the list stays as it was.
void ShowPacketTexts(TgarGridDBDataController* C, TField* Owned) {
  TField* Name = C->DataSet()->FindField("Name");
  if (!Name || C->ColumnCount() < 1) return;
  const TgarGridColumn* Code = C->Column(0);
  C->Column(0)->OnGetDisplayText = [Owned, Name, Code](const TgarGridDBDataController* Ctl, int Record) {
    return AbodePacketListCodeText(FieldText(Ctl, Record, Code), Ctl->GetFieldValue(Record, Name),
                                   VarToBoolOrFalse(Ctl->GetFieldValue(Record, Owned)), VkcCurrentLanguage());
  };
}

// Handles the first two columns and passes the column's index along, so RoomCategoryListCellText
// knows which of the two cells it composes. The room type is needed for the text, hence nothing is
// changed when either Name or RoomTypeId is missing.
void ShowRoomCategoryTexts(TgarGridDBDataController* C, TField* Owned) {
  TField* Name = C->DataSet()->FindField("Name");
  TField* Type = C->DataSet()->FindField("RoomTypeId");
  if (!Name || !Type) return;
  for (int Index = 0; Index < 2 && Index < C->ColumnCount(); ++Index) {
    const TgarGridColumn* Column = C->Column(Index);
    C->Column(Index)->OnGetDisplayText = [Index, Column, Owned, Name, Type](const TgarGridDBDataController* Ctl, int Record) {
      return RoomCategoryListCellText(Index, FieldText(Ctl, Record, Column), Ctl->GetFieldValue(Record, Name),
                                      VarToBoolOrFalse(Ctl->GetFieldValue(Record, Owned)), Ctl->GetFieldValue(Record, Type),
                                      VkcCurrentLanguage());
    };
  }
}

// A record another system owns has a code of that system's: its code cell shows its name (the
// next column's text) where it has one.
void ShowOwnedRecordsByName(TgarGridDBDataController* C, const QObject* Item) {
  // A list takes part if its data has ExternalOwned and it shows a ShortName column; the mark
  // itself need not be a column, as it is read from the field.
  TDataSet* D = C->DataSet();
  TField* Owned = D ? D->FindField("ExternalOwned") : nullptr;
  TgarGridColumn* Code = C->ColumnByFieldName("ShortName");
  if (!Owned || !Code || !Item) return;
  // Packets and room categories build names of their own from their records.
  if (Item->objectName() == QLatin1String("erAbodePacketLookup")) return ShowPacketTexts(C, Owned);
  if (Item->objectName() == QLatin1String("erHotelRoomCategoryLookup")) return ShowRoomCategoryTexts(C, Owned);
  // Finds the position of the code column, because the name is taken from its right-hand
  // neighbour: in "ShortName;Name;BIC" the code is 0 and the name is 1. The order in an item's
  // ListFields therefore matters, and a code standing last is left unchanged.
  int Index = -1;
  for (int I = 0; I < C->ColumnCount(); ++I)
    if (C->Column(I) == Code) Index = I;
  if (Index < 0 || Index + 1 >= C->ColumnCount()) return;
  const TgarGridColumn* Name = C->Column(Index + 1);
  Code->OnGetDisplayText = [Owned, Code, Name](const TgarGridDBDataController* Ctl, int Record) {
    if (VarToBoolOrFalse(Ctl->GetFieldValue(Record, Owned))) {
      // Asks for the neighbour's display text, not its raw value, so a multi-language name arrives
      // in the list's language. An owned record whose name is empty falls through to its code.
      std::string Text = Ctl->GetDisplayText(Record, Name);
      if (!Text.empty()) return Text;
    }
    return VarToStr(Ctl->GetFieldValue(Record, Code->Field));
  };
}

// The drop-down list of a tourism lookup, whatever editor shows it: names in the data language,
// the columns captioned, the records its ids refer to named by their items (a town, a hotel type:
// no bare numbers), a record another system owns by its name, a level's sales sum as money.
void SetupVkcLookupList(TgarGridDBTableView* View, const QObject* Item, TvkcCommonRepository* Repository) {
  TgarGridDBDataController* C = View->DataController();
  // A function and not a fixed language, so the list asks for the language current at the time of
  // use.
  C->DisplayLanguageSource = [] { return VkcCurrentLanguage(); };
  // The list's name goes to FindReferencedItem together with the field name, since the same field
  // may refer to different items in different lists.
  const std::string ListName = C->DataSet() ? C->DataSet()->Name() : std::string();
  for (int I = 0; I < C->ColumnCount(); ++I) {
    TgarGridColumn* Column = C->Column(I);
    // The mark of another system's record, short in a list.
    Column->Caption = AnsiSameText(Column->FieldName, "ExternalOwned") ? "Внешний" : VkcFieldCaption(Column->FieldName);
    // A name is wider than a code (a column the user widened keeps its width).
    if (Column->Width == TgarGridColumn().Width && AnsiLowerCase(Column->FieldName).rfind("name", 0) == 0) Column->Width = 150;
    // Finds the item that can name the ids in this column, such as a TownId; without a repository
    // the ids stay as they are.
    TgarEditRepositoryItem* Named = Repository ? FindReferencedItem(*Repository, ListName, Column->FieldName) : nullptr;
    // The list's own item is not used to name one of its columns.
    if (!Named || Named == Item) continue;
    // A name, though its field is a number.
    Column->Alignment = Qt::AlignLeft | Qt::AlignVCenter;
    // The item is held through a QPointer, because a list may still be drawn after the repository
    // is gone; the cell then shows the plain value.
    Column->OnGetDisplayText = [Column, Named = QPointer<TgarEditRepositoryItem>(Named)](const TgarGridDBDataController* Ctl,
                                                                                          int Record) {
      const Variant Value = Column->Field ? Ctl->GetFieldValue(Record, Column->Field) : Variant::Null();
      const std::string Text = Named && !VarIsEmptyValue(Value) ? Named->Properties()->GetDisplayText(Value) : std::string();
      // An id the item cannot name is shown as the id itself: for TownId 17 the cell holds the
      // town's name, or "17" when the item answers with nothing or with its mark for a deleted
      // record.
      return Text.empty() || Text == "(Удалено)" ? VarToStr(Value) : Text;
    };
  }
  // Has to follow the loop, since both set OnGetDisplayText and the last one set is the one in
  // force.
  ShowOwnedRecordsByName(C, Item);
  // A level's sales sum is a money key: its amount in the scheme's currency.
  if (TgarGridColumn* Sum = C->ColumnByFieldName("SalesSumValue"))
    Sum->OnGetDisplayText = [Sum](const TgarGridDBDataController* Ctl, int Record) {
      return Sum->Field ? MoneyKeyText(Ctl->GetFieldValue(Record, Sum->Field)) : std::string();
    };
  // Comes last, after the captions and widths have been changed.
  View->SyncHeader();
}

// The editor of the tourism lookup properties (the framework's lookup box with our texts); the
// cards of its records open from it.
class TvkcLookupComboBox : public TgarLinkedEditOf<TgarLookupComboBox> {
public:
  // The base gets a properties object of the tourism class, the class ValueOfText casts
  // Properties() to. Giving this editor properties of another class would break that cast.
  explicit TvkcLookupComboBox(QWidget* Parent)
      : TgarLinkedEditOf<TgarLookupComboBox>(new TvkcLookupComboBoxProperties, Parent) {}

protected:
  void SetupListView(TgarGridDBTableView* View) override {
    // The lists the drop-down offers are read when first needed.
    auto* P = GetProperties();
    // Both sources are opened: the drop-down source supplies the rows offered, the full one names
    // values that are no longer among them. Either may be absent.
    for (TDataSource* S : {P->DropDownListSource(), P->ListSource()})
      if (TDataSet* D = S ? S->DataSet() : nullptr; D && !D->Active()) {
        // A failure to open is reported through the application's handler and the setup goes on,
        // so one unreadable lookup does not keep the editor from opening its list.
        try {
          D->Open();
        } catch (...) {
          ApplicationHandleCurrentException();
        }
      }
    // An item's editor has its list set up by the item; one made from its properties alone the same way.
    TgarLinkedEditOf<TgarLookupComboBox>::SetupListView(View);
    // When the item has a registered setup, the inherited call takes care of the list; running
    // ours too would do the work twice. The repository registers one for its lookup items, so this
    // covers an editor given properties without an item.
    if (!FindLookupItemListSetup(RepositoryItem())) SetupVkcLookupList(View, RepositoryItem(), FindVkcRepository());
  }

  // A typed name finds a record the drop-down offers: the same name first, else the first that
  // begins with it (any case); names of records no longer in use are not found.
  Variant ValueOfText(const std::string& Text) const override {
    // Blank text clears the value; it is not searched for, as an empty prefix would match the
    // first row.
    if (Trim(Text).empty()) return Variant::Null();
    auto* Self = const_cast<TvkcLookupComboBox*>(this);
    auto* P = static_cast<TvkcLookupComboBoxProperties*>(Properties());
    // Unchanged text keeps the present key. This matters for a value whose record is no longer
    // offered, where a search would fail, and for two records of the same name, where it could
    // pick the other one.
    if (Text == P->GetDisplayText(EditValue())) return EditValue();
    // A free list (its key is its text) takes a new text as it stands.
    const bool Free = P->EditingStyle() == esEdit;
    // With no list behind it a free editor has nothing to search, and the trimmed text is the
    // value.
    if (Free && !P->ListDataSet()) return Variant(Trim(Text));
    // PrepareList makes the rows available and ReleaseList below gives them up, so whatever is
    // needed from the list has to be read between the two calls.
    Self->PrepareList();
    TgarGridDBDataController* C = Self->ListView()->DataController();
    TDataSet* D = C->DataSet();
    TField* F = D ? D->FindField(P->ListFieldName()) : nullptr;
    // One pass remembers the first prefix match and stops at the first exact one. Typing "Сочи"
    // with "Сочи-Парк" in row 2 and "Сочи" in row 5 sets Starts to 2 and Exact to 5, and row 5
    // wins; without row 5 the result would be row 2.
    int Exact = -1, Starts = -1;
    for (int R = 0; F && R < C->RecordCount() && Exact < 0; ++R) {
      if (C->RecordFilter && !C->RecordFilter(C, R)) continue;  // not offered
      // Compares the name as the editor shows it, in the current language, not the stored
      // multi-language value.
      const std::string T = P->NameText(C->GetFieldValue(R, F));
      if (AnsiSameText(T, Text)) Exact = R;
      else if (Starts < 0 && T.size() >= Text.size() && AnsiSameText(T.substr(0, Text.size()), Text)) Starts = R;
    }
    const int Found = Exact >= 0 ? Exact : Starts;
    // The key is read before the list is released, and the error below is raised after it, so a
    // name that is not found does not leave the list prepared.
    const Variant Key = Found >= 0 ? Self->ListKey(Found) : Variant::Null();
    Self->ReleaseList();
    // In a free list a text without a match is a new value; in a fixed list the next line refuses
    // it, and the editor keeps no key for a name it cannot resolve.
    if (Found < 0 && Free) return Variant(Trim(Text));
    if (Found < 0) throw EpulError("Значение '" + Text + "' не найдено в списке");
    return Key;
  }
};

// One row describes one lookup item. The constructor skips a row whose lookup is not found, so a
// misspelt Lookup shows up as a missing item and not as an error here.
struct TItemDef {
  const char* Name;
  const char* Lookup;  // the full lookup; its "Active" clone is dropped down when there is one
  // The field whose value the editor stores. It is not the id in all rows: payment systems use
  // Guid, citizenship uses ISOCode.
  const char* Key;
  // Field names separated by semicolons, in column order. The order carries meaning:
  // ShowOwnedRecordsByName takes the column after ShortName as the name.
  const char* ListFields;
  // Zero-based position in ListFields of the field shown as the editor's text. For action types,
  // "ShortName;IconId;Name_multilanguage" with 2 gives the name; for trips 0 gives Number. Adding
  // a field in front of it means changing this index.
  int ListFieldIndex;
  bool Active = true;  // false: the full lookup is dropped down too
};

// The plain lookup items (code and name), then those that differ from them.
const TItemDef Items[] = {
    {"erCurrencyLookup", "cdsCurrencyLookup", "id", "ShortName;Name_multilanguage", 1},
    {"erCountryLookup", "cdsCountryLookup", "Id", "ShortName;Name_multilanguage", 1},
    {"erTownLookup", "cdsTownLookup", "Id", "ShortName;Name_multilanguage", 1},
    {"erCurrRateTypeLookup", "cdsCurrRateTypeLookup", "Id", "ShortName;Name_multilanguage", 1},
    {"erHotelCategoryLookup", "cdsHotelCategoryLookup", "Id", "ShortName;Name_multilanguage", 1},
    {"erHotelTypeLookup", "cdsHotelTypeLookup", "Id", "ShortName;Name_multilanguage", 1},
    {"erHotelStatusLookup", "cdsHotelStatusLookup", "Id", "ShortName;Name_multilanguage", 1},
    {"erPartnerTypeLookup", "cdsPartnerTypeLookup", "id", "ShortName;Name_multilanguage", 1},
    {"erRoomTypeLookup", "cdsRoomTypeLookup", "id", "ShortName;Name_multilanguage", 1},
    {"erServiceTypeLookup", "cdsServiceTypeLookup", "Id", "ShortName;Name_multilanguage", 1},
    {"erTypeOrderLookup", "cdsServiceTypeLookup", "Id", "ShortName;Name_multilanguage", 1},
    {"erDirectionLookup", "cdsDirectionLookup", "Id", "ShortName;Name_multilanguage", 1},
    {"erSeasonLookup", "cdsSeasonLookup", "Id", "ShortName;Name_multilanguage", 1},
    {"erCalendarLookup", "cdsCalendarLookup", "Id", "ShortName;Name_multilanguage", 1},
    {"erRoomPlacingLookup", "cdsRoomPlacingLookup", "Id", "ShortName;Name_multilanguage", 1},
    {"erTripSetLookup", "cdsTripSetLookup", "Id", "ShortName;Name_multilanguage", 1},
    {"erEventSetLookup", "cdsEventSetLookup", "Id", "ShortName;Name_multilanguage", 1},
    {"erTransportTypeLookup", "cdsTransportTypeLookup", "Id", "ShortName;Name_multilanguage", 1},
    {"erTransportClassLookup", "cdsTransportClassLookup", "Id", "ShortName;Name_multilanguage", 1},
    {"erTransportLookup", "cdsTransportLookup", "Id", "ShortName;Name_multilanguage", 1},
    {"erServiceSetLookup", "cdsServiceSetLookup", "Id", "ShortName;Name_multilanguage", 1},
    {"erSaleRuleLookup", "cdsSaleRuleLookup", "Id", "ShortName;Name_multilanguage", 1},
    {"erTransferClassLookup", "cdsTransferClassLookup", "Id", "ShortName;Name_multilanguage", 1},
    {"erTransferZoneLookup", "cdsTransferZoneLookup", "Id", "ShortName;Name_multilanguage", 1},
    {"erLegalFormLookup", "cdsLegalFormLookup", "Id", "ShortName;Abbreviation_multilanguage", 1},
    {"erTaxLookup", "cdsTaxLookup", "Id", "ShortName;Name_multilanguage", 1},
    {"erExchangeRuleLookup", "cdsExchangeRuleLookup", "Id", "ShortName;Name_multilanguage", 1},
    {"erPositionLookup", "cdsPositionLookup", "Id", "ShortName;Name_multilanguage", 1},
    {"erPriceList", "cdsPriceListLookup", "Id", "ShortName;Name_multilanguage", 1},
    {"erSalesChannelLookup", "cdsSalesChannelLookup", "Id", "ShortName;Name_multilanguage", 1},
    {"erPaymentSystemLookup", "cdsPaymentSystemLookup", "Guid", "ShortName;Name_multilanguage", 1},
    {"erTerminalLookup", "cdsTerminalLookup", "Id", "ShortName;Name_multilanguage", 1},
    {"erOriginalDocumentTypeViewLookup", "cdsOriginalDocumentTypeLookup", "Id", "ShortName;Name_multilanguage", 1},
    {"erOriginalDocumentStatusViewLookup", "cdsOriginalDocumentStatusLookup", "Id", "ShortName;Name_multilanguage", 1},
    // An action type shows its name beside its icon.
    {"erActionTypeLookup", "cdsActionTypeLookup", "Id", "ShortName;IconId;Name_multilanguage", 2},
    {"erGroupHotelLookup", "cdsGroupHotelLookup", "Id", "ShortName;Name_multilanguage", 1},
    {"erGroupPartnerLookup", "cdsGroupPartnerLookup", "Id", "ShortName;Name_multilanguage", 1},
    {"erOrgLookup", "cdsOrgLookup", "Id", "ShortName;Name_multilanguage", 1},
    {"erEmployeeLookup", "cdsEmployeeLookup", "Id", "Name_multilanguage;OrgId", 0, false},
    {"erEmployeeActiveLookup", "cdsEmployeeLookup", "Id", "Name_multilanguage;OrgId", 0},
    {"erHotelLookup", "cdsHotelLookup", "Id", "ShortName;Name_multilanguage;TownId;TypeId;CategoryId;ExternalOwned", 1},
    {"erPartnerLookup", "cdsPartnerLookup", "Id", "ShortName;Name;TownId;TypeId;ExternalOwned", 1},
    {"erSupplierLookup", "cdsPartnerLookup", "Id", "ShortName;Name;TownId;TypeId;ExternalOwned", 1},
    {"erCarrierLookup", "cdsPartnerLookup", "Id", "ShortName;Name;TownId;ExternalOwned", 1},
    {"erCustomerLookup", "cdsPartnerLookup", "Id", "ShortName;Name;TownId;TypeId;ExternalOwned", 1},
    {"erCorporativeClientLookup", "cdsPartnerLookup", "Id", "ShortName;Name;TownId;TypeId;ExternalOwned", 1},
    {"erJuridicalPersonLookup", "cdsJuridicalPersonLookup", "Id", "ShortName;Name;TownId;TIN;KPP;ExternalOwned", 1},
    {"erBankLookup", "cdsBankLookup", "Id", "ShortName;Name;BIC;CorrAccount;ExternalOwned", 1},
    {"erPortLookup", "cdsPortLookup", "Id", "ShortName;Name_multilanguage;TransportTypeId;TownId", 1},
    {"erTripLookup", "cdsTripLookup", "Id", "Number;CarrierId;DepartureTownId;ArrivalTownId", 0},
    {"erTouristTypeLookup", "cdsTouristTypeLookup", "Id", "ShortName;Name_multilanguage", 1},
    {"erAbodePacketLookup", "cdsAbodePacketLookup", "Id", "ShortName;Name;ExternalOwned", 1},
    {"erHotelRoomCategoryLookup", "cdsHotelRoomCategoryLookup", "Id", "ShortName;Name;Description;RoomTypeId;ExternalOwned", 1},
    {"erTourLookup", "cdsTourLookup", "ID", "ShortName;Name_multilanguage", 1},
    {"erServiceLookup", "cdsServiceLookup", "Id", "ShortName;Name_multilanguage", 1},
    {"erTransferLookup", "cdsTransferLookup", "Id", "ShortName;Name_multilanguage", 1},
    {"erBonusSchemeLookup", "cdsBonusSchemeLookup", "Id", "ShortName;Name_multilanguage", 1, false},
    {"erBonusSchemeEditLookup", "cdsBonusSchemeLookup", "Id", "ShortName;Name_multilanguage", 1},
    {"erOnceOnlySupplierEditLookup", "cdsOnceOnlySupplierCardLookup", "Id", "ShortName;OrgId;SupplierId;HotelId", 0},
    {"erDocumentStatusLookup", "cdsDocumentStatus", "Id", "ShortName", 0, false},
    {"erPromoActionLookup", "cdsPromoActionLookup", "Id", "ShortName;Name_multilanguage;PromoCode;VerificationMethod", 1, false},
    {"erPromoActionActiveLookup", "cdsPromoActionLookup", "Id", "ShortName;Name_multilanguage;PromoCode;VerificationMethod", 1},
    {"erCitizenshipLookup", "cdsCountryLookup", "ISOCode", "name_multilanguage", 0},
    // Rules and schemes (the stand-in names them in Name_multilanguage).
    {"erInternetWorkRuleLookup", "cdsInternetWorkRuleLookup", "Id", "ShortName;Name_multilanguage", 1},
    {"erCommissionFeeSchemeLookup", "cdsCommissionFeeSchemeLookup", "Id", "ShortName;Name_multilanguage", 1},
    {"erTaxSchemeLookup", "cdsTaxSchemeLookup", "Id", "ShortName;Name_multilanguage", 1},
    {"erPersonWorkRuleLookup", "cdsPersonWorkRuleLookup", "Id", "ShortName;Name_multilanguage", 1},
    {"erTouragencyWorkRuleLookup", "cdsTouragencyWorkRuleLookup", "Id", "ShortName;Name_multilanguage", 1},
    {"erCorporativeClientWorkRuleLookup", "cdsCorporativeClientWorkRuleLookup", "Id", "ShortName;Name_multilanguage", 1},
    {"erPrepayAviodRuleLookup", "cdsPrepayAvoidRuleLookup", "Id", "ShortName;Name_multilanguage", 1},
    {"erPrepayTimelimitRuleLookup", "cdsPrepayAvoidTimelimitLookup", "Id", "ShortName;Name_multilanguage", 1},
    {"erAccessRuleLookup", "cdsAccessRuleLookup", "Id", "ShortName;Name_multilanguage", 1},
    {"erPenaltySchemeLookup", "cdsPenaltySchemeLookup", "Id", "ShortName;Name_multilanguage", 1},
    {"erSupplierPayRuleLookup", "cdsSupplierPayRuleLookup", "Id", "ShortName;Name_multilanguage", 1},
    {"erEVoucherWorkRuleLookup", "cdsEVoucherWorkRuleLookup", "Id", "ShortName;Name_multilanguage", 1},
    {"erContractKindLookup", "cdsContractKindLookup", "Id", "ShortName;Name_multilanguage", 1},
    {"erETicketTemplateLookup", "cdsETicketTemplateLookup", "Id", "ShortName;Name_multilanguage", 1},
    {"erTariffPatternEditLookupEx", "cdsCommonTariffLookup", "Id",
     "BaseTariffId;ShortName;Name_multilanguage;SupplierId;ExternalOwned", 1},
    // The periods and levels of the bonus scheme the editing frame stands on, the interactions of
    // an e-voucher work rule: the module's clones of them.
    {"erBonusSchemePeriodLookup", "cdsBonusSchemePeriodClone", "Id", "BeginDate;EndDate", 0, false},
    {"erBonusSchemeLevelOvernightLookup", "cdsBonusSchemeLevelClone", "Id", "OvernightQuantity;CommissionTariffId", 0, false},
    {"erBonusSchemeLevelSalesLookup", "cdsBonusSchemeLevelClone", "Id", "SalesSumValue;CommissionTariffId", 0, false},
    // The same levels with the discount tariff of a scheme that gives discounts.
    {"erBonusSchemeLevelOvernightDtLookup", "cdsBonusSchemeLevelClone", "Id", "OvernightQuantity;DiscountTariffId", 0, false},
    {"erBonusSchemeLevelSalesDtLookup", "cdsBonusSchemeLevelClone", "Id", "SalesSumValue;DiscountTariffId", 0, false},
    {"erEVoucherRemotingLookup", "cdsEVoucherRemotingClone", "Id",
     "InteractionName;RemotingInteractParams;RemotingInteractID;RemotingGuid", 0, false},
};

// Drop-down lists of the items derived from the partner lookup.
const std::pair<const char*, const char*> DerivedDropDowns[] = {
    {"erSupplierLookup", "cdsSupplierActiveLookup"},
    {"erCarrierLookup", "cdsCarrierActiveLookup"},
    {"erCustomerLookup", "cdsCustomerActiveLookup"},
    {"erCorporativeClientLookup", "cdsCorporativeClientLookup"},
};

// Derives the clone's name by putting "Active" before the last "Lookup". A name without that word
// gives an empty string, and no clone is to be found for it.
std::string ActiveCloneName(const std::string& Lookup) {
  // An exception to the pattern, which would give cdsPrepayAvoidTimelimitActiveLookup; this clone
  // bears another name.
  if (Lookup == "cdsPrepayAvoidTimelimitLookup") return "cdsPrepayTimelimitRuleActiveLookup";
  // cdsHotelLookup -> cdsHotelActiveLookup
  const size_t P = Lookup.rfind("Lookup");
  return P == std::string::npos ? std::string() : Lookup.substr(0, P) + "Active" + Lookup.substr(P);
}

// One row describes a check combo filled from a lookup. The repository keeps pointers to these
// rows after construction, which is sound because the table is static.
struct TCheckComboDef {
  const char* Name;
  const char* Lookup;
  // Handed on to FillCheckComboBoxItems, both when the shared list is filled and when an editor's
  // own list is made in another language; the two calls have to agree.
  bool SplitById;
  // An empty string means there is no special text: until the list is filled, the constructor then
  // shows "(Все)" as its one item.
  const char* FirstItem;
  const char* SecondItem;
  // What the editor shows when nothing is checked. It can differ from the first item: the sales
  // channels start with "(Без канала)" but show "(По умолчанию)".
  const char* EmptySelection;
  int DropDownRows;
};

// The lookup check combos (id sets).
const TCheckComboDef CheckCombos[] = {
    {"erHotelCategoryCheckComboBox", "cdsHotelCategoryLookup", true, "", "", "(Все)", 8},
    {"erHotelStatusCheckComboBox", "cdsHotelStatusLookup", false, "", "", "(Нет)", 8},
    {"erHotelTypeCheckComboBox", "cdsHotelTypeLookup", true, "", "", "(Все)", 8},
    {"erRoomTypeCheckComboBox", "cdsRoomTypeLookup", false, "", "", "(Все)", 8},
    {"erServiceTypeCheckComboBox", "cdsServiceTypeLookup", true, "", "", "(Все)", 15},
    {"erCountryCheckComboBox", "cdsCountryLookup", false, "", "", "(Все)", 8},
    {"erPaymentSystemCheckComboBox", "cdsPaymentSystemLookup", false, "", "", "(Все)", 8},
    {"erAbodePacketCheckComboBox", "cdsAbodePacketLookup", false, "", "", "(Все)", 8},
    {"erTouristTypeCheckComboBox", "cdsTouristTypeLookup", true, "", "", "(Все)", 8},
    {"erTransportClassCheckComboBox", "cdsTransportClassLookup", false, "", "", "(Все)", 8},
    {"erSalesChannelCheckComboBox", "cdsSalesChannelLookup", false, "(Без канала)", "(По умолчанию)", "(По умолчанию)", 8},
    // Tours in work; "(Любой)" is a choice of its own (own value and click handlers).
    {"erTourCheckCombobox", "cdsTourActiveLookup", false, "(Любой)", "", "(Любой)", 8},
    // The tour operator's extended order statuses (its module's lookup).
    {"erOrderExtStatusCheckComboBox", "cdsOrderExtStatusLookup", false, "", "", "(Нет)", 8},
};

// A lookup of the tourism module, else of the tour operator's module; nullptr when neither has it.
TDataSet* FindCheckComboLookup(TvkcCommonData& Data, const char* Name) {
  // The tourism module is asked first, so its lookup wins when both modules have one of that name.
  // The tour operator's module may not exist, and its data sets are compared by name without
  // regard to case.
  if (TgarClientDataSource* L = Data.FindLookup(Name)) return L;
  if (TvkoCommonData* Vko = vkoCommonData())
    for (TgarCustomClientDataSet* D : Vko->OwnDataSets())
      if (D && AnsiSameText(D->Name(), Name)) return D;
  return nullptr;
}

// The tag identifies the choice, not its place in the list: in the document statuses the third
// entry carries 7 and the fourth 3. Entries can be reordered freely, but changing a tag changes
// what stored selections mean.
struct TFixedItem {
  int32_t Tag;
  const char* Description;
};
struct TFixedComboDef {
  const char* Name;
  // Separates the chosen descriptions and differs by combo: a semicolon for the statuses, a comma
  // for the contracts.
  const char* Delimiter;
  std::vector<TFixedItem> Items;
};

// The fixed check combos (bit sets); item 0 "(Все)" carries no tag.
const std::vector<TFixedComboDef>& FixedCombos() {
  static const std::vector<TFixedComboDef> List = {
      {"erBaseDocumentStatusCheckComboBox", ";",
       {{1, "Черновик"}, {2, "К исполнению"}, {7, "К исполнению (достаточно средств в кошельке)"}, {3, "Предоплачено"},
        {5, "Оплачено"}, {8, "Предоплачено и закрыто"}, {9, "Оплачено и закрыто"}, {6, "Аннулировано"}}},
      {"erAcceptableContractsCheckComboBox", ",",
       {{1, "Договор с объектом размещения"}, {2, "Договор по перевозке"}, {3, "Договор по трансферу"},
        {4, "Договор по услугам"}, {5, "Договор с турагентством"}, {6, "Договор с корпоративным клиентом"},
        {7, "Карточка разового поставщика"}, {8, "Персональная карта клиента"}, {9, "Произвольный договор с поставщиком"}}},
  };
  return List;
}

// Value may be false, true, a number or Null, whatever the edited field holds; a Null entry gives
// an empty field a text of its own. The picture index refers to the common image list, and -1
// means no picture.
struct TImageItem {
  Variant Value;
  const char* Description;
  int Picture = -1;  // of the common 16 x 16 images
};
struct TImageComboDef {
  const char* Name;
  std::vector<TImageItem> Items;
};

// The image combos of enumerations (Null: the item of an empty value).
const std::vector<TImageComboDef>& ImageCombos() {
  // Made at the first call, since the entries hold Variants and vectors that have to be
  // constructed; later calls return the same list.
  static const std::vector<TImageComboDef> List = {
      {"erServiceMethodImageComboBox",
       {{1, "По сеансам"}, {2, "Ежедневно"}, {3, "По суткам (за период)"}, {4, "По часам"}, {5, "По минутам"},
        {6, "По часам (на каждый день)"}, {7, "По минутам (на каждый день)"}, {8, "По сеансам (на каждый день)"}}},
      {"erIsAdditional", {{false, "Основное"}, {true, "Дополнительное"}, {Variant::Null(), "Весь номер"}}},
      {"erIsRoundTrip", {{false, "В одну сторону"}, {true, "Туда и обратно"}}},
      {"erTransferTypeImageComboBox", {{false, "Групповой"}, {true, "Индивидуальный"}}},
      {"erDocumentTypeImageComboBox",
       {{2, "Тур"}, {101, "Договор по объекту размещения"}, {102, "Договор по перевозке"}, {103, "Договор по трансферам"},
        {104, "Договор по дополнительным услугам"}, {105, "Договор с турагенством"}, {106, "Договор с корпоративными клиентами"},
        {201, "Разрешение продаж по объекту размещения"}, {202, "Разрешение продаж по перевозке"},
        {203, "Разрешение продаж по трансферам"}, {204, "Разрешение продаж по дополнительным услугам"},
        {301, "Заявка туроператора"}, {302, "Заявка по объекту размещения"}, {401, "Счета и платежи"},
        {501, "Карточка разового поставщика"}, {601, "Персональная карта клиента"}, {701, "Сеть турагентств"},
        {801, "Промоакции"}, {901, "Акции"}}},
      {"erTouristAgeMethodImageComboBox", {{1, "На начало поездки"}, {2, "До конца поездки"}, {3, "В год поездки"}}},
      {"erSexImageComboBox", {{Variant::Null(), ""}, {false, "Мужской"}, {true, "Женский"}}},
      {"erOrgTypeImageComboBox",
       {{1, "Туроператор"}, {2, "Пункт продаж"}, {3, "Представительство"}, {4, "Информационный офис"}, {100, "Объект размещения"}}},
      {"erTariffTypeImageComboBox",
       {{1, "Исходный ОР"}, {2, "Номинальный ОР"}, {3, "Бонусный ОР"}, {4, "Штрафной заявки ОР"}, {5, "Штрафной квоты ОР"},
        {6, "Продажи ОР"}, {7, "Вознаграждения ОР"}, {101, "Исходный перевозки"}, {102, "Номинальный перевозки"},
        {105, "Штрафной квоты перевозки"}, {106, "Продажи перевозки"}, {201, "Исходный трансфера"},
        {202, "Номинальный трансфера"}, {206, "Продажи трансфера"}, {301, "Исходный услуг"}, {302, "Номинальный услуг"},
        {306, "Продажи услуг"}, {1001, "Комиссионный"}, {1002, "Штрафной"}, {1003, "Скидки"}, {406, "Произвольный "}}},
      {"erJuridicalPersonTypeImageComboBox", {{true, "Внутренний"}, {false, "Внешний"}}},
      {"erTransferKindImageCombobox", {{0, "Отель -> Порт"}, {1, "Отель -> Отель"}, {2, "Порт -> Отель"}, {3, "Порт -> Порт"}}},
      {"erBaseDocumentStatusImageComboBox",
       {{1, "Черновик"}, {2, "К исполнению", 24}, {3, "Предоплачено", 29}, {5, "Оплачено", 25}, {6, "Аннулировано", 63},
        {7, "К исполнению (достаточно средств в кошельке)", 64}, {8, "Предоплачено и закрыто", 65},
        {9, "Оплачено и закрыто", 66}}},
      {"erFirstLastDayService",
       {{0, "И в первый и в последний день"}, {1, "Кроме первого и последнего дня", 49}, {2, "Кроме первого дня", 50},
        {3, "Кроме последнего дня", 51}}},
      {"erTransferOrderTypeImageCombobox", {{0, "Групповой"}, {1, "Индивидуальный"}, {2, "Не по договору"}}},
      {"erTransferNecessaryOrderImageComboBox",
       {{1, "Проживание"}, {2, "Перевозка"}, {3, "Проживание или перевозка"}, {4, "Проживание и перевозка"},
        {Variant::Null(), "(Нет)"}}},
      {"erReservationKind", {{true, "По запросу "}, {false, "Из квоты "}, {Variant::Null(), "(Любой)"}}},
      {"erCancelImageComboBox",
       {{Variant::Null(), "(Все)"}, {true, "Только аннулированные"}, {false, "Только не аннулированные"}}},
      {"erBonusSchemeImageComboBox", {{1, "По ночевкам"}, {2, "По суммам продаж"}}},
      // "С багажом" with a Cyrillic С (a Latin C once stood in the word).
      {"erWithBaggage", {{false, ""}, {true, "С багажом", 70}}},
      {"erRefundable", {{false, ""}, {true, "Возвратный", 71}}},
      {"erTourProductTypeLookup",
       {{Variant::Null(), "(Все)"}, {1, "Проживание"}, {2, "Турпакет"}, {3, "Транспорт"}, {4, "Произвольный"}}},
      {"erEndCustomerTypeImageComboBox",
       {{0, "(Не выбран)"}, {1, "Физическое лицо"}, {2, "Юридическое лицо"}, {3, "Индивидуальный предприниматель"}, {4, "Турист"}}},
      {"erEVoucherTypeImageComboBox",
       {{1, "Отдых"}, {2, "Лечение"}, {3, "Экскурсионная"}, {4, "Деловая"}, {5, "Конференция"}, {6, "Круиз"}, {7, "Мероприятие"},
        {8, "Религиозная/хадж"}, {9, "Спорт"}, {10, "Шоппинг-тур"}, {11, "Прочее"}}},
      {"erEVoucherStatusImageComboBox",
       {{Variant::Null(), "(Все)"}, {0, "Без статуса"}, {1, "Действует"}, {2, "Аннулирован"}, {3, "Исполнен"}}},
      {"erPersonalDocumentTypeImageComboBox",
       {{1, "Паспорт РФ"}, {2, "Свид. о рождении"}, {3, "Загранпаспорт РФ"}, {4, "Иной иностр. документ"}, {5, "ВНЖ РФ"},
        {6, "Национальный паспорт"}, {7, "Врем. удост. РФ"}, {8, "Воен. билет"}, {9, "Вр. уд. на воен. бил."},
        {10, "Диппаспорт РФ"}, {11, "Иной док. РФ"}, {12, "Миграционная карта"}, {13, "Проезд. док. РФ"},
        {14, "Разр. вр. прожив."}, {15, "Свид. о возвр. РФ"}, {16, "Свид. о вр. убеж. РФ"}, {17, "Рассм. ход. беж. РФ"},
        {18, "Служ. пасп. РФ"}, {19, "Освоб. мест. лишен. РФ"}, {20, "Удост. беж."}, {21, "Удост. вын. перес."},
        {22, "Удост. воен."}, {23, "Удост. моряка"}}},
  };
  return List;
}

}  // namespace

// Gives the values and descriptions without the pictures, for code that needs the choices but no
// editor. The name is matched in any case, and an unknown one gives an empty list.
std::vector<std::pair<Variant, std::string>> VkcImageComboItems(const char* Name) {
  std::vector<std::pair<Variant, std::string>> Items;
  for (const TImageComboDef& D : ImageCombos())
    if (AnsiLowerCase(D.Name) == AnsiLowerCase(Name))
      for (const TImageItem& I : D.Items) Items.emplace_back(I.Value, I.Description);
  return Items;
}

namespace {

// The value a field of the record an editor edits had when the record was read (Null for a new
// record): the record of its binding, or the current record of the grid it edits in.
Variant EditedOldValue(const TgarCustomEdit* Editor, const char* FieldName) {
  // Two ways lead to the record. An editor with a data binding names its data set directly; an
  // editor working in a grid cell has none, so its parents are climbed until a grid view is met.
  // The climb is skipped when the binding gave a data set.
  TDataSet* D = nullptr;
  if (auto* DB = dynamic_cast<IgarDBEditor*>(const_cast<TgarCustomEdit*>(Editor)))
    if (TDataSource* S = DB->GetDataBinding()->DataSource()) D = S->DataSet();
  for (QObject* P = Editor ? Editor->parent() : nullptr; P && !D; P = P->parent())
    if (auto* V = qobject_cast<TgarGridDBTableView*>(P)) D = V->DataController()->DataSet();
  TField* F = D ? D->FindField(FieldName) : nullptr;
  // A record being inserted has no stored state, so it answers Null, the same as a missing field;
  // the status filter treats both as a new document.
  if (!F || D->State() == dsInsert) return Variant::Null();
  // The value as read, not as edited: a user who has changed a status and not yet saved is still
  // judged by the stored one.
  return F->OldValue();
}

// Returns 0 when the list has no Id field or the value is empty. Each filter judges 0 like any
// other id: the service types let it through, the order types do not.
int32_t ListId(const TgarGridDBDataController* List, int Record) {
  TField* Id = List->DataSet() ? List->DataSet()->FindField("Id") : nullptr;
  return Id ? VarToIntDef(List->GetFieldValue(Record, Id), 0) : 0;
}

bool OneOf(int32_t Id, std::initializer_list<int32_t> Ids) { return std::find(Ids.begin(), Ids.end(), Id) != Ids.end(); }

// Returns a reference to the static pointer, so the same function serves for setting and for
// reading. The pointer does not own the repository.
TvkcCommonRepository*& TheRepository() {
  static TvkcCommonRepository* R = nullptr;
  return R;
}

}  // namespace

GAR_EDITOR_OF(TvkcLookupComboBoxProperties, TvkcLookupComboBox)

bool TvkcLookupComboBoxProperties::FindKeyText(const Variant& Key, std::string& Text) const {
  // False means no record could be found for the key: no list, no key or name field, a lookup that
  // does not open, or no such key. True means the record exists, and its name may still be empty.
  TDataSet* D = ListDataSet();
  const std::string Field = ListFieldName();
  if (!D || KeyFieldNames().empty() || Field.empty()) return false;
  // A lookup the session has not read yet is read now rather than show every value as deleted.
  if (!D->Active()) {
    // Texts are asked for while cells are drawn, so a lookup that fails to open is answered with
    // false and the exception goes no further.
    try {
      D->Open();
    } catch (...) {
      return false;
    }
  }
  if (!D->FindField(Field)) return false;
  // Looks up the key by the key, to learn whether the record exists. Testing the name instead
  // would take a record with an empty name for a missing one.
  const Variant K = D->Lookup(KeyFieldNames(), Key, KeyFieldNames());
  // An array, as a key of several fields gives, counts as found even if VarIsEmptyValue calls it
  // empty.
  if (VarIsEmptyValue(K) && !K.IsArray()) return false;
  Text = NameText(D->Lookup(KeyFieldNames(), Key, Field));
  return true;
}

// The field's name decides how the value is read: Name_multilanguage is unpacked in the current
// language, a partner's Name is plain text. A field that holds multi-language data under another
// name would show its raw content.
std::string TvkcLookupComboBoxProperties::NameText(const Variant& Value) const {
  if (VarIsEmptyValue(Value)) return {};
  if (AnsiLowerCase(ListFieldName()).find("multilanguage") != std::string::npos)
    return WideToUtf8(GetMLText(Value, VkcCurrentLanguage()));
  return VarToStr(Value);
}

// The order of the steps matters. Plain items come first, because filters, styles, buttons and
// derived items find them by name, and a step that finds no item does nothing without a message.
// Derived items follow their base and precede the steps that name them. The list setups come at
// the end, since they walk over the finished map. When adding an item, place it before the first
// step that refers to it.
TvkcCommonRepository::TvkcCommonRepository(TvkcCommonData& Data, QObject* Owner) : QObject(Owner) {
  setObjectName(QStringLiteral("erCommon"));
  // The status table has to have its data source before the loop, where the item of document
  // statuses asks for it.
  FStatusSource = std::make_unique<TDataSource>();
  FStatusSource->SetDataSet(&Data.cdsDocumentStatus);
  for (const TItemDef& D : Items) {
    TgarClientDataSource* Full = Data.FindLookup(D.Lookup);
    TDataSource* FullSource = Full ? Full->DataSource() : nullptr;
    // The document statuses are a table of the module's own.
    if (std::string(D.Lookup) == "cdsDocumentStatus") FullSource = FStatusSource.get();
    // No source, no item: a later FindItem for this name returns nullptr, which the code below
    // allows for.
    if (!FullSource) continue;
    auto* Item = new TvkcEditRepositoryLookupComboBoxItem(this);
    Item->setObjectName(QString::fromUtf8(D.Name));
    TvkcLookupComboBoxProperties* P = Item->GetProperties();
    P->SetKeyFieldNames(D.Key);
    P->SetListFieldNames(D.ListFields);
    P->SetListFieldIndex(D.ListFieldIndex);
    P->ListOptions().ShowHeader = true;
    P->ListOptions().GridLines = glVertical;
    P->SetDropDownSizeable(true);
    // The full lookup names the values, so a record no longer in use still shows its name in an
    // old document.
    P->SetListSource(FullSource);
    // The drop-down gets the active clone where there is one, which keeps records out of use from
    // being chosen anew. Rows marked false, such as erEmployeeLookup, drop down the full list.
    if (D.Active)
      if (TgarClientDataSource* Active = Data.FindLookup(ActiveCloneName(D.Lookup))) P->SetDropDownListSource(Active->DataSource());
    // Keys are in lower case because FindItem lowers the name it is asked for; an entry added with
    // capitals would not be found.
    FItems[AnsiLowerCase(D.Name)] = Item;
  }
  // The full employee list draws those who left in grey (the active list has none of them).
  RegisterLookupItemStyle(FindItem("erEmployeeLookup"), [](const TgarGridDBDataController* C, int Record) -> const TgarContentStyle* {
    TField* Fired = C->DataSet() ? C->DataSet()->FindField("Fired") : nullptr;
    return Fired && VarToBoolOrFalse(C->GetFieldValue(Record, Fired)) ? &GarForeignStyle() : nullptr;
  });
  // The full promo action list draws the actions not in work in grey.
  RegisterLookupItemStyle(FindItem("erPromoActionLookup"), [](const TgarGridDBDataController* C, int Record) -> const TgarContentStyle* {
    TField* Status = C->DataSet() ? C->DataSet()->FindField("DocumentStatus") : nullptr;
    // An empty status reads as 0 and is drawn in grey like any status other than 2. A list without
    // the field keeps its normal look.
    return Status && VarToIntDef(C->GetFieldValue(Record, Status), 0) != 2 ? &GarForeignStyle() : nullptr;
  });
  // The filters are attached to items found by name, so this follows the loop that makes them.
  RegisterDropDownFilters();
  for (const TCheckComboDef& D : CheckCombos) {
    TDataSet* Lookup = FindCheckComboLookup(Data, D.Lookup);
    if (!Lookup) continue;
    auto* Item = new TgarEditRepositoryCheckComboBox(this);
    Item->setObjectName(QString::fromUtf8(D.Name));
    TgarCheckComboBoxProperties* P = Item->GetProperties();
    P->SetEmptySelectionText(D.EmptySelection);
    P->SetDropDownRows(D.DropDownRows);
    // Tours have handlers of their own, because "(Любой)" is a choice to be stored and not merely
    // the sign that nothing is checked.
    if (std::string(D.Name) == "erTourCheckCombobox")
      SetTourSetHandlers(P);
    else
      SetIdSetHandlers(P);
    // Filled when first used (the session may read its lookups after the desktop shows).
    P->Items() = {{*D.FirstItem ? D.FirstItem : "(Все)", 0}};
    FItems[AnsiLowerCase(D.Name)] = Item;
    // The position in this vector is the number K by which the handlers below refer to a combo, so
    // entries must not be removed or reordered later.
    FCheckCombos.push_back({Item, Lookup, &D});
  }
  // A refreshed lookup, or a new display language, fills its check combo again (the order types
  // with the service types); a list not made yet is made when first used.
  auto Refill = [Self = QPointer<TvkcCommonRepository>(this)](size_t K) {
    // The data sets and the language manager can call back after the repository is gone, so the
    // QPointer is tested first. A list that was not filled has nothing outdated in it and is left
    // for its first use.
    if (!Self || K >= Self->FCheckCombos.size() || !Self->FCheckCombos[K].Filled) return;
    // Clearing the flag is what makes FillCheckCombos take up this combo again, as it passes over
    // those already filled.
    Self->FCheckCombos[K].Filled = false;
    Self->FillCheckCombos();
  };
  for (size_t K = 0; K < FCheckCombos.size(); ++K) {
    TDataSet* Lookup = FCheckCombos[K].Lookup;
    // The previous handler is kept and called first, so whoever set AfterRefresh before goes on
    // being told, and the combo is filled after that work is done.
    Lookup->AfterRefresh = [Refill, K, Previous = Lookup->AfterRefresh](TDataSet* D) {
      if (Previous) Previous(D);
      Refill(K);
    };
    // The same refill, run for a change of language. The destructor withdraws this registration.
    RegisterRepositoryItemRefresh(FCheckCombos[K].Item, [Refill, K] { Refill(K); }, this);
  }
  if (TgarLanguageManager* Languages = GetLanguageManager())
    Languages->AddChangeHandler(&RefreshRepositoryItemsOnLanguageChange);
  // An editor of another language than the session's takes the list made again in its own (once
  // the item's list is made; the item itself keeps the session's).
  auto OwnLanguage = [](TgarCheckComboBoxProperties& Target) {
    // Returns 0 when the editor uses the session's language, meaning that the shared list will do
    // and no second one is needed.
    const TpulLanguageId Language = GetControlLanguage(&Target);
    return Language == VkcCurrentLanguage() ? TpulLanguageId(0) : Language;
  };
  auto FillIn = [Self = QPointer<TvkcCommonRepository>(this)](size_t K, TgarCheckComboBoxProperties& Target,
                                                             TpulLanguageId Language) {
    // Refuses when there is no other language, when the repository is gone, or when the shared
    // list is not filled yet. The bound on K also serves the order types, whose index may point
    // past the end.
    if (!Language || !Self || K >= Self->FCheckCombos.size() || !Self->FCheckCombos[K].Filled) return false;
    const TCheckComboFill& F = Self->FCheckCombos[K];
    auto* Def = static_cast<const TCheckComboDef*>(F.Def);
    try {
      // Fills the editor's own properties and not the shared item, so other editors keep the
      // session's language.
      FillCheckComboBoxItems(&Target, *F.Lookup, Def->SplitById, Def->FirstItem, Def->SecondItem, Language);
    } catch (const std::exception&) {
      return false;  // the session's list stays
    }
    return true;
  };
  // Starts past the end as a sign of "not found": if there is no service type combo, FillIn
  // rejects this index and the order types are left as they are.
  size_t ServiceTypes = FCheckCombos.size();
  for (size_t K = 0; K < FCheckCombos.size(); ++K) {
    if (std::string(static_cast<const TCheckComboDef*>(FCheckCombos[K].Def)->Name) == "erServiceTypeCheckComboBox")
      ServiceTypes = K;
    // Runs when an editor takes over the item's properties, the moment when the editor's own
    // language can be compared with the session's.
    static_cast<TgarCheckComboBoxProperties*>(FCheckCombos[K].Item->Properties())->OnAssign =
        [FillIn, OwnLanguage, K](TgarCheckComboBoxProperties& Target) { FillIn(K, Target, OwnLanguage(Target)); };
  }
  // The order types: the service types' item reduced (filled with it).
  if (TgarEditRepositoryItem* Types = FindItem("erServiceTypeCheckComboBox")) {
    auto* Item = new TgarEditRepositoryCheckComboBox(this);
    Item->setObjectName("erTypeOrderCheckComboBox");
    // At this point the service types hold just their first item, so the result is provisional;
    // FillCheckCombos derives it again after each fill of the service types.
    DeriveTypeOrderCheckCombo(*Item->GetProperties(), *static_cast<TgarCheckComboBoxProperties*>(Types->Properties()));
    // In another language: the service types' list in that language, reduced.
    Item->GetProperties()->OnAssign = [FillIn, OwnLanguage, ServiceTypes](TgarCheckComboBoxProperties& Target) {
      const TpulLanguageId Language = OwnLanguage(Target);
      if (!Language) return;
      // A temporary list takes the service types in the editor's language, and the order types are
      // reduced from it. Neither the shared service types nor the shared order types are touched.
      TgarCheckComboBoxProperties Services;
      if (FillIn(ServiceTypes, Services, Language)) DeriveTypeOrderCheckCombo(Target, Services);
    };
    FItems["ertypeordercheckcombobox"] = Item;
    // Made again with the service types; its editors are told.
    RegisterRepositoryItemRefresh(Item, [Item] { Item->Properties()->Changed(); }, this);
  }
  for (const TFixedComboDef& D : FixedCombos()) {
    auto* Item = new TgarEditRepositoryCheckComboBox(this);
    Item->setObjectName(QString::fromUtf8(D.Name));
    TgarCheckComboBoxProperties* P = Item->GetProperties();
    // Cyrillic letters throughout (a Latin "B", "c" and "e" once crept into this text).
    P->SetEmptySelectionText("(Все)");
    P->SetDelimiter(D.Delimiter);
    // The "all" entry comes first with tag 0, a tag that no other entry of these tables uses.
    P->Items().push_back({"(Все)", 0});
    for (const TFixedItem& I : D.Items) P->Items().push_back({I.Description, I.Tag});
    SetBitSetHandlers(P);
    FItems[AnsiLowerCase(D.Name)] = Item;
  }
  for (const TImageComboDef& D : ImageCombos()) {
    auto* Item = new TgarEditRepositoryImageComboBoxItem(this);
    Item->setObjectName(QString::fromUtf8(D.Name));
    bool Pictures = false;
    for (const TImageItem& I : D.Items) {
      Item->GetProperties()->Items().push_back({I.Value, I.Description, I.Picture});
      Pictures = Pictures || I.Picture >= 0;
    }
    // The image list is attached when at least one entry has a picture: erWithBaggage has one (70)
    // and gets it, while erSexImageComboBox has none and stays a plain text combo.
    if (Pictures) Item->GetProperties()->SetImages(VkcCommonImages().ilImages16x16);
    FItems[AnsiLowerCase(D.Name)] = Item;
  }
  // Gets the map itself and adds to it, so its items are found like the others and take part in
  // the steps below.
  CreateVkcImageComboItems(this, FItems);
  const std::pair<const char*, TvkcPriceBoxKind> Prices[] = {
      {"erPriceExPopupEdit", pbkPriceEx},   {"erPricePopupEdit", pbkPrice},
      {"erPriceChangePopupEdit", pbkPriceChange}, {"erPenaltyPopupEdit", pbkPenalty},
      {"erCommissionPopupEdit", pbkCommission},   {"erDiscountPopupEdit", pbkDiscount}};
  for (const auto& [Name, Kind] : Prices) {
    auto* Item = new TvkcEditRepositoryPriceItem(this);
    Item->setObjectName(QString::fromUtf8(Name));
    // One item class serves the six price popups, and the kind is what sets them apart.
    Item->GetProperties()->SetKind(Kind);
    FItems[AnsiLowerCase(Name)] = Item;
  }
  CreateIconItem();
  // The clock is passed as a function, so the items get the time of the moment they ask, converted
  // from UTC to local time, and not the time of construction.
  CreateVkcValueItems(this, FItems, [] { return UTCTimeToLocalTime(NowUTC()); });
  // The number of records a list reads, as the session's own row-count editor takes it (its limit
  // and its refusal of an empty value).
  {
    auto* Item = new TgarEditRepositorySpinItem(this);
    Item->setObjectName("erRowCount");
    // Without a client there is no row-count editor to copy from, and just the lower limit of 0 is
    // set.
    if (TgarClientData* Client = GetClientData())
      Item->GetProperties()->Assign(*Client->erRowCount->GetProperties());
    else
      Item->GetProperties()->SetMinValue(0);
    FItems["errowcount"] = Item;
  }
  const struct {
    const char* Name;
    const char* Caption;
  } Checks[] = {{"erInactive", "&Неактивен"}, {"erIsNecessary", "&Обязательная"}, {"erCheck", ""}, {"erDefault", "&По умолчанию"}};
  for (const auto& D : Checks) {
    auto* Item = new TgarEditRepositoryCheckBoxItem(this);
    Item->setObjectName(QString::fromUtf8(D.Name));
    Item->GetProperties()->SetCaption(D.Caption);
    FItems[AnsiLowerCase(D.Name)] = Item;
  }
  {
    auto* Item = new TvkcEditRepositoryVisitItem(this);
    Item->setObjectName("erVisitPopupEdit");
    FItems["ervisitpopupedit"] = Item;
  }
  // The timetables of records and of a transport contract's blocks of places.
  for (TgarEditRepositoryItem* Item : {static_cast<TgarEditRepositoryItem*>(new TvkcEditRepositoryTimeTableItem(this)),
                                       static_cast<TgarEditRepositoryItem*>(new TvkoEditRepositoryTranspContractTimetableItem(this))}) {
    const bool Transport = dynamic_cast<TvkoEditRepositoryTranspContractTimetableItem*>(Item) != nullptr;
    Item->setObjectName(Transport ? "erTranspContractTimetablePopupEdit" : "erTimeTablePopupEdit");
    // Both timetable items have properties based on TvkcTimetableEditProperties, and this cast
    // relies on it. An item of another kind added to the loop would need a check here.
    auto* P = static_cast<TvkcTimetableEditProperties*>(Item->Properties());
    // Seasons and events are optional: a lookup that is not there leaves its source unset.
    if (TgarClientDataSource* Seasons = Data.FindLookup("cdsSeasonLookup")) P->Seasons = Seasons->DataSource();
    if (TgarClientDataSource* Events = Data.FindLookup("cdsEventLookup")) P->Events = Events->DataSource();
    FItems[Transport ? "ertranspcontracttimetablepopupedit" : "ertimetablepopupedit"] = Item;
  }
  for (const char* Name : {"erTripTimePopupEdit", "erMinutePopupEdit"}) {
    // The third letter selects the class: 'T' in erTripTimePopupEdit, 'M' in erMinutePopupEdit.
    // Another name beginning with "erT" would become a trip time item too.
    TgarEditRepositoryItem* Item = Name[2] == 'T' ? static_cast<TgarEditRepositoryItem*>(new TvkcEditRepositoryTripTimeItem(this))
                                                  : new TvkcEditRepositoryMinuteItem(this);
    Item->setObjectName(QString::fromUtf8(Name));
    FItems[AnsiLowerCase(Name)] = Item;
  }
  FTrees = new TgarTreeRepository(this);
  FTrees->setObjectName(QStringLiteral("trCommon"));
  CreateVkcTreeItems(this, *FTrees, Data, FItems);
  FViews = std::make_unique<TvkcCommonViews>(this, Data, FItems);
  // Replaces the drop-down that the loop over Items set: erSupplierLookup had the active partners
  // from cdsPartnerActiveLookup and now offers cdsSupplierActiveLookup. Run before that loop, it
  // would find no items. If the narrower lookup is missing, the active partners stay.
  for (const auto& [Name, DropDown] : DerivedDropDowns)
    if (TvkcLookupComboBoxProperties* P = LookupProperties(Name))
      if (TgarClientDataSource* Active = Data.FindLookup(DropDown)) P->SetDropDownListSource(Active->DataSource());
  // The tour operator's touragencies: the customer item over the partners, dropping down those
  // with a touragency contract; button 1 selects one, button 2 opens its partner card.
  TvkoCommonData* Vko = vkoCommonData();
  // Has to precede CreateSelectButtons, whose table names erTouragencyLookup and passes over items
  // that do not exist. Without the tour operator's module there is no such item.
  if (Vko && DeriveItem("erTouragencyLookup", "erCustomerLookup"))
    LookupProperties("erTouragencyLookup")->SetDropDownListSource(Vko->cdsTouragencyLookup.DataSource());
  CreateSelectButtons();
  // Comes after CreateSelectButtons, which assigns OnButtonClick: done earlier, this handler would
  // be overwritten and the card button would do nothing.
  if (TvkcLookupComboBoxProperties* P = Vko ? LookupProperties("erTouragencyLookup") : nullptr) {
    TgarEditButton Open;
    Open.Kind = bkEllipsis;
    Open.Hint = "Открыть";
    P->AddButton(Open);
    // The index is taken from the button just added, not written as a number, so the handler stays
    // right if buttons are added before it.
    const int Card = int(P->Buttons().size()) - 1;
    // The select handler is wrapped: a click on the card button is dealt with here, and other
    // buttons go on to the earlier handler with their index unchanged.
    P->OnButtonClick = [Card, Select = P->OnButtonClick](QObject* Sender, int Button) {
      if (Button == Card) {
        if (auto* Editor = dynamic_cast<QWidget*>(Sender)) OpenCardFromEditor(protSecurity::adPartner.GUID, Editor, false);
      } else if (Select) {
        Select(Sender, Button);
      }
    };
  }
  CreateVkoCommonItems(this, FItems, Vko);
  CreateTariffItems();
  CreateBoundItems(Data);
  CreateCardItems(Data);
  // Follows the steps that create items, because a text for an item that does not exist yet would
  // be dropped silently.
  SetDisplayTexts(Data);
  // The agency edition names records by their names, not their codes.
  if (VkcSwitches().ShowFullNames) ShowNamesInLookupRepository(this, false);
  // The responsible employee of a document: the active employees as the user may choose them.
  if (TvkcLookupComboBoxProperties* Active = LookupProperties("erEmployeeActiveLookup")) {
    auto* Item = new TvkcEditRepositoryLookupComboBoxItem(this);
    Item->setObjectName(QStringLiteral("erResponsibleLookup"));
    // Takes over the settings as they stand here, drop-down list and buttons included, so the
    // active employee item has to be finished by now.
    Item->GetProperties()->Assign(*Active);
    FItems["erresponsiblelookup"] = Item;
    RegisterLookupItemFilter(Item, [](const TgarCustomEdit* Editor, const TgarGridDBDataController* List, int Record) {
      TField* Id = List->DataSet() ? List->DataSet()->FindField("Id") : nullptr;
      if (!Id) return true;
      TvkcEnvironment* Environment = VkcEnvironment();
      // Judged anew for each row of the list: the row's employee, the user's own employee, the
      // value now in the editor, and whether the user may name somebody else. With no environment
      // the user's employee is Null; a list without an Id field offers all its rows, by the return
      // above.
      return IsResponsibleListed(List->GetFieldValue(Record, Id), Environment ? Environment->GetEmployeeId() : Variant::Null(),
                                 Editor ? Editor->EditValue() : Variant::Null(),
                                 HasVkoReferenceBookPrivilege("asoResponsibleAnotherUser", 1));
    });
  }
  // Every lookup's list looks the same in any editor given its item (a form's plain box too).
  for (const auto& [Name, Item] : FItems)
    if (dynamic_cast<TgarLookupComboBoxProperties*>(Item->Properties()))
      RegisterLookupItemListSetup(Item, [this, Item = Item](TgarCustomLookupComboBox*, TgarGridDBTableView* View) {
        // The item goes along so that the setup does not name a column by the list's own item and
        // can recognise packets and room categories, which have texts of their own.
        SetupVkcLookupList(View, Item, this);
      });
  // The agency edition shows an action's promo code only where the customer types it in.
  if (GetApplicationEnvironmentKind() == 1)
    if (TgarEditRepositoryItem* Item = FindItem("erPromoActionActiveLookup"))
      RegisterLookupItemListSetup(Item, [this, Item](TgarCustomLookupComboBox*, TgarGridDBTableView* View) {
        // The common setup is run first and the promo code's handler set after it, since the
        // common one may set display handlers too and the last one set is in force.
        SetupVkcLookupList(View, Item, this);
        if (TgarGridColumn* Code = View->DataController()->ColumnByFieldName("PromoCode"))
          Code->OnGetDisplayText = HidePromoCodeText;
      });
}

// Leans to showing nothing: without a controller, either field or a known method the cell is
// empty. A record with method 4 shows its code, one with method 1 an empty cell.
// VerificationMethod has to be a field of the data, which is why the item's list fields include
// it.
std::string HidePromoCodeText(const TgarGridDBDataController* Controller, int RecordIndex) {
  TDataSet* D = Controller ? Controller->DataSet() : nullptr;
  TField* Code = D ? D->FindField("PromoCode") : nullptr;
  TField* Method = D ? D->FindField("VerificationMethod") : nullptr;
  if (!Code || !Method) return {};
  const int Verification = VarToIntDef(Controller->GetFieldValue(RecordIndex, Method), 0);
  if (Verification != 4 && Verification != 5) return {};
  const Variant Value = Controller->GetFieldValue(RecordIndex, Code);
  return VarIsEmptyValue(Value) ? std::string() : VarToStr(Value);
}

void TvkcCommonRepository::CreateIconItem() {
  // The session's users' icons are read when first shown.
  TvkcCommonImages& Images = VkcCommonImages();
  // Precedes Fill, so the images and items are asked for after the icons held before have been
  // dropped.
  Images.ForgetIcons();
  auto* Item = new TgarEditRepositoryImageComboBoxItem(this);
  Item->setObjectName(QStringLiteral("erIconComboBox"));
  FItems["ericoncombobox"] = Item;
  // Rebuilds the item from the current icons. The images object is fetched again at each run, and
  // the old entries are cleared first so that repeated runs do not pile up duplicates.
  auto Fill = [P = Item->GetProperties()] {
    TvkcCommonImages& I = VkcCommonImages();
    P->SetImages(I.ilSmallIcons);
    P->Items().clear();
    for (const TvkcIconItem& Icon : I.IconItems()) P->Items().push_back({Icon.Value, Icon.Description, Icon.ImageIndex});
    P->Changed();
  };
  Fill();
  // The item is the context of the connection, so Qt drops it when the item is destroyed and Fill
  // does not touch deleted properties.
  connect(&Images, &TvkcCommonImages::IconsChanged, Item, Fill);
}

namespace {

// The caption of the buyer dialog for the field a data-aware editor edits (empty: the kind's own).
std::string BuyerDialogCaption(QObject* Editor) {
  // An editor without a data binding has no field name and so gets no special caption; neither
  // does one bound to a field other than the three below.
  auto* DB = dynamic_cast<IgarDBEditor*>(Editor);
  const std::string Field = DB ? DB->GetDataBinding()->DataField() : std::string();
  // Cyrillic letters throughout ("cубагентства" once began with a Latin "c").
  if (AnsiSameText(Field, "TouragencyId")) return "Выбор турагентства";
  if (AnsiSameText(Field, "SubagencyId")) return "Выбор субагентства";
  if (AnsiSameText(Field, "CorporativeClientId")) return "Выбор корпоративного клиента";
  return {};
}

// A select dialog's initialisation that gives it the caption (when there is one) instead of its own.
TgarSelectInitializeEvent CaptionAs(const std::string& Caption) {
  // The caption is copied into the event, because the dialog is initialised after this function
  // has returned. An empty caption leaves the dialog's own title in place.
  return [Caption](TgarSelectDialog* Dialog) {
    if (!Caption.empty()) Dialog->setWindowTitle(QString::fromStdString(Caption));
  };
}

}  // namespace

// Gives the items in the table a button that opens a selection dialog. The handler expects this
// button at index 1, so an item must arrive here with exactly one button, and further buttons are
// to be added afterwards, as is done for the touragencies.
void TvkcCommonRepository::CreateSelectButtons() {
  enum TKind { skHotel, skEmployee, skJuridicalPerson, skPartner, skCorporativeClient, skTouragency };
  const struct {
    const char* Item;
    TKind Kind;
    int PartnerKind;  // the partner dialog's kind; -1: the item has none
  } Buttons[] = {
      {"erHotelLookup", skHotel, -1},
      {"erEmployeeLookup", skEmployee, -1},
      {"erEmployeeActiveLookup", skEmployee, -1},
      {"erJuridicalPersonLookup", skJuridicalPerson, -1},
      {"erPartnerLookup", skPartner, -1},
      {"erSupplierLookup", skPartner, 0},
      {"erCustomerLookup", skPartner, 1},
      {"erCarrierLookup", skPartner, 2},
      {"erCorporativeClientLookup", skCorporativeClient, 1},
      {"erTouragencyLookup", skTouragency, 1},
  };
  for (const auto& B : Buttons) {
    TgarEditRepositoryItem* Item = FindItem(B.Item);
    auto* P = Item ? dynamic_cast<TvkcLookupComboBoxProperties*>(Item->Properties()) : nullptr;
    // Items that were not made are passed over, for instance erTouragencyLookup without the tour
    // operator's module.
    if (!P) continue;
    TgarEditButton Select;
    Select.Kind = bkGlyph;
    Select.Hint = "Выбрать";
    P->AddButton(Select);
    SetEditorsButtonGlyph({P}, 1, 0);
    // Kind, partner kind and class name are copied, as the table is local to this method and gone
    // when a button is clicked. The assignment replaces a handler set earlier.
    P->OnButtonClick = [Kind = B.Kind, PartnerKind = B.PartnerKind, ItemClass = Item->ClassName()](QObject* Sender, int Button) {
      auto* Editor = dynamic_cast<TgarCustomLookupComboBox*>(Sender);
      // The dialogs work on a lookup editor; a click from any other sender is ignored.
      if (!Editor) return;
      // Tested before the check for button 1, which would otherwise discard the click. The card is
      // opened for editing, not read-only.
      if (Kind == skCorporativeClient && Button == 2) {
        OpenCardFromEditor(protSecurity::adPartner.GUID, Editor, false);
        return;
      }
      if (Button != 1) return;
      switch (Kind) {
        case skHotel:
          ExecuteHotelGeoSelectDialog(Editor);
          break;
        case skEmployee:
          ExecuteLookupSelectDialogSimple(DBSelectDialogClass<TvkcEmployeeSelectDialog>(), Editor, nullptr);
          break;
        case skJuridicalPerson:
          ExecuteLookupSelectDialogSimple(DBSelectDialogClass<TvkcJuridicalPersonSelectDialog>(), Editor, nullptr);
          break;
        case skPartner:
          // The plain partner item has no kind of partner to offer.
          if (PartnerKind < 0) throw Exception("Диалог выбора для " + ItemClass + " не поддерживается");
          // The same customer item serves several fields, so the title comes from the field being
          // edited: an editor bound to SubagencyId gets "Выбор субагентства", an unbound one keeps
          // the dialog's own title.
          ExecutePartnerSelectDialog(DBSelectDialogClass<TvkcPartnerSelectDialog>(), PartnerKind, Editor,
                                     CaptionAs(BuyerDialogCaption(Editor)));
          break;
        case skTouragency:
          // The touragency dialog of any data-aware editor, whatever field it edits.
          ExecutePartnerSelectDialog(DBSelectDialogClass<TvkcPartnerSelectDialog>(), PartnerKind, Editor,
                                     CaptionAs(dynamic_cast<IgarDBEditor*>(Sender) ? "Выбор турагентства" : ""));
          break;
        case skCorporativeClient:
          // The title is the same for any bound editor, whatever its field; an unbound one passes
          // an empty caption and keeps the dialog's title.
          ExecutePartnerSelectDialog(DBSelectDialogClass<TvkcPartnerSelectDialog>(), PartnerKind, Editor,
                                     CaptionAs(dynamic_cast<IgarDBEditor*>(Sender) ? "Выбор корпоративного клиента" : ""));
          break;
      }
    };
  }
}


void TvkcCommonRepository::SetDisplayTexts(TvkcCommonData& Data) {
  // Passes over an item that does not exist. A handler receives the text found for the value and
  // changes it or leaves it, so one that does nothing keeps the usual name.
  auto Hook = [this](const char* Item, std::function<void(const Variant&, std::string&)> Handler) {
    if (TvkcLookupComboBoxProperties* P = LookupProperties(Item)) P->OnGetDisplayText = std::move(Handler);
  };
  Hook("erCitizenshipLookup", [](const Variant& Value, std::string& Text) {
    if (VarIsEmptyValue(Value)) Text = "(Выберите страну)";
  });
  Hook("erSaleRuleLookup", [](const Variant& Value, std::string& Text) {
    if (Value.IsNull()) Text = "(Нет)";
  });
  // The handler keeps this pointer, so the data module has to outlive the items. It may be null,
  // which BonusSchemePeriodText allows for.
  TDataSet* Periods = Data.FindLookup("cdsBonusSchemePeriodClone");
  Hook("erBonusSchemePeriodLookup", [Periods](const Variant& Value, std::string& Text) {
    Text = BonusSchemePeriodText(Periods, Value);
  });
  TDataSet* Levels = Data.FindLookup("cdsBonusSchemeLevelClone");
  for (const char* Sales : {"erBonusSchemeLevelSalesLookup", "erBonusSchemeLevelSalesDtLookup"})
    Hook(Sales, [Levels](const Variant& Value, std::string& Text) {
      // The clone follows the scheme being edited and is not opened from here: while it is closed,
      // or the value is empty, the text is empty. The level's stored key is turned into an amount,
      // since the raw key means nothing to a reader.
      Text = Levels && Levels->Active() && !VarIsEmptyValue(Value)
                 ? MoneyKeyText(Levels->Lookup("Id", Value, "SalesSumValue"))
                 : std::string();
    });
  // Nights and sums are numbers: right aligned.
  for (const char* Level : {"erBonusSchemeLevelOvernightLookup", "erBonusSchemeLevelOvernightDtLookup",
                            "erBonusSchemeLevelSalesLookup", "erBonusSchemeLevelSalesDtLookup"})
    if (TvkcLookupComboBoxProperties* P = LookupProperties(Level)) P->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
  TDataSet* Remotings = Data.FindLookup("cdsEVoucherRemotingClone");
  Hook("erEVoucherRemotingLookup", [Remotings](const Variant& Value, std::string& Text) {
    if (VarIsEmptyValue(Value)) {
      Text.clear();
      return;
    }
    // While the clone is closed the text already found is kept, as it is when the interaction has
    // no name; an empty value, in contrast, clears the text above.
    if (!Remotings || !Remotings->Active()) return;
    const std::string Name = VarToStr(Remotings->Lookup("Id", Value, "InteractionName"));
    if (!Name.empty()) Text = Name;
  });
}

// Opens the table when needed, so it can be called before the periods have been read. A missing
// date leaves its side of the dash blank: a period with no end reads as its first day followed by
// " - ".
std::string BonusSchemePeriodText(TDataSet* Periods, const Variant& Id) {
  if (!Periods || VarIsEmptyValue(Id)) return {};
  if (!Periods->Active()) Periods->Open();
  const Variant Begin = Periods->Lookup("Id", Id, "BeginDate"), End = Periods->Lookup("Id", Id, "EndDate");
  auto Date = [](const Variant& V) { return VarIsEmptyValue(V) ? std::string() : FormatDateText(VarToDateOrNoDate(V)); };
  return Date(Begin) + " - " + Date(End);
}

// The key holds the amount and the currency's id in one text; both are decoded and formatted
// together. An empty key gives an empty text, so a level without a sum does not show a zero.
std::string MoneyKeyText(const Variant& Key) {
  if (VarIsEmptyValue(Key)) return {};
  Currency Amount;
  int32_t CurrencyId = 0;
  DecodeMoneyKey(VarToStr(Key), Amount, CurrencyId);
  return FormatMoneyText(Variant(Amount), Variant(CurrencyId), true, false);
}

// The ellipsis is added to the pattern before the other items are derived, so they take it over.
// The rows of the table build on each other as well: erTariffLookupEx is derived from
// erTariffEditLookupEx and has to stand after it.
void TvkcCommonRepository::CreateTariffItems() {
  TvkcLookupComboBoxProperties* Pattern = LookupProperties("erTariffPatternEditLookupEx");
  if (!Pattern) return;
  // The users of the tariff items handle the ellipsis.
  TgarEditButton Ellipsis;
  Ellipsis.Kind = bkEllipsis;
  Pattern->AddButton(Ellipsis);
  const struct {
    const char* Name;
    const char* Base;
    const char* Fields;  // the base tariff column is not shown; the supplier is named by the item's user
    bool NoButton1, NoList;
  } Tariffs[] = {
      {"erTariffEditLookupEx", "erTariffPatternEditLookupEx", "ShortName;Name_multilanguage;ExternalOwned", false, false},
      {"erTariffLookupEx", "erTariffEditLookupEx", nullptr, true, false},
      {"erTariffSupplierEditLookupEx", "erTariffPatternEditLookupEx", "ShortName;Name_multilanguage;SupplierId;ExternalOwned",
       false, true},
  };
  for (const auto& T : Tariffs) {
    TgarEditRepositoryItem* Item = DeriveItem(T.Name, T.Base);
    auto* P = Item ? dynamic_cast<TvkcLookupComboBoxProperties*>(Item->Properties()) : nullptr;
    if (!P) continue;
    // A null Fields keeps the columns of the base. Otherwise the index has to move with the
    // columns: in "BaseTariffId;ShortName;..." the code is at 1, and once BaseTariffId is dropped
    // it is at 0.
    if (T.Fields) {
      P->SetListFieldNames(T.Fields);
      P->SetListFieldIndex(0);
    }
    // Removes the ellipsis taken over from the base; the size is checked first, as erasing a
    // button that is not there would be undefined behaviour.
    if (T.NoButton1 && P->Buttons().size() > 1) P->ButtonsForUpdate().erase(P->ButtonsForUpdate().begin() + 1);
    // Takes away both lists that came from the base. Until a list is set, FindKeyText has no data
    // set to search and finds no name for a value.
    if (T.NoList) {
      P->SetListSource(nullptr);
      P->SetDropDownListSource(nullptr);
    }
  }
}

// Returns nullptr when there is no framework, when the id is unknown, when the object found is not
// a document, or when its card class is not registered. A caller can use it to learn beforehand
// whether a card could be opened.
TgarApplicationDocument* VkcCardDocument(const char* DocumentGUID) {
  TgarCustomApplicationFramework* Framework = GetApplicationFramework();
  auto* Document = Framework ? dynamic_cast<TgarApplicationDocument*>(Framework->FindByObjectID(StringToGUID(DocumentGUID)))
                             : nullptr;
  // A document whose card the program has not registered opens nothing.
  return Document && IsClassRegistered(Document->EditFrame()) ? Document : nullptr;
}

bool OpenCardFromEditor(const char* DocumentGUID, QWidget* Editor, bool ReadOnly) {
  TgarApplicationDocument* Document = VkcCardDocument(DocumentGUID);
  // False tells the caller that nothing was opened; no message is shown from here.
  if (!Document || !Editor) return false;
  return OpenDocumentFromEditor(Document, Editor, ReadOnly, {}, {}, {}, {});
}

// Limits what the drop-downs offer without touching the data, so a value that is filtered out is
// still named where it is already stored. TvkcLookupComboBox skips rows refused by the list's
// filter when it looks for a typed name.
void TvkcCommonRepository::RegisterDropDownFilters() {
  const struct {
    const char* Item;
    bool (*Offered)(int32_t Id);
  } ById[] = {
      // Accommodation, transport and transfer have boxes of their own; 98 is internal.
      {"erServiceTypeLookup", [](int32_t Id) { return !OneOf(Id, {1, 2, 3, 98}); }},
      // The kinds an order may be of.
      {"erTypeOrderLookup", [](int32_t Id) { return OneOf(Id, {1, 2, 3, 100, 104}); }},
      {"erServiceSetLookup", [](int32_t Id) { return Id != 98; }},
      {"erPartnerTypeLookup", IsPartnerTypeOffered},
  };
  for (const auto& F : ById)
    RegisterLookupItemFilter(FindItem(F.Item), [Offered = F.Offered](const TgarCustomEdit*, const TgarGridDBDataController* List,
                                                                    int Record) { return Offered(ListId(List, Record)); });
  // A document's status moves on by steps: a new one is no closed one, one in work goes no back to
  // draft, a closed one not back to work.
  RegisterLookupItemFilter(FindItem("erDocumentStatusLookup"),
                           [](const TgarCustomEdit* Editor, const TgarGridDBDataController* List, int Record) {
                             // The rule starts from the stored status, not the edited one. With 2
                             // stored, the list offers all but 1; if the user picks 3 and has not
                             // saved, 2 is still offered, so the choice can be undone. A new
                             // document counts as 0 and is refused 3.
                             const int32_t Status = ListId(List, Record);
                             switch (VarToIntDef(EditedOldValue(Editor, "DocumentStatus"), 0)) {
                               case 0: return Status != 3;
                               case 2: return Status != 1;
                               case 3: return Status != 2;
                               default: return true;
                             }
                           });
}

// Can be called as often as needed: filled lists are passed over, so repeated calls cost little.
// Refill uses it by clearing one flag first.
void TvkcCommonRepository::FillCheckCombos() {
  for (TCheckComboFill& F : FCheckCombos) {
    if (F.Filled) continue;
    auto* Def = static_cast<const TCheckComboDef*>(F.Def);
    auto* P = static_cast<TgarCheckComboBoxProperties*>(F.Item->Properties());
    // Each combo has its own try, so one lookup that fails does not keep the rest from being
    // filled. Its flag stays false, and the next call tries it again.
    try {
      FillCheckComboBoxItems(P, *F.Lookup, Def->SplitById, Def->FirstItem, Def->SecondItem, VkcCurrentLanguage());
      F.Filled = true;
      // The editors of the item show the new list.
      P->Changed();
      // Each fill of the service types rebuilds the order types from them.
      if (std::string(Def->Name) == "erServiceTypeCheckComboBox")
        if (TgarEditRepositoryItem* Orders = FindItem("erTypeOrderCheckComboBox")) {
          // The order types have no entry of their own in FCheckCombos, so this is where they
          // follow the service types; their editors are told separately.
          DeriveTypeOrderCheckCombo(*static_cast<TgarCheckComboBoxProperties*>(Orders->Properties()), *P);
          Orders->Properties()->Changed();
        }
    } catch (const std::exception&) {
      // A lookup the server does not give leaves the list with its "all" item only.
    }
  }
}

TvkcCommonRepository::~TvkcCommonRepository() {
  // Withdraws the refresh registrations while the items still exist. The AfterRefresh handlers
  // stay on the data sets, but they hold the repository through a QPointer and do nothing once it
  // is gone.
  for (const TCheckComboFill& F : FCheckCombos) UnregisterRepositoryItemRefresh(F.Item);
  // The order types were registered apart from the check combos, so the loop above does not reach
  // them.
  if (TgarEditRepositoryItem* Orders = FindItem("erTypeOrderCheckComboBox")) UnregisterRepositoryItemRefresh(Orders);
  // Clears the global pointer just when it points here; a newer repository that has been set in
  // the meantime stays in place.
  if (TheRepository() == this) TheRepository() = nullptr;
}

// Finds a name in any case and returns nullptr for an unknown one. The map does not pass on
// ownership: the items belong to the repository as their QObject parent.
TgarEditRepositoryItem* TvkcCommonRepository::FindItem(const std::string& Name) const {
  auto It = FItems.find(AnsiLowerCase(Name));
  return It == FItems.end() ? nullptr : It->second;
}

// For callers that cannot do without the item: an unknown name raises an error that names it,
// where FindItem would return nullptr.
TgarEditRepositoryItem* TvkcCommonRepository::Item(const std::string& Name) const {
  TgarEditRepositoryItem* I = FindItem(Name);
  if (!I) throw EpulError("vkcCommonData: элемент '" + Name + "' не найден");
  return I;
}

// Returns nullptr both for an unknown name and for an item of another kind, such as a check combo,
// so one test by the caller covers the two cases.
TvkcLookupComboBoxProperties* TvkcCommonRepository::LookupProperties(const std::string& Name) const {
  TgarEditRepositoryItem* I = FindItem(Name);
  return I ? dynamic_cast<TvkcLookupComboBoxProperties*>(I->Properties()) : nullptr;
}

// Takes no ownership; whoever made the repository also destroys it, and its destructor resets this
// pointer. Passing nullptr withdraws it.
void SetVkcRepository(TvkcCommonRepository* Repository) { TheRepository() = Repository; }

// May return nullptr, before a repository is set or after it is destroyed; for code that can go on
// without one, such as the list setup of a plain editor.
TvkcCommonRepository* FindVkcRepository() { return TheRepository(); }

// For code that needs the repository: raises an error where FindVkcRepository would return
// nullptr. The reference should not be kept beyond the session's repository.
TvkcCommonRepository& VkcRepository() {
  // made by the reference views' module of the session (vkcReferenceViews.h)
  if (!TheRepository()) throw EpulError("vkcCommonData: хранилище редакторов не создано");
  return *TheRepository();
}
