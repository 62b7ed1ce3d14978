/*
 * Turns the bytes of a filled template into tourist rows and checks birth dates typed in it.
 * ReadTouristFile decodes the text, splits it into lines and fields, tidies the blanks and
 * shortens long values, noting in flags what it met; Warning puts these flags into words. A wrong
 * birth date does not stop the reading, since TouristBirthDateError judges it separately.
 */
#include "orders/editor/vkoTouristUpload.h"

#include <algorithm>
#include <regex>

#include "runtime/pulCodePage.h"
#include "runtime/pulFormat.h"
#include "runtime/pulStrUtils.h"

const char* const TouristTemplateHeader =
    "ФИО (max 3 слова, т.е. 2 пробела. Все на одном языке);Паспортные данные (max 20 символов);Дата рождения (Дата в "
    "формате дд.мм.гггг);Телефон (max 100 символов);Электронная почта (max 100 символов)";

std::string TouristTemplateBytes() { return Utf8ToAnsi(TouristTemplateHeader) + "\r\n"; }

std::string TouristTemplateFileName(int32_t DocNumber) { return "orderbook_data_" + std::to_string(DocNumber) + ".csv"; }

std::string TvkoTouristFile::Warning() const {
  std::string Text;
  if (TooLong) Text += "\nПревышена длина некоторых полей. Данные обрезаны.";
  if (TooManyColumns) Text += "\nКоличество столбцов в шаблоне не должно превышать 5.";
  if (LongName) Text += "\nФИО содержит более 3 слов. Данные будут обрезаны.";
  return Text;
}

namespace {

// The fields of a line: no quoting; a ";" at the end opens no empty last field.
std::vector<std::string> SplitFields(const std::string& Line) {
  std::vector<std::string> Out;
  size_t From = 0;
  while (From < Line.size()) {
    const size_t At = Line.find(';', From);
    if (At == std::string::npos) {
      Out.push_back(Line.substr(From));
      break;
    }
    Out.push_back(Line.substr(From, At - From));
    From = At + 1;
  }
  // Two adjacent separators give an empty field; so does a line that starts with one.
  return Out;
}

// Every run of blanks becomes one blank (the ends are kept).
std::string SingleBlanks(const std::string& Field) {
  std::string Out;
  for (char C : Field)
    if (C != ' ' || Out.empty() || Out.back() != ' ') Out += C;
  return Out;
}

// The first Max characters; Cut tells that more were there.
std::string Cut(const std::string& Utf8, size_t Max, bool& CutOff) {
  const std::u16string Wide = Utf8ToWide(Utf8);
  if (Wide.size() <= Max) return Utf8;
  CutOff = true;
  return WideToUtf8(Wide.substr(0, Max));
}

}  // namespace

TvkoTouristFile ReadTouristFile(std::string_view Bytes) {
  TvkoTouristFile File;
  const std::string Text = AnsiToUtf8(Bytes);
  static const size_t Kept[5] = {120, 20, 10, 100, 100};
  size_t From = 0;
  bool Header = true;
  while (From < Text.size()) {
    size_t End = Text.find_first_of("\r\n", From);
    if (End == std::string::npos) End = Text.size();
    const std::string Line = Text.substr(From, End - From);
    // CR LF is stepped over as one break; at the end of the text From passes the size and the loop
    // ends.
    From = End + (End + 1 < Text.size() && Text[End] == '\r' && Text[End + 1] == '\n' ? 2 : 1);
    if (Header) {
      Header = false;
      continue;
    }
    std::vector<std::string> Fields = SplitFields(Line);
    bool Blank = true;
    for (std::string& F : Fields) {
      F = SingleBlanks(F);
      if (!Trim(F).empty()) Blank = false;
    }
    // Skipped before the column check, so a line of separators alone raises no warning.
    if (Blank) continue;
    if (Fields.size() > 5) File.TooManyColumns = true;
    // Short lines get empty fields here, which keeps the five indexes below valid; columns past
    // the fifth are dropped.
    Fields.resize(5);
    // Runs of blanks are already single, so "A B C" has two and passes, while "A B C D" has three
    // and sets the flag.
    if (std::count(Fields[0].begin(), Fields[0].end(), ' ') > 2) File.LongName = true;
    TvkoUploadedTourist T;
    T.RowId = static_cast<int32_t>(File.Rows.size()) + 1;
    std::string* Into[5] = {&T.FullName, &T.PassportData, &T.BirthDate, &T.Phone, &T.EMail};
    for (size_t I = 0; I < 5; ++I) *Into[I] = Cut(Fields[I], Kept[I], File.TooLong);
    File.Rows.push_back(std::move(T));
  }
  return File;
}

bool TouristBirthDate(const std::string& Text, TDateTime& Date) {
  static const std::regex Pattern(R"(^(\d{2})\.(\d{2})\.(\d{4})$)");
  std::smatch M;
  // The pattern admits only digits, so stoi cannot fail; 31.02.2020 matches it and is refused by
  // TryEncodeDate.
  return std::regex_match(Text, M, Pattern) && TryEncodeDate(std::stoi(M[3]), std::stoi(M[2]), std::stoi(M[1]), Date);
}

std::string TouristBirthDateError(const std::string& Text, TDateTime Now) {
  if (Text.empty()) return {};
  static const std::regex Pattern(R"(^(\d{2})\.(\d{2})\.(\d{4})$)");
  if (!std::regex_match(Text, Pattern)) return " Неправильный формат даты рождения. Введите дату в формате дд.мм.гггг.";
  TDateTime Date;
  if (!TouristBirthDate(Text, Date)) return " Дата " + Text + " не существует";
  // The typed date is midnight, so today's date is accepted.
  if (Date.Value > Now.Value) return " Дата рождения туриста задана неверно.";
  return {};
}
