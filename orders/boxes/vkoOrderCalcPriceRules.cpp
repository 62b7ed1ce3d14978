/*
 * Works out the request fields, amounts, row filters and texts of priced order lines from plain
 * values. For the details dialog, AccumulateMonthTotals folds month rows into one entry per
 * currency, line and tariff line, GetTariffAmountsText turns the entries of a tariff line into an
 * amounts text, and GetCalcTariffCellText takes that text as AmountsText and sets it behind the
 * kind's caption. Nothing is kept between calls: running sums live in the totals vector or the
 * footer object that the caller passes in.
 */
#include "orders/boxes/vkoOrderCalcPriceRules.h"

#include "runtime/pulFormat.h"
#include "runtime/pulVariants.h"
#include "orders/model/vkoOrderBookTexts.h"

namespace {

Currency MoneyOrZero(const Variant& V) { return VarIsEmptyValue(V) ? Currency() : V.AsCurrency(); }

}  // namespace

// Overwrites only the slots named here. For the touragency the chosen commission goes to
// cpCommissionTariffId; otherwise it moves to cpAgencyCommissionTariffId, because
// cpCommissionTariffId then carries the subagency's own tariff.
void CompleteOrderCalcRequest(TvkoOrderCalcParams& P, const TvkoCalcRequestCompletion& C) {
  P[cpCurrencyId] = Variant::Null();
  P[cpExchangeRuleId] = C.ExchangeRuleId;
  P[cpSlot20] = Variant::Null();
  const Variant Commission = VarIsEmptyValue(C.SpecCommissionTariffId) ? C.BookCommissionTariffId : C.SpecCommissionTariffId;
  if (C.CalcFrom == cfTouragency) {
    P[cpCommissionTariffId] = Commission;
    // Both are set to Null so that values P already carried do not survive in a touragency
    // request.
    P[cpAgencyCommissionTariffId] = Variant::Null();
    P[cpTouragencyId] = Variant::Null();
  } else {
    P[cpTouragencyId] = C.BookTouragencyId;
    P[cpCommissionTariffId] = C.BookSubagencyCommissionTariffId;
    P[cpAgencyCommissionTariffId] = Commission;
  }
}

TvkoNoPriceStyle GetNoPriceStyle(const Variant& Code) {
  if (VarIsEmptyValue(Code)) return TvkoNoPriceStyle::None;
  return Code.AsInteger() == -4 ? TvkoNoPriceStyle::Warning : TvkoNoPriceStyle::Wrong;
}

bool IsErrorCode(const Variant& Code) { return !VarIsEmptyValue(Code) && Code.AsInteger() > 0; }

std::optional<std::string> GetServiceCostProblemText(const Variant& Code, const Variant& CurrencyId) {
  if (VarIsEmptyValue(Code)) return std::nullopt;
  const int32_t V = Code.AsInteger();
  // Tested before the sign, or -4 would count as "show the money" and 4 with a currency would read
  // as a missing exchange rate. Code 7 with currency 2 gives the rate text, with currency 0 its
  // own text.
  if (V == 4 || V == -4) return GetPriceCalcErrorText(Code);
  if (V < 1) return std::nullopt;
  if (!VarIsEmptyValue(CurrencyId) && CurrencyId.AsInteger() != 0) return std::string("Не найден курс валюты");
  return GetPriceCalcErrorText(Code);
}

// The result is what remains after the discount, not the discount: sale 100 and discount 10 give
// 90.
Currency CalcDiscountValue(const Variant& Sale, const Variant& Discount) { return MoneyOrZero(Sale) - MoneyOrZero(Discount); }

Currency CalcCommissionValue(const Variant& Sale, const Variant& Discount, const Variant& Commission) {
  return MoneyOrZero(Sale) - MoneyOrZero(Discount) - MoneyOrZero(Commission);
}

