#include "pulDBClient.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <functional>
#include <mutex>

#include "DSBase.h"
#include "DSCursor.h"
#include "DSEngineRegistry.h"
#include "DSPackets.h"
#include "ExprParser.h"
#include "oxBcd.h"
#include "oxDBError.h"
#include "oxVariantConv.h"
#include "pulCodePage.h"
#include "pulDB.h"
#include "pulMainThread.h"
#include "pulSimpleScanner.h"
#include "pulVariants.h"
#include "pulSysUtils.h"

namespace {

const char* const kNoProvider = "Отсутствует поставщик данных или пакет данных";
// Packet parameters naming the multi-language and the wide-text columns.
const char* const kMLFieldsParam = "OP_4CF5EC7B_D46A_4793_AEBC_88415AFE04E6";
const char* const kWideFieldsParam = "OP_FD499EB1_2C71_4C8A_8B07_1E72022A2C78";

void CopyName(char (&Dest)[32], const std::string& Name) {
  std::memset(Dest, 0, sizeof Dest);
  std::memcpy(Dest, Name.data(), std::min(Name.size(), sizeof Dest - 1));
}

size_t ValueRoom(const DSFLDDesc& D) { return std::max<size_t>(D.iFldLen, 8) + 8; }

// Every client dataset of the process talks to the one installed engine.
std::shared_ptr<IDSBase> NewStore() {
  static std::once_flag once;
  std::call_once(once, [] {
    InstallEngine();
    RegisterEnginePacketServices();  // packets, deltas and expressions of the engine
  });
  auto store = CreateEngineStore();
  if (!store) throw EDatabaseError("Ядро данных не установлено");
  return store;
}

}  // namespace

void FieldTypeToDesc(TFieldType Type, int32_t Size, int32_t Precision, DSFLDDesc& D) {
  D.iFldSubType = 0;
  D.iUnits1 = 0;
  D.iUnits2 = 0;
  switch (Type) {
    case ftString: case ftFixedChar:
      D.iFldType = fldZSTRING;
      D.iUnits1 = std::max(1, Size) * 3;  // UTF-8 bytes for Size characters
      if (Type == ftFixedChar) D.iFldSubType = fldstFIXED;
      break;
    case ftGuid: D.iFldType = fldZSTRING; D.iFldSubType = fldstGUID; D.iUnits1 = 38; break;
    case ftWideString: D.iFldType = fldUNICODE; D.iUnits1 = std::max(1, Size) * 2; break;
    case ftSmallint: D.iFldType = fldINT16; break;
    case ftWord: D.iFldType = fldUINT16; break;
    case ftInteger: D.iFldType = fldINT32; break;
    case ftAutoInc: D.iFldType = fldINT32; D.iFldSubType = fldstAUTOINC; break;
    case ftLargeint: D.iFldType = fldINT64; break;
    case ftBoolean: D.iFldType = fldBOOL; break;
    case ftFloat: D.iFldType = fldFLOAT; break;
    case ftCurrency: D.iFldType = fldFLOAT; D.iFldSubType = fldstMONEY; break;
    case ftBCD: D.iFldType = fldBCD; D.iUnits1 = Precision > 0 ? Precision : 32; D.iUnits2 = 4; break;
    case ftFMTBcd: D.iFldType = fldFMTBCD; D.iUnits1 = Precision > 0 ? Precision : 32; D.iUnits2 = 4; break;
    case ftDate: D.iFldType = fldDATE; break;
    case ftTime: D.iFldType = fldTIME; break;
    case ftDateTime: D.iFldType = fldTIMESTAMP; break;
    case ftTimeStamp: D.iFldType = fldDATETIME; break;
    case ftBytes: D.iFldType = fldBYTES; D.iUnits1 = std::max(1, Size); break;
    case ftVarBytes: D.iFldType = fldVARBYTES; D.iUnits1 = std::max(1, Size); break;
    case ftMemo: D.iFldType = fldBLOB; D.iFldSubType = fldstMEMO; break;
    case ftFmtMemo: D.iFldType = fldBLOB; D.iFldSubType = fldstFMTMEMO; break;
    case ftGraphic: D.iFldType = fldBLOB; D.iFldSubType = fldstGRAPHIC; break;
    case ftBlob: case ftTypedBinary: case ftParadoxOle: case ftDBaseOle: case ftOraBlob: case ftOraClob:
      D.iFldType = fldBLOB; D.iFldSubType = fldstBINARY; break;
    default:
      throw EDatabaseError(std::string("Тип поля ") + FieldTypeName(Type) + " не поддерживается набором данных");
  }
}

TFieldType DescToFieldType(const DSFLDDesc& D, int32_t& Size) {
  Size = 0;
  switch (uint32_t(D.iFldType)) {
    case fldZSTRING:
      if (D.iFldSubType == int32_t(fldstGUID)) return ftGuid;
      Size = D.iUnits1 / 3 > 0 && D.iUnits1 % 3 == 0 ? D.iUnits1 / 3 : D.iUnits1;
      return D.iFldSubType == int32_t(fldstFIXED) ? ftFixedChar : ftString;
    case fldUNICODE: Size = D.iUnits1 / 2; return ftWideString;
    case fldINT16: return ftSmallint;
    case fldUINT16: return ftWord;
    case fldINT32: return D.iFldSubType == int32_t(fldstAUTOINC) ? ftAutoInc : ftInteger;
    case fldUINT32: return ftLargeint;
    case fldINT64: case fldUINT64: return ftLargeint;
    case fldBOOL: return ftBoolean;
    case fldFLOAT: case fldFLOATIEEE: return D.iFldSubType == int32_t(fldstMONEY) ? ftCurrency : ftFloat;
    case fldBCD: Size = D.iUnits2; return ftBCD;
    case fldFMTBCD: Size = D.iUnits2; return ftFMTBcd;
    case fldDATE: return ftDate;
    case fldTIME: return ftTime;
    case fldTIMESTAMP: return ftDateTime;
    case fldDATETIME: return ftTimeStamp;
    case fldBYTES: Size = D.iUnits1; return ftBytes;
    case fldVARBYTES: Size = D.iUnits1; return ftVarBytes;
    case fldBLOB:
      switch (uint32_t(D.iFldSubType)) {
        case fldstMEMO: case fldstHMEMO: return ftMemo;
        case fldstFMTMEMO: return ftFmtMemo;
        case fldstGRAPHIC: return ftGraphic;
        default: return ftBlob;
      }
    case fldTABLE: return ftDataSet;
    default: return ftUnknown;
  }
}

// ---- filter parameters -----------------------------------------------------------------------------

namespace {
const char* const kMixedParams = "Именованные и неименованные параметры не могут быть одновременно использованы";

std::string Quoted(const std::string& Text) {
  std::string out = "'";
  for (char c : Text) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out + "'";
}

std::string NumberText(const Variant& V) {
  switch (V.VarType()) {
    case varSingle: case varDouble: return FloatToStr(V.AsDouble(), TFormatSettings::Invariant());
    case varCurrency: return CurrToStr(V.AsCurrency(), TFormatSettings::Invariant());
    default: return V.AsString();
  }
}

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
  if (P.ParamType() != ptInput && P.ParamType() != ptUnknown) {
    Out += ":" + P.Name();
    return;
  }
  if (P.IsNull()) {
    Out += "Null";
    return;
  }
  switch (P.DataType()) {
    case ftSmallint: case ftInteger: case ftWord: case ftFloat: case ftCurrency: case ftBCD: case ftAutoInc:
    case ftLargeint: case ftFMTBcd:
      Out += NumberText(P.Value());
      break;
    case ftBoolean: AppendBoolean(Out, P.Value().AsBoolean()); break;
    default: Out += Quoted(P.Value().AsString());
  }
}

void AppendPlainValue(std::string& Out, const Variant& V) {
  const Variant& v = V.Deref();
  if (v.IsNull() || v.IsEmpty()) Out += "Null";
  else if (v.VarType() == varBoolean) AppendBoolean(Out, v.AsBoolean());
  else if (IsNumericVar(v)) Out += NumberText(v);
  else Out += Quoted(v.AsString());
}
}  // namespace

