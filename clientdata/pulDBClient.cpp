/*
 * Implements a dataset that keeps its records in an in-memory engine store and exchanges them with
 * a provider as packets. Opening obtains a store (shared, embedded, created or filled from a
 * packet), puts a cursor on it and derives the field definitions from its descriptors. Reading
 * copies a record into FRecBuf and decodes values from it on demand; posting encodes the field
 * buffer back and hands it to the cursor. Changes gather in the store's log until ApplyUpdates
 * sends them as a delta. Data events also drive recalculation of masters from their details.
 */
#include "clientdata/pulDBClient.h"
#include "clientdata/pulDBClientImpl.h"

#include <algorithm>
#include <mutex>

#include "engine/DSEngineRegistry.h"
#include "engine/DSPackets.h"
#include "engine/oxBcd.h"
#include "engine/oxDBError.h"
#include "engine/oxVariantConv.h"
#include "runtime/pulCodePage.h"
#include "clientdata/pulDB.h"
#include "runtime/pulMainThread.h"
#include "runtime/pulSysUtils.h"

using namespace pul_dbclient;

namespace pul_dbclient {
// The engine is installed and its services registered before the first store is made. If that
// setup throws, std::call_once does not count it as done, so the next call tries again.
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
}  // namespace pul_dbclient

// Fills the type, subtype and units of D and leaves its name and attributes alone. The meaning of
// iUnits1 depends on the type: bytes for texts and byte fields, digits for BCD. A string of Size
// 20 gets 60, a wide string of Size 20 gets 40, and a size of 0 counts as 1.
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
    // Without a given precision 32 digits are declared. The scale is fixed at 4 decimals, whatever
    // Size says.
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

// The way back from a store descriptor to a field type. Unlike FieldTypeToDesc it does not throw
// for a type it does not know but returns ftUnknown. Size stays 0 for types that have none.
TFieldType DescToFieldType(const DSFLDDesc& D, int32_t& Size) {
  Size = 0;
  switch (uint32_t(D.iFldType)) {
    case fldZSTRING:
      if (D.iFldSubType == int32_t(fldstGUID)) return ftGuid;
      // Undoes the factor of 3 for UTF-8: 60 bytes give a size of 20. A length not divisible by 3,
      // such as 50, was not made by that rule and is taken as it stands.
      Size = D.iUnits1 / 3 > 0 && D.iUnits1 % 3 == 0 ? D.iUnits1 / 3 : D.iUnits1;
      return D.iFldSubType == int32_t(fldstFIXED) ? ftFixedChar : ftString;
    case fldUNICODE: Size = D.iUnits1 / 2; return ftWideString;
    case fldINT16: return ftSmallint;
    case fldUINT16: return ftWord;
    case fldINT32: return D.iFldSubType == int32_t(fldstAUTOINC) ? ftAutoInc : ftInteger;
    // Unsigned 32-bit values above 2147483647 do not fit a signed integer field, hence the 64-bit
    // one.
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

// ---- the dataset ----------------------------------------------------------------------------------

TpulCustomClientDataSet::TpulCustomClientDataSet() {
  SetFilterOptions(foCaseInsensitive);
  FMasterLink.SetDetailDataSet(this);
  // Both handlers capture this, so the destructor has to drop them before the object comes apart.
  FMasterLink.OnMasterChange = [this] { MasterChanged(); };
  FMasterLink.OnMasterDisable = [this] { MasterChanged(); };
}

// The order matters. The master link is silenced first, so that closing cannot bring MasterChanged
// back into an object being destroyed. Errors from Close are swallowed, because an exception
// leaving a destructor ends the program. After that the ties to other datasets are cut in both
// directions, so that none keeps a pointer to this one.
TpulCustomClientDataSet::~TpulCustomClientDataSet() {
  FMasterLink.OnMasterChange = nullptr;
  FMasterLink.OnMasterDisable = nullptr;
  try {
    Close();
  } catch (...) {
  }
  // The datasets this one refers to forget it; its bound details forget it as their master.
  if (FDataSetDataSet)
    FDataSetDataSet->FBoundDetails.erase(
        std::remove(FDataSetDataSet->FBoundDetails.begin(), FDataSetDataSet->FBoundDetails.end(), this),
        FDataSetDataSet->FBoundDetails.end());
  for (TpulCustomClientDataSet* d : {FCloneDataSet, FDataSetDataSet})
    if (d) d->RemoveDestroyListener(this);
  for (TDataSet* d : FBoundDetails)
    if (auto* detail = dynamic_cast<TpulCustomClientDataSet*>(d); detail && detail->FDataSetDataSet == this) {
      detail->FDataSetDataSet = nullptr;
      // Forgotten as its master, the detail no longer hears of this one's end: a detail freed
      // while this one goes (an owned nested dataset) must not be told afterwards.
      if (detail->FCloneDataSet != this && detail->FCloneSource != this) RemoveDestroyListener(detail);
    }
  SetLocalDatabase(nullptr);
}

// Turns a nonzero engine status into an EDBClient carrying text and code. The text is looked for
// in the store, then in the general engine messages, and at last built from the number, so the
// exception is not left without a message.
void TpulCustomClientDataSet::CheckEngineResult(uint16_t Status) const {
  if (Status == 0) return;
  std::string text;
  // The store knows more than the code: a failed constraint gives its own message.
  if (!FDSBase || FDSBase->GetErrorString(Status, text) != 0) FormatEngineErrorText(Status, text);
  if (text.empty()) text = "Ошибка ядра данных " + std::to_string(Status);
  throw EDBClient(Name().empty() ? text : Name() + ": " + text, Status);
}

// Needs FDSBase to be set already. It makes the cursor, sizes the record buffer and reads the
// descriptors; the later field access depends on all three. With CloneFrom the new cursor is
// derived from that one, otherwise it starts fresh on the store.
void TpulCustomClientDataSet::CreateEngine(IDSCursor* CloneFrom) {
  // FOnRecord remembers where the cursor stands: 1 on a record, 0 off any record, -1 unknown. Code
  // that moves the cursor or changes the store by other means sets -1, and InternalGetRecord then
  // asks the engine again.
  FOnRecord = -1;
  FDSCursor = CreateEngineCursor();
  if (!FDSCursor) throw EDatabaseError("Ядро данных не установлено");
  if (CloneFrom) CheckEngineResult(FDSCursor->CloneCursor(CloneFrom));
  else CheckEngineResult(FDSCursor->InitCursor(FDSBase));
  DSProps props{};
  CheckEngineResult(FDSBase->GetProps(props));
  // At least one byte is allocated, so FRecBuf.data() points at real memory even if the store
  // reports a record size of 0.
  FRecBuf.assign(size_t(std::max<int32_t>(int32_t(props.iRecBufSize), 1)), 0);
  CheckEngineResult(FDSBase->GetFieldDescs(FDescs));
  BuildDirectLayouts();
  FCompiledExpressions.clear();
  // Key values come from the dataset, not from the engine's counter.
  FDSBase->SetProp(dspropAUTOINC_DISABLED, 1);
  FDSBase->SetProp(dspropDISABLE_STRINGTRIM, FDisableStringTrim ? 1 : 0);
}

void TpulCustomClientDataSet::SetDisableStringTrim(bool V) {
  FDisableStringTrim = V;
  if (FDSBase) FDSBase->SetProp(dspropDISABLE_STRINGTRIM, V ? 1 : 0);
}

namespace {
// Builds definitions from fields, going down into nested tables by recursion. Calculated and
// lookup fields are skipped because the store holds no column for them; internal calculated ones
// are kept but flagged, and CreateDataSet leaves those out of the columns it declares.
void DefsFromFields(const TFields& Fields, TFieldDefs& Defs) {
  for (int i = 0; i < Fields.Count(); ++i) {
    TField* f = Fields[i];
    if (f->FieldKind() != fkData && f->FieldKind() != fkInternalCalc) continue;
    TFieldDef& def = Defs.Add(f->FieldName(), f->DataType(), f->Size(), f->Required());
    TFieldAttributes attrs = def.Attributes();
    if (f->Required()) attrs |= faRequired;
    if (f->ReadOnly()) attrs |= faReadonly;
    def.SetAttributes(attrs);
    def.SetProviderFlags(f->ProviderFlags());
    if (auto* bcd = dynamic_cast<TBCDField*>(f)) def.SetPrecision(bcd->Precision());
    if (f->FieldKind() == fkInternalCalc) def.SetInternalCalcField(true);
    // A nested table's columns come from the persistent fields of the dataset showing it.
    if (auto* nested = dynamic_cast<TDataSetField*>(f); nested && nested->NestedDataSet())
      DefsFromFields(nested->NestedDataSet()->Fields(), def.ChildDefs());
  }
}
}  // namespace

void TpulCustomClientDataSet::InitFieldDefsFromFields() {
  if (FieldDefs().Count() != 0) return;
  DefsFromFields(Fields(), FieldDefs());
}

// Builds an empty store from the definitions and then opens on it. Create, the provider flags and
// the language mappings come before Open, because OpenStore finds FDSBase already set, asks no
// provider and reads the definitions back from the store.
void TpulCustomClientDataSet::CreateDataSet() {
  CheckInactive();
  // Persistent fields describe the table when no definitions were given.
  InitFieldDefsFromFields();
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
        // Take a nested table with columns A, B and C, where C is itself a table of three columns.
        // Then direct is 3, while children holds six descriptors: A, B, C and the three of C.
        int32_t direct = 0;
        if (def.HasChildDefs()) {
          const TFieldDefs& childDefs = const_cast<TFieldDef&>(def).ChildDefs();
          describe(childDefs, children);
          for (int c = 0; c < childDefs.Count(); ++c)
            if (!childDefs[c].InternalCalcField()) ++direct;
        }
        d.iFldType = fldTABLE;
        // The store counts a nested table's own columns; theirs follow each of them.
        d.iUnits1 = direct;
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
    // The number counts stored columns, not definitions. With A, an internal calculated B and C,
    // the flags of C go to column 2; using the index i would attach them to the wrong column.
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
    // The converted string begins with a 2-byte length that the store does not take as part of the
    // value, so pointer and size both skip it. GetOptParam steps back over the same two bytes when
    // reading.
    CheckEngineResult(FDSBase->AddOptParameter(0, kMLFieldsParam, typeWord, uint32_t(bytes.size() - 2), bytes.data() + 2));
    // The lines are in the store now. Kept here as well, they would be listed twice by
    // GetMultiLanguageFields, which joins both sources.
    FAddedMLMappings.clear();
  }
  Open();
}

// Finds a top-level column by its number. The columns of a nested table stand among the
// descriptors too, so the columns after it may be found further on than their number says; the
// full scan covers that case. Callers have to expect null, for instance for a field that has no
// column in the store.
const DSFLDDesc* TpulCustomClientDataSet::DescOf(int32_t FieldNo) const {
  // Top-level descriptors usually stand at their own number: look there first.
  if (FieldNo >= 1 && size_t(FieldNo) <= FDescs.size()) {
    const DSFLDDesc& d = FDescs[size_t(FieldNo) - 1];
    if (d.iFieldID == FieldNo && d.iFieldIDParent == 0) return &d;
  }
  for (const auto& d : FDescs)
    if (d.iFieldID == FieldNo && d.iFieldIDParent == 0) return &d;
  return nullptr;
}

// Reads a parameter of the store (FieldNo 0) or of one column. A missing store, a missing
// parameter and a value that cannot be converted all give false, so callers treat them alike as
// not present.
bool TpulCustomClientDataSet::GetOptParam(uint32_t FieldNo, const char* Name, Variant& Value) const {
  const char* name = Name;
  uint32_t typeWord = 0, length = 0;
  const void* value = nullptr;
  if (!FDSBase || FDSBase->GetOptParameter(0, FieldNo, name, typeWord, length, value) != 0) return false;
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

// Rebuilds the definitions from top-level descriptors. Columns of nested tables are left to the
// nested dataset, which runs this on its own store, and link columns are not shown as fields.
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
    // Zero flags count as none given: such a column takes part in updates and in the search for
    // the record, but not in the key.
    if (!def.ProviderFlags()) def.SetProviderFlags(pfInUpdate | pfInWhere);
  }
}

