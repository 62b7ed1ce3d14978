/*
 * Turns filter texts with parameters into engine filters and keeps them in step with the dataset's
 * settings. A new text goes through ParseFilterParams, which rebuilds the parameter list;
 * ApplyFilterText then expands the values into the text, compiles it and adds the code to the
 * cursor. An OnFilterRecord handler travels separately, as a callback that makes each walked
 * record active for a moment. Both filters hang on FDSCursor, and each handle counts only while
 * its own flag (FFilterActive, FFilterCallbackActive) is set. The setters call First after a
 * successful change on an open dataset.
 */
#include "clientdata/pulDBClient.h"
#include "clientdata/pulExprTexts.h"
#include "clientdata/pulDBClientImpl.h"

#include <cmath>

#include "engine/ExprParser.h"
#include "clientdata/pulDB.h"
#include "runtime/pulMainThread.h"
#include "runtime/pulSimpleScanner.h"

using namespace pul_dbclient;

// ---- filter parameters -----------------------------------------------------------------------------

namespace {
const char* const kMixedParams = "Именованные и неименованные параметры не могут быть одновременно использованы";

bool IsNumericVar(const Variant& V) {
  switch (V.VarType()) {
    case varSmallint: case varInteger: case varSingle: case varDouble: case varCurrency: case varShortInt:
    case varByte: case varWord: case varLongWord: case varInt64: case varUInt64:
      return true;
    default:
      return false;
  }
}

// "= True" cannot be compared by the engine as written: "=" with True becomes "<> 0".
void AppendBoolean(std::string& Out, bool Value) {
  // The operator is looked for behind trailing blanks, so "A = " and "A=" are treated alike. With
  // True, "A = " becomes "A <> 0" and "A <> " becomes "A = 0". After "<=" or ">=", and for False,
  // the plain word is written.
  size_t end = Out.find_last_not_of(" \t\r\n");
  end = end == std::string::npos ? 0 : end + 1;
  if (Value && end >= 2 && Out.compare(end - 2, 2, "<>") == 0) {
    Out.replace(end - 2, 2, "=");
    Out += "0";
  } else if (Value && end >= 1 && Out[end - 1] == '=' && !(end >= 2 && (Out[end - 2] == '<' || Out[end - 2] == '>'))) {
    Out.replace(end - 1, 1, "<>");
    Out += "0";
  } else {
    Out += Value ? "True" : "False";
  }
}

void AppendParamValue(std::string& Out, const TParam& P) {
  // Parameters that are neither input nor of unknown type carry no value into the text: their
  // ":Name" is written back.
  if (P.ParamType() != ptInput && P.ParamType() != ptUnknown) {
    Out += ":" + P.Name();
    return;
  }
  if (P.IsNull()) {
    Out += "Null";
    return;
  }
  // Number types go in bare and every type not listed is quoted as text, dates included, so a
  // parameter still at ftUnknown is quoted even when its value is a number.
  switch (P.DataType()) {
    case ftSmallint: case ftInteger: case ftWord: case ftFloat: case ftCurrency: case ftBCD: case ftAutoInc:
    case ftLargeint: case ftFMTBcd:
      Out += ExprNumberText(P.Value());
      break;
    case ftBoolean: AppendBoolean(Out, P.Value().AsBoolean()); break;
    default: Out += ExprQuotedText(P.Value().AsString());
  }
}

void AppendPlainValue(std::string& Out, const Variant& V) {
  const Variant& v = V.Deref();
  if (v.IsNull() || v.IsEmpty()) Out += "Null";
  else if (v.VarType() == varBoolean) AppendBoolean(Out, v.AsBoolean());
  else if (IsNumericVar(v)) Out += ExprNumberText(v);
  else Out += ExprQuotedText(v.AsString());
}
}  // namespace

