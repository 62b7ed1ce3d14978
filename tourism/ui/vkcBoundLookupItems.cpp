// The lookup items whose records their user gives: a tour's points, a contract's contacts and
// offer prefixes, a person, a personal card, a contract; and the lists of the classes the program
// registers (tourist profiles, custom orders).
#include "clientdata/DB.h"
#include "controls/grid/garCtrls.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/boxes/vkcTouristProfileEditors.h"
#include "tourism/common/vkcCommonDm.h"
#include "tourism/common/vkcNameTexts.h"
#include "tourism/ui/vkcLookupItems.h"

namespace {

// The buttons an item has besides its drop-down.
enum TBoundButton : uint8_t { bbNone, bbEllipsis, bbGlyph };

struct TBoundItemDef {
  const char* Name;
  const char* Key;
  const char* ListFields;  // the first one gives the text
  TBoundButton Button = bbNone;
  bool DropDownHidden = false;
  bool ReadOnly = false;
  bool AutoRefresh = true;  // a missing key reads the list again
  bool AnsiSort = true;
  bool FreeText = false;  // a typed text that is not listed is taken as it stands
  int ListFieldIndex = 0;
};

const TBoundItemDef BoundItems[] = {
    // The personal card of a person: its number, the card behind the view button.
    {"erPersonalCardViewLookup", "PersonalCardId", "DocNumber", bbNone, true, true},
    {"erContractViewPatternLookup", "Id", "DocNumber;DocDate", bbGlyph, true},
    // Offer numbers of a tariff begin with a prefix chosen from those in use or typed anew.
    {"erSPONumberPrefixLookup", "SPONumberPrefix", "SPONumberPrefix", bbNone, false, false, false, true, true},
    {"erContactLookup", "Id", "Name_multilanguage;PositionId", bbEllipsis},
    {"erTourPointLookup", "Id", "Name_multilanguage"},
    // Timetable names sort as the timetables were listed.
    {"erTripTimetableEditLookup", "Id", "TripTimeTableDisplayName", bbNone, false, false, true, false},
    {"erTourServiceGroupEditLookup", "id", "ShortName;Name_multilanguage", bbEllipsis, false, false, false, true, false, 1},
    // The contract an order's service is given by: its number, date and period.
    {"erServiceContractLookup", "id", "ContractDocNumber;DocDate;BeginDate;EndDate"},
    {"erPersonEditLookup", "Id", "PersonName", bbEllipsis, true},
    // The patterns of a hotel contract's lookups; each frame gives the records of its contract.
    {"erHotelContractPatternEditLookup", "HotelContractId", "DocNumber;DocDate;BeginDate;EndDate"},
    {"erHotelContractQuotaPatternLookup", "HotelQuotaId",
     "ShortName;Name_multilanguage;Description_multilanguage;SupplierName;DocNumber;DisplayName"},
    {"erHotelVisitTimeTablePatternLookup", "HotelVisitTimetableId", "ShortName;Name_multilanguage;Description_multilanguage"},
    {"erAbodeBlockGroupPatternLookup", "GroupBlockId", "ShortName;Name_multilanguage;Description_multilanguage"},
};

// The hotel contract's lookups, made as their patterns.
const std::pair<const char*, const char*> PatternCopies[] = {
    {"erHotelContractEditLookup", "erHotelContractPatternEditLookup"},
    {"erHotelContractQuotaLookup", "erHotelContractQuotaPatternLookup"},
    {"erHotelVisitTimeTableLookup", "erHotelVisitTimeTablePatternLookup"},
    {"erAbodeBlockGroupLookup", "erAbodeBlockGroupPatternLookup"},
};

// A value the list does not name shows as itself.
void ShowValueWhenUnlisted(const Variant& Value, std::string& Text) {
  if (Text.empty() && !VarIsEmptyValue(Value)) Text = VarToStr(Value);
}

void AddButton(TgarEditProperties* P, TBoundButton Kind) {
  if (Kind == bbNone) return;
  TgarEditButton B;
  B.Kind = Kind == bbGlyph ? bkGlyph : bkEllipsis;
  B.Hint = Kind == bbGlyph ? "Просмотр" : "Открыть";
  const int Index = P->AddButton(B);
  if (Kind == bbGlyph) SetEditorsButtonGlyph({P}, Index, 1);
}

}  // namespace

