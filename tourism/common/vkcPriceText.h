// Prices, price changes, penalties, commissions and discounts typed as text into their editors
// ("12,5 руб", "+10", "-5 %"): the text read into a money value packet with the checks of the
// price popups, and the checks of a percentage entered in them. The popups and the editors of the
// user interface call these; the texts are the ones the user sees.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "runtime/Variant.h"

class TpulCustomClientDataSet;

// The text of a price computed from the initial price.
inline constexpr const char* BasePriceText = "(По исходной цене)";

// How a percentage is meant: a change of a price (not below -100 %), a share (penalty: not
// negative), a share of at most 100 % (commission, discount).
enum TvkcPercentRule : uint8_t { vprPriceChange, vprShare, vprShareUpTo100 };

// What the edited editor tells the reader of its text.
struct TvkcPriceTextOptions {
  // The editor's current value: a money value packet as text, or empty.
  Variant CurrentValue;
  bool AddValueVisible = true;      // the absolute change can be chosen
  bool PercentValueVisible = true;  // the percentage can be chosen
  TvkcPercentRule PercentRule = vprPriceChange;
  // The kind (0 none, 1 absolute, 2 change, 3 percent) and currency the editor proposes for a
  // value without a kind; it may also set the popup's choices. Unset: kind 0, no currency.
  std::function<void(int32_t& Kind, Variant& CurrencyId)> GetDefaultKind;
};

// Reads typed text into a money value packet (text form; Null for an empty text or when nothing
// could be read). Blanks lead; "+" or "-" in front make it a change (when a change can be
// chosen); the number uses the format settings' decimal separator and may hold thousand
// separators; a suffix "%" makes it a percentage, any other suffix is a currency's ShortName
// (without regard to case) in Currencies (Id, ShortName, DigitsAfterDecimal). Amounts are rounded
// to the currency's digits. On an error Failed is set and Message holds the text for the user;
// the packet is still built from what could be read. BasePriceText gives the current value back.
// A percentage with a share rule is checked as typed (100,4 % is above 100 %, -0,4 % negative)
// when the editor holds a percentage or nothing.
void ParsePriceText(TpulCustomClientDataSet& Currencies, const TvkcPriceTextOptions& Options, const std::string& Text,
                    Variant& Value, bool& Failed, std::string& Message);

// The message for a percentage entered in a popup, empty when it is allowed: a price change not
// below -100 %, a share not negative, and for vprShareUpTo100 not above 100 %.
std::string CheckPercentEntry(double Percent, TvkcPercentRule Rule);