// An empty text leaves Params as they are, while a text without parameters clears them. Named
// parameters that already exist keep their type and value, so editing a filter does not lose what
// was set. Positional ones are created anew on every parse.
void ParseFilterParams(const std::string& Text, TParams& Params) {
  if (Text.empty()) return;
  TpulSimpleScanner scanner(Text, true, true);
  bool named = false, positional = false;
  std::vector<TParam*> referenced;
  for (uint8_t t = scanner.Token(); t != sstEOF;) {
    if (t == ':') {
      t = scanner.NextToken();
      // The token after a lone colon is not skipped: the loop looks at it again, so in ":?" the
      // question mark still counts as a parameter.
      if (t != sstIdentifier) continue;
      if (positional) DatabaseError(kMixedParams);
      named = true;
      const std::string name = scanner.GetTokenText();
      TParam* p = Params.FindParam(name);
      if (!p) p = &Params.CreateParam(ftUnknown, name, ptInput);
      // A name used twice is listed once: "X = :B and Y = :A and Z = :B" yields B, A.
      if (std::find(referenced.begin(), referenced.end(), p) == referenced.end()) referenced.push_back(p);
    } else if (t == '?') {
      if (named) DatabaseError(kMixedParams);
      // The list is emptied at the first "?" only; later ones add to it, so "A = ? and B = ?" ends
      // with two unnamed parameters.
      if (!positional) Params.Clear();
      positional = true;
      Params.CreateParam(ftUnknown, "", ptInput);
    }
    t = scanner.NextToken();
  }
  if (positional) return;
  if (!named) {
    Params.Clear();
    return;
  }
  // Only the referenced parameters stay, in order of their first reference.
  TParams ordered;
  for (TParam* p : referenced) ordered.CreateParam(p->DataType(), p->Name(), p->ParamType()).Assign(*p);
  Params.Assign(ordered);
}

// Rebuilds the text token by token, each with the blanks before it. With Params, both ":Name" and
// "?" are filled from them; without Params, ":Name" stays as written and each "?" takes the next
// entry of Values.
void ExpandParameters(const std::string& Text, const std::vector<Variant>& Values, const TParams* Params,
                      std::string& Output) {
  Output.clear();
  if (Text.empty()) return;
  TpulSimpleScanner scanner(Text, true, true);
  size_t position = 0;
  for (uint8_t t = scanner.Token(); t != sstEOF; t = scanner.NextToken()) {
    const std::string blanks = scanner.GetBlankText();
    switch (t) {
      case sstFloat:
        // Written with invariant settings, so the decimal separator does not depend on the user's
        // locale.
        Output += blanks + FloatToStr(scanner.GetTokenFloat(), TFormatSettings::Invariant());
        break;
      case sstDate: {
        const TDateTime d = scanner.GetTokenDate();
        // The fraction of a TDateTime is its time of day: 45000.5 is written with a time, 45000 as
        // a date alone.
        const bool hasTime = double(d) != std::floor(double(d));
        Output += blanks + "'" + FormatDateTime(hasTime ? "yyyy-mm-dd hh:nn:ss" : "yyyy-mm-dd", d) + "'";
        break;
      }
      case ':': {
        TpulSimpleScannerState save;
        // The state is saved because the token after the colon has to be read to decide. If it is
        // no parameter name, or a blank stands between, the scanner goes back and the loop handles
        // that token as usual.
        scanner.SaveState(save);
        const uint8_t next = scanner.NextToken();
        if (Params && next == sstIdentifier && scanner.GetBlankText().empty()) {
          Output += blanks;
          AppendParamValue(Output, Params->ParamByName(scanner.GetTokenText()));
          // Named references advance the position as well, so a later "?" takes the parameter
          // after as many as were already used.
          ++position;
        } else {
          scanner.RestoreState(save);
          Output += blanks + ":";
        }
        break;
      }
      case '?':
        Output += blanks;
        // A "?" with no value left for it stays in the output as "?".
        if (Params && position < size_t(Params->Count())) AppendParamValue(Output, (*Params)[int(position++)]);
        else if (!Params && position < Values.size()) AppendPlainValue(Output, Values[position++]);
        else Output += "?";
        break;
      default:
        Output += blanks + scanner.GetTokenText();
    }
  }
}

