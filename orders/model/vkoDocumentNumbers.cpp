/*
 * Builds document, voucher, order and room texts out of templates and variant values. A template
 * passes through two independent steps: the date macros are filled first, then the running number
 * is put in place of the padding macro or appended to the end. Macro search works on a copy of the
 * template without blanks, and a table of byte positions leads each match back to the template as
 * written. The functions keep no shared state, so they depend on their arguments alone.
 */
#include "orders/model/vkoDocumentNumbers.h"

#include <vector>

#include "runtime/pulFormat.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"

namespace {

void ReplaceAll(std::string& Text, const std::string& What, const std::string& With) {
  // The search resumes behind the inserted text, so a replacement that holds What itself is not
  // replaced again and the loop ends.
  for (size_t Pos = Text.find(What); Pos != std::string::npos; Pos = Text.find(What, Pos + With.size()))
    Text.replace(Pos, What.size(), With);
}

std::string TwoDigits(int Value) { return (Value < 10 ? "0" : "") + std::to_string(Value); }

// Reads the length from the high bits of the lead byte: 0xD0 gives 2, 0xE2 gives 3. A byte that
// cannot start a character counts as 1.
size_t Utf8CharLength(unsigned char Lead) {
  if (Lead < 0x80) return 1;
  if ((Lead & 0xE0) == 0xC0) return 2;
  if ((Lead & 0xF0) == 0xE0) return 3;
  if ((Lead & 0xF8) == 0xF0) return 4;
  return 1;
}

// The template without blanks, and for each of its bytes the position it had in the template.
void StripBlanks(const std::string& Template, std::string& Stripped, std::vector<size_t>& Positions) {
  for (size_t I = 0; I < Template.size(); ++I)
    if (Template[I] != ' ') {
      Stripped += Template[I];
      Positions.push_back(I);
    }
}

}  // namespace

Variant ExpandDocumentNumberMacros(const Variant& Template, const Variant& Date) {
  std::string Text = VarToStr(Template);
  if (!VarIsEmptyValue(Date) && !Text.empty() && Text.find('%') != std::string::npos) {
    int Year, Month, Day;
    DecodeDate(Date.AsDateTime(), Year, Month, Day);
    const std::string YearText = std::to_string(Year);
    ReplaceAll(Text, "%DD%", TwoDigits(Day));
    ReplaceAll(Text, "%MM%", TwoDigits(Month));
    ReplaceAll(Text, "%YYYY%", YearText);
    // Takes the third and fourth digits, so 2024 gives "24"; a year of one or two digits gives an
    // empty text.
    ReplaceAll(Text, "%YY%", YearText.size() > 2 ? YearText.substr(2, 2) : std::string());
  }
  return Variant(Text);
}

std::string FindPadMacro(const std::string& Template) {
  std::string Stripped;
  std::vector<size_t> Positions;
  StripBlanks(Template, Stripped, Positions);
  const size_t Start = Stripped.find("%PAD");
  if (Start == std::string::npos) return {};
  // The first "%" after the start closes the macro. Its inner form is not checked here but in
  // ParsePadMacro.
  const size_t End = Stripped.find('%', Start + 1);
  if (End == std::string::npos) return {};
  return Stripped.substr(Start, End - Start + 1);
}

bool ParsePadMacro(const std::string& Macro, std::string& PadChar, int32_t& Width) {
  const size_t First = Macro.find(';');
  if (First == std::string::npos || First + 1 >= Macro.size()) return false;
  // The pad character is cut by its UTF-8 length, so a Cyrillic letter stays whole.
  PadChar = Macro.substr(First + 1, Utf8CharLength(static_cast<unsigned char>(Macro[First + 1])));
  // The search starts at the pad character: a pad character ";" is taken for the second separator.
  const size_t Second = Macro.find(';', First + 1);
  // This bound also keeps the unsigned length below from wrapping. In "%PAD;0;4%" Second is 6 and
  // the size is 9, so one byte, "4", is read and the closing "%" is left out.
  if (Second == std::string::npos || Macro.size() < Second + 2) return false;
  const std::string WidthText = Macro.substr(Second + 1, Macro.size() - 1 - (Second + 1));
  return TryStrToInt(WidthText, Width);
}

std::string VoucherNumberText(const Variant& Prefix, const Variant& Number) {
  if (VarIsEmptyValue(Prefix) || VarToStr(Prefix).empty()) return {};
  if (VarIsEmptyValue(Number) || VarToIntDef(Number, 0) == 0) return "(номер ваучера будет сформирован после сохранения заказа)";
  return VarToStr(ApplyDocumentNumberTemplate(Prefix, Number));
}

Variant ApplyDocumentNumberTemplate(const Variant& Template, const Variant& Number) {
  const std::string TemplateText = VarToStr(Template), NumberText = VarToStr(Number);
  const std::string Macro = FindPadMacro(TemplateText);
  if (Macro.empty()) return Variant(TemplateText + NumberText);
  std::string PadChar;
  int32_t Width = 0;
  std::string Value = NumberText;
  // Width counts characters, not bytes. Number 7 with width 4 gets three pads, "0007"; 12345 is
  // never cut. A macro that does not parse is still replaced, by the bare number.
  if (ParsePadMacro(Macro, PadChar, Width) && Utf8Length(NumberText) < Width) {
    Value.clear();
    for (int32_t I = Utf8Length(NumberText); I < Width; ++I) Value += PadChar;
    Value += NumberText;
  }
  // The macro is replaced where it stands in the template as written, blanks and all.
  std::string Stripped;
  std::vector<size_t> Positions;
  StripBlanks(TemplateText, Stripped, Positions);
  std::vector<std::pair<size_t, size_t>> Spans;
  for (size_t Pos = Stripped.find(Macro); Pos != std::string::npos; Pos = Stripped.find(Macro, Pos + Macro.size()))
    Spans.emplace_back(Positions[Pos], Positions[Pos + Macro.size() - 1] + 1);
  std::string Result = TemplateText;
  // Going from the last span to the first keeps the earlier offsets valid while the text changes
  // length.
  for (auto It = Spans.rbegin(); It != Spans.rend(); ++It) Result.replace(It->first, It->second - It->first, Value);
  return Variant(Result);
}

std::string FormatOrderNumber(const Variant& BookNumber, const Variant& OrderNumber, const Variant& Prefix) {
  return VarToStr(Prefix) + VarToStr(BookNumber) + "/" + VarToStr(OrderNumber);
}

std::string FormatDesiredRoomText(const Variant& DesiredRoom, const Variant& ItemNumber) {
  if (!VarIsEmptyValue(DesiredRoom)) return VarToStr(DesiredRoom) + " (желательно)";
  return "(#" + VarToStr(ItemNumber) + ")";
}
