/*
 * Writes whole numbers and currency amounts as words, and amounts as digits with currency names. A
 * call finds the word records for its language, splits the amount into whole and minor units, and
 * spells the number in groups of three digits, each followed by its scale name. The word tables
 * and the two hooks are shared by all threads under one mutex. Published tables are never changed:
 * a setter swaps in a new one, and running calls keep the one they hold. When a record is missing,
 * a hook may supply it before the call raises an exception.
 */
#include "runtime/pulInWords.h"

#include "runtime/pulExceptions.h"
#include "runtime/pulFormat.h"

#include <mutex>

namespace {

using G = TpulGrammaticalGender;

TpulWordForms Same(const char* W) { return {W, W, W}; }

// Each word triple in Units, Tens and Hundreds is indexed by gender, but a triple in ScaleNames is
// indexed by the result of PluralFormOf.
TpulNumberWords MakeRussian() {
  TpulNumberWords w;
  w.Language = LanguageCodeToId("RU");
  const char* units[20] = {"ноль",       "один",        "два",        "три",          "четыре",
                           "пять",       "шесть",       "семь",       "восемь",       "девять",
                           "десять",     "одиннадцать", "двенадцать", "тринадцать",   "четырнадцать",
                           "пятнадцать", "шестнадцать", "семнадцать", "восемнадцать", "девятнадцать"};
  for (int i = 0; i < 20; ++i) w.Units[i] = Same(units[i]);
  // These two must follow the loop, which fills all three forms with the same word. Only one and
  // two change with gender here.
  w.Units[1] = {"один", "одна", "одно"};
  w.Units[2] = {"два", "две", "два"};
  const char* tens[10] = {"", "", "двадцать", "тридцать", "сорок", "пятьдесят", "шестьдесят", "семьдесят",
                          "восемьдесят", "девяносто"};
  const char* hundreds[10] = {"", "сто", "двести", "триста", "четыреста", "пятьсот", "шестьсот", "семьсот",
                              "восемьсот", "девятьсот"};
  // Tens 0 and 1 and Hundreds 0 stay empty because ThreeDigitsToWords never asks for them: numbers
  // below 20 come whole from Units.
  for (int i = 2; i < 10; ++i) w.Tens[i] = Same(tens[i]);
  for (int i = 1; i < 10; ++i) w.Hundreds[i] = Same(hundreds[i]);
  // Thousands are feminine, whatever the gender of the counted thing: 2000 reads "две тысячи", but
  // 2000000 reads "два миллиона".
  w.ScaleGenders = {G::Female, G::Male, G::Male, G::Male};
  w.ScaleNames = {TpulWordForms{"тысяча", "тысячи", "тысяч"}, TpulWordForms{"миллион", "миллиона", "миллионов"},
                  TpulWordForms{"миллиард", "миллиарда", "миллиардов"},
                  TpulWordForms{"триллион", "триллиона", "триллионов"}};
  w.Minus = "минус";
  return w;
}

TpulNumberWords MakeEnglish() {
  TpulNumberWords w;
  w.Language = LanguageCodeToId("EN");
  const char* units[20] = {"zero",    "one",     "two",       "three",    "four",     "five",    "six",
                           "seven",   "eight",   "nine",      "ten",      "eleven",   "twelve",  "thirteen",
                           "fourteen", "fifteen", "sixteen",  "seventeen", "eighteen", "nineteen"};
  for (int i = 0; i < 20; ++i) w.Units[i] = Same(units[i]);
  const char* tens[10] = {"", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"};
  const char* hundreds[10] = {"",             "one hundred",   "two hundred",   "three hundred", "four hundred",
                              "five hundred", "six hundred",   "seven hundred", "eight hundred", "nine hundred"};
  for (int i = 2; i < 10; ++i) w.Tens[i] = Same(tens[i]);
  for (int i = 1; i < 10; ++i) w.Hundreds[i] = Same(hundreds[i]);
  w.ScaleGenders = {G::Male, G::Male, G::Male, G::Male};
  // The three forms are equal, so the plural index makes no difference to English scale names.
  w.ScaleNames = {Same("thousand"), Same("million"), Same("billion"), Same("trillion")};
  w.Minus = "minus";
  return w;
}

// Copies the first form into empty second and third ones, so a record may give one word where
// gender does not matter. An empty first form stays empty. Scale names are not filled this way, so
// they need all three plural forms.
template <size_t N>
void FillGenders(std::array<TpulWordForms, N>& Words) {
  for (auto& f : Words)
    for (int g = 1; g < 3; ++g)
      if (f[g].empty()) f[g] = f[0];
}

// Lock guards the two table pointers and the two hooks, not the tables, which are constant once
// published. Number words start with Russian and English; currency words start empty, so each
// currency lookup misses until a table is set. The constructor must not call anything that uses
// InWordsState, because the static object is still being built.
struct TInWordsState {
  std::mutex Lock;
  std::shared_ptr<const TpulNumberWordsTable> Numbers;
  std::shared_ptr<const TpulCurrencyWordsTable> Currencies = std::make_shared<TpulCurrencyWordsTable>();
  TpulNumberWordsMissingHook OnNumberWordsMissing;
  TpulCurrencyWordsMissingHook OnCurrencyWordsMissing;
  TInWordsState() {
    TpulNumberWordsTable builtIn;
    AddNumberWords(builtIn, RussianNumberWords());
    AddNumberWords(builtIn, EnglishNumberWords());
    Numbers = std::make_shared<const TpulNumberWordsTable>(std::move(builtIn));
  }
};

TInWordsState& InWordsState() {
  static TInWordsState state;
  return state;
}

// Only the pointer is copied under the lock. The caller's copy keeps the table alive if another
// thread replaces it meanwhile.
std::shared_ptr<const TpulNumberWordsTable> CurrentNumbers() {
  auto& s = InWordsState();
  std::lock_guard guard(s.Lock);
  return s.Numbers;
}

std::shared_ptr<const TpulCurrencyWordsTable> CurrentCurrencies() {
  auto& s = InWordsState();
  std::lock_guard guard(s.Lock);
  return s.Currencies;
}

// Changes ASCII letters only, which lets FindRecord compare codes without regard to case.
std::string UpperCode(TpulLanguageId Id) {
  std::string c = LanguageIdToCode(Id);
  for (auto& ch : c)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return c;
}

// The same code wins at once; otherwise the first record agreeing in the first two letters, or a
// later one of those whose code is exactly two letters.
template <class T, class Filter>
const T* FindRecord(const std::vector<T>& Table, TpulLanguageId Language, Filter&& Accept) {
  const std::string code = UpperCode(Language);
  const T* found = nullptr;
  for (const T& r : Table) {
    // The filter comes before the language test, so an exact language match for another currency
    // cannot win.
    if (!Accept(r)) continue;
    const std::string rc = UpperCode(r.Language);
    if (rc == code) return &r;
    if (rc.size() >= 2 && code.size() >= 2 && rc.compare(0, 2, code, 0, 2) == 0) {
      // For "ENG" and the records "ENU", "EN", the first is kept and then replaced by "EN". Among
      // several two-letter records the last one wins, whereas an exact match returns the first.
      // The result points into Table and is valid only as long as Table is.
      if (!found || rc.size() == 2) found = &r;
    }
  }
  return found;
}

// A comparison that raises Exception counts as no match, so one record with an incomparable
// identifier does not end the search.
bool SameCurrency(const Variant& A, const Variant& B) {
  try {
    return A == B;
  } catch (const Exception&) {
    return false;
  }
}

// Words points into the returned table, so the caller must hold the returned pointer for as long
// as it uses Words.
std::shared_ptr<const TpulNumberWordsTable> GetNumberWords(TpulLanguageId Language, const TpulNumberWords*& Words) {
  auto table = CurrentNumbers();
  Words = FindRecord(*table, Language, [](const TpulNumberWords&) { return true; });
  if (!Words) {
    // The accessor returns a copy and releases the lock, so the hook runs unlocked and may call
    // SetNumberWords, which takes the same non-recursive mutex. Threads that miss at the same time
    // can run the hook concurrently.
    const TpulNumberWordsMissingHook hook = ::OnNumberWordsMissing();
    if (hook) {
      hook(Language);
      // The table must be fetched again: what the hook has published is in a new table, not in the
      // one already held.
      table = CurrentNumbers();
      Words = FindRecord(*table, Language, [](const TpulNumberWords&) { return true; });
    }
  }
  if (!Words) throw Exception("Наименования чисел для языка '" + LanguageIdToCode(Language) + "' не найдены");
  return table;
}

// Works as GetNumberWords does, but a record must match both currency and language. The hook gets
// both, and the returned pointer again owns what Words points to.
std::shared_ptr<const TpulCurrencyWordsTable> GetCurrencyWords(const Variant& Currency, TpulLanguageId Language,
                                                               const TpulCurrencyWords*& Words) {
  auto accept = [&](const TpulCurrencyWords& r) { return SameCurrency(r.Currency, Currency); };
  auto table = CurrentCurrencies();
  Words = FindRecord(*table, Language, accept);
  if (!Words) {
    const TpulCurrencyWordsMissingHook hook = ::OnCurrencyWordsMissing();
    if (hook) {
      hook(Currency, Language);
      table = CurrentCurrencies();
      Words = FindRecord(*table, Language, accept);
    }
  }
  if (!Words)
    throw Exception("Наименования валютных единиц валюты '" + VarToStr(Currency) + "' для языка '" +
                    LanguageIdToCode(Language) + "' не найдены");
  return table;
}

const std::string& Form(const TpulWordForms& F, G Gender) { return F[static_cast<size_t>(Gender)]; }

// Spells 0 to 999; other values give an empty text. 342 takes Hundreds[3], then calls itself with
// 42, which takes Tens[4] and Units[2]: "триста сорок два". Zero remainders are skipped, so 100 is
// "сто" without "ноль", while N = 0 itself gives the zero word.
std::string ThreeDigitsToWords(const TpulNumberWords& W, int N, G Gender) {
  if (N < 0 || N > 999) return {};
  if (N < 20) return Form(W.Units[N], Gender);
  if (N < 100) {
    std::string r = Form(W.Tens[N / 10], Gender);
    if (N % 10) r += " " + Form(W.Units[N % 10], Gender);
    return r;
  }
  std::string r = Form(W.Hundreds[N / 100], Gender);
  if (N % 100) r += " " + ThreeDigitsToWords(W, N % 100, Gender);
  return r;
}

constexpr uint64_t MaxInWords = 999999999999999ull;

// Works from trillions down to thousands, then spells the rest in the caller's gender. 2001005
// gives group 2 "два миллиона", leaves 1005, gives group 1 "одна тысяча", and ends with "пять".
// Original serves only the error text.
std::string MagnitudeToWords(const TpulNumberWords& W, G Gender, uint64_t Number, int64_t Original) {
  std::string result;
  auto append = [&](int scale, uint64_t group) {
    // Scale -1 marks the last group, which has no scale name and takes its gender from the counted
    // thing.
    const G gender = scale >= 0 ? W.ScaleGenders[scale] : Gender;
    std::string words = ThreeDigitsToWords(W, static_cast<int>(group), gender);
    if (words.empty()) return;
    if (!result.empty()) result += " ";
    result += words;
    if (scale >= 0) result += " " + W.ScaleNames[scale][PluralFormOf(static_cast<int64_t>(group))];
  };
  static const uint64_t scales[4] = {1000ull, 1000000ull, 1000000000ull, 1000000000000ull};
  for (int scale = 3; scale >= 0; --scale) {
    // A group of zero is passed over, so 1000005 has no words for thousands.
    if (Number >= scales[scale]) {
      uint64_t group = Number / scales[scale];
      // Only the trillions group can exceed 999, because each later remainder is below 1000 times
      // its scale.
      if (group > 999)
        throw Exception("Число " + std::to_string(Original) +
                        " слишком велико для преобразования в число прописью. Максимально возможное число - " +
                        std::to_string(MaxInWords));
      append(scale, group);
      Number %= scales[scale];
      // Stops here so that 5000 does not end in "ноль". A Number of 0 never enters this branch and
      // reaches the last append, which writes the zero word.
      if (Number == 0) return result;
    }
  }
  append(-1, Number);
  return result;
}

std::string MinusWord(const TpulNumberWords& W) { return W.Minus.empty() ? "-" : W.Minus; }

// Subtracting in unsigned arithmetic also covers the lowest int64_t value, whose negation would
// overflow as a signed number.
uint64_t Magnitude(int64_t N) { return N < 0 ? 0 - static_cast<uint64_t>(N) : static_cast<uint64_t>(N); }

// The plural form depends only on the last two digits, so the remainder by 1000 gives the same
// answer and always fits the signed type: 1000021 is judged as 21.
int PluralOfMagnitude(uint64_t N) { return PluralFormOf(static_cast<int64_t>(N % 1000)); }

// Splits the magnitude of an amount into whole units and minor units of Digits digits, rounding
// half away from zero first, so that 10.999 with two digits gives 11 and 0, never 10 and 100.
void SplitAmount(::Currency Amount, int Digits, uint64_t& Whole, uint64_t& Minor) {
  const uint64_t raw = Magnitude(Amount.Value); // ten-thousandths
  // Without minor digits the fraction is dropped, not rounded: 1.99 gives 1.
  if (Digits <= 0) {
    Whole = raw / 10000;
    Minor = 0;
    return;
  }
  // The stored value has four decimals, so nothing needs rounding here; further digits are zeros.
  // 1.2345 with six digits gives 1 and 2345 * 100 = 234500.
  if (Digits >= 4) {
    uint64_t scale = 1;
    for (int i = 4; i < Digits; ++i) scale *= 10;
    Whole = raw / 10000;
    Minor = raw % 10000 * scale;
    return;
  }
  uint64_t step = 1;
  for (int i = Digits; i < 4; ++i) step *= 10;
  // For 10.999 with two digits, raw is 109990 and step is 100, so units is (109990 + 50) / 100 =
  // 1100, which splits into 11 and 0.
  const uint64_t units = (raw + step / 2) / step; // in minor units
  uint64_t per = 1;
  for (int i = 0; i < Digits; ++i) per *= 10;
  Whole = units / per;
  Minor = units % per;
}

// Adds leading zeros up to Width, so 5 in two places is "05"; a longer number is not cut.
std::string Pad(uint64_t V, int Width) {
  std::string s = std::to_string(V);
  while (static_cast<int>(s.size()) < Width) s.insert(s.begin(), '0');
  return s;
}

std::string GroupThousands(uint64_t V, char Separator) {
  std::string digits = std::to_string(V), out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A separator goes before a digit when the count of digits from it to the end is a multiple of
    // three: in 1234567 that is before 2 and before 5. A zero Separator turns grouping off.
    if (i > 0 && (digits.size() - i) % 3 == 0 && Separator) out += Separator;
    out += digits[i];
  }
  return out;
}

} // namespace