void ParseFilterParams(const std::string& Text, TParams& Params) {
  if (Text.empty()) return;
  TpulSimpleScanner scanner(Text, true, true);
  bool named = false, positional = false;
  std::vector<TParam*> referenced;
  for (uint8_t t = scanner.Token(); t != sstEOF;) {
    if (t == ':') {
      t = scanner.NextToken();
      if (t != sstIdentifier) continue;
      if (positional) DatabaseError(kMixedParams);
      named = true;
      const std::string name = scanner.GetTokenText();
      TParam* p = Params.FindParam(name);
      if (!p) p = &Params.CreateParam(ftUnknown, name, ptInput);
      if (std::find(referenced.begin(), referenced.end(), p) == referenced.end()) referenced.push_back(p);
    } else if (t == '?') {
      if (named) DatabaseError(kMixedParams);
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
        Output += blanks + FloatToStr(scanner.GetTokenFloat(), TFormatSettings::Invariant());
        break;
      case sstDate: {
        const TDateTime d = scanner.GetTokenDate();
        const bool hasTime = double(d) != std::floor(double(d));
        Output += blanks + "'" + FormatDateTime(hasTime ? "yyyy-mm-dd hh:nn:ss" : "yyyy-mm-dd", d) + "'";
        break;
      }
      case ':': {
        TpulSimpleScannerState save;
        scanner.SaveState(save);
        const uint8_t next = scanner.NextToken();
        if (Params && next == sstIdentifier && scanner.GetBlankText().empty()) {
          Output += blanks;
          AppendParamValue(Output, Params->ParamByName(scanner.GetTokenText()));
          ++position;
        } else {
          scanner.RestoreState(save);
          Output += blanks + ":";
        }
        break;
      }
      case '?':
        Output += blanks;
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
  for (const auto& p : Params)
    if (p->ParamType() == ptOutput || p->ParamType() == ptResult) p->Clear();
  Packed = PackParams(Params);
}

void UnpackProviderParams(const Variant& Packed, TParams& Params) { UnpackParams(Packed, Params, true); }

// ---- the dataset ----------------------------------------------------------------------------------

TpulCustomClientDataSet::TpulCustomClientDataSet() { SetFilterOptions(foCaseInsensitive); }

TpulCustomClientDataSet::~TpulCustomClientDataSet() {
  try {
    Close();
  } catch (...) {
  }
}

void TpulCustomClientDataSet::CheckEngineResult(uint16_t Status) const {
  if (Status == 0) return;
  std::string text;
  FormatEngineErrorText(Status, text);
  if (text.empty()) text = "Ошибка ядра данных " + std::to_string(Status);
  throw EDBClient(Name().empty() ? text : Name() + ": " + text, Status);
}

void TpulCustomClientDataSet::CreateEngine() {
  FOnRecord = -1;
  FDSCursor = CreateEngineCursor();
  if (!FDSCursor) throw EDatabaseError("Ядро данных не установлено");
  CheckEngineResult(FDSCursor->InitCursor(FDSBase));
  DSProps props{};
  CheckEngineResult(FDSBase->GetProps(props));
  FRecBuf.assign(size_t(std::max<int32_t>(int32_t(props.iRecBufSize), 1)), 0);
  CheckEngineResult(FDSBase->GetFieldDescs(FDescs));
  // Key values come from the dataset, not from the engine's counter.
  FDSBase->SetProp(dspropAUTOINC_DISABLED, 1);
}

void TpulCustomClientDataSet::CreateDataSet() {
  CheckInactive();
  if (FieldDefs().Count() == 0) {
    // Persistent fields describe the table when no definitions were given.
    for (const auto& f : Fields())
      if (f->FieldKind() == fkData) FieldDefs().Add(f->FieldName(), f->DataType(), f->Size(), f->Required());
  }
  // The descriptors of a level, a nested table's columns following it (counted in its units).
  std::function<void(const TFieldDefs&, std::vector<DSFLDDesc>&)> describe = [&](const TFieldDefs& defs,
                                                                                 std::vector<DSFLDDesc>& out) {
    for (int i = 0; i < defs.Count(); ++i) {
      const TFieldDef& def = defs[i];
      if (def.InternalCalcField()) continue;
      DSFLDDesc d{};
      CopyName(d.szName, def.Name());
      if (def.DataType() == ftDataSet) {
        std::vector<DSFLDDesc> children;
        if (def.HasChildDefs()) describe(const_cast<TFieldDef&>(def).ChildDefs(), children);
        d.iFldType = fldTABLE;
        d.iUnits1 = int32_t(children.size());
        out.push_back(d);
        out.insert(out.end(), children.begin(), children.end());
        continue;
      }
      FieldTypeToDesc(def.DataType(), def.Size(), def.Precision(), d);
      if (def.Required()) d.iFldAttr |= fldAttrREQUIRED;
      out.push_back(d);
    }
  };
  std::vector<DSFLDDesc> descs;
  describe(FieldDefs(), descs);
  FDSBase = NewStore();
  CheckEngineResult(FDSBase->Create(uint32_t(descs.size()), descs.data(), Name().c_str()));
  // Provider flags go into the stores as the column parameter the packets carry.
  std::function<void(IDSBase*, const TFieldDefs&)> flags = [&](IDSBase* store, const TFieldDefs& defs) {
    int32_t no = 0;
    for (int i = 0; i < defs.Count(); ++i) {
      const TFieldDef& def = defs[i];
      if (def.InternalCalcField()) continue;
      ++no;
      if (def.ProviderFlags()) {
        const int32_t value = def.ProviderFlags();
        store->AddOptParameter(uint32_t(no), "PROVFLAGS", 0x00010004, 4, &value);
      }
      if (def.DataType() == ftDataSet && def.HasChildDefs()) {
        std::shared_ptr<IDSBase> nested;
        if (store->GetEmbeddedDS(uint32_t(no), nested) == 0 && nested)
          flags(nested.get(), const_cast<TFieldDef&>(def).ChildDefs());
      }
    }
  };
  flags(FDSBase.get(), FieldDefs());
  if (!FAddedMLMappings.empty()) {
    // The mappings travel with the data, as the server's packets carry them.
    std::string text;
    for (const auto& l : FAddedMLMappings) text += (text.empty() ? "" : "\r\n") + l;
    uint32_t typeWord = 0;
    std::vector<uint8_t> bytes;
    VariantToParamValue(Variant(text), false, typeWord, bytes);
    CheckEngineResult(FDSBase->AddOptParameter(0, kMLFieldsParam, typeWord, uint32_t(bytes.size() - 2), bytes.data() + 2));
    FAddedMLMappings.clear();
  }
  Open();
}

const DSFLDDesc* TpulCustomClientDataSet::DescOf(int32_t FieldNo) const {
  for (const auto& d : FDescs)
    if (d.iFieldID == FieldNo && d.iFieldIDParent == 0) return &d;
  return nullptr;
}

bool TpulCustomClientDataSet::GetOptParam(uint32_t FieldNo, const char* Name, Variant& Value) const {
  const char* name = Name;
  uint32_t typeWord = 0, length = 0;
  const void* value = nullptr;
  if (FDSBase->GetOptParameter(0, FieldNo, name, typeWord, length, value) != 0) return false;
  // The store hands strings out past their 2-byte length prefix; the conversion wants it.
  if (((typeWord & dsTypeBitsMask) >> dsTypeBitsShift) == dsfldZSTRING && value) {
    value = static_cast<const uint8_t*>(value) - 2;
    length += 2;
  }
  try {
    ParamValueToVariant(typeWord, length, value, Value);
  } catch (const Exception&) {
    return false;
  }
  return true;
}

void TpulCustomClientDataSet::InitFieldDefsFromStore() {
  FieldDefs().Clear();
  for (size_t i = 0; i < FDescs.size(); ++i) {
    const DSFLDDesc& d = FDescs[i];
    if (d.iFieldIDParent != 0 || (d.iFldAttr & fldAttrLINK)) continue;
    int32_t size = 0;
    const TFieldType type = DescToFieldType(d, size);
    TFieldDef& def = FieldDefs().Add(std::string(d.szName, strnlen(d.szName, sizeof d.szName)), type, size,
                                     (d.iFldAttr & fldAttrREQUIRED) != 0, d.iFieldID);
    TFieldAttributes attrs = 0;
    if (d.iFldAttr & fldAttrREADONLY) attrs |= faReadonly;
    if (d.iFldAttr & fldAttrHIDDEN) attrs |= faHiddenCol;
    if (d.iFldAttr & fldAttrREQUIRED) attrs |= faRequired;
    def.SetAttributes(attrs);
    if (type == ftBCD || type == ftFMTBcd) def.SetPrecision(d.iUnits1);
    // Provider flags of the column.
    Variant flags;
    if (GetOptParam(d.iFieldID, "PROVFLAGS", flags) && !flags.IsEmpty()) def.SetProviderFlags(TProviderFlags(flags.AsInteger()));
    if (!def.ProviderFlags()) def.SetProviderFlags(pfInUpdate | pfInWhere);
  }
}

namespace {

std::vector<std::string> SplitText(const std::string& Text, char Separator) {
  std::vector<std::string> out;
  size_t pos = 0;
  while (pos <= Text.size()) {
    size_t end = Text.find(Separator, pos);
    if (end == std::string::npos) end = Text.size();
    std::string item = Text.substr(pos, end - pos);
    if (!item.empty() && item.back() == '\r') item.pop_back();
    if (!item.empty()) out.push_back(item);
    pos = end + 1;
  }
  return out;
}

int32_t LeadingInt(const std::string& S) {
  int32_t v = 0;
  return TryStrToInt(S, v) ? v : 0;
}
}  // namespace

std::string TpulCustomClientDataSet::OptText(const char* Name) const {
  Variant v;
  if (!FDSBase || !GetOptParam(0, Name, v) || v.IsEmpty() || v.IsNull()) return {};
  return VarToStr(v);
}

void TpulCustomClientDataSet::GetMultiLanguageFields(std::vector<std::string>& Lines) {
  Lines = SplitText(OptText(kMLFieldsParam), '\n');
  if (Lines.size() == 1) Lines = SplitText(Lines[0], ';');
  for (const auto& l : FAddedMLMappings) Lines.push_back(l);
}

void TpulCustomClientDataSet::GetExtraFieldList(std::vector<std::string>& Names) {
  Names = SplitText(OptText(kWideFieldsParam), ';');
}

void TpulCustomClientDataSet::AddMultiLanguageFieldDef(const std::string& Name, int32_t Size, bool Required) {
  if (Name.empty()) DatabaseError("Отсутствует имя поля", this);
  FieldDefs().Add(Name, ftBlob, 0, Required);
  FAddedMLMappings.push_back(Name + "=," + std::to_string(Size));
}

std::unique_ptr<TField> TpulCustomClientDataSet::CreateFieldForDef(const TFieldDef& Def) {
  // Columns the packet declares as multi-language or wide text get their own field classes.
  std::vector<std::string> lines;
  GetMultiLanguageFields(lines);
  for (const auto& line : lines) {
    std::string name, companion;
    int32_t length = 0;
    if (const size_t eq = line.find('='); eq != std::string::npos) {
      name = line.substr(0, eq);
      const std::string rest = line.substr(eq + 1);
      const size_t comma = rest.find(',');
      companion = rest.substr(0, comma);
      if (comma != std::string::npos) length = LeadingInt(rest.substr(comma + 1));
    } else {
      const size_t comma = line.find(',');
      name = line.substr(0, comma);
      if (comma != std::string::npos) length = LeadingInt(line.substr(comma + 1));
    }
    if (!SameName(name, Def.Name())) continue;
    auto f = std::make_unique<TpulMultiLanguageField>();
    f->SetCompanionFieldName(companion);
    f->SetMLSize(length);
    return f;
  }
  std::vector<std::string> wide;
  GetExtraFieldList(wide);
  for (const auto& name : wide)
    if (SameName(name, Def.Name())) return std::make_unique<TpulWideMemoField>();
  return TDataSet::CreateFieldForDef(Def);
}

Variant TpulCustomClientDataSet::DoGetRecords(int32_t Count, int32_t& RecsOut, int32_t Options, bool WithParams) {
  Variant owner;
  if (BeforeGetRecords) BeforeGetRecords(this, owner);
  WrapOwnerData(owner);
  Variant params;
  if (WithParams && FParams.Count()) PackProviderParams(FParams, params);
  Variant packet = FAppServer->AS_GetRecords(FProviderName, Count, RecsOut, Options, FCommandText, params, owner);
  if (WithParams) UnpackProviderParams(params, FParams);
  UnwrapOwnerData(owner);
  if (AfterGetRecords) AfterGetRecords(this, owner);
  return packet;
}

void TpulCustomClientDataSet::InternalOpen() {
  if (!DataSetField() && FDataSetDataSet && !FDataSetFieldName.empty()) {
    if (!FDataSetDataSet->Active()) FDataSetDataSet->Open();
    auto* field = dynamic_cast<TDataSetField*>(FDataSetDataSet->FieldByName(FDataSetFieldName));
    if (!field) DatabaseError("Поле '" + FDataSetFieldName + "' не является полем вложенного набора данных", this);
    SetDataSetField(field);
  }
  if (TDataSetField* field = DataSetField()) {
    // A nested dataset: the master's embedded store under a cursor linked to the master's.
    auto* master = dynamic_cast<TpulCustomClientDataSet*>(field->DataSet());
    if (!master) DatabaseError("Вложенный набор данных требует клиентский набор данных в качестве главного", this);
    if (!master->Active()) master->Open();
    std::shared_ptr<IDSBase> nested;
    master->CheckEngineResult(master->FDSBase->GetEmbeddedDS(uint32_t(field->FieldNo()), nested));
    FDSBase = nested;
    try {
      CreateEngine();
      CheckEngineResult(master->FDSCursor->LinkCursors(0, nullptr, nullptr, FDSCursor.get()));
      InitFieldDefsFromStore();
    } catch (...) {
      FDSCursor.reset();
      FDSBase.reset();
      throw;
    }
    return;
  }
  if (!FDSBase) {
    Variant packet = FPendingData;
    FPendingData = Variant();
    if (packet.IsEmpty() || packet.IsNull()) {
      if (!FAppServer || FProviderName.empty()) DatabaseError(kNoProvider, this);
      int32_t recs = 0;
      packet = DoGetRecords(FPacketRecords, recs, 1 /* metadata */);
      NoteProviderEnd(FPacketRecords, recs);
    } else {
      FProviderEOF = true;
    }
    FDSBase = NewStore();
    try {
      CheckEngineResult(FDSBase->AppendData(packet, FProviderEOF));
    } catch (...) {
      FDSBase.reset();
      throw;
    }
  }
  try {
    CreateEngine();
    InitFieldDefsFromStore();
  } catch (...) {
    FDSCursor.reset();
    FDSBase.reset();
    throw;
  }
}

int32_t TpulCustomClientDataSet::GetNextPacket() {
  CheckActive();
  if (FProviderEOF || !FAppServer || FProviderName.empty()) return 0;
  int32_t recs = 0;
  const Variant packet = DoGetRecords(FPacketRecords, recs, 0);
  NoteProviderEnd(FPacketRecords, recs);
  FOnRecord = -1;
  CheckEngineResult(FDSBase->AppendData(packet, FProviderEOF));
  if (State() == dsBrowse) Resync();
  return recs;
}

void TpulCustomClientDataSet::FetchAllPackets() {
  if (!Active() || FProviderEOF || !FFetchOnDemand || FPacketRecords == 0 || !FAppServer || FProviderName.empty())
    return;
  int32_t recs = 0;
  const Variant packet = DoGetRecords(-1, recs, 0, false);
  FOnRecord = -1;
  CheckEngineResult(FDSBase->AppendData(packet, true));
  FProviderEOF = true;
  if (State() == dsBrowse) Resync();
}

void TpulCustomClientDataSet::InternalClose() {
  FProviderEOF = true;
  FLookupGroups.clear();
  FLookupGroupsBuilt = false;
  for (const auto& f : Fields())
    if (f->FieldKind() == fkLookup) f->RefreshLookupList();
  FIndexApplied = false;
  FAppendedValues.clear();
  FAppendedParamName.clear();
  // Nested datasets work on this store: they close first.
  for (TDataSet* nested : std::vector<TDataSet*>(NestedDataSets())) nested->Close();
  FFilterActive = false;
  FFilterHandle = 0;
  FAutoKeyField = nullptr;
  FAutoKeyCounter = Variant();
  FDSCursor.reset();
  FDSBase.reset();
  FDescs.clear();
}

void TpulCustomClientDataSet::InternalFirst() {
  if (!FIndexFieldNames.empty() && !FIndexApplied) {
    FIndexApplied = true;
    ApplyIndex();
  }
  FOnRecord = 0;
  CheckEngineResult(FDSCursor->MoveToBOF());
}

void TpulCustomClientDataSet::InternalLast() {
  FOnRecord = 0;
  CheckEngineResult(FDSCursor->MoveToEOF());
}

TGetResult TpulCustomClientDataSet::InternalGetRecord(TGetMode Mode) {
  DBResult r = 0;
  if (Mode == gmCurrent) {
    r = FDSCursor->GetCurrentRecord(nullptr);
    FOnRecord = r == 0 ? 1 : 0;
  } else {
    // A failed move must leave the cursor where it was: the engine stops on the crack past
    // the end, so a cursor that stood on a record steps back onto it.
    if (FOnRecord < 0) FOnRecord = FDSCursor->GetCurrentRecord(nullptr) == 0 ? 1 : 0;
    r = FDSCursor->MoveRelative(Mode == gmNext ? 1 : -1);
    if (r == DBERR_EOF || r == DBERR_BOF) {
      if (FOnRecord == 1) FDSCursor->MoveRelative(Mode == gmNext ? -1 : 1);
    } else {
      FOnRecord = r == 0 ? 1 : -1;
    }
  }
  if (r == 0) return grOK;
  if (r == DBERR_EOF) return Mode == gmCurrent ? grError : grEOF;
  if (r == DBERR_BOF) return Mode == gmCurrent ? grError : grBOF;
  if (Mode == gmCurrent) return grError;
  CheckEngineResult(r);
  return grError;
}

void TpulCustomClientDataSet::ReadFieldValue(const DSFLDDesc& D, const uint8_t* Rec, Variant& Value) const {
  auto* rec = const_cast<uint8_t*>(Rec);
  if (D.iFldType == int32_t(fldBLOB)) {
    uint32_t len = 0;
    CheckEngineResult(FDSCursor->GetBlobLen(rec, D.iFieldID, len));
    if (len == 0) {
      Value = Variant::Null();
      return;
    }
    std::string bytes(len, '\0');
    CheckEngineResult(FDSCursor->GetBlob(rec, D.iFieldID, 0, bytes.data(), len));
    bytes.resize(len);
    Value = Variant::FromAnsi(std::move(bytes));
    return;
  }
  // Most values fit a buffer on the stack; long strings and bytes get one of their own.
  alignas(16) uint8_t small[256];
  std::vector<uint8_t> large;
  uint8_t* room = small;
  if (ValueRoom(D) > sizeof small) {
    large.resize(ValueRoom(D));
    room = large.data();
  }
  uint32_t indicator = 0;
  CheckEngineResult(FDSCursor->GetField(rec, D.iFieldID, room, indicator));
  if (indicator != dsIndValue) {
    Value = Variant::Null();
    return;
  }
  switch (uint32_t(D.iFldType)) {
    case fldBYTES: {
      Variant a = VarArrayCreate({0, D.iUnits1 - 1}, varByte);
      TVarArrayLockGuard lock(a);
      std::memcpy(lock.Data(), room, size_t(D.iUnits1));
      Value = a;
      return;
    }
    case fldVARBYTES: {
      uint16_t n;
      std::memcpy(&n, room, 2);
      Variant a = VarArrayCreate({0, int32_t(n) - 1}, varByte);
      if (n) {
        TVarArrayLockGuard lock(a);
        std::memcpy(lock.Data(), room + 2, n);
      }
      Value = a;
      return;
    }
    case fldBCD: case fldFMTBCD: {
      TBcd bcd;
      std::memcpy(&bcd, room, sizeof bcd);
      int64_t raw;
      if (BcdToCurrency(bcd, raw)) Value = Variant(Currency::FromRaw(raw));
      else Value = Variant(BcdToDouble(bcd));
      return;
    }
    default:
      FieldValueToVariant(D, room, Value);
      if (D.iFldSubType == int32_t(fldstMONEY) && Value.VarType() == varDouble)
        Value = Variant(Currency::FromDouble(Value.AsDouble()));
  }
}

void TpulCustomClientDataSet::WriteFieldValue(const DSFLDDesc& D, uint8_t* Rec, const Variant& Value) {
  const bool isNull = Value.IsEmpty() || Value.IsNull();
  if (D.iFldType == int32_t(fldBLOB)) {
    std::string bytes;
    if (!isNull) bytes = Value.VarType() == varString ? Value.RawAnsi() : Value.AsAnsiString();
    CheckEngineResult(FDSCursor->PutBlob(Rec, D.iFieldID, 0, bytes.data(), uint32_t(bytes.size())));
    return;
  }
  if (isNull) {
    CheckEngineResult(FDSCursor->PutField(Rec, D.iFieldID, nullptr));
    return;
  }
  std::vector<uint8_t> room(ValueRoom(D), 0);
  bool ok = true;
  try {
  switch (uint32_t(D.iFldType)) {
    case fldBYTES: case fldVARBYTES: {
      const size_t n = VarArrayElementCount(Value);
      const auto* p = static_cast<const uint8_t*>(VarArrayData(Value));
      if (D.iFldType == int32_t(fldBYTES)) {
        std::memcpy(room.data(), p, std::min(n, size_t(D.iUnits1)));
      } else {
        const uint16_t len = uint16_t(std::min(n, size_t(D.iUnits1)));
        std::memcpy(room.data(), &len, 2);
        std::memcpy(room.data() + 2, p, len);
      }
      break;
    }
    case fldBCD: case fldFMTBCD: {
      const TBcd bcd = CurrencyToBcd(Value.AsCurrency().Value);
      std::memcpy(room.data(), &bcd, sizeof bcd);
      break;
    }
    default:
      ok = VariantToFieldValue(D, Value.VarType() == varCurrency && D.iFldType == int32_t(fldFLOAT) ? Variant(Value.AsDouble()) : Value,
                               room.data());
  }
  } catch (const EVariantError&) {
    ok = false;
  }
  if (!ok) DatabaseError("Значение не подходит для поля '" + std::string(D.szName) + "'", this);
  CheckEngineResult(FDSCursor->PutField(Rec, D.iFieldID, room.data()));
}

void TpulCustomClientDataSet::InternalReadRecord(std::vector<Variant>& Buffer) {
  if (FDSCursor->GetCurrentRecord(FRecBuf.data()) != 0) return;
  // The record is copied; its values are decoded when a field asks for them.
  for (const auto& f : Fields())
    if (f->FieldKind() == fkData) Buffer[size_t(f->BufferSlot())].Clear();
}

void TpulCustomClientDataSet::InternalLoadField(const TField* Field, Variant& Value) const {
  const DSFLDDesc* desc = DescOf(Field->FieldNo());
  if (!desc) {
    Value = Variant::Null();
    return;
  }
  const DSFLDDesc& d = *desc;
  if (d.iFldType == int32_t(fldTABLE)) {
    Value = Variant::Null();
    return;
  }
  ReadFieldValue(d, FRecBuf.data(), Value);
}

TBookmark TpulCustomClientDataSet::InternalGetBookmark() const {
  char bm[dsBookMarkSize];
  if (FDSCursor->GetCurrentBookMark(bm) != 0) return {};
  return TBookmark(bm, sizeof bm);
}

bool TpulCustomClientDataSet::InternalGotoBookmark(const TBookmark& Bookmark) {
  if (Bookmark.size() != dsBookMarkSize) return false;
  FOnRecord = -1;
  return FDSCursor->MoveToBookMark(Bookmark.data()) == 0;
}

void TpulCustomClientDataSet::InternalPost(const std::vector<Variant>& Buffer, bool Inserting, bool) {
  FOnRecord = -1;
  if (Inserting) CheckEngineResult(FDSCursor->InitRecord(FRecBuf.data()));
  else CheckEngineResult(FDSCursor->GetCurrentRecord(FRecBuf.data()));
  for (const auto& f : Fields()) {
    if (f->FieldKind() != fkData) continue;
    const DSFLDDesc* desc = DescOf(f->FieldNo());
    if (!desc || desc->iFldType == int32_t(fldTABLE)) continue;
    const DSFLDDesc& d = *desc;
    WriteFieldValue(d, FRecBuf.data(), Buffer[size_t(f->BufferSlot())]);
  }
  if (Inserting) CheckEngineResult(FDSCursor->InsertRecord(FRecBuf.data()));
  else CheckEngineResult(FDSCursor->ModifyRecord(FRecBuf.data()));
}

void TpulCustomClientDataSet::InternalDelete() {
  FOnRecord = -1;
  CheckEngineResult(FDSCursor->DeleteRecord());
}

void TpulCustomClientDataSet::InternalRefresh() {
  FOnRecord = -1;
  if (ChangeCount() > 0) DatabaseError("Необходимо сохранить изменения перед обновлением данных", this);
  if (!FAppendedValues.empty()) {
    // A dataset made of appended fetches is refreshed by fetching them again.
    ReloadAppendedRecords();
    return;
  }
  if (!FAppServer || FProviderName.empty()) return;
  int32_t recs = 0;
  Variant packet = DoGetRecords(FPacketRecords, recs, 1);
  NoteProviderEnd(FPacketRecords, recs);
  CheckEngineResult(FDSBase->Reset());
  CheckEngineResult(FDSBase->AppendData(packet, FProviderEOF));
  FAutoKeyCounter = Variant();
}

Variant TpulCustomClientDataSet::InternalOldValue(const TField* Field) const {
  const DSFLDDesc* desc = FDSCursor ? DescOf(Field->FieldNo()) : nullptr;
  if (!desc || desc->iFldType == int32_t(fldTABLE)) return Variant::Null();
  std::vector<uint8_t> org(FRecBuf.size());
  if (FDSCursor->GetProp(curpropGETORG_RECBUF, org.data()) != 0) return TDataSet::InternalOldValue(Field);
  Variant v;
  ReadFieldValue(*desc, org.data(), v);
  return v;
}

int TpulCustomClientDataSet::InternalRecordCount() const {
  int32_t n = 0;
  CheckEngineResult(FDSCursor->GetRecordCount(n));
  return n;
}

int TpulCustomClientDataSet::InternalRecNo() const {
  uint32_t n = 0;
  if (FDSCursor->GetSequenceNumber(n) != 0) return 0;
  return int(n);
}

void TpulCustomClientDataSet::InternalSetRecNo(int Value) {
  FOnRecord = -1;
  FDSCursor->MoveToSeqNo(uint32_t(Value));
}

void TpulCustomClientDataSet::InternalInsert() {
  // A detail row needs its master row in the store.
  if (TDataSet* parent = ParentDataSet(); parent && parent->State() == dsInsert) parent->Post();
}

void TpulCustomClientDataSet::DataEvent(TDataEvent Event, intptr_t Info) {
  if ((Event == deDataSetChange || Event == deDataSetScroll) && FCalcFieldsByDetails && Active() &&
      !NestedDataSets().empty() && State() != dsInternalCalc && !IsCalcFieldsUpdating()) {
    // The details follow the record first, so that its values from them are computed
    // before the controls show it.
    for (TDataSet* n : std::vector<TDataSet*>(NestedDataSets()))
      if (n->Active()) n->DataEvent(deParentScroll, 0);
    RecalcActiveByDetails();
  }
  if (Event == deParentScroll && Active() && State() == dsBrowse) {
    // A new master record shows its details from the first; the same master record (posted,
    // refreshed) keeps the detail where it was.
    FOnRecord = -1;
    TDataSet* parent = ParentDataSet();
    const TBookmark master = parent ? parent->GetBookmark() : TBookmark();
    const TBookmark here = GetBookmark();
    if (!master.empty() && master == FParentBookmark && !here.empty() && BookmarkValid(here)) {
      Resync();
    } else {
      First();
    }
    FParentBookmark = master;
  }
  TDataSet::DataEvent(Event, Info);
}

// ---- automatic keys ------------------------------------------------------------------------------

void TpulCustomClientDataSet::ChooseAutoKeyField() {
  FAutoKeyField = nullptr;
  if (!FAutoAssignKeyValue) return;
  TField* key = nullptr;
  for (const auto& f : Fields())
    if (f->ProviderFlags() & pfInKey) {
      if (key) return;  // a composite key gets no automatic value
      key = f.get();
    }
  if (key && (dynamic_cast<TNumericField*>(key) || dynamic_cast<TGuidField*>(key))) FAutoKeyField = key;
}

Variant TpulCustomClientDataSet::NextAutoKeyValue() {
  if (FAutoKeyCounter.IsEmpty()) {
    // The largest key among all stored records, deleted and original versions included.
    int64_t top = 0;
    int32_t count = 0;
    FDSBase->GetProp(dspropRECORDSINDS, &count);
    const DSFLDDesc* desc = DescOf(FAutoKeyField->FieldNo());
    if (!desc) return Variant(int64_t(1));
    const DSFLDDesc& d = *desc;
    for (int32_t i = 0; i < count; ++i) {
      union {
        int32_t No;  // in: 1-based store record number
        TRecBuf Rec; // out: the stored record
      } req;
      req.Rec = nullptr;
      req.No = i + 1;
      if (FDSBase->GetProp(dspropGETRECORDBYNUMBER, &req) != 0 || !req.Rec) continue;
      TRecBuf rec = req.Rec;
      Variant v;
      ReadFieldValue(d, rec, v);
      if (!v.IsNull()) top = std::max<int64_t>(top, v.AsInt64());
    }
    FAutoKeyCounter = Variant(top);
  }
  FAutoKeyCounter = Variant(FAutoKeyCounter.AsInt64() + 1);
  return FAutoKeyCounter;
}

void TpulCustomClientDataSet::DoOnNewRecord() {
  if (!FAutoKeyField && State() == dsInsert) ChooseAutoKeyField();
  if (FAutoKeyField) {
    const bool readOnly = FAutoKeyField->ReadOnly();
    FAutoKeyField->SetReadOnly(false);
    try {
      if (dynamic_cast<TGuidField*>(FAutoKeyField)) {
        FAutoKeyField->SetAsString(GUIDToString(CreateGUIDValue()));
      } else {
        FAutoKeyField->SetAsVariant(NextAutoKeyValue());
      }
    } catch (...) {
      FAutoKeyField->SetReadOnly(readOnly);
      throw;
    }
    FAutoKeyField->SetReadOnly(readOnly);
  }
  TDataSet::DoOnNewRecord();
}

void TpulCustomClientDataSet::DoAfterPost() {
  if (FAutoKeyField && !FAutoKeyCounter.IsEmpty() && !FAutoKeyField->IsNull() &&
      dynamic_cast<TNumericField*>(FAutoKeyField)) {
    const int64_t v = FAutoKeyField->AsLargeInt();
    if (v > FAutoKeyCounter.AsInt64()) FAutoKeyCounter = Variant(v);
  }
  if (FParentCalcFields) RecalcParentsByDetails();
  TDataSet::DoAfterPost();
}

void TpulCustomClientDataSet::DoAfterDelete() {
  if (FParentCalcFields) RecalcParentsByDetails();
  TDataSet::DoAfterDelete();
}

// ---- calculated fields from the details ----------------------------------------------------------

bool TpulCustomClientDataSet::IsCalcFieldsUpdating() const {
  for (const TDataSet* ds = this; ds; ds = ds->ParentDataSet())
    if (auto* c = dynamic_cast<const TpulCustomClientDataSet*>(ds); c && c->FCalcUpdateCount > 0) return true;
  return false;
}

void TpulCustomClientDataSet::BeginCalcFieldsUpdate() {
  ++FCalcUpdateCount;
  for (TDataSet* n : std::vector<TDataSet*>(NestedDataSets()))
    if (auto* c = dynamic_cast<TpulCustomClientDataSet*>(n)) c->BeginCalcFieldsUpdate();
}

void TpulCustomClientDataSet::EndCalcFieldsUpdate() {
  // An end without its begin would leave the count below zero and the next begin without
  // effect: it is ignored.
  if (FCalcUpdateCount <= 0) return;
  --FCalcUpdateCount;
  std::exception_ptr failure;
  for (TDataSet* n : std::vector<TDataSet*>(NestedDataSets()))
    if (auto* c = dynamic_cast<TpulCustomClientDataSet*>(n)) {
      try {
        c->EndCalcFieldsUpdate();
      } catch (...) {
        if (!failure) failure = std::current_exception();
      }
    }
  if (!IsCalcFieldsUpdating()) {
    RecalcActiveByDetails();
    if (Active()) DataEvent(deRecordChange, 0);
  }
  if (failure) std::rethrow_exception(failure);
}

void TpulCustomClientDataSet::RecalcFields(bool Force) {
  if (!Force && IsCalcFieldsUpdating()) return;
  FForceCalc = Force;
  try {
    RecalcActiveByDetails();
  } catch (...) {
    FForceCalc = false;
    throw;
  }
  FForceCalc = false;
  if (Active()) DataEvent(deRecordChange, 0);
}

void TpulCustomClientDataSet::RecalcActiveByDetails() {
  if (!Active() || State() == dsInternalCalc || (State() == dsBrowse && IsEmpty())) return;
  FCalculatingByDetails = FCalcFieldsByDetails;
  CalculateFields();  // clears the flag, also when it raises
}

void TpulCustomClientDataSet::CalculateFields() {
  if (IsCalcFieldsUpdating() && !FForceCalc) {
    FCalculatingByDetails = false;
    return;
  }
  const TDataSetState s = State();
  if (s == dsEdit || s == dsInsert || s == dsSetKey) FCalculatingByDetails = true;
  try {
    TDataSet::CalculateFields();
  } catch (...) {
    FCalculatingByDetails = false;
    throw;
  }
  FCalculatingByDetails = false;
}

void TpulCustomClientDataSet::BuildLookupGroups() {
  FLookupGroups.clear();
  std::vector<TField*> cached;
  for (const auto& f : Fields()) {
    if (f->FieldKind() != fkLookup) continue;
    if (f->LookupCache()) {
      cached.push_back(f.get());
      continue;
    }
    auto same = std::find_if(FLookupGroups.begin(), FLookupGroups.end(), [&](const std::vector<TField*>& g) {
      return g[0]->LookupDataSet() == f->LookupDataSet() && SameName(g[0]->KeyFields(), f->KeyFields()) &&
             SameName(g[0]->LookupKeyFields(), f->LookupKeyFields());
    });
    if (same != FLookupGroups.end()) same->push_back(f.get());
    else FLookupGroups.push_back({f.get()});
  }
  for (TField* f : cached) FLookupGroups.push_back({f});
  FLookupGroupsBuilt = true;
  FLookupGroupsFieldCount = size_t(Fields().Count());
}

void TpulCustomClientDataSet::CalculateLookupFields() {
  if (!FLookupGroupsBuilt || FLookupGroupsFieldCount != size_t(Fields().Count())) BuildLookupGroups();
  std::vector<Variant>& buffer = ActiveBuffer();
  auto put = [&](TField* f, const Variant& v) {
    const int slot = f->BufferSlot();
    if (slot >= 0 && size_t(slot) < buffer.size()) buffer[size_t(slot)] = v;
  };
  for (const auto& group : FLookupGroups) {
    TField* first = group[0];
    TDataSet* lookup = first->LookupDataSet();
    if (!lookup || !lookup->Active() || first->KeyFields().empty()) continue;
    const Variant keys = FieldValues(first->KeyFields());
    if (first->LookupCache()) {
      put(first, first->LookupListValueOfKey(keys));
      continue;
    }
    std::string results;
    for (TField* f : group) results += (results.empty() ? "" : ";") + f->LookupResultField();
    // A client dataset ordered by the lookup keys finds the record by its index without moving.
    const Variant found = lookup->Lookup(first->LookupKeyFields(), keys, results);
    if (group.size() == 1) {
      put(first, found);
    } else if (found.IsNull() || !found.IsArray()) {
      for (TField* f : group) put(f, Variant::Null());
    } else {
      const int32_t low = VarArrayLowBound(found, 1);
      for (size_t i = 0; i < group.size(); ++i) put(group[i], found.GetElement(low + int32_t(i)));
    }
  }
}

void TpulCustomClientDataSet::RecalcParentsByDetails() {
  // Upwards until a master that is closed or inside its own calculation; a master being
  // edited computes its edit buffer (its stored record is not written).
  for (TDataSet* p = ParentDataSet(); p; p = p->ParentDataSet()) {
    if (!p->Active() || p->State() == dsInternalCalc) break;
    auto* c = dynamic_cast<TpulCustomClientDataSet*>(p);
    if (!c || !c->FCalcFieldsByDetails || !c->AutoCalcFields() || c->IsCalcFieldsUpdating()) continue;
    c->RecalcActiveByDetails();
    c->DataEvent(deRecordChange, 0);
  }
}

// ---- packets and changes -------------------------------------------------------------------------

Variant TpulCustomClientDataSet::Data() {
  if (!FDSBase) return Variant::Null();
  Variant packet;
  CheckEngineResult(FDSBase->StreamDS(packet));
  return packet;
}

void TpulCustomClientDataSet::SetData(const Variant& Packet) {
  Close();
  FDSBase.reset();
  if (Packet.IsEmpty() || Packet.IsNull()) return;
  FPendingData = Packet;
  Open();
}

void TpulCustomClientDataSet::AddDataPacket(const Variant& Packet, bool HitEOF) {
  FOnRecord = -1;
  CheckActive();
  CheckEngineResult(FDSBase->AppendData(Packet, HitEOF));
  FAutoKeyCounter = Variant();
  Resync();
}

bool TpulCustomClientDataSet::LogChanges() {
  int32_t v = 0;
  if (FDSBase) FDSBase->GetProp(dspropLOGCHANGES, &v);
  return v != 0;
}

void TpulCustomClientDataSet::SetLogChanges(bool V) {
  CheckActive();
  CheckEngineResult(FDSBase->SetProp(dspropLOGCHANGES, V ? 1 : 0));
}

int32_t TpulCustomClientDataSet::ChangeCount() {
  if (!FDSBase) return 0;
  int32_t n = 0;
  CheckEngineResult(FDSBase->GetProp(dspropNOOFCHANGES, &n));
  return n;
}

Variant TpulCustomClientDataSet::Delta() {
  CheckActive();
  std::shared_ptr<IDSBase> delta;
  CheckEngineResult(FDSBase->GetDelta(delta));
  Variant packet;
  CheckEngineResult(delta->StreamDS(packet));
  return packet;
}

void TpulCustomClientDataSet::MergeChangeLog() {
  CheckActive();
  CheckEngineResult(FDSBase->AcceptChanges());
}

void TpulCustomClientDataSet::CancelUpdates() {
  FOnRecord = -1;
  CheckActive();
  Cancel();
  CheckEngineResult(FDSBase->RollBack(0));
  FAutoKeyCounter = Variant();
  Resync();
}

bool TpulCustomClientDataSet::UndoLastChange(bool FollowChange) {
  FOnRecord = -1;
  CheckActive();
  Cancel();
  const DBResult r = FDSCursor->UndoLastChange(FollowChange);
  if (r == DBERR_NOTHINGTOUNDO) return false;
  CheckEngineResult(r);
  Resync();
  return true;
}

void TpulCustomClientDataSet::RevertRecord() {
  FOnRecord = -1;
  CheckActive();
  Cancel();
  CheckEngineResult(FDSCursor->RevertRecord());
  Resync();
}

int32_t TpulCustomClientDataSet::SavePoint() {
  CheckActive();
  int32_t v = 0;
  CheckEngineResult(FDSBase->GetProp(dspropSAVEPOINT, &v));
  return v;
}

void TpulCustomClientDataSet::SetSavePoint(int32_t V) {
  FOnRecord = -1;
  CheckActive();
  Cancel();
  CheckEngineResult(FDSBase->RollBack(V));
  FAutoKeyCounter = Variant();
  Resync();
}

namespace {
// The engine asks what to do with each change the provider refused; without a handler the
// change is skipped and stays in the change log for the caller to mend and apply again.
int32_t ReconcileCallback(void* ClientData, int32_t, uint32_t UpdateKind, int32_t, int32_t ErrCode,
                          const char* ErrMessage, const char* ErrContext, TRecBuf, TRecBuf, TRecBuf) {
  auto* ds = static_cast<TpulCustomClientDataSet*>(ClientData);
  TReconcileAction action = raSkip;
  if (ds->OnReconcileError) {
    try {
      EReconcileError error(ErrMessage ? ErrMessage : "", ErrContext ? ErrContext : "", ErrCode);
      ds->OnReconcileError(ds, error, TUpdateKind(UpdateKind), action);
    } catch (...) {
      HandleExceptionProc(std::current_exception());
      action = raSkip;
    }
  }
  return int32_t(action);
}
}  // namespace

int32_t TpulCustomClientDataSet::ApplyUpdates(int32_t MaxErrors) {
  CheckBrowseMode();
  TpulCustomClientDataSet* top = this;
  while (auto* parent = dynamic_cast<TpulCustomClientDataSet*>(top->ParentDataSet())) top = parent;
  if (top->ChangeCount() == 0) {
    top->MergeChangeLog();
    return 0;
  }
  if (!FAppServer || FProviderName.empty()) DatabaseError(kNoProvider, this);
  if (BeforeApplyUpdatesGetDelta) BeforeApplyUpdatesGetDelta(this);
  const Variant delta = top->Delta();
  Variant owner;
  if (BeforeApplyUpdates) BeforeApplyUpdates(this, owner);
  WrapOwnerData(owner);
  int32_t errors = 0;
  const Variant results = FAppServer->AS_ApplyUpdates(FProviderName, delta, MaxErrors, errors, owner);
  UnwrapOwnerData(owner);
  if (AfterApplyUpdates) AfterApplyUpdates(this, owner);
  if (!HandleUpdateResults(results)) {
    if (results.IsEmpty() || results.IsNull()) {
      // Failed changes without an error packet stay in the log: nothing is lost.
      if (errors == 0) top->MergeChangeLog();
    } else {
      CheckEngineResult(top->FDSBase->Reconcile(delta, results, this, ReconcileCallback));
    }
  }
  top->Resync();
  return errors;
}

void TpulCustomClientDataSet::GetTableName(std::string& Name) {
  Name.clear();
  Variant v;
  if (FDSBase && GetOptParam(0, "TABLE_NAME", v)) Name = VarToStr(v);
}

std::string TpulCustomClientDataSet::ExpandFieldNames(const std::string& Names) const {
  return Names == KeyFieldsMarker ? GetKeyFieldNames(this) : Names;
}

Variant TpulCustomClientDataSet::GetKeyValue() { return FieldValues(GetKeyFieldNames(this)); }

// ---- filters -------------------------------------------------------------------------------------

bool TpulCustomClientDataSet::IsFiltering() const { return TDataSet::IsFiltering(); }

void TpulCustomClientDataSet::DropFilterHandle() {
  if (FFilterActive && FDSCursor) FDSCursor->DropFilter(FFilterHandle);
  FFilterActive = false;
}

void TpulCustomClientDataSet::ApplyFilterText() {
  FOnRecord = -1;
  DropFilterHandle();
  FExpandedFilter.clear();
  if (!Filtered() || Filter().empty() || !FDSCursor) return;
  std::string expanded;
  ExpandParameters(Filter(), {}, &FFilterParams, expanded);
  std::vector<uint8_t> expr = CompileExpression(expanded, FilterOptions());
  CheckEngineResult(FDSCursor->AddFilter(expr.data(), uint32_t(expr.size()), FFilterHandle));
  FFilterActive = true;
  FExpandedFilter = expanded;
}

std::vector<uint8_t> TpulCustomClientDataSet::CompileExpression(const std::string& Text, TFilterOptions Options) {
  try {
    return CompileFilterExpression(
        Text,
        [this](std::string_view Name, TExprFieldInfo& Info) {
          TField* f = FindField(std::string(Name));
          const DSFLDDesc* desc = f ? DescOf(f->FieldNo()) : nullptr;
          if (!desc) return false;
          Info.FieldNo = f->FieldNo();
          Info.FieldType = uint16_t(desc->iFldType);
          Info.Size = desc->iUnits1;
          return true;
        },
        (Options & foCaseInsensitive ? uint32_t(epoCaseInsensitive) : 0u) |
            (Options & foNoPartialCompare ? uint32_t(epoNoPartialCompare) : 0u));
  } catch (const EDatabaseError&) {
    throw;
  } catch (const Exception& e) {
    DatabaseError("Ошибка в условии фильтра: " + std::string(e.what()), this);
  }
}

void TpulCustomClientDataSet::Refilter() {
  if (!Active() || !Filtered()) {
    SetFiltered(true);
    return;
  }
  ApplyFilterText();
  First();
}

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
      same = (current.IsEmpty() || current.IsNull()) == (value.Deref().IsEmpty() || value.Deref().IsNull()) &&
             current.VarType() == value.Deref().VarType();
    } else {
      try {
        same = VarCompareValue(current, value) == 0;
      } catch (const EVariantError&) {
        same = false;
      }
    }
    if (same) continue;
    p->SetValue(value);
    (isFilter ? filterChanged : providerChanged) = true;
  }
  if (providerChanged) Close();
  else if (filterChanged && Active()) Refilter();
  return providerChanged || filterChanged;
}

