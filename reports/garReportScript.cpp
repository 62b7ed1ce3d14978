/*
 * Runs a report's scripts and bracketed expressions in a QJSEngine and converts values between
 * Variant and QJSValue in both directions. The constructor evaluates a JavaScript prelude that
 * captures this object as its host; dataset proxies, native functions and print functions then
 * call back into it. Those data callbacks run inside Guard, which parks a C++ exception in
 * PendingError until Check raises it again outside the engine. Datasets have to be declared before
 * LoadScript and Compile, because both rewrite source text by the list of declared names. Compile
 * yields the handle Evaluate takes, and Arm and Disarm control a second thread that interrupts a
 * script running past its deadline.
 */
#include "reports/garReportScript.h"

#include <QRegularExpression>

#include <cmath>
#include <algorithm>
#include <exception>
#include <functional>
#include <map>

#include "clientdata/DB.h"
#include "framework/garAppFramework.h"
#include "reports/garFRXReport.h"
#include "framework/garLanguageManager.h"
#include "framework/garPrint.h"
#include "runtime/pulCodePage.h"
#include "clientdata/pulDB.h"
#include "clientdata/pulDBClient.h"
#include "runtime/pulDateDiff.h"
#include "runtime/pulFormat.h"
#include "runtime/pulInWords.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"

namespace {

// What scripts see besides the program's functions: constants, the report object, datasets by
// name, and the functions that need nothing of the program. Functions that take a var parameter
// in the platform's declaration return the new value (DateDiff returns {Years, Months, Days}).
const char* const Prelude = R"JS(
(function(g) {
  var host = g.__host;
  delete g.__host;
  g.Male = 0; g.Female = 1; g.Neuter = 2;
  g.scHide = 0; g.scInNumbers = 1; g.scInWords = 2;
  var natives = ['VarToIntDef','VarToInt','VarToFloatDef','VarToFloat','VarToBoolDef','VarToBool',
    'VarToDateTimeDef','VarToDateTime','VarToStrBlankDef','VarToCurrDef','VarToCurr','VarIsBlank','SimpleRoundTo',
    'Decline','AnsiReplaceText','ReplaceText','FloatToStrF','DateToStrF','TimeToStrF','DateTimeToStrF','StrToFloatF',
    'StrToDateF','StrToTimeF','StrToDateTimeF','FormatF','FormatFloatF','FormatDateTimeF','ShortDateFormat',
    'LongDateFormat','ShortTimeFormat','LongTimeFormat','GetMultiLanguageText','SetMultiLanguageText',
    'NumberInWords','CurrencySumInWords','CurrencySumToStr','TestSecurityAccess','CheckSecurityAccess',
    'YearsBetweenExact','MonthsBetweenExact','DaysBetween','DayOfTheWeek','DateDiff'];
  natives.forEach(function(n) {
    g[n] = function() { return host.Native(n, Array.prototype.slice.call(arguments)); };
  });
  g.AnsiReplaceStr = g.ReplaceStr = function(t, f, r) {
    t = String(t); f = String(f);
    return f === '' ? t : t.split(f).join(String(r));
  };
  function words(s, d) {
    s = String(s); d = String(d);
    var out = [], cur = '';
    for (var i = 0; i < s.length; i++) {
      if (d.indexOf(s.charAt(i)) >= 0) { if (cur !== '') out.push(cur); cur = ''; }
      else cur += s.charAt(i);
    }
    if (cur !== '') out.push(cur);
    return out;
  }
  g.WordCount = function(s, d) { return words(s, d).length; };
  g.ExtractWord = function(n, s, d) { var w = words(s, d); return n >= 1 && n <= w.length ? w[n - 1] : ''; };
  g.VarClear = function() { return undefined; };
  g.VarIsEmpty = function(v) { return v === undefined; };
  g.VarIsNull = function(v) { return v === null; };
  g.VarArrayOf = function(a) { return Array.isArray(a) ? a : Array.prototype.slice.call(arguments); };
  g.VarArrayRedim = function(a, hb) { var r = (a || []).slice(0, hb + 1); while (r.length < hb + 1) r.push(undefined); return r; };
  g.VarArrayHighBound = function(a) { return a.length - 1; };
  g.VarArrayLowBound = function() { return 0; };
  g.VarArraySameValue = function same(a, b) {
    if (a === undefined || b === undefined) return a === b;
    if (a === null || b === null) return a === b;
    if (Array.isArray(a) || Array.isArray(b)) {
      if (!Array.isArray(a) || !Array.isArray(b) || a.length !== b.length) return false;
      for (var i = 0; i < a.length; i++) if (!same(a[i], b[i])) return false;
      return true;
    }
    return a == b;
  };
  g.BinVarToString = function(a) { return (a || []).map(function(c) { return String.fromCharCode(c & 255); }).join(''); };
  g.BinVarFromString = function(s) { var r = []; s = String(s); for (var i = 0; i < s.length; i++) r.push(s.charCodeAt(i) & 255); return r; };
  g.DataSetToString = function(ds, f) { return ds.FieldVauesToString(f, ',', true); };
  g.TpulList = function() { this.Items = []; this.Sorted = false; this.Capacity = 0; };
  var L = g.TpulList.prototype;
  Object.defineProperty(L, 'Count', { get: function() { return this.Items.length; },
    set: function(n) { this.Items = g.VarArrayRedim(this.Items, n - 1); } });
  L.Add = function(x) {
    if (!this.Sorted) { this.Items.push(x); return this.Items.length - 1; }
    var i = 0; while (i < this.Items.length && this.Items[i] <= x) i++;
    this.Items.splice(i, 0, x); return i;
  };
  L.Clear = function() { this.Items = []; };
  L.ClearDuplicates = function() { var r = []; this.Items.forEach(function(x) { if (r.indexOf(x) < 0) r.push(x); }); this.Items = r; };
  L.Delete = function(i, n) { this.Items.splice(i, n === undefined ? 1 : n); };
  L.IndexOf = function(x) { return this.Items.indexOf(x); };
  L.Insert = function(i, x) { this.Items.splice(i, 0, x); };
  L.Remove = function(x) { var i = this.Items.indexOf(x); if (i >= 0) this.Items.splice(i, 1); return i; };
  L.Sort = function() { this.Items.sort(); };
  Object.defineProperty(g, 'Report', { value: Object.create(null, {
    Language: { get: function() { return host.ReportLanguage(false); }, set: function(v) { host.SetReportLanguage(false, v); } },
    FormatLanguage: { get: function() { return host.ReportLanguage(true); }, set: function(v) { host.SetReportLanguage(true, v); } }
  }) });
  Object.defineProperty(g, 'Page', { get: function() { return host.DataSetInfo('', 'Page'); } });
  Object.defineProperty(g, 'TotalPages', { get: function() { return host.DataSetInfo('', 'TotalPages'); } });
  Object.defineProperty(g, 'Line', { get: function() { return host.DataSetInfo('', 'Line'); } });
  var methods = ['FieldValues','Lookup','PeekLookup','PeekLookupEx','PeekExists','PeekExistsEx','FieldVauesToString',
    'GetDataEnchancementFieldValue','First','Next','Prior','Last','Locate','ArrayFieldValues','ApplyFilterParams',
    'SetRange','CancelRange'];
  var writable = ['IndexFieldNames','Filter','Filtered','ProviderGroup','ProviderName','NestedFieldName','Clone',
    'NestedDataSet'];
  g.__dataset = function(name) {
    var own = { __name: name };
    methods.forEach(function(m) {
      own[m] = function() { return host.DataSetCall(name, m, Array.prototype.slice.call(arguments)); };
    });
    ['RecNo','RecordCount','Eof','Bof','Active','IndexFieldNames','Filter','Filtered','Name','ProviderGroup',
     'ProviderName','NestedFieldName','Clone','NestedDataSet'].forEach(function(p) {
      var d = { get: function() { return host.DataSetInfo(name, p); } };
      if (writable.indexOf(p) >= 0) d.set = function(v) { host.SetDataSetInfo(name, p, v); };
      Object.defineProperty(own, p, d);
    });
    // A parameter of the dataset's provider: Value reads and writes the parameter itself.
    own.ParamByName = function(n) {
      var info = host.DataSetCall(name, 'ParamByName', [n]);
      var p = { Name: info.Name, DataType: info.DataType, Expression: info.Expression };
      Object.defineProperty(p, 'Value', {
        get: function() { return host.DataSetCall(name, 'ParamValue', [n]); },
        set: function(v) { host.DataSetCall(name, 'SetParamValue', [n, v]); } });
      return p;
    };
    var handler = { get: function(t, k) {
      if (typeof k !== 'string') return undefined;
      if (k in own) return own[k];
      return host.Field(name, k);
    } };
    // A look-up dataset is offered under its provider's name, which is also its print look-up's:
    // the name stays callable as the look-up and reads as the dataset.
    var lookup = g[name];
    var proxy;
    if (typeof lookup === 'function' && lookup.__print) {
      handler.apply = function(t, self, args) { return lookup.apply(self, args); };
      proxy = new Proxy(lookup, handler);
    } else {
      proxy = new Proxy(own, handler);
    }
    // The internal client dataset: the same members (look-ups and ranges) on the same records.
    own.ClientDataSet = proxy;
    return proxy;
  };
  g.__printFunction = function(n) {
    var f = function() { return host.CallPrintFunction(n, Array.prototype.slice.call(arguments)); };
    f.__print = true;
    return f;
  };
  g.__compile = function(src) { return new Function('return (' + src + '\n);'); };
})(this);
)JS";

