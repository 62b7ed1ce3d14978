/*
 * Shared helpers for the tourism layer: requests to the common server module, geography checks,
 * and the datasets and text functions offered to print forms. Each server request builds a
 * positional argument list, checks it against its protocol declaration, sends it through
 * CallModuleServer and reads the answer back from the last places. The geography helpers work on
 * one lookup table, turning a combined id into country, region, area and town ids and comparing
 * such paths. For printing, BeforeTourismPrint registers datasets and functions once and
 * AfterTourismPrint takes them away again; the two share a process-wide flag, so repeated calls do
 * nothing.
 */
#include "tourism/common/vkcCommonGUIUtils.h"

#include <algorithm>

#include "session/garClientApplication.h"
#include "framework/garDBClient.h"
#include "framework/garPrint.h"
#include "protocol/protCheck.h"
#include "protocol/protTourism.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"
#include "connection/rotProtocolCall.h"
#include "tourism/common/vkcCommonDm.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcCommonUtils.h"
#include "tourism/common/vkcDisplayTexts.h"
#include "tourism/common/vkcVisitText.h"

// ---- server requests -----------------------------------------------------------------------------

void RequestCurrencyRates(const Variant& CurrencyIds, int32_t CurrencyId, int32_t ConversionRuleId, TDateTime Date,
                          Variant& Rates) {
  // Cleared before the call, so a call that raises leaves an empty result and not old rates.
  // CurrencyIds is read only after this, so the caller must not pass the same variant for both.
  Rates = Variant();
  // Place 0 is left for the session's link data, which CallModuleServer fills in; the last place
  // receives the answer.
  std::vector<Variant> Args = {Variant(), CurrencyIds, Variant(CurrencyId), Variant(ConversionRuleId),
                               Variant(Date), Variant()};
  rotCheckCallArguments(protTourism::CurrencyRates, Args);
  CallModuleServer(GetVkcCommonServer(), protTourism::CurrencyRates.DispID, Args, protByRefFlags(protTourism::CurrencyRates));
  Rates = Args[5];
}

// Appends the rates the server returns to Rates. False means that nothing was requested, because
// the currency, the rule or the whole currency table was empty; true means only that the request
// was made, even if no row came back.
bool LoadCurrencyRates(const Variant& CurrencyId, const Variant& ConversionRuleId, TpulCustomClientDataSet& Rates,
                       TDateTime Date) {
  if (VarIsEmptyValue(CurrencyId) || VarIsEmptyValue(ConversionRuleId)) return false;
  TpulCustomClientDataSet& Currencies = VkcOpenLookup("cdsCurrencyLookup");
  const int32_t Count = Currencies.RecordCount();
  if (Count == 0) return false;
  // Element 0 stays empty: the server reads the ids from index 1.
  Variant Ids = VarArrayCreate({0, Count}, varVariant);
  TField* Id = Currencies.FieldByName("Id");
  for (int32_t K = 1; K <= Count; ++K) VarArrayPut(Ids, Currencies.GetRecordFieldValues(K, {Id}), {K});
  Variant Answer;
  RequestCurrencyRates(Ids, VarToIntOrZero(CurrencyId), VarToIntOrZero(ConversionRuleId), Date, Answer);
  // A closed dataset gets its three fields here. An open one keeps its structure and its rows, so
  // it must already have these fields, and a repeated load adds to what is there.
  if (!Rates.Active()) {
    Rates.FieldDefs().Clear();
    Rates.FieldDefs().Add("SrcCurrencyId", ftInteger);
    Rates.FieldDefs().Add("DstCurrencyId", ftInteger);
    Rates.FieldDefs().Add("Rate", ftFloat);
    Rates.CreateDataSet();
  }
  // An answer that is not an array counts as "no rates" and leaves the dataset without new rows.
  if (!VarIsArray(Answer)) return true;
  // The first element is skipped, as in the id list sent: with bounds 0 to 3, elements 1, 2 and 3
  // become rows.
  for (int32_t K = VarArrayLowBound(Answer, 1) + 1; K <= VarArrayHighBound(Answer, 1); ++K) {
    const Variant Row = VarArrayGet(Answer, {K});
    Rates.Append();
    Rates.FieldByName("SrcCurrencyId")->SetValue(VarArrayElement(Row, 0));
    Rates.FieldByName("DstCurrencyId")->SetValue(VarArrayElement(Row, 1));
    Rates.FieldByName("Rate")->SetValue(VarArrayElement(Row, 2));
    Rates.Post();
  }
  return true;
}