void TpulCustomClientDataSet::SetFilter(const std::string& V) {
  if (V == Filter()) return;
  const std::string old = Filter();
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
    TDataSet::SetFiltered(!V);
    throw;
  }
  First();
}

// ---- index order and keyed searches ------------------------------------------------------------

void TpulCustomClientDataSet::SetIndexFieldNames(const std::string& V) {
  if (V == FIndexFieldNames) return;
  const std::string old = FIndexFieldNames;
  FIndexFieldNames = V;
  if (!Active()) return;
  CheckBrowseMode();
  try {
    ApplyIndex();
  } catch (...) {
    FIndexFieldNames = old;
    ApplyIndex();
    throw;
  }
  First();
}

void TpulCustomClientDataSet::ApplyIndex() {
  FOnRecord = -1;
  std::vector<int32_t> nos;
  if (!FIndexFieldNames.empty()) {
    std::vector<TField*> fields;
    GetFieldList(fields, FIndexFieldNames);
    for (TField* f : fields) {
      if (f->FieldKind() != fkData || !DescOf(f->FieldNo()))
        DatabaseError("Поле '" + f->FieldName() + "' не может входить в индекс", this);
      nos.push_back(f->FieldNo());
    }
  }
  CheckEngineResult(FDSCursor->SortOnFields(uint32_t(nos.size()), nos.data(), nullptr, nullptr));
}

