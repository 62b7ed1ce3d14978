// The rules of the price box that need no screen: completing a calculation request with what
// only the box knows, the texts and styles of priced amounts that carry a calculation problem,
// the derived amounts, the conversion of an amount into the box's currency, and the running
// footer sums of the two derived columns.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/Variant.h"
#include "orders/model/vkoCommonClientOrderBookCalcPrice.h"

// "Расчет для:": the touragency (1) or the subagency (2).
enum : int32_t { cfTouragency = 1, cfSubagency = 2 };

// What the box puts into a request before sending it: the customer's exchange rule, the
// commission tariff (the order's special one, else the book's) and, for the subagency, the
// book's touragency and subagency commission tariff.
struct TvkoCalcRequestCompletion {
  int32_t CalcFrom = cfTouragency;
  Variant ExchangeRuleId;
  Variant SpecCommissionTariffId;          // the order's special tariff (empty: none)
  Variant BookCommissionTariffId;          // the book's CommissionTariffId
  Variant BookSubagencyCommissionTariffId; // the book's SubagencyCommissionTariffId
  Variant BookTouragencyId;
};
void CompleteOrderCalcRequest(TvkoOrderCalcParams& Params, const TvkoCalcRequestCompletion& C);

// How a cell with a no-price code looks.
enum class TvkoNoPriceStyle { None, Warning, Wrong };
TvkoNoPriceStyle GetNoPriceStyle(const Variant& Code);
// The text a per-service amount cell shows in place of its money, or nothing when the money is
// shown: |code| 4 "Цена не задана"; a code below 1 (Null too) the money; otherwise "Не найден курс
// валюты" when the row has a currency, else the code's own text.
std::optional<std::string> GetServiceCostProblemText(const Variant& Code, const Variant& CurrencyId);
// Whether any of the row's codes is an error (above 0).
bool IsErrorCode(const Variant& Code);

// The derived amounts; empty amounts count as 0, exact to four decimals.
Currency CalcDiscountValue(const Variant& Sale, const Variant& Discount);
Currency CalcCommissionValue(const Variant& Sale, const Variant& Discount, const Variant& Commission);

// Amount × Rate, rounded to the currency's digits (Digits as the rounding digit of a currency: -2
// for cents) half away from zero, without passing through a double.
Currency ConvertAmount(Currency Amount, Currency Rate, int8_t Digits);

// A footer's running sum. The derived columns ("Со скидкой", "С комиссией") hold their sum as a
// text while no row has a comparable value (a discount or commission tariff value), so their
// footer stays empty until one does.
struct TvkoFooterSum {
  Currency Value;
  bool Empty = true;
  bool Text = false;  // held as a text: shown as an empty footer
  // Adds a record's (converted) value; Comparable is false for a derived column's row without a
  // tariff value.
  void Add(const Variant& RecordValue, bool Derived, bool Comparable);
  bool Shown() const { return !Empty && !Text; }
};

// The details dialog's rows of a line's calculation: whether a row of a tariff kind is shown in
// the view "Расчет" (Calc) or "По тарифу", given its ResultMode, whether it has a tariff, whether
// its line has a row of kind 10 (a commission of a second kind) and whether nominal values may
// be shown.
bool IsCalcDetailRowShown(int32_t TariffKind, int32_t ResultMode, bool HasTariff, bool LineHasKind10, bool ShowNominal,
                          bool Calc);
// Whether a day row belongs to a calculation row of kind CalcKind (same tariff where asked).
bool IsDayRowOfCalcRow(int32_t CalcKind, const Variant& CalcTariffId, int32_t DayKind, const Variant& DayTariffId,
                       int32_t DayResultMode, bool Calc);

// ---- the details dialog's texts -----------------------------------------------------------------

// The month totals of one line's tariff line in one currency. The sums, in this order: initial,
// nominal, sale, discount, commission, supplier penalty and customer penalty, each as the tariff
// amount followed by the non-tariff one; an empty sum is one no month row gave.
inline constexpr int CalcTotalSumCount = 14;
struct TvkoOrderCalcPriceDialogCurrencyValue {
  int32_t NumberLine = 0;
  int32_t TariffNumberLine = 0;
  Variant Sums[CalcTotalSumCount];
  int32_t CurrencyId = 0;
  std::string CurrencyName;
};
using TvkoOrderCalcPriceDialogCurrencyArrayValue = std::vector<TvkoOrderCalcPriceDialogCurrencyValue>;
// The month rows' fields of the fourteen sums, in the order of Sums.
extern const char* const CalcTotalSumFields[CalcTotalSumCount];
// Adds one month row to its entry (found by currency, line and tariff line, else appended with the
// currency's name). Value answers a field of the row: Null for a field the rows do not have.
void AccumulateMonthTotals(TvkoOrderCalcPriceDialogCurrencyArrayValue& Totals, int32_t CurrencyId, int32_t NumberLine,
                           int32_t TariffNumberLine, const std::function<Variant(const char* Field)>& Value,
                           const std::function<std::string(int32_t CurrencyId)>& CurrencyName);
// The amounts of a tariff row from the totals of its line and tariff line: "(Цена: … Итого: …)",
// "(Итого: …)" without a quantity, "(Бесплатно)" when no entry has an amount of the kind; a
// penalty (kinds 8, 9) without amounts has no text. Money formats an amount (without currency).
std::string GetTariffAmountsText(const TvkoOrderCalcPriceDialogCurrencyArrayValue& Totals, int32_t NumberLine,
                                 int32_t TariffNumberLine, int32_t TariffKind, int32_t ResultMode, const Variant& Quantity,
                                 const std::function<std::string(const Variant& Amount, int32_t CurrencyId)>& Money);

// What the tariff cell of a calculation row shows.
struct TvkoCalcTariffCell {
  int32_t TariffKind = 0;
  int32_t ResultMode = 0;
  std::string TariffName;     // as the tariff lookup names it
  bool HasOrderType = false;
  bool AgentMode = false;
  bool CalcView = true;       // "Расчет" (false: "По тарифу")
  Variant ErrorCode;          // a no-price code; Null: none
  bool CommissionAsAgreed = false;
  std::string AmountsText;    // GetTariffAmountsText
};
// The kind's caption, then ": " and the tariff's name, a no-price code's text or the amounts.
std::string GetCalcTariffCellText(const TvkoCalcTariffCell& Cell);
// The caption of a tariff kind in the tariff cell (empty for a kind without one).
std::string GetCalcTariffKindCaption(int32_t TariffKind);
// "Месяц" of the month view: the date by the short date format without its day ("dd." whatever
// its case, else ".dd").
std::string FormatCalcMonthText(const std::string& ShortDateFormat, double FirstDayOfMonth);
// The reference-book document that opens a day row's special offer: kinds 1 to 3 by the order
// kind (101 to 105), commissions (4, 10) and discounts (5) by the kind; empty for others.
std::string GetSpecialOfferDocumentName(int32_t TariffKind, int32_t OrderType);