// Returns the index into a triple of names: 0 as for 1, 1 as for 2 to 4, 2 as for 5 and more. Zero
// and negative counts give 2.
int PluralFormOf(int64_t Count) {
  if (Count < 0) return 2;
  const int64_t last2 = Count % 100, last = Count % 10;
  // Must come before the last-digit tests, since 11 to 14 end in 1 to 4: 12 and 112 give 2, but 22
  // gives 1.
  if (last2 >= 11 && last2 <= 14) return 2;
  if (last == 1) return 0;
  if (last >= 2 && last <= 4) return 1;
  return 2;
}

// Appends a completed copy to the caller's own table and leaves Words unchanged. Lookups see it
// only after SetNumberWords. Records pushed into a table directly do not get their empty gender
// forms filled.
void AddNumberWords(TpulNumberWordsTable& Table, const TpulNumberWords& Words) {
  TpulNumberWords copy = Words;
  FillGenders(copy.Units);
  FillGenders(copy.Tens);
  FillGenders(copy.Hundreds);
  Table.push_back(std::move(copy));
}

// Replaces the whole table, the built-in languages included, so a caller who wants to keep those
// must add them to Table.
void SetNumberWords(TpulNumberWordsTable Table) {
  auto fresh = std::make_shared<const TpulNumberWordsTable>(std::move(Table));
  auto& s = InWordsState();
  // The guard is declared after fresh and so is released first; the old table, if this was its
  // last owner, is freed outside the lock.
  std::lock_guard guard(s.Lock);
  s.Numbers.swap(fresh);
}

