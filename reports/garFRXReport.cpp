/*
 * Loads a print form's template into a report, resolves the base templates it builds on, and
 * answers the dataset, language and function requests made while it is printed. Loading merges the
 * base chain into FTemplate, then builds the client datasets the template declares; when opened,
 * these find their source through the report's FindDataSet and take parameter expressions and
 * record filters from its script engine. Script engine and client datasets belong to one loaded
 * template and are dropped at the next load, whereas offered datasets and prepared pages stay.
 * FormatFloatF stands apart: it turns a number into text by a display format.
 */
#include "reports/garFRXReport.h"

#include <QBuffer>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "clientdata/DB.h"
#include "framework/garAppFramework.h"
#include "framework/garDBClient.h"
#include "framework/garLanguageManager.h"
#include "framework/garPrint.h"
#include "reports/garReportScript.h"
#include "runtime/pulCodePage.h"
#include "clientdata/pulDB.h"
#include "runtime/pulFormat.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"
#include "runtime/pulRestore.h"

class TgarChildConnection;

namespace {

const char* const TemplatesCategoryGUID = "{6C9E2D44-BA96-4B41-82F0-479AEEF78EF8}";

std::string SessionLanguageCode(bool Format) {
  TgarLanguageManager* M = GetLanguageManager();
  // Without a language manager the current language serves as both report and format language. A
  // zero id gives an empty code, which the callers here replace by the current language.
  const TpulLanguageId L = M ? (Format ? M->GetFormatLanguage() : M->GetLanguage()) : GetCurrentLanguage();
  return L ? LanguageIdToCode(L) : std::string();
}

std::string BytesOf(const Variant& V) {
  if (V.IsEmpty() || V.IsNull()) return std::string();
  // The element count is used as the byte count, so a template must arrive as an array of one-byte
  // elements. Copying by length keeps zero bytes inside it.
  if (VarIsArray(V)) return std::string(static_cast<const char*>(VarArrayData(V)), VarArrayElementCount(V));
  return V.AsString();
}

bool IsTemplatesCategory(TgarPrintCategory* C) {
  return C && C->ApplicationItem() && SameGUID(C->CategoryGUID(), TextToGUID(TemplatesCategoryGUID));
}

// Depth first, children in order: the first form that the test accepts.
TgarPrintForm* FindForm(TgarPrintItem* Item, const std::function<bool(TgarPrintForm*)>& Test) {
  for (int I = 0; I < Item->GetCount(); ++I) {
    TgarPrintItem* C = Item->GetItem(I);
    // A form is tested but not searched for items below it; other items are only walked through.
    if (auto* F = dynamic_cast<TgarPrintForm*>(C)) {
      if (Test(F)) return F;
    } else if (TgarPrintForm* Found = FindForm(C, Test)) {
      return Found;
    }
  }
  return nullptr;
}

}  // namespace

// ---- report datasets ------------------------------------------------------------------------------

TgarFRXDBDataSet::TgarFRXDBDataSet(TDataSet* DataSet, std::string UserName)
    : FDataSet(DataSet), FUserName(std::move(UserName)) {}

TgarFRXClientDataSet::TgarFRXClientDataSet(TgarFRXReport* Report, const TgarReportDataSetDecl& Decl)
    : FReport(Report), FDecl(Decl), FInternal(std::make_unique<TgarClientDataSet>()) {
  FInternal->SetName(Decl.Name);
  FInternal->SetReadOnly(true);
  // The template's parameters become the internal dataset's (name and data type).
  for (const TgarReportParam& P : FDecl.Params) {
    std::string Type = P.DataType;
    // The prefix is dropped so that "ftInteger" and "Integer" are looked up alike. A type no name
    // matches leaves the parameter ftUnknown.
    if (Type.size() > 2 && AnsiSameText(Type.substr(0, 2), "ft")) Type = Type.substr(2);
    TFieldType T = ftUnknown;
    for (int K = ftUnknown; K <= ftFMTBcd; ++K)
      if (AnsiSameText(Type, FieldTypeName(static_cast<TFieldType>(K)))) T = static_cast<TFieldType>(K);
    // When two declarations share a name, the first one's type stays.
    if (!FInternal->Params().FindParam(P.Name)) FInternal->Params().CreateParam(T, P.Name, ptInput);
  }
}