namespace {

// Splits at the separator, drops a carriage return at the end of an item and leaves out empty
// items. The text "a\r\nb\r\n" split at the line feed gives a and b.
std::vector<std::string> SplitText(const std::string& Text, char Separator) {
  std::vector<std::string> out;
  size_t pos = 0;
  // The comparison includes the end position, where a last empty item is found and dropped; pos
  // then passes the size and the loop ends.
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

// The whole string has to be a number. Text that TryStrToInt refuses gives 0, so a mapping with a
// malformed length still names its field.
int32_t LeadingInt(const std::string& S) {
  int32_t v = 0;
  return TryStrToInt(S, v) ? v : 0;
}

// One line of the multi-language mapping: "field=companion,length" or "field,length".
struct TMLMapping {
  std::string Name, Companion;
  int32_t Length = 0;
};

// "TITLE=MARK,200" gives name TITLE, companion MARK and length 200. "TITLE=,200" and "TITLE,200"
// both give TITLE without a companion. Without a comma the rest of the line is taken whole and the
// length stays 0.
TMLMapping ParseMLMapping(const std::string& Line) {
  TMLMapping m;
  if (const size_t eq = Line.find('='); eq != std::string::npos) {
    m.Name = Line.substr(0, eq);
    const std::string rest = Line.substr(eq + 1);
    const size_t comma = rest.find(',');
    m.Companion = rest.substr(0, comma);
    if (comma != std::string::npos) m.Length = LeadingInt(rest.substr(comma + 1));
  } else {
    const size_t comma = Line.find(',');
    m.Name = Line.substr(0, comma);
    if (comma != std::string::npos) m.Length = LeadingInt(Line.substr(comma + 1));
  }
  return m;
}
}  // namespace

std::string TpulCustomClientDataSet::OptText(const char* Name) const {
  Variant v;
  if (!FDSBase || !GetOptParam(0, Name, v) || v.IsEmpty() || v.IsNull()) return {};
  return VarToStr(v);
}

// The stored parameter comes as lines or as one line with semicolons, so a single line is split
// again: "A=,10;B=,20" gives two mappings. Lines added by AddMultiLanguageFieldDef follow, since
// before CreateDataSet they exist in memory alone.
void TpulCustomClientDataSet::GetMultiLanguageFields(std::vector<std::string>& Lines) {
  Lines = SplitText(OptText(kMLFieldsParam), '\n');
  if (Lines.size() == 1) Lines = SplitText(Lines[0], ';');
  for (const auto& l : FAddedMLMappings) Lines.push_back(l);
}

void TpulCustomClientDataSet::GetExtraFieldList(std::vector<std::string>& Names) {
  Names = SplitText(OptText(kWideFieldsParam), ';');
}

// Adds a plain blob definition and notes the language mapping beside it: TITLE with size 200 gives
// "TITLE=,200". The mapping is what later turns the blob into a multi-language field, so both have
// to be made before CreateDataSet.
void TpulCustomClientDataSet::AddMultiLanguageFieldDef(const std::string& Name, int32_t Size, bool Required) {
  if (Name.empty()) DatabaseError("Отсутствует имя поля", this);
  FieldDefs().Add(Name, ftBlob, 0, Required);
  FAddedMLMappings.push_back(Name + "=," + std::to_string(Size));
}

std::unique_ptr<TField> TpulCustomClientDataSet::CreateFieldForDef(const TFieldDef& Def) {
  // Set while ReplaceField runs, and it overrides the mappings below.
  if (FForcedFieldClass) return FForcedFieldClass();
  // A column the packet maps as multi-language or wide text gets its field class wherever the
  // field is made from its definition: also when the dataset adds the data fields beside fields
  // of its own (a frame's dataset declaring calculated fields), where CreateFields never runs.
  if (FDSBase && !Def.InternalCalcField() && IsBlobType(Def.DataType())) {
    std::vector<std::string> lines;
    GetMultiLanguageFields(lines);
    for (const auto& line : lines) {
      const TMLMapping m = ParseMLMapping(line);
      if (!SameName(m.Name, Def.Name())) continue;
      auto f = std::make_unique<TpulMultiLanguageField>();
      f->SetCompanionFieldName(m.Companion);
      f->SetMLSize(m.Length);
      return f;
    }
    std::vector<std::string> extra;
    GetExtraFieldList(extra);
    for (const auto& name : extra)
      if (SameName(name, Def.Name())) return std::make_unique<TpulWideMemoField>();
  }
  return TDataSet::CreateFieldForDef(Def);
}

// Exchanges a field for one of another class at the same position. The definition is found before
// the old field goes, so a missing one leaves the field in place. The old field is detached and
// then deleted, which invalidates any pointer to it held elsewhere.
TField* TpulCustomClientDataSet::ReplaceField(const std::string& Name, const std::function<std::unique_ptr<TField>()>& Make) {
  TField* old = FieldByName(Name);
  const int index = old->Index();
  const TFieldDef* def = FieldDefs().Find(old->FieldName());
  if (!def) DatabaseError("Поле '" + Name + "' не найдено", this);
  old->SetDataSet(nullptr);
  delete old;
  // Clears the forced class on the way out, also when CreateField throws. Left set, it would give
  // that class to fields created later from any definition.
  struct TRestore {
    std::function<std::unique_ptr<TField>()>& Forced;
    ~TRestore() { Forced = nullptr; }
  } restore{FForcedFieldClass};
  FForcedFieldClass = Make;
  TField* f = CreateField(*def);
  f->SetIndex(index);
  return f;
}

// A field already of the right class is kept and just gets its companion and length; one of
// another class is replaced. The mapping settings are therefore refreshed in both cases.
void TpulCustomClientDataSet::CreateMultiLanguageFields() {
  std::vector<std::string> lines;
  GetMultiLanguageFields(lines);
  for (const auto& line : lines) {
    if (line.empty()) continue;
    const TMLMapping m = ParseMLMapping(line);
    auto* f = dynamic_cast<TpulMultiLanguageField*>(FieldByName(m.Name));
    if (!f)
      f = static_cast<TpulMultiLanguageField*>(
          ReplaceField(m.Name, [] { return std::make_unique<TpulMultiLanguageField>(); }));
    f->SetCompanionFieldName(m.Companion);
    f->SetMLSize(m.Length);
  }
}

void TpulCustomClientDataSet::CreateExtraFields() {
  std::vector<std::string> names;
  GetExtraFieldList(names);
  for (const auto& name : names)
    if (!name.empty() && !dynamic_cast<TpulWideMemoField*>(FieldByName(name)))
      ReplaceField(name, [] { return std::make_unique<TpulWideMemoField>(); });
}

// Used in the handlers of failed provider calls. FUnwrappingFailedCall is raised during the
// unwrapping, so code reached from there can tell a failed call from a finished one, and it is
// lowered again even if the unwrapping throws.
void TpulCustomClientDataSet::UnwrapAfterFailedCall(Variant& OwnerData) {
  struct TReset {
    bool& Flag;
    ~TReset() { Flag = false; }
  } reset{FUnwrappingFailedCall};
  FUnwrappingFailedCall = true;
  UnwrapOwnerData(OwnerData);
}

// Makes one fetch from the provider. BeforeGetRecords fills the owner data, which is then wrapped
// for the call; on return it is unwrapped before AfterGetRecords sees it. A failed call is
// unwrapped as well and its exception goes on to the caller, without the after event. With
// WithParams the parameters travel both ways, so values changed by the server come back into
// FParams.
Variant TpulCustomClientDataSet::DoGetRecords(int32_t Count, int32_t& RecsOut, int32_t Options, bool WithParams) {
  Variant owner;
  if (BeforeGetRecords) BeforeGetRecords(this, owner);
  WrapOwnerData(owner);
  Variant params;
  if (WithParams && FParams.Count()) PackProviderParams(FParams, params);
  Variant packet;
  try {
    packet = FAppServer->AS_GetRecords(FProviderName, Count, RecsOut, Options, FCommandText, params, owner);
  } catch (...) {
    UnwrapAfterFailedCall(owner);
    throw;
  }
  if (WithParams) UnpackProviderParams(params, FParams);
  UnwrapOwnerData(owner);
  if (AfterGetRecords) AfterGetRecords(this, owner);
  return packet;
}

// Sends the caller's packed parameters as they are and hands them back in the same variant.
// FParams is neither read nor changed here, unlike in DoGetRecords.
Variant TpulCustomClientDataSet::DoGetRecordsWithParams(int32_t Count, int32_t& RecsOut, int32_t Options,
                                                        Variant& Params) {
  Variant owner;
  if (BeforeGetRecords) BeforeGetRecords(this, owner);
  WrapOwnerData(owner);
  Variant packet;
  try {
    packet = FAppServer->AS_GetRecords(FProviderName, Count, RecsOut, Options, FCommandText, Params, owner);
  } catch (...) {
    UnwrapAfterFailedCall(owner);
    throw;
  }
  UnwrapOwnerData(owner);
  if (AfterGetRecords) AfterGetRecords(this, owner);
  return packet;
}

// The store comes first, because the default fields are made from the definitions OpenStore
// derives, and the internal calculated ones are set up on top of them.
void TpulCustomClientDataSet::InternalOpen() {
  OpenStore();
  AddDefaultDataFields();
  SetupInternalCalcFields();
}

// Tries the sources in turn: a clone source, a master's nested field, a store already made by
// CreateDataSet, a packet left by SetData, and last the provider. The first two return early with
// their own setup; the others meet at the end, where cursor and definitions are created.
void TpulCustomClientDataSet::OpenStore() {
  if (FCloneSource) {
    OpenClone();
    return;
  }
  // A nested dataset may be given by dataset and field name alone. The field is looked up now,
  // after opening the owning dataset, because it may not exist before.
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
      // Ties the new cursor to the master's, so that it shows the details of the master's current
      // record. CreateEngine has to run first, since it makes the cursor being linked.
      CheckEngineResult(master->FDSCursor->LinkCursors(0, nullptr, nullptr, FDSCursor.get()));
      InitFieldDefsFromStore();
      // A nested dataset fetches on demand as its master does, beginning with the master's
      // current record.
      FFetchOnDemand = master->FFetchOnDemand;
      if (FFetchOnDemand) CheckDetailRecords();
    } catch (...) {
      FDSCursor.reset();
      FDSBase.reset();
      throw;
    }
    // Under a master that follows changes made through other cursors, the details follow too.
    if (master->FChangeNotifyCount > 0) {
      FChangeNotifyCount = master->FChangeNotifyCount;
      InstallChangeCallback(true);
    }
    return;
  }
  if (!FDSBase) {
    // The packet is taken out of FPendingData before use, so a failed open does not find it again
    // on the next try.
    Variant packet = FPendingData;
    FPendingData = Variant();
    if (packet.IsEmpty() || packet.IsNull()) {
      if (FProviderName.empty() || !NeedAppServer()) DatabaseError(kNoProvider, this);
      int32_t recs = 0;
      packet = DoGetRecords(FPacketRecords, recs, 1 /* metadata */);
      // Has to come before AppendData, which is told through FProviderEOF whether more records
      // will follow.
      NoteProviderEnd(FPacketRecords, recs);
    } else {
      // A packet handed in directly counts as complete, so GetNextPacket will not ask a provider
      // to continue it.
      FProviderEOF = true;
    }
    FDSBase = NewStore();
    try {
      CheckEngineResult(FDSBase->AppendData(packet, FProviderEOF));
    } catch (...) {
      // A store that failed to load must not stay: the next open would take it for a ready one and
      // skip loading.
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

// Fetches the next portion and returns the number of records received, or 0 when the data is
// complete or there is no provider to ask. Masters are recalculated before the Resync, which is
// done in browse state alone so that a record being edited is left as it is.
int32_t TpulCustomClientDataSet::GetNextPacket() {
  CheckActive();
  if (FProviderEOF || FProviderName.empty() || !NeedAppServer()) return 0;
  int32_t recs = 0;
  const Variant packet = DoGetRecords(FPacketRecords, recs, 0);
  NoteProviderEnd(FPacketRecords, recs);
  FOnRecord = -1;
  CheckEngineResult(FDSBase->AppendData(packet, FProviderEOF));
  if (!IsCalcFieldsUpdating() && FCalcSuspendCount == 0) RecalcByDetailsRecursive();
  if (State() == dsBrowse) Resync();
  return recs;
}

// Gets the remainder in a single call, with -1 as the count and without parameters. It does
// nothing when fetching on demand is off or the packet size is 0. The end is set outright
// afterwards, without consulting the returned count.
void TpulCustomClientDataSet::FetchAllPackets() {
  if (!Active() || FProviderEOF || !FFetchOnDemand || FPacketRecords == 0 || FProviderName.empty() || !NeedAppServer())
    return;
  int32_t recs = 0;
  const Variant packet = DoGetRecords(-1, recs, 0, false);
  FOnRecord = -1;
  CheckEngineResult(FDSBase->AppendData(packet, true));
  FProviderEOF = true;
  if (!IsCalcFieldsUpdating() && FCalcSuspendCount == 0) RecalcByDetailsRecursive();
  if (State() == dsBrowse) Resync();
}

// Takes the dataset apart in the reverse of its setup: callbacks are removed while the store is
// still there, nested datasets close before the store goes, and the cursor is released before the
// store it works on. The flags for filter, index and fetching are reset so that the next open
// starts afresh.
void TpulCustomClientDataSet::InternalClose() {
  UpdateAggregates(true);
  // A nested store outlives its dataset: it must not call back into a closed one.
  if (FCalcRegistered && FDSBase) FDSBase->SetFieldCalculation(nullptr, nullptr);
  FCalcRegistered = false;
  FInternalCalcFields.clear();
  CloseClone();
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
  FFilterCallbackActive = false;
  FFilterCallbackHandle = 0;
  FMastersWithoutDetails.clear();
  FAutoKeyField = nullptr;
  FAutoKeyCounter = Variant();
  FDSCursor.reset();
  FDSBase.reset();
  FDescs.clear();
  FDirectLayouts.clear();
  FCompiledExpressions.clear();
}

void TpulCustomClientDataSet::InternalFirst() {
  // Runs once per opening, and again after code that clears FIndexApplied, such as the refresh of
  // a nested clone. An index takes precedence; the master range is applied directly just when no
  // index fields are set.
  if (!FIndexApplied) {
    // The order and the filter set while closed take effect on the first positioning.
    FIndexApplied = true;
    if (!CurrentIndexFields().empty()) ApplyIndex();
    else if (FMasterLink.Active()) ApplyMasterRange();
    if (Filtered() && ((!Filter().empty() && !FFilterActive) || (OnFilterRecord && !FFilterCallbackActive)))
      ApplyFilterText();
    // A detail opened on a master's record gets that record's details at once.
    if (MasterDetailsMissing()) FetchMasterDetails();
  }
  // The cursor goes to the crack before the first record, not onto that record; the next gmNext
  // move reaches it. InternalLast does the same at the other end.
  FOnRecord = 0;
  CheckEngineResult(FDSCursor->MoveToBOF());
}

void TpulCustomClientDataSet::InternalLast() {
  FOnRecord = 0;
  CheckEngineResult(FDSCursor->MoveToEOF());
}

// Moves the cursor and translates engine codes into dataset results. End and beginning are
// ordinary answers for a move but an error for gmCurrent, where a record was expected. Other
// failures of a move raise an exception through CheckEngineResult.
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
      // On the last record a move forward gives EOF and leaves the cursor past the end, and one
      // step back returns it to that record. A cursor already off the records stays put, since the
      // step would bring it onto a record it was not on.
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

// Decodes one column of a record buffer, which may be FRecBuf, an original version or a record
// taken from the store by number. Blobs are fetched through the cursor in two calls, length then
// content, and a length of 0 reads as null.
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
  // ValueRoom gives the bytes the decoded value needs; up to 256 are served from the stack, which
  // spares an allocation per value.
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
  pul_dbclient::BufferToVariant(D, room, Value);
}

// Turns a fetched, non-null value into a variant. Byte fields become byte arrays, decimals become
// currency or double, and the rest goes through the engine's conversion. Null has to be dealt with
// by the caller, as ReadFieldValue does through the indicator.
void pul_dbclient::BufferToVariant(const DSFLDDesc& D, const uint8_t* room, Variant& Value) {
  switch (uint32_t(D.iFldType)) {
    case fldBYTES: {
      Variant a = VarArrayCreate({0, D.iUnits1 - 1}, varByte);
      if (D.iUnits1 > 0) {  // a field of no bytes has an empty array, with no data to copy to
        TVarArrayLockGuard lock(a);
        std::memcpy(lock.Data(), room, size_t(D.iUnits1));
      }
      Value = a;
      return;
    }
    case fldVARBYTES: {
      // The buffer starts with a 2-byte length, followed by that many bytes. A length of 0 gives
      // the bounds 0 to -1, an empty array, and nothing is copied. WriteFieldValue lays out the
      // same form.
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
      // Currency is tried first because it keeps decimal digits exactly. A value that does not fit
      // it becomes a double, which may round.
      if (BcdToCurrency(bcd, raw)) Value = Variant(Currency::FromRaw(raw));
      else Value = Variant(BcdToDouble(bcd));
      return;
    }
    default:
      FieldValueToVariant(D, room, Value);
      // Money columns are stored as floating point; they become currency here so that ftCurrency
      // fields get the type they stand for.
      if (D.iFldSubType == int32_t(fldstMONEY) && Value.VarType() == varDouble)
        Value = Variant(Currency::FromDouble(Value.AsDouble()));
  }
}

// Encodes a variant into the record buffer in the column's form. An empty variant and a null one
// are both written as null. The record itself does not change until the caller inserts or modifies
// it.
void TpulCustomClientDataSet::WriteFieldValue(const DSFLDDesc& D, uint8_t* Rec, const Variant& Value) {
  const bool isNull = Value.IsEmpty() || Value.IsNull();
  if (!isNull && !FDisableStringTrim && (D.iFldType == int32_t(fldZSTRING) || D.iFldType == int32_t(fldUNICODE)) &&
      (Value.VarType() == varString || Value.VarType() == varOleStr)) {
    // Texts lose their trailing blanks on the way into the store.
    if (Value.VarType() == varOleStr) {
      std::u16string text = Value.AsWideString();
      const size_t end = text.find_last_not_of(u' ');
      // "AB  " has its last nonblank at 1 and a size of 4, so it is cut to 2 and written by a
      // second call, which finds nothing left to trim. For blanks alone npos + 1 wraps to 0, which
      // differs from the size, and the text becomes empty. An empty text matches at 0 and goes on.
      if (end + 1 != text.size()) {
        text.erase(end == std::u16string::npos ? 0 : end + 1);
        WriteFieldValue(D, Rec, Variant(text));
        return;
      }
    } else {
      std::string text = Value.AsString();
      const size_t end = text.find_last_not_of(' ');
      if (end + 1 != text.size()) {
        text.erase(end == std::string::npos ? 0 : end + 1);
        WriteFieldValue(D, Rec, Variant(text));
        return;
      }
    }
  }
  if (D.iFldType == int32_t(fldBLOB)) {
    std::string bytes;
    if (!isNull) bytes = Value.VarType() == varString ? Value.RawAnsi() : Value.AsAnsiString();
    // Null is written as a blob of length 0, the same state that ReadFieldValue reports as null.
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
        // Longer input is cut to the declared size. Shorter input leaves zeros behind it, because
        // room was filled with zeros.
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
    // A conversion that throws and one that returns false end in the same message, which names the
    // field.
    ok = false;
  }
  if (!ok) DatabaseError("Значение не подходит для поля '" + std::string(D.szName) + "'", this);
  CheckEngineResult(FDSCursor->PutField(Rec, D.iFieldID, room.data()));
}

// Copies the current record into FRecBuf. If the cursor has none, the buffers stay as they were.
// Clearing the data slots drops what was decoded from the previous record; a slot left filled
// would show an old value beside the new record.
void TpulCustomClientDataSet::InternalReadRecord(std::vector<Variant>& Buffer) {
  if (FDSCursor->GetCurrentRecord(FRecBuf.data()) != 0) return;
  // The record is copied; its values are decoded when a field asks for them.
  for (const auto& f : Fields())
    if (f->FieldKind() == fkData && Buffer[size_t(f->BufferSlot())].VarType() != varEmpty)
      Buffer[size_t(f->BufferSlot())].Clear();
  // Internal calculated values are the store's: read with the record.
  for (TField* f : FInternalCalcFields)
    if (const DSFLDDesc* d = DescOf(f->FieldNo())) ReadFieldValue(*d, FRecBuf.data(), Buffer[size_t(f->BufferSlot())]);
}

// Decodes a single field from FRecBuf when it is asked for. A nested table column has no value of
// its own and gives null, as does a field without a column; nested rows are reached through the
// nested dataset.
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
  if (d.iFldType == int32_t(fldBLOB) && FFetchOnDemand && State() == dsBrowse) {
    // A blob the provider held back comes when it is first read.
    uint32_t length = 0;
    // Fetching changes the dataset although reading is const, hence the cast. The blob is then
    // read through the same FRecBuf.
    if (FDSCursor->GetBlobLen(const_cast<uint8_t*>(FRecBuf.data()), d.iFieldID, length) == DBERR_BLOBNOTFETCHED)
      const_cast<TpulCustomClientDataSet*>(this)->FetchData(true, false, false);
  }
  ReadFieldValue(d, FRecBuf.data(), Value);
}