void AddCurrencyWords(TpulCurrencyWordsTable& Table, const TpulCurrencyWords& Words) {
  if (Words.MinorDigits > 9)
    throw EpulError("Валюта '" + VarToStr(Words.Currency) + "': недопустимое число знаков дробной части " +
                    std::to_string(Words.MinorDigits));
  Table.push_back(Words);
}

void SetCurrencyWords(TpulCurrencyWordsTable Table) {
  auto fresh = std::make_shared<const TpulCurrencyWordsTable>(std::move(Table));
  auto& s = InWordsState();
  std::lock_guard guard(s.Lock);
  s.Currencies.swap(fresh);
}

// Only looks in the current table: it neither calls the hook nor raises when nothing is found.
bool HasCurrencyWords(const Variant& Currency, TpulLanguageId Language) {
  auto table = CurrentCurrencies();
  return FindRecord(*table, Language, [&](const TpulCurrencyWords& r) { return SameCurrency(r.Currency, Currency); }) !=
         nullptr;
}

const TpulNumberWords& RussianNumberWords() {
  static const TpulNumberWords words = MakeRussian();
  return words;
}

const TpulNumberWords& EnglishNumberWords() {
  static const TpulNumberWords words = MakeEnglish();
  return words;
}

TpulNumberWordsMissingHook OnNumberWordsMissing() {
  auto& s = InWordsState();
  std::lock_guard guard(s.Lock);
  return s.OnNumberWordsMissing;
}