void TvkcCommonRepository::CreateBoundItems(TvkcCommonData& Data) {
  auto Make = [this](const std::string& Name) {
    auto* Item = new TvkcEditRepositoryLookupComboBoxItem(this);
    Item->setObjectName(QString::fromStdString(Name));
    FItems[AnsiLowerCase(Name)] = Item;
    TvkcLookupComboBoxProperties* P = Item->GetProperties();
    P->ListOptions().ShowHeader = true;
    P->ListOptions().GridLines = glVertical;
    P->SetDropDownSizeable(true);
    return P;
  };
  for (const TBoundItemDef& D : BoundItems) {
    TvkcLookupComboBoxProperties* P = Make(D.Name);
    P->SetKeyFieldNames(D.Key);
    P->SetListFieldNames(D.ListFields);
    P->SetListFieldIndex(D.ListFieldIndex);
    P->ListOptions().AnsiSort = D.AnsiSort;
    P->SetListAutoRefresh(D.AutoRefresh);
    if (D.FreeText) {
      // A text typed anew is a value of its own: shown as it stands, never looked for on the server.
      P->SetEditingStyle(esEdit);
      // One column of the texts themselves: no header to name it.
      P->ListOptions().ShowHeader = false;
      P->SetListAutoRefresh(false);
      P->OnGetDisplayText = ShowValueWhenUnlisted;
    }
    // Only the item's own button is offered where the list does not drop down.
    if (D.DropDownHidden && !P->Buttons().empty()) P->ButtonsForUpdate()[0].Visible = false;
    AddButton(P, D.Button);
    P->SetReadOnly(D.ReadOnly);
    P->Changed();
  }
  for (const auto& [Name, Pattern] : PatternCopies)
    if (TvkcLookupComboBoxProperties* From = LookupProperties(Pattern)) Make(Name)->Assign(*From);
  // A list of hotels and hotel groups chosen in a dialog of its user: shown as its text.
  {
    TvkcLookupComboBoxProperties* P = Make("erHotelAvailLookupEdit");
    P->ButtonsForUpdate()[0].Visible = false;
    AddButton(P, bbEllipsis);
    P->SetListAutoRefresh(false);
    P->OnGetDisplayText = [](const Variant& Value, std::string& Text) { Text = FormatHotelListDisplayText(Value); };
  }
  // The tourist profile editors the program registered: the module's table of them is filled here,
  // where they are known (it stayed empty, and no profile class could be named or chosen).
  if (Data.cdsTouristProfileCls.Active() && Data.cdsTouristProfileCls.IsEmpty()) {
    TTouristProfileClassDataArray Editors;
    GetTouristProfileEditorList(Editors);
    for (const TTouristProfileClassData& E : Editors) {
      Data.cdsTouristProfileCls.Append();
      Data.cdsTouristProfileCls.FieldByName("ClsId")->SetAsString(GUIDToBracedString(E.Clsid));
      Data.cdsTouristProfileCls.FieldByName("Name")->SetAsString(E.Caption);
      Data.cdsTouristProfileCls.Post();
    }
  }
  // The classes the program registers, by their names; a class not registered shows its id.
  const struct {
    const char* Name;
    TDataSet* Classes;
    bool IdForUnknown;
  } ClassLists[] = {{"erTouristProfileClass", &Data.cdsTouristProfileCls, false}, {"erOrderClsid", &Data.cdsCustomOrderCls, true}};
  for (const auto& C : ClassLists) {
    auto Source = std::make_unique<TDataSource>();
    Source->SetDataSet(C.Classes);
    TvkcLookupComboBoxProperties* P = Make(C.Name);
    P->SetKeyFieldNames("ClsId");
    P->SetListFieldNames("Name");
    P->SetListSource(Source.get());
    P->SetListAutoRefresh(false);
    if (C.IdForUnknown) P->OnGetDisplayText = ShowValueWhenUnlisted;
    FClassSources.push_back(std::move(Source));
  }
}
