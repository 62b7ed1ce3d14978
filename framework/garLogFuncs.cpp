/*
 * Keeps a process-wide registry of callbacks that describe log entries, and reads the rows of
 * change packets. A callback is registered by kind, 0 to 3, for one object name or, with an empty
 * name, for all objects; the callback look-ups ask the object's own function before those for all
 * objects. The registry is created by the first registration and dropped by FinalizeLogFuncs, so
 * the look-ups also have an answer without it. DeltaRowStatus and DeltaRowValues go through the
 * engine cursor, because field values alone do not tell an unchanged field from one set to Null.
 */
#include "framework/garLogFuncs.h"

#include <algorithm>
#include <cstring>

#include "clientdata/DB.h"
#include "engine/DSIntf.h"
#include "runtime/pulCodePage.h"
#include "clientdata/pulDBClient.h"
#include "runtime/pulFormat.h"
#include "runtime/pulLists.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulTimezone.h"
#include "runtime/pulVariants.h"

namespace {

std::unique_ptr<TgarLogFuncs>& Registry() {
  static std::unique_ptr<TgarLogFuncs> Funcs;
  return Funcs;
}

// The registry's messages, by kind.
const char* const AlreadyRegistered[4] = {
    "Функция IsCustomDeltaFunc уже зарегистрирована для объекта %s",
    "Функция GetDeltaIdentityFunc уже зарегистрирована для объекта %s",
    "Функция GetCustomDeltaIdentityFunc уже зарегистрирована для объекта %s",
    "Функция GetEditPropertiesFunc уже зарегистрирована для объекта %s",
};

// The name as the registry keeps it: its first 50 characters (a UTF-8 sequence is not split).
std::string CutObjectName(const std::string& Name) {
  size_t Pos = 0;
  for (int32_t Chars = 0; Pos < Name.size() && Chars < LogObjectNameLength; ++Chars) {
    // Takes a character's first byte; the loop after it takes the continuation bytes, which have
    // the form 10xxxxxx. Cyrillic letters have two bytes each, so 50 of them are kept as 100
    // bytes.
    ++Pos;
    while (Pos < Name.size() && (static_cast<unsigned char>(Name[Pos]) & 0xC0) == 0x80) ++Pos;
  }
  return Name.substr(0, Pos);
}

// Letter case is ignored, so names that differ only in case share one entry.
int32_t CompareObjectNames(const void* ItemKey, const void* Key, void*) {
  return pulCompareTextIgnoreCase(static_cast<const char*>(ItemKey), static_cast<const char*>(Key));
}
const void* ObjectNameOf(const void* Item, void*) { return static_cast<const TgarLogObjectEntry*>(Item)->ObjectName; }

// Returns the slot by reference, so callers can both read and set it. The default branch takes any
// other number as kind 3, which is why Register and Unregister check the range first.
void*& FunctionOf(TgarLogObjectFunctions& F, int32_t Kind) {
  switch (Kind) {
    case 0: return reinterpret_cast<void*&>(F.IsCustomDeltaFunc);
    case 1: return reinterpret_cast<void*&>(F.GetDeltaIdentityFunc);
    case 2: return reinterpret_cast<void*&>(F.GetCustomDeltaIdentityFunc);
    default: return reinterpret_cast<void*&>(F.GetEditPropertiesFunc);
  }
}

// Functions travel through the untyped lists as data pointers (the platform's ABI makes the two
// the same size).
template <class F>
void* AsPointer(F Func) {
  // The bits are copied with memcpy because static_cast does not convert between function and data
  // pointers; the assertion stops the build on a platform where the sizes differ.
  static_assert(sizeof(F) == sizeof(void*));
  void* P;
  std::memcpy(&P, &Func, sizeof P);
  return P;
}
template <class F>
F AsFunc(void* P) {
  F Func;
  std::memcpy(&Func, &P, sizeof Func);
  return Func;
}

void RegisterKind(const std::string& ObjectName, int32_t Kind, void* Func) {
  // Only registering creates the registry. Unregistering without one does nothing, so it may also
  // come after FinalizeLogFuncs.
  if (!Registry()) Registry() = std::make_unique<TgarLogFuncs>();
  Registry()->Register(ObjectName, Kind, Func);
}
void UnregisterKind(const std::string& ObjectName, int32_t Kind, void* Func) {
  if (Registry()) Registry()->Unregister(ObjectName, Kind, Func);
}

}  // namespace

