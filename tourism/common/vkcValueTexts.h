// Texts and checks of the plain tourism value editors: a tourist's age, percentages, calculator
// values, GUIDs typed by hand, dates of birth, comma-separated document numbers and UTC moments.
// The editors of tourism/ui call these; nothing here knows a widget.
#pragma once

#include <string>

#include "runtime/Variant.h"

// "до года" for 0 or less, else the number with its word ("21 года", "5 лет"); empty for no value.
std::string AgeTouristText(const Variant& Value);
// The value of a typed age text: "до года" is 0, any other text the integer before its first blank.
// False (and Value unchanged) when there is no such integer.
bool AgeTouristValueOfText(const std::string& Text, Variant& Value);

// A percentage as shown outside its editor ("5 %"; with Change a plus sign for a rise: "+5 %").
// Empty for no value.
std::string PercentValueText(const Variant& Value, bool Change);

// A calculator value whose text is longer than 15 characters is refused ("Слишком большое значение").
bool CheckCalculatorValue(const Variant& Value, std::string& ErrorText);

// A typed GUID takes one pair of braces; a text that is then no GUID is refused with
// "'%s' - неверное значение GUID". An empty value passes unchanged.
bool CheckGUIDValue(Variant& Value, std::string& ErrorText);
const std::string& GUIDValueHint();

// The date of an editor: inside the allowed range (the range message otherwise, see
// CheckDateInAllowedRange); a date of birth also not after Now ("Дата рождения туриста задана неверно").
bool CheckDateValue(const Variant& Value, std::string& ErrorText);
bool CheckBirthDateValue(const Variant& Value, TDateTime Now, std::string& ErrorText);

// Comma-separated document numbers: the typed text as a packed id list (Null for an empty text);
// false with "Ввод нескольких номеров документов возможен через запятую" for a text that is no list.
bool DocumentNumbersValueOfText(const std::string& Text, Variant& Value, std::string& ErrorText);
// The numbers of a packed list joined with ","; empty for no value.
std::string DocumentNumbersText(const Variant& Value);
const std::string& DocumentNumbersHint();