// Which language a code means: empty gives the report's.
TpulLanguageId LangOf(TgarFRXReport* R, const std::string& Code, bool Format) {
  // Two fallbacks in a row: an empty code takes the report's own language (the one for formats
  // when Format is set), and if the report has none either, the program's current language
  // applies.
  const std::string C = Code.empty() ? (Format ? R->FormatLanguage() : R->Language()) : Code;
  return C.empty() ? GetCurrentLanguage() : LanguageCodeToId(C);
}

// Missing, empty and null arguments all give the default, so a script may leave out trailing
// arguments or pass undefined or null for one in the middle.
std::string Arg(const std::vector<Variant>& A, size_t I, const std::string& Default = std::string()) {
  return I < A.size() && !A[I].IsEmpty() && !A[I].IsNull() ? A[I].AsString() : Default;
}
// The default serves twice: for an argument that is absent and for one that does not convert to a
// number.
double Num(const std::vector<Variant>& A, size_t I, double Default = 0) {
  return I < A.size() ? VarToFloatDef(A[I], Default) : Default;
}
// An undefined argument counts as absent here, while a null one goes on to VarToBoolDef with the
// same default.
bool Flag(const std::vector<Variant>& A, size_t I, bool Default) {
  return I < A.size() && !A[I].IsEmpty() ? VarToBoolDef(A[I], Default) : Default;
}
Currency Curr(const std::vector<Variant>& A, size_t I) {
  return I < A.size() ? VarToCurrDef(A[I], Currency()) : Currency();
}

// The argument list of Format is written out in braces, so its length is fixed at compile time and
// each count needs its own case. Eight values are the most that get through: with nine or more the
// default case passes the first eight and drops the rest.
std::string FormatArgs(const std::string& F, const std::vector<Variant>& V, const TFormatSettings& FS) {
  // Gives an empty value past the end, so no case can read outside the vector.
  auto At = [&](size_t I) { return I < V.size() ? V[I] : Variant(); };
  switch (V.size()) {
    case 0: return Format(F, {}, FS);
    case 1: return Format(F, {At(0)}, FS);
    case 2: return Format(F, {At(0), At(1)}, FS);
    case 3: return Format(F, {At(0), At(1), At(2)}, FS);
    case 4: return Format(F, {At(0), At(1), At(2), At(3)}, FS);
    case 5: return Format(F, {At(0), At(1), At(2), At(3), At(4)}, FS);
    case 6: return Format(F, {At(0), At(1), At(2), At(3), At(4), At(5)}, FS);
    case 7: return Format(F, {At(0), At(1), At(2), At(3), At(4), At(5), At(6)}, FS);
    default: return Format(F, {At(0), At(1), At(2), At(3), At(4), At(5), At(6), At(7)}, FS);
  }
}

// Picks one of three word forms separated by bars, by the rules of Russian numerals. Form 0 goes
// with 1, 21 or 101, form 1 with 2 to 4, 22 or 103, and form 2 with the rest. Strs "a|b|c" with N
// = 22 gives R = 22, D = 2 and so "22 b".
std::string DeclineText(double N, const std::string& Strs, bool AddN) {
  const double R = std::fmod(std::fabs(N), 100.0);
  int Form = 2;
  // Numbers from 11 to 19 keep form 2 whatever their last digit. Taking the remainder by 100 first
  // covers 111 as well: R is 11, so the digit 1 is not looked at.
  if (!(R > 10 && R < 20)) {
    const double D = std::fmod(R, 10.0);
    // The remainder is a double, so 1 is compared with a tolerance. A fraction falls into the
    // ranges as it is: 1.5 gives D = 1.5 and form 1.
    if (std::fabs(D - 1) < 1e-6) Form = 0;
    else if (D > 1 && D < 5) Form = 1;
  }
  std::vector<std::string> Forms;
  size_t Start = 0;
  // Splits at each bar and keeps empty pieces, so the position of a form is preserved: "a||c"
  // gives three forms with the middle one empty.
  for (;;) {
    const size_t Bar = Strs.find('|', Start);
    Forms.push_back(Strs.substr(Start, Bar == std::string::npos ? std::string::npos : Bar - Start));
    if (Bar == std::string::npos) break;
    Start = Bar + 1;
  }
  // With fewer forms than needed the word is empty instead of an index past the end: "a|b" with N
  // = 5 asks for form 2 and finds two entries.
  const std::string W = static_cast<size_t>(Form) < Forms.size() ? Forms[static_cast<size_t>(Form)] : std::string();
  // The sign and the fraction are dropped just for choosing the form; the text shows N itself, so
  // -1 gives "-1 " and the first form.
  return AddN ? FloatToStr(N) + " " + W : W;
}

// The raw multi-language value a script holds (a wide text of the value's bytes), or Null.
Variant MLValue(const Variant& V) {
  if (V.IsEmpty() || V.IsNull()) return Variant::Null();
  // A value that is not text and converts to zero, such as 0 or False, also counts as no text. The
  // default of 1 lets values that do not convert pass on unchanged.
  if (V.VarType() != varOleStr && V.VarType() != varString && VarToFloatDef(V, 1) == 0) return Variant::Null();
  return V;
}

// Answers false at each missing link: no framework, no item with that identifier, an item that is
// no security object, or one that does not support the privilege. IsGranted is asked last, once
// the earlier conditions hold.
bool SecurityAccess(const std::string& ObjectID) {
  const TGUID G = TextToGUID(ObjectID);
  TgarCustomApplicationFramework* F = GetApplicationFramework();
  TgarApplicationItem* Item = F ? F->FindByObjectID(G) : nullptr;
  return Item && Item->IsSecurityObject() && Item->SupportsPrivilege(1) && Item->IsGranted(1);
}

using TNative = std::function<Variant(TgarFRXReport*, const std::vector<Variant>&)>;