// ---- the lists --------------------------------------------------------------------------------

void TgarFuncList::Add(void* Func) {
  // A null function is dropped here because the look-ups call the items without a check.
  if (Func && std::find(FItems.begin(), FItems.end(), Func) == FItems.end()) FItems.push_back(Func);
}

void TgarFuncList::Remove(void* Func) { FItems.erase(std::remove(FItems.begin(), FItems.end(), Func), FItems.end()); }

TgarLogFuncs::TgarLogFuncs()
    : FObjects(TpulRecordList::CreateSorted(int32_t(sizeof(TgarLogObjectEntry)), CompareObjectNames, ObjectNameOf,
                                            nullptr, dupError, true)) {}

TgarLogFuncs::~TgarLogFuncs() = default;

TgarLogObjectEntry* TgarLogFuncs::FindObject(const std::string& ObjectName) const {
  // Cut the same way as on registration, so an overlong name still finds its entry. Names that
  // agree in the part that is kept are one object.
  const std::string Name = CutObjectName(ObjectName);
  return static_cast<TgarLogObjectEntry*>(FObjects->FindItem(Name.c_str()));
}

TgarLogObjectEntry* TgarLogFuncs::FindOrAddObject(const std::string& ObjectName) {
  if (TgarLogObjectEntry* E = FindObject(ObjectName)) return E;
  const std::string Name = CutObjectName(ObjectName);
  // Starts zero-filled: the memcpy below brings no terminating zero, and the function slots have
  // to be null until Register sets them.
  TgarLogObjectEntry Entry{};
  std::memcpy(Entry.ObjectName, Name.data(), Name.size());
  FObjects->Add(&Entry);
  // The list keeps a copy in its own block.
  return FindObject(Name);
}

// An empty name adds to a list that can hold several functions of a kind; a named object has a
// single slot per kind. A kind outside 0 to 3 is ignored.
void TgarLogFuncs::Register(const std::string& ObjectName, int32_t Kind, void* Func) {
  if (ObjectName.empty()) {
    if (Kind >= 0 && Kind <= 3) FForAll[Kind].Add(Func);
    return;
  }
  if (Kind < 0 || Kind > 3) return;
  TgarLogObjectEntry* Entry = FindOrAddObject(ObjectName);
  void*& Slot = FunctionOf(Entry->Functions, Kind);
  // A function for a taken slot is an error, even when it is the same function again. A null Func
  // passes this test and clears the slot.
  if (Slot && Func) throw Exception(Format(AlreadyRegistered[Kind], {Variant(std::string(Entry->ObjectName))}));
  Slot = Func;
}

void TgarLogFuncs::Unregister(const std::string& ObjectName, int32_t Kind, void* Func) {
  if (Kind < 0 || Kind > 3) return;
  if (ObjectName.empty()) {
    FForAll[Kind].Remove(Func);
    return;
  }
  // Whatever function was set goes; the entry stays.
  if (TgarLogObjectEntry* Entry = FindObject(ObjectName)) FunctionOf(Entry->Functions, Kind) = nullptr;
}

TgarLogFuncs* LogFuncs() { return Registry().get(); }

// ---- registration -------------------------------------------------------------------------------

void RegisterLogIdentityFunction(const std::string& ObjectName, TgarGetDeltaIdentityFunc Func) {
  RegisterKind(ObjectName, 1, AsPointer(Func));
}
void RegisterLogCustomIdentityFunction(const std::string& ObjectName, TgarGetCustomDeltaIdentityFunc Func) {
  RegisterKind(ObjectName, 2, AsPointer(Func));
}
void RegisterLogFieldFilter(const std::string& ObjectName, TgarGetEditPropertiesFunc Func) {
  RegisterKind(ObjectName, 3, AsPointer(Func));
}
void UnregisterLogIdentityFunction(const std::string& ObjectName, TgarGetDeltaIdentityFunc Func) {
  UnregisterKind(ObjectName, 1, AsPointer(Func));
}
void UnregisterLogCustomIdentityFunction(const std::string& ObjectName, TgarGetCustomDeltaIdentityFunc Func) {
  UnregisterKind(ObjectName, 2, AsPointer(Func));
}
void UnregisterLogFieldFilter(const std::string& ObjectName, TgarGetEditPropertiesFunc Func) {
  UnregisterKind(ObjectName, 3, AsPointer(Func));
}

