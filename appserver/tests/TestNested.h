// The nested rows of a master dataset's dataset field, opened, as the stand-in's tests read answers.
#pragma once

#include <memory>

#include "clientdata/pulDBClient.h"

inline std::unique_ptr<TpulClientDataSet> Nested(TDataSet& Master, const char* Field) {
  auto N = std::make_unique<TpulClientDataSet>();
  N->SetDataSetDataSet(dynamic_cast<TpulCustomClientDataSet*>(&Master));
  N->SetDataSetFieldName(Field);
  N->Open();
  return N;
}