TpulCurrencyWordsMissingHook OnCurrencyWordsMissing() {
  auto& s = InWordsState();
  std::lock_guard guard(s.Lock);
  return s.OnCurrencyWordsMissing;
}

// An empty Hook switches the call off; lookups test for that before calling.
void SetOnNumberWordsMissing(TpulNumberWordsMissingHook Hook) {
  auto& s = InWordsState();
  std::lock_guard guard(s.Lock);
  s.OnNumberWordsMissing = std::move(Hook);
}

void SetOnCurrencyWordsMissing(TpulCurrencyWordsMissingHook Hook) {
  auto& s = InWordsState();
  std::lock_guard guard(s.Lock);
  s.OnCurrencyWordsMissing = std::move(Hook);
}

TpulCurrencyWords CurrencyWordsFromReference(const Variant& Id, int DisplayDigitsAfterDecimal, const std::string& Lang,
                                             int CoinGender, const std::string& Coin_1, const std::string& Coin_2_4,
                                             const std::string& Coin_5_9, int SmallcoinGender,
                                             const std::string& Smallcoin_1, const std::string& Smallcoin_2_4,
                                             const std::string& Smallcoin_5_9) {
  // Maps the stored values 1 to 3 onto the form indexes 0 to 2. The range check matters because
  // the result later indexes a triple without another check.
  auto gender = [&](int Stored, const char* Field) {
    if (Stored < 1 || Stored > 3)
      throw EpulError("Валюта '" + VarToStr(Id) + "': недопустимое значение " + Field + " " + std::to_string(Stored));
    return static_cast<G>(Stored - 1);
  };
  // Checked before the cast to uint8_t below, which would turn 256 into 0.
  if (DisplayDigitsAfterDecimal < 0 || DisplayDigitsAfterDecimal > 9)
    throw EpulError("Валюта '" + VarToStr(Id) + "': недопустимое значение DisplayDigitsAfterDecimal " +
                    std::to_string(DisplayDigitsAfterDecimal));
  if (Lang.empty() || Lang.size() > 3) throw EpulError("Валюта '" + VarToStr(Id) + "': недопустимый язык '" + Lang + "'");
  TpulCurrencyWords w;
  w.Currency = Id;
  w.Language = LanguageCodeToId(Lang);
  w.MinorDigits = static_cast<uint8_t>(DisplayDigitsAfterDecimal);
  w.MajorGender = gender(CoinGender, "CoinGender");
  w.MajorNames = {Coin_1, Coin_2_4, Coin_5_9};
  // The stored coin gender is checked only when the currency has minor digits, so other currencies
  // may hold any value there.
  w.MinorGender = w.MinorDigits > 0 ? gender(SmallcoinGender, "SmallcoinGender") : G::Male;
  w.MinorNames = {Smallcoin_1, Smallcoin_2_4, Smallcoin_5_9};
  return w;
}