bool TpulCustomClientDataSet::BuildIndexKey(const std::string& KeyFields, const Variant& KeyValues,
                                            std::vector<uint8_t>& Key, uint32_t& FieldCount) {
  if (FIndexFieldNames.empty() || TDataSet::IsFiltering() || !FDSCursor) return false;
  const auto keys = SplitFieldNames(ExpandFieldNames(KeyFields));
  const auto index = SplitFieldNames(FIndexFieldNames);
  if (keys.empty() || keys.size() > index.size()) return false;
  for (size_t i = 0; i < keys.size(); ++i)
    if (!SameName(keys[i], index[i])) return false;
  const Variant& kv = KeyValues.Deref();
  if (keys.size() > 1 && (!kv.IsArray() || VarArrayHighBound(kv, 1) - VarArrayLowBound(kv, 1) + 1 < int32_t(keys.size())))
    return false;
  Key.assign(FRecBuf.size(), 0);
  CheckEngineResult(FDSCursor->InitRecord(Key.data()));
  for (size_t i = 0; i < keys.size(); ++i) {
    TField* f = FieldByName(keys[i]);
    const DSFLDDesc* d = DescOf(f->FieldNo());
    Variant v = keys.size() == 1 ? (kv.IsArray() ? kv.GetElement(VarArrayLowBound(kv, 1)) : kv)
                                 : kv.GetElement(VarArrayLowBound(kv, 1) + int32_t(i));
    // Nulls and values of another kind go the slow way with the usual comparison rules.
    if (!d || d->iFldType == int32_t(fldBLOB) || v.IsNull() || v.IsEmpty()) return false;
    try {
      WriteFieldValue(*d, Key.data(), v);
    } catch (const EDatabaseError&) {
      return false;
    }
  }
  FieldCount = uint32_t(keys.size());
  return true;
}