TBookmark TpulCustomClientDataSet::InternalGetBookmark() const {
  char bm[dsBookMarkSize];
  if (FDSCursor->GetCurrentBookMark(bm) != 0) return {};
  // The length is passed explicitly because a bookmark is binary and may contain zero bytes.
  return TBookmark(bm, sizeof bm);
}

bool TpulCustomClientDataSet::InternalGotoBookmark(const TBookmark& Bookmark) {
  // The engine gets a bare pointer without a size, so a bookmark of another length, including an
  // empty one, is refused before the call.
  if (Bookmark.size() != dsBookMarkSize) return false;
  FOnRecord = -1;
  return FDSCursor->MoveToBookMark(Bookmark.data()) == 0;
}

// Starts from an initialized record for an insert and from the stored one for an edit, so columns
// without a field keep their values. Buffer must hold the value of each stored field by now: a
// slot still empty is written as null. FOwnChange stays raised for the whole post and is lowered
// even when it throws.
void TpulCustomClientDataSet::InternalPost(const std::vector<Variant>& Buffer, bool Inserting, bool) {
  FOnRecord = -1;
  ++FOwnChange;
  struct TOwnChange {
    int32_t& Count;
    ~TOwnChange() { --Count; }
  } own{FOwnChange};
  if (Inserting) CheckEngineResult(FDSCursor->InitRecord(FRecBuf.data()));
  else CheckEngineResult(FDSCursor->GetCurrentRecord(FRecBuf.data()));
  try {
    for (const auto& f : Fields()) {
      if (f->FieldKind() != fkData && f->FieldKind() != fkInternalCalc) continue;
      const DSFLDDesc* desc = DescOf(f->FieldNo());
      if (!desc || desc->iFldType == int32_t(fldTABLE)) continue;
      const DSFLDDesc& d = *desc;
      WriteFieldValue(d, FRecBuf.data(), Buffer[size_t(f->BufferSlot())]);
    }
    if (Inserting) CheckEngineResult(FDSCursor->InsertRecord(FRecBuf.data()));
    else CheckEngineResult(FDSCursor->ModifyRecord(FRecBuf.data()));
  } catch (...) {
    // A refused post leaves no blob of the attempt pending in the store.
    FDSBase->ReleaseBlobs(FRecBuf.data());
    throw;
  }
  // Reached after a successful post alone; a refused one has changed nothing to sum up again.
  DoAggregateUpdates();
}

