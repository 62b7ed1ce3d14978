// The readable line of one stored history event: the template of its detail code, built from the
// captions of the book's documents, and the texts of its stored parameters put into it in order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Variant.h"

// The template of a detail event; Nested: the text stands as the parent part of another text.
// Codes without a template give the empty text.
std::string FormatHistoryEventText(int32_t Code, bool Nested);
// The display text of one stored parameter value (ParamNo counted from 1).
std::string FormatHistoryParamValue(int32_t Code, const Variant& Value, int32_t ParamNo);

// The text of a description whose parameters do not fit its template.
extern const char* const HistoryParamMismatchText;

// The Category and DetailEvent of a stored Event number.
int32_t HistoryEventCategory(int32_t Event);
int32_t HistoryDetailEvent(int32_t Event);
// The category the grid shows: Category, or for old events (Category 0) the one their number
// stood for (1 changed, 2 removed, 3 annulled, 4 added); 0 when there is none.
int32_t HistoryShownCategory(int32_t Event);

// One parameter of an event as stored: ParamValue, or the multi-language value's text when the
// parameter is a multi-language one (IsML).
struct TvkoHistoryParamText {
  Variant Value;        // ParamValue as stored (Null when unset)
  std::string Text;     // the multi-language value's text when IsML
  bool IsML = false;
  int32_t ParamNo = 0;  // 0: its position
};
// The description of an event from its number and its parameter rows in their order. Params'
// texts are the stored values; the value formatter is applied here to the plain ones. The result
// is cut to 500 characters.
std::string FormatHistoryDescription(int32_t Event, const std::vector<TvkoHistoryParamText>& Params);

// The platform's Format over a run-time list of text arguments (up to ten); raises as Format does
// when a specifier does not fit its argument or the arguments run out.
std::string FormatWithTexts(const std::string& Pattern, const std::vector<std::string>& Args);