// The table of functions the prelude forwards by name through host.Native. It is built once, on
// the first call, and shared by all reports, which is why the report comes in as a parameter and
// is not captured. A name has to stand both here and in the prelude's list of natives to be
// reachable from a script.
const std::map<std::string, TNative>& Natives() {
  static const std::map<std::string, TNative> M = [] {
    std::map<std::string, TNative> N;
    // Format settings for the language code in argument I; without that argument an empty code is
    // passed on. The explicit return type keeps the result a reference, where plain deduction
    // would copy the settings on each call.
    auto FS = [](TgarFRXReport* R, const std::vector<Variant>& A, size_t I) -> const TFormatSettings& {
      return ReportFormatSettings(R, Arg(A, I));
    };
    // A.at(0) throws when the script passes no argument at all, and Guard in Native turns that
    // into a script error. The second argument, the default, may be missing and is then 0.
    N["VarToIntDef"] = [](auto*, auto& A) { return Variant(VarToIntDef(A.at(0), static_cast<int32_t>(Num(A, 1)))); };
    N["VarToInt"] = [](auto*, auto& A) { return Variant(VarToIntDef(A.at(0), 0)); };
    N["VarToFloatDef"] = [](auto*, auto& A) { return Variant(VarToFloatDef(A.at(0), Num(A, 1))); };
    N["VarToFloat"] = [](auto*, auto& A) { return Variant(VarToFloatDef(A.at(0), 0)); };
    N["VarToBoolDef"] = [](auto*, auto& A) { return Variant(VarToBoolDef(A.at(0), Flag(A, 1, false))); };
    N["VarToBool"] = [](auto*, auto& A) { return Variant(VarToBoolDef(A.at(0), false)); };
    // Dates travel through scripts as plain day numbers, so the default is read as a number and
    // wrapped into TDateTime.
    N["VarToDateTimeDef"] = [](auto*, auto& A) { return Variant(VarToDateDef(A.at(0), TDateTime(Num(A, 1)))); };
    N["VarToDateTime"] = [](auto*, auto& A) { return Variant(VarToDateDef(A.at(0), TDateTime(-700000))); };
    N["VarToStrBlankDef"] = [](auto*, auto& A) {
      // The default replaces a blank value, not one that fails to convert, unlike the numeric
      // functions above.
      return Variant(VarIsEmptyValue(A.at(0)) ? Arg(A, 1) : VarToStr(A.at(0)));
    };
    N["VarToCurrDef"] = [](auto*, auto& A) { return Variant(VarToCurrDef(A.at(0), Curr(A, 1))); };
    N["VarToCurr"] = [](auto*, auto& A) { return Variant(VarToCurrDef(A.at(0), Currency())); };
    N["VarIsBlank"] = [](auto*, auto& A) { return Variant(A.empty() || VarIsEmptyValue(A[0])); };
    N["SimpleRoundTo"] = [](auto*, auto& A) {
      // Without a second argument the exponent is -2, which rounds to hundredths: 3.14159 gives
      // 3.14.
      return Variant(SimpleRoundTo(Num(A, 0), static_cast<int>(A.size() > 1 ? Num(A, 1) : -2)));
    };
    // The number is put before the word unless the third argument says otherwise.
    N["Decline"] = [](auto*, auto& A) { return Variant(DeclineText(Num(A, 0), Arg(A, 1), Flag(A, 2, true))); };
    // One function under two names. The chained assignment works because inserting into a std::map
    // leaves references to its other entries valid. The comparison ignores case, unlike ReplaceStr
    // and AnsiReplaceStr in the prelude.
    N["AnsiReplaceText"] = N["ReplaceText"] = [](auto*, auto& A) {
      QString T = QString::fromStdString(Arg(A, 0));
      const QString F = QString::fromStdString(Arg(A, 1));
      // An empty search text returns the input unchanged; QString::replace would otherwise insert
      // the replacement around each character.
      if (!F.isEmpty()) T.replace(F, QString::fromStdString(Arg(A, 2)), Qt::CaseInsensitive);
      return Variant(T.toStdString());
    };
    N["FloatToStrF"] = [FS](auto* R, auto& A) { return Variant(FloatToStr(Num(A, 0), FS(R, A, 1))); };
    N["DateToStrF"] = [FS](auto* R, auto& A) {
      return Variant(FormatDateTime(FS(R, A, 1).ShortDateFormat, TDateTime(Num(A, 0)), FS(R, A, 1)));
    };
    N["TimeToStrF"] = [FS](auto* R, auto& A) {
      // Times are written with LongTimeFormat; DateToStrF uses ShortDateFormat from the same
      // settings.
      return Variant(FormatDateTime(FS(R, A, 1).LongTimeFormat, TDateTime(Num(A, 0)), FS(R, A, 1)));
    };
    N["DateTimeToStrF"] = [FS](auto* R, auto& A) { return Variant(DateTimeToStr(TDateTime(Num(A, 0)), FS(R, A, 1))); };
    N["StrToFloatF"] = [FS](auto* R, auto& A) {
      double V;
      // Text that does not parse raises EConvertError, which the script can catch. There is no
      // default argument here, in contrast to the VarTo...Def functions.
      if (!TryStrToFloat(Arg(A, 0), V, FS(R, A, 1)))
        throw EConvertError(Format("'%s' is not a valid floating point value", {Variant(Arg(A, 0))}));
      return Variant(V);
    };
    // Shared by the three date and time names below: each parses a date with a time and returns
    // the day number as a double.
    auto ToDate = [FS](auto* R, auto& A) {
      TDateTime V;
      if (!TryStrToDateTime(Arg(A, 0), V, FS(R, A, 1)))
        throw EConvertError(Format("'%s' is not a valid date and time", {Variant(Arg(A, 0))}));
      return Variant(static_cast<double>(V));
    };
    N["StrToDateF"] = N["StrToTimeF"] = N["StrToDateTimeF"] = ToDate;
    N["FormatF"] = [FS](auto* R, auto& A) {
      std::vector<Variant> Args;
      // The values come from an array in the second argument, read between its own bounds because
      // a Variant array need not start at 0. A bare value there is not taken as an argument and
      // leaves the list empty.
      if (A.size() > 1 && VarIsArray(A[1]))
        for (int32_t I = VarArrayLowBound(A[1], 1); I <= VarArrayHighBound(A[1], 1); ++I) Args.push_back(VarArrayGet(A[1], {I}));
      return Variant(FormatArgs(Arg(A, 0), Args, FS(R, A, 2)));
    };
    N["FormatFloatF"] = [FS](auto* R, auto& A) { return Variant(FormatFloatF(Arg(A, 0), Num(A, 1), FS(R, A, 2))); };
    N["FormatDateTimeF"] = [FS](auto* R, auto& A) {
      return Variant(FormatDateTime(Arg(A, 0), TDateTime(Num(A, 1)), FS(R, A, 2)));
    };
    N["ShortDateFormat"] = [FS](auto* R, auto& A) { return Variant(FS(R, A, 0).ShortDateFormat); };
    N["LongDateFormat"] = [FS](auto* R, auto& A) {
      (void)FS(R, A, 0);
      // This pattern is the same for all languages; the other format functions read theirs from
      // the settings.
      return Variant(std::string("d mmmm yyyy"));
    };
    N["ShortTimeFormat"] = [FS](auto* R, auto& A) {
      const std::string& L = FS(R, A, 0).LongTimeFormat;
      // Cuts the long format at its last separator, which removes the seconds: "hh:nn:ss" with ':'
      // gives "hh:nn". A format without the separator is returned whole.
      const size_t Last = L.rfind(FS(R, A, 0).TimeSeparator);
      return Variant(Last == std::string::npos ? L : L.substr(0, Last));
    };
    N["LongTimeFormat"] = [FS](auto* R, auto& A) { return Variant(FS(R, A, 0).LongTimeFormat); };
    N["GetMultiLanguageText"] = [](auto* R, auto& A) {
      // Null from MLValue means there is no text to look in, so the result is an empty string and
      // not null.
      const Variant V = MLValue(A.empty() ? Variant() : A[0]);
      if (V.IsNull()) return Variant(std::string());
      return Variant(WideToUtf8(GetMLText(V, LangOf(R, Arg(A, 1), false), Flag(A, 2, false))));
    };
    N["SetMultiLanguageText"] = [](auto*, auto& A) {
      // The argument is copied, changed for one language and returned in the raw form. The script
      // has to assign the result back, since its own variable is not touched. A null first
      // argument starts a new value.
      Variant V = MLValue(A.empty() ? Variant() : A[0]);
      SetMLText(V, LanguageCodeToId(Arg(A, 1)), Utf8ToWide(Arg(A, 2)));
      Variant W;
      MLTextToOleVariant(V, W);
      return W;
    };
    N["NumberInWords"] = [](auto* R, auto& A) {
      // A blank amount is worded as zero. Fractions are rounded half away from zero, so 2.5 gives
      // 3 and -2.5 gives -3.
      const int64_t V = A.empty() || VarIsEmptyValue(A[0]) ? 0 : static_cast<int64_t>(std::llround(Num(A, 0)));
      // The gender number follows the prelude's constants: Male 0, Female 1, Neuter 2, with 0 when
      // omitted. The enumeration has to keep these values, because the number is cast without a
      // range test.
      return Variant(NumberToWords(LangOf(R, Arg(A, 2), false),
                                   static_cast<TpulGrammaticalGender>(static_cast<int>(Num(A, 1, 0))), V));
    };
    // Script arguments are the sum, the currency, the small coin mode and the language. The mode
    // defaults to 1, scInNumbers in the prelude, and its numbers have to match TpulSmallCoinMode.
    N["CurrencySumInWords"] = [](auto* R, auto& A) {
      return Variant(CurrencyAmountToWords(A.size() > 1 ? A[1] : Variant(), LangOf(R, Arg(A, 3), false),
                                           static_cast<TpulSmallCoinMode>(static_cast<int>(Num(A, 2, 1))), Curr(A, 0)));
    };
    // Takes two languages: argument 4 for the words, falling back to the report's language, and
    // argument 5 for the number format, falling back to its format language. The flags at 2 and 3
    // default to true and false and are passed on in reverse order.
    N["CurrencySumToStr"] = [](auto* R, auto& A) {
      return Variant(CurrencyAmountToText(A.size() > 1 ? A[1] : Variant(), LangOf(R, Arg(A, 4), false),
                                          LangOf(R, Arg(A, 5), true), Flag(A, 3, false), Flag(A, 2, true), Curr(A, 0)));
    };
    N["TestSecurityAccess"] = [](auto*, auto& A) { return Variant(SecurityAccess(Arg(A, 0))); };
    N["CheckSecurityAccess"] = [](auto*, auto& A) {
      // Raises the program's own exception type. Unless the script catches it, Check rethrows that
      // same object, so callers can tell a denied access from a script fault.
      if (!SecurityAccess(Arg(A, 0))) throw EgarAccessDenied();
      return Variant();
    };
    N["YearsBetweenExact"] = [](auto*, auto& A) {
      return Variant(static_cast<int32_t>(YearsBetweenExact(TDateTime(Num(A, 0)), TDateTime(Num(A, 1)))));
    };
    N["MonthsBetweenExact"] = [](auto*, auto& A) {
      return Variant(static_cast<int64_t>(MonthsBetweenExact(TDateTime(Num(A, 0)), TDateTime(Num(A, 1)))));
    };
    N["DaysBetween"] = [](auto*, auto& A) {
      // Whole days between two moments, in either order. The small addend keeps a difference such
      // as 2.9999999999, a rounding trace of 3, from being cut to 2; 10.75 and 13.5 differ by 2.75
      // and give 2.
      return Variant(static_cast<int32_t>(std::floor(std::fabs(Num(A, 1) - Num(A, 0)) + 1e-9)));
    };
    N["DayOfTheWeek"] = [](auto*, auto& A) {
      const int64_t Days = static_cast<int64_t>(std::floor(Num(A, 0)));
      // Monday is 1 and Sunday 7. Day 0 of TDateTime is 30 December 1899, a Saturday: (0 + 7 + 5)
      // % 7 + 1 = 6. Adding 7 keeps the remainder positive for earlier dates: day -1 gives (-1 +
      // 12) % 7 + 1 = 5, a Friday.
      return Variant(static_cast<int32_t>(((Days % 7 + 7 + 5) % 7) + 1));
    };
    N["DateDiff"] = [](auto*, auto& A) {
      uint16_t Y, M, D;
      DateDiff(TDateTime(Num(A, 0)), TDateTime(Num(A, 1)), Y, M, D);
      // The order years, months, days matters: Native reads these three positions to build the
      // object a script receives.
      return VarArrayOf({Variant(int32_t(Y)), Variant(int32_t(M)), Variant(int32_t(D))});
    };
    return N;
  }();
  return M;
}