void TpulCustomClientDataSet::InternalCancel() {
  // Blobs written for the record and not stored with it are given back.
  if (FDSBase && !FRecBuf.empty()) FDSBase->ReleaseBlobs(FRecBuf.data());
}

bool TpulCustomClientDataSet::BookmarkValid(const TBookmark& Bookmark) const {
  // Asked of the cursor without moving it: a record gone from the view is no longer valid.
  if (!FDSCursor || Bookmark.size() != dsBookMarkSize) return false;
  int32_t order = 0;
  // The bookmark is compared with itself, so the order has no interest; the status tells whether
  // the cursor still knows it.
  return FDSCursor->CompareBookMarks(Bookmark.data(), Bookmark.data(), order) == 0;
}

void TpulCustomClientDataSet::InternalDelete() {
  FOnRecord = -1;
  ++FOwnChange;
  // The status is kept and checked after FOwnChange is lowered, because the check throws and would
  // otherwise leave the counter raised.
  const DBResult r = FDSCursor->DeleteRecord();
  --FOwnChange;
  CheckEngineResult(r);
  DoAggregateUpdates();
}

// Picks the way back to the data's origin: a clone refreshes its source, appended fetches are
// repeated, a nested dataset without its own server refreshes its parent, a local database is read
// again, and otherwise the provider is asked. Except for a clone, unsaved changes stop the
// refresh, because replacing the records would lose them.
void TpulCustomClientDataSet::InternalRefresh() {
  FOnRecord = -1;
  if (FCloneSource) {
    // A clone shows its source's data: the source is refreshed, and a clone of a nested
    // dataset takes the source's master record again.
    TpulCustomClientDataSet* src = FCloneSource;
    src->Refresh();
    if (src->DataSetField()) {
      CheckEngineResult(FDSCursor->CloneCursor(src->FDSCursor.get()));
      // The cursor was cloned anew, so filters and order set on the old one are gone. Lowering the
      // flags makes InternalFirst apply them again.
      FFilterActive = false;
      FFilterCallbackActive = false;
      FIndexApplied = false;
      if (FCloneReset) DropInheritedFilters();
      InternalFirst();
    }
    if (FAutoBriefcase) SetAppServer(nullptr);
    return;
  }
  if (ChangeCount() > 0) DatabaseError("Необходимо сохранить изменения перед обновлением данных", this);
  FRefreshing = true;
  FMastersWithoutDetails.clear();
  // FRefreshing is lowered on each return below and when an exception leaves.
  struct TDone {
    bool& Flag;
    ~TDone() { Flag = false; }
  } done{FRefreshing};
  if (!FAppendedValues.empty()) {
    // A dataset made of appended fetches is refreshed by fetching them again.
    ReloadAppendedRecords();
    if (FAutoBriefcase) SetAppServer(nullptr);
    return;
  }
  if (auto* parent = dynamic_cast<TpulCustomClientDataSet*>(ParentDataSet()); parent && !FAppServer) {
    // A nested dataset's records come with its parent's: the parent is read again and
    // found again by its key.
    const std::string keys = GetKeyFieldNames(parent);
    // The parent's key is read before the refresh, which may move its position. Without key fields
    // or with an empty parent the values stay empty, and no search follows.
    const Variant values = keys.empty() || parent->IsEmpty() ? Variant() : parent->FieldValues(keys);
    parent->Refresh();
    if (!values.IsEmpty()) parent->Locate(keys, values, 0);
    return;
  }
  if (FLocalDatabase) {
    RefreshFromLocalDatabase();
    if (FAutoBriefcase) SetAppServer(nullptr);
    return;
  }
  if (FProviderName.empty()) return;
  // A provider without a server to ask is an error, not an up-to-date dataset.
  if (!NeedAppServer()) DatabaseError(kNoProvider, this);
  int32_t recs = 0;
  Variant packet = DoGetRecords(FPacketRecords, recs, 1);
  NoteProviderEnd(FPacketRecords, recs);
  // The packet is already here when the store is emptied, so a failed server call leaves the old
  // records in place.
  CheckEngineResult(FDSBase->Reset());
  CheckEngineResult(FDSBase->AppendData(packet, FProviderEOF));
  ClearKeyCounters();
  if (!IsCalcFieldsUpdating()) RecalcByDetailsRecursive();
  if (FAutoBriefcase) SetAppServer(nullptr);
}

