/*
 * Maps the name of a tourism lookup item to a function that builds the tooltip of one of its
 * values. The table is built once, on first use, under lower-case names; small adapters bring the
 * hint routines with their differing signatures to the one form TvkcVerboseHint.
 * LookupItemVerboseHint searches the table, and SetColumnVerboseHint binds what it finds to a grid
 * column, reading the cell's value when the hint is asked for. GetGridRecordTwoLineText stands
 * apart: it joins two columns of a grid record into one text and does not use the table.
 */
#include "tourism/ui/vkcLookupHints.h"
#include "tourism/ui/vkcValueItems.h"

#include <map>

#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "framework/garReferenceLookup.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcNameTexts.h"
#include "tourism/ui/vkcImageCombos.h"
#include "tourism/ui/vkoCommonItems.h"
#include "tourism/common/vkoCommonDm.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulMultiLanguage.h"
#include "tourism/reference/vkcCommonHints.h"

namespace {

using TRoutine = void (*)(const Variant&, const std::string&, std::string&);

// Adapts a routine that writes its text through an out parameter. By default the routine is called
// for an empty value too and decides itself what to say; with EmptyGivesNone the value is tested
// first and an empty one gives no hint without reaching the routine, as for tours and tourist
// types below.
TvkcVerboseHint Of(TRoutine R, bool EmptyGivesNone = false) {
  return [R, EmptyGivesNone](const Variant& Value, const std::string& Language) {
    std::string Text;
    if (EmptyGivesNone && VarIsEmptyValue(Value)) return Text;
    R(Value, Language, Text);
    return Text;
  };
}

// Fixes the level in the hint, because the value of a one-level tree item is a bare id: id 123
// means a town under erTownTreeLookup (level 4) but a region under erRegionTreeLookup (level 2).
TvkcVerboseHint Geography(int32_t Level) {
  return [Level](const Variant& Value, const std::string& Language) {
    std::string Text;
    GetGeographyPathText(Value, Level, Language, Text, false);
    return Text;
  };
}

// The table is a function-local static, so it is filled at the first request and stays unchanged
// afterwards. The hint functions in it hold no record data; they read the lookups each time they
// are called.
const std::map<std::string, TvkcVerboseHint>& Hints() {
  static const std::map<std::string, TvkcVerboseHint> M = [] {
    std::map<std::string, TvkcVerboseHint> H;
    // Names are stored in lower case to match the search in LookupItemVerboseHint. Adding a name a
    // second time replaces its earlier hint, so the order of the Add calls matters for a name
    // listed twice.
    auto Add = [&](std::initializer_list<const char*> Names, const TvkcVerboseHint& Hint) {
      for (const char* N : Names) H[AnsiLowerCase(N)] = Hint;
    };
    // The enumerations' hints: an "in work" mark, a linked payment, a status by its name, ...
    for (const char* Name : {"erTouristAgeMethodImageComboBox", "erBaseDocumentStatusImageComboBox", "erWithBaggage",
                             "erRefundable", "erRegisterStatusImageComboBox", "erFirstLastService", "erFirstLastDayService",
                             "erContractInWorkImageComboBox", "erQoutaInWorkImageComboBox", "erPaymentTransferImageComboBox",
                             "erMultiPacketLookupEditNew"})
      Add({Name}, [Name](const Variant& Value, const std::string&) { return GetImageComboHint(Name, Value); });
    // The array of names ends with a null pointer. The lambda copies the current name pointer
    // (*Name), not the loop variable, which moves on with the next step.
    for (const char* const* Name = VkoHintedItemNames(); *Name; ++Name)
      Add({*Name}, [Name = *Name](const Variant& Value, const std::string&) { return GetImageComboHint(Name, Value); });
    // The same fixed text for any value, an empty one included: it explains the field, not its
    // content.
    Add({"erOrderNumbers"}, [](const Variant&, const std::string&) { return std::string(OrderNumbersHint); });
    Add({"erTownTreeLookup"}, Geography(4));
    Add({"erAreaTreeLookup"}, Geography(3));
    Add({"erRegionTreeLookup"}, Geography(2));
    // A calcid carries its level: level × 10^10 + id.
    Add({"erGeographyTreeLookup"}, [](const Variant& Value, const std::string& Language) {
      // Splits the combined number: 40000000123 gives the remainder 123 as the id and the quotient
      // 4 as the level, so the hint equals that of erTownTreeLookup for town 123. An empty value
      // returns before AsInt64 is asked for a number.
      std::string Text;
      if (VarIsEmptyValue(Value)) return Text;
      const int64_t CalcId = Value.AsInt64();
      GetGeographyPathText(Variant(CalcId % 10000000000LL), static_cast<int32_t>(CalcId / 10000000000LL), Language, Text,
                           false);
      return Text;
    });
    Add({"erOrgTreeLookup", "erRootOrgLookup", "erCustomerOrgTreeLookup"}, Of(GetOrgHint));
    Add({"erHotelLookup"}, Of(GetHotelHint));
    Add({"erPartnerLookup"}, Of(GetPartnerHint));
    Add({"erEmployeeLookup"}, Of(GetPersonHint));
    Add({"erTransportLookup", "erTransportExtLookup"}, Of(GetTransportItemHint));
    Add({"erTransportClassExtLookup"}, Of(GetTransportHint));
    Add({"erPortLookup", "erPortExtLookup"}, [](const Variant& Value, const std::string& Language) {
      // Has a lambda of its own because GetTranspCodeHint takes an extra flag, which the signature
      // TRoutine expected by Of has no place for.
      std::string Text;
      GetTranspCodeHint(Value, Language, true, Text);
      return Text;
    });
    Add({"erTripLookup"}, Of(GetTripHint));
    Add({"erTripSetLookup"}, Of(GetTripSetHint));
    Add({"erTransferExtLookup"}, Of(GetTransferHint));
    Add({"erServiceExtLookup", "erServiceNoTypeExtLookup"}, Of(GetServiceShortHint));
    Add({"erEventLookup", "erEventExtLookup"}, Of(GetEventHint));
    // Tours, like the tourist types below, pass true: an empty value shows no tooltip and their
    // routine is not called.
    Add({"erTourExtLookup", "erTourExtEditLookup"}, Of(GetTourHint, true));
    Add({"erTouristTypeLookup"}, Of(GetTouristTypeHint, true));
    Add({"erRoomPlacingLookup"}, Of(GetRoomPlacingHint));
    Add({"erLegalFormLookup"}, Of(GetLegalFormHint));
    Add({"erBankLookup"}, Of(GetBankHint));
    Add({"erJuridicalPersonLookup"}, Of(GetJuridicalPersonHint));
    Add({"erTaxLookup"}, Of(GetTaxHint));
    Add({"erExchangeRuleLookup"}, Of(GetCurrencyRateHint));
    Add({"erPositionLookup"}, Of(GetPositionHint));
    Add({"erPriceList"}, Of(GetPriceListHint));
    Add({"erEVoucherWorkRuleLookup"}, Of(GetEVoucherWorkRuleHint));
    Add({"erPromoActionLookup"}, Of(GetPromoActionHint));
    // An action type by its name in the language.
    Add({"erActionTypeLookup"}, [](const Variant& Value, const std::string& Language) {
      // Found stays empty when the lookup is absent or the value is empty, and the hint is then
      // empty as well. An empty language code means the current data language, resolved at the
      // moment of the call.
      std::u16string Found;
      TpulCustomClientDataSet* Types = FindVkcLookup("cdsActionTypeLookup");
      if (Types && !VarIsEmptyValue(Value))
        GetReferenceName(Types, Value, Language.empty() ? VkcCurrentLanguage() : LanguageCodeToId(Language), false,
                         "name_multilanguage", "shortname", Found);
      return WideToUtf8(Found);
    });
    Add({"erBonusSchemeLookup", "erBonusSchemeEditLookup"}, Of(GetBonusSchemeHint));
    Add({"erBonusSchemeLevelOvernightDtLookup", "erBonusSchemeLevelSalesDtLookup"}, Of(GetBonusSchemeLevelHint));
    // A timetable packet: its validity and day rule.
    // A one-off supplier card: its code, then whom it pays (an organisation's card, a supplier,
    // a hotel), each on a line of its own.
    Add({"erOnceOnlySupplierEditLookup"}, [](const Variant& Value, const std::string& Language) {
      std::string Text;
      TpulCustomClientDataSet* Cards = FindVkcLookup("cdsOnceOnlySupplierCardLookup");
      if (VarIsEmptyValue(Value) || !Cards) return Text;
      // The card table may not have been read yet, so the first hint opens it. A failure to open
      // leaves as an exception, which the handler set by SetColumnVerboseHint turns into an empty
      // tooltip.
      if (!Cards->Active()) Cards->Open();
      // A field the card table does not have reads as Null, so the line built from it is left out
      // instead of the whole hint failing.
      auto Field = [&](const char* Name) { return Cards->FindField(Name) ? Cards->Lookup("Id", Value, Name) : Variant::Null(); };
      // Names a record of another lookup by its key; the caller passes the field names because
      // partners keep a plain Name while organisations and hotels keep a multi-language one. A
      // lookup that is not there gives an empty name.
      auto Name = [&](const char* Lookup, const Variant& Key, const char* NameField, const char* ShortField) {
        TpulCustomClientDataSet* D = FindVkcLookup(Lookup);
        std::u16string Found;
        if (D) GetReferenceName(D, Key, LanguageCodeToId(Language), false, NameField, ShortField, Found);
        return WideToUtf8(Found);
      };
      Text = VarToStr(Field("ShortName"));
      // The organisation's line appears just when the card names no hotel. With OrgId 5 and no
      // HotelId the hint is the code and the organisation; with HotelId 9 as well it is the code
      // and the hotel, the organisation being passed over.
      const Variant Org = Field("OrgId"), Supplier = Field("SupplierId"), Hotel = Field("HotelId");
      if (!VarIsEmptyValue(Org) && VarIsEmptyValue(Hotel))
        Text += "\r\nОрганизация: " + Name("cdsOrgLookup", Org, "name_multilanguage", "shortname");
      if (!VarIsEmptyValue(Supplier)) Text += "\r\nПоставщик: " + Name("cdsPartnerLookup", Supplier, "Name", "shortname");
      if (!VarIsEmptyValue(Hotel))
        Text += "\r\nОбъект размещения: " + Name("cdsHotelLookup", Hotel, "Name_multilanguage", "ShortName");
      return Text;
    });
    // A hotel list: its groups and hotels by name.
    Add({"erHotelAvailLookupEdit"}, [](const Variant& Value, const std::string& Language) {
      return FormatHotelListLanguageText(Value, Language.empty() ? VkcCurrentLanguage() : LanguageCodeToId(Language));
    });
    // A moment stamped in UTC names its zone; the document numbers and the GUID say how to type them.
    Add({"erShowUTCDateTime"}, [](const Variant& Value, const std::string&) { return UTCDateTimeHint(Value); });
    // The hint repeats the value itself, so a list of numbers too long for its cell can be read in
    // full.
    Add({"erParamsDocNumbers"}, [](const Variant& Value, const std::string&) {
      return VarIsEmptyValue(Value) ? std::string() : VarToStr(Value);
    });
    Add({"erTimeTablePopupEdit"}, [](const Variant& Value, const std::string& Language) {
      std::string Text;
      if (!VarIsEmptyValue(Value)) GetTimetableHint(Value, Language, 0, Text);
      return Text;
    });
    return H;
  }();
  return M;
}

}  // namespace