// The outputs are declared in reverse: Second comes from place 6 and First from place 7. If the
// call fails while a client application exists, the error goes to its handler and the function
// returns normally with both outputs as the caller left them, so preset them if the difference
// matters.
void RequestCommonServerData308(int32_t Kind, const Variant& A, const Variant& B, const Variant& C, const Variant& D,
                                Variant& Second, Variant& First) {
  try {
    std::vector<Variant> Args = {Variant(), Variant(Kind), A, B, C, D, Variant(), Variant()};
    rotCheckCallArguments(protTourism::CommonServerData, Args);
    CallModuleServer(GetVkcCommonServer(), protTourism::CommonServerData.DispID, Args,
                     protByRefFlags(protTourism::CommonServerData));
    Second = Args[6];
    // Only Null is turned into 0; other values pass through unchanged.
    First = Args[7].IsNull() ? Variant(0) : Args[7];
  } catch (...) {
    // Without an application there is nobody to show the error, so it passes on to the caller.
    if (TgarCustomClientApplication* App = GetClientApplication())
      App->HandleException(std::current_exception());
    else
      throw;
  }
}

bool RequestPromoActions(const Variant& P1, const std::u16string& Code, const std::vector<Variant>& P3toP14,
                         Variant& Result) {
  // Sixteen places: 0 for the link data, 1 and 2 for P1 and the code, 3 to 14 for the twelve
  // further parameters, 15 for the answer.
  std::vector<Variant> Args(16);
  Args[1] = P1;
  Args[2] = Variant(Code);
  // A shorter list leaves the remaining places empty, and values after the twelfth are ignored, so
  // place 15 is never overwritten.
  for (size_t I = 0; I < 12 && I < P3toP14.size(); ++I) Args[3 + I] = P3toP14[I];
  rotCheckCallArguments(protTourism::PromoActions, Args);
  CallModuleServer(GetVkcCommonServer(), protTourism::PromoActions.DispID, Args, protByRefFlags(protTourism::PromoActions));
  Result = Args[15];
  return !VarIsEmptyValue(Result);
}

// ---- geography ---------------------------------------------------------------------------------------

void GetGeographyEditPath(const Variant& CalcId, Variant& Path) {
  const Variant Null = Variant::Null();
  // No place chosen still gives a four-element path, so a caller can index it without a check.
  if (VarIsEmptyValue(CalcId)) {
    Path = VarArrayOf({Null, Null, Null, Null});
    return;
  }
  Variant Values;
  TpulCustomClientDataSet& Geography = VkcOpenLookup("cdsGeographyLookup");
  // When the id is not found, Path keeps the caller's value; the same happens below for a level
  // outside 1 to 4.
  if (!Geography.LookupValues("calcid", CalcId, "level;CountryId;RegionId;AreaId;Id", 0, Values)) return;
  // Only the slot of the place's own level is filled, not its parents. A level 2 record with
  // RegionId 7 gives Null, 7, Null, Null. Level 4 takes its value from the record's own Id.
  switch (VarToIntOrZero(VarArrayElement(Values, 0))) {
    case 1: Path = VarArrayOf({VarArrayElement(Values, 1), Null, Null, Null}); break;
    case 2: Path = VarArrayOf({Null, VarArrayElement(Values, 2), Null, Null}); break;
    case 3: Path = VarArrayOf({Null, Null, VarArrayElement(Values, 3), Null}); break;
    case 4: Path = VarArrayOf({Null, Null, Null, VarArrayElement(Values, 4)}); break;
    default: break;
  }
}

