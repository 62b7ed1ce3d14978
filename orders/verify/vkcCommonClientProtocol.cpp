/*
 * Holds the findings of a run of checks and drives the run itself. The list's Run empties the
 * protocol and lets its processors add records through AddRecord, which also keeps the kind flags.
 * A record stores its values but leaves text, caption and fix action to the processor that wrote
 * it, so the processors must live as long as the records are used.
 */
#include "orders/verify/vkcCommonClientProtocol.h"

#include "orders/model/vkoOrderBookIntf.h"

std::string ProtocolRecordKindName(uint8_t Kind) {
  switch (Kind) {
    case rkInformation: return "Информация";
    case rkWarning: return "Предупреждение";
    case rkCriticalWarning: return "Критическое предупреждение";
    case rkError: return "Ошибка";
    default: return {};
  }
}

TvkcProtocolRecord::TvkcProtocolRecord(TvkcProtocol* Protocol, uint8_t Kind, TvkcCustomProtocolRecordProcessor* Processor)
    : FProtocol(Protocol), FKind(Kind), FProcessor(Processor) {}

void TvkcProtocolRecord::GetValue(const std::string& Name, Variant& Value) const {
  const int32_t I = FValues.IndexOf(Name);
  if (I >= 0) Value = FValues.GetValue(I);
}

Variant TvkcProtocolRecord::Value(const std::string& Name) const {
  Variant Result;
  GetValue(Name, Result);
  return Result;
}

// A name already held is overwritten at its index, so setting it twice leaves one entry with the
// later value.
void TvkcProtocolRecord::SetValue(const std::string& Name, const Variant& Value) {
  const int32_t I = FValues.IndexOf(Name);
  if (I >= 0) FValues.SetValue(I, Value);
  else FValues.AddValue(Name, Value);
}

void TvkcProtocolRecord::SetValueAt(int32_t Index, const Variant& Value) { FValues.SetValue(Index, Value); }

// Clearing first means a record without a processor yields empty text rather than what the
// caller's string held before.
void TvkcProtocolRecord::GetText(const std::string& Language, std::string& Text) {
  Text.clear();
  if (FProcessor) FProcessor->GetRecordText(*this, Language, Text);
}

void TvkcProtocolRecord::GetCaption(const std::string& Language, std::string& Text) {
  Text.clear();
  if (FProcessor) FProcessor->GetCaption(*this, Language, Text);
}

void TvkcProtocolRecord::ExecuteFixAction(const std::shared_ptr<IvkcLogDlgNavigation>& Navigation) {
  if (FProcessor) FProcessor->ExecuteFixAction(*this, Navigation);
}

// Frees the records, so pointers got from AddRecord or GetRecord are dead afterwards; the flags go
// with them to keep HasKind true to the list.
void TvkcProtocol::Clear() {
  FFlags = 0;
  FRecords.clear();
}

// Records of kinds 1 and 3 give flags 2 + 8 = 10. A kind above 7 is stored without a flag, so
// HasKind does not see it. The returned pointer stays valid while the list grows, because the
// vector holds pointers, not the records.
TvkcProtocolRecord* TvkcProtocol::AddRecord(uint8_t Kind, TvkcCustomProtocolRecordProcessor* Processor) {
  auto Record = std::make_unique<TvkcProtocolRecord>(this, Kind, Processor);
  if (Kind <= 7) FFlags = static_cast<uint8_t>(FFlags | (1u << Kind));
  FRecords.push_back(std::move(Record));
  return FRecords.back().get();
}

// Init comes last because an override may read the values stored here.
void TvkcCustomProtocolRecordProcessor::Bind(TvkcProtocol* Protocol, const std::shared_ptr<IInterface>& Interchange,
                                             const std::shared_ptr<IInterface>& Lookup, const std::string& Language) {
  FProtocol = Protocol;
  FInterchange = Interchange;
  FLookup = Lookup;
  FLanguage = Language;
  Init();
}

void TvkcCustomProtocolRecordProcessor::GetRecordText(TvkcProtocolRecord&, const std::string&, std::string& Text) { Text.clear(); }
void TvkcCustomProtocolRecordProcessor::GetCaption(TvkcProtocolRecord&, const std::string&, std::string& Text) { Text.clear(); }

void TvkcProtocolRecordProcessorSimpleList::Add(std::unique_ptr<TvkcCustomProtocolSimpleRecordProcessor> Processor) {
  FProcessors.push_back(std::move(Processor));
}

void TvkcProtocolRecordProcessorList::Run(TvkcProtocol& Protocol, const std::shared_ptr<IInterface>& Interchange,
                                          const std::shared_ptr<IInterface>& Lookup, const std::string& Language) {
  Protocol.Clear();
  const int32_t Count = GetCount();
  for (int32_t I = 0; I < Count; ++I) {
    auto* P = dynamic_cast<TvkcCustomProtocolRecordProcessor*>(GetItem(I));
    // The list also accepts simple processors that write no records; these are passed over.
    if (!P) continue;
    P->Bind(&Protocol, Interchange, Lookup, Language);
    // Preparation stands between Bind, which would overwrite the bound values, and IsApplicable,
    // which may depend on what was prepared.
    PrepareProcessor(*P);
    if (P->IsApplicable()) P->Execute();
  }
}