bool TpulCustomClientDataSet::Locate(const std::string& KeyFields, const Variant& KeyValues, TLocateOptions Options) {
  CheckBrowseMode();
  FetchAllPackets();
  std::vector<uint8_t> key;
  uint32_t count = 0;
  if (Options != 0 || !BuildIndexKey(KeyFields, KeyValues, key, count))
    return TDataSet::Locate(ExpandFieldNames(KeyFields), KeyValues, Options);
  return SeekExactKey(key, count);
}

bool TpulCustomClientDataSet::SeekExactKey(std::vector<uint8_t>& Key, uint32_t FieldCount) {
  const TBookmark start = RecordPresent() ? InternalGetBookmark() : TBookmark();
  DoBeforeScroll();
  FOnRecord = -1;
  if (FDSCursor->MoveToKey(keySEARCHEQ, FieldCount, 0, Key.data()) != 0 || InternalGetRecord(gmCurrent) != grOK) {
    if (!start.empty()) InternalGotoBookmark(start);
    FOnRecord = -1;
    return false;
  }
  SetCursorFlags(false, false, true);
  LoadCurrent();
  DataEvent(deDataSetChange, 0);
  DoAfterScroll();
  return true;
}

// ---- key searches --------------------------------------------------------------------------------

void TpulCustomClientDataSet::SetKey() {
  CheckBrowseMode();
  std::fill(KeyBuffer().begin(), KeyBuffer().end(), Variant::Null());
  SetState(dsSetKey);
}

void TpulCustomClientDataSet::TakeSearchKey(std::vector<uint8_t>& Key, uint32_t& FieldCount) {
  if (State() == dsSetKey) {
    SetState(dsBrowse);
    DataEvent(deDataSetChange, 0);
  }
  CheckBrowseMode();
  FetchAllPackets();
  auto index = SplitFieldNames(FIndexFieldNames);
  if (index.empty()) DatabaseError("Нет активного индекса для поиска по ключу", this);
  if (FKeyFieldCount > 0 && size_t(FKeyFieldCount) < index.size()) index.resize(size_t(FKeyFieldCount));
  std::string names;
  std::vector<Variant> values;
  for (const auto& name : index) {
    TField* f = FieldByName(name);
    names += (names.empty() ? "" : ";") + name;
    const int slot = f->BufferSlot();
    values.push_back(slot >= 0 && size_t(slot) < KeyBuffer().size() ? KeyBuffer()[size_t(slot)] : Variant::Null());
  }
  const Variant packed = values.size() == 1 ? values[0] : VarArrayOf(values);
  if (!BuildIndexKey(names, packed, Key, FieldCount))
    DatabaseError("Поиск по ключу невозможен: значения ключа не подходят к индексу или записи фильтруются событием", this);
}

bool TpulCustomClientDataSet::GotoKey() {
  std::vector<uint8_t> key;
  uint32_t count = 0;
  TakeSearchKey(key, count);
  return SeekExactKey(key, count);
}

void TpulCustomClientDataSet::GotoNearest() {
  std::vector<uint8_t> key;
  uint32_t count = 0;
  TakeSearchKey(key, count);
  DoBeforeScroll();
  FOnRecord = -1;
  const bool found = FDSCursor->MoveToKey(FKeyExclusive ? keySEARCHGT : keySEARCHGEQ, count, 0, key.data()) == 0 &&
                     InternalGetRecord(gmCurrent) == grOK;
  // A key above every record lands on the last record.
  if (!found) {
    InternalLast();
    FOnRecord = -1;
  }
  if (found || InternalGetRecord(gmPrior) == grOK) {
    SetCursorFlags(false, false, true);
    LoadCurrent();
  } else {
    SetCursorFlags(true, true, false);
    ClearBuffers();
  }
  DataEvent(deDataSetChange, 0);
  DoAfterScroll();
}

// Puts the values into the search key of the index's leading fields; the search that follows
// uses only as many key fields as values were given.
template <typename TSearch>
auto TpulCustomClientDataSet::SearchWithKeyValues(const std::vector<Variant>& KeyValues, TSearch Search) {
  SetKey();
  try {
    std::vector<std::string> index = SplitFieldNames(FIndexFieldNames);
    for (size_t i = 0; i < KeyValues.size() && i < index.size(); ++i) FieldByName(index[i])->SetAsVariant(KeyValues[i]);
  } catch (...) {
    Cancel();
    throw;
  }
  const int32_t saved = FKeyFieldCount;
  FKeyFieldCount = int32_t(KeyValues.size());
  struct TRestore {
    int32_t& Count;
    int32_t Saved;
    ~TRestore() { Count = Saved; }
  } restore{FKeyFieldCount, saved};
  return Search();
}

bool TpulCustomClientDataSet::FindKey(const std::vector<Variant>& KeyValues) {
  return SearchWithKeyValues(KeyValues, [this] { return GotoKey(); });
}