// Fills Ids in the order country, region, area, town, which IsGeographyWithin relies on; false
// when the id is not in the table.
bool GetGeographyIds(const Variant& CalcId, Variant& Ids) {
  TpulCustomClientDataSet& Geography = VkcOpenLookup("cdsGeographyLookup");
  return Geography.LookupValues("calcid", CalcId, "countryid;regionid;areaid;townid", 0, Ids);
}

// True when the place given by Id and Level is the place the path describes or lies below it. The
// deepest filled part of the path decides, and a path deeper than Level never matches. For a path
// of country 1 and region 5, a town whose own region is 5 matches, region 5 itself matches, and
// country 1 does not.
bool IsGeographyPathMatch(const Variant& Country, const Variant& Region, const Variant& Area, const Variant& Town,
                          const Variant& Id, int32_t Level) {
  Variant Own;
  TpulCustomClientDataSet& Geography = VkcOpenLookup("cdsGeographyLookup");
  if (!Geography.LookupValues("calcid", MakeGeographyCalcId(Id, Level), "countryid;regionid;areaid", 0, Own)) return false;
  auto Empty = [](const Variant& V) { return VarIsEmptyValue(V); };
  // Two empty values do not count as equal; otherwise places that both lack a region would match
  // each other.
  auto Same = [](const Variant& A, const Variant& B) { return !VarIsEmptyValue(A) && !VarIsEmptyValue(B) && VarSameValues(A, B); };
  const Variant OwnCountry = VarArrayElement(Own, 0), OwnRegion = VarArrayElement(Own, 1), OwnArea = VarArrayElement(Own, 2);
  // Up from the candidate's deepest part: without a region the country decides, else the region.
  auto ByCountryOrRegion = [&] { return Empty(Region) ? Same(Country, OwnCountry) : Same(Region, OwnRegion); };
  switch (Level) {
    case 1: return Empty(Region) && Empty(Area) && Empty(Town) && Same(Country, Id);
    case 2:
      // The path names an area or a town, which is smaller than a region and so cannot contain
      // one.
      if (!Empty(Area) || !Empty(Town)) return false;
      return Empty(Region) ? Same(Country, OwnCountry) : Same(Region, Id);
    case 3:
      if (!Empty(Town)) return false;
      if (!Empty(Area)) return Same(Area, Id);
      return ByCountryOrRegion();
    case 4:
      if (!Empty(Town)) return Same(Town, Id);
      if (!Empty(Area)) return Same(Area, OwnArea);
      return ByCountryOrRegion();
    default: return false;
  }
}

// Here the candidate is the container: the test is whether the place Id at Level lies in it, not
// the reverse. An empty or unknown candidate contains nothing.
bool IsGeographyWithin(const Variant& CandidateCalcId, const Variant& Id, int32_t Level) {
  Variant Ids;
  if (VarIsEmptyValue(CandidateCalcId) || !GetGeographyIds(CandidateCalcId, Ids)) return false;
  return IsGeographyPathMatch(VarArrayElement(Ids, 0), VarArrayElement(Ids, 1), VarArrayElement(Ids, 2), VarArrayElement(Ids, 3), Id, Level);
}

// ---- print forms ---------------------------------------------------------------------------------------

namespace {

TgarPrintForm* FindForm(TgarPrintItem* Item, int32_t Key, const char* Error) {
  TgarPrintForm* Found = nullptr;
  for (int I = 0; I < Item->GetCount(); ++I) {
    TgarPrintItem* Child = Item->GetItem(I);
    if (auto* Form = dynamic_cast<TgarPrintForm*>(Child)) {
      // Key 0 asks for the form marked as default, so a form whose Id is 0 cannot be found by its
      // id.
      if (Key == 0 ? Form->IsDefault : Form->Id == Key) return Form;
      continue;
    }
    Found = FindForm(Child, Key, Error);
  }
  if (!Found) throw Exception(Error);
  return Found;
}

}  // namespace