// A C++ exception raised inside a call from a script: kept, and raised again once the script
// engine has unwound.
thread_local std::exception_ptr PendingError;

// Wraps the callbacks that reach data or program functions. A C++ exception must not travel
// through the engine's own frames, so it is caught here and reported to the script as a JavaScript
// error with the same message. PendingError is per thread, not per engine, so scripts running on
// one thread share it.
template <class F>
QJSValue Guard(QJSEngine& E, F&& Body) {
  try {
    return Body();
  } catch (const std::exception& Ex) {
    // The first error is kept; one raised while another is still pending reaches the script as a
    // message but does not replace the stored exception.
    if (!PendingError) PendingError = std::current_exception();
    // The engine raises this error when the native call returns, so the undefined value returned
    // below is not used by the script.
    E.throwError(QString::fromStdString(Ex.what()));
  }
  return QJSValue();
}

}  // namespace

// Builds the script world in a fixed order: the host object, the prelude that needs it, the print
// functions made by a prelude helper, and last the watchdog thread. The thread comes last because
// the earlier steps can throw, and destroying a running std::thread that was not joined ends the
// program.
TgarReportScript::TgarReportScript(TgarFRXReport* Report) : FReport(Report) {
  // The engine must never take this object for its own.
  QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
  // The prelude stores __host in a closure and deletes the global, so it has to be set before the
  // prelude runs and is no longer a global name when the report's script is loaded.
  FEngine.globalObject().setProperty(QStringLiteral("__host"), FEngine.newQObject(this));
  const QJSValue R = FEngine.evaluate(QString::fromUtf8(Prelude), QStringLiteral("prelude"));
  if (R.isError()) throw EgarReportError("Ошибка сценария отчета: " + R.toString().toStdString());
  // Held as a member, so Compile goes on using the prelude's function even if a script assigns the
  // global again.
  FCompile = FEngine.globalObject().property(QStringLiteral("__compile"));
  // Each print look-up and format function of the print manager is a function of the script.
  if (PrintManagerExists()) {
    TgarPrintManager& M = PrintManager();
    QJSValue Maker = FEngine.globalObject().property(QStringLiteral("__printFunction"));
    // Makes a global function that carries its own name into CallPrintFunction. The maker also
    // marks it with __print, by which the prelude's __dataset later recognises a look-up with the
    // same name as a dataset and keeps it callable.
    auto Add = [&](const std::string& Name) {
      const QString N = QString::fromStdString(Name);
      FEngine.globalObject().setProperty(N, Maker.call({N}));
    };
    for (int I = 0; I < M.GetPrintLookupCount(); ++I) {
      TgarPrintLookupDesc D;
      M.GetPrintLookup(I, D);
      Add(D.Name);
    }
    // Format functions are added after the look-ups, so for a name used by both the later
    // assignment stands.
    for (int I = 0; I < M.GetPrintFormatFunctionCount(); ++I) {
      TgarPrintFormat F;
      M.GetPrintFormatFunction(I, F);
      Add(F.Name);
    }
  }
  // The watchdog. It holds FMutex except while waiting, so FArmed, FDeadline and FQuit are read
  // and changed under that lock on both threads.
  FWatchdog = std::thread([this] {
    std::unique_lock L(FMutex);
    while (!FQuit) {
      // Nothing to time: sleep until Arm, Disarm or the destructor notifies. Going back to the
      // loop's start checks FQuit and FArmed again, which also covers a wake without cause.
      if (!FArmed) {
        FWake.wait(L);
        continue;
      }
      // A notification before the deadline leads round the loop again, where a new FDeadline or a
      // cleared FArmed is picked up. FArmed is tested after a timeout too, because Disarm may have
      // taken the lock just before this thread got it back.
      if (FWake.wait_until(L, FDeadline) == std::cv_status::timeout && FArmed) {
        // Makes the engine abandon the running script; Check then finds the interrupted state and
        // reports the timeout.
        FEngine.setInterrupted(true);
        // Without this the loop would find the same past deadline at once and spin.
        FArmed = false;
      }
    }
  });
}