std::string NumberToWords(TpulLanguageId Language, TpulGrammaticalGender Gender, int64_t Number) {
  const TpulNumberWords* w;
  // keep looks unused but owns the table that w points into; dropping it could leave w dangling if
  // another thread sets a new table.
  auto keep = GetNumberWords(Language, w);
  std::string words = MagnitudeToWords(*w, Gender, Magnitude(Number), Number);
  return Number < 0 ? MinusWord(*w) + " " + words : words;
}

// Currency as a parameter name hides the type, hence ::Currency. With two minor digits, 21.5 gives
// 21 and 50, so the major name takes form 0 and the minor name form 2. Each unit is spelled in its
// own gender.
std::string CurrencyAmountToWords(const Variant& Currency, TpulLanguageId Language, TpulSmallCoinMode SmallCoinMode,
                                  ::Currency Amount) {
  const TpulCurrencyWords* c;
  auto keepC = GetCurrencyWords(Currency, Language, c);
  const TpulNumberWords* w;
  auto keepW = GetNumberWords(Language, w);
  const bool minor = SmallCoinMode != scHide && c->MinorDigits > 0;
  uint64_t whole, part;
  SplitAmount(Amount, minor ? c->MinorDigits : 0, whole, part); // without minor units: truncated
  std::string result =
      MagnitudeToWords(*w, c->MajorGender, whole, static_cast<int64_t>(whole)) + " " + c->MajorNames[PluralOfMagnitude(whole)];
  if (minor) {
    // Digits are padded to the currency's width, so five coins of two digits read "05"; in words a
    // zero part is still spelled out.
    std::string text = SmallCoinMode == scInNumbers ? Pad(part, c->MinorDigits)
                                                    : MagnitudeToWords(*w, c->MinorGender, part, static_cast<int64_t>(part));
    result += " " + text + " " + c->MinorNames[PluralOfMagnitude(part)];
  }
  return Amount.Value < 0 ? MinusWord(*w) + " " + result : result;
}