TgarPrintForm* FindDefaultPrintForm(TgarPrintItem* Item) {
  return FindForm(Item, 0, "Не найдена печатная форма по умолчанию");
}

// Key 0 goes through FindDefaultPrintForm so that a failure reports the missing default form.
TgarPrintForm* FindPrintForm(TgarPrintItem* Item, int32_t Key) {
  if (Key == 0) return FindDefaultPrintForm(Item);
  return FindForm(Item, Key, "Не найдена печатная форма");
}

// Derives the name print forms use for a dataset: from its provider, else its nested field, else
// its component name without "cds".
std::string CommonPrintDataSetName(TgarCustomClientDataSet* DataSet, bool OfModule) {
  std::string Name = DataSet->ProviderName();
  if (!Name.empty()) {
    auto DropSuffix = [&](const char* Suffix) {
      const size_t N = std::char_traits<char>::length(Suffix);
      if (Name.size() >= N && Name.compare(Name.size() - N, N, Suffix) == 0) Name.erase(Name.size() - N);
    };
    // The order matters: "HotelExAlt" loses both endings and becomes "Hotel", while "HotelAltEx"
    // loses only "Ex". The comparison is case-sensitive.
    DropSuffix("Alt");
    DropSuffix("Ex");
    // For the module's own datasets a three-character prefix is unified, so "abc_Hotel" becomes
    // "vkc_Hotel". Datasets of other modules keep their prefix.
    if (OfModule && Name.size() >= 4 && Name[3] == '_' && !AnsiSameText(Name.substr(0, 4), "vkc_"))
      Name.replace(0, 4, "vkc_");
    return Name;
  }
  if (!DataSet->DataSetFieldName().empty()) return DataSet->DataSetFieldName();
  Name = DataSet->Name();
  if (Name.size() >= 3 && AnsiSameText(Name.substr(0, 3), "cds")) Name.erase(0, 3);
  return Name;
}

void RegisterCommonPrintData() {
  TvkcCommonData* Data = vkcCommonData();
  if (!Data) return;
  const std::vector<TgarCustomClientDataSet*> Own = Data->OwnDataSets();
  std::vector<std::string> Used;
  for (int I = 0; I < Data->GetReportLookupDataSetCount(); ++I) {
    TgarCustomClientDataSet* D = Data->GetReportLookupDataSet(I);
    // Done before the name test, so a dataset with an empty or repeated name is still a print
    // dataset; it just gets no lookup entry.
    PrintManager().AddPrintDataSet(D, false);
    const bool OfModule = std::find(Own.begin(), Own.end(), D) != Own.end();
    const std::string Name = CommonPrintDataSetName(D, OfModule);
    const std::string Key = AnsiLowerCase(Name);
    // The first dataset with a name wins. Names are compared in lower case, so ones differing only
    // in case count as the same.
    if (Name.empty() || std::find(Used.begin(), Used.end(), Key) != Used.end()) continue;
    Used.push_back(Key);
    PrintManager().AddPrintLookupDataSet(Name, "Справочники", D, false, "");
    PrintManager().AddPrintLookupDataSet(Name + "_Multilang", "Мультиязычные справочники", D, true, "");
  }
}

void UnregisterCommonPrintData() {
  TvkcCommonData* Data = vkcCommonData();
  if (!Data || !PrintManagerExists()) return;
  for (int I = 0; I < Data->GetReportLookupDataSetCount(); ++I) {
    TgarCustomClientDataSet* D = Data->GetReportLookupDataSet(I);
    PrintManager().RemovePrintDataSet(D);
    PrintManager().RemovePrintLookupDataSet(D);
  }
}