// Reads the value from the record's version before the change. If the engine has no such version
// and the dataset is not inserting, the stored record itself serves as the original; a new record
// and other failures go to the inherited method.
Variant TpulCustomClientDataSet::InternalOldValue(const TField* Field) const {
  const DSFLDDesc* desc = FDSCursor ? DescOf(Field->FieldNo()) : nullptr;
  if (!desc || desc->iFldType == int32_t(fldTABLE)) return Variant::Null();
  std::vector<uint8_t> org(FRecBuf.size());
  if (const DBResult r = FDSCursor->GetProp(curpropGETORG_RECBUF, org.data()); r != 0) {
    // A record without an earlier version is its own original (a new one has none yet).
    if (r != DBERR_RECNOTFOUND || State() == dsInsert || FDSCursor->GetCurrentRecord(org.data()) != 0)
      return TDataSet::InternalOldValue(Field);
  }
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

// A number the engine does not accept raises no error here; FOnRecord is unknown either way, so
// the next read asks the cursor.
void TpulCustomClientDataSet::InternalSetRecNo(int Value) {
  FOnRecord = -1;
  FDSCursor->MoveToSeqNo(uint32_t(Value));
}

void TpulCustomClientDataSet::InternalInsert() {
  // A detail row needs its master row in the store.
  if (TDataSet* parent = ParentDataSet(); parent && parent->State() == dsInsert) parent->Post();
}

namespace {

// A master of the dataset is computing a record: what the details show now is part of that
// computation, not a record anyone looks at.
bool MasterCalculating(const TDataSet& DataSet) {
  for (const TDataSet* p = DataSet.ParentDataSet(); p; p = p->ParentDataSet())
    if (p->State() == dsInternalCalc || p->State() == dsCalcFields) return true;
  return false;
}

}  // namespace

// The first deDataSetChange on a branch of nested datasets opens a cycle and owns it. Changes
// raised below it during the event add themselves to the owner's list instead of recomputing
// masters at once, and the owner does that in EndChangeCycle. If a handler throws, the ownership
// is dropped; a stale one would make later events wait for an owner that no longer finishes.
void TpulCustomClientDataSet::DataEvent(TDataEvent Event, intptr_t Info) {
  // Nobody to tell: no data source, no nested dataset, controls enabled. Every event but these two
  // would pass through to no one (code walking a dataset record by record pays this per move).
  if (Event != deDataSetChange && Event != deParentScroll && DataSources().empty() && NestedDataSets().empty() &&
      DisableCount() == 0)
    return;
  if (Event != deDataSetChange || IsCalcFieldsUpdating()) {
    HandleDataEvent(Event, Info);
    return;
  }
  // The details that change inside this event are collected by the dataset that started it;
  // their parents recompute once, when the event has passed through all of them.
  TpulCustomClientDataSet* owner = nullptr;
  // The search begins with this dataset, so an event raised again from inside its own cycle joins
  // that cycle.
  for (TDataSet* d = this; d && !owner; d = d->ParentDataSet())
    if (auto* c = dynamic_cast<TpulCustomClientDataSet*>(d); c && c->FOwnsChangeCycle) owner = c;
  const bool starts = !owner;
  if (starts) {
    owner = this;
    FOwnsChangeCycle = true;
    if (!NestedDataSets().empty()) FParentCalcList = std::make_unique<std::vector<TpulCustomClientDataSet*>>();
  }
  if (FParentCalcFields && ParentDataSet() && owner->FParentCalcList) {
    // Only the deepest details stay listed: their walk upwards covers the rest.
    auto& list = *owner->FParentCalcList;
    // With a book, its orders and their lines, suppose the orders are listed first. When the lines
    // report, the walk up from them removes the orders, and the lines are added; their path
    // upwards passes the orders anyway.
    for (TDataSet* d = this; d; d = d->ParentDataSet()) list.erase(std::remove(list.begin(), list.end(), d), list.end());
    list.push_back(this);
  }
  if (!starts) {
    HandleDataEvent(Event, Info);
    return;
  }
  try {
    HandleDataEvent(Event, Info);
    EndChangeCycle();
  } catch (...) {
    FOwnsChangeCycle = false;
    FParentCalcList.reset();
    throw;
  }
  FOwnsChangeCycle = false;
  FParentCalcList.reset();
}

// Gathers the masters above the changed details and recomputes them once each. A master takes part
// if it is active, has FCalcFieldsByDetails set and owns a calculated, lookup or internal
// calculated field. An inactive or computing master ends the walk upwards, while one that merely
// lacks the setting is passed over.
void TpulCustomClientDataSet::EndChangeCycle() {
  std::vector<TpulCustomClientDataSet*> details;
  if (FParentCalcList) details = *FParentCalcList;
  else if (FParentCalcFields) details.push_back(this);
  // The masters of all changed details, each once, the deepest first: details side by side
  // (every order dataset of a book) share their masters, which recompute once for all of them.
  std::vector<std::pair<int, TpulCustomClientDataSet*>> masters;
  for (TpulCustomClientDataSet* detail : details) {
    // A master that is computing a record (the store's walk or its active record) moves the
    // details itself: neither it nor the masters between are recomputed from inside that.
    if (MasterCalculating(*detail)) continue;
    int depth = 0;
    // Counts the levels above the detail: one with two ancestors has depth 2, so its parent gets 1
    // and the root 0.
    for (TDataSet* d = detail; d->ParentDataSet(); d = d->ParentDataSet()) ++depth;
    for (TDataSet* p = detail->ParentDataSet(); p; p = p->ParentDataSet()) {
      --depth;
      if (!p->Active() || p->State() == dsInternalCalc) break;
      auto* c = dynamic_cast<TpulCustomClientDataSet*>(p);
      if (!c || !c->FCalcFieldsByDetails) continue;
      const auto& fields = c->Fields();
      if (std::any_of(fields.begin(), fields.end(), [](const auto& f) {
            return f->FieldKind() == fkCalculated || f->FieldKind() == fkLookup || f->FieldKind() == fkInternalCalc;
          }) &&
          std::none_of(masters.begin(), masters.end(), [&](const auto& m) { return m.second == c; }))
        masters.emplace_back(depth, c);
    }
  }
  // Deeper masters go first because a higher one may compute from their results. Masters of equal
  // depth keep the order in which they were found.
  std::stable_sort(masters.begin(), masters.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& m : masters) m.second->RecalcActiveByDetails();
}

// Does the dataset's own part of an event and then passes it to the inherited handler, which
// informs the rest. The first block concerns a master with details, the second a detail whose
// master moved or changed.
void TpulCustomClientDataSet::HandleDataEvent(TDataEvent Event, intptr_t Info) {
  if ((Event == deDataSetChange || Event == deDataSetScroll) && FCalcFieldsByDetails && Active() &&
      !NestedDataSets().empty() && State() != dsInternalCalc && !IsCalcFieldsUpdating() && !MasterCalculating(*this)) {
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
    if (FFetchOnDemand) CheckDetailRecords();
    TDataSet* parent = ParentDataSet();
    const TBookmark master = parent ? parent->GetBookmark() : TBookmark();
    const TBookmark here = GetBookmark();
    // The master's bookmark from the last event is compared with the present one. If it is the
    // same and the detail's own record is still in view, the position is kept; otherwise the
    // detail starts from its first record.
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

// Works out the counter on first use and then counts up in memory. With stored keys 3 and 7 the
// counter starts at 7 and the result is 8. The search starts from 0, so with no records, or with
// negative keys alone, the first key is 1.
Variant TpulCustomClientDataSet::NextAutoKeyValue() {
  // Datasets showing one store hand out keys from one counter: the root source's.
  TpulCustomClientDataSet* owner = GetRootSource();
  if (owner == this || !owner->Active() || owner->FDSBase != FDSBase) owner = this;
  Variant& counter = owner->FAutoKeyCounter;
  if (counter.IsEmpty()) {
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
      // Input and output share the storage of the union. The pointer is cleared before the number
      // is set, so that the bytes the number does not cover are zero.
      req.Rec = nullptr;
      req.No = i + 1;
      if (FDSBase->GetProp(dspropGETRECORDBYNUMBER, &req) != 0 || !req.Rec) continue;
      TRecBuf rec = req.Rec;
      Variant v;
      ReadFieldValue(d, rec, v);
      if (!v.IsNull()) top = std::max<int64_t>(top, v.AsInt64());
    }
    counter = Variant(top);
  }
  counter = Variant(counter.AsInt64() + 1);
  return counter;
}

// Fills a new record in a fixed order: the automatic key, then the fields linking it to the
// master, then the inherited step, which therefore finds both already set.
void TpulCustomClientDataSet::DoOnNewRecord() {
  if (!FAutoKeyField && State() == dsInsert) ChooseAutoKeyField();
  if (FAutoKeyField) {
    // A read-only key is opened just for this assignment, and its setting is restored also when
    // making or assigning the value fails.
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
  // A detail's new record belongs to the master's current one.
  const std::vector<TField*>& master = FMasterLink.Fields();
  if (FMasterLink.Active() && !master.empty()) {
    const auto index = SplitFieldNames(CurrentIndexFields());
    // Index and master fields are paired by position up to the shorter list. With the index
    // ORDER_ID;LINE_NO and the single master field ID, ORDER_ID takes the value of ID and LINE_NO
    // is left alone.
    for (size_t i = 0; i < master.size() && i < index.size(); ++i)
      FieldByName(index[i])->SetAsVariant(master[i]->AsVariant());
  }
  TDataSet::DoOnNewRecord();
}

void TpulCustomClientDataSet::DoAfterPost() {
  if (FAutoKeyField && !FAutoKeyField->IsNull() && dynamic_cast<TNumericField*>(FAutoKeyField)) {
    TpulCustomClientDataSet* owner = GetRootSource();
    if (owner == this || !owner->Active() || owner->FDSBase != FDSBase) owner = this;
    Variant& counter = owner->FAutoKeyCounter;
    const int64_t v = FAutoKeyField->AsLargeInt();
    // A key entered by hand above the counter lifts it: at counter 10 a posted 50 makes the next
    // automatic key 51. An empty counter is left alone, as NextAutoKeyValue will find the value
    // among the stored records.
    if (!counter.IsEmpty() && v > counter.AsInt64()) counter = Variant(v);
  }
  if (TpulCustomClientDataSet* root = GetRootSource(); root->FParentCalcFields || FParentCalcFields)
    root->RecalcParentsByDetails(this);
  TDataSet::DoAfterPost();
}

void TpulCustomClientDataSet::DoAfterDelete() {
  if (TpulCustomClientDataSet* root = GetRootSource(); root->FParentCalcFields || FParentCalcFields)
    root->RecalcParentsByDetails(this);
  TDataSet::DoAfterDelete();
}

// ---- packets and changes -------------------------------------------------------------------------

Variant TpulCustomClientDataSet::Data() {
  if (!FDSBase) return Variant::Null();
  Variant packet;
  CheckEngineResult(FDSBase->StreamDS(packet));
  return packet;
}

// Replaces the contents by a packet. The packet waits in FPendingData for OpenStore, and FDSBase
// must be empty by then, since a store still standing would be used instead. An empty or null
// packet leaves the dataset closed.
void TpulCustomClientDataSet::SetData(const Variant& Packet) {
  Close();
  FDSBase.reset();
  if (Packet.IsEmpty() || Packet.IsNull()) return;
  FPendingData = Packet;
  Open();
}

// Adds the records of a packet to those present, with HitEOF telling the store whether the data is
// now complete. The recalculation starts at the root source and is skipped while that one is
// calculating or suspended.
void TpulCustomClientDataSet::AddDataPacket(const Variant& Packet, bool HitEOF) {
  FOnRecord = -1;
  CheckActive();
  CheckEngineResult(FDSBase->AppendData(Packet, HitEOF));
  ClearKeyCounters();
  if (TpulCustomClientDataSet* root = GetRootSource(); !root->IsCalcFieldsUpdating() && root->FCalcSuspendCount == 0)
    root->RecalcByDetailsRecursive();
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

// The engine makes the delta as a store of its own, which is then streamed into a packet. The
// change log itself is not emptied by this.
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
  // An edit in progress is ended first, so its unposted values do not remain over a record that
  // the rollback replaces or removes.
  Cancel();
  CheckEngineResult(FDSBase->RollBack(0));
  ClearKeyCounters();
  Resync();
}

bool TpulCustomClientDataSet::UndoLastChange(bool FollowChange) {
  FOnRecord = -1;
  CheckActive();
  Cancel();
  const DBResult r = FDSCursor->UndoLastChange(FollowChange);
  // Nothing to undo is an ordinary answer, given as false; other failures raise. FollowChange goes
  // to the engine unchanged.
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

// Takes a value read earlier from SavePoint and rolls back the changes logged since then.
// CancelUpdates makes the same engine call with 0, which goes back to the beginning of the log.
void TpulCustomClientDataSet::SetSavePoint(int32_t V) {
  FOnRecord = -1;
  CheckActive();
  Cancel();
  CheckEngineResult(FDSBase->RollBack(V));
  ClearKeyCounters();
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
      // The engine names the kind by its status bits: 4 inserted, 2 deleted, 8 modified.
      const TUpdateKind kind = UpdateKind & 4 ? ukInsert : UpdateKind & 2 ? ukDelete : ukModify;
      ds->OnReconcileError(ds, error, kind, action);
    } catch (...) {
      // The engine is the caller here, so a handler's exception is reported on the spot instead of
      // travelling through it, and the change is skipped.
      HandleExceptionProc(std::current_exception());
      action = raSkip;
    }
  }
  return int32_t(action);
}
}  // namespace

// Sends the change log to the provider and returns the number of errors it reported. Details keep
// their changes in the topmost dataset's store, so count, delta, merging and reconciling use top,
// while provider, events and reconcile handler are those of the dataset called. A run without
// changes just merges the log and returns 0 without a server call.
int32_t TpulCustomClientDataSet::ApplyUpdates(int32_t MaxErrors) {
  CheckBrowseMode();
  TpulCustomClientDataSet* top = this;
  while (auto* parent = dynamic_cast<TpulCustomClientDataSet*>(top->ParentDataSet())) top = parent;
  if (top->ChangeCount() == 0) {
    top->MergeChangeLog();
    return 0;
  }
  if (FProviderName.empty() || !NeedAppServer()) DatabaseError(kNoProvider, this);
  if (BeforeApplyUpdatesGetDelta) BeforeApplyUpdatesGetDelta(this);
  const Variant delta = top->Delta();
  Variant owner;
  if (BeforeApplyUpdates) BeforeApplyUpdates(this, owner);
  WrapOwnerData(owner);
  int32_t errors = 0;
  Variant results;
  try {
    results = FAppServer->AS_ApplyUpdates(FProviderName, delta, MaxErrors, errors, owner);
  } catch (...) {
    UnwrapAfterFailedCall(owner);
    throw;
  }
  UnwrapOwnerData(owner);
  if (AfterApplyUpdates) AfterApplyUpdates(this, owner);
  // If HandleUpdateResults takes care of the results, nothing more is done to the log here.
  // Otherwise an empty result with 0 errors merges the changes, and an error packet goes through
  // Reconcile, which calls ReconcileCallback for the refused ones.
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

// Name is emptied first, so it does not keep the caller's old text when the store or the parameter
// is absent.
void TpulCustomClientDataSet::GetTableName(std::string& Name) {
  Name.clear();
  Variant v;
  if (FDSBase && GetOptParam(0, "TABLE_NAME", v)) Name = VarToStr(v);
}

std::string TpulCustomClientDataSet::ExpandFieldNames(const std::string& Names) const {
  return Names == KeyFieldsMarker ? GetKeyFieldNames(this) : Names;
}

Variant TpulCustomClientDataSet::GetKeyValue() { return FieldValues(GetKeyFieldNames(this)); }

// ---- other provider calls, order state, controls ------------------------------------------------

void TpulCustomClientDataSet::FetchParams() {
  if (FProviderName.empty() || !NeedAppServer()) DatabaseError(kNoProvider, this);
  Variant owner;
  if (BeforeGetParams) BeforeGetParams(this, owner);
  WrapOwnerData(owner);
  Variant packed;
  try {
    packed = FAppServer->AS_GetParams(FProviderName, owner);
  } catch (...) {
    UnwrapAfterFailedCall(owner);
    throw;
  }
  UnwrapOwnerData(owner);
  UnpackParams(packed, FParams, false);
  if (AfterGetParams) AfterGetParams(this, owner);
}

// With a broker or a child connection the parameters belong to the server's query, otherwise to
// the local filter. PSSetParams assigns through the reference returned here and so follows the
// same choice.
TParams& TpulCustomClientDataSet::PSGetParams() {
  const void* broker = nullptr;
  const void* child = nullptr;
  std::string childName;
  GetConnectionIdentity(broker, child, childName);
  return broker || child ? FParams : FFilterParams;
}

void TpulCustomClientDataSet::PSSetParams(const TParams& Params) { PSGetParams().Assign(Params); }

// The parameters are packed for the call and unpacked afterwards, so output values set by the
// server arrive in FParams.
void TpulCustomClientDataSet::Execute() {
  Variant params;
  PackProviderParams(FParams, params);
  DoExecute(params);
  UnpackProviderParams(params, FParams);
}

void TpulCustomClientDataSet::DoExecute(Variant& Params) {
  if (FProviderName.empty() || !NeedAppServer()) DatabaseError(kNoProvider, this);
  Variant owner;
  if (BeforeExecute) BeforeExecute(this, owner);
  WrapOwnerData(owner);
  FAppServer->AS_Execute(FProviderName, FCommandText, Params, owner);
  UnwrapOwnerData(owner);
  if (AfterExecute) AfterExecute(this, owner);
}

Variant TpulCustomClientDataSet::DataRequest(const Variant& Input) {
  if (FProviderName.empty() || !NeedAppServer()) DatabaseError(kNoProvider, this);
  // A copy is wrapped, because the wrapping changes its argument and Input belongs to the caller.
  Variant data = Input;
  WrapOwnerData(data);
  Variant result = FAppServer->AS_DataRequest(FProviderName, data);
  UnwrapOwnerData(result);
  return result;
}

// Writes index name and field names around a line feed, which SetIndexState uses to tell them
// apart. A named index gives "BY_NAME\n", a field list "\nNAME;ID".
std::string TpulCustomClientDataSet::GetIndexState() const { return FIndexName + "\n" + FIndexFieldNames; }

// A line feed at position 0 means there was no index name, so the rest is set as field names;
// further on, the part before it is set as the index name. If the state holds both, the name wins.
// Text without a line feed changes nothing.
void TpulCustomClientDataSet::SetIndexState(const std::string& State) {
  const size_t lf = State.find('\n');
  if (lf == 0)
    SetIndexFieldNames(State.substr(1));
  else if (lf != std::string::npos)
    SetIndexName(State.substr(0, lf));
}

void TpulCustomClientDataSet::DisableControlsNested(bool Nested) { DisableDataSetControls(this, Nested); }

void TpulCustomClientDataSet::EnableControlsNested(bool Nested) { EnableDataSetControls(this, Nested); }

void TpulCustomClientDataSet::CheckNotEditing() const {
  if (State() == dsEdit || State() == dsInsert)
    DatabaseError("Источник данных (DataSet) не должен быть в режиме редактирования или вставки", this);
}