// Example with Digits -2: 10.00 × 1.2345 is 100000 × 12345 = 1234500000 raw; the step is 10^6, so
// T is 1235 and the result is raw 123500, which is 12.35. The 128-bit product keeps two large
// 64-bit factors from overflowing.
Currency ConvertAmount(Currency Amount, Currency Rate, int8_t Digits) {
  // The product is in units of 10^-8; the step of the currency's digits in those units.
  const __int128 P = static_cast<__int128>(Amount.Value) * Rate.Value;
  const int Exp = Digits + 8;
  // Currency holds four decimals, so finer digits stop there; below Exp 4 the factor Step / 10000
  // at the end would be 0 and wipe out the amount.
  if (Exp <= 4) {
    const __int128 Step = 10000;  // back to four decimals, halves away from zero
    const __int128 T = P >= 0 ? (P + Step / 2) / Step : -((-P + Step / 2) / Step);
    return Currency::FromRaw(static_cast<int64_t>(T));
  }
  __int128 Step = 1;
  for (int I = 0; I < Exp; ++I) Step *= 10;
  const __int128 T = P >= 0 ? (P + Step / 2) / Step : -((-P + Step / 2) / Step);
  return Currency::FromRaw(static_cast<int64_t>(T * (Step / 10000)));
}

// A derived column turns into a number with its first comparable row and stays one. Rows of 100
// (not comparable), 50 (comparable) and 30 (not comparable) give a hidden 100, then a shown 150,
// then a shown 180: amounts added while hidden are kept.
void TvkoFooterSum::Add(const Variant& RecordValue, bool Derived, bool Comparable) {
  if (VarIsEmptyValue(RecordValue)) return;
  const Currency V = RecordValue.AsCurrency();
  if (Derived && !Comparable) {
    if (Empty || Text) {
      Value = (Empty ? Currency() : Value) + V;
      Empty = false;
      Text = true;
      return;
    }
  } else if (Derived && Text) {
    Text = false;
  }
  Value = (Empty ? Currency() : Value) + V;
  Empty = false;
}

namespace {
// Mode 0 belongs to both views, a positive mode only to "Расчет" and a negative one only to "По
// тарифу".
bool ResultModeShown(int32_t ResultMode, bool Calc) { return Calc ? ResultMode >= 0 : ResultMode <= 0; }
}  // namespace

bool IsCalcDetailRowShown(int32_t TariffKind, int32_t ResultMode, bool HasTariff, bool LineHasKind10, bool ShowNominal,
                          bool Calc) {
  if (!ResultModeShown(ResultMode, Calc)) return false;
  switch (TariffKind) {
    case 1: case 2: case 8: return ShowNominal;
    case 3: case 5: case 9: case 10: return true;
    // A commission row with a tariff gives way to the line's kind 10 rows; one without a tariff
    // stays beside them.
    case 4: return !HasTariff || !LineHasKind10;
    default: return false;
  }
}

bool IsDayRowOfCalcRow(int32_t CalcKind, const Variant& CalcTariffId, int32_t DayKind, const Variant& DayTariffId,
                       int32_t DayResultMode, bool Calc) {
  if ((CalcKind >= 1 && CalcKind <= 5) || CalcKind == 8 || CalcKind == 9) {
    if (DayKind != CalcKind || !VarSameValues(CalcTariffId, DayTariffId)) return false;
  } else if (CalcKind == 10) {
    // A kind 10 row gathers the day rows of both commission kinds, whatever their tariff.
    if (DayKind != 4 && DayKind != 10) return false;
  }
  return ResultModeShown(DayResultMode, Calc);
}

// ---- the details dialog's texts -----------------------------------------------------------------

const char* const CalcTotalSumFields[CalcTotalSumCount] = {
    "InitialTariffValue",    "InitialNonTariffValue",    "NominalTariffValue",   "NominalNonTariffValue",
    "SaleTariffValue",       "SaleNonTariffValue",       "DiscountTariffValue",  "DiscountNonTariffValue",
    "CommissionTariffValue", "CommissionNonTariffValue", "SupplierPenaltyValue", "SupplierNonTariffValue",
    "CustomerPenaltyValue",  "CustomerNonTariffValue"};

