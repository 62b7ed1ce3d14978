// The protocol of a run of checks: an ordered list of records, each with a kind, named values that
// describe the finding and the processor (the check) that wrote it. The processor also interprets
// its records: their text, the caption of their link and their fix action. A processor list binds
// and runs its processors one after another over one protocol.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Variant.h"
#include "runtime/pulVariants.h"

class IInterface;
class IvkcLogDlgNavigation;
class TvkcProtocol;
class TvkcCustomProtocolRecordProcessor;

// The kinds of a record (one byte).
enum TvkcProtocolRecordKind : uint8_t { rkInformation = 0, rkWarning = 1, rkCriticalWarning = 2, rkError = 3 };
// "Информация", "Предупреждение", "Критическое предупреждение", "Ошибка"; empty for another kind.
std::string ProtocolRecordKindName(uint8_t Kind);

class TvkcProtocolRecord {
public:
  TvkcProtocolRecord(TvkcProtocol* Protocol, uint8_t Kind, TvkcCustomProtocolRecordProcessor* Processor);
  uint8_t Kind() const { return FKind; }
  TvkcCustomProtocolRecordProcessor* Processor() const { return FProcessor; }
  TvkcProtocol* Protocol() const { return FProtocol; }
  const TpulStringVariantList& Values() const { return FValues; }

  // Value keeps what the caller passed when the record holds no such name.
  void GetValue(const std::string& Name, Variant& Value) const;
  // Unassigned for a name the record does not hold.
  Variant Value(const std::string& Name) const;
  void SetValue(const std::string& Name, const Variant& Value);
  void SetValueAt(int32_t Index, const Variant& Value);
  void GetText(const std::string& Language, std::string& Text);
  void GetCaption(const std::string& Language, std::string& Text);
  void ExecuteFixAction(const std::shared_ptr<IvkcLogDlgNavigation>& Navigation);

private:
  TvkcProtocol* FProtocol;
  uint8_t FKind;
  TvkcCustomProtocolRecordProcessor* FProcessor;  // not owned: it outlives its records
  TpulStringVariantList FValues;
};

class TvkcProtocol {
public:
  TvkcProtocol() = default;
  TvkcProtocol(const TvkcProtocol&) = delete;
  TvkcProtocol& operator=(const TvkcProtocol&) = delete;
  // Bit k set while a record of kind k (0..7) is held.
  uint8_t Flags() const { return FFlags; }
  bool HasKind(uint8_t Kind) const { return Kind < 8 && (FFlags & (1u << Kind)) != 0; }
  void Clear();
  TvkcProtocolRecord* AddRecord(uint8_t Kind, TvkcCustomProtocolRecordProcessor* Processor);
  int32_t GetRecordCount() const { return static_cast<int32_t>(FRecords.size()); }
  TvkcProtocolRecord* GetRecord(int32_t Index) const { return FRecords.at(static_cast<size_t>(Index)).get(); }

private:
  std::vector<std::unique_ptr<TvkcProtocolRecord>> FRecords;
  uint8_t FFlags = 0;
};

// The common root of record processors and of the order book rules.
class TvkcCustomProtocolSimpleRecordProcessor {
public:
  virtual ~TvkcCustomProtocolSimpleRecordProcessor() = default;
};

class TvkcCustomProtocolRecordProcessor : public TvkcCustomProtocolSimpleRecordProcessor {
public:
  // Stores the four values (the interfaces replace those held so far), then Init.
  void Bind(TvkcProtocol* Protocol, const std::shared_ptr<IInterface>& Interchange, const std::shared_ptr<IInterface>& Lookup,
            const std::string& Language);
  virtual void GetRecordText(TvkcProtocolRecord& Record, const std::string& Language, std::string& Text);
  virtual void GetCaption(TvkcProtocolRecord& Record, const std::string& Language, std::string& Text);
  virtual void Init() {}
  virtual bool IsApplicable() { return true; }
  virtual void Execute() = 0;
  virtual void ExecuteFixAction(TvkcProtocolRecord& Record, const std::shared_ptr<IvkcLogDlgNavigation>& Navigation) = 0;

  TvkcProtocol* Protocol() const { return FProtocol; }
  const std::shared_ptr<IInterface>& Interchange() const { return FInterchange; }
  const std::shared_ptr<IInterface>& Lookup() const { return FLookup; }
  const std::string& Language() const { return FLanguage; }

protected:
  TvkcProtocol* FProtocol = nullptr;
  std::shared_ptr<IInterface> FInterchange, FLookup;
  std::string FLanguage;
};

class TvkcProtocolRecordProcessorSimpleList {
public:
  TvkcProtocolRecordProcessorSimpleList() = default;
  virtual ~TvkcProtocolRecordProcessorSimpleList() = default;
  TvkcProtocolRecordProcessorSimpleList(const TvkcProtocolRecordProcessorSimpleList&) = delete;
  TvkcProtocolRecordProcessorSimpleList& operator=(const TvkcProtocolRecordProcessorSimpleList&) = delete;
  void Add(std::unique_ptr<TvkcCustomProtocolSimpleRecordProcessor> Processor);
  int32_t GetCount() const { return static_cast<int32_t>(FProcessors.size()); }
  TvkcCustomProtocolSimpleRecordProcessor* GetItem(int32_t Index) const { return FProcessors.at(static_cast<size_t>(Index)).get(); }

private:
  std::vector<std::unique_ptr<TvkcCustomProtocolSimpleRecordProcessor>> FProcessors;
};

class TvkcProtocolRecordProcessorList : public TvkcProtocolRecordProcessorSimpleList {
public:
  // Clears the protocol, then binds, prepares and (when applicable) executes every processor in
  // order. Nothing is caught: what a processor raises ends the run, its records stay.
  void Run(TvkcProtocol& Protocol, const std::shared_ptr<IInterface>& Interchange, const std::shared_ptr<IInterface>& Lookup,
           const std::string& Language);
  virtual void PrepareProcessor(TvkcCustomProtocolRecordProcessor& /*Processor*/) {}
};
