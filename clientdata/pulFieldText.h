// The text of a field in a given language, whichever class the field is of.
#pragma once

#include <string>

#include "runtime/pulMultiLanguage.h"
#include "runtime/Variant.h"

class TField;

// A multi-language field's text in Lang (with the usual fall-backs along the languages), any
// other field's own text; empty without a field. A multi-language field's Value() is its whole
// value (the entry bytes), never a text.
std::string GetFieldTextIn(const TField* Field, TpulLanguageId Lang);

// The text a value of Field (read from a row that need not be the current one, e.g. a grid
// row's) shows in Lang: a multi-language field's value as its text in Lang, any other field's
// value as its plain text.
std::string GetFieldValueTextIn(const TField* Field, const Variant& Value, TpulLanguageId Lang);

// A field's value as a multi-language value: a multi-language field's whole value, any other
// field's text as the entry of Lang; null without a field or text. For carrying a name on into
// lines and texts that read it in a language later.
Variant GetFieldMLValue(const TField* Field, TpulLanguageId Lang);
