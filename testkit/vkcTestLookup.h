/*
 * Puts an in-memory dataset under a lookup name while one object lives and registers the earlier
 * dataset again when it dies, so two objects for the same name must be destroyed in reverse order.
 */
#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "clientdata/pulDBClient.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"

// A common lookup of a test, put back as it was afterwards.
struct TTestLookup {
  std::string Name;
  TpulClientDataSet Data;
  TpulCustomClientDataSet* Before;
  TTestLookup(const char* LookupName, std::initializer_list<std::pair<const char*, TFieldType>> Fields)
      : Name(LookupName), Before(FindVkcLookup(LookupName)) {
    for (const auto& [F, T] : Fields) Data.FieldDefs().Add(F, T, T == ftWideString ? 100 : 0);
    // Reference records are found by their key.
    Data.FieldDefs().Find("Id")->SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
    Data.CreateDataSet();
    RegisterVkcLookup(Name, &Data);
  }
  // This body runs before Data is destroyed, so the name is pointed elsewhere while Data still
  // exists.
  ~TTestLookup() { RegisterVkcLookup(Name, Before); }
  TTestLookup(const TTestLookup&) = delete;
  TTestLookup& operator=(const TTestLookup&) = delete;
  void Add(std::initializer_list<Variant> Values) {
    Data.Append();
    int K = 0;
    // Values go in by position, in the order of the constructor's Fields.
    for (const Variant& V : Values) Data.Fields()[K++]->SetValue(V);
    Data.Post();
  }
};