// The thread uses the engine, the mutex and the condition, so it has to end before these members
// are destroyed.
TgarReportScript::~TgarReportScript() {
  {
    // Setting the flag under the lock closes the gap between the thread's test of FQuit and its
    // wait; otherwise the notification could fall in between and the join below would hang.
    std::lock_guard L(FMutex);
    FQuit = true;
  }
  FWake.notify_all();
  FWatchdog.join();
}

// Starts the time limit for the script calls that follow. Calling it again while armed replaces
// the deadline, since the notification makes the watchdog read the new one.
void TgarReportScript::Arm(int Milliseconds) {
  {
    std::lock_guard L(FMutex);
    // The interrupted state stays on the engine until it is cleared, so after a timeout the next
    // script would be stopped at once without this.
    FEngine.setInterrupted(false);
    // The steady clock is not moved by changes to the system time, so the limit is neither
    // shortened nor stretched by them.
    FDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(Milliseconds);
    FArmed = true;
  }
  FWake.notify_all();
}

// Ends the time limit but leaves an interruption that has already happened in place, so Check can
// still see it.
void TgarReportScript::Disarm() {
  {
    std::lock_guard L(FMutex);
    FArmed = false;
  }
  FWake.notify_all();
}

// Has to follow each run of script code, as it turns the engine's state into one C++ exception.
// The order is timeout first, then a C++ error parked by Guard, then a plain script error. What
// names the place for the message.
void TgarReportScript::Check(const QJSValue& Result, const std::string& What) {
  if (FEngine.isInterrupted()) {
    // The timeout outranks an error parked during the same run, which is dropped so that it does
    // not surface in a later check.
    PendingError = nullptr;
    FEngine.catchError();
    throw EgarReportError("Превышено время выполнения сценария отчета");
  }
  // An error of the program inside a call from the script ends the run unless the script caught it.
  if (PendingError && !FEngine.hasError() && !Result.isError()) PendingError = nullptr;
  // The script failed while a program error was parked, so the original exception object is raised
  // again with its type intact, for example EgarAccessDenied and not EgarReportError.
  if (PendingError) {
    std::exception_ptr E = PendingError;
    // Cleared before the rethrow, as nothing after it runs and the next Check on this thread would
    // report the old error again. The engine's own copy of the error is taken off for the same
    // reason.
    PendingError = nullptr;
    FEngine.catchError();
    std::rethrow_exception(E);
  }
  QJSValue Error;
  // An error can stand in the engine or come back as the result value. The second test also means
  // that an expression whose value is an Error object counts as failed.
  if (FEngine.hasError()) Error = FEngine.catchError();
  else if (Result.isError()) Error = Result;
  else return;
  throw EgarReportError("Ошибка в выражении отчета " + What + ": " + Error.toString().toStdString());
}

// The script engine's proxies never see the keys "name" and "length" (the engine answers them
// itself), so a field of that name is read through FieldValues: DataSet.name becomes
// DataSet.FieldValues('name') for the report's datasets and a filter's DataSet parameter.
QString TgarReportScript::FieldKeysRewritten(const QString& Source) const {
  // Group 1 is the dataset, group 2 the field after a dot and group 3 the field in brackets. With
  // Orders declared, Orders.name and Orders["name"] both become Orders.FieldValues('name'). The
  // closing lookahead leaves text alone when '(' or '=' follows, so a call or an assignment keeps
  // its form.
  const QRegularExpression Key(QStringLiteral("\\b(") + FDeclared.join(QLatin1Char('|')) +
                               QStringLiteral(")\\s*(?:\\.\\s*(name|length)\\b|\\[\\s*[\"'](name|length)[\"']\\s*\\])(?!\\s*[(=])"));
  QString Out;
  qsizetype At = 0;
  for (auto It = Key.globalMatch(Source); It.hasNext();) {
    const QRegularExpressionMatch M = It.next();
    // Match positions refer to Source, so the result is assembled in a separate string: the text
    // since the last match, then the replacement.
    Out += Source.mid(At, M.capturedStart() - At);
    const QString Field = M.captured(2).isEmpty() ? M.captured(3) : M.captured(2);
    Out += M.captured(1) + QStringLiteral(".FieldValues('") + Field + QStringLiteral("')");
    At = M.capturedEnd();
  }
  // Adds the rest after the last match; with no match At is still 0 and the whole source comes
  // back unchanged.
  return Out + Source.mid(At);
}

// Evaluates the script at global level, so the functions it declares become the ones HasFunction
// and Call look up. References to name and length fields are rewritten for datasets declared up to
// this moment.
void TgarReportScript::LoadScript(const std::string& Code) {
  if (Code.empty()) return;
  const QJSValue R = FEngine.evaluate(FieldKeysRewritten(QString::fromStdString(Code)), QStringLiteral("script"));
  Check(R, "(сценарий)");
}

// Makes the dataset a global of the script under its own name. The proxy reaches the dataset by
// name on each access, so nothing is opened or looked up here.
void TgarReportScript::DeclareDataSet(const std::string& Name) {
  static const QRegularExpression Identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
  const QString N = QString::fromStdString(Name);
  // A name such as "Order Lines" could not be written as a script variable, so it gets no global.
  // The test also matters for FieldKeysRewritten, which joins the names into a pattern without
  // escaping them.
  if (!Identifier.match(N).hasMatch()) return;
  QJSValue Make = FEngine.globalObject().property(QStringLiteral("__dataset"));
  // The maker reads the global of this name before it is overwritten, which lets it wrap a print
  // look-up registered by the constructor.
  FEngine.globalObject().setProperty(N, Make.call({N}));
  // A repeated declaration replaces the proxy but adds no second entry to the search pattern.
  if (!FDeclared.contains(N)) FDeclared.append(N);
}

// Turns an expression into a script function without running it and returns its index for
// Evaluate. The same text compiled twice gets two handles.
int TgarReportScript::Compile(const std::string& Expression) {
  // The platform's field references <DataSet."Field"> and DataSet."Field" read as properties.
  static const QRegularExpression Quoted(QStringLiteral("<?([A-Za-z_][A-Za-z0-9_]*)\\.\"([^\"]*)\">?"));
  QString Src = QString::fromStdString(Expression);
  // <Orders."Total"> and Orders."Total" both become Orders["Total"], so a field name may hold
  // spaces or other characters an identifier cannot.
  Src.replace(Quoted, QStringLiteral("\\1[\"\\2\"]"));
  // Has to come after the replacement above, whose output it works on: Orders."name" first becomes
  // Orders["name"] and then Orders.FieldValues('name').
  Src = FieldKeysRewritten(Src);
  const QJSValue F = FCompile.call({Src});
  // A syntax error shows up here, with the expression as the author wrote it. Throwing before the
  // two lines below keeps FCompiled and FSources the same length, so one handle indexes both.
  Check(F, "[" + Expression + "]");
  FCompiled.push_back(F);
  FSources.push_back(Expression);
  return static_cast<int>(FCompiled.size() - 1);
}

// The handle is not range checked and has to come from Compile on this object. No time limit is
// set here; that is left to the caller through Arm and Disarm.
QJSValue TgarReportScript::Evaluate(int Handle) {
  const QJSValue R = FCompiled[static_cast<size_t>(Handle)].call();
  Check(R, "[" + FSources[static_cast<size_t>(Handle)] + "]");
  return R;
}

// True as well for functions of the prelude and of the print manager, since they are globals in
// the same way.
bool TgarReportScript::HasFunction(const std::string& Name) {
  return FEngine.globalObject().property(QString::fromStdString(Name)).isCallable();
}

QJSValue TgarReportScript::Call(const std::string& Name, const QJSValueList& Args) {
  QJSValue F = FEngine.globalObject().property(QString::fromStdString(Name));
  // A missing function is no error: the caller gets undefined, the same as from a function that
  // returns nothing. HasFunction tells the two apart.
  if (!F.isCallable()) return QJSValue();
  const QJSValue R = F.call(Args);
  Check(R, Name);
  return R;
}

