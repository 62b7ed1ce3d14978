/*
 * Builds a filter from the inside out: the typed text is trimmed, quoted and put behind its field
 * name, and the terms present are joined.
 */
#include "tourism/cards/vkcCardFilters.h"

#include "runtime/pulStrUtils.h"

std::string FilterStringLiteral(const std::string& Text) {
  std::string Out = "'";
  for (char C : Text) {
    if (C == '\'') Out += '\'';
    Out += C;
  }
  return Out + "'";
}

std::string LikeFilterTerm(const std::string& Field, const std::string& Pattern) {
  const std::string Text = Trim(Pattern);
  return Text.empty() ? std::string() : Field + " like " + FilterStringLiteral(Text);
}

std::string TinKppFilterText(const std::string& Tin, const std::string& Kpp) {
  const std::string A = LikeFilterTerm("TIN", Tin), B = LikeFilterTerm("KPP", Kpp);
  // With one term empty, A + B is simply the other.
  if (A.empty() || B.empty()) return A + B;
  return A + " and " + B;
}