void PackProviderParams(TParams& Params, Variant& Packed) {
  // The caller's own Params are changed here: output and result parameters lose their values
  // before packing.
  for (const auto& p : Params)
    if (p->ParamType() == ptOutput || p->ParamType() == ptResult) p->Clear();
  Packed = PackParams(Params);
}

void UnpackProviderParams(const Variant& Packed, TParams& Params) { UnpackParams(Packed, Params, true); }

// ---- filters -------------------------------------------------------------------------------------

// The engine filters by OnFilterRecord (a callback filter of the cursor), not the dataset.
bool TpulCustomClientDataSet::IsFiltering() const { return false; }

void TpulCustomClientDataSet::DropFilterHandle() {
  if (FFilterActive && FDSCursor) FDSCursor->DropFilter(FFilterHandle);
  FFilterActive = false;
}

void TpulCustomClientDataSet::ApplyFilterCallback() {
  // -1 is set wherever the cursor may have moved or its set of records may have changed.
  FOnRecord = -1;
  // The old callback goes before the conditions are checked, so clearing the handler or switching
  // Filtered off also removes it, and two are never registered together.
  if (FFilterCallbackActive && FDSCursor) FDSCursor->DropFilter(FFilterCallbackHandle);
  FFilterCallbackActive = false;
  if (!Filtered() || !OnFilterRecord || !FDSCursor) return;
  // The dataset itself is the client data that FilterRecordCallback casts back. The flag is set
  // after the check, so a refused callback is not dropped later by a handle that was never given.
  CheckEngineResult(FDSCursor->AddFilterCallBack(this, &FilterRecordCallback, FFilterCallbackHandle));
  FFilterCallbackActive = true;
}

int32_t TpulCustomClientDataSet::FilterRecordCallback(void* ClientData, TRecBuf RecBuf) {
  auto* ds = static_cast<TpulCustomClientDataSet*>(ClientData);
  try {
    return ds->AcceptStoreRecord(RecBuf) ? 1 : 0;
  } catch (...) {
    // Nothing may leave the engine's walk: the error is reported and the record stays hidden.
    ApplicationHandleException(ds, std::current_exception());
    return 0;
  }
}

bool TpulCustomClientDataSet::AcceptStoreRecord(const uint8_t* RecBuf) {
  if (!OnFilterRecord) return true;
  // The event reads the record as the active one (data fields are read from it on demand).
  bool accept = true;
  // Accept starts as true, so a handler that does not touch it keeps the record.
  WithStoreRecordActive(RecBuf, FRecBuf.size(), dsFilter, [&] { OnFilterRecord(this, accept); });
  return accept;
}

// Runs Use with Rec in place of the active record, then puts the shown record back, also after an
// exception. Rec is copied, so the engine's memory is not written through FRecBuf.
void TpulCustomClientDataSet::WithStoreRecordActive(const uint8_t* Rec, size_t Size, TDataSetState State,
                                                    const std::function<void()>& Use) {
  std::vector<Variant> buffer(ActiveBuffer().size());
  std::vector<uint8_t> rec(FRecBuf.size(), 0);
  // Copies no more than both sides hold; with a shorter Rec the rest of the buffer stays zero.
  std::copy_n(Rec, std::min(Size, rec.size()), rec.begin());
  for (TField* f : FInternalCalcFields)
    if (const DSFLDDesc* d = DescOf(f->FieldNo()); d && size_t(f->BufferSlot()) < buffer.size())
      ReadFieldValue(*d, rec.data(), buffer[size_t(f->BufferSlot())]);
  // After the swaps the locals hold the shown record's data, which makes them the backup that
  // TRestore swaps in again.
  std::swap(ActiveBuffer(), buffer);
  std::swap(FRecBuf, rec);
  const TDataSetState state = SetTempState(State);
  // The record under the walk is there to be read even when the shown view is empty (a filter
  // that checks IsEmpty before reading would otherwise see no record, and accept or refuse all).
  const bool bof = Bof(), eof = Eof(), present = RecordPresent();
  SetCursorFlags(bof, eof, true);
  // Declared before CalculateFields, so an error raised there or in Use still brings back flags,
  // state and both buffers.
  struct TRestore {
    TpulCustomClientDataSet& DS;
    std::vector<Variant>& Buffer;
    std::vector<uint8_t>& Rec;
    TDataSetState State;
    bool Bof, Eof, Present;
    ~TRestore() {
      DS.SetCursorFlags(Bof, Eof, Present);
      DS.RestoreState(State);
      std::swap(DS.ActiveBuffer(), Buffer);
      std::swap(DS.FRecBuf, Rec);
    }
  } restore{*this, buffer, rec, state, bof, eof, present};
  CalculateFields();
  Use();
}

