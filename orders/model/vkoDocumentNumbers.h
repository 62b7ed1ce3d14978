// Document numbers from the operator's templates (date macros and one padding macro that takes the
// document's running number) and the texts by which orders and rooms are named everywhere.
//
//   ApplyDocumentNumberTemplate(ExpandDocumentNumberMacros("%DD%.%MM%.%YY%/%PAD;0;4%", Date), 7)
//   // "05.03.24/0007" for 5 March 2024
#pragma once

#include <cstdint>
#include <string>

#include "runtime/Variant.h"

// The template with "%DD%", "%MM%", "%YYYY%" and "%YY%" filled from the date (a string variant);
// an empty date leaves the macros in place.
Variant ExpandDocumentNumberMacros(const Variant& Template, const Variant& Date);
// The document number: the padding macro replaced by the number (padded on the left to its width),
// or, without a padding macro, the template followed by the number.
Variant ApplyDocumentNumberTemplate(const Variant& Template, const Variant& Number);
// The voucher number of an order sold with a voucher prefix: the number built from the prefix, or,
// before the server gives one (none or 0), "(номер ваучера будет сформирован после сохранения
// заказа)"; empty without a prefix.
std::string VoucherNumberText(const Variant& Prefix, const Variant& Number);
// "%PAD;<char>;<width>%" found in the template with its blanks removed (case matters); empty
// when there is none.
std::string FindPadMacro(const std::string& Template);
bool ParsePadMacro(const std::string& Macro, std::string& PadChar, int32_t& Width);
// Prefix, book number, "/", order number.
std::string FormatOrderNumber(const Variant& BookNumber, const Variant& OrderNumber, const Variant& Prefix);
std::string FormatDesiredRoomText(const Variant& DesiredRoom, const Variant& ItemNumber);
