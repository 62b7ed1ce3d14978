/*
 * Turns plain editor values into display text and typed text back into values, keeping nothing
 * between calls. The check functions and DocumentNumbersValueOfText answer false with a message in
 * ErrorText, while AgeTouristValueOfText answers false alone. An empty value passes each check, so
 * a required field has to be enforced by the caller. CheckBirthDateValue builds on CheckDateValue,
 * and document numbers pass through the packed id list in both directions.
 */
#include "tourism/common/vkcValueTexts.h"

#include "runtime/pulExceptions.h"
#include "runtime/pulFormat.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcIdLists.h"
#include "tourism/common/vkcPeriodValidation.h"

namespace {

// Shared by AgeTouristText and AgeTouristValueOfText, so the text shown for 0 is recognised when
// it comes back.
constexpr const char* UnderOneYear = "до года";
constexpr const char* NumbersByComma = "Ввод нескольких номеров документов возможен через запятую";

}  // namespace

std::string AgeTouristText(const Variant& Value) {
  if (VarIsEmptyValue(Value)) return {};
  int64_t Age = 0;
  try {
    Age = Value.AsInt64();
  } catch (const std::exception&) {
    // A value that cannot be read as an integer is shown as it stands instead of failing the
    // display.
    return VarToStr(Value);
  }
  if (Age <= 0) return UnderOneYear;
  // The word depends on the last two digits only.
  return std::to_string(Age) + " " + SelectPluralForm(int32_t(Age % 100), "года|лет|лет");
}

bool AgeTouristValueOfText(const std::string& Text, Variant& Value) {
  const std::string T = Trim(Text);
  if (T == UnderOneYear) {
    Value = Variant(0);
    return true;
  }
  // For "5 лет" the blank is at 1 and "5" is converted; a bare "5" has no blank and is refused.
  const size_t Blank = T.find(' ');
  if (Blank == std::string::npos) return false;
  int32_t Age = 0;
  if (!TryStrToInt(T.substr(0, Blank), Age)) return false;
  Value = Variant(Age);
  return true;
}

std::string PercentValueText(const Variant& Value, bool Change) {
  if (VarIsEmptyValue(Value)) return {};
  std::string Sign;
  try {
    // A value that is no number raises here; the exception is dropped and the text goes out
    // without a sign.
    if (Change && Value.AsDouble() > 0) Sign = "+";
  } catch (const std::exception&) {
  }
  return Sign + VarToStr(Value) + " %";
}

bool CheckCalculatorValue(const Variant& Value, std::string& ErrorText) {
  // Counted in characters, not bytes: a value's text is digits, a sign and a separator.
  if (!VarIsEmptyValue(Value) && Utf8Length(VarToStr(Value)) > 15) {
    ErrorText = "Слишком большое значение";
    return false;
  }
  return true;
}

bool CheckGUIDValue(Variant& Value, std::string& ErrorText) {
  if (VarIsEmptyValue(Value)) return true;
  std::string T = Trim(VarToStr(Value));
  std::string Bare;
  for (char C : T)
    if (C != '{' && C != '}') Bare += C;
  T = "{" + Bare + "}";
  // Value is rewritten before the check, so a refused text also comes back in braces. Typed braces
  // were all dropped first: "{{A}" becomes "{A}".
  Value = Variant(T);
  TGUID G;
  if (!TryTextToGUID(T, G)) {
    ErrorText = "'" + T + "' - неверное значение GUID";
    return false;
  }
  return true;
}

const std::string& GUIDValueHint() {
  static const std::string Hint =
      "Глобальный уникальный идентификатор должен быть заполнен в\r\nформате {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}, "
      "где X - цифра\r\nили буква от A-F или a-f";
  return Hint;
}

bool CheckDateValue(const Variant& Value, std::string& ErrorText) {
  ErrorText.clear();
  if (VarIsEmptyValue(Value)) return true;
  TDateTime Date;
  return CheckDateInAllowedRange(ErrorText, Date, Value.AsDateTime());
}

bool CheckBirthDateValue(const Variant& Value, TDateTime Now, std::string& ErrorText) {
  // The range check goes first, so its message wins over the birth date message for a date that
  // breaks both rules.
  if (!CheckDateValue(Value, ErrorText)) return false;
  if (!VarIsEmptyValue(Value) && Value.AsDateTime().Value > Now.Value) {
    ErrorText = "Дата рождения туриста задана неверно";
    return false;
  }
  return true;
}

bool DocumentNumbersValueOfText(const std::string& Text, Variant& Value, std::string& ErrorText) {
  if (Trim(Text).empty()) {
    Value = Variant::Null();
    return true;
  }
  try {
    Value = IdListTextToBlobVariant(Text, false, false);
    // Value is assigned only when the whole list converts; a failed conversion leaves it as it
    // was.
    return true;
  } catch (const std::exception&) {
    ErrorText = NumbersByComma;
    return false;
  }
}

std::string DocumentNumbersText(const Variant& Value) {
  if (VarIsEmptyValue(Value)) return {};
  std::string Text;
  for (int32_t Id : UnpackIds(Value)) Text += (Text.empty() ? "" : ",") + std::to_string(Id);
  return Text;
}

const std::string& DocumentNumbersHint() {
  static const std::string Hint = "Ввод нескольких номеров документов возможен через запятую\r\nНапример, \"1100, 1500, 2000\"";
  return Hint;
}