// Only the callback is registered anew; a filter text already on the cursor stays as it is.
void TpulCustomClientDataSet::SetOnFilterRecord(std::function<void(TDataSet* DataSet, bool& Accept)> Handler) {
  OnFilterRecord = std::move(Handler);
  if (!Active() || !Filtered()) return;
  CheckBrowseMode();
  ApplyFilterCallback();
  First();
}

void TpulCustomClientDataSet::ApplyFilterText() {
  FOnRecord = -1;
  // The old text filter is gone before the new one is compiled. If expanding or compiling raises,
  // no text filter is active and FExpandedFilter is empty, which is why SetFilter applies the old
  // text again.
  DropFilterHandle();
  FExpandedFilter.clear();
  ApplyFilterCallback();
  if (!Filtered() || Filter().empty() || !FDSCursor) return;
  std::string expanded;
  ExpandParameters(Filter(), {}, &FFilterParams, expanded);
  std::vector<uint8_t> expr = CompileExpression(expanded, FilterOptions());
  CheckEngineResult(FDSCursor->AddFilter(expr.data(), uint32_t(expr.size()), FFilterHandle));
  FFilterActive = true;
  FExpandedFilter = expanded;
}

std::vector<uint8_t> TpulCustomClientDataSet::CompileExpression(const std::string& Text, TFilterOptions Options,
                                                               bool Aggregate) {
  // Field numbers and types are baked into the code: a cached one is good while the store
  // and the field list stand as they were when it was compiled.
  if (FCompiledFieldCount != size_t(Fields().Count())) {
    FCompiledExpressions.clear();
    FCompiledFieldCount = size_t(Fields().Count());
  }
  std::string key;
  key.reserve(Text.size() + 2);
  // The key holds whatever changes the code: the two options the compiler gets, filter or
  // aggregate, and the text. With neither option set, the filter "A = 1" has the key "0fA = 1".
  // Other options are masked out and share the entry.
  key += char('0' + (Options & (foCaseInsensitive | foNoPartialCompare)));
  key += Aggregate ? 'a' : 'f';
  key += Text;
  for (const TCompiledExpression& c : FCompiledExpressions)
    if (c.Key == key) return c.Code;
  std::vector<uint8_t> code = CompileUncached(Text, Options, Aggregate);
  constexpr size_t MaxCompiled = 64;
  // Entries go in the order they were added; finding one does not move it back in the queue.
  if (FCompiledExpressions.size() >= MaxCompiled) FCompiledExpressions.erase(FCompiledExpressions.begin());
  FCompiledExpressions.push_back({std::move(key), code});
  return code;
}