// ---- look-ups ---------------------------------------------------------------------------------------

uint8_t IsLogCustomDelta(const std::string& ObjectName, const Variant& Delta) {
  TgarLogFuncs* R = LogFuncs();
  if (!R) return 2;
  if (!ObjectName.empty())
    if (TgarLogObjectEntry* E = R->FindObject(ObjectName); E && E->Functions.IsCustomDeltaFunc) {
      const uint8_t Answer = E->Functions.IsCustomDeltaFunc(ObjectName, Delta);
      // 2 stands for no answer: it passes the question on to the functions for all objects, and it
      // is also the result when nothing is registered.
      if (Answer != 2) return Answer;
    }
  uint8_t Answer = 2;
  // A 0 ends the loop; otherwise the last function's answer stands, so 1 followed by 2 gives 2.
  // Unlike in LookUpIdentity, these functions get the real object name.
  for (void* F : R->ForAll(0).Items()) {
    Answer = AsFunc<TgarIsCustomDeltaFunc>(F)(ObjectName, Delta);
    if (Answer == 0) break;
  }
  return Answer;
}

namespace {
// The identity look-up of kinds 1 and 2: the object's own function, then those for all objects (called
// with an empty name) until one gives text, then the default.
template <class TFunc, class TArg>
void LookUpIdentity(const std::string& ObjectName, int32_t Kind, TFunc TgarLogObjectFunctions::*Own, TArg Arg,
                    std::string& Text, void (*Default)(TArg, std::string&)) {
  TgarLogFuncs* R = LogFuncs();
  if (!R) {
    Default(Arg, Text);
    return;
  }
  // Empty text is the sign that nobody has answered yet, so text left over from the caller would
  // keep both the functions for all objects and the default from running.
  Text.clear();
  if (!ObjectName.empty())
    if (TgarLogObjectEntry* E = R->FindObject(ObjectName); E && E->Functions.*Own)
      (E->Functions.*Own)(ObjectName, Arg, Text);
  for (void* F : R->ForAll(Kind).Items()) {
    if (!Text.empty()) break;
    AsFunc<TFunc>(F)(std::string(), Arg, Text);
  }
  if (Text.empty()) Default(Arg, Text);
}
}  // namespace

void GetLogDeltaIdentity(const std::string& ObjectName, TDataSet* Packet, std::string& Text) {
  // The kind number selects the list for all objects and the member pointer selects the object's
  // own slot; both have to mean the same kind, as numbered in FunctionOf.
  LookUpIdentity<TgarGetDeltaIdentityFunc, TDataSet*>(ObjectName, 1, &TgarLogObjectFunctions::GetDeltaIdentityFunc,
                                                      Packet, Text, &GetLogRecordIdentity);
}

void GetLogCustomDeltaIdentity(const std::string& ObjectName, const Variant& Delta, std::string& Text) {
  LookUpIdentity<TgarGetCustomDeltaIdentityFunc, const Variant&>(
      ObjectName, 2, &TgarLogObjectFunctions::GetCustomDeltaIdentityFunc, Delta, Text, &GetLogCustomDeltaText);
}

TgarEditProperties* GetLogEditProperties(const std::string& ObjectName, TField* Field) {
  TgarLogFuncs* R = LogFuncs();
  if (!R) return nullptr;
  if (!ObjectName.empty())
    if (TgarLogObjectEntry* E = R->FindObject(ObjectName); E && E->Functions.GetEditPropertiesFunc)
      if (TgarEditProperties* P = E->Functions.GetEditPropertiesFunc(ObjectName, Field)) return P;
  // Reached also when the object's own function returned nullptr; the first function that returns
  // properties wins.
  for (void* F : R->ForAll(3).Items())
    if (TgarEditProperties* P = AsFunc<TgarGetEditPropertiesFunc>(F)(std::string(), Field)) return P;
  return nullptr;
}

TgarCustomDeltaViewerClass GetLogDeltaViewerClass(const std::string& ObjectName) {
  TgarLogFuncs* R = LogFuncs();
  // There is no list for all objects here, so an empty name gives nullptr.
  if (!R || ObjectName.empty()) return nullptr;
  TgarLogObjectEntry* E = R->FindObject(ObjectName);
  return E ? E->Functions.CustomDeltaViewerClass : nullptr;
}

