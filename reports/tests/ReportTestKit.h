// Small fixtures of the report tests: templates written in code and an in-memory hotels dataset
// (the text of PDF files and workbook parts: testkit/pulToolOutput.h).
#pragma once

#include <memory>
#include <string>

#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"
#include "testkit/pulToolOutput.h"

// A template document around the given body.
inline std::string ReportXml(const std::string& Body, const std::string& Attributes = std::string()) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Report Version=\"1\"" + Attributes + ">" + Body + "</Report>";
}

// Hotels of Count rows: id, name (Cyrillic), city (one of three, sorted), stars, price (money).
inline std::unique_ptr<TpulClientDataSet> MakeHotels(int Count, const std::string& Name = "Hotels") {
  auto D = std::make_unique<TpulClientDataSet>();
  D->SetName(Name);
  D->FieldDefs().Add("id", ftInteger);
  D->FieldDefs().Add("name", ftString, 60);
  D->FieldDefs().Add("city", ftString, 30);
  D->FieldDefs().Add("stars", ftInteger);
  D->FieldDefs().Add("price", ftCurrency);
  D->CreateDataSet();
  static const char* Cities[] = {"Анталья", "Москва", "Сочи"};
  for (int I = 0; I < Count; ++I) {
    D->Append();
    D->FieldByName("id")->SetAsInteger(I + 1);
    D->FieldByName("name")->SetAsString("Отель «Морской бриз» № " + std::to_string(I + 1));
    D->FieldByName("city")->SetAsString(Cities[I * 3 / Count]);
    D->FieldByName("stars")->SetAsInteger(1 + I % 5);
    D->FieldByName("price")->SetAsCurrency(Currency::FromDouble(1000.25 + I * 10));
    D->Post();
  }
  D->First();
  return D;
}
