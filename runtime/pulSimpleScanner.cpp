#include "runtime/pulSimpleScanner.h"

#include "runtime/pulFormat.h"

namespace {

bool IsLetter(unsigned char C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_' || C >= 0x80; }
bool IsDigit(unsigned char C) { return C >= '0' && C <= '9'; }

const TFormatSettings& ScannerFormat() {
  static const TFormatSettings fs = [] {
    TFormatSettings f = TFormatSettings::Invariant();
    f.DecimalSeparator = '.';
    f.DateSeparator = '-';
    f.TimeSeparator = ':';
    f.ShortDateFormat = "yyyy-mm-dd";
    f.LongTimeFormat = "hh:nn:ss";
    return f;
  }();
  return fs;
}

std::string Fill(const std::string& Pattern, const std::string& Argument) {
  std::string s = Pattern;
  auto p = s.find("%s");
  if (p != std::string::npos) s.replace(p, 2, Argument);
  return s;
}

}  // namespace

bool TryScannerTextToDate(const std::string& Text, TDateTime& Value) {
  if (Text.empty()) return false;
  return TryStrToDateTime(Text, Value, ScannerFormat());
}

TpulSimpleScanner::TpulSimpleScanner(const std::string& Source, bool MinusStartsNumber, bool SkipComments)
    : FSource(Source), FMinusStartsNumber(MinusStartsNumber), FSkipComments(SkipComments) {
  if (FSource.empty()) Error("Отсутствует строка для разбора");
  NextToken();
}

uint8_t TpulSimpleScanner::SaveState(TpulSimpleScannerState& State) const {
  State = FState;
  return FState.Token;
}

void TpulSimpleScanner::Error(const std::string& Message) const {
  size_t end = FSource.find('\n', FState.LineStart);
  std::string line = FSource.substr(FState.LineStart, end == std::string::npos ? std::string::npos : end - FState.LineStart);
  while (!line.empty() && static_cast<unsigned char>(line.back()) <= ' ') line.pop_back();
  if (line.size() > 255) line.resize(255);
  throw EpulSimpleScannerError(Message + ".\r\nСтрока " + std::to_string(FState.Line) + ": '" + line + "'");
}

void TpulSimpleScanner::ErrorFmt(const std::string& Pattern, const std::string& Argument) const {
  Error(Fill(Pattern, Argument));
}

std::string TpulSimpleScanner::GetTokenText() const {
  return FSource.substr(FState.TokenStart, FState.Position - FState.TokenStart);
}

std::string TpulSimpleScanner::GetBlankText() const {
  return FSource.substr(FState.BlankStart, FState.TokenStart - FState.BlankStart);
}

double TpulSimpleScanner::GetTokenFloat() const {
  double v;
  std::string text = GetTokenText();
  if (!TryStrToFloat(text, v, ScannerFormat())) ErrorFmt("Неверное число %s", text);
  return v;
}

TDateTime TpulSimpleScanner::GetTokenDate() const {
  std::string text = GetTokenText();
  TDateTime v;
  if (text.size() < 2 || text.front() != '#' || text.back() != '#' ||
      !TryScannerTextToDate(text.substr(1, text.size() - 2), v))
    ErrorFmt("Неверная дата %s", text);
  return v;
}

uint8_t TpulSimpleScanner::NextToken() {
  for (;;) {
    FState.BlankStart = FState.Position;
    while (FState.Position < FSource.size()) {
      auto c = static_cast<unsigned char>(FSource[FState.Position]);
      if (c == 0 || c > ' ') break;
      ++FState.Position;
      if (c == '\n') {
        ++FState.Line;
        FState.LineStart = FState.Position;
      }
    }
    FState.TokenStart = FState.Position;
    auto c = static_cast<unsigned char>(At(FState.Position));
    if (FState.Position >= FSource.size() || c == 0) {
      FState.Token = sstEOF;
    } else if (c == '\'' || c == '"') {
      ScanString(static_cast<char>(c));
    } else if (c == '#') {
      ScanDate();
    } else if (IsDigit(c) || (c == '-' && FMinusStartsNumber)) {
      ScanNumber();
    } else if (IsLetter(c)) {
      ++FState.Position;
      while (FState.Position < FSource.size()) {
        auto d = static_cast<unsigned char>(FSource[FState.Position]);
        if (!IsLetter(d) && !IsDigit(d) && d != '.' && d != '[' && d != ']') break;
        ++FState.Position;
      }
      FState.Token = sstIdentifier;
    } else if (c == '{') {
      ScanComment();
      if (FSkipComments) continue;
    } else {
      ++FState.Position;
      FState.Token = c;
    }
    return FState.Token;
  }
}

void TpulSimpleScanner::ScanString(char Quote) {
  size_t p = FState.Position + 1;
  for (;;) {
    char c = At(p);
    if (p >= FSource.size() || c == '\n' || c == '\r' || c == '\0') {
      FState.Position = p;
      ErrorFmt("Неверная строковая константа %s", FSource.substr(FState.TokenStart, p - FState.TokenStart));
    }
    ++p;
    if (c == Quote) {
      if (At(p) == Quote && p < FSource.size()) {
        ++p;  // a doubled quote stands for one
        continue;
      }
      break;
    }
  }
  FState.Position = p;
  FState.Token = sstString;
}

void TpulSimpleScanner::ScanDate() {
  size_t close = FSource.find('#', FState.Position + 1);
  if (close == std::string::npos) {
    FState.Position = FSource.size();
    ErrorFmt("Неверная дата %s", FSource.substr(FState.TokenStart));
  }
  FState.Position = close + 1;
  FState.Token = sstDate;
  std::string literal = FSource.substr(FState.TokenStart + 1, close - FState.TokenStart - 1);
  TDateTime v;
  if (!TryScannerTextToDate(literal, v)) ErrorFmt("Неверная дата %s", literal);
}

void TpulSimpleScanner::ScanNumber() {
  size_t p = FState.Position + 1;
  bool isFloat = false;
  for (;;) {
    auto c = static_cast<unsigned char>(At(p));
    if (p >= FSource.size()) break;
    if (IsDigit(c)) {
      ++p;
    } else if (c == '.') {
      isFloat = true;
      ++p;
    } else if (c == 'e' || c == 'E') {
      isFloat = true;
      ++p;
      auto n = static_cast<unsigned char>(At(p));
      if (p < FSource.size() && (n == '+' || n == '-' || IsDigit(n)))
        ++p;
      else
        break;
    } else {
      break;
    }
  }
  FState.Position = p;
  std::string text = GetTokenText();
  if (isFloat) {
    double d;
    if (!TryStrToFloat(text, d, ScannerFormat())) ErrorFmt("Неверное число %s", text);
    FState.Token = sstFloat;
  } else {
    int64_t i;
    if (!TryStrToInt64(text, i)) ErrorFmt("Неверное целое число %s", text);
    FState.Token = sstInteger;
  }
}

void TpulSimpleScanner::ScanComment() {
  size_t close = FSource.find('}', FState.Position + 1);
  if (close == std::string::npos) {
    FState.Position = FSource.size();
    ErrorFmt("Неверный комментарий %s", FSource.substr(FState.TokenStart));
  }
  // Line breaks inside the comment still count.
  for (size_t i = FState.Position; i < close; ++i)
    if (FSource[i] == '\n') {
      ++FState.Line;
      FState.LineStart = i + 1;
    }
  FState.Position = close + 1;
  FState.Token = sstComment;
}
