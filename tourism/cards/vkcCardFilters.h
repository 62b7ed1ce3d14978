// The filter texts the reference select dialogs give the lookup clones they list: a typed TIN and
// KPP become "TIN like '...' and KPP like '...'" with the typed text as one string literal (its
// apostrophes doubled), so "%" and "_" stay the pattern's wildcards and nothing the user types can
// end the literal and add to the expression.
#pragma once

#include <string>

// Text as a string literal of a dataset filter: between apostrophes, each inner one doubled.
std::string FilterStringLiteral(const std::string& Text);

// "<Field> like '<Pattern>'" for a trimmed, non-empty pattern; "" for an empty one.
std::string LikeFilterTerm(const std::string& Field, const std::string& Pattern);

// The juridical persons' filter of a TIN and a KPP pattern (either may be empty): the terms joined
// with " and "; "" when neither is given.
std::string TinKppFilterText(const std::string& Tin, const std::string& Kpp);