std::string CurrencyAmountToText(const Variant& Currency, TpulLanguageId Language, TpulLanguageId FormatLanguage,
                                 bool SeparateSmallCoins, bool ShowCoinNames, ::Currency Amount) {
  const TpulCurrencyWords* c;
  auto keep = GetCurrencyWords(Currency, Language, c);
  char decimal, thousand;
  // Language selects the names, FormatLanguage only the separators; 0 or an identifier without a
  // code falls back to the process-wide settings.
  if (FormatLanguage != 0 && !LanguageIdToCode(FormatLanguage).empty()) {
    const auto& fs = LanguageCodeToFormatSettings(FormatLanguage);
    decimal = fs.DecimalSeparator;
    thousand = fs.ThousandSeparator;
  } else {
    decimal = FormatSettings().DecimalSeparator;
    thousand = FormatSettings().ThousandSeparator;
  }
  const std::string sign = Amount.Value < 0 ? "-" : "";
  uint64_t whole, minor;
  // The minor units are a count of their own here, so they get no leading zeros: 1.05 shows 1 and
  // 5. This form names both units whatever ShowCoinNames is.
  if (SeparateSmallCoins && c->MinorDigits > 0) {
    SplitAmount(Amount, c->MinorDigits, whole, minor);
    return sign + GroupThousands(whole, thousand) + " " + c->MajorNames[PluralOfMagnitude(whole)] + " " +
           std::to_string(minor) + " " + c->MinorNames[PluralOfMagnitude(minor)];
  }
  SplitAmount(Amount, c->MinorDigits, whole, minor);
  std::string text = sign + GroupThousands(whole, thousand);
  // After the decimal separator the zeros are needed: without padding, 1.05 would read as 1.5.
  if (c->MinorDigits > 0) text += decimal + Pad(minor, c->MinorDigits);
  if (ShowCoinNames) text += " " + c->MajorNames[PluralOfMagnitude(Magnitude(Amount.Value) / 10000)];
  return text;
}