void AccumulateMonthTotals(TvkoOrderCalcPriceDialogCurrencyArrayValue& Totals, int32_t CurrencyId, int32_t NumberLine,
                           int32_t TariffNumberLine, const std::function<Variant(const char*)>& Value,
                           const std::function<std::string(int32_t)>& CurrencyName) {
  TvkoOrderCalcPriceDialogCurrencyValue* Entry = nullptr;
  for (auto& E : Totals)
    if (E.CurrencyId == CurrencyId && E.NumberLine == NumberLine && E.TariffNumberLine == TariffNumberLine) {
      Entry = &E;
      break;
    }
  if (!Entry) {
    TvkoOrderCalcPriceDialogCurrencyValue E;
    E.CurrencyId = CurrencyId;
    E.NumberLine = NumberLine;
    E.TariffNumberLine = TariffNumberLine;
    E.CurrencyName = CurrencyName ? CurrencyName(CurrencyId) : std::string();
    Totals.push_back(std::move(E));
    // Taken after push_back, since growing the vector may move its elements.
    Entry = &Totals.back();
  }
  for (int I = 0; I < CalcTotalSumCount; ++I) {
    const Variant V = Value(CalcTotalSumFields[I]);
    // Skipping keeps a sum that no row gave empty instead of 0, which GetTariffAmountsText needs
    // to tell "no amount" from a zero price.
    if (VarIsEmptyValue(V)) continue;
    Entry->Sums[I] = Variant(MoneyOrZero(Entry->Sums[I]) + V.AsCurrency());
  }
}

namespace {

// The index of a kind's tariff sum (its non-tariff sum follows); -1 for a kind without sums.
int SumIndexOfKind(int32_t Kind) {
  // The numbers are positions in CalcTotalSumFields, so the two must change together: kind 3 gives
  // 4, SaleTariffValue, and 5 is its non-tariff partner.
  switch (Kind) {
    case 1: return 0;
    case 2: return 2;
    case 3: return 4;
    case 5: return 6;
    case 4: case 10: return 8;
    case 8: return 10;
    case 9: return 12;
    default: return -1;
  }
}

Currency TimesQuantity(Currency Unit, const Variant& Quantity) {
  const double Q = VarToFloatDef(Quantity, 0);
  const int64_t Whole = static_cast<int64_t>(Q);
  // A whole quantity multiplies the raw integer and stays exact: 12.35 × 3 is 123500 × 3 = 370500,
  // or 37.05. Only a fractional quantity goes through a double.
  if (static_cast<double>(Whole) == Q) return Currency::FromRaw(Unit.Value * Whole);
  return Currency::FromDouble(Unit.ToDouble() * Q);
}

}  // namespace

std::string GetTariffAmountsText(const TvkoOrderCalcPriceDialogCurrencyArrayValue& Totals, int32_t NumberLine,
                                 int32_t TariffNumberLine, int32_t TariffKind, int32_t ResultMode, const Variant& Quantity,
                                 const std::function<std::string(const Variant&, int32_t)>& Money) {
  std::string Prices, Sums;
  bool LastHasTotal = false;
  const int Index = SumIndexOfKind(TariffKind);
  for (const auto& E : Totals) {
    if (E.NumberLine != NumberLine || E.TariffNumberLine != TariffNumberLine) continue;
    std::string UnitText, TotalText;
    if (E.CurrencyId != 0 && Index >= 0) {
      Variant Unit = E.Sums[Index];
      // In result mode 1 the non-tariff amount replaces the tariff one, but only when some month
      // row gave it.
      if (ResultMode == 1 && !VarIsEmptyValue(E.Sums[Index + 1])) Unit = E.Sums[Index + 1];
      if (!VarIsEmptyValue(Unit)) {
        UnitText = Money(Unit, E.CurrencyId);
        if (!VarIsEmptyValue(Quantity)) TotalText = Money(Variant(TimesQuantity(Unit.AsCurrency(), Quantity)), E.CurrencyId);
      }
    }
    if (UnitText.empty()) continue;
    auto Add = [&E](std::string& List, const std::string& Text) {
      if (!List.empty()) List += ", ";
      List += Text;
      if (!E.CurrencyName.empty()) List += " " + E.CurrencyName;
    };
    Add(Prices, UnitText);
    if (!TotalText.empty()) Add(Sums, TotalText);
    // Entries skipped above leave this alone, so the last priced entry decides between the two
    // forms of the text.
    LastHasTotal = !TotalText.empty();
  }
  // A penalty that nothing charged is no price: the cell says there is no penalty.
  if (Prices.empty()) return TariffKind == 8 || TariffKind == 9 ? std::string() : std::string("(Бесплатно)");
  if (LastHasTotal) return "(Цена: " + Prices + " Итого: " + Sums + ")";
  return "(Итого: " + Prices + ")";
}

