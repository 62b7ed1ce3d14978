// A client dataset of the given fields and rows, as the availability screens' tests build their answers.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "clientdata/pulDBClient.h"

inline std::unique_ptr<TpulClientDataSet> Table(std::vector<std::pair<const char*, TFieldType>> Fields,
                                         std::vector<std::vector<Variant>> Rows) {
  auto D = std::make_unique<TpulClientDataSet>();
  for (auto& [Name, Type] : Fields) D->FieldDefs().Add(Name, Type, Type == ftString ? 40 : 0);
  D->CreateDataSet();
  for (auto& R : Rows) {
    D->Append();
    for (size_t I = 0; I < R.size(); ++I) D->Fields()[int(I)]->SetAsVariant(R[I]);
    D->Post();
  }
  return D;
}