// ---- report text functions -------------------------------------------------------------------------------

namespace {

// The registrations below pick names by index, so a new name belongs at the end; unregistering
// walks the whole array.
const char* const ReportFunctionNames[] = {"GetValuesDateGridText", "GetDateGridText", "GetPriceText", "GetVisitText",
                                           "GetFormatCurrencyText"};

std::string LanguageText(TpulLanguageId Language) { return Language ? LanguageIdToCode(Language) : std::string(); }

}  // namespace

void RegisterReportTextFunctions() {
  TgarPrintManager& M = PrintManager();
  M.RegisterPrintFormatFunction(
      ReportFunctionNames[0], "Вояжник",
      [](const Variant& Value, const Variant&, TpulLanguageId FormatLanguage, TpulLanguageId, Variant& Result) {
        // Checked first because the elements of the value are read below.
        if (VarIsEmptyValue(Value)) {
          Result = Variant::Null();
          return;
        }
        // The value is an array of six elements in the order of the formatter's arguments, the
        // first two read as integers.
        Result = Variant(FormatDateGridText(VarToIntOrZero(VarArrayElement(Value, 0)), VarToIntOrZero(VarArrayElement(Value, 1)),
                                            VarArrayElement(Value, 2), VarArrayElement(Value, 3), VarArrayElement(Value, 4), VarArrayElement(Value, 5),
                                            LanguageText(FormatLanguage), 0));
      },
      "");
  M.RegisterPrintFormatFunction(
      ReportFunctionNames[1], "Вояжник",
      [](const Variant& Value, const Variant&, TpulLanguageId FormatLanguage, TpulLanguageId, Variant& Result) {
        Result = VarIsEmptyValue(Value) ? Variant::Null()
                                        : Variant(FormatTimeTableBlobText(Value, LanguageText(FormatLanguage), 0));
      },
      "");
  M.RegisterPrintFormatFunction(
      ReportFunctionNames[2], "Вояжник",
      [](const Variant& Value, const Variant& Format, TpulLanguageId, TpulLanguageId, Variant& Result) {
        // The format argument serves as a yes/no switch here, with anything missing read as false.
        Result = Variant(FormatMoneyValueText(Value, VarToBoolOrFalse(Format), false, ""));
      },
      "");
  M.RegisterPrintFormatFunction(
      ReportFunctionNames[3], "Вояжник",
      [](const Variant& Value, const Variant&, TpulLanguageId, TpulLanguageId, Variant& Result) {
        Result = Variant(FormatVisitText(Value));
      },
      "");
  M.RegisterPrintFormatFunction(
      ReportFunctionNames[4], "Вояжник",
      [](const Variant& Value, const Variant&, TpulLanguageId, TpulLanguageId, Variant& Result) {
        Result = Variant(FormatMoneyText(VarArrayElement(Value, 0), VarArrayElement(Value, 1), VarToBoolOrFalse(VarArrayElement(Value, 2)),
                                         VarToBoolOrFalse(VarArrayElement(Value, 3))));
      },
      "");
}

void UnregisterReportTextFunctions() {
  if (!PrintManagerExists()) return;
  for (const char* Name : ReportFunctionNames) PrintManager().UnregisterPrintFormatFunction(Name);
}

namespace {
bool& TourismPrintOffered() {
  static bool Offered = false;
  return Offered;
}
}  // namespace

void BeforeTourismPrint() {
  // Without the data module nothing is registered and the flag stays off, so a later call can
  // still do the work.
  if (TourismPrintOffered() || !vkcCommonData()) return;
  RegisterCommonPrintData();
  RegisterReportTextFunctions();
  TourismPrintOffered() = true;
}

void AfterTourismPrint() {
  if (!TourismPrintOffered()) return;
  // Reset first, so that the next BeforeTourismPrint registers everything anew.
  TourismPrintOffered() = false;
  UnregisterReportTextFunctions();
  UnregisterCommonPrintData();
}
