// Values written into expression texts (filters, key searches), as the expression language reads
// them whatever the locale: quoted texts with doubled quotes, numbers with the invariant format.
#pragma once

#include <string>

#include "runtime/Variant.h"
#include "runtime/pulFormat.h"
#include "runtime/pulSysUtils.h"

inline std::string ExprQuotedText(const std::string& Text) {
  std::string out = "'";
  for (char c : Text) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out + "'";
}

inline std::string ExprNumberText(const Variant& V) {
  switch (V.VarType()) {
    case varSingle: case varDouble: return FloatToStr(V.AsDouble(), TFormatSettings::Invariant());
    case varCurrency: return CurrToStr(V.AsCurrency(), TFormatSettings::Invariant());
    case varString: case varOleStr: return VarToStr(V);
    default: return V.AsString();
  }
}