void TpulCustomClientDataSet::FindNearest(const std::vector<Variant>& KeyValues) {
  SearchWithKeyValues(KeyValues, [this] { GotoNearest(); });
}

Variant TpulCustomClientDataSet::Lookup(const std::string& KeyFields, const Variant& KeyValues,
                                        const std::string& ResultFields) {
  CheckActive();
  FetchAllPackets();
  std::vector<uint8_t> key;
  uint32_t count = 0;
  std::vector<TField*> results;
  GetFieldList(results, ResultFields);
  bool plain = true;
  for (TField* f : results)
    if (f->FieldKind() != fkData || !DescOf(f->FieldNo())) plain = false;
  if (!plain || !BuildIndexKey(KeyFields, KeyValues, key, count))
    return TDataSet::Lookup(ExpandFieldNames(KeyFields), KeyValues, ResultFields);
  // The record is read into a buffer of its own: the cursor does not move.
  std::vector<uint8_t> rec(FRecBuf.size());
  if (FDSCursor->GetRecordForKey(count, 0, key.data(), rec.data()) != 0) return Variant::Null();
  std::vector<Variant> values;
  for (TField* f : results) {
    Variant v;
    ReadFieldValue(*DescOf(f->FieldNo()), rec.data(), v);
    values.push_back(v);
  }
  return values.size() == 1 ? values[0] : VarArrayOf(values);
}

// ---- searches that never move ------------------------------------------------------------------

namespace {
bool ValuesMatch(const Variant& Value, const Variant& Key, bool Text, TLocateOptions Options) {
  const bool vn = Value.IsNull() || Value.IsEmpty(), kn = Key.Deref().IsNull() || Key.Deref().IsEmpty();
  if (vn || kn) return vn && kn;
  if (Text) {
    std::string a = VarToStr(Value), b = VarToStr(Key);
    if (Options & loCaseInsensitive) return Options & loPartialKey ? pulCompareTextIgnoreCase(a.substr(0, b.size()), b) == 0
                                                                   : pulCompareTextIgnoreCase(a, b) == 0;
    return Options & loPartialKey ? a.compare(0, b.size(), b) == 0 : a == b;
  }
  try {
    return VarCompareValue(Value, Key.Deref()) == 0;
  } catch (const EVariantError&) {
    return false;
  }
}
}  // namespace

bool TpulCustomClientDataSet::FindWithoutMoving(const std::string& KeyFields, const Variant& KeyValues,
                                                TLocateOptions Options, std::vector<uint8_t>& Rec) {
  CheckActive();
  Rec.assign(FRecBuf.size(), 0);
  std::vector<uint8_t> key;
  uint32_t count = 0;
  if (Options == 0 && BuildIndexKey(KeyFields, KeyValues, key, count))
    return FDSCursor->GetRecordForKey(count, 0, key.data(), Rec.data()) == 0;
  std::vector<TField*> fields;
  const std::string names = ExpandFieldNames(KeyFields);
  GetFieldList(fields, names);
  if (fields.empty()) DatabaseError("Поле '" + KeyFields + "' не найдено", this);
  const Variant& kv = KeyValues.Deref();
  std::vector<Variant> keys;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (fields.size() == 1) keys.push_back(kv.IsArray() ? kv.GetElement(VarArrayLowBound(kv, 1)) : kv);
    else if (kv.IsArray()) keys.push_back(kv.GetElement(VarArrayLowBound(kv, 1) + int32_t(i)));
    else DatabaseError("Для нескольких полей нужен массив значений", this);
    if (fields[i]->FieldKind() != fkData || !DescOf(fields[i]->FieldNo()))
      DatabaseError("Поле '" + fields[i]->FieldName() + "' не хранится в наборе данных и не может быть ключом поиска", this);
  }
  // Walk the own view on the own cursor, then put the cursor back.
  TpulSaveDSCursorsObject saved(this);
  bool found = false;
  try {
    FDSCursor->MoveToBOF();
    while (!found && FDSCursor->MoveRelative(1) == 0) {
      CheckEngineResult(FDSCursor->GetCurrentRecord(Rec.data()));
      found = true;
      for (size_t i = 0; i < fields.size() && found; ++i) {
        Variant v;
        ReadFieldValue(*DescOf(fields[i]->FieldNo()), Rec.data(), v);
        const TFieldType t = fields[i]->DataType();
        found = ValuesMatch(v, keys[i], t == ftString || t == ftWideString || t == ftFixedChar || t == ftGuid, Options);
      }
    }
  } catch (...) {
    saved.Restore();
    throw;
  }
  saved.Restore();
  return found;
}

bool TpulCustomClientDataSet::FindExpressionWithoutMoving(const std::string& Expression, const std::vector<Variant>& Values,
                                                          TLocateOptions Options, std::vector<uint8_t>& Rec) {
  CheckActive();
  std::string text;
  ExpandParameters(Expression, Values, nullptr, text);
  const std::vector<uint8_t> expr = CompileExpression(
      text, TFilterOptions((Options & loCaseInsensitive ? foCaseInsensitive : 0) | (Options & loPartialKey ? 0 : foNoPartialCompare)));
  Rec.assign(FRecBuf.size(), 0);
  TpulSaveDSCursorsObject saved(this);
  bool found = false;
  try {
    FDSCursor->MoveToBOF();
    const DBResult r = FDSCursor->LocateWithFilter(expr.data(), uint32_t(expr.size()));
    if (r != DBERR_RECNOTFOUND) CheckEngineResult(r);
    found = r == 0;
    if (found) CheckEngineResult(FDSCursor->GetCurrentRecord(Rec.data()));
  } catch (...) {
    saved.Restore();
    throw;
  }
  saved.Restore();
  return found;
}

Variant TpulCustomClientDataSet::ReadResultFields(const std::string& ResultFields, const std::vector<uint8_t>& Rec) {
  std::vector<TField*> results;
  GetFieldList(results, ResultFields);
  std::vector<Variant> values;
  for (TField* f : results) {
    const DSFLDDesc* d = DescOf(f->FieldNo());
    Variant v = Variant::Null();
    if (d && f->FieldKind() == fkData && d->iFldType != int32_t(fldTABLE)) ReadFieldValue(*d, Rec.data(), v);
    // A multi-language value travels whole and wide among several fields.
    if (results.size() > 1 && dynamic_cast<TpulMultiLanguageField*>(f) && v.VarType() == varString) {
      Variant w;
      MLTextToOleVariant(v, w);
      v = w;
    }
    values.push_back(v);
  }
  if (values.size() == 1) return values[0];
  return VarArrayOf(values);
}

Variant TpulCustomClientDataSet::LookupByKey(const Variant& KeyValues, const std::string& ResultFields) {
  return Lookup(KeyFieldsMarker, KeyValues, ResultFields);
}

bool TpulCustomClientDataSet::LookupValues(const std::string& KeyFields, const Variant& KeyValues,
                                           const std::string& ResultFields, TLocateOptions Options, Variant& Values) {
  Values = Variant::Null();
  std::vector<uint8_t> rec;
  if (!FindWithoutMoving(KeyFields, KeyValues, Options, rec)) return false;
  Values = ReadResultFields(ResultFields, rec);
  return true;
}

bool TpulCustomClientDataSet::RecordExists(const std::string& KeyFields, const Variant& KeyValues, TLocateOptions Options) {
  std::vector<uint8_t> rec;
  return FindWithoutMoving(KeyFields, KeyValues, Options, rec);
}

bool TpulCustomClientDataSet::LookupExpression(const std::string& Expression, const std::vector<Variant>& Values,
                                               const std::string& ResultFields, TLocateOptions Options,
                                               Variant& ResultValues) {
  ResultValues = Variant::Null();
  std::vector<uint8_t> rec;
  if (!FindExpressionWithoutMoving(Expression, Values, Options, rec)) return false;
  ResultValues = ReadResultFields(ResultFields, rec);
  return true;
}

bool TpulCustomClientDataSet::ExpressionExists(const std::string& Expression, const std::vector<Variant>& Values,
                                               TLocateOptions Options) {
  std::vector<uint8_t> rec;
  return FindExpressionWithoutMoving(Expression, Values, Options, rec);
}

bool TpulCustomClientDataSet::LocateExpression(const std::string& Expression, const std::vector<Variant>& Values,
                                               TLocateOptions Options) {
  CheckBrowseMode();
  FetchAllPackets();
  std::string text;
  ExpandParameters(Expression, Values, nullptr, text);
  const std::vector<uint8_t> expr = CompileExpression(
      text, TFilterOptions((Options & loCaseInsensitive ? foCaseInsensitive : 0) | (Options & loPartialKey ? 0 : foNoPartialCompare)));
  auto saved = std::make_unique<TpulSaveDSCursorsObject>(this);
  DoBeforeScroll();
  FDSCursor->MoveToBOF();
  const DBResult r = FDSCursor->LocateWithFilter(expr.data(), uint32_t(expr.size()));
  if (r != 0) {
    TpulSaveDSCursorsObject::RestoreAndFree(saved);
    if (r != DBERR_RECNOTFOUND) CheckEngineResult(r);
    return false;
  }
  FOnRecord = -1;
  SetCursorFlags(false, false, true);
  LoadCurrent();
  DataEvent(deDataSetChange, 0);
  DoAfterScroll();
  return true;
}

// ---- records by sequence number ------------------------------------------------------------------

Variant TpulCustomClientDataSet::GetRecordValues(int32_t SeqNo, const std::string& FieldNames) {
  if (!FDSCursor) return Variant::Null();
  std::vector<uint8_t> rec(FRecBuf.size());
  CheckEngineResult(FDSCursor->GetRecordBySeqNo(uint32_t(SeqNo), rec.data()));
  return ReadResultFields(FieldNames, rec);
}

Variant TpulCustomClientDataSet::GetRecordOldValues(int32_t SeqNo, const std::string& FieldNames) {
  if (!FDSCursor) return Variant::Null();
  std::vector<uint8_t> rec(FRecBuf.size());
  TpulSaveDSCursorsObject saved(this);
  try {
    CheckEngineResult(FDSCursor->MoveToSeqNo(uint32_t(SeqNo)));
    if (FDSCursor->GetProp(curpropGETORG_RECBUF, rec.data()) != 0) CheckEngineResult(FDSCursor->GetCurrentRecord(rec.data()));
  } catch (...) {
    saved.Restore();
    throw;
  }
  saved.Restore();
  return ReadResultFields(FieldNames, rec);
}

void TpulCustomClientDataSet::SetRecordValue(int32_t SeqNo, const std::string& FieldName, const Variant& Value) {
  CheckActive();
  if (SeqNo == RecNo() && (State() == dsEdit || State() == dsInsert))
    DatabaseError("Источник данных (DataSet) не должен быть в режиме редактирования или вставки", this);
  TField* field = FieldByName(FieldName);
  const DSFLDDesc* d = DescOf(field->FieldNo());
  if (!d || field->FieldKind() != fkData || d->iFldType == int32_t(fldTABLE))
    DatabaseError("Поле '" + FieldName + "' не может быть изменено", this);
  if (field->ReadOnly()) DatabaseError("Поле '" + field->DisplayLabel() + "' не может быть изменено", this);
  int32_t before = 0;
  CheckEngineResult(FDSCursor->GetRecordCount(before));
  if (before == 0) DatabaseError("Не могу выполнить эту операцию для пустого набора данных (dataset)", this);
  TpulSaveDSCursorsObject saved(this);
  try {
    CheckEngineResult(FDSCursor->MoveToSeqNo(uint32_t(SeqNo)));
    std::vector<uint8_t> rec(FRecBuf.size());
    CheckEngineResult(FDSCursor->GetCurrentRecord(rec.data()));
    WriteFieldValue(*d, rec.data(), Value);
    CheckEngineResult(FDSCursor->ModifyRecord(rec.data()));
    int32_t after = 0;
    CheckEngineResult(FDSCursor->GetRecordCount(after));
    if (after != before)
      DatabaseError("Данная операция не должна приводить к изменению количества записей в источнике данных (DataSet)", this);
  } catch (...) {
    saved.Restore();
    throw;
  }
  saved.Restore();
  if (State() == dsBrowse) Resync();
}

int32_t TpulCustomClientDataSet::GetStoreRecordCount() {
  CheckActive();
  int32_t n = 0;
  CheckEngineResult(FDSBase->GetProp(dspropRECORDSINDS, &n));
  return n;
}

