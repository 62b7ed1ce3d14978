// What reaches outside one view: the requests to the tourism common server module (currency
// rates 306, the agency welcome page's data 308, promo actions 315), the paths of the geography
// tree, print forms found in a print tree, the datasets of the tourism common data module offered
// to print forms, and the text functions stored print forms call by name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Variant.h"
#include "clientdata/pulDBClient.h"

class TgarPrintItem;
class TgarPrintForm;
class TgarCustomClientDataSet;

// Rates of every currency of "cdsCurrencyLookup" into CurrencyId by the conversion rule on the
// date, appended to Rates (made when it is not active) as SrcCurrencyId, DstCurrencyId, Rate.
// False without calling the server when an id is empty or there are no currencies.
bool LoadCurrencyRates(const Variant& CurrencyId, const Variant& ConversionRuleId, TpulCustomClientDataSet& Rates,
                       TDateTime Date);
// Call 306: CurrencyIds is an array whose data start at index 1; so do the rows of the answer.
void RequestCurrencyRates(const Variant& CurrencyIds, int32_t CurrencyId, int32_t ConversionRuleId, TDateTime Date,
                          Variant& Rates);
// Call 308: the seventh argument goes to Second, the eighth to First (Null becomes 0). An error
// is shown through the application's exception handler and the outputs stay as they were.
void RequestCommonServerData308(int32_t Kind, const Variant& A, const Variant& B, const Variant& C, const Variant& D,
                                Variant& Second, Variant& First);
// Call 315; P[0] is the first argument, P[1] to P[12] the third to the fourteenth (P6 and P14 go
// by reference as copies). True when the result is not empty.
bool RequestPromoActions(const Variant& P1, const std::u16string& Code, const std::vector<Variant>& P3toP14,
                         Variant& Result);

// ---- geography ------------------------------------------------------------------------------------

// The four-value path (country, region, area, town) of the chosen geography record: its level's
// id alone; four Nulls for an empty value; Path unchanged for another level.
void GetGeographyEditPath(const Variant& CalcId, Variant& Path);
// "countryid;regionid;areaid;townid" of the item; false when it is not in "cdsGeographyLookup".
bool GetGeographyIds(const Variant& CalcId, Variant& Ids);
// The candidate is the item (Id, Level) or one of its ancestors.
bool IsGeographyPathMatch(const Variant& Country, const Variant& Region, const Variant& Area, const Variant& Town,
                          const Variant& Id, int32_t Level);
bool IsGeographyWithin(const Variant& CandidateCalcId, const Variant& Id, int32_t Level);

// ---- print forms ------------------------------------------------------------------------------------

// The first default form below Item (a later subtree's default replaces an earlier one's); a
// subtree without one raises "Не найдена печатная форма по умолчанию".
TgarPrintForm* FindDefaultPrintForm(TgarPrintItem* Item);
// Key 0: the default form; otherwise the form with that key, else "Не найдена печатная форма".
TgarPrintForm* FindPrintForm(TgarPrintItem* Item, int32_t Key);

// The name under which a dataset is offered to print forms ("" to skip it): the provider name
// without a trailing "Alt", then "Ex"; a module dataset's prefix becomes "vkc_"; else the nested
// field's name, else the component name without "cds".
std::string CommonPrintDataSetName(TgarCustomClientDataSet* DataSet, bool OfModule);
// Offers the tourism common data module's report datasets (and their "_Multilang" twins) to
// print forms, and takes them back.
void RegisterCommonPrintData();
void UnregisterCommonPrintData();
// The five text functions of the category "Вояжник".
void RegisterReportTextFunctions();
void UnregisterReportTextFunctions();

// Around any print of a frame (the user interface calls them): the module's datasets and the text
// functions are offered once before it and taken back after it.
void BeforeTourismPrint();
void AfterTourismPrint();
