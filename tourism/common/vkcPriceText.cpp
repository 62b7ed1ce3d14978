/*
 * Turns the text typed into a price cell into a money value packet holding an amount, a surcharge
 * or a percentage. The parser starts from the kind and currency of the current value, or the
 * defaults when it has none, then lets the sign and the suffix override them. Errors are gathered
 * rather than thrown, and the packet is built from whatever parts could be read.
 */
#include "tourism/common/vkcPriceText.h"

#include <cctype>

#include "clientdata/pulDBClient.h"
#include "runtime/pulFormat.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcMoneyValues.h"
#include "tourism/common/vkcReferenceUtils.h"
#include "tourism/common/vkcValuePackets.h"

namespace {

void DefaultKindOf(const TvkcPriceTextOptions& Options, int32_t& Kind, Variant& CurrencyId) {
  if (Options.GetDefaultKind) Options.GetDefaultKind(Kind, CurrencyId);
}

// The Id of the currency whose ShortName is the text, without regard to case; Null for none.
Variant FindCurrencyByShortName(TpulCustomClientDataSet& Currencies, const std::string& ShortName) {
  EnsureDataSetOpen(Currencies);
  const int32_t Count = Currencies.RecordCount();
  // Record numbers start at 1, and the first match wins if names repeat.
  for (int32_t I = 1; I <= Count; ++I)
    if (AnsiSameText(VarToStr(Currencies.GetRecordValues(I, "ShortName")), ShortName))
      return Currencies.GetRecordValues(I, "Id");
  return Variant::Null();
}

}  // namespace

void ParsePriceText(TpulCustomClientDataSet& Currencies, const TvkcPriceTextOptions& Options, const std::string& Text,
                    Variant& Value, bool& Failed, std::string& Message) {
  Value = Variant::Null();
  // Blank text is a valid way to clear the price: Value stays Null and Failed is untouched, so the
  // caller must initialise it.
  if (Trim(Text).empty()) return;
  const int32_t CurrentKind = GetMoneyValueKind(Options.CurrentValue);
  int32_t Kind = CurrentKind;
  Variant CurrencyId = Variant::Null();
  if (Kind == 1 || Kind == 2)
    GetMoneyValueCurrencyId(Options.CurrentValue, CurrencyId);
  else if (Kind == 0)
    DefaultKindOf(Options, Kind, CurrencyId);
  // The base price text is not a number, so it must be caught before parsing; the current value is
  // returned unchanged.
  if (Text == BasePriceText) {
    int32_t IgnoredKind = 0;
    Variant IgnoredCurrency;
    DefaultKindOf(Options, IgnoredKind, IgnoredCurrency);
    Value = Options.CurrentValue;
    return;
  }

  // Blanks, then the number (digits, signs, the decimal separator; thousand separators skipped),
  // blanks again, and the rest is the suffix.
  const TFormatSettings& FS = FormatSettings();
  size_t I = 0;
  auto SkipBlanks = [&] {
    while (I < Text.size() && static_cast<unsigned char>(Text[I]) <= 32) ++I;
  };
  SkipBlanks();
  const bool ExplicitSign = I < Text.size() && (Text[I] == '+' || Text[I] == '-');
  std::string Number;
  // With a decimal comma and a space between thousands, "1 250,50 USD" gives Number "1250,50" and
  // leaves "USD" as the suffix.
  for (; I < Text.size(); ++I) {
    const char C = Text[I];
    if (std::isdigit(static_cast<unsigned char>(C)) || C == '+' || C == '-' || C == FS.DecimalSeparator)
      Number += C;
    else if (C != FS.ThousandSeparator)
      break;
  }
  SkipBlanks();
  const std::string Suffix = TrimRight(Text.substr(I));

  bool GaveMessage = false, CurrencyError = false, NumberError = false;
  // A later failure replaces the earlier message, so the user sees only the last one.
  auto Fail = [&](std::string Text) {
    Failed = true;
    GaveMessage = true;
    Message = std::move(Text);
  };
  if (Suffix == "%" && Options.PercentValueVisible) {
    Kind = 3;
  } else if (!Suffix.empty()) {
    const Variant Found = FindCurrencyByShortName(Currencies, Suffix);
    if (Found.IsNull()) {
      Fail(Format("Валюта '%s' не найдена", {Variant(Suffix)}));
      CurrencyError = true;
    } else {
      CurrencyId = Found;
    }
  }
  // A typed sign makes an amount a surcharge: "+5" over an absolute price becomes kind 2. Where
  // surcharges are not offered, "-5" keeps kind 1 and is refused below as negative.
  if (ExplicitSign && Options.AddValueVisible && Kind != 3) Kind = 2;

  double Percent = 0;
  Currency Amount;
  if (Kind == 3 ? !TryStrToFloat(Number, Percent) : !TryStrToCurr(Number, Amount)) {
    Fail(Format("Числовое значение введено неверно - '%s'", {Variant(Number)}));
    NumberError = true;
  }
  if (!NumberError && Kind == 1 && Amount < Currency()) {
    Fail("Числовое значение не может быть отрицательным");
    NumberError = true;
  }
  // Percentages need no currency; amounts take the suffix's, or else the one inherited from the
  // current value or defaults.
  if (!CurrencyError && Kind != 3 && VarIsEmptyValue(CurrencyId)) {
    Fail("Должна быть указана валюта");
    CurrencyError = true;
  }

  Variant AbsoluteValue = Variant::Null(), AddValue = Variant::Null(), PercentValue = Variant::Null();
  Variant PacketCurrency = Variant::Null();
  if (!CurrencyError && (Kind == 1 || Kind == 2)) {
    PacketCurrency = CurrencyId;
    // Rounding depends on the currency, so it is skipped when that is unknown.
    if (!NumberError) Amount = RoundToCurrencyDigits(Currencies, CurrencyId, Amount);
  }
  if (!NumberError) {
    if (Kind == 1) AbsoluteValue = Variant(Amount);
    if (Kind == 2) AddValue = Variant(Amount);
    if (Kind == 3) PercentValue = Variant(Percent);
  }
  // Built even after an error, with Null for what failed: "12" with an unknown currency keeps the
  // amount 12 without a currency.
  Value = BuildMoneyValuePacket(AbsoluteValue, AddValue, PercentValue, PacketCurrency);

  // A share is checked as typed, not as a whole number: 100,4 % and -0,4 % are refused.
  if (!GaveMessage && Options.PercentRule != vprPriceChange && !PercentValue.IsNull() &&
      (VarIsEmptyValue(Options.CurrentValue) || CurrentKind == 3)) {
    const std::string Problem = CheckPercentEntry(Percent, Options.PercentRule);
    if (!Problem.empty()) Fail(Problem);
  }
}

// An empty result means the percentage is accepted. Both share rules accept 0, and vprShareUpTo100
// also accepts exactly 100.
std::string CheckPercentEntry(double Percent, TvkcPercentRule Rule) {
  switch (Rule) {
    case vprPriceChange:
      return Percent < -100 ? "Значение не может быть меньше -100%." : "";
    case vprShareUpTo100:
      if (Percent > 100) return "Значение поля не должно превышать 100%";
      // The capped share also needs the lower bound, so -5 passes the first test and is refused by
      // the next case.
      [[fallthrough]];
    case vprShare:
      return Percent < 0 ? "Процент не может быть отрицательным!" : "";
  }
  return "";
}