Variant TpulCustomClientDataSet::GetStoreRecordValues(int32_t StoreRecNo, const std::string& FieldNames) {
  if (!FDSBase) return Variant::Null();
  union {
    int32_t No;
    TRecBuf Rec;
  } req;
  req.Rec = nullptr;
  req.No = StoreRecNo;
  if (StoreRecNo < 1 || StoreRecNo > GetStoreRecordCount()) CheckEngineResult(DBERR_RECNOTFOUND);
  CheckEngineResult(FDSBase->GetProp(dspropGETRECORDBYNUMBER, &req));
  std::vector<uint8_t> rec(req.Rec, req.Rec + FRecBuf.size());
  return ReadResultFields(FieldNames, rec);
}

void TpulCustomClientDataSet::DeleteCurrentRecord() {
  CheckActive();
  FOnRecord = -1;
  CheckEngineResult(FDSCursor->DeleteRecord());
}

void TpulCustomClientDataSet::DeleteRecordUnlogged() {
  CheckActive();
  const bool logging = LogChanges();
  SetLogChanges(false);
  try {
    DeleteCurrentRecord();
  } catch (...) {
    SetLogChanges(logging);
    throw;
  }
  SetLogChanges(logging);
  Resync();
}

void TpulCustomClientDataSet::AppendPacket(const Variant& Packet) {
  const bool wasEmpty = IsEmpty();
  AddDataPacket(Packet, true);
  if (wasEmpty && State() == dsBrowse) First();
}

void TpulCustomClientDataSet::ReplaceCurrentRecord(const Variant& Packet) {
  CheckBrowseMode();
  const int32_t seqNo = RecNo();
  if (seqNo <= 0) DatabaseError("Нет текущей записи", this);
  {
    // Read once on the side, so that a damaged packet costs no record.
    TpulClientDataSet check;
    check.SetData(Packet);
  }
  DeleteRecordUnlogged();
  FOnRecord = -1;
  CheckEngineResult(FDSBase->AppendData(Packet, true));
  FAutoKeyCounter = Variant();
  if (FDSCursor->MoveToSeqNo(uint32_t(seqNo)) != 0) FDSCursor->MoveToEOF();
  FOnRecord = -1;
  SetCursorFlags(false, false, true);
  Resync();
}

int32_t TpulCustomClientDataSet::RecNoToStoreRecNo(int32_t SeqNo) {
  if (SeqNo < 0 || !FDSCursor) return -1;
  int32_t pos = SeqNo;
  CheckEngineResult(FDSCursor->GetProp(curpropSEQNO_TO_RECPOS, &pos));
  return pos;
}

int32_t TpulCustomClientDataSet::CompareStoreRecords(int32_t StoreRecNo1, int32_t StoreRecNo2, TField* Field,
                                                     bool CaseInsensitive, const TCompareStoreValues& CompareMethod) {
  CheckActive();
  if (!Field || Field->DataSet() != this || Field->FieldKind() != fkData)
    DatabaseError("Поле для сравнения записей должно быть полем данных этого набора", this);
  DSCompareRequest req{};
  req.iRecNo1 = StoreRecNo1;
  req.iRecNo2 = StoreRecNo2;
  req.iFieldNo = Field->FieldNo();
  req.bCaseInsensitive = CaseInsensitive ? -1 : 0;
  if (CompareMethod) {
    req.pClientData = const_cast<TCompareStoreValues*>(&CompareMethod);
    req.pCompare = [](void* Data, const void* V1, const void* V2, uint32_t L1, uint32_t L2, int32_t Ci) -> int32_t {
      return (*static_cast<TCompareStoreValues*>(Data))(V1, V2, L1, L2, Ci != 0);
    };
  }
  CheckEngineResult(FDSBase->GetProp(dspropCOMPAREFIELDS, &req));
  return req.iResult;
}

bool TpulCustomClientDataSet::DetailsNotFetched() const {
  if (!FDSCursor || !DataSetField()) return false;
  int32_t n = 0;
  return FDSCursor->GetRecordCount(n) == DBERR_DETAILSNOTFETCHED;
}

namespace {
const char* const kClosedDataSet = "Не могу выполнить эту операцию для закрытого набора данных (dataset)";
}

bool TpulCustomClientDataSet::GetDetailsWanted() const {
  if (!FDSBase) DatabaseError(kClosedDataSet, this);
  int32_t v = 0;
  CheckEngineResult(FDSBase->GetProp(dspropDETAILSWANTED, &v));
  return v != 0;
}

void TpulCustomClientDataSet::SetDetailsWanted(bool V) {
  if (!FDSBase) DatabaseError(kClosedDataSet, this);
  CheckEngineResult(FDSBase->SetProp(dspropDETAILSWANTED, V ? 1 : 0));
}

int32_t TpulCustomClientDataSet::GetStoreRecNo() {
  const int32_t seqNo = RecNo();
  return seqNo <= 0 ? -1 : RecNoToStoreRecNo(seqNo);
}

// ---- fetches by parameter ------------------------------------------------------------------------

void TpulCustomClientDataSet::FetchByParam(const std::string& ParamName, const Variant& Value) {
  const Variant packet = RequestByParam(ParamName, Value);
  if (!Active()) {
    SetData(packet);
    return;
  }
  const bool wasEmpty = IsEmpty();
  AddDataPacket(packet, true);
  if (wasEmpty && State() == dsBrowse) First();
}

Variant TpulCustomClientDataSet::RequestByParam(const std::string& ParamName, const Variant& Value) {
  if (!FAppServer || FProviderName.empty()) DatabaseError(kNoProvider, this);
  TParams params(FParams);
  params.ParamByName(ParamName).SetValue(Value);
  Variant packed;
  PackProviderParams(params, packed);
  Variant owner;
  if (BeforeGetRecords) BeforeGetRecords(this, owner);
  WrapOwnerData(owner);
  int32_t recs = 0;
  const Variant packet = FAppServer->AS_GetRecords(FProviderName, -1, recs, Active() ? 0 : 1, "", packed, owner);
  UnwrapOwnerData(owner);
  if (AfterGetRecords) AfterGetRecords(this, owner);
  if (packet.IsNull() || packet.IsEmpty()) DatabaseError("Потерян провайдер данных или пакет данных", this);
  return packet;
}

namespace {
bool FindValue(const std::vector<Variant>& List, const Variant& V, size_t& Index) {
  auto it = std::lower_bound(List.begin(), List.end(), V, [](const Variant& a, const Variant& b) {
    return CompareVariants(&a, &b, nullptr) < 0;
  });
  Index = size_t(it - List.begin());
  return it != List.end() && CompareVariants(&*it, &V, nullptr) == 0;
}
}  // namespace

void TpulCustomClientDataSet::DeleteRecordsOfValue(const std::string& FieldName, const Variant& Value) {
  while (Locate(FieldName, Value, 0)) DeleteRecordUnlogged();
}

bool TpulCustomClientDataSet::AppendRecordsByParam(const std::string& ParamName, const Variant& Value, bool Refetch) {
  if (!SameName(ParamName, FAppendedParamName)) {
    ClearAppendedRecords();
    FAppendedParamName = ParamName;
  }
  size_t index;
  if (FindValue(FAppendedValues, Value, index)) {
    if (!Refetch) return false;
    if (Active()) DeleteRecordsOfValue(ParamName, Value);
    FAppendedValues.erase(FAppendedValues.begin() + std::ptrdiff_t(index));
  }
  FetchByParam(ParamName, Value);
  FindValue(FAppendedValues, Value, index);
  FAppendedValues.insert(FAppendedValues.begin() + std::ptrdiff_t(index), Value);
  return true;
}

void TpulCustomClientDataSet::RemoveRecordsByParam(const std::string& ParamName, const Variant& Value) {
  if (!SameName(ParamName, FAppendedParamName)) {
    ClearAppendedRecords();
    FAppendedParamName = ParamName;
  }
  size_t index;
  if (!FindValue(FAppendedValues, Value, index)) return;
  if (Active()) DeleteRecordsOfValue(ParamName, Value);
  FAppendedValues.erase(FAppendedValues.begin() + std::ptrdiff_t(index));
}

void TpulCustomClientDataSet::ClearAppendedRecords() {
  FAppendedValues.clear();
  FAppendedParamName.clear();
  if (!Active()) return;
  CheckEngineResult(FDSBase->Reset());
  FOnRecord = -1;
  FAutoKeyCounter = Variant();
  Resync();
}

void TpulCustomClientDataSet::ReloadAppendedRecords() {
  std::vector<Variant> packets;
  for (const Variant& v : FAppendedValues) packets.push_back(RequestByParam(FAppendedParamName, v));
  FOnRecord = -1;
  FAutoKeyCounter = Variant();
  CheckEngineResult(FDSBase->Reset());
  for (const Variant& p : packets) CheckEngineResult(FDSBase->AppendData(p, true));
}

void TpulCustomClientDataSet::RefetchAppendedRecords() {
  CheckBrowseMode();
  if (ChangeCount() > 0) DatabaseError("Необходимо сохранить изменения перед обновлением данных", this);
  try {
    ReloadAppendedRecords();
  } catch (...) {
    Resync();
    throw;
  }
  Resync();
}

bool TpulCustomClientDataSet::FilterPacketByAppendedValues(Variant& Packet) {
  if (FAppendedParamName.empty()) return true;
  TpulClientDataSet temp;
  temp.SetData(Packet);
  temp.SetLogChanges(false);
  TField* field = temp.FieldByName(FAppendedParamName);
  temp.First();
  size_t index;
  while (!temp.Eof()) {
    if (FindValue(FAppendedValues, field->AsVariant(), index)) temp.Next();
    else temp.Delete();
  }
  Packet = temp.Data();
  return !temp.IsEmpty();
}

void TpulCustomClientDataSet::CollectFieldValues(const std::string& FieldNames, bool AllRecords, Variant& Values) {
  CheckActive();
  std::vector<TField*> fields;
  GetFieldList(fields, FieldNames);
  std::shared_ptr<IDSCursor> cursor = ValueCursor(AllRecords);
  int32_t count = 0;
  if (cursor->GetRecordCount(count) != 0) count = 0;
  std::vector<Variant> list;
  std::vector<uint8_t> rec(FRecBuf.size());
  size_t index;
  for (int32_t no = 1; no <= count; ++no) {
    CheckEngineResult(cursor->GetRecordBySeqNo(uint32_t(no), rec.data()));
    const Variant v = ReadResultFields(FieldNames, rec);
    if (!FindValue(list, v, index)) list.insert(list.begin() + std::ptrdiff_t(index), v);
  }
  Values = list.empty() ? Variant() : VarArrayOf(list);
}

std::shared_ptr<IDSCursor> TpulCustomClientDataSet::ValueCursor(bool AllRecords) {
  // A nested dataset's records of every master: a cursor of its own, not linked.
  if (!AllRecords || !DataSetField()) return FDSCursor;
  std::shared_ptr<IDSCursor> cursor = CreateEngineCursor();
  CheckEngineResult(cursor->InitCursor(FDSBase));
  return cursor;
}