TgarFRXClientDataSet::~TgarFRXClientDataSet() = default;

void TgarFRXClientDataSet::SetClone(const std::string& Name) {
  FDecl.Clone = Name;
  // Only a non-empty name drops the other sources; emptying the clone leaves a nested dataset or
  // provider as it was.
  if (!Name.empty()) {
    FDecl.NestedDataSet.clear();
    FDecl.ProviderName.clear();
  }
}

void TgarFRXClientDataSet::SetNestedDataSet(const std::string& Name) {
  FDecl.NestedDataSet = Name;
  if (!Name.empty()) {
    FDecl.Clone.clear();
    FDecl.ProviderName.clear();
  }
}

void TgarFRXClientDataSet::SetProviderName(const std::string& Name) {
  // Past this check even an empty name clears the clone and the nested dataset, unlike in the two
  // setters above.
  if (FDecl.ProviderGroup.empty() || Name == FDecl.ProviderName) return;
  FDecl.Clone.clear();
  FDecl.NestedDataSet.clear();
  FDecl.ProviderName = Name;
}

void TgarFRXClientDataSet::Open(bool Silent) {
  if (FInternal->Active()) return;
  // Two datasets that name each other as source would recurse forever: A opens B, B opens A, and
  // this second attempt on A returns at once. TDone lowers the count again even when opening
  // throws.
  if (FOpening > 0) return;
  ++FOpening;
  struct TDone {
    int& N;
    ~TDone() { --N; }
  } Done{FOpening};
  TDataSet* Source = nullptr;
  // A declaration read from a template may fill several sources, as the constructor copies it
  // without the setters. The order here then decides: clone, nested dataset, provider.
  if (!FDecl.Clone.empty()) {
    Source = FReport->FindDataSet(FDecl.Clone);
    if (Source && !Source->Active()) {
      if (TgarFRXClientDataSet* C = FReport->FindClientDataSet(FDecl.Clone)) C->Open(Silent);
      else Source->Open();
    }
    // A source that is no client dataset cannot lend its cursor; it is treated like an unknown
    // name and ends in the error below.
    auto* Clonable = dynamic_cast<TpulCustomClientDataSet*>(Source);
    if (Clonable) FInternal->CloneCursor(Clonable, false);
    else Source = nullptr;
  } else if (!FDecl.NestedDataSet.empty() && !FDecl.NestedFieldName.empty()) {
    // An unknown master leaves Source null and meets the general error below, while a known master
    // without the dataset field gets its own message.
    TDataSet* Master = FReport->FindDataSet(FDecl.NestedDataSet);
    if (Master && !Master->Active()) {
      if (TgarFRXClientDataSet* C = FReport->FindClientDataSet(FDecl.NestedDataSet)) C->Open(Silent);
      else Master->Open();
    }
    if (Master) {
      auto* Field = dynamic_cast<TDataSetField*>(Master->FindField(FDecl.NestedFieldName));
      if (!Field) throw EgarReportError(FDecl.Name + ": поле вложенного набора данных '" + FDecl.NestedFieldName + "' не найдено");
      FInternal->SetDataSetField(Field);
      Source = Master;
    }
  } else if (!FDecl.ProviderGroup.empty() && !FDecl.ProviderName.empty()) {
    TgarPrintProviderGroup Group;
    PrintManager().PrintProviderGroupByName(FDecl.ProviderGroup, Group);
    FInternal->SetChildConnection(static_cast<TgarChildConnection*>(Group.Connection));
    FInternal->SetProviderName(FDecl.ProviderName);
    Source = FInternal.get();
    // Parameters of the provider: the template's values, or its expressions' results.
    for (const TgarReportParam& P : FDecl.Params) {
      // An empty template value means no value. A non-empty expression replaces it, except during
      // loading, when scripts are not run and the template's value stands.
      Variant Value = P.Value.empty() ? Variant() : Variant(P.Value);
      std::string Expr = Trim(P.Expression);
      if (!Expr.empty() && !FReport->Loading()) {
        TgarReportScript& S = FReport->Script();
        Value = S.ToVariant(S.Evaluate(S.Compile(Expr)));
        // A parameter holds a single value, so of an array result only the first element is
        // passed, wherever the array's bounds start.
        if (VarIsArray(Value)) Value = VarArrayGet(Value, {VarArrayLowBound(Value, 1)});
      }
      // A value that counts as empty is not assigned, so the parameter keeps its state.
      if (VarIsEmptyValue(Value)) continue;
      TParam* Param = FInternal->Params().FindParam(P.Name);
      if (!Param) Param = &FInternal->Params().CreateParam(ftUnknown, P.Name, ptInput);
      Param->SetValue(Value);
    }
  }
  // Silent gives EAbort, the exception that by convention is not shown to the user; otherwise the
  // message names the dataset.
  if (!Source) {
    if (Silent) throw EAbort();
    throw EgarReportError(Format("%s: Не задан источник данных", {Variant(FDecl.Name)}));
  }
  if (!FDecl.IndexFieldNames.empty()) FInternal->SetIndexFieldNames(FDecl.IndexFieldNames);
  if (!FDecl.OnFilterRecord.empty()) {
    TgarFRXReport* R = FReport;
    const std::string Proc = FDecl.OnFilterRecord, Name = FDecl.Name;
    // The script engine is fetched through the report at each record instead of being captured,
    // because Clear and LoadFromStream destroy it and the next Script call makes another.
    FInternal->OnFilterRecord = [R, Proc, Name](TDataSet*, bool& Accept) {
      TgarReportScript& S = R->Script();
      const QJSValue DataSet = S.Call("__dataset", {QJSValue(QString::fromStdString(Name))});
      const QJSValue Result = S.Call(Proc, {DataSet, QJSValue(Accept)});
      // A handler that returns no boolean leaves Accept as it came in.
      if (Result.isBool()) Accept = Result.toBool();
    };
  }
  if (!FDecl.Filter.empty()) FInternal->SetFilter(FDecl.Filter);
  // A script handler turns filtering on by itself; a filter text alone takes effect only if the
  // declaration says Filtered.
  if (!FDecl.OnFilterRecord.empty() || FDecl.Filtered) FInternal->SetFiltered(true);
  // Index and filter are in place before the first record is read. A cloned cursor may be open by
  // now, hence the check.
  if (!FInternal->Active()) FInternal->Open();
}