// Undefined stands for an empty Variant and null for a null one, a distinction ToVariant keeps on
// the way back. Arrays are converted item by item, nested ones included.
QJSValue TgarReportScript::ToJS(const Variant& In) {
  const Variant V = In.Resolved();
  if (V.IsEmpty()) return QJSValue(QJSValue::UndefinedValue);
  if (V.IsNull()) return QJSValue(QJSValue::NullValue);
  if (V.IsArray()) {
    const int32_t Lo = VarArrayLowBound(V, 1), Hi = VarArrayHighBound(V, 1);
    QJSValue A = FEngine.newArray(static_cast<uint>(Hi - Lo + 1));
    // JavaScript arrays start at 0 whatever the Variant's lower bound: bounds 1..3 give length 3
    // and indexes 0..2.
    for (int32_t I = Lo; I <= Hi; ++I) A.setProperty(static_cast<quint32>(I - Lo), ToJS(VarArrayGet(V, {I})));
    return A;
  }
  switch (V.VarType()) {
    case varBoolean: return QJSValue(V.AsBoolean());
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord: case varLongWord: case varInt64:
    case varUInt64: case varSingle: case varDouble: case varCurrency: case varDate: case varDecimal:
      // All numeric types become a JavaScript number, which is a double. A date arrives as its day
      // number, currency loses its type, and 64-bit integers are exact up to 2^53.
      return QJSValue(V.AsDouble());
    // Wide text goes over as UTF-16 directly, which also carries the raw multi-language values
    // that hold bytes as characters.
    case varOleStr: return QJSValue(QString::fromStdU16String(V.RawWide()));
    default: return QJSValue(QString::fromStdString(V.AsString()));
  }
}

// The way back from ToJS, but not a full mirror: a date or currency that went through a script
// returns as an integer or a double.
Variant TgarReportScript::ToVariant(const QJSValue& V) {
  if (V.isUndefined()) return Variant();
  if (V.isNull()) return Variant::Null();
  if (V.isBool()) return Variant(V.toBool());
  if (V.isNumber()) {
    // Whole numbers are integers, as the platform's script passes them (Format's %d takes them).
    const double D = V.toNumber();
    // 2147483647 becomes an integer, while 2147483648 stays a double, as does -2147483648 because
    // its absolute value is not below the limit. NaN fails the first comparison and infinity the
    // second, so the cast sees values that fit.
    if (std::trunc(D) == D && std::fabs(D) < 2147483648.0) return Variant(static_cast<int32_t>(D));
    return Variant(D);
  }
  if (V.isString()) return Variant(V.toString().toStdU16String());
  if (V.isArray()) {
    std::vector<Variant> Items;
    const int N = V.property(QStringLiteral("length")).toInt();
    // Holes and undefined items become empty Variants and keep their place, so argument positions
    // survive.
    for (int I = 0; I < N; ++I) Items.push_back(ToVariant(V.property(static_cast<quint32>(I))));
    return VarArrayOf(Items);
  }
  // Other objects are passed as the text their toString gives.
  return Variant(V.toString().toStdU16String());
}

// The text printed for a value. DisplayFormat applies to numbers, written with the report's format
// settings; text and booleans ignore it, and undefined and null print nothing.
std::string TgarReportScript::DisplayText(const QJSValue& V, const std::string& DisplayFormat) {
  if (V.isUndefined() || V.isNull()) return std::string();
  if (V.isNumber()) {
    const TFormatSettings& FS = ReportFormatSettings(FReport, std::string());
    return DisplayFormat.empty() ? FloatToStr(V.toNumber(), FS) : FormatFloatF(DisplayFormat, V.toNumber(), FS);
  }
  if (V.isBool()) return V.toBool() ? "True" : "False";
  return V.toString().toStdString();
}

// Finds a dataset and has the report open it, so a script can read fields without opening anything
// itself.
TDataSet* TgarReportScript::DataSetOf(const QString& Name) {
  TDataSet* D = FReport->FindDataSet(Name.toStdString());
  if (!D) throw EgarReportError("Набор данных отчета '" + Name.toStdString() + "' не найден");
  FReport->OpenDataSet(D);
  return D;
}

// The prelude's proxy comes here for each property that is not one of its own members, so a
// misspelt member ends as an unknown field error.
QJSValue TgarReportScript::Field(const QString& DataSet, const QString& Name) {
  return Guard(FEngine, [&] {
    TDataSet* D = DataSetOf(DataSet);
    TField* F = D->FindField(Name.toStdString());
    if (!F) throw EDatabaseError("Поле '" + Name.toStdString() + "' не найдено");
    if (auto* ML = dynamic_cast<TpulMultiLanguageField*>(F)) {
      (void)ML;
      // Null is passed on before the text is looked up, so a script can tell a missing value from
      // an empty text.
      if (F->IsNull()) return QJSValue(QJSValue::NullValue);
      return QJSValue(QString::fromStdU16String(GetMLText(F->Value(), LangOf(FReport, std::string(), false))));
    }
    return ToJS(F->Value());
  });
}

QJSValue TgarReportScript::DataSetInfo(const QString& DataSet, const QString& What) {
  return Guard(FEngine, [&]() -> QJSValue {
    // The three counters belong to the report, not to a dataset, and the prelude asks for them
    // without a dataset name. They have to be answered before the look-up below, which would
    // throw.
    if (What == QLatin1String("Page")) return QJSValue(Page);
    if (What == QLatin1String("TotalPages")) return QJSValue(TotalPages);
    if (What == QLatin1String("Line")) return QJSValue(Line);
    TDataSet* D = FReport->FindDataSet(DataSet.toStdString());
    if (!D) throw EgarReportError("Набор данных отчета '" + DataSet.toStdString() + "' не найден");
    // Answered before OpenDataSet, since asking would otherwise open the dataset and change the
    // answer.
    if (What == QLatin1String("Active")) return QJSValue(D->Active());
    if (What == QLatin1String("Name")) return QJSValue(DataSet);
    // Properties of the declaration are read without opening too, so a script can inspect and
    // change them before the data is fetched.
    if (TgarFRXClientDataSet* C = FReport->FindClientDataSet(DataSet.toStdString())) {
      const TgarReportDataSetDecl& Decl = C->Decl();
      const std::map<QString, const std::string*> Texts = {
          {QStringLiteral("ProviderGroup"), &Decl.ProviderGroup}, {QStringLiteral("ProviderName"), &Decl.ProviderName},
          {QStringLiteral("NestedFieldName"), &Decl.NestedFieldName}, {QStringLiteral("Clone"), &Decl.Clone},
          {QStringLiteral("NestedDataSet"), &Decl.NestedDataSet}};
      if (auto It = Texts.find(What); It != Texts.end()) return QJSValue(QString::fromStdString(*It->second));
    }
    // From here on the answers depend on records or the cursor, so the dataset has to be open.
    FReport->OpenDataSet(D);
    if (What == QLatin1String("RecNo")) return QJSValue(D->RecNo());
    if (What == QLatin1String("RecordCount")) return QJSValue(D->RecordCount());
    if (What == QLatin1String("Eof")) return QJSValue(D->Eof());
    if (What == QLatin1String("Bof")) return QJSValue(D->Bof());
    if (What == QLatin1String("Filter")) return QJSValue(QString::fromStdString(D->Filter()));
    if (What == QLatin1String("Filtered")) return QJSValue(D->Filtered());
    if (What == QLatin1String("IndexFieldNames")) {
      auto* C = dynamic_cast<TpulCustomClientDataSet*>(D);
      if (!C) throw EInvalidCast("Invalid class typecast");
      return QJSValue(QString::fromStdString(C->IndexFieldNames()));
    }
    return QJSValue();
  });
}

