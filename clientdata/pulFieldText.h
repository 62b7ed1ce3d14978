// The text of a field in a given language, whichever class the field is of.
#pragma once

#include <string>

#include "runtime/pulMultiLanguage.h"

class TField;

// A multi-language field's text in Lang (with the usual fall-backs along the languages), any
// other field's own text; empty without a field. A multi-language field's Value() is its whole
// value (the entry bytes), never a text.
std::string GetFieldTextIn(const TField* Field, TpulLanguageId Lang);