// ---- the report -----------------------------------------------------------------------------------

TgarFRXReport::TgarFRXReport(TgarPrintRoot* Root) : FPrintRoot(Root) {}

TgarFRXReport::~TgarFRXReport() {
  // The listener registered in SetPrintForm captures this report; left behind, it would call a
  // destroyed object when the form is deleted.
  if (FPrintForm) FPrintForm->RemoveDeleteListener(this);
  // Cleared by hand so that the client datasets go while the script engine, declared after them
  // and so destroyed before them, still exists for their filters.
  FClientDataSets.clear();
}

TgarReportScript& TgarFRXReport::Script() {
  // Made on first use, and again after Clear or LoadFromStream, so a reference to it must not be
  // kept across those calls.
  if (!FScript) FScript = std::make_unique<TgarReportScript>(this);
  return *FScript;
}

std::string TgarFRXReport::Language() const {
  // While SaveToString runs, an empty stored code is returned as empty; otherwise the session's
  // language would be written into the template.
  if (!FLanguage.empty() || FWritingTemplate) return FLanguage;
  return SessionLanguageCode(false);
}

std::string TgarFRXReport::FormatLanguage() const {
  if (!FFormatLanguage.empty() || FWritingTemplate) return FFormatLanguage;
  return SessionLanguageCode(true);
}

void TgarFRXReport::SetLanguage(const std::string& Value) {
  // Setting the same code again leaves a separately set format language untouched; a different
  // code derives it anew.
  if (Value == FLanguage) return;
  FLanguage = Value;
  if (Value.empty()) {
    FFormatLanguage.clear();
    return;
  }
  TpulLanguageId Code = LanguageCodeToId(Value), UI = 0, Fmt = 0;
  Variant Names;
  TgarLanguageManager* M = GetLanguageManager();
  // The language manager may pair the language with another format language. With no manager, no
  // match or no paired id, the language's own code serves for formats too.
  if (M && Code && M->FindAvailableLanguage(Code, false, UI, Fmt, Names) && Fmt) FFormatLanguage = LanguageIdToCode(Fmt);
  else FFormatLanguage = Value;
}