// Does not open the dataset, so a script can set the provider, filter or order first and let a
// later read open it.
void TgarReportScript::SetDataSetInfo(const QString& DataSet, const QString& What, const QJSValue& Value) {
  Guard(FEngine, [&]() -> QJSValue {
    const std::string Name = DataSet.toStdString();
    // Null and undefined clear a text property, where toString would store the words "null" or
    // "undefined".
    const std::string Text = Value.isUndefined() || Value.isNull() ? std::string() : Value.toString().toStdString();
    TgarFRXClientDataSet* C = FReport->FindClientDataSet(Name);
    // The declaration properties need a dataset of the report's own client kind. For another
    // dataset C is null, the chain falls to the last branch, and the name is refused there as
    // read-only.
    if (C && What == QLatin1String("ProviderGroup")) C->SetProviderGroup(Text);
    else if (C && What == QLatin1String("ProviderName")) C->SetProviderName(Text);
    else if (C && What == QLatin1String("NestedFieldName")) C->SetNestedFieldName(Text);
    else if (C && What == QLatin1String("Clone")) C->SetClone(Text);
    else if (C && What == QLatin1String("NestedDataSet")) C->SetNestedDataSet(Text);
    else {
      TDataSet* D = FReport->FindDataSet(Name);
      if (!D) throw EgarReportError("Набор данных отчета '" + Name + "' не найден");
      if (What == QLatin1String("Filter")) D->SetFilter(Text);
      else if (What == QLatin1String("Filtered")) D->SetFiltered(Value.toBool());
      else if (What == QLatin1String("IndexFieldNames")) {
        auto* Client = dynamic_cast<TpulCustomClientDataSet*>(D);
        if (!Client) throw EInvalidCast("Invalid class typecast");
        Client->SetIndexFieldNames(Text);
      } else {
        throw EgarReportError("Свойство '" + What.toStdString() + "' набора данных только для чтения");
      }
    }
    return QJSValue();
  });
}

// One entry point for the dataset methods a script calls. The arguments come as a JavaScript array
// and are unpacked into V; a trailing argument may be missing, so each branch reads V through a
// bounds check.
QJSValue TgarReportScript::DataSetCall(const QString& DataSet, const QString& Method, const QJSValue& Args) {
  return Guard(FEngine, [&]() -> QJSValue {
    const Variant A = ToVariant(Args);
    std::vector<Variant> V;
    if (A.IsArray())
      for (int32_t I = VarArrayLowBound(A, 1); I <= VarArrayHighBound(A, 1); ++I) V.push_back(VarArrayGet(A, {I}));
    const std::string M = Method.toStdString();
    // Parameters are read and set before the dataset opens (a provider's dataset opens with them).
    if (M == "ParamByName" || M == "ParamValue" || M == "SetParamValue") {
      // Uses FindDataSet and not DataSetOf, which would open the dataset too early. The cast of a
      // null pointer gives null, so an unknown name is reported by the same EInvalidCast.
      TDataSet* Found = FReport->FindDataSet(DataSet.toStdString());
      auto* Owner = dynamic_cast<TpulCustomClientDataSet*>(Found);
      if (!Owner) throw EInvalidCast("Invalid class typecast");
      TParam& P = Owner->Params().ParamByName(Arg(V, 0));
      if (M == "ParamValue") return ToJS(P.Value());
      if (M == "SetParamValue") {
        P.SetValue(V.size() > 1 ? V[1] : Variant());
        // Marks the parameter as set even when its value is empty or null.
        P.SetBound(true);
        return QJSValue();
      }
      // A description of the parameter without its value: the prelude adds Value as a property
      // that calls back with ParamValue and SetParamValue.
      QJSValue O = FEngine.newObject();
      O.setProperty(QStringLiteral("Name"), QString::fromStdString(P.Name()));
      O.setProperty(QStringLiteral("DataType"), QString::fromLatin1(FieldTypeName(P.DataType())));
      std::string Expression;
      // The expression stands in the report's declaration, not in the parameter. It stays empty
      // for a dataset or parameter without one there.
      if (TgarFRXClientDataSet* R = FReport->FindClientDataSet(DataSet.toStdString()))
        for (const auto& Item : R->Decl().Params)
          if (AnsiSameText(Item.Name, P.Name())) Expression = Item.Expression;
      O.setProperty(QStringLiteral("Expression"), QString::fromStdString(Expression));
      return O;
    }
    // The methods below need records, so the dataset is opened before the name is compared.
    TDataSet* D = DataSetOf(DataSet);
    // One multi-language result field gives the raw multi-language value.
    auto Raw = [&](const Variant& R, const std::string& Fields) {
      // A list of fields such as "Name;Code" gives several values and goes through ToJS as it is.
      // The converted single value is what GetMultiLanguageText accepts, so the script can choose
      // the language itself.
      if (!R.IsNull() && Fields.find(';') == std::string::npos && dynamic_cast<TpulMultiLanguageField*>(D->FindField(Fields))) {
        Variant W;
        MLTextToOleVariant(R, W);
        return ToJS(W);
      }
      return ToJS(R);
    };
    if (M == "FieldValues") {
      const std::string Names = Arg(V, 0);
      // A single multi-language field is read as text in the report's language, as Field does,
      // while Lookup and the Peek methods return the raw value of all languages.
      if (Names.find(';') == std::string::npos) {
        TField* F = D->FieldByName(Names);
        if (dynamic_cast<TpulMultiLanguageField*>(F) && !F->IsNull())
          return QJSValue(QString::fromStdU16String(GetMLText(F->Value(), LangOf(FReport, std::string(), false))));
      }
      return ToJS(D->FieldValues(Names));
    }
    if (M == "Lookup") return Raw(D->Lookup(Arg(V, 0), V.size() > 1 ? V[1] : Variant(), Arg(V, 2)), Arg(V, 2));
    // The searches that never move the current record need a client dataset of the program.
    auto Client = [&]() -> TpulCustomClientDataSet* {
      auto* C = dynamic_cast<TpulCustomClientDataSet*>(D);
      if (!C) throw EInvalidCast("Invalid class typecast");
      return C;
    };
    // Keeps the two lowest bits, so a number outside the option set cannot reach the cast: 5
    // becomes 1. A missing argument means no options.
    auto Options = [&](size_t I) { return static_cast<TLocateOptions>(static_cast<int>(Num(V, I, 0)) & 3); };
    // The parameter values of an expression search: an array, or one value.
    auto ParamValues = [&](size_t I) {
      // An absent argument gives an empty list and a single value a list of one, so SetRange(5, 9)
      // works the same as SetRange([5], [9]).
      std::vector<Variant> P;
      if (I < V.size() && V[I].IsArray()) {
        for (int32_t K = VarArrayLowBound(V[I], 1); K <= VarArrayHighBound(V[I], 1); ++K) P.push_back(VarArrayGet(V[I], {K}));
      } else if (I < V.size()) {
        P.push_back(V[I]);
      }
      return P;
    };
    if (M == "PeekLookup") {
      Variant R;
      Client()->LookupValues(Arg(V, 0), V.size() > 1 ? V[1] : Variant(), Arg(V, 2), Options(3), R);
      return Raw(R, Arg(V, 2));
    }
    if (M == "PeekLookupEx") {
      Variant R;
      // An unsuccessful search gives null, whatever R held after the call.
      if (!Client()->LookupExpression(Arg(V, 0), ParamValues(1), Arg(V, 2), Options(3), R)) R = Variant::Null();
      return Raw(R, Arg(V, 2));
    }
    if (M == "PeekExists") return QJSValue(Client()->RecordExists(Arg(V, 0), V.size() > 1 ? V[1] : Variant(), Options(2)));
    if (M == "PeekExistsEx") return QJSValue(Client()->ExpressionExists(Arg(V, 0), ParamValues(1), Options(2)));
    if (M == "ArrayFieldValues") {
      // (record number, fields) reads that record without moving; a third argument writes it.
      TpulCustomClientDataSet* C = Client();
      const int32_t SeqNo = static_cast<int32_t>(Num(V, 0, 0));
      // Decided by the number of arguments and not by the value, so an explicit null is written to
      // the field.
      if (V.size() > 2) {
        C->SetRecordValue(SeqNo, Arg(V, 1), V[2]);
        return QJSValue();
      }
      return Raw(C->GetRecordValues(SeqNo, Arg(V, 1)), Arg(V, 1));
    }
    if (M == "ApplyFilterParams") {
      TpulCustomClientDataSet* C = Client();
      // A dataset that already filters has to test its records again with the new parameters;
      // otherwise switching the filter on does it. Either way the script starts at the first
      // record.
      if (C->Filtered()) C->Refilter();
      else C->SetFiltered(true);
      C->First();
      return QJSValue();
    }
    if (M == "SetRange") {
      SetRange(Client(), ParamValues(0), ParamValues(1));
      return QJSValue();
    }
    if (M == "CancelRange") {
      CancelRange(Client());
      return QJSValue();
    }
    if (M == "First") return D->First(), QJSValue();
    if (M == "Next") return D->Next(), QJSValue();
    if (M == "Prior") return D->Prior(), QJSValue();
    if (M == "Last") return D->Last(), QJSValue();
    if (M == "Locate") return QJSValue(D->Locate(Arg(V, 0), V.size() > 1 ? V[1] : Variant(), {}));
    if (M == "FieldVauesToString") {
      TField* F = D->FieldByName(Arg(V, 0));
      // Without a delimiter the values are joined by commas. An explicit null is different from
      // undefined here: it joins them with nothing between.
      const std::string Delim = V.size() > 1 && !V[1].IsEmpty() ? Arg(V, 1) : std::string(",");
      const bool IgnoreBlank = Flag(V, 2, true);
      // The loop moves the dataset's cursor, so the place is marked first and restored on success
      // and on failure alike. The controls are disabled meanwhile and have to be enabled on both
      // paths.
      const TBookmark Mark = D->GetBookmark();
      D->DisableControls();
      std::string Out;
      try {
        for (D->First(); !D->Eof(); D->Next()) {
          const std::string T = F->AsString();
          if (IgnoreBlank && T.empty()) continue;
          if (!Out.empty()) Out += Delim;
          Out += T;
        }
      } catch (...) {
        D->GotoBookmark(Mark);
        D->EnableControls();
        throw;
      }
      D->GotoBookmark(Mark);
      D->EnableControls();
      return QJSValue(QString::fromStdString(Out));
    }
    if (M == "GetDataEnchancementFieldValue") return QJSValue();
    throw EgarReportError("Метод '" + M + "' набора данных не поддерживается");
  });
}