bool TpulCustomClientDataSet::BuildFieldValueList(const std::string& FieldName, bool AllRecords, std::string& Bytes) {
  CheckActive();
  std::string name = FieldName;
  if (name.empty()) {
    const auto keys = SplitFieldNames(ExpandFieldNames(KeyFieldsMarker));
    if (keys.size() != 1) DatabaseError("Для списка значений нужно одно ключевое поле", this);
    name = keys[0];
  }
  TField* field = FieldByName(name);
  size_t itemSize = 0;
  switch (field->DataType()) {
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: itemSize = 4; break;
    case ftLargeint: itemSize = 8; break;
    case ftGuid: itemSize = 16; break;
    default: throw Exception("Возможность не поддерживается");
  }
  std::shared_ptr<IDSCursor> cursor = ValueCursor(AllRecords);
  int32_t count = 0;
  if (cursor->GetRecordCount(count) != 0 || count == 0) return false;
  std::vector<std::string> items;
  std::vector<uint8_t> rec(FRecBuf.size());
  for (int32_t no = 1; no <= count; ++no) {
    CheckEngineResult(cursor->GetRecordBySeqNo(uint32_t(no), rec.data()));
    const Variant v = ReadResultFields(name, rec);
    if (v.IsNull() || v.IsEmpty()) continue;
    std::string item(itemSize, '\0');
    auto le = [&](uint64_t x, size_t at, size_t n) {
      for (size_t i = 0; i < n; ++i) item[at + i] = char((x >> (8 * i)) & 0xFF);
    };
    if (itemSize == 16) {
      const TGUID g = StringToGUID(v.AsString());
      le(g.Data1, 0, 4);
      le(g.Data2, 4, 2);
      le(g.Data3, 6, 2);
      for (size_t i = 0; i < 8; ++i) item[8 + i] = char(g.Data4[i]);
    } else {
      le(uint64_t(v.AsInt64()), 0, itemSize);
    }
    items.push_back(std::move(item));
  }
  if (!(field->ProviderFlags() & pfInKey)) {
    // Sorted by value: integers as numbers, GUIDs by their parts in order.
    auto value = [&](const std::string& b) {
      uint64_t x = 0;
      for (size_t i = std::min<size_t>(itemSize, 8); i-- > 0;) x = (x << 8) | uint8_t(b[i]);
      return x;
    };
    auto less = [&](const std::string& a, const std::string& b) {
      if (itemSize == 4) return int32_t(uint32_t(value(a))) < int32_t(uint32_t(value(b)));
      if (itemSize == 8) return int64_t(value(a)) < int64_t(value(b));
      auto guid = [](const std::string& b) {
        TGUID g;
        g.Data1 = uint32_t(uint8_t(b[0]) | uint8_t(b[1]) << 8 | uint8_t(b[2]) << 16 | uint32_t(uint8_t(b[3])) << 24);
        g.Data2 = uint16_t(uint8_t(b[4]) | uint8_t(b[5]) << 8);
        g.Data3 = uint16_t(uint8_t(b[6]) | uint8_t(b[7]) << 8);
        std::memcpy(g.Data4, b.data() + 8, 8);
        return g;
      };
      return guid(a) < guid(b);
    };
    std::sort(items.begin(), items.end(), less);
    items.erase(std::unique(items.begin(), items.end()), items.end());
  }
  Bytes.clear();
  for (const auto& i : items) Bytes += i;
  return true;
}

void TpulCustomClientDataSet::GetFieldValueList(const std::string& FieldName, bool AllRecords, Variant& Value) {
  std::string bytes;
  Value = BuildFieldValueList(FieldName, AllRecords, bytes) ? BufferToVarByteArray(bytes.data(), bytes.size())
                                                            : Variant::Null();
}

void TpulCustomClientDataSet::SetParamFromFieldValues(TParam& Param, const std::string& FieldName, bool AllRecords) {
  std::string bytes;
  if (!BuildFieldValueList(FieldName, AllRecords, bytes)) {
    Param.Clear();
    return;
  }
  Param.SetDataType(ftBlob);
  Param.SetValue(BufferToVarByteArray(bytes.data(), bytes.size()));
}

// ---- blob access ------------------------------------------------------------------------------------

int64_t TpulCustomClientDataSet::GetBlobSize(const TField* Field) {
  std::string bytes;
  return ReadBlob(Field, bytes) ? int64_t(bytes.size()) : 0;
}

bool TpulCustomClientDataSet::ReadBlob(const TField* Field, std::string& Bytes) {
  Variant v;
  if (!Field->GetData(v)) {
    Bytes.clear();
    return Active() && RecordPresent();
  }
  Bytes = v.VarType() == varString ? v.RawAnsi() : v.AsAnsiString();
  return true;
}

// ---- blob streams -----------------------------------------------------------------------------------

TpulClientBlobStream::TpulClientBlobStream(TField* Field, TBlobStreamMode Mode) : FField(Field) {
  TDataSet* ds = Field->DataSet();
  if (!ds || !Field->IsBlob()) DatabaseError("Поле '" + Field->FieldName() + "' не является полем BLOB", Field);
  if (Mode != bmRead) {
    if (Field->ReadOnly()) DatabaseError("Поле '" + Field->DisplayLabel() + "' не может быть изменено", Field);
    const TDataSetState s = ds->State();
    if (!(s == dsEdit || s == dsInsert || s == dsSetKey || s == dsCalcFields || s == dsFilter || s == dsNewValue ||
          s == dsInternalCalc))
      DatabaseError("Набор данных (Dataset) не в режиме редактирования или вставки", ds);
  }
  if (Mode == bmWrite) {
    Truncate();
    return;
  }
  const std::string bytes = GetBlobFieldAsString(Field);
  if (!bytes.empty()) {
    TpulMemoryStream::Write(bytes.data(), int64_t(bytes.size()));
    SetPosition(0);
  }
}

TpulClientBlobStream::~TpulClientBlobStream() {
  if (!FModified) return;
  try {
    const std::string bytes(static_cast<const char*>(Memory()), size_t(Size()));
    SetBlobFieldAsString(FField, bytes);
  } catch (...) {
    HandleExceptionProc(std::current_exception());
  }
}

int64_t TpulClientBlobStream::Write(const void* Buffer, int64_t Count) {
  const int64_t n = TpulMemoryStream::Write(Buffer, Count);
  FModified = true;
  return n;
}

void TpulClientBlobStream::Truncate() {
  SetSize(0);
  FModified = true;
}

// ---- saved cursor positions ------------------------------------------------------------------------

TpulSaveDSCursorsObject::TpulSaveDSCursorsObject(TpulCustomClientDataSet* DataSet, IDSCursor* Cursor, bool NestedOnly) {
  if (NestedOnly) SaveNestedCursors(DataSet);
  else {
    SaveCursor(DataSet, Cursor ? Cursor : DataSet->DSCursor());
    SaveNestedCursors(DataSet);
  }
}

void TpulSaveDSCursorsObject::SaveCursor(TpulCustomClientDataSet* DataSet, IDSCursor* Cursor) {
  if (!Cursor) return;
  TSaved saved{DataSet, Cursor};
  int32_t crack = 0;
  DataSet->CheckEngineResult(Cursor->GetProp(curpropNOCURRENTRECORD, &crack));
  if (crack) {
    DataSet->CheckEngineResult(Cursor->SetProp(curpropNOCURRENTRECORD, 0));
    saved.CrackSet = true;
  }
  const DBResult r = Cursor->GetCurrentBookMark(saved.BookMark);
  if (r == DBERR_BOF) saved.AtBOF = true;
  else if (r == DBERR_EOF) saved.AtEOF = true;
  else DataSet->CheckEngineResult(r);
  FSaved.push_back(saved);
}

void TpulSaveDSCursorsObject::SaveNestedCursors(TpulCustomClientDataSet* DataSet) {
  for (TDataSet* n : DataSet->NestedDataSets())
    if (auto* nested = dynamic_cast<TpulCustomClientDataSet*>(n); nested && nested->DSCursor()) {
      SaveCursor(nested, nested->DSCursor());
      SaveNestedCursors(nested);
    }
}

void TpulSaveDSCursorsObject::Restore() {
  for (const TSaved& s : FSaved) {
    DBResult r;
    if (s.AtBOF) r = s.Cursor->MoveToBOF();
    else if (s.AtEOF) r = s.Cursor->MoveToEOF();
    else r = s.Cursor->MoveToBookMark(s.BookMark);
    s.DataSet->CheckEngineResult(r);
    s.DataSet->CursorPositionChanged();
    if (s.CrackSet) s.DataSet->CheckEngineResult(s.Cursor->SetProp(curpropNOCURRENTRECORD, 1));
  }
}

void TpulSaveDSCursorsObject::RestoreAndFree(std::unique_ptr<TpulSaveDSCursorsObject>& Saver) {
  std::unique_ptr<TpulSaveDSCursorsObject> own = std::move(Saver);
  if (own) own->Restore();
}

// ---- the local provider ---------------------------------------------------------------------------

void TpulLocalAppServer::AddProvider(const std::string& Name, TpulCustomClientDataSet* DataSet) {
  FProviders.emplace_back(Name, DataSet);
}

TpulCustomClientDataSet* TpulLocalAppServer::Provider(const std::string& Name) const {
  for (const auto& [n, ds] : FProviders)
    if (SameName(n, Name)) return ds;
  throw EDatabaseError("Поставщик данных '" + Name + "' не найден");
}

Variant TpulLocalAppServer::AS_GetRecords(const std::string& ProviderName, int32_t, int32_t& RecsOut, int32_t,
                                          const std::string&, Variant& Params, Variant&) {
  TpulCustomClientDataSet* ds = Provider(ProviderName);
  LastGetRecordsParams = Params;
  RecsOut = ds->RecordCount();
  return ds->Data();
}

Variant TpulLocalAppServer::AS_ApplyUpdates(const std::string& ProviderName, const Variant& Delta, int32_t,
                                            int32_t& ErrorCount, Variant&) {
  LastDelta = Delta;
  ErrorCount = 0;
  TpulCustomClientDataSet* target = Provider(ProviderName);
  // Read the delta through a dataset of its own and apply each change by key.
  TpulClientDataSet delta;
  delta.SetData(Delta);
  ApplyDeltaRows(delta, *target, ErrorCount);
  target->MergeChangeLog();
  return Variant::Null();
}

void TpulLocalAppServer::ApplyDeltaRows(TpulCustomClientDataSet& delta, TpulCustomClientDataSet& Target,
                                        int32_t& ErrorCount) {
  TpulCustomClientDataSet* target = &Target;
  IDSCursor* cursor = delta.DSCursor();
  const std::string keys = GetKeyFieldNames(target);
  // Detail rows of a master row go to the target's nested dataset of the same field.
  auto applyDetails = [&](TpulCustomClientDataSet& deltaRow) {
    for (const auto& f : deltaRow.Fields()) {
      auto* df = dynamic_cast<TDataSetField*>(f.get());
      auto* tf = df ? dynamic_cast<TDataSetField*>(target->FindField(f->FieldName())) : nullptr;
      if (!tf) continue;
      TpulClientDataSet deltaDetail, targetDetail;
      deltaDetail.SetDataSetField(df);
      targetDetail.SetDataSetField(tf);
      deltaDetail.Open();
      targetDetail.Open();
      ApplyDeltaRows(deltaDetail, targetDetail, ErrorCount);
      deltaDetail.SetDataSetField(nullptr);
      targetDetail.SetDataSetField(nullptr);
    }
  };
  for (delta.First(); !delta.Eof(); delta.Next()) {
    uint8_t attr = 0;
    cursor->GetRecordAttribute(attr);
    if (attr & dsRecNew) {
      target->Append();
      for (const auto& f : delta.Fields())
        if (TField* t = target->FindField(f->FieldName()); t && f->FieldKind() == fkData && !dynamic_cast<TDataSetField*>(t))
          t->SetAsVariant(f->AsVariant());
      target->Post();
      applyDetails(delta);
    } else {
      // A deleted row stands alone; a changed row comes as its original version followed by
      // the changed values (unchanged ones blank).
      if (!target->Locate(keys, delta.FieldValues(keys), 0)) {
        ++ErrorCount;
        continue;
      }
      if (attr & dsRecDeleted) {
        target->Delete();
        continue;
      }
      if (!(attr & dsRecModified)) {
        // An original: its changed version follows, unless only its details changed.
        applyDetails(delta);
        delta.Next();
        if (delta.Eof()) break;
        cursor->GetRecordAttribute(attr);
        if (!(attr & dsRecModified)) {
          delta.Prior();
          continue;
        }
      }
      target->Edit();
      for (const auto& f : delta.Fields())
        if (TField* t = target->FindField(f->FieldName());
            t && !f->IsNull() && !dynamic_cast<TDataSetField*>(t))
          t->SetAsVariant(f->AsVariant());
      target->Post();
      applyDetails(delta);
    }
  }
}

Variant TpulLocalAppServer::AS_DataRequest(const std::string&, const Variant& Data) { return Data; }

Variant TpulLocalAppServer::AS_GetProviderNames() {
  std::vector<Variant> names;
  for (const auto& p : FProviders) names.push_back(Variant(p.first));
  return VarArrayOf(names);
}

Variant TpulLocalAppServer::AS_GetParams(const std::string& ProviderName, Variant&) {
  return PackParams(Provider(ProviderName)->Params());
}

Variant TpulLocalAppServer::AS_RowRequest(const std::string&, const Variant&, int32_t, Variant&) {
  return Variant::Null();
}

void TpulLocalAppServer::AS_Execute(const std::string& ProviderName, const std::string&, Variant& Params, Variant&) {
  UnpackParams(Params, Provider(ProviderName)->Params(), true);
}