void GetLogObjectFunctions(const std::string& ObjectName, TgarLogObjectFunctions& Functions) {
  // Reset first, so an unknown object or an absent registry gives null functions;
  // InitializeLogFuncs relies on that.
  Functions = TgarLogObjectFunctions();
  if (TgarLogFuncs* R = LogFuncs())
    if (TgarLogObjectEntry* E = R->FindObject(ObjectName)) Functions = E->Functions;
}

// ---- defaults ---------------------------------------------------------------------------------------

void GetLogRecordIdentity(TDataSet* Packet, std::string& Text) {
  Text.clear();
  if (!Packet) return;
  if (!Packet->Active()) Packet->Open();
  Packet->First();
  if (Packet->Eof()) return;
  std::string Prefix;
  // ShortName is used as it is, and DocNumber only when the packet has no such field: number 17
  // gives "№ 17". With neither field the text stays empty.
  TField* Field = Packet->FindField("ShortName");
  if (!Field) {
    Field = Packet->FindField("DocNumber");
    Prefix = "№ ";
  }
  if (!Field) return;
  Text = Prefix + VarToStr(GetLogRowFieldValue(Packet, Field));
}

void GetLogCustomDeltaText(const Variant& Delta, std::string& Text) { Text = VarToStr(Delta); }

// Gives the value after the change. An inserted, deleted or modified row answers for itself; for
// an original row the modification behind it is consulted. Original "A" with modification "B"
// gives "B", and "A" when the modification leaves the field blank.
Variant GetLogRowFieldValue(TDataSet* Packet, TField* Field) {
  const uint8_t Status = DeltaRowStatus(Packet);
  if (Status & (dsRecNew | dsRecDeleted | dsRecModified)) return Field->Value();
  const Variant Old = Field->Value();
  Variant New;
  Packet->Next();
  if (!Packet->Eof() && (DeltaRowStatus(Packet) & dsRecModified)) {
    const std::vector<Variant> Row = DeltaRowValues(Packet);
    if (Field->Index() >= 0 && size_t(Field->Index()) < Row.size()) New = Row[size_t(Field->Index())];
  }
  // Goes back to the first row, not to the row it started from, so an original row has to be the
  // packet's first one, as it is in GetLogRecordIdentity.
  Packet->First();
  return New.IsEmpty() ? Old : New;
}

// ---- the log's own entries ----------------------------------------------------------------------------

void ClearLogDeltaIdentity(const std::string&, const Variant& Delta, std::string& Text) {
  Text.clear();
  // Text stays empty without a value, and LookUpIdentity then goes on to the other functions and
  // the default.
  if (VarIsEmptyValue(Delta)) return;
  Text = Format("Удалены изменения до %s", {Variant(DateTimeToStr(UTCTimeToLocalTime(Delta.AsDateTime())))});
}

bool DecodeEnableLoggingDelta(const Variant& Delta, std::string& Name, bool& Enabled) {
  Name.clear();
  Enabled = false;
  if (!VarIsArray(Delta) || VarArrayDimCount(Delta) != 1) return false;
  const int32_t Low = VarArrayLowBound(Delta, 1), High = VarArrayHighBound(Delta, 1);
  std::string Bytes;
  // The mask keeps one byte even when an element arrives as a negative number: -56 becomes 200.
  for (int32_t I = Low; I <= High; ++I) Bytes += char(VarArrayGet(Delta, {I}).AsInteger() & 0xFF);
  if (Bytes.empty()) return false;
  const size_t Length = static_cast<unsigned char>(Bytes[0]);
  // The layout is a length byte, the name and one flag byte, hence the length plus 2. The bytes 3,
  // A, B, C, 1 give the name ABC and Enabled true; with the last byte missing there are 4 of the 5
  // needed and the answer is false.
  if (Bytes.size() < Length + 2) return false;
  // A short string of the server's code page.
  Name = AnsiToUtf8(std::string_view(Bytes).substr(1, Length));
  Enabled = Bytes[Length + 1] != 0;
  return true;
}

