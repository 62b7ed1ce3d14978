// The 100 000 rows the grid benchmarks show: nulls, Cyrillic names, numbers and dates, in a client
// dataset built once per program.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/garDBClient.h"

namespace {

constexpr int Rows = 100'000;
const char* const Names[] = {"Москва", "Анталья", "Хургада", "Сочи", "Ираклион", "Дубай", "Тбилиси", "Ереван"};

struct TRowData {
  int Id;
  std::string Name;  // empty: null
  double Price;      // negative: null
  double Date;
};

// Built on the first call and then reused; values depend only on the row index, so each run gets
// the same rows.
const std::vector<TRowData>& Data() {
  static const std::vector<TRowData> D = [] {
    std::vector<TRowData> L;
    L.reserve(Rows);
    // Index 1 gives Id 2, "Ереван 1", price 137 and date 45001; index 0 has neither name nor
    // price.
    for (int I = 0; I < Rows; ++I)
      L.push_back({I + 1, I % 13 == 0 ? std::string() : std::string(Names[(I * 7) % 8]) + " " + std::to_string(I % 997),
                   I % 11 == 0 ? -1.0 : 100.0 + (I * 37) % 5000, 45000.0 + I % 700});
    return L;
  }();
  return D;
}

// The order of these definitions fixes the Fields() indexes 0 to 3 used in the loop.
std::unique_ptr<TgarClientDataSet> MakeDataSet() {
  auto D = std::make_unique<TgarClientDataSet>();
  D->FieldDefs().Add("Id", ftInteger).SetProviderFlags(pfInKey | pfInWhere | pfInUpdate);
  D->FieldDefs().Add("Name", ftString, 40);
  D->FieldDefs().Add("Price", ftFloat);
  D->FieldDefs().Add("Date", ftDate);
  D->CreateDataSet();
  D->SetAutoAssignKeyValue(false);
  // Set before the loop so that the appended rows are not logged as changes.
  D->SetLogChanges(false);
  D->DisableControls();
  for (const TRowData& R : Data()) {
    D->Append();
    D->Fields()[0]->SetAsInteger(R.Id);
    // A skipped assignment leaves the appended record's field null.
    if (!R.Name.empty()) D->Fields()[1]->SetAsString(R.Name);
    if (R.Price >= 0) D->Fields()[2]->SetAsFloat(R.Price);
    D->Fields()[3]->SetAsDateTime(TDateTime(R.Date));
    D->Post();
  }
  D->EnableControls();
  D->First();
  return D;
}

// Callers get the same object, so a moved cursor or an edit carries over to the next user.
TgarClientDataSet& SharedDataSet() {
  static std::unique_ptr<TgarClientDataSet> D = MakeDataSet();
  return *D;
}

}  // namespace
