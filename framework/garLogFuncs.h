// The registry of transaction-log functions. The change-log viewer is generic: it knows neither
// how the entries of a logged object (a provider name such as "vkc_SPO") are named, nor which
// fields need an editor of their own, nor whether a delta is a data packet. Modules that own
// logged objects tell it here, by object name (compared without regard to case, cut to 50
// characters) or, with an empty name, for all objects; they register when they start and remove
// their functions at exit.
//
//   RegisterLogIdentityFunction("vkc_SPO", SpoIdentity);
//   std::string Text;
//   GetLogDeltaIdentity("vkc_SPO", Packet, Text);   // the object's function, those for all, the default
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Variant.h"

class TDataSet;
class TField;
class TpulRecordList;
// The editors' properties (the visual layer's); the registry only passes them on.
class TgarEditProperties;

// Kind 0: 0 the delta is a custom delta, 1 a data packet, 2 no opinion.
using TgarIsCustomDeltaFunc = uint8_t (*)(const std::string& ObjectName, const Variant& Delta);
// Kind 1: the text naming the logged record of a delta packet (at its first row); empty: no opinion.
using TgarGetDeltaIdentityFunc = void (*)(const std::string& ObjectName, TDataSet* Packet, std::string& Text);
// Kind 2: the text naming a custom delta's entry; empty: no opinion.
using TgarGetCustomDeltaIdentityFunc = void (*)(const std::string& ObjectName, const Variant& Delta, std::string& Text);
// Kind 3: the editor properties of a field's old and new values; nullptr: no opinion.
using TgarGetEditPropertiesFunc = TgarEditProperties* (*)(const std::string& ObjectName, TField* Field);
// The viewer's custom delta control, made with its owner (nullptr: the viewer's default).
using TgarCustomDeltaViewerClass = void* (*)(void* Owner);

// The longest object name the registry tells apart.
inline constexpr int32_t LogObjectNameLength = 50;

// One logged object's functions.
struct TgarLogObjectFunctions {
  TgarIsCustomDeltaFunc IsCustomDeltaFunc = nullptr;
  TgarGetDeltaIdentityFunc GetDeltaIdentityFunc = nullptr;
  TgarGetCustomDeltaIdentityFunc GetCustomDeltaIdentityFunc = nullptr;
  TgarGetEditPropertiesFunc GetEditPropertiesFunc = nullptr;
  TgarCustomDeltaViewerClass CustomDeltaViewerClass = nullptr;
};

// One logged object's entry (kept inline in the registry's sorted list).
struct TgarLogObjectEntry {
  char ObjectName[LogObjectNameLength * 4 + 1];  // UTF-8, at most 50 characters
  TgarLogObjectFunctions Functions;
};

// Functions registered for all objects, of one kind, in registration order; none twice.
class TgarFuncList {
public:
  void Add(void* Func);
  void Remove(void* Func);
  const std::vector<void*>& Items() const { return FItems; }

private:
  std::vector<void*> FItems;
};

class TgarLogFuncs {
public:
  TgarLogFuncs();
  ~TgarLogFuncs();
  // Kind 0..3; an empty name: the function for all objects (kinds outside 0..3 are ignored).
  // A second function of a kind for one object raises the kind's message.
  void Register(const std::string& ObjectName, int32_t Kind, void* Func);
  void Unregister(const std::string& ObjectName, int32_t Kind, void* Func);
  TgarLogObjectEntry* FindObject(const std::string& ObjectName) const;
  TgarLogObjectEntry* FindOrAddObject(const std::string& ObjectName);
  const TgarFuncList& ForAll(int32_t Kind) const { return FForAll[Kind]; }

private:
  std::unique_ptr<TpulRecordList> FObjects;
  TgarFuncList FForAll[4];
};

// The process's registry: nullptr before the first registration and after FinalizeLogFuncs.
TgarLogFuncs* LogFuncs();

void RegisterLogIdentityFunction(const std::string& ObjectName, TgarGetDeltaIdentityFunc Func);
void RegisterLogCustomIdentityFunction(const std::string& ObjectName, TgarGetCustomDeltaIdentityFunc Func);
void RegisterLogFieldFilter(const std::string& ObjectName, TgarGetEditPropertiesFunc Func);
void UnregisterLogIdentityFunction(const std::string& ObjectName, TgarGetDeltaIdentityFunc Func);
void UnregisterLogCustomIdentityFunction(const std::string& ObjectName, TgarGetCustomDeltaIdentityFunc Func);
void UnregisterLogFieldFilter(const std::string& ObjectName, TgarGetEditPropertiesFunc Func);

// Look-ups of the viewer.
uint8_t IsLogCustomDelta(const std::string& ObjectName, const Variant& Delta);
void GetLogDeltaIdentity(const std::string& ObjectName, TDataSet* Packet, std::string& Text);
void GetLogCustomDeltaIdentity(const std::string& ObjectName, const Variant& Delta, std::string& Text);
TgarEditProperties* GetLogEditProperties(const std::string& ObjectName, TField* Field);
TgarCustomDeltaViewerClass GetLogDeltaViewerClass(const std::string& ObjectName);
void GetLogObjectFunctions(const std::string& ObjectName, TgarLogObjectFunctions& Functions);

// Defaults: the ShortName (else "№ " and DocNumber) of a delta packet's first row; a custom delta
// as text.
void GetLogRecordIdentity(TDataSet* Packet, std::string& Text);
void GetLogCustomDeltaText(const Variant& Delta, std::string& Text);
// A field's value on a delta packet's first row as it names the record: an inserted or deleted
// row's own value; for an original row the value its modification (the next row) assigned, else
// the original one. The packet stays on its first row.
Variant GetLogRowFieldValue(TDataSet* Packet, TField* Field);

// The log's own entries: the time up to which a clear removed the changes, and the document
// whose logging was switched on or off.
void ClearLogDeltaIdentity(const std::string& ObjectName, const Variant& Delta, std::string& Text);
void EnableLoggingDeltaIdentity(const std::string& ObjectName, const Variant& Delta, std::string& Text);
// The document name and the switch of a logging entry's delta (a length byte, the name, one
// byte); False for a delta of another shape.
bool DecodeEnableLoggingDelta(const Variant& Delta, std::string& Name, bool& Enabled);

// At start: registers the log's own two functions; at exit removes them and frees the registry.
void InitializeLogFuncs();
void FinalizeLogFuncs();

// Rows of a change packet: the engine's status of the current row (dsRecNew, dsRecModified,
// dsRecDeleted; 0 for an original or unchanged row) and its values by field index, a field that
// the change left blank read as Empty (Null is a value set to Null).
uint8_t DeltaRowStatus(TDataSet* DataSet);
std::vector<Variant> DeltaRowValues(TDataSet* DataSet);