void EnableLoggingDeltaIdentity(const std::string&, const Variant& Delta, std::string& Text) {
  Text.clear();
  if (VarIsEmptyValue(Delta)) return;
  std::string Name;
  bool Enabled;
  if (!DecodeEnableLoggingDelta(Delta, Name, Enabled)) return;
  Text = Format(Enabled ? "Включено журналирование документа '%s'" : "Выключено журналирование документа '%s'",
                {Variant(Name)});
}

void InitializeLogFuncs() {
  // Once per process: a second start-up of the program's units finds them in place.
  for (auto [Name, Func] : {std::pair{"aux_TransactionLog_Clear", &ClearLogDeltaIdentity},
                            std::pair{"aux_TransactionLog_EnableLogging", &EnableLoggingDeltaIdentity}}) {
    TgarLogObjectFunctions F;
    GetLogObjectFunctions(Name, F);
    // Register throws on a taken slot, so a function that is already in place must not be
    // registered again.
    if (F.GetCustomDeltaIdentityFunc != Func) RegisterLogCustomIdentityFunction(Name, Func);
  }
}

void FinalizeLogFuncs() {
  UnregisterLogCustomIdentityFunction("aux_TransactionLog_EnableLogging", EnableLoggingDeltaIdentity);
  UnregisterLogCustomIdentityFunction("aux_TransactionLog_Clear", ClearLogDeltaIdentity);
  // Drops every remaining registration, whoever made it; pointers obtained earlier from LogFuncs
  // or FindObject are invalid afterwards.
  Registry().reset();
}

// ---- rows of a change packet ------------------------------------------------------------------------

uint8_t DeltaRowStatus(TDataSet* DataSet) {
  auto* D = dynamic_cast<TpulCustomClientDataSet*>(DataSet);
  // The answer 0 also covers a dataset that is closed, empty or not a client dataset. Callers test
  // single bits, so to them 0 looks like an original row.
  if (!D || !D->DSCursor() || !D->Active() || D->IsEmpty()) return 0;
  uint8_t Attr = 0;
  D->CheckEngineResult(D->DSCursor()->GetRecordAttribute(Attr));
  return Attr;
}

// Works in two passes: the first reads every field's value, with Null for nested ones, and the
// second turns blank fields into Empty. The result has one value per field, at the field's own
// index.
std::vector<Variant> DeltaRowValues(TDataSet* DataSet) {
  auto IsNested = [](const TField* F) { return F->DataType() == ftDataSet; };
  std::vector<Variant> Values;
  const int Count = DataSet->Fields().Count();
  Values.reserve(size_t(Count));
  for (int I = 0; I < Count; ++I) {
    TField* F = DataSet->Fields()[I];
    Values.push_back(IsNested(F) ? Variant::Null() : F->Value());
  }
  auto* D = dynamic_cast<TpulCustomClientDataSet*>(DataSet);
  IDSCursor* Cursor = D ? D->DSCursor() : nullptr;
  if (!Cursor) return Values;
  // A change packet leaves the unchanged fields of a modified row blank: they read as Null, so
  // the engine's indicator tells them from a value that was set to Null.
  DSProps Props{};
  std::vector<DSFLDDesc> Descs;
  // When the engine cannot describe or deliver the record, the values are returned as the fields
  // gave them, with no blank ones marked.
  if (Cursor->GetCursorProps(Props) != 0 || Props.iRecBufSize <= 0 || Cursor->GetFieldDescs(Descs) != 0) return Values;
  std::vector<uint8_t> Rec(size_t(Props.iRecBufSize));
  if (Cursor->GetCurrentRecord(Rec.data()) != 0) return Values;
  for (int I = 0; I < Count; ++I) {
    TField* F = DataSet->Fields()[I];
    if (IsNested(F) || F->FieldKind() != fkData) continue;
    // Fields and descriptors are matched by field number among the descriptors without a parent,
    // so the two lists need not be in the same order.
    for (const DSFLDDesc& Desc : Descs)
      if (Desc.iFieldIDParent == 0 && Desc.iFieldID == F->FieldNo()) {
        // Variant() is Empty, not Null. TgarPacketDataSetRecord and GetLogRowFieldValue take Empty
        // as unchanged and fall back to the old value, while Null counts as a new value. The
        // offset is checked against the buffer before the indicator is read.
        if (Desc.iNullOffsInRec < Rec.size() && Rec[Desc.iNullOffsInRec] == dsIndBlank) Values[size_t(I)] = Variant();
        break;
      }
  }
  return Values;
}