std::string GetCalcTariffKindCaption(int32_t TariffKind) {
  switch (TariffKind) {
    case 0: return "(Бесплатно)";
    case 1: return "Исходная стоимость";
    case 2: return "Номинальная стоимость";
    case 3: return "Стоимость";
    case 4: case 10: return "Комиссия";
    case 5: return "Скидка";
    case 8: return "Штраф поставщику";
    case 9: return "Штраф покупателю";
    default: return {};
  }
}

std::string GetCalcTariffCellText(const TvkoCalcTariffCell& C) {
  const bool Penalty = C.TariffKind == 8 || C.TariffKind == 9;
  const std::string Mark = C.ResultMode == 1 && C.HasOrderType && !Penalty ? "Нестандартно" : "";
  std::string Text;
  // A tariff without a name adds nothing after the kind.
  if (!C.AgentMode && C.TariffKind != 0 && !C.TariffName.empty()) Text = ": " + C.TariffName;
  Text = C.TariffKind == 0 ? GetCalcTariffKindCaption(0) : GetCalcTariffKindCaption(C.TariffKind) + Text;
  // An error code ends the text here: neither amounts nor marks follow it.
  if (!VarIsEmptyValue(C.ErrorCode)) return Text + " (" + GetPriceCalcErrorText(C.ErrorCode) + ")";
  std::string Amounts = C.AmountsText;
  auto Join = [](std::string& To, const std::string& Part) {
    if (Part.empty()) return;
    if (!To.empty()) To += " ";
    To += Part;
  };
  if (!C.CalcView) {
    Join(Text, Amounts);
    return Text;
  }
  if ((C.TariffKind == 4 || C.TariffKind == 10) && C.CommissionAsAgreed) Join(Amounts, "(Требует согласования)");
  // Amounts are empty for a penalty nobody charged, because GetTariffAmountsText returns no text
  // for kinds 8 and 9 without sums.
  if (Penalty && Amounts.empty()) Amounts = "(Без штрафа)";
  Join(Text, Mark);
  Join(Text, Amounts);
  return Text;
}

std::string FormatCalcMonthText(const std::string& ShortDateFormat, double FirstDayOfMonth) {
  std::string Format = ShortDateFormat;
  auto Lower = [](std::string S) {
    for (char& Ch : S) Ch = static_cast<char>(Ch >= 'A' && Ch <= 'Z' ? Ch - 'A' + 'a' : Ch);
    return S;
  };
  // The search runs on a lowered copy while the original is cut; only ASCII letters change, so
  // positions match. "dd.MM.yyyy" becomes "MM.yyyy" and "yyyy.MM.dd" becomes "yyyy.MM"; a format
  // with neither pattern keeps its day.
  const std::string L = Lower(Format);
  if (const size_t At = L.find("dd."); At != std::string::npos) {
    Format.erase(At, 3);
  } else if (const size_t At2 = L.find(".dd"); At2 != std::string::npos) {
    Format.erase(At2, 3);
  }
  return FormatDateTime(Format, TDateTime(FirstDayOfMonth));
}

std::string GetSpecialOfferDocumentName(int32_t TariffKind, int32_t OrderType) {
  if (TariffKind >= 1 && TariffKind <= 3) {
    switch (OrderType) {
      case 101: return "adHotelSPO";
      case 102: return "adTripSPO";
      case 103: return "adTransferSPO";
      case 104: return "adServiceSPO";
      case 105: return "adCustomSPO";
      default: return {};
    }
  }
  if (TariffKind == 4 || TariffKind == 10) return "adCommissionSPO";
  if (TariffKind == 5) return "adDiscountSPO";
  return {};
}