// An unknown name gives an empty function, not one that returns empty text. Test the result as a
// condition before calling it, since calling an empty std::function throws.
TvkcVerboseHint LookupItemVerboseHint(const std::string& ItemName) {
  auto It = Hints().find(AnsiLowerCase(ItemName));
  return It == Hints().end() ? TvkcVerboseHint() : It->second;
}

// Call this once the column is bound to its field: without a column, a field or a hint it returns
// false and leaves an existing OnGetHint alone.
bool SetColumnVerboseHint(TgarGridColumn* Column, const std::string& ItemName, const std::string& Language) {
  TvkcVerboseHint Hint = LookupItemVerboseHint(ItemName);
  if (!Column || !Column->Field || !Hint) return false;
  // The hint, the field and the language are copied into the handler, so it does not depend on
  // this call's arguments. The field is the one bound now: a column bound to another field later
  // goes on hinting the old one until this is called again.
  Column->OnGetHint = [Hint, Field = Column->Field, Language](const TgarGridDBDataController* C, int Record) {
    try {
      return Hint(C->GetFieldValue(Record, Field), Language);
    } catch (const std::exception&) {
      // A hint that cannot be read shows nothing rather than stopping the grid.
      return std::string();
    }
  };
  return true;
}

std::string GetGridRecordTwoLineText(const TgarGridDBDataController& Grid, int RecordIndex, const std::string& UpperField,
                                     const std::string& LowerField, const std::string& Language) {
  // Takes the first column whose FieldName equals the given name, upper and lower case told apart.
  // Found tells a missing column from a column whose value is empty, as both return an empty text.
  auto Text = [&](const std::string& Field, bool& Found) {
    Found = false;
    for (int I = 0; I < Grid.ColumnCount(); ++I)
      if (const TgarGridColumn* C = Grid.Column(I); C->FieldName == Field) {
        Found = true;
        const Variant V = Grid.GetValue(RecordIndex, C);
        const TpulLanguageId Id = Language.empty() ? VkcCurrentLanguage() : LanguageCodeToId(Language);
        return V.IsNull() || V.IsEmpty() ? std::string() : WideToUtf8(GetMLText(V, Id));
      }
    return std::string();
  };
  bool Has = false;
  std::string Lower = Text(LowerField, Has);
  // The line break belongs to the lower text, so an empty lower text leaves the upper one as a
  // single line with no blank line under it.
  if (!Lower.empty()) Lower = "\r\n" + Lower;
  const std::string Upper = Text(UpperField, Has);
  return Has ? Upper + Lower : Lower;
}
