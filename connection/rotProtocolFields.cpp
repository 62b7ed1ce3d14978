/*
 * Maps the contract's declared types to dataset field types and creates a provider's input
 * parameters from that mapping.
 */
#include "connection/rotProtocolFields.h"

TFieldType rotFieldType(TprotFieldType Type) {
  switch (Type) {
  case TprotFieldType::String: return ftString;
  case TprotFieldType::Memo: return ftMemo;
  case TprotFieldType::Integer: return ftInteger;
  case TprotFieldType::Largeint: return ftLargeint;
  case TprotFieldType::Boolean: return ftBoolean;
  case TprotFieldType::Float: return ftFloat;
  case TprotFieldType::Currency: return ftCurrency;
  case TprotFieldType::DateTime: return ftDateTime;
  case TprotFieldType::Blob: return ftBlob;
  case TprotFieldType::Guid: return ftGuid;
  case TprotFieldType::MLText: return ftBlob;
  case TprotFieldType::DataSet: return ftDataSet;
  }
  // The switch has no default, so a value outside the listed types ends here; a newly declared
  // type needs its own case to avoid ftUnknown.
  return ftUnknown;
}

void rotCreateProviderParams(TParams& Params, const TprotProvider& Provider) {
  for (const TprotParam& P : Provider.Params) Params.CreateParam(rotFieldType(P.Type), P.Name, ptInput);
}