void TgarFRXReport::SetFormatLanguage(const std::string& Value) { FFormatLanguage = Value; }

void TgarFRXReport::Clear() {
  // The bound form, the offered datasets and the pages already prepared are left as they are.
  FTemplate = TgarReportTemplate();
  FOwnBytes.clear();
  FClientDataSets.clear();
  FScript.reset();
  FLanguage.clear();
  FFormatLanguage.clear();
}

void TgarFRXReport::SetPrintForm(TgarPrintForm* Form) {
  if (Form == FPrintForm) return;
  // The old form must lose its listener before the pointer changes, or its later deletion would
  // unbind the new form.
  if (FPrintForm) FPrintForm->RemoveDeleteListener(this);
  FPrintForm = Form;
  if (!Form) {
    FFileName = "Новый отчет";
    return;
  }
  FFileName = Form->GetName();
  TgarPrintCategory* Category = Form->GetCategory();
  // Forms of the templates category do not move the report to their own root; the one given before
  // stays.
  if (!IsTemplatesCategory(Category)) FPrintRoot = Form->GetRoot();
  // The form is not owned here. When it is deleted first, the report lets go of it and takes back
  // the default file name.
  Form->AddDeleteListener(this, [this](TgarPrintForm*) { UnbindPrintForm(); });
  AllowEditing = IsTemplatesCategory(Category) ||
                 (Category && Category->ApplicationItem() && Category->ApplicationItem()->IsGranted(64));
}

void TgarFRXReport::LoadBaseTemplate(TgarFRXReport* Report, const std::string& Name) {
  TGUID G{};
  // A name that parses as a GUID is compared with template GUIDs only; any other text is compared
  // with form names.
  if (!TryTextToGUID(Name, G)) G = TGUID{};
  const bool ByName = SameGUID(G, TGUID{});
  TgarPrintCategory* Templates = PrintManager().GetReportTemplatesCategory();
  TgarPrintForm* Form = Templates ? FindForm(Templates, [&](TgarPrintForm* F) {
    if (!ByName) return SameGUID(F->TemplateGUID, G);
    if (AnsiSameText(F->GetName(), Name)) return true;
    // A template names its base as its author's tree showed it: any language of the name will do.
    TpulLanguageId Lang;
    std::u16string Text;
    // A name that cannot be decoded counts as no match, so the search goes on to the other forms.
    try {
      for (int I = 0; GetMLTextByIndex(F->Name, I, Lang, Text); ++I)
        if (AnsiSameText(WideToUtf8(Text), Name)) return true;
    } catch (const std::exception&) {
    }
    return false;
  }) : nullptr;
  if (!Form) throw EgarReportError("Невозможно открыть отчет: базовый шаблон не найден");
  // This can call LoadBaseTemplate again for the base's own base, so FBaseDepth + 1 carries the
  // chain's length along.
  Report->LoadTemplateBytes(BytesOf(Form->GetTemplate()), Report->FBaseDepth + 1);
  // Set after the load on purpose: deeper bases write their GUIDs first, and the direct base,
  // finishing last, leaves its own.
  Report->FBaseTemplateGUID = Form->TemplateGUID;
}

void TgarFRXReport::LoadTemplateBytes(const std::string& Bytes, int Depth) {
  // A chain of base templates ends somewhere; one that comes back to itself does not.
  if (Depth > 8) throw EgarReportTemplateError("Шаблон отчета поврежден: слишком длинная цепочка базовых шаблонов");
  // Recursion reaches the root of the chain first. For a template on A, which is on B, B is loaded
  // whole at depth 2, A is merged onto it at depth 1 and the template at depth 0.
  TgarReportTemplate Own = ReadReportTemplate(Bytes);
  if (Own.BaseTemplate.empty()) {
    FTemplate = std::move(Own);
    return;
  }
  {
    // LoadBaseTemplate takes no depth argument and reads it from FBaseDepth, so the member holds
    // this level's depth during the call and gets its former value back afterwards, also on an
    // exception.
    const TpulRestoreValue BaseDepth(FBaseDepth, Depth);
    LoadBaseTemplate(this, Own.BaseTemplate);
  }
  // FTemplate holds the complete base at this point, and Own is laid over it.
  FTemplate = MergeReportTemplates(FTemplate, Own);
}

