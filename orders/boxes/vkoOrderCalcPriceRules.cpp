#include "orders/boxes/vkoOrderCalcPriceRules.h"

#include "runtime/pulVariants.h"
#include "orders/model/vkoOrderBookTexts.h"

namespace {

Currency MoneyOrZero(const Variant& V) { return VarIsEmptyValue(V) ? Currency() : V.AsCurrency(); }

}  // namespace

void CompleteOrderCalcRequest(TvkoOrderCalcParams& P, const TvkoCalcRequestCompletion& C) {
  P[cpCurrencyId] = Variant::Null();
  P[cpExchangeRuleId] = C.ExchangeRuleId;
  P[cpSlot20] = Variant::Null();
  const Variant Commission = VarIsEmptyValue(C.SpecCommissionTariffId) ? C.BookCommissionTariffId : C.SpecCommissionTariffId;
  if (C.CalcFrom == cfTouragency) {
    P[cpCommissionTariffId] = Commission;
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
  if (V == 4 || V == -4) return GetPriceCalcErrorText(Code);
  if (V < 1) return std::nullopt;
  if (!VarIsEmptyValue(CurrencyId) && CurrencyId.AsInteger() != 0) return std::string("Не найден курс валюты");
  return GetPriceCalcErrorText(Code);
}

Currency CalcDiscountValue(const Variant& Sale, const Variant& Discount) { return MoneyOrZero(Sale) - MoneyOrZero(Discount); }

Currency CalcCommissionValue(const Variant& Sale, const Variant& Discount, const Variant& Commission) {
  return MoneyOrZero(Sale) - MoneyOrZero(Discount) - MoneyOrZero(Commission);
}

Currency ConvertAmount(Currency Amount, Currency Rate, int8_t Digits) {
  // The product is in units of 10^-8; the step of the currency's digits in those units.
  const __int128 P = static_cast<__int128>(Amount.Value) * Rate.Value;
  const int Exp = Digits + 8;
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
bool ResultModeShown(int32_t ResultMode, bool Calc) { return Calc ? ResultMode >= 0 : ResultMode <= 0; }
}  // namespace

bool IsCalcDetailRowShown(int32_t TariffKind, int32_t ResultMode, bool HasTariff, bool LineHasKind10, bool ShowNominal,
                          bool Calc) {
  if (!ResultModeShown(ResultMode, Calc)) return false;
  switch (TariffKind) {
    case 1: case 2: case 8: return ShowNominal;
    case 3: case 5: case 9: case 10: return true;
    case 4: return !HasTariff || !LineHasKind10;
    default: return false;
  }
}

bool IsDayRowOfCalcRow(int32_t CalcKind, const Variant& CalcTariffId, int32_t DayKind, const Variant& DayTariffId,
                       int32_t DayResultMode, bool Calc) {
  if ((CalcKind >= 1 && CalcKind <= 5) || CalcKind == 8 || CalcKind == 9) {
    if (DayKind != CalcKind || !VarSameValues(CalcTariffId, DayTariffId)) return false;
  } else if (CalcKind == 10) {
    if (DayKind != 4 && DayKind != 10) return false;
  }
  return ResultModeShown(DayResultMode, Calc);
}