std::vector<uint8_t> TpulCustomClientDataSet::CompileUncached(const std::string& Text, TFilterOptions Options,
                                                             bool Aggregate) {
  TExprFieldLookup lookup;
  lookup.Aggregate = Aggregate;
  try {
    return CompileFilterExpression(
        Text,
        [this, &lookup](std::string_view Name, TExprFieldInfo& Info) {
          TField* f = ResolveExpressionField(this, Name, lookup);
          const DSFLDDesc* desc = DescOf(f->FieldNo());
          // A field without a descriptor in the store has no number or type to compile with, so
          // the lookup refuses it.
          if (!desc) return false;
          Info.FieldNo = f->FieldNo();
          Info.FieldType = uint16_t(desc->iFldType);
          Info.Size = desc->iUnits1;
          return true;
        },
        (Options & foCaseInsensitive ? uint32_t(epoCaseInsensitive) : 0u) |
            (Options & foNoPartialCompare ? uint32_t(epoNoPartialCompare) : 0u));
  } catch (const EDatabaseError&) {
    // Database errors pass unchanged; other exceptions are raised again with a text that says the
    // filter condition is at fault.
    throw;
  } catch (const Exception& e) {
    DatabaseError("Ошибка в условии фильтра: " + std::string(e.what()), this);
  }
}

void TpulCustomClientDataSet::Refilter() {
  // Switching Filtered on already applies the text and goes to the first record. On a closed
  // dataset only the flag is kept.
  if (!Active() || !Filtered()) {
    SetFiltered(true);
    return;
  }
  ApplyFilterText();
  First();
}

// Names are separated by ";" and take the elements of Values in order from its lower bound; a
// single name takes Values whole. A filter parameter wins over a provider parameter of the same
// name. Returns whether a value changed.
bool TpulCustomClientDataSet::SetParamValues(const std::string& Names, const Variant& Values) {
  std::vector<std::string> names = Names.find(';') == std::string::npos ? std::vector<std::string>{Names} : SplitFieldNames(Names);
  const Variant& values = Values.Deref();
  bool providerChanged = false, filterChanged = false;
  for (size_t i = 0; i < names.size(); ++i) {
    const Variant value = names.size() == 1 ? values : values.GetElement(VarArrayLowBound(values, 1) + int32_t(i));
    TParam* p = FFilterParams.FindParam(names[i]);
    const bool isFilter = p != nullptr;
    if (!p) p = &FParams.ParamByName(names[i]);
    const Variant& current = p->Value();
    bool same;
    if (current.IsEmpty() || current.IsNull() || value.Deref().IsEmpty() || value.Deref().IsNull()) {
      // Blank values are equal only if both are blank and of the same kind, so going from Empty to
      // Null counts as a change.
      same = (current.IsEmpty() || current.IsNull()) == (value.Deref().IsEmpty() || value.Deref().IsNull()) &&
             current.VarType() == value.Deref().VarType();
    } else {
      try {
        same = VarCompareValue(current, value) == 0;
      } catch (const EVariantError&) {
        // Values that cannot be compared count as different, so the new one is stored.
        same = false;
      }
    }
    if (same) continue;
    p->SetValue(value);
    (isFilter ? filterChanged : providerChanged) = true;
  }
  // Provider parameters decide which data is fetched, so the dataset is closed and the caller has
  // to open it again. Filter parameters alone only need the filter rebuilt.
  if (providerChanged) Close();
  else if (filterChanged && Active()) Refilter();
  return providerChanged || filterChanged;
}

void TpulCustomClientDataSet::SetFilter(const std::string& V) {
  if (V == Filter()) return;
  const std::string old = Filter();
  // Parsed before the text is stored, so the error for mixed parameter kinds leaves the old filter
  // text in place.
  ParseFilterParams(V, FFilterParams);
  TDataSet::SetFilter(V);
  if (!Active()) return;
  try {
    ApplyFilterText();
  } catch (...) {
    // A text that does not compile leaves the previous filter in force.
    TDataSet::SetFilter(old);
    ApplyFilterText();
    throw;
  }
  First();
}

void TpulCustomClientDataSet::SetFiltered(bool V) {
  if (V == Filtered()) return;
  TDataSet::SetFiltered(V);
  if (!Active()) return;
  try {
    ApplyFilterText();
  } catch (...) {
    // The first line ruled out an equal value, so the previous one was !V.
    TDataSet::SetFiltered(!V);
    throw;
  }
  First();
}