void TgarFRXReport::LoadFromStream(const std::string& Bytes) {
  // Reset first, or a template without a base would still report the GUID of the one loaded
  // before.
  FBaseTemplateGUID = TGUID{};
  // While this is set, opening a client dataset skips its parameter expressions. TDone resets it
  // even if the template is refused.
  FLoading = true;
  struct TDone {
    bool& B;
    ~TDone() { B = false; }
  } Done{FLoading};
  // The old client datasets and scripts go before the new template is read, since both belong to
  // the previous one.
  FClientDataSets.clear();
  FScript.reset();
  FOwnBytes = Bytes;
  const TGUID Found = FBaseTemplateGUID;
  (void)Found;
  LoadTemplateBytes(Bytes, 0);
  // Parsed again because FTemplate is now the merged result, while languages and base reference
  // must come from the template's own bytes.
  TgarReportTemplate Own = ReadReportTemplate(Bytes);
  // This must come before the next line: SetLanguage derives a format language, which the
  // template's own one, if given, then replaces.
  SetLanguage(Own.Language);
  FFormatLanguage = Own.FormatLanguage.empty() ? FFormatLanguage : Own.FormatLanguage;
  // A base named by its name is named by its template's GUID from now on.
  if (!Own.BaseTemplate.empty() && !SameGUID(FBaseTemplateGUID, TGUID{})) {
    // SaveToString writes FTemplate.BaseTemplate. Text that already parses to the found GUID is
    // kept as spelled; a name or a different GUID is replaced.
    TGUID Ref{};
    if (!TryTextToGUID(Own.BaseTemplate, Ref) || !SameGUID(Ref, FBaseTemplateGUID))
      FTemplate.BaseTemplate = GUIDToBracedString(FBaseTemplateGUID);
    else
      FTemplate.BaseTemplate = Own.BaseTemplate;
  }
  for (const TgarReportDataSetDecl& D : FTemplate.DataSets)
    if (D.ClassName == "TgarFRXClientDataSet") FClientDataSets.push_back(std::make_unique<TgarFRXClientDataSet>(this, D));
}

std::string TgarFRXReport::SaveToString() const {
  if (FOwnBytes.empty()) return std::string();
  auto* Self = const_cast<TgarFRXReport*>(this);
  // The flag makes Language return the stored code alone. The constness is lifted just for this
  // short switch.
  Self->FWritingTemplate = true;
  const std::string L = Language();
  Self->FWritingTemplate = false;
  // The merged template is not what gets written: the own bytes are rewritten, so inherited parts
  // stay in the base.
  return RewriteReportTemplate(FOwnBytes, FTemplate.BaseTemplate, L);
}

void TgarFRXReport::AddDataSet(TgarFRXDBDataSet* DataSet) {
  if (DataSet) FDataSets.push_back(DataSet);
}

TgarFRXClientDataSet* TgarFRXReport::FindClientDataSet(const std::string& Name) {
  for (auto& C : FClientDataSets)
    if (AnsiSameText(C->UserName(), Name)) return C.get();
  return nullptr;
}

void TgarFRXReport::OpenDataSet(TDataSet* DataSet) {
  if (!DataSet || DataSet->Active()) return;
  // A client dataset of the template prepares its source first.
  for (auto& C : FClientDataSets)
    if (C->ClientDataSet() == DataSet) {
      C->Open(false);
      return;
    }
  DataSet->Open();
}

TDataSet* TgarFRXReport::FindDataSet(const std::string& Name) {
  if (Name.empty()) return nullptr;
  // The template's client datasets come first and hide an offered dataset of the same name. An
  // alias that names itself is passed over above, so the offered dataset of that name is found
  // next.
  if (TgarFRXClientDataSet* C = FindClientDataSet(Name)) return C->ClientDataSet();
  // A template's TgarFRXDBDataSet names the offered dataset it presents.
  for (const TgarReportDataSetDecl& D : FTemplate.DataSets)
    if (D.ClassName == "TgarFRXDBDataSet" && AnsiSameText(D.Name, Name) && !D.DataSet.empty() &&
        !AnsiSameText(D.DataSet, Name))
      return FindDataSet(D.DataSet);
  for (TgarFRXDBDataSet* D : FDataSets)
    if (AnsiSameText(D->UserName(), Name)) return D->DataSet();
  // Offered datasets are also known by their provider's name (the name their print copies have).
  for (TgarFRXDBDataSet* D : FDataSets)
    if (auto* C = dynamic_cast<TgarCustomClientDataSet*>(D->DataSet()); C && AnsiSameText(C->ProviderName(), Name))
      return C;
  return nullptr;
}

