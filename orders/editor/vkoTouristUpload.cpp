#include "orders/editor/vkoTouristUpload.h"

#include <regex>

#include "runtime/pulCodePage.h"
#include "runtime/pulFormat.h"
#include "runtime/pulStrUtils.h"

const char* const TouristTemplateHeader =
    "ФИО (max 3 слова, т.е. 2 пробела. Все на одном языке);Паспортные данные (max 20 символов);Дата рождения (Дата в "
    "формате дд.мм.гггг);Телефон (max 100 символов);Электронная почта (max 100 символов)";

std::string TouristTemplateBytes() { return Utf8ToAnsi(TouristTemplateHeader) + "\r\n"; }

std::string TouristTemplateFileName(int32_t DocNumber) { return "orderbook_data_" + std::to_string(DocNumber) + ".csv"; }

namespace {

std::vector<std::string> SplitColumns(const std::string& Line) {
  std::vector<std::string> Out;
  size_t From = 0;
  while (true) {
    const size_t At = Line.find(';', From);
    Out.push_back(Trim(Line.substr(From, At == std::string::npos ? std::string::npos : At - From)));
    if (At == std::string::npos) break;
    From = At + 1;
  }
  return Out;
}

size_t Characters(const std::string& Utf8) { return Utf8ToWide(Utf8).size(); }

}  // namespace

std::vector<TvkoUploadedTourist> ReadTouristUpload(std::string_view Bytes, std::vector<std::string>& Errors) {
  std::vector<TvkoUploadedTourist> Out;
  Errors.clear();
  const std::string Text = AnsiToUtf8(Bytes);
  static const std::regex DatePattern(R"(^(\d{2})\.(\d{2})\.(\d{4})$)");
  size_t From = 0;
  int Number = 0;
  while (From <= Text.size()) {
    size_t End = Text.find('\n', From);
    if (End == std::string::npos) End = Text.size();
    std::string Line = Text.substr(From, End - From);
    From = End + 1;
    ++Number;
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    if (Trim(Line).empty()) {
      if (End == Text.size()) break;
      continue;
    }
    if (Number == 1 && Line.rfind("ФИО", 0) == 0) continue;  // the template's header
    const auto Columns = SplitColumns(Line);
    auto Fail = [&](const std::string& What) { Errors.push_back("Строка " + std::to_string(Number) + ": " + What); };
    if (Columns.size() > 5) {
      Fail("больше пяти колонок");
      continue;
    }
    TvkoUploadedTourist T;
    T.FullName = Columns[0];
    if (Columns.size() > 1) T.Passport = Columns[1];
    if (Columns.size() > 3) T.Phone = Columns[3];
    if (Columns.size() > 4) T.EMail = Columns[4];
    size_t Words = 0;
    bool InWord = false;
    for (char C : T.FullName) {
      const bool Blank = C == ' ' || C == '\t';
      if (!Blank && !InWord) ++Words;
      InWord = !Blank;
    }
    bool Good = true;
    if (Words == 0 || Words > 3) Fail("ФИО должно состоять из одного, двух или трех слов"), Good = false;
    if (Characters(T.Passport) > 20) Fail("паспортные данные длиннее 20 символов"), Good = false;
    if (Characters(T.Phone) > 100) Fail("телефон длиннее 100 символов"), Good = false;
    if (Characters(T.EMail) > 100) Fail("электронная почта длиннее 100 символов"), Good = false;
    T.BirthDate = Variant::Null();
    if (Columns.size() > 2 && !Columns[2].empty()) {
      std::smatch M;
      TDateTime Date = 0;
      if (!std::regex_match(Columns[2], M, DatePattern) ||
          !TryEncodeDate(std::stoi(M[3]), std::stoi(M[2]), std::stoi(M[1]), Date)) {
        Fail("дата рождения не в формате дд.мм.гггг");
        Good = false;
      } else {
        T.BirthDate = Variant(Date);
      }
    }
    if (Good) Out.push_back(std::move(T));
    if (End == Text.size()) break;
  }
  return Out;
}