// A range on the leading fields of the order: the records whose fields lie between the bounds (both
// in; a bound with fewer values leaves the further fields open). It filters through the record
// filter, after the dataset's own, which CancelRange gives back.
void TgarReportScript::SetRange(TpulCustomClientDataSet* C, const std::vector<Variant>& Low,
                                const std::vector<Variant>& High) {
  std::vector<TField*> Fields;
  const std::string Index = C->IndexFieldNames();
  // Splits the order at semicolons. "Customer;Date" has 13 characters: the first End is 8, the
  // second is 13 by the min with the size, and Start = 14 ends the loop. Blank pieces are skipped.
  for (size_t Start = 0; Start <= Index.size();) {
    const size_t End = std::min(Index.find(';', Start), Index.size());
    const std::string Name = Trim(Index.substr(Start, End - Start));
    if (!Name.empty()) Fields.push_back(C->FieldByName(Name));
    Start = End + 1;
  }
  const size_t Count = std::max(Low.size(), High.size());
  // Checked before anything on the dataset changes, so a refused call leaves an earlier range in
  // force.
  if (Count == 0 || Fields.size() < Count)
    throw EDatabaseError("Полей порядка записей меньше, чем значений границ диапазона");
  // Fields past the longer bound take no part in the range.
  Fields.resize(Count);
  auto It = FRanges.find(C);
  // The dataset's own filter and state are saved by the first range alone. A second SetRange
  // replaces the bounds and still chains to the original filter, not to the previous range.
  if (It == FRanges.end()) It = FRanges.emplace(C, TRange{C->OnFilterRecord, C->Filtered()}).first;
  auto Own = It->second.OwnFilter;
  // Runs for each record after this method has returned, so the filter and bounds are captured by
  // value. The fields are captured as pointers and have to stay valid while the range is in place.
  C->SetOnFilterRecord([Own, Fields, Low, High](TDataSet* D, bool& Accept) {
    if (Own) Own(D, Accept);
    // Each field is held between its own bounds, not compared as one joined key. Low {5, 10} and
    // High {5} keep records whose first field is 5 and whose second is 10 or more.
    for (size_t I = 0; Accept && I < Fields.size(); ++I) {
      const Variant Value = Fields[I]->Value();
      if (I < Low.size() && VarCompareValue(Value, Low[I]) < 0) Accept = false;
      if (I < High.size() && VarCompareValue(Value, High[I]) > 0) Accept = false;
    }
  });
  if (!C->Filtered()) C->SetFiltered(true);
  // The former position may lie outside the range, so reading starts at its first record.
  C->First();
}

void TgarReportScript::CancelRange(TpulCustomClientDataSet* C) {
  auto It = FRanges.find(C);
  // Without a range there is nothing saved to put back, so the call does nothing and the cursor
  // stays.
  if (It == FRanges.end()) return;
  // Copied because the erase on the next line destroys the entry. The entry goes first, so an
  // exception from the filter calls below does not leave it behind.
  const TRange Saved = It->second;
  FRanges.erase(It);
  C->SetOnFilterRecord(Saved.OwnFilter);
  // The filter is switched back off if SetRange switched it on, and stays on if the dataset was
  // filtered before.
  if (C->Filtered() != Saved.Filtered) C->SetFiltered(Saved.Filtered);
  C->First();
}

// Puts back the filters of the datasets that still have a range, one entry a pass. An error with
// one dataset is swallowed so that the others still get theirs.
void TgarReportScript::CancelRanges() noexcept {
  while (!FRanges.empty()) {
    auto* C = dynamic_cast<TpulCustomClientDataSet*>(FRanges.begin()->first);
    try {
      CancelRange(C);
    } catch (...) {
      FRanges.erase(C);  // a dataset that cannot filter again keeps what it shows
    }
  }
}

// Reached from the globals made by __printFunction, which supply the name; the report finds and
// runs the look-up or format function.
QJSValue TgarReportScript::CallPrintFunction(const QString& Name, const QJSValue& Args) {
  return Guard(FEngine, [&]() -> QJSValue {
    const Variant A = ToVariant(Args);
    std::vector<Variant> V;
    if (A.IsArray())
      for (int32_t I = VarArrayLowBound(A, 1); I <= VarArrayHighBound(A, 1); ++I) V.push_back(VarArrayGet(A, {I}));
    return ToJS(FReport->CallScriptFunction(Name.toStdString(), V));
  });
}

QJSValue TgarReportScript::Native(const QString& Name, const QJSValue& Args) {
  return Guard(FEngine, [&]() -> QJSValue {
    const auto& M = Natives();
    auto It = M.find(Name.toStdString());
    // A name in the prelude's list without an entry in the table gives undefined and raises no
    // error.
    if (It == M.end()) return QJSValue();
    const Variant A = ToVariant(Args);
    std::vector<Variant> V;
    if (A.IsArray())
      for (int32_t I = VarArrayLowBound(A, 1); I <= VarArrayHighBound(A, 1); ++I) V.push_back(VarArrayGet(A, {I}));
    // The one function whose result is reshaped: the array of three numbers becomes an object, so
    // a script writes DateDiff(a, b).Years and need not know the order.
    if (Name == QLatin1String("DateDiff")) {
      const Variant R = It->second(FReport, V);
      QJSValue O = FEngine.newObject();
      O.setProperty(QStringLiteral("Years"), ToJS(VarArrayGet(R, {0})));
      O.setProperty(QStringLiteral("Months"), ToJS(VarArrayGet(R, {1})));
      O.setProperty(QStringLiteral("Days"), ToJS(VarArrayGet(R, {2})));
      return O;
    }
    return ToJS(It->second(FReport, V));
  });
}

// Behind Report.Language and Report.FormatLanguage in scripts; Format chooses between the two.
QString TgarReportScript::ReportLanguage(bool Format) {
  return QString::fromStdString(Format ? FReport->FormatLanguage() : FReport->Language());
}

// LangOf reads the report's language on each call, so a change made by a script takes effect from
// the next text or number it produces.
void TgarReportScript::SetReportLanguage(bool Format, const QString& Value) {
  if (Format) FReport->SetFormatLanguage(Value.toStdString());
  else FReport->SetLanguage(Value.toStdString());
}