Variant TgarFRXReport::CallScriptFunction(const std::string& Name, const std::vector<Variant>& Args) {
  if (!PrintManagerExists()) return Variant();
  TgarPrintManager& M = PrintManager();
  // A missing or empty argument reads as empty text, which lets the defaults below step in.
  auto Text = [&](size_t I) {
    return I < Args.size() && !VarIsEmptyValue(Args[I]) ? VarToStr(Args[I]) : std::string();
  };
  // A print look-up: key values, result fields, and an optional third argument for the language.
  const std::string Lang = Text(2).empty() ? Language() : Text(2);
  const TpulLanguageId LangId = Lang.empty() ? GetCurrentLanguage() : LanguageCodeToId(Lang);
  Variant Result;
  // Look-ups are tried before format functions, so a name registered as both is answered as a
  // look-up. If neither answers, the result is an empty Variant.
  if (M.CallPrintLookup(Name, Args.empty() ? Variant() : Args[0], Result, LangId, Text(1))) return Result;
  // A format function is declared (Value, Format, FormatLanguage, Language): the third argument is
  // the format language and the fourth the language, as the declaration names them.
  const std::string FmtLang = Text(2).empty() ? FormatLanguage() : Text(2);
  const std::string DataLang = Text(3).empty() ? Language() : Text(3);
  const TpulLanguageId FmtId = FmtLang.empty() ? GetCurrentLanguage() : LanguageCodeToId(FmtLang);
  const TpulLanguageId DataId = DataLang.empty() ? GetCurrentLanguage() : LanguageCodeToId(DataLang);
  if (M.CallPrintFormatFunction(Name, Args.empty() ? Variant() : Args[0], Args.size() > 1 ? Args[1] : Variant(), FmtId,
                                DataId, Result))
    return Result;
  return Variant();
}

const TFormatSettings& ReportFormatSettings(TgarFRXReport* Report, const std::string& Code) {
  // An explicit code wins over the report's format language; with neither, the current language is
  // used.
  const std::string C = Code.empty() && Report ? Report->FormatLanguage() : Code;
  const TpulLanguageId L = C.empty() ? GetCurrentLanguage() : LanguageCodeToId(C);
  return L && LanguageCodeToLCID(L) ? LanguageCodeToFormatSettings(L) : FormatSettings();
}

// ---- number formats -------------------------------------------------------------------------------

std::string FormatFloatF(const std::string& Format, double Value, const TFormatSettings& FS) {
  // Sections: positive;negative;zero.
  std::vector<std::string> Sections;
  {
    std::string Cur;
    char Quote = 0;
    for (char C : Format) {
      if (Quote) {
        if (C == Quote) Quote = 0;
        // Quotes are kept in the section text because the pattern search below needs them to skip
        // quoted characters. A semicolon between quotes does not start a new section.
        Cur += C;
      } else if (C == '"' || C == '\'') {
        Quote = C;
        Cur += C;
      } else if (C == ';') {
        Sections.push_back(Cur);
        Cur.clear();
      } else {
        Cur += C;
      }
    }
    Sections.push_back(Cur);
  }
  std::string Section = Sections[0];
  bool Negative = Value < 0;
  if (Value < 0 && Sections.size() > 1 && !Sections[1].empty()) {
    Section = Sections[1];
    // A negative section shows the sign in its own text: -2.5 by "0.00;(0.00)" becomes "(2.50)",
    // with no minus added.
    Negative = false;
    Value = -Value;
  } else if (Value == 0 && Sections.size() > 2 && !Sections[2].empty()) {
    Section = Sections[2];
  }
  // An empty format, or an empty first section when no other applies, falls back to plain number
  // text.
  if (Section.empty()) return FloatToStr(Value, FS);
  // The number pattern is the run from the first to the last of "0#.,"; the rest is kept as text.
  std::string Prefix, Pattern, Suffix;
  {
    size_t First = std::string::npos, Last = 0;
    char Quote = 0;
    for (size_t I = 0; I < Section.size(); ++I) {
      const char C = Section[I];
      if (Quote) {
        if (C == Quote) Quote = 0;
      } else if (C == '"' || C == '\'') {
        Quote = C;
      } else if (C == '0' || C == '#' || C == '.' || C == ',') {
        if (First == std::string::npos) First = I;
        Last = I;
      }
    }
    auto Unquote = [](const std::string& S) {
      std::string R;
      for (char C : S)
        if (C != '"' && C != '\'') R += C;
      return R;
    };
    // Without a digit place the section is pure text and the number is not shown, as in a zero
    // section holding only a dash.
    if (First == std::string::npos) return Unquote(Section);
    Prefix = Unquote(Section.substr(0, First));
    Pattern = Section.substr(First, Last - First + 1);
    Suffix = Unquote(Section.substr(Last + 1));
  }
  const size_t Dot = Pattern.find('.');
  const std::string IntPart = Pattern.substr(0, Dot);
  const std::string FracPart = Dot == std::string::npos ? std::string() : Pattern.substr(Dot + 1);
  const bool Thousands = IntPart.find(',') != std::string::npos;
  // Zeros before the point set the least number of integer digits: "000" turns 7 into "007", while
  // "#,##0" asks for one.
  const int MinInt = static_cast<int>(std::count(IntPart.begin(), IntPart.end(), '0'));
  const int MaxFrac = static_cast<int>(std::count(FracPart.begin(), FracPart.end(), '0') +
                                       std::count(FracPart.begin(), FracPart.end(), '#'));
  // Digits before the first '#' are compulsory. "0.0##" allows three decimals and keeps one: 2.5
  // gives "2.5" and 2 gives "2.0".
  const int MinFrac = static_cast<int>(FracPart.find('#') == std::string::npos
                                           ? std::count(FracPart.begin(), FracPart.end(), '0')
                                           : static_cast<long>(FracPart.find('#')));
  // Half away from zero at the last shown digit.
  const double Scale = std::pow(10.0, MaxFrac);
  const double Abs = std::fabs(Value);
  // The small relative addition lifts halves that binary storage puts just below: 1.005 by "0.00"
  // scales to about 100.4999999, yet becomes 1.01.
  const double Rounded = std::floor(Abs * Scale + 0.5 + 1e-9 * std::max(1.0, Abs * Scale)) / Scale;
  char Buf[512];
  std::snprintf(Buf, sizeof Buf, "%.*f", MaxFrac, Rounded);
  std::string Digits = Buf;
  std::string Int = Digits.substr(0, Digits.find('.'));
  std::string Frac = MaxFrac > 0 ? Digits.substr(Digits.find('.') + 1) : std::string();
  while (static_cast<int>(Frac.size()) > MinFrac && !Frac.empty() && Frac.back() == '0') Frac.pop_back();
  // With no '0' before the point the leading zero is dropped, so 0.5 by "#.##" shows no digit
  // before the separator.
  if (Int == "0" && MinInt == 0) Int.clear();
  while (static_cast<int>(Int.size()) < MinInt) Int.insert(Int.begin(), '0');
  // A comma anywhere before the point turns on grouping by threes; its position does not matter.
  // 1234567 gets separators before the second and fifth digits, as 6 and 3 digits then remain.
  if (Thousands && Int.size() > 3) {
    std::string G;
    const size_t N = Int.size();
    for (size_t I = 0; I < N; ++I) {
      if (I && (N - I) % 3 == 0 && FS.ThousandSeparator) G += FS.ThousandSeparator;
      G += Int[I];
    }
    Int = G;
  }
  std::string R = Int;
  if (!Frac.empty()) R += FS.DecimalSeparator + Frac;
  // Zero by "#.##" has lost all its digits by now and still shows as "0".
  if (R.empty()) R = "0";
  // A value that rounds to zero loses its minus: -0.004 by "0.00" gives "0.00".
  const bool ShowMinus = Negative && Rounded != 0;
  return Prefix + (ShowMinus ? "-" : "") + R + Suffix;
}
